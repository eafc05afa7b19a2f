// The shadow map of the sun: its resources by kind, the camera and matrices a sun light sets, and the
// caster pass that draws a model into the map as it is submitted.
#include <bit>
#include <cmath>
#include <cstring>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItemLookup.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

using namespace Platform;

namespace
{
constexpr int32_t kShadowSize = 2048;
constexpr int32_t kUltraShadowSize = 4096;
// Both biases serve the depth-texture method alone: BeginShadowPass puts this one into the two
// caster materials and the slope bias into a render state.
constexpr float kCasterDepthBias = 0.0005f;
constexpr float kCasterSlopeBias = 1.2f;

// Points the item at the first pass of the material's first technique; false when it has none.
bool PointAt(tDrawItem& item, cTMaterial* material)
{
    // The item is written only once technique and pass are known to exist, so after false it still
    // holds what it pointed at before. The pointers lead into the material's own arrays and last
    // no longer than those.
    const cRenderMaterial* render = RenderMaterialOf(material);
    if (render == nullptr || render->techniques.IsEmpty() || render->techniques[0].passes.IsEmpty())
        return false;
    item.material = material;
    item.technique = &render->techniques[0];
    item.pass = &render->techniques[0].passes[0];
    return true;
}
} // namespace

void cTD3D9Render::ChangeShadowMap(bool on)
{
    if (on)
        CreateShadowMap();
    else
    {
        LogText("INFO: Disabling shadowmap\n");
        ReleaseShadowMap();
    }
}

