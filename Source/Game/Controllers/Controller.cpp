#include "Source/Game/Controllers/Controller.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cControllerBase, cComponentBase, Creatable)

cControllerBase::~cControllerBase() = default;

// Only subclasses are made: the object system gives no plain controller.
QV_DEFINE_DESCRIPTOR(cController, cComponent, NotCreatable)

cController::~cController() = default;

void cController::Start()
{
    cComponent::Start();
}

void cController::Stop() {}

void cController::Reset()
{
    m_UserData = 0;
}
