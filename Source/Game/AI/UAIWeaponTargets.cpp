// The weapon AI's target work: scores of targets, positions and headings, the checks of whether and when the
// weapon can attack a target, the selection pass that keeps the best target of each kind, aiming, and the
// hints the weapon gives the unit AI's position and heading choice.
#include <algorithm>
#include <cmath>

#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/UAIWeapon.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
// Slightly more than half a turn, so a wrapped heading stays below it. The methods here read a
// heading above it as "the unit's own heading now", and a turret whose limits lie beyond it on
// both sides counts as free to turn all the way round.
constexpr float kAboveHalfTurn = float(kPi) + 0.0001f;
// A building whose command executor is in this state is refused as a target by CheckEntityTarget.
constexpr int32_t kStateBuildingMelee = 36;
// The shoot-angle test and the turn-range test of the weapon's arc.
constexpr int32_t kArcShootAngle = 1;
constexpr int32_t kArcTurnRange = 3;
// Stands for "where the unit is now"; as the p argument of CheckEntityTarget it stands for the
// target's known position instead. The tests look at x < 0 alone, so a real place handed to these
// methods must not have a negative x.
const tVec3 kCurrentPlace{-1.0f, -1.0f, -1.0f};

// True when at least one of the given bits is set, not when all are. Callers rely on this when
// they pass a union, such as kCheckCannotAttack | kCheckNotHostile.
bool HasBits(int32_t bits, int32_t bit) { return (bits & bit) != 0; }

// Null for an entity that cannot be damaged, which the checks report as dead and the scores rate
// as 0.
cDRSimple* ReceiverOf(cEntity* entity)
{
    auto* damageable = KindCast<cDamageableEntity>(entity);
    return damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
}

const cWeaponBase* TemplateOf(const cWeapon* weapon) { return weapon != nullptr ? weapon->GetTemplate() : nullptr; }

float Length(const tVec3& v) { return std::sqrt(v.Dot(v)); }
} // namespace

// The stored owner goes first, and the unit's own component is the fallback. The result can still
// be null, so callers test it.
cUnitAIComponent* cUAIWeapon::GetUnitAI() const
{
    return m_OwnerAI != nullptr ? m_OwnerAI : cUnitAIComponent::Of(m_Unit.Get());
}

bool cUAIWeapon::UnitCanMove() const
{
    cActorEntity* actor = AsActor(m_Unit.Get());
    return actor != nullptr && actor->CanMove();
}

bool cUAIWeapon::UnitCanTurn() const
{
    cActorEntity* actor = AsActor(m_Unit.Get());
    return actor != nullptr && actor->CanTurn();
}

// Without a weapon nothing lies inside the arc. The mode picks the shoot-angle or the turn-range
// test, and a and b are the limits handed on to the weapon.
bool cUAIWeapon::IsInShootAngle(const tVec3& target, int32_t mode, const tVec3& from, float heading, float a, float b)
{
    cWeapon* weapon = m_Weapon.Get();
    return weapon != nullptr && weapon->IsInFiringArc(target, mode, from, heading, a, b);
}

bool cUAIWeapon::IsEntityInShootAngle(cEntity* target, int32_t mode, const tVec3& from, float heading, float a,
                                      float b)
{
    cWeapon* weapon = m_Weapon.Get();
    return weapon != nullptr && weapon->IsEntityInFiringArc(target, mode, from.x, from.y, from.z, heading, a, b);
}

// Gives the place where the unit AI last saw the target rather than where it really is, so checks
// and scores do not follow an actor that has moved out of sight. Only actors have records.
tVec3 cUAIWeapon::KnownPositionOf(cEntity* entity)
{
    // The record at hand is the one a look-up would find.
    if (const cEnemyUnit* record = m_RecordAtHand.Get(); record != nullptr && record->GetUnit() == entity)
        return record->GetLastSeenPos();
    if (AsActor(entity) != nullptr)
        if (cUnitAIComponent* ai = GetUnitAI()) {
            // A look-up flag is passed here, unlike the calls in AimAt and the hint methods, which
            // pass no flags. The index is tested at both ends because the actor may have no
            // record.
            const int32_t index = ai->RegisterEnemy(entity, cFlags(kUAILookUpOnly));
            if (index >= 0 && index < ai->GetEnemyCount() && ai->GetEnemyAt(index) != nullptr)
                return ai->GetEnemyAt(index)->GetLastSeenPos();
        }
    // Reached for targets that are not actors and for actors without a record: their real position
    // is used.
    return PositionOf(entity);
}

// A record holds one state per weapon, found by the weapon's index. An index outside the record's
// list is ignored, and so is a null record, which lets callers pass candidates that came without
// one.
void cUAIWeapon::StoreTargetState(cEnemyUnit* record, int32_t code) const
{
    const cWeapon* weapon = m_Weapon.Get();
    if (record == nullptr || weapon == nullptr)
        return;
    const int32_t index = weapon->GetWeaponIndex();
    if (index >= 0 && index < record->GetTargetStateCount())
        record->GetTargetStateAt(index)->SetValue(code);
}

// ---- Scores

float cUAIWeapon::GetRangeFactor(float distance, bool useWeaponRange, cEntity* target)
{
    // Inside the range the factor is 1. Outside it drops at once to about 0.083 (0.1 / 1.2) and
    // then falls slowly: 10 units too far gives 0.1 / 2.2, about 0.045. It does not reach 0, so of
    // two targets out of range the nearer one to the range still scores higher.
    const cWeaponBase* base = TemplateOf(m_Weapon.Get());
    float upper = 0.0f;
    if (useWeaponRange) {
        upper = base != nullptr ? base->GetMaxRange() : 0.0f;
    } else if (cActorEntity* unit = AsActor(m_Unit.Get())) {
        // For a target that is not in sight the limit is the unit's inner sight radius, scaled by
        // how easily that actor is detected, instead of the weapon's reach.
        upper = unit->GetFOWRangeInnerRadius();
        if (cActorEntity* actor = AsActor(target))
            upper *= actor->GetActDetectionModifier();
    }
    const float lower = base != nullptr ? base->GetMinRange() : 0.0f;
    if (distance < lower)
        return 0.1f / (1.2f + 0.1f * (lower - distance));
    if (distance > upper)
        return 0.1f / (1.2f + 0.1f * (distance - upper));
    return 1.0f;
}

