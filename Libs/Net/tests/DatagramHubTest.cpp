/*
 * Runs the UDP server, client and finder endpoints on sockets made by a datagram hub, so that the
 * test can set delay, loss, duplication and reordering. An endpoint gets the hub through
 * SetSocketFactory before it is opened, connected or started. Hub time passes when the test calls
 * Advance, mostly through RunHubUntil, which polls a condition over what the listeners have
 * recorded. Those records are shared with the endpoints' network threads, hence the listener
 * locks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/Endpoints.h"
#include "Libs/Net/ResendList.h"
#include "Libs/Net/tests/NetTestSupport.h"

using namespace Network;
using QvNetTest::cRecordingListener;
using QvNetTest::Hex;
namespace Net = Platform::Net;

namespace
{
// Moves the hub's clock in steps until the condition holds or the real-time bound has passed.
template <typename TCondition>
bool RunHubUntil(cDatagramHub& hub, TCondition&& condition, int boundMs = 10000, const std::function<void()>& step = {})
{
    // Hub time is counted in polls, not in real time: a datagram delayed by 20 ms needs four polls
    // of 5 ms, however long those take. step runs before the condition, so the condition sees what
    // it has just changed.
    return QvNetTest::WaitUntil(
        [&] {
            hub.Advance(5);
            if (step)
                step();
            return condition();
        },
        boundMs);
}

// A server and its clients on one hub. Members are destroyed in reverse order, so the order here
// matters: the endpoints go before the listeners they point to, and the hub goes last.
struct tHubSession
{
    explicit tHubSession(const tHubConditions& conditions) : hub(conditions), server(&serverOwner)
    {
        server.SetSocketFactory(&hub);
        server.Open(0);
        port = server.GetLocalAddress().Port;
    }

    cUDPClientEndpoint& AddClient()
    {
        // The listener and the endpoint live on the heap, so the pointer given to the client and
        // the reference returned stay valid when the vectors grow. The client may not be admitted
        // yet on return; callers wait for AddedCount.
        owners.push_back(std::make_unique<cRecordingListener>());
        clients.push_back(std::make_unique<cUDPClientEndpoint>(owners.back().get()));
        clients.back()->SetSocketFactory(&hub);
        EXPECT_TRUE(clients.back()->Connect("127.0.0.1", port));
        return *clients.back();
    }

    ~tHubSession()
    {
        clients.clear();
        server.Stop();
    }

    cDatagramHub hub;
    cRecordingListener serverOwner;
    cUDPServerEndpoint server;
    uint16_t port = 0;
    std::vector<std::unique_ptr<cRecordingListener>> owners;
    std::vector<std::unique_ptr<cUDPClientEndpoint>> clients;
};

void Send(cUDPClientEndpoint& client, const std::vector<uint8_t>& payload)
{
    cPacketBuffer* buffer = client.TakeBuffer();
    buffer->Append(payload.data(), uint32_t(payload.size()));
    client.SendPacket(buffer);
}
} // namespace

TEST(DatagramHub, EndpointsAdmitRefuseAndDropPeersAsOverSockets)
{
    tHubConditions calm;
    calm.MinDelayMs = 5;
    calm.MaxDelayMs = 20;
    tHubSession session(calm);
    // Delays of 5 to 20 ms would let a later hello overtake an earlier one, so each client is
    // admitted before the next connects; that ties the index in clients to the server's id.
    for (int i = 0; i < 3; ++i)
    {
        session.AddClient();
        ASSERT_TRUE(RunHubUntil(session.hub, [&] { return session.serverOwner.AddedCount() == size_t(i + 1); }));
    }
    EXPECT_EQ(session.serverOwner.Added, (std::vector<int32_t>{0, 1, 2}));

    session.server.RefuseNewPeers();
    session.AddClient();
    Send(*session.clients[0], Hex("01"));
    ASSERT_TRUE(RunHubUntil(session.hub, [&] { return session.serverOwner.ReceivedCount() == 1; }));
    EXPECT_EQ(session.serverOwner.AddedCount(), 3u);

    // A client that goes: the server's next packet to it comes back refused, and that peer is dropped.
    session.clients[1].reset();
    cPacketBuffer* buffer = session.server.TakeBuffer();
    buffer->Append("x", 1);
    session.server.SendPacket(1, buffer);
    ASSERT_TRUE(RunHubUntil(session.hub, [&] { return session.serverOwner.RemovedCount() == 1; }));
    EXPECT_EQ(session.serverOwner.Removed, std::vector<int32_t>{1});
    EXPECT_EQ(session.server.GetPeerCount(), 2);
}

TEST(DatagramHub, DelayReorderAndDuplicationReachTheOwnerAsTheyHappen)
{
    tHubConditions rough;
    rough.MinDelayMs = 1;
    rough.MaxDelayMs = 10;
    rough.ReorderPercent = 30;
    rough.DuplicatePercent = 20;
    rough.Seed = 7;
    tHubSession session(tHubConditions{});
    cUDPClientEndpoint& client = session.AddClient();
    ASSERT_TRUE(RunHubUntil(session.hub, [&] { return session.serverOwner.AddedCount() == 1; }));
    session.hub.SetConditions(rough);
    constexpr int kPackets = 200;
    for (int i = 0; i < kPackets; ++i)
        Send(client, QvNetTest::U32(uint32_t(i)));
    const auto counts = [&] { return session.hub.GetCounts(); };
    // The target moves while the hub makes copies, so the count is read again at each poll: with
    // 38 copies the wait ends at 238 received.
    ASSERT_TRUE(RunHubUntil(session.hub, [&] {
        return session.serverOwner.ReceivedCount() == size_t(kPackets) + counts().Duplicated;
    }));
    std::lock_guard<std::mutex> hold(session.serverOwner.Lock);
    std::vector<uint32_t> order;
    for (const QvNetTest::tReceived& received : session.serverOwner.Received)
        order.push_back(received.Payload[0] | uint32_t(received.Payload[1]) << 8);
    EXPECT_GT(counts().Duplicated, 0u);
    // is_sorted accepts equal neighbours, so a copy that arrives right behind its original does
    // not count as disorder.
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "reordered datagrams arrive reordered";
    EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()).size(), size_t(kPackets));
}

TEST(DatagramHub, ResendListMakesLossyDatagramsReliable)
{
    tHubConditions lossy;
    lossy.MinDelayMs = 2;
    lossy.MaxDelayMs = 25;
    lossy.LossPercent = 25;
    lossy.DuplicatePercent = 10;
    lossy.ReorderPercent = 20;
    lossy.Seed = 11;
    tHubSession session(tHubConditions{});
    cUDPClientEndpoint& client = session.AddClient();
    ASSERT_TRUE(RunHubUntil(session.hub, [&] { return session.serverOwner.AddedCount() == 1; }));
    session.hub.SetConditions(lossy);

    // Each frame is one byte of id; the server answers every frame it hears with that id.
    constexpr int kFrames = 150;
    cResendList resends;
    std::mutex resendLock;
    for (int i = 0; i < kFrames; ++i)
    {
        const uint8_t frame = uint8_t(i);
        std::lock_guard<std::mutex> hold(resendLock);
        resends.Add(frame, 1, &frame, 30);
        Send(client, {frame});
    }
    std::set<int> heard;
    // How many records of the server's and of the client's listener have been processed. The next
    // round starts there: at 40 of 43, three are fresh.
    size_t handled = 0;
    size_t acknowledged = 0;
    // One round of both sides: the server answers what it has newly heard, then the client strikes
    // off what was answered and sends again what the list says is due.
    const auto step = [&] {
        std::vector<QvNetTest::tReceived> fresh;
        {
            std::lock_guard<std::mutex> hold(session.serverOwner.Lock);
            fresh.assign(session.serverOwner.Received.begin() + std::ptrdiff_t(handled), session.serverOwner.Received.end());
            handled = session.serverOwner.Received.size();
        }
        for (const QvNetTest::tReceived& received : fresh)
        {
            // Copies and resends are answered too. If an answer is lost, the frame stays listed,
            // and the answer to a later copy is what takes it off.
            heard.insert(received.Payload[0]);
            cPacketBuffer* ack = session.server.TakeBuffer();
            ack->Append(received.Payload.data(), 1);
            session.server.SendPacket(received.ClientId, ack);
        }
        std::vector<QvNetTest::tReceived> acks;
        {
            cRecordingListener& owner = *session.owners[0];
            std::lock_guard<std::mutex> hold(owner.Lock);
            acks.assign(owner.Received.begin() + std::ptrdiff_t(acknowledged), owner.Received.end());
            acknowledged = owner.Received.size();
        }
        std::lock_guard<std::mutex> hold(resendLock);
        for (const QvNetTest::tReceived& ack : acks)
            resends.Remove(ack.Payload[0]);
        uint8_t frameId = 0;
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        for (auto verdict = resends.BeginScan(frameId, length, bytes, 30); verdict != cResendList::kEnd;
             verdict = resends.Next(frameId, length, bytes, 30))
        {
            // A fatal assertion needs a function returning void, which this lambda is. A failure
            // leaves this round only; the wait itself goes on.
            ASSERT_NE(verdict, cResendList::kGivenUp);
            if (verdict == cResendList::kResend)
                Send(client, {bytes[0]});
        }
    };
    ASSERT_TRUE(RunHubUntil(session.hub, [&] {
        std::lock_guard<std::mutex> hold(resendLock);
        return resends.GetCount() == 0;
    }, 20000, step));
    EXPECT_EQ(heard.size(), size_t(kFrames));
    // Without a real loss the test would show nothing about resending.
    EXPECT_GT(session.hub.GetCounts().Lost, 0u);
}

TEST(DatagramHub, FinderHearsAtMostItsLimitOfSenders)
{
    cDatagramHub hub;
    cRecordingListener owner;
    cFinderEndpoint finder(&owner);
    finder.SetSocketFactory(&hub);
    finder.Start(0);
    const cAddress finderAddress = finder.GetLocalAddress();
    std::vector<std::unique_ptr<ISocket>> senders;
    // The bound is inclusive: one sender more than the limit, each bound to an address of its own,
    // since the finder tells senders apart by address.
    for (int i = 0; i <= cFinderEndpoint::kMaxSenders; ++i)
    {
        senders.emplace_back(hub.MakeSocket());
        senders.back()->Create(Net::kDatagram);
        senders.back()->Bind(Net::MakeAddress(Net::MakeIPv4(127, 0, 1, uint8_t(i + 1)), 0));
        senders.back()->SendTo("g\0", 2, finderAddress);
        // The first sender once more: still sender 1.
        if (i == 0)
            senders.back()->SendTo("h\0", 2, finderAddress);
    }
    // With a limit of 4, five sockets would send six datagrams, and five of them count: one from
    // each of the first four and the first sender's second.
    ASSERT_TRUE(RunHubUntil(hub, [&] { return owner.ReceivedCount() == size_t(cFinderEndpoint::kMaxSenders) + 1; }));
    // Leaves the datagram past the limit more time to arrive before the finder stops and the
    // records are checked.
    hub.Advance(50);
    finder.Stop();
    std::lock_guard<std::mutex> hold(owner.Lock);
    EXPECT_EQ(owner.Added.size(), size_t(cFinderEndpoint::kMaxSenders));
    EXPECT_EQ(owner.Received.size(), size_t(cFinderEndpoint::kMaxSenders) + 1) << "the sender past the limit is not heard";
    EXPECT_EQ(owner.Added.back(), cFinderEndpoint::kMaxSenders);
    EXPECT_EQ(owner.Received[1].ClientId, 1);
    for (std::unique_ptr<ISocket>& sender : senders)
        sender->Close();
}
