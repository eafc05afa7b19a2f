/*
 * Connects units and fixed objects with the movement grids and passes movement events on to
 * listeners. A unit takes its path, goal and group speed from its agent, and its map from its
 * manager; both may be absent. Its footprint is a disc, counted up when laid and down when lifted,
 * so both must cover the same cells: a footprint is lifted before its position or size changes and
 * laid again afterwards. A fixed object builds its footprint from triangles of its model,
 * flattened to the ground plane.
 */
#include "Source/Game/Movement/Actor.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"

QV_DEFINE_DESCRIPTOR(cActor, cIdentifiedObject, Creatable)

cActor::cActor() : m_Listeners(std::make_unique<cEventListenerList>())
{
    AssignNewId();
}

// A list destroyed by one of its own reports leaves its entries to that report, which ends safely.
cActor::~cActor() = default;

cEventListener* cActor::AddListener(eActorListenerKind kind, cEvent::cCallBack* callback)
{
    return m_Listeners->AddListener(kind, cEventListener::kAnySubId, callback);
}

void cActor::RemoveListener(cEventListener* listener)
{
    if (listener == nullptr)
        return;
    // Null is ignored above. The listener is removed first, because the purge clears only entries
    // already removed.
    listener->Remove();
    m_Listeners->PurgeRemovedEntries();
}

void cActor::NotifyRunOver(const tVec3& position, tObjectRef<cActor> by)
{
    // Stored before the report so that listeners can read them; after the report no member is
    // touched.
    m_RunOverPosition = position;
    m_RunOverNotified = true;
    m_RunOverBy = tObjectRef<cIdentifiedObject>(by.Get());
    // The list is kept by the report until it ends, even when a listener destroys this actor.
    Report(kActorRunOver);
}

cUnitActor::~cUnitActor()
{
    // A local copy, used through all the steps below.
    cMovementManager* manager = m_UnitManager;
    if (manager != nullptr)
    {
        // Inside a report of the service the agent is only retired here; the manager frees it later.
        const cMovementPassGuard guard(*manager);
        // The switch belongs to the manager and so affects its other actors; it is off for this
        // one release only.
        manager->SetStopOnRelease(false);
        manager->ReleaseActorMovement(this, true);
        manager->SetStopOnRelease(true);
    }
    // Catches an agent still attached after the release, or one on an actor without a manager, and
    // retires it through the agent's own manager.
    if (m_Agent != nullptr)
    {
        cMovementManager* owner = m_Agent->GetManager();
        const cMovementPassGuard guard(*owner);
        owner->RetireAgent(m_Agent);
    }
    if (manager != nullptr)
    {
        // The disc must be lifted while the actor still exists, or its counts would stay on the
        // grids with nobody left to take them off.
        if (m_Stamped)
            manager->GetMovementMap().RemoveMover(this);
        manager->RemoveActor(this);
    }
}

// The id is written in hexadecimal: unit 26 and an owner of class cGroupMovement give
// "E1a.cGroupMovement". Without an actor or unit the class name stands alone.
cString NameAfterUnit(const cUnitActor* actor, const cObject& owner)
{
    const cString& className = owner.GetDescriptor()->GetName();
    if (actor == nullptr || actor->GetUnit() == nullptr)
        return className;
    cString name;
    name.Format("E%x.%s", unsigned(actor->GetUnit()->GetId()), className.GetText());
    return name;
}

cMovementMap* cUnitActor::GetMap() const
{
    // Null without a manager; callers test for it before they use the map.
    return m_UnitManager != nullptr ? &m_UnitManager->GetMovementMap() : nullptr;
}

