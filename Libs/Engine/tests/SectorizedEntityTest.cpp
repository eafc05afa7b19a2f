// Sectorized entities keep themselves sorted into the world's sector grid: re-sorting after moves beyond
// the threshold, after rotations of the box methods, and leaving the grid when they die.
#include <gtest/gtest.h>

#include "Libs/Engine/BaseHolder.h"
#include "Libs/Engine/SectorGrid.h"
#include "Libs/Engine/SectorizedEntity.h"
#include "Libs/Runtime/Quat.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
// Counts the sorting calls per method and sorts as the grid does.
class cCountingGrid : public cSectorGrid
{
public:
    cCountingGrid() : cSectorGrid(tVec3(-100, -100, -100), tVec3(100, 100, 100), 10, 10, 1) {}
    void SortPrecise(cSectorGridEntry& entry) override
    {
        ++calls[0];
        cSectorGrid::SortPrecise(entry);
    }
    void SortFast(cSectorGridEntry& entry) override
    {
        ++calls[1];
        cSectorGrid::SortFast(entry);
    }
    void SortBySphere(cSectorGridEntry& entry) override
    {
        ++calls[2];
        cSectorGrid::SortBySphere(entry);
    }
    void SortByPosition(cSectorGridEntry& entry) override
    {
        ++calls[3];
        cSectorGrid::SortByPosition(entry);
    }
    int32_t Total() const { return calls[0] + calls[1] + calls[2] + calls[3]; }

    int32_t calls[4] = {0, 0, 0, 0};
};

class SectorizedEntityTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Grid = new cCountingGrid();
        NewWorld().SetSectorGrid(m_Grid);
    }

    cSectorizedEntity* PlaceSectorized(const char* templateName, const tVec3& position)
    {
        return dynamic_cast<cSectorizedEntity*>(Place(templateName, position));
    }

    cCountingGrid* m_Grid = nullptr;
};
} // namespace

TEST_F(SectorizedEntityTest, MovesResortOnlyBeyondATenthOfTheThresholdFromTheLastSortedPosition)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(0, 0, 0));
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->IsSectorized());
    // Placed at the origin, yet sorted: the last sorted position starts outside every level.
    EXPECT_GE(m_Grid->calls[kSectorBySphere], 1);
    EXPECT_TRUE(tank->GetGridEntry().m_InGrid);

    struct Step
    {
        tVec3 position;
        bool resorts;
    };
    const Step steps[] = {
        {{0.15f, 0, 0}, false}, // 0.15 from the reference
        {{0.30f, 0, 0}, true},  // two small steps add up
        {{0.30f, 0.19f, 0}, false},
        {{0.30f, 0.45f, 0}, true},
        {{0.30f, 0.45f, 0.21f}, true},
    };
    for (const Step& step : steps)
    {
        const int32_t before = m_Grid->Total();
        tank->SetPos(step.position);
        EXPECT_EQ(m_Grid->Total() - before, step.resorts ? 1 : 0) << step.position.x << " " << step.position.y;
        if (step.resorts)
        {
            EXPECT_FLOAT_EQ(tank->GetLastSortedPosition().y, step.position.y);
        }
    }
}

TEST_F(SectorizedEntityTest, RotationsResortTheBoxMethodsAtOnceAndNoOthers)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(5, 5, 0));
    cSectorizedEntity* scout = PlaceSectorized("Scout", tVec3(-5, -5, 0));
    ASSERT_TRUE(tank && scout);
    const tQuat turn = tQuat::FromAxisAngle(0, 0, 1, 0.5f);

    int32_t before = m_Grid->Total();
    tank->SetRot(turn);
    scout->SetRot(turn);
    EXPECT_EQ(m_Grid->Total(), before);

    auto* base = dynamic_cast<cSectorizedEntityBase*>(tank->GetEntityBase());
    ASSERT_NE(base, nullptr);
    base->SetSectorMethod(kSectorPrecise);
    before = m_Grid->calls[kSectorPrecise];
    const tVec3 sorted = tank->GetLastSortedPosition();
    tank->SetRot(tQuat::FromAxisAngle(0, 0, 1, 1.0f));
    EXPECT_EQ(m_Grid->calls[kSectorPrecise], before + 1);
    EXPECT_FLOAT_EQ(tank->GetLastSortedPosition().x, sorted.x);
}

