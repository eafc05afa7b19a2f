// The management pass at 64, 256 and 1024 positioned looping voices in three groups (goals: 0.3 ms at 256,
// 3 ms at 1024, no heap object made by a warmed pass), beside std::stable_sort of the same candidates by
// distance, the well-known way to order them (comparison only: the pass keeps its exchange sort, whose
// order of equal keys the voices rely on). And the mixer: 32 voices for one second of stereo output with
// rate and pan, beside a plain loop that mixes the same 32 voices with the same gains and linear
// interpolation (goals: within 3 times of it, and at least 100 times faster than real time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Platform/Audio/SoundMixer.h"
#include "TestSupport/WaveImage.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kRate = 44100;

// Listener at the origin; voice i at a distance that scatters the keys.
float Distance(int32_t i)
{
    return float((i * 7919) % 997) * 0.1f;
}

void BM_ManagementPass(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Platform::TemporaryDirectory folder;
    const std::string previous = Platform::GetCurrentDirectory();
    Platform::SetCurrentDirectory(folder.GetPath());
    const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(440.0, 1.0, kRate, 1, 0.5));
    std::ofstream("tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    TimeSystem::Get()->Init();
    GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
    cSoundSystem system;
    auto device = std::make_unique<cHeadlessSoundDevice>();
    cHeadlessSoundDevice* driven = device.get();
    system.SetDevice(std::move(device));
    system.Init("Sound");
    system.SetListener(tMatrix4::Identity, tVec3());
    for (int32_t g = 1; g <= 3; ++g)
    {
        system.AddGroup("G");
        system.SetGroupPreferredVoices(g, 2);
        system.SetGroupMaxVoices(g, 8);
    }
    tCountedRef<cSampleResource> sample(new cSampleResource("tone.wav", false));
    std::vector<tCountedRef<cSoundVoice3D>> voices;
    for (int32_t i = 0; i < count; ++i)
    {
        voices.emplace_back(system.Create3DVoice(sample.Get(), 1 + i % 3));
        voices.back()->m_LoopCount = 0;
        voices.back()->m_Position = tVec3(Distance(i), 0.0f, 0.0f);
        system.StartVoice(voices.back().Get(), false);
    }
    system.ManageVoices(0.0f);
    system.ManageVoices(0.0f);
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t passes = 0;
    for (auto _ : state)
    {
        driven->AdvanceClock(0);
        system.ManageVoices(0.0f);
        ++passes;
    }
    state.counters["heap_objects_per_pass"] = double(GetBenchHeapObjects() - heapBefore) / double(passes);
    ReportWork(state, "voices", double(system.GetVoiceCount()));
    system.StopAll(true);
    system.Shutdown();
    voices.clear();
    Platform::SetCurrentDirectory(previous);
}
BENCHMARK(BM_ManagementPass)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

struct cCandidate
{
    void* Voice;
    float DistanceKey;
    bool Chosen;
};

void BM_StableSortOfCandidates(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    std::vector<cCandidate> source;
    for (int32_t i = 0; i < count; ++i)
        source.push_back({nullptr, Distance(i) * Distance(i), false});
    std::vector<cCandidate> candidates;
    candidates.reserve(source.size());
    int64_t sorted = 0;
    for (auto _ : state)
    {
        candidates = source;
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const cCandidate& a, const cCandidate& b) { return a.DistanceKey < b.DistanceKey; });
        benchmark::DoNotOptimize(candidates.data());
        sorted += candidates.front().DistanceKey <= candidates.back().DistanceKey ? int64_t(candidates.size()) : 0;
    }
    ReportWork(state, "candidates in order", double(sorted));
}
BENCHMARK(BM_StableSortOfCandidates)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

constexpr int32_t kVoices = 32;

// The voices' volume, pan and rate, shared by the mixer and its baseline.
constexpr float kVolume = 0.8f;
float PanOf(int32_t voice) { return float(voice % 5 - 2) * 0.4f; }
int32_t RateOf(int32_t voice) { return kRate - 700 + 50 * voice; }

