// Model loading in bytes per second on writer-made grids of 10^3 to 2 x 10^5 vertices: a fresh load
// through the model loader, a load from the file loader's cache (a copy of the cached tree whose meshes
// share the cached geometry, so its time does not grow with the vertices), and a plain read of the same
// file for comparison. The cache load reports that each copy shows the first load's positions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"
#include "tools/bmod/BmodWriter.h"

namespace
{
Platform::TemporaryDirectory& Folder()
{
    static Platform::TemporaryDirectory folder;
    return folder;
}

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    started = true;
}

// The file of a grid of that many vertices, written once; answers its path and size.
std::string GridFile(int64_t vertices, int64_t& bytes)
{
    StartOnce();
    const std::string path = Folder().GetPath() + "/GRID" + std::to_string(vertices) + ".BMOD";
    const std::vector<uint8_t> data = BmodWriter::Write(BmodWriter::MakeGrid(uint32_t(vertices)));
    if (!FileExists(path.c_str()))
        BmodWriter::SaveFile(path, data);
    bytes = int64_t(data.size());
    return path;
}

// True when the copy is another tree whose first model shows the first load's position buffer.
bool SharedPositions(cTObject* first, cTObject* copy)
{
    auto* a = dynamic_cast<cTGroup*>(first);
    auto* b = dynamic_cast<cTGroup*>(copy);
    if (a == nullptr || b == nullptr || a == b || a->GetModels().IsEmpty() || b->GetModels().IsEmpty())
        return false;
    cTModel* original = a->GetModels()[0].Get();
    cTModel* model = b->GetModels()[0].Get();
    return model != original && model->m_Streams.GetPositions(0) != nullptr &&
           model->m_Streams.GetPositions(0) == original->m_Streams.GetPositions(0);
}

void BM_LoadCold(benchmark::State& state)
{
    int64_t bytes = 0;
    const cString path = GridFile(state.range(0), bytes).c_str();
    cBMODLoader loader;
    int64_t children = 0;
    for (auto _ : state)
    {
        tRefPtr<cTObject> group = loader.Load(path, 0);
        if (auto* loaded = dynamic_cast<cTNode*>(group.Get()))
            children += loaded->GetChildren().GetCount();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    ReportWork(state, "nodes_loaded", double(children) / double(state.iterations()));
}

void BM_LoadFromCacheSharingGeometry(benchmark::State& state)
{
    int64_t bytes = 0;
    const cString path = GridFile(state.range(0), bytes).c_str();
    g_FileLoader->ClearCache();
    tRefPtr<cTObject> first = g_FileLoader->LoadFile(path, 0);
    int64_t shared = 0;
    for (auto _ : state)
    {
        tRefPtr<cTObject> copy = g_FileLoader->LoadFile(path, 0);
        shared += SharedPositions(first.Get(), copy.Get()) ? 1 : 0;
    }
    g_FileLoader->ClearCache();
    state.SetBytesProcessed(state.iterations() * bytes);
    // Each copy is a model over the first load's positions: the work is the copy of the tree alone.
    ReportWork(state, "copies_sharing_the_positions", double(shared) / double(state.iterations()));
}

void BM_PlainFileRead(benchmark::State& state)
{
    int64_t bytes = 0;
    const cString path = GridFile(state.range(0), bytes).c_str();
    // One buffer for every read, as the loader keeps the room of its last file: neither side faults in
    // fresh pages for the file's bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
    int64_t read = 0;
    for (auto _ : state)
    {
        cFile file(path, cFile::kAccessRead);
        read += file.Read(buffer.data(), int32_t(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // Every read brings the whole file.
    ReportWork(state, "whole_files_read", double(read) / double(bytes) / double(state.iterations()));
}

#define QV_GRID_SIZES Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)
BENCHMARK(BM_LoadCold)->QV_GRID_SIZES;
BENCHMARK(BM_LoadFromCacheSharingGeometry)->QV_GRID_SIZES;
BENCHMARK(BM_PlainFileRead)->QV_GRID_SIZES;
} // namespace
