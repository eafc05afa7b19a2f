/*
 * Hands out the installed screens, or a default made on first need. Only the default is owned and
 * deleted at exit; an installer must clear its own object before destroying it.
 */
#include "Source/Game/Missions/MissionSeams.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cMissionScreensSeam* g_DefaultScreens = nullptr;
cMissionScreensSeam* g_Screens = nullptr;
} // namespace

cMissionScreensSeam* GetMissionScreens()
{
    if (g_Screens != nullptr)
        return g_Screens;
    if (g_DefaultScreens == nullptr)
    {
        g_DefaultScreens = new cMissionScreensSeam();
        RegisterAtExit([] {
            delete g_DefaultScreens;
            g_DefaultScreens = nullptr;
        });
    }
    return g_DefaultScreens;
}

void SetMissionScreens(cMissionScreensSeam* screens)
{
    g_Screens = screens;
}
