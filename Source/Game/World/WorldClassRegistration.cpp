#include "Source/Game/World/WorldClassRegistration.h"

#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The game's worlds: initialised before anything else sees them.
cWorld* MakeLevelWorld()
{
    auto* world = new cQVWorld();
    world->Initialise();
    return world;
}
} // namespace

void RegisterQVWorldClasses()
{
    cQVWorld::GetClassDescriptor();
    // The game library cannot see the world class: it makes its worlds through this maker.
    SetGameWorldMaker(&MakeLevelWorld);
}
