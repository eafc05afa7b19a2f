// Frames, the lost-device protocol and the resources of the default pool, which a reset destroys.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItemLookup.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Ui/Process.h"

using namespace Platform;

namespace
{
// Device states are 32-bit integers, so a float state is passed as its bit pattern. -0.5f becomes
// 0xBF000000, where a plain conversion would turn it into 0.
uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}
} // namespace

// The smaller of the device's count and the cache's, so an index below it is valid both for the
// device call and for the m_Cache array that a loop touches with it.
uint32_t cTD3D9Render::StreamLimit() const
{
    return std::min(m_Caps.maxStreams, kCachedStreams);
}

uint32_t cTD3D9Render::StageLimit() const
{
    return std::min(m_Caps.maxSimultaneousTextures, kCachedStages);
}

uint32_t cTD3D9Render::LightLimit() const
{
    return std::min(m_Caps.maxActiveLights, kCachedLights);
}

// Sends a state only when it differs from the cached value, or when m_BypassCaches is set. The
// comparison holds only while the cache matches the device, so code that calls the device directly
// must end on the cached value, or update the cache.
void cTD3D9Render::SetRenderStateCached(uint32_t state, uint32_t value)
{
    // The range test stands first because the comparison indexes the array with state. A state out
    // of range is dropped without a device call.
    if (state >= kGfxRenderStateLimit || (m_Cache.renderStates[state] == value && !m_BypassCaches))
        return;
    m_Device->SetRenderState(state, value);
    m_Cache.renderStates[state] = value;
}

void cTD3D9Render::SetStageStateCached(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= kCachedStages || type >= kGfxTextureStageStateLimit ||
        (m_Cache.stageStates[stage][type] == value && !m_BypassCaches))
        return;
    m_Device->SetTextureStageState(stage, type, value);
    m_Cache.stageStates[stage][type] = value;
}

void cTD3D9Render::SetSamplerStateCached(uint32_t sampler, uint32_t type, uint32_t value)
{
    // kGfxSamplerStateLast is itself a valid index, hence > here and >= for the exclusive limits.
    if (sampler >= kCachedStages || type > kGfxSamplerStateLast ||
        (m_Cache.samplerStates[sampler][type] == value && !m_BypassCaches))
        return;
    m_Device->SetSamplerState(sampler, type, value);
    m_Cache.samplerStates[sampler][type] = value;
}

void cTD3D9Render::ResendFogStates()
{
    // Each cached value reaches the device as a change, whatever the device held.
    const uint32_t* cached = m_Cache.renderStates;
    // The opposite value goes first: a cached 1 is sent as 0 then 1, a cached 0 as 1 then 0.
    m_Device->SetRenderState(kGfxRsFogEnable, cached[kGfxRsFogEnable] == 0 ? 1 : 0);
    m_Device->SetRenderState(kGfxRsFogEnable, cached[kGfxRsFogEnable]);
    m_Device->SetRenderState(kGfxRsFogVertexMode, 0);
    m_Device->SetRenderState(kGfxRsFogVertexMode, cached[kGfxRsFogVertexMode]);
    for (uint32_t state : {kGfxRsFogColor, kGfxRsFogStart, kGfxRsFogEnd})
    {
        // The subtraction works on the raw 32 bits, so it gives a different pattern for whatever
        // is cached; a cached 0 wraps to 0xFFFFFFFF.
        m_Device->SetRenderState(state, cached[state] - 1);
        m_Device->SetRenderState(state, cached[state]);
    }
}

// Unbinds the textures the cache knows of. A Direct3D 9 device holds a reference to a bound
// texture, so one from the default pool left here would outlive its owner's release and make a
// reset fail.
void cTD3D9Render::ClearTextureStages()
{
    for (uint32_t stage = 0; stage < StageLimit(); ++stage)
        if (m_Cache.textures[stage] != nullptr)
        {
            m_Device->SetTexture(stage, nullptr);
            m_Cache.textures[stage] = nullptr;
        }
}

