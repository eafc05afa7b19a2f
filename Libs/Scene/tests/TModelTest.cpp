/*
 * Checks how models create their buffers, supply boxes, get submitted and are cloned, along with
 * texture lookup and material copies. CreateBuffers turns a mask and counts into buffers and
 * reports them to the renderer, whose recorded requests are compared in order. Clones share those
 * buffers and materials by reference instead of copying them, so several tests compare pointers
 * rather than contents. What the renderer hears depends on the capabilities set for a class, so
 * these are set before the step under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
using ModelTest = SceneGraphTest;

// Covers a full mask with one set, then two partial ones. Buffers outside the mask stay null.
TEST_F(ModelTest, CreateBuffersMakesTheMaskedBuffersWithTheirRecords)
{
    // Both request kinds have to be accepted before CreateBuffers runs, or its requests would not
    // show in the record.
    m_Render.SetCapabilities(cTModel::GetClassDescriptor(), kRequestModelBuilt | kRequestModelStreams);
    tRefPtr<cTModel> model = MakeNamed<cTModel>("model");
    m_Render.ClearCalls();
    model->CreateBuffers(4, 0, 2, 1, kBufferPositions | kBufferTriangles | kBufferTriangleSets);

    ASSERT_NE(model->m_Streams.GetPositions(0), nullptr);
    EXPECT_EQ(model->m_Streams.GetPositions(0)->GetCount(), 4);
    EXPECT_EQ(model->m_Streams.GetNormals(0), nullptr);
    EXPECT_EQ(model->m_Streams.GetTexCoords(0), nullptr);
    ASSERT_TRUE(model->m_Triangles);
    EXPECT_EQ(model->m_Triangles->GetCount(), 2);
    EXPECT_EQ(model->m_Triangles->m_ActiveCount, 2);
    ASSERT_TRUE(model->m_TriangleSets);
    // With one set the record is filled in to cover the whole model: 4 vertices from 0 and 2
    // triangles from 0.
    const tTriangleSet& set = model->m_TriangleSets->GetElements()[0];
    EXPECT_EQ(set.firstVertex, 0u);
    EXPECT_EQ(set.vertexCount, 4u);
    EXPECT_EQ(set.firstTriangle, 0u);
    EXPECT_EQ(set.triangleCount, 2u);
    EXPECT_EQ(model->m_TriangleSets->m_Spans.vertexCount, 4);
    // One material slot is made per set.
    EXPECT_EQ(model->m_Materials.GetCount(), 1);
    EXPECT_EQ(model->GetVertexCount(), 4);
    // One stream request per stored buffer, then the build request.
    EXPECT_EQ(m_Render.GetLoadedStates(),
              (std::vector<uint32_t>{kRequestModelStreams, kRequestModelStreams, kRequestModelStreams,
                                     kRequestModelBuilt}));

    // Several sets are the caller's to fill; texture sets and materials alone.
    tRefPtr<cTModel> second = MakeNamed<cTModel>("second");
    second->CreateBuffers(4, 0, 2, 2, kBufferTexCoords1 | kBufferTriangleSets);
    EXPECT_EQ(second->m_TriangleSets->GetCount(), 2);
    // With two sets the split is not known, so the records are left to the caller and the spans
    // stay empty.
    EXPECT_EQ(second->m_TriangleSets->m_Spans.vertexCount, 0);
    EXPECT_EQ(second->m_Streams.texCoords.GetCount(), 2);
    // Asking for the second texture set alone still makes a list of two. Entry 0 is null, so
    // callers must check an entry before using it.
    EXPECT_EQ(second->m_Streams.GetTexCoords(0), nullptr);
    // Two floats per vertex make 8 bytes.
    EXPECT_EQ(second->m_Streams.GetTexCoords(1)->GetElementSize(), 8);
    tRefPtr<cTModel> third = MakeNamed<cTModel>("third");
    third->CreateBuffers(0, 0, 0, 3, kBufferMaterials);
    // The set count also sizes the materials when no triangle sets are asked for.
    EXPECT_EQ(third->m_Materials.GetCount(), 3);
    EXPECT_FALSE(third->m_TriangleSets);
}

TEST_F(ModelTest, HiddenModelIsNotSubmittedButItsChildrenAre)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    tRefPtr<cTModel> child = MakeBoxedModel("child");
    group->AddChild(model);
    model->AddChild(child);
    child->SetLocalMatrix(Translation(3.0f, 0.0f, 0.0f));
    model->SetRenderFlags(kModelHidden);
    m_Render.ClearCalls();
    m_Render.BeginView(nullptr);
    group->Render(kRenderNodeInsideView);
    EXPECT_FALSE(Submitted(model.Get()));
    EXPECT_TRUE(Submitted(child.Get()));
    // The flag passed to Render says the node is already known to be in view, so no box is tested,
    // not even the child's.
    EXPECT_EQ(CountCalls("IsBoxVisible"), 0);
    group->UpdateBoundingBox();
    // Only the child widens the box.
    EXPECT_EQ(group->GetLocalBoundingBox()->min, tVec3(2.0f, -1.0f, -1.0f));
    // A boxed model spans -1 to 1 on each axis, and the child is moved by 3 along x, giving 2 to
    // 4. Had the hidden model counted, the minimum would be -1.
    EXPECT_EQ(group->GetLocalBoundingBox()->max, tVec3(4.0f, 1.0f, 1.0f));
}

// An engine object that carries no box, set as a model's box source.
class cBoxlessObject : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cBoxlessObject)
};
QV_DEFINE_DESCRIPTOR(cBoxlessObject, cTObject, NotCreatable)

TEST_F(ModelTest, BoxSourceIsReadOnlyFromObjectsThatCarryABox)
{
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    // The model's own box is the one its position buffer carries. The result is compared by
    // address to show which source was used.
    const tBoundingBox* own = model->m_Streams.GetPositions(0)->GetBounds();
    model->m_BoxSource = new cBoxlessObject();
    EXPECT_EQ(model->GetLocalBoundingBox(), own);

    tRefPtr<cTPositionBuffer> source = MakeNamed<cTPositionBuffer>("source");
    model->m_BoxSource = source.Get();
    EXPECT_EQ(model->GetLocalBoundingBox(), own); // a source without a box now
    tBoundingBox box;
    box.AddPoint(tVec3(5.0f, 5.0f, 5.0f));
    source->SetBounds(&box);
    // The source is asked again on each call, so a box it gains later takes over without setting
    // m_BoxSource anew.
    EXPECT_EQ(model->GetLocalBoundingBox(), source->GetBounds());

    tRefPtr<cTModel> bare = MakeNamed<cTModel>("bare");
    EXPECT_EQ(bare->GetLocalBoundingBox(), nullptr);
    // Without a box there is nothing to test, so the model counts as visible.
    EXPECT_EQ(bare->GetVisibility(), kVisibleUntested);
}

TEST_F(ModelTest, ClonesShareBuffersAndFileModelsRefuse)
{
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    model->SetColor(0x80FF0000u);
    model->m_Materials.Add(new cTMaterial());
    tRefPtr<cTObject> object = model->Clone();
    auto* clone = dynamic_cast<cTModel*>(object.Get());
    ASSERT_NE(clone, nullptr);
    // Same address, so writing to the buffer through either model changes both.
    EXPECT_EQ(clone->m_Streams.GetPositions(0), model->m_Streams.GetPositions(0));
    EXPECT_EQ(clone->m_Materials[0], model->m_Materials[0]);
    EXPECT_EQ(clone->GetColor(), 0x80FF0000u);
    // One count each for the model and its clone.
    EXPECT_EQ(model->m_Streams.GetPositions(0)->GetReferenceCount(), 2);

    m_Render.SetCapabilities(cTModel::GetClassDescriptor(), cTObject::kRequestFromFile);
    tRefPtr<cTModel> loaded = MakeNamed<cTModel>("loaded");
    // The request marks the model as coming from a file, after which Clone returns null. Callers
    // have to check for that.
    loaded->RequestLoad(cTObject::kRequestFromFile);
    EXPECT_FALSE(loaded->Clone());
}

// The renderer builds a model's stream layout when it hears the copy's request: by then the copy must already
// hold the streams and materials it shares with the original.
TEST_F(ModelTest, ACloneAsksForItsLayoutOnlyOnceItHoldsTheSharedStreams)
{
    tRefPtr<cTModel> model = MakeBoxedModel("model");
    model->m_Materials.Add(new cTMaterial());
    // Set after the original was built, so the requests heard from here on come from the cloning.
    m_Render.SetCapabilities(cTModel::GetClassDescriptor(), kRequestExtensions);
    std::vector<std::pair<cTObject*, bool>> layoutRequests;
    m_Render.m_OnLoadObject = [&](cTObject* object) {
        auto* asked = dynamic_cast<cTModel*>(object);
        // Other objects and other requests may pass through the callback too; only a model's
        // layout request is noted.
        if (asked != nullptr && object->GetState() == kRequestExtensions)
            layoutRequests.emplace_back(object, asked->m_Streams.GetPositions(0) != nullptr &&
                                                    asked->m_Materials.GetCount() == 1);
    };
    tRefPtr<cTObject> clone = model->Clone();
    // The callback refers to a local vector, so it is removed before that vector goes out of
    // scope.
    m_Render.m_OnLoadObject = nullptr;
    ASSERT_TRUE(clone);
    // Exactly one request: an early one, made before the streams were shared, would show up as an
    // extra entry.
    ASSERT_EQ(layoutRequests.size(), 1u);
    EXPECT_EQ(layoutRequests[0].first, clone.Get());
    EXPECT_TRUE(layoutRequests[0].second);
}

TEST_F(ModelTest, TexturesReportTheirSizeAndAreFoundByNormalisedName)
{
    tRefPtr<cTTexture> texture = cTTexture::FindOrLoad("Textures\\Stone.TGA");
    texture->SetSize(256, 128);
    EXPECT_THAT(texture->GetInfoText().GetText(),
                ::testing::StartsWith("<cTTexture> Size:   32 Width: 256  Height: 128 Name: Textures\\Stone.TGA"));
    // Case and slash direction are ignored in the lookup, so this finds the object made above. The
    // info text still shows the name as it was first given.
    EXPECT_EQ(cTTexture::FindOrLoad("textures/stone.tga").Get(), texture.Get());

    tRefPtr<cTMaterial> material = MakeNamed<cTMaterial>("SPRITE.MAT");
    material->m_Textures[10] = texture;
    tRefPtr<cTObject> copy = material->Clone();
    // The copied material points at the same texture object; the texture itself is not duplicated.
    EXPECT_EQ(static_cast<cTMaterial*>(copy.Get())->m_Textures[10].Get(), texture.Get());
    EXPECT_EQ(static_cast<cTMaterial*>(copy.Get())->m_Opacity, 1.0f);
}
} // namespace
} // namespace SceneTest
