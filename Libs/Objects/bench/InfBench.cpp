// Loading the bracketed text format: lexer + parser over a generated multi-megabyte document, the
// binary form of the same tree, and a plain read of the text file as the lower bound.
#include <benchmark/benchmark.h>

#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Runtime/File.h"
#include "TestSupport/BenchWork.h"

namespace
{
const char* const kTextName = "InfBench.inf";
const char* const kBinaryName = "InfBench.binf";

// About 4 MB of sections with numeric and text entries, written once per run.
int64_t Prepare()
{
    static int64_t size = 0;
    if (size != 0)
        return size;
    cInfFile file;
    for (int unit = 0; unit < 12000; ++unit)
    {
        cInfSection* section = file.GetRoot().AddSection(cString("Unit") + cString::InitFromInt(unit), &file);
        section->AddEntry("ObjectName")->AddValue(cString("Big Tank ") + cString::InitFromInt(unit));
        section->AddEntry("Speed")->AddValue(float(unit) * 0.25f);
        cInfEntry* position = section->AddEntry("Position");
        position->AddValue(float(unit) / 3.0f);
        position->AddValue(-12.5f);
        position->AddValue(1000.0f);
        section->AddEntry("Model")->AddValue("Tanks\\Heavy\\Body.mdl");
        cInfSection* weapon = section->AddSection("Weapon", &file);
        weapon->AddEntry("Damage")->AddValue(float(unit % 97));
        weapon->AddEntry("Range")->AddValue(0.1f * float(unit % 13));
        for (int i = 0; i < 8; ++i)
            weapon->AddEntry(cString("Slot") + cString::InitFromInt(i))->AddValue(cString("Ammo") + cString::InitFromInt(i));
    }
    file.WriteFile(kTextName);
    file.WriteBinaryFile(kBinaryName);
    size = GetFileSize(kTextName);
    return size;
}

void PlainRead(benchmark::State& state)
{
    const int64_t size = Prepare();
    std::string buffer(size_t(size), '\0');
    int64_t read = 0;
    for (auto _ : state)
    {
        cFile file(kTextName, cFile::kAccessRead);
        read += file.Read(buffer.data(), int32_t(size));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "bytes_read", double(read) / double(state.iterations()));
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

// The lower bound of BinaryLoad: the binary file read into memory, counted in the text form's bytes.
void PlainReadBinary(benchmark::State& state)
{
    const int64_t size = Prepare();
    const int64_t binarySize = GetFileSize(kBinaryName);
    std::string buffer(size_t(binarySize), '\0');
    int64_t read = 0;
    for (auto _ : state)
    {
        cFile file(kBinaryName, cFile::kAccessRead);
        read += file.Read(buffer.data(), int32_t(binarySize));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "bytes_read", double(read) / double(state.iterations()));
}
BENCHMARK(PlainReadBinary)->Unit(benchmark::kMillisecond);

void TextLoad(benchmark::State& state)
{
    const int64_t size = Prepare();
    int64_t sections = 0;
    for (auto _ : state)
    {
        cInfFile file(kTextName);
        sections += file.GetRoot().GetSectionCount();
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "root_sections", double(sections) / double(state.iterations()));
}
BENCHMARK(TextLoad)->Unit(benchmark::kMillisecond);

void BinaryLoad(benchmark::State& state)
{
    // Bytes of the text form, so that the figure compares with TextLoad for the same tree.
    const int64_t size = Prepare();
    int64_t sections = 0;
    for (auto _ : state)
    {
        cInfFile file(kBinaryName);
        sections += file.GetRoot().GetSectionCount();
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "root_sections", double(sections) / double(state.iterations()));
}
BENCHMARK(BinaryLoad)->Unit(benchmark::kMillisecond);

// Every section, entry and value through the member functions, as a reader of the whole tree does.
int64_t Visit(const cInfSection& section)
{
    int64_t seen = section.Name.GetLength();
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        for (int32_t v = 0; v < entry->GetValueCount(); ++v)
            seen += entry->GetValue(v).IsNumber ? 1 : entry->GetValue(v).Text.GetLength();
    }
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        seen += Visit(*section.GetSection(i));
    return seen;
}

// BinaryLoad with the whole tree visited: the binary form makes its sections when first visited.
void BinaryLoadAndVisit(benchmark::State& state)
{
    const int64_t size = Prepare();
    int64_t seen = 0;
    for (auto _ : state)
    {
        cInfFile file(kBinaryName);
        seen += Visit(file.GetRoot());
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "values_and_names_seen", double(seen) / double(state.iterations()));
}
BENCHMARK(BinaryLoadAndVisit)->Unit(benchmark::kMillisecond);

// Visit through views: the same names and values seen, none of them made.
int64_t VisitViews(const cInfSectionView& section)
{
    int64_t seen = int64_t(section.GetName().size());
    section.ForEachEntry([&](const cInfEntryView& entry) {
        entry.ForEachValue([&](const cInfValueView& value) { seen += value.IsNumber ? 1 : int64_t(value.Text.size()); });
    });
    section.ForEachSection([&](const cInfSectionView& child) { seen += VisitViews(child); });
    return seen;
}

// BinaryLoad with the whole tree visited through views, which read the document's bytes.
void BinaryLoadAndVisitViews(benchmark::State& state)
{
    const int64_t size = Prepare();
    int64_t seen = 0;
    for (auto _ : state)
    {
        cInfFile file(kBinaryName);
        seen += VisitViews(cInfSectionView(file.GetRoot()));
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "values_and_names_seen", double(seen) / double(state.iterations()));
}
BENCHMARK(BinaryLoadAndVisitViews)->Unit(benchmark::kMillisecond);

// The 32 bytes whose macro doubles itself at each use: bounded by the expansion budget, which grows
// with the file, beside the plain load of files of long value lists.
void MacroDoubling(benchmark::State& state)
{
    const cString content("#define X X,X\r\nv = X\r\n");
    int64_t entries = 0;
    for (auto _ : state)
    {
        cInfFile file("Doubling.inf", content);
        entries += file.GetRoot().GetEntryCount();
    }
    ReportWork(state, "entries", double(entries));
}
BENCHMARK(MacroDoubling)->Unit(benchmark::kMillisecond);

void LongEntry(benchmark::State& state)
{
    std::string text = "v = X";
    for (int64_t i = 1; i < state.range(0); ++i)
        text += ",X";
    const cString content(text.data(), int32_t(text.size()));
    int64_t entries = 0;
    for (auto _ : state)
    {
        cInfFile file("Long.inf", content);
        entries += file.GetRoot().GetEntryCount();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
    ReportWork(state, "entries", double(entries));
}
BENCHMARK(LongEntry)->Arg(cInfFile::kMaxEntryValues / 4)->Arg(cInfFile::kMaxEntryValues)->Unit(benchmark::kMillisecond);

// Freeing a loaded tree alone, for comparison with TextLoad and BinaryLoad (which include it).
void TreeDestroy(benchmark::State& state, const char* name, bool visit = false)
{
    const int64_t size = Prepare();
    int64_t freed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* file = new cInfFile(name);
        if (visit)
            benchmark::DoNotOptimize(Visit(file->GetRoot()));
        freed += file->GetRoot().GetSectionCount();
        state.ResumeTiming();
        delete file;
    }
    state.SetBytesProcessed(state.iterations() * size);
    ReportWork(state, "root_sections freed", double(freed));
}
void TextTreeDestroy(benchmark::State& state) { TreeDestroy(state, kTextName); }
void BinaryTreeDestroy(benchmark::State& state) { TreeDestroy(state, kBinaryName); }
void BinaryVisitedTreeDestroy(benchmark::State& state) { TreeDestroy(state, kBinaryName, true); }
BENCHMARK(TextTreeDestroy)->Unit(benchmark::kMillisecond);
// An unvisited tree frees in microseconds while its paused load takes a millisecond: a fixed number of
// rounds keeps the set-up bounded.
BENCHMARK(BinaryTreeDestroy)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BinaryVisitedTreeDestroy)->Unit(benchmark::kMillisecond);
} // namespace
