/*
 * Checks which socket failures throw, with what code and text, and which calls merely answer 0.
 * Exceptions arrive as heap pointers, so the tests run a throwing call through Caught, which frees
 * the exception and returns its code and message as a pair. The socket tests use real loopback
 * sockets on ports the system picks, read back with GetSockName. The start and report tests
 * instead replace the start function or the clock, and the start test resets per-process state to
 * stay independent of earlier tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Libs/Net/NetworkException.h"
#include "Libs/Net/Socket.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Thread.h"

using namespace Network;
namespace Net = Platform::Net;

namespace
{
const uint32_t kLoopback = Net::MakeIPv4(127, 0, 0, 1);

// The code and message of what the call throws; code -1 when it throws nothing.
template <typename TCall>
std::pair<int32_t, std::string> Caught(TCall&& call)
{
    try
    {
        call();
    }
    catch (cNetworkException* exception)
    {
        // Copied before the delete, which ends the exception's life; a null message becomes an
        // empty string.
        std::pair<int32_t, std::string> caught(exception->Code, exception->Message != nullptr ? exception->Message : "");
        delete exception;
        return caught;
    }
    // Not 0, because 0 is a code that really gets thrown, for example by a failed network start.
    return {-1, ""};
}

// Port 0 lets the system choose a free one. The tests count on this socket not blocking: an empty
// ReceiveFrom must throw at once instead of waiting. The caller ends it with Dispose.
cSocket* BoundDatagram()
{
    auto* socket = new cSocket;
    socket->Create(Net::kDatagram);
    socket->Bind(Net::MakeAddress(kLoopback, 0));
    socket->SelectEvents();
    return socket;
}

void Dispose(ISocket* socket)
{
    socket->Close();
    delete socket;
}
} // namespace

TEST(NetworkErrors, NamesErrorCodesInTheMessage)
{
    struct tCase
    {
        int32_t code;
        const char* message;
    };
    // The last two rows pin the fallback text: 11004 has no name here although its neighbour 11003
    // has, and 0 gets the same text.
    const tCase cases[] = {
        {10054, "The following error occured: WSAECONNRESET"},
        {10035, "The following error occured: WSAEWOULDBLOCK"},
        {10048, "The following error occured: WSAEADDRINUSE"},
        {6, "The following error occured: WSA_INVALID_HANDLE"},
        {11003, "The following error occured: WSANO_RECOVERY"},
        {11004, "The following error occured: Unknown error!!!"},
        {0, "The following error occured: Unknown error!!!"},
    };
    for (const tCase& c : cases)
    {
        const auto caught = Caught([&] { ThrowSocketError(c.code, nullptr); });
        EXPECT_EQ(caught.first, c.code);
        EXPECT_EQ(caught.second, c.message);
    }
}

TEST(NetworkErrors, NetworkStartIsTriedOncePerProcess)
{
    ResetWinsockStart();
    // Static, so the lambda can count without a capture; set to 0 again below because a repeated
    // run in one process would keep the old count.
    static int s_Starts = 0;
    s_Starts = 0;
    const auto failing = [](uint8_t&, uint8_t&) {
        ++s_Starts;
        return false;
    };
    const auto caught = Caught([&] { InitWinsockWith(failing); });
    EXPECT_EQ(caught.first, 0);
    EXPECT_EQ(caught.second,
              "The following error occured: Requested version not supported.\nYou may need an updated network driver");
    // The failed try still counts as the one try: this call neither throws nor runs the start
    // function, so s_Starts stays 1.
    EXPECT_EQ(Caught([&] { InitWinsockWith(failing); }).first, -1) << "a second start does nothing";
    EXPECT_EQ(s_Starts, 1);

    // A start that grants another version than 2.0 fails the same way.
    ResetWinsockStart();
    const auto otherVersion = [](uint8_t& major, uint8_t& minor) {
        major = 1;
        minor = 1;
        return true;
    };
    EXPECT_EQ(Caught([&] { InitWinsockWith(otherVersion); }).first, 0);
    // Without this reset the failed try above would still count, and InitWinsock would do nothing.
    ResetWinsockStart();
    EXPECT_EQ(Caught([] { InitWinsock(); }).first, -1);
}

TEST(NetworkErrors, FormatsAddressesInMemoryOrder)
{
    EXPECT_STREQ(FormatIPv4(kLoopback).GetText(), "127.0.0.1");
    EXPECT_STREQ(FormatIPv4(Net::MakeIPv4(127, 20, 30, 255)).GetText(), "127.20.30.255");
    // The port is held in network order and must be swapped back for the text: 2000 is 0x07D0,
    // which a little-endian machine would otherwise read as 0xD007, or 53255.
    EXPECT_STREQ(FormatEndpoint(Net::MakeAddress(kLoopback, Net::ToNetworkOrder16(2000))).GetText(), "127.0.0.1:2000");
}

TEST(NetworkSocket, NewSocketsGetTheirOptions)
{
    cSocket* datagram = BoundDatagram();
    int32_t receive = 0;
    int32_t send = 0;
    ASSERT_EQ(datagram->GetPlatformSocket()->GetBufferSizes(receive, send), 0);
    EXPECT_EQ(receive, kSocketBufferSize);
    EXPECT_EQ(send, kSocketBufferSize);
    Dispose(datagram);

    cSocket stream;
    stream.Create(Net::kStream);
    EXPECT_TRUE(stream.GetPlatformSocket()->HasNoDelay());
    stream.Close();
}

TEST(NetworkSocket, ReceiveWithNothingWaitingIsZeroAndReceiveFromThrows)
{
    cSocket* socket = BoundDatagram();
    char buffer[16];
    // Starts at -1 so that the 0 below can only come from Receive.
    int32_t received = -1;
    EXPECT_EQ(Caught([&] { received = socket->Receive(buffer, sizeof buffer); }).first, -1);
    EXPECT_EQ(received, 0);
    cAddress from;
    const auto caught = Caught([&] { socket->ReceiveFrom(buffer, sizeof buffer, from); });
    EXPECT_EQ(caught.first, 10035);
    Dispose(socket);
}

TEST(NetworkSocket, ClosedPortThrows10054WithItsAddressAndFailedSendsAnswerZero)
{
    cSocket* socket = BoundDatagram();
    cSocket* gone = BoundDatagram();
    cAddress closed;
    // The port was real a moment ago and its socket is closed next, so nobody should be listening
    // there.
    gone->GetSockName(closed);
    Dispose(gone);

    // The send itself succeeds with 1 byte; the refusal comes back later and surfaces in a receive
    // on the same socket.
    EXPECT_EQ(socket->SendTo("x", 1, closed), 1);
    cAddress from;
    std::pair<int32_t, std::string> caught{-1, ""};
    // Code 10035 means the refusal has not arrived yet, so it is turned back into -1 and tried
    // again after 5 ms, for up to about half a second. Any other code ends the loop.
    for (int pass = 0; pass < 100 && caught.first == -1; ++pass)
    {
        char buffer[4];
        caught = Caught([&] { socket->ReceiveFrom(buffer, sizeof buffer, from); });
        if (caught.first == 10035)
        {
            caught.first = -1;
            Platform::SleepThreadMs(5);
        }
    }
    EXPECT_EQ(caught.first, 10054);
    EXPECT_EQ(caught.second, "The following error occured: WSAECONNRESET");
    // The address is filled in although the call throws, which tells the caller which peer
    // refused.
    EXPECT_EQ(from.Port, closed.Port);

    // A send that fails answers 0, whatever the error.
    EXPECT_EQ(socket->SendTo("x", 1, Net::MakeAddress(kLoopback, 0)), 0);
    socket->Close();
    EXPECT_EQ(socket->Send("x", 1), 0);
    delete socket;
}

TEST(NetworkSocket, BindingAPortInUseThrowsItsError)
{
    cSocket* first = BoundDatagram();
    cAddress taken;
    first->GetSockName(taken);
    cSocket second;
    second.Create(Net::kDatagram);
    // The address read back holds the port the first socket got, so the second asks for exactly
    // that one.
    EXPECT_EQ(Caught([&] { second.Bind(taken); }).first, 10048);
    second.Close();
    Dispose(first);
}

TEST(NetworkSocket, ConnectStillInProgressIsNoError)
{
    cSocket listener;
    listener.Create(Net::kStream);
    listener.Bind(Net::MakeAddress(kLoopback, 0));
    listener.Listen();
    cAddress address;
    listener.GetSockName(address);
    cSocket client;
    client.Create(Net::kStream);
    client.SelectEvents();
    // The listener never accepts, and the client does not wait for the connection to complete;
    // Connect must not treat that as a failure.
    EXPECT_EQ(Caught([&] { client.Connect(address); }).first, -1);
    client.Close();
    listener.Close();
}

TEST(NetworkErrors, AFloodOfRefusalsIsOneLineASecondPerSenderWithTheCountHeldBack)
{
    Platform::FakeClock clock;
    clock.tickMs = 700000;
    QvNetTest::cDebugOutputCapture output;
    const Net::SocketAddress flooder = Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 9), Net::ToNetworkOrder16(4242));
    // Differs from the flooder in the port alone, so the limit has to be kept per address and
    // port.
    const Net::SocketAddress other = Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 9), Net::ToNetworkOrder16(4243));
    const std::string flooderLine = "Network: dropped garbage from 127.0.0.9:4242";
    const std::string otherLine = "Network: dropped garbage from 127.0.0.9:4243\n";
    // The first report prints and the other 999 are held back.
    for (int32_t i = 0; i < 1000; ++i)
        ReportDroppedPacket("garbage", flooder);
    ReportDroppedPacket("garbage", other);
    EXPECT_EQ(output.GetText(), flooderLine + "\n" + otherLine);
    // One millisecond short of the interval, the next report is held back too, making 1000.
    clock.tickMs += kReportIntervalMs - 1;
    ReportDroppedPacket("garbage", flooder);
    EXPECT_EQ(output.GetText(), flooderLine + "\n" + otherLine);
    // Now the interval is full: the line prints again with the 1000 held back, not counting
    // itself.
    clock.tickMs += 1;
    ReportDroppedPacket("garbage", flooder);
    EXPECT_EQ(output.GetText(), flooderLine + "\n" + otherLine + flooderLine +
                                    " (and 1000 more from this sender in the last second)\n");
}
