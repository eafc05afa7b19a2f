// The one way the program puts multi-byte fields of stored and transmitted formats into bytes and takes
// them out again: little-endian whatever the host does. The fixed-width loads and stores are one memory
// access each (a byte swap on a big-endian host) and take bytes at any alignment.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Platform
{
inline uint16_t FromLittleEndian16(uint16_t word) noexcept
{
    if constexpr (std::endian::native == std::endian::little)
        return word;
    else
        return __builtin_bswap16(word);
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

inline uint16_t LoadU16(const void* in) noexcept
{
    uint16_t word;
    std::memcpy(&word, in, 2);
    return FromLittleEndian16(word);
}

inline uint32_t LoadU32(const void* in) noexcept
{
    uint32_t word;
    std::memcpy(&word, in, 4);
    return FromLittleEndian32(word);
}

// An IEEE single-precision float stored as its 32-bit pattern.
inline float LoadF32(const void* in) noexcept { return std::bit_cast<float>(LoadU32(in)); }

inline void StoreU16(void* out, uint16_t value) noexcept
{
    const uint16_t word = FromLittleEndian16(value);
    std::memcpy(out, &word, 2);
}

inline void StoreU32(void* out, uint32_t value) noexcept
{
    const uint32_t word = ToLittleEndian32(value);
    std::memcpy(out, &word, 4);
}

inline void StoreF32(void* out, float value) noexcept { StoreU32(out, std::bit_cast<uint32_t>(value)); }

// The low bytes of a value (up to 8), lowest first.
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
} // namespace Platform
