/*
 * Holds the one installed seam pointer and the default answers it falls back on:
 * GetAgentMovementSeam gives the installed object, or a static default built on first use.
 */
#include "Source/Game/Movement/AgentMovementSeam.h"

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"

namespace
{
cAgentMovementSeam& DefaultAgentMovementSeam()
{
    static cAgentMovementSeam seam;
    return seam;
}
// Not owned, so an installed seam has to be replaced, or reset with null, before it is destroyed.
cAgentMovementSeam* g_AgentMovementSeam = nullptr;
} // namespace

tVec2 cAgentMovementSeam::GetActorGoal(cMovementManager& manager, cActor& actor)
{
    return manager.GetCurrentTarget(&actor);
}

bool cAgentMovementSeam::GetPath(cActor&, tArray<tVec3>& out, bool& flag)
{
    out.SetCount(0);
    flag = false;
    return false;
}

tVec3 cAgentMovementSeam::GetFacingPoint(cActor& actor)
{
    const tVec2 p = actor.GetPosition();
    return tVec3{p.x, p.y, 0.0f};
}

float cAgentMovementSeam::GetSpeedLimit(cActor& actor)
{
    // An actor that is not a cUnitActor answers 0.
    auto* unitActor = dynamic_cast<cUnitActor*>(&actor);
    return unitActor != nullptr ? unitActor->GetSpeed() : 0.0f;
}

cAgentMovementSeam& GetAgentMovementSeam()
{
    return g_AgentMovementSeam != nullptr ? *g_AgentMovementSeam : DefaultAgentMovementSeam();
}

void SetAgentMovementSeam(cAgentMovementSeam* seam) { g_AgentMovementSeam = seam; }
