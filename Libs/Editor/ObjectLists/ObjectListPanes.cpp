/*
 * Puts object trees into dock bars and supplies the commands of the template pane. Each pane is
 * built with a new tree, which it attaches to its bar and later destroys; showing and hiding go
 * through the bar alone. The command rows are registered in the shared table, which calls a
 * handler with the pane's tree as context and the selected objects, and the handler then changes
 * the tree, the templates or the 3D selection. The panes fill at different times: templates on the
 * first show, settings in the constructor, the general list whenever it is asked to. Registering
 * and unregistering, like excluding and including, are pairs that walk the same list of ids.
 */
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"

#include <algorithm>
#include <vector>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// One row per command, read by both Register and Unregister, so a row added here is also taken out
// again.
struct sTemplateCommandRow
{
    const char* classPath;
    const char* id;
    const char* label;
    int32_t number;
    bool separator;
    void (*action)(const cOLTCommandArgs&);
};

// The row's action is a plain function pointer that takes only the arguments, so the flag of
// SelectEntities is fixed here and in the function below.
void SelectAllEntitiesOfTemplates(const cOLTCommandArgs& args)
{
    cEntityBaseCommands::SelectEntities(args, false);
}

void SelectSelectedEntitiesOfTemplates(const cOLTCommandArgs& args)
{
    cEntityBaseCommands::SelectEntities(args, true);
}

// Names the chain of classes down to the template class. The table looks commands up by path
// prefix, so classes derived from it are offered them too.
constexpr const char* kTemplateClassPath = "/cReferencedObject/cIdentifiedObject/cEntityBase/";
// The number is the id the menu is sorted by. New Base hangs on the folder class because it needs
// a folder to put the template in; the other rows act on templates.
constexpr sTemplateCommandRow kTemplateCommandRows[] = {
    {kOLTFolderClassPath, "ID_EBASE_NEW", "New Base", 1000, false, &cEntityBaseCommands::NewBase},
    {kTemplateClassPath, "ID_EBASE_RELOAD", "Reload Base", 1000, false, &cEntityBaseCommands::ReloadBase},
    {kTemplateClassPath, "ID_EBASE_SELALL", "Select Entities", 1001, true, &SelectAllEntitiesOfTemplates},
    {kTemplateClassPath, "ID_EBASE_SELSEL", "Select Entities From Selected", 1002, false,
     &SelectSelectedEntitiesOfTemplates},
    {kTemplateClassPath, "ID_EBASE_ECOMPONENT", "Edit Component", 1003, true, &cEntityBaseCommands::EditComponent},
};

// The generic commands that would change the settings tree.
constexpr const char* kSettingsExcludedCommands[] = {kItemRemoveCommand, kItemRenameCommand, kItemCloneCommand,
                                                     kFolderRemoveCommand, kFolderRenameCommand, kFolderAddCommand};

// A missing list counts as empty, so a handler that has checked for a count of 1 may read element
// 0 without a null test of its own.
int32_t PaneSelectedCount(const cOLTCommandArgs& args)
{
    return args.objects != nullptr ? args.objects->GetCount() : 0;
}
} // namespace

// The pane base

cObjectListPane::cObjectListPane(Platform::WindowObject* mainFrame, cObjectListTree* tree, const cString& title,
                                 const cString& key, int32_t barId)
    : m_Tree(tree), m_Bar(std::make_unique<cObjectListBar>(mainFrame, title))
{
    // Without a main frame the bar never gets a window: IsVisible then stays false and Show does
    // nothing, while the tree can still be filled and read.
    if (mainFrame != nullptr)
        m_Bar->Create(mainFrame, kObjectListDialogId, kObjectListBarStyle, barId);
    m_Bar->AttachTree(m_Tree);
    m_Bar->SetCommandKey(key);
}

cObjectListPane::~cObjectListPane()
{
    // The bar is a member and outlives this body, so it must let go of the tree before the tree is
    // destroyed.
    m_Bar->AttachTree(nullptr);
    m_Tree->Destroy();
}

bool cObjectListPane::IsVisible() const
{
    return m_Bar->GetHandle() != Platform::kNoWindow && m_Bar->IsWindowVisible();
}

void cObjectListPane::Show(bool show)
{
    // Asking for the state the pane is already in ends here, so the bar hears only of real
    // changes.
    if (m_Bar->GetHandle() == Platform::kNoWindow || show == IsVisible())
        return;
    if (show)
        m_Bar->Show();
    else
        m_Bar->Hide();
}

// The template pane

