/*
 * Brings the descriptors of the game, world, sectorized-entity and script classes into being by
 * asking each class for its own.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Game.h"
#include "Libs/Engine/LevelScript.h"
#include "Libs/Engine/SectorizedEntity.h"
#include "Libs/Engine/World.h"

void RegisterWorldClasses()
{
    cGame::GetClassDescriptor();
    cSectorizedEntityBase::GetClassDescriptor();
    cSectorizedEntity::GetClassDescriptor();
    cWorld::GetClassDescriptor();
    cScript::GetClassDescriptor();
}
