/*
 * Sorts a game mode into one of four kinds by run-time class checks and makes a blank mode back
 * from a section name. The kind name decides both ways out: a mode without one gives no saved
 * object either. One static object serves the save code from InstallGameModes until
 * UninstallGameModes.
 */
#include "Source/Game/Missions/SaveGameModes.h"

#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cMissionSaveGameModes g_MissionSaveGameModes;

cGameModeSeam* MakeScenarioOfLevel(const cString& levelFile) { return new cScenario(levelFile); }

template <typename T>
bool IsMode(cGameModeSeam* mode)
{
    // Null gives false, so callers pass a mode on without testing it first.
    return mode != nullptr && mode->GetDescriptor()->IsKindOf(T::GetClassDescriptor());
}
} // namespace

cString cMissionSaveGameModes::GetKindName(cGameModeSeam* mode)
{
    if (IsMode<cCampaign>(mode))
        return "Campaign";
    if (IsMode<cStoryMode>(mode))
        return "Story";
    if (IsMode<cScenario>(mode))
        return "Scenario";
    if (IsMode<cTutorial>(mode))
        return "Tutorial";
    return cString();
}

cObject* cMissionSaveGameModes::GetSavedObject(cGameModeSeam* mode)
{
    return GetKindName(mode).IsEmpty() ? nullptr : mode;
}

cGameModeSeam* cMissionSaveGameModes::CreateMode(const cString& sectionName)
{
    switch (SavedModeKindOf(sectionName))
    {
    case eSavedModeKind::Campaign: return new cCampaign;
    case eSavedModeKind::Story: return new cStoryMode;
    case eSavedModeKind::Scenario: return new cScenario;
    case eSavedModeKind::Tutorial: return new cTutorial;
    case eSavedModeKind::None: break;
    }
    return nullptr;
}

cString cMissionSaveGameModes::GetMissionName(cGameModeSeam* mode)
{
    // The class check guards the static_cast; null or a mode that is no cGameMode gives an empty
    // name.
    return IsMode<cGameMode>(mode) ? static_cast<cGameMode*>(mode)->ReadDescInfo("Name") : cString();
}

void InstallGameModes()
{
    SetSaveGameModes(&g_MissionSaveGameModes);
    SetFallbackGameModeMaker(&MakeScenarioOfLevel);
}

void UninstallGameModes()
{
    SetSaveGameModes(nullptr);
    SetFallbackGameModeMaker(nullptr);
}
