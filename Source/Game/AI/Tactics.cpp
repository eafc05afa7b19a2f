/*
 * Turns squad tasks into unit orders through small state machines stepped by Update.
 * MakeSquadTactics creates the tactics; each registers itself in a default task template and
 * builds a plan in CreatePlan. A plan reads its goal from the task or the squad's settings, sends
 * orders, then watches command queues or unit roles until it can call FinishTask. Router messages
 * also drive the move and help plans, so m_State can change or a plan can be interrupted between
 * two updates; the combat and death handlers therefore check IsCurrentPlan first.
 */
#include "Source/Game/AI/Tactics.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/AI/SquadLink.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

using UnitAIQueries::AsActor;
using UnitAIQueries::PositionOf;

namespace
{
// The executor's state while its unit sits in a vehicle or building.
constexpr int32_t kMountedStateNumber = 9;
// Squared so that no root is needed: the target must have moved at least 10 units before new help
// orders go out.
constexpr float kHelpFollowDistanceSquared = 100.0f;
// Marks a help plan that has sent no orders yet. IssueHelpMoves tests for it by the sign of x.
const tVec3 kNoHelpPosition{-1.0f, -1.0f, -1.0f};

int32_t TacticClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

// Null when the unit is no actor or the actor has no executor; callers must handle both.
cCommandExecutor* ExecutorOf(cEntity* unit)
{
    cActorEntity* actor = AsActor(unit);
    return actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
}

// Whether the living members have run out of orders; a member without an executor stops the count.
// Asked every tick of a move plan: the walk reports nothing, so it needs no copy of the members.
bool AllQueuesEmpty(const cAISquad* squad)
{
    // A squad with no living members falls through to true, so a move plan whose squad has died
    // out completes instead of waiting forever.
    for (int32_t i = 0; i < SquadLink::EntryCount(squad); ++i) {
        cEntity* member = SquadLink::LivingUnitAt(squad, i);
        if (member == nullptr)
            continue;
        const cCommandExecutor* executor = ExecutorOf(member);
        if (executor == nullptr || !executor->IsQueueEmpty())
            return false;
    }
    return true;
}

// Builds a heap-allocated move that the caller must hand on to SendToUnit or IssueToSquad. The
// queuing value decides how the order joins those the unit already holds.
cCmdMove* MakeMove(const tVec3& position, int32_t moveFlags, int32_t queuing)
{
    auto* move = new cCmdMove();
    move->SetPos(position);
    move->SetCmdFlags(moveFlags);
    move->SetMovementGroupSize(1);
    move->SetDistance(0.0f);
    move->SetQueuing(queuing);
    return move;
}

// Takes over the command: it must come from new and must not be touched after the call, because it
// is deleted here when the unit is no actor.
void SendToUnit(cEntity* unit, tQMessageBase* command)
{
    cActorEntity* actor = AsActor(unit);
    if (actor == nullptr) {
        delete command;
        return;
    }
    // The executor defers what it is handed while it is busy, so this is safe inside its own handlers.
    actor->ReceiveCommand(command, false);
}

// A plan's message handlers act only for the current plan of a running task: a replaced or finished
// plan lives on until it is collected and must give no more orders.
bool IsCurrentPlan(const cPlan& plan)
{
    const cTask* task = plan.GetTask();
    // A negative result means the task has not finished; the plans here finish theirs with result
    // 1.
    return task != nullptr && task->GetPlan() == &plan && task->GetResult() < 0;
}
} // namespace

void IssueToSquad(cAISquad* squad, tQMessageBase* command)
{
    // The order is deleted even without a squad, so callers can pass GetSquad() and a fresh
    // command in one expression without a check or a leak.
    if (squad == nullptr) {
        delete command;
        return;
    }
    SquadLink::IssueCommandToAll(squad, command);
}

namespace
{
// Owns the four tactics; the exit handler in MakeSquadTactics deletes them one by one, so a new
// field needs a delete there too.
struct tSquadTactics
{
    cMoveTactic* Move = nullptr;
    cAttackPosTactic* AttackPos = nullptr;
    cRetreatTactic* Retreat = nullptr;
    cHelpTactic* Help = nullptr;
};
// Null means the tactics do not exist. The exit handler resets it, which lets a later
// MakeSquadTactics build them afresh.
tSquadTactics* g_SquadTactics = nullptr;
} // namespace

