// The sector grid: set-up, cell lookup, linking and removal, and the three queries with their stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
// A plain object listed in cells.
struct tLooseMember
{
    cReferencedObject owner;
    cSectorMember member{&owner};
};

class SectorGridTest : public ::testing::Test
{
protected:
    // 10 x 10 x 1 cells of 8 x 8 x 10000 over (0, 0, -5000) to (80, 80, 5000).
    void SetUp() override { m_Grid.Init(10, tVec3(0, 0, -5000), tVec3(80, 80, 5000), 10, 1); }

    tLooseMember& Member(int32_t ix, int32_t iy)
    {
        m_Members.push_back(std::make_unique<tLooseMember>());
        m_Grid.LinkMember(m_Members.back()->member, *m_Grid.GetCell(ix, iy, 0));
        return *m_Members.back();
    }

    int32_t CountInBox(const tVec3& minimum, const tVec3& maximum)
    {
        tPtrArray<cObject*> out{1};
        m_Grid.NewQuery();
        m_Grid.CollectInBox(minimum, maximum, out);
        return out.GetCount();
    }

    cSectorGrid m_Grid;
    std::vector<std::unique_ptr<tLooseMember>> m_Members;
};
} // namespace

TEST_F(SectorGridTest, InitSizesCellsAndIndexesThemZThenYThenX)
{
    EXPECT_EQ(m_Grid.GetCellCount(), 100);
    EXPECT_FLOAT_EQ(m_Grid.GetCellSize().x, 8.0f);
    EXPECT_FLOAT_EQ(m_Grid.GetCellSize().z, 10000.0f);
    EXPECT_FLOAT_EQ(m_Grid.GetCellRadius(), 0.5f * std::sqrt(64.0f + 64.0f + 1.0e8f));
    EXPECT_EQ(m_Grid.GetCellAt(tVec3(8, 0, 0))->GetIndex(), 1);
    EXPECT_EQ(m_Grid.GetCellAt(tVec3(0, 8, 0))->GetIndex(), 10);
    const cSectorCell* cell = m_Grid.GetCell(3, 2, 0);
    EXPECT_EQ(cell->GetIndex(), 23);
    EXPECT_FLOAT_EQ(cell->GetMinimum().x, 24.0f);
    EXPECT_FLOAT_EQ(cell->GetMaximum().y, 24.0f);
    // A second Init rebuilds the cells and lets go of the members.
    tLooseMember& loose = Member(1, 1);
    m_Grid.Init(2, tVec3(0, 0, 0), tVec3(10, 10, 10), 2, 2);
    EXPECT_EQ(m_Grid.GetCellCount(), 8);
    EXPECT_EQ(loose.member.GetCellCount(), 0);
    m_Grid.Init(0, tVec3(0, 0, 0), tVec3(10, 10, 10), 2, 2);
    EXPECT_EQ(m_Grid.GetCellCount(), 0);
    EXPECT_EQ(m_Grid.GetCellAt(tVec3(1, 1, 1)), nullptr);
}

TEST_F(SectorGridTest, CellLookupTakesTheMinimumCornerAndNotTheMaximumNorAnythingNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        tVec3 point;
        int32_t index; // -1: no cell
    };
    const Case cases[] = {
        {{0, 0, -5000}, 0},   {{79.99f, 0, 0}, 9},      {{80, 0, 0}, -1},   {{0, 80, 0}, -1},
        {{0, 0, 5000}, -1},   {{-0.01f, 0, 0}, -1},     {{nan, 0, 0}, -1},  {{0, inf, 0}, -1},
        {{1e30f, 1e30f, 0}, -1}, {{-1e30f, 5, 0}, -1},
    };
    for (const Case& c : cases)
    {
        const cSectorCell* cell = m_Grid.GetCellAt(c.point);
        EXPECT_EQ(cell != nullptr ? cell->GetIndex() : -1, c.index) << c.point.x << " " << c.point.y;
    }
    const tSectorCoordinates far = m_Grid.GetCellCoordinates(tVec3(nan, 1e30f, -1e30f));
    EXPECT_EQ(m_Grid.GetCell(far.x, far.y, far.z), nullptr);
    EXPECT_LT(far.x, 0);
    EXPECT_GT(far.y, 10);
}

