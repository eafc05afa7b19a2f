/*
 * Drives a scheduler by a hand-moved fake clock and checks which timers it calls, in what order,
 * at what domain time and with what elapsed time. Probe objects stand in for timer owners: they
 * record their calls and can run a hook inside a callback, so that a test can pause, reset, delete
 * or begin anew in the middle of an update. Tests use either the global scheduler, which probe
 * destructors clean up, or a local one, whose timers must be removed by hand or which must die
 * before its probes. The last tests replace real time as the source of the game clocks by a plan
 * of granted intervals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/SchedulerDump.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"

namespace
{
// A timer owner that keeps the rule: it removes its timers when it dies.
class cSchedulerProbe : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSchedulerProbe)
    explicit cSchedulerProbe(std::vector<std::string>* journal = nullptr, const char* name = "")
        : m_Journal(journal), m_Name(name)
    {
    }
    // Reaches only the global scheduler. A probe registered with a local cScheduler has to outlive
    // it or be removed from it explicitly, or an entry would point to a dead owner.
    ~cSchedulerProbe() override { GetTimeManager()->RemoveTimers(this); }

    // The order matters to the hooks: the elapsed time and the journal entry are stored before
    // onTick runs, so a hook may extend journal.back() and find its own entry there.
    void Tick(float seconds)
    {
        elapsed.push_back(seconds);
        if (m_Journal != nullptr)
            m_Journal->push_back(m_Name);
        // Calling an empty std::function throws, and tests clear the hook by assigning nullptr
        // between updates.
        if (onTick)
            onTick();
    }
    void Tock(float) { ++tocks; }
    int Ticks() const { return int(elapsed.size()); }

    std::vector<float> elapsed;
    int tocks = 0;
    // Runs inside the scheduler's update, which makes it the place to test what a callback may do
    // to the scheduler that is calling it.
    std::function<void()> onTick;

private:
    // Not owned and may be null. The vector has to live as long as the probe can still be called.
    std::vector<std::string>* m_Journal;
    std::string m_Name;
};

// Has its own descriptor but inherits Tick, so the same callback at the same rate shows up in the
// dump under a second class name.
class cOtherSchedulerProbe : public cSchedulerProbe
{
public:
    QV_DECLARE_DESCRIPTOR(cOtherSchedulerProbe)
};

// Deletes itself in its callback, then asks for a nested update.
class cSelfDeletingProbe : public cObject
{
public:
    ~cSelfDeletingProbe() override { GetTimeManager()->RemoveTimers(this); }
    // After the delete no member may be touched, so the nested update goes through the global
    // accessor instead of anything stored in the object. The object must come from new.
    void Tick(float)
    {
        delete this;
        GetTimeManager()->Update();
    }
};

QV_DEFINE_DESCRIPTOR(cSchedulerProbe, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cOtherSchedulerProbe, cSchedulerProbe, NotCreatable)

const char* const kBuiltInDomains[] = {kGameLogicDomain, kAnimLogicDomain, kGuiDomain, kMpLogicDomain};

// The clock starts at 0 when the scheduler is made; each test moves it by hand.
class SchedulerTest : public ::testing::Test
{
protected:
    // The fake clock is a member, so it already exists when the body runs and the time system is
    // initialised. The scheduler is fetched last, after the clock is set up.
    SchedulerTest()
    {
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager();
    }

    // Takes an absolute reading, not a frame length, so callers add up their frames themselves.
    // The default argument is evaluated at each call and so fetches the global scheduler anew.
    void UpdateAt(double seconds, cScheduler* scheduler = GetTimeManager())
    {
        // The cast cuts off the fraction of a tick, which is one reason why measured steps are
        // compared with a tolerance.
        m_Clock.counter = int64_t(seconds * double(m_Clock.frequency));
        scheduler->Update();
    }

    cScheduler& Scheduler() { return *GetTimeManager(); }

    Platform::FakeClock m_Clock;
};

// The limit applies to the real time, before the domain speed: 3.25 s becomes 1 s, and AnimLogic
// at speed 2 then advances by 2 s.
TEST_F(SchedulerTest, FirstUpdateMoreThanOneSecondLateAdvancesByExactlyOne)
{
    Scheduler().SetSpeed(kAnimLogicDomain, 2.0f);
    UpdateAt(3.25);
    EXPECT_EQ(Scheduler().GetTime(kGameLogicDomain), 1.0f);
    EXPECT_EQ(Scheduler().GetTime(kGuiDomain), 1.0f);
    EXPECT_EQ(Scheduler().GetTime(kMpLogicDomain), 1.0f);
    EXPECT_EQ(Scheduler().GetTime(kAnimLogicDomain), 2.0f);
}

TEST_F(SchedulerTest, FrameTimeIsSmoothedAndTheLogicClockCatchesUp)
{
    struct Case
    {
        const char* name;
        std::vector<double> frames;
        float step; // of the last frame
    };
    // In the last case the smoothed frame is 0.014 + 0.0354 = 0.0494, and the lag of 1 - 0.118 =
    // 0.882 stretches it by 1.882 to about 0.093.
    const Case kCases[] = {
        {"steady", {0.02, 0.02, 0.02}, 0.02f},
        {"a shorter frame counts 70 %", {0.02, 0.02, 0.02, 0.01}, 0.7f * 0.01f + 0.3f * 0.02f},
        {"a longer frame counts 10 %", {0.02, 0.02, 0.02, 0.03}, 0.1f * 0.03f + 0.9f * 0.02f},
        {"a stall counts as one second", {0.02, 0.02, 0.02, 5.0}, 0.118f},
        // The logic clock is 0.882 s behind after the stall and catches up in proportion.
        {"after a stall", {0.02, 0.02, 0.02, 5.0, 0.02}, (0.7f * 0.02f + 0.3f * 0.118f) * (1.0f + 0.882f)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Has to come before the scheduler is made, because a new scheduler measures its first
        // frame from the reading at its construction. The previous case leaves the counter at its
        // own end.
        m_Clock.counter = 0;
        cScheduler scheduler;
        double now = 0.0;
        for (double frame : c.frames)
        {
            now += frame;
            UpdateAt(now, &scheduler);
        }
        EXPECT_NEAR(scheduler.GetDeltaTime(kGuiDomain), c.step, 1e-5f);
    }
}

// A backward reading gives a step of 0 and becomes the new base, so 0.01 followed by 0.03 measures
// 0.02 again. Were the zero smoothed in, the average would fall to 0.3 * 0.02 = 0.006 and the next
// step would be 0.1 * 0.02 + 0.9 * 0.006 = 0.0074 instead of 0.02.
TEST_F(SchedulerTest, AClockThatStepsBackCountsAsNoTimeAndLeavesTheSmoothing)
{
    struct Case
    {
        const char* name;
        std::vector<double> readings;
        float step; // of the last frame
    };
    const Case kCases[] = {
        {"steady", {0.02, 0.04, 0.06}, 0.02f},
        {"a step back is no time", {0.02, 0.04, 0.06, 0.01}, 0.0f},
        {"the frames after it as before", {0.02, 0.04, 0.06, 0.01, 0.03}, 0.02f},
        // The program's scheduler read the clock before it started: the raw counter, 2.56e12 s.
        {"from the raw counter to 0", {2.56e12, 0.0, 0.02, 0.04}, 0.02f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The first reading is the one the scheduler is built at, so the loop below updates from
        // index 1 on.
        m_Clock.counter = int64_t(c.readings[0] * double(m_Clock.frequency));
        cScheduler scheduler;
        float gui = scheduler.GetTime(kGuiDomain);
        for (size_t i = 1; i < c.readings.size(); ++i)
        {
            UpdateAt(c.readings[i], &scheduler);
            // Equality is allowed because a step back adds nothing; what must not happen is that
            // the domain time falls.
            EXPECT_GE(scheduler.GetTime(kGuiDomain), gui) << i;
            gui = scheduler.GetTime(kGuiDomain);
        }
        EXPECT_NEAR(scheduler.GetDeltaTime(kGuiDomain), c.step, 1e-5f);
    }
}

// Neither the one second limit nor the smoothing takes part: frames of 0.5, 0.001 and 3 s each
// give 1 / 25 = 0.04 s. The domain speed still applies, so GameLogic gets 0.08 s.
TEST_F(SchedulerTest, FixedRateStepsByItsReciprocalWhateverTheFrameTook)
{
    Scheduler().SetFixedRate(25.0f);
    Scheduler().SetSpeed(kGameLogicDomain, 2.0f);
    double now = 0.0;
    for (double frame : {0.5, 0.001, 3.0})
    {
        now += frame;
        UpdateAt(now);
        EXPECT_NEAR(Scheduler().GetDeltaTime(kGuiDomain), 0.04f, 1e-6f);
        EXPECT_NEAR(Scheduler().GetDeltaTime(kGameLogicDomain), 0.08f, 1e-6f);
    }
    EXPECT_EQ(Scheduler().GetFixedRate(), 25.0f);
}

// The timers are registered in a different order than they are called in, and the expected order
// is not alphabetical either. Each timer is in mode 0 and is called on the very first update,
// although 0.02 s is far less than its 1 s period.
TEST_F(SchedulerTest, DomainsUpdateInMapOrder)
{
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<cSchedulerProbe>> probes;
    for (const char* domain : {kGuiDomain, kMpLogicDomain, kGameLogicDomain, kAnimLogicDomain})
    {
        probes.push_back(std::make_unique<cSchedulerProbe>(&journal, domain));
        Scheduler().AddTimer(domain, 1.0f, 0, probes.back().get(), &cSchedulerProbe::Tick);
    }
    UpdateAt(0.02);
    const std::vector<std::string> kOrder = {"AnimLogic", "GameLogic", "MPLogic", "GUI"};
    EXPECT_EQ(journal, kOrder);
    std::vector<std::string> names;
    for (const cString& name : Scheduler().GetDomainNames())
        names.push_back(name.GetText());
    EXPECT_EQ(names, kOrder);
}

// Each built-in reason stops GameLogic and AnimLogic and leaves GUI and MPLogic running. The
// update in the middle shows that the flag has an effect: the game time stands while the GUI time
// grows.
TEST_F(SchedulerTest, BuiltInReasonsPauseOnlyTheLogicOfTheGame)
{
    double now = 0.0;
    for (const char* reason : {kPauseUser, kPauseMp, kPauseScreen, kPauseWorldStart})
    {
        SCOPED_TRACE(reason);
        const float before = Scheduler().GetTime(kGameLogicDomain);
        Scheduler().Pause(reason);
        for (const char* domain : kBuiltInDomains)
        {
            const bool pausable = std::string(domain) == "GameLogic" || std::string(domain) == "AnimLogic";
            EXPECT_EQ(Scheduler().IsPaused(domain), pausable) << domain;
        }
        const float gui = Scheduler().GetTime(kGuiDomain);
        now += 0.02;
        UpdateAt(now);
        EXPECT_EQ(Scheduler().GetTime(kGameLogicDomain), before);
        EXPECT_GT(Scheduler().GetTime(kGuiDomain), gui);
        Scheduler().Resume(reason);
        for (const char* domain : kBuiltInDomains)
            EXPECT_FALSE(Scheduler().IsPaused(domain)) << domain;
    }

    // One flag, no count: resuming either of two reasons resumes.
    Scheduler().Pause(kPauseUser);
    // Both reasons now hold the same domains, but no count is kept of them, so the single Resume
    // below is enough.
    Scheduler().Pause(kPauseScreen);
    Scheduler().Resume(kPauseScreen);
    EXPECT_FALSE(Scheduler().IsPaused(kGameLogicDomain));
    // Unknown reasons pause nothing; entering a reason does not unpause.
    Scheduler().Pause("Nobody");
    EXPECT_FALSE(Scheduler().IsPaused(kGameLogicDomain));
    Scheduler().Pause(kPauseUser);
    // Taking a domain out of a reason while that reason pauses it leaves the domain paused, and a
    // later Resume of the reason no longer reaches it. AnimLogic is still listed and does resume,
    // so the two logic clocks part here.
    Scheduler().SetPauseReason(kPauseUser, kGameLogicDomain, false);
    EXPECT_TRUE(Scheduler().IsPaused(kGameLogicDomain));
    Scheduler().Resume(kPauseUser);
    EXPECT_TRUE(Scheduler().IsPaused(kGameLogicDomain));
    EXPECT_FALSE(Scheduler().IsPaused(kAnimLogicDomain));
}

// Both timers are due at 0 and the pauser comes first. Its pause ends the domain's update on the
// spot: the other timer is not called and the clock stays at 0 instead of taking the 1 s step, so
// nothing that was due is lost.
TEST_F(SchedulerTest, CallbackThatPausesItsDomainStopsTheUpdate)
{
    cSchedulerProbe pauser;
    cSchedulerProbe later;
    pauser.onTick = [&] { Scheduler().Pause(kPauseUser); };
    Scheduler().SetFixedRate(1.0f);
    Scheduler().AddTimer(kGameLogicDomain, 1.0f, 2, &pauser, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 2.0f, 2, &later, &cSchedulerProbe::Tick);
    UpdateAt(0.02);
    EXPECT_EQ(pauser.Ticks(), 1);
    EXPECT_EQ(later.Ticks(), 0);
    EXPECT_EQ(Scheduler().GetTime(kGameLogicDomain), 0.0f);
    Scheduler().Resume(kPauseUser);
    pauser.onTick = nullptr;
    UpdateAt(0.04);
    // The step runs from 0 to 1. The call due at exactly 1.0 is left to the next update, since a
    // timer fires only once the domain moves past its due time.
    EXPECT_EQ(later.Ticks(), 2); // at 0 and 0.5
    EXPECT_EQ(Scheduler().GetTime(kGameLogicDomain), 1.0f);
}

TEST_F(SchedulerTest, OwnerDestroyedInsideACallbackIsNeverCalledAgain)
{
    // Both entries share one slice; the first deletes the second's owner before its turn.
    auto* victim = new cSchedulerProbe;
    cSchedulerProbe killer;
    killer.onTick = [&] {
        // The killer is called on each of the four updates. Clearing the pointer turns the later
        // deletes into deletes of null, which do nothing.
        delete victim;
        victim = nullptr;
    };
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &killer, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, victim, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, victim, &cSchedulerProbe::Tock);
    Scheduler().AddTimer(kGuiDomain, 5.0f, 3, victim, &cSchedulerProbe::Tick);

    // The nested update it asks for does nothing.
    Scheduler().AddTimer(kAnimLogicDomain, 10.0f, 0, new cSelfDeletingProbe, &cSelfDeletingProbe::Tick);

    // At 10 updates and 10 calls per second the killer is called once an update.
    Scheduler().SetFixedRate(10.0f);
    for (double now : {0.1, 0.2, 0.3, 0.4})
        UpdateAt(now);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(killer.Ticks(), 4);
    // Five timers were registered. The victim's three, one of them in another domain, and that of
    // the self-deleting probe are gone, which leaves the killer's.
    EXPECT_EQ(Scheduler().GetTimerCount(), 1);
}

// The reset must take effect in the middle of the firing: the second timer, due at the same time,
// is no longer called, although at speed 3 the step of 0.3 s held several firings. The speed
// returns to 1, while the GUI domain keeps its timer and is called on both updates.
TEST_F(SchedulerTest, ResetDomainFromItsOwnCallbackDropsEveryTimer)
{
    cSchedulerProbe resetter;
    cSchedulerProbe other;
    resetter.onTick = [&] { Scheduler().ResetDomain(kGameLogicDomain); };
    Scheduler().SetFixedRate(10.0f);
    Scheduler().SetSpeed(kGameLogicDomain, 3.0f);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &resetter, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &other, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGuiDomain, 10.0f, 2, &other, &cSchedulerProbe::Tock);
    UpdateAt(0.1);
    UpdateAt(0.2);
    EXPECT_EQ(resetter.Ticks(), 1);
    EXPECT_EQ(other.Ticks(), 0);
    EXPECT_EQ(other.tocks, 2);
    EXPECT_EQ(Scheduler().GetSpeed(kGameLogicDomain), 1.0f);
    EXPECT_EQ(Scheduler().GetTimerCount(), 1);
    EXPECT_EQ(Scheduler().FindDomain(kGameLogicDomain)->GetFirstGroup(), nullptr);
}

namespace
{
// A short level's timers: three owners in a shared 10 Hz group and one at 4 Hz; one of the three leaves
// halfway, then all do. What was called, by name and game time.
std::vector<std::string> PlayShortLevel(cScheduler& scheduler, const std::function<void()>& frame)
{
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<cSchedulerProbe>> probes;
    for (const char* name : {"a", "b", "c", "d"})
    {
        probes.push_back(std::make_unique<cSchedulerProbe>(&journal, name));
        // Relies on Tick having just pushed the name, and turns it into an entry such as "a
        // 0.000000". Comparing two journals thereby compares order and game time at once.
        probes.back()->onTick = [&journal, &scheduler] {
            journal.back() += " " + std::to_string(scheduler.GetTime(kGameLogicDomain));
        };
        scheduler.AddTimer(kGameLogicDomain, *name == 'd' ? 4.0f : 10.0f, 2, probes.back().get(),
                           &cSchedulerProbe::Tick);
    }
    // The probes leave the global scheduler by themselves, this one by hand.
    for (int i = 0; i < 30; ++i)
    {
        // Fifteen frames of 0.04 s have run, so "b" leaves at 0.6 s. It is taken out of the
        // scheduler before it is destroyed, because its destructor does not know this scheduler.
        if (i == 15)
        {
            scheduler.RemoveTimers(probes[1].get());
            probes[1].reset();
        }
        frame();
    }
    // Has to happen before the return destroys the probes, since the caller's scheduler lives on
    // and may be used for another level.
    for (const std::unique_ptr<cSchedulerProbe>& probe : probes)
        scheduler.RemoveTimers(probe.get());
    return journal;
}
} // namespace

// A level ended and a new one begun in one process: begun anew, the game clock calls the new level's timers
// in the order and at the times a fresh one would.
TEST_F(SchedulerTest, ADomainBegunAnewPlaysTheNextLevelAsAFreshOne)
{
    // Shared by both schedulers and never set back. This does no harm, because the fixed rate
    // makes each update 0.04 s whatever the clock reads.
    double now = 0.0;
    cScheduler fresh;
    fresh.SetFixedRate(25.0f);
    const std::vector<std::string> first = PlayShortLevel(fresh, [&] { UpdateAt(now += 0.04, &fresh); });
    // The 30 frames cover 1.2 s: 12 calls each for "a" and "c" at 10 Hz, 6 for "b" until 0.6 s and
    // 5 for "d" at 4 Hz, 35 together.
    ASSERT_EQ(first.size(), 35u);

    cScheduler reused;
    reused.SetFixedRate(25.0f);
    PlayShortLevel(reused, [&] { UpdateAt(now += 0.04, &reused); });
    // Idle frames between the levels carry the clock on to 37 * 0.04 = 1.48 s, so the new level
    // would start at an odd time if the domain were not begun anew.
    for (int i = 0; i < 7; ++i)
        UpdateAt(now += 0.04, &reused);
    reused.BeginAnew(kGameLogicDomain);
    EXPECT_EQ(reused.GetTime(kGameLogicDomain), 0.0f);
    EXPECT_EQ(reused.FindDomain(kGameLogicDomain)->GetFirstGroup(), nullptr);
    EXPECT_EQ(PlayShortLevel(reused, [&] { UpdateAt(now += 0.04, &reused); }), first);
}

// What still runs across the levels stays as far from due as it was; from a callback of the domain nothing
// is touched.
TEST_F(SchedulerTest, BeginningAnewKeepsTheLiveTimersDueAsTheyWere)
{
    // One owner stays and one leaves. The leaving one has a timer in the group of the live timer
    // and another alone in a 3 Hz group, so both a shared and an orphaned group are covered.
    cSchedulerProbe live;
    cSchedulerProbe gone;
    Scheduler().SetFixedRate(10.0f);
    Scheduler().AddTimer(kGameLogicDomain, 2.0f, 2, &live, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 2.0f, 2, &gone, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 3.0f, 2, &gone, &cSchedulerProbe::Tock);
    for (int frame = 1; frame <= 7; ++frame)
        UpdateAt(0.1 * frame);
    Scheduler().RemoveTimers(&gone);
    // From here the live timer's next call asks for a new beginning in the middle of the domain's
    // update. The request must be ignored, which the game time above 0.5 s after the loop proves.
    live.onTick = [&] { Scheduler().BeginAnew(kGameLogicDomain); };
    const int ticks = live.Ticks();
    // Runs until the live timer has been called once more, and so ends only if that call comes.
    for (int frame = 8; live.Ticks() == ticks; ++frame)
        UpdateAt(0.1 * frame);
    EXPECT_GT(Scheduler().GetTime(kGameLogicDomain), 0.5f);
    live.onTick = nullptr;
    // Taken after the hook is cleared and outside an update, so that the following BeginAnew is
    // the one that counts. Due times must move back with the clock, or the timer would wait for
    // the whole time already played.
    const float dueNow = Scheduler().GetTimeToNextCall(&live, &cSchedulerProbe::Tick);
    Scheduler().BeginAnew(kGameLogicDomain);
    EXPECT_EQ(Scheduler().GetTime(kGameLogicDomain), 0.0f);
    EXPECT_NEAR(Scheduler().GetTimeToNextCall(&live, &cSchedulerProbe::Tick), dueNow, 1e-5f);
    EXPECT_EQ(Scheduler().FindDomain(kGameLogicDomain)->GetGroupCount(), 1);
    const cTimerGroup* group = Scheduler().FindDomain(kGameLogicDomain)->GetFirstGroup();
    ASSERT_NE(group, nullptr);
    // The surviving entry may sit in either list, so the two are added. A result of 1 also shows
    // that the place kept for the removed neighbour is gone.
    EXPECT_EQ(group->GetActiveEntries().GetCount() + group->GetNewEntries().GetCount(), 1);
    EXPECT_EQ(Scheduler().GetTimerCount(), 1);
}

// Removal goes by owner and callback together: Tick goes from both domains before its first call,
// while Tock of the same owner stays and is called.
TEST_F(SchedulerTest, RemoveTimerTakesTheCallbackFromEveryDomain)
{
    cSchedulerProbe probe;
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &probe, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGuiDomain, 10.0f, 2, &probe, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGuiDomain, 10.0f, 2, &probe, &cSchedulerProbe::Tock);
    Scheduler().RemoveTimer(&probe, &cSchedulerProbe::Tick);
    Scheduler().SetFixedRate(10.0f);
    UpdateAt(0.1);
    EXPECT_EQ(probe.Ticks(), 0);
    EXPECT_EQ(probe.tocks, 1);
    EXPECT_EQ(Scheduler().GetTimerCount(), 1);
}

// A timer in a group of its own (mode 3) is first due one period after it is added, unlike the
// shared mode 2 timers, which are due at once. A callback that is not registered reports 0.
TEST_F(SchedulerTest, TimeToNextCallOfAnOwnGroupTimer)
{
    cSchedulerProbe probe;
    Scheduler().SetFixedRate(1.0f);
    Scheduler().AddTimer(kGameLogicDomain, 1.0f, 3, &probe, &cSchedulerProbe::Tick);
    EXPECT_EQ(Scheduler().GetTimeToNextCall(&probe, &cSchedulerProbe::Tick), 1.0f);
    Scheduler().SetTimeToNextCall(&probe, &cSchedulerProbe::Tick, 2.0f);
    EXPECT_EQ(Scheduler().GetTimeToNextCall(&probe, &cSchedulerProbe::Tick), 2.0f);
    EXPECT_EQ(Scheduler().GetTimeToNextCall(&probe, &cSchedulerProbe::Tock), 0.0f);
    UpdateAt(1.0); // to 1.0
    UpdateAt(2.0); // to 2.0: due at 2.0, not before
    EXPECT_EQ(probe.Ticks(), 0);
    UpdateAt(3.0);
    ASSERT_EQ(probe.Ticks(), 1);
    // The elapsed time counts from the registration to the moved due time, 2.0 s, and not the
    // nominal period of 1 s.
    EXPECT_EQ(probe.elapsed[0], 2.0f);
}

TEST_F(SchedulerTest, QueriesOfAnUnknownDomainMakeNothing)
{
    EXPECT_EQ(Scheduler().GetTime("Weather"), 0.0f);
    EXPECT_EQ(Scheduler().GetDeltaTime("Weather"), 0.0f);
    EXPECT_FALSE(Scheduler().IsPaused("Weather"));
    EXPECT_EQ(Scheduler().FindDomain("Weather"), nullptr);
    // Setting a speed, unlike the queries above, does create the domain. That is why five names
    // are counted below: the four built-in ones and this one.
    Scheduler().SetSpeed("Weather", 0.5f);
    EXPECT_EQ(Scheduler().GetSpeed("Weather"), 0.5f);
    EXPECT_EQ(Scheduler().GetDomainNames().GetCount(), 5);
}

// The dump's tree through the reflected properties, as the property window reads it.
struct cDumpReader
{
    // Goes through the descriptor by property name and not through the dump's own getters, so
    // renaming a reflected property makes these lookups fail.
    static cObject* At(cObject* object, const char* list, int32_t index)
    {
        return object->GetDescriptor()->FindProperty(list)->GetAt(object, index);
    }
    static int32_t Count(cObject* object, const char* list)
    {
        return object->GetDescriptor()->FindProperty(list)->GetCount(object);
    }
    static std::string Text(cObject* object, const char* property)
    {
        return object->GetDescriptor()->FindProperty(property)->GetValueAsText(object).GetText();
    }
};

// Two things decide a count: whether a group has taken an entry in, and whether a firing has
// dropped it since. The single update takes in the first seven timers; the one added afterwards
// still waits and is not counted.
TEST_F(SchedulerTest, DumpCountsActiveTimersPerDomainClassAndGroup)
{
    cSchedulerProbe a;
    cSchedulerProbe b;
    cOtherSchedulerProbe other;
    cSchedulerProbe pending;
    cSchedulerProbe removed;
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &a, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 1.0f, 1, &a, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &b, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &other, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &removed, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGuiDomain, 4.0f, 3, &a, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGuiDomain, 4.0f, 3, &b, &cSchedulerProbe::Tick);
    Scheduler().SetFixedRate(2.0f);
    UpdateAt(0.01); // every group takes in its entries
    Scheduler().RemoveTimers(&removed);
    Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, &pending, &cSchedulerProbe::Tick);

    cSchedulerDump dump;
    dump.Refresh();
    // A second refresh must rebuild the tree and not add to it, or each number below would double.
    dump.Refresh();
    // The cast is unchecked and holds only for keys whose class data is a cNameAttribute, as with
    // the two asked for here.
    auto classData = [](cClassDescriptor* descriptor, int32_t key) {
        return std::string(static_cast<cNameAttribute*>(descriptor->GetClassData(key))->GetText().GetText());
    };
    EXPECT_EQ(classData(cSchedulerDump::GetClassDescriptor(), kClassDataDisplayName), "Scheduler dump");
    EXPECT_EQ(classData(cVirtualTimeManagerDump::GetClassDescriptor(), kClassDataPrincipalProperty), "TimeManagerName");
    // Domains without timers are listed too: AnimLogic and MPLogic appear here but give no rows.
    ASSERT_EQ(cDumpReader::Count(&dump, "VirtualTimeManagers"), 4);

    struct Row
    {
        std::string domain;
        std::string className;
        std::string mode;
        std::string frequency;
        std::string number;
    };
    // Flattens the tree of domain, class and group into rows, so that one ordered comparison
    // checks nesting, order and counts.
    std::vector<Row> rows;
    std::vector<std::string> domains;
    for (int32_t d = 0; d < cDumpReader::Count(&dump, "VirtualTimeManagers"); ++d)
    {
        cObject* domain = cDumpReader::At(&dump, "VirtualTimeManagers", d);
        domains.push_back(cDumpReader::Text(domain, "TimeManagerName"));
        for (int32_t c = 0; c < cDumpReader::Count(domain, "TargetClasses"); ++c)
        {
            cObject* targetClass = cDumpReader::At(domain, "TargetClasses", c);
            for (int32_t g = 0; g < cDumpReader::Count(targetClass, "TimerGroups"); ++g)
            {
                cObject* group = cDumpReader::At(targetClass, "TimerGroups", g);
                rows.push_back({domains.back(), cDumpReader::Text(targetClass, "ClassName"),
                                cDumpReader::Text(group, "TimerMode"), cDumpReader::Text(group, "Frequency"),
                                cDumpReader::Text(group, "Number")});
            }
        }
    }
    EXPECT_EQ(domains, (std::vector<std::string>{"AnimLogic", "GameLogic", "MPLogic", "GUI"}));
    // GameLogic's groups in time order: the 1 per second group fires later than the 10 per second one.
    // The removed timer is still counted, the pending one not yet; the two own groups of GUI share a row.
    const std::vector<std::vector<std::string>> kExpected = {
        {"GameLogic", "cSchedulerProbe", "2", "10.0000", "3"},
        {"GameLogic", "cSchedulerProbe", "1", "1.0000", "1"},
        {"GameLogic", "cOtherSchedulerProbe", "2", "10.0000", "1"},
        {"GUI", "cSchedulerProbe", "3", "4.0000", "2"},
    };
    ASSERT_EQ(rows.size(), kExpected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ((std::vector<std::string>{rows[i].domain, rows[i].className, rows[i].mode, rows[i].frequency,
                                            rows[i].number}),
                  kExpected[i]);
    }
}
// A removed timer's entry goes at once: a removed entry of its class, shared by every group, holds its
// place, so the group's slices and the dump count it as before until a firing reaches that place.
TEST_F(SchedulerTest, ARemovedTimerGoesAtOnceAndASharedRemovedEntryHoldsItsPlace)
{
    std::vector<std::string> journal;
    cSchedulerProbe a(&journal, "a");
    cSchedulerProbe b(&journal, "b");
    cSchedulerProbe c(&journal, "c");
    for (cSchedulerProbe* probe : {&a, &b, &c})
        Scheduler().AddTimer(kGameLogicDomain, 10.0f, 2, probe, &cSchedulerProbe::Tick);
    Scheduler().AddTimer(kGameLogicDomain, 1.0f, 1, &c, &cSchedulerProbe::Tock);
    Scheduler().SetFixedRate(2.0f);
    UpdateAt(0.01); // every group takes in its entries
    // The first update may already have called "b"; without clearing, the search for it after the
    // removal would find that old call.
    journal.clear();
    // Groups are linked in the order they fire, so the 10 Hz group comes before the 1 Hz one. Its
    // frequency is checked below before anything relies on that.
    const cTimerGroup* tens = Scheduler().FindOrCreateDomain(kGameLogicDomain)->GetFirstGroup();
    ASSERT_NE(tens, nullptr);
    ASSERT_EQ(tens->GetFrequency(), 10.0f);
    ASSERT_EQ(tens->GetActiveEntries().GetCount(), 3);
    // A reference and not a copy: the counts taken after the removal and after the next firing
    // read the group's current list.
    const tArray<cTimerEntry*>& entries = tens->GetActiveEntries();
    // Looks for the place of "b" by owner, so the test does not depend on the order in which the
    // group keeps its entries.
    int32_t place = 0;
    while (place < 3 && entries[place]->GetObject() != &b)
        ++place;
    ASSERT_LT(place, 3);

    Scheduler().RemoveTimer(&b, &cSchedulerProbe::Tick);
    Scheduler().RemoveTimer(&c, &cSchedulerProbe::Tock);
    ASSERT_EQ(entries.GetCount(), 3);
    // The holder has no owner any more but keeps the class name, which is what the dump counts by.
    const cTimerEntry* holder = entries[place];
    EXPECT_TRUE(holder->IsRemoved());
    EXPECT_EQ(holder->GetObject(), nullptr);
    EXPECT_EQ(std::string(holder->GetClassName().GetText()), "cSchedulerProbe");
    const cTimerGroup* ones = tens->GetNext();
    ASSERT_NE(ones, nullptr);
    ASSERT_EQ(ones->GetActiveEntries().GetCount(), 1);
    // The same pointer in a second group proves the sharing: both removed timers belonged to
    // cSchedulerProbe. The owner of the second, "c", still has its Tick timer.
    EXPECT_EQ(ones->GetActiveEntries()[0], holder);

    UpdateAt(2.0);
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "b") == journal.end());
    EXPECT_FALSE(journal.empty());
    // The firing that reached the holder's place dropped it, so the list shrinks from 3 to 2 only
    // now and not at the removal.
    EXPECT_EQ(entries.GetCount(), 2);
    EXPECT_EQ(Scheduler().GetTimerCount(), 2);
}

// Inserts at the end (-1) and then at the front (0), so "cSecond" precedes "cFirst". The lookup by
// class name has to follow each change made through the reflected list, a removal included.
TEST_F(SchedulerTest, DumpListsKeepTheirIndexInStep)
{
    cVirtualTimeManagerDump domain;
    cProperty* list = domain.GetDescriptor()->FindProperty("TargetClasses");
    ASSERT_TRUE(list->Insert(&domain, new cTargetClassDump("cFirst"), -1));
    ASSERT_TRUE(list->Insert(&domain, new cTargetClassDump("cSecond"), 0));
    EXPECT_EQ(domain.GetTargetClass(0), domain.FindTargetClass("cSecond"));
    EXPECT_EQ(domain.GetTargetClass(1), domain.FindTargetClass("cFirst"));
    ASSERT_TRUE(list->RemoveAt(&domain, 0));
    EXPECT_EQ(domain.FindTargetClass("cSecond"), nullptr);
    EXPECT_EQ(domain.GetTargetClassCount(), 1);
    EXPECT_FALSE(cTargetClassDump::GetClassDescriptor()->IsCreatable());
    EXPECT_EQ(cTargetClassDump::GetClassDescriptor()->CreateInstance(), nullptr);
}
} // namespace

namespace
{
// A multiplayer game's frame step as the lock-step clock sees it: it grants the next interval from a
// plan (0 holds), noting the domain times at which it was asked.
class cGrantPlan final : public ILockStepSource
{
public:
    // Keeps a reference to the scheduler it reads the times from, so the scheduler has to be built
    // first and stay alive while it asks the plan.
    cGrantPlan(cScheduler& scheduler, std::vector<float> grants) : m_Scheduler(scheduler), m_Grants(std::move(grants)) {}

    // The times are noted and the hook is run before the hold is looked at, so a refused request
    // counts as a request too. Holding does not move the plan on: the grant withheld is the one
    // given after the hold.
    float TakeLockStep() override
    {
        askedAt.push_back(m_Scheduler.GetTime(kGameLogicDomain));
        constAskedAt.push_back(m_Scheduler.GetTime(kGameLogicConstDomain));
        if (onAsk)
            onAsk();
        if (hold)
            return 0.0f;
        // Repeats the plan from its start when it runs out. The list must not be empty, as the
        // remainder by 0 is undefined.
        const float grant = m_Grants[m_Next % m_Grants.size()];
        ++m_Next;
        return grant;
    }

    std::vector<float> askedAt;
    std::vector<float> constAskedAt;
    bool hold = false;
    std::function<void()> onAsk;

private:
    cScheduler& m_Scheduler;
    std::vector<float> m_Grants;
    size_t m_Next = 0;
};
} // namespace

// Runs one plan of grants under different frame lengths and speeds and demands bit-equal domain
// times for requests and timer calls. Frames and speed may decide only when a sub-step is run,
// never how long it is, since machines with different frame rates would otherwise drift apart.
TEST_F(SchedulerTest, LockStepGrantsFallAtTheSameDomainTimeHoweverTheFramesFall)
{
    struct Run
    {
        std::vector<float> askedAt;
        std::vector<float> constAskedAt;
        std::vector<float> perSecondCalls;
        std::vector<float> domainSecondCalls;
        std::vector<int> updatesPerGrant;
    };
    struct Case
    {
        const char* name;
        std::vector<double> frames; // repeated
        float speed;
    };
    const Case kCases[] = {
        {"16 ms frames", {0.016}, 1.0f},
        {"7 ms frames", {0.007}, 1.0f},
        {"uneven frames", {0.005, 0.045, 0.012, 0.090}, 1.0f},
        {"double speed", {0.016}, 2.0f},
        {"half speed, slow frames", {0.033}, 0.5f},
    };
    const std::vector<float> kGrants = {0.05f, 0.2f, 0.1f, 0.05f, 0.04f};
    std::vector<Run> runs;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Clock.counter = 0;
        // The probes are declared before the scheduler and so outlive it. Their destructors clean
        // up only the global scheduler and could not take them out of this one.
        cSchedulerProbe perSecond;
        cSchedulerProbe domainSecond;
        cSchedulerProbe perUpdate;
        cScheduler scheduler;
        cGrantPlan plan(scheduler, kGrants);
        Run run;
        // Notes how many updates the domain had made at each request; the difference between two
        // neighbours is the number of sub-steps of the grant between them.
        plan.onAsk = [&] { run.updatesPerGrant.push_back(perUpdate.Ticks()); };
        scheduler.SetSpeed(kGameLogicDomain, c.speed);
        scheduler.SetSpeed(kAnimLogicDomain, c.speed);
        scheduler.SetPauseReason("QvPauseBlock", kGameLogicConstDomain, true);
        perSecond.onTick = [&] { run.perSecondCalls.push_back(scheduler.GetTime(kGameLogicDomain)); };
        domainSecond.onTick = [&] { run.domainSecondCalls.push_back(scheduler.GetTime(kAnimLogicDomain)); };
        scheduler.AddTimer(kGameLogicDomain, 7.0f, 1, &perSecond, &cSchedulerProbe::Tick);
        scheduler.AddTimer(kAnimLogicDomain, 3.0f, 2, &domainSecond, &cSchedulerProbe::Tick);
        scheduler.AddTimer(kGameLogicConstDomain, 1.0f, 0, &perUpdate, &cSchedulerProbe::Tick);
        scheduler.BeginLockStep(&plan);
        double now = 0.0;
        // The frame limit only keeps a clock that stops asking from looping forever; the assertion
        // after the loop then reports it.
        for (size_t frame = 0; plan.askedAt.size() < 40 && frame < 100000; ++frame)
        {
            now += c.frames[frame % c.frames.size()];
            UpdateAt(now, &scheduler);
        }
        ASSERT_GE(plan.askedAt.size(), 40u);
        // A long frame can finish more than one short grant, so a run may end with more than 40
        // requests. Cutting each list to 40 makes the runs comparable.
        plan.askedAt.resize(40);
        plan.constAskedAt.resize(40);
        run.updatesPerGrant.resize(40);
        run.askedAt = plan.askedAt;
        run.constAskedAt = plan.constAskedAt;
        EXPECT_EQ(run.askedAt, run.constAskedAt);
        runs.push_back(std::move(run));
    }
    const Run& first = runs[0];
    // Each grant in ceil(grant / 40 ms) sub-steps: 2, 5, 3, 2 and 1.
    const std::vector<int> kSubSteps = {2, 5, 3, 2, 1};
    for (size_t grant = 1; grant < first.updatesPerGrant.size(); ++grant)
        EXPECT_EQ(first.updatesPerGrant[grant] - first.updatesPerGrant[grant - 1], kSubSteps[(grant - 1) % 5]) << grant;
    // Five grants make one round of the plan: 0.05 + 0.2 + 0.1 + 0.05 + 0.04 = 0.44 s. The first
    // request is at 0, so index 5 is the end of the round.
    EXPECT_NEAR(first.askedAt[5], 0.44f, 1e-5f);
    for (size_t i = 1; i < runs.size(); ++i)
    {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(runs[i].askedAt, first.askedAt);
        EXPECT_EQ(runs[i].updatesPerGrant, first.updatesPerGrant);
        // Runs stop at different points after their 40th request, so only the common beginning of
        // the call lists is compared, leaving out the last common call.
        const size_t calls = std::min(runs[i].perSecondCalls.size(), first.perSecondCalls.size());
        ASSERT_GT(calls, 20u);
        for (size_t call = 0; call + 1 < calls; ++call)
            ASSERT_EQ(runs[i].perSecondCalls[call], first.perSecondCalls[call]) << call;
        const size_t animCalls = std::min(runs[i].domainSecondCalls.size(), first.domainSecondCalls.size());
        ASSERT_GT(animCalls, 10u);
        for (size_t call = 0; call + 1 < animCalls; ++call)
            ASSERT_EQ(runs[i].domainSecondCalls[call], first.domainSecondCalls[call]) << call;
    }
}

// Real time times speed pays for whole sub-steps of 0.2 / 5 = 0.04 s. The 0.11 s pay for two at
// speed 1 (0.08 s), for five at speed 2 (0.22 s, so the grant is used up and a second one asked
// for) and for one at speed 0.5 (0.055 s).
TEST_F(SchedulerTest, LockStepIsPacedByTheRealClockAndTheGameSpeed)
{
    struct Case
    {
        float speed;
        float gameTime; // after 0.11 s of 10 ms frames, granting 0.2 s
        size_t asked;
    };
    const Case kCases[] = {{1.0f, 0.08f, 1}, {2.0f, 0.2f, 2}, {0.5f, 0.04f, 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.speed);
        m_Clock.counter = 0;
        cScheduler scheduler;
        cGrantPlan plan(scheduler, {0.2f});
        scheduler.SetSpeed(kGameLogicDomain, c.speed);
        scheduler.SetSpeed(kGuiDomain, 3.0f);
        scheduler.BeginLockStep(&plan);
        for (int frame = 1; frame <= 11; ++frame)
            UpdateAt(0.01 * frame, &scheduler);
        EXPECT_NEAR(scheduler.GetTime(kGameLogicDomain), c.gameTime, 1e-5f);
        EXPECT_NEAR(scheduler.GetTime(kAnimLogicDomain), c.gameTime, 1e-5f);
        EXPECT_EQ(plan.askedAt.size(), c.asked);
        // The domains outside the lock-step run on the real clock as ever.
        EXPECT_NEAR(scheduler.GetTime(kGuiDomain), 0.33f, 1e-4f);
        EXPECT_NEAR(scheduler.GetTime(kMpLogicDomain), 0.11f, 1e-4f);
        scheduler.EndLockStep();
        UpdateAt(0.12, &scheduler);
        // Back on the real clock, the frame adds just its own 0.01 s times the speed. What was
        // saved up towards the next sub-step, 0.03 s at speed 1, is not paid out.
        EXPECT_NEAR(scheduler.GetTime(kGameLogicDomain), c.gameTime + 0.01f * c.speed, 1e-5f);
    }
}

// The timer is added at 3.7 s and due 0.5 s later. The start sets the game clocks to 0 and shifts
// the due time with them, while GUI keeps its 3.7 s.
TEST_F(SchedulerTest, LockStepStartsTheGameClocksAtZeroKeepingEachTimerAsFarFromDue)
{
    cSchedulerProbe late;
    cScheduler scheduler;
    scheduler.SetFixedRate(10.0f);
    for (int frame = 1; frame <= 37; ++frame)
        UpdateAt(0.1 * frame, &scheduler);
    scheduler.AddTimer(kGameLogicDomain, 2.0f, 3, &late, &cSchedulerProbe::Tick);
    const float due = scheduler.GetTimeToNextCall(&late, &cSchedulerProbe::Tick);
    cGrantPlan plan(scheduler, {0.04f});
    scheduler.BeginLockStep(&plan);
    EXPECT_EQ(scheduler.GetTime(kGameLogicDomain), 0.0f);
    EXPECT_EQ(scheduler.GetTime(kAnimLogicDomain), 0.0f);
    EXPECT_NEAR(scheduler.GetTime(kGuiDomain), 3.7f, 1e-4f);
    EXPECT_NEAR(scheduler.GetTimeToNextCall(&late, &cSchedulerProbe::Tick), due, 1e-5f);
    for (int frame = 38; frame <= 42; ++frame)
        UpdateAt(0.1 * frame, &scheduler);
    // Five frames bring 0.5 s, which pays for twelve sub-steps of 0.04 s, up to 0.48 s. The call
    // comes in the thirteenth, which passes 0.5 s. Four more frames end at 0.9 s, before the next
    // call is due at 1.0.
    EXPECT_EQ(late.Ticks(), 0);
    for (int frame = 43; frame <= 46; ++frame)
        UpdateAt(0.1 * frame, &scheduler);
    ASSERT_EQ(late.Ticks(), 1);
    // The time of registration was shifted as well; left at 3.7 s, it would make the elapsed time
    // wrong after the clock went back to 0.
    EXPECT_NEAR(late.elapsed[0], 0.5f, 1e-4f);
}

// Follows one clock through a used-up grant, a hold, a pause and the way out of both. Each 0.2 s
// grant is run in five sub-steps of 0.04 s, so 10 ms frames need four to pay for one.
TEST_F(SchedulerTest, LockStepHoldsAtTheGrantsEndAndOwesNoHeldTime)
{
    cSchedulerProbe perUpdate;
    cScheduler scheduler;
    cGrantPlan plan(scheduler, {0.2f});
    scheduler.AddTimer(kGameLogicDomain, 1.0f, 0, &perUpdate, &cSchedulerProbe::Tick);
    scheduler.BeginLockStep(&plan);
    double now = 0.0;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            now += 0.01;
            UpdateAt(now, &scheduler);
        }
    };
    frames(22); // the first grant used up, the second asked for
    ASSERT_EQ(plan.askedAt.size(), 2u);
    // The second grant has already been given, so the hold stops the clock only at its end, at 0.4
    // s, which the next 20 frames reach.
    plan.hold = true;
    frames(20);
    EXPECT_NEAR(scheduler.GetTime(kGameLogicDomain), 0.4f, 1e-5f);
    // Held: asked at every frame, always at the grant's end, and no timer of the domain runs.
    const int ticks = perUpdate.Ticks();
    const size_t asked = plan.askedAt.size();
    frames(30);
    EXPECT_EQ(perUpdate.Ticks(), ticks);
    // One request per held frame, neither more nor fewer: the source can release the game on the
    // very next frame, and a refusal does not start a loop within the update.
    EXPECT_EQ(plan.askedAt.size(), asked + 30);
    EXPECT_EQ(plan.askedAt.back(), scheduler.GetTime(kGameLogicDomain));
    // The "MP" reason holds it too, without asking.
    scheduler.Pause(kPauseMp);
    frames(5);
    EXPECT_EQ(plan.askedAt.size(), asked + 30);
    scheduler.Resume(kPauseMp);
    plan.hold = false;
    frames(1);
    // After the hold the game goes on at its pace from the grant's end: one frame pays for no sub-step.
    EXPECT_NEAR(scheduler.GetTime(kGameLogicDomain), 0.4f, 1e-5f);
    frames(4);
    // Five frames since the release make 0.05 s, enough for one sub-step. Were the 0.3 s of the
    // hold still owed, the clock would have leapt ahead by several at once.
    EXPECT_NEAR(scheduler.GetTime(kGameLogicDomain), 0.44f, 1e-5f);
}
