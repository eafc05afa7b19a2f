#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"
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
        // Before play the level shows its ground: the terrain's default fog is turned off.
        EXPECT_EQ(services.overlay.calls, (std::vector<std::string>{"off 16x8"}));
        world.Activate();
        EXPECT_TRUE(world.GetFOWManager()->IsActive());
        EXPECT_EQ(world.GetFogOverlay(), &services.overlay);
        world.Deactivate();
        EXPECT_FALSE(world.GetFOWManager()->IsActive());
        EXPECT_EQ(services.overlay.calls, (std::vector<std::string>{"off 16x8", "on 16x8", "off 16x8"}));
        world.EndLevel();
        EXPECT_EQ(world.GetFOWManager(), nullptr);
    }
    SetWorldServices(nullptr);
}

// The least that the fog of war takes as a friendly sight source: an entity of the level that is an actor
// of the player's team with a place in the scene (kept here, as it has no model of its own).
class cScout : public cEntity, public cFOWEntity, public cSightActor
{
public:
    // The sight service gives it the range of 25 that an actor starts with, whatever the ground.
    explicit cScout(const tVec3& position) : m_Place(position)
    {
        FOWRangeRadius = 25.0f;
        SetSightRadius(25.0f);
    }

    cReferencedObject* GetSightObject() override { return this; }
    int32_t GetTeam() override { return 1; }
    bool IsInvisible() override { return false; }
    bool IsAlive() override { return true; }
    bool IsActive() override { return true; }
    tVec3 GetCurrentPosition() override { return m_Place; }
    bool IsUnit() override { return false; }
    bool HasModel() override { return false; }
    void SetModelVisible(bool) override {}
    void SetMountedVisible(bool) override {}

    cSightActor* GetSightActor() override { return this; }
    bool HasSceneNode() override { return true; }
    tVec3 GetCachedPosition() override { return m_Place; }
    bool GetLocalBox(tVec3&, tVec3&) override { return false; }
    tVec3 LocalToWorld(const tVec3& point) override { return point; }
    void SetVisible(bool) override {}
    void SetColorLayer(int32_t, uint32_t) override {}

private:
    tVec3 m_Place;
};

using SampleLevelFog = WorldTest::cSampleLevelTest;

TEST_F(SampleLevelFog, ScoutsLightTheCellsAroundThemWhereTheTerrainReadsThem)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    cQVWorld* world = World();
    ASSERT_NE(world, nullptr);
    cTerrainMap* seen = world->GetTerrainMaps()->FindMap("FOWMap");
    cTerrainMap* explored = world->GetTerrainMaps()->FindMap("StaticFOWMap");
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(explored, nullptr);
    // The level's own layers: one cell per world unit.
    EXPECT_EQ(seen->GetWidth(), 129);
    EXPECT_EQ(explored->GetWidth(), 129);
    ASSERT_EQ(*world->GetFOWManager()->GetFOWMapAddress(), seen);

    const tVec3 places[] = {{40.0f, 40.0f, 0.0f}, {100.0f, 100.0f, 0.0f}};
    for (const tVec3& place : places)
    {
        auto* scout = new cScout(place);
        scout->AssignId();
        world->GetRegistry()->Add(scout);
    }
    world->Activate();
    ASSERT_TRUE(world->GetFOWManager()->IsActive());
    for (const tVec3& place : places)
    {
        SCOPED_TRACE(std::to_string(place.x));
        const int32_t x = int32_t(place.x);
        const int32_t y = int32_t(place.y);
        // The disc of radius 25: full at the centre and 10 out, 0.9 x 225 at 20, nothing past 25.
        EXPECT_EQ(seen->GetValue(x, y), 255);
        EXPECT_EQ(seen->GetValue(x + 10, y), 255);
        EXPECT_EQ(seen->GetValue(x, y - 20), 202);
        EXPECT_EQ(seen->GetValue(x + 26, y), 0);
        EXPECT_EQ(explored->GetValue(x - 20, y), 192);
        // Read at the world point, as the terrain and the objects' visibility read it.
        EXPECT_FLOAT_EQ(seen->SampleBilinear(place.x, place.y), 255.0f);
        EXPECT_FLOAT_EQ(explored->SampleBilinear(place.x + 5.0f, place.y + 5.0f), 192.0f);
    }
    // Between the two discs nothing is seen.
    EXPECT_EQ(seen->GetValue(70, 70), 0);
    EXPECT_EQ(explored->GetValue(70, 70), 0);
}
} // namespace