TEST_F(SectorGridTest, ABoxEndingOnACellBorderIncludesTheNextCell)
{
    Member(0, 0);
    Member(1, 0);
    Member(2, 0);
    EXPECT_EQ(CountInBox(tVec3(0, 0, 0), tVec3(7.99f, 1, 0)), 1);
    EXPECT_EQ(CountInBox(tVec3(0, 0, 0), tVec3(8.0f, 1, 0)), 2);
    EXPECT_EQ(CountInBox(tVec3(-100, -100, -1e6f), tVec3(16.0f, 1, 1e6f)), 3);
    EXPECT_EQ(CountInBox(tVec3(100, 100, 0), tVec3(200, 200, 0)), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CountInBox(tVec3(nan, 0, 0), tVec3(80, 80, 0)), 0);
}

TEST_F(SectorGridTest, AMemberInFourCellsIsFoundOnceAndTheStampHidesItFromAQueryWithoutNewQuery)
{
    tLooseMember& big = Member(4, 4);
    m_Grid.LinkMemberToCellRange(big.member, 4.9f, 4.0f, 0.0f, 5.9f, 5.7f, 0.0f); // 4..5 x 4..5, (4, 4) again
    ASSERT_EQ(big.member.GetCellCount(), 5);
    EXPECT_TRUE(big.member.m_InGrid);
    tPtrArray<cObject*> out{1};
    m_Grid.NewQuery();
    m_Grid.CollectInBox(tVec3(32, 32, 0), tVec3(47, 47, 0), out);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], &big.owner);
    // Appended, not cleared; and no new query: nothing again.
    m_Grid.CollectInBox(tVec3(32, 32, 0), tVec3(47, 47, 0), out);
    EXPECT_EQ(out.GetCount(), 1);
    m_Grid.NewQuery();
    m_Grid.CollectInBox(tVec3(32, 32, 0), tVec3(47, 47, 0), out);
    EXPECT_EQ(out.GetCount(), 2);
}

TEST_F(SectorGridTest, RemovalSwapsTheLastMemberInAndLeavesOtherCellsAlone)
{
    tLooseMember& a = Member(0, 0);
    tLooseMember& b = Member(0, 0);
    tLooseMember& c = Member(0, 0);
    m_Grid.RemoveMember(a.member);
    const auto& members = m_Grid.GetCell(0, 0, 0)->GetMembers();
    ASSERT_EQ(members.GetCount(), 2);
    EXPECT_EQ(members[0], &c.member);
    EXPECT_EQ(members[1], &b.member);
    EXPECT_TRUE(a.member.m_InGrid == false); // never set by LinkMember alone
    EXPECT_FALSE(m_Grid.GetCell(1, 0, 0)->RemoveMember(&b.member));
    EXPECT_EQ(m_Grid.GetCell(0, 0, 0)->GetMembers().GetCount(), 2);
}

TEST_F(SectorGridTest, AMemberThatDiesLeavesEveryCellAndTheGridThatDiesLeavesItsMembersNoCells)
{
    auto doomed = std::make_unique<tLooseMember>();
    m_Grid.LinkMemberToCellRange(doomed->member, 0, 0, 0, 2, 2, 0);
    EXPECT_EQ(m_Grid.GetCell(1, 1, 0)->GetMembers().GetCount(), 1);
    doomed.reset();
    for (int32_t i = 0; i < m_Grid.GetCellCount(); ++i)
        EXPECT_EQ(m_Grid.GetCellByIndex(i)->GetMembers().GetCount(), 0);

    tLooseMember survivor;
    {
        cSectorGrid gone;
        gone.Init(2, tVec3(0, 0, 0), tVec3(2, 2, 2), 2, 1);
        gone.LinkMemberToCellRange(survivor.member, 0, 0, 0, 1, 1, 0);
        EXPECT_EQ(survivor.member.GetCellCount(), 4);
    }
    EXPECT_EQ(survivor.member.GetCellCount(), 0);
}

