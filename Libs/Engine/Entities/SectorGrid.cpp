/*
 * Divides a level's box into equal cells, lists members in the cells they touch, and answers box,
 * radius and segment queries from those lists. Init lays out the cells; until then registration
 * and queries find none. The Add methods turn an entity's position or bounds into one cell or a
 * cell range, and LinkMember records the link on both sides, in the cell and in the member's own
 * list. Queries clamp their bounds to a cell range, walk it, and use a stamp on the members to
 * report each one once, although it may be listed in several cells.
 */
#include "Libs/Engine/Entities/SectorGrid.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// Beyond this a coordinate is far outside any grid; keeps float-to-int conversions defined.
constexpr float kFarCell = 1.0e9f;
// More cells than this would come from a broken level size, not a real level.
constexpr int64_t kMostCells = int64_t(1) << 24;

int32_t ToCell(float whole)
{
    // NaN needs its own test: both range comparisons are false for it, and it would reach the
    // cast, which is undefined for NaN.
    if (std::isnan(whole) || whole < -kFarCell)
        return -int32_t(kFarCell);
    if (whole > kFarCell)
        return int32_t(kFarCell);
    return int32_t(whole);
}

float Axis(const tVec3& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool IsNan(const tVec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

tVec3 Minimum(const tVec3& a, const tVec3& b)
{
    return tVec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

tVec3 Maximum(const tVec3& a, const tVec3& b)
{
    return tVec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Unit length, a zero vector stays zero.
tVec3 Unit(const tVec3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : tVec3();
}

class cAppender : public cSectorVisitor
{
public:
    explicit cAppender(tPtrArray<cObject*>& out) : m_Out(out) {}
    void Visit(cObject* owner) override { m_Out.Add(owner); }

private:
    tPtrArray<cObject*>& m_Out;
};

// The static cast relies on the filter in VisitInRadius, which passes on only owners that a
// dynamic_cast has shown to be entities. VisitInBox and VisitAlongSegment pass owners unchecked,
// so this visitor must not be given to them.
class cEntityAppender : public cSectorVisitor
{
public:
    explicit cEntityAppender(tPtrArray<cEntity*>& out) : m_Out(out) {}
    void Visit(cObject* owner) override { m_Out.Add(static_cast<cEntity*>(owner)); }

private:
    tPtrArray<cEntity*>& m_Out;
};
} // namespace

// A query's way of seeing each member once: the grid's stamp for an outer query; a set of its own for a
// query started inside another, so that neither overwrites the stamps the other relies on.
class cSectorGrid::cQueryScope
{
public:
    // The depth is read before the body raises it, so only a query started while another runs
    // counts as nested. The stamp is copied, so a NewQuery made by a visitor does not change what
    // the outer query compares with.
    explicit cQueryScope(cSectorGrid& grid)
        : m_Grid(grid), m_Stamp(grid.m_QueryStamp), m_Nested(grid.m_QueryDepth > 0)
    {
        ++m_Grid.m_QueryDepth;
    }
    cQueryScope(const cQueryScope&) = delete;
    cQueryScope& operator=(const cQueryScope&) = delete;
    ~cQueryScope() { --m_Grid.m_QueryDepth; }

    bool FirstVisit(cSectorMember& member)
    {
        if (m_Nested)
            return m_Seen.insert(&member).second;
        if (member.m_QueryStamp == m_Stamp)
            return false;
        member.m_QueryStamp = m_Stamp;
        return true;
    }

private:
    cSectorGrid& m_Grid;
    int32_t m_Stamp;
    bool m_Nested;
    std::set<const cSectorMember*> m_Seen;
};

// Members and cells may go in either order. Here the member leaves its cells before its list is
// deleted; DeleteCells handles the case where the cells go first.
cSectorMember::~cSectorMember()
{
    if (m_CellList != nullptr)
    {
        for (cSectorCell* cell : *m_CellList)
            cell->RemoveMember(this);
    }
    delete m_CellList;
}

// The member owns its list: a different list, or null, deletes the old one. Passing the same
// pointer again keeps it.
void cSectorMember::SetCellList(tPtrArray<cSectorCell*>* list)
{
    if (list != m_CellList)
        delete m_CellList;
    m_CellList = list;
}

cSectorRecord::cSectorRecord(cSectorizedEntity* entity) : cSectorMember(entity), m_Entity(entity) {}

cSectorCell::cSectorCell(int32_t index, const tVec3& minimum, const tVec3& maximum)
    : m_Index(index), m_Min(minimum), m_Max(maximum)
{
}

// The last member moves into the freed slot, so the order within a cell is not kept. Answers false
// when the member was not listed here.
bool cSectorCell::RemoveMember(cSectorMember* member)
{
    for (int32_t i = 0; i < m_Members.GetCount(); ++i)
    {
        if (m_Members[i] == member)
        {
            m_Members.RemoveAtSwap(i);
            return true;
        }
    }
    return false;
}

cSectorGrid::cSectorGrid()
{
    // The setting is read once, at construction; a later change does not add the listener to an
    // existing grid.
    if (kDrawSectorsSetting.RegisterAndGet() != 0.0f)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cSectorGrid::DrawSectors>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
            kWorldMsg8));
    }
}

