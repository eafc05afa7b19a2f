// The receivers of shelters: buildings pass a share of each hit to the units inside; vehicles take hits by
// the side struck, wear their turret and tracks, become wrecks and send their crews out.
#include <cmath>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/PlainMessage.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/QVWorld.h"

// Exposes the building's permeability by name through its getter and setter;
// cDRBuilding::ReceiveDamage multiplies it into the share of a hit that reaches the units inside.
void cDRBuildingBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cDRBuildingBase::GetPermeability, &cDRBuildingBase::SetPermeability>("Permeability"));
}

QV_DEFINE_DESCRIPTOR(cDRBuildingBase, cDRSimpleBase, Creatable, &cDRBuildingBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cDRBuilding, cDRSimple, Creatable)

namespace
{
constexpr int32_t kShelterStream = 1;
// Dealt in place of the remaining points when those exceed the occupant's hit points.
constexpr float kOccupantBlow = 1000.0f;
// A quarter of pi, 45 degrees: the half width of the front sector and of the rear one in
// SelectSide.
constexpr float kSideLimit = 0.7853982f;
constexpr float kHalfTurnAngle = 3.14159265f;

// A hit without a weapon, or with a weapon that has no template, gets the neutral factor 1, so
// only the shelter's own and the global permeability count.
float PermeabilityOf(cWeapon* weapon)
{
    return weapon != nullptr && weapon->GetTemplate() != nullptr ? weapon->GetTemplate()->GetPermeabilityModifier()
                                                                 : 1.0f;
}

// Keeps a share at 1 at most, so occupants are never handed more points than the hit carried.
// There is no lower bound here.
float Capped(float f) { return f > 1.0f ? 1.0f : f; }

// Only the finished state counts: a unit still digging in, or one without the controller, gets no
// dig-in factor.
bool IsDugIn(cEntity* entity)
{
    const cDiginController* digin = FindComponentKind<cDiginController>(entity);
    return digin != nullptr && digin->GetDiginState() == kDiginDone;
}

// A soldier throwing an explosive: his weapon's shots carry a compound damage.
bool IsGrenadier(cEntity* attacker, cWeapon* weapon)
{
    if (dynamic_cast<cSoldier*>(attacker) == nullptr || weapon == nullptr || weapon->GetTemplate() == nullptr)
        return false;
    const cShotBase* shot = weapon->GetTemplate()->GetShotBase();
    return shot != nullptr && dynamic_cast<cCompoundDamage*>(shot->GetDamage()) != nullptr;
}

// Numbers sent by the vehicle code: 0 wreck destroyed, 1 turret lost, 2 turret working, 3 tracks
// lost, 4 tracks working. A plain message carries the filler value and ignores the attacker;
// otherwise the attacker is the parameter and may be null.
void DispatchVehicle(cReferencedObject* sender, int32_t number, cEntity* attacker, bool plain)
{
    if (plain)
    {
        DispatchPlainMessage(sender, cDRVehicle::GetClassDescriptor()->GetClassId(), number);
        return;
    }
    tMessageParameter<cEntity*> parameter(attacker);
    GetMessageManager()->Dispatch(sender, static_cast<int32_t>(cDRVehicle::GetClassDescriptor()->GetClassId()), number,
                                  cString(), &parameter);
}

// The order that sends a unit out of its seat, made by name: the weapons never link the orders.
tQMessageBase* MakeUnmountOrder()
{
    // Both lookups run once, on the first call, and their results are kept. A class not registered
    // by then stays null, and every later call returns null too.
    static const cClassDescriptor* const order = cClassRegistry::FindClass(cString("cCmdUnmount"));
    static const cClassDescriptor* const queued = cClassRegistry::FindClass(cString("tQMessageBase"));
    if (order == nullptr || queued == nullptr || !order->IsKindOf(queued))
        return nullptr;
    // The queued order's only base chain is cObject's, so the object and the order share their address.
    return reinterpret_cast<tQMessageBase*>(order->CreateInstance());
}
} // namespace

