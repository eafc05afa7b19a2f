/*
 * Moves one unit actor to its goal: it searches a path in slices, publishes the result to the
 * actor's listeners and watches the way ahead until the actor arrives. PlanStep starts a search,
 * SearchStep spends a budget on it and publishes, and the next PlanStep makes the follower that
 * Follow needs. A path that is dropped leaves neither search nor result, and that state makes
 * PlanStep search again. The result path is kept for judging the way, while an adjusted copy goes
 * to the listeners. Reports can retire the agent and null its actor, so m_Retired is tested after
 * them before the actor is used again.
 */
#include "Source/Game/Movement/AgentMovement.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/FreeCell.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/PathSearch.h"

// Made by a group for one member, never by class name.
QV_DEFINE_DESCRIPTOR(cAgentMovement, cObject, NotCreatable)

namespace
{
bool SameCell(const tVec2& a, const tVec2& b)
{
    return MovementCellOf(a.x) == MovementCellOf(b.x) && MovementCellOf(a.y) == MovementCellOf(b.y);
}

// Exact float comparison suits the goals, which are copied from one another and not recomputed; a
// difference means that a new goal was assigned.
bool SamePoint(const tVec2& a, const tVec2& b) { return a.x == b.x && a.y == b.y; }
} // namespace

cAgentMovement::cAgentMovement(cUnitActor* actor, cGroupMovement* group, cMovementManager* manager)
    : m_Group(group), m_Actor(actor), m_Manager(manager)
{
    // The earlier agent must retire before SetAgent: its Retire resets the actor only while the
    // actor still names it. That also puts the actor back on its real position before the start
    // position is read.
    if (cAgentMovement* previous = actor->GetAgent())
        previous->GetManager()->RetireAgent(previous);
    actor->SetAgent(this);
    m_StartPosition = actor->GetPosition();
    m_SearchStart = m_StartPosition;
    GetTimeManager()->AddTimer(kGameLogicDomain, kArrivalCheckFrequency, 2, this, &cAgentMovement::CheckArrival);
}

cAgentMovement::~cAgentMovement()
{
    Retire();
    GetTimeManager()->RemoveTimers(this);
}

cString cAgentMovement::GetTimerOwnerName() const { return NameAfterUnit(m_Actor, *this); }

// Ends the movement once. The flag is set before anything else, so a listener that comes back here
// returns at once. Afterwards m_Actor is null, which is why the other steps test m_Retired before
// they use it.
void cAgentMovement::Retire()
{
    if (m_Retired)
        return;
    m_Retired = true;
    // Leaving the group tells the other members their new speed; one of those reports may destroy
    // this agent's actor, which is then held only by the tracked reference.
    const tObjectRef<cActor> held(m_Actor);
    if (m_Group != nullptr && m_Actor != nullptr)
        m_Group->RemoveMember(m_Actor);
    m_Group = nullptr;
    // Null if a report destroyed the actor. If another agent has taken it over meanwhile, the test
    // below leaves its state alone.
    auto* actor = static_cast<cUnitActor*>(held.Get());
    if (actor != nullptr && actor->GetAgent() == this)
    {
        // The idle state has to come first: UpdateFootprint stamps a moving actor at its goal and
        // an idle one where it stands.
        actor->SetState(1);
        actor->UpdateFootprint();
        actor->SetAgent(nullptr);
    }
    GetTimeManager()->RemoveTimers(this);
    // ClearPath reads m_Actor, so the raw pointer is replaced by the checked one, which is null
    // for a destroyed actor.
    m_Actor = actor;
    ClearPath();
    m_Actor = nullptr;
}

// The actor only borrows the path, so its pointer is cleared before the path goes back to the
// manager. A pointer to some other path stays.
void cAgentMovement::DeletePublishedPath()
{
    if (m_PublishedPath != nullptr && m_Actor != nullptr && m_Actor->GetPublishedPath() == m_PublishedPath.get())
        m_Actor->SetPublishedPath(nullptr);
    m_Manager->GivePath(m_PublishedPath.release());
}

