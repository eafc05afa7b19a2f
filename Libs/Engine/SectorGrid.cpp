/*
 * Files entities into the cells of a box-shaped grid and takes them out again. Membership is
 * stored twice, in the cell's entry list and in the entry's cell list; AddToCell and RemoveEntry
 * change both together, and the two must agree. The box and sphere methods end in SortByBox, which
 * may fill many cells, or fall back to PlaceByPosition, which uses one, when the owner has no
 * bounds. An entry wholly outside the grid ends up in no cell.
 */
#include "Libs/Engine/SectorGrid.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/SectorizedEntity.h"

void cSectorCell::SetBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    m_Box[0] = minX;
    m_Box[1] = minY;
    m_Box[2] = minZ;
    m_Box[3] = maxX;
    m_Box[4] = maxY;
    m_Box[5] = maxZ;
}

bool cSectorCell::RemoveEntry(cSectorGridEntry* entry)
{
    for (int32_t i = 0; i < m_Entries.GetCount(); ++i)
    {
        if (m_Entries[i] == entry)
        {
            m_Entries.RemoveAtSwap(i);
            return true;
        }
    }
    return false;
}

namespace
{
float Component(const tVec3& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
} // namespace

cSectorGrid::cSectorGrid(const tVec3& minimum, const tVec3& maximum, int32_t cellsX, int32_t cellsY, int32_t cellsZ)
    : m_Min(minimum), m_Max(maximum), m_Counts{std::max(cellsX, 1), std::max(cellsY, 1), std::max(cellsZ, 1)}
{
    // The counts were raised to at least 1 above, so no division is by zero. A box 100 wide with 4
    // cells gives cells of 25.
    m_CellSize = tVec3((m_Max.x - m_Min.x) / float(m_Counts[0]), (m_Max.y - m_Min.y) / float(m_Counts[1]),
                       (m_Max.z - m_Min.z) / float(m_Counts[2]));
    m_Cells.Reserve(m_Counts[0] * m_Counts[1] * m_Counts[2]);
    for (int32_t z = 0; z < m_Counts[2]; ++z)
    {
        for (int32_t y = 0; y < m_Counts[1]; ++y)
        {
            for (int32_t x = 0; x < m_Counts[0]; ++x)
            {
                auto* cell = new cSectorCell();
                // x runs fastest, then y, then z, as in the loops, so the index is also the cell's
                // place in m_Cells. In a grid of 4 by 3 by 2, the cell at x 1, y 2, z 1 gets (1 *
                // 3 + 2) * 4 + 1 = 21.
                cell->SetIndex((z * m_Counts[1] + y) * m_Counts[0] + x);
                const tVec3 low(m_Min.x + float(x) * m_CellSize.x, m_Min.y + float(y) * m_CellSize.y,
                                m_Min.z + float(z) * m_CellSize.z);
                cell->SetBox(low.x, low.y, low.z, low.x + m_CellSize.x, low.y + m_CellSize.y, low.z + m_CellSize.z);
                m_Cells.Add(cell);
            }
        }
    }
}

cSectorGrid::~cSectorGrid()
{
    // RemoveEntry takes the entry out of this cell too, so the list shrinks and the inner loop
    // ends. It also clears the entry from cells further on, which are still alive; cells already
    // deleted had no entries left.
    for (cSectorCell* cell : m_Cells)
    {
        // The entries outlive the grid: they must not keep cells that are gone.
        while (!cell->GetEntries().IsEmpty())
            RemoveEntry(*cell->GetEntries()[0]);
        delete cell;
    }
}

void cSectorGrid::RemoveEntry(cSectorGridEntry& entry)
{
    if (entry.GetCellCount() > 0)
    {
        tPtrArray<cSectorCell*>& cells = entry.GetCells();
        for (cSectorCell* cell : cells)
            cell->RemoveEntry(&entry);
        cells.SetCount(0);
    }
    // Without this reset, PlaceByPosition could take an entry sorted by its box since then as
    // already placed.
    entry.m_Grid = nullptr;
    entry.m_InGrid = false;
    entry.m_OneCell = false;
    entry.m_CurrentCell = nullptr;
    entry.m_CellIndex = -1;
}

int32_t cSectorGrid::ClampedCell(float value, int32_t axis) const
{
    const float size = Component(m_CellSize, axis);
    // A flat axis has cells of size 0: everything on it falls in cell 0 instead of dividing by
    // zero.
    if (!(size > 0.0f))
        return 0;
    // With a minimum of 0 and 4 cells of 25, 60 gives 2, -10 gives -1 and is clamped to 0, and 100
    // gives 4 and is clamped to 3. The clamp comes before the cast because converting a float too
    // large for int32_t is undefined.
    const float cell = std::floor((value - Component(m_Min, axis)) / size);
    return int32_t(std::clamp(cell, 0.0f, float(m_Counts[axis] - 1)));
}

int32_t cSectorGrid::GetCellIndexAt(const tVec3& point) const
{
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float value = Component(point, axis);
        // Both borders belong to the grid; ClampedCell puts a point on the maximum in the last
        // cell. The test is negated so that a NaN coordinate gives -1.
        if (!(value >= Component(m_Min, axis) && value <= Component(m_Max, axis)))
            return -1;
    }
    return (ClampedCell(point.z, 2) * m_Counts[1] + ClampedCell(point.y, 1)) * m_Counts[0] + ClampedCell(point.x, 0);
}

