/*
 * Turns damage messages and periodic checks on a carrier into one number, the unmount mode, and
 * later turns that number into commands for its passengers. The damage callbacks and Evaluate only
 * write the mode; Update alone acts on it and clears it. SetOwner has to run first, because the
 * carrier is reached through the owner and the mount point and damage listeners are set there. The
 * unit AI functions at the end create, rebind and delete the unmounter and pass its two periodic
 * calls on.
 */
#include "Source/Game/AI/Unmounter.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"

namespace
{
cUAIUnmounterBase* g_DefaultUnmounterSettings = nullptr;

void DeleteDefaultUnmounterSettings()
{
    delete g_DefaultUnmounterSettings;
    g_DefaultUnmounterSettings = nullptr;
}

// The mode's clear-area flags: 2 and 3 keep their own, a threat clears all round.
int32_t ClearAreaFlagsOf(int32_t mode) { return mode == 2 ? 1 : mode == 3 ? 3 : 0; }

// These values belong to different settings: 1 is "never" for unmounting but "return fire" for
// firing, so each may be compared only with the behavior it is named for.
constexpr int32_t kUnmountNever = 1;
constexpr int32_t kUnmountAtWill = 2;
constexpr int32_t kFireAtWill = 2;
constexpr int32_t kReturnFire = 1;
// The flammability state of a burning entity.
constexpr int32_t kCarrierBurning = 1;

int32_t DamageClassId() { return int32_t(cDRSimple::GetClassDescriptor()->GetClassId()); }

float HitPointsOf(cEntity* entity)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    return damageable != nullptr ? damageable->GetHitPoints() : 0.0f;
}
} // namespace

cUAIUnmounterBase* GetDefaultUnmounterSettings()
{
    // The exit callback is registered together with the creation, so it is registered once per
    // object made. The callback also clears the pointer, so a later call would make a new object
    // instead of returning a deleted one.
    if (g_DefaultUnmounterSettings == nullptr) {
        g_DefaultUnmounterSettings = new cUAIUnmounterBase;
        RegisterAtExit(&DeleteDefaultUnmounterSettings);
    }
    return g_DefaultUnmounterSettings;
}

void cUAIUnmounterBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUAIUnmounterBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetCriticalHit, &C::SetCriticalHit>("CriticalHit"));
}

QV_DEFINE_DESCRIPTOR(cUAIUnmounterBase, cReferencedObject, Creatable, &cUAIUnmounterBase::DescribeClass)

void cUAIUnmounter::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUAIUnmounter;
    // The setter stores the mode as given, so a value written through this property can also lower
    // it, which Raise cannot do.
    descriptor.AddProperty(cProperty::InitInt<&C::GetUnmountMode, &C::SetUnmountMode>("UnmountMode"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOldHP, &C::SetOldHP>("OldHP"));
}

QV_DEFINE_DESCRIPTOR(cUAIUnmounter, cReferencedObject, Creatable, &cUAIUnmounter::DescribeClass)

cUAIUnmounter::~cUAIUnmounter()
{
    // The listeners were made with this object as their receiver; left in the router, they would
    // call into a deleted unmounter.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cUAIUnmounter::OnHit>());
    router->RemoveListeners(this, MessageCallback<&cUAIUnmounter::OnDamaged>());
    router->RemoveListeners(this, MessageCallback<&cUAIUnmounter::OnPassengerDeath>());
}

cUnitAIComponent* cUAIUnmounter::GetOwner() const { return dynamic_cast<cUnitAIComponent*>(m_Owner.Get()); }
cMountPoint* cUAIUnmounter::GetMountPointObject() const { return dynamic_cast<cMountPoint*>(m_MountPoint.Get()); }

// The carrier is looked up through the owner on each call and not stored, so callers must expect
// null when there is no owner or the owner has no unit.
cEntity* cUAIUnmounter::GetCarrier() const
{
    const cUnitAIComponent* owner = GetOwner();
    return owner != nullptr ? owner->GetUnit() : nullptr;
}

// The strongest reason wins whatever order the rules run in: after Raise(3), Raise(1) changes
// nothing, while Raise(100) still takes over.
void cUAIUnmounter::Raise(int32_t mode)
{
    if (mode > m_UnmountMode)
        m_UnmountMode = mode;
}

