#include "Platform/Audio/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport/WaveImage.h"

using namespace AudioTest;

namespace
{
constexpr int32_t kRate = 44100;

class MixerTest : public ::testing::Test
{
protected:
    // A mono tone of full amplitude at kRate.
    std::unique_ptr<Platform::SoundSource> Tone(double seconds, double amplitude = 1.0, int32_t channels = 1)
    {
        m_Images.push_back(MakeWave({.Channels = uint16_t(channels)}, Sine(440.0, seconds, kRate, channels, amplitude)));
        Platform::PcmSound sound;
        std::string error;
        EXPECT_TRUE(Platform::ParseWav(m_Images.back().data(), m_Images.back().size(), sound, error));
        return Platform::MakePcmSource(sound);
    }
    std::vector<int16_t> Render(Platform::cSoundMixer& mixer, double seconds)
    {
        std::vector<int16_t> out(size_t(seconds * kRate) * size_t(mixer.GetChannels()));
        mixer.Mix(out.data(), out.size() / size_t(mixer.GetChannels()));
        return out;
    }
    // Frames until the last sample that is not silent.
    static size_t SoundingFrames(const std::vector<int16_t>& out, int32_t channels)
    {
        size_t last = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0)
                last = i / size_t(channels) + 1;
        return last;
    }
    std::vector<std::vector<uint8_t>> m_Images;
};

// A ramp is its own straight line: the frames between its frames take values within a step of that line (the
// phases of the interpolation are 1/256 of a frame apart), where the nearest frame's value would make steps. Started part way in, so that every
// tap of the interpolation lies on the ramp.
TEST_F(MixerTest, ARateConvertedVoiceTakesTheValuesBetweenItsFrames)
{
    std::vector<int16_t> ramp;
    for (int16_t v = 0; v < 64; ++v)
        ramp.push_back(int16_t(v * 500));
    m_Images.push_back(MakeWave({}, ramp));
    struct Case
    {
        int32_t rate;
        std::vector<int16_t> first; // the first output frames
    };
    const Case kCases[] = {
        {kRate, {8000, 8500, 9000, 9500, 10000}},
        {kRate / 2, {8000, 8250, 8500, 8750, 9000}},
        {kRate * 3 / 4, {8000, 8376, 8750, 9124, 9500}},
        {kRate / 4, {8000, 8124, 8250, 8376, 8500}},
        {kRate * 2, {8000, 9000, 10000, 11000, 12000}},
        {kRate * 5 / 7, {8000, 8356, 8713, 9070, 9428}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.rate);
        Platform::PcmSound sound;
        std::string error;
        ASSERT_TRUE(Platform::ParseWav(m_Images.back().data(), m_Images.back().size(), sound, error)) << error;
        Platform::cSoundMixer mixer(kRate, 1);
        mixer.Start(Platform::MakePcmSource(sound), 16, {.Rate = c.rate});
        const std::vector<int16_t> out = Render(mixer, double(c.first.size()) / kRate);
        EXPECT_EQ(out, c.first);
    }
}

