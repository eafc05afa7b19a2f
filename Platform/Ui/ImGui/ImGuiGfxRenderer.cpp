/*
 * Copies one frame of ImGui's draw lists into a vertex and an index buffer and draws its commands
 * with the device's fixed pipeline. Render first has Prepare make or grow the font texture and
 * both buffers, then fills the buffers, and only then touches device state. A scoped
 * ImGuiSavedDeviceState takes the old state before the first change and puts it back on every way
 * out after that. The two passes over the lists, one copying and one drawing, must walk them in
 * the same order, since the drawing finds its data by running totals of the list sizes.
 */
#include "Platform/Ui/ImGui/ImGuiGfxRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "Platform/Gfx/GfxDevice.h"

namespace Platform
{
namespace
{
// The field order must match kImGuiVertexFvf: position with 1 / w, colour, one pair of texture
// coordinates. That makes seven 4-byte fields, 28 bytes, which is also the stride given to the
// device.
struct ImGuiScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour; // 0xAARRGGBB
    float u, v;
};
constexpr uint32_t kImGuiVertexFvf = 0x004 | 0x040 | 0x100; // position with 1 / w, diffuse, one set

// The device's numbers for the states the drawing sets.
constexpr uint32_t kBlendSourceAlpha = 5;
constexpr uint32_t kBlendInverseSourceAlpha = 6;
constexpr uint32_t kFillSolid = 3;
constexpr uint32_t kTextureOpDisable = 1;
constexpr uint32_t kTextureOpModulate = 4;
constexpr uint32_t kArgumentDiffuse = 0;
constexpr uint32_t kArgumentTexture = 2;
constexpr uint32_t kAddressClamp = 3;

// Each render state that Render sets must be listed here, as the saving object reads and restores
// just these; a state added there and not here would leak into the next picture.
constexpr uint32_t kSavedRenderStates[] = {
    kGfxRsZEnable,         kGfxRsFillMode,       kGfxRsZWriteEnable, kGfxRsAlphaTestEnable, kGfxRsSrcBlend,
    kGfxRsDestBlend,       kGfxRsCullMode,       kGfxRsAlphaBlendEnable, kGfxRsFogEnable,   kGfxRsSpecularEnable,
    kGfxRsStencilEnable,   kGfxRsLighting,       kGfxRsColorWriteEnable, kGfxRsBlendOp,     kGfxRsScissorTestEnable,
};
// Stage 0 only. The two states Render changes on stage 1 are kept apart, in m_Stage1Colour and
// m_Stage1Alpha.
constexpr uint32_t kSavedStageStates[] = {1, 2, 3, 4, 5, 6, kGfxTssTexCoordIndex, kGfxTssTextureTransformFlags};
constexpr uint32_t kSavedSamplerStates[] = {kGfxSampAddressU, kGfxSampAddressV, kGfxSampMagFilter, kGfxSampMinFilter,
                                            kGfxSampMipFilter};

// ImGui packs colours as 0xAABBGGRR; the device's diffuse colour is 0xAARRGGBB.
uint32_t DeviceColour(ImU32 colour)
{
    // Alpha and green stay in place while red and blue trade ends: ImGui's opaque red 0xFF0000FF
    // becomes 0xFFFF0000.
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// What the drawing changes, taken before it and put back after; bound objects are held meanwhile.
class ImGuiSavedDeviceState
{
  public:
    explicit ImGuiSavedDeviceState(GfxDevice& device) : m_Device(device)
    {
        // A reference to the device's own record, which changes with every Set call, so the values
        // are copied out here before the drawing starts.
        const GfxDeviceState& s = device.State();
        for (size_t i = 0; i < std::size(kSavedRenderStates); ++i)
            m_Render[i] = s.renderStates[kSavedRenderStates[i]];
        for (size_t i = 0; i < std::size(kSavedStageStates); ++i)
            m_Stage[i] = s.stageStates[0][kSavedStageStates[i]];
        m_Stage1Colour = s.stageStates[1][1];
        m_Stage1Alpha = s.stageStates[1][4];
        for (size_t i = 0; i < std::size(kSavedSamplerStates); ++i)
            m_Sampler[i] = s.samplerStates[0][kSavedSamplerStates[i]];
        m_Texture = Held(s.textures[0]);
        // With no stream recorded m_Stream keeps its defaults, and those are what the destructor
        // sets.
        if (!s.streams.empty())
            m_Stream = s.streams[0];
        // Called for the reference alone; the pointer already sits in m_Stream.
        Held(m_Stream.buffer);
        m_Indices = Held(s.indices);
        m_Declaration = Held(s.declaration);
        m_Fvf = s.fvf;
        m_VertexShader = Held(s.vertexShader);
        m_PixelShader = Held(s.pixelShader);
        m_Viewport = s.viewport;
        m_Scissor = s.scissor;
    }

    // Sets everything back first and lets the held references go last, so the objects are still
    // alive while they are bound again.
    ~ImGuiSavedDeviceState()
    {
        GfxDevice& d = m_Device;
        for (size_t i = 0; i < std::size(kSavedRenderStates); ++i)
            d.SetRenderState(kSavedRenderStates[i], m_Render[i]);
        for (size_t i = 0; i < std::size(kSavedStageStates); ++i)
            d.SetTextureStageState(0, kSavedStageStates[i], m_Stage[i]);
        d.SetTextureStageState(1, 1, m_Stage1Colour);
        d.SetTextureStageState(1, 4, m_Stage1Alpha);
        for (size_t i = 0; i < std::size(kSavedSamplerStates); ++i)
            d.SetSamplerState(0, kSavedSamplerStates[i], m_Sampler[i]);
        d.SetTexture(0, m_Texture);
        d.SetStreamSource(0, m_Stream.buffer, m_Stream.offset, m_Stream.stride);
        d.SetIndices(m_Indices);
        // The vertex layout was given either as a declaration or as a format code; the code is set
        // only when no declaration was bound.
        if (m_Declaration)
            d.SetVertexDeclaration(m_Declaration);
        else
            d.SetFVF(m_Fvf);
        d.SetVertexShader(m_VertexShader);
        d.SetPixelShader(m_PixelShader);
        d.SetViewport(m_Viewport);
        d.SetScissorRect(m_Scissor);
        // One Release for each Held in the constructor; null bindings took no reference and give
        // none back.
        for (GfxObject* object : {static_cast<GfxObject*>(m_Texture), static_cast<GfxObject*>(m_Stream.buffer),
                                  static_cast<GfxObject*>(m_Indices), static_cast<GfxObject*>(m_Declaration),
                                  static_cast<GfxObject*>(m_VertexShader), static_cast<GfxObject*>(m_PixelShader)})
            if (object)
                object->Release();
    }

    // A copy would restore the state twice and release references it never took.
    ImGuiSavedDeviceState(const ImGuiSavedDeviceState&) = delete;
    ImGuiSavedDeviceState& operator=(const ImGuiSavedDeviceState&) = delete;

  private:
    // Takes a reference so that a bound object outlives its replacement during the drawing; null
    // passes through.
    template <typename T>
    static T* Held(T* object)
    {
        if (object)
            object->AddRef();
        return object;
    }

    GfxDevice& m_Device;
    uint32_t m_Render[std::size(kSavedRenderStates)] = {};
    uint32_t m_Stage[std::size(kSavedStageStates)] = {};
    uint32_t m_Stage1Colour = 0;
    uint32_t m_Stage1Alpha = 0;
    uint32_t m_Sampler[std::size(kSavedSamplerStates)] = {};
    GfxTexture* m_Texture = nullptr;
    GfxStreamBinding m_Stream;
    GfxIndexBuffer* m_Indices = nullptr;
    GfxVertexDeclaration* m_Declaration = nullptr;
    uint32_t m_Fvf = 0;
    GfxShader* m_VertexShader = nullptr;
    GfxShader* m_PixelShader = nullptr;
    GfxViewport m_Viewport;
    GfxRect m_Scissor;
};

// Clears the pointer as well, so a second call does nothing and Prepare can tell that the resource
// has to be made.
template <typename T>
void ReleaseInto(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
} // namespace

ImGuiGfxRenderer::~ImGuiGfxRenderer()
{
    Release();
}

// The capacities go to zero with the buffers and the device is forgotten, so the next Prepare
// starts from nothing, on the same device or another.
void ImGuiGfxRenderer::Release()
{
    ReleaseInto(m_Font);
    ReleaseInto(m_Vertices);
    ReleaseInto(m_Indices);
    m_VertexCapacity = 0;
    m_IndexCapacity = 0;
    m_Device = nullptr;
}

// Makes what is missing and keeps what is large enough. Render relies on both buffers being
// present and big enough for the frame's totals once this returns true.
bool ImGuiGfxRenderer::Prepare(GfxDevice& device, const ImDrawData& data, ImFontAtlas& fonts)
{
    // The resources belong to the device that made them, so another device means dropping them
    // before any is used.
    if (m_Device != &device)
    {
        Release();
        m_Device = &device;
    }
    if (!m_Font)
    {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
        if (!pixels || width <= 0 || height <= 0 ||
            !GfxSucceeded(device.CreateTexture(uint32_t(width), uint32_t(height), 1, 0, GfxFormat::A8R8G8B8,
                                               GfxPool::Managed, &m_Font)))
            return false;
        GfxLockedRect locked;
        if (!GfxSucceeded(m_Font->LockRect(0, &locked, nullptr, 0)))
            return false;
        for (int y = 0; y < height; ++y)
        {
            const unsigned char* from = pixels + size_t(y) * size_t(width) * 4;
            // Source rows are packed at four bytes a pixel, while the texture's rows lie
            // locked.pitch bytes apart, which may be more; each row's start is therefore worked
            // out anew.
            uint8_t* to = static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch);
            for (int x = 0; x < width; ++x, from += 4, to += 4)
            {
                // ImGui gives bytes as red, green, blue, alpha; A8R8G8B8 lies in memory as blue,
                // green, red, alpha, so the first and third change places.
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = from[3];
            }
        }
        m_Font->UnlockRect(0);
    }
    // The atlas names the texture each command samples; it changes only with the device.
    fonts.SetTexID(static_cast<ImTextureID>(m_Font));

    const uint32_t vertices = uint32_t(std::max(data.TotalVtxCount, 0));
    const uint32_t indices = uint32_t(std::max(data.TotalIdxCount, 0));
    // Grown by half again, so a steady frame makes none.
    if (vertices > m_VertexCapacity)
    {
        ReleaseInto(m_Vertices);
        // 3000 vertices make room for 4500, while 100 would give 150 and are raised to the least
        // size of 1024.
        const uint32_t capacity = std::max(vertices + vertices / 2, 1024u);
        if (!GfxSucceeded(device.CreateVertexBuffer(capacity * uint32_t(sizeof(ImGuiScreenVertex)), kGfxUsageWriteOnly,
                                                    kImGuiVertexFvf, GfxPool::Managed, &m_Vertices)))
        {
            // The old buffer is already gone, so the capacity must say so: otherwise a smaller
            // next frame would pass the test above and lock a null buffer.
            m_VertexCapacity = 0;
            return false;
        }
        m_VertexCapacity = capacity;
    }
    if (indices > m_IndexCapacity)
    {
        ReleaseInto(m_Indices);
        // The same growth with a least size of 2048: 1200 indices would give 1800 and get 2048.
        const uint32_t capacity = std::max(indices + indices / 2, 2048u);
        if (!GfxSucceeded(device.CreateIndexBuffer(capacity * uint32_t(sizeof(ImDrawIdx)), kGfxUsageWriteOnly,
                                                   sizeof(ImDrawIdx) == 2 ? GfxFormat::Index16 : GfxFormat::Index32,
                                                   GfxPool::Managed, &m_Indices)))
        {
            m_IndexCapacity = 0;
            return false;
        }
        m_IndexCapacity = capacity;
    }
    return true;
}

// LastCounts is cleared first, so after an empty or failed frame it shows zeros and not the
// numbers of the frame before.
bool ImGuiGfxRenderer::Render(GfxDevice& device, const ImDrawData& data, ImFontAtlas& fonts)
{
    m_Counts = ImGuiRenderCounts{};
    const uint32_t totalVertices = uint32_t(std::max(data.TotalVtxCount, 0));
    const uint32_t totalIndices = uint32_t(std::max(data.TotalIdxCount, 0));
    // A frame with nothing to draw (the game without windows of the desktop) asks nothing of the device.
    if (totalVertices == 0 || totalIndices == 0)
        return true;
    if (!Prepare(device, data, fonts))
        return false;

    void* vertexBytes = nullptr;
    void* indexBytes = nullptr;
    if (!GfxSucceeded(m_Vertices->Lock(0, totalVertices * uint32_t(sizeof(ImGuiScreenVertex)), &vertexBytes, 0)))
        return false;
    if (!GfxSucceeded(m_Indices->Lock(0, totalIndices * uint32_t(sizeof(ImDrawIdx)), &indexBytes, 0)))
    {
        // The vertex buffer is locked by now and must not stay so when the indices can't be
        // written.
        m_Vertices->Unlock();
        return false;
    }
    auto* vertexOut = static_cast<ImGuiScreenVertex*>(vertexBytes);
    auto* indexOut = static_cast<ImDrawIdx*>(indexBytes);
    // The device puts pixel centres on whole coordinates, ImGui half a pixel further on.
    const float shiftX = -data.DisplayPos.x - 0.5f;
    // With the display at 0, a vertex ImGui puts at 10.5 goes to the device at 10.0.
    const float shiftY = -data.DisplayPos.y - 0.5f;
    for (int n = 0; n < data.CmdListsCount; ++n)
    {
        const ImDrawList& list = *data.CmdLists[n];
        // The positions are already in picture coordinates, so depth is 0 and 1 / w is 1, and no
        // transform applies.
        for (const ImDrawVert& v : list.VtxBuffer)
            *vertexOut++ = ImGuiScreenVertex{v.pos.x + shiftX, v.pos.y + shiftY, 0.0f, 1.0f, DeviceColour(v.col),
                                             v.uv.x, v.uv.y};
        // Copied unchanged: the indices count from their own list's first vertex, and the draw
        // calls add the list's place in the buffer as base vertex.
        std::memcpy(indexOut, list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        indexOut += list.IdxBuffer.Size;
    }
    m_Indices->Unlock();
    m_Vertices->Unlock();

    // Must stand before the first Set call below and live to the end of the function, as its
    // destructor does the restoring.
    const ImGuiSavedDeviceState saved(device);
    const GfxViewport& viewport = device.State().viewport;
    const GfxSurface* target = device.State().renderTarget;
    if (!target)
        return false;
    const float targetWidth = float(target->Width());
    const float targetHeight = float(target->Height());
    // Covers the whole target, as the renderer before may have left a smaller viewport; its depth
    // range is kept.
    device.SetViewport(GfxViewport{0, 0, target->Width(), target->Height(), viewport.minZ, viewport.maxZ});
    device.SetRenderState(kGfxRsZEnable, 0);
    device.SetRenderState(kGfxRsZWriteEnable, 0);
    device.SetRenderState(kGfxRsFillMode, kFillSolid);
    device.SetRenderState(kGfxRsAlphaTestEnable, 0);
    // Colour is weighted by its alpha and the picture behind by the rest: at alpha 0.25 a quarter
    // of the new colour goes over three quarters of the old.
    device.SetRenderState(kGfxRsAlphaBlendEnable, 1);
    device.SetRenderState(kGfxRsSrcBlend, kBlendSourceAlpha);
    device.SetRenderState(kGfxRsDestBlend, kBlendInverseSourceAlpha);
    device.SetRenderState(kGfxRsBlendOp, 1);
    device.SetRenderState(kGfxRsCullMode, kGfxCullNone);
    device.SetRenderState(kGfxRsFogEnable, 0);
    device.SetRenderState(kGfxRsSpecularEnable, 0);
    device.SetRenderState(kGfxRsStencilEnable, 0);
    device.SetRenderState(kGfxRsLighting, 0);
    device.SetRenderState(kGfxRsColorWriteEnable, 0xF);
    device.SetRenderState(kGfxRsScissorTestEnable, 1);
    // Texture times vertex colour, for colour and alpha alike. Glyphs in the atlas are white, so
    // the vertex colour tints them, and plain shapes sample a white spot of it.
    device.SetTextureStageState(0, kGfxTssColorOp, kTextureOpModulate);
    device.SetTextureStageState(0, 2, kArgumentTexture);
    device.SetTextureStageState(0, 3, kArgumentDiffuse);
    device.SetTextureStageState(0, 4, kTextureOpModulate);
    device.SetTextureStageState(0, 5, kArgumentTexture);
    device.SetTextureStageState(0, 6, kArgumentDiffuse);
    device.SetTextureStageState(0, kGfxTssTexCoordIndex, 0);
    device.SetTextureStageState(0, kGfxTssTextureTransformFlags, 0);
    // Ends the chain after stage 0, whatever the renderer before had set up for stage 1.
    device.SetTextureStageState(1, kGfxTssColorOp, kTextureOpDisable);
    device.SetTextureStageState(1, 4, kTextureOpDisable);
    device.SetSamplerState(0, kGfxSampAddressU, kAddressClamp);
    device.SetSamplerState(0, kGfxSampAddressV, kAddressClamp);
    device.SetSamplerState(0, kGfxSampMagFilter, uint32_t(GfxTextureFilter::Linear));
    device.SetSamplerState(0, kGfxSampMinFilter, uint32_t(GfxTextureFilter::Linear));
    device.SetSamplerState(0, kGfxSampMipFilter, uint32_t(GfxTextureFilter::None));
    // Without shaders the device goes by the vertex format and the stage states set above.
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    device.SetFVF(kImGuiVertexFvf);
    device.SetStreamSource(0, m_Vertices, 0, sizeof(ImGuiScreenVertex));
    device.SetIndices(m_Indices);

    GfxTexture* bound = nullptr;
    // Lets the first command drawn bind its texture whatever the device held before.
    bool anyBound = false;
    uint32_t listVertexStart = 0;
    uint32_t listIndexStart = 0;
    for (int n = 0; n < data.CmdListsCount; ++n)
    {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& command : list.CmdBuffer)
        {
            if (command.UserCallback || command.ElemCount == 0)
                continue;
            // Clip rectangles are in display coordinates; they are moved to the target's and cut
            // to it. On a target 256 wide, a clip from -20 to 300 becomes 0 to 256, and one lying
            // wholly outside is skipped below.
            const float left = std::max(command.ClipRect.x - data.DisplayPos.x, 0.0f);
            const float top = std::max(command.ClipRect.y - data.DisplayPos.y, 0.0f);
            const float right = std::min(command.ClipRect.z - data.DisplayPos.x, targetWidth);
            const float bottom = std::min(command.ClipRect.w - data.DisplayPos.y, targetHeight);
            if (right <= left || bottom <= top)
                continue;
            device.SetScissorRect(GfxRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)});
            auto* texture = static_cast<GfxTexture*>(command.GetTexID());
            // Commands made before the atlas had its texture name none: theirs is the atlas too.
            if (!texture)
                texture = m_Font;
            if (!anyBound || texture != bound)
            {
                device.SetTexture(0, texture);
                bound = texture;
                anyBound = true;
                ++m_Counts.textureChanges;
            }
            // Past 16-bit indices ImGui starts the next vertices at an offset of the command's own: drawn from
            // that base vertex, the long list is drawn whole.
            const uint32_t base = listVertexStart + command.VtxOffset;
            // The vertices from the base to the list's end: a list of 70000 with an offset of
            // 65000 leaves 5000.
            const uint32_t reach = uint32_t(list.VtxBuffer.Size) - command.VtxOffset;
            // With a first list of 100 vertices and 150 indices, the second list's commands draw
            // from base vertex 100 and first index 150, plus their own offsets. Six elements are
            // two triangles.
            if (GfxSucceeded(device.DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, int32_t(base), 0, reach,
                                                         listIndexStart + command.IdxOffset, command.ElemCount / 3)))
            {
                ++m_Counts.drawCalls;
                m_Counts.indices += command.ElemCount;
            }
        }
        // Moved on by the whole list, even when its commands were skipped, because the copying
        // above laid down every list in full.
        listVertexStart += uint32_t(list.VtxBuffer.Size);
        listIndexStart += uint32_t(list.IdxBuffer.Size);
    }
    // Counts what was uploaded, while the index count covers only the commands that were drawn.
    m_Counts.vertices = totalVertices;
    return true;
}
} // namespace Platform
