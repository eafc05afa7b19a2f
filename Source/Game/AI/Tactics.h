// The tactics of the squads' tasks and the plans they make: the move plan marches a squad to a position
// (and engages on the way when asked), the attack-position plan lets the squad move freely once there, the
// retreat plan sends the units off one by one after a wait that grows with their strength, the help plan
// brings a squad to another or to its enemy. Plans act only through ordinary unit orders. Each tactic class
// has one instance made at start-up, registered in its task kind's default template. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Source/Game/AI/TacticalAI.h"

class cRoutedMessage;
class tQMessageBase;

class cMoveTactic : public cTactic
{
public:
    QV_DECLARE_DESCRIPTOR(cMoveTactic)
    cMoveTactic();
    float GetFitness(cTask* task) override;
    cPlan* CreatePlan(cTask* task) override;
};

// Flags bit 0: react to the squad's combat; bit 1: move flag 0x10 on the march; bit 2: move flag 0x40.
inline constexpr int32_t kMovePlanCombatReaction = 1;
inline constexpr int32_t kMovePlanFlag10 = 2;
inline constexpr int32_t kMovePlanFlag40 = 4;

class cMovePlan : public cPlan
{
public:
    QV_DECLARE_DESCRIPTOR(cMovePlan)

    cMovePlan();
    explicit cMovePlan(cTask* task);
    ~cMovePlan() override;

    void SetTask(cReferencedObject* task) override;
    void Update(float dt) override;
    void Interrupt() override;
    int32_t GetFiringBehavior() override { return 2; }
    int32_t GetMovementBehavior() override { return 2; }

    virtual void SetTargetPos(tVec3 v) { m_TargetPos = v; }
    virtual void SetFlags(int32_t v);
    virtual void SetState(int32_t v) { m_State = v; }
    virtual void SetOldTargetPos(tVec3 v) { m_OldTargetPos = v; }
    virtual void BeginMove();
    virtual void Complete();
    virtual void CheckArrival();
    virtual void IssueMove();
    virtual void Engage(cEntity* entity);
    virtual void OnBeginCombat(cRoutedMessage* message);
    virtual void OnEndCombat(cRoutedMessage* message);
    virtual void Unsubscribe();
    virtual void Subscribe();
    virtual void OnWorldStart(cRoutedMessage* message);

    tVec3 GetTargetPos() const { return m_TargetPos; }
    int32_t GetFlags() const { return m_Flags; }
    int32_t GetState() const { return m_State; }
    tVec3 GetOldTargetPos() const { return m_OldTargetPos; }
    // The move flag value of the march order.
    int32_t GetMarchMoveFlags() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ListenToWorldStart();
    void CopyFromTask();

    tVec3 m_TargetPos;
    int32_t m_Flags = 0;
    int32_t m_State = 0;
    tVec3 m_OldTargetPos;
};

class cAttackPosTactic : public cTactic
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackPosTactic)
    cAttackPosTactic();
    float GetFitness(cTask* task) override;
    cPlan* CreatePlan(cTask* task) override;
    virtual float GetOne() const { return 1.0f; }
};

class cAttackPosPlan : public cMovePlan
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackPosPlan)
    cAttackPosPlan() = default;
    explicit cAttackPosPlan(cTask* task);
    void SetTask(cReferencedObject* task) override;
    // Finishes the task, then lets the squad's remaining units move freely.
    void Complete() override;
};

class cRetreatTactic : public cTactic
{
public:
    QV_DECLARE_DESCRIPTOR(cRetreatTactic)
    cRetreatTactic();
    float GetFitness(cTask* task) override;
    cPlan* CreatePlan(cTask* task) override;
    virtual void SetOrgRetreatWaitTime(float v) { m_OrgRetreatWaitTime = v; }
    virtual float GetOne() const { return 1.0f; }
    float GetOrgRetreatWaitTime() const { return m_OrgRetreatWaitTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_OrgRetreatWaitTime = 0.0f;
};

// A unit's progress in a retreat: 0 new, 1 waiting, 2 moving, 3 arrived.
class cRetreatRole : public cUnitRole
{
public:
    QV_DECLARE_DESCRIPTOR(cRetreatRole)
    virtual void SetState(int32_t v) { m_State = v; }
    int32_t GetState() const { return m_State; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_State = 0;
};

class cRetreatPlan : public cPlan
{
public:
    QV_DECLARE_DESCRIPTOR(cRetreatPlan)

    cRetreatPlan() = default;
    explicit cRetreatPlan(cTask* task);
    ~cRetreatPlan() override;

    void Update(float dt) override;
    // Hold fire for "Flee - Dont Fire", else fire at will.
    int32_t GetFiringBehavior() override;
    int32_t GetMovementBehavior() override { return 0; }
    virtual void SetState(int32_t v) { m_State = v; }
    virtual void SetOldTargetPos(tVec3 v) { m_OldTargetPos = v; }

    int32_t GetState() const { return m_State; }
    tVec3 GetOldTargetPos() const { return m_OldTargetPos; }
    // The move flag value for a target: 0x40 in the map's border strip or outside the map.
    static int32_t BorderMoveFlags(const tVec3& target);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void UnitPass();
    bool AllArrived() const;
    bool TargetPosition(tVec3& position) const;

    int32_t m_State = 0;
    tVec3 m_OldTargetPos;
    // Roles handed out while no tactical AI runs the task.
    tPtrArray<cUnitRole*> m_OwnRoles{1};
};

class cHelpTactic : public cTactic
{
public:
    QV_DECLARE_DESCRIPTOR(cHelpTactic)
    cHelpTactic();
    float GetFitness(cTask* task) override;
    cPlan* CreatePlan(cTask* task) override;
    virtual float GetOne() const { return 1.0f; }
};

class cHelpPlan : public cPlan
{
public:
    QV_DECLARE_DESCRIPTOR(cHelpPlan)

    cHelpPlan();
    explicit cHelpPlan(cTask* task);

    void SetTask(cReferencedObject* task) override;
    void Update(float dt) override;
    // Stops the helping units, then the task plans again.
    void Interrupt() override;
    int32_t GetFiringBehavior() override { return 2; }
    int32_t GetMovementBehavior() override { return 0; }

    virtual void SetCallerSquad(cReferencedObject* v) { m_CallerSquad = v; }
    virtual void SetHelpTarget(int32_t v) { m_HelpTarget = v; }
    virtual void SetTargetEnemy(cReferencedObject* v) { m_TargetEnemy = v; }
    virtual void SetState(int32_t v) { m_State = v; }
    virtual void SetOldTargetPos(tVec3 v) { m_OldTargetPos = v; }

    tObjectRef<>& GetCallerSquadRef() { return m_CallerSquad; }
    tObjectRef<>& GetTargetEnemyRef() { return m_TargetEnemy; }
    int32_t GetHelpTarget() const { return m_HelpTarget; }
    int32_t GetState() const { return m_State; }
    tVec3 GetOldTargetPos() const { return m_OldTargetPos; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void CopyFromTask();
    void IssueHelpMoves();
    void OnCallerDeath(cRoutedMessage* message);

    tObjectRef<> m_CallerSquad;
    int32_t m_HelpTarget = 0;
    tObjectRef<> m_TargetEnemy;
    int32_t m_State = 0;
    tVec3 m_OldTargetPos;
};

// The one instance of each tactic class, registered in its task kind's default template; made when missing
// (at start-up and again by the first task after the exit list ran), deleted through the exit list.
void MakeSquadTactics();

// Gives every living unit of the squad its own copy of the order; the order itself is deleted.
void IssueToSquad(cAISquad* squad, tQMessageBase* command);
