#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
using WorldFog = WorldTest::cWorldTest;

// An overlay that keeps what the fog of war asked of it.
class cRecordingOverlay : public cFOWOverlayTarget
{
public:
    void SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY) override
    {
        calls.push_back(std::string(on ? "on " : "off ") + std::to_string(cellsX) + "x" + std::to_string(cellsY));
    }
    void MarkFogDirty(int32_t, int32_t, int32_t, int32_t) override {}
    void FlushFogChanges() override {}
    std::vector<std::string> calls;
};

class cOverlayTerrain : public cTerrainPresentation
{
public:
    explicit cOverlayTerrain(cRecordingOverlay& overlay) : m_Overlay(overlay) {}
    void Start(const cString&, bool) override {}
    cFOWOverlayTarget* GetFogOverlay() override { return &m_Overlay; }

private:
    cRecordingOverlay& m_Overlay;
};

struct cOverlayServices : cWorldServices
{
    cRecordingOverlay overlay;
    cTerrainPresentation* CreateTerrainPresentation() override { return new cOverlayTerrain(overlay); }
};

TEST_F(WorldFog, TheFogOfWarIsMadeForTheLevelsSizeAndBoundToItsTwoLayers)
{
    cQVWorld world;
    world.SetSize(tVec2(17.0f, 9.0f));
    cFOWManager* fog = world.GetFOWManager();
    ASSERT_NE(fog, nullptr);
    EXPECT_FALSE(fog->IsActive());
    EXPECT_EQ(*fog->GetFOWMapAddress(), world.GetTerrainMaps()->FindMap("FOWMap"));
    EXPECT_EQ(*fog->GetStaticMapAddress(), world.GetTerrainMaps()->FindMap("StaticFOWMap"));
    ASSERT_NE(*fog->GetFOWMapAddress(), nullptr);
    EXPECT_NE(fog->GetSectorMap(), nullptr);
    // The world answers the fog's questions as its environment does.
    cFOWWorld& asFog = world;
    EXPECT_EQ(asFog.GetWorldSize().x, 17.0f);
    EXPECT_EQ(asFog.FindMap("FOWMap"), world.GetTerrainMaps()->FindMap("FOWMap"));
    cLOFWorld& asLof = world;
    EXPECT_EQ(asLof.FindMap("HeightMap"), world.GetHeightMap());
    ASSERT_NE(world.GetLOFManager(), nullptr);

    // A new size makes a new service for the new layers.
    world.SetSize(tVec2(33.0f, 33.0f));
    ASSERT_NE(world.GetFOWManager(), nullptr);
    EXPECT_EQ(*world.GetFOWManager()->GetFOWMapAddress(), world.GetTerrainMaps()->FindMap("FOWMap"));
}

TEST_F(WorldFog, TheFogStartsWhenPlayBeginsAndStopsWhenItEndsOverTheLevelsTerrain)
{
    cOverlayServices services;
    SetWorldServices(&services);
    {
        cQVWorld world;
        world.SetSize(tVec2(17.0f, 9.0f));
        world.StartLevel();
        EXPECT_FALSE(world.GetFOWManager()->IsActive());
        world.Activate();
        EXPECT_TRUE(world.GetFOWManager()->IsActive());
        EXPECT_EQ(world.GetFogOverlay(), &services.overlay);
        world.Deactivate();
        EXPECT_FALSE(world.GetFOWManager()->IsActive());
        EXPECT_EQ(services.overlay.calls, (std::vector<std::string>{"on 16x8", "off 16x8"}));
        world.EndLevel();
        EXPECT_EQ(world.GetFOWManager(), nullptr);
    }
    SetWorldServices(nullptr);
}
} // namespace
