// The unmounter (cUAIUnmounter): the part of a carrier's unit AI (a vehicle or building with a mount point)
// that decides when its passengers must get out. It raises an urgency, UnmountMode, from what happens to
// the carrier (a critical hit, fire, a lost turret, targets in the exit arc, threats) and, when the
// carrier's unit AI carries out its actions, orders every living passenger out: for good when the
// carrier is lost (mode 100, the passengers never choose it again), otherwise to clear the area and get
// back in. The unit AI makes, owns and deletes it; every unmounter reads one shared settings object
// (cUAIUnmounterBase). Computer-played carriers only. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"

class cEntity;
class cMountPoint;
class cRoutedMessage;
class cUnitAIComponent;

// The mode in which the passengers leave for good.
inline constexpr int32_t kUnmountCritical = 100;

class cUAIUnmounterBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUAIUnmounterBase)

    virtual void SetCriticalHit(float v) { m_CriticalHit = v; }
    float GetCriticalHit() const { return m_CriticalHit; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // A single hit that takes more than this share of the maximum hit points is critical.
    float m_CriticalHit = 0.7f;
};

// The shared settings of every unmounter, made on first use; the exit list deletes it.
cUAIUnmounterBase* GetDefaultUnmounterSettings();

class cUAIUnmounter : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUAIUnmounter)

    cUAIUnmounter() = default;
    cUAIUnmounter(const cUAIUnmounter&) = delete;
    cUAIUnmounter& operator=(const cUAIUnmounter&) = delete;
    ~cUAIUnmounter() override;

    // Binds to the carrier's unit AI: its mount point and the two damage listeners.
    virtual void SetOwner(cReferencedObject* owner);
    virtual void SetMountPoint(cReferencedObject* mountPoint) { m_MountPoint = mountPoint; }
    virtual void SetUnmountMode(int32_t v) { m_UnmountMode = v; }
    virtual void SetOldHP(float v) { m_OldHP = v; }
    // At every refresh of the carrier: raises the mode by the threat, turret and fire rules.
    virtual void Evaluate(float dt);
    // When the carrier acts: orders the passengers out by the mode, then the mode falls to 0.
    virtual void Update();
    virtual cUAIUnmounterBase* GetBase() const { return GetDefaultUnmounterSettings(); }

    void OnHit(cRoutedMessage* message);
    void OnDamaged(cRoutedMessage* message);
    void OnPassengerDeath(cRoutedMessage* message);
    // Listens for the passenger's death unless it does already.
    void WatchPassenger(cEntity* passenger);

    tObjectRef<>& GetOwnerRef() { return m_Owner; }
    cUnitAIComponent* GetOwner() const;
    tObjectRef<>& GetMountPointRef() { return m_MountPoint; }
    cMountPoint* GetMountPointObject() const;
    int32_t GetUnmountMode() const { return m_UnmountMode; }
    float GetOldHP() const { return m_OldHP; }

    // Whether a weapon AI of the entity's unit AI has a best target, or a living passenger of it not
    // seated in a vehicle has one.
    static bool HasWeaponTarget(cEntity* entity);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cEntity* GetCarrier() const;
    void Raise(int32_t mode);
    // Whether the owner's enemy list holds a living, hostile, seen enemy other than an aircraft.
    bool HasThreat(bool attackersOnly) const;

    tObjectRef<> m_Owner;
    tObjectRef<> m_MountPoint;
    // The passengers whose death this unmounter hears: one listener each, however many cycles run.
    tObjectRefArray<> m_WatchedPassengers;
    int32_t m_UnmountMode = 0;
    float m_OldHP = 0.0f;
};
