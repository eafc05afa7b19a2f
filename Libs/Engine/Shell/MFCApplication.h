// cMFCApplication: the program's framework application (one static object, made before the game application).
// Its start-up opens the profile of the maker "Zelmor", makes the log channels and the main frame, hands the
// command line to the application object and runs its Init, then applies the renderer options and the window
// placement and writes "AppTitle", "EnableGlow", "EnableShadow" and "EnableBump" back into the settings store.
// The framework's pump calls OnIdle whenever the queue is empty; each call keeps the focus on the render window,
// hands on the screen-edge flags and runs one frame (the application object's Step). F10 never reaches a window.
//
// A headless run may end itself: after the frame limit the last frame's picture is saved (when a screenshot file
// is set) and the main frame is asked to close, without the level editor's quit question. The picture is
// written under a name of its own beside the file and renamed once whole, so a failed write leaves nothing
// under either name. A screenshot that cannot be written is reported on standard error and the run ends with
// kExitCodeScreenshotFailed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Framework.h"

class cMainFrame;
class cRenderWindow;
class cLogChannel;

// Registry key of the profile: the maker's name.
inline constexpr const char* kProfileMaker = "Zelmor";
inline constexpr const char* kQuitQuestion = "Are you sure you want to quit?";
// The exit code of a headless run whose screenshot could not be written.
constexpr int32_t kExitCodeScreenshotFailed = 4;

class cMFCApplication : public Platform::Application
{
public:
    explicit cMFCApplication(std::string name = {});
    ~cMFCApplication() override;

    bool InitInstance() override;
    int32_t ExitInstance() override;
    // Always asks for more idle time.
    bool OnIdle(int32_t count) override;
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    bool ProcessMessageFilter(int32_t code, Platform::QueuedMessage* message) override;
    // Hands the name to the program's own application object; always true.
    bool OpenDocumentFile(std::string_view name) override;

    virtual bool AllowPowerEvent(uintptr_t event) { return true; }
    // In the level editor asks the quit question (No keeps the program running), unless the run's set frames
    // ended it; then leaves the current mode.
    virtual bool QueryQuit();
    virtual void SetRenderView(cRenderWindow* view) { m_RenderView = view; }
    virtual cRenderWindow* GetRenderView() const { return m_RenderView; }
    virtual void SetMainFrame(cMainFrame* frame) { m_MainFrame = frame; }
    virtual cMainFrame* GetMainFrame() const { return m_MainFrame; }

    // Places the frame and the render window for FullScreen, SizeX and SizeY and updates the mouse scale.
    void ApplyWindowPlacement();

    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    int32_t GetGlow() const { return m_Glow; }
    int32_t GetShadow() const { return m_Shadow; }
    int32_t GetBump() const { return m_Bump; }
    const cString& GetTitle() const { return m_Title; }

    // Headless runs: 0 runs on until the window closes.
    void SetFrameLimit(int32_t frames) { m_FrameLimit = frames; }
    // Written after the last frame, or when Ctrl+C or SIGTERM ends a run without a limit.
    void SetScreenshotFile(std::string fileName) { m_ScreenshotFile = std::move(fileName); }
    // Written after that frame (1 for the first); one frame may have several files.
    void AddScreenshotAt(int32_t frame, std::string fileName) { m_ScreenshotsAt.emplace_back(frame, std::move(fileName)); }
    // What the pictures' frames count, as replayed input counts them (the frames drawn in modal loops too);
    // without one the idle frames. A picture is taken after the first idle frame that reached its frame.
    void SetScreenshotClock(std::function<int32_t()> clock) { m_ScreenshotClock = std::move(clock); }
    int32_t GetFrameCount() const { return m_FrameCount; }
    // Told the frame's number after each frame (1 for the first), before a headless run ends on its last.
    void SetFrameObserver(std::function<void(int32_t)> observer) { m_FrameObserver = std::move(observer); }
    // The observer set so far, none left in its place.
    std::function<void(int32_t)> TakeFrameObserver() { return std::exchange(m_FrameObserver, nullptr); }

private:
    void SetEdgeFlags();
    // After the last frame or on a stop request: the screenshot, then the close.
    void EndRun(bool stopRequest);
    // False when there is no renderer or no file came of it.
    bool SaveScreenshotFile();
    static bool SaveScreenshotAs(const std::string& fileName);

    int32_t m_Glow = int32_t(kEnableGlowSetting.GetDefault());
    int32_t m_Shadow = int32_t(kEnableShadowSetting.GetDefault());
    int32_t m_Bump = int32_t(kEnableBumpSetting.GetDefault());
    cString m_Title;
    bool m_Active = false;
    cRenderWindow* m_RenderView = nullptr;
    cMainFrame* m_MainFrame = nullptr;
    cLogChannel* m_FilteredMessages = nullptr;

    int32_t m_FrameLimit = 0;
    int32_t m_FrameCount = 0;
    bool m_CloseRequested = false;
    bool m_EndedByFrameLimit = false;
    bool m_ScreenshotFailed = false;
    std::string m_ScreenshotFile;
    std::vector<std::pair<int32_t, std::string>> m_ScreenshotsAt;
    std::function<int32_t()> m_ScreenshotClock;
    int32_t m_ScreenshotsTakenTo = 0;
    std::function<void(int32_t)> m_FrameObserver;
};

// The current framework application as the program's, null when there is none or it is another kind.
cMFCApplication* GetMFCApplication();
