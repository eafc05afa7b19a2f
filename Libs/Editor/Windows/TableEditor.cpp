/*
 * Shows a table model in a grid window and carries the user's edits back to it. SetModel marks the
 * grid as unfilled; the next OnPaint reads the model's counts, rebuilds rows and columns once and
 * fills the cells. Grid events run the other way: a before-edit event asks the model whether and
 * how a cell may be edited, and an after-edit event stores the text and reads the cell back. Grid
 * rows are translated to model rows through a number stored in the grid's row setting. The model
 * pointer may be null at any time, so the event handlers test it.
 */
#include "Libs/Editor/Windows/TableEditor.h"

#include <cstdio>
#include <string>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/WindowTypes.h"

Platform::DialogTemplate MakeTableEditorDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu |
                   Platform::kStyleThickFrame;
    dialog.rect = {0, 0, 348, 193};
    dialog.caption = "Table editor";
    dialog.fontName = "MS Sans Serif";
    dialog.controls = {Platform::DialogControlTemplate{"Grid", "", kTableEditorGridId, {0, 0, 348, 193},
                                                       Platform::kStyleChild | Platform::kStyleVisible}};
    return dialog;
}

// The handlers installed by CreateFrom capture this, and m_Grid itself outlives the destructor's
// body, so they are replaced with empty ones here.
cTableEditor::~cTableEditor()
{
    // The grid's events reach this object: none may come while it goes.
    m_Grid.Events() = Platform::GridEvents();
}

bool cTableEditor::Create(Platform::WindowId parent)
{
    static const Platform::DialogTemplate dialog = MakeTableEditorDialogTemplate();
    return CreateFrom(dialog, parent, kTableEditorTemplateId);
}

// The order matters: the window must exist before UpdateData can bind m_Grid to its control, and
// the handlers are installed last. A subclass's template needs a grid with id kTableEditorGridId
// for that binding.
bool cTableEditor::CreateFrom(const Platform::DialogTemplate& dialog, Platform::WindowId parent, int32_t templateId)
{
    if (!CreateDialog(dialog, parent, templateId))
        return false;
    ShowWindow(Platform::kShowHide);
    UpdateData(false);
    Platform::GridEvents& events = m_Grid.Events();
    events.beforeEdit = [this](int32_t row, int32_t column, bool& cancel) { OnBeforeEdit(row, column, cancel); };
    events.afterEdit = [this](int32_t row, int32_t column) { OnAfterEdit(row, column); };
    // Grid events give the row first, while the model's methods take the column first.
    events.cellButton = [this](int32_t row, int32_t column) {
        if (m_Model != nullptr)
            m_Model->OnCellButton(column, row);
    };
    events.cellClicked = [this](int32_t row, int32_t) {
        if (m_Model != nullptr)
            m_Model->OnRowSelected(row);
    };
    return true;
}

void cTableEditor::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kTableEditorGridId, m_Grid);
}

// The base class handles the message first, so the grid is sized or filled after the dialog's own
// processing. A nonzero wParam on the show message means the window is being shown, not hidden.
intptr_t cTableEditor::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const intptr_t result = Platform::DialogWindow::WindowProc(message, wParam, lParam);
    if (message == Platform::kMessageSize)
        ResizeGrid();
    else if (message == Platform::kMessageShowWindow && wParam != 0)
        OnPaint();
    return result;
}

// Attaching the same pointer again is not a no-op: it forces a rebuild, which is how a model with
// a changed shape is picked up. With null, OnPaint returns early and the grid keeps its old texts
// until another model comes.
void cTableEditor::SetModel(cTableModel* model)
{
    m_Model = model;
    m_ColumnCount = -1;
    m_RowCount = -1;
    m_GridConfigured = false;
    m_Filled = false;
    // A shown window repaints at once; a hidden one when it is shown.
    if (GetHandle() != Platform::kNoWindow && IsWindowVisible())
        OnPaint();
}

