/*
 * Drives the UDP, TCP and discovery endpoints over real loopback sockets and checks what their
 * listeners record. A test opens a server on a free port, connects clients to it, then waits for a
 * listener's counts, since admission, data, closes and errors are reported from network threads;
 * the listener's lock guards the records. On the wire a packet is a two-byte length, low byte
 * first, and its payload; over UDP the empty packet is a client's hello. Listeners are declared
 * before the endpoints that point to them, so they outlive them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Libs/Net/Endpoints.h"
#include "Libs/Net/tests/NetTestSupport.h"

using namespace Network;
using QvNetTest::cRecordingListener;
using QvNetTest::Hex;
using QvNetTest::WaitUntil;
namespace Net = Platform::Net;

namespace
{
const uint32_t kLoopback = Net::MakeIPv4(127, 0, 0, 1);
const uint32_t kLoopbackBroadcast = Net::MakeIPv4(127, 255, 255, 255);

// Port 0 lets the system pick a free port, so tests do not compete for a fixed one; callers read
// it from GetLocalAddress. The owner must outlive the returned server.
template <typename TServer>
std::unique_ptr<TServer> OpenServer(cRecordingListener& owner)
{
    auto server = std::make_unique<TServer>(&owner);
    server->Open(0, kLoopback);
    return server;
}

// A true Connect does not mean that the server has taken the client, or even that one listens: the
// outcome reaches the owner later. The check is an EXPECT because a fatal assertion cannot be used
// in a function that returns a value.
template <typename TClient>
std::unique_ptr<TClient> ConnectClient(cRecordingListener& owner, uint16_t port)
{
    auto client = std::make_unique<TClient>(&owner);
    EXPECT_TRUE(client->Connect("127.0.0.1", port, kLoopback));
    return client;
}

template <typename TEndpoint>
void Send(TEndpoint& endpoint, const std::vector<uint8_t>& payload)
{
    cPacketBuffer* buffer = endpoint.TakeBuffer();
    buffer->Append(payload.data(), uint32_t(payload.size()));
    EXPECT_TRUE(endpoint.SendPacket(buffer));
}

// The result is left unchecked: one test sends to a client that has already closed its socket.
void SendToClient(cServerEndpoint& server, int32_t clientId, const std::vector<uint8_t>& payload)
{
    cPacketBuffer* buffer = server.TakeBuffer();
    buffer->Append(payload.data(), uint32_t(payload.size()));
    server.SendPacket(clientId, buffer);
}

// Raw datagrams from a socket of the test's own.
struct tRawSender
{
    // Binding here gives the socket its port before the first send, so that GetSockName can name
    // the sender that the server saw.
    tRawSender()
    {
        socket.Create(Net::kDatagram);
        socket.Bind(Net::MakeAddress(kLoopback, 0));
    }
    ~tRawSender() { socket.Close(); }
    void Send(const std::vector<uint8_t>& bytes, uint16_t port)
    {
        socket.SendTo(bytes.data(), int32_t(bytes.size()), Net::MakeAddress(kLoopback, port));
    }
    cSocket socket;
};
} // namespace

TEST(UdpEndpoints, ServerAdmitsClientsByAddressAndPortWithIdsInArrivalOrder)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cUDPServerEndpoint>(serverOwner);
    const uint16_t port = server->GetLocalAddress().Port;
    ASSERT_NE(port, 0);

    cRecordingListener clientOwners[3];
    std::vector<std::unique_ptr<cUDPClientEndpoint>> clients;
    // Each client is admitted before the next connects, which makes the index in clients equal to
    // the server's id.
    for (int i = 0; i < 3; ++i)
    {
        clients.push_back(ConnectClient<cUDPClientEndpoint>(clientOwners[i], port));
        ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == size_t(i + 1); }));
    }
    {
        std::lock_guard<std::mutex> hold(serverOwner.Lock);
        EXPECT_EQ(serverOwner.Added, (std::vector<int32_t>{0, 1, 2}));
        // One machine, three ports: three peers. The hellos themselves are not delivered.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(serverOwner.AddedAddresses[size_t(i)].Address, kLoopback);
            EXPECT_EQ(serverOwner.AddedAddresses[size_t(i)].Port, clients[size_t(i)]->GetLocalAddress().Port);
        }
        EXPECT_TRUE(serverOwner.Received.empty());
    }

    Send(*clients[1], Hex("AB CD"));
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == 1; }));
    {
        std::lock_guard<std::mutex> hold(serverOwner.Lock);
        EXPECT_EQ(serverOwner.Received[0].ClientId, 1);
        EXPECT_EQ(serverOwner.Received[0].Payload, Hex("AB CD"));
    }
    SendToClient(*server, 2, Hex("01"));
    ASSERT_TRUE(WaitUntil([&] { return clientOwners[2].ReceivedCount() == 1; }));
    EXPECT_EQ(clientOwners[2].Received[0].Payload, Hex("01"));
    // An id that is no peer sends nothing.
    cPacketBuffer* buffer = server->TakeBuffer();
    EXPECT_FALSE(server->SendPacket(7, buffer));
}

TEST(UdpEndpoints, RefusingServerDropsNewSendersAndServesItsPeers)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cUDPServerEndpoint>(serverOwner);
    const uint16_t port = server->GetLocalAddress().Port;
    cRecordingListener clientOwner;
    auto client = ConnectClient<cUDPClientEndpoint>(clientOwner, port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));

    server->RefuseNewPeers();
    cRecordingListener lateOwner;
    auto late = ConnectClient<cUDPClientEndpoint>(lateOwner, port);
    Send(*client, Hex("07"));
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == 1; }));
    EXPECT_EQ(serverOwner.AddedCount(), 1u);
    EXPECT_EQ(server->GetPeerCount(), 1);

    // Only the exact hello admits: an unknown sender's packet is dropped even while admitting.
    server->AdmitNewPeers();
    tRawSender raw;
    // The first is a well-formed packet with one payload byte, the second has a length of 0 but a
    // byte behind it. Neither is the hello, which is exactly a zero length and nothing more.
    raw.Send(Hex("01 00 55"), port);
    raw.Send(Hex("00 00 00"), port);
    Send(*client, Hex("08"));
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == 2; }));
    EXPECT_EQ(serverOwner.AddedCount(), 1u);
    // The same socket now says the real hello and is admitted: the dropped datagrams are not held
    // against it, and it gets id 1 because they used up none.
    raw.Send(Hex("00 00"), port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 2; }));
    EXPECT_EQ(serverOwner.Added[1], 1);
}

TEST(UdpEndpoints, DatagramWhosePrefixDisagreesIsDroppedAndTheNextReadsWhole)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cUDPServerEndpoint>(serverOwner);
    const uint16_t port = server->GetLocalAddress().Port;
    tRawSender raw;
    raw.Send(Hex("00 00"), port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));
    QvNetTest::cDebugOutputCapture output;
    // Length 5 with one byte behind it, length 1 with two, then length 2 with two: the third alone
    // agrees and is delivered.
    raw.Send(Hex("05 00 01"), port);
    raw.Send(Hex("01 00 02 03"), port);
    raw.Send(Hex("02 00 0A 0B"), port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == 1; }));
    {
        std::lock_guard<std::mutex> hold(serverOwner.Lock);
        EXPECT_EQ(serverOwner.Received[0].Payload, Hex("0A 0B"));
    }
    // The first dropped datagram is reported with its sender; the next, within a second, is held back.
    cAddress sender;
    raw.socket.GetSockName(sender);
    const std::string line = std::string("Network: dropped a datagram whose length prefix disagrees with its size from ") +
                             FormatEndpoint(sender).GetText() + "\n";
    const std::string text = output.GetText();
    EXPECT_EQ(text, line);
}

TEST(UdpEndpoints, ClosedPortOfAPeerDropsExactlyThatPeer)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cUDPServerEndpoint>(serverOwner);
    const uint16_t port = server->GetLocalAddress().Port;
    cRecordingListener keptOwner;
    auto kept = ConnectClient<cUDPClientEndpoint>(keptOwner, port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));
    cRecordingListener goneOwner;
    auto gone = ConnectClient<cUDPClientEndpoint>(goneOwner, port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 2; }));
    // With the socket closed, a datagram to its port is answered by a port-unreachable message,
    // which Windows reports on the sending UDP socket as error 10054. The server learns of the
    // loss that way, as UDP has no close of its own.
    gone->Stop();
    gone.reset();

    // The refusal of the first send must not cost the packet sent right after it to another peer.
    SendToClient(*server, 1, Hex("01"));
    SendToClient(*server, 0, Hex("02"));
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.RemovedCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return keptOwner.ReceivedCount() == 1; }));
    std::lock_guard<std::mutex> hold(serverOwner.Lock);
    EXPECT_EQ(serverOwner.Removed, std::vector<int32_t>{1});
    EXPECT_EQ(server->GetPeerCount(), 1);
    EXPECT_TRUE(serverOwner.ErrorCodes.empty()) << "10054 never reaches the owner";
}

TEST(UdpEndpoints, PortInUseMakesOpenThrowNetworkError)
{
    cRecordingListener owner;
    auto first = OpenServer<cUDPServerEndpoint>(owner);
    cUDPServerEndpoint second(&owner);
    // The exception is thrown as a pointer, so it is caught as one and deleted here. If Open does
    // not throw, caught stays null and the assertion below ends the test.
    cNetworkException* caught = nullptr;
    try
    {
        second.Open(first->GetLocalAddress().Port, kLoopback);
    }
    catch (cNetworkException* exception)
    {
        caught = exception;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_NE(dynamic_cast<cNetworkError*>(caught), nullptr);
    delete caught;
    std::lock_guard<std::mutex> hold(owner.Lock);
    // The failure is reported twice, by the exception and to the owner. 10048 is the Windows code
    // for an address in use; the first server, which shares this owner, has added nothing.
    EXPECT_EQ(owner.ErrorCodes, std::vector<int32_t>{10048});
}

TEST(UdpEndpoints, ClientRefusesATextThatIsNoAddress)
{
    cRecordingListener owner;
    cUDPClientEndpoint client(&owner);
    EXPECT_FALSE(client.Connect("no.such.host", 1000));
    EXPECT_EQ(client.GetState(), cNetThread::kCreated);
}

TEST(UdpEndpoints, TenThousandPacketsEachWayArriveInOrder)
{
    constexpr int kPackets = 10000;
    // Packets in flight at once: a loopback socket's buffer holds a few hundred small datagrams.
    constexpr int kWindow = 200;
    cRecordingListener serverOwner;
    auto server = OpenServer<cUDPServerEndpoint>(serverOwner);
    cRecordingListener clientOwner;
    auto client = ConnectClient<cUDPClientEndpoint>(clientOwner, server->GetLocalAddress().Port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));
    for (int i = 0; i < kPackets; ++i)
    {
        const std::vector<uint8_t> payload = QvNetTest::U32(uint32_t(i));
        Send(*client, payload);
        SendToClient(*server, 0, payload);
        // True at i = 199, 399 and so on. Both directions must be empty before the next window,
        // because UDP drops what overflows a receive buffer and nothing here sends it again. 10000
        // is a multiple of 200, so the last wait, at i = 9999, covers the last packet.
        if (i % kWindow == kWindow - 1)
        {
            ASSERT_TRUE(WaitUntil([&] {
                return serverOwner.ReceivedCount() == size_t(i + 1) && clientOwner.ReceivedCount() == size_t(i + 1);
            }, 10000)) << i;
        }
    }
    for (cRecordingListener* owner : {&serverOwner, &clientOwner})
    {
        std::lock_guard<std::mutex> hold(owner->Lock);
        ASSERT_EQ(owner->Received.size(), size_t(kPackets));
        for (int i = 0; i < kPackets; ++i)
            ASSERT_EQ(owner->Received[size_t(i)].Payload, QvNetTest::U32(uint32_t(i))) << i;
    }
    EXPECT_EQ(client->GetPendingCount(), 0u);
}

TEST(TcpEndpoints, StreamClientsAreAdmittedOnAcceptAndPacketsKeepTheirOrder)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cTCPServerEndpoint>(serverOwner);
    const uint16_t port = server->GetLocalAddress().Port;
    cRecordingListener firstOwner;
    auto first = ConnectClient<cTCPClientEndpoint>(firstOwner, port);
    // TCP needs no hello: the accepted connection admits the client. Waiting here gives first id 0
    // and second id 1.
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));
    cRecordingListener secondOwner;
    auto second = ConnectClient<cTCPClientEndpoint>(secondOwner, port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 2; }));

    for (int i = 0; i < 50; ++i)
    {
        // Sizes run from 0 to 1519 bytes, so packet ends fall at changing places in the stream.
        // The empty packet at i = 0 is delivered too and counts towards the 100.
        Send(*first, std::vector<uint8_t>(size_t(i * 31), uint8_t(i)));
        Send(*second, Hex("EE"));
    }
    SendToClient(*server, 1, Hex("42 43"));
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == 100; }));
    ASSERT_TRUE(WaitUntil([&] { return secondOwner.ReceivedCount() == 1; }));
    {
        std::lock_guard<std::mutex> hold(serverOwner.Lock);
        int fromFirst = 0;
        // Packets of the two connections may interleave in any way, so order is checked per
        // client: the third from first must be 62 bytes of value 2.
        for (const QvNetTest::tReceived& received : serverOwner.Received)
        {
            if (received.ClientId == 0)
            {
                EXPECT_EQ(received.Payload, std::vector<uint8_t>(size_t(fromFirst * 31), uint8_t(fromFirst)));
                ++fromFirst;
            }
            else
                EXPECT_EQ(received.Payload, Hex("EE"));
        }
        EXPECT_EQ(fromFirst, 50);
    }
    EXPECT_EQ(secondOwner.Received[0].Payload, Hex("42 43"));

    // Dropping a peer ends its connection: both ends hear the close.
    server->DropPeer(0);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.RemovedCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return firstOwner.RemovedCount() == 1; }));
    // The network threads may still hear more closes: read under their lock.
    std::lock_guard<std::mutex> holdServer(serverOwner.Lock), holdFirst(firstOwner.Lock);
    EXPECT_EQ(serverOwner.Removed[0], 0);
    EXPECT_EQ(firstOwner.Removed[0], -1);
}

TEST(TcpEndpoints, RefusingServerClosesNewConnections)
{
    cRecordingListener serverOwner;
    auto server = OpenServer<cTCPServerEndpoint>(serverOwner);
    server->RefuseNewPeers();
    cRecordingListener clientOwner;
    auto client = ConnectClient<cTCPClientEndpoint>(clientOwner, server->GetLocalAddress().Port);
    // Connecting still succeeds; the refusal shows as a close at the client, and the server's
    // owner hears nothing of it.
    ASSERT_TRUE(WaitUntil([&] { return clientOwner.RemovedCount() == 1; }));
    EXPECT_EQ(serverOwner.AddedCount(), 0u);
}

TEST(DiscoveryEndpoints, FinderNumbersSendersByAddressAndHearsAnnouncements)
{
    cRecordingListener finderOwner;
    cFinderEndpoint finder(&finderOwner);
    // Bound to the loopback network's broadcast address: it hears broadcasts there and nothing else.
    finder.Start(0, kLoopbackBroadcast);
    const uint16_t port = finder.GetLocalAddress().Port;
    ASSERT_NE(port, 0);

    cRecordingListener hostOwner;
    cBroadcastEndpoint first(&hostOwner);
    first.Start(port, kLoopbackBroadcast, kLoopback);
    cBroadcastEndpoint second(&hostOwner);
    second.Start(port, kLoopbackBroadcast, kLoopback);
    const char text[] = "abc";
    first.Send(text, 4);
    second.Send(text, 4);
    ASSERT_TRUE(WaitUntil([&] { return finderOwner.ReceivedCount() == 2; }));
    {
        std::lock_guard<std::mutex> hold(finderOwner.Lock);
        // Two announcers on one machine are one sender.
        EXPECT_EQ(finderOwner.Added, std::vector<int32_t>{1});
        EXPECT_EQ(finderOwner.Received[0].ClientId, 1);
        EXPECT_EQ(finderOwner.Received[1].ClientId, 1);
        EXPECT_EQ(finderOwner.Received[0].Payload, Hex("61 62 63 00"));
    }
    // A datagram without its terminating zero is no announcement.
    first.Send(text, 3);
    // A forgotten sender comes back under a new number.
    finder.RemoveSender(1);
    second.Send(text, 4);
    ASSERT_TRUE(WaitUntil([&] { return finderOwner.ReceivedCount() == 3; }));
    std::lock_guard<std::mutex> hold(finderOwner.Lock);
    // Both announcers share one address, so second's datagram brings back the sender just removed,
    // under 2 instead of 1 again.
    EXPECT_EQ(finderOwner.Added, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(finderOwner.Received[2].ClientId, 2);
}

TEST(TcpEndpoints, RefusedConnectionReachesTheOwnerAsAnError)
{
    // A port that was just free: nobody listens there.
    uint16_t port = 0;
    {
        cRecordingListener owner;
        auto server = OpenServer<cTCPServerEndpoint>(owner);
        port = server->GetLocalAddress().Port;
    }
    cRecordingListener clientOwner;
    auto client = ConnectClient<cTCPClientEndpoint>(clientOwner, port);
    ASSERT_TRUE(WaitUntil([&] {
        // The vector is read directly, so each poll takes the lock itself and lets go of it
        // between polls, leaving the network thread room to add the error.
        std::lock_guard<std::mutex> hold(clientOwner.Lock);
        return !clientOwner.ErrorCodes.empty();
    }));
    std::lock_guard<std::mutex> hold(clientOwner.Lock);
    // 10061 is the Windows code for a refused connection. Connect itself returned true, so this is
    // where the failure shows; the -1 below stands for the client's own connection.
    EXPECT_EQ(clientOwner.ErrorCodes[0], 10061);
    EXPECT_EQ(clientOwner.ErrorClients[0], -1);
}

TEST(TcpEndpoints, PacketsBeyondTheSocketsBufferWaitAndGoOutInOrder)
{
    // The server is busy with its first packet until the client has sent all: the buffers fill up, however
    // slowly the sends go on a loaded machine.
    class cSlowOwner final : public cRecordingListener
    {
    public:
        // Set by the test and read on the server's network thread, hence atomic.
        std::atomic<bool> Release{false};
        void OnData(int32_t clientId, const uint8_t* payload, int32_t length) override
        {
            // Blocks the thread that reads the server's sockets, so nothing more is taken from
            // them until Release is set or 20 seconds pass. The packet is recorded after the wait;
            // from then on the count is above 0 and later packets pass straight through.
            if (ReceivedCount() == 0)
                WaitUntil([this] { return Release.load(); }, 20000);
            cRecordingListener::OnData(clientId, payload, length);
        }
    } serverOwner;
    auto server = OpenServer<cTCPServerEndpoint>(serverOwner);
    cRecordingListener clientOwner;
    auto client = ConnectClient<cTCPClientEndpoint>(clientOwner, server->GetLocalAddress().Port);
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.AddedCount() == 1; }));
    // Far more than a socket's buffer takes at once: sends are cut short and resumed on write events.
    constexpr int kPackets = 200;
    for (int i = 0; i < kPackets; ++i)
    {
        // 200 packets of 60000 bytes are 12 MB. The first byte holds the high part of i and the
        // others the low part, so packet 5 begins with 0 and ends with 5.
        std::vector<uint8_t> payload(60000, uint8_t(i));
        payload[0] = uint8_t(i >> 8);
        Send(*client, payload);
    }
    // Checked before Release is set: afterwards the queue may drain at any time.
    EXPECT_GT(client->GetPendingCount(), 0u) << "the sends outran the socket";
    serverOwner.Release = true;
    ASSERT_TRUE(WaitUntil([&] { return serverOwner.ReceivedCount() == size_t(kPackets); }, 20000));
    std::lock_guard<std::mutex> hold(serverOwner.Lock);
    for (int i = 0; i < kPackets; ++i)
    {
        const std::vector<uint8_t>& payload = serverOwner.Received[size_t(i)].Payload;
        ASSERT_EQ(payload.size(), 60000u);
        ASSERT_EQ(payload[0], uint8_t(i >> 8));
        ASSERT_EQ(payload[59999], uint8_t(i)) << i;
    }
    EXPECT_EQ(client->GetPendingCount(), 0u);
}
