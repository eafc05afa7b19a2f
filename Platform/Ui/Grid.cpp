/*
 * Keeps an outline table in memory and carries out the mouse and keyboard actions that select,
 * edit and scroll it. Methods that alter what is shown call Changed, which drops the cached layout
 * and counts a repaint; the next query about geometry or hidden rows builds the layout again.
 * Window messages enter through WindowProc and act mainly through the same selection and editing
 * methods that callers use. Edited text stays apart from its cell until CommitEdit writes it. Row
 * and column positions use -1 for none, and changes to the table's shape must repair them before
 * they index anything.
 */
#include "Platform/Ui/Grid.h"

#include <algorithm>
#include <utility>

#include "Platform/Ui/UiText.h"

namespace Platform
{
namespace
{
// These are Windows virtual-key codes, compared with wParam of key-down messages. Typed characters
// come separately, as character messages.
constexpr uint32_t kGridKeyBack = 0x08;
constexpr uint32_t kGridKeyReturn = 0x0D;
constexpr uint32_t kGridKeyLeft = 0x25;
constexpr uint32_t kGridKeyUp = 0x26;
constexpr uint32_t kGridKeyRight = 0x27;
constexpr uint32_t kGridKeyDown = 0x28;
constexpr uint32_t kGridKeyF2 = 0x71;

// More would be a caller's mistake, not a table: refused before the memory goes.
constexpr int32_t kGridMaxRows = 1 << 20;
constexpr int32_t kGridMaxColumns = 4096;

// An entry's place in the table below is also its index in m_Colours, so the two must keep the
// same order and length.
struct GridColourName
{
    const char* name;
    ColourRef fallback;
};
// The system's window colours until the editors set theirs.
constexpr GridColourName kGridColourNames[9] = {
    {"BackColor", MakeColourRef(255, 255, 255)},     {"BackColorBkg", MakeColourRef(128, 128, 128)},
    {"BackColorSel", MakeColourRef(10, 36, 106)},    {"BackColorFixed", MakeColourRef(212, 208, 200)},
    {"ForeColor", MakeColourRef(0, 0, 0)},           {"ForeColorSel", MakeColourRef(255, 255, 255)},
    {"ForeColorFixed", MakeColourRef(0, 0, 0)},      {"GridColor", MakeColourRef(192, 192, 192)},
    {"TreeColor", MakeColourRef(128, 128, 128)},
};

// The match is exact, case included. The -1 for an unknown name is what makes SetColour and
// GetColour answer false.
int32_t GridColourIndex(std::string_view name)
{
    for (int32_t i = 0; i < 9; ++i)
        if (name == kGridColourNames[i].name)
            return i;
    return -1;
}

} // namespace

// Adding half a pixel before the division rounds to nearest: 22 twips give 29 / 15 = 1 pixel, 23
// give 30 / 15 = 2, and the default width of 960 gives 64. The sum is made in 64 bits because a
// width near the int32_t limit would overflow.
int32_t TwipsToPixels(int32_t twips)
{
    if (twips <= 0)
        return 0;
    const int64_t pixels = (int64_t(twips) + kTwipsPerPixel / 2) / kTwipsPerPixel;
    return int32_t(std::min<int64_t>(pixels, kMaxWindowExtent));
}

// Only the exact text "..." selects the button; every other text that is not empty becomes a
// choice list. For example "|a|b|" loses its leading bar (typing allowed) and its trailing bar,
// which leaves the entries a and b.
GridChoiceList GridChoiceList::Parse(std::string_view text)
{
    GridChoiceList list;
    if (text.empty())
        return list;
    if (text == "...")
    {
        list.kind = Kind::Button;
        return list;
    }
    list.kind = Kind::Choices;
    list.typingAllowed = text.front() == '|';
    if (list.typingAllowed)
        text.remove_prefix(1);
    // Only one trailing bar goes, so "a||" still ends in an empty entry, which lets a list offer a
    // blank choice.
    if (!text.empty() && text.back() == '|')
        text.remove_suffix(1);
    size_t start = 0;
    // The comparison includes the end of the text so that a bar in last place still yields the
    // empty entry after it. The loop leaves through the break once no bar is left.
    while (start <= text.size())
    {
        const size_t bar = text.find('|', start);
        const size_t end = bar == std::string_view::npos ? text.size() : bar;
        list.entries.emplace_back(text.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    // "|" alone lets the user type with nothing to choose from.
    if (list.entries.size() == 1 && list.entries[0].empty())
        list.entries.clear();
    return list;
}

GridControl::GridControl()
{
    for (int32_t i = 0; i < 9; ++i)
        m_Colours[i] = kGridColourNames[i].fallback;
}

GridControl::~GridControl() = default;

bool GridControl::CreateGrid(WindowId parent, int32_t id, const UiRect& rect)
{
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.style = kStyleChild | kStyleVisible;
    creation.parent = parent;
    creation.id = id;
    creation.rect = rect;
    return Create(creation);
}

// The layout is dropped even while painting is off, because hit tests, hidden-row checks and cell
// rectangles must be right at any time. Only the repaint is held back, and it is remembered in
// m_ChangedWhileOff.
void GridControl::Changed()
{
    m_Layout.valid = false;
    if (m_Redraw)
        ++m_Repaints;
    else
        m_ChangedWhileOff = true;
}

// However many changes came while painting was off, switching it on counts one repaint, and none
// if nothing changed.
void GridControl::SetRedraw(bool on)
{
    if (on && !m_Redraw && m_ChangedWhileOff)
        ++m_Repaints;
    m_ChangedWhileOff = false;
    m_Redraw = on;
}

// Passing this check is what makes indexing m_Rows and a row's cells valid. It relies on each row
// holding exactly m_ColumnCount cells, which SetRowCount, SetColumnCount and AddItem keep up.
bool GridControl::IsCell(int32_t row, int32_t column) const
{
    return row >= 0 && row < GetRowCount() && column >= 0 && column < m_ColumnCount;
}

// Brings fixed counts, current cell, selection end, editor and top row back inside the table after
// its shape changed. A current cell that is gone or has become a fixed one is cleared, not moved,
// and no cell-changed event is given.
void GridControl::ClampCurrent()
{
    // The fixed counts come first, since the current cell and the top row are judged against them
    // below.
    m_FixedRows = std::min(m_FixedRows, GetRowCount());
    m_FixedColumns = std::min(m_FixedColumns, m_ColumnCount);
    if (m_Row >= GetRowCount() || m_Column >= m_ColumnCount || m_Row < m_FixedRows || m_Column < m_FixedColumns)
        m_Row = m_Column = m_LastRow = m_LastColumn = -1;
    m_LastRow = std::min(m_LastRow, GetRowCount() - 1);
    m_LastColumn = std::min(m_LastColumn, m_ColumnCount - 1);
    // An editor whose cell no longer exists closes without writing its text; CommitEdit indexes
    // the cell without a check of its own and depends on this.
    if (m_Editing && !IsCell(m_EditRow, m_EditColumn))
        m_Editing = false;
    // std::clamp needs its lower bound to be no greater than its upper one. With every row fixed,
    // count - 1 falls below m_FixedRows, and the inner max prevents that.
    m_TopRow = std::clamp(m_TopRow, m_FixedRows, std::max(m_FixedRows, GetRowCount() - 1));
}

void GridControl::SetRowCount(int32_t rows)
{
    rows = std::clamp(rows, 0, kGridMaxRows);
    // New rows are copies of this one, so it must already have a cell for each column.
    Row blank;
    blank.cells.resize(size_t(m_ColumnCount));
    m_Rows.resize(size_t(rows), blank);
    ClampCurrent();
    Changed();
}

// m_ColumnCount, m_Columns and the cells of every row change together; a row left at the old size
// would break what IsCell promises. Columns dropped here lose their width and hidden flag, and
// come back with defaults if the count grows again.
void GridControl::SetColumnCount(int32_t columns)
{
    columns = std::clamp(columns, 0, kGridMaxColumns);
    m_ColumnCount = columns;
    m_Columns.resize(size_t(columns));
    for (Row& row : m_Rows)
        row.cells.resize(size_t(columns));
    if (m_OutlineColumn >= columns)
        m_OutlineColumn = -1;
    ClampCurrent();
    Changed();
}

void GridControl::SetFixedRows(int32_t rows)
{
    m_FixedRows = std::clamp(rows, 0, GetRowCount());
    ClampCurrent();
    Changed();
}

void GridControl::SetFixedColumns(int32_t columns)
{
    m_FixedColumns = std::clamp(columns, 0, m_ColumnCount);
    ClampCurrent();
    Changed();
}

int32_t GridControl::AddItem(std::string_view texts, int32_t index)
{
    if (index == -1)
        index = GetRowCount();
    // An index equal to the row count is valid and appends. A grid already at its row limit
    // refuses the insertion with the same -1.
    if (index < 0 || index > GetRowCount() || GetRowCount() >= kGridMaxRows)
        return -1;
    Row row;
    row.cells.resize(size_t(m_ColumnCount));
    size_t start = 0;
    // Texts beyond the last column are dropped and columns without a text stay empty: "a\tb\tc"
    // fills two columns with a and b, and in a grid of four leaves the last one blank.
    for (int32_t column = 0; column < m_ColumnCount && start <= texts.size(); ++column)
    {
        const size_t tab = texts.find('\t', start);
        const size_t end = tab == std::string_view::npos ? texts.size() : tab;
        row.cells[size_t(column)].text.assign(texts.substr(start, end - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    m_Rows.insert(m_Rows.begin() + index, std::move(row));
    // What pointed at rows from here on follows them down.
    for (int32_t* at : {&m_Row, &m_LastRow, &m_EditRow})
        if (*at >= index)
            ++*at;
    if (m_Row < m_FixedRows)
        m_Row = m_Column = m_LastRow = m_LastColumn = -1;
    Changed();
    return index;
}

// Positions below the removed row move up by one: with the current row 5 and selection end 8,
// removing row 3 leaves 4 and 7.
bool GridControl::RemoveItem(int32_t row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    m_Rows.erase(m_Rows.begin() + row);
    // The tests for the removed row itself come before the shift below; after it, the same number
    // can stand for the row that moved up into its place.
    if (m_Editing && m_EditRow == row)
        m_Editing = false;
    if (m_Row == row)
        m_Row = m_Column = m_LastRow = m_LastColumn = -1;
    for (int32_t* at : {&m_Row, &m_LastRow, &m_EditRow})
        if (*at > row)
            --*at;
    // The fixed count must shrink before ClampCurrent runs. With one fixed row and the current row
    // 1, removing row 0 makes the current row 0, which would be cleared as a fixed row if the
    // count were still 1.
    if (row < m_FixedRows)
        --m_FixedRows;
    ClampCurrent();
    Changed();
    return true;
}

bool GridControl::SetText(int32_t row, int32_t column, std::string_view text)
{
    if (!IsCell(row, column))
        return false;
    m_Rows[size_t(row)].cells[size_t(column)].text.assign(text);
    Changed();
    return true;
}

std::string GridControl::GetText(int32_t row, int32_t column) const
{
    return IsCell(row, column) ? m_Rows[size_t(row)].cells[size_t(column)].text : std::string();
}

// Works in two passes: the value is converted and checked once, then written to each cell of the
// block. A refused value therefore leaves the whole block untouched.
bool GridControl::SetCell(GridCellSetting setting, int32_t row, int32_t column, int32_t lastRow, int32_t lastColumn,
                          const Variant& value)
{
    if (!IsCell(row, column) || !IsCell(lastRow, lastColumn))
        return false;
    std::string text;
    int32_t number = 0;
    bool unset = false;
    switch (setting)
    {
    case GridCellSetting::Text:
        if (!value.ToText(text))
            return false;
        break;
    case GridCellSetting::Alignment:
    case GridCellSetting::Picture:
    case GridCellSetting::RowNumber:
        if (!value.ToInt(number))
            return false;
        break;
    case GridCellSetting::Checked:
        if (!value.ToInt(number) || number < 0 || number > 2)
            return false;
        break;
    case GridCellSetting::BackColour:
    case GridCellSetting::ForeColour:
        // An empty value is told apart before conversion, because it means no colour of its own
        // rather than a number.
        unset = value.IsEmpty();
        if (!unset && !value.ToInt(number))
            return false;
        break;
    default:
        // The displayed text follows the cell; numbers the grid does not know change nothing.
        return false;
    }
    // The corners may come in either order, so each direction runs from the smaller index to the
    // larger.
    for (int32_t r = std::min(row, lastRow); r <= std::max(row, lastRow); ++r)
        for (int32_t c = std::min(column, lastColumn); c <= std::max(column, lastColumn); ++c)
        {
            Cell& cell = m_Rows[size_t(r)].cells[size_t(c)];
            switch (setting)
            {
            case GridCellSetting::Text:
                cell.text = text;
                break;
            case GridCellSetting::Alignment:
                cell.alignment = number;
                break;
            case GridCellSetting::Picture:
                cell.picture = number;
                break;
            case GridCellSetting::Checked:
                cell.checked = number;
                break;
            case GridCellSetting::BackColour:
                // The mask keeps the 24 colour bits, so a real colour can never equal
                // kGridNoColour, which has all 32 bits set.
                cell.back = unset ? kGridNoColour : uint32_t(number) & 0xFFFFFFu;
                break;
            case GridCellSetting::ForeColour:
                cell.fore = unset ? kGridNoColour : uint32_t(number) & 0xFFFFFFu;
                break;
            case GridCellSetting::RowNumber:
                cell.number = number;
                break;
            default:
                break;
            }
        }
    Changed();
    return true;
}

// An empty result has two meanings: a cell outside the grid, or a colour that was not set.
Variant GridControl::GetCell(GridCellSetting setting, int32_t row, int32_t column) const
{
    if (!IsCell(row, column))
        return {};
    const Cell& cell = m_Rows[size_t(row)].cells[size_t(column)];
    switch (setting)
    {
    case GridCellSetting::Text:
    case GridCellSetting::DisplayText:
        return Variant(std::string_view(cell.text));
    case GridCellSetting::Alignment:
        return Variant(cell.alignment);
    case GridCellSetting::Picture:
        return Variant(cell.picture);
    case GridCellSetting::Checked:
        return Variant(cell.checked);
    case GridCellSetting::BackColour:
        return cell.back == kGridNoColour ? Variant() : Variant(int32_t(cell.back));
    case GridCellSetting::ForeColour:
        return cell.fore == kGridNoColour ? Variant() : Variant(int32_t(cell.fore));
    case GridCellSetting::RowNumber:
        return Variant(cell.number);
    }
    return {};
}

// A width of -1 is stored as it is and turned into the default by GetColumnWidth. Zero is accepted
// and gives a column of no pixels that does not count as hidden.
bool GridControl::SetColumnWidth(int32_t column, int32_t twips)
{
    if (column < 0 || column >= m_ColumnCount || twips < -1)
        return false;
    m_Columns[size_t(column)].twips = twips;
    Changed();
    return true;
}

int32_t GridControl::GetColumnWidth(int32_t column) const
{
    if (column < 0 || column >= m_ColumnCount)
        return 0;
    const int32_t twips = m_Columns[size_t(column)].twips;
    return twips < 0 ? kDefaultColumnTwips : twips;
}

int32_t GridControl::GetColumnPixels(int32_t column) const
{
    return IsColumnHidden(column) ? 0 : TwipsToPixels(GetColumnWidth(column));
}

bool GridControl::SetColumnHidden(int32_t column, bool hidden)
{
    if (column < 0 || column >= m_ColumnCount)
        return false;
    m_Columns[size_t(column)].hidden = hidden;
    // The current cell may not lie in a hidden column, so it is cleared together with the
    // selection, without a cell-changed event.
    if (hidden && m_Column == column)
        m_Row = m_Column = m_LastRow = m_LastColumn = -1;
    Changed();
    return true;
}

// A column outside the grid counts as hidden, so callers get a width of 0 for it and no separate
// range check is needed.
bool GridControl::IsColumnHidden(int32_t column) const
{
    return column < 0 || column >= m_ColumnCount || m_Columns[size_t(column)].hidden;
}

bool GridControl::SetOutlineLevel(int32_t row, int32_t level)
{
    if (row < 0 || row >= GetRowCount() || level < 0)
        return false;
    m_Rows[size_t(row)].level = level;
    Changed();
    return true;
}

int32_t GridControl::GetOutlineLevel(int32_t row) const
{
    return row >= 0 && row < GetRowCount() ? m_Rows[size_t(row)].level : 0;
}

// Looking at the next row is enough, because a node's descendants follow it directly. Fixed rows
// and the last row are never nodes.
bool GridControl::HasChildren(int32_t row) const
{
    return row >= m_FixedRows && row + 1 < GetRowCount() && m_Rows[size_t(row) + 1].level > m_Rows[size_t(row)].level;
}

// Unlike columns, a row outside the grid answers false here, as do fixed rows, so a caller that
// needs a real row must check the range itself.
bool GridControl::IsRowHidden(int32_t row) const
{
    if (row < m_FixedRows || row >= GetRowCount())
        return false;
    UpdateLayout();
    return m_Layout.hidden[size_t(row)] != 0;
}

// Rebuilds the cached positions in one pass over the rows and one over the columns. It is const
// and writes the mutable m_Layout, so queries can call it freely; while the cache is valid it
// returns at once.
void GridControl::UpdateLayout() const
{
    if (m_Layout.valid && m_Layout.hidden.size() == m_Rows.size() && m_Layout.columnLeft.size() == m_Columns.size() + 1)
        return;
    // A collapsed node hides the rows after it that are deeper, up to the first that is not: its
    // descendants, each row's owner being the nearest shallower row above it.
    m_Layout.hidden.assign(m_Rows.size(), 0);
    m_Layout.rowTop.assign(m_Rows.size(), -1);
    int32_t collapsedLevel = -1;
    // Scrolled rows start below the fixed ones: with two fixed rows the first lies at 36 pixels.
    int32_t top = m_FixedRows * kRowHeight;
    for (int32_t row = 0; row < GetRowCount(); ++row)
    {
        if (row < m_FixedRows)
        {
            m_Layout.rowTop[size_t(row)] = row * kRowHeight;
            continue;
        }
        const Row& entry = m_Rows[size_t(row)];
        // With levels 0, 1, 2, 1, 0 and the first row collapsed, rows 1 to 3 are hidden and row 4
        // ends the run. A collapsed node inside the run is skipped as well, so it cannot replace
        // the outer level with its deeper one.
        if (collapsedLevel >= 0 && entry.level > collapsedLevel)
        {
            m_Layout.hidden[size_t(row)] = 1;
            continue;
        }
        collapsedLevel = entry.state == kGridNodeCollapsed ? entry.level : -1;
        // Rows above the top row get no position but still pass through the collapse test above,
        // since a collapsed node that is scrolled away must go on hiding its descendants.
        if (row >= m_TopRow)
        {
            m_Layout.rowTop[size_t(row)] = top;
            top += kRowHeight;
        }
    }
    // The extra last entry is the right edge of the last column, so each column spans entry c to
    // entry c + 1. Widths of 64, hidden and 64 give 0, 64, 64, 128.
    m_Layout.columnLeft.assign(m_Columns.size() + 1, 0);
    for (size_t column = 0; column < m_Columns.size(); ++column)
        m_Layout.columnLeft[column + 1] = m_Layout.columnLeft[column] + GetColumnPixels(int32_t(column));
    m_Layout.valid = true;
}

bool GridControl::SetNodeState(int32_t row, int32_t state)
{
    if (row < 0 || row >= GetRowCount() || (state != kGridNodeExpanded && state != kGridNodeCollapsed))
        return false;
    Row& node = m_Rows[size_t(row)];
    // Setting the state a row already has succeeds without a repaint or an event.
    if (node.state == state)
        return true;
    node.state = state;
    // This must come before the IsRowHidden calls below, which would otherwise answer from the
    // layout made before the collapse.
    Changed();
    if (state == kGridNodeCollapsed)
    {
        // The editor is closed before the current cell moves, so SetCurrentCell does not commit
        // the text and no after-edit event is given.
        if (m_Editing && IsRowHidden(m_EditRow))
            m_Editing = false;
        // The current cell does not stay where no one can see it.
        if (m_Row > row && IsRowHidden(m_Row))
        {
            SetCurrentCell(row, m_Column);
        }
    }
    else if (m_Events.nodeExpanded && HasChildren(row))
        m_Events.nodeExpanded(row);
    return true;
}

int32_t GridControl::GetNodeState(int32_t row) const
{
    return row >= 0 && row < GetRowCount() ? m_Rows[size_t(row)].state : kGridNodeExpanded;
}

bool GridControl::SetRowData(int32_t row, const Variant& data)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    // Row data takes no part in the layout, so storing it asks for no repaint.
    m_Rows[size_t(row)].data = data;
    return true;
}

Variant GridControl::GetRowData(int32_t row) const
{
    return row >= 0 && row < GetRowCount() ? m_Rows[size_t(row)].data : Variant();
}

bool GridControl::SetCurrentCell(int32_t row, int32_t column)
{
    if (row < m_FixedRows || row >= GetRowCount() || column < m_FixedColumns || column >= m_ColumnCount ||
        IsColumnHidden(column) || IsRowHidden(row))
        return false;
    // An open editor on another cell is committed before the move, so its after-edit event reaches
    // the handler ahead of cell-changed.
    if (m_Editing && (row != m_EditRow || column != m_EditColumn))
        CommitEdit();
    const int32_t oldRow = m_Row;
    const int32_t oldColumn = m_Column;
    m_Row = m_LastRow = row;
    m_Column = m_LastColumn = column;
    Changed();
    // Setting the same cell again still collapses the selection to it and counts a repaint, but
    // gives no event. The old position is -1, -1 when there was no current cell.
    if ((oldRow != row || oldColumn != column) && m_Events.cellChanged)
        m_Events.cellChanged(oldRow, oldColumn, row, column);
    return true;
}

// The current cell stays as the anchor and only the far end moves, so repeated calls can grow or
// shrink the block. The event is given on each success, even for an unchanged block.
bool GridControl::SelectTo(int32_t lastRow, int32_t lastColumn)
{
    if (m_Row < 0 || lastRow < m_FixedRows || lastRow >= GetRowCount() || lastColumn < m_FixedColumns ||
        lastColumn >= m_ColumnCount)
        return false;
    m_LastRow = lastRow;
    m_LastColumn = lastColumn;
    Changed();
    if (m_Events.selectionChanged)
        m_Events.selectionChanged(GetSelection());
    return true;
}

// The anchor may lie below or to the right of the far end: current cell (5, 3) and end (2, 4) give
// rows 2 to 5 and columns 3 to 4. Without a current cell all four members are -1.
GridBlock GridControl::GetSelection() const
{
    if (m_Row < 0)
        return {};
    return {std::min(m_Row, m_LastRow), std::min(m_Column, m_LastColumn), std::max(m_Row, m_LastRow),
            std::max(m_Column, m_LastColumn)};
}

bool GridControl::SetColour(std::string_view name, ColourRef colour)
{
    const int32_t index = GridColourIndex(name);
    if (index < 0)
        return false;
    m_Colours[index] = colour & 0xFFFFFFu;
    Changed();
    return true;
}

bool GridControl::GetColour(std::string_view name, ColourRef& colour) const
{
    const int32_t index = GridColourIndex(name);
    if (index < 0)
        return false;
    colour = m_Colours[index];
    return true;
}

// False means that the caller still has to draw the text: owner drawing is off, there is no
// handler, the cell is not shown, or the handler left done unset.
bool GridControl::DrawCell(Canvas& canvas, int32_t row, int32_t column)
{
    UiRect rect;
    if (!m_OwnerDraw || !m_Events.drawCell || !GetCellRect(row, column, rect))
        return false;
    canvas.SetClip(rect);
    bool done = false;
    m_Events.drawCell(canvas, row, column, rect, done);
    canvas.ResetClip();
    return done;
}

void GridControl::SetTopRow(int32_t row)
{
    m_TopRow = std::clamp(row, m_FixedRows, std::max(m_FixedRows, GetRowCount() - 1));
    Changed();
}

// A row above the view becomes the top row. For a row below it, the shown rows from the top row
// down to it are collected, and the view starts as many entries from the end as fit.
void GridControl::ShowCell(int32_t row, int32_t)
{
    if (row < m_FixedRows || row >= GetRowCount())
        return;
    if (row < m_TopRow)
    {
        SetTopRow(row);
        return;
    }
    UiRect client;
    GetClientRect(client);
    // A client height of 200 with one fixed row leaves 182 pixels, so 10 whole rows fit; if 12
    // shown rows lead to the target, the third becomes the top row. At least one row is assumed,
    // which keeps the index below in range.
    const int32_t fits = std::max(1, (client.Height() - m_FixedRows * kRowHeight) / kRowHeight);
    std::vector<int32_t> shown;
    for (int32_t r = m_TopRow; r <= row; ++r)
        if (!IsRowHidden(r))
            shown.push_back(r);
    if (int32_t(shown.size()) > fits)
        SetTopRow(shown[shown.size() - size_t(fits)]);
}

// rect is written only on success. Fixed cells have a rectangle at any scroll position, since
// their tops do not depend on the top row.
bool GridControl::GetCellRect(int32_t row, int32_t column, UiRect& rect) const
{
    if (!IsCell(row, column) || IsColumnHidden(column))
        return false;
    UpdateLayout();
    const int32_t top = m_Layout.rowTop[size_t(row)];
    if (top < 0)
        return false;
    rect = {m_Layout.columnLeft[size_t(column)], top, m_Layout.columnLeft[size_t(column) + 1], top + kRowHeight};
    return true;
}

// The column is the first whose right edge lies beyond the point, then the row is the one whose 18
// pixels hold it. On failure column may already have been changed, so callers must not use the
// outputs after false.
bool GridControl::CellAt(UiPoint client, int32_t& row, int32_t& column) const
{
    if (client.x < 0 || client.y < 0)
        return false;
    UpdateLayout();
    column = -1;
    for (int32_t c = 0; c < m_ColumnCount; ++c)
        if (client.x < m_Layout.columnLeft[size_t(c) + 1] && !IsColumnHidden(c))
        {
            column = c;
            break;
        }
    if (column < 0)
        return false;
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        const int32_t top = m_Layout.rowTop[size_t(r)];
        if (top >= 0 && client.y >= top && client.y < top + kRowHeight)
        {
            row = r;
            return true;
        }
    }
    return false;
}

// One step more than the level, so the text starts to the right of the node box: at level 2 the
// box begins at 24 pixels and the text at 36.
int32_t GridControl::GetTreeIndent(int32_t row) const
{
    return row >= m_FixedRows && row < GetRowCount() ? (GetOutlineLevel(row) + 1) * kTreeIndent : 0;
}

bool GridControl::GetNodeButtonRect(int32_t row, UiRect& rect) const
{
    UiRect cell;
    if (m_OutlineColumn < 0 || !HasChildren(row) || !GetCellRect(row, m_OutlineColumn, cell))
        return false;
    const int32_t left = cell.left + GetOutlineLevel(row) * kTreeIndent;
    // The box is cut at the cell's right edge; when the indent reaches past that edge nothing is
    // left and the answer is false.
    rect = {left, cell.top, std::min(left + kTreeIndent, cell.right), cell.bottom};
    return !rect.IsEmpty();
}

void GridControl::SetEditList(std::string_view text)
{
    m_NextChoices = GridChoiceList::Parse(text);
}

// Answers true if an editor is already open, without asking the before-edit handler again. A
// handler may call SetEditList, because the list is taken only after it returns.
bool GridControl::StartEdit()
{
    if (m_Editing || m_Row < 0)
        return m_Editing;
    // The position is copied because the handler may move the current cell or change the table;
    // that is also why IsCell is asked again afterwards.
    const int32_t row = m_Row;
    const int32_t column = m_Column;
    bool cancel = false;
    if (m_Events.beforeEdit)
        m_Events.beforeEdit(row, column, cancel);
    // The list was set for this attempt, whatever came of it.
    GridChoiceList choices = std::exchange(m_NextChoices, {});
    if (cancel || !IsCell(row, column))
        return false;
    Cell& cell = m_Rows[size_t(row)].cells[size_t(column)];
    if (cell.checked == 1 || cell.checked == 2)
    {
        // A check box is ticked or cleared at once; no text editor opens over it.
        cell.checked = cell.checked == 1 ? 2 : 1;
        Changed();
        if (m_Events.afterEdit)
            m_Events.afterEdit(row, column);
        return true;
    }
    m_EditChoices = std::move(choices);
    m_Editing = true;
    m_EditRow = row;
    m_EditColumn = column;
    m_EditText = GetText(row, column);
    Changed();
    return true;
}

// The new text goes only to the editor; the cell keeps its old text until CommitEdit.
bool GridControl::SetEditText(std::string_view text)
{
    if (!m_Editing || (m_EditChoices.kind == GridChoiceList::Kind::Choices && !m_EditChoices.typingAllowed))
        return false;
    m_EditText.assign(text);
    Changed();
    return true;
}

// Works for lists with and without typing, and closes the editor at once through CommitEdit.
bool GridControl::ChooseEntry(size_t index)
{
    if (!m_Editing || m_EditChoices.kind != GridChoiceList::Kind::Choices || index >= m_EditChoices.entries.size())
        return false;
    m_EditText = m_EditChoices.entries[index];
    return CommitEdit();
}

bool GridControl::CommitEdit()
{
    if (!m_Editing)
        return false;
    // The editor counts as closed before the event is given, so a handler that moves the current
    // cell or starts another edit does not commit this one a second time.
    m_Editing = false;
    const int32_t row = m_EditRow;
    const int32_t column = m_EditColumn;
    m_Rows[size_t(row)].cells[size_t(column)].text = m_EditText;
    Changed();
    if (m_Events.afterEdit)
        m_Events.afterEdit(row, column);
    return true;
}

// The cell keeps its text and no after-edit event is given.
void GridControl::CancelEdit()
{
    if (!m_Editing)
        return;
    m_Editing = false;
    Changed();
}

bool GridControl::GetCellButtonRect(UiRect& rect) const
{
    UiRect cell;
    if (!m_Editing || m_EditChoices.kind != GridChoiceList::Kind::Button || !GetCellRect(m_EditRow, m_EditColumn, cell))
        return false;
    // The button is a square of one row height at the cell's right edge; in a narrower column it
    // takes up the whole cell.
    rect = {std::max(cell.left, cell.right - kRowHeight), cell.top, cell.right, cell.bottom};
    return true;
}

// The editor stays open, so the handler can put its result in with SetEditText or commit it.
bool GridControl::PressCellButton()
{
    if (!m_Editing || m_EditChoices.kind != GridChoiceList::Kind::Button)
        return false;
    if (m_Events.cellButton)
        m_Events.cellButton(m_EditRow, m_EditColumn);
    return true;
}

// Only the sign of rows counts: the current cell goes to the nearest shown row in that direction,
// passing over collapsed descendants, and stays put at either end.
void GridControl::MoveCurrentBy(int32_t rows)
{
    if (m_Row < 0)
        return;
    const int32_t step = rows < 0 ? -1 : 1;
    for (int32_t r = m_Row + step; r >= m_FixedRows && r < GetRowCount(); r += step)
        if (!IsRowHidden(r))
        {
            SetCurrentCell(r, m_Column);
            ShowCell(r, m_Column);
            return;
        }
}

void GridControl::OnMouseDown(UiPoint client, bool extend)
{
    UiRect button;
    // The button lies inside the edited cell, so it is tried first; otherwise the press would
    // count as a click on that cell.
    if (GetCellButtonRect(button) && button.Contains(client))
    {
        PressCellButton();
        return;
    }
    int32_t row = 0;
    int32_t column = 0;
    if (!CellAt(client, row, column))
        return;
    // A press inside the edited cell leaves the editor open, while one on any other cell, fixed
    // ones included, commits it.
    if (m_Editing && (row != m_EditRow || column != m_EditColumn))
        CommitEdit();
    // This comes before the test for fixed cells because the outline column may itself be a fixed
    // column. Toggling a node gives no cell-clicked event and does not select the cell.
    if (column == m_OutlineColumn && GetNodeButtonRect(row, button) && button.Contains(client))
    {
        SetNodeState(row, GetNodeState(row) == kGridNodeCollapsed ? kGridNodeExpanded : kGridNodeCollapsed);
        return;
    }
    if (row < m_FixedRows || column < m_FixedColumns)
        return;
    if (m_Events.cellClicked)
        m_Events.cellClicked(row, column);
    // With Shift held the block is extended from the current cell. Otherwise the first press on a
    // cell makes it current and a later one opens its editor.
    if (extend && m_Row >= 0)
        SelectTo(row, column);
    else if (row == m_Row && column == m_Column)
        StartEdit();
    else
        SetCurrentCell(row, column);
}

intptr_t GridControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageLButtonDown:
        SetFocus();
        OnMouseDown({LowSigned(lParam), HighSigned(lParam)}, (wParam & kMouseKeyShift) != 0);
        return 0;
    case kMessageLButtonDoubleClick:
    {
        // The second press of a double click is a click on its cell as well.
        int32_t row = 0;
        int32_t column = 0;
        if (m_Events.cellClicked && CellAt({LowSigned(lParam), HighSigned(lParam)}, row, column) &&
            row >= m_FixedRows && column >= m_FixedColumns)
            m_Events.cellClicked(row, column);
        if (m_Events.doubleClick)
            m_Events.doubleClick();
        return 0;
    }
    case kMessageRButtonDown:
    {
        SetFocus();
        int32_t row = 0;
        int32_t column = 0;
        if (!CellAt({LowSigned(lParam), HighSigned(lParam)}, row, column) || row < m_FixedRows)
            return 0;
        if (m_Editing)
            CommitEdit();
        // A press on a fixed column selects the first free column of that row, so a row can be
        // picked by its header.
        SetCurrentCell(row, std::max(column, m_FixedColumns));
        return 0;
    }
    case kMessageRButtonUp:
    {
        int32_t row = 0;
        int32_t column = 0;
        // The event is given only when the button is released on the current row, so a press on a
        // header row or a drag to another row opens nothing.
        if (m_Events.rightClick && CellAt({LowSigned(lParam), HighSigned(lParam)}, row, column) && row == m_Row)
            m_Events.rightClick(row, column);
        return 0;
    }
    case kMessageKeyUp:
        if (m_Events.keyUp)
            m_Events.keyUp(uint32_t(wParam));
        return 0;
    case kMessageKeyDown:
        // While the editor is open it takes every key-down, so the arrow keys cannot move the
        // current cell away from under it.
        if (m_Editing)
        {
            const bool choices = m_EditChoices.kind == GridChoiceList::Kind::Choices && !m_EditChoices.entries.empty();
            if (wParam == kGridKeyReturn)
                CommitEdit();
            else if (wParam == kVirtualKeyEscape)
                CancelEdit();
            else if (wParam == kGridKeyBack && (!choices || m_EditChoices.typingAllowed) && !m_EditText.empty())
            {
                UiText::EraseLastCharacter(m_EditText);
                Changed();
            }
            else if (choices && (wParam == kGridKeyDown || wParam == kGridKeyUp))
            {
                const auto& entries = m_EditChoices.entries;
                const auto found = std::find(entries.begin(), entries.end(), m_EditText);
                // When the text matches no entry, the start lies just outside the list, so Down
                // picks the first entry and Up the last. From b in a, b, c, Down gives c, and a
                // further Down stays there because the ends do not wrap.
                ptrdiff_t at = found == entries.end() ? (wParam == kGridKeyDown ? -1 : ptrdiff_t(entries.size()))
                                                      : found - entries.begin();
                at = std::clamp<ptrdiff_t>(at + (wParam == kGridKeyDown ? 1 : -1), 0, ptrdiff_t(entries.size()) - 1);
                m_EditText = entries[size_t(at)];
                Changed();
            }
            return 0;
        }
        if (wParam == kGridKeyReturn || wParam == kGridKeyF2)
            StartEdit();
        else if (wParam == kGridKeyUp || wParam == kGridKeyDown)
            MoveCurrentBy(wParam == kGridKeyUp ? -1 : 1);
        else if ((wParam == kGridKeyLeft || wParam == kGridKeyRight) && m_Row >= 0)
        {
            const int32_t step = wParam == kGridKeyLeft ? -1 : 1;
            // SetCurrentCell refuses hidden columns, so the loop goes on until it finds a shown
            // one or runs out of columns.
            for (int32_t c = m_Column + step; c >= m_FixedColumns && c < m_ColumnCount; c += step)
                if (SetCurrentCell(m_Row, c))
                    break;
        }
        return 0;
    case kMessageChar:
    {
        // Control characters are not text: Return, Backspace and Escape have already done their
        // work as key-down messages.
        if (wParam < 0x20 || wParam == 0x7F)
            return 0;
        const bool opened = !m_Editing;
        if (opened && !StartEdit())
            return 0;
        // In a list without typing the character is dropped, but it may just have opened the
        // editor, whose entries the arrow keys can then walk through.
        if (m_EditChoices.kind == GridChoiceList::Kind::Choices && !m_EditChoices.typingAllowed)
            return 0;
        // A character that opens the editor replaces the text, as a spreadsheet's does.
        if (opened)
            m_EditText.clear();
        UiText::AppendUtf8(m_EditText, uint32_t(wParam));
        Changed();
        return 0;
    }
    default:
        return WindowObject::WindowProc(message, wParam, lParam);
    }
}
} // namespace Platform
