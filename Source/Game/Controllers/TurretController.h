// The turret of a vehicle or gun: turns the turret node toward the target by at most TurretSpeed a step
// (50 steps a second of "GameLogic" time), within the yaw limits, releases the shots that weapons on it
// ask for after ShootDelay (the class cUnit's message 0 with the weapon), and turns back to its rest angle
// RestoreTime after the target is dropped. A turret angle is pi/2 plus the yaw from the hull's forward
// direction. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cMountPoint;
class cReferencedObject;

// The turret angle before it was ever set.
inline constexpr float kTurretAngleUnset = -1000000.0f;

class cTurretControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTurretControllerBase)

    virtual void SetTurretName(cString value) { m_TurretName = value; }
    virtual void SetTurretSpeed(float value) { m_TurretSpeed = value; }
    virtual void SetShootAngle(float value) { m_ShootAngle = value; }
    virtual void SetMinTurretAngle(float value) { m_MinTurretAngle = value; }
    virtual void SetMaxTurretAngle(float value) { m_MaxTurretAngle = value; }
    virtual void SetRecoilForce(float value) { m_RecoilForce = value; }
    virtual void SetSecondaryRecoilForce(float value) { m_SecondaryRecoilForce = value; }
    virtual void SetMuzzleFireObjectName(cString value) { m_MuzzleFireObjectName = value; }
    virtual void SetIdleAnim(cString value) { m_IdleAnim = value; }
    virtual void SetFireAnim(cString value) { m_FireAnim = value; }
    virtual void SetPrepareAnim(cString value) { m_PrepareAnim = value; }
    virtual void SetAnimSpeed(float value) { m_AnimSpeed = value; }
    virtual void SetShootDelay(float value) { m_ShootDelay = value; }
    virtual void SetDefaultAngle(float value) { m_DefaultAngle = value; }
    virtual void SetRestoreTime(float value) { m_RestoreTime = value; }

    cString GetTurretName() const { return m_TurretName; }
    float GetTurretSpeed() const { return m_TurretSpeed; }
    float GetShootAngle() const { return m_ShootAngle; }
    float GetMinTurretAngle() const { return m_MinTurretAngle; }
    float GetMaxTurretAngle() const { return m_MaxTurretAngle; }
    float GetRecoilForce() const { return m_RecoilForce; }
    float GetSecondaryRecoilForce() const { return m_SecondaryRecoilForce; }
    cString GetMuzzleFireObjectName() const { return m_MuzzleFireObjectName; }
    cString GetIdleAnim() const { return m_IdleAnim; }
    cString GetFireAnim() const { return m_FireAnim; }
    cString GetPrepareAnim() const { return m_PrepareAnim; }
    float GetAnimSpeed() const { return m_AnimSpeed; }
    float GetShootDelay() const { return m_ShootDelay; }
    float GetDefaultAngle() const { return m_DefaultAngle; }
    float GetRestoreTime() const { return m_RestoreTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_TurretName;
    float m_TurretSpeed = 0.05f;
    float m_ShootAngle = 0.1f;
    float m_MinTurretAngle = -6.2831855f;
    float m_MaxTurretAngle = 6.2831855f;
    float m_RecoilForce = 0.2f;
    float m_SecondaryRecoilForce = 0.0f;
    cString m_MuzzleFireObjectName;
    cString m_IdleAnim;
    cString m_FireAnim{"FIRE"};
    cString m_PrepareAnim;
    float m_AnimSpeed = 15.0f;
    float m_ShootDelay = 0.0f;
    float m_DefaultAngle = 0.0f;
    float m_RestoreTime = 5.0f;
};

