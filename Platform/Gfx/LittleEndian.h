// The one way the graphics layer writes multi-byte values into bytes: pixels and file fields are
// little-endian whatever the host does.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Platform
{
inline void StoreLittleEndian(uint8_t* out, uint64_t value, size_t bytes) noexcept
{
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

inline uint64_t LoadLittleEndian(const uint8_t* in, size_t bytes) noexcept
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= uint64_t(in[i]) << (8 * i);
    return value;
}
// A 32-bit word read from or written to little-endian bytes with memcpy: unchanged on a
// little-endian host, byte-swapped elsewhere.
inline uint32_t FromLittleEndian32(uint32_t word) noexcept
{
    if constexpr (std::endian::native == std::endian::little)
        return word;
    else
        return __builtin_bswap32(word);
}

inline uint32_t ToLittleEndian32(uint32_t word) noexcept { return FromLittleEndian32(word); }
} // namespace Platform
