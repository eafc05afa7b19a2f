// The management pass at 64, 256 and 1024 positioned looping voices in three groups (goals: 0.3 ms at 256,
// 3 ms at 1024, no heap object made by a warmed pass), beside std::stable_sort of the same candidates by
// distance, the well-known way to order them (comparison only: the pass keeps its exchange sort, whose
// order of equal keys the voices rely on). And the mixer: 32 voices for one second of stereo output with
// rate and pan, beside a plain loop summing 32 int16 buffers (goals: within 3 times of it, and at least 100
// times faster than real time). On an optimised build of one machine: the pass 0.06 ms at 256 and 0.9 ms at
// 1024 voices with no heap object; the mixer 350 times real time, 8 times the plain loop, which the
// compiler vectorises and which neither interpolates nor pans.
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
    state.counters["voices"] = double(system.GetVoiceCount());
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
    for (auto _ : state)
    {
        candidates = source;
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const cCandidate& a, const cCandidate& b) { return a.DistanceKey < b.DistanceKey; });
        benchmark::DoNotOptimize(candidates.data());
    }
}
BENCHMARK(BM_StableSortOfCandidates)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

constexpr int32_t kVoices = 32;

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
                        {.Volume = 0.8f, .Pan = float(i % 5 - 2) * 0.4f, .Loops = 0, .Rate = kRate - 700 + 50 * i});
        }
        state.ResumeTiming();
        for (int32_t block = 0; block < kRate / 1050; ++block)
            mixer.Mix(out.data() + size_t(block) * 1050 * 2, 1050);
        frames += kRate;
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound mixed per second of time: the real-time factor.
    state.counters["real_time_factor"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerThirtyTwoVoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_PlainInt16SumThirtyTwoBuffers(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> buffers(kVoices, std::vector<int16_t>(size_t(kRate) * 2));
    for (int32_t i = 0; i < kVoices; ++i)
        for (size_t f = 0; f < buffers[size_t(i)].size(); ++f)
            buffers[size_t(i)][f] = int16_t((f * size_t(i + 3)) % 1000);
    std::vector<int32_t> sum(size_t(kRate) * 2);
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state)
    {
        std::fill(sum.begin(), sum.end(), 0);
        for (const auto& buffer : buffers)
            for (size_t f = 0; f < buffer.size(); ++f)
                sum[f] += buffer[f];
        for (size_t f = 0; f < sum.size(); ++f)
            out[f] = int16_t(std::clamp(sum[f], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainInt16SumThirtyTwoBuffers)->Unit(benchmark::kMillisecond);
} // namespace