// Picks one living occupant in a single pass, favouring later seats. The k-th living one weighs
// k(k+1)(k+2) and replaces the candidate with the chance weight / total. With three alive the
// weights are 6, 24 and 60, so their final chances are 6/90, 24/90 and 60/90. The first is always
// taken, as its weight equals the total. Null means no mount point or nobody alive; the position
// plays no part.
cEntity* cDRSimple::PickOccupant(tVec3)
{
    cMountPoint* mount = FindComponentKind<cMountPoint>(GetOwner());
    if (mount == nullptr)
        return nullptr;
    cEntity* candidate = nullptr;
    int32_t k = 0;
    int32_t total = 0;
    for (int32_t seat = 0; seat < mount->GetMountPositionCount(); ++seat)
    {
        cMountPoint::cMounted* record = mount->GetMountedAt(seat);
        auto* unit = record != nullptr ? dynamic_cast<cEntity*>(record->GetSoldierRef().Get()) : nullptr;
        cDRSimple* receiver = FindComponentKind<cDRSimple>(unit);
        if (receiver == nullptr || !receiver->IsAlive())
            continue;
        // Counts living occupants, not seats, so empty seats and dead units do not shift the
        // weights. Each one counted also costs a draw from the shelter stream.
        ++k;
        const int32_t weight = k * (k + 1) * (k + 2);
        total += weight;
        if (GetRandomInt(kShelterStream, 1, total) <= weight)
            candidate = unit;
    }
    return candidate;
}

// Spends the points on one occupant after another. With 100 points and a picked occupant of 30,
// that one takes a blow of 1000 and 70 points go on; if the next has 80, it takes the 70 and the
// passing ends. The blow keeps the hit's own level.
void cDRSimple::PassToOccupants(const cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon,
                                tVec3 position)
{
    // Each hit handed on can run listeners that delete this receiver, the attacker or the weapon,
    // so all three are held by reference and read again after every call.
    tObjectRef<cDRSimple> self(this);
    tObjectRef<cEntity> heldAttacker(attacker);
    tObjectRef<cWeapon> heldWeapon(weapon);
    float left = value.GetHP();
    while (left > 0.0f)
    {
        cEntity* occupant = PickOccupant(position);
        if (occupant == nullptr)
            break;
        tObjectRef<cEntity> heldOccupant(occupant);
        cDRSimple* receiver = FindComponentKind<cDRSimple>(occupant);
        if (receiver == nullptr)
            return;
        // Read before the hit, because the points used up are those the occupant had, not those it
        // loses.
        const float h = receiver->GetBody()->GetHP();
        const bool blow = h < left;
        cDamageValue hit(blow ? kOccupantBlow : left, value.GetLevel());
        receiver->ReceiveDamage(hit, blast, heldAttacker.Get(), heldWeapon.Get(), position, false);
        if (self.Get() == nullptr)
            return;
        cDRSimple* after = FindComponentKind<cDRSimple>(heldOccupant.Get());
        // The kill is announced only while the shelter itself lives. An occupant whose entity or
        // receiver is gone after the hit counts as killed.
        if (IsAlive() && (after == nullptr || !after->IsAlive()))
        {
            DispatchWithAttacker(kDRSimpleOccupantKilled, heldAttacker.Get());
            if (self.Get() == nullptr)
                return;
        }
        // The occupant had enough hit points to take all that was left, so nothing remains to pass
        // on.
        if (!blow)
            break;
        const float before = left;
        left -= h;
        // Hit points too small to lower the value would keep the passing going for ever.
        if (!(left < before))
            break;
    }
    // With nobody alive inside, the unit's movement actor is released from the movement manager.
    // This is reached even when no points were passed, but not after the early returns above.
    if (PickOccupant(position) == nullptr)
        if (auto* unit = dynamic_cast<cUnit*>(GetOwner()); unit != nullptr && unit->GetMovementActor() != nullptr)
        {
            cQVWorld* world = cQVWorld::GetCurrentQVWorld();
            if (auto* manager = dynamic_cast<cMovementManager*>(world != nullptr ? world->GetMovementManager() : nullptr))
                manager->ReleaseActorMovement(unit->GetMovementActor(), false);
        }
}

