#include "Source/Game/Controllers/ControllersClassRegistration.h"

#include "Source/Game/Controllers/Controller.h"

void RegisterControllersClasses()
{
    cControllerBase::GetClassDescriptor();
    cController::GetClassDescriptor();
}
