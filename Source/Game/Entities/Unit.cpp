/*
 * Ties a unit's entity to its unit controller, which follows paths and turns, and to its movement
 * actor, which stands for the unit in the movement manager. MoveTo and MoveWithDescriptor put the
 * actor into a path request; the actor's events come back to OnPathReady and its neighbours, which
 * feed the controller. The position setters pass changes the other way, through SyncMovementActor
 * to the actor and on to seated units. An actor that reports a run-over cannot be deleted on the
 * spot, so it is retired and deleted later. Abilities, weapon modes, hero warnings and aircraft
 * build on the same entity.
 */
#include "Source/Game/Entities/Unit.h"

#include <cmath>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Movement/AgentMovementSeam.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

void cUnitBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cUnitBase;
    descriptor.AddProperty(cProperty::InitInt<&B::GetSize, &B::SetSize>("Size"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetAbleToOverRun, &B::SetAbleToOverRun>("AbleToOverRun"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetSightingModifier, &B::SetSightingModifier>("SightingModifier"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetPathMaxSegmentLength, &B::SetPathMaxSegmentLength>("PathMaxSegmentLength"));
    // SetWeaponMode plays these when the mode changes: this one for ground mode, the next for any
    // other mode.
    descriptor.AddProperty(cProperty::InitString<&B::GetArtilleryModeAnim, &B::SetArtilleryModeAnim>("ArtilleryModeAnim"));
    descriptor.AddProperty(cProperty::InitString<&B::GetAntiAirModeAnim, &B::SetAntiAirModeAnim>("AntiAirModeAnim"));
}

QV_DEFINE_DESCRIPTOR(cUnitBase, cActorEntityBase, Creatable, &cUnitBase::DescribeClass)

void cUnit::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cUnit::GetWeaponMode, &cUnit::SetWeaponMode>("WeaponMode"));
    // The request belongs to the running world's movement manager; a saved one would come back owned by nobody.
    descriptor.AddProperty(cProperty::InitObjectRef<&cUnit::GetLastPathRequest, &cUnit::SetLastPathRequestValue>("LastPathRequest"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
}

QV_DEFINE_ENTITY_DESCRIPTOR(cUnit, cActorEntity, &cUnit::DescribeClass)

namespace
{
// Movement actors of units destroyed by their own run-over reaction while the actor was still reporting;
// deleted once no run-over report is in progress.
std::vector<cActor*>& OrphanedActors()
{
    static std::vector<cActor*> actors;
    return actors;
}
// Counts the run-over reactions in progress over all units. It is a counter and not a flag because
// one reaction may set off another; orphaned actors are deleted only while it is 0.
int32_t& RunOverReports()
{
    static int32_t reports = 0;
    return reports;
}

constexpr double kUnitQuarterTurn = 3.14159265358979323846 * 0.5;
constexpr float kUnitHalfTurn = float(kUnitQuarterTurn * 2.0);
constexpr float kHeroWarningInterval = 60.0f;
constexpr float kHeroAlertSeconds = 20.0f;
// Far enough back to let the first warning through: -1000 + 60 lies below any clock that starts at
// 0.
constexpr float kNoHeroWarningYet = -1000.0f;
constexpr int32_t kSpeechUnitDied = 3;
constexpr int32_t kPlayWhileRunning = 0;
constexpr int32_t kPlayWhileStopped = 3;

int32_t UnitClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

bool IsHeroEntity(const cEntity* entity)
{
    const auto* base = entity != nullptr ? dynamic_cast<const cQVEntityBase*>(entity->GetEntityBase()) : nullptr;
    return base != nullptr && base->GetCategory() == kCategoryHero;
}

bool WorldIsRunning()
{
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    return world != nullptr && world->IsActive();
}

// The state between the two ends of a vehicle: the body has no hit points left, the wreck still
// has some. A unit without a vehicle receiver passes null and gets false.
bool IsStandingWreck(cDRVehicle* receiver)
{
    return receiver != nullptr && receiver->GetBody()->GetHP() <= 0.0f && receiver->GetActWreck()->GetHP() > 0.0f;
}

cUnitActor* AsUnitActor(cActor* actor) { return dynamic_cast<cUnitActor*>(actor); }
} // namespace

// The index counts mounted records, not seat numbers. The result is null for a missing mount
// point, an index out of range, an empty record or a soldier reference that leads to no entity.
cEntity* SeatedEntityAt(cMountPoint* seats, int32_t index)
{
    if (seats == nullptr || index < 0 || index >= seats->GetMountedCount() || seats->GetMountedRecord(index) == nullptr)
        return nullptr;
    return dynamic_cast<cEntity*>(seats->GetMountedRecord(index)->GetSoldierRef().Get());
}

cUnit::cUnit()
{
    IsUnit = true;
    // In radians, 200 degrees to either side, so the range reaches past a half turn.
    SetMinTurnAngle(-3.4906585f);
    SetMaxTurnAngle(3.4906585f);
}

cUnit::~cUnit()
{
    // Both listeners carry a pointer to this unit, so they have to go before the unit does.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnit::OnPossibleMaxSpeedMessage>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnit::CheckHeroUnderAttack>());
    if (m_MovementActor != nullptr) {
        // The manager's release of the actor reports to its listeners: a unit being destroyed hears none.
        for (int32_t kind = kActorPathChanged; kind <= kActorRunOver; ++kind)
            m_MovementActor->GetListeners().RemoveListeners(kind);
        if (cMovementManager* manager = GetWorldMovementManager())
            manager->RemoveActor(m_MovementActor);
        delete m_MovementActor;
        m_MovementActor = nullptr;
    }
    // Destroyed by its own run-over reaction: the actor still reporting goes once every report is over.
    if (m_ReportingRunOver && m_RetiredActor != nullptr)
        OrphanedActors().push_back(m_RetiredActor);
    else
        DeleteRetiredMovementActor();
    m_RetiredActor = nullptr;
    m_RunOverBy = nullptr;
    m_LastPathRequest = nullptr;
}

const cUnitBase* cUnit::GetUnitBase() const { return dynamic_cast<const cUnitBase*>(GetEntityBase()); }

cMovementManager* cUnit::GetWorldMovementManager()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? dynamic_cast<cMovementManager*>(world->GetMovementManager()) : nullptr;
}

// Folds the teams into the few sides the movement code gets. The second test uses the side as the
// first one left it. A team 5 that has relation 1 to neither team 1 nor team 2 becomes side 3;
// with relation 1 to team 1 it becomes 1, and then 2 if team 1 itself has that relation to team 2.
// Sides of 3 or less that match neither test stay as they are.
int32_t cUnit::GetMovementSide() const
{
    int32_t side = GetTeam();
    if (TeamRelation(side, 1) == 1)
        side = 1;
    if (TeamRelation(side, 2) == 1)
        side = 2;
    else if (side > 3)
        side = 3;
    return side;
}

void cUnit::NotifyComponents()
{
    cActorEntity::NotifyComponents();
    CreateMovementActor();
    // Removing first keeps a second call from registering the listener twice.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnit::OnPossibleMaxSpeedMessage>());
    GetMessageManager()->AddListener(cMessageListener::Make<&cUnit::OnPossibleMaxSpeedMessage>(
        this, cMessageListener::kFilterSenderAndType, this, UnitClassId(cUnitController::GetClassDescriptor()),
        kUnitMsgMaxSpeed));
    cUnitController* controller = GetUnitController();
    // The listener only hears later messages, so the speed known now is copied to the actor once
    // by hand.
    if (controller != nullptr)
        if (cUnitActor* actor = AsUnitActor(m_MovementActor))
            actor->SetSpeed(controller->GetPossibleMaxSpeed());
    // The mode equals the stored one, so no animation or sound starts, but the weapons get the
    // enabled state that belongs to the mode.
    SetWeaponMode(m_WeaponMode);
    // The template is shared by every unit made from it.
    if (IsStatic())
        if (cCommandExecutorBase* executorBase = GetCommandExecutorBase())
            executorBase->SetAbleToMove(true);
}

// Seated units are carried along without a call to their own position setters, so their cached
// positions have to be dropped from here.
void cUnit::InvalidateSeatedPositions()
{
    cMountPoint* mountPoint = GetMountPoint();
    if (mountPoint == nullptr)
        return;
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (auto* seated = dynamic_cast<cUnit*>(SeatedEntityAt(mountPoint, i)))
            seated->InvalidateCachedPosition();
}

// An unchanged position ends the call at once, which spares the sync and the seated units. The
// comparison is exact, so even the smallest move counts. Sight is marked before the base call,
// while the old position is still at hand, and the actor is synced after it, since it needs the
// new one.
void cUnit::SetPosition(const tVec3& p)
{
    const tVec3& old = GetPosition();
    if (p.x == old.x && p.y == old.y && p.z == old.z)
        return;
    if (GetDetectionState()->GetCanLook())
        GetDetectionState()->MarkSightDirty();
    cActorEntity::SetPosition(p);
    SyncMovementActor();
    InvalidateSeatedPositions();
}

void cUnit::SetTransform(const tMatrix4& world)
{
    if (world == GetWorldMatrix())
        return;
    const tVec3& old = GetPosition();
    // Elements 12 to 14 hold the translation. A turn on the spot does not mark the sight dirty,
    // though it still reaches the base class and the actor below.
    if (GetDetectionState()->GetCanLook() && (world.m[12] != old.x || world.m[13] != old.y || world.m[14] != old.z))
        GetDetectionState()->MarkSightDirty();
    cActorEntity::SetTransform(world);
    SyncMovementActor();
    InvalidateSeatedPositions();
}

// Unlike the matrix form this has no early return: an equal pose still goes to the base class, the
// actor and the seated units.
void cUnit::SetTransform(const tVec3& position, const tQuat& rotation)
{
    const tVec3& old = GetPosition();
    if (GetDetectionState()->GetCanLook() && (position.x != old.x || position.y != old.y || position.z != old.z))
        GetDetectionState()->MarkSightDirty();
    cActorEntity::SetTransform(position, rotation);
    SyncMovementActor();
    InvalidateSeatedPositions();
}

void cUnit::Activate()
{
    cActorEntity::Activate();
    // Forgets the last warning, so a hero hit right after activation is announced without waiting
    // out the interval.
    m_LastHeroWarningTime = kNoHeroWarningYet;
    // Heard once however often the unit is activated.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnit::CheckHeroUnderAttack>());
    GetMessageManager()->AddListener(cMessageListener::Make<&cUnit::CheckHeroUnderAttack>(
        this, cMessageListener::kFilterSenderAndType, this, UnitClassId(cDRSimple::GetClassDescriptor()), kDRSimpleHit));
}

void cUnit::Deactivate()
{
    cActorEntity::Deactivate();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnit::CheckHeroUnderAttack>());
}

