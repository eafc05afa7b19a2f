// The terrain's textures on the graphics device: with the renderer driver up, an atlas page's texture
// on the device holds the page's pixels after the build and after an edit, and the cached terrain's
// textures read back the pixels the pages were saved with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/tests/TerrainRendererFixture.h"

namespace TerrainTest
{
namespace
{
constexpr Platform::WindowId kRenderWindow = 0x1000;
constexpr Platform::WindowId kMainWindow = 0x2000;
// Samples every so many texels along both sides: every 32 x 32 entry holds four of them.
constexpr int32_t kSampleStep = 16;
constexpr uint32_t kOrange = 0xFFD06020u;

class DeviceTerrainTest : public TerrainLevelTest
{
protected:
    void SetUp() override
    {
        // The renderer stands at the head of the driver list, as in the program.
        RegisterSceneDrivers();
        RegisterRenderDrivers();
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        TerrainLevelTest::SetUp();
        MakeFolders("inf");
        MakeFolders("logs");
        MakeFolders("levels");
        WriteFileText(Path("inf/td3doptions.inf"), "");
        // A second tile far from the first, so that a blend or a lost upload shows.
        cPixelBuffer orange;
        ASSERT_TRUE(orange.Allocate(32, 32));
        orange.Fill(kOrange);
        WriteFileBytes(Path("gfx/terrain/b.tga"), EncodeTgaImage(orange, 24));

        m_Render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
        ASSERT_NE(m_Render, nullptr);
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
    }
    void TearDown() override
    {
        // The terrain's textures go before the device, the device before the graphics host.
        m_Renderer.reset();
        if (m_Render != nullptr)
        {
            m_Render->CloseWindow();
            m_Render->Shutdown();
        }
        TerrainLevelTest::TearDown();
    }

    // A level of one patch: tile a on the left, tile b from column 16 on.
    cMapVisualization& BuildTwoTileLevel()
    {
        MakeLevel(33, {"a.tga", "b.tga"});
        cTerrainMap& tiles = *m_Table->FindMap("TileMap");
        for (int32_t y = 0; y < 33; ++y)
            for (int32_t x = 16; x < 33; ++x)
                tiles.SetValue(x, y, 1);
        return Build();
    }

    static Platform::GfxTexture* DeviceTexture(const cTTexture& texture)
    {
        const auto* item = dynamic_cast<const cTextureItem*>(texture.GetRenderItem());
        return item != nullptr ? item->texture : nullptr;
    }
    // The A8R8G8B8 texel of level 0.
    static uint32_t DeviceTexel(Platform::GfxTexture& texture, int32_t x, int32_t y)
    {
        Platform::GfxSurface& top = *texture.Level(0);
        uint32_t texel;
        std::memcpy(&texel, top.Bytes() + size_t(y) * top.Pitch() + size_t(x) * 4, 4);
        return texel;
    }
    // Every sampled texel of the device's level 0 equals the texture's pixel array.
    static void ExpectDeviceHoldsPixels(const cTTexture& texture)
    {
        Platform::GfxTexture* device = DeviceTexture(texture);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->Level(0)->Format(), Platform::GfxFormat::A8R8G8B8);
        const int32_t side = texture.GetPixelsWidth();
        ASSERT_EQ(device->Level(0)->Width(), uint32_t(side));
        ASSERT_EQ(device->Level(0)->Height(), uint32_t(texture.GetPixelsHeight()));
        int32_t mismatches = 0;
        for (int32_t y = 0; y < texture.GetPixelsHeight(); y += kSampleStep)
            for (int32_t x = 0; x < side; x += kSampleStep)
                if (DeviceTexel(*device, x, y) != texture.GetPixels()[size_t(y) * size_t(side) + size_t(x)] &&
                    ++mismatches <= 3)
                    ADD_FAILURE() << "texel (" << x << ", " << y << ")";
        EXPECT_EQ(mismatches, 0);
    }
    static bool Holds(const cTTexture& texture, uint32_t argb)
    {
        const size_t count = size_t(texture.GetPixelsWidth()) * size_t(texture.GetPixelsHeight());
        for (size_t i = 0; i < count; ++i)
            if (texture.GetPixels()[i] == argb)
                return true;
        return false;
    }

    Platform::GfxHost m_Gfx;
    Platform::ScriptedModalHost m_Modal;
    cTD3D9Render* m_Render = nullptr;
};

bool Near(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}
} // namespace