void cEntityBaseCommands::Register()
{
    for (const sTemplateCommandRow& row : kTemplateCommandRows)
    {
        auto* command = new cOLTCommand(row.classPath, row.id, row.label, row.action, 1000, row.separator, 0);
        command->SetOwner(kEntityBasePaneKey);
        // Replaces the 1000 given to the constructor: "Select Entities" ends up with 1001, for
        // instance.
        command->SetId(row.number);
        GetCommandTable().Add(command);
    }
}

void cEntityBaseCommands::Unregister()
{
    // Remove hands the command back and with it the ownership, so it has to be deleted here.
    for (const sTemplateCommandRow& row : kTemplateCommandRows)
        delete GetCommandTable().Remove(row.id);
}

void cEntityBaseCommands::NewBase(const cOLTCommandArgs& args)
{
    // The context is an untyped pointer and the cast checks nothing: whoever runs this command
    // must pass the pane's tree.
    auto* tree = static_cast<cObjectListTree*>(args.context);
    auto* folder = PaneSelectedCount(args) == 1 ? dynamic_cast<cOLTFolder*>((*args.objects)[0]) : nullptr;
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (tree == nullptr || folder == nullptr || holder == nullptr)
        return;
    cClassSelectDialog dialog("Create new Entity Base", true);
    dialog.SetRootClass(cEntityBase::GetClassDescriptor());
    // A cancelled dialog, no chosen class or an empty name all end before anything is created.
    if (dialog.DoModal() != kDialogOk || dialog.GetResultClass() == nullptr || dialog.GetEnteredName().IsEmpty())
        return;
    cEntityBase* base = holder->CreateBase(dialog.GetEnteredName(), dialog.GetResultClass()->GetName());
    if (base == nullptr)
        return;
    // The path is set for a template that existed before as well, because the listing below
    // follows the same folder.
    base->SetEditorHierarchyPath(folder->GetPath());
    // A template held already (an existing name) is no second one: listed elsewhere, it moves to the
    // folder its path now names, so it stays listed once.
    if (cOLTItem* listed = tree->FindItemByObject(base))
    {
        if (listed->GetParent() != folder)
            tree->MoveNode(listed, folder);
    }
    else
        tree->AddObject(folder->GetPath(), base, base->GetStringID());
}

void cEntityBaseCommands::ReloadBase(const cOLTCommandArgs& args)
{
    if (PaneSelectedCount(args) != 1)
        return;
    // A selected object of another class fails the cast and is left alone.
    if (auto* base = dynamic_cast<cEntityBase*>((*args.objects)[0]))
        base->Reload();
}

// Clears the selection and builds it anew by walking the world's entities, so the new order is the
// registry's and not that of the old selection.
void cEntityBaseCommands::SelectEntities(const cOLTCommandArgs& args, bool fromSelection)
{
    cEditorCtrl* ctrl = cEditorCtrl::GetActive();
    cWorld* world = cWorld::GetCurrent();
    if (ctrl == nullptr || world == nullptr || world->GetRegistry() == nullptr || args.objects == nullptr)
        return;
    // The old selection has to be copied before the clear, since it decides below which entities
    // may come back.
    std::vector<tRefPtr<cTNode>> kept = fromSelection ? ctrl->GetSelection() : std::vector<tRefPtr<cTNode>>();
    ctrl->ClearSelection();
    for (const tObjectRef<cEntity>& reference : world->GetRegistry()->GetEntities())
    {
        cEntity* entity = reference.Get();
        // Selection works on scene nodes, so an entity without a model is passed over, as is a
        // reference whose entity is gone and an entity whose template is not among the selected
        // objects.
        if (entity == nullptr || !entity->GetModel() ||
            std::find(args.objects->begin(), args.objects->end(), entity->GetEntityBase()) == args.objects->end())
            continue;
        const tRefPtr<cTNode> node(entity->GetModel().Get());
        if (!fromSelection)
        {
            ctrl->Select(node);
            continue;
        }
        auto found = std::find_if(kept.begin(), kept.end(), [&](const tRefPtr<cTNode>& k) { return k.Get() == node.Get(); });
        if (found == kept.end())
            continue;
        // The matched entry is overwritten by the last one, which is then dropped, so later
        // searches get shorter. With A, B, C kept and A matched, C, B remain; their order does not
        // matter.
        ctrl->Select(node);
        *found = kept.back();
        kept.pop_back();
    }
}

void cEntityBaseCommands::EditComponent(const cOLTCommandArgs& args)
{
    cClassSelectDialog dialog("Select From Component Bases", false);
    dialog.SetRootClass(cComponentBase::GetClassDescriptor());
    if (dialog.DoModal() != kDialogOk || dialog.GetResultClass() == nullptr || args.objects == nullptr)
        return;
    // Gathers the part of the chosen class from each selected template. Templates without one are
    // skipped: three templates of which two have it give two parts, opened together, and no parts
    // open nothing.
    tPtrArray<cObject*> parts{1};
    for (cObject* object : *args.objects)
        if (auto* base = dynamic_cast<cEntityBase*>(object))
            if (cComponentBase* part = base->FindComponentBase(dialog.GetResultClass()))
                parts.Add(part);
    if (parts.IsEmpty())
        return;
    OpenObjectListSelection(kEntityBaseBarTitle, parts, false);
}

