/*
 * Asks the commands library's classes for their descriptors in one sequence: messages, states,
 * state machines, executors and last the reaction flags. The answers are dropped, so the calls
 * count only for what the asking itself sets going. No branch skips a class and nothing is kept
 * here, so each run walks the same list in the same order.
 */
#include "Source/Game/Commands/CommandsClassRegistration.h"

#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/StateMachine.h"
#include "Source/Game/Commands/States.h"

// A class is asked for here only if it has its own line; one put in the middle moves all later
// classes down the order.
void RegisterCommandsClasses()
{
    // The two message bases are asked before the orders.
    tMessageBase::GetClassDescriptor();
    tQMessageBase::GetClassDescriptor();
    cCmdThrowEvent::GetClassDescriptor();
    cCmdStop::GetClassDescriptor();
    cCmdMove::GetClassDescriptor();
    cCmdFollow::GetClassDescriptor();
    cCmdAttack::GetClassDescriptor();
    cCmdMount::GetClassDescriptor();
    cCmdUnmount::GetClassDescriptor();
    cCmdMelee::GetClassDescriptor();
    cCmdTurn::GetClassDescriptor();
    cCmdTurnWeapons::GetClassDescriptor();
    cCmdDefuseMine::GetClassDescriptor();
    cCmdRepair::GetClassDescriptor();
    cCmdHeal::GetClassDescriptor();
    cCmdHaul::GetClassDescriptor();
    cCmdEndHaul::GetClassDescriptor();
    cCmdLink::GetClassDescriptor();
    cCmdUnlink::GetClassDescriptor();
    cCmdDigin::GetClassDescriptor();
    cCmdDigout::GetClassDescriptor();
    cCmdSetWeaponMode::GetClassDescriptor();
    cCmdSetSecondaryWeapon::GetClassDescriptor();
    cCmdSetMovementStyle::GetClassDescriptor();
    cCmdSetFiringBehavior::GetClassDescriptor();
    cCmdSetMovementBehavior::GetClassDescriptor();
    cCmdWait::GetClassDescriptor();
    cCmdApproachEntity::GetClassDescriptor();
    cCmdApproachPos::GetClassDescriptor();
    cCmdWaitForMe::GetClassDescriptor();
    cCmdDontWaitForMe::GetClassDescriptor();
    cCmdICantWaitForYou::GetClassDescriptor();
    cCmdClearArea::GetClassDescriptor();
    cCmdReset::GetClassDescriptor();
    // The base that update handlers receive leads the states. Their sequence is no key to the
    // state numbers of the handler tables: attack and move are neighbours here, while the rows
    // with the attack and move updates are 1 and 3.
    tStateBase::GetClassDescriptor();
    cSTATE_StandBy::GetClassDescriptor();
    cSTATE_Attack::GetClassDescriptor();
    cSTATE_Move::GetClassDescriptor();
    cSTATE_MoveAttack::GetClassDescriptor();
    cSTATE_Bomb::GetClassDescriptor();
    cSTATE_Follow::GetClassDescriptor();
    cSTATE_Mounting::GetClassDescriptor();
    cSTATE_Mounted::GetClassDescriptor();
    cSTATE_Melee::GetClassDescriptor();
    cSTATE_MountedAttack::GetClassDescriptor();
    cSTATE_ApproachHauled::GetClassDescriptor();
    cSTATE_Hauled::GetClassDescriptor();
    cSTATE_DigingIn::GetClassDescriptor();
    cSTATE_Digin::GetClassDescriptor();
    cSTATE_DigingOut::GetClassDescriptor();
    cSTATE_DiginAttack::GetClassDescriptor();
    cSTATE_ApproachHealed::GetClassDescriptor();
    cSTATE_Heal::GetClassDescriptor();
    cSTATE_Healed::GetClassDescriptor();
    cSTATE_ApproachRepaired::GetClassDescriptor();
    cSTATE_Repair::GetClassDescriptor();
    cSTATE_Repaired::GetClassDescriptor();
    cSTATE_DefuseMine::GetClassDescriptor();
    cSTATE_Dead::GetClassDescriptor();
    cSTATE_Wait::GetClassDescriptor();
    cSTATE_Turning::GetClassDescriptor();
    cSTATE_ApproachEntity::GetClassDescriptor();
    cSTATE_ApproachPos::GetClassDescriptor();
    cSTATE_Stopping::GetClassDescriptor();
    cSTATE_WaitingForUnits::GetClassDescriptor();
    cSTATE_ClearingArea::GetClassDescriptor();
    cSTATE_Hauling::GetClassDescriptor();
    cSTATE_ThrowEvent::GetClassDescriptor();
    cSTATE_AlterMovementStyle::GetClassDescriptor();
    cSTATE_BuildingMelee::GetClassDescriptor();
    cSTATE_MeleeDefender::GetClassDescriptor();
    cSTATE_WaitingForMelee::GetClassDescriptor();
    cSTATE_TurningWeapons::GetClassDescriptor();
    tStateMachine::GetClassDescriptor();
    tStateMachineQ::GetClassDescriptor();
    cCommandExecutorBase::GetClassDescriptor();
    cUnitCommandExecutorBase::GetClassDescriptor();
    cAirPlaneCommandExecutorBase::GetClassDescriptor();
    cBuildingCommandExecutorBase::GetClassDescriptor();
    // The common executor precedes the unit and building executors derived from it, and the unit
    // executor precedes the aircraft executor derived from that.
    cCommandExecutor::GetClassDescriptor();
    cUnitCommandExecutor::GetClassDescriptor();
    cAirPlaneCommandExecutor::GetClassDescriptor();
    cBuildingCommandExecutor::GetClassDescriptor();
    // Derives straight from cReferencedObject and belongs to none of the groups above.
    cFlags::GetClassDescriptor();
}
