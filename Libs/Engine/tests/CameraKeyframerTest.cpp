/*
 * Checks a camera keyframer that records camera states as timed keys, plays them back on the game
 * logic clock and stores them in key files. Playback tests append keys, call Play and then StepAt,
 * which moves the clock and lets Apply fill m_Target. Two keys are blended straight and longer
 * runs go through a spline, which has to be prepared after its keys change; playback does that
 * itself. Much of the code feeds in bad data: equal, falling or non-numeric key times and damaged
 * files must give neither NaN nor an endless search. Key files are checked in text and binary
 * form, and a bad section costs just its own key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/tests/CameraTestSupport.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Spline.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
using CameraTest::AdvanceGameLogic;
using CameraTest::Deg;
using CameraTest::ExpectStateNear;
using CameraTest::MakeState;

// Tension, continuity, bias and ease keep the defaults of cCameraKey; tests that need other values
// set them afterwards.
cCameraKey MakeKey(float time, const cCameraState& state)
{
    cCameraKey key;
    key.m_Time = time;
    key.m_State = state;
    return key;
}

bool IsFinite(const cCameraState& s)
{
    // Looks at all eight numbers, because a NaN in one angle need not spread to the others.
    return std::isfinite(s.m_cTarget.x) && std::isfinite(s.m_cTarget.y) && std::isfinite(s.m_cTarget.z) &&
           std::isfinite(s.m_nDistance) && std::isfinite(s.m_nRotate) && std::isfinite(s.m_nPitch) &&
           std::isfinite(s.m_nRoll) && std::isfinite(s.m_nFov);
}

// A key file of the given lines in the folder; its path.
cString WriteLines(const Platform::TemporaryDirectory& folder, const char* name,
                   std::initializer_list<const char*> lines)
{
    const cString path = (folder.GetPath() + "/" + name).c_str();
    cFile out(path, cFile::kAccessWrite);
    for (const char* line : lines)
        out.WriteLine(line);
    return path;
}

// Picks out the reports about skipped keys by how they begin, so unrelated reports do not disturb
// the counts.
std::vector<std::string> SkippedKeyReports(const InfTest::cReports& reports)
{
    std::vector<std::string> skipped;
    for (const std::string& record : reports.Records)
    {
        if (record.rfind("Camera key file", 0) == 0)
            skipped.push_back(record);
    }
    return skipped;
}

class CameraKeyframer : public ::testing::Test
{
protected:
    // One logic step at the current "GameLogic" time; answers the target it leaves.
    cCameraState StepAt(float secondsAfterPlay)
    {
        // The argument counts from Play and not from the previous step, so the clock moves by the
        // difference: StepAt(1.0f) after StepAt(0.5f) advances it by half a second.
        AdvanceGameLogic(m_PlayTime + secondsAfterPlay - GetTimeManager()->GetTime(kGameLogicDomain));
        EXPECT_TRUE(m_Framer.Apply(m_Target, m_Actual));
        return m_Target;
    }
    void Play()
    {
        m_Framer.Play();
        // Read right after Play with no clock movement in between, so it equals the moment at
        // which playback began.
        m_PlayTime = GetTimeManager()->GetTime(kGameLogicDomain);
    }

    cCameraKeyframer m_Framer;
    cCameraState m_Target;
    cCameraState m_Actual;
    float m_PlayTime = 0.0f;
};

TEST(CameraEase, MapsTheSegmentFractionAndKeepsItsEnds)
{
    struct Case
    {
        float u, a, b, expected;
    };
    // Here a and b are the parts of the segment spent speeding up and slowing down. 0.6 and 0.6
    // exceed the whole and are scaled to 0.5 each, so 0.25 gives 2 * 0.25 * 0.25 = 0.125. Without
    // any ease the fraction passes unchanged, and 0 and 1 map to themselves even when one ease is
    // 0.
    const Case cases[] = {
        {0.25f, 0.6f, 0.6f, 0.125f}, {0.5f, 0.6f, 0.6f, 0.5f}, {0.75f, 0.6f, 0.6f, 0.875f},
        {0.3f, 0.0f, 0.0f, 0.3f},    {1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.5f, 0.0f},
        {1.0f, 0.2f, 0.3f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const float eased = Ease(c.u, c.a, c.b);
        EXPECT_NEAR(eased, c.expected, 1e-6f) << c.u << " " << c.a << " " << c.b;
    }
}

TEST_F(CameraKeyframer, WhileNotPlayingFollowsTheActualStateAndRecordsItAsKeys)
{
    m_Actual = MakeState({1, 2, 3}, 40.0f, Deg(10.0));
    // Apply must come before recording: AddKey takes the state that the last Apply left as the
    // current one.
    EXPECT_TRUE(m_Framer.Apply(m_Target, m_Actual));
    ExpectStateNear(m_Framer.GetCurrentState(), m_Actual);

    m_Framer.StartRecording();
    const float start = m_Framer.GetStartTime();
    AdvanceGameLogic(1.5f);
    m_Framer.AddKey();
    EXPECT_TRUE(m_Framer.GetRecording());
    m_Framer.StopRecording();
    ASSERT_EQ(m_Framer.GetKeys().GetCount(), 1);
    // Key times count from the start of recording, here about 1.5 s, and not from the start of the
    // clock.
    EXPECT_NEAR(m_Framer.GetKeys()[0].m_Time, GetTimeManager()->GetTime(kGameLogicDomain) - start, 1e-6f);
    ExpectStateNear(m_Framer.GetKeys()[0].m_State, m_Actual);
    EXPECT_EQ(m_Framer.GetKeys()[0].m_Kind, cCameraKey::kInner);
}

TEST_F(CameraKeyframer, OneKeyHoldsItsStateAndStopsOnceTimePassesIt)
{
    const cCameraState key = MakeState({5, 5, 0}, 30.0f, Deg(45.0));
    m_Framer.AppendKey(MakeKey(1.0f, key));
    Play();
    ExpectStateNear(StepAt(0.5f), key);
    EXPECT_TRUE(m_Framer.GetPlaying()) << "holds the first key before its time";
    // Exactly at the last key's time playback still runs. It ends with the first step beyond it,
    // here at 1.1 s.
    ExpectStateNear(StepAt(1.0f), key);
    EXPECT_TRUE(m_Framer.GetPlaying());
    StepAt(1.1f);
    EXPECT_FALSE(m_Framer.GetPlaying());
}

TEST_F(CameraKeyframer, TwoKeysBlendStraightAndTheShortWayRound)
{
    // From 170 to -170 degrees is 20 degrees across the half turn and 340 the other way round.
    // Halfway lies at 180, which may come out as plus or minus pi, hence the fabs below.
    const cCameraState a = MakeState({0, 0, 0}, 10.0f, Deg(170.0));
    const cCameraState b = MakeState({10, 0, 0}, 20.0f, Deg(-170.0));
    m_Framer.AppendKey(MakeKey(0.0f, a));
    m_Framer.AppendKey(MakeKey(2.0f, b));
    Play();
    const cCameraState half = StepAt(1.0f);
    EXPECT_NEAR(half.m_cTarget.x, 5.0f, 1e-4f);
    EXPECT_NEAR(half.m_nDistance, 15.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(half.m_nRotate), float(kPi), 1e-4f);
}

TEST_F(CameraKeyframer, SplinePassesThroughItsKeysAtSegmentEnds)
{
    const cCameraState states[] = {
        MakeState({0, 0, 0}, 10.0f, Deg(0.0)),
        MakeState({10, 0, 0}, 20.0f, Deg(90.0)),
        MakeState({10, 10, 0}, 30.0f, Deg(175.0)),
        MakeState({0, 10, 5}, 40.0f, Deg(-170.0)),
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        cCameraKey key = MakeKey(float(i), states[i]);
        key.m_EaseOut = 0.5f; // no ease at the segment's end: u = 1 must not divide by zero
        m_Framer.AppendKey(key);
    }
    Play();
    // Covers the two inner keys, where one segment ends and the next begins.
    for (int32_t i = 1; i < 3; ++i)
        ExpectStateNear(StepAt(float(i)), states[i], 1e-4f);

    // Between the keys across the wrap the heading stays near 180 degrees instead of swinging round.
    const cCameraState across = StepAt(2.5f);
    EXPECT_TRUE(IsFinite(across));
    EXPECT_GT(std::fabs(across.m_nRotate), Deg(160.0));

    // Nobody called Prepare here. Playing has marked the first and last key as the ends of the run
    // and brought the spline up to date.
    const tArray<cCameraKey>& keys = m_Framer.GetKeys();
    EXPECT_EQ(keys[0].m_Kind, cCameraKey::kRunStart);
    EXPECT_EQ(keys[3].m_Kind, cCameraKey::kRunEnd);
    EXPECT_FALSE(m_Framer.GetSpline().IsOutOfDate());
}

TEST_F(CameraKeyframer, EqualOrFallingKeyTimesNeverGiveNaN)
{
    struct Case
    {
        const char* what;
        float times[4];
    };
    const Case cases[] = {
        {"two keys at one time", {0.0f, 1.0f, 1.0f, 2.0f}},
        {"all keys at one time", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"times that fall", {0.0f, 2.0f, 1.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        m_Framer.RemoveAllKeys();
        for (int32_t i = 0; i < 4; ++i)
            m_Framer.AppendKey(MakeKey(c.times[i], MakeState({float(i), 0, 0}, 10.0f + float(i), Deg(10.0 * i))));
        for (float t : {0.5f, 1.0f, 1.5f, 2.5f})
        {
            // Started anew for each time, because a step past the last key stops playback and
            // would leave nothing to test for the next time.
            Play();
            // Clears what the previous round left, so the check looks at this step alone.
            m_Target = cCameraState();
            EXPECT_TRUE(IsFinite(StepAt(t))) << c.what << " at " << t;
        }
    }
    // At the shared time the segment between the twins is already over.
    m_Framer.RemoveAllKeys();
    for (int32_t i = 0; i < 4; ++i)
    {
        const float time = i == 0 ? 0.0f : i < 3 ? 1.0f : 2.0f;
        m_Framer.AppendKey(MakeKey(time, MakeState({float(i), 0, 0}, 10.0f, 0.0f)));
    }
    // The search reads just the key times and works before Prepare, whereas evaluating a segment
    // needs the prepared tangents.
    const int32_t segment = m_Framer.GetSpline().FindSegment(1.0f, 0, 3);
    m_Framer.GetSpline().Prepare();
    // Keys 1 and 2 share the time 1.0, so segment 1 has no length and its fraction would be 0 / 0
    // if it were simply divided.
    EXPECT_TRUE(IsFinite(m_Framer.GetSpline().EvaluateSegment(1, 1.0f)));
    EXPECT_GE(segment, 0);
}

TEST_F(CameraKeyframer, SegmentSearchEndsForTimesThatAreNotNumbers)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* what;
        float times[4];
        float t;
        int32_t segment;
    };
    // Comparisons with NaN are false, so a search that waits for one to come true might never end.
    // The answer -1 means no segment. In the last case 0.5 lies between the sound keys 0 and 1,
    // and the broken key behind them does no harm.
    const Case cases[] = {
        {"a time that is not a number", {0.0f, 1.0f, 2.0f, 3.0f}, nan, -1},
        {"a key time that is not a number, searched past", {0.0f, nan, 2.0f, 3.0f}, 0.5f, -1},
        {"a last key time that is not a number", {0.0f, 1.0f, 2.0f, nan}, 2.5f, -1},
        {"a first key time that is not a number", {nan, 1.0f, 2.0f, 3.0f}, 0.5f, -1},
        {"ordered times around a broken key", {0.0f, 1.0f, nan, 3.0f}, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        m_Framer.RemoveAllKeys();
        for (float time : c.times)
            m_Framer.AppendKey(MakeKey(time, cCameraState()));
        EXPECT_EQ(m_Framer.GetSpline().FindSegment(c.t, 0, 3), c.segment) << c.what;
    }
    // Playback over a key of no time finds no segment there and leaves the target as it was.
    m_Framer.RemoveAllKeys();
    for (float time : {0.0f, nan, 2.0f, 3.0f})
        m_Framer.AppendKey(MakeKey(time, MakeState({time, 0, 0}, 10.0f, 0.0f)));
    Play();
    // A value that no key holds. Finding it unchanged after the step shows that Apply wrote
    // nothing.
    m_Target = MakeState({7, 7, 7}, 5.0f, 0.0f);
    EXPECT_EQ(StepAt(0.5f).m_cTarget, tVec3(7, 7, 7));
}

TEST_F(CameraKeyframer, KeyFileValuesThatAreNotFiniteSkipTheirKeyWithAReport)
{
    Platform::TemporaryDirectory folder;
    // The second key's target is too large for a float.
    const cString textPath = WriteLines(folder, "Huge.cam", {
        "[Key]", "{", "Key = 1, 0, 0, 0, 0, 0", "CameraTarget = 1, 2, 3", "CameraDistance = 4",
        "CameraRotate = 0", "CameraPitch = 0", "CameraRoll = 0", "CameraFov = 1", "}",
        "[Key]", "{", "Key = 2, 0, 0, 0, 0, 0", "CameraTarget = 1000000000000000000000000000000000000000, 2, 3",
        "CameraDistance = 4", "CameraRotate = 0", "CameraPitch = 0", "CameraRoll = 0", "CameraFov = 1", "}",
    });
    {
        // The collector lives in this inner block so that it is gone before the binary cases below
        // create their own.
        InfTest::cReports reports;
        m_Framer.ReadKeyFile(textPath);
        ASSERT_EQ(m_Framer.GetKeys().GetCount(), 1);
        EXPECT_EQ(m_Framer.GetKeys()[0].m_Time, 1.0f);
        const std::vector<std::string> skipped = SkippedKeyReports(reports);
        ASSERT_EQ(skipped.size(), 1u);
        // Sections are numbered from 0, so section 1 is the second key.
        EXPECT_NE(skipped[0].find("section 1 holds a value that is not a finite number; key skipped"),
                  std::string::npos)
            << skipped[0];
    }

    // The binary form stores raw floats: a key time that is not a number, an infinite distance.
    for (int32_t broken = 0; broken < 2; ++broken)
    {
        // Needed in both rounds, because the keys read from the file before are still in the
        // framer.
        m_Framer.RemoveAllKeys();
        for (int32_t i = 0; i < 3; ++i)
            m_Framer.AppendKey(MakeKey(float(i), MakeState({1, 2, 3}, 10.0f, 0.0f)));
        const cString binaryPath = (folder.GetPath() + "/Raw.cam").c_str();
        m_Framer.WriteKeyFile(binaryPath);
        {
            cInfFile written(binaryPath);
            cInfSection* section = written.GetRoot().GetSection(1);
            cInfValue& value = section->FindEntry(broken == 0 ? "Key" : "CameraDistance")->First;
            // Marks the value as a number, so that the float set next is what the binary file
            // stores.
            value.IsNumber = 1;
            value.Number = broken == 0 ? std::nanf("") : INFINITY;
            written.WriteBinaryFile(binaryPath);
        }

        InfTest::cReports reports;
        m_Framer.ReadKeyFile(binaryPath);
        ASSERT_EQ(m_Framer.GetKeys().GetCount(), 2) << broken;
        // The middle key was dropped and the third one, at 2 s, moved up to index 1.
        EXPECT_EQ(m_Framer.GetKeys()[1].m_Time, 2.0f);
        EXPECT_EQ(SkippedKeyReports(reports).size(), 1u);
    }
}

TEST_F(CameraKeyframer, KeyFileRoundTripKeepsTimesStatesAndParameters)
{
    Platform::TemporaryDirectory folder;
    const cString path = (folder.GetPath() + "/Flight.cam").c_str();
    for (int32_t i = 0; i < 3; ++i)
    {
        // The values differ from key to key and from field to field, so entries that were swapped
        // or taken from the wrong section would show.
        cCameraKey key = MakeKey(0.5f * float(i), MakeState({1.5f * i, -2.0f, 3.25f}, 100.0f + i, Deg(30.0 * i),
                                                               Deg(-40.0), Deg(2.0 * i), Deg(70.0)));
        key.m_Tension = 0.1f * i;
        key.m_Continuity = -0.2f;
        key.m_Bias = 0.3f;
        key.m_EaseIn = 0.25f;
        key.m_EaseOut = 0.125f * i;
        m_Framer.AppendKey(key);
    }
    // Computes the tangents of the original keys, which are compared with the ones worked out
    // again from the file.
    m_Framer.GetSpline().Prepare();
    m_Framer.WriteKeyFile(path);

    cCameraKeyframer read;
    // This key must be gone after the read: a key file replaces the keys and is not added to them.
    read.AppendKey(MakeKey(9.0f, cCameraState()));
    read.ReadKeyFile(path);
    ASSERT_EQ(read.GetKeys().GetCount(), 3);
    EXPECT_TRUE(read.GetSpline().IsOutOfDate());
    for (int32_t i = 0; i < 3; ++i)
    {
        const cCameraKey& original = m_Framer.GetKeys()[i];
        const cCameraKey& copy = read.GetKeys()[i];
        // Marks for the ends of a run are not taken from the file. Keys come in as inner ones and
        // the spline stays out of date until Prepare sets them.
        EXPECT_EQ(copy.m_Kind, cCameraKey::kInner);
        EXPECT_FLOAT_EQ(copy.m_Time, original.m_Time);
        EXPECT_FLOAT_EQ(copy.m_Tension, original.m_Tension);
        EXPECT_FLOAT_EQ(copy.m_Continuity, original.m_Continuity);
        EXPECT_FLOAT_EQ(copy.m_Bias, original.m_Bias);
        EXPECT_FLOAT_EQ(copy.m_EaseIn, original.m_EaseIn);
        EXPECT_FLOAT_EQ(copy.m_EaseOut, original.m_EaseOut);
        ExpectStateNear(copy.m_State, original.m_State, 1e-5f);
    }
    // If the times, states and spline parameters came through, preparing the copy must lead to the
    // same tangents.
    read.GetSpline().Prepare();
    ExpectStateNear(read.GetKeys()[1].m_Incoming, m_Framer.GetKeys()[1].m_Incoming, 1e-4f);

    // The entries in their order, one "Key" section per key.
    cInfFile file(path);
    ASSERT_EQ(file.GetRoot().GetSectionCount(), 3);
    cInfSection* first = file.GetRoot().GetSection(0);
    EXPECT_EQ(QvTest::ToStdString(first->Name), "Key");
    const char* names[] = {"Key", "CameraTarget", "CameraDistance", "CameraRotate", "CameraPitch", "CameraRoll",
                           "CameraFov"};
    ASSERT_EQ(first->GetEntryCount(), 7);
    for (int32_t e = 0; e < 7; ++e)
        EXPECT_EQ(QvTest::ToStdString(first->GetEntry(e)->Name), names[e]);
}

TEST_F(CameraKeyframer, KeyFileSectionsLackingEntriesAreSkipped)
{
    Platform::TemporaryDirectory folder;
    // The second key's target has two values, the third lacks four entries; names ignore case.
    const cString path = WriteLines(folder, "Broken.cam", {
        "[Key]", "{", "Key = 1, 0, 0, 0, 0, 0", "CameraTarget = 1, 2, 3", "CameraDistance = 4",
        "CameraRotate = 0", "CameraPitch = 0", "CameraRoll = 0", "CameraFov = 1", "}",
        "[Key]", "{", "key = 2, 0, 0, 0, 0, 0", "cameratarget = 1, 2", "CameraDistance = 4",
        "CameraRotate = 0", "CameraPitch = 0", "CameraRoll = 0", "CameraFov = 1", "}",
        "[Key]", "{", "KEY = 3, 0, 0, 0, 0, 0", "CAMERATARGET = 7, 8, 9", "CameraDistance = 4", "}",
        "[Key]", "{", "key = 4, 0, 0, 0, 0, 0", "cameratarget = 1, 2, 3", "cameradistance = 5",
        "camerarotate = 0", "camerapitch = 0", "cameraroll = 0", "camerafov = 1", "}",
    });
    m_Framer.ReadKeyFile(path);
    // Of the four sections the first and the last are complete. The last is written in small
    // letters, so it also shows that the letter case of entry names does not matter.
    ASSERT_EQ(m_Framer.GetKeys().GetCount(), 2);
    EXPECT_EQ(m_Framer.GetKeys()[0].m_Time, 1.0f);
    EXPECT_EQ(m_Framer.GetKeys()[0].m_State.m_cTarget, tVec3(1, 2, 3));
    EXPECT_EQ(m_Framer.GetKeys()[1].m_Time, 4.0f);

    // The error must come before the old keys are dropped, so a mistyped path does not cost the
    // user the keys in memory.
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>(
        [&] { m_Framer.ReadKeyFile((folder.GetPath() + "/Missing.cam").c_str()); }, "FileException", "Missing.cam",
        QvTest::TextMatch::Contains));
    EXPECT_EQ(m_Framer.GetKeys().GetCount(), 2) << "a file that cannot be opened changes nothing";
}
} // namespace