void cSectorGrid::AddToCell(cSectorGridEntry& entry, cSectorCell* cell)
{
    cell->AddEntry(&entry);
    entry.GetCells().Add(cell);
    entry.m_InGrid = true;
    entry.m_Grid = this;
}

void cSectorGrid::SortByBox(cSectorGridEntry& entry, const tVec3& minimum, const tVec3& maximum)
{
    RemoveEntry(entry);
    // This must come before the clamping, which would pull a box far outside into the border
    // cells. A box that just touches the border stays in.
    if (maximum.x < m_Min.x || maximum.y < m_Min.y || maximum.z < m_Min.z || minimum.x > m_Max.x ||
        minimum.y > m_Max.y || minimum.z > m_Max.z)
        return;
    const int32_t low[3] = {ClampedCell(minimum.x, 0), ClampedCell(minimum.y, 1), ClampedCell(minimum.z, 2)};
    const int32_t high[3] = {ClampedCell(maximum.x, 0), ClampedCell(maximum.y, 1), ClampedCell(maximum.z, 2)};
    for (int32_t z = low[2]; z <= high[2]; ++z)
        for (int32_t y = low[1]; y <= high[1]; ++y)
            for (int32_t x = low[0]; x <= high[0]; ++x)
                AddToCell(entry, m_Cells[(z * m_Counts[1] + y) * m_Counts[0] + x]);
}

void cSectorGrid::SortPrecise(cSectorGridEntry& entry)
{
    tVec3 minimum;
    tVec3 maximum;
    if (entry.GetOwner()->GetSectorBox(minimum, maximum))
        SortByBox(entry, minimum, maximum);
    else
        PlaceByPosition(entry);
}

void cSectorGrid::SortFast(cSectorGridEntry& entry)
{
    SortPrecise(entry);
}

void cSectorGrid::SortBySphere(cSectorGridEntry& entry)
{
    tVec3 centre;
    float radius = 0.0f;
    if (!entry.GetOwner()->GetSectorSphere(centre, radius))
    {
        PlaceByPosition(entry);
        return;
    }
    // The sphere is sorted as the cube around it, so it may be listed in corner cells that it does
    // not reach.
    SortByBox(entry, tVec3(centre.x - radius, centre.y - radius, centre.z - radius),
              tVec3(centre.x + radius, centre.y + radius, centre.z + radius));
}

void cSectorGrid::SortByPosition(cSectorGridEntry& entry)
{
    PlaceByPosition(entry);
}

void cSectorGrid::PlaceByPosition(cSectorGridEntry& entry)
{
    const int32_t index = GetCellIndexAt(entry.GetOwner()->GetPosition());
    if (index < 0)
    {
        RemoveEntry(entry);
        return;
    }
    cSectorCell* cell = m_Cells[index];
    // The box methods leave m_OneCell false, so an entry they placed is sorted again even when
    // this is its only cell.
    if (entry.m_OneCell && entry.m_CurrentCell == cell && entry.GetCellCount() == 1)
        return;
    RemoveEntry(entry);
    AddToCell(entry, cell);
    // Set only after RemoveEntry, which resets these three fields.
    entry.m_CurrentCell = cell;
    entry.m_CellIndex = index;
    entry.m_OneCell = true;
}