void cTableEditor::OnPaint()
{
    if (m_Filled || m_Model == nullptr || m_Grid.GetHandle() == Platform::kNoWindow)
        return;
    m_ColumnCount = m_Model->GetColumnCount();
    m_RowCount = m_Model->GetRowCount();
    // Set before ResizeGrid, because the base version of that method does nothing while the window
    // counts as unfilled.
    m_Filled = true;
    ResizeGrid();
    if (!m_GridConfigured)
        ConfigureGrid();
    RefreshAllCells();
}

// Expects a model and the counts that OnPaint has just read from it.
void cTableEditor::ConfigureGrid()
{
    m_GridConfigured = true;
    // Must run before the column count drops to 0, since the save loops over the columns the grid
    // has now.
    SaveColumnWidths();
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(0);
    m_Grid.SetColumnCount(m_ColumnCount);
    // Loads after the new column count is set, for the same reason. Widths belong to a column's
    // index, so column 2 of a new model takes the width last saved for column 2 in that section.
    LoadColumnWidths();
    m_Grid.SetRowCount(m_RowCount);
    m_Grid.SetFixedRows(m_Model->GetFixedRowCount());
    m_Grid.SetFixedColumns(m_Model->GetFixedColumnCount());
    // Gives each row its own index as its model row; GetModelRow reads this number back whenever a
    // cell is filled or stored.
    for (int32_t row = 0; row < m_RowCount; ++row)
        m_Grid.SetCell(Platform::GridCellSetting::RowNumber, row, 0, Platform::Variant(row));
}

void cTableEditor::RefreshAllCells()
{
    // The loops use the grid's own counts, so a model that has changed its size since the last
    // rebuild does not add or remove rows here.
    const int32_t rows = m_Grid.GetRowCount();
    const int32_t columns = m_Grid.GetColumnCount();
    if (m_Model == nullptr)
        return;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            FillCell(column, row);
}

int32_t cTableEditor::GetModelRow(int32_t row) const
{
    int32_t number = row;
    m_Grid.GetCell(Platform::GridCellSetting::RowNumber, row, 0).ToInt(number);
    return number;
}

// Puts the model's present text and colours into one grid cell. When the model gives no colours,
// the cell's colour settings are not touched.
void cTableEditor::FillCell(int32_t column, int32_t row)
{
    if (m_Model == nullptr)
        return;
    const int32_t modelRow = GetModelRow(row);
    m_Grid.SetText(row, column, m_Model->GetCellValue(column, modelRow).Text());
    uint32_t first = 0;
    uint32_t second = 0;
    if (m_Model->GetCellColors(column, modelRow, first, second))
    {
        // The grid takes colour references: red in the low byte.
        const auto reference = [](uint32_t argb) {
            // Alpha and green stay in place while red and blue change places: 0xFF112233 becomes
            // 0xFF332211.
            return int32_t((argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16));
        };
        m_Grid.SetCell(Platform::GridCellSetting::ForeColour, row, column, Platform::Variant(reference(first)));
        m_Grid.SetCell(Platform::GridCellSetting::BackColour, row, column, Platform::Variant(reference(second)));
    }
}

void cTableEditor::OnBeforeEdit(int32_t row, int32_t column, bool& cancel)
{
    if (m_Model == nullptr)
        return;
    // The model hears of the row before the editable test, so it is told even when the edit is
    // then cancelled.
    m_Model->OnBeginEditRow(row);
    if (m_Model->IsReadOnly() || !m_Model->IsCellEditable(column, row))
    {
        cancel = true;
        return;
    }
    std::string list;
    if (m_Model->HasChoiceList(column, row))
    {
        cString choices = m_Model->GetChoiceList(column, row);
        choices.Trim();
        // A cell with a choice list but no choices still gets a nonempty list string; an empty one
        // is what the code uses for a cell without a list.
        list = choices.IsEmpty() ? "Empty list|" : choices.GetText();
    }
    // A cell button takes precedence: "..." replaces a choice list set just above.
    if (m_Model->HasCellButton(column, row))
        list = "...";
    m_Grid.SetEditList(list);
    // The grid writes the edited text into the cell before it tells: a cleared editor falls back on this.
    m_EditStartText = m_Grid.GetText(row, column);
}

