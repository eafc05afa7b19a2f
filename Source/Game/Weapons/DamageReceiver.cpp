/*
 * Turns hits on an entity into lost hit points, death and what follows death. Templates hold the
 * full body, the armour and the death blast, while a receiver keeps its own body and measures
 * health against the template's. ReceiveDamage is the main path: it scales the hit, takes it from
 * the body, runs OnDeath on the killing hit, then posts messages and breaks parts to match the
 * health left. Listeners may destroy the receiver on the way, so a held reference is checked again
 * between steps. Death counts, soldier deaths and breakable parts go through one replaceable seam
 * shared by the receivers.
 */
#include "Source/Game/Weapons/DamageReceiver.h"

#include <algorithm>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/PlainMessage.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Marks a property whose object is a member of its owner, so that it is filled where it stands
// instead of being replaced. Returns what SetAttribute gives, so further attributes can be
// chained.
cProperty* HeldInPlace(cProperty* property)
{
    return property->SetAttribute(kAttributeFillInPlace, new cAttribute);
}
} // namespace

void cDRSimpleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRSimpleBase;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBody, &T::SetBody>("Body")));
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetActBody, &T::SetActBody>("ActBody")));
    HeldInPlace(
        descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetOnDeathDamage, &T::SetOnDeathDamage>("OnDeathDamage")));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetOnDeathMinRangeHeat, &T::SetOnDeathMinRangeHeat>("OnDeathMinRangeHeat"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetOnDeathMaxRangeHeat, &T::SetOnDeathMaxRangeHeat>("OnDeathMaxRangeHeat"));
    descriptor.AddProperty(
        cProperty::InitInt<&T::GetAccuracyModifierIfMoving, &T::SetAccuracyModifierIfMoving>("AccuracyModifierIfMoving"));
}

QV_DEFINE_DESCRIPTOR(cDRSimpleBase, cComponentBase, Creatable, &cDRSimpleBase::DescribeClass)

void cDRSimpleBase::Serialize(cInfArchiveContext& context)
{
    // The base class reads first, because the check below needs the hit points already loaded.
    cComponentBase::Serialize(context);
    if (context.Direction != cInfArchiveContext::kReading)
        return;
    for (cDamageValue* body : {&m_Body, &m_ActBody})
    {
        // The test is written this way round so that a NaN, which fails every comparison, is also
        // reported and replaced by 0.
        if (body->GetHP() >= 0.0f)
            continue;
        const cInfReadPlace place(context.Section);
        cString problem;
        problem.Format("the template's %s has HP = %g, below 0; 0 is taken", body == &m_Body ? "Body" : "ActBody",
                       double(body->GetHP()));
        cInfProblemLog::ReportAtReadPlace(problem);
        body->SetHP(0.0f);
    }
}

cDRSimpleBase::cDRSimpleBase()
{
    // Nothing explodes after death unless the template says so.
    m_OnDeathDamage.SetPointMinRangeHP(0.0f);
    m_OnDeathDamage.SetPointMaxRangeHP(0.0f);
    // This zero is the switch for the death blast: OnDeathDamageTimer returns early when the blast
    // has no hit points.
    m_OnDeathDamage.GetBlast()->SetHP(0.0f);
}

void cDRSimple::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRSimple;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBody, &T::SetBody>("Body")));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHealthValue, &T::SetHealth>("Health"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&T::GetInvulnerable, &T::SetInvulnerable>("Invulnerable"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMessageType, &T::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cMessageTypeAttribute({"\"Death\"", "\"Damage\"", "\"Hit\""}));
}

QV_DEFINE_DESCRIPTOR(cDRSimple, cComponent, Creatable, &cDRSimple::DescribeClass)

namespace
{
cDamageReceiverSeam g_DefaultReceiverSeam;
// Never null: it starts at the default seam and InstallDamageReceiverSeam falls back to it, so the
// calls below go through it unchecked.
cDamageReceiverSeam* g_ReceiverSeam = &g_DefaultReceiverSeam;

constexpr int32_t kOnceTimerMode = 3;

float GameLogicTime() { return GetTimeManager()->GetTime(kGameLogicDomain); }

// Team 0 stands for an entity that is not a cQVEntity, and for null, since dynamic_cast of null
// gives null.
int32_t TeamOf(cEntity* entity)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr ? qv->GetTeam() : 0;
}

