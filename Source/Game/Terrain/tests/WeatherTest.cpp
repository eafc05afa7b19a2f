/*
 * Checks the noise behind the wind, the table of wind vectors made from it, and the weather's
 * per-frame work. Changing the direction, the octaves or the length rebuilds the table;
 * GetWindAt() then only picks an entry by time. The last two fixtures' worth of behaviour needs a
 * scripted world: it supplies the time, the viewport and the height map, and hands out recording
 * effects in place of real ones. StartEffects() has to run before Update() can place the twister
 * or aim the wind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Libs/Objects/Random.h"
#include "Source/Game/Terrain/OctaveNoise.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace
{
using TerrainTest::ScriptedWorld;

// Stands in for a real effect and notes what the weather asks of it. Once started it stays active,
// as nothing here ends it, so a second start would show up in Starts.
class RecordedEffect : public cWeatherEffect
{
public:
    void Start() override
    {
        ++Starts;
        Active = true;
    }
    bool IsActive() const override { return Active; }
    void SetTransform(const tQuat&, const tVec3& translation) override { Translation = translation; }
    void AimFromTo(const tVec3& from, const tVec3& to) override { Aim = to - from; }

    int32_t Starts = 0;
    bool Active = false;
    // Starts at -1, outside the level, so a position of 0 or more proves that SetTransform() was
    // called.
    tVec3 Translation{-1.0f, -1.0f, -1.0f};
    tVec3 Aim;
};

TEST(OctaveNoise, LatticeValuesComeFromTheIntegerHash)
{
    EXPECT_NEAR(cOctaveNoise::LatticeValue(0), -0.2818f, 1e-4f);
    const cOctaveNoise one(1, 0.5f);
    // On a lattice point the cosine weight is 0: the value is the point's own.
    EXPECT_EQ(one.Noise(3.0f), cOctaveNoise::LatticeValue(3));
    EXPECT_EQ(one.Noise3(0.0f, 0.0f, 0.0f), cOctaveNoise::LatticeValue(0));
    // Three coordinates are folded into one lattice index, with y counted 59 times: 1 + 59 x 2 =
    // 119.
    EXPECT_EQ(one.Noise3(1.0f, 2.0f, 0.0f), cOctaveNoise::LatticeValue(1 + 59 * 2));
    // With no octaves there is nothing to add up, and the result is 0 between lattice points too.
    EXPECT_EQ(cOctaveNoise(0, 0.5f).Noise(1.5f), 0.0f);
}

TEST(Weather, AFrequencyBelowOneBecomesOne)
{
    cWeather weather;
    weather.SetWindFrequency(0.5f);
    EXPECT_EQ(weather.GetWindFrequency(), 1.0f);
}

TEST(Weather, TheWindDirectionIsStoredNormalised)
{
    cWeather weather;
    // GetWindAt() returns a reference into the table. The copy is needed because the next call
    // rebuilds that table.
    const tVec3 before = weather.GetWindAt(10.0f);
    weather.SetWindDirection(tVec3(3.0f, 4.0f, 0.0f));
    // The length of (3, 4, 0) is 5, which gives (0.6, 0.8, 0).
    EXPECT_EQ(weather.GetWindDirection(), tVec3(0.6f, 0.8f, 0.0f));
    EXPECT_NE(weather.GetWindAt(10.0f), before);
    // A zero vector has no length to divide by. It stays zero, and with it the whole table; a step
    // of 97 samples entries over its full length.
    weather.SetWindDirection(tVec3());
    EXPECT_EQ(weather.GetWindDirection(), tVec3());
    for (int32_t i = 0; i < weather.GetWindEntryCount(); i += 97)
        EXPECT_EQ(weather.GetWindAt(float(i)), tVec3());
}

TEST(Weather, TheFirstEntryIsTheContinuationPastTheEnd)
{
    cWeather weather;
    // Entry 0 is taken at pi, the far end of the noise range. Adding 1 and halving moves a noise
    // value from -1..1 to 0..1, so the wind changes in strength but does not turn round. The
    // default direction (0.7, 0.5, 0) is used as it is, without normalising.
    const float v = 0.5f * (cOctaveNoise(8, 0.7f).Noise(float(kPi)) + 1.0f);
    const tVec3 expected = tVec3(0.7f, 0.5f, 0.0f) * v;
    EXPECT_NEAR(weather.GetWindAt(0.0f).x, expected.x, 1e-6f);
    EXPECT_NEAR(weather.GetWindAt(0.0f).y, expected.y, 1e-6f);
}

TEST(Weather, WindTimesWrapAroundTheTable)
{
    cWeather weather;
    ASSERT_EQ(weather.GetWindEntryCount(), 2000);
    // Comparing addresses shows that the very same entry is meant, not one with an equal value.
    // Times are cut to whole numbers and wrapped by 2000: 4001 gives 1, and -1 counts back from
    // the end to 1999.
    EXPECT_EQ(&weather.GetWindAt(-1.0f), &weather.GetWindAt(1999.0f));
    EXPECT_EQ(&weather.GetWindAt(2000.5f), &weather.GetWindAt(0.0f));
    EXPECT_EQ(&weather.GetWindAt(4001.0f), &weather.GetWindAt(1.0f));
    EXPECT_EQ(&weather.GetWindAt(-2000.0f), &weather.GetWindAt(0.0f));
    // Times no table index can hold still answer an entry.
    for (float t : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_NO_FATAL_FAILURE(weather.GetWindAt(t).Length()) << t;
}

TEST(Weather, AnEmptyWindTableAnswersNoWind)
{
    cWeather weather;
    // A length of 0 would be a zero divisor when wrapping, and a negative one counts as empty.
    // Both answer a zero vector.
    for (int32_t length : {0, -5})
    {
        weather.SetWindTableLength(length);
        EXPECT_EQ(weather.GetWindEntryCount(), 0);
        EXPECT_EQ(weather.GetWindAt(3.0f), tVec3());
        EXPECT_EQ(weather.GetWindAt(-3.0f), tVec3());
    }
}

TEST(Weather, OctavesRebuildTheTableButStrengthDoesNot)
{
    cWeather weather;
    weather.SetWindTableLength(300);
    const tVec3 before = weather.GetWindAt(123.0f);
    weather.SetWindStrength(3.0f);
    // Strength is not part of the stored vectors; it is applied when the wind effect is aimed. New
    // octaves do change the entries, but the length of 300 is kept.
    EXPECT_EQ(weather.GetWindAt(123.0f), before);
    weather.SetWindTableOctaves(2);
    EXPECT_EQ(weather.GetWindEntryCount(), 300);
    EXPECT_NE(weather.GetWindAt(123.0f), before);
}

TEST(Weather, TheFogReachesTheViewEveryFrame)
{
    ScriptedWorld world;
    world.GameLogicTime = 12.5f;
    cWeather weather;
    weather.Update();
    // Without a viewport there is no view to set, so the world still has its initial fog. The
    // second update delivers it.
    EXPECT_EQ(world.FogStart, 0.0f);
    world.HasViewport = true;
    weather.Update();
    EXPECT_EQ(world.FogStart, -1.0f);
    EXPECT_EQ(world.FogEnd, -1.0f);
    EXPECT_EQ(world.ClearColor, 0xFF804040u);
    EXPECT_EQ(weather.GetActTime(), 12.5f);
}

class WeatherEffects : public TerrainTest::InFolderTest
{
protected:
    void SetUp() override
    {
        InFolderTest::SetUp();
        // Called for each effect the weather creates. Three are remembered by name, others are
        // made but not kept here. The pointers are for looking only, and the fixture does not
        // delete them.
        m_World.MakeEffect = [this](const cString& name) {
            auto* effect = new RecordedEffect;
            if (name == cString("Twister"))
                m_Twister = effect;
            if (name == cString("WindModifier"))
                m_Wind = effect;
            if (name == cString("SandStorm"))
                m_Sand = effect;
            return effect;
        };
    }

    ScriptedWorld m_World;
    RecordedEffect* m_Twister = nullptr;
    RecordedEffect* m_Wind = nullptr;
    RecordedEffect* m_Sand = nullptr;
};

TEST_F(WeatherEffects, StartStartsAllButTheTwister)
{
    cWeather weather;
    weather.StartEffects();
    ASSERT_NE(m_Twister, nullptr);
    EXPECT_EQ(m_Sand->Starts, 1);
    EXPECT_EQ(m_Wind->Starts, 1);
    EXPECT_EQ(m_Twister->Starts, 0);
    // A second start keeps the controllers it has.
    RecordedEffect* twister = m_Twister;
    weather.StartEffects();
    EXPECT_EQ(weather.GetEffect(cWeather::kTwister), twister);
}

TEST_F(WeatherEffects, TheTwisterStartsSomewhereOnTheLevel)
{
    cWeather weather;
    weather.StartEffects();
    weather.Update();
    EXPECT_EQ(m_Twister->Starts, 0); // no height map
    m_World.Maps = TerrainTest::MakeTable({TerrainTest::MapSpec{"HeightMap", "WordMap", "2, 2"}}, 65.0f, 65.0f);
    // A fixed seed makes the random place the same in each run.
    SeedRandom(0, 7);
    weather.Update();
    EXPECT_EQ(m_Twister->Starts, 1);
    EXPECT_GE(m_Twister->Translation.x, 0.0f);
    EXPECT_LE(m_Twister->Translation.x, 66.0f);
    EXPECT_GE(m_Twister->Translation.y, 0.0f);
    weather.SetWindStrength(2.0f);
    weather.Update();
    EXPECT_EQ(m_Twister->Starts, 1); // still running
    // The wind effect is aimed along the plain direction times the strength, (1.4, 1.0, 0), and
    // not along a table entry.
    EXPECT_EQ(m_Wind->Aim, tVec3(0.7f, 0.5f, 0.0f) * 2.0f);
}
} // namespace
