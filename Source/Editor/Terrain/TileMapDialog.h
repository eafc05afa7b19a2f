// cTileMapDialog: the tile tool's "TileMap" window (template 141, profile section "TileMapDialog"). The
// list holds one entry per tile in index order, titled by the tile's file, each with its picture; the
// buttons add, replace, delete, reorder and purge tiles through the terrain renderer's tile commands,
// after which the renderer redraws the tile map and reloads its changed sheets. The edit shows the
// selected tile's usage count, the picture the tile's image, and the four texts the free space of the tile set's first sheets, kept
// up to date by the terrain's edit event. Tiles are named by index ("Id"), the tool paints by position.
// Enter and Escape hide the window. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"
#include "Source/Editor/Terrain/TerrainToolDialog.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Game/Terrain/PixelBuffer.h"
#include "Source/Game/Terrain/TileServer.h"

constexpr int32_t kTileMapTemplate = 141;
constexpr int32_t kTileMapListId = 2043;
constexpr int32_t kTileMapAddId = 2038;
constexpr int32_t kTileMapReplaceId = 2047;
constexpr int32_t kTileMapDeleteId = 2041;
constexpr int32_t kTileMapTransitionId = 2049;
constexpr int32_t kTileMapUpId = 2045;
constexpr int32_t kTileMapDownId = 2046;
constexpr int32_t kTileMapFreeLabelId = 2050;
constexpr int32_t kTileMapPictureId = 2054;
constexpr int32_t kTileMapUsageId = 2056;
constexpr int32_t kTileMapPurgeId = 2059;
constexpr int32_t kTileMapButtonIds[] = {kTileMapAddId, kTileMapReplaceId, kTileMapDeleteId,
                                         kTileMapUpId,  kTileMapDownId,    kTileMapPurgeId};
// The free space of sheets 0 to 3.
constexpr int32_t kTileMapSheetIds[] = {2053, 2055, 2057, 2058};
constexpr const char* kTileMapFileFilter = "Image Files (*.tga)|*.tga||";
// Where the file dialogs open.
constexpr const char* kTileMapInitialFolder = "Gfx\\Terrain\\";

// The part of a path after its last '/' or '\' up to the first '.' after that.
cString GetTileFileTitle(const cString& path);

class cTileMapDialog : public tTerrainToolDialog<ITerrainToolWindow>, public ITileMapView, public ITerrainEditListener
{
public:
    // Made hidden, joined to the tool, listening to the terrain's edit event until destroyed.
    cTileMapDialog(cTileMapModifier& tool, tTerrainEditContext& context);
    ~cTileMapDialog() override;
    cTileMapDialog(const cTileMapDialog&) = delete;
    cTileMapDialog& operator=(const cTileMapDialog&) = delete;

    bool Create() override;
    // Shown, the list made anew: the tile set may have changed while it was hidden.
    void Show() override;
    cString GetProfileName() const override { return cString("TileMapDialog"); }

    // The list anew from the renderer's tiles in index order; empty without a renderer.
    void Fill();
    // The tile's entry and picture at that list position (-1 appends). False, and nothing added, when the
    // file is no readable image; the file's name without its folder in name.
    bool AddTile(const cString& path, int32_t position, cString* name = nullptr);
    // Selects entry index, then ShowTile.
    void SelectTile(int32_t index);
    // The picture and usage count of the tile of that index, which the tool paints from now on.
    void ShowTile(int32_t index);

    void OnTilePicked(int32_t position) override;
    // The sheets' free space and the selected tile's usage count.
    void OnTerrainEdited(int32_t a, int32_t b, cTileServer* tiles) override;
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

    Platform::ListBoxControl& GetList() { return m_List; }
    std::string GetUsageText() const { return m_Usage.GetWindowText(); }
    Platform::StaticControl& GetSheetText(int32_t sheet) { return m_Sheets[sheet]; }
    Platform::ButtonControl& GetTransitionBox() { return m_Transition; }
    const Platform::Canvas& GetPictureCanvas() const { return m_Picture.GetCanvas(); }
    // The picture of entry i (null past the list), and the one shown (null for none).
    const cPixelBuffer* GetPicture(int32_t i) const;
    const cPixelBuffer* GetShownPicture() const { return GetPicture(m_Shown); }

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    void OnAdd();
    void OnReplace();
    void OnDelete();
    void OnMove(int32_t step);
    void OnPurge();
    void OnShowTransition();
    // The tile map redrawn and the changed sheets uploaded.
    void RefreshRenderer();
    void RemoveEntry(int32_t position);
    void DrawPicture();
    cTileServer* GetTiles() const;
    // The tile of that index and its list position, or null and -1.
    cTileHolder* FindTile(int32_t index, int32_t* position = nullptr) const;

    cTileMapModifier& m_Tool;
    tTerrainEditContext& m_Context;
    Platform::ListBoxControl m_List;
    // Add, Replace, Delete, Up, Down, Purge, as kTileMapButtonIds.
    Platform::ButtonControl m_Buttons[6];
    Platform::ButtonControl m_Transition;
    Platform::EditControl m_Usage;
    Platform::StaticControl m_Sheets[4];
    // The shown tile's picture, centred, shrunk to fit when it is larger.
    Platform::CanvasControl m_Picture;
    // One per list entry, in its order.
    std::vector<std::unique_ptr<cPixelBuffer>> m_Pictures;
    int32_t m_Shown = -1;
};
