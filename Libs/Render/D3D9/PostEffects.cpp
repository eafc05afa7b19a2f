// Post-effects: the glow's two 256 x 256 targets with their texture slot and effect materials, and the
// glow itself (the back buffer shrunk, softened, blurred twelve times and added back over the view);
// and the bump maps that a feature change loads or gives back.
#include <vector>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItemLookup.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TTexture.h"

using namespace Platform;

namespace
{
// The order must match the three indices below, which pick from m_GlowMaterials by position.
constexpr const char* kGlowMaterialNames[3] = {"D3DEFFECT1", "D3DEFFECT2", "D3DEFFECT3"};
constexpr int32_t kBlurMaterial = 0;
constexpr int32_t kCompositeMaterial = 1;
constexpr int32_t kDownsampleMaterial = 2;
// The number must stay even: the last pass, number 11, is then an odd one and writes A, which the
// composite reads.
constexpr int32_t kBlurPasses = 12;
// A Direct3D 9 vertex format keeps the number of texture-coordinate sets from bit 8 up, so 5 << 8
// is 0x500 and 7 << 8 is 0x700.
constexpr uint32_t kFvfTex5 = 0x500;
constexpr uint32_t kFvfTex7 = 0x700;
constexpr float kTexel = 1.0f / float(kGlowSize);

// The member order is fixed by the vertex format, and sizeof serves as the stream stride: 3 + 5 *
// 2 = 13 floats make 52 bytes. Padding or an extra member would shift what the device reads, which
// the assertion guards against.
struct tGlowVertex5
{
    float x, y, z;
    float uv[5][2];
};
static_assert(sizeof(tGlowVertex5) == 52);

struct tGlowVertex7
{
    float x, y, z;
    float uv[7][2];
};
static_assert(sizeof(tGlowVertex7) == 68);

struct tGlowVertexComposite
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(tGlowVertexComposite) == 24);

