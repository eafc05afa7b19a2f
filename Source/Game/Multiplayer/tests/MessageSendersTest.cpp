// Who may send what: a joiner's frame or relayed message of the host's kind is refused, a hand-over of a
// team must name a team a player played other than the sender's, and a joiner lifts a pause only while the
// game lets every player pause.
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

int32_t g_TestPauseSpeedMode = 0;
int32_t TestPauseSpeedMode() { return g_TestPauseSpeedMode; }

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

TEST(MessageSenders, AJoinerLiftsAPauseOnlyWhileEveryPlayerMayPause)
{
    const struct
    {
        int32_t mode;
        int32_t sender;
        bool allowed;
    } cases[] = {
        {0, 0, true},  {0, 1, false}, // the host alone
        {1, 0, true},  {1, 1, true},  {1, 2, true}, // every player
        {2, 0, true},  {2, 1, false}, // nobody: a joiner still refused, the host kept as it was
        {-1, 1, false}, {7, 2, false},
    };
    SetSenderPauseRule(&TestPauseSpeedMode);
    for (const auto& c : cases)
    {
        g_TestPauseSpeedMode = c.mode;
        auto* message = new cMsgPauseOff;
        EXPECT_EQ(MaySendMessage(*message, c.sender), c.allowed) << "mode " << c.mode << ", client " << c.sender;
        // The rule is the pause release's alone.
        auto* state = new cMsgState;
        EXPECT_EQ(MaySendMessage(*state, c.sender), c.sender == 0) << "mode " << c.mode << ", client " << c.sender;
        message->Release();
        state->Release();
    }
    SetSenderPauseRule(nullptr);
    auto* message = new cMsgPauseOff;
    EXPECT_FALSE(MaySendMessage(*message, 1)) << "no rule installed: the host alone";
    message->Release();
}