void cUnitActor::SetPosition(float x, float y)
{
    // The true place is kept apart from the one handed to cActor, which may be snapped to the
    // centre of a path cell below.
    m_RealPosition = tVec2{x, y};
    const cMovementPath* path = m_Agent != nullptr ? m_Agent->GetResultPath() : nullptr;
    if (path != nullptr && !m_Agent->GetBlocked() && m_Agent->GetFollower() != nullptr)
    {
        // The search starts from the index the follower remembers; a negative result means no
        // cell, and the true place is used.
        const int32_t nearest = path->FindNearestCell(m_Agent->GetFollower()->GetRememberedIndex(), x, y);
        if (nearest >= 0)
        {
            const auto& cells = path->GetCells();
            const auto [cx, cy] = cells[size_t(nearest)];
            const tVec2 p = MovementCellCentre(cx, cy);
            // With size class 2 the bound is 3: a unit 3.0 from the last cell's centre still snaps
            // to it, one at 3.2 does not. Cells before the last snap at any distance.
            const float dx = p.x - x, dy = p.y - y;
            // Near the end of its path a unit that stands off the last cell keeps its own place.
            if (size_t(nearest) + 1 != cells.size() || std::sqrt(dx * dx + dy * dy) <= float(m_SizeClass) * 1.5f)
            {
                cActor::SetPosition(p.x, p.y);
                return;
            }
        }
    }
    cActor::SetPosition(x, y);
}

void cUnitActor::SetAgent(cAgentMovement* agent)
{
    m_Agent = agent;
    // Without an agent there is no path to snap to, so the last true place is restored. A new
    // agent changes nothing until the next SetPosition.
    if (agent == nullptr)
        cActor::SetPosition(m_RealPosition.x, m_RealPosition.y);
}

float cUnitActor::GetSpeed() const
{
    const cGroupMovement* group = m_Agent != nullptr ? m_Agent->GetGroup() : nullptr;
    // A group that keeps its offsets moves at one common speed, so the unit's own m_Speed is
    // hidden while it belongs to one.
    if (group != nullptr && group->GetRequest().GetKeepOffsets())
        return group->GetCommonSpeed();
    return m_Speed;
}

void cUnitActor::SetSpeed(float speed)
{
    if (speed == m_Speed)
        return;
    // Stored before the group recomputes, so that the new value can count; an unchanged speed has
    // already returned above.
    m_Speed = speed;
    cGroupMovement* group = m_Agent != nullptr ? m_Agent->GetGroup() : nullptr;
    if (group == nullptr)
        return;
    const cMovementPassGuard guard(*group->GetManager());
    group->RecomputeSpeed();
}

void cUnitActor::NotifyPathChanged()
{
    // Refreshed before the report, and set to null without an agent. NotifyWaypoint differs: it
    // keeps the old waypoint in that case.
    m_PublishedPath = m_Agent != nullptr ? m_Agent->GetPublishedPath() : nullptr;
    Report(kActorPathChanged);
}

void cUnitActor::NotifyWaypoint()
{
    if (m_Agent != nullptr)
        m_Waypoint = m_Agent->GetWaypoint();
    Report(kActorWaypoint);
}

bool cUnitActor::GetDisc(const cMovementGrid& grid, tMovementDisc& disc) const
{
    // A size class of zero or less has no footprint, so stamping and lifting both do nothing.
    if (m_SizeClass <= 0)
        return false;
    // A radius wider than the grid covers no more cells; the bound keeps R x R in range.
    disc.Radius = std::min(m_SizeClass + grid.GetIndex(), std::max(grid.GetWidth(), grid.GetHeight()) + 1);
    // The centre is the place of the last stamp, not the present position, so a lift finds the
    // cells the stamp covered even after the unit has moved.
    disc.X = MovementCellOf(m_LastStampPosition.x);
    disc.Y = MovementCellOf(m_LastStampPosition.y);
    return true;
}

void cUnitActor::StampDisc(cMovementGrid& grid, int32_t delta)
{
    // Every tick lifts and stamps each moving actor. Counters clamp: a disc over the border counts on the
    // border cells.
    tMovementDisc disc;
    // Radius, run-over flag and side are read afresh on each call; a lift cancels its stamp only
    // if they are the same as then.
    if (GetDisc(grid, disc))
        grid.AddToDisc(disc, delta, GetCanBeRunOver(), GetSide());
}

