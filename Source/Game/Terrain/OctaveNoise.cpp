/*
 * Sums several copies of hashed lattice noise, each at twice the frequency of the one before and
 * scaled by the persistence. LatticeBelow finds the cell around a coordinate, LatticeValue hashes
 * the cell's corners, and Lerp blends them by the position inside the cell. The result depends on
 * the coordinates and the two settings alone, so no state is shared between calls.
 */
#include "Source/Game/Terrain/OctaveNoise.h"

#include <cmath>

#include "Libs/Runtime/Vector.h"

namespace
{
// Truncated toward zero, minus 1 for a negative value: the lattice point at or below x.
int32_t LatticeBelow(float x)
{
    // A negative whole number moves down too: -2.0 gives -3, and the caller's fraction of 1 then
    // selects the upper point, -2, so the noise stays continuous.
    const int32_t i = int32_t(x);
    return x < 0.0f ? i - 1 : i;
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

float Value3(int32_t x, int32_t y, int32_t z)
{
    // The sum is unsigned because it may wrap, which signed arithmetic must not do.
    return cOctaveNoise::LatticeValue(int32_t(uint32_t(x) + 59u * uint32_t(y) + 3469u * uint32_t(z)));
}

float Smooth3(float x, float y, float z)
{
    const int32_t ix = LatticeBelow(x);
    const int32_t iy = LatticeBelow(y);
    const int32_t iz = LatticeBelow(z);
    const float fx = x - float(ix);
    const float fy = y - float(iy);
    const float fz = z - float(iz);
    float planes[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        const float near = Lerp(Value3(ix, iy, iz + k), Value3(ix + 1, iy, iz + k), fx);
        const float far = Lerp(Value3(ix, iy + 1, iz + k), Value3(ix + 1, iy + 1, iz + k), fx);
        planes[k] = Lerp(near, far, fy);
    }
    return Lerp(planes[0], planes[1], fz);
}
} // namespace

float cOctaveNoise::LatticeValue(int32_t n)
{
    const uint32_t m = (uint32_t(n) << 13) ^ uint32_t(n);
    // The mask leaves 31 bits, so dividing by 2^30 spans 0 to 2. For n = 0, h is 1376312589 and
    // the result about -0.28.
    const uint32_t h = ((m * m * 15731u + 789221u) * m - 771171059u) & 0x7FFFFFFFu;
    return 1.0f - float(h) / 1073741824.0f;
}

float cOctaveNoise::Noise(float x) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    for (int32_t k = 0; k < m_Octaves; ++k)
    {
        const int32_t i = LatticeBelow(x);
        // Eases the fraction so the slope is flat at lattice points: 0.25 becomes about 0.146, 0.5
        // stays 0.5.
        const float f = float((1.0 - std::cos(double(x - float(i)) * kPi)) * 0.5);
        sum += amplitude * Lerp(LatticeValue(i), LatticeValue(i + 1), f);
        x *= 2.0f;
        // The sum is not normalised: the default four octaves weigh 1 + 0.25 + 0.0625 + 0.015625,
        // about 1.33.
        amplitude *= m_Persistence;
    }
    return sum;
}

float cOctaveNoise::Noise3(float x, float y, float z) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float scale = 1.0f;
    for (int32_t k = 0; k < m_Octaves; ++k)
    {
        sum += amplitude * Smooth3(x * scale, y * scale, z * scale);
        scale *= 2.0f;
        amplitude *= m_Persistence;
    }
    return sum;
}
