// cTableModel: what a table window shows and edits, asked cell by cell. Arguments are column first, then
// row; rows are the grid's rows, the first fixed rows being headers. Values are variants of any kind that
// reads as text; an edit comes back as the edited text. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Variant.h"

class cTableModel
{
public:
    virtual ~cTableModel() = default;

    // A read-only model cancels every edit.
    virtual bool IsReadOnly() const { return false; }
    virtual int32_t GetColumnCount() const = 0;
    virtual int32_t GetRowCount() const = 0;
    virtual Platform::Variant GetCellValue(int32_t column, int32_t row) const = 0;
    virtual void SetCellValue(int32_t column, int32_t row, const Platform::Variant& value) = 0;
    // True when the cell has colours of its own: first the text's, second the back's (0xAARRGGBB).
    virtual bool GetCellColors(int32_t column, int32_t row, uint32_t& first, uint32_t& second) const
    {
        (void)column, (void)row, (void)first, (void)second;
        return false;
    }
    // The choices of the cell's editor as "a|b|c".
    virtual bool HasChoiceList(int32_t column, int32_t row) const { return (void)column, (void)row, false; }
    virtual cString GetChoiceList(int32_t column, int32_t row) const { return (void)column, (void)row, cString(); }
    virtual bool IsCellEditable(int32_t column, int32_t row) const { return column > 0 && row > 0; }
    virtual int32_t GetFixedRowCount() const { return 1; }
    virtual int32_t GetFixedColumnCount() const { return 1; }
    // A cell edited through a button of its own ("...").
    virtual bool HasCellButton(int32_t column, int32_t row) const { return (void)column, (void)row, false; }
    virtual void OnCellButton(int32_t column, int32_t row) { (void)column, (void)row; }
    // A number a model may answer for its own callers; the table window never asks it.
    virtual int32_t GetModelNumber() const { return 0; }
    // At the start of every edit attempt, before the checks.
    virtual void OnBeginEditRow(int32_t row) { (void)row; }
    // A row was clicked.
    virtual void OnRowSelected(int32_t row) { (void)row; }
};
