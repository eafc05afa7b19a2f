// The mixer at exactly the output rate (eight looping mono voices into a stereo block of 1024 frames) beside a
// plain loop doing the same work: each voice's samples times its two gains, summed and saturated to 16 bits.
// Then the same at half the output rate, beside a plain loop interpolating linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Audio/SoundMixer.h"
#include "Platform/Audio/SoundSource.h"
#include "Platform/Audio/WavFile.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/WaveImage.h"

namespace
{
constexpr int32_t kRate = 44100;
constexpr int32_t kVoices = 8;
constexpr size_t kBlock = 1024;
constexpr size_t kSourceFrames = 44100;
constexpr int32_t kSourceRate = 22050; // of the rate-converted voices

std::vector<int16_t> Noise(uint32_t seed)
{
    std::vector<int16_t> samples(kSourceFrames);
    for (int16_t& s : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        s = int16_t(int32_t(seed >> 16) / 8); // headroom for eight voices
    }
    return samples;
}

// Eight looping mono voices of the given rate through the mixer.
void MixEightVoices(benchmark::State& state, uint32_t sourceRate)
{
    std::vector<std::vector<uint8_t>> images;
    Platform::cSoundMixer mixer(kRate, 2);
    for (int32_t v = 0; v < kVoices; ++v)
    {
        images.push_back(AudioTest::MakeWave({.Rate = sourceRate}, Noise(uint32_t(v + 1))));
        Platform::PcmSound sound;
        std::string error;
        Platform::ParseWav(images.back().data(), images.back().size(), sound, error);
        mixer.Start(Platform::MakePcmSource(sound), 0, {.Volume = 0.8f, .Pan = -0.3f + 0.1f * float(v), .Loops = 0});
    }
    std::vector<int16_t> out(kBlock * 2);
    double frames = 0.0;
    for (auto _ : state)
    {
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        frames += double(kBlock) * kVoices;
    }
    ReportWork(state, "voice_frames", frames);
}

// The plain loops' sources and gains, the mixer's for the same voices.
struct PlainVoices
{
    std::vector<std::vector<int16_t>> Sources;
    std::vector<int32_t> Left, Right;
    PlainVoices()
    {
        for (int32_t v = 0; v < kVoices; ++v)
        {
            Sources.push_back(Noise(uint32_t(v + 1)));
            const float pan = -0.3f + 0.1f * float(v);
            Left.push_back(int32_t(0.8f * std::min(1.0f, 1.0f - pan) * 32768.0f + 0.5f));
            Right.push_back(int32_t(0.8f * std::min(1.0f, 1.0f + pan) * 32768.0f + 0.5f));
        }
    }
};

void BM_MixerAtTheOutputRate(benchmark::State& state) { MixEightVoices(state, uint32_t(kRate)); }
BENCHMARK(BM_MixerAtTheOutputRate);

void BM_PlainLoopAtTheOutputRate(benchmark::State& state)
{
    PlainVoices voices;
    const auto& sources = voices.Sources;
    const auto& left = voices.Left;
    const auto& right = voices.Right;
    std::vector<int32_t> sum(kBlock * 2);
    std::vector<int16_t> out(kBlock * 2);
    size_t position = 0;
    double frames = 0.0;
    for (auto _ : state)
    {
        std::fill(sum.begin(), sum.end(), 0);
        for (int32_t v = 0; v < kVoices; ++v)
        {
            const int16_t* source = sources[size_t(v)].data();
            for (size_t f = 0, at = position; f < kBlock; ++f, at = at + 1 == kSourceFrames ? 0 : at + 1)
            {
                sum[2 * f] += (source[at] * left[size_t(v)]) >> 15;
                sum[2 * f + 1] += (source[at] * right[size_t(v)]) >> 15;
            }
        }
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
        position = (position + kBlock) % kSourceFrames;
        benchmark::DoNotOptimize(out.data());
        frames += double(kBlock) * kVoices;
    }
    ReportWork(state, "voice_frames", frames);
}
BENCHMARK(BM_PlainLoopAtTheOutputRate);

// The mixer converting eight looping mono voices of 22050 Hz (a frame step of 0.5) beside a plain loop doing
// the same rate conversion by linear interpolation, the way the mixer did before its windowed-sinc taps.

void BM_MixerConvertingTheRate(benchmark::State& state) { MixEightVoices(state, uint32_t(kSourceRate)); }
BENCHMARK(BM_MixerConvertingTheRate);

void BM_LinearLoopConvertingTheRate(benchmark::State& state)
{
    PlainVoices voices;
    for (auto& source : voices.Sources)
        source.push_back(source.front()); // the frame after the last, for the loop
    const auto& sources = voices.Sources;
    const auto& left = voices.Left;
    const auto& right = voices.Right;
    constexpr uint64_t kEnd = uint64_t(kSourceFrames) << 32;
    const uint64_t step = (uint64_t(kSourceRate) << 32) / uint64_t(kRate);
    std::vector<int32_t> sum(kBlock * 2);
    std::vector<int16_t> out(kBlock * 2);
    uint64_t position = 0;
    double frames = 0.0;
    for (auto _ : state)
    {
        std::fill(sum.begin(), sum.end(), 0);
        for (int32_t v = 0; v < kVoices; ++v)
        {
            const int16_t* source = sources[size_t(v)].data();
            uint64_t at = position;
            for (size_t f = 0; f < kBlock; ++f, at = at + step >= kEnd ? at + step - kEnd : at + step)
            {
                const size_t i = size_t(at >> 32);
                const int32_t t = int32_t((at >> 17) & 0x7fff);
                const int32_t a = source[i], b = source[i + 1];
                const int32_t value = a + (((b - a) * t) >> 15);
                sum[2 * f] += (value * left[size_t(v)]) >> 15;
                sum[2 * f + 1] += (value * right[size_t(v)]) >> 15;
            }
        }
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
        position = (position + step * kBlock) % kEnd;
        benchmark::DoNotOptimize(out.data());
        frames += double(kBlock) * kVoices;
    }
    ReportWork(state, "voice_frames", frames);
}
BENCHMARK(BM_LinearLoopConvertingTheRate);
} // namespace
