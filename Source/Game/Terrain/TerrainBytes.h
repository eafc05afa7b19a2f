// The one way the terrain files put multi-byte fields into bytes and take them out again: map blocks,
// the alliance table and TGA images are little-endian whatever the host does.
#pragma once

#include <cstdint>
#include <cstring>

namespace TerrainBytes
{
inline void StoreU16(uint8_t* out, uint16_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}
inline void StoreU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}
inline void StoreF32(uint8_t* out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreU32(out, bits);
}
inline uint16_t LoadU16(const uint8_t* in) { return uint16_t(in[0] | (in[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* in)
{
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}
inline float LoadF32(const uint8_t* in)
{
    const uint32_t bits = LoadU32(in);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
} // namespace TerrainBytes
