// The query table: each operation's change of a cell value, and the dialog as a person runs it: a query
// over a scope run by "Run", an operation done by "Do" over a selected block of cells, a query that does
// not parse reported in a box while the table stays.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
namespace
{
using namespace Platform;

// The operations work on a Variant in place and leave a value of a kind they do not handle as it
// was. Whole numbers are cut toward zero after the sum or product: 1 + 0.5 gives 1, -1 + 0.5 gives
// 0, and 3 * 2.5 gives 7.
TEST(QueryOperationTest, EachOperationChangesTheValuesItHandles)
{
    const std::vector<std::unique_ptr<cQueryOperation>> operations = MakeQueryOperations();
    std::vector<std::string> names;
    for (const auto& operation : operations)
        names.push_back(operation->GetName().GetText());
    // The order is part of what is checked: the cases below pick an operation by its index, and
    // the dialog tests pick it by the same index in the list box. The ASSERT stops the test before
    // a wrong index is used.
    ASSERT_EQ(names, (std::vector<std::string>{"Add", "Mul", "Set", "AddStr", "RemoveStr"}));
    const struct
    {
        size_t operation;
        // For AddStr each % stands for the old text, so "%%" turns "ab" into "abab"; without a %
        // the parameter is appended. For the number operations the leading number counts, and text
        // without one gives 0, so Add leaves the value and Set makes it 0.
        const char* parameter;
        Variant value;
        Variant result;
    } cases[] = {
        {3, "_old", Variant("tank"), Variant("tank_old")},
        {3, "_old", Variant("tank_old"), Variant("tank_old")}, // holds it already
        {3, "pre_%_post", Variant("tank"), Variant("pre_tank_post")},
        {3, "%%", Variant("ab"), Variant("abab")},
        {3, "_old", Variant(int32_t(4)), Variant(int32_t(4))},
        {4, "ab", Variant("abcab"), Variant("c")},
        {4, "", Variant("abc"), Variant("abc")},
        {4, "ab", Variant(2.5), Variant(2.5)},
        {0, "0.5", Variant(int32_t(1)), Variant(int32_t(1))}, // toward zero
        {0, "0.5", Variant(int32_t(-1)), Variant(int32_t(0))},
        {0, "0.5", Variant(1.0), Variant(1.5)},
        {0, "0.5", Variant(-1.0), Variant(-0.5)},
        {0, "  2xyz", Variant(int32_t(1)), Variant(int32_t(3))}, // the number the text starts with
        {0, "abc", Variant(int32_t(1)), Variant(int32_t(1))},
        {0, "1", Variant("tank"), Variant("tank")},
        {0, "1", Variant(int32_t(INT32_MAX)), Variant(int32_t(INT32_MAX))}, // no 32-bit result: left
        {1, "2.5", Variant(int32_t(3)), Variant(int32_t(7))},
        {1, "-2", Variant(-1.25), Variant(2.5)},
        {2, "abc", Variant("x"), Variant("abc")},
        {2, "abc", Variant(int32_t(5)), Variant(int32_t(0))},
        {2, "abc", Variant(2.5), Variant(0.0)},
        {2, "-7.9", Variant(int32_t(5)), Variant(int32_t(-7))},
        {2, "1", Variant(true), Variant(true)}, // a kind no operation handles
    };
    for (const auto& c : cases)
    {
        // Apply changes its argument, so it gets a copy, and the failure message can still print
        // the value the case started from.
        Variant value = c.value;
        // The cases share the operation objects, so the parameter is set anew each time and
        // replaces the one left by the case before.
        operations[c.operation]->SetParameter(c.parameter);
        operations[c.operation]->Apply(value);
        EXPECT_EQ(value, c.result) << names[c.operation] << " " << c.parameter << " on " << c.value.Text();
    }
}

class QueryTableDialogTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The two tanks have numbers of opposite sign, so adding 0.5 shows on both sides of zero
        // how whole numbers are cut.
        first.m_StringID = "tank";
        first.m_Health = 1;
        first.m_Speed = 1.0f;
        second.m_StringID = "truck";
        second.m_Health = -1;
        second.m_Speed = -1.0f;
        dialog.AddScope(std::make_unique<cListedQueryScope>("Nothing", [](std::vector<tObjectRef<>>&) {}));
        // The scope is asked for its objects when a query runs, so it captures the fixture and
        // hands out references to the two tanks, which must be alive at that time.
        dialog.AddScope(std::make_unique<cListedQueryScope>("Tanks", [this](std::vector<tObjectRef<>>& objects) {
            objects.emplace_back(&first);
            objects.emplace_back(&second);
        }));
        ASSERT_TRUE(dialog.Create(kNoWindow));
        dialog.SetWindowPosition(kNoWindow, 20, 20, 600, 400, kPlaceNoZOrder);
        dialog.ShowWindow(kShowNormal);
        Pump();
    }
    void TearDown() override
    {
        // The dialog is a member and is destroyed only after TearDown, so its window is taken down
        // by hand while the base's desktop still exists.
        dialog.DestroyWindow();
        ControlTest::TearDown();
    }
    void Press(int32_t id)
    {
        auto* button = dynamic_cast<ButtonControl*>(WindowObject::FromHandle(dialog.GetDialogItem(id)));
        ASSERT_NE(button, nullptr);
        button->Click();
        Pump();
    }
    void Run(int32_t scope, const char* query)
    {
        // The scope is its index in the order of the AddScope calls: 0 gives no objects, 1 gives
        // both tanks.
        dialog.GetScopeBox().SetCurSel(scope);
        dialog.GetQueryEdit().SetText(query);
        Press(kQueryTableRunId);
    }
    // Joins a row's cells with bars, so one comparison covers the values, their order and the
    // number of columns. Row 0 is the header.
    std::string Row(int32_t row)
    {
        std::string text;
        GridControl& grid = dialog.GetGrid();
        for (int32_t column = 0; column < grid.GetColumnCount(); ++column)
            text += (column > 0 ? "|" : "") + grid.GetText(row, column);
        return text;
    }

    cGridSampleTank first;
    cGridSampleTank second;
    // Declared after the tanks, so it is destroyed before them, and the objects its table refers
    // to outlive it.
    cQueryTableDialog dialog;
};