void MakeSquadTactics()
{
    if (g_SquadTactics != nullptr)
        return;
    // The templates exist first, so the exit list deletes the tactics before them.
    DefaultTaskTemplate<cMoveTaskBase>();
    DefaultTaskTemplate<cAttackPosTaskBase>();
    DefaultTaskTemplate<cRetreatTaskBase>();
    DefaultTaskTemplate<cHelpTaskBase>();
    // The initialisers must keep the order of the struct's fields. Each constructor registers its
    // tactic in the template made just above.
    g_SquadTactics = new tSquadTactics{new cMoveTactic(), new cAttackPosTactic(), new cRetreatTactic(), new cHelpTactic()};
    RegisterAtExit([] {
        delete g_SquadTactics->Move;
        delete g_SquadTactics->AttackPos;
        delete g_SquadTactics->Retreat;
        delete g_SquadTactics->Help;
        delete g_SquadTactics;
        g_SquadTactics = nullptr;
    });
}

// ---- Move

QV_DEFINE_DESCRIPTOR(cMoveTactic, cTactic, Creatable)

cMoveTactic::cMoveTactic() { RegisterIn(DefaultTaskTemplate<cMoveTaskBase>()); }
// All four tactics return this same constant and ignore the task, so fitness does not rank them
// against each other.
float cMoveTactic::GetFitness(cTask*) { return 0.5f; }
cPlan* cMoveTactic::CreatePlan(cTask* task) { return new cMovePlan(task); }

// Properties are written through the setters, so setting Flags also runs SetFlags and renews the
// combat subscription.
void cMovePlan::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMovePlan;
    descriptor.AddProperty(cProperty::InitVec3<&C::GetTargetPos, &C::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetFlags, &C::SetFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetState, &C::SetState>("State"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetOldTargetPos, &C::SetOldTargetPos>("OldTargetPos"));
}

QV_DEFINE_DESCRIPTOR(cMovePlan, cPlan, Creatable, &cMovePlan::DescribeClass)

cMovePlan::cMovePlan() { ListenToWorldStart(); }

// The task's values are copied before Subscribe, which reads m_Flags to decide whether to listen
// at all. The virtual call made here runs cMovePlan's own Subscribe, even when a cAttackPosPlan is
// being built.
cMovePlan::cMovePlan(cTask* task) : cPlan(task)
{
    CopyFromTask();
    Subscribe();
    m_State = 0;
    ListenToWorldStart();
}

cMovePlan::~cMovePlan() { Unsubscribe(); }

// Listens by message type with no particular sender. A plan built without a task, or before its
// squad has its params entity, cannot subscribe to combat yet; the start of play gives it another
// chance through OnWorldStart.
void cMovePlan::ListenToWorldStart()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cMovePlan::OnWorldStart>(
        this, cMessageListener::kFilterType, nullptr, TacticClassId(cQVWorld::GetClassDescriptor()),
        kQVWorldMsgPlayStarted));
}

// A null task or one of another kind matches neither cast and leaves target and flags as they
// were.
void cMovePlan::CopyFromTask()
{
    cTask* task = GetTask();
    if (const auto* move = dynamic_cast<cMoveTask*>(task)) {
        m_TargetPos = move->GetTargetPos();
        m_Flags = move->GetFlags();
    } else if (const auto* attack = dynamic_cast<cAttackPosTask*>(task)) {
        // An attack order carries no flags: the squad engages what it meets on the way.
        m_TargetPos = attack->GetTargetPos();
        m_Flags = kMovePlanCombatReaction;
    }
}

void cMovePlan::SetTask(cReferencedObject* task)
{
    // The base must store the task first, since CopyFromTask and Subscribe both reach it or the
    // squad through the plan. m_State is not touched.
    cPlan::SetTask(task);
    CopyFromTask();
    Subscribe();
}

