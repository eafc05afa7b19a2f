// Sessions over the socket threads: on the datagram hub with loss, delay and reordering, and over real
// loopback sockets. The lock-step runs on the test's thread, the sessions' ticks on the endpoints'.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/SessionTransport.h"
#include "Libs/Net/tests/LockStepPlayers.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"
#include "Libs/Runtime/Clock.h"

using namespace Network;

namespace
{
const uint32_t kLoopback = Platform::Net::MakeIPv4(127, 0, 0, 1);

// One server and its clients, joined and ready when the constructor returns. With a hub the
// packets go through it and its time moves in Wait; with a null hub the same code runs over
// loopback sockets.
struct tSessionGroup
{
    tSessionGroup(int32_t clients, cDatagramHub* hub, int32_t framesPerSecond = 20, int32_t pollsPerHello = 100)
        : m_Hub(hub)
    {
        serverTransport = std::make_unique<cServerTransport>(&server, 1, hub);
        server.SetTransport(serverTransport.get());
        server.SetParameters(4, framesPerSecond, framesPerSecond);
        // The clients ask GetPort for the port below instead of using a fixed number, so groups
        // running side by side need not share one.
        EXPECT_TRUE(serverTransport->Open(0, hub != nullptr ? 0 : kLoopback));
        for (int32_t i = 0; i < clients; ++i)
        {
            // Session and transport point at each other, so both live on the heap: the vectors may
            // move their unique_ptrs while growing, but the objects keep their addresses.
            sessions.push_back(std::make_unique<cSessionClient>());
            transports.push_back(std::make_unique<cClientTransport>(sessions.back().get(), 1, hub));
            sessions.back()->SetTransport(transports.back().get());
            sessions.back()->SetParameters(4, framesPerSecond);
            EXPECT_TRUE(transports.back()->Connect("127.0.0.1", serverTransport->GetPort(),
                                                   hub != nullptr ? 0 : kLoopback));
            // One at a time, so the ids follow the order; a lost hello is said again, as the game does.
            int32_t polls = 0;
            // The wait ends just when this client has joined, before the next one is made. With
            // pollsPerHello at 5, a hello is repeated on polls 5, 10, 15 and so on until then.
            EXPECT_TRUE(Wait([&] {
                if (++polls % pollsPerHello == 0)
                    sessions.back()->Hello();
                return sessions.back()->IsJoined();
            }));
        }
    }

    ~tSessionGroup()
    {
        // The transports hold raw pointers to the sessions and tick them on other threads, so they
        // go before the sessions and the server do. Left to member order, the client sessions
        // would be destroyed while the server transport still ran.
        transports.clear();
        serverTransport.reset();
    }

    template <typename TCondition>
    bool Wait(TCondition&& condition, int boundMs = 20000)
    {
        return QvNetTest::WaitUntil(
            [&] {
                // Hub time moves here and nowhere else in this group, 2 per poll, before the
                // condition is tested. A wait that goes round this method would leave packets
                // standing in the hub.
                if (m_Hub != nullptr)
                    m_Hub->Advance(2);
                return condition();
            },
            boundMs);
    }

    // Every client steps frames until each has executed the count; answers what each executed.
    std::vector<std::vector<int32_t>> Run(int32_t frames)
    {
        server.StartGame();
        for (auto& session : sessions)
            EXPECT_TRUE(Wait([&] { return session->IsGameStarted(); }));
        std::vector<std::vector<int32_t>> executed(sessions.size());
        // Each client counts its own steps, so one that waits for a frame falls behind without
        // stopping the others.
        std::vector<int32_t> steps(sessions.size(), 0);
        // The result is not tested: on a timeout Run returns what was executed so far, and the
        // size checks of the callers catch the shortfall.
        Wait(
            [&] {
                bool done = true;
                for (size_t i = 0; i < sessions.size(); ++i)
                {
                    cSessionClient& client = *sessions[i];
                    // For 60 frames a client steps 64 times. The first steps need no frame because
                    // the counter is still below its maximum, so more steps than executed frames
                    // are needed.
                    if (steps[i] >= frames + 4)
                        continue;
                    done = false;
                    // Below the maximum counter a client may step freely; at the maximum it must
                    // first take the next frame.
                    if (client.GetCounter() >= client.GetMaxCounter())
                    {
                        // A null frame has not arrived yet. The client skips its send and its step
                        // and tries again on the next poll, so no step is counted without its
                        // frame.
                        std::unique_ptr<cFrameRecord> frame = client.TakeNextFrame();
                        if (frame == nullptr)
                            continue;
                        // Values are appended in the order the frame holds them, which makes the
                        // later comparison one of order as well as content. They are copied out
                        // because the frame dies at the end of this block.
                        for (const cFrameContribution& contribution : frame->Contributions)
                        {
                            for (cNetworkMessage* message : contribution.Messages)
                                executed[i].push_back(static_cast<QvNetTest::cSamplePart*>(message)->GetValue());
                        }
                    }
                    // Client and step make each value unique: step 3 of client 2 sends 200003. Two
                    // messages that changed places therefore cannot go unnoticed.
                    client.SendGameMessage(QvNetTest::MakePart(int32_t(i) * 100000 + steps[i]), -1);
                    client.Step();
                    ++steps[i];
                }
                return done;
            },
            60000);
        return executed;
    }

