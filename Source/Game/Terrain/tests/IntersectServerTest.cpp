// The intersect server: the status text, the vertical query through a grid cell against floor triangles
// of buildings, and the ground height that takes them into account.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/CollisionInfo.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Terrain/IntersectServer.h"
#include "Source/Game/Terrain/Sight.h"
#include "TerrainTestSupport.h"

using namespace TerrainTest;

namespace
{
// Buildings by owner: a model group with one collision mesh of horizontal triangles.
class cTestIntersectServer : public cIntersectServer
{
public:
    // Both references are counted, so the model and its collision data live at least as long as
    // the entry in the map.
    struct tBuilding
    {
        tRefPtr<cTGroup> model;
        tRefPtr<cCollisionInfoExt> info;
    };
    std::map<cObject*, tBuilding> buildings;

protected:
    // An unknown owner returns false and leaves both outputs as they were. The collision info goes
    // out as a plain pointer that the map entry keeps alive, so an entry must not be erased while
    // a query runs.
    bool GetBuildingShapes(cObject* owner, tRefPtr<cTGroup>& model, cCollisionInfoExt*& info) override
    {
        auto found = buildings.find(owner);
        if (found == buildings.end())
            return false;
        model = found->second.model;
        info = found->second.info.Get();
        return true;
    }
};

// One horizontal square: its z and the collision mode given to both of its triangles.
struct tFloor
{
    float height;
    uint16_t mode;
};

class IntersectServerTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        m_Grid.Init(4, tVec3(0, 0, -5000), tVec3(64, 64, 5000), 4, 1);
        m_Server.SetSectorGrid(&m_Grid);
    }
    void TearDown() override
    {
        // The map is keyed by the owners' addresses, so its entries go before the owners do. The
        // owners in turn go before the grid their members are linked into.
        m_Server.buildings.clear();
        m_Owners.clear();
        EngineFolderTest::TearDown();
    }

    // A building over x, y from 0 to 16 with one square floor per entry, listed in cell (0, 0).
    cReferencedObject* AddBuilding(const std::vector<tFloor>& floors)
    {
        // Held by pointer because the address must not change: the sector member, the grid and the
        // key in the building map all refer to it, and growth of the vector moves just the
        // pointers.
        m_Owners.push_back(std::make_unique<tOwned>());
        tOwned& owned = *m_Owners.back();
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        tRefPtr<cCollisionInfoExt> info = new cCollisionInfoExt();
        cCollMesh* mesh = info->NewMesh(tRefPtr<cTNode>(group.Get()));
        for (const tFloor& floor : floors)
        {
            // Taken before the four corners are added, so that the corner numbers 0 to 3 can be
            // shifted to this floor's vertices. For the second floor the base is 4, giving the
            // triangles 4, 5, 6 and 4, 6, 7.
            const auto base = uint16_t(mesh->m_Vertices.GetCount());
            mesh->m_Vertices.Add(tVec3(0, 0, floor.height));
            mesh->m_Vertices.Add(tVec3(16, 0, floor.height));
            mesh->m_Vertices.Add(tVec3(16, 16, floor.height));
            mesh->m_Vertices.Add(tVec3(0, 16, floor.height));
            // The two halves share the diagonal from (0, 0) to (16, 16). Queries at (8, 8) fall
            // exactly on it, so these tests also depend on edges counting as hits.
            for (const uint16_t* corners : {kLowerHalf, kUpperHalf})
            {
                tCollTriangle triangle;
                for (int32_t i = 0; i < 3; ++i)
                    triangle.vertex[i] = uint16_t(base + corners[i]);
                triangle.mode = floor.mode;
                // Needs the vertex indices set and the vertices already in the mesh, and has to
                // run before the triangle is added, since the mesh stores the triangle as it is at
                // that moment.
                mesh->ComputePlane(triangle);
                mesh->m_Triangles.Add(triangle);
            }
        }
        // Both steps are needed: the grid link lets a query come upon the owner, and the map entry
        // lets the server turn that owner into shapes.
        m_Server.buildings[&owned.owner] = {group, info};
        m_Grid.LinkMember(owned.member, *m_Grid.GetCell(0, 0, 0));
        return &owned.owner;
    }

    struct tOwned
    {
        cReferencedObject owner;
        // Declared after the owner whose address it takes, and therefore destroyed before it.
        cSectorMember member{&owner};
    };
    static constexpr uint16_t kLowerHalf[3] = {0, 1, 2};
    static constexpr uint16_t kUpperHalf[3] = {0, 2, 3};

    cSectorGrid m_Grid;
    cTestIntersectServer m_Server;
    std::vector<std::unique_ptr<tOwned>> m_Owners;
};
} // namespace

