// Post-to-execute latency of lock-step frames over real loopback sockets and over the datagram hub
// (its clock moved with the real one; 0 or 10 % loss): 2, 4 and 8 clients at SendFreq 5, 10 and 20,
// each client posting one game message per step and executing frames as they come. One iteration is
// a session of 40 frames. Counters: p50, p95 and p99 latency in ms, the floor the frame rule sets
// (MaxCounter intervals + round trip + 50 ms) as the baseline, the frames run per second, the frames
// sent again and the datagrams the hub lost. The goal: p99 within the floor + 100 ms on loopback
// without loss.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/SessionTransport.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Platform/System/Clock.h"
#include "Source/ClassLists.h"

namespace
{
using namespace Network;

void RegisterSessionClasses()
{
    static const bool registered = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Net>();
        QvNetTest::RegisterSampleMessages();
        return true;
    }();
    (void)registered;
}

template <typename TCondition>
bool Poll(TCondition&& condition, int boundMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct tSessionFigures
{
    double FramesPerSecond = 0.0;
    uint32_t Resends = 0;
};

// One session's latencies in ms; empty when it could not run. With a hub the sockets are its own and
// its clock follows the real one.
std::vector<double> RunSession(int32_t clients, int32_t sendFreq, int32_t frames, cDatagramHub* hub,
                               tSessionFigures& figures)
{
    const uint32_t loopback = hub != nullptr ? 0 : Platform::Net::MakeIPv4(127, 0, 0, 1);
    uint32_t hubTime = Platform::ReadTickMs();
    auto moveHub = [&] {
        if (hub == nullptr)
            return;
        const uint32_t now = Platform::ReadTickMs();
        hub->Advance(now - hubTime);
        hubTime = now;
    };
    cSessionServer server;
    auto serverTransport = std::make_unique<cServerTransport>(&server, 1, hub);
    server.SetTransport(serverTransport.get());
    server.SetParameters(4, sendFreq, sendFreq);
    std::vector<std::unique_ptr<cSessionClient>> sessions;
    std::vector<std::unique_ptr<cClientTransport>> transports;
    std::vector<double> latencies;
    if (!serverTransport->Open(0, loopback))
        return latencies;
    for (int32_t i = 0; i < clients; ++i)
    {
        sessions.push_back(std::make_unique<cSessionClient>());
        transports.push_back(std::make_unique<cClientTransport>(sessions.back().get(), 1, hub));
        sessions.back()->SetTransport(transports.back().get());
        sessions.back()->SetParameters(4, sendFreq);
        transports.back()->Connect("127.0.0.1", serverTransport->GetPort(), loopback);
        // A lost hello is said again, as the game does.
        int32_t polls = 0;
        if (!Poll(
                [&] {
                    moveHub();
                    if (++polls % 300 == 0)
                        sessions.back()->Hello();
                    return sessions.back()->IsJoined();
                },
                5000))
            return latencies;
    }
    server.StartGame();
    for (auto& session : sessions)
        Poll(
            [&] {
                moveHub();
                return session->IsGameStarted();
            },
            5000);
    const uint32_t interval = uint32_t(1000 / sendFreq);
    const uint32_t start = Platform::ReadTickMs();
    std::vector<int32_t> steps(sessions.size(), 0);
    std::vector<uint32_t> nextStep(sessions.size(), start);
    Poll(
        [&] {
            moveHub();
            bool done = true;
            const uint32_t now = Platform::ReadTickMs();
            for (size_t i = 0; i < sessions.size(); ++i)
            {
                cSessionClient& client = *sessions[i];
                if (steps[i] >= frames + 4)
                    continue;
                done = false;
                if (int32_t(now - nextStep[i]) < 0)
                    continue;
                if (client.GetCounter() >= client.GetMaxCounter())
                {
                    std::unique_ptr<cFrameRecord> frame = client.TakeNextFrame();
                    if (frame == nullptr)
                        continue;
                    for (const cFrameContribution& contribution : frame->Contributions)
                    {
                        for (cNetworkMessage* message : contribution.Messages)
                            latencies.push_back(double(now - uint32_t(static_cast<QvNetTest::cSamplePart*>(message)->GetValue())));
                    }
                }
                auto* part = new QvNetTest::cSamplePart;
                part->SetValue(int32_t(now));
                client.SendGameMessage(part, -1);
                client.Step();
                ++steps[i];
                nextStep[i] += interval;
            }
            return done;
        },
        60000);
    const uint32_t elapsed = std::max<uint32_t>(Platform::ReadTickMs() - start, 1);
    figures.FramesPerSecond = double(frames + 4) * 1000.0 / double(elapsed);
    figures.Resends = server.GetFrameResends();
    for (auto& session : sessions)
        figures.Resends += session->GetFrameResends();
    transports.clear();
    serverTransport.reset();
    return latencies;
}

double Percentile(std::vector<double>& values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void MeasureLatency(benchmark::State& state, bool overHub, uint32_t lossPercent)
{
    RegisterSessionClasses();
    const int32_t clients = int32_t(state.range(0));
    const int32_t sendFreq = int32_t(state.range(1));
    std::vector<double> all;
    tSessionFigures figures;
    uint32_t resends = 0;
    uint32_t lost = 0;
    for (auto _ : state)
    {
        tHubConditions conditions;
        conditions.LossPercent = lossPercent;
        conditions.Seed = uint32_t(clients * 100 + sendFreq);
        cDatagramHub hub(conditions);
        std::vector<double> latencies = RunSession(clients, sendFreq, 40, overHub ? &hub : nullptr, figures);
        all.insert(all.end(), latencies.begin(), latencies.end());
        resends += figures.Resends;
        lost += hub.GetCounts().Lost;
    }
    ReportWork(state, "messages", double(all.size()));
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p95_ms"] = Percentile(all, 0.95);
    state.counters["p99_ms"] = Percentile(all, 0.99);
    // The loopback round trip is well under a millisecond; the session's own estimate starts at 250.
    state.counters["floor_ms"] = 4.0 * (1000.0 / double(sendFreq)) + 50.0;
    state.counters["frames_per_s"] = figures.FramesPerSecond;
    state.counters["resends"] = double(resends);
    state.counters["lost"] = double(lost);
}

void BM_LockStepLatencyLoopback(benchmark::State& state)
{
    MeasureLatency(state, false, 0);
}
void BM_LockStepLatencyHub(benchmark::State& state)
{
    MeasureLatency(state, true, uint32_t(state.range(2)));
}
BENCHMARK(BM_LockStepLatencyLoopback)
    ->ArgsProduct({{2, 4, 8}, {5, 10, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The third argument is the hub's loss in per cent.
BENCHMARK(BM_LockStepLatencyHub)
    ->ArgsProduct({{2, 4, 8}, {5, 10, 20}, {0, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
