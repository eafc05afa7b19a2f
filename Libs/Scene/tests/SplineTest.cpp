#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Libs/Scene/Spline.h"

namespace
{
tVectorKey VectorKey(float time, float x)
{
    tVectorKey key;
    key.Time = time;
    key.Value = tVec3(x, 0.0f, 0.0f);
    return key;
}

tVectorKeyTrack VectorTrack(std::initializer_list<tVectorKey> keys)
{
    tVectorKeyTrack track;
    for (const tVectorKey& key : keys)
        track.Keys.Add(key);
    track.TangentsDirty = 1;
    return track;
}

TEST(Spline, EvenlySpacedLinearKeysGetUnitTangentsAndStayOnTheLine)
{
    tVectorKeyTrack track = VectorTrack({VectorKey(0, 0), VectorKey(1, 1), VectorKey(2, 2)});
    const tVec3 value = track.ValueAt(0.5f);
    EXPECT_EQ(track.TangentsDirty, 0);
    EXPECT_FLOAT_EQ(track.Keys[1].InTangent.x, 1.0f);
    EXPECT_FLOAT_EQ(track.Keys[1].OutTangent.x, 1.0f);
    EXPECT_EQ(track.Keys[0].SegmentFlag, kKeySegmentFirst);
    EXPECT_EQ(track.Keys[2].SegmentFlag, kKeySegmentLast);
    EXPECT_FLOAT_EQ(value.x, 0.5f);
    EXPECT_FLOAT_EQ(track.ValueAt(1.5f).x, 1.5f);
}

// Keys at 0, 1 and 4 (uneven spacing) with values 0, 2, 3 on x and tension, continuity and bias on
// every key. Worked by hand from the Kochanek-Bartels formulas with the spacing adjustment:
//   inner key: half = 2, a = 0.5, b = 1.5, fIn = 0.75, fOut = 1.25, dPrev = 2, dNext = 1
//     in  = 0.75 x (0.8 x 0.5 x 0.75 / 2 x 2 + 0.8 x 1.5 x 1.25 / 2 x 1) = 0.75 x 1.05 = 0.7875
//     out = 1.25 x (0.8 x 1.5 x 0.75 / 2 x 2 + 0.8 x 0.5 x 1.25 / 2 x 1) = 1.25 x 1.15 = 1.4375
//   first key (tension 0.4), D = 3: 0.6 x (1.5 x (2 - 1.5) + (0.25 - 1 / 8) x 3 + 1.5) = 1.575
//   last key (tension -0.5), D = 3: 1.5 x (1.5 x (1 - 1.5) + (0.25 - 3 / 8) x 3 + 1.5) = 0.5625
tVectorKeyTrack UnevenTcbTrack()
{
    tVectorKeyTrack track = VectorTrack({VectorKey(0, 0), VectorKey(1, 2), VectorKey(4, 3)});
    track.Keys[0].Tension = 0.4f;
    track.Keys[0].Continuity = 0.9f; // the end formulas use the tension alone
    track.Keys[0].Bias = -0.7f;
    track.Keys[1].Tension = 0.2f;
    track.Keys[1].Continuity = 0.5f;
    track.Keys[1].Bias = -0.25f;
    track.Keys[2].Tension = -0.5f;
    track.Keys[2].Continuity = -0.3f;
    track.Keys[2].Bias = 0.8f;
    return track;
}

TEST(Spline, UnevenKeysWithTensionContinuityAndBiasGetTheirWorkedTangents)
{
    tVectorKeyTrack track = UnevenTcbTrack();
    track.PrepareTangents();
    EXPECT_FLOAT_EQ(track.Keys[1].InTangent.x, 0.7875f);
    EXPECT_FLOAT_EQ(track.Keys[1].OutTangent.x, 1.4375f);
    EXPECT_FLOAT_EQ(track.Keys[0].OutTangent.x, 1.575f);
    EXPECT_FLOAT_EQ(track.Keys[2].InTangent.x, 0.5625f);
    EXPECT_EQ(track.Keys[1].InTangent.y, 0.0f);

    struct Case
    {
        float t;
        float expected; // h1 k + h2 n + h3 k.out + h4 n.in at u = (t - k.time) / (n.time - k.time)
    };
    // u = 0.25 in the first segment: 0.15625 x 2 + 0.140625 x 1.575 - 0.046875 x 0.7875.
    // u = 0.5 in the second: 0.5 x 2 + 0.5 x 3 + 0.125 x 1.4375 - 0.125 x 0.5625.
    for (const Case& c : {Case{0.25f, 0.4970703125f}, Case{2.5f, 2.609375f}, Case{1.0f, 2.0f}, Case{4.0f, 3.0f}})
        EXPECT_NEAR(track.ValueAt(c.t).x, c.expected, 1e-5f) << c.t;

    // With ease 0.3 out of the inner key and 0.2 into the last: c = 1 / 1.5, u = 0.5 becomes
    // c x (2 x 0.5 - 0.3) = 7 / 15 before the Hermite blend.
    track.Keys[1].EaseFrom = 0.3f;
    track.Keys[2].EaseTo = 0.2f;
    EXPECT_NEAR(track.ValueAt(2.5f).x, 2.5755556f, 1e-5f);
}

// A rotation track of four different rotations about two axes, with its own tension, continuity
// and bias on each key, over uneven spans. The expected values come from the track's construction
// (the closed neighbours, the span adjustment and the slerps with the approximate sine) worked
// through in double precision.
TEST(Spline, RotationTrackOfDifferentKeysFollowsItsSlerpConstruction)
{
    const tVec3 axis = tVec3(1.0f, 2.0f, 2.0f).Normalized();
    struct KeyData
    {
        float time;
        tQuat value;
        float tension, continuity, bias;
    };
    const KeyData data[] = {
        {0.0f, tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f), 0.0f, 0.0f, 0.0f},
        {1.0f, tQuat::FromAxisAngle(axis.x, axis.y, axis.z, 0.6f), 0.25f, 0.5f, -0.3f},
        {3.0f, tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.5f), -0.2f, -0.4f, 0.6f},
        {4.0f, tQuat::FromAxisAngle(axis.x, axis.y, axis.z, 0.3f), 0.1f, 0.0f, 0.2f},
    };
    tRotationKeyTrack track;
    for (const KeyData& d : data)
    {
        tRotationKey key;
        key.Time = d.time;
        key.Value = d.value;
        key.Tension = d.tension;
        key.Continuity = d.continuity;
        key.Bias = d.bias;
        track.Keys.Add(key);
    }
    track.TangentsDirty = 1;
    ASSERT_NEAR(track.Keys[1].Value.x, 0.0985067f, 1e-6f) << "the key's own rotation";

    auto expectQuat = [](const tQuat& actual, const tQuat& expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 2e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 2e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 2e-5f) << what;
        EXPECT_NEAR(actual.w, expected.w, 2e-5f) << what;
    };
    struct ValueCase
    {
        float t;
        tQuat expected;
    };
    const ValueCase values[] = {
        {0.5f, tQuat(0.0612937f, 0.1225874f, 0.0194609f, 0.9903511f)},
        {2.0f, tQuat(0.0722964f, 0.1445928f, 0.3989215f, 0.9025907f)},
        {2.5f, tQuat(0.0391359f, 0.0782717f, 0.5388186f, 0.8378211f)},
        {3.75f, tQuat(0.0351954f, 0.0703908f, 0.2469620f, 0.9657809f)},
    };
    for (const ValueCase& c : values)
        expectQuat(track.ValueAt(c.t), c.expected, "value");
    EXPECT_EQ(track.TangentsDirty, 0);

    // The end keys take their neighbours from the closed track: key 2 before, key 1 after.
    expectQuat(track.Keys[0].InTangent, tQuat(-0.0168601f, -0.0337201f, 0.0916151f, 0.9950517f), "key 0 in");
    expectQuat(track.Keys[0].OutTangent, tQuat(0.0168601f, 0.0337201f, -0.0916151f, 0.9950168f), "key 0 out");
    expectQuat(track.Keys[1].InTangent, tQuat(0.1118495f, 0.2236990f, 0.0774117f, 0.9651572f), "key 1 in");
    expectQuat(track.Keys[1].OutTangent, tQuat(0.1046019f, 0.2092038f, 0.2775381f, 0.9318036f), "key 1 out");
    expectQuat(track.Keys[2].InTangent, tQuat(0.0524414f, 0.1048828f, 0.4738968f, 0.8728520f), "key 2 in");
    expectQuat(track.Keys[2].OutTangent, tQuat(-0.0112956f, -0.0225912f, 0.6991081f, 0.7144876f), "key 2 out");
    expectQuat(track.Keys[3].InTangent, tQuat(0.0358927f, 0.0717854f, 0.2036757f, 0.9757594f), "key 3 in");
    expectQuat(track.Keys[3].OutTangent, tQuat(0.0631360f, 0.1262720f, -0.0056183f, 0.9899383f), "key 3 out");
}