// Drops search, follower and both paths but keeps the goal, so the next PlanStep starts afresh
// from the actor's present position. No listener is told. A search still held counts as abandoned,
// even a finished one that SearchStep has not collected.
void cAgentMovement::ClearPath()
{
    if (m_Search != nullptr)
        ++m_Manager->CountSearches().Abandoned;
    m_Search.reset();
    m_Follower.reset();
    DeletePublishedPath();
    m_Manager->GivePath(m_ResultPath.release());
    if (m_Actor != nullptr)
        m_StartPosition = m_Actor->GetPosition();
    m_Blocked = false;
}

// Needs a live m_Actor, so it must not be called after Retire. The callers here allow for a null
// grid.
cMovementGrid* cAgentMovement::GetGrid() const
{
    return m_Manager->GetMovementMap().GetGridForSizeClass(m_Actor->GetSizeClass());
}

bool cAgentMovement::WantsExactGoal() const { return m_Group != nullptr && m_Group->GetRequest().GetExactGoal(); }

void cAgentMovement::LiftTargetObject() const
{
    if (m_Group == nullptr)
        return;
    if (auto* target = dynamic_cast<cUnitActor*>(m_Group->GetRequest().GetTargetObject().Get()))
        target->LiftFootprint();
}

void cAgentMovement::RestoreTargetObject() const
{
    if (m_Group == nullptr)
        return;
    if (auto* target = dynamic_cast<cUnitActor*>(m_Group->GetRequest().GetTargetObject().Get()))
        target->StampIfManaged();
}

// Only stores the goal; the running search and path stay until PlanStep sees that it differs from
// m_SearchGoal. Clearing the hold lets the arrival check work again.
void cAgentMovement::AssignGoal(const tVec2& goal)
{
    m_AssignedGoal = goal;
    m_HasGoal = true;
    m_Hold = false;
}

// Starts from the exact goal, not from an earlier free substitute, so repeated searches do not
// drift away from what was asked. It reads m_SearchStart, which must be set before.
tVec2 cAgentMovement::FindFreeGoal() const
{
    const cMovementGrid* grid = GetGrid();
    return grid != nullptr ? FindFreeGoalPoint(*grid, m_ExactGoal, m_SearchStart) : m_ExactGoal;
}

tVec2 cAgentMovement::FindFreeStart() const
{
    const cMovementGrid* grid = GetGrid();
    return grid != nullptr ? FindFreeStartPoint(*grid, m_StartPosition, m_ExactGoal) : m_StartPosition;
}

// Returns the search steps used. One call either starts a search or, once a path is published,
// makes its follower.
int32_t cAgentMovement::PlanStep(int32_t)
{
    if (m_Retired)
        return 0;
    m_Manager->GetMovementMap().RemoveMover(m_Actor);
    if (!SamePoint(m_AssignedGoal, m_SearchGoal))
    {
        ClearPath();
        m_ExactGoal = m_SearchGoal = m_AssignedGoal;
    }
    if (!m_HasGoal)
        return 0;
    // Both are null only before the first search or after ClearPath; a result path that exists,
    // even a partial one, prevents a second search.
    if (m_ResultPath == nullptr && m_Search == nullptr)
    {
        m_SearchStart = FindFreeStart();
        cPathSearchSetup setup;
        setup.Grid = GetGrid();
        setup.Workspace = &m_Manager->GetSearchWorkspace();
        setup.Factory = &m_Manager->GetNodeFactory();
        setup.Side = m_Actor->GetSide();
        setup.CanRunOver = m_Actor->GetCanRunOver();
        setup.Start = m_SearchStart;
        m_Search = std::make_unique<cPathSearch>(MovementCellOf(m_SearchGoal.x), MovementCellOf(m_SearchGoal.y), setup);
        ++m_Manager->CountSearches().Started;
    }
    if (m_Search != nullptr && m_ResultPath == nullptr)
    {
        const tVec2 freeGoal = FindFreeGoal();
        // Both goals take the free point so that the next call sees no change, while m_ExactGoal
        // keeps the request. With (50, 50) asked and (53, 50) free, both become (53, 50) and the
        // search goes on; assigning (50, 50) again differs and restarts it.
        m_SearchGoal = m_AssignedGoal = freeGoal;
        m_Search->SetGoal(MovementCellOf(freeGoal.x), MovementCellOf(freeGoal.y));
        const int32_t used = m_Search->Step(kFirstSearchSteps);
        m_ResultPath.reset(m_Manager->TakePath());
        // Holds what the first steps have reached. It is not published yet; SearchStep builds it
        // again when the search ends.
        m_Search->BuildPathInto(*m_ResultPath);
        m_ResultPath->SetSegmentLength(m_Actor->GetSegmentLength());
        return used;
    }
    if (m_PublishedPath != nullptr && m_Follower == nullptr)
        m_Follower = std::make_unique<PathFollower>();
    return 0;
}

