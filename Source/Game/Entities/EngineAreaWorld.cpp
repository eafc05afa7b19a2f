/*
 * Answers the area code's questions about the running level out of the engine's current world,
 * which is looked up anew at every call. The searches go through the world's registry, cast its
 * entries to game entities and filter that list, so each costs a pass over the whole registry. An
 * entity is made from its template by one call, and named and entered into the world by a second,
 * so the caller can set it up in between. Without a world, registry or height map the queries give
 * nothing, null or a default. The one object is made on first use and deleted at exit.
 */
#include "Source/Game/Entities/EngineAreaWorld.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/TCamera.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
cWorldRegistry* Registry()
{
    cWorld* world = cWorld::GetCurrent();
    return world != nullptr ? world->GetRegistry() : nullptr;
}
} // namespace

// Appends to the list without emptying it, as do the two searches below. The cast drops empty
// references as well as entities of other kinds.
void cEngineAreaWorld::AllEntities(std::vector<cQVEntity*>& out) const
{
    cWorldRegistry* registry = Registry();
    if (registry == nullptr)
        return;
    for (const tObjectRef<cEntity>& entity : registry->GetEntities())
        if (auto* e = dynamic_cast<cQVEntity*>(entity.Get()))
            out.push_back(e);
}

void cEngineAreaWorld::QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const
{
    std::vector<cQVEntity*> all;
    AllEntities(all);
    for (cQVEntity* e : all) {
        if (!e->IsUnit)
            continue;
        // Touching counts by the unit's own size: with radius 10 and a bounding radius of 2, a
        // unit 11 away is in (121 < 144), one exactly 12 away is not.
        const float reach = radius + e->BoundingRadius;
        if ((e->GetPosition() - centre).LengthSquared() < reach * reach)
            out.push_back(e);
    }
}

void cEngineAreaWorld::QueryBox(const tVec3& lo, const tVec3& hi, std::vector<cQVEntity*>& out) const
{
    std::vector<cQVEntity*> all;
    AllEntities(all);
    for (cQVEntity* e : all) {
        const tVec3& p = e->GetPosition();
        // Only the position is tested, borders included; an entity's size plays no part, and
        // entities that are not units are found too.
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
            out.push_back(e);
    }
}

tVec3 cEngineAreaWorld::GetCameraPosition() const
{
    cWorld* world = cWorld::GetCurrent();
    cCameraController* controller = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (controller == nullptr || !controller->GetCamera())
        return CameraPosition;
    const tMatrix4& m = controller->GetCamera()->GetWorldMatrix();
    // Elements 12 to 14 hold the translation of the camera's world matrix.
    return {m.m[12], m.m[13], m.m[14]};
}

bool cEngineAreaWorld::IsClearing() const
{
    // A world that is ending destroys its entities: no chain regenerates while its nodes go.
    cWorld* world = cWorld::GetCurrent();
    return Clearing || (world != nullptr && world->IsEnding());
}

void cEngineAreaWorld::Post(const tAreaMessage& message) const
{
    // The parameter lives on the stack and ends with this call.
    cMessageStringParameter parameter(cString(message.Parameter.c_str()));
    // The cast checks nothing: the sender must really be a cCompositeArea.
    auto* sender = const_cast<cCompositeArea*>(static_cast<const cCompositeArea*>(message.Sender));
    GetMessageManager()->Dispatch(sender, int32_t(cCompositeArea::GetClassDescriptor()->GetClassId()), message.Type,
                                  cString(), &parameter);
}

void cEngineAreaWorld::ReportFault(const std::string& text) const
{
    Platform::DebugOutput((text + "\n").c_str());
}

cQVEntity* cEngineAreaWorld::FindByName(const std::string& name) const
{
    cWorldRegistry* registry = Registry();
    if (registry == nullptr || name.empty())
        return nullptr;
    // The name is lowered first, so "Gate" and "gate" look up the same entry.
    return dynamic_cast<cQVEntity*>(registry->FindByStringID(ToLower(cString(name.c_str()))));
}

cQVEntity* cEngineAreaWorld::CreateEntity(const std::string& baseName)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* base = holder != nullptr ? holder->GetBase(cString(baseName.c_str())) : nullptr;
    cEntity* entity = base != nullptr ? base->CreateEntity(false) : nullptr;
    auto* e = dynamic_cast<cQVEntity*>(entity);
    // The caller gets null for an entity of another kind and could not release it, so it is
    // released here.
    if (entity != nullptr && e == nullptr)
        entity->Release();
    return e;
}

void cEngineAreaWorld::StartEntity(cQVEntity* entity, const std::string& id)
{
    entity->SetStringID(id);
    entity->AssignId();
    entity->EnterWorld();
}

bool cEngineAreaWorld::DestroyEntity(cQVEntity* entity)
{
    cWorldRegistry* registry = Registry();
    // Membership is checked before the pointer is used; false means nothing was released.
    if (entity == nullptr || registry == nullptr || !registry->Contains(entity))
        return false;
    entity->Release();
    return true;
}

float cEngineAreaWorld::GroundHeight(float x, float y) const
{
    const cTerrainMap* heights = GetEnvironmentWorld().FindMap("HeightMap");
    // Without a height map the answer is 0, the same as for ground at height 0.
    return heights != nullptr ? heights->SampleBilinear(x, y) : 0.0f;
}

// Hears the world's message that the level's entities are destroyed.
class cEngineAreaWorld::cNameReset : public cReferencedObject
{
public:
    explicit cNameReset(std::unordered_map<std::string, int32_t>& hints) : m_Hints(hints)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cNameReset::OnEntitiesDestroyed>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
            kWorldMsgEntitiesDestroyed));
    }
    void OnEntitiesDestroyed(cRoutedMessage*) { m_Hints.clear(); }

private:
    // A reference to the owner's map, so this object must go before the map does.
    std::unordered_map<std::string, int32_t>& m_Hints;
};

std::string cEngineAreaWorld::NextFreeName(const std::string& baseName)
{
    // Listening begins before the first name is sought, so hints from one level are cleared when
    // its entities are destroyed.
    if (m_NameReset == nullptr)
        m_NameReset = new cNameReset(m_NameHints);
    return cAreaWorld::NextFreeName(baseName);
}

// The destructor's body runs before members and bases are destroyed, so the listener goes while
// the hints still exist.
cEngineAreaWorld::~cEngineAreaWorld() { delete m_NameReset; }

cEngineAreaWorld& cEngineAreaWorld::Get()
{
    static cEngineAreaWorld* s_World = nullptr;
    if (s_World == nullptr) {
        s_World = new cEngineAreaWorld();
        RegisterAtExit([] {
            delete s_World;
            s_World = nullptr;
        });
    }
    return *s_World;
}
