#include "Source/Game/Game/GameClassRegistration.h"

#include "Source/Game/Game/QVGame.h"

void RegisterGameClasses()
{
    cQVGame::GetClassDescriptor();
}
