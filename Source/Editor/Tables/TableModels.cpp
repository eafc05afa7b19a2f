/*
 * Shows the game's damage, hit-effect and alliance tables as grids of cells and writes edits back
 * into them. Row 0 and column 0 hold headings, so each model reports one row and one column more
 * than its table has, and takes one off an index before it reaches the data. A read outside the
 * grid gives an empty variant. A write has to pass InsideTableCells and a conversion first, and a
 * value that fails either leaves the table untouched. The models work on the table by reference
 * and keep no copy of its cells.
 */
#include "Source/Editor/Tables/TableModels.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Terrain/Alliance.h"

namespace
{
// The longest heading built here, "Damage_" with an eleven-character number, fits the 32 bytes;
// snprintf would cut a longer one instead of overrunning.
std::string TableCellFormat(const char* format, int32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, int(number));
    return text;
}

// Narrower than the bounds test of the reads: headings fail it as well, so with 5 columns only 1
// to 4 pass.
bool InsideTableCells(int32_t column, int32_t row, int32_t columns, int32_t rows)
{
    return column >= 1 && row >= 1 && column < columns && row < rows;
}

// This list, the stored values and the colours below share the index that AllianceWordOf returns,
// so an entry must be added or moved in all of them together.
const char* const kAllianceWords[] = {"Friendly", "Neutral", "Enemy"};
const int32_t kAllianceStored[] = {1, 0, -1};
// Text first, back second (0xAARRGGBB): green allies, yellow neutrals, red enemies.
const uint32_t kAllianceColours[][2] = {
    {0xFF00FF00u, 0xFF004000u}, {0xFFFFFF00u, 0xFF404000u}, {0xFFFF0000u, 0xFF400000u}};

// 0 Friendly, 1 Neutral, 2 Enemy, -1 none of them.
int32_t AllianceWordOf(int32_t entry)
{
    // Only the low byte counts, which turns a stored -1 into 255.
    switch (entry & 0xFF)
    {
    case 1:
        return 0;
    case 0:
        return 1;
    case 255:
        return 2;
    default:
        return -1;
    }
}
} // namespace

int32_t cDamageTableModel::GetColumnCount() const
{
    return cDamageTable::kLevels + 1;
}

int32_t cDamageTableModel::GetRowCount() const
{
    return cDamageTable::kLevels + 1;
}

Platform::Variant cDamageTableModel::GetCellValue(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount())
        return Platform::Variant();
    if (column == 0 && row == 0)
        return Platform::Variant("DamageTable");
    // Levels are numbered from 0, so row 1 is headed "Damage_0".
    if (column == 0)
        return Platform::Variant(TableCellFormat("Damage_%d", row - 1));
    if (row == 0)
        return Platform::Variant(TableCellFormat("Armor_%d", column - 1));
    // Even the largest float takes no more than 43 characters in this format, so 64 bytes are
    // enough. The cell shows a rounded value: 1.256 appears as "1.26".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(m_Table.GetValue(row - 1, column - 1)));
    return Platform::Variant(text);
}

void cDamageTableModel::SetCellValue(int32_t column, int32_t row, const Platform::Variant& value)
{
    double number = 0.0;
    if (!InsideTableCells(column, row, GetColumnCount(), GetRowCount()) || !value.ToDouble(number))
        return;
    // A factor the float cannot hold is no factor.
    if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
        return;
    // The damage level, from the row, comes first and the armour level second. The limit is tested
    // on the double beforehand because narrowing a value beyond the float's range is undefined.
    m_Table.SetValue(row - 1, column - 1, float(number));
}

int32_t cHitEffectTableModel::GetColumnCount() const
{
    return cHitEffectTable::kKinds + 1;
}

int32_t cHitEffectTableModel::GetRowCount() const
{
    return cHitEffectTable::kKinds + 1;
}

Platform::Variant cHitEffectTableModel::GetCellValue(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount())
        return Platform::Variant();
    if (column == 0 && row == 0)
        return Platform::Variant("HitEffects");
    if (row == 0)
        return Platform::Variant(m_Table.GetWeaponKindName(column - 1).GetText());
    if (column == 0)
        return Platform::Variant(m_Table.GetMaterialName(row - 1).GetText());
    // The cells lie row by row, kKinds to a row: column 3 of row 2 is cell kKinds + 2.
    return Platform::Variant(m_Table.GetCell((row - 1) * cHitEffectTable::kKinds + column - 1).GetText());
}

void cHitEffectTableModel::SetCellValue(int32_t column, int32_t row, const Platform::Variant& value)
{
    std::string text;
    if (!InsideTableCells(column, row, GetColumnCount(), GetRowCount()) || !value.ToText(text))
        return;
    // "NONE" is the drop-down's entry for clearing a cell and is stored as an empty name. The
    // comparison is exact, so "none" would be stored as a name.
    if (text == "NONE")
        text.clear();
    // A name that is too long is refused whole, since a shortened one would name a different
    // effect.
    if (text.size() > size_t(cHitEffectTable::kMaxNameLength))
        return;
    m_Table.SetCell((row - 1) * cHitEffectTable::kKinds + column - 1, cString(text.c_str()));
}

cString cHitEffectTableModel::GetChoiceList(int32_t, int32_t) const
{
    std::string list;
    // Effects A and B give "#A;A|#B;B|" before the closing entry is added.
    for (const cString& effect : m_Effects)
        list += std::string("#") + effect.GetText() + ";" + effect.GetText() + "|";
    list += "|NONE";
    return cString(list.c_str());
}

int32_t cAllianceTableModel::GetColumnCount() const
{
    return cAlliance::kTeamCount + 1;
}

int32_t cAllianceTableModel::GetRowCount() const
{
    return cAlliance::kTeamCount + 1;
}

Platform::Variant cAllianceTableModel::GetCellValue(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount())
        return Platform::Variant();
    if (column == 0 && row == 0)
        return Platform::Variant("Alliances");
    if (column == 0)
        return Platform::Variant(TableCellFormat("Team %d", row - 1));
    if (row == 0)
        return Platform::Variant(TableCellFormat("Team %d", column - 1));
    const int32_t word = AllianceWordOf(m_Table.Relations[(row - 1) * cAlliance::kTeamCount + column - 1]);
    return Platform::Variant(word >= 0 ? kAllianceWords[word] : "");
}

void cAllianceTableModel::SetCellValue(int32_t column, int32_t row, const Platform::Variant& value)
{
    std::string text;
    if (!InsideTableCells(column, row, GetColumnCount(), GetRowCount()) || !value.ToText(text))
        return;
    // The words are matched exactly, capitals included. Only the edited cell changes: setting row
    // team 1 against column team 2 leaves the opposite cell alone, so the two directions can
    // differ.
    for (int32_t word = 0; word < 3; ++word)
        if (text == kAllianceWords[word])
            m_Table.Relations[(row - 1) * cAlliance::kTeamCount + column - 1] = kAllianceStored[word];
}

// On false the two colours are left unwritten, so the caller must not read them.
bool cAllianceTableModel::GetCellColors(int32_t column, int32_t row, uint32_t& first, uint32_t& second) const
{
    if (!InsideTableCells(column, row, GetColumnCount(), GetRowCount()))
        return false;
    const int32_t word = AllianceWordOf(m_Table.Relations[(row - 1) * cAlliance::kTeamCount + column - 1]);
    if (word < 0)
        return false;
    first = kAllianceColours[word][0];
    second = kAllianceColours[word][1];
    return true;
}
