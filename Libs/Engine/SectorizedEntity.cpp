/*
 * Keeps an entity filed in the current world's sector grid as it moves and turns. The template
 * says whether and by which method; the transform and rotation handlers call Sort, which picks the
 * grid's method, and the grid calls back to GetSectorBox, GetSectorSphere or the position. The
 * cells hold bare pointers to the embedded m_GridEntry, so it must leave the grid before the
 * entity is gone; OnDelete and the destructor both see to that.
 */
#include "Libs/Engine/SectorizedEntity.h"

#include "Libs/Engine/World.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGroup.h"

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
    // The texts stand in the order of the method numbers, 0 to 3; moving one would mislabel the
    // stored values.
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

// Catches an entry that OnDelete left behind because LeaveSectorGrid found no current grid or no
// sectorized template. A grid destroyed earlier has already set the entry's grid pointer to null.
cSectorizedEntity::~cSectorizedEntity()
{
    // The grid the entry is in, whether the entity is still sectorized or its world still current.
    if (cSectorGrid* grid = m_GridEntry.GetGrid())
        grid->RemoveEntry(m_GridEntry);
}

void cSectorizedEntity::OnDelete()
{
    LeaveSectorGrid();
    cEntity::OnDelete();
}

cSectorizedEntityBase* cSectorizedEntity::GetSectorizedBase() const
{
    // Null when the entity's template is of another class, which the callers must check.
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
    cSectorGrid* grid = GetWorldSectorGrid();
    if (grid != nullptr && IsSectorized())
        grid->RemoveEntry(m_GridEntry);
}

void cSectorizedEntity::Sort(cSectorGrid& grid, int32_t method)
{
    switch (method)
    {
    case kSectorPrecise:
        // This also resets the current cell, so a precise sort that falls back to the position
        // enters its cell anew.
        grid.RemoveEntry(m_GridEntry);
        grid.SortPrecise(m_GridEntry);
        break;
    case kSectorFast:
        grid.SortFast(m_GridEntry);
        break;
    case kSectorBySphere:
        grid.SortBySphere(m_GridEntry);
        break;
    case kSectorByPosition:
        grid.SortByPosition(m_GridEntry);
        break;
    default:
        // An unknown method number leaves the entry in the cells it had.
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
    // The distance is measured from the place of the last sort made here, not from the previous
    // call, so many small steps add up until they pass the limit.
    if (DistanceSquared(position, m_LastSortedPosition) <= kResortDistanceSquared)
        return;
    Sort(*grid, GetSectorMethod());
    m_LastSortedPosition = position;
}

void cSectorizedEntity::OnRotationChanged()
{
    cEntity::OnRotationChanged();
    cSectorGrid* grid = GetWorldSectorGrid();
    if (grid == nullptr || !IsSectorized())
        return;
    const int32_t method = GetSectorMethod();
    // A turn can change the extent of the world box while the position stays the same, so the box
    // methods sort again here without a distance test.
    if (method == kSectorPrecise || method == kSectorFast)
        Sort(*grid, method);
}

bool cSectorizedEntity::GetSectorBox(tVec3& minimum, tVec3& maximum)
{
    if (!GetModel())
        return false;
    tBoundingBox* box = GetModel()->GetWorldBoundingBox();
    // On false the grid places the entity by its position alone.
    if (box == nullptr || box->valid == 0)
        return false;
    minimum = box->min;
    maximum = box->max;
    return true;
}

bool cSectorizedEntity::GetSectorSphere(tVec3& centre, float& radius)
{
    // The sphere is used only when the model has a valid local box; otherwise the outputs stay
    // untouched and the grid falls back to the position.
    if (!GetModel() || GetModel()->GetLocalBoundingBox() == nullptr || GetModel()->GetLocalBoundingBox()->valid == 0)
        return false;
    centre = GetBoundingCentre();
    radius = GetBoundingRadius();
    return true;
}
