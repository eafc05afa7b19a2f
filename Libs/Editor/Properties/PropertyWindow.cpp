/*
 * Runs a dialog that shows one object in a property grid, with a combo of the objects shown before
 * and a box describing the current row. Create must succeed before there is a grid; until then
 * settings wait in members, and methods usable that early test m_Grid. SetObject is the centre: it
 * rebuilds the rows, sets the caption and records the object in the history, and the history combo
 * and its two buttons come back to it. Grid events go partly to the grid and partly to this
 * window. Escape, cancel, closing and the shown object's death all hide the window through ShowAt,
 * which keeps the window manager's closed flag in step.
 */
#include "Libs/Editor/Properties/PropertyWindow.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/WindowTypes.h"

namespace
{
constexpr uint32_t kPropertyWindowEscape = 27;
// The keyboard's menu key.
constexpr uint32_t kPropertyWindowMenuKey = 0x5D;
// The command id that OnCommand answers by hiding the window, before the base dialog can see it.
constexpr int32_t kPropertyWindowCancel = 2;

Platform::DialogTemplate MakePropertyWindowTemplate()
{
    using Platform::DialogControlTemplate;
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu |
                   Platform::kStyleThickFrame;
    dialog.rect = {0, 0, 214, 209};
    dialog.caption = "Property Editor";
    dialog.fontName = "MS Sans Serif";
    const uint32_t child = Platform::kStyleChild | Platform::kStyleVisible;
    dialog.controls = {
        DialogControlTemplate{"Grid", "", kPropertyWindowGridId, {0, 16, 214, 171}, child},
        // The closed box: the platform's combo grows over its list only while it is open.
        DialogControlTemplate{"ComboBox", "", kPropertyWindowHistoryId, {1, 1, 180, 13}, child},
        DialogControlTemplate{"Button", "<", kPropertyWindowOlderId, {184, 2, 196, 13}, child},
        DialogControlTemplate{"Button", ">", kPropertyWindowNewerId, {198, 2, 210, 13}, child},
        DialogControlTemplate{"Edit", "", kPropertyWindowDescriptionId, {0, 173, 214, 207}, child},
    };
    return dialog;
}

// Line breaks as the description box shows them: carriage return and line feed.
std::string PropertyWindowDescriptionText(const cString& text)
{
    // Only a line feed without a carriage return before it gains one, so "a\nb" becomes "a\r\nb"
    // while "a\r\nb" stays as it is and is not doubled.
    std::string out;
    for (const char* c = text.GetText(); *c != '\0'; ++c)
    {
        if (*c == '\n' && (out.empty() || out.back() != '\r'))
            out += '\r';
        out += *c;
    }
    return out;
}
} // namespace

const Platform::DialogTemplate& PropertyWindowTemplate()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Platform::DialogTemplate dialog = MakePropertyWindowTemplate();
    return dialog;
}

// The shown object is going, so the window hides. The grid holds a reference of its own that
// clears the rows, which is why no row is touched here. Without a window handle there is nothing
// to hide.
void cPropertyWindow::cWindowObjectRef::OnTargetDying()
{
    if (m_Window.GetHandle() != Platform::kNoWindow)
        m_Window.ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
}

cPropertyWindow::cPropertyWindow(Platform::WindowId parent, int32_t templateId)
    : cEditorDialog(templateId), m_Parent(parent)
{
}

cPropertyWindow::~cPropertyWindow()
{
    // The grid's rows go before the controls they live in.
    m_Grid.reset();
    // Lets go of the object, so that its later death no longer calls back into this window.
    m_Shown = nullptr;
}