void cTD3D9Render::ClearFrameQueues()
{
    // Emptying a queue drops the references its records count; the storage stays for the next frame.
    m_ModelRecords.SetCount(0);
    m_DrawItems.SetCount(0);
    m_MatrixEntries.SetCount(0);
    m_SpriteRecords.SetCount(0);
    // These go with the queues, so that no view, record or item of the emptied frame stays
    // current.
    m_ViewsInFrame = 0;
    m_CurrentView = nullptr;
    m_CurrentRecord = nullptr;
    m_CurrentItem = nullptr;
}

// Walks the object index and drops the device data of dynamic buffer items, while the objects and
// their items stay. Direct3D 9 does not allow dynamic buffers in the managed pool, so these have
// to be gone before a reset.
void cTD3D9Render::ReleaseDynamicBuffersOfObjects()
{
    cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr;
    if (manager == nullptr)
        return;
    // The classes whose items may hold dynamic buffers; anything derived from them too.
    const cClassDescriptor* const bufferClasses[] = {
        cTTempVectorBuffer::GetClassDescriptor(), cTVector2Buffer::GetClassDescriptor(),
        cTVector4Buffer::GetClassDescriptor(), cTColorBuffer::GetClassDescriptor(), cTTriBuffer::GetClassDescriptor()};
    for (const tPtrArray<cTObject*>& bucket : manager->GetObjectIndex())
        for (cTObject* object : bucket)
        {
            // The cast gives null both for an object without a render item and for an item of
            // another type, so one test skips both.
            auto* item = dynamic_cast<cBufferItem*>(object->GetRenderItem());
            if (item == nullptr || item->bufferMode != kBufferModeDynamic)
                continue;
            const cClassDescriptor* descriptor = object->GetDescriptor();
            if (std::any_of(std::begin(bufferClasses), std::end(bufferClasses),
                            [&](const cClassDescriptor* base) { return descriptor->IsKindOf(base); }))
                item->ReleaseDeviceData();
        }
}

// Keeps one shared buffer per vertex stride, made on first request in the slot whose index is the
// stride. Callers meet two kinds of failure: a null return for a stride out of range or a missing
// device, and a record whose buffer is null.
tDynamicVertexBuffer* cTD3D9Render::GetDynamicVertexBuffer(int32_t stride)
{
    if (stride < 0 || stride >= kDynamicVertexBufferStrides || m_Device == nullptr)
        return nullptr;
    tDynamicVertexBuffer*& record = m_DynamicBuffers[stride];
    if (record == nullptr)
    {
        // The record enters its slot before the buffer is made, so a failed creation is not tried
        // again on each call. ReleaseDynamicVertexBuffers empties the slot and so allows a new
        // attempt.
        record = new tDynamicVertexBuffer();
        record->device = m_Device;
        record->stride = stride;
        // A failed creation leaves the record without buffer; its writers then write nothing.
        if (!GfxSucceeded(m_Device->CreateVertexBuffer(uint32_t(stride) * tDynamicVertexBuffer::kCapacity,
                                                       kGfxUsageDynamic | kGfxUsageWriteOnly, 0, GfxPool::Default,
                                                       &record->buffer)))
            record->buffer = nullptr;
    }
    return record;
}

void cTD3D9Render::ReleaseDynamicVertexBuffers()
{
    for (tDynamicVertexBuffer*& record : m_DynamicBuffers)
    {
        if (record == nullptr)
            continue;
        ReleaseGfxObject(record->buffer);
        delete record;
        record = nullptr;
    }
}

