/*
 * Carries out and reverses the entity list's commands: flag changes, removal and generation. Flag
 * changes look their entities up by name on every run. Removal writes objects to text before they
 * are destroyed and on undo reads them back into the same slots. Generation is built on two
 * removals, one for the generators and one for what they made, and swaps between the two sets by
 * doing one and undoing the other.
 */
#include "Libs/Editor/ObjectLists/EntityListSteps.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Looks the name up afresh at each call, so it finds an entity remade under the same name; without
// a world or registry it answers null.
cEntity* FindListedEntity(const cString& name)
{
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    return registry != nullptr ? registry->FindByStringID(name) : nullptr;
}

// An entity whose template is gone or of another class reads back as a husk the world would drop.
bool IsInvalidEntity(const cObject* object)
{
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr || dynamic_cast<const cEntity*>(object) == nullptr)
        return false;
    const tObjectRefArray<>& invalid = world->GetInvalidEntities();
    for (int32_t i = 0; i < invalid.GetCount(); ++i)
        if (invalid[i].Get() == object)
            return true;
    return false;
}

// A restored entity takes part in the level again; a generator's entities come back on their own, so a
// restored generator does not generate again.
void EnterRestoredEntity(cEntity& entity)
{
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr)
        return;
    // Anything but a generator enters the world whatever its state, while a generator is only
    // activated, and only in an active world.
    if (dynamic_cast<cGeneratorEntity*>(&entity) == nullptr)
    {
        entity.EnterWorld();
        return;
    }
    if (world->IsActive())
        entity.Activate();
}
} // namespace

cEntityStateStep::cEntityStateStep(int32_t action, const tArray<cString>& names, cEntityListTree* list)
    : m_Action(action), m_List(list)
{
    for (const cString& name : names)
        m_Names.Add(name);
}

int32_t cEntityStateStep::GetInverse(int32_t action)
{
    // Indexed by the action: kLock (0) gives kUnlock (1) and kHide (3) gives kShow (2). An action
    // outside 0 to 3 comes back unchanged, and Apply passes over it. The order must follow
    // eAction.
    static constexpr int32_t kInverse[] = {kUnlock, kLock, kHide, kShow};
    return action >= 0 && action < 4 ? kInverse[action] : action;
}

cString cEntityStateStep::GetName() const
{
    // In the order of eAction too; an unknown action gets an empty name.
    static constexpr const char* kNames[] = {"Lock", "Unlock", "Show", "Hide"};
    return m_Action >= 0 && m_Action < 4 ? cString(kNames[m_Action]) : cString();
}

bool cEntityStateStep::Do()
{
    Apply(m_Action);
    return cUndoStep::Do();
}

void cEntityStateStep::Undo()
{
    Apply(GetInverse(m_Action));
    cUndoStep::Undo();
}

void cEntityStateStep::Apply(int32_t action)
{
    cEditorCtrl* ctrl = cEditorCtrl::GetActive();
    for (const cString& name : m_Names)
    {
        cEntity* entity = FindListedEntity(name);
        if (entity == nullptr || !entity->GetModel())
            continue;
        const tRefPtr<cTNode> node(entity->GetModel().Get());
        const tRefPtr<cTEditorExt> ext = cTEditorExt::GetOrCreate(*node);
        switch (action)
        {
        case kLock:
            ext->SetLocked(true);
            break;
        case kUnlock:
            ext->SetLocked(false);
            break;
        case kShow:
            ext->SetHidden(false);
            break;
        case kHide:
            ext->SetHidden(true);
            break;
        default:
            // This continues the loop over the names, not just the switch, so an unknown action
            // reaches neither the selection nor the colouring.
            continue;
        }
        // The selection refuses a node that is still hidden or locked.
        if (ctrl != nullptr)
        {
            // Unlock and Show ask for the node to be selected, so undoing a Lock or a Hide does so
            // as well, whether or not it was selected before.
            if (action == kLock || action == kHide)
                ctrl->Deselect(node.Get());
            else
                ctrl->Select(node);
        }
        // Comes after the flags are set, because the colour is worked out from them.
        if (cEntityListTree* list = m_List.Get())
            list->ColourEntityItem(*entity);
    }
}

cRemoveStep::cRemoveStep(cObjectListTree* list, const tPtrArray<cObject*>& objects) : m_List(list)
{
    // An object that is no cReferencedObject leaves an empty slot, which Do skips. Slots are never
    // removed, so an index stays valid for m_Places and m_SavedSlots across every undo and redo.
    for (cObject* object : objects)
        m_Objects.emplace_back(dynamic_cast<cReferencedObject*>(object));
    m_Places.resize(m_Objects.size());
}

void cRemoveStep::Relist(cObject* object, const sPlace& place)
{
    cObjectListTree* list = m_List.Get();
    if (list == nullptr || object == nullptr)
        return;
    auto* entities = dynamic_cast<cEntityListTree*>(list);
    auto* entity = dynamic_cast<cEntity*>(object);
    // An entity is listed by its own hierarchy path and StringID; the recorded place serves only
    // the other objects and lists.
    if (entities != nullptr && entity != nullptr)
        entities->AddEntity(entity);
    else
        list->AddObject(place.folder, object, place.name);
}

cRemoveStep::~cRemoveStep() = default;

std::vector<cObject*> cRemoveStep::GetObjects() const
{
    std::vector<cObject*> objects;
    for (const tObjectRef<>& object : m_Objects)
        objects.push_back(object.Get());
    return objects;
}

