// The weapon kinds: each a template (derived from cWeaponBase) and the run-time weapon its name less
// "Base" makes. Artillery scatters round the target and needs no line of fire; the bomb weapon counts
// its bombs and throws them on the plane's lead; the flamethrower streams flames for as long as it
// reloads; the machine gun scythes the living round the target, each weaker than the one before; the
// tank gun hits or misses by an accuracy score and is heard through the entity's named sound sets
// (cCpSoundEffectSet) when it has them. The hand gun is the plain weapon.
#pragma once

#include <cstdint>

#include "Source/Game/Weapons/Weapon.h"

// Artillery: the scatter round the target grows from OptimalImpactRange to MaxImpactRange with the distance.
class cArtilleryBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cArtilleryBase)

    float GetOptimalImpactRange() const { return m_OptimalImpactRange; }
    float GetMaxImpactRange() const { return m_MaxImpactRange; }
    float GetTurretDestChanceMult() const { return m_TurretDestChanceMult; }
    virtual void SetOptimalImpactRange(float metres) { m_OptimalImpactRange = metres; }
    virtual void SetMaxImpactRange(float metres) { m_MaxImpactRange = metres; }
    virtual void SetTurretDestChanceMult(float value) { m_TurretDestChanceMult = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_OptimalImpactRange = 5.0f;
    float m_MaxImpactRange = 20.0f;
    float m_TurretDestChanceMult = 1.0f;
};

class cBombWeaponBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBombWeaponBase)

    float GetInaccuracy() const { return m_Inaccuracy; }
    float GetAccuracyRange() const { return m_AccuracyRange; }
    int32_t GetAmmo() const { return m_Ammo; }
    virtual void SetInaccuracy(float percent) { m_Inaccuracy = percent; }
    virtual void SetAccuracyRange(float metres) { m_AccuracyRange = metres; }
    virtual void SetAmmo(int32_t ammo) { m_Ammo = ammo; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Inaccuracy = 0.0f;
    float m_AccuracyRange = 0.0f;
    int32_t m_Ammo = 300;
};

class cFlamethrowerBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cFlamethrowerBase)
};

class cHandGunBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHandGunBase)
};

class cMachineGunBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMachineGunBase)

    float GetScytheRange() const { return m_ScytheRange; }
    int32_t GetMaxScytheEntityCount() const { return m_MaxScytheEntityCount; }
    float GetScytheDamageMultiplier() const { return m_ScytheDamageMultiplier; }
    virtual void SetScytheRange(float metres) { m_ScytheRange = metres; }
    virtual void SetMaxScytheEntityCount(int32_t count) { m_MaxScytheEntityCount = count; }
    virtual void SetScytheDamageMultiplier(float value) { m_ScytheDamageMultiplier = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_ScytheRange = 5.0f;
    int32_t m_MaxScytheEntityCount = 5;
    float m_ScytheDamageMultiplier = 0.7f;
};

class cTankGunBase : public cWeaponBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTankGunBase)

    float GetMaxRangeAccuracy() const { return m_MaxRangeAccuracy; }
    float GetMinRangeAccuracy() const { return m_MinRangeAccuracy; }
    float GetMaxRangeMissRange() const { return m_MaxRangeMissRange; }
    float GetMinRangeMissRange() const { return m_MinRangeMissRange; }
    float GetSourceMovementAccuracyModifier() const { return m_SourceMovementAccuracyModifier; }
    virtual void SetMaxRangeAccuracy(float value) { m_MaxRangeAccuracy = value; }
    virtual void SetMinRangeAccuracy(float value) { m_MinRangeAccuracy = value; }
    virtual void SetMaxRangeMissRange(float metres) { m_MaxRangeMissRange = metres; }
    virtual void SetMinRangeMissRange(float metres) { m_MinRangeMissRange = metres; }
    virtual void SetSourceMovementAccuracyModifier(float value) { m_SourceMovementAccuracyModifier = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_MaxRangeAccuracy = 0.0f;
    float m_MinRangeAccuracy = 60.0f;
    float m_MaxRangeMissRange = 10.0f;
    float m_MinRangeMissRange = 0.0f;
    float m_SourceMovementAccuracyModifier = -50.0f;
};

class cArtillery : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cArtillery)

    // Also keeps the point where the entity stands now: the shells go there.
    void SetTargetEntity(cEntity* entity, int32_t location) override;
    tVec3& GetTargetPosition(tVec3& out) override;
    // Active, loaded and in the arc: no line of fire and no turret.
    bool CanFire() override;
    void Shoot(cRoutedMessage* message) override;
};

class cBombWeapon : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cBombWeapon)

    int32_t GetAmmo() const { return m_Ammo; }
    virtual void SetAmmo(int32_t ammo) { m_Ammo = ammo; }
    // A weapon not restored with its own count takes the template's.
    void SetBase(cWeaponBase* base) override;
    // Active, loaded, a bomb left, and the plane's release test on the led target (off a plane: in reach).
    bool CanFire() override;
    void Shoot(cRoutedMessage* message) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Ammo = -1;
};

class cFlamethrower : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cFlamethrower)

    ~cFlamethrower() override;

    int32_t GetCounter() const { return m_Counter; }
    virtual void SetCounter(int32_t counter) { m_Counter = counter; }
    // The first flame, then a stream of 20 a second for as long as the reload.
    void Shoot(cRoutedMessage* message) override;
    // Also stops the stream.
    void ClearTarget() override;
    void StreamTick(float elapsed);
    bool IsStreaming() const { return m_Streaming; }
    // The hidden "Stream" entry: "1" while a stream runs, so that a loaded battle's stream flows on.
    cString GetSavedStreamText() const { return m_Streaming ? cString("1") : cString(); }
    virtual void SetSavedStreamText(const cString& text);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void StartStream();
    void StopStream();

    int32_t m_Counter = 0;
    bool m_Streaming = false;
};

class cHandGun : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cHandGun)
};

class cMachineGun : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cMachineGun)

    // One shot at each living entity round the target point, up to the template's count.
    void Shoot(cRoutedMessage* message) override;
};

class cTankGun : public cWeapon
{
public:
    QV_DECLARE_DESCRIPTOR(cTankGun)

    // A hit by the accuracy score, else a miss beside the target.
    void Shoot(cRoutedMessage* message) override;

    // Whole accuracy points.
    int32_t GetHitAccuracy(cEntity* entity);
    int32_t GetDistanceAccuracy(const tVec3& point);
    int32_t GetSourceMovementAccuracy();
    int32_t GetTargetMovementAccuracy(cEntity* entity);
    int32_t GetEntityLockAccuracy(cEntity* entity);
    int32_t GetPositionLockAccuracy(const tVec3& point);

private:
    // Tracked, so that a new entity at a freed address never inherits the lock.
    tObjectRef<cEntity> m_LockedEntity;
    float m_LockTime = 0.0f;
    tVec3 m_LockedPosition;
};
