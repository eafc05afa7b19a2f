#include "Source/Game/Controllers/DiginController.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cDiginControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDiginControllerBase;
    descriptor.AddProperty(cProperty::InitString<&C::GetModelName, &C::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDiginTime, &C::SetDiginTime>("DiginTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDigoutTime, &C::SetDigoutTime>("DigoutTime"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDiginEffect, &C::SetDiginEffect>("DiginEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurnAngle, &C::SetTurnAngle>("TurnAngle"));
}

QV_DEFINE_DESCRIPTOR(cDiginControllerBase, cControllerBase, Creatable, &cDiginControllerBase::DescribeClass)

void cDiginController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDiginController;
    descriptor.AddProperty(cProperty::InitInt<&C::GetDiginState, &C::SetDiginState>("DiginState"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDigCounter, &C::SetDigCounter>("DigCounter"));
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetVerticesInitialized, &C::SetVerticesInitialized>(
                     "VerticesInitialized")),
                 {kAttributeTransient});
}

QV_DEFINE_DESCRIPTOR(cDiginController, cController, Creatable, &cDiginController::DescribeClass)

cDiginController::~cDiginController() = default;

void cDiginController::Start()
{
    cController::Start();
    BindToOwner();
}

void cDiginController::Stop()
{
    cController::Stop();
    RemoveOwnerListeners();
}

void cDiginController::Reset()
{
    cController::Reset();
    m_DiginState = kDiginNone;
    m_DigCounter = 0;
    m_VerticesInitialized = false;
    m_SandbagsSetUp = false;
}

void cDiginController::RemoveOwnerListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerDeath>());
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerUnitDamage>());
    router->RemoveListeners(this, MessageCallback<&cDiginController::OnOwnerVisibilityChanged>());
}

void cDiginController::StepDigging(float /*elapsed*/) {}

void cDiginController::StartDigin() {}

void cDiginController::StartDigout() {}

void cDiginController::OnOwnerDeath(cRoutedMessage* /*message*/) {}

void cDiginController::OnOwnerUnitDamage(cRoutedMessage* /*message*/) {}

void cDiginController::OnOwnerVisibilityChanged(cRoutedMessage* /*message*/) {}
