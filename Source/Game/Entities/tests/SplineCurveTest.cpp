/*
 * Pins down how a keyed curve turns a time into a value: ease, tangents, segment search and
 * sampling. Curves are filled through AddKey, some keys are then changed in place through Key, and
 * the results are read with Sample or FindSegment. The tests that read tangents or key kinds call
 * Prepare first, while the others go straight to Sample and still expect correct tangents.
 * Expected numbers are worked by hand, so a change to the formulas shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Source/Game/Entities/SplineCurve.h"

namespace
{
cSplineKeyFloat FloatKey(float time, float value)
{
    cSplineKeyFloat k;
    k.Time = time;
    k.Value = value;
    return k;
}

// The one tension goes to every key; a test that needs different shapes edits single keys
// afterwards through Key.
cSplineCurveFloat Curve(std::initializer_list<std::pair<float, float>> keys, float tension = 0.0f)
{
    cSplineCurveFloat c;
    for (const auto& [t, v] : keys) {
        cSplineKeyFloat k = FloatKey(t, v);
        k.Tension = tension;
        c.AddKey(k);
    }
    return c;
}
} // namespace

TEST(SplineCurve, OneKeyGivesItsValueEverywhere)
{
    cSplineCurveFloat c = Curve({{3.0f, 7.0f}});
    EXPECT_EQ(c.Sample(-10.0f), 7.0f);
    EXPECT_EQ(c.Sample(3.0f), 7.0f);
    EXPECT_EQ(c.Sample(50.0f), 7.0f);
}

TEST(SplineCurve, TwoKeysArePlainLinearBlendWithoutEase)
{
    cSplineCurveVec2 c;
    cSplineKeyVec2 a;
    a.Time = 0.0f;
    a.Value = {0.0f, 0.0f};
    a.Tension = 0.7f; // ignored by a straight two-key curve
    cSplineKeyVec2 b;
    b.Time = 10.0f;
    b.Value = {10.0f, 20.0f};
    c.AddKey(a);
    c.AddKey(b);
    // A quarter of the way from 0 to 10, so each component is a quarter of its end value: 10 / 4 =
    // 2.5 and 20 / 4 = 5.
    const tVec2 v = c.Sample(2.5f);
    EXPECT_FLOAT_EQ(v.x, 2.5f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_EQ(c.Sample(10.0f), (tVec2{10.0f, 20.0f}));
    EXPECT_EQ(c.Sample(-1.0f), (tVec2{0.0f, 0.0f}));
}

TEST(SplineCurve, TwoKeysFollowTheEase)
{
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {4.0f, 1.0f}});
    // With a span of 4, times 1 and 3 become u = 0.25 and 0.75, one inside the starting ramp of
    // length 0.5 and one past it.
    c.Key(0).EaseFrom = 0.5f;
    // s = 0.5, k = 2/3: u = 0.25 -> (k / a) u^2 = 1/12; u = 0.75 -> k (2u - a) = 2/3.
    EXPECT_NEAR(c.Sample(1.0f), 1.0f / 12.0f, 1e-6f);
    EXPECT_NEAR(c.Sample(3.0f), 2.0f / 3.0f, 1e-6f);
}

TEST(SplineCurve, EaseValuesAboveOneAreScaled)
{
    // a = 0.8 / 1.4, b = 0.6 / 1.4, k = 1.
    const float a = 0.8f / 1.4f;
    const float b = 0.6f / 1.4f;
    // 0.5 lies below a = 0.571 and so in the starting ramp, while 0.9 lies above 1 - b = 0.571 and
    // so in the ending one: 0.4375 and about 0.9767.
    EXPECT_NEAR(Ease(0.5f, 0.8f, 0.6f), 0.25f / a, 1e-5f);
    EXPECT_NEAR(Ease(0.9f, 0.8f, 0.6f), 1.0f - 0.01f / b, 1e-5f);
}

TEST(SplineCurve, EaseWithZeroSpanIsFinite)
{
    EXPECT_EQ(Ease(0.3f, 0.0f, 0.0f), 0.3f);
    // A ramp of length 0 must not be evaluated at its own end: (1 - u)^2 / b would be 0 / 0 at u =
    // 1, and u^2 / a the same at u = 0.
    EXPECT_EQ(Ease(1.0f, 0.5f, 0.0f), 1.0f);
    EXPECT_EQ(Ease(0.0f, 0.0f, 0.5f), 0.0f);
    EXPECT_TRUE(std::isfinite(Ease(1.0f, 1.0f, 0.0f)));
}

TEST(SplineCurve, ThreeKeysMatchHandWorkedHermiteValues)
{
    // Inner tangents 2 (Catmull-Rom), first out 0.5, last in 3.5.
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}});
    c.Prepare();
    EXPECT_FLOAT_EQ(c.Key(1).InTangent, 2.0f);
    EXPECT_FLOAT_EQ(c.Key(1).OutTangent, 2.0f);
    EXPECT_FLOAT_EQ(c.Key(0).OutTangent, 0.5f);
    EXPECT_FLOAT_EQ(c.Key(2).InTangent, 3.5f);
    EXPECT_EQ(c.Key(0).Kind, cSplineKeyFloat::kRunStart);
    EXPECT_EQ(c.Key(2).Kind, cSplineKeyFloat::kRunEnd);
    // The midpoint weights are 0.5, 0.5, 0.125 and -0.125: 0.5 x 1 + 0.125 x 0.5 - 0.125 x 2 =
    // 0.3125. The next segment gives 2.5 + 0.25 - 0.4375 = 2.3125.
    EXPECT_FLOAT_EQ(c.Sample(0.5f), 0.3125f);
    EXPECT_FLOAT_EQ(c.Sample(1.5f), 2.3125f);
    EXPECT_FLOAT_EQ(c.Sample(1.0f), 1.0f);
    EXPECT_EQ(c.Sample(2.0f), 4.0f);
    EXPECT_EQ(c.Sample(-3.0f), 0.0f);
}

TEST(SplineCurve, EaseAppliesBetweenInnerKeys)
{
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}});
    c.Key(1).EaseFrom = 1.0f;
    // Segment 1 at t = 1.5: Ease(0.5, 1, 0) = (1 / 1) * 0.25 = 0.25 with k = 1.
    const float u = 0.25f;
    // h1 and h2 weigh the two key values, h3 and h4 the tangents leaving and entering them. The
    // eased 0.25 goes into these weights in place of the raw 0.5, giving about 1.5859.
    const float h1 = 2 * u * u * u - 3 * u * u + 1;
    const float h2 = 3 * u * u - 2 * u * u * u;
    const float h3 = u * u * u - 2 * u * u + u;
    const float h4 = u * u * u - u * u;
    EXPECT_NEAR(c.Sample(1.5f), h1 * 1.0f + h2 * 4.0f + h3 * 2.0f + h4 * 3.5f, 1e-5f);
}

TEST(SplineCurve, FullTensionGivesStraightSegments)
{
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}}, 1.0f);
    // Without tangents the midpoint is the mean of the two keys: (0 + 1) / 2 and (1 + 4) / 2.
    EXPECT_FLOAT_EQ(c.Sample(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Sample(1.5f), 2.5f);
}

TEST(SplineCurve, FindSegmentOnAnInnerKeyReturnsASegmentEndingOrStartingThere)
{
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}, {3.0f, 2.0f}, {4.0f, 0.0f}});
    for (float t : {1.0f, 2.0f, 3.0f}) {
        const int32_t i = c.FindSegment(t, 0, 4);
        // An inner key belongs to two segments and either is accepted. The check on -1 has to stop
        // the test first, since i is used as a key index below.
        ASSERT_GE(i, 0);
        EXPECT_TRUE(c.Key(i).Time == t || c.Key(i + 1).Time == t) << t;
    }
}

TEST(SplineCurve, ZeroLengthSegmentsStayFinite)
{
    // Two neighbouring nodes at one spot give two keys of one time.
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}, {2.0f, 6.0f}});
    c.Key(2).EaseTo = 0.0f;
    // Steps of 0.125 are exact in binary, so t hits the doubled time 1 precisely.
    for (float t = 0.0f; t <= 2.0f; t += 0.125f)
        EXPECT_TRUE(std::isfinite(c.Sample(t))) << t;
    // Of two keys sharing a time the later one wins, 5 and not 1.
    EXPECT_EQ(c.Sample(1.0f), 5.0f);
    cSplineCurveFloat same = Curve({{1.0f, 2.0f}, {1.0f, 3.0f}, {1.0f, 4.0f}});
    EXPECT_TRUE(std::isfinite(same.Sample(1.0f)));
}

TEST(SplineCurve, UnequalSpacingContinuityAndBiasShapeTheTangents)
{
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 2.0f}, {4.0f, 3.0f}});
    c.Key(1).Tension = 0.2f;
    c.Key(1).Continuity = 0.3f;
    c.Key(1).Bias = -0.4f;
    c.Prepare();
    // h = 0.4, spacing 1 then 3 over a span of 4: sIn = 0.5, sOut = 1.5, so adjIn = 0.65, adjOut = 1.35.
    EXPECT_NEAR(c.Key(1).InTangent, 0.65f * (0.4f * 0.7f * 0.6f * 2.0f + 0.4f * 1.3f * 1.4f * 1.0f), 1e-6f);
    EXPECT_NEAR(c.Key(1).OutTangent, 1.35f * (0.4f * 1.3f * 0.6f * 2.0f + 0.4f * 0.7f * 1.4f * 1.0f), 1e-6f);
    // The end tangents weigh the far key by the spacing: 1.5 D1 - dt1 / (2 dt2) D2.
    EXPECT_NEAR(c.Key(0).OutTangent, 1.5f * 2.0f - (1.0f / 8.0f) * 3.0f, 1e-6f);
    EXPECT_NEAR(c.Key(2).InTangent, 1.5f * 1.0f - (3.0f / 8.0f) * 3.0f, 1e-6f);
}

TEST(SplineCurve, SearchEndsForParametersAndKeysThatAreNotNumbers)
{
    const float nan = std::nanf("");
    cSplineCurveFloat c = Curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}, {3.0f, 2.0f}, {4.0f, 0.0f}});
    // Every ordered comparison with NaN is false, so a search that narrows by comparing needs its
    // own way out; -1 reports that no segment was found.
    EXPECT_EQ(c.FindSegment(nan, 0, 4), -1);
    cSplineCurveFloat broken = Curve({{0.0f, 0.0f}, {nan, 1.0f}, {nan, 4.0f}, {nan, 2.0f}, {4.0f, 0.0f}});
    for (float t : {0.5f, 2.0f, 3.5f, nan})
        EXPECT_EQ(broken.FindSegment(t, 0, 4), -1) << t;
    // Only the return of these two calls matters, so their results are not checked.
    broken.Sample(2.0f);
    broken.Sample(nan);
}
