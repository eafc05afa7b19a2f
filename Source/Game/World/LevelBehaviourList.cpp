/*
 * Keeps objects owned by a world in static maps keyed by the world's address: two ordered lists
 * and one rules object. The free functions and the reflected properties go through the same
 * helpers, so a level file's reader and the game code see the same entries. An entry appears on
 * the first insert or the first successful request for the rules and stays until a release call.
 * That call has to come before the world's memory is reused, or a later world at the same address
 * would find the old objects. Starting and stopping goes through installed function pointers and
 * does nothing until they are set.
 */
#include "Source/Game/World/LevelBehaviourList.h"

#include <unordered_map>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The world's lists of owned objects, by list; each looked up by world, never walked: the order of
// addresses changes nothing.
enum eWorldList : int32_t
{
    kListLevelBehaviours = 0,
    kListScriptReinforcements = 1,
    // Sizes the array in Lists, so a new list takes its number before this one.
    kListCount = 2,
};

using tWorldLists = std::unordered_map<const cObject*, tPtrArray<cObject*>>;

tWorldLists& Lists(eWorldList which)
{
    // Made on first use and never destroyed, so the maps can be reached while other statics are
    // still being built or torn down.
    static auto* lists = new tWorldLists[kListCount];
    return lists[which];
}

// Looks up without creating: null means nothing was inserted for the world yet, or its list was
// released. The pointer stays good while other worlds are added, since unordered_map keeps its
// elements in place, but not past the release of this world's list.
tPtrArray<cObject*>* ListOf(const cObject* world, eWorldList which)
{
    const auto it = Lists(which).find(world);
    return it != Lists(which).end() ? &it->second : nullptr;
}

void InsertInto(const cObject* world, eWorldList which, cObject* element, int32_t index)
{
    // Null is turned away before the list is made, so it neither takes a slot nor leaves an empty
    // entry behind.
    if (element == nullptr)
        return;
    // The first insert makes the world's list. With three elements in it, index 1 inserts, while
    // -1, 3 and 7 all append.
    tPtrArray<cObject*>& list = Lists(which).try_emplace(world, 1).first->second;
    if (index < 0 || index >= list.GetCount())
        list.Add(element);
    else
        list.Insert(element, index);
}

void ReleaseList(const cObject* world, eWorldList which)
{
    const auto it = Lists(which).find(world);
    if (it == Lists(which).end())
        return;
    // The pointers are copied out and the entry erased before the first delete, so a destructor
    // that looks up the world's list finds none instead of one with dangling pointers. A second
    // release finds no entry and returns.
    tPtrArray<cObject*> owned = it->second;
    Lists(which).erase(it);
    for (cObject* element : owned)
        delete element;
}

// The rules objects, one per world, made on first use by the maker the missions install.
std::unordered_map<const cObject*, cObject*>& Rules()
{
    static auto* rules = new std::unordered_map<const cObject*, cObject*>;
    return *rules;
}

// One slot each for all worlds, null until installed. The runners are told the world on each call;
// the maker is not, so only the map in Rules ties its object to a world.
tLevelBehavioursRunner g_Runner = nullptr;
tLevelBehavioursRunner g_RulesRunner = nullptr;
tWorldObjectMaker g_RulesMaker = nullptr;

// A list as a reflected property of the world: the level file's reader and writer reach it as any other.
class cWorldListProperty : public cProperty
{
public:
    cWorldListProperty(const char* name, eWorldList which) : cProperty(cString(name), kPropertyObjectPtrList), m_Which(which)
    {
    }

    int32_t GetCount(cObject* object) const override
    {
        const tPtrArray<cObject*>* list = ListOf(object, m_Which);
        return list != nullptr ? list->GetCount() : 0;
    }
    cObject* GetAt(cObject* object, int32_t index) const override
    {
        const tPtrArray<cObject*>* list = ListOf(object, m_Which);
        return list != nullptr && index >= 0 && index < list->GetCount() ? (*list)[index] : nullptr;
    }
    bool Insert(cObject* object, cObject* element, int32_t index) const override
    {
        // Only a cQVWorld may become a key. On false the element was not taken and stays with the
        // caller; on true the list owns it.
        if (dynamic_cast<cQVWorld*>(object) == nullptr || element == nullptr)
            return false;
        InsertInto(object, m_Which, element, index);
        return true;
    }
    bool RemoveAt(cObject* object, int32_t index) const override
    {
        tPtrArray<cObject*>* list = ListOf(object, m_Which);
        if (list == nullptr || index < 0 || index >= list->GetCount())
            return false;
        // The list owns its elements, so removing one destroys it too: a pointer fetched earlier
        // through GetAt is dead after this.
        delete (*list)[index];
        list->RemoveAt(index);
        return true;
    }
    bool Swap(cObject* object, int32_t i, int32_t j) const override
    {
        tPtrArray<cObject*>* list = ListOf(object, m_Which);
        if (list == nullptr || i < 0 || j < 0 || i >= list->GetCount() || j >= list->GetCount())
            return false;
        // Only the order changes; both elements stay owned by the list.
        list->Swap(i, j);
        return true;
    }

private:
    eWorldList m_Which;
};