bool cPropertyWindow::Create(Platform::WindowId parent)
{
    if (parent != Platform::kNoWindow)
        m_Parent = parent;
    // On failure no grid is made, and the rest of the class goes on as before Create.
    if (!CreateDialog(PropertyWindowTemplate(), m_Parent, GetDialogTemplateId()))
        return false;
    // Runs DoDataExchange, which ties the control members to the dialog's controls; the calls
    // below and the grid work on those members.
    UpdateData(false);
    m_History.SetDropDownList(true);
    m_DescriptionControl.SetMultiLine(true);
    m_DescriptionControl.SetReadOnly(true);
    m_Grid = std::make_unique<cPropertyGrid>(&m_GridControl, m_ProfileName, this);
    // Settings made before Create were only stored in members; the new grid receives them here,
    // before it shows an object.
    m_Grid->SetSorted(m_Sorted);
    m_Grid->SetExpandNodes(m_ExpandNodes);
    m_Grid->SetReadOnly(m_ReadOnly);
    AttachGridEvents();
    m_Layout.AddControl(kPropertyWindowGridId, "R=X+XLEN+NX,B=Y+YLEN+NY");
    m_Layout.AddControl(kPropertyWindowDescriptionId, "T=Y+NY,B=Y+YLEN+NY,R=X+XLEN+NX");
    // The first size message records the window's size: take it now, so later sizes move the controls.
    m_Layout.Layout(GetHandle());
    return true;
}

void cPropertyWindow::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kPropertyWindowGridId, m_GridControl);
    exchange.Control(kPropertyWindowHistoryId, m_History);
    exchange.Control(kPropertyWindowOlderId, m_Older);
    exchange.Control(kPropertyWindowNewerId, m_Newer);
    exchange.Control(kPropertyWindowDescriptionId, m_DescriptionControl);
    exchange.Text(kPropertyWindowDescriptionId, m_Description);
}

// The grid attaches its own handlers first, then some are replaced here. The other way round,
// AttachEvents would overwrite the window's edit and expand handlers.
void cPropertyWindow::AttachGridEvents()
{
    m_Grid->AttachEvents();
    Platform::GridEvents& events = m_GridControl.Events();
    // An edit that ends when no object is shown any more is dropped, as there is nothing to write
    // the value into.
    events.afterEdit = [this](int32_t row, int32_t column) {
        if (GetObject() != nullptr)
            m_Grid->OnAfterEdit(row, column);
    };
    events.cellButton = [this](int32_t row, int32_t) { m_Grid->OnCellButton(row); };
    events.cellChanged = [this](int32_t oldRow, int32_t, int32_t row, int32_t) { OnCellChanged(oldRow, row); };
    // The grid is told only when a node opens; a collapse stops here.
    events.nodeExpanded = [this](int32_t row) {
        if (m_GridControl.GetNodeState(row) != Platform::kGridNodeCollapsed)
            m_Grid->OnNodeExpanded(row);
    };
    events.rightClick = [this](int32_t, int32_t) { ShowRowMenu(); };
    events.keyUp = [this](uint32_t key) {
        if (key == kPropertyWindowEscape)
            ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
        else if (key == kPropertyWindowMenuKey)
            ShowRowMenu();
    };
}

// Opens the menu of the current row's editor at the lower left corner of its Value cell. A row
// without an editor, or an editor without a menu, shows nothing.
void cPropertyWindow::ShowRowMenu()
{
    const int32_t row = m_GridControl.GetRow();
    cPropertyEditor* editor = m_Grid ? m_Grid->GetRowEditor(row) : nullptr;
    std::unique_ptr<Platform::Menu> menu = editor != nullptr ? editor->GetContextMenu() : nullptr;
    if (menu == nullptr)
        return;
    Platform::UiRect cell;
    m_GridControl.GetCellRect(row, kPropertyColumnValue, cell);
    const Platform::UiPoint at = Platform::GetDesktop().ClientToScreen(m_GridControl.GetHandle(), {cell.left, cell.bottom});
    const int32_t command = Platform::TrackPopupMenu(*menu, Platform::kTrackReturnCommand, at, GetHandle());
    // Zero means the menu was left without a choice. The grid is given the row rather than the
    // editor pointer taken before the menu ran.
    if (command != 0)
        m_Grid->RunCommand(row, uint32_t(command));
}

