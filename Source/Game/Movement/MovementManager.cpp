/*
 * Runs unit movement for a level: it keeps the registered actors, turns submitted requests into
 * groups and advances those groups on a timer. SubmitRequest puts a request on the pending list,
 * FormGroups ends the old movements of its actors and builds a cGroupMovement from it, and Tick
 * drives planning, searching and following through RunTick. These steps share the movement map,
 * where moving units are lifted before the searches and stamped again afterwards. Reports may call
 * back into the manager midway, so agents and groups are first retired and then freed when the
 * outermost pass ends.
 */
#include "Source/Game/Movement/MovementManager.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Runtime/PerUnitBlocks.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/MovementSettings.h"
#include "Source/Game/Movement/PathSearch.h"

// Made by the world with the level's size, never by class name.
QV_DEFINE_DESCRIPTOR(cMovementManager, cObject, NotCreatable)

namespace
{
// Gives the zone size limit for BuildZones as an int. A setting of 250.7 gives 250; NaN fails the
// comparison below and so also ends up as no limit.
int32_t MaxZoneCells()
{
    // The stored value as it is: the rule below, not the handle's, decides what a broken one means.
    const auto* number = dynamic_cast<const cNumberSetting*>(kMaxZoneTileCountSetting.Find());
    const float value = number != nullptr ? number->GetValue() : kMaxZoneTileCountSetting.GetDefault();
    // Truncated as an int; a value beyond the int range counts as no limit.
    if (!(value < 2147483647.0f))
        return 2147483647;
    // The upper bound rounds to 2147483648.0f as a float, so whatever passed the test above fits
    // an int. Values at or below -2147483648 give -1, which keeps the cast defined.
    return value > -2147483648.0f ? int32_t(value) : -1;
}

cMovementService* MakeMovementManager(const tVec2& size, int32_t moverSizes)
{
    return new cMovementManager(size.x, size.y, moverSizes);
}
} // namespace

// The size class count is also the number of derived grids in the map. The report time starts at
// the current game time, so the first request report covers a full interval.
cMovementManager::cMovementManager(float mapWidth, float mapHeight, int32_t sizeClassCount)
    : cMovementService(tVec2{mapWidth, mapHeight}, sizeClassCount), m_SizeClassCount(sizeClassCount),
      m_LastReportTime(GetTimeManager()->GetTime(kGameLogicDomain)), m_Map(sizeClassCount, mapWidth, mapHeight, this),
      m_Workspace(std::make_unique<cSearchWorkspace>(mapWidth, mapHeight, kInitialSearchMarks)), m_MapWidth(mapWidth),
      m_MapHeight(mapHeight)
{
    kMaxZoneTileCountSetting.Register();
    // Both timers call into this object, so the destructor has to remove them before it takes
    // anything apart.
    GetTimeManager()->AddTimer(kGameLogicDomain, kMovementTickFrequency, 2, this, &cMovementManager::Tick);
    GetTimeManager()->AddTimer(kGameLogicDomain, kFormGroupsFrequency, 2, this, &cMovementManager::FormGroups);
}

// The service and the map each count their own nesting, so the two calls are kept together here
// and in EndGridUpdate. Every begin needs its end, or the derived grids are not rebuilt.
void cMovementManager::BeginGridUpdate()
{
    cMovementService::BeginGridUpdate();
    m_Map.BeginGridUpdate();
}

void cMovementManager::EndGridUpdate()
{
    cMovementService::EndGridUpdate();
    m_Map.EndGridUpdate();
}

