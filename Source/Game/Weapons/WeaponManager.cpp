#include "Source/Game/Weapons/WeaponManager.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Weapons/Weapon.h"

void cWeaponManagerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeaponManagerBase;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetWeaponBaseCount, &T::GetWeaponBaseAt,
                                                        &T::AddWeaponBase, &T::RemoveWeaponBase,
                                                        &T::SwapWeaponBases>("WeaponBases"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
}

QV_DEFINE_DESCRIPTOR(cWeaponManagerBase, cComponentBase, Creatable, &cWeaponManagerBase::DescribeClass)

cWeaponManagerBase::~cWeaponManagerBase()
{
    for (cWeaponBase* base : m_WeaponBases)
        delete base;
    m_WeaponBases.SetCount(0);
}

void cWeaponManagerBase::AddWeaponBase(cWeaponBase* base, int32_t)
{
    if (base == nullptr)
        return;
    m_WeaponBases.Add(base);
    base->SetDefaultType(m_WeaponBases.GetCount() - 1);
}

void cWeaponManagerBase::RemoveWeaponBase(int32_t index)
{
    // The list owns its templates: a removed one is deleted, or a re-read template file would leak the
    // templates it replaces.
    if (!m_WeaponBases.IsValidIndex(index))
        return;
    cWeaponBase* base = m_WeaponBases[index];
    m_WeaponBases.RemoveAtSwap(index);
    delete base;
}

void cWeaponManager::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeaponManager;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetWeaponCount, &T::GetWeaponAt, &T::InsertWeapon,
                                                        &T::RemoveWeapon, &T::SwapWeapons>("Weapons"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
}

QV_DEFINE_DESCRIPTOR(cWeaponManager, cComponent, Creatable, &cWeaponManager::DescribeClass)

cWeaponManager::~cWeaponManager()
{
    for (cWeapon* weapon : m_Weapons)
        delete weapon;
    m_Weapons.SetCount(0);
}

void cWeaponManager::InsertWeapon(cWeapon* weapon, int32_t index)
{
    if (weapon == nullptr)
        return;
    if (index < 0 || index > m_Weapons.GetCount())
        index = m_Weapons.GetCount();
    m_Weapons.Insert(weapon, index);
}

void cWeaponManager::RemoveWeapon(int32_t index)
{
    if (!m_Weapons.IsValidIndex(index))
        return;
    cWeapon* weapon = m_Weapons[index];
    m_Weapons.RemoveAt(index);
    delete weapon;
}
