/*
 * Lets a unit heal soldiers and repair vehicles near it. In both controllers a slow timer runs
 * Search, which grades the candidates through EvaluateFor and hands the best ready one to
 * SetTarget; a faster timer runs the step that grades the target again, gives back hit points or
 * part time, and lets go of a target no longer ready. SetTarget marks the patient or vehicle with
 * its helper, which makes other helpers' EvaluateFor reject it. Messages sent on the way may end
 * the controller or the target, so both are held by object references and tested again after a
 * dispatch.
 */
#include "Source/Game/Controllers/HealRepairControllers.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
// CareStepAmount counts 0.1 s a step, which is this rate; the two have to change together or a
// full heal no longer takes Time seconds.
constexpr float kCareStepFrequency = 10.0f;
constexpr float kCareSearchFrequency = 2.0f;
constexpr int32_t kCareTimerMode = 2;
constexpr int32_t kCareStanding = 1;
constexpr int32_t kCareSoundRepair = 11;
constexpr int32_t kCareSoundHeal = 12;
constexpr int32_t kRepairOthersAllowed = 1;
// The hull counts as intact this close to its maximum.
constexpr float kRepairHullTolerance = 0.001f;

cProperty* WithFileFilter(cProperty* property)
{
    return property->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
}

// Null for an empty reference as well as for an object that is not an entity.
cEntity* CareEntity(const tObjectRef<>& reference)
{
    return dynamic_cast<cEntity*>(reference.Get());
}