bool IsMultiplayerGame()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->IsMultiplayer();
}
} // namespace

void cDamageReceiverSeam::CountDeath(int32_t lostTeam, int32_t killerTeam)
{
    GetMultiplayerManager()->CountDeath(lostTeam, killerTeam);
}

cDamageReceiverSeam* GetDamageReceiverSeam() { return g_ReceiverSeam; }

// Null puts the default seam back. The pointer is only kept, not owned, so the caller must keep
// the seam alive until another is installed.
void InstallDamageReceiverSeam(cDamageReceiverSeam* seam)
{
    g_ReceiverSeam = seam != nullptr ? seam : &g_DefaultReceiverSeam;
}

// The listener was registered with this object's pointer, so it must go before the object does, or
// a later shot message would call into freed memory.
cDRSimple::~cDRSimple()
{
    if (m_Listening)
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cDRSimple::OnUnderFire>());
}

// Null when there is no template or it is not a receiver template; callers have to handle both.
cDRSimpleBase* cDRSimple::GetReceiverBase() const { return dynamic_cast<cDRSimpleBase*>(GetBase()); }

void cDRSimple::SetBase(cComponentBase* base)
{
    cComponent::SetBase(base);
    if (cDRSimpleBase* receiverBase = GetReceiverBase())
    {
        // The start comes from ActBody while health is measured against Body. With ActBody at 50
        // and Body at 100 the receiver begins at health 0.5.
        m_Body.SetHP(receiverBase->GetActBody()->GetHP());
        m_Body.SetLevel(receiverBase->GetActBody()->GetLevel());
    }
}

// Settles the body after a load from the two values read, hit points and health. With a full body
// of 300 and a health of 0.5, hit points of 150 agree and stay as read; hit points of 300 would
// mean health 1, so they become 150. The level is taken from the template either way.
void cDRSimple::RestoreBody()
{
    cDRSimpleBase* base = GetReceiverBase();
    if (base == nullptr)
        return;
    const float full = base->GetBody()->GetHP();
    // A save holds the hit points to the last bit beside the health they give; the template's hit points
    // times the health differ in the last bits, and so would every heal after the load. Hit points read that
    // give another health (a level's health alone) yield to it.
    const bool exact = full > 0.0f && m_Body.GetHP() / full == m_Health;
    m_Body.SetHP(exact ? m_Body.GetHP() : full * m_Health);
    m_Body.SetLevel(base->GetBody()->GetLevel());
    // From here on the body is the authority, and Serialize may derive the health from it again.
    m_BodyRestored = true;
}

// Needs an owner, since the listener filters on it as the sender. The flag keeps a second start
// from registering twice.
void cDRSimple::OnStart()
{
    if (GetOwner() == nullptr || m_Listening)
        return;
    GetMessageManager()->AddListener(cMessageListener::Make<&cDRSimple::OnUnderFire>(
        this, cMessageListener::kFilterSenderAndType, GetOwner(), static_cast<int32_t>(cWeapon::GetClassDescriptor()->GetClassId()),
        kWeaponUnderFire));
    m_Listening = true;
}

// Also drops a death blast or heat still waiting on its timer. Clearing the flag lets OnStart
// register again and spares the destructor a second removal.
void cDRSimple::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    if (m_Listening)
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cDRSimple::OnUnderFire>());
    m_Listening = false;
}

// Being fired at counts as a hit for the time kept here, even when no damage follows.
void cDRSimple::OnUnderFire(cRoutedMessage*) { m_LastHitTime = GameLogicTime(); }

void cDRSimple::Serialize(cInfArchiveContext& context)
{
    // Health is refreshed from the body before writing. The exception is a level that has not
    // started and whose body is not yet restored: there the body may still hold the template's
    // values, which would overwrite the health that was read.
    if (context.Direction != cInfArchiveContext::kReading && (m_BodyRestored || !IsWritingUnstartedLevel()))
        m_Health = GetHealth();
    cComponent::Serialize(context);
}

