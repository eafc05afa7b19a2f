/*
 * Checks the lattice hash, the fractal sums built on it and the mirrored variant that returns
 * three samples from one call. The hash is compared with known values, and the sums are then
 * compared with the hash at whole coordinates. MirroredBuilds collects the result of every
 * mirrored build that can run, and the last two tests compare each of them with single samples or
 * with a sum worked out octave by octave. Those comparisons are on bits, so even a change in the
 * order of float additions can fail them.
 */
#include "Libs/Runtime/ValueNoise.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct MirroredBuild {
    const char* name;
    // Samples at the point itself, with the first coordinate negated, and with the first two
    // negated, in that order.
    std::array<float, 3> out;
};

// Fractal4Mirrored as chosen at load, and each of its builds this processor runs.
std::vector<MirroredBuild> MirroredBuilds(const cNoiseParams& noise, const float point[4]) {
    std::vector<MirroredBuild> builds(2);
    builds[0].name = "chosen";
    noise.Fractal4Mirrored(point, builds[0].out.data());
    builds[1].name = "plain";
    noise.Fractal4MirroredPlain(point, builds[1].out.data());
    MirroredBuild wide{"wide", {}};
    // A false return means this build did not run, so its output is left out and the list has two
    // entries instead of three.
    if (noise.Fractal4MirroredWide(point, wide.out.data())) {
        builds.push_back(wide);
    }
    return builds;
}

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
    // The extremes of the integer range have to stay within the result range, which leaves out -1
    // but includes 1.
    for (const int32_t n : {INT32_MIN, -1, INT32_MAX}) {
        const float v = Noise1(n);
        EXPECT_GT(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    // Coordinates fold into one integer with the weights 1, 59, 3469 and 205391, so a unit step
    // along an axis equals Noise1 of its weight.
    EXPECT_EQ(Noise3(1, 0, 0), Noise1(1));
    EXPECT_EQ(Noise3(0, 1, 0), Noise1(59));
    EXPECT_EQ(Noise3(0, 0, 1), Noise1(3469));
    EXPECT_EQ(Noise4(0, 0, 0, 1), Noise1(205391));
    // The folded sum wraps around. The expected value is added as unsigned because signed overflow
    // is undefined; it comes to -2147278258.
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

    // One octave has amplitude 1, so at whole coordinates the sum is the bare lattice value, and
    // halfway between two points it is their mean.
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
    // Each octave doubles the coordinate and multiplies the amplitude by the persistence:
    // coordinates 1, 2, 4, 8 with amplitudes 1, 0.25, 0.0625, 0.015625.
    const float expected = Noise1(1) + 0.25f * Noise1(2) + 0.0625f * Noise1(4) + 0.015625f * Noise1(8);
    EXPECT_FLOAT_EQ(defaults.Fractal1(1.0f), expected);
    EXPECT_TRUE(std::isfinite(defaults.Fractal3(p3)));
    // Coordinates beyond the integer range and NaN still have to give a finite sum.
    const float huge[3] = {1e30f, -1e30f, NAN};
    EXPECT_TRUE(std::isfinite(defaults.Fractal3(huge)));
}

// The three mirrored samples are the three single ones bit for bit, across cells of both signs, whole
// numbers, the clamp at the lattice's end, NaN and every octave count the turbulence uses, in the plain
// build as in the one for wide multiplies.
TEST(ValueNoise, MirroredSamplesEqualSingleSamples) {
    const float points[][4] = {
        {0.0f, 0.0f, 0.0f, 0.0f},       {1.5f, -2.25f, 3.0f, 0.5f},   {-0.3f, 0.7f, -12.9f, -3.25f},
        {-2.0f, 5.0f, 1.0f, 7.0f},      {37.81f, -91.4f, 0.001f, 64.0f}, {1e30f, -1e30f, 2e9f, -2e9f},
        {NAN, 0.5f, NAN, 0.25f},        {-1e-7f, 1e-7f, 1234.5f, -0.999f},
    };
    const float persistences[] = {0.25f, 0.5f, 1.0f};
    for (const uint32_t octaves : {0u, 1u, 2u, 4u, 7u, 40u}) {
        for (const float persistence : persistences) {
            cNoiseParams noise;
            noise.SetPair(octaves, persistence);
            for (const auto& p : points) {
                // The negations add up: for 1.5, -2.25 the samples lie at (1.5, -2.25), (-1.5,
                // -2.25) and (-1.5, 2.25), with the last two coordinates unchanged.
                float single[4] = {p[0], p[1], p[2], p[3]};
                const float a = noise.Fractal4(single);
                single[0] = -single[0];
                const float b = noise.Fractal4(single);
                single[1] = -single[1];
                const float c = noise.Fractal4(single);
                const float expected[3] = {a, b, c};
                for (const MirroredBuild& build : MirroredBuilds(noise, p)) {
                    for (int k = 0; k < 3; ++k) {
                        // Comparing bits also tells 0 from -0, which a float comparison treats as
                        // equal.
                        EXPECT_EQ(std::bit_cast<uint32_t>(build.out[size_t(k)]), std::bit_cast<uint32_t>(expected[k]))
                            << build.name << " octaves " << octaves << " persistence " << persistence << " point "
                            << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << " sample " << k;
                    }
                }
            }
        }
    }
}

// Past about thirty octaves every coordinate is clamped and the sums take their last sample again: the
// result is still the octave-by-octave sum of the definition, bit for bit, for long sums, growing and
// overflowing amplitudes, points at zero and at the lattice's end.
TEST(ValueNoise, DeepSumsAreTheOctaveByOctaveSums) {
    // The coordinate 1e-30 needs 100 doublings to pass 1, so it is still tiny after 33 octaves and
    // reaches the lattice's end only in the longer sums.
    const float points[][4] = {{1.5f, -2.25f, 3.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 17.3f, 0.0f, -4.0f},
                               {1e-30f, 2.0f, -3.0f, 9.5f}, {3e9f, NAN, -0.75f, 1.0f}};
    // With a single octave of amplitude 1 this serves as the plain sampler from which the expected
    // sums are built.
    cNoiseParams one;
    one.SetPair(1, 1.0f);
    // At persistence 7 the amplitude overflows to infinity at the 46th multiplication, and
    // infinities of opposite sign add up to NaN. NaN never equals itself and its bits may differ,
    // so two NaNs count as equal.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    for (const uint32_t octaves : {33u, 256u, 1000u}) {
        for (const float persistence : {0.5f, 1.0f, 7.0f}) {
            cNoiseParams noise;
            noise.SetPair(octaves, persistence);
            for (const auto& p : points) {
                float expected[3] = {0.0f, 0.0f, 0.0f};
                float q[4] = {p[0], p[1], p[2], p[3]};
                float amplitude = 1.0f;
                for (uint32_t o = 0; o < octaves; ++o) {
                    // The signs are flipped in a copy, so that q carries the unmirrored point into
                    // the next doubling.
                    float mirror[4] = {q[0], q[1], q[2], q[3]};
                    for (int s = 0; s < 3; ++s) {
                        // Adds in float from the lowest octave up, since another order could round
                        // differently and break the match in bits.
                        expected[s] += amplitude * one.Fractal4(mirror);
                        // Flips the first coordinate after sample 0 and the second after sample 1;
                        // the flip after sample 2 is not read.
                        mirror[s == 0 ? 0 : 1] = -mirror[s == 0 ? 0 : 1];
                    }
                    for (float& c : q) {
                        c *= 2.0f;
                    }
                    amplitude *= persistence;
                }
                float deep[4] = {p[0], p[1], p[2], p[3]};
                EXPECT_TRUE(same(noise.Fractal4(deep), expected[0])) << octaves << " " << persistence << " " << p[1];
                for (const MirroredBuild& build : MirroredBuilds(noise, p)) {
                    for (int s = 0; s < 3; ++s) {
                        EXPECT_TRUE(same(build.out[size_t(s)], expected[s]))
                            << build.name << " " << octaves << " " << persistence << " " << p[1] << " sample " << s;
                    }
                }
            }
        }
    }
}

}  // namespace
