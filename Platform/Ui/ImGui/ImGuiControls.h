// The front end's drawing of the dialogs' controls (Platform/Ui/Grid.h, Controls.h): grids as tables with
// their header, tree indentation and node boxes, the plain controls as their faces, and canvases as
// textures uploaded again only when their recording changed. It reads the models and changes none.
// Drawn items: "<parent text>/<child id>" for a control, "<parent text>/<child id>/<row>,<column>" for a
// grid's drawn cell (text the cell's, check 1 while the cell is being edited).
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Ui/Desktop.h"

struct ImDrawList;

namespace Platform
{
class Canvas;
class GfxTexture;
class GridControl;
class ImGuiFrontEnd;

class ImGuiControlDrawer
{
  public:
    ImGuiControlDrawer() = default;
    ~ImGuiControlDrawer();
    ImGuiControlDrawer(const ImGuiControlDrawer&) = delete;
    ImGuiControlDrawer& operator=(const ImGuiControlDrawer&) = delete;

    // False when the window is no control of these kinds (the caller draws it as a plain window).
    bool Draw(ImGuiFrontEnd& frontEnd, WindowId window, ImDrawList& list);
    // The textures go (the device is going, or the front end detaches).
    void Release();
    // Uploads so far (a test sees that a steady canvas is not uploaded again).
    uint64_t GetUploadCount() const { return m_Uploads; }

  private:
    struct Texture
    {
        WindowId window = kNoWindow;
        uint64_t serial = 0;
        int32_t width = 0;
        int32_t height = 0;
        GfxTexture* texture = nullptr;
    };
    GfxTexture* TextureOf(ImGuiFrontEnd& frontEnd, WindowId window, const Canvas& canvas, uint32_t background,
                          bool always);
    void DrawGrid(ImGuiFrontEnd& frontEnd, GridControl& grid, const UiRect& rect, ImDrawList& list);

    std::vector<Texture> m_Textures;
    std::vector<uint32_t> m_Pixels;
    uint64_t m_Uploads = 0;
};
} // namespace Platform
