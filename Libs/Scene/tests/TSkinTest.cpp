/*
 * Tests the two model extensions that change what a model draws, skinning and vertex animation,
 * and the search for tagged nodes in a tree. An extension is attached to a model, and its Update
 * then computes skin matrices or puts a frame's buffers into the model's streams. Vertex animation
 * takes its input from requests queued on the model, so a test queues first, updates next and then
 * looks at the streams. Results are read from public fields and from the load states the recording
 * renderer logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
class SkinTest : public SceneGraphTest
{
protected:
    template <typename T>
    static tRefPtr<T> MakeBuffer(const char* name)
    {
        tRefPtr<T> buffer = MakeNamed<T>(name);
        buffer->AllocateElements(4);
        return buffer;
    }

    // Counts exact matches; a state that combines this request with other bits would not be
    // counted.
    int CountStreamRequests() const
    {
        int count = 0;
        for (uint32_t state : m_Render.GetLoadedStates())
            count += state == kRequestModelStreams ? 1 : 0;
        return count;
    }
};

TEST_F(SkinTest, SkinMatrixIsBindThenBoneWorldForAStillBone)
{
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("figure");
    tRefPtr<cTBone> bone = MakeNamed<cTBone>("bone");
    bone->SetLocalMatrix(Translation(1.0f, 2.0f, 3.0f));
    tRefPtr<cTModel> model = MakeBoxedModel("body");
    // Bone and model must both hang under the group, because SetBones looks for bones there and
    // Copy duplicates the whole figure.
    group->AddChild(bone);
    group->AddChild(model);
    tRefPtr<cTSkinExtension> skin = MakeNamed<cTSkinExtension>("skin");
    model->AddExtension(skin);
    EXPECT_EQ(skin->m_Flags, kExtensionAllFlags);
    EXPECT_NE(model->GetRenderFlags() & kModelAlwaysVisible, 0u);

    tMatrix4 bind = tMatrix4::FromQuat(tQuat::FromAxisAngle(1.0f, 0.0f, 0.0f, 0.5f));
    // SetBones pairs bones with these records, so the record goes in first. The bone stands at (1,
    // 2, 3), which makes its stored inverse a translation by (-1, -2, -3).
    skin->m_BoneRecords.Add(tBoneRecord{bind, 0});
    skin->SetBones(*group);
    ASSERT_EQ(skin->m_Bones.GetCount(), 1);
    ExpectMatrixNear(bone->m_BindInverse, Translation(-1.0f, -2.0f, -3.0f));
    ASSERT_EQ(skin->m_SkinMatrices.GetCount(), 1);

    skin->Update();
    ExpectMatrixNear(skin->m_SkinMatrices[0], tMatrix4::Multiply(bone->GetWorldMatrix(), bind));

    // A copy finds the bones of its own group on its first update.
    tRefPtr<cTObject> copy = group->Copy();
    auto* copyGroup = dynamic_cast<cTGroup*>(copy.Get());
    ASSERT_NE(copyGroup, nullptr);
    cTModel* copyModel = copyGroup->GetModels()[0].Get();
    auto copySkin = copyModel->GetExtension(cTSkinExtension::GetClassDescriptor());
    // The cast is unchecked and relies on the lookup by class descriptor; copySkin holds the
    // result while the raw pointer is used.
    auto* copied = static_cast<cTSkinExtension*>(copySkin.Get());
    EXPECT_EQ(copied->m_BonesPending, 1u);
    copied->Update();
    EXPECT_EQ(copied->m_BonesPending, 0u);
    ASSERT_EQ(copied->m_Bones.GetCount(), 1);
    EXPECT_NE(copied->m_Bones[0].Get(), bone.Get());
}

TEST_F(SkinTest, DetachGivesBackTheStreamsOnce)
{
    // Lets the model's stream requests through to the renderer, where CountStreamRequests can see
    // them.
    m_Render.SetCapabilities(cTModel::GetClassDescriptor(), kRequestModelStreams);
    tRefPtr<cTModel> model = MakeNamed<cTModel>("body");
    model->m_Streams.positions.Add(MakeBuffer<cTPositionBuffer>("p0").Get());
    model->m_Streams.positions.Add(MakeBuffer<cTPositionBuffer>("p1").Get());
    model->m_Streams.normals.Add(MakeBuffer<cTNormalBuffer>("n0").Get());
    tRefPtr<cTSkinExtension> skin = MakeNamed<cTSkinExtension>("skin");
    model->AddExtension(skin);
    // The node runs OnDetach once for the frame list and once for the list of all extensions.
    model->RemoveExtension(skin);
    // Detaching takes away the first position buffer and the first normal buffer. Were the second
    // OnDetach run to do the same, p1 would be lost as well.
    ASSERT_EQ(model->m_Streams.positions.GetCount(), 1);
    EXPECT_EQ(model->m_Streams.positions[0]->GetName(), cString("p1"));
    EXPECT_TRUE(model->m_Streams.normals.IsEmpty());
    EXPECT_EQ(CountStreamRequests(), 2);
    // The local reference keeps the skin alive after removal, so a further direct call can be
    // tried; it must leave p1 in place.
    skin->OnDetach();
    EXPECT_EQ(model->m_Streams.positions.GetCount(), 1);
}

class VertexAnimTest : public SkinTest
{
protected:
    // Builds a track of three frames, indexes 0 to 2, but leaves the extension unattached so that
    // each test chooses when to attach, which itself queues a request.
    void SetUp() override
    {
        SkinTest::SetUp();
        m_Model = MakeNamed<cTModel>("flag");
        m_Track = MakeNamed<cTVertexTrack>("wave");
        for (int i = 0; i < 3; ++i)
        {
            // The reference is used before the next Add, which may move the array's storage.
            tVertexStreams& frame = *m_Track->m_Frames.Add(tVertexStreams());
            frame.positions.Add(MakeBuffer<cTPositionBuffer>("p").Get());
            frame.normals.Add(MakeBuffer<cTNormalBuffer>("n").Get());
        }
        m_Anim = MakeNamed<cTVertexanimExtension>("anim");
        m_Anim->AddTrack(m_Track);
    }

    // All frames share the buffer names "p" and "n", so tests tell frames apart by pointer. Null
    // means the model has no position buffer.
    cTPositionBuffer* Shown() const { return m_Model->m_Streams.GetPositions(0); }
    cTPositionBuffer* Frame(int i) const { return m_Track->m_Frames[i].GetPositions(0); }

    tRefPtr<cTModel> m_Model;
    tRefPtr<cTVertexTrack> m_Track;
    tRefPtr<cTVertexanimExtension> m_Anim;
};

TEST_F(VertexAnimTest, AttachingQueuesTheFirstFrameWhichTheUpdateShows)
{
    m_Model->AddExtension(m_Anim);
    ASSERT_EQ(m_Model->GetQueuedRequests().GetCount(), 1);
    const tAnimationRequest& first = m_Model->GetQueuedRequests()[0];
    EXPECT_EQ(first.trackIndex, 0);
    EXPECT_EQ(first.time, 0.0f);
    EXPECT_EQ(first.weight, 1.0f);
    m_Anim->Update();
    EXPECT_EQ(Shown(), Frame(0));
}

TEST_F(VertexAnimTest, FrameIsTheTruncatedTimeOfTheHeaviestLastQueuedRequest)
{
    m_Model->AddExtension(m_Anim);
    // Removes the request that attaching queued, leaving the one below as the sole candidate. Its
    // time 2.25 truncates to frame 2.
    m_Model->ClearQueuedRequests();
    m_Model->QueueAnimationRequest(0, 0, 2.25f, 1.0f, 2);
    m_Anim->Update();
    EXPECT_EQ(Shown(), Frame(2));
    EXPECT_EQ(m_Model->m_Streams.GetNormals(0), m_Track->m_Frames[2].GetNormals(0));

    // Times 0.0 and 1.0 tie at weight 1, so the later one wins and frame 1 shows. The request for
    // track 3 is heaviest at 5, yet must be discarded before weights are compared. The two kept
    // requests also show that the 2.25 one was not carried over.
    m_Model->QueueAnimationRequest(0, 0, 0.0f, 1.0f, 2);
    m_Model->QueueAnimationRequest(0, 0, 1.0f, 1.0f, 2);
    m_Model->QueueAnimationRequest(0, 3, 2.0f, 5.0f, 2); // no such track: dropped
    m_Anim->Update();
    EXPECT_EQ(Shown(), Frame(1));
    EXPECT_EQ(m_Anim->m_Requests.GetCount(), 2);
}

TEST_F(VertexAnimTest, TimesNamingNoFrameLeaveTheStreams)
{
    m_Model->AddExtension(m_Anim);
    // Shows frame 0 first, giving the loop a known picture that must survive.
    m_Anim->Update();
    // Valid indexes are 0 to 2: 3.0 is just past the end, -1.5 truncates to -1, and 1e9 lies far
    // outside.
    for (float time : {3.0f, -1.5f, 1e9f})
    {
        m_Model->QueueAnimationRequest(0, 0, time, 1.0f, 2);
        m_Anim->Update();
        EXPECT_EQ(Shown(), Frame(0)) << time;
    }
}

TEST_F(VertexAnimTest, RendererTakingTheWorkLeavesTheStreams)
{
    m_Render.SetCapabilities(cTVertexanimExtension::GetClassDescriptor(), kRequestExtensionWork);
    // Uses an extension created after the capability is set; m_Anim already exists from SetUp.
    tRefPtr<cTVertexanimExtension> taken = MakeNamed<cTVertexanimExtension>("taken");
    taken->AddTrack(m_Track);
    m_Model->AddExtension(taken);
    taken->Update();
    // The model never had buffers of its own, so null proves that Update put no frame in.
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(SkinTest, CollectNamedNodesFindsTaggedNodesInTreeOrderOrByName)
{
    tRefPtr<cTNode> root = MakeNamed<cTNode>("root");
    tRefPtr<cTNode> second = MakeNamed<cTNode>("B_FLAME");
    tRefPtr<cTNode> first = MakeNamed<cTNode>("A_FLAME");
    tRefPtr<cTNode> deep = MakeNamed<cTNode>("C_FLAME");
    root->AddChild(second);
    root->AddChild(first);
    second->AddChild(deep);
    // Copies the names out as strings, so order and content are compared in one step.
    auto names = [](const tArray<tNodeRef<cTNode>>& nodes) {
        std::vector<std::string> result;
        for (const tNodeRef<cTNode>& node : nodes)
            result.push_back(node->GetName().GetText());
        return result;
    };
    tArray<tNodeRef<cTNode>> found;
    CollectNamedNodes("_FLAME", root, found, false);
    // Tree order visits a node, then its children, then its next sibling: C_FLAME sits under
    // B_FLAME and so comes before A_FLAME.
    EXPECT_EQ(names(found), (std::vector<std::string>{"B_FLAME", "C_FLAME", "A_FLAME"}));
    found.SetCount(0);
    // The last argument switches to order by name, whatever the depth.
    CollectNamedNodes("_FLAME", root, found, true);
    EXPECT_EQ(names(found), (std::vector<std::string>{"A_FLAME", "B_FLAME", "C_FLAME"}));
    found.SetCount(0);
    // Matching is case sensitive, so the lower-case tag finds nothing.
    CollectNamedNodes("_flame", root, found, true);
    EXPECT_TRUE(found.IsEmpty());
}
} // namespace
} // namespace SceneTest
