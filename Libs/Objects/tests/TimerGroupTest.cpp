#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "Libs/Objects/TimerGroup.h"
#include "Libs/Objects/VirtualTimeManager.h"

namespace
{
// Records every call: the elapsed time it received and the domain time it saw.
class cGroupProbe : public cObject
{
public:
    explicit cGroupProbe(const cVirtualTimeManager* domain = nullptr) : m_Domain(domain) {}

    void Tick(float seconds)
    {
        elapsed.push_back(seconds);
        if (m_Domain != nullptr)
            times.push_back(m_Domain->GetNow());
        if (onTick)
            onTick();
    }
    int Calls() const { return int(elapsed.size()); }

    std::vector<float> elapsed;
    std::vector<float> times;
    std::function<void()> onTick;

private:
    const cVirtualTimeManager* m_Domain;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(TimerGroup, SliceTablePlansSlicesAndInterval)
{
    struct Case
    {
        int entries;
        float frequency;
        float rateScale;
        int slices;
        float interval; // domain seconds between firings
        int firstSliceCalls;
    };
    const Case kCases[] = {
        {1, 10.0f, 1.0f, 1, 0.1f, 1},          // sqrt 1 / 10 truncates to 0, raised to 10 per second
        {4, 1.0f, 1.0f, 4, 0.25f, 1},          // 10 per second wanted, limited to the entries
        {100, 1.0f, 1.0f, 10, 0.1f, 10},       // exactly 10 per second
        {10000, 5.0f, 1.0f, 6, 1.0f / 30.0f, 1666}, // 100 per second lowered to 30
        {900, 0.5f, 1.0f, 30, 1.0f / 15.0f, 30},    // limited to 30 slices
        {10, 100.0f, 1.0f, 1, 0.01f, 10},      // a frequency above 30 alone
        {100, 1.0f, 2.0f, 10, 0.05f, 10},      // the rate scale doubles the firings
        {3, 0.0f, 1.0f, 1, kInfinity, 3},      // frequency 0: one firing with every entry
        {5, 2.0f, 0.0f, 1, kInfinity, 5},      // rate scale 0 likewise
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.entries << " entries at " << c.frequency << " x " << c.rateScale);
        cVirtualTimeManager domain("Test");
        domain.SetRateScale(c.rateScale);
        std::vector<std::unique_ptr<cGroupProbe>> probes;
        for (int i = 0; i < c.entries; ++i)
        {
            probes.push_back(std::make_unique<cGroupProbe>());
            domain.AddTimer(c.frequency, 2, probes.back().get(), &cGroupProbe::Tick);
        }
        ASSERT_EQ(domain.GetGroupCount(), 1);
        const cTimerGroup* group = domain.GetFirstGroup();

        domain.Update(0.001f); // the first firing, at 0
        EXPECT_EQ(group->GetSliceCount(), c.slices);
        if (std::isinf(c.interval))
            EXPECT_EQ(group->GetNextTime(), kInfinity);
        else
            EXPECT_NEAR(group->GetNextTime(), c.interval, 1e-6f);
        int calls = 0;
        for (const auto& probe : probes)
            calls += probe->Calls();
        EXPECT_EQ(calls, c.firstSliceCalls);

        // The rest of the cycle calls every entry exactly once.
        if (!std::isinf(c.interval))
        {
            domain.Update((float(c.slices) - 0.5f) * c.interval - 0.001f);
            for (const auto& probe : probes)
                EXPECT_EQ(probe->Calls(), 1);
        }
    }
}

TEST(TimerGroup, FiringsWithinOneUpdateReceiveTheirOwnElapsedTimes)
{
    cVirtualTimeManager domain("Test");
    cGroupProbe probe(&domain);
    domain.AddTimer(10.0f, 2, &probe, &cGroupProbe::Tick);
    domain.Update(0.05f); // first call at 0
    probe.elapsed.clear();
    probe.times.clear();

    domain.Update(0.3f); // from 0.05 to 0.35
    ASSERT_EQ(probe.Calls(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(probe.times[i], 0.1f * float(i + 1), 1e-6f);
        EXPECT_NEAR(probe.elapsed[i], 0.1f, 1e-6f);
    }
    EXPECT_NEAR(domain.GetFirstGroup()->GetNextTime(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(domain.GetNow(), 0.35f);

    // An update that ends exactly at a scheduled time leaves that firing to the next update.
    const float untilDue = domain.GetFirstGroup()->GetNextTime() - domain.GetNow();
    domain.Update(untilDue);
    EXPECT_EQ(probe.Calls(), 3);
    domain.Update(0.01f);
    EXPECT_EQ(probe.Calls(), 4);
}

TEST(TimerGroup, KindZeroReportsTheTimeBetweenUpdateStarts)
{
    cVirtualTimeManager domain("Test");
    cGroupProbe probe;
    domain.AddTimer(10.0f, 0, &probe, &cGroupProbe::Tick);
    domain.Update(0.1f);
    domain.Update(0.25f);
    ASSERT_EQ(probe.Calls(), 2);
    EXPECT_FLOAT_EQ(probe.elapsed[0], 0.0f);
    EXPECT_FLOAT_EQ(probe.elapsed[1], 0.1f);

    // Remapped to kind 1 the same group fires at its frequency, from its next firing on.
    domain.SetModeKind(0, 1);
    domain.Update(0.35f); // due at 0.35, then every 0.1 up to 0.7
    EXPECT_EQ(probe.Calls(), 6);
}

TEST(TimerGroup, TimerAddedInsideACallback)
{
    cVirtualTimeManager domain("Test");
    cGroupProbe first(&domain);
    cGroupProbe sameGroup(&domain);
    cGroupProbe newGroup(&domain);
    first.onTick = [&] {
        if (first.Calls() == 1)
        {
            domain.AddTimer(1.0f, 2, &sameGroup, &cGroupProbe::Tick);
            domain.AddTimer(4.0f, 2, &newGroup, &cGroupProbe::Tick);
        }
    };
    domain.AddTimer(1.0f, 2, &first, &cGroupProbe::Tick);
    domain.Update(0.5f);

    // The new group is due at once and fires again at 0.25 in the same update.
    EXPECT_EQ(first.Calls(), 1);
    ASSERT_EQ(newGroup.Calls(), 2);
    EXPECT_FLOAT_EQ(newGroup.times[0], 0.0f);
    EXPECT_FLOAT_EQ(newGroup.times[1], 0.25f);
    // The entry of the firing group waits for that group's next firing.
    EXPECT_EQ(sameGroup.Calls(), 0);
    // At 1.0 the group plans two slices for its two entries; the second slice comes at 1.5.
    domain.Update(1.1f);
    ASSERT_EQ(sameGroup.Calls(), 1);
    EXPECT_FLOAT_EQ(sameGroup.times[0], 1.5f);
    EXPECT_FLOAT_EQ(sameGroup.elapsed[0], 1.5f);
}

TEST(TimerGroup, RemovedEntriesAreNotCalledAndTheEmptyGroupGoes)
{
    cVirtualTimeManager domain("Test");
    cGroupProbe a;
    cGroupProbe b;
    cTimerEntry* entryA = domain.AddTimer(1.0f, 2, &a, &cGroupProbe::Tick);
    cTimerEntry* entryB = domain.AddTimer(1.0f, 2, &b, &cGroupProbe::Tick);
    domain.Update(0.1f); // two slices: a at 0
    ASSERT_EQ(a.Calls(), 1);
    entryA->SetRemoved(true);
    entryB->SetRemoved(true);
    domain.Update(2.0f);
    EXPECT_EQ(a.Calls(), 1);
    EXPECT_EQ(b.Calls(), 0);
    EXPECT_EQ(domain.GetFirstGroup(), nullptr);
}

TEST(TimerGroup, FrequenciesEqualToTheHundredthShareAGroup)
{
    EXPECT_EQ(GetTimerGroupKey(2.001f, 0), 200);
    EXPECT_EQ(GetTimerGroupKey(2.004f, 0), 200);
    EXPECT_EQ(GetTimerGroupKey(2.5f, 3), 300250);
    // A frequency beyond the range reaches the next mode's keys but not its groups.
    EXPECT_EQ(GetTimerGroupKey(1000.0f, 0), GetTimerGroupKey(0.0f, 1));

    cVirtualTimeManager domain("Test");
    cGroupProbe a;
    cGroupProbe b;
    domain.AddTimer(2.001f, 0, &a, &cGroupProbe::Tick);
    domain.AddTimer(2.004f, 0, &b, &cGroupProbe::Tick);
    domain.AddTimer(1000.0f, 0, &a, &cGroupProbe::Tick);
    domain.AddTimer(0.0f, 1, &b, &cGroupProbe::Tick);
    EXPECT_EQ(domain.GetGroupCount(), 3);
    EXPECT_FLOAT_EQ(domain.GetFirstGroup()->GetFrequency(), 2.001f);
    EXPECT_EQ(domain.GetFirstGroup()->GetNewEntries().GetCount(), 2);
}

// Each case would fire the same group forever within one update if the interval were used as it is.
TEST(TimerGroup, AnIntervalThatCannotMoveTheClockWaitsForTheNextUpdate)
{
    {
        SCOPED_TRACE("speed set to 0 by a kind-1 callback");
        cVirtualTimeManager domain("Test");
        cGroupProbe probe;
        probe.onTick = [&] { domain.SetSpeed(0.0f); };
        domain.AddTimer(10.0f, 1, &probe, &cGroupProbe::Tick);
        domain.Update(1.0f);
        // At 0 the interval was planned with speed 1; the firing at 0.1 has an infinite rate.
        EXPECT_EQ(probe.Calls(), 2);
    }
    {
        SCOPED_TRACE("a clock so far on that 1/100 s is lost in rounding");
        cVirtualTimeManager domain("Test");
        domain.Update(1.0e6f);
        cGroupProbe probe;
        domain.AddTimer(100.0f, 2, &probe, &cGroupProbe::Tick);
        domain.Update(1.0f);
        EXPECT_EQ(probe.Calls(), 1);
        domain.Update(1.0f);
        EXPECT_EQ(probe.Calls(), 2);
    }
}
} // namespace
