/*
 * Turns a hit into hit points lost by the entities it reaches. An Apply call chooses the victims,
 * works out the damage from distance and hands a cDamageValue to each victim's cDRSimple.
 * cPointDamage strikes one target, while cCompoundDamage searches the entity grid around the hit,
 * giving point damage to the struck target and blast damage to others. TakePointDamage runs on the
 * value that holds the remaining hit points: it weighs the two levels against each other and
 * subtracts the result.
 */
#include "Source/Game/Weapons/Damage.h"

#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/PlainMessage.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/QVWorld.h"

void cDamageValue::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cDamageValue::GetHP, &cDamageValue::SetHP>("HP"));
    descriptor.AddProperty(cProperty::InitInt<&cDamageValue::GetLevel, &cDamageValue::SetLevel>("Level"));
}

QV_DEFINE_DESCRIPTOR(cDamageValue, cObject, Creatable, &cDamageValue::DescribeClass)

void cPointDamage::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cPointDamage;
    descriptor.AddProperty(cProperty::InitInt<&T::GetPointLevel, &T::SetPointLevel>("PointLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPointMinRangeHP, &T::SetPointMinRangeHP>("PointMinRangeHP"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPointMaxRangeHP, &T::SetPointMaxRangeHP>("PointMaxRangeHP"));
}

QV_DEFINE_DESCRIPTOR(cPointDamage, cObject, Creatable, &cPointDamage::DescribeClass)

void cCompoundDamage::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCompoundDamage;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBlast, &T::SetBlast>("Blast"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&T::GetBlastMaxRange, &T::SetBlastMaxRange>("BlastMaxRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetBlastMinRange, &T::SetBlastMinRange>("BlastMinRange"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMaxRangeDamageMult, &T::SetMaxRangeDamageMult>("MaxRangeDamageMult"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMinRangeDamageMult, &T::SetMinRangeDamageMult>("MinRangeDamageMult"));
}

QV_DEFINE_DESCRIPTOR(cCompoundDamage, cPointDamage, Creatable, &cCompoundDamage::DescribeClass)

void cIgnitionDamage::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cIgnitionDamage::GetHeatEnergy, &cIgnitionDamage::SetHeatEnergy>("HeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cIgnitionDamage, cPointDamage, Creatable, &cIgnitionDamage::DescribeClass)

float LinearRamp(float x0, float x1, float y0, float y1, float x)
{
    // With x0 10, x1 50, y0 100 and y1 20, an x of 30 gives 60. The two tests also guard the
    // division: it is reached only when x lies above x0 and not above x1, so equal or reversed
    // bounds never get there.
    if (x <= x0)
        return y0;
    if (x > x1)
        return y1;
    return y1 - (y1 - y0) * (x1 - x) / (x1 - x0);
}

bool IsDamageGateClosed(cEntity* target)
{
    // Without a game the gate is open. No-damage mode closes it for every target, even null, and
    // is asked first; god mode closes it only for a cQVEntity whose team has the value 1 in the
    // player team's alliance entry.
    const cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return false;
    if (game->GetNoDamageMode())
        return true;
    if (!game->GetGodMode())
        return false;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    auto* entity = dynamic_cast<cQVEntity*>(target);
    if (world == nullptr || entity == nullptr)
        return false;
    // The table's first byte of the cell is what counts.
    return (world->GetAlliance()->Get(world->GetPlayerTeam(), entity->GetTeam()) & 0xff) == 1;
}

tVec3 GetKeptPosition(cEntity* entity)
{
    if (auto* qv = dynamic_cast<cQVEntity*>(entity))
        return qv->GetPosition();
    return entity != nullptr ? entity->GetPosition() : tVec3();
}

bool IsMountedSoldierEntity(cEntity* entity)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr && qv->IsMountedSoldier && dynamic_cast<cSoldier*>(entity) != nullptr;
}

cEntity* GetWeaponOwner(cWeapon* weapon)
{
    if (weapon == nullptr || weapon->GetOwnerManager() == nullptr)
        return nullptr;
    return weapon->GetOwnerManager()->GetOwner();
}

namespace
{
int32_t ClampedTableLevel(int32_t level)
{
    // A level of 60 becomes 49 and -3 becomes 0, which keeps the table lookup in range. The
    // message is put out once per run, not once per hit.
    if (level >= 0 && level < cDamageTable::kLevels)
        return level;
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        Platform::DebugOutput("A damage or armour level outside 0 to 49 is taken as the nearest level\n");
    }
    return level < 0 ? 0 : cDamageTable::kLevels - 1;
}

float GetGlobalDamageModifier() { return kGlobalDamageModifierSetting.Get(); }


float EntityHeight(cEntity* entity)
{
    // A box from -0.5 to 1.5 at scale 2 gives a height of 4. Without a model or box the height is
    // 0, so the direct-hit test in cCompoundDamage::Apply fails and the target can only take blast
    // damage.
    const cTGroup* model = entity->GetModel().Get();
    if (model == nullptr || model->GetLocalBoundingBox() == nullptr)
        return 0.0f;
    const tBoundingBox* box = model->GetLocalBoundingBox();
    return (box->max.z - box->min.z) * entity->GetScale().z;
}
} // namespace

void cDamageValue::TakePointDamage(const cDamageValue& hit, cReferencedObject* sender)
{
    // The hit's level is the first table index and this value's own level the second. With both
    // multipliers at 1, a hit of 80 and a factor of 0.25 take 20 hit points.
    const float factor = GetDamageTable().GetValue(ClampedTableLevel(hit.GetLevel()), ClampedTableLevel(m_Level));
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const float worldMultiplier = world != nullptr ? world->GetDamageMultiplier() : 1.0f;
    const float taken = GetGlobalDamageModifier() * worldMultiplier * hit.GetHP() * factor;
    // Written as a negation so that NaN is turned away along with zero and negative damage; no
    // message is sent then.
    if (!(taken > 0.0f))
        return;
    // Sent before SetHP, so a listener called at once still reads the old hit points.
    DispatchPlainMessage(sender, cDRSimple::GetClassDescriptor()->GetClassId(), kDRSimpleDamage);
    SetHP(m_HP - taken);
}

void cPointDamage::ScaleHitPoints(float factor)
{
    SetPointMinRangeHP(m_PointMinRangeHP * factor);
    SetPointMaxRangeHP(m_PointMaxRangeHP * factor);
}

float cPointDamage::GetRangeHP(float nearRange, float farRange, float distance) const
{
    // PointMinRangeHP applies up to nearRange and PointMaxRangeHP beyond farRange; the scale
    // multiplies the result and leaves the stored values alone.
    return LinearRamp(nearRange, farRange, m_PointMinRangeHP, m_PointMaxRangeHP, distance) * m_DamageScale;
}

void cPointDamage::Apply(cEntity* target, float, float, float, cWeapon* weapon, cEntity* attacker, float nearRange,
                         float farRange, float distance)
{
    if (target == nullptr)
        return;
    cEntity* owner = GetWeaponOwner(weapon);
    if (weapon != nullptr && owner == target)
        return;
    if (IsDamageGateClosed(target))
        return;
    cDRSimple* receiver = target->GetComponent<cDRSimple>();
    if (receiver == nullptr)
        return;
    cDamageValue value(GetRangeHP(nearRange, farRange, distance), m_PointLevel);
    // With a weapon, its owner is named as the source and the attacker argument is ignored;
    // without one, the attacker is named and the position is zero.
    if (weapon != nullptr)
        receiver->ReceiveDamage(value, false, owner, weapon, GetKeptPosition(owner), false);
    else
        receiver->ReceiveDamage(value, false, attacker, nullptr, tVec3(), false);
}

void cCompoundDamage::ScaleHitPoints(float factor)
{
    cPointDamage::ScaleHitPoints(factor);
    m_Blast.SetHP(m_Blast.GetHP() * factor);
}

float cCompoundDamage::GetBlastHP(float distance) const
{
    // With 100 HP, ranges 2 and 10 and multipliers 1.0 near and 0.2 far, a distance of 6 gives 60
    // HP. The last formula runs only between the two ranges, so equal ranges cannot divide by
    // zero.
    if (distance <= m_BlastMinRange)
        return m_Blast.GetHP() * m_MinRangeDamageMult;
    if (distance > m_BlastMaxRange)
        return 0.0f;
    return m_Blast.GetHP() * (m_MaxRangeDamageMult - (m_MaxRangeDamageMult - m_MinRangeDamageMult) *
                                                         (m_BlastMaxRange - distance) /
                                                         (m_BlastMaxRange - m_BlastMinRange));
}

void cCompoundDamage::Apply(cEntity* target, float x, float y, float z, cWeapon* weapon, cEntity* attacker,
                            float nearRange, float farRange, float distance)
{
    const tVec3 hit{x, y, z};
    // A "Death" handler of one delivery may end the firer, its weapon or the attacker before the next.
    const bool armed = weapon != nullptr;
    // These references can turn null during the loop, so the armed flag remembers that a weapon
    // was given. A firer that dies midway then leaves the blame empty instead of passing it to the
    // attacker.
    tObjectRef<cWeapon> heldWeapon(weapon);
    tObjectRef<cEntity> heldOwner(GetWeaponOwner(weapon));
    tObjectRef<cEntity> heldAttacker(attacker);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    if (grid != nullptr)
    {
        tPtrArray<cObject*> found(16);
        const tVec3 half{m_BlastMaxRange, m_BlastMaxRange, m_BlastMaxRange};
        grid->NewQuery();
        // The struck target gets no special entry: it is damaged only if this query finds it, and
        // without a grid nobody is.
        grid->CollectInBox(hit - half, hit + half, found);
        // Held by reference: a "Death" handler may end an entity the walk has not reached yet.
        std::vector<tObjectRef<cEntity>> entities;
        entities.reserve(size_t(found.GetCount()));
        for (cObject* object : found)
            if (auto* entity = dynamic_cast<cEntity*>(object))
                entities.emplace_back(entity);
        for (tObjectRef<cEntity>& held : entities)
        {
            cEntity* entity = held.Get();
            if (entity == nullptr)
                continue;
            weapon = heldWeapon.Get();
            cEntity* owner = heldOwner.Get();
            cEntity* blamed = armed ? owner : heldAttacker.Get();
            auto* qv = dynamic_cast<cQVEntity*>(entity);
            if (qv != nullptr && qv->IsMountedSoldier)
                continue;
            cDRSimple* receiver = entity->GetComponent<cDRSimple>();
            if (receiver == nullptr || (armed && entity == owner))
                continue;
            const float d = (GetKeptPosition(entity) - hit).Length();
            // The direct hit needs the hit point closer to the target than the target's own
            // height: at height 3, a distance of 2 counts and 4 falls through to the blast. The
            // branch ends in continue, so a target never takes both kinds from one call.
            if (target != nullptr && entity == target && d < EntityHeight(entity) && GetPointMinRangeHP() > 0.0f)
            {
                cDamageValue value(GetRangeHP(nearRange, farRange, distance), GetPointLevel());
                receiver->SetTargetLocation(m_TargetLocation);
                receiver->SetSideHit(m_SideHit);
                // A direct hit reports the firer's position as its origin, whereas the blast below
                // reports the hit point.
                receiver->ReceiveDamage(value, false, armed ? owner : nullptr, weapon,
                                        owner != nullptr ? GetKeptPosition(owner) : tVec3(), true);
                continue;
            }
            // Dead receivers take blast only as intact wrecks; the direct hit above is not subject
            // to this test.
            if (!receiver->IsAlive() && !receiver->IsIntactWreck())
                continue;
            // The query box is a cube, so its corners reach farther than the blast: about 17.3 for
            // a range of 10.
            if (d > m_BlastMaxRange)
                continue;
            cDamageValue value(GetBlastHP(d), m_Blast.GetLevel());
            receiver->SetTargetLocation(m_TargetLocation);
            receiver->SetSideHit(m_SideHit);
            receiver->ReceiveDamage(value, true, blamed, weapon, hit, true);
        }
    }
    // Location and side hit serve one Apply and must be set again before the next; 3 equals
    // kTargetLocationWhole.
    m_TargetLocation = 3;
    m_SideHit = false;
}
