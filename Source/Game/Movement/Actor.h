// Movers and obstacles of the movement service: an actor has a ground position, a side (its team's
// counter in the grid cells) and listeners that hear of paths, waypoints, speeds, resumes and
// run-overs. A unit moves through its cUnitActor; a placed entity blocks the grid through its
// cPathfinderObject. The owner keeps its actor and registers it with the movement manager.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Movement/Footprint.h"
#include "Source/Game/Movement/MovementGrid.h"

class cEntity;
class cMovementGrid;
class cTModel;
class cTNode;
class cMovementManager;
class cMovementPath;
class cAgentMovement;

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

    // The id is drawn again so that it carries this class's id: the movement map keys obstacles by it.
    cActor();
    cActor(const cActor&) = delete;
    cActor& operator=(const cActor&) = delete;
    ~cActor() override;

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

    // A listener of one kind; it owns the callback. A listener added during a report is first called
    // by the next one; one withdrawn during a report is not called again.
    cEventListener* AddListener(eActorListenerKind kind, cEvent::cCallBack* callback);
    void RemoveListener(cEventListener* listener);
    cEventListenerList& GetListeners() { return *m_Listeners; }

    // The handler may destroy the actor: nothing of it is touched after the report.
    void NotifyRunOver(const tVec3& position, tObjectRef<cActor> by);
    // Re-stamps a registered unit actor where it stands, or at its goal while it moves.
    virtual void UpdateFootprint() {}

protected:
    void Report(eActorListenerKind kind) { m_Listeners->FireEventToListeners(kind); }

private:
    friend struct cMovementStateAccess;
    tVec2 m_Position;
    cMovementManager* m_Manager = nullptr;
    bool m_CanBeRunOver = false;
    int32_t m_Side = 0;
    tVec3 m_RunOverPosition;
    // Only actors are stored here; the class is not complete yet.
    tObjectRef<cIdentifiedObject> m_RunOverBy;
    std::unique_ptr<cEventListenerList> m_Listeners;
    bool m_RunOverNotified = false;

public:
    bool GetRunOverNotified() const { return m_RunOverNotified; }
};

// The mover of a unit; answers cActor's descriptor.
class cUnitActor : public cActor, public cMovementMapMover
{
public:
    explicit cUnitActor(cEntity* unit = nullptr) : m_Unit(unit) {}
    // Withdraws its movement without stopping the unit, lifts its footprint and leaves the manager.
    ~cUnitActor() override;

    // Unit to movement service, each time the unit has moved. While the actor follows a path it is
    // placed on the centre of the path cell it passes.

    void SetManagerLink(cMovementManager* manager) override { m_UnitManager = manager; }
    cMovementManager* GetManagerLink() const override { return m_UnitManager; }
    void SetPosition(float x, float y) override;
    // A disc of cells, radius the size class plus the grid's index.
    void Stamp(cMovementGrid* grid) override;
    void Unstamp(cMovementGrid* grid) override;
    // The disc Stamp lays in the grid; false when it lays none.
    bool GetDisc(const cMovementGrid& grid, tMovementDisc& disc) const;
    void UpdateFootprint() override;

    virtual void StampAtPosition();
    virtual void StampAtGoal();
    virtual void LiftFootprint();
    virtual void StampIfManaged();
    virtual void SetSegmentLength(int32_t length) { m_SegmentLength = length; }
    virtual int32_t GetSegmentLength() const { return m_SegmentLength; }
    void SetStamped(bool value) override { m_Stamped = value; }
    virtual bool GetStamped() const { return m_Stamped; }
    virtual void SetCanRunOver(bool value) { m_CanRunOver = value; }
    virtual bool GetCanRunOver() const { return m_CanRunOver; }

    // The movement map's view of the mover.
    void SetMovementManager(cMovementManager* manager) override { SetManagerLink(manager); }
    void StampInto(cMovementGrid& grid) override { Stamp(&grid); }
    void UnstampFrom(cMovementGrid& grid) override { Unstamp(&grid); }
    bool IsStamped() const override { return m_Stamped; }

