#include "Libs/Runtime/ValueNoise.h"

#include <cmath>

#include "Libs/Runtime/TargetClones.h"
#include "Libs/Runtime/Vector.h"

namespace {


// Wrapping sums and products, done unsigned so that overflow is defined.
constexpr int32_t Combine(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    return static_cast<int32_t>(x + 59u * y + 3469u * z + 205391u * w);
}

constexpr float kLimit = 2147483520.0f;  // largest float below 2^31

// Lattice cell below a coordinate: truncation, one lower for negative values (so -2 gives -3 and a
// fraction of 1).

struct Cell {
    int32_t index;
    float fraction;
};

Cell CellOf(float c) {
    // Coordinates beyond the 32-bit range would make the truncation undefined; their noise is that of
    // the clamped lattice point.
    const float clamped = c > kLimit ? kLimit : (c < -kLimit ? -kLimit : (std::isnan(c) ? 0.0f : c));
    int32_t i = static_cast<int32_t>(clamped);
    if (clamped < 0.0f) {
        i -= 1;
    }
    return {i, clamped - static_cast<float>(i)};
}

// A coordinate whose doubling leaves its cell and fraction as they are (zero, not a number, or clamped):
// when every coordinate of a sample is such, every later octave takes the same sample again.
bool Settled(float c) { return c == 0.0f || std::isnan(c) || std::fabs(c) >= kLimit; }

float Lerp(float a, float b, float f) { return (b - a) * f + a; }

inline float LatticeValue(uint32_t m) {
    m ^= m << 13;
    const uint32_t v = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return 1.0f - static_cast<float>(v) * 9.313225746e-10f;
}

// The sixteen corners of a four-dimensional cell, ordered x fastest, then y, z, w: their hash inputs are
// the cell's own plus these offsets (the sum distributes over wrapping arithmetic).
constexpr uint32_t kCornerOffsets[16] = {0u,      1u,      59u,     60u,     3469u,   3470u,   3528u,   3529u,
                                         205391u, 205392u, 205450u, 205451u, 208860u, 208861u, 208919u, 208920u};

// The lerp tree of Fractal4's sample over the corner values in kCornerOffsets order.
float CellSample(const float* v, float fx, float fy, float fz, float fw) {
    float alongW[2];
    for (int dw = 0; dw < 2; ++dw) {
        float alongZ[2];
        for (int dz = 0; dz < 2; ++dz) {
            const float* row = v + dw * 8 + dz * 4;
            alongZ[dz] = Lerp(Lerp(row[0], row[1], fx), Lerp(row[2], row[3], fx), fy);
        }
        alongW[dw] = Lerp(alongZ[0], alongZ[1], fz);
    }
    return Lerp(alongW[0], alongW[1], fw);
}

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
        const float value = sample(p);
        total += amplitude * value;
        amplitude *= persistence;
        bool settled = true;
        for (int k = 0; k < N; ++k) {
            settled = settled && Settled(p[k]);
            p[k] *= 2.0f;
        }
        if (settled) {
            // The rest of the sum term by term, as the full loop would add it.
            for (++o; o < octaves; ++o) {
                total += amplitude * value;
                amplitude *= persistence;
            }
            break;
        }
    }
    return total;
}

// Fractal4Mirrored's sums. The corners' hashes are 32-bit products that only wide integer multiplies do
// side by side, so a build for processors with them is chosen at load where the processor has them; the
// results are the same bit for bit (integer arithmetic, and no fused multiply-add in either build).
QV_TARGET_CLONES_AVX2 void MirroredSum(const float point[4], uint32_t octaves,
                                                                   float persistence, float out[3]) {
    float x = point[0], y = point[1], z = point[2], w = point[3];
    float total[3] = {0.0f, 0.0f, 0.0f};
    float amplitude = 1.0f;
    for (uint32_t o = 0; o < octaves; ++o) {
        const Cell xs[2] = {CellOf(x), CellOf(-x)}, ys[2] = {CellOf(y), CellOf(-y)};
        const Cell cz = CellOf(z), cw = CellOf(w);
        const uint32_t zw = 3469u * static_cast<uint32_t>(cz.index) + 205391u * static_cast<uint32_t>(cw.index);
        // Samples at (x, y), (-x, y), (-x, -y): which x and y cell each takes.
        constexpr int kX[3] = {0, 1, 1}, kY[3] = {0, 0, 1};
        uint32_t corners[48];
        for (int s = 0; s < 3; ++s) {
            const uint32_t base =
                static_cast<uint32_t>(xs[kX[s]].index) + 59u * static_cast<uint32_t>(ys[kY[s]].index) + zw;
            for (int c = 0; c < 16; ++c) {
                corners[s * 16 + c] = base + kCornerOffsets[c];
            }
        }
        float values[48];
        for (int c = 0; c < 48; ++c) {
            values[c] = LatticeValue(corners[c]);
        }
        float samples[3];
        for (int s = 0; s < 3; ++s) {
            samples[s] = CellSample(values + s * 16, xs[kX[s]].fraction, ys[kY[s]].fraction, cz.fraction, cw.fraction);
            total[s] += amplitude * samples[s];
        }
        amplitude *= persistence;
        if (Settled(x) && Settled(y) && Settled(z) && Settled(w)) {
            // Deep turbulence: past about thirty octaves every coordinate is clamped and the samples repeat.
            for (++o; o < octaves; ++o) {
                for (int s = 0; s < 3; ++s) {
                    total[s] += amplitude * samples[s];
                }
                amplitude *= persistence;
            }
            break;
        }
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        w *= 2.0f;
    }
    out[0] = total[0];
    out[1] = total[1];
    out[2] = total[2];
}

}  // namespace

// The two clones by the names the compiler gives them, so that tests can run each (clang numbers them, gcc
// does not).
#if !QV_HAS_TARGET_CLONES
#elif defined(__clang__)
#define QV_MIRRORED_SUM_CLONE(target, number) "_ZN12_GLOBAL__N_111MirroredSumEPKfjfPf." target "." number
#else
#define QV_MIRRORED_SUM_CLONE(target, number) "_ZN12_GLOBAL__N_111MirroredSumEPKfjfPf." target
#endif
#if QV_HAS_TARGET_CLONES
void MirroredSumDefaultClone(const float point[4], uint32_t octaves, float persistence, float out[3]) __asm__(
    QV_MIRRORED_SUM_CLONE("default", "1"));
void MirroredSumAvx2Clone(const float point[4], uint32_t octaves, float persistence, float out[3]) __asm__(
    QV_MIRRORED_SUM_CLONE("avx2", "0"));
#undef QV_MIRRORED_SUM_CLONE
#endif


float Noise1(int32_t n) {
    return LatticeValue(static_cast<uint32_t>(n));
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

void cNoiseParams::Fractal4Mirrored(const float point[4], float out[3]) const {
    MirroredSum(point, Octaves, Persistence, out);
}

void cNoiseParams::Fractal4MirroredPlain(const float point[4], float out[3]) const {
#if QV_HAS_TARGET_CLONES
    MirroredSumDefaultClone(point, Octaves, Persistence, out);
#else
    MirroredSum(point, Octaves, Persistence, out);
#endif
}

bool cNoiseParams::Fractal4MirroredWide(const float point[4], float out[3]) const {
#if QV_HAS_TARGET_CLONES
    if (!__builtin_cpu_supports("avx2")) {
        return false;
    }
    MirroredSumAvx2Clone(point, Octaves, Persistence, out);
    return true;
#else
    // The build has no wide code.
    (void)point;
    (void)out;
    return false;
#endif
}
