/*
 * Runs the debugger window: a tree of scripts and source files, the rows of the source on show and
 * a separate variables window. Notifications find their script by its machine, which also makes
 * that script the current one for later commands. OnFile loads the source text, symbols go on to
 * the script's item, calls and returns keep its depth, and OnLine asks the stop policy whether to
 * halt. A stop runs a message loop inside OnLine, so the script waits there until a command
 * changes the policy or the window ends. Code that runs on after the loop checks the shared
 * m_Alive flag before it touches a member.
 */
#include "Source/Game/Scripting/Debugger/ScriptDebuggerFrame.h"

#include <algorithm>
#include <cctype>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Scripting/Debugger/DebuggerSettings.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"

using Platform::Amx::Cell;
using Platform::Amx::Machine;

namespace
{
constexpr int32_t kVariablesDialogId = 2021;
// Source files are read in pieces of this size; a file beyond the limit is cut there.
constexpr int32_t kReadPiece = 990;
constexpr int64_t kMaxSourceBytes = 8 * 1024 * 1024;
// The window's rectangle when the settings do not give all four sides.
constexpr Platform::UiRect kDefaultFrameRect{0, 0, 640, 480};

constexpr uint32_t kKeyF5 = 0x74;
constexpr uint32_t kKeyF9 = 0x78;
constexpr uint32_t kKeyF11 = 0x7A;
struct sAccelerator
{
    uint32_t key;
    uint32_t command;
};
// TranslateAccelerator takes the first entry that matches, so a key should stand here once.
constexpr sAccelerator kAccelerators[] = {{kKeyF5, kDebuggerGo},
                                          {Platform::kVirtualKeyF10, kDebuggerStepOver},
                                          {kKeyF11, kDebuggerStepInto},
                                          {kKeyF9, kDebuggerToggleBreakpoint}};
// The command notification code of an accelerator.
constexpr uintptr_t kAcceleratorCode = 1;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Assumes a fixed width for each byte, so a text of 5 bytes is 5 times kCharacterWidth wide.
int32_t TextWidth(const std::string& text)
{
    return int32_t(text.size()) * cScriptDebuggerFrame::kCharacterWidth;
}

void WriteNumber(const cNumberSettingHandle& handle, int32_t value)
{
    handle.Set(float(value));
}

// Guards the cast, which is undefined for a float outside the range of int32_t. The self
// comparison is false for NaN. 3.9 gives 3, while NaN and 3.0e9 give 0.
int32_t Truncated(float value)
{
    return value == value && value > -2.0e9f && value < 2.0e9f ? int32_t(value) : 0;
}
} // namespace

// tScriptTree

// cScriptDebuggerFrame

cScriptDebuggerFrame::cScriptDebuggerFrame(cZmScriptDebugger& debugger) : m_Debugger(debugger)
{
    // Entries with id 0 are gaps between the buttons and match no command. The real buttons start
    // enabled and keep that state until the first call of SetToolbar.
    m_Toolbar = {{kDebuggerGo, "Go", true},          {0, "", false},
                 {kDebuggerStopAtNext, "Stop at next", true}, {0, "", false},
                 {kDebuggerStepInto, "Step into", true}, {kDebuggerStepOver, "Step over", true},
                 {0, "", false},                     {kDebuggerToggleBreakpoint, "Toggle Breakpoint", true},
                 {kDebuggerSearch, "Search", true}};
    for (int32_t column = 0; column < 3; ++column)
    {
        m_PaneMinWidths[column] =
            Truncated(ProvidedNumber(kDebuggerColumnMinWidths[column]));
        m_PaneWidths[column] =
            Truncated(ProvidedNumber(kDebuggerColumnWidths[column]));
    }
}

// A stop loop further up the stack holds its own reference to the m_Alive flag and ends when it
// reads false. ForgetWindow then clears the debugger's pointer and mutes the hooks.
cScriptDebuggerFrame::~cScriptDebuggerFrame()
{
    m_StopPolicy.Reset();
    *m_Alive = false;
    m_Debugger.ForgetWindow(this);
}

