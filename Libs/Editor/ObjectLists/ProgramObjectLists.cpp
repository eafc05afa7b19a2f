/*
 * Fills object-list trees from the program's collections and writes edits of the trees back to the
 * objects. A rebuild clears the tree and adds the objects again through AddObject, under a folder
 * path and a name. Edits come back through the OnNode hooks: in the template tree a move or rename
 * updates the templates and a removal releases entities and templates, while in the setup tree a
 * removal drops the setup and its file. Template names also travel the other way, from a property
 * message to the item.
 */
#include "Libs/Editor/ObjectLists/ProgramObjectLists.h"

#include <algorithm>
#include <string_view>

#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kProgramListPathProperty = "EditorHierarchyPath";
constexpr const char* kProgramListSetupBaseKey = "BasePath";

// A class without the property gives an empty path, which AddObject turns into a place directly
// below the root.
cString ReadHierarchyPath(cObject& object)
{
    const cProperty* property = object.GetDescriptor()->FindProperty(kProgramListPathProperty);
    return property != nullptr ? property->GetValueAsText(&object) : cString();
}

// This is the id of the broad class cReferencedObject, not of the templates, so OnPropertyChanged
// has to sort out other objects itself.
int32_t ProgramListPropertyClassId()
{
    return int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
}
} // namespace

void cNamedObjectListTree::Add(const cString& name, cObject* object)
{
    sEntry entry;
    entry.name = name;
    // A referenced object is kept by reference, so Rebuild can see that it has died. Any other
    // object is kept as a bare pointer and must outlive its entry, that is, live until ClearAll. A
    // null object makes an entry that Rebuild passes over.
    if (auto* referenced = dynamic_cast<cReferencedObject*>(object))
        entry.object.Assign(referenced);
    else
        entry.plain = object;
    m_Index.Insert(name, int32_t(m_Entries.size()));
    m_Entries.push_back(std::move(entry));
}

void cNamedObjectListTree::ClearAll()
{
    // Clearing the tree alone would not do: the entries would bring their items back at the next
    // Rebuild.
    m_Entries.clear();
    m_Index.Clear();
    Clear();
}

void cNamedObjectListTree::Rebuild()
{
    Clear();
    for (const sEntry& entry : m_Entries)
    {
        cObject* object = entry.plain != nullptr ? entry.plain : entry.object.Get();
        if (object == nullptr)
            continue;
        AddObject(ReadHierarchyPath(*object), object, entry.name);
    }
}

cEntityBaseListTree::cEntityBaseListTree()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cEntityBaseListTree::OnPropertyChanged>(
        this, cMessageListener::kFilterType, nullptr, ProgramListPropertyClassId(), kPropertyMsgValueChanged));
}

cEntityBaseListTree::~cEntityBaseListTree()
{
    // The listener was made with this object's address, so it must be gone before the object is.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cEntityBaseListTree::OnPropertyChanged>());
}

void cEntityBaseListTree::Rebuild()
{
    // Clear goes untold, so OnNodeRemoved does not run and the templates survive the emptying of
    // their tree. Removing the nodes through RemoveNode here would destroy them.
    Clear();
    m_Selected.Assign(nullptr);
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (holder == nullptr)
        return;
    // By name, so a folder's order does not follow the holder's buckets.
    std::vector<cEntityBase*> bases;
    // Null values are left out here because the sort below dereferences each pointer.
    for (auto held = holder->GetIterator(); held->NextEntry();)
        if (cEntityBase* base = *held->EntryValue())
            bases.push_back(base);
    std::sort(bases.begin(), bases.end(),
              [](const cEntityBase* a, const cEntityBase* b) { return a->GetStringID().Compare(b->GetStringID()) < 0; });
    for (cEntityBase* base : bases)
        AddObject(base->GetEditorHierarchyPath(), base, base->GetStringID());
}

cEntityBase* cEntityBaseListTree::GetSelectedBase() const
{
    // Null when nothing is selected, when the selected object has died, or when it is not a
    // template.
    return dynamic_cast<cEntityBase*>(m_Selected.Get());
}

void cEntityBaseListTree::OnSelectObjects(const tPtrArray<cObject*>& objects)
{
    // Only the first object of a selection counts, and the emptiness test must come before it is
    // read.
    m_Selected.Assign(objects.IsEmpty() ? nullptr : dynamic_cast<cReferencedObject*>(objects[0]));
}

void cEntityBaseListTree::OnPropertyChanged(cRoutedMessage* message)
{
    auto* parameter = message != nullptr ? dynamic_cast<cPropertyMessage*>(message->GetParameter()) : nullptr;
    if (parameter == nullptr)
        return;
    const tPropertyMessageRecord change = parameter->GetValue();
    auto* base = dynamic_cast<cEntityBase*>(change.object);
    if (base == nullptr || change.property == nullptr || change.property->GetName() != "StringID")
        return;
    // A template that has no item is passed over. The name is read from the template, so the item
    // follows the object here and not the reverse.
    if (cOLTItem* item = FindItemByObject(base))
        RenameNode(item, base->GetStringID());
}

