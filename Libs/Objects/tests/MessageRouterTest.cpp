/*
 * Registers listeners with the message manager, dispatches messages and compares the calls, which
 * all receivers log in one shared list. A dispatch runs in passes: listeners for sender and type
 * first, then type, then sender, then name, each pass in registration order. Many tests hook an
 * action into a receiver that dispatches again, adds or withdraws listeners, or destroys receivers
 * and senders while the walk is still under way. A killed listener is no longer called, but its
 * record stays until a dispatch or a purge frees it, and GetRecordCount makes that visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"

namespace
{
// Shows up as the literal 7 in the case tables and in strings such as "7:1:".
constexpr int32_t kUnitClass = 7;

// Logs its tag on every call and then runs its action, which may do anything a game object may.
class cTestReceiver : public cReferencedObject
{
public:
    cTestReceiver(std::vector<std::string>& calls, std::string tag) : Calls(calls), Tag(std::move(tag)) {}

    // The tag is logged before the action runs, so nested calls appear after the call that caused
    // them. Nothing of the receiver may be touched once the action has returned, since it may be
    // destroyed by then.
    void OnMessage(cRoutedMessage* message)
    {
        Calls.push_back(Tag);
        // A copy: the action may replace itself or destroy the receiver.
        if (std::function<void(cRoutedMessage*)> action = Action)
            action(message);
    }
    // A second callback on the same receiver, told apart in the log by its suffix. Removing
    // listeners by the OnMessage callback must leave this one's listeners alone.
    void OnOther(cRoutedMessage*) { Calls.push_back(Tag + "/other"); }

    // Refers to the fixture's list, so the log remains readable after the receiver is deleted.
    std::vector<std::string>& Calls;
    std::string Tag;
    // May be empty, in which case a call is only logged.
    std::function<void(cRoutedMessage*)> Action;
};

class MessageRouter : public ::testing::Test
{
protected:
    // The caller owns the receiver. A raw pointer is used because several tests delete receivers
    // in the middle of a dispatch.
    cTestReceiver* MakeReceiver(const std::string& tag) { return new cTestReceiver(Calls, tag); }

    // Every listener made here uses the OnMessage callback, which is what the removal tests name
    // when they withdraw them.
    static void Listen(cTestReceiver* receiver, int32_t flags, cReferencedObject* sender, int32_t classId,
                       int32_t number, const char* name = "")
    {
        GetMessageManager()->AddListener(
            cMessageListener::Make<&cTestReceiver::OnMessage>(receiver, flags, sender, classId, number, name));
    }

    // "classId:number:name" of every listener still alive on the receiver.
    static std::vector<std::string> LiveListeners(cReferencedObject* receiver)
    {
        std::vector<std::string> found;
        // The listeners are found through the receiver's referrers. A reference that is no
        // listener link, or a link without a holder, is skipped. A listener without a type prints
        // as "-666:-666:" followed by its name.
        for (tObjectRef<>* reference : receiver->GetReferrers())
        {
            auto* link = dynamic_cast<cMsgHandlerLinkB*>(reference);
            if (link == nullptr || link->GetHolder() == nullptr)
                continue;
            const cMessageListener& listener = *link->GetHolder();
            found.push_back(std::to_string(listener.GetClassId()) + ":" + std::to_string(listener.GetMessageNumber()) +
                            ":" + listener.GetName().GetText());
        }
        // Sorting makes the result independent of the order in which the referrers are kept.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<std::string> Calls;
};

constexpr int32_t kName = cMessageListener::kFilterName;
constexpr int32_t kSender = cMessageListener::kFilterSender;
constexpr int32_t kType = cMessageListener::kFilterType;
constexpr int32_t kSenderAndType = cMessageListener::kFilterSenderAndType;

TEST_F(MessageRouter, CallsPassByPassAndEachPassInRegistrationOrder)
{
    cReferencedObject sender;
    cTestReceiver* byName = MakeReceiver("name");
    cTestReceiver* bySender = MakeReceiver("sender");
    cTestReceiver* byType = MakeReceiver("type");
    cTestReceiver* byBoth = MakeReceiver("both");
    cTestReceiver* byType2 = MakeReceiver("type2");
    // The registration order is deliberately not the pass order: "both" is registered fourth but
    // must be called first, and "name" is registered first but comes last.
    Listen(byName, kName, nullptr, kUnsetMessageType, kUnsetMessageType, "Hit");
    Listen(bySender, kSender, &sender, kUnsetMessageType, kUnsetMessageType);
    Listen(byType, kType, nullptr, kUnitClass, 1);
    Listen(byBoth, kSenderAndType, &sender, kUnitClass, 1);
    Listen(byType2, kType, nullptr, kUnitClass, 1);
    Listen(byType, kType, nullptr, kUnitClass, 1); // the same listener twice is two listeners

    GetMessageManager()->Dispatch(&sender, kUnitClass, 1, "Hit");
    EXPECT_EQ(Calls, (std::vector<std::string>{"both", "type", "type2", "type", "sender", "name"}));

    Calls.clear();
    // Without a name in the message the name pass calls nobody, and the other passes are
    // unaffected.
    GetMessageManager()->Dispatch(&sender, kUnitClass, 1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"both", "type", "type2", "type", "sender"}));

    for (cTestReceiver* receiver : {byName, bySender, byType, byBoth, byType2})
        delete receiver;
}

TEST_F(MessageRouter, MatchesExactlyWhatTheFilterNames)
{
    enum eSender
    {
        kNone,
        kFirst,
        kSecond
    };
    // The first fields describe the listener, those from sendSender on the message, and the last
    // says whether the two must meet.
    struct Case
    {
        const char* what;
        int32_t flags;
        eSender listenSender;
        int32_t classId, number;
        const char* listenName;
        eSender sendSender;
        int32_t sendClassId, sendNumber;
        const char* sendName;
        bool called;
    };
    // In the two twin rows classId * 251 + number agrees on both sides: 1 * 251 + 0 = 0 * 251 +
    // 251, and 7 * 251 + 1000 = 8 * 251 + 749 = 2757. An unset type and a null sender are ordinary
    // values here, not wildcards: a listener for the null sender hears only messages without a
    // sender. A filter on the sender alone ignores the type, so 7, 1 hears 3, 3.
    const Case kCases[] = {
        {"type", kType, kNone, 7, 1, "", kFirst, 7, 1, "", true},
        {"other number", kType, kNone, 7, 1, "", kFirst, 7, 2, "", false},
        // Both pairs share the packed type key of the original; they must stay apart.
        {"number 251 and next class", kType, kNone, 1, 0, "", kFirst, 0, 251, "", false},
        {"large number and its key twin", kType, kNone, 7, 1000, "", kFirst, 8, 749, "", false},
        {"large number", kSenderAndType, kFirst, 7, 1000, "", kFirst, 7, 1000, "", true},
        {"unset type", kType, kNone, kUnsetMessageType, kUnsetMessageType, "", kNone, kUnsetMessageType,
         kUnsetMessageType, "", true},
        {"null sender and type", kSenderAndType, kNone, 7, 1, "", kNone, 7, 1, "", true},
        {"null sender", kSender, kNone, 7, 1, "", kNone, 3, 3, "", true},
        {"null sender, message from one", kSender, kNone, 7, 1, "", kFirst, 7, 1, "", false},
        {"other sender", kSenderAndType, kFirst, 7, 1, "", kSecond, 7, 1, "", false},
        {"name", kName, kNone, 0, 0, "Hit", kFirst, 9, 9, "Hit", true},
        {"name in other case", kName, kNone, 0, 0, "Hit", kFirst, 9, 9, "hit", false},
        {"message without name", kName, kNone, 0, 0, "Hit", kFirst, 9, 9, "", false},
    };
    cReferencedObject first;
    cReferencedObject second;
    // The table holds only enum values, which are turned into objects here; kNone becomes a null
    // sender.
    auto senderOf = [&](eSender which) -> cReferencedObject* {
        return which == kFirst ? &first : which == kSecond ? &second : nullptr;
    };
    for (const Case& c : kCases)
    {
        Calls.clear();
        cTestReceiver* receiver = MakeReceiver(c.what);
        Listen(receiver, c.flags, senderOf(c.listenSender), c.classId, c.number, c.listenName);
        GetMessageManager()->Dispatch(senderOf(c.sendSender), c.sendClassId, c.sendNumber, c.sendName);
        EXPECT_EQ(Calls.size(), c.called ? 1u : 0u) << c.what;
        // The listener dies with its receiver, so it cannot answer the message of the next row.
        delete receiver;
    }
}

TEST_F(MessageRouter, ClassesOfOneMessageNumberSpreadOverTheTypeBuckets)
{
    // Every class posts its message 0 and 2: the classes must not share one bucket per number.
    for (int32_t number : {0, 2})
    {
        std::vector<int32_t> buckets;
        for (int32_t classId = 0; classId < 251; ++classId)
            buckets.push_back(cMessageRouter::TypeBucketOf(classId, number));
        // unique drops only neighbouring duplicates, so the buckets are sorted first. If the
        // bucket depended on the number alone, a single one would be left.
        std::sort(buckets.begin(), buckets.end());
        buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
        EXPECT_GT(buckets.size(), 100u) << number;
    }
}

TEST_F(MessageRouter, ManyListenersThatKilledThemselvesAreFreedByTheNextDispatch)
{
    // A chain of a level's nodes: each hears the level's end of reading once and withdraws.
    std::vector<std::unique_ptr<cTestReceiver>> nodes;
    for (int i = 0; i < 20000; ++i)
    {
        nodes.push_back(std::make_unique<cTestReceiver>(Calls, ""));
        cTestReceiver* node = nodes.back().get();
        // The listener withdraws itself while it is being called, so its record cannot go away
        // before the call returns.
        node->Action = [node](cRoutedMessage*) {
            GetMessageManager()->RemoveListeners(node, MessageCallback<&cTestReceiver::OnMessage>());
        };
        Listen(node, kType, nullptr, kUnitClass, 2);
    }
    GetMessageManager()->Dispatch(nullptr, kUnitClass, 2);
    EXPECT_EQ(Calls.size(), 20000u);
    // This dispatch calls nobody: it meets 20000 dead records on its way and frees them, which
    // brings the count to 0.
    GetMessageManager()->Dispatch(nullptr, kUnitClass, 2);
    EXPECT_EQ(Calls.size(), 20000u);
    EXPECT_EQ(GetMessageManager()->GetRecordCount(), 0);
}

// Listeners of senders of their own on one receiver, enough to pass the sender-and-type table's load.
void FillSenderAndTypeTable(cTestReceiver* filler, std::vector<std::unique_ptr<cReferencedObject>>& senders)
{
    // Taken once before the loop, since the table may grow while it is being filled. With 64
    // buckets, for example, this would be 64 * 8 + 100 = 612 listeners.
    const size_t count = size_t(GetMessageManager()->GetSenderAndTypeBucketCount()) * 8 + 100;
    for (size_t i = 0; i < count; ++i)
    {
        // The caller must keep the senders, because a listener dies with the sender it filters on
        // and the table would empty again.
        senders.push_back(std::make_unique<cReferencedObject>());
        GetMessageManager()->AddListener(cMessageListener::Make<&cTestReceiver::OnOther>(
            filler, kSenderAndType, senders.back().get(), kUnitClass, 3));
    }
}

TEST_F(MessageRouter, AGrownTableCallsEachKeysListenersInTheirRegistrationOrder)
{
    cReferencedObject sender;
    cTestReceiver* a = MakeReceiver("a");
    cTestReceiver* b = MakeReceiver("b");
    cTestReceiver* filler = MakeReceiver("filler");
    Listen(a, kSenderAndType, &sender, kUnitClass, 3);
    // Listeners on the sender alone are mixed in between, so the test also sees that growth leaves
    // that pass and its order alone.
    Listen(b, kSender, &sender, kUnitClass, 3);
    Listen(b, kSenderAndType, &sender, kUnitClass, 3);
    const uint32_t before = GetMessageManager()->GetSenderAndTypeBucketCount();
    std::vector<std::unique_ptr<cReferencedObject>> senders;
    FillSenderAndTypeTable(filler, senders);
    Listen(a, kSender, &sender, kUnitClass, 3);
    Listen(a, kSenderAndType, &sender, kUnitClass, 3);
    EXPECT_GT(GetMessageManager()->GetSenderAndTypeBucketCount(), before);

    GetMessageManager()->Dispatch(&sender, kUnitClass, 3);
    // The first three calls are the sender-and-type listeners a, b, a; the last two are the sender
    // listeners b, a. Each group includes one registered after the table was filled.
    EXPECT_EQ(Calls, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
    // One of the fillers must be found under its own key after the growth, and only that one: a
    // single sixth call.
    GetMessageManager()->Dispatch(senders[7].get(), kUnitClass, 3);
    EXPECT_EQ(Calls.back(), "filler/other");
    EXPECT_EQ(Calls.size(), 6u);
    for (cTestReceiver* receiver : {a, b, filler})
        delete receiver;
}

TEST_F(MessageRouter, ATableGrowsOnlyOnceNoDispatchIsWalkingIt)
{
    cReferencedObject sender;
    cTestReceiver* adder = MakeReceiver("adder");
    cTestReceiver* after = MakeReceiver("after");
    cTestReceiver* filler = MakeReceiver("filler");
    std::vector<std::unique_ptr<cReferencedObject>> senders;
    uint32_t duringWalk = 0;
    adder->Action = [&](cRoutedMessage*) {
        // Cleared first so that the second dispatch does not fill the table again. The running
        // lambda survives this, since OnMessage calls a copy.
        adder->Action = nullptr;
        FillSenderAndTypeTable(filler, senders);
        duringWalk = GetMessageManager()->GetSenderAndTypeBucketCount();
    };
    Listen(adder, kSenderAndType, &sender, kUnitClass, 4);
    Listen(after, kSenderAndType, &sender, kUnitClass, 4);
    const uint32_t before = GetMessageManager()->GetSenderAndTypeBucketCount();

    // The walk goes on over the bucket it holds, to the listener after the one that filled the table.
    GetMessageManager()->Dispatch(&sender, kUnitClass, 4);
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder", "after"}));
    // The table was filled past its load during the walk, but its bucket count must not have
    // changed yet.
    EXPECT_EQ(duringWalk, before);
    // A registration outside any dispatch; by the time it returns, the growth that was put off
    // must have happened.
    Listen(after, kSenderAndType, &sender, kUnitClass, 4);
    EXPECT_GT(GetMessageManager()->GetSenderAndTypeBucketCount(), before);
    Calls.clear();
    GetMessageManager()->Dispatch(&sender, kUnitClass, 4);
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder", "after", "after"}));
    for (cTestReceiver* receiver : {adder, after, filler})
        delete receiver;
}

TEST_F(MessageRouter, NestedDispatchSkipsTheRunningListenerAndCallsTheOthers)
{
    cTestReceiver* first = MakeReceiver("first");
    cTestReceiver* second = MakeReceiver("second");
    Listen(first, kType, nullptr, kUnitClass, 1);
    Listen(second, kType, nullptr, kUnitClass, 1);
    // Sends the same message again from inside its own call. Without the rule that a running
    // listener is skipped, this would recurse without end.
    first->Action = [](cRoutedMessage* message) {
        GetMessageManager()->Dispatch(message->GetSender(), kUnitClass, 1);
    };

    GetMessageManager()->Dispatch(nullptr, kUnitClass, 1);
    // The first "second" comes from the nested dispatch, the other from the outer one as it goes
    // on.
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "second", "second"}));
    delete first;
    delete second;
}

TEST_F(MessageRouter, ListenerAddedDuringADispatchWaitsForTheNextOne)
{
    cTestReceiver* adder = MakeReceiver("adder");
    cTestReceiver* added = MakeReceiver("added");
    Listen(adder, kType, nullptr, kUnitClass, 1);
    adder->Action = [&](cRoutedMessage*) {
        // Cleared so that the dispatch after this one does not register another listener.
        adder->Action = nullptr;
        Listen(added, kType, nullptr, kUnitClass, 1);
        Calls.push_back("nested:");
        GetMessageManager()->Dispatch(nullptr, kUnitClass, 1); // begun after the registration
        Calls.push_back("outer:");
    };

    GetMessageManager()->Dispatch(nullptr, kUnitClass, 1);
    // The nested dispatch began after the registration and calls the new listener. The outer one
    // began before it, so nothing follows "outer:" although the listener is in place by then.
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder", "nested:", "added", "outer:"}));

    Calls.clear();
    GetMessageManager()->Dispatch(nullptr, kUnitClass, 1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"adder", "added"}));
    delete adder;
    delete added;
}

TEST_F(MessageRouter, ListenerKilledDuringADispatchIsNeverCalledAndFreedOnce)
{
    // first withdraws second and dispatches again; in there third destroys itself and dispatches once
    // more while it is dead and still running; back in first, fourth is destroyed before the outer
    // dispatch reaches it.
    cReferencedObject sender;
    cTestReceiver* first = MakeReceiver("first");
    cTestReceiver* second = MakeReceiver("second");
    cTestReceiver* third = MakeReceiver("third");
    cTestReceiver* fourth = MakeReceiver("fourth");
    Listen(first, kType, nullptr, kUnitClass, 1);
    Listen(second, kType, nullptr, kUnitClass, 1);
    Listen(third, kType, nullptr, kUnitClass, 1);
    // Filtering on the sender puts this listener in a later pass, so it is reached after all the
    // type listeners.
    Listen(fourth, kSender, &sender, kUnsetMessageType, kUnsetMessageType);
    first->Action = [&](cRoutedMessage*) {
        // Cleared so that the final dispatch cannot delete fourth a second time.
        first->Action = nullptr;
        GetMessageManager()->RemoveListeners(second, MessageCallback<&cTestReceiver::OnMessage>());
        GetMessageManager()->Dispatch(&sender, kUnitClass, 1);
        delete fourth;
    };
    third->Action = [&](cRoutedMessage*) {
        // This destroys the receiver along with its Action member. The lambda goes on only because
        // OnMessage is running a copy, and it uses nothing but the test's own variables from here
        // on.
        delete third;
        GetMessageManager()->Dispatch(&sender, kUnitClass, 1);
    };

    GetMessageManager()->Dispatch(&sender, kUnitClass, 1);
    // fourth is called by the innermost dispatch and again by the one around it, never by the outer.
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "third", "fourth", "fourth"}));
    EXPECT_EQ(GetMessageManager()->GetRecordCount(), 1); // the outer dispatch freed what it met dead

    Calls.clear();
    GetMessageManager()->Dispatch(&sender, kUnitClass, 1);
    // Only the listener of second was withdrawn; the receiver itself is still alive and is deleted
    // below.
    EXPECT_EQ(Calls, (std::vector<std::string>{"first"}));
    delete first;
    delete second;
}

TEST_F(MessageRouter, ListenersDieWithTheirSenderOrTheirReceiver)
{
    // On the heap, because it has to die before the receivers do.
    auto* sender = new cReferencedObject;
    cTestReceiver* receiver = MakeReceiver("receiver");
    cTestReceiver* other = MakeReceiver("other");
    Listen(receiver, kSender, sender, kUnsetMessageType, kUnsetMessageType);
    Listen(receiver, kSenderAndType, sender, kUnitClass, 1);
    Listen(receiver, kType, nullptr, kUnitClass, 1);
    Listen(other, kName, nullptr, 0, 0, "Hit");

    delete sender; // the receiver lives on, but two of its listeners filtered on the sender
    EXPECT_EQ(LiveListeners(receiver), (std::vector<std::string>{"7:1:"}));
    // Dying only marks the records. The purge frees the two that filtered on the sender and leaves
    // 2 of 4.
    GetMessageManager()->PurgeDeadListeners();
    EXPECT_EQ(GetMessageManager()->GetRecordCount(), 2);

    cReferencedObject newSender;
    GetMessageManager()->Dispatch(&newSender, kUnitClass, 1, "Hit");
    EXPECT_EQ(Calls, (std::vector<std::string>{"receiver", "other"}));

    delete receiver;
    // The receiver's last listener went with it, so only the name listener of other remains.
    GetMessageManager()->PurgeDeadListeners();
    EXPECT_EQ(GetMessageManager()->GetRecordCount(), 1);
    delete other;
}

TEST_F(MessageRouter, SenderDestroyedDuringItsDispatch)
{
    auto* sender = new cReferencedObject;
    cTestReceiver* killer = MakeReceiver("killer");
    cTestReceiver* typeListener = MakeReceiver("type");
    cTestReceiver* senderListener = MakeReceiver("sender");
    Listen(killer, kSenderAndType, sender, kUnitClass, 1);
    Listen(typeListener, kType, nullptr, kUnitClass, 1);
    Listen(senderListener, kSender, sender, kUnitClass, 1);
    // Deletes the sender of the message being dispatched, which also kills the killer's own
    // listener while it is running.
    killer->Action = [&](cRoutedMessage*) { delete sender; };
    bool senderGone = false;
    typeListener->Action = [&](cRoutedMessage* message) { senderGone = message->GetSender() == nullptr; };

    GetMessageManager()->Dispatch(sender, kUnitClass, 1);
    // The type pass still runs, as its filter names no sender. The sender listener died with the
    // sender and is not called.
    EXPECT_EQ(Calls, (std::vector<std::string>{"killer", "type"}));
    EXPECT_TRUE(senderGone);
    delete killer;
    delete typeListener;
    delete senderListener;
}

TEST_F(MessageRouter, PurgeAskedForDuringADispatchRunsWhenItEnds)
{
    cTestReceiver* purger = MakeReceiver("purger");
    cTestReceiver* victim = MakeReceiver("victim");
    cTestReceiver* later = MakeReceiver("later");
    Listen(purger, kType, nullptr, kUnitClass, 1);
    Listen(victim, kType, nullptr, kUnitClass, 1);
    Listen(later, kType, nullptr, kUnitClass, 1);
    purger->Action = [&](cRoutedMessage*) {
        delete victim;
        // Freeing records at this point would pull the chain from under the walk, so the request
        // has to wait until the dispatch ends.
        GetMessageManager()->PurgeDeadListeners();
    };

    GetMessageManager()->Dispatch(nullptr, kUnitClass, 1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"purger", "later"}));
    // The victim's record is already gone, with no further purge or dispatch needed.
    EXPECT_EQ(GetMessageManager()->GetRecordCount(), 2);
    delete purger;
    delete later;
}

TEST_F(MessageRouter, RemoveMatchingListenersKillsWhatThePatternNames)
{
    struct Case
    {
        int32_t classId, number;
        bool withSender;
        const char* name;
        // What must remain of the three OnMessage listeners, in the form LiveListeners prints.
        std::vector<std::string> left;
    };
    // kAnyMessageType matches every type, while kUnsetMessageType matches only listeners without a
    // type, here the one for "Hit". A null sender and an empty name in the pattern do not narrow
    // it: the first row removes all three listeners.
    const Case kCases[] = {
        {kAnyMessageType, kAnyMessageType, false, "", {}},
        {kUnsetMessageType, kUnsetMessageType, false, "", {"7:1:", "7:2:"}},
        {7, 1, false, "", {"-666:-666:Hit", "7:2:"}},
        {kAnyMessageType, kAnyMessageType, true, "", {"-666:-666:Hit", "7:1:"}},
        {kAnyMessageType, kAnyMessageType, false, "Hit", {"7:1:", "7:2:"}},
    };
    cReferencedObject sender;
    for (const Case& c : kCases)
    {
        cTestReceiver* receiver = MakeReceiver("receiver");
        Listen(receiver, kType, nullptr, 7, 1);
        Listen(receiver, kSenderAndType, &sender, 7, 2);
        Listen(receiver, kName, nullptr, kUnsetMessageType, kUnsetMessageType, "Hit");
        // Another callback of the same receiver is never touched.
        GetMessageManager()->AddListener(
            cMessageListener::Make<&cTestReceiver::OnOther>(receiver, kType, nullptr, 7, 1));

        {
            cMessageListener pattern; // unregistered, gone before the check
            // The flags of the pattern take no part in the match: it says kType, yet it also
            // removes listeners that filter on sender and type or on the name.
            pattern.InitEventCallback(receiver, MessageCallback<&cTestReceiver::OnMessage>(), kType,
                                      c.withSender ? &sender : nullptr, c.classId, c.number, c.name);
            GetMessageManager()->RemoveMatchingListeners(pattern);
        }
        std::vector<std::string> expected = c.left;
        expected.push_back("7:1:"); // the other callback's listener
        // Has to match the sorted order of LiveListeners. The same string may occur twice, as in
        // the second row: "7:1:", "7:1:", "7:2:".
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(LiveListeners(receiver), expected) << c.classId << " " << c.name;
        delete receiver;
    }
}

TEST_F(MessageRouter, ParameterReachesTheListenerAsItsOwnType)
{
    cReferencedObject sender;
    cTestReceiver* receiver = MakeReceiver("receiver");
    // The type 0, 0 does not matter here, since the filter looks at the sender alone; the message
    // sent below is 7, 3.
    Listen(receiver, kSender, &sender, 0, 0);
    int32_t* number = nullptr;
    float* wrongType = nullptr;
    receiver->Action = [&](cRoutedMessage* message) {
        number = GetParameterValue<int32_t>(message->GetParameter());
        // Asking for a type other than the one stored must give null, not a converted value.
        wrongType = GetParameterValue<float>(message->GetParameter());
    };
    tMessageParameter<int32_t> parameter(42);
    GetMessageManager()->Dispatch(&sender, kUnitClass, 3, cString(), &parameter);
    // Also proves that the action ran, without which the null check on wrongType would say
    // nothing. The parameter is still in scope when the pointer is read.
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(*number, 42);
    EXPECT_EQ(wrongType, nullptr);
    EXPECT_EQ(parameter.GetDescriptor(), cMessageParameter::GetClassDescriptor());

    // An empty string is still a value: the pointer must be valid and the string behind it empty.
    cMessageStringParameter empty{cString()};
    ASSERT_NE(GetParameterValue<cString>(&empty), nullptr);
    EXPECT_TRUE(GetParameterValue<cString>(&empty)->IsEmpty());

    cMessageParameter::GetClassDescriptor();
    cClassDescriptor* base = cClassRegistry::FindClass("cMessageParameter");
    ASSERT_NE(base, nullptr);
    // The class can be found by name, but no instance can be created through its descriptor.
    EXPECT_EQ(base->CreateInstance(), nullptr);
    delete receiver;
}

TEST_F(MessageRouter, MessageTypeEnumerationListsTheNumbers)
{
    cMessageTypeAttribute enumeration{"Arrive", "Enter Area", "Exit Area"};
    // Each entry gives the number twice, then the text, and ends with a bar, the last one too. The
    // call is made with a null argument.
    EXPECT_STREQ(enumeration.GetEnumText(nullptr).GetText(), "#0;0 - Arrive|#1;1 - Enter Area|#2;2 - Exit Area|");
}
} // namespace
