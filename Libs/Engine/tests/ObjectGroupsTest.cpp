/*
 * Checks that an object group announces members that join and leave, through the message manager
 * and under the group's name. A listener records each event and can act while it is being
 * announced. Events go out at once unless the group is locked or already announcing; then they
 * wait in a queue until FlushEvents sends them in order. The groups come from one shared instance,
 * so each test has to leave its group without members.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"

namespace
{
// Member is only good for comparing addresses: the object may be released by the time a test
// looks, and it is null if that happened while the event waited.
struct tHeard
{
    int32_t Type;
    cString Name;
    cReferencedObject* Member;
};

// Hears both kinds of group event.
class cGroupEar : public cReferencedObject
{
public:
    cGroupEar()
    {
        // Group events are sent under the class id of the event entry, with the kind as the
        // message number; each kind gets its own listener.
        const int32_t id = int32_t(cSelectorEventEntry::GetClassDescriptor()->GetClassId());
        for (int32_t type : {cSelectorEventEntry::kAdded, cSelectorEventEntry::kRemoved})
            GetMessageManager()->AddListener(
                cMessageListener::Make<&cGroupEar::OnEvent>(this, cMessageListener::kFilterType, nullptr, id, type));
    }
    // One call drops both registrations, as they share object and callback. Without it the manager
    // would call an ear that is gone.
    ~cGroupEar() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cGroupEar::OnEvent>()); }

    void OnEvent(cRoutedMessage* message)
    {
        // The cast is unchecked and relies on group events carrying exactly this parameter type.
        auto* parameter = static_cast<tMessageParameter<cReferencedObject*>*>(message->GetParameter());
        // Recorded before OnHear runs, so the callback already counts the event it reacts to.
        Heard.push_back({message->GetMessageNumber(), message->GetName(), parameter->GetValue()});
        if (OnHear)
            OnHear();
    }

    std::vector<tHeard> Heard;
    std::function<void()> OnHear;
};
} // namespace

TEST(SelectorItem, AnnouncesAddsAndRemovesUnderTheGroupsName)
{
    cGroupEar ear;
    auto* unit = new cEntity();
    cSelectorItem* selection = cObjectGroups::GetInstance()->GetGroup("Selection");
    selection->Add(unit);
    selection->Remove(unit);
    ASSERT_EQ(ear.Heard.size(), 2u);
    EXPECT_EQ(ear.Heard[0].Type, 0);
    EXPECT_STREQ(ear.Heard[0].Name.GetText(), "Selection");
    EXPECT_EQ(ear.Heard[0].Member, unit);
    EXPECT_EQ(ear.Heard[1].Type, 1);
    // Removed, the unit's release is no business of the group any more.
    unit->Release();
    EXPECT_EQ(ear.Heard.size(), 2u);
}

TEST(SelectorItem, AnnouncesTheReleaseOfAMember)
{
    cGroupEar ear;
    auto* unit = new cEntity();
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup("Entities");
    group->Add(unit);
    // No Remove is called: the release alone takes the unit out of the group and announces it.
    unit->Release();
    ASSERT_EQ(ear.Heard.size(), 2u);
    EXPECT_EQ(ear.Heard[1].Type, 1);
    EXPECT_EQ(ear.Heard[1].Member, unit);
    EXPECT_EQ(group->GetCount(), 0);
}

TEST(SelectorItem, KeepsEventsWhileLockedAndAnnouncesThemInOrderAfter)
{
    cGroupEar ear;
    auto* first = new cEntity();
    auto* second = new cEntity();
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup("SelectionGroup1");
    group->SetLocked(true);
    group->Add(first);
    group->Add(second);
    group->Remove(first);
    // Released while its event waits: announced as null, never as a dead pointer.
    second->Release();
    // Four events wait: first added, second added, first removed, second removed by its release.
    // That gives the types 0, 0, 1, 1 below.
    EXPECT_TRUE(ear.Heard.empty());
    EXPECT_EQ(group->GetQueuedCount(), 4);
    group->SetLocked(false);
    // Unlocking sends nothing by itself; the queue waits for FlushEvents.
    EXPECT_TRUE(ear.Heard.empty());
    group->FlushEvents();
    ASSERT_EQ(ear.Heard.size(), 4u);
    const int32_t kTypes[] = {0, 0, 1, 1};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(ear.Heard[size_t(i)].Type, kTypes[i]);
    EXPECT_EQ(ear.Heard[0].Member, first);
    // The release of second clears the pointer in both of its waiting events, the earlier add
    // included.
    EXPECT_EQ(ear.Heard[1].Member, nullptr);
    EXPECT_EQ(ear.Heard[3].Member, nullptr);
    first->Release();
}

TEST(SelectorItem, QueuesWhatAListenerDoesForTheNextAnnouncement)
{
    cGroupEar ear;
    auto* unit = new cEntity();
    auto* other = new cEntity();
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup("Selection");
    ear.OnHear = [&] {
        // Reacts to the first event only; otherwise the announcement of other would call Add
        // again.
        if (ear.Heard.size() == 1)
            group->Add(other);
    };
    group->Add(unit);
    // The add made inside the callback is queued instead of announced within the running one, so
    // just one event was heard.
    ASSERT_EQ(ear.Heard.size(), 1u);
    EXPECT_EQ(group->GetQueuedCount(), 1);
    group->FlushEvents();
    ASSERT_EQ(ear.Heard.size(), 2u);
    EXPECT_EQ(ear.Heard[1].Member, other);
    ear.OnHear = nullptr;
    // Clear announces nothing.
    group->Clear();
    EXPECT_EQ(ear.Heard.size(), 2u);
    EXPECT_EQ(group->GetCount(), 0);
    unit->Release();
    other->Release();
}
