// The unit controller of an aircraft: a height control with its own vertical speed, a random cruise
// height at every path point, an attack run that dives onto the current path point and climbs out, bank
// in turns, a fog-of-war range that grows with height, the bomb-release test, and the fall and crash of
// an aircraft that is no longer alive. Everything else is the unit controller's. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Controllers/UnitController.h"

// Attack-run states.
enum ePlaneAttackMode : int32_t
{
    kAttackNone = 0,
    kAttackApproach = 1,
    kAttackDive = 3,
    kAttackPullOut = 5,
};

class cPlaneControllerBase : public cUnitControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cPlaneControllerBase)

    cPlaneControllerBase() = default;
    ~cPlaneControllerBase() override;
    cPlaneControllerBase(const cPlaneControllerBase&) = delete;
    cPlaneControllerBase& operator=(const cPlaneControllerBase&) = delete;

    virtual void SetMinHeight(float value) { m_MinHeight = value; }
    virtual void SetMaxHeight(float value) { m_MaxHeight = value; }
    virtual void SetDefaultHeight(float value) { m_DefaultHeight = value; }
    virtual void SetZAcceleration(float value) { m_ZAcceleration = value; }
    virtual void SetAttackZAcceleration(float value) { m_AttackZAcceleration = value; }
    virtual void SetPitchFactor(float value) { m_PitchFactor = value; }
    virtual void SetMinFOWModifier(float value) { m_MinFOWModifier = value; }
    virtual void SetMaxFOWModifier(float value) { m_MaxFOWModifier = value; }
    virtual void SetCrashEffectName(cString value) { m_CrashEffectName = value; }
    // The damage dealt where the aircraft hits the ground; the one replaced is destroyed.
    virtual void SetCrashDamage(cObject* damage);

    float GetMinHeight() const { return m_MinHeight; }
    float GetMaxHeight() const { return m_MaxHeight; }
    float GetDefaultHeight() const { return m_DefaultHeight; }
    float GetZAcceleration() const { return m_ZAcceleration; }
    float GetAttackZAcceleration() const { return m_AttackZAcceleration; }
    float GetPitchFactor() const { return m_PitchFactor; }
    float GetMinFOWModifier() const { return m_MinFOWModifier; }
    float GetMaxFOWModifier() const { return m_MaxFOWModifier; }
    cString GetCrashEffectName() const { return m_CrashEffectName; }
    cObject* GetCrashDamage() const { return m_CrashDamage; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_MinHeight = 5.0f;
    float m_MaxHeight = 15.0f;
    float m_DefaultHeight = 10.0f;
    float m_ZAcceleration = 3.0f;
    float m_AttackZAcceleration = 10.0f;
    float m_PitchFactor = 0.2f;
    float m_MinFOWModifier = 1.0f;
    float m_MaxFOWModifier = 1.0f;
    cString m_CrashEffectName;
    cObject* m_CrashDamage = nullptr;
};

class cPlaneController : public cUnitController
{
public:
    QV_DECLARE_DESCRIPTOR(cPlaneController)

    cPlaneController();

    // Its own fields only; the unit controller's reset is not run.
    void Reset() override;
    void BindToOwner() override;
    // An aircraft never stops to turn.
    void CheckTurnInPlace(float& targetSpeed) override {}
    void UpdateHeadingVector() override;
    void MoveStep(float elapsed) override;
    void UpdateRotation(float elapsed) override;
    void FollowPath() override;
    // The "FALLING" loop on the entity animator; nothing in the game calls it, the fall is the height control's.
    void StartFalling() override;
    void UpdateMaxSpeed() override;
    void Accelerate(float elapsed, float target, float& speed) override;
    // An aircraft never slows down through the speed control.
    void Decelerate(float elapsed, float target, float& speed) override {}
    // Also takes a new random cruise height.
    bool CheckArrived(bool silent) override;
    float GetTargetHeading() override;
    float GetPassRadius() override;
    void SetPathPoints(const tArray<tVec3>& points, bool flag) override;
    // The bank; an aircraft never samples the ground.
    void FollowGround() override;

    // Setters in member order, which is not the descriptor's.
    virtual void SetMinHeight(float value) { m_MinHeight = value; }
    virtual void SetMaxHeight(float value) { m_MaxHeight = value; }
    virtual void SetDefaultHeight(float value) { m_DefaultHeight = value; }
    virtual void SetZAcceleration(float value) { m_ZAcceleration = value; }
    virtual void SetAttackZAcceleration(float value) { m_AttackZAcceleration = value; }
    virtual void SetNextHeight(float value) { m_NextHeight = value; }
    virtual void SetZSpeed(float value) { m_ZSpeed = value; }
    virtual void SetLastTargetPos(tVec3 value) { m_LastTargetPos = value; }
    virtual void SetAttackMode(int32_t value) { m_AttackMode = value; }
    virtual void SetZBrake(bool value) { m_ZBrake = value; }
    virtual void SetCrashed(bool value) { m_Crashed = value; }
    virtual void SetBombOffset(const tVec3& value) { m_BombOffset = value; }
    // The hidden "BombOffset" of a running game: the offset's three floats by their bits; empty while the
    // aircraft has not aimed. Text that does not read whole sets nothing.
    cString GetBombOffsetText() const;
    virtual void SetBombOffsetText(const cString& text);
    // Drives ZSpeed towards the cruise height (or, once the owner is dead, the fall) and crashes on the ground.
    virtual void UpdateHeight(float elapsed);
    // The attack run: may change the vertical acceleration and the height goal of this step.
    virtual void AttackDive(float& acceleration, float& goal);
    // The owner's fog-of-war range by height between the template's MinHeight and MaxHeight.
    virtual void UpdateFOWModifier();
    // True in the one test in which the predicted impact passes the target, when the aircraft is then within
    // 1.2 times the throw of the target. The bomb weapon asks with gravity -9.81; the second argument is not used.
    virtual bool CanReleaseBomb(const tVec3& target, float spare, float gravity);

    float GetMinHeight() const { return m_MinHeight; }
    float GetMaxHeight() const { return m_MaxHeight; }
    float GetDefaultHeight() const { return m_DefaultHeight; }
    float GetZAcceleration() const { return m_ZAcceleration; }
    float GetAttackZAcceleration() const { return m_AttackZAcceleration; }
    float GetNextHeight() const { return m_NextHeight; }
    float GetZSpeed() const { return m_ZSpeed; }
    tVec3 GetLastTargetPos() const { return m_LastTargetPos; }
    int32_t GetAttackMode() const { return m_AttackMode; }
    bool GetZBrake() const { return m_ZBrake; }
    bool GetCrashed() const { return m_Crashed; }
    const tVec3& GetBombOffset() const { return m_BombOffset; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ResetPlaneState();
    // The impact: effect, damage, wreck and destruction effects, once.
    void Crash();
    bool IsAlive() const;

    float m_MinHeight = 5.0f;
    float m_MaxHeight = 15.0f;
    float m_DefaultHeight = 10.0f;
    float m_ZAcceleration = 3.0f;
    float m_AttackZAcceleration = 10.0f;
    float m_NextHeight = 0.0f;
    float m_ZSpeed = 0.0f;
    tVec3 m_LastTargetPos;
    int32_t m_AttackMode = kAttackNone;
    bool m_ZBrake = false;
    bool m_Crashed = false;
    tVec3 m_BombOffset;
};
