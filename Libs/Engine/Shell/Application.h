// The application object: the one object through which the shell starts the program, runs it frame by frame and
// ends it. It holds the start-up settings of "Settings.ini", the table of application modes (AppMode.h) with the
// current one, and the per-frame step. Exactly one exists per process (the program's game application, a static
// object); its constructor publishes it. The MFC application gives it the window handles and the command line,
// then calls Init once, Step on every idle call and Shutdown at exit. Beside it the program's own object
// (ApplicationHooks.h) receives the hooks. Getters answer the member itself, so callers read or change it in
// place. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/InputHost.h"
#include "Libs/Runtime/String.h"

class IAppMode;

// Sections of the start-up keys.
inline constexpr const char* kSettingsFileName = "Settings.ini";

// The current mode index that selects no mode.
constexpr int32_t kNoAppMode = -1;

// A number setting's float as an integer member, truncated toward zero. Not a number keeps the member as it is;
// a value beyond the integer range stops at the range's end.
void TruncateSettingInto(float value, int32_t& member);

class cApplication : public IInputHost
{
public:
    // Sets the pooled allocator up, publishes this object as the application and as the input host.
    cApplication();
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;
    // Unpublishes it when it is still the published one. The modes are not the table's to delete.
    ~cApplication() override;

    // Loads "Settings.ini" (and its local file) into the settings store, once: a program whose code registers
    // settings before Init calls it first, since loading retires every setting registered before it. A file
    // that cannot be read is reported to the person and the run starts from the defaults.
    void LoadSettings();
    // Loads the settings unless that was done, starts the systems and the engine, writes the start-up keys back
    // into the store (the file is saved by the program at shut-down) and calls the start-up hooks. Always true.
    virtual bool Init();
    // Stops the started modes (last first), runs the exit list, stops the engine, shuts the systems down and
    // destroys the class registry. Always true.
    virtual bool Shutdown();
    // One frame. Always false.
    virtual bool Step();
    virtual bool IsOperational();
    // Renderer begin-frame, the current mode's Render, end-frame. Also called by loading screens.
    virtual void Render();
    // Appends the mode; answers the number of modes. A null mode is not added.
    virtual int32_t AddAppMode(IAppMode* mode);
    // Leaves the current mode, then enters the one at the index (at or beyond the number of modes: mode 0;
    // kNoAppMode: none). Refused, changing nothing, for an index below kNoAppMode or any mode while the table is
    // empty: false then.
    virtual bool SetAppMode(int32_t index, const cString& name);
    // Installs the renderer and the loader; nothing here.
    virtual void CreateEngineDrivers();
    // Smoothed frames per second from the milliseconds since the last step.
    virtual void UpdateFrameRate();

    virtual void SetFullScreen(int32_t fullScreen) { m_FullScreen = fullScreen; }
    virtual int32_t& GetFullScreen() { return m_FullScreen; }
    virtual void SetCaption(cString caption) { m_Caption = caption; }
    virtual cString& GetCaption() { return m_Caption; }
    virtual void SetAppTitle(cString title) { m_AppTitle = title; }
    virtual cString& GetAppTitle() { return m_AppTitle; }
    virtual void SetSysPath(cString path) { m_SysPath = path; }
    virtual cString& GetSysPath() { return m_SysPath; }
    virtual void SetStartAppMode(int32_t mode) { m_StartAppMode = mode; }
    virtual int32_t& GetStartAppMode() { return m_StartAppMode; }
    virtual void SetActive(bool active) { m_Active = active; }
    virtual bool& IsActive() { return m_Active; }
    virtual void SetRenderingSuspended(bool suspended) { m_RenderingSuspended = suspended; }
    virtual bool& IsRenderingSuspended() { return m_RenderingSuspended; }
    virtual void SetCommandLine(cString commandLine) { m_CommandLine = commandLine; }
    virtual cString& GetCommandLine() { return m_CommandLine; }
    // While set, the scheduler runs on with the window inactive.
    virtual void SetKeepRunning(bool keepRunning) { m_KeepRunning = keepRunning; }

