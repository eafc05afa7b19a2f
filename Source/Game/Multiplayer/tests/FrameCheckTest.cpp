/*
 * Drives cFrameSyncCheck by hand: own frames go in through OnFrameExecuted, peers' sums through
 * OnChecksumArrived, and a divergence comes back as a routed message that the listener collects.
 * Reset takes the interval between check frames and the local client id. A listener is made before
 * the first sum goes in, so that no report is missed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Multiplayer/FrameCheck.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

namespace
{
// Listens for the desync event as the multiplayer manager does.
class DesyncListener : public cReferencedObject
{
public:
    DesyncListener()
    {
        // The message type is the class id of cSyncChecker, which a class without instances still
        // has.
        GetMessageManager()->AddListener(cMessageListener::Make<&DesyncListener::OnDesync>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cSyncChecker::GetClassDescriptor()->GetClassId()), 0));
    }
    void OnDesync(cRoutedMessage* message)
    {
        // The report is copied, so a test can read it after the message has gone.
        if (const tDesyncReport* report = GetParameterValue<tDesyncReport>(message->GetParameter()))
            reports.push_back(*report);
    }
    std::vector<tDesyncReport> reports;
};

// A peer's check for the frame arrives.
void Arrive(cFrameSyncCheck& check, int32_t frame, uint32_t checksum, int32_t sender = 1)
{
    auto* message = new cSCRChecksum;
    message->FrameID = frame;
    message->ClientID = sender;
    message->Checksum = checksum;
    check.OnChecksumArrived(*message);
    message->Release();
}
} // namespace

TEST(FrameCheck, EveryIntervalthFrameIsSentAndEqualSumsAgree)
{
    DesyncListener listener;
    cFrameSyncCheck check;
    check.Reset(5, 1);
    for (int32_t frame = 1; frame <= 20; ++frame)
    {
        // Null between check frames; otherwise the caller holds a reference and must release it.
        cSCRChecksum* sent = check.OnFrameExecuted(frame, uint32_t(frame * 11));
        EXPECT_EQ(sent != nullptr, frame % 5 == 0) << frame;
        if (sent == nullptr)
            continue;
        EXPECT_EQ(sent->FrameID, frame);
        EXPECT_EQ(sent->Checksum, uint32_t(frame * 11));
        EXPECT_EQ(sent->ClientID, 1);
        // The own sum comes back first, then a peer's equal one; neither may count as a
        // divergence.
        check.OnChecksumArrived(*sent);
        Arrive(check, frame, uint32_t(frame * 11));
        sent->Release();
    }
    EXPECT_FALSE(check.HasDiverged());
    EXPECT_TRUE(listener.reports.empty());
}

TEST(FrameCheck, AMismatchIsReportedOnceWithItsFrameIdAndSums)
{
    DesyncListener listener;
    cFrameSyncCheck check;
    check.Reset(5, 2);
    for (int32_t frame = 1; frame <= 10; ++frame)
        if (cSCRChecksum* sent = check.OnFrameExecuted(frame, 100u + uint32_t(frame)))
            sent->Release();
    // The own sum of frame 5 is 100 + 5 = 105, so this one agrees. Frame 10 has 110: 999 from
    // client 3 is reported, and 998 from client 1 differs too but adds no second report.
    Arrive(check, 5, 105);
    Arrive(check, 10, 999, 3);
    Arrive(check, 10, 998, 1);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].Frame, 10);
    EXPECT_EQ(listener.reports[0].LocalId, 2);
    EXPECT_EQ(listener.reports[0].LocalChecksum, 110u);
    EXPECT_EQ(listener.reports[0].OtherChecksum, 999u);
    // The client whose sum differed, as its message names it.
    EXPECT_EQ(listener.reports[0].OtherId, 3);
    EXPECT_TRUE(check.HasDiverged());
}

TEST(FrameCheck, ASumAheadOfTheOwnFrameWaitsForIt)
{
    DesyncListener listener;
    cFrameSyncCheck check;
    check.Reset(5, 0);
    // A faster peer's sums come first; frames 3 and 7 are no check points and are never compared.
    Arrive(check, 5, 1);
    Arrive(check, 10, 2, 4);
    Arrive(check, 3, 77);
    // The own 1 at frame 5 equals the sum already waiting, so nothing is reported up to frame 9.
    for (int32_t frame = 1; frame <= 9; ++frame)
        if (cSCRChecksum* sent = check.OnFrameExecuted(frame, frame == 5 ? 1u : 50u))
            sent->Release();
    EXPECT_TRUE(listener.reports.empty());
    // The own 3 meets the waiting 2 from client 4, so the report comes out of this call without a
    // further arrival.
    if (cSCRChecksum* sent = check.OnFrameExecuted(10, 3))
        sent->Release();
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].Frame, 10);
    EXPECT_EQ(listener.reports[0].OtherChecksum, 2u);
    EXPECT_EQ(listener.reports[0].OtherId, 4);
}

TEST(FrameCheck, OnlyTheLastSixtyFourSumsAreKept)
{
    DesyncListener listener;
    cFrameSyncCheck check;
    check.Reset(1, 0);
    // With an interval of 1 each frame leaves a sum; after 100 frames the last 64 are those of
    // frames 37 to 100.
    for (int32_t frame = 1; frame <= 100; ++frame)
        if (cSCRChecksum* sent = check.OnFrameExecuted(frame, 7))
            sent->Release();
    // Frame 30 is gone: nothing to compare with, nothing reported; frame 40 is kept.
    Arrive(check, 30, 8);
    EXPECT_TRUE(listener.reports.empty());
    Arrive(check, 40, 8);
    EXPECT_EQ(listener.reports.size(), 1u);
}
