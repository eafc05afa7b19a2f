/*
 * Checks how the element buffers allocate, lock, count versions, compute spans and clone. The
 * normal path is to allocate once, write through the pointer Lock returns, then call Unlock, which
 * raises the version and brings derived data such as the spans up to date. A lock also holds a
 * reference, so Lock and Unlock have to come in pairs. The last test covers buffers whose elements
 * the renderer holds or a file supplies, where Lock returns null.
 */
#include <gtest/gtest.h>

#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
using GeometryBufferTest = SceneGraphTest;

TEST_F(GeometryBufferTest, AllocatesOnceAndOnlyForAPositiveCount)
{
    // Zero and a negative count are both ignored: no storage, no version, and the call still
    // returns the buffer itself.
    for (int32_t count : {0, -3})
    {
        tRefPtr<cTVector2Buffer> empty = MakeNamed<cTVector2Buffer>("empty");
        EXPECT_EQ(empty->AllocateElements(count).Get(), empty.Get());
        EXPECT_EQ(empty->GetVersion(), 0u);
        EXPECT_EQ(empty->GetCount(), 0);
        EXPECT_FALSE(empty->HasOwnData());
    }
    tRefPtr<cTColorBuffer> colors = MakeNamed<cTColorBuffer>("colors");
    colors->AllocateElements(3);
    const void* storage = colors->GetReadData();
    // A second allocation does nothing, even for a larger count. The buffer keeps 3 elements at
    // the same address, so pointers taken earlier stay valid.
    colors->AllocateElements(10);
    EXPECT_EQ(colors->GetCount(), 3);
    EXPECT_EQ(colors->GetReadData(), storage);
    EXPECT_EQ(colors->GetVersion(), 1u);
    EXPECT_EQ(colors->GetElementSize(), 4);
}

TEST_F(GeometryBufferTest, LockHoldsTheBufferAndUnlockCountsAVersion)
{
    tRefPtr<cTNormalBuffer> normals = MakeNamed<cTNormalBuffer>("normals");
    normals->AllocateElements(2);
    tVec3* data = normals->Lock();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(normals->GetReferenceCount(), 2);
    data[1] = tVec3(0.0f, 0.0f, 1.0f);
    normals->Unlock();
    EXPECT_EQ(normals->GetReferenceCount(), 1);
    // Allocation gave version 1 and the first Unlock version 2.
    EXPECT_EQ(normals->GetVersion(), 2u);
    EXPECT_EQ(normals->GetElements()[1], tVec3(0.0f, 0.0f, 1.0f));

    // An Unlock without its Lock drops no count.
    normals->Unlock();
    EXPECT_EQ(normals->GetReferenceCount(), 1);

    // Everybody let go during the lock: the buffer dies at Unlock instead of leaking.
    tNodeRef<cTNormalBuffer> watch(normals.Get());
    // The raw pointer is needed because normals is about to be cleared. After that the count taken
    // by Lock is the last one.
    cTNormalBuffer* raw = normals.Get();
    raw->Lock();
    normals = nullptr;
    ASSERT_TRUE(watch);
    // Gives back that last count, so raw dangles from here on.
    raw->Unlock();
    EXPECT_FALSE(watch);
}

TEST_F(GeometryBufferTest, UnlockComputesTheSpansOfSetsAndEdges)
{
    tRefPtr<cTTrisetBuffer> sets = MakeNamed<cTTrisetBuffer>("sets");
    sets->AllocateSets(1);
    *sets->Lock() = tTriangleSet{10, 5, 2, 3, 0};
    sets->Unlock();
    // With a single set the spans are simply its own ranges: 3 triangles from 2 and 5 vertices
    // from 10.
    EXPECT_EQ(sets->m_Spans.triangleStart, 2);
    EXPECT_EQ(sets->m_Spans.triangleCount, 3);
    EXPECT_EQ(sets->m_Spans.vertexStart, 10);
    EXPECT_EQ(sets->m_Spans.vertexCount, 5);

    tRefPtr<cTEdgeBuffer> edges = MakeNamed<cTEdgeBuffer>("edges");
    edges->AllocateElements(2);
    tEdge* edge = edges->Lock();
    edge[0] = tEdge{{1, 4}, {7, 2}};
    edge[1] = tEdge{{3, 0}, {5, 9}};
    edges->Unlock();
    // The second pairs hold 7, 2, 5 and 9: the lowest is 2 and the size is 9 - 2 = 7. The first
    // pairs hold 1, 4, 3 and 0, giving start 0 and size 4. The size is thus highest minus lowest,
    // not a count of the values covered.
    EXPECT_EQ(edges->m_Spans.indexSpanStart, 2);
    EXPECT_EQ(edges->m_Spans.indexSpanSize, 7);
    EXPECT_EQ(edges->m_Spans.vertexSpanStart, 0);
    EXPECT_EQ(edges->m_Spans.vertexSpanSize, 4);

    // Without readable data the spans keep their values.
    tRefPtr<cTEdgeBuffer> unallocated = MakeNamed<cTEdgeBuffer>("unallocated");
    unallocated->Lock();
    unallocated->Unlock();
    EXPECT_EQ(unallocated->m_Spans.indexSpanSize, 0);
}

