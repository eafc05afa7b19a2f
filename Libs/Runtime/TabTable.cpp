/*
 * Splits a text into rows and cells in a single pass. The file constructor first reads the whole
 * file into one string, while FromContent takes bytes already in memory; both hand them to
 * ReadRows, which appends rows in line order. A row ends at a carriage return or the end of the
 * data, so a lone line feed stays inside its cell.
 */
#include "Libs/Runtime/TabTable.h"

#include "Libs/Runtime/File.h"

cTabTable::cTabTable(const cString& fileName)
{
    cFile file(fileName, cFile::kAccessRead);
    cString content;
    const int32_t size = file.GetSize();
    if (size > 0)
    {
        char* buffer = content.GetBuffer(size);
        const int32_t read = file.Read(buffer, size);
        content.ReleaseBuffer(read > 0 ? read : 0);
    }
    file.Close();
    ReadRows(content.GetText(), content.GetLength());
}

cTabTable* cTabTable::FromContent(const char* data, int32_t size)
{
    auto* table = new cTabTable;
    table->ReadRows(data, size);
    return table;
}

cTabTable::~cTabTable()
{
    for (cTabTableRow* row : Rows)
        delete row;
}

void cTabTable::ReadRows(const char* data, int32_t size)
{
    int32_t pos = 0;
    while (pos < size)
    {
        // Made before any cell is found, so a blank line still gives a row, with no cells, and
        // later row indices do not shift.
        auto* row = new cTabTableRow(this);
        Rows.Add(row);
        int32_t cellStart = pos;
        for (;;)
        {
            if (pos >= size)
            {
                // An empty last cell is dropped, but a tab stores even an empty one: a, tab, tab,
                // b gives three cells, while a, tab gives one.
                if (pos > cellStart)
                    row->Cells.Add(cString(data + cellStart, pos - cellStart));
                break;
            }
            const char c = data[pos++];
            if (c == '\t')
            {
                int32_t begin = cellStart;
                // pos is already past the tab, hence the 1.
                int32_t length = pos - 1 - cellStart;
                // A quoted cell loses its quotes, but only when a tab ends it.
                if (length >= 2 && data[begin] == '"' && data[begin + length - 1] == '"')
                {
                    ++begin;
                    length -= 2;
                }
                row->Cells.Add(cString(data + begin, length));
                cellStart = pos;
            }
            else if (c == '\r')
            {
                if (pos - 1 > cellStart)
                    row->Cells.Add(cString(data + cellStart, pos - 1 - cellStart));
                // Only a line feed is dropped after the carriage return, so that files with bare
                // carriage returns keep the first byte of every line.
                if (pos < size && data[pos] == '\n')
                    ++pos;
                break;
            }
        }
    }
}
