/*
 * Asks the classes of the game's AI for their class descriptors, from units and squads to tasks,
 * tactics and plans, and then has the squad tactics made, so that one call to RegisterAIClasses
 * covers the whole set.
 */
#include "Source/Game/AI/AIClassRegistration.h"

#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/Squad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tactics.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/UAIWeapon.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/AI/UnitAIRecords.h"
#include "Source/Game/AI/Unmounter.h"

// The descriptors returned are dropped, so the calls count only for what GetClassDescriptor does
// on the way. Where a class has a partner whose name ends in Base, the Base class comes first, as
// with cMoveTaskBase and cMoveTask; a new pair fits in the same way.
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
    cUAIUnmounterBase::GetClassDescriptor();
    cUAIUnmounter::GetClassDescriptor();
    cTaskBase::GetClassDescriptor();
    cTacticalAI::GetClassDescriptor();
    cTask::GetClassDescriptor();
    cTactic::GetClassDescriptor();
    cPlan::GetClassDescriptor();
    cRole::GetClassDescriptor();
    cUnitRole::GetClassDescriptor();
    cAI::GetClassDescriptor();
    cMoveTaskBase::GetClassDescriptor();
    cMoveTask::GetClassDescriptor();
    cAttackTaskBase::GetClassDescriptor();
    cAttackTask::GetClassDescriptor();
    cAttackPosTaskBase::GetClassDescriptor();
    cAttackPosTask::GetClassDescriptor();
    cHelpTaskBase::GetClassDescriptor();
    cHelpTask::GetClassDescriptor();
    cRetreatTaskBase::GetClassDescriptor();
    cRetreatTask::GetClassDescriptor();
    cMoveTactic::GetClassDescriptor();
    cMovePlan::GetClassDescriptor();
    cAttackPosTactic::GetClassDescriptor();
    cAttackPosPlan::GetClassDescriptor();
    cRetreatTactic::GetClassDescriptor();
    cRetreatRole::GetClassDescriptor();
    cRetreatPlan::GetClassDescriptor();
    cHelpTactic::GetClassDescriptor();
    cHelpPlan::GetClassDescriptor();
    // Comes last, after the descriptors of the tactic, plan and role classes have been asked for;
    // a class added to the list belongs above this call.
    MakeSquadTactics();
}
