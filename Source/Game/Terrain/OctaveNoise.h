// Value noise summed over octaves: the weather's wind gusts (one dimension) and the water's swell
// (three dimensions). Pure integer hashing, so every build gives the same values.
#pragma once

#include <cstdint>

class cOctaveNoise
{
public:
    cOctaveNoise() = default;
    cOctaveNoise(int32_t octaves, float persistence) : m_Octaves(octaves), m_Persistence(persistence) {}

    // The lattice value of n, in (-1, 1].
    static float LatticeValue(int32_t n);

    // Cosine-interpolated between lattice points; zero octaves give 0.
    float Noise(float x) const;
    // Linear along x, then y, then z between the eight corners of the lattice cell.
    float Noise3(float x, float y, float z) const;

private:
    int32_t m_Octaves = 4;
    float m_Persistence = 0.25f;
};