float cDRSimple::GetHealth()
{
    cDRSimpleBase* base = GetReceiverBase();
    const float full = base != nullptr ? base->GetBody()->GetHP() : 0.0f;
    // A template of no hit points has no health to speak of, and never divides.
    if (!(full > 0.0f))
        return 0.0f;
    return m_Body.GetHP() / full;
}

float cDRSimple::GetArmourLevel(const tVec3*)
{
    cDRSimpleBase* base = GetReceiverBase();
    return base != nullptr ? base->GetArmourLevel() : static_cast<float>(m_Body.GetLevel());
}

// Sent under the class id of cDRSimple even for a subclass, so a listener for the base kind hears
// both. A listener may destroy this receiver during the call, so a caller that goes on afterwards
// must hold a reference and check it.
void cDRSimple::DispatchWithAttacker(int32_t number, cEntity* attacker, const cString& name)
{
    tMessageParameter<cEntity*> parameter(attacker);
    GetMessageManager()->Dispatch(GetOwner(), static_cast<int32_t>(cDRSimple::GetClassDescriptor()->GetClassId()),
                                  number, name, &parameter);
}

// Gives the factor for one hit by difficulty, in single player only. An enemy hit by the player's
// team has its hit points multiplied in effect by dividing the hit: a setting of 2 gives 0.5, so a
// hit of 100 counts as 50. The player's team hit by another team takes the enemy damage factor;
// the other cases stay at 1.
float cDRSimple::GetDifficultyMultiplier(cEntity* attacker)
{
    cEntity* own = GetOwner();
    if (IsMultiplayerGame() || attacker == nullptr || IsMountedSoldierEntity(own))
        return 1.0f;
    const cQVGame* game = cQVGame::FindInstance();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (game == nullptr || world == nullptr)
        return 1.0f;
    const int32_t difficulty = game->GetDifficulty();
    // The difficulty indexes the settings arrays below, so a value outside them must stop here.
    if (difficulty < 0 || difficulty >= kDifficultyCount)
        return 1.0f;
    const int32_t player = world->GetPlayerTeam();
    if (TeamOf(own) != player)
    {
        if (TeamOf(attacker) != player)
            return 1.0f;
        const float enemyHP = kEnemyHPMultSettings[difficulty].Get();
        // A factor of 0 would make the enemy unkillable by division; it keeps hits unscaled instead.
        return enemyHP > 0.0f ? 1.0f / enemyHP : 1.0f;
    }
    if (TeamOf(attacker) == TeamOf(own))
        return 1.0f;
    return kEnemyDamageMultSettings[difficulty].Get();
}

