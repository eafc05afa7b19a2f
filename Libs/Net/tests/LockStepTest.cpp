// The lock-step loop on the scheduler's lock-step clock: sessions on the test's wire (or on the
// datagram hub through it) and a FakeClock; each player has a game clock of its own, updated at its own
// frame rate, and all of them must carry out the same frames at the same game times.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Libs/Net/tests/LockStepPlayers.h"
#include "Libs/Net/tests/SessionWire.h"
#include "Libs/Runtime/Clock.h"

using namespace Network;
using QvNetTest::cLockStepPlayer;

namespace
{
class cLockStepGame
{
public:
    // Players update their clocks every updateEvery[i] wire ticks of 10 ms.
    cLockStepGame(std::vector<int32_t> updateEvery, int32_t sendFreq, cDatagramHub* hub = nullptr)
        : Wire(hub), m_UpdateEvery(std::move(updateEvery))
    {
        // The clock's start waits for the tick to move.
        const uint32_t start = Wire.Clock.tickMs;
        Wire.Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        Wire.Clock.tickStepPerRead = 0;
        Wire.Clock.tickMs = start;
        Wire.Server.SetParameters(4, sendFreq, 20);
        for (size_t i = 0; i < m_UpdateEvery.size(); ++i)
        {
            const int32_t index = Wire.AddClient();
            Wire.Clients[size_t(index)]->SetParameters(4, sendFreq);
            for (int32_t tick = 0; tick < 200 && !Wire.Clients[size_t(index)]->IsJoined(); ++tick)
                Wire.Tick(10);
            EXPECT_TRUE(Wire.Clients[size_t(index)]->IsJoined());
        }
        Wire.Server.StartGame();
        for (int32_t tick = 0; tick < 500 && !AllStarted(); ++tick)
            Wire.Tick(10);
        EXPECT_TRUE(AllStarted());
        for (auto& client : Wire.Clients)
            Players.push_back(std::make_unique<cLockStepPlayer>(*client));
    }

    bool AllStarted()
    {
        for (auto& client : Wire.Clients)
        {
            if (!client->IsGameStarted())
                return false;
        }
        return true;
    }

    // 10 ms of the wire; each player posts now and then, updates its clock at its own rate and, as the
    // game's resume timer does, checks whether a hold can be lifted.
    void Tick()
    {
        Wire.Tick(10);
        ++m_Ticks;
        for (size_t i = 0; i < Players.size(); ++i)
        {
            cLockStepPlayer& player = *Players[i];
            if (m_Ticks % (7 + int32_t(i) * 4) == 0)
                player.Post(int32_t(i) * 1000000 + m_Ticks);
            if (m_Ticks % m_UpdateEvery[i] == 0)
                player.Scheduler.Update();
            if (AutoResume)
                player.Driver.CheckResume();
        }
    }

    // Ticks until every player has carried out the frames, at most the bound of wire time.
    bool RunFrames(size_t frames, uint32_t boundMs)
    {
        for (uint32_t ms = 0; ms < boundMs; ms += 10)
        {
            bool done = true;
            for (const auto& player : Players)
                done = done && player->Frames.size() >= frames;
            if (done)
                return true;
            Tick();
        }
        return false;
    }

    QvNetTest::cSessionWire Wire;
    std::vector<std::unique_ptr<cLockStepPlayer>> Players;
    bool AutoResume = true;

private:
    std::vector<int32_t> m_UpdateEvery;
    int32_t m_Ticks = 0;
};
} // namespace

TEST(LockStep, FramesRunAtTheSameGameTimeOnEveryClientWhateverItsFrameRate)
{
    cLockStepGame game({1, 2, 5}, 5);
    ASSERT_TRUE(game.RunFrames(40, 60000));
    EXPECT_EQ(QvNetTest::ExpectSameExecutions(game.Players), 40u);
    // Frame 0 runs after the MaxCounter lead of four grants of 200 ms, each frame one grant later: one
    // interval of the rate in force (the server's pacing raises it on the way).
    const std::vector<QvNetTest::tExecution>& frames = game.Players[0]->Frames;
    EXPECT_NEAR(frames[0].GameTime, 0.8f, 1e-4f);
    int32_t lastRate = 5;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].Value, int32_t(uint8_t(i)));
        const float gap = frames[i].GameTime - frames[i - 1].GameTime;
        const int32_t rate = int32_t(1.0f / gap + 0.5f);
        EXPECT_NEAR(gap, 1.0f / float(rate), 1e-4f) << i;
        EXPECT_GE(rate, lastRate) << i;
        EXPECT_LE(rate, 20) << i;
        lastRate = rate;
    }
    EXPECT_GT(lastRate, 5);
    // Nothing was lost, so no frame had to be sent again.
    uint32_t resends = game.Wire.Server.GetFrameResends();
    for (auto& client : game.Wire.Clients)
        resends += client->GetFrameResends();
    EXPECT_EQ(resends, 0u);
    EXPECT_FALSE(game.Players[0]->Messages.empty());
}

