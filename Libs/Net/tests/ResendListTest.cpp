/*
 * Exercises a list of sent frames that wait for an answer, and a queue of messages held back until
 * a given time, both under a fake clock. Time moves just where a test moves it, so each verdict
 * follows from the numbers in the test. A scan is not a mere look: a frame handed out for
 * resending starts a new wait, so the same scan repeated at once answers differently. The queue
 * tests also show who owns a message, as the caller releases what it pops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Net/ResendList.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Platform/System/Clock.h"

using namespace Network;
using QvNetTest::cEmptyMessage;
using QvNetTest::cSamplePart;

namespace
{
// The verdicts of one whole scan, with the frame ids handed out for resending.
std::vector<int32_t> Scan(cResendList& list, std::vector<int32_t>* resent = nullptr)
{
    // BeginScan gives the first verdict and Next each later one, through the same three out
    // variables. kEnd closes the loop and is not recorded, so an empty list gives an empty vector.
    std::vector<int32_t> verdicts;
    uint8_t frameId = 0;
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    for (cResendList::eVerdict verdict = list.BeginScan(frameId, length, bytes, 200); verdict != cResendList::kEnd;
         verdict = list.Next(frameId, length, bytes, 200))
    {
        verdicts.push_back(verdict);
        if (verdict == cResendList::kResend && resent != nullptr)
            resent->push_back(frameId);
    }
    return verdicts;
}

cSamplePart* Part(int32_t key)
{
    auto* part = new cSamplePart;
    part->SetValue(key);
    return part;
}
} // namespace

TEST(ResendList, FrameIsDueAfterItsIntervalAndGivenUpAfterFifteenTries)
{
    Platform::FakeClock clock;
    cResendList list;
    const uint8_t frame[] = {1, 2, 3};
    list.Add(9, 3, frame, 200);
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kNotDue});
    clock.AdvanceMs(199);
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kNotDue});
    for (int tryNumber = 1; tryNumber <= cResendList::kMaxTries; ++tryNumber)
    {
        // The first pass is 399 ms after the Add and later ones exactly 200 ms after the previous
        // try, so a frame is due once the full interval has passed, not a tick later.
        clock.AdvanceMs(200);
        uint8_t frameId = 0;
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        ASSERT_EQ(list.BeginScan(frameId, length, bytes, 200), cResendList::kResend) << tryNumber;
        EXPECT_EQ(frameId, 9);
        ASSERT_EQ(length, 3u);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), std::vector<uint8_t>(frame, frame + 3));
        EXPECT_NE(bytes, frame) << "the list hands out its own copy";
        // Handing the frame out restarted its wait, so a second scan at the same tick finds it not
        // due.
        EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kNotDue});
    }
    clock.AdvanceMs(200);
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kGivenUp});
    clock.AdvanceMs(5000);
    // A frame given up stays in the list and gives the same verdict in each scan until Remove
    // takes it out.
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kGivenUp});
    list.Remove(9);
    EXPECT_TRUE(Scan(list).empty());
}

TEST(ResendList, RemovesTheFirstEntryOfAFrameIdOnly)
{
    Platform::FakeClock clock;
    cResendList list;
    const uint8_t byte = 0;
    EXPECT_TRUE(Scan(list).empty()) << "an empty list answers the end at once";
    list.Add(1, 1, &byte, 100);
    list.Add(2, 1, &byte, 300);
    list.Add(1, 1, &byte, 100);
    list.Remove(7);
    EXPECT_EQ(list.GetCount(), 3);
    list.Remove(1);
    EXPECT_EQ(list.GetCount(), 2);
    // The entries left are id 2 with 300 ms and the later id 1 with 100 ms. At 150 ms just the
    // second is due, and the verdicts come in the order of adding.
    clock.AdvanceMs(150);
    std::vector<int32_t> resent;
    EXPECT_EQ(Scan(list, &resent), (std::vector<int32_t>{cResendList::kNotDue, cResendList::kResend}));
    EXPECT_EQ(resent, std::vector<int32_t>{1});
}

TEST(ResendList, WrappingTickStillComesDue)
{
    Platform::FakeClock clock;
    clock.tickMs = 0xFFFFFF00u;
    cResendList list;
    const uint8_t byte = 0;
    list.Add(3, 1, &byte, 0x200);
    // The tick wraps from 0xFFFFFF00 to 0. At 0x100 the unsigned difference to the start is 0x200,
    // the whole interval, although the tick itself is now smaller.
    clock.AdvanceMs(0x100);
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kNotDue});
    clock.AdvanceMs(0x100);
    EXPECT_EQ(Scan(list), std::vector<int32_t>{cResendList::kResend});
}

TEST(DelayedMessageQueue, KeepsOneMessagePerKeyAndPopsWhatIsDue)
{
    Platform::FakeClock clock;
    clock.tickMs = 1000;
    cDelayedMessageQueue queue;
    queue.AddUnique(Part(5), 1500);
    // The first record wins with its time: part 5 stays at 1500, so it is not due at 1101 below.
    queue.AddUnique(Part(5), 1100);
    EXPECT_EQ(queue.GetCount(), 1) << "a second message of a queued key is dropped";
    queue.AddUnique(Part(6), 1100);
    // Messages without an int property have no key.
    queue.AddUnique(new cEmptyMessage, 2000);
    queue.AddUnique(new cEmptyMessage, 2000);
    EXPECT_EQ(queue.GetCount(), 4);

    EXPECT_EQ(queue.PopDue(), nullptr);
    clock.tickMs = 1100;
    EXPECT_EQ(queue.PopDue(), nullptr) << "due only strictly before now";
    clock.tickMs = 1101;
    cNetworkMessage* due = queue.PopDue();
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(static_cast<cSamplePart*>(due)->GetValue(), 6) << "a later record that is due, past one that is not";
    due->Release();
    // PopFront takes the oldest record whatever its time: part 5 leaves at 1101 though it is due
    // after 1500. The two messages without a key remain.
    cNetworkMessage* front = queue.PopFront();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(static_cast<cSamplePart*>(front)->GetValue(), 5);
    front->Release();
    EXPECT_EQ(queue.GetCount(), 2);
}