void cEntityBaseListTree::OnNodeMoved(cOLTNode* node, cOLTFolder*)
{
    UpdateTemplates(node);
}

void cEntityBaseListTree::OnNodeRenamed(cOLTNode* node, cString)
{
    UpdateTemplates(node);
}

// Moving or renaming a folder changes the path of everything in it, so the new path goes to the
// template of each collected item. The path is that of the item's parent folder, without the
// item's own name.
void cEntityBaseListTree::UpdateTemplates(cOLTNode* node)
{
    tPtrArray<cOLTItem*> items{1};
    CollectItems(node, items);
    for (cOLTItem* item : items)
        if (auto* base = dynamic_cast<cEntityBase*>(item->GetObject()))
            base->SetEditorHierarchyPath(item->GetParent() != nullptr ? item->GetParent()->GetPath() : cString());
    // Only when the node is itself an item does its name become a StringID; templates below a
    // renamed folder keep theirs.
    if (auto* item = dynamic_cast<cOLTItem*>(node))
        if (auto* base = dynamic_cast<cEntityBase*>(item->GetObject()))
            base->SetStringID(item->GetName());
}

// Relies on being called while the subtree is still whole, since the templates are collected from
// it. They are gathered first and released one after another: for two templates with three
// entities each, three entities go, then their template, then the other three and theirs.
void cEntityBaseListTree::OnNodeRemoved(cOLTNode* node)
{
    tPtrArray<cObject*> objects{1};
    CollectObjects(node, objects);
    // Held by reference because releasing one object may end another; each is fetched again and
    // tested for null before use.
    tObjectRefArray<cEntityBase> bases{1};
    for (cObject* object : objects)
        if (auto* base = dynamic_cast<cEntityBase*>(object))
            bases.Add(tObjectRef<cEntityBase>(base));
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    for (int32_t i = 0; i < bases.GetCount(); ++i)
    {
        cEntityBase* base = bases[i].Get();
        if (base == nullptr)
            continue;
        if (registry != nullptr)
        {
            // Entities go before their template because they still point to it. The local list
            // keeps the indexes steady while entities are released.
            const tObjectRefArray<cEntity> entities = registry->GetEntities();
            for (int32_t e = 0; e < entities.GetCount(); ++e)
            {
                cEntity* entity = entities[e].Get();
                if (entity == nullptr || entity->GetEntityBase() != base)
                    continue;
                if (cEntityListTree* list = m_EntityList.Get())
                    list->RemoveObjectFromList(entity);
                else
                    entity->Release();
            }
        }
        // Fetched anew, as the template may have gone along with its entities.
        if (cEntityBase* still = bases[i].Get())
            still->Release();
    }
}

void cScriptSetupListTree::Fill()
{
    // Untold as well, so refilling the list removes no setups and deletes no files.
    Clear();
    cGame* game = cGame::FindInstance();
    cScriptSetupHolder* holder = game != nullptr ? game->GetScriptSetupHolder() : nullptr;
    if (holder == nullptr)
        return;
    for (int32_t i = 0; i < holder->GetSetupCount(); ++i)
        if (cScriptSetup* setup = holder->GetSetupAt(i))
            AddObject(cString(), setup, setup->GetStringID());
}

// The parts are joined without a separator, so the base must end in one: "Setups\" and "Harbour"
// give "Setups\Harbour.inf". An accepted name always yields at least ".inf", so an empty result
// can only mean a refused name.
cString cScriptSetupListTree::GetSetupFileName(const cString& name)
{
    // The name comes from a level file: one that climbs out of the folder or names a drive deletes nothing.
    if (!IsPlainScriptName(std::string_view(name.GetText(), size_t(name.GetLength()))))
        return cString();
    cSettings* settings = GetSettings();
    const cString base = settings != nullptr ? settings->GetString(kScriptSetupSection, kProgramListSetupBaseKey)
                                             : cString();
    return base + name + ".inf";
}

void cScriptSetupListTree::OnNodeRemoved(cOLTNode* node)
{
    // Folders have no setup or file of their own and are passed over.
    auto* item = dynamic_cast<cOLTItem*>(node);
    if (item == nullptr)
        return;
    // The name is copied before the holder lets the setup go, because the file name below still
    // needs it.
    auto* setup = dynamic_cast<cScriptSetup*>(item->GetObject());
    // The item's name is the setup's StringID as listed, also once the setup is gone.
    const cString name = setup != nullptr ? setup->GetStringID() : item->GetName();
    cGame* game = cGame::FindInstance();
    if (cScriptSetupHolder* holder = game != nullptr ? game->GetScriptSetupHolder() : nullptr)
        if (holder->FindSetup(name) != nullptr)
            holder->RemoveSetup(name);
    const cString fileName = GetSetupFileName(name);
    if (fileName.IsEmpty())
    {
        Platform::DebugOutput((cString("Script setup \"") + name + "\": its name leaves the setups' folder, no file deleted\n")
                                  .GetText());
        return;
    }
    // A setup may have no file on disk, and that is no error.
    if (FileExists(fileName))
        RemoveFile(fileName);
}
