// Textures on the renderer: loading from image files (level counts, the texture detail, the order of
// the bump-map, DDS and TGA files, the language folder, damaged files), filling from memory, reading
// back, compressing, minimizing, saving and releasing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Runtime/LanguageFolder.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Gfx/tests/ImageFixtures.h"
#include "TestSupport/TestData.h"

using namespace Platform;
using D3D9Test::RenderTest;

namespace
{
// The string is built from the range of bytes and not from a C string, so zero bytes inside an
// image reach the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    D3D9Test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// A true-colour TGA of one colour, 24 bits (X8R8G8B8) or 32 bits (A8R8G8B8).
std::vector<uint8_t> FlatTga(uint32_t width, uint32_t height, uint32_t bits, uint32_t argb)
{
    using ImageFixtures::Put;
    // The header fields add up to the 18 bytes a TGA begins with: 1 + 1 + 1 + 5 + 4 + 2 + 2 + 1 +
    // 1. The first of them, the length of the ID field, is 0, so the pixels follow straight after
    // the header.
    std::vector<uint8_t> out;
    Put(out, 0, 1);
    Put(out, 0, 1);
    Put(out, 2, 1);
    Put(out, 0, 5);
    Put(out, 0, 4);
    Put(out, width, 2);
    Put(out, height, 2);
    Put(out, bits, 1);
    // The low four bits of this byte give the alpha depth: 8 for 32-bit pixels, 0 for 24-bit ones.
    Put(out, bits == 32 ? 0x28 : 0x20, 1); // top-down
    // Three or four bytes go out per pixel, so a 24-bit image has no room for the top byte of the
    // colour.
    for (uint32_t i = 0; i < width * height; ++i)
        Put(out, argb, int(bits / 8));
    return out;
}

// Opens the renderer's window before each test, so that a load request has a device to work on.
// The helpers make a registered texture, send it through RequestLoad and then look at the render
// item behind it, where the result of the request is found.
class TextureRequestTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    }

    // A registered texture of that name, asked to load once with request 1.
    static tRefPtr<cTTexture> Load(const char* name)
    {
        // The name is a stem that ends in its dot, such as "inf/BOTH.", and the request finds the
        // file's extension itself. The texture comes back even when nothing could be loaded, so
        // callers look at DeviceTexture to learn the outcome.
        tRefPtr<cTTexture> texture = new cTTexture();
        texture->Register();
        texture->SetName(cString(name));
        texture->RequestLoad(kLoadRequest);
        return texture;
    }
    // A registered texture filled from memory with width x height pixels of the value.
    static tRefPtr<cTTexture> FromPixels(int32_t width, int32_t height, uint32_t argb)
    {
        tRefPtr<cTTexture> texture = new cTTexture();
        texture->Register();
        // The array stays with the texture. Tests change it later through GetPixels and repeat the
        // request to carry the change to the device.
        uint32_t* pixels = texture->AllocatePixels(width, height);
        for (int32_t i = 0; i < width * height; ++i)
            pixels[i] = argb;
        // No name was set, so this request has the pixel array as its source and no file.
        texture->RequestLoad(kLoadRequest);
        return texture;
    }
    static cTextureItem& ItemOf(const tRefPtr<cTTexture>& texture)
    {
        // Call it only after Register under this renderer: the cast's result is dereferenced at
        // once. The item exists from then on, before any load request.
        return *dynamic_cast<cTextureItem*>(texture->GetRenderItem());
    }
    // Null while the item holds no texture. The pointer is borrowed, so a test that must outlast a
    // replacement of the texture calls AddRef itself.
    static GfxTexture* DeviceTexture(const tRefPtr<cTTexture>& texture) { return ItemOf(texture).texture; }
    static GfxFormat FormatOf(const tRefPtr<cTTexture>& texture)
    {
        // Needs a loaded texture, since level 0 is read through the pointer without a null check.
        return DeviceTexture(texture)->Level(0)->Format();
    }
};
} // namespace

