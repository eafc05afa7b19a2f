// Applying a draw item's pass: pixel shader or fixed-function stages, the colour stage, textures and
// samplers, lighting, blending, alpha test, depth and colour writes, fog colour, culling, depth bias
// and the specular power. Every value goes through the device-state cache.
#include <bit>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/TTexture.h"

using namespace Platform;

namespace
{
// Gives null for a missing texture and for a render item of another type, so the stage is then
// bound to no texture.
GfxTexture* DeviceTexture(const cTTexture* texture)
{
    const auto* item = texture != nullptr ? dynamic_cast<const cTextureItem*>(texture->GetRenderItem()) : nullptr;
    return item != nullptr ? item->texture : nullptr;
}

// What a stage gets when the material file leaves its operation out: the device's own defaults
// (modulate and select-first on stage 0, disabled above it), never the -1 of the file.
uint32_t DefaultColourOp(uint32_t stage) { return stage == 0 ? kTopModulate : kTopDisable; }
uint32_t DefaultAlphaOp(uint32_t stage) { return stage == 0 ? kTopSelectArg1 : kTopDisable; }
} // namespace

// Sets the fixed-function stages of a pass, then one more stage that either multiplies in the
// item's colour or ends the chain. Used only when the pass has no pixel shader.
void cTD3D9Render::ApplyStages(const tDrawItem& item, const cRenderPass& pass)
{
    const uint32_t count = uint32_t(pass.stages.GetCount());
    // The item colour in a stage argument: the vertex colour for caster and depth items.
    const auto argument = [&](int32_t value) {
        return value == kArgItemColour ? ((item.flags & kItemArgIsDiffuse) != 0 ? kTaDiffuse : kTaTFactor)
                                       : uint32_t(value);
    };
    for (uint32_t s = 0; s < count && s < kCachedStages; ++s)
    {
        const cRenderStage& stage = pass.stages[int32_t(s)];
        // A missing operation gets a default, while a missing argument (-1) leaves the stage's
        // present argument in place.
        SetStageStateCached(s, kTssColorOp, stage.colorOp >= 0 ? uint32_t(stage.colorOp) : DefaultColourOp(s));
        if (stage.colorArg1 != -1)
            SetStageStateCached(s, kTssColorArg1, argument(stage.colorArg1));
        if (stage.colorArg2 != -1)
            SetStageStateCached(s, kTssColorArg2, argument(stage.colorArg2));
        if (stage.colorArg0 != -1)
            SetStageStateCached(s, kTssColorArg0, argument(stage.colorArg0));
        SetStageStateCached(s, kTssAlphaOp, stage.alphaOp >= 0 ? uint32_t(stage.alphaOp) : DefaultAlphaOp(s));
        if (stage.alphaArg1 != -1)
            SetStageStateCached(s, kTssAlphaArg1, argument(stage.alphaArg1));
        if (stage.alphaArg2 != -1)
            SetStageStateCached(s, kTssAlphaArg2, argument(stage.alphaArg2));
        if (stage.alphaArg0 != -1)
            SetStageStateCached(s, kTssAlphaArg0, argument(stage.alphaArg0));
        // Always written, so that a stage which sent its result to another register for an earlier
        // item does not do so here.
        SetStageStateCached(s, kTssResultArg, stage.resultArg >= 0 ? uint32_t(stage.resultArg) : kTaCurrent);
    }
    // White would change nothing, so only another colour pays for the extra stage. With two pass
    // stages, stage 2 multiplies the result by the texture factor and stage 3 ends the chain. The
    // texture factor then holds the item's colour instead of the pass's own.
    if (item.colour != 0xFFFFFFFFu)
    {
        SetRenderStateCached(kGfxRsTextureFactor, item.colour);
        SetStageStateCached(count, kTssColorOp, kTopModulate);
        SetStageStateCached(count, kTssColorArg1, kTaTFactor);
        SetStageStateCached(count, kTssColorArg2, kTaCurrent);
        SetStageStateCached(count, kTssAlphaOp, kTopModulate);
        SetStageStateCached(count, kTssAlphaArg1, kTaTFactor);
        SetStageStateCached(count, kTssAlphaArg2, kTaCurrent);
        SetStageStateCached(count, kTssResultArg, kTaCurrent);
        // The extra stage may have served as a textured stage before, with a transform still set.
        SetStageStateCached(count, kTssTextureTransformFlags, kTtffDisable);
        SetStageStateCached(count + 1, kTssColorOp, kTopDisable);
        SetStageStateCached(count + 1, kTssAlphaOp, kTopDisable);
    }
    else
    {
        // Disabling the first unused stage is enough: Direct3D stops at the first stage whose
        // colour operation is disabled.
        SetRenderStateCached(kGfxRsTextureFactor, uint32_t(pass.textureFactor));
        SetStageStateCached(count, kTssColorOp, kTopDisable);
        SetStageStateCached(count, kTssAlphaOp, kTopDisable);
    }
}

