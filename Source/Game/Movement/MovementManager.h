// The movement service of a running level: registers movers, takes movement requests, groups them and
// answers them with paths. The world makes one per level with its size and the number of mover size
// classes; every caller reaches it through the world. The world's passability grid becomes the zone map
// (small enclosed pockets without actors filled) and is added into the movement map's base grid, inside
// one grid update.
// Movement advances on two "GameLogic" callbacks: the tick (30 a second) keeps footprints current,
// shares 250 search steps among the groups and drives every moving actor, and the grouping pass (10 a
// second) turns each complete request into a group movement. Every report to a unit may call back into
// the service; agents and groups that end meanwhile are only retired and freed once the outermost call
// has returned, so no pass ever runs on freed memory. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/PathSearch.h"
#include "Source/Game/World/WorldSeams.h"

class cAgentMovement;
class cGroupMovement;
class cLogChannel;
class cMovementPath;

// The tick and grouping rates, the search steps one tick shares, and how often the request count is
// written to "DebugLog".
inline constexpr float kMovementTickFrequency = 30.0f;
inline constexpr float kFormGroupsFrequency = 10.0f;
inline constexpr int32_t kSearchStepsPerTick = 250;
inline constexpr float kRequestReportSeconds = 10.0f;
// What GetCurrentTarget gives an actor without request or movement.
inline constexpr float kNoMovementTarget = -1000.0f;
// Mark grids made with the service.
inline constexpr int32_t kInitialSearchMarks = 10;
// The points and cells a path made by the service has room for.
inline constexpr size_t kReservedPathCells = 256;

class cMovementManager : public cObject, public cMovementService, public cZoneActors
{
public:
    QV_DECLARE_DESCRIPTOR(cMovementManager)

    cMovementManager(float mapWidth, float mapHeight, int32_t sizeClassCount);
    cMovementManager(const cMovementManager&) = delete;
    cMovementManager& operator=(const cMovementManager&) = delete;
    ~cMovementManager() override;

    // Registers a unit's mover (other kinds go to the movement map); an idle one is stamped at once.
    void AddActor(cActor* actor);
    // Ends the actor's movement, lifts its footprint, unregisters it and takes it out of the pending
    // requests. The caller may delete the actor afterwards.
    void RemoveActor(cActor* actor);
    // Takes ownership of the request, which holds at least one actor: merged into a pending request with
    // the same target, or pending itself until its members are in or 1.0 s has passed.
    void SubmitRequest(cMovementDescriptor* request);
    // Ends the actor's current movement (the unit is told to wait unless stop on release is off); with
    // withdraw it also leaves every pending request.
    void ReleaseActorMovement(cActor* actor, bool withdraw);
    void ReleaseRequestActors(cMovementDescriptor& request, bool withdraw);
    // Takes the group out of the list, keeping the others' order.
    void RemoveGroupMovement(cGroupMovement* group);
    // The target of the actor's first pending request.
    bool GetPendingTarget(cActor* actor, tVec2& out) const;
    // The target the actor heads for: its first pending request's, else its movement's.
    bool GetRequestedTarget(cActor* actor, tVec2& out) const;
    // The same question as the unit AI and the entity controllers ask it.
    bool GetActorGoal(cActor* actor, tVec2& out) const { return GetRequestedTarget(actor, out); }
    // The target of the actor's current movement, or (-1000, -1000).
    tVec2 GetCurrentTarget(cActor* actor) const;
    void SetStopOnRelease(bool value) { m_StopOnRelease = value; }
    bool GetStopOnRelease() const { return m_StopOnRelease; }

    void Tick(float elapsed);
    void FormGroups(float elapsed);

    // Re-entry: while a pass or report runs, ended agents and groups wait here to be freed.
    void BeginPass() { ++m_PassDepth; }
    void EndPass();
    bool IsInPass() const { return m_PassDepth > 0; }
    // Ends the agent's movement now (idle, stamped, out of its group) and frees it after the pass.
    void RetireAgent(cAgentMovement* agent);
    void RetireGroup(cGroupMovement* group);

    // The world's grid updates and its passability.
    void BeginGridUpdate() override;
    void EndGridUpdate() override;
    void RegisterGrid(cPassabilityGrid* grid) override;
    void UnregisterGrid(cPassabilityGrid* grid) override;
    float GetGridScale() const override { return kMovementGridScale; }
    // Zone building: the registered actors' places keep their pockets open.
    void PurgeActors() override;
    std::vector<tVec2> GetActorPositions() const override;