cSectorGrid::~cSectorGrid()
{
    DeleteCells();
}

void cSectorGrid::DeleteCells()
{
    for (cSectorCell* cell : m_Cells)
    {
        // The members outlive the cells: none may keep a cell that is gone.
        while (!cell->GetMembers().IsEmpty())
            RemoveMember(*cell->GetMembers()[0]);
        delete cell;
    }
    m_Cells.Reserve(0);
}

void cSectorGrid::Init(int32_t nx, const tVec3& minimum, const tVec3& maximum, int32_t ny, int32_t nz)
{
    DeleteCells();
    m_Min = minimum;
    m_Max = maximum;
    // The product is formed in 64 bits because counts such as 2048 by 2048 by 1024 give 2^32,
    // which does not fit an int32_t.
    const bool usable = nx > 0 && ny > 0 && nz > 0 && int64_t(nx) * ny * nz <= kMostCells;
    m_Counts[0] = usable ? nx : 0;
    m_Counts[1] = usable ? ny : 0;
    m_Counts[2] = usable ? nz : 0;
    if (!usable)
    {
        // With all counts 0, ClampRange finds every range empty and GetCell answers null, so an
        // unusable grid needs no special case in the queries.
        m_CellSize = tVec3();
        m_CellRadius = 0.0f;
        return;
    }
    m_CellSize = tVec3(std::fabs(maximum.x - minimum.x) / float(nx), std::fabs(maximum.y - minimum.y) / float(ny),
                       std::fabs(maximum.z - minimum.z) / float(nz));
    // Half the diagonal is the distance from a cell's centre to its corners: a cell of 10 by 20 by
    // 20 has diagonal 30 and radius 15. VisitAlongSegment treats the cell as a sphere of this
    // radius.
    m_CellRadius = 0.5f * m_CellSize.Length();
    m_Cells.Reserve(nx * ny * nz);
    for (int32_t z = 0; z < nz; ++z)
    {
        for (int32_t y = 0; y < ny; ++y)
        {
            for (int32_t x = 0; x < nx; ++x)
            {
                const tVec3 low(m_Min.x + float(x) * m_CellSize.x, m_Min.y + float(y) * m_CellSize.y,
                                m_Min.z + float(z) * m_CellSize.z);
                const tVec3 high(m_Min.x + float(x + 1) * m_CellSize.x, m_Min.y + float(y + 1) * m_CellSize.y,
                                 m_Min.z + float(z + 1) * m_CellSize.z);
                // The loops run x fastest, then y, then z, so a cell's place in the array equals
                // its index. With counts 4, 3, 2 the cell (1, 2, 1) gets (1 * 3 + 2) * 4 + 1 = 21.
                // GetCell computes the same formula, so the two must change together.
                m_Cells.Add(new cSectorCell((z * ny + y) * nx + x, low, high));
            }
        }
    }
}