// Rates how well a direction points at the angle: 1 straight at it, 0.5 a quarter turn off, 0
// directly away. With useTurret set, a turret weapon is judged by where its turret points, not its
// hull.
float cUAIWeapon::GetDirectionFactor(float heading, float angle, bool useTurret)
{
    float direction = heading;
    const cWeaponBase* base = TemplateOf(m_Weapon.Get());
    cActorEntity* unit = AsActor(m_Unit.Get());
    if (base != nullptr && base->GetOnTurret() && useTurret && unit != nullptr) {
        const cTurretController* turret = unit->GetTurretController();
        const cTurretControllerBase* turretBase = unit->GetTurretControllerBase();
        if (turret != nullptr && turretBase != nullptr) {
            // A turret without a stop can reach any direction, so the heading of the hull makes no
            // difference.
            if (turretBase->GetMinTurretAngle() < -kAboveHalfTurn && turretBase->GetMaxTurretAngle() > kAboveHalfTurn)
                return 1.0f;
            // The turret angle is measured with a quarter turn as straight ahead: with a turret
            // angle of pi/2 the direction equals the hull's heading.
            direction = turret->GetTurretAngle() - float(kPi) / 2.0f + heading;
        }
    }
    return 1.0f - std::fabs(WrapAngle(direction - angle)) / float(kPi);
}

bool cUAIWeapon::HasLineOfFire(cEntity* target, const tVec3& position, tVec3 from, bool stopAtFirstClearPoint)
{
    cWeapon* weapon = m_Weapon.Get();
    // Artillery skips the test altogether, so terrain and obstacles do not rule out its targets.
    if (KindCast<cArtillery>(weapon) != nullptr)
        return true;
    cEntity* unit = m_Unit.Get();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cLOFManager* lof = world != nullptr ? world->GetLOFManager() : nullptr;
    auto* shooter = dynamic_cast<cLOFEntity*>(unit);
    // A level without the line-of-fire service blocks nothing, as the weapon itself sees it.
    if (lof == nullptr || shooter == nullptr || weapon == nullptr)
        return true;
    // The mount of a mounted soldier is left out of the test, or it could block the fire of its
    // own rider.
    tPtrArray<cObject*> ignore(1);
    if (IsMountedSoldier(unit))
        if (cEntity* mount = MountOf(unit))
            ignore.Add(mount);
    tVec3 muzzle;
    weapon->GetFirePosition(muzzle);
    // A place the unit might stand is on the ground: the move goals and the anchor hints have z 0, and a
    // line from under the terrain is blocked at its first step.
    if (world != nullptr)
        from.z = std::max(from.z, world->GetHeightAt(from));
    // Lifts the place by the muzzle's present height above the unit's origin. With the unit at z
    // 10, the muzzle at 12 and ground of height 5 at the tested place, the line starts at 7. This
    // must follow the ground correction, or the muzzle height would be lost in the maximum.
    from.z += muzzle.z - PositionOf(unit).z;
    if (target != nullptr) {
        auto* aimed = dynamic_cast<cLOFEntity*>(target);
        return aimed != nullptr && lof->GetLineOfFireToEntity(from, shooter, aimed, &ignore, stopAtFirstClearPoint) > 0.0f;
    }
    return lof->GetLineOfFireToPoint(from, shooter, position, &ignore) > 0.0f;
}