void cUAIUnmounter::SetOwner(cReferencedObject* owner)
{
    m_Owner = owner;
    // Old listeners go before the carrier is looked at, so binding again does not make one hit
    // count twice, and an owner without a carrier leaves no damage listener behind.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cUAIUnmounter::OnHit>());
    router->RemoveListeners(this, MessageCallback<&cUAIUnmounter::OnDamaged>());
    auto* carrier = dynamic_cast<cActorEntity*>(GetCarrier());
    if (carrier == nullptr)
        return;
    SetMountPoint(carrier->GetMountPoint());
    // Without a damage receiver the mount point is still bound, so the rules in Evaluate work and
    // only the critical hit rule is left out.
    if (carrier->GetDamageReceiver() == nullptr)
        return;
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    // The two messages work as a pair: the first stores the hit points, the second measures the
    // loss against them. The result is right only if they arrive in that order for each hit.
    router->AddListener(cMessageListener::Make<&cUAIUnmounter::OnHit>(this, kFilter, carrier, DamageClassId(), kDRSimpleHit));
    router->AddListener(
        cMessageListener::Make<&cUAIUnmounter::OnDamaged>(this, kFilter, carrier, DamageClassId(), kDRSimpleHitDelivered));
}

void cUAIUnmounter::OnHit(cRoutedMessage*) { m_OldHP = HitPointsOf(GetCarrier()); }

void cUAIUnmounter::OnDamaged(cRoutedMessage*)
{
    auto* carrier = dynamic_cast<cActorEntity*>(GetCarrier());
    if (carrier == nullptr || carrier->GetEffectiveUnmountBehavior() == kUnmountNever ||
        UnitAIQueries::IsHumanTeam(carrier->GetTeam()))
        return;
    // With 100 maximum hit points and a critical share of 0.7, falling from 90 to 15 is a loss of
    // 75, above the limit of 70, and sets the critical mode. Falling from 90 to 30 loses 60 and
    // leaves the mode alone. Losses are not summed over several hits.
    const float loss = m_OldHP - carrier->GetHitPoints();
    if (GetBase()->GetCriticalHit() * carrier->GetMaxHitPoints() < loss)
        m_UnmountMode = kUnmountCritical;
}

bool cUAIUnmounter::HasWeaponTarget(cEntity* entity)
{
    // The entity's own weapons are asked first, and a target of type 0 counts as none; passengers
    // are looked at only when no weapon here has a target.
    if (cUnitAIComponent* ai = cUnitAIComponent::Of(entity))
        for (int32_t i = 0; i < ai->GetWeaponAICount(); ++i)
            if (ai->GetWeaponAI(i)->GetBestTarget().Target.GetType() != 0)
                return true;
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    cMountPoint* mountPoint = actor != nullptr ? actor->GetMountPoint() : nullptr;
    if (mountPoint == nullptr)
        return false;
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i) {
        cEntity* passenger = UnitAIQueries::SeatedUnitAt(*mountPoint, i);
        // The cast gives null for an empty seat as well, and the comparison with the entity itself
        // keeps the recursion from calling itself on the same entity without end.
        const auto* qv = dynamic_cast<const cQVEntity*>(passenger);
        // A passenger that is a carrier too is asked in turn; one in a vehicle takes no part.
        if (qv != nullptr && qv->Alive && passenger != entity && !UnitAIQueries::IsSoldierInVehicle(passenger) &&
            HasWeaponTarget(passenger))
            return true;
    }
    return false;
}

bool cUAIUnmounter::HasThreat(bool attackersOnly) const
{
    cUnitAIComponent* owner = GetOwner();
    if (owner == nullptr)
        return false;
    for (int32_t i = 0; i < owner->GetEnemyCount(); ++i) {
        const cEnemyUnit* record = owner->GetEnemyAt(i);
        cEntity* enemy = record != nullptr ? record->GetUnit() : nullptr;
        const auto* qv = dynamic_cast<const cQVEntity*>(enemy);
        // A null record leaves the enemy and the cast result null, so the first test skips it
        // before the record is read for its attacker mark.
        if (qv == nullptr || dynamic_cast<const cAirplane*>(enemy) != nullptr || (attackersOnly && !record->GetAttacker()) ||
            !qv->Alive)
            continue;
        if (owner->IsHostile(enemy) && owner->CanSee(enemy))
            return true;
    }
    return false;
}

