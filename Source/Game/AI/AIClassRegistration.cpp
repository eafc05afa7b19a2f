#include "Source/Game/AI/AIClassRegistration.h"

#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/Squad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/UAIWeapon.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/AI/UnitAIRecords.h"

void RegisterAIClasses()
{
    cUnitAIBase::GetClassDescriptor();
    cSoldierAIBase::GetClassDescriptor();
    cUnitAIComponent::GetClassDescriptor();
    cSoldierAI::GetClassDescriptor();
    cEnemyUnit::GetClassDescriptor();
    cFriendlyUnit::GetClassDescriptor();
    cMountTarget::GetClassDescriptor();
    cUAIWeaponBase::GetClassDescriptor();
    cUAIWeapon::GetClassDescriptor();
    cSquad::GetClassDescriptor();
    cAISquadObject::GetClassDescriptor();
    cSquadParamsBase::GetClassDescriptor();
    cSquadParams::GetClassDescriptor();
}
