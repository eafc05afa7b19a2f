#include "Source/Game/Missions/MissionsClassRegistration.h"

#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/Reinforcements.h"

void RegisterMissionsClasses()
{
    cObjective::GetClassDescriptor();
    cObjectives::GetClassDescriptor();
    cMission::GetClassDescriptor();
    cGameMode::GetClassDescriptor();
}

void RegisterMissionRulesClasses()
{
    cModifierList::GetClassDescriptor();
    cModifier::GetClassDescriptor();
    cModifiedProperty::GetClassDescriptor();
    cModifierManager::GetClassDescriptor();
    cLevelBehaviour::GetClassDescriptor();
    cLBGroupEliminated::GetClassDescriptor();
    cLBTeamEliminated::GetClassDescriptor();
    cLBHeroDie::GetClassDescriptor();
}

void RegisterReinforcementClasses()
{
    cSupport::cSupportMessage::GetClassDescriptor();
    cReinforcementUnitMountedSoldier::GetClassDescriptor();
    cReinforcementUnit::GetClassDescriptor();
    cTeamRace::GetClassDescriptor();
    cReinforcementSystem::GetClassDescriptor();
}
