/*
 * Each test makes events on a script, then dispatches a message, posts a user event or runs the
 * clock on, and looks at what the script's public received. The public passes its two arguments to
 * the native record, so a missing, doubled or misdirected run shows as a wrong count or a wrong
 * cell in Calls(). That list is shared by all scripts of a test and is emptied in the set-up. The
 * later tests follow the events' lifetime: how they leave with their script, come back from an
 * archive, and find their public again by name after a new program is loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Scripting/ScriptEvents.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"

using namespace ScriptingTest;

namespace
{
constexpr int32_t kClass = 4242;
constexpr int32_t kNumber = 3;

class ScriptEventsTest : public cScriptingTest
{
protected:
    void SetUp() override
    {
        // The base set-up registers the native record and empties the list of calls, so it has to
        // come before the load of a program that declares record.
        cScriptingTest::SetUp();
        m_Script = Loaded(kRecordingProgram);
        m_Script->BuildPublicTable();
        m_On = m_Script->FindPublicIndex("on");
        ASSERT_GE(m_On, 0);
    }
    static Cell Handle(cReferencedObject* object) { return cScriptObjectHandles::GetInstance()->GetHandle(object); }
    // Copies the float's 32 bits unchanged, which is how a cell carries a float: 2.5f becomes
    // 0x40200000, not 2.
    static Cell Bits(float value)
    {
        Cell bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    // The parameter lives only in this stack frame. That is enough because Dispatch runs the
    // listeners before it returns, as the tests rely on when they read Calls() straight
    // afterwards.
    static void Send(cReferencedObject* sender, int32_t value)
    {
        tMessageParameter<int32_t> parameter(value);
        GetMessageManager()->Dispatch(sender, kClass, kNumber, cString(), &parameter);
    }

    // Goes with the fixture and destroys the events still in its list, so the tests can make
    // events with new and drop the pointer.
    std::unique_ptr<cGameScript> m_Script;
    int32_t m_On = -1;
};
} // namespace

// Sending 7 from a runs both events, the one for any sender and the one for a, giving calls 0 and
// 1. Sending 8 from b runs only the first event, giving call 2, and so does b's message without a
// parameter, giving call 3. The message numbered kNumber + 1 matches neither event, so the count
// stays at four.
TEST_F(ScriptEventsTest, EntityEventsHearTheirSenderOrAnySender)
{
    cReferencedObject a;
    cReferencedObject b;
    new cScriptEntityEvent(m_Script.get(), m_On, nullptr, kClass, kNumber);
    new cScriptEntityEvent(m_Script.get(), m_On, &a, kClass, kNumber);
    Send(&a, 7);
    Send(&b, 8);
    GetMessageManager()->Dispatch(&b, kClass, kNumber); // no parameter
    GetMessageManager()->Dispatch(nullptr, kClass, kNumber + 1);
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].first, Handle(&a));
    EXPECT_EQ(Calls()[0].second, 7);
    EXPECT_EQ(Calls()[1].first, Handle(&a));
    EXPECT_EQ(Calls()[2].first, Handle(&b));
    EXPECT_EQ(Calls()[2].second, 8);
    // A message without a parameter puts -1 in the second cell.
    EXPECT_EQ(Calls()[3].second, -1);
    EXPECT_TRUE(Calls()[0].hadRecord);
    // The record is current only while the public runs: call 0 saw one, and it is null again after
    // the dispatch.
    EXPECT_EQ(m_Script->GetCurrentEvent(), nullptr);
    EXPECT_GE(Handle(&a), 512);
}

// Two scripts listen for number 9, so each post gives two calls: 0 and 1 hold the integer 7, 2 and
// 3 the bits of 2.5f. The event for number 10 must stay silent until the last dispatch.
TEST_F(ScriptEventsTest, UserEventsCarryTheSelfAndTheValueOrTheFloatsBits)
{
    cReferencedObject self;
    m_Script->SetSelf(&self);
    auto other = Loaded(kRecordingProgram);
    other->BuildPublicTable();
    new cScriptUserEvent(m_Script.get(), m_On, 9);
    new cScriptUserEvent(other.get(), other->FindPublicIndex("on"), 9);
    new cScriptUserEvent(other.get(), other->FindPublicIndex("on"), 10);
    m_Script->PostUserEvent(9, 7);
    m_Script->PostUserEventFloat(9, 2.5f);
    ASSERT_EQ(Calls().size(), 4u);
    for (int i = 0; i < 2; ++i)
    {
        // The first cell is the self of the script that posted, also in the call made on the other
        // script, which has no self set here.
        EXPECT_EQ(Calls()[size_t(i)].first, Handle(&self));
        EXPECT_EQ(Calls()[size_t(i)].second, 7);
        EXPECT_EQ(Calls()[size_t(2 + i)].second, Bits(2.5f));
    }
    GetMessageManager()->Dispatch(nullptr, GetUserEventClassId(), 10); // game code's own, no sender
    EXPECT_EQ(Calls().back().first, 0);
    EXPECT_EQ(Calls().back().second, -1);
}

TEST_F(ScriptEventsTest, AUserEventPostedFromItsOwnPublicDoesNotRunItAgain)
{
    auto script = Loaded(R"(
.native record
.native post
.public on
on:
    proc
    push.s 16
    push.s 12
    push.c 8
    sysreq.c record
    stack 12
    push.c 4
    sysreq.c post
    stack 8
    retn
)");
    // Static because the native below is a plain function pointer: its lambda can capture nothing,
    // yet may use a static local.
    static cGameScript* s_Poster = nullptr;
    s_Poster = script.get();
    static const Platform::Amx::NativeEntry kPost[] = {
        {"post", [](Platform::Amx::Machine&, const Cell*) -> Cell {
             s_Poster->PostUserEvent(5, 1);
             return 0;
         }},
        {nullptr, nullptr}};
    NativeTableList::GetInstance()->Add(kPost);
    script = Loaded(R"(
.native record
.native post
.public on
on:
    proc
    push.s 16
    push.s 12
    push.c 8
    sysreq.c record
    stack 12
    push.c 0
    sysreq.c post
    stack 4
    retn
)");
    // The assignment above destroyed the script that s_Poster pointed to, so it must be set again
    // before any public calls post.
    s_Poster = script.get();
    script->BuildPublicTable();
    new cScriptUserEvent(script.get(), script->FindPublicIndex("on"), 5);
    new cScriptUserEvent(m_Script.get(), m_On, 5); // another script's event of that number
    // The posting public records once and posts again from inside. That inner post skips the
    // public already running but reaches the event of m_Script, which records. The outer post
    // reaches m_Script's event as well, so there are 1 + 2 = 3 calls.
    script->PostUserEvent(5, 1);
    // The posting public once (not inside itself), the other script's once for each post.
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_EQ(script->GetCurrentEvent(), nullptr);
}

TEST_F(ScriptEventsTest, AnInnerPublicGivesTheOuterRecordBack)
{
    cReferencedObject sender;
    cRoutedMessage outer(&sender, kClass, kNumber, cString(), nullptr);
    m_Script->SetCurrentEvent(&outer);
    // Run with a null record, the public must see none, although outer was current just before;
    // afterwards outer has to be current again.
    m_Script->ExecPublic(m_On, 1, 2, nullptr);
    EXPECT_EQ(m_Script->GetCurrentEvent(), &outer);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_FALSE(Calls()[0].hadRecord);
    // outer is a local and m_Script outlives it, so the pointer is cleared before it would dangle.
    m_Script->SetCurrentEvent(nullptr);
}

TEST_F(ScriptEventsTest, SelectorEventsHearOnlyTheGroupsMembers)
{
    cReferencedObject member;
    cReferencedObject stranger;
    cObjectGroups::GetInstance()->GetGroup("A")->Add(&member);
    // The group is looked up by name, and a name not yet known gets an empty group, so the second
    // event exists but matches no sender.
    new cScriptSelectorEvent(m_Script.get(), m_On, "A", kClass, kNumber);
    new cScriptSelectorEvent(m_Script.get(), m_On, "NoSuchGroup", kClass, kNumber);
    Send(&member, 1);
    Send(&stranger, 2);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].first, Handle(&member));
    EXPECT_NE(cObjectGroups::GetInstance()->FindGroup("NoSuchGroup"), nullptr); // made empty
    // The groups are reached through a single shared instance that outlives this local object, so
    // the member is taken out before it goes.
    cObjectGroups::GetInstance()->GetGroup("A")->Remove(&member);
}

TEST_F(ScriptEventsTest, TimersRunWithTheElapsedTimeAndRemovalStopsOnlyTheirPublic)
{
    // A frequency of 2 a second means a call each 0.5 s, so 1100 ms of 50 ms updates gives two
    // calls, with a third tolerated.
    auto* timer = new cScriptTimerEvent(m_Script.get(), m_On, 2.0f, kGameLogicDomain, false);
    // No such public exists in the program; the index only serves to show that RemoveEvents picks
    // events by the public they are bound to.
    auto* user = new cScriptUserEvent(m_Script.get(), m_On + 100, 1); // bound to another public
    RunMs(1100);
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_LE(Calls().size(), 3u);
    float elapsed = 0.0f;
    // A timer passes the elapsed seconds as float bits in the first cell. The tolerance of 0.06 is
    // just over one 50 ms update, the finest step of this clock.
    std::memcpy(&elapsed, &Calls().back().first, sizeof elapsed);
    EXPECT_NEAR(elapsed, 0.5f, 0.06f);
    EXPECT_EQ(Calls().back().second, -1);
    EXPECT_FALSE(Calls().back().hadRecord);
    // These references turn null when their object is destroyed, so they can be asked after the
    // removal, when the raw pointers no longer may be used.
    tObjectRef<> timerRef(timer);
    tObjectRef<> userRef(user);
    m_Script->RemoveEvents(m_On + 100);
    EXPECT_EQ(userRef.Get(), nullptr);
    const size_t before = Calls().size();
    RunMs(600);
    EXPECT_GT(Calls().size(), before); // the timer runs on
    m_Script->RemoveEvents(m_On);
    EXPECT_EQ(timerRef.Get(), nullptr);
    const size_t after = Calls().size();
    RunMs(1100);
    EXPECT_EQ(Calls().size(), after);
    // Both events are gone, yet their two emptied elements still count.
    EXPECT_EQ(m_Script->GetScriptListenerCount(), 2); // the list never shrinks
}

// A second is 20 updates. At speed 1 they owe 20 × 1.25 = 25 calls, even for a frequency of 1e30
// or the largest float, and 26 leaves room for one on the edge. At speed 8 each update owes 10
// calls, 200 in all, but no more than 20 × 8 = 160 may be made.
TEST_F(ScriptEventsTest, ATimerCallsAtMostOnceAFrameAndAFastClockPaysOffAFewCallsAnUpdate)
{
    struct sCase
    {
        float frequency;
        bool exact;
        float domainSpeed; // each 50 ms update owes 1.25 calls a unit of speed at the most rate
        size_t least;
        size_t most; // in a second of 50 ms updates
    };
    const float most = std::numeric_limits<float>::max();
    for (const sCase& c : {sCase{1e30f, false, 1.0f, 20, 26}, sCase{1e30f, true, 1.0f, 20, 26},
                           sCase{most, true, 1.0f, 20, 26}, sCase{25.0f, true, 8.0f, 150, 20 * 8}})
    {
        Calls().clear();
        GetTimeManager()->FindDomain(cString(kGameLogicDomain))->SetSpeed(c.domainSpeed);
        auto* timer = new cScriptTimerEvent(m_Script.get(), m_On, c.frequency, kGameLogicDomain, c.exact);
        RunMs(1000);
        EXPECT_GE(Calls().size(), c.least) << c.frequency;
        EXPECT_LE(Calls().size(), c.most) << c.frequency << (c.exact ? " exact" : "");
        // The timer goes before the next case, or its calls would be counted there too.
        delete timer;
    }
    GetTimeManager()->FindDomain(cString(kGameLogicDomain))->SetSpeed(1.0f);
}

TEST_F(ScriptEventsTest, AnEventWhoseScriptIsGoneDropsItsListenerAndRunsNothing)
{
    auto* event = new cScriptEntityEvent(m_Script.get(), m_On, nullptr, kClass, kNumber);
    tObjectRef<> eventRef(event);
    cReferencedObject sender;
    // The null element takes index 0 and moves the event to index 1, which is the index removed
    // below.
    m_Script->InsertScriptListener(nullptr, 0); // an element whose event is already gone is skipped
    const int32_t records = GetMessageManager()->GetRecordCount();
    // The script goes without destroying its events (they left its list).
    m_Script->RemoveScriptListenerAt(1);
    // The script destroys only what is in its list, so the event outlives it and is left with no
    // script to run.
    m_Script.reset();
    ASSERT_NE(eventRef.Get(), nullptr);
    Send(&sender, 1);
    EXPECT_TRUE(Calls().empty());
    // The event's record is still counted until the purge takes it out, after which there must be
    // fewer records than before.
    GetMessageManager()->PurgeDeadListeners();
    EXPECT_LT(GetMessageManager()->GetRecordCount(), records);
    Send(&sender, 2);
    EXPECT_TRUE(Calls().empty());
    // No script owns the event any more, so the test has to destroy it.
    event->Delete();
}

TEST_F(ScriptEventsTest, AScriptDestroysItsEventsAndItsListGrowsByOneForEach)
{
    std::vector<tObjectRef<>> events;
    for (int i = 0; i < 10; ++i)
    {
        events.emplace_back(new cScriptUserEvent(m_Script.get(), m_On, i));
        // Each event is destroyed before the next is made, and still the list ends at ten null
        // elements: an emptied element is not used again.
        m_Script->RemoveEvents(m_On);
    }
    EXPECT_EQ(m_Script->GetScriptListenerCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(m_Script->GetScriptListener(i).Get(), nullptr);
    auto* kept = new cScriptUserEvent(m_Script.get(), m_On, 1);
    tObjectRef<> keptRef(kept);
    m_Script.reset();
    EXPECT_EQ(keptRef.Get(), nullptr);
}

TEST_F(ScriptEventsTest, ATimerReadBackKeepsTheTimeLeftAndJoinsItsScript)
{
    RunMs(200);
    // A frequency of 0.25 means a call each 4 s. After the next 1000 ms about 3 s are left, and
    // that remainder, not a full period, has to survive the archive.
    auto* timer = new cScriptTimerEvent(m_Script.get(), m_On, 0.25f, kGameLogicDomain, true);
    RunMs(1000);
    const float left = GetTimeManager()->GetTimeToNextCall(timer, &cScriptTimerEvent::OnTimer);
    ASSERT_GT(left, 2.0f);

    cInfArchive writer;
    // The event refers to its script, so the script must be known to the archive before the event
    // is written. The reader registers the same script, also as its first object, and the
    // reference leads back to it.
    writer.RegisterObject(m_Script.get());
    cInfFile file;
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    timer->Serialize(writing);
    // Were the old timer kept, it would fire together with the one read back and double the count
    // below.
    timer->Delete();

    cInfArchive reader;
    reader.RegisterObject(m_Script.get());
    auto* read = new cScriptTimerEvent;
    cInfArchiveContext reading{&reader, &file.GetRoot(), cInfArchiveContext::kReading};
    read->Serialize(reading);
    EXPECT_NEAR(read->GetNextTimerCall(), left, 0.001f);
    EXPECT_NEAR(GetTimeManager()->GetTimeToNextCall(read, &cScriptTimerEvent::OnTimer), left, 0.001f);
    EXPECT_TRUE(read->GetCorrectTime());
    EXPECT_EQ(m_Script->GetScriptListener(m_Script->GetScriptListenerCount() - 1).Get(), read);
    Calls().clear();
    // About 3.1 s pass: enough for the call that was due, too short for another one 4 s later.
    RunMs(int32_t(left * 1000.0f) + 100);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ScriptEventsTest, AnEventReadWithoutItsScriptJoinsNothing)
{
    cInfArchive writer;
    cInfFile file;
    auto* event = new cScriptUserEvent(m_Script.get(), m_On, 4);
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    event->Serialize(writing); // the script is not in this archive
    // Taken after the first event joined the list, so an unchanged count shows that the event read
    // back did not.
    const int32_t listeners = m_Script->GetScriptListenerCount();
    cInfArchive reader;
    auto* read = new cScriptUserEvent;
    cInfArchiveContext reading{&reader, &file.GetRoot(), cInfArchiveContext::kReading};
    read->Serialize(reading);
    EXPECT_EQ(read->GetOwnerScript(), nullptr);
    EXPECT_EQ(m_Script->GetScriptListenerCount(), listeners);
    EXPECT_EQ(read->GetType(), 4);
    // Having no owner, the event read back is destroyed by hand; the one written goes with
    // m_Script.
    read->Delete();
}

TEST_F(ScriptEventsTest, ANewProgramKeepsTheEventsOfThePublicsItStillHasByName)
{
    // The new program's publics are "on" and "zeta" (in name order): bound by index, the event of "on" would
    // run "zeta" and the one of "main" would run "on".
    new cScriptEntityEvent(m_Script.get(), m_On, nullptr, kClass, kNumber);
    new cScriptEntityEvent(m_Script.get(), m_Script->FindPublicIndex("main"), nullptr, kClass, kNumber + 1);
    // The names have to be noted while the old program is still loaded, since afterwards an index
    // would refer to the new program's publics.
    m_Script->SaveEventBindings();
    Write(R"(
.native record
.public zeta
.public on
zeta:
    proc
    push.c 99
    push.c 99
    push.c 8
    sysreq.c record
    stack 12
    retn
on:
    proc
    push.s 16
    push.s 12
    push.c 8
    sysreq.c record
    stack 12
    retn
)");
    // Loads into the same script object, so its events stay in place; Loaded would have made a new
    // script.
    ASSERT_EQ(m_Script->Load("script.amx"), 0);
    m_Script->RestoreEventBindings();
    Send(nullptr, 5);
    GetMessageManager()->Dispatch(nullptr, kClass, kNumber + 1);
    // Only the event of "on" ran. "main" is missing from the new program, so its event runs
    // nothing, and a wrong binding to "zeta" would have recorded 99.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].second, 5);
    const tArray<cString> names = m_Script->GetPublicNames();
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0], cString("on"));
    EXPECT_EQ(names[1], cString("zeta"));
}