// Brings the device to the state one draw item needs. Two choices steer it: a pixel shader
// replaces ApplyStages, and a shader set on the model's item replaces the fixed-function texture
// transforms and lighting. The rest, from blending to culling, is set the same way for all items.
void cTD3D9Render::ApplyDrawItem(const tDrawItem* item)
{
    // The item is still remembered as the current one, but the device is left untouched.
    if (item == nullptr || item->pass == nullptr || m_Device == nullptr)
    {
        m_CurrentItem = item;
        return;
    }
    const cRenderPass& pass = *item->pass;
    const cTMaterial* material = item->material;
    // The record index is checked against the queue first, as an item may have no record (-1).
    const bool shaded = item->record >= 0 && item->record < m_ModelRecords.GetCount() &&
                        m_ModelRecords[item->record].modelItem != nullptr &&
                        m_ModelRecords[item->record].modelItem->shaderSet != nullptr;
    const uint32_t alpha = item->colour >> 24;
    // Read from the state cache, so fog must be switched on or off before the item is applied.
    const bool fogOn = m_Cache.renderStates[kGfxRsFogEnable] == 1;
    const uint32_t fogColour = m_CurrentView != nullptr ? m_CurrentView->clearColour : 0xFF000000u;

    // The cache bypass sends the shader even when it is unchanged.
    if (pass.pixelShader != m_Cache.pixelShader || m_BypassCaches)
    {
        m_Device->SetPixelShader(pass.pixelShader);
        m_Cache.pixelShader = pass.pixelShader;
    }
    uint32_t firstStage = 0;
    if (pass.pixelShader != nullptr)
    {
        // The first constant register holds the item's colour scaled to 0 to 1: 0xFF336699 becomes
        // 0.2, 0.4, 0.6 and alpha 1.
        m_PixelConstants[0] = float((item->colour >> 16) & 0xFF) * (1.0f / 255.0f);
        m_PixelConstants[1] = float((item->colour >> 8) & 0xFF) * (1.0f / 255.0f);
        m_PixelConstants[2] = float(item->colour & 0xFF) * (1.0f / 255.0f);
        m_PixelConstants[3] = float(alpha) * (1.0f / 255.0f);
        // A shadow technique puts the shadow map on stage 0 and moves the pass's own textures up
        // by one. The second constant register carries the view's ambient light, with 1 as its
        // last value.
        if (item->technique != nullptr && item->technique->shadowMethod != 0)
        {
            if (m_CurrentView != nullptr)
                for (int32_t c = 0; c < 3; ++c)
                    m_PixelConstants[4 + c] = m_CurrentView->ambient[c];
            m_PixelConstants[7] = 1.0f;
            // Without a vertex shader the shadow coordinates are made from the camera-space
            // position by the texture matrix, then divided by the fourth component. A vertex
            // shader supplies them itself, so only the division is asked for.
            if (!shaded)
            {
                SetStageStateCached(0, kTssTexCoordIndex, kTciCameraSpacePosition);
                SetStageStateCached(0, kTssTextureTransformFlags, kTtffCount4 | kTtffProjected);
            }
            else
                SetStageStateCached(0, kTssTextureTransformFlags, kTtffProjected);
            // Only the depth texture is filtered linearly; the colour texture is point sampled, so
            // its texels reach the pixel shader unblended.
            const uint32_t filter = m_ShadowMode == kShadowMapDepthTexture ? kFilterLinear : kFilterPoint;
            SetSamplerStateCached(0, kSampMinFilter, filter);
            SetSamplerStateCached(0, kSampMagFilter, filter);
            SetSamplerStateCached(0, kSampAddressU, kAddressWrap);
            SetSamplerStateCached(0, kSampAddressV, kAddressWrap);
            SetTextureCached(0, m_ShadowMode == kShadowMapDepthTexture ? m_ShadowDepthTexture : m_ShadowColourTexture);
            SetTextureMatrixCached(0, 2);
            firstStage = 1;
        }
        // Sends both registers, eight floats, for each item with a pixel shader; these constants
        // are not compared with earlier ones.
        m_Device->SetPixelShaderConstantF(0, m_PixelConstants, 2);
    }
    else
        ApplyStages(*item, pass);

    // Runs for both the shader and the fixed-function path, since pixel shaders need their
    // textures and samplers too. With a shadow map bound, pass stage 0 lands on device stage 1.
    for (int32_t s = 0; s < pass.stages.GetCount(); ++s)
    {
        const uint32_t stage = firstStage + uint32_t(s);
        // Stages past the cached range are dropped instead of indexing beyond the cache.
        if (stage >= kCachedStages)
            break;
        const cRenderStage& state = pass.stages[s];
        // A slot of -1 leaves the stage's texture alone. Otherwise the item's override wins on
        // each stage that names a slot, and a slot outside the material's range binds no texture.
        if (state.textureSlot != -1)
        {
            GfxTexture* texture = item->textureOverride;
            if (texture == nullptr && material != nullptr && state.textureSlot >= 0 &&
                state.textureSlot < cTMaterial::kTextureSlotCount)
                texture = DeviceTexture(material->m_Textures[state.textureSlot].Get());
            SetTextureCached(stage, texture);
        }
        SetSamplerStateCached(stage, kSampMinFilter, uint32_t(state.minFilter));
        SetSamplerStateCached(stage, kSampMagFilter, uint32_t(state.magFilter));
        SetSamplerStateCached(stage, kSampMipFilter, uint32_t(state.mipFilter));
        SetSamplerStateCached(stage, kSampAddressU, uint32_t(state.addressU));
        SetSamplerStateCached(stage, kSampAddressV, uint32_t(state.addressV));
        SetSamplerStateCached(stage, kSampAddressW, uint32_t(state.addressW));
        // The fixed-function path needs the matrix, coordinate source and full transform flags.
        // With a vertex shader Direct3D 9 does not transform coordinates, so only the projected
        // bit is kept, which still makes the sampler divide.
        if (!shaded)
        {
            if (state.matrix != -1)
                SetTextureMatrixCached(stage, state.matrix);
            SetStageStateCached(stage, kTssTexCoordIndex, uint32_t(state.texCoordIndex));
            SetStageStateCached(stage, kTssTextureTransformFlags, uint32_t(state.textureTransformFlags));
        }
        else
            SetStageStateCached(stage, kTssTextureTransformFlags, uint32_t(state.textureTransformFlags) & kTtffProjected);
    }

    if (!shaded)
    {
        // The item, the pass or the material can each switch lighting off on its own.
        const bool materialUnlit = material != nullptr && (material->GetFlags() & kMaterialUnlit) != 0;
        if ((item->flags & kItemUnlit) == 0 && (pass.flags & kPassLightingDisable) == 0 && !materialUnlit)
        {
            SetRenderStateCached(kGfxRsLighting, 1);
            SetRenderStateCached(kGfxRsSpecularEnable, pass.specularEnable != 0 ? 1u : 0u);
        }
        else
            SetRenderStateCached(kGfxRsLighting, 0);
        // A pass that leaves LocalViewer out (-1) gets the device's own default, true.
        SetRenderStateCached(kGfxRsLocalViewer, pass.localViewer != 0 ? 1u : 0u);
    }

    // Half of the item's own opacity, as the threshold for cut-out textures. An alpha of 255 gives
    // 127 and 128 gives 64, so a texel that was solid still passes when the item fades.
    const uint32_t halfAlpha = alpha >> 1;
    // A depth-only pass writes no colour. Depth writing is switched on explicitly, because a
    // blended item before it leaves it off.
    if ((pass.flags & kPassOnlyZ) != 0)
    {
        SetRenderStateCached(kGfxRsColorWriteEnable, 0);
        SetRenderStateCached(kGfxRsAlphaBlendEnable, 0);
        SetRenderStateCached(kGfxRsZWriteEnable, 1);
        if (pass.alphaTestEnable != 0)
        {
            SetRenderStateCached(kGfxRsAlphaTestEnable, 1);
            SetRenderStateCached(kGfxRsAlphaFunc, kCmpGreater);
            SetRenderStateCached(kGfxRsAlphaRef, halfAlpha);
        }
        else
            SetRenderStateCached(kGfxRsAlphaTestEnable, 0);
    }
    else
    {
        SetRenderStateCached(kGfxRsColorWriteEnable, 0xF);
        const bool passBlends = pass.alphaBlendEnable != 0;
        // Opaque drawing needs both sides to agree: one blend flag on the item or blending in the
        // pass sends it to the other branch.
        if ((item->flags & (kItemVertexAlpha | kItemTranslucent)) == 0 && !passBlends)
        {
            if ((item->flags & kItemNoDepthWrite) == 0)
                SetRenderStateCached(kGfxRsZWriteEnable, 1);
            SetRenderStateCached(kGfxRsAlphaBlendEnable, 0);
            SetRenderStateCached(kGfxRsAlphaTestEnable, uint32_t(pass.alphaTestEnable));
            if (fogOn)
                SetRenderStateCached(kGfxRsFogColor, fogColour);
            if (pass.alphaTestEnable != 0)
            {
                // The threshold is fixed here, as nothing is blended; texels with an alpha of 127
                // or less are cut away.
                SetRenderStateCached(kGfxRsAlphaFunc, kCmpGreater);
                SetRenderStateCached(kGfxRsAlphaRef, 127);
            }
        }
        else
        {
            // Blended surfaces write no depth, so they do not hide what is drawn behind them
            // later.
            SetRenderStateCached(kGfxRsZWriteEnable, 0);
            SetRenderStateCached(kGfxRsAlphaBlendEnable, 1);
            // The pass's own blend factors come before the item's. A missing source or destination
            // factor keeps the device's present one, while a missing operation becomes an
            // addition.
            if (passBlends)
            {
                if (pass.srcBlend != -1)
                    SetRenderStateCached(kGfxRsSrcBlend, uint32_t(pass.srcBlend));
                SetRenderStateCached(kGfxRsBlendOp, pass.blendOp != -1 ? uint32_t(pass.blendOp) : kBlendOpAdd);
                if (pass.destBlend != -1)
                    SetRenderStateCached(kGfxRsDestBlend, uint32_t(pass.destBlend));
                // Only the plain "over" blend takes the fog colour; added light fades to nothing.
                if (fogOn)
                    SetRenderStateCached(kGfxRsFogColor, pass.srcBlend == int32_t(kBlendSrcAlpha) &&
                                                                 pass.destBlend == int32_t(kBlendInvSrcAlpha)
                                                             ? fogColour
                                                             : 0u);
            }
            else
            {
                // The item is see-through but its pass says nothing about blending, so it gets the
                // plain "over" blend.
                SetRenderStateCached(kGfxRsSrcBlend, kBlendSrcAlpha);
                SetRenderStateCached(kGfxRsBlendOp, kBlendOpAdd);
                SetRenderStateCached(kGfxRsDestBlend, kBlendInvSrcAlpha);
                if (fogOn)
                    SetRenderStateCached(kGfxRsFogColor, fogColour);
            }
            // The test stays on for blended drawing even if the pass does not ask for it: with a
            // reference of 0 it discards only pixels whose alpha is 0.
            SetRenderStateCached(kGfxRsAlphaTestEnable, 1);
            SetRenderStateCached(kGfxRsAlphaFunc, kCmpGreater);
            SetRenderStateCached(kGfxRsAlphaRef, pass.alphaTestEnable != 0 ? halfAlpha : 0u);
        }
    }

    // Either the material or the item can ask for both faces; culling is written for each item, so
    // nothing is carried over from the one before.
    const bool twoSided = (material != nullptr && (material->GetFlags() & kMaterialTwoSided) != 0) ||
                          (item->flags & kItemTwoSided) != 0;
    SetRenderStateCached(kGfxRsCullMode, twoSided ? kGfxCullNone : kGfxCullClockwise);
    // Direct3D takes the bias as the bits of a float in an integer state. A numeric conversion
    // would turn a small bias such as 0.001 into 0.
    SetRenderStateCached(kGfxRsDepthBias, material != nullptr ? std::bit_cast<uint32_t>(material->m_DepthBias) : 0u);
    const float power = material != nullptr ? material->m_SpecularPower : 0.0f;
    // Only the power changes in the shared material, so it is compared alone and the whole
    // material is sent only when it differs or caches are bypassed.
    if (power != m_FixedMaterial.power || m_BypassCaches)
    {
        m_FixedMaterial.power = power;
        m_Device->SetMaterial(m_FixedMaterial);
    }
    // Set last, once the device holds this item's states.
    m_CurrentItem = item;
}
