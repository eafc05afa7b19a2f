/*
 * Connects the entities of the running world to the list that shows them, in both directions. A
 * move or rename in the tree is written into the entities, and a changed "StringID" comes back as
 * a property message and renames the item. Command handlers receive the tree and the selected
 * objects in cOLTCommandArgs, narrow them to entities, and then act at once, open a property
 * window or push an undo step. Register and Unregister belong together, because both the commands
 * and the exclusion of the generic Clone live in the shared command table.
 */
#include "Libs/Editor/ObjectLists/EntityPane.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListSteps.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// The same for all rows; each row's own number goes in afterwards through SetId.
constexpr int32_t kEntityCommandNumber = 1000;

// The id does double duty: Register picks the handler by it, and Unregister finds the command by
// it.
struct sEntityCommandRow
{
    const char* classPath;
    const char* id;
    const char* label;
    int32_t number;
    bool separator;
};

// A new row needs its own branch in cEntityCommands::Register: an id that is not compared there
// ends up with the Generate handler.
constexpr sEntityCommandRow kEntityCommandRows[] = {
    {kEntityClassPath, "ID_ENTITY_CLONE", "Clone", 1000, false},
    {kEntityClassPath, "ID_ENTITY_SHOW", "Show", 1001, true},
    {kEntityClassPath, "ID_ENTITY_HIDE", "Hide", 1002, false},
    {kEntityClassPath, "ID_ENTITY_LOCK", "Lock", 1003, false},
    {kEntityClassPath, "ID_ENTITY_UNLOCK", "UnLock", 1004, false},
    {kEntityClassPath, "ID_ENTITY_ECOMPONENT", "Edit Component", 1005, true},
    {kEntityClassPath, "ID_ENTITY_EBASE", "Edit Base", 1006, false},
    {kEntityClassPath, "ID_ENTITY_SBASE", "Select Bases", 1007, false},
    {kGeneratorClassPath, "ID_ENTITY_GENERATE", "Generate", 1008, true},
};

// The class the tree subscribes with is cReferencedObject, not cEntity, so OnPropertyChanged
// narrows the sender to entities itself.
int32_t EntityPanePropertyClassId()
{
    return int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
}

// Goes by way of cObjectListTree, the type under which the bar hands over its model. The
// dynamic_cast then gives null for another kind of tree or for no context, so a caller has to
// allow for null.
cEntityTree* EntityTreeOf(const cOLTCommandArgs& args)
{
    return dynamic_cast<cEntityTree*>(static_cast<cObjectListTree*>(args.context));
}

// Keeps the order of the selection and drops folders and other objects; a null selection gives an
// empty vector. The pointers are copied out, so a command that changes the tree does not walk the
// array in args while doing so.
std::vector<cEntity*> SelectedEntities(const cOLTCommandArgs& args)
{
    std::vector<cEntity*> entities;
    if (args.objects != nullptr)
        for (cObject* object : *args.objects)
            if (auto* entity = dynamic_cast<cEntity*>(object))
                entities.push_back(entity);
    return entities;
}

// With a history the step's ownership moves to it. Without one the step runs here and dies with
// the unique_ptr, so the change is made but cannot be undone.
void PushEntityPaneStep(std::unique_ptr<cUndoStep> step)
{
    if (cUndoStack* history = GetObjectListUndoStack())
        history->Push(std::move(step));
    else
        step->Do();
}

// One window over all of them, once the proxy can stand for them.
void OpenTogether(const tPtrArray<cObject*>& objects)
{
    // The proxy is released to the window manager only after Build succeeded; otherwise the
    // unique_ptr deletes it and no window opens.
    auto proxy = std::make_unique<cMultiObject>();
    if (proxy->Build(objects))
        GetPropertyWindowManager().OpenMultiObjectEditor(proxy.release());
}
} // namespace

// The tree

cEntityTree::cEntityTree()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cEntityTree::OnPropertyChanged>(
        this, cMessageListener::kFilterType, nullptr, EntityPanePropertyClassId(), kPropertyMsgValueChanged));
}

