/*
 * Drives a cMapVisualization over small scripted levels and checks its results: patch models,
 * scene nodes, tile Ids and use counts, map subscriptions and vertex colours. A test calls
 * MakeLevel(), fills map values that the build has to see, then calls Build(). The colour tests go
 * on to choose an overlay, tile view or highlight and read the colour stream of a patch, mostly
 * through ColourAt(). A patch holds 32 x 32 cells with four vertices each, so cell (x, y) of a
 * patch starts at element (y * 32 + x) * 4.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Settings.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainRendererFixture.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
namespace
{
using RendererTest = TerrainLevelTest;

TEST_F(RendererTest, BuildMakesOneModelPerPatchInTheGroupAndEntersTheScene)
{
    // 65 points make 64 cells a side, which is 2 x 2 patches of 32 cells; 33 points, as in most
    // tests here, make a single patch.
    MakeLevel(65);
    cMapVisualization& renderer = Build();
    ASSERT_TRUE(renderer.GetGroup());
    EXPECT_EQ(renderer.GetGroup()->GetModels().GetCount(), 4);
    ASSERT_EQ(m_World.SceneNodes.size(), 1u);
    EXPECT_EQ(m_World.SceneNodes[0], renderer.GetGroup().Get());
    ASSERT_NE(renderer.GetGroup()->GetLocalBoundingBox(), nullptr);
}

TEST_F(RendererTest, RenderFlagsFollowTerrainShadow)
{
    const struct
    {
        // 0.5 would become 0 if the setting were cut to an integer, so this case shows that any
        // non-zero fraction adds the 16 to the 32.
        float setting;
        uint32_t flags;
    } kCases[] = {{0.0f, 32u}, {1.0f, 48u}, {0.5f, 48u}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.setting);
        MakeLevel(33);
        // Set before Build(), because the models are checked straight after it with no further
        // update.
        GetSettings()->SetNumber("stub/gfx/", "TerrainShadow", c.setting, kSettingUser, kSettingGlobal);
        cMapVisualization& renderer = Build();
        for (const tNodeRef<cTModel>& model : renderer.GetGroup()->GetModels())
            EXPECT_EQ(model->GetRenderFlags(), c.flags);
        cMapVisualization2* optimized = renderer.CreateOptimized();
        ASSERT_NE(optimized, nullptr);
        EXPECT_EQ(optimized->GetGroup()->GetModels()[0]->GetRenderFlags(), c.flags);
        // The optimised terrain comes back as a raw pointer that nothing here holds, so each round
        // ends it before the next level replaces the maps.
        optimized->Destroy();
    }
}

TEST_F(RendererTest, MissingTerrainShadowIsMadeWithZero)
{
    MakeLevel(33);
    Build();
    const cSetting* setting = GetSettings()->FindSetting("stub/gfx/", "TerrainShadow");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(dynamic_cast<const cNumberSetting*>(setting)->GetValue(), 0.0f);
}

TEST_F(RendererTest, TileValueBeyondTheListAddsSandTilesFillingTheIdGapsFirst)
{
    // "gone.tga" has no image: validation empties position 1 and c takes Id 1.
    MakeLevel(33, {"a.tga", "gone.tga", "c.tga"});
    // Tile map values are positions in the tile list. Value 4 needs positions 0 to 4, so the list
    // of three grows by positions 3 and 4, and the emptied position 1 is filled as well.
    m_Table->FindMap("TileMap")->SetValue(3, 3, 4);
    m_Table->FindMap("TileMap")->SetValue(4, 3, 4);
    cMapVisualization& renderer = Build();
    cTileServer& tiles = *renderer.GetTileServer();
    ASSERT_EQ(tiles.GetTileCount(), 5);
    // Position and Id are separate numbers. After validation a has Id 0 and c at position 2 has Id
    // 1; the sand tiles then take Ids 2, 3 and 4 in order of position.
    const struct
    {
        int32_t position;
        const char* file;
        int32_t id;
    } kExpected[] = {{0, "a.tga", 0}, {1, "sand1.tga", 2}, {2, "c.tga", 1}, {3, "sand1.tga", 3}, {4, "sand1.tga", 4}};
    for (const auto& e : kExpected)
    {
        SCOPED_TRACE(e.position);
        ASSERT_NE(tiles.GetTile(e.position), nullptr);
        EXPECT_EQ(tiles.GetTile(e.position)->GetFilename(), cString(e.file));
        EXPECT_EQ(tiles.GetTile(e.position)->GetId(), e.id);
    }
    // Uses are counted per map point, not per cell: the two points set to 4 belong to position 4,
    // the other 1087 of 33 x 33 to position 0.
    EXPECT_EQ(tiles.GetTile(4)->m_UseCount, 2);
    EXPECT_EQ(tiles.GetTile(0)->m_UseCount, 33 * 33 - 2);
}

TEST_F(RendererTest, SecondBuildDropsTheOldGroupSubscriptionsAndCounts)
{
    MakeLevel(33);
    cMapVisualization& renderer = Build();
    // This reference does not keep the group alive; it tests false once the group is gone, which
    // shows below that the rebuild freed it.
    tNodeRef<cTGroup> first = renderer.GetGroup().Get();
    cTerrainMap& heights = *m_Table->FindMap("HeightMap");
    // Taken after the first build, so a subscription added again without dropping the old one
    // would show as one more.
    const int32_t listeners = heights.GetChangeEvent().GetCount();
    renderer.Build();
    EXPECT_FALSE(first); // the old group died with its models
    ASSERT_EQ(m_World.SceneNodes.size(), 1u);
    EXPECT_EQ(m_World.SceneNodes[0], renderer.GetGroup().Get());
    EXPECT_EQ(heights.GetChangeEvent().GetCount(), listeners);
    // Counting starts afresh with each build: 1089 again, not 2178.
    EXPECT_EQ(renderer.GetTileServer()->GetTile(0)->m_UseCount, 33 * 33);
    EXPECT_EQ(renderer.GetGroup()->GetModels().GetCount(), 1);
}

TEST_F(RendererTest, HeightChangeRebuildsThePatchAndTellsTheEditor)
{
    MakeLevel(33);
    cMapVisualization& renderer = Build();
    struct cListener : ITerrainEditListener
    {
        void OnTerrainEdited(int32_t, int32_t, cTileServer* tiles) override { last = tiles; }
        cTileServer* last = nullptr;
    } listener;
    // The listener lives on the stack, so it has to be removed before the test returns.
    AddTerrainEditListener(&listener);
    cTerrainMap& heights = *m_Table->FindMap("HeightMap");
    heights.SetValue(1, 1, 40);
    // The rectangle is x, y, width, height. The patch is rebuilt within this call, as the
    // positions are read below without an Update().
    heights.NotifyChanged(1, 1, 1, 1);
    RemoveTerrainEditListener(&listener);
    EXPECT_EQ(listener.last, renderer.GetTileServer());
    const tVec3* positions = renderer.GetPatchModels()[0]->m_Streams.GetPositions(0)->GetElements();
    // Vertex 0 of cell (1, 1) lies on map point (1, 1), the one just raised.
    EXPECT_EQ(positions[(1 * 32 + 1) * 4].z, 10.0f); // 40 x 0.25
}

TEST_F(RendererTest, DestroyedRendererLeavesTheSceneAndTheMaps)
{
    MakeLevel(33);
    cTerrainMap& heights = *m_Table->FindMap("HeightMap");
    // Counted before the build, since only the difference made by the renderer matters.
    const int32_t before = heights.GetChangeEvent().GetCount();
    Build();
    EXPECT_EQ(heights.GetChangeEvent().GetCount(), before + 1);
    m_Renderer.reset();
    EXPECT_TRUE(m_World.SceneNodes.empty());
    EXPECT_EQ(heights.GetChangeEvent().GetCount(), before);
    heights.NotifyChanged(0, 0, 1, 1); // nobody left to call
}

TEST_F(RendererTest, TileSetCommandsAddressTilesById)
{
    MakeLevel(33, {"a.tga", "b.tga", "c.tga"});
    cMapVisualization& renderer = Build();
    cTileServer& tiles = *renderer.GetTileServer();
    cTerrainMap& tileMap = *m_Table->FindMap("TileMap");
    // Value 1 is the position of b.tga. Positions and Ids still agree at this point and drift
    // apart with the commands below.
    tileMap.SetValue(2, 2, 1);

    renderer.AddTile("a.tga", 0); // already there
    EXPECT_EQ(tiles.GetTileCount(), 3);

    // Removes the tile with Id 1 and sends its map points to c.tga. Position 1 stays empty so that
    // the other map values remain valid, while the Ids close up and c drops from 2 to 1.
    renderer.RemoveTile(1, 2, true);
    EXPECT_EQ(tileMap.GetValue(2, 2), 2u);
    EXPECT_EQ(tiles.GetTile(1), nullptr);
    EXPECT_EQ(tiles.GetTile(2)->GetId(), 1);

    // Inserting at Id 0 moves the others up: a goes from 0 to 1 and c from 1 to 2, with their
    // positions unchanged.
    renderer.AddTile("d.tga", 0);
    ASSERT_NE(tiles.GetTile(1), nullptr); // the empty position is taken
    EXPECT_EQ(tiles.GetTile(1)->GetFilename(), cString("d.tga"));
    EXPECT_EQ(tiles.GetTile(1)->GetId(), 0);
    EXPECT_EQ(tiles.GetTile(0)->GetId(), 1);
    EXPECT_EQ(tiles.GetTile(2)->GetId(), 2);

    // Only the Ids are exchanged: d at position 1 gets 2 and c at position 2 gets 0.
    renderer.SwapTiles(0, 2);
    EXPECT_EQ(tiles.GetTile(1)->GetId(), 2);
    EXPECT_EQ(tiles.GetTile(2)->GetId(), 0);
    renderer.SwapTiles(0, 9); // no such Id
    EXPECT_EQ(tiles.GetTile(2)->GetId(), 0);

    // Id 2 now belongs to d at position 1, so that position changes its file.
    renderer.ReplaceTile("b.tga", 2);
    EXPECT_EQ(tiles.GetTile(1)->GetFilename(), cString("b.tga"));
    EXPECT_EQ(renderer.GetPatchModels().GetCount(), 1);
}

// Overlay colours

class OverlayTest : public TerrainLevelTest
{
protected:
    // The colour of vertex 0 of cell (x, y) of the first patch after an update.
    uint32_t ColourAt(int32_t x, int32_t y)
    {
        // Update() comes first, as colour changes may still be pending. x and y must stay within 0
        // to 31: x = 32 would address the first cell of the next row.
        m_Renderer->Update();
        const tColor* colours = m_Renderer->GetPatchModels()[0]->m_Streams.GetColors(0)->GetElements();
        return colours[(y * 32 + x) * 4];
    }
};

TEST_F(OverlayTest, LinearOverlayShowsTheValueWithBlueHalf)
{
    MakeLevel(33);
    m_Table->FindMap("Linear")->SetValue(3, 0, 0x40);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("Linear");
    // Colours are alpha, red, green, blue from the top byte. The value goes to the first three,
    // while blue stays at 0x80 even for value 0.
    EXPECT_EQ(ColourAt(3, 0), 0x40404080u);
    EXPECT_EQ(ColourAt(0, 0), 0x00000080u);
}

TEST_F(OverlayTest, ValueListColoursWithWhiteForNoAlphaAndForValuesPastTheList)
{
    MakeLevel(33);
    cTerrainMap& passability = *m_Table->FindMap("Passability");
    passability.SetValue(1, 0, 1);
    passability.SetValue(2, 0, 7);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("Passability");
    EXPECT_EQ(ColourAt(0, 0), 0xFF0A141Eu); // entry 0: 10, 20, 30, 255
    EXPECT_EQ(ColourAt(1, 0), 0xFFFFFFFFu); // entry 1 has alpha 0
    EXPECT_EQ(ColourAt(2, 0), 0xFFFFFFFFu); // no entry 7
}

TEST_F(OverlayTest, FogMapsDarkenByTheLargerValue)
{
    MakeLevel(33);
    cTerrainMap& fog = *m_Table->FindMap("FOWMap");
    cTerrainMap& staticFog = *m_Table->FindMap("StaticFOWMap");
    // Cells 0 to 3 cover no fog value, the first map alone, the second alone, and both. With both,
    // 128 and 64 give 128 (0x80); a sum would give 0xC0.
    fog.SetValue(1, 0, 255);
    staticFog.SetValue(2, 0, 255);
    fog.SetValue(3, 0, 128);
    staticFog.SetValue(3, 0, 64);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("FOWMap");
    renderer.SetSecondOverlayMap("StaticFOWMap");
    EXPECT_EQ(ColourAt(0, 0), 0x00000000u);
    EXPECT_EQ(ColourAt(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ColourAt(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ColourAt(3, 0), 0x80808080u); // trunc(255 x 128 / 255)
}

TEST_F(OverlayTest, FogChangesRebuildTheColoursOfTheirRectanglesAtTheFlush)
{
    MakeLevel(65);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("FOWMap");
    // Writes the black of the all-zero fog map into the streams, so a 0 read later means that the
    // cell was not rebuilt.
    renderer.Update();
    m_Table->FindMap("FOWMap")->SetValue(1, 1, 255);
    // Column 40 falls in a neighbouring patch, at its local column 8 (40 - 32).
    m_Table->FindMap("FOWMap")->SetValue(40, 1, 255);
    renderer.MarkFogDirty(0, 0, 4, 4);
    const tColor* first = renderer.GetPatchModels()[0]->m_Streams.GetColors(0)->GetElements();
    EXPECT_EQ(first[(1 * 32 + 1) * 4], 0u); // marked only
    renderer.FlushFogChanges();
    first = renderer.GetPatchModels()[0]->m_Streams.GetColors(0)->GetElements();
    EXPECT_EQ(first[(1 * 32 + 1) * 4], 0xFFFFFFFFu);
    const tColor* second = renderer.GetPatchModels()[2]->m_Streams.GetColors(0)->GetElements();
    EXPECT_EQ(second[(1 * 32 + 8) * 4], 0u); // outside the rectangle: not yet rebuilt
}

TEST_F(OverlayTest, WordMapsAreNotReadAsByteMaps)
{
    MakeLevel(33);
    // Both bytes are non-zero, so reading the word map bytewise would brighten cell (0, 0) instead
    // of leaving it black.
    m_Table->FindMap("HeightMap")->SetValue(0, 0, 0x1234);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("FOWMap");
    renderer.SetSecondOverlayMap("HeightMap"); // ignored: black stays
    EXPECT_EQ(ColourAt(0, 0), 0x00000000u);
    renderer.SetOverlayMap("HeightMap");
    EXPECT_EQ(ColourAt(0, 0), 0xFFFFFFFFu); // the plain vertex colour
}

TEST_F(OverlayTest, TileViewColoursUniformCellsFromThePaletteAndMixedCellsRed)
{
    MakeLevel(33);
    cTerrainMap& tileMap = *m_Table->FindMap("TileMap");
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 33; ++x)
            tileMap.SetValue(x, y, 22);
    // Point (6, 0) is a corner of cells 5 and 6 in the first row, so both become mixed.
    tileMap.SetValue(6, 0, 0);
    cMapVisualization& renderer = Build();
    // 22 lies past the end of the palette and wraps round to entry 1.
    EXPECT_EQ(cMapVisualization::GetPaletteColour(22), cMapVisualization::GetPaletteColour(1));
    EXPECT_EQ(cMapVisualization::GetPaletteColour(1), 0xFF0072BCu);
    renderer.SetTileView(true);
    // White grid colours (red 255) dim to 160 / 255: (0, 114, 188) -> (0, 71, 117), alpha 0x80.
    EXPECT_EQ(ColourAt(0, 0), 0x80004775u);
    EXPECT_EQ(ColourAt(5, 0), 0x80A00000u); // corner (6, 0) differs: red dimmed
}

// A highlight whose tint and rectangle a test can change in place. Its weight is 1 left of x = 2
// and 0.01 from there on, even beyond the rectangle, so an untouched cell (3, 0) proves that the
// rectangle sets the limit.
class cBrush : public cTerrainHighlight
{
public:
    void GetTint(float tint[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            tint[i] = Tint[i];
    }
    void GetRect(float rect[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            rect[i] = Rect[i];
    }
    float GetWeight(float x, float) const override { return x < 2.0f ? 1.0f : 0.01f; }

    float Tint[3] = {0.0f, 1.0f, 0.0f};
    float Rect[4] = {0.0f, 0.0f, 2.0f, 2.0f};
};

TEST_F(OverlayTest, HighlightTintsItsRectangleAndClearingRestoresIt)
{
    MakeLevel(33);
    cMapVisualization& renderer = Build();
    cBrush brush;
    renderer.SetHighlight(&brush);
    EXPECT_EQ(ColourAt(0, 0), 0xFF00FF00u); // weight 1: red and blue gone
    // Point (2, 0) lies on the rectangle's edge and still counts as inside. 0xFC is 252, the whole
    // part of 255 x 0.99.
    EXPECT_EQ(ColourAt(2, 0), 0xFF0000FCu); // weight 0.01: the blue rim
    EXPECT_EQ(ColourAt(3, 0), 0xFFFFFFFFu);
    renderer.SetHighlight(nullptr);
    // Read directly, because ColourAt() would call Update() and hide whether clearing the
    // highlight rebuilt the colours by itself.
    const tColor* colours = renderer.GetPatchModels()[0]->m_Streams.GetColors(0)->GetElements();
    EXPECT_EQ(colours[0], 0xFFFFFFFFu); // rebuilt at once
    brush.Tint[1] = 0.0f;
    renderer.SetHighlight(&brush);
    EXPECT_EQ(ColourAt(0, 0), 0xFFFFFFFFu); // no tint, no change
}

TEST_F(OverlayTest, FlatColoursTakeTheFirstCorner)
{
    MakeLevel(33);
    // Point (1, 0) is shared by cells 0 and 1. With flat colours, cell 0 ignores it in favour of
    // (0, 0), while cell 1 takes it as its first corner.
    m_Table->FindMap("Linear")->SetValue(1, 0, 0x40);
    cMapVisualization& renderer = Build();
    renderer.SetOverlayMap("Linear");
    renderer.SetSmoothColours(false);
    renderer.Update();
    const tColor* colours = renderer.GetPatchModels()[0]->m_Streams.GetColors(0)->GetElements();
    renderer.SetTileView(false);
    renderer.Update();
    EXPECT_EQ(colours[1], 0x00000080u); // vertex (1, 0) of cell 0 keeps corner (0, 0)
    EXPECT_EQ(colours[4], 0x40404080u);
}
} // namespace
} // namespace TerrainTest
