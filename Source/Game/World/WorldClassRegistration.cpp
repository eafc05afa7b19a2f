#include "Source/Game/World/WorldClassRegistration.h"

#include "Source/Game/World/QVWorld.h"

void RegisterQVWorldClasses()
{
    cQVWorld::GetClassDescriptor();
}
