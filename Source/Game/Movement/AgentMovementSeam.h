// What a unit reads of the agent and group movement its movement actor follows, until that movement
// exists in the manager: the goal, the found path, the point to face, whether the actor follows an agent
// movement (and that request's over-run flag and path), and its current speed limit. The default answers
// as for an actor that follows nothing: the manager's goal, no path, its own position to face, its own
// maximum speed. The manager's agent movement installs its own answers. Header only: the game-object
// libraries reach it whatever their link order. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"

class cAgentMovementSeam
{
public:
    virtual ~cAgentMovementSeam() = default;

    // The goal of the actor's current movement.
    virtual tVec2 GetActorGoal(cMovementManager& manager, cActor& actor) { return manager.GetCurrentTarget(&actor); }
    // The actor's current path into out (emptied first) and its flag; false when the actor has none.
    virtual bool GetPath(cActor&, tArray<tVec3>& out, bool& flag)
    {
        out.SetCount(0);
        flag = false;
        return false;
    }
    // The point the actor's movement wants it to face.
    virtual tVec3 GetFacingPoint(cActor& actor)
    {
        const tVec2 p = actor.GetPosition();
        return tVec3{p.x, p.y, 0.0f};
    }
    virtual bool FollowsAgentMovement(cActor&) { return false; }
    // The over-run flag of the request the agent movement follows; false without one.
    virtual bool GetAgentOverrun(cActor&) { return false; }
    // The point count of the agent movement's path (0 without one), and its path index.
    virtual int32_t GetAgentPathCount(cActor&) { return 0; }
    virtual void SetAgentPathIndex(cActor&, int32_t) {}
    // The group's speed when the current request keeps offsets, else the actor's own maximum speed.
    virtual float GetSpeedLimit(cActor& actor)
    {
        auto* unitActor = dynamic_cast<cUnitActor*>(&actor);
        return unitActor != nullptr ? unitActor->GetSpeed() : 0.0f;
    }

    // Not owned; null restores the default.
    static cAgentMovementSeam& Get() { return Slot() != nullptr ? *Slot() : Default(); }
    static void Set(cAgentMovementSeam* seam) { Slot() = seam; }

private:
    static cAgentMovementSeam*& Slot()
    {
        static cAgentMovementSeam* installed = nullptr;
        return installed;
    }
    static cAgentMovementSeam& Default()
    {
        static cAgentMovementSeam seam;
        return seam;
    }
};

inline cAgentMovementSeam& GetAgentMovementSeam() { return cAgentMovementSeam::Get(); }
inline void SetAgentMovementSeam(cAgentMovementSeam* seam) { cAgentMovementSeam::Set(seam); }
