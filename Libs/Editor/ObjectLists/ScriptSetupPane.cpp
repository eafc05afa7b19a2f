/*
 * Connects the script setup pane to the game's setup holder and to the shared table of object list
 * commands. Register adds two commands owned by the pane and keeps some generic ones out of it;
 * Unregister undoes both. A chosen command gets its tree and selected objects through the
 * arguments: NewSetup adds to the tree and then to the holder, while Compile builds and loads the
 * selection. The pane fills its tree once on construction and answers a view command that toggles
 * it.
 */
#include "Libs/Editor/ObjectLists/ScriptSetupPane.h"

#include "Libs/Editor/Controls/TextQueryDialog.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Engine/Shell/Game.h"

namespace
{
constexpr const char* kSetupClassPath = "/cReferencedObject/cIdentifiedObject/cScriptSetup/";
// Setups keep the names they were made with, and the root is no folder to add to.
constexpr const char* kSetupExcludedCommands[] = {kItemRenameCommand, kFolderRemoveCommand, kFolderRenameCommand,
                                                  kFolderAddCommand};
constexpr float kCompiledStatusSeconds = 5.0f;

// Null while there is no game instance, so callers must test the result before use.
cScriptSetupHolder* GameSetupHolder()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? game->GetScriptSetupHolder() : nullptr;
}
} // namespace

void cScriptSetupCommands::Register()
{
    const struct
    {
        const char* classPath;
        const char* id;
        const char* label;
        cOLTCommand::Handler action;
    } rows[] = {{kOLTFolderClassPath, kScriptSetupNewCommand, "New Setup", &cScriptSetupCommands::NewSetup},
                {kSetupClassPath, kScriptSetupCompileCommand, "Compile", &cScriptSetupCommands::Compile}};
    for (const auto& row : rows)
    {
        auto* command = new cOLTCommand(row.classPath, row.id, row.label, row.action, 1000, false, 0);
        command->SetOwner(kScriptSetupPaneKey);
        GetCommandTable().Add(command);
    }
    // An id the table does not hold is passed over in silence, so a generic command added after
    // this point would not be excluded from the pane.
    for (const char* id : kSetupExcludedCommands)
        if (cOLTCommand* command = GetCommandTable().FindById(id))
            command->AddExcludedOwner(kScriptSetupPaneKey);
}

void cScriptSetupCommands::Unregister()
{
    // Remove hands the command back, and it is deleted here because Register made it with new. The
    // generic commands below stay in the table and only lose the exclusion.
    delete GetCommandTable().Remove(kScriptSetupNewCommand);
    delete GetCommandTable().Remove(kScriptSetupCompileCommand);
    for (const char* id : kSetupExcludedCommands)
        if (cOLTCommand* command = GetCommandTable().FindById(id))
            command->RemoveExcludedOwner(kScriptSetupPaneKey);
}

void cScriptSetupCommands::NewSetup(const cOLTCommandArgs& args)
{
    auto* tree = static_cast<cObjectListTree*>(args.context);
    cScriptSetupHolder* holder = GameSetupHolder();
    if (tree == nullptr || holder == nullptr)
        return;
    cTextQueryDialog& dialog = cTextQueryDialog::Get();
    if (dialog.Ask("Create Script Setup", "Script Setup name:", cString()) != kDialogOk)
        return;
    const cString name = dialog.GetText();
    auto* setup = new cScriptSetup();
    setup->SetStringID(name);
    // The holder finds setups by name in any letter case: one it would refuse stays out of the tree too.
    if (holder->FindSetup(name) != nullptr || !tree->AddObject(cString(), setup, name))
    {
        // The name test runs first and short-circuits, so a duplicate never reaches the tree.
        // After either refusal nobody else has the setup, and it is deleted here.
        setup->Delete();
        return;
    }
    // The holder comes last, once the tree has accepted the item, so a refusal never has to be
    // undone in the holder.
    holder->InsertSetup(setup, -1);
}

void cScriptSetupCommands::Compile(const cOLTCommandArgs& args)
{
    if (args.objects == nullptr)
        return;
    for (cObject* object : *args.objects)
    {
        // Null entries and objects of other classes fail the cast and are skipped. A setup that
        // does not build is skipped too, and the loop goes on with the next one.
        auto* setup = dynamic_cast<cScriptSetup*>(object);
        if (setup == nullptr || !setup->Build())
            continue;
        if (auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrameBase()))
            frame->ShowStatusMessage("Compile No Errors:" + setup->GetStringID(), kCompiledStatusSeconds);
        setup->Load();
    }
}

cScriptSetupEditor::cScriptSetupEditor(Platform::WindowObject* mainFrame)
    : cObjectListPane(mainFrame, new cScriptSetupListTree, kScriptSetupBarTitle, kScriptSetupPaneKey, kScriptSetupBarId)
{
    static_cast<cScriptSetupListTree&>(GetModel()).Fill();
}

const Platform::MessageMapBase* cScriptSetupEditor::ThisMessageMap()
{
    using Map = Platform::MessageMap<cScriptSetupEditor>;
    static const Map map(Platform::CommandTarget::ThisMessageMap(),
                         {
                             Map::Command(kCommandViewScriptSetup,
                                          [](cScriptSetupEditor& self, uint32_t) { self.Toggle(); }),
                             Map::Update(kCommandViewScriptSetup,
                                         [](cScriptSetupEditor& self, Platform::CommandUpdate& update) {
                                             // The check mark is read from the pane at each
                                             // update, so it stays right however the pane was
                                             // shown or hidden.
                                             update.SetCheck(self.IsVisible() ? 1 : 0);
                                         }),
                         });
    return &map;
}
