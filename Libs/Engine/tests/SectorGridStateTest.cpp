// The entity grid of a saved game: its cells' order and the entities' last registrations, written, read back
// whole or refused whole, and put back on a grid that the load filled in its own order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/SectorGridState.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
class SectorGridStateTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Grid = new cSectorGrid();
        m_Grid->Init(10, tVec3(-100, -100, -100), tVec3(100, 100, 100), 10, 1);
        m_World = &NewWorld();
        m_World->SetSectorGrid(m_Grid);
        for (const float x : {1.0f, 2.0f, 3.0f})
            m_Tanks.push_back(dynamic_cast<cSectorizedEntity*>(Place("Tank", tVec3(x, 1.0f, 0.0f))));
    }
    std::vector<uint32_t> CellOrder(const tVec3& point) const
    {
        std::vector<uint32_t> ids;
        for (const cSectorMember* member : m_Grid->GetCellAt(point)->GetMembers())
            ids.push_back(static_cast<const cSectorRecord*>(member)->GetEntity()->GetId());
        return ids;
    }
    std::string Written() const
    {
        return WriteSavedSectors(*m_Grid, m_World->GetRegistry()->GetEntities()).GetText();
    }

    cSectorGrid* m_Grid = nullptr;
    cWorld* m_World = nullptr;
    std::vector<cSectorizedEntity*> m_Tanks;
};
} // namespace

// The first tank leaves the cell and comes back, so the cell lists the third, the second, then the first; the
// second moves less than the threshold, so its last registered place is not where it stands. A load that
// lists them in its own order and registers them where they stand gets both back.
TEST_F(SectorGridStateTest, AGridPutBackListsItsEntitiesInTheSavedOrderWithTheirLastRegisteredPlaces)
{
    ASSERT_EQ(m_Tanks.size(), 3u);
    for (cSectorizedEntity* tank : m_Tanks)
        ASSERT_NE(tank, nullptr);
    const tVec3 cell(1.0f, 1.0f, 0.0f);
    m_Tanks[0]->SetPos(tVec3(50.0f, 50.0f, 0.0f));
    m_Tanks[0]->SetPos(tVec3(1.0f, 1.0f, 0.0f));
    m_Tanks[1]->SetPos(tVec3(2.1f, 1.0f, 0.0f));
    const std::vector<uint32_t> saved = CellOrder(cell);
    ASSERT_EQ(saved, (std::vector<uint32_t>{m_Tanks[2]->GetId(), m_Tanks[1]->GetId(), m_Tanks[0]->GetId()}));
    const tVec3 sorted = m_Tanks[1]->GetLastSortedPosition();
    const std::string text = Written();

    // The load's order: each tank left the grid and registered again where it stands.
    for (cSectorizedEntity* tank : m_Tanks)
        tank->LeaveSectorGrid();
    for (cSectorizedEntity* tank : m_Tanks)
    {
        tank->SetLastSortedPosition(tVec3(cSectorizedEntity::kNeverSorted, 0.0f, 0.0f));
        tank->SetPos(tank->GetPos());
    }
    ASSERT_NE(CellOrder(cell), saved);
    ASSERT_FALSE(m_Tanks[1]->GetLastSortedPosition() == sorted);

    sSavedSectors read;
    ASSERT_TRUE(ReadSavedSectors(text, m_Grid->GetCellCount(), read)) << text;
    ApplySavedSectors(*m_Grid, read, *m_World->GetRegistry());
    EXPECT_EQ(CellOrder(cell), saved);
    EXPECT_TRUE(m_Tanks[1]->GetLastSortedPosition() == sorted);
    EXPECT_EQ(Written(), text);
    // And a move within the threshold of the saved place registers nothing anew.
    m_Tanks[1]->SetPos(tVec3(2.2f, 1.0f, 0.0f));
    EXPECT_EQ(CellOrder(cell), saved);
}

// Text that is not the entry whole reads nothing.
TEST_F(SectorGridStateTest, TheGridEntryRefusesMalformedTextWhole)
{
    const std::string written = Written();
    const std::string never = "d01502f9";
    const struct
    {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"as written", written, true},
        {"nothing saved", "sectors1 0 0", true},
        {"an entity out of the grid", "sectors1 0 1 5 " + never + " " + never + " " + never + " 0", true},
        {"one by one cell", "sectors1 1 11 1 5 1 5 3f800000 3f800000 0 3 11", true},
        {"one by a range", "sectors1 1 11 1 5 1 5 3f800000 3f800000 0 1 1 1 0 1 1 0", true},
        {"empty", "", false},
        {"another tag", "sectors2 0 0", false},
        {"words left over", "sectors1 0 0 0", false},
        {"a cell beyond the grid", "sectors1 1 100 1 5 1 5 3f800000 3f800000 0 3 11", false},
        {"cells not rising", "sectors1 2 11 1 5 11 1 6 2 5 0 0 0 0 6 0 0 0 0", false},
        {"an empty cell", "sectors1 1 11 0 1 5 0 0 0 0", false},
        {"a member twice", "sectors1 1 11 2 5 5 1 5 0 0 0 0", false},
        {"a member not saved", "sectors1 1 11 1 6 1 5 0 0 0 0", false},
        {"an entity twice", "sectors1 0 2 5 0 0 0 0 5 0 0 0 0", false},
        {"an id of 0", "sectors1 0 1 0 0 0 0 0", false},
        {"a place not finite", "sectors1 0 1 5 7f800000 0 0 0", false},
        {"a place beyond any level", "sectors1 0 1 5 60ad78ec 0 0 0", false},
        {"a state beyond 3", "sectors1 0 1 5 0 0 0 4", false},
        {"a single cell beyond the grid", "sectors1 0 1 5 0 0 0 3 100", false},
        {"a range cut short", "sectors1 0 1 5 0 0 0 1 1 1 0 1 1", false},
        {"a range bound far outside", "sectors1 0 1 5 0 0 0 1 1 1 0 1 1 2000000000", false},
        {"a count beyond the words", "sectors1 0 9 5 0 0 0 0", false},
    };
    for (const auto& each : cases)
    {
        sSavedSectors read;
        EXPECT_EQ(ReadSavedSectors(each.text, m_Grid->GetCellCount(), read), each.reads) << each.what;
        if (!each.reads)
        {
            EXPECT_TRUE(read.Cells.empty() && read.Entities.empty()) << each.what;
        }
    }
}