// Continues the search within the budget and returns the steps used, then checks the whole way
// ahead of a path already followed.
int32_t cAgentMovement::SearchStep(int32_t budget)
{
    if (m_Retired)
        return 0;
    m_Manager->GetMovementMap().RemoveMover(m_Actor);
    int32_t used = 0;
    const bool searchDone = m_Search != nullptr && m_Search->IsFinished();
    // A search that ended within PlanStep's first steps is collected even with no budget left.
    if ((budget > 0 || searchDone) && m_HasGoal && m_Search != nullptr && m_ResultPath != nullptr)
    {
        used = m_Search->Step(std::max(budget, 0));
        if (m_Search->IsFinished())
        {
            ++m_Manager->CountSearches().Finished;
            if (m_Search->IsFound())
                ++m_Manager->CountSearches().Found;
            DeletePublishedPath();
            m_Search->BuildPathInto(*m_ResultPath);
            m_ResultPath->SetSegmentLength(m_Actor->GetSegmentLength());
            if (const cMovementGrid* grid = GetGrid())
                m_ResultPath->Smooth(*grid, m_Actor->GetSide(), m_Actor->GetCanRunOver());
            m_Search.reset();
            // Publishing does not depend on IsFound: a search that failed also publishes the path
            // built from it.
            if (!m_Blocked)
            {
                m_SearchesBehind = false;
                m_ResultPath->SetFlag(false);
                PublishPath();
                if (m_Retired)
                    return used;
            }
        }
    }
    // An obstruction further along drops the path early, before the actor reaches it; the next
    // PlanStep then searches from where the actor is.
    if (m_Follower != nullptr && m_PublishedPath != nullptr && !m_Follower->IsAheadFree(MakeFollowerView()))
    {
        ++m_Manager->CountSearches().PathsDropped;
        ClearPath();
        m_SearchesBehind = true;
    }
    return used;
}

// Publishes a copy of the result with its ends fitted to the real start and goal. An empty result
// is published as an empty path, which tells the unit to wait.
void cAgentMovement::PublishPath()
{
    if (m_ResultPath == nullptr)
        return;
    DeletePublishedPath();
    m_PublishedPath.reset(m_Manager->TakePath());
    m_PublishedPath->CopyFrom(*m_ResultPath);
    m_PublishedPath->ToWorldAndSplit();
    m_StartsAtRealPosition = false;
    cMovementPath& path = *m_PublishedPath;
    if (path.GetPointCount() > 0)
    {
        // The search began at a free point away from the actor. If path A, B, C starts in another
        // cell than the actor's position S, it becomes S, A, B, C; if A shares the cell of S, S
        // replaces A.
        if (!SamePoint(m_SearchStart, m_StartPosition))
        {
            if (!SameCell(path.GetPoint(0), m_StartPosition))
            {
                path.InsertFront(m_StartPosition);
                m_StartsAtRealPosition = true;
            }
            else
                path.SetPoint(0, m_StartPosition);
        }
        else if (SameCell(path.GetPoint(0), m_StartPosition))
            path.SetPoint(0, m_StartPosition);
        const int32_t last = path.GetPointCount() - 1;
        if (SameCell(path.GetPoint(last), m_ExactGoal))
            path.SetPoint(last, m_ExactGoal);
        // Only when the last point could not be moved onto the exact goal, because it lies in
        // another cell, is the goal added as one more point.
        if (WantsExactGoal() && !SamePoint(path.GetPoint(path.GetPointCount() - 1), m_ExactGoal))
            path.Append(m_ExactGoal);
    }
    path.SetIndex(m_Follower != nullptr ? m_Follower->GetCurrentIndex() : 0);
    // Counted after the points are fitted; Follow compares it with the result's count to correct
    // its index.
    m_PublishedCount = path.GetPointCount();
    cUnitActor* actor = m_Actor;
    actor->NotifyPathChanged();
    if (m_Retired)
        return;
    // Hands in the real position again because the path has changed, and a following actor is
    // placed by its path.
    actor->SetPosition(actor->GetRealPosition().x, actor->GetRealPosition().y);
}

