/*
 * Clones, bounds, culls and submits a drawable node, and makes the buffers that hold its mesh. On
 * a draw, Render settles visibility first, from the owner group or from a test cached per view,
 * then updates the node's frame extensions and children, and hands the model to the renderer last.
 * The local box feeds the box test, the world box and the view distance alike. Changes to the
 * buffers are followed by load requests.
 */
#include "Libs/Scene/TModel.h"

#include <algorithm>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TRender.h"

QV_DEFINE_DESCRIPTOR(cTModel, cTNode, NotCreatable)

namespace
{
// Stores the buffer as the first element of the list.
template <typename T>
void StoreFirst(tRefPtrArray<T>& list, T* buffer)
{
    if (list.IsEmpty())
        list.Add(buffer);
    else
        list.SetAt(0, buffer);
}
} // namespace

cTModel::cTModel() = default;
cTModel::~cTModel() = default;

tRefPtr<cTObject> cTModel::Clone()
{
    // Callers must expect the null: cTNode::Copy passes it on, and leaves such a child out of a
    // copied tree.
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTModel> clone = new cTModel();
    // The model data goes over before the node data: the node data's closing request makes the renderer
    // build the copy's stream layout, which needs the shared streams and materials already in place.
    InitClone(*clone);
    clone->m_Color = m_Color;
    clone->m_RenderFlags = m_RenderFlags;
    clone->m_PrimitiveKind = m_PrimitiveKind;
    std::copy(std::begin(m_RenderValues), std::end(m_RenderValues), clone->m_RenderValues);
    clone->m_SortOffset = m_SortOffset;
    clone->m_Streams = m_Streams;
    clone->m_Triangles = m_Triangles;
    clone->m_SecondReference = m_SecondReference;
    clone->m_TriangleSets = m_TriangleSets;
    clone->m_FourthReference = m_FourthReference;
    clone->m_BoxSource = m_BoxSource;
    clone->m_Materials = m_Materials;
    clone->m_VertexCount = m_VertexCount;
    CopyNodeData(*clone);
    return clone;
}

const tBoundingBox* cTModel::GetLocalBoundingBox() const
{
    // A source without a box falls through to the positions, so a null result means that neither
    // has bounds.
    if (const auto* source = dynamic_cast<const IBoundingBoxSource*>(m_BoxSource.Get()))
    {
        if (const tBoundingBox* box = source->GetSourceBoundingBox())
            return box;
    }
    if (const cTPositionBuffer* positions = m_Streams.GetPositions(0))
        return positions->GetBounds();
    return nullptr;
}

tBoundingBox* cTModel::GetWorldBoundingBox()
{
    // Recomputed only after a transform was invalidated. A clone starts without a box object,
    // which makes the node build one whatever valid flag was copied.
    return UpdateWorldBox(m_WorldBox, GetLocalBoundingBox());
}

uint32_t cTModel::GetVisibility()
{
    uint32_t value = 0;
    if (GetCachedVisibility(value))
        return value;
    // Hidden is tested first and wins: flags 0x81 give 0, not kVisibleUntested. A model without a
    // box, or a scene without a renderer, counts as visible.
    if ((m_RenderFlags & kModelHidden) != 0)
        value = 0;
    else if ((m_RenderFlags & kModelAlwaysVisible) != 0)
        value = kVisibleUntested;
    else if (const tBoundingBox* box = GetLocalBoundingBox(); box != nullptr && g_Render != nullptr)
        value = g_Render->IsBoxVisible(box, GetWorldMatrix());
    else
        value = kVisibleUntested;
    // Caches the value for this view and passes it up the owner groups; a 0 does not override what
    // a group already has for the view.
    PropagateVisibility(CurrentViewCounter(), value);
    return value;
}

void cTModel::Render(uint32_t flags)
{
    // Hidden as out of view: not drawn, posed all the same.
    if ((flags & kRenderNodeCulled) != 0 || IsHidden())
    {
        RenderNode(flags | kRenderNodeCulled);
        return;
    }
    uint32_t visibility = 0;
    if ((flags & kRenderNodeInsideView) != 0)
    {
        // Inside a group already found in view there is no box test; the model takes over the
        // group's tag and value, unless it is hidden itself.
        const cTGroup* owner = GetOwnerGroup();
        const int32_t tag = owner != nullptr ? owner->GetVisibilityTag() : CurrentViewCounter();
        visibility = (m_RenderFlags & kModelHidden) != 0 ? 0
                     : owner != nullptr                  ? owner->GetVisibilityValue()
                                                         : kVisibleUntested;
        PropagateVisibility(tag, visibility);
    }
    else
    {
        visibility = GetVisibility();
        if (visibility == 0)
            flags |= kRenderNodeInvisible;
    }
    // Held: a frame extension or a child may let go of this model while it renders.
    const tRefPtr<cTModel> self = this;
    // Must come before the submit, since frame extensions may change what is drawn, such as the
    // triangle sections of a detail level.
    RenderNode(flags);
    if (visibility != 0 && g_Render != nullptr)
        g_Render->SubmitModel(self);
}

