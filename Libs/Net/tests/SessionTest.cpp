/*
 * Runs a session server and its clients on one thread, joined by a test wire with a fake clock.
 * Tick moves time and lets both sides work, Pump carries packets without moving time, Drop decides
 * packet by packet what gets lost, and Seen keeps the record that the counts are taken from. The
 * reliable tests follow the sequence byte and the acknowledgement of a single message in flight.
 * The membership tests follow ids, notices and disconnects, and the frame tests check that clients
 * execute the same order. Reading the notices empties them, so tests often read once just to
 * discard what joining left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"

using namespace Network;
using QvNetTest::cSessionWire;
using QvNetTest::IsSystem;
using QvNetTest::MakePart;
using QvNetTest::tWirePacket;

namespace
{
// The system messages of one class that went to one client, with their sequence bytes.
template <typename T>
std::vector<uint8_t> SequencesTo(const cSessionWire& wire, int32_t clientId)
{
    std::vector<uint8_t> sequences;
    // Seen also holds the packets that Drop refused, so this counts what was sent, not what
    // arrived.
    for (const tWirePacket& packet : wire.Seen)
    {
        if (!packet.ToServer && packet.Who == clientId && IsSystem<T>(packet))
            sequences.push_back(packet.Bytes[1]);
    }
    return sequences;
}

template <typename T>
size_t CountFrom(const cSessionWire& wire, int32_t index)
{
    // The opposite direction: here Who is the client that sent the packet. A resend counts as a
    // further send.
    size_t count = 0;
    for (const tWirePacket& packet : wire.Seen)
        count += packet.ToServer && packet.Who == index && IsSystem<T>(packet) ? 1 : 0;
    return count;
}

// Hosts a session of n clients, all joined.
void Join(cSessionWire& wire, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        wire.AddClient();
    // The added clients get 200 ms of clock to finish their joining messages, so a test starts
    // with settled links. Tests that count time from the last send have to include these ticks.
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
}

std::vector<uint8_t> SystemPacket(uint8_t sequence, cNetworkMessage* message)
{
    // A system packet starts with the kind byte 0 and the sequence byte, and the encoded message
    // follows. The caller's reference is released here, so pass a fresh message and do not use it
    // afterwards.
    std::vector<uint8_t> bytes{0, sequence};
    const std::vector<uint8_t> encoded = QvNetTest::Encode(*message);
    message->Release();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    return bytes;
}
} // namespace

TEST(SessionReliable, ALostAcknowledgementBringsOneResendThatIsAcknowledgedButNotHandledAgain)
{
    cSessionWire wire;
    Join(wire, 1);
    bool lost = false;
    // Set after Join, so the acknowledgements of the joining itself pass. The assignment in the
    // return both marks the loss and answers true, which drops exactly one packet.
    wire.Drop = [&](const tWirePacket& packet) {
        if (packet.ToServer && IsSystem<cACK>(packet) && !lost)
            return lost = true;
        return false;
    };
    wire.AddClient();
    wire.Tick(50);
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[0]), std::vector<int32_t>{cSessionNotice::kConnected});
    // 21 ticks make 1050 ms, just past the 1000 ms after which an unanswered message is sent
    // again.
    for (int32_t i = 0; i < 21; ++i)
        wire.Tick(50);
    // Sent again 1000 ms later with the same sequence byte, acknowledged again, handled once.
    EXPECT_EQ(SequencesTo<cGameClientAdded>(wire, 0).size(), 2u);
    EXPECT_EQ(SequencesTo<cGameClientAdded>(wire, 0)[0], SequencesTo<cGameClientAdded>(wire, 0)[1]);
    EXPECT_TRUE(cSessionWire::Notices(*wire.Clients[0]).empty());
    EXPECT_EQ(wire.Clients[0]->GetMemberIds(), (std::vector<int32_t>{0, 1}));
    // The first message of every link went with sequence 0.
    EXPECT_EQ(SequencesTo<cGameClientInit>(wire, 1), std::vector<uint8_t>{0});
}

TEST(SessionReliable, SixUnansweredSendsGiveOneNoticeAndTheNextMessageTheNextSequence)
{
    cSessionWire wire;
    Join(wire, 1);
    // Cuts everything from the server to client 0, while that client's own packets still pass.
    wire.Drop = [](const tWirePacket& packet) { return !packet.ToServer && packet.Who == 0; };
    // Two newcomers mean two announcements for client 0: the first goes out unanswered and the
    // second waits behind it.
    wire.AddClient();
    wire.AddClient();
    // Discards the notices of the joins, so that the first one read below is about the silence.
    cSessionWire::Notices(wire.Server);
    // 7000 ms hold six sends of the first announcement, 1000 ms apart, and after it is given up
    // the first send of the next.
    for (int32_t i = 0; i < 20 * 7; ++i)
        wire.Tick(50);
    const std::vector<uint8_t> sequences = SequencesTo<cGameClientAdded>(wire, 0);
    ASSERT_GE(sequences.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(sequences[i], sequences[0]);
    // The sequence is one byte, so the sum is cut back to uint8_t: after 255 comes 0.
    EXPECT_EQ(sequences[6], uint8_t(sequences[0] + 1));
    std::vector<int32_t> values;
    const std::vector<int32_t> notices = cSessionWire::Notices(wire.Server, &values);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0], cSessionNotice::kSilent);
    EXPECT_EQ(values[0], 0);
}

TEST(SessionReliable, AStrayAcknowledgementChangesNothingAndAnUnknownClassDropsItsSender)
{
    cSessionWire wire;
    Join(wire, 2);
    // Client 0 has no message waiting for an answer at this point, so this acknowledgement matches
    // nothing.
    const std::vector<uint8_t> stray = SystemPacket(0, new cACK);
    wire.Server.OnData(0, stray.data(), int32_t(stray.size()));
    const uint8_t before = SequencesTo<cGameClientAdded>(wire, 0).back();
    wire.AddClient();
    wire.Tick(50);
    // Nothing was in flight: the next message takes the next sequence.
    EXPECT_EQ(SequencesTo<cGameClientAdded>(wire, 0).back(), uint8_t(before + 1));

    cSessionWire::Notices(wire.Server);
    // A cSamplePart is well formed but is not a class the server takes as a system message, so the
    // sender is dropped at once. Clients 0 and 2 stay.
    const std::vector<uint8_t> unknown = SystemPacket(7, MakePart(1));
    wire.Server.OnData(1, unknown.data(), int32_t(unknown.size()));
    EXPECT_EQ(wire.Disconnected, std::vector<int32_t>{1});
    EXPECT_EQ(wire.Server.GetClientIds(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(cSessionWire::Notices(wire.Server), std::vector<int32_t>{cSessionNotice::kDropped});
}

TEST(SessionReliable, AnIdleClientIsPingedAfterThreeSeconds)
{
    cSessionWire wire;
    Join(wire, 1);
    wire.Seen.clear();
    // The last send to it was the init list, 150 ms before the session was joined.
    for (int32_t i = 0; i < 56; ++i)
        wire.Tick(50);
    EXPECT_TRUE(SequencesTo<cPing>(wire, 0).empty());
    // The first of these ticks reaches 3000 ms and the last 3150. A single ping shows that sending
    // it restarts the idle time.
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    EXPECT_EQ(SequencesTo<cPing>(wire, 0).size(), 1u);
}

TEST(SessionReliable, AQueueOfSystemMessagesGoesOneAfterAnotherAsEachIsAcknowledgedNotOnePerTick)
{
    cSessionWire wire;
    Join(wire, 2);
    cSessionWire::Notices(*wire.Clients[0]);
    cSessionWire::Notices(*wire.Clients[1]);
    wire.Seen.clear();
    for (int32_t i = 0; i < 5; ++i)
        wire.Clients[0]->SendMessageFrame(MakePart(i));
    // One tick sends just the first message. The rest go out during Pump, each set off by the
    // acknowledgement of the one before, with no time passing.
    wire.Clients[0]->OnTick();
    wire.Pump();
    // One tick: the five reached the server, each only after the one before was acknowledged.
    std::vector<uint8_t> sequences;
    // True at first, since nothing is in flight. Each message frame needs it true and clears it,
    // and each acknowledgement sets it again, so two sends in a row fail the test.
    bool answered = true;
    for (const tWirePacket& packet : wire.Seen)
    {
        if (packet.ToServer && packet.Who == 0 && IsSystem<cMessageFrame>(packet))
        {
            EXPECT_TRUE(answered) << "a second message in flight";
            answered = false;
            sequences.push_back(packet.Bytes[1]);
        }
        else if (!packet.ToServer && packet.Who == 0 && IsSystem<cACK>(packet))
            answered = true;
    }
    ASSERT_EQ(sequences.size(), 5u);
    for (size_t i = 1; i < sequences.size(); ++i)
        EXPECT_EQ(sequences[i], uint8_t(sequences[0] + i));
    // The relays to the other client go the same way: all five on the server's next tick.
    wire.Server.OnTick();
    wire.Pump();
    std::vector<int32_t> values;
    // Round brackets make a vector of five kRelayed entries; braces would make one of two numbers.
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[1], &values), std::vector<int32_t>(5, cSessionNotice::kRelayed));
}

TEST(SessionMembership, AdmissionsListTheEarlierClientsAndAnnounceTheNewOne)
{
    cSessionWire wire;
    Join(wire, 3);
    std::vector<int32_t> values;
    // The newcomer hears of the earlier clients in reverse order of joining, first 1 and then 0.
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[2], &values),
              (std::vector<int32_t>{cSessionNotice::kInfoChanged, cSessionNotice::kInfoChanged}));
    EXPECT_EQ(values, (std::vector<int32_t>{1, 0}));
    // A member list begins with the client's own id, then holds the others in the order it heard
    // of them. Client 1 learned of 0 on joining and of 2 later, which gives 1, 0, 2.
    EXPECT_EQ(wire.Clients[0]->GetMemberIds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(wire.Clients[1]->GetMemberIds(), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(wire.Clients[2]->GetMemberIds(), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(wire.Clients[2]->GetOwnClientId(), 2);

    // The client info reaches every member, under the sender's true id.
    auto* info = new QvNetTest::cOtherPart;
    info->SetLabel("Ann");
    wire.Clients[1]->SetLocalClientInfo(info);
    // The session keeps what it needs, so the test gives up its own reference at once.
    info->Release();
    wire.Tick(50);
    wire.Tick(50);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* seen = static_cast<QvNetTest::cOtherPart*>(wire.Clients[size_t(i)]->GetMemberInfo(1));
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(std::string(seen->GetLabel().GetText()), "Ann");
    }
}

TEST(SessionMembership, AFullSessionClosesAdmissionUntilAClientIsDropped)
{
    cSessionWire wire;
    wire.Server.SetMaxClients(2);
    Join(wire, 2);
    EXPECT_FALSE(wire.Admitting);
    // The wire lets the third client try although admission is closed; the server still counts
    // two.
    wire.AddClient();
    EXPECT_EQ(wire.Server.GetClientCount(), 2);
    wire.Server.OnPeerRemoved(0);
    EXPECT_TRUE(wire.Admitting);
    wire.Tick(50);
    EXPECT_EQ(wire.Clients[1]->GetMemberIds(), std::vector<int32_t>{1});

    // The limit never passes what a frame can hold, and ids past 127 are refused.
    wire.Server.SetMaxClients(100);
    // Thirty more peers are offered to a session asked to hold 100; the count stops at
    // kMaxSessionClients.
    for (int32_t id = 10; id < 40; ++id)
        wire.Server.OnPeerAdded(id, cAddress());
    EXPECT_EQ(wire.Server.GetClientCount(), kMaxSessionClients);
    cSessionWire other;
    // 128 is the first id past the limit. The peer is not counted, and its connection is ended.
    other.Server.OnPeerAdded(128, cAddress());
    EXPECT_EQ(other.Server.GetClientCount(), 0);
    EXPECT_EQ(other.Disconnected, std::vector<int32_t>{128});
}

TEST(SessionMembership, AKickedClientHearsWhyBeforeItsConnectionEnds)
{
    cSessionWire wire;
    Join(wire, 2);
    cSessionWire::Notices(*wire.Clients[1]);
    // No client has id 7, so the kick disconnects nobody.
    wire.Server.Kick(7, 1);
    EXPECT_TRUE(wire.Disconnected.empty());
    // The reason travels as one byte and is read back as signed: 0xFE arrives as -2.
    wire.Server.Kick(1, 0xFE);
    EXPECT_EQ(wire.Disconnected, std::vector<int32_t>{1});
    // The server has already ended the connection, yet the client still gets the reason, as the
    // kick message was sent before that.
    wire.Pump();
    std::vector<int32_t> values;
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[1], &values), std::vector<int32_t>{cSessionNotice::kKicked});
    EXPECT_EQ(values, std::vector<int32_t>{-2});
    EXPECT_EQ(wire.Server.GetClientIds(), std::vector<int32_t>{0});
}

TEST(SessionMembership, AClosingClientIsAnnouncedAndLeavesAtOnceOverDatagrams)
{
    cSessionWire wire;
    Join(wire, 2);
    cSessionWire::Notices(wire.Server);
    wire.Clients[1]->SendClose();
    wire.Pump();
    std::vector<int32_t> values;
    // Asking to close and being dropped are two notices in this order, both with client id 1.
    EXPECT_EQ(cSessionWire::Notices(wire.Server, &values),
              (std::vector<int32_t>{cSessionNotice::kAskedToClose, cSessionNotice::kDropped}));
    EXPECT_EQ(values, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(wire.Disconnected, std::vector<int32_t>{1});
    wire.Tick(50);
    EXPECT_EQ(wire.Clients[0]->GetMemberIds(), std::vector<int32_t>{0});
}

TEST(SessionMembership, APeerIsHeardOnlyByWhatParsesSoATrickleOfGarbageLeavesItSilent)
{
    cSessionWire wire;
    Join(wire, 2);
    // Answers zero for an id the server does not list. The cast gives both returns the same type,
    // which the deduced return type of the lambda needs.
    const auto heardAt = [&](int32_t id) {
        for (const auto& [client, at] : wire.Server.GetLastReceiveTimes())
            if (client == id)
                return at;
        return uint32_t(0);
    };
    const uint32_t joined = heardAt(1);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } garbage[] = {
        {"an empty datagram (a second hello)", {}},
        {"a system packet of an unknown class id", {0, 3, 0xEE, 0xEE, 0xEE, 0x7E}},
        {"a system packet cut after its sequence", {0, 3}},
        {"a frame shorter than its header", {1, 0, 0}},
        {"a frame whose end lies past its payload", {1, 0, 0xFF, 0x00, 1, 0, 0}},
        {"a frame whose count exceeds its messages", {1, 0, 0, 0, 1, 5, 0}},
        {"an unknown kind", {7, 1, 2, 3}},
    };
    // Time moves before each packet, so had any of them counted as heard, the time would differ
    // from the one noted at the join.
    for (const auto& g : garbage)
    {
        wire.Clock.AdvanceMs(500);
        wire.Server.OnData(1, g.bytes.data(), int32_t(g.bytes.size()));
        EXPECT_EQ(heardAt(1), joined) << g.what;
    }
    // What parses is heard.
    wire.Clock.AdvanceMs(500);
    // A known class in a complete packet, the same shape as the refused ones; SystemPacket
    // releases it.
    auto* stat = new cSysStat;
    const std::vector<uint8_t> sound = SystemPacket(9, stat);
    wire.Server.OnData(1, sound.data(), int32_t(sound.size()));
    EXPECT_EQ(heardAt(1), wire.Clock.tickMs);

    // The client hears its server alike.
    const uint32_t clientHeard = wire.Clients[0]->GetLastReceiveTime();
    wire.Clock.AdvanceMs(500);
    for (const auto& g : garbage)
        wire.Clients[0]->OnData(g.bytes.data(), int32_t(g.bytes.size()));
    EXPECT_EQ(wire.Clients[0]->GetLastReceiveTime(), clientHeard);
}

TEST(SessionMembership, ClientsThatSentNoRecordAreKickedAndTheFramesGoOnWithoutThem)
{
    cSessionWire wire;
    Join(wire, 3);
    // Clients 0 and 2 send a record and client 1 stays without one, so the gap is in the middle of
    // the ids.
    for (int32_t index : {0, 2})
    {
        cNetworkMessage* record = MakePart(index);
        wire.Clients[size_t(index)]->SetLocalClientInfo(record);
        record->Release();
    }
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    // Answers the ids it kicked. The remaining clients keep their ids 0 and 2 and are not
    // renumbered.
    EXPECT_EQ(wire.Server.KickClientsWithoutRecord(0), std::vector<int32_t>{1});
    EXPECT_EQ(wire.Server.GetClientIds(), (std::vector<int32_t>{0, 2}));
    wire.Server.StartGame();
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    // Both players' frames merge: nobody waits for the one that only said hello.
    for (int32_t step = 0; step < 6; ++step)
    {
        for (int32_t index : {0, 2})
            wire.Clients[size_t(index)]->Step();
        wire.Tick(50);
    }
    EXPECT_TRUE(wire.Clients[0]->IsFrameReady());
    EXPECT_TRUE(wire.Clients[2]->IsFrameReady());
}

TEST(SessionReliable, OnlyTheAcknowledgementOfTheMessageInFlightFreesTheLinkSoNoneIsLost)
{
    // Two ways in which an acknowledgement of the first message can arrive while the second is in
    // flight. If it freed the link, the second message would not be sent again and would be lost.
    enum eCase
    {
        kRepeated,
        kLateAfterTheResend,
    };
    for (eCase c : {kRepeated, kLateAfterTheResend})
    {
        SCOPED_TRACE(c == kRepeated ? "an acknowledgement that comes twice" : "an acknowledgement later than the resend");
        cSessionWire wire;
        Join(wire, 2);
        cSessionWire::Notices(*wire.Clients[1]);
        bool firstAck = true;
        bool secondDropped = false;
        uint8_t firstSequence = 0;
        bool firstSeen = false;
        std::vector<tWirePacket> held;
        // Besides dropping, this lambda notes the first sequence it sees and handles the first
        // acknowledgement according to the case.
        wire.Drop = [&](const tWirePacket& packet) {
            if (packet.ToServer && packet.Who == 0 && IsSystem<cMessageFrame>(packet))
            {
                if (!firstSeen)
                {
                    firstSeen = true;
                    firstSequence = packet.Bytes[1];
                }
                // The next message's first send is lost: only its resend can bring it.
                if (packet.Bytes[1] == uint8_t(firstSequence + 1) && !secondDropped)
                    return secondDropped = true;
            }
            if (!packet.ToServer && packet.Who == 0 && IsSystem<cACK>(packet) && firstAck)
            {
                firstAck = false;
                if (c == kRepeated)
                {
                    // Delivered here by hand, and a second time by the wire because false lets the
                    // packet pass.
                    wire.Deliver(packet);
                    return false;
                }
                // Kept off the wire and delivered by hand later, after the resend of the first
                // message has been answered.
                held.push_back(packet);
                return true;
            }
            return false;
        };
        for (int32_t i = 0; i < 3; ++i)
            wire.Clients[0]->SendMessageFrame(MakePart(i));
        wire.Clients[0]->OnTick();
        wire.Pump();
        if (c == kLateAfterTheResend)
        {
            // The resend is acknowledged, the next message goes (and is lost), then the first answer comes.
            for (int32_t i = 0; i < 21; ++i)
                wire.Tick(50);
            ASSERT_EQ(held.size(), 1u);
            wire.Deliver(held.front());
        }
        // 4000 ms leave ample time for the 1000 ms resend of the lost second message and for the
        // third to follow it.
        for (int32_t i = 0; i < 80; ++i)
            wire.Tick(50);
        EXPECT_TRUE(secondDropped);
        std::vector<int32_t> relayed;
        // The loop ends at the null that an empty notice queue gives. Other kinds of notice are
        // passed over, and the values are read while the notice still holds the message.
        while (std::unique_ptr<cSessionNotice> notice = wire.Clients[1]->PopNotice())
            if (notice->Kind == cSessionNotice::kRelayed && notice->Message != nullptr)
                relayed.push_back(static_cast<QvNetTest::cSamplePart*>(notice->Message)->GetValue());
        // Each value once and in order: a missing 1 would mean that the link had been freed too
        // early.
        EXPECT_EQ(relayed, (std::vector<int32_t>{0, 1, 2}));
    }
}

TEST(SessionFrames, AHelloSaidAgainAfterTheJoinKeepsTheIdSoEveryClientExecutesInSenderOrder)
{
    cSessionWire wire;
    Join(wire, 3);
    // The game's join tries, or a test's, may say hello once more just as the answer arrives.
    wire.Clients[2]->Hello();
    wire.Tick(50);
    EXPECT_EQ(wire.Clients[2]->GetOwnClientId(), 2);
    wire.Server.StartGame();
    for (int32_t i = 0; i < 4; ++i)
        wire.Tick(50);
    for (int32_t step = 0; step < 6; ++step)
    {
        for (int32_t index = 0; index < 3; ++index)
        {
            // The value tells sender and step: client 2 at step 3 sends 203.
            wire.Clients[size_t(index)]->SendGameMessage(MakePart(index * 100 + step), -1);
            wire.Clients[size_t(index)]->Step();
        }
        wire.Tick(50);
    }
    std::vector<std::vector<int32_t>> executed(3);
    for (int32_t index = 0; index < 3; ++index)
        while (std::unique_ptr<cFrameRecord> frame = wire.Clients[size_t(index)]->TakeNextFrame())
            for (const cFrameContribution& contribution : frame->Contributions)
                for (cNetworkMessage* message : contribution.Messages)
                    executed[size_t(index)].push_back(static_cast<QvNetTest::cSamplePart*>(message)->GetValue());
    // Nine values are three whole frames of three senders. The check comes first because the next
    // line reads the first three.
    ASSERT_GE(executed[0].size(), 9u);
    // The first frame holds step 0 of each client, ordered by id: 0, 100, 200.
    EXPECT_EQ(std::vector<int32_t>(executed[0].begin(), executed[0].begin() + 3), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(executed[1], executed[0]);
    EXPECT_EQ(executed[2], executed[0]);
}

TEST(SessionReliable, AMessageTheServerHearsTwiceIsAcknowledgedTwiceAndRelayedOnce)
{
    cSessionWire wire;
    Join(wire, 2);
    cSessionWire::Notices(*wire.Clients[1]);
    // The server's first answer is lost: the client sends the message again with the same sequence.
    bool lost = false;
    // Drops the server's first acknowledgement to client 0. The message itself has arrived by
    // then, so the repeat reaches a server that already handled it.
    wire.Drop = [&](const tWirePacket& packet) {
        if (!packet.ToServer && packet.Who == 0 && IsSystem<cACK>(packet) && !lost)
            return lost = true;
        return false;
    };
    wire.Seen.clear();
    wire.Clients[0]->SendMessageFrame(MakePart(8));
    // 1500 ms cover the resend at 1000 ms but would not reach another at 2000 ms, so two sends are
    // the exact number.
    for (int32_t i = 0; i < 30; ++i)
        wire.Tick(50);
    EXPECT_EQ(CountFrom<cMessageFrame>(wire, 0), 2u);
    size_t answers = 0;
    for (const tWirePacket& packet : wire.Seen)
        answers += !packet.ToServer && packet.Who == 0 && IsSystem<cACK>(packet) ? 1 : 0;
    // The dropped answer counts too, as Seen records it: one lost and one that arrived.
    EXPECT_EQ(answers, 2u);
    std::vector<int32_t> values;
    EXPECT_EQ(cSessionWire::Notices(*wire.Clients[1], &values), std::vector<int32_t>{cSessionNotice::kRelayed});
}
