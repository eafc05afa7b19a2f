// Threat, power, defence, sight and hostility of units, and the morale that shots nearby lower.
#include <algorithm>
#include <cmath>

#include "Libs/Objects/KindCast.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
constexpr int32_t kCrawl = 2;

// A vehicle's wreck that still stands: the body is gone, the wreck value is above 0.
bool IsStandingWreck(cEntity* entity)
{
    auto* vehicle = KindCast<cVehicle>(entity);
    cDRVehicle* receiver = vehicle != nullptr ? vehicle->GetVehicleDamageReceiver() : nullptr;
    return receiver != nullptr && !receiver->IsAlive() && receiver->GetActWreck()->GetHP() > 0.0f;
}

tVec3 ShotPosition(cShot* shot)
{
    if (auto* direct = dynamic_cast<cDirectShot*>(shot))
        return direct->GetPosition();
    if (auto* flame = dynamic_cast<cFlame*>(shot))
        return flame->GetPosition();
    tVec3 target;
    shot->GetTargetPos(target);
    return target;
}
} // namespace

// Rates how dangerous an enemy is to this unit, from 0 towards 1. An entity without a unit AI is
// no threat.
float cUnitAIComponent::GetThreat(cEntity* entity)
{
    cActorEntity* enemy = AsActor(entity);
    cUnitAIComponent* enemyAI = Of(enemy);
    if (enemyAI == nullptr)
        return 0.0f;
    // Only the first weapon is looked at. A flamethrower there gives a fixed threat from the
    // template, or from the default settings without one, and the damage sum is skipped.
    if (const cWeaponManager* manager = enemy->GetWeaponManager();
        manager != nullptr && manager->GetWeaponCount() > 0 && dynamic_cast<const cFlamethrower*>(manager->GetWeaponAt(0)) != nullptr)
        return GetTemplate() != nullptr ? GetTemplate()->GetFlameThrowerThreat() : cUnitAIBase().GetFlameThrowerThreat();
    float damage = 0.0f;
    for (int32_t i = 0; i < enemyAI->GetWeaponAICount(); ++i)
        damage += enemyAI->GetWeaponAI(i)->GetExpectedDamage(m_Unit.Get());
    auto* own = KindCast<cDamageableEntity>(m_Unit.Get());
    const float body = own != nullptr ? own->GetMaxHitPoints() : 0.0f;
    // A receiver template without hit points is overwhelmed by any damage at all.
    if (!(body > 0.0f))
        return damage > 0.0f ? 1.0f : 0.0f;
    // The arc tangent squeezes any damage into the range up to 1. Damage of 25 against 100 hit
    // points gives atan(1), which is 0.5 after scaling; damage of 100 gives about 0.84.
    return float(std::atan(4.0f * damage / body) / (kPi / 2.0));
}

float cUnitAIComponent::GetPower()
{
    float power = 0.0f;
    for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i) {
        const cWeapon* weapon = m_WeaponAIs[i]->GetWeapon();
        const cWeaponBase* base = weapon != nullptr ? weapon->GetTemplate() : nullptr;
        const cShotBase* shot = base != nullptr ? base->GetShotBase() : nullptr;
        const cPointDamage* damage = shot != nullptr ? shot->GetDamage() : nullptr;
        // Each further weapon counts for less: two weapons of point level 6 add 6 and then 3,
        // giving 9.
        if (damage != nullptr)
            power += float(damage->GetPointLevel() / (i + 1));
    }
    if (auto* building = KindCast<cBuilding>(m_Unit.Get()))
        if (cMountPoint* mountPoint = building->GetMountPoint())
            for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i) {
                // A building adds 0.8 of the power of each living unit seated in it, so two
                // occupants of power 5 add 8. The test against the building itself keeps the
                // recursion from running on its own power.
                auto* unit = KindCast<cDamageableEntity>(SeatedUnitAt(*mountPoint, i));
                cUnitAIComponent* ai = Of(unit);
                if (unit != nullptr && unit != building && unit->IsAlive() && ai != nullptr)
                    power += 0.8f * ai->GetPower();
            }
    return power;
}

float cUnitAIComponent::GetDefence()
{
    auto* own = KindCast<cDamageableEntity>(m_Unit.Get());
    if (own == nullptr)
        return 0.0f;
    cDRSimpleBase* base = own->GetDamageReceiverBase();
    const float armour = base != nullptr ? base->GetArmourLevel() : 0.0f;
    // Uses the current hit points, so defence falls as the unit is damaged: armour 3 with 80 hit
    // points gives 11.
    return armour + 0.1f * own->GetHitPoints();
}