// Tells the unit to wait by publishing an empty path. The result path and the follower stay, so
// Follow can still see when the way is free again.
void cAgentMovement::StopPath()
{
    if (m_Retired)
        return;
    DeletePublishedPath();
    m_PublishedPath.reset(m_Manager->TakePath());
    m_StartsAtRealPosition = false;
    m_Actor->NotifyPathChanged();
}

void cAgentMovement::NotifyResumed()
{
    if (!m_Retired)
        m_Actor->NotifyResumed();
}

// The view borrows the result path, not the published copy, so it must not be used after
// ClearPath. Without a group the actor counts as one expected member.
cPathFollowerView cAgentMovement::MakeFollowerView() const
{
    cPathFollowerView view;
    view.Path = m_ResultPath.get();
    view.Grid = GetGrid();
    view.Position = m_Actor->GetPosition();
    view.SizeClass = m_Actor->GetSizeClass();
    view.Side = m_Actor->GetSide();
    view.CanRunOver = m_Actor->GetCanRunOver();
    view.StartsAtRealPosition = m_StartsAtRealPosition;
    view.ExpectedMembers = m_Group != nullptr ? m_Group->GetRequest().GetExpectedMemberCount() : 1;
    view.Speed = m_Actor->GetSpeed();
    return view;
}

// Judges the next stretch and switches between moving and blocked. A newly blocked actor is
// stopped and given a point to face, a freed one is resumed, and one blocked too long loses its
// path.
void cAgentMovement::Follow()
{
    if (m_Retired || m_Follower == nullptr)
        return;
    // The way ahead is judged without the actor's own disc and with the target object lifted; the
    // reports come after both are back, so a listener that ends the movement finds the grids whole.
    // A disc on no side counter is read as lifted rather than lifted and laid again: the sums come back
    // the same, the saturating counters might not.
    cMovementGrid* grid = GetGrid();
    const bool stamped = m_Actor->GetStamped();
    const tVec2 stampedAt = m_Actor->GetLastStampPosition();
    tMovementDisc disc;
    // A last stamp position of (-1, -1) is the initial value and names no place, so such a
    // footprint is really lifted. The same condition guards Unstamp and Stamp, which must stay
    // paired.
    const bool readAsLifted = stamped && grid != nullptr && !m_Actor->GetCanBeRunOver() &&
                              !(stampedAt.x == -1.0f && stampedAt.y == -1.0f) && m_Actor->GetDisc(*grid, disc);
    if (stamped && !readAsLifted)
        m_Actor->Unstamp(grid);
    LiftTargetObject();
    // While blocked, the published path is the empty one from StopPath, so the follower keeps the
    // index it had.
    if (!m_Blocked && m_PublishedPath != nullptr)
        m_Follower->SetCurrentIndex(m_PublishedPath->GetIndex());
    cPathFollowerView view = MakeFollowerView();
    view.LiftedDisc = readAsLifted ? &disc : nullptr;
    const bool free = m_Follower->IsNearAheadFree(view);
    RestoreTargetObject();
    if (stamped && !readAsLifted)
        m_Actor->Stamp(grid);
    if (free)
    {
        if (m_Blocked)
        {
            // Cleared before the report, since the listener may end this movement.
            m_Blocked = false;
            NotifyResumed();
        }
        return;
    }
    if (m_Blocked)
    {
        // ClearPath also ends the blocked state, without which SearchStep would not publish the
        // new path.
        if (GetTimeManager()->GetTime(kGameLogicDomain) - m_BlockedSince > kBlockedReplanSeconds)
        {
            ++m_Manager->CountSearches().PathsDropped;
            ClearPath();
            m_SearchesBehind = true;
        }
        return;
    }
    m_Blocked = true;
    m_BlockedSince = GetTimeManager()->GetTime(kGameLogicDomain);
    // Picks the result point to face from an index into the published path, stepping back one when
    // the counts differ. Index 3 with 5 result points and 6 published gives 3, then 2. With no
    // result points the index falls to -1, is raised to 0, and the waypoint stays as it was.
    int32_t i = m_Follower->GetCurrentIndex();
    if (i == 0)
        i = 1;
    const int32_t resultCount = m_ResultPath != nullptr ? m_ResultPath->GetPointCount() : 0;
    i = std::min(i, resultCount - 1);
    if (m_PublishedCount != resultCount)
        --i;
    i = std::max(i, 0);
    if (resultCount > 0)
    {
        const tVec2& p = m_ResultPath->GetPoint(i);
        const tVec2 centre = MovementCellCentre(MovementCellOf(p.x), MovementCellOf(p.y));
        m_Waypoint = tVec3{centre.x, centre.y, 0.0f};
    }
    // The waypoint is already stored, because both reports below can reach listeners that read it.
    // The stop goes out first and may retire the agent.
    StopPath();
    if (!m_Retired)
        m_Actor->NotifyWaypoint();
}

