// Decals: the ground mesh over the height map's grid points, its texture coordinates, the limits of 16-bit
// indices, and when a decal rebuilds its mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
// A level of 64 x 64 units whose "HeightMap" has the cell size given, every grid point at height x + y/10
// in cells.
class cHeightWorld : public cEnvironmentWorld
{
public:
    // Raw values are 10x + y and the scale of 0.1 turns them into x + y/10, so expected heights
    // and slopes can be worked out by hand. The loops take the size from the map itself, which
    // lets them fit any cell size.
    explicit cHeightWorld(float cell)
    {
        const std::string text = "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = " + std::to_string(cell) +
                                 ", " + std::to_string(cell) + "\r\n}\r\n";
        m_Description = std::make_unique<cInfFile>(cString("TerrainMaps.inf"), cString(text.c_str(), int32_t(text.size())));
        m_Table = std::make_unique<cTerrainMapTable>(*m_Description, 64.0f, 64.0f);
        cTerrainMap* heights = Heights();
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValue(x, y, uint32_t(10 * x + y));
        heights->SetScale(0.1f);
    }
    // WithMap hides the map from lookups by name only. Heights() goes to the table directly and
    // still finds it.
    cTerrainMap* FindMap(const cString& name) const override { return WithMap ? m_Table->FindMap(name) : nullptr; }
    cTerrainMap* Heights() const { return m_Table->FindMap("HeightMap"); }
    bool WithMap = true;

private:
    // The table is built from this description and declared after it, so it is also destroyed
    // before it.
    std::unique_ptr<cInfFile> m_Description;
    std::unique_ptr<cTerrainMapTable> m_Table;
};

class Decals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetEnvironmentWorld(&m_Level);
        cAreaWorld::SetCurrent(&m_Entities);
        m_Entities.Report = [this](const std::string& text) { reports.push_back(text); };
        // A random turn would make the results differ from run to run; the one test that needs it
        // switches it on again.
        m_Base.SetRandomRot(false);
        m_Decal.SetEntityBase(&m_Base);
        m_Decal.SetScale(tVec3(2.0f, 2.0f, 1.0f));
    }
    void TearDown() override
    {
        // Both worlds are reached through globals that point at fixture members, so the globals
        // are cleared before those members end.
        cAreaWorld::SetCurrent(nullptr);
        SetEnvironmentWorld(nullptr);
    }

    cHeightWorld m_Level{1.0f};
    cAreaWorld m_Entities;
    cDecalBase m_Base;
    // Declared after the level and the template it uses, so the decal is destroyed before either
    // of them.
    cDecal m_Decal;
    std::vector<std::string> reports;
};
} // namespace

TEST_F(Decals, ADecalOfScaleTwoCoversSixBySixGridPointsWithTheFractionalOffsets)
{
    tDecalGrid grid;
    // Scale 2 reaches 2 units to each side of the centre: x from 8.5 to 12.5 and y from 18.5 to
    // 22.5. Rounded outward to whole grid points that is 8 to 13 and 18 to 23, six each way. The 5
    // x 5 cells between them give 50 triangles.
    ASSERT_TRUE(BuildDecalGrid({10.5f, 20.5f, 0.0f}, 2.0f, 0.0f, *m_Level.Heights(), grid, nullptr));
    EXPECT_EQ(grid.I0, 8);
    EXPECT_EQ(grid.J0, 18);
    EXPECT_EQ(grid.Columns, 6);
    EXPECT_EQ(grid.Rows, 6);
    EXPECT_EQ(grid.Positions.size(), 36u);
    EXPECT_EQ(grid.Indices.size(), 150u) << "50 triangles";
    EXPECT_FLOAT_EQ(grid.Fx, 0.5f);
    EXPECT_FLOAT_EQ(grid.Fy, 0.5f);
    // With six points to a row, point 6 lies above point 0. The first cell is split along the line
    // from 1 to 6, and both triangles must keep the same winding.
    EXPECT_EQ(std::vector<uint16_t>(grid.Indices.begin(), grid.Indices.begin() + 6), (std::vector<uint16_t>{0, 1, 6, 1, 7, 6}));
    // Column 13, row 23: raw 153 x 0.1, lifted 5 cm.
    const tVec3& last = grid.Positions.back();
    EXPECT_EQ(last.x, 13.0f);
    EXPECT_EQ(last.y, 23.0f);
    EXPECT_NEAR(last.z, 15.3f + 0.05f, 1e-4f);
    // Unturned, u runs with x and v against y; the decal's centre maps to the middle of the picture.
    EXPECT_NEAR(grid.TexCoords[0].x, -0.125f, 1e-6f);
    // The first point is 2.5 units before the centre on both axes and the picture is 4 units wide:
    // u = 0.5 - 2.5/4 = -0.125 and v = 0.5 + 2.5/4 = 1.125. Values outside 0 to 1 belong to the
    // rim that the outward rounding adds.
    EXPECT_NEAR(grid.TexCoords[0].y, 1.125f, 1e-6f);
    EXPECT_GT(grid.TexCoords[1].x, grid.TexCoords[0].x);
    EXPECT_EQ(grid.TexCoords[1].y, grid.TexCoords[0].y);
    EXPECT_LT(grid.TexCoords[6].y, grid.TexCoords[0].y);
    EXPECT_EQ(grid.TexCoords[6].x, grid.TexCoords[0].x);

    // A half turn mirrors the picture about its centre.
    tDecalGrid turned;
    ASSERT_TRUE(BuildDecalGrid({10.5f, 20.5f, 0.0f}, 2.0f, float(kPi), *m_Level.Heights(), turned, nullptr));
    EXPECT_NEAR(turned.TexCoords[0].x, 1.0f - grid.TexCoords[0].x, 1e-5f);
    EXPECT_NEAR(turned.TexCoords[0].y, 1.0f - grid.TexCoords[0].y, 1e-5f);
}