// The building takes the hit first, then its occupants get a share. With a weapon modifier of 1.5,
// a building permeability of 0.5 and a global setting of 1, the share is 0.75, so 40 points pass
// on 30. A modifier of 3 would give 1.5, which is capped to 1.
void cDRBuilding::ReceiveDamage(cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position,
                                bool)
{
    NoteHitFrom(weapon, attacker, position);
    tObjectRef<cDRSimple> self(this);
    tObjectRef<cEntity> heldAttacker(attacker);
    tObjectRef<cWeapon> heldWeapon(weapon);
    AnnounceWithAttacker(kDRSimpleHit, attacker);
    // The hit has been announced by now even if the gate is closed or the building is
    // invulnerable; in those cases neither it nor its occupants are damaged.
    if (self.Get() == nullptr || IsDamageGateClosed(GetOwner()) || GetInvulnerable())
        return;
    const float gp = kGlobalPermeabilitySetting.Get();
    // The value goes in by reference, so the occupants' share below is taken from whatever this
    // call leaves in it.
    cDRSimple::ReceiveDamage(value, blast, heldAttacker.Get(), heldWeapon.Get(), position, false);
    if (self.Get() == nullptr)
        return;
    const auto* base = dynamic_cast<const cDRBuildingBase*>(GetReceiverBase());
    const float f = Capped(PermeabilityOf(heldWeapon.Get()) * (base != nullptr ? base->GetPermeability() : 1.0f) * gp);
    PassToOccupants(cDamageValue(value.GetHP() * f, value.GetLevel()), blast, heldAttacker.Get(), heldWeapon.Get(),
                    position);
}

cDRVehicleBase* cDRVehicle::GetVehicleBase() const { return dynamic_cast<cDRVehicleBase*>(GetBase()); }

cDRVehicle::~cDRVehicle()
{
    if (cObjectGroups* groups = cObjectGroups::GetInstance())
        groups->Remove(cString("Wrecks"), GetOwner());
}

void cDRVehicle::SetBase(cComponentBase* base)
{
    cDRSimple::SetBase(base);
    cDRVehicleBase* vehicleBase = GetVehicleBase();
    if (vehicleBase == nullptr)
        return;
    // The template is shared by every vehicle of its kind and stays as it was read: a hit on a side it
    // lacks takes that side's defaults.
    if (vehicleBase->GetSideCount() < 3)
        Platform::DebugOutput("A vehicle receiver template has fewer than three armour sides; it is not completed, "
                              "and hits on the missing ones take a side's defaults\n");
    // Each vehicle wears down its own copy of the wreck, since the template's is shared.
    m_ActWreck.SetHP(vehicleBase->GetWreck()->GetHP());
    m_ActWreck.SetLevel(vehicleBase->GetWreck()->GetLevel());
}

void cDRVehicle::OnEntityNotify()
{
    // A loaded battle's vehicle has its body and wreck as they were saved, level and all.
    if (IsResumingSavedGame())
        return;
    // A fresh start scales the wreck by the saved health: a template wreck of 200 with a health of
    // 0.5 starts at 100.
    RestoreBody();
    if (cDRVehicleBase* base = GetVehicleBase())
        m_ActWreck.SetHP(base->GetWreck()->GetHP() * m_WreckHealth);
}

void cDRVehicle::Serialize(cInfArchiveContext& context)
{
    // A level of the editor writes the wreck's health as it stands. A running game's receiver writes its own,
    // which a later start sets the wreck from, beside the wreck itself: a save must not change the battle.
    const float own = m_WreckHealth;
    const bool editorWrite = context.Direction != cInfArchiveContext::kReading && GetOwner() != nullptr &&
                             !GetOwner()->IsGameStarted();
    // The health is worked out from the wreck as it stands, so 150 of 200 is written as 0.75. A
    // template wreck without hit points leaves the field alone and avoids a division by zero.
    if (editorWrite)
        if (cDRVehicleBase* base = GetVehicleBase(); base != nullptr && base->GetWreck()->GetHP() > 0.0f)
            m_WreckHealth = m_ActWreck.GetHP() / base->GetWreck()->GetHP();
    cDRSimple::Serialize(context);
    // The computed health was only for the write; the receiver gets its own value back.
    if (editorWrite)
        m_WreckHealth = own;
}

