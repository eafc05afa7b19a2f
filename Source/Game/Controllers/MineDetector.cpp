/*
 * Finds mines for a soldier's team and carries the defusing of one of them from start to finish.
 * Two timers drive it: DetectionTick reveals nearby mines and moves the defusing clock on, while
 * SearchTick picks the best candidates among mines the team already knows. Both rest on
 * EvaluateMine, whose bits say whether a mine is refused, wanted, in reach or ready. Defusing
 * begins and ends in SetTarget, which the search and the defusing step both call. A message sent
 * on the way may end the detector or the mine, so references are held across it and looked at
 * again before going on.
 */
#include "Source/Game/Controllers/MineDetector.h"

#include <cmath>
#include <limits>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/ControllerSettings.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"

namespace
{
constexpr float kDetectorTicksPerSecond = 2.0f;
constexpr int32_t kDetectorTimerMode = 2;
// Added on each timer call; a pass happens when the sum divides by the interval. With interval 10
// the sums 5, 10, 15, 20 pass at 10 and 20, so on every second call.
constexpr int32_t kDetectionCounterStep = 5;
constexpr int32_t kDefaultDetectionInterval = 10;
constexpr uint32_t kIgnoreAutoDefuseDistance = 1;
constexpr int32_t kSoundEventRemoveMine = 15;
constexpr int32_t kMotionStanding = 1;
// In the order of m_Candidates and m_CandidateScores. SearchTick reads the slots by index as
// ready, in reach and wanted, so the three must stay in step.
constexpr uint32_t kCandidateBits[3] = {kTargetReady, kTargetInReach, kTargetWanted};

cMine* AsMine(cEntity* entity) { return dynamic_cast<cMine*>(entity); }

bool IsDeadDetectorOwner(cEntity* entity)
{
    // An entity that cannot take damage does not count as dead.
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    return damageable != nullptr && !damageable->IsAlive();
}

cClassObjectSet* WorldEntities()
{
    // Null without a world or a registry; both callers then skip their loop over the mines.
    cWorld* world = cWorld::GetCurrent();
    return world != nullptr && world->GetRegistry() != nullptr ? &world->GetRegistry()->GetAll() : nullptr;
}
} // namespace

void cMineDetectorBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMineDetectorBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDetectionDistance, &C::SetDetectionDistance>("DetectionDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseTime, &C::SetDefuseTime>("DefuseTime"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDefuseIcon, &C::SetDefuseIcon>("DefuseIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseIconSpeed, &C::SetDefuseIconSpeed>("DefuseIconSpeed"));
    // Goes through the setter, which renews the square that EvaluateMine compares with. The square
    // is not a property of its own.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDefuseDistance, &C::SetMaxDefuseDistance>("MaxDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDefuseDistance, &C::SetOptDefuseDistance>("OptDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoDefuseDistance, &C::SetAutoDefuseDistance>("AutoDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cMineDetectorBase, cComponentBase, Creatable, &cMineDetectorBase::DescribeClass)

void cMineDetectorBase::SetMaxDefuseDistance(float value)
{
    m_MaxDefuseDistance = value;
    m_MaxDefuseDistanceSquared = value * value;
}

void cMineDetector::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMineDetector;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoDefuse, &C::SetAutoDefuse>("AutoDefuse"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    // Writing this property runs SetTarget and so can begin or end defusing; the two below only
    // store a reference.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
    // The time already spent on the current target. The property of the same name in
    // cMineDetectorBase is the time needed.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseTime, &C::SetDefuseTime>("DefuseTime"));
}

QV_DEFINE_DESCRIPTOR(cMineDetector, cComponent, Creatable, &cMineDetector::DescribeClass)

cMineDetector::cMineDetector()
{
    // The interval divides the detection counter: a missing or non-positive setting gives the built-in 10.
    const auto interval = int32_t(kMineDetectionIntervalSetting.Get());
    // Static, so each new detector's reading also replaces the interval of the detectors already
    // running.
    s_DetectionInterval = interval > 0 ? interval : kDefaultDetectionInterval;
}

void cMineDetector::Start()
{
    cComponent::Start();
    m_DetectionCounter = 0;
    GetTimeManager()->AddTimer(kGameLogicDomain, kDetectorTicksPerSecond, kDetectorTimerMode, this,
                               &cMineDetector::DetectionTick);
    GetTimeManager()->AddTimer(kGameLogicDomain, kDetectorTicksPerSecond, kDetectorTimerMode, this,
                               &cMineDetector::SearchTick);
}

