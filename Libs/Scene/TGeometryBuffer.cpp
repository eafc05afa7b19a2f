/*
 * Moves elements between callers and whichever block holds them, the renderer's or the buffer's
 * own. A buffer is allocated once, then written between LockData and Unlock and read through
 * GetReadData; lock and read both ask for the renderer's block through RequestData. Unlock runs
 * OnUnlock, where edge and triangle-set buffers rebuild their spans from what was just written.
 * Clone drives the same path on a new buffer and then copies the fields that the elements do not
 * carry.
 */
#include "Libs/Scene/TGeometryBuffer.h"

#include <algorithm>
#include <cstring>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

QV_DEFINE_DESCRIPTOR(cTElementBuffer, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTempVectorBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTPositionBuffer, cTTempVectorBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTNormalBuffer, cTTempVectorBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTVector2Buffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTempTriBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTriBuffer, cTTempTriBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTInfluenceBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTempEdgeBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTEdgeBuffer, cTTempEdgeBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTriinfoBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTempTrisetBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTrisetBuffer, cTTempTrisetBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTTempColorBuffer, cTElementBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTColorBuffer, cTTempColorBuffer, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTVector4Buffer, cTElementBuffer, NotCreatable)

cTElementBuffer::~cTElementBuffer()
{
    RequestLoad(kRequestFree);
}

void* cTElementBuffer::RequestData(uint32_t request)
{
    if (RequestLoad(request) == 0 || g_Render == nullptr)
        return nullptr;
    return g_Render->GetObjectData(this);
}

tRefPtr<cTElementBuffer> cTElementBuffer::AllocateElements(int32_t count)
{
    if (m_Version == 0 && count > 0)
    {
        // The count is set before the request, so whatever answers it can already read the size.
        // If the request is declined, the own block is left uninitialised; 100 positions of 12
        // bytes take 1200 bytes.
        m_Count = count;
        if (RequestLoad(kRequestAllocate) == 0)
            m_Data = std::make_unique_for_overwrite<std::byte[]>(size_t(count) * size_t(m_ElementSize));
        m_Version = 1;
    }
    return this;
}

// Locks nest: the depth counts them and only the outermost takes the hold, so two successful locks
// need two Unlocks before the count is dropped.
void* cTElementBuffer::LockData()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    // Held only while someone else holds the buffer: a lock of an object nobody counts yet must not
    // destroy it at Unlock.
    if (m_LockDepth++ == 0 && GetReferenceCount() > 0)
        AssignTObjectRef(m_LockHold, this);
    void* data = RequestData(kRequestLock);
    if (data == nullptr)
        data = m_Data.get();
    // Callers do not unlock a lock that gave them nothing, so such a lock holds nothing either.
    if (data == nullptr && --m_LockDepth == 0)
        AssignTObjectRef(m_LockHold, nullptr);
    return data;
}

void cTElementBuffer::Unlock()
{
    // The renderer gets the elements first, because OnUnlock reads them back through GetReadData,
    // which prefers the renderer's block.
    RequestLoad(kRequestUnlock);
    ++m_Version;
    OnUnlock();
    if (m_LockDepth == 0)
        return;
    // The last count may be the lock's own when every holder let go meanwhile; then the buffer dies
    // here instead of leaking, so nothing may touch it after this.
    if (--m_LockDepth == 0 && m_LockHold != nullptr)
        AssignTObjectRef(m_LockHold, nullptr);
}

const void* cTElementBuffer::GetReadData()
{
    if (void* data = RequestData(kRequestRead))
        return data;
    return m_Data.get();
}

void cTElementBuffer::CopyElementsTo(cTElementBuffer& target)
{
    // A source never allocated has nothing to copy, and unequal strides would let the byte copy
    // below run past a block.
    if (m_Version == 0 || target.m_ElementSize != m_ElementSize)
        return;
    target.AllocateElements(m_Count);
    const void* source = GetReadData();
    void* destination = target.LockData();
    // A target allocated earlier keeps its old count, so the smaller one bounds the copy: 100
    // elements into a target of 60 copy 60.
    const int32_t count = std::min(m_Count, target.m_Count);
    if (source != nullptr && destination != nullptr && count > 0)
        std::memcpy(destination, source, size_t(count) * size_t(m_ElementSize));
    if (destination != nullptr)
        target.Unlock();
}

tRefPtr<cTObject> cTElementBuffer::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTElementBuffer> copy = NewOfSameClass();
    copy->Register();
    CopyElementsTo(*copy);
    // Must follow the element copy: that ends in the copy's Unlock, whose OnUnlock would otherwise
    // write over the spans set here.
    CopyExtrasTo(*copy);
    copy->SetName(GetName());
    copy->SetCloneGeneration(GetCloneGeneration() + 1);
    return copy;
}