// Left squared, as the callers compare it with squared distances and need no root.
float CareDistanceSquared(cQVEntity& candidate, const tCareWorker& worker)
{
    const tVec3 d = candidate.GetCachedPosition() - worker.Position;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Takes the owner's state once, so that a search measures its candidates from the same place and
// heading. Self stays null when the owner is no cActorEntity, and EvaluateFor then rejects
// whatever it is given.
tCareWorker TakeCareWorker(cEntity* owner)
{
    tCareWorker worker;
    worker.Self = dynamic_cast<cActorEntity*>(owner);
    if (worker.Self == nullptr)
        return worker;
    worker.Position = worker.Self->GetCachedPosition();
    worker.Heading = worker.Self->GetHeading();
    worker.MotionState = worker.Self->GetMotionState();
    const cUnitController* unit = worker.Self->GetUnitController();
    worker.Mounted = unit != nullptr && unit->GetMounted();
    return worker;
}

// 0 for a rejected candidate, else the nearer the better (infinity on the spot).
float CareScore(uint32_t status, float distanceSquared)
{
    // At a distance of 2 the score is 0.25, at 4 it is 0.0625.
    return (status & kTargetRejected) != 0 ? 0.0f : 1.0f / distanceSquared;
}

// The controller's messages: its class's id, the owner as sender, an empty name.
template <typename TController>
void CarePost(TController& controller, int32_t number, cEntity* about)
{
    const int32_t family = int32_t(TController::GetClassDescriptor()->GetClassId());
    // The number's place in the enumeration decides the payload: up to this one the message
    // carries the entity, beyond it a fixed float, and `about` is ignored. A new message has to be
    // put on the right side.
    if (number <= kSupportMsgTargetReleased)
    {
        tMessageParameter<cEntity*> parameter(about);
        GetMessageManager()->Dispatch(controller.GetOwner(), family, number, cString(), &parameter);
        return;
    }
    tMessageParameter<float> nothing(kEmptyMessageFloat);
    GetMessageManager()->Dispatch(controller.GetOwner(), family, number, cString(), &nothing);
}

void CarePlaySound(cEntity* owner, int32_t event)
{
    if (owner != nullptr)
        if (cSoundComponent* sounds = FindSoundComponent(*owner, kSoundEffectSet))
            sounds->PlayEvent(event, 0, 1.0f);
}

// The owner's damage receiver announcing its death ("Death", number 0).
template <typename TController>
void ListenForCareDeath(TController& controller)
{
    // Removed first, so that a second Start does not leave two listeners.
    GetMessageManager()->RemoveListeners(&controller, MessageCallback<&TController::OnOwnerDeath>());
    if (controller.GetOwner() == nullptr)
        return;
    GetMessageManager()->AddListener(cMessageListener::Make<&TController::OnOwnerDeath>(
        &controller, cMessageListener::kFilterSenderAndType, controller.GetOwner(),
        int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0));
}

// Hit points a step of the ten a second gives back: a whole body in Time seconds, at once without a time.
float CareStepAmount(float time, float maximum)
{
    // Written as a negation so that a NaN is caught along with zero and negative times; an
    // infinite one would otherwise give 0 a step and never finish.
    if (!(time > 0.0f) || !std::isfinite(time))
        return maximum;
    // With a time of 20 and a maximum of 100 a step gives 0.5, so 200 steps at ten a second fill
    // the whole body in 20 s.
    return 0.1f / time * maximum;
}

// The three candidates of a search: ready, in reach, wanted; a strictly better score replaces one.
struct tCareChoice
{
    cEntity* Chosen[3] = {nullptr, nullptr, nullptr};
    float Score[3] = {0.0f, 0.0f, 0.0f};

    void Consider(cEntity* candidate, uint32_t status, float score)
    {
        if ((status & kTargetRejected) != 0)
            return;
        const uint32_t bits[3] = {kTargetReady, kTargetInReach, kTargetWanted};
        // The slots are filled independently: a ready candidate carries all three bits and
        // competes in each. At equal scores the one considered first stays.
        for (int i = 0; i < 3; ++i)
            if ((status & bits[i]) != 0 && score > Score[i])
            {
                Chosen[i] = candidate;
                Score[i] = score;
            }
    }
};

// Runs a search for the controller: the designated target alone (forced), or the unit AI's friends and then
// the owner. Nothing while the owner has no active unit AI.
template <typename TController, typename TSetTarget>
void RunCareSearch(TController& controller, const tObjectRef<>& designated, tObjectRef<>& withTurn,
                   tObjectRef<>& withMove, const TSetTarget& setTarget)
{
    auto* owner = dynamic_cast<cActorEntity*>(controller.GetOwner());
    cUnitAI* ai = owner != nullptr ? owner->GetUnitAI() : nullptr;
    if (ai == nullptr || !ai->IsActive())
        return;
    tCareChoice choice;
    // One snapshot serves the whole search.
    const tCareWorker worker = controller.TakeWorker();
    auto consider = [&](cEntity* candidate, bool forced) {
        const uint32_t status = controller.EvaluateFor(worker, candidate, forced);
        if ((status & kTargetRejected) != 0)
            return;
        // The cast holds because EvaluateFor rejects whatever is not a cSoldier or, for repairs, a
        // cVehicle.
        const tVec3 d = static_cast<cQVEntity*>(candidate)->GetCachedPosition() - worker.Position;
        choice.Consider(candidate, status, CareScore(status, d.x * d.x + d.y * d.y + d.z * d.z));
    };
    // An order shuts out the other candidates even when the ordered one is rejected; the three
    // choices are then null and a current target is let go.
    if (cEntity* ordered = CareEntity(designated))
        consider(ordered, true);
    else
    {
        const int32_t count = ai->GetFriendlyUnitCount();
        for (int32_t i = 0; i < count; ++i)
            if (cEntity* friendly = ai->GetFriendlyUnitAt(i))
                consider(friendly, false);
        // The distance to himself is 0 and the score infinite, so an owner who qualifies beats
        // friends at any other distance although he comes last.
        consider(owner, false);
    }
    // Without a change nothing is announced, so listeners are not called at each search.
    if (choice.Chosen[0] == controller.GetTarget() && choice.Chosen[1] == withTurn.Get() &&
        choice.Chosen[2] == withMove.Get())
        return;
    // The announcements may end any of them.
    tObjectRef<> self(&controller);
    // The raw pointers in `choice` are not used for these two after the first message; a reference
    // whose object has ended gives null instead.
    tObjectRef<> inReach(choice.Chosen[1]);
    tObjectRef<> wanted(choice.Chosen[2]);
    if (choice.Chosen[0] != controller.GetTarget())
    {
        // Sends its own released and begins messages first; the changed message follows them, also
        // when the new target was refused.
        setTarget(choice.Chosen[0]);
        if (!self)
            return;
        CarePost(controller, kSupportMsgTargetChanged, nullptr);
        if (!self)
            return;
    }
    if (inReach.Get() != withTurn.Get())
    {
        withTurn = inReach.Get();
        CarePost(controller, kSupportMsgWithTurnChanged, nullptr);
        if (!self)
            return;
    }
    if (wanted.Get() != withMove.Get())
    {
        withMove = wanted.Get();
        CarePost(controller, kSupportMsgWithMoveChanged, nullptr);
    }
}
} // namespace

void cHealControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHealControllerBase;
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIcon, &C::SetIcon>("Icon")));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetIconSpeed, &C::SetIconSpeed>("IconSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
    // Set through SetMaxDistance, which keeps the square used by EvaluateFor in step with it.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDistance, &C::SetMaxDistance>("MaxDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDistance, &C::SetOptDistance>("OptDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoHealDistance, &C::SetAutoHealDistance>("AutoHealDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cHealControllerBase, cControllerBase, Creatable, &cHealControllerBase::DescribeClass)

void cHealControllerBase::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    // Kept beside the distance for the comparison in EvaluateFor. The sign is lost: -3 reaches as
    // far as 3.
    m_MaxDistanceSquared = value * value;
}

void cRepairControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRepairControllerBase;
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIcon, &C::SetIcon>("Icon")));
    // Shown over the repairer while he works, beside the "Icon" over the vehicle; left empty, he
    // gets none.
    WithFileFilter(descriptor.AddProperty(cProperty::InitString<&C::GetIconSelf, &C::SetIconSelf>("IconSelf")));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetIconSpeed, &C::SetIconSpeed>("IconSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDistance, &C::SetMaxDistance>("MaxDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDistance, &C::SetOptDistance>("OptDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoRepairDistance, &C::SetAutoRepairDistance>("AutoRepairDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cRepairControllerBase, cControllerBase, Creatable, &cRepairControllerBase::DescribeClass)

void cRepairControllerBase::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    m_MaxDistanceSquared = value * value;
}

void cHealController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHealController;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoHeal, &C::SetAutoHeal>("AutoHeal"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    // Goes through the full SetTarget: writing this property sends the messages, changes the
    // icons, and is refused for a soldier who is not ready.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
}

QV_DEFINE_DESCRIPTOR(cHealController, cController, Creatable, &cHealController::DescribeClass)

cHealController::~cHealController()
{
    // Removed here as well as in Stop, so that a death message cannot reach a controller destroyed
    // without having been stopped.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHealController::OnOwnerDeath>());
    m_DesignatedTarget = nullptr;
    // Assigned directly and not through SetTarget, so no release is announced from an object under
    // destruction.
    m_Target = nullptr;
    m_TargetWithTurn = nullptr;
    m_TargetWithMove = nullptr;
}

void cHealController::Start()
{
    cController::Start();
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer("GameLogic", kCareStepFrequency, kCareTimerMode, this, &cHealController::HealStep);
    // Searching looks at every friend of the unit AI and runs at a fifth of the step's rate; a
    // patient who becomes ready may wait up to half a second.
    scheduler->AddTimer("GameLogic", kCareSearchFrequency, kCareTimerMode, this, &cHealController::Search);
    ListenForCareDeath(*this);
}

void cHealController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHealController::OnOwnerDeath>());
}

// Lets the present target go without taking another; the owner's death ends up here.
void cHealController::ControllerHookB()
{
    SetTarget(nullptr);
}

void cHealController::OnOwnerDeath(cRoutedMessage* /*message*/)
{
    ControllerHookB();
}

cEntity* cHealController::GetTarget() const { return CareEntity(m_Target); }
cEntity* cHealController::GetTargetWithTurn() const { return CareEntity(m_TargetWithTurn); }
cEntity* cHealController::GetTargetWithMove() const { return CareEntity(m_TargetWithMove); }

tCareWorker cHealController::TakeWorker() { return TakeCareWorker(GetOwner()); }