    cEntity* GetUnit() const { return m_Unit; }
    int32_t GetSizeClass() const { return m_SizeClass; }
    // At most the manager's size-class count; a stamped footprint is stamped again in the new size.
    void SetSizeClass(int32_t sizeClass);
    // The group's common speed when the group keeps its members' offsets, else the actor's own.
    float GetSpeed() const;
    float GetOwnSpeed() const { return m_Speed; }
    // A changed speed makes the actor's group find its common speed again.
    void SetSpeed(float speed);
    // 1 idle, 0 moving.
    int32_t GetState() const { return m_State; }
    void SetState(int32_t state) { m_State = state; }
    const tVec2& GetLastStampPosition() const { return m_LastStampPosition; }
    const tVec2& GetRealPosition() const { return m_RealPosition; }

    // The agent movement while the actor moves (owned by the movement manager). Clearing it puts the
    // actor back on its real position.
    cAgentMovement* GetAgent() const { return m_Agent; }
    void SetAgent(cAgentMovement* agent);
    // What the reports carry: the path last published (kind 0; empty: wait) and the point to face while
    // blocked (kind 1). The path lives until the next report of kind 0 or the movement's end.
    const cMovementPath* GetPublishedPath() const { return m_PublishedPath; }
    void SetPublishedPath(const cMovementPath* path) { m_PublishedPath = path; }
    const tVec3& GetWaypoint() const { return m_Waypoint; }

    void NotifyPathChanged();
    void NotifyWaypoint();
    void NotifySpeedChanged() { Report(kActorSpeedChanged); }
    void NotifyResumed() { Report(kActorResumed); }

private:
    friend struct cMovementStateAccess;
    void StampDisc(cMovementGrid& grid, int32_t delta);
    // Lifts the footprint and stamps it again at the point.
    void StampAt(const tVec2& position);
    cMovementMap* GetMap() const;

    cEntity* m_Unit = nullptr;
    int32_t m_SizeClass = 1;
    float m_Speed = 10.0f;
    cMovementManager* m_UnitManager = nullptr;
    int32_t m_SegmentLength = 10;
    int32_t m_State = 1;
    bool m_Stamped = false;
    tVec2 m_LastStampPosition{-1.0f, -1.0f};
    tVec2 m_RealPosition;
    const cMovementPath* m_PublishedPath = nullptr;
    tVec3 m_Waypoint;
    cAgentMovement* m_Agent = nullptr;
    bool m_CanRunOver = true;
};

// A timer owner's name after the actor's unit, as the engine names an entity's components ("E<id>.<class>");
// the class alone without a unit.
cString NameAfterUnit(const cUnitActor* actor, const cObject& owner);

// The obstacle footprint of a placed entity; answers cActor's descriptor.
class cPathfinderObject : public cActor, public cMovementMapObstacle, public cFootprintOwner
{
public:
    cPathfinderObject() : m_Shape(std::make_unique<cFootprintShape>(this)) {}
    // The footprint of the entity's model: the triangles of its first "PF_OBJECT" child, else its
    // root's box. A "PF_OBJECT" without usable geometry gives no footprint.
    explicit cPathfinderObject(cTNode* root);

    void Stamp(cMovementGrid* grid) override;
    void Unstamp(cMovementGrid* grid) override;

    virtual void SetFlagByte(uint8_t value) { m_FlagByte = value; }
    virtual uint8_t GetFlagByte() const { return m_FlagByte; }
    bool GetExtentsKnown() const { return m_ExtentsKnown; }
    const tVec2& GetExtents() const { return m_Extents; }
    cFootprintShape& GetShape() { return *m_Shape; }
    // Strictly within margin plus the footprint's extent on both axes.
    bool IsNear(float x, float y, int32_t margin) const;

    // The movement map's view of the obstacle.
    uint32_t GetObstacleId() const override { return GetId(); }
    void GetFootprintBounds(float bounds[4]) const override;
    void SetMovementManager(cMovementManager* manager) override { SetManagerLink(manager); }
    void StampInto(cMovementGrid& grid) override { Stamp(&grid); }
    void UnstampFrom(cMovementGrid& grid) override { Unstamp(&grid); }
    bool CanBeRunOver() const override { return GetCanBeRunOver(); }
    int32_t GetSide() const override { return cActor::GetSide(); }

private:
    void ComputeExtents();
    void AddModelTriangles(cTModel& model);
    void AddRootBox(cTNode& root);

    std::unique_ptr<cFootprintShape> m_Shape;
    uint8_t m_FlagByte = 0;
    bool m_ExtentsKnown = false;
    tVec2 m_Extents;
};