TEST_F(SectorGridTest, LinkingAFarOrNotFiniteRangeStaysInsideTheGrid)
{
    tLooseMember loose;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    m_Grid.LinkMemberToCellRange(loose.member, -1e30f, 8.9f, 0, 1e30f, 9.9f, 1e30f);
    EXPECT_EQ(loose.member.GetCellCount(), 20); // rows 8 and 9
    m_Grid.RemoveMember(loose.member);
    m_Grid.LinkMemberToCellRange(loose.member, nan, 0, 0, nan, 0, 0);
    EXPECT_EQ(loose.member.GetCellCount(), 0);
    m_Grid.LinkMemberToCellRange(loose.member, -0.9f, -0.9f, 0, -0.5f, -0.5f, 0); // truncated to 0
    EXPECT_EQ(loose.member.GetCellCount(), 1);
}

TEST_F(SectorGridTest, SegmentPassesNearOnATable)
{
    struct Case
    {
        tVec3 m;
        tVec3 d;
        float length;
        float r;
        bool near;
    };
    const tVec3 s(0, 0, 0);
    const tVec3 x(1, 0, 0);
    const Case cases[] = {
        {{5, 0.9f, 0}, x, 10, 1, true},    {{5, 1.0f, 0}, x, 10, 1, false}, // strictly within r of the line
        {{-0.9f, 0, 0}, x, 10, 1, true},   {{-1.0f, 0, 0}, x, 10, 1, false}, // before the start
        {{10.9f, 0, 0}, x, 10, 1, true},   {{11.0f, 0, 0}, x, 10, 1, false}, // past the end
        {{3, 3, 3}, tVec3(), 0, 1, true},  // the zero direction passes everything
        {{0, 0, 5}, tVec3(0, 0, -1), 10, 2, false}, {{0, 0, -5}, tVec3(0, 0, -1), 10, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cSectorGrid::SegmentPassesNear(c.m, s, c.d, c.length, c.r), c.near) << c.m.x << " " << c.m.y;
}

TEST_F(SectorGridTest, SegmentQueryFindsTheMembersOfTheCellsThatTheSegmentPassesNear)
{
    // A flat grid (cells 8 x 8 x 1, centres at 4 + 8 k, a cell radius of sqrt(4^2 + 4^2 + 0.5^2) = 5.68) so
    // that the cell radius does not cover everything; one member per cell, numbered 10 y + x.
    m_Grid.Init(10, tVec3(0, 0, 0), tVec3(80, 80, 1), 10, 1);
    for (int32_t iy = 0; iy < 10; ++iy)
        for (int32_t ix = 0; ix < 10; ++ix)
            Member(ix, iy);
    auto cellsOf = [](int32_t first, int32_t last, int32_t step) {
        std::vector<int32_t> cells;
        for (int32_t i = first; i <= last; i += step)
            cells.push_back(i);
        return cells;
    };
    // The diagonal with radius 1: the cells beside it have their centres 8 / sqrt(2) = 5.66 away, under
    // 1 + 5.68; those two off are 11.3 away.
    std::vector<int32_t> diagonal;
    for (int32_t iy = 0; iy < 10; ++iy)
        for (int32_t ix = std::max(0, iy - 1); ix <= std::min(9, iy + 1); ++ix)
            diagonal.push_back(10 * iy + ix);
    std::vector<int32_t> twoRows = cellsOf(0, 19, 1);
    struct Case
    {
        tVec3 from;
        tVec3 to;
        float radius;
        std::vector<int32_t> cells;
    };
    const Case cases[] = {
        // Along row 0: row 1's centres are 8 away.
        {{4, 4, 0.5f}, {76, 4, 0.5f}, 0.0f, cellsOf(0, 9, 1)},
        {{4, 4, 0.5f}, {76, 76, 0.5f}, 1.0f, diagonal},
        // A point: the one cell it is in.
        {{20, 20, 0.5f}, {20, 20, 0.5f}, 0.0f, {22}},
        // On the border of rows 0 and 1: only the range grown by the radius reaches row 0.
        {{4, 8, 0.5f}, {76, 8, 0.5f}, 0.0f, cellsOf(10, 19, 1)},
        {{4, 8, 0.5f}, {76, 8, 0.5f}, 0.5f, twoRows},
        // Down column 3 from row 2 to row 5.
        {{28, 20, 0.5f}, {28, 44, 0.5f}, 0.0f, cellsOf(23, 53, 10)},
    };
    for (const Case& c : cases)
    {
        tPtrArray<cObject*> out{1};
        m_Grid.NewQuery();
        m_Grid.CollectAlongSegment(c.from, c.to, c.radius, out);
        std::vector<int32_t> cells;
        for (int32_t i = 0; i < out.GetCount(); ++i)
            for (size_t k = 0; k < m_Members.size(); ++k)
                if (&m_Members[k]->owner == out[i])
                    cells.push_back(int32_t(k));
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(cells, c.cells) << c.from.x << ", " << c.from.y << " to " << c.to.x << ", " << c.to.y;
    }
}

namespace
{
// Starts a second query on the same grid from inside the first one's visits.
class cNestingVisitor : public cSectorVisitor
{
public:
    explicit cNestingVisitor(cSectorGrid& grid) : m_Grid(grid) {}
    void Visit(cObject* owner) override
    {
        outer.push_back(owner);
        tPtrArray<cObject*> found{1};
        m_Grid.NewQuery();
        m_Grid.CollectInBox(tVec3(0, 0, 0), tVec3(20, 20, 0), found);
        inner.push_back(found.GetCount());
    }

    std::vector<cObject*> outer;
    std::vector<int32_t> inner;

private:
    cSectorGrid& m_Grid;
};
} // namespace

TEST_F(SectorGridTest, AQueryStartedInsideAnotherSkipsNobodyAndRepeatsNobody)
{
    tLooseMember& wide = Member(0, 0);
    m_Grid.LinkMember(wide.member, *m_Grid.GetCell(1, 0, 0));
    m_Grid.LinkMember(wide.member, *m_Grid.GetCell(2, 0, 0));
    Member(1, 0);
    Member(2, 1);
    cNestingVisitor visitor(m_Grid);
    m_Grid.NewQuery();
    m_Grid.VisitInBox(tVec3(0, 0, 0), tVec3(20, 20, 0), visitor);
    ASSERT_EQ(visitor.outer.size(), 3u);
    EXPECT_EQ(visitor.outer[0], &wide.owner);
    EXPECT_EQ(visitor.inner, (std::vector<int32_t>{3, 3, 3}));
    // After the nesting the stamp rule holds again.
    EXPECT_EQ(CountInBox(tVec3(0, 0, 0), tVec3(20, 20, 0)), 3);
}

// ---- With entities ----

namespace
{
class SectorGridEntityTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        cWorld& world = NewWorld();
        world.BuildSectorGrids(81, 81); // 80 x 80: 10 x 10 entity cells
        m_Grid = world.GetSectorGrid();
    }

    // A started entity of the template whose model has the box (local corners) at the position.
    cSectorizedEntity* Boxed(const char* templateName, const tVec3& position, const tVec3& low, const tVec3& high)
    {
        auto* entity = dynamic_cast<cSectorizedEntity*>(Place(templateName, tVec3(-1000, -1000, 0)));
        if (entity == nullptr || !entity->GetModel())
            return nullptr;
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->SetName("BOX");
        model->CreateBuffers(2, 0, 0, 0, kBufferPositions);
        tBoundingBox box;
        if (tVec3* data = model->m_Streams.GetPositions(0)->Lock())
        {
            data[0] = low;
            data[1] = high;
            model->m_Streams.GetPositions(0)->Unlock();
        }
        box.AddPoint(low);
        box.AddPoint(high);
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        entity->GetModel()->AddChild(tRefPtr<cTNode>(model.Get()));
        entity->GetModel()->UpdateBoundingBox();
        entity->SetPos(position);
        return entity;
    }

    static void SetMethod(cSectorizedEntity* entity, int32_t method)
    {
        dynamic_cast<cSectorizedEntityBase*>(entity->GetEntityBase())->SetSectorMethod(method);
    }

    std::vector<int32_t> Cells(cSectorizedEntity* entity)
    {
        std::vector<int32_t> cells;
        cSectorRecord& record = entity->GetSectorRecord();
        for (int32_t i = 0; i < record.GetCellCount(); ++i)
            cells.push_back(record.GetCellAt(i)->GetIndex());
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    cSectorGrid* m_Grid = nullptr;
};
} // namespace

