#include "Source/Game/Entities/Soldier.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

void cSoldierBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cSoldierBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetTextureName, &B::SetTextureName>("TextureName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetMeleeDamage, &B::SetMeleeDamage>("MeleeDamage"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetMountModifier, &B::SetMountModifier>("MountModifier"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetHeroWoundWarning, &B::SetHeroWoundWarning>("HeroWoundWarning"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHeroMiniMapIcon, &B::SetHeroMiniMapIcon>("HeroMiniMapIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("TGA Files (*.tga)|*.tga||"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHero3DIcon, &B::SetHero3DIcon>("Hero3DIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("BMOD Files (*.bmod)|*.bmod||"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHeroEffect, &B::SetHeroEffect>("HeroEffect"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetHero3DIconSpeed, &B::SetHero3DIconSpeed>("Hero3DIconSpeed"));
}

QV_DEFINE_DESCRIPTOR(cSoldierBase, cUnitBase, Creatable, &cSoldierBase::DescribeClass)

cSoldierBase::cSoldierBase() : m_MountModifier(new cMountModifier)
{
    SetCanAttackWhileTurning(false);
    if (const cClassDescriptor* damage = cClassRegistry::FindClass(cString("cDamageValue"))) {
        m_MeleeDamage = damage->CreateInstance();
        if (m_MeleeDamage != nullptr) {
            if (const cProperty* hp = damage->FindProperty(cString("HP")))
                hp->SetFloat(m_MeleeDamage, 10.0f);
            if (const cProperty* level = damage->FindProperty(cString("Level")))
                level->SetInt(m_MeleeDamage, 1);
        }
    }
}

cSoldierBase::~cSoldierBase()
{
    delete m_MeleeDamage;
    delete m_MountModifier;
}

void cSoldierBase::SetMountModifier(cMountModifier* modifier)
{
    if (modifier == m_MountModifier)
        return;
    delete m_MountModifier;
    m_MountModifier = modifier;
}

void cSoldier::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSoldier;
    descriptor.AddProperty(cProperty::InitObjectRef<&S::GetMount, &S::SetMountValue>("Mount"));
    descriptor.AddProperty(cProperty::InitQuat<&S::GetMountRot, &S::SetMountRot>("MountRot"));
    descriptor.OverrideProperty("MessageType");
    descriptor.AddProperty(cProperty::InitObjectRef<&S::GetWeapon, &S::SetWeaponValue>("Weapon"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountPosIndex, &S::SetMountPosIndex>("MountPosIndex"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetShootRequestState, &S::SetShootRequestState>("ShootRequestState"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountBehavior, &S::SetMountBehavior>("MountBehavior"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Undefined"},
                                                                       {1, "Never"},
                                                                       {2, "When Enemy Seen"},
                                                                       {4, "When Outnumbered"},
                                                                       {5, "When Injured"},
                                                                       {6, "At Will"}}));
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountTargetPreference, &S::SetMountTargetPreference>("MountTargetPreference"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Undefined"}, {1, "Attack"}, {2, "Defend"}}));
    descriptor.AddProperty(cProperty::InitInt<&S::GetSavedFiringBehavior, &S::SetSavedFiringBehavior>("SavedFiringBehavior"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetSavedMovementBehavior, &S::SetSavedMovementBehavior>("SavedMovementBehavior"));
    descriptor.AddProperty(cProperty::InitBool<&S::GetMountedStateWritten, &S::SetMountedStateWritten>("MountedStateWritten"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&S::GetTextureName, &S::SetTextureName>("TextureName"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cSoldier, cUnit, &cSoldier::DescribeClass)

cSoldier::~cSoldier() = default;
