// The squad AI's framework: a computer player's tactical AI (cTacticalAI) holds the team's tasks (cTask),
// each a job of one squad. A task chooses a tactic (cTactic) among those registered in its kind's default
// template (cTaskBase), by fitness plus a random share; the tactic makes a plan (cPlan) that gives the
// orders; units carry roles (cUnitRole) on their unit AI.
//
// Ownership: the tactical AI owns the tasks in its list and, after they finish, until its update pass is
// over; a task owns its current plan and the plans it replaced until the tactical AI's pass is over, and
// its squad when it made the squad itself. Nothing is deleted while it may still be running: a plan that
// finishes its task or re-plans inside its own update, or inside a message handler, stays alive until the
// tactical AI collects it. The tactical AI also keeps the roles its plans hand out, which outlive the
// plans (a unit keeps its role). References between these objects are tracked. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cAI;
class cAISquad;
class cEntity;
class cPlan;
class cTactic;
class cTask;
class cUnitRole;

// The default weight of the random share in a tactic's score.
inline constexpr float kDefaultTaskFitnessRandomWeight = 0.1f;

// The template of a kind of task: the random weight and the tactics registered for the kind.
class cTaskBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTaskBase)

    cTaskBase() = default;
    cTaskBase(const cTaskBase&) = delete;
    cTaskBase& operator=(const cTaskBase&) = delete;

    virtual void SetTaskFitnessRandomWeight(float v) { m_TaskFitnessRandomWeight = v; }
    // Appends; the list does not own the tactic.
    virtual void AddTactic(cTactic* tactic);
    // Takes a dying tactic out of the list (a tactic made by class name may die before the template).
    void RemoveTactic(const cTactic* tactic);
    virtual const tPtrArray<cTactic*>& GetTactics() const { return m_Tactics; }

    float GetTaskFitnessRandomWeight() const { return m_TaskFitnessRandomWeight; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_TaskFitnessRandomWeight = kDefaultTaskFitnessRandomWeight;
    tPtrArray<cTactic*> m_Tactics{1};
};

// The one template object of a task kind, made on first use and deleted through the exit list.
template <typename TBase>
TBase* DefaultTaskTemplate()
{
    static TBase* s_Default = nullptr;
    if (s_Default == nullptr) {
        s_Default = new TBase();
        RegisterAtExit([] {
            delete s_Default;
            s_Default = nullptr;
        });
    }
    return s_Default;
}

class cTacticalAI : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTacticalAI)

    cTacticalAI() = default;
    explicit cTacticalAI(cAI* ai);
    cTacticalAI(const cTacticalAI&) = delete;
    cTacticalAI& operator=(const cTacticalAI&) = delete;
    // Deletes the tasks still listed, those finished and not yet collected, and the roles it keeps.
    ~cTacticalAI() override;

    virtual void SetAI(cReferencedObject* ai);
    virtual void InsertTask(cTask* task, int32_t index);
    virtual void RemoveTaskAt(int32_t index);
    virtual void OnStart() {}
    virtual void OnStop() {}
    // Updates every listed task, the count read again at each step; afterwards the tasks finished and
    // the plans replaced meanwhile are deleted.
    virtual void Update(float dt);
    // Starts the task and enters it before the first task of no greater utility; the tactical AI owns it.
    virtual void AddTask(cTask* task);
    // The last task moves into the gap. The task is kept (owned) until the end of the update pass.
    virtual void RemoveTask(cTask* task, int32_t result);
    // The squad of the first squad-parameters entity whose SquadName equals the name (case-sensitive).
    virtual cAISquad* FindSquadByName(const cString& name) const;

    cAI* GetAI() const;
    tObjectRef<>& GetAIRef() { return m_AI; }
    int32_t GetTeam() const;
    int32_t GetTaskCount() const { return m_Tasks.GetCount(); }
    cTask* GetTaskAt(int32_t index) const;
    tObjectRef<>& GetTaskRefAt(int32_t index) { return m_Tasks[index]; }

    // A plan that replaced its task's plan hands the old one here; it is deleted once no update runs.
    void RetirePlan(cPlan* plan);
    // The tactical AI keeps the roles its plans give to units, for as long as it lives.
    void KeepRole(cUnitRole* role);
    const tPtrArray<cUnitRole*>& GetRoles() const { return m_Roles; }
    // Deletes what finished or was replaced, unless an update pass is running.
    void Collect();
    bool IsUpdating() const { return m_UpdateDepth > 0; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapTasks(int32_t i, int32_t j) { m_Tasks.Swap(i, j); }
    void InsertTaskRef(cReferencedObject* task, int32_t index);

    tObjectRef<> m_AI;
    tObjectRefArray<> m_Tasks{1};
    // Owned until collected.
    tPtrArray<cTask*> m_Finished{1};
    tPtrArray<cPlan*> m_RetiredPlans{1};
    // Owned for the tactical AI's life.
    tPtrArray<cUnitRole*> m_Roles{1};
    int32_t m_UpdateDepth = 0;
};