void cMovePlan::SetFlags(int32_t v)
{
    // Bit 0 may have changed, so the listeners are set up again: clearing it ends the reaction to
    // combat, setting it starts it.
    m_Flags = v;
    Subscribe();
}

int32_t cMovePlan::GetMarchMoveFlags() const
{
    // Translates plan flags into move flags. For example, flags 7 give 0x10 + 0x40 = 0x50, while
    // flags 1 give 0 because the combat bit never reaches the order.
    return ((m_Flags & kMovePlanFlag10) != 0 ? 0x10 : 0) + ((m_Flags & kMovePlanFlag40) != 0 ? 0x40 : 0);
}

void cMovePlan::Update(float)
{
    // State 0 sends the march and state 1 waits for the queues to empty. State 2, engaged, does
    // nothing here: only OnEndCombat brings the plan back to the march.
    if (m_State == 0)
        BeginMove();
    else if (m_State == 1)
        CheckArrival();
}

// Only drops the combat listeners. Unlike cHelpPlan::Interrupt it sends no stop, so the units keep
// the orders they hold.
void cMovePlan::Interrupt() { Unsubscribe(); }

void cMovePlan::BeginMove()
{
    IssueMove();
    m_State = 1;
}

void cMovePlan::Complete()
{
    // A finished plan hears no more of the squad's combat.
    Unsubscribe();
    FinishTask(1, true);
}

void cMovePlan::CheckArrival()
{
    // Arrival is judged by empty queues, not by distance to m_TargetPos, so a unit whose move
    // ended short of the target counts as done.
    if (AllQueuesEmpty(GetSquad()))
        Complete();
}

void cMovePlan::IssueMove() { IssueToSquad(GetSquad(), MakeMove(m_TargetPos, GetMarchMoveFlags(), kQueuingAppend)); }

void cMovePlan::Engage(cEntity* entity)
{
    // One engagement at a time: the enemy's position is read once, and neither a new enemy nor the
    // old one's movement changes the order until combat ends.
    if (m_State == 2)
        return;
    m_State = 2;
    // Without an enemy to go for the squad only stops marching.
    if (entity != nullptr)
        IssueToSquad(GetSquad(), MakeMove(PositionOf(entity), 8, kQueuingClassDefault));
    else
        IssueToSquad(GetSquad(), new cCmdStop());
}

void cMovePlan::OnBeginCombat(cRoutedMessage*)
{
    // Combat may begin before the first Update. The plan then jumps from state 0 to 2, and the
    // march is first sent by OnEndCombat.
    if (m_State == 2 || !IsCurrentPlan(*this))
        return;
    // The squad's message carries a placeholder, never an entity: the squad's strongest known enemy.
    Engage(SquadLink::FindStrongestEnemy(GetSquad()));
}

void cMovePlan::OnEndCombat(cRoutedMessage*)
{
    if (!IsCurrentPlan(*this))
        return;
    // Goes to 1 rather than 0 because the march is issued right here; state 0 would make the next
    // Update send it a second time.
    m_State = 1;
    IssueMove();
}

// Removes by handler, so the world-start listener stays and can subscribe again later.
void cMovePlan::Unsubscribe()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cMovePlan::OnBeginCombat>());
    router->RemoveListeners(this, MessageCallback<&cMovePlan::OnEndCombat>());
}

void cMovePlan::Subscribe()
{
    cAISquad* squad = GetSquad();
    // The squad's messages are filtered by its params entity as sender; without one there is
    // nothing to listen to.
    cEntity* params = squad != nullptr ? SquadLink::GetParams(squad) : nullptr;
    if (params == nullptr)
        return;
    // Old listeners go first because Subscribe runs repeatedly, from the constructor, SetTask,
    // SetFlags and OnWorldStart. Otherwise one message would call a handler several times.
    Unsubscribe();
    if ((m_Flags & kMovePlanCombatReaction) == 0)
        return;
    cMessageRouter* router = GetMessageManager();
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    const int32_t squadClass = SquadLink::SquadMessageClassId();
    router->AddListener(cMessageListener::Make<&cMovePlan::OnBeginCombat>(this, kFilter, params, squadClass,
                                                                          SquadLink::kSquadMsgBeginCombat));
    router->AddListener(cMessageListener::Make<&cMovePlan::OnEndCombat>(this, kFilter, params, squadClass,
                                                                        SquadLink::kSquadMsgEndCombat));
}

