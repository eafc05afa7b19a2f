/*
 * Checks which listeners a cEventListenerList calls and in what order, above all when a callback
 * changes, refires or destroys the list while it is firing, and what the cEvent callback kinds
 * pass on. A cTestTarget logs its tag in the fixture's shared Calls, so a test compares a whole
 * run of calls at once. Its optional Action then runs inside the callback, which is how a test
 * reaches into a firing that is under way. The fixture owns the targets and outlives the lists,
 * which the tests hold themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Event.h"

namespace
{
class cTestTarget : public cObject
{
public:
    cTestTarget(std::vector<std::string>& calls, std::string tag) : Calls(calls), Tag(std::move(tag)) {}

    void OnEvent()
    {
        // Logged before the action runs, so calls from a nested firing stand after the one that
        // started it.
        Calls.push_back(Tag);
        // A copy: the action may replace itself or destroy the list.
        if (std::function<void()> action = Action)
            action();
    }
    void OnValue(uint32_t value) { Calls.push_back(Tag + "=" + std::to_string(value)); }
    void OnObject(cTestTarget* object) { Calls.push_back(Tag + "<-" + (object != nullptr ? object->Tag : "null")); }

    std::vector<std::string>& Calls;
    std::string Tag;
    std::function<void()> Action;
};

class EventList : public ::testing::Test
{
protected:
    // Each target has its own allocation, so the references handed out stay valid when the vector
    // grows.
    cTestTarget& Target(const std::string& tag)
    {
        m_Targets.push_back(std::make_unique<cTestTarget>(Calls, tag));
        return *m_Targets.back();
    }
    // Listens with the target's OnEvent.
    static cEventListener* Listen(cEventListenerList& list, int32_t eventId, int32_t subId, cTestTarget& target)
    {
        return list.AddListener(eventId, subId,
                                new cEvent::cCallBackVoid(&target, cEvent::Function<&cTestTarget::OnEvent>()));
    }

    // Declared before m_Targets and so destroyed after them, as the targets hold a reference to
    // it.
    std::vector<std::string> Calls;

private:
    std::vector<std::unique_ptr<cTestTarget>> m_Targets;
};

// -1 means no sub id on either side. Firing 5/3 reaches "5/any" and "5/3" but not "5/4"; firing
// 5/-1 reaches all three.
TEST_F(EventList, SubIdNarrowsOnlyWhenBothSidesGiveOne)
{
    cEventListenerList list;
    Listen(list, 5, -1, Target("5/any"));
    Listen(list, 5, 3, Target("5/3"));
    Listen(list, 5, 4, Target("5/4"));
    Listen(list, 6, -1, Target("6/any"));
    struct Case
    {
        int32_t eventId, subId;
        std::vector<std::string> called;
    };
    const Case kCases[] = {
        {5, -1, {"5/any", "5/3", "5/4"}},
        {5, 3, {"5/any", "5/3"}},
        {6, 3, {"6/any"}},
        {7, -1, {}},
    };
    for (const Case& c : kCases)
    {
        Calls.clear();
        list.FireEventToListeners(c.eventId, c.subId);
        EXPECT_EQ(Calls, c.called) << c.eventId << "/" << c.subId;
    }
}

TEST_F(EventList, EntryAddedDuringAFiringWaitsUnlessAFiringStartsAfterIt)
{
    cEventListenerList list;
    cTestTarget& adder = Target("adder");
    cTestTarget& added = Target("added");
    Listen(list, 1, -1, adder);
    // The action clears itself first so that a later firing does not add a second entry; OnEvent
    // runs a copy, so the lambda still runs to its end.
    adder.Action = [&] {
        adder.Action = nullptr;
        Listen(list, 1, -1, added);
    };
    list.FireEventToListeners(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder"}));
    Calls.clear();
    list.FireEventToListeners(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder", "added"}));

    // A nested firing clears every pending mark, so both it and the rest of the outer one call the entry.
    cEventListenerList nested;
    cTestTarget& starter = Target("starter");
    cTestTarget& late = Target("late");
    Listen(nested, 1, -1, starter);
    starter.Action = [&] {
        starter.Action = nullptr;
        Listen(nested, 1, -1, late);
        nested.FireEventToListeners(1);
    };
    Calls.clear();
    nested.FireEventToListeners(1);
    // The outer firing calls starter, which adds late and fires again: starter, late. The outer
    // one then goes on to late, which is no longer pending.
    EXPECT_EQ(Calls, (std::vector<std::string>{"starter", "starter", "late", "late"}));
}

TEST_F(EventList, EntryWithdrawnDuringAFiringIsDeletedWhenTheOutermostEnds)
{
    cEventListenerList list;
    cTestTarget& withdrawer = Target("withdrawer");
    Listen(list, 1, -1, withdrawer);
    cEventListener* victim = Listen(list, 1, -1, Target("victim"));
    Listen(list, 1, -1, Target("third"));
    Listen(list, 1, -1, Target("last"));
    int32_t countAfterPurge = 0;
    withdrawer.Action = [&] {
        withdrawer.Action = nullptr;
        victim->Remove();
        list.PurgeRemovedEntries(); // does nothing while firing
        list.FireEventToListeners(1);
        countAfterPurge = list.GetCount();
    };
    list.FireEventToListeners(1);
    // Outer withdrawer, then the nested run withdrawer, third, last, then the outer run goes on
    // with third, last. The victim is skipped in both but still counted, hence 4 until the
    // outermost firing ends.
    EXPECT_EQ(Calls, (std::vector<std::string>{"withdrawer", "withdrawer", "third", "last", "third", "last"}));
    EXPECT_EQ(countAfterPurge, 4);
    // The last entry took the deleted one's place.
    ASSERT_EQ(list.GetCount(), 3);
    Calls.clear();
    list.FireEventToListeners(1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"withdrawer", "last", "third"}));
}

TEST_F(EventList, ListDestroyedByItsOwnCallbackStopsTheFiring)
{
    // In the nested row the inner firing deletes the list while the outer one is still on the
    // stack, so both must stop without touching it: "first", "first", "destroyer" and no "after".
    for (bool nestedFiring : {false, true})
    {
        Calls.clear();
        auto* list = new cEventListenerList;
        cTestTarget& first = Target("first");
        cTestTarget& destroyer = Target("destroyer");
        Listen(*list, 1, -1, first);
        Listen(*list, 1, -1, destroyer);
        Listen(*list, 1, -1, Target("after"));
        if (nestedFiring)
        {
            first.Action = [&first, list] {
                first.Action = nullptr;
                list->FireEventToListeners(1);
            };
        }
        destroyer.Action = [list] { delete list; };
        list->FireEventToListeners(1);
        EXPECT_EQ(Calls, nestedFiring ? (std::vector<std::string>{"first", "first", "destroyer"})
                                      : (std::vector<std::string>{"first", "destroyer"}));
    }
}

TEST_F(EventList, CallbackKindsPassWhatTheyHold)
{
    cTestTarget& target = Target("target");
    cTestTarget& argument = Target("argument");
    cEvent::cCallBackDWord dword(&target, cEvent::Function<&cTestTarget::OnValue>(), 7);
    dword.Invoke();
    cEvent::cCallBackObject object(&target, cEvent::Function<&cTestTarget::OnObject>());
    // Holds no object, so Invoke passes null, while InvokeWithObject passes its argument instead.
    object.Invoke();
    object.InvokeWithObject(&argument);
    cEvent::cCallBack plain(&target);
    object.InvokeWithObject(&plain); // not a cTestTarget: no call
    EXPECT_EQ(Calls, (std::vector<std::string>{"target=7", "target<-null", "target<-argument"}));

    // Made by class name: empty name, no target, no function; it does nothing until both are set.
    cEvent::cCallBackRoot::GetClassDescriptor();
    cClassDescriptor* descriptor = cClassRegistry::FindClass("cEvent::cCallBackRoot");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->GetBase()->GetName().GetText(), "cEvent::cCallBack");
    auto* root = dynamic_cast<cEvent::cCallBackRoot*>(descriptor->CreateInstance());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetName().IsEmpty());
    Calls.clear();
    // Three calls, one log entry: the first has neither target nor function, the second a function
    // only, the third both.
    root->Invoke();
    root->SetFunction(cEvent::Function<&cTestTarget::OnValue>());
    root->Invoke();
    root->SetTarget(&target);
    root->SetValue(3);
    root->Invoke();
    EXPECT_EQ(Calls, (std::vector<std::string>{"target=3"}));
    root->Destroy();
}
} // namespace