// Reports the new row, lets the old row's editor leave, then lets the new one enter and shows its
// description. If the row stays the same only the report is skipped. The reported point is the
// middle of the Value cell: edges 100 and 180 give 140.
void cPropertyWindow::OnCellChanged(int32_t oldRow, int32_t row)
{
    Platform::UiRect cell;
    if (row != oldRow && m_GridControl.GetCellRect(row, kPropertyColumnValue, cell))
        ReportPropertyRow(m_GridControl.GetText(row, 0),
                          Platform::GetDesktop().ClientToScreen(m_GridControl.GetHandle(), {(cell.left + cell.right) / 2,
                                                                                            (cell.top + cell.bottom) / 2}));
    if (cPropertyEditor* old = m_Grid->GetRowEditor(oldRow))
        old->OnLeaveRow();
    // Fetched only after OnLeaveRow has returned, so the pointer is current whatever that call did
    // to the rows.
    cPropertyEditor* editor = m_Grid->GetRowEditor(row);
    if (editor == nullptr)
        return;
    editor->OnEnterRow();
    // UpdateData(false) carries the member into the description box. A row without an editor
    // returned above, so the previous text stays.
    m_Description = PropertyWindowDescriptionText(editor->GetDescription());
    UpdateData(false);
}

void cPropertyWindow::SetReadOnly(bool readOnly)
{
    m_ReadOnly = readOnly;
    if (m_Grid)
        m_Grid->SetReadOnly(readOnly);
}

// Once there is a grid its flag decides; the member answers only before that.
bool cPropertyWindow::IsReadOnly() const { return m_Grid ? m_Grid->IsReadOnly() : m_ReadOnly; }

void cPropertyWindow::SetSorted(bool sorted)
{
    m_Sorted = sorted;
    if (m_Grid)
        m_Grid->SetSorted(sorted);
}

void cPropertyWindow::SetExpandNodes(bool expand)
{
    m_ExpandNodes = expand;
    if (m_Grid)
        m_Grid->SetExpandNodes(expand);
}

// The name a history line carries, such as "cThing (1f40)": the class name, then the address in
// hexadecimal. Two digits a byte and the terminator make 17 characters for an 8-byte address.
cString cPropertyWindow::HistoryText(const cReferencedObject& object)
{
    // The whole identity, never cut to 32 bits.
    char identity[2 * sizeof(uintptr_t) + 1];
    std::snprintf(identity, sizeof(identity), "%" PRIxPTR, reinterpret_cast<uintptr_t>(&object));
    cString text = object.GetDescriptor()->GetName();
    text += " (";
    text += identity;
    text += ")";
    return text;
}

