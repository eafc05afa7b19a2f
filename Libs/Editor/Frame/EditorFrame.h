// cEditorFrame: the application mode in which the level editor runs. It is no window: while it is the current
// mode it borrows the program's main frame and puts its menu, status bar and tool bars into it, and its
// command target into the frame's command route; leaving takes them out again. It owns what every editor
// tool uses: the undo history, the 3D editor control and the current tool; its Start makes the query table
// and the entity statistics bar. While it is current, "GameLogic"
// is paused by "EditorBlock"; a domain keeps one paused flag, so Leave lifts a pause another reason (such
// as "User") set as well. cEditorTool is the base of the level editor's tools, each named by the menu
// command that selects it. cLevelEditorFrameSeam holds the level editor's menu and accelerators 128, as
// far as their handlers exist, and its seven tool bars; the program's frame (Source/Editor/Frame) builds on it.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorFunc.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Objects/ObjectRef.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Menu.h"

class cEditorCtrl;
class cEntityStatisticsBar;
class cQueryTableDialog;
class cEntity;
class cEditorFrame;
class cEditorPanes;
class cMainFrame;
class cRoutedMessage;
class cTViewport;
class cUndoStack;

// The frame's menu commands that have handlers so far: undo and redo, the tools, the tool bars, the
// status bar.
constexpr uint32_t kEditorCommandUndo = 57643;
constexpr uint32_t kEditorCommandRedo = 57644;
constexpr uint32_t kEditorCommandFirstTool = 32000;
constexpr uint32_t kEditorCommandLastTool = 32020;
constexpr uint32_t kEditorCommandFirstBar = 32021;
constexpr uint32_t kEditorCommandLastBar = 32040;
constexpr uint32_t kEditorCommandStatusBar = 59393;
// The status bar's window identifier and its indicators.
constexpr int32_t kEditorStatusBarId = 59393;
constexpr uint32_t kEditorIndicatorCaps = 59137;
constexpr uint32_t kEditorIndicatorNum = 59138;
constexpr uint32_t kEditorIndicatorScroll = 59139;

// The editors' status bar on the main frame, as both editor modes have one: the message pane, then the
// caps, num and scroll lock indicators; hidden until its mode shows it. Null when it cannot be made.
std::unique_ptr<Platform::StatusBar> MakeEditorStatusBar(cMainFrame& main);
// Shown, it is the frame's status bar (its dock lays it out at the bottom); hidden, it takes no room.
void ShowEditorStatusBar(cMainFrame& main, Platform::StatusBar& bar, bool show);

inline constexpr const char* kEditorToolBarSection = "Toolbars";

class cEditorTool : public Platform::WindowObject
{
public:
    explicit cEditorTool(uint32_t command) : m_Command(command) {}
    // The tool becomes current; another becomes current, or the editor is left.
    virtual void Activate() {}
    virtual void Deactivate() {}
    uint32_t GetCommand() const { return m_Command; }

private:
    uint32_t m_Command;
};

class cEditorFrame : public cEditorFrameSeam
{
public:
    // Makes the undo history and the editor control; enters "EditorBlock" for "GameLogic".
    cEditorFrame();
    // The control deactivated and without a game viewport, then the control and the history deleted.
    ~cEditorFrame() override;

    // The editor control's drawing into the game viewport.
    void Render() override;
    // Once, before the first Enter: the world listeners, the game view, the world's viewport, the menu,
    // docking on every side, the status bar.
    void Start() override;
    void Enter(const cString& name) override;
    void Leave() override;
    // At the program's end (when started): the world listeners removed, the tools deleted.
    void Stop() override;

    bool GetCurrentViewCamera(sEditorViewCamera& camera) const override;
    // The game view takes over where the world's camera looks; the camera takes the game view's place.
    void CopyGameCameraToView();
    void CopyViewToGameCamera();

    // The entities of the editor control's selection, in its order: each selected node's entity by the
    // running world's model index; nodes without an entity are passed over.
    void GetSelectedEntities(std::vector<cEntity*>& entities) const;

    // The profile's workspace: the tool bars' placements, then the dock layout; loaded in reverse.
    virtual void SaveWorkspace();
    virtual void LoadWorkspace();
    // The current tool is deactivated; the first tool of the command (or none) becomes current and active.
    virtual void SelectTool(uint32_t command);
    // Each tool bar saved as "Toolbar %d" (its position in the list) in section "Toolbars", then hidden.
    void SaveToolBarStates();
    // Each bar's placement under "Toolbars\" + "Toolbar %d"; Save skips bars without a window.
    void SaveToolBarPlacements();
    void LoadToolBarPlacements();
    void DeleteTools();
    virtual void OnWorldCreated(cRoutedMessage* message);
    virtual void OnWorldRemoved(cRoutedMessage* message);

    // Pane 0 of the status bar shows the text; with seconds above 0 a timer of the "GUI" domain (once a
    // real second) counts 1 off a call and clears the text once the time left drops below 0.
    void ShowStatusMessage(const cString& text, float seconds);
    // Each text shown in pane 0 by ShowStatusMessage, for a person's script to wait on; empty: none.
    static void SetStatusReport(std::function<void(const std::string&)> report);
    // The running world's frame, a listener of the control's game pass.
    void RunWorldFrame();
    void OnStatusMessageTimer(float elapsed);
    float GetStatusMessageTimeLeft() const { return m_StatusTimeLeft; }

