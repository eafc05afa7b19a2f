/*
 * Turns what single members report into squad-wide state and orders. Listeners bound to each
 * living member lead into the OnUnit handlers; a handler sets its state bit, sends the squad's own
 * message and then tries a retreat and a call for help, which reach the tactical AI through the
 * installed cSquadTaskSeam. CheckTriggers makes the same two attempts from a timer. A dispatched
 * message can destroy the squad, so code that goes on after one first checks Send's result or a
 * weak reference to the squad. Membership changes end in RebindUnitListeners, which keeps the
 * listeners in step with the list.
 */
#include "Source/Game/AI/AISquad.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// What the squad's messages carry when they carry nothing.
constexpr float kSquadNothingCarried = 666.666f;

cSquadTaskSeam g_DefaultSquadTasks;
cSquadTaskSeam* g_SquadTasks = nullptr;

int32_t SquadClassIdOf(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

cAttribute* NewSquadMessageEnum()
{
    // The stored names carry their double quotes.
    return new cValueEnumAttribute({{kSquadMsgEnemySeen, "\"Enemy Seen\""},
                                    {kSquadMsgSeenByEnemy, "\"Seen By Enemy\""},
                                    {kSquadMsgBeginCombat, "\"Begin Combat\""},
                                    {kSquadMsgEndCombat, "\"End Combat\""},
                                    {kSquadMsgDeath, "\"Death\""},
                                    {kSquadMsgRetreatTriggered, "\"Retreat Triggered\""},
                                    {kSquadMsgCallForHelpTriggered, "\"Call For Help Triggered\""}});
}
} // namespace

// ---- The tasks' seam

cSquadTaskSeam& GetSquadTaskSeam() { return g_SquadTasks != nullptr ? *g_SquadTasks : g_DefaultSquadTasks; }
void SetSquadTaskSeam(cSquadTaskSeam* seam) { g_SquadTasks = seam; }

// A cross-cast at run time: null for a null player and for a player whose class is no
// cReferencedObject.
cReferencedObject* cSquadTaskSeam::GetTacticalAI(cAIPlayer* player) { return dynamic_cast<cReferencedObject*>(player); }

// The default knows no task classes: finishing does nothing, and as both questions below answer
// false, a running task holds back no new request.
void cSquadTaskSeam::FinishTask(cReferencedObject*, int32_t, bool) {}
bool cSquadTaskSeam::IsRetreatTask(cReferencedObject*) { return false; }
bool cSquadTaskSeam::IsHelpTask(cReferencedObject*) { return false; }

// Parameters whose name fits but that have no squad are passed over, so of two entries with one
// name the first that has a squad answers. Null when the group is missing or nothing fits.
cAISquadObject* cSquadTaskSeam::FindSquadByName(cReferencedObject*, const cString& name)
{
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (entities == nullptr)
        return nullptr;
    for (tClassSetIterator<cSquadParams> it(entities->GetMembers(), cSquadParams::GetClassDescriptor());
         cSquadParams* params = it.Next();)
        if (cSquadParams::SameSquadName(params->GetSquadName(), name) && params->GetSquad() != nullptr)
            return params->GetSquad();
    return nullptr;
}

// Leaves Help false, which tells the record from one made by AddHelpTask.
void cSquadTaskSeam::AddRetreatTask(cReferencedObject* tacticalAI, cAISquadObject* squad)
{
    tRequest request;
    request.TacticalAI = tacticalAI;
    request.Squad = squad;
    m_Requests.Add(request);
}

void cSquadTaskSeam::AddHelpTask(cReferencedObject* tacticalAI, cAISquadObject* caller, int32_t helpTarget,
                                 cAISquadObject* helper, cEntity* targetEnemy)
{
    tRequest request;
    request.Help = true;
    request.TacticalAI = tacticalAI;
    request.Squad = caller;
    request.Helper = helper;
    request.HelpTarget = helpTarget;
    request.TargetEnemy = targetEnemy;
    m_Requests.Add(request);
}

