/*
 * Builds the concrete squad tasks and registers their classes, and those of their templates, with
 * the descriptor system. A default constructor hands null or zero arguments to the full one, so a
 * task made by class name takes the same path as one made by code. Each full constructor passes
 * the AI, squad and tactic to its parent class, calls MakeSquadTactics and then binds the default
 * template of its kind through SetBase.
 */
#include "Source/Game/AI/Tasks.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/AI/SquadLink.h"
#include "Source/Game/AI/Tactics.h"

QV_DEFINE_DESCRIPTOR(cMoveTaskBase, cTaskBase, Creatable)
QV_DEFINE_DESCRIPTOR(cAttackTaskBase, cTaskBase, NotCreatable)
QV_DEFINE_DESCRIPTOR(cAttackPosTaskBase, cAttackTaskBase, Creatable)
QV_DEFINE_DESCRIPTOR(cHelpTaskBase, cTaskBase, Creatable)
QV_DEFINE_DESCRIPTOR(cRetreatTaskBase, cTaskBase, Creatable)

// ---- Move

void cMoveTask::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMoveTask;
    // The setters are virtual, so a write through a property reaches the override of a derived
    // class.
    descriptor.AddProperty(cProperty::InitVec3<&C::GetTargetPos, &C::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetFlags, &C::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cMoveTask, cTask, Creatable, &cMoveTask::DescribeClass)

cMoveTask::cMoveTask() : cMoveTask(nullptr, tVec3{}, 0, nullptr, nullptr) {}

// Target and flags are set in the initializer list, so they already hold the given values when
// MakeSquadTactics runs.
cMoveTask::cMoveTask(cTacticalAI* tacticalAI, const tVec3& targetPos, int32_t flags, cAISquad* squad, cTactic* tactic)
    : cTask(tacticalAI, squad, tactic), m_TargetPos(targetPos), m_Flags(flags)
{
    MakeSquadTactics();
    SetBase(DefaultTaskTemplate<cMoveTaskBase>());
}

// ---- Attack

QV_DEFINE_DESCRIPTOR(cAttackTask, cTask, NotCreatable)

void cAttackPosTask::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cAttackPosTask;
    descriptor.AddProperty(cProperty::InitVec3<&C::GetTargetPos, &C::SetTargetPos>("TargetPos"));
}

QV_DEFINE_DESCRIPTOR(cAttackPosTask, cAttackTask, Creatable, &cAttackPosTask::DescribeClass)

cAttackPosTask::cAttackPosTask() : cAttackPosTask(nullptr, nullptr, nullptr) {}

// Takes no target: m_TargetPos still has its default while MakeSquadTactics runs, and the caller
// sets the real one afterwards.
cAttackPosTask::cAttackPosTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic)
    : cAttackTask(tacticalAI, squad, tactic)
{
    MakeSquadTactics();
    SetBase(DefaultTaskTemplate<cAttackPosTaskBase>());
}

// ---- Help

void cHelpTask::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHelpTask;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetCallerSquadRef, &C::SetCallerSquad>("CallerSquad"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetHelpTarget, &C::SetHelpTarget>("HelpTarget"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetEnemyRef, &C::SetTargetEnemy>("TargetEnemy"));
}

QV_DEFINE_DESCRIPTOR(cHelpTask, cTask, Creatable, &cHelpTask::DescribeClass)

cHelpTask::cHelpTask() : cHelpTask(nullptr, nullptr, 0, nullptr, nullptr) {}

cHelpTask::cHelpTask(cTacticalAI* tacticalAI, cAISquad* callerSquad, int32_t helpTarget, cAISquad* squad, cTactic* tactic)
    : cTask(tacticalAI, squad, tactic), m_HelpTarget(helpTarget)
{
    // Converted to a plain object reference and stored before MakeSquadTactics runs. The target
    // enemy stays unset until SetTargetEnemy.
    m_CallerSquad = SquadLink::AsObject(callerSquad);
    MakeSquadTactics();
    SetBase(DefaultTaskTemplate<cHelpTaskBase>());
}

cAISquad* cHelpTask::GetCallerSquad() const { return SquadLink::FromObject(m_CallerSquad.Get()); }
// The reference accepts any cReferencedObject, so the cast gives null when it is empty or holds
// something other than a cEntity.
cEntity* cHelpTask::GetTargetEnemy() const { return dynamic_cast<cEntity*>(m_TargetEnemy.Get()); }

// ---- Retreat

QV_DEFINE_DESCRIPTOR(cRetreatTask, cTask, Creatable)

cRetreatTask::cRetreatTask() : cRetreatTask(nullptr, nullptr, nullptr) {}

cRetreatTask::cRetreatTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic) : cTask(tacticalAI, squad, tactic)
{
    MakeSquadTactics();
    SetBase(DefaultTaskTemplate<cRetreatTaskBase>());
}
