// cMultiplayer: the game mode of a multiplayer game. It plays one map, loaded alike on every machine, for
// the local player's side; the campaign's level sequence and points do not apply.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/GameMode.h"

class cMultiplayer : public cGameMode
{
public:
    cMultiplayer(const cString& mapPath, int32_t side) : cGameMode(true), m_MapPath(mapPath) { SetSide(side); }

    cString GetLevelFileName() const override { return m_MapPath; }
    void LoadCurrentLevel() override { LoadLevel(m_MapPath, false); }
    void StartPlay() override { BeginPlay(); }
    bool AdvanceLevel() override { return false; }

private:
    cString m_MapPath;
};
