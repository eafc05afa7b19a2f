/*
 * Checks keyframe tracks and the extension that plays them on a node. The fixture gives one node
 * three tracks whose single keys hold x at 0, 3 and 6, so the x translation read back from the
 * node's local matrix tells which tracks took part and by how much. The queueing tests put
 * requests on the node, and the extension's Update empties that queue and writes the blended pose.
 * The rest evaluate a track or blend two matrices directly, or look at cloning and the info text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
class TrackTest : public SceneGraphTest
{
protected:
    // A track whose position keys run along x: {time, x} pairs.
    static tRefPtr<cTAnimTrack> PositionTrack(std::initializer_list<std::pair<float, float>> keys)
    {
        tRefPtr<cTAnimTrack> track = MakeNamed<cTAnimTrack>("track");
        for (const auto& [time, x] : keys)
        {
            tVectorKey key;
            key.Time = time;
            key.Value = tVec3(x, 0.0f, 0.0f);
            track->m_PositionKeys.Keys.Add(key);
        }
        track->m_PositionKeys.TangentsDirty = 1;
        return track;
    }

    // A node with a keyframe extension holding tracks that stand still at x = 0, 3 and 6.
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_Node = MakeNamed<cTNode>("node");
        m_Keyframes = MakeNamed<cTKeyframeExtension>("keys");
        // Requests name tracks by the order they were added: 0 holds x = 0, 1 holds 3 and 2 holds
        // 6.
        for (float x : {0.0f, 3.0f, 6.0f})
            m_Keyframes->AddTrack(PositionTrack({{0.0f, x}}));
        m_Node->AddExtension(m_Keyframes);
    }

    // Element 12 is the x translation, so this reads the pose last written to the node.
    float PlayedX() const { return m_Node->GetLocalMatrix()[12]; }

    tRefPtr<cTNode> m_Node;
    tRefPtr<cTKeyframeExtension> m_Keyframes;
};

TEST_F(TrackTest, TwoKeysInterpolateAndEndsHold)
{
    tRefPtr<cTAnimTrack> track = PositionTrack({{0.0f, 2.0f}, {4800.0f, 4.0f}});
    // Time 2400 is half of 4800, so x is half way from 2 to 4.
    EXPECT_FLOAT_EQ(track->Evaluate(2400.0f)[12], 3.0f);
    EXPECT_FLOAT_EQ(track->Evaluate(-100.0f)[12], 2.0f);
    EXPECT_FLOAT_EQ(track->Evaluate(4800.0f)[12], 4.0f);
    EXPECT_FLOAT_EQ(track->Evaluate(1e6f)[12], 4.0f);
    tRefPtr<cTAnimTrack> single = PositionTrack({{600.0f, 5.0f}});
    for (float time : {0.0f, 600.0f, 9000.0f})
        EXPECT_FLOAT_EQ(single->Evaluate(time)[12], 5.0f);
    // Quantities without keys take the rest pose.
    single->m_RestScale = tVec3(2.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(single->Evaluate(0.0f)[0], 2.0f);
}

TEST_F(TrackTest, EqualWeightsShareThePoseEvenly)
{
    // Both requests must still be queued when Update runs; played one by one, the second would
    // replace the first.
    m_Node->QueueAnimationRequest(0, 0, 0.0f, 1.0f, 2);
    m_Node->QueueAnimationRequest(0, 1, 0.0f, 1.0f, 2);
    m_Keyframes->Update();
    EXPECT_FLOAT_EQ(PlayedX(), 1.5f);
    EXPECT_TRUE(m_Node->GetQueuedRequests().IsEmpty());

    for (int32_t track : {0, 1, 2})
        m_Node->QueueAnimationRequest(0, track, 0.0f, 1.0f, 2);
    m_Keyframes->Update();
    // (0 + 3 + 6) / 3 = 3, with a tolerance because a weight of one third is not exact in binary.
    EXPECT_NEAR(PlayedX(), 3.0f, 1e-5f);
}

TEST_F(TrackTest, RequestNamingNoTrackIsDroppedAndTheOthersApply)
{
    m_Node->QueueAnimationRequest(0, 1, 0.0f, 1.0f, 2);
    m_Node->QueueAnimationRequest(0, 5, 0.0f, 1.0f, 2);
    m_Node->QueueAnimationRequest(0, -1, 0.0f, 1.0f, 2);
    m_Keyframes->Update();
    // If the dropped requests still counted in the total weight, x would fall below 3.
    EXPECT_FLOAT_EQ(PlayedX(), 3.0f);
    EXPECT_EQ(m_Keyframes->GetTrack(5), nullptr);
    EXPECT_EQ(m_Keyframes->GetTrack(-1), nullptr);
}

TEST_F(TrackTest, ZeroWeightsSetThePoseOnceAndChangeNothingAfter)
{
    m_Node->QueueAnimationRequest(0, 2, 0.0f, 0.0f, 2);
    m_Keyframes->Update();
    EXPECT_FLOAT_EQ(PlayedX(), 6.0f);
    m_Node->QueueAnimationRequest(0, 0, 0.0f, 0.0f, 2);
    m_Node->QueueAnimationRequest(0, 2, 0.0f, 0.0f, 2);
    m_Keyframes->Update();
    // An even share of tracks 0 and 2 would give 3, so 6 shows that a zero total weight leaves the
    // earlier pose.
    EXPECT_FLOAT_EQ(PlayedX(), 6.0f);
    // No request: the last pose stays.
    m_Keyframes->Update();
    EXPECT_FLOAT_EQ(PlayedX(), 6.0f);
}

TEST_F(TrackTest, QueueingWithModeOnePlaysAtOnce)
{
    EXPECT_EQ(m_Keyframes->m_Flags, kExtensionAllFlags);
    m_Node->QueueAnimationRequest(0, 1, 0.0f, 1.0f, cTNode::kQueueAndUpdate);
    // No Update is called here: queueing alone has played the track.
    EXPECT_FLOAT_EQ(PlayedX(), 3.0f);
}

TEST_F(TrackTest, BlendTurnsPartOfTheWayAndInterpolatesTheTranslation)
{
    tMatrix4 a = Translation(0.0f, 0.0f, 0.0f);
    tMatrix4 b = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(kPi / 2)));
    b[12] = 4.0f;
    // Half of the 90 degree turn is 45 degrees. Averaging the matrix elements instead would shrink
    // the turned axes to about 0.71 of their length.
    tMatrix4 expected = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(kPi / 4)));
    expected[12] = 2.0f;
    ExpectMatrixNear(BlendLocalMatrices(a, b, 0.5f), expected);
    ExpectMatrixNear(BlendLocalMatrices(a, b, 0.000001f), a);
    ExpectMatrixNear(BlendLocalMatrices(a, b, 0.999999f), b);
    // A factor below 0 is held at the first pose, not extrapolated.
    ExpectMatrixNear(BlendLocalMatrices(a, b, -1.0f), a);
}

TEST_F(TrackTest, ClonesShareTracksAndInfoTextNamesMissingGroup)
{
    tRefPtr<cTObject> object = m_Keyframes->Clone();
    auto* clone = dynamic_cast<cTKeyframeExtension*>(object.Get());
    ASSERT_NE(clone, nullptr);
    // The pointers are equal, so a change to a track's keys shows in the clone too.
    EXPECT_EQ(clone->GetTrack(1), m_Keyframes->GetTrack(1));
    EXPECT_EQ(clone->m_Flags, 0u);
    EXPECT_EQ(clone->m_Owner, nullptr);
    EXPECT_EQ(clone->GetCloneGeneration(), m_Keyframes->GetCloneGeneration() + 1);

    EXPECT_STREQ(m_Keyframes->GetInfoText().GetText(),
                 "Number of Anim tracks: 3\n<Couldn't find parent TGroup to locate AnimsectionDesc>\n");
    tRefPtr<cTGroup> group = MakeNamed<cTGroup>("group");
    tArray<tAnimSection> sections;
    tAnimSection* walk = sections.Add(tAnimSection{"walk", 4800.0f, tArray<tAnimNotification>()});
    walk->notifications.Add(tAnimNotification{"step", 1200.0f});
    walk->notifications.Add(tAnimNotification{"land", 3600.0f});
    // Section i describes track i. With one section for three tracks, tracks 1 and 2 get the
    // placeholder line.
    EXPECT_STREQ(m_Keyframes->BuildInfoText(group.Get(), &sections).GetText(),
                 "Number of Anim tracks: 3\n"
                 "  0:walk\n      Length: 4800\n      Pos keys: 1\n      Rot keys: 0\n      Scale keys: 0\n"
                 "      Notifications: step:1200, land:3600\n"
                 "<couldn't locate animsectiondesc(1)\n<couldn't locate animsectiondesc(2)\n");
}
} // namespace
} // namespace SceneTest