// The hit is passed by reference and scaled in place, so the caller sees the changed hit points
// afterwards. The unnamed flag is ignored.
void cDRSimple::ReceiveDamage(cDamageValue& value, bool, cEntity* attacker, cWeapon* weapon, tVec3 position,
                              bool compound)
{
    cEntity* own = GetOwner();
    // Comes before the checks, so a hit that is then dropped still updates where the last one came
    // from.
    NoteHitFrom(weapon, attacker, position);
    // Held by reference: a listener may end the entity, this receiver or the attacker.
    tObjectRef<cDRSimple> self(this);
    tObjectRef<cEntity> heldAttacker(attacker);
    // Only a receiver of exactly this class posts the hit here; a subclass does not.
    if (GetDescriptor() == cDRSimple::GetClassDescriptor())
        DispatchWithAttacker(kDRSimpleHit, attacker);
    // The reference is tested first because the listeners just called may have ended this object,
    // and m_Invulnerable must not be read from a dead one.
    if (self.Get() == nullptr || IsDamageGateClosed(own) || m_Invulnerable)
        return;
    // The factors multiply: a hit of 40 with a difficulty factor of 0.5 and a lying factor of 0.5
    // takes 10 into the body.
    value.SetHP(GetDifficultyMultiplier(attacker) * value.GetHP());
    if (g_ReceiverSeam->IsLying(own))
        value.SetHP(kLyingDamageMultSetting.Get() * value.GetHP());
    // Both are taken before the damage, to recognise the killing hit and to measure how much
    // health it cost.
    const bool wasAlive = IsAlive();
    const float healthBefore = GetHealth();
    m_Body.TakePointDamage(value, own);
    if (self.Get() == nullptr)
        return;
    // Only the change from alive to dead gets in, so hits on a body already dead do not repeat the
    // death.
    if (wasAlive && !IsAlive())
    {
        if (dynamic_cast<cSoldier*>(own) != nullptr)
            g_ReceiverSeam->OnSoldierDied(own, GameLogicTime());
        // Cleared before the death message goes out, so listeners already find the entity not
        // alive.
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(own))
            damageable->SetAlive(false);
        DispatchWithAttacker(kDRSimpleDeath, attacker, "DamageableEntity Death");
        if (self.Get() == nullptr)
            return;
        // Read again from the reference, since a listener to the death message may have destroyed
        // the attacker; it is then null.
        attacker = heldAttacker.Get();
        // A death is violent when a compound hit took more than 0.3 of full health at once: a drop
        // from 0.5 to 0 qualifies, one from 0.2 to 0 does not.
        OnDeath(healthBefore - GetHealth() > 0.3f && compound, &position, attacker);
        if (self.Get() == nullptr)
            return;
    }
    m_LastHitTime = GameLogicTime();
    DispatchWithAttacker(kDRSimpleHitDelivered, heldAttacker.Get());
    if (self.Get() == nullptr)
        return;
    DispatchWithAttacker(kDRSimpleHealthChanged, heldAttacker.Get());
    if (self.Get() == nullptr)
        return;
    int32_t parts = 0;
    int32_t intact = 0;
    g_ReceiverSeam->GetPartCounts(own, parts, intact);
    const float health = std::max(0.0f, GetHealth());
    // Breaks parts until their share fits the health. With 4 parts, all intact, and health 0.5:
    // 3/5 is at least 0.5, so one breaks; 2/5 is below it, so 3 stay. At health 0 the last one
    // goes too, since 0/5 is at least 0. The added 1 also keeps the divisor above zero.
    while (intact >= 1 && static_cast<float>(intact - 1) / static_cast<float>(parts + 1) >= health)
    {
        const int32_t before = intact;
        g_ReceiverSeam->BreakPartNear(own, position);
        g_ReceiverSeam->GetPartCounts(own, parts, intact);
        // A manager that breaks nothing would keep this loop going for ever.
        if (intact >= before)
            break;
    }
    m_SideHit = false;
}

// The weapon's fire position wins whenever there is a weapon; the hit point itself is used only
// when neither weapon nor attacker is known.
void cDRSimple::NoteHitFrom(cWeapon* weapon, cEntity* attacker, const tVec3& position)
{
    if (weapon != nullptr)
        m_LastHitFrom = weapon->GetFirePosition();
    else if (attacker != nullptr)
        m_LastHitFrom = GetKeptPosition(GetOwner());
    else
        m_LastHitFrom = position;
}

void cDRSimple::OnDeath(bool violent, const tVec3* position, cEntity* attacker)
{
    cEntity* own = GetOwner();
    if (IsMultiplayerGame())
    {
        // Falls back to the last team when the present one is 0, so a death is still counted for
        // the side the entity belonged to.
        const auto teamOf = [](cEntity* entity) {
            auto* qv = dynamic_cast<cQVEntity*>(entity);
            if (qv == nullptr)
                return 0;
            return qv->GetTeam() != 0 ? qv->GetTeam() : qv->GetLastTeam();
        };
        // A killer team of -1 says that there was no attacker, which keeps it apart from team 0.
        g_ReceiverSeam->CountDeath(teamOf(own), attacker != nullptr ? teamOf(attacker) : -1);
    }
    g_ReceiverSeam->OnHumanDeath(own, violent, position);
    // Kept last, because with no delay the blast goes off inside this call and may end the
    // receiver.
    ScheduleOnDeathEffects();
}

void cDRSimple::ScheduleOnDeathEffects()
{
    const float damageDelay = kOnDeathDamageDelaySetting.Get();
    const float heatDelay = kOnDeathHeatDelaySetting.Get();
    // No delay means at once, not a timer of endless frequency.
    // Held by reference: the blast at once may end this receiver before the heat step.
    tObjectRef<cDRSimple> self(this);
    // The timer takes a frequency, so the delay is inverted: 0.5 becomes 2.
    if (damageDelay > 0.0f)
        GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / damageDelay, kOnceTimerMode, this,
                                   &cDRSimple::OnDeathDamageTimer);
    else
        OnDeathDamageTimer(0.0f);
    if (!self)
        return;
    if (heatDelay > 0.0f)
        GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / heatDelay, kOnceTimerMode, this,
                                   &cDRSimple::OnDeathHeatTimer);
    else
        OnDeathHeatTimer(0.0f);
}