void cMovePlan::OnWorldStart(cRoutedMessage*) { Subscribe(); }

// ---- Attack position

QV_DEFINE_DESCRIPTOR(cAttackPosTactic, cTactic, Creatable)

cAttackPosTactic::cAttackPosTactic() { RegisterIn(DefaultTaskTemplate<cAttackPosTaskBase>()); }
float cAttackPosTactic::GetFitness(cTask*) { return 0.5f; }
cPlan* cAttackPosTactic::CreatePlan(cTask* task) { return new cAttackPosPlan(task); }

QV_DEFINE_DESCRIPTOR(cAttackPosPlan, cMovePlan, Creatable)

cAttackPosPlan::cAttackPosPlan(cTask* task) : cMovePlan(task) {}

void cAttackPosPlan::SetTask(cReferencedObject* task) { cMovePlan::SetTask(task); }

void cAttackPosPlan::Complete()
{
    // Fetched before FinishTask, so the last order does not depend on what finishing does to the
    // plan's link to its squad.
    cAISquad* squad = GetSquad();
    Unsubscribe();
    FinishTask(1, true);
    // The finish released an unlocked squad's units; a locked squad's units fight on at the position.
    auto* freely = new cCmdSetMovementBehavior();
    freely->SetMovementBehavior(2);
    IssueToSquad(squad, freely);
}

// ---- Retreat

void cRetreatTactic::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRetreatTactic;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOrgRetreatWaitTime, &C::SetOrgRetreatWaitTime>("OrgRetreatWaitTime"));
}

QV_DEFINE_DESCRIPTOR(cRetreatTactic, cTactic, Creatable, &cRetreatTactic::DescribeClass)

cRetreatTactic::cRetreatTactic() { RegisterIn(DefaultTaskTemplate<cRetreatTaskBase>()); }
float cRetreatTactic::GetFitness(cTask*) { return 0.5f; }
cPlan* cRetreatTactic::CreatePlan(cTask* task) { return new cRetreatPlan(task); }

void cRetreatRole::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRetreatRole;
    descriptor.AddProperty(cProperty::InitInt<&C::GetState, &C::SetState>("State"));
}

QV_DEFINE_DESCRIPTOR(cRetreatRole, cUnitRole, Creatable, &cRetreatRole::DescribeClass)

void cRetreatPlan::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRetreatPlan;
    descriptor.AddProperty(cProperty::InitInt<&C::GetState, &C::SetState>("State"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetOldTargetPos, &C::SetOldTargetPos>("OldTargetPos"));
}

QV_DEFINE_DESCRIPTOR(cRetreatPlan, cPlan, Creatable, &cRetreatPlan::DescribeClass)

cRetreatPlan::cRetreatPlan(cTask* task) : cPlan(task) {}

// Frees only the roles this plan had to keep itself; those passed to KeepRole are not in the list.
cRetreatPlan::~cRetreatPlan()
{
    for (cUnitRole* role : m_OwnRoles)
        delete role;
}

int32_t cRetreatPlan::GetFiringBehavior()
{
    SquadLink::tRetreatSettings settings;
    const cAISquad* squad = GetSquad();
    // A missing squad or missing settings falls through to 2, the same as any retreat style other
    // than 1.
    if (squad != nullptr && SquadLink::GetRetreatSettings(squad, settings) && settings.RetreatStyle == 1)
        return 0;
    return 2;
}

int32_t cRetreatPlan::BorderMoveFlags(const tVec3& target)
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr)
        return 0;
    const float b = world->GetBorderWidth();
    const tVec2& size = world->GetSize();
    // The comparisons are strict. With a border of 10 on a map 200 wide, x = 5 and x = 195 lie in
    // the strip, x = 10 and x = 190 do not, and x = -3 off the map counts as inside the strip.
    const bool inStrip = target.x < b || target.x > size.x - b || target.y < b || target.y > size.y - b;
    return inStrip ? 0x40 : 0;
}

