/*
 * Gathers the native tables that scripts can call, and moves strings and vectors between engine
 * types and script memory. The tables are held as bare pointers in one list made on first use, and
 * Find walks them in the order they were added. The helpers for strings and vectors reach script
 * memory through the machine, which checks the address first. A refused address is not reported as
 * an error: it gives an empty string, an untouched vector or a count of 0.
 */
#include "Libs/Engine/Script/ScriptNatives.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Libs/Runtime/ExitList.h"

namespace
{
NativeTableList* g_NativeTableList = nullptr;

void DestroyNativeTableList()
{
    delete g_NativeTableList;
    g_NativeTableList = nullptr;
}
} // namespace

NativeTableList* NativeTableList::GetInstance()
{
    if (g_NativeTableList == nullptr)
    {
        g_NativeTableList = new NativeTableList;
        RegisterAtExit(&DestroyNativeTableList);
    }
    return g_NativeTableList;
}

void NativeTableList::Add(const Platform::Amx::NativeEntry* table)
{
    if (table == nullptr)
        return;
    // Tables are told apart by address: two tables with equal contents would both be held.
    for (const Platform::Amx::NativeEntry* held : m_Tables)
    {
        if (held == table)
            return;
    }
    m_Tables.Add(table);
}

Platform::Amx::NativeFunction NativeTableList::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const Platform::Amx::NativeEntry* table : m_Tables)
    {
        // The end is an entry with both fields null, so one with only a null name is passed over
        // and the walk goes on. The first match ends the search even when its function is null; a
        // later table cannot supply one.
        for (const Platform::Amx::NativeEntry* entry = table; entry->name != nullptr || entry->function != nullptr; ++entry)
        {
            if (entry->name != nullptr && std::strcmp(entry->name, name) == 0)
                return entry->function;
        }
    }
    return nullptr;
}

cString SFLB_cScript_GetStringParam(Platform::Amx::Machine& machine, Platform::Amx::Cell address)
{
    std::string text;
    if (!machine.GetString(address, text))
        return cString();
    return cString(text.c_str(), int32_t(text.size()));
}

namespace
{
// The cells of a vector at the address; false when any of them is refused.
bool VectorCells(Platform::Amx::Machine& machine, Platform::Amx::Cell address, int32_t count,
                 Platform::Amx::CellRange& range)
{
    // The room is checked for the whole vector before a cell is used: three cells wanted where
    // only two are left gives false, so a vector is never half read or half written.
    return machine.Translate(address, range) == Platform::Amx::Error::None && range.count >= count;
}

float CellFloat(Platform::Amx::Cell cell)
{
    // Copies the bits instead of converting the number: a cell holding 0x3F800000 becomes 1.0,
    // where a cast would give 1065353216.0.
    float value;
    std::memcpy(&value, &cell, sizeof value);
    return value;
}

Platform::Amx::Cell FloatCell(float value)
{
    Platform::Amx::Cell cell;
    std::memcpy(&cell, &value, sizeof cell);
    return cell;
}
} // namespace

void SFLB_cScript_GetVec2Param(Platform::Amx::Machine& machine, Platform::Amx::Cell address, tVec2* vector)
{
    Platform::Amx::CellRange range;
    if (vector == nullptr || !VectorCells(machine, address, 2, range))
        return;
    vector->x = CellFloat(range.cells[0]);
    vector->y = CellFloat(range.cells[1]);
}

void SFLB_cScript_GetVec3Param(Platform::Amx::Machine& machine, Platform::Amx::Cell address, tVec3* vector)
{
    Platform::Amx::CellRange range;
    if (vector == nullptr || !VectorCells(machine, address, 3, range))
        return;
    vector->x = CellFloat(range.cells[0]);
    vector->y = CellFloat(range.cells[1]);
    vector->z = CellFloat(range.cells[2]);
}

void SetScriptVec3(Platform::Amx::Machine& machine, Platform::Amx::Cell address, const tVec3& vector)
{
    Platform::Amx::CellRange range;
    if (!VectorCells(machine, address, 3, range))
        return;
    range.cells[0] = FloatCell(vector.x);
    range.cells[1] = FloatCell(vector.y);
    range.cells[2] = FloatCell(vector.z);
}

int32_t SetScriptString(Platform::Amx::Machine& machine, Platform::Amx::Cell address, const cString& text,
                        int32_t sizeCells)
{
    std::string_view characters(text.GetText(), size_t(text.GetLength()));
    // One cell is kept for the closing zero: with sizeCells 5, a text of 6 characters is cut to 4.
    // A size of 0 or less sets no limit here.
    if (sizeCells > 0 && int32_t(characters.size()) > sizeCells - 1)
        characters = characters.substr(0, size_t(sizeCells - 1));
    Platform::Amx::CellRange range;
    if (machine.Translate(address, range) != Platform::Amx::Error::None)
        return 0;
    // Never past the end of the destination's part of memory: a longer text is cut there.
    if (int32_t(characters.size()) > range.count - 1)
        characters = characters.substr(0, size_t(std::max(range.count - 1, 0)));
    // Without a caller's size, the room left in memory is the limit. The count returned is that of
    // the cut text, without the zero cell: at most 2 in a range of 3 cells.
    const Platform::Amx::WriteResult result =
        machine.SetString(address, characters, false, sizeCells > 0 ? sizeCells : range.count);
    return result == Platform::Amx::WriteResult::NoRoom ? 0 : int32_t(characters.size());
}