TEST_F(SectorGridEntityTest, TheWorldBuildsThreeGridsOverTheLevel)
{
    cWorld* world = cWorld::GetCurrent();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(m_Grid->GetCellCount(), 100);
    EXPECT_EQ(world->GetSectorGrid(1)->GetCellCount(), 25);
    EXPECT_EQ(world->GetSectorGrid(cWorld::kIntersectGrid)->GetCellCount(), 25);
    EXPECT_FLOAT_EQ(m_Grid->GetMaximum().x, 80.0f);
    EXPECT_FLOAT_EQ(m_Grid->GetMinimum().z, -5000.0f);
    world->BuildSectorGrids(1.0f, 200.0f);
    EXPECT_EQ(world->GetSectorGrid(), m_Grid); // the same grid, not set up again
    EXPECT_EQ(m_Grid->GetCellCount(), 100);
    world->BuildSectorGrids(std::numeric_limits<float>::quiet_NaN(), 1e30f);
    EXPECT_EQ(m_Grid->GetCellCount(), 100);
}

TEST_F(SectorGridEntityTest, EachMethodRegistersAnEntityMovingAcrossCells)
{
    struct Case
    {
        int32_t method;
        std::vector<int32_t> first;  // box 2 x 2 x 2 about (12, 12, 0)
        std::vector<int32_t> second; // about (24, 12, 0): over the border of two cells
    };
    const Case cases[] = {
        {kSectorPrecise, {11}, {12, 13}},
        {kSectorFast, {11}, {12, 13}},
        {kSectorBySphere, {11}, {12, 13}},
        {kSectorByPosition, {11}, {13}},
    };
    for (const Case& c : cases)
    {
        cSectorizedEntity* tank = Boxed("Tank", tVec3(12, 12, 0), tVec3(-1, -1, -1), tVec3(1, 1, 1));
        ASSERT_NE(tank, nullptr);
        SetMethod(tank, c.method);
        tank->SetPos(tVec3(12.5f, 12, 0));
        EXPECT_EQ(Cells(tank), c.first) << c.method;
        tank->SetPos(tVec3(24, 12, 0));
        EXPECT_EQ(Cells(tank), c.second) << c.method;
        tank->Release();
        for (int32_t i = 0; i < m_Grid->GetCellCount(); ++i)
            EXPECT_EQ(m_Grid->GetCellByIndex(i)->GetMembers().GetCount(), 0) << c.method;
    }
}