void cUnit::SetTeam(int32_t team)
{
    cActorEntity::SetTeam(team);
    // Comes after the base call because GetMovementSide reads the team just stored.
    if (m_MovementActor != nullptr)
        m_MovementActor->SetSide(GetMovementSide());
    // Only a controller found before: the template's team, copied while the unit is made, looks nothing
    // up. A controller that has not moved yet holds no heading of its own (its reset value lies outside
    // a turn) and keeps the one of its pose, so that a neutral unit does not turn for ever.
    if (GetTeam() == 0)
        if (auto* controller = dynamic_cast<cUnitController*>(GetLookedUpComponent(kActorUnitController))) {
            const float heading = controller->GetHeadingAngle();
            // A heading within half a turn to either side counts as the controller's own. A
            // heading of 1.2 is therefore kept, while a value above pi falls back to the heading
            // of the pose.
            const bool held = heading >= -kUnitHalfTurn && heading <= kUnitHalfTurn;
            controller->TurnTo(held ? heading : controller->GetPoseInterpolator().Heading, true);
        }
}

// A vehicle whose wreck still stands is never reported as synchronised, whatever the base class
// would say.
bool cUnit::IsSynchronised()
{
    if (IsStandingWreck(GetVehicleDamageReceiver()))
        return false;
    return cActorEntity::IsSynchronised();
}

