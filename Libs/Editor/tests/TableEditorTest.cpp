// The table window over a model as a person uses it: the editor's choices before an edit, a cleared edit
// keeping the cell's text, column widths from the profile and saved before a rebuild, the stored window
// state, and a model attached before the first paint.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/Windows/TableEditor.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
namespace
{
using namespace Platform;

// Three columns of texts "c,r" over three rows; what the editor asks and writes is recorded.
class cRecordingTableModel : public cTableModel
{
public:
    bool IsReadOnly() const override { return readOnly; }
    // The count goes up on each call and the answer stays 3, so a test can tell from countAsks
    // whether the grid was built again.
    int32_t GetColumnCount() const override { return ++countAsks, 3; }
    int32_t GetRowCount() const override { return 3; }
    Variant GetCellValue(int32_t column, int32_t row) const override
    {
        // Written cells win over the made-up text, so an edit is seen by later reads. The key is
        // column first, then row, while the grid's own calls take row first.
        const auto found = cells.find({column, row});
        return found != cells.end() ? Variant(std::string_view(found->second))
                                    : Variant(std::string_view(std::to_string(column) + "," + std::to_string(row)));
    }
    void SetCellValue(int32_t column, int32_t row, const Variant& value) override
    {
        cells[{column, row}] = value.Text();
        // The same text written twice stays as two entries, which is how a test sees a write that
        // changed nothing.
        writes.push_back(value.Text());
    }
    bool GetCellColors(int32_t column, int32_t row, uint32_t& first, uint32_t& second) const override
    {
        // Only column 2 of row 2 has colours; for the others the two output values are left
        // untouched.
        if (column != 2 || row != 2)
            return false;
        first = 0xFF112233u;
        second = 0x00445566u;
        return true;
    }
    // No value means the cell has no list at all, while an empty string means a list without
    // entries. The two lead to different editors.
    bool HasChoiceList(int32_t, int32_t) const override { return choices.has_value(); }
    cString GetChoiceList(int32_t, int32_t) const override { return cString(choices.value_or("").c_str()); }
    // Column 1 is refused here whatever the model's state; the other columns get the base class's
    // answer.
    bool IsCellEditable(int32_t column, int32_t row) const override { return column != 1 && cTableModel::IsCellEditable(column, row); }
    bool HasCellButton(int32_t, int32_t) const override { return button; }
    void OnBeginEditRow(int32_t row) override { begun.push_back(row); }
    void OnRowSelected(int32_t row) override { clicked.push_back(row); }

    bool readOnly = false;
    bool button = false;
    std::optional<std::string> choices;
    // Mutable because the grid asks through a const method.
    mutable int32_t countAsks = 0;
    std::map<std::pair<int32_t, int32_t>, std::string> cells;
    std::vector<std::string> writes;
    std::vector<int32_t> begun;
    std::vector<int32_t> clicked;
};

class TableEditorTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        // The base goes first. The folder must be set before the profile is opened, so that the
        // file lands in the scratch folder, and the window gets the profile before it is created.
        ControlTest::SetUp();
        // A folder of this run's own: several test programs may run at once.
        folder = scratch.GetPath() + "/TableEditorProfile";
        SetConfigurationFolder(folder);
        ASSERT_TRUE(profile.Open("QvTest", "TableEditor"));
        window.SetProfile(&profile);
        ASSERT_TRUE(window.Create(kNoWindow));
    }
    void TearDown() override
    {
        // The window goes first, while the profile, its folder and the desktop are still there;
        // the base class is torn down last.
        window.DestroyWindow();
        SetConfigurationFolder("");
        std::filesystem::remove_all(folder);
        ControlTest::TearDown();
    }
    void Show()
    {
        // The model is attached while the window is still hidden. The pump then lets the first
        // paint happen, and that paint fills the grid.
        window.SetModel(&model);
        window.ShowWindow(kShowNormal);
        Pump();
    }
    void ClickCell(int32_t row, int32_t column)
    {
        GridControl& grid = window.GetGrid();
        UiRect cell;
        // A failed assertion here leaves only this helper; the calling test goes on without the
        // click.
        ASSERT_TRUE(grid.GetCellRect(row, column, cell));
        Click(grid.GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }

    Platform::TemporaryDirectory scratch;
    std::string folder;
    Profile profile;
    cRecordingTableModel model;
    // Declared last and so destroyed first: the window is given pointers to the profile and the
    // model, and both outlive it.
    cTableEditor window;
};

