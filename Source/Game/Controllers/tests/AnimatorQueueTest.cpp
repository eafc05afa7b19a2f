/*
 * Checks which commands an animator accepts into its queue, and which seats of a mount point count
 * as free. Commands go in through QueueCommand, and the tests read the outcome from the animator's
 * status, which holds the waiting entries, the last accepted command and the movement flags. No
 * model is loaded and no time passes, so entries leave the queue only when a test removes them or
 * an interrupting command empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/MountPoint.h"

namespace
{
std::vector<std::string> Queue(cHumanAnimator& animator)
{
    std::vector<std::string> commands;
    cAnimatorStatus* status = animator.GetAnimatorStatus();
    for (int32_t i = 0; i < status->GetCommandCount(); ++i)
        commands.push_back(status->GetCommandAt(i)->GetCommand().GetText());
    return commands;
}

// The two flags fixed to false are the instant movement and the set-last-frame flag, so tests that
// need those call QueueCommand directly.
void Queue(cHumanAnimator& animator, const char* command, bool force = false, bool interrupt = false,
           bool interruptable = true)
{
    animator.QueueCommand(command, 1.0f, force, interrupt, false, interruptable, false);
}
} // namespace

TEST(AnimatorQueue, ARepeatedCommandIsDroppedUnlessForced)
{
    cHumanAnimator animator;
    Queue(animator, " WALK ");
    Queue(animator, " WALK ");
    EXPECT_EQ(Queue(animator), (std::vector<std::string>{" WALK "}));

    // With the queue empty, the last command accepted is dropped too, until forced.
    animator.GetAnimatorStatus()->RemoveCommandEntry(0);
    // Removing the entry did not reset the last command, so WALK still counts as a repeat although
    // nothing is waiting.
    Queue(animator, " WALK ");
    EXPECT_TRUE(Queue(animator).empty());
    Queue(animator, " WALK ", true);
    EXPECT_EQ(Queue(animator), (std::vector<std::string>{" WALK "}));
}

TEST(AnimatorQueue, AMovementThatMayNotBeCutDropsEveryUnforcedCommand)
{
    cHumanAnimator animator;
    animator.GetAnimatorStatus()->SetInterruptable(false);
    Queue(animator, " RUN ");
    EXPECT_TRUE(Queue(animator).empty());
    // A refused command must not be recorded as the last one, or a later attempt at it would be
    // dropped as a repeat.
    EXPECT_EQ(animator.GetAnimatorStatus()->GetLastCommand(), cString());
    Queue(animator, " RUN ", true);
    EXPECT_EQ(Queue(animator), (std::vector<std::string>{" RUN "}));
}

TEST(AnimatorQueue, OnlyTheFirstCommandOfAQueueSetsTheFlagsUnlessItInterrupts)
{
    cHumanAnimator animator;
    cAnimatorStatus* status = animator.GetAnimatorStatus();
    animator.QueueCommand(" AIM ", 1.0f, false, false, true, true, true);
    EXPECT_TRUE(status->GetInstantMovement());
    EXPECT_TRUE(status->GetSetLastFrame());
    // STOP passes false for both flags, yet the status keeps what AIM set, because AIM is still
    // waiting ahead of it.
    animator.QueueCommand(" STOP ", 1.0f, false, false, false, true, false);
    EXPECT_TRUE(status->GetInstantMovement());
    EXPECT_EQ(Queue(animator), (std::vector<std::string>{" AIM ", " STOP "}));

    // Interrupting empties the queue first; its flags then apply.
    animator.QueueCommand(" DEATH ", 1.0f, true, true, true, true, false);
    EXPECT_EQ(Queue(animator), (std::vector<std::string>{" DEATH "}));
    EXPECT_TRUE(status->GetInterruptMovement());
    // AIM had set this flag; its being false now shows that DEATH's own flags replaced the old
    // ones.
    EXPECT_FALSE(status->GetSetLastFrame());
    EXPECT_EQ(status->GetLastCommand(), cString(" DEATH "));
}

TEST(AnimatorQueue, ClearingStoppedClearsTheFinalPoseAndRemovalKeepsTheOrder)
{
    cAnimatorStatus status;
    status.SetNoMoreSetFrame(true);
    // Setting stopped leaves the final pose flag alone; only the change back to false clears it.
    status.SetStopped(true);
    EXPECT_TRUE(status.GetNoMoreSetFrame());
    status.SetStopped(false);
    EXPECT_FALSE(status.GetNoMoreSetFrame());

    for (const char* command : {" A ", " B ", " C "})
    {
        auto* entry = new cCommandEntry;
        entry->SetCommand(command);
        // The index -1 appends, so the entries stand as A, B, C before the first is removed.
        status.AddCommandEntry(entry, -1);
    }
    status.RemoveCommandEntry(0);
    ASSERT_EQ(status.GetCommandCount(), 2);
    EXPECT_EQ(status.GetCommandAt(0)->GetCommand(), cString(" B "));
    EXPECT_EQ(status.GetCommandAt(1)->GetCommand(), cString(" C "));
}

TEST(MountPointSeats, ASeatIsFreeWhileActiveAndEmptyOrHoldingTheDead)
{
    // The expected result follows active && (!mounted || dead): a dead occupant does not block a
    // seat, but an inactive seat is not free even when empty.
    struct tCase
    {
        bool active;
        bool mounted;
        bool dead;
        bool free;
    };
    const tCase cases[] = {
        {true, false, false, true}, {true, true, false, false}, {true, true, true, true}, {false, false, false, false},
    };
    cMountPoint mountPoint;
    for (const tCase& c : cases)
    {
        auto* seat = new cMountPosition;
        seat->SetActive(c.active);
        seat->SetMounted(c.mounted);
        seat->SetDead(c.dead);
        EXPECT_EQ(seat->IsFree(), c.free);
        mountPoint.InsertMountPosition(seat, -1);
    }
    // Rows 0 and 2 of the table are free and rows 0 to 2 are active. The first free seat is
    // therefore index 0, and no seat was given a node.
    EXPECT_EQ(mountPoint.CountFreePositions(), 2);
    EXPECT_EQ(mountPoint.CountActivePositions(), 3);
    EXPECT_EQ(mountPoint.CountPositionsWithNode(), 0);
    EXPECT_EQ(mountPoint.FindFreePosition(nullptr), 0);
    // Inserting a seat also sets its link back to the mount point that holds it.
    EXPECT_EQ(*mountPoint.GetMountPosition(2)->GetMountPointAddress(), &mountPoint);

    // Something that is not a seat, as a damaged file could give, does not enter the list.
    mountPoint.InsertMountPosition(new cCommandEntry, -1);
    EXPECT_EQ(mountPoint.GetMountPositionCount(), 4);
}
