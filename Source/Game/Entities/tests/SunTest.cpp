/*
 * Exercises how a sun turns its orientation into world lighting, how it moves through a day and
 * how several suns share one world. A typical test creates a ScriptedWorld, turns a cSun with
 * Face, replaces the curves it cares about, calls Apply and reads back what the world received.
 * Time comes in two ways: through direct calls to OnTimer, or through UpdateAt, which moves the
 * fake clock and lets the scheduler make the calls. The world is declared before the suns, so it
 * is destroyed after them. The colour test at the end calls the curve and packing functions
 * directly and needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"
#include "Source/Game/Entities/Sun.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"

namespace
{
using TerrainTest::ScriptedWorld;

// Suns register their timer with the scheduler, which runs on a clock the tests move by hand.
class Sun : public ::testing::Test
{
protected:
    // The clock member already exists when this body runs, so the time system and then the time
    // manager are set up with it in place.
    Sun()
    {
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager();
    }
    // Sets the counter to an absolute time, not a step, so callers pass rising values; the
    // fraction of a tick is cut off.
    void UpdateAt(double seconds)
    {
        m_Clock.counter = int64_t(seconds * double(m_Clock.frequency));
        GetTimeManager()->Update();
    }

    Platform::FakeClock m_Clock;
};

// Elements 4 to 6, the second group of four in the world matrix, hold the y axis.
tVec3 YAxis(const cSun& sun)
{
    const tMatrix4 m = sun.GetWorldMatrix();
    return tVec3(m[4], m[5], m[6]);
}

// Turns the sun about the world's x axis until its y axis has the z component wanted (1 up, -1 down).
void Face(cSun& sun, float z)
{
    // Trying both signs spares the tests from depending on the rotation's handedness. FAIL returns
    // from this helper only, so the calling test goes on.
    const float quarter = float(kPi / 2.0);
    for (float angle : {quarter, -quarter})
    {
        sun.SetOrientation(tQuat::FromAxisAngle(1.0f, 0.0f, 0.0f, angle));
        if (std::fabs(YAxis(sun).z - z) < 1e-4f)
            return;
    }
    FAIL() << "no quarter turn gives z " << z;
}

// Emptying the curve first keeps its default keys from mixing with the new ones, which callers
// list in rising time order.
void SetFloatKeys(cKeyedFloat& curve, std::initializer_list<tKeyFrame<float>> keys)
{
    curve.Keys.SetCount(0);
    for (const tKeyFrame<float>& key : keys)
        curve.Keys.Add(key);
}

TEST_F(Sun, AYAxisStraightUpIsNoonWithShadows)
{
    ScriptedWorld world;
    cSun sun;
    Face(sun, 1.0f);
    sun.GetLightColor()->Keys.SetCount(0);
    sun.GetLightColor()->Keys.Add(tKeyFrame<tColorF>{0.0f, tColorF{0.0f, 0.0f, 0.0f, 1.0f}});
    sun.GetLightColor()->Keys.Add(tKeyFrame<tColorF>{180.0f, tColorF{1.0f, 0.5f, 0.25f, 1.0f}});
    // At 90 degrees, halfway between keys 0 and 180, the intensity is half of 4, which is 2.
    SetFloatKeys(*sun.GetLightIntensity(), {{0.0f, 0.0f}, {180.0f, 4.0f}});
    sun.Apply();
    EXPECT_NEAR(sun.GetLastAngle(), 90.0f, 1e-3f);
    // Halfway: blue 127, green 63, red 31, alpha 255; blue sits in the lowest byte.
    EXPECT_EQ(world.SunColor, 0xFF1F3F7Fu);
    EXPECT_NEAR(world.SunIntensity, 2.0f, 1e-4f);
    EXPECT_TRUE(world.SunShadows);
    // The light points down while the y axis points up, at half its size: z 1 becomes -0.5.
    EXPECT_NEAR(world.SunDirection.z, -0.5f, 1e-5f);
}

TEST_F(Sun, AtNightTheIntensityIsZeroAndShadowsOff)
{
    ScriptedWorld world;
    // Starts as true so that the false seen later must have been written by Apply.
    world.SunShadows = true;
    cSun sun;
    Face(sun, -1.0f);
    SetFloatKeys(*sun.GetAmbientIntensity(), {{0.0f, 0.25f}, {90.0f, 1.0f}});
    sun.Apply();
    // The angle at night is exactly 0, so the ambient curve is read at its first key, giving 0.25.
    EXPECT_EQ(sun.GetLastAngle(), 0.0f);
    EXPECT_EQ(world.SunIntensity, 0.0f);
    EXPECT_FALSE(world.SunShadows);
    EXPECT_EQ(world.AmbientIntensity, 0.25f);
    // The default ambient colour: 0.3 grey, opaque.
    EXPECT_EQ(world.AmbientColor, 0xFF4C4C4Cu);
}

TEST_F(Sun, AtNightOnlyTheHigherPriorityApplies)
{
    ScriptedWorld world;
    cSun low;
    cSun high;
    low.SetPriority(1);
    high.SetPriority(2);
    Face(low, -1.0f);
    Face(high, -1.0f);
    // The lower priority writes nothing, neither sun nor ambient light, even though it is applied
    // first.
    low.Apply();
    EXPECT_EQ(world.SunIntensityCalls, 0);
    EXPECT_EQ(world.AmbientCalls, 0);
    high.Apply();
    EXPECT_EQ(world.SunIntensityCalls, 1);

    // With equal priorities neither sun holds the other back: two more calls on top of one make 3.
    high.SetPriority(1);
    low.Apply();
    high.Apply();
    EXPECT_EQ(world.SunIntensityCalls, 3);
}

TEST_F(Sun, ADaySunIgnoresOtherSuns)
{
    ScriptedWorld world;
    cSun day;
    cSun other;
    // By night a sun of priority 5 could hold the other back; by day it does not.
    other.SetPriority(5);
    Face(day, 1.0f);
    day.Apply();
    EXPECT_EQ(world.SunIntensityCalls, 1);
}

TEST_F(Sun, AColourCurveWithoutKeysIsWhite)
{
    ScriptedWorld world;
    cSun sun;
    Face(sun, 1.0f);
    sun.GetLightColor()->Keys.SetCount(0);
    sun.Apply();
    EXPECT_EQ(world.SunColor, 0xFFFFFFFFu);
}

TEST_F(Sun, TheFogMultiplierMovesOnlyBySteps)
{
    ScriptedWorld world;
    world.FOWMultiplier = 1.0f;
    cSun sun;
    Face(sun, 1.0f);
    // From a multiplier of 1, a change of 0.04 is ignored and one of 0.06 goes through. What is
    // then written is the curve's exact value, not a rounded step.
    SetFloatKeys(*sun.GetFOWMultiplier(), {{0.0f, 1.04f}});
    sun.Apply();
    EXPECT_EQ(world.FOWCalls, 0);
    SetFloatKeys(*sun.GetFOWMultiplier(), {{0.0f, 1.06f}});
    sun.Apply();
    EXPECT_EQ(world.FOWCalls, 1);
    EXPECT_EQ(world.FOWMultiplier, 1.06f);
}

TEST_F(Sun, AStoppedSunHasTurnedAQuarter)
{
    ScriptedWorld world;
    cSun sun;
    Face(sun, 1.0f);
    sun.SetDurationInMinutes(24.0f);
    sun.SetStopInMinutes(6.0f);
    const tVec3 start = YAxis(sun);
    // 4800 steps of 0.1 s make 8 minutes, past the stop at 6 of 24 minutes. The turn ends at 90
    // degrees; without the stop it would reach 120 and the dot product would be -0.5. Passed time
    // keeps counting to 480 s.
    for (int32_t step = 0; step < 10 * 60 * 8; ++step)
        sun.OnTimer(0.1f);
    // A quarter of the day: the y axis now lies in the ground plane, to within a timer step.
    EXPECT_NEAR(YAxis(sun).Dot(start), 0.0f, 2e-3f);
    EXPECT_NEAR(sun.GetPassedTime(), 480.0f, 0.1f);
}

TEST_F(Sun, ADayOfNoLengthHoldsTheSunStill)
{
    ScriptedWorld world;
    cSun sun;
    Face(sun, 1.0f);
    sun.SetDurationInMinutes(0.0f);
    const tQuat before = sun.GetOrientation();
    // A turning rate divided by a day of 0 would not be finite, so the orientation must stay
    // exactly equal and the direction must not become NaN.
    sun.OnTimer(0.1f);
    EXPECT_EQ(sun.GetOrientation(), before);
    EXPECT_FALSE(std::isnan(world.SunDirection.z));
}

TEST_F(Sun, TheSchedulerDrivesTheSun)
{
    ScriptedWorld world;
    auto sun = std::make_unique<cSun>();
    Face(*sun, 1.0f);
    // Fifty frames of 0.02 s make one second, yet at most 11 calls are allowed, so the sun runs on
    // its own interval and not once per frame.
    for (int32_t frame = 1; frame <= 50; ++frame)
        UpdateAt(0.02 * frame);
    EXPECT_GT(sun->GetPassedTime(), 0.0f);
    EXPECT_TRUE(world.SunShadows);
    const int32_t calls = world.SunIntensityCalls;
    EXPECT_GE(calls, 5);
    EXPECT_LE(calls, 11);
    // Destroying the sun must also end its timer: another second of updates may not add a call.
    sun.reset();
    for (int32_t frame = 51; frame <= 100; ++frame)
        UpdateAt(0.02 * frame);
    EXPECT_EQ(world.SunIntensityCalls, calls);
}

TEST_F(Sun, SunsJoinAndLeaveTheirGroup)
{
    // Counts relative to the suns already present; a new sun goes to the end of the group, at
    // index before.
    const int32_t before = cSun::GetSuns().GetCount();
    {
        cSun sun;
        ASSERT_EQ(cSun::GetSuns().GetCount(), before + 1);
        EXPECT_EQ(cSun::GetSuns()[before], &sun);
    }
    EXPECT_EQ(cSun::GetSuns().GetCount(), before);
}

TEST(SunColour, EachComponentFollowsItsOwnCurve)
{
    tArray<tKeyFrame<tColorF>> keys;
    keys.Add(tKeyFrame<tColorF>{0.0f, tColorF{0.0f, 1.0f, 0.5f, 0.0f}});
    keys.Add(tKeyFrame<tColorF>{10.0f, tColorF{1.0f, 0.0f, 0.5f, 1.0f}});
    // 2.5 lies a quarter of the way from 0 to 10, so blue rises to 0.25, green falls from 1 to
    // 0.75 and red stays at 0.5.
    const tColorF c = EvaluateColorCurve(keys, 2.5f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.75f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    // Out-of-range components clamp; a component of -1 is 0.
    EXPECT_EQ(ColorToArgb(tColorF{2.0f, -1.0f, 0.5f, 1.0f}), 0xFF7F00FFu);
}
} // namespace