// ---- The AI squad

cClassDescriptor* cAISquadObject::GetClassDescriptor()
{
    return tClassDescriptor<cAISquadObject, cSquad, eClassCreation::Creatable>::Get("cAISquad",
                                                                                    &cAISquadObject::DescribeClass);
}

void cAISquadObject::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cAISquadObject;
    descriptor.AddProperty(cProperty::InitInt<&C::GetMessageType, &C::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, NewSquadMessageEnum());
    descriptor.AddProperty(cProperty::InitBool<&C::GetLocked, &C::SetLocked>("Locked"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetParamsRef, &C::SetParams>("Params"));
    // Writing this property runs SetTask, so a task already held is finished before the new one is
    // stored.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTaskRef, &C::SetTask>("Task"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetStateFlagsObject, &C::SetStateFlagsObject>("StateFlags"));
}

int32_t cAISquadObject::GetMessageClassId() { return SquadClassIdOf(GetClassDescriptor()); }

cAISquadObject::cAISquadObject(cReferencedObject* tacticalAI, cReferencedObject* task)
    : cSquad(tacticalAI), m_Task(task)
{
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer(kGameLogicDomain, kSquadTriggerFrequency, 2, this, &cAISquadObject::CheckTriggers);
    scheduler->AddTimer(kGameLogicDomain, kSquadTriggerFrequency, 2, this, &cAISquadObject::OnIdleTimer);
}

cAISquadObject::~cAISquadObject()
{
    // Everything that can call into this object is taken down here: the listeners, then both
    // timers, each named by the method it was registered with.
    RemoveUnitListeners();
    GetTimeManager()->RemoveTimer(this, &cAISquadObject::CheckTriggers);
    GetTimeManager()->RemoveTimer(this, &cAISquadObject::OnIdleTimer);
}

// Links both ways: the default FindSquadByName reaches the squad through the parameters' GetSquad.
void cAISquadObject::SetParams(cSquadParams* params)
{
    m_Params = params;
    if (params != nullptr)
        params->SetSquad(this);
}

void cAISquadObject::AssignTask(cReferencedObject* task, bool finishOld)
{
    // The old task finishes while it is still the current one. m_Task is written afterwards, so
    // the new task stays even if finishing changed it.
    if (finishOld)
        if (cReferencedObject* old = m_Task.Get())
            GetSquadTaskSeam().FinishTask(old, 1, true);
    m_Task = task;
}

void cAISquadObject::GetPosition(tVec3& position) const
{
    if (GetUnitEntryCount() == 0 && m_Params.Get() != nullptr)
        position = m_Params->GetPosition();
    else
        position = GetCentre();
}

bool cAISquadObject::ContainsUnit(const cEntity* unit, bool livingOnly) const
{
    // Living members are told by their Alive flag, not by their place: a removal can move a dead
    // member forward.
    const int32_t index = FindEntry(unit);
    return index >= 0 && (!livingOnly || IsLivingUnit(unit));
}

// Takes over the command: it is deleted at the end even when no member lives, so the caller must
// not touch it afterwards. Each living actor gets a clone of its own.
void cAISquadObject::IssueCommandToAll(tQMessageBase* command)
{
    if (command == nullptr)
        return;
    // Gathered first: a member's order may change the list.
    tObjectRefArray<cEntity> living{1};
    for (int32_t i = 0; i < GetUnitEntryCount(); ++i)
        if (IsLivingUnit(GetUnitAt(i)))
            living.Add(tObjectRef<cEntity>(GetUnitAt(i)));
    // The references are weak: a member destroyed by an earlier member's order reads null here,
    // fails the cast and is passed over.
    for (const tObjectRef<cEntity>& member : living) {
        auto* actor = dynamic_cast<cActorEntity*>(member.Get());
        if (actor == nullptr)
            continue;
        if (auto* copy = dynamic_cast<tQMessageBase*>(CloneObject(0, command)))
            actor->ReceiveCommand(copy, false);
    }
    delete command;
}

