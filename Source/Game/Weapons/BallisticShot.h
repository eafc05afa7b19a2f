// Shells and bombs: shots launched at a point that follow a flight fixed at launch, a straight path at a
// fixed speed (cBallisticShot) or a free fall (cBombShot). Both advance in fixed steps of 1/30 s of
// "GameLogic" time whatever the frame rate and draw their model between the last two steps.
#pragma once

#include <cstdint>

#include "Libs/Scene/TObject.h"
#include "Source/Game/Weapons/Shot.h"

class cTGroup;

class cBallisticShotBase : public cShotBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBallisticShotBase)

    const cString& GetModelName() const { return m_ModelName; }
    float GetVelocity() const { return m_Velocity; }
    virtual void SetModelName(const cString& name) { m_ModelName = name; }
    virtual void SetVelocity(float velocity) { m_Velocity = velocity; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_ModelName;
    float m_Velocity = 2.0f;
};

class cBombShotBase : public cBallisticShotBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBombShotBase)

    float GetGravity() const { return m_Gravity; }
    virtual void SetGravity(float gravity) { m_Gravity = gravity; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Gravity = -9.81f;
};

// The straight flight from the start to the end at a speed.
struct tShotPath
{
    tVec3 Start;
    tVec3 End;
    float Speed = 0.0f;
    float Duration = 0.0f;
    tVec3 At(float t) const { return Duration > 0.0f ? Start + (End - Start) * (t / Duration) : End; }
};

class cBallisticShot : public cShot
{
public:
    QV_DECLARE_DESCRIPTOR(cBallisticShot)

    cBallisticShot() = default;
    ~cBallisticShot() override;

    static constexpr float kStep = 1.0f / 30.0f;

    float GetTimeFrame() const { return m_TimeFrame; }
    const tVec3& GetPosition() const { return m_Position; }
    float GetVelocity() const { return m_Velocity; }
    virtual void SetTimeFrame(float time) { m_TimeFrame = time; }
    // Records a step.
    virtual void SetPosition(tVec3 position);
    virtual void SetVelocity(float velocity) { m_Velocity = velocity; }

    // The point fixed at launch.
    void GetTargetPos(tVec3& out) override;
    // Records the weapon's fire position as the first step.
    void SetWeapon(cWeapon* weapon) override;
    void Update(float elapsed) override;
    bool HasArrived() override;
    void GetDirection(tVec3& out) override;
    void SetBase(cShotBase* base) override;
    bool IsFixedFlight() const override { return true; }
    // The fixed-step timer.
    void Launch() override;
    // A shot read back with its hidden "Flight" flies on from the step it was saved at; one without stays.
    void ResumeFlight(cWeapon* weapon) override;
    // The flight of a running game: the path fixed at launch, the step clock and the last two steps.
    cString GetFlightText() const;
    virtual void SetFlightText(const cString& text);
    // The timer: as many fixed steps as the time passed allows, then the drawn place between the last two.
    void Advance(float elapsed);

    const tVec3& GetDrawnPosition() const { return m_Drawn; }
    uint8_t GetDrawnAlpha() const { return m_DrawnAlpha; }
    int32_t GetStepsRun() const { return m_StepsRun; }
    bool HasPath() const { return m_HasPath; }
    const tShotPath& GetPath() const { return m_Path; }

protected:
    tVec3 GetHitPoint() override { return m_Current; }
    // Places the model at time T between the last two recorded steps.
    void UpdateVisual(float time);
    float GetStepClock() const { return m_StepClock; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_TimeFrame = 0.0f;
    tVec3 m_Position;
    float m_Velocity = -1.0f;
    tRefPtr<cTObject> m_Model;
    float m_PreviousTime = 0.0f;
    float m_CurrentTime = 0.0f;
    tVec3 m_Previous;
    tVec3 m_Current;
    float m_Accumulated = 0.0f;
    float m_StepClock = 0.0f;
    tShotPath m_Path;
    bool m_HasPath = false;
    tVec3 m_Drawn;
    uint8_t m_DrawnAlpha = 255;
    int32_t m_StepsRun = 0;
    // A read "Flight" waiting for ResumeFlight.
    bool m_FlightRead = false;
};

class cBombShot : public cBallisticShot
{
public:
    QV_DECLARE_DESCRIPTOR(cBombShot)

    static constexpr float kNotComputed = -1e-10f;
    static constexpr float kUnreachable = 1e-10f;

    const tVec3& GetStartPos() const { return m_StartPos; }
    const tVec3& GetStartingVelocity() const { return m_StartingVelocity; }
    float GetFlyTime() const { return m_FlyTime; }
    virtual void SetStartPos(tVec3 position) { m_StartPos = position; }
    virtual void SetStartingVelocity(tVec3 velocity) { m_StartingVelocity = velocity; }
    virtual void SetFlyTime(float time) { m_FlyTime = time; }

    void Update(float elapsed) override;
    bool HasArrived() override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 PositionAt(float t) const;

    tVec3 m_StartPos;
    tVec3 m_StartingVelocity;
    float m_FlyTime = kNotComputed;
};
