// Players of a lock-step test: each has its own scheduler (its own game clock) and frame driver on a
// session client, and notes what it carried out at which game time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Net/LockStep.h"
#include "Libs/Net/Session.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/Scheduler.h"

namespace QvNetTest
{
struct tExecution
{
    int32_t Value = 0;
    float GameTime = 0.0f;
    bool operator==(const tExecution&) const = default;
};

inline void PrintTo(const tExecution& execution, std::ostream* out)
{
    *out << execution.Value << "@" << execution.GameTime;
}

class cLockStepPlayer
{
public:
    explicit cLockStepPlayer(Network::cSessionClient& client) : m_Client(client), Driver(Scheduler)
    {
        Driver.ExecuteMessage = [this](cNetworkMessage& message) {
            Messages.push_back({static_cast<cSamplePart&>(message).GetValue(), GameTime()});
        };
        Driver.AfterFrame = [this](const Network::cFrameRecord& frame) { Frames.push_back({frame.Number, GameTime()}); };
        Driver.Start(&client);
    }
    float GameTime() const { return Scheduler.GetTime(kGameLogicDomain); }
    void Post(int32_t value) { m_Client.SendGameMessage(MakePlayerPart(value), -1); }

    static cSamplePart* MakePlayerPart(int32_t value)
    {
        auto* part = new cSamplePart;
        part->SetValue(value);
        return part;
    }

private:
    Network::cSessionClient& m_Client;

public:
    cScheduler Scheduler;
    Network::cLockStepDriver Driver;
    std::vector<tExecution> Messages;
    std::vector<tExecution> Frames;
};

// Every player carried out the same messages and frames at the same game times, as far as the
// slowest got; answers the frames all have in common.
inline size_t ExpectSameExecutions(const std::vector<std::unique_ptr<cLockStepPlayer>>& players)
{
    size_t frames = players[0]->Frames.size();
    size_t messages = players[0]->Messages.size();
    for (const auto& player : players)
    {
        frames = std::min(frames, player->Frames.size());
        messages = std::min(messages, player->Messages.size());
    }
    for (size_t i = 1; i < players.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::equal(players[0]->Frames.begin(), players[0]->Frames.begin() + std::ptrdiff_t(frames),
                               players[i]->Frames.begin()));
        EXPECT_TRUE(std::equal(players[0]->Messages.begin(), players[0]->Messages.begin() + std::ptrdiff_t(messages),
                               players[i]->Messages.begin()));
    }
    return frames;
}
} // namespace QvNetTest
