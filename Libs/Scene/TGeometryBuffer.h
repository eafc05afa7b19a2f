// The geometry buffers: counted engine objects holding a count and a block of fixed-size elements
// (positions, normals, texture coordinates, colours, triangles, bone influences, edges, triangle
// sets, four-component vectors). A buffer does not decide where its elements live: allocation asks
// the renderer (request 64) and keeps its own block only when the renderer declines; Lock and
// GetReadData likewise prefer the renderer's block. Elements are written between Lock and Unlock;
// each Unlock counts a version, so readers see that the contents changed. Edge and triangle-set
// buffers compute their index spans when unlocked. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TObject.h"

// Requests a buffer sends to the renderer.
constexpr uint32_t kRequestAllocate = 64;  // non-zero: the renderer holds the elements
constexpr uint32_t kRequestFree = 128;     // at destruction
constexpr uint32_t kRequestLock = 256;     // non-zero: the renderer's writable block
constexpr uint32_t kRequestUnlock = 512;   // the renderer takes the written elements
constexpr uint32_t kRequestRead = 1024;    // non-zero: the renderer's readable block

// Element records, packed at their natural alignment; the sizes are the buffers' strides.
struct tTriangleIndices
{
    uint16_t vertex[3];
};
struct tInfluence
{
    float weight[4];
    uint16_t bone[4]; // kUnusedBone marks an unused influence
};
constexpr uint16_t kUnusedBone = 0xFFFF;
struct tEdge
{
    uint16_t vertex[2];
    int32_t triangle[2];
};
struct tTriangleSet
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstTriangle;
    uint32_t triangleCount;
    uint32_t materialIndex; // the set's material number in the model file
};
using tColor = uint32_t; // 0xAARRGGBB

static_assert(sizeof(tVec2) == 8 && sizeof(tVec3) == 12 && sizeof(tVec4) == 16);
static_assert(sizeof(tTriangleIndices) == 6);
static_assert(sizeof(tInfluence) == 24 && offsetof(tInfluence, bone) == 16);
static_assert(sizeof(tEdge) == 12 && offsetof(tEdge, triangle) == 4);
static_assert(sizeof(tTriangleSet) == 20);
static_assert(sizeof(tColor) == 4);

// An object that may carry a bounding box for a model (the model's box source).
class IBoundingBoxSource
{
public:
    // Null when there is no box now.
    virtual const tBoundingBox* GetSourceBoundingBox() const = 0;

protected:
    ~IBoundingBoxSource() = default;
};

class cTElementBuffer : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTElementBuffer)

    ~cTElementBuffer() override;

    // Only the first call with a positive count allocates; every call answers this buffer.
    tRefPtr<cTElementBuffer> AllocateElements(int32_t count);
    // Null for a buffer whose content came from a file, and possibly for an empty one. A lock that
    // gives a block holds one count of the buffer until the matching Unlock; a null one holds none.
    void* LockData();
    // Sends the written elements to the renderer and counts a version. An Unlock without its Lock
    // drops no count.
    void Unlock();
    // Null for an empty buffer.
    const void* GetReadData();
    // Fills a new, unallocated buffer of the same class with these elements; never more than the
    // target holds.
    void CopyElementsTo(cTElementBuffer& target);
    // A registered buffer of the same class, name and elements; null for one from a file.
    tRefPtr<cTObject> Clone() override;

    int32_t GetCount() const { return m_Count; }
    uint32_t GetVersion() const { return m_Version; }
    int32_t GetElementSize() const { return m_ElementSize; }
    bool HasOwnData() const { return m_Data != nullptr; }
    int32_t GetLockDepth() const { return m_LockDepth; }
    // The renderer drops the memory copy once the device holds the elements for good.
    void FreeOwnData() { m_Data.reset(); }

protected:
    explicit cTElementBuffer(int32_t elementSize) : m_ElementSize(elementSize) {}
    // A new, unregistered buffer of this object's class.
    virtual cTElementBuffer* NewOfSameClass() const = 0;
    virtual void CopyExtrasTo(cTElementBuffer& copy) const {}
    // Runs in Unlock once the version is counted, while the lock still holds the buffer.
    virtual void OnUnlock() {}

private:
    // The renderer's block for the request, or null when it answered none.
    void* RequestData(uint32_t request);

    int32_t m_Count = 0;
    std::unique_ptr<std::byte[]> m_Data;
    uint32_t m_Version = 0; // 0: never allocated
    int32_t m_ElementSize;
    int32_t m_LockDepth = 0;
    cTElementBuffer* m_LockHold = nullptr; // the count held while locked
};