namespace
{
// Null can mean no unit AI, no role or a role of another kind; HasRole tells the last case from
// the other two.
cRetreatRole* RetreatRoleOf(cEntity* unit)
{
    cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
    return ai != nullptr ? dynamic_cast<cRetreatRole*>(ai->GetRoleRef().Get()) : nullptr;
}

bool HasRole(cEntity* unit)
{
    cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
    return ai != nullptr && ai->GetRoleRef().Get() != nullptr;
}
} // namespace

bool cRetreatPlan::AllArrived() const
{
    // Members without a role are skipped, so the answer is also true before any role was handed
    // out. Update must therefore run UnitPass once before asking.
    for (const tObjectRef<cEntity>& member : SquadLink::LivingMembers(GetSquad())) {
        cEntity* unit = member.Get();
        if (!HasRole(unit))
            continue;
        const cRetreatRole* role = RetreatRoleOf(unit);
        // A role of another kind counts as arrived: it has no retreat state to wait for.
        if (role != nullptr && role->GetState() != 3)
            return false;
    }
    return true;
}

bool cRetreatPlan::TargetPosition(tVec3& position) const
{
    SquadLink::tRetreatSettings settings;
    const cAISquad* squad = GetSquad();
    if (squad == nullptr || !SquadLink::GetRetreatSettings(squad, settings))
        return false;
    // Target kind 1 is a fixed position; every other kind looks the target squad up by name, which
    // needs a tactical AI. On false the position is left unwritten.
    if (settings.RetreatTarget == 1) {
        position = settings.RetreatTargetPos;
        return true;
    }
    const cTask* task = GetTask();
    const cTacticalAI* tacticalAI = task != nullptr ? task->GetTacticalAI() : nullptr;
    const cAISquad* target = tacticalAI != nullptr ? tacticalAI->FindSquadByName(settings.RetreatTargetSquad) : nullptr;
    if (target == nullptr)
        return false;
    position = SquadLink::GetPosition(target);
    return true;
}

// Moves each living member at most one state forward per call. A unit without a role gets one and
// its wait order in the same pass, so a full retreat takes at least three passes: wait, move,
// arrived.
void cRetreatPlan::UnitPass()
{
    cAISquad* squad = GetSquad();
    if (squad == nullptr)
        return;
    cTask* task = GetTask();
    cTacticalAI* tacticalAI = task != nullptr ? task->GetTacticalAI() : nullptr;
    SquadLink::tRetreatSettings settings;
    const bool hasParams = SquadLink::GetRetreatSettings(squad, settings);
    // SetUnitSquad below can change the membership during the walk, hence LivingMembers here
    // instead of the index walk of AllQueuesEmpty.
    for (const tObjectRef<cEntity>& member : SquadLink::LivingMembers(squad)) {
        cEntity* unit = member.Get();
        cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
        // A member the walk's own orders sent elsewhere is not this squad's any more.
        if (ai == nullptr || SquadLink::GetUnitSquad(unit) != squad)
            continue;
        if (ai->GetRoleRef().Get() == nullptr) {
            auto* role = new cRetreatRole();
            role->SetUnit(unit);
            ai->SetRole(role);
            // The unit AI holds only a reference: the tactical AI keeps the role, or this plan without one.
            if (tacticalAI != nullptr)
                tacticalAI->KeepRole(role);
            else
                m_OwnRoles.Add(role);
        }
        cRetreatRole* role = RetreatRoleOf(unit);
        // A unit busy with another kind of role is left alone, and AllArrived does not wait for
        // it.
        if (role == nullptr)
            continue;
        switch (role->GetState()) {
        case 0: {
            // Only style 3 staggers the departure, by the root of strength over parameter:
            // strength 400 with parameter 4 waits sqrt(100) = 10, with parameter 16 only 5. The
            // check for a positive parameter also prevents a division by zero. Other styles still
            // send a wait of 0, so all units pass through the same states.
            float wait = 0.0f;
            if (hasParams && settings.RetreatStyle == 3 && settings.RetreatStyleParam > 0.0f)
                wait = std::sqrt(ai->GetStrength() / settings.RetreatStyleParam);
            auto* command = new cCmdWait();
            command->SetTime(wait);
            SendToUnit(unit, command);
            role->SetState(1);
            break;
        }
        case 1: {
            const cCommandExecutor* executor = ExecutorOf(unit);
            tVec3 target;
            // An empty queue means the wait is over. If no target can be found the unit stays in
            // state 1 and tries again on the next pass. The position is looked up per unit at
            // departure, so late leavers head for where the target squad is by then.
            if (executor != nullptr && executor->IsQueueEmpty() && TargetPosition(target)) {
                SendToUnit(unit, MakeMove(target, BorderMoveFlags(target), kQueuingClassDefault));
                role->SetState(2);
            }
            break;
        }
        case 2: {
            const cCommandExecutor* executor = ExecutorOf(unit);
            if (executor == nullptr || !executor->IsQueueEmpty())
                break;
            // A mounted unit can have an empty queue without having arrived; it stays in state 2
            // until it has left that state.
            const tStateBase* state = executor->GetState();
            if (state != nullptr && state->GetStateNumber() == kMountedStateNumber)
                break;
            role->SetState(3);
            // With target kind 2 the arrived unit joins the target squad. It then no longer
            // belongs to this squad, so later passes and AllArrived leave it out.
            if (hasParams && settings.RetreatTarget == 2) {
                cAISquad* target = tacticalAI != nullptr ? tacticalAI->FindSquadByName(settings.RetreatTargetSquad) : nullptr;
                SquadLink::SetUnitSquad(unit, target);
            }
            break;
        }
        default:
            break;
        }
    }
}

