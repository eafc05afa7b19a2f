/*
 * Runs a team's jobs from one update call: the tactical AI updates its listed tasks, each task
 * updates its current plan, and a plan that runs out of living units ends its task. Planning goes
 * the other way, from a task that scores the tactics of its template, gathers free units and
 * installs the plan the winner creates. Finishing or replanning only moves objects into waiting
 * lists, since the caller may be a method of the very object being dropped. Collect empties those
 * lists once no update pass is running, so code here may go on using a task or plan after ending
 * it.
 */
#include "Source/Game/AI/TacticalAI.h"

#include <utility>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/ListEditing.h"
#include "Source/Game/AI/SquadLink.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Entities/Unit.h"

using namespace AIListEditing;

namespace
{
// Walks from the back so that removing an entry does not shift one still to be checked, and takes
// out every duplicate.
template <typename T>
void RemovePointer(tPtrArray<T*>& list, const T* item)
{
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        if (list[i] == item)
            list.RemoveAt(i);
}

// Used before adding to the lists that own their entries: a pointer listed twice there would be
// deleted twice.
template <typename T>
bool HasPointer(const tPtrArray<T*>& list, const T* item)
{
    for (T* entry : list)
        if (entry == item)
            return true;
    return false;
}
} // namespace

// ---- cTaskBase

void cTaskBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTaskBase;
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetTaskFitnessRandomWeight, &C::SetTaskFitnessRandomWeight>("TaskFitnessRandomWeight"));
}

QV_DEFINE_DESCRIPTOR(cTaskBase, cReferencedObject, NotCreatable, &cTaskBase::DescribeClass)

void cTaskBase::AddTactic(cTactic* tactic)
{
    // Null is ignored, but a tactic added twice is listed twice and so scored twice by
    // ChooseTactic.
    if (tactic != nullptr)
        m_Tactics.Add(tactic);
}

void cTaskBase::RemoveTactic(const cTactic* tactic) { RemovePointer(m_Tactics, tactic); }

// ---- cTacticalAI

void cTacticalAI::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTacticalAI;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetAIRef, &C::SetAI>("AI"));
    // Edits through this property reach InsertTask, which neither starts the task nor places it by
    // utility; AddTask does both.
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetTaskCount, &C::GetTaskRefAt, &C::InsertTaskRef,
                                                        &C::RemoveTaskAt, &C::SwapTasks>("Tasks"));
}

QV_DEFINE_DESCRIPTOR(cTacticalAI, cReferencedObject, Creatable, &cTacticalAI::DescribeClass)

cTacticalAI::cTacticalAI(cAI* ai) { m_AI = ai; }

cTacticalAI::~cTacticalAI()
{
    // Tasks first: a task's squad may still reach the tactical AI while it goes.
    while (!m_Tasks.IsEmpty()) {
        // The entry leaves the list before its task is deleted, so nothing that runs during the
        // deletion finds the task listed. An entry whose reference reads null is simply dropped.
        cTask* task = GetTaskAt(m_Tasks.GetCount() - 1);
        m_Tasks.RemoveAt(m_Tasks.GetCount() - 1);
        if (task != nullptr && !HasPointer(m_Finished, task))
            m_Finished.Add(task);
    }
    // Collect returns at once while the depth is above zero, which would leave the tasks and plans
    // undeleted here.
    m_UpdateDepth = 0;
    Collect();
    for (cUnitRole* role : m_Roles)
        delete role;
    m_Roles.SetCount(0);
}

void cTacticalAI::SetAI(cReferencedObject* ai) { m_AI = ai; }

cAI* cTacticalAI::GetAI() const { return dynamic_cast<cAI*>(m_AI.Get()); }

int32_t cTacticalAI::GetTeam() const
{
    const cAI* ai = GetAI();
    return ai != nullptr ? ai->GetTeam() : -1;
}

cTask* cTacticalAI::GetTaskAt(int32_t index) const { return dynamic_cast<cTask*>(m_Tasks[index].Get()); }

