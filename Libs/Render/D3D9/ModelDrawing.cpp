// Model drawing: a submitted model becomes a model record and one draw item per pass of the technique
// chosen for each of its material groups; at the frame's end an item binds its record (transforms or
// vertex-shader constants, declaration, streams, indices), applies its pass and draws its range.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItemLookup.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

using namespace Platform;

namespace
{
// A record whose streams, indices or generated vertices are missing: its items are not drawn.
constexpr uint32_t kRecordUnbindable = 0x80000000u;

// The matrix is stored column by column, while a shader register takes one row, so the translation
// in m[12] to m[14] ends up in out[3], out[7] and out[11]. The target needs room for 16 floats.
void WriteTransposed(float* out, const tMatrix4& m)
{
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            out[row * 4 + column] = m.m[column * 4 + row];
}

// Gives null for a negative or too large index as well as for a buffer without data; DrawItem
// relies on the null for a negative group to fall back to the spans of the whole set.
const tTriangleSet* GroupOf(cTTrisetBuffer* sets, int32_t group)
{
    if (sets == nullptr || group < 0 || group >= sets->GetCount())
        return nullptr;
    const auto* data = static_cast<const tTriangleSet*>(sets->GetReadData());
    return data != nullptr ? data + group : nullptr;
}
} // namespace

// The cache mirrors what the device holds, so a texture set on the device by another path must be
// recorded here too, or a needed call is skipped. Bypassing the caches forces the call but still
// records it.
void cTD3D9Render::SetTextureCached(uint32_t stage, GfxTexture* texture)
{
    if (stage >= StageLimit() || (m_Cache.textures[stage] == texture && !m_BypassCaches))
        return;
    m_Device->SetTexture(stage, texture);
    m_Cache.textures[stage] = texture;
}

void cTD3D9Render::SetStreamCached(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    if (stream >= StreamLimit())
        return;
    tCachedStream& cached = m_Cache.streams[stream];
    // All three values must match: two records can share one buffer and differ just in their byte
    // offset, as generated quads do.
    if (cached.buffer == buffer && cached.offset == offset && cached.stride == stride && !m_BypassCaches)
        return;
    m_Device->SetStreamSource(stream, buffer, offset, stride);
    cached = tCachedStream{buffer, offset, stride};
}

void cTD3D9Render::SetIndicesCached(GfxIndexBuffer* indices)
{
    if (m_Cache.indices == indices && !m_BypassCaches)
        return;
    m_Device->SetIndices(indices);
    m_Cache.indices = indices;
}

void cTD3D9Render::SetDeclarationCached(GfxVertexDeclaration* declaration)
{
    if (m_Cache.declaration == declaration && !m_BypassCaches)
        return;
    m_Device->SetVertexDeclaration(declaration);
    m_Cache.declaration = declaration;
}

void cTD3D9Render::SetTextureMatrixCached(uint32_t stage, int32_t matrix)
{
    // The comparison is by matrix index, not by contents: new values written into the same slot do
    // not by themselves cause the transform to be sent again.
    if (stage >= kCachedStages || matrix < 0 || matrix >= kTextureMatrixCount ||
        (m_Cache.textureMatrix[stage] == matrix && !m_BypassCaches))
        return;
    m_Device->SetTransform(kGfxTransformTexture0 + stage, ToGfx(m_TextureMatrices[matrix]));
    m_Cache.textureMatrix[stage] = matrix;
}

void cTD3D9Render::UnbindVertexShader()
{
    if (m_Cache.vertexShader == nullptr)
        return;
    m_Device->SetVertexShader(nullptr);
    m_Cache.vertexShader = nullptr;
    // Fog states are sent again on each change between a vertex shader and fixed function;
    // BindModelRecord does the same when it switches.
    ResendFogStates();
}