TEST_F(SectorGridEntityTest, SmallMovesUnderTheThresholdKeepTheRegistration)
{
    cSectorizedEntity* tank = Boxed("Tank", tVec3(12, 12, 0), tVec3(-1, -1, -1), tVec3(1, 1, 1));
    ASSERT_NE(tank, nullptr);
    SetMethod(tank, kSectorByPosition);
    tank->SetPos(tVec3(15.9f, 12, 0));
    EXPECT_EQ(Cells(tank), (std::vector<int32_t>{11}));
    // 0.19 further: squared 0.0361, not above 0.04; the cell it stands in is not looked at.
    tank->SetPos(tVec3(16.09f, 12, 0));
    EXPECT_EQ(Cells(tank), (std::vector<int32_t>{11}));
    tank->SetPos(tVec3(16.11f, 12, 0)); // 0.21 from the last registration
    EXPECT_EQ(Cells(tank), (std::vector<int32_t>{12}));
    tank->Release();
}

TEST_F(SectorGridEntityTest, TheSphereMethodUsesTheWorldBoxAndARotatedLongBoxDiffersByMethod)
{
    // A box 1 x 1 inside cell 11: its world sphere (radius about 0.87) stays inside too.
    cSectorizedEntity* small = Boxed("Tank", tVec3(12, 12, 0), tVec3(-0.5f, -0.5f, -0.5f), tVec3(0.5f, 0.5f, 0.5f));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Cells(small), (std::vector<int32_t>{11}));
    EXPECT_TRUE(small->GetSectorRecord().m_SingleCellMode);
    small->Release();

    // A thin box 56 long turned by 45 degrees: the fast method takes the whole square range, the precise one
    // drops the cells wholly beside the box.
    cSectorizedEntity* beam = Boxed("Tank", tVec3(40, 40, 0), tVec3(-28, -0.5f, -1), tVec3(28, 0.5f, 1));
    ASSERT_NE(beam, nullptr);
    SetMethod(beam, kSectorFast);
    beam->SetRot(tQuat::FromAxisAngle(0, 0, 1, 0.785398f));
    beam->SetPos(tVec3(40.5f, 40, 0));
    const size_t fast = Cells(beam).size();
    SetMethod(beam, kSectorPrecise);
    beam->SetPos(tVec3(40, 40, 0));
    const size_t precise = Cells(beam).size();
    EXPECT_EQ(fast, 36u); // 6 x 6
    EXPECT_GE(precise, 6u);
    EXPECT_LT(precise, fast);
    beam->Release();
}

