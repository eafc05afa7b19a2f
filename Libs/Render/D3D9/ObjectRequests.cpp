// Registration of engine objects (their device items), the dispatch of load requests and the requests
// of buffers, influences, materials, models and their vertex-animation and skin extensions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"

using namespace Platform;

namespace
{
// The role lists of a layout: the model's engine buffers, where the item records them, their count.
struct tRole
{
    cTElementBuffer** buffers;
    // Entry i belongs to buffers[i] and is null where the layout takes no buffer, so both arrays
    // need at least slots entries.
    cStreamItem** items;
    int32_t slots;
};

// Null stands for two cases, a missing object and an object whose render item is no vertex stream
// item, so a null answer does not prove that the object is missing.
cStreamItem* StreamItemOf(const cTObject* object)
{
    return object != nullptr ? dynamic_cast<cStreamItem*>(object->GetRenderItem()) : nullptr;
}

template <typename T>
cTElementBuffer* ElementAt(const tRefPtrArray<T>& list, int32_t index)
{
    return list.IsValidIndex(index) ? list[index] : nullptr;
}

// The four-float streams count while they really are four-float buffers.
int32_t CountVector4Buffers(const tRefPtrArray<cTElementBuffer>& list)
{
    int32_t count = 0;
    // Counting stops at the first null or foreign entry, so what a layout takes is a prefix
    // without gaps: a four-float buffer, a null and another four-float buffer count as 1.
    while (count < list.GetCount() && list[count] != nullptr &&
           list[count]->GetDescriptor()->IsKindOf(cTVector4Buffer::GetClassDescriptor()))
        ++count;
    return count;
}

// Makes a run of count ones starting at bit first: 2 streams from bit 4 give (4 - 1) << 4 = 0x30.
// A count of zero or below gives no bits, which also covers a negative rest of the stream limit in
// BuildModelLayout. The count must stay below 32, where the shift would be undefined.
uint32_t MaskBits(uint32_t first, int32_t count)
{
    return count <= 0 ? 0 : ((1u << uint32_t(count)) - 1u) << first;
}

// Exactly texture-coordinate stream 0 and exactly colour stream 0: the vertex shaders' input.
bool HasShaderInputs(uint32_t mask)
{
    // Comparing the whole field with 1 demands stream 0 and forbids its neighbours:
    // texture-coordinate streams 0 and 1 together give 3 and fail.
    return ((mask >> kMaskFirstTexCoord) & 0xF) == 1 && ((mask >> kMaskFirstColor) & 0x3) == 1;
}

// The number of vertices the shaders may read: that of texture-coordinate stream 0, which an
// extension never replaces.
int32_t ShaderVertexCount(const cTModel& model)
{
    const cTVector2Buffer* texCoords = model.m_Streams.GetTexCoords(0);
    return texCoords != nullptr ? texCoords->GetCount() : 0;
}

// Both attach methods call this when they refuse, so no constants of an earlier attach linger.
// With shaderSet null, the next BuildModelLayout cuts the mask down to the fixed-function streams.
void Detach(cModelItem& item)
{
    item.shaderSet = nullptr;
    item.constants.SetCount(0);
    item.constants.Reserve(0);
    item.variant = -1;
}

// Puts the buffer at index of the list: appended at the end, replaced below it, removed for null.
// An index past the end changes nothing. Answers whether the list changed.
template <typename T>
bool PutStream(tRefPtrArray<T>& list, int32_t index, T* buffer)
{
    // An index equal to the count passes, as that is the append case. Callers therefore fill slots
    // in rising order: with one stream present, index 1 has to go in before index 2 is accepted.
    if (index > list.GetCount())
        return false;
    return list.SetAt(index, buffer);
}

template <typename T>
T* FirstOf(const tRefPtrArray<T>& list)
{
    return list.IsEmpty() ? nullptr : list[0];
}

float Fraction(float time)
{
    // A time of 3.25 gives 0.25. fmod keeps the sign of its argument, so a negative time would
    // give a negative fraction; AttachVertexAnimation drops such times beforehand.
    return std::fmod(time, 1.0f);
}
} // namespace

uint32_t cTD3D9Render::OnObjectRegistered(cTObject* object)
{
    if (object == nullptr)
        return 0;
    uint32_t requests = 0;
    cDeviceItem* item = MakeDeviceItem(*object, requests);
    // An object registered twice keeps one item.
    delete object->GetRenderItem();
    object->SetRenderItem(item);
    return requests;
}

