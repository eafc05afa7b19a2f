// An editing tool that changes one terrain map cell by cell under a brush application: the gather
// pass sees every cell of the brush rectangle with its unsigned strength first, the apply pass then
// each cell with strength x sign, the centre cell last.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Editor/Terrain/TerrainEditContext.h"

class cTerrainMap;

class cTerrainMapModifier
{
public:
    explicit cTerrainMapModifier(tTerrainEditContext& context) : m_Context(context) {}
    cTerrainMapModifier(const cTerrainMapModifier&) = delete;
    cTerrainMapModifier& operator=(const cTerrainMapModifier&) = delete;
    virtual ~cTerrainMapModifier() = default;

    virtual void SetMap(cTerrainMap* map) { m_Map = map; }
    cTerrainMap* GetMap() const { return m_Map; }
    // Binds the tool's map by name and shows its window, when it has one.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Whether Gather does anything: a tool that does not gather is spared the gather pass's strengths.
    virtual bool Gathers() const { return false; }
    virtual void BeginGather() {}
    virtual void Gather(int32_t /*x*/, int32_t /*y*/, float /*strength*/) {}
    virtual void EndGather() {}
    virtual void ApplyCell(int32_t x, int32_t y, float strength) = 0;
    // The cells x0 .. x0 + count - 1 of row y with their strengths, the cell at skip left out (the centre,
    // which comes last); the same as Gather or ApplyCell for each in order. A tool overrides them to spare
    // a call per cell.
    virtual void GatherRow(int32_t y, int32_t x0, int32_t count, const float* strengths);
    virtual void ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip);
    // The window's saved placement and visibility; nothing for a tool without a window.
    virtual void SaveState();
    virtual void LoadState();
    void SetWindow(ITerrainToolWindow* window) { m_Window = window; }

    // The map's "BlockSize"; (1, 1) without a map.
    tVec2 GetCellSize() const;
    // The map's own backup: taken when a stroke starts, written back by the stroke's undo.
    void BackupMap();
    void RestoreMap();

protected:
    // After a restore: what the tool keeps beside the cells follows them back.
    virtual void OnMapRestored() {}
    // The world's map of that name, or null.
    void BindMap(const char* name);
    void ShowWindow();
    void HideWindow();

    tTerrainEditContext& m_Context;
    cTerrainMap* m_Map = nullptr;
    ITerrainToolWindow* m_Window = nullptr;
};