TEST_F(SectorGridEntityTest, AFlatDecalLandsPreciselyInTheCellsItCovers)
{
    // No height at all, 12 x 12 about (16, 16): x and y 10 to 22 cover the cells 1 and 2 of each row.
    cSectorizedEntity* decal = Boxed("Tank", tVec3(16, 16, 0), tVec3(-6, -6, 0), tVec3(6, 6, 0));
    ASSERT_NE(decal, nullptr);
    SetMethod(decal, kSectorPrecise);
    decal->SetPos(tVec3(16.5f, 16, 0));
    EXPECT_EQ(Cells(decal), (std::vector<int32_t>{11, 12, 21, 22}));
    // Flat in x instead: a wall 12 long in y and 2 high at x 20, in the cells of column 2.
    cSectorizedEntity* wall = Boxed("Tank", tVec3(20, 16, 0), tVec3(0, -6, -1), tVec3(0, 6, 1));
    ASSERT_NE(wall, nullptr);
    SetMethod(wall, kSectorPrecise);
    wall->SetPos(tVec3(20, 16.5f, 0));
    EXPECT_EQ(Cells(wall), (std::vector<int32_t>{12, 22}));
    decal->Release();
    wall->Release();
}

TEST_F(SectorGridEntityTest, RadiusQueryIsStrictAndFiltersByClass)
{
    // Boxes of half sides 1.5 and 2: a bounding radius of exactly 2.5.
    cSectorizedEntity* a = Boxed("Tank", tVec3(20, 20, 0), tVec3(-1.5f, -2, 0), tVec3(1.5f, 2, 0));
    cSectorizedEntity* b = Boxed("Scout", tVec3(30, 20, 0), tVec3(-1.5f, -2, 0), tVec3(1.5f, 2, 0));
    ASSERT_TRUE(a && b);
    ASSERT_FLOAT_EQ(a->GetBoundingRadius(), 2.5f);
    auto count = [&](const tVec3& centre, float r, const cClassDescriptor* descriptor) {
        tPtrArray<cEntity*> out{1};
        m_Grid->NewQuery();
        m_Grid->CollectInRadius(centre, r, out, descriptor);
        return out.GetCount();
    };
    // Touching exactly is not enough: the query sphere ends where a's sphere begins (distance 4).
    EXPECT_EQ(count(tVec3(24, 20, 0), 1.5f, nullptr), 0);
    EXPECT_EQ(count(tVec3(24, 20, 0), 1.51f, nullptr), 1);
    EXPECT_EQ(count(tVec3(25, 20, 0), 10.0f, nullptr), 2);
    // A class no entity here is of: both visited and stamped, none taken.
    EXPECT_EQ(count(tVec3(25, 20, 0), 10.0f, cSectorizedEntityBase::GetClassDescriptor()), 0);
    EXPECT_EQ(count(tVec3(25, 20, 0), 10.0f, cSectorizedEntity::GetClassDescriptor()), 2);
    a->Release();
    b->Release();
}

TEST_F(SectorGridEntityTest, DrawSectorsListensToTheWorldOnlyWhenTheSettingIsOn)
{
    cWorld* world = cWorld::GetCurrent();
    ASSERT_NE(world, nullptr);
    cSectorGrid quiet;
    quiet.Init(2, tVec3(0, 0, 0), tVec3(2, 2, 2), 2, 1);
    EXPECT_NE(GetSettings()->FindSetting("Debug", "DrawSectors"), nullptr);
    GetSettings()->SetNumber("Debug", "DrawSectors", 1.0f, 1, 0);
    cSectorGrid drawing;
    drawing.Init(2, tVec3(0, 0, 0), tVec3(2, 2, 2), 2, 1);
    world->PostMessage(kWorldMsg8);
    EXPECT_EQ(quiet.GetDrawVisits(), 0);
    EXPECT_EQ(drawing.GetDrawVisits(), 4);
    world->PostMessage(kWorldMsg7);
    EXPECT_EQ(drawing.GetDrawVisits(), 4);
}
