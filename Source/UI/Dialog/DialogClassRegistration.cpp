#include "Source/UI/Dialog/DialogClassRegistration.h"

#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"

void RegisterDialogClasses()
{
    cScreenRegistry::GetClassDescriptor();
    cUserInterface::GetClassDescriptor();
}