// Grades from worst to best: rejected; wanted but too far, so the medic has to move; in reach but
// not faced, or the medic not standing; ready. `forced` lifts the automatic distance and nothing
// else.
uint32_t cHealController::EvaluateFor(const tCareWorker& worker, cEntity* candidate, bool forced)
{
    cActorEntity* medic = worker.Self;
    const auto* base = GetBaseAs<cHealControllerBase>();
    // A mounted medic rejects everyone, so the next step or search also ends a treatment under
    // way.
    if (medic == nullptr || base == nullptr || worker.Mounted)
        return kTargetRejected;
    auto* soldier = dynamic_cast<cSoldier*>(candidate);
    if (soldier == nullptr || !soldier->Alive)
        return kTargetRejected;
    const float distanceSquared = CareDistanceSquared(*soldier, worker);
    const float reach = base->GetAutoHealDistance();
    if (distanceSquared > reach * reach && !forced)
        return kTargetRejected;
    if (TeamRelation(soldier->GetTeam(), medic->GetTeam()) == -1)
        return kTargetRejected;
    // The mark set by SetTarget. The medic's own mark passes, or he would reject his patient at
    // the next step.
    if (cReferencedObject* healer = soldier->GetHealer(); healer != nullptr && healer != medic)
        return kTargetRejected;
    // The extra bit lets HealStep tell a finished treatment from the other refusals.
    if (soldier->GetHitPoints() >= soldier->GetMaxHitPoints())
        return kTargetRejected | kHealHealthy;
    if (distanceSquared > base->GetMaxDistanceSquared())
        return kTargetWanted | kTargetNotYet;
    // On the very same spot there is no bearing to compare, so the heading does not matter.
    if (distanceSquared != 0.0f)
    {
        const tVec3 offset = soldier->GetCachedPosition() - worker.Position;
        const float bearing = SignedAngleXY(offset, tVec3{1.0f, 0.0f, 0.0f});
        // Compared as it comes: a bearing just across the half turn counts as far off.
        if (std::fabs(bearing - worker.Heading) > base->GetMaxDirDistance())
            return kTargetWanted | kTargetInReach | kTargetNotYet;
    }
    if (worker.MotionState == kCareStanding)
        return kTargetWanted | kTargetInReach | kTargetReady;
    return kTargetWanted | kTargetInReach | kTargetNotYet;
}

void cHealController::Search(float /*elapsed*/)
{
    // The two secondary targets are rewritten by RunCareSearch itself; the ready one goes through
    // SetTarget for its messages, icon and healer mark.
    RunCareSearch(*this, m_DesignatedTarget, m_TargetWithTurn, m_TargetWithMove,
                  [this](cEntity* target) { SetTarget(target); });
}

// One step of treatment: grade the patient again, let him go if he is not ready, else heal him by
// a tenth of a second's share and announce when he is well.
void cHealController::HealStep(float /*elapsed*/)
{
    cEntity* target = GetTarget();
    if (target == nullptr)
        return;
    tObjectRef<> self(this);
    tObjectRef<> patient(target);
    const uint32_t status = Evaluate(target, false);
    // No return after the message: a rejected status lacks the ready bit, so the test below goes
    // on to release the target.
    if ((status & kTargetRejected) != 0)
    {
        CarePost(*this, kSupportMsgTargetRejected, target);
        if (!self)
            return;
    }
    auto* soldier = dynamic_cast<cSoldier*>(patient.Get());
    if ((status & kTargetReady) == 0 || soldier == nullptr)
    {
        // Also reached when the medic has merely moved or turned away; a later Search can take the
        // same soldier again.
        SetTarget(nullptr);
        return;
    }
    const auto* base = GetBaseAs<cHealControllerBase>();
    if (cDRSimple* receiver = soldier->GetDamageReceiver(); receiver != nullptr && base != nullptr)
        receiver->Heal(CareStepAmount(base->GetTime(), soldier->GetMaxHitPoints()));
    // Heal may set off messages that end either object, and both are used below.
    if (!self || !patient)
        return;
    // Graded again after the healing. This announces the end but releases nobody; the next step or
    // search finds him healthy and does that.
    if ((Evaluate(soldier, false) & kHealHealthy) != 0)
        CarePost(*this, kSupportMsgTargetDone, soldier);
}