void cTD3D9Render::OnObjectUnregistered(cTObject* object)
{
    // The item goes whether or not the device is up: a lost or closed device would otherwise leak it,
    // and its resources hold the device themselves.
    if (object == nullptr)
        return;
    delete object->GetRenderItem();
    object->SetRenderItem(nullptr);
}

// The request is read from the object's state and the kind of its item selects the handler. A
// non-zero answer comes from a successful attach; the other kinds answer 0 even when they did
// their work, so 0 is no sign of failure for them.
int32_t cTD3D9Render::LoadObject(cTObject* object)
{
    if (object == nullptr || m_Device == nullptr || (GetFlags() & kRenderDeviceReady) == 0)
        return 0;
    auto* item = dynamic_cast<cDeviceItem*>(object->GetRenderItem());
    if (item == nullptr)
        return 0;
    const uint32_t request = object->GetState();
    // The casts below are unchecked. The kind alone ties the class of the item to the class of the
    // object, so a new kind must be given to matching pairs.
    switch (item->GetKind())
    {
    case kDeviceItemTexture:
        LoadTexture(*static_cast<cTTexture*>(object), *static_cast<cTextureItem*>(item), request);
        return 0;
    case kDeviceItemVector3:
    case kDeviceItemVector2:
    case kDeviceItemColor:
    case kDeviceItemVector4:
    case kDeviceItemIndex:
        LoadBuffer(*static_cast<cTElementBuffer*>(object), *static_cast<cBufferItem*>(item), request);
        return 0;
    case kDeviceItemInfluence:
        if (request == kLoadRequest || request == kLoadRequestDropCopy)
            PackInfluences(*static_cast<cTInfluenceBuffer*>(object), *static_cast<cInfluenceItem*>(item), request);
        return 0;
    case kDeviceItemMaterial: BindMaterial(*object, *static_cast<cMaterialItem*>(item)); return 0;
    case kDeviceItemModel:
        // This is a bit test, where the other kinds compare for equality: one bit shared with
        // kModelRequests is enough to rebuild the layout.
        if ((request & kModelRequests) != 0)
        {
            auto& model = *static_cast<cTModel*>(object);
            auto& modelItem = *static_cast<cModelItem*>(item);
            BuildModelLayout(model, modelItem);
            if (request == kLoadRequestLayoutVertexAnimation)
                BindVertexAnimation(model, modelItem);
        }
        return 0;
    case kDeviceItemVertexAnimation:
        return request == kLoadRequestAttach ? AttachVertexAnimation(*static_cast<cTVertexanimExtension*>(object))
                                             : 0;
    case kDeviceItemSkin:
        return request == kLoadRequestAttach ? AttachSkin(*static_cast<cTSkinExtension*>(object)) : 0;
    default: return 0;
    }
}

// The first load creates the device buffer and later loads refill it; bufferMode tells the two
// cases apart. A release request gives up the device data and ends there.
void cTD3D9Render::LoadBuffer(cTElementBuffer& buffer, cBufferItem& item, uint32_t request)
{
    if (request == kLoadRequestRelease)
    {
        item.ReleaseDeviceData();
        return;
    }
    if (request != kLoadRequest && request != kLoadRequestDropCopy)
        return;
    if (item.bufferMode != kBufferModeStatic)
    {
        item.ReleaseDeviceData();
        // Set before the creation is tried, so a failed or oversized buffer is not tried again by
        // the next load while this mode stands. Its pointer stays null then and the copy below is
        // skipped.
        item.bufferMode = kBufferModeStatic;
        const bool isIndex = item.GetKind() == kDeviceItemIndex;
        // An index element is one triangle of three 16-bit indices, hence 6 bytes: 100 triangles
        // take 600. The product is formed in 64 bits so that the size test below sees the true
        // value and not a wrapped one.
        const uint64_t elementSize = isIndex ? 6 : static_cast<cStreamItem&>(item).GetElementSize();
        const uint64_t bytes = uint64_t(std::max(buffer.GetCount(), 0)) * elementSize;
        // A buffer too large for the device's 32-bit sizes stays without device data.
        if (bytes > 0 && bytes <= std::numeric_limits<uint32_t>::max())
        {
            if (isIndex)
            {
                auto& index = static_cast<cIndexItem&>(item);
                if (!GfxSucceeded(m_Device->CreateIndexBuffer(uint32_t(bytes), kGfxUsageWriteOnly, GfxFormat::Index16,
                                                              GfxPool::Managed, &index.indexBuffer)))
                    index.indexBuffer = nullptr;
            }
            else
            {
                auto& stream = static_cast<cStreamItem&>(item);
                if (!GfxSucceeded(m_Device->CreateVertexBuffer(uint32_t(bytes), kGfxUsageWriteOnly, 0,
                                                               GfxPool::Managed, &stream.vertexBuffer)))
                    stream.vertexBuffer = nullptr;
            }
        }
    }
    GfxBuffer* device = item.GetKind() == kDeviceItemIndex
                            ? static_cast<GfxBuffer*>(static_cast<cIndexItem&>(item).indexBuffer)
                            : static_cast<GfxBuffer*>(static_cast<cStreamItem&>(item).vertexBuffer);
    if (device != nullptr)
    {
        void* data = nullptr;
        if (GfxSucceeded(device->Lock(0, 0, &data, 0)) && data != nullptr)
        {
            // Once the own data has been dropped, elements is null and the device buffer keeps the
            // contents it has.
            const void* elements = buffer.HasOwnData() ? buffer.GetReadData() : nullptr;
            const size_t bytes = size_t(buffer.GetCount()) * size_t(buffer.GetElementSize());
            // The device buffer was made for the element count it has; a count grown since is cut.
            if (elements != nullptr)
                std::memcpy(data, elements, std::min(bytes, size_t(device->Size())));
            device->Unlock();
        }
        if (item.GetKind() == kDeviceItemIndex)
            device->PreLoad();
    }
    // This must come last, because the copy above reads the data that is freed here.
    if (request == kLoadRequestDropCopy)
        buffer.FreeOwnData();
}

