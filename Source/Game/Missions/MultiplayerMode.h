// cMultiplayer: the game mode of a multiplayer game. It plays one level, loaded alike on every machine (the
// multiplayer manager restarts the clocks first; every level load restarts the identifier counters), for the
// local player's side; it has no next level. The game tells a multiplayer game by this
// class: cQVGame::IsMultiplayer is true exactly while the current game mode is one. It cannot be made by
// class name, and saves never hold it.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/GameMode.h"

class cMultiplayer : public cGameMode
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiplayer)

    // Selects the side's music for the level.
    cMultiplayer(const cString& levelFile, int32_t side) : m_LevelFile(levelFile) { SetSide(side); }

    cString GetLevelFileName() const override { return m_LevelFile; }
    // As a plain level: the lock-step driver paces "GameLogic" itself, and the multiplayer meaning of the
    // level (its clock reset, once-a-frame timers run per second) stalls the peers' frames.
    void LoadCurrentLevel() override { LoadLevel(m_LevelFile, false); }
    void StartPlay() override { BeginPlay(); }
    bool AdvanceLevel() override { return false; }

private:
    cString m_LevelFile;
};

// The name of the objective a multiplayer game's start adds to its mission.
inline constexpr const char* kMultiplayerObjectiveName = "MP";