void cTPositionBuffer::SetBounds(const tBoundingBox* bounds)
{
    // The new box is made before the old one is released, so passing this buffer's own box works.
    m_Bounds = bounds != nullptr ? std::make_unique<tBoundingBox>(*bounds) : nullptr;
}

void cTPositionBuffer::SetBoundsFromElements()
{
    const tVec3* points = GetElements();
    if (points == nullptr)
        return;
    tBoundingBox box;
    for (int32_t i = 0; i < GetCount(); ++i)
        box.AddPoint(points[i]);
    box.UpdateCentre();
    SetBounds(&box);
}

void cTPositionBuffer::CopyExtrasTo(cTElementBuffer& copy) const
{
    static_cast<cTPositionBuffer&>(copy).SetBounds(m_Bounds.get());
}

void cTTriBuffer::CopyExtrasTo(cTElementBuffer& copy) const
{
    // No element holds this number, so without this line the copy would have 0 triangles to draw.
    static_cast<cTTriBuffer&>(copy).m_ActiveCount = m_ActiveCount;
}

void cTEdgeBuffer::CopyExtrasTo(cTElementBuffer& copy) const
{
    static_cast<cTEdgeBuffer&>(copy).m_Spans = m_Spans;
}

void cTTrisetBuffer::CopyExtrasTo(cTElementBuffer& copy) const
{
    static_cast<cTTrisetBuffer&>(copy).m_Spans = m_Spans;
}

void cTColorBuffer::CopyExtrasTo(cTElementBuffer& copy) const
{
    static_cast<cTColorBuffer&>(copy).m_Translucent = m_Translucent;
}

// Takes the lowest and highest index over both sides of the edges. Triangles (4, 7) and (5, 9)
// with vertices (2, 3) and (3, 8) give index start 4, size 5 and vertex start 2, size 6. An empty
// or unreadable buffer keeps its old spans.
void cTEdgeBuffer::OnUnlock()
{
    const tEdge* edges = GetElements();
    if (edges == nullptr || GetCount() <= 0)
        return;
    int32_t lowIndex = edges[0].triangle[0];
    int32_t highIndex = lowIndex;
    int32_t lowVertex = edges[0].vertex[0];
    int32_t highVertex = lowVertex;
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        for (int side = 0; side < 2; ++side)
        {
            lowIndex = std::min(lowIndex, edges[i].triangle[side]);
            highIndex = std::max(highIndex, edges[i].triangle[side]);
            lowVertex = std::min(lowVertex, int32_t(edges[i].vertex[side]));
            highVertex = std::max(highVertex, int32_t(edges[i].vertex[side]));
        }
    }
    // The difference of two int32 values may not fit one.
    m_Spans = tEdgeSpans{lowIndex, int32_t(uint32_t(highIndex) - uint32_t(lowIndex)), lowVertex,
                         highVertex - lowVertex};
}

tRefPtr<cTElementBuffer> cTTrisetBuffer::AllocateSets(int32_t count)
{
    tRefPtr<cTElementBuffer> self = AllocateElements(count);
    m_Spans = tTrisetSpans();
    return self;
}

// The ends lie one past the last item, so the sizes here are true counts, unlike the edge spans.
// Sets with first triangle 0, count 10 and first triangle 10, count 5 yield start 0 and count 15;
// a gap between sets is counted in.
void cTTrisetBuffer::OnUnlock()
{
    const tTriangleSet* sets = GetElements();
    if (sets == nullptr || GetCount() <= 0)
        return;
    uint32_t firstTriangle = sets[0].firstTriangle;
    uint32_t endTriangle = sets[0].firstTriangle + sets[0].triangleCount;
    uint32_t firstVertex = sets[0].firstVertex;
    uint32_t endVertex = sets[0].firstVertex + sets[0].vertexCount;
    for (int32_t i = 1; i < GetCount(); ++i)
    {
        firstTriangle = std::min(firstTriangle, sets[i].firstTriangle);
        endTriangle = std::max(endTriangle, sets[i].firstTriangle + sets[i].triangleCount);
        firstVertex = std::min(firstVertex, sets[i].firstVertex);
        endVertex = std::max(endVertex, sets[i].firstVertex + sets[i].vertexCount);
    }
    m_Spans = tTrisetSpans{int32_t(firstTriangle), int32_t(endTriangle - firstTriangle), int32_t(firstVertex),
                           int32_t(endVertex - firstVertex)};
}