cEntityTree::~cEntityTree()
{
    // Has to name the same object and callback as the listener added in the constructor, or
    // messages would still be routed to a tree that is gone.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cEntityTree::OnPropertyChanged>());
}

void cEntityTree::Fill()
{
    // Cleared first so that a second Fill does not list entities twice, and so that the tree ends
    // up empty when there is no world or no registry.
    Clear();
    cWorld* world = cGame::GetInstance()->GetWorld();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    // A local array of references, so the loop does not depend on the registry's own list while
    // items are added; slots that yield null are skipped.
    const tObjectRefArray<cEntity> entities = world->GetRegistry()->GetEntities();
    for (int32_t i = 0; i < entities.GetCount(); ++i)
        if (cEntity* entity = entities[i].Get())
            AddEntity(entity);
}

void cEntityTree::RemoveEntity(cEntity* entity)
{
    RemoveObject(entity);
}

// Moving or renaming a folder changes the path of each item beneath it, so all collected items get
// their path written again, not just the node that was touched. The paths are read from the tree
// as it stands, which must already show the change. An item without a parent gets an empty path.
void cEntityTree::UpdateEntities(cOLTNode* node)
{
    tPtrArray<cOLTItem*> items{1};
    CollectItems(node, items);
    for (cOLTItem* item : items)
        if (auto* entity = dynamic_cast<cEntity*>(item->GetObject()))
            entity->SetEditorHierarchyPath(item->GetParent() != nullptr ? item->GetParent()->GetPath() : cString());
    // Just the node itself can have a new name. If it is a folder, the cast fails and its name
    // counts solely as part of the paths written above.
    if (auto* item = dynamic_cast<cOLTItem*>(node))
        if (auto* entity = dynamic_cast<cEntity*>(item->GetObject()))
            entity->SetStringID(item->GetName());
}

// The target folder is not needed: UpdateEntities reads each item's parent from the tree.
void cEntityTree::OnNodeMoved(cOLTNode* node, cOLTFolder*)
{
    UpdateEntities(node);
}

void cEntityTree::OnNodeRenamed(cOLTNode* node, cString)
{
    UpdateEntities(node);
}

// Each cast and test narrows the message further: it must carry a property record, come from an
// entity and concern "StringID". A changed hierarchy path is therefore not followed here.
void cEntityTree::OnPropertyChanged(cRoutedMessage* message)
{
    auto* parameter = message != nullptr ? dynamic_cast<cPropertyMessage*>(message->GetParameter()) : nullptr;
    if (parameter == nullptr)
        return;
    const tPropertyMessageRecord change = parameter->GetValue();
    auto* entity = dynamic_cast<cEntity*>(change.object);
    if (entity == nullptr || change.property == nullptr || change.property->GetName() != "StringID")
        return;
    // An entity without an item, for example one not listed yet, is passed over.
    if (cOLTItem* item = FindItemByObject(entity))
        RenameNode(item, entity->GetStringID());
}

// Called by the bar when its selection changes. Entities without a model have no scene node to
// select and are left out.
void cEntityTree::OnSelectObjects(const tPtrArray<cObject*>& objects)
{
    cEditorCtrl* ctrl = cEditorCtrl::GetActive();
    if (ctrl == nullptr)
        return;
    // Holds references, so the nodes stay alive while the old selection is dropped.
    std::vector<tRefPtr<cTNode>> nodes;
    for (cObject* object : objects)
        if (auto* entity = dynamic_cast<cEntity*>(object); entity != nullptr && entity->GetModel())
            nodes.emplace_back(entity->GetModel().Get());
    // Cleared even when no node was found: selecting nothing in the list also empties the
    // selection in the 3D view.
    ctrl->ClearSelection();
    ctrl->SelectMany(nodes);
}

// The commands

