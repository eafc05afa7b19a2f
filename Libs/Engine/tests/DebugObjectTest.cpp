/*
 * Sends numbered messages to cDebugObject helpers and checks when they arm, disarm, hook into the
 * editor and leave the registry. Send addresses a message to the cDebugObject class and
 * SendReferenced to its base class; a live probe picks it up, changes switch A or B, and counts
 * the hooks that follow. A probe is armed while both switches are on, and in that time it holds
 * one editor callback record and one timer. The message manager, time manager and callback list
 * are shared by the tests, so results are compared per probe or against a count taken first.
 */
#include <gtest/gtest.h>

#include "Libs/Engine/Shell/DebugObject.h"
#include "Libs/Engine/Editor/EditorCallbacks.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
// A helper that asks for every hook and counts what it hears.
class cProbe : public cDebugObject
{
public:
    // The registry files a probe under this value, so a test sets group before it calls
    // Register().
    int32_t GetGroup() override { return group; }
    bool WantsTimer() override { return true; }
    void OnArmed() override { ++armed; }
    void OnDisarmed() override { ++disarmed; }
    void OnCallback() override { ++callbacks; }

    int32_t group = 0;
    int32_t armed = 0;
    int32_t disarmed = 0;
    int32_t callbacks = 0;
};

// Without a sender, null goes out, and a probe whose watch was not set reacts to that.
void Send(int32_t number, cReferencedObject* sender = nullptr)
{
    GetMessageManager()->Dispatch(sender, int32_t(cDebugObject::GetClassDescriptor()->GetClassId()), number);
}

void SendReferenced(int32_t number, cReferencedObject* sender)
{
    GetMessageManager()->Dispatch(sender, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), number);
}

// Counts the records of this one probe, so other armed objects do not disturb the result.
int32_t EditorRecords(const cProbe& probe)
{
    return GetEditorCallbacks().Count(kEditorCallbackDebugObject, &probe);
}

TEST(DebugObject, ArmsWhileBothSwitchesAreOnAndOnlyThen)
{
    cProbe probe;
    struct Step
    {
        int32_t message;
        bool switchA, switchB, armed;
        int32_t armedCount, disarmedCount;
    };
    // The rows run on one probe: each starts from the state the row before left, and the two
    // counts are running totals. Repeating a message already in effect changes nothing, as the
    // second 0 shows, where armedCount stays 1.
    const Step steps[] = {
        {0, true, false, false, 0, 0}, {2, true, true, true, 1, 0},  {0, true, true, true, 1, 0},
        {1, false, true, false, 1, 1}, {2, false, true, false, 1, 1}, {0, true, true, true, 2, 1},
        {5, true, false, false, 2, 2}, {4, true, true, true, 3, 2},   {3, true, false, false, 3, 3},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.message);
        Send(step.message);
        EXPECT_EQ(probe.IsSwitchA(), step.switchA);
        EXPECT_EQ(probe.IsSwitchB(), step.switchB);
        EXPECT_EQ(probe.IsArmed(), step.armed);
        EXPECT_EQ(probe.armed, step.armedCount);
        EXPECT_EQ(probe.disarmed, step.disarmedCount);
        // Armed: one editor callback record, called by the editor's walk.
        EXPECT_EQ(EditorRecords(probe), step.armed ? 1 : 0);
    }
}

TEST(DebugObject, EditorCallbackAndTimerFollowTheArming)
{
    cProbe probe;
    const int32_t timersBefore = GetTimeManager()->GetTimerCount();
    Send(0);
    Send(2);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timersBefore + 1);
    GetEditorCallbacks().Call(kEditorCallbackDebugObject);
    EXPECT_EQ(probe.callbacks, 1);
    Send(1);
    // Disarming removed the record, so this walk passes the probe by and its count stays 1.
    GetEditorCallbacks().Call(kEditorCallbackDebugObject);
    EXPECT_EQ(probe.callbacks, 1);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timersBefore);
}

TEST(DebugObject, MessagesFromAnotherSenderAreIgnoredButMessage7ResetsFromAnyone)
{
    cProbe probe;
    cProbe stranger;
    Send(0, &stranger);
    EXPECT_FALSE(probe.IsSwitchA());
    // The watch belongs to switch A alone: the stranger's message 0 now counts, while message 2
    // still reaches switch B without a sender.
    probe.GetWatchA() = &stranger;
    Send(0, &stranger);
    Send(2);
    EXPECT_TRUE(probe.IsArmed());

    cProbe other;
    SendReferenced(6, &other);
    EXPECT_TRUE(probe.IsArmed());
    // Message 7 clears switch A whoever sends it and leaves B on, which is enough to disarm.
    SendReferenced(7, &other);
    EXPECT_FALSE(probe.IsSwitchA());
    EXPECT_TRUE(probe.IsSwitchB());
    EXPECT_FALSE(probe.IsArmed());
    EXPECT_EQ(probe.disarmed, 1);
}

TEST(DebugObject, RegistryGrowsToTheGroupAndForgetsTheDead)
{
    // On the heap, because Delete() ends it in the middle of the test while the others live on.
    auto* first = new cProbe;
    first->group = 3;
    first->Register();
    cProbe second;
    second.group = 3;
    second.Register();
    cProbe wild;
    wild.group = -1;
    wild.Register();
    ASSERT_EQ(GetDebugObjects(3).GetCount(), 2);
    EXPECT_EQ(GetDebugObjects(3)[0], first);
    EXPECT_EQ(GetDebugObjects(0).GetCount(), 0);
    // A negative group is filed in no list, and asking for it gives an empty one.
    EXPECT_EQ(GetDebugObjects(-1).GetCount(), 0);

    Send(0);
    Send(2);
    EXPECT_TRUE(first->IsArmed());
    first->Delete();
    ASSERT_EQ(GetDebugObjects(3).GetCount(), 1);
    EXPECT_EQ(GetDebugObjects(3)[0], &second);
    // The dead object's editor record went with it; the walk calls the living only.
    GetEditorCallbacks().Call(kEditorCallbackDebugObject);
    EXPECT_EQ(second.callbacks, 1);
}
} // namespace
