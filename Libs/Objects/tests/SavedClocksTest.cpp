#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"

namespace
{
// Notes the game time of each call.
class cClockProbe : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cClockProbe)
    ~cClockProbe() override { GetTimeManager()->RemoveTimers(this); }
    void Tick(float) { calls.push_back(GetTimeManager()->GetTime(kGameLogicDomain)); }
    void Tock(float) { tocks.push_back(GetTimeManager()->GetTime(kGameLogicDomain)); }
    std::vector<float> calls;
    std::vector<float> tocks;
};

QV_DEFINE_DESCRIPTOR(cClockProbe, cObject, NotCreatable)

constexpr int32_t kPerDomainSecond = 2;

class SavedClocksTest : public ::testing::Test
{
protected:
    SavedClocksTest()
    {
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager()->SetFixedRate(25.0f);
        GetTimeManager()->ResetDomain(kGameLogicDomain);
    }
    ~SavedClocksTest() override
    {
        GetTimeManager()->ResetDomain(kGameLogicDomain);
        GetTimeManager()->SetFixedRate(0.0f);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            GetTimeManager()->Update();
    }
    static void Register(cClockProbe& probe)
    {
        GetTimeManager()->AddTimer(kGameLogicDomain, 3.0f, kPerDomainSecond, &probe, &cClockProbe::Tick);
        GetTimeManager()->AddTimer(kGameLogicDomain, 0.7f, kPerDomainSecond, &probe, &cClockProbe::Tock);
    }

    Platform::FakeClock m_Clock;
};

TEST_F(SavedClocksTest, TimersRegisteredAgainAfterTheClocksAreSetFallDueWhenTheSavedOnesWould)
{
    cClockProbe saved;
    Register(saved);
    Frames(37);
    const cString text = WriteSavedClocks();
    const float savedTime = GetTimeManager()->GetTime(kGameLogicDomain);
    saved.calls.clear();
    saved.tocks.clear();
    Frames(60);
    const float savedRunEnd = GetTimeManager()->GetTime(kGameLogicDomain);

    // As a load finds it: another clock, no timers.
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    Frames(5);
    std::vector<sSavedClock> clocks;
    ASSERT_TRUE(ReadSavedClocks(text, clocks)) << text.GetText();
    ApplySavedClockTimes(clocks);
    EXPECT_EQ(GetTimeManager()->GetTime(kGameLogicDomain), savedTime);
    cClockProbe loaded;
    Register(loaded);
    ApplySavedTimerGroups(clocks);
    Frames(60);
    ASSERT_FALSE(saved.calls.empty());
    ASSERT_FALSE(saved.tocks.empty());
    EXPECT_EQ(loaded.calls, saved.calls);
    EXPECT_EQ(loaded.tocks, saved.tocks);
    EXPECT_EQ(GetTimeManager()->GetTime(kGameLogicDomain), savedRunEnd);
}

// A save keeps the clocks and timer calls of its four domains, each once and in one order, and no other's; the
// sound system's turns decide which sounds are served on a frame, and so the looks' draws.
TEST_F(SavedClocksTest, EveryKeptDomainIsWrittenOnceInItsOrderAndNoOther)
{
    const std::vector<std::string> kept = {kGameLogicDomain, kAnimLogicDomain, kGameLogicConstDomain, "Sound"};
    for (const char* name : {kGameLogicConstDomain, "GUI", "Sound", kAnimLogicDomain, kGameLogicDomain})
        GetTimeManager()->FindOrCreateDomain(cString(name));
    cClockProbe probe;
    for (const char* name : {kGameLogicConstDomain, "GUI", "Sound", kAnimLogicDomain, kGameLogicDomain})
        GetTimeManager()->AddTimer(cString(name), 2.0f, kPerDomainSecond, &probe, &cClockProbe::Tick);

    std::vector<sSavedClock> clocks;
    ASSERT_TRUE(ReadSavedClocks(WriteSavedClocks(), clocks));
    std::vector<std::string> clockDomains;
    for (const sSavedClock& clock : clocks)
        clockDomains.emplace_back(clock.domain.GetText());
    EXPECT_EQ(clockDomains, kept);

    std::vector<sSavedTimerCalls> groups;
    ASSERT_TRUE(ReadSavedTimerCalls(WriteSavedTimerCalls(), groups));
    std::vector<std::string> groupDomains;
    for (const sSavedTimerCalls& group : groups)
        groupDomains.emplace_back(group.domain.GetText());
    EXPECT_EQ(groupDomains, kept);
}

