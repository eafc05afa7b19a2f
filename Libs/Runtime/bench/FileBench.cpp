// ReadString over a string of 1.5 to 6 MB that has no terminator: the read grows its text chunk by
// chunk, which must stay linear in the string's length (the fitted complexity says so).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
struct tFileBenchFolder
{
    tFileBenchFolder() { Platform::SetCurrentDirectory(folder.GetPath()); }
    Platform::TemporaryDirectory folder;
};

void ReadStringUnterminated(benchmark::State& state)
{
    static tFileBenchFolder folder;
    const std::string name = "Unterminated" + std::to_string(state.range(0)) + ".bin";
    {
        const std::vector<char> bytes(size_t(state.range(0)), 'n');
        cFile file(name.c_str(), cFile::kAccessWrite);
        file.Write(bytes.data(), int32_t(bytes.size()));
    }
    int64_t read = 0;
    for (auto _ : state)
    {
        cFile file(name.c_str(), cFile::kAccessRead);
        benchmark::DoNotOptimize(file.ReadString().GetLength());
        read += file.GetPosition();
    }
    state.SetComplexityN(state.range(0));
    ReportWork(state, "bytes read", double(read));
}
BENCHMARK(ReadStringUnterminated)
    ->Arg(1536 << 10)
    ->Arg(3 << 20)
    ->Arg(6 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace
