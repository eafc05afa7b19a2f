// The level editor's table windows' models over the game's tables: the damage table (armour levels across,
// damage levels down), the hit-effect table (hit kinds across, surfaces down) and the world's alliance
// table (teams both ways). An edited text that the table cannot hold (no number, no finite float, none of
// the three words) leaves the cell and the table's modified flag as they were. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/Windows/TableModel.h"

class cAlliance;
class cDamageTable;
class cHitEffectTable;

class cDamageTableModel final : public cTableModel
{
public:
    explicit cDamageTableModel(cDamageTable& table) : m_Table(table) {}
    int32_t GetColumnCount() const override;
    int32_t GetRowCount() const override;
    Platform::Variant GetCellValue(int32_t column, int32_t row) const override;
    void SetCellValue(int32_t column, int32_t row, const Platform::Variant& value) override;

private:
    cDamageTable& m_Table;
};

class cHitEffectTableModel final : public cTableModel
{
public:
    // The effect names the cells' drop-down offers, the effect server's templates in its order.
    cHitEffectTableModel(cHitEffectTable& table, std::vector<cString> effects)
        : m_Table(table), m_Effects(std::move(effects))
    {
    }
    int32_t GetColumnCount() const override;
    int32_t GetRowCount() const override;
    Platform::Variant GetCellValue(int32_t column, int32_t row) const override;
    void SetCellValue(int32_t column, int32_t row, const Platform::Variant& value) override;
    bool HasChoiceList(int32_t column, int32_t row) const override { return IsCellEditable(column, row); }
    // "#name;name|" per effect, then "|NONE".
    cString GetChoiceList(int32_t column, int32_t row) const override;

private:
    cHitEffectTable& m_Table;
    std::vector<cString> m_Effects;
};

// Entries read by their low byte: 1 "Friendly", 0 "Neutral", 255 "Enemy" (stored -1), else an empty cell.
class cAllianceTableModel final : public cTableModel
{
public:
    explicit cAllianceTableModel(cAlliance& table) : m_Table(table) {}
    int32_t GetColumnCount() const override;
    int32_t GetRowCount() const override;
    Platform::Variant GetCellValue(int32_t column, int32_t row) const override;
    void SetCellValue(int32_t column, int32_t row, const Platform::Variant& value) override;
    bool GetCellColors(int32_t column, int32_t row, uint32_t& first, uint32_t& second) const override;
    bool HasChoiceList(int32_t column, int32_t row) const override { return IsCellEditable(column, row); }
    cString GetChoiceList(int32_t, int32_t) const override { return cString("Friendly|Enemy|Neutral"); }

private:
    cAlliance& m_Table;
};
