// The game modes a save holds: the missions library's campaign, story, scenario and tutorial, written to a
// slot's ".game" under their kind's name and read back from it (SaveGames.h), and the scenario mode of a level
// loaded without a game mode. Main thread only.
#pragma once

#include "Libs/Runtime/String.h"
#include "Source/Game/Game/SaveGames.h"

class cMissionSaveGameModes : public cSaveGameModes
{
public:
    cString GetKindName(cGameModeSeam* mode) override;
    cObject* GetSavedObject(cGameModeSeam* mode) override;
    // The mode made as a save's reading makes it: every property comes from the file after.
    cGameModeSeam* CreateMode(const cString& sectionName) override;
    // The current level description's "Name".
    cString GetMissionName(cGameModeSeam* mode) override;
};

// Installs the save's game modes and the world's fallback mode; Uninstall puts the defaults back.
void InstallGameModes();
void UninstallGameModes();
