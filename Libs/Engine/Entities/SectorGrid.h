// The world's sector grids: a box of the level cut into equal cells, each listing the members (entities and
// other objects) that lie in it, so that weapons, the AI, sounds, the intersect server and the editor find
// things by place visiting a few cells instead of every object. A grid is built empty and set up by Init
// (again whenever the level size changes); the world owns its three grids (cWorld::BuildSectorGrids).
// Sectorized entities enter the first grid by one of four methods (AddPrecise, AddFast, AddBySphere,
// AddByPosition); the queries find members by box, by radius and along a segment. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cClassDescriptor;
class cEntity;
class cRoutedMessage;
class cSectorCell;
class cSectorGrid;
class cSectorizedEntity;

// What an object embeds to be listed in grid cells; queries hand back its owner. It leaves every cell when
// it dies, so no cell ever lists a dead member.
class cSectorMember
{
public:
    explicit cSectorMember(cObject* owner) : m_Owner(owner) {}
    cSectorMember(const cSectorMember&) = delete;
    cSectorMember& operator=(const cSectorMember&) = delete;
    virtual ~cSectorMember();

    // The list of the cells that hold the member, owned by the member; null until the first link.
    virtual void SetCellList(tPtrArray<cSectorCell*>* list);
    virtual tPtrArray<cSectorCell*>* GetCellList() const { return m_CellList; }

    int32_t GetCellCount() const { return m_CellList != nullptr ? m_CellList->GetCount() : 0; }
    cSectorCell* GetCellAt(int32_t i) const { return (*m_CellList)[i]; }
    cObject* GetOwner() const { return m_Owner; }

    bool m_InGrid = false;
    // The stamp of the last query that visited the member.
    int32_t m_QueryStamp = -1;

private:
    cObject* m_Owner;
    tPtrArray<cSectorCell*>* m_CellList = nullptr;
};

// A sectorized entity's member record, with what the registration methods remember of the last one.
class cSectorRecord : public cSectorMember
{
public:
    explicit cSectorRecord(cSectorizedEntity* entity);

    cSectorizedEntity* GetEntity() const { return m_Entity; }
    bool IsRegistered() const { return m_InGrid; }

    // The last registration found one cell.
    bool m_SingleCellMode = false;
    // The cell range of the last range registration, whole numbers held in floats: lower x, y, z, upper x, y, z.
    float m_Range[6] = {0, 0, 0, 0, 0, 0};
    cSectorCell* m_SingleCell = nullptr;

private:
    cSectorizedEntity* m_Entity;
};

// One cell: its index ((z x ny + y) x nx + x), its box and the members in it in the order of linking.
class cSectorCell : public cReferencedObject
{
public:
    cSectorCell(int32_t index, const tVec3& minimum, const tVec3& maximum);
    cSectorCell(const cSectorCell&) = delete;
    cSectorCell& operator=(const cSectorCell&) = delete;
    // Frees the member array, not the members.
    ~cSectorCell() override = default;

    void AddMember(cSectorMember* member) { m_Members.Add(member); }
    // The last member fills the gap; false when the cell does not list the member.
    bool RemoveMember(cSectorMember* member);

    const tPtrArray<cSectorMember*>& GetMembers() const { return m_Members; }
    int32_t GetIndex() const { return m_Index; }
    const tVec3& GetMinimum() const { return m_Min; }
    const tVec3& GetMaximum() const { return m_Max; }
    tVec3 GetCentre() const { return (m_Min + m_Max) * 0.5f; }

    // Scratch of the precise method.
    bool m_Mark = false;

private:
    int32_t m_Index;
    tVec3 m_Min;
    tVec3 m_Max;
    tPtrArray<cSectorMember*> m_Members{1};
};

// Receives the owners that a query finds, in the order it finds them.
class cSectorVisitor
{
public:
    virtual ~cSectorVisitor() = default;
    virtual void Visit(cObject* owner) = 0;
};

// Cell coordinates of a point: floor((coordinate - minimum) / cell size) per axis, not bounded to the grid.
struct tSectorCoordinates
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    constexpr bool operator==(const tSectorCoordinates& o) const = default;
};

class cSectorGrid : public cReferencedObject
{
public:
    // Empty: no cells until Init. Reads the setting "DrawSectors" of section "Debug" and listens to the
    // world's drawing message when it is on.
    cSectorGrid();
    cSectorGrid(const cSectorGrid&) = delete;
    cSectorGrid& operator=(const cSectorGrid&) = delete;
    // Every member still listed leaves the cells, which are deleted.
    ~cSectorGrid() override;

    // Rebuilds the grid: the old cells go (their members leave them), then nx x ny x nz cells over the box.
    // A count below 1 leaves the grid without cells.
    void Init(int32_t nx, const tVec3& minimum, const tVec3& maximum, int32_t ny, int32_t nz);

