/*
 * Requests the descriptors of five engine classes and ignores what comes back, so the calls serve
 * only their side effects.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Engine/World/World.h"

void RegisterWorldClasses()
{
    cGame::GetClassDescriptor();
    cSectorizedEntityBase::GetClassDescriptor();
    cSectorizedEntity::GetClassDescriptor();
    cWorld::GetClassDescriptor();
    cScript::GetClassDescriptor();
}
