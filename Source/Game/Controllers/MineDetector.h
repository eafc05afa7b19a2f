// The mine detector of a soldier (its unit controller is a human controller): every detection interval it
// shows the mines within DetectionDistance to the soldier's team, and it defuses its Target over
// DefuseTime (SupportTargets.h). Twice a second it searches the world's mines (or only the one an order
// designated) for the three candidates: defusable now (it becomes Target), after turning, after moving.
// Announces its messages 0 to 6 with its own class id. A component, not a controller. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Controllers/SupportTargets.h"

// What detectors and the defusing order read of a mine; the mine entity implements it, so this library
// needs no mine class of its own.
class cMineStatusSource
{
public:
    virtual ~cMineStatusSource() = default;
    // 0 inactive (defused), 1 armed, 2 exploded.
    virtual int32_t GetMineStatusValue() const = 0;
};

// The evaluation's own bit: the mine is not armed.
inline constexpr uint32_t kMineNotArmed = 32;

class cMineDetectorBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMineDetectorBase)

    virtual void SetDetectionDistance(float value) { m_DetectionDistance = value; }
    virtual void SetDefuseTime(float value) { m_DefuseTime = value; }
    virtual void SetDefuseIcon(cString value) { m_DefuseIcon = value; }
    virtual void SetDefuseIconSpeed(float value) { m_DefuseIconSpeed = value; }
    // Keeps the square with it.
    virtual void SetMaxDefuseDistance(float value);
    virtual void SetOptDefuseDistance(float value) { m_OptDefuseDistance = value; }
    virtual void SetAutoDefuseDistance(float value) { m_AutoDefuseDistance = value; }
    virtual void SetMaxDirDistance(float value) { m_MaxDirDistance = value; }
    virtual void SetMaxDefuseDistanceSquared(float value) { m_MaxDefuseDistanceSquared = value; }

    float GetDetectionDistance() const { return m_DetectionDistance; }
    float GetDefuseTime() const { return m_DefuseTime; }
    cString GetDefuseIcon() const { return m_DefuseIcon; }
    float GetDefuseIconSpeed() const { return m_DefuseIconSpeed; }
    float GetMaxDefuseDistance() const { return m_MaxDefuseDistance; }
    float GetOptDefuseDistance() const { return m_OptDefuseDistance; }
    float GetAutoDefuseDistance() const { return m_AutoDefuseDistance; }
    float GetMaxDirDistance() const { return m_MaxDirDistance; }
    float GetMaxDefuseDistanceSquared() const { return m_MaxDefuseDistanceSquared; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_DetectionDistance = 10.0f;
    float m_DefuseTime = 10.0f;
    cString m_DefuseIcon{"gfx/gui/3d_icons/tank_mine.bmod"};
    float m_DefuseIconSpeed = 3.0f;
    float m_MaxDefuseDistance = 2.0f;
    float m_OptDefuseDistance = 1.0f;
    float m_AutoDefuseDistance = 20.0f;
    float m_MaxDirDistance = 0.7853982f;
    float m_MaxDefuseDistanceSquared = 4.0f;
};

class cQVEntity;
class cMine;

class cMineDetector : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cMineDetector)

    // Takes the detection interval from the setting "minedetectioninterval" of "gamelogic/".
    cMineDetector();

    // The detection tick and the defusing step, both "GameLogic", 2 a second, mode 2.
    void Start() override;
    void Stop() override;

    virtual void SetAutoDefuse(bool value) { m_AutoDefuse = value; }
    virtual void SetDesignatedTarget(cEntity* mine) { m_DesignatedTarget = mine; }
    // Begins and ends defusing.
    virtual void SetTarget(cEntity* mine);
    virtual void SetTargetWithTurn(cEntity* mine) { m_TargetWithTurn = mine; }
    virtual void SetTargetWithMove(cEntity* mine) { m_TargetWithMove = mine; }
    virtual void SetDefuseTime(float value) { m_DefuseTime = value; }
    virtual void DetectionTick(float elapsed);
    virtual void DefuseStep(float elapsed);
    // The candidate search; elapsed is not read.
    void SearchTick(float elapsed);

    // Status bits (SupportTargets.h, kMineNotArmed) of the mine for this soldier; option bit 1 ignores
    // AutoDefuseDistance. Results: 8, 40, 20, 22 or 7.
    uint32_t Evaluate(cEntity* mine, uint32_t options);
    // 1 / squared distance, 0 for a rejected mine.
    float Score(cEntity* mine, uint32_t options);
    // Makes the mine the candidate of each bit 1, 2, 4 it earns when it scores strictly better.
    void Consider(cEntity* mine, uint32_t options);

    bool GetAutoDefuse() const { return m_AutoDefuse; }
    tObjectRef<>& GetDesignatedTargetRef() { return m_DesignatedTarget; }
    tObjectRef<>& GetTargetRef() { return m_Target; }
    tObjectRef<>& GetTargetWithTurnRef() { return m_TargetWithTurn; }
    tObjectRef<>& GetTargetWithMoveRef() { return m_TargetWithMove; }
    float GetDefuseTime() const { return m_DefuseTime; }

    // Shared by every detector: detection ticks between two searches.
    static int32_t GetDetectionInterval() { return s_DetectionInterval; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // Sends one of the detector's messages from the owner.
    void Announce(int32_t number, cEntity* mine);
    const cMineDetectorBase* GetDetectorBase() const;
    // Evaluate, giving the squared distance too when the mine got as far as the distance rules.
    uint32_t EvaluateMine(cMine* mine, uint32_t options, float& distanceSquared);

    static inline int32_t s_DetectionInterval = 10;

    bool m_AutoDefuse = true;
    tObjectRef<> m_DesignatedTarget;
    tObjectRef<> m_Target;
    tObjectRef<> m_TargetWithTurn;
    tObjectRef<> m_TargetWithMove;
    float m_DefuseTime = 0.0f;
    int32_t m_DetectionCounter = 0;
    cEntity* m_Candidates[3] = {nullptr, nullptr, nullptr};
    float m_CandidateScores[3] = {0.0f, 0.0f, 0.0f};
};