void cAISquadObject::AddUnit(cEntity* unit)
{
    cSquad::AddUnit(unit);
    if (cSquadParams* params = m_Params.Get())
        params->OnUnitAdded(unit);
    RebindUnitListeners();
}

// Holds nest: only the release that brings the count to zero binds, and only when a change was
// marked meanwhile. Adding ten living units to an empty squad one by one registers 5 + 10 + ... +
// 50 = 275 listeners; under a hold it is 50, in one pass.
void cAISquadObject::ReleaseListenerRebinds()
{
    if (m_RebindHolds > 0 && --m_RebindHolds == 0 && m_RebindPending)
        RebindUnitListeners();
}

void cAISquadObject::RemoveUnit(cEntity* unit)
{
    cSquad::RemoveUnit(unit);
    if (cSquadParams* params = m_Params.Get())
        params->OnUnitRemoved(unit);
    // The rebuild also drops the listeners of the unit that left, as it starts by removing them
    // all.
    RebindUnitListeners();
}

void cAISquadObject::RemoveUnitListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cAISquadObject::OnUnitEnemySeen>());
    router->RemoveListeners(this, MessageCallback<&cAISquadObject::OnUnitSeenByEnemy>());
    router->RemoveListeners(this, MessageCallback<&cAISquadObject::OnUnitCombatBegin>());
    router->RemoveListeners(this, MessageCallback<&cAISquadObject::OnUnitCombatEnd>());
    // The base class's any-sender listener is the same callback slot.
    router->RemoveListeners(this, MessageCallback<&cSquad::OnUnitDeath>());
}

// Starts over each time: removing first keeps a member from being bound twice. Each living member
// then gets five listeners, four for its unit AI and one for its death; dead members get none.
void cAISquadObject::RebindUnitListeners()
{
    // While held, the old listeners stay in place and only the mark is set; outside a hold this
    // clears the mark.
    m_RebindPending = m_RebindHolds > 0;
    if (m_RebindPending)
        return;
    RemoveUnitListeners();
    cMessageRouter* router = GetMessageManager();
    const int32_t unitAI = cUnitAIComponent::GetMessageClassId();
    const int32_t damage = SquadClassIdOf(cDRSimple::GetClassDescriptor());
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    for (int32_t i = 0; i < GetUnitEntryCount(); ++i) {
        cEntity* member = GetUnitAt(i);
        if (!IsLivingUnit(member))
            continue;
        router->AddListener(cMessageListener::Make<&cAISquadObject::OnUnitEnemySeen>(this, kFilter, member, unitAI,
                                                                                     kUAIMsgEnemyVisible));
        router->AddListener(cMessageListener::Make<&cAISquadObject::OnUnitSeenByEnemy>(this, kFilter, member, unitAI,
                                                                                       kUAIMsgSeenByEnemy));
        router->AddListener(cMessageListener::Make<&cAISquadObject::OnUnitCombatBegin>(this, kFilter, member, unitAI,
                                                                                       kUAIMsgCombatBegins));
        router->AddListener(cMessageListener::Make<&cAISquadObject::OnUnitCombatEnd>(this, kFilter, member, unitAI,
                                                                                     kUAIMsgCombatEnds));
        router->AddListener(cMessageListener::Make<&cSquad::OnUnitDeath>(this, kFilter, member, damage, kDRSimpleDeath));
    }
}

// A listener may destroy the squad during the dispatch, hence the weak reference. On false the
// caller must return without touching a member of this object.
bool cAISquadObject::Send(int32_t number, cMessageParameter* parameter)
{
    tObjectRef<> self(this);
    GetMessageManager()->Dispatch(m_Params.Get(), GetMessageClassId(), number, cString(), parameter);
    return self.Get() != nullptr;
}