// Reports a run-over to units and obstacles of other sides that allow it and are within reach of
// this actor.
void cAgentMovement::CheckRunOver()
{
    if (m_Retired || !m_Actor->GetCanRunOver())
        return;
    const cMovementGrid* grid = GetGrid();
    const tVec2 here = m_Actor->GetRealPosition();
    // A zero sum in the runner's own cell ends the check before the registry is walked.
    if (grid == nullptr || grid->GetCounterSum(MovementCellOf(here.x), MovementCellOf(here.y)) == 0)
        return;
    const int32_t side = m_Actor->GetSide();
    // For size class 2 the reach is 3.0: a unit 2.9 away is run over, one exactly 3.0 away is not.
    const float reach = float(m_Actor->GetSizeClass()) * 1.5f;
    const tVec3 where{here.x, here.y, 0.0f};
    // Each victim's report may destroy it, this actor, or others: the runner is held by tracked reference.
    const tObjectRef<cActor> runner(m_Actor);
    // The size is read on each turn because a report can change the registry.
    for (int32_t i = 0; i < m_Manager->GetRegistrySize(); ++i)
    {
        cActor* other = m_Manager->GetRegisteredActor(i);
        auto* unit = dynamic_cast<cUnitActor*>(other);
        if (unit == nullptr || unit == m_Actor || !unit->GetCanBeRunOver() || unit->GetSide() == side)
            continue;
        const tVec2 d{unit->GetRealPosition().x - here.x, unit->GetRealPosition().y - here.y};
        if (std::sqrt(d.x * d.x + d.y * d.y) < reach)
        {
            unit->NotifyRunOver(where, runner);
            if (m_Retired)
                return;
        }
    }
    // Obstacles destroyed by an earlier report read as null from the tracked references and are
    // skipped.
    tObjectRefArray<cActor>& obstacles = m_Manager->SnapshotObstacles();
    for (int32_t i = 0; i < obstacles.GetCount(); ++i)
    {
        auto* object = dynamic_cast<cPathfinderObject*>(obstacles[i].Get());
        // The size class is the margin around the footprint: with class 2 and extents (1.5, 0.5),
        // the actor must be less than 3.5 away in x and 2.5 in y.
        if (object == nullptr || !object->GetCanBeRunOver() || object->GetSide() == side ||
            !object->IsNear(m_Actor->GetPosition().x, m_Actor->GetPosition().y, m_Actor->GetSizeClass()))
            continue;
        object->NotifyRunOver(where, runner);
        if (m_Retired)
            return;
    }
}

// Runs from the timer. An actor stopped by a block still has its empty published path, so it can
// arrive while waiting near the goal.
void cAgentMovement::CheckArrival(float)
{
    if (m_Retired || m_PublishedPath == nullptr || m_Hold)
        return;
    // Without the exact-goal wish the free substitute counts, since the asked point may be
    // occupied and out of reach.
    const tVec2 goal = WantsExactGoal() ? m_ExactGoal : m_SearchGoal;
    const tVec2 p = m_Actor->GetPosition();
    const float dx = p.x - goal.x, dy = p.y - goal.y;
    if (std::sqrt(dx * dx + dy * dy) < kArrivalDistance)
    {
        cMovementPassGuard guard(*m_Manager);
        // Retiring nulls m_Actor, so nothing may use the actor after this call.
        m_Manager->RetireAgent(this);
    }
}
