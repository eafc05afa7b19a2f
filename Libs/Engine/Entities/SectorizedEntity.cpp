/*
 * Keeps an entity's place in the world's grid in step with its movement. Transform and rotation
 * changes come in through the two handlers, which ask the template whether and how to register and
 * pass the record to the matching grid method. The last registered position decides whether a move
 * is large enough to matter. Leaving goes through the record's own cell list and needs no world.
 */
#include "Libs/Engine/Entities/SectorizedEntity.h"

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"

namespace
{
cSectorGrid* GetWorldSectorGrid()
{
    cWorld* world = cWorld::GetCurrent();
    return world != nullptr ? world->GetSectorGrid() : nullptr;
}

float DistanceSquared(const tVec3& a, const tVec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

void cSectorizedEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitBool<&cSectorizedEntityBase::IsSectorized, &cSectorizedEntityBase::SetSectorized>("Sectorized"));
    // The names stand in the order of eSectorMethod, 0 to 3.
    descriptor
        .AddProperty(cProperty::InitInt<&cSectorizedEntityBase::GetSectorMethod, &cSectorizedEntityBase::SetSectorMethod>(
            "SectorMethod"))
        ->SetAttribute(kAttributeEnumeration,
                       new cMessageTypeAttribute({"\"Precise method\"", "\"Fast method\"",
                                                  "\"Very fast method (bounding sphere)\"",
                                                  "\"The fastest method (based only on pos)\""}));
}

QV_DEFINE_DESCRIPTOR(cSectorizedEntityBase, cEntityBase, Creatable, &cSectorizedEntityBase::DescribeClass)
QV_DEFINE_ENTITY_DESCRIPTOR(cSectorizedEntity, cEntity)

cSectorizedEntity::cSectorizedEntity() = default;

cSectorizedEntity::~cSectorizedEntity() = default;

void cSectorizedEntity::OnDelete()
{
    // Done before the base class deletes, so that a query during that work no longer finds the
    // entity.
    LeaveSectorGrid();
    cEntity::OnDelete();
}

cSectorizedEntityBase* cSectorizedEntity::GetSectorizedBase() const
{
    return dynamic_cast<cSectorizedEntityBase*>(GetEntityBase());
}

bool cSectorizedEntity::IsSectorized()
{
    // Only a sectorized template can say Sectorized: one of another class keeps the entity out of the grid.
    cSectorizedEntityBase* sectorized = GetSectorizedBase();
    return sectorized != nullptr && IsSynchronised() && sectorized->IsSectorized();
}

int32_t cSectorizedEntity::GetSectorMethod()
{
    cSectorizedEntityBase* sectorized = GetSectorizedBase();
    return sectorized != nullptr ? sectorized->GetSectorMethod() : int32_t(kSectorBySphere);
}

void cSectorizedEntity::LeaveSectorGrid()
{
    // The record's own cells, whichever grid holds them and whatever the template says now.
    if (tPtrArray<cSectorCell*>* cells = m_Record.GetCellList())
    {
        // Each cell changes only its own member array here, so the list being walked stays as it
        // is until it is dropped below.
        for (cSectorCell* cell : *cells)
            cell->RemoveMember(&m_Record);
        m_Record.SetCellList(nullptr);
    }
    m_Record.m_InGrid = false;
    m_Record.m_SingleCellMode = false;
    m_Record.m_SingleCell = nullptr;
}

void cSectorizedEntity::Register(cSectorGrid& grid, int32_t method)
{
    switch (method)
    {
    case kSectorPrecise:
        // Only this method is handed a record already out of its cells; the other three receive it
        // still linked.
        grid.RemoveMember(m_Record);
        grid.AddPrecise(m_Record);
        break;
    case kSectorFast:
        grid.AddFast(m_Record);
        break;
    case kSectorBySphere:
        grid.AddBySphere(m_Record);
        break;
    case kSectorByPosition:
        grid.AddByPosition(m_Record);
        break;
    default:
        break;
    }
}

void cSectorizedEntity::OnTransformChanged()
{
    cEntity::OnTransformChanged();
    cSectorGrid* grid = GetWorldSectorGrid();
    if (grid == nullptr || !IsSectorized())
        return;
    const tVec3 position = GetPosition();
    // Measured from the last registered place, not the last move, so small steps add up: 0.15
    // gives 0.0225 and stays, a second 0.15 the same way gives 0.09 and registers. The never
    // registered mark is so far off that a first move from any level position passes.
    if (DistanceSquared(position, m_LastSortedPosition) <= kResortDistanceSquared)
        return;
    Register(*grid, GetSectorMethod());
    m_LastSortedPosition = position;
}

void cSectorizedEntity::OnRotationChanged()
{
    cEntity::OnRotationChanged();
    cSectorGrid* grid = GetWorldSectorGrid();
    if (grid == nullptr || !IsSectorized())
        return;
    const int32_t method = GetSectorMethod();
    // The other two methods go by a sphere or a position, so turning does not call for them. The
    // last registered position is left alone, and the next move is still measured from it.
    if (method == kSectorPrecise || method == kSectorFast)
        Register(*grid, method);
}
