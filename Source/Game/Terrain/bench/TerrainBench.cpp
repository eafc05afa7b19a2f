// Map-file loading of a 1025 x 1025-point level against a plain read of the same file, and patch
// building per patch (whole patches, and the height layer alone) against a plain fill of one patch's
// vertex streams.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TgaImage.h"

namespace
{
// Times the loading of level map files and the building of terrain patches, with a plain read and
// a plain array fill as yardsticks. The file benchmarks and the two patch-tree ones first call
// Folder, which on first use registers classes, starts the engine, enters a temporary directory
// and writes the files they need by relative name. The map benchmarks then read into tables from
// MakeTable, while the patch ones create trees over a tPatchLevel. The loops also tally the work
// done for ReportWork.
const char kDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 2, 2\r\n}\r\n";

std::unique_ptr<cTerrainMapTable> MakeTable(float size)
{
    cInfFile description{cString("TerrainMaps.inf"), cString(kDescription)};
    return std::make_unique<cTerrainMapTable>(description, size, size);
}

// One folder for the run, holding the level's map file and one tile image.
struct tBenchFolder
{
    tBenchFolder()
    {
        // The order matters: classes and drivers are registered before the engine starts, and the
        // directory is changed before the first relative path is written.
        QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
        RegisterSceneDrivers();
        StartEngine("");
        Platform::SetCurrentDirectory(folder.GetPath());
        std::filesystem::create_directories(folder.GetPath() + "/gfx/terrain");
        cPixelBuffer tile;
        tile.Allocate(64, 64);
        tile.Fill(0xFF808080u);
        WriteBytesToFile("gfx/terrain/t.tga", EncodeTgaImage(tile, 24));
        auto table = MakeTable(1025.0f);
        cTerrainMap& heights = *table->FindMap("HeightMap");
        for (int y = 0; y < heights.GetHeight(); ++y)
            for (int x = 0; x < heights.GetWidth(); ++x)
                heights.SetValue(x, y, uint32_t(x * 31 + y * 17));
        WriteLevelMapFile("Level.maps", *table, tAllianceTable());
    }
    Platform::TemporaryDirectory folder;
};

tBenchFolder& Folder()
{
    // Built on the first call and kept until the program exits, so benchmarks share one set of
    // files, and a filtered run still gets its setup from whichever benchmark comes first.
    static tBenchFolder folder;
    return folder;
}