cEntityBaseEditor::cEntityBaseEditor(Platform::WindowObject* mainFrame)
    : cObjectListPane(mainFrame, new cEntityBaseListTree, kEntityBaseBarTitle, kEntityBasePaneKey, kEntityBaseBarId)
{
}

cEntityBaseEditor::~cEntityBaseEditor() = default;

const Platform::MessageMapBase* cEntityBaseEditor::ThisMessageMap()
{
    using Map = Platform::MessageMap<cEntityBaseEditor>;
    // Built once on the first call and shared by all panes of this class. The command flips the
    // pane's visibility and the update handler ticks the menu entry from the same state.
    static const Map map(Platform::CommandTarget::ThisMessageMap(),
                         {
                             Map::Command(kCommandViewEntityBases, [](cEntityBaseEditor& self, uint32_t) { self.Toggle(); }),
                             Map::Update(kCommandViewEntityBases,
                                         [](cEntityBaseEditor& self, Platform::CommandUpdate& update) {
                                             update.SetCheck(self.IsVisible() ? 1 : 0);
                                         }),
                         });
    return &map;
}

void cEntityBaseEditor::Fill()
{
    if (m_Filled)
        return;
    // The templates have to be loaded before the rebuild, or the tree would be built without them.
    if (cBaseHolder* holder = cBaseHolder::GetCurrent())
        holder->LoadAll();
    GetTree().Rebuild();
    // Nothing in this class resets it, so later shows skip the loading.
    m_Filled = true;
}

void cEntityBaseEditor::Show(bool show)
{
    // Filling comes first so the pane appears with its contents; hiding never triggers the load.
    if (show)
        Fill();
    cObjectListPane::Show(show);
}

// The settings pane

cSettingsEditor::cSettingsEditor(Platform::WindowObject* mainFrame)
    : cObjectListPane(mainFrame, new cSettingsTree, kSettingsBarTitle, kSettingsPaneKey, kSettingsBarId)
{
    // Runs after the base has attached the tree to the bar. Visibility is read at this moment, not
    // at each show.
    GetModel().AddVisibleSettings();
}

const Platform::MessageMapBase* cSettingsEditor::ThisMessageMap()
{
    using Map = Platform::MessageMap<cSettingsEditor>;
    static const Map map(Platform::CommandTarget::ThisMessageMap(),
                         {
                             Map::Command(kCommandViewSettings, [](cSettingsEditor& self, uint32_t) { self.Toggle(); }),
                             Map::Update(kCommandViewSettings,
                                         [](cSettingsEditor& self, Platform::CommandUpdate& update) {
                                             update.SetCheck(self.IsVisible() ? 1 : 0);
                                         }),
                         });
    return &map;
}

void cSettingsEditor::ExcludeGenericCommands()
{
    // Works only on commands registered by now; an id that is not found is skipped. The test for
    // an existing entry keeps repeated calls from adding the pane's key twice.
    for (const char* id : kSettingsExcludedCommands)
        if (cOLTCommand* command = GetCommandTable().FindById(id); command != nullptr && !command->IsExcludedOwner(kSettingsPaneKey))
            command->AddExcludedOwner(kSettingsPaneKey);
}

void cSettingsEditor::IncludeGenericCommands()
{
    // One removal takes out a single equal entry, so it repeats until the pane's key is gone.
    for (const char* id : kSettingsExcludedCommands)
        if (cOLTCommand* command = GetCommandTable().FindById(id))
            while (command->IsExcludedOwner(kSettingsPaneKey))
                command->RemoveExcludedOwner(kSettingsPaneKey);
}

// The general list

cGeneralListEditor::cGeneralListEditor(Platform::WindowObject* mainFrame, const cString& name)
    : cObjectListPane(mainFrame, new cNamedObjectListTree, name, name, kGeneralListBarId)
{
}

void cGeneralListEditor::FillFromGame(cObject* nationalities)
{
    // Clearing comes before the look for a world, so entries of an earlier game do not linger when
    // there is none.
    Clear();
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world != nullptr)
    {
        AddEntry("Game", game);
        AddEntry("World", world);
        if (nationalities != nullptr)
            AddEntry("Nationalities", nationalities);
    }
    // Runs with or without a world, so an emptied list is rebuilt too.
    Refresh();
}
