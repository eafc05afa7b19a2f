// cTabTable: a whole text table read in one go, one row per line (carriage return and line feed),
// cells separated by tab characters. The speech sets read their tables so and take cells by index.
// The table owns its rows; a row keeps a pointer to its table.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cTabTable;

class cTabTableRow
{
public:
    explicit cTabTableRow(cTabTable* table) : Table(table) {}

    // A copy of the cell; empty past the last cell.
    cString GetCell(int32_t index) const { return Cells.IsValidIndex(index) ? Cells[index] : cString(); }
    int32_t GetCellCount() const { return Cells.GetCount(); }
    cTabTable* GetTable() const { return Table; }

    tArray<cString> Cells;

private:
    cTabTable* Table;
};

class cTabTable
{
public:
    // Throws cFileException* when the file cannot be opened.
    explicit cTabTable(const cString& fileName);
    // The same over a file's content already in memory.
    static cTabTable* FromContent(const char* data, int32_t size);
    ~cTabTable();
    cTabTable(const cTabTable&) = delete;
    cTabTable& operator=(const cTabTable&) = delete;

    int32_t GetRowCount() const { return Rows.GetCount(); }
    // Null past the last row.
    cTabTableRow* GetRow(int32_t index) const { return Rows.IsValidIndex(index) ? Rows[index] : nullptr; }

    tArray<cTabTableRow*> Rows;

private:
    cTabTable() = default;
    void ReadRows(const char* data, int32_t size);
};