TEST(LockStep, AMissingFrameHoldsTheGameUntilTheResumeCheckFindsIt)
{
    cLockStepGame game({1, 1}, 5);
    ASSERT_TRUE(game.RunFrames(5, 20000));
    cLockStepPlayer& starved = *game.Players[1];
    const int32_t starvedId = game.Wire.IdOfIndex[1];
    game.Wire.Drop = [&](const QvNetTest::tWirePacket& packet) { return !packet.ToServer && packet.Who == starvedId; };
    uint32_t heldAt = 0;
    for (int32_t tick = 0; tick < 500 && !starved.Driver.IsHeld(); ++tick)
    {
        game.Tick();
        heldAt = game.Wire.Clock.tickMs;
    }
    ASSERT_TRUE(starved.Driver.IsHeld());
    EXPECT_TRUE(starved.Scheduler.IsPaused(kGameLogicDomain));
    EXPECT_TRUE(starved.Scheduler.IsPaused(kAnimLogicDomain));
    const float heldTime = starved.GameTime();
    const size_t framesBefore = starved.Frames.size();
    while (game.Wire.Clock.tickMs - heldAt < 590)
        game.Tick();
    EXPECT_FALSE(starved.Driver.IsWaitingForFrames());
    for (int32_t tick = 0; tick < 3; ++tick)
        game.Tick();
    EXPECT_TRUE(starved.Driver.IsWaitingForFrames());
    EXPECT_EQ(starved.GameTime(), heldTime);

    // The frames come again (resent); the hold lasts until the resume check sees the next one.
    game.AutoResume = false;
    game.Wire.Drop = nullptr;
    for (int32_t tick = 0; tick < 1000 && !game.Wire.Clients[1]->IsFrameReady(); ++tick)
        game.Tick();
    ASSERT_TRUE(game.Wire.Clients[1]->IsFrameReady());
    game.Tick();
    EXPECT_TRUE(starved.Driver.IsHeld());
    EXPECT_EQ(starved.Frames.size(), framesBefore);
    starved.Driver.CheckResume();
    EXPECT_FALSE(starved.Driver.IsHeld());
    EXPECT_FALSE(starved.Scheduler.IsPaused(kGameLogicDomain));
    game.AutoResume = true;
    ASSERT_TRUE(game.RunFrames(framesBefore + 10, 20000));
    EXPECT_GE(QvNetTest::ExpectSameExecutions(game.Players), framesBefore + 10);
}

TEST(LockStep, APauseRequestHoldsTheGameForOneFrameInterval)
{
    cLockStepGame game({1}, 5);
    game.AutoResume = false;
    ASSERT_TRUE(game.RunFrames(3, 20000));
    cLockStepPlayer& player = *game.Players[0];
    player.Driver.RequestPause();
    for (int32_t tick = 0; tick < 100 && !player.Driver.IsHeld(); ++tick)
        game.Tick();
    ASSERT_TRUE(player.Driver.IsHeld());
    const uint32_t heldAt = game.Wire.Clock.tickMs;
    // A request while held is dropped.
    player.Driver.RequestPause();
    while (game.Wire.Clock.tickMs - heldAt < 200)
    {
        player.Driver.CheckResume();
        EXPECT_TRUE(player.Driver.IsHeld()) << game.Wire.Clock.tickMs - heldAt;
        game.Tick();
    }
    game.Tick();
    player.Driver.CheckResume();
    EXPECT_FALSE(player.Driver.IsHeld());
    EXPECT_FALSE(player.Driver.IsPauseRequested());
    EXPECT_FALSE(player.Scheduler.IsPaused(kGameLogicDomain));
}

TEST(LockStepSoak, FourClientsOnALossyReorderingHubRunTwoThousandFramesAlike)
{
    cDatagramHub hub;
    cLockStepGame game({1, 2, 3, 7}, 5, &hub);
    game.Wire.KeepSeen = false;
    tHubConditions lossy;
    lossy.LossPercent = 10;
    lossy.MinDelayMs = 20;
    lossy.MaxDelayMs = 200;
    lossy.ReorderPercent = 20;
    lossy.ReorderDelayMs = 100;
    lossy.Seed = 78;
    hub.SetConditions(lossy);
    ASSERT_TRUE(game.RunFrames(2000, 3600 * 1000));
    EXPECT_GE(QvNetTest::ExpectSameExecutions(game.Players), 2000u);
    EXPECT_GT(hub.GetCounts().Lost, 1000u);
    // The lost and late frames held the players now and then; the holds changed nothing.
    int32_t holds = 0;
    for (const auto& player : game.Players)
        holds += player->Driver.GetHoldCount();
    EXPECT_GT(holds, 10);
    uint32_t resends = game.Wire.Server.GetFrameResends();
    for (auto& client : game.Wire.Clients)
        resends += client->GetFrameResends();
    EXPECT_GT(resends, 500u);
    size_t messages = game.Players[0]->Messages.size();
    for (const auto& player : game.Players)
        messages = std::min(messages, player->Messages.size());
    EXPECT_GT(messages, 1000u);
    // Frame numbers run on through their wrap: 2000 frames, each once, in order.
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(game.Players[3]->Frames[i].Value, int32_t(uint8_t(i))) << i;
}
