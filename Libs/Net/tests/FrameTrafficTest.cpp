/*
 * Runs a session server and its clients over a test wire and checks how the clients' frames are
 * merged, executed, acknowledged, resent, refused and paced. Start brings up the clients and the
 * game; after that a client's Step sends its next frame, Pump or Tick on the wire moves packets,
 * and TakeNextFrame hands out the merged frame. Tests look at the traffic through wire.Seen and
 * hold packets back with wire.Drop. Malformed or one-sided input is built as raw bytes and given
 * straight to OnData, past the wire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"

using namespace Network;
using QvNetTest::cSessionWire;
using QvNetTest::MakePart;
using QvNetTest::tWirePacket;

namespace
{
// One message as a client executed it. Comparing whole vectors of these checks the order of
// execution as well as the content.
struct tExecuted
{
    int32_t Frame = 0;
    int32_t Sender = 0;
    int32_t Value = 0;
    bool operator==(const tExecuted& other) const
    {
        return Frame == other.Frame && Sender == other.Sender && Value == other.Value;
    }
};

// A started session of n clients, every start acknowledged.
void Start(cSessionWire& wire, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        wire.AddClient();
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    wire.Server.StartGame();
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    // A fatal assertion in a helper leaves only the helper, so the calling test still runs on
    // after a failure here.
    for (auto& client : wire.Clients)
        ASSERT_TRUE(client->IsGameStarted());
}

// One lock-step step of a client: the due frame executed (when the counter is full), then the next sent.
void StepClient(cSessionClient& client, std::vector<tExecuted>& executed)
{
    // Until the counter is full a client only sends, which makes execution trail sending by the
    // counter's maximum: with 4, the steps at ticks 0 to 3 send frames 0 to 3, and tick 4 runs
    // frame 0 before it sends frame 4.
    if (client.GetCounter() >= client.GetMaxCounter())
    {
        // The record is destroyed at the end of this block, so number, sender and value are copied
        // out and no message pointer is kept.
        std::unique_ptr<cFrameRecord> frame = client.TakeNextFrame();
        ASSERT_NE(frame, nullptr);
        for (const cFrameContribution& contribution : frame->Contributions)
        {
            // The cast is unchecked: tests that step through this helper may send only messages
            // made by MakePart.
            for (cNetworkMessage* message : contribution.Messages)
                executed.push_back(tExecuted{frame->Number, contribution.SenderId,
                                             static_cast<QvNetTest::cSamplePart*>(message)->GetValue()});
        }
    }
    client.Step();
}

// Builds a client's frame: kind 1, frame number, frame end (two bytes, low first), sender, message
// count (two bytes, low first), then rest. Nothing is checked against rest, so a caller can state
// a false end or count: a count of 60000 becomes the bytes 96 and 234 whatever follows.
std::vector<uint8_t> FramePacket(uint8_t number, uint16_t frameEnd, uint8_t sender, uint16_t count,
                                 const std::vector<uint8_t>& rest = {})
{
    std::vector<uint8_t> bytes{1, number, uint8_t(frameEnd), uint8_t(frameEnd >> 8), sender, uint8_t(count),
                               uint8_t(count >> 8)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}
} // namespace

TEST(FrameTraffic, EveryClientExecutesTheSameOrdersInTheSameFramesAfterMaxCounterSteps)
{
    cSessionWire wire;
    Start(wire, 3);
    std::vector<std::vector<tExecuted>> executed(3);
    // Client 2 always steps first: arrival order must not change the execution order.
    for (int32_t tick = 0; tick < 270; ++tick)
    {
        for (int32_t index : {2, 0, 1})
        {
            // Queued before the step so that it rides in this tick's frame. Ticks stay below 1000,
            // so a value names both its sender and its tick: 2005 is client 2 at tick 5.
            wire.Clients[size_t(index)]->SendGameMessage(MakePart(index * 1000 + tick), -1);
            StepClient(*wire.Clients[size_t(index)], executed[size_t(index)]);
        }
        wire.Tick(10);
        // Four steps are done and four frames are under way, but none was due yet.
        if (tick == 3)
        {
            EXPECT_TRUE(executed[0].empty());
        }
        if (tick == 4)
        {
            // The fifth step ran frame 0 and sent frame 4.
            EXPECT_EQ(executed[0], (std::vector<tExecuted>{{0, 0, 0}, {0, 1, 1000}, {0, 2, 2000}}));
        }
    }
    EXPECT_EQ(executed[0], executed[1]);
    EXPECT_EQ(executed[0], executed[2]);
    // 270 steps less the 4 that only sent leave 266 executed frames, each with one order from each
    // of the 3 clients.
    ASSERT_EQ(executed[0].size(), size_t(266 * 3));
    // Frame 255 is followed by frame 0, and the orders of step 256 run there.
    EXPECT_EQ(executed[0][256 * 3].Frame, 0);
    // Index 768 is the first order of the 257th executed frame: client 0's, whose value is the
    // bare tick, 256. The frame number has wrapped to 0 while the value has not, which proves this
    // is not the first frame 0 again.
    EXPECT_EQ(executed[0][256 * 3].Value, 256);
    EXPECT_EQ(executed[0][255 * 3].Frame, 255);
}

TEST(FrameTraffic, MessagesForOneClientReachOnlyThatClient)
{
    cSessionWire wire;
    Start(wire, 3);
    std::vector<std::vector<tExecuted>> executed(3);
    wire.Clients[0]->SendGameMessage(MakePart(42), 1);
    // Six steps execute frames 0 and 1, so a message wrongly repeated in the following frame would
    // show up too.
    for (int32_t tick = 0; tick < 6; ++tick)
    {
        for (int32_t index = 0; index < 3; ++index)
            StepClient(*wire.Clients[size_t(index)], executed[size_t(index)]);
        wire.Tick(10);
    }
    EXPECT_TRUE(executed[0].empty());
    // The addressee still sees client 0 as the sender, in the frame of the first step after the
    // message was queued.
    EXPECT_EQ(executed[1], (std::vector<tExecuted>{{0, 0, 42}}));
    EXPECT_TRUE(executed[2].empty());
}

TEST(FrameTraffic, AMergedFrameThatComesTwiceIsAcknowledgedAgainAndOtherwiseIgnored)
{
    cSessionWire wire;
    Start(wire, 1);
    cSessionClient& client = *wire.Clients[0];
    wire.Seen.clear();
    client.Step();
    wire.Pump();
    ASSERT_TRUE(client.IsFrameReady());
    // The first frame carries no acknowledgements: its frame end is 0 and its contribution runs to the end.
    EXPECT_EQ(wire.Seen[0].Bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
    // With a single client, its own contribution completes the frame, so the server's merged
    // answer comes directly behind the client's packet.
    const std::vector<uint8_t> merged = wire.Seen[1].Bytes;
    // The replay comes while the first copy is still waiting to be taken; a second queued copy
    // would keep IsFrameReady true after the take below.
    client.OnData(merged.data(), int32_t(merged.size()));
    std::unique_ptr<cFrameRecord> first = client.TakeNextFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(client.IsFrameReady());
    // Its acknowledgement rides with the next frame.
    wire.Seen.clear();
    client.Step();
    wire.Pump();
    const std::vector<uint8_t> next = wire.Seen[0].Bytes;
    ASSERT_GT(next.size(), 7u);
    // The frame end is stored low byte first. 7 means the contribution stops right behind the 7
    // header bytes, with no messages, and what follows is the system block with the
    // acknowledgement.
    EXPECT_EQ(next[2] | next[3] << 8, 7);
    ASSERT_NE(client.TakeNextFrame(), nullptr);

    // Two bytes are a whole merged frame: no contributions, no system block.
    wire.Drop = [](const tWirePacket& packet) { return !packet.ToServer; };
    // This is the third step, so it sends frame 2. The server receives it, but its merged answer
    // is dropped on the way back.
    client.Step();
    wire.Pump();
    EXPECT_FALSE(client.IsFrameReady());
    // Kind 1 and frame number 2, the number the client is waiting for after taking frames 0 and 1.
    const std::vector<uint8_t> bare{1, 2};
    client.OnData(bare.data(), int32_t(bare.size()));
    std::unique_ptr<cFrameRecord> alone = client.TakeNextFrame();
    ASSERT_NE(alone, nullptr);
    // The record has an entry for the client although the packet named no contribution.
    EXPECT_EQ(alone->Contributions.size(), 1u);
    wire.Drop = nullptr;
}

TEST(FrameTraffic, FramesWhoseEndOrCountPassTheirPayloadAreDropped)
{
    cSessionWire wire;
    Start(wire, 2);
    // Must exist before the bad packets are fed in, since the message searched for below is
    // written while they are handled.
    QvNetTest::cDebugOutputCapture output;
    cNetworkMessage* five = MakePart(5);
    const std::vector<uint8_t> part = QvNetTest::Encode(*five);
    five->Release();
    // A message as it stands behind the header: one leading byte, here 255, then the encoded part.
    std::vector<uint8_t> one{255};
    one.insert(one.end(), part.begin(), part.end());
    const std::vector<std::vector<uint8_t>> refused = {
        FramePacket(7, 200, 0, 0),          // frame end past the payload
        FramePacket(7, 3, 0, 0),            // frame end inside the header
        FramePacket(7, 0, 0, 1),            // one message counted, none there
        FramePacket(7, 0, 0, 60000, one),   // far more counted than there
        FramePacket(7, 0, 0, 0, one),       // bytes past the counted messages
        {1, 7, 0, 0},                       // no contribution header
    };
    // Every packet comes from client 0, and client 1 never contributes. A packet that was accepted
    // would therefore stay behind as an unfinished assembly and raise the count above 0.
    for (const std::vector<uint8_t>& bytes : refused)
        wire.Server.OnData(0, bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(wire.Server.GetAssemblyCount(), 0);
    EXPECT_NE(output.GetText().find("session dropped"), std::string::npos);
    // The same message with its true count of 1 is taken, so the refusals above come from the
    // stated ends and counts and not from the message itself.
    const std::vector<uint8_t> sound = FramePacket(7, 0, 0, 1, one);
    wire.Server.OnData(0, sound.data(), int32_t(sound.size()));
    EXPECT_TRUE(wire.Server.HasAssembly(7));
    // A client's merged frame with a count past its end is dropped whole.
    cSessionClient& client = *wire.Clients[0];
    client.Step();
    // A merged frame 0 whose one contribution counts 5 messages with no byte behind the count. The
    // wire is not pumped after the step, so this packet alone could have made the frame ready.
    const std::vector<uint8_t> broken{1, 0, 1, 5, 0};
    client.OnData(broken.data(), int32_t(broken.size()));
    EXPECT_FALSE(client.IsFrameReady());
}

TEST(FrameTraffic, AssembliesFarFromACompletedFrameAreDeleted)
{
    cSessionWire wire;
    Start(wire, 2);
    // Only client 0 contributes to frame 250, so its assembly stays open, waiting for client 1.
    const std::vector<uint8_t> late = FramePacket(250, 0, 0, 0);
    wire.Server.OnData(0, late.data(), int32_t(late.size()));
    // Frame numbers wrap at 256: from 250 on to 1 is 7 frames, on to 10 is 16. Completing frame 1
    // must leave the open assembly alone, completing frame 10 must delete it.
    for (uint8_t frame : {uint8_t(1), uint8_t(10)})
    {
        const std::vector<uint8_t> fromZero = FramePacket(frame, 0, 0, 0);
        const std::vector<uint8_t> fromOne = FramePacket(frame, 0, 1, 0);
        wire.Server.OnData(0, fromZero.data(), int32_t(fromZero.size()));
        wire.Server.OnData(1, fromOne.data(), int32_t(fromOne.size()));
        // Both contributions are in, so the frame is complete and its own assembly is gone.
        EXPECT_FALSE(wire.Server.HasAssembly(frame));
        EXPECT_EQ(wire.Server.HasAssembly(250), frame == 1) << int(frame);
    }
}

TEST(FrameTraffic, DroppingTheLastMissingClientCompletesTheFrame)
{
    cSessionWire wire;
    Start(wire, 2);
    wire.Clients[0]->Step();
    wire.Pump();
    EXPECT_FALSE(wire.Clients[0]->IsFrameReady());
    // Client 1 never stepped and was the only one the frame still waited for. The merged frame
    // this releases reaches client 0 only with the pump that follows.
    wire.Server.OnPeerRemoved(1);
    wire.Pump();
    EXPECT_TRUE(wire.Clients[0]->IsFrameReady());
}

TEST(FrameTraffic, AContributionKeepsToItsShareAndTheRestWaitsInOrder)
{
    cSessionWire wire;
    Start(wire, 1);
    cSessionClient& client = *wire.Clients[0];
    const std::string label(1000, 'x');
    // The labels alone come to 100,000 characters, all queued before the first step, so they
    // cannot leave in one frame.
    for (int32_t i = 0; i < 100; ++i)
    {
        auto* part = new QvNetTest::cOtherPart;
        part->SetLabel(cString(label.c_str()));
        client.SendGameMessage(part, -1);
    }
    wire.Seen.clear();
    size_t frames = 0;
    size_t messages = 0;
    for (int32_t step = 0; step < 3; ++step)
    {
        client.Step();
        wire.Pump();
        std::unique_ptr<cFrameRecord> frame = client.TakeNextFrame();
        ASSERT_NE(frame, nullptr);
        messages += frame->Contributions[0].Messages.size();
        // Counts only frames that carry something. Two of the three steps must be enough for all
        // 100 messages, and one frame stays empty.
        frames += frame->Contributions[0].Messages.empty() ? 0 : 1;
    }
    EXPECT_EQ(messages, 100u);
    EXPECT_EQ(frames, 2u);
    // Seen holds both directions, so the limit is checked on the client's frames and on the merged
    // ones.
    for (const tWirePacket& packet : wire.Seen)
        EXPECT_LE(packet.Bytes.size(), size_t(kMaxFramePayload));
}

TEST(FramePacing, TheRateFollowsWhatTheClientsAchieveWithinItsBounds)
{
    struct tCase
    {
        float Achieved;
        int32_t SendFreq;
        int32_t Lowest;
        int32_t Expected;
    };
    // At a rate of 10, reaching 9.7 raises it to 11 and reaching 7.4 lowers it to 9. The last two
    // cases sit on the bounds: 2.0 cannot push the rate below the lowest, 5, nor 20.3 lift it
    // above 20.
    const tCase cases[] = {{9.7f, 10, 5, 11}, {7.4f, 10, 5, 9}, {2.0f, 5, 5, 5}, {20.3f, 20, 5, 20}};
    for (const tCase& c : cases)
    {
        cSessionWire wire;
        Start(wire, 2);
        wire.Server.SetParameters(4, c.SendFreq, 20, c.Lowest);
        // The server is told the time per frame, not the rate: 9.7 frames a second are about 103.1
        // milliseconds.
        wire.Server.SetFramePeriod(1000.0f / c.Achieved);
        wire.Server.AdaptPacing();
        EXPECT_EQ(wire.Server.GetSendFreq(), c.Expected) << c.Achieved;
    }
    // A pausing client slows everybody down; a spread of loads pauses the least loaded client.
    cSessionWire wire;
    Start(wire, 2);
    wire.Server.SetParameters(4, 10, 20, 5);
    // 100 milliseconds a frame is the full rate of 10, so the drop to 9 below comes from the
    // clients' loads.
    wire.Server.SetFramePeriod(100.0f);
    wire.Server.SetLoad(0, 0.0f, 0.0f, 100);
    wire.Server.SetLoad(1, 2.0f, 0.5f, 100);
    // Takes away the notices left from the start, so that the comparison at the end sees only what
    // AdaptPacing caused.
    cSessionWire::Notices(*wire.Clients[0]);
    wire.Server.AdaptPacing();
    wire.Tick(50);
    EXPECT_EQ(wire.Server.GetSendFreq(), 9);
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[0]), std::vector<int32_t>{cSessionNotice::kPauseRequested});
}

TEST(FramePacing, ARateChangeTakesEffectAtTheFrameThatCarriedItOnEveryClient)
{
    cSessionWire wire;
    Start(wire, 2);
    wire.Server.SetParameters(4, 10, 20, 5);
    // The clients get the server's counter and rate, so the run begins with both sides in
    // agreement.
    for (auto& client : wire.Clients)
        client->SetParameters(4, 10);
    std::vector<std::vector<tExecuted>> executed(2);
    std::vector<int32_t> changedAt(2, -1);
    for (int32_t tick = 0; tick < 60; ++tick)
    {
        // Set before the clients step in this tick, so frame 40 is the first that can carry the
        // new rate.
        if (tick == 40)
        {
            wire.Server.SetFramePeriod(1000.0f / 9.7f);
            wire.Server.AdaptPacing();
        }
        for (size_t index = 0; index < 2; ++index)
        {
            StepClient(*wire.Clients[index], executed[index]);
            // -1 stands for not seen yet, so only the first tick with the new rate is kept.
            if (wire.Clients[index]->GetSendFreq() == 11 && changedAt[index] < 0)
                changedAt[index] = tick;
        }
        wire.Tick(10);
    }
    // Frame 40 is the first merged after the change; it runs four steps after it was sent.
    EXPECT_EQ(changedAt[0], 44);
    EXPECT_EQ(changedAt[1], 44);
    std::vector<int32_t> values;
    // Notices and values run in parallel, so the last value, 11, belongs to the last notice.
    std::vector<int32_t> notices = cSessionWire::Notices(*wire.Clients[0], &values);
    EXPECT_EQ(notices.back(), cSessionNotice::kRateChanged);
    EXPECT_EQ(values.back(), 11);
}

TEST(FrameTraffic, AFrameNeverAcknowledgedIsSentSixteenTimesThenReportedOnEveryTick)
{
    cSessionWire wire;
    Start(wire, 1);
    cSessionWire::Notices(*wire.Clients[0]);
    // Loses only the client's frames, known by their first byte 1; other traffic still passes both
    // ways.
    wire.Drop = [](const tWirePacket& packet) { return packet.ToServer && !packet.Bytes.empty() && packet.Bytes[0] == 1; };
    wire.Seen.clear();
    wire.Clients[0]->Step();
    for (int32_t i = 0; i < 200; ++i)
        wire.Tick(50);
    size_t sends = 0;
    // Seen also records packets that Drop holds back, which is why the lost sends can be counted
    // here.
    for (const tWirePacket& packet : wire.Seen)
        sends += packet.ToServer && packet.Bytes[0] == 1 ? 1 : 0;
    EXPECT_EQ(sends, 16u);
    std::vector<int32_t> values;
    const std::vector<int32_t> notices = cSessionWire::Notices(*wire.Clients[0], &values);
    // At least two, because the report is repeated and not made once.
    ASSERT_GE(notices.size(), 2u);
    for (size_t i = 0; i < notices.size(); ++i)
    {
        EXPECT_EQ(notices[i], cSessionNotice::kSilent);
        EXPECT_EQ(values[i], 255);
    }
    // Every tenth frame brings the load figures to the server.
    wire.Drop = nullptr;
    wire.Seen.clear();
    // One frame was sent before the long wait, so these nine make ten, and exactly one of them
    // brings a load report.
    for (int32_t i = 0; i < 9; ++i)
        wire.Clients[0]->Step();
    wire.Tick(50);
    size_t stats = 0;
    for (const tWirePacket& packet : wire.Seen)
        stats += packet.ToServer && QvNetTest::IsSystem<cSysStat>(packet) ? 1 : 0;
    EXPECT_EQ(stats, 1u);
}

TEST(FrameTraffic, TheServerTakesAContributionUpToItsShareOfAFrameAndRefusesOneByteMore)
{
    cSessionWire wire;
    Start(wire, 2);
    // Two clients: each may fill half of a frame less the room kept for system messages.
    const size_t share = (kMaxFramePayload - kFrameSystemRoom) / 2;
    // Builds frame 9 from client 0 with a contribution of exactly the given size. The fixed part
    // is 3 bytes of sender and count, 1 leading byte and an empty part's encoding; label
    // characters fill up the rest. The size must not be below that fixed part, or the unsigned
    // subtraction wraps.
    const auto contribution = [](size_t bytes) {
        auto* empty = new QvNetTest::cOtherPart;
        const size_t base = 3 + 1 + QvNetTest::Encode(*empty).size();
        empty->Release();
        auto* part = new QvNetTest::cOtherPart;
        part->SetLabel(cString(std::string(bytes - base, 'x').c_str()));
        std::vector<uint8_t> message{255};
        const std::vector<uint8_t> encoded = QvNetTest::Encode(*part);
        part->Release();
        message.insert(message.end(), encoded.begin(), encoded.end());
        return FramePacket(9, 0, 0, 1, message);
    };
    // The oversized case has to come first: once a contribution is taken, frame 9 stays open
    // waiting for client 1, and HasAssembly would be true for a refused one as well.
    const struct
    {
        size_t bytes;
        bool taken;
    } cases[] = {{share + 1, false}, {share, true}};
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> packet = contribution(c.bytes);
        // Kind, number and frame end are 4 bytes outside the contribution. This also confirms that
        // each label character adds one byte.
        ASSERT_EQ(packet.size() - 4, c.bytes);
        wire.Server.OnData(0, packet.data(), int32_t(packet.size()));
        EXPECT_EQ(wire.Server.HasAssembly(9), c.taken) << c.bytes;
    }
}

TEST(FramePacing, AMergedFrameGoesFirstToTheLeastLoadedClientAndEachClientSmoothsItsLoad)
{
    cSessionWire wire;
    Start(wire, 3);
    // Neither rising nor falling by client number, so the expected order 1, 2, 0 cannot come from
    // plain iteration.
    const float loads[] = {2.0f, 0.5f, 1.0f};
    for (int32_t id = 0; id < 3; ++id)
        wire.Server.SetLoad(id, loads[id], 0.0f, 100);
    wire.Seen.clear();
    for (auto& client : wire.Clients)
        client->Step();
    wire.Pump();
    std::vector<int32_t> order;
    for (const tWirePacket& packet : wire.Seen)
        if (!packet.ToServer && !packet.Bytes.empty() && packet.Bytes[0] == 1)
            order.push_back(packet.Who);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));

    // Frames waiting to be executed: each arrival weighs 0.4 against the average's 0.6.
    const float expected[] = {0.4f, 0.4f * 2 + 0.6f * 0.4f, 0.4f * 3 + 0.6f * (0.4f * 2 + 0.6f * 0.4f)};
    cSessionClient& client = *wire.Clients[0];
    EXPECT_FLOAT_EQ(client.GetBufSizeAvg(), expected[0]);
    // No frame is taken, so 1, 2, then 3 frames wait: 0.4, then 0.8 + 0.24 = 1.04, then 1.2 +
    // 0.624 = 1.824.
    for (int32_t step = 1; step < 3; ++step)
    {
        for (auto& each : wire.Clients)
            each->Step();
        wire.Pump();
        EXPECT_FLOAT_EQ(client.GetBufSizeAvg(), expected[step]) << step;
    }
}
