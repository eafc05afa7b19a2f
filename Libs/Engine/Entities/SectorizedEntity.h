// Sectorized entities: entities that keep themselves registered in the world's entity grid (SectorGrid.h)
// while they move, so that weapons, the AI, sounds and the editor find them by place. The template
// (cSectorizedEntityBase) chooses whether they are registered and by which method. A move re-registers only
// when the model has left its last registered position by more than kResortDistanceSquared; a rotation
// re-registers at once for the box methods. The game entity classes derive from these two. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Runtime/Vector.h"

// Registration methods, as the template's SectorMethod names them.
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

    // Squared distance from the last registered position up to which a move does not re-register.
    static constexpr float kResortDistanceSquared = 0.04f;
    // The last registered position of an entity never registered: outside every level.
    static constexpr float kNeverSorted = -10000000000.0f;

    cSectorizedEntity();
    // The record leaves every cell as it dies, whether sectorized or not.
    ~cSectorizedEntity() override;

    // LeaveSectorGrid, then the entity's OnDestroy.
    void OnDelete() override;
    void OnTransformChanged() override;
    void OnRotationChanged() override;
    // A template, IsSynchronised, and the template's Sectorized.
    virtual bool IsSectorized();
    // The template's method; kSectorBySphere without a template.
    virtual int32_t GetSectorMethod();

    // Out of every cell, registered nowhere.
    void LeaveSectorGrid();

    cSectorRecord& GetSectorRecord() { return m_Record; }
    const tVec3& GetLastSortedPosition() const { return m_LastSortedPosition; }
    // A saved game's last registered place (SectorGridState.h), so the loaded entity registers again where
    // the saved one would have.
    void SetLastSortedPosition(const tVec3& position) { m_LastSortedPosition = position; }

private:
    cSectorizedEntityBase* GetSectorizedBase() const;
    // Registers by the method; a method outside 0 to 3 changes nothing.
    void Register(cSectorGrid& grid, int32_t method);

    tVec3 m_LastSortedPosition{kNeverSorted, kNeverSorted, kNeverSorted};
    cSectorRecord m_Record{this};
};
