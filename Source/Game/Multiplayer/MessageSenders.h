// Who may send each message of the multiplayer game. A peer's frame or relayed message names its class
// itself, so any peer could send any of them: the host's setup, its hand-over of a departed team, its
// pause release (any player's too while the game lets every player pause). The table lists every class a
// player may send and whether only the host may; anything else, and a host-only message of another sender,
// is refused alike on every machine and reported.
#pragma once

#include <cstdint>
#include <vector>

class cClassDescriptor;
class cNetworkMessage;

enum class eAllowedSenders : int32_t
{
    kAnyPlayer = 0,
    kHostOnly = 1,
    // The host, or any player while the game's pause and speed rule lets every player pause.
    kHostOrPauseRule = 2,
};

struct tSenderRule
{
    const cClassDescriptor* Class = nullptr;
    eAllowedSenders Senders = eAllowedSenders::kAnyPlayer;
};

// The classes by exact descriptor (a derived class is listed on its own).
const std::vector<tSenderRule>& MessageSenderRules();

// True when the sender may send the message; senderId -1 is a message carried out outside the frames
// (single player, the own machine). A hand-over of a departed team must also name a team a player played
// at the start, not the sender's own (the team rule the manager installs).
bool MaySendMessage(const cNetworkMessage& message, int32_t senderId);
using tTeamOfClient = int32_t (*)(int32_t clientId);
using tTeamPlayed = bool (*)(int32_t team);
void SetSenderTeamRules(tTeamOfClient teamOf, tTeamPlayed played);
// The game's "PauseSpeedMode" (0 the host, 1 every player, else nobody changes pause and speed), as every
// machine holds it from the host's setup; none installed is the host alone.
constexpr int32_t kPauseSpeedEveryone = 1;
using tPauseSpeedMode = int32_t (*)();
void SetSenderPauseRule(tPauseSpeedMode mode);