// The rules as an owned object of the world that the reader fills in place.
class cWorldRulesProperty : public cProperty
{
public:
    cWorldRulesProperty() : cProperty(cString("ReinforcementSystem"), kPropertyObjectPtr) {}

    cObject* GetObjectPtr(cObject* object) const override
    {
        auto* world = dynamic_cast<cQVWorld*>(object);
        // Reading this property can create the rules, which gives the reader an object to fill
        // even for a world that had none.
        return world != nullptr ? GetReinforcementRules(*world) : nullptr;
    }
    // The rules object is never replaced.
    bool SetObjectPtr(cObject*, cObject*) const override { return false; }
};
} // namespace

int32_t GetLevelBehaviourCount(const cQVWorld& world)
{
    const tPtrArray<cObject*>* list = ListOf(&world, kListLevelBehaviours);
    return list != nullptr ? list->GetCount() : 0;
}

cObject* GetLevelBehaviourAt(const cQVWorld& world, int32_t index)
{
    const tPtrArray<cObject*>* list = ListOf(&world, kListLevelBehaviours);
    return list != nullptr && index >= 0 && index < list->GetCount() ? (*list)[index] : nullptr;
}

void InsertLevelBehaviour(cQVWorld& world, cObject* behaviour, int32_t index)
{
    InsertInto(&world, kListLevelBehaviours, behaviour, index);
}

// Leaves the scripted reinforcements and the rules in place; ReleaseWorldLists clears all three.
void ReleaseLevelBehaviours(cQVWorld& world)
{
    ReleaseList(&world, kListLevelBehaviours);
}

cProperty* MakeLevelBehavioursProperty()
{
    cProperty* property = new cWorldListProperty("LevelBehaviours", kListLevelBehaviours);
    // The class is given by name, so no header of it is needed here.
    property->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cLevelBehaviour")));
    return property;
}

// A new runner replaces the last one, and null switches the calls off again.
void SetLevelBehavioursRunner(tLevelBehavioursRunner runner)
{
    g_Runner = runner;
}

void RunLevelBehaviours(cQVWorld& world, bool start)
{
    if (g_Runner != nullptr)
        g_Runner(world, start);
}

int32_t GetScriptReinforcementCount(const cQVWorld& world)
{
    const tPtrArray<cObject*>* list = ListOf(&world, kListScriptReinforcements);
    return list != nullptr ? list->GetCount() : 0;
}

cObject* GetScriptReinforcementAt(const cQVWorld& world, int32_t index)
{
    const tPtrArray<cObject*>* list = ListOf(&world, kListScriptReinforcements);
    return list != nullptr && index >= 0 && index < list->GetCount() ? (*list)[index] : nullptr;
}

void InsertScriptReinforcement(cQVWorld& world, cObject* reinforcement, int32_t index)
{
    InsertInto(&world, kListScriptReinforcements, reinforcement, index);
}

cProperty* MakeScriptReinforcementsProperty()
{
    cProperty* property = new cWorldListProperty("ScriptTriggeredReinforcements", kListScriptReinforcements);
    property->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cReinforcement")));
    return property;
}

void SetReinforcementRulesMaker(tWorldObjectMaker maker)
{
    g_RulesMaker = maker;
}

cObject* GetReinforcementRules(cQVWorld& world)
{
    const auto it = Rules().find(&world);
    if (it != Rules().end())
        return it->second;
    // Neither a missing maker nor a null result is stored, so a later call tries again once a
    // maker can deliver.
    if (g_RulesMaker == nullptr)
        return nullptr;
    cObject* rules = g_RulesMaker();
    if (rules != nullptr)
        Rules().emplace(&world, rules);
    return rules;
}

cProperty* MakeReinforcementRulesProperty()
{
    cProperty* property = new cWorldRulesProperty;
    property->SetAttribute(kAttributeRequiredClass, new cClassAttribute(cString("cReinforcementSystem")));
    // SetObjectPtr refuses every object, so the property is marked as one whose existing object is
    // filled.
    property->SetAttribute(kAttributeFillInPlace, new cAttribute);
    return property;
}

void ReleaseWorldLists(cQVWorld& world)
{
    ReleaseList(&world, kListLevelBehaviours);
    ReleaseList(&world, kListScriptReinforcements);
    const auto it = Rules().find(&world);
    if (it == Rules().end())
        return;
    // The entry leaves the map before Destroy runs, so a lookup made from there is not handed the
    // object being destroyed.
    cObject* rules = it->second;
    Rules().erase(it);
    rules->Destroy();
}

// Kept apart from the behaviours' runner though the type is the same, so each can be installed and
// run alone.
void SetReinforcementRulesRunner(tLevelBehavioursRunner runner)
{
    g_RulesRunner = runner;
}

void RunReinforcementRules(cQVWorld& world, bool start)
{
    if (g_RulesRunner != nullptr)
        g_RulesRunner(world, start);
}