void MapFileLoad(benchmark::State& state)
{
    Folder();
    // The table is made once outside the timing and read into again and again, so creating its
    // maps is not part of the measured load. The alliance table, by contrast, is new for each
    // read.
    auto table = MakeTable(1025.0f);
    int64_t read = 0;
    for (auto _ : state)
    {
        tAllianceTable alliances;
        ReadLevelMapFile("Level.maps", *table, alliances);
        const cTerrainMap* heights = table->FindMap("HeightMap");
        benchmark::DoNotOptimize(heights->GetCells());
        read += int64_t(heights->GetWidth()) * heights->GetHeight();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * GetFileSize("Level.maps"));
    ReportWork(state, "height cells read", double(read));
}
BENCHMARK(MapFileLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes read into one buffer.
void PlainFileRead(benchmark::State& state)
{
    Folder();
    std::vector<uint8_t> bytes(size_t(GetFileSize("Level.maps")));
    int64_t read = 0;
    for (auto _ : state)
    {
        // Opening and closing belong in the loop, because ReadLevelMapFile is also given a name
        // and not an open file.
        cFile file("Level.maps", cFile::kAccessRead);
        read += file.Read(bytes.data(), int32_t(bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    ReportWork(state, "bytes read", double(read));
}
BENCHMARK(PlainFileRead)->Unit(benchmark::kMillisecond);

// A map file whose first name has no terminator, 1.5 to 6 MB long: every map looks for its name in
// the block, so the read must stay linear in the file's length (the fitted complexity says so).
void MapFileUnterminatedName(benchmark::State& state)
{
    Folder();
    // The size is part of the name, so the three runs write separate files; the first is
    // Unterminated1572864.maps.
    const std::string fileName = "Unterminated" + std::to_string(state.range(0)) + ".maps";
    std::vector<uint8_t> bytes(size_t(state.range(0)), uint8_t('H'));
    const std::string tag = "TerrainMaps";
    // The tag's characters go in without a terminating zero, and the filler after them contains
    // none, so a search for the end of the name runs to the end of the file. The file is 11 bytes
    // longer than N, too little to disturb the fit.
    bytes.insert(bytes.begin(), tag.begin(), tag.end());
    WriteBytesToFile(fileName.c_str(), bytes);
    auto table = MakeTable(65.0f);
    int64_t reads = 0;
    for (auto _ : state)
    {
        tAllianceTable alliances;
        ReadLevelMapFile(fileName.c_str(), *table, alliances);
        benchmark::DoNotOptimize(table->FindMap("HeightMap")->GetCells());
        ++reads;
    }
    state.SetComplexityN(state.range(0));
    ReportWork(state, "reads", double(reads));
}
// The sizes double twice. Linear reading should take about four times as long for the largest file
// as for the smallest; a search that restarted at each byte would take about sixteen times.
BENCHMARK(MapFileUnterminatedName)
    ->Arg(1536 << 10)
    ->Arg(3 << 20)
    ->Arg(6 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 256 x 256 cells: 64 patches, one tile everywhere.
struct tPatchLevel
{
    // The renderer is given references to the table and the tile server, so both are declared
    // ahead of it: they are ready when it is built and still there when it is destroyed.
    tPatchLevel() : table(MakeTable(257.0f))
    {
        tiles.InsertTile(new cTileHolder("t.tga"), -1);
        owner = std::make_unique<cMapVisualization>(*table, tiles);
    }
    std::unique_ptr<cTerrainMapTable> table;
    cTileServer tiles;
    std::unique_ptr<cMapVisualization> owner;
};

// The patches of the 256 x 256 tree of 32-cell patches.
constexpr int64_t kPatches = 64;

void PatchBuildPerPatch(benchmark::State& state)
{
    Folder();
    tPatchLevel level;
    int64_t built = 0;
    for (auto _ : state)
    {
        // A fresh renderer each time, so that its patch models go with it (build and release).
        cMapVisualization owner(*level.table, level.tiles);
        // The root is declared after the renderer it points to and so is deleted first. With
        // 32-cell patches, 256 cells a side make 8 * 8 = 64 patches.
        std::unique_ptr<cMapVisualization::cPatchNode> root(
            cMapVisualization::BuildPatchTree(&owner, 0, 0, 256, 256, 32, 32));
        root->Create();
        built += kPatches;
        root->Release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
    ReportWork(state, "patches built", double(built));
}
BENCHMARK(PatchBuildPerPatch)->Unit(benchmark::kMillisecond);

// The tree is created once before the loop and released after it, so the time covers marking and
// updating alone. The work is reckoned at 64 patches per iteration, not counted from the tree.
void PatchHeightsPerPatch(benchmark::State& state)
{
    Folder();
    tPatchLevel level;
    std::unique_ptr<cMapVisualization::cPatchNode> root(
        cMapVisualization::BuildPatchTree(level.owner.get(), 0, 0, 256, 256, 32, 32));
    root->Create();
    for (auto _ : state)
    {
        root->MarkHeightsDirty(0, 0, 0, 0);
        root->UpdateDirty();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
    ReportWork(state, "patch updates", double(state.iterations()) * kPatches);
    root->Release();
}
BENCHMARK(PatchHeightsPerPatch)->Unit(benchmark::kMillisecond);

// The baseline: 64 patches' positions, normals, colours and texture coordinates written by plain loops.
void PlainPatchFill(benchmark::State& state)
{
    // One patch needs 32 * 32 cells with four vertices each, 4096 in all. The buffers are reused
    // for each patch, so allocation stays out of the timing.
    std::vector<float> positions(4096 * 3), normals(4096 * 3), uvs(4096 * 2);
    std::vector<uint32_t> colours(4096);
    std::vector<uint16_t> heights(257 * 257, 100);
    for (auto _ : state)
        for (int patch = 0; patch < 64; ++patch)
        {
            const int px = (patch % 8) * 32;
            const int py = (patch / 8) * 32;
            for (int i = 0; i < 4096; ++i)
            {
                // i / 4 is the cell and the two low bits of i pick its corner. In patch 10 (px 64,
                // py 32), i = 135 is cell 33, column 1 of row 1, corner 3, so x = 66 and y = 34.
                // The far corner of patch 63 is (256, 256), the last entry of the 257 x 257
                // heights.
                const int x = px + (i / 4) % 32 + (i & 1);
                const int y = py + (i / 4) / 32 + ((i >> 1) & 1);
                positions[i * 3] = float(x);
                positions[i * 3 + 1] = float(y);
                positions[i * 3 + 2] = float(heights[size_t(y) * 257 + size_t(x)]) * 0.01f;
                // The x and y parts keep the zeros the vector was created with.
                normals[i * 3 + 2] = 1.0f;
                colours[size_t(i)] = 0xFFFFFFFFu;
                uvs[i * 2] = float(i & 1);
                uvs[i * 2 + 1] = float((i >> 1) & 1);
            }
            benchmark::DoNotOptimize(positions.data());
            benchmark::DoNotOptimize(normals.data());
            benchmark::DoNotOptimize(colours.data());
            benchmark::DoNotOptimize(uvs.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
    // The first height is 100 * 0.01, so the factor is 1 after a real fill. Had nothing been
    // written it would be 0, and so would the reported work.
    ReportWork(state, "patches filled", double(state.iterations()) * 64.0 * (positions[2] > 0.0f ? 1.0 : 0.0));
}
BENCHMARK(PlainPatchFill)->Unit(benchmark::kMillisecond);
} // namespace
