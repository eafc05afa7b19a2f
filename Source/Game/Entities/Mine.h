// A land mine (cMine) and its template: it watches a circle around itself and explodes when a hostile soldier
// or vehicle that came inside starts to move away. Each team knows it or not; units with a mine detector find,
// claim and disarm it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Entities/QVEntity.h"

enum eMineStatus : int32_t
{
    kMineInactive = 0,
    kMineActive = 1,
    kMineExploded = 2,
};

class cMineBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMineBase)

    cMineBase() = default;
    ~cMineBase() override;
    cMineBase(const cMineBase&) = delete;
    cMineBase& operator=(const cMineBase&) = delete;

    // Takes ownership; the old damage is deleted unless it is the same.
    virtual void SetDamage(cObject* damage);
    virtual void SetActivationRange(float v) { m_ActivationRange = v; }
    virtual void SetExplosionEffect(cString v) { m_ExplosionEffect = v; }
    virtual void SetExplosionDecal(cString v) { m_ExplosionDecal = v; }
    virtual void SetDetectsSoldiers(bool v) { m_DetectsSoldiers = v; }
    virtual void SetDetectsVehicles(bool v) { m_DetectsVehicles = v; }

    float GetActivationRange() const { return m_ActivationRange; }
    cObject* GetDamage() const { return m_Damage; }
    cString GetExplosionEffect() const { return m_ExplosionEffect; }
    cString GetExplosionDecal() const { return m_ExplosionDecal; }
    bool GetDetectsSoldiers() const { return m_DetectsSoldiers; }
    bool GetDetectsVehicles() const { return m_DetectsVehicles; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_ActivationRange = 5.0f;
    cObject* m_Damage = nullptr;
    cString m_ExplosionEffect;
    cString m_ExplosionDecal;
    bool m_DetectsSoldiers = true;
    bool m_DetectsVehicles = true;
};

class cMine : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cMine)

    static constexpr int32_t kTeamCount = 8;

    // One unknowing element per team.
    cMine();

    // The mine's own operations, in slot order.
    virtual void InsertVisibility(cBoolo* known, int32_t index) { m_Visibility.Insert(known, index); }
    virtual void RemoveVisibilityAt(int32_t index) { m_Visibility.RemoveAt(index); }
    virtual void SetStatus(int32_t v) { m_Status = v; }
    virtual void SetDefuser(const tObjectRef<>& defuser) { m_Defuser = defuser.Get(); }
    virtual void SetMineActive(bool on) { m_Status = on ? kMineActive : kMineInactive; }
    virtual bool IsMineActive() { return m_Status == kMineActive; }
    virtual void Explode() {}
    virtual void UpdateTrigger(float) {}

    int32_t GetVisibilityCount() const { return m_Visibility.Count(); }
    cBoolo* GetVisibilityAt(int32_t index) const { return m_Visibility.At(index); }
    void SwapVisibility(int32_t i, int32_t j) { m_Visibility.Swap(i, j); }
    int32_t GetStatus() const { return m_Status; }
    cReferencedObject* GetDefuser() const { return m_Defuser.Get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tOwnedObjectList<cBoolo> m_Visibility;
    int32_t m_Status = kMineActive;
    tObjectRef<> m_Defuser;
};