// Adds one weighted part per requested option bit and leaves the sum to the caller, who normalises
// it. The place and heading may be hypothetical, which is how positions, facings and mount seats
// are compared. A null target or unit gives an empty score. turnA and turnB serve only the
// turn-range part.
cWeightedScore cUAIWeapon::ScoreEntity(cEntity* target, cEnemyUnit* record, int32_t options, tVec3 from,
                                       float heading, float turnA, float turnB)
{
    cWeightedScore score;
    cEntity* unit = m_Unit.Get();
    if (target == nullptr || unit == nullptr)
        return score;
    const cUAIWeaponBase* w = GetDefaultWeaponSettings();
    // An airplane as the shooter is not rated by shoot angle, whatever the caller asked for.
    if (IsAirplane(unit))
        options &= ~kScoreShootAngle;
    const bool currentPlace = from.x < 0.0f;
    const bool currentHeading = heading > kAboveHalfTurn;
    if (currentPlace)
        from = PositionOf(unit);
    if (currentHeading)
        heading = HeadingOf(unit);
    cUnitAIComponent* ai = GetUnitAI();
    cActorEntity* actorTarget = AsActor(target);
    float distance = 0.0f;
    float angle = 0.0f;
    // The record's distance and direction hold for the unit as it stands now. For any other place
    // or heading they are worked out again from the last seen position.
    if (record != nullptr && currentPlace && currentHeading) {
        distance = record->GetDistance();
        angle = record->GetDirection();
    } else {
        // A record is used only when it belongs to this target; otherwise the known position is
        // looked up.
        const tVec3 p = record != nullptr && record->GetUnit() == target ? record->GetLastSeenPos() : KnownPositionOf(target);
        const tVec3 way = p - from;
        angle = HeadingTowards(from, p);
        distance = Length(way);
    }
    cDRSimple* receiver = ReceiverOf(target);
    if (HasBits(options, kScoreDamageability)) {
        const float f = GetDamageFactor(target);
        // The curve punishes weak damage hard: a factor of 1 gives 1, 0.5 gives 0.5^0.4, about
        // 0.76, 0.2 gives 0.2, and 0.1 gives 0.1^2 = 0.01. Zero is handled apart because the
        // exponent divides by f.
        score.Add(w->GetTSWDamageability(), f != 0.0f ? std::pow(f, 0.2f / f) : 0.0f);
    }
    if (HasBits(options, kScoreRange)) {
        // A target in sight, or one that is not an actor, is rated by weapon range. An unseen
        // actor is rated by the range at which the unit could detect it.
        const bool seen = actorTarget == nullptr || (ai != nullptr && ai->CanSee(target));
        score.Add(w->GetTSWDistance(), GetRangeFactor(distance, seen, target));
    }
    if (HasBits(options, kScoreDamage)) {
        float value = 0.0f;
        auto* damageable = KindCast<cDamageableEntity>(target);
        if (receiver != nullptr && damageable != nullptr) {
            const float most = damageable->GetMaxHitPoints();
            // The more damaged the target, the higher the value: 30 of 120 hit points left gives 1
            // - 0.25 = 0.75. Hit points below zero count as zero, so the value does not rise above
            // 1.
            float r = most != 0.0f ? receiver->GetBody()->GetHP() / most : 0.0f;
            if (r < 0.0f)
                r = 0.0f;
            value = 1.0f - r;
        }
        score.Add(w->GetTSWDamage(), value);
    }
    if (HasBits(options, kScoreAlive))
        score.Add(w->GetTSWAlive(), receiver != nullptr && receiver->IsAlive() ? 1.0f : 0.0f);
    if (HasBits(options, kScoreEnemy)) {
        const int32_t team = TeamOf(unit);
        // Hostility is judged by the team the target appears to have to the unit's team, not by
        // its real one.
        score.Add(w->GetTSWEnemy(), Relation(TeamSeenBy(target, team), team) == kHostile ? 1.0f : 0.0f);
    }
    if (HasBits(options, kScoreShootAngle)) {
        // This option adds two parts: whether the target is inside the arc, and how far the weapon
        // is from pointing at it. The second still tells targets apart when all lie outside.
        const bool inside = IsEntityInShootAngle(target, kArcShootAngle, from, heading, kCurrentAngle, kCurrentAngle);
        score.Add(w->GetTSWInShootAngle(), inside ? 1.0f : 0.0f);
        score.Add(w->GetTSWDirection(), GetDirectionFactor(heading, angle, !HasBits(options, kScoreIgnoreTurret)));
    }
    if (HasBits(options, kScoreTurnRange))
        score.Add(w->GetTSWTurnRange(),
                  IsEntityInShootAngle(target, kArcTurnRange, from, heading, turnA, turnB) ? 1.0f : 0.0f);
    if (HasBits(options, kScoreThreat)) {
        float threat = 0.0f;
        // The record's threat is preferred, with the unit AI asked only when there is no record.
        // Targets that are not actors pose no threat.
        if (actorTarget != nullptr)
            threat = record != nullptr ? record->GetThreat() : ai != nullptr ? ai->GetThreat(target) : 0.0f;
        score.Add(w->GetTSWThreat(), threat);
    }
    if (HasBits(options, kScoreLineOfFire))
        score.Add(w->GetTSWLOF(),
                  HasLineOfFire(target, tVec3{}, from, !HasBits(options, kScoreWholeLineOfFire)) ? 1.0f : 0.0f);
    if (HasBits(options, kScoreCurrent)) {
        cWeapon* weapon = m_Weapon.Get();
        // Rates the target the weapon already aims at higher, which works against switching
        // between targets of nearly equal score.
        const bool aimed = weapon != nullptr && weapon->GetTargetIsEntity() && weapon->GetTargetEntity().Get() == target;
        score.Add(w->GetTSWCurrent(), aimed ? 1.0f : 0.0f);
    }
    if (HasBits(options, kScoreAttacker))
        score.Add(w->GetTSWAttacker(), record != nullptr && record->GetAttacker() ? 1.0f : 0.0f);
    if (HasBits(options, kScoreSynchronize)) {
        cActorEntity* actor = AsActor(unit);
        // The part is added only for units with this sync behaviour; for others neither the weight
        // nor the value enters the score.
        if (actor != nullptr && actor->GetEffectiveSyncTargetsBehavior() == 2) {
            float value = 0.0f;
            if (actorTarget != nullptr) {
                const cUnitAIComponent* targetAI = cUnitAIComponent::Of(target);
                // Damage already on its way to the target, less this weapon's own share if it aims
                // there, so that the weapon does not count its own fire as help from others.
                float q = targetAI != nullptr ? targetAI->GetProjectedDamage() : 0.0f;
                cWeapon* weapon = m_Weapon.Get();
                if (weapon != nullptr && weapon->GetTargetIsEntity() && weapon->GetTargetEntity().Get() == target)
                    q -= GetExpectedDamage(target);
                auto* damageable = KindCast<cDamageableEntity>(target);
                const float h = damageable != nullptr ? damageable->GetHitPoints() : 0.0f;
                // Favours targets that others have nearly finished and drops those they will
                // finish anyway. With 100 hit points, 60 projected damage gives 0.6, 90 gives 0.9,
                // and 120 gives 0. The h > 0 test also prevents a division by zero.
                value = h >= q && h > 0.0f ? q / h : 0.0f;
            }
            score.Add(w->GetTSWSynchronize(), value);
        }
    }
    // A target without a record counts as unpenalised. SelectTargets sets the penalty on records
    // whose candidate failed the full check.
    if (HasBits(options, kScorePenalty))
        score.Add(w->GetTSWPenalty(), record == nullptr || record->GetPenalty() <= 0.0f ? 1.0f : 0.0f);
    return score;
}

