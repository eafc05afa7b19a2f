/*
 * Asks five movement classes for their descriptors, requests first and groups last; the results
 * are dropped, so only the calls and their order matter here.
 */
#include "Source/Game/Movement/MovementClassRegistration.h"

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"

void RegisterMovementClasses()
{
    cMovementDescriptor::GetClassDescriptor();
    cMovementManager::GetClassDescriptor();
    cActor::GetClassDescriptor();
    cAgentMovement::GetClassDescriptor();
    cGroupMovement::GetClassDescriptor();
}
