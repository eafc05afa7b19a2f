// Level start of a 513 x 513-point level: building the terrain from the maps (build, convert, save)
// against loading its cache, with inflating the cache's patch blocks alone as the lower bound of a
// load.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TgaImage.h"

namespace
{
// Measures how long a level's terrain takes to start with and without its cache file. Level
// prepares the directory, tiles, maps and environment world once, and StartLevelTerrain then does
// the work under test. The first benchmark deletes Level.opt before each start to force a build;
// the second makes sure the file exists and loads it repeatedly. The third walks the block headers
// of that file and inflates the blocks with zlib from memory.
constexpr float kPoints = 513.0f;
const char kDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n";

class cBenchWorld : public cEnvironmentWorld
{
public:
    // Before the table has been made the lookup answers null instead of failing.
    cTerrainMap* FindMap(const cString& name) const override { return Maps ? Maps->FindMap(name) : nullptr; }
    std::unique_ptr<cTerrainMapTable> Maps;
};

// One folder and one level for the run: two tiles of 64 x 64 texels painted in bands, rolling heights.
struct tBenchLevel
{
    // The environment world is set last, when its maps are filled in. It keeps being used through
    // a pointer after this constructor returns, which works because the level is a static that
    // lives until the program exits.
    tBenchLevel()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
        RegisterSceneDrivers();
        StartEngine("");
        Platform::SetCurrentDirectory(folder.GetPath());
        std::filesystem::create_directories(folder.GetPath() + "/gfx/terrain");
        for (const char* name : {"sand1", "grass"})
        {
            cPixelBuffer tile;
            tile.Allocate(64, 64);
            tile.Fill(name[0] == 's' ? 0xFFC0A060u : 0xFF308030u);
            WriteBytesToFile(cString("gfx/terrain/") + name + ".tga", EncodeTgaImage(tile, 24));
        }
        cInfFile description{cString("TerrainMaps.inf"), cString(kDescription)};
        world.Maps = std::make_unique<cTerrainMapTable>(description, kPoints, kPoints);
        cTerrainMap& heights = *world.Maps->FindMap("HeightMap");
        cTerrainMap& tiles = *world.Maps->FindMap("TileMap");
        for (int y = 0; y < heights.GetHeight(); ++y)
            for (int x = 0; x < heights.GetWidth(); ++x)
            {
                heights.SetValue(x, y, uint32_t((x * 31 + y * 17) % 4000));
                // The parity of the two band numbers gives a checkerboard of 24 x 40 cells: (30,
                // 10) gives 1 + 0 = 1, and (30, 50) gives 1 + 1 = 2, which becomes 0.
                tiles.SetValue(x, y, uint32_t(((x / 24) + (y / 40)) % 2));
            }
        SetEnvironmentWorld(&world);
    }
    Platform::TemporaryDirectory folder;
    cBenchWorld world;
};

tBenchLevel& Level()
{
    static tBenchLevel level;
    return level;
}

void LevelStartFromMaps(benchmark::State& state)
{
    Level();
    int64_t built = 0;
    for (auto _ : state)
    {
        // A start leaves a cache behind, so without this the next iteration would load it instead
        // of building. The removal is inside the timing.
        RemoveFile("Level.opt");
        tTerrainStart start = StartLevelTerrain("Level.level", true);
        // A start that took the wrong path is reported as an error, so a load cannot pass for a
        // build. The terrain, if there is one, is still destroyed below.
        if (start.LoadedFromCache || start.Optimized == nullptr)
            state.SkipWithError("the terrain was not built from the maps");
        if (start.Optimized != nullptr)
        {
            ++built;
            start.Optimized->Destroy();
        }
    }
    // The factor 256 matches the number of patch blocks the inflating benchmark looks for, so the
    // item rates can be set side by side.
    state.SetItemsProcessed(int64_t(state.iterations()) * 256);
    ReportWork(state, "terrains built", double(built));
}
BENCHMARK(LevelStartFromMaps)->Unit(benchmark::kMillisecond);

void LevelStartFromCache(benchmark::State& state)
{
    Level();
    // Makes the cache when it is absent, so this benchmark can also run alone under a filter. That
    // start is not timed.
    if (!FileExists("Level.opt"))
        if (tTerrainStart start = StartLevelTerrain("Level.level", true); start.Optimized != nullptr)
            start.Optimized->Destroy();
    int64_t loaded = 0;
    for (auto _ : state)
    {
        tTerrainStart start = StartLevelTerrain("Level.level", true);
        if (!start.LoadedFromCache)
            state.SkipWithError("the cache was not loaded");
        if (start.Optimized != nullptr)
        {
            loaded += start.LoadedFromCache ? 1 : 0;
            start.Optimized->Destroy();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 256);
    ReportWork(state, "terrains loaded", double(loaded));
}
BENCHMARK(LevelStartFromCache)->Unit(benchmark::kMillisecond);

// The lower bound: only the patch blocks of the same cache inflated, nothing built from them.
void InflateCacheBlocks(benchmark::State& state)
{
    Level();
    if (!FileExists("Level.opt"))
        if (tTerrainStart start = StartLevelTerrain("Level.level", true); start.Optimized != nullptr)
            start.Optimized->Destroy();
    // The whole file is read before the timing begins, leaving decompression as the measured cost.
    std::vector<uint8_t> bytes(size_t(GetFileSize("Level.opt")));
    {
        cFile file("Level.opt", cFile::kAccessRead);
        file.Read(bytes.data(), int32_t(bytes.size()));
    }
    struct tBlock
    {
        size_t offset, size, raw;
    };
    std::vector<tBlock> blocks;
    // Blocks begin at byte 13, each with an 11-byte header ahead of its compressed data. The
    // second condition keeps the header reads inside the buffer when the file ends before 256
    // blocks are found.
    for (size_t at = 13; blocks.size() < 256 && at + 11 <= bytes.size();)
    {
        // Joins two bytes with the low one first, whatever the machine's byte order: 0x34, 0x12
        // gives 0x1234.
        const auto u16 = [&](size_t i) { return size_t(bytes[i] | (bytes[i + 1] << 8)); };
        const size_t m = bytes[at], n = u16(at + 1), t = u16(at + 3), p = u16(at + 5);
        // The compressed length takes four bytes, read as a low and a high half. It also leads to
        // the next header: with z = 100, the block at 13 is followed by one at 124.
        const size_t z = u16(at + 7) | (u16(at + 9) << 16);
        blocks.push_back({at + 11, z, 8 * n + 6 * t + 3 * m + 4 * p});
        at += 11 + z;
    }
    std::vector<uint8_t> out(1 << 20);
    int64_t produced = 0;
    for (auto _ : state)
        for (const tBlock& block : blocks)
        {
            // uncompress takes the buffer's capacity in size and writes the produced length back
            // into it. It must be set anew for each block, or a small block would leave too little
            // room declared for a larger one after it.
            uLongf size = uLongf(out.size());
            uncompress(out.data(), &size, bytes.data() + block.offset, uLong(block.size));
            produced += int64_t(size);
            benchmark::DoNotOptimize(out.data());
        }
    // The byte rate counts inflated output, not the compressed bytes read.
    state.SetBytesProcessed(produced);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(blocks.size()));
    ReportWork(state, "bytes inflated", double(produced));
}
BENCHMARK(InflateCacheBlocks)->Unit(benchmark::kMillisecond);
} // namespace
