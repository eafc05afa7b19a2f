/*
 * Reads and writes the bytes of a DDS file held in memory. ReadDdsHeader checks the header and
 * fills in the image's information, ReadDdsLevels then copies out the levels that information
 * describes, and EncodeDds goes the other way, from a decoded image to a whole file. Both
 * directions share one table of pixel formats and one rule for a level's size, so a change to
 * either changes reading and writing together. The header must be accepted before the levels are
 * read, because the level reader relies on its checks of the file's length, the format and the
 * level count.
 */
#include "Platform/Gfx/GfxImageDds.h"

#include <algorithm>

#include "Platform/Gfx/GfxFormats.h"
#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// The size stored in the header leaves out the 4 bytes of the magic, so the first level starts at
// 4 + 124 = 128.
constexpr uint32_t kHeaderBytes = 124;
constexpr uint32_t kPixelFormatBytes = 32;
constexpr uint32_t kFileHeaderBytes = 4 + kHeaderBytes;
// Where the fields lie in the file, magic included.
constexpr size_t kFlagsAt = 8, kHeightAt = 12, kWidthAt = 16, kPitchAt = 20, kDepthAt = 24, kMipCountAt = 28,
                 kPixelFormatAt = 76, kCapsAt = 108, kCaps2At = 112;

constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8, kFlagPixelFormat = 0x1000,
                   kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000, kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCc = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

// One row serves both directions: MatchPixelFormat compares a file's fields with it and EncodeDds
// copies it into the header. Rows with a four-character code leave bits and masks at 0, which take
// no part in their match.
struct PixelFormat
{
    GfxFormat format;
    uint32_t flags;
    uint32_t fourCc;
    uint32_t bits;
    uint32_t masks[4]; // red, green, blue, alpha
};

constexpr PixelFormat kPixelFormats[] = {
    {GfxFormat::A8R8G8B8, kPfRgb | kPfAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {GfxFormat::X8R8G8B8, kPfRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}},
    {GfxFormat::R8G8B8, kPfRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
    {GfxFormat::R5G6B5, kPfRgb, 0, 16, {0xF800, 0x7E0, 0x1F, 0}},
    {GfxFormat::A1R5G5B5, kPfRgb | kPfAlphaPixels, 0, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}},
    {GfxFormat::X1R5G5B5, kPfRgb, 0, 16, {0x7C00, 0x3E0, 0x1F, 0}},
    {GfxFormat::A4R4G4B4, kPfRgb | kPfAlphaPixels, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}},
    {GfxFormat::L8, kPfLuminance, 0, 8, {0xFF, 0, 0, 0}},
    {GfxFormat::A8, kPfAlpha, 0, 8, {0, 0, 0, 0xFF}},
    {GfxFormat::Dxt1, kPfFourCc, uint32_t(GfxFormat::Dxt1), 0, {}},
    {GfxFormat::Dxt5, kPfFourCc, uint32_t(GfxFormat::Dxt5), 0, {}},
    // Formats without masks are named by their format number in the four-character code.
    {GfxFormat::R16F, kPfFourCc, uint32_t(GfxFormat::R16F), 0, {}},
    {GfxFormat::R32F, kPfFourCc, uint32_t(GfxFormat::R32F), 0, {}},
    {GfxFormat::A16B16G16R16, kPfFourCc, uint32_t(GfxFormat::A16B16G16R16), 0, {}},
    {GfxFormat::A16B16G16R16F, kPfFourCc, uint32_t(GfxFormat::A16B16G16R16F), 0, {}},
};

uint32_t Field(const uint8_t* data, size_t at) { return uint32_t(LoadLittleEndian(data + at, 4)); }