// Loads a square DDS once per row and checks three things: the size and number of the levels kept,
// their pixels against the file's own levels, and that the texture still reports the size in the
// file.
TEST_F(TextureRequestTest, FileLevelsStopAtFourByFourAndTheDetailDropsTopLevels)
{
    struct tCase
    {
        uint32_t side;
        uint32_t storedLevels;
        // Goes into m_TextureDetailReduction: the number of top levels asked to be dropped, which
        // may be more than can be.
        int32_t mipSkip;
        // Expected side of level 0 on the device, after the drop.
        uint32_t keptSide;
        uint32_t keptLevels;
    };
    // In the second row two levels go, 256 and 128, and 64, 32, 16, 8 and 4 stay, which makes
    // five. In the fourth the file holds 256, 128 and 64; a skip of 5 is held to two, so 64 is
    // left alone. In the fifth the stop at 4 x 4 leaves 8 and 4 to choose from, so one level is
    // dropped although three were asked for.
    const tCase cases[] = {
        {256, 9, 0, 256, 7}, // down to 4 x 4
        {256, 9, 2, 64, 5},
        {256, 3, 0, 256, 3},
        {256, 3, 5, 64, 1},  // at most all levels but the last
        {8, 4, 3, 4, 1},     // never below 4 x 4
        {4, 3, 2, 4, 1},     // a 4 x 4 image is never reduced
        {256, 1, 2, 256, 1}, // one level: nothing to drop
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.side << " with " << c.storedLevels << " levels, skip " << c.mipSkip);
        WriteBytes("inf/LEVELS.DDS", ImageFixtures::ArgbDds(c.side, c.side, c.storedLevels));
        // Set before the load, because the load itself applies the reduction.
        m_Render->m_TextureDetailReduction = c.mipSkip;
        tRefPtr<cTTexture> texture = Load("inf/LEVELS.");
        GfxTexture* loaded = DeviceTexture(texture);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Level(0)->Width(), c.keptSide);
        EXPECT_EQ(loaded->GetLevelCount(), c.keptLevels);
        // Level i of what is kept is level i + skip of the file, pixel for pixel (the fixture's pixels hold
        // their level and index).
        uint32_t fileLevel = 0;
        // Finds the file level that became level 0 by halving the side. For 256 kept at 64 it
        // passes 256 and 128 and stops at 2.
        while ((c.side >> fileLevel) > c.keptSide)
            ++fileLevel;
        // The second condition keeps the comparison within the levels the file holds.
        for (uint32_t i = 0; i < c.keptLevels && fileLevel + i < c.storedLevels; ++i)
        {
            GfxSurface& level = *loaded->Level(i);
            // Index of the bottom right pixel. Used as a byte offset times 4 below, it counts on
            // rows that follow each other without padding.
            const uint32_t last = level.Width() * level.Height() - 1;
            uint32_t pixels[2] = {};
            std::memcpy(&pixels[0], level.Bytes() + 4, 4);
            std::memcpy(&pixels[1], level.Bytes() + size_t(last) * 4, 4);
            // Pixel 1 and the last pixel are compared. For file level 2, which is 64 x 64, the
            // last one must be 2 in the top byte and 4095 below it.
            EXPECT_EQ(pixels[0], ((fileLevel + i) << 24) | 1u) << "level " << i;
            EXPECT_EQ(pixels[1], ((fileLevel + i) << 24) | last) << "level " << i;
        }
        EXPECT_EQ(texture->GetWidth(), int32_t(c.side)); // the loaded size, before the reduction
        EXPECT_EQ(texture->GetHeight(), int32_t(c.side));
        EXPECT_EQ(ItemOf(texture).loaded, 1u);
    }
}