cSectorCell* cSectorGrid::GetCell(int32_t ix, int32_t iy, int32_t iz) const
{
    // Each axis is checked by itself, because an x that is too large would otherwise land in the
    // next row: with 4 columns, (4, 0, 0) would give index 4, the cell (0, 1, 0).
    if (ix < 0 || iy < 0 || iz < 0 || ix >= m_Counts[0] || iy >= m_Counts[1] || iz >= m_Counts[2])
        return nullptr;
    return GetCellByIndex((iz * m_Counts[1] + iy) * m_Counts[0] + ix);
}

// The result is not clamped and may lie outside the grid. Floor keeps points below the minimum out
// of cell 0: with minimum 0 and size 10, 25 gives 2 and -5 gives -1, where truncation would give
// 0.
tSectorCoordinates cSectorGrid::GetCellCoordinates(const tVec3& point) const
{
    return {ToCell(std::floor((point.x - m_Min.x) / m_CellSize.x)),
            ToCell(std::floor((point.y - m_Min.y) / m_CellSize.y)),
            ToCell(std::floor((point.z - m_Min.z) / m_CellSize.z))};
}

cSectorCell* cSectorGrid::GetCellAt(const tVec3& point) const
{
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float value = Axis(point, axis);
        // The range is half open: a point on the maximum face is outside, as one on a border
        // between cells belongs to the higher cell. The negated form also rejects NaN.
        if (!(value >= Axis(m_Min, axis) && value < Axis(m_Max, axis)))
            return nullptr;
    }
    const tSectorCoordinates c = GetCellCoordinates(point);
    // GetCell checks the bounds again, since rounding in the division can turn a point just below
    // the maximum into a coordinate equal to the count.
    return GetCell(c.x, c.y, c.z);
}

// Takes the member out of both sides of the link and deletes its list. The registration flags stay
// as they are; callers that use them set them afterwards.
void cSectorGrid::RemoveMember(cSectorMember& member)
{
    tPtrArray<cSectorCell*>* cells = member.GetCellList();
    if (cells == nullptr)
        return;
    for (cSectorCell* cell : *cells)
        cell->RemoveMember(&member);
    member.SetCellList(nullptr);
}

// No check for duplicates is made: linking a member twice to a cell lists it twice. The
// registration methods therefore unlink first.
void cSectorGrid::LinkMember(cSectorMember& member, cSectorCell& cell)
{
    cell.AddMember(&member);
    if (member.GetCellList() == nullptr)
        member.SetCellList(new tPtrArray<cSectorCell*>(1));
    member.GetCellList()->Add(&cell);
}

void cSectorGrid::LinkMemberToCellRange(cSectorMember& member, float ix0, float iy0, float iz0, float ix1, float iy1,
                                        float iz1)
{
    if (m_Cells.IsEmpty())
        return;
    int32_t range[6];
    if (!ClampRange({ToCell(std::trunc(ix0)), ToCell(std::trunc(iy0)), ToCell(std::trunc(iz0))},
                    {ToCell(std::trunc(ix1)), ToCell(std::trunc(iy1)), ToCell(std::trunc(iz1))}, range))
        return;
    // The flag is set per linked cell, so a range wholly outside the grid leaves it unchanged.
    // RangeRegistration clears it beforehand and so learns whether any cell was found.
    ForEachCell(range, [&](cSectorCell& cell) {
        LinkMember(member, cell);
        member.m_InGrid = true;
    });
}

// Both ends are inclusive. With 4 cells on an axis, -2 to 1 becomes 0 to 1, while 5 to 7 becomes 5
// to 3, which is empty and answers false.
bool cSectorGrid::ClampRange(const tSectorCoordinates& low, const tSectorCoordinates& high, int32_t range[6]) const
{
    range[0] = std::max(low.x, 0);
    range[1] = std::max(low.y, 0);
    range[2] = std::max(low.z, 0);
    range[3] = std::min(high.x, m_Counts[0] - 1);
    range[4] = std::min(high.y, m_Counts[1] - 1);
    range[5] = std::min(high.z, m_Counts[2] - 1);
    return range[0] <= range[3] && range[1] <= range[4] && range[2] <= range[5];
}

