/*
 * Exercises the socket layer against the real system over loopback, so the tests need no outside
 * network. The datagram tests share a helper that binds a socket, ties it to an event and takes
 * the events that arrive within a time limit. The stream test follows one connection from
 * listening through connect and accept to close. The checks centre on when an event is reported,
 * and on when it must stay silent.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Platform/Net/Sockets.h"

using namespace Platform::Net;

namespace
{
const uint32_t kLoopback = MakeIPv4(127, 0, 0, 1);

// A datagram socket bound to a loopback port of the system's choice, tied to its own event.
struct tBoundDatagram
{
    tBoundDatagram()
    {
        int32_t error = 0;
        socket.reset(Socket::Open(kDatagram, error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(socket->Bind(MakeAddress(kLoopback, 0)), 0);
        EXPECT_EQ(socket->GetSockName(address), 0);
        // 0x3B is read, write, accept, connect and close together, all the event bits but
        // out-of-band.
        EXPECT_EQ(socket->Select(&event, 0x3B), 0);
    }
    ~tBoundDatagram() { socket->Close(); }

    // The network events waiting within ms, taken.
    uint32_t Take(uint32_t ms)
    {
        // The only event has index 0, so any other answer is a time-out or a failure and counts as
        // no events.
        NetEvent* events[1] = {&event};
        if (WaitForNetEvents(events, 1, ms) != 0)
            return 0;
        NetworkEvents found;
        EXPECT_EQ(socket->EnumEvents(&event, found), 0);
        return found.Bits;
    }

    NetEvent event;
    std::unique_ptr<Socket> socket;
    SocketAddress address;
};
} // namespace

TEST(PlatformSockets, MapsSystemErrorsToWinsockNumbers)
{
    struct tCase
    {
        int system;
        bool datagram;
        int32_t winsock;
    };
    const tCase cases[] = {
        {EAGAIN, false, 10035},       {EINPROGRESS, false, 10035},  {ECONNRESET, false, 10054},
        {ECONNREFUSED, true, 10054},  {ECONNREFUSED, false, 10061}, {EADDRINUSE, true, 10048},
        {EMSGSIZE, true, 10040},      {ENOTCONN, false, 10057},     {0, false, 0},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(MapSystemError(c.system, c.datagram), c.winsock) << c.system;
}

// Follows the read bit through its cycle: reported, silent while data still waits, then reported
// again after a receive.
TEST(PlatformSockets, ReadIsReportedOnceUntilTheNextReceive)
{
    tBoundDatagram a;
    tBoundDatagram b;
    // A new datagram socket can send at once: one write event, then none until a send would block.
    EXPECT_EQ(a.Take(200) & kEventWrite, kEventWrite);
    EXPECT_EQ(a.Take(20), 0u);

    int32_t sent = 0;
    ASSERT_EQ(b.socket->SendTo("xy", 2, a.address, sent), 0);
    ASSERT_EQ(b.socket->SendTo("z", 1, a.address, sent), 0);
    // Exact equality holds because the write event was taken above and nothing has armed it since.
    EXPECT_EQ(a.Take(1000), kEventRead);
    // Two datagrams wait, but read is not reported again before a receive.
    EXPECT_EQ(a.Take(30), 0u);

    char buffer[8];
    SocketAddress from;
    int32_t received = 0;
    ASSERT_EQ(a.socket->ReceiveFrom(buffer, sizeof buffer, from, received), 0);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(from.Port, b.address.Port);
    // The receive armed read again while the second datagram was still queued, so a new report
    // comes without new traffic.
    EXPECT_EQ(a.Take(1000), kEventRead);
    ASSERT_EQ(a.socket->ReceiveFrom(buffer, sizeof buffer, from, received), 0);
    EXPECT_EQ(received, 1);
    // The queue is now empty. Select made the socket non-blocking, so the call returns at once
    // instead of waiting.
    EXPECT_EQ(a.socket->ReceiveFrom(buffer, sizeof buffer, from, received), kErrorWouldBlock);
}

TEST(PlatformSockets, RefusedDatagramNamesTheClosedPort)
{
    tBoundDatagram a;
    SocketAddress closed;
    {
        // Binding and then closing yields a port that was free a moment ago and that nobody now
        // listens on.
        tBoundDatagram gone;
        closed = gone.address;
    }
    int32_t sent = 0;
    // The send itself succeeds, since the refusal comes back as a separate report.
    ASSERT_EQ(a.socket->SendTo("x", 1, closed, sent), 0);
    // Only the read bit is tested, because the first write event has not been taken and may arrive
    // in the same set.
    EXPECT_NE(a.Take(1000) & kEventRead, 0u);
    char buffer[8];
    SocketAddress from;
    int32_t received = 0;
    EXPECT_EQ(a.socket->ReceiveFrom(buffer, sizeof buffer, from, received), kErrorConnectionReset);
    EXPECT_EQ(from.Address, closed.Address);
    EXPECT_EQ(from.Port, closed.Port);
}

TEST(PlatformSockets, WaitsOnManyEventsWithATimeLimit)
{
    NetEvent first;
    NetEvent second;
    NetEvent* events[2] = {&first, &second};
    EXPECT_EQ(WaitForNetEvents(events, 2, 20), kWaitTimedOut);
    second.Set();
    EXPECT_EQ(WaitForNetEvents(events, 2, 1000), 1);
    first.Set();
    // Both events are set by now, as waiting does not reset them, and the lower index is returned.
    EXPECT_EQ(WaitForNetEvents(events, 2, 1000), 0);
    first.Reset();
    second.Reset();
    // The earlier waits returned before polling, so the wake-ups from Set are still in the
    // handles. This wait drains them, finds no event signalled and times out.
    EXPECT_EQ(WaitForNetEvents(events, 2, 0), kWaitTimedOut);
}

TEST(PlatformSockets, StreamReportsConnectThenWriteAndTheListenerAccept)
{
    int32_t error = 0;
    std::unique_ptr<Socket> listener(Socket::Open(kStream, error));
    ASSERT_EQ(listener->Bind(MakeAddress(kLoopback, 0)), 0);
    ASSERT_EQ(listener->Listen(5), 0);
    SocketAddress address;
    listener->GetSockName(address);
    NetEvent listenEvent;
    listener->Select(&listenEvent, 0x3B);

    std::unique_ptr<Socket> client(Socket::Open(kStream, error));
    NetEvent clientEvent;
    // Selecting before connecting makes the connect non-blocking, and the connect event is
    // reported even if the connection is made at once.
    client->Select(&clientEvent, 0x3B);
    const int32_t connect = client->Connect(address);
    EXPECT_TRUE(connect == 0 || connect == kErrorWouldBlock);

    NetEvent* events[1] = {&clientEvent};
    ASSERT_EQ(WaitForNetEvents(events, 1, 2000), 0);
    NetworkEvents found;
    client->EnumEvents(&clientEvent, found);
    EXPECT_NE(found.Bits & kEventConnect, 0u);
    EXPECT_EQ(found.Errors[kEventConnectBit], 0);

    events[0] = &listenEvent;
    ASSERT_EQ(WaitForNetEvents(events, 1, 2000), 0);
    listener->EnumEvents(&listenEvent, found);
    // A listener is polled for accept alone, so no other bit can appear although more were chosen.
    EXPECT_EQ(found.Bits, kEventAccept);
    SocketAddress from;
    std::unique_ptr<Socket> accepted(listener->Accept(from, error));
    ASSERT_NE(accepted, nullptr);
    // The accepted end closes: the client hears the close once.
    accepted->Close();
    events[0] = &clientEvent;
    uint32_t bits = 0;
    // The client's first write event may come before the close, so the bits are gathered over up
    // to three waits.
    for (int pass = 0; pass < 3 && (bits & kEventClose) == 0; ++pass)
    {
        if (WaitForNetEvents(events, 1, 1000) == 0)
        {
            client->EnumEvents(&clientEvent, found);
            bits |= found.Bits;
        }
    }
    EXPECT_NE(bits & kEventClose, 0u);
    // The reported close left the socket Finished and out of the poll, so the hang-up that
    // persists does not end this wait.
    EXPECT_EQ(WaitForNetEvents(events, 1, 30), kWaitTimedOut);
    client->Close();
    listener->Close();
}

// All four parts are required, and host names are not looked up.
TEST(PlatformSockets, ParsesDottedAddressesOnly)
{
    uint32_t address = 0;
    EXPECT_TRUE(ParseIPv4("127.0.0.1", address));
    EXPECT_EQ(address, kLoopback);
    EXPECT_FALSE(ParseIPv4("127.0.0", address));
    EXPECT_FALSE(ParseIPv4("localhost", address));
    EXPECT_FALSE(ParseIPv4(nullptr, address));
}

TEST(PlatformSockets, ListsTheLoopbackInterface)
{
    InterfaceAddress found[32];
    const int count = ListInterfaceAddresses(found, 32);
    ASSERT_GE(count, 1);
    bool loopback = false;
    // One entry must meet all three conditions; a loopback flag on one and the address on another
    // would not count.
    for (int i = 0; i < count; ++i)
        loopback = loopback || (found[i].Loopback && found[i].Address == kLoopback && found[i].Up);
    EXPECT_TRUE(loopback);
}