cScriptDebuggerFrame* cScriptDebuggerFrame::Create(cZmScriptDebugger& debugger, Platform::WindowId parent,
                                                   const cString& title)
{
    Platform::UiRect rect = kDefaultFrameRect;
    bool complete = true;
    float sides[4] = {};
    // All four sides must be set, and the first missing one ends the loop and leaves the default
    // rectangle.
    for (int32_t i = 0; i < 4 && complete; ++i)
    {
        complete = kDebuggerWindowSides[i].Find() != nullptr;
        sides[i] = kDebuggerWindowSides[i].Get();
    }
    // The settings hold bottom, top, left and right, as RecalcLayout writes them, while the
    // rectangle takes left, top, right and bottom. Sides of 500, 40, 10 and 650 become {10, 40,
    // 650, 500}.
    if (complete)
        rect = {Truncated(sides[2]), Truncated(sides[1]), Truncated(sides[3]), Truncated(sides[0])};
    auto* frame = new cScriptDebuggerFrame(debugger);
    // With auto delete the object ends with its window, so the debugger calls DestroyWindow and
    // does not delete the frame itself.
    frame->SetAutoDelete(true);
    // The application may be absent, which gives id 0, or its window may be gone. The debugger
    // window then opens without a parent.
    if (!Platform::GetDesktop().IsWindow(parent))
        parent = Platform::kNoWindow;
    const uint32_t style = Platform::kStyleOverlappedWindow | Platform::kStyleVisible;
    if (!frame->CreateFrame(GetDebuggerText(title), style, rect, parent))
    {
        delete frame;
        return nullptr;
    }
    return frame;
}

// Stores the layout in the settings, where the next Create and constructor read it. Without a
// client rectangle nothing is written, so the last good values stay.
void cScriptDebuggerFrame::RecalcLayout()
{
    Platform::UiRect client;
    if (!GetClientRect(client))
        return;
    const Platform::UiPoint origin = Platform::GetDesktop().ClientToScreen(GetHandle(), {0, 0});
    // The panes' rectangle below the toolbar, in screen coordinates.
    WriteNumber(kDebuggerWindowSides[0], origin.y + client.Height());
    // The minimum keeps the top from passing the bottom when the client area is lower than the
    // toolbar.
    WriteNumber(kDebuggerWindowSides[1], origin.y + std::min(kToolbarHeight, client.Height()));
    WriteNumber(kDebuggerWindowSides[2], origin.x);
    WriteNumber(kDebuggerWindowSides[3], origin.x + client.Width());
    // The third column takes what the first two leave, but not less than its own minimum. With a
    // client width of 640 and columns of 150 and 200 it gets 290. In a narrow window the three
    // together can be wider than the client area.
    m_PaneWidths[0] = std::max(m_PaneMinWidths[0], m_PaneWidths[0]);
    m_PaneWidths[1] = std::max(m_PaneMinWidths[1], m_PaneWidths[1]);
    m_PaneWidths[2] = std::max(m_PaneMinWidths[2], client.Width() - m_PaneWidths[0] - m_PaneWidths[1]);
    for (int32_t column = 0; column < 3; ++column)
        WriteNumber(kDebuggerColumnWidths[column], m_PaneWidths[column]);
}

// An unknown id counts as disabled, and so does 0, which the gaps share.
bool cScriptDebuggerFrame::IsButtonEnabled(uint32_t id) const
{
    for (const sButton& button : m_Toolbar)
        if (button.id == id && id != 0)
            return button.enabled;
    return false;
}