// The tests run from the broadest rule to the narrowest: allies, then buildings and static actors,
// are seen at any distance. Only what is left is judged by detection, visibility or range.
bool cUnitAIComponent::CanSee(cEntity* entity)
{
    const int32_t team = GetTeam();
    const int32_t relation = Relation(team, TeamSeenBy(entity, team));
    if (relation == kAllied)
        return true;
    cActorEntity* actor = AsActor(entity);
    const auto* actorBase = actor != nullptr ? KindCast<cActorEntityBase>(actor->GetEntityBase()) : nullptr;
    if (KindCast<cBuilding>(entity) != nullptr || (actorBase != nullptr && actorBase->GetStaticBehavior()))
        return true;
    // For a hostile entity the detection state alone decides; distance is not considered, and
    // something that is not an actor stays unseen.
    if (relation == kHostile)
        return actor != nullptr && actor->GetDetectionState()->GetVisible() == 1;
    if (!IsMultiplayerGame() && team == LocalPlayerTeam())
        return entity != nullptr && entity->IsVisible();
    // Here the entity is neither allied nor hostile, so plain distance decides. Without an actor
    // of its own the sight is 0 and nothing passes.
    const cActorEntity* self = GetActor();
    const float sight = self != nullptr ? self->GetSightRadius() : 0.0f;
    return std::sqrt(DistanceSquaredTo(entity)) < sight;
}

bool cUnitAIComponent::IsHostile(cEntity* entity)
{
    const int32_t team = GetTeam();
    const int32_t shown = TeamSeenBy(entity, team);
    if (ScopedRelation(shown, team) == kHostile)
        return true;
    // Only a vehicle or a building may be hostile beyond its side: the behaviour, which asks the orders
    // and the squad, is not asked of every friend classified.
    const bool isVehicle = KindCast<cVehicle>(entity) != nullptr;
    if (!isVehicle && KindCast<cBuilding>(entity) == nullptr)
        return false;
    cActorEntity* self = GetActor();
    // The fallback of 1 matches neither rule below, so without an actor only the relation between
    // the sides can make something hostile.
    const int32_t destroyEmpty = self != nullptr ? self->GetEffectiveDestroyEmptyBehavior() : 1;
    if (shown == 0 && destroyEmpty == 2)
        return true;
    // The side is not asked here: with behaviour 2 or 3 a standing vehicle wreck is a target
    // whoever owned it.
    return isVehicle && IsStandingWreck(entity) && (destroyEmpty == 2 || destroyEmpty == 3);
}

void cUnitAIComponent::OnShotNearby(cShot* shot)
{
    // Units of a human team do not lose morale to shots; UpdateMovementStyle leaves them alone as
    // well.
    if (shot == nullptr || IsOwnTeamHuman())
        return;
    cWeapon* weapon = *shot->GetWeapon();
    cEntity* shooter = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr;
    if (Relation(GetTeam(), TeamOf(shooter)) == kAllied)
        return;
    const cShotBase* base = shot->GetBase();
    // A shot that frightens nobody has no scare range to divide by.
    if (base == nullptr || !(base->GetScareRange() > 0.0f))
        return;
    const cUnitAIBase* settings = GetTemplate();
    const float multiplier = settings != nullptr ? settings->GetScareMultiplier() : 1.0f;
    const float distance = std::sqrt(DistanceSquared(ShotPosition(shot), GetUnitPosition()));
    // The loss shrinks with distance. With multiplier 1, scare value 0.5 and range 100, a shot 20
    // away costs 0.3, and from 50 on it costs nothing. The floor at 0 keeps a distant shot from
    // raising morale.
    const float loss = std::max(0.0f, multiplier * base->GetScareValue() - distance / base->GetScareRange());
    m_Moral = std::max(0.0f, m_Moral - loss);
    UpdateMovementStyle();
}

void cUnitAIComponent::RecoverMoral()
{
    const cUnitAIBase* settings = GetTemplate();
    const cUnitAIBase defaults;
    if (settings == nullptr)
        settings = &defaults;
    // This is the number of refreshes per second, so dividing the gain per second by it gives the
    // share of one call. A gain of 0.1 at 4 refreshes per second adds 0.025 each time.
    const float rate = settings->GetRefreshFrequency() * m_RefreshFrequencyMultiplier;
    // A stopped AI's multiplier may be 0: no refresh period, no recovery.
    if (rate > 0.0f)
        m_Moral = std::min(1.0f, m_Moral + settings->GetMoralIncreasePerSec() / rate);
    UpdateMovementStyle();
}

void cUnitAIComponent::UpdateMovementStyle()
{
    cActorEntity* actor = GetActor();
    cUnitController* controller = actor != nullptr ? actor->GetUnitController() : nullptr;
    // The style is left unchanged for human teams, for units without a controller and for mounted
    // ones.
    if (IsOwnTeamHuman() || controller == nullptr || controller->GetMounted())
        return;
    const cUnitAIBase* settings = GetTemplate();
    const cUnitAIBase defaults;
    if (settings == nullptr)
        settings = &defaults;
    // The controller reads the style at its next speed update once it asks the unit AI for it.
    if (m_MovementStyle != kCrawl && settings->GetCrawlMoral() > m_Moral)
        m_MovementStyle = kCrawl;
    // The gap between the two limits prevents flicker: with a crawl limit of 0.3 and a stand-up
    // limit of 0.6, morale of 0.5 keeps the present style. This test follows the first without an
    // else, so if both limits are met the unit ends up standing.
    if (m_MovementStyle == kCrawl && settings->GetStandUpMoral() < m_Moral)
        m_MovementStyle = 0;
}
