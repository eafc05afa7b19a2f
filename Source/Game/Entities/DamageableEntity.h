// The game entity that can be destroyed (cDamageableEntity) and its template. Its hit points live in its
// damage-receiver component; it runs its death handling when that receiver posts "Death" and carries the
// model's target points and the nationality flag node. Actors derive from it. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Entities/QVEntity.h"

class cComponent;
class cComponentBase;

class cDamageableEntityBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageableEntityBase)

    virtual void SetRemoveObstacleOnDeath(bool v) { m_RemoveObstacleOnDeath = v; }
    bool GetRemoveObstacleOnDeath() const { return m_RemoveObstacleOnDeath; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool m_RemoveObstacleOnDeath = true;
};

class cDamageableEntity : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageableEntity)

    cDamageableEntity() = default;

    // The alive flag is the one the area queries read.
    virtual void SetAlive(bool v) { Alive = v; }
    virtual void UpdateFlag() {}
    virtual void OnDamageHook(float) {}
    // The damage receiver posted "Death"; the parameter is its message's.
    virtual void OnDeath(cMessageParameter*) {}
    virtual int32_t GetTargetPointCount() { return 0; }
    virtual tVec3 GetTargetPoint(int32_t) { return GetPosition(); }
    virtual float GetMaxHitPoints() { return 0.0f; }

    bool GetAlive() const { return Alive; }
    bool IsAlive() const { return Alive; }
    // While set the component lookups answer from their caches only.
    bool IsTearingDown() const { return m_TearDown; }
    void SetTearDown(bool v) { m_TearDown = v; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool m_TearDown = false;
};