// Filters out models that cannot be drawn, draws a shadow caster into the map at once, and queues
// a model in view for the end of the frame. Caster and visible model get separate records because
// their flags select different shader variants.
void cTD3D9Render::SubmitModel(const tRefPtr<cTModel>& model)
{
    if (!model || !IsQueueing() || m_CurrentView == nullptr)
        return;
    auto* item = dynamic_cast<cModelItem*>(model->GetRenderItem());
    if (item == nullptr || (model->GetColor() >> 24) == 0 || item->primitiveKind < 0 ||
        item->primitiveKind > kPrimitiveRibbons || (item->elementMask & 1u) == 0 ||
        (item->primitiveKind == kPrimitiveTriangles && item->indexItem == nullptr))
        return;
    const int32_t kind = item->primitiveKind;
    const uint32_t visibility = model->GetVisibility();
    // Returns an index rather than a reference, since a later Add may move the records.
    const auto append = [&](uint32_t flags) -> int32_t {
        tModelRecord& record = *m_ModelRecords.Add(tModelRecord());
        record.model = model;
        record.modelItem = item;
        record.triangleSets = model->m_TriangleSets;
        record.world = model->GetWorldMatrix();
        record.flags = flags;
        return m_ModelRecords.GetCount() - 1;
    };

    // This comes before the test for being in view, because a model outside the picture can still
    // throw its shadow into it.
    if (m_ShadowMode != kShadowMapNone && kind == kPrimitiveTriangles &&
        (model->GetRenderFlags() & kModelCastsShadows) != 0 && visibility != 0)
    {
        tModelRecord& caster = m_ModelRecords[append(kRecordShadowCaster)];
        RefreshModelBuffers(caster);
        DrawShadowCasters(caster);
        // The queue may grow behind the record: the next draw binds its own.
        m_CurrentRecord = nullptr;
    }
    if ((visibility & kBoxInView) == 0)
        return;

    // The reference is taken after the append and stays good through QueueModelGroups, which adds
    // draw items but no model records.
    const int32_t index = append(0);
    tModelRecord& record = m_ModelRecords[index];
    record.worldView = tMatrix4::Multiply(m_CurrentView->view, record.world);
    // The other kinds have no buffers to refresh here: BindStreams generates their quads when the
    // record is bound.
    if (kind == kPrimitiveTriangles || kind == kPrimitiveLines)
        RefreshModelBuffers(record);
    QueueModelGroups(record, index, *model, *item);
    ++m_ModelCount;
}