// The counterpart of ScoreEntity for a point on the map. Only the range, shoot-angle and
// line-of-fire options have an effect; other bits are ignored, since a point has no health, team
// or threat.
cWeightedScore cUAIWeapon::ScorePosition(const tVec3& target, int32_t options, tVec3 from, float heading,
                                         float turnA, float turnB)
{
    cWeightedScore score;
    cEntity* unit = m_Unit.Get();
    if (unit == nullptr)
        return score;
    const cUAIWeaponBase* w = GetDefaultWeaponSettings();
    if (from.x < 0.0f)
        from = PositionOf(unit);
    if (heading > kAboveHalfTurn)
        heading = HeadingOf(unit);
    const float distance = Length(target - from);
    const float angle = HeadingTowards(from, target);
    // A point needs no sighting, so weapon range is used in each case.
    if (HasBits(options, kScoreRange))
        score.Add(w->GetTSWDistance(), GetRangeFactor(distance, true, nullptr));
    if (HasBits(options, kScoreShootAngle)) {
        score.Add(w->GetTSWInShootAngle(),
                  IsInShootAngle(target, kArcShootAngle, from, heading, turnA, turnB) ? 1.0f : 0.0f);
        score.Add(w->GetTSWDirection(), GetDirectionFactor(heading, angle, !HasBits(options, kScoreIgnoreTurret)));
    }
    if (HasBits(options, kScoreLineOfFire))
        score.Add(w->GetTSWLOF(),
                  HasLineOfFire(nullptr, target, from, !HasBits(options, kScoreWholeLineOfFire)) ? 1.0f : 0.0f);
    return score;
}

// Rates a place the unit might move to by how well the best target could be engaged from there,
// looking at range and, on request, line of fire. The heading is left out because the unit can
// turn after it arrives. Without a best entity or position the result is 0.
float cUAIWeapon::ScorePositionForBestTarget(const tVec3& position, bool withLineOfFire)
{
    const int32_t options = kScoreRange | (withLineOfFire ? kScoreLineOfFire : 0);
    const int32_t type = m_BestTarget.Target.GetType();
    float s = 0.0f;
    if (type == kAttackTargetEntity)
        s = ScoreEntity(m_BestTarget.Target.GetEntity(), m_BestTarget.Enemy.Get(), options, position, kCurrentAngle,
                        kCurrentAngle, kCurrentAngle)
                .Normalised();
    else if (type == kAttackTargetPosition)
        s = ScorePosition(m_BestTarget.Target.GetPosition(), options, position, kCurrentAngle, kCurrentAngle,
                          kCurrentAngle)
                .Normalised();
    else
        return 0.0f;
    cWeightedScore weighted;
    weighted.Add(GetDefaultWeaponSettings()->GetPSWTargetScore(), s);
    return weighted.Normalised();
}

// Rates a heading by the shoot angle it gives. An entity is taken from the turn target and a
// position from the best target; when both exist the result is their mean, so 0.8 and 0.4 give
// 0.6. With neither it is 0.
float cUAIWeapon::ScoreFacing(float heading)
{
    float total = 0.0f;
    int32_t n = 0;
    if (m_TurnTarget.Target.GetType() == kAttackTargetEntity) {
        total += ScoreEntity(m_TurnTarget.Target.GetEntity(), m_TurnTarget.Enemy.Get(), kScoreShootAngle, kCurrentPlace,
                             heading, kCurrentAngle, kCurrentAngle)
                     .Normalised();
        ++n;
    }
    if (m_BestTarget.Target.GetType() == kAttackTargetPosition) {
        total += ScorePosition(m_BestTarget.Target.GetPosition(), kScoreShootAngle, kCurrentPlace, heading,
                               kCurrentAngle, kCurrentAngle)
                     .Normalised();
        ++n;
    }
    return n != 0 ? total / float(n) : 0.0f;
}

// Rates a seat of a mount by how well the best target could be engaged from it, using the seat's
// own place and heading. An index outside the seat list, or an entity without seats, gives 0.
float cUAIWeapon::ScoreMountPosition(cEntity* mount, int32_t positionIndex)
{
    cActorEntity* carrier = AsActor(mount);
    cMountPoint* seats = carrier != nullptr ? carrier->GetMountPoint() : nullptr;
    const cMountPointBase* seatsBase = carrier != nullptr ? carrier->GetMountPointBase() : nullptr;
    if (seats == nullptr || positionIndex < 0 || positionIndex >= seats->GetMountPositionCount())
        return 0.0f;
    const cMountPosition* seat = seats->GetMountPosition(positionIndex);
    tVec3 from;
    seat->GetPosition(from);
    const float heading = seat->GetHeading();
    const float shoot = seatsBase != nullptr ? seatsBase->GetShootAngle() : 0.0f;
    const int32_t options = kScoreLineOfFire | kScoreRange | kScoreTurnRange;
    float total = 0.0f;
    int32_t n = 0;
    const int32_t type = m_BestTarget.Target.GetType();
    if (type == kAttackTargetEntity) {
        // The turn range spans the mount's shoot angle to both sides of the seat's heading:
        // heading 1.0 and shoot angle 0.5 give 0.5 to 1.5.
        total += ScoreEntity(m_BestTarget.Target.GetEntity(), m_BestTarget.Enemy.Get(), options, from, heading,
                             heading - shoot, heading + shoot)
                     .Normalised();
        ++n;
    } else if (type == kAttackTargetPosition) {
        total += ScorePosition(m_BestTarget.Target.GetPosition(), options, from, heading, heading - shoot,
                               heading + shoot)
                     .Normalised();
        ++n;
    }
    // At most one of the two branches ran, so n is 0 or 1 and the division changes nothing.
    return n != 0 ? total / float(n) : 0.0f;
}

// ---- Checks

