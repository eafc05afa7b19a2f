// Entering and leaving the game mode (cQVGame::Enter and cQVGame::Leave): the camera taken over from the level
// editor's view, the game state announced again, the world switched on and off, the game view shown and hidden,
// the effects' clock and priority, and once per run the multiplayer start the command line asked for ("/host"
// opens the server-start dialog's start, "/client" joins the server's address). The screens' operations, the
// interface root's mode and the multiplayer manager are later subsystems: the seams below keep what they were
// asked, and the subsystems install their own in place of the defaults. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

struct cGameStartOptions;

// The game name the host start writes into the server-start dialog.
inline constexpr const char* kDefaultServerGameName = "Qvandor";
// Effects of a higher priority are not played while the game runs.
inline constexpr int32_t kInGameEffectPriority = 2;

// What entering and leaving the game view asks of the game's level world; the world library's world answers it.
class cGameModeWorld
{
public:
    virtual ~cGameModeWorld() = default;
    // The level script goes on (entered) or stops (left); nothing without a level script.
    virtual void NotifyLevelScriptStart() = 0;
    virtual void NotifyLevelScriptStop() = 0;
};

// The screens' part: the server-start dialog's start (it stores the game name and password of its fields in the
// profile and opens the game set-up screen), the join dialog's join (it connects to the address of its field and
// shows the connection status) and the interface root's leave of its current interface mode. The default keeps
// each call, with the dialog fields it would read, in order.
class cMenuScreensSeam
{
public:
    virtual ~cMenuScreensSeam() = default;
    virtual void StartServer();
    virtual void JoinGame();
    virtual void LeaveInterfaceMode() { calls.Add("LeaveInterfaceMode"); }

    tStringArray calls{1};
};

// The multiplayer manager: reads its own settings and prepares the local side of a session under the name.
class cMultiplayerManagerSeam
{
public:
    virtual ~cMultiplayerManagerSeam() = default;
    virtual void Start(const cString& playerName) { startedNames.Add(playerName); }
    // The command line's "/host" or "/client" start when the manager takes it over; false leaves it to
    // the menu screens.
    virtual bool StartFromCommandLine(cGameStartOptions&) { return false; }

    // The per-team maxima of headquarters and of units seen; a team outside 0 to 7 is ignored.
    static constexpr int32_t kTeamCount = 8;
    virtual void RaiseMaxHQs(int32_t team, int32_t count)
    {
        if (team >= 0 && team < kTeamCount && count > maxHQs[team])
            maxHQs[team] = count;
    }
    virtual void RaiseMaxUnits(int32_t team, int32_t count)
    {
        if (team >= 0 && team < kTeamCount && count > maxUnits[team])
            maxUnits[team] = count;
    }
    // A death in a multiplayer game: one more loss for the dead entity's team and, for a killer's team 0 or
    // more, one more kill for it; a team outside 0 to 7 is ignored.
    virtual void CountDeath(int32_t lostTeam, int32_t killerTeam)
    {
        if (lostTeam >= 0 && lostTeam < kTeamCount)
            ++losses[lostTeam];
        if (killerTeam >= 0 && killerTeam < kTeamCount)
            ++kills[killerTeam];
    }
    // Nonzero: only soldiers capture headquarters.
    virtual uint32_t GetCaptureRestriction() const { return captureRestriction; }

    tStringArray startedNames{1};
    int32_t maxHQs[kTeamCount] = {};
    int32_t maxUnits[kTeamCount] = {};
    int32_t losses[kTeamCount] = {};
    int32_t kills[kTeamCount] = {};
    uint32_t captureRestriction = 0;
};

// The installed seams; a default that keeps what it was asked when none is installed (made on first use, its
// deletion in the exit list). Not owned; null goes back to the default.
cMenuScreensSeam* GetMenuScreens();
void SetMenuScreens(cMenuScreensSeam* screens);
cMultiplayerManagerSeam* GetMultiplayerManager();
void SetMultiplayerManager(cMultiplayerManagerSeam* manager);

// "a.b.c.d", the most significant byte first.
cString FormatServerAddress(uint32_t address);
