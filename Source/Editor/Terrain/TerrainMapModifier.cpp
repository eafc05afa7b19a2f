/*
 * Holds the parts of an editing tool that do not depend on what it edits: finding its map by name,
 * backing it up and restoring it, passing calls to an optional window, and cell-by-cell row
 * passes.
 */
#include "Source/Editor/Terrain/TerrainMapModifier.h"

#include "Source/Game/Terrain/TerrainMapTable.h"

tVec2 cTerrainMapModifier::GetCellSize() const
{
    return m_Map != nullptr ? m_Map->GetBlockSize() : tVec2(1.0f, 1.0f);
}

void cTerrainMapModifier::BackupMap()
{
    if (m_Map != nullptr)
        m_Map->Backup();
}

void cTerrainMapModifier::RestoreMap()
{
    if (m_Map == nullptr || !m_Map->HasBackup())
        return;
    m_Map->Restore();
    OnMapRestored();
}

void cTerrainMapModifier::BindMap(const char* name)
{
    // SetMap is virtual, so a tool's override sees the change of map, and also a null one.
    SetMap(m_Context.Maps != nullptr ? m_Context.Maps->FindMap(cString(name)) : nullptr);
}

void cTerrainMapModifier::ShowWindow()
{
    if (m_Window != nullptr)
        m_Window->Show();
}

void cTerrainMapModifier::HideWindow()
{
    if (m_Window != nullptr)
        m_Window->Hide();
}

void cTerrainMapModifier::SaveState()
{
    if (m_Window != nullptr)
        m_Window->SaveState();
}

void cTerrainMapModifier::LoadState()
{
    if (m_Window != nullptr)
        m_Window->LoadState();
}

void cTerrainMapModifier::GatherRow(int32_t y, int32_t x0, int32_t count, const float* strengths)
{
    for (int32_t i = 0; i < count; ++i)
        Gather(x0 + i, y, strengths[i]);
}

void cTerrainMapModifier::ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    // The strengths stay indexed from x0 across the gap: x0 4, count 3 and skip 5 apply cells 4
    // and 6 with strengths[0] and strengths[2].
    for (int32_t i = 0; i < count; ++i)
        if (int64_t(x0) + i != skip)
            ApplyCell(x0 + i, y, strengths[i]);
}
