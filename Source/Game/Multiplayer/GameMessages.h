// The multiplayer game's own messages and the one way the game issues a game message. PostGameMessage
// sends it to every player inside the lock-step frames while a multiplayer game runs, else carries it out
// at once: single-player and multiplayer orders take the same road. The five system messages (chat, the
// host's setup, extra mission points, pause release, replay offer) travel reliably outside the frames
// and go to the multiplayer manager; cMsgClientDropped is a game message, executed at one frame on every
// machine, which hands a departed player's units to an ally or removes them.
#pragma once

#include <cstdint>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Runtime/String.h"

// Takes over the caller's reference.
void PostGameMessage(cGameMessage* message);

class cMsgChat : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgChat)
    const cString& GetMessage() const { return Message; }
    void SetMessage(const cString& value) { Message = value; }
    int32_t GetSide() const { return Side; }
    void SetSide(int32_t value) { Side = value; }

    cString Message;
    int32_t Side = 0;
};

class cMsgState : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgState)
#define QV_STATE_VALUE(type, name) \
    type Get##name() const { return name; } \
    void Set##name(type value) { name = value; }
    const cString& GetSelectedMap() const { return SelectedMap; }
    void SetSelectedMap(const cString& value) { SelectedMap = value; }
    QV_STATE_VALUE(int32_t, ConquerMode)
    QV_STATE_VALUE(bool, Artillery)
    QV_STATE_VALUE(bool, AirStrike)
    QV_STATE_VALUE(bool, Recon)
    QV_STATE_VALUE(int32_t, MissionPoints)
    QV_STATE_VALUE(int32_t, GameSpeed)
    QV_STATE_VALUE(int32_t, PauseSpeedMode)
    QV_STATE_VALUE(int32_t, ReinforcementLevel)
    QV_STATE_VALUE(int32_t, SupplyLimit)
    QV_STATE_VALUE(int32_t, CaptureHQ)
    QV_STATE_VALUE(bool, Frozen)
#undef QV_STATE_VALUE

    cString SelectedMap;
    int32_t ConquerMode = 0;
    bool Artillery = false;
    bool AirStrike = false;
    bool Recon = false;
    int32_t MissionPoints = 0;
    int32_t GameSpeed = 0;
    int32_t PauseSpeedMode = 0;
    int32_t ReinforcementLevel = 0;
    int32_t SupplyLimit = 0;
    int32_t CaptureHQ = 0;
    bool Frozen = false;
};

class cMsgExtraMP : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgExtraMP)
    const cString& GetName() const { return Name; }
    void SetName(const cString& value) { Name = value; }
    int32_t GetMP() const { return MP; }
    void SetMP(int32_t value) { MP = value; }

    cString Name;
    int32_t MP = 0;
};

class cMsgPauseOff : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgPauseOff)
};

class cMsgReplayGame : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgReplayGame)
};

class cMsgClientDropped : public cGameMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMsgClientDropped)
    static constexpr int32_t kTeamCount = 8;

    int32_t GetTeam() const { return Team; }
    void SetTeam(int32_t value) { Team = value; }
    // A team outside 0 to 7 names nobody: nothing happens.
    void Execute() override;

    // The first undefeated team 0 to 7 (not the departed one) allied to it, or -1. Defeat is asked of the
    // rule the manager installs; without one no team counts as defeated.
    static int32_t FindAlly(int32_t team);
    using tTeamDefeated = bool (*)(int32_t team);
    static void SetDefeatRule(tTeamDefeated rule);
    // The internal nationality name of the player playing the team, or empty (installed by the manager).
    using tTeamNationality = cString (*)(int32_t team);
    static void SetNationalityRule(tTeamNationality rule);

    int32_t Team = 0;
};