TEST_F(QueryTableDialogTest, TheListsStartAtTheirFirstEntryAndTheGridHangsBelowTheQuery)
{
    EXPECT_EQ(dialog.GetScopeBox().GetCount(), 2);
    EXPECT_EQ(dialog.GetScopeBox().GetCurSel(), 0);
    EXPECT_EQ(dialog.GetOperationBox().GetCount(), 5);
    EXPECT_EQ(dialog.GetOperationBox().GetLBText(0), "Add");
    EXPECT_EQ(dialog.GetOperationBox().GetCurSel(), 0);
    Run(1, "[StringID]");
    UiRect client;
    UiRect query;
    UiRect grid;
    dialog.GetClientRect(client);
    dialog.GetQueryEdit().GetClientRect(query);
    dialog.GetGrid().GetWindowRect(grid);
    // The grid's rectangle is in screen coordinates and has to be turned into the dialog's before
    // it can be compared with the layout.
    const UiPoint corner = GetDesktop().ScreenToClient(dialog.GetHandle(), {grid.left, grid.top});
    EXPECT_EQ(corner.y, query.bottom - query.top + 60);
    EXPECT_EQ(corner.x, 0);
    // The grid fills the space from its top down to 40 above the bottom edge. With a client height
    // of 360 and a query 20 high it would start at 80 and be 240 high.
    EXPECT_EQ(grid.bottom - grid.top, client.bottom - 40 - corner.y);
    EXPECT_EQ(grid.right - grid.left, client.right);
}

TEST_F(QueryTableDialogTest, RunShowsARowPerObjectAndDoChangesTheSelectedCells)
{
    Run(0, "[StringID]");
    EXPECT_EQ(dialog.GetGrid().GetRowCount(), 1) << "nothing in scope: the header row alone";
    Run(1, "[StringID,Health,Speed]");
    ASSERT_EQ(dialog.GetGrid().GetRowCount(), 3);
    EXPECT_EQ(Row(0), "StringID|Health|Speed");
    EXPECT_EQ(Row(1), "tank|1|1");
    EXPECT_EQ(Row(2), "truck|-1|-1");
    // A person selects the numbers of both rows, picks "Add", types 0.5 and presses "Do".
    GridControl& grid = dialog.GetGrid();
    // The block runs from row 1, column 1 to row 2, column 2: Health and Speed of both tanks,
    // without the names in column 0.
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    ASSERT_TRUE(grid.SelectTo(2, 2));
    dialog.GetOperationBox().SetCurSel(0);
    dialog.GetValueEdit().SetText("0.5");
    Press(kQueryTableDoId);
    // The whole numbers are cut, 1.5 to 1 and -0.5 to 0, while the speeds keep the fraction. 0.5
    // and 1.5 are exact as floats, so they can be compared for equality.
    EXPECT_EQ(first.m_Health, 1);
    EXPECT_EQ(second.m_Health, 0);
    EXPECT_EQ(first.m_Speed, 1.5f);
    EXPECT_EQ(second.m_Speed, -0.5f);
    EXPECT_EQ(Row(2), "truck|0|-0.5") << "the grid shows the objects anew";
    // "AddStr" over the names, twice.
    ASSERT_TRUE(grid.SetCurrentCell(1, 0));
    ASSERT_TRUE(grid.SelectTo(2, 0));
    dialog.GetOperationBox().SetCurSel(3);
    dialog.GetValueEdit().SetText("_old");
    Press(kQueryTableDoId);
    // The second press finds "_old" in both names already and adds nothing, so the result is
    // "tank_old" and not "tank_old_old".
    Press(kQueryTableDoId);
    EXPECT_EQ(first.m_StringID, "tank_old");
    EXPECT_EQ(Row(2), "truck_old|0|-0.5");
}

TEST_F(QueryTableDialogTest, AQueryThatDoesNotParseIsShownInABoxAndTheTableStays)
{
    Run(1, "[StringID]");
    ASSERT_EQ(Row(1), "tank");
    ScriptedModalHost host;
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    // The expected box is announced before the query is run, because it comes up and has to be
    // answered while the press of "Run" is still going on.
    host.Expect({ModalKind::MessageBox, "syntax error: missing ]", "", kBoxOk, ModalAnswer{}});
    Run(1, "[Health");
    // Nothing left pending means that the box really appeared. Without this check a query that
    // failed silently would pass.
    EXPECT_EQ(host.GetPendingCount(), 0u);
    EXPECT_EQ(Row(1), "tank");
    // The table behind the grid is kept as well, not just the text on the screen: the header and
    // two tanks make 3 rows.
    EXPECT_EQ(dialog.GetSource().GetRowCount(), 3);
}
} // namespace
} // namespace EditorTest
