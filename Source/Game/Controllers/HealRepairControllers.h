// Medics heal soldiers and repair units repair vehicles: each carries a controller made from its template,
// which works on its DesignatedTarget (set by the Heal and Repair orders) or on the best candidate of its
// own search (SupportTargets.h), twice a "GameLogic" second among the friends its unit AI knows and itself.
// The heal controller gives back (maximum hit points / Time) per second in steps of 10 a second; the repair
// controller restores a disabled turret, then a disabled caterpillar, then the hull. Both post message 2
// when the current patient or vehicle is done, and release it when its owner dies. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/SupportTargets.h"

class cActorEntity;
class cRoutedMessage;

// What an evaluation reads of the medic or repairer, taken once for a whole search.
struct tCareWorker
{
    cActorEntity* Self = nullptr;
    tVec3 Position;
    float Heading = 0.0f;
    int32_t MotionState = 0;
    bool Mounted = false;
};

// Bits of the repair evaluation beyond the shared ones.
inline constexpr uint32_t kRepairTurretDisabled = 32;
inline constexpr uint32_t kRepairCaterpillarDisabled = 64;
inline constexpr uint32_t kRepairNothingToDo = 128;
// The heal evaluation's own bit.
inline constexpr uint32_t kHealHealthy = 32;

class cHealControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHealControllerBase)

    virtual void SetIcon(cString value) { m_Icon = value; }
    virtual void SetIconSpeed(float value) { m_IconSpeed = value; }
    virtual void SetTime(float value) { m_Time = value; }
    // Keeps the square with it.
    virtual void SetMaxDistance(float value);
    virtual void SetOptDistance(float value) { m_OptDistance = value; }
    virtual void SetAutoHealDistance(float value) { m_AutoHealDistance = value; }
    virtual void SetMaxDirDistance(float value) { m_MaxDirDistance = value; }
    virtual void SetMaxDistanceSquared(float value) { m_MaxDistanceSquared = value; }

    cString GetIcon() const { return m_Icon; }
    float GetIconSpeed() const { return m_IconSpeed; }
    float GetTime() const { return m_Time; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetOptDistance() const { return m_OptDistance; }
    float GetAutoHealDistance() const { return m_AutoHealDistance; }
    float GetMaxDirDistance() const { return m_MaxDirDistance; }
    float GetMaxDistanceSquared() const { return m_MaxDistanceSquared; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Icon{"Gfx/objects/system/red_cross.bmod"};
    float m_IconSpeed = 3.0f;
    float m_Time = 10.0f;
    float m_MaxDistance = 2.0f;
    float m_OptDistance = 1.0f;
    float m_AutoHealDistance = 20.0f;
    float m_MaxDirDistance = 0.7853982f;
    float m_MaxDistanceSquared = 4.0f;
};

class cRepairControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRepairControllerBase)

    virtual void SetIcon(cString value) { m_Icon = value; }
    virtual void SetIconSelf(cString value) { m_IconSelf = value; }
    virtual void SetIconSpeed(float value) { m_IconSpeed = value; }
    virtual void SetTime(float value) { m_Time = value; }
    // Keeps the square with it.
    virtual void SetMaxDistance(float value);
    virtual void SetOptDistance(float value) { m_OptDistance = value; }
    virtual void SetAutoRepairDistance(float value) { m_AutoRepairDistance = value; }
    virtual void SetMaxDirDistance(float value) { m_MaxDirDistance = value; }
    virtual void SetMaxDistanceSquared(float value) { m_MaxDistanceSquared = value; }

    cString GetIcon() const { return m_Icon; }
    cString GetIconSelf() const { return m_IconSelf; }
    float GetIconSpeed() const { return m_IconSpeed; }
    float GetTime() const { return m_Time; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetOptDistance() const { return m_OptDistance; }
    float GetAutoRepairDistance() const { return m_AutoRepairDistance; }
    float GetMaxDirDistance() const { return m_MaxDirDistance; }
    float GetMaxDistanceSquared() const { return m_MaxDistanceSquared; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Icon{"gfx/objects/system/wrench.bmod"};
    cString m_IconSelf;
    float m_IconSpeed = 3.0f;
    float m_Time = 10.0f;
    float m_MaxDistance = 10.0f;
    float m_OptDistance = 5.0f;
    float m_AutoRepairDistance = 30.0f;
    float m_MaxDirDistance = 12.566371f;
    float m_MaxDistanceSquared = 100.0f;
};

class cHealController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cHealController)

    ~cHealController() override;

    // The heal step (10 a second) and the search (2 a second), both "GameLogic", mode 2.
    void Start() override;
    void Stop() override;
    // The owner's death (or its side becoming neutral): the soldier is released.
    void ControllerHookB() override;
    // The owner's damage receiver announced its death: actors pass no hook to their controllers.
    void OnOwnerDeath(cRoutedMessage* message);

    virtual void SetAutoHeal(bool value) { m_AutoHeal = value; }
    virtual void SetDesignatedTarget(cEntity* target) { m_DesignatedTarget = target; }
    // Begins and ends healing.
    virtual void SetTarget(cEntity* target);
    virtual void SetTargetWithTurn(cEntity* target) { m_TargetWithTurn = target; }
    virtual void SetTargetWithMove(cEntity* target) { m_TargetWithMove = target; }

    bool GetAutoHeal() const { return m_AutoHeal; }
    tObjectRef<>& GetDesignatedTargetRef() { return m_DesignatedTarget; }
    tObjectRef<>& GetTargetRef() { return m_Target; }
    tObjectRef<>& GetTargetWithTurnRef() { return m_TargetWithTurn; }
    tObjectRef<>& GetTargetWithMoveRef() { return m_TargetWithMove; }
    cEntity* GetTarget() const;
    cEntity* GetTargetWithTurn() const;
    cEntity* GetTargetWithMove() const;

    // The status bits of a candidate; forced lifts the AutoHealDistance limit.
    uint32_t Evaluate(cEntity* candidate, bool forced) { return EvaluateFor(TakeWorker(), candidate, forced); }
    uint32_t EvaluateFor(const tCareWorker& worker, cEntity* candidate, bool forced);
    tCareWorker TakeWorker();
    // The timers' callbacks.
    void HealStep(float elapsed);
    void Search(float elapsed);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_AutoHeal = true;
    tObjectRef<> m_DesignatedTarget;
    tObjectRef<> m_Target;
    tObjectRef<> m_TargetWithTurn;
    tObjectRef<> m_TargetWithMove;
};

