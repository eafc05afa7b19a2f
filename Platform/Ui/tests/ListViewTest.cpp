// The report list view: rows sorted by their labels as they come, sorts by the caller's comparison and a
// person's clicks on the column headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Ui/ListView.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace UiTest
{
namespace
{
using namespace Platform;

class ListView_ : public ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(list.CreateListView(parent, 2006, {7, 7, 246, 213}, kListViewReport | kListViewSortAscending));
        ASSERT_EQ(list.InsertColumn(0, "Entity", ColumnAlign::Left, 150), 0);
        ASSERT_EQ(list.InsertColumn(1, "Faces", ColumnAlign::Left, 60), 1);
    }
    ListViewControl list;
};

TEST_F(ListView_, ASortedListPlacesEachLabelByteWiseWhereverItIsInserted)
{
    struct Case
    {
        const char* label;
        int32_t at; // asked for
        int32_t placed;
    };
    // Byte-wise: capitals before small letters, and equal labels after the ones already there.
    const Case cases[] = {{"truck", 0, 0}, {"Tank", 0, 0}, {"apc", 0, 1}, {"truck", 0, 3}, {"Zeppelin", 0, 1}};
    for (const Case& c : cases)
    {
        const int32_t placed = list.InsertItem(c.at, c.label, uintptr_t(&c - cases));
        EXPECT_EQ(placed, c.placed) << c.label;
        list.SetItemText(placed, 1, std::to_string(&c - cases));
    }
    EXPECT_EQ(list.GetRowLines(),
              (std::vector<std::string>{"Tank | 1", "Zeppelin | 4", "apc | 2", "truck | 0", "truck | 3"}));
    EXPECT_EQ(list.InsertItem(6, "x"), -1);
    EXPECT_FALSE(list.SetItemText(0, 2, "past the columns"));
    EXPECT_EQ(list.GetItemData(4), 3u);
}

TEST_F(ListView_, SortingByTheCallersComparisonCarriesTextsAndDataAndKeepsTiesInOrder)
{
    const int32_t faces[] = {12, 400, 12, 0};
    for (int32_t i = 0; i < 4; ++i)
        list.SetItemText(list.InsertItem(0, "e" + std::to_string(i), uintptr_t(faces[i])), 1, std::to_string(faces[i]));
    list.SortItems([](uintptr_t a, uintptr_t b) { return int32_t(b) - int32_t(a); });
    EXPECT_EQ(list.GetRowLines(), (std::vector<std::string>{"e1 | 400", "e0 | 12", "e2 | 12", "e3 | 0"}));
    EXPECT_EQ(list.GetItemData(0), 400u);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 2); // the columns stay
}

TEST_F(ListView_, APersonsClickOnAHeaderNamesItsColumnAndAClickBelowNamesNone)
{
    std::vector<int32_t> clicked;
    list.onColumnClick = [&](int32_t column) { clicked.push_back(column); };
    list.InsertItem(0, "row");
    struct Case
    {
        UiPoint at;
        std::vector<int32_t> clicked;
    };
    const Case cases[] = {
        {{3, 4}, {0}},
        {{149, 17}, {0}},
        {{150, 4}, {1}},
        {{209, 4}, {1}},
        {{215, 4}, {}},                    // right of the last column
        {{40, kListViewHeaderHeight}, {}}, // the first row, not the header
    };
    for (const Case& c : cases)
    {
        clicked.clear();
        // Apart in time or place: never a double click.
        Click(list.GetHandle(), c.at);
        Pump();
        EXPECT_EQ(clicked, c.clicked) << c.at.x << "," << c.at.y;
    }
}
} // namespace
} // namespace UiTest