// The full-screen strip: corners and their base coordinates, in strip order.
constexpr float kCorners[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
// Texture v runs downwards while clip-space y runs upwards, so the corner (-1, 1) pairs with (0,
// 0).
constexpr float kBase[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
} // namespace

// Builds the targets first, then the slot and the materials, and sets the effect flag last, since
// DrawGlow takes the flag as its permission to run. The failure paths give back what was made and
// leave before the flag is set.
void cTD3D9Render::EnablePostEffects()
{
    LogText("INFO: Enabling post-effects... ");
    if (m_Caps.pixelShaderVersion < GfxPixelShaderVersion(2, 0))
    {
        LogText("FAILED!\n");
        ReleaseGlowTargets();
        return;
    }
    const char* const steps[2] = {"Creating SmallTEX", "Creating SmallTEX2"};
    for (int32_t which = 0; which < 2; ++which)
    {
        const GfxResult result =
            Check(steps[which], m_Device->CreateTexture(kGlowSize, kGlowSize, 1, kGfxUsageRenderTarget,
                                                        GfxFormat::A8R8G8B8, GfxPool::Default, &m_GlowTextures[which]));
        if (!GfxSucceeded(result) || m_GlowTextures[which] == nullptr)
        {
            m_GlowTextures[which] = nullptr;
            LogText(which == 0 ? "FAILED! (No HW support)\n" : "FAILED! (Could not create textures)\n");
            ReleaseGlowTargets();
            return;
        }
        // The surface comes with a reference of its own, which is why ReleaseGlowTargets releases
        // it apart from its texture.
        m_GlowTextures[which]->GetSurfaceLevel(0, &m_GlowSurfaces[which]);
    }
    if (g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
    {
        m_GlowSlot = new cTTexture();
        m_GlowSlot->Register();
        // The slot stands for whichever glow texture a pass needs; it never owns one.
        if (auto* item = dynamic_cast<cTextureItem*>(m_GlowSlot->GetRenderItem()))
        {
            item->loaded = 1;
            item->external = 1;
        }
        for (int32_t which = 0; which < 3; ++which)
        {
            m_GlowMaterials[which] = new cTMaterial();
            m_GlowMaterials[which]->Register();
            // The name has to be set before the load request, because BindMaterial looks the
            // render material up by name.
            m_GlowMaterials[which]->SetName(cString(kGlowMaterialNames[which]));
            m_GlowMaterials[which]->RequestLoad(kLoadRequest);
            // The three materials share one slot, so a single SetGlowSlot call changes the texture
            // for them together.
            m_GlowMaterials[which]->m_Textures[1] = m_GlowSlot;
        }
    }
    m_ActiveEffects |= kEffectGlow;
    LogText("OK\n");
}

void cTD3D9Render::ReleaseGlowTargets()
{
    for (tRefPtr<cTMaterial>& material : m_GlowMaterials)
        material = nullptr;
    if (m_GlowSlot)
    {
        // Emptied before it is let go, so that the item keeps no pointer to a texture released
        // below.
        SetGlowSlot(nullptr);
        m_GlowSlot = nullptr;
    }
    // Nothing of the glow may stay bound to a stage.
    for (uint32_t stage = 0; stage < StageLimit() && m_Device != nullptr; ++stage)
        if (m_Cache.textures[stage] != nullptr &&
            (m_Cache.textures[stage] == m_GlowTextures[0] || m_Cache.textures[stage] == m_GlowTextures[1]))
        {
            // The device holds a reference to a bound texture, which would keep it alive past the
            // release. The cache entry is cleared along with it, or a later comparison would meet
            // a pointer to a texture that is gone.
            m_Device->SetTexture(stage, nullptr);
            m_Cache.textures[stage] = nullptr;
        }
    for (int32_t which = 1; which >= 0; --which)
    {
        ReleaseGfxObject(m_GlowSurfaces[which]);
        ReleaseGfxObject(m_GlowTextures[which]);
    }
}

void cTD3D9Render::DisablePostEffects()
{
    LogText("INFO: Disabling post-effects\n");
    ReleaseGlowTargets();
    m_ActiveEffects &= ~kEffectGlow;
}

// Stores the plain pointer without taking a reference, and does nothing while there is no slot.
// Draws that follow see the change once the texture is bound to a stage again.
void cTD3D9Render::SetGlowSlot(GfxTexture* texture)
{
    if (auto* item = m_GlowSlot ? dynamic_cast<cTextureItem*>(m_GlowSlot->GetRenderItem()) : nullptr)
        item->texture = texture;
}

void cTD3D9Render::ChangeBumpMaps(bool on)
{
    cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr;
    if (manager == nullptr)
        return;
    // Collected first: a request must not run while the index is being walked.
    std::vector<tRefPtr<cTTexture>> bumped;
    for (const tPtrArray<cTObject*>& bucket : manager->GetObjectIndex())
        for (cTObject* object : bucket)
            if (object->GetDescriptor()->IsKindOf(cTTexture::GetClassDescriptor()) &&
                static_cast<cTTexture*>(object)->m_BumpMap != 0)
                bumped.emplace_back(static_cast<cTTexture*>(object));
    // The list holds references, so a texture stays alive until its own request has run, even if
    // an earlier request drops the last other reference.
    for (const tRefPtr<cTTexture>& texture : bumped)
        texture->RequestLoad(on ? kLoadRequest : kLoadRequestRelease);
}

void cTD3D9Render::ApplyEffectPass(const tRefPtr<cTMaterial>& material)
{
    const cRenderMaterial* render = RenderMaterialOf(material.Get());
    if (render == nullptr || render->techniques.IsEmpty() || render->techniques[0].passes.IsEmpty())
        return;
    m_ScreenItem.material = material.Get();
    m_ScreenItem.technique = &render->techniques[0];
    m_ScreenItem.pass = &render->techniques[0].passes[0];
    // The passes reuse the one m_ScreenItem, so its address does not show that its contents
    // changed. Clearing m_CurrentItem keeps it from being taken for the item already applied.
    m_CurrentItem = nullptr;
    ApplyDrawItem(&m_ScreenItem);
}

// The image goes from the back buffer to B, through the downsample to A, back and forth between A
// and B in the blur, and from A to the back buffer. It needs the flag, the back buffer and both
// surfaces, and it changes device state directly, so the end of the method puts back target, depth
// surface and viewport.
void cTD3D9Render::DrawGlow(const GfxViewport& viewport)
{
    if ((m_ActiveEffects & kEffectGlow) == 0 || m_BackBufferSurface == nullptr || m_GlowSurfaces[0] == nullptr ||
        m_GlowSurfaces[1] == nullptr || m_GlowFailedFrame == GetFrameCounter())
        return;
    // A failed copy leaves this frame without glow; the next frame tries again.
    if (!GfxSucceeded(m_Device->StretchRect(m_BackBufferSurface, nullptr, m_GlowSurfaces[1], nullptr,
                                            GfxTextureFilter::None)))
    {
        m_GlowFailedFrame = GetFrameCounter();
        LogText("ERROR: Copying the back buffer for the glow FAILED!\n");
        return;
    }
    m_Device->SetDepthStencilSurface(nullptr);
    const GfxMatrix identity;
    m_Device->SetTransform(kGfxTransformWorld, identity);
    m_Device->SetTransform(kGfxTransformView, identity);
    m_Device->SetTransform(kGfxTransformProjection, identity);
    SetRenderStateCached(kGfxRsFogEnable, 0);
    SetRenderStateCached(kGfxRsZEnable, 0);
    SetDeclarationCached(nullptr);
    // The quads are in clip space: no vertex shader of the last model may stay bound.
    UnbindVertexShader();
    m_CurrentRecord = nullptr;

    // SetFVF leaves the device without declaration, which is what the cache says now.
    const auto useFormat = [&](uint32_t fvf, int32_t stride) -> tDynamicVertexBuffer* {
        m_Device->SetFVF(fvf);
        tDynamicVertexBuffer* buffer = GetDynamicVertexBuffer(stride);
        if (buffer == nullptr || buffer->buffer == nullptr)
            return nullptr;
        SetStreamCached(0, buffer->buffer, 0, uint32_t(stride));
        return buffer;
    };

    // Downsample: five taps of the shrunk back buffer into A.
    m_Device->SetRenderTarget(0, m_GlowSurfaces[0]);
    if (tDynamicVertexBuffer* buffer = useFormat(kFvfXyz | kFvfTex5, int32_t(sizeof(tGlowVertex5))))
    {
        SetGlowSlot(m_GlowTextures[1]);
        ApplyEffectPass(m_GlowMaterials[kDownsampleMaterial]);
        // The texel itself and its four direct neighbours, one texel away each.
        const float taps[5][2] = {{-kTexel, 0.0f}, {0.0f, 0.0f}, {kTexel, 0.0f}, {0.0f, -kTexel}, {0.0f, kTexel}};
        if (auto* vertices = static_cast<tGlowVertex5*>(LockDynamicVertices(*buffer, 4)))
        {
            for (int32_t i = 0; i < 4; ++i)
            {
                vertices[i].x = kCorners[i][0];
                vertices[i].y = kCorners[i][1];
                vertices[i].z = 1.0f;
                for (int32_t t = 0; t < 5; ++t)
                {
                    vertices[i].uv[t][0] = kBase[i][0] + taps[t][0];
                    vertices[i].uv[t][1] = kBase[i][1] + taps[t][1];
                }
            }
            buffer->buffer->Unlock();
            m_Device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, uint32_t(buffer->start), 2);
        }
    }

    // Blur: even passes vertically into B, odd passes horizontally into A, wider every second pass.
    if (tDynamicVertexBuffer* buffer = useFormat(kFvfXyz | kFvfTex7, int32_t(sizeof(tGlowVertex7))))
    {
        // At this point the slot still names B, which the first blur pass writes. Emptying it
        // keeps the material from binding B for reading; the loop binds the proper source itself.
        SetGlowSlot(nullptr);
        ApplyEffectPass(m_GlowMaterials[kBlurMaterial]);
        for (int32_t p = 0; p < kBlurPasses; ++p)
        {
            // Passes 0 and 1 give 1, passes 2 and 3 give 2, and passes 10 and 11 give 6, so a
            // vertical and a horizontal pass share one width.
            const float scale = float(p / 2 + 1);
            const bool vertical = (p % 2) == 0;
            GfxSurface* target = vertical ? m_GlowSurfaces[1] : m_GlowSurfaces[0];
            GfxTexture* source = vertical ? m_GlowTextures[0] : m_GlowTextures[1];
            m_Device->SetRenderTarget(0, target);
            SetGlowSlot(source);
            // One stage per coordinate set, so the seven taps read the same texture at seven
            // places. Rebinding them before the draw also takes the new target, the source of the
            // pass before, off these stages.
            for (uint32_t stage = 0; stage < 7; ++stage)
                SetTextureCached(stage, source);
            auto* vertices = static_cast<tGlowVertex7*>(LockDynamicVertices(*buffer, 4));
            if (vertices == nullptr)
                continue;
            for (int32_t i = 0; i < 4; ++i)
            {
                vertices[i].x = kCorners[i][0];
                vertices[i].y = kCorners[i][1];
                vertices[i].z = 1.0f;
                for (int32_t k = 0; k < 7; ++k)
                {
                    // k = 3 is the centre tap. In pass 4 the scale is 3, so k = 0 lies 9 texels
                    // before the centre and k = 6 lies 9 behind it.
                    const float offset = float(k - 3) * kTexel * scale;
                    vertices[i].uv[k][0] = kBase[i][0] + (vertical ? 0.0f : offset);
                    vertices[i].uv[k][1] = kBase[i][1] + (vertical ? offset : 0.0f);
                }
            }
            buffer->buffer->Unlock();
            m_Device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, uint32_t(buffer->start), 2);
        }
    }

    // Composite: A added back over the view, half a texel in.
    m_Device->SetRenderTarget(0, m_BackBufferSurface);
    if (m_DepthStencilSurface != nullptr)
        m_Device->SetDepthStencilSurface(m_DepthStencilSurface);
    // Setting a render target resets the viewport to the full size of that target in Direct3D 9,
    // so the view's own rectangle has to be restored after it.
    m_Device->SetViewport(viewport);
    if (tDynamicVertexBuffer* buffer = useFormat(kFvfXyz | kFvfDiffuse | kFvfTex1, int32_t(sizeof(tGlowVertexComposite))))
    {
        SetGlowSlot(m_GlowTextures[0]);
        ApplyEffectPass(m_GlowMaterials[kCompositeMaterial]);
        // Direct3D 9 places pixel centres half a unit away from texel centres; with 256 texels the
        // shift is 0.5 / 256, about 0.00195.
        const float half = 0.5f * kTexel;
        if (auto* vertices = static_cast<tGlowVertexComposite*>(LockDynamicVertices(*buffer, 4)))
        {
            for (int32_t i = 0; i < 4; ++i)
                vertices[i] = tGlowVertexComposite{kCorners[i][0], kCorners[i][1], 0.0f, 0xFFFFFFFFu,
                                                   kBase[i][0] + half, kBase[i][1] + half};
            buffer->buffer->Unlock();
            m_Device->DrawPrimitive(GfxPrimitiveType::TriangleStrip, uint32_t(buffer->start), 2);
        }
    }
    SetRenderStateCached(kGfxRsZEnable, kGfxZBufferTrue);
    m_Device->SetFVF(0);
    // The glow material must not stay referenced by the screen item once the glow is done, and
    // with m_CurrentItem null the next draw does not count the composite pass as its predecessor.
    m_ScreenItem.material = nullptr;
    m_CurrentItem = nullptr;
}