TEST_F(DeviceTerrainTest, BuiltPageTextureOnTheDeviceHoldsThePagePixels)
{
    cMapVisualization& renderer = BuildTwoTileLevel();
    cTileAtlasPage& page = *renderer.GetTileServer()->GetPage(0);
    const cTTexture& texture = *page.GetTexture();
    ASSERT_EQ(texture.GetPixelsWidth(), cTileAtlasPage::kPageSize);
    // The page's pixels are the texture's own.
    EXPECT_EQ(page.GetPixels().Pixels, texture.GetPixels());
    EXPECT_FALSE(page.IsDirty());
    ExpectDeviceHoldsPixels(texture);

    Platform::GfxTexture& device = *DeviceTexture(texture);
    EXPECT_EQ(DeviceTexel(device, 0, 0), cTileAtlasPage::kFallbackColour);
    EXPECT_EQ(DeviceTexel(device, 2047, 2047), cTileAtlasPage::kBackground);
    // The cells of tile b take an entry painted orange.
    tTileCombination allB;
    allB.tiles[0] = allB.tiles[1] = allB.tiles[2] = allB.tiles[3] = 1;
    tCellUV uv;
    cTileAtlasEntry* entry = page.FindCombination(allB, uv);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(DeviceTexel(device, int32_t(entry->U * 2048) + 5, int32_t(entry->V * 2048) + 7) & 0xFFFFFFu,
              kOrange & 0xFFFFFFu);
}

TEST_F(DeviceTerrainTest, EditedPageReachesTheDeviceAtTheNextUpload)
{
    cMapVisualization& renderer = BuildTwoTileLevel();
    cTileAtlasPage& page = *renderer.GetTileServer()->GetPage(0);
    const int32_t entries = page.GetEntryCount();
    cTerrainMap& tiles = *m_Table->FindMap("TileMap");
    tiles.NotifyChanging(5, 5, 1, 1);
    tiles.SetValue(5, 5, 1);
    tiles.NotifyChanged(5, 5, 1, 1);
    renderer.Update();
    ASSERT_GT(page.GetEntryCount(), entries);
    ASSERT_TRUE(page.IsDirty());
    renderer.UploadTilePages();
    EXPECT_FALSE(page.IsDirty());
    ExpectDeviceHoldsPixels(*page.GetTexture());
}

TEST_F(DeviceTerrainTest, CachedTerrainTexturesReadBackTheSavedPagePixels)
{
    cMapVisualization& renderer = BuildTwoTileLevel();
    renderer.GetTileServer()->GetPage(1);
    std::unique_ptr<cMapVisualization2> built(renderer.CreateOptimized());
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->GetTextures().size(), 2u);
    // The optimised terrain draws with the pages' own textures.
    EXPECT_EQ(built->GetTextures()[0].Texture.Get(), renderer.GetTileServer()->GetPage(0)->GetTexture().Get());
    ASSERT_TRUE(built->Save("levels/Level.opt"));
    const cTTexture& saved = *built->GetTextures()[0].Texture;
    ASSERT_NE(saved.GetPixels(), nullptr);
    // Background and fallback went to sand before the page was compressed and saved.
    EXPECT_FALSE(Holds(saved, cTileAtlasPage::kBackground));
    EXPECT_FALSE(Holds(saved, cTileAtlasPage::kFallbackColour));
    ASSERT_NE(DeviceTexture(saved), nullptr);
    EXPECT_EQ(DeviceTexture(saved)->Level(0)->Format(), Platform::GfxFormat::Dxt1);

    std::unique_ptr<cMapVisualization2> cached(cMapVisualization2::Load("levels/Level.opt"));
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->GetTextures().size(), 2u);
    for (size_t slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE(slot);
        const tRefPtr<cTTexture>& texture = cached->GetTextures()[slot].Texture;
        const cTTexture& page = *built->GetTextures()[slot].Texture;
        Platform::GfxTexture* device = DeviceTexture(*texture);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->Level(0)->Format(), Platform::GfxFormat::Dxt1);
        EXPECT_EQ(texture->GetWidth(), cTileAtlasPage::kPageSize);
        // Read back from the device: DXT1 keeps each texel within a few steps of the page's.
        texture->RequestLoad(kLoadRequestAcquire);
        ASSERT_NE(texture->GetPixels(), nullptr);
        ASSERT_EQ(texture->GetPixelsWidth(), page.GetPixelsWidth());
        int32_t mismatches = 0;
        for (int32_t y = 0; y < page.GetPixelsHeight(); y += kSampleStep)
            for (int32_t x = 0; x < page.GetPixelsWidth(); x += kSampleStep)
            {
                const size_t at = size_t(y) * size_t(page.GetPixelsWidth()) + size_t(x);
                if (!Near(texture->GetPixels()[at], page.GetPixels()[at], 8) && ++mismatches <= 3)
                    ADD_FAILURE() << "texel (" << x << ", " << y << "): " << std::hex << texture->GetPixels()[at]
                                  << " against " << page.GetPixels()[at];
            }
        EXPECT_EQ(mismatches, 0);
    }
    // Sand where the page was empty.
    const cTTexture& first = *cached->GetTextures()[0].Texture;
    EXPECT_TRUE(Near(first.GetPixels()[size_t(2047) * 2048 + 2047], cMapVisualization2::kSandColour, 8));
}
} // namespace TerrainTest