// One texture comes from a file and one from memory; the new detail must reach the first and pass
// by the second.
TEST_F(TextureRequestTest, ANewTextureDetailLoadsTheFileTexturesAgainAtTheFrameEnd)
{
    WriteBytes("inf/LEVELS.DDS", ImageFixtures::ArgbDds(256, 256, 9));
    tRefPtr<cTTexture> texture = Load("inf/LEVELS.");
    tRefPtr<cTTexture> filled = FromPixels(16, 16, 0xFF000000);
    // Kept to show that the very same device texture is still there after the frame, not an equal
    // one made anew.
    GfxTexture* filledTexture = DeviceTexture(filled);
    ASSERT_EQ(DeviceTexture(texture)->Level(0)->Width(), 256u);
    // Nothing but the field is written here. The frame that follows compares nothing on the test's
    // behalf: it has to notice the new value and bring the file texture from 256 down to 64.
    m_Render->m_TextureDetailReduction = 2;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(DeviceTexture(texture)->Level(0)->Width(), 64u);
    EXPECT_EQ(DeviceTexture(filled), filledTexture); // not from a file: left alone
    // A second frame with the same detail must not reduce again: the reduction counts from the
    // file's size, so the side stays 64 and does not go on to 16.
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(DeviceTexture(texture)->Level(0)->Width(), 64u);
}

// With a reduction of 1, a 16 x 16 file gives an 8 x 8 top level. It has to be the file's own
// level 1, not a shrunken level 0.
TEST_F(TextureRequestTest, DroppedLevelsAreCopiedUnfiltered)
{
    WriteBytes("inf/LEVELS.DDS", ImageFixtures::ArgbDds(16, 16, 5));
    m_Render->m_TextureDetailReduction = 1;
    tRefPtr<cTTexture> texture = Load("inf/LEVELS.");
    GfxSurface* top = DeviceTexture(texture)->Level(0);
    ASSERT_EQ(top->Width(), 8u);
    // The fixture's level 1 holds (1 << 24) | pixel index.
    const uint8_t* bytes = top->Bytes();
    // Pixel 9 is the second pixel of the second row. Its lowest byte holds the index and its
    // highest the level; blending neighbours of level 0 would give a level of 0 here.
    EXPECT_EQ(uint32_t(bytes[4 * 9]) | uint32_t(bytes[4 * 9 + 3]) << 24, (1u << 24) | 9u);
}

// The files differ in size, so the width tells which one was read: 8 for a DDS, 16 for a TGA and
// 32 for the bump map.
TEST_F(TextureRequestTest, TheBumpMapComesFirstAndDdsBeforeTga)
{
    WriteBytes("inf/BOTH.DDS", ImageFixtures::ArgbDds(8, 8, 1));
    WriteBytes("inf/BOTH.TGA", FlatTga(16, 16, 32, 0xFF102030));
    WriteBytes("inf/TGA.TGA", FlatTga(16, 16, 32, 0xFF102030));
    WriteBytes("inf/BUMP.DDS", ImageFixtures::ArgbDds(8, 8, 1));
    WriteBytes("inf/BUMP.WSN", ImageFixtures::ArgbDds(32, 32, 1));

    tRefPtr<cTTexture> both = Load("inf/BOTH.");
    ASSERT_NE(DeviceTexture(both), nullptr);
    EXPECT_EQ(both->GetWidth(), 8);
    tRefPtr<cTTexture> tga = Load("inf/TGA.");
    EXPECT_EQ(tga->GetWidth(), 16);

    // A WSN file exists but bump mapping is off. The search ends there: the texture is marked as
    // having a bump map and stays empty, instead of falling back to the DDS of the same name.
    tRefPtr<cTTexture> bumpOff = Load("inf/BUMP.");
    EXPECT_EQ(DeviceTexture(bumpOff), nullptr); // not the DDS either
    EXPECT_EQ(bumpOff->m_BumpMap, 1u);
    EXPECT_EQ(ItemOf(bumpOff).loaded, 0u);

    // The same object is asked again with the flag on. The earlier request left it unloaded, and
    // this one reads the WSN file.
    m_Render->m_RenderFlags |= kRenderBump;
    bumpOff->RequestLoad(kLoadRequest);
    ASSERT_NE(DeviceTexture(bumpOff), nullptr);
    EXPECT_EQ(bumpOff->GetWidth(), 32);

    // With no file under any extension the texture is empty too, but it gets no bump mark, and the
    // log stays free of the message that a damaged file causes.
    tRefPtr<cTTexture> missing = Load("inf/MISSING.");
    EXPECT_EQ(DeviceTexture(missing), nullptr);
    EXPECT_EQ(missing->m_BumpMap, 0u);
    EXPECT_EQ(ResultLog().find("Failed creating texture"), std::string::npos);
}