void cUnit::SetInvisible(bool invisible)
{
    if (m_MovementActor != nullptr) {
        cMovementManager* manager = GetWorldMovementManager();
        // GetInvisible still gives the old state here, because the base class stores the new one
        // at the end. Only a real change therefore acts on the manager, and a repeated call
        // neither removes nor adds the actor twice. The movement is released before the actor is
        // taken out.
        if (manager != nullptr && invisible && !GetInvisible()) {
            manager->ReleaseActorMovement(m_MovementActor, true);
            manager->RemoveActor(m_MovementActor);
        } else if (manager != nullptr && !invisible && GetInvisible()) {
            manager->AddActor(m_MovementActor);
        }
    }
    // The actor's own order, with the movement actor handled first.
    cActorEntity::SetInvisible(invisible);
}

void cUnit::TurnToDirection(float angle)
{
    // A heading lies a quarter turn ahead of the direction: direction 0 gives about 1.571.
    const float heading = float(double(angle) + kUnitQuarterTurn);
    SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, heading));
    if (cUnitController* controller = GetUnitController()) {
        controller->SetHeadingAngle(heading);
        // The rotation was set first because it is read back here. Rotation, heading and pose
        // target must agree, or the controller would turn the unit away from the new direction
        // again.
        controller->GetPoseInterpolator().TargetRot = GetRot();
        controller->GetPoseInterpolator().Reset(0.0f);
        controller->TurnTo(heading, true);
    }
    if (cUnitAI* ai = GetUnitAI())
        ai->OnDirectionChanged(heading);
}

// While the pose is attached, the interpolator's target stands in for the cached position and is
// read anew on each call. SyncMovementActor goes through here too, so the movement actor follows
// the same point.
tVec3& cUnit::GetCachedPosition()
{
    cUnitController* controller = GetUnitController();
    if (controller != nullptr && controller->GetPoseInterpolator().IsAttached()) {
        m_CachedUnitPosition = controller->GetPoseInterpolator().TargetPos;
        return m_CachedUnitPosition;
    }
    return cActorEntity::GetCachedPosition();
}