// Go, the steps and Search need a stopped script, and the request to stop needs a running one. The
// breakpoint button is in neither group and keeps its state.
void cScriptDebuggerFrame::SetToolbar(bool stopped)
{
    for (sButton& button : m_Toolbar)
    {
        if (button.id == kDebuggerGo || button.id == kDebuggerStepInto || button.id == kDebuggerStepOver ||
            button.id == kDebuggerSearch)
            button.enabled = stopped;
        else if (button.id == kDebuggerStopAtNext)
            button.enabled = !stopped;
    }
}

bool cScriptDebuggerFrame::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    // The low 16 bits carry the command id. The high bits tell where it came from, so a button and
    // an accelerator key end in the same case.
    switch (uint32_t(wParam & 0xFFFF))
    {
    case kDebuggerToggleBreakpoint:
        ToggleBreakpoint();
        return true;
    case kDebuggerStopAtNext:
        OnStopAtNext();
        return true;
    case kDebuggerShowVariables:
        ShowVariables();
        return true;
    case kDebuggerStepInto:
        OnStepInto();
        return true;
    case kDebuggerStepOver:
        OnStepOver();
        return true;
    case kDebuggerGo:
        OnGo();
        return true;
    case kDebuggerSearch:
        Search();
        return true;
    default:
        return FrameWindow::OnCommand(wParam, lParam);
    }
}

bool cScriptDebuggerFrame::TranslateAccelerator(const Platform::QueuedMessage& message)
{
    // F10 arrives as a system key message, so testing for ordinary key messages alone would lose
    // step over.
    if (message.message != Platform::kMessageKeyDown && message.message != Platform::kMessageSysKeyDown)
        return false;
    for (const sAccelerator& accelerator : kAccelerators)
        if (accelerator.key == uint32_t(message.wParam))
        {
            SendMessage(Platform::kMessageCommand, accelerator.command | kAcceleratorCode << 16, 0);
            return true;
        }
    return false;
}

// Sorts from the root only when the debugger's flag is set. Otherwise the scripts keep the order
// in which they were inserted.
void cScriptDebuggerFrame::SortRootWhenAsked()
{
    if (m_Debugger.GetSortedTree())
        m_Tree.SortChildren(m_Tree.GetRoot());
}

void cScriptDebuggerFrame::RebuildTree(bool show)
{
    m_Tree.DeleteAll();
    for (cZmScriptDebuggerItem* item : m_Debugger.GetScripts().GetItems())
    {
        // The nodes are gone, so the stored handles are zeroed before anything can look them up.
        // When the tree is to be hidden they stay zero and the tree stays empty.
        item->GetTreeNode() = 0;
        for (int32_t i = 0; i < item->GetSourceCount(); ++i)
            item->GetSourceItem(i)->GetTreeNode() = 0;
    }
    if (!show)
    {
        ShowWindow(Platform::kShowHide);
        return;
    }
    const tDebuggerNode root = m_Tree.Insert(0, "Scripts", kImageRoot, nullptr);
    for (cZmScriptDebuggerItem* item : m_Debugger.GetScripts().GetItems())
    {
        const tDebuggerNode node = m_Tree.Insert(root, GetDebuggerText(item->GetLabel()), kImageScript, item);
        for (int32_t i = 0; i < item->GetSourceCount(); ++i)
        {
            cZmScriptDebuggerSourceItem* source = item->GetSourceItem(i);
            source->GetTreeNode() = m_Tree.Insert(node, GetDebuggerText(source->GetFileName()),
                                                  source->GetBreakpoints().empty() ? kImageSource : kImageBreakpoints,
                                                  source);
        }
        // A script shows the breakpoint image when one of its sources has a breakpoint, so it can
        // be seen without opening the node.
        m_Tree.Find(node)->image = item->HasBreakpoints() ? kImageBreakpoints : kImageScript;
        item->GetTreeNode() = node;
    }
    SortRootWhenAsked();
    ShowWindow(Platform::kShowShow);
}