bool cAISquadObject::SendNothing(int32_t number)
{
    tMessageParameter<float> nothing(kSquadNothingCarried);
    return Send(number, &nothing);
}

// Looks for an entity first, then for a float, and wraps the value in a new parameter. A message
// with neither, or no message at all, goes out with the filler value.
bool cAISquadObject::Forward(int32_t number, cRoutedMessage* message)
{
    cMessageParameter* parameter = message != nullptr ? message->GetParameter() : nullptr;
    if (cEntity** entity = GetParameterValue<cEntity*>(parameter)) {
        tMessageParameter<cEntity*> forwarded(*entity);
        return Send(number, &forwarded);
    }
    if (float* value = GetParameterValue<float>(parameter)) {
        tMessageParameter<float> forwarded(*value);
        return Send(number, &forwarded);
    }
    return SendNothing(number);
}

// The state bit turns many member reports into one squad message: only the first gets through. It
// is set before the dispatch, so a report arriving during it is already ignored, and the triggers
// tried afterwards can read it.
void cAISquadObject::OnUnitEnemySeen(cRoutedMessage* message)
{
    if (HasFlag(kSquadStateEnemySeen))
        return;
    SetFlagBits(kSquadStateEnemySeen);
    if (!Forward(kSquadMsgEnemySeen, message))
        return;
    tObjectRef<> self(this);
    TryRetreat();
    // TryRetreat sends a message of its own and may have ended the squad, so the reference is
    // checked before the second attempt.
    if (self.Get() != nullptr)
        TryCallForHelp();
}

void cAISquadObject::OnUnitSeenByEnemy(cRoutedMessage* message)
{
    if (HasFlag(kSquadStateSeenByEnemy))
        return;
    // Being seen counts as having seen: both bits are set (1 | 2 = 3), so a member's later enemy
    // report sends no "Enemy Seen".
    SetFlagBits(kSquadStateEnemySeen | kSquadStateSeenByEnemy);
    if (!Forward(kSquadMsgSeenByEnemy, message))
        return;
    tObjectRef<> self(this);
    TryRetreat();
    if (self.Get() != nullptr)
        TryCallForHelp();
}

void cAISquadObject::OnUnitCombatBegin(cRoutedMessage* message)
{
    if (HasFlag(kSquadStateInCombat))
        return;
    // Combat takes in both lesser states, 1 | 2 | 4 = 7. Their messages are not made up for: a
    // squad going straight into combat sends "Begin Combat" alone of the three.
    SetFlagBits(kSquadStateEnemySeen | kSquadStateSeenByEnemy | kSquadStateInCombat);
    if (!Forward(kSquadMsgBeginCombat, message))
        return;
    tObjectRef<> self(this);
    TryRetreat();
    if (self.Get() != nullptr)
        TryCallForHelp();
}

// One member leaving combat does not end the squad's: a single living member still fighting keeps
// the bit. Members without a unit AI count as not fighting.
void cAISquadObject::OnUnitCombatEnd(cRoutedMessage*)
{
    if (!HasFlag(kSquadStateInCombat))
        return;
    for (int32_t i = 0; i < GetUnitEntryCount(); ++i) {
        cEntity* member = GetUnitAt(i);
        if (!IsLivingUnit(member))
            continue;
        if (const cUnitAIComponent* ai = cUnitAIComponent::Of(member))
            if ((ai->GetStateFlags().GetFlags() & kUAIStateInCombat) != 0)
                return;
    }
    // Only the combat bit goes, 7 becoming 3, so the next fight is announced again while the two
    // seen messages are not.
    m_StateFlags.SetFlags(m_StateFlags.GetFlags() & ~kSquadStateInCombat);
    SendNothing(kSquadMsgEndCombat);
}

