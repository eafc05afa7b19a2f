// The tile map tool: paints the current tile into the "TileMap" cells under the brush and keeps each
// tile's usage count equal to the cells that show it; with the right button it picks the tile under
// the centre of the gathered rectangle, once per application.
#pragma once

#include <cstdint>

#include "Source/Editor/Terrain/TerrainMapModifier.h"

class cTileServer;

// The tile list window's part: it shows the tile the tool picked.
class ITileMapView
{
public:
    virtual ~ITileMapView() = default;
    virtual void OnTilePicked(int32_t position) = 0;
};

class cTileMapModifier : public cTerrainMapModifier
{
public:
    explicit cTileMapModifier(tTerrainEditContext& context);
    void SetCurrentTile(int32_t position) { m_CurrentTile = position; }
    int32_t GetCurrentTile() const { return m_CurrentTile; }
    void SetView(ITileMapView* view) { m_View = view; }

    void Activate() override;
    void Deactivate() override { HideWindow(); }
    bool Gathers() const override { return true; }
    void BeginGather() override { m_FirstCell = true; }
    void Gather(int32_t x, int32_t y, float strength) override;
    void ApplyCell(int32_t x, int32_t y, float strength) override;

    // Every tile's usage count from the cells that show it.
    void Recount();

protected:
    // An undo brings back cells of other tiles: the counts are counted again.
    void OnMapRestored() override { Recount(); }

private:
    cTileServer* GetTiles() const;

    int32_t m_CurrentTile = 0;
    ITileMapView* m_View = nullptr;
    bool m_FirstCell = true;
    int32_t m_Least[2] = {0, 0};
    int32_t m_Greatest[2] = {0, 0};
};