// Any value above zero keeps the weapons active and sends 2; zero or less switches them off and
// sends 1. The message goes out on every call, even if the value did not change.
void cDRVehicle::SetTurretPercent(float percent)
{
    m_TurretPercent = percent;
    // A saved game holds the weapon manager's own state, and what heard of the loss heard of it then.
    if (IsReadingSavedGame())
        return;
    if (auto* manager = FindComponentKind<cWeaponManager>(GetOwner()))
        manager->SetActive(percent > 0.0f);
    DispatchVehicle(GetOwner(), percent > 0.0f ? 2 : 1, nullptr, true);
}

// Works like the turret setter, sending 4 above zero and 3 otherwise, but has no component to
// switch.
void cDRVehicle::SetCaterpillarPercent(float percent)
{
    m_CaterpillarPercent = percent;
    if (IsReadingSavedGame())
        return;
    DispatchVehicle(GetOwner(), percent > 0.0f ? 4 : 3, nullptr, true);
}

// Sorts a world point by its angle to the vehicle's facing, seen from above: 0 is the front (under
// 45 degrees), 2 the rear (over 135) and 1 either flank. Facing along x, a point offset by (10, 3)
// lies at about 17 degrees and gives 0, (0, 5) gives 1 and (-10, 0) gives 2.
int32_t cDRVehicle::SelectSide(float x, float y, float z)
{
    auto* qv = dynamic_cast<cQVEntity*>(GetOwner());
    tVec3 u = qv != nullptr ? qv->GetDirection() : tVec3();
    u.z = 0.0f;
    const float ul = u.Length();
    // A zero length leaves a zero vector rather than dividing by it. The dot product is then 0,
    // the angle 90 degrees, and the answer the flank.
    u = ul > 0.0f ? u * (1.0f / ul) : tVec3();
    tVec3 d = tVec3(x, y, z) - (qv != nullptr ? qv->GetPosition() : tVec3());
    d.z = 0.0f;
    const float dl = d.Length();
    d = dl > 0.0f ? d * (1.0f / dl) : tVec3();
    float dot = u.x * d.x + u.y * d.y;
    // Rounding can push the product of two unit vectors slightly past 1, where acos would return
    // NaN and both comparisons would fail.
    dot = dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot;
    const float a = std::acos(dot);
    if (a < kSideLimit)
        return 0;
    if (a > kHalfTurnAngle - kSideLimit)
        return 2;
    return 1;
}

// Without a point there is no side to choose, so the template's general level is given.
float cDRVehicle::GetArmourLevel(const tVec3* point)
{
    cDRVehicleBase* base = GetVehicleBase();
    if (base == nullptr)
        return cDRSimple::GetArmourLevel(point);
    if (point == nullptr)
        return base->GetArmourLevel();
    return base->GetSideLevel(SelectSide(point->x, point->y, point->z));
}

// Rolls for the loss of the turret. A turret at 0.6 with an amount of 1 gives the bar 60, so a
// roll above 60 destroys it; an amount of 2 lowers the bar to 20. The roll is drawn even for a
// vehicle without a turret.
void cDRVehicle::DamageTurret(cEntity* attacker, float amount)
{
    cDRVehicleBase* base = GetVehicleBase();
    const int32_t r = GetRandomInt(kShelterStream, base != nullptr ? base->GetRndMin() : 0,
                                   base != nullptr ? base->GetRndMax() : 0);
    // A turret already at zero is not lost or announced again.
    if (100.0f * (1.0f - (1.0f - m_TurretPercent) * amount) < static_cast<float>(r) && base != nullptr &&
        base->GetHasTurret() && m_TurretPercent != 0.0f)
    {
        m_TurretPercent = 0.0f;
        if (auto* manager = FindComponentKind<cWeaponManager>(GetOwner()))
            manager->SetActive(false);
        DispatchVehicle(GetOwner(), 1, attacker, false);
    }
}