template <typename TAction>
void cSectorGrid::ForEachCell(const int32_t range[6], TAction&& action) const
{
    for (int32_t z = range[2]; z <= range[5]; ++z)
        for (int32_t y = range[1]; y <= range[4]; ++y)
            for (int32_t x = range[0]; x <= range[3]; ++x)
                if (cSectorCell* cell = GetCell(x, y, z))
                    action(*cell);
}

// ---- Registration of sectorized entities ----

void cSectorGrid::SingleCellRegistration(cSectorRecord& record, cSectorCell* cell)
{
    if (cell == nullptr)
    {
        RemoveMember(record);
        record.m_SingleCell = nullptr;
        record.m_InGrid = false;
        return;
    }
    // All three conditions are needed: m_SingleCell keeps its old value after a change to range
    // mode, so the pointer alone does not prove that the record is linked there.
    if (record.m_SingleCellMode && record.m_InGrid && record.m_SingleCell == cell)
        return;
    // Also when not registered: the precise method lists cells without touching the flags.
    RemoveMember(record);
    LinkMember(record, *cell);
    record.m_SingleCell = cell;
    record.m_InGrid = true;
    record.m_SingleCellMode = true;
}

void cSectorGrid::RangeRegistration(cSectorRecord& record, const tSectorCoordinates& low,
                                    const tSectorCoordinates& high)
{
    // Floats hold whole numbers exactly up to 2^24, and no axis can have more cells than that, so
    // coordinates inside the grid survive the conversion.
    const float range[6] = {float(low.x), float(low.y), float(low.z), float(high.x), float(high.y), float(high.z)};
    // An entity that moves without changing its cell range costs only this comparison. One found
    // outside the grid has m_InGrid false and is tried again each time.
    if (record.m_InGrid && !record.m_SingleCellMode && std::equal(range, range + 6, record.m_Range))
        return;
    std::copy(range, range + 6, record.m_Range);
    record.m_SingleCellMode = false;
    RemoveMember(record);
    // Registered again only when some cell of the range exists.
    record.m_InGrid = false;
    LinkMemberToCellRange(record, range[0], range[1], range[2], range[3], range[4], range[5]);
}

bool cSectorGrid::GetWorldCorners(cSectorizedEntity& entity, tVec3 corners[8]) const
{
    cTGroup* model = entity.GetModel().Get();
    if (model == nullptr)
        return false;
    const tBoundingBox* box = model->GetLocalBoundingBox();
    if (box == nullptr || box->valid == 0)
        return false;
    const tMatrix4& world = model->GetWorldMatrix();
    // Bit 0 of the corner number picks the maximum in x, bit 1 in y, bit 2 in z: corner 5 is (max
    // x, min y, max z). The face table in AddPrecise depends on this numbering.
    for (int32_t i = 0; i < 8; ++i)
    {
        const tVec3 local((i & 1) != 0 ? box->max.x : box->min.x, (i & 2) != 0 ? box->max.y : box->min.y,
                          (i & 4) != 0 ? box->max.z : box->min.z);
        corners[i] = world.TransformPoint(local);
    }
    return true;
}

void cSectorGrid::AddByPosition(cSectorRecord& record)
{
    cSectorizedEntity* entity = record.GetEntity();
    // Without a scene node the entity has no place: it leaves the grid.
    if (entity == nullptr || !entity->GetModel())
    {
        SingleCellRegistration(record, nullptr);
        return;
    }
    // A position outside the grid gives a null cell, which also takes the record out.
    SingleCellRegistration(record, GetCellAt(entity->GetPosition()));
}

void cSectorGrid::AddBySphere(cSectorRecord& record)
{
    cSectorizedEntity* entity = record.GetEntity();
    tBoundingBox* box = entity != nullptr && entity->GetModel() ? entity->GetModel()->GetWorldBoundingBox() : nullptr;
    if (box == nullptr || box->valid == 0)
    {
        AddByPosition(record);
        return;
    }
    const tVec3 half = (box->max - box->min) * 0.5f;
    const tVec3 centre = box->min + half;
    // The radius is half the box's diagonal, so the sphere encloses the whole box. Half sizes 3,
    // 4, 0 give radius 5: with cells of 100 from 0, a centre at x = 50 spans 45 to 55 in one cell,
    // one at 98 spans 93 to 103 and needs cells 0 and 1.
    const float radius = half.Length();
    const tVec3 reach(radius, radius, radius);
    const tSectorCoordinates low = GetCellCoordinates(centre - reach);
    const tSectorCoordinates high = GetCellCoordinates(centre + reach);
    if (low == high)
        SingleCellRegistration(record, GetCellAt(centre));
    else
        RangeRegistration(record, low, high);
}