void cUnitActor::Stamp(cMovementGrid* grid)
{
    if (grid == nullptr)
        return;
    // The pair -1, -1 stands for no stamp place yet; the first stamp then takes the present
    // position.
    if (m_LastStampPosition.x == -1.0f && m_LastStampPosition.y == -1.0f)
        m_LastStampPosition = GetPosition();
    StampDisc(*grid, 1);
}

void cUnitActor::Unstamp(cMovementGrid* grid)
{
    if (grid != nullptr)
        StampDisc(*grid, -1);
}

void cUnitActor::StampAt(const tVec2& position)
{
    cMovementMap* map = GetMap();
    if (map == nullptr)
        return;
    // An unchanged place costs nothing, which matters for callers that run this every tick.
    if (m_Stamped && m_LastStampPosition.x == position.x && m_LastStampPosition.y == position.y)
        return;
    // The order is essential: the lift needs the old place, the new stamp the new one.
    map->RemoveMover(this);
    m_LastStampPosition = position;
    map->AddMover(this);
}

void cUnitActor::UpdateFootprint()
{
    // A moving actor reserves its destination; without an agent yet it keeps its place.
    if (m_State == 0 && m_Agent != nullptr)
        StampAt(m_Agent->GetAssignedGoal());
    else
        StampAt(GetPosition());
}

void cUnitActor::StampAtPosition() { StampAt(GetPosition()); }

void cUnitActor::StampAtGoal()
{
    if (m_Agent != nullptr)
        StampAt(m_Agent->GetAssignedGoal());
}

void cUnitActor::LiftFootprint()
{
    // The remembered place is left as it is, so StampIfManaged can later put the footprint back
    // where it was.
    if (m_Stamped && GetMap() != nullptr)
        GetMap()->RemoveMover(this);
}

void cUnitActor::StampIfManaged()
{
    if (!m_Stamped && GetMap() != nullptr)
        GetMap()->AddMover(this);
}

void cUnitActor::SetSizeClass(int32_t sizeClass)
{
    // Bounded above by what the manager supports: 5 with three classes becomes 3.
    if (m_UnitManager != nullptr && sizeClass > m_UnitManager->GetSizeClassCount())
        sizeClass = m_UnitManager->GetSizeClassCount();
    if (!m_Stamped || GetMap() == nullptr)
    {
        m_SizeClass = sizeClass;
        return;
    }
    cMovementMap* map = GetMap();
    // Lifted with the old radius and laid with the new one; changing the size first would lift the
    // wrong cells.
    map->RemoveMover(this);
    m_SizeClass = sizeClass;
    map->AddMover(this);
}

namespace
{
// The horizontal part of a model point placed by the node's world matrix (rows: x, y, z, translation).
tVec2 PlanePoint(const tMatrix4& m, const tVec3& v)
{
    // The height of the result is dropped, but v.z still counts, since a tilted node turns height
    // into ground distance. With no rotation and a translation of 10, 5 the point 1, 2, 7 lands on
    // 11, 7.
    return tVec2{m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
                 m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13]};
}
} // namespace

cPathfinderObject::cPathfinderObject(cTNode* root) : cPathfinderObject()
{
    if (root == nullptr)
        return;
    // Only direct children are searched and the first match decides. Even if that model yields no
    // triangles, the box is not used instead.
    for (cTNode* const& child : root->GetChildren())
    {
        auto* model = dynamic_cast<cTModel*>(child);
        if (model != nullptr && model->GetName() == "PF_OBJECT")
        {
            AddModelTriangles(*model);
            return;
        }
    }
    AddRootBox(*root);
}

