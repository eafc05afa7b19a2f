// One of the player's units as it outlives its level: the template it was made from, its vehicle level and
// the records of the units seated in it. The game mode keeps three lists of them (survivors, the units left
// after the army screen, the last army chosen); the army is made again from them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/GameMode.h"

class cEntity;

// The group a rebuilt unit joins.
inline constexpr const char* kStartingPlayerUnitsGroup = "StartingPlayerUnits";

class cGameMode::cSurvivorUnit : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSurvivorUnit)

    cSurvivorUnit() = default;
    ~cSurvivorUnit() override;
    cSurvivorUnit(const cSurvivorUnit&) = delete;
    cSurvivorUnit& operator=(const cSurvivorUnit&) = delete;

    // A new record of a living entity (the caller owns it): its template, the templates of the units seated
    // in its mount point (each at level 0) and, for a vehicle, its level.
    static cSurvivorUnit* FromEntity(cEntity* entity);
    // The unit made again in the running world: a unique name, started, on the player's team and in the group
    // "StartingPlayerUnits", a vehicle at the record's level, each seated record made and ordered to mount it.
    // Null, leaving nothing behind, when the template is unknown or makes no game entity.
    cEntity* CreateEntity() const;

    virtual void SetBase(cString base) { m_Base = base; }
    virtual void SetLevel(int32_t level) { m_Level = level; }
    // -1 appends; the record takes the element.
    virtual void InsertMountedUnit(cSurvivorUnit* unit, int32_t index);
    virtual void RemoveMountedUnitAt(int32_t index);

    const cString& GetBase() const { return m_Base; }
    int32_t GetLevel() const { return m_Level; }
    int32_t GetMountedUnitCount() const { return m_MountedUnits.GetCount(); }
    cSurvivorUnit* GetMountedUnit(int32_t i) const { return m_MountedUnits[i]; }
    void SwapMountedUnits(int32_t i, int32_t j) { m_MountedUnits.Swap(i, j); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Base;
    int32_t m_Level = 0;
    tPtrArray<cSurvivorUnit*> m_MountedUnits{1};
};