TEST(Spline, EaseRemapsTheSegmentParameter)
{
    struct Case
    {
        float u, easeFrom, easeTo, expected;
    };
    // Ease values summing above 1 are scaled to sum to 1 (0.6 + 0.6 -> 0.5 + 0.5).
    for (const Case& c : {Case{0.25f, 0.6f, 0.6f, 0.125f}, Case{0.5f, 0.6f, 0.6f, 0.5f},
                          Case{0.75f, 0.6f, 0.6f, 0.875f}, Case{0.3f, 0.0f, 0.0f, 0.3f},
                          // Ends without ease must reach 0 and 1, not divide by their zero ease.
                          Case{1.0f, 0.5f, 0.0f, 1.0f}, Case{0.0f, 0.0f, 0.5f, 0.0f}, Case{1.0f, 0.0f, 0.5f, 1.0f},
                          Case{0.0f, 0.5f, 0.0f, 0.0f}})
    {
        const float eased = Ease(c.u, c.easeFrom, c.easeTo);
        EXPECT_TRUE(std::isfinite(eased)) << c.u << " " << c.easeFrom << " " << c.easeTo;
        EXPECT_FLOAT_EQ(eased, c.expected) << c.u << " " << c.easeFrom << " " << c.easeTo;
    }
}

TEST(Spline, ShortTracksOnlyClearTheirDirtyFlag)
{
    tVectorKeyTrack track = VectorTrack({VectorKey(0, 0), VectorKey(1, 4)});
    track.Keys[0].OutTangent = tVec3(7.0f, 7.0f, 7.0f);
    track.PrepareTangents();
    EXPECT_EQ(track.TangentsDirty, 0);
    EXPECT_EQ(track.Keys[0].OutTangent, tVec3(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(track.Keys[0].SegmentFlag, kKeyInner);
}

TEST(Spline, KeysSharingATimeGiveFiniteTangentsAndValues)
{
    tVectorKeyTrack three = VectorTrack({VectorKey(5, 0), VectorKey(5, 1), VectorKey(5, 2)});
    three.PrepareTangents();
    for (const tVectorKey& key : three.Keys)
    {
        EXPECT_TRUE(std::isfinite(key.InTangent.x) && std::isfinite(key.OutTangent.x));
    }
    EXPECT_FLOAT_EQ(three.ValueAt(5.0f).x, 2.0f);

    tVectorKeyTrack two = VectorTrack({VectorKey(5, 1), VectorKey(5, 3)});
    EXPECT_FLOAT_EQ(two.ValueAt(5.0f).x, 3.0f);
    EXPECT_FLOAT_EQ(two.ValueAt(NAN).x, 1.0f);
    tVec3 out;
    two.Evaluate(0, 5.0f, out); // an empty segment is at its end
    EXPECT_FLOAT_EQ(out.x, 3.0f);

    tRotationKeyTrack rotation;
    for (int i = 0; i < 3; ++i)
    {
        tRotationKey key;
        key.Time = 1.0f;
        key.Value = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(i));
        rotation.Keys.Add(key);
    }
    rotation.PrepareTangents();
    for (const tRotationKey& key : rotation.Keys)
        EXPECT_TRUE(std::isfinite(key.InTangent.w) && std::isfinite(key.OutTangent.w));
}

TEST(Spline, IndexWithoutNextKeyGivesTheKeyItself)
{
    tVectorKeyTrack track = VectorTrack({VectorKey(0, 0), VectorKey(1, 1), VectorKey(2, 9)});
    track.PrepareTangents();
    tVec3 out;
    track.Evaluate(2, 5.0f, out);
    EXPECT_FLOAT_EQ(out.x, 9.0f);
    track.Evaluate(-1, 5.0f, out);
    EXPECT_EQ(out, tVec3::Zero);
}

TEST(Spline, RotationTrackOfOneQuaternionHoldsItEverywhere)
{
    const tQuat q = tQuat::Normalize(tQuat(0.1f, 0.2f, 0.3f, 0.9f));
    tRotationKeyTrack track;
    for (float time : {0.0f, 300.0f, 900.0f, 1200.0f})
    {
        tRotationKey key;
        key.Time = time;
        key.Value = q;
        key.Tension = 0.3f;
        key.Continuity = -0.2f;
        key.Bias = 0.5f;
        track.Keys.Add(key);
    }
    track.TangentsDirty = 1;
    for (float time : {-10.0f, 0.0f, 150.0f, 600.0f, 1100.0f, 5000.0f})
    {
        const tQuat value = track.ValueAt(time);
        EXPECT_NEAR(value.x, q.x, 1e-5f);
        EXPECT_NEAR(value.y, q.y, 1e-5f);
        EXPECT_NEAR(value.z, q.z, 1e-5f);
        EXPECT_NEAR(value.w, q.w, 1e-5f);
    }
}
} // namespace