// Gives 3 for moving, 2 for turning on the spot and 1 for standing, tested in that order, so a
// unit that moves and turns counts as moving. A paused path alone does not count as movement, but
// remaining speed does, and so does an actor that follows its agent while the controller has
// nothing to do.
int32_t cUnit::GetMotionState()
{
    cUnitController* controller = GetUnitController();
    if (controller != nullptr) {
        if (controller->GetPathIndex() < controller->GetPathCount() && !controller->GetPaused())
            return 3;
        if (controller->GetSpeed() != 0.0f)
            return 3;
    }
    if (m_MovementActor != nullptr && GetAgentMovementSeam().FollowsAgentMovement(*m_MovementActor))
        return 3;
    if (controller != nullptr && controller->GetRotationSpeed() != 0.0f)
        return 2;
    return 1;
}

void cUnit::OnDeath(cMessageParameter* parameter)
{
    cActorEntity::OnDeath(parameter);
    // Only the movement is released; the actor is not taken out of the manager here, in contrast
    // to SetInvisible.
    if (m_MovementActor != nullptr)
        if (cMovementManager* manager = GetWorldMovementManager())
            manager->ReleaseActorMovement(m_MovementActor, true);
    if (cSoundComponent* sounds = FindSoundComponent(*this, kSoundEffectSet)) {
        // The stand and move sounds are stopped first so that they do not go on under the death
        // sound.
        sounds->StopEvent(kSoundEventStand);
        sounds->StopEvent(kSoundEventMove);
        sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    }
    GetUnitWarningSeam().SpeakEntity(this, kSpeechUnitDied);
}

// The template's modifier goes in squared: 0.5 turns a value of 2 into 0.5. Without a unit
// template the call changes nothing.
void cUnit::SetActDetectionModifier(float value)
{
    if (const cUnitBase* base = GetUnitBase())
        cActorEntity::SetActDetectionModifier(base->GetSightingModifier() * base->GetSightingModifier() * value);
}

namespace
{
// No executor: free. Otherwise the template's flag and the current state's permission.
template <typename TFlag, typename TState>
bool UnitAbility(cActorEntity& unit, const TFlag& flag, const TState& permits)
{
    // An executor without a template forbids the ability, while one without a state leaves the
    // decision to the template's flag alone.
    auto* executor = dynamic_cast<cCommandExecutor*>(unit.GetCachedComponent(kActorCommandExecutor));
    if (executor == nullptr)
        return true;
    const cCommandExecutorBase* base = executor->GetExecutorBase();
    if (base == nullptr || !flag(*base))
        return false;
    const tStateBase* state = executor->GetState();
    return state == nullptr || permits(*state);
}
} // namespace

bool cUnit::CanMove()
{
    return UnitAbility(*this, [](const cCommandExecutorBase& b) { return b.GetAbleToMove(); },
                       [](const tStateBase& s) { return s.AllowsMoving(); });
}

bool cUnit::CanTurn()
{
    return UnitAbility(*this, [](const cCommandExecutorBase& b) { return b.GetAbleToTurn(); },
                       [](const tStateBase& s) { return s.AllowsTurning(); });
}

// Without an executor the answer is yes even for a unit with no weapons. With one, at least one
// weapon is needed on top of the flag and the state.
bool cUnit::CanAttack()
{
    if (GetCachedComponent(kActorCommandExecutor) == nullptr)
        return true;
    cWeaponManager* weapons = GetWeaponManager();
    return weapons != nullptr && weapons->GetWeaponCount() > 0 &&
           UnitAbility(*this, [](const cCommandExecutorBase& b) { return b.GetAbleToAttack(); },
                       [](const tStateBase& s) { return s.AllowsFiring(); });
}

void cUnit::DrawDebugText()
{
    cActorEntity::DrawDebugText();
    DrawUnitDisplay(*this, m_TintCache);
}