// Rewrites up to two bones per vertex as one four-float element and leaves the result in the item
// for AttachSkin. The item is reset first, so an early return leaves either no packed buffer or a
// count of 0, and a result of an earlier load cannot be attached by mistake.
void cTD3D9Render::PackInfluences(cTInfluenceBuffer& influences, cInfluenceItem& item, uint32_t request)
{
    item.packed = nullptr;
    item.influenceCount = 0;
    item.highestBone = -1;
    const tInfluence* elements = influences.GetElements();
    const int32_t count = elements != nullptr ? influences.GetCount() : 0;
    // A third bone anywhere needs more than the shaders blend: the skin is drawn without them.
    for (int32_t i = 0; i < count; ++i)
        if (elements[i].bone[2] != kUnusedBone)
            return;
    if (count <= 0)
        return;
    tRefPtr<cPackedInfluenceBuffer> packed = new cPackedInfluenceBuffer();
    item.packed = packed;
    packed->Register();
    packed->SetName(influences.GetName());
    packed->AllocateElements(count);
    tVec4* out = packed->Lock();
    if (out == nullptr)
        return;
    int32_t highest = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const tInfluence& in = elements[i];
        const bool second = in.bone[1] != kUnusedBone;
        // Bone numbers are stored times four: bones 5 and 2 with weights 0.75 and 0.25 become (20,
        // 0.75, 8, 0.25). An unused second bone becomes 0 with weight 0, so kUnusedBone is not
        // turned into an address.
        out[i] = tVec4(4.0f * float(in.bone[0]), in.weight[0], second ? 4.0f * float(in.bone[1]) : 0.0f,
                       second ? in.weight[1] : 0.0f);
        highest = std::max(highest, int32_t(in.bone[0]));
        if (second)
            highest = std::max(highest, int32_t(in.bone[1]));
    }
    packed->Unlock();
    item.influenceCount = count;
    item.highestBone = highest;
    packed->RequestLoad(request);
}

void cTD3D9Render::BindMaterial(const cTObject& material, cMaterialItem& item)
{
    bool found = false;
    // The result is stored whether or not the name was found; found only decides about the message
    // below.
    item.material = FindMaterial(m_RenderMaterials, material.GetName(), &found);
    // A named material that is missing is drawn with the first one, which is rarely what was meant:
    // say so once per name. The unnamed default material asks for the first on purpose.
    if (found || material.GetName().IsEmpty() || m_RenderMaterials.IsEmpty())
        return;
    for (const cString& name : m_UnknownMaterialNames)
        if (name == material.GetName())
            return;
    m_UnknownMaterialNames.Add(material.GetName());
    Log("ERROR: Unknown material \"%s\", drawn as \"%s\"\n", material.GetName().GetText(),
        m_RenderMaterials[0]->GetName().GetText());
}

