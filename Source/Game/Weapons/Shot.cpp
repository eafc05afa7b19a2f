#include "Source/Game/Weapons/Shot.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Weapons/Damage.h"

void cShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cShotBase;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetDamage, &T::SetDamage>("Damage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetScareRange, &T::SetScareRange>("ScareRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetScareValue, &T::SetScareValue>("ScareValue"));
    descriptor.AddProperty(cProperty::InitString<&T::GetHitDecal, &T::SetHitDecal>("HitDecal"));
}

QV_DEFINE_DESCRIPTOR(cShotBase, cObject, Creatable, &cShotBase::DescribeClass)

cShotBase::~cShotBase() { delete m_Damage; }

void cShotBase::SetDamage(cPointDamage* damage)
{
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cDirectShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDirectShotBase;
    descriptor.AddProperty(cProperty::InitString<&T::GetModelName, &T::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
}

QV_DEFINE_DESCRIPTOR(cDirectShotBase, cShotBase, Creatable, &cDirectShotBase::DescribeClass)

void cFlameBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlameBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStartRadius, &T::SetStartRadius>("StartRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetEndRadius, &T::SetEndRadius>("EndRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStartHeatEnergy, &T::SetStartHeatEnergy>("StartHeatEnergy"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetEndHeatEnergy, &T::SetEndHeatEnergy>("EndHeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cFlameBase, cShotBase, Creatable, &cFlameBase::DescribeClass)

void cShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cShot;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTargetPosValue, &T::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetDamage, &T::SetDamage>("Damage"));
}

QV_DEFINE_DESCRIPTOR(cShot, cObject, Creatable, &cShot::DescribeClass)

cShot::~cShot() { delete m_Damage; }

void cShot::SetDamage(cPointDamage* damage)
{
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cDirectShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDirectShot;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetInitPosition, &T::SetInitPosition>("InitPosition"));
}

QV_DEFINE_DESCRIPTOR(cDirectShot, cShot, Creatable, &cDirectShot::DescribeClass)

QV_DEFINE_DESCRIPTOR(cFlame, cShot, Creatable)
