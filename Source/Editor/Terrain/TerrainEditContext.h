// What the terrain tools reach of the running world: its maps and its terrain renderer, either null
// while the world has none. The level editor keeps one and fills it as levels come and go.
#pragma once

class cTerrainMapTable;
class cMapVisualization;
class cTileServer;

struct tTerrainEditContext
{
    cTerrainMapTable* Maps = nullptr;
    cMapVisualization* Renderer = nullptr;
    // The tile set the tile tool counts in; the renderer's when not given.
    cTileServer* Tiles = nullptr;
};

// A tool or brush's property window, as a dialog window fills it later; a tool without one has none.
class ITerrainToolWindow
{
public:
    virtual ~ITerrainToolWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The window's placement and visibility in the profile, under its own name.
    virtual void SaveState() = 0;
    virtual void LoadState() = 0;
};
