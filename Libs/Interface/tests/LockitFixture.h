// Builds text files of the localised-text format byte by byte: u32 LE count, then per entry u32 ID byte
// count, the ID in UTF-16LE, u32 text offset, u32 text byte count; texts wherever the offsets say.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace LockitFixture
{
struct Entry
{
    std::u16string Id;
    std::u16string Text;
    // When set, replace what the entry would store.
    int64_t IdBytes = -1;
    int64_t TextBytes = -1;
    int64_t TextOffset = -1;
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutUnits(std::vector<uint8_t>& out, const std::u16string& text)
{
    for (char16_t c : text)
    {
        out.push_back(uint8_t(c & 0xFF));
        out.push_back(uint8_t(c >> 8));
    }
}

// Texts follow the index in entry order.
inline std::vector<uint8_t> Build(const std::vector<Entry>& entries, int64_t count = -1)
{
    size_t indexBytes = 4;
    for (const Entry& e : entries)
        indexBytes += 12 + e.Id.size() * 2;
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(count >= 0 ? count : int64_t(entries.size())));
    uint32_t textAt = uint32_t(indexBytes);
    for (const Entry& e : entries)
    {
        PutU32(out, uint32_t(e.IdBytes >= 0 ? e.IdBytes : int64_t(e.Id.size() * 2)));
        PutUnits(out, e.Id);
        PutU32(out, uint32_t(e.TextOffset >= 0 ? e.TextOffset : textAt));
        PutU32(out, uint32_t(e.TextBytes >= 0 ? e.TextBytes : int64_t(e.Text.size() * 2)));
        textAt += uint32_t(e.Text.size() * 2);
    }
    for (const Entry& e : entries)
        PutUnits(out, e.Text);
    return out;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace LockitFixture
