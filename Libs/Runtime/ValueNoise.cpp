#include "Libs/Runtime/ValueNoise.h"

#include <cmath>

#include "Libs/Runtime/Vector.h"

namespace {


// Wrapping sums and products, done unsigned so that overflow is defined.
constexpr int32_t Combine(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    return static_cast<int32_t>(x + 59u * y + 3469u * z + 205391u * w);
}

// Lattice cell below a coordinate: truncation, one lower for negative values (so -2 gives -3 and a
// fraction of 1).
struct Cell {
    int32_t index;
    float fraction;
};

Cell CellOf(float c) {
    // Coordinates beyond the 32-bit range would make the truncation undefined; their noise is that of
    // the clamped lattice point.
    constexpr float kLimit = 2147483520.0f;  // largest float below 2^31
    const float clamped = c > kLimit ? kLimit : (c < -kLimit ? -kLimit : (std::isnan(c) ? 0.0f : c));
    int32_t i = static_cast<int32_t>(clamped);
    if (clamped < 0.0f) {
        i -= 1;
    }
    return {i, clamped - static_cast<float>(i)};
}

float Lerp(float a, float b, float f) { return (b - a) * f + a; }

// Shared octave loop: total of amplitude x value, coordinates doubled and amplitude scaled per octave.
template <int N, typename Sample>
float FractalSum(uint32_t octaves, float persistence, const float* point, Sample sample) {
    float p[N];
    for (int k = 0; k < N; ++k) {
        p[k] = point[k];
    }
    float total = 0.0f;
    float amplitude = 1.0f;
    for (uint32_t o = 0; o < octaves; ++o) {
        total += amplitude * sample(p);
        for (int k = 0; k < N; ++k) {
            p[k] *= 2.0f;
        }
        amplitude *= persistence;
    }
    return total;
}

}  // namespace

float Noise1(int32_t n) {
    uint32_t m = static_cast<uint32_t>(n);
    m ^= m << 13;
    const uint32_t v = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return 1.0f - static_cast<float>(v) * 9.313225746e-10f;
}

float Noise3(int32_t x, int32_t y, int32_t z) {
    return Noise1(Combine(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z), 0u));
}

float Noise4(int32_t x, int32_t y, int32_t z, int32_t w) {
    return Noise1(Combine(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z),
                          static_cast<uint32_t>(w)));
}

float cNoiseParams::Fractal1(float x) const {
    return FractalSum<1>(Octaves, Persistence, &x, [](const float* p) {
        const Cell c = CellOf(p[0]);
        const float a = Noise1(c.index);
        const float b = Noise1(static_cast<int32_t>(static_cast<uint32_t>(c.index) + 1u));
        const float weight = static_cast<float>((1.0 - std::cos(c.fraction * kPi)) * 0.5);
        return Lerp(a, b, weight);
    });
}

float cNoiseParams::Fractal3(const float point[3]) const {
    return FractalSum<3>(Octaves, Persistence, point, [](const float* p) {
        const Cell cx = CellOf(p[0]), cy = CellOf(p[1]), cz = CellOf(p[2]);
        const uint32_t x = static_cast<uint32_t>(cx.index), y = static_cast<uint32_t>(cy.index),
                       z = static_cast<uint32_t>(cz.index);
        float alongZ[2];
        for (uint32_t dz = 0; dz < 2; ++dz) {
            float alongY[2];
            for (uint32_t dy = 0; dy < 2; ++dy) {
                alongY[dy] = Lerp(Noise1(Combine(x, y + dy, z + dz, 0u)),
                                  Noise1(Combine(x + 1u, y + dy, z + dz, 0u)), cx.fraction);
            }
            alongZ[dz] = Lerp(alongY[0], alongY[1], cy.fraction);
        }
        return Lerp(alongZ[0], alongZ[1], cz.fraction);
    });
}

float cNoiseParams::Fractal4(const float point[4]) const {
    return FractalSum<4>(Octaves, Persistence, point, [](const float* p) {
        const Cell cx = CellOf(p[0]), cy = CellOf(p[1]), cz = CellOf(p[2]), cw = CellOf(p[3]);
        const uint32_t x = static_cast<uint32_t>(cx.index), y = static_cast<uint32_t>(cy.index),
                       z = static_cast<uint32_t>(cz.index), w = static_cast<uint32_t>(cw.index);
        float alongW[2];
        for (uint32_t dw = 0; dw < 2; ++dw) {
            float alongZ[2];
            for (uint32_t dz = 0; dz < 2; ++dz) {
                float alongY[2];
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    alongY[dy] = Lerp(Noise1(Combine(x, y + dy, z + dz, w + dw)),
                                      Noise1(Combine(x + 1u, y + dy, z + dz, w + dw)), cx.fraction);
                }
                alongZ[dz] = Lerp(alongY[0], alongY[1], cy.fraction);
            }
            alongW[dw] = Lerp(alongZ[0], alongZ[1], cz.fraction);
        }
        return Lerp(alongW[0], alongW[1], cw.fraction);
    });
}
