// The program's frame on OpenGL (llvmpipe): the sample level's frame against the frame with no level, in
// one run. The program itself measures the frames after the first few up to its last (QV_GL_STATISTICS
// with QV_GL_STATISTICS_FROM): their processor time, every thread of llvmpipe's with it, and their draws,
// triangles and drawn pixels, without the level's load or the shutdown. Counting the pixels keeps an
// occlusion query open, which adds to every pixel's work (a sixth more instructions in the level's frame),
// so the timed run counts no pixels and a second run counts them. QV_BENCH_PROGRAM runs another build of
// the program (for a before and after; it must measure its frames as this one does).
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

    // The program run for that many frames, with the sample level or without one, measuring those after the
    // first few, counting their pixels or not; false with the reason.
    bool Play(bool level, bool pixels, int32_t few, int32_t frames, tRun& run, std::string& error)
    {
        ::setenv("QV_GL_STATISTICS", m_Statistics.c_str(), 1);
        ::setenv("QV_GL_STATISTICS_FROM", std::to_string(few).c_str(), 1);
        ::setenv("QV_GL_STATISTICS_PIXELS", pixels ? "1" : "0", 1);
        Platform::ChildProcessRun child;
        child.program = m_Program;
        child.arguments = {"-gfx", "gl", "-frames", std::to_string(frames)};
        if (level)
            child.arguments.insert(child.arguments.end(), {"-level", "levels/Sample.level"});
        child.folder = m_Folder.GetPath();
        child.outputFile = m_Folder.GetPath() + "/qv-output.txt";
        std::filesystem::remove(m_Statistics);
        int32_t exitCode = -1;
        if (!Platform::RunChildProcess(child, exitCode, &error))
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
        if (run.counts.count("processor_seconds") == 0)
        {
            error = m_Program + " did not measure its frames (an older build?)";
            return false;
        }
        run.seconds = run.counts["processor_seconds"];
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

// A frame's cost: the measured frames' time from a run that counts no pixels, its counts from one that does.
bool MeasureFrame(cSampleRuns& runs, bool level, int32_t few, int32_t many, tFrame& frame, std::string& error)
{
    tRun timed;
    tRun counted;
    if (!runs.Play(level, false, few, many, timed, error) || !runs.Play(level, true, few, many, counted, error))
        return false;
    const double frames = double(many - few);
    frame.seconds = timed.seconds / frames;
    frame.counts.clear();
    for (const auto& [name, value] : counted.counts)
        if (name != "processor_seconds")
            frame.counts[name] = value / frames;
    return true;
}

void BM_SampleLevelFrameAgainstNoLevel(benchmark::State& state)
{
    // The frame without a level costs a fifth of the level's: more of them keep its figure as steady.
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
    // A frame measured as taking no time measured nothing.
    ReportWork(state, "no_level_ms", empty.seconds * 1e3);
    ReportWork(state, "level_ms", level.seconds * 1e3);
    state.counters["ratio"] = empty.seconds > 0.0 ? level.seconds / empty.seconds : 0.0;
    state.counters["no_level_draws"] = empty.counts["draws"];
    state.counters["no_level_pixels"] = empty.counts["pixels"];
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
