// The end of a frame: every recorded view is drawn in the order it was begun (lights, state reset,
// back buffer, viewport, clear, ambient, shader constants, fog, background sprites, opaque items near
// to far, blended items far to near, foreground sprites), then the frame is presented.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItemLookup.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"

using namespace Platform;

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

uint32_t AmbientChannel(float value)
{
    return value > 1.0f ? 255u : value > 0.0f ? uint32_t(value * 255.0f) : 0u;
}

// A fraction of the back buffer in whole pixels, kept inside it.
uint32_t PixelsOf(float fraction, int32_t size, uint32_t limit)
{
    const float pixels = float(size) * fraction;
    if (!(pixels > 0.0f))
        return 0;
    return std::min(limit, pixels >= float(limit) ? limit : uint32_t(pixels));
}

struct tSpriteVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(tSpriteVertex) == 24);
} // namespace

void cTD3D9Render::SetViewLights(const tViewRecord& view)
{
    const uint32_t limit = LightLimit();
    const uint32_t n = std::min(uint32_t(view.lights.GetCount()), limit);
    for (uint32_t i = 0; i < limit; ++i)
    {
        const tLightRecord* record = i < n ? &view.lights[int32_t(i)] : nullptr;
        // A light of an unknown kind has no device type: it stays off rather than being refused.
        const bool on = record != nullptr && record->lit.type != 0;
        if (on && m_Cache.lights[i] != record)
        {
            m_Device->SetLight(i, record->lit);
            m_Cache.lights[i] = record;
        }
        if (on != m_Cache.lightEnabled[i])
        {
            m_Device->LightEnable(i, on);
            m_Cache.lightEnabled[i] = on;
        }
    }
}

void cTD3D9Render::ResetViewState()
{
    ClearTextureStages();
    m_CurrentRecord = nullptr;
    m_CurrentItem = nullptr;
    if (m_Cache.pixelShader != nullptr)
    {
        m_Device->SetPixelShader(nullptr);
        m_Cache.pixelShader = nullptr;
    }
    UnbindVertexShader();
}

void cTD3D9Render::SetFogAndMaterial(const tViewRecord& view)
{
    const bool fog = (m_RenderFlags & kRenderNoFog) == 0 && view.fogEnd > 0.0f;
    SetRenderStateCached(kGfxRsFogEnable, fog ? 1u : 0u);
    m_FixedMaterial.diffuse.r = m_FixedMaterial.diffuse.g = m_FixedMaterial.diffuse.b = 1.0f;
    m_FixedMaterial.ambient.r = m_FixedMaterial.ambient.g = m_FixedMaterial.ambient.b = 1.0f;
    m_Device->SetMaterial(m_FixedMaterial);
}

void cTD3D9Render::FillSortList(const tViewRecord& view, bool opaque)
{
    m_SortWork.SetCount(0);
    for (int32_t i = view.items.first; i < view.items.end && i < m_DrawItems.GetCount(); ++i)
    {
        const tDrawItem& item = m_DrawItems[i];
        if (((item.flags & kItemBlendBits) == 0) != opaque || item.record < 0 || item.record >= m_ModelRecords.GetCount())
            continue;
        tSortEntry entry;
        // Opaque items go near to far, so that what lies behind them fails the depth test before it is
        // shaded (the sample level's boxes sunk in the ground, drawn before the terrain, wrote a tenth of
        // its pixels for nothing). Blended items go far to near: the complement sorts the largest key
        // first. Either way items of equal keys stay in the order they were queued.
        entry.key = opaque ? item.sortKey : ~item.sortKey;
        entry.item = i;
        m_SortWork.Add(entry);
    }
    const int32_t count = m_SortWork.GetCount();
    if (m_SortScratch.GetCount() < count)
    {
        m_SortScratch.Reserve(m_SortWork.GetCapacity());
        m_SortScratch.SetCount(count);
    }
    RadixSort(m_SortWork.GetData(), m_SortScratch.GetData(), count, m_SortCounts);
}