void cSectorGrid::AddFast(cSectorRecord& record)
{
    tVec3 corners[8];
    if (record.GetEntity() == nullptr || !GetWorldCorners(*record.GetEntity(), corners))
    {
        AddByPosition(record);
        return;
    }
    cSectorCell* first = GetCellAt(corners[0]);
    bool same = true;
    tVec3 low = corners[0];
    tVec3 high = corners[0];
    for (int32_t i = 1; i < 8; ++i)
    {
        same = same && GetCellAt(corners[i]) == first;
        low = Minimum(low, corners[i]);
        high = Maximum(high, corners[i]);
    }
    // The range comes from the world-aligned box round the eight corners. For a turned model it
    // can include cells the model's box does not touch; AddPrecise sorts those out.
    if (same)
        SingleCellRegistration(record, first);
    else
        RangeRegistration(record, GetCellCoordinates(low), GetCellCoordinates(high));
}

// Lists only those cells of the corner range that the turned box may touch: it marks the whole
// range, lets each face clear the cells lying wholly outside it, and links what is still marked.
// Links are added to those the record already has, and its flags and stored range are not updated,
// so the record must be unlinked beforehand. Without valid bounds nothing happens; there is no
// fallback to the position.
void cSectorGrid::AddPrecise(cSectorRecord& record)
{
    tVec3 corners[8];
    if (record.GetEntity() == nullptr || !GetWorldCorners(*record.GetEntity(), corners))
        return;
    tSectorCoordinates coordinates[8];
    bool same = true;
    tVec3 low = corners[0];
    tVec3 high = corners[0];
    for (int32_t i = 0; i < 8; ++i)
    {
        coordinates[i] = GetCellCoordinates(corners[i]);
        same = same && coordinates[i] == coordinates[0];
        low = Minimum(low, corners[i]);
        high = Maximum(high, corners[i]);
    }
    if (same)
    {
        if (cSectorCell* cell = GetCell(coordinates[0].x, coordinates[0].y, coordinates[0].z))
            LinkMember(record, *cell);
        return;
    }
    int32_t range[6];
    if (!ClampRange(GetCellCoordinates(low), GetCellCoordinates(high), range))
        return;
    auto forRange = [&](auto&& action) { ForEachCell(range, action); };
    forRange([](cSectorCell& cell) { cell.m_Mark = true; });

    // (P0, P1, P2; P3) per face, with the corners numbered as in GetWorldCorners.
    static constexpr int32_t kFaces[6][4] = {{0, 2, 3, 6}, {1, 3, 7, 2}, {2, 6, 7, 4},
                                             {0, 1, 5, 3}, {0, 4, 6, 5}, {4, 5, 7, 1}};
    for (const auto& face : kFaces)
    {
        const tVec3& p0 = corners[face[0]];
        const tVec3& p1 = corners[face[1]];
        const tVec3& p2 = corners[face[2]];
        const tVec3& p3 = corners[face[3]];
        // The point order in the table makes the normal point out of the box, unless the world
        // matrix mirrors. For face 0, corners 0, 2, 3 of a unit box give (0, -1, 0) x (-1, -1, 0)
        // = (0, 0, -1), outward at minimum z.
        tVec3 n = Unit((p0 - p1).Cross(p0 - p2));
        if (n.Length() < 0.01f)
        {
            // A box flat in one axis: the face's plane comes from the fourth corner.
            if (p1 == p2 && !(p0 == p1))
            {
                // Here p1 and p2 coincide. The fourth corner gives the direction m across the flat
                // box, and p1 + m stands in for p2, so the face gets the normal it would have with
                // some thickness.
                const tVec3 m = Unit((p0 - p1).Cross(p0 - p3));
                const tVec3 q = p0 - (p1 + m);
                n = Unit((p0 - p1).Cross(q));
            }
            else if (p0 == p1 && !(p1 == p2))
            {
                // The same repair when p0 and p1 coincide: p0 + m stands in for p0.
                const tVec3 m = Unit((p1 - p2).Cross(p1 - p3));
                const tVec3 r = p0 + m;
                n = Unit((r - p1).Cross(r - p2));
            }
            else
            {
                n = tVec3();
            }
        }
        forRange([&](cSectorCell& cell) {
            if (!cell.m_Mark)
                return;
            const tVec3& a = cell.GetMinimum();
            const tVec3& b = cell.GetMaximum();
            for (int32_t i = 0; i < 8; ++i)
            {
                const tVec3 corner((i & 1) != 0 ? b.x : a.x, (i & 2) != 0 ? b.y : a.y, (i & 4) != 0 ? b.z : a.z);
                // One corner strictly inside the plane keeps the cell for this face. A cell with
                // all eight on or beyond the plane is dropped, even if it only touches it. Only
                // the box's own faces are tested, so a cell near an edge can stay listed though
                // the box misses it.
                if (n.Dot(corner - p0) < 0.0f)
                    return;
            }
            cell.m_Mark = false;
        });
    }
    forRange([&](cSectorCell& cell) {
        if (cell.m_Mark)
            LinkMember(record, cell);
        cell.m_Mark = false;
    });
}

