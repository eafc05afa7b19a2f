/*
 * Tests entities against each other as spheres and colours their models by the answer. Overlaps
 * finds the template behind a node, then compares a sphere at the asked position with those of the
 * current world's entities, stopping at the first hit. RecolourAll puts that question for the
 * entities with a model and hands the answers to SetEntityTint. Mode and colours sit in the shared
 * object that Get makes, so the mode must be set before either check does anything.
 */
#include "Libs/Editor/ObjectLists/OverlapCheck.h"

#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGroup.h"

namespace
{
cOverlapCheck* g_OverlapCheck = nullptr;

void DestroyOverlapCheck()
{
    delete g_OverlapCheck;
    // Cleared so that a later Get makes a new object instead of returning the deleted one.
    g_OverlapCheck = nullptr;
}

// The node's sphere: its local box's radius at the length of its first world axis; no node or no box
// takes no room.
float OverlapRadius(cTNode* node)
{
    if (node == nullptr)
        return 0.0f;
    const tBoundingBox* box = EditorNodeBox(*node);
    if (box == nullptr)
        return 0.0f;
    const tMatrix4& world = node->GetWorldMatrix();
    // With a first axis of (0, 3, 4) and a box radius of 2 the sphere's radius is 5 * 2 = 10.
    // Scaling along the other two axes does not change it.
    return tVec3(world[0], world[1], world[2]).Length() * box->radius;
}

bool OverlapTakesPart(cEntityBase* entityBase)
{
    return entityBase != nullptr && entityBase->AlwaysTrue();
}
} // namespace

cOverlapCheck& cOverlapCheck::Get()
{
    if (g_OverlapCheck == nullptr)
    {
        g_OverlapCheck = new cOverlapCheck();
        RegisterAtExit(&DestroyOverlapCheck);
    }
    return *g_OverlapCheck;
}

void cOverlapCheck::SetEntityTint(cEntity& entity, bool overlapping)
{
    if (const tRefPtr<cTGroup>& model = entity.GetModel())
        model->SetModelColor(overlapping ? GetOverlapColour() : GetFreeColour());
}

bool cOverlapCheck::Overlaps(const tVec3& position, cTNode* node, cEntityBase* entityBase)
{
    if (GetMode() == 0)
        return false;
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry == nullptr)
        return false;
    const tObjectRefArray<cEntity> entities = registry->GetEntities();
    // A template given by the caller wins. If the node is no entity's model either, the template
    // stays null and the answer is false.
    if (entityBase == nullptr && node != nullptr)
    {
        // The entity whose scene node it is.
        for (const tObjectRef<cEntity>& owner : entities)
            if (owner.Get() != nullptr && owner->GetModel().Get() == node)
            {
                entityBase = owner->GetEntityBase();
                break;
            }
    }
    if (!OverlapTakesPart(entityBase))
        return false;
    const float r1 = OverlapRadius(node);
    for (const tObjectRef<cEntity>& other : entities)
    {
        cEntity* entity = other.Get();
        if (entity == nullptr)
            continue;
        cTNode* otherNode = entity->GetModel().Get();
        // The node itself must be skipped: at its own place the distance is 0, so it would meet
        // itself.
        if (otherNode == nullptr || otherNode == node || !OverlapTakesPart(entity->GetEntityBase()))
            continue;
        const float r2 = OverlapRadius(otherNode);
        // Touching is not overlapping: radii 2 and 3 overlap at distance 4.9 but not at 5.
        if ((position - EditorNodePosition(*otherNode)).Length() < r1 + r2)
            return true;
    }
    return false;
}

void cOverlapCheck::RecolourAll()
{
    if (GetMode() == 0)
        return;
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry == nullptr)
        return;
    for (const tObjectRef<cEntity>& other : registry->GetEntities())
    {
        cEntity* entity = other.Get();
        if (entity == nullptr || !entity->GetModel())
            continue;
        cTNode* node = entity->GetModel().Get();
        // The null template makes Overlaps look up the owner by node, so each call walks the
        // entity list and the cost grows with the square of the entity count.
        SetEntityTint(*entity, Overlaps(EditorNodePosition(*node), node, nullptr));
    }
}
