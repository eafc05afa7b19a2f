// Dear ImGui's draw lists drawn through the program's graphics device: textured, coloured,
// pre-transformed triangles with alpha blending, one scissor rectangle and one texture per command, the
// font atlas one texture of its own. Every device state it changes is put back as it found it, so the
// renderer that drew the frame before it keeps its cached states true. Resources are in the managed
// pool, so a device reset keeps them; a draw on another device makes them again there.
#pragma once

#include <cstdint>

struct ImDrawData;
struct ImFontAtlas;

namespace Platform
{
class GfxDevice;
class GfxIndexBuffer;
class GfxTexture;
class GfxVertexBuffer;

// What one Render submitted.
struct ImGuiRenderCounts
{
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t drawCalls = 0;
    // Changes of the bound texture between commands.
    uint32_t textureChanges = 0;
};

class ImGuiGfxRenderer
{
  public:
    ImGuiGfxRenderer() = default;
    ~ImGuiGfxRenderer();
    ImGuiGfxRenderer(const ImGuiGfxRenderer&) = delete;
    ImGuiGfxRenderer& operator=(const ImGuiGfxRenderer&) = delete;

    // Between BeginScene and EndScene, into the device's render target. False when the device refused a
    // resource (nothing is drawn then).
    bool Render(GfxDevice& device, const ImDrawData& data, ImFontAtlas& fonts);
    // Gives every resource back (before the device goes).
    void Release();
    const ImGuiRenderCounts& LastCounts() const { return m_Counts; }
    GfxTexture* FontTexture() const { return m_Font; }

  private:
    bool Prepare(GfxDevice& device, const ImDrawData& data, ImFontAtlas& fonts);
    GfxDevice* m_Device = nullptr;
    GfxTexture* m_Font = nullptr;
    GfxVertexBuffer* m_Vertices = nullptr;
    GfxIndexBuffer* m_Indices = nullptr;
    uint32_t m_VertexCapacity = 0;
    uint32_t m_IndexCapacity = 0;
    ImGuiRenderCounts m_Counts;
};
} // namespace Platform