bool cRemoveStep::Do()
{
    // Each run starts a new file, so a redo saves the objects as they are now and not as they were
    // the first time.
    m_Saved = std::make_unique<cInfFile>();
    m_SavedSlots.clear();
    cInfArchive archive;
    cInfArchiveContext context{&archive, &m_Saved->GetRoot(), cInfArchiveContext::kWriting};
    for (size_t slot = 0; slot < m_Objects.size(); ++slot)
    {
        // Destroyed elsewhere since (a template's removal takes its entities along): nothing to write.
        cReferencedObject* object = m_Objects[slot].Get();
        if (object == nullptr)
            continue;
        cObjectListTree* list = m_List.Get();
        // Read before the removal, since the item goes with it. If no item is found, the slot
        // keeps the place of an earlier run.
        if (const cOLTItem* item = list != nullptr ? list->FindItemByObject(object) : nullptr)
            m_Places[slot] = {item->GetParent() != nullptr ? item->GetParent()->GetPath() : cString(), item->GetName()};
        archive.WriteNamed(context, object, cString());
        // Only written objects get an entry, so section and slot numbers can differ: with slot 1
        // of three dead, the sections 0 and 1 belong to slots 0 and 2, and Undo puts them back
        // there.
        m_SavedSlots.push_back(slot);
        // The next is written only once this one is gone, so nothing of it is written twice.
        if (auto* entities = dynamic_cast<cEntityListTree*>(list))
            entities->RemoveObjectFromList(object);
        else if (list != nullptr)
            list->RemoveObject(object);
        else
            object->Delete();
    }
    return cUndoStep::Do();
}

void cRemoveStep::Undo()
{
    if (m_Saved)
    {
        cInfArchive archive;
        cInfSection& root = m_Saved->GetRoot();
        int32_t lost = 0;
        for (int32_t i = 0; i < root.GetSectionCount() && size_t(i) < m_SavedSlots.size(); ++i)
        {
            const size_t slot = m_SavedSlots[size_t(i)];
            // What the list's hook left alive is listed again as it is, never doubled by its copy.
            if (cObject* alive = m_Objects[slot].Get())
            {
                Relist(alive, m_Places[slot]);
                continue;
            }
            cInfArchiveContext context{&archive, root.GetSection(i), cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            auto* referenced = dynamic_cast<cReferencedObject*>(object);
            // What is not usable is deleted and its slot emptied, so a later Do passes over it;
            // the loop goes on with the other sections.
            if (referenced == nullptr || IsInvalidEntity(object))
            {
                if (object != nullptr)
                    object->Delete();
                ++lost;
                m_Objects[slot].Assign(nullptr);
                continue;
            }
            // Claimed objects survive DeleteUnclaimedObjects after the loop, which clears away
            // whatever else the archive read.
            archive.MarkClaimed(object);
            // The slot now tracks the remade object, so a redo removes that one.
            m_Objects[slot].Assign(referenced);
            if (auto* entity = dynamic_cast<cEntity*>(object))
                EnterRestoredEntity(*entity);
            Relist(object, m_Places[slot]);
        }
        archive.DeleteUnclaimedObjects();
        if (lost > 0)
        {
            cString text;
            text.Format("Remove: %d of the removed objects could not be made again\n", int(lost));
            Platform::DebugOutput(text.GetText());
        }
    }
    cUndoStep::Undo();
}

cGenerateStep::cGenerateStep(const tPtrArray<cGeneratorEntity*>& generators, cEntityListTree* list) : m_List(list)
{
    for (cGeneratorEntity* generator : generators)
        m_Generators.emplace_back(generator);
}

cGenerateStep::~cGenerateStep() = default;

bool cGenerateStep::Do()
{
    // A missing m_GeneratorRemoval marks the first run. Later runs must not generate again, as
    // that could give other entities than the recorded names; they undo the result removal that
    // Undo has built.
    if (!m_GeneratorRemoval)
    {
        tPtrArray<cObject*> generators{1};
        for (const tObjectRef<>& reference : m_Generators)
        {
            auto* generator = dynamic_cast<cGeneratorEntity*>(reference.Get());
            if (generator == nullptr)
                continue;
            generators.Add(generator);
            tPtrArray<cEntity*> made{1};
            generator->Generate(made);
            for (cEntity* entity : made)
            {
                if (entity == nullptr)
                    continue;
                if (cEntityListTree* list = m_List.Get())
                    list->AddEntity(entity);
                // Kept by name and not by pointer, so the first Undo finds the entities even if
                // other steps have remade them meanwhile.
                m_GeneratedNames.Add(entity->GetStringID());
            }
        }
        // Made even when no generator was alive, so the next Do still counts as a later one.
        m_GeneratorRemoval = std::make_unique<cRemoveStep>(m_List.Get(), generators);
    }
    else if (m_ResultRemoval)
        m_ResultRemoval->Undo();
    // Runs on both paths: at first it removes the original generators, on a redo the ones its own
    // Undo brought back.
    m_GeneratorRemoval->Do();
    return cUndoStep::Do();
}

void cGenerateStep::Undo()
{
    // Built once, at the first Undo, from the names that still find an entity. Its slots follow
    // the remade objects afterwards, so it can be used again.
    if (!m_ResultRemoval)
    {
        tPtrArray<cObject*> made{1};
        for (const cString& name : m_GeneratedNames)
            if (cEntity* entity = FindListedEntity(name))
                made.Add(entity);
        m_ResultRemoval = std::make_unique<cRemoveStep>(m_List.Get(), made);
    }
    // The reverse order of Do: the made entities go first, then the generators return.
    m_ResultRemoval->Do();
    if (m_GeneratorRemoval)
        m_GeneratorRemoval->Undo();
    cUndoStep::Undo();
}