void cScriptDebuggerFrame::AddScriptNode(cZmScriptDebuggerItem& item, bool isNew)
{
    const std::string label = GetDebuggerText(item.GetLabel());
    if (isNew)
    {
        // The tree has no root before its first build or after a hidden rebuild, so the root is
        // made on demand.
        if (m_Tree.GetRoot() == 0)
            m_Tree.Insert(0, "Scripts", kImageRoot, nullptr);
        item.GetTreeNode() = m_Tree.Insert(m_Tree.GetRoot(), label, kImageScript, &item);
        for (int32_t i = 0; i < item.GetSourceCount(); ++i)
        {
            cZmScriptDebuggerSourceItem* source = item.GetSourceItem(i);
            source->GetTreeNode() =
                m_Tree.Insert(item.GetTreeNode(), GetDebuggerText(source->GetFileName()), kImageSource, source);
        }
        SortRootWhenAsked();
        return;
    }
    tScriptTreeNode* node = m_Tree.Find(item.GetTreeNode());
    // OnLine comes here for each line it handles, so the text is set and the tree sorted again
    // only when the label has changed.
    if (node != nullptr && node->text != label)
    {
        node->text = label;
        SortRootWhenAsked();
    }
}

// Changes images in place, so selection and bold marks survive, which a rebuild would lose. Items
// without a node are skipped.
void cScriptDebuggerFrame::UpdateTreeImages(cZmScriptDebuggerItem& item)
{
    for (int32_t i = 0; i < item.GetSourceCount(); ++i)
    {
        cZmScriptDebuggerSourceItem* source = item.GetSourceItem(i);
        if (tScriptTreeNode* node = m_Tree.Find(source->GetTreeNode()))
            node->image = source->GetBreakpoints().empty() ? kImageSource : kImageBreakpoints;
    }
    if (tScriptTreeNode* node = m_Tree.Find(item.GetTreeNode()))
        node->image = item.HasBreakpoints() ? kImageBreakpoints : kImageScript;
}

// Splits the text into one row per source line. Row index plus one is the line number, and
// breakpoints, selection and the stop mark all rely on that.
void cScriptDebuggerFrame::ShowSource(cZmScriptDebuggerSourceItem& source)
{
    m_SourceRows.clear();
    m_SourceColumnWidths[0] = TextWidth("B    ") + kCharacterWidth;
    int32_t widest = 0;
    const bool stoppedHere = &source == m_StoppedSource;
    // Closes the collected line as a row and starts the next one with its prefix. The string is
    // assigned anew after the move, so it can be used again.
    const auto endLine = [&](std::string& line) {
        sSourceRow row;
        row.marker = stoppedHere && int32_t(m_SourceRows.size()) == source.GetStoppedLine() - 1 ? " >" : "  ";
        widest = std::max(widest, TextWidth(line) + kCharacterWidth);
        row.text = std::move(line);
        m_SourceRows.push_back(std::move(row));
        line = "| ";
    };
    const cString& text = source.GetText();
    std::string line = "| ";
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char c = text.GetText()[i];
        // A carriage return with a line feed counts as one line end, and a carriage return alone
        // as one too. Counting the pair twice would shift each later line number.
        if (c == '\r')
        {
            if (i + 1 < text.GetLength() && text.GetText()[i + 1] == '\n')
                ++i;
            endLine(line);
        }
        else if (c == '\n')
            endLine(line); // files written here end their lines with a line feed alone
        else if (c == '\t')
            line += "    ";
        else
            line += c;
    }
    // The last line has no line end to close it. Empty text therefore gives one empty row, and
    // text that ends with a line feed gets an empty row at its end.
    endLine(line);
    m_SourceColumnWidths[1] = widest + 20;
    // A breakpoint may lie beyond the last row when the file could not be read or was read again
    // with fewer lines, so the range is checked before indexing.
    for (const int32_t breakpoint : source.GetBreakpoints())
        if (breakpoint >= 1 && breakpoint <= int32_t(m_SourceRows.size()))
            m_SourceRows[size_t(breakpoint - 1)].marker =
                stoppedHere && breakpoint == source.GetStoppedLine() ? "B>" : "B ";
}