// Needs a model; OnAfterEdit checks for one before it calls. Clearing the editor does not clear
// the cell: if it held "12" when the edit began, "12" is written again.
void cTableEditor::ApplyCellEdit(int32_t column, int32_t row)
{
    std::string text = m_Grid.GetEditText();
    if (text.empty())
        text = m_EditStartText;
    m_Model->SetCellValue(column, GetModelRow(row), Platform::Variant(std::string_view(text)));
}

void cTableEditor::OnAfterEdit(int32_t row, int32_t column)
{
    if (m_Model == nullptr)
        return;
    ApplyCellEdit(column, row);
    // Reads the cell back, so the grid shows what the model now holds rather than what was typed.
    FillCell(column, row);
    m_Grid.SetEditList("");
}

// Before the first fill the grid keeps its present size; OnPaint calls this again once it has
// marked the window as filled.
void cTableEditor::ResizeGrid()
{
    if (!m_Filled || m_Grid.GetHandle() == Platform::kNoWindow)
        return;
    Platform::UiRect client;
    if (GetClientRect(client))
        m_Grid.SetWindowPosition(Platform::kNoWindow, 0, 0, client.right - client.left, client.bottom - client.top, 0);
}

// A profile given through SetProfile wins over the application's. The result is null when there is
// neither, and callers must allow for that.
Platform::Profile* cTableEditor::GetColumnProfile() const
{
    if (m_Profile != nullptr)
        return m_Profile;
    cMFCApplication* application = GetMFCApplication();
    return application != nullptr ? &application->GetProfile() : nullptr;
}

void cTableEditor::SaveColumnWidths()
{
    Platform::Profile* profile = GetColumnProfile();
    if (profile == nullptr || GetHandle() == Platform::kNoWindow || m_Grid.GetHandle() == Platform::kNoWindow)
        return;
    const cString section = GetSectionName();
    // "ColWidth" plus the longest 32-bit integer and the terminator takes 20 characters, so 32 is
    // enough.
    char key[32];
    for (int32_t column = 0; column < m_Grid.GetColumnCount(); ++column)
    {
        std::snprintf(key, sizeof key, "ColWidth%d", int(column));
        profile->WriteInt(section.GetText(), key, m_Grid.GetColumnWidth(column));
    }
}

// Without a profile the columns still get the default width, so a width is set for each column
// either way.
void cTableEditor::LoadColumnWidths()
{
    const Platform::Profile* profile = GetColumnProfile();
    const cString section = GetSectionName();
    char key[32];
    for (int32_t column = 0; column < m_Grid.GetColumnCount(); ++column)
    {
        std::snprintf(key, sizeof key, "ColWidth%d", int(column));
        const int32_t width = profile != nullptr ? profile->GetInt(section.GetText(), key, kTableEditorDefaultColumnWidth)
                                                 : kTableEditorDefaultColumnWidth;
        m_Grid.SetColumnWidth(column, width);
    }
}

// Uses the profile passed in, not the one column widths go to, but the same section name.
// RestoreWindowState reads the same two entries back in the same order.
void cTableEditor::SaveWindowState(Platform::Profile& profile) const
{
    const cString section = GetSectionName();
    SaveWindowRect(profile, section.GetText(), *this);
    SaveWindowVisible(profile, section.GetText(), *this);
}

void cTableEditor::RestoreWindowState(const Platform::Profile& profile)
{
    const cString section = GetSectionName();
    LoadWindowRect(profile, section.GetText(), *this);
    LoadWindowVisible(profile, section.GetText(), *this);
}
