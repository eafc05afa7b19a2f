// Session payloads from peers: a server with two clients and a started game, and a client of it that
// has joined and sent frames, then take the input's packets. The input is a list of records: a byte
// choosing the receiver (server from client 0, server from client 1, the client, a game finder's
// datagram), a length byte, and
// that many payload bytes. Every packet must be taken or dropped without harm, and the sessions keep
// running afterwards.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "Libs/Net/GameSearch.h"
#include "Libs/Net/Session.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"
#include "Source/ClassLists.h"

namespace
{
struct tSink : Network::ISessionServerTransport, Network::ISessionClientTransport
{
    void SendTo(int32_t clientId, const uint8_t* payload, uint32_t length) override
    {
        if (clientId == 0)
            ToClient.emplace_back(payload, payload + length);
    }
    void Disconnect(int32_t) override {}
    void SetAdmitting(bool) override {}
    void Send(const uint8_t* payload, uint32_t length) override { ToServer.emplace_back(payload, payload + length); }
    std::deque<std::vector<uint8_t>> ToClient;
    std::deque<std::vector<uint8_t>> ToServer;
};

void Quiet(const char*, void*) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Net>();
    QvNetTest::RegisterSampleMessages();
    Platform::SetDebugOutputSink(&Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::FakeClock clock;
    clock.tickMs = 5000;
    tSink sink;
    Network::cSessionServer server(&sink);
    Network::cSessionClient client(&sink);
    auto pump = [&] {
        while (!sink.ToClient.empty() || !sink.ToServer.empty())
        {
            if (!sink.ToClient.empty())
            {
                const std::vector<uint8_t> bytes = std::move(sink.ToClient.front());
                sink.ToClient.pop_front();
                client.OnData(bytes.data(), int32_t(bytes.size()));
            }
            if (!sink.ToServer.empty())
            {
                const std::vector<uint8_t> bytes = std::move(sink.ToServer.front());
                sink.ToServer.pop_front();
                if (!bytes.empty())
                    server.OnData(0, bytes.data(), int32_t(bytes.size()));
            }
        }
    };
    auto tick = [&] {
        clock.AdvanceMs(50);
        server.OnTick();
        client.OnTick();
        pump();
    };
    Network::cGameFinder finder;
    finder.OnPeerAdded(1, Network::cAddress());
    server.OnPeerAdded(0, Network::cAddress());
    server.OnPeerAdded(1, Network::cAddress());
    for (int i = 0; i < 3; ++i)
        tick();
    server.StartGame();
    for (int i = 0; i < 3; ++i)
        tick();
    client.SendGameMessage(new QvNetTest::cSamplePart, -1);
    client.Step();
    client.Step();
    pump();

    for (size_t at = 0; at + 2 <= size;)
    {
        const uint8_t target = data[at] % 4;
        const size_t length = data[at + 1] <= size - at - 2 ? data[at + 1] : size - at - 2;
        const uint8_t* payload = data + at + 2;
        at += 2 + length;
        if (target == 3)
            finder.OnData(1, payload, int32_t(length));
        else if (target == 2)
            client.OnData(payload, int32_t(length));
        else
            server.OnData(target, payload, int32_t(length));
        pump();
    }
    for (int i = 0; i < 3; ++i)
    {
        client.Step();
        tick();
    }
    while (client.TakeNextFrame() != nullptr)
    {
    }
    finder.OnTick();
    if (finder.GetGames().size() > 1)
        std::abort();
    return 0;
}