void cScriptDebuggerFrame::ShowVariables()
{
    if (m_CurrentItem == nullptr)
        return;
    // The window is made on first use and then kept, so later calls only give it another object.
    // Its title is set here once, from the name of the script's object or, if that is empty, from
    // the item's name.
    if (m_Variables == nullptr)
    {
        auto window = std::make_unique<tVariablesWindow>(Platform::kNoWindow, kVariablesDialogId);
        window->SetSorted(false);
        if (!window->Create(Platform::kNoWindow))
            return;
        window->SetReadOnly(false);
        const cScript* script = m_CurrentItem->GetScript();
        const cString owner = GetDebuggerObjectName(script != nullptr ? script->GetSelf() : nullptr);
        window->SetWindowText((owner.IsEmpty() ? m_CurrentItem->GetName() : owner).GetText());
        // Stored only after Create has succeeded, so a failed attempt leaves the pointer null and
        // the next call tries again.
        m_Variables = std::move(window);
    }
    // Its place is kept in the window itself: the window has no profile section of its own to write to.
    Platform::UiRect place;
    const bool placed = m_Variables->GetWindowRect(place);
    m_Variables->SetObject(m_CurrentItem);
    m_Variables->ShowWindow(Platform::kShowNormal);
    if (placed)
        m_Variables->SetWindowPosition(Platform::kNoWindow, place.left, place.top, place.Width(), place.Height(),
                                       Platform::kPlaceNoZOrder);
}

// Finds the next row that contains the search text, ignoring case. With row 4 selected the search
// starts at row 5, and without a selection at row 0. It does not wrap round, and without a match
// the selection stays.
void cScriptDebuggerFrame::Search()
{
    const std::string wanted = Upper(m_SearchText);
    size_t start = 0;
    for (size_t i = 0; i < m_SourceRows.size(); ++i)
        if (m_SourceRows[i].selected)
        {
            start = i + 1;
            break;
        }
    for (size_t i = start; i < m_SourceRows.size(); ++i)
        if (Upper(m_SourceRows[i].text).find(wanted) != std::string::npos)
        {
            for (sSourceRow& row : m_SourceRows)
                row.selected = false;
            m_SourceRows[i].selected = true;
            return;
        }
}

void cScriptDebuggerFrame::OnTreeSelectionChanged()
{
    tScriptTreeNode* node = m_Tree.Find(m_Tree.GetSelected());
    // The root and the script nodes directly below it are passed over, because only the level
    // below them stands for a source file.
    if (node == nullptr || node->id == m_Tree.GetRoot() || node->parent == m_Tree.GetRoot())
        return;
    tScriptTreeNode* parent = m_Tree.Find(node->parent);
    if (parent == nullptr || parent->data == nullptr || node->data == nullptr)
        return;
    // The casts rely on the way nodes are inserted: a source node carries its source item and its
    // parent carries the script item. A node with other data at these levels would break them.
    auto* source = static_cast<cZmScriptDebuggerSourceItem*>(node->data);
    m_CurrentItem = static_cast<cZmScriptDebuggerItem*>(parent->data);
    m_CurrentFileNumber = source->GetFileNumber();
    ShowSource(*source);
    ShowVariables();
}

// Called while the item still exists but is already out of the debugger's map, so that the rebuild
// at the end makes no new node for it.
void cScriptDebuggerFrame::ForgetItem(cZmScriptDebuggerItem* item)
{
    if (m_CurrentItem == item)
        m_CurrentItem = nullptr;
    for (int32_t i = 0; i < item->GetSourceCount(); ++i)
        if (m_StoppedSource == item->GetSourceItem(i))
            m_StoppedSource = nullptr;
    // The variables window must let go of the item before it is deleted. The window itself is
    // hidden and kept for the next script.
    if (m_Variables != nullptr && m_Variables->GetObject() == item)
    {
        m_Variables->SetObject(nullptr);
        m_Variables->ShowWindow(Platform::kShowHide);
    }
    RebuildTree(IsWindowVisible());
}