// The caller must have made sure that the whole 32-byte block at pf can be read. Unknown means
// that no row of the table fits.
GfxFormat MatchPixelFormat(const uint8_t* pf)
{
    const uint32_t flags = uint32_t(LoadLittleEndian(pf + 4, 4));
    const uint32_t fourCc = uint32_t(LoadLittleEndian(pf + 8, 4));
    const uint32_t bits = uint32_t(LoadLittleEndian(pf + 12, 4));
    uint32_t masks[4];
    for (int i = 0; i < 4; ++i)
        masks[i] = uint32_t(LoadLittleEndian(pf + 16 + 4 * i, 4));
    for (const PixelFormat& known : kPixelFormats)
    {
        if (known.flags & kPfFourCc)
        {
            if ((flags & kPfFourCc) && fourCc == known.fourCc)
                return known.format;
            continue;
        }
        // A file that carries a code is not tried against the mask rows, so an unknown code cannot
        // pass for a plain format through leftover masks.
        if ((flags & kPfFourCc) || bits != known.bits)
            continue;
        const uint32_t kind = kPfRgb | kPfLuminance | kPfAlpha;
        // The alpha-pixels flag is left out of this comparison because the alpha mask decides
        // below: 32 bits with only the RGB flag and an alpha mask of 0xFF000000 is read as
        // X8R8G8B8.
        if ((flags & kind) != (known.flags & kind))
            continue;
        // An alpha mask without the alpha flag is not alpha.
        const uint32_t alphaMask = (flags & (kPfAlphaPixels | kPfAlpha)) ? masks[3] : 0;
        if (masks[0] == known.masks[0] && masks[1] == known.masks[1] && masks[2] == known.masks[2] &&
            alphaMask == known.masks[3])
            return known.format;
    }
    return GfxFormat::Unknown;
}

// Multiplied in 64 bits, so that the sum over the levels cannot wrap.
uint64_t LevelBytes(GfxFormat format, uint32_t width, uint32_t height)
{
    return uint64_t(GfxRowPitch(format, width)) * GfxRowCount(format, height);
}

void Put(std::vector<uint8_t>& out, size_t at, uint32_t value) { StoreLittleEndian(out.data() + at, value, 4); }
} // namespace

// info and minimumBytes are written only on success. The function does not compare minimumBytes
// with bytes; that is left to the caller.
GfxResult ReadDdsHeader(const uint8_t* data, size_t bytes, GfxImageInfo& info, uint64_t& minimumBytes)
{
    // The length test has to come first: past it, every fixed field can be read, since the last
    // one used ends at byte 116 of 128.
    if (bytes < kFileHeaderBytes || LoadLittleEndian(data, 4) != kDdsMagic || Field(data, 4) != kHeaderBytes ||
        LoadLittleEndian(data + kPixelFormatAt, 4) != kPixelFormatBytes)
        return kGfxInvalidData;
    const uint32_t flags = Field(data, kFlagsAt);
    const uint32_t height = Field(data, kHeightAt);
    const uint32_t width = Field(data, kWidthAt);
    const uint32_t caps2 = Field(data, kCaps2At);
    // Cube maps and volumes are not textures the renderer loads.
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) || ((flags & kFlagDepth) && Field(data, kDepthAt) > 1))
        return kGfxInvalidData;
    if (width == 0 || height == 0 || width > kGfxMaxImageSide || height > kGfxMaxImageSide)
        return kGfxInvalidData;
    const GfxFormat format = MatchPixelFormat(data + kPixelFormatAt);
    if (format == GfxFormat::Unknown)
        return kGfxInvalidData;
    // The count is believed only when its flag is set, and a count of 0 means one level.
    uint32_t levels = (flags & kFlagMipCount) ? Field(data, kMipCountAt) : 1;
    levels = std::max(levels, 1u);
    // Sides of at most 8192 have a full chain of 14 levels, so this bound keeps the loop below
    // short and its shifts far under 32.
    if (levels > GfxFullMipCount(width, height))
        return kGfxInvalidData;
    uint64_t total = kFileHeaderBytes;
    // Each level halves both sides, but neither drops below 1: 8 x 2 is followed by 4 x 1, 2 x 1
    // and 1 x 1.
    for (uint32_t i = 0; i < levels; ++i)
        total += LevelBytes(format, std::max(1u, width >> i), std::max(1u, height >> i));
    minimumBytes = total;
    info = {width, height, levels, format, GfxImageFileFormat::Dds};
    return kGfxOk;
}