TEST_F(Decals, GridPointsLieAtTheHeightMapsCellSizeAndTooLargeADecalIsRefused)
{
    cHeightWorld coarse(2.0f);
    tDecalGrid grid;
    ASSERT_TRUE(BuildDecalGrid({10.5f, 20.5f, 0.0f}, 2.0f, 0.0f, *coarse.Heights(), grid, nullptr));
    // The left edge 8.5 is 4.25 cells of width 2, rounded down to 4. The right edge 12.5 is 6.25
    // cells, rounded up to 7, which makes four columns.
    EXPECT_EQ(grid.I0, 4);
    EXPECT_EQ(grid.Columns, 4);
    EXPECT_EQ(grid.Positions[1].x, 10.0f) << "grid point 5 of cells 2 units wide";
    EXPECT_EQ(grid.Positions[grid.Columns].y, 20.0f);

    std::string reason;
    // A scale of 130 spans 260 cells, so the grid would need more than 260 x 260 = 67600 points,
    // while a 16-bit index can tell only 65536 apart.
    EXPECT_FALSE(BuildDecalGrid({10, 10, 0}, 130.0f, 0.0f, *m_Level.Heights(), grid, &reason));
    EXPECT_NE(reason.find("16-bit"), std::string::npos);
    // A centre this far out has no grid index that fits an int32_t, and converting such a float is
    // undefined in C++, so it has to be refused before the conversion.
    EXPECT_FALSE(BuildDecalGrid({1e30f, 10, 0}, 2.0f, 0.0f, *m_Level.Heights(), grid, &reason));
    EXPECT_FALSE(BuildDecalGrid({10, 10, 0}, 0.0f, 0.0f, *m_Level.Heights(), grid, &reason));
}

// The mark is lit as the ground under it: each grid point has the ground's normal, worked out from its
// neighbours (clamped at the map's edge), and the mesh draws with exactly these, never with what its
// storage held before.
TEST_F(Decals, EveryGridPointHasTheGroundsNormalAndTheGroundMeshDrawsWithThem)
{
    struct Case
    {
        tVec3 centre;
        int32_t point;
        float dX, dY; // height steps over two cells
    };
    // Heights rise 1 a cell in x and 0.1 in y; at x 0 (the second decal's first point) the left neighbour
    // is the point itself.
    const Case cases[] = {{{10.5f, 20.5f, 0.0f}, 7, 2.0f, 0.2f}, {{1.5f, 20.5f, 0.0f}, 0, 1.0f, 0.2f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point);
        tDecalGrid grid;
        ASSERT_TRUE(BuildDecalGrid(c.centre, 2.0f, 0.0f, *m_Level.Heights(), grid, nullptr));
        ASSERT_EQ(grid.Normals.size(), grid.Positions.size());
        // The normal is (-dX, -dY, 2) brought to length 1, the 2 being the two cells between the
        // neighbours. For the first case the length is about 2.836 and the normal about (-0.705,
        // -0.071, 0.705); for the second z is about 0.891.
        const float length = std::sqrt(c.dX * c.dX + c.dY * c.dY + 4.0f);
        const size_t at = size_t(c.point);
        EXPECT_NEAR(grid.Normals[at].x, -c.dX / length, 1e-5f);
        EXPECT_NEAR(grid.Normals[at].y, -c.dY / length, 1e-5f);
        EXPECT_NEAR(grid.Normals[at].z, 2.0f / length, 1e-5f);
    }

    m_Decal.SetPosition({10.5f, 20.5f, 0.0f});
    m_Decal.Start();
    ASSERT_NE(m_Decal.GetGroundMesh(), nullptr);
    cTNormalBuffer* normals = m_Decal.GetGroundMesh()->m_Streams.GetNormals(0);
    ASSERT_NE(normals, nullptr);
    const tDecalGrid& grid = m_Decal.GetGrid();
    ASSERT_EQ(normals->GetCount(), int32_t(grid.Normals.size()));
    const tVec3* drawn = normals->GetElements();
    ASSERT_NE(drawn, nullptr);
    for (size_t i = 0; i < grid.Normals.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Compared without a tolerance, because the mesh must carry the very values of the grid
        // and not ones worked out again.
        EXPECT_EQ(drawn[i].x, grid.Normals[i].x);
        EXPECT_EQ(drawn[i].y, grid.Normals[i].y);
        EXPECT_EQ(drawn[i].z, grid.Normals[i].z);
    }
}

