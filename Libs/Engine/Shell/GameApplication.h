// cGameApplication: the program's application object (the one cApplication of the process, a static object of
// the program). It keeps the render window (the main frame's pane the 3D view fills), the command line, and
// assembles the engine from the renderer "D3D9RENDER" and the loader "PCLOADER", whose device window is the main
// frame. When the renderer cannot open its window the program shows the video error box and ends with
// kExitCodeVideoError; the application's Shutdown does not run, so neither the exit list nor the settings save
// happens. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Runtime/String.h"

inline constexpr const char* kRendererDriverName = "D3D9RENDER";
inline constexpr const char* kLoaderDriverName = "PCLOADER";
inline constexpr const char* kVideoErrorCaption = "Error!";
inline constexpr const char* kVideoErrorText =
    "Unable to initialize video subsystem! \n Please update the driver of your display adapter!";

// A failed video start is a failure: the process does not report success.
constexpr int32_t kExitCodeVideoError = 3;

class cGameApplication : public cApplication
{
public:
    cGameApplication() = default;
    ~cGameApplication() override = default;

    void CreateEngineDrivers() override;
    // The game application's own copy; the base class's stays empty.
    void SetCommandLine(cString commandLine) override { m_OwnCommandLine = commandLine; }
    cString& GetCommandLine() override { return m_OwnCommandLine; }

    virtual void SetRenderWindow(uintptr_t window) { m_RenderWindow = window; }
    virtual uintptr_t& GetRenderWindow() { return m_RenderWindow; }
    uintptr_t GetRenderWindowHandle() const override { return m_RenderWindow; }
    // Kept and answered; nothing in the program sets or reads it.
    virtual void SetExtraHandle(uintptr_t handle) { m_ExtraHandle = handle; }
    virtual uintptr_t& GetExtraHandle() { return m_ExtraHandle; }

protected:
    // Ends the process at once; tests replace it.
    [[noreturn]] virtual void EndProcess(int32_t exitCode);

private:
    uintptr_t m_RenderWindow = 0;
    cString m_OwnCommandLine;
    uintptr_t m_ExtraHandle = 0;
};

// The published application as the game application, null when there is none or it is another kind.
cGameApplication* GetGameApplication();
