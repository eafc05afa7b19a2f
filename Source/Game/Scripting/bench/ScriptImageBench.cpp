// The level script saved and read back with a 64 KB data section: the host's image written beside the
// archive's file and its properties, then the read: the program loaded again and the image put into its
// data section (µs per save and restore). Beside it the least the same work can cost: the 64 KB written
// to a file and read back into memory, and the program's file read, with no archive and no machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"
#include "TestSupport/BenchWork.h"

namespace
{
// 16 384 cells of 4 bytes make 65 536 bytes, the 64 KB being measured.
constexpr int32_t kDataCells = 16 * 1024;

// The .space count repeats kDataCells. The check after the restore reads cell kDataCells - 1, so
// the two must change together.
constexpr const char* kProgram = R"(
.public main
main:
    proc
    zero.pri
    retn
.data
globals: .space 16384
)";

struct sSaved
{
    // Must stay the first member: members are initialised in declaration order, and both paths
    // below are built from the folder.
    Platform::TemporaryDirectory folder;
    std::string program = folder.GetPath() + "/bench.amx";
    std::string level = folder.GetPath() + "/bench.save";
    std::unique_ptr<cGameScript> script;
};

sSaved& Saved()
{
    static sSaved* held = nullptr;
    if (held != nullptr)
        return *held;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    RegisterGameNatives();
    held = new sSaved;
    const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kProgram);
    if (FILE* file = std::fopen(held->program.c_str(), "wb"))
    {
        std::fwrite(assembled.image.data(), 1, assembled.image.size(), file);
        // Closing writes out the buffered bytes, so Load finds the whole program.
        std::fclose(file);
    }
    held->script = std::make_unique<cGameScript>();
    held->script->Load(held->program.c_str());
    // Values the restore must bring back.
    std::span<Platform::Amx::Cell> data = held->script->GetMachine()->DataCells();
    // Each cell gets its own value, so a shifted or empty image shows: the last one, 16 383, holds
    // 114 681.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = Platform::Amx::Cell(i * 7);
    return *held;
}

// Gives an empty vector when the file cannot be opened.
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[16384];
        // A read of 0 bytes ends the loop: 64 KB takes four full buffers and then the empty read.
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}
} // namespace

static void BM_ScriptImageSaveAndRestore64KB(benchmark::State& state)
{
    sSaved& saved = Saved();
    int64_t restoredBytes = 0;
    for (auto _ : state)
    {
        {
            // The writing archive and file live in a block of their own, so they are gone before
            // the reading ones are made.
            cInfArchive archive;
            // The archive needs the save's path because the script's image goes into a file beside
            // it. The reading archive below is given the same path to find that image.
            const cArchiveFilePath named(archive, saved.level.c_str());
            cInfFile file;
            cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
            archive.WriteNamed(context, saved.script.get(), cString());
            file.WriteFile(saved.level.c_str());
        }
        cInfFile file{cString(saved.level.c_str())};
        cInfArchive archive;
        const cArchiveFilePath named(archive, saved.level.c_str());
        cGameScript restored;
        archive.RegisterObject(&restored);
        // The script is the one object written under the root, so its section is at index 0.
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        restored.Serialize(context);
        // Only a restore that brought back the last cell's value is counted, so a failure lowers
        // the reported bytes. GetVoltInit comes first, so the machine's data is not touched when
        // it is false.
        if (restored.GetVoltInit() && restored.GetMachine()->DataCells()[kDataCells - 1] == (kDataCells - 1) * 7)
            restoredBytes += int64_t(restored.GetMachine()->DataCells().size() * 4);
    }
    ReportWork(state, "restored bytes/iter", double(restoredBytes) / double(state.iterations()));
}
BENCHMARK(BM_ScriptImageSaveAndRestore64KB)->Unit(benchmark::kMicrosecond);

static void BM_ScriptImagePlainFileBaseline(benchmark::State& state)
{
    sSaved& saved = Saved();
    const std::string path = saved.folder.GetPath() + "/plain.bin";
    // Taken once, since nothing in the loop changes the script or its data.
    const std::span<Platform::Amx::Cell> data = saved.script->GetMachine()->DataCells();
    int64_t restoredBytes = 0;
    for (auto _ : state)
    {
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(data.data(), 4, data.size(), file);
            std::fclose(file);
        }
        // The restore loads the program again, so the baseline pays for reading that file too. Its
        // content is not used, and DoNotOptimize below keeps the read from being discarded.
        const std::vector<uint8_t> program = ReadWhole(saved.program);
        const std::vector<uint8_t> back = ReadWhole(path);
        benchmark::DoNotOptimize(program.data());
        // Counts the data alone, without the program, so the figure compares with the one from the
        // save and restore.
        restoredBytes += int64_t(back.size());
    }
    ReportWork(state, "restored bytes/iter", double(restoredBytes) / double(state.iterations()));
}
BENCHMARK(BM_ScriptImagePlainFileBaseline)->Unit(benchmark::kMicrosecond);