// Chooses a technique for each group and queues its passes, with a depth item in front where a
// translucent group needs one. The items keep pointers into the material's technique and pass
// arrays, so those must stay in place until the frame's end has drawn them.
void cTD3D9Render::QueueModelGroups(tModelRecord& record, int32_t recordIndex, cTModel& model, cModelItem& item)
{
    const tMatrix4& wv = record.worldView;
    const tBoundingBox* box = model.GetLocalBoundingBox();
    // This is the third row of the world-view matrix applied to the box centre, the view-space
    // depth; without a box the model's origin stands in, which leaves just the translation m[14].
    const float z = box != nullptr ? box->centre.x * wv.m[2] + box->centre.y * wv.m[6] + box->centre.z * wv.m[10] + wv.m[14]
                                   : wv.m[14];
    // The groups of a model share one base key, so they are sorted against other models as a unit,
    // shifted by the model's sort offset.
    const uint32_t base = DepthSortKey(z + model.m_SortOffset);
    const int32_t kind = item.primitiveKind;
    const uint32_t renderFlags = model.GetRenderFlags();
    cTTrisetBuffer* sets = record.triangleSets.Get();
    const int32_t groups = sets != nullptr ? sets->GetCount() : 0;
    for (int32_t g = 0; g < groups; ++g)
    {
        const tTriangleSet* group = GroupOf(sets, g);
        // A group without a render material entry is skipped, which also keeps the lookup by g in
        // range. groupMaterials is read with the same index and must run parallel to that list.
        if (group == nullptr || group->vertexCount == 0 || group->triangleCount == 0 ||
            g >= item.groupRenderMaterials.GetCount())
            continue;
        const cRenderMaterial* renderMaterial = item.groupRenderMaterials[g];
        if (renderMaterial == nullptr || renderMaterial->techniques.IsEmpty())
            continue;
        cTMaterial* material = item.groupMaterials[g];
        const float opacity = material != nullptr ? material->m_Opacity : 1.0f;
        // An opacity above 1 (or below 0) must not wrap the 8-bit alpha.
        const float product = float(model.GetColor() >> 24) * opacity;
        // A model alpha of 128 with opacity 0.5 gives 64; 255 with opacity 1.5 gives 382.5 and is
        // held at 255. A result of 0 drops the group.
        const uint32_t alpha = product >= 255.0f ? 255u : product > 0.0f ? uint32_t(product) : 0u;
        if (alpha == 0)
            continue;
        const uint32_t colour = (model.GetColor() & 0x00FFFFFFu) | (alpha << 24);
        const bool masterAlphaOff = (renderMaterial->flags & kRenderMaterialMasterAlphaDisable) != 0;

        int32_t choice = 0;
        if (kind == kPrimitiveTriangles && renderMaterial->shadowTechnique >= 0 &&
            renderMaterial->shadowTechnique < renderMaterial->techniques.GetCount() &&
            (renderFlags & kModelReceivesShadows) != 0 && HasFrameShadowProjection())
        {
            choice = renderMaterial->shadowTechnique;
            // The flag belongs to the record, not the group: one receiving group makes
            // BindModelRecord pick the receiver's shader variant for all items of this record.
            // Binding happens at the frame's end, when all groups have been queued.
            record.flags |= kRecordShadowReceiver;
        }
        else if (!masterAlphaOff && colour != 0xFFFFFFFFu)
        {
            // A tint or transparency needs a technique that does not already use the texture
            // factor. The first such technique wins, and the last in the list serves when there is
            // none.
            choice = renderMaterial->techniques.GetCount() - 1;
            for (int32_t t = 0; t < renderMaterial->techniques.GetCount(); ++t)
                if ((renderMaterial->techniques[t].flags & kTechniqueTextureFactor) == 0)
                {
                    choice = t;
                    break;
                }
        }
        const cRenderTechnique& technique = renderMaterial->techniques[choice];
        if (technique.passes.IsEmpty())
            continue;

        uint32_t flags = 0;
        if (alpha < 255 && !masterAlphaOff)
            flags |= kItemTranslucent;
        if (item.colorAlpha != 0 && (renderMaterial->flags & kRenderMaterialVertexAlphaDisable) == 0)
            flags |= kItemVertexAlpha;
        // The first pass alone decides whether the group counts as blending; the passes share
        // these flags, so FillSortList puts them all in the same list.
        if (technique.passes[0].alphaBlendEnable != 0)
            flags |= kItemBlendingPass;
        // Lighting needs normals, triangles and a model not marked unlit; lacking one of these,
        // the group is drawn unlit.
        if (!((item.elementMask & (1u << kLayoutNormals)) != 0 && kind == kPrimitiveTriangles &&
              (renderFlags & kModelUnlitFlag) == 0))
            flags |= kItemUnlit;
        if ((renderFlags & kModelNoDepthWrite) != 0)
            flags |= kItemNoDepthWrite;

        // True when the group is translucent by its alpha alone; a technique whose first pass
        // blends by itself gets no depth item.
        if ((flags & kItemBlendBits) == kItemTranslucent && kind == kPrimitiveTriangles)
        {
            // Depth first, so that the translucent passes blend over the group's own front faces only.
            const bool alphaTested = (technique.flags & kTechniqueAlphaTest) != 0;
            // An alpha-tested group needs a depth material that tests alpha as well, or its
            // cut-out parts would fill the depth buffer and hide what lies behind them.
            cTMaterial* depthMaterial = alphaTested ? ((record.flags & kRecordShadowReceiver) != 0
                                                           ? m_FullAlpha2Material.Get()
                                                           : m_FullAlphaMaterial.Get())
                                                    : m_FullMaterial.Get();
            const cRenderMaterial* depthRender = RenderMaterialOf(depthMaterial);
            if (depthRender != nullptr && !depthRender->techniques.IsEmpty() &&
                !depthRender->techniques[0].passes.IsEmpty())
            {
                tDrawItem depth;
                depth.record = recordIndex;
                depth.group = g;
                depth.material = depthMaterial;
                depth.technique = &depthRender->techniques[0];
                depth.pass = &depthRender->techniques[0].passes[0];
                depth.textureOverride =
                    alphaTested && material != nullptr ? DeviceTextureOf(material->m_Textures[1].Get()) : nullptr;
                depth.flags = kDepthItemFlags;
                depth.colour = colour;
                // Among blended items FillSortList puts the larger key first, so base + 1 comes
                // ahead of an item whose key is base.
                depth.sortKey = base + 1;
                m_DrawItems.Add(depth);
            }
        }
        for (int32_t p = 0; p < technique.passes.GetCount(); ++p)
        {
            // Skipped passes still use up their number p, so the sort key reflects the position in
            // the technique.
            if (technique.passes[p].style != 1)
                continue;
            tDrawItem pass;
            pass.record = recordIndex;
            pass.group = g;
            pass.material = material;
            pass.technique = &technique;
            pass.pass = &technique.passes[p];
            pass.flags = flags;
            pass.colour = colour;
            pass.sortKey = PassSortKey(base, p);
            m_DrawItems.Add(pass);
        }
    }
}

