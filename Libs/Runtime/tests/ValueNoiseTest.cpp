#include "Libs/Runtime/ValueNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ValueNoise, LatticeHashValues) {
    struct Case {
        int32_t n;
        float value;
    };
    const Case cases[] = {{0, -0.28179f}, {1, -0.22637f}, {59, -0.81079f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Noise1(c.n), c.value, 1e-5f) << c.n;
        EXPECT_EQ(Noise1(c.n), Noise1(c.n));
    }
    for (const int32_t n : {INT32_MIN, -1, INT32_MAX}) {
        const float v = Noise1(n);
        EXPECT_GT(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(Noise3(1, 0, 0), Noise1(1));
    EXPECT_EQ(Noise3(0, 1, 0), Noise1(59));
    EXPECT_EQ(Noise3(0, 0, 1), Noise1(3469));
    EXPECT_EQ(Noise4(0, 0, 0, 1), Noise1(205391));
    EXPECT_EQ(Noise4(INT32_MAX, 0, 0, 1), Noise1(static_cast<int32_t>(0x7FFFFFFFu + 205391u)));
}

TEST(ValueNoise, FractalSums) {
    cNoiseParams zero;
    zero.SetPair(0, 0.5f);
    const float p3[3] = {1.5f, -2.25f, 3.0f};
    const float p4[4] = {1.5f, -2.25f, 3.0f, 0.5f};
    EXPECT_EQ(zero.Fractal1(0.7f), 0.0f);
    EXPECT_EQ(zero.Fractal3(p3), 0.0f);
    EXPECT_EQ(zero.Fractal4(p4), 0.0f);

    cNoiseParams one;
    one.SetPair(1, 0.5f);
    EXPECT_EQ(one.Fractal1(3.0f), Noise1(3));
    const float corner3[3] = {2.0f, 5.0f, 1.0f};
    EXPECT_EQ(one.Fractal3(corner3), Noise3(2, 5, 1));
    const float corner4[4] = {2.0f, 5.0f, 1.0f, 7.0f};
    EXPECT_EQ(one.Fractal4(corner4), Noise4(2, 5, 1, 7));
    // A negative whole number lies at fraction 1 of the cell below.
    EXPECT_FLOAT_EQ(one.Fractal1(-2.0f), Noise1(-2));
    EXPECT_FLOAT_EQ(one.Fractal1(0.5f), (Noise1(0) + Noise1(1)) * 0.5f);

    cNoiseParams defaults;
    EXPECT_EQ(defaults.Octaves, 4u);
    EXPECT_EQ(defaults.Persistence, 0.25f);
    const float expected = Noise1(1) + 0.25f * Noise1(2) + 0.0625f * Noise1(4) + 0.015625f * Noise1(8);
    EXPECT_FLOAT_EQ(defaults.Fractal1(1.0f), expected);
    EXPECT_TRUE(std::isfinite(defaults.Fractal3(p3)));
    const float huge[3] = {1e30f, -1e30f, NAN};
    EXPECT_TRUE(std::isfinite(defaults.Fractal3(huge)));
}

}  // namespace
