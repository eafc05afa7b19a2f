/*
 * Builds and owns an entity's weapons from a matching list of weapon templates. SetBase makes a
 * weapon from each template in order. InsertWeapon pairs an incoming weapon with the template at
 * the same index. Start and Stop pass through Activate and Deactivate to the held weapons. Both
 * lists hold plain pointers that the managers delete themselves, so an object handed in must not
 * be deleted elsewhere.
 */
#include "Source/Game/Weapons/WeaponManager.h"

#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Weapons/PlainMessage.h"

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
    // Emptying the array alone would free nothing, as its entries are plain pointers.
    for (cWeaponBase* base : m_WeaponBases)
        delete base;
    m_WeaponBases.SetCount(0);
}

void cWeaponManagerBase::AddWeaponBase(cWeaponBase* base, int32_t)
{
    if (base == nullptr)
        return;
    m_WeaponBases.Add(base);
    // Counted after the Add, so the first template is offered type 0 and the second type 1.
    base->SetDefaultType(m_WeaponBases.GetCount() - 1);
}

void cWeaponManagerBase::RemoveWeaponBase(int32_t index)
{
    // The list owns its templates: a removed one is deleted, or a re-read template file would leak the
    // templates it replaces.
    if (!m_WeaponBases.IsValidIndex(index))
        return;
    cWeaponBase* base = m_WeaponBases[index];
    // Removing index 0 of A, B, C leaves C, B: an index kept from before may now name another
    // template.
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
    // With three weapons held, -1 and 7 both become 3, the end; 3 itself is already valid.
    if (index < 0 || index > m_Weapons.GetCount())
        index = m_Weapons.GetCount();
    m_Weapons.Insert(weapon, index);
    // A weapon read from a saved game replaces the one made from the template of its place and comes without
    // manager and template: it takes both, or it would never count as able to attack anything.
    auto* managerBase = dynamic_cast<cWeaponManagerBase*>(GetBase());
    // Only the template at the weapon's own final index is tried, and its class name must be the
    // weapon's name plus "Base". Without such a match the weapon stays without a template.
    if (weapon->GetTemplate() == nullptr && managerBase != nullptr && index < managerBase->GetWeaponBaseCount())
        if (cWeaponBase* base = managerBase->GetWeaponBaseAt(index);
            base != nullptr && base->GetDescriptor()->GetName() == weapon->GetDescriptor()->GetName() + "Base")
            weapon->SetBase(base);
    for (cWeapon* held : m_Weapons)
        if (held->GetOwnerManager() == nullptr || held->GetOwnerManager() == this)
            held->SetManager(this);
}

void cWeaponManager::RemoveWeapon(int32_t index)
{
    if (!m_Weapons.IsValidIndex(index))
        return;
    cWeapon* weapon = m_Weapons[index];
    // Keeps the order of the rest, unlike the template list's swap, because a weapon's index is
    // its rank.
    m_Weapons.RemoveAt(index);
    delete weapon;
}

void cWeaponManager::SetBase(cComponentBase* base)
{
    cComponent::SetBase(base);
    auto* managerBase = dynamic_cast<cWeaponManagerBase*>(base);
    if (managerBase == nullptr)
        return;
    // Weapons are appended, so a second call would add a second set. A template that yields no
    // weapon leaves no gap: if the one at 1 yields none, the weapon of template 2 lands at index
    // 1.
    for (int32_t i = 0; i < managerBase->GetWeaponBaseCount(); ++i)
    {
        cWeapon* weapon = CreateWeapon(managerBase->GetWeaponBaseAt(i));
        if (weapon == nullptr)
            continue;
        m_Weapons.Add(weapon);
        weapon->SetManager(this);
    }
}

void cWeaponManager::SetOwner(cEntity* owner)
{
    // Read before the base call changes the owner. Only going from no owner to one announces;
    // clearing the owner or moving to another entity does not.
    const bool announce = GetOwner() == nullptr && owner != nullptr;
    cComponent::SetOwner(owner);
    if (announce)
        DispatchPlainMessage(owner, cWeaponManager::GetClassDescriptor()->GetClassId(), 0);
}

void cWeaponManager::OnStart()
{
    for (cWeapon* weapon : m_Weapons)
        weapon->Start();
}

void cWeaponManager::Start()
{
    cComponent::Start();
    Activate();
}

void cWeaponManager::Stop() { Deactivate(); }

void cWeaponManager::Activate()
{
    for (cWeapon* weapon : m_Weapons)
        weapon->Activate();
}

void cWeaponManager::Deactivate()
{
    for (cWeapon* weapon : m_Weapons)
        weapon->Deactivate();
}

void cWeaponManager::NotifyWeapons()
{
    for (cWeapon* weapon : m_Weapons)
        weapon->ClearTarget();
    // A manager without an entity still clears its own weapons.
    if (GetOwner() != nullptr)
        if (auto* turret = GetOwner()->GetComponent<cTurretController>())
            turret->ClearTarget();
}

int32_t cWeaponManager::IndexOf(const cWeapon* weapon) const
{
    for (int32_t i = 0; i < m_Weapons.GetCount(); ++i)
        if (m_Weapons[i] == weapon)
            return i;
    return -1;
}

cWeapon* cWeaponManager::GetWeaponByType(int32_t type) const
{
    // Goes by the template's type, not the index; the first match in list order wins, and weapons
    // without a template are passed over.
    for (cWeapon* weapon : m_Weapons)
        if (weapon->GetTemplate() != nullptr && weapon->GetTemplate()->GetType() == type)
            return weapon;
    return nullptr;
}
