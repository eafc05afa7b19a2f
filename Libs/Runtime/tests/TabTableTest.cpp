/*
 * Checks how cTabTable splits bytes into rows and cells, both from memory through FromContent and
 * from a file through its constructor. Read copies a table into nested vectors of strings, so the
 * cases can state whole tables as literals. Separate tests cover indexes out of range, a file name
 * in another letter case and a missing file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Libs/Runtime/TabTable.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
using Rows = std::vector<std::vector<std::string>>;

Rows Read(const std::string& content)
{
    // The caller owns the table that FromContent returns.
    std::unique_ptr<cTabTable> table(cTabTable::FromContent(content.data(), int32_t(content.size())));
    Rows rows;
    for (int32_t r = 0; r < table->GetRowCount(); ++r)
    {
        const cTabTableRow* row = table->GetRow(r);
        EXPECT_EQ(row->GetTable(), table.get());
        std::vector<std::string> cells;
        for (int32_t c = 0; c < row->GetCellCount(); ++c)
        {
            const cString cell = row->GetCell(c);
            // Building the string from the length makes GetLength part of the comparison, instead
            // of stopping at a terminator.
            cells.emplace_back(cell.GetText(), size_t(cell.GetLength()));
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(TabTable, RowsAndCells)
{
    struct Case
    {
        const char* name;
        std::string content;
        Rows expected;
    };
    // A carriage return ends a row and takes a line feed right after it along, so a bare one still
    // separates a from b, while line feeds alone stay inside the cell. A tab closes a cell: a
    // trailing tab adds no empty cell, but a leading one leaves an empty cell in front.
    const Case cases[] = {
        {"two cells", "a\tb\r\n", {{"a", "b"}}},
        {"trailing tab", "a\t\r\n", {{"a"}}},
        {"leading tab", "\tb\r\n", {{"", "b"}}},
        {"quoted cell before a tab loses its quotes", "\"q\"\tx\r\n", {{"q", "x"}}},
        {"quoted last cell keeps them", "x\t\"q\"\r\n", {{"x", "\"q\""}}},
        {"line feeds only make one row", "a\nb\tc\n", {{"a\nb", "c\n"}}},
        {"single quote keeps it", "\"\tx\r\n", {{"\"", "x"}}},
        {"last line without line end", "a\r\nb\tc", {{"a"}, {"b", "c"}}},
        {"empty line", "a\r\n\r\nb\r\n", {{"a"}, {}, {"b"}}},
        {"bare carriage returns keep the next byte", "a\rb\r", {{"a"}, {"b"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.content), c.expected) << c.name;
}

TEST(TabTable, CellPastTheEndIsEmptyAndRowPastTheEndIsNull)
{
    std::unique_ptr<cTabTable> table(cTabTable::FromContent("a\tb\r\n", 5));
    EXPECT_TRUE(table->GetRow(0)->GetCell(2).IsEmpty());
    EXPECT_TRUE(table->GetRow(0)->GetCell(-1).IsEmpty());
    EXPECT_EQ(table->GetRow(1), nullptr);
}

TEST(TabTable, ReadsAFileAndThrowsWhenItIsMissing)
{
    Platform::TemporaryDirectory folder;
    {
        // The inner block destroys the writer before the table opens the same file.
        cFile out(cString((folder.GetPath() + "/TabTableTest.txt").c_str()), cFile::kAccessWrite);
        out.Write("x\ty\r\nz\r\n", 8);
    }
    // Differs from the written name only in letter case, which opening the file has to ignore.
    cTabTable table(cString((folder.GetPath() + "/tabtabletest.TXT").c_str()));
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(std::string(table.GetRow(1)->GetCell(0).GetText()), "z");
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([] { cTabTable missing("no_such_table.txt"); },
                                                         "FileException",
                                                         "File Error: no_such_table.txt\nDetail: Cannot open file"));
}
} // namespace
