#include "Source/Game/Controllers/RunoverControllers.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Engine/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"

void cRunoverControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cRunoverControllerBase::GetEffectName, &cRunoverControllerBase::SetEffectName>(
            "EffectName"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
}

QV_DEFINE_DESCRIPTOR(cRunoverControllerBase, cControllerBase, Creatable, &cRunoverControllerBase::DescribeClass)

void cRunoverDestructControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRunoverDestructControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionDelay, &C::SetDestructionDelay>("DestructionDelay"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetChangeModel, &C::SetChangeModel>("ChangeModel"));
}

QV_DEFINE_DESCRIPTOR(cRunoverDestructControllerBase, cRunoverControllerBase, Creatable,
                     &cRunoverDestructControllerBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cRunoverSoldierControllerBase, cRunoverControllerBase, Creatable)

void cRunoverTreeControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRunoverTreeControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetStartSpeed, &C::SetStartSpeed>("StartSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMass, &C::SetMass>("Mass"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFlattenFactor, &C::SetFlattenFactor>("FlattenFactor"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
}

QV_DEFINE_DESCRIPTOR(cRunoverTreeControllerBase, cRunoverControllerBase, Creatable, &cRunoverTreeControllerBase::DescribeClass)

void cRunoverController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitBool<&cRunoverController::GetAlreadyDestroyed, &cRunoverController::SetAlreadyDestroyed>(
            "AlreadyDestroyed"));
}

QV_DEFINE_DESCRIPTOR(cRunoverController, cController, Creatable, &cRunoverController::DescribeClass)

cRunoverController::~cRunoverController() = default;

void cRunoverController::Start()
{
    cController::Start();
    BindToOwner();
}

void cRunoverController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cRunoverController::BindToOwner()
{
    cEntity* owner = GetOwner();
    m_ModelNode = owner != nullptr ? tRefPtr<cTNode>(owner->GetModel().Get()) : tRefPtr<cTNode>();
}

void cRunoverController::TickRunOver(float /*elapsed*/) {}

void cRunoverController::ReactToRunOver(const tVec3* /*from*/, float /*strength*/, bool /*forced*/) {}

void cRunoverController::FinishRunOver()
{
    StopRunOverTimer();
}

void cRunoverController::StartRunOverTimer() {}

void cRunoverController::StopRunOverTimer()
{
    GetTimeManager()->RemoveTimers(this);
}

void cRunoverDestructController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cRunoverDestructController::GetDestructElapsed, &cRunoverDestructController::SetDestructElapsed>(
            "DestructElapsed"));
}

QV_DEFINE_DESCRIPTOR(cRunoverDestructController, cRunoverController, Creatable, &cRunoverDestructController::DescribeClass)

void cRunoverDestructController::BindToOwner()
{
    cRunoverController::BindToOwner();
}

void cRunoverDestructController::TickRunOver(float /*elapsed*/) {}

void cRunoverDestructController::ReactToRunOver(const tVec3* /*from*/, float /*strength*/, bool /*forced*/) {}

void cRunoverDestructController::Destruct() {}

QV_DEFINE_DESCRIPTOR(cRunoverSoldierController, cRunoverController, Creatable)

void cRunoverSoldierController::ReactToRunOver(const tVec3* /*from*/, float /*strength*/, bool /*forced*/) {}

QV_DEFINE_DESCRIPTOR(cRunoverTreeController, cRunoverController, Creatable)

void cRunoverTreeController::Start()
{
    cRunoverController::Start();
}

void cRunoverTreeController::Stop()
{
    cRunoverController::Stop();
}

void cRunoverTreeController::TickRunOver(float /*elapsed*/) {}

void cRunoverTreeController::ReactToRunOver(const tVec3* /*from*/, float /*strength*/, bool /*forced*/) {}

void cRunoverTreeController::OnBurntDown(cRoutedMessage* /*message*/) {}