// Sizes tell the files apart again: 8 is the file beside the name, 16 the copy in the language
// folder.
TEST_F(TextureRequestTest, ACopyInTheLanguageFolderBesideTheTextureIsLoaded)
{
    std::filesystem::create_directories("A/English");
    WriteBytes("A/TEX.DDS", ImageFixtures::ArgbDds(8, 8, 1));
    // The copy is a TGA while the plain file is a DDS, so the folder has to win over the order of
    // the extensions.
    WriteBytes("A/English/TEX.TGA", FlatTga(16, 16, 24, 0x445566));
    WriteBytes("A/ONLY.DDS", ImageFixtures::ArgbDds(8, 8, 1));

    EXPECT_EQ(Load("A\\TEX.")->GetWidth(), 8); // no language yet

    // Only the last part of the path, "English", becomes the folder's name, which is then looked
    // for beside the texture.
    SetLanguageFolder(LanguageFolderOf(cString("Local/English")));
    ASSERT_STREQ(GetLanguageFolder().GetText(), "English");
    tRefPtr<cTTexture> localised = Load("A\\TEX.");
    EXPECT_EQ(localised->GetWidth(), 16);
    // The language folder has no copy of this one, so the search goes on to the plain file.
    tRefPtr<cTTexture> plain = Load("A\\ONLY.");
    EXPECT_EQ(plain->GetWidth(), 8);
}

TEST_F(TextureRequestTest, ADamagedFileIsReportedAndLeavesNoTexture)
{
    std::vector<uint8_t> truncated = ImageFixtures::ArgbDds(256, 256, 9);
    // The nine levels hold 87381 pixels of 4 bytes. Half of the file is about 175,000 bytes, less
    // than the 262,144 of level 0 alone, while the header is whole and still announces 256 x 256.
    truncated.resize(truncated.size() / 2);
    WriteBytes("inf/BAD.DDS", truncated);
    // The signature is right but the file ends after seven bytes, before a full header.
    WriteBytes("inf/NOISE.DDS", {'D', 'D', 'S', ' ', 1, 2, 3});
    tRefPtr<cTTexture> bad = Load("inf/BAD.");
    EXPECT_EQ(DeviceTexture(bad), nullptr);
    EXPECT_EQ(ItemOf(bad).loaded, 0u);
    tRefPtr<cTTexture> noise = Load("inf/NOISE.");
    EXPECT_EQ(DeviceTexture(noise), nullptr);
    // Written without the Verbose option too; a header that cannot be read is no image at all.
    EXPECT_EQ(ResultLog(), "- Failed creating texture \"inf/BAD.\" (256x256, 21)\n");
}