// Brings the device copies of a model's elements and indices up to date. Static buffers are left
// alone, missing ones are created as dynamic, and contents are copied when the source has a newer
// version than the last upload. It must run before the record is bound, since BindStreams merely
// checks that the buffers exist.
void cTD3D9Render::RefreshModelBuffers(tModelRecord& record)
{
    cModelItem* item = record.modelItem;
    if (item == nullptr || m_Device == nullptr)
        return;
    const auto refresh = [&](cTElementBuffer* buffer, cStreamItem* stream) {
        if (buffer == nullptr || stream == nullptr || stream->bufferMode == kBufferModeStatic)
            return;
        // The product is taken in 64 bits so that a size beyond the device's 32-bit range is
        // rejected instead of wrapping to a small one.
        const uint64_t bytes = uint64_t(buffer->GetCount()) * stream->GetElementSize();
        if (bytes == 0 || bytes > 0xFFFFFFFFu)
            return;
        // A buffer that grew gets a device buffer of its new size.
        if (stream->vertexBuffer != nullptr && stream->vertexBuffer->Size() < bytes)
            stream->ReleaseDeviceData();
        if (stream->bufferMode == kBufferModeNone)
        {
            // The mode changes before the creation is tried, so a failure is logged once and later
            // calls stop at the null buffer test.
            stream->bufferMode = kBufferModeDynamic;
            if (!GfxSucceeded(m_Device->CreateVertexBuffer(uint32_t(bytes), kGfxUsageWriteOnly | kGfxUsageDynamic, 0,
                                                           GfxPool::Default, &stream->vertexBuffer)))
            {
                stream->vertexBuffer = nullptr;
                Log("ERROR: Creating a vertex buffer of %u bytes for \"%s\" FAILED!\n", uint32_t(bytes),
                    buffer->GetName().GetText());
            }
        }
        if (stream->vertexBuffer == nullptr || int64_t(stream->uploadedVersion) >= int64_t(buffer->GetVersion()))
            return;
        const void* source = buffer->GetReadData();
        void* data = nullptr;
        // The whole contents are replaced, so discarding the old ones costs nothing and spares a
        // wait for draws that still read them.
        if (source == nullptr ||
            !GfxSucceeded(stream->vertexBuffer->Lock(0, uint32_t(bytes), &data, kGfxLockDiscard)) || data == nullptr)
            return;
        std::memcpy(data, source, size_t(bytes));
        stream->vertexBuffer->Unlock();
        // Recorded after the copy, so a failed lock leaves the old version in place and the next
        // call tries again.
        stream->uploadedVersion = int32_t(buffer->GetVersion());
    };
    for (int32_t i = 0; i < kModelPositionStreams; ++i)
        refresh(item->positions[i], item->positionItems[i]);
    for (int32_t i = 0; i < kModelNormalStreams; ++i)
        refresh(item->normals[i], item->normalItems[i]);
    for (int32_t i = 0; i < kModelColorStreams; ++i)
        refresh(item->colors[i], item->colorItems[i]);
    for (int32_t i = 0; i < kModelTexCoordStreams; ++i)
        refresh(item->texCoords[i], item->texCoordItems[i]);
    for (int32_t i = 0; i < kModelVector4Streams; ++i)
        refresh(item->vectors[i], item->vectorItems[i]);

    const int32_t kind = item->primitiveKind;
    cIndexItem* indices = item->indexItem;
    cTElementBuffer* triangles = item->triangles;
    if ((kind != kPrimitiveTriangles && kind != kPrimitiveLines) || indices == nullptr || triangles == nullptr ||
        indices->bufferMode == kBufferModeStatic)
        return;
    const uint32_t perElement = kind == kPrimitiveTriangles ? 6 : 4;
    const uint64_t bytes = uint64_t(triangles->GetCount()) * perElement;
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return;
    if (indices->indexBuffer != nullptr && indices->indexBuffer->Size() < bytes)
        indices->ReleaseDeviceData();
    if (indices->bufferMode == kBufferModeNone)
    {
        indices->bufferMode = kBufferModeDynamic;
        if (!GfxSucceeded(m_Device->CreateIndexBuffer(uint32_t(bytes), kGfxUsageWriteOnly | kGfxUsageDynamic,
                                                      GfxFormat::Index16, GfxPool::Default, &indices->indexBuffer)))
        {
            indices->indexBuffer = nullptr;
            Log("ERROR: Creating an index buffer of %u bytes for \"%s\" FAILED!\n", uint32_t(bytes),
                triangles->GetName().GetText());
        }
    }
    if (indices->indexBuffer == nullptr || int64_t(indices->uploadedVersion) >= int64_t(triangles->GetVersion()))
        return;
    const auto* source = static_cast<const tTriangleIndices*>(triangles->GetReadData());
    void* data = nullptr;
    if (source == nullptr ||
        !GfxSucceeded(indices->indexBuffer->Lock(0, uint32_t(bytes), &data, kGfxLockDiscard)) || data == nullptr)
        return;
    auto* out = static_cast<uint8_t*>(data);
    // A line is stored in the same three-index element as a triangle, with the third index unused.
    // The copy goes index by index because that one must be left out of the device buffer.
    const int32_t used = kind == kPrimitiveTriangles ? 3 : 2;
    for (int32_t e = 0; e < triangles->GetCount(); ++e)
        for (int32_t i = 0; i < used; ++i)
        {
            // The low byte goes first, the order the 16-bit index format expects: 0x1234 is
            // written as 0x34, 0x12.
            const uint16_t value = source[e].vertex[i];
            *out++ = uint8_t(value & 0xFF);
            *out++ = uint8_t(value >> 8);
        }
    indices->indexBuffer->Unlock();
    indices->uploadedVersion = int32_t(triangles->GetVersion());
}