void cRetreatPlan::Update(float)
{
    // The first update skips the arrival check, because with no roles given yet AllArrived would
    // be true and end the retreat before it began.
    if (m_State == 0) {
        UnitPass();
        m_State = 1;
    } else if (m_State == 1) {
        // Checked before the pass, so the task finishes on the update after the last unit reached
        // state 3.
        if (AllArrived())
            FinishTask(1, true);
        else
            UnitPass();
    }
}

// ---- Help

QV_DEFINE_DESCRIPTOR(cHelpTactic, cTactic, Creatable)

cHelpTactic::cHelpTactic() { RegisterIn(DefaultTaskTemplate<cHelpTaskBase>()); }
float cHelpTactic::GetFitness(cTask*) { return 0.5f; }
cPlan* cHelpTactic::CreatePlan(cTask* task) { return new cHelpPlan(task); }

void cHelpPlan::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHelpPlan;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetCallerSquadRef, &C::SetCallerSquad>("CallerSquad"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetHelpTarget, &C::SetHelpTarget>("HelpTarget"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetEnemyRef, &C::SetTargetEnemy>("TargetEnemy"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetState, &C::SetState>("State"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetOldTargetPos, &C::SetOldTargetPos>("OldTargetPos"));
}

QV_DEFINE_DESCRIPTOR(cHelpPlan, cPlan, Creatable, &cHelpPlan::DescribeClass)

cHelpPlan::cHelpPlan() : m_OldTargetPos(kNoHelpPosition) {}

cHelpPlan::cHelpPlan(cTask* task) : cPlan(task), m_OldTargetPos(kNoHelpPosition)
{
    // Must come first: it fills m_CallerSquad, from which the sender for the death listener is
    // taken.
    CopyFromTask();
    const auto* caller = SquadLink::FromObject(m_CallerSquad.Get());
    cEntity* callerParams = caller != nullptr ? SquadLink::GetParams(caller) : nullptr;
    if (callerParams != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cHelpPlan::OnCallerDeath>(
            this, cMessageListener::kFilterSenderAndType, callerParams, SquadLink::SquadMessageClassId(),
            SquadLink::kSquadMsgDeath));
}

void cHelpPlan::CopyFromTask()
{
    // Back to 0 so that the next Update sends orders for the new task. m_OldTargetPos is kept as
    // it is.
    m_State = 0;
    const auto* task = dynamic_cast<cHelpTask*>(GetTask());
    if (task == nullptr)
        return;
    m_CallerSquad = SquadLink::AsObject(task->GetCallerSquad());
    m_HelpTarget = task->GetHelpTarget();
    // Only help target 3 goes after an enemy; the other kinds leave the reference unchanged.
    if (m_HelpTarget == 3)
        m_TargetEnemy = task->GetTargetEnemy();
}

void cHelpPlan::SetTask(cReferencedObject* task)
{
    cPlan::SetTask(task);
    CopyFromTask();
}

void cHelpPlan::OnCallerDeath(cRoutedMessage*)
{
    if (IsCurrentPlan(*this))
        Interrupt();
}

void cHelpPlan::Interrupt()
{
    // Sent before cPlan::Interrupt, so the stop comes ahead of any orders a following plan gives.
    IssueToSquad(GetSquad(), new cCmdStop());
    // Replanning replaces this plan; the tactical AI deletes it only once no update or handler runs it.
    cPlan::Interrupt();
}

// Picks the point to help at, then sends each armed member to its own weapon range from that
// point, followed by a move onto it. Kind 1 uses the calling squad's position once, kind 2 its
// current position, kind 3 the enemy's.
void cHelpPlan::IssueHelpMoves()
{
    tVec3 p;
    const cAISquad* caller = SquadLink::FromObject(m_CallerSquad.Get());
    switch (m_HelpTarget) {
    case 1:
        // A remembered x of 0 or more shows that orders already went out, so this kind does not
        // follow the caller.
        if (m_OldTargetPos.x >= 0.0f || caller == nullptr)
            return;
        p = SquadLink::GetPosition(caller);
        break;
    case 2:
        if (caller == nullptr)
            return;
        p = SquadLink::GetPosition(caller);
        break;
    case 3: {
        cEntity* enemy = dynamic_cast<cEntity*>(m_TargetEnemy.Get());
        if (enemy == nullptr)
            return;
        p = PositionOf(enemy);
        break;
    }
    default:
        return;
    }
    const tVec3 moved = p - m_OldTargetPos;
    // A shift of (6, 8, 0) gives 100 and sends new orders; (5, 5, 5) gives 75 and does not.
    // m_OldTargetPos stays put on this return, so small shifts add up until they cross the limit.
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z < kHelpFollowDistanceSquared)
        return;
    for (const tObjectRef<cEntity>& member : SquadLink::LivingMembers(GetSquad())) {
        cEntity* unit = member.Get();
        cActorEntity* actor = AsActor(unit);
        const cWeaponManager* manager = actor != nullptr ? actor->GetWeaponManager<cWeaponManager>() : nullptr;
        // Units without a weapon in slot 0 get no orders at all; that first weapon alone sets the
        // distance.
        if (manager == nullptr || manager->GetWeaponCount() == 0 || manager->GetWeaponAt(0) == nullptr)
            continue;
        const cWeaponBase* weapon = manager->GetWeaponAt(0)->GetTemplate();
        const float r = weapon != nullptr ? weapon->GetMaxRange() : 0.0f;
        const tVec3 d = PositionOf(unit) - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Direction from the target towards the unit. The length check avoids dividing by zero for
        // a unit standing exactly on the target.
        const tVec3 n = length > 0.0f ? d * (1.0f / length) : tVec3{};
        // With range 20, a unit 50 away along x is sent to the point 20 from the target on its own
        // side, so units approach from where they stand. A missing weapon template gives range 0
        // and thus the target itself.
        SendToUnit(unit, MakeMove(p + n * r, 0, kQueuingClassDefault));
        // Appended, so it runs after the approach instead of replacing it.
        SendToUnit(unit, MakeMove(p, 8, kQueuingAppend));
    }
    m_OldTargetPos = p;
}

void cHelpPlan::Update(float)
{
    if (m_State == 0) {
        IssueHelpMoves();
        m_State = 1;
        return;
    }
    if (m_State != 1)
        return;
    const cAISquad* squad = GetSquad();
    // Refreshing on every update is harmless while the enemy stands still, because IssueHelpMoves
    // returns early until it has moved far enough.
    if (!AllQueuesEmpty(squad) && m_TargetEnemy.Get() != nullptr)
        IssueHelpMoves();
    else
        FinishTask(1, true);
}