// Brings the device in line with the requested flags, touching only bits that differ from the
// applied ones. With glow and bump applied and glow and shadows requested, the XOR leaves bump and
// shadows: bump maps go off, the shadow map comes on, glow is not touched.
void cTD3D9Render::ApplyFeatureChanges()
{
    const uint32_t changed = m_RenderFlags ^ m_AppliedFeatures;
    if (changed != 0)
    {
        // Managed resources keep a copy in system memory, so evicting them frees video memory
        // before new targets are made; they are uploaded again when next used.
        m_Device->EvictManagedResources();
        if ((changed & kRenderGlow) != 0)
        {
            if ((m_RenderFlags & kRenderGlow) != 0)
                EnablePostEffects();
            else
                DisablePostEffects();
        }
        if ((changed & kRenderBump) != 0)
            ChangeBumpMaps((m_RenderFlags & kRenderBump) != 0);
        if ((changed & kRenderShadowsInEffect) != 0)
            ChangeShadowMap((m_RenderFlags & kRenderShadowsInEffect) != 0);
        // Copying the whole word also settles bits that have no branch above. Otherwise they would
        // count as changed, and evict, on each call.
        m_AppliedFeatures = m_RenderFlags;
    }
    if (m_TextureDetailReduction != m_AppliedTextureDetail)
        ApplyTextureDetail();
}

// Fills an index buffer for quads of four vertices, drawn as two triangles. Quad 1 has first = 4
// and gets 4, 5, 6 and 6, 5, 7, which share the edge 5-6 and wind the same way. The buffer needs
// 12 bytes per quad, so kQuadIndexBufferBytes and kQuadCount must change together.
void cTD3D9Render::CreateQuadIndexBuffer()
{
    if (!GfxSucceeded(m_Device->CreateIndexBuffer(kQuadIndexBufferBytes, kGfxUsageWriteOnly, GfxFormat::Index16,
                                                  GfxPool::Default, &m_QuadIndices)) ||
        m_QuadIndices == nullptr)
    {
        m_QuadIndices = nullptr;
        return;
    }
    void* data = nullptr;
    if (!GfxSucceeded(m_QuadIndices->Lock(0, 0, &data, 0)) || data == nullptr)
        return;
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint32_t quad = 0; quad < kQuadCount; ++quad)
    {
        // From quad 16384 on the 16-bit values wrap and repeat the first quads.
        const uint32_t first = 4 * quad;
        const uint32_t indices[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        for (uint32_t i = 0; i < 6; ++i)
        {
            const uint16_t value = uint16_t(indices[i]);
            // Low byte first: index 300 (0x012C) is stored as 2C 01. The first index of quad 1
            // lands at byte (1 * 6 + 0) * 2 = 12.
            bytes[(quad * 6 + i) * 2] = uint8_t(value & 0xFF);
            bytes[(quad * 6 + i) * 2 + 1] = uint8_t(value >> 8);
        }
    }
    m_QuadIndices->Unlock();
}

// Direct3D 9 refuses a reset while a default-pool resource exists, so this has to run before
// Reset. Bindings are cleared first, since the device's own references would keep released objects
// alive; then the buffers and targets go.
void cTD3D9Render::ReleaseUnmanagedResources()
{
    LogText("INFO: Deinitializing unmanaged resources... ");
    m_ScreenDrawItem.material = nullptr;
    ResetViewState();
    // Takes any other target off the device. The saved surfaces can be released only after these
    // two calls have used them.
    if (m_BackBufferSurface != nullptr)
        m_Device->SetRenderTarget(0, m_BackBufferSurface);
    if (m_DepthStencilSurface != nullptr)
        m_Device->SetDepthStencilSurface(m_DepthStencilSurface);
    ReleaseGfxObject(m_BackBufferSurface);
    ReleaseGfxObject(m_DepthStencilSurface);
    for (uint32_t stream = 0; stream < StreamLimit(); ++stream)
    {
        tCachedStream& cached = m_Cache.streams[stream];
        if (cached.buffer != nullptr || cached.offset != 0 || cached.stride != 0)
        {
            m_Device->SetStreamSource(stream, nullptr, 0, 0);
            cached = tCachedStream{};
        }
    }
    ClearTextureStages();
    if (m_Cache.indices != nullptr)
    {
        m_Device->SetIndices(nullptr);
        m_Cache.indices = nullptr;
    }
    if (m_Cache.declaration != nullptr)
    {
        m_Device->SetVertexDeclaration(nullptr);
        m_Cache.declaration = nullptr;
    }
    ReleaseDynamicBuffersOfObjects();
    ClearFrameQueues();
    ReleaseDynamicVertexBuffers();
    ReleaseGfxObject(m_QuadIndices);
    LogText("OK\n");
    // The glow and shadow-map targets live in the default pool too: applying the features without
    // them releases them, and the next frame's end sees both bits changed and makes them again.
    const uint32_t requested = m_RenderFlags;
    m_RenderFlags &= ~(kRenderGlow | kRenderShadowsInEffect);
    ApplyFeatureChanges();
    m_RenderFlags = requested;
    // ApplyFeatureChanges evicts only when a flag changed, so this call also covers the case where
    // neither glow nor shadows were applied.
    m_Device->EvictManagedResources();
}