// The sum of the magnitudes mixed: above zero when sound came out.
double Loudness(const std::vector<int16_t>& out)
{
    double sum = 0.0;
    for (int16_t sample : out)
        sum += std::abs(int32_t(sample));
    return sum;
}

std::vector<std::vector<uint8_t>>& Images()
{
    static std::vector<std::vector<uint8_t>> images = [] {
        std::vector<std::vector<uint8_t>> out;
        for (int32_t i = 0; i < kVoices; ++i)
            out.push_back(AudioTest::MakeWave({}, AudioTest::Sine(220.0 + 10.0 * i, 1.2, kRate, 1, 0.02)));
        return out;
    }();
    return images;
}

void BM_MixerThirtyTwoVoicesOneSecond(benchmark::State& state)
{
    std::vector<int16_t> out(size_t(kRate) * 2);
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Platform::cSoundMixer mixer(kRate, 2);
        for (int32_t i = 0; i < kVoices; ++i)
        {
            Platform::PcmSound sound;
            std::string error;
            Platform::ParseWav(Images()[size_t(i)].data(), Images()[size_t(i)].size(), sound, error);
            mixer.Start(Platform::MakePcmSource(sound), 0,
                        {.Volume = kVolume, .Pan = PanOf(i), .Loops = 0, .Rate = RateOf(i)});
        }
        state.ResumeTiming();
        for (int32_t block = 0; block < kRate / 1050; ++block)
            mixer.Mix(out.data() + size_t(block) * 1050 * 2, 1050);
        frames += kRate;
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound mixed per second of time: the real-time factor.
    state.counters["real_time_factor"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
    ReportWork(state, "loudness", Loudness(out));
}
BENCHMARK(BM_MixerThirtyTwoVoicesOneSecond)->Unit(benchmark::kMillisecond);

// The same voices mixed the plain way: each one's samples read at its rate with linear interpolation
// (32.32 fixed point), scaled by its left and right gains from volume and pan, summed, then clipped.
void BM_PlainMixOfThirtyTwoVoices(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> samples;
    for (int32_t i = 0; i < kVoices; ++i)
    {
        Platform::PcmSound sound;
        std::string error;
        Platform::ParseWav(Images()[size_t(i)].data(), Images()[size_t(i)].size(), sound, error);
        std::vector<int16_t> frames(size_t(sound.Frames));
        std::memcpy(frames.data(), sound.Data, frames.size() * sizeof(int16_t)); // mono, 16 bits
        samples.push_back(std::move(frames));
    }
    const auto gain = [](float value) { return int32_t(std::clamp(value, 0.0f, 1.0f) * 32768.0f + 0.5f); };
    std::vector<int32_t> sum(size_t(kRate) * 2);
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state)
    {
        std::fill(sum.begin(), sum.end(), 0);
        for (int32_t v = 0; v < kVoices; ++v)
        {
            const std::vector<int16_t>& frames = samples[size_t(v)];
            const float pan = PanOf(v);
            const int32_t left = gain(kVolume * std::min(1.0f, 1.0f - pan));
            const int32_t right = gain(kVolume * std::min(1.0f, 1.0f + pan));
            const uint64_t step = (uint64_t(RateOf(v)) << 32) / uint64_t(kRate);
            uint64_t position = 0;
            for (size_t f = 0; f < size_t(kRate) && (position >> 32) + 1 < frames.size(); ++f, position += step)
            {
                const size_t at = size_t(position >> 32);
                const int32_t t = int32_t((position >> 17) & 0x7fff);
                const int32_t sample = frames[at] + (((frames[at + 1] - frames[at]) * t) >> 15);
                sum[2 * f] += (sample * left) >> 15;
                sum[2 * f + 1] += (sample * right) >> 15;
            }
        }
        for (size_t f = 0; f < sum.size(); ++f)
            out[f] = int16_t(std::clamp(sum[f], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
    ReportWork(state, "loudness", Loudness(out));
}
BENCHMARK(BM_PlainMixOfThirtyTwoVoices)->Unit(benchmark::kMillisecond);
} // namespace