void cMineDetector::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

const cMineDetectorBase* cMineDetector::GetDetectorBase() const
{
    return dynamic_cast<const cMineDetectorBase*>(GetBase());
}

void cMineDetector::Announce(int32_t number, cEntity* mine)
{
    // Taken from cMineDetector itself, so a derived detector would still announce under this class
    // id.
    const int32_t classId = int32_t(cMineDetector::GetClassDescriptor()->GetClassId());
    if (mine != nullptr)
    {
        tMessageParameter<cEntity*> parameter(mine);
        GetMessageManager()->Dispatch(GetOwner(), classId, number, cString(), &parameter);
        return;
    }
    // Without a mine the message carries a placeholder float, so a listener must not read an
    // entity from it.
    tMessageParameter<float> empty(kEmptyMessageFloat);
    GetMessageManager()->Dispatch(GetOwner(), classId, number, cString(), &empty);
}

void cMineDetector::DetectionTick(float elapsed)
{
    m_DetectionCounter += kDetectionCounterStep;
    if (m_DetectionCounter % s_DetectionInterval != 0)
        return;
    auto* owner = dynamic_cast<cQVEntity*>(GetOwner());
    const cMineDetectorBase* base = GetDetectorBase();
    if (owner == nullptr || base == nullptr || IsDeadDetectorOwner(owner))
        return;
    // Like the exits above, this also skips DefuseStep: the defusing clock stands still while the
    // owner is dead or mounted.
    if (auto* soldier = dynamic_cast<cSoldier*>(owner); soldier != nullptr && soldier->IsMounted())
        return;
    if (cClassObjectSet* entities = WorldEntities())
    {
        const int32_t team = owner->GetTeam();
        const tVec3 here = owner->GetPosition();
        const float reach = base->GetDetectionDistance();
        for (tClassSetIterator<cMine> it(*entities, cMine::GetClassDescriptor()); cMine* mine = it.Next();)
        {
            if (!mine->IsActive() || mine->IsKnownTo(team))
                continue;
            const tVec3 d = mine->GetPosition() - here;
            if (std::sqrt(d.LengthSquared()) < reach)
                mine->RevealToTeam(team);
        }
    }
    // Outside the block above, so a target's defusing goes on even when there is no world to
    // search.
    DefuseStep(elapsed);
}

uint32_t cMineDetector::Evaluate(cEntity* entity, uint32_t options)
{
    float distanceSquared = 0.0f;
    return EvaluateMine(AsMine(entity), options, distanceSquared);
}

// The first test that fails decides the result. distanceSquared is written only after the early
// refusals, so callers start it at 0 and check the rejected bit before using it. With the default
// distances a mine 5 away gives 25, within 400 but over 4: wanted only (20). At 1.5 away, 2.25 is
// within 4, and heading and stance decide between 22 and 7.
uint32_t cMineDetector::EvaluateMine(cMine* mine, uint32_t options, float& distanceSquared)
{
    auto* owner = dynamic_cast<cQVEntity*>(GetOwner());
    const cMineDetectorBase* base = GetDetectorBase();
    if (mine == nullptr || owner == nullptr || base == nullptr)
        return kTargetRejected;
    if (mine->GetStatus() != kMineActive)
        return kTargetRejected | kMineNotArmed;
    const int32_t team = owner->GetTeam();
    if (TeamRelation(team, mine->GetTeam()) == 1)
        return kTargetRejected;
    // Ties the two timers together: a mine must be known to the team, as DetectionTick makes it,
    // before a search can pick it.
    if (!mine->IsKnownTo(team))
        return kTargetRejected;
    // The owner's own mine must pass here, or DefuseStep would drop its target on the next step.
    if (mine->GetDefuser() != nullptr && mine->GetDefuser() != owner)
        return kTargetRejected;
    const tVec3 d = mine->GetPosition() - owner->GetPosition();
    distanceSquared = d.LengthSquared();
    const float autoDistance = base->GetAutoDefuseDistance();
    // The option lifts this limit alone; MaxDefuseDistance below still applies.
    if (distanceSquared > autoDistance * autoDistance && (options & kIgnoreAutoDefuseDistance) == 0)
        return kTargetRejected;
    if (distanceSquared > base->GetMaxDefuseDistanceSquared())
        return kTargetNotYet | kTargetWanted;
    // Compared unwrapped: a mine just across the -pi/pi seam counts as far off the heading.
    const float angle = GetSignedAngle2D(d, tVec3{1.0f, 0.0f, 0.0f});
    if (std::fabs(angle - owner->GetHeading()) > base->GetMaxDirDistance())
        return kTargetNotYet | kTargetInReach | kTargetWanted;
    // A soldier who walks past a mine in reach gets 22, so it cannot become his target until he
    // stands.
    if (owner->GetMotionState() == kMotionStanding)
        return kTargetReady | kTargetInReach | kTargetWanted;
    return kTargetNotYet | kTargetInReach | kTargetWanted;
}

