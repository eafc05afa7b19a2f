/*
 * Checks the byte format of network messages in both directions: objects are encoded and compared
 * with bytes written out by hand, and bytes are decoded and then checked by property or by
 * encoding them again. Many tests build on MakeSample and SampleBytes, which describe the same
 * message and must change together. Class ids are read from the descriptors at run time, so the
 * classes have to be registered before the first test; only the fixture test relies on a fixed id.
 * Messages made with new or by decoding are given back with Release, while those on the stack are
 * not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/BoxedValue.h"
#include "TestSupport/ReflectedClassTable.h"

using namespace QvNetTest;

namespace
{
uint32_t IdOf(cClassDescriptor* descriptor)
{
    return descriptor->GetClassId();
}

// The caller owns the returned message and must Release it. The values are picked to show up in
// the bytes: a negative Count shows the sign, and the four bytes of Tint all differ, which shows
// their order. Local gets 99 so that the decoding test can tell a skipped value from a carried
// one.
cSampleMessage* MakeSample()
{
    auto* message = new cSampleMessage;
    message->SetName(cString("abc"));
    message->SetFlag(true);
    message->SetCount(-2);
    message->SetRatio(1.0f);
    message->SetOffset(tVec2(1.0f, -2.0f));
    message->SetPosition(tVec3(0.0f, 0.5f, -1.0f));
    message->SetTint(0xFF102030u);
    message->SetTurn(tQuat(0.0f, 0.0f, 0.0f, 1.0f));
    message->SetLocal(99);
    return message;
}

// The bytes of MakeSample's message, written out from the format: class id, then Name, Flag, Count,
// Ratio, Offset, Position, Tint, Parts (empty), Turn, Typed (empty); Local (transient) and Target
// (a reference) have no bytes.
std::vector<uint8_t> SampleBytes()
{
    // Numbers stand lowest byte first: -2 is FE FF FF FF, 1.0f (0x3F800000) is 00 00 80 3F, and
    // the tint 0xFF102030 is 30 20 10 FF. The name ends with a zero byte and has no length in
    // front, while an empty list is a count of four zero bytes. The whole message is 65 bytes, 61
    // of them after the class id.
    return Join({U32(IdOf(cSampleMessage::GetClassDescriptor())), Hex("61 62 63 00"), Hex("01"), Hex("FE FF FF FF"),
                 Hex("00 00 80 3F"), Hex("00 00 80 3F 00 00 00 C0"), Hex("00 00 00 00 00 00 00 3F 00 00 80 BF"),
                 Hex("30 20 10 FF"), Hex("00 00 00 00"), Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F"),
                 Hex("00 00 00 00")});
}

// The cursor is local, so callers learn only whether a message came out (null when the bytes are
// refused), not how far the reading went. The caller releases the result.
cNetworkMessage* Decode(const std::vector<uint8_t>& bytes)
{
    const uint8_t* cursor = bytes.data();
    return ReadNetworkMessage(cursor, bytes.data() + bytes.size());
}
} // namespace

TEST(NetworkMessage, ClassesAreCreatableMessagesWithoutProperties)
{
    QvTest::ExpectReflectedClass({"cNetworkMessage", "cObject", true, {}});
    QvTest::ExpectReflectedClass({"cGameMessage", "cNetworkMessage", true, {}});
}

TEST(NetworkMessage, EncodesEveryKindInPropertyOrderAndSkipsTransientAndUnencodable)
{
    cSampleMessage* message = MakeSample();
    EXPECT_EQ(Encode(*message), SampleBytes());
    message->Release();

    cEmptyMessage empty;
    EXPECT_EQ(Encode(empty), U32(IdOf(cEmptyMessage::GetClassDescriptor())));
}

TEST(NetworkMessage, ListElementsCarryTheirOwnClassIds)
{
    cSampleMessage* message = MakeSample();
    auto* part = new cSamplePart;
    part->SetValue(5);
    auto* other = new cOtherPart;
    other->SetLabel(cString("x"));
    // Index -1 appends, so the parts are expected in the order of these calls.
    message->InsertPart(part, -1);
    message->InsertPart(other, -1);
    std::vector<uint8_t> expected = SampleBytes();
    // A list is its count, then for each element the class id and directly its properties, with no
    // element length between. Here that makes 4 + (4 + 4) + (4 + 2) = 18 bytes.
    const std::vector<uint8_t> list = Join({Hex("02 00 00 00"), U32(IdOf(cSamplePart::GetClassDescriptor())),
                                            Hex("05 00 00 00"), U32(IdOf(cOtherPart::GetClassDescriptor())), Hex("78 00")});
    // Parts stand after Tint: id 4, name 4, flag 1, count 4, ratio 4, offset 8, position 12, tint 4.
    const size_t partsAt = 4 + 4 + 1 + 4 + 4 + 8 + 12 + 4;
    // The sum gives offset 41, where the four zero bytes of the empty list's count stand. They are
    // removed first because the new bytes bring their own count; Turn and Typed then follow 14
    // bytes later than before.
    expected.erase(expected.begin() + partsAt, expected.begin() + partsAt + 4);
    expected.insert(expected.begin() + partsAt, list.begin(), list.end());
    EXPECT_EQ(Encode(*message), expected);

    cNetworkMessage* decoded = Decode(expected);
    ASSERT_NE(decoded, nullptr);
    auto* sample = dynamic_cast<cSampleMessage*>(decoded);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetPartCount(), 2);
    EXPECT_EQ(dynamic_cast<cSamplePart*>(sample->GetPart(0))->GetValue(), 5);
    EXPECT_STREQ(dynamic_cast<cOtherPart*>(sample->GetPart(1))->GetLabel().GetText(), "x");
    // Encoding again also covers the properties that are not compared one by one above.
    EXPECT_EQ(Encode(*decoded), expected);
    decoded->Release();
    message->Release();
}

TEST(NetworkMessage, DecodesANewObjectOfTheClassWithCountOneAndTransientDefaults)
{
    cNetworkMessage* decoded = Decode(SampleBytes());
    ASSERT_NE(decoded, nullptr);
    auto* sample = dynamic_cast<cSampleMessage*>(decoded);
    ASSERT_NE(sample, nullptr);
    // The decoder hands over the only reference, so the single Release below is enough.
    EXPECT_EQ(decoded->GetRefCount(), 1);
    EXPECT_STREQ(sample->GetName().GetText(), "abc");
    EXPECT_TRUE(sample->GetFlag());
    EXPECT_EQ(sample->GetCount(), -2);
    EXPECT_EQ(sample->GetOffset().y, -2.0f);
    EXPECT_EQ(sample->GetPosition().z, -1.0f);
    EXPECT_EQ(sample->GetTint(), 0xFF102030u);
    EXPECT_EQ(sample->GetTurn().w, 1.0f);
    // The sender had 99 here. The value never travels, so the new object keeps its own default of
    // 7.
    EXPECT_EQ(sample->GetLocal(), 7);
    decoded->Release();
}

TEST(NetworkMessage, ReadFromFillsAnExistingObjectWithoutClassId)
{
    const std::vector<uint8_t> bytes = SampleBytes();
    cSampleMessage* target = new cSampleMessage;
    // ReadFrom expects the properties alone, so the reader starts behind the four bytes of the
    // class id. Nothing being left afterwards shows that all 61 property bytes were used.
    Network::cByteReader reader(bytes.data() + 4, bytes.data() + bytes.size());
    EXPECT_TRUE(target->ReadFrom(reader));
    EXPECT_EQ(reader.GetLeft(), 0u);
    EXPECT_EQ(target->GetCount(), -2);
    target->Release();
}

TEST(NetworkMessage, WriterCutsAStringAtItsFirstZeroByte)
{
    cOtherPart part;
    // The length is given so that the string really holds the b behind the zero. On the wire a
    // zero ends the string, so bytes written after it would be taken for whatever comes next.
    part.SetLabel(cString("a\0b", 3));
    EXPECT_EQ(Encode(part), Join({U32(IdOf(cOtherPart::GetClassDescriptor())), Hex("61 00")}));
}

TEST(NetworkMessage, WriterReportsABufferTooSmall)
{
    cSampleMessage* message = MakeSample();
    // The properties alone need 61 bytes, so ten run out partway through the message, and the
    // writer has to report that instead of writing past the end.
    uint8_t small[10];
    Network::cByteWriter writer(small, small + sizeof small);
    EXPECT_FALSE(message->WriteTo(writer));
    message->Release();
}

TEST(NetworkMessage, RefusesPayloadsThatNameNoMessageOrRunPastTheirEnd)
{
    const uint32_t sample = IdOf(cSampleMessage::GetClassDescriptor());
    const std::vector<uint8_t> sampleBytes = SampleBytes();
    // Valid property bytes for the unknown id, so that the id alone is the reason for refusal.
    const std::vector<uint8_t> rest(sampleBytes.begin() + 4, sampleBytes.end());
    struct tCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The int's bytes and the abstract class's id are well formed but lead to no message object
    // that could be made. The unfinished string has 61 62 and no zero before the end, and the
    // extra payload announces 8 bytes where 2 follow.
    std::vector<tCase> cases = {
        {"no class id", Hex("01 02")},
        {"class id never handed out", Join({Hex("FF FF FF 7F"), rest})},
        {"class that is no message", Join({U32(IdOf(cInt::GetClassDescriptor())), Hex("05 00 00 00")})},
        {"abstract message class", U32(IdOf(cAbstractMessage::GetClassDescriptor()))},
        {"string without its zero", Join({U32(IdOf(cOtherPart::GetClassDescriptor())), Hex("61 62")})},
        {"list count beyond the bytes left",
         Join({U32(sample), Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
               Hex("FF FF FF FF")})},
        {"extra payload beyond the end", Join({U32(IdOf(cExtraMessage::GetClassDescriptor())), Hex("08 00 00 00 01 02")})},
    };
    // Every shorter prefix of a valid payload is refused.
    const std::vector<uint8_t> whole = SampleBytes();
    // Lengths run from 0 to 64. The full 65 bytes are left out because they are a valid message.
    for (size_t length = 0; length < whole.size(); ++length)
        cases.push_back({"prefix", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(length))});
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The prefixes share one name, so the size tells which of them failed.
        SCOPED_TRACE(c.bytes.size());
        cNetworkMessage* decoded = Decode(c.bytes);
        EXPECT_EQ(decoded, nullptr);
        if (decoded != nullptr)
            decoded->Release();
    }
}

TEST(NetworkMessage, RefusesAListElementOfAnotherClassThanTheList)
{
    cSampleMessage* message = new cSampleMessage;
    auto* part = new cSamplePart;
    part->SetValue(3);
    message->InsertTyped(part, -1);
    // Encoding the real object first gives bytes that are known to be accepted. Decoding them
    // unchanged shows that the later refusal comes from the swapped element.
    std::vector<uint8_t> bytes = Encode(*message);
    message->Release();
    cNetworkMessage* same = Decode(bytes);
    ASSERT_NE(same, nullptr) << "the typed list reads back with its own class";
    same->Release();

    // The same list with a cOtherPart in place of the cSamplePart: class id, then its label "a".
    const std::vector<uint8_t> good = Join({U32(IdOf(cSamplePart::GetClassDescriptor())), Hex("03 00 00 00")});
    // Both patterns are eight bytes long, so the copy replaces the element in place and leaves the
    // list's count as it was.
    const std::vector<uint8_t> bad = Join({U32(IdOf(cOtherPart::GetClassDescriptor())), Hex("61 00 00 00")});
    auto at = std::search(bytes.begin(), bytes.end(), good.begin(), good.end());
    // Has to stop the test here, since copying to the end iterator would write outside the vector.
    ASSERT_NE(at, bytes.end());
    std::copy(bad.begin(), bad.end(), at);
    EXPECT_EQ(Decode(bytes), nullptr);
}

TEST(NetworkMessage, RefusesNestingDeeperThanItsLimit)
{
    // A chain of messages, each the only part of the one around it.
    const auto chain = [](int depth) {
        // The depth counts the outermost message too: the loop starts at 1, so a depth of 3 adds
        // two inner messages.
        cSampleMessage* outer = new cSampleMessage;
        cSampleMessage* current = outer;
        for (int i = 1; i < depth; ++i)
        {
            auto* inner = new cSampleMessage;
            current->InsertPart(inner, -1);
            current = inner;
        }
        std::vector<uint8_t> bytes = Encode(*outer);
        outer->Release();
        return bytes;
    };
    // The two calls stand on either side of the limit: exactly kMaxMessageDepth messages are read,
    // and one more is refused.
    cNetworkMessage* deepest = Decode(chain(cNetworkMessage::kMaxMessageDepth));
    EXPECT_NE(deepest, nullptr);
    if (deepest != nullptr)
        deepest->Release();
    EXPECT_EQ(Decode(chain(cNetworkMessage::kMaxMessageDepth + 1)), nullptr);
}

TEST(NetworkMessage, ReleaseDestroysWithTheLastReferenceAndInitFromCopies)
{
    cSampleMessage* message = MakeSample();
    message->AddRef();
    EXPECT_EQ(message->GetRefCount(), 2);
    // Release answers true only when it gave up the last reference; here one of two remains.
    EXPECT_FALSE(message->Release());

    cSampleMessage* copy = new cSampleMessage;
    // Takes the copy's count to two, so that the one expected after InitFrom shows the old count
    // was not kept. The single Release below then destroys the copy.
    copy->AddRef();
    copy->InitFrom(*message);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(Encode(*copy), Encode(*message));
    EXPECT_TRUE(copy->Release());
    EXPECT_TRUE(message->Release());
}

TEST(NetworkMessage, ExtraPayloadFollowsTheProperties)
{
    cExtraMessage message;
    message.Blob = {9, 8};
    const std::vector<uint8_t> bytes = Encode(message);
    // This class has no property bytes, so its own payload comes right behind the id: a four-byte
    // length of 2, then the bytes 9 and 8.
    EXPECT_EQ(bytes, Join({U32(IdOf(cExtraMessage::GetClassDescriptor())), Hex("02 00 00 00 09 08")}));
    cNetworkMessage* decoded = Decode(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dynamic_cast<cExtraMessage*>(decoded)->Blob, message.Blob);
    decoded->Release();
}

TEST(NetworkMessage, FixturesWrittenFromTheFormatReadBackAndEncodeTheSame)
{
    // The fixtures name the sample classes by the ids their registration gives them, after every list of the
    // table through the network's.
    ASSERT_EQ(IdOf(cSampleMessage::GetClassDescriptor()), 496u);
    // The files hold class ids as plain numbers. A class registered ahead of the sample messages
    // would shift their ids, and the check above then stops the test before the files are read.
    QvNetTest::ExpectFixturesReadBackAndEncodeTheSame(std::string(QV_TEST_DATA_DIR) + "/messages",
                                                       {"empty.bin", "part.bin", "other.bin", "sample.bin",
                                                        "sample-lists.bin", "sample-nested.bin", "extra.bin"});
}