void cEntityCommands::Register()
{
    // Without the exclusion an entity would be offered two commands labelled "Clone". The generic
    // one must already be in the table, since a command that FindById does not find is skipped
    // without notice.
    if (cOLTCommand* clone = GetCommandTable().FindById(kItemCloneCommand))
        clone->AddExcludedOwner(kEntityPaneKey);
    for (const sEntityCommandRow& row : kEntityCommandRows)
    {
        // SelectBases is the one handler that captures this, as it needs m_Editor; the others are
        // static. This object must therefore outlive its registered commands.
        cOLTCommand::Handler handler;
        const cString id(row.id);
        if (id == "ID_ENTITY_CLONE")
            handler = &cEntityCommands::Clone;
        else if (id == "ID_ENTITY_SHOW")
            handler = [](const cOLTCommandArgs& args) { SetFlags(args, cEntityStateStep::kShow); };
        else if (id == "ID_ENTITY_HIDE")
            handler = [](const cOLTCommandArgs& args) { SetFlags(args, cEntityStateStep::kHide); };
        else if (id == "ID_ENTITY_LOCK")
            handler = [](const cOLTCommandArgs& args) { SetFlags(args, cEntityStateStep::kLock); };
        else if (id == "ID_ENTITY_UNLOCK")
            handler = [](const cOLTCommandArgs& args) { SetFlags(args, cEntityStateStep::kUnlock); };
        else if (id == "ID_ENTITY_ECOMPONENT")
            handler = &cEntityCommands::EditComponent;
        else if (id == "ID_ENTITY_EBASE")
            handler = &cEntityCommands::EditBase;
        else if (id == "ID_ENTITY_SBASE")
            handler = [this](const cOLTCommandArgs& args) { SelectBases(args); };
        else
            handler = &cEntityCommands::Generate;
        // The command table holds the command until Unregister takes it out and deletes it.
        auto* command = new cOLTCommand(row.classPath, row.id, row.label, std::move(handler), kEntityCommandNumber,
                                        row.separator, 0);
        command->SetId(row.number);
        GetCommandTable().Add(command);
    }
}

void cEntityCommands::Unregister()
{
    if (cOLTCommand* clone = GetCommandTable().FindById(kItemCloneCommand))
        clone->RemoveExcludedOwner(kEntityPaneKey);
    // Remove hands the command back for deletion. Should it give null for a row that is no longer
    // there, deleting null does nothing.
    for (const sEntityCommandRow& row : kEntityCommandRows)
        delete GetCommandTable().Remove(row.id);
}

// Takes effect at once, without an undo step. Each source is copied, named, given an id, entered
// into the world and then listed, in that order, so the tree sees a finished entity with its final
// name.
void cEntityCommands::Clone(const cOLTCommandArgs& args)
{
    cEntityTree* tree = EntityTreeOf(args);
    for (cEntity* source : SelectedEntities(args))
    {
        // The copy is named as a placed entity is: its source's name is taken, and an entity refuses it.
        auto* copy = dynamic_cast<cEntity*>(source->Clone(0));
        if (copy == nullptr)
            continue;
        // With a source named "Lamp", a copy whose name is empty or still "Lamp" gets a unique
        // one, while a copy that already bears another name keeps it.
        if (copy->GetStringID().IsEmpty() || copy->GetStringID() == source->GetStringID())
            copy->SetStringID(cWorld::MakeUniqueStringID(copy));
        copy->AssignId();
        copy->EnterWorld();
        if (tree != nullptr)
            tree->AddEntity(copy);
    }
}

// The step is given names instead of pointers, so it has to look the entities up when it runs.
// Entities without a model are left out, as there is no node to show, hide or lock.
void cEntityCommands::SetFlags(const cOLTCommandArgs& args, int32_t mode)
{
    tArray<cString> names{1};
    for (cEntity* entity : SelectedEntities(args))
        if (entity->GetModel())
            names.Add(entity->GetStringID());
    // Nothing to change means no step, so the history gets no entry without effect.
    if (names.IsEmpty())
        return;
    PushEntityPaneStep(std::make_unique<cEntityStateStep>(mode, names, EntityTreeOf(args)));
}