namespace
{
// The nearest mine scores highest; one under the soldier's feet is the nearest there can be.
float ScoreOfDistance(float distanceSquared)
{
    return distanceSquared > 0.0f ? 1.0f / distanceSquared : std::numeric_limits<float>::max();
}
} // namespace

float cMineDetector::Score(cEntity* mine, uint32_t options)
{
    float distanceSquared = 0.0f;
    // A mine refused for its distance has already filled distanceSquared, so the bit has to
    // decide, not the distance.
    if ((EvaluateMine(AsMine(mine), options, distanceSquared) & kTargetRejected) != 0)
        return 0.0f;
    return ScoreOfDistance(distanceSquared);
}

void cMineDetector::Consider(cEntity* mine, uint32_t options)
{
    // One evaluation gives both the bits and the distance the score is made of.
    float distanceSquared = 0.0f;
    const uint32_t evaluation = EvaluateMine(AsMine(mine), options, distanceSquared);
    if ((evaluation & kTargetRejected) != 0)
        return;
    const float score = ScoreOfDistance(distanceSquared);
    for (int32_t i = 0; i < 3; ++i)
    {
        // A ready mine carries all three bits and can fill every slot. Because the test is strict,
        // the first of two equally near mines stays.
        if ((evaluation & kCandidateBits[i]) != 0 && score > m_CandidateScores[i])
        {
            m_Candidates[i] = mine;
            m_CandidateScores[i] = score;
        }
    }
}

void cMineDetector::SearchTick(float /*elapsed*/)
{
    auto* actor = dynamic_cast<cActorEntity*>(GetOwner());
    if (actor == nullptr)
        return;
    const auto* executorBase = actor->GetCommandExecutorBase<cCommandExecutorBase>();
    if (executorBase == nullptr || !executorBase->GetAbleToDefuseMine())
        return;
    cUnitAI* ai = actor->GetUnitAI();
    // These exits come before the candidates and targets are touched, so a target already taken
    // stays and DefuseStep goes on with it.
    if (ai == nullptr || !ai->IsActive())
        return;
    // The plain pointers outlast a search; the reset keeps this one from reading a mine of an
    // earlier search.
    for (int32_t i = 0; i < 3; ++i)
    {
        m_Candidates[i] = nullptr;
        m_CandidateScores[i] = 0.0f;
    }
    // A designated mine replaces the search even when it is refused, and then all three candidates
    // stay null. Once that mine is gone the reference reads null and the world is searched again.
    if (cEntity* designated = dynamic_cast<cEntity*>(m_DesignatedTarget.Get()))
        Consider(designated, kIgnoreAutoDefuseDistance);
    else if (cClassObjectSet* entities = WorldEntities())
        for (tClassSetIterator<cMine> it(*entities, cMine::GetClassDescriptor()); cMine* mine = it.Next();)
            Consider(mine, 0);
    tObjectRef<> self(this);
    // The candidates are plain pointers: copy them before a message can end a mine.
    tObjectRef<> ready(m_Candidates[0]);
    tObjectRef<> inReach(m_Candidates[1]);
    tObjectRef<> wanted(m_Candidates[2]);
    // Also true when nothing is ready but a target is held; SetTarget then gets null and ends the
    // defusing.
    if (ready.Get() != m_Target.Get())
    {
        SetTarget(dynamic_cast<cEntity*>(ready.Get()));
        if (!self)
            return;
        Announce(kSupportMsgTargetChanged, nullptr);
        if (!self)
            return;
    }
    if (inReach.Get() != m_TargetWithTurn.Get())
    {
        m_TargetWithTurn = inReach.Get();
        Announce(kSupportMsgWithTurnChanged, nullptr);
        if (!self)
            return;
    }
    if (wanted.Get() != m_TargetWithMove.Get())
    {
        m_TargetWithMove = wanted.Get();
        Announce(kSupportMsgWithMoveChanged, nullptr);
    }
}

