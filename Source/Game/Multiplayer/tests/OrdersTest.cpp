/*
 * Pins down the byte form of orders and game messages, and what becomes of an order once it is
 * posted or its parameter is read. Expected bytes are put together by hand from small helpers and
 * compared with what Encode writes; Decode takes bytes the other way and accepts them only if they
 * are used up exactly. The messages are reference counted, so a test releases what it creates or
 * decodes, except for those it hands to PostGameMessage. Class ids are asked from the class
 * descriptors, so the classes must be registered before these tests run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Libs/Net/ByteCursor.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/Orders.h"

namespace
{
using QvNetTest::Encode;
using QvNetTest::Join;
using QvNetTest::U32;

// The cast keeps the two's complement bits, so -1 goes out as 0xFFFFFFFF.
std::vector<uint8_t> I32(int32_t value)
{
    return U32(uint32_t(value));
}

// Copies the bits instead of converting the number: 1.5f becomes 0x3FC00000, not 1.
std::vector<uint8_t> F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

// Returns a message the caller must release, or null if the bytes are refused.
cNetworkMessage* Decode(const std::vector<uint8_t>& bytes)
{
    const uint8_t* cursor = bytes.data();
    cNetworkMessage* message = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
    // The reader moves the cursor forward. Bytes left over mean that writer and reader disagree on
    // the layout, so the message is released and counts as a failure.
    if (message != nullptr && cursor != bytes.data() + bytes.size())
    {
        message->Release();
        return nullptr;
    }
    return message;
}
} // namespace

TEST(Orders, ATargetOrderTravelsAsItsCountIdsCodesAndTarget)
{
    auto* order = new cTargetMultiCommand;
    order->AddExecutorId(7);
    order->AddExecutorId(300);
    order->SetSimpleParam(24);
    order->SetCommand(kOrderAttack);
    order->SetQueuing(6);
    order->SetTargetPos(tVec3(1.5f, -2.0f, 3.0f));
    order->SetTargetEntityID(-1);
    // Eleven values of four bytes, 44 in all. The command is written as the literal 4, so
    // renumbering kOrderAttack would fail here instead of silently changing what peers receive.
    const std::vector<uint8_t> expected =
        Join({U32(cTargetMultiCommand::GetClassDescriptor()->GetClassId()), U32(2), U32(7), U32(300), I32(24), I32(4),
              I32(6), F32(1.5f), F32(-2.0f), F32(3.0f), I32(-1)});
    EXPECT_EQ(Encode(*order), expected);
    cNetworkMessage* decoded = Decode(expected);
    ASSERT_NE(decoded, nullptr);
    auto* read = dynamic_cast<cTargetMultiCommand*>(decoded);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetExecutorCount(), 2);
    EXPECT_EQ(read->GetExecutor(0)->GetValue(), 7);
    EXPECT_EQ(read->GetExecutor(1)->GetValue(), 300);
    EXPECT_EQ(read->GetCommand(), kOrderAttack);
    EXPECT_EQ(read->GetTargetPos().y, -2.0f);
    // Writing it again also covers the fields not read one by one above: the parameter, the
    // queuing value and the target's id.
    EXPECT_EQ(Encode(*read), expected);
    decoded->Release();
    order->Release();
}

TEST(Orders, AnOrderWithoutExecutorsCarriesAZeroCountAndReadsBackEmpty)
{
    auto* order = new cMultiCommand;
    order->SetCommand(kOrderGameSpeed);
    order->SetSimpleParam(6);
    // With no ids the parameter follows the count directly: 0, then 6, the command 39, and the
    // queuing value 0 that was never set.
    const std::vector<uint8_t> expected =
        Join({U32(cMultiCommand::GetClassDescriptor()->GetClassId()), U32(0), I32(6), I32(39), I32(0)});
    EXPECT_EQ(Encode(*order), expected);
    cNetworkMessage* decoded = Decode(expected);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(static_cast<cMultiCommand*>(decoded)->GetExecutorCount(), 0);
    decoded->Release();
    order->Release();
}

TEST(Orders, ACountBeyondThePayloadIsRefused)
{
    const uint32_t id = cMultiCommand::GetClassDescriptor()->GetClassId();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // In the first case 16 bytes follow the count, but three ids and three numbers need 24. In the
    // second the count would be -1 if read as signed, with only 12 bytes behind it. The third ends
    // after two of the count's four bytes.
    const Case cases[] = {
        {"three ids announced, one sent", Join({U32(id), U32(3), U32(5), I32(0), I32(1), I32(0)})},
        {"a count of four billion", Join({U32(id), U32(0xFFFFFFFFu), I32(0), I32(1), I32(0)})},
        {"cut inside the count", Join({U32(id), {1, 0}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.bytes), nullptr);
    }
}

TEST(Orders, WithoutARunningLevelAnOrderDoesNothingAndIsGoneAfterPosting)
{
    // Not released here, nor is the second message: posting takes them over.
    auto* order = new cTargetMultiCommand;
    order->AddExecutorId(1);
    order->SetCommand(kOrderMove);
    // No game class, no world: carried out at once, changing nothing, and released.
    PostGameMessage(order);
    auto* dropped = new cMsgClientDropped;
    dropped->SetTeam(2);
    PostGameMessage(dropped);
    EXPECT_EQ(cMsgClientDropped::FindAlly(2), -1);
}

// A peer's speed parameter is held to 0.25 ... 8.0: far above, every frame played hours of game time (the
// world's refresh never ended); zero or below stopped or reversed the clock.
TEST(Orders, AGameSpeedOrderIsHeldToAQuarterToEightTimes)
{
    // The parameter counts quarters: 6 gives 1.5 and 32 gives 8.0, while 33 would be 8.25 and is
    // cut back. Quarters are exact in a float, so comparing for equality works.
    const struct
    {
        int32_t param;
        float speed;
    } cases[] = {{6, 1.5f}, {4, 1.0f}, {1, 0.25f}, {32, 8.0f}, {0, 0.25f}, {-7, 0.25f}, {INT32_MIN, 0.25f},
                 {33, 8.0f}, {INT32_MAX, 8.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(OrderedGameSpeed(c.param), c.speed) << c.param;
}

TEST(GameMessages, TheSetupStateChatAndExtraPointsTravelInPropertyOrder)
{
    auto* extra = new cMsgExtraMP;
    extra->SetName("Ann");
    extra->SetMP(-20);
    const std::vector<uint8_t> extraBytes = Encode(*extra);
    // A string travels as its characters and a closing zero, with no length in front.
    EXPECT_EQ(extraBytes, Join({U32(cMsgExtraMP::GetClassDescriptor()->GetClassId()), {'A', 'n', 'n', 0}, I32(-20)}));
    extra->Release();
    cNetworkMessage* extraRead = Decode(extraBytes);
    auto* extraBack = dynamic_cast<cMsgExtraMP*>(extraRead);
    ASSERT_NE(extraBack, nullptr);
    EXPECT_EQ(extraBack->GetName(), cString("Ann"));
    EXPECT_EQ(extraBack->GetMP(), -20);
    extraRead->Release();
    auto* chat = new cMsgChat;
    chat->SetMessage("hi");
    chat->SetSide(1);
    EXPECT_EQ(Encode(*chat), Join({U32(cMsgChat::GetClassDescriptor()->GetClassId()), {'h', 'i', 0}, I32(1)}));
    chat->Release();
    auto* state = new cMsgState;
    state->SetSelectedMap("Duel.level");
    state->SetConquerMode(1);
    state->SetFrozen(true);
    // 4 + 11 + 4 + 3 + 24 + 1 = 47 bytes; the map's 11 include its closing zero.
    const std::vector<uint8_t> bytes = Encode(*state);
    cNetworkMessage* decoded = Decode(bytes);
    ASSERT_NE(decoded, nullptr);
    auto* read = static_cast<cMsgState*>(decoded);
    EXPECT_EQ(read->GetSelectedMap(), cString("Duel.level"));
    EXPECT_EQ(read->GetConquerMode(), 1);
    EXPECT_TRUE(read->GetFrozen());
    // Class, map, mode, three switches, six numbers, the frozen flag last.
    EXPECT_EQ(bytes.size(), size_t(4 + sizeof("Duel.level") + 4 + 3 + 4 * 6 + 1));
    decoded->Release();
    state->Release();
}
