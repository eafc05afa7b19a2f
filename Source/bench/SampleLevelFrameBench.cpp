// The program's frame on OpenGL (llvmpipe): the sample level's frame against the frame with no level, in
// one run. The processor time of a frame is what a run of many frames costs over a run of few, the
// level's load and the program's start cancelling out (the child's time, every thread of llvmpipe's
// with it). The program counts its draws, triangles and drawn pixels when QV_GL_STATISTICS names a
// file; the same difference gives them per frame. Counting the pixels keeps an occlusion query open,
// which adds to every pixel's work (a sixth more instructions in the level's frame), so the timed runs
// count nothing and a second pair of runs counts. QV_BENCH_PROGRAM runs another build of the program (an
// older commit's, for a before and after; one that counts nothing gives its times alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/BenchWork.h"

namespace
{
struct tRun
{
    double seconds = 0.0;
    std::map<std::string, double> counts;
};

class cSampleRuns
{
public:
    cSampleRuns()
    {
        std::filesystem::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), std::filesystem::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (m_Folder.GetPath() + "/config").c_str(), 1);
        m_Statistics = m_Folder.GetPath() + "/gl-statistics.txt";
        const char* program = std::getenv("QV_BENCH_PROGRAM");
        m_Program = program != nullptr ? program : QV_PROGRAM;
    }

    // The program run for that many frames, with the sample level or without one, counting what it draws
    // or not; false with the reason.
    bool Play(bool level, bool counted, int32_t frames, tRun& run, std::string& error)
    {
        if (counted)
            ::setenv("QV_GL_STATISTICS", m_Statistics.c_str(), 1);
        else
            ::unsetenv("QV_GL_STATISTICS");
        Platform::ChildProcessRun child;
        child.program = m_Program;
        child.arguments = {"-gfx", "gl", "-frames", std::to_string(frames)};
        if (level)
            child.arguments.insert(child.arguments.end(), {"-level", "levels/Sample.lvl"});
        child.folder = m_Folder.GetPath();
        child.outputFile = m_Folder.GetPath() + "/qv-output.txt";
        std::filesystem::remove(m_Statistics);
        int32_t exitCode = -1;
        if (!Platform::RunChildProcess(child, exitCode, &error, &run.seconds))
            return false;
        if (exitCode != 0)
        {
            error = m_Program + " ended with " + std::to_string(exitCode) + " (see " + child.outputFile + ")";
            return false;
        }
        run.counts.clear();
        std::ifstream file(m_Statistics);
        std::string name;
        double value = 0.0;
        while (file >> name >> value)
            run.counts[name] = value;
        return true;
    }

private:
    Platform::TemporaryDirectory m_Folder;
    std::string m_Statistics;
    std::string m_Program;
};

struct tFrame
{
    double seconds = 0.0;
    std::map<std::string, double> counts;
};

// A frame's cost: the long run less the short one, over the frames between them; its time from runs that
// count nothing, its counts from a pair that counts.
bool MeasureFrame(cSampleRuns& runs, bool level, int32_t few, int32_t many, tFrame& frame, std::string& error)
{
    tRun shortRun;
    tRun longRun;
    tRun shortCounted;
    tRun longCounted;
    if (!runs.Play(level, false, few, shortRun, error) || !runs.Play(level, false, many, longRun, error) ||
        !runs.Play(level, true, few, shortCounted, error) || !runs.Play(level, true, many, longCounted, error))
        return false;
    const double frames = double(many - few);
    frame.seconds = (longRun.seconds - shortRun.seconds) / frames;
    for (const auto& [name, value] : longCounted.counts)
        frame.counts[name] = (value - shortCounted.counts[name]) / frames;
    return true;
}

void BM_SampleLevelFrameAgainstNoLevel(benchmark::State& state)
{
    // The frame without a level costs a tenth of the level's: more of them keep its figure as steady.
    const bool testSize = std::getenv("QV_BENCH_TEST_SIZE") != nullptr;
    const int32_t few = testSize ? 2 : 40;
    const int32_t many = testSize ? 4 : 340;
    const int32_t manyEmpty = testSize ? 4 : 1040;
    cSampleRuns runs;
    tFrame level;
    tFrame empty;
    for (auto _ : state)
    {
        std::string error;
        if (!MeasureFrame(runs, false, few, manyEmpty, empty, error) ||
            !MeasureFrame(runs, true, few, many, level, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(level.seconds);
    }
    state.counters["no_level_ms"] = empty.seconds * 1e3;
    state.counters["level_ms"] = level.seconds * 1e3;
    state.counters["ratio"] = empty.seconds > 0.0 ? level.seconds / empty.seconds : 0.0;
    state.counters["no_level_draws"] = empty.counts["draws"];
    state.counters["no_level_pixels"] = empty.counts["pixels"];
    // An older build of the program (QV_BENCH_PROGRAM) may count nothing: its figures stand alone.
    if (level.counts.empty() && std::getenv("QV_BENCH_PROGRAM") != nullptr)
        return;
    ReportWork(state, "frames", level.counts["presents"] * double(many - few));
    ReportWork(state, "draws", level.counts["draws"]);
    ReportWork(state, "triangles", level.counts["triangles"]);
    ReportWork(state, "pixels", level.counts["pixels"]);
}
// The machine is shared: the median of three.
BENCHMARK(BM_SampleLevelFrameAgainstNoLevel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(std::getenv("QV_BENCH_TEST_SIZE") != nullptr ? 1 : 3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
} // namespace
