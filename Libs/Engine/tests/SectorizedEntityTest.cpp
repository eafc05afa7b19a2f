// Sectorized entities keep themselves sorted into the world's sector grid: re-sorting after moves beyond
// the threshold, after rotations of the box methods, and leaving the grid when they die.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Runtime/Quat.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
// Each test starts in a new world with its own grid, places entities and then moves, turns or
// releases them. Two values show the outcome: the last sorted position, which follows the entity
// when it is sorted again, and the sector record, which holds the cells it is listed in. The tests
// read the same listing from the grid's side through the members of its cells. Two tests build an
// entity without a usable template and expect it to stay at its never-sorted position.
class SectorizedEntityTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Grid = new cSectorGrid();
        // The bounds span 200 units, and the cell indices expected further down (0, 9 and 90) show
        // ten cells to a row, each 20 wide: the index is column + 10 * row.
        m_Grid->Init(10, tVec3(-100, -100, -100), tVec3(100, 100, 100), 10, 1);
        NewWorld().SetSectorGrid(m_Grid);
    }

    // Gives null when the template makes an entity of another class, so the callers assert the
    // result before using it.
    cSectorizedEntity* PlaceSectorized(const char* templateName, const tVec3& position)
    {
        return dynamic_cast<cSectorizedEntity*>(Place(templateName, position));
    }

    cSectorGrid* m_Grid = nullptr;
};
} // namespace

TEST_F(SectorizedEntityTest, MovesResortOnlyBeyondATenthOfTheThresholdFromTheLastSortedPosition)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(0, 0, 0));
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->IsSectorized());
    // Placed at the origin, yet registered: the last registered position starts outside every level.
    EXPECT_TRUE(tank->GetSectorRecord().IsRegistered());
    EXPECT_FLOAT_EQ(tank->GetLastSortedPosition().x, 0.0f);

    struct Step
    {
        tVec3 position;
        bool resorts;
    };
    // The distance counts from the last sorted position, not from the last position set. After
    // 0.15 that is still the origin, so 0.30 is a full 0.30 away and sorts. Then y 0.19 is too
    // near, 0.45 is not, and a step of 0.21 along z is enough: the limit lies between 0.19 and
    // 0.21.
    const Step steps[] = {
        {{0.15f, 0, 0}, false}, // 0.15 from the reference
        {{0.30f, 0, 0}, true},  // two small steps add up
        {{0.30f, 0.19f, 0}, false},
        {{0.30f, 0.45f, 0}, true},
        {{0.30f, 0.45f, 0.21f}, true},
    };
    for (const Step& step : steps)
    {
        tank->SetPos(step.position);
        EXPECT_EQ(tank->GetLastSortedPosition() == step.position, step.resorts)
            << step.position.x << " " << step.position.y;
    }
}

TEST_F(SectorizedEntityTest, RotationsResortTheBoxMethodsAtOnceAndNoOthers)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(5, 5, 0));
    cSectorizedEntity* scout = PlaceSectorized("Scout", tVec3(-5, -5, 0));
    ASSERT_TRUE(tank && scout);
    const tQuat turn = tQuat::FromAxisAngle(0, 0, 1, 0.5f);

    tank->SetRot(turn);
    scout->SetRot(turn);
    EXPECT_EQ(tank->GetSectorRecord().GetCellCount(), 1);
    EXPECT_EQ(scout->GetSectorRecord().GetCellCount(), 1);

    // The precise method re-registers on the turn: without a model box it lists the entity nowhere.
    auto* base = dynamic_cast<cSectorizedEntityBase*>(tank->GetEntityBase());
    ASSERT_NE(base, nullptr);
    base->SetSectorMethod(kSectorPrecise);
    const tVec3 sorted = tank->GetLastSortedPosition();
    // The method was changed on the template while the tank stood still, so the fall from one cell
    // to none can come from this turn alone.
    tank->SetRot(tQuat::FromAxisAngle(0, 0, 1, 1.0f));
    EXPECT_EQ(tank->GetSectorRecord().GetCellCount(), 0);
    EXPECT_FLOAT_EQ(tank->GetLastSortedPosition().x, sorted.x);
}

