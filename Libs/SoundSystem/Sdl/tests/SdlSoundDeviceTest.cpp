// The mixing device heard through SDL, on SDL's dummy driver: SDL's own thread pulls the mix as it would
// from a sound card, while the main thread starts, changes and stops voices (the race check runs this).
#include "Libs/SoundSystem/Sdl/SdlSoundDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
// The tests open devices of their own, so the fixture is told not to start the sound system's.
class SdlSoundDeviceTest : public cSoundTest
{
  protected:
    bool StartsSound() const override { return false; }
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver name is set before the base set-up and removed after the base tear-down, so
        // it covers whatever SDL does in between.
        cSoundTest::SetUp();
    }
    void TearDown() override
    {
        cSoundTest::TearDown();
        ::unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlSoundDeviceTest, TheLatencySizesSdlsBlock)
{
    cSdlSoundDevice device;
    ASSERT_TRUE(device.Open("redist", kRate, 16, 2));
    EXPECT_EQ(device.GetOutputBlockFrames(), 1024) << "one fragment of 25 ms until the latency is set";
    struct Case
    {
        int32_t milliseconds;
        int32_t frames; // a power of two within the latency's frames
    };
    // At 44100 Hz, for example, 60 ms is 2646 frames, and 2048 is the largest power of two within
    // it; 10 ms is 441 frames, giving 256. Zero and negative values land on the lower bound, 1000
    // ms on the upper. The repeated 60 checks that the block comes back down.
    const Case kCases[] = {{60, 2048}, {100, 4096}, {25, 1024}, {10, 256}, {0, 256}, {-5, 256}, {1000, 8192}, {60, 2048}};
    for (const Case& c : kCases)
    {
        device.SetLatency(c.milliseconds);
        EXPECT_EQ(device.GetOutputBlockFrames(), c.frames) << c.milliseconds << " ms";
    }
    device.Close();
    EXPECT_EQ(device.GetOutputBlockFrames(), 0);
}

TEST_F(SdlSoundDeviceTest, SdlsThreadMixesWhileTheMainThreadChangesVoices)
{
    WriteTone("tone.wav", 0.5);
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    sample->Load();
    cSdlSoundDevice device;
    ASSERT_TRUE(device.Open("redist", kRate, 16, 2));
    ASSERT_TRUE(device.SelectProvider(0));
    device.SetLatency(25);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    int32_t round = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        // The position steps through x = 0 to 6, so the placed voice differs from round to round.
        const tVec3 at(float(round % 7), 0.0f, 1.0f), still;
        cDeviceVoice* loop = device.PlaySample(sample->GetData(), 0, 0.5f, 0, 0, nullptr);
        cDeviceVoice* placed =
            device.Play3DSample(sample->GetData(), 0, 1.0f, 0, 0, nullptr, &at, &still, 1.0f, 100.0f);
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(placed, nullptr);
        for (int32_t step = 0; step < 5; ++step)
        {
            // Volume goes from 0 to 0.4 and rate from 22050 to 38050 while SDL's thread may be
            // mixing the voice.
            device.SetParameters(loop, 0.1f * float(step), 0, 22050 + 4000 * step, nullptr);
            device.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Both voices are released while the output still runs, which exercises removal against
        // the mixing thread.
        device.ReleaseVoice(loop);
        device.ReleaseVoice(placed);
        ++round;
    }
    EXPECT_GT(round, 0);
    device.Close();
}
} // namespace