// Works out the main light in the model's own space, once per record, so that the shader can use
// untransformed normals. It reads the current view's main light, so DrawView must have set that
// before records are bound.
const float* cTD3D9Render::ComputeRecordLight(tModelRecord& record)
{
    if ((record.flags & kRecordLightValid) != 0)
        return record.lightVector;
    // Set before the light is looked up, so that the result for no light is kept too.
    record.flags |= kRecordLightValid;
    const tLightRecord* light = m_CurrentView != nullptr ? m_CurrentView->mainLight : nullptr;
    if (light == nullptr)
    {
        // Without a main light the direction is still a unit vector, so shader arithmetic stays
        // well defined, and the black colour cancels its effect.
        const float none[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(record.lightVector, none, sizeof(none));
        std::memcpy(record.lightColour, black, sizeof(black));
        return record.lightVector;
    }
    if ((record.flags & kRecordInverseValid) == 0)
    {
        record.inverseWorld = record.world;
        record.inverseWorld.InvertAffine();
        record.flags |= kRecordInverseValid;
    }
    // With a world scale of 2, direction (0, 0, -1) comes back as (0, 0, -0.5); it is normalised
    // to (0, 0, -1) and then negated to (0, 0, 1), pointing towards the light. A zero direction
    // skips the division and stays zero.
    tVec3 d = record.inverseWorld.TransformVector(light->direction);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        d = tVec3(d.x / length, d.y / length, d.z / length);
    record.lightVector[0] = -d.x;
    record.lightVector[1] = -d.y;
    record.lightVector[2] = -d.z;
    record.lightVector[3] = 1.0f;
    record.lightColour[0] = light->lit.diffuse.r;
    record.lightColour[1] = light->lit.diffuse.g;
    record.lightColour[2] = light->lit.diffuse.b;
    record.lightColour[3] = light->lit.diffuse.a;
    return record.lightVector;
}

// Binds declaration, indices and streams, and returns false when something the draw needs is
// missing. Triangles and lines use the model's own buffers; the other kinds use quads generated
// into the shared dynamic buffer.
bool cTD3D9Render::BindStreams(tModelRecord& record, cModelItem& item)
{
    const int32_t kind = item.primitiveKind;
    if (kind == kPrimitiveTriangles || kind == kPrimitiveLines)
    {
        // The index is looked up on first use and kept in the item, which saves the search on
        // later binds.
        if (item.declarationIndex < 0 || item.declarationIndex >= m_Declarations.GetCount())
            item.declarationIndex = FindVertexDeclaration(0, item.elementMask);
        if (item.declarationIndex < 0)
            return false;
        const tVertexDeclarationEntry& entry = m_Declarations[item.declarationIndex];
        SetDeclarationCached(entry.declaration);
        GfxIndexBuffer* indices = item.indexItem != nullptr ? item.indexItem->indexBuffer : nullptr;
        SetIndicesCached(indices);
        // The stream counts differ when the declaration had no room for all the elements; such a
        // record is not drawn.
        bool complete = entry.declaration != nullptr && indices != nullptr && entry.streamCount == item.streamCount;
        for (int32_t s = 0; s < item.streamCount && s < kMaxDeclarationStreams; ++s)
        {
            const cStreamItem* stream = item.streams[s];
            if (stream == nullptr || stream->vertexBuffer == nullptr)
            {
                complete = false;
                continue;
            }
            SetStreamCached(uint32_t(s), stream->vertexBuffer, stream->byteOffset, uint32_t(entry.strides[s]));
        }
        return complete;
    }
    const int32_t stride = SetVertexFormat(kFvfSprite);
    tDynamicVertexBuffer* buffer = GetDynamicVertexBuffer(stride);
    if (buffer == nullptr || buffer->buffer == nullptr)
        return false;
    // A changed generation means the shared buffer was discarded since this record's quads were
    // written, so they have to be generated again.
    if (record.expansionStamp != buffer->generation)
        ExpandCameraFacing(record);
    SetIndicesCached(m_QuadIndices);
    // Checked a second time because the expansion may fail, or may itself discard the buffer and
    // raise the generation; the stamp must match the buffer as it is now.
    if (record.expansionStamp != buffer->generation || record.expansionOffset < 0 || m_QuadIndices == nullptr)
        return false;
    // The record's start is given as a byte offset of the stream, so its quads count from vertex 0
    // and can share one index buffer.
    SetStreamCached(0, buffer->buffer, uint32_t(record.expansionOffset), uint32_t(stride));
    return true;
}

// Makes a record the device's current one: shader with constants, or fixed-function world
// transform, then streams. It may clear m_CurrentItem, so a pass has to be applied after this
// call, not before.
void cTD3D9Render::BindModelRecord(tModelRecord* record)
{
    if (record == nullptr || record->modelItem == nullptr || m_Device == nullptr)
    {
        m_CurrentRecord = nullptr;
        return;
    }
    cModelItem& item = *record->modelItem;
    if (item.shaderSet != nullptr)
    {
        if (m_Cache.vertexShader == nullptr)
            m_CurrentItem = nullptr; // the pass must be applied again for the shader
        // Caster comes first: variant 2 draws into the shadow map, 3 receives shadows and 0 is the
        // plain case.
        const int32_t variant = (record->flags & kRecordShadowCaster) != 0     ? 2
                                : (record->flags & kRecordShadowReceiver) != 0 ? 3
                                                                               : 0;
        item.variant = variant;
        GfxShader* shader = item.shaderSet->shaders[variant];
        if (shader != m_Cache.vertexShader || m_BypassCaches)
        {
            // True when crossing between fixed function and a shader, in either direction; a
            // change from one shader to another sends no fog states.
            const bool switching = (shader == nullptr) != (m_Cache.vertexShader == nullptr);
            m_Device->SetVertexShader(shader);
            m_Cache.vertexShader = shader;
            if (switching)
                ResendFogStates();
        }
        // Matrices are worked out on first bind and kept in the record, since items sorted by
        // depth can return to the same record several times in a frame.
        if ((record->flags & kRecordWorldViewProjectionValid) == 0)
        {
            record->worldViewProjection = tMatrix4::Multiply(m_CurrentViewProjection, record->world);
            record->flags |= kRecordWorldViewProjectionValid;
        }
        WriteTransposed(m_VertexConstants, record->worldViewProjection);
        if (variant == 3)
        {
            if ((record->flags & kRecordShadowTextureValid) == 0)
            {
                // Read from right to left: model to world, world to the light's clip space, then
                // clip space to texture coordinates.
                const tMatrix4 shadowTexture = tMatrix4::Multiply(g_ShadowTextureAdjust, m_ShadowViewProjection);
                record->worldShadowTexture = tMatrix4::Multiply(shadowTexture, record->world);
                record->flags |= kRecordShadowTextureValid;
            }
            // Four floats make a register, so float 16 starts register 4 and the matrix fills 4 to
            // 7, behind the world-view-projection in 0 to 3.
            WriteTransposed(m_VertexConstants + 16, record->worldShadowTexture);
        }
        // A caster needs no lighting, so variant 2 skips registers 9 and up, apart from the extra
        // constants below.
        if (variant == 0 || variant == 3)
        {
            ComputeRecordLight(*record);
            if ((record->flags & kRecordSpareSet) == 0)
            {
                for (float* spare : record->spare)
                {
                    spare[0] = spare[1] = spare[2] = 0.0f;
                    spare[3] = 1.0f;
                }
                record->flags |= kRecordSpareSet;
            }
            std::memcpy(m_VertexConstants + 9 * 4, record->lightVector, sizeof(record->lightVector));
            std::memcpy(m_VertexConstants + 10 * 4, record->lightColour, sizeof(record->lightColour));
            std::memcpy(m_VertexConstants + 11 * 4, record->spare, sizeof(record->spare));
        }
        // The item's constants beyond the limit are dropped, which keeps the writes inside the
        // constant array.
        const int32_t extra = std::min(item.constants.GetCount(), kMaxExtraConstants);
        for (int32_t r = 0; r < extra; ++r)
        {
            const tVec4& value = item.constants[r];
            float* out = m_VertexConstants + (kFirstExtraConstant + r) * 4;
            out[0] = value.x;
            out[1] = value.y;
            out[2] = value.z;
            out[3] = value.w;
        }
        // One call sends the registers from 0 through the last extra constant. Those that this
        // variant did not fill carry what an earlier record left in the array.
        m_Device->SetVertexShaderConstantF(0, m_VertexConstants, uint32_t(kFirstExtraConstant + extra));
        // With a shader bound, each stage reads the coordinate set of its own number, whatever a
        // fixed-function pass had chosen.
        for (uint32_t stage = 0; stage < StageLimit(); ++stage)
            SetStageStateCached(stage, kTssTexCoordIndex, stage);
    }
    else
    {
        if (m_Cache.vertexShader != nullptr)
        {
            // The last pass was applied with a shader bound, so it has to be applied again for
            // fixed function.
            m_CurrentItem = nullptr;
            UnbindVertexShader();
        }
        // World alone is enough here, because DrawView has set view and projection for the whole
        // view.
        m_Device->SetTransform(kGfxTransformWorld, ToGfx(record->world));
    }
    // The flag is set or cleared on each bind, so a record that failed once is drawn again when
    // its buffers have become available.
    if (BindStreams(*record, item))
        record->flags &= ~kRecordUnbindable;
    else
        record->flags |= kRecordUnbindable;
    // Also done for an unbindable record, so its further items in a row are skipped without
    // another bind.
    m_CurrentRecord = record;
}

// Binds what differs from the last item and issues one indexed draw. Items that arrive with the
// same record in a row share its binding, which is what makes sorting them together cheap.
void cTD3D9Render::DrawItem(const tDrawItem& item)
{
    if (item.record < 0 || item.record >= m_ModelRecords.GetCount())
        return;
    tModelRecord& record = m_ModelRecords[item.record];
    if (&record != m_CurrentRecord || m_BypassCaches)
        BindModelRecord(&record);
    // Comes after the record's binding, which may have cleared m_CurrentItem to demand that the
    // pass be applied again.
    if (&item != m_CurrentItem || m_BypassCaches)
        ApplyDrawItem(&item);
    if (record.modelItem == nullptr || (record.flags & kRecordUnbindable) != 0)
    {
        ++m_SkippedItems;
        return;
    }
    const int32_t kind = record.modelItem->primitiveKind;
    uint32_t first = 0, vertices = 0, firstPrimitive = 0, primitives = 0;
    if (const tTriangleSet* group = GroupOf(record.triangleSets.Get(), item.group))
    {
        first = group->firstVertex;
        vertices = group->vertexCount;
        firstPrimitive = group->firstTriangle;
        primitives = group->triangleCount;
    }
    else if (item.group < 0 && record.triangleSets && (kind == kPrimitiveTriangles || kind == kPrimitiveLines))
    {
        // A negative group stands for the whole model and takes the range that spans all its
        // groups.
        const tTrisetSpans& spans = record.triangleSets->m_Spans;
        first = uint32_t(spans.vertexStart);
        vertices = uint32_t(spans.vertexCount);
        firstPrimitive = uint32_t(spans.triangleStart);
        primitives = uint32_t(spans.triangleCount);
    }
    if (vertices == 0 || primitives == 0)
        return;
    // Generated quads are addressed by 16-bit indices: 16384 quads at most.
    const auto fitsQuads = [](uint64_t firstQuad, uint64_t quads) {
        // The sum is taken in 64 bits so that two large 32-bit values cannot wrap and pass the
        // test.
        return firstQuad + quads <= uint64_t(tDynamicVertexBuffer::kCapacity / 4);
    };
    switch (kind)
    {
    case kPrimitiveTriangles:
        // The start is counted in indices, not triangles: first triangle 10 begins at index 30.
        m_Device->DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, first, vertices, 3 * firstPrimitive, primitives);
        break;
    case kPrimitiveLines:
        m_Device->DrawIndexedPrimitive(GfxPrimitiveType::LineList, 0, first, vertices, 2 * firstPrimitive, primitives);
        break;
    case kPrimitiveSprites:
        if (!fitsQuads(first, vertices))
        {
            ++m_SkippedItems;
            return;
        }
        // Each source vertex became one quad of 4 vertices and 6 indices: first 2 with 3 vertices
        // draws vertices 8 to 19 from index 12 on, as 6 triangles.
        m_Device->DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 4 * first, 4 * vertices, 6 * first,
                                       2 * vertices);
        break;
    default:
        // Here a quad stands for one primitive of the group rather than for one vertex, so the
        // range is checked and scaled by primitives.
        if (!fitsQuads(firstPrimitive, primitives))
        {
            ++m_SkippedItems;
            return;
        }
        m_Device->DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 4 * firstPrimitive, 4 * primitives,
                                       6 * firstPrimitive, 2 * primitives);
        break;
    }
    // Adds the group's own primitive count, not the two triangles per generated quad; EndFrame
    // publishes the total as the frame's faces.
    m_TriangleCount += int32_t(primitives);
}