int32_t cUAIWeapon::CheckEntityTarget(cEntity* target, int32_t options, tVec3 from, float heading, float turnA,
                                      float turnB, tVec3 p)
{
    cUnitAIComponent* ai = GetUnitAI();
    cWeapon* weapon = m_Weapon.Get();
    cEntity* unit = m_Unit.Get();
    if (ai == nullptr || !ai->IsRunning() || weapon == nullptr || !weapon->GetEnabled() || unit == nullptr ||
        !unit->IsActive() || target == nullptr)
        return kCheckCannotAttack;
    if (KindCast<cBuilding>(target) != nullptr && ExecutorStateNumber(target) == kStateBuildingMelee)
        return kCheckCannotAttack;
    cDRSimple* receiver = ReceiverOf(target);
    if (receiver == nullptr)
        return kCheckCannotAttack | kCheckTargetDead;
    if (!receiver->IsAlive()) {
        auto* vehicleReceiver = dynamic_cast<cDRVehicle*>(receiver);
        const cDRVehicleBase* vehicleBase = vehicleReceiver != nullptr ? vehicleReceiver->GetVehicleBase() : nullptr;
        // A dead target is refused unless the caller accepts wrecks and this is a vehicle wreck
        // that is still intact and whose settings let it be destroyed.
        const bool wreck = HasBits(options, kCheckOptAcceptWreck) && vehicleReceiver != nullptr &&
                           vehicleReceiver->IsIntactWreck() && vehicleBase != nullptr &&
                           vehicleBase->GetWreckDestructable();
        if (!wreck)
            return kCheckCannotAttack | kCheckTargetDead;
    }
    const cWeaponBase* base = weapon->GetTemplate();
    // A weapon without a template fails here, which is why base is used without a null test
    // further down.
    const bool kindAttacked = base != nullptr && (IsAirplane(target) ? base->GetAttackPlanes() : base->GetAttackGround());
    if (!kindAttacked)
        return kCheckCannotAttack | kCheckWrongTargetKind;
    if ((HasBits(options, kCheckOptLineOfFire) || HasBits(options, kCheckOptRange)) && from.x < 0.0f)
        from = PositionOf(unit);
    if (HasBits(options, kCheckOptAngles) && heading > kAboveHalfTurn)
        heading = HeadingOf(unit);
    if ((HasBits(options, kCheckOptAngles) || HasBits(options, kCheckOptRange)) && p.x < 0.0f)
        p = KnownPositionOf(target);
    // The answer for failures that a better place could cure: a unit able to move may fire after
    // moving, while an immobile one cannot attack at all.
    const int32_t base4 = UnitCanMove() ? kCheckCanFireAfterMoving : kCheckCannotAttack;
    if (HasBits(options, kCheckOptAngles) && !IsInShootAngle(p, kArcTurnRange, from, heading, turnA, turnB))
        return base4 | kCheckBeyondTurnRange;
    int32_t extra = 0;
    cActorEntity* actorTarget = AsActor(target);
    // Not being hostile is normally just noted and carried along in the later results; only with
    // the hostile-only option does it rule out the attack. Targets that are not actors are not
    // tested for it.
    if (actorTarget != nullptr && !ai->IsHostile(target))
        extra = HasBits(options, kCheckOptHostileOnly) ? kCheckNotHostile | kCheckCannotAttack : kCheckNotHostile;
    if (HasBits(options, kCheckOptRange)) {
        const float d = Length(from - p);
        // Both limits belong to the range: a distance equal to the minimum or maximum passes.
        if (d < base->GetMinRange() || d > base->GetMaxRange())
            return base4 | extra | kCheckOutOfRange;
    }
    if (HasBits(options, kCheckOptLineOfFire) &&
        !HasLineOfFire(target, tVec3{}, from, !HasBits(options, kCheckOptWholeLineOfFire)))
        return base4 | extra | kCheckNoLineOfFire;
    if (actorTarget != nullptr) {
        // Takes the unit's team as the target's team sees it. If the two are allied, the target
        // need not be in sight; otherwise it must be.
        const int32_t shown = TeamSeenBy(unit, TeamOf(target));
        if (Relation(TeamOf(target), shown) != kAllied && !ai->CanSee(target))
            return base4 | extra | kCheckNotSeen;
    }
    // Tested last, so "can fire after turning" is reported only once the requested range and line
    // of fire, and the sighting, have passed. Moving is reported as well, because a unit that
    // moves can also change its heading.
    if (HasBits(options, kCheckOptAngles) &&
        !IsInShootAngle(p, kArcShootAngle, from, heading, kCurrentAngle, kCurrentAngle))
        return (UnitCanTurn() ? kCheckCanFireAfterTurning | kCheckCanFireAfterMoving : kCheckCannotAttack) | extra |
               kCheckOutsideShootAngle;
    // A target ruled out only by hostility must not receive the "can fire" bits, so extra is
    // returned alone in that case.
    return HasBits(extra, kCheckCannotAttack) ? extra : extra | kCheckAll;
}

// As for entities, but without the tests for life, hostility and sight. A position counts as
// ground, so a weapon that attacks only planes is refused.
int32_t cUAIWeapon::CheckPositionTarget(const tVec3& p, int32_t options, tVec3 from, float heading, float turnA,
                                        float turnB)
{
    cUnitAIComponent* ai = GetUnitAI();
    cWeapon* weapon = m_Weapon.Get();
    cEntity* unit = m_Unit.Get();
    const cWeaponBase* base = TemplateOf(weapon);
    if (ai == nullptr || !ai->IsRunning() || weapon == nullptr || !weapon->GetEnabled() || unit == nullptr ||
        !unit->IsActive() || base == nullptr || !base->GetAttackGround())
        return kCheckCannotAttack;
    if ((HasBits(options, kCheckOptLineOfFire) || HasBits(options, kCheckOptRange)) && from.x < 0.0f)
        from = PositionOf(unit);
    if (HasBits(options, kCheckOptAngles) && heading > kAboveHalfTurn)
        heading = HeadingOf(unit);
    const int32_t base4 = UnitCanMove() ? kCheckCanFireAfterMoving : kCheckCannotAttack;
    if (HasBits(options, kCheckOptAngles) && !IsInShootAngle(p, kArcTurnRange, from, heading, turnA, turnB))
        return base4 | kCheckBeyondTurnRange;
    if (HasBits(options, kCheckOptRange)) {
        const float d = Length(from - p);
        if (d < base->GetMinRange() || d > base->GetMaxRange())
            return base4 | kCheckOutOfRange;
    }
    // Here the shoot angle comes before the line of fire, the reverse of the entity check. A point
    // outside the arc is therefore reported as reachable by turning without its line having been
    // tested.
    if (HasBits(options, kCheckOptAngles) &&
        !IsInShootAngle(p, kArcShootAngle, from, heading, kCurrentAngle, kCurrentAngle))
        return (UnitCanTurn() ? kCheckCanFireAfterTurning | kCheckCanFireAfterMoving : kCheckCannotAttack) |
               kCheckOutsideShootAngle;
    if (HasBits(options, kCheckOptLineOfFire) &&
        !HasLineOfFire(nullptr, p, from, !HasBits(options, kCheckOptWholeLineOfFire)))
        return base4 | kCheckNoLineOfFire;
    return kCheckAll;
}