    int32_t GetCellCount() const { return m_Cells.GetCount(); }
    int32_t GetCountX() const { return m_Counts[0]; }
    int32_t GetCountY() const { return m_Counts[1]; }
    int32_t GetCountZ() const { return m_Counts[2]; }
    const tVec3& GetMinimum() const { return m_Min; }
    const tVec3& GetMaximum() const { return m_Max; }
    const tVec3& GetCellSize() const { return m_CellSize; }
    float GetCellRadius() const { return m_CellRadius; }
    int32_t GetQueryStamp() const { return m_QueryStamp; }

    // Cells by list index (null outside) and by coordinates (null when any is outside 0 .. n - 1).
    cSectorCell* GetCellByIndex(int32_t index) const { return m_Cells.IsValidIndex(index) ? m_Cells[index] : nullptr; }
    cSectorCell* GetCell(int32_t ix, int32_t iy, int32_t iz) const;
    // Coordinates not finite or far outside come back far outside, never wrapped into the grid.
    tSectorCoordinates GetCellCoordinates(const tVec3& point) const;
    // The cell of a point, none unless minimum <= coordinate < maximum on every axis.
    cSectorCell* GetCellAt(const tVec3& point) const;

    // Takes the member out of every cell on its list and empties the list; the in-grid flag stays.
    void RemoveMember(cSectorMember& member);
    void LinkMember(cSectorMember& member, cSectorCell& cell);
    // Links to every existing cell of the inclusive range; the bounds are truncated toward zero.
    void LinkMemberToCellRange(cSectorMember& member, float ix0, float iy0, float iz0, float ix1, float iy1,
                               float iz1);

    // The four registration methods of sectorized entities.
    void AddPrecise(cSectorRecord& record);
    void AddFast(cSectorRecord& record);
    void AddBySphere(cSectorRecord& record);
    void AddByPosition(cSectorRecord& record);

    // Raises the query stamp; every caller of a query calls it first.
    void NewQuery();
    // The queries append to the caller's array, which they do not empty. A query started while another is
    // running on the grid (from a visitor) finds its members once as well, and leaves the other's stamps.
    void CollectInBox(const tVec3& minimum, const tVec3& maximum, tPtrArray<cObject*>& out);
    void CollectInRadius(const tVec3& centre, float radius, tPtrArray<cEntity*>& out,
                         const cClassDescriptor* descriptor = nullptr);
    void CollectAlongSegment(const tVec3& from, const tVec3& to, float radius, tPtrArray<cObject*>& out);
    void VisitInBox(const tVec3& minimum, const tVec3& maximum, cSectorVisitor& visitor);
    void VisitInRadius(const tVec3& centre, float radius, cSectorVisitor& visitor,
                       const cClassDescriptor* descriptor = nullptr);
    void VisitAlongSegment(const tVec3& from, const tVec3& to, float radius, cSectorVisitor& visitor);

    // True when m lies within r of the line through s along the unit d and its projection within the segment
    // of length L extended by r at both ends.
    static bool SegmentPassesNear(const tVec3& m, const tVec3& s, const tVec3& d, float length, float r);

    // The debug drawing: visits every cell and draws nothing.
    void DrawSectors(cRoutedMessage* message);
    int32_t GetDrawVisits() const { return m_DrawVisits; }

private:
    class cQueryScope;

    void DeleteCells();
    // Inclusive ranges of coordinates clamped to the grid; false when the range holds no cell.
    bool ClampRange(const tSectorCoordinates& low, const tSectorCoordinates& high, int32_t range[6]) const;
    // Every existing cell of a clamped range, z outermost and x innermost.
    template <typename TAction>
    void ForEachCell(const int32_t range[6], TAction&& action) const;
    // The members of the range's cells, each once for the query.
    void VisitMembers(const int32_t range[6], cQueryScope& scope, cSectorVisitor& visitor) const;
    void SingleCellRegistration(cSectorRecord& record, cSectorCell* cell);
    void RangeRegistration(cSectorRecord& record, const tSectorCoordinates& low, const tSectorCoordinates& high);
    // Fills the eight world corners of the entity's model box; false without a model or box.
    bool GetWorldCorners(cSectorizedEntity& entity, tVec3 corners[8]) const;

    tPtrArray<cSectorCell*> m_Cells{1};
    int32_t m_QueryStamp = 0;
    // Queries running now; above one a query is nested and keeps its own visited set.
    int32_t m_QueryDepth = 0;
    int32_t m_Counts[3] = {0, 0, 0};
    tVec3 m_CellSize;
    float m_CellRadius = 0.0f;
    tVec3 m_Min;
    tVec3 m_Max;
    int32_t m_DrawVisits = 0;
};
