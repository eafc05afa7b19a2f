// What the command line asked of the game: the multiplayer role, the server and the player's name, and a level
// the main menu is to start at once. The program's application object keeps one and publishes it; the game class
// reads the role at construction and the game mode's entry reads the rest. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

struct cGameStartOptions
{
    bool host = false;
    bool client = false;
    cString playerName;
    // IPv4, the first number in the most significant byte; 0 when none was given.
    uint32_t serverAddress = 0;
    // Empty: none. The main menu clears it after use.
    cString startLevel;
};

// The published options, null while nobody has published any (the game then starts as without a command line).
cGameStartOptions* GetGameStartOptions();
// Null withdraws them.
void SetGameStartOptions(cGameStartOptions* options);
