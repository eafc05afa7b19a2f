#include <gtest/gtest.h>

#include <string>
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
} // namespace
