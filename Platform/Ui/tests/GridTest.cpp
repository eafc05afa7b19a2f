/*
 * Checks the grid control from its helpers up: first the twip conversion, the choice-list parser
 * and the Variant conversions as tables of cases, then a grid in a parent window. The window tests
 * mix program calls such as SetNodeState and StartEdit with simulated clicks and keys, and compare
 * the cells, rectangles and event logs that result. Row 0 is the header, so rows added in order
 * count from 1 and the expectations use those numbers. Clicks depend on the one before: a second
 * press at the same spot is a double click, so tests that want two single clicks move the pointer
 * between them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Ui/Grid.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace UiTest
{
namespace
{
using namespace Platform;

// Fifteen twips make a pixel: 22 / 15 = 1.47 gives 1, 23 / 15 = 1.53 gives 2, and 2500 / 15 =
// 166.7 gives 167. The result is also kept in range: a negative width becomes 0 and a huge one
// stops at kMaxWindowExtent.
TEST(GridTwips, WidthsRoundToTheNearestPixel)
{
    struct Case
    {
        int32_t twips;
        int32_t pixels;
    };
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {250, 17}, {2000, 133},
                          {2500, 167}, {-15, 0}, {INT_MAX, kMaxWindowExtent}};
    for (const Case& c : cases)
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
}

// The bars carry the meaning. One at the start allows typing beside the list, one at the end only
// closes the last entry, and one in the middle separates entries even when nothing stands between
// them.
TEST(GridChoices, TheEditorsListTextsGiveTheirEntries)
{
    using Kind = GridChoiceList::Kind;
    struct Case
    {
        const char* text;
        Kind kind;
        // Free text and button cells accept typing as well; among the choice lists only those with
        // a leading bar do.
        bool typing;
        std::vector<std::string> entries;
    };
    // In "a||b|" the middle entry is empty and is kept, while the closing bar adds none, which
    // leaves three entries. A lone "|" is used up as the leading bar, so the list has no entries
    // but allows typing. Only exactly three dots make a button: four are a list with one entry.
    const Case cases[] = {
        {"", Kind::FreeText, true, {}},
        {"...", Kind::Button, true, {}},
        {"a|b|", Kind::Choices, false, {"a", "b"}},
        {"a|b", Kind::Choices, false, {"a", "b"}},
        {"Empty list|", Kind::Choices, false, {"Empty list"}},
        {"|a|b", Kind::Choices, true, {"a", "b"}},
        {"a||b|", Kind::Choices, false, {"a", "", "b"}},
        {"|", Kind::Choices, true, {}},
        {"....", Kind::Choices, false, {"...."}},
    };
    for (const Case& c : cases)
    {
        const GridChoiceList list = GridChoiceList::Parse(c.text);
        EXPECT_EQ(list.kind, c.kind) << c.text;
        EXPECT_EQ(list.typingAllowed, c.typing) << c.text;
        EXPECT_EQ(list.entries, c.entries) << c.text;
    }
}

TEST(GridVariant, ConversionsAnswerFailureInsteadOfGuessing)
{
    // The number is compared only where the conversion succeeds; the 0 in the failing cases is
    // filler.
    struct Case
    {
        Variant value;
        bool converts;
        int32_t number;
    };
    // A text must be a whole number from end to end, with blanks around it and a sign allowed, so
    // "1e3" and "12abc" fail. An empty Variant counts as 0, but an empty text does not convert.
    // Fractions are cut towards zero (-2.9 gives -2), and values outside 32 bits, such as
    // 2147483648 or 1e10, fail instead of wrapping.
    const Case cases[] = {
        {Variant("12"), true, 12},        {Variant(" -7 "), true, -7},      {Variant("+3"), true, 3},
        {Variant("1e3"), false, 0},       {Variant("12abc"), false, 0},     {Variant("2147483648"), false, 0},
        {Variant(""), false, 0},          {Variant(), true, 0},             {Variant(2.9), true, 2},
        {Variant(-2.9), true, -2},        {Variant(1e10), false, 0},        {Variant(std::nan("")), false, 0},
        {Variant(true), true, 1},         {Variant::MissingArgument(), false, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects -99, so a conversion that claims success without writing its result is
        // caught.
        int32_t number = -99;
        EXPECT_EQ(c.value.ToInt(number), c.converts) << c.value.Text();
        if (c.converts)
        {
            EXPECT_EQ(number, c.number) << c.value.Text();
        }
    }
    std::string text;
    // A missing argument has no text either, unlike an empty Variant, which does convert to a
    // number.
    EXPECT_FALSE(Variant::MissingArgument().ToText(text));
    // The text is the short form a person would write, not the digits of the nearest binary
    // fraction.
    EXPECT_EQ(Variant(0.1).Text(), "0.1");
    EXPECT_EQ(Variant(false).Text(), "False");
    bool flag = false;
    // The case of the letters does not matter for a truth word, but other words such as "yes" are
    // refused.
    EXPECT_TRUE(Variant("TRUE").ToBool(flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(Variant("yes").ToBool(flag));
}

// The property window's grid in a parent window that records what it is told.
class GridControl_ : public ControlTest
{
  protected:
    // The base class has to run first because the grid is created as a child of its parent window.
    // A failed ASSERT here keeps the test body from running, so the tests need not check the grid
    // again.
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(grid.CreateGrid(parent, 2030, {0, 0, 400, 300}));
        SetUpPropertyColumns(grid, 2500);
    }

    // Rows by (name, level).
    void AddRows(const std::vector<std::pair<const char*, int32_t>>& rows)
    {
        for (const auto& [name, level] : rows)
        {
            // AddItem answers the row it used, so the level goes to the right row even when a test
            // calls this helper several times.
            const int32_t row = grid.AddItem(name);
            grid.SetOutlineLevel(row, level);
        }
    }

    // Joins the names in column 0 of the rows that are not hidden. Scrolling plays no part: a row
    // outside the client area still counts as shown if no collapsed node covers it.
    std::string Shown() const
    {
        std::string shown;
        for (int32_t row = 1; row < grid.GetRowCount(); ++row)
            if (!grid.IsRowHidden(row))
                shown += (shown.empty() ? "" : " ") + grid.GetText(row, 0);
        return shown;
    }

    // The desktop's cursor takes screen coordinates, while the grid's rectangles are in client
    // coordinates.
    UiPoint ScreenOf(UiPoint client) const { return desktop.ClientToScreen(grid.GetHandle(), client); }
    // This overload hides the base class's Click, so the call has to name ControlTest explicitly.
    void Click(UiPoint client) { ControlTest::Click(grid.GetHandle(), client); }

    // A second single click goes elsewhere in the cell (left): at the same place it would be a double click.
    void ClickCell(int32_t row, int32_t column, bool left = false)
    {
        UiRect rect;
        // An ASSERT in a helper leaves only the helper: the test records the failure but goes on
        // without the click.
        ASSERT_TRUE(grid.GetCellRect(row, column, rect)) << row << "," << column;
        Click({left ? rect.left + 3 : rect.right - 3, rect.top + 3});
    }

    // Created anew for each test, since the framework builds one fixture object per test.
    GridControl grid;
};

// A node owns the rows after it that are deeper than itself, up to the first row at its own level
// or above. Collapsing Pos (row 3, level 2) hides rows 4 to 7 and stops at Zeta, which is level 2
// again.
TEST_F(GridControl_, CollapsedNodesHideTheirRowsAndOnlyThose)
{
    // These become rows 1 to 8 in this order; the cases below refer to them by those numbers.
    AddRows({{"Root", 1}, {"Alpha", 2}, {"Pos", 2}, {"x", 3}, {"Owned", 3}, {"o1", 4}, {"y", 3}, {"Zeta", 2}});
    struct Case
    {
        // The order matters for the nested case: row 5 is collapsed first, then its parent row 3
        // is closed and opened over it.
        std::vector<std::pair<int32_t, int32_t>> states; // row, state, in order
        const char* shown;
    };
    const Case cases[] = {
        {{}, "Root Alpha Pos x Owned o1 y Zeta"},
        {{{3, kGridNodeCollapsed}}, "Root Alpha Pos Zeta"},
        {{{5, kGridNodeCollapsed}}, "Root Alpha Pos x Owned y Zeta"},
        // The inner node keeps its state under the outer one.
        {{{5, kGridNodeCollapsed}, {3, kGridNodeCollapsed}, {3, kGridNodeExpanded}}, "Root Alpha Pos x Owned y Zeta"},
        {{{1, kGridNodeCollapsed}}, "Root"},
        // A row with no deeper row after it is no node: its state hides nothing.
        {{{2, kGridNodeCollapsed}, {8, kGridNodeCollapsed}}, "Root Alpha Pos x Owned o1 y Zeta"},
    };
    for (const Case& c : cases)
    {
        // The grid is shared by all cases, so every row is expanded first; otherwise a state left
        // by one case would hide rows in the next.
        for (int32_t row = 1; row < grid.GetRowCount(); ++row)
            grid.SetNodeState(row, kGridNodeExpanded);
        // Setting a state succeeds even on rows without children, such as 2 and 8, although
        // nothing is hidden by it.
        for (const auto& [row, state] : c.states)
            EXPECT_TRUE(grid.SetNodeState(row, state));
        EXPECT_EQ(Shown(), c.shown);
    }
    // Rows below a collapsed node close up under it.
    grid.SetNodeState(3, kGridNodeCollapsed);
    UiRect pos;
    UiRect zeta;
    ASSERT_TRUE(grid.GetCellRect(3, 0, pos));
    ASSERT_TRUE(grid.GetCellRect(8, 0, zeta));
    EXPECT_EQ(zeta.top, pos.bottom);
    UiRect hidden;
    // A hidden row has no rectangle, so callers must check the answer before they use the
    // rectangle.
    EXPECT_FALSE(grid.GetCellRect(4, 0, hidden));
    // A refused state leaves the old one in place, as the next check shows.
    EXPECT_FALSE(grid.SetNodeState(3, 1)) << "only expanded (0) and collapsed (2)";
    EXPECT_EQ(grid.GetNodeState(3), kGridNodeCollapsed);
}

// The event is for expansion only. Collapsing reports nothing through it, and neither does setting
// a state that changes nothing to see.
TEST_F(GridControl_, APersonsClickOnTheTreeButtonTogglesTheNodeAndTellsOfTheExpansion)
{
    AddRows({{"Root", 1}, {"Pos", 2}, {"x", 3}, {"Zeta", 2}});
    std::vector<int32_t> expanded;
    grid.Events().nodeExpanded = [&](int32_t row) { expanded.push_back(row); };
    // The current cell is put on a row that the coming click hides, to see where it goes.
    ASSERT_TRUE(grid.SetCurrentCell(3, 2));
    UiRect button;
    ASSERT_TRUE(grid.GetNodeButtonRect(2, button));
    // The button stands one indent step in for each level, so at level 2 it begins at two steps.
    // The tree indent of row 3, at level 3, is four steps: one more than its level.
    EXPECT_EQ(button.left, 2 * GridControl::kTreeIndent) << "indented by the row's level";
    EXPECT_EQ(grid.GetTreeIndent(3), 4 * GridControl::kTreeIndent);
    EXPECT_FALSE(grid.GetNodeButtonRect(4, button)) << "the last row has no children";

    // Collapsing row 2 hides the current row 3, so the current cell moves up to the node itself
    // and keeps its column.
    Click({button.left + 2, button.top + 2});
    EXPECT_EQ(grid.GetNodeState(2), kGridNodeCollapsed);
    EXPECT_EQ(Shown(), "Root Pos Zeta");
    // The current cell does not stay hidden.
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetColumn(), 2);
    EXPECT_TRUE(expanded.empty());

    // Elsewhere on the button: the same place again would be a double click.
    Click({button.left + 9, button.top + 9});
    EXPECT_EQ(Shown(), "Root Pos x Zeta");
    EXPECT_EQ(expanded, std::vector<int32_t>{2});
    // Expanding an expanded node is no news, nor is a row without children.
    grid.SetNodeState(2, kGridNodeExpanded);
    grid.SetNodeState(4, kGridNodeCollapsed);
    grid.SetNodeState(4, kGridNodeExpanded);
    EXPECT_EQ(expanded.size(), 1u);
}

// The last node must not be taken for the end of the grid: the child below it has to scroll into
// view too.
TEST_F(GridControl_, ScrollingToTheLastNodeShowsTheLastRow)
{
    // Rows 1 to 39 are at level 2 and row 40 is at level 1, so the row added next, 41, is the only
    // child of the last node.
    for (int32_t i = 0; i < 40; ++i)
        AddRows({{"row", i == 39 ? 1 : 2}});
    AddRows({{"last child", 2}});
    // 300 pixels of client hold the header and 15 rows.
    grid.ShowCell(grid.GetRowCount() - 1, 0);
    UiRect last;
    ASSERT_TRUE(grid.GetCellRect(grid.GetRowCount() - 1, 0, last));
    UiRect client;
    grid.GetClientRect(client);
    EXPECT_LE(last.bottom, client.bottom);
    // The two bounds together put the last row at the bottom edge, with less than one row height
    // left under it.
    EXPECT_GT(last.bottom, client.bottom - GridControl::kRowHeight);
    int32_t row = 0;
    int32_t column = 0;
    // The way back from a point to a cell must take the scroll position into account as well.
    ASSERT_TRUE(grid.CellAt({5, last.top + 1}, row, column));
    EXPECT_EQ(row, grid.GetRowCount() - 1);
    EXPECT_EQ(column, 0);
}

// The current row and the row data belong to the row itself, not to its number, and so move along
// when rows are inserted above.
TEST_F(GridControl_, RowsGoInAtTheirPlaceAndWhatPointsAtRowsFollows)
{
    grid.SetColumnCount(3);
    // Tabs split the text over the columns, so the two tabs leave column 1 empty and put "1" into
    // column 2.
    EXPECT_EQ(grid.AddItem("a\t\t1"), 1);
    EXPECT_EQ(grid.AddItem("c\t\t3"), 2);
    // Inserting at 2 pushes "c" down to row 3. A place outside the grid, such as 9 or -2, answers
    // -1.
    EXPECT_EQ(grid.AddItem("b\t\t2", 2), 2);
    EXPECT_EQ(grid.AddItem("x", 9), -1);
    EXPECT_EQ(grid.AddItem("x", -2), -1);
    EXPECT_EQ(grid.GetText(2, 0), "b");
    EXPECT_EQ(grid.GetText(2, 2), "2");
    EXPECT_EQ(grid.GetText(3, 2), "3");
    grid.SetRowData(3, Variant(int32_t(77)));
    ASSERT_TRUE(grid.SetCurrentCell(3, 2));
    // A row inserted at 1 moves the current row and its data from 3 to 4.
    grid.AddItem("first", 1);
    EXPECT_EQ(grid.GetRow(), 4);
    EXPECT_EQ(grid.GetRowData(4), Variant(int32_t(77)));
    EXPECT_TRUE(grid.RemoveItem(4));
    EXPECT_EQ(grid.GetRow(), -1) << "the current row went with its row";
    EXPECT_FALSE(grid.SetCurrentCell(0, 2)) << "the header is no current cell";
    EXPECT_FALSE(grid.SetCurrentCell(1, 3)) << "nor a column past the last";
}

// beforeEdit can refuse an edit, and afterEdit comes only with a commit. A choice list counts for
// the next edit attempt alone, even when that attempt is refused.
TEST_F(GridControl_, BeforeEditCancelsAndTheListIsForOneEditOnly)
{
    AddRows({{"Root", 1}, {"Name", 2}, {"Kind", 2}});
    grid.SetText(2, 2, "old");
    std::vector<std::string> log;
    bool refuse = false;
    grid.Events().beforeEdit = [&](int32_t row, int32_t column, bool& cancel) {
        log.push_back("before " + std::to_string(row) + "," + std::to_string(column));
        cancel = refuse;
    };
    grid.Events().afterEdit = [&](int32_t row, int32_t column) {
        // The edit text can still be read inside afterEdit, which lets a handler see what was
        // committed.
        log.push_back("after " + std::to_string(row) + "," + std::to_string(column) + " " + grid.GetEditText());
    };

    // A person: a click makes the cell current, a second one opens the editor, typing, Return.
    ClickCell(2, 2);
    EXPECT_FALSE(grid.IsEditing());
    // The click goes to the left side of the cell so that it counts as a second single click.
    ClickCell(2, 2, true);
    ASSERT_TRUE(grid.IsEditing());
    Type("new");
    EXPECT_EQ(grid.GetText(2, 2), "old") << "the cell changes only at the commit";
    Key(kVirtualKeyEscape);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetText(2, 2), "old");
    // Typing without an open editor starts one and replaces the old text. The key 0x08 takes back
    // the "c" and 0x0D commits "ab".
    Type("abc");
    Key(0x08);
    Key(0x0D);
    EXPECT_EQ(grid.GetText(2, 2), "ab") << "a typed character opens the editor over the old text";
    // Two edits were opened but only one was committed: the one ended by Escape leaves no "after".
    EXPECT_EQ(log, (std::vector<std::string>{"before 2,2", "before 2,2", "after 2,2 ab"}));

    // Cancelled: no editor, and the list set for that attempt is gone with it.
    log.clear();
    refuse = true;
    // The list is set from outside the handler here, so it has to be dropped by the refused
    // StartEdit for the next edit to be free text.
    grid.SetEditList("a|b|");
    EXPECT_FALSE(grid.StartEdit());
    refuse = false;
    ASSERT_TRUE(grid.StartEdit());
    EXPECT_EQ(grid.GetEditChoices().kind, GridChoiceList::Kind::FreeText);
    grid.CancelEdit();
    EXPECT_EQ(log, (std::vector<std::string>{"before 2,2", "before 2,2"}));
}

// Without a leading bar the text can only be one of the entries, whether it comes from the
// keyboard or from SetEditText.
TEST_F(GridControl_, AChoiceListTakesNoTypingAndCommitsTheEntryChosen)
{
    AddRows({{"Root", 1}, {"Kind", 2}});
    // The editor opens on the cell's present text, so stepping through the list starts at "b".
    grid.SetText(2, 2, "b");
    // The row's editor sets its list while the edit is being asked for.
    grid.Events().beforeEdit = [&](int32_t, int32_t, bool&) { grid.SetEditList("a|b|c|"); };
    int32_t afterEdits = 0;
    grid.Events().afterEdit = [&](int32_t, int32_t) { ++afterEdits; };
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    grid.SetFocus();
    // This key opens the editor as a second click would. Below, 0x28 steps down the list, 0x26
    // steps up, and 0x0D commits.
    Key(0x71);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditChoices().entries, (std::vector<std::string>{"a", "b", "c"}));
    Type("zz");
    EXPECT_EQ(grid.GetEditText(), "b");
    EXPECT_FALSE(grid.SetEditText("zz"));
    Key(0x28);
    EXPECT_EQ(grid.GetEditText(), "c");
    Key(0x28);
    EXPECT_EQ(grid.GetEditText(), "c") << "the last entry stays";
    Key(0x26);
    Key(0x0D);
    EXPECT_EQ(grid.GetText(2, 2), "b");
    // Going from "b" to "c" and back commits the old value, and that still counts as an edit.
    EXPECT_EQ(afterEdits, 1);

    grid.Events().beforeEdit = [&](int32_t, int32_t, bool&) { grid.SetEditList("Empty list|"); };
    ASSERT_TRUE(grid.StartEdit());
    EXPECT_FALSE(grid.ChooseEntry(1));
    // Choosing an entry commits at once, without a closing key. An index past the end is refused
    // and leaves the editor open for the next choice.
    EXPECT_TRUE(grid.ChooseEntry(0));
    EXPECT_EQ(grid.GetText(2, 2), "Empty list");
    EXPECT_EQ(afterEdits, 2);
}

// The button belongs to the open editor and sits at the right edge of its cell. Pressing it
// reports the cell but neither commits nor cancels the edit.
TEST_F(GridControl_, TheButtonOfAnEllipsisCellAnswersAPersonsClick)
{
    AddRows({{"Root", 1}, {"Model", 2}});
    grid.Events().beforeEdit = [&](int32_t, int32_t, bool&) { grid.SetEditList("..."); };
    std::vector<std::pair<int32_t, int32_t>> pressed;
    grid.Events().cellButton = [&](int32_t row, int32_t column) { pressed.push_back({row, column}); };
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    UiRect button;
    EXPECT_FALSE(grid.GetCellButtonRect(button)) << "no button before the editor opens";
    ASSERT_TRUE(grid.StartEdit());
    ASSERT_TRUE(grid.GetCellButtonRect(button));
    UiRect cell;
    grid.GetCellRect(2, 2, cell);
    EXPECT_EQ(button.right, cell.right);
    Click({button.left + 2, button.top + 2});
    EXPECT_EQ(pressed, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));
    EXPECT_TRUE(grid.IsEditing()) << "the editor stays open for the typed text";
}

TEST_F(GridControl_, SettingsAndColoursTakeOnlyWhatTheyCanHold)
{
    AddRows({{"Root", 1}, {"a", 2}, {"b", 2}});
    // The corners may come in any order: from (3,0) to (2,2) covers rows 2 and 3 and columns 0 to
    // 2, so cell (2,1) gets the colour.
    EXPECT_TRUE(grid.SetCell(GridCellSetting::BackColour, 3, 0, 2, 2, Variant(int32_t(MakeColourRef(1, 2, 3)))));
    EXPECT_EQ(grid.GetCell(GridCellSetting::BackColour, 2, 1), Variant(int32_t(MakeColourRef(1, 2, 3))));
    EXPECT_TRUE(grid.SetCell(GridCellSetting::BackColour, 2, 1, Variant()));
    EXPECT_TRUE(grid.GetCell(GridCellSetting::BackColour, 2, 1).IsEmpty()) << "back to the grid's own";
    EXPECT_FALSE(grid.SetCell(GridCellSetting::Picture, 2, 1, Variant("abc")));
    // Colours are numbers; a refused value leaves the cell without a colour of its own.
    EXPECT_FALSE(grid.SetCell(GridCellSetting::ForeColour, 3, 0, Variant("red")));
    EXPECT_TRUE(grid.GetCell(GridCellSetting::ForeColour, 3, 0).IsEmpty());
    EXPECT_EQ(grid.GetCell(GridCellSetting::Picture, 2, 1), Variant(int32_t(0)));
    EXPECT_FALSE(grid.SetCell(GridCellSetting::Checked, 2, 2, Variant(int32_t(3))));
    EXPECT_FALSE(grid.SetCell(GridCellSetting::DisplayText, 2, 2, Variant("x")));
    // The block is checked as a whole before anything is written, so cell (2,2) stays empty
    // although it lies inside the grid.
    EXPECT_FALSE(grid.SetCell(GridCellSetting::Text, 2, 2, 9, 2, Variant("x"))) << "a block past the last row";
    EXPECT_EQ(grid.GetText(2, 2), "");
    EXPECT_TRUE(grid.SetCell(GridCellSetting::RowNumber, 3, 0, Variant(int32_t(5))));
    EXPECT_EQ(grid.GetCell(GridCellSetting::RowNumber, 3, 0), Variant(int32_t(5)));

    for (const char* name : {"BackColor", "BackColorBkg", "BackColorSel", "BackColorFixed", "ForeColor",
                             "ForeColorSel", "ForeColorFixed", "GridColor", "TreeColor"})
    {
        EXPECT_TRUE(grid.SetColour(name, MakeColourRef(63, 63, 63))) << name;
        ColourRef colour = 0;
        EXPECT_TRUE(grid.GetColour(name, colour));
        EXPECT_EQ(colour, MakeColourRef(63, 63, 63));
    }
    // Colour names must match exactly, in spelling and in upper and lower case.
    EXPECT_FALSE(grid.SetColour("backcolor", 0));
    EXPECT_FALSE(grid.SetColour("BackColour", 0));
    // Hiding a column does not touch its width in twips; only the width on the screen becomes 0.
    EXPECT_EQ(grid.GetColumnPixels(3), 0) << "hidden";
    EXPECT_EQ(grid.GetColumnWidth(3), GridControl::kDefaultColumnTwips);
}

// While redraw is off, changes are only remembered. Ten added rows and one new text lead to a
// single repaint, and switching redraw off and on without a change leads to none.
TEST_F(GridControl_, ChangesWhileRedrawIsOffShowOnceWhenItComesBack)
{
    AddRows({{"Root", 1}});
    const uint64_t before = grid.GetRepaintCount();
    grid.SetRedraw(false);
    for (int32_t i = 0; i < 10; ++i)
        grid.AddItem("row");
    grid.SetText(1, 2, "x");
    EXPECT_EQ(grid.GetRepaintCount(), before);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.GetRepaintCount(), before + 1);
    grid.SetRedraw(false);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.GetRepaintCount(), before + 1) << "nothing changed";
}

// The order of the log is part of the check: a key that moves the current cell reports the change
// before its own release.
TEST_F(GridControl_, APersonsMouseAndKeysGiveTheirEvents)
{
    AddRows({{"Root", 1}, {"a", 2}, {"b", 2}, {"c", 2}});
    std::vector<std::string> log;
    grid.Events().cellChanged = [&](int32_t oldRow, int32_t, int32_t row, int32_t) {
        log.push_back("changed " + std::to_string(oldRow) + ">" + std::to_string(row));
    };
    grid.Events().doubleClick = [&] { log.push_back("double"); };
    grid.Events().keyUp = [&](uint32_t key) { log.push_back("up " + std::to_string(key)); };
    GridBlock block;
    grid.Events().selectionChanged = [&](const GridBlock& b) { block = b; };

    // The first click moves the current row from none (-1) to 3. The second is at the same place
    // on purpose, to make it a double click.
    ClickCell(3, 2);
    ClickCell(3, 2); // the second press of a double click
    Key(kVirtualKeyEscape);
    Key(0x26);
    EXPECT_EQ(log, (std::vector<std::string>{"changed -1>3", "double", "up 27", "changed 3>2", "up 38"}));

    // A click with Shift held spans a block from the current cell (2,2) to the clicked cell (4,1).
    // The columns come in backwards and are sorted, which gives rows 2 to 4 and columns 1 to 2.
    desktop.PressKey(kVirtualKeyShift);
    UiRect rect;
    grid.GetCellRect(4, 1, rect);
    desktop.SetCursorPosition(ScreenOf({rect.left + 2, rect.top + 2}));
    desktop.PressMouseButton(kVirtualKeyLeftButton);
    desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
    desktop.ReleaseKey(kVirtualKeyShift);
    Pump();
    EXPECT_EQ(block, (GridBlock{2, 1, 4, 2})) << "ordered, first to last";
    EXPECT_EQ(grid.GetSelection(), block);
}

TEST_F(GridControl_, OwnerDrawingGetsTheCellAndStaysInsideIt)
{
    AddRows({{"Root", 1}, {"Colour", 2}});
    Canvas canvas(400, 300);
    UiRect drawnIn;
    grid.Events().drawCell = [&](Canvas& c, int32_t row, int32_t column, const UiRect& rect, bool& done) {
        drawnIn = rect;
        // Paints over the whole canvas on purpose, so that only the grid's clipping can keep the
        // red inside the cell.
        c.FillRect({0, 0, 400, 300}, MakeColourRef(255, 0, 0));
        // Setting done tells the grid that the handler has drawn the cell itself.
        done = row == 2 && column == 2;
    };
    // A handler alone is not enough: until SetOwnerDraw is on, DrawCell answers false.
    EXPECT_FALSE(grid.DrawCell(canvas, 2, 2)) << "owner drawing is off";
    grid.SetOwnerDraw(true);
    EXPECT_TRUE(grid.DrawCell(canvas, 2, 2));
    UiRect cell;
    grid.GetCellRect(2, 2, cell);
    EXPECT_EQ(drawnIn, cell);
    std::vector<uint32_t> pixels;
    // The background is 0, so every red pixel counted below comes from the handler.
    canvas.Rasterise(pixels, 0);
    size_t red = 0;
    for (uint32_t pixel : pixels)
        red += pixel == 0xFFFF0000u;
    EXPECT_EQ(red, size_t(cell.Width() * cell.Height()));
    // The count alone could also fit a shifted rectangle, so the cell's first pixel is checked
    // too; a row of the canvas is 400 pixels long.
    EXPECT_EQ(pixels[size_t(cell.top) * 400 + size_t(cell.left)], 0xFFFF0000u);
    EXPECT_EQ(canvas.GetClipBox(), (UiRect{0, 0, 400, 300})) << "the clip is put back";
}
} // namespace
} // namespace UiTest