void cTD3D9Render::DrawSprite(const tSpriteRecord& sprite)
{
    const cRenderMaterial* material = RenderMaterialOf(sprite.material.Get());
    if (material == nullptr || material->techniques.IsEmpty() || material->techniques[0].passes.IsEmpty() ||
        m_BackBufferWidth <= 0 || m_BackBufferHeight <= 0)
        return;
    tDynamicVertexBuffer* buffer = GetDynamicVertexBuffer(int32_t(sizeof(tSpriteVertex)));
    if (buffer == nullptr)
        return;
    const float w = float(m_BackBufferWidth);
    const float h = float(m_BackBufferHeight);
    // Under the interface a sprite is placed and sized in its virtual screen, so the interface fits a back
    // buffer of any size (the default window's is smaller than the 1024 x 768 it is laid out in).
    const bool virtualScreen = m_SpritesInInterface && m_InterfaceWidth > 0.0f && m_InterfaceHeight > 0.0f;
    const float iw = virtualScreen ? m_InterfaceWidth : w;
    const float ih = virtualScreen ? m_InterfaceHeight : h;
    const float aspect = iw / ih;
    const float hw = sprite.width / iw;
    const float hh = sprite.height / ih;
    const float cx = 2.0f * sprite.x / iw - 1.0f + hw;
    const float cy = 1.0f - 2.0f * sprite.y / ih - hh;
    const float c = std::cos(sprite.rotation * kDegreesToRadians);
    const float s = std::sin(sprite.rotation * kDegreesToRadians);
    const float corners[4][2] = {{-hw, hh}, {-hw, -hh}, {hw, hh}, {hw, -hh}};
    const float uv[4][2] = {{sprite.u, sprite.v},
                            {sprite.u, sprite.v + sprite.dv},
                            {sprite.u + sprite.du, sprite.v},
                            {sprite.u + sprite.du, sprite.v + sprite.dv}};
    auto* vertices = static_cast<tSpriteVertex*>(LockDynamicVertices(*buffer, 4));
    if (vertices == nullptr)
        return;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float dx = corners[i][0];
        const float dy = corners[i][1];
        vertices[i] = tSpriteVertex{cx + dx * c - dy * s / aspect, cy + dx * aspect * s + dy * c, 1.0f, sprite.colour,
                                    uv[i][0], uv[i][1]};
    }
    buffer->buffer->Unlock();
    const cRenderTechnique& technique = material->techniques[0];
    m_ScreenItem.flags |= kItemVertexAlpha;
    for (int32_t p = 0; p < technique.passes.GetCount(); ++p)
    {
        m_ScreenItem.material = sprite.material.Get();
        m_ScreenItem.technique = &technique;
        m_ScreenItem.pass = &technique.passes[p];
        m_CurrentItem = nullptr;
        ApplyDrawItem(&m_ScreenItem);
        m_Device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, uint32_t(buffer->start), 2);
    }
    m_ScreenItem.flags &= ~kItemVertexAlpha;
    m_ScreenItem.material = nullptr;
}

void cTD3D9Render::DrawSprites(const tViewRecord& view, bool background)
{
    if ((background ? view.backgroundSprites : view.foregroundSprites) == 0)
        return;
    SetRenderStateCached(kGfxRsFogEnable, 0);
    // Sprites are fixed-function quads in clip space, whatever the last model bound.
    UnbindVertexShader();
    const int32_t stride = SetVertexFormat(kFvfSprite);
    tDynamicVertexBuffer* buffer = GetDynamicVertexBuffer(stride);
    if (buffer != nullptr && buffer->buffer != nullptr)
        SetStreamCached(0, buffer->buffer, 0, uint32_t(stride));
    SetRenderStateCached(kGfxRsZEnable, 0);
    const GfxMatrix identity;
    m_Device->SetTransform(kGfxTransformWorld, identity);
    m_Device->SetTransform(kGfxTransformView, identity);
    m_Device->SetTransform(kGfxTransformProjection, identity);
    m_CurrentRecord = nullptr;
    for (int32_t i = view.sprites.first; i < view.sprites.end && i < m_SpriteRecords.GetCount(); ++i)
        if ((m_SpriteRecords[i].depth < 0.0f) == background)
            DrawSprite(m_SpriteRecords[i]);
    SetRenderStateCached(kGfxRsZEnable, kGfxZBufferTrue);
}