TEST_F(SavedClocksTest, TextThatIsNoSavedClockIsRefusedWhole)
{
    struct Case
    {
        const char* text;
        bool reads;
    };
    const Case kCases[] = {
        {"GameLogic 0 0 0", true},
        {"GameLogic 41400000 413ccccd 41400000 40400000 2 41440000 0 0 1;AnimLogic 0 0 0", true},
        // A group that never fires again.
        {"GameLogic 0 0 0 0 2 7f800000 0 0 1", true},
        {"", false},
        {"GameLogic", false},
        {"GameLogic 0 0", false},
        {"GameLogic 0 0 zz", false},
        {"GameLogic 0 0 123456789", false},
        {"Gui 0 0 0", false},
        {"GameLogic 0 0 0;GameLogic 0 0 0", false},
        {"GameLogic 0 0 0;", false},
        // Infinite, not a number, below 0, beyond 10^7 s.
        {"GameLogic 7f800000 0 0", false},
        {"GameLogic 7fc00000 0 0", false},
        {"GameLogic bf800000 0 0", false},
        {"GameLogic 4b3ebc20 0 0", false},
        // A group short of its fields, of its own (mode 3), due before the clock, with a plan that does not hold.
        {"GameLogic 0 0 0 40400000 2 0 0 0", false},
        {"GameLogic 0 0 0 40400000 3 0 0 0 1", false},
        {"GameLogic 41400000 41400000 41400000 40400000 2 0 0 0 1", false},
        {"GameLogic 0 0 0 40400000 2 0 0 2 1", false},
        {"GameLogic 0 0 0 40400000 2 0 -1 0 1", false},
        {"GameLogic 0 0 0 40400000 2 0 0 0 99999999", false},
        {"GameLogic 0 0 0 7fc00000 2 0 0 0 1", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        std::vector<sSavedClock> clocks;
        EXPECT_EQ(ReadSavedClocks(cString(c.text), clocks), c.reads);
        EXPECT_EQ(clocks.empty(), !c.reads);
    }
}
// Notes each call with its owner's name and the elapsed time it was given, bit for bit.
class cCallProbe : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCallProbe)
    cCallProbe(std::string probeName, std::vector<std::string>& calls) : name(std::move(probeName)), log(calls) {}
    ~cCallProbe() override { GetTimeManager()->RemoveTimers(this); }
    void Tick(float elapsed) { log.push_back(name + " " + std::to_string(std::bit_cast<uint32_t>(elapsed))); }
    std::string name;
    std::vector<std::string>& log;
};

QV_DEFINE_DESCRIPTOR(cCallProbe, cObject, NotCreatable)

cString ProbeName(const cObject& owner)
{
    const auto* probe = dynamic_cast<const cCallProbe*>(&owner);
    return probe != nullptr ? cString(probe->name.c_str()) : owner.GetDescriptor()->GetName();
}

constexpr int32_t kOwnGroup = 3;

// The loading run: the domain set anew (an update lets its emptied groups go, as a new process has none),
// the clocks and timers read back, `registerTimers` registering the loaded timers between setting the
// clocks and restoring the groups, as a load does.
template <typename TRegister>
void LoadSavedTimers(const cString& clocksText, const cString& callsText, TRegister&& registerTimers)
{
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    GetTimeManager()->Update();
    ASSERT_EQ(GetTimeManager()->FindOrCreateDomain(kGameLogicDomain)->GetFirstGroup(), nullptr);
    std::vector<sSavedClock> clocks;
    std::vector<sSavedTimerCalls> calls;
    ASSERT_TRUE(ReadSavedClocks(clocksText, clocks));
    ASSERT_TRUE(ReadSavedTimerCalls(callsText, calls)) << callsText.GetText();
    ApplySavedClockTimes(clocks);
    registerTimers();
    ApplySavedTimerGroups(clocks);
    ApplySavedTimerCalls(calls);
}

