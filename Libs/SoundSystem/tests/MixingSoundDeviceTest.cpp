/*
 * Drives the headless device directly, without the sound system, to pin down what the mixing
 * device promises its callers: which starts it refuses, how loudness falls with distance, and how
 * providers, latency and streams answer. Each test opens its own device and selects a provider
 * before it plays positioned samples. Sound is produced by advancing the device's clock, and the
 * kept output is then measured.
 */
#include "Libs/SoundSystem/HeadlessSoundDevice.h"

#include <gtest/gtest.h>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
// Keeps the fixture from starting the sound system, since these tests open devices of their own.
class MixingSoundDeviceTest : public cSoundTest
{
    bool StartsSound() const override { return false; }
};

TEST_F(MixingSoundDeviceTest, PositionedSamplesStartOnlyAtTheirBeginningOrLooping)
{
    WriteTone("tone.wav", 1.0);
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    sample->Load();
    cHeadlessSoundDevice device;
    ASSERT_TRUE(device.Open("redist", kRate, 16, 2));
    ASSERT_TRUE(device.SelectProvider(0));
    const tVec3 at(1.0f, 0.0f, 0.0f), still;
    struct Case
    {
        int64_t start;
        int32_t loops;
        bool starts;
    };
    // Starting 250 ms in is refused for a single play but accepted for an endless one, where loop
    // count 0 means looping.
    for (const Case& c : {Case{0, 1, true}, Case{250, 1, false}, Case{250, 0, true}})
    {
        SCOPED_TRACE(c.start);
        cDeviceVoice* voice =
            device.Play3DSample(sample->GetData(), c.start, 1.0f, c.loops, 0, nullptr, &at, &still, 1.0f, 100.0f);
        EXPECT_EQ(voice != nullptr, c.starts);
        // The refused case passes null here, so releasing null has to be harmless; the live count
        // after the loop shows that nothing was left behind.
        device.ReleaseVoice(voice);
    }
    EXPECT_EQ(device.GetLiveVoiceCount(), 0);
}

TEST_F(MixingSoundDeviceTest, APositionedVoiceIsHeardAtTheMinimumOverItsDistanceUpToItsMaximum)
{
    WriteTone("tone.wav", 1.0);
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    sample->Load();
    struct Case
    {
        float distance; // straight ahead, so nothing is panned
        double level;   // of the level at the minimum distance
    };
    // The level is the minimum over the distance, capped at 1: 2 / 4 gives 0.5 and 2 / 8 gives
    // 0.25. At 1 the cap holds, and 22 lies past the maximum of 20, so it is silent.
    constexpr float kMinimum = 2.0f, kMaximum = 20.0f;
    // The minimum first: the others are measured against it.
    const Case kCases[] = {{kMinimum, 1.0}, {0.5f * kMinimum, 1.0}, {2.0f * kMinimum, 0.5},
                           {4.0f * kMinimum, 0.25}, {1.1f * kMaximum, 0.0}};
    double atMinimum = 0.0;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.distance);
        // A new device for each case keeps the earlier cases' sound out of the measured output.
        cHeadlessSoundDevice device;
        ASSERT_TRUE(device.Open("redist", kRate, 16, 2));
        ASSERT_TRUE(device.SelectProvider(0));
        ASSERT_NE(device.OpenListener(), 0u);
        device.KeepOutput(true);
        const tVec3 at(0.0f, 0.0f, c.distance), still;
        cDeviceVoice* voice =
            device.Play3DSample(sample->GetData(), 0, 1.0f, 0, 0, nullptr, &at, &still, kMinimum, kMaximum);
        ASSERT_NE(voice, nullptr);
        device.AdvanceClock(200);
        const double level = AudioTest::Rms(device.GetOutput(), 2, 0, 0, kRate / 5);
        if (c.distance == kMinimum)
            atMinimum = level;
        // Proves that the reference tone really sounded before it is used as a divisor.
        ASSERT_GT(atMinimum, 1000.0);
        EXPECT_NEAR(level / atMinimum, c.level, 0.01);
        device.ReleaseVoice(voice);
    }
}

TEST_F(MixingSoundDeviceTest, ProvidersLatencyAndStreamsKeepTheInterfaceResults)
{
    cHeadlessSoundDevice device;
    EXPECT_EQ(device.GetProviderNames().GetCount(), 0) << "empty before the first Open";
    EXPECT_FALSE(device.Open("redist", 0, 16, 2));
    EXPECT_EQ(device.GetProviderNames().GetCount(), 0);
    ASSERT_TRUE(device.Open("redist", kRate, 16, 2));
    EXPECT_EQ(device.GetProviderIndex(), -1);
    EXPECT_EQ(device.OpenListener(), 0u) << "no provider, no listener";
    EXPECT_FALSE(device.SelectProvider(-1));
    // The count is one past the last valid index, so this checks the upper edge as -1 checks the
    // lower.
    EXPECT_FALSE(device.SelectProvider(device.GetProviderNames().GetCount()));
    EXPECT_EQ(device.GetProviderIndex(), -1);
    EXPECT_TRUE(device.SelectProvider(0));
    EXPECT_NE(device.OpenListener(), 0u);
    device.SetLatency(60);
    // The latency is rounded down to whole steps: 60 gives 50, and 10 is too short for even one
    // step. A large value stops at the device's maximum.
    EXPECT_EQ(device.GetBufferTime(), 50);
    device.SetLatency(1000);
    EXPECT_EQ(device.GetBufferTime(), device.GetMaxBufferTime());
    device.SetLatency(10);
    EXPECT_EQ(device.GetBufferTime(), 0);
    EXPECT_EQ(device.PlayStream("missing.mp3", 0, 1.0f, 1, 0, nullptr), nullptr);
    WriteTone("tone.wav", 0.2);
    cDeviceVoice* stream = device.PlayStream("tone.wav", 0, 1.0f, 1, 0, nullptr);
    ASSERT_NE(stream, nullptr);
    device.KeepOutput(true);
    // 300 ms is longer than the 200 ms tone, so its single loop must be over.
    device.AdvanceClock(300);
    EXPECT_FALSE(device.IsVoiceSounding(stream)) << "played its one loop";
    device.ReleaseVoice(stream);
    device.Close();
    EXPECT_EQ(device.GetProviderIndex(), -1);
}
} // namespace
