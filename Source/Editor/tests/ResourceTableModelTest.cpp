/*
 * Checks how the editor's resource list is sorted and what its table model shows when there is no
 * world. The sort cases build entries by hand, pass them to SortResourceEntries and compare only
 * the resulting names, so the names within a case must differ for the order to show. The model
 * case supplies a world getter that returns null, then reads the cells and counts how often the
 * select callback runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Editor/Tables/ResourceTableModel.h"

namespace
{
// Takes the entries by value, so the sort works on a copy and the case table stays as written.
std::vector<std::string> ResourceOrder(std::vector<tResourceEntry> entries)
{
    SortResourceEntries(entries);
    std::vector<std::string> names;
    for (const tResourceEntry& entry : entries)
        names.push_back(entry.Name);
    return names;
}

tResourceEntry ResourceEntry(const char* name, const char* cls, int32_t count, uint32_t templateMemory)
{
    tResourceEntry entry;
    entry.Name = name;
    entry.Class = cls;
    entry.Count = count;
    entry.TemplateMemory = templateMemory;
    return entry;
}
} // namespace

// By class name; in a class the fewer placed first; with equal counts the larger template first; entries
// equal in all three keep the order the world's entities gave.
TEST(ResourceTableModel, EntriesGoByClassThenFewerFirstThenTheLargerTemplate)
{
    // Apart from the ties and the empty list, each case starts in the wrong order, so a sort that
    // did nothing would fail. "class first" gives the later class the smaller count (cTruck 1,
    // cTank 9) to prove that class outranks count.
    const struct
    {
        const char* what;
        std::vector<tResourceEntry> entries;
        std::vector<std::string> order;
    } cases[] = {
        {"counts 3 and 1 of one class", {ResourceEntry("a", "cTank", 3, 10), ResourceEntry("b", "cTank", 1, 10)}, {"b", "a"}},
        {"class first", {ResourceEntry("a", "cTruck", 1, 10), ResourceEntry("b", "cTank", 9, 10)}, {"b", "a"}},
        {"larger template first", {ResourceEntry("a", "cTank", 2, 10), ResourceEntry("b", "cTank", 2, 99)}, {"b", "a"}},
        {"ties keep their order",
         {ResourceEntry("a", "cTank", 2, 10), ResourceEntry("b", "cTank", 2, 10), ResourceEntry("c", "cTank", 2, 10)},
         {"a", "b", "c"}},
        {"no template's class sorts first", {ResourceEntry("a", "cTank", 1, 0), ResourceEntry("b", "", 5, 0)}, {"b", "a"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResourceOrder(c.entries), c.order);
    }
}

// Without a world: the header row and an empty total, nothing to select.
TEST(ResourceTableModel, WithoutAWorldTheTableIsItsHeaderAndAnEmptyTotal)
{
    int32_t selected = 0;
    // The cast makes the lambda return cWorld*; a bare nullptr would make its return type
    // std::nullptr_t.
    cResourceTableModel model([] { return static_cast<cWorld*>(nullptr); });
    model.SetSelect([&](cEntity*) { ++selected; });
    ASSERT_EQ(model.GetRowCount(), 2);
    EXPECT_EQ(model.GetColumnCount(), 4);
    EXPECT_EQ(model.GetFixedColumnCount(), 0);
    EXPECT_TRUE(model.IsReadOnly());
    EXPECT_FALSE(model.IsCellEditable(1, 1));
    const char* const header[] = {"Name", "Class", "Count", "Approx. mem usage (Base)Entity"};
    const char* const total[] = {"Total(0)", "-----", "0", "0.0k + 0.0k = 0.0 Megs"};
    for (int32_t column = 0; column < 4; ++column)
    {
        EXPECT_EQ(model.GetCellValue(column, 0).Text(), header[column]);
        EXPECT_EQ(model.GetCellValue(column, 1).Text(), total[column]);
    }
    // Column 4 is one past the last of the four columns and must read as empty text.
    EXPECT_EQ(model.GetCellValue(4, 0).Text(), "");
    // Row 1 is the total, which stands for no entity, so the callback must not run.
    model.OnRowSelected(1);
    EXPECT_EQ(selected, 0);
}