// The animation and the sound belong to a change of mode, the enabling of weapons to every call.
// That is why NotifyComponents can pass the stored mode again just to set up the weapons.
void cUnit::SetWeaponMode(int32_t mode)
{
    if (mode != m_WeaponMode) {
        const cUnitBase* base = GetUnitBase();
        cString animation = base == nullptr ? cString() : mode == kWeaponModeGround ? base->GetArtilleryModeAnim() : base->GetAntiAirModeAnim();
        if (auto* animator = FindEntityComponent<cEntityAnimator>(this))
            animator->PlayAnimation(animation, 1.0f, WorldIsRunning() ? kPlayWhileRunning : kPlayWhileStopped, false);
        if (mode == kWeaponModeGround || mode == kWeaponModeAntiAir)
            if (cSoundComponent* sounds = FindSoundComponent(*this, kSoundEffectSet))
                sounds->PlayEvent(mode == kWeaponModeAntiAir ? kSoundEventChangeToAntiAir : kSoundEventChangeToAntiTank, 0, 1.0f);
    }
    // Stored even when it is neither of the two modes below; the weapons then keep the enabled
    // state they had.
    m_WeaponMode = mode;
    if (mode != kWeaponModeGround && mode != kWeaponModeAntiAir)
        return;
    cWeaponManager* weapons = GetWeaponManager();
    for (int32_t i = 0; weapons != nullptr && i < weapons->GetWeaponCount(); ++i) {
        cWeapon* weapon = weapons->GetWeaponAt(i);
        if (weapon == nullptr || weapon->GetTemplate() == nullptr)
            continue;
        // A weapon that can only attack ground is switched off in anti-air mode, and one that can
        // attack both stays on in either mode.
        weapon->SetEnabled(mode == kWeaponModeGround ? weapon->GetTemplate()->GetAttackGround()
                                                     : weapon->GetTemplate()->GetAttackPlanes());
    }
}

// A reference that leads to no weapon still sends the message, with a null pointer inside, so
// listeners must check it. The parameter lives on the stack and must not be kept beyond the
// dispatch.
void cUnit::RequestShot(const tObjectRef<>& weapon)
{
    tMessageParameter<cWeapon*> parameter(dynamic_cast<cWeapon*>(weapon.Get()));
    GetMessageManager()->Dispatch(this, UnitClassId(cUnit::GetClassDescriptor()), kUnitMsgFire, cString(), &parameter);
}

// Prefers the centre of the model's world bounding box. The entity's position serves when there is
// no model or its box is missing or not valid.
void cUnit::GetFirePoint(tVec3& out)
{
    if (cTGroup* model = GetModel().Get())
        if (const tBoundingBox* box = model->GetWorldBoundingBox(); box != nullptr && box->valid != 0) {
            out = box->centre;
            return;
        }
    out = GetPosition();
}

// Runs for each hit on this unit and decides between the hero warning and the plain report of an
// attack. The plain report names the unit; after a hero warning or during a cut scene it is sent
// with null instead.
void cUnit::CheckHeroUnderAttack(cRoutedMessage*)
{
    if (GetTeam() != LocalPlayerTeam())
        return;
    cUnitWarningSeam& warnings = GetUnitWarningSeam();
    if (GetSoundMessageText()->IsCutSceneShown()) {
        warnings.NotifyUnitAttacked(nullptr);
        return;
    }
    cUnit* hero = nullptr;
    if ((GetEnabledMessages() & kEnabledHeroWarning) != 0) {
        if (IsHeroEntity(this)) {
            hero = this;
        } else {
            // The search covers the seats of this unit or, for a mounted soldier, those of its
            // mount. A hit on a vehicle or on any passenger can therefore warn about a hero
            // sitting in it.
            cEntity* carrier = GetMountPoint() != nullptr ? this : nullptr;
            if (carrier == nullptr)
                if (auto* soldier = dynamic_cast<cSoldier*>(this); soldier != nullptr && soldier->IsMounted()) {
                    auto* mount = static_cast<cEntity*>(soldier->GetMount().Get());
                    if (FindEntityComponent<cMountPoint>(mount) != nullptr)
                        carrier = mount;
                }
            // The carrier may still be null here, and the loop below then does not run.
            cMountPoint* seats = FindEntityComponent<cMountPoint>(carrier);
            // In seat order: the records keep their seat indices, not their order.
            int32_t bestSeat = -1;
            for (int32_t i = 0; seats != nullptr && i < seats->GetMountedCount(); ++i) {
                cMountPoint::cMounted* record = seats->GetMountedRecord(i);
                auto* seated = dynamic_cast<cUnit*>(SeatedEntityAt(seats, i));
                // The lowest seat index wins: with heroes in records of seats 4 and 2, in that
                // order, the one in seat 2 is chosen.
                if (seated != nullptr && IsHeroEntity(seated) && (bestSeat < 0 || record->GetIndex() < bestSeat)) {
                    hero = seated;
                    bestSeat = record->GetIndex();
                }
            }
        }
    }
    const auto* heroBase = hero != nullptr ? dynamic_cast<const cSoldierBase*>(hero->GetEntityBase()) : nullptr;
    const float now = GetTimeManager()->GetTime(cString(kAnimLogicDomain));
    // The time is kept on the hero, not on the unit that was hit, so all passengers share one
    // interval. After a warning at 100 the next one needs a time above 160; until then the attack
    // is reported the plain way. A hero whose template is not a soldier's gets no warning.
    if (heroBase != nullptr && heroBase->GetHeroWoundWarning() && hero->m_LastHeroWarningTime + kHeroWarningInterval < now) {
        hero->m_LastHeroWarningTime = now;
        const cWString line = cWString("#c255,128,128#") +
                              warnings.FormatText(cString("#iHERO_UNDER_ATTACK#"), cWString(hero->GetName().GetText()));
        GetIngameInterface()->AddMessageLine(line);
        warnings.PlaySample(cString("Sounds/Game/Speech/GeneralMessages/herounderattack.wav"));
        if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
            world->GetAlertTarget().SetTarget(hero, kHeroAlertSeconds);
        warnings.NotifyUnitAttacked(nullptr);
        return;
    }
    warnings.NotifyUnitAttacked(this);
}