// Releases the old target completely before testing the new one, so a newcomer who is not ready
// leaves the controller without a target. Null just releases.
void cHealController::SetTarget(cEntity* target)
{
    if (target == m_Target.Get())
        return;
    tObjectRef<> self(this);
    tObjectRef<cEntity> coming(target);
    auto* medic = dynamic_cast<cActorEntity*>(GetOwner());
    const auto* base = GetBaseAs<cHealControllerBase>();
    // Copied before any message goes out, so the same name serves for hiding and showing.
    const cString icon = base != nullptr ? base->GetIcon() : cString();
    if (cEntity* previous = GetTarget())
    {
        tObjectRef<> released(previous);
        // Sent while m_Target and the soldier's healer still stand, so listeners can see who is
        // being released.
        CarePost(*this, kSupportMsgTargetReleased, previous);
        if (!self)
            return;
        if (auto* soldier = dynamic_cast<cSoldier*>(released.Get()))
        {
            soldier->HideThreeDIcon(icon);
            // Without the mark other medics may take him.
            soldier->SetHealer(tObjectRef<>());
        }
        m_Target = nullptr;
        cUnitController* unit = medic != nullptr ? medic->GetUnitController() : nullptr;
        // Only a medic with no way left gets the "STOP" that ends "HEAL": at path index 2 of 5 he
        // walks on undisturbed, at 5 of 5 he is stopped.
        if (auto* human = dynamic_cast<cHumanController*>(unit); human != nullptr && unit->GetPathIndex() >= unit->GetPathCount())
            human->PlayCommand(cString("STOP"));
        if (!self)
            return;
    }
    // Graded here afresh, as listeners of the release may have changed things and the property
    // "Target" comes without any search. Null ends here too.
    if (!coming || (Evaluate(coming.Get(), false) & kTargetReady) == 0)
        return;
    auto* soldier = dynamic_cast<cSoldier*>(coming.Get());
    // Set before the message so that listeners find the new target. The pointer is not null, since
    // a cSoldier alone can be ready.
    m_Target = soldier;
    CarePost(*this, kSupportMsgTargetBegins, soldier);
    if (!self || !coming)
        return;
    soldier->ShowThreeDIcon(icon, base != nullptr ? base->GetIconSpeed() : 0.0f, cString(), false);
    if (cUnitController* unit = medic != nullptr ? medic->GetUnitController() : nullptr)
    {
        auto* human = dynamic_cast<cHumanController*>(unit);
        if (human != nullptr)
            human->PlayCommand(cString("STOP"));
        // Movement and turning end before "HEAL" is played; the treatment lasts only while the
        // medic stands and faces the patient.
        unit->StopMovement();
        unit->SetRotationSpeed(0.0f);
        if (human != nullptr)
            human->PlayCommand(cString("HEAL"));
    }
    if (!self || !coming)
        return;
    // From now on other medics reject this soldier.
    soldier->SetHealer(tObjectRef<>(medic));
    CarePlaySound(medic, kCareSoundHeal);
}

void cRepairController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRepairController;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoRepair, &C::SetAutoRepair>("AutoRepair"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    // This setter leaves "TargetFlags" alone, which has a property of its own.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTargetKeepingFlags>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetTargetFlags, &C::SetTargetFlags>("TargetFlags"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
    // The seconds already spent on the part, not those needed; the latter come from the vehicle's
    // damage receiver template.
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetCaterpillarRepairTime, &C::SetCaterpillarRepairTime>("CaterpillarRepairTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurretRepairTime, &C::SetTurretRepairTime>("TurretRepairTime"));
}

QV_DEFINE_DESCRIPTOR(cRepairController, cController, Creatable, &cRepairController::DescribeClass)

cRepairController::~cRepairController()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cRepairController::OnOwnerDeath>());
    m_DesignatedTarget = nullptr;
    m_Target = nullptr;
    m_TargetWithTurn = nullptr;
    m_TargetWithMove = nullptr;
}

void cRepairController::Start()
{
    cController::Start();
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer("GameLogic", kCareStepFrequency, kCareTimerMode, this, &cRepairController::RepairStep);
    scheduler->AddTimer("GameLogic", kCareSearchFrequency, kCareTimerMode, this, &cRepairController::Search);
    ListenForCareDeath(*this);
}

void cRepairController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cRepairController::OnOwnerDeath>());
}

void cRepairController::ControllerHookB()
{
    // -1 stands for "leave the target flags as they are".
    SetTarget(nullptr, -1);
}

void cRepairController::OnOwnerDeath(cRoutedMessage* /*message*/)
{
    ControllerHookB();
}

cEntity* cRepairController::GetTarget() const { return CareEntity(m_Target); }
cEntity* cRepairController::GetTargetWithTurn() const { return CareEntity(m_TargetWithTurn); }
cEntity* cRepairController::GetTargetWithMove() const { return CareEntity(m_TargetWithMove); }

tCareWorker cRepairController::TakeWorker() { return TakeCareWorker(GetOwner()); }