// A tone near the top of a low-rate sound, mixed to a higher rate: its images (the tone mirrored about the
// multiples of the source's rate) lie at least 40 dB under it. Linear interpolation leaves the first one
// about 3 dB under.
TEST_F(MixerTest, TheImagesOfARateConvertedToneLieFarBelowIt)
{
    struct Case
    {
        int32_t sourceRate;
        int32_t outputRate;
        double tone;
    };
    const Case kCases[] = {{11025, 44100, 5000.0}, {11025, 48000, 5000.0}, {22050, 44100, 9000.0}, {8000, 44100, 3000.0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.tone << " Hz at " << c.sourceRate << " to " << c.outputRate);
        m_Images.push_back(MakeWave({.Rate = uint32_t(c.sourceRate)}, Sine(c.tone, 1.0, c.sourceRate, 1, 0.5)));
        Platform::PcmSound sound;
        std::string error;
        ASSERT_TRUE(Platform::ParseWav(m_Images.back().data(), m_Images.back().size(), sound, error)) << error;
        Platform::cSoundMixer mixer(c.outputRate, 1);
        mixer.Start(Platform::MakePcmSource(sound), 0, {});
        std::vector<int16_t> out(size_t(c.outputRate) / 2);
        mixer.Mix(out.data(), out.size());
        // The level at one frequency, through a Hann window over 8192 frames from 0.1 s on.
        constexpr size_t kWindow = 8192;
        auto level = [&](double hz) {
            double re = 0.0, im = 0.0;
            for (size_t n = 0; n < kWindow; ++n)
            {
                const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(n) / kWindow);
                const double x = w * out[size_t(c.outputRate) / 10 + n];
                const double phase = 2.0 * std::numbers::pi * hz * double(n) / c.outputRate;
                re += x * std::cos(phase);
                im -= x * std::sin(phase);
            }
            return std::hypot(re, im);
        };
        const double tone = level(c.tone);
        EXPECT_GT(tone, 0.25 * 32767 * kWindow / 4); // the tone itself passes (within 6 dB)
        for (int32_t k = 1; k * c.sourceRate - c.tone < c.outputRate / 2.0; ++k)
            for (double image : {k * c.sourceRate - c.tone, k * c.sourceRate + c.tone})
                if (image < c.outputRate / 2.0)
                {
                    SCOPED_TRACE(image);
                    EXPECT_LT(20.0 * std::log10(level(image) / tone), -40.0);
                }
    }
}

// At exactly the output rate every output frame is a source frame times the channel's gain (of 32768), for
// each shape of source and output, also after a start part way in.
TEST_F(MixerTest, AVoiceAtTheOutputRateGivesItsOwnFramesTimesItsGains)
{
    struct Case
    {
        int32_t sourceChannels;
        int32_t outputChannels;
        int64_t startFrame;
    };
    const Case kCases[] = {{1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 333}, {1, 2, 4095}};
    constexpr int32_t kLeftGain = 19661;  // 0.6 of 32768: panned left by 0.4, the left keeps the volume
    constexpr int32_t kRightGain = 11796; // 0.6 x 0.6
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.sourceChannels << " to " << c.outputChannels << " from " << c.startFrame);
        std::vector<int16_t> noise;
        uint32_t state = 12345;
        for (int32_t i = 0; i < 4096 * c.sourceChannels; ++i)
        {
            state = state * 1664525u + 1013904223u;
            noise.push_back(int16_t(state >> 16));
        }
        m_Images.push_back(MakeWave({.Channels = uint16_t(c.sourceChannels)}, noise));
        Platform::PcmSound sound;
        std::string error;
        ASSERT_TRUE(Platform::ParseWav(m_Images.back().data(), m_Images.back().size(), sound, error)) << error;
        Platform::cSoundMixer mixer(kRate, c.outputChannels);
        mixer.Start(Platform::MakePcmSource(sound), c.startFrame, {.Volume = 0.6f, .Pan = -0.4f});
        const size_t frames = 4096 - size_t(c.startFrame);
        std::vector<int16_t> out(frames * size_t(c.outputChannels));
        mixer.Mix(out.data(), frames);
        for (size_t f = 0; f < frames; ++f)
        {
            const size_t at = (size_t(c.startFrame) + f) * size_t(c.sourceChannels);
            const int32_t left = noise[at];
            const int32_t right = c.sourceChannels == 2 ? noise[at + 1] : left;
            if (c.outputChannels == 1)
                ASSERT_EQ(out[f], (((left + right) >> 1) * kLeftGain) >> 15) << f;
            else
            {
                ASSERT_EQ(out[2 * f], (left * kLeftGain) >> 15) << f;
                ASSERT_EQ(out[2 * f + 1], (right * kRightGain) >> 15) << f;
            }
        }
    }
}

TEST_F(MixerTest, HalfTheVolumeGivesHalfTheLevel)
{
    Platform::cSoundMixer full(kRate, 2), half(kRate, 2);
    full.Start(Tone(1.0), 0, {});
    half.Start(Tone(1.0), 0, {.Volume = 0.5f});
    const std::vector<int16_t> a = Render(full, 1.0), b = Render(half, 1.0);
    const double ratio = Rms(b, 2, 0, 0, kRate) / Rms(a, 2, 0, 0, kRate);
    EXPECT_NEAR(ratio, 0.5, 0.005);
}

