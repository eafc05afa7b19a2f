/*
 * Checks the desync-check messages at the level of raw bytes. Each message is encoded and compared
 * with bytes built by hand, then decoded and encoded again, so writing and reading are both tied
 * to the same wire form. The class id leads every payload here, which is why the order of class
 * registration is tested as well. Truncated payloads and impossible counts must decode to null,
 * and stored fixture files are run through the same round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Libs/Net/ByteCursor.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

namespace
{
using QvNetTest::Encode;
using QvNetTest::Join;
using QvNetTest::U32;

// The id is also the first four bytes of an encoded message, so the tests build their expected
// bytes from it.
uint32_t IdOf(cClassDescriptor* descriptor)
{
    return descriptor->GetClassId();
}

// The message the bytes hold, or null when they are refused or not read to their end.
cNetworkMessage* Decode(const std::vector<uint8_t>& bytes)
{
    const uint8_t* cursor = bytes.data();
    // The read moves cursor past what it consumed; comparing it with the end tells a full read
    // from one that leaves bytes over.
    cNetworkMessage* message = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
    if (message != nullptr && cursor != bytes.data() + bytes.size())
    {
        // The message arrives with a reference that would pass to the caller. Returning null hands
        // nothing over, so the reference is given up here.
        message->Release();
        return nullptr;
    }
    return message;
}
} // namespace

TEST(SyncCheck, ItsClassesFollowTheMultiplayerApi)
{
    // The ids must be consecutive: a class registered in between would shift the ids that travel
    // in the messages.
    const uint32_t first = IdOf(cMPApi::GetClassDescriptor()) + 1;
    EXPECT_EQ(IdOf(cSyncChecker::GetClassDescriptor()), first);
    EXPECT_EQ(IdOf(cSCRChecksum::GetClassDescriptor()), first + 1);
    EXPECT_EQ(IdOf(cSCRACK::GetClassDescriptor()), first + 2);
    EXPECT_EQ(IdOf(cSCRIDChecksums::GetClassDescriptor()), first + 3);
    // The desync event's type: a class nobody can make.
    EXPECT_FALSE(cSyncChecker::GetClassDescriptor()->IsCreatable());
    EXPECT_EQ(cSyncChecker::GetClassDescriptor()->CreateInstance(), nullptr);
}

TEST(SyncCheck, MessagesTravelInTheirWireFormAndReadBack)
{
    auto* checksum = new cSCRChecksum;
    checksum->FrameID = 7;
    checksum->ClientID = 2;
    // Four different bytes make the byte order visible: the value travels low byte first, as EF BE
    // AD DE.
    checksum->Checksum = 0xDEADBEEF;
    auto* ack = new cSCRACK;
    ack->OK = true;
    ack->ID = 3;
    auto* none = new cSCRIDChecksums;
    auto* two = new cSCRIDChecksums;
    // The second pair carries a zero value, which must still be written out in full and not
    // dropped.
    two->Pairs = {{7, 5}, {9, 0}};
    struct tCase
    {
        const char* Name;
        cNetworkMessage* Message;
        std::vector<uint8_t> Bytes;
    };
    const tCase cases[] = {
        {"checksum", checksum, Join({U32(IdOf(cSCRChecksum::GetClassDescriptor())), U32(7), U32(2), {0xEF, 0xBE, 0xAD, 0xDE}})},
        {"acknowledgement", ack, Join({U32(IdOf(cSCRACK::GetClassDescriptor())), {1}, U32(3)})},
        {"no pairs", none, Join({U32(IdOf(cSCRIDChecksums::GetClassDescriptor())), U32(0)})},
        {"two pairs", two,
         Join({U32(IdOf(cSCRIDChecksums::GetClassDescriptor())),
               {0x02, 0, 0, 0, 0x07, 0, 0, 0, 0x05, 0, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0}})},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new message starts with one reference, the one released at the end of this loop pass.
        EXPECT_EQ(c.Message->GetRefCount(), 1);
        EXPECT_EQ(Encode(*c.Message), c.Bytes);
        cNetworkMessage* decoded = Decode(c.Bytes);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->GetDescriptor(), c.Message->GetDescriptor());
        EXPECT_EQ(Encode(*decoded), c.Bytes);
        decoded->Release();
        c.Message->Release();
    }
    cNetworkMessage* decoded = Decode(Join({U32(IdOf(cSCRIDChecksums::GetClassDescriptor())), U32(2), U32(7), U32(5),
                                            U32(9), U32(0)}));
    ASSERT_NE(decoded, nullptr);
    const std::vector<std::pair<uint32_t, uint32_t>> pairs = {{7, 5}, {9, 0}};
    EXPECT_EQ(static_cast<cSCRIDChecksums*>(decoded)->Pairs, pairs);
    decoded->Release();
}

TEST(SyncCheck, CountsAndValuesBeyondThePayloadAreRefused)
{
    const uint32_t checksum = IdOf(cSCRChecksum::GetClassDescriptor());
    const uint32_t ack = IdOf(cSCRACK::GetClassDescriptor());
    const uint32_t pairs = IdOf(cSCRIDChecksums::GetClassDescriptor());
    // A pair takes eight bytes, two 32-bit values. The last count, 0x20000000, times eight is
    // 0x100000000, which is zero in 32 bits, so a size check done in 32 bits would wrongly let it
    // through.
    const std::vector<std::vector<uint8_t>> refused = {
        Join({U32(checksum), U32(7)}),                          // no checksum
        Join({U32(checksum), U32(7), {1, 2, 3}}),               // a cut checksum
        Join({U32(ack), {1}}),                                  // no id
        Join({U32(pairs)}),                                     // no count
        Join({U32(pairs), U32(2), U32(7), U32(5)}),             // one pair of two
        Join({U32(pairs), U32(1), U32(7), {5, 0, 0}}),          // a cut pair
        Join({U32(pairs), U32(0xFFFFFFFF), U32(7), U32(5)}),    // a count no payload holds
        Join({U32(pairs), U32(0x20000000), U32(7), U32(5)}),    // a count whose bytes overflow 32 bits
    };
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(Decode(refused[i]), nullptr) << i;
}

TEST(SyncCheck, FixturesWrittenFromTheWireFormReadBackAndEncodeTheSame)
{
    // The fixtures name the classes by the ids the registration table gives them (the program's).
    ASSERT_EQ(IdOf(cSCRChecksum::GetClassDescriptor()), 495u);
    // A wrong id stops the test here, since the fixture bytes hold these numbers and comparing
    // them further would tell nothing.
    ASSERT_EQ(IdOf(cQVClientInfo::GetClassDescriptor()), 499u);
    ASSERT_EQ(IdOf(cMsgExtraMP::GetClassDescriptor()), 535u);
    QvNetTest::ExpectFixturesReadBackAndEncodeTheSame(
        std::string(QV_TEST_DATA_DIR) + "/messages",
        {"checksum.bin", "ack.bin", "id-checksums.bin", "client-info.bin", "extra-mp.bin"});
}