// A mounted soldier who cannot reach the point from his present seat may reach it from another, so
// a failed check is repeated for the mount's seats when the caller asks for that.
int32_t cSoldierUAIWeapon::CheckPositionTarget(const tVec3& p, int32_t options, tVec3 from, float heading,
                                               float turnA, float turnB)
{
    int32_t result = cUAIWeapon::CheckPositionTarget(p, options, from, heading, turnA, turnB);
    // Only failures of range or turn range are worth a retry, as a change of seat alters place and
    // heading. A unit able to move gets "after moving" from the base check and does not come this
    // far.
    const bool blocked = HasBits(result, kCheckCannotAttack) && HasBits(result, kCheckOutOfRange | kCheckBeyondTurnRange);
    cEntity* unit = GetUnit();
    if (!blocked || !HasBits(options, kCheckOptMountRetry) || !IsMountedSoldier(unit))
        return result;
    cActorEntity* mount = AsActor(MountOf(unit));
    cMountPoint* seats = mount != nullptr ? mount->GetMountPoint() : nullptr;
    const cMountPointBase* seatsBase = mount != nullptr ? mount->GetMountPointBase() : nullptr;
    if (seats == nullptr)
        return result;
    const float shoot = seatsBase != nullptr ? seatsBase->GetShootAngle() : 0.0f;
    for (int32_t i = 0; i < seats->GetMountPositionCount(); ++i) {
        const cMountPosition* seat = seats->GetMountPosition(i);
        tVec3 place;
        seat->GetPosition(place);
        const float h = seat->GetHeading();
        // Calls the base version directly and clears the retry bit, so the retry cannot start
        // another round of seats.
        const int32_t again =
            cUAIWeapon::CheckPositionTarget(p, options & ~kCheckOptMountRetry, place, h, h - shoot, h + shoot);
        // Firing from a different seat takes a change of place, hence "after moving" and not
        // "now". The bits with the original reason stay set.
        if (HasBits(again, kCheckCanFireNow))
            result = (result & ~kCheckCannotAttack) | kCheckCanFireAfterMoving;
    }
    return result;
}

// Sends the target to the check for its type. The default covers a cleared target, which passes
// with all bits: SelectTargets can thus hand an empty candidate through its final checks and store
// it as "no target".
int32_t cUAIWeapon::CheckTarget(const cAttackTarget& target, int32_t options, tVec3 from, float heading)
{
    switch (target.GetType()) {
    case kAttackTargetEntity:
        return CheckEntityTarget(target.GetEntity(), options, from, heading, kCurrentAngle, kCurrentAngle,
                                 kCurrentPlace);
    case kAttackTargetPosition:
        return CheckPositionTarget(target.GetPosition(), options, from, heading, kCurrentAngle, kCurrentAngle);
    case 3:
        return kCheckCannotAttack;
    default:
        return kCheckAll;
    }
}

// ---- Selection

void cUAIWeapon::KeepCandidate(cTargetChoice& place, cEntity* entity, float score, cEnemyUnit* record)
{
    place.Target.SetEntityRef(entity);
    place.Target.SetType(kAttackTargetEntity);
    place.Score = score;
    place.Enemy = record;
}

// Checks one candidate, scores it, and enters it for each of the three places it qualifies for.
// The line of fire is left out of both steps; SelectTargets tests it later for the fire and turn
// winners alone.
void cUAIWeapon::EvaluateCandidate(cEntity* candidate, cEnemyUnit* record, int32_t candidates)
{
    if (candidate == nullptr)
        return;
    // Thins out long lists to spread the work over several passes. The division is on integers: up
    // to 9 candidates are all examined, 12 give 1 / 2 = 0.5, and 23 give 1 / 4 = 0.25.
    const float p = candidates <= 5 ? 1.0f : 1.0f / float(candidates / 5);
    // Airplanes examine all candidates and draw no number. Other units draw one even when p is 1,
    // so a change in the order or count of calls shifts later draws from this stream.
    if (!IsAirplane(m_Unit.Get()) && GetRandomFloat(kDecisionStream, 0.0f, 1.0f) > p)
        return;
    // Lets KnownPositionOf use this record without a look-up. It is valid only during this
    // candidate's check and score, so both ways out below clear it.
    m_RecordAtHand = record;
    const int32_t code = CheckEntityTarget(candidate, kCheckEveryButLineOfFire, kCurrentPlace, kCurrentAngle,
                                           kCurrentAngle, kCurrentAngle, kCurrentPlace);
    StoreTargetState(record, code);
    if (HasBits(code, kCheckCannotAttack | kCheckNotHostile)) {
        m_RecordAtHand = nullptr;
        return;
    }
    const float s = ScoreEntity(candidate, record, kScoreEveryButLineOfFire, kCurrentPlace, kCurrentAngle,
                                kCurrentAngle, kCurrentAngle)
                        .Normalised();
    m_RecordAtHand = nullptr;
    // The three tests are independent, so one candidate can win all places. The comparison is
    // strict: the first of two equal scores stays, and a score of 0 is not kept because the
    // cleared places start at 0.
    if (s > m_FireCandidate.Score && HasBits(code, kCheckCanFireNow))
        KeepCandidate(m_FireCandidate, candidate, s, record);
    if (s > m_TurnCandidate.Score && HasBits(code, kCheckCanFireAfterTurning))
        KeepCandidate(m_TurnCandidate, candidate, s, record);
    if (s > m_BestCandidate.Score && HasBits(code, kCheckCanFireAfterMoving))
        KeepCandidate(m_BestCandidate, candidate, s, record);
}

// Enters a target from the last pass again, so that random thinning cannot drop it unexamined. The
// count of 0 makes the chance of being examined 1. Targets that are not actors are not entered
// again.
void cUAIWeapon::RevalidateTarget(const cTargetChoice& choice)
{
    if (choice.Target.GetType() != kAttackTargetEntity)
        return;
    cEntity* entity = choice.Target.GetEntity();
    if (AsActor(entity) != nullptr)
        EvaluateCandidate(entity, choice.Enemy.Get(), 0);
}

