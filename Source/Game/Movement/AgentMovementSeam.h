// What a unit reads of the agent and group movement its movement actor follows, until that movement
// exists in the manager: the found path, the point to face, whether the actor follows an agent movement
// (and that request's over-run flag and path), and its current speed limit. The default answers as for an
// actor that follows nothing: no path, its own position to face, its own maximum speed. The manager's
// agent movement installs its own answers. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cActor;
class cMovementManager;

class cAgentMovementSeam
{
public:
    virtual ~cAgentMovementSeam() = default;

    // The goal of the actor's current movement; the default asks the manager.
    virtual tVec2 GetActorGoal(cMovementManager& manager, cActor& actor);
    // The actor's current path into out (emptied first) and its flag; false when the actor has none.
    virtual bool GetPath(cActor& actor, tArray<tVec3>& out, bool& flag);
    // The point the actor's movement wants it to face.
    virtual tVec3 GetFacingPoint(cActor& actor);
    virtual bool FollowsAgentMovement(cActor&) { return false; }
    // The over-run flag of the request the agent movement follows; false without one.
    virtual bool GetAgentOverrun(cActor&) { return false; }
    // The point count of the agent movement's path (0 without one), and its path index.
    virtual int32_t GetAgentPathCount(cActor&) { return 0; }
    virtual void SetAgentPathIndex(cActor&, int32_t) {}
    // The group's speed when the current request keeps offsets, else the actor's own maximum speed.
    virtual float GetSpeedLimit(cActor& actor);
};

// Not owned; null restores the default.
cAgentMovementSeam& GetAgentMovementSeam();
void SetAgentMovementSeam(cAgentMovementSeam* seam);