void cUnit::OnPossibleMaxSpeedMessage(cRoutedMessage* message)
{
    // A message without a speed leaves the actor's speed alone.
    const float* speed = GetParameterValue<float>(message->GetParameter());
    if (speed != nullptr)
        if (cUnitActor* actor = AsUnitActor(m_MovementActor))
            actor->SetSpeed(*speed);
}

// ---- Movement

void cUnit::CreateMovementActor()
{
    // Makes the actor only once, so NotifyComponents may run again without replacing an actor that
    // is in use.
    if (m_MovementActor != nullptr)
        return;
    auto* actor = new cUnitActor(this);
    m_MovementActor = actor;
    const cUnitBase* base = GetUnitBase();
    if (base != nullptr)
        actor->SetSizeClass(base->GetSize());
    actor->SetPosition(GetPosition().x, GetPosition().y);
    if (base != nullptr)
        actor->SetSegmentLength(base->GetPathMaxSegmentLength());
    actor->SetSide(GetMovementSide());
    actor->SetCanRunOver(base != nullptr && base->GetAbleToOverRun());
    // Only a unit with a run-over controller can react, so only such a unit is marked as one that
    // can be run over.
    if (FindEntityComponent<cRunoverController>(this) != nullptr)
        actor->SetCanBeRunOver(true);
    // The listeners are in place before the actor joins the manager at the end, so no event raised
    // from then on is missed.
    actor->AddListener(kActorResumed, new cEvent::cCallBackVoid(this, cEvent::Function<&cUnit::OnMovementResumed>()));
    actor->AddListener(kActorPathChanged, new cEvent::cCallBackVoid(this, cEvent::Function<&cUnit::OnPathReady>()));
    actor->AddListener(kActorWaypoint, new cEvent::cCallBackVoid(this, cEvent::Function<&cUnit::OnFaceTowardsEvent>()));
    actor->AddListener(kActorRunOver, new cEvent::cCallBackVoid(this, cEvent::Function<&cUnit::OnRunOverEvent>()));
    actor->AddListener(kActorSpeedChanged, new cEvent::cCallBackVoid(this, cEvent::Function<&cUnit::OnGroupSpeedEvent>()));
    actor->GetListeners().PurgeRemovedEntries();
    cMovementManager* manager = GetWorldMovementManager();
    // In this case and the two below the actor exists but stays out of the manager: an invisible
    // unit, a mounted soldier and a vehicle whose wreck has no hit points left. SetInvisible adds
    // the actor when the unit becomes visible.
    if (manager == nullptr || GetInvisible())
        return;
    if (auto* soldier = dynamic_cast<cSoldier*>(this); soldier != nullptr && soldier->IsMounted())
        return;
    if (cDRVehicle* receiver = GetVehicleDamageReceiver(); receiver != nullptr && receiver->GetActWreck()->GetHP() <= 0.0f)
        return;
    manager->AddActor(actor);
}

// Leads the controller to a single point, past the movement manager and so without path finding.
// Without a controller nothing happens.
void cUnit::GiveDirectPath(float x, float y, bool overrun)
{
    cUnitController* controller = GetUnitController();
    if (controller == nullptr)
        return;
    auto* points = new tArray<tVec3>(1);
    points->Add(tVec3{x, y, 0.0f});
    controller->SetPath(points, false);
    controller->SetOverrun(overrun);
}