// Grades like the healer's, without the tests for heading and mounting, and adds a bit for each
// part out of action. RepairStep reads from these bits what to work on.
uint32_t cRepairController::EvaluateFor(const tCareWorker& worker, cEntity* candidate, bool forced)
{
    cActorEntity* repairer = worker.Self;
    const auto* base = GetBaseAs<cRepairControllerBase>();
    auto* vehicle = dynamic_cast<cVehicle*>(candidate);
    if (repairer == nullptr || base == nullptr || vehicle == nullptr)
        return kTargetRejected;
    const auto* vehicleBase = dynamic_cast<const cActorEntityBase*>(vehicle->GetEntityBase());
    if ((vehicleBase != nullptr && vehicleBase->GetStaticBehavior()) || !vehicle->Alive)
        return kTargetRejected;
    const int32_t relation = TeamRelation(vehicle->GetTeam(), repairer->GetTeam());
    // Relation 1 is accepted and -1 refused whatever the flags say; any other relation needs the
    // flag bit.
    if (relation == -1 || (relation != 1 && (m_TargetFlags & kRepairOthersAllowed) == 0))
        return kTargetRejected;
    if (cReferencedObject* other = vehicle->GetRepairer(); other != nullptr && other != repairer)
        return kTargetRejected;
    const float distanceSquared = CareDistanceSquared(*vehicle, worker);
    const float reach = base->GetAutoRepairDistance();
    if (distanceSquared > reach * reach && !forced)
        return kTargetRejected;
    const float hitPoints = vehicle->GetHitPoints();
    const float maximum = vehicle->GetMaxHitPoints();
    // At a maximum of 1000 a hull with 999.9995 counts as intact, one with 999.9 as damaged. More
    // hit points than the maximum are no damage.
    const bool hull = hitPoints <= maximum && maximum - hitPoints >= kRepairHullTolerance;
    uint32_t parts = 0;
    const cDRVehicle* receiver = vehicle->GetVehicleDamageReceiver();
    if (const cDRVehicleBase* receiverBase = vehicle->GetVehicleDamageReceiverBase(); receiver != nullptr && receiverBase != nullptr)
    {
        // A part needs repair at exactly 0; a turret at 0.2 is merely weakened and sets no bit.
        if (receiverBase->GetHasTurret() && receiver->GetTurretPercent() == 0.0f)
            parts |= kRepairTurretDisabled;
        if (receiverBase->GetHasCaterpillar() && receiver->GetCaterpillarPercent() == 0.0f)
            parts |= kRepairCaterpillarDisabled;
    }
    // A vehicle with a full hull still qualifies while a part is out of action.
    if (!hull && parts == 0)
        return kTargetRejected | kRepairNothingToDo;
    if (distanceSquared > base->GetMaxDistanceSquared())
        return kTargetWanted | kTargetNotYet | parts;
    if (worker.MotionState == kCareStanding)
        return kTargetWanted | kTargetInReach | kTargetReady | parts;
    return kTargetWanted | kTargetInReach | kTargetNotYet | parts;
}

void cRepairController::Search(float /*elapsed*/)
{
    RunCareSearch(*this, m_DesignatedTarget, m_TargetWithTurn, m_TargetWithMove,
                  [this](cEntity* target) { SetTarget(target, -1); });
}

namespace
{
// One part's repair: the time spent grows, the state icon blinks, and past the template's time the part works.
void RepairPart(cVehicle& vehicle, float& spent, float elapsed, float needed, const char* iconName, cDRVehicle& receiver,
                void (cDRVehicle::*restore)(float))
{
    // `spent` is the controller's own member, so the time adds up from step to step.
    spent += elapsed;
    cActorOverlayMaker& overlays = GetActorOverlayMaker();
    const cString icon(iconName);
    overlays.BlinkStateIcon(vehicle.GetStateIcons(), icon, true);
    // Strictly past the time needed: with 0 needed, the first step with any elapsed time restores
    // the part.
    if (needed < spent)
    {
        overlays.BlinkStateIcon(vehicle.GetStateIcons(), icon, false);
        (receiver.*restore)(1.0f);
    }
}
} // namespace