// Shows an object, or only the Root row for null. If it is the object already shown, the open and
// closed state of its nodes is saved before the rows go and put back on the new ones; another
// object starts with the states the grid gives it.
void cPropertyWindow::SetObject(cReferencedObject* object)
{
    cString caption = m_Title;
    caption += " - <Unknown object>";
    // Must be decided before m_Shown is assigned below, or every object would look like the one
    // already shown.
    const bool same = object != nullptr && object == GetObject();
    if (same && m_Grid)
    {
        // Keyed by the rows' names down from the root, not by the editors' objects: an owned object or a
        // list element may have died since the rows were made (a script's locals leave with its stack).
        m_NodeStates.clear();
        const std::vector<std::string> paths = NodePaths();
        for (int32_t row = 1; row < m_GridControl.GetRowCount(); ++row)
            if (cPropertyEditor* editor = m_Grid->GetRowEditor(row); editor != nullptr && editor->IsNode())
                m_NodeStates[paths[size_t(row)]] = m_GridControl.GetNodeState(row);
    }
    m_Shown = object;
    if (object != nullptr)
    {
        caption = m_Title;
        // An identified object is captioned with its id, as in "Title - id"; another one with its
        // class name in brackets. The kind test is what makes the cast below valid.
        if (object->GetDescriptor()->IsKindOf(cIdentifiedObject::GetClassDescriptor()))
        {
            caption += " - ";
            caption += static_cast<cIdentifiedObject*>(object)->GetStringID();
        }
        else
        {
            caption += " - (";
            caption += object->GetDescriptor()->GetName();
            caption += ")";
        }
    }
    if (IsReadOnly())
        caption += " (Read only)";
    SetWindowText(caption.GetText());
    if (!m_Grid)
        return;
    // Drawing is off until the rows and node states are complete. Clear has to come before
    // ShowObject, which only appends rows.
    m_Grid->SetRedraw(false);
    m_Grid->Clear();
    m_Grid->ShowObject(object);
    m_Grid->RefreshAll();
    if (same)
    {
        // The rows are new, so their paths are worked out again. A node whose path was not saved
        // keeps the state it was built with, and sibling nodes of one name share a path and so the
        // last saved state.
        const std::vector<std::string> paths = NodePaths();
        for (int32_t row = 1; row < m_GridControl.GetRowCount(); ++row)
        {
            cPropertyEditor* editor = m_Grid->GetRowEditor(row);
            if (editor == nullptr || !editor->IsNode())
                continue;
            if (const auto saved = m_NodeStates.find(paths[size_t(row)]); saved != m_NodeStates.end())
                m_GridControl.SetNodeState(row, saved->second);
        }
    }
    m_Grid->SetRedraw(true);
    if (object != nullptr)
        AddToHistory(object);
}

// Answers, by row index, the names from the root down joined by line feeds. For levels 1, 2, 3, 2
// named Root, A, B, C, the row C first drops B and A from the open rows and then becomes
// "Root\nC", while B was "Root\nA\nB".
std::vector<std::string> cPropertyWindow::NodePaths() const
{
    // A row's parent is the nearest row above of a lower level: the rows still open above, by level,
    // are its ancestors. Walking up from each row instead made a window of many rows quadratic.
    const int32_t rows = m_GridControl.GetRowCount();
    // Entry 0, the header row, stays empty; at least one entry is made even when the control has
    // no rows.
    std::vector<std::string> paths(size_t(std::max(rows, 1)));
    std::vector<std::pair<int32_t, int32_t>> open; // level, row
    for (int32_t row = 1; row < rows; ++row)
    {
        const int32_t level = m_GridControl.GetOutlineLevel(row);
        while (!open.empty() && open.back().first >= level)
            open.pop_back();
        const std::string name = m_GridControl.GetText(row, kPropertyColumnName);
        paths[size_t(row)] = level > 0 && !open.empty() ? paths[size_t(open.back().second)] + '\n' + name : name;
        open.emplace_back(level, row);
    }
    return paths;
}

// Needs a non-null object. Entries are kept oldest first, while the combo lists them newest first.
void cPropertyWindow::AddToHistory(cReferencedObject* object)
{
    const int32_t count = GetHistoryCount();
    for (int32_t entry = 0; entry < count; ++entry)
    {
        if (m_HistoryEntries[size_t(entry)].object.Get() == object)
        {
            m_History.SetCurSel(count - 1 - entry);
            return;
        }
    }
    m_HistoryEntries.push_back({HistoryText(*object), tObjectRef<cReferencedObject>(object)});
    // The new entry belongs on top, so the list is filled again from the last entry to the first.
    // Each line's item data holds its entry index, which ShowHistoryLine reads back.
    m_History.ResetContent();
    for (int32_t entry = GetHistoryCount() - 1; entry >= 0; --entry)
    {
        const int32_t line = m_History.AddString(m_HistoryEntries[size_t(entry)].text.GetText());
        m_History.SetItemData(line, uintptr_t(entry));
    }
    m_History.SetCurSel(0);
}