// Rebuilds the item's stream and group tables from the model. Of the item's earlier state only
// shaderSet is read, to decide how much of the mask survives, so callers change streams and
// shaderSet first and call this last.
void cTD3D9Render::BuildModelLayout(cTModel& model, cModelItem& item)
{
    item.primitiveKind = int32_t(model.m_PrimitiveKind);
    const tVertexStreams& streams = model.m_Streams;
    const int32_t p = std::min(streams.positions.GetCount(), kModelPositionStreams);
    const int32_t n = std::min(streams.normals.GetCount(), kModelNormalStreams);
    const int32_t c = std::min(streams.colors.GetCount(), kModelColorStreams);
    const int32_t t = std::min(streams.texCoords.GetCount(), kModelTexCoordStreams);
    // The further streams share what the four other roles leave of kModelStreamLimit: with room
    // for 2 and three buffers counted, f is 2.
    const int32_t f = std::min(kModelStreamLimit - p - n - c - t, CountVector4Buffers(streams.further));
    uint32_t mask = MaskBits(0, p) | MaskBits(kMaskFirstNormal, n) | MaskBits(kMaskFirstColor, c) |
                    MaskBits(kMaskFirstTexCoord, t) | MaskBits(kMaskFirstVector4, f);
    if (item.shaderSet == nullptr)
        mask &= kFixedFunctionMask;
    else if (f > kLayoutVectorCount)
    {
        // No declaration holds the further streams: the layout names none, so the model is not drawn.
        Log("ERROR: Model \"%s\" has %d four-float streams, a vertex declaration holds %d: not drawn\n",
            model.GetName().GetText(), f, kLayoutVectorCount);
        mask = 0;
    }
    item.elementMask = mask;
    item.fullMask = mask;
    // The declaration cache comes with the dynamic buffers; until then a layout names none.
    item.declarationIndex = -1;

    // The streams array is packed in role order: two positions, a normal, a colour and a texture
    // coordinate fill entries 0 to 4. The role arrays keep their slot numbers instead, with null
    // in empty slots.
    item.streamCount = 0;
    const auto fill = [&](const tRole& role, uint32_t firstBit, auto elementOf) {
        for (int32_t i = 0; i < role.slots; ++i)
        {
            // A cleared bit gives null even where the model has a buffer, so the role arrays agree
            // with the mask.
            const bool taken = (mask & (1u << (firstBit + uint32_t(i)))) != 0;
            cTElementBuffer* buffer = taken ? elementOf(i) : nullptr;
            role.buffers[i] = buffer;
            role.items[i] = StreamItemOf(buffer);
            if (buffer != nullptr && item.streamCount < kModelStreamLimit)
                item.streams[item.streamCount++] = role.items[i];
        }
    };
    fill(tRole{item.positions, item.positionItems, kModelPositionStreams}, 0,
         [&](int32_t i) { return ElementAt(streams.positions, i); });
    fill(tRole{item.normals, item.normalItems, kModelNormalStreams}, kMaskFirstNormal,
         [&](int32_t i) { return ElementAt(streams.normals, i); });
    fill(tRole{item.colors, item.colorItems, kModelColorStreams}, kMaskFirstColor,
         [&](int32_t i) { return ElementAt(streams.colors, i); });
    fill(tRole{item.texCoords, item.texCoordItems, kModelTexCoordStreams}, kMaskFirstTexCoord,
         [&](int32_t i) { return ElementAt(streams.texCoords, i); });
    fill(tRole{item.vectors, item.vectorItems, kModelVector4Streams}, kMaskFirstVector4,
         [&](int32_t i) { return ElementAt(streams.further, i); });
    // Clears the tail, so a shorter layout keeps no pointers of a longer one before it.
    for (int32_t i = item.streamCount; i < kModelStreamLimit; ++i)
        item.streams[i] = nullptr;
    item.triangles = model.m_Triangles.Get();
    item.indexItem = model.m_Triangles ? dynamic_cast<cIndexItem*>(model.m_Triangles->GetRenderItem()) : nullptr;

    const cTColorBuffer* colors = streams.GetColors(0);
    item.colorAlpha = colors != nullptr ? int32_t(colors->m_Translucent) : 0;

    item.alphaTestedGroups = 0;
    item.blendingGroups = 0;
    item.groupMaterials.SetCount(0);
    item.groupRenderMaterials.SetCount(0);
    item.groupTechniques.SetCount(0);
    // The three group lists get one entry per group, nulls included, so index g means the same
    // group in each. Leaving out a group without a technique would shift those behind it.
    for (int32_t g = 0; g < model.m_Materials.GetCount(); ++g)
    {
        cTMaterial* material = model.m_Materials[g] != nullptr ? model.m_Materials[g] : m_DefaultMaterial.Get();
        auto* materialItem =
            material != nullptr ? dynamic_cast<cMaterialItem*>(material->GetRenderItem()) : nullptr;
        cRenderMaterial* renderMaterial = materialItem != nullptr ? materialItem->material : nullptr;
        // The address points into the render material's own technique list, so a layout must be
        // rebuilt when that list changes.
        cRenderTechnique* technique = renderMaterial != nullptr && !renderMaterial->techniques.IsEmpty()
                                          ? &renderMaterial->techniques[0]
                                          : nullptr;
        item.groupMaterials.Add(material);
        item.groupRenderMaterials.Add(renderMaterial);
        item.groupTechniques.Add(technique);
        // The two 32-bit masks have no bit for groups from 32 on.
        if (technique == nullptr || g >= 32)
            continue;
        // The first technique, and for blending its first pass, speaks for the whole group. Group
        // 3 sets bit 3, the value 0x8.
        if ((technique->flags & kTechniqueAlphaTest) != 0)
            item.alphaTestedGroups |= 1u << uint32_t(g);
        if (!technique->passes.IsEmpty() && technique->passes[0].alphaBlendEnable != 0)
            item.blendingGroups |= 1u << uint32_t(g);
    }
}