    cUndoStack& GetUndoStack() const { return *m_Undo; }
    cEditorCtrl& GetEditorCtrl() const { return *m_Ctrl; }
    cTViewport* GetGameViewport() const { return m_GameViewport; }
    Platform::Menu* GetMenu() const { return m_Menu.get(); }
    Platform::StatusBar* GetStatusBar() const { return m_StatusBar.get(); }
    const std::vector<Platform::ToolBar*>& GetToolBars() const { return m_ToolBars; }
    cEditorTool* GetCurrentTool() const { return m_CurrentTool; }
    const std::vector<std::unique_ptr<cEditorTool>>& GetTools() const { return m_Tools; }
    cEditorFunc& GetCommands() { return m_Commands; }
    // The object-list panes (entities, templates, settings) and their commands: made at Start, entered
    // and left with the editor.
    cEditorPanes* GetPanes() const { return m_Panes.get(); }
    // The query table (its four scopes entered) and the entity statistics bar, made by Start; null before.
    cQueryTableDialog* GetQueryTable() const { return m_QueryTable.get(); }
    cEntityStatisticsBar* GetStatisticsBar() const { return m_StatisticsBar.get(); }
    // The templates the template pane has selected (a selected folder gives every template below it), for
    // the "Selected Entity Bases" scope; none until the frame has that pane.
    void GetSelectedEntityBases(std::vector<tObjectRef<>>& bases) const;
    int32_t* GetAuxResourceId() { return &m_AuxResourceId; }

    // The main frame the editor borrows and the profile its workspace goes to: the MFC application's, or
    // those a test hands in (null: the application's again).
    cMainFrame* GetMainFrame() const;
    static void SetHostForTests(cMainFrame* frame, Platform::Profile* profile);

protected:
    Platform::Profile* GetWorkspaceProfile() const;
    void AddToolBar(Platform::ToolBar* bar) { m_ToolBars.push_back(bar); }
    void AddTool(std::unique_ptr<cEditorTool> tool) { m_Tools.push_back(std::move(tool)); }

private:
    // The main frame's dock manager and the workspace's profile; null when either is missing.
    Platform::DockManager* GetWorkspaceDock(Platform::Profile*& profile) const;

    cTViewport* m_GameViewport = nullptr;
    std::unique_ptr<cUndoStack> m_Undo;
    std::unique_ptr<Platform::Menu> m_Menu;
    std::unique_ptr<Platform::StatusBar> m_StatusBar;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::vector<Platform::ToolBar*> m_ToolBars;
    std::vector<std::unique_ptr<cEditorTool>> m_Tools;
    cEditorTool* m_CurrentTool = nullptr;
    cEditorFunc m_Commands{*this};
    std::unique_ptr<cEditorPanes> m_Panes;
    std::unique_ptr<cQueryTableDialog> m_QueryTable;
    std::unique_ptr<cEntityStatisticsBar> m_StatisticsBar;
    int32_t m_AuxResourceId = 0;
    float m_StatusTimeLeft = 0.0f;
    bool m_Listening = false;
};

// The level editor's frame so far: menu 128 and accelerators 128, and the seven tool bars of its bar list
// (File, Tools, Direction, Random, Camera, Common Camera, Grid), all but the Camera bar docked at the top.
class cSpeechActorEditor;
class cScriptSetupEditor;
class cLevelEditorWindows;
class cEntitySelectTool;
class cEntityMoveTool;
class cPlaceEntityTool;

class cLevelEditorFrameSeam : public cEditorFrame
{
public:
    cLevelEditorFrameSeam();
    ~cLevelEditorFrameSeam() override;
    void Start() override;
    void Enter(const cString& name) override;
    void Leave() override;

    const Platform::AcceleratorTable& GetAccelerators() const { return m_Accelerators; }
    // The entity tools are select 32010, move 32017, rotate 32016 and scale 32015; the Mode menu's Select
    // (32018), which has no tool, makes the select mode current.
    void SelectTool(uint32_t command) override;
    static constexpr uint32_t kModeMenuSelect = 32018;

    // The speech-actor pane: made at Start, a command target of the main frame while the editor is entered.
    cSpeechActorEditor* GetSpeechActors() const { return m_SpeechActors.get(); }
    // The script-setup pane (View 40104): made at Start, routed and its commands installed while entered.
    cScriptSetupEditor* GetScriptSetups() const { return m_ScriptSetups.get(); }
    // The edit-info, log and message-dump windows: made at Start, their commands routed while entered.
    cLevelEditorWindows* GetInfoWindows() const { return m_Windows.get(); }

protected:
    // The select (32010), move (32017) and placing (32019) tools Start makes: a program's frame gives
    // its own kinds of them.
    virtual std::unique_ptr<cEntitySelectTool> MakeSelectTool();
    virtual std::unique_ptr<cEntityMoveTool> MakeMoveTool();
    virtual std::unique_ptr<cPlaceEntityTool> MakePlaceTool();

private:
    std::vector<std::unique_ptr<Platform::ToolBar>> m_OwnedBars;
    Platform::AcceleratorTable m_Accelerators;
    std::unique_ptr<cSpeechActorEditor> m_SpeechActors;
    std::unique_ptr<cScriptSetupEditor> m_ScriptSetups;
    std::unique_ptr<cLevelEditorWindows> m_Windows;
};

// Tools of the program's own libraries (the terrain tool): the level editor's frame makes one of each
// maker at Start, after its entity tools. Makers are added before the frame starts; null ones are passed.
using tLevelEditorToolMaker = std::unique_ptr<cEditorTool> (*)(cEditorFrame& frame);
void AddLevelEditorToolMaker(tLevelEditorToolMaker maker);

// The editor's menu, accelerators and tool bars as resources, entered once.
void AddLevelEditorResources();
// Installs the makers of the frame base and the level editor's frame (before either accessor runs).
void InstallEditorFrames();