TEST_F(Decals, AMoveBeforeTheStartBuildsNothingAndEveryMoveAfterItRebuilds)
{
    // The count is shared by all decals of the process, so only its growth from here on means
    // anything.
    const int64_t before = cDecal::GetBuiltMeshCount();
    m_Decal.SetPosition({10.5f, 20.5f, 0.0f});
    EXPECT_EQ(cDecal::GetBuiltMeshCount(), before);
    EXPECT_EQ(m_Decal.GetGroundMesh(), nullptr);
    m_Decal.Start();
    ASSERT_NE(m_Decal.GetGroundMesh(), nullptr);
    EXPECT_EQ(m_Decal.GetGroundMesh()->GetVertexCount(), 36);
    EXPECT_NE(m_Decal.GetGroundMesh()->GetRenderFlags() & 0x20u, 0u);
    EXPECT_EQ(cDecal::GetBuiltMeshCount(), before + 1);
    m_Decal.SetPosition({30.5f, 20.5f, 0.0f});
    EXPECT_EQ(cDecal::GetBuiltMeshCount(), before + 2);
    // The new left edge is 30.5 - 2 = 28.5, rounded down to 28, so the grid really was laid out
    // again at the new place.
    EXPECT_EQ(m_Decal.GetGrid().I0, 28);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Decals, OnlyAHeightChangeTouchingTheDecalsSquareRebuildsItsMesh)
{
    m_Decal.SetPosition({10.5f, 20.5f, 0.0f});
    m_Decal.Start();
    const int64_t built = cDecal::GetBuiltMeshCount();
    struct Case
    {
        int32_t x, y, w, h;
        int64_t rebuilt;
    };
    // The square runs from 8.5 to 12.5 and from 18.5 to 22.5.
    const Case cases[] = {{0, 0, 4, 4, 0}, {13, 18, 2, 2, 0}, {12, 22, 2, 2, 1}, {4, 10, 2, 8, 0}, {4, 10, 5, 9, 1}};
    // Second row: x starts at 13, beyond 12.5. Third: it starts at 12 and 22 and overlaps the
    // corner. Fourth: it ends at 6 and 18, short of 8.5 and 18.5. Fifth: it ends at 9 and 19 and
    // just reaches in. The total runs on because all rows act on the same decal.
    int64_t expected = built;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        m_Level.Heights()->NotifyChanged(c.x, c.y, c.w, c.h);
        expected += c.rebuilt;
        EXPECT_EQ(cDecal::GetBuiltMeshCount(), expected);
    }
}

TEST_F(Decals, WithoutAHeightMapThereIsNoMeshAndTheFaultIsReported)
{
    // The map is hidden before the start, since that is when the mesh would be built.
    m_Level.WithMap = false;
    m_Decal.Start();
    EXPECT_EQ(m_Decal.GetGroundMesh(), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("HeightMap"), std::string::npos);
}

TEST_F(Decals, ARandomTurnIsAHundredthStepOfAFifteenthRadianAndDecalsOfPlayJoinTheRecycler)
{
    // The turn and the time of death are both set before Start; the rotation and the group are
    // read after it.
    m_Base.SetRandomRot(true);
    m_Decal.SetDiedAt(12.0f);
    m_Decal.Start();
    const tQuat q = m_Decal.GetRot();
    bool onAStep = false;
    for (int k = 0; k <= 100; ++k)
    {
        // Step k is a turn of k/15 radians about z, so the hundredth is about 6.67, a little more
        // than a full circle.
        const tQuat step = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(k) / 15.0f);
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1 and its sign is ignored.
        onAStep = onAStep || std::fabs(std::fabs(step.Dot(q)) - 1.0f) < 1e-5f;
    }
    EXPECT_TRUE(onAStep);
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("REC_Decals"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetMembers().Contains(&m_Decal));
}