void cEntityCommands::EditComponent(const cOLTCommandArgs& args)
{
    cClassSelectDialog dialog("Select From Components", false);
    dialog.SetRootClass(cComponent::GetClassDescriptor());
    if (dialog.DoModal() != kDialogOk || dialog.GetResultClass() == nullptr)
        return;
    // The array holds plain cObject pointers, so the typed pointer is kept beside it. It ends as
    // the last component found, which is the right one where it is used, with a count of exactly
    // 1.
    tPtrArray<cObject*> components{1};
    cComponent* only = nullptr;
    for (cEntity* entity : SelectedEntities(args))
        if (cComponent* component = entity->GetComponent(dialog.GetResultClass()))
        {
            components.Add(component);
            only = component;
        }
    // Decided by components found, not by entities selected: of three entities with one match,
    // that component opens in the ordinary window; two matches share one multi-object window, and
    // none opens nothing.
    if (components.GetCount() == 1)
        GetPropertyWindowManager().OpenWindow(kEntityBaseWindowName, only);
    else if (!components.IsEmpty())
        OpenTogether(components);
}

void cEntityCommands::EditBase(const cOLTCommandArgs& args)
{
    const std::vector<cEntity*> entities = SelectedEntities(args);
    // Decided by the number of entities, unlike EditComponent: two entities of which just one has
    // a base still go through the multi-object window.
    if (entities.size() == 1)
    {
        if (cEntityBase* base = entities[0]->GetEntityBase())
            GetPropertyWindowManager().OpenWindow(kEntityBaseWindowName, base);
        return;
    }
    tPtrArray<cObject*> bases{1};
    for (cEntity* entity : entities)
        if (cEntityBase* base = entity->GetEntityBase())
            bases.Add(base);
    if (!bases.IsEmpty())
        OpenTogether(bases);
}

void cEntityCommands::SelectBases(const cOLTCommandArgs& args)
{
    tPtrArray<cObject*> bases{1};
    for (cEntity* entity : SelectedEntities(args))
    {
        cEntityBase* base = entity->GetEntityBase();
        // Entities can share a base. SelectObjects counts how often an object is listed and would
        // look for a second item showing it, so each base is passed once.
        if (base != nullptr && std::find(bases.begin(), bases.end(), base) == bases.end())
            bases.Add(base);
    }
    // Until SetBasePaneBar has been called there is nowhere to select, and the command does
    // nothing.
    if (m_Editor != nullptr && m_Editor->GetBasePaneBar() != nullptr)
        m_Editor->GetBasePaneBar()->SelectObjects(bases);
}

void cEntityCommands::Generate(const cOLTCommandArgs& args)
{
    tPtrArray<cGeneratorEntity*> generators{1};
    for (cEntity* entity : SelectedEntities(args))
        if (auto* generator = dynamic_cast<cGeneratorEntity*>(entity))
            generators.Add(generator);
    // Even over none: the step is the person's, and Undo takes it back.
    PushEntityPaneStep(std::make_unique<cGenerateStep>(generators, EntityTreeOf(args)));
}

// The pane

cEntityEditor::cEntityEditor(Platform::WindowObject* mainFrame)
    : cObjectListPane(mainFrame, new cEntityTree, kEntityBarTitle, kEntityPaneKey, kEntityBarId)
{
}

const Platform::MessageMapBase* cEntityEditor::ThisMessageMap()
{
    using Map = Platform::MessageMap<cEntityEditor>;
    // Built on the first call and shared by all instances. It is chained to the CommandTarget map,
    // where messages without an entry here are looked up next.
    static const Map map(Platform::CommandTarget::ThisMessageMap(),
                         {
                             Map::Command(kCommandViewEntities, [](cEntityEditor& self, uint32_t) { self.Toggle(); }),
                             Map::Update(kCommandViewEntities,
                                         [](cEntityEditor& self, Platform::CommandUpdate& update) {
                                             // Asked anew at each update, so the menu's check mark
                                             // follows the bar even when it was hidden by other
                                             // means.
                                             update.SetCheck(self.IsVisible() ? 1 : 0);
                                         }),
                         });
    return &map;
}

void cEntityEditor::Refill()
{
    // The control is built once, from the whole model, rather than item by item and then again.
    GetBar()->AttachTree(nullptr);
    GetTree().Fill();
    GetBar()->AttachTree(&GetTree());
    // Attaching rebuilds the rows, so the saved open folders can be applied only now.
    // RestoreExpandState walks the rows of the control, hence the test for a window.
    if (GetBar()->GetHandle() != Platform::kNoWindow)
        GetBar()->RestoreExpandState();
}
