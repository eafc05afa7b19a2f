// Image files of the tests, written field by field from the formats' descriptions (docs/formats/Dds.md,
// the TGA and BMP layouts), not by the layer's own writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"

namespace Platform::ImageFixtures
{
// A device of the default host to make textures on.
class DeviceTest : public ::testing::Test
{
  protected:
    static constexpr uintptr_t kWindow = 0x1234;

    void SetUp() override
    {
        host.SetWindowClientSize(kWindow, 2, 2);
        system = CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::A8R8G8B8;
        params.deviceWindow = kWindow;
        ASSERT_EQ(system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device), kGfxOk);
    }
    void TearDown() override
    {
        if (device)
            device->Release();
        if (system)
            system->Release();
    }

    GfxHost host;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
};

inline void Put(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A DDS file: magic, 124-byte header, 32-byte pixel format, then the levels as given.
struct DdsFields
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipCount = 0; // 0: no mip-count flag
    uint32_t pfFlags = 0x41; // RGB with alpha pixels
    uint32_t fourCc = 0;
    uint32_t bits = 32;
    uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
};

inline std::vector<uint8_t> DdsHeader(const DdsFields& f)
{
    std::vector<uint8_t> out;
    Put(out, 0x20534444, 4); // "DDS "
    Put(out, 124, 4);
    Put(out, 0x1007 | (f.mipCount ? 0x20000 : 0), 4); // caps, height, width, pixel format (+ mip count)
    Put(out, f.height, 4);
    Put(out, f.width, 4);
    Put(out, 0, 4); // pitch or linear size
    Put(out, 0, 4); // depth
    Put(out, f.mipCount, 4);
    for (int i = 0; i < 11; ++i)
        Put(out, 0, 4);
    Put(out, 32, 4);
    Put(out, f.pfFlags, 4);
    Put(out, f.fourCc, 4);
    Put(out, f.bits, 4);
    for (uint32_t mask : f.masks)
        Put(out, mask, 4);
    Put(out, 0x1000 | (f.mipCount > 1 ? 0x400008 : 0), 4); // texture (+ complex, mip map)
    for (int i = 0; i < 4; ++i)
        Put(out, 0, 4); // caps2 to caps4, reserved
    return out;
}

// An A8R8G8B8 DDS whose level i holds pixels of value (i << 24) | index within the level.
inline std::vector<uint8_t> ArgbDds(uint32_t width, uint32_t height, uint32_t levels)
{
    DdsFields fields;
    fields.width = width;
    fields.height = height;
    fields.mipCount = levels;
    std::vector<uint8_t> out = DdsHeader(fields);
    for (uint32_t i = 0; i < levels; ++i)
    {
        const uint32_t w = width >> i ? width >> i : 1, h = height >> i ? height >> i : 1;
        for (uint32_t p = 0; p < w * h; ++p)
            Put(out, (uint64_t(i) << 24) | p, 4);
    }
    return out;
}

// A 2 x 2 true-colour TGA, 24 bits, bottom row first: blue-green-red per pixel.
inline std::vector<uint8_t> Tga2x2()
{
    std::vector<uint8_t> out;
    Put(out, 0, 1);  // id length
    Put(out, 0, 1);  // no colour map
    Put(out, 2, 1);  // uncompressed true colour
    Put(out, 0, 5);  // colour map fields
    Put(out, 0, 2);  // x origin
    Put(out, 0, 2);  // y origin
    Put(out, 2, 2);  // width
    Put(out, 2, 2);  // height
    Put(out, 24, 1); // bits per pixel
    Put(out, 0, 1);  // descriptor: bottom-up, no alpha bits
    Put(out, 0xFF0000, 3); // bottom left: red (bytes blue, green, red)
    Put(out, 0x00FF00, 3); // bottom right: green
    Put(out, 0x0000FF, 3); // top left: blue
    Put(out, 0xFFFFFF, 3); // top right: white
    return out;
}

// The same image, 32 bits and run-length coded: one run of two pixels, then two raw pixels.
inline std::vector<uint8_t> TgaRle2x2()
{
    std::vector<uint8_t> out;
    Put(out, 0, 1);
    Put(out, 0, 1);
    Put(out, 10, 1); // run-length true colour
    Put(out, 0, 5);
    Put(out, 0, 4);
    Put(out, 2, 2);
    Put(out, 2, 2);
    Put(out, 32, 1);
    Put(out, 0x28, 1); // top-down, 8 alpha bits
    Put(out, 0x81, 1); // run of 2
    Put(out, 0x800000FF, 4);
    Put(out, 0x01, 1); // 2 raw pixels
    Put(out, 0xFF00FF00, 4);
    Put(out, 0x40FF0000, 4);
    return out;
}

// A 2 x 2 BMP, 24 bits, bottom row first, rows padded to 4 bytes.
inline std::vector<uint8_t> Bmp2x2()
{
    std::vector<uint8_t> out;
    Put(out, 'B', 1);
    Put(out, 'M', 1);
    Put(out, 14 + 40 + 16, 4);
    Put(out, 0, 4);
    Put(out, 14 + 40, 4);
    Put(out, 40, 4);
    Put(out, 2, 4);
    Put(out, 2, 4);
    Put(out, 1, 2);
    Put(out, 24, 2);
    Put(out, 0, 4);
    Put(out, 16, 4);
    Put(out, 0, 8); // pixels per metre
    Put(out, 0, 8); // palette counts
    Put(out, 0xFF0000, 3); // bottom left: red
    Put(out, 0x00FF00, 3);
    Put(out, 0, 2);
    Put(out, 0x0000FF, 3); // top left: blue
    Put(out, 0xFFFFFF, 3);
    Put(out, 0, 2);
    return out;
}
} // namespace Platform::ImageFixtures