// Runs from the timer or directly from ScheduleOnDeathEffects. The timer is removed first, so the
// early return below leaves none behind.
void cDRSimple::OnDeathDamageTimer(float)
{
    GetTimeManager()->RemoveTimer(this, &cDRSimple::OnDeathDamageTimer);
    cDRSimpleBase* base = GetReceiverBase();
    if (base == nullptr || base->GetOnDeathDamage()->GetBlast()->GetHP() == 0.0f)
        return;
    cCompoundDamage* explosion = base->GetOnDeathDamage();
    cEntity* own = GetOwner();
    const tVec3 centre = GetKeptPosition(own);
    // The template's damage is copied because the changes below are for this blast alone and must
    // not reach other receivers of the same template.
    cCompoundDamage copy;
    explosion->CopyPropertiesTo(0, &copy);
    // With near range and distance both 0, Apply takes the point part at its near end, so this
    // zero leaves only the blast.
    copy.SetPointMinRangeHP(0.0f);
    copy.SetTargetLocation(2);
    copy.SetSideHit(true);
    // There is no target and no weapon, so the dying entity itself is passed as the attacker and
    // the harm is put down to it.
    copy.Apply(nullptr, centre.x, centre.y, centre.z, nullptr, own, 0.0f, 1.0f, 0.0f);
}

// Heats the entities around the dead one, using the ranges of the death blast even when that blast
// has no hit points. A near heat of 0 turns the whole step off, whatever the far heat is.
void cDRSimple::OnDeathHeatTimer(float)
{
    GetTimeManager()->RemoveTimer(this, &cDRSimple::OnDeathHeatTimer);
    cDRSimpleBase* base = GetReceiverBase();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    if (base == nullptr || base->GetOnDeathMinRangeHeat() == 0.0f || grid == nullptr)
        return;
    cCompoundDamage* explosion = base->GetOnDeathDamage();
    const float range = explosion->GetBlastMaxRange();
    const tVec3 centre = GetKeptPosition(GetOwner());
    // The cells around, then the kept positions: an entity's bounding sphere needs its model.
    tPtrArray<cObject*> found(8);
    const tVec3 reach{range, range, range};
    grid->NewQuery();
    grid->CollectInBox(centre - reach, centre + reach, found);
    // References are gathered before any heat is given, since heating one entity may destroy
    // another still waiting in the list.
    std::vector<tObjectRef<cEntity>> entities;
    for (cObject* object : found)
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(object))
            entities.emplace_back(damageable);
    for (tObjectRef<cEntity>& held : entities)
    {
        cEntity* entity = held.Get();
        if (entity == nullptr || IsMountedSoldierEntity(entity))
            continue;
        const float distance = (GetKeptPosition(entity) - centre).Length();
        // The box reaches further than the blast at its corners: with a range of 10, a corner lies
        // about 17.3 away.
        if (distance > range)
            continue;
        // Full near heat up to the blast's min range, then a straight fall to the far heat. With
        // ranges 2 and 10 and heats 100 and 20, a distance of 6 is halfway and gives 60.
        const float heat = LinearRamp(explosion->GetBlastMinRange(), range, base->GetOnDeathMinRangeHeat(),
                                      base->GetOnDeathMaxRangeHeat(), distance);
        if (auto* flammability = entity->GetComponent<cFlammability>())
            flammability->AddHeat(heat, true);
    }
}

// Adds hit points up to the template's full body: 280 of 300 healed by 50 ends at 300. Without a
// template the present hit points are the cap, so healing adds nothing. The health message goes
// out even when nothing changed.
void cDRSimple::Heal(float amount)
{
    const float full = GetReceiverBase() != nullptr ? GetReceiverBase()->GetBody()->GetHP() : m_Body.GetHP();
    const float healed = m_Body.GetHP() + amount;
    m_Body.SetHP(healed >= full ? full : healed);
    DispatchPlainMessage(GetOwner(), cDRSimple::GetClassDescriptor()->GetClassId(), kDRSimpleHealthChanged);
}