void cMineDetector::SetTarget(cEntity* newMine)
{
    // Naming the same mine again must not restart the clock or the animation, and clearing an
    // empty target does nothing.
    if (newMine == m_Target.Get())
        return;
    tObjectRef<> self(this);
    tObjectRef<> incoming(newMine);
    auto* actor = dynamic_cast<cActorEntity*>(GetOwner());
    const cMineDetectorBase* base = GetDetectorBase();
    // Defusing drives the soldier's own animation and movement: without them there is nothing to do.
    auto* human = actor != nullptr ? actor->GetUnitController<cHumanController>() : nullptr;
    if (cEntity* old = dynamic_cast<cEntity*>(m_Target.Get()))
    {
        Announce(kSupportMsgTargetReleased, old);
        if (!self)
            return;
        // Read again from the reference, since a listener of the release message may have ended
        // the mine.
        if (cMine* oldMine = AsMine(dynamic_cast<cEntity*>(m_Target.Get())))
        {
            if (base != nullptr)
                oldMine->HideThreeDIcon(base->GetDefuseIcon());
            // Gives the mine free: while a defuser is set, EvaluateMine refuses it to everyone
            // else.
            oldMine->SetDefuser(tObjectRef<>());
        }
        m_Target = nullptr;
        // Only a soldier whose path is used up gets the stop; one with points left goes on with
        // his movement.
        if (human != nullptr && human->GetPathIndex() >= human->GetPathCount())
            human->PlayCommand("STOP");
    }
    newMine = dynamic_cast<cEntity*>(incoming.Get());
    // The old target is released by now, so any refusal from here on leaves the detector without
    // one.
    if (newMine == nullptr || human == nullptr || base == nullptr ||
        actor->GetCommandExecutorBase<cCommandExecutorBase>() == nullptr)
        return;
    // Asked again because the release may have changed things and other callers pass a mine
    // unchecked. Option 0 applies AutoDefuseDistance to a designated mine too.
    if ((Evaluate(newMine, 0) & kTargetReady) == 0)
        return;
    m_Target = newMine;
    Announce(kSupportMsgTargetBegins, newMine);
    // A listener may have ended the mine or set another target; the set-up below must not run for
    // a mine no longer held.
    if (!self || m_Target.Get() != newMine)
        return;
    m_DefuseTime = 0.0f;
    // Cannot be null: EvaluateMine gives the ready bit only to a cMine.
    cMine* mine = AsMine(newMine);
    if (mine->IsVisible())
        mine->ShowThreeDIcon(base->GetDefuseIcon(), base->GetDefuseIconSpeed(), cString(), false);
    // Walking or turning away would cost the ready bit, and DefuseStep would then drop the target.
    // DEFUSE comes last so that the stop does not replace it.
    human->PlayCommand("STOP");
    human->StopMovement();
    human->SetRotationSpeed(0.0f);
    human->PlayCommand("DEFUSE");
    mine->SetDefuser(tObjectRef<>(actor));
    if (cSoundComponent* sounds = FindSoundComponent(*actor, kSoundEffectSet))
        sounds->PlayEvent(kSoundEventRemoveMine, 0, 1.0f);
}

void cMineDetector::DefuseStep(float elapsed)
{
    cEntity* target = dynamic_cast<cEntity*>(m_Target.Get());
    const cMineDetectorBase* base = GetDetectorBase();
    if (target == nullptr || base == nullptr)
        return;
    tObjectRef<> self(this);
    tObjectRef<> held(target);
    m_DefuseTime += elapsed;
    const uint32_t evaluation = Evaluate(target, 0);
    if ((evaluation & kTargetRejected) != 0)
    {
        Announce(kSupportMsgTargetRejected, target);
        if (!self || !held)
            return;
    }
    // Strictly more: with a DefuseTime of 10, a clock at exactly 10 needs one more step.
    if (m_DefuseTime > base->GetDefuseTime())
    {
        Announce(kSupportMsgTargetDone, target);
        if (!self || !held)
            return;
        // Set before the release, so listeners of the release message find the mine already
        // inactive.
        if (cMine* mine = AsMine(target))
            mine->SetStatus(kMineInactive);
        SetTarget(nullptr);
        if (!self)
            return;
    }
    // Uses the bits read before the messages. After a finished defusing the target is already null
    // and SetTarget returns at once.
    if ((evaluation & kTargetReady) == 0)
        SetTarget(nullptr);
}
