// The editors' outline grid control: a child window of rows and columns with fixed (header) rows and
// columns, cell texts and settings, column widths in twips, hidden columns, per-row data, outline levels
// with a tree drawn in one column, a current cell and a selected block, an in-place editor with an
// optional choice list, owner drawing through a Canvas, and the events the property and table windows
// handle. The model is the truth; a drawer (Platform/Ui/ImGui) only reads it, and a person's mouse and
// keys reach it as the window's messages. Main thread only. Event handlers may change the grid (rows,
// cells) but not destroy its window while an event is being delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Variant.h"

namespace Platform
{
// Screen twips: 15 to the pixel at the editors' 96 dots an inch.
constexpr int32_t kTwipsPerPixel = 15;
// Rounded to the nearest pixel; a negative width counts as 0 and the result stays within a window's extent.
int32_t TwipsToPixels(int32_t twips);

// The cell settings by the numbers the editors pass.
enum class GridCellSetting : int32_t
{
    Text = 0,
    Alignment = 2,
    Picture = 3,
    Checked = 5,      // 0 none, 1 checked, 2 unchecked
    BackColour = 6,   // a colour reference; an empty value gives the grid's own back
    ForeColour = 7,
    DisplayText = 19, // read only: the text as drawn
    RowNumber = 20,   // a number the caller keeps with the cell (the table window's model row)
};

// The node states of an outline row.
constexpr int32_t kGridNodeExpanded = 0;
constexpr int32_t kGridNodeCollapsed = 2;

// The in-place editor's choices, read from the text the editors give: "" free text, "..." free text with
// a button in the cell, "a|b|c" a drop-down of a, b and c (one trailing "|" ends the list without an empty
// entry, so "Empty list|" is the one entry "Empty list"), and a leading "|" lets the user type besides.
struct GridChoiceList
{
    enum class Kind : uint8_t
    {
        FreeText,
        Button,
        Choices,
    };
    Kind kind = Kind::FreeText;
    bool typingAllowed = true;
    std::vector<std::string> entries;

    static GridChoiceList Parse(std::string_view text);
};

// A block of cells, first row and column to last, ordered (first <= last).
struct GridBlock
{
    int32_t row = -1;
    int32_t column = -1;
    int32_t lastRow = -1;
    int32_t lastColumn = -1;
    friend bool operator==(const GridBlock&, const GridBlock&) = default;
};

struct GridEvents
{
    // Before the in-place editor opens; setting cancel keeps it closed.
    std::function<void(int32_t row, int32_t column, bool& cancel)> beforeEdit;
    // After the edited text went into the cell.
    std::function<void(int32_t row, int32_t column)> afterEdit;
    // The button of a "..." cell was pressed.
    std::function<void(int32_t row, int32_t column)> cellButton;
    // The current cell moved.
    std::function<void(int32_t oldRow, int32_t oldColumn, int32_t row, int32_t column)> cellChanged;
    std::function<void()> doubleClick;
    // The right button let go over a cell, which its press made current (a row's menu opens here).
    std::function<void(int32_t row, int32_t column)> rightClick;
    std::function<void(uint32_t key)> keyUp;
    // A collapsed node was opened (by the user or by SetNodeState).
    std::function<void(int32_t row)> nodeExpanded;
    // With owner drawing on, before a cell is drawn: the canvas clipped to the cell's rectangle; done
    // keeps the grid from drawing the cell's text itself.
    std::function<void(Canvas& canvas, int32_t row, int32_t column, const UiRect& rect, bool& done)> drawCell;
    std::function<void(const GridBlock& block)> selectionChanged;
    // The left button went down on a cell below the header rows, the same cell again and the second press
    // of a double click included.
    std::function<void(int32_t row, int32_t column)> cellClicked;
};

// Colour reference of a grid colour or cell colour that is not set.
constexpr uint32_t kGridNoColour = 0xFFFFFFFFu;

class GridControl : public WindowObject
{
  public:
    // A row's height in pixels, the tree's indent a level, and a width in twips for new columns.
    static constexpr int32_t kRowHeight = 18;
    static constexpr int32_t kTreeIndent = 12;
    static constexpr int32_t kDefaultColumnTwips = 960;