// ---- Queries ----

void cSectorGrid::NewQuery()
{
    // Outer queries skip members that carry the current stamp, and the Visit methods do not
    // advance it themselves. Without a call here between two outer queries, the second would miss
    // what the first had visited. The wrap to 0 avoids signed overflow.
    m_QueryStamp = m_QueryStamp == INT32_MAX ? 0 : m_QueryStamp + 1;
}

// Members are reported by cell, not by their own bounds: any member listed in a touched cell is
// visited, even if it lies outside the box itself.
void cSectorGrid::VisitInBox(const tVec3& minimum, const tVec3& maximum, cSectorVisitor& visitor)
{
    int32_t range[6];
    // NaN must be caught before the conversion: ToCell sends it to the far low end, so a NaN
    // minimum would be clamped to cell 0 and widen the box to the grid's edge.
    if (IsNan(minimum) || IsNan(maximum) ||
        !ClampRange(GetCellCoordinates(minimum), GetCellCoordinates(maximum), range))
        return;
    cQueryScope scope(*this);
    VisitMembers(range, scope, visitor);
}

void cSectorGrid::VisitMembers(const int32_t range[6], cQueryScope& scope, cSectorVisitor& visitor) const
{
    ForEachCell(range, [&](cSectorCell& cell) {
        const tPtrArray<cSectorMember*>& members = cell.GetMembers();
        // The count is read again at each step, because a visitor may unlink members while the
        // cell is being walked.
        for (int32_t i = 0; i < members.GetCount(); ++i)
            if (scope.FirstVisit(*members[i]))
                visitor.Visit(members[i]->GetOwner());
    });
}