class cTask : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTask)

    cTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic);
    cTask(const cTask&) = delete;
    cTask& operator=(const cTask&) = delete;
    // Deletes the squad it made itself and its plans.
    ~cTask() override;

    virtual void SetTacticalAI(cReferencedObject* v) { m_TacticalAI = v; }
    virtual void SetTactic(cReferencedObject* v) { m_Tactic = v; }
    // Takes ownership of the plan; the previous plan is retired, never deleted on the spot.
    virtual void SetPlan(cReferencedObject* v);
    virtual void SetSquad(cReferencedObject* v) { m_Squad = v; }
    virtual void SetUtility(float v) { m_Utility = v; }
    virtual void SetTimeLimit(float v) { m_TimeLimit = v; }
    virtual void SetSquadLocked(bool v) { m_SquadLocked = v; }
    virtual void SetTacticChangeThreshold(float v) { m_TacticChangeThreshold = v; }
    virtual void SetCurrentFitness(float v) { m_CurrentFitness = v; }
    virtual void SetOwnsSquad(bool v) { m_OwnsSquad = v; }
    virtual cTaskBase* GetBase() const { return m_Base; }
    virtual void UpdateUtility() { m_Utility = 0.5f; }
    virtual void Start();
    virtual void Update(float dt);
    virtual void AddUnit(cEntity* unit);
    virtual void ClearSquadUnits();
    virtual void Replan();
    // result 1 done, 0 failed. Takes the task out of its tactical AI's list; the task lives on until the
    // tactical AI collects it.
    virtual void Finish(int32_t result, bool releaseUnits);
    virtual void GatherUnits();
    virtual cTactic* ChooseTactic();

    cTacticalAI* GetTacticalAI() const;
    cTactic* GetTactic() const;
    cPlan* GetPlan() const;
    cAISquad* GetSquad() const;
    tObjectRef<>& GetTacticalAIRef() { return m_TacticalAI; }
    tObjectRef<>& GetTacticRef() { return m_Tactic; }
    tObjectRef<>& GetPlanRef() { return m_Plan; }
    tObjectRef<>& GetSquadRef() { return m_Squad; }
    float GetUtility() const { return m_Utility; }
    float GetTimeLimit() const { return m_TimeLimit; }
    bool GetSquadLocked() const { return m_SquadLocked; }
    float GetTacticChangeThreshold() const { return m_TacticChangeThreshold; }
    float GetCurrentFitness() const { return m_CurrentFitness; }
    bool GetOwnsSquad() const { return m_OwnsSquad; }
    // The result Finish was given; -1 while the task runs.
    int32_t GetResult() const { return m_Result; }

    // Deletes the plans this task replaced (the tactical AI calls it when no update runs).
    void DeleteRetiredPlans();

protected:
    void SetBase(cTaskBase* base) { m_Base = base; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<> m_TacticalAI;
    tObjectRef<> m_Tactic;
    tObjectRef<> m_Plan;
    tObjectRef<> m_Squad;
    float m_Utility = 0.0f;
    float m_TimeLimit = 0.0f;
    bool m_SquadLocked = false;
    float m_TacticChangeThreshold = 0.0f;
    float m_CurrentFitness = 0.0f;
    bool m_OwnsSquad = false;
    cTaskBase* m_Base = nullptr;
    int32_t m_Result = -1;
    // The current plan (owned) and the replaced ones waiting to be deleted.
    cPlan* m_OwnedPlan = nullptr;
    tPtrArray<cPlan*> m_RetiredPlans{1};
};

// A strategy for one kind of task; one shared instance per class, registered in its kind's template.
class cTactic : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTactic)

    cTactic() = default;
    cTactic(const cTactic&) = delete;
    cTactic& operator=(const cTactic&) = delete;
    ~cTactic() override;

    virtual float GetFitness(cTask* task);
    virtual cPlan* CreatePlan(cTask* task);

protected:
    // Enters the tactic in the template's list; the destructor takes it out again.
    void RegisterIn(cTaskBase* base);

private:
    cTaskBase* m_RegisteredIn = nullptr;
};

// The running state of one task's execution, updated with its task.
class cPlan : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPlan)

    cPlan() = default;
    explicit cPlan(cTask* task);
    cPlan(const cPlan&) = delete;
    cPlan& operator=(const cPlan&) = delete;

    virtual void SetTask(cReferencedObject* task) { m_Task = task; }
    virtual void SetActive(bool v) { m_Active = v; }
    // Ends the task failed when the squad has no living unit.
    virtual void Update(float dt);
    // The task plans again.
    virtual void Interrupt();
    // 3: nothing imposed.
    virtual int32_t GetFiringBehavior() { return 3; }
    virtual int32_t GetMovementBehavior() { return 3; }
    virtual int32_t GetSyncTargetsBehavior() { return 0; }
    virtual int32_t GetDestroyEmptyBehavior() { return 0; }
    virtual int32_t GetUnmountBehavior() { return 0; }
    virtual int32_t GetMountBehavior() { return 0; }

    cTask* GetTask() const;
    tObjectRef<>& GetTaskRef() { return m_Task; }
    bool GetActive() const { return m_Active; }
    // The task's squad, or null.
    cAISquad* GetSquad() const;

protected:
    // Active = false, then the task's Finish.
    void FinishTask(int32_t result, bool releaseUnits);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<> m_Task;
    bool m_Active = false;
};

// Reflected only; nothing of the system makes or reads one.
class cRole : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRole)

    virtual void SetTeam(cReferencedObject* v) { m_Team = v; }
    tObjectRef<>& GetTeamRef() { return m_Team; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<> m_Team;
};

// What one unit does within a plan, hung on the unit's AI (its Role).
class cUnitRole : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitRole)

    virtual void SetRole(cReferencedObject* v) { m_Role = v; }
    virtual void SetUnit(cEntity* v);
    tObjectRef<>& GetRoleRef() { return m_Role; }
    tObjectRef<>& GetUnitRef() { return m_Unit; }
    cEntity* GetUnit() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<> m_Role;
    tObjectRef<> m_Unit;
};