    cMovementMap& GetMovementMap() { return m_Map; }
    // The zone map of the registered passability, null while none is.
    const cZoneMap* GetZoneMap() const { return m_Zones.get(); }
    int32_t GetSizeClassCount() const { return m_SizeClassCount; }
    tVec2 GetMapSize() const { return tVec2{m_MapWidth, m_MapHeight}; }
    // Requests taken since the last count went to the log.
    int32_t GetRequestCount() const { return m_RequestCount; }
    // What the searches did since the service was made (what a benchmark shows it did): started, finished
    // (found or not), reached their goal, dropped unfinished, and paths dropped before their end because
    // the way ahead was taken.
    struct tSearchCounts
    {
        int64_t Started = 0;
        int64_t Finished = 0;
        int64_t Found = 0;
        int64_t Abandoned = 0;
        int64_t PathsDropped = 0;
    };
    const tSearchCounts& GetSearchCounts() const { return m_SearchCounts; }
    tSearchCounts& CountSearches() { return m_SearchCounts; }
    int64_t GetPathsFound() const { return m_SearchCounts.Found; }
    // The registered actors still alive.
    int32_t GetActorCount() const;
    // The registry's entries, emptied ones included (they go at the next purge).
    int32_t GetRegistrySize() const { return m_Actors.GetCount(); }
    int32_t GetPendingRequestCount() const { return m_PendingRequests.GetCount(); }
    cMovementDescriptor* GetPendingRequest(int32_t i) const { return m_PendingRequests[i]; }
    // Null for an entry whose actor has died since the last purge.
    cActor* GetRegisteredActor(int32_t i) const { return m_Actors[i].Get(); }
    int32_t GetGroupCount() const { return int32_t(m_Groups.size()); }
    cGroupMovement* GetGroup(int32_t i) const { return m_Groups[size_t(i)]; }
    // Paths of ended searches and movements, kept with their storage for the next ones, so a moving
    // battle's searches make no paths anew. A path taken is as a new one.
    cMovementPath* TakePath();
    // Sizes the pools from the actors registered (a level's units by its first tick): an actor has at
    // most one agent with its arrival timer, one search, one follower and one move state among its
    // orders (PerUnitBlocks.h), and two paths (the one searched into and the one walked), so their first
    // orders make none of them on the heap; the search workspace's lists get room for a search each.
    void ReservePools();
    void GivePath(cMovementPath* path);
    // Member lists of ended groups, emptied, with their storage, for the next groups: orders given all
    // through a battle form groups that make no lists anew. A list taken may be a new one.
    tAgentList TakeAgentList();
    void GiveAgentList(tAgentList&& list);
    cSearchWorkspace& GetSearchWorkspace() { return *m_Workspace; }
    cPathNodeFactory& GetNodeFactory() { return m_NodeFactory; }
    // The movement map's obstacles by tracked reference, refilled on each call (a run-over report may
    // destroy one while the caller walks them).
    tObjectRefArray<cActor>& SnapshotObstacles();
    // The "DebugLog" line goes here; the application's "DebugLog" channel when none is set.
    void SetReportChannel(cLogChannel* channel) { m_ReportChannel = channel; }

private:
    friend struct cMovementStateAccess;
    int32_t m_SizeClassCount = 3;
    float m_LastReportTime = 0.0f;
    int32_t m_RequestCount = 0;
    tSearchCounts m_SearchCounts;
    std::vector<cGroupMovement*> m_Groups;
    tObjectRefArray<cActor> m_Actors{1};
    cMovementMap m_Map;
    std::unique_ptr<cSearchWorkspace> m_Workspace;
    std::vector<std::unique_ptr<cMovementPath>> m_FreePaths;
    std::vector<tAgentList> m_SpareAgentLists;
    // The actors the pools were last sized for (ReservePools).
    size_t m_PooledActors = 0;
    cPathNodeFactory m_NodeFactory;
    float m_MapWidth = 0.0f;
    float m_MapHeight = 0.0f;
    tArray<cMovementDescriptor*> m_PendingRequests{1};
    bool m_StopOnRelease = true;
    std::unique_ptr<cZoneMap> m_Zones;

    // Withdrawal from the pending requests; a request waiting for no one any more is deleted.
    void WithdrawFromPending(cUnitActor* actor);
    void FreeRetired();
    void RunTick();

    int32_t m_PassDepth = 0;
    std::vector<cAgentMovement*> m_RetiredAgents;
    std::vector<cGroupMovement*> m_RetiredGroups;
    std::vector<cGroupMovement*> m_PassGroups;
    tObjectRefArray<cMovementDescriptor> m_ReadyRequests{1};
    tObjectRefArray<cActor> m_Obstacles{1};
    cLogChannel* m_ReportChannel = nullptr;
};

// Holds off the freeing of retired agents and groups while a pass or a call from outside runs.
class cMovementPassGuard
{
public:
    explicit cMovementPassGuard(cMovementManager& manager) : m_Manager(manager) { m_Manager.BeginPass(); }
    ~cMovementPassGuard() { m_Manager.EndPass(); }
    cMovementPassGuard(const cMovementPassGuard&) = delete;
    cMovementPassGuard& operator=(const cMovementPassGuard&) = delete;

private:
    cMovementManager& m_Manager;
};

// Makes every later world's movement service a cMovementManager (which registers the
// "MaxZoneTileCount" default when made).
void InstallMovementService();
// What units read of the agent movement their actors follow (`AgentMovementSeam.h`), answered by the
// manager's agents; InstallMovementService installs it too.
void InstallAgentMovementAnswers();