void cTacticalAI::InsertTaskRef(cReferencedObject* task, int32_t index) { InsertTask(dynamic_cast<cTask*>(task), index); }

void cTacticalAI::InsertTask(cTask* task, int32_t index)
{
    if (task == nullptr)
        return;
    InsertRefAt(m_Tasks, static_cast<cReferencedObject*>(task), index);
    // A task put back into the list must leave the finished ones, or the next Collect would delete
    // it while it is listed.
    RemovePointer(m_Finished, task);
}

// Unlike RemoveTask, this does not go through Finish: the task's result stays as it was and its
// units are not released here, yet the task is still deleted at the next Collect.
void cTacticalAI::RemoveTaskAt(int32_t index)
{
    if (!m_Tasks.IsValidIndex(index))
        return;
    cTask* task = GetTaskAt(index);
    m_Tasks.RemoveAt(index);
    if (task != nullptr && !HasPointer(m_Finished, task))
        m_Finished.Add(task);
}

void cTacticalAI::AddTask(cTask* task)
{
    if (task == nullptr)
        return;
    // Starting comes before listing because Start computes the utility that decides the position.
    // It also means that a Finish during Start finds no entry to remove, so the finished task has
    // to be stored below.
    task->Start();
    // A task that finished while it started is not listed; it is kept until the next collection, which
    // waits for the end of an update: AddTask may run inside a plan's handler.
    if (task->GetResult() >= 0) {
        if (!HasPointer(m_Finished, task))
            m_Finished.Add(task);
        return;
    }
    int32_t index = m_Tasks.GetCount();
    // Equal utility goes in front of the older task. With 0.8, 0.5, 0.5 listed, a new task of 0.5
    // stops at index 1 and the list becomes 0.8, new, 0.5, 0.5. With no match the index stays at
    // the count, which appends.
    for (int32_t i = 0; i < m_Tasks.GetCount(); ++i) {
        const cTask* other = GetTaskAt(i);
        if (other != nullptr && other->GetUtility() <= task->GetUtility()) {
            index = i;
            break;
        }
    }
    InsertTask(task, index);
}

void cTacticalAI::RemoveTask(cTask* task, int32_t)
{
    // Finds nothing when the task was never listed or has already been removed, so a repeated
    // Finish has no effect here.
    for (int32_t i = 0; i < m_Tasks.GetCount(); ++i) {
        if (m_Tasks[i].Get() != task)
            continue;
        const int32_t last = m_Tasks.GetCount() - 1;
        if (i != last)
            m_Tasks[i] = m_Tasks[last].Get();
        m_Tasks.RemoveAt(last);
        if (!HasPointer(m_Finished, task))
            m_Finished.Add(task);
        return;
    }
}

void cTacticalAI::Update(float dt)
{
    // A counter rather than a flag, so that a nested pass ending does not let Collect delete
    // objects the outer pass still uses.
    ++m_UpdateDepth;
    for (int32_t i = 0; i < m_Tasks.GetCount(); ++i)
        if (cTask* task = GetTaskAt(i))
            task->Update(dt);
    --m_UpdateDepth;
    Collect();
}

void cTacticalAI::RetirePlan(cPlan* plan)
{
    if (plan != nullptr && !HasPointer(m_RetiredPlans, plan))
        m_RetiredPlans.Add(plan);
}

void cTacticalAI::KeepRole(cUnitRole* role)
{
    if (role != nullptr && !HasPointer(m_Roles, role))
        m_Roles.Add(role);
}

