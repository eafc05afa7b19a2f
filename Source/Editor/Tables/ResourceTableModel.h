// The level editor's resource table: the placed entities counted per template, with the memory the
// template and its entities are estimated to take (each shared object counted once for the whole table).
// Read-only; asking for the row count takes the world's entities anew, so the table follows the level.
// A click on a row selects that template's entities one after the other. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/TableModel.h"

class cEntity;
class cEntityBase;
class cObjectSet;
class cWorld;

struct tResourceEntry
{
    std::string Name;
    std::string Class;
    int32_t Count = 0;
    // Estimated bytes.
    uint32_t TemplateMemory = 0;
    uint64_t EntityMemory = 0;
};

// The entries ordered as the table shows them: by class; in a class by count, fewer first; with equal
// counts the larger template first. Sorted by selection, as the table always was: ties stay in the order
// the world's entities gave.
void SortResourceEntries(std::vector<tResourceEntry>& entries);

class cResourceTableModel final : public cTableModel
{
public:
    using tWorldSource = std::function<cWorld*()>;
    using tTemplateSource = std::function<cEntityBase*(const cString& name)>;
    // Null: the selection is emptied.
    using tSelect = std::function<void(cEntity* entity)>;

    // Without sources: the running world and the game's template holder.
    cResourceTableModel(tWorldSource world = nullptr, tTemplateSource templates = nullptr);

    void SetSelect(tSelect select) { m_Select = std::move(select); }

    bool IsReadOnly() const override { return true; }
    bool IsCellEditable(int32_t, int32_t) const override { return false; }
    int32_t GetFixedColumnCount() const override { return 0; }
    int32_t GetColumnCount() const override { return 4; }
    // The entries taken anew, plus the header and the totals' rows.
    int32_t GetRowCount() const override;
    Platform::Variant GetCellValue(int32_t column, int32_t row) const override;
    void SetCellValue(int32_t, int32_t, const Platform::Variant&) override {}
    // The entry's next entity with a model (the first again after the last) becomes the selection.
    void OnRowSelected(int32_t row) override;

    const std::vector<tResourceEntry>& GetEntries() const { return m_Entries; }
    // The objects the last rebuild sized.
    int32_t GetObjectsSized() const { return m_ObjectsSized; }

private:
    void Rebuild() const;

    tWorldSource m_World;
    tTemplateSource m_Templates;
    tSelect m_Select;
    mutable std::vector<tResourceEntry> m_Entries;
    mutable int32_t m_ObjectsSized = 0;
    int32_t m_LastClicked = 0;
    int32_t m_Cycle = 0;
};
