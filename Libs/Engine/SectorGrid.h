// The world's sector grid: a fixed grid of cells in x by y by z over a box, each cell listing the sectorized
// entities that touch it, so that weapons, the AI, sounds and the editor find entities by place. The terrain
// library replaces the sorting with its own methods; this one sorts by the model's world bounding box
// (methods 0 and 1), its bounding sphere (method 2) or its position (method 3). A grid is created and owned by
// the world (cWorld::SetSectorGrid). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cSectorizedEntity;
class cSectorGrid;
class cSectorGridEntry;

// One cell of the grid: its index ((z x cells in y + y) x cells in x + x), its box and the entries in it.
class cSectorCell : public cReferencedObject
{
public:
    cSectorCell() = default;
    cSectorCell(const cSectorCell&) = delete;
    cSectorCell& operator=(const cSectorCell&) = delete;
    // Frees the entry array, not the entries.
    ~cSectorCell() override = default;

    void SetBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    void AddEntry(cSectorGridEntry* entry) { m_Entries.Add(entry); }
    // The last entry fills the gap; false when the entry is not in the cell.
    bool RemoveEntry(cSectorGridEntry* entry);

    const tPtrArray<cSectorGridEntry*>& GetEntries() const { return m_Entries; }
    int32_t GetIndex() const { return m_Index; }
    void SetIndex(int32_t index) { m_Index = index; }
    const float* GetBox() const { return m_Box; }

    bool m_Flags[2] = {false, false}; // the grid's

private:
    int32_t m_Index = 0;
    float m_Box[6] = {0, 0, 0, 0, 0, 0};
    tPtrArray<cSectorGridEntry*> m_Entries{1};
};

// An entity's membership in the grid, embedded in the entity; the grid reads and writes it.
class cSectorGridEntry
{
public:
    explicit cSectorGridEntry(cSectorizedEntity* owner) : m_Owner(owner) {}
    cSectorGridEntry(const cSectorGridEntry&) = delete;
    cSectorGridEntry& operator=(const cSectorGridEntry&) = delete;
    ~cSectorGridEntry() { delete m_CellList; }

    void SetCellList(tPtrArray<cSectorCell*>* list) { m_CellList = list; }
    tPtrArray<cSectorCell*>** GetCellListAddress() { return &m_CellList; }
    // The cell list, made on first use.
    tPtrArray<cSectorCell*>& GetCells()
    {
        if (m_CellList == nullptr)
            m_CellList = new tPtrArray<cSectorCell*>(1);
        return *m_CellList;
    }
    int32_t GetCellCount() const { return m_CellList != nullptr ? m_CellList->GetCount() : 0; }
    cSectorizedEntity* GetOwner() const { return m_Owner; }
    // The grid whose cells list the entry, null while it is in none.
    cSectorGrid* GetGrid() const { return m_Grid; }

    bool m_OneCell = false;
    bool m_InGrid = false;
    cSectorCell* m_CurrentCell = nullptr;
    int32_t m_CellIndex = -1;

private:
    friend class cSectorGrid;

    cSectorizedEntity* m_Owner;
    tPtrArray<cSectorCell*>* m_CellList = nullptr;
    cSectorGrid* m_Grid = nullptr;
};

class cSectorGrid
{
public:
    // cellsX x cellsY x cellsZ cells over the box from minimum to maximum; each count at least 1.
    cSectorGrid(const tVec3& minimum, const tVec3& maximum, int32_t cellsX, int32_t cellsY, int32_t cellsZ);
    cSectorGrid(const cSectorGrid&) = delete;
    cSectorGrid& operator=(const cSectorGrid&) = delete;
    // Every entry still listed leaves the grid; the cells are deleted.
    virtual ~cSectorGrid();

    // Takes the entry out of every cell of its cell list and empties the list.
    virtual void RemoveEntry(cSectorGridEntry& entry);
    virtual void SortPrecise(cSectorGridEntry& entry);
    virtual void SortFast(cSectorGridEntry& entry);
    virtual void SortBySphere(cSectorGridEntry& entry);
    // The one cell that holds the model's world position; outside the grid the entry leaves every cell;
    // nothing changes while the cell stays the same.
    virtual void SortByPosition(cSectorGridEntry& entry);

    int32_t GetCellCount() const { return m_Cells.GetCount(); }
    cSectorCell* GetCell(int32_t index) const { return m_Cells.IsValidIndex(index) ? m_Cells[index] : nullptr; }
    // The cell index of a point, -1 outside the grid.
    int32_t GetCellIndexAt(const tVec3& point) const;

private:
    // Enters the entry in every cell that the box touches (after leaving its old cells).
    void SortByBox(cSectorGridEntry& entry, const tVec3& minimum, const tVec3& maximum);
    // The position method; also what the other methods fall back to for a model without a box.
    void PlaceByPosition(cSectorGridEntry& entry);
    // Cell coordinates clamped into the grid, per axis.
    int32_t ClampedCell(float value, int32_t axis) const;
    void AddToCell(cSectorGridEntry& entry, cSectorCell* cell);

    tVec3 m_Min;
    tVec3 m_Max;
    int32_t m_Counts[3];
    tVec3 m_CellSize;
    tPtrArray<cSectorCell*> m_Cells{1};
};