TEST_F(TableEditorTest, TheEditorsChoicesComeFromTheModel)
{
    Show();
    // Blanks around the list are cut before it is split at the bars, so "  a|b  " gives "a" and
    // "b". A list with nothing left still offers one entry, "Empty list", and does not fall back
    // to free text.
    const struct
    {
        std::optional<std::string> choices;
        bool button;
        GridChoiceList::Kind kind;
        std::vector<std::string> entries;
    } cases[] = {
        {std::nullopt, false, GridChoiceList::Kind::FreeText, {}},
        {"", false, GridChoiceList::Kind::Choices, {"Empty list"}},
        {" \t ", false, GridChoiceList::Kind::Choices, {"Empty list"}},
        {"  a|b  ", false, GridChoiceList::Kind::Choices, {"a", "b"}},
        {"a|b", true, GridChoiceList::Kind::Button, {}}, // the button wins
        {std::nullopt, true, GridChoiceList::Kind::Button, {}},
    };
    GridControl& grid = window.GetGrid();
    for (const auto& c : cases)
    {
        // The model is changed before the edit starts, because the choices are looked up at that
        // moment.
        model.choices = c.choices;
        model.button = c.button;
        ASSERT_TRUE(grid.SetCurrentCell(1, 2));
        ASSERT_TRUE(grid.StartEdit());
        EXPECT_EQ(grid.GetEditChoices().kind, c.kind) << c.choices.value_or("(none)");
        EXPECT_EQ(grid.GetEditChoices().entries, c.entries) << c.choices.value_or("(none)");
        // Without the cancel the next pass would start on a cell that is already being edited.
        grid.CancelEdit();
    }
}

TEST_F(TableEditorTest, ARefusedEditIsCancelledAfterTheRowWasAnnounced)
{
    Show();
    GridControl& grid = window.GetGrid();
    // Grid row 2, column 1 is the model's column 1, which is refused even though the model is
    // still writable.
    ASSERT_TRUE(grid.SetCurrentCell(2, 1));
    EXPECT_FALSE(grid.StartEdit()) << "the model's column 1 is not editable";
    model.readOnly = true;
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    EXPECT_FALSE(grid.StartEdit()) << "a read-only model";
    // Both tries were on row 2, and each one told the model before it was refused. A model
    // therefore has to expect a begun row that is never followed by a write.
    EXPECT_EQ(model.begun, (std::vector<int32_t>{2, 2}));
    EXPECT_TRUE(model.writes.empty());
}