// Lines outside the list are ignored, so callers may step past the end. An entry whose object is
// gone does nothing. SetObject finds the entry again in AddToHistory, so browsing moves the
// selection without reordering the history.
void cPropertyWindow::ShowHistoryLine(int32_t line)
{
    if (line < 0 || line >= m_History.GetCount())
        return;
    const uintptr_t entry = m_History.GetItemData(line);
    if (entry >= m_HistoryEntries.size())
        return;
    if (cReferencedObject* object = m_HistoryEntries[entry].object.Get())
        SetObject(object);
}

// Older entries lie further down the list, hence the step of plus one.
void cPropertyWindow::ShowOlder() { ShowHistoryLine(m_History.GetCurSel() + 1); }

void cPropertyWindow::ShowNewer()
{
    if (m_History.GetCurSel() > 0)
        ShowHistoryLine(m_History.GetCurSel() - 1);
}

void cPropertyWindow::OnHistoryChosen() { ShowHistoryLine(m_History.GetCurSel()); }

void cPropertyWindow::ShowAt(bool show, float x, float y, float width, float height, float column0, float column1,
                             float column2)
{
    cPropertyWindowManager& manager = GetPropertyWindowManager();
    const bool visible = !manager.IsClosed(this);
    // Compares with the manager's record, so a window already shown is neither moved nor resized
    // by another call.
    if (show == visible)
        return;
    manager.SetWindowClosed(this, !show);
    if (show)
    {
        SetWindowPosition(Platform::kNoWindow, int32_t(x), int32_t(y), int32_t(width), int32_t(height),
                          Platform::kPlaceNoZOrder);
        // Widths that add up to zero leave the columns as they are.
        if (column0 + column1 + column2 > 0 && m_Grid)
        {
            m_GridControl.SetColumnWidth(0, int32_t(column0));
            m_GridControl.SetColumnWidth(1, int32_t(column1));
            m_GridControl.SetColumnWidth(2, int32_t(column2));
        }
    }
    ShowWindow(show ? Platform::kShowNormal : Platform::kShowHide);
}

void cPropertyWindow::SaveState(Platform::Profile& profile)
{
    cEditorDialog::SaveState(profile);
    // Uses the section name the grid was made with in Create.
    if (m_Grid)
        m_Grid->SaveColumnWidths(m_ProfileName);
}

bool cPropertyWindow::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    // The low 16 bits hold the control's id and the next 16 its notification code: 0x00010005 is
    // id 5 with code 1.
    const int32_t id = int32_t(wParam & 0xFFFF);
    const int32_t code = int32_t((wParam >> 16) & 0xFFFF);
    if (id == kPropertyWindowHistoryId && code == Platform::kComboSelectionChange)
    {
        OnHistoryChosen();
        return true;
    }
    if (id == kPropertyWindowOlderId && code == Platform::kButtonClicked)
    {
        ShowOlder();
        return true;
    }
    if (id == kPropertyWindowNewerId && code == Platform::kButtonClicked)
    {
        ShowNewer();
        return true;
    }
    if (id == kPropertyWindowCancel)
    {
        ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
        return true;
    }
    return cEditorDialog::OnCommand(wParam, lParam);
}

intptr_t cPropertyWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Size messages that arrive while Create is still building the dialog are left out; Create
    // makes the first Layout call itself once the controls are registered.
    if (message == Platform::kMessageSize && GetHandle() != Platform::kNoWindow && m_Grid)
        m_Layout.Layout(GetHandle());
    // Closing removes the rows and hides the window. Returning here keeps the message from the
    // base class, and the window can be shown again.
    if (message == Platform::kMessageClose)
    {
        if (m_Grid)
            m_Grid->Clear();
        ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
        return 0;
    }
    // However the window comes to be destroyed, the manager must not go on counting it as open;
    // the base class still handles the message.
    if (message == Platform::kMessageDestroy)
        GetPropertyWindowManager().SetWindowClosed(this, true);
    return cEditorDialog::WindowProc(message, wParam, lParam);
}
