#include "Source/Game/World/LevelBehaviourList.h"

#include <unordered_map>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Looked up by world, never walked: the order of addresses changes nothing.
std::unordered_map<const cObject*, tPtrArray<cObject*>>& Lists()
{
    static auto* lists = new std::unordered_map<const cObject*, tPtrArray<cObject*>>;
    return *lists;
}

tPtrArray<cObject*>* ListOf(const cObject* world)
{
    const auto it = Lists().find(world);
    return it != Lists().end() ? &it->second : nullptr;
}

tLevelBehavioursRunner g_Runner = nullptr;

// The list as a reflected property of the world: the level file's reader and writer reach it as any other.
class cLevelBehavioursProperty : public cProperty
{
public:
    cLevelBehavioursProperty() : cProperty(cString("LevelBehaviours"), kPropertyObjectPtrList) {}

    int32_t GetCount(cObject* object) const override
    {
        const tPtrArray<cObject*>* list = ListOf(object);
        return list != nullptr ? list->GetCount() : 0;
    }
    cObject* GetAt(cObject* object, int32_t index) const override
    {
        const tPtrArray<cObject*>* list = ListOf(object);
        return list != nullptr && index >= 0 && index < list->GetCount() ? (*list)[index] : nullptr;
    }
    bool Insert(cObject* object, cObject* element, int32_t index) const override
    {
        auto* world = dynamic_cast<cQVWorld*>(object);
        if (world == nullptr || element == nullptr)
            return false;
        InsertLevelBehaviour(*world, element, index);
        return true;
    }
    bool RemoveAt(cObject* object, int32_t index) const override
    {
        tPtrArray<cObject*>* list = ListOf(object);
        if (list == nullptr || index < 0 || index >= list->GetCount())
            return false;
        delete (*list)[index];
        list->RemoveAt(index);
        return true;
    }
    bool Swap(cObject* object, int32_t i, int32_t j) const override
    {
        tPtrArray<cObject*>* list = ListOf(object);
        if (list == nullptr || i < 0 || j < 0 || i >= list->GetCount() || j >= list->GetCount())
            return false;
        list->Swap(i, j);
        return true;
    }
};
} // namespace

int32_t GetLevelBehaviourCount(const cQVWorld& world)
{
    const tPtrArray<cObject*>* list = ListOf(&world);
    return list != nullptr ? list->GetCount() : 0;
}

cObject* GetLevelBehaviourAt(const cQVWorld& world, int32_t index)
{
    const tPtrArray<cObject*>* list = ListOf(&world);
    return list != nullptr && index >= 0 && index < list->GetCount() ? (*list)[index] : nullptr;
}

void InsertLevelBehaviour(cQVWorld& world, cObject* behaviour, int32_t index)
{
    if (behaviour == nullptr)
        return;
    tPtrArray<cObject*>& list = Lists().try_emplace(&world, 1).first->second;
    if (index < 0 || index >= list.GetCount())
        list.Add(behaviour);
    else
        list.Insert(behaviour, index);
}

void ReleaseLevelBehaviours(cQVWorld& world)
{
    const auto it = Lists().find(&world);
    if (it == Lists().end())
        return;
    tPtrArray<cObject*> owned = it->second;
    Lists().erase(it);
    for (cObject* behaviour : owned)
        delete behaviour;
}

cProperty* MakeLevelBehavioursProperty()
{
    cProperty* property = new cLevelBehavioursProperty;
    property->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cLevelBehaviour")));
    return property;
}

void SetLevelBehavioursRunner(tLevelBehavioursRunner runner)
{
    g_Runner = runner;
}

void RunLevelBehaviours(cQVWorld& world, bool start)
{
    if (g_Runner != nullptr)
        g_Runner(world, start);
}