void cTacticalAI::Collect()
{
    if (m_UpdateDepth > 0)
        return;
    // Deleting may run handlers that finish or retire more; take the lists as they are each round.
    while (!m_Finished.IsEmpty() || !m_RetiredPlans.IsEmpty()) {
        // Moving the list out and putting a fresh one in its place lets a destructor add entries
        // without disturbing the loop that deletes; the outer loop repeats until both lists stay
        // empty.
        tPtrArray<cPlan*> plans = std::move(m_RetiredPlans);
        m_RetiredPlans = tPtrArray<cPlan*>(1);
        for (cPlan* plan : plans)
            delete plan;
        tPtrArray<cTask*> tasks = std::move(m_Finished);
        m_Finished = tPtrArray<cTask*>(1);
        for (cTask* task : tasks)
            delete task;
    }
    // These are the plans a task replaced while it had no tactical AI to hand them to.
    for (int32_t i = 0; i < m_Tasks.GetCount(); ++i)
        if (cTask* task = GetTaskAt(i))
            task->DeleteRetiredPlans();
}

cAISquad* cTacticalAI::FindSquadByName(const cString& name) const { return SquadLink::FindSquadByName(name); }

// ---- cTask

void cTask::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTask;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTacticalAIRef, &C::SetTacticalAI>("TacticalAI"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTacticRef, &C::SetTactic>("Tactic"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetPlanRef, &C::SetPlan>("Plan"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetSquadRef, &C::SetSquad>("Squad"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetUtility, &C::SetUtility>("Utility"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeLimit, &C::SetTimeLimit>("TimeLimit"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetSquadLocked, &C::SetSquadLocked>("SquadLocked"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetTacticChangeThreshold, &C::SetTacticChangeThreshold>("TacticChangeThreshold"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetCurrentFitness, &C::SetCurrentFitness>("CurrentFitness"));
}

QV_DEFINE_DESCRIPTOR(cTask, cReferencedObject, NotCreatable, &cTask::DescribeClass)

cTask::cTask(cTacticalAI* tacticalAI, cAISquad* squad, cTactic* tactic)
{
    m_TacticalAI = tacticalAI;
    m_Tactic = tactic;
    // The fitness is asked before the squad is set below, so a tactic's GetFitness must cope with
    // a task whose squad is not there yet.
    m_CurrentFitness = tactic != nullptr ? tactic->GetFitness(this) : 0.0f;
    if (squad == nullptr) {
        squad = SquadLink::MakeSquad(tacticalAI, this);
        m_Squad = SquadLink::AsObject(squad);
        m_OwnsSquad = squad != nullptr;
    } else {
        m_Squad = SquadLink::AsObject(squad);
        SquadLink::AssignTask(squad, this, true);
    }
}

cTask::~cTask()
{
    cAISquad* squad = GetSquad();
    // The squad may have been given to another task since; that link must not be cut.
    if (squad != nullptr && SquadLink::GetTask(squad) == this)
        SquadLink::AssignTask(squad, nullptr, false);
    if (m_OwnsSquad && squad != nullptr)
        SquadLink::DeleteSquad(squad);
    m_Squad = nullptr;
    // The reference is cleared before the plan is deleted, so GetPlan no longer returns it while
    // its destructor runs.
    m_Plan = nullptr;
    delete m_OwnedPlan;
    m_OwnedPlan = nullptr;
    DeleteRetiredPlans();
}

cTacticalAI* cTask::GetTacticalAI() const { return dynamic_cast<cTacticalAI*>(m_TacticalAI.Get()); }
cTactic* cTask::GetTactic() const { return dynamic_cast<cTactic*>(m_Tactic.Get()); }
cPlan* cTask::GetPlan() const { return KindCast<cPlan>(m_Plan.Get()); }
cAISquad* cTask::GetSquad() const { return SquadLink::FromObject(m_Squad.Get()); }

void cTask::SetPlan(cReferencedObject* v)
{
    auto* plan = dynamic_cast<cPlan*>(v);
    // Setting the current plan again must not retire it, or Collect would delete a plan the task
    // still owns and runs.
    if (plan == m_OwnedPlan) {
        m_Plan = v;
        return;
    }
    // The old plan may be the one running now (it re-plans from its own update or a handler).
    if (m_OwnedPlan != nullptr) {
        if (cTacticalAI* tacticalAI = GetTacticalAI())
            tacticalAI->RetirePlan(m_OwnedPlan);
        else
            m_RetiredPlans.Add(m_OwnedPlan);
    }
    m_OwnedPlan = plan;
    m_Plan = v;
}

void cTask::DeleteRetiredPlans()
{
    for (cPlan* plan : m_RetiredPlans)
        delete plan;
    m_RetiredPlans.SetCount(0);
}

void cTask::Start()
{
    // The order matters for tasks with their own UpdateUtility: Replan can already finish the
    // task, and AddTask reads the utility as soon as Start returns.
    UpdateUtility();
    Replan();
}

void cTask::Update(float dt)
{
    cPlan* plan = GetPlan();
    // Reached when the tactic's CreatePlan returned null, as the base cTactic does: Replan accepts
    // that, and the task fails here at its first update.
    if (plan == nullptr) {
        // Nothing can carry the task out.
        Finish(0, true);
        return;
    }
    plan->Update(dt);
}

void cTask::AddUnit(cEntity* unit) { SquadLink::SetUnitSquad(unit, GetSquad()); }

void cTask::ClearSquadUnits()
{
    if (cAISquad* squad = GetSquad())
        SquadLink::ClearUnits(squad);
}

void cTask::Replan()
{
    // A finished task plans no more: a plan it made now would never run, and gathering would take free
    // units into a squad nothing drives.
    if (m_Result >= 0)
        return;
    // The tactic is chosen before the free units join, so fitness is judged on the squad as it
    // stands now. A locked squad keeps its members and gathers none.
    cTactic* tactic = ChooseTactic();
    SetTactic(tactic);
    cAISquad* squad = GetSquad();
    if (squad != nullptr && !SquadLink::IsLocked(squad))
        GatherUnits();
    if (tactic == nullptr) {
        // A task no tactic can carry out ends failed at once.
        SetPlan(nullptr);
        Finish(0, true);
        return;
    }
    SetPlan(tactic->CreatePlan(this));
}

void cTask::Finish(int32_t result, bool releaseUnits)
{
    // The first result stays. It must be set before the plan is interrupted below, because the
    // base Interrupt calls Replan, which stops only when a result is present.
    if (m_Result < 0)
        m_Result = result;
    if (cTacticalAI* tacticalAI = GetTacticalAI())
        tacticalAI->RemoveTask(this, result);
    // A plan that ended the task itself through FinishTask is already inactive and is skipped.
    if (cPlan* plan = GetPlan(); plan != nullptr && plan->GetActive())
        plan->Interrupt();
    cAISquad* squad = GetSquad();
    if (squad == nullptr)
        return;
    if (releaseUnits && !SquadLink::IsLocked(squad)) {
        // Living members leave from the back of the entries.
        const tObjectRefArray<cEntity> living = SquadLink::LivingMembers(squad);
        // The list is a copy, so each unit is checked again: letting one go may have ended or
        // moved another. The units of a locked squad stay in it.
        for (int32_t i = living.GetCount() - 1; i >= 0; --i)
            if (cEntity* unit = living[i].Get(); unit != nullptr && SquadLink::GetUnitSquad(unit) == squad)
                SquadLink::SetUnitSquad(unit, nullptr);
    }
    if (SquadLink::GetTask(squad) == this)
        SquadLink::AssignTask(squad, nullptr, false);
}

void cTask::GatherUnits()
{
    const cTacticalAI* tacticalAI = GetTacticalAI();
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (tacticalAI == nullptr || entities == nullptr)
        return;
    const int32_t team = tacticalAI->GetTeam();
    // The group's own order: by class bucket, then by entry.
    tObjectRefArray<cEntity> units{1};
    for (tClassSetIterator<cUnit> it(entities->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        if (unit->GetTeam() == team)
            units.Add(tObjectRef<cEntity>(unit));
    for (const tObjectRef<cEntity>& ref : units)
        if (cEntity* unit = ref.Get(); unit != nullptr && SquadLink::HasUnitAI(unit) && SquadLink::GetUnitSquad(unit) == nullptr)
            AddUnit(unit);
}

// Scores each tactic as (1 - w) * fitness + w * n / 1000 and takes the highest. With w = 0.1,
// fitness 0.5 and n = 400 the score is 0.45 + 0.04 = 0.49. Fitness 0 does not rule a tactic out:
// with the same n it scores 0.04 and wins if nothing beats it. Only a score above 0 can win, a tie
// goes to the tactic registered earlier, and null means that none qualified.
cTactic* cTask::ChooseTactic()
{
    const cTaskBase* base = GetBase();
    if (base == nullptr)
        return nullptr;
    const float w = base->GetTaskFitnessRandomWeight();
    float best = 0.0f;
    cTactic* chosen = nullptr;
    for (cTactic* tactic : base->GetTactics()) {
        const float f = tactic->GetFitness(this);
        // Drawn even when w is 0, so the number of draws depends only on how many tactics are
        // registered.
        const int32_t n = GetRandomInt(UnitAIQueries::kDecisionStream, 0, 1000);
        const float score = (1.0f - w) * f + w * (float(n) * 0.001f);
        if (score > best) {
            best = score;
            chosen = tactic;
        }
    }
    return chosen;
}

// ---- cTactic

QV_DEFINE_DESCRIPTOR(cTactic, cReferencedObject, NotCreatable)

cTactic::~cTactic()
{
    // The template must still exist here, since the pointer is not a tracked reference.
    if (m_RegisteredIn != nullptr)
        m_RegisteredIn->RemoveTactic(this);
}

float cTactic::GetFitness(cTask*) { return 0.5f; }
cPlan* cTactic::CreatePlan(cTask*) { return nullptr; }

void cTactic::RegisterIn(cTaskBase* base)
{
    // Only one template is remembered, so a tactic registered in a second one would be taken out
    // of that one alone when it dies. The base must not be null.
    m_RegisteredIn = base;
    base->AddTactic(this);
}

// ---- cPlan

void cPlan::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlan;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTaskRef, &C::SetTask>("Task"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"));
}

QV_DEFINE_DESCRIPTOR(cPlan, cReferencedObject, Creatable, &cPlan::DescribeClass)

cPlan::cPlan(cTask* task) : m_Active(true) { m_Task = task; }

cTask* cPlan::GetTask() const { return dynamic_cast<cTask*>(m_Task.Get()); }

cAISquad* cPlan::GetSquad() const
{
    const cTask* task = GetTask();
    return task != nullptr ? task->GetSquad() : nullptr;
}

void cPlan::FinishTask(int32_t result, bool releaseUnits)
{
    // Cleared first so that Finish does not interrupt the plan that is ending its own task.
    m_Active = false;
    if (cTask* task = GetTask())
        task->Finish(result, releaseUnits);
}

void cPlan::Update(float)
{
    // A derived plan that calls this before giving orders may find itself inactive afterwards,
    // with its task finished.
    const cAISquad* squad = GetSquad();
    if (squad == nullptr || SquadLink::LivingCount(squad) == 0)
        FinishTask(0, true);
}

void cPlan::Interrupt()
{
    // Replanning normally retires this very plan, so after the call it is no longer the task's
    // current one, though it stays allocated until collected. On a finished task nothing happens.
    if (cTask* task = GetTask())
        task->Replan();
}

// ---- cRole, cUnitRole

void cRole::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRole;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTeamRef, &C::SetTeam>("Team"));
}

QV_DEFINE_DESCRIPTOR(cRole, cReferencedObject, Creatable, &cRole::DescribeClass)

void cUnitRole::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitRole;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetRoleRef, &C::SetRole>("Role"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnitRef, &C::SetUnit>("Unit"));
}

QV_DEFINE_DESCRIPTOR(cUnitRole, cReferencedObject, Creatable, &cUnitRole::DescribeClass)

void cUnitRole::SetUnit(cEntity* v) { m_Unit = v; }
cEntity* cUnitRole::GetUnit() const { return dynamic_cast<cEntity*>(m_Unit.Get()); }