void cPathfinderObject::AddModelTriangles(cTModel& model)
{
    cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
    cTTriBuffer* triangles = model.m_Triangles.Get();
    // A model without positions or triangles leaves the shape as it is.
    if (positions == nullptr || triangles == nullptr)
        return;
    const tVec3* vertices = positions->GetElements();
    const tTriangleIndices* faces = triangles->GetElements();
    if (vertices == nullptr || faces == nullptr)
        return;
    const int32_t vertexCount = positions->GetCount();
    const tMatrix4& world = model.GetWorldMatrix();
    for (int32_t i = 0; i < triangles->GetCount(); ++i)
    {
        const tTriangleIndices& face = faces[i];
        // Model files are outside input: a triangle naming a vertex the model lacks is left out.
        if (face.vertex[0] >= vertexCount || face.vertex[1] >= vertexCount || face.vertex[2] >= vertexCount)
            continue;
        m_Shape->AddTriangle(PlanePoint(world, vertices[face.vertex[0]]), PlanePoint(world, vertices[face.vertex[1]]),
                             PlanePoint(world, vertices[face.vertex[2]]));
    }
}

void cPathfinderObject::AddRootBox(cTNode& root)
{
    // A loaded model's root is the file's group, whose box holds its visible models (none: empty).
    const tBoundingBox* box = nullptr;
    if (auto* model = dynamic_cast<cTModel*>(&root))
        box = model->GetLocalBoundingBox();
    else if (auto* group = dynamic_cast<cTGroup*>(&root))
        box = group->GetLocalBoundingBox() != nullptr && group->GetLocalBoundingBox()->valid != 0 ? group->GetLocalBoundingBox() : nullptr;
    // Written as a negated comparison so that a NaN bound is refused along with a reversed box.
    if (box == nullptr || !(box->min.x <= box->max.x))
        return;
    const tMatrix4& world = root.GetWorldMatrix();
    // The corners are placed one by one, so a turned model gives a turned rectangle. The two
    // triangles below share the diagonal from a to c.
    const tVec2 a = PlanePoint(world, tVec3{box->min.x, box->min.y, 0.0f});
    const tVec2 b = PlanePoint(world, tVec3{box->max.x, box->min.y, 0.0f});
    const tVec2 c = PlanePoint(world, tVec3{box->max.x, box->max.y, 0.0f});
    const tVec2 d = PlanePoint(world, tVec3{box->min.x, box->max.y, 0.0f});
    m_Shape->AddTriangle(a, b, c);
    m_Shape->AddTriangle(a, c, d);
}

void cPathfinderObject::ComputeExtents()
{
    m_Extents = tVec2{0.0f, 0.0f};
    const tVec2 position = GetPosition();
    for (int32_t i = 0; i < m_Shape->GetPointCount(); ++i)
    {
        const tVec2& point = m_Shape->GetPoint(i);
        // Keeps the greatest distance on either side: points at x 2 and 9 around a position of 5
        // give 4, so the extent reaches equally far both ways.
        m_Extents.x = std::max(m_Extents.x, std::fabs(point.x - position.x));
        m_Extents.y = std::max(m_Extents.y, std::fabs(point.y - position.y));
    }
    m_ExtentsKnown = true;
}

void cPathfinderObject::Stamp(cMovementGrid* grid)
{
    // Worked out once, on the first stamp or lift, and before the grid is tested, so even a call
    // with a null grid fills the extents.
    if (!m_ExtentsKnown)
        ComputeExtents();
    if (grid != nullptr)
        m_Shape->Stamp(*grid, 1);
}

void cPathfinderObject::Unstamp(cMovementGrid* grid)
{
    if (!m_ExtentsKnown)
        ComputeExtents();
    if (grid != nullptr)
        m_Shape->Stamp(*grid, -1);
}

bool cPathfinderObject::IsNear(float x, float y, int32_t margin) const
{
    const tVec2 position = GetPosition();
    // Compares a box, not a circle, and the border is outside: with margin 2 and extent 4 a
    // distance of 5.9 is near and 6 is not. Being const, this does not work out the extents, so
    // Stamp or Unstamp has to come first.
    return std::fabs(x - position.x) < float(margin) + m_Extents.x &&
           std::fabs(y - position.y) < float(margin) + m_Extents.y;
}

void cPathfinderObject::GetFootprintBounds(float bounds[4]) const
{
    // Writes four floats; the parameter is really a pointer, so the caller must provide room for
    // all of them.
    std::copy(m_Shape->GetBounds(), m_Shape->GetBounds() + 4, bounds);
}
