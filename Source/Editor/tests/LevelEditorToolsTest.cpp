#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "Libs/Objects/Random.h"
#include "Source/Editor/Frame/LevelEditorTools.h"

namespace
{
constexpr int32_t kPlacementDraws = 3000;

// The hundredths a scale stands for, rounded (the draw multiplies by 0.01 in floats).
int32_t Hundredths(float scale)
{
    return int32_t(std::lround(double(scale) * 100.0));
}
} // namespace

// The scales come in hundredths between the truncated ends, both reached; a minimum above the maximum,
// or a field that is no number, gives the minimum's value every time.
TEST(LevelEditorTools, APlacementScaleIsDrawnInHundredthsBetweenTheTruncatedEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        double min;
        double max;
        int32_t lowest;
        int32_t highest;
        size_t distinct;
    } cases[] = {
        {"0.90 to 1.10", 0.9, 1.1, 90, 110, 21},
        {"ends truncated", 0.999, 1.019, 99, 101, 3},
        {"min above max", 1.2, 0.8, 120, 120, 1},
        {"no number", nan, 2.0, 0, 200, 201},
        {"past every draw", 1e300, 1.0, 2000000000, 2000000000, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SeedRandom(0, 7);
        std::set<int32_t> seen;
        for (int32_t i = 0; i < kPlacementDraws * 4; ++i)
        {
            const float scale = DrawPlacementScale(c.min, c.max);
            const int32_t hundredths = Hundredths(scale);
            EXPECT_NEAR(double(scale), hundredths * 0.01, 1e-3 * std::fmax(1.0, hundredths * 0.01));
            seen.insert(hundredths);
        }
        EXPECT_EQ(*seen.begin(), c.lowest);
        EXPECT_EQ(*seen.rbegin(), c.highest);
        EXPECT_EQ(seen.size(), c.distinct);
    }
}

// Each switch that is on turns by its own draw of 0 to 6.28 in hundredths, about z, then x, then y,
// each turn multiplied on the right; with none on there is no turn at all.
TEST(LevelEditorTools, APlacementTurnComposesTheSwitchedAxesInTheirOrder)
{
    const struct
    {
        const char* what;
        bool z, x, y;
    } cases[] = {
        {"none", false, false, false}, {"y only", false, false, true}, {"z only", true, false, false},
        {"z and x", true, true, false}, {"all three", true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tRandomPlacement placement;
        placement.AboutZ = c.z;
        placement.AboutX = c.x;
        placement.AboutY = c.y;
        SeedRandom(0, 11);
        const std::optional<tQuat> turn = DrawPlacementTurn(placement);
        if (!c.z && !c.x && !c.y)
        {
            EXPECT_FALSE(turn.has_value());
            continue;
        }
        ASSERT_TRUE(turn.has_value());
        // The same draws by hand.
        SeedRandom(0, 11);
        std::optional<tQuat> expected;
        const struct
        {
            bool on;
            float ax, ay, az;
        } axes[] = {{c.z, 0, 0, 1}, {c.x, 1, 0, 0}, {c.y, 0, 1, 0}};
        for (const auto& a : axes)
            if (a.on)
            {
                const int32_t drawn = GetRandomInt(0, 0, 628);
                const tQuat r = tQuat::FromAxisAngle(a.ax, a.ay, a.az, float(drawn) * 0.01f);
                expected = expected ? *expected * r : r;
            }
        EXPECT_FLOAT_EQ(turn->x, expected->x);
        EXPECT_FLOAT_EQ(turn->y, expected->y);
        EXPECT_FLOAT_EQ(turn->z, expected->z);
        EXPECT_FLOAT_EQ(turn->w, expected->w);
        if (c.y && !c.x && !c.z)
        {
            // A pure turn about y.
            EXPECT_EQ(turn->x, 0.0f);
            EXPECT_EQ(turn->z, 0.0f);
        }
    }
    // Over many draws the angle about one axis reaches both 0 and 6.28.
    tRandomPlacement onlyZ;
    onlyZ.AboutZ = true;
    SeedRandom(0, 3);
    float least = 10.0f;
    float most = -10.0f;
    for (int32_t i = 0; i < kPlacementDraws; ++i)
    {
        const tQuat q = *DrawPlacementTurn(onlyZ);
        const float angle = 2.0f * std::atan2(q.z, q.w);
        least = std::fmin(least, angle);
        most = std::fmax(most, angle);
    }
    EXPECT_NEAR(least, 0.0f, 1e-4f);
    EXPECT_NEAR(most, 6.28f, 1e-4f);
}
