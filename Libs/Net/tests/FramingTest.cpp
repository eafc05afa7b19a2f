/*
 * Checks how packets are framed with a two-byte length prefix, low byte first, and how framed
 * packets are sent. On the receiving side, reads cut at arbitrary places go through
 * cPacketSplitter, and datagrams through SplitDatagram. On the sending side, a cPacketThread lends
 * out buffers, sends them and resumes what a socket did not take at once. cNarrowSocket takes the
 * place of the network there: it limits the bytes per send and records them for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Net/PacketThread.h"
#include "Libs/Net/tests/NetTestSupport.h"

using namespace Network;
using QvNetTest::Hex;

namespace
{
using tPackets = std::vector<std::vector<uint8_t>>;

// The splitter keeps an unfinished packet between calls, so the reads may be cut anywhere, and the
// caller can look at what is left over afterwards. Each packet is copied out inside the callback.
tPackets FeedReads(cPacketSplitter& splitter, const std::vector<std::vector<uint8_t>>& reads)
{
    tPackets packets;
    for (const std::vector<uint8_t>& read : reads)
        splitter.Feed(read.data(), read.size(),
                      [&](const uint8_t* begin, const uint8_t* end) { packets.emplace_back(begin, end); });
    return packets;
}

// A socket that takes at most Room bytes per send and keeps what it took.
class cNarrowSocket final : public ISocket
{
public:
    // Room limits each call and is not used up by it: with Room 3, a 6-byte packet gives 3 bytes
    // per call. A result below length is what makes the sender keep the remainder.
    int32_t Send(const void* bytes, int32_t length) override
    {
        const int32_t taken = length < Room ? length : Room;
        Taken.insert(Taken.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + taken);
        return taken;
    }
    int32_t SendTo(const void* bytes, int32_t length, const cAddress&) override { return Send(bytes, length); }
    void Create(int32_t) override {}
    void Bind(const cAddress&) override {}
    Platform::Net::NetEvent* SelectEvents() override { return nullptr; }
    void Listen() override {}
    void Connect(const cAddress&) override {}
    uint32_t EnumEvents() override { return 0; }
    int32_t Receive(void*, int32_t) override { return 0; }
    int32_t ReceiveFrom(void*, int32_t, cAddress&) override { return 0; }
    void Close() override {}
    ISocket* Accept(cAddress&) override { return nullptr; }
    void GetPeerName(cAddress&) override {}
    void GetSockName(cAddress&) override {}
    void EnableBroadcast() override {}
    // With no room, Send returns 0 and this reports that the call would block, which means trying
    // again later and not a broken connection.
    int32_t GetSendError() const override { return Room == 0 ? Platform::Net::kErrorWouldBlock : 0; }
    void Shutdown() override {}

    // 1,048,576 bytes, more than the largest packet sent here, so sends are whole unless a test
    // lowers it.
    int32_t Room = 1 << 20;
    std::vector<uint8_t> Taken;
};

class cStreamThread final : public cPacketThread
{
public:
    explicit cStreamThread(INetListener* owner) : cPacketThread(owner) {}
    int32_t GetSocketType() override { return Platform::Net::kStream; }
};

class cNoOwner final : public INetListener
{
    bool OnError(cNetworkException*, int32_t) override { return false; }
};

// Only the payload is appended; the buffer accounts for the prefix itself. SendPacket gives the
// buffer back to the thread's pool, so callers do not return it after a successful send.
cPacketBuffer* Packet(cPacketThread& thread, const std::vector<uint8_t>& payload)
{
    cPacketBuffer* buffer = thread.TakeBuffer();
    buffer->Append(payload.data(), uint32_t(payload.size()));
    return buffer;
}
} // namespace

TEST(PacketFraming, SplitsStreamReadsIntoWholePackets)
{
    struct tCase
    {
        const char* name;
        std::vector<std::vector<uint8_t>> reads;
        tPackets packets;
        // Bytes of an unfinished packet held after the last read. In the third case, the read 03
        // 04 00 completes the first packet with 03 and leaves 04 00, a prefix without its payload:
        // 2.
        size_t kept;
    };
    const tCase cases[] = {
        {"three packets in one read", {Hex("01 00 AA 02 00 BB CC 00 00")}, {Hex("AA"), Hex("BB CC"), {}}, 0},
        {"prefix alone, then the payload", {Hex("03 00"), Hex("01 02 03")}, {Hex("01 02 03")}, 0},
        {"prefix with part of the payload", {Hex("03 00 01"), Hex("02"), Hex("03 04 00")}, {Hex("01 02 03")}, 2},
        {"half a prefix kept", {Hex("01 00 AA 02"), Hex("00 BB CC")}, {Hex("AA"), Hex("BB CC")}, 0},
        {"one byte at a time", {Hex("02"), Hex("00"), Hex("0A"), Hex("0B")}, {Hex("0A 0B")}, 0},
        {"empty payload", {Hex("00 00")}, {{}}, 0},
        {"a read of nothing", {Hex("02 00 01"), {}, Hex("02")}, {Hex("01 02")}, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new splitter for each case, as bytes kept from one would be read as the start of the
        // next.
        cPacketSplitter splitter;
        EXPECT_EQ(FeedReads(splitter, c.reads), c.packets);
        EXPECT_EQ(splitter.GetKeptCount(), c.kept);
    }
}

TEST(PacketFraming, SplitsAStreamByteByByteAsWhole)
{
    std::vector<uint8_t> stream;
    tPackets sent;
    for (int i = 0; i < 40; ++i)
    {
        // Sizes run from 0 to 296, so the stream has an empty packet and some that need the
        // prefix's high byte: i = 7 gives 259, sent as 03 01.
        std::vector<uint8_t> payload(size_t(i * 37 % 300), uint8_t(i));
        sent.push_back(payload);
        stream.push_back(uint8_t(payload.size()));
        stream.push_back(uint8_t(payload.size() >> 8));
        stream.insert(stream.end(), payload.begin(), payload.end());
    }
    // Steps of 1 and 3 cut through prefixes and payloads alike, 1000 puts several packets into one
    // read, and the last step feeds the whole stream at once.
    for (size_t step : {size_t(1), size_t(3), size_t(1000), stream.size()})
    {
        cPacketSplitter splitter;
        std::vector<std::vector<uint8_t>> reads;
        for (size_t at = 0; at < stream.size(); at += step)
            reads.emplace_back(stream.begin() + std::ptrdiff_t(at),
                               stream.begin() + std::ptrdiff_t(std::min(stream.size(), at + step)));
        EXPECT_EQ(FeedReads(splitter, reads), sent) << step;
    }
}

TEST(PacketFraming, DatagramIsOnePacketWhosePrefixMatchesItsSize)
{
    struct tCase
    {
        std::vector<uint8_t> datagram;
        bool delivered;
    };
    // The prefix must equal the datagram's size less 2: 02 00 AA BB passes, while 03 00 and 01 00
    // before the same two bytes are refused. A datagram shorter than the prefix is refused too.
    const tCase cases[] = {
        {Hex("02 00 AA BB"), true}, {Hex("00 00"), true},         {Hex("03 00 AA BB"), false},
        {Hex("01 00 AA BB"), false}, {Hex("01"), false},           {{}, false},
        // Two packets in one datagram are not split: a datagram carries one.
        {Hex("01 00 AA 01 00 BB"), false},
    };
    for (const tCase& c : cases)
    {
        int delivered = 0;
        EXPECT_EQ(SplitDatagram(c.datagram.data(), c.datagram.size(), [&](const uint8_t*, const uint8_t*) { ++delivered; }),
                  c.delivered);
        // A refused datagram must not reach the callback at all, not even in part.
        EXPECT_EQ(delivered, c.delivered ? 1 : 0);
    }
}

TEST(PacketFraming, BuffersGrowToTheSizeNeededAndComeBackToThePool)
{
    cNoOwner owner;
    cStreamThread thread(&owner);
    cPacketBuffer* buffer = thread.TakeBuffer();
    EXPECT_EQ(buffer->GetCapacity(), cPacketBuffer::kInitialCapacity);
    EXPECT_TRUE(buffer->IsEmpty());
    const std::vector<uint8_t> large(3000, 7);
    buffer->Append(large.data(), uint32_t(large.size()));
    // Storage grows to just what is needed: 3000 bytes of payload and 2 of prefix.
    EXPECT_EQ(buffer->GetCapacity(), 3002u);
    EXPECT_EQ(buffer->GetPayloadLength(), 3000u);
    cNarrowSocket socket;
    EXPECT_TRUE(thread.SendPacket(&socket, buffer));
    EXPECT_EQ(socket.Taken.size(), 3002u);
    // 3000 is 0x0BB8, and the low byte goes first.
    EXPECT_EQ(socket.Taken[0], 0xB8);
    EXPECT_EQ(socket.Taken[1], 0x0B);
    // The same buffer, with its grown storage, serves the next packet.
    cPacketBuffer* again = thread.TakeBuffer();
    EXPECT_EQ(again, buffer);
    EXPECT_TRUE(again->IsEmpty());
    EXPECT_EQ(again->GetCapacity(), 3002u);
    // This buffer was taken but not sent, so it has to be handed back by hand.
    thread.ReturnBuffer(again);
}

TEST(PacketFraming, PartialSendResumesBeforeLaterPacketsOfTheSocket)
{
    cNoOwner owner;
    cStreamThread thread(&owner);
    cNarrowSocket socket;
    cNarrowSocket other;
    // The first packet is 6 bytes with its prefix, so the first send stops after 04 00 01, in the
    // middle of the payload.
    socket.Room = 3;
    ASSERT_TRUE(thread.SendPacket(&socket, Packet(thread, Hex("01 02 03 04"))));
    // Behind the cut one: queued, not sent ahead of it.
    ASSERT_TRUE(thread.SendPacket(&socket, Packet(thread, Hex("05"))));
    // Waiting packets hold up only their own socket, so this one goes out whole.
    ASSERT_TRUE(thread.SendPacket(&other, Packet(thread, Hex("09"))));
    EXPECT_EQ(socket.Taken, Hex("04 00 01"));
    EXPECT_EQ(other.Taken, Hex("01 00 09"));
    // The cut packet and the one behind it. SendPacket returned true for both: queued counts as
    // accepted.
    EXPECT_EQ(thread.GetPendingCount(), 2u);

    socket.Room = 2;
    // Two more bytes still leave the 04 unsent, so the second packet may not start yet.
    thread.ResumeSends(&socket);
    EXPECT_EQ(socket.Taken, Hex("04 00 01 02 03"));
    socket.Room = 100;
    // Finishes the first packet before the second begins with its own prefix; any other order
    // would break the stream's framing for the receiver.
    thread.ResumeSends(&socket);
    EXPECT_EQ(socket.Taken, Hex("04 00 01 02 03 04 01 00 05"));
    EXPECT_EQ(thread.GetPendingCount(), 0u);
}

TEST(PacketFraming, RefusesAPayloadItsPrefixCannotCarry)
{
    cNoOwner owner;
    cStreamThread thread(&owner);
    cNarrowSocket socket;
    cPacketBuffer* buffer = thread.TakeBuffer();
    // One byte more than the largest length two bytes can state, 65,535.
    const std::vector<uint8_t> huge(kMaxPayload + 1, 1);
    buffer->Append(huge.data(), uint32_t(huge.size()));
    // The refusal comes before anything is written; a prefix already sent would leave the receiver
    // waiting for the wrong length.
    EXPECT_FALSE(thread.SendPacket(&socket, buffer));
    EXPECT_TRUE(socket.Taken.empty());
    cPacketBuffer* fits = thread.TakeBuffer();
    // The same bytes less one, so the limit itself is still allowed and its prefix reads FF FF.
    fits->Append(huge.data(), kMaxPayload);
    EXPECT_TRUE(thread.SendPacket(&socket, fits));
    EXPECT_EQ(socket.Taken.size(), size_t(kMaxPayload) + 2);
    EXPECT_EQ(socket.Taken[0], 0xFF);
    EXPECT_EQ(socket.Taken[1], 0xFF);
}