// Each notification that finds its item makes it current, so a later command such as
// ToggleBreakpoint acts on the script that reported last. A machine that is not registered changes
// nothing.
cZmScriptDebuggerItem* cScriptDebuggerFrame::ItemOf(Machine& machine)
{
    cZmScriptDebuggerItem* item = m_Debugger.FindItem(machine);
    if (item != nullptr)
        m_CurrentItem = item;
    return item;
}

void cScriptDebuggerFrame::OnFile(Machine& machine, int32_t fileNumber, const cString& fileName)
{
    cZmScriptDebuggerItem* item = ItemOf(machine);
    if (item == nullptr)
        return;
    cString path;
    // A colon as the second character means a drive letter, so the name is used as it is. Any
    // other name is put behind the source path setting, and no separator is added between them.
    if (fileName.GetLength() < 2 || fileName.GetText()[1] != ':')
        path = kScriptSourcePathSetting.Get();
    path += fileName;
    cZmScriptDebuggerSourceItem* source = item->FindSource(fileNumber);
    // The source is added before the file is looked for, so OnLine finds it by number and can stop
    // there even when the file cannot be read.
    if (source == nullptr)
    {
        source = new cZmScriptDebuggerSourceItem;
        source->SetFileNumber(fileNumber);
        item->AddSource(source, fileNumber);
    }
    // A missing setting is made with 1, so the full path shows.
    source->SetFileName(ProvidedNumber(kDebuggerShowFullPathSetting) != 0.0f ? path : fileName);
    if (!FileExists(path))
        return;
    // Read anew: a second notification for the file replaces its text.
    cString text;
    // Pieces go into a local text, so a failed read drops them and the source keeps what it had.
    // Rows already on show change only at the next ShowSource.
    try
    {
        cFile file(path, cFile::kAccessRead);
        char buffer[kReadPiece + 10];
        int64_t total = 0;
        for (;;)
        {
            const int32_t count = file.Read(buffer, kReadPiece);
            if (count <= 0)
                break;
            // The limit is tested after a piece has been added, so the text can pass it by less
            // than one piece. With full reads of 990 bytes, 8388608 is passed at piece 8474, after
            // 8389260 bytes.
            total += count;
            // The list shows text: a zero byte ends a piece, as it ends the text it is read into.
            text.AppendChars(buffer, int32_t(std::find(buffer, buffer + count, '\0') - buffer));
            if (total >= kMaxSourceBytes)
                break;
        }
    }
    catch (...)
    {
        return;
    }
    source->GetText() = text;
}

void cScriptDebuggerFrame::OnSymbol(Machine& machine, const cString& name, Cell address, Cell valueAddress,
                                    int32_t kind)
{
    if (cZmScriptDebuggerItem* item = ItemOf(machine))
        item->OnSymbol(name, address, valueAddress, kind);
}

void cScriptDebuggerFrame::OnClearSymbols(Machine& machine, Cell stackPointer)
{
    if (cZmScriptDebuggerItem* item = ItemOf(machine))
        item->OnClearSymbols(stackPointer);
}

void cScriptDebuggerFrame::OnSymbolRange(Machine& machine, int32_t length)
{
    if (cZmScriptDebuggerItem* item = ItemOf(machine))
        item->OnSymbolRange(length);
}

void cScriptDebuggerFrame::OnCall(Machine& machine, Cell codeAddress)
{
    cZmScriptDebuggerItem* item = ItemOf(machine);
    if (item == nullptr)
        return;
    // The depth belongs to the item and rises even when no function matches the address.
    ++item->GetCallDepth();
    for (int32_t i = 0; i < item->GetFunctionCount(); ++i)
    {
        auto* function = static_cast<cZMScriptDebuggerVariable*>(item->GetFunction(i));
        // New names go in at the front, so index 0 is the innermost call.
        if (function->GetOwnAddress() == codeAddress)
            m_CallStack.insert(m_CallStack.begin(), GetDebuggerText(function->GetDisplayText()));
    }
}