TEST_F(IntersectServerTest, StatusTextSaysNotUsedAtEveryCall)
{
    EXPECT_EQ(m_Server.GetStatusText(), cString("Intersect Server - Not used"));
    EXPECT_EQ(m_Server.GetStatusText(), cString("Intersect Server - Not used"));
}

TEST_F(IntersectServerTest, WithoutGridOrLengthThereIsNoHitAndTheOutputsStay)
{
    // The floor at 5 lies within the reach of a normal query from 19.9 down, so the misses below
    // come from the length or the absent grid and not from an empty place.
    AddBuilding({{5.0f, kCollModeFloor}});
    // 7 is neither the floor's height nor part of a unit normal, so a write to either output would
    // show.
    tVec3 hit(7, 7, 7);
    tVec3 normal(7, 7, 7);
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(8, 8, 19.9f), 0.0f, hit, normal));
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(8, 8, 19.9f), -1.0f, hit, normal));
    cIntersectServer bare;
    EXPECT_FALSE(bare.IntersectVertical(tVec3(8, 8, 19.9f), 39.9f, hit, normal));
    EXPECT_EQ(hit, tVec3(7, 7, 7));
    EXPECT_EQ(normal, tVec3(7, 7, 7));
}

TEST_F(IntersectServerTest, TwoFloorsAtThreeAndEightGiveTheUpperOne)
{
    AddBuilding({{3.0f, kCollModeFloor}, {8.0f, kCollModeFloor}});
    tVec3 hit;
    tVec3 normal;
    // The segment runs from 19.9 down by 39.9 to -20, so both floors are inside it. The lower one
    // was added first, which means a search that stopped at the first hit would answer 3.
    ASSERT_TRUE(m_Server.IntersectVertical(tVec3(8, 8, 19.9f), 39.9f, hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 8.0f);
    EXPECT_FLOAT_EQ(normal.Length(), 1.0f);
    // The sign is left open, as it depends on the winding of the triangle.
    EXPECT_FLOAT_EQ(std::fabs(normal.z), 1.0f);
}

TEST_F(IntersectServerTest, OnlyFloorTrianglesInsideTheSegmentCount)
{
    // The segment covers 19.9 down to -20. The surface at 12 is inside but is not of floor mode,
    // 25 lies above the start and -21 just below the end, which leaves the floor at 2.
    AddBuilding({{12.0f, kCollModeLof}, {25.0f, kCollModeFloor}, {-21.0f, kCollModeFloor}, {2.0f, kCollModeFloor}});
    tVec3 hit;
    tVec3 normal;
    ASSERT_TRUE(m_Server.IntersectVertical(tVec3(8, 8, 19.9f), 39.9f, hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 2.0f);
    // Beside the floor (still in the cell): nothing.
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(17, 8, 19.9f), 39.9f, hit, normal));
    // Outside the grid and for coordinates that are not finite: nothing, and no walk of far cells.
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(-8, 8, 19.9f), 39.9f, hit, normal));
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(std::nanf(""), 8, 19.9f), 39.9f, hit, normal));
    // At this size a float cannot represent a difference of 39.9, so the start and end of the
    // segment would come out equal.
    EXPECT_FALSE(m_Server.IntersectVertical(tVec3(8, 8, 1e30f), 39.9f, hit, normal));
}

TEST_F(IntersectServerTest, ABuildingsBoxSkipsOnlySegmentsThatMissItWhole)
{
    // The floors at 3 and, outside the model's own box, at 25; the box is 0 to 16 across and 0 to 10 high.
    cReferencedObject* owner = AddBuilding({{3.0f, kCollModeFloor}, {25.0f, kCollModeFloor}});
    cTGroup& group = *m_Server.buildings[owner].model;
    // This model has no triangles; its two vertices are opposite corners that give the group a
    // box. The collision floors live in a separate mesh and do not widen it, so the floor at 25
    // stays outside.
    tRefPtr<cTModel> shell = new cTModel();
    shell->Register();
    shell->CreateBuffers(2, 0, 0, 0, kBufferPositions);
    if (tVec3* corners = shell->m_Streams.GetPositions(0)->Lock())
    {
        corners[0] = tVec3(0, 0, 0);
        corners[1] = tVec3(16, 16, 10);
        shell->m_Streams.GetPositions(0)->Unlock();
    }
    // The bounds are built from the bottom up: first those of the vertex positions, then the child
    // is attached, then the group gathers its box.
    shell->m_Streams.GetPositions(0)->SetBoundsFromElements();
    group.AddChild(tRefPtr<cTNode>(shell.Get()));
    group.UpdateBoundingBox();
    // Without a valid box there would be nothing to skip by, and the last case below would reach
    // the floor at 25.
    ASSERT_NE(group.GetLocalBoundingBox(), nullptr);
    ASSERT_NE(group.GetLocalBoundingBox()->valid, 0);

    // The segments run from 19.9 to -20, from 5 to -5, from 12 to 2 and from 30 to 20. The last
    // one does cross the floor at 25, so its miss can only come from the box, whose top is 10.
    const struct
    {
        float top;
        float length;
        bool hits;
        float z;
    } cases[] = {
        {19.9f, 39.9f, true, 3.0f}, // through the box from above to below
        {5.0f, 10.0f, true, 3.0f},  // starts inside
        {12.0f, 10.0f, true, 3.0f}, // ends inside
        {30.0f, 10.0f, false, 0.0f}, // above the box: the floor at 25 is never tried
    };
    for (const auto& c : cases)
    {
        tVec3 hit;
        tVec3 normal;
        EXPECT_EQ(m_Server.IntersectVertical(tVec3(8, 8, c.top), c.length, hit, normal), c.hits) << c.top;
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(hit.z, c.z) << c.top;
        }
    }
}