// Works on one thing a step: the turret first, then the caterpillar, then the hull, which gains
// nothing while a part is out. Parts count the elapsed time, the hull a fixed tenth of a second.
void cRepairController::RepairStep(float elapsed)
{
    cEntity* target = GetTarget();
    if (target == nullptr)
        return;
    tObjectRef<> self(this);
    tObjectRef<> kept(target);
    const uint32_t status = Evaluate(target, false);
    if ((status & kTargetRejected) != 0)
    {
        CarePost(*this, kSupportMsgTargetRejected, target);
        if (!self)
            return;
    }
    // Null when a listener of the rejection has ended the vehicle; the release below covers that
    // too.
    auto* vehicle = dynamic_cast<cVehicle*>(kept.Get());
    if ((status & kTargetReady) == 0 || vehicle == nullptr)
    {
        SetTarget(nullptr, -1);
        return;
    }
    cDRVehicle* receiver = vehicle->GetVehicleDamageReceiver();
    const cDRVehicleBase* receiverBase = vehicle->GetVehicleDamageReceiverBase();
    if ((status & kRepairTurretDisabled) != 0 && receiver != nullptr && receiverBase != nullptr)
    {
        RepairPart(*vehicle, m_TurretRepairTime, elapsed, receiverBase->GetTurretRepairTime(), "TurretDisabled", *receiver,
                   &cDRVehicle::SetTurretPercent);
        return;
    }
    if ((status & kRepairCaterpillarDisabled) != 0 && receiver != nullptr && receiverBase != nullptr)
    {
        RepairPart(*vehicle, m_CaterpillarRepairTime, elapsed, receiverBase->GetCaterpillarRepairTime(),
                   "CaterpillarDisabled", *receiver, &cDRVehicle::SetCaterpillarPercent);
        return;
    }
    const auto* base = GetBaseAs<cRepairControllerBase>();
    if (cDRSimple* hull = vehicle->GetDamageReceiver(); hull != nullptr && base != nullptr)
        hull->Heal(CareStepAmount(base->GetTime(), vehicle->GetMaxHitPoints()));
    if (!self || !kept)
        return;
    if ((Evaluate(vehicle, false) & kRepairNothingToDo) != 0)
        CarePost(*this, kSupportMsgTargetDone, vehicle);
}

// Releases and takes over in the same order as the healer's, but gives the repairer no movement or
// animation commands.
void cRepairController::SetTarget(cEntity* target, int32_t flags)
{
    if (target == m_Target.Get())
        return;
    tObjectRef<> self(this);
    tObjectRef<cEntity> coming(target);
    auto* repairer = dynamic_cast<cQVEntity*>(GetOwner());
    const auto* base = GetBaseAs<cRepairControllerBase>();
    const cString icon = base != nullptr ? base->GetIcon() : cString();
    const cString iconSelf = base != nullptr ? base->GetIconSelf() : cString();
    if (cEntity* previous = GetTarget())
    {
        tObjectRef<> released(previous);
        CarePost(*this, kSupportMsgTargetReleased, previous);
        if (!self)
            return;
        // Taken from the reference and not from `previous`, which may be gone after the message.
        if (auto* vehicle = dynamic_cast<cVehicle*>(released.Get()))
        {
            vehicle->HideThreeDIcon(icon);
            vehicle->SetRepairer(tObjectRef<>());
        }
        if (repairer != nullptr && !iconSelf.IsEmpty())
            repairer->HideThreeDIcon(iconSelf);
        m_Target = nullptr;
    }
    // A block and not an early return, so that the flags at the end are stored for a null or
    // refused target as well.
    if (coming && (Evaluate(coming.Get(), false) & kTargetReady) != 0)
    {
        // The cast holds because EvaluateFor grants the ready bit to a cVehicle alone.
        auto* vehicle = static_cast<cVehicle*>(coming.Get());
        m_Target = vehicle;
        CarePost(*this, kSupportMsgTargetBegins, vehicle);
        if (!self)
            return;
        // The vehicle may have ended during the message; the pointer is valid only while the
        // reference is.
        if (coming)
        {
            const float speed = base != nullptr ? base->GetIconSpeed() : 0.0f;
            vehicle->ShowThreeDIcon(icon, speed, cString(), false);
            if (repairer != nullptr && !iconSelf.IsEmpty())
                repairer->ShowThreeDIcon(iconSelf, speed, cString(), false);
            // Time spent on the previous vehicle must not count for this one.
            m_CaterpillarRepairTime = 0.0f;
            m_TurretRepairTime = 0.0f;
            vehicle->SetRepairer(tObjectRef<>(repairer));
            CarePlaySound(repairer, kCareSoundRepair);
        }
    }
    if (flags != -1)
        m_TargetFlags = flags;
}
