// The DDS file of the image services (docs/formats/Dds.md): the header's reading with its checks, the
// levels' reading and the writing of a whole file. Used by GfxImage.cpp only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxImage.h"

namespace Platform
{
constexpr uint32_t kDdsMagic = 0x20534444u; // "DDS "
// The largest side an image file may claim: above the largest texture the device reports (4096), small
// enough that a lying header cannot ask for gigabytes.
constexpr uint32_t kGfxMaxImageSide = 8192;

// minimumBytes receives the file size the header's levels need.
GfxResult ReadDdsHeader(const uint8_t* data, size_t bytes, GfxImageInfo& info, uint64_t& minimumBytes);
// image.info already read; fills image.levels.
GfxResult ReadDdsLevels(const uint8_t* data, size_t bytes, GfxImageData& image);
// Formats without a DDS description here give kGfxNotAvailable.
GfxResult EncodeDds(const GfxImageData& image, std::vector<uint8_t>& file);
} // namespace Platform
