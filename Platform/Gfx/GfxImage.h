// Image files of textures: what the renderer's texture requests do with DDS, TGA and BMP files. Reading an
// image's information (the format is told by the file's content, never by its name), creating a texture
// from a file with a chosen level count, converting one surface into another (formats, DXT1 and DXT5
// compression and decompression, scaling) and saving a texture. Files are outside input: a short or
// damaged file is refused with a result code, never read past its end.
//
// Callers run on the main thread; every call here reads or writes whole levels, never a locked one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxImageFile.h"

namespace Platform
{
// The file is not an image this layer reads, or its data is shorter than its header says.
constexpr GfxResult kGfxInvalidData = int32_t(0x88760B59u);

struct GfxImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 0; // 1 for TGA and BMP
    GfxFormat format = GfxFormat::Unknown;
    GfxImageFileFormat fileFormat = GfxImageFileFormat::Bmp;
};

// The header alone: a complete, sane header gives kGfxOk even when the pixel data that follows is short,
// so that the creation that reads the data is where a damaged file fails.
GfxResult GetImageInfoFromMemory(const uint8_t* data, size_t bytes, GfxImageInfo* info) noexcept;
// kGfxNotFound when the file cannot be opened.
GfxResult GetImageInfoFromFile(std::string_view path, GfxImageInfo* info) noexcept;
// The whole of an image file, so that one read serves its information and its texture: kGfxNotFound when
// it cannot be opened or read.
GfxResult ReadImageFile(std::string_view path, std::vector<uint8_t>& bytes) noexcept;

// A decoded image: every level of the file in the image's format, rows (of blocks) packed without gaps.
struct GfxImageData
{
    GfxImageInfo info;
    std::vector<std::vector<uint8_t>> levels;
};
// Checks the header's width, height and level count against the bytes there are before it reads any.
GfxResult DecodeImage(const uint8_t* data, size_t bytes, GfxImageData* image) noexcept;

enum class GfxImageFilter : uint32_t
{
    Default = 0, // box when the sizes differ
    None = 1,    // sizes must match: a plain copy (or format conversion) of each pixel
    Point = 2,
    Box = 3,
};

// Makes a texture from an image file. width and height 0 take the image's, levels 0 a full chain down to
// 1 x 1, format Unknown the image's; levels the file lacks are made from the ones above with the mip
// filter. info (may be null) receives the file's information. kGfxNotFound for a missing file,
// kGfxInvalidData for a damaged one, kGfxNotAvailable for a conversion this layer cannot make, and
// kGfxInvalidCall, before any pixel is decoded, for a size beyond the device's texture limits.
GfxResult CreateTextureFromFile(GfxDevice& device, std::string_view path, uint32_t width, uint32_t height,
                                uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                GfxImageFilter mipFilter, GfxImageInfo* info, GfxTexture** texture) noexcept;
// The same from bytes in memory.
GfxResult CreateTextureFromMemory(GfxDevice& device, const uint8_t* data, size_t bytes, uint32_t width,
                                  uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                  GfxImageFilter mipFilter, GfxImageInfo* info, GfxTexture** texture) noexcept;

// Converts all of source into all of target: any two of the colour formats this layer decodes and encodes
// (A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, L8, A8, DXT1, DXT5; A2R10G10B10 and
// A16B16G16R16 as sources only; R16F and R32F as targets only), and any format into itself. Neither surface may be locked.
GfxResult LoadSurfaceFromSurface(GfxSurface* target, GfxSurface* source, GfxImageFilter filter) noexcept;

// DDS keeps every level in the texture's format; BMP writes level 0 as the screenshot writer does.
GfxResult SaveTextureToFile(std::string_view path, GfxImageFileFormat format, GfxTexture* texture) noexcept;

// The compressed format for pixels (32-bit ARGB) of a texture in format: DXT5 when the format holds alpha
// and some pixel is not opaque, else DXT1.
GfxFormat ChooseCompressedFormat(GfxFormat format, const uint32_t* argb, size_t count) noexcept;

// Pixels as 32-bit ARGB, rows packed: from and to the bytes of a level (rows pitch bytes apart). False for
// formats this layer does not convert.
bool DecodeLevelPixels(GfxFormat format, const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t height,
                       std::vector<uint32_t>& argb);
bool EncodeLevelPixels(GfxFormat format, const std::vector<uint32_t>& argb, uint32_t width, uint32_t height,
                       uint8_t* bytes, uint32_t pitch);
} // namespace Platform