// Either method needs a colour and a depth surface of one size. Each branch makes its main texture
// first and gives it up when the helper fails, so the two surface pointers alone tell success
// further down. A method that is neither of the two makes no surface and ends as a failure.
void cTD3D9Render::CreateShadowMap()
{
    LogText("INFO: Enabling shadowmap... ");
    // Besides freeing an earlier map this sets m_ShadowMode to none, which is what the closing log
    // line reads as failure unless the mode is set again below.
    ReleaseShadowMap();
    m_ShadowSize = kShadowSize;
    if (m_ShadowMapMethod == kShadowMapPixelShader)
    {
        const GfxResult colour = Check("Creating PixelShader ShadowMap",
                                       m_Device->CreateTexture(kShadowSize, kShadowSize, 1, kGfxUsageRenderTarget,
                                                               GfxFormat::R16F, GfxPool::Default, &m_ShadowColourTexture));
        if (!GfxSucceeded(colour) || m_ShadowColourTexture == nullptr)
            m_ShadowColourTexture = nullptr;
        else
        {
            const GfxResult depth = Check("Creating PixelShader ShadowMap Helper",
                                          m_Device->CreateDepthStencilSurface(kShadowSize, kShadowSize, GfxFormat::D16,
                                                                              GfxMultisample::None, 0, true,
                                                                              &m_ShadowDepthSurface));
            if (!GfxSucceeded(depth) || m_ShadowDepthSurface == nullptr)
            {
                m_ShadowDepthSurface = nullptr;
                ReleaseGfxObject(m_ShadowColourTexture);
            }
            else
                m_ShadowColourTexture->GetSurfaceLevel(0, &m_ShadowColourSurface);
        }
    }
    else if (m_ShadowMapMethod == kShadowMapDepthTexture)
    {
        // Depth and colour are paired by bits per pixel: 32 with 32 for pixel shaders up to 1.1,
        // 16 with 16 above that.
        const bool old = m_Caps.pixelShaderVersion <= GfxPixelShaderVersion(1, 1);
        const GfxFormat depthFormat = old ? GfxFormat::D24X8 : GfxFormat::D16;
        const GfxFormat colourFormat = old ? GfxFormat::X8R8G8B8 : GfxFormat::R5G6B5;
        // Only the depth-texture method has the larger size; the pixel shader map is created from
        // the constant 2048, and m_ShadowSize must match what was really made.
        if ((m_Options.bits & kOptionUltraHiresShadow) != 0)
            m_ShadowSize = kUltraShadowSize;
        const uint32_t size = uint32_t(m_ShadowSize);
        const GfxResult depth =
            Check("Creating nVidia ShadowMap", m_Device->CreateTexture(size, size, 1, kGfxUsageDepthStencil, depthFormat,
                                                                       GfxPool::Default, &m_ShadowDepthTexture));
        if (!GfxSucceeded(depth) || m_ShadowDepthTexture == nullptr)
            m_ShadowDepthTexture = nullptr;
        else
        {
            const GfxResult colour = Check("Creating nVidia ShadowMap Helper",
                                           m_Device->CreateTexture(size, size, 1, kGfxUsageRenderTarget, colourFormat,
                                                                   GfxPool::Default, &m_ShadowColourTexture));
            if (!GfxSucceeded(colour) || m_ShadowColourTexture == nullptr)
            {
                m_ShadowColourTexture = nullptr;
                ReleaseGfxObject(m_ShadowDepthTexture);
            }
            else
            {
                // GetSurfaceLevel adds a reference of its own, so surface and texture are each
                // released in ReleaseShadowMap.
                m_ShadowDepthTexture->GetSurfaceLevel(0, &m_ShadowDepthSurface);
                m_ShadowColourTexture->GetSurfaceLevel(0, &m_ShadowColourSurface);
            }
        }
    }

    const bool made = m_ShadowColourSurface != nullptr && m_ShadowDepthSurface != nullptr;
    if (made && g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
    {
        // Half a texel of the map beyond the centre.
        const float offset = 0.5f + 0.5f / float(m_ShadowSize);
        // For a map of 2048 this is 0.5 + 0.5 / 2048 = 0.500244, for 4096 it is 0.500122. Direct3D
        // 9 has pixel centres on whole coordinates but texel centres on halves, and the extra half
        // texel makes up for that.
        g_ShadowTextureAdjust.m[12] = offset;
        g_ShadowTextureAdjust.m[13] = offset;
        m_ShadowCamera = new cTCamera();
        m_ShadowCamera->Register();
        m_ShadowViewport = std::make_unique<cTViewport>();
        // A height fraction of width / height makes the projection's aspect exactly 1, as the map is.
        m_ShadowViewport->m_WidthFraction = 1.0f;
        // A back buffer of 1024 x 768 gives 1.333; a height of zero gives 1 instead of a division
        // by zero.
        m_ShadowViewport->m_HeightFraction =
            m_BackBufferHeight > 0 ? float(m_BackBufferWidth) / float(m_BackBufferHeight) : 1.0f;
        m_ShadowViewport->SetCamera(m_ShadowCamera);
        // Set only when surfaces, camera and viewport all exist, since UpdateShadowProjection
        // takes a mode other than none as leave to go on.
        m_ShadowMode = m_ShadowMapMethod;
        m_ShadowFrame = -1;
    }
    else
    {
        // Also reached with both surfaces made but no engine or object manager, so all four
        // resources are given back here.
        ReleaseGfxObject(m_ShadowColourSurface);
        ReleaseGfxObject(m_ShadowColourTexture);
        ReleaseGfxObject(m_ShadowDepthSurface);
        ReleaseGfxObject(m_ShadowDepthTexture);
    }
    LogText(m_ShadowMode == kShadowMapDepthTexture   ? "OK (nVidia)\n"
            : m_ShadowMode == kShadowMapPixelShader ? "OK (Pixel Shader)\n"
                                                    : "FAILED!\n");
}

// Works from any state, also with nothing made, as CreateShadowMap calls it first. The viewport
// goes before the camera it was given, and textures leave their stages before they are released.
void cTD3D9Render::ReleaseShadowMap()
{
    if (m_ShadowMode != kShadowMapNone || m_ShadowViewport || m_ShadowCamera)
    {
        m_ShadowViewport.reset();
        m_ShadowCamera = nullptr;
    }
    // Nothing of the map may stay bound to a stage or as a target.
    for (uint32_t stage = 0; stage < StageLimit(); ++stage)
        if (m_Cache.textures[stage] != nullptr &&
            (m_Cache.textures[stage] == m_ShadowDepthTexture || m_Cache.textures[stage] == m_ShadowColourTexture))
        {
            // Device and cache are cleared together; a stale cache entry could match a later
            // texture made at the same address and suppress its binding.
            m_Device->SetTexture(stage, nullptr);
            m_Cache.textures[stage] = nullptr;
        }
    ReleaseGfxObject(m_ShadowColourSurface);
    ReleaseGfxObject(m_ShadowColourTexture);
    ReleaseGfxObject(m_ShadowDepthSurface);
    ReleaseGfxObject(m_ShadowDepthTexture);
    m_ShadowMode = kShadowMapNone;
    m_ShadowFrame = -1;
}

// The product works from right to left, so camera must be the view's camera-to-world matrix. It
// has to be called again whenever the view's camera or the light's matrices change.
void cTD3D9Render::SetShadowTextureMatrix(const tMatrix4& camera)
{
    // A camera-space position as the texture unit makes it: back to the world, into the light's clip
    // space, into map coordinates.
    m_TextureMatrices[2] =
        tMatrix4::Multiply(tMatrix4::Multiply(g_ShadowTextureAdjust, m_ShadowViewProjection), camera);
    // The cache keeps the index of a matrix, not its contents. A stage that holds index 2 would
    // pass as up to date although the matrix behind it has changed, so it is marked as unknown.
    for (int32_t& cached : m_Cache.textureMatrix)
        if (cached == 2)
            cached = -1;
}

// Treats the light as a camera: its world matrix places it, its attenuation and range give the
// planes and its cone the field of view. Without a map nothing changes, not even the frame stamp.
void cTD3D9Render::UpdateShadowProjection(const tLightRecord& light)
{
    if (m_ShadowMode == kShadowMapNone || !m_ShadowCamera || !m_ShadowViewport)
        return;
    cTCamera& camera = *m_ShadowCamera;
    camera.SetLocalMatrix(light.world);
    camera.SetPlanes(light.attenuation, light.range);
    camera.SetFieldOfView(light.cone);
    m_ShadowView = camera.GetInverseWorldMatrix();
    m_ShadowProjection = m_ShadowViewport->GetProjection();
    // Must be ready before SetShadowTextureMatrix below, which reads it.
    m_ShadowViewProjection = tMatrix4::Multiply(m_ShadowProjection, m_ShadowView);
    m_ShadowFrame = GetFrameCounter();
    SetShadowTextureMatrix(m_CurrentView != nullptr ? m_CurrentView->camera : tMatrix4::Identity);
}

// Runs for the first caster of a view, and needs m_CurrentView to be set, which DrawShadowCasters
// checks. It leaves the map as render target and the light's matrices in force; it does not
// restore the view's own.
void cTD3D9Render::BeginShadowPass()
{
    tViewRecord& view = *m_CurrentView;
    view.shadowPassUsed = 1;
    m_Device->SetTransform(kGfxTransformProjection, ToGfx(m_ShadowProjection));
    m_Device->SetTransform(kGfxTransformView, ToGfx(m_ShadowView));
    ResetViewState();
    // Setting target 0 also resets the Direct3D 9 viewport to the whole surface, so the clears
    // below cover the full map only if they come after it.
    m_Device->SetRenderTarget(0, m_ShadowColourSurface);
    m_Device->SetDepthStencilSurface(m_ShadowDepthSurface);
    if (m_ShadowMode == kShadowMapDepthTexture)
    {
        m_Device->Clear(0, nullptr, kGfxClearZBuffer, 0, 1.0f, 0);
        // Render states are 32-bit integers: the float's bits are passed on, where a plain
        // conversion would turn 1.2 into 1.
        SetRenderStateCached(kGfxRsSlopeScaleDepthBias, std::bit_cast<uint32_t>(kCasterSlopeBias));
        if (m_CasterMaterial)
            m_CasterMaterial->m_DepthBias = kCasterDepthBias;
        if (m_AlphaCasterMaterial)
            m_AlphaCasterMaterial->m_DepthBias = kCasterDepthBias;
    }
    else
    {
        // Set behind the cache: the cache must not claim another matrix for these stages.
        for (uint32_t stage = 0; stage < 2; ++stage)
        {
            m_Device->SetTransform(kGfxTransformTexture0 + stage, ToGfx(m_ShadowProjection));
            m_Cache.textureMatrix[stage] = -1;
        }
        // White is 1.0 in the R16F map, so texels no caster touches read as the greatest depth.
        m_Device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFFFFFFFFu, 0.99f, 0);
    }
    // Direct3D allows no nested BeginScene, and the caster may be the first thing drawn in the
    // frame.
    if (!m_InScene)
    {
        m_Device->BeginScene();
        m_InScene = true;
    }
    m_CurrentViewProjection = m_ShadowViewProjection;
}