void cScriptDebuggerFrame::OnReturn(Machine& machine)
{
    cZmScriptDebuggerItem* item = ItemOf(machine);
    if (item == nullptr)
        return;
    --item->GetCallDepth();
    // Calls made while the hook was muted left no name here, so a return can find the list empty.
    if (!m_CallStack.empty())
        m_CallStack.erase(m_CallStack.begin());
    // Told after the depth has dropped, so the policy sees the depth of the caller.
    m_StopPolicy.Returned(*item);
}

// Only changes the policy. A waiting stop loop notices at its next test of IsStopped and lets the
// script go on.
void cScriptDebuggerFrame::Continue(cDebuggerStopPolicy::eCommand command)
{
    m_StopPolicy.Take(command, m_CurrentItem);
}

void cScriptDebuggerFrame::ToggleBreakpoint()
{
    if (m_CurrentItem == nullptr)
        return;
    cZmScriptDebuggerSourceItem* source = m_CurrentItem->FindSource(m_CurrentFileNumber);
    if (source == nullptr)
        return;
    // The selected row gives the line, so without a selection nothing is toggled.
    size_t row = 0;
    while (row < m_SourceRows.size() && !m_SourceRows[row].selected)
        ++row;
    if (row == m_SourceRows.size())
        return;
    const int32_t line = int32_t(row) + 1;
    std::vector<int32_t>& breakpoints = source->GetBreakpoints();
    const auto found = std::find(breakpoints.begin(), breakpoints.end(), line);
    // The last breakpoint takes the place of the removed one, because the order of the list has no
    // meaning. Taking 3 from {3, 7, 9} leaves {9, 7}.
    if (found != breakpoints.end())
    {
        *found = breakpoints.back();
        breakpoints.pop_back();
        m_SourceRows[row].marker = "  ";
    }
    else
    {
        breakpoints.push_back(line);
        m_SourceRows[row].marker = "B ";
    }
    UpdateTreeImages(*m_CurrentItem);
}

