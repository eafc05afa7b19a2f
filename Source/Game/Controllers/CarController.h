// The movement controller of vehicles that steer like a car: no turning on the spot, a rotation speed
// capped by a turning circle of TurningRadius at the current speed, and a waypoint behind the car or
// inside one of its two turning circles reached by a manoeuvre (brake to a stand, then a turn point on the
// circle inserted into the path before the waypoint). The waypoint tolerance follows the braking
// distance. Everything else is the unit controller's. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Source/Game/Controllers/UnitController.h"

class cCarControllerBase : public cUnitControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCarControllerBase)

    cCarControllerBase() = default;
    ~cCarControllerBase() override;
    cCarControllerBase(const cCarControllerBase&) = delete;
    cCarControllerBase& operator=(const cCarControllerBase&) = delete;

    // Metres; 0 switches the turning-circle limit off.
    virtual void SetTurningRadius(float value) { m_TurningRadius = value; }
    float GetTurningRadius() const { return m_TurningRadius; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_TurningRadius = 5.0f;
};

class cCarController : public cUnitController
{
public:
    QV_DECLARE_DESCRIPTOR(cCarController)

    cCarController() = default;
    ~cCarController() override;
    cCarController(const cCarController&) = delete;
    cCarController& operator=(const cCarController&) = delete;

    // Forgets the manoeuvre; the unit controller's flags stay as they are.
    void Reset() override;
    // A resumed game's car takes its saved manoeuvre back, its waypoint found in the path read by now.
    void Start() override;
    // A car never stops to turn on the spot.
    void CheckTurnInPlace(float& /*targetSpeed*/) override {}
    void AdjustMaxRotationSpeed(float& limit) override;
    void MoveStep(float elapsed) override { cUnitController::MoveStep(elapsed); }
    void UpdateRotation(float elapsed) override;
    void FollowPath() override;
    void RotateBy(float angle) override { cUnitController::RotateBy(angle); }
    void Accelerate(float elapsed, float target, float& speed) override
    {
        cUnitController::Accelerate(elapsed, target, speed);
    }
    void Decelerate(float elapsed, float target, float& speed) override
    {
        cUnitController::Decelerate(elapsed, target, speed);
    }
    // Arrival is told only by the path following, through CheckArrivalNow.
    bool CheckArrived(bool /*silent*/) override { return false; }
    float GetPassRadius() override;
    void SetPathPoints(const tArray<tVec3>& points, bool flag) override;

    virtual void SetAuxWord(int32_t value) { m_AuxWord = value; }
    virtual int32_t GetAuxWord() const { return m_AuxWord; }
    virtual void SetSecondCircleCentre(const tVec3& value) { m_SecondCircleCentre = value; }
    virtual const tVec3& GetSecondCircleCentre() const { return m_SecondCircleCentre; }
    virtual void SetTurnCircleCentre(const tVec3& value) { m_TurnCircleCentre = value; }
    virtual const tVec3& GetTurnCircleCentre() const { return m_TurnCircleCentre; }
    virtual void SetTurnTarget(const tVec3& value) { m_TurnTarget = value; }
    virtual const tVec3& GetTurnTarget() const { return m_TurnTarget; }
    virtual void SetArcCentre(const tVec3& value) { m_ArcCentre = value; }
    virtual const tVec3& GetArcCentre() const { return m_ArcCentre; }
    virtual void SetBearingMarker(const tVec3& value) { m_BearingMarker = value; }
    virtual const tVec3& GetBearingMarker() const { return m_BearingMarker; }
    virtual void SetTurnPending(bool value) { m_TurnPending = value; }
    virtual void SetLastTurnSide(int32_t value) { m_LastTurnSide = value; }
    // The unit controller's own arrival test, not silent.
    virtual void CheckArrivalNow();
    // False when the car can steer from from to to directly; else the turn point on the circle of the
    // side (1 the right circle, 2 the left one) and the record of the computation.
    virtual bool ComputeTurnPoint(const tVec3& from, const tVec3& to, tVec3& turnPoint, int32_t& side);
    // Brakes for, or inserts the turn point of, the current waypoint when it needs a manoeuvre.
    virtual void InsertTurnPoint();

    bool GetTurnPending() const { return m_TurnPending; }
    int32_t GetLastTurnSide() const { return m_LastTurnSide; }
    // The manoeuvre of a game under way ("pending side inserted waypoint", the waypoint by its place in the
    // path, -1 for none); empty before the controller starts. Text that does not read leaves the manoeuvre
    // as it is.
    cString GetSavedTurnText() const;
    void SetSavedTurnText(const cString& text);
    bool HasSavedTurn() const { return m_HasSavedTurn; }
    float GetTurningRadius() const;

    // Turn points given to one waypoint before it is driven at as it is.
    static constexpr int32_t kMaxTurnPointsPerWaypoint = 4;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_TurnPending = false;
    int32_t m_LastTurnSide = 0;
    tVec3 m_SecondCircleCentre;
    tVec3 m_TurnCircleCentre;
    tVec3 m_TurnTarget;
    tVec3 m_ArcCentre;
    tVec3 m_BearingMarker;
    int32_t m_AuxWord = 0;
    // Turn points inserted since the current waypoint was last steerable; bounds the manoeuvres.
    int32_t m_TurnPointsInserted = 0;
    // The path entry they were inserted for; compared, never dereferenced.
    const cObject* m_TurnWaypoint = nullptr;
    // The manoeuvre read from a save until the start takes it ("pending side inserted waypoint").
    std::array<int32_t, 4> m_SavedTurn{};
    bool m_HasSavedTurn = false;
};