TEST_F(SectorizedEntityTest, PositionMethodListsExactlyTheCellOfThePositionAndLeavesOutsideTheGrid)
{
    cSectorizedEntity* scout = PlaceSectorized("Scout", tVec3(-95, -95, 0));
    ASSERT_NE(scout, nullptr);
    cSectorRecord& record = scout->GetSectorRecord();
    ASSERT_EQ(record.GetCellCount(), 1);
    EXPECT_EQ(record.GetCellAt(0)->GetIndex(), 0);
    EXPECT_TRUE(record.m_SingleCellMode);

    scout->SetPos(tVec3(95, -95, 0));
    ASSERT_EQ(record.GetCellCount(), 1);
    EXPECT_EQ(record.m_SingleCell->GetIndex(), 9);
    EXPECT_EQ(m_Grid->GetCellByIndex(0)->GetMembers().GetCount(), 0);
    EXPECT_EQ(m_Grid->GetCellByIndex(9)->GetMembers().GetCount(), 1);

    // A position beyond the bounds is not pulled back to an edge cell: the entity leaves the grid,
    // and the next position inside lists it again.
    scout->SetPos(tVec3(500, 0, 0));
    EXPECT_EQ(record.GetCellCount(), 0);
    EXPECT_FALSE(record.IsRegistered());
    EXPECT_EQ(m_Grid->GetCellByIndex(9)->GetMembers().GetCount(), 0);

    scout->SetPos(tVec3(-95, 95, 0));
    EXPECT_EQ(record.m_SingleCell->GetIndex(), 90);
    scout->Release(); // the dying entity leaves its cell
    // The record belonged to the entity that was just released, so this check goes through the
    // grid.
    EXPECT_EQ(m_Grid->GetCellByIndex(90)->GetMembers().GetCount(), 0);
}

TEST_F(SectorizedEntityTest, WithoutTemplateAnEntityAnswersSphereButNeverEntersTheGrid)
{
    auto* loose = static_cast<cSectorizedEntity*>(cSectorizedEntity::GetClassDescriptor()->CreateInstance());
    loose->AssignId();
    EXPECT_EQ(loose->GetSectorMethod(), kSectorBySphere);
    EXPECT_FALSE(loose->IsSectorized());
    loose->SetModelName("loose.tmod");
    loose->SetPos(tVec3(3, 3, 0));
    EXPECT_EQ(loose->GetSectorRecord().GetCellCount(), 0);
    EXPECT_FLOAT_EQ(loose->GetLastSortedPosition().x, cSectorizedEntity::kNeverSorted);
    loose->Release(); // never in the grid: nothing to take out
}

TEST_F(SectorizedEntityTest, ATemplateThatIsNoSectorizedTemplateKeepsTheEntityOutOfTheGrid)
{
    cEntityBase* crate = Game().GetBaseHolder()->GetBase("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(dynamic_cast<cSectorizedEntityBase*>(crate), nullptr);
    auto* entity = static_cast<cSectorizedEntity*>(cSectorizedEntity::GetClassDescriptor()->CreateInstance());
    entity->AssignId();
    // The flag is set before the template is assigned so that the entity ends up synchronised;
    // what keeps it out of the grid is then the template's class.
    crate->SetSynchroniztaionNeeded(true);
    entity->SetEntityBase(crate); // no class check on this path
    ASSERT_TRUE(entity->IsSynchronised());
    EXPECT_FALSE(entity->IsSectorized());
    entity->SetModelName("loose.tmod");
    entity->SetPos(tVec3(3, 3, 0));
    EXPECT_EQ(entity->GetSectorRecord().GetCellCount(), 0);
    EXPECT_FLOAT_EQ(entity->GetLastSortedPosition().x, cSectorizedEntity::kNeverSorted);
    entity->Release();
}

TEST_F(SectorizedEntityTest, TurningSectorizedOffStopsResortingButKeepsTheCells)
{
    cSectorizedEntity* tank = PlaceSectorized("Tank", tVec3(0, 0, 0));
    ASSERT_NE(tank, nullptr);
    const int32_t cells = tank->GetSectorRecord().GetCellCount();
    ASSERT_GT(cells, 0);
    // The switch is on the template, not on the entity. The following move of 50 in x and y is far
    // beyond the limit, so an unchanged sorted position means that no re-sort took place.
    dynamic_cast<cSectorizedEntityBase*>(tank->GetEntityBase())->SetSectorized(false);
    const tVec3 sorted = tank->GetLastSortedPosition();
    tank->SetPos(tVec3(50, 50, 0));
    EXPECT_EQ(tank->GetLastSortedPosition(), sorted);
    EXPECT_EQ(tank->GetSectorRecord().GetCellCount(), cells);
    // The destructor still takes it out of the grid.
    tank->Release();
    for (int32_t i = 0; i < m_Grid->GetCellCount(); ++i)
        EXPECT_EQ(m_Grid->GetCellByIndex(i)->GetMembers().GetCount(), 0);
}