// Every click on a cell tells the model its row, the same cell again too (a read-only table cycles on
// repeated clicks); the header row tells nothing.
TEST_F(TableEditorTest, EveryClickOnACellTellsTheModelItsRow)
{
    model.readOnly = true;
    Show();
    for (const auto& [row, column] : {std::pair{2, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{0, 1}})
        ClickCell(row, column);
    // Four clicks leave three entries: row 2 twice, then row 1. The click on row 0, the header,
    // adds none.
    EXPECT_EQ(model.clicked, (std::vector<int32_t>{2, 2, 1}));
}

TEST_F(TableEditorTest, ATypedValueGoesToTheModelAndAClearedOneKeepsTheCell)
{
    Show();
    // The click makes the cell current; typing then opens the editor, and Enter (0x0D) hands the
    // text to the model.
    ClickCell(1, 2);
    Type("tank");
    Key(0x0D);
    EXPECT_EQ(model.writes, (std::vector<std::string>{"tank"}));
    EXPECT_EQ(window.GetGrid().GetText(1, 2), "tank");
    // F2 opens the editor on the text; erased to nothing and left, the cell's text goes back.
    Key(0x71);
    ASSERT_TRUE(window.GetGrid().IsEditing());
    // Four backspaces, one for each letter of "tank".
    for (int i = 0; i < 4; ++i)
        Key(0x08);
    EXPECT_EQ(window.GetGrid().GetEditText(), "");
    Key(0x0D);
    // The second entry shows that leaving a cleared editor still writes: the cell's old text is
    // sent, not an empty one.
    EXPECT_EQ(model.writes, (std::vector<std::string>{"tank", "tank"}));
    EXPECT_EQ(window.GetGrid().GetText(1, 2), "tank");
}

TEST_F(TableEditorTest, CellsShowTheModelsTextAndColoursRedInTheLowByte)
{
    Show();
    GridControl& grid = window.GetGrid();
    // The model's three rows and columns already include the fixed ones, so grid and model share
    // their numbers and row 0 is the header.
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    EXPECT_EQ(grid.GetFixedColumns(), 1);
    EXPECT_EQ(grid.GetText(2, 1), "1,2");
    // The model's 0xFF112233 becomes 0x00332211: the top byte is dropped and the other three are
    // reversed. In the same way 0x00445566 becomes 0x00665544.
    EXPECT_EQ(grid.GetCell(GridCellSetting::ForeColour, 2, 2), Variant(int32_t(0x00332211)));
    EXPECT_EQ(grid.GetCell(GridCellSetting::BackColour, 2, 2), Variant(int32_t(0x00665544)));
    // Where the model gives no colours the cell setting stays empty, not black.
    EXPECT_TRUE(grid.GetCell(GridCellSetting::ForeColour, 1, 2).IsEmpty());
    // The grid row's number names the model row.
    grid.SetCell(GridCellSetting::RowNumber, 1, 0, Variant(int32_t(2)));
    // Grid row 1 now carries the number 2, so filling it reads the model's column 1, row 2, and
    // the text is "1,2" instead of "1,1".
    window.FillCell(1, 1);
    EXPECT_EQ(grid.GetText(1, 1), "1,2");
}

TEST_F(TableEditorTest, WidthsComeFromTheProfileAndAreSavedBeforeARebuild)
{
    // Stored before the window is shown, since widths are read while the grid is being built.
    profile.WriteInt("TableEditor", "ColWidth1", 3000);
    Show();
    GridControl& grid = window.GetGrid();
    EXPECT_EQ(grid.GetColumnWidth(0), kTableEditorDefaultColumnWidth) << "no stored width";
    EXPECT_EQ(grid.GetColumnWidth(1), 3000);
    grid.SetColumnWidth(2, 1234);
    // The default of -1 stands for a missing entry, so this proves that nothing was written yet.
    EXPECT_EQ(profile.GetInt("TableEditor", "ColWidth2", -1), -1) << "nothing saved while the grid stands";
    // Attaching the same model again is enough for a rebuild. The old widths have to be saved
    // before the grid is reset, or 1234 would be lost.
    window.SetModel(&model);
    EXPECT_EQ(profile.GetInt("TableEditor", "ColWidth2", -1), 1234);
    EXPECT_EQ(grid.GetColumnWidth(2), 1234) << "and loaded into the rebuilt grid";
}

TEST_F(TableEditorTest, AModelAttachedToAHiddenWindowWaitsForThePaint)
{
    window.SetModel(&model);
    // Attaching must not question the model; the grid stays at zero rows until the window is
    // painted.
    EXPECT_EQ(model.countAsks, 0);
    EXPECT_FALSE(window.IsFilled());
    EXPECT_EQ(window.GetGrid().GetRowCount(), 0);
    window.ShowWindow(kShowNormal);
    Pump();
    EXPECT_TRUE(window.IsFilled());
    // One build asks for the column count once, so a second ask would mean a second build.
    EXPECT_EQ(model.countAsks, 1);
    EXPECT_EQ(window.GetGrid().GetText(1, 1), "1,1");
    window.RefreshAllCells();
    EXPECT_EQ(model.countAsks, 1) << "a refresh rebuilds nothing";
}

TEST_F(TableEditorTest, WithoutAStoredRectangleTheWindowStaysButTakesTheVisibility)
{
    window.SetWindowPosition(kNoWindow, 30, 40, 300, 200, kPlaceNoZOrder);
    window.ShowWindow(kShowNormal);
    UiRect before;
    window.GetWindowRect(before);
    // The profile is new and holds no rectangle, so the position must stay as it is while the
    // missing visibility hides the window.
    window.RestoreWindowState(profile);
    UiRect after;
    window.GetWindowRect(after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(window.IsWindowVisible()) << "\"Visible\" defaults to 0";
    // What is saved comes back.
    window.SetWindowPosition(kNoWindow, 60, 70, 320, 210, kPlaceNoZOrder);
    window.ShowWindow(kShowNormal);
    window.SaveWindowState(profile);
    // Both place and visibility are changed after saving, so that the restore has something to
    // undo.
    window.SetWindowPosition(kNoWindow, 0, 0, 100, 100, kPlaceNoZOrder);
    window.ShowWindow(kShowHide);
    window.RestoreWindowState(profile);
    window.GetWindowRect(after);
    // The rectangle holds edges, not sizes: 60 + 320 = 380 and 70 + 210 = 280.
    EXPECT_EQ(after, (UiRect{60, 70, 380, 280}));
    EXPECT_TRUE(window.IsWindowVisible());
}
} // namespace
} // namespace EditorTest