// Replaces the terrain with a zone map copied from the grid. A null grid reaches the base service
// but leaves the present zones as they are.
void cMovementManager::RegisterGrid(cPassabilityGrid* grid)
{
    cMovementService::RegisterGrid(grid);
    if (grid == nullptr)
        return;
    // The update bracket makes removing the old terrain and adding the new one a single rebuild of
    // the derived grids.
    m_Map.BeginGridUpdate();
    // The old bytes must be taken out while the old zone map still exists: the byte map only
    // points into it, and the removal has to undo exactly what was added.
    if (m_Zones != nullptr)
        m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones = std::make_unique<cZoneMap>(grid->GetWidth(), grid->GetHeight(), this);
    for (int32_t y = 0; y < grid->GetHeight(); ++y)
        for (int32_t x = 0; x < grid->GetWidth(); ++x)
            m_Zones->SetCell(x, y, grid->Get(x, y));
    // Zones are built before the terrain is added, so that blocked pockets are part of the stamped
    // bytes. Changing the zone map's cells after that would make the later removal subtract
    // different values.
    m_Zones->BuildZones(MaxZoneCells());
    m_Map.AddTerrainMap(m_Zones->GetByteMap());
    m_Map.EndGridUpdate();
}

void cMovementManager::UnregisterGrid(cPassabilityGrid* grid)
{
    cMovementService::UnregisterGrid(grid);
    if (m_Zones == nullptr)
        return;
    // The byte map points into m_Zones, so the removal comes before the reset.
    m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones.reset();
}

void cMovementManager::PurgeActors()
{
    // A pass walks the registry by index; the empty entries go when it has ended.
    if (IsInPass())
        return;
    // Walking backwards keeps the indices still to be visited valid when an entry is removed.
    for (int32_t i = m_Actors.GetCount() - 1; i >= 0; --i)
        if (m_Actors[i].Get() == nullptr)
            m_Actors.RemoveAt(i);
}

std::vector<tVec2> cMovementManager::GetActorPositions() const
{
    std::vector<tVec2> positions;
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (entry.Get() != nullptr)
            positions.push_back(entry.Get()->GetPosition());
    return positions;
}

// Hooks this manager in as the movement service. It has to run before a service is asked for,
// since the maker set here is what constructs it.
void InstallMovementService()
{
    SetMovementServiceMaker(MakeMovementManager);
    InstallAgentMovementAnswers();
}

// Takes the service down in order: timers, groups, pending requests, then the actors' links. The
// inner block ends the pass, so retired objects are freed while the actors are still linked.
cMovementManager::~cMovementManager()
{
    GetTimeManager()->RemoveTimers(this);
    {
        const cMovementPassGuard guard(*this);
        // Movements released from here on are retired directly, without StopPath.
        m_StopOnRelease = false;
        // The groups are retired from a copy with m_Groups already empty, so a call to
        // RemoveGroupMovement during the loop finds nothing and cannot disturb the iteration.
        const std::vector<cGroupMovement*> groups = m_Groups;
        m_Groups.clear();
        for (cGroupMovement* group : groups)
            RetireGroup(group);
        for (cMovementDescriptor* request : m_PendingRequests)
            delete request;
        m_PendingRequests.SetCount(0);
    }
    // Actors that outlive the service no longer reach it.
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (cActor* actor = entry.Get())
            actor->SetManagerLink(nullptr);
    m_Actors.SetCount(0);
}

int32_t cMovementManager::GetActorCount() const
{
    int32_t count = 0;
    for (const tObjectRef<cActor>& entry : m_Actors)
        count += entry.Get() != nullptr ? 1 : 0;
    return count;
}

// Passes nest, and only the outermost end frees what was retired. With depth 2, the inner end
// leaves 1 and frees nothing; the outer end reaches 0 and calls FreeRetired.
void cMovementManager::EndPass()
{
    if (--m_PassDepth == 0)
        FreeRetired();
}

// The depth is raised while freeing, so a pass that begins and ends inside a destructor returns to
// 1 rather than 0 and does not enter this function again. Each round swaps the lists out first, so
// late additions go to a list nobody is iterating.
void cMovementManager::FreeRetired()
{
    // Freeing runs no report, so nothing is retired meanwhile; the loop still takes late ones.
    ++m_PassDepth;
    std::vector<cAgentMovement*> agents;
    std::vector<cGroupMovement*> groups;
    while (!m_RetiredAgents.empty() || !m_RetiredGroups.empty())
    {
        agents.clear();
        agents.swap(m_RetiredAgents);
        for (cAgentMovement* agent : agents)
            delete agent;
        groups.clear();
        groups.swap(m_RetiredGroups);
        for (cGroupMovement* group : groups)
            delete group;
    }
    // The lists keep the larger storage for the next retirements.
    agents.clear();
    if (agents.capacity() > m_RetiredAgents.capacity())
        m_RetiredAgents.swap(agents);
    groups.clear();
    if (groups.capacity() > m_RetiredGroups.capacity())
        m_RetiredGroups.swap(groups);
    --m_PassDepth;
}