void cUAIWeapon::SelectTargets(const tPtrArray<cEntity*>* candidates)
{
    // Clears this weapon's state on the records of the old targets, since thinning may keep those
    // records from being written again in this pass.
    for (cTargetChoice* choice : {&m_FireTarget, &m_TurnTarget, &m_BestTarget})
        StoreTargetState(choice->Enemy.Get(), 0);
    // A cleared candidate names no entity or record either: the best one is copied whole into the best target,
    // and a save names records only by their place in the unit's list, so one left over from an earlier pass
    // would come back as none after a load.
    for (cTargetChoice* candidate : {&m_FireCandidate, &m_TurnCandidate, &m_BestCandidate}) {
        candidate->Target.SetType(0);
        candidate->Target.SetEntityRef(nullptr);
        candidate->Score = 0.0f;
        candidate->Enemy = nullptr;
    }
    // A locked weapon keeps its three targets; only the candidates and the states above have been
    // reset.
    if (HasBits(m_Flags->GetFlags(), kUAIWeaponLocked))
        return;
    cActorEntity* actor = AsActor(m_Unit.Get());
    const cCommandExecutorBase* executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    // A unit that may not attack or fire loses its fire target, while the turn and best targets
    // stay as they were.
    if (executorBase == nullptr || !executorBase->GetAbleToAttack() || !actor->CanAttack() ||
        actor->GetEffectiveFiringBehavior() == 0) {
        SetFireTarget(cTargetChoice());
        return;
    }
    if (m_OrderTarget.GetType() == 4) {
        // A copy: a candidate's check may reach entities that die meanwhile.
        tPtrArray<cEntity*> listed(1);
        for (int32_t i = 0; i < m_OrderTarget.GetEntityCount(); ++i)
            if (cEntity* entity = m_OrderTarget.GetEntityAt(i).Get())
                listed.Add(entity);
        for (cEntity* entity : listed)
            EvaluateCandidate(entity, nullptr, listed.GetCount());
    } else if (candidates != nullptr) {
        // Candidates from a given list come without records, so the winners carry none and a
        // failed final check sets no penalty for them.
        for (cEntity* entity : *candidates)
            EvaluateCandidate(entity, nullptr, candidates->GetCount());
    } else if (cUnitAIComponent* ai = GetUnitAI()) {
        // With this firing behaviour the unit engages any recorded enemy; otherwise only those
        // marked as attackers are considered.
        const bool atWill = actor->GetEffectiveFiringBehavior() == 2;
        const int32_t n = ai->GetEnemyCount();
        // The bound is read again at each step in case the list changes during a check, while n
        // keeps the first count so that the odds of thinning stay the same for the whole pass.
        for (int32_t i = 0; i < ai->GetEnemyCount(); ++i) {
            cEnemyUnit* record = ai->GetEnemyAt(i);
            if (record == nullptr || !(atWill || record->GetAttacker()))
                continue;
            cActorEntity* enemy = AsActor(record->GetUnit());
            if (enemy != nullptr && enemy->GetAITarget())
                EvaluateCandidate(enemy, record, n);
        }
    }
    // Must run before the targets are replaced below, so that the old ones compete with the new
    // candidates on fresh scores.
    RevalidateTarget(m_FireTarget);
    RevalidateTarget(m_TurnTarget);
    RevalidateTarget(m_BestTarget);
    const float penalty = GetDefaultWeaponSettings()->GetCantAttackPenalty();
    // The winner now gets the full check, line of fire included, which ranking left out. If it
    // fails, the penalty on its record lowers its score in later passes, so another target can
    // come forward. The best target skips this check, as it is one the unit may still have to move
    // towards.
    if (HasBits(CheckTarget(m_FireCandidate.Target, kCheckEvery, kCurrentPlace, kCurrentAngle), kCheckCanFireNow)) {
        SetFireTarget(m_FireCandidate);
    } else {
        SetFireTarget(cTargetChoice());
        if (cEnemyUnit* record = m_FireCandidate.Enemy.Get())
            record->SetPenalty(penalty);
    }
    if (HasBits(CheckTarget(m_TurnCandidate.Target, kCheckEvery, kCurrentPlace, kCurrentAngle),
            kCheckCanFireAfterTurning)) {
        m_TurnTarget = m_TurnCandidate;
    } else {
        m_TurnTarget.Target.SetType(0);
        m_TurnTarget.Score = 0.0f;
        if (cEnemyUnit* record = m_TurnCandidate.Enemy.Get())
            record->SetPenalty(penalty);
    }
    // Last: the best target's announcement reaches the unit's listeners.
    m_BestTarget = m_BestCandidate;
}

void cUAIWeapon::RefreshTargets()
{
    if (cWeapon* weapon = m_Weapon.Get(); weapon != nullptr && weapon->GetEnabled())
        SelectTargets(nullptr);
}