// A group's order and each timer's previous call come back: the saving run's probes were registered in
// another order, one of them later and one removed and added again, and a timer of a group of its own keeps
// its phase; the loaded run registers them all at once, in the order a load activates them.
TEST_F(SavedClocksTest, TimersRegisteredAgainAreCalledInTheSavedOrderWithTheSavedElapsedTimes)
{
    SetTimerOwnerNamer(&ProbeName);
    const auto registerProbe = [](cCallProbe& probe, float frequency, int32_t mode) {
        GetTimeManager()->AddTimer(kGameLogicDomain, frequency, mode, &probe, &cCallProbe::Tick);
    };
    std::vector<std::string> savedCalls;
    cCallProbe a("a", savedCalls), b("b", savedCalls), c("c", savedCalls), own("own", savedCalls);
    registerProbe(a, 5.0f, kPerDomainSecond);
    registerProbe(b, 5.0f, kPerDomainSecond);
    Frames(11);
    registerProbe(c, 5.0f, kPerDomainSecond);
    registerProbe(own, 1.3f, kOwnGroup);
    Frames(7);
    GetTimeManager()->RemoveTimers(&a);
    registerProbe(a, 5.0f, kPerDomainSecond);
    Frames(9);
    const cString clocksText = WriteSavedClocks();
    const cString callsText = WriteSavedTimerCalls();
    savedCalls.clear();
    Frames(80);

    GetTimeManager()->ResetDomain(kGameLogicDomain);
    Frames(3);
    std::vector<sSavedClock> clocks;
    std::vector<sSavedTimerCalls> calls;
    ASSERT_TRUE(ReadSavedClocks(clocksText, clocks));
    ASSERT_TRUE(ReadSavedTimerCalls(callsText, calls)) << callsText.GetText();
    ApplySavedClockTimes(clocks);
    std::vector<std::string> loadedCalls;
    cCallProbe la("a", loadedCalls), lb("b", loadedCalls), lc("c", loadedCalls), lown("own", loadedCalls);
    registerProbe(lown, 1.3f, kOwnGroup);
    registerProbe(la, 5.0f, kPerDomainSecond);
    registerProbe(lb, 5.0f, kPerDomainSecond);
    registerProbe(lc, 5.0f, kPerDomainSecond);
    ApplySavedTimerGroups(clocks);
    ApplySavedTimerCalls(calls);
    Frames(80);
    SetTimerOwnerNamer(nullptr);
    ASSERT_GT(savedCalls.size(), 50u);
    EXPECT_EQ(loadedCalls, savedCalls);
}

// A load that makes timers and drops them again before the saved calls come back (objects read and
// replaced) leaves nothing of them in the group: its slices are planned from the saved timers alone.
TEST_F(SavedClocksTest, TimersDroppedDuringALoadDoNotCountInTheRestoredGroup)
{
    SetTimerOwnerNamer(&ProbeName);
    const auto registerProbe = [](cCallProbe& probe) {
        GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f, kPerDomainSecond, &probe, &cCallProbe::Tick);
    };
    std::vector<std::string> savedCalls;
    cCallProbe a("a", savedCalls), b("b", savedCalls), c("c", savedCalls);
    for (cCallProbe* probe : {&a, &b, &c})
        registerProbe(*probe);
    // Saved as a cycle ends: the next firing plans the slices anew.
    Frames(42);
    const cString clocksText = WriteSavedClocks();
    ASSERT_NE(std::string(clocksText.GetText()).find(" 3 3 3"), std::string::npos) << clocksText.GetText();
    const cString callsText = WriteSavedTimerCalls();
    savedCalls.clear();
    Frames(60);

    std::vector<std::string> loadedCalls;
    cCallProbe la("a", loadedCalls), lb("b", loadedCalls), lc("c", loadedCalls);
    LoadSavedTimers(clocksText, callsText, [&] {
        {
            std::vector<std::string> unused;
            cCallProbe dropped1("a", unused), dropped2("b", unused), dropped3("c", unused);
            for (cCallProbe* probe : {&dropped1, &dropped2, &dropped3})
                registerProbe(*probe);
        }
        for (cCallProbe* probe : {&la, &lb, &lc})
            registerProbe(*probe);
    });
    Frames(60);
    SetTimerOwnerNamer(nullptr);
    ASSERT_GT(savedCalls.size(), 6u);
    EXPECT_EQ(loadedCalls, savedCalls);
}