// The same kind of roll for the tracks, without a multiplier: at 0.3 the bar is 30 and a higher
// roll breaks them.
void cDRVehicle::DamageCaterpillar(cEntity* attacker)
{
    cDRVehicleBase* base = GetVehicleBase();
    const int32_t r = GetRandomInt(kShelterStream, base != nullptr ? base->GetRndMin() : 0,
                                   base != nullptr ? base->GetRndMax() : 0);
    if (100.0f * m_CaterpillarPercent < static_cast<float>(r) && base != nullptr && base->GetHasCaterpillar() &&
        m_CaterpillarPercent != 0.0f)
    {
        m_CaterpillarPercent = 0.0f;
        DispatchVehicle(GetOwner(), 3, attacker, false);
    }
}

// Wears down the wreck of a dead vehicle. Templates with an indestructible wreck ignore the hit.
void cDRVehicle::DamageWreck(const cDamageValue& value, bool, tVec3)
{
    cDRVehicleBase* base = GetVehicleBase();
    if (base == nullptr || !base->GetWreckDestructable())
        return;
    // A plane that has died but not yet crashed is spared; its wreck can be hit only after the
    // crash.
    if (const cPlaneController* plane = FindComponentKind<cPlaneController>(GetOwner()); plane != nullptr && !plane->GetCrashed())
        return;
    // Once this brings the wreck to zero, ReceiveDamage stops calling here, so message 0 is sent
    // once for that wreck.
    m_ActWreck.TakePointDamage(value, GetOwner());
    if (m_ActWreck.GetHP() > 0.0f)
        return;
    tObjectRef<cDRSimple> self(this);
    DispatchVehicle(GetOwner(), 0, nullptr, true);
    if (self.Get() == nullptr)
        return;
    if (auto* qv = dynamic_cast<cQVEntity*>(GetOwner()))
        qv->SetDiedAt(GetTimeManager()->GetTime(kGameLogicDomain));
    if (cObjectGroups* groups = cObjectGroups::GetInstance())
        groups->Add(cString("REC_Wrecks"), GetOwner());
}

void cDRVehicle::EjectCrew()
{
    cMountPoint* mount = FindComponentKind<cMountPoint>(GetOwner());
    if (mount == nullptr)
        return;
    // The crew as it sits now, each once: a unit that does not leave at once keeps its seat and must not
    // be ordered again and again.
    std::vector<tObjectRef<cEntity>> crew;
    for (int32_t seat = 0; seat < mount->GetMountPositionCount(); ++seat)
        if (cMountPoint::cMounted* record = mount->GetMountedAt(seat))
            if (auto* unit = dynamic_cast<cEntity*>(record->GetSoldierRef().Get()))
                crew.emplace_back(unit);
    // Orders can delete units further down the list; the held references then read null and are
    // skipped, as are the dead.
    for (tObjectRef<cEntity>& held : crew)
    {
        auto* unit = dynamic_cast<cActorEntity*>(held.Get());
        if (unit == nullptr || !unit->GetAlive())
            continue;
        if (tQMessageBase* order = MakeUnmountOrder())
            unit->ReceiveCommand(order, true);
    }
}