TEST_F(TextureRequestTest, VerboseLoadsWriteTheirChecks)
{
    // The option is written first and the renderer then shut down and started again, since it is
    // the new Init that has to pick the option up. The window must be opened again as well, or the
    // load would have no device.
    WriteOptions("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    m_Render->CloseWindow();
    m_Render->Shutdown();
    ASSERT_EQ(m_Render->Init(), 1);
    ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    WriteBytes("inf/CHAIN.DDS", ImageFixtures::ArgbDds(16, 16, 5));
    tRefPtr<cTTexture> texture = Load("inf/CHAIN.");
    const std::string log = ResultLog();
    // No WSN file was written, so the first check fails. The text stops at the bracket because the
    // error code after it is not part of what is tested.
    EXPECT_NE(log.find("- Loading texture inf/CHAIN.\n"
                       "- CHECK: Checking WSN Format...... FAILED ("),
              std::string::npos)
        << log;
    // The 5 counts the levels in the file, 16, 8, 4, 2 and 1, not the ones kept down to 4 x 4.
    EXPECT_NE(log.find("- CHECK: Checking DDS Format...... OK (0)\n"
                       "- 5 mipmap texture\n"
                       "- CHECK: Creating texture from file...... OK (0)\n"),
              std::string::npos)
        << log;
}

// Follows one texture through three kinds of request: a repeated load that refreshes it in place,
// a load after its size was changed, and request 2, which replaces it and closes it to further
// loads.
TEST_F(TextureRequestTest, PixelsFillALevelAndRequestTwoMakesTheTextureAgain)
{
    tRefPtr<cTTexture> texture = FromPixels(4, 2, 0x80112233);
    GfxTexture* first = DeviceTexture(texture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLevelCount(), 1u);
    EXPECT_EQ(FormatOf(texture), GfxFormat::A8R8G8B8);
    EXPECT_EQ(first->GetPool(), GfxPool::Managed);
    // Index 7 is the last pixel of the 4 x 2 array, in row 1 and column 3.
    texture->GetPixels()[7] = 0xFFABCDEF;
    texture->RequestLoad(kLoadRequest); // refreshes the same texture
    EXPECT_EQ(DeviceTexture(texture), first);
    GfxSurface* level = first->Level(0);
    // One pitch down and 3 * 4 bytes along, the place of pixel 7. Going by the pitch keeps this
    // right when rows are padded.
    const uint8_t* last = level->Bytes() + level->Pitch() + 12;
    EXPECT_EQ(uint32_t(last[0]) | uint32_t(last[1]) << 8 | uint32_t(last[2]) << 16 | uint32_t(last[3]) << 24,
              0xFFABCDEFu);
    // A size set since goes for the texture, not the array: the rows copied are the array's own.
    texture->SetSize(64, 64);
    texture->RequestLoad(kLoadRequest);
    EXPECT_EQ(DeviceTexture(texture), first);
    // The extra reference keeps the old texture alive past its replacement. Its address cannot be
    // used again, so the comparison below means something, and the Release that returns 0 shows
    // that the item gave up its own reference.
    first->AddRef();
    texture->RequestLoad(kLoadRequestDropCopy);
    // The new texture is 4 wide, as the array is, although the size was set to 64 x 64 before.
    EXPECT_EQ(DeviceTexture(texture)->Level(0)->Width(), 4u);
    EXPECT_NE(DeviceTexture(texture), first);
    EXPECT_EQ(first->Release(), 0u);
    texture->RequestLoad(kLoadRequest); // refused after request 2
    EXPECT_EQ(texture->GetState(), kLoadRequestDropCopy);
}

TEST_F(TextureRequestTest, AcquireReadsLevelZeroBackOnlyForPowerOfTwoSizes)
{
    WriteBytes("inf/READ.DDS", ImageFixtures::ArgbDds(8, 4, 3));
    tRefPtr<cTTexture> texture = Load("inf/READ.");
    // A load from a file leaves no copy of the pixels in memory; the acquire request is what
    // creates one.
    ASSERT_EQ(texture->GetPixels(), nullptr);
    texture->RequestLoad(kLoadRequestAcquire);
    ASSERT_NE(texture->GetPixels(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 8);
    // The level sits in the top byte and is 0 here, so each of the 8 * 4 pixels equals its index.
    for (uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(texture->GetPixels()[i], i) << i; // level 0 of the fixture: the pixel's index

    // Either side alone not a power of two is enough to refuse.
    const std::pair<uint16_t, uint16_t> kOdd[] = {{300, 200}, {256, 200}, {200, 256}};
    for (const auto& [width, height] : kOdd)
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The size is part of the name, so each case has a file of its own.
        const std::string name = "inf/ODD" + std::to_string(width) + "X" + std::to_string(height) + ".";
        WriteBytes(name + "TGA", FlatTga(width, height, 24, 0x123456));
        tRefPtr<cTTexture> odd = Load(name.c_str());
        ASSERT_NE(DeviceTexture(odd), nullptr);
        odd->RequestLoad(kLoadRequestAcquire);
        // The refusal shows as a missing array; the width from the load is still in place.
        EXPECT_EQ(odd->GetPixels(), nullptr);
        EXPECT_EQ(odd->GetWidth(), width);
    }
}

// The format depends on the pixels and not just on the texture's format: one value of alpha below
// 255 is enough for Dxt5, while opaque pixels or a format without alpha give Dxt1.
TEST_F(TextureRequestTest, CompressionTakesDxt5OnlyForAlphaBelowOpaque)
{
    WriteBytes("inf/FLAT.TGA", FlatTga(8, 8, 24, 0x336699));
    struct tCase
    {
        const char* what;
        // Written over pixel 0; the other 63 stay opaque.
        uint32_t firstPixel;
        GfxFormat expected;
    };
    const tCase cases[] = {
        {"opaque A8R8G8B8", 0xFF102030, GfxFormat::Dxt1},
        {"one pixel of alpha 254", 0xFE102030, GfxFormat::Dxt5},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        tRefPtr<cTTexture> texture = FromPixels(8, 8, 0xFF102030);
        texture->GetPixels()[0] = c.firstPixel;
        // The change to the array reaches the device texture, which compression works from, only
        // through another load.
        texture->RequestLoad(kLoadRequest);
        GfxTexture* old = DeviceTexture(texture);
        // Held so that the Release below can tell whether the item let go of its reference to the
        // uncompressed texture.
        old->AddRef();
        texture->RequestLoad(kLoadRequestCompress);
        EXPECT_EQ(FormatOf(texture), c.expected);
        EXPECT_EQ(old->Release(), 0u); // the old texture went
        EXPECT_EQ(texture->GetState(), kLoadRequestAcquire); // the nested acquire leaves its flag
    }
    tRefPtr<cTTexture> opaqueFormat = Load("inf/FLAT.");
    ASSERT_EQ(FormatOf(opaqueFormat), GfxFormat::X8R8G8B8);
    opaqueFormat->RequestLoad(kLoadRequestCompress);
    EXPECT_EQ(FormatOf(opaqueFormat), GfxFormat::Dxt1);
}

// A8R8G8B8 goes from 32 to 16 bits per pixel. X8R8G8B8 and Dxt1 textures must come through as the
// same object, not as a copy in the same format.
TEST_F(TextureRequestTest, MinimizingTakesOnlyWideFormatsToA4R4G4B4)
{
    tRefPtr<cTTexture> wide = FromPixels(4, 4, 0xFF00FF00);
    wide->RequestLoad(kLoadRequestMinimize);
    EXPECT_EQ(FormatOf(wide), GfxFormat::A4R4G4B4);
    EXPECT_EQ(DeviceTexture(wide)->GetPool(), GfxPool::Managed);

    WriteBytes("inf/FLAT.TGA", FlatTga(4, 4, 24, 0x336699));
    tRefPtr<cTTexture> opaque = Load("inf/FLAT.");
    GfxTexture* before = DeviceTexture(opaque);
    opaque->RequestLoad(kLoadRequestMinimize);
    EXPECT_EQ(DeviceTexture(opaque), before);
    EXPECT_EQ(FormatOf(opaque), GfxFormat::X8R8G8B8);

    opaque->RequestLoad(kLoadRequestCompress);
    // Taken again, because compression has just put a new texture in the item.
    before = DeviceTexture(opaque);
    opaque->RequestLoad(kLoadRequestMinimize);
    EXPECT_EQ(DeviceTexture(opaque), before);
    EXPECT_EQ(FormatOf(opaque), GfxFormat::Dxt1);
}

TEST_F(TextureRequestTest, ASavedTextureReloadsEqual)
{
    tRefPtr<cTTexture> source = FromPixels(4, 4, 0);
    // Each pixel differs from the others in all four channels, so a swapped channel or a shifted
    // row would show. Pixel 15, for example, is 0xF00F1E2D.
    for (uint32_t i = 0; i < 16; ++i)
        source->GetPixels()[i] = 0x01000000u * (i * 16) + i * 0x010203u;
    // Brings the new pixels to the device texture before it is saved.
    source->RequestLoad(kLoadRequest);
    // Saving takes the name as the file's full name, extension included, whereas the load below is
    // given the stem and finds the extension.
    source->SetName(cString("inf/SAVED.DDS"));
    source->RequestLoad(kLoadRequestSave);
    ASSERT_TRUE(std::filesystem::exists("inf/SAVED.DDS"));

    tRefPtr<cTTexture> reloaded = Load("inf/SAVED.");
    ASSERT_NE(DeviceTexture(reloaded), nullptr);
    EXPECT_EQ(FormatOf(reloaded), GfxFormat::A8R8G8B8);
    // A file texture has no pixel array yet, and 4 x 4 passes the power of two rule for reading
    // back.
    reloaded->RequestLoad(kLoadRequestAcquire);
    ASSERT_NE(reloaded->GetPixels(), nullptr);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(reloaded->GetPixels()[i], source->GetPixels()[i]) << i;
}

TEST_F(TextureRequestTest, ReleasingAnExternalTextureLeavesItToItsOwner)
{
    GfxTexture* own = nullptr;
    // Creation hands the test one reference, the only one there is throughout.
    ASSERT_EQ(m_Render->GetDevice()->CreateTexture(4, 4, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &own), kGfxOk);
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    ItemOf(texture).texture = own;
    // Marks the texture as belonging to someone else. The release request then clears the pointer
    // and this mark but leaves the reference count at 1.
    ItemOf(texture).external = 1;
    texture->RequestLoad(kLoadRequestRelease);
    EXPECT_EQ(DeviceTexture(texture), nullptr);
    EXPECT_EQ(ItemOf(texture).external, 0u);
    EXPECT_EQ(own->RefCount(), 1u);
    own->Release();
}

TEST_F(TextureRequestTest, RequestsWithoutADeviceDoNothing)
{
    WriteBytes("inf/LATER.DDS", ImageFixtures::ArgbDds(8, 8, 1));
    // Closing the window takes the device away. The request must then return without a texture and
    // without even setting the size from the file.
    m_Render->CloseWindow();
    tRefPtr<cTTexture> texture = Load("inf/LATER.");
    EXPECT_EQ(DeviceTexture(texture), nullptr);
    EXPECT_EQ(texture->GetWidth(), 0);
}

TEST_F(TextureRequestTest, TheSampleBoxFindsItsTextureAndItsMaterialBindsTheSlotItFills)
{
    const std::string testData = QvTest::DataPath("");
    // Cuts the test data path back to the root of the source tree and goes to its data folder. The
    // search runs from the end, so the same words earlier in the path do no harm.
    const std::string data = testData.substr(0, testData.rfind("Libs/Render/D3D9/tests/data")) + "data/";
    std::filesystem::create_directories("Models");
    for (const char* file : {"Models/Box.bmod", "Models/box.tga", "inf/td3dmats.inf"})
        D3D9Test::WriteFile(file, D3D9Test::ReadFile(data + file));
    // The window opens again after the files are in place, so that anything opening it reads is
    // there to be found.
    m_Render->CloseWindow();
    ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(cString("Models/Box.bmod"), 0);
    // A plain pointer into the loaded object, as are the model and the material below; the
    // reference in "loaded" keeps them alive.
    auto* group = dynamic_cast<cTGroup*>(loaded.Get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetModels().GetCount(), 1);
    cTModel* box = group->GetModels()[0].Get();
    ASSERT_EQ(box->m_Materials.GetCount(), 1);
    cTMaterial* skin = box->m_Materials[0];
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetName(), "BOXSKIN");

    // The texture has the file's real pixels: the TGA is stored top row first, blue, green, red.
    const tRefPtr<cTTexture> texture = skin->m_Textures[0];
    ASSERT_TRUE(texture);
    GfxTexture* device = DeviceTexture(texture);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 32);
    const std::string file = D3D9Test::ReadFile("Models/box.tga");
    GfxSurface* top = device->Level(0);
    // Three samples: the first pixel, row 1 column 1, and row 16 column 20. Pixel 33 is at byte 18
    // + 3 * 33 = 117 of the file and at one pitch plus 4 bytes in the texture, which has four
    // bytes per pixel where the file has three.
    for (uint32_t pixel : {0u, 33u, 32u * 16 + 20})
        for (uint32_t channel = 0; channel < 3; ++channel)
            EXPECT_EQ(top->Bytes()[(pixel / 32) * top->Pitch() + (pixel % 32) * 4 + channel],
                      uint8_t(file[18 + 3 * pixel + channel]))
                << pixel;

    // Its render material takes its texture from the slot the model's material fills.
    skin->RequestLoad(kLoadRequest);
    const cRenderMaterial* render = dynamic_cast<cMaterialItem*>(skin->GetRenderItem())->material;
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->GetName(), "BOXSKIN");
    // Slot 0 is where the model's material put the texture checked above.
    for (const cRenderTechnique& technique : render->techniques)
        EXPECT_EQ(technique.passes[0].stages[0].textureSlot, 0);
}