void cAISquadObject::OnUnitDeath(cRoutedMessage* message)
{
    auto* actor = dynamic_cast<cActorEntity*>(message->GetSender());
    if (actor == nullptr)
        return;
    // The sender is dead already when its "Death" arrives; a listed member that was living until now
    // moves behind the living ones.
    const int32_t index = FindEntry(actor);
    if (index < 0)
        return;
    MoveEntryToEnd(index);
    // Nothing follows this send, as the squad may be gone after it.
    if (GetUnitCount(true) == 0)
        SendNothing(kSquadMsgDeath);
}

// The loss trigger compares strictly: with a limit of 0.5 a ratio of 0.4 fires and 0.5 does not. A
// squad whose maximum hit points are 0 never fires it.
bool cAISquadObject::IsTriggered(int32_t trigger, float parameter) const
{
    switch (trigger) {
    case kTriggerEnemyDetected:
        return HasFlag(kSquadStateEnemySeen);
    case kTriggerDetected:
        return HasFlag(kSquadStateSeenByEnemy);
    case kTriggerCombat:
        return HasFlag(kSquadStateInCombat);
    case kTriggerLoss:
        return GetMaxHitPoints() != 0.0f && GetStrengthRatio() < parameter;
    default:
        return false;
    }
}

// The strength limit applies whatever the trigger's kind: a combat trigger with a limit of 0.5 is
// tried from here only below half strength and then fires only in combat. The state bit is set
// after a successful attempt, so a failed one is repeated at the next check.
void cAISquadObject::CheckTriggers(float)
{
    const cSquadParams* params = m_Params.Get();
    if (GetUnitEntryCount() == 0 || params == nullptr)
        return;
    const float ratio = GetStrengthRatio();
    tObjectRef<> self(this);
    if (!HasFlag(kSquadStateRetreated) && params->GetRetreatTriggerParam() > ratio && TryRetreat())
        SetFlagBits(kSquadStateRetreated);
    // The parameters are read anew because a listener may have replaced them or destroyed the
    // squad during TryRetreat.
    if (self.Get() == nullptr || m_Params.Get() == nullptr)
        return;
    if (!HasFlag(kSquadStateHelped) && m_Params->GetHelpTriggerParam() > ratio && TryCallForHelp())
        SetFlagBits(kSquadStateHelped);
}

// A squad already on a retreat task is not given another. The message goes out before the tactical
// AI is looked for, so listeners hear of the trigger even when no task follows.
bool cAISquadObject::TryRetreat()
{
    const cSquadParams* params = m_Params.Get();
    if (params == nullptr)
        return false;
    cSquadTaskSeam& tasks = GetSquadTaskSeam();
    if (m_Task.Get() != nullptr && tasks.IsRetreatTask(m_Task.Get()))
        return false;
    if (!IsTriggered(params->GetRetreatTrigger(), params->GetRetreatTriggerParam()))
        return false;
    if (!SendNothing(kSquadMsgRetreatTriggered))
        return false;
    // Without a tactical AI nobody could run the task.
    cReferencedObject* tacticalAI = GetTacticalAIObject();
    if (tacticalAI == nullptr)
        return false;
    tasks.AddRetreatTask(tacticalAI, this);
    return true;
}

