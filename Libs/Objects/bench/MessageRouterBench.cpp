// Router dispatch to 1, 10 and 1000 listeners of one message type, beside a plain loop over
// std::function callbacks doing the same calls.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <functional>
#include <memory>
#include <vector>

#include "Libs/Objects/MessageRouter.h"

namespace
{
class cCounter : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message) { Count += message->GetMessageNumber(); }
    int64_t Count = 0;
};

// The messages the receivers took in (each counts its message's number).
int64_t Received(const std::vector<std::unique_ptr<cCounter>>& receivers)
{
    int64_t sum = 0;
    for (const auto& receiver : receivers)
        sum += receiver->Count;
    return sum;
}

void BM_RouterDispatch(benchmark::State& state)
{
    cMessageRouter router;
    cReferencedObject sender;
    std::vector<std::unique_ptr<cCounter>> receivers;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        receivers.push_back(std::make_unique<cCounter>());
        router.AddListener(cMessageListener::Make<&cCounter::OnMessage>(
            receivers.back().get(), cMessageListener::kFilterType, nullptr, 7, 1));
    }
    for (auto _ : state)
        router.Dispatch(&sender, 7, 1);
    ReportWork(state, "messages received", double(Received(receivers)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    receivers.clear(); // before the router, as in the program: the records die with their receivers
}
BENCHMARK(BM_RouterDispatch)->Arg(1)->Arg(10)->Arg(1000);

// One listener of the posted type among 10,000 of the same message number from other classes (a level's
// chain nodes waiting for the end of its reading): against BM_RouterDispatch/1 the ratio stays near 1.
void BM_RouterDispatchBesideOtherClasses(benchmark::State& state)
{
    cMessageRouter router;
    cReferencedObject sender;
    std::vector<std::unique_ptr<cCounter>> receivers;
    for (int32_t classId = 0; classId <= 10000; ++classId)
    {
        receivers.push_back(std::make_unique<cCounter>());
        router.AddListener(cMessageListener::Make<&cCounter::OnMessage>(
            receivers.back().get(), cMessageListener::kFilterType, nullptr, classId == 0 ? 7 : 100 + classId, 1));
    }
    for (auto _ : state)
        router.Dispatch(&sender, 7, 1);
    ReportWork(state, "messages received", double(Received(receivers)));
    receivers.clear();
}
BENCHMARK(BM_RouterDispatchBesideOtherClasses);

void BM_StdFunctionLoop(benchmark::State& state)
{
    std::vector<std::unique_ptr<cCounter>> receivers;
    std::vector<std::function<void(cRoutedMessage*)>> callbacks;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        receivers.push_back(std::make_unique<cCounter>());
        cCounter* receiver = receivers.back().get();
        callbacks.emplace_back([receiver](cRoutedMessage* message) { receiver->OnMessage(message); });
    }
    cReferencedObject sender;
    for (auto _ : state)
    {
        cRoutedMessage message(&sender, 7, 1, cString(), nullptr);
        for (const auto& callback : callbacks)
            callback(&message);
    }
    ReportWork(state, "messages received", double(Received(receivers)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(10)->Arg(1000);
} // namespace
