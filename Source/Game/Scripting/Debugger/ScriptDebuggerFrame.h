// The script debugger's window: a top-level frame on the desktop with a tree of the debugged scripts and
// their sources, the text of one source with breakpoint and position markers, a search field, the
// call-stack list, a toolbar and the variables view (the editor's property window). Headless: the controls are
// models that tests (and a later drawn window) read and drive; commands arrive as the frame's command
// messages, keys through its accelerator table. Its stop policy (DebuggerStopPolicy.h) decides at every
// line whether a script stops; the frame runs the stop: a message loop of its own inside the machine's line
// notification while the game's time domains wait. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Ui/Framework.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Platform/Ui/TreeModel.h"
#include "Source/Game/Scripting/Debugger/DebuggerStopPolicy.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

class cZmScriptDebugger;

// Command ids of the menu, the toolbar and the keys.
inline constexpr uint32_t kDebuggerToggleBreakpoint = 10009;
inline constexpr uint32_t kDebuggerStopAtNext = 10010;
inline constexpr uint32_t kDebuggerShowVariables = 10011;
inline constexpr uint32_t kDebuggerStepInto = 10014;
inline constexpr uint32_t kDebuggerStepOver = 10015;
inline constexpr uint32_t kDebuggerGo = 10016;
inline constexpr uint32_t kDebuggerSearch = 10017;

// Tree images.
inline constexpr int32_t kImageRoot = 20;
inline constexpr int32_t kImageScript = 28;
inline constexpr int32_t kImageBreakpoints = 13;
inline constexpr int32_t kImageSource = 22;

// The script tree: the tree-control model the editors' object lists use too, each node's data the item it shows.
using tScriptTree = Platform::TreeModel<cObject*>;
using tScriptTreeNode = tScriptTree::Node;
// The variables view: the editor's property window, showing the current script's item.
using tVariablesWindow = cPropertyWindow;

// One line of the source list: column 0 the marker, column 1 the text.
struct sSourceRow
{
    std::string marker;
    std::string text;
    bool selected = false;
    bool dropHighlighted = false;
};

class cScriptDebuggerFrame : public Platform::FrameWindow
{
public:
    // Creates the window on the desktop (owned by the window: it goes with it).
    static cScriptDebuggerFrame* Create(cZmScriptDebugger& debugger, Platform::WindowId parent, const cString& title);

    // Tree.
    void RebuildTree(bool show);
    void AddScriptNode(cZmScriptDebuggerItem& item, bool isNew);
    // Source list and variables view.
    void ShowSource(cZmScriptDebuggerSourceItem& source);
    void ShowVariables();
    void Search();
    void OnTreeSelectionChanged();

    // The machine's notifications.
    void OnFile(Platform::Amx::Machine& machine, int32_t fileNumber, const cString& fileName);
    void OnLine(Platform::Amx::Machine& machine, int32_t fileNumber, int32_t line);
    void OnSymbol(Platform::Amx::Machine& machine, const cString& name, Platform::Amx::Cell address,
                  Platform::Amx::Cell valueAddress, int32_t kind);
    void OnClearSymbols(Platform::Amx::Machine& machine, Platform::Amx::Cell stackPointer);
    void OnSymbolRange(Platform::Amx::Machine& machine, int32_t length);
    void OnCall(Platform::Amx::Machine& machine, Platform::Amx::Cell codeAddress);
    void OnReturn(Platform::Amx::Machine& machine);

    // Commands.
    void OnGo() { Continue(cDebuggerStopPolicy::eCommand::Go); }
    void OnStepInto() { Continue(cDebuggerStopPolicy::eCommand::StepInto); }
    void OnStepOver() { Continue(cDebuggerStopPolicy::eCommand::StepOver); }
    void OnStopAtNext() { Continue(cDebuggerStopPolicy::eCommand::StopAtNext); }
    void ToggleBreakpoint();

    // A script is going: every reference into its item leaves the window, and the tree is built anew.
    void ForgetItem(cZmScriptDebuggerItem* item);
    // True when the key message was a key of the accelerator table (its command has been sent).
    bool TranslateAccelerator(const Platform::QueuedMessage& message);
    // Lays the panes out and writes the layout settings.
    void RecalcLayout() override;

    tScriptTree& GetTree() { return m_Tree; }
    std::vector<sSourceRow>& GetSourceRows() { return m_SourceRows; }
    const std::vector<std::string>& GetCallStack() const { return m_CallStack; }
    void SetSearchText(const std::string& text) { m_SearchText = text; }
    const std::string& GetSearchText() const { return m_SearchText; }
    bool IsButtonEnabled(uint32_t id) const;
    tVariablesWindow* GetVariablesWindow() const { return m_Variables.get(); }
    cZmScriptDebuggerItem* GetCurrentItem() const { return m_CurrentItem; }
    cZmScriptDebuggerSourceItem* GetStoppedSource() const { return m_StoppedSource; }
    int32_t GetRunMode() const { return m_StopPolicy.GetRunMode(); }
    bool IsStopped() const { return m_StopPolicy.IsStopped(); }
    const cDebuggerStopPolicy& GetStopPolicy() const { return m_StopPolicy; }
    int32_t GetCurrentFileNumber() const { return m_CurrentFileNumber; }
    // Pixel widths of the panes and of the source list's columns.
    int32_t GetPaneWidth(int32_t pane) const { return m_PaneWidths[pane]; }
    int32_t GetSourceColumnWidth(int32_t column) const { return m_SourceColumnWidths[column]; }

    // The toolbar's height above the panes; the pixel width of a character of the list's font.
    static constexpr int32_t kToolbarHeight = 26;
    static constexpr int32_t kCharacterWidth = 7;

protected:
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

private:
    explicit cScriptDebuggerFrame(cZmScriptDebugger& debugger);
    ~cScriptDebuggerFrame() override;

    cZmScriptDebuggerItem* ItemOf(Platform::Amx::Machine& machine);
    void SetToolbar(bool stopped);
    void Continue(cDebuggerStopPolicy::eCommand command);
    // The stop's message loop; false when the window went during it.
    bool RunStopLoop(const std::shared_ptr<bool>& alive);
    void UpdateTreeImages(cZmScriptDebuggerItem& item);
    void SortRootWhenAsked();

    cZmScriptDebugger& m_Debugger;
    tScriptTree m_Tree;
    std::vector<sSourceRow> m_SourceRows;
    std::vector<std::string> m_CallStack;
    std::string m_SearchText = "Search text";
    std::unique_ptr<tVariablesWindow> m_Variables;
    struct sButton
    {
        uint32_t id;
        const char* text;
        bool enabled;
    };
    std::vector<sButton> m_Toolbar;
    int32_t m_PaneWidths[3] = {};
    int32_t m_PaneMinWidths[3] = {};
    int32_t m_SourceColumnWidths[2] = {};

    cZmScriptDebuggerItem* m_CurrentItem = nullptr;
    cZmScriptDebuggerSourceItem* m_StoppedSource = nullptr;
    cDebuggerStopPolicy m_StopPolicy;
    int32_t m_CurrentFileNumber = -1;
    // Inside a stop's loop: notifications of other runs reach the window, but start no second stop.
    bool m_InStop = false;
    // Cleared when the window goes, so a stop loop sees it after any message.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