    // The main frame's window, 0 while there is none. The game application keeps the render window.
    virtual void SetMainWindow(uintptr_t window) { m_MainWindow = window; }
    virtual uintptr_t& GetMainWindow() { return m_MainWindow; }

    // Stores the size and, when the store holds "SizeX" and "SizeY" and Init has read them, sets their values too.
    void SetScreenSize(int32_t sizeX, int32_t sizeY);
    // Leaves the current mode; the index stays.
    void LeaveCurrentMode();
    // Enters the current mode again with the empty name; an entered mode is left alone.
    void ReEnterCurrentMode();
    // Starts the mode when it never was, then enters it; an entered mode is left alone.
    void EnterMode(IAppMode* mode, const cString& name);

    int32_t GetStartX() const { return m_StartX; }
    int32_t GetStartY() const { return m_StartY; }
    int32_t GetSizeX() const { return m_SizeX; }
    int32_t GetSizeY() const { return m_SizeY; }
    int32_t GetAspectX() const { return m_AspectX; }
    int32_t GetAspectY() const { return m_AspectY; }
    int32_t GetThreadPriority() const { return m_ThreadPriority; }
    float GetFrameRate() const { return m_FrameRate; }
    int64_t GetStepTimeMs() const { return m_StepTimeMs; }
    bool IsKeepRunning() const { return m_KeepRunning; }
    int32_t GetCurrentModeIndex() const { return m_CurrentMode; }
    // Null when the index names no mode of the table.
    IAppMode* GetCurrentMode() const;
    int32_t GetAppModeCount() const { return m_Modes.GetCount(); }
    IAppMode* GetAppMode(int32_t index) const { return m_Modes.IsValidIndex(index) ? m_Modes[index] : nullptr; }

    // The input paths' view: the main window, the virtual screen, the main window's translators.
    uintptr_t& GetMainWindowHandle() override { return GetMainWindow(); }
    int32_t GetScreenWidth() const override { return m_AspectX; }
    int32_t GetScreenHeight() const override { return m_AspectY; }
    // None here: the game application has the render window.
    uintptr_t GetRenderWindowHandle() const override { return 0; }
    tInputTranslatorArray* GetTranslators() override;

    // An inactive step shorter than this sleeps until kInactiveStepMs have passed since it began.
    static constexpr int64_t kInactiveSleepBelowMs = 80;
    static constexpr int64_t kInactiveStepMs = 100;

protected:
    // Blocks the main thread; tests replace it.
    virtual void SleepMs(uint32_t milliseconds);

private:
    struct StartupKey;
    static const StartupKey kStartupKeys[];

    void ReadStartupSettings();
    void WriteStartupSettings();

    tPtrArray<IAppMode*> m_Modes{1};
    int32_t m_AspectX = int32_t(kAspectXSetting.GetDefault());
    int32_t m_AspectY = int32_t(kAspectYSetting.GetDefault());
    // Whole milliseconds: a float of the running clock would lose them after a few hours.
    int64_t m_StepTimeMs = 0;
    int32_t m_FullScreen = int32_t(kFullScreenSetting.GetDefault());
    cString m_Caption;
    cString m_AppTitle;
    cString m_SysPath = kSysPathSetting.GetDefault();
    int32_t m_StartX = int32_t(kStartXSetting.GetDefault());
    int32_t m_StartY = int32_t(kStartYSetting.GetDefault());
    int32_t m_SizeX = int32_t(kSizeXSetting.GetDefault());
    int32_t m_SizeY = int32_t(kSizeYSetting.GetDefault());
    int32_t m_ThreadPriority = int32_t(kThreadPrioritySetting.GetDefault());
    int32_t m_CurrentMode = kNoAppMode;
    int32_t m_StartAppMode = int32_t(kStartAppModeSetting.GetDefault());
    float m_FrameRate = 0.0f;
    bool m_Active = false;
    bool m_RenderingSuspended = false;
    cString m_CommandLine;
    bool m_KeepRunning = false;
    bool m_SettingsLoaded = false;
    bool m_StartupSettingsRead = false;
    uintptr_t m_MainWindow = 0;
    tInputTranslatorArray m_Translators{1};
};

// The published application, null before one exists.
cApplication* GetApplication();