class cTurretController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cTurretController)

    cTurretController();

    // The first start sets the turret angle from DefaultAngle.
    void OnStart() override;
    // The controller's start, BindToOwner, then Update ("GameLogic", 50, mode 2).
    void Start() override;
    void Stop() override;
    // A turret never set takes its rest angle.
    void OnEntityNotify() override;
    void Reset() override;
    // Finds the turret node and the muzzle-fire node.
    void BindToOwner() override;

    virtual void SetTargetPos(tVec3 value) { m_TargetPos = value; }
    virtual void SetFollow(bool value) { m_Follow = value; }
    virtual void SetShootEvent(bool value) { m_ShootEvent = value; }
    virtual void SetEmptyTarget(bool value) { m_EmptyTarget = value; }
    virtual void SetShootRequest(bool value) { m_ShootRequest = value; }
    virtual void SetTargetDirection(float value) { m_TargetDirection = value; }
    virtual void SetAnimFrame(float value) { m_AnimFrame = value; }
    virtual void SetAnimLength(float value) { m_AnimLength = value; }
    virtual void SetDelayCounter(float value) { m_DelayCounter = value; }
    virtual void SetWeapon(cReferencedObject* weapon) { m_Weapon = weapon; }
    virtual void SetModel(cTNode* model) { m_Model = tRefPtr<cTNode>(model); }
    virtual const tRefPtr<cTNode>& GetModel() const { return m_Model; }
    virtual void SetTurretAngle(float value) { m_TurretAngle = value; }
    virtual void SetRestAngle(float value) { m_RestAngle = value; }
    virtual void SetTurretDiff(float value) { m_TurretDiff = value; }
    virtual void SetInRange(bool value) { m_InRange = value; }
    virtual void SetRestoreTimer(float value) { m_RestoreTimer = value; }
    virtual void RequestShoot(cReferencedObject* weapon);
    virtual void SetTarget(const tVec3& point, bool inRange);
    virtual void ClearTarget();
    virtual void AimStep();
    virtual bool IsDelayIdle() { return m_DelayCounter == 0.0f; }
    virtual bool IsAimed();
    virtual int32_t ClearShootEvent(int32_t parameter);
    virtual void RaiseShootEvent() { m_ShootEvent = true; }
    virtual void PlayFireAnimation();
    virtual void GetTurretPosition(tVec3& point);
    virtual float GetTurretHeading();
    virtual void Update(float elapsed);

    tVec3 GetTargetPos() const { return m_TargetPos; }
    bool GetFollow() const { return m_Follow; }
    bool GetShootEvent() const { return m_ShootEvent; }
    bool GetEmptyTarget() const { return m_EmptyTarget; }
    bool GetShootRequest() const { return m_ShootRequest; }
    float GetTargetDirection() const { return m_TargetDirection; }
    float GetAnimFrame() const { return m_AnimFrame; }
    float GetAnimLength() const { return m_AnimLength; }
    float GetDelayCounter() const { return m_DelayCounter; }
    tObjectRef<>& GetWeaponRef() { return m_Weapon; }
    float GetTurretAngle() const { return m_TurretAngle; }
    float GetRestAngle() const { return m_RestAngle; }
    float GetTurretDiff() const { return m_TurretDiff; }
    bool GetInRange() const { return m_InRange; }
    float GetRestoreTimer() const { return m_RestoreTimer; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ResetTurretState();
    // Counts the delay of a pending shot and releases it when the delay is over.
    void FireStep(float elapsed);
    // Turns the turret node to the angle when it is not drawn there yet.
    void DrawAngle();
    // Writes the angle into the turret node, nothing else.
    void TurnTurretNode();
    cMountPoint* FindMountPoint() const;
    // Plays the animation once on the owner's entity animator, when it has one and the name is set.
    void PlayOnOwner(const cString& animation);

    tVec3 m_TargetPos;
    bool m_Follow = false;
    bool m_ShootEvent = false;
    bool m_EmptyTarget = true;
    bool m_ShootRequest = false;
    float m_TargetDirection = 0.0f;
    float m_AnimFrame = 0.0f;
    float m_AnimLength = 0.0f;
    float m_DelayCounter = 0.0f;
    tObjectRef<> m_Weapon;
    tRefPtr<cTNode> m_Model;
    float m_TurretAngle = kTurretAngleUnset;
    float m_RestAngle = 0.0f;
    float m_TurretDiff = 0.0f;
    bool m_InRange = false;
    float m_RestoreTimer = 0.0f;
    tRefPtr<cTNode> m_TurretNode;
    tRefPtr<cTNode> m_MuzzleNode;
    float m_AppliedAngle = -10.0f;
};
