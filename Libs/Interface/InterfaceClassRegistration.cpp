#include "Libs/Interface/InterfaceClassRegistration.h"

#include "Libs/Interface/Font.h"
#include "Libs/Interface/TextServer.h"

void RegisterInterfaceClasses()
{
    cTextServer::GetClassDescriptor();
    cBaseFont::GetClassDescriptor();
    cFont::GetClassDescriptor();
}