// Takes a hit in a fixed order: the struck side's armour and the body, the occupants, death if it
// came, wear of turret and tracks, then the closing announcements. Most steps can run listeners
// that delete this receiver, hence the repeated checks of self before members are touched again.
void cDRVehicle::ReceiveDamage(cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position,
                               bool)
{
    NoteHitFrom(weapon, attacker, position);
    tObjectRef<cDRSimple> self(this);
    tObjectRef<cEntity> heldAttacker(attacker);
    tObjectRef<cWeapon> heldWeapon(weapon);
    AnnounceWithAttacker(kDRSimpleHit, attacker);
    cEntity* own = GetOwner();
    if (self.Get() == nullptr || IsDamageGateClosed(own) || GetInvulnerable())
        return;
    // A hit on a dead vehicle goes to the wreck as it came, without difficulty, side or dig-in
    // factors, and only while the wreck has hit points left.
    if (!IsAlive())
    {
        if (m_ActWreck.GetHP() > 0.0f)
            DamageWreck(value, blast, position);
        return;
    }
    cDRVehicleBase* base = GetVehicleBase();
    if (base == nullptr)
        return;
    // The difficulty factor is written into the caller's value. The dig-in factor below touches
    // only the copy.
    value.SetHP(GetDifficultyMultiplier(attacker) * value.GetHP());
    const float gp = kGlobalPermeabilitySetting.Get();
    cDamageValue taken(value.GetHP(), value.GetLevel());
    const bool mine = dynamic_cast<cMine*>(attacker) != nullptr;
    int32_t side = SelectSide(position.x, position.y, position.z);
    // Mines, and hits flagged as side hits, count as flank hits wherever the point lies.
    if (mine || *GetSideHit())
        side = 1;
    const float hpBefore = GetBody()->GetHP();
    // Being dug in does not protect the rear.
    const bool dugIn = IsDugIn(own) && side != 2;
    const bool artillery = dynamic_cast<cArtillery*>(weapon) != nullptr || dynamic_cast<cBombWeapon*>(weapon) != nullptr;
    const bool flame = dynamic_cast<cFlamethrower*>(weapon) != nullptr;
    float f = dugIn ? kDiginDamageSetting.Get() : 1.0f;
    // Artillery and bombs ignore the digging-in, and flame skips the factor altogether.
    if (artillery)
        f = 1.0f;
    if (!flame)
        taken.SetHP(taken.GetHP() * f);
    static const cSideDesc kDefaultSide;
    const cSideDesc* struck = side >= 0 && side < base->GetSideCount() ? base->GetSideAt(side) : &kDefaultSide;
    // The body holds a single armour level, so it must be set to the struck side's before the
    // damage is taken.
    GetBody()->SetLevel(struck->GetLevel());
    GetBody()->TakePointDamage(taken, own);
    if (self.Get() == nullptr)
        return;
    const float permeability = struck->GetPermeability();
    // The occupants' share is of the hit after the dig-in factor, not of the points the body lost.
    const float share = Capped(PermeabilityOf(heldWeapon.Get()) * permeability * gp);
    PassToOccupants(cDamageValue(taken.GetHP() * share, taken.GetLevel()), blast, heldAttacker.Get(), heldWeapon.Get(),
                    position);
    if (self.Get() == nullptr)
        return;
    // True only for the hit that kills; later ones go to the wreck above.
    if (!IsAlive() && hpBefore > 0.0f)
    {
        // The crew is ordered out before the rounds below, so those who leave at once are no
        // longer seated to be hit.
        EjectCrew();
        // Up to twenty small hits of 48 points at level 1 for those still seated. An occupant with
        // 20 hit points takes the heavy blow and 28 go on to another. The vehicle is already dead,
        // so these kills are not announced as occupant kills.
        for (int32_t round = 0; round < 20 && self.Get() != nullptr; ++round)
            PassToOccupants(cDamageValue(48.0f, 1), false, heldAttacker.Get(), heldWeapon.Get(), tVec3());
        if (self.Get() == nullptr)
            return;
        // Set before the death is announced, so listeners already find the entity dead.
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(GetOwner()))
            damageable->SetAlive(false);
        AnnounceWithAttacker(kDRSimpleDeath, heldAttacker.Get(), cString("DamageableEntity Death"));
        if (self.Get() == nullptr)
            return;
        OnDeath(blast, &position, heldAttacker.Get());
        if (self.Get() == nullptr)
            return;
    }
    // The plain pointers may be stale after the calls above; from here on they are what the
    // references still hold, possibly null.
    weapon = heldWeapon.Get();
    attacker = heldAttacker.Get();
    // The wear of the turret and the tracks by the share of the full hit points this hit took.
    const float full = base->GetBody()->GetHP();
    // With 400 full points, a hit from 220 to 180 gives r0 = 0.55, r1 = 0.45 and lost = 0.1. A
    // template body without hit points gives zeros, so nothing wears.
    const float r0 = full > 0.0f ? hpBefore / full : 0.0f;
    const float r1 = full > 0.0f ? GetBody()->GetHP() / full : 0.0f;
    const float lost = full > 0.0f ? (hpBefore - GetBody()->GetHP()) / full : 0.0f;
    const float defCat = kDefCatBaseModSetting.Get();
    const float defTurret = kDefTurretBaseModSetting.Get();
    float turretSelected = 1.0f;
    float catSelected = 1.0f;
    float catSide = 1.0f;
    float catDig = dugIn ? kCatDiginModSetting.Get() : 1.0f;
    const bool grenadier = IsGrenadier(attacker, weapon);
    // 1 aims at the turret and 2 at the tracks. Mines and grenadiers always count as aimed at the
    // tracks.
    int32_t location = *GetTargetLocation();
    if (mine || grenadier)
        location = 2;
    if (location == 1)
        turretSelected = kTurretSelectedModSetting.Get();
    if (location == 2)
        catSelected = kCaterpillarSelectedModSetting.Get();
    // The front and the rear use the setting; flank hits keep the factor 1.
    if (side != 1)
        catSide = kCatSideModSetting.Get();
    // Flame wears the tracks alike from every side, dug in or not.
    if (flame)
    {
        catSide = 1.0f;
        catDig = 1.0f;
    }
    if (artillery)
        catDig = 1.0f;
    // Wear follows the share of full hit points lost. With all factors at 1, a loss of 0.1 takes
    // 0.1 from each part.
    m_TurretPercent -= defTurret * turretSelected * lost;
    m_CaterpillarPercent -= catSide * catSelected * catDig * defCat * lost;
    if (m_TurretPercent < 0.0f)
        m_TurretPercent = 0.0f;
    if (m_CaterpillarPercent < 0.0f)
        m_CaterpillarPercent = 0.0f;
    const float limit = kAuxDestLimitSetting.Get();
    // Fires only on the hit that carries the health across the limit: with a limit of 0.5, going
    // from 0.55 to 0.45 rolls for both parts, while later hits below it do not.
    if (r0 >= limit && r1 < limit)
    {
        DamageTurret(attacker, 1.0f);
        if (self.Get() == nullptr)
            return;
        DamageCaterpillar(attacker);
        if (self.Get() == nullptr)
            return;
    }
    // Artillery not fired by a soldier rolls for the turret once more, its template scaling the
    // chance. Bombs roll with the plain chance.
    if (auto* shell = dynamic_cast<cArtillery*>(weapon); shell != nullptr && dynamic_cast<cSoldier*>(attacker) == nullptr)
    {
        const auto* shellBase = dynamic_cast<const cArtilleryBase*>(shell->GetTemplate());
        DamageTurret(attacker, shellBase != nullptr ? shellBase->GetTurretDestChanceMult() : 1.0f);
    }
    else if (dynamic_cast<cBombWeapon*>(weapon) != nullptr)
        DamageTurret(attacker, 1.0f);
    if (self.Get() == nullptr)
        return;
    if (mine)
        DamageCaterpillar(attacker);
    else if (grenadier)
    {
        // Unlike DamageCaterpillar, this bar ignores how worn the tracks are. With a setting of 30
        // and all factors at 1 it is 70, and a roll above that breaks them.
        const float q = 100.0f - kGrenadierDamagePSetting.Get() * catSide * catSelected * catDig * defCat;
        const int32_t r = GetRandomInt(kShelterStream, base->GetRndMin(), base->GetRndMax());
        if (static_cast<float>(r) > q && m_CaterpillarPercent != 0.0f && base->GetHasCaterpillar())
        {
            m_CaterpillarPercent = 0.0f;
            DispatchVehicle(GetOwner(), 3, attacker, false);
        }
    }
    if (self.Get() == nullptr)
        return;
    // The flag has served this hit and must not turn the next one into a flank hit.
    SetSideHit(false);
    if (auto* looks = FindComponentKind<cUnitDamageController>(GetOwner()))
        looks->OnDamaged();
    AnnounceWithAttacker(kDRSimpleHitDelivered, heldAttacker.Get());
    if (self.Get() == nullptr)
        return;
    AnnounceWithAttacker(kDRSimpleHealthChanged, heldAttacker.Get());
    if (self.Get() == nullptr)
        return;
    // Reset after the announcements, so their listeners can still read the location. 3 is neither
    // turret nor tracks, so no aiming factor applies until a new one is set.
    SetTargetLocation(3);
    GetMountOrders()->ScheduleInterfaceTick();
}