void cTD3D9Render::DrawView(tViewRecord& view)
{
    m_CurrentView = &view;
    m_CurrentViewProjection = view.viewProjection;
    SetCurrentViewport(view.viewport);
    view.mainLight = view.mainLightIndex >= 0 && view.mainLightIndex < view.lights.GetCount()
                         ? &view.lights[view.mainLightIndex]
                         : nullptr;
    SetViewLights(view);
    ResetViewState();
    if (m_BackBufferSurface != nullptr)
        m_Device->SetRenderTarget(0, m_BackBufferSurface);
    if (m_DepthStencilSurface != nullptr)
        m_Device->SetDepthStencilSurface(m_DepthStencilSurface);

    const uint32_t width = uint32_t(std::max(m_BackBufferWidth, 0));
    const uint32_t height = uint32_t(std::max(m_BackBufferHeight, 0));
    GfxViewport viewport;
    viewport.x = PixelsOf(view.rect[0], m_BackBufferWidth, width);
    viewport.y = PixelsOf(view.rect[1], m_BackBufferHeight, height);
    viewport.width = PixelsOf(view.rect[2], m_BackBufferWidth, width - viewport.x);
    viewport.height = PixelsOf(view.rect[3], m_BackBufferHeight, height - viewport.y);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    m_Device->SetViewport(viewport);

    uint32_t clear = 0;
    if ((view.clearSuppression & kKeepColour) == 0)
        clear |= kGfxClearTarget;
    if ((view.clearSuppression & kKeepDepth) == 0)
        clear |= kGfxClearZBuffer | kGfxClearStencil;
    if (clear != 0)
        m_Device->Clear(0, nullptr, clear, view.clearColour, 1.0f, 0);

    SetRenderStateCached(kGfxRsAmbient, (AmbientChannel(view.ambient[0]) << 16) |
                                            (AmbientChannel(view.ambient[1]) << 8) | AmbientChannel(view.ambient[2]));

    if (m_Caps.vertexShaderVersion >= GfxVertexShaderVersion(1, 1))
    {
        const float d = view.fogEnd - view.fogStart;
        if (d != 0.0f)
        {
            m_FogConstants[0] = -1.0f / d;
            m_FogConstants[1] = view.fogStart / d + 1.0f;
            m_FogConstants[2] = 0.0f;
            m_FogConstants[3] = 1.0f;
        }
        const float constants[6][4] = {
            {m_FogConstants[0], m_FogConstants[1], m_FogConstants[2], m_FogConstants[3]},
            {view.ambient[0], view.ambient[1], view.ambient[2], 0.0f},
            {-1.0f, 1.0f, 0.0f, 0.0f},
            {-1.0f, -1.0f, 0.0f, 1.0f},
            {1.0f, 1.0f, 1.0f, 0.0f},
            {1.0f, -1.0f, 1.0f, 1.0f},
        };
        m_Device->SetVertexShaderConstantF(kFogConstantRegister, &constants[0][0], 6);
    }
    if (view.fogEnd > 0.0f)
    {
        SetRenderStateCached(kGfxRsFogVertexMode, kFogLinear);
        SetRenderStateCached(kGfxRsFogStart, std::bit_cast<uint32_t>(view.fogStart));
        SetRenderStateCached(kGfxRsFogEnd, std::bit_cast<uint32_t>(view.fogEnd));
    }

    DrawSprites(view, true);
    m_Device->SetTransform(kGfxTransformProjection, ToGfx(view.projection));
    m_Device->SetTransform(kGfxTransformView, ToGfx(view.view));
    // Receivers of this view meet the map through its own camera and this frame's sun.
    if (HasFrameShadowProjection())
        SetShadowTextureMatrix(view.camera);

    FillSortList(view, true);
    SetFogAndMaterial(view);
    for (int32_t i = 0; i < m_SortWork.GetCount(); ++i)
        DrawItem(m_DrawItems[m_SortWork[i].item]);

    FillSortList(view, false);
    SetFogAndMaterial(view);
    for (int32_t i = 0; i < m_SortWork.GetCount(); ++i)
        DrawItem(m_DrawItems[m_SortWork[i].item]);

    DrawSprites(view, false);
    if ((m_ActiveEffects & kEffectGlow) != 0 && view.shadowPassUsed != 0)
        DrawGlow(viewport);
}

void cTD3D9Render::EndFrame()
{
    m_State &= ~kD3DStateInFrame;
    if ((GetFlags() & kRenderDeviceReady) == 0 || m_Device == nullptr || (m_State & kD3DStateDeviceLost) != 0)
    {
        m_LastFrameFaces = 0; // nothing was drawn
        SetCurrentViewport(nullptr);
        return;
    }
    ApplyFeatureChanges();
    if (!m_InScene)
    {
        m_Device->BeginScene();
        m_InScene = true;
    }
    for (int32_t i = 0; i < m_ViewsInFrame; ++i)
        DrawView(m_Views[i]);
    if (cFrameOverlay* overlay = GetFrameOverlay())
        overlay->DrawOverlay(*m_Device, m_DeviceWindow);
    m_Device->EndScene();
    m_InScene = false;
    const GfxResult presented = m_Device->Present();
    if (presented == kGfxDeviceLost)
        m_State |= kD3DStateDeviceLost;
    else
        Check(nullptr, presented);
    ++m_PresentedFrames;
    // The views are drawn here, so only now does the frame's count hold all its faces.
    m_LastFrameFaces = m_TriangleCount;
    SetCurrentViewport(nullptr);
    m_CurrentView = nullptr;
}