GfxResult ReadDdsLevels(const uint8_t* data, size_t bytes, GfxImageData& image)
{
    size_t at = kFileHeaderBytes;
    image.levels.clear();
    for (uint32_t i = 0; i < image.info.mipLevels; ++i)
    {
        const uint64_t size = LevelBytes(image.info.format, std::max(1u, image.info.width >> i),
                                         std::max(1u, image.info.height >> i));
        // at starts at 128 and never passes bytes, so the subtraction cannot wrap as long as the
        // header was accepted for these same bytes. On failure the levels copied so far stay in
        // the image.
        if (size > bytes - at)
            return kGfxInvalidData;
        image.levels.emplace_back(data + at, data + at + size);
        at += size_t(size);
    }
    return kGfxOk;
}

GfxResult EncodeDds(const GfxImageData& image, std::vector<uint8_t>& file)
{
    const PixelFormat* known = nullptr;
    for (const PixelFormat& candidate : kPixelFormats)
        if (candidate.format == image.info.format)
            known = &candidate;
    const uint32_t levels = uint32_t(image.levels.size());
    // Every refusal comes before file is touched, so a failed call leaves the caller's bytes as
    // they were.
    if (!known || levels == 0 || image.info.width == 0 || image.info.height == 0)
        return kGfxNotAvailable;
    size_t total = kFileHeaderBytes;
    for (uint32_t i = 0; i < levels; ++i)
    {
        // The file stores no offsets: a reader finds each level by adding up the computed sizes,
        // so one level of another size would shift all that follow.
        if (image.levels[i].size() !=
            LevelBytes(image.info.format, std::max(1u, image.info.width >> i), std::max(1u, image.info.height >> i)))
            return kGfxInvalidCall;
        total += image.levels[i].size();
    }
    // The zero fill also supplies the header fields that are not set below, such as the depth.
    file.assign(kFileHeaderBytes, 0);
    file.reserve(total);
    const bool compressed = DescribeGfxFormat(image.info.format).compressed;
    Put(file, 0, kDdsMagic);
    Put(file, 4, kHeaderBytes);
    Put(file, kFlagsAt, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat |
                            (compressed ? kFlagLinearSize : kFlagPitch) | (levels > 1 ? kFlagMipCount : 0));
    Put(file, kHeightAt, image.info.height);
    Put(file, kWidthAt, image.info.width);
    // Compressed formats state the size of the whole first level here, others the bytes of one
    // row, in step with the flag chosen above.
    Put(file, kPitchAt, compressed ? uint32_t(image.levels[0].size()) : GfxRowPitch(image.info.format, image.info.width));
    // For a single level both the flag and the count stay 0, which ReadDdsHeader reads back as one
    // level.
    Put(file, kMipCountAt, levels > 1 ? levels : 0);
    Put(file, kPixelFormatAt, kPixelFormatBytes);
    Put(file, kPixelFormatAt + 4, known->flags);
    Put(file, kPixelFormatAt + 8, known->fourCc);
    Put(file, kPixelFormatAt + 12, known->bits);
    for (int i = 0; i < 4; ++i)
        Put(file, kPixelFormatAt + 16 + 4 * size_t(i), known->masks[i]);
    Put(file, kCapsAt, kCapsTexture | (levels > 1 ? kCapsComplex | kCapsMipMap : 0));
    for (const std::vector<uint8_t>& level : image.levels)
        file.insert(file.end(), level.begin(), level.end());
    return kGfxOk;
}
} // namespace Platform
