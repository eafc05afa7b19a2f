// The agent movement's answers to what a unit reads of the movement its actor follows: the manager's goal,
// the published path, the waypoint to face, the followed request's over-run flag and the speed limit.
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/AgentMovementSeam.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"

namespace
{
// Null for an obstacle, for a null cast and for a unit that is not moving, so callers need one
// test for all of these.
cAgentMovement* AgentOf(cActor& actor)
{
    auto* unitActor = dynamic_cast<cUnitActor*>(&actor);
    return unitActor != nullptr ? unitActor->GetAgent() : nullptr;
}

class cManagerAgentAnswers final : public cAgentMovementSeam
{
public:
    // The local goal counts only when the manager reports one; otherwise the answer is its current
    // target for the actor.
    tVec2 GetActorGoal(cMovementManager& manager, cActor& actor) override
    {
        tVec2 goal;
        return manager.GetActorGoal(&actor, goal) ? goal : manager.GetCurrentTarget(&actor);
    }

    // Both outputs are reset first, so a false return leaves an empty array and a cleared flag. A
    // published path without points still returns true: the array is empty because the unit has to
    // wait, not because it has no path.
    bool GetPath(cActor& actor, tArray<tVec3>& out, bool& flag) override
    {
        out.SetCount(0);
        flag = false;
        auto* unitActor = dynamic_cast<cUnitActor*>(&actor);
        const cMovementPath* path = unitActor != nullptr ? unitActor->GetPublishedPath() : nullptr;
        if (path == nullptr)
            return false;
        for (const tVec2& point : path->GetPoints())
            out.Add(tVec3{point.x, point.y, 0.0f});
        flag = path->IsFlagSet();
        return true;
    }

    // The waypoint means something only while an agent drives the actor, so everyone else gets the
    // base class's answer.
    tVec3 GetFacingPoint(cActor& actor) override
    {
        if (auto* unitActor = dynamic_cast<cUnitActor*>(&actor); unitActor != nullptr && unitActor->GetAgent() != nullptr)
            return unitActor->GetWaypoint();
        return cAgentMovementSeam::GetFacingPoint(actor);
    }

    bool FollowsAgentMovement(cActor& actor) override { return AgentOf(actor) != nullptr; }

    bool GetAgentOverrun(cActor& actor) override
    {
        // An agent that has retired has no group left, hence the second null test.
        cAgentMovement* agent = AgentOf(actor);
        cGroupMovement* group = agent != nullptr ? agent->GetGroup() : nullptr;
        return group != nullptr && group->GetRequest().GetUnitFlag();
    }

    int32_t GetAgentPathCount(cActor& actor) override
    {
        cAgentMovement* agent = AgentOf(actor);
        return agent != nullptr && agent->GetPublishedPath() != nullptr ? agent->GetPublishedPath()->GetPointCount() : 0;
    }

    // The index set here is the one Follow copies into its follower while the actor is not
    // blocked, so it decides from which point the way ahead is judged.
    void SetAgentPathIndex(cActor& actor, int32_t index) override
    {
        cAgentMovement* agent = AgentOf(actor);
        if (agent != nullptr && agent->GetPublishedPath() != nullptr)
            agent->GetPublishedPath()->SetIndex(index);
    }
};

// Static storage keeps the installed pointer valid while the game runs.
cManagerAgentAnswers g_ManagerAgentAnswers;
} // namespace

void InstallAgentMovementAnswers() { SetAgentMovementSeam(&g_ManagerAgentAnswers); }