void cUnit::MoveTo(float x, float y, int32_t groupSize, bool flagA, bool flagB, bool overrun, bool direct,
                   cEntity* target)
{
    DeleteRetiredMovementActor();
    cUnitController* controller = GetUnitController();
    cMovementManager* manager = GetWorldMovementManager();
    if (m_MovementActor == nullptr || direct) {
        if (controller == nullptr)
            return;
        // Gives up what the manager had planned, so that an older path does not compete with the
        // direct one.
        if (m_MovementActor != nullptr && manager != nullptr)
            manager->ReleaseActorMovement(m_MovementActor, true);
        GiveDirectPath(x, y, overrun);
        return;
    }
    auto* actor = AsUnitActor(m_MovementActor);
    if (manager == nullptr || actor == nullptr)
        return;
    // An order to the goal the actor already has is dropped, so repeated orders do not start the
    // search again. The comparison is exact and looks only at the point: new flags or another
    // target with the same point are dropped as well.
    const tVec2 goal = GetAgentMovementSeam().GetActorGoal(*manager, *actor);
    if (goal.x == x && goal.y == y)
        return;
    // Clears the mark of the previous order, so that arrival at the new goal can be reported
    // again.
    if (controller != nullptr)
        controller->SetArrivalReported(false);
    auto* request = new cMovementDescriptor;
    request->SetTarget(x, y);
    request->AddActor(actor);
    request->SetExactGoal(flagA);
    request->SetKeepOffsets(flagB);
    request->SetUnitFlag(overrun);
    request->SetExpectedMemberCount(groupSize);
    // Gives the movement actor of an entity, or null when the entity is null or not a unit.
    auto companionOf = [](cEntity* entity) -> cActor* {
        auto* unit = dynamic_cast<cUnit*>(entity);
        return unit != nullptr ? unit->GetMovementActor() : nullptr;
    };
    if (auto* soldier = dynamic_cast<cSoldier*>(this))
        if (cActor* companion = companionOf(static_cast<cEntity*>(soldier->GetMount().Get())))
            request->SetTargetObject(tObjectRef<cActor>(companion));
    // Comes after the mount and so replaces it when both exist. The target passed by the caller
    // counts only if neither gave an actor. A soldier on its way to a mount thus keeps the mount
    // as target object.
    if (auto* hauler = FindEntityComponent<cHaulerController>(this))
        if (cActor* companion = companionOf(hauler->GetHaulTarget()))
            request->SetTargetObject(tObjectRef<cActor>(companion));
    if (request->GetTargetObject().Get() == nullptr)
        if (cActor* companion = companionOf(target))
            request->SetTargetObject(tObjectRef<cActor>(companion));
    // Noted before the hand-over, since the request is the manager's from the next line on.
    m_LastPathRequest = request;
    manager->SubmitRequest(request);
}

// Joins this unit to a request made by the caller, so several units can share one. There is no
// check for an equal goal as in MoveTo: each call adds the actor and submits the request.
void cUnit::MoveWithDescriptor(cMovementDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    DeleteRetiredMovementActor();
    cUnitController* controller = GetUnitController();
    auto* actor = AsUnitActor(m_MovementActor);
    cMovementManager* manager = GetWorldMovementManager();
    if (actor == nullptr || manager == nullptr) {
        // Not submitted: the request stays the caller's, who may hand it to other units as well.
        GiveDirectPath(descriptor->GetTarget().x, descriptor->GetTarget().y, descriptor->GetUnitFlag());
        return;
    }
    if (controller != nullptr)
        controller->SetArrivalReported(false);
    descriptor->AddActor(actor);
    m_LastPathRequest = descriptor;
    manager->SubmitRequest(descriptor);
}

// Carries the path the actor received over to the controller, with the ground height added to each
// point. Of a path with 4 points the controller gets points 1 to 3; a path with a single point
// keeps it, as the controller would otherwise have nothing to follow. SyncMovementActor relies on
// this shift by one.
void cUnit::OnPathReady()
{
    cUnitController* controller = GetUnitController();
    if (m_MovementActor == nullptr || controller == nullptr)
        return;
    cAgentMovementSeam& agents = GetAgentMovementSeam();
    tArray<tVec3> path(1);
    bool flag = false;
    if (!agents.GetPath(*m_MovementActor, path, flag) || path.GetCount() == 0) {
        // Without a usable path the unit is held, and OnMovementResumed lifts the pause.
        controller->SetPaused(true);
        return;
    }
    // The points are copied into the controller's own boxes, so they can stay here.
    tArray<tVec3> points(1);
    auto heightAt = [](float x, float y) {
        cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        return world != nullptr ? world->GetHeightAt(tVec2(x, y), false) : 0.0f;
    };
    // The first point is where the unit stands.
    for (int32_t i = path.GetCount() > 1 ? 1 : 0; i < path.GetCount(); ++i)
        points.Add(tVec3{path[i].x, path[i].y, heightAt(path[i].x, path[i].y)});
    controller->SetPathPoints(points, flag);
    // The agent is asked for its overrun flag only while the actor follows agent movement; in all
    // other cases overrun is switched off.
    controller->SetOverrun(agents.FollowsAgentMovement(*m_MovementActor) && agents.GetAgentOverrun(*m_MovementActor));
}

void cUnit::OnFaceTowards()
{
    cUnitController* controller = GetUnitController();
    if (m_MovementActor != nullptr && controller != nullptr)
        controller->TurnToPoint(GetAgentMovementSeam().GetFacingPoint(*m_MovementActor));
}