void cTModel::UpdateViewDistance()
{
    cTNode::UpdateViewDistance();
    const tBoundingBox* box = GetLocalBoundingBox();
    // A distance of 40 with radius 5 becomes 8, so a large model counts as nearer than a small one
    // at the same place. Without a usable radius the node's value stays.
    if (box != nullptr && box->radius > 0.0f)
        m_ViewDistance /= box->radius;
}

void cTModel::CreateBuffers(int32_t vertexCount, uint32_t, int32_t triangleCount, int32_t setCount, uint32_t mask)
{
    // These locals stay null for buffers the mask leaves out, so the allocations below touch only
    // buffers made in this call. Mask 0x69, for example, makes positions, the first texture
    // coordinates, triangles and sets.
    tRefPtr<cTPositionBuffer> positions;
    tRefPtr<cTNormalBuffer> normals;
    tRefPtr<cTColorBuffer> colors;
    tRefPtr<cTVector2Buffer> texCoords[2];
    tRefPtr<cTTriBuffer> triangles;
    tRefPtr<cTTrisetBuffer> sets;

    auto make = [this](auto& slot, auto* buffer) {
        slot = buffer;
        slot->Register();
        return slot.Get();
    };
    if ((mask & kBufferPositions) != 0)
    {
        StoreFirst(m_Streams.positions, make(positions, new cTPositionBuffer()));
        RequestLoad(kRequestModelStreams);
    }
    if ((mask & kBufferNormals) != 0)
    {
        StoreFirst(m_Streams.normals, make(normals, new cTNormalBuffer()));
        RequestLoad(kRequestModelStreams);
    }
    if ((mask & kBufferColors) != 0)
    {
        StoreFirst(m_Streams.colors, make(colors, new cTColorBuffer()));
        RequestLoad(kRequestModelStreams);
    }
    for (int32_t set = 0; set < 2; ++set)
    {
        if ((mask & (kBufferTexCoords0 << set)) == 0)
            continue;
        // Set 1 may be asked for without set 0, so the list grows to two entries before the store.
        if (m_Streams.texCoords.GetCount() <= set)
            m_Streams.texCoords.SetCount(set + 1);
        m_Streams.texCoords.SetAt(set, make(texCoords[set], new cTVector2Buffer()));
        RequestLoad(kRequestModelStreams);
    }
    if ((mask & kBufferTriangles) != 0)
    {
        m_Triangles = make(triangles, new cTTriBuffer());
        RequestLoad(kRequestModelStreams);
    }
    const int32_t materialCount = std::max(setCount, 0);
    if ((mask & kBufferTriangleSets) != 0)
    {
        m_TriangleSets = make(sets, new cTTrisetBuffer());
        RequestLoad(kRequestModelStreams);
    }
    if ((mask & (kBufferTriangleSets | kBufferMaterials)) != 0)
        m_Materials.SetCount(materialCount);

    if (positions)
        positions->AllocateElements(vertexCount);
    if (normals)
        normals->AllocateElements(vertexCount);
    if (colors)
        colors->AllocateElements(vertexCount);
    for (tRefPtr<cTVector2Buffer>& buffer : texCoords)
    {
        if (buffer)
            buffer->AllocateElements(vertexCount);
    }
    if (triangles)
    {
        triangles->AllocateElements(triangleCount);
        // All allocated triangles start out active.
        triangles->m_ActiveCount = triangles->GetCount();
    }
    if (sets)
    {
        sets->AllocateSets(setCount);
        // A single set covers the whole mesh; several are the caller's to fill.
        if (setCount == 1 && vertexCount > 0 && triangleCount > 0)
        {
            if (tTriangleSet* record = sets->Lock())
            {
                *record = tTriangleSet{0, uint32_t(vertexCount), 0, uint32_t(triangleCount), 0};
                sets->Unlock();
            }
        }
    }
    // Stored even when the mask selects no vertex buffer. The built request goes last, once the
    // new buffers have their element counts.
    m_VertexCount = vertexCount;
    RequestLoad(kRequestModelBuilt);
}

void cTModel::SetTexCoordSet(const tRefPtr<cTVector2Buffer>& buffer, int32_t index)
{
    if (index < 0)
        return;
    // SetAt needs an existing entry: index 3 in a list of one grows it to four.
    if (m_Streams.texCoords.GetCount() <= index)
        m_Streams.texCoords.SetCount(index + 1);
    m_Streams.texCoords.SetAt(index, buffer.Get());
    RequestLoad(kRequestModelStreams);
}
