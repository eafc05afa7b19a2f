/*
 * Decides whether the client that sent a message was entitled to send it. MaySendMessage finds the
 * message's exact class in a fixed table, applies that entry's rule and, for the hand-over of a
 * team, also asks which teams were played and which one the sender plays. A refusal is reported
 * with the client's number. The team and pause questions go through function pointers installed
 * from outside.
 */
#include "Source/Game/Multiplayer/MessageSenders.h"

#include <atomic>
#include <cstdio>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Net/Session.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

namespace
{
tTeamOfClient g_TeamOf = nullptr;
tTeamPlayed g_Played = nullptr;
// Read on the host's network thread too (relayed messages): set once while the manager is made.
std::atomic<tPauseSpeedMode> g_PauseSpeedMode{nullptr};

// A hand-over the host may send: a team some player played, not the host's own. Whether that player
// has left only the host can tell at this frame (the departure travels outside the frames).
bool NamesADepartedTeam(const cMsgClientDropped& dropped, int32_t senderId)
{
    // A missing rule lets the message pass that test. If the host plays team 1, a hand-over of
    // team 1 is refused, while one of team 4 passes provided somebody played team 4.
    const int32_t team = dropped.GetTeam();
    if (g_Played != nullptr && !g_Played(team))
        return false;
    return g_TeamOf == nullptr || senderId < 0 || g_TeamOf(senderId) != team;
}

void ReportRefusal(const cNetworkMessage& message, int32_t senderId)
{
    char line[160];
    std::snprintf(line, sizeof line, "Multiplayer: refused a %s of client %d, which it may not send\n",
                  message.GetDescriptor()->GetName().GetText(), int(senderId));
    // The key is the client's number in the low 32 bits plus bit 40, so client 3 gives 2^40 + 3.
    // Each client thus has a key of its own.
    Network::ReportLimited(uint64_t(uint32_t(senderId)) | (uint64_t(1) << 40), line);
}
} // namespace

const std::vector<tSenderRule>& MessageSenderRules()
{
    // Built on the first call and then constant; C++ guarantees that the initialisation of a local
    // static runs once even if two threads arrive together.
    static const std::vector<tSenderRule> rules = {
        {cMultiCommand::GetClassDescriptor(), eAllowedSenders::kAnyPlayer},
        {cTargetMultiCommand::GetClassDescriptor(), eAllowedSenders::kAnyPlayer},
        {cMsgChat::GetClassDescriptor(), eAllowedSenders::kAnyPlayer},
        {cSCRChecksum::GetClassDescriptor(), eAllowedSenders::kAnyPlayer},
        {cMsgClientDropped::GetClassDescriptor(), eAllowedSenders::kHostOnly},
        {cMsgState::GetClassDescriptor(), eAllowedSenders::kHostOnly},
        {cMsgExtraMP::GetClassDescriptor(), eAllowedSenders::kHostOnly},
        {cMsgPauseOff::GetClassDescriptor(), eAllowedSenders::kHostOrPauseRule},
        {cMsgReplayGame::GetClassDescriptor(), eAllowedSenders::kHostOnly},
    };
    return rules;
}

void SetSenderTeamRules(tTeamOfClient teamOf, tTeamPlayed played)
{
    g_TeamOf = teamOf;
    g_Played = played;
}

void SetSenderPauseRule(tPauseSpeedMode mode) { g_PauseSpeedMode.store(mode); }

bool MaySendMessage(const cNetworkMessage& message, int32_t senderId)
{
    if (senderId < 0)
        return true;
    const cClassDescriptor* descriptor = message.GetDescriptor();
    // Starts as refused, so a class that the table does not list stays refused after the loop.
    bool allowed = false;
    for (const tSenderRule& rule : MessageSenderRules())
    {
        if (rule.Class != descriptor)
            continue;
        // Loaded once into a local, so the null test and the call use the same pointer.
        const tPauseSpeedMode mode = g_PauseSpeedMode.load();
        allowed = rule.Senders == eAllowedSenders::kAnyPlayer || senderId == Network::kHostClientId ||
                  (rule.Senders == eAllowedSenders::kHostOrPauseRule && mode != nullptr && mode() == kPauseSpeedEveryone);
        break;
    }
    if (allowed)
        if (const auto* dropped = dynamic_cast<const cMsgClientDropped*>(&message))
            allowed = NamesADepartedTeam(*dropped, senderId);
    if (!allowed)
        ReportRefusal(message, senderId);
    return allowed;
}