    GridControl();
    ~GridControl() override;

    // A visible child window of parent at rect (the parent's client coordinates).
    bool CreateGrid(WindowId parent, int32_t id, const UiRect& rect);

    GridEvents& Events() { return m_Events; }

    // Rows and columns. New rows and columns are empty; shrinking drops the last ones. Fixed counts are at
    // most the counts.
    void SetRowCount(int32_t rows);
    void SetColumnCount(int32_t columns);
    int32_t GetRowCount() const { return int32_t(m_Rows.size()); }
    int32_t GetColumnCount() const { return m_ColumnCount; }
    void SetFixedRows(int32_t rows);
    void SetFixedColumns(int32_t columns);
    int32_t GetFixedRows() const { return m_FixedRows; }
    int32_t GetFixedColumns() const { return m_FixedColumns; }
    // Inserts a row at index (-1 appends) with tab-separated texts for its columns; answers its index,
    // or -1 for an index outside 0..rows. The row is at outline level 0 without data.
    int32_t AddItem(std::string_view texts, int32_t index = -1);
    bool RemoveItem(int32_t row);

    // Cells. False (and nothing changed) outside the grid or for a value the setting cannot take.
    bool SetText(int32_t row, int32_t column, std::string_view text);
    std::string GetText(int32_t row, int32_t column) const;
    // One setting over the block from (row, column) to (lastRow, lastColumn), either order.
    bool SetCell(GridCellSetting setting, int32_t row, int32_t column, int32_t lastRow, int32_t lastColumn,
                 const Variant& value);
    bool SetCell(GridCellSetting setting, int32_t row, int32_t column, const Variant& value)
    {
        return SetCell(setting, row, column, row, column, value);
    }
    // Empty outside the grid; colours unset give an empty value.
    Variant GetCell(GridCellSetting setting, int32_t row, int32_t column) const;

    // Columns. Widths in twips; -1 gives the default width.
    bool SetColumnWidth(int32_t column, int32_t twips);
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetColumnPixels(int32_t column) const; // 0 while hidden
    bool SetColumnHidden(int32_t column, bool hidden);
    bool IsColumnHidden(int32_t column) const;

    // Outline. Level 0 up; a row is a node when the row after it is deeper. A row under a collapsed
    // node is hidden. The tree is drawn in the outline column (-1: none).
    bool SetOutlineLevel(int32_t row, int32_t level);
    int32_t GetOutlineLevel(int32_t row) const;
    // kGridNodeExpanded or kGridNodeCollapsed; other states are refused. Expanding a collapsed row gives
    // the node-expanded event; collapsing one over the current cell moves the current cell to it.
    bool SetNodeState(int32_t row, int32_t state);
    int32_t GetNodeState(int32_t row) const;
    bool HasChildren(int32_t row) const;
    bool IsRowHidden(int32_t row) const;
    void SetOutlineColumn(int32_t column) { m_OutlineColumn = column; Changed(); }
    int32_t GetOutlineColumn() const { return m_OutlineColumn; }

    bool SetRowData(int32_t row, const Variant& data);
    Variant GetRowData(int32_t row) const;

    // The current cell: only a shown cell outside the fixed rows and columns. Gives cell-changed when it
    // moves, and the selection becomes that cell.
    bool SetCurrentCell(int32_t row, int32_t column);
    int32_t GetRow() const { return m_Row; }
    int32_t GetColumn() const { return m_Column; }
    // From the current cell to (lastRow, lastColumn).
    bool SelectTo(int32_t lastRow, int32_t lastColumn);
    GridBlock GetSelection() const;

    // Colours by the names the editors set ("BackColor", "BackColorBkg", "BackColorSel",
    // "BackColorFixed", "ForeColor", "ForeColorSel", "ForeColorFixed", "GridColor", "TreeColor");
    // false for any other name.
    bool SetColour(std::string_view name, ColourRef colour);
    bool GetColour(std::string_view name, ColourRef& colour) const;

