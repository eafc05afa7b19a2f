// Sectorized entities: entities that keep themselves sorted into the world's sector grid (SectorGrid.h) while
// they move, so that weapons, the AI, sounds and the editor find them by place. The template
// (cSectorizedEntityBase) chooses whether they are sorted and by which method. A move re-sorts only when the
// model has left its last sorted position by more than kResortDistance; a rotation re-sorts at once for the
// box methods. The game entity classes derive from these two. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entity.h"
#include "Libs/Engine/EntityBase.h"
#include "Libs/Engine/SectorGrid.h"
#include "Libs/Runtime/Vector.h"

// Sorting methods.
enum eSectorMethod : int32_t
{
    kSectorPrecise = 0,
    kSectorFast = 1,
    kSectorBySphere = 2,
    kSectorByPosition = 3,
};

class cSectorizedEntityBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSectorizedEntityBase)

    virtual void SetSectorized(bool sectorized) { m_Sectorized = sectorized; }
    virtual void SetSectorMethod(int32_t method) { m_SectorMethod = method; }

    bool IsSectorized() const { return m_Sectorized; }
    int32_t GetSectorMethod() const { return m_SectorMethod; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_Sectorized = true;
    int32_t m_SectorMethod = kSectorBySphere;
};

class cSectorizedEntity : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cSectorizedEntity)

    // Squared distance from the last sorted position up to which a move does not re-sort (0.2 units).
    static constexpr float kResortDistanceSquared = 0.04f;
    // The last sorted position of an entity never sorted: outside every level.
    static constexpr float kNeverSorted = -10000000000.0f;

    cSectorizedEntity();
    // Leaves the grid whether sectorized or not; the cell list is freed with the entry.
    ~cSectorizedEntity() override;

    // LeaveSectorGrid, then the entity's OnDestroy.
    void OnDelete() override;
    void OnTransformChanged() override;
    void OnRotationChanged() override;
    // A template, IsSynchronised, and the template's Sectorized.
    virtual bool IsSectorized();
    // The template's method; kSectorBySphere without a template.
    virtual int32_t GetSectorMethod();

    // Out of every cell when the entity is sectorized and the world has a grid.
    void LeaveSectorGrid();

    cSectorGridEntry& GetGridEntry() { return m_GridEntry; }
    const tVec3& GetLastSortedPosition() const { return m_LastSortedPosition; }

    // What the grid sorts by: the model's world bounding box and its bounding sphere; false without a
    // model or without a valid box.
    bool GetSectorBox(tVec3& minimum, tVec3& maximum);
    bool GetSectorSphere(tVec3& centre, float& radius);

private:
    cSectorizedEntityBase* GetSectorizedBase() const;
    // Sorts by the method; false for a method outside 0 to 3.
    void Sort(cSectorGrid& grid, int32_t method);

    tVec3 m_LastSortedPosition{kNeverSorted, kNeverSorted, kNeverSorted};
    cSectorGridEntry m_GridEntry{this};
};