// Runs for the lines the machine reports and returns at once unless the policy asks for a stop.
// With a stop it returns only when the stop is over, and that holds the script at this line.
void cScriptDebuggerFrame::OnLine(Machine& machine, int32_t fileNumber, int32_t line)
{
    // A run started from inside a stop (a message the stop's loop dispatched) goes on without stopping.
    if (m_InStop)
        return;
    cZmScriptDebuggerItem* item = ItemOf(machine);
    if (item == nullptr)
        return;
    cZmScriptDebuggerSourceItem* source = item->FindSource(fileNumber);
    if (source == nullptr)
        return;
    const bool stop = m_StopPolicy.StopsAt(*item, *source, line);
    AddScriptNode(*item, false);
    // OnFile adds sources without touching the tree, so those that came after the last build get
    // their nodes here.
    if (m_Tree.Find(item->GetTreeNode()) != nullptr)
        for (int32_t i = 0; i < item->GetSourceCount(); ++i)
        {
            cZmScriptDebuggerSourceItem* other = item->GetSourceItem(i);
            if (m_Tree.Find(other->GetTreeNode()) == nullptr)
                other->GetTreeNode() =
                    m_Tree.Insert(item->GetTreeNode(), GetDebuggerText(other->GetFileName()), kImageSource, other);
        }
    if (stop)
    {
        ShowVariables();
        // The rebuild also drops the bold marks of the last stop, so the new ones must be set
        // after it.
        RebuildTree(true);
        if (tScriptTreeNode* node = m_Tree.Find(item->GetTreeNode()))
        {
            node->bold = true;
            m_Tree.Select(node->id);
        }
        if (tScriptTreeNode* node = m_Tree.Find(source->GetTreeNode()))
            node->bold = true;
        m_CurrentFileNumber = fileNumber;
        ShowSource(*source);
        // Has to come before RunStopLoop, which waits only as long as the policy says it is
        // stopped.
        m_StopPolicy.BeginStop();
        GetTimeManager()->Pause(kScriptDebuggerPauseReason);
        for (size_t i = 0; i < m_SourceRows.size(); ++i)
        {
            m_SourceRows[i].selected = int32_t(i) == line - 1;
            m_SourceRows[i].dropHighlighted = int32_t(i) == line - 1;
        }
        SetToolbar(true);
        m_StoppedSource = source;
        source->GetStoppedLine() = line;
        // This copy keeps the flag readable after the window has been destroyed and its member is
        // gone.
        const std::shared_ptr<bool> alive = m_Alive;
        m_InStop = true;
        const bool stayed = RunStopLoop(alive);
        // m_InStop is a member, so it is written only when the window is still there.
        if (stayed)
            m_InStop = false;
        // Matches the Pause above and is done even when the window has closed. Skipping it would
        // leave the paused domains standing still.
        GetTimeManager()->Resume(kScriptDebuggerPauseReason);
        cZmScriptDebugger::DrawFrameAfterStop();
        // Closed during the stop: nothing of the window is left to set.
        if (!stayed)
            return;
    }
    // Reached after a stop and also for lines without one, so the toolbar and the variables window
    // return to the running state.
    SetToolbar(false);
    m_StoppedSource = nullptr;
    if (m_Variables != nullptr)
        m_Variables->ShowWindow(Platform::kShowHide);
}

// Handles messages until the policy ends the stop or the window is destroyed. Returns whether the
// window still exists, and the caller must not touch it otherwise.
bool cScriptDebuggerFrame::RunStopLoop(const std::shared_ptr<bool>& alive)
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    bool quit = false;
    int32_t quitCode = 0;
    // The flag is tested first because m_StopPolicy is part of the window and must not be read
    // once the window is gone.
    while (*alive && m_StopPolicy.IsStopped())
    {
        Platform::QueuedMessage message;
        // Takes a waiting message if there is one and otherwise blocks for the next. GetMessage
        // also returns false for an ordinary quit, so the exit code and the empty queue must both
        // agree before the input counts as ended.
        if (!desktop.PeekMessage(message, true) && !desktop.GetMessage(message) &&
            message.wParam == uintptr_t(Platform::kExitCodeInputEnded) && desktop.GetQueuedCount() == 0)
        {
            // Nothing can come any more: the stop ends as a failed wait ends it.
            if (*alive)
            {
                m_StopPolicy.EndStop();
                if (m_StoppedSource != nullptr)
                {
                    cString text;
                    text.Format("cScriptDebuggerFrame: no input can come, the stop at %s line %d ends\n",
                                m_StoppedSource->GetFileName().GetText(), int(m_StoppedSource->GetStoppedLine()));
                    Platform::DebugOutput(text.GetText());
                }
            }
            break;
        }
        // Posting the quit again at once would bring it straight back to this loop, so it is held
        // until the loop ends. If several arrive, the last exit code is kept.
        if (message.message == Platform::kMessageQuit)
        {
            // Kept for the application's own loop once the stop is over.
            quit = true;
            quitCode = int32_t(intptr_t(message.wParam));
            continue;
        }
        // Waiting may have handed input on, and input may have closed the window.
        if (*alive && TranslateAccelerator(message))
            continue;
        // Messages are dispatched even after the window has closed, since they may be meant for
        // another window.
        desktop.DispatchMessage(message);
    }
    if (quit)
        desktop.PostQuitMessage(quitCode);
    // Read again after the last dispatch, which may have destroyed the window.
    return *alive;
}