TEST_F(TextureRequestTest, ADetailChangeLoadsEveryLoadedTextureOnce)
{
    WriteBytes("inf/ONE.DDS", ImageFixtures::ArgbDds(64, 64, 7));
    WriteBytes("inf/TWO.DDS", ImageFixtures::ArgbDds(32, 32, 6));
    tRefPtr<cTTexture> one = Load("inf/ONE.");
    tRefPtr<cTTexture> two = Load("inf/TWO.");
    tRefPtr<cTTexture> missing = Load("inf/NONE."); // never loaded
    // The first two textures were loaded at the old detail, the next one is loaded at the new.
    m_Render->m_TextureDetailReduction = 1;
    m_Gfx.ClearCalls();
    tRefPtr<cTTexture> fresh = Load("inf/TWO.");
    // One load may create more than one device texture, so the cost of a single load is measured
    // and used as the unit below.
    const int32_t perLoad = m_Gfx.CountCalls("CreateTexture");
    ASSERT_GT(perLoad, 0);
    m_Gfx.ClearCalls();
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(m_Gfx.CountCalls("CreateTexture"), 3 * perLoad); // one, two and the fresh one, once each
    EXPECT_EQ(DeviceTexture(one)->Level(0)->Width(), 32u);
    EXPECT_EQ(DeviceTexture(two)->Level(0)->Width(), 16u);
    // The change has been dealt with, so a further frame creates nothing.
    m_Gfx.ClearCalls();
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(m_Gfx.CountCalls("CreateTexture"), 0);
}