TEST_F(GeometryBufferTest, ClonesCopyElementsAndOwnTheirExtras)
{
    tRefPtr<cTInfluenceBuffer> empty = MakeNamed<cTInfluenceBuffer>("influences");
    tRefPtr<cTObject> emptyClone = empty->Clone();
    ASSERT_NE(dynamic_cast<cTInfluenceBuffer*>(emptyClone.Get()), nullptr);
    EXPECT_EQ(emptyClone->GetName(), "influences");
    EXPECT_EQ(emptyClone->GetCloneGeneration(), 1);
    // Cloning a buffer that was never allocated allocates nothing, so the version stays 0.
    EXPECT_EQ(static_cast<cTElementBuffer*>(emptyClone.Get())->GetVersion(), 0u);

    tRefPtr<cTPositionBuffer> positions = MakeNamed<cTPositionBuffer>("positions");
    positions->AllocateElements(1);
    *positions->Lock() = tVec3(1.0f, 2.0f, 3.0f);
    positions->Unlock();
    tBoundingBox box;
    box.AddPoint(tVec3(1.0f, 2.0f, 3.0f));
    positions->SetBounds(&box);
    tRefPtr<cTObject> object = positions->Clone();
    auto* copy = static_cast<cTPositionBuffer*>(object.Get());
    EXPECT_EQ(copy->GetElements()[0], tVec3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(copy->GetBounds(), nullptr);
    // Widens the copy's box to show that it is separate: the source's maximum must stay at (1, 2,
    // 3).
    copy->GetBounds()->AddPoint(tVec3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(positions->GetBounds()->max, tVec3(1.0f, 2.0f, 3.0f));
    // Null takes the box away, and a clone made afterwards has none either.
    positions->SetBounds(nullptr);
    tRefPtr<cTObject> boxless = positions->Clone();
    EXPECT_EQ(static_cast<cTPositionBuffer*>(boxless.Get())->GetBounds(), nullptr);
}

TEST_F(GeometryBufferTest, RendererHeldElementsAreNeverReadThroughANullBlock)
{
    // The renderer takes the elements but hands out no block: locks and copies find nothing to
    // write or read, and must not touch memory.
    m_Render.SetCapabilities(cTElementBuffer::GetClassDescriptor(), 0xFFFF);
    tRefPtr<cTTriBuffer> triangles = MakeNamed<cTTriBuffer>("triangles");
    triangles->AllocateElements(4);
    EXPECT_FALSE(triangles->HasOwnData());
    EXPECT_EQ(triangles->Lock(), nullptr);
    triangles->Unlock();
    // The failed Lock and its Unlock leave the count where it was.
    EXPECT_EQ(triangles->GetReferenceCount(), 1);
    tRefPtr<cTObject> copy = triangles->Clone();
    ASSERT_TRUE(copy);
    // The clone keeps the element count although there was no block to copy from.
    EXPECT_EQ(static_cast<cTTriBuffer*>(copy.Get())->GetCount(), 4);
    EXPECT_EQ(m_Render.GetLoadedStates().front(), kRequestAllocate);

    // A buffer from a file refuses locks and clones.
    tRefPtr<cTColorBuffer> fromFile = MakeNamed<cTColorBuffer>("file");
    fromFile->RequestLoad(cTObject::kRequestFromFile);
    EXPECT_EQ(fromFile->Lock(), nullptr);
    EXPECT_FALSE(fromFile->Clone());
}
} // namespace
} // namespace SceneTest
