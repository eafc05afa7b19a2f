/*
 * Encodes fixed colours and one depth value, compares the exact bytes, then checks the row and
 * mip-level arithmetic for block-compressed and plain sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gfx/GfxFormats.h"

namespace Platform
{
namespace
{
TEST(GfxFormats, EncodesColoursAndDepthAsTheFormatStoresThem)
{
    struct Case
    {
        GfxFormat format;
        uint32_t argb;
        // Lowest byte first: for A4R4G4B4, 0x80FF8040 keeps the top four bits of each channel,
        // giving 0x8F84, stored as 84 8F.
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {GfxFormat::A8R8G8B8, 0x80112233u, {0x33, 0x22, 0x11, 0x80}},
        {GfxFormat::X8R8G8B8, 0x00112233u, {0x33, 0x22, 0x11, 0xFF}},
        {GfxFormat::R5G6B5, 0xFFFF0000u, {0x00, 0xF8}},
        {GfxFormat::A4R4G4B4, 0x80FF8040u, {0x84, 0x8F}},
        {GfxFormat::A1R5G5B5, 0x80FFFFFFu, {0xFF, 0xFF}},
        {GfxFormat::R16F, 0xFFFF0000u, {0x00, 0x3C}}, // 1.0 as a half float
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixel(DescribeGfxFormat(c.format).blockBytes);
        ASSERT_TRUE(EncodeGfxColour(c.format, c.argb, pixel.data())) << uint32_t(c.format);
        EXPECT_EQ(pixel, c.bytes) << uint32_t(c.format);
    }
    uint8_t pixel[4] = {};
    EXPECT_FALSE(EncodeGfxColour(GfxFormat::Dxt1, 0, pixel));
    ASSERT_TRUE(EncodeGfxDepth(GfxFormat::D16, 0.5f, 0, pixel));
    // 0.5 of 65535 is 32767.5, so this expects rounding up; truncation would give 32767.
    EXPECT_EQ(pixel[0] | (pixel[1] << 8), 32768);

    EXPECT_EQ(GfxRowPitch(GfxFormat::Dxt5, 6), 32u); // two blocks of 16 bytes
    EXPECT_EQ(GfxRowCount(GfxFormat::Dxt5, 1), 1u);
    EXPECT_EQ(GfxFullMipCount(256, 16), 9u);
}
} // namespace
} // namespace Platform