// The typed face of a buffer kind: the element record fixes the stride.
template <typename TElement>
class tElementBuffer : public cTElementBuffer
{
public:
    using Element = TElement;
    Element* Lock() { return static_cast<Element*>(LockData()); }
    const Element* GetElements() { return static_cast<const Element*>(GetReadData()); }

protected:
    tElementBuffer() : cTElementBuffer(int32_t(sizeof(TElement))) {}
};

class cTTempVectorBuffer : public tElementBuffer<tVec3>
{
public:
    QV_DECLARE_DESCRIPTOR(cTTempVectorBuffer)
};

class cTPositionBuffer : public cTTempVectorBuffer, public IBoundingBoxSource
{
public:
    QV_DECLARE_DESCRIPTOR(cTPositionBuffer)
    const tBoundingBox* GetSourceBoundingBox() const override { return m_Bounds.get(); }
    tBoundingBox* GetBounds() const { return m_Bounds.get(); }
    // Null removes the box.
    void SetBounds(const tBoundingBox* bounds);
    // The box around the elements; the box is left as it was while the buffer has no data to read.
    void SetBoundsFromElements();

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTPositionBuffer(); }
    void CopyExtrasTo(cTElementBuffer& copy) const override;

private:
    std::unique_ptr<tBoundingBox> m_Bounds;
};

class cTNormalBuffer : public cTTempVectorBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTNormalBuffer)

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTNormalBuffer(); }
};

class cTVector2Buffer : public tElementBuffer<tVec2>
{
public:
    QV_DECLARE_DESCRIPTOR(cTVector2Buffer)

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTVector2Buffer(); }
};

class cTTempTriBuffer : public tElementBuffer<tTriangleIndices>
{
public:
    QV_DECLARE_DESCRIPTOR(cTTempTriBuffer)
};

class cTTriBuffer : public cTTempTriBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTTriBuffer)
    // The triangles to draw, from the first.
    int32_t m_ActiveCount = 0;

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTTriBuffer(); }
    void CopyExtrasTo(cTElementBuffer& copy) const override;
};

class cTInfluenceBuffer : public tElementBuffer<tInfluence>
{
public:
    QV_DECLARE_DESCRIPTOR(cTInfluenceBuffer)

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTInfluenceBuffer(); }
};

class cTTempEdgeBuffer : public tElementBuffer<tEdge>
{
public:
    QV_DECLARE_DESCRIPTOR(cTTempEdgeBuffer)
};

// Sizes are differences: one value more than the size is covered.
struct tEdgeSpans
{
    int32_t indexSpanStart = 0;
    int32_t indexSpanSize = 0;
    int32_t vertexSpanStart = 0;
    int32_t vertexSpanSize = 0;
};

class cTEdgeBuffer : public cTTempEdgeBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTEdgeBuffer)
    tEdgeSpans m_Spans;

protected:
    // The spans over the triangle and the vertex indices of every edge.
    void OnUnlock() override;
    cTElementBuffer* NewOfSameClass() const override { return new cTEdgeBuffer(); }
    void CopyExtrasTo(cTElementBuffer& copy) const override;
};

// Only the class exists; no buffer of it is made.
class cTTriinfoBuffer : public cTElementBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTTriinfoBuffer)
    cTTriinfoBuffer() = delete;
};

class cTTempTrisetBuffer : public tElementBuffer<tTriangleSet>
{
public:
    QV_DECLARE_DESCRIPTOR(cTTempTrisetBuffer)
};

// The triangle and vertex ranges of the whole buffer.
struct tTrisetSpans
{
    int32_t triangleStart = 0;
    int32_t triangleCount = 0;
    int32_t vertexStart = 0;
    int32_t vertexCount = 0;
};

class cTTrisetBuffer : public cTTempTrisetBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTTrisetBuffer)
    // Allocates, then zeroes the spans.
    tRefPtr<cTElementBuffer> AllocateSets(int32_t count);
    tTrisetSpans m_Spans;

protected:
    // The ranges spanned by every set.
    void OnUnlock() override;
    cTElementBuffer* NewOfSameClass() const override { return new cTTrisetBuffer(); }
    void CopyExtrasTo(cTElementBuffer& copy) const override;
};

class cTTempColorBuffer : public tElementBuffer<tColor>
{
public:
    QV_DECLARE_DESCRIPTOR(cTTempColorBuffer)
};

class cTColorBuffer : public cTTempColorBuffer
{
public:
    QV_DECLARE_DESCRIPTOR(cTColorBuffer)
    // 1 when some colour's alpha is below 0xFF; set by whoever fills the buffer.
    uint32_t m_Translucent = 0;

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTColorBuffer(); }
    void CopyExtrasTo(cTElementBuffer& copy) const override;
};

class cTVector4Buffer : public tElementBuffer<tVec4>
{
public:
    QV_DECLARE_DESCRIPTOR(cTVector4Buffer)

protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTVector4Buffer(); }
};