    // Not owned; null means real sockets. The hub must outlive the group, so the tests declare it
    // first.
    cDatagramHub* m_Hub;
    cSessionServer server;
    std::unique_ptr<cServerTransport> serverTransport;
    std::vector<std::unique_ptr<cSessionClient>> sessions;
    std::vector<std::unique_ptr<cClientTransport>> transports;
};
} // namespace

TEST(SessionOverSockets, ClientsOnALossyHubExecuteTheSameFrames)
{
    tHubConditions conditions;
    conditions.MinDelayMs = 5;
    conditions.MaxDelayMs = 40;
    conditions.LossPercent = 5;
    conditions.ReorderPercent = 10;
    conditions.Seed = 7;
    cDatagramHub hub(conditions);
    tSessionGroup group(3, &hub);
    const std::vector<std::vector<int32_t>> executed = group.Run(60);
    // Each of 60 frames carries one message from each of 3 clients, 180 in all. Without this check
    // three equally short or empty lists would compare as equal.
    ASSERT_EQ(executed[0].size(), 60u * 3);
    EXPECT_EQ(executed[0], executed[1]);
    EXPECT_EQ(executed[0], executed[2]);
    // Shows that the run really met loss, so the equal orders were not reached on a perfect
    // network.
    EXPECT_GT(hub.GetCounts().Lost, 0u);
}

// The order once parted in one run of forty side by side (a hello said again after the join); run after
// run, each on its own hub's draws, a fast game under delay, loss and reordering keeps one order.
TEST(SessionOverSockets, RunAfterRunOnLossyHubsEveryClientExecutesOneOrder)
{
    for (uint32_t run = 0; run < 8; ++run)
    {
        tHubConditions conditions;
        conditions.MinDelayMs = 1;
        conditions.MaxDelayMs = 12;
        conditions.LossPercent = 2;
        conditions.DuplicatePercent = 10;
        conditions.ReorderPercent = 25;
        conditions.ReorderDelayMs = 10;
        // Seeds 1000 to 1007 give each run its own draws, and the run number in a failure message
        // tells which seed to use again.
        conditions.Seed = 1000 + run;
        cDatagramHub hub(conditions);
        // Hellos said often, so some come again after the join.
        tSessionGroup group(3, &hub, 250, 5);
        const std::vector<std::vector<int32_t>> executed = group.Run(12);
        ASSERT_EQ(executed[0].size(), 12u * 3) << "run " << run;
        ASSERT_EQ(executed[0], executed[1]) << "run " << run;
        ASSERT_EQ(executed[0], executed[2]) << "run " << run;
    }
}

TEST(SessionOverSockets, ClientsOverLoopbackSocketsExecuteTheSameFrames)
{
    tSessionGroup group(2, nullptr);
    const std::vector<std::vector<int32_t>> executed = group.Run(40);
    ASSERT_EQ(executed[0].size(), 40u * 2);
    EXPECT_EQ(executed[0], executed[1]);
}

TEST(SessionOverSockets, ThreeClientsOverLoopbackRunTheirFramesAtTheSameGameTimes)
{
    TimeSystem::Get()->Init();
    tSessionGroup group(3, nullptr);
    group.server.StartGame();
    for (auto& session : group.sessions)
        ASSERT_TRUE(group.Wait([&] { return session->IsGameStarted(); }));
    // Declared after the group, so the players, which refer to its sessions, are destroyed before
    // it.
    std::vector<std::unique_ptr<QvNetTest::cLockStepPlayer>> players;
    for (auto& session : group.sessions)
        players.push_back(std::make_unique<QvNetTest::cLockStepPlayer>(*session));
    // Each player's own game clock, updated at its own pace: every second, third and fourth poll.
    int32_t polls = 0;
    // Goes straight to WaitUntil instead of the group's Wait, which is possible because there is
    // no hub whose time must be moved.
    const bool ran = QvNetTest::WaitUntil(
        [&] {
            ++polls;
            bool done = true;
            for (size_t i = 0; i < players.size(); ++i)
            {
                if (polls % (int32_t(i) + 2) == 0)
                {
                    // A post needs a poll that also is this player's turn: player 0 posts at 14
                    // and 28, player 1 at 21 with the value 1000021.
                    if (polls % 7 == 0)
                        players[i]->Post(int32_t(i) * 1000000 + polls);
                    players[i]->Scheduler.Update();
                    players[i]->Driver.CheckResume();
                }
                // The poll goes on for everyone until the slowest player has 60 frames, so quicker
                // ones may have more.
                done = done && players[i]->Frames.size() >= 60;
            }
            return done;
        },
        20000);
    ASSERT_TRUE(ran);
    EXPECT_GE(QvNetTest::ExpectSameExecutions(players), 60u);
    // Guards the comparison above against passing on frames that carried no messages.
    EXPECT_FALSE(players[0]->Messages.empty());
    for (auto& player : players)
        player->Driver.Stop();
}