// Hands out a path as a raw pointer that the caller owns until it returns it through GivePath. The
// most recently returned path is used first.
cMovementPath* cMovementManager::TakePath()
{
    if (m_FreePaths.empty())
    {
        // Room for a march across a few hundred cells at once: grown step by step, a new path would make
        // its storage anew a dozen times over.
        auto* path = new cMovementPath;
        path->Reserve(kReservedPathCells);
        return path;
    }
    cMovementPath* path = m_FreePaths.back().release();
    m_FreePaths.pop_back();
    return path;
}

// Grows the pools to the highest actor count seen so far and does nothing at or below it. Going
// from 40 to 45 actors tops the free list up to 90 paths, not counting those in use.
void cMovementManager::ReservePools()
{
    const size_t actors = size_t(m_Actors.GetCount());
    if (actors <= m_PooledActors)
        return;
    m_PooledActors = actors;
    // The agent's arrival check is a timer entry of its own, as large as many others.
    ReservePerUnitBlocks(actors, {sizeof(cAgentMovement), sizeof(tTimerEntry<cAgentMovement>), sizeof(cPathSearch),
                                  sizeof(PathFollower)});
    m_Workspace->Reserve(actors);
    m_FreePaths.reserve(2 * actors);
    while (m_FreePaths.size() < 2 * actors)
    {
        auto path = std::make_unique<cMovementPath>();
        path->Reserve(kReservedPathCells);
        m_FreePaths.push_back(std::move(path));
    }
}

// Takes ownership back and resets the path before it is reused. A path must be given back once
// only, because the free list would otherwise own it twice.
void cMovementManager::GivePath(cMovementPath* path)
{
    if (path == nullptr)
        return;
    path->Reset();
    m_FreePaths.emplace_back(path);
}

tAgentList cMovementManager::TakeAgentList()
{
    if (m_SpareAgentLists.empty())
        return {};
    tAgentList list = std::move(m_SpareAgentLists.back());
    m_SpareAgentLists.pop_back();
    return list;
}

// Keeps the list's storage for the next TakeAgentList. A list that never allocated has nothing
// worth keeping and is dropped.
void cMovementManager::GiveAgentList(tAgentList&& list)
{
    if (list.capacity() == 0)
        return;
    list.clear();
    m_SpareAgentLists.push_back(std::move(list));
}

// Marks the agent and queues it for freeing; the retired check keeps it from being queued and
// deleted twice. Without an outer pass the guard here is the outermost one, so the agent is gone
// on return. A caller that still needs it must hold its own guard.
void cMovementManager::RetireAgent(cAgentMovement* agent)
{
    if (agent == nullptr || agent->IsRetired())
        return;
    const cMovementPassGuard guard(*this);
    agent->Retire();
    m_RetiredAgents.push_back(agent);
}

void cMovementManager::RetireGroup(cGroupMovement* group)
{
    if (group == nullptr || group->IsRetired())
        return;
    const cMovementPassGuard guard(*this);
    group->Retire();
    m_RetiredGroups.push_back(group);
}

// Registers unit actors and ignores other kinds, null and duplicates. The stamped flag is cleared
// because this map holds no stamp of the actor yet; a unit in state 1 then updates its footprint
// at once instead of waiting for a tick.
void cMovementManager::AddActor(cActor* actor)
{
    auto* unit = dynamic_cast<cUnitActor*>(actor);
    if (unit == nullptr)
        return;
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (entry.Get() == actor)
            return;
    m_Actors.Add(tObjectRef<cActor>(actor));
    unit->SetManagerLink(this);
    unit->SetStamped(false);
    if (unit->GetState() == 1)
        unit->UpdateFootprint();
}