void cUAIUnmounter::Evaluate(float)
{
    auto* carrier = dynamic_cast<cActorEntity*>(GetCarrier());
    cUnitAIComponent* owner = GetOwner();
    if (carrier == nullptr || owner == nullptr || UnitAIQueries::IsHumanTeam(carrier->GetTeam()))
        return;
    const int32_t behavior = carrier->GetEffectiveUnmountBehavior();
    auto* vehicle = dynamic_cast<cVehicle*>(carrier);
    if (behavior == kUnmountAtWill) {
        // A weapon target and a threat are alternatives: with a target in hand only the exit arc
        // decides, and the enemy list is not asked even when the target lies outside the arc.
        if (HasWeaponTarget(carrier)) {
            const auto* base = vehicle != nullptr ? dynamic_cast<const cVehicleBase*>(vehicle->GetEntityBase()) : nullptr;
            const float half = base != nullptr ? base->GetUnmountTargetAngle() : 0.0f;
            // The half angle can be above zero only if there is a vehicle, which is why the
            // vehicle is used below without another check. Buildings and vehicles with no angle
            // set never raise mode 3.
            if (half > 0.0f && owner->GetWeaponAICount() > 0) {
                const tVec3 target = owner->GetWeaponAI(0)->GetBestTarget().Target.GetTargetPosition();
                const float a = GetSignedAngle2D(target - vehicle->GetPosition(), tVec3{1.0f, 0.0f, 0.0f});
                // The arc is centred opposite the heading and is in radians: heading 0 with a half
                // angle of 0.5 covers about 2.64 to 3.64.
                const float h = vehicle->GetHeading() + float(kPi);
                if (IsAngleBetween(a, h - half, h + half))
                    Raise(3);
            }
        } else {
            const int32_t firing = carrier->GetEffectiveFiringBehavior();
            // Return fire counts only enemies marked as attackers, fire at will counts all that
            // pass the other tests, and any other firing behavior raises nothing here.
            if ((firing == kFireAtWill && HasThreat(false)) || (firing == kReturnFire && HasThreat(true)))
                Raise(1);
        }
    }
    if (behavior == kUnmountNever)
        return;
    if (vehicle != nullptr) {
        const auto* receiverBase = carrier->GetVehicleDamageReceiverBase();
        const cDRVehicle* receiver = carrier->GetVehicleDamageReceiver();
        // The settings must say that there is a turret before its percentage counts; otherwise a
        // turretless vehicle reporting zero would be emptied as if it had lost one.
        if (receiverBase != nullptr && receiverBase->GetHasTurret() && receiver != nullptr &&
            receiver->GetTurretPercent() <= 0.0f)
            Raise(kUnmountCritical);
    }
    if (const cFlammability* fire = carrier->GetFlammability(); fire != nullptr && fire->GetState() == kCarrierBurning)
        m_UnmountMode = kUnmountCritical;
}

void cUAIUnmounter::Update()
{
    cMountPoint* mountPoint = GetMountPointObject();
    auto* carrier = dynamic_cast<cActorEntity*>(GetCarrier());
    // This return comes before the reset at the end, so a mode raised while nobody is seated stays
    // pending until there are passengers.
    if (mountPoint == nullptr || mountPoint->GetMountedCount() == 0 || m_UnmountMode == 0)
        return;
    // The walk uses a copy, so all passengers get the same kind of orders even if a command
    // handled on the way changes the field.
    const int32_t mode = m_UnmountMode;
    // The unmount orders may take a passenger off the list at once: the walk goes over the passengers
    // as they sat when it began, each once.
    tObjectRefArray<cEntity> passengers{1};
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (cEntity* passenger = UnitAIQueries::SeatedUnitAt(*mountPoint, i))
            passengers.Add(tObjectRef<cEntity>(passenger));
    tObjectRef<> self(this);
    tObjectRef<cEntity> carrierRef(carrier);
    for (const tObjectRef<cEntity>& held : passengers) {
        auto* passenger = dynamic_cast<cActorEntity*>(held.Get());
        if (passenger == nullptr)
            continue;
        WatchPassenger(passenger);
        if (!passenger->Alive)
            continue;
        auto* liveCarrier = dynamic_cast<cActorEntity*>(carrierRef.Get());
        // The carrier waits only for passengers who are to come back. The sender names the one
        // waited for, and OnPassengerDeath uses the same sender to release the carrier.
        if (mode != kUnmountCritical && liveCarrier != nullptr) {
            auto* wait = new cCmdWaitForMe;
            wait->SetQueuing(kQueuingInterrupt);
            wait->SetSender(passenger);
            liveCarrier->ReceiveCommand(wait, false);
        }
        // The carrier has just handled a command, so the reference is asked again before the raw
        // passenger pointer is used.
        if (held.Get() == nullptr)
            continue;
        auto* unmount = new cCmdUnmount;
        unmount->SetQueuing(kQueuingClassDefault);
        unmount->SetCmdFlags(0);
        passenger->ReceiveCommand(unmount, true);
        if (held.Get() == nullptr || self.Get() == nullptr)
            continue;
        cUnitAIComponent* passengerAI = cUnitAIComponent::Of(passenger);
        liveCarrier = dynamic_cast<cActorEntity*>(carrierRef.Get());
        if (mode != kUnmountCritical) {
            if (passengerAI != nullptr)
                passengerAI->RefreshLists(0.0f, 2, liveCarrier);
            // Both orders are appended so that they follow the unmount order: get out, clear the
            // area, then mount the same carrier. Mode 3 gives the clearing flags 3, mode 1 gives
            // 0.
            auto* clear = new cCmdClearArea;
            clear->SetQueuing(kQueuingAppend);
            clear->SetMountTarget(liveCarrier);
            clear->SetCmdFlags(ClearAreaFlagsOf(mode));
            passenger->ReceiveCommand(clear, false);
            auto* mount = new cCmdMount;
            mount->SetQueuing(kQueuingAppend);
            mount->SetMovementGroupSize(1);
            mount->SetCmdFlags(0);
            mount->SetTarget(liveCarrier);
            passenger->ReceiveCommand(mount, false);
        } else if (passengerAI != nullptr && liveCarrier != nullptr) {
            passengerAI->AddDisabledMountTarget(liveCarrier, -1);
        }
        if (self.Get() == nullptr)
            return;
    }
    // Without this reset each later Update would order the passengers out again, and a leftover 3
    // would hide a new Raise(1).
    m_UnmountMode = 0;
}

