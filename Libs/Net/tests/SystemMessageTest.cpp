/*
 * Pins the network form of the system messages: their class ids, their encoded bytes, the
 * malformed input a reader must refuse, and the ownership of an embedded message. Expected bytes
 * are put together by hand with Join and U32, while class ids are looked up from the descriptors.
 * Encode and Decode are the two directions, and some messages go through both. Messages are
 * reference counted, so the tests end them with Release instead of deleting them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Net/MPApi.h"
#include "Libs/Net/SystemMessages.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"
#include "Libs/Objects/ClassDescriptor.h"

using QvNetTest::Encode;
using QvNetTest::Join;
using QvNetTest::U32;

namespace
{
uint32_t IdOf(cClassDescriptor* descriptor)
{
    return descriptor->GetClassId();
}

// Answers null for refused bytes; otherwise the caller releases the message. The cursor is local,
// so a test does not see how far the reader got.
cNetworkMessage* Decode(const std::vector<uint8_t>& bytes)
{
    const uint8_t* cursor = bytes.data();
    return ReadNetworkMessage(cursor, bytes.data() + bytes.size());
}
} // namespace

TEST(SystemMessages, FollowTheGameMessageInTheirFixedOrder)
{
    const char* names[] = {"cGameClientInit", "cGameClientAdded",   "cGameClientDropped", "cSetAuxiliaryClientInfo",
                           "cGameSessionStarted", "cKicked", "cACK", "cClientClose", "cSysChat", "cSysStat",
                           "cChangePar", "cPing", "cPause", "cFACK", "cMessageFrame"};
    const std::vector<cClassDescriptor*> classes = Network::GetSystemMessageClasses();
    // Must stop the test on a mismatch, since the loop reads names by the same index.
    ASSERT_EQ(classes.size(), 15u);
    // Ids run on without gaps: cGameClientInit is first + 0, cMessageFrame first + 14, cMPApi
    // first + 15. A class inserted in between shifts every later id and so changes the bytes sent.
    const uint32_t first = IdOf(cGameMessage::GetClassDescriptor()) + 1;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        EXPECT_STREQ(classes[i]->GetName().GetText(), names[i]);
        EXPECT_EQ(IdOf(classes[i]), first + uint32_t(i));
    }
    // The multiplayer API follows them.
    EXPECT_EQ(IdOf(cMPApi::GetClassDescriptor()), first + 15);
}

TEST(SystemMessages, EncodeTheirPropertiesAndExtrasAsTheWireForm)
{
    auto* init = new cGameClientInit;
    init->ClientID = 3;
    EXPECT_EQ(Encode(*init), Join({U32(IdOf(cGameClientInit::GetClassDescriptor())), U32(3), U32(0)}));
    auto* part = QvNetTest::MakePart(9);
    init->AddEntry(0, nullptr);
    init->AddEntry(1, part);
    // The entry keeps a reference of its own, so the part is still there when the message is
    // encoded below.
    part->Release();
    const std::vector<uint8_t> listed = Encode(*init);
    // After the client id and the count of 2, each entry is an index byte and a presence byte: {0,
    // 0} has no info, while {1, 1} is followed by the part's class id and value.
    EXPECT_EQ(listed, Join({U32(IdOf(cGameClientInit::GetClassDescriptor())), U32(3), U32(2), {0, 0}, {1, 1},
                            U32(IdOf(QvNetTest::cSamplePart::GetClassDescriptor())), U32(9)}));
    cNetworkMessage* back = Decode(listed);
    ASSERT_NE(back, nullptr);
    auto* read = Network::As<cGameClientInit>(back);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Entries.size(), 2u);
    EXPECT_EQ(read->Entries[0].Info, nullptr);
    EXPECT_EQ(static_cast<QvNetTest::cSamplePart*>(read->Entries[1].Info)->GetValue(), 9);
    back->Release();
    init->Release();

    auto* chat = new cSysChat;
    chat->SenderID = 2;
    chat->Text = "hello";
    const std::vector<uint8_t> chatBytes = Encode(*chat);
    // The text goes as its length, 5, and its characters, with no terminator.
    EXPECT_EQ(chatBytes, Join({U32(IdOf(cSysChat::GetClassDescriptor())), U32(2), U32(5), {'h', 'e', 'l', 'l', 'o'}}));
    chat->Release();
    cNetworkMessage* chatBack = Decode(chatBytes);
    ASSERT_NE(chatBack, nullptr);
    EXPECT_EQ(std::string(Network::As<cSysChat>(chatBack)->Text.c_str()), "hello");
    // The comparison above stops at a zero byte, so the size is checked on its own.
    EXPECT_EQ(Network::As<cSysChat>(chatBack)->Text.size(), 5u);
    chatBack->Release();

    auto* change = new cChangePar;
    change->FromFrame = 1;
    change->MaxCounter = 4;
    change->SendFreq = 11;
    EXPECT_EQ(Encode(*change), Join({U32(IdOf(cChangePar::GetClassDescriptor())), U32(1), U32(4), U32(11)}));
    change->Release();
    auto* stat = new cSysStat;
    stat->BufSizeAvg = 1.0f;
    // 1.0f is 0x3F800000, sent lowest byte first; the field left unset goes as 0.
    EXPECT_EQ(Encode(*stat), Join({U32(IdOf(cSysStat::GetClassDescriptor())), {0, 0, 0x80, 0x3F}, U32(0)}));
    stat->Release();
}

TEST(SystemMessages, RefuseExtrasThatOverrunThePayload)
{
    const uint32_t init = IdOf(cGameClientInit::GetClassDescriptor());
    const uint32_t chat = IdOf(cSysChat::GetClassDescriptor());
    const uint32_t frame = IdOf(cMessageFrame::GetClassDescriptor());
    // Lengths and counts come from the sender and must fit the bytes that remain: a text of 6 with
    // 5 present fails, and so does 0xFFFFFFFF, which could wrap round in a 32-bit sum. A frame
    // needs an embedded message, so one alone is refused, and so are ten nested ones whose
    // innermost is empty.
    const std::vector<std::vector<uint8_t>> refused = {
        Join({U32(init), U32(0), U32(200)}),                   // more entries than ids
        Join({U32(init), U32(0), U32(2), {0, 0}}),             // fewer entries than counted
        Join({U32(init), U32(0), U32(1), {0, 2}}),             // presence flag neither 0 nor 1
        Join({U32(init), U32(0), U32(1), {0, 1}, U32(9999)}),  // embedded class unknown
        Join({U32(chat), U32(0), U32(6), {'h', 'e', 'l', 'l', 'o'}}),
        Join({U32(chat), U32(0), U32(0xFFFFFFFF)}),
        Join({U32(frame)}),
        Join({U32(frame), U32(frame), U32(frame), U32(frame), U32(frame), U32(frame), U32(frame), U32(frame),
              U32(frame), U32(frame)}),
    };
    for (const std::vector<uint8_t>& bytes : refused)
        EXPECT_EQ(Decode(bytes), nullptr);
}

TEST(SystemMessages, AHolderReleasesItsEmbeddedMessageOnce)
{
    auto* part = QvNetTest::MakePart(1);
    // A second reference for the test, so the part can still be inspected once the frame is gone.
    part->AddRef();
    auto* frame = new cMessageFrame;
    // Set takes over a reference without adding one: the count stays 2 while the frame lives and
    // falls to 1 when its last Release destroys it.
    frame->Embedded.Set(part);
    frame->AddRef();
    EXPECT_FALSE(frame->Release());
    EXPECT_EQ(part->GetRefCount(), 2);
    EXPECT_TRUE(frame->Release());
    EXPECT_EQ(part->GetRefCount(), 1);
    part->Release();
}
