// The program Qv: the framework application, the game application and the program's own application object
// (made in this order, as static objects of this file), then the registration lists and the framework's run.
#include <cstdio>
#include <string>
#include <vector>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/GameApplication.h"
#include "Libs/Engine/ScriptNatives.h"
#include "Libs/Engine/MFCApplication.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Ui/DesktopInputHost.h"
#include "Platform/Ui/Framework.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "Source/Win32Sys/App/QVApplication.h"
#include "Source/Win32Sys/App/RunOptions.h"

namespace
{
cMFCApplication g_MFCApplication("Qv");
cGameApplication g_GameApplication;
cQVApplication g_QVApplication;

// A command line the program cannot follow.
constexpr int kExitCodeBadCommandLine = 2;
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    cRunOptions options;
    std::string error;
    if (!ParseRunOptions(arguments, options, error))
    {
        std::fprintf(stderr, "Qv: %s\n", error.c_str());
        return kExitCodeBadCommandLine;
    }

    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterEngineClasses();
    RegisterGameClasses();
    RegisterQVWorldClasses();
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    RegisterLevelScriptNatives();

    // The input paths reach the windows through the desktop for as long as the program runs.
    Platform::DesktopInputHost inputHost;
    g_MFCApplication.SetFrameLimit(options.frames);
    g_MFCApplication.SetScreenshotFile(options.screenshot);
    // The settings file is read by the application object's Init, before any setting is read.
    return Platform::RunCurrentApplication();
}