class cRepairController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cRepairController)

    ~cRepairController() override;

    // The repair step (10 a second) and the search (2 a second), both "GameLogic", mode 2.
    void Start() override;
    void Stop() override;
    // The owner's death: the target is released.
    void ControllerHookB() override;
    // The owner's damage receiver announced its death: actors pass no hook to their controllers.
    void OnOwnerDeath(cRoutedMessage* message);

    virtual void SetAutoRepair(bool value) { m_AutoRepair = value; }
    virtual void SetDesignatedTarget(cEntity* target) { m_DesignatedTarget = target; }
    // Begins and ends repairing; flags -1 keeps TargetFlags.
    virtual void SetTarget(cEntity* target, int32_t flags);
    virtual void SetTargetFlags(int32_t value) { m_TargetFlags = value; }
    virtual void SetTargetWithTurn(cEntity* target) { m_TargetWithTurn = target; }
    virtual void SetTargetWithMove(cEntity* target) { m_TargetWithMove = target; }
    virtual void SetCaterpillarRepairTime(float value) { m_CaterpillarRepairTime = value; }
    virtual void SetTurretRepairTime(float value) { m_TurretRepairTime = value; }

    bool GetAutoRepair() const { return m_AutoRepair; }
    tObjectRef<>& GetDesignatedTargetRef() { return m_DesignatedTarget; }
    tObjectRef<>& GetTargetRef() { return m_Target; }
    int32_t GetTargetFlags() const { return m_TargetFlags; }
    tObjectRef<>& GetTargetWithTurnRef() { return m_TargetWithTurn; }
    tObjectRef<>& GetTargetWithMoveRef() { return m_TargetWithMove; }
    float GetCaterpillarRepairTime() const { return m_CaterpillarRepairTime; }
    float GetTurretRepairTime() const { return m_TurretRepairTime; }
    cEntity* GetTarget() const;
    cEntity* GetTargetWithTurn() const;
    cEntity* GetTargetWithMove() const;

    // The status bits of a candidate; forced lifts the AutoRepairDistance limit.
    uint32_t Evaluate(cEntity* candidate, bool forced) { return EvaluateFor(TakeWorker(), candidate, forced); }
    uint32_t EvaluateFor(const tCareWorker& worker, cEntity* candidate, bool forced);
    tCareWorker TakeWorker();
    // The timers' callbacks; the step repairs one thing: the turret, else the caterpillar, else the hull.
    void RepairStep(float elapsed);
    void Search(float elapsed);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // What files and the editor set: the flags stay.
    void SetTargetKeepingFlags(cEntity* target) { SetTarget(target, -1); }

    bool m_AutoRepair = true;
    tObjectRef<> m_DesignatedTarget;
    tObjectRef<> m_Target;
    int32_t m_TargetFlags = 0;
    tObjectRef<> m_TargetWithTurn;
    tObjectRef<> m_TargetWithMove;
    float m_CaterpillarRepairTime = 0.0f;
    float m_TurretRepairTime = 0.0f;
};
