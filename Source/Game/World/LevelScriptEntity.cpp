/*
 * Holds the script entity of the level loaded last and passes the world's activate, toggle and
 * test requests on to it. FindLevelScriptEntity fills one process-wide slot that pairs a world
 * with an entity; the other functions read the slot through GetLevelScriptEntity, which answers
 * null for a world other than the one in the slot. The search therefore has to run once the
 * level's objects stand in their groups, and before a caller needs the script.
 */
#include "Source/Game/World/LevelScriptEntity.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr const char* kScriptEntitiesGroup = "Entities";

// One world's script entity at a time: the one whose level was loaded last.
struct sHeld
{
    // Compared by address and not dereferenced in this code.
    const cQVWorld* world = nullptr;
    tObjectRef<cEntity> entity;
};

sHeld& Held()
{
    static sHeld held;
    return held;
}

ILevelScriptEntity* ScriptOf(const cQVWorld& world)
{
    return dynamic_cast<ILevelScriptEntity*>(GetLevelScriptEntity(world));
}
} // namespace

void FindLevelScriptEntity(const cQVWorld& world)
{
    sHeld& held = Held();
    // The slot is taken over and emptied before the search, so each early return leaves this world
    // without a script instead of with the former level's.
    held.world = &world;
    held.entity = nullptr;
    const cClassDescriptor* scriptClass = cClassRegistry::FindClass(kScriptEntityClass);
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(kScriptEntitiesGroup);
    const cClassBucket* bucket =
        scriptClass != nullptr && group != nullptr ? group->GetMembers().FindBucket(scriptClass) : nullptr;
    if (bucket == nullptr)
        return;
    // The first member that is both an entity and an ILevelScriptEntity wins; members after it are
    // not looked at.
    for (const cBucketRef& member : bucket->GetMembers())
        if (auto* entity = dynamic_cast<cEntity*>(member.Get());
            entity != nullptr && dynamic_cast<ILevelScriptEntity*>(entity) != nullptr)
        {
            held.entity = entity;
            return;
        }
}

cEntity* GetLevelScriptEntity(const cQVWorld& world)
{
    return Held().world == &world ? Held().entity.Get() : nullptr;
}

void ActivateLevelScriptEntity(const cQVWorld& world)
{
    if (ILevelScriptEntity* script = ScriptOf(world))
        script->ActivateScript();
}

void ToggleLevelScriptEntity(const cQVWorld& world)
{
    ILevelScriptEntity* script = ScriptOf(world);
    if (script == nullptr)
        return;
    if (script->IsScriptActive())
        script->DeActivateScript();
    else
        script->ActivateScript();
}

void SendLevelScriptTest(const cQVWorld& world, bool second)
{
    const cClassDescriptor* scriptClass = cClassRegistry::FindClass(kScriptEntityClass);
    if (scriptClass == nullptr)
        return;
    tMessageParameter<float> parameter(kScriptEntityParameter);
    GetMessageManager()->Dispatch(GetLevelScriptEntity(world), int32_t(scriptClass->GetClassId()),
                                  second ? kScriptEntityMsgTest2 : kScriptEntityMsgTest, cString(), &parameter);
}