// Puts the device and m_Cache into one known state, on the fresh or reset device. Bindings are
// cleared without asking the cache, which may still describe the device before the reset; from the
// read-back on, the cached setters can be relied on to skip equal values.
void cTD3D9Render::InitUnmanagedResources()
{
    LogText("INFO: Initializing unmanaged resources... ");
    m_Device->SetIndices(nullptr);
    m_Device->SetVertexDeclaration(nullptr);
    m_Device->SetPixelShader(nullptr);
    m_Device->SetVertexShader(nullptr);
    m_Cache.indices = nullptr;
    m_Cache.declaration = nullptr;
    m_Cache.pixelShader = nullptr;
    m_Cache.vertexShader = nullptr;
    // Has to precede the read-back below: the cache still holds the fog values from before, and
    // reading first would replace them with the device's own.
    ResendFogStates();

    for (uint32_t state : kGfxRenderStates)
        m_Device->GetRenderState(state, &m_Cache.renderStates[state]);
    for (uint32_t stage = 0; stage < kCachedStages; ++stage)
    {
        for (uint32_t type : kGfxTextureStageStates)
            m_Device->GetTextureStageState(stage, type, &m_Cache.stageStates[stage][type]);
        // Direct3D 9 numbers its sampler states from 1, so entry 0 is not read.
        for (uint32_t type = 1; type <= kGfxSamplerStateLast; ++type)
            m_Device->GetSamplerState(stage, type, &m_Cache.samplerStates[stage][type]);
    }
    for (uint32_t stream = 0; stream < StreamLimit(); ++stream)
    {
        m_Device->SetStreamSource(stream, nullptr, 0, 0);
        m_Cache.streams[stream] = tCachedStream{};
    }
    for (uint32_t light = 0; light < LightLimit(); ++light)
    {
        m_Cache.lightEnabled[light] = false;
        m_Device->LightEnable(light, false);
    }

    CreateQuadIndexBuffer();

    SetRenderStateCached(kGfxRsFogEnable, 0);
    SetRenderStateCached(kGfxRsZEnable, kGfxZBufferTrue);
    SetRenderStateCached(kGfxRsZFunc, kGfxCompareLessEqual);
    SetRenderStateCached(kGfxRsClipping, 1);
    SetRenderStateCached(kGfxRsLighting, 1);
    SetRenderStateCached(kGfxRsCullMode, kGfxCullClockwise);
    SetRenderStateCached(kGfxRsSpecularEnable, 0);
    SetRenderStateCached(kGfxRsLocalViewer, 0);
    SetRenderStateCached(kGfxRsNormalizeNormals, 1);

    m_FixedMaterial = GfxMaterial{};
    m_FixedMaterial.diffuse = GfxColourValue{1, 1, 1, 1};
    m_FixedMaterial.ambient = GfxColourValue{1, 1, 1, 0};
    m_FixedMaterial.specular = GfxColourValue{1, 1, 1, 1};
    m_FixedMaterial.emissive = GfxColourValue{0, 0, 0, 0};
    m_FixedMaterial.power = 0;
    m_Device->SetMaterial(m_FixedMaterial);

    for (uint32_t stage = 0; stage < kCachedStages; ++stage)
    {
        // Each stage starts with matrix 0, and the cache records that index rather than the matrix
        // itself.
        m_Device->SetTransform(kGfxTransformTexture0 + stage, ToGfx(m_TextureMatrices[0]));
        m_Cache.textureMatrix[stage] = 0;
        m_Device->SetTexture(stage, nullptr);
        m_Cache.textures[stage] = nullptr;
        // Only the diagonal of the 2 x 2 bump matrix is set here, scaling both offsets by a tenth.
        SetStageStateCached(stage, kGfxTssBumpEnvMat00, FloatBits(0.1f));
        SetStageStateCached(stage, kGfxTssBumpEnvMat11, FloatBits(0.1f));
        SetSamplerStateCached(stage, kGfxSampMinFilter, uint32_t(GfxTextureFilter::Linear));
        SetSamplerStateCached(stage, kGfxSampMagFilter, uint32_t(GfxTextureFilter::Linear));
        SetSamplerStateCached(stage, kGfxSampMipFilter, uint32_t(GfxTextureFilter::Linear));
        // A negative bias picks a more detailed mip level, here by half a level.
        SetSamplerStateCached(stage, kGfxSampMipMapLodBias, FloatBits(-0.5f));
    }

    GfxViewport viewport;
    // When the query fails, the earlier back buffer size stays in force.
    if (GfxSucceeded(m_Device->GetViewport(&viewport)))
    {
        m_BackBufferWidth = int32_t(viewport.width);
        m_BackBufferHeight = int32_t(viewport.height);
    }
    // The getters below overwrite these pointers and hand out a new reference each, so any old
    // reference has to be given up first.
    ReleaseGfxObject(m_BackBufferSurface);
    ReleaseGfxObject(m_DepthStencilSurface);
    m_Device->GetRenderTarget(0, &m_BackBufferSurface);
    m_Device->GetDepthStencilSurface(&m_DepthStencilSurface);
    LogText("OK\n");
}