void cUnit::OnGroupSpeedEvent()
{
    cUnitController* controller = GetUnitController();
    if (m_MovementActor != nullptr && controller != nullptr)
        controller->SetGroupSpeedOverride(GetAgentMovementSeam().GetSpeedLimit(*m_MovementActor));
}

void cUnit::OnMovementResumed()
{
    if (cUnitController* controller = GetUnitController())
        controller->SetPaused(false);
}

// Takes the actor away from the unit and lets the run-over controller react. The actor is the
// caller here, so it must outlive this method; it is parked in m_RetiredActor and deleted by a
// later call of DeleteRetiredMovementActor.
void cUnit::OnRunOver()
{
    cActor* actor = m_MovementActor;
    if (actor == nullptr)
        return;
    // Copied now, because the actor leaves the unit before the reaction needs the position.
    const tVec3 position = actor->GetRunOverPosition();
    m_RunOverBy = nullptr;
    if (auto* by = AsUnitActor(actor->GetRunOverBy()); by != nullptr && by->GetUnit() != nullptr)
        m_RunOverBy = by->GetUnit();
    // The actor is still reporting this event: it leaves the unit now and is deleted once the report has
    // returned, whatever the reaction below does to the unit.
    if (cMovementManager* manager = GetWorldMovementManager()) {
        manager->ReleaseActorMovement(actor, true);
        manager->RemoveActor(actor);
    }
    m_MovementActor = nullptr;
    // Clears the slot of an earlier retired actor before the new one takes it. The flag must not
    // be set before this call, or the earlier actor would be skipped and then lost.
    DeleteRetiredMovementActor();
    m_RetiredActor = actor;
    m_ReportingRunOver = true;
    // The reference turns empty if the reaction destroys the unit. After the reaction no member
    // may be touched before this is tested, which is why the report counter lives outside the
    // unit.
    tObjectRef<cUnit> self(this);
    ++RunOverReports();
    if (auto* reaction = FindEntityComponent<cRunoverController>(this))
        reaction->ReactToRunOver(&position, 1.0f, false);
    --RunOverReports();
    // The reaction may have destroyed the unit.
    if (self)
        m_ReportingRunOver = false;
}

// Deletes what earlier run-over reports left behind. Orphans of destroyed units go whenever no
// report is running anywhere, whichever unit calls. This unit's own retired actor waits only for
// its own report, so a reaction that moves the unit, and so comes here through SyncMovementActor,
// does not delete the actor under its caller.
void cUnit::DeleteRetiredMovementActor()
{
    if (RunOverReports() == 0) {
        for (cActor* orphan : OrphanedActors())
            delete orphan;
        OrphanedActors().clear();
    }
    if (m_ReportingRunOver)
        return;
    delete m_RetiredActor;
    m_RetiredActor = nullptr;
}

// Called after each position change to bring the actor to the unit's place and, if it follows
// agent movement, to tell the agent how far along the path the controller is.
void cUnit::SyncMovementActor()
{
    DeleteRetiredMovementActor();
    if (m_MovementActor == nullptr)
        return;
    const tVec3& at = GetCachedPosition();
    m_MovementActor->SetPosition(at.x, at.y);
    cAgentMovementSeam& agents = GetAgentMovementSeam();
    cUnitController* controller = GetUnitController();
    if (controller == nullptr || !agents.FollowsAgentMovement(*m_MovementActor))
        return;
    const int32_t count = agents.GetAgentPathCount(*m_MovementActor);
    // Undoes the shift made in OnPathReady. In an agent path of 5 points the controller's index 2
    // is the agent's 3; a path of one point was passed on whole, so its index stays the same. With
    // no points there is no index to set.
    if (count > 0)
        agents.SetAgentPathIndex(*m_MovementActor, controller->GetPathIndex() + (count == 1 ? 0 : 1));
}

// ---- Aircraft

void cAirplaneBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cAirplaneBase::GetAirStrikeTime, &cAirplaneBase::SetAirStrikeTime>("AirStrikeTime"));
}

QV_DEFINE_DESCRIPTOR(cAirplaneBase, cUnitBase, Creatable, &cAirplaneBase::DescribeClass)

void cAirplane::DescribeClass(cClassDescriptor& descriptor)
{
    // The aircraft carries a strike time of its own beside that of its template.
    descriptor.AddProperty(cProperty::InitFloat<&cAirplane::GetAirStrikeTime, &cAirplane::SetAirStrikeTime>("AirStrikeTime"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cAirplane, cUnit, &cAirplane::DescribeClass)

void cAirplane::NotifyComponents()
{
    cUnit::NotifyComponents();
    // Set after the unit's own start-up, so that the zero holds whatever that did to the relative
    // height.
    SetRelativeZ(0.0f);
}

void cAirplane::Activate()
{
    cUnit::Activate();
    // Repeated on each activation, so a height left from an earlier one does not carry over.
    SetRelativeZ(0.0f);
}
