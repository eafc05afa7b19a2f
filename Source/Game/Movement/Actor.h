// Movers and obstacles of the movement service: an actor has a ground position, a side (its team's
// counter in the grid cells) and listeners that hear of paths, waypoints, speeds, resumes and
// run-overs. A unit moves through its cUnitActor; a placed entity blocks the grid through its
// cPathfinderObject. The owner keeps its actor and registers it with the movement manager.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cMovementGrid;
class cMovementManager;

// Listener kinds of an actor.
enum eActorListenerKind : int32_t
{
    kActorPathChanged = 0,
    kActorWaypoint = 1,
    kActorSpeedChanged = 2,
    kActorResumed = 3,
    kActorRunOver = 4,
};

class cActor : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cActor)

    cActor() = default;

    virtual void SetPosition(float x, float y) { m_Position = tVec2{x, y}; }
    virtual tVec2 GetPosition() const { return m_Position; }
    virtual void SetManagerLink(cMovementManager* manager) { m_Manager = manager; }
    virtual cMovementManager* GetManagerLink() const { return m_Manager; }
    virtual void SetCanBeRunOver(bool value) { m_CanBeRunOver = value; }
    virtual bool GetCanBeRunOver() const { return m_CanBeRunOver; }
    virtual void SetSide(int32_t side) { m_Side = side; }
    virtual int32_t GetSide() const { return m_Side; }
    // Each kind stamps its own footprint.
    virtual void Stamp(cMovementGrid*) {}
    virtual void Unstamp(cMovementGrid*) {}

    const tVec3& GetRunOverPosition() const { return m_RunOverPosition; }
    cActor* GetRunOverBy() const { return static_cast<cActor*>(m_RunOverBy.Get()); }

private:
    tVec2 m_Position;
    cMovementManager* m_Manager = nullptr;
    bool m_CanBeRunOver = false;
    int32_t m_Side = 0;
    tVec3 m_RunOverPosition;
    // Only actors are stored here; the class is not complete yet.
    tObjectRef<cIdentifiedObject> m_RunOverBy;
    bool m_RunOverNotified = false;

public:
    bool GetRunOverNotified() const { return m_RunOverNotified; }
};

// The mover of a unit; answers cActor's descriptor.
class cUnitActor : public cActor
{
public:
    explicit cUnitActor(cEntity* unit = nullptr) : m_Unit(unit) {}

    void SetManagerLink(cMovementManager* manager) override { m_UnitManager = manager; }
    cMovementManager* GetManagerLink() const override { return m_UnitManager; }

    virtual void StampAtPosition() {}
    virtual void StampAtGoal() {}
    virtual void LiftFootprint() {}
    virtual void StampIfManaged() {}
    virtual void SetSegmentLength(int32_t length) { m_SegmentLength = length; }
    virtual int32_t GetSegmentLength() const { return m_SegmentLength; }
    virtual void SetStamped(bool value) { m_Stamped = value; }
    virtual bool GetStamped() const { return m_Stamped; }
    virtual void SetCanRunOver(bool value) { m_CanRunOver = value; }
    virtual bool GetCanRunOver() const { return m_CanRunOver; }

    cEntity* GetUnit() const { return m_Unit; }
    int32_t GetSizeClass() const { return m_SizeClass; }
    float GetSpeed() const { return m_Speed; }
    // 1 idle, 0 moving.
    int32_t GetState() const { return m_State; }

private:
    cEntity* m_Unit = nullptr;
    int32_t m_SizeClass = 1;
    float m_Speed = 10.0f;
    cMovementManager* m_UnitManager = nullptr;
    int32_t m_SegmentLength = 10;
    int32_t m_State = 1;
    bool m_Stamped = false;
    tVec2 m_LastStampPosition{-1.0f, -1.0f};
    tVec2 m_RealPosition;
    bool m_CanRunOver = true;
};

// The obstacle footprint of a placed entity; answers cActor's descriptor.
class cPathfinderObject : public cActor
{
public:
    cPathfinderObject() = default;

    virtual void SetFlagByte(uint8_t value) { m_FlagByte = value; }
    virtual uint8_t GetFlagByte() const { return m_FlagByte; }
    bool GetExtentsKnown() const { return m_ExtentsKnown; }

private:
    uint8_t m_FlagByte = 0;
    bool m_ExtentsKnown = false;
    tVec2 m_Extents;
};