void cSectorGrid::VisitInRadius(const tVec3& centre, float radius, cSectorVisitor& visitor,
                                const cClassDescriptor* descriptor)
{
    if (descriptor == nullptr)
        descriptor = cEntity::GetClassDescriptor();
    const tVec3 reach(radius, radius, radius);
    int32_t range[6];
    if (IsNan(centre) || std::isnan(radius) ||
        !ClampRange(GetCellCoordinates(centre - reach), GetCellCoordinates(centre + reach), range))
        return;
    // Every member is stamped, also when rejected: later cells of this query skip it.
    class cRadiusFilter : public cSectorVisitor
    {
    public:
        cRadiusFilter(const tVec3& c, float r, const cClassDescriptor* d, cSectorVisitor& v)
            : m_Centre(c), m_Radius(r), m_Descriptor(d), m_Visitor(v)
        {
        }
        void Visit(cObject* owner) override
        {
            if (owner == nullptr || !owner->GetDescriptor()->IsKindOf(m_Descriptor))
                return;
            // The caller's descriptor may name a class that is not an entity, so passing the kind
            // test alone does not permit the entity calls below.
            auto* entity = dynamic_cast<cEntity*>(owner);
            if (entity == nullptr)
                return;
            const tVec3 offset = entity->GetBoundingCentre() - m_Centre;
            const float reach = entity->GetBoundingRadius() + m_Radius;
            // The spheres must overlap, not just touch: radii 2 and 3 at distance 5 compare 25 <
            // 25 and fail, at distance 4 they compare 16 < 25 and pass. Comparing squares saves
            // the root.
            if (offset.LengthSquared() < reach * reach)
                m_Visitor.Visit(entity);
        }

    private:
        tVec3 m_Centre;
        float m_Radius;
        const cClassDescriptor* m_Descriptor;
        cSectorVisitor& m_Visitor;
    } filter(centre, radius, descriptor, visitor);
    cQueryScope scope(*this);
    VisitMembers(range, scope, filter);
}

// Tests m against a cylinder of radius r round the segment, lengthened by r at both ends; d must
// be of unit length or zero. For unit d the cross product's length is the distance from the line.
// With s at 0, d along x, length 10 and r = 2, (11, 1, 0) passes with distance 1 and along 11 <
// 12, while (12, 0, 0) fails.
bool cSectorGrid::SegmentPassesNear(const tVec3& m, const tVec3& s, const tVec3& d, float length, float r)
{
    const tVec3 v = m - s;
    if (!(d.Cross(v).LengthSquared() < r * r))
        return false;
    const float along = v.Dot(d);
    return -r < along && along < length + r;
}

void cSectorGrid::VisitAlongSegment(const tVec3& from, const tVec3& to, float radius, cSectorVisitor& visitor)
{
    const tVec3 reach(radius, radius, radius);
    int32_t range[6];
    if (IsNan(from) || IsNan(to) || std::isnan(radius) ||
        !ClampRange(GetCellCoordinates(Minimum(from, to) - reach), GetCellCoordinates(Maximum(from, to) + reach),
                    range))
        return;
    const float length = (to - from).Length();
    // A segment of no length gets a zero direction. Both tests in SegmentPassesNear then compare 0
    // with the reach, so with a positive reach every cell of the range is taken.
    const tVec3 direction = length > 0.0f ? (to - from) * (1.0f / length) : tVec3();
    // Adding the cell's radius lets the test use the centre alone: cell radius 15 and query radius
    // 2 give 17. Cells the segment narrowly misses can pass, and their members are not tested one
    // by one.
    const float near = radius + m_CellRadius;
    cQueryScope scope(*this);
    ForEachCell(range, [&](cSectorCell& cell) {
        if (!SegmentPassesNear(cell.GetCentre(), from, direction, length, near))
            return;
        const tPtrArray<cSectorMember*>& members = cell.GetMembers();
        for (int32_t i = 0; i < members.GetCount(); ++i)
            if (scope.FirstVisit(*members[i]))
                visitor.Visit(members[i]->GetOwner());
    });
}

// The Collect methods append to out and do not clear it, so results of several queries can be
// gathered in one array.
void cSectorGrid::CollectInBox(const tVec3& minimum, const tVec3& maximum, tPtrArray<cObject*>& out)
{
    cAppender appender(out);
    VisitInBox(minimum, maximum, appender);
}

void cSectorGrid::CollectInRadius(const tVec3& centre, float radius, tPtrArray<cEntity*>& out,
                                  const cClassDescriptor* descriptor)
{
    cEntityAppender appender(out);
    VisitInRadius(centre, radius, appender, descriptor);
}

void cSectorGrid::CollectAlongSegment(const tVec3& from, const tVec3& to, float radius, tPtrArray<cObject*>& out)
{
    cAppender appender(out);
    VisitAlongSegment(from, to, radius, appender);
}

void cSectorGrid::DrawSectors(cRoutedMessage*)
{
    for (cSectorCell* cell : m_Cells)
    {
        (void)cell;
        ++m_DrawVisits;
    }
}