void cMovementManager::RemoveActor(cActor* actor)
{
    auto* unit = dynamic_cast<cUnitActor*>(actor);
    if (unit == nullptr)
        return;
    const cMovementPassGuard guard(*this);
    // The movement ends first: its end stamps the actor where it stands, which must not outlast the
    // registration. Its report may destroy the actor, whose destruction then did all of this.
    const tObjectRef<cActor> held(actor);
    ReleaseActorMovement(actor, false);
    if (held.Get() == nullptr)
        return;
    if (unit->GetStamped())
        m_Map.RemoveMover(unit);
    // The entry is nulled rather than removed, because RunTick may be walking the array by index.
    // PurgeActors drops it later.
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (m_Actors[i].Get() == actor)
            m_Actors[i] = nullptr;
    for (cMovementDescriptor* request : m_PendingRequests)
        request->RemoveActor(unit);
    // The link is cleared only while it still points here, so a link to another manager survives.
    if (unit->GetManagerLink() == this)
        unit->SetManagerLink(nullptr);
}

// Takes the actor out of the pending requests and deletes those that no longer expect any member.
// RemoveAtSwap moves the last request into slot i, so the index stays put after a removal.
void cMovementManager::WithdrawFromPending(cUnitActor* actor)
{
    for (int32_t i = 0; i < m_PendingRequests.GetCount();)
    {
        cMovementDescriptor* request = m_PendingRequests[i];
        request->RemoveActor(actor);
        if (request->GetExpectedMemberCount() <= 0)
        {
            m_PendingRequests.RemoveAtSwap(i);
            delete request;
        }
        else
            ++i;
    }
}

// Takes ownership of the request: it is kept as pending, or deleted when it is empty or has been
// merged. The caller must not use the pointer afterwards.
void cMovementManager::SubmitRequest(cMovementDescriptor* request)
{
    if (request == nullptr)
        return;
    // A request without actors has no one to move.
    if (request->GetActorCount() == 0)
    {
        delete request;
        return;
    }
    // Counts actors, not calls: a request for 12 units adds 12 to the periodic report, even if it
    // is merged below.
    m_RequestCount += request->GetActorCount();
    if (cUnitActor* first = request->GetActor(0))
        WithdrawFromPending(first);
    for (cMovementDescriptor* pending : m_PendingRequests)
        if (pending->CanMerge(*request))
        {
            for (int32_t i = 0; i < request->GetActorCount(); ++i)
                pending->AddActor(request->GetActor(i));
            delete request;
            return;
        }
    m_PendingRequests.Add(request);
}

// Ends the actor's current movement, if it has one. The guard keeps the agent's memory valid
// through StopPath, so its retired flag can still be read after the reports have run.
void cMovementManager::ReleaseActorMovement(cActor* actor, bool withdraw)
{
    auto* unit = dynamic_cast<cUnitActor*>(actor);
    if (unit == nullptr)
        return;
    const cMovementPassGuard guard(*this);
    if (withdraw)
        WithdrawFromPending(unit);
    cAgentMovement* agent = unit->GetAgent();
    if (agent == nullptr)
        return;
    if (m_StopOnRelease && !agent->IsReleasing())
    {
        // The flag is set before StopPath, so a nested release from within the stop skips this
        // branch and goes straight to RetireAgent.
        agent->SetReleasing();
        agent->StopPath();
        // The unit's answer may have ended the movement or destroyed the actor already.
        if (agent->IsRetired())
            return;
    }
    RetireAgent(agent);
}

void cMovementManager::ReleaseRequestActors(cMovementDescriptor& request, bool withdraw)
{
    const cMovementPassGuard guard(*this);
    for (int32_t i = 0; i < request.GetActorCount(); ++i)
        ReleaseActorMovement(request.GetActor(i), withdraw);
}

