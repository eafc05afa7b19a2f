/*
 * Exercises the image layer from file bytes to texture levels: probing headers, loading,
 * converting, compressing and saving. Most tests build an image in memory, write it to a temporary
 * folder and load it through the fixture, which owns the resulting textures until teardown. Pixels
 * are then read back from level memory and compared with exact values. Some fixtures put the level
 * and position into each pixel, so a misplaced row or level shows as a wrong number. The last
 * tests check that oversized and damaged files are refused, and with which result code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"

namespace Platform
{
namespace
{
using namespace ImageFixtures;

class GfxImageTest : public DeviceTest
{
  protected:
    void TearDown() override
    {
        // The textures were created on the base fixture's device, so their references are given up
        // before the base class tears down.
        for (GfxTexture* texture : textures)
            texture->Release();
        DeviceTest::TearDown();
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder.GetPath() + "/" + name;
        FileStream stream;
        // EXPECT rather than ASSERT here: the fatal macros return without a value, which does not
        // compile in a function returning a string. A failed write therefore still returns the
        // path, and the caller's load fails too.
        EXPECT_TRUE(stream.Open(path, FileAccess::Write));
        EXPECT_EQ(stream.Write(bytes.data(), bytes.size()), bytes.size());
        return path;
    }
    // Hands the caller's reference to the fixture and passes the pointer through. Null is accepted
    // and not stored, because TearDown calls Release on each entry. Keeping the same reference
    // twice would release it twice.
    GfxTexture* Keep(GfxTexture* texture)
    {
        if (texture)
            textures.push_back(texture);
        return texture;
    }
    // Zero width and height take the image's own size, and a levels value of 0 asks for the full
    // chain down to 1 x 1. The result check is not fatal, so callers must test for null before
    // using the texture.
    GfxTexture* Load(const std::string& path, uint32_t levels, GfxResult expected = kGfxOk, GfxImageInfo* info = nullptr)
    {
        GfxTexture* texture = nullptr;
        EXPECT_EQ(CreateTextureFromFile(*device, path, 0, 0, levels, 0, GfxFormat::Unknown, GfxPool::Managed,
                                        GfxImageFilter::Default, info, &texture),
                  expected);
        return Keep(texture);
    }
    // Valid only for formats of four bytes per pixel, since x is scaled by 4. Rows are stepped by
    // the surface's pitch, not by width times four, so padded rows read correctly.
    static uint32_t Pixel(GfxSurface& level, uint32_t x, uint32_t y)
    {
        return uint32_t(LoadLittleEndian(level.Bytes() + size_t(y) * level.Pitch() + 4 * x, 4));
    }

    TemporaryDirectory folder;
    std::vector<GfxTexture*> textures;
};

TEST_F(GfxImageTest, ReadsTheLevelCountOfADdsAndLoadsTheLevelsAsked)
{
    const std::string path = Write("rock.dds", ArgbDds(256, 256, 9));
    GfxImageInfo info;
    ASSERT_EQ(GetImageInfoFromFile(path, &info), kGfxOk);
    EXPECT_EQ(info.width, 256u);
    EXPECT_EQ(info.height, 256u);
    EXPECT_EQ(info.mipLevels, 9u);
    EXPECT_EQ(info.format, GfxFormat::A8R8G8B8);
    EXPECT_EQ(info.fileFormat, GfxImageFileFormat::Dds);

    // Down to 4 x 4: seven levels, each with the file's own bytes.
    GfxTexture* texture = Load(path, 7);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    EXPECT_EQ(texture->Level(6)->Width(), 4u);
    // ArgbDds pixels hold the level in the top byte and y * width + x below it. At (3, 1) of level
    // 0 that is 256 + 3; at (1, 2) of the 4-wide level 6 it is 2 * 4 + 1 = 9.
    EXPECT_EQ(Pixel(*texture->Level(0), 3, 1), 256u + 3u);
    EXPECT_EQ(Pixel(*texture->Level(6), 1, 2), (6u << 24) | 9u);

    const std::string short3 = Write("short.dds", ArgbDds(256, 256, 3));
    ASSERT_EQ(GetImageInfoFromFile(short3, &info), kGfxOk);
    // The count comes from the file, not from its size: a full 256 x 256 chain would have nine
    // levels.
    EXPECT_EQ(info.mipLevels, 3u);
}

TEST_F(GfxImageTest, SkippingTwoLevelsOfA256DdsKeepsA64TextureOfTheLowerLevels)
{
    GfxTexture* loaded = Load(Write("rock.dds", ArgbDds(256, 256, 9)), 7);
    ASSERT_NE(loaded, nullptr);
    const uint32_t skip = 2;
    GfxSurfaceDesc desc;
    // The description of level 2 supplies the new top size, 256 >> 2 = 64, and the 7 - 2 = 5
    // remaining levels run 64, 32, 16, 8, 4.
    ASSERT_EQ(loaded->GetLevelDesc(skip, &desc), kGfxOk);
    GfxTexture* reduced = nullptr;
    ASSERT_EQ(device->CreateTexture(desc.width, desc.height, loaded->GetLevelCount() - skip, desc.usage, desc.format,
                                    desc.pool, &reduced),
              kGfxOk);
    Keep(reduced);
    // Level i of the small texture has exactly the size of level i + skip of the loaded one, which
    // the unfiltered copy requires.
    for (uint32_t i = 0; i < reduced->GetLevelCount(); ++i)
        ASSERT_EQ(LoadSurfaceFromSurface(reduced->Level(i), loaded->Level(i + skip), GfxImageFilter::None), kGfxOk);
    EXPECT_EQ(reduced->Level(0)->Width(), 64u);
    EXPECT_EQ(reduced->Level(0)->Height(), 64u);
    EXPECT_EQ(reduced->GetLevelCount(), 5u);
    // 1 * 64 + 5 = 69, and the 2 in the top byte shows that the pixels came from the source's
    // level 2 rather than from a scaled level 0.
    EXPECT_EQ(Pixel(*reduced->Level(0), 5, 1), (2u << 24) | 69u);
    // Without filtering, sizes that differ are refused rather than scaled.
    EXPECT_EQ(LoadSurfaceFromSurface(reduced->Level(0), loaded->Level(0), GfxImageFilter::None), kGfxInvalidCall);
}

TEST_F(GfxImageTest, TellsTheFormatByContentNotByName)
{
    struct Case
    {
        // The extension disagrees with the contents or is no image extension at all, so a loader
        // that went by name would fail.
        const char* name;
        std::vector<uint8_t> bytes;
        GfxImageFileFormat format;
    } const cases[] = {
        {"a.tga", ArgbDds(4, 4, 1), GfxImageFileFormat::Dds},
        {"b.dds", Tga2x2(), GfxImageFileFormat::Tga},
        {"c.dds", Bmp2x2(), GfxImageFileFormat::Bmp},
        {"d.wsn", ArgbDds(8, 8, 4), GfxImageFileFormat::Dds},
    };
    for (const Case& c : cases)
    {
        GfxImageInfo info;
        ASSERT_EQ(GetImageInfoFromFile(Write(c.name, c.bytes), &info), kGfxOk) << c.name;
        EXPECT_EQ(info.fileFormat, c.format) << c.name;
    }
}

TEST_F(GfxImageTest, DecodesTgaAndBmpRowsInTheirOrder)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        GfxFormat format;
        // Both plain files expect the same four colours, so a decoder that flips the rows of
        // either one is caught. The run-length file has a different alpha in some pixels, which
        // must survive decoding.
        uint32_t pixels[4]; // top left, top right, bottom left, bottom right
    } const cases[] = {
        {"plain.tga", Tga2x2(), GfxFormat::X8R8G8B8, {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}},
        {"runs.tga", TgaRle2x2(), GfxFormat::A8R8G8B8, {0x800000FF, 0x800000FF, 0xFF00FF00, 0x40FF0000}},
        {"plain.bmp", Bmp2x2(), GfxFormat::X8R8G8B8, {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}},
    };
    for (const Case& c : cases)
    {
        GfxImageInfo info;
        GfxTexture* texture = Load(Write(c.name, c.bytes), 1, kGfxOk, &info);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.mipLevels, 1u) << c.name;
        GfxSurface& level = *texture->Level(0);
        EXPECT_EQ(Pixel(level, 0, 0), c.pixels[0]) << c.name;
        EXPECT_EQ(Pixel(level, 1, 0), c.pixels[1]) << c.name;
        EXPECT_EQ(Pixel(level, 0, 1), c.pixels[2]) << c.name;
        EXPECT_EQ(Pixel(level, 1, 1), c.pixels[3]) << c.name;
    }
}

TEST_F(GfxImageTest, LoadsAFileFormatTheDeviceLacksAsTheNearest32BitFormat)
{
    DdsFields fields;
    fields.width = fields.height = 1;
    fields.pfFlags = 0x40;
    fields.bits = 24;
    // With 24 bits per pixel and the fourth mask zero, the header describes a format without
    // alpha.
    fields.masks[3] = 0;
    std::vector<uint8_t> rgb = DdsHeader(fields);
    // One pixel as three bytes, lowest first: 33 22 11. At 1 x 1 there is no second row, so row
    // padding plays no part.
    Put(rgb, 0x112233, 3);
    GfxImageInfo info;
    GfxTexture* texture = Load(Write("rgb.dds", rgb), 1, kGfxOk, &info);
    ASSERT_NE(texture, nullptr);
    // The info describes the file and the level describes the texture, so the two formats differ
    // here. The added top byte must read as FF.
    EXPECT_EQ(info.format, GfxFormat::R8G8B8);
    EXPECT_EQ(texture->Level(0)->Format(), GfxFormat::X8R8G8B8);
    EXPECT_EQ(Pixel(*texture->Level(0), 0, 0), 0xFF112233u);
}

TEST_F(GfxImageTest, MakesTheLevelsAFileLacks)
{
    GfxTexture* texture = Load(Write("plain.tga", Tga2x2()), 0);
    ASSERT_NE(texture, nullptr);
    // Level count 0 was asked for, and 2 x 2 has a full chain of two levels, the second of which
    // is not in the file.
    ASSERT_EQ(texture->GetLevelCount(), 2u);
    // The box average of red, green, blue and white.
    EXPECT_EQ(Pixel(*texture->Level(1), 0, 0), 0xFF808080u);
}

TEST_F(GfxImageTest, ChoosesDxt5OnlyForAlphaThatIsNotOpaque)
{
    std::vector<uint32_t> pixels(64, 0xFF336699u);
    EXPECT_EQ(ChooseCompressedFormat(GfxFormat::A8R8G8B8, pixels.data(), pixels.size()), GfxFormat::Dxt1);
    // One pixel in the middle, only one step below opaque, must be enough to change the choice, so
    // the scan may neither stop early nor use a tolerance.
    pixels[40] = 0xFE336699u;
    EXPECT_EQ(ChooseCompressedFormat(GfxFormat::A8R8G8B8, pixels.data(), pixels.size()), GfxFormat::Dxt5);
    // The same data still holds the FE byte, but in X8R8G8B8 it is not alpha and must be ignored.
    EXPECT_EQ(ChooseCompressedFormat(GfxFormat::X8R8G8B8, pixels.data(), pixels.size()), GfxFormat::Dxt1);
}

TEST_F(GfxImageTest, CompressesToDxtAndDecompressesCloseToTheSource)
{
    GfxTexture* source = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &source), kGfxOk);
    Keep(source);
    GfxSurface& pixels = *source->Level(0);
    // The colours change at x = 4, on a 4 x 4 block boundary, so each block holds a single colour.
    // Pure red and pure blue fit 5-6-5 endpoints exactly, which is why a lossy format can be
    // compared for equality below.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            StoreLittleEndian(pixels.Bytes() + y * pixels.Pitch() + 4 * x, x < 4 ? 0xFFFF0000u : 0xFF0000FFu, 4);
    StoreLittleEndian(pixels.Bytes() + 7 * pixels.Pitch() + 28, 0xFE0000FFu, 4); // one texel of alpha 254
    for (GfxFormat format : {GfxFormat::Dxt1, GfxFormat::Dxt5})
    {
        GfxTexture* compressed = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, format, GfxPool::Managed, &compressed), kGfxOk);
        Keep(compressed);
        ASSERT_EQ(LoadSurfaceFromSurface(compressed->Level(0), &pixels, GfxImageFilter::Default), kGfxOk);
        GfxTexture* back = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &back), kGfxOk);
        Keep(back);
        // The same call decompresses: the direction follows from the formats of the two surfaces.
        ASSERT_EQ(LoadSurfaceFromSurface(back->Level(0), compressed->Level(0), GfxImageFilter::Default), kGfxOk);
        EXPECT_EQ(Pixel(*back->Level(0), 0, 0), 0xFFFF0000u) << uint32_t(format);
        EXPECT_EQ(Pixel(*back->Level(0), 5, 5), 0xFF0000FFu) << uint32_t(format);
        // DXT5 keeps the alpha of 254 (interpolated alpha is exact for two values); DXT1 has none to keep.
        EXPECT_EQ(Pixel(*back->Level(0), 7, 7) >> 24, format == GfxFormat::Dxt5 ? 0xFEu : 0xFFu) << uint32_t(format);
    }
}

TEST(GfxImagePixels, DecodesEachFormatToArgb)
{
    struct Case
    {
        GfxFormat format;
        // Short channels widen by repeating their bits: the A4R4G4B4 word 0x8F84 becomes 88 FF 88
        // 44. Wide ones keep their high bits: the 16-bit red 0x1100 becomes 11. L8 spreads to all
        // three colours, while A8 gives black with that alpha.
        std::vector<uint8_t> bytes;
        uint32_t argb;
    } const cases[] = {
        {GfxFormat::A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, 0x80112233u},
        {GfxFormat::X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, 0xFF112233u},
        {GfxFormat::R8G8B8, {0x33, 0x22, 0x11}, 0xFF112233u},
        {GfxFormat::R5G6B5, {0x00, 0xF8}, 0xFFFF0000u},
        {GfxFormat::A1R5G5B5, {0x1F, 0x00}, 0x000000FFu},
        {GfxFormat::X1R5G5B5, {0x1F, 0x00}, 0xFF0000FFu},
        {GfxFormat::A4R4G4B4, {0x84, 0x8F}, 0x88FF8844u},
        {GfxFormat::L8, {0x40}, 0xFF404040u},
        {GfxFormat::A8, {0x40}, 0x40000000u},
        {GfxFormat::A2R10G10B10, {0xFF, 0x03, 0x00, 0xC0}, 0xFF0000FFu},
        {GfxFormat::A16B16G16R16, {0x00, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44}, 0x44112233u},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> argb;
        // A single pixel is one row, so the byte count of the sample serves as the pitch.
        ASSERT_TRUE(DecodeLevelPixels(c.format, c.bytes.data(), uint32_t(c.bytes.size()), 1, 1, argb))
            << uint32_t(c.format);
        ASSERT_EQ(argb.size(), 1u);
        EXPECT_EQ(argb[0], c.argb) << uint32_t(c.format);
    }
    std::vector<uint32_t> argb;
    const uint8_t half[2] = {0, 0x3C};
    // These bytes are a valid half float, 1.0, so the refusal is about the format and not the
    // data.
    EXPECT_FALSE(DecodeLevelPixels(GfxFormat::R16F, half, 2, 1, 1, argb));
}

TEST_F(GfxImageTest, ASavedDdsReloadsEqual)
{
    for (GfxFormat format : {GfxFormat::A8R8G8B8, GfxFormat::Dxt5, GfxFormat::R5G6B5})
    {
        GfxTexture* texture = nullptr;
        // Level count 0 gives 16 x 8 its full chain of five levels, so the small ones are saved as
        // well.
        ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, format, GfxPool::Managed, &texture), kGfxOk);
        Keep(texture);
        for (uint32_t i = 0; i < texture->GetLevelCount(); ++i)
        {
            GfxSurface& level = *texture->Level(i);
            // The level number shifts the pattern. In DXT5 the last three levels are one 16-byte
            // block each, and without the shift a mix-up between them would go unnoticed.
            for (size_t b = 0; b < level.ByteCount(); ++b)
                level.Bytes()[b] = uint8_t(b * 7 + i);
        }
        const std::string path = folder.GetPath() + "/saved.dds";
        ASSERT_EQ(SaveTextureToFile(path, GfxImageFileFormat::Dds, texture), kGfxOk);
        GfxImageInfo info;
        GfxTexture* again = Load(path, 0, kGfxOk, &info);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(info.format, format);
        ASSERT_EQ(again->GetLevelCount(), texture->GetLevelCount());
        for (uint32_t i = 0; i < texture->GetLevelCount(); ++i)
        {
            GfxSurface& a = *texture->Level(i);
            GfxSurface& b = *again->Level(i);
            ASSERT_EQ(a.ByteCount(), b.ByteCount());
            // Comparing raw bytes, not decoded pixels, means the compressed blocks must pass
            // through file and load unchanged.
            EXPECT_EQ(std::memcmp(a.Bytes(), b.Bytes(), a.ByteCount()), 0) << uint32_t(format) << " level " << i;
        }
    }
}

TEST_F(GfxImageTest, AnImageBeyondTheDevicesTextureSizeIsRefusedFromItsHeader)
{
    // A whole run-length TGA of 8192 x 8192 (runs of 128 pixels): sound, but wider than the device's 4096.
    std::vector<uint8_t> tga = TgaRle2x2();
    // Keeps just the 18-byte TGA header. Bytes 12 to 15 hold width and height, low byte first, so
    // 00 20 is 0x2000 = 8192.
    tga.resize(18);
    tga[12] = tga[14] = 0x00;
    tga[13] = tga[15] = 0x20;
    for (uint32_t run = 0; run < 8192u * 8192u / 128u; ++run)
    {
        // A set top bit marks a run and the low seven bits hold the length less one: 0xFF repeats
        // the next four-byte pixel 128 times. The 524288 runs cover all 8192 * 8192 pixels.
        tga.push_back(0xFF);
        for (int i = 0; i < 4; ++i)
            tga.push_back(0x80);
    }
    GfxImageInfo info;
    ASSERT_EQ(GetImageInfoFromMemory(tga.data(), tga.size(), &info), kGfxOk);
    EXPECT_EQ(info.width, 8192u);
    GfxTexture* texture = nullptr;
    // Refused as a size, so nothing is decoded: a header alone gives the same answer.
    EXPECT_EQ(CreateTextureFromMemory(*device, tga.data(), tga.size(), 0, 0, 1, 0, GfxFormat::Unknown,
                                      GfxPool::Managed, GfxImageFilter::Default, nullptr, &texture),
              kGfxInvalidCall);
    // Missing pixel data would otherwise give kGfxInvalidData, as the next test shows, so
    // kGfxInvalidCall proves that the size check comes first.
    EXPECT_EQ(CreateTextureFromMemory(*device, tga.data(), 18, 0, 0, 1, 0, GfxFormat::Unknown, GfxPool::Managed,
                                      GfxImageFilter::Default, nullptr, &texture),
              kGfxInvalidCall);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(GfxImageTest, RefusesDamagedFilesBeforeReadingTheirData)
{
    std::vector<uint8_t> truncated = ArgbDds(256, 256, 9);
    truncated.resize(truncated.size() - 1);
    DdsFields tooManyLevels;
    tooManyLevels.mipCount = 4; // a 4 x 4 image has three
    DdsFields huge;
    // At four bytes a pixel, one row would be 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
    // The size must be refused, not computed into a small allocation.
    huge.width = huge.height = 0x40000000;
    DdsFields unknown;
    unknown.pfFlags = 0x4;
    unknown.fourCc = 0x31545844 + 0x100; // no such code
    std::vector<uint8_t> half = ArgbDds(4, 4, 1);
    // Ends inside the DDS header, so unlike the truncated file even the image information cannot
    // be read.
    half.resize(60);
    std::vector<uint8_t> tgaShort = Tga2x2();
    tgaShort.pop_back();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Expected from the information call alone; creating a texture must give kGfxInvalidData
        // for each case in the table.
        GfxResult info;
    } const cases[] = {
        // The header is whole, so the image information reads; the creation finds the data short.
        {"truncated.dds", truncated, kGfxOk},
        {"headeronly.dds", DdsHeader(DdsFields{}), kGfxOk},
        {"levels.dds", DdsHeader(tooManyLevels), kGfxInvalidData},
        {"huge.dds", DdsHeader(huge), kGfxInvalidData},
        {"unknown.dds", DdsHeader(unknown), kGfxInvalidData},
        {"half.dds", half, kGfxInvalidData},
        {"short.tga", tgaShort, kGfxOk},
        {"empty.tga", {}, kGfxInvalidData},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write(c.name, c.bytes);
        GfxImageInfo info;
        EXPECT_EQ(GetImageInfoFromFile(path, &info), c.info) << c.name;
        EXPECT_EQ(Load(path, 0, kGfxInvalidData), nullptr) << c.name;
    }
    // A path with no file has its own result, distinct from the empty file above, which exists but
    // holds no valid image.
    EXPECT_EQ(Load(folder.GetPath() + "/missing.dds", 0, kGfxNotFound), nullptr);
}
} // namespace
} // namespace Platform