TEST_F(SectorizedEntityTest, PositionMethodListsExactlyTheCellOfThePositionAndLeavesOutsideTheGrid)
{
    cSectorizedEntity* scout = PlaceSectorized("Scout", tVec3(-95, -95, 0));
    ASSERT_NE(scout, nullptr);
    cSectorGridEntry& entry = scout->GetGridEntry();
    ASSERT_EQ(entry.GetCellCount(), 1);
    EXPECT_EQ(entry.GetCells()[0]->GetIndex(), 0);
    EXPECT_TRUE(entry.m_OneCell);

    scout->SetPos(tVec3(95, -95, 0));
    ASSERT_EQ(entry.GetCellCount(), 1);
    EXPECT_EQ(entry.m_CurrentCell->GetIndex(), 9);
    EXPECT_EQ(m_Grid->GetCell(0)->GetEntries().GetCount(), 0);
    EXPECT_EQ(m_Grid->GetCell(9)->GetEntries().GetCount(), 1);

    scout->SetPos(tVec3(500, 0, 0));
    EXPECT_EQ(entry.GetCellCount(), 0);
    EXPECT_FALSE(entry.m_InGrid);
    EXPECT_EQ(m_Grid->GetCell(9)->GetEntries().GetCount(), 0);

    scout->SetPos(tVec3(-95, 95, 0));
    EXPECT_EQ(entry.m_CurrentCell->GetIndex(), 90);
    scout->Release(); // the dying entity leaves its cell
    EXPECT_EQ(m_Grid->GetCell(90)->GetEntries().GetCount(), 0);
}

TEST_F(SectorizedEntityTest, WithoutTemplateAnEntityAnswersSphereButNeverEntersTheGrid)
{
    auto* loose = static_cast<cSectorizedEntity*>(cSectorizedEntity::GetClassDescriptor()->CreateInstance());
    loose->AssignId();
    EXPECT_EQ(loose->GetSectorMethod(), kSectorBySphere);
    EXPECT_FALSE(loose->IsSectorized());
    loose->SetModelName("loose.tmod");
    loose->SetPos(tVec3(3, 3, 0));
    EXPECT_EQ(m_Grid->Total(), 0);
    loose->Release(); // never in the grid: nothing to take out
    EXPECT_EQ(m_Grid->Total(), 0);
}

TEST_F(SectorizedEntityTest, ATemplateThatIsNoSectorizedTemplateKeepsTheEntityOutOfTheGrid)
{
    cEntityBase* crate = Game().GetBaseHolder()->GetBase("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(dynamic_cast<cSectorizedEntityBase*>(crate), nullptr);
    auto* entity = static_cast<cSectorizedEntity*>(cSectorizedEntity::GetClassDescriptor()->CreateInstance());
    entity->AssignId();
    crate->SetSynchroniztaionNeeded(true);
    entity->SetEntityBase(crate); // no class check on this path
    ASSERT_TRUE(entity->IsSynchronised());
    EXPECT_FALSE(entity->IsSectorized());
    entity->SetModelName("loose.tmod");
    entity->SetPos(tVec3(3, 3, 0));
    EXPECT_EQ(m_Grid->Total(), 0);
    entity->Release();
}

TEST_F(SectorizedEntityTest, TurningSectorizedOffStopsResortingButKeepsTheCells)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(0, 0, 0));
    ASSERT_NE(tank, nullptr);
    const int32_t cells = tank->GetGridEntry().GetCellCount();
    ASSERT_GT(cells, 0);
    dynamic_cast<cSectorizedEntityBase*>(tank->GetEntityBase())->SetSectorized(false);
    const int32_t before = m_Grid->Total();
    tank->SetPos(tVec3(50, 50, 0));
    EXPECT_EQ(m_Grid->Total(), before);
    EXPECT_EQ(tank->GetGridEntry().GetCellCount(), cells);
    // The destructor still takes it out of the grid.
    tank->Release();
    for (int32_t i = 0; i < m_Grid->GetCellCount(); ++i)
        EXPECT_EQ(m_Grid->GetCell(i)->GetEntries().GetCount(), 0);
}
