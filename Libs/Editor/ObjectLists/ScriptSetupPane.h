// The "Script Setup" pane: the level's script setups, one item each, with "New Setup" on the root and
// "Compile" on setups, in this pane only; setups are not renamed in the tree and the root takes no folder
// commands. Removing an item takes the setup out of the holder and deletes its file (the tree's own
// rule). The level editor's frame makes it, toggles it by View 40104 and installs its commands while the
// editor is current. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/ObjectLists/ObjectListPanes.h"

constexpr uint32_t kCommandViewScriptSetup = 40104;
constexpr int32_t kScriptSetupBarId = 130;
inline constexpr const char* kScriptSetupBarTitle = "Script Setup";
inline constexpr const char* kScriptSetupPaneKey = "ScriptSetup";
inline constexpr const char* kScriptSetupNewCommand = "ID_SCRIPTSETUP_NEW";
inline constexpr const char* kScriptSetupCompileCommand = "ID_SCRIPTSETUP_COMPILE";

class cScriptSetupCommands
{
public:
    // The generic item and folder commands must be in the table first.
    static void Register();
    static void Unregister();
    // Asks a name; a new setup of it joins the tree and the holder unless an item has the name already.
    static void NewSetup(const cOLTCommandArgs& args);
    // Builds each selected setup in turn; one that built is told in the status bar and loaded.
    static void Compile(const cOLTCommandArgs& args);
};

class cScriptSetupEditor : public cObjectListPane
{
public:
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Filled once from the game's holder.
    explicit cScriptSetupEditor(Platform::WindowObject* mainFrame);

    void InstallCommands() { cScriptSetupCommands::Register(); }
    void RemoveCommands() { cScriptSetupCommands::Unregister(); }
};