TEST(SegmentTriangle, HitsInsideAndOnEdgesMissesParallelAndOutside)
{
    const tVec3 a(0, 0, 0);
    const tVec3 b(4, 0, 0);
    const tVec3 c(0, 4, 0);
    // The normal is left at its full length, here (0, 0, 16), and d completes the plane equation
    // n.p + d = 0. With a at the origin d is 0.
    const tVec3 n = (b - a).Cross(c - a);
    const float d = -n.Dot(a);
    struct Case
    {
        tVec3 p0;
        tVec3 p1;
        bool hit;
    };
    // The triangle covers x and y from 0 up to the line x + y = 4. (2, 2) sums to 4 and counts as
    // a hit, while (3, 3) sums to 6 and is outside.
    const Case cases[] = {
        {{1, 1, 5}, {1, 1, -5}, true},  {{2, 2, 5}, {2, 2, -5}, true},  // on the long edge
        {{3, 3, 5}, {3, 3, -5}, false}, {{1, 1, 5}, {1, 1, 1}, false},  // outside; segment ends above
        {{0, 0, 1}, {4, 4, 1}, false},                                  // parallel
    };
    for (const Case& k : cases)
    {
        tVec3 hit;
        EXPECT_EQ(cIntersectServer::SegmentHitsTriangle(k.p0, k.p1, a, b, c, n, d, hit), k.hit) << k.p0.x;
    }
}

namespace
{
// Gives fixed answers except for the table and the server, which the test swaps. GetHeightAt is
// not overridden, so the test runs the one of cSightWorld. The pointers are not owned and have to
// outlive their use.
class cHeightWorld : public cSightWorld
{
public:
    cTerrainMapTable* GetMapTable() override { return table; }
    const cAlliance* GetAlliance() override { return &alliance; }
    int32_t GetPlayerTeam() override { return 1; }
    float GetGlobalFOWMultiplier() override { return 1.0f; }
    float GetHeightModifierLimit() override { return 10.0f; }
    bool IsEmperorMode() override { return false; }
    void GetActors(tPtrArray<cSightActor*>&) override {}
    void PostVisibilityChange(cSightActor&) override {}
    cIntersectServer* GetIntersectServer() override { return server; }

    cTerrainMapTable* table = nullptr;
    cIntersectServer* server = nullptr;
    cAlliance alliance;
};
} // namespace

TEST_F(IntersectServerTest, GroundHeightTakesAHigherFloorAndOtherwiseTheTerrain)
{
    auto table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1"}}, 65.0f, 65.0f);
    cTerrainMap& heights = *table->FindMap("HeightMap");
    for (int32_t y = 0; y < 65; ++y)
        for (int32_t x = 0; x < 65; ++x)
            heights.SetValueScaled(x, y, 1.0f);
    // One floor is above the terrain of 1 and one below it. The query meets the one at 5 first,
    // and that is higher than the ground, so it becomes the height.
    AddBuilding({{5.0f, kCollModeFloor}, {0.5f, kCollModeFloor}});
    cHeightWorld world;
    world.table = table.get();
    world.server = &m_Server;
    EXPECT_NEAR(world.GetHeightAt(8, 8, false), 5.0f, 1e-4f);
    // With the last argument true the building is left out and the terrain's 1 comes back at the
    // same spot.
    EXPECT_NEAR(world.GetHeightAt(8, 8, true), 1.0f, 1e-4f);
    EXPECT_NEAR(world.GetHeightAt(40, 8, false), 1.0f, 1e-4f);
    // A world without a server falls back to the terrain alone; without a map table as well, the
    // height is 0.
    world.server = nullptr;
    EXPECT_NEAR(world.GetHeightAt(8, 8, false), 1.0f, 1e-4f);
    world.table = nullptr;
    EXPECT_FLOAT_EQ(world.GetHeightAt(8, 8, false), 0.0f);
}
