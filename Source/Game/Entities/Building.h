// A house or fortification (cBuilding) and its template: an actor soldiers occupy through its mount point.
// An occupied building of a side is masked (it hides who is inside and whose it is) until enemies see it
// used; it masks itself again after a while out of enemy sight. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Entities/ActorEntity.h"

// Messages of the class cBuilding (the building as sender, an empty name): 2 first on every change, then 0 or 1.
enum eBuildingMessage : int32_t
{
    kBuildingMsgMasked = 0,
    kBuildingMsgUnmasked = 1,
    kBuildingMsgMaskChanged = 2,
};

class cBuildingBase : public cActorEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBuildingBase)

    // A building is an obstacle.
    cBuildingBase() { SetObstacle(true); }

    virtual void SetDisableMasquerading(bool v) { m_DisableMasquerading = v; }
    bool GetDisableMasquerading() const { return m_DisableMasquerading; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool m_DisableMasquerading = false;
};

class cBuilding : public cActorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cBuilding)

    cBuilding();

    // Standing still.
    int32_t GetMotionState() override { return 1; }

    // The building's own operations, in slot order (not the property order).
    virtual void SetDisableMasquerading(bool v) { m_DisableMasquerading = v; }
    virtual void SetMasquaraded(bool v) { m_Masquaraded = v; }
    virtual void SetMasquaradingTimer(bool v) { m_MasquaradingTimer = v; }

    bool GetMasquaraded() const { return m_Masquaraded; }
    bool GetMasquaradingTimer() const { return m_MasquaradingTimer; }
    bool GetDisableMasquerading() const { return m_DisableMasquerading; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool m_Masquaraded = true;
    bool m_MasquaradingTimer = false;
    bool m_DisableMasquerading = false;
};
