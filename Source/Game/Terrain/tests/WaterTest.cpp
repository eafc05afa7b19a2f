/*
 * Builds water over small scripted levels and inspects the resulting models. A test sets up the
 * maps and a terrain type function first and then calls Build() or Start(), which read them; type
 * 7 is what counts as water here. Build() cuts the level into patches of 32 x 32 cells and makes a
 * model for each patch that has water, with a matching entry in the list of heights. Wave height
 * and depth colour are checked on their own and then together, through the animation of one patch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Terrain/OctaveNoise.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace
{
using namespace TerrainTest;

// Each test gets its own scripted world. MakeLevel() may be called again within a test, and the
// next Build() then sees the new maps.
class Water : public EngineFolderTest
{
protected:
    void MakeLevel(float width, float height)
    {
        m_World.Maps = MakeTable({MapSpec{"HeightMap", "WordMap"}, MapSpec{"StaticFOWMap", "ByteMap"}}, width, height);
    }
    void TearDown() override
    {
        // The maps are released while the engine still runs, ahead of the base class's TearDown().
        m_World.Maps.reset();
        EngineFolderTest::TearDown();
    }

    ScriptedWorld m_World;
};

tVec3 Position(cTModel& model, int32_t i) { return model.m_Streams.GetPositions(0)->GetElements()[i]; }

TEST_F(Water, OnlyWholePatchesGetWater)
{
    MakeLevel(100.0f, 64.0f);
    ASSERT_EQ(m_World.FindMap("HeightMap")->GetWidth(), 100);
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    cWater water;
    water.Build();
    // 100 / 32 gives 3 whole patches and 64 / 32 gives 2, so 6 in all. The last 4 columns stay
    // dry, and the farthest vertex is at 3 x 32 = 96.
    ASSERT_EQ(water.GetModels().GetCount(), 6);
    float farthest = 0.0f;
    for (const tRefPtr<cTModel>& model : water.GetModels())
    {
        // A patch full of water has 32 cells a side and so 33 vertices a side, each shared by the
        // cells around it.
        EXPECT_EQ(model->GetVertexCount(), 33 * 33);
        for (int32_t i = 0; i < model->GetVertexCount(); ++i)
            farthest = std::max(farthest, Position(*model, i).x);
    }
    EXPECT_EQ(farthest, 96.0f);
    EXPECT_EQ(water.GetGroup()->GetModels().GetCount(), 6);
}

TEST_F(Water, ASecondBuildReplacesThePatches)
{
    MakeLevel(64.0f, 64.0f);
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    cWater water;
    water.Build();
    water.Build();
    // Models, heights and the group's list must all be emptied by the second build. Any that is
    // not would hold 8 entries instead of 2 x 2 = 4.
    EXPECT_EQ(water.GetModels().GetCount(), 4);
    EXPECT_EQ(water.GetHeights().GetCount(), 4);
    EXPECT_EQ(water.GetGroup()->GetModels().GetCount(), 4);
}

TEST_F(Water, OneCellIsOneQuad)
{
    MakeLevel(65.0f, 65.0f);
    m_World.TerrainType = [](int32_t x, int32_t y) { return x == 5 && y == 7 ? 7 : 3; };
    cWater water;
    water.Build();
    ASSERT_EQ(water.GetModels().GetCount(), 1);
    cTModel& model = *water.GetModels()[0];
    ASSERT_EQ(model.GetVertexCount(), 4);
    // Corners go round the cell from its lowest x and y, at the default level of -0.6. Vertices of
    // dry cells are left out, which is why the model has only four.
    const tVec3 corners[4] = {{5, 7, -0.6f}, {6, 7, -0.6f}, {6, 8, -0.6f}, {5, 8, -0.6f}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Position(model, i), corners[i]) << i;
    // Both triangles contain corners 0 and 2, so the quad is split along that diagonal.
    const tTriangleIndices* triangles = model.m_Triangles->GetElements();
    ASSERT_EQ(model.m_Triangles->GetCount(), 2);
    EXPECT_EQ((std::array<uint16_t, 3>{triangles[0].vertex[0], triangles[0].vertex[1], triangles[0].vertex[2]}),
              (std::array<uint16_t, 3>{0, 1, 2}));
    EXPECT_EQ((std::array<uint16_t, 3>{triangles[1].vertex[0], triangles[1].vertex[1], triangles[1].vertex[2]}),
              (std::array<uint16_t, 3>{0, 2, 3}));
    EXPECT_EQ(model.m_Materials[0], water.GetMaterial());
    EXPECT_EQ(water.GetMaterial()->GetName(), cString("WATER1.MAT"));
}

TEST_F(Water, NeighbouringCellsShareTheirEdge)
{
    MakeLevel(65.0f, 65.0f);
    m_World.TerrainType = [](int32_t x, int32_t y) { return (x == 5 || x == 6) && y == 7 ? 7 : 0; };
    cWater water;
    water.Build();
    ASSERT_EQ(water.GetModels().GetCount(), 1);
    // Two separate quads would need 8 vertices. The two on the common edge are used by both, which
    // leaves 6.
    EXPECT_EQ(water.GetModels()[0]->GetVertexCount(), 6);
    EXPECT_EQ(water.GetModels()[0]->m_Triangles->GetCount(), 4);
}

TEST_F(Water, NoWaterCellsNoModels)
{
    MakeLevel(65.0f, 65.0f);
    // No terrain type function is set here, and the scripted world's default has no water.
    cWater water;
    water.Build();
    EXPECT_TRUE(water.GetModels().IsEmpty());
    // A map narrower than a patch gets none either.
    MakeLevel(20.0f, 65.0f);
    // With water everywhere only the width decides: 20 / 32 is 0 whole patches.
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    water.Build();
    EXPECT_TRUE(water.GetModels().IsEmpty());
}

TEST_F(Water, TheSwellAtTheOriginStartsBelowTheLevel)
{
    cWater water;
    // The noise at the origin is -0.2818, so the height is -0.6 + 0.25 x -0.2818 = -0.670.
    EXPECT_NEAR(water.WaveHeight(0.0f, 0.0f, 0.0f), -0.670f, 5e-4f);
    EXPECT_EQ(water.WaveHeight(0.0f, 0.0f, 0.0f), -0.6f + 0.25f * cOctaveNoise::LatticeValue(0));
}

TEST_F(Water, DepthSetsAlphaAndGrey)
{
    cWater water;
    struct Case
    {
        float depth;
        float explored;
        uint32_t colour;
    };
    // Depths are clamped at both ends: 5 looks like 2, and -1 like 0. For depth 0.6 the alpha is
    // 0.5 x 255 = 127 (0x7F) and the grey 0.7 x 255 = 178 (0xB2), both truncated. An explored
    // value of 192 lets the full alpha through, while 0 makes even deep water clear.
    const Case cases[] = {
        {1.0f, 0.0f, 0x007F7F7Fu},   // grey trunc(0.5 x 255); unexplored: clear
        {2.0f, 192.0f, 0xFF000000u}, // deep on explored ground
        {5.0f, 192.0f, 0xFF000000u},
        {0.0f, 192.0f, 0x00FFFFFFu}, // the shore
        {-1.0f, 192.0f, 0x00FFFFFFu},
        {0.6f, 192.0f, 0x7FB2B2B2u}, // half of DepthForAlpha, 0.3 of DepthForWhite
    };
    for (const Case& c : cases)
        EXPECT_EQ(water.DepthColor(c.depth, c.explored), c.colour) << c.depth << " " << c.explored;
    // Depth settings of 0 never divide: the water is full at once.
    water.SetDepthForAlpha(0.0f);
    water.SetDepthForWhite(0.0f);
    EXPECT_EQ(water.DepthColor(0.1f, 192.0f), 0xFF000000u);
}

TEST_F(Water, EnablingOutsideTheGameWaitsForStart)
{
    MakeLevel(64.0f, 64.0f);
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    cWater water;
    // While the game mode is not running this only notes the wish, and Start() builds the water
    // later.
    water.SetEnable(true);
    EXPECT_TRUE(water.GetModels().IsEmpty());
    m_World.GameLogicTime = 3.0f;
    water.Start();
    EXPECT_EQ(water.GetModels().GetCount(), 4);
    // Start() also takes over the game's logic time, so the waves begin at 3 seconds and not at 0.
    EXPECT_EQ(water.GetClock(), 3.0f);
    // From here on the switch acts at once: off removes the models, on builds them again.
    m_World.GameModeRunning = true;
    water.SetEnable(false);
    EXPECT_TRUE(water.GetModels().IsEmpty());
    water.SetEnable(true);
    EXPECT_EQ(water.GetModels().GetCount(), 4);
}

TEST_F(Water, ReceivingShadowsFlagsEveryModel)
{
    MakeLevel(64.0f, 64.0f);
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    cWater water;
    // Set before there are any models, the flag must reach those that Build() makes. The second
    // call below must reach models that already exist.
    water.SetReceiveShadow(true);
    water.Build();
    for (const tRefPtr<cTModel>& model : water.GetModels())
        EXPECT_NE(model->GetRenderFlags() & cWater::kReceivesShadows, 0u);
    water.SetReceiveShadow(false);
    for (const tRefPtr<cTModel>& model : water.GetModels())
        EXPECT_EQ(model->GetRenderFlags() & cWater::kReceivesShadows, 0u);
}

TEST_F(Water, AnimationMovesVisiblePatches)
{
    MakeLevel(64.0f, 64.0f);
    m_World.TerrainType = [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 7 : 0; };
    // 192 marks the ground under vertex 0 as explored. At 0 the alpha would be 0 whatever the
    // depth, and the colour check would say nothing about the shore.
    m_World.FindMap("StaticFOWMap")->SetValue(0, 0, 192);
    cWater water;
    water.Build();
    ASSERT_EQ(water.GetModels().GetCount(), 1);
    cTModel& model = *water.GetModels()[0];
    // The animation moves only visible models, and nothing is rendered in this test, so the model
    // is marked as visible by hand.
    model.SetRenderFlags(model.GetRenderFlags() | kModelAlwaysVisible);
    // The heights at index 0 belong to the model at index 0. The two lists must be used with the
    // same index.
    water.AnimateModel(model, water.GetHeights()[0]);
    EXPECT_EQ(Position(model, 0).z, water.WaveHeight(0.0f, 0.0f, 0.0f));
    const tColor colour = model.m_Streams.GetColors(0)->GetElements()[0];
    // Water at about -0.67 over ground at 0: the shore.
    EXPECT_EQ(colour, 0x00FFFFFFu);
    const tVec3 normal = model.m_Streams.GetNormals(0)->GetElements()[0];
    // The swell tilts the normal a little, so only its upward direction is checked.
    EXPECT_GT(normal.z, 0.0f);
}
} // namespace

namespace
{
TEST_F(Water, ReadingALevelsWaterStartsFromNothing)
{
    MakeLevel(64.0f, 64.0f);
    m_World.TerrainType = [](int32_t, int32_t) { return 7; };
    cWater water;
    // The water is enabled and built first, so that reading has old models to get rid of.
    water.SetEnable(true);
    water.Start();
    ASSERT_EQ(water.GetModels().GetCount(), 4);
    cInfFile file("Water.inf", cString("[: cWater]\r\n{\r\nLevel = -1.25\r\nReceiveShadow = 1\r\n}\r\n"));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    // Reading drops the built models and does not build new ones. Level and shadow setting come
    // from the section; -1.25 has an exact float value, so it can be compared for equality.
    water.Serialize(context);
    EXPECT_TRUE(water.GetModels().IsEmpty());
    EXPECT_EQ(water.GetLevel(), -1.25f);
    EXPECT_TRUE(water.GetReceiveShadow());
}
} // namespace