// A timer removed in the saving run stays in its group until a firing reaches it and counts in the slices
// till then; the loaded group holds its place as well, so its slices call the same timers. A group left with
// removed timers alone comes back too, and a timer joining it after the load falls due with it.
TEST_F(SavedClocksTest, ATimerRemovedButNotYetDeletedKeepsItsPlaceInTheLoadedGroupsSlices)
{
    SetTimerOwnerNamer(&ProbeName);
    const auto registerProbe = [](cCallProbe& probe) {
        GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f, kPerDomainSecond, &probe, &cCallProbe::Tick);
    };
    const auto registerSlow = [](cCallProbe& probe) {
        GetTimeManager()->AddTimer(kGameLogicDomain, 0.3f, kPerDomainSecond, &probe, &cCallProbe::Tick);
    };
    const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<std::string> savedCalls;
    std::vector<std::unique_ptr<cCallProbe>> probes;
    for (const char* name : kNames)
        registerProbe(*probes.emplace_back(std::make_unique<cCallProbe>(name, savedCalls)));
    {
        std::vector<std::string> unused;
        cCallProbe slow1("s1", unused), slow2("s2", unused), slow3("s3", unused);
        for (cCallProbe* probe : {&slow1, &slow2, &slow3})
            registerSlow(*probe);
        Frames(30);
        probes[1].reset();
        probes[6].reset();
    }
    const cString clocksText = WriteSavedClocks();
    const cString callsText = WriteSavedTimerCalls();
    savedCalls.clear();
    cCallProbe late("late", savedCalls);
    registerSlow(late);
    Frames(60);

    std::vector<std::string> loadedCalls;
    std::vector<std::unique_ptr<cCallProbe>> loaded;
    LoadSavedTimers(clocksText, callsText, [&] {
        for (const char* name : kNames)
            if (std::string_view(name) != "b" && std::string_view(name) != "g")
                registerProbe(*loaded.emplace_back(std::make_unique<cCallProbe>(name, loadedCalls)));
    });
    cCallProbe loadedLate("late", loadedCalls);
    registerSlow(loadedLate);
    Frames(60);
    SetTimerOwnerNamer(nullptr);
    ASSERT_GT(savedCalls.size(), 12u);
    EXPECT_EQ(loadedCalls, savedCalls);
}

TEST_F(SavedClocksTest, TextThatIsNoListOfTimerCallsIsRefusedWhole)
{
    struct Case
    {
        const char* text;
        bool reads;
    };
    const Case kCases[] = {
        {"", true},
        {"GameLogic 40a00000 2 41400000", true},
        {"GameLogic 40a00000 2 41400000 E12.cUnitAI 41300000 E12.cUnitAI 41300000;AnimLogic 0 0 0 a 0", true},
        {"GameLogic 3fa66666 3 7f800000 own 0", true},
        {"GameLogic", false},
        {"GameLogic 40a00000 2", false},
        {"Gui 40a00000 2 0", false},
        {"GameLogic 7fc00000 2 0", false},
        {"GameLogic 40a00000 -1 0", false},
        {"GameLogic 40a00000 2 bf800000", false},
        {"GameLogic 40a00000 2 0 a", false},
        {"GameLogic 40a00000 2 0 a zz", false},
        {"GameLogic 40a00000 2 0 a bf800000", false},
        {"GameLogic 40a00000 2 0 a 4b3ebc20", false},
        {"GameLogic 40a00000 2 0;", false},
        {"GameLogic 40a00000 2 0 a 0 ;GameLogic 40a00000 2 0", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        std::vector<sSavedTimerCalls> groups;
        EXPECT_EQ(ReadSavedTimerCalls(cString(c.text), groups), c.reads);
    }
    std::vector<sSavedTimerCalls> groups;
    const std::string longName(257, 'n');
    EXPECT_FALSE(ReadSavedTimerCalls(cString(("GameLogic 0 2 0 " + longName + " 0").c_str()), groups));
    EXPECT_TRUE(ReadSavedTimerCalls(cString(("GameLogic 0 2 0 " + longName.substr(1) + " 0").c_str()), groups));
}
} // namespace
