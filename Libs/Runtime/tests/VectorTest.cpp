/*
 * Checks the angle and vector helpers where plain arithmetic tends to fail: range ends, huge or
 * non-finite angles, parallel vectors and zero lengths. Some tests run a table of inputs and
 * expected results through one function, the others state their cases singly. No test leaves state
 * for another.
 */
#include "Libs/Runtime/Vector.h"

#include <gtest/gtest.h>

namespace {

constexpr float kPiF = 3.14159265358979f;

TEST(Vector, WrapAngleBringsIntoHalfOpenRange) {
    struct Case {
        float in, out;
    };
    // The upper end is excluded, so pi comes back as -pi; 1025 loses 163 turns: 1025 - 1024.1592 =
    // 0.8408.
    const Case cases[] = {
        {kPiF, -kPiF}, {-kPiF, -kPiF}, {7.0f, 7.0f - 2.0f * kPiF}, {0.5f, 0.5f}, {-7.0f, -7.0f + 2.0f * kPiF},
        {1025.0f, 0.84079493f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(WrapAngle(c.in), c.out, 2e-5f) << c.in;
    }
}

TEST(Vector, WrapAngleEndsOnHugeAndNonFiniteAngles) {
    // Floats near 1e30 lie far more than a turn apart, so subtracting single turns would change
    // nothing and never end.
    const float w = WrapAngle(1e30f);
    EXPECT_GE(w, -kPiF - 1e-6f);
    EXPECT_LT(w, kPiF);
    EXPECT_TRUE(std::isinf(WrapAngle(INFINITY)));
    EXPECT_TRUE(std::isnan(WrapAngle(NAN)));
}

TEST(Vector, IsAngleBetweenShiftsByWholeTurns) {
    struct Case {
        float a, low, high;
        bool in;
    };
    // -3 lies in 3..3.5 because -3 + 2 pi = 3.283; the intervals with low above high hold nothing.
    const Case cases[] = {
        {-3.0f, 3.0f, 3.5f, true}, {0.0f, 1.0f, 0.5f, false}, {0.2f, 0.0f, 1.0f, true},
        {0.2f + 4.0f * kPiF, 0.0f, 1.0f, true}, {2.0f, 0.0f, 1.0f, false}, {-1e20f, 0.0f, 7.0f, true},
        {INFINITY, 0.0f, 1.0f, false}, {1e20f, 1e20f, 0.0f, false}, {1e20f, 2e20f, 3e20f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAngleBetween(c.a, c.low, c.high), c.in) << c.a << " in " << c.low << ".." << c.high;
    }
}

TEST(Vector, SignedAngle2D) {
    struct Case {
        tVec3 direction, v;
        float angle;
    };
    // Turning from +x to +y counts as negative, and opposite vectors give -pi, not pi.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, -kPiF / 2}, {{1, 0, 0}, {0, -1, 0}, kPiF / 2}, {{1, 0, 0}, {-1, 0, 0}, -kPiF},
        {{2, 0, 5}, {3, 0, 0}, 0.0f},  // v not normalised: the cosine is clamped
        {{0, 0, 1}, {1, 0, 0}, 0.0f},  // no direction in the plane
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GetSignedAngle2D(c.direction, c.v), c.angle, 1e-6f);
    }
}

TEST(Vector, CrossNonZeroAvoidsParallelArguments) {
    EXPECT_EQ(CrossNonZero({1, 0, 0}, {0, 1, 0}), tVec3(0, 0, 1));
    EXPECT_EQ(CrossNonZero({0, 1, 0}, {0, 2, 0}), tVec3(0, 0, -1));  // a x (b + x)
    EXPECT_EQ(CrossNonZero({1, 0, 0}, {2, 0, 0}), tVec3(0, 0, 1));   // a x (b + x) is zero too
}

TEST(Vector, NormalizedKeepsZeroAndGaussianHasNoNaN) {
    EXPECT_EQ(tVec3::Zero.Normalized(), tVec3::Zero);
    EXPECT_FLOAT_EQ(tVec3(3, 0, 4).Normalized().z, 0.8f);
    EXPECT_FLOAT_EQ(GaussianWeight(1.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GaussianWeight(2.0f, 1.0f, 0.0f), std::exp(-2.0f));
    // With a zero width the exponent would be 0/0 at the centre, hence the fixed results 1 there
    // and 0 beside it.
    EXPECT_EQ(GaussianWeight(3.0f, 0.0f, 3.0f), 1.0f);
    EXPECT_EQ(GaussianWeight(4.0f, 0.0f, 3.0f), 0.0f);
}

}  // namespace
