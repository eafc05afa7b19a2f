/*
 * Image bytes in DDS, TGA or BMP form become textures and surfaces here, and textures go back to
 * files. ReadHeader picks the reader and checks sizes, DecodeImage builds an in-memory copy of the
 * levels, and FillTexture writes these into a device texture, level 0 first because missing mip
 * levels are made from the one above. Conversions between formats or sizes pass through one form:
 * tightly packed 32-bit ARGB values with blue in the lowest byte, made by DecodeLevelPixels and
 * consumed by EncodeLevelPixels. The public functions that allocate turn exceptions into
 * kGfxOutOfMemory, and writes to a surface are reported to its host's back end.
 */
#include "Platform/Gfx/GfxImage.h"

#include <squish.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImageDds.h"
#include "Platform/Gfx/GfxTga.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/FileStream.h"

namespace Platform
{
namespace
{
// The smallest header accepted after the BMP file header: the old form with 16-bit width and
// height.
constexpr uint32_t kBmpInfoHeaderMinBytes = 12;

// The result is cut to 32 bits, so ask for at most 4 bytes; the caller has to have checked that
// they exist.
uint32_t Le(const uint8_t* at, size_t bytes) { return uint32_t(LoadLittleEndian(at, bytes)); }

// Takes 64 bits so that a side can be tested before it is narrowed. Zero is refused as well, which
// keeps the later divisions by a width or height away from zero.
bool SideOk(uint64_t side) { return side > 0 && side <= kGfxMaxImageSide; }

// TGA has no magic number at its start, so plausible fields are the only evidence that this is
// one. That is why ReadHeader tries this reader last.
GfxResult ReadTgaHeader(const uint8_t* data, size_t bytes, GfxImageInfo& info, uint64_t& minimumBytes)
{
    TgaHeader header;
    if (!LoadTgaHeader(data, bytes, header) || !IsReadableTga(header) || !SideOk(header.width) ||
        !SideOk(header.height))
        return kGfxInvalidData;
    // The least a complete file of this kind can hold. It is only reported here; DecodeImage
    // compares it with the real size.
    minimumBytes = TgaMinimumBytes(header);
    info = {header.width, header.height, 1, header.HasAlpha() ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8,
            GfxImageFileFormat::Tga};
    return kGfxOk;
}

// Handles both BMP header forms. The info header stores a signed height, negative when the rows
// run from the top down, so the size is taken from its absolute value; a negative width is
// refused.
GfxResult ReadBmpHeader(const uint8_t* data, size_t bytes, GfxImageInfo& info, uint64_t& minimumBytes)
{
    // Covers the fixed reads of the short header below, the last of which ends at byte 26.
    if (bytes < kBmpFileHeaderBytes + kBmpInfoHeaderMinBytes || data[0] != 'B' || data[1] != 'M')
        return kGfxInvalidData;
    const uint32_t offset = Le(data + 10, 4);
    const uint32_t headerBytes = Le(data + 14, 4);
    // The sum is made in 64 bits: a header size near the 32-bit limit would otherwise wrap to a
    // small number and pass.
    if (headerBytes < kBmpInfoHeaderMinBytes || bytes < kBmpFileHeaderBytes + uint64_t(headerBytes))
        return kGfxInvalidData;
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (headerBytes == kBmpInfoHeaderMinBytes)
    {
        width = Le(data + 18, 2);
        height = Le(data + 20, 2);
        bits = Le(data + 24, 2);
    }
    else
    {
        // Sizes 13 to 39 are refused, because the fields read below belong to the 40-byte info
        // header and reach up to byte 34.
        if (headerBytes < 40)
            return kGfxInvalidData;
        // The cast to int32_t restores the sign that Le drops; without it a top-down file would
        // appear to have a height of about four thousand million.
        width = int32_t(Le(data + 18, 4));
        height = int32_t(Le(data + 22, 4));
        bits = Le(data + 28, 2);
        compression = Le(data + 30, 4);
    }
    // Bit fields (3) keep one sample a pixel; run-length files are not read.
    if (!SideOk(uint64_t(std::abs(width))) || width < 0 || !SideOk(uint64_t(std::abs(height))) ||
        (compression != 0 && compression != 3) ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return kGfxInvalidData;
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes. With 2 rows and pixels starting at byte 54 the file needs at
    // least 54 + 24 = 78 bytes.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    minimumBytes = uint64_t(offset) + rowBytes * uint64_t(std::abs(height));
    // Only 32-bit files are reported as having alpha; DecodeImage makes the pixels of the other
    // depths opaque on the strength of this format.
    info = {uint32_t(width), uint32_t(std::abs(height)), 1, bits == 32 ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8,
            GfxImageFileFormat::Bmp};
    return kGfxOk;
}

// Which reader's header the bytes carry: DDS and BMP by their magic, TGA by its fields.
GfxResult ReadHeader(const uint8_t* data, size_t bytes, GfxImageInfo& info, uint64_t& minimumBytes)
{
    // A null pointer with a size is a caller's mistake; no bytes at all, as from an empty file, is
    // bad data, whatever the pointer.
    if (!data && bytes != 0)
        return kGfxInvalidCall;
    if (bytes == 0)
        return kGfxInvalidData;
    if (bytes >= 4 && Le(data, 4) == kDdsMagic)
        return ReadDdsHeader(data, bytes, info, minimumBytes);
    if (bytes >= 2 && data[0] == 'B' && data[1] == 'M')
        return ReadBmpHeader(data, bytes, info, minimumBytes);
    return ReadTgaHeader(data, bytes, info, minimumBytes);
}

// False when the file cannot be opened, its size is unknown, or fewer bytes arrive than the size
// promised. In the last case the vector keeps its full size, so its contents must not be used.
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes)
{
    FileStream stream;
    if (!stream.Open(path, FileAccess::Read))
        return false;
    const int64_t size = stream.Size();
    if (size < 0)
        return false;
    bytes.resize(size_t(size));
    return stream.Read(bytes.data(), bytes.size()) == bytes.size();
}

// Scales a channel of the given width to 0..255, rounded to the nearest value. For 5 bits, 16
// gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. A channel of no bits counts as full.
uint32_t Expand(uint32_t value, int bits) { return bits == 0 ? 255u : (value * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); }

// Anything but Dxt1 is taken as Dxt5, so callers must test for these two formats first. Coding and
// decoding share the flags so that both use the same block layout.
int SquishFlags(GfxFormat format)
{
    return (format == GfxFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
}

// ARGB values (blue in the lowest byte) to the red-green-blue-alpha bytes the DXT codec takes, and back.
void ToRgba(const uint32_t* argb, size_t count, uint8_t* rgba)
{
    for (size_t i = 0; i < count; ++i)
    {
        rgba[4 * i + 0] = uint8_t(argb[i] >> 16);
        rgba[4 * i + 1] = uint8_t(argb[i] >> 8);
        rgba[4 * i + 2] = uint8_t(argb[i]);
        rgba[4 * i + 3] = uint8_t(argb[i] >> 24);
    }
}

uint32_t FromRgba(const uint8_t* rgba)
{
    return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}

// Each target pixel covers a span of source columns and rows. Point takes the first pixel of the
// span; every other filter averages all of it, so enlarging repeats pixels and does not blend
// them. From 5 columns to 2, the spans are columns 0 to 1 and 2 to 4. The source must hold
// sourceWidth * sourceHeight pixels, and source and target must be different vectors because the
// target is cleared first.
void Resample(const std::vector<uint32_t>& source, uint32_t sourceWidth, uint32_t sourceHeight,
              std::vector<uint32_t>& target, uint32_t width, uint32_t height, GfxImageFilter filter)
{
    target.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t x0 = uint32_t(uint64_t(x) * sourceWidth / width);
            const uint32_t y0 = uint32_t(uint64_t(y) * sourceHeight / height);
            if (filter == GfxImageFilter::Point)
            {
                target[size_t(y) * width + x] = source[size_t(y0) * sourceWidth + x0];
                continue;
            }
            // When enlarging, both ends of a span can fall on the same column; the max keeps at
            // least one pixel in it, so n below is never zero. From 2 columns to 4, target column
            // 0 would otherwise span 0 to 0.
            const uint32_t x1 = std::max(x0 + 1, uint32_t(uint64_t(x + 1) * sourceWidth / width));
            const uint32_t y1 = std::max(y0 + 1, uint32_t(uint64_t(y + 1) * sourceHeight / height));
            uint64_t sum[4] = {};
            for (uint32_t sy = y0; sy < y1; ++sy)
                for (uint32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (source[size_t(sy) * sourceWidth + sx] >> (8 * c)) & 0xFFu;
            const uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
            uint32_t pixel = 0;
            // Adding n / 2 rounds to nearest: four samples summing to 510 give 512 / 4 = 128. An
            // average cannot exceed 255, so no channel spills into its neighbour.
            for (int c = 0; c < 4; ++c)
                pixel |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            target[size_t(y) * width + x] = pixel;
        }
}

// The colour formats with an alpha channel, as the compression request counts them.
bool HoldsAlpha(GfxFormat format)
{
    // A8 and Dxt5 answer false here; CreateTextureFromMemory tests for those two itself when it
    // picks a replacement format.
    return format == GfxFormat::A8R8G8B8 || format == GfxFormat::A4R4G4B4 || format == GfxFormat::A2R10G10B10 ||
           format == GfxFormat::A16B16G16R16 || format == GfxFormat::A4L4 || format == GfxFormat::A1R5G5B5;
}

// A surface that is part of a texture is reported as that texture, a free-standing one as itself.
// Call it after writing to a surface's bytes, since the back end is told of the change only
// through this.
void ContentsChanged(GfxSurface& surface)
{
    GfxResource& changed = surface.GetContainer() ? static_cast<GfxResource&>(*surface.GetContainer())
                                                  : static_cast<GfxResource&>(surface);
    surface.Host().Backend().ContentsChanged(changed);
}

// Writes argb (width x height) into the level, scaled as the filter says.
GfxResult StoreLevel(GfxSurface& level, const std::vector<uint32_t>& argb, uint32_t width, uint32_t height,
                     GfxImageFilter filter)
{
    std::vector<uint32_t> scaled;
    const std::vector<uint32_t>* pixels = &argb;
    if (width != level.Width() || height != level.Height())
    {
        // With no filter a difference in size is an error; the image is neither cropped nor
        // padded.
        if (filter == GfxImageFilter::None)
            return kGfxInvalidCall;
        Resample(argb, width, height, scaled, level.Width(), level.Height(), filter);
        pixels = &scaled;
    }
    // A false answer means that the level's format cannot be written, which callers see as
    // kGfxNotAvailable.
    if (!EncodeLevelPixels(level.Format(), *pixels, level.Width(), level.Height(), level.Bytes(), level.Pitch()))
        return kGfxNotAvailable;
    ContentsChanged(level);
    return kGfxOk;
}

// Fills the levels from the largest down. A file level that matches in format and size is copied,
// one that differs is decoded and scaled, and one the file lacks is derived from its predecessor.
// The image must hold at least one level, since level 0 has nothing above it to be made from.
GfxResult FillTexture(GfxTexture& texture, const GfxImageData& image, GfxImageFilter mipFilter)
{
    std::vector<uint32_t> argb;
    for (uint32_t i = 0; i < texture.GetLevelCount(); ++i)
    {
        GfxSurface& level = *texture.Level(i);
        uint32_t width, height;
        if (i < image.levels.size())
        {
            // Sides halve per level but stop at 1: an 8 x 2 image has a level 3 of 1 x 1, although
            // 2 >> 3 is 0.
            width = std::max(1u, image.info.width >> i);
            height = std::max(1u, image.info.height >> i);
            // The file's rows lie close together, whereas the surface has its own pitch, hence the
            // copy row by row. For DXT a row is a row of 4 x 4 blocks.
            const uint32_t pitch = GfxRowPitch(image.info.format, width);
            const std::vector<uint8_t>& bytes = image.levels[i];
            if (level.Format() == image.info.format && level.Width() == width && level.Height() == height)
            {
                // Same layout: the file's bytes as they stand (a DXT level is not decoded and coded again).
                for (uint32_t row = 0; row < level.RowCount(); ++row)
                    std::memcpy(level.Bytes() + size_t(row) * level.Pitch(), bytes.data() + size_t(row) * pitch, pitch);
                ContentsChanged(level);
                continue;
            }
            if (!DecodeLevelPixels(image.info.format, bytes.data(), pitch, width, height, argb))
                return kGfxNotAvailable;
        }
        else
        {
            // A level the file lacks is made from the one above as stored.
            GfxSurface& above = *texture.Level(i - 1);
            std::vector<uint32_t> larger;
            if (!DecodeLevelPixels(above.Format(), above.Bytes(), above.Pitch(), above.Width(), above.Height(), larger))
                return kGfxNotAvailable;
            width = level.Width();
            height = level.Height();
            // The result already has the level's size, so StoreLevel below does not scale it a
            // second time.
            Resample(larger, above.Width(), above.Height(), argb, width, height,
                     mipFilter == GfxImageFilter::Point ? GfxImageFilter::Point : GfxImageFilter::Box);
        }
        // None must not reach StoreLevel, which would refuse a file level whose size differs from
        // the texture's, as happens when the caller asks for another width or height.
        const GfxResult stored = StoreLevel(level, argb, width, height,
                                            mipFilter == GfxImageFilter::None ? GfxImageFilter::Box : mipFilter);
        if (!GfxSucceeded(stored))
            return stored;
    }
    return kGfxOk;
}
} // namespace

// Only the header is judged: the minimum size is not compared with the bytes, so a file cut off
// after its header still yields its description. A null info just asks whether the header is
// readable.
GfxResult GetImageInfoFromMemory(const uint8_t* data, size_t bytes, GfxImageInfo* info) noexcept
{
    GfxImageInfo read;
    uint64_t minimum = 0;
    const GfxResult result = ReadHeader(data, bytes, read, minimum);
    if (GfxSucceeded(result) && info)
        *info = read;
    return result;
}

GfxResult ReadImageFile(std::string_view path, std::vector<uint8_t>& bytes) noexcept
{
    try
    {
        // Every failure to read, a short read included, is reported as kGfxNotFound.
        return ReadWholeFile(path, bytes) ? kGfxOk : kGfxNotFound;
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

GfxResult GetImageInfoFromFile(std::string_view path, GfxImageInfo* info) noexcept
{
    try
    {
        std::vector<uint8_t> bytes;
        const GfxResult read = ReadImageFile(path, bytes);
        if (!GfxSucceeded(read))
            return read;
        return GetImageInfoFromMemory(bytes.data(), bytes.size(), info);
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// Decodes into a local copy that is moved out at the very end, so on failure the caller's image is
// unchanged. TGA and BMP give one level of 32-bit pixels; DDS levels come from ReadDdsLevels.
GfxResult DecodeImage(const uint8_t* data, size_t bytes, GfxImageData* image) noexcept
{
    if (!image)
        return kGfxInvalidCall;
    try
    {
        GfxImageData decoded;
        uint64_t minimum = 0;
        GfxResult result = ReadHeader(data, bytes, decoded.info, minimum);
        if (!GfxSucceeded(result))
            return result;
        // Checked before any decoder runs, so a short file claiming a huge picture is refused
        // without allocating room for its pixels.
        if (minimum > bytes)
            return kGfxInvalidData;
        if (decoded.info.fileFormat == GfxImageFileFormat::Dds)
        {
            result = ReadDdsLevels(data, bytes, decoded);
            if (!GfxSucceeded(result))
                return result;
        }
        else if (decoded.info.fileFormat == GfxImageFileFormat::Tga)
        {
            TgaImage tga;
            if (!DecodeTga(data, bytes, TgaRowOrder::FromHeader, tga))
                return kGfxInvalidData;
            std::vector<uint8_t> level(tga.argb.size() * 4);
            // The unused byte of X8R8G8B8 is set to 255, so the pixels stay opaque even if the
            // bytes are later read as having alpha.
            const uint32_t opaque = decoded.info.format == GfxFormat::X8R8G8B8 ? 0xFF000000u : 0u;
            for (size_t i = 0; i < tga.argb.size(); ++i)
                StoreLittleEndian(level.data() + 4 * i, tga.argb[i] | opaque, 4);
            decoded.levels.push_back(std::move(level));
        }
        else
        {
            // The stb decoder takes the length as an int.
            if (bytes > size_t(INT32_MAX))
                return kGfxInvalidData;
            int width = 0, height = 0, channels = 0;
            // The last argument asks for four channels whatever the file holds, which the loop
            // below relies on. The smart pointer frees the pixels even if allocating the level
            // throws.
            std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
                stbi_load_from_memory(data, int(bytes), &width, &height, &channels, 4), stbi_image_free);
            // The decoder reads the header on its own; its size must agree with ours, because the
            // level is laid out by one and described by the other.
            if (!rgba || uint32_t(width) != decoded.info.width || uint32_t(height) != decoded.info.height)
                return kGfxInvalidData;
            std::vector<uint8_t> level(size_t(width) * height * 4);
            for (size_t i = 0; i < size_t(width) * height; ++i)
            {
                uint32_t pixel = FromRgba(rgba.get() + 4 * i);
                if (decoded.info.format == GfxFormat::X8R8G8B8)
                    pixel |= 0xFF000000u;
                StoreLittleEndian(level.data() + 4 * i, pixel, 4);
            }
            decoded.levels.push_back(std::move(level));
        }
        *image = std::move(decoded);
        return kGfxOk;
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// Works in the order header, size check, decoding, creation, filling. A width or height of 0 means
// the file's own, levels of 0 a full chain, and an Unknown format the file's format.
GfxResult CreateTextureFromMemory(GfxDevice& device, const uint8_t* data, size_t bytes, uint32_t width,
                                  uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                  GfxImageFilter mipFilter, GfxImageInfo* info, GfxTexture** texture) noexcept
{
    if (!texture)
        return kGfxInvalidCall;
    *texture = nullptr;
    try
    {
        // A size the device refuses is refused from the header: a large image costs no decoding.
        GfxImageInfo header;
        uint64_t minimum = 0;
        GfxResult result = ReadHeader(data, bytes, header, minimum);
        if (!GfxSucceeded(result))
            return result;
        // If the capabilities cannot be had, this early check is skipped and CreateTexture
        // decides.
        GfxCaps caps;
        if (GfxSucceeded(device.GetDeviceCaps(&caps)) &&
            ((width ? width : header.width) > caps.maxTextureWidth ||
             (height ? height : header.height) > caps.maxTextureHeight))
            return kGfxInvalidCall;
        GfxImageData image;
        result = DecodeImage(data, bytes, &image);
        if (!GfxSucceeded(result))
            return result;
        // Written before the texture is made, so info is filled in even when creation then fails.
        if (info)
            *info = image.info;
        width = width ? width : image.info.width;
        height = height ? height : image.info.height;
        // Noted before format is overwritten: a replacement format is allowed only when the caller
        // left the choice to the file. A format asked for by name is either made or refused.
        const bool fileFormat = format == GfxFormat::Unknown;
        format = fileFormat ? image.info.format : format;
        const uint32_t full = GfxFullMipCount(width, height);
        // More levels than the size allows are cut down: 8 x 2 has four (8 x 2, 4 x 1, 2 x 1, 1 x
        // 1), so a request for 10 gives 4.
        levels = levels == 0 ? full : std::min(levels, full);
        GfxTexture* made = nullptr;
        result = device.CreateTexture(width, height, levels, usage, format, pool, &made);
        // Only kGfxInvalidCall leads to a second attempt; other failures, such as a lack of video
        // memory, go back to the caller. The two 32-bit formats are excluded, as they are
        // themselves the replacements.
        if (result == kGfxInvalidCall && fileFormat && format != GfxFormat::A8R8G8B8 && format != GfxFormat::X8R8G8B8)
        {
            // A file format the device has no textures of is loaded in the 32-bit format nearest to it.
            const bool alpha = HoldsAlpha(format) || format == GfxFormat::A8 || format == GfxFormat::Dxt5;
            result = device.CreateTexture(width, height, levels, usage, alpha ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8,
                                          pool, &made);
        }
        if (!GfxSucceeded(result))
            return result;
        result = FillTexture(*made, image, mipFilter);
        if (!GfxSucceeded(result))
        {
            made->Release();
            return result;
        }
        *texture = made;
        return kGfxOk;
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

GfxResult CreateTextureFromFile(GfxDevice& device, std::string_view path, uint32_t width, uint32_t height,
                                uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                GfxImageFilter mipFilter, GfxImageInfo* info, GfxTexture** texture) noexcept
{
    if (!texture)
        return kGfxInvalidCall;
    *texture = nullptr;
    try
    {
        std::vector<uint8_t> bytes;
        const GfxResult read = ReadImageFile(path, bytes);
        if (!GfxSucceeded(read))
            return read;
        return CreateTextureFromMemory(device, bytes.data(), bytes.size(), width, height, levels, usage, format, pool,
                                       mipFilter, info, texture);
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// Copies the whole source over the whole target, converting format and size as needed. Neither may
// be locked, and sizes that differ need a filter other than None.
GfxResult LoadSurfaceFromSurface(GfxSurface* target, GfxSurface* source, GfxImageFilter filter) noexcept
{
    if (!target || !source || target->IsLocked() || source->IsLocked())
        return kGfxInvalidCall;
    try
    {
        // Has to come before the first look at the source's bytes, so that the back end can bring
        // them up to date.
        source->Host().Backend().ReadBack(*source);
        if (target->Format() == source->Format() && target->Width() == source->Width() &&
            target->Height() == source->Height())
        {
            // Copying a surface onto itself succeeds without doing anything; memcpy does not allow
            // overlapping ranges.
            if (target != source)
            {
                // One block copy relies on surfaces of equal format and size having equal pitch.
                std::memcpy(target->Bytes(), source->Bytes(), source->ByteCount());
                ContentsChanged(*target);
            }
            return kGfxOk;
        }
        std::vector<uint32_t> argb;
        if (!DecodeLevelPixels(source->Format(), source->Bytes(), source->Pitch(), source->Width(), source->Height(),
                               argb))
            return kGfxNotAvailable;
        return StoreLevel(*target, argb, source->Width(), source->Height(), filter);
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// BMP saves the top level alone, DDS saves every level, and other file formats are refused with
// kGfxNotAvailable.
GfxResult SaveTextureToFile(std::string_view path, GfxImageFileFormat format, GfxTexture* texture) noexcept
{
    if (!texture || texture->GetLevelCount() == 0)
        return kGfxInvalidCall;
    if (format == GfxImageFileFormat::Bmp)
        return SaveSurfaceToFile(path, format, texture->Level(0), nullptr);
    if (format != GfxImageFileFormat::Dds)
        return kGfxNotAvailable;
    try
    {
        GfxImageData image;
        const GfxSurface& top = *texture->Level(0);
        image.info = {top.Width(), top.Height(), texture->GetLevelCount(), top.Format(), GfxImageFileFormat::Dds};
        for (uint32_t i = 0; i < texture->GetLevelCount(); ++i)
        {
            GfxSurface& level = *texture->Level(i);
            // The levels are gathered in memory first, so a locked one ends the call before
            // anything is written to the path.
            if (level.IsLocked())
                return kGfxInvalidCall;
            level.Host().Backend().ReadBack(level);
            // Any padding in the surface's pitch is left out, giving the close-packed rows that
            // FillTexture also expects of an image.
            const uint32_t pitch = GfxRowPitch(level.Format(), level.Width());
            std::vector<uint8_t> bytes(size_t(pitch) * level.RowCount());
            for (uint32_t row = 0; row < level.RowCount(); ++row)
                std::memcpy(bytes.data() + size_t(row) * pitch, level.Bytes() + size_t(row) * level.Pitch(), pitch);
            image.levels.push_back(std::move(bytes));
        }
        std::vector<uint8_t> file;
        const GfxResult encoded = EncodeDds(image, file);
        if (!GfxSucceeded(encoded))
            return encoded;
        if (!WriteWholeFile(path, file.data(), file.size()))
            return kGfxFailed;
        return kGfxOk;
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// Dxt5 is chosen only if the format has alpha and some pixel uses it. With four pixels of which
// the third has alpha 0x80, the count stops at 2, which is not 4, so Dxt5. With null pixels and a
// count above zero nothing is known to be opaque, so an alpha format again gives Dxt5.
GfxFormat ChooseCompressedFormat(GfxFormat format, const uint32_t* argb, size_t count) noexcept
{
    const bool holdsAlpha = HoldsAlpha(format);
    size_t opaque = 0;
    while (argb && opaque < count && (argb[opaque] >> 24) == 0xFFu)
        ++opaque;
    return holdsAlpha && opaque != count ? GfxFormat::Dxt5 : GfxFormat::Dxt1;
}

// Turns a level into width * height ARGB values without row padding. Colour formats lacking alpha
// come out opaque. A format not listed empties argb and answers false.
bool DecodeLevelPixels(GfxFormat format, const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t height,
                       std::vector<uint32_t>& argb)
{
    argb.assign(size_t(width) * height, 0);
    if (format == GfxFormat::Dxt1 || format == GfxFormat::Dxt5)
    {
        const uint32_t blockBytes = DescribeGfxFormat(format).blockBytes;
        uint8_t rgba[16 * 4];
        // The pitch steps over a row of blocks, not of pixels, and partial blocks count as whole:
        // 5 pixels need (5 + 3) / 4 = 2 blocks.
        for (uint32_t by = 0; by < (height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
            {
                squish::Decompress(rgba, bytes + size_t(by) * pitch + size_t(bx) * blockBytes, SquishFlags(format));
                for (uint32_t i = 0; i < 16; ++i)
                {
                    const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // A block always decodes to 16 pixels; those past the edge are dropped. At
                    // width 5 the second block covers columns 4 to 7 and only column 4 is kept.
                    if (x < width && y < height)
                        argb[size_t(y) * width + x] = FromRgba(rgba + 4 * i);
                }
            }
        return true;
    }
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = bytes + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x)
        {
            uint32_t v;
            uint32_t& out = argb[size_t(y) * width + x];
            switch (format)
            {
            case GfxFormat::A8R8G8B8:
                out = Le(row + 4 * x, 4);
                break;
            case GfxFormat::X8R8G8B8:
                out = Le(row + 4 * x, 4) | 0xFF000000u;
                break;
            case GfxFormat::R8G8B8:
                out = Le(row + 3 * x, 3) | 0xFF000000u;
                break;
            case GfxFormat::R5G6B5:
                v = Le(row + 2 * x, 2);
                out = 0xFF000000u | (Expand(v >> 11, 5) << 16) | (Expand((v >> 5) & 63, 6) << 8) | Expand(v & 31, 5);
                break;
            case GfxFormat::X1R5G5B5:
            case GfxFormat::A1R5G5B5:
                v = Le(row + 2 * x, 2);
                // The single alpha bit means 255 or 0; in X1R5G5B5 that bit is ignored and the
                // pixel is opaque.
                out = ((format == GfxFormat::X1R5G5B5 || (v & 0x8000)) ? 0xFF000000u : 0u) |
                      (Expand((v >> 10) & 31, 5) << 16) | (Expand((v >> 5) & 31, 5) << 8) | Expand(v & 31, 5);
                break;
            case GfxFormat::A4R4G4B4:
                v = Le(row + 2 * x, 2);
                out = (Expand(v >> 12, 4) << 24) | (Expand((v >> 8) & 15, 4) << 16) | (Expand((v >> 4) & 15, 4) << 8) |
                      Expand(v & 15, 4);
                break;
            case GfxFormat::A2R10G10B10:
                v = Le(row + 4 * x, 4);
                // Ten-bit colours lose their two lowest bits, so 1023 becomes 255. The two alpha
                // bits are scaled instead: 1 gives (255 + 1) / 3 = 85.
                out = (Expand(v >> 30, 2) << 24) | ((((v >> 20) & 1023) >> 2) << 16) | ((((v >> 10) & 1023) >> 2) << 8) |
                      ((v & 1023) >> 2);
                break;
            case GfxFormat::A16B16G16R16:
                // Red in the lowest 16 bits; the top byte of each channel is its 8-bit value.
                out = (Le(row + 8 * x + 7, 1) << 24) | (Le(row + 8 * x + 1, 1) << 16) | (Le(row + 8 * x + 3, 1) << 8) |
                      Le(row + 8 * x + 5, 1);
                break;
            case GfxFormat::L8:
                v = row[x];
                out = 0xFF000000u | (v << 16) | (v << 8) | v;
                break;
            case GfxFormat::A8:
                // There is no colour to read, so the pixel is black with the stored alpha.
                out = uint32_t(row[x]) << 24;
                break;
            default:
                argb.clear();
                return false;
            }
        }
    }
    return true;
}

// The reverse of DecodeLevelPixels: writes packed ARGB values into a level with the given pitch,
// which for DXT is again that of a row of blocks.
bool EncodeLevelPixels(GfxFormat format, const std::vector<uint32_t>& argb, uint32_t width, uint32_t height,
                       uint8_t* bytes, uint32_t pitch)
{
    // The loops below index argb by width and height, so a vector of another size would be read
    // out of bounds.
    if (argb.size() != size_t(width) * height)
        return false;
    if (format == GfxFormat::Dxt1 || format == GfxFormat::Dxt5)
    {
        const uint32_t blockBytes = DescribeGfxFormat(format).blockBytes;
        uint8_t rgba[16 * 4];
        for (uint32_t by = 0; by < (height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
            {
                // One bit for each pixel of the block that lies inside the image, so the filler
                // does not influence the chosen colours. At width 5 the second block of a
                // full-height row has only its first column, bits 0, 4, 8 and 12, a mask of
                // 0x1111.
                int mask = 0;
                for (uint32_t i = 0; i < 16; ++i)
                {
                    const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    const bool inside = x < width && y < height;
                    const uint32_t pixel = inside ? argb[size_t(y) * width + x] : 0u;
                    ToRgba(&pixel, 1, rgba + 4 * i);
                    mask |= inside ? 1 << i : 0;
                }
                squish::CompressMasked(rgba, mask, bytes + size_t(by) * pitch + size_t(bx) * blockBytes,
                                       SquishFlags(format));
            }
        return true;
    }
    // For uncompressed formats a block is one pixel.
    const uint32_t pixelBytes = DescribeGfxFormat(format).blockBytes;
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* row = bytes + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = argb[size_t(y) * width + x];
            uint8_t* out = row + size_t(x) * pixelBytes;
            switch (format)
            {
            case GfxFormat::R8G8B8:
                StoreLittleEndian(out, pixel, 3);
                break;
            // The weights 77, 150 and 29 add up to 256, so the shift by 8 divides by their sum and
            // 128 rounds: white gives (255 * 256 + 128) >> 8 = 255, and pure red gives 77.
            case GfxFormat::L8:
                // Luminance of the colour, with the weights of the usual video standard.
                out[0] = uint8_t((((pixel >> 16) & 0xFFu) * 77 + ((pixel >> 8) & 0xFFu) * 150 + (pixel & 0xFFu) * 29 + 128) >> 8);
                break;
            case GfxFormat::A8:
                out[0] = uint8_t(pixel >> 24);
                break;
            default:
                // The remaining formats are packed by the shared encoder; its refusal is passed on
                // and becomes kGfxNotAvailable in StoreLevel.
                if (!EncodeGfxColour(format, pixel, out))
                    return false;
            }
        }
    }
    return true;
}
} // namespace Platform