// Draws one submitted model into the map. A model without alpha-tested or blending groups goes in
// one draw with the plain caster material; otherwise each group is looked at and drawn by itself.
void cTD3D9Render::DrawShadowCasters(tModelRecord& record)
{
    // Only this frame's sun casts: a frame without one leaves the map alone.
    if (m_CurrentView == nullptr || !HasFrameShadowProjection() || record.modelItem == nullptr)
        return;
    // Draw items name their model by its index, so the record must be an element of m_ModelRecords
    // itself; a copy elsewhere gives an index out of range.
    const int32_t index = int32_t(&record - m_ModelRecords.GetData());
    if (index < 0 || index >= m_ModelRecords.GetCount())
        return;
    if (m_CurrentView->shadowPassUsed == 0)
        BeginShadowPass();
    const cModelItem& item = *record.modelItem;
    if (item.alphaTestedGroups == 0 && item.blendingGroups == 0)
    {
        if (!PointAt(m_CasterItem, m_CasterMaterial.Get()))
            return;
        m_CasterItem.record = index;
        // No single group is meant here: the model is drawn as a whole.
        m_CasterItem.group = -1;
        m_CasterItem.flags = kBuiltInItemFlags;
        DrawItem(m_CasterItem);
        return;
    }
    cTTrisetBuffer* sets = record.triangleSets.Get();
    const int32_t groups = sets != nullptr ? sets->GetCount() : 0;
    // Bounded by both arrays: 5 triangle sets with 3 render materials draw the first 3, and a
    // model without sets draws nothing.
    for (int32_t g = 0; g < groups && g < item.groupRenderMaterials.GetCount(); ++g)
    {
        const cRenderMaterial* render = item.groupRenderMaterials[g];
        // Groups whose first pass blends cast no shadow, nor do those without a usable pass.
        if (render == nullptr || render->techniques.IsEmpty() || render->techniques[0].passes.IsEmpty() ||
            render->techniques[0].passes[0].alphaBlendEnable != 0)
            continue;
        const bool alphaTested = (render->techniques[0].flags & kTechniqueAlphaTest) != 0;
        tDrawItem& caster = alphaTested ? m_AlphaCasterItem : m_CasterItem;
        if (!PointAt(caster, alphaTested ? m_AlphaCasterMaterial.Get() : m_CasterMaterial.Get()))
            continue;
        if (alphaTested)
        {
            cTMaterial* material = g < item.groupMaterials.GetCount() ? item.groupMaterials[g] : nullptr;
            // One alpha caster material serves all groups, so its texture is exchanged before each
            // draw; a group without a material sets null rather than keep the previous group's
            // texture.
            m_AlphaCasterMaterial->m_Textures[1] = material != nullptr ? material->m_Textures[1] : nullptr;
            // The pass is not applied again for the current item: its texture goes to stage 0 here.
            if (m_CurrentItem == &m_AlphaCasterItem)
                SetTextureCached(0, DeviceTextureOf(m_AlphaCasterMaterial->m_Textures[1].Get()));
        }
        caster.record = index;
        caster.group = g;
        caster.flags = kBuiltInItemFlags;
        DrawItem(caster);
    }
}
