// An order for 100 units on its way between peers: encoded into a packet buffer and read back as a new
// message, beside the plain way of moving the same ids (100 u32 copied out and back into an array, the
// other fields alike). Counter: bytes per order.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Libs/Net/ByteCursor.h"
#include "Libs/Net/NetworkMessage.h"
#include "Source/ClassLists.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kExecutors = 100;

void RegisterOnce()
{
    static const bool registered = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::MultiplayerGame>();
        return true;
    }();
    (void)registered;
}

cTargetMultiCommand* MakeOrder()
{
    auto* order = new cTargetMultiCommand;
    for (int32_t i = 0; i < kExecutors; ++i)
        order->AddExecutorId(1000 + i);
    order->SetCommand(kOrderMove);
    order->SetQueuing(6);
    order->SetTargetPos(tVec3(10.0f, 20.0f, 0.0f));
    return order;
}

void BM_OrderOf100UnitsEncodedAndRead(benchmark::State& state)
{
    RegisterOnce();
    cTargetMultiCommand* order = MakeOrder();
    std::vector<uint8_t> buffer(4096);
    size_t bytes = 0;
    for (auto _ : state)
    {
        Network::cByteWriter writer(buffer.data(), buffer.data() + buffer.size());
        order->WriteTo(writer);
        bytes = writer.GetWritten();
        const uint8_t* cursor = buffer.data();
        cNetworkMessage* read = ReadNetworkMessage(cursor, buffer.data() + bytes);
        benchmark::DoNotOptimize(read);
        if (read != nullptr)
            read->Release();
    }
    order->Release();
    ReportWork(state, "bytes", double(bytes));
}
BENCHMARK(BM_OrderOf100UnitsEncodedAndRead);

// The baseline: the same fields copied out and into a fresh array of ids.
void BM_OrderOf100UnitsPlainCopy(benchmark::State& state)
{
    std::vector<int32_t> ids(kExecutors);
    for (int32_t i = 0; i < kExecutors; ++i)
        ids[size_t(i)] = 1000 + i;
    std::vector<uint8_t> buffer(4096);
    size_t bytes = 0;
    for (auto _ : state)
    {
        uint8_t* out = buffer.data();
        const uint32_t count = uint32_t(ids.size());
        std::memcpy(out, &count, 4);
        std::memcpy(out + 4, ids.data(), ids.size() * 4);
        bytes = 4 + ids.size() * 4 + 4 * 4 + 4 * 4;
        std::vector<int32_t> read(count);
        std::memcpy(read.data(), buffer.data() + 4, count * 4u);
        benchmark::DoNotOptimize(read.data());
    }
    ReportWork(state, "bytes", double(bytes));
}
BENCHMARK(BM_OrderOf100UnitsPlainCopy);
} // namespace