// Releases and rebuilds the default-pool resources without resetting the device itself.
void cTD3D9Render::ResetResources()
{
    // Only an open window has resources to make again.
    if (m_Device == nullptr || (GetFlags() & kRenderDeviceReady) == 0)
        return;
    LogText("INFO: New\n");
    ReleaseUnmanagedResources();
    InitUnmanagedResources();
}

// Blocks the calling thread, asking the device every 10 ms. The order afterwards is fixed:
// release, Reset, then init, because Reset needs the default pool empty and the new resources need
// the reset device.
void cTD3D9Render::RecoverLostDevice()
{
    LogText("INFO: Waiting for lost device to become available\n");
    Indent();
    // Anything but "still lost" ends the wait: a device that is not lost any more is reset too.
    do
    {
        SleepMs(10);
        Check(nullptr, m_Device->TestCooperativeLevel());
    } while (GetLastDeviceResult() == kGfxDeviceLost);
    ReleaseUnmanagedResources();
    m_Device->Reset(&m_PresentParameters);
    InitUnmanagedResources();
    m_State &= ~kD3DStateDeviceLost;
    Unindent();
    LogText("INFO: Lost device recovered OK\n\n");
}

// Empties the previous frame's queues, bindings and counters before a lost device is handled, so
// recovery starts with nothing queued or current.
void cTD3D9Render::BeginFrame()
{
    // Set before the readiness test, so the frame counts as begun even when there is no device to
    // draw on.
    m_State |= kD3DStateInFrame;
    if ((GetFlags() & kRenderDeviceReady) == 0 || m_Device == nullptr)
        return;
    ClearFrameQueues();
    m_ViewCount = 0;
    SetCurrentViewport(nullptr);
    BindModelRecord(nullptr);
    ApplyDrawItem(nullptr);
    for (const void*& light : m_Cache.lights)
        light = nullptr;
    cTRender::BeginFrame(); // the frame number
    m_TriangleCount = 0;
    m_ModelCount = 0;
    if ((m_State & kD3DStateDeviceLost) != 0)
        RecoverLostDevice();
    // Only requests glow, again in each frame; its targets are made when ApplyFeatureChanges next
    // finds the bit changed.
    if ((m_Options.bits & kOptionExperimentalPostEffect) != 0)
        m_RenderFlags |= kRenderGlow;
}
