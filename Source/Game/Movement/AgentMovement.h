// One moving actor's share of a group movement: it plans the actor's path in slices of the tick's search
// budget, publishes it to the unit (listener kind 0), watches the cells just ahead, makes the unit wait
// while other movers block the way (an empty path, then the waypoint to face) and lets it move on,
// re-plans after more than 5 s of block or when the way ahead is no longer passable, reports run-overs,
// and ends the movement once the actor stands within 0.7 of its goal.
// Every report may re-enter the movement service (the unit released, re-ordered or destroyed): after
// each one the agent looks whether it has been retired and then touches neither itself nor its actor.
// A retired agent is freed by the manager once the outermost call into the service has returned.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"

class cGroupMovement;
class cMovementGrid;
class cMovementManager;
class cMovementPath;
class cPathSearch;
class cUnitActor;
class PathFollower;
struct cPathFollowerView;

// The arrival check's rate and distance, the steps a new search gets at once, and how long a blocked
// unit waits before its path is searched again.
inline constexpr float kArrivalCheckFrequency = 2.0f;
inline constexpr float kArrivalDistance = 0.7f;
inline constexpr int32_t kFirstSearchSteps = 10;
inline constexpr float kBlockedReplanSeconds = 5.0f;

class cAgentMovement : public cObject, public cSelfNamedTimerOwner
{
public:
    QV_DECLARE_DESCRIPTOR(cAgentMovement)
    // One for each member of every group formed, one group for every order to move.
    QV_RECYCLED_BLOCKS

    // Retires the actor's previous agent and becomes its agent; starts the arrival check.
    cAgentMovement(cUnitActor* actor, cGroupMovement* group, cMovementManager* manager);
    cAgentMovement(const cAgentMovement&) = delete;
    cAgentMovement& operator=(const cAgentMovement&) = delete;
    ~cAgentMovement() override;
    // After its actor's unit: an actor has one agent at a time.
    cString GetTimerOwnerName() const override;

    virtual void SetGroup(cGroupMovement* group) { m_Group = group; }
    virtual cGroupMovement* GetGroup() const { return m_Group; }
    virtual void SetActor(cUnitActor* actor) { m_Actor = actor; }
    virtual cUnitActor* GetActor() const { return m_Actor; }
    virtual void SetTarget(const tVec2& target) { m_Target = target; }
    virtual tVec2 GetTarget() const { return m_Target; }
    virtual void SetHold(bool hold) { m_Hold = hold; }
    virtual bool GetHold() const { return m_Hold; }
    virtual void SetBlocked(bool blocked) { m_Blocked = blocked; }
    virtual bool GetBlocked() const { return m_Blocked; }
    virtual bool GetStartsAtRealPosition() const { return m_StartsAtRealPosition; }
    virtual void SetOffset(const tVec2& offset) { m_Offset = offset; }
    virtual tVec2 GetOffset() const { return m_Offset; }

    // Leaves the group, makes the actor idle and stamped where it stands, unlinks it and drops the path.
    // The manager frees the agent later.
    void Retire();
    bool IsRetired() const { return m_Retired; }
    // Set while its release tells the unit to wait: a unit that answers that by releasing again is not
    // told a second time.
    void SetReleasing() { m_Releasing = true; }
    bool IsReleasing() const { return m_Releasing; }
    // Set while the agent searches again because its path was dropped (the way ahead taken), until its
    // next path is published: its group serves it after the members that have not lost one.
    bool GetSearchesBehind() const { return m_SearchesBehind; }
    void SetSearchesBehind(bool behind) { m_SearchesBehind = behind; }

    void ClearPath();
    // The planning step: a new search gets its first steps here. Gives the steps used.
    int32_t PlanStep(int32_t budget);
    // The search step within the budget left; a finished search is smoothed and published.
    int32_t SearchStep(int32_t budget);
    void PublishPath();
    // An empty path: the unit waits.
    void StopPath();
    void NotifyResumed();
    // Per tick while the actor moves: the way ahead, blocks and resumes.
    void Follow();
    // Per tick while the actor moves: actors and obstacles of other sides under it are run over.
    void CheckRunOver();
    void CheckArrival(float elapsed);
    tVec2 FindFreeGoal() const;
    tVec2 FindFreeStart() const;

    // The group's goal assignment.
    void AssignGoal(const tVec2& goal);
    bool HasGoal() const { return m_HasGoal; }
    const tVec2& GetAssignedGoal() const { return m_AssignedGoal; }
    const tVec2& GetExactGoal() const { return m_ExactGoal; }
    const tVec2& GetSearchGoal() const { return m_SearchGoal; }
    const tVec2& GetSearchStart() const { return m_SearchStart; }
    const tVec2& GetStartPosition() const { return m_StartPosition; }
    float GetBlockedSince() const { return m_BlockedSince; }
    const tVec3& GetWaypoint() const { return m_Waypoint; }
    int32_t GetPublishedCount() const { return m_PublishedCount; }

    cPathSearch* GetSearch() const { return m_Search.get(); }
    cMovementPath* GetPublishedPath() const { return m_PublishedPath.get(); }
    cMovementPath* GetResultPath() const { return m_ResultPath.get(); }
    PathFollower* GetFollower() const { return m_Follower.get(); }
    cMovementManager* GetManager() const { return m_Manager; }

private:
    friend struct cMovementStateAccess;
    cMovementGrid* GetGrid() const;
    bool WantsExactGoal() const;
    // The request's target object is lifted while the agent looks at the grid, so members can reach it.
    void LiftTargetObject() const;
    void RestoreTargetObject() const;
    cPathFollowerView MakeFollowerView() const;
    void DeletePublishedPath();

    std::unique_ptr<PathFollower> m_Follower;
    std::unique_ptr<cPathSearch> m_Search;
    std::unique_ptr<cMovementPath> m_PublishedPath;
    std::unique_ptr<cMovementPath> m_ResultPath;
    cGroupMovement* m_Group = nullptr;
    cUnitActor* m_Actor = nullptr;
    tVec2 m_ExactGoal;
    tVec2 m_SearchGoal;
    tVec2 m_StartPosition;
    tVec2 m_Target{-1.0f, -1.0f};
    tVec2 m_AssignedGoal;
    tVec2 m_SearchStart;
    bool m_HasGoal = false;
    bool m_Hold = false;
    bool m_Blocked = false;
    float m_BlockedSince = 0.0f;
    bool m_StartsAtRealPosition = false;
    int32_t m_PublishedCount = 0;
    tVec2 m_Offset;
    tVec3 m_Waypoint;
    cMovementManager* m_Manager = nullptr;
    bool m_Retired = false;
    bool m_Releasing = false;
    bool m_SearchesBehind = false;
};
