// The movement service of a game under way as a line of text, so that a loaded game moves on as the saved
// one would have: the registered actors in their order with their footprints and places, the obstacles'
// ids in the movement map's table order, the pending requests, and every group movement with its agents,
// their paths, path followers and the path searches under way. Actors are named by the entity that owns
// them. Every float is written by its bits. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cActor;
class cMovementManager;
class cPathfinderObject;
class cUnitActor;

// The entities behind the actors: a unit's mover, an entity's obstacle.
class cMovementOwners
{
public:
    virtual ~cMovementOwners() = default;
    // The owning entity's id, 0 for an actor of none.
    virtual uint32_t OwnerOf(const cActor& actor) const = 0;
    virtual cUnitActor* FindMover(uint32_t entityId) const = 0;
    virtual cPathfinderObject* FindObstacle(uint32_t entityId) const = 0;
    // The entity gives up the obstacle (out of the map, deleted): it had none when the game was saved.
    virtual void DropObstacle(cPathfinderObject& obstacle) const = 0;
};

cString WriteMovementState(const cMovementManager& manager, const cMovementOwners& owners);
// Puts the manager into the written state: its pending requests and groups are replaced, its actors reordered
// and stamped again, the obstacles given their ids again; an entity's obstacle the saved map did not hold is
// dropped. Actors and obstacles whose entities are gone are
// left out; registered actors the text does not name stay after the named ones. False, and the manager left
// as it was, for text that does not read whole: an unknown tag, a field that is no number of its kind, a count
// beyond its bound, a node or index out of its range.
bool ReadMovementState(cMovementManager& manager, const cString& text, const cMovementOwners& owners);