void cMovementManager::RemoveGroupMovement(cGroupMovement* group)
{
    const auto found = std::find(m_Groups.begin(), m_Groups.end(), group);
    if (found != m_Groups.end())
        m_Groups.erase(found);
}

bool cMovementManager::GetPendingTarget(cActor* actor, tVec2& out) const
{
    const auto* unit = dynamic_cast<const cUnitActor*>(actor);
    if (unit == nullptr)
        return false;
    for (cMovementDescriptor* request : m_PendingRequests)
        if (request->HoldsActor(unit))
        {
            out = request->GetTarget();
            return true;
        }
    return false;
}

// A pending order takes precedence over the movement under way, whose target comes from the agent
// itself. When false is returned, out is untouched.
bool cMovementManager::GetRequestedTarget(cActor* actor, tVec2& out) const
{
    if (GetPendingTarget(actor, out))
        return true;
    const auto* unit = dynamic_cast<const cUnitActor*>(actor);
    if (unit == nullptr || unit->GetAgent() == nullptr)
        return false;
    out = unit->GetAgent()->GetTarget();
    return true;
}

// Searches the pending requests from the end of the list, then falls back to the target of the
// group's request, not the agent's own. With neither, both coordinates are kNoMovementTarget.
tVec2 cMovementManager::GetCurrentTarget(cActor* actor) const
{
    const auto* unit = dynamic_cast<const cUnitActor*>(actor);
    const tVec2 none{kNoMovementTarget, kNoMovementTarget};
    if (unit == nullptr)
        return none;
    for (int32_t i = m_PendingRequests.GetCount() - 1; i >= 0; --i)
        if (m_PendingRequests[i]->HoldsActor(unit))
            return m_PendingRequests[i]->GetTarget();
    const cAgentMovement* agent = unit->GetAgent();
    if (agent == nullptr || agent->GetGroup() == nullptr)
        return none;
    return agent->GetGroup()->GetRequest().GetTarget();
}

// Refills one shared array, so the returned reference shows new contents after the next call. The
// entries are tracked references, so check each for null before use.
tObjectRefArray<cActor>& cMovementManager::SnapshotObstacles()
{
    m_Obstacles.SetCount(0);
    m_Map.ForEachPathfinderObject([this](cMovementMapObstacle* obstacle) {
        if (auto* object = dynamic_cast<cPathfinderObject*>(obstacle))
            m_Obstacles.Add(tObjectRef<cActor>(object));
    });
    return m_Obstacles;
}

// Turns requests that have finished collecting into groups, in separate steps: end the old
// movements, set the actors to state 0, unlist the requests, build the groups. Each step reads the
// tracked references again, since an earlier one may have deleted a request.
void cMovementManager::FormGroups(float)
{
    const cMovementPassGuard guard(*this);
    // Reports while old movements end may withdraw or delete pending requests: the ready ones are held
    // by tracked reference.
    m_ReadyRequests.SetCount(0);
    for (cMovementDescriptor* request : m_PendingRequests)
        if (!request->IsCollecting())
            m_ReadyRequests.Add(tObjectRef<cMovementDescriptor>(request));
    if (m_ReadyRequests.GetCount() == 0)
        return;
    // Old movements are retired without StopPath here, as new ones are about to replace them.
    // Withdrawal is off as well, because it would take the actors out of the very requests being
    // started.
    m_StopOnRelease = false;
    for (int32_t i = 0; i < m_ReadyRequests.GetCount(); ++i)
        if (cMovementDescriptor* request = m_ReadyRequests[i].Get())
            ReleaseRequestActors(*request, false);
    m_StopOnRelease = true;
    for (int32_t i = 0; i < m_ReadyRequests.GetCount(); ++i)
        if (cMovementDescriptor* request = m_ReadyRequests[i].Get())
            for (int32_t a = 0; a < request->GetActorCount(); ++a)
                if (cUnitActor* actor = request->GetActor(a))
                    actor->SetState(0);
    // The requests leave the pending list before their groups are made: the groups' first reports
    // may submit new requests.
    for (int32_t i = 0; i < m_PendingRequests.GetCount();)
    {
        bool ready = false;
        // A request deleted in the meantime reads null and so matches no pending entry.
        for (int32_t r = 0; r < m_ReadyRequests.GetCount() && !ready; ++r)
            ready = m_ReadyRequests[r].Get() == m_PendingRequests[i];
        if (ready)
            m_PendingRequests.RemoveAtSwap(i);
        else
            ++i;
    }
    for (int32_t i = 0; i < m_ReadyRequests.GetCount(); ++i)
        if (cMovementDescriptor* request = m_ReadyRequests[i].Get())
        {
            auto* group = new cGroupMovement(request, this);
            // A group whose members all died or left while it was made is not kept.
            if (group->IsRetired() || group->GetMemberCount() == 0)
            {
                RetireGroup(group);
                continue;
            }
            m_Groups.push_back(group);
        }
    m_ReadyRequests.SetCount(0);
}

