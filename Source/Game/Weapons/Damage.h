// Damage kinds: the hit points and level of one hit (cDamageValue, also the body of a damage receiver),
// damage to one target that depends on the range (cPointDamage), point damage with a blast
// (cCompoundDamage), point damage that also heats (cIgnitionDamage). The table of damage
// factors is the game's (Source/Game/Game/GameTables.h). A delivery reaches an entity only through its
// damage receiver (DamageReceiver.h). Main thread only.
#pragma once

#include "Libs/Runtime/RecycledBlocks.h"

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cReferencedObject;
class cWeapon;

// y0 for x at most x0, y1 for x beyond x1, linear between.
float LinearRamp(float x0, float x1, float y0, float y1, float x);

// True when the game drops every hit on the entity: the no-damage mode, or the god mode for an entity
// whose team the player's team counts as allied.
bool IsDamageGateClosed(cEntity* target);

// The entity that owns the weapon's manager, or null.
cEntity* GetWeaponOwner(cWeapon* weapon);

// A game entity's kept position, else its scene position; the origin without an entity.
tVec3 GetKeptPosition(cEntity* entity);
// A soldier that sits in a mount.
bool IsMountedSoldierEntity(cEntity* entity);

// The first component of the entity that is a T, subclasses included, or null.
template <typename T>
T* FindComponentKind(cEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
        if (auto* component = dynamic_cast<T*>(entity->GetComponentAt(i)))
            return component;
    return nullptr;
}

class cDamageValue : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageValue)

    cDamageValue() = default;
    cDamageValue(float hp, int32_t level) : m_HP(hp), m_Level(level) {}

    float GetHP() const { return m_HP; }
    int32_t GetLevel() const { return m_Level; }
    virtual void SetHP(float hp) { m_HP = hp; }
    virtual void SetLevel(int32_t level) { m_Level = level; }

    // This is a body: it loses the hit's points scaled by the settings, the world and the damage table,
    // and posts "Damage" from the sender first; a hit worth nothing (or not a number) changes nothing.
    void TakePointDamage(const cDamageValue& hit, cReferencedObject* sender);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_HP = 10.0f;
    int32_t m_Level = 1;
};

class cPointDamage : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPointDamage)
    QV_RECYCLED_BLOCKS

    int32_t GetPointLevel() const { return m_PointLevel; }
    float GetPointMinRangeHP() const { return m_PointMinRangeHP; }
    float GetPointMaxRangeHP() const { return m_PointMaxRangeHP; }

    virtual void SetPointLevel(int32_t level) { m_PointLevel = level; }
    virtual void SetPointMinRangeHP(float hp) { m_PointMinRangeHP = hp; }
    virtual void SetPointMaxRangeHP(float hp) { m_PointMaxRangeHP = hp; }
    virtual void SetDamageScale(float scale) { m_DamageScale = scale; }
    virtual float* GetDamageScale() { return &m_DamageScale; }
    // The weapon scales by its line of fire before a shot.
    virtual void ScaleHitPoints(float factor);
    // Delivers the damage hitting the target (or nothing) at the point; ranges and distance choose the
    // amount between PointMinRangeHP and PointMaxRangeHP. The attacker counts when there is no weapon.
    virtual void Apply(cEntity* target, float x, float y, float z, cWeapon* weapon, cEntity* attacker,
                       float nearRange, float farRange, float distance);

protected:
    float GetRangeHP(float nearRange, float farRange, float distance) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_PointLevel = 1;
    float m_PointMinRangeHP = 10.0f;
    float m_PointMaxRangeHP = 10.0f;
    float m_DamageScale = 1.0f;
};

class cCompoundDamage : public cPointDamage
{
public:
    QV_DECLARE_DESCRIPTOR(cCompoundDamage)

    cDamageValue* GetBlast() { return &m_Blast; }
    float GetBlastMaxRange() const { return m_BlastMaxRange; }
    float GetBlastMinRange() const { return m_BlastMinRange; }
    float GetMaxRangeDamageMult() const { return m_MaxRangeDamageMult; }
    float GetMinRangeDamageMult() const { return m_MinRangeDamageMult; }

    // The blast is held inside and read in place.
    virtual void SetBlast(cDamageValue*) {}
    virtual void SetBlastMaxRange(float range) { m_BlastMaxRange = range; }
    virtual void SetBlastMinRange(float range) { m_BlastMinRange = range; }
    virtual void SetMaxRangeDamageMult(float mult) { m_MaxRangeDamageMult = mult; }
    virtual void SetMinRangeDamageMult(float mult) { m_MinRangeDamageMult = mult; }
    virtual void SetTargetLocation(int32_t location) { m_TargetLocation = location; }
    virtual int32_t* GetTargetLocation() { return &m_TargetLocation; }
    virtual void SetSideHit(bool value) { m_SideHit = value; }
    virtual bool* GetSideHit() { return &m_SideHit; }

    void ScaleHitPoints(float factor) override;
    // The target inside its height takes the point part; every other receiver in the blast's box takes
    // the blast by its distance.
    void Apply(cEntity* target, float x, float y, float z, cWeapon* weapon, cEntity* attacker, float nearRange,
               float farRange, float distance) override;
    // The blast's share at a distance from the hit point: none beyond BlastMaxRange.
    float GetBlastHP(float distance) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cDamageValue m_Blast;
    float m_BlastMaxRange = 10.0f;
    float m_BlastMinRange = 2.0f;
    float m_MaxRangeDamageMult = 0.0f;
    float m_MinRangeDamageMult = 1.0f;
    int32_t m_TargetLocation = 3;
    bool m_SideHit = false;
};

class cIgnitionDamage : public cPointDamage
{
public:
    QV_DECLARE_DESCRIPTOR(cIgnitionDamage)

    float GetHeatEnergy() const { return m_HeatEnergy; }
    virtual void SetHeatEnergy(float energy) { m_HeatEnergy = energy; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_HeatEnergy = 100.0f;
};