void cTD3D9Render::BindVertexAnimation(cTModel& model, cModelItem& item)
{
    // A model without the extension ends with both pointers null, which also clears an earlier
    // binding.
    tRefPtr<cTExtension> extension = model.GetExtension(cTVertexanimExtension::GetClassDescriptor());
    item.vertexAnimation = static_cast<cTVertexanimExtension*>(extension.Get());
    item.vertexAnimationItem =
        extension ? dynamic_cast<cExtensionItem*>(extension->GetRenderItem()) : nullptr;
}

// Chooses up to two usable requests, checks them, and only then replaces the model's leading
// position and normal streams with those of the frames around each time. A refusal thus leaves the
// streams untouched. The test of elementMask needs a layout built before the attach.
int32_t cTD3D9Render::AttachVertexAnimation(cTVertexanimExtension& extension)
{
    cTModel* model = extension.GetOwnerAs<cTModel>();
    auto* item = model != nullptr ? dynamic_cast<cModelItem*>(model->GetRenderItem()) : nullptr;
    if (item == nullptr)
        return 0;
    // Entries naming no track or a time outside its frames name nothing and are passed over.
    struct tEntry
    {
        cTVertexTrack* track;
        float time;
        float weight;
    };
    tEntry entries[2] = {};
    int32_t count = 0;
    for (const tAnimationRequest& request : extension.m_Requests)
    {
        if (count == 2)
            break;
        cTVertexTrack* track = extension.m_Tracks.IsValidIndex(request.trackIndex)
                                   ? extension.m_Tracks[request.trackIndex]
                                   : nullptr;
        // The negated comparison also rejects a NaN time. In a track of 10 frames, 9.5 passes and
        // 10.0 does not.
        if (track == nullptr || !(request.time >= 0.0f) || request.time >= float(track->GetFrameCount()))
            continue;
        entries[count++] = tEntry{track, request.time, request.weight};
    }
    // Every frame buffer must hold the vertices the shaders read.
    const int32_t vertices = ShaderVertexCount(*model);
    const auto fits = [vertices](const cTElementBuffer* buffer) {
        return buffer == nullptr || buffer->GetCount() == vertices;
    };
    // Covers the whole of the chosen tracks, not just the frames blended now. A missing buffer
    // counts as fitting.
    bool framesFit = true;
    for (int32_t i = 0; i < count; ++i)
        for (const tVertexStreams& frame : entries[i].track->m_Frames)
            framesFit = framesFit && fits(FirstOf(frame.positions)) && fits(FirstOf(frame.normals));
    if (m_InterpolationShaders.shaders[0] == nullptr || count == 0 || !HasShaderInputs(item->elementMask) ||
        !framesFit)
    {
        Detach(*item);
        return 0;
    }

    // Must be set before the rebuild below, which would otherwise reduce the mask to the
    // fixed-function streams.
    item->shaderSet = &m_InterpolationShaders;
    item->constants.SetCount(2);
    item->variant = -1;
    float blend[4] = {};
    float weights[2] = {item->constants[1].x, item->constants[1].y};
    for (int32_t i = 0; i < count; ++i)
    {
        const tEntry& entry = entries[i];
        const int32_t frame = int32_t(std::trunc(entry.time));
        // The last frame blends towards the first: with 10 frames, time 9.25 uses frames 9 and 0.
        const int32_t next = frame + 1 < entry.track->GetFrameCount() ? frame + 1 : 0;
        const tVertexStreams* from = entry.track->GetFrame(frame);
        const tVertexStreams* to = entry.track->GetFrame(next);
        // Entry 0 takes slots 0 and 1, entry 1 takes slots 2 and 3.
        PutStream(model->m_Streams.positions, 2 * i, FirstOf(from->positions));
        PutStream(model->m_Streams.positions, 2 * i + 1, FirstOf(to->positions));
        PutStream(model->m_Streams.normals, 2 * i, FirstOf(from->normals));
        PutStream(model->m_Streams.normals, 2 * i + 1, FirstOf(to->normals));
        const float fraction = Fraction(entry.time);
        blend[2 * i] = fraction;
        blend[2 * i + 1] = 1.0f - fraction;
        weights[i] = entry.weight;
    }
    if (count == 1)
    {
        // Drops what an earlier attach with two entries left behind, from the end so that the
        // remaining slots do not move.
        while (model->m_Streams.positions.GetCount() > 2)
            model->m_Streams.positions.SetAt(model->m_Streams.positions.GetCount() - 1, nullptr);
        while (model->m_Streams.normals.GetCount() > 2)
            model->m_Streams.normals.SetAt(model->m_Streams.normals.GetCount() - 1, nullptr);
        // The second pair repeats the first and the weights add up to 1: time 2.25 with weight 1
        // gives (0.25, 0.75, 0.25, 0.75) and weights 1 and 0.
        blend[2] = blend[0];
        blend[3] = blend[1];
        weights[1] = 1.0f - weights[0];
    }
    item->constants[0] = tVec4(blend[0], blend[1], blend[2], blend[3]);
    item->constants[1].x = weights[0];
    item->constants[1].y = weights[1];
    // One rebuild after all the stream changes gives the layout each change would have given.
    BuildModelLayout(*model, *item);
    return 1;
}

