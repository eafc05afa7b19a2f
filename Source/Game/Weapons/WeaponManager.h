// The weapon manager: the component that holds an entity's weapons in order (index 0 is the entity's
// first weapon), made from the weapon templates of its template.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/Array.h"

class cWeapon;
class cWeaponBase;

class cWeaponManagerBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cWeaponManagerBase)

    cWeaponManagerBase() = default;
    cWeaponManagerBase(const cWeaponManagerBase&) = delete;
    cWeaponManagerBase& operator=(const cWeaponManagerBase&) = delete;
    // Deletes every weapon template.
    ~cWeaponManagerBase() override;

    int32_t GetWeaponBaseCount() const { return m_WeaponBases.GetCount(); }
    cWeaponBase* GetWeaponBaseAt(int32_t index) const { return m_WeaponBases[index]; }
    bool GetActive() const { return m_Active; }

    // Always appended; a template without a type takes it from its position.
    virtual void AddWeaponBase(cWeaponBase* base, int32_t index);
    // The last template takes its place; the removed template is deleted.
    virtual void RemoveWeaponBase(int32_t index);
    virtual void SetActive(bool value) { m_Active = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapWeaponBases(int32_t i, int32_t j) { m_WeaponBases.Swap(i, j); }

    tArray<cWeaponBase*> m_WeaponBases{1};
    bool m_Active = false;
};

class cWeaponManager : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cWeaponManager)

    cWeaponManager() = default;
    cWeaponManager(const cWeaponManager&) = delete;
    cWeaponManager& operator=(const cWeaponManager&) = delete;
    ~cWeaponManager() override;

    int32_t GetWeaponCount() const { return m_Weapons.GetCount(); }
    cWeapon* GetWeaponAt(int32_t index) const { return m_Weapons[index]; }
    bool GetActive() const { return m_Active; }
    float GetLastFireRequestTime() const { return m_LastFireRequestTime; }

    // -1 appends.
    virtual void InsertWeapon(cWeapon* weapon, int32_t index);
    // Deletes the weapon; the later ones move down.
    virtual void RemoveWeapon(int32_t index);
    virtual void SetActive(bool value) { m_Active = value; }
    virtual void SetLastFireRequestTime(float time) { m_LastFireRequestTime = time; }

    // Copies Active and makes one weapon per template in order.
    void SetBase(cComponentBase* base) override;
    // The set-up from the template ends here: the manager announces itself from its entity (666.666).
    void SetOwner(cEntity* owner) override;
    // Once: every weapon listens for its fire message; then the weapons count and aim.
    void OnStart() override;
    void Start() override;
    void Stop() override;
    void Activate();
    void Deactivate();
    // Clears every weapon's target, then the first turret's.
    void NotifyWeapons();
    int32_t IndexOf(const cWeapon* weapon) const;
    cWeapon* GetWeaponByType(int32_t type) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapWeapons(int32_t i, int32_t j) { m_Weapons.Swap(i, j); }

    tArray<cWeapon*> m_Weapons{1};
    bool m_Active = false;
    float m_LastFireRequestTime = -1000.0f;
};
