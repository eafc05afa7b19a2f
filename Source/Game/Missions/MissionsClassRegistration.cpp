/*
 * Puts the mission library's classes into the class registry in five fixed lists, one function
 * each. Every function asks its classes for their descriptors, one after the other, and drops the
 * results: the calls are made for the registration they bring about. Class ids follow from the
 * order of these calls, so a class put in the middle of a list would shift the ids of those after
 * it.
 */
#include "Source/Game/Missions/MissionsClassRegistration.h"

#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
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

void RegisterGameModeClasses()
{
    cCampaign::GetClassDescriptor();
    cStoryMode::GetClassDescriptor();
    cScenario::GetClassDescriptor();
    cTutorial::GetClassDescriptor();
    // Nested in cGameMode, yet registered here and not beside it in RegisterMissionsClasses, where
    // one more entry would move the ids of the classes that follow.
    cGameMode::cSurvivorUnit::GetClassDescriptor();
    cSpecialUnits::cSpecialUnit::GetClassDescriptor();
    cSpecialUnits::GetClassDescriptor();
    cKnownUnits::GetClassDescriptor();
    cManagementBase::GetClassDescriptor();
    cManagement::GetClassDescriptor();
}

void RegisterMultiplayerModeAndMedalClasses()
{
    cMultiplayer::GetClassDescriptor();
    cMedal::GetClassDescriptor();
    cMedalSet::GetClassDescriptor();
    cMedalDatabase::GetClassDescriptor();
}

void RegisterReinforcementClasses()
{
    cSupport::cSupportMessage::GetClassDescriptor();
    cReinforcementUnitMountedSoldier::GetClassDescriptor();
    cReinforcementUnit::GetClassDescriptor();
    cTeamRace::GetClassDescriptor();
    cReinforcementSystem::GetClassDescriptor();
}
