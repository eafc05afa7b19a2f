#include "Source/Game/Controllers/HealRepairControllers.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
cProperty* WithFileFilter(cProperty* property)
{
    return property->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
}
} // namespace

void cHealControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHealControllerBase;
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIcon, &C::SetIcon>("Icon")));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetIconSpeed, &C::SetIconSpeed>("IconSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDistance, &C::SetMaxDistance>("MaxDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDistance, &C::SetOptDistance>("OptDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoHealDistance, &C::SetAutoHealDistance>("AutoHealDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cHealControllerBase, cControllerBase, Creatable, &cHealControllerBase::DescribeClass)

void cHealControllerBase::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    m_MaxDistanceSquared = value * value;
}

void cRepairControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRepairControllerBase;
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIcon, &C::SetIcon>("Icon")));
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIconSelf, &C::SetIconSelf>("IconSelf")));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetIconSpeed, &C::SetIconSpeed>("IconSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDistance, &C::SetMaxDistance>("MaxDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDistance, &C::SetOptDistance>("OptDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoRepairDistance, &C::SetAutoRepairDistance>("AutoRepairDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cRepairControllerBase, cControllerBase, Creatable, &cRepairControllerBase::DescribeClass)

void cRepairControllerBase::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    m_MaxDistanceSquared = value * value;
}

void cHealController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHealController;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoHeal, &C::SetAutoHeal>("AutoHeal"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
}

QV_DEFINE_DESCRIPTOR(cHealController, cController, Creatable, &cHealController::DescribeClass)

void cHealController::Start()
{
    cController::Start();
}

void cHealController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cHealController::SetTarget(cEntity* target)
{
    m_Target = target;
}

void cRepairController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRepairController;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoRepair, &C::SetAutoRepair>("AutoRepair"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTargetKeepingFlags>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetTargetFlags, &C::SetTargetFlags>("TargetFlags"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetCaterpillarRepairTime, &C::SetCaterpillarRepairTime>("CaterpillarRepairTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurretRepairTime, &C::SetTurretRepairTime>("TurretRepairTime"));
}

QV_DEFINE_DESCRIPTOR(cRepairController, cController, Creatable, &cRepairController::DescribeClass)

void cRepairController::Start()
{
    cController::Start();
}

void cRepairController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cRepairController::ControllerHookB()
{
    SetTarget(nullptr, -1);
}

void cRepairController::SetTarget(cEntity* target, int32_t flags)
{
    m_Target = target;
    if (flags != -1)
        m_TargetFlags = flags;
}
