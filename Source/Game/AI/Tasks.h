// The concrete tasks of a squad and their templates: move to a position (the scripts' task), attack a
// position, help another squad, retreat. They add only data and bind each task to its kind's default
// template; the tactics and plans that carry them out are in Tactics.h. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Source/Game/AI/TacticalAI.h"

class cMoveTaskBase : public cTaskBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMoveTaskBase)
};

class cMoveTask : public cTask
{
public:
    QV_DECLARE_DESCRIPTOR(cMoveTask)

    // Made by class name: a squad of its own, target (0, 0, 0), flags 0.
    cMoveTask();
    cMoveTask(cTacticalAI* tacticalAI, const tVec3& targetPos, int32_t flags, cAISquad* squad, cTactic* tactic);

    virtual void SetTargetPos(tVec3 v) { m_TargetPos = v; }
    virtual void SetFlags(int32_t v) { m_Flags = v; }
    tVec3 GetTargetPos() const { return m_TargetPos; }
    int32_t GetFlags() const { return m_Flags; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_TargetPos;
    int32_t m_Flags = 0;
};

class cAttackTaskBase : public cTaskBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackTaskBase)
};

// Abstract: never made on its own.
class cAttackTask : public cTask
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackTask)

protected:
    cAttackTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic) : cTask(tacticalAI, squad, tactic) {}
};

class cAttackPosTaskBase : public cAttackTaskBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackPosTaskBase)
};

class cAttackPosTask : public cAttackTask
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackPosTask)

    // Made by class name: a squad of its own, target (0, 0, 0).
    cAttackPosTask();
    // For the scripts' attack order (the framework's constructor with the target set afterwards).
    cAttackPosTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic);

    virtual void SetTargetPos(tVec3 v) { m_TargetPos = v; }
    tVec3 GetTargetPos() const { return m_TargetPos; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_TargetPos;
};

class cHelpTaskBase : public cTaskBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHelpTaskBase)
};

class cHelpTask : public cTask
{
public:
    QV_DECLARE_DESCRIPTOR(cHelpTask)

    // Made by class name: a squad of its own, no caller, help target 0.
    cHelpTask();
    cHelpTask(cTacticalAI* tacticalAI, cAISquad* callerSquad, int32_t helpTarget, cAISquad* squad, cTactic* tactic);

    virtual void SetCallerSquad(cReferencedObject* v) { m_CallerSquad = v; }
    virtual void SetHelpTarget(int32_t v) { m_HelpTarget = v; }
    virtual void SetTargetEnemy(cReferencedObject* v) { m_TargetEnemy = v; }
    tObjectRef<>& GetCallerSquadRef() { return m_CallerSquad; }
    tObjectRef<>& GetTargetEnemyRef() { return m_TargetEnemy; }
    cAISquad* GetCallerSquad() const;
    int32_t GetHelpTarget() const { return m_HelpTarget; }
    cEntity* GetTargetEnemy() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<> m_CallerSquad;
    int32_t m_HelpTarget = 0;
    tObjectRef<> m_TargetEnemy;
};

class cRetreatTaskBase : public cTaskBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRetreatTaskBase)
};

class cRetreatTask : public cTask
{
public:
    QV_DECLARE_DESCRIPTOR(cRetreatTask)

    // Made by class name: a squad of its own.
    cRetreatTask();
    cRetreatTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};