TEST_F(MixerTest, LoopsAndRateSetHowLongAVoiceSounds)
{
    struct Case
    {
        const char* name;
        Platform::MixParameters parameters;
        double seconds;
    };
    const Case cases[] = {
        {"once", {}, 1.0},
        {"three loops", {.Loops = 3}, 3.0},
        {"twice the rate", {.Rate = 2 * kRate}, 0.5},
        {"three loops at twice the rate", {.Loops = 3, .Rate = 2 * kRate}, 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::cSoundMixer mixer(kRate, 2);
        const auto voice = mixer.Start(Tone(1.0), 0, c.parameters);
        const std::vector<int16_t> out = Render(mixer, 4.0);
        EXPECT_NEAR(double(SoundingFrames(out, 2)) / kRate, c.seconds, 0.002);
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }
}

TEST_F(MixerTest, AVoiceWithoutEndPlaysUntilStopped)
{
    Platform::cSoundMixer mixer(kRate, 1);
    const auto voice = mixer.Start(Tone(0.1), 0, {.Loops = 0});
    const std::vector<int16_t> out = Render(mixer, 1.0);
    EXPECT_GT(Rms(out, 1, 0, size_t(0.9 * kRate), size_t(0.1 * kRate)), 10000.0);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_EQ(mixer.GetVoiceCount(), 0u);
    EXPECT_EQ(Rms(Render(mixer, 0.1), 1, 0, 0, 4410), 0.0);
}

TEST_F(MixerTest, PanSplitsTheChannels)
{
    struct Case
    {
        float pan;
        double left;
        double right;
    };
    const Case cases[] = {{-1.0f, 1.0, 0.0}, {0.0f, 1.0, 1.0}, {1.0f, 0.0, 1.0}, {0.5f, 0.5, 1.0}};
    Platform::cSoundMixer reference(kRate, 2);
    reference.Start(Tone(0.5), 0, {});
    const double full = Rms(Render(reference, 0.5), 2, 0, 0, kRate / 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pan);
        Platform::cSoundMixer mixer(kRate, 2);
        mixer.Start(Tone(0.5), 0, {.Pan = c.pan});
        const std::vector<int16_t> out = Render(mixer, 0.5);
        EXPECT_NEAR(Rms(out, 2, 0, 0, kRate / 2) / full, c.left, 0.01);
        EXPECT_NEAR(Rms(out, 2, 1, 0, kRate / 2) / full, c.right, 0.01);
    }
}

TEST_F(MixerTest, TheSumSaturatesInsteadOfWrapping)
{
    Platform::cSoundMixer mixer(kRate, 1);
    for (int i = 0; i < 4; ++i)
        mixer.Start(Tone(0.2), 0, {});
    const std::vector<int16_t> out = Render(mixer, 0.2);
    // A quarter period in, every voice is near its positive peak: wrapping would give a negative value.
    const size_t peak = size_t(kRate / 440 / 4);
    EXPECT_EQ(out[peak], 32767);
    EXPECT_EQ(out[peak + size_t(kRate / 440 / 2)], -32768);
}

TEST_F(MixerTest, AStartPartWayWrapsRoundAndBandPassKeepsItsBand)
{
    Platform::cSoundMixer whole(kRate, 1), late(kRate, 1);
    whole.Start(Tone(1.0), 0, {});
    late.Start(Tone(1.0), kRate + kRate / 2, {});
    // Starting at 1.5 s of a 1 s sound is starting at 0.5 s: half of it sounds.
    EXPECT_NEAR(double(SoundingFrames(Render(late, 2.0), 1)) / kRate, 0.5, 0.002);
    Platform::cSoundMixer inBand(kRate, 1), outOfBand(kRate, 1);
    inBand.Start(Tone(0.5), 0, {.BandPass = true, .Centre = 440.0f, .Width = 100.0f});
    outOfBand.Start(Tone(0.5), 0, {.BandPass = true, .Centre = 4000.0f, .Width = 100.0f});
    const double passed = Rms(Render(inBand, 0.5), 1, 0, kRate / 4, kRate / 4);
    const double stopped = Rms(Render(outOfBand, 0.5), 1, 0, kRate / 4, kRate / 4);
    EXPECT_GT(passed, 20000.0);
    EXPECT_LT(stopped, passed * 0.05);
}
} // namespace
