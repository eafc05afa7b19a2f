// Damage kinds: the hit points and level of one hit (cDamageValue, also the body of a damage receiver),
// damage to one target that depends on the range (cPointDamage), point damage with a blast
// (cCompoundDamage), point damage that also heats (cIgnitionDamage). The table of damage
// factors is the game's (Source/Game/Game/GameTables.h).
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"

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

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_HP = 10.0f;
    int32_t m_Level = 1;
};

class cPointDamage : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPointDamage)

    int32_t GetPointLevel() const { return m_PointLevel; }
    float GetPointMinRangeHP() const { return m_PointMinRangeHP; }
    float GetPointMaxRangeHP() const { return m_PointMaxRangeHP; }

    virtual void SetPointLevel(int32_t level) { m_PointLevel = level; }
    virtual void SetPointMinRangeHP(float hp) { m_PointMinRangeHP = hp; }
    virtual void SetPointMaxRangeHP(float hp) { m_PointMaxRangeHP = hp; }
    virtual void SetDamageScale(float scale) { m_DamageScale = scale; }
    virtual float* GetDamageScale() { return &m_DamageScale; }
    virtual void ScaleHitPoints(float) {}
    // Delivers the damage to a target; the delivery arrives with the damage receivers' behaviour.
    virtual void Apply() {}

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