void cMovementManager::Tick(float)
{
    PurgeActors();
    {
        // The pass must end before the second purge, because PurgeActors does nothing while a pass
        // is running.
        const cMovementPassGuard guard(*this);
        RunTick();
    }
    PurgeActors();
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    if (now - m_LastReportTime > kRequestReportSeconds)
    {
        LogPrintf(m_ReportChannel != nullptr ? m_ReportChannel : DebugLogChannel, "Requests during %.1f secs: %d",
                  double(now - m_LastReportTime), int(m_RequestCount));
        m_LastReportTime = now;
        m_RequestCount = 0;
    }
}

// Advances all movement by one step. Actors may die or change state in any phase, so each loop
// fetches the actor and tests its state afresh.
void cMovementManager::RunTick()
{
    ReservePools();
    // Only unit actors are registered; an entry reads null once its actor has died.
    const auto unitAt = [this](int32_t i) { return static_cast<cUnitActor*>(m_Actors[i].Get()); };
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (cUnitActor* actor = unitAt(i))
        {
            // Units in state 0 are lifted so their own stamps do not block the planning. Units in
            // state 1 keep their stamps, which are renewed only when the position has changed.
            if (actor->GetState() == 0)
                m_Map.RemoveMover(actor);
            else if (actor->GetState() == 1 && (actor->GetPosition().x != actor->GetLastStampPosition().x ||
                                                 actor->GetPosition().y != actor->GetLastStampPosition().y))
                actor->UpdateFootprint();
        }
    int32_t remaining = kSearchStepsPerTick;
    // The loops use a copy because m_Groups may change during the pass. Retired groups stay
    // allocated until the pass ends, so IsRetired can still be asked.
    m_PassGroups.assign(m_Groups.begin(), m_Groups.end());
    for (cGroupMovement* group : m_PassGroups)
        if (!group->IsRetired())
            remaining -= group->PlanPass(remaining);
    // Lifted again, since planning may have put units into state 0 or stamped them after the first
    // loop.
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (cUnitActor* actor = unitAt(i); actor != nullptr && actor->GetState() == 0)
            m_Map.RemoveMover(actor);
    // Each group gets half of what is left, plus one; what is left may run to zero or below.
    for (cGroupMovement* group : m_PassGroups)
        if (!group->IsRetired())
            remaining -= group->SearchPass(remaining / 2 + 1);
    // The searches are over, so moving units go back into the grids before any of them follows its
    // path and tests for free cells.
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (cUnitActor* actor = unitAt(i); actor != nullptr && actor->GetState() == 0)
            actor->StampAtPosition();
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (cUnitActor* actor = unitAt(i); actor != nullptr && actor->GetState() == 0 && actor->GetAgent() != nullptr)
            actor->GetAgent()->Follow();
    // A separate loop, so run-over checks begin only after every moving unit has taken its step.
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (cUnitActor* actor = unitAt(i); actor != nullptr && actor->GetState() == 0 && actor->GetAgent() != nullptr)
            actor->GetAgent()->CheckRunOver();
}
