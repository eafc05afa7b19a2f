// The property grid over reflected objects, on the platform's grid control in the desktop's windows:
// which rows an object gets and in which order, which cells take an edit, a typed value reaching the
// object and every grid, colours, column widths and the rows' editors.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
namespace
{
using namespace Platform;

// Puts property grids on real grid controls in one parent window. Tests drive them either through
// the control's edit calls or through mouse and keys, then compare the cells with the object's
// members.
class PropertyGridTest : public UiTest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The colours are registered as settings before a test makes its first grid, since a grid
        // takes its colours from there.
        RegisterPropertyEditorColors();
    }
    void TearDown() override
    {
        // A property grid works on its control through a plain pointer, so the grids go first,
        // then the controls, then the window they sit in.
        grids.clear();
        controls.clear();
        ControlTest::TearDown();
    }

    // A grid control of the given height in the test's window, with its property grid.
    cPropertyGrid& MakeGrid(int32_t height = 400, Profile* profile = nullptr)
    {
        // The controls are held by pointer so that references returned earlier stay valid when the
        // vector grows.
        controls.push_back(std::make_unique<GridControl>());
        GridControl& control = *controls.back();
        // One below the other, so a click finds the grid it aims at.
        EXPECT_TRUE(control.CreateGrid(parent, 2030 + int32_t(controls.size()), {0, nextTop, 400, nextTop + height}));
        nextTop += height;
        // The section name is the one the column width test writes its stored widths under.
        grids.push_back(std::make_unique<cPropertyGrid>(&control, "Editor\\PropertyWindows\\Test", nullptr, profile));
        grids.back()->AttachEvents();
        return *grids.back();
    }

    // Rows after the header as "level name=value class".
    static std::vector<std::string> Rows(cPropertyGrid& grid)
    {
        std::vector<std::string> rows;
        GridControl& control = *grid.GetControl();
        // Row 0 is the header, so counting starts at 1. Column 0 holds the name and column 2 the
        // value; a health row reads "2 Health=100 cIntPropertyEditor". A row without an editor
        // ends in "-".
        for (int32_t row = 1; row < control.GetRowCount(); ++row)
        {
            cPropertyEditor* editor = grid.GetRowEditor(row);
            rows.push_back(std::to_string(control.GetOutlineLevel(row)) + " " + control.GetText(row, 0) + "=" +
                           control.GetText(row, 2) + " " +
                           (editor ? editor->GetDescriptor()->GetName().GetText() : "-"));
        }
        return rows;
    }

    // Compares the whole label and returns the first match. List labels include their count, and
    // the two wheel rows have the same label, so LastWheelRow() is needed for the second one.
    static int32_t RowNamed(cPropertyGrid& grid, const std::string& name)
    {
        for (int32_t row = 1; row < grid.GetControl()->GetRowCount(); ++row)
        {
            if (grid.GetControl()->GetText(row, 0) == name)
                return row;
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    // The control's own road of an edit: the cell becomes current, the editor opens (or is refused),
    // the text is typed and committed.
    static bool Edit(cPropertyGrid& grid, int32_t row, int32_t column, const std::string& text)
    {
        GridControl& control = *grid.GetControl();
        // False here means that the cell refused the edit and nothing was typed. CommitEdit() also
        // succeeds for text that the property cannot read.
        if (!control.SetCurrentCell(row, column) || !control.StartEdit())
            return false;
        control.SetEditText(text);
        return control.CommitEdit();
    }

    // The row of the tank's second wheel: element rows are labelled by their class.
    static int32_t LastWheelRow(cPropertyGrid& grid)
    {
        // The label holds the count, so this lookup fits a tank with exactly two wheels; with
        // another count it records a failure and returns -1.
        auto* list = dynamic_cast<cArrayPropertyEditor*>(grid.GetRowEditor(RowNamed(grid, "Wheels(2)")));
        return list != nullptr && list->GetElementRows().GetCount() == 2 ? list->GetElementRows()[1] : -1;
    }

    // Whether the row lies within the grid's client area.
    static bool InView(GridControl& control, int32_t row, int32_t height)
    {
        UiRect rect;
        // The header covers the first row height of the client area, so a cell that starts above
        // that line is hidden behind it. The whole cell must fit, not just a part.
        return control.GetCellRect(row, 0, rect) && rect.top >= GridControl::kRowHeight && rect.bottom <= height;
    }

    std::vector<std::unique_ptr<GridControl>> controls;
    std::vector<std::unique_ptr<cPropertyGrid>> grids;
    // Where the next grid starts. It grows with each MakeGrid() call, so grids of height 150 sit
    // at 0, 150 and 300.
    int32_t nextTop = 0;
};

// The number before a row is its outline level: Root is 1, properties are 2, those of an owned
// object 3. List elements are at 4 and their properties at 5. In byte order capitals come first,
// so "Zeta" stands before "beta".
TEST_F(PropertyGridTest, AnObjectsShownPropertiesBecomeRowsUnderRoot)
{
    struct Case
    {
        const char* name;
        // A factory rather than an object, so that the object is made when its case runs and freed
        // at the end of that round.
        std::function<cObject*()> make;
        bool sorted;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"no properties", [] { return new cGridSampleEmpty; }, true, {"1 Root= -"}},
        {"byte-wise order", [] { return new cGridSampleNames; }, true,
         {"1 Root= -", "2 Alpha=0 cIntPropertyEditor", "2 Zeta=0 cIntPropertyEditor", "2 beta=0 cIntPropertyEditor"}},
        {"declared order", [] { return new cGridSampleNames; }, false,
         {"1 Root= -", "2 Zeta=0 cIntPropertyEditor", "2 beta=0 cIntPropertyEditor", "2 Alpha=0 cIntPropertyEditor"}},
        // Hidden, a reference and a list of references get no row; owned objects nest.
        {"every kind", [] { return new cGridSampleTank; }, true,
         {"1 Root= -",
          "2 Facing= cQuatPropertyEditor",
          "3 Axang=0,0,0,0 cPropertyEditor",
          "2 Health=100 cIntPropertyEditor",
          "2 Paint=90,140,60,255 cArgbPropertyEditor",
          "2 Position=1,2,0 cVec3PropertyEditor",
          "2 Serial=4711 cIntPropertyEditor",
          "2 Speed=12.5 cFloatPropertyEditor",
          "2 StringID=FoldenWicker cStringPropertyEditor",
          "2 Turret=<cGridSampleTurret> cObjectPtrPropertyEditor",
          "3 Ammo=30 cIntPropertyEditor",
          "3 Angle=45 cFloatPropertyEditor",
          "2 Visible= cBoolPropertyEditor",
          "2 Wheels(2)= cArrayPropertyEditor",
          "4 <cGridSampleWheel>= cPropertyEditor",
          "5 Radius=0.5 cFloatPropertyEditor",
          "4 <cGridSampleWheel>= cPropertyEditor",
          "5 Radius=0.75 cFloatPropertyEditor"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cPropertyGrid& grid = MakeGrid();
        grid.SetSorted(c.sorted);
        std::unique_ptr<cObject> object(c.make());
        grid.ShowObject(object.get());
        grid.RefreshAll();
        EXPECT_EQ(Rows(grid), c.rows);
        GridControl& control = *grid.GetControl();
        EXPECT_EQ(control.GetNodeState(1), kGridNodeExpanded);
        // Showing an object also puts the current cell on Root's value column.
        EXPECT_EQ(control.GetRow(), 1);
        EXPECT_EQ(control.GetColumn(), 2);
        EXPECT_EQ(control.GetRowData(1), Variant()) << "Root has no editor";
        grid.Clear();
        // Just the header is left. The grid is cleared while the object is still alive, as the
        // object goes at the end of the round.
        EXPECT_EQ(control.GetRowCount(), 1);
        EXPECT_EQ(grid.GetEditorCount(), 0u);
    }
}

TEST_F(PropertyGridTest, NestedRowsStartCollapsedUnlessNodesAreExpanded)
{
    for (const bool expand : {false, true})
    {
        cPropertyGrid& grid = MakeGrid();
        grid.SetExpandNodes(expand);
        cGridSampleTank tank;
        grid.ShowObject(&tank);
        // Collapsed rows still exist in the control, so RowNamed() and LastWheelRow() find them in
        // both rounds.
        const int32_t state = expand ? kGridNodeExpanded : kGridNodeCollapsed;
        EXPECT_EQ(grid.GetControl()->GetNodeState(RowNamed(grid, "Turret")), state) << expand;
        EXPECT_EQ(grid.GetControl()->GetNodeState(LastWheelRow(grid)), state) << expand;
        // Root does not follow the switch; collapsed, it would hide the whole object.
        EXPECT_EQ(grid.GetControl()->GetNodeState(1), kGridNodeExpanded);
    }
}

TEST_F(PropertyGridTest, OnlyEditableValueCellsOfWritableRowsOpenTheEditor)
{
    struct Case
    {
        const char* row;
        int32_t column;
        bool readOnlyGrid;
        bool opens;
    };
    // Column 2 is the value. The name in column 0 and the editor cell in column 1 refuse "Health",
    // though its value opens. Turret, Wheels and Facing are headings whose values stand in the
    // rows below, Serial is marked read-only, and Root has no editor.
    const Case cases[] = {
        {"Health", 2, false, true},   {"Health", 2, true, false},  {"Health", 1, false, false},
        {"Health", 0, false, false},  {"Serial", 2, false, false}, {"Root", 2, false, false},
        {"Turret", 2, false, false},  {"Wheels(2)", 2, false, false}, {"Facing", 2, false, false},
        {"Visible", 2, false, true},  {"Angle", 2, false, true},
    };
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.SetExpandNodes(true);
    grid.ShowObject(&tank);
    GridControl& control = *grid.GetControl();
    for (const Case& c : cases)
    {
        // The switch is flipped on a grid that already shows its rows, so it has to work without
        // rebuilding them.
        grid.SetReadOnly(c.readOnlyGrid);
        // A cell that refuses an edit can still become the current one, which is why this is
        // asserted apart from StartEdit().
        ASSERT_TRUE(control.SetCurrentCell(RowNamed(grid, c.row), c.column)) << c.row;
        EXPECT_EQ(control.StartEdit(), c.opens) << c.row << " column " << c.column << " read-only " << c.readOnlyGrid;
        // Closes an editor that did open, so that the next case starts without one.
        control.CancelEdit();
    }
    // The flag of a row can be changed.
    const int32_t turret = RowNamed(grid, "Turret");
    // The turret's cell refused the edit in the table above; with the row's flag at 1 the same
    // cell opens.
    grid.SetRowEditable(turret, 1);
    EXPECT_EQ(grid.IsRowEditable(turret), 1);
    ASSERT_TRUE(control.SetCurrentCell(turret, 2));
    EXPECT_TRUE(control.StartEdit());
    control.CancelEdit();
}

// A text that does not read leaves the member alone and the cell goes back to the object's value:
// "lots" typed over 100 shows "100". A text that reads is shown as the object gives it back, so
// "5, 6, 7" turns into "5,6,7".
TEST_F(PropertyGridTest, ATypedValueGoesIntoTheObjectOrLeavesItWhenItDoesNotRead)
{
    struct Case
    {
        const char* row;
        const char* typed;
        const char* shown;
        // Looks into the tank itself, so that a cell which merely looks right is not enough.
        std::function<bool(const cGridSampleTank&)> holds;
    };
    const Case cases[] = {
        {"Health", "250", "250", [](const cGridSampleTank& t) { return t.m_Health == 250; }},
        {"Health", "lots", "100", [](const cGridSampleTank& t) { return t.m_Health == 100; }},
        {"Speed", "3.25", "3.25", [](const cGridSampleTank& t) { return t.m_Speed == 3.25f; }},
        {"Speed", "fast", "12.5", [](const cGridSampleTank& t) { return t.m_Speed == 12.5f; }},
        {"Position", "5, 6, 7", "5,6,7", [](const cGridSampleTank& t) { return t.m_Position.z == 7.0f; }},
        {"StringID", "Tank2", "Tank2", [](const cGridSampleTank& t) { return t.m_StringID == "Tank2"; }},
        {"Angle", "90", "90", [](const cGridSampleTank& t) { return t.m_Turret->m_Angle == 90.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.row) + " " + c.typed);
        // A new tank for each case, because the refused texts are checked against the default
        // values.
        cGridSampleTank tank;
        cPropertyGrid& grid = MakeGrid();
        grid.SetExpandNodes(true);
        grid.ShowObject(&tank);
        const int32_t row = RowNamed(grid, c.row);
        // True for the unreadable texts too: the edit is committed, and the row's editor then
        // decides whether the object changes.
        ASSERT_TRUE(Edit(grid, row, 2, c.typed));
        EXPECT_TRUE(c.holds(tank));
        EXPECT_EQ(grid.GetControl()->GetText(row, 2), c.shown);
    }
}

TEST_F(PropertyGridTest, ABoolRowIsACheckBoxThatAClickTicksWithoutAnUndoStep)
{
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.ShowObject(&tank);
    grid.RefreshAll();
    GridControl& control = *grid.GetControl();
    const int32_t row = RowNamed(grid, "Visible");
    // In this setting 1 is a ticked box and 2 a cleared one; the cell's text stays empty in either
    // state.
    EXPECT_EQ(control.GetCell(GridCellSetting::Checked, row, 2), Variant(int32_t(1)));
    // A person clicks the cell, which makes it current, and presses Enter: the box is cleared.
    UiRect cell;
    ASSERT_TRUE(control.GetCellRect(row, 2, cell));
    Click(control.GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    // Makes sure the click hit the intended row before the key is sent to the current cell.
    ASSERT_EQ(control.GetRow(), row);
    Key(0x0D); // Return
    EXPECT_FALSE(tank.m_Visible);
    EXPECT_EQ(control.GetCell(GridCellSetting::Checked, row, 2), Variant(int32_t(2)));
    EXPECT_EQ(control.GetText(row, 2), "");
    // The key flips the box at once. If it opened a text editor instead, the second key press
    // below would commit that rather than tick the box again.
    EXPECT_FALSE(control.IsEditing());
    Key(0x0D); // Return
    EXPECT_TRUE(tank.m_Visible);
}

// A person clicks the value cell, types and presses Enter: the object takes it and a second grid over
// the same object, and a third over another object, show their objects' values again.
TEST_F(PropertyGridTest, AnEditTypedByAPersonRefreshesEveryGrid)
{
    cGridSampleTank tank;
    cGridSampleTank other;
    // The three grids of 150 lie below one another, so a click at a cell's middle reaches the
    // right control.
    cPropertyGrid& first = MakeGrid(150);
    cPropertyGrid& second = MakeGrid(150);
    cPropertyGrid& third = MakeGrid(150);
    first.ShowObject(&tank);
    second.ShowObject(&tank);
    third.ShowObject(&other);
    first.RefreshAll();
    second.RefreshAll();
    third.RefreshAll();
    // The member is written directly, without setter or message, so the third grid still shows 100
    // until something refreshes it.
    other.m_Health = 5; // changed behind the grids' backs
    const int32_t row = RowNamed(first, "Health");
    UiRect cell;
    ASSERT_TRUE(first.GetControl()->GetCellRect(row, 2, cell));
    Click(first.GetControl()->GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    EXPECT_EQ(first.GetControl()->GetRow(), row);
    // No edit is started by hand: the first typed character opens the editor on the cell the click
    // made current, and Return commits it.
    Type("321");
    Key(0x0D);
    EXPECT_EQ(tank.m_Health, 321);
    EXPECT_EQ(second.GetControl()->GetText(RowNamed(second, "Health"), 2), "321");
    // Shows that the refresh does not stop at grids over the edited object: this one reads its own
    // tank again and finds the 5.
    EXPECT_EQ(third.GetControl()->GetText(RowNamed(third, "Health"), 2), "5");
}

// Hears the grids' value-changed messages.
class cPropertyChangeListener : public cReferencedObject
{
public:
    // Listens by message type, the pair of the referenced objects' class id and
    // kPropertyMsgValueChanged. The sender is left null in the filter, so a message from whichever
    // grid is heard.
    cPropertyChangeListener()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cPropertyChangeListener::OnChanged>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
            kPropertyMsgValueChanged));
    }
    void OnChanged(cRoutedMessage* message)
    {
        const tPropertyMessageRecord* change = GetParameterValue<tPropertyMessageRecord>(message->GetParameter());
        // A message with a parameter of another type is recorded as an empty record, so it still
        // counts and then fails the check of its property.
        changes.push_back(change ? *change : tPropertyMessageRecord{});
        senders.push_back(message->GetSender());
        names.push_back(message->GetName().GetText());
    }
    // The three vectors grow together, so one index gives the record, sender and name of the same
    // message.
    std::vector<tPropertyMessageRecord> changes;
    std::vector<cReferencedObject*> senders;
    std::vector<std::string> names;
};

TEST_F(PropertyGridTest, EveryCommittedEditSendsOneMessageWithTheObjectAndProperty)
{
    struct Case
    {
        const char* row;
        const char* typed;
        const char* property;
    };
    // A text that does not read is still an edit that was committed.
    const Case cases[] = {{"Health", "12", "Health"}, {"Health", "lots", "Health"}, {"Angle", "3", "Angle"}};
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.SetExpandNodes(true);
    grid.ShowObject(&tank);
    for (const Case& c : cases)
    {
        // A new listener in each round starts with empty lists, so a size of 1 means exactly one
        // message for this edit.
        cPropertyChangeListener listener;
        ASSERT_TRUE(Edit(grid, RowNamed(grid, c.row), 2, c.typed));
        ASSERT_EQ(listener.changes.size(), 1u) << c.row << " " << c.typed;
        EXPECT_EQ(listener.senders[0], &grid);
        EXPECT_EQ(listener.names[0], "");
        // The message names the object that holds the property. For the nested "Angle" that is the
        // turret and not the tank the grid shows.
        cObject* owner = std::string(c.row) == "Angle" ? static_cast<cObject*>(tank.m_Turret) : &tank;
        EXPECT_EQ(listener.changes[0].object, owner) << c.row;
        ASSERT_NE(listener.changes[0].property, nullptr);
        EXPECT_EQ(listener.changes[0].property->GetName(), c.property);
    }
    // An edit refused before it opened sends nothing.
    cPropertyChangeListener listener;
    // The read-only cell does not open, so Edit() stops before anything is typed or committed.
    EXPECT_FALSE(Edit(grid, RowNamed(grid, "Serial"), 2, "1"));
    EXPECT_TRUE(listener.changes.empty());
}

TEST_F(PropertyGridTest, AGridWithoutItsWindowNoLongerRefreshes)
{
    cGridSampleTank tank;
    cPropertyGrid& first = MakeGrid();
    cPropertyGrid& second = MakeGrid();
    first.ShowObject(&tank);
    second.ShowObject(&tank);
    // The row is looked up while the control still has its rows; after the window is gone a search
    // by name would find nothing.
    const int32_t row = RowNamed(second, "Health");
    // Takes away the window alone. The control and the property grid remain as objects, and the
    // edit in the first grid must leave them untouched.
    second.GetControl()->DestroyWindow();
    ASSERT_TRUE(Edit(first, RowNamed(first, "Health"), 2, "9"));
    EXPECT_EQ(tank.m_Health, 9);
    EXPECT_EQ(second.GetControl()->GetText(row, 2), "") << "never refreshed";
    // Its editors still go with it.
    grids.pop_back();
}

TEST_F(PropertyGridTest, AShownObjectThatDiesTakesItsRowsAlong)
{
    auto tank = std::make_unique<cGridSampleTank>();
    cPropertyGrid& first = MakeGrid();
    cPropertyGrid& second = MakeGrid();
    cGridSampleTank other;
    first.ShowObject(tank.get());
    second.ShowObject(&other);
    // The grid is not told by the test: it has to notice the end of the object itself and drop the
    // rows and editors that point to it, leaving the header.
    tank.reset();
    EXPECT_EQ(first.GetControl()->GetRowCount(), 1);
    EXPECT_EQ(first.GetEditorCount(), 0u);
    // An edit elsewhere refreshes every grid; none reaches the dead object.
    ASSERT_TRUE(Edit(second, RowNamed(second, "Health"), 2, "8"));
    EXPECT_EQ(other.m_Health, 8);
}

// An alpha of 255 means that the grid's own colour stays, which reads back as an empty Variant.
// With another alpha the top byte is cut off, so 0x7F112233 is stored as 0x112233. Background and
// text are judged separately.
TEST_F(PropertyGridTest, NameColoursWithAlpha255KeepTheGrids)
{
    struct Case
    {
        uint32_t back;
        uint32_t text;
        Variant shownBack;
        Variant shownText;
    };
    const Case cases[] = {
        {0xFF112233u, 0x00445566u, Variant(), Variant(int32_t(0x445566))},
        {0x00112233u, 0xFF445566u, Variant(int32_t(0x112233)), Variant()},
        {0x7F112233u, 0x01445566u, Variant(int32_t(0x112233)), Variant(int32_t(0x445566))},
        {0xFF112233u, 0xFF445566u, Variant(), Variant()},
    };
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    for (const Case& c : cases)
    {
        // The rows are built anew so that a colour set in an earlier case cannot pass for the
        // result of this one.
        grid.Clear();
        grid.ShowObject(&tank);
        const int32_t row = RowNamed(grid, "Health");
        grid.SetNameColors(row, c.back, c.text);
        EXPECT_EQ(grid.GetControl()->GetCell(GridCellSetting::BackColour, row, 0), c.shownBack) << std::hex << c.back;
        EXPECT_EQ(grid.GetControl()->GetCell(GridCellSetting::ForeColour, row, 0), c.shownText) << std::hex << c.text;
    }
}

// A collapsed node out of view is expanded, and the view must follow it to the rows that open. The
// grid is kept very low so that its tail does not fit below the top rows.
TEST_F(PropertyGridTest, ExpandingTheLastNodeScrollsToTheLastRow)
{
    cGridSampleTank tank;
    // Room for the header and four rows.
    const int32_t height = GridControl::kRowHeight * 5;
    cPropertyGrid& grid = MakeGrid(height);
    grid.SetExpandNodes(true);
    grid.ShowObject(&tank);
    GridControl& control = *grid.GetControl();
    const int32_t last = control.GetRowCount() - 1;
    const int32_t node = LastWheelRow(grid);
    // The last wheel has one property, so its node is the last row but one and expanding it
    // reveals the grid's last row.
    ASSERT_EQ(node, last - 1);
    control.SetNodeState(node, kGridNodeCollapsed);
    // Scrolls back to the top. Without this the final row could already be in view and the check
    // after the expansion would prove nothing.
    control.SetTopRow(1);
    ASSERT_FALSE(InView(control, node, height));
    control.SetNodeState(node, kGridNodeExpanded);
    EXPECT_TRUE(InView(control, last, height));
    // A node in the middle brings the row after its rows into view.
    const int32_t turret = RowNamed(grid, "Turret");
    // The turret's rows are followed by "Visible", so that row coming into view shows that the
    // turret's children fit as well.
    control.SetNodeState(turret, kGridNodeCollapsed);
    control.SetTopRow(1);
    ASSERT_FALSE(InView(control, RowNamed(grid, "Visible"), height));
    control.SetNodeState(turret, kGridNodeExpanded);
    EXPECT_TRUE(InView(control, RowNamed(grid, "Visible"), height));
}

// Settings keep red in the third byte and the control keeps it in the lowest, so the two outer
// bytes change places: a stored 0x00FF0000 must arrive as 0x000000FF.
TEST_F(PropertyGridTest, TheColourSettingsReachTheGridRedInTheLowByte)
{
    struct Case
    {
        const char* key;
        ColourRef shown;
    };
    // The defaults. "BackColorFixed" and "GridColor" are mirror images of each other (55, 47, 43
    // and 43, 47, 55), so swapped bytes in either would show.
    const Case cases[] = {
        {"BackColor", MakeColourRef(63, 63, 63)},        {"BackColorBkg", MakeColourRef(27, 27, 27)},
        {"BackColorSel", MakeColourRef(245, 219, 149)},  {"BackColorFixed", MakeColourRef(55, 47, 43)},
        {"ForeColor", MakeColourRef(240, 240, 240)},     {"ForeColorSel", MakeColourRef(0, 0, 0)},
        {"ForeColorFixed", MakeColourRef(240, 240, 240)}, {"GridColor", MakeColourRef(43, 47, 55)},
        {"TreeColor", MakeColourRef(127, 127, 127)},
    };
    for (const Case& c : cases)
    {
        const cSetting* setting = GetSettings()->FindSetting(kPropertyEditorColourSection, c.key);
        ASSERT_NE(setting, nullptr) << c.key;
        // The colours must be registered as settings that the user sees and that are kept locally.
        EXPECT_EQ(setting->GetViewState(), kSettingUser) << c.key;
        EXPECT_EQ(setting->GetLocalState(), kSettingLocal) << c.key;
    }
    // A setting the user changed: pure red, as the settings keep it (red under the alpha byte).
    auto* back = dynamic_cast<cColorSetting*>(GetSettings()->FindSetting(kPropertyEditorColourSection, "BackColor"));
    ASSERT_NE(back, nullptr);
    back->SetValue(0x00FF0000u);
    // The grid is made after the change, so it has to read the setting's current value and not the
    // registered default.
    cPropertyGrid& grid = MakeGrid();
    cGridSampleEmpty empty;
    grid.ShowObject(&empty);
    for (const Case& c : cases)
    {
        ColourRef shown = 0;
        ASSERT_TRUE(grid.GetControl()->GetColour(c.key, shown));
        if (std::string(c.key) == "BackColor")
            EXPECT_EQ(shown, MakeColourRef(255, 0, 0));
        else
            EXPECT_EQ(shown, c.shown) << c.key;
    }
    EXPECT_EQ(grid.GetControl()->GetText(0, 3), "Editable");
    EXPECT_TRUE(grid.GetControl()->IsColumnHidden(3));
    // The settings outlive this test, so the default is put back: 0x3F is 63, the grey of the
    // first case.
    back->SetValue(0x003F3F3Fu);
}

// The name and value columns take stored widths; the editor column is 250 whatever the profile
// says here. A negative or a huge stored number is dropped in favour of the defaults 2000 and
// 2500.
TEST_F(PropertyGridTest, ColumnWidthsComeFromTheProfileAndAreSavedOnlyOnceSetUp)
{
    struct Case
    {
        const char* stored;
        int32_t name;
        int32_t value;
    };
    const Case cases[] = {
        {"", 2000, 2500},
        {"colNameWidth=3000\ncolValueWidth=1200\n", 3000, 1200},
        {"colNameWidth=-40\ncolValueWidth=2147483647\n", 2000, 2500},
    };
    for (const Case& c : cases)
    {
        Profile profile;
        // The profile is filled from text in memory, under the section name that MakeGrid() gives
        // to its grids.
        profile.ReadText(std::string("[Editor\\PropertyWindows\\Test]\n") + c.stored);
        cPropertyGrid& grid = MakeGrid(400, &profile);
        cGridSampleEmpty empty;
        grid.ShowObject(&empty);
        EXPECT_EQ(grid.GetControl()->GetColumnWidth(0), c.name) << c.stored;
        EXPECT_EQ(grid.GetControl()->GetColumnWidth(1), 250) << c.stored;
        EXPECT_EQ(grid.GetControl()->GetColumnWidth(2), c.value) << c.stored;
        // The grid was given this round's profile, so it is destroyed before the profile goes out
        // of scope.
        grids.clear();
    }
    // Saving writes into an open profile only after the first object was shown.
    const std::string folder = ::testing::TempDir() + "property-grid-profile";
    // Clears what an interrupted run may have left, since an old saved width would spoil the first
    // check. The folder must also be set before the profile is opened.
    std::filesystem::remove_all(folder);
    SetConfigurationFolder(folder);
    Profile profile;
    ASSERT_TRUE(profile.Open("Qv", "PropertyGridTest"));
    cPropertyGrid& grid = MakeGrid(400, &profile);
    // The columns have no widths of their own before the first object is shown, so saving now must
    // write nothing and the read gives its fallback of -1.
    grid.SaveColumnWidths("Saved");
    EXPECT_EQ(profile.GetInt("Saved", "colNameWidth", -1), -1);
    cGridSampleEmpty empty;
    grid.ShowObject(&empty);
    // A changed width shows that saving reads the control: 1700 is written for the name column,
    // while the untouched columns keep 250 and 2500.
    grid.GetControl()->SetColumnWidth(0, 1700);
    grid.SaveColumnWidths("Saved");
    EXPECT_EQ(profile.GetInt("Saved", "colNameWidth", -1), 1700);
    EXPECT_EQ(profile.GetInt("Saved", "colEditorWidth", -1), 250);
    EXPECT_EQ(profile.GetInt("Saved", "colValueWidth", -1), 2500);
    SetConfigurationFolder("");
    std::filesystem::remove_all(folder);
}

// A row's data is a handle the grid resolves, never an address; an old handle finds nothing.
TEST_F(PropertyGridTest, RowDataIsAnEditorHandleThatIsNeverReused)
{
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.ShowObject(&tank);
    GridControl& control = *grid.GetControl();
    const int32_t row = RowNamed(grid, "Health");
    const Variant data = control.GetRowData(row);
    // The cell holds a number and not a pointer, so a stale one can be looked up and refused
    // instead of being followed.
    ASSERT_EQ(data.GetKind(), Variant::Kind::Int);
    cPropertyEditor* editor = grid.GetRowEditor(row);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(data, Variant(editor->GetHandle()));
    grid.Clear();
    grid.ShowObject(&tank);
    // Puts the handle of the destroyed editor on the new "Health" row. Were handles given out
    // again after Clear(), this could find one of the new editors.
    control.SetRowData(RowNamed(grid, "Health"), data);
    EXPECT_EQ(grid.GetRowEditor(RowNamed(grid, "Health")), nullptr);
}

TEST_F(PropertyGridTest, ChildRowsAreRemovedAndRebuiltWithTheirEditors)
{
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.SetExpandNodes(true);
    grid.ShowObject(&tank);
    grid.RefreshAll();
    // Count and rows are noted before anything is removed; the rebuilt grid must match both.
    const size_t editors = grid.GetEditorCount();
    const std::vector<std::string> before = Rows(grid);
    cPropertyEditor* turret = grid.GetRowEditor(RowNamed(grid, "Turret"));
    grid.RemoveChildRows(turret);
    // The two editors that go are those of the turret's Ammo and Angle. The turret's own row and
    // editor stay, so the pointer can still be used for the rebuild.
    EXPECT_EQ(grid.GetEditorCount(), editors - 2);
    EXPECT_EQ(grid.GetControl()->GetText(RowNamed(grid, "Turret") + 1, 0), "Visible");
    grid.RebuildEditor(turret);
    grid.RefreshAll();
    EXPECT_EQ(grid.GetEditorCount(), editors);
    EXPECT_EQ(Rows(grid), before);
    // Redrawing must be on again after the rows have been changed; left off, the control would
    // show none of it.
    EXPECT_TRUE(grid.GetControl()->IsRedrawOn());
}

// A row editor that notes what the grid asks of it.
class cProbeEditor : public cPropertyEditor
{
public:
    // The log belongs to the test and is just referenced here, so it can be read without going
    // through the editor.
    cProbeEditor(cPropertyGrid* grid, cProperty* property, cObject* object, std::vector<std::string>& calls)
        : cPropertyEditor(grid, property, object, nullptr), m_Calls(calls)
    {
    }
    void BeforeApply() override { m_Calls.push_back("BeforeApply"); }
    void ApplyEdit(int32_t row, GridControl& control) override
    {
        // Logs the cell's text and not a parameter, which shows that the typed value is already in
        // the control when the editor is asked to apply it.
        m_Calls.push_back("ApplyEdit " + control.GetText(row, 2));
    }
    void Activate() override { m_Calls.push_back("Activate"); }
    // Opens column 1 of the probe's row to an edit, which "Health" with its usual editor refuses.
    bool AcceptsEditorCell() const override { return true; }
    void DrawValue(Canvas&, const UiRect&, bool& done) override
    {
        m_Calls.push_back("DrawValue");
        // Tells the caller that the value has been drawn by the editor.
        done = true;
    }

private:
    std::vector<std::string>& m_Calls;
};

// A probe editor is put below the tank's rows and writes down the calls it gets. The final
// comparison covers the whole log, so a call in the wrong order, or one too many, fails as well.
TEST_F(PropertyGridTest, TheGridAsksTheRowsEditorInTheOrderOfTheControlsEvents)
{
    cGridSampleTank tank;
    cPropertyGrid& grid = MakeGrid();
    grid.ShowObject(&tank);
    std::vector<std::string> calls;
    cProperty* health = tank.GetDescriptor()->FindProperty("Health");
    // The grid takes the editor over, which also makes it known under a handle, so that its row
    // can lead back to it.
    cPropertyEditor* probe = grid.Adopt(new cProbeEditor(&grid, health, &tank, calls));
    int32_t next = grid.GetControl()->GetRowCount();
    // AddRows() starts at the given row and moves the number past the rows it added. With one row
    // added, next - 1 is the probe's row.
    probe->AddRows(2, next);
    const int32_t row = next - 1;
    GridControl& control = *grid.GetControl();
    ASSERT_EQ(grid.GetRowEditor(row), probe);
    ASSERT_TRUE(Edit(grid, row, 2, "77"));
    // The editor cell takes an edit when the editor accepts it; a double click there activates it.
    ASSERT_TRUE(control.SetCurrentCell(row, 1));
    EXPECT_TRUE(control.StartEdit());
    control.CancelEdit();
    // The current cell decides what a double click means: on the editor cell it reaches
    // Activate(), on the value cell below it adds nothing to the log.
    grid.OnDoubleClick();
    ASSERT_TRUE(control.SetCurrentCell(row, 2));
    grid.OnDoubleClick();
    Canvas canvas(100, 20);
    bool done = false;
    // The name column is not the editor's to draw, so this call leaves no entry; the same call for
    // column 2 gives the single "DrawValue".
    grid.OnDrawCell(canvas, row, 0, {0, 0, 100, 20}, done);
    grid.OnDrawCell(canvas, row, 2, {0, 0, 100, 20}, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeApply", "ApplyEdit 77", "Activate", "DrawValue"}));
}

// The classes can be found by name, but a row editor makes no sense without its grid, property and
// object, so the registry must not build one: CreateInstance() gives null.
TEST_F(PropertyGridTest, TheRowEditorsAreReflectedButNotCreatable)
{
    const char* names[] = {"cPropertyEditor", "cArrayPropertyEditor", "cObjectPtrPropertyEditor",
                           "cIntPropertyEditor", "cBoolPropertyEditor", "cFloatPropertyEditor",
                           "cStringPropertyEditor", "cVec2PropertyEditor", "cVec3PropertyEditor",
                           "cArgbPropertyEditor", "cQuatPropertyEditor", "cKeyedValuePropertyEditor",
                           "cPropertyGrid"};
    cClassDescriptor* base = cClassRegistry::FindClass("cPropertyEditor");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetBase(), cObject::GetClassDescriptor());
    for (const char* name : names)
    {
        cClassDescriptor* descriptor = cClassRegistry::FindClass(name);
        ASSERT_NE(descriptor, nullptr) << name;
        EXPECT_EQ(descriptor->CreateInstance(), nullptr) << name;
        EXPECT_FALSE(descriptor->IsCreatable()) << name;
        // Two names are left out of this check: the base editor cannot be its own base, and the
        // grid is a referenced object and not an editor.
        if (descriptor != base && std::string(name) != "cPropertyGrid")
        {
            EXPECT_EQ(descriptor->GetBase(), base) << name;
        }
    }
    EXPECT_EQ(cClassRegistry::FindClass("cPropertyGrid")->GetBase(), cReferencedObject::GetClassDescriptor());
}

TEST_F(PropertyGridTest, SeveralObjectsAreBuiltIntoOne)
{
    cGridSampleTank first;
    cGridSampleTank second;
    tPtrArray<cObject*> objects{2};
    objects.Add(&first);
    objects.Add(&second);
    // Stands in for both tanks as the one object the grid shows. It is declared after them, so it
    // is destroyed first.
    cMultiObject multi;
    EXPECT_TRUE(multi.Build(objects));
    cPropertyGrid& grid = MakeGrid();
    grid.ShowObject(&multi);
    grid.RefreshAll();
    // Both tanks have their default health of 100, so the merged object has one common value to
    // show.
    EXPECT_EQ(grid.GetControl()->GetText(RowNamed(grid, "Health"), 2), "100");
}
} // namespace
} // namespace EditorTest
