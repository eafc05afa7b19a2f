#include "Source/Game/Missions/MissionsClassRegistration.h"

#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/Missions/Objectives.h"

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

void RegisterMultiplayerModeAndMedalClasses()
{
    cMultiplayer::GetClassDescriptor();
    cMedal::GetClassDescriptor();
    cMedalSet::GetClassDescriptor();
    cMedalDatabase::GetClassDescriptor();
}
