/*
 * Carries the entity grid's state through a text of words in three steps: write, read, apply. The
 * text holds a tag, then the cells with the ids of their members, then one record for each entity.
 * Reading checks the whole text against the cell count and against itself and touches no grid, so
 * applying works from a result that has been read whole. Entities are known by id throughout, so
 * the registry must already hold the loaded entities when the state is applied.
 */
#include "Libs/Engine/Entities/SectorGridState.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/SectorizedEntity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/HexWords.h"

namespace
{
constexpr const char* kSectorsTag = "sectors1";
// A last registered place is a place of the level or the mark of none (cSectorizedEntity::kNeverSorted).
constexpr float kMostSortedCoordinate = 1.0e10f;
// Cell coordinates a registration keeps: those of the grid, or far outside it (SectorGrid.cpp).
constexpr int32_t kMostCellCoordinate = 1000000000;
// Bits of an entity's state word.
constexpr int32_t kInGridBit = 1;
// The two bits make a state of 0 to 3, which decides the words that follow it: none for 0, six
// range bounds for 1, one cell index for 2 and 3.
constexpr int32_t kSingleCellBit = 2;

void AppendDecimal(std::string& text, int64_t value)
{
    text += ' ';
    text += std::to_string(value);
}

// Hands out the words in order. A typed read uses up its word even when it fails, so callers give
// up at the first false. The words are views into the text, which must outlive the reader.
class cSectorWords
{
public:
    explicit cSectorWords(std::string_view text) : m_Words(SplitSavedWords(text)) {}

    size_t Left() const { return m_Words.size() - m_At; }
    bool Word(std::string_view& out)
    {
        if (m_At >= m_Words.size())
            return false;
        out = m_Words[m_At++];
        return true;
    }
    bool Whole(int64_t low, int64_t high, int64_t& out)
    {
        std::string_view word;
        if (!Word(word))
            return false;
        // The number must fill the whole word: "12x" stops before the end and fails, and a value
        // too large for 64 bits fails through the status.
        const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), out);
        return status == std::errc() && end == word.data() + word.size() && out >= low && out <= high;
    }
    bool Id(uint32_t& out)
    {
        std::string_view word;
        // Zero is refused because the writer passes over entities whose id is 0.
        return Word(word) && ParseHexWord(word, out) && out != 0;
    }
    bool Float(float& out)
    {
        std::string_view word;
        return Word(word) && ParseHexFloat(word, kMostSortedCoordinate, out);
    }

private:
    std::vector<std::string_view> m_Words;
    size_t m_At = 0;
};

bool ReadCells(cSectorWords& words, int32_t cellCount, sSavedSectors& out)
{
    int64_t count = 0;
    if (!words.Whole(0, cellCount, count))
        return false;
    int64_t previous = -1;
    for (int64_t i = 0; i < count; ++i)
    {
        sSavedSectorCell cell;
        int64_t index = 0;
        int64_t members = 0;
        // Cells in rising order, each with members.
        if (!words.Whole(previous + 1, cellCount - 1, index) || !words.Whole(1, int64_t(words.Left()), members))
            return false;
        // Strictly rising indices keep a cell from appearing twice. With 8 cells, index 5 leaves 6
        // and 7 for the next one; after 7 the range is empty and a further cell fails.
        previous = index;
        cell.Index = int32_t(index);
        // The count was held to the number of words left, so a huge one fails before it can size
        // the array.
        cell.Members.resize(size_t(members));
        for (uint32_t& id : cell.Members)
            if (!words.Id(id))
                return false;
        // Duplicates are looked for in a sorted copy, since the order in cell.Members is itself
        // part of the saved state.
        std::vector<uint32_t> sorted = cell.Members;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            return false;
        out.Cells.push_back(std::move(cell));
    }
    return true;
}

// Must run after ReadCells on the same result, because its last step checks the ids in the cells
// against the entities read here.
bool ReadEntities(cSectorWords& words, int32_t cellCount, sSavedSectors& out)
{
    int64_t count = 0;
    // Each entity takes at least five words.
    if (!words.Whole(0, int64_t(words.Left() / 5), count))
        return false;
    std::set<uint32_t> ids;
    for (int64_t i = 0; i < count; ++i)
    {
        sSavedSectorEntity entity;
        int64_t state = 0;
        if (!words.Id(entity.Id) || !ids.insert(entity.Id).second || !words.Float(entity.LastSorted.x) ||
            !words.Float(entity.LastSorted.y) || !words.Float(entity.LastSorted.z) || !words.Whole(0, 3, state))
            return false;
        entity.InGrid = (state & kInGridBit) != 0;
        entity.SingleCellMode = (state & kSingleCellBit) != 0;
        int64_t value = 0;
        if (entity.SingleCellMode)
        {
            // -1 is what the writer puts for single cell mode without a cell.
            if (!words.Whole(-1, cellCount - 1, value))
                return false;
            entity.SingleCell = int32_t(value);
        }
        else if (entity.InGrid)
            for (int32_t& bound : entity.Range)
            {
                if (!words.Whole(-kMostCellCoordinate, kMostCellCoordinate, value))
                    return false;
                bound = int32_t(value);
            }
        out.Entities.push_back(entity);
    }
    // Every member of a cell is one of the entities.
    for (const sSavedSectorCell& cell : out.Cells)
        for (uint32_t id : cell.Members)
            if (ids.count(id) == 0)
                return false;
    return true;
}
} // namespace