void cSideDesc::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cSideDesc::GetSide, &cSideDesc::SetSide>("Side"));
    descriptor.AddProperty(
        cProperty::InitFloat<&cSideDesc::GetPermeability, &cSideDesc::SetPermeability>("Permeability"));
    descriptor.AddProperty(cProperty::InitInt<&cSideDesc::GetLevel, &cSideDesc::SetLevel>("Level"));
}

QV_DEFINE_DESCRIPTOR(cSideDesc, cObject, Creatable, &cSideDesc::DescribeClass)

void cDRVehicleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRVehicleBase;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetSideCount, &T::GetSideAt, &T::InsertSide,
                                                        &T::RemoveSide, &T::SwapSides>("Sides"));
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetWreck, &T::SetWreck>("Wreck")));
    descriptor.AddProperty(cProperty::InitBool<&T::GetHasTurret, &T::SetHasTurret>("HasTurret"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetHasCaterpillar, &T::SetHasCaterpillar>("HasCaterpillar"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCaterpillarRepairTime, &T::SetCaterpillarRepairTime>("CaterpillarRepairTime"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTurretRepairTime, &T::SetTurretRepairTime>("TurretRepairTime"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetWreckDestructable, &T::SetWreckDestructable>("WreckDestructable"));
}

QV_DEFINE_DESCRIPTOR(cDRVehicleBase, cDRSimpleBase, Creatable, &cDRVehicleBase::DescribeClass)

cDRVehicleBase::cDRVehicleBase()
    : m_RndMin(static_cast<int32_t>(kRndMinSetting.Get())),
      m_RndMax(static_cast<int32_t>(kRndMaxSetting.Get()))
{
    // Gives a new template sides 0, 1 and 2, each at the list index equal to its number.
    // GetSideLevel looks sides up by index, not by their Side value, so the order of the list
    // matters.
    for (int32_t side = 0; side < 3; ++side)
        m_Sides.Elements.Add(new cSideDesc(side));
}

// The plain average of the side levels: 3, 2 and 1 give 2. An empty list gives 0 rather than a
// division by zero.
float cDRVehicleBase::GetArmourLevel()
{
    const int32_t count = GetSideCount();
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (cSideDesc* side : m_Sides.Elements)
        sum += static_cast<float>(side->GetLevel());
    return sum / static_cast<float>(count);
}

// The list takes the side over, as RemoveSide deletes what it removes; the caller must not delete
// it as well. A null side is ignored, and an index out of range appends at the end.
void cDRVehicleBase::InsertSide(cSideDesc* side, int32_t index)
{
    if (side == nullptr)
        return;
    tArray<cSideDesc*>& sides = m_Sides.Elements;
    if (index < 0 || index > sides.GetCount())
        index = sides.GetCount();
    sides.Insert(side, index);
}

void cDRVehicleBase::RemoveSide(int32_t index)
{
    tArray<cSideDesc*>& sides = m_Sides.Elements;
    if (!sides.IsValidIndex(index))
        return;
    // The pointer is fetched before the entry goes, as the array only drops it and the side still
    // has to be deleted.
    cSideDesc* side = sides[index];
    sides.RemoveAt(index);
    delete side;
}

// A side number outside the list, negative ones included, gets the average of the sides instead of
// failing.
float cDRVehicleBase::GetSideLevel(int32_t side)
{
    if (side >= 0 && side < GetSideCount())
        return static_cast<float>(GetSideAt(side)->GetLevel());
    return GetArmourLevel();
}

void cDRVehicle::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRVehicle;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetActWreck, &T::SetActWreck>("ActWreck")));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetWreckHealth, &T::SetWreckHealth>("WreckHealth"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTurretPercent, &T::SetTurretPercent>("TurretPercent"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCaterpillarPercent, &T::SetCaterpillarPercent>("CaterpillarPercent"));
}

QV_DEFINE_DESCRIPTOR(cDRVehicle, cDRSimple, Creatable, &cDRVehicle::DescribeClass)
