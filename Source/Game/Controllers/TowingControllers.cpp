#include "Source/Game/Controllers/TowingControllers.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

QV_DEFINE_DESCRIPTOR(cHaulerControllerBase, cControllerBase, Creatable)
QV_DEFINE_DESCRIPTOR(cHauledControllerBase, cControllerBase, Creatable)

namespace
{
cEntity* TargetEntity(const tObjectRef<>& reference)
{
    return dynamic_cast<cEntity*>(reference.Get());
}
} // namespace

void cHaulerController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHaulerController;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetHauledUnitRef, &C::SetHauledUnit>("HauledUnit"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetHaulTargetRef, &C::SetHaulTarget>("HaulTarget"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetHauledInRange, &C::SetHauledInRange>("HauledInRange"));
}

QV_DEFINE_DESCRIPTOR(cHaulerController, cController, Creatable, &cHaulerController::DescribeClass)

void cHaulerController::Start()
{
    GetHookNode();
}

bool cHaulerController::HookUnit(cEntity* unit)
{
    if (m_HauledUnit.Get() != nullptr)
        return false;
    SetHauledUnit(unit);
    return true;
}

void cHaulerController::ReleaseHauled()
{
    SetHauledUnit(nullptr);
    SetHaulTarget(nullptr);
}

const tRefPtr<cTNode>& cHaulerController::GetHookNode()
{
    return m_HookNode;
}

cEntity* cHaulerController::GetHauledUnit() const
{
    return TargetEntity(m_HauledUnit);
}

cEntity* cHaulerController::GetHaulTarget() const
{
    return TargetEntity(m_HaulTarget);
}

void cHauledController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitObjectRef<&cHauledController::GetHaulerUnitRef, &cHauledController::SetHaulerUnit>("HaulerUnit"));
}

QV_DEFINE_DESCRIPTOR(cHauledController, cController, Creatable, &cHauledController::DescribeClass)

void cHauledController::Start()
{
    cController::Start();
}

void cHauledController::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

void cHauledController::UpdateHaul(float /*elapsed*/) {}

bool cHauledController::Attach(cEntity* hauler)
{
    if (m_HaulerUnit.Get() != nullptr)
        return false;
    SetHaulerUnit(hauler);
    return true;
}

void cHauledController::Detach()
{
    GetTimeManager()->RemoveTimers(this);
}

cEntity* cHauledController::GetHaulerUnit() const
{
    return TargetEntity(m_HaulerUnit);
}
