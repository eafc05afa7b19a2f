// Who may send what: a joiner's frame or relayed message of the host's kind is refused, and a hand-over
// of a team must name a team a player played other than the sender's.
#include <gtest/gtest.h>

#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MessageSenders.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

namespace
{
// The host (client 0) plays team 1, client 1 team 4, client 2 team 2.
int32_t TeamOf(int32_t clientId)
{
    return clientId == 0 ? 1 : clientId == 1 ? 4 : clientId == 2 ? 2 : -1;
}

bool Played(int32_t team)
{
    return team == 1 || team == 4 || team == 2;
}

cNetworkMessage* Dropped(int32_t team)
{
    auto* message = new cMsgClientDropped;
    message->SetTeam(team);
    return message;
}
} // namespace

TEST(MessageSenders, HostOnlyMessagesComeOnlyFromTheHostAndUnlistedClassesFromNobody)
{
    SetSenderTeamRules(&TeamOf, &Played);
    const struct
    {
        const char* what;
        cNetworkMessage* message;
        int32_t sender;
        bool allowed;
    } cases[] = {
        {"hand-over by the host", Dropped(4), 0, true},
        {"hand-over by a joiner", Dropped(4), 1, false},
        {"hand-over of a joiner's own team", Dropped(2), 1, false},
        {"hand-over of the host's own team", Dropped(1), 0, false},
        {"hand-over of a team nobody played", Dropped(3), 0, false},
        {"hand-over outside the frames", Dropped(4), -1, true},
        {"setup state by the host", new cMsgState, 0, true},
        {"setup state by a joiner", new cMsgState, 1, false},
        {"extra points by a joiner", new cMsgExtraMP, 1, false},
        {"pause release by a joiner", new cMsgPauseOff, 2, false},
        {"replay offer by a joiner", new cMsgReplayGame, 1, false},
        {"order by a joiner", new cMultiCommand, 1, true},
        {"target order by a joiner", new cTargetMultiCommand, 2, true},
        {"chat by a joiner", new cMsgChat, 1, true},
        {"checksum by a joiner", new cSCRChecksum, 1, true},
        {"a record in a frame, by the host", new cQVClientInfo, 0, false},
        {"a record in a frame, by a joiner", new cQVClientInfo, 1, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MaySendMessage(*c.message, c.sender), c.allowed) << c.what;
        c.message->Release();
    }
    SetSenderTeamRules(nullptr, nullptr);
}
