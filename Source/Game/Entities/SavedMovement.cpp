/*
 * Connects the movement manager with saved games through a pair of functions handed to the world's
 * seam. Each save or load builds a fresh table from the world's registry, and the movement state
 * code uses it to turn actors into entity ids and ids back into actors. The table holds plain
 * pointers and is not updated, so it serves one call only. On loading, the entities must already
 * be registered, or their ids find nothing.
 */
#include "Source/Game/Entities/SavedMovement.h"

#include <unordered_map>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementState.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// The movers and obstacles of the world's entities, found once: a lookup per actor stays constant.
class cWorldMovementOwners : public cMovementOwners
{
public:
    // Without a registry the maps stay empty, and every lookup answers 0 or null.
    explicit cWorldMovementOwners(cQVWorld& world)
    {
        const cWorldRegistry* registry = world.GetRegistry();
        if (registry == nullptr)
            return;
        for (const tObjectRef<cEntity>& reference : registry->GetEntities())
        {
            auto* entity = dynamic_cast<cQVEntity*>(reference.Get());
            if (entity == nullptr)
                continue;
            const uint32_t id = entity->GetId();
            // A unit may have both a mover and an obstacle. The two tests are independent, and
            // both actors are then filed in m_Owners under the same id.
            if (auto* unit = dynamic_cast<cUnit*>(entity))
                if (auto* mover = dynamic_cast<cUnitActor*>(unit->GetMovementActor()))
                {
                    m_Movers.emplace(id, mover);
                    m_Owners.emplace(mover, id);
                }
            if (auto* obstacle = dynamic_cast<cPathfinderObject*>(entity->GetObstacleObjectRef()))
            {
                // Emplace keeps the first entry if an id or a pointer turns up twice.
                m_Obstacles.emplace(id, obstacle);
                m_ObstacleOwners.emplace(obstacle, entity);
                m_Owners.emplace(obstacle, id);
            }
        }
    }
    uint32_t OwnerOf(const cActor& actor) const override
    {
        // Actors are matched by address; 0 means that no entity of the world owns the actor.
        const auto found = m_Owners.find(&actor);
        return found != m_Owners.end() ? found->second : 0;
    }
    cUnitActor* FindMover(uint32_t entityId) const override
    {
        const auto found = m_Movers.find(entityId);
        return found != m_Movers.end() ? found->second : nullptr;
    }
    cPathfinderObject* FindObstacle(uint32_t entityId) const override
    {
        const auto found = m_Obstacles.find(entityId);
        return found != m_Obstacles.end() ? found->second : nullptr;
    }

    void DropObstacle(cPathfinderObject& obstacle) const override
    {
        // Removal goes through the owning entity, not the obstacle itself; an obstacle that no
        // entity claimed is left alone.
        const auto found = m_ObstacleOwners.find(&obstacle);
        if (found != m_ObstacleOwners.end())
            found->second->RemoveObstacle();
    }

private:
    std::unordered_map<const cPathfinderObject*, cQVEntity*> m_ObstacleOwners;
    std::unordered_map<const cActor*, uint32_t> m_Owners;
    std::unordered_map<uint32_t, cUnitActor*> m_Movers;
    std::unordered_map<uint32_t, cPathfinderObject*> m_Obstacles;
};

// Null when the world has no movement manager or has one of another type; both callers check for
// it.
cMovementManager* MovementOf(cQVWorld& world) { return dynamic_cast<cMovementManager*>(world.GetMovementManager()); }

cString WriteWorldMovement(cQVWorld& world)
{
    const cMovementManager* manager = MovementOf(world);
    // The table is a temporary that lives until WriteMovementState returns. A world without a
    // manager yields empty text.
    return manager != nullptr ? WriteMovementState(*manager, cWorldMovementOwners(world)) : cString();
}

bool ReadWorldMovement(cQVWorld& world, const cString& text)
{
    cMovementManager* manager = MovementOf(world);
    // Without a manager the text is not read at all and the load reports false.
    return manager != nullptr && ReadMovementState(*manager, text, cWorldMovementOwners(world));
}
} // namespace

void InstallSavedMovement() { SetSavedMovementSeam(&WriteWorldMovement, &ReadWorldMovement); }
