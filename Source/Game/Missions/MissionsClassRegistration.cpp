#include "Source/Game/Missions/MissionsClassRegistration.h"

#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"

void RegisterMissionsClasses()
{
    cObjective::GetClassDescriptor();
    cObjectives::GetClassDescriptor();
    cMission::GetClassDescriptor();
    cGameMode::GetClassDescriptor();
}
