/*
 * Parses the two sources of a font's settings: the "Resolution" sections of a description and the
 * binary information file one of them names. ReadFontDescription merges the sections into one
 * description, and ReadFontInfo walks the binary data through a bounds-checked reader to find the
 * character height. Both take their input as unreliable: numbers are clamped to a range, and data
 * that ends early is refused.
 */
#include <algorithm>
#include <cstring>

#include "Libs/Interface/Font.h"
#include "Libs/Objects/InfFile.h"

namespace
{
constexpr int32_t kLargestChosenXres = 1024;

// Converts to an integer only after both bounds are checked, since converting an out-of-range
// float is undefined. For the range 1 to 16, 0.5 gives 1, 3.9 gives 3 and 20 gives 16.
int32_t ClampedInt(const cInfEntry& entry, int32_t i, int32_t low, int32_t high)
{
    const float value = entry.GetNumber(i);
    // NaN and huge values of hostile files stay inside the range.
    if (!(value >= float(low)))
        return low;
    if (value >= float(high))
        return high;
    return int32_t(value);
}

// Reads little-endian data front to back. A failed call leaves the position where it was, and the
// position does not pass the end.
class cInfoReader
{
public:
    cInfoReader(const uint8_t* bytes, int32_t size) : m_Bytes(bytes), m_Size(size) {}
    bool U32(uint32_t& value)
    {
        if (m_Size - m_At < 4)
            return false;
        const uint8_t* p = m_Bytes + m_At;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_At += 4;
        return true;
    }
    bool Skip(uint32_t count)
    {
        // Compared as unsigned, so a huge length from the file cannot turn negative and slip
        // through.
        if (uint32_t(m_Size - m_At) < count)
            return false;
        m_At += int32_t(count);
        return true;
    }

private:
    const uint8_t* m_Bytes;
    int32_t m_Size;
    int32_t m_At = 0;
};
} // namespace

// The font settings accumulate over the sections, a later one overriding an earlier one, while
// Xres and File come together from one chosen section. With widths 640, 1024 and 1280 in that
// order, 1024 is chosen: it beats 640, and 1280 is above the limit.
void ReadFontDescription(cInfSection& root, tFontDescription& description)
{
    bool chosen = false;
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        if (section == nullptr || section->Name.CompareNoCase("Resolution") != 0)
            continue;
        if (cInfEntry* entry = section->FindEntry("Sourcedir"))
            description.SourceDir = entry->GetValue(0).Text;
        if (cInfEntry* entry = section->FindEntry("TTFName"))
            description.Face = entry->GetValue(0).Text;
        if (cInfEntry* entry = section->FindEntry("TTFSize"))
        {
            const float size = entry->GetNumber(0);
            // A negative or NaN size becomes 0, which cBaseFont reads as "not given".
            description.Size = size >= 0.0f ? std::min(size, 4096.0f) : 0.0f;
        }
        if (cInfEntry* entry = section->FindEntry("TTFBold"))
            description.Bold = entry->GetNumber(0) != 0.0f;
        if (cInfEntry* entry = section->FindEntry("TTFItalic"))
            description.Italic = entry->GetNumber(0) != 0.0f;
        if (cInfEntry* entry = section->FindEntry("TTFCharSet"))
            description.CharSet = ClampedInt(*entry, 0, 0, 255);
        if (cInfEntry* entry = section->FindEntry("TTFOverSampling"))
            description.Oversampling = ClampedInt(*entry, 0, 1, 16);
        // Alpha is fixed at 255: the entry 255, 128, 0 gives 0xFFFF8000.
        if (cInfEntry* entry = section->FindEntry("TTFColor"))
            description.Color = 0xFF000000u | uint32_t(ClampedInt(*entry, 0, 0, 255)) << 16 |
                                uint32_t(ClampedInt(*entry, 1, 0, 255)) << 8 | uint32_t(ClampedInt(*entry, 2, 0, 255));
        const cInfEntry* xresEntry = section->FindEntry("Xres");
        const int32_t xres = xresEntry != nullptr ? ClampedInt(*xresEntry, 0, 0, 1 << 20) : 0;
        const cInfEntry* fileEntry = section->FindEntry("File");
        const bool first = i == 0;
        if (first || (xres <= kLargestChosenXres && xres > (chosen ? description.Xres : 0)))
        {
            chosen = true;
            description.Xres = xres;
            // A section without a file name clears the earlier one, so the file always matches the
            // chosen width.
            description.File = fileEntry != nullptr ? fileEntry->GetValue(0).Text : cString();
        }
    }
}

// Expects the magic, an unused word, a count of length-prefixed names, then four words of which
// the second is the height. Without names the height is at byte 16 and 28 bytes are needed; height
// is untouched on failure.
bool ReadFontInfo(const uint8_t* bytes, int32_t size, uint32_t& height)
{
    cInfoReader reader(bytes, size);
    uint32_t magic = 0;
    uint32_t ignored = 0;
    uint32_t names = 0;
    if (!reader.U32(magic) || magic != 0x4F464E49u || !reader.U32(ignored) || !reader.U32(names))
        return false;
    // A false count cannot run long, as each name takes at least the 4 bytes of its length.
    for (uint32_t i = 0; i < names; ++i)
    {
        uint32_t length = 0;
        if (!reader.U32(length) || !reader.Skip(length))
            return false;
    }
    uint32_t value = 0;
    if (!reader.U32(ignored) || !reader.U32(value) || !reader.U32(ignored) || !reader.U32(ignored))
        return false;
    height = value;
    return true;
}
