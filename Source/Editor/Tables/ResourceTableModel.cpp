/*
 * Groups the world's live entities by base name into table rows with class, count and approximate
 * memory, and steps through a row's entities when it is selected repeatedly. GetRowCount rebuilds
 * the entries, while GetCellValue and OnRowSelected read what the last rebuild left, so the row
 * count has to be asked for first. Row 0 is the header, the entries follow, and a total closes the
 * table.
 */
#include "Source/Editor/Tables/ResourceTableModel.h"

#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Scene/TGroup.h"

namespace
{
constexpr double kResourceKilo = 1024.0;
constexpr double kResourceMega = 1048576.0;

std::string ResourceText(const char* format, double a, double b = 0.0, double c = 0.0)
{
    // A format may use up to three doubles; printf ignores surplus arguments. Text beyond 95
    // characters is cut.
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// Looked up by the entity's own text: a rebuild makes no string per entity.
struct tResourceNameHash
{
    using is_transparent = void;
    // Stored strings convert to string_view and so hash the same as the views used for lookup.
    // Together with std::equal_to<>, is_transparent lets find take a view directly.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

bool ResourceEntryBefore(const tResourceEntry& a, const tResourceEntry& b)
{
    // Class and count ascend, but template memory descends, so the largest template comes first
    // among equals. Full ties give false both ways.
    if (a.Class != b.Class)
        return a.Class < b.Class;
    if (a.Count != b.Count)
        return a.Count < b.Count;
    return a.TemplateMemory > b.TemplateMemory;
}
} // namespace

void SortResourceEntries(std::vector<tResourceEntry>& entries)
{
    // Selection sort: counts 3, 1, 2 within one class become 1, 3, 2 and then 1, 2, 3. The inner
    // scan makes the cost quadratic in the number of entries.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
    {
        size_t least = i;
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (ResourceEntryBefore(entries[j], entries[least]))
                least = j;
        if (least != i)
            std::swap(entries[i], entries[least]);
    }
}

// An empty source is replaced by a lookup that runs at each call, so the model follows a change of
// the current world or holder.
cResourceTableModel::cResourceTableModel(tWorldSource world, tTemplateSource templates)
    : m_World(world ? std::move(world) : tWorldSource([] { return cWorld::GetCurrent(); })),
      m_Templates(templates ? std::move(templates) : tTemplateSource([](const cString& name) -> cEntityBase* {
          cBaseHolder* holder = cBaseHolder::GetCurrent();
          return holder != nullptr ? holder->FindBase(name) : nullptr;
      }))
{
}

void cResourceTableModel::Rebuild() const
{
    m_Entries.clear();
    cWorld* world = m_World();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry == nullptr)
    {
        m_ObjectsSized = 0;
        return;
    }
    // One set for the whole table: what templates and entities share is counted once.
    cObjectSet sized;
    std::unordered_map<std::string, size_t, tResourceNameHash, std::equal_to<>> index;
    for (const tObjectRef<cEntity>& reference : registry->GetEntities())
    {
        cEntity* entity = reference.Get();
        if (entity == nullptr)
            continue;
        const std::string_view key(entity->GetEntityBaseName().GetText());
        if (const auto found = index.find(key); found != index.end())
        {
            tResourceEntry& entry = m_Entries[found->second];
            ++entry.Count;
            entry.EntityMemory += entity->GetTotalSize(sized);
            continue;
        }
        // The map stores positions, not pointers, because push_back may move the entries. The size
        // before the push is the position the new entry will get.
        index.emplace(std::string(key), m_Entries.size());
        tResourceEntry entry;
        entry.Name = key;
        entry.Count = 1;
        cEntityBase* base = m_Templates(entity->GetEntityBaseName());
        if (base != nullptr)
            entry.Class = base->GetDescriptor()->GetName().GetText();
        // The entity is measured before its template, so what both share is counted on the
        // entity's side.
        entry.EntityMemory = entity->GetTotalSize(sized);
        entry.TemplateMemory = base != nullptr ? base->GetTotalSize(sized) : 0;
        m_Entries.push_back(std::move(entry));
    }
    m_ObjectsSized = sized.GetCount();
    // Sorting must wait until the loop is done, as it invalidates the positions in the map.
    SortResourceEntries(m_Entries);
}

int32_t cResourceTableModel::GetRowCount() const
{
    Rebuild();
    // The two extra rows are header and total: three entries give five rows, with the total in row
    // 4.
    return int32_t(m_Entries.size()) + 2;
}

Platform::Variant cResourceTableModel::GetCellValue(int32_t column, int32_t row) const
{
    static const char* const kHeaders[] = {"Name", "Class", "Count", "Approx. mem usage (Base)Entity"};
    if (column < 0 || column > 3 || row < 0)
        return Platform::Variant(std::string());
    if (row == 0)
        return Platform::Variant(std::string(kHeaders[column]));
    const size_t index = size_t(row - 1);
    if (index < m_Entries.size())
    {
        const tResourceEntry& entry = m_Entries[index];
        switch (column)
        {
        case 0: return Platform::Variant(entry.Name);
        case 1: return Platform::Variant(entry.Class);
        case 2: return Platform::Variant(std::to_string(entry.Count));
        default:
            // A template memory of 2048 and an entity memory of 1536 read "(2.0k) 1.5k".
            return Platform::Variant(ResourceText("(%.1fk) %.1fk", entry.TemplateMemory / kResourceKilo,
                                                  double(entry.EntityMemory) / kResourceKilo));
        }
    }
    if (index != m_Entries.size())
        return Platform::Variant(std::string());
    int64_t count = 0;
    uint64_t templates = 0;
    uint64_t entities = 0;
    for (const tResourceEntry& entry : m_Entries)
    {
        count += entry.Count;
        templates += entry.TemplateMemory;
        entities += entry.EntityMemory;
    }
    switch (column)
    {
    case 0: return Platform::Variant("Total(" + std::to_string(m_Entries.size()) + ")");
    case 1: return Platform::Variant(std::string("-----"));
    case 2: return Platform::Variant(std::to_string(count));
    default:
        // Sums of 1048576 and 524288 read "1024.0k + 512.0k = 1.5 Megs".
        return Platform::Variant(ResourceText("%.1fk + %.1fk = %.1f Megs", double(templates) / kResourceKilo,
                                              double(entities) / kResourceKilo,
                                              double(templates + entities) / kResourceMega));
    }
}

void cResourceTableModel::OnRowSelected(int32_t row)
{
    const int32_t index = row - 1;
    if (index != m_LastClicked)
        m_Cycle = 0;
    // Stored for the header and total rows too, so selecting one of them restarts the cycle of the
    // row chosen next.
    m_LastClicked = index;
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    cWorld* world = m_World();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    std::vector<cEntity*> matching;
    // Entities without a model are skipped here although the row's count includes them.
    if (registry != nullptr)
        for (const tObjectRef<cEntity>& reference : registry->GetEntities())
            if (cEntity* entity = reference.Get(); entity != nullptr && entity->GetModel() &&
                                                   m_Entries[size_t(index)].Name == entity->GetEntityBaseName().GetText())
                matching.push_back(entity);
    cEntity* chosen = nullptr;
    // With two matches, repeated selection gives the first, the second, then the first again: at 2
    // the cycle is past the end and restarts.
    if (size_t(m_Cycle) < matching.size())
        chosen = matching[size_t(m_Cycle)];
    else if (!matching.empty())
    {
        chosen = matching.front();
        m_Cycle = 0;
    }
    // Called with null when nothing matches.
    if (m_Select)
        m_Select(chosen);
    if (chosen != nullptr)
        ++m_Cycle;
}
