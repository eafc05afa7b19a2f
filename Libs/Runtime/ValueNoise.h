// Deterministic value noise: a lattice hash to (-1, 1] and fractal sums of interpolated lattice values
// over several octaves in one, three and four dimensions. No state between calls and no use of the
// random source, so equal inputs give equal results on every machine.
#pragma once

#include <cstdint>

// The lattice hash of one integer, in 32-bit wrapping arithmetic.
float Noise1(int32_t n);
// Noise1(x + 59 y + 3469 z), wrapping.
float Noise3(int32_t x, int32_t y, int32_t z);
// Noise1(x + 59 y + 3469 z + 205391 w), wrapping.
float Noise4(int32_t x, int32_t y, int32_t z, int32_t w);

class cNoiseParams {
public:
    cNoiseParams() = default;
    void SetPair(uint32_t octaves, float persistence) {
        Octaves = octaves;
        Persistence = persistence;
    }

    // Cosine interpolation between neighbouring lattice values.
    float Fractal1(float x) const;
    // Linear interpolation of the eight (sixteen) surrounding lattice values.
    float Fractal3(const float point[3]) const;
    float Fractal4(const float point[4]) const;
    // Fractal4 at (x, y, z, w), (-x, y, z, w) and (-x, -y, z, w), equal bit for bit to three calls: the
    // three share their z and w cells, and their corners' hashes share one sum.
    void Fractal4Mirrored(const float point[4], float out[3]) const;
    // Its two builds, for comparing them: the plain clone, and the one for processors with wide integer
    // multiplies (false, out untouched, where the processor or the build has none).
    void Fractal4MirroredPlain(const float point[4], float out[3]) const;
    bool Fractal4MirroredWide(const float point[4], float out[3]) const;

    uint32_t Octaves = 4;
    float Persistence = 0.25f;
};