// Points the weapon at the target and, with commit, also makes it the standing order and the fire,
// turn and best target. Without commit the stored targets stay unchanged.
void cUAIWeapon::AimAt(const cAttackTarget& target, bool commit)
{
    // Held only while the weapon announces a new aim, whose listeners may end this weapon AI.
    tObjectRef<> self;
    bool announced = false;
    cWeapon* weapon = m_Weapon.Get();
    float s = 0.0f;
    cEnemyUnit* record = nullptr;
    const int32_t type = target.GetType();
    if (type == kAttackTargetNone) {
        self = this;
        announced = true;
        if (weapon != nullptr)
            weapon->ClearTarget();
    } else if (type == kAttackTargetPosition) {
        self = this;
        announced = true;
        if (weapon != nullptr)
            weapon->SetTargetPosition(target.GetPosition());
        s = ScorePosition(target.GetPosition(), kScoreEvery, kCurrentPlace, kCurrentAngle, kCurrentAngle,
                          kCurrentAngle)
                .Normalised();
    } else if (type == kAttackTargetEntity) {
        cEntity* entity = target.GetEntity();
        // A weapon already aimed at this entity is not aimed again, which avoids a needless
        // announcement.
        if (weapon != nullptr && !(weapon->GetTargetIsEntity() && weapon->GetTargetEntity().Get() == entity)) {
            self = this;
            weapon->SetTargetEntity(entity, target.GetLocation());
            // The reference is empty if a listener ended this weapon AI; no member may be touched
            // after that.
            if (self.Get() == nullptr)
                return;
        }
        if (target.GetEntity() == nullptr)
            return;
        s = ScoreEntity(entity, nullptr, kScoreEvery, kCurrentPlace, kCurrentAngle, kCurrentAngle, kCurrentAngle)
                .Normalised();
        if (cUnitAIComponent* ai = GetUnitAI(); ai != nullptr && AsActor(entity) != nullptr) {
            // The record is fetched so that the committed choices below can carry it. It stays
            // null for targets that are not actors or when the index is out of range.
            const int32_t index = ai->RegisterEnemy(entity, cFlags(0));
            record = index >= 0 && index < ai->GetEnemyCount() ? ai->GetEnemyAt(index) : nullptr;
        }
    }
    if ((announced && self.Get() == nullptr) || !commit)
        return;
    // A list of entities is stored only as the order: SelectTargets later evaluates its members
    // and picks the targets from them.
    m_OrderTarget = target;
    if (type == 4 || target.GetStoredType() == 4)
        return;
    // The choice handed to SetFireTarget carries just the target, so the score and record are
    // written into all three places afterwards.
    cTargetChoice order;
    order.Target = target;
    SetFireTarget(order);
    m_TurnTarget.Target = target;
    m_BestTarget.Target = target;
    m_BestTarget.Score = m_TurnTarget.Score = m_FireTarget.Score = s;
    m_BestTarget.Enemy = record;
    m_TurnTarget.Enemy = record;
    m_FireTarget.Enemy = record;
}

// ---- Hints

void cUAIWeapon::AddFiringPositionHints()
{
    // Suggests places from which the best target could be attacked better. A best score above the
    // limit means the present place is good enough, and no hints are given.
    cUnitAIComponent* ai = GetUnitAI();
    cEntity* unit = m_Unit.Get();
    const cWeaponBase* base = TemplateOf(m_Weapon.Get());
    const cUAIWeaponBase* w = GetDefaultWeaponSettings();
    const int32_t type = m_BestTarget.Target.GetType();
    if (ai == nullptr || unit == nullptr || base == nullptr || type == kAttackTargetNone ||
        m_BestTarget.Score > w->GetPosHintsScoreLimit())
        return;
    if (type == kAttackTargetEntity && AsActor(m_BestTarget.Target.GetEntity()) != nullptr)
        ai->RegisterEnemy(m_BestTarget.Target.GetEntity(), cFlags(0));
    // The type is read again instead of reusing the earlier value, so a best target cleared during
    // the registration above gives no hints.
    if (m_BestTarget.Target.GetType() == kAttackTargetNone)
        return;
    const tVec3 t = m_BestTarget.Target.GetTargetPosition();
    const tVec3 own = PositionOf(unit);
    const tVec3 v = own - t;
    const float length = Length(v);
    // When the unit stands exactly on the target there is no direction to use; the zero vector
    // avoids the division and puts the first hint on the target itself.
    const tVec3 u = length != 0.0f ? v * (1.0f / length) : tVec3{};
    // On the unit's side of the target, just inside maximum range: with a range of 40 the hint
    // lies 38 from the target. The margin keeps small inaccuracies of movement from ending out of
    // range.
    ai->AddPositionHint(t + u * (0.95f * base->GetMaxRange()));
    const int32_t lines = m_IsPrimary ? w->GetNLinePosHintsPrimary() : w->GetNLinePosHintsSecondary();
    for (int32_t i = 0; i < lines; ++i) {
        // Runs from -0.5 to 1.5 along the line through unit and target: 0 is the unit's place, 1
        // the target's, a negative value backs away, and 1.5 lies half the distance beyond the
        // target.
        const float k = 2.0f * GetRandomFloat(kDecisionStream, 0.0f, 1.0f) - 0.5f;
        ai->AddPositionHint(own - v * k);
    }
    ai->AddRandomPositionHints(m_IsPrimary ? w->GetNRandomPosHintsPrimary() : w->GetNRandomPosHintsSecondary(), 8);
}

// Suggests headings that bring the turn target into the arc: first the exact one, then random ones
// around the turn towards it.
void cUAIWeapon::AddDirectionHints()
{
    cUnitAIComponent* ai = GetUnitAI();
    cEntity* unit = m_Unit.Get();
    const int32_t type = m_TurnTarget.Target.GetType();
    if (ai == nullptr || unit == nullptr || type == kAttackTargetNone)
        return;
    if (type == kAttackTargetEntity && AsActor(m_TurnTarget.Target.GetEntity()) != nullptr)
        ai->RegisterEnemy(m_TurnTarget.Target.GetEntity(), cFlags(0));
    if (m_TurnTarget.Target.GetType() == kAttackTargetNone)
        return;
    const float a = HeadingTowards(PositionOf(unit), m_TurnTarget.Target.GetTargetPosition());
    ai->AddDirectionHint(a);
    const float heading = HeadingOf(unit);
    // Wrapping gives the short way round: from heading 3.0 to -3.0 the difference of -6.0 becomes
    // about 0.28.
    const float delta = WrapAngle(a - heading);
    const cUAIWeaponBase* w = GetDefaultWeaponSettings();
    const int32_t n = m_IsPrimary ? w->GetNDirHintsPrimary() : w->GetNDirHintsSecondary();
    // Spreads the hints from the present heading to half as far again past the target: with
    // heading 0 and delta 1 they fall between 0 and 1.5. The exact hint above counts towards n, so
    // n of 1 or less adds none here.
    for (int32_t i = 0; i < n - 1; ++i)
        ai->AddDirectionHint(WrapAngle(heading + delta * GetRandomFloat(kDecisionStream, 0.0f, 1.0f) * 1.5f));
}