// Turns bump mapping off and on again around two textures. The one from a WSN file goes and comes
// back; the other must keep the same device texture throughout.
TEST_F(TextureRequestTest, SwitchingBumpMapsTouchesOnlyTexturesWithANormalMap)
{
    WriteBytes("inf/BUMP.WSN", ImageFixtures::ArgbDds(32, 32, 1));
    WriteBytes("inf/PLAIN.DDS", ImageFixtures::ArgbDds(8, 8, 1));
    m_Render->m_RenderFlags |= kRenderBump;
    // This frame lets the renderer take up the flag before anything is loaded, so the switches
    // below are the only changes the two textures go through.
    m_Render->BeginFrame();
    m_Render->EndFrame();
    tRefPtr<cTTexture> bump = Load("inf/BUMP.");
    tRefPtr<cTTexture> plain = Load("inf/PLAIN.");
    ASSERT_NE(DeviceTexture(bump), nullptr);
    GfxTexture* plainTexture = DeviceTexture(plain);
    ASSERT_NE(plainTexture, nullptr);

    m_Render->m_RenderFlags &= ~kRenderBump;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(DeviceTexture(bump), nullptr);
    EXPECT_EQ(DeviceTexture(plain), plainTexture);

    m_Render->m_RenderFlags |= kRenderBump;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    ASSERT_NE(DeviceTexture(bump), nullptr);
    EXPECT_EQ(bump->GetWidth(), 32);
    EXPECT_EQ(DeviceTexture(plain), plainTexture);
}
