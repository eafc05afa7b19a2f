// The fog of war drawn on the terrain: the editable renderer and the optimised terrain as the fog's
// overlay, darkened where nothing is seen, brightened where a friendly actor's disc lies, and plain
// again after the fog stops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/tests/FOWTestSupport.h"
#include "Source/Game/Terrain/tests/TerrainRendererFixture.h"

using namespace TerrainTest;

namespace
{
class FOWTerrainTest : public TerrainLevelTest
{
protected:
    // A level of 65 x 65 points (four patches) under a fog of war that draws on the given target.
    void StartFog(cFOWOverlayTarget& target)
    {
        m_FogWorld.table = m_Table;
        m_FogWorld.size = tVec2(65.0f, 65.0f);
        m_FogWorld.grid.Init(8, tVec3(0, 0, -1000), tVec3(65, 65, 1000), 8, 1);
        m_FogWorld.target = &target;
        m_Fog = std::make_unique<cFOWManager>();
        m_Fog->SetWorld(&m_FogWorld);
        m_Fog->BindMaps();
        m_Fog->Start();
    }
    // A friendly actor of sight radius 8 at (12, 12): its disc covers cells 5 to 19 of patch 0.
    void AddActor()
    {
        m_FogWorld.things.push_back(std::make_unique<cFogThing>(true));
        cFogThing& actor = *m_FogWorld.things.back();
        actor.SetSightRadius(8.0f);
        actor.position = tVec3(12.0f, 12.0f, 0.0f);
        if (cSectorCell* cell = m_FogWorld.grid.GetCellAt(actor.position))
            m_FogWorld.grid.LinkMember(actor.member, *cell);
    }
    void TearDown() override
    {
        m_Fog.reset();
        m_FogWorld.things.clear();
        m_Optimised.reset();
        TerrainLevelTest::TearDown();
    }

    static const tColor* Colours(const cTModel& model)
    {
        return const_cast<cTModel&>(model).m_Streams.GetColors(0)->GetElements();
    }
    // Whether every vertex colour of the model is the value.
    static bool AllColours(const cTModel& model, uint32_t value)
    {
        const cTColorBuffer* buffer = const_cast<cTModel&>(model).m_Streams.GetColors(0);
        const tColor* colours = Colours(model);
        for (int32_t i = 0; i < buffer->GetCount(); ++i)
            if (colours[i] != value)
                return false;
        return true;
    }
    // The first vertex colour of grid point (c, r) of an optimised patch.
    uint32_t OptimisedColour(int32_t patch, int32_t c, int32_t r) const
    {
        const cMapVisualization2::cPatch& p = *m_Optimised->GetPatch(patch);
        return Colours(*p.GetModel())[p.GetVertexMap()[size_t(r) * 33 + size_t(c)] >> 2];
    }
    std::vector<int32_t> DirtyBlocks(int32_t patch) const
    {
        std::vector<int32_t> dirty;
        const cMapVisualization2::cPatch& p = *m_Optimised->GetPatch(patch);
        for (int32_t i = 0; i < p.GetBlocksAcross() * p.GetBlocksDown(); ++i)
            if (p.IsBlockDirty(i))
                dirty.push_back(i);
        return dirty;
    }

    cFogWorld m_FogWorld;
    std::unique_ptr<cFOWManager> m_Fog;
    std::unique_ptr<cMapVisualization2> m_Optimised;
};

TEST_F(FOWTerrainTest, TheEditableRendererShowsTheFogMapsWhileTheFogRuns)
{
    MakeLevel(65);
    cMapVisualization& renderer = Build();
    StartFog(renderer);
    EXPECT_EQ(renderer.GetOverlayMap(), m_Table->FindMap("FOWMap"));
    EXPECT_EQ(renderer.GetSecondOverlayMap(), m_Table->FindMap("StaticFOWMap"));
    // Nothing seen or explored yet: black everywhere.
    for (const auto& model : renderer.GetPatchModels())
        EXPECT_TRUE(AllColours(*model, 0u));

    AddActor();
    EXPECT_TRUE(m_Fog->Update(1.0f, true));
    const cTModel& first = *renderer.GetPatchModels()[0];
    EXPECT_EQ(Colours(first)[(12 * 32 + 12) * 4], 0x3A3A3A3Au); // its own cell: 0.9 x 64 = 57.6 is 58
    EXPECT_EQ(Colours(first)[(12 * 32 + 4) * 4], 0u);           // just beyond its radius
    EXPECT_EQ(Colours(first)[(25 * 32 + 25) * 4], 0u);
    for (int32_t i = 1; i < renderer.GetPatchModels().GetCount(); ++i)
        EXPECT_TRUE(AllColours(*renderer.GetPatchModels()[i], 0u)) << i;

    m_Fog->Stop();
    EXPECT_EQ(renderer.GetOverlayMap(), nullptr);
    EXPECT_TRUE(renderer.GetOverlayMapName().IsEmpty());
    for (const auto& model : renderer.GetPatchModels())
        EXPECT_TRUE(AllColours(*model, 0xFFFFFFFFu));
}

TEST_F(FOWTerrainTest, TheOptimisedTerrainRewritesOnlyTheBlocksTheDiscChanged)
{
    MakeLevel(65);
    cMapVisualization& renderer = Build();
    m_Optimised.reset(renderer.CreateOptimized());
    ASSERT_NE(m_Optimised, nullptr);
    ASSERT_EQ(m_Optimised->GetPatchCount(), 4);
    StartFog(*m_Optimised);
    EXPECT_EQ(renderer.GetOverlayMap(), nullptr); // the editable renderer is left alone
    EXPECT_TRUE(m_Optimised->GetFogDisplay());
    for (int32_t i = 0; i < 4; ++i)
        m_Optimised->GetPatch(i)->UpdateFog(); // as when drawn

    AddActor();
    EXPECT_TRUE(m_Fog->Update(1.0f, true));
    // Sectors 0 to 2 along both axes: blocks 0-2, 4-6 and 8-10 of patch 0, nothing elsewhere.
    EXPECT_EQ(DirtyBlocks(0), (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
    for (int32_t i = 1; i < 4; ++i)
    {
        EXPECT_FALSE(m_Optimised->GetPatch(i)->IsDirty()) << i;
        EXPECT_TRUE(DirtyBlocks(i).empty()) << i;
    }
    m_Optimised->GetPatch(0)->UpdateFog();
    EXPECT_EQ(OptimisedColour(0, 12, 12), 0x3A3A3A3Au);
    EXPECT_EQ(OptimisedColour(0, 4, 12), 0u);
    EXPECT_EQ(OptimisedColour(0, 25, 25), 0u);
    EXPECT_TRUE(AllColours(*m_Optimised->GetPatch(3)->GetModel(), 0u));

    m_Fog->Stop();
    EXPECT_FALSE(m_Optimised->GetFogDisplay());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(AllColours(*m_Optimised->GetPatch(i)->GetModel(), 0xFFFFFFFFu)) << i;
}
} // namespace
