// Image files of surfaces: what the renderer's image utilities do with a surface. Now: saving a
// surface as a BMP file (the screenshot, docs/formats/Screenshot.md). Reading image information,
// creating textures from files, converting between surfaces and saving DDS files come with the
// renderer's texture requests.
#pragma once

#include <string_view>

#include "Platform/Gfx/GfxDevice.h"

namespace Platform
{
// The BMP file header ("BM", file size, two reserved words, pixel offset), read and written alike.
constexpr uint32_t kBmpFileHeaderBytes = 14;

enum class GfxImageFileFormat : uint32_t
{
    Bmp = 0,
    Tga = 2,
    Dds = 4,
};

// Writes rect of the surface (null: all of it) to path, which is created or emptied. Surfaces in
// A8R8G8B8 and X8R8G8B8 are written; kGfxInvalidCall for other formats, a locked surface or a rect
// outside it, kGfxNotAvailable for a file format not written here, kGfxFailed when the file cannot be
// written.
GfxResult SaveSurfaceToFile(std::string_view path, GfxImageFileFormat format, GfxSurface* surface,
                            const GfxRect* rect) noexcept;
} // namespace Platform