void cUAIUnmounter::WatchPassenger(cEntity* passenger)
{
    // Walking backwards lets entries be removed on the way: taking out index 2 leaves 0 and 1,
    // still to be visited, where they were.
    for (int32_t i = m_WatchedPassengers.GetCount() - 1; i >= 0; --i) {
        if (m_WatchedPassengers[i].Get() == static_cast<cReferencedObject*>(passenger))
            return;
        // A passenger that is gone took its listener with it.
        if (m_WatchedPassengers[i].Get() == nullptr)
            m_WatchedPassengers.RemoveAt(i);
    }
    m_WatchedPassengers.Add(tObjectRef<>(passenger));
    GetMessageManager()->AddListener(cMessageListener::Make<&cUAIUnmounter::OnPassengerDeath>(
        this, cMessageListener::kFilterSenderAndType, passenger, DamageClassId(), kDRSimpleDeath));
}

void cUAIUnmounter::OnPassengerDeath(cRoutedMessage* message)
{
    auto* carrier = dynamic_cast<cActorEntity*>(GetCarrier());
    auto* dead = dynamic_cast<cEntity*>(message->GetSender());
    // A carrier that is dying itself waits for nobody: its passengers die with it.
    if (carrier == nullptr || !carrier->Alive || dead == nullptr)
        return;
    // This goes out for any watched passenger that dies, without asking whether the carrier is
    // waiting for it.
    auto* command = new cCmdDontWaitForMe;
    command->SetQueuing(kQueuingInterrupt);
    command->SetSender(dead);
    carrier->ReceiveCommand(command, false);
}

// ---- The unit AI's side: an unmounter while the unit has a mount point.

void cUnitAIComponent::RebindUnmounter()
{
    cActorEntity* actor = GetActor();
    auto* unmounter = dynamic_cast<cUAIUnmounter*>(m_Unmounter.Get());
    if (actor == nullptr || actor->GetMountPoint() == nullptr) {
        SetUnmounter(nullptr);
        return;
    }
    // An existing unmounter is kept along with its pending mode and watched passengers; SetOwner
    // then picks up the current mount point and damage listeners.
    if (unmounter == nullptr) {
        unmounter = new cUAIUnmounter;
        SetUnmounter(unmounter);
    }
    unmounter->SetOwner(this);
}

void cUnitAIComponent::SetUnmounter(cReferencedObject* unmounter)
{
    cReferencedObject* previous = m_Unmounter.Get();
    m_Unmounter = unmounter;
    // The member already holds the new value when the old object is deleted. The comparison
    // matters when the same object is set again, which would otherwise delete the one just stored.
    if (previous != nullptr && previous != unmounter)
        delete previous;
}

cUAIUnmounter* cUnitAIComponent::GetUnmounterObject() const { return dynamic_cast<cUAIUnmounter*>(m_Unmounter.Get()); }

// A unit without a mount point has no unmounter, so this and the next call do nothing for it.
// Evaluating only raises the mode; no passenger moves until UpdateUnmounter runs.
void cUnitAIComponent::EvaluateUnmounter(float dt)
{
    if (cUAIUnmounter* unmounter = GetUnmounterObject())
        unmounter->Evaluate(dt);
}

void cUnitAIComponent::UpdateUnmounter()
{
    if (cUAIUnmounter* unmounter = GetUnmounterObject())
        unmounter->Update();
}