    // Painting: while off, changes are not shown; switching it on shows them once.
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return m_Redraw; }
    // Repaints asked so far (a drawer or a test watches it).
    uint64_t GetRepaintCount() const { return m_Repaints; }
    void SetOwnerDraw(bool on) { m_OwnerDraw = on; }
    bool IsOwnerDraw() const { return m_OwnerDraw; }
    // Offers the cell to the draw-cell event; true when the handler drew it.
    bool DrawCell(Canvas& canvas, int32_t row, int32_t column);

    // Layout in the grid's client coordinates, below the fixed rows the rows from the top row on.
    void SetTopRow(int32_t row);
    int32_t GetTopRow() const { return m_TopRow; }
    // Scrolls the fewest rows that bring the row into view.
    void ShowCell(int32_t row, int32_t column);
    // False for a hidden or scrolled-away cell.
    bool GetCellRect(int32_t row, int32_t column, UiRect& rect) const;
    bool CellAt(UiPoint client, int32_t& row, int32_t& column) const;
    // The expand and collapse box of a node row in the outline column.
    bool GetNodeButtonRect(int32_t row, UiRect& rect) const;
    // The text's left in the outline column: the tree's indent.
    int32_t GetTreeIndent(int32_t row) const;

    // The in-place editor. The choice list set here is for the next edit only.
    void SetEditList(std::string_view text);
    const GridChoiceList& GetEditChoices() const { return m_EditChoices; }
    // Opens the editor on the current cell after the before-edit event; false when cancelled. A check-box
    // cell (checked 1 or 2) toggles instead and gives after-edit at once.
    bool StartEdit();
    bool IsEditing() const { return m_Editing; }
    // The editor's text while it is open; after an edit, the text it held.
    const std::string& GetEditText() const { return m_EditText; }
    // Typing, as the editor takes it (refused in a list that allows no typing).
    bool SetEditText(std::string_view text);
    // Picks an entry of the drop-down and commits it.
    bool ChooseEntry(size_t index);
    // Writes the text into the cell, closes, then gives after-edit.
    bool CommitEdit();
    void CancelEdit();
    // The "..." cell's button.
    bool PressCellButton();
    bool GetCellButtonRect(UiRect& rect) const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    struct Cell
    {
        std::string text;
        int32_t alignment = 0;
        int32_t picture = 0;
        int32_t checked = 0;
        uint32_t back = kGridNoColour;
        uint32_t fore = kGridNoColour;
        int32_t number = 0;
    };
    struct Row
    {
        std::vector<Cell> cells;
        int32_t level = 0;
        int32_t state = kGridNodeExpanded;
        Variant data;
    };
    struct Column
    {
        int32_t twips = -1;
        bool hidden = false;
    };

    bool IsCell(int32_t row, int32_t column) const;
    // Every change that moves a row or column calls it: the layout is made again when next asked.
    void Changed();
    void UpdateLayout() const;
    void ClampCurrent();
    void MoveCurrentBy(int32_t rows);
    void OnMouseDown(UiPoint client, bool extend);

    GridEvents m_Events;
    std::vector<Row> m_Rows;
    std::vector<Column> m_Columns;
    int32_t m_ColumnCount = 0;
    int32_t m_FixedRows = 0;
    int32_t m_FixedColumns = 0;
    int32_t m_OutlineColumn = -1;
    int32_t m_Row = -1;
    int32_t m_Column = -1;
    int32_t m_LastRow = -1;
    int32_t m_LastColumn = -1;
    int32_t m_TopRow = 0;
    uint32_t m_Colours[9];
    bool m_Redraw = true;
    bool m_ChangedWhileOff = false;
    uint64_t m_Repaints = 0;
    bool m_OwnerDraw = false;
    // Which rows are hidden, the tops of the shown ones (-1: hidden or above the top row) and the
    // columns' lefts, in client pixels; made once a change, so drawing and hit tests are no walks up.
    struct Layout
    {
        bool valid = false;
        std::vector<uint8_t> hidden;
        std::vector<int32_t> rowTop;
        std::vector<int32_t> columnLeft;
    };
    mutable Layout m_Layout;
    GridChoiceList m_NextChoices;
    GridChoiceList m_EditChoices;
    bool m_Editing = false;
    int32_t m_EditRow = -1;
    int32_t m_EditColumn = -1;
    std::string m_EditText;
};
} // namespace Platform