// Gathers the entities first, because a cell then writes just the members whose records were
// gathered. Other objects and unlisted entities in the grid are passed over, so each id in a cell
// also has an entity record, as ReadEntities demands.
cString WriteSavedSectors(cSectorGrid& grid, const tObjectRefArray<cEntity>& entities)
{
    std::string text = kSectorsTag;
    std::string entityText;
    std::set<const cSectorMember*> written;
    int64_t entityCount = 0;
    for (const tObjectRef<cEntity>& reference : entities)
    {
        auto* entity = dynamic_cast<cSectorizedEntity*>(reference.Get());
        if (entity == nullptr || entity->GetId() == 0)
            continue;
        const cSectorRecord& record = entity->GetSectorRecord();
        const tVec3& sorted = entity->GetLastSortedPosition();
        // Never registered: nothing to keep.
        if (!record.m_InGrid && record.GetCellCount() == 0 && sorted.x == cSectorizedEntity::kNeverSorted)
            continue;
        written.insert(&record);
        ++entityCount;
        AppendHexWord(entityText, entity->GetId());
        AppendHexFloat(entityText, sorted.x);
        AppendHexFloat(entityText, sorted.y);
        AppendHexFloat(entityText, sorted.z);
        AppendDecimal(entityText, (record.m_InGrid ? kInGridBit : 0) | (record.m_SingleCellMode ? kSingleCellBit : 0));
        // Tested in the same order as in ReadEntities: state 3 writes its single cell, not a
        // range. The two must change together or the words that follow are misread.
        if (record.m_SingleCellMode)
            AppendDecimal(entityText, record.m_SingleCell != nullptr ? record.m_SingleCell->GetIndex() : -1);
        else if (record.m_InGrid)
            for (float bound : record.m_Range)
                AppendDecimal(entityText, int64_t(bound));
    }
    std::string cellText;
    int64_t cellCount = 0;
    for (int32_t i = 0; i < grid.GetCellCount(); ++i)
    {
        const cSectorCell* cell = grid.GetCellByIndex(i);
        std::string members;
        int64_t memberCount = 0;
        for (const cSectorMember* member : cell->GetMembers())
            if (written.count(member) != 0)
            {
                // The downcast holds because the set contains only addresses of sector records.
                AppendHexWord(members, static_cast<const cSectorRecord*>(member)->GetEntity()->GetId());
                ++memberCount;
            }
        // ReadCells wants at least one member in each cell, so a cell with none to save is left
        // out altogether.
        if (memberCount == 0)
            continue;
        ++cellCount;
        AppendDecimal(cellText, cell->GetIndex());
        AppendDecimal(cellText, memberCount);
        cellText += ' ';
        cellText += members;
    }
    AppendDecimal(text, cellCount);
    text += cellText;
    AppendDecimal(text, entityCount);
    if (!entityText.empty())
        text += ' ' + entityText;
    return cString(text.c_str());
}

bool ReadSavedSectors(std::string_view text, int32_t cellCount, sSavedSectors& out)
{
    out = sSavedSectors();
    cSectorWords words(text);
    std::string_view tag;
    // Filled apart from the caller's result, so a failure halfway leaves that one empty instead of
    // partly read.
    sSavedSectors read;
    if (!words.Word(tag) || tag != kSectorsTag || !ReadCells(words, cellCount, read) ||
        !ReadEntities(words, cellCount, read) || words.Left() != 0)
        return false;
    out = std::move(read);
    return true;
}

// Works in three passes over all entities or cells. Were entities removed and linked one by one, a
// later removal would move a cell's last member into the gap and upset the order just restored. An
// id that finds no sectorized entity is skipped in each pass.
void ApplySavedSectors(cSectorGrid& grid, const sSavedSectors& saved, const cWorldRegistry& registry)
{
    const auto find = [&registry](uint32_t id) { return dynamic_cast<cSectorizedEntity*>(registry.FindById(id)); };
    for (const sSavedSectorEntity& each : saved.Entities)
        if (cSectorizedEntity* entity = find(each.Id))
            grid.RemoveMember(entity->GetSectorRecord());
    for (const sSavedSectorCell& each : saved.Cells)
        if (cSectorCell* cell = grid.GetCellByIndex(each.Index))
            for (uint32_t id : each.Members)
                if (cSectorizedEntity* entity = find(id))
                    grid.LinkMember(entity->GetSectorRecord(), *cell);
    for (const sSavedSectorEntity& each : saved.Entities)
        if (cSectorizedEntity* entity = find(each.Id))
        {
            // The record is set after the linking, so the saved values are the ones that stand. A
            // range is copied only for an entity registered by one; otherwise the old numbers stay
            // in the record.
            cSectorRecord& record = entity->GetSectorRecord();
            record.m_InGrid = each.InGrid;
            record.m_SingleCellMode = each.SingleCellMode;
            record.m_SingleCell = each.SingleCell >= 0 ? grid.GetCellByIndex(each.SingleCell) : nullptr;
            if (!each.SingleCellMode && each.InGrid)
                std::copy(each.Range, each.Range + 6, record.m_Range);
            entity->SetLastSortedPosition(each.LastSorted);
        }
}