// Adds the packed influences as a stream and leaves positions and normals alone. The matrices are
// copied into the constants here, so a changed matrix reaches them with the next attach.
int32_t cTD3D9Render::AttachSkin(cTSkinExtension& skin)
{
    cTModel* model = skin.GetOwnerAs<cTModel>();
    auto* item = model != nullptr ? dynamic_cast<cModelItem*>(model->GetRenderItem()) : nullptr;
    if (item == nullptr)
        return 0;
    auto* influences = skin.m_Influences ? dynamic_cast<cInfluenceItem*>(skin.m_Influences->GetRenderItem()) : nullptr;
    const int32_t bones = skin.m_SkinMatrices.GetCount();
    // The influences must cover the vertices the shaders read and name only bones the constants hold;
    // more bones than the registers below the fixed ones take are refused.
    const bool fits = influences != nullptr && influences->packed && bones <= kMaxSkinBones &&
                      influences->influenceCount == ShaderVertexCount(*model) && influences->highestBone < bones;
    if (m_SkinShaders.shaders[0] == nullptr || !fits || !HasShaderInputs(item->elementMask))
    {
        Detach(*item);
        return 0;
    }
    item->shaderSet = &m_SkinShaders;
    item->variant = -1;
    item->constants.SetCount(bones * kRegistersPerBone);
    for (int32_t b = 0; b < bones; ++b)
    {
        const tMatrix4& matrix = skin.m_SkinMatrices[b];
        // Register r gathers elements r, 4 + r, 8 + r and 12 + r, which transposes the matrix:
        // register 0 holds m[0], m[4], m[8] and m[12].
        for (int32_t r = 0; r < kRegistersPerBone; ++r)
            item->constants[b * kRegistersPerBone + r] =
                tVec4(matrix.m[r], matrix.m[4 + r], matrix.m[8 + r], matrix.m[12 + r]);
    }
    // Slot 0 is replaced on a repeated attach, so the packed streams do not pile up.
    PutStream(model->m_Streams.further, 0, static_cast<cTElementBuffer*>(influences->packed.Get()));
    BuildModelLayout(*model, *item);
    return 1;
}
