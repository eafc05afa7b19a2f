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