// The helper is sought before the message because the message carries its parameters. A call that
// finds no helper is still announced and then ends in false.
bool cAISquadObject::TryCallForHelp()
{
    const cSquadParams* params = m_Params.Get();
    if (params == nullptr || !IsTriggered(params->GetHelpTrigger(), params->GetHelpTriggerParam()))
        return false;
    cSquadTaskSeam& tasks = GetSquadTaskSeam();
    cReferencedObject* tacticalAI = GetTacticalAIObject();
    cAISquadObject* helper = tacticalAI != nullptr ? tasks.FindSquadByName(tacticalAI, params->GetHelperSquad()) : nullptr;
    // Helper and help target are secured before the dispatch: a listener may destroy the helper or
    // the parameters, so params is not read again after it.
    tObjectRef<cAISquadObject> helperRef(helper);
    const int32_t helpTarget = params->GetHelpTarget();
    {
        tMessageParameter<cSquadParams*> parameter(helper != nullptr ? helper->GetSquadParams() : nullptr);
        if (!Send(kSquadMsgCallForHelpTriggered, &parameter))
            return false;
    }
    helper = helperRef.Get();
    // A helper already on a help task is not called a second time.
    if (helper == nullptr || (helper->GetTask() != nullptr && tasks.IsHelpTask(helper->GetTask())))
        return false;
    cEntity* enemy = nullptr;
    // Only this target needs an enemy; when the living members know of none, the call ends without
    // a task.
    if (helpTarget == kHelpTargetEnemyPosition) {
        enemy = FindStrongestEnemy();
        if (enemy == nullptr)
            return false;
    }
    if (GetTacticalAIObject() == nullptr)
        return false;
    tasks.AddHelpTask(GetTacticalAIObject(), this, helpTarget, helper, enemy);
    return true;
}

// The first candidate is taken whatever its strength, so an enemy without a unit AI, rated 0, can
// still be returned. After that only a greater value wins: of strengths 0, 3 and 3 the second is
// kept.
cEntity* cAISquadObject::FindStrongestEnemy()
{
    cEntity* best = nullptr;
    float bestValue = 0.0f;
    for (int32_t i = 0; i < GetUnitEntryCount(); ++i) {
        cEntity* member = GetUnitAt(i);
        if (!IsLivingUnit(member))
            continue;
        cUnitAIComponent* ai = cUnitAIComponent::Of(member);
        if (ai == nullptr)
            continue;
        for (int32_t e = 0; e < ai->GetEnemyCount(); ++e) {
            const cEnemyUnit* record = ai->GetEnemyAt(e);
            cEntity* candidate = record != nullptr ? record->GetUnit() : nullptr;
            if (candidate == nullptr)
                continue;
            cUnitAIComponent* enemyAI = cUnitAIComponent::Of(candidate);
            const float value = enemyAI != nullptr ? enemyAI->GetStrength() : 0.0f;
            if (best == nullptr || value > bestValue) {
                best = candidate;
                bestValue = value;
            }
        }
    }
    return best;
}

tBehaviorOpinion cAISquadObject::GetParams() const
{
    tBehaviorOpinion opinion;
    if (const cSquadParams* params = m_Params.Get()) {
        opinion.Firing = params->GetFiringBehavior();
        opinion.Movement = params->GetMovementBehavior();
        opinion.SyncTargets = params->GetSyncTargetsBehavior();
        opinion.DestroyEmpty = params->GetDestroyEmptyBehavior();
        opinion.Unmount = params->GetUnmountBehavior();
    }
    return opinion;
}

int32_t cAISquadObject::GetParamsMountBehavior() const
{
    const cSquadParams* params = m_Params.Get();
    return params != nullptr ? params->GetMountBehavior() : 0;
}

namespace
{
// Null for a task of another kind as well as for one without a plan; HasTaskPlan treats both
// alike.
cPlan* PlanOfTask(cReferencedObject* task)
{
    const auto* running = KindCast<const cTask>(task);
    return running != nullptr ? running->GetPlan() : nullptr;
}
} // namespace

bool cAISquadObject::HasTaskPlan() const { return PlanOfTask(m_Task.Get()) != nullptr; }

tBehaviorOpinion cAISquadObject::GetTaskPlan() const
{
    tBehaviorOpinion opinion;
    // Only firing and movement come from the plan; the other three stay unset and pass on.
    if (cPlan* plan = PlanOfTask(m_Task.Get())) {
        opinion.Firing = plan->GetFiringBehavior();
        opinion.Movement = plan->GetMovementBehavior();
    }
    return opinion;
}
