// Texture loading against a plain read of the same file (the baseline of this run), and DXT compression.
// Compare the bytes per second of each load with its file's plain read.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <string>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
using namespace Platform;

constexpr uint32_t kSide = 256;
constexpr uintptr_t kWindow = 0x1234;

// Appends the low bytes of value to out, least significant first, so Put(out, 256, 2) adds 00 01.
// The old size is taken before the resize, because it is the offset at which the new bytes start.
void Put(std::vector<uint8_t>& out, uint64_t value, size_t bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes);
    StoreLittleEndian(out.data() + at, value, bytes);
}

// Test pattern in which both coordinates reach the colour channels: PixelAt(1, 0) is 0xFF010203
// and PixelAt(1, 1) is 0xFF020002. At x = 255 the product is 0x010100FD and spills into the top
// byte, but the OR keeps alpha at 0xFF.
uint32_t PixelAt(uint32_t x, uint32_t y) { return 0xFF000000u | ((x * 0x010203u) ^ (y * 0x030201u)); }

// A 256 x 256 A8R8G8B8 texture with its full chain, written as DDS and as a 32-bit TGA.
struct Files
{
    Files()
    {
        GfxHost& host = GfxHost::Current();
        host.SetWindowClientSize(kWindow, 2, 2);
        system = CreateGfxSystem();
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::A8R8G8B8;
        params.deviceWindow = kWindow;
        system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device);
        GfxTexture* texture = nullptr;
        // A level count of 0 asks for the full chain, from 256 x 256 down to 1 x 1, which is nine
        // levels.
        device->CreateTexture(kSide, kSide, 0, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &texture);
        for (uint32_t i = 0; i < texture->GetLevelCount(); ++i)
        {
            GfxSurface& level = *texture->Level(i);
            // Rows are stepped by Pitch() and pixels by four bytes, the size of an A8R8G8B8 pixel.
            // A smaller level gets the pattern of its own coordinates, not a reduced copy of level
            // 0.
            for (uint32_t y = 0; y < level.Height(); ++y)
                for (uint32_t x = 0; x < level.Width(); ++x)
                    StoreLittleEndian(level.Bytes() + y * level.Pitch() + 4 * x, PixelAt(x, y), 4);
        }
        dds = folder.GetPath() + "/bench.dds";
        SaveTextureToFile(dds, GfxImageFileFormat::Dds, texture);
        // The reference from CreateTexture is kept, since Compress reads level 0 of this texture
        // later.
        source = texture;

        std::vector<uint8_t> tgaBytes;
        Put(tgaBytes, 0, 2);
        Put(tgaBytes, 2, 1); // uncompressed true colour
        Put(tgaBytes, 0, 5); // no colour map
        Put(tgaBytes, 0, 4); // origin
        Put(tgaBytes, kSide, 2);
        Put(tgaBytes, kSide, 2);
        Put(tgaBytes, 32, 1);
        // The descriptor states 8 alpha bits and, with 0x20, rows stored top to bottom. That must
        // match the loop below, which writes row 0 first. It is the last of the 18 header bytes.
        Put(tgaBytes, 0x28, 1);
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
                Put(tgaBytes, PixelAt(x, y), 4);
        tga = folder.GetPath() + "/bench.tga";
        FileStream stream;
        stream.Open(tga, FileAccess::Write);
        stream.Write(tgaBytes.data(), tgaBytes.size());
    }

    // Holds both files on disk, so it has to live as long as dds and tga are read from.
    TemporaryDirectory folder;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    GfxTexture* source = nullptr;
    std::string dds;
    std::string tga;
};

// Builds the files, the device and the source texture at the first call and shares them after
// that. The benchmarks call it before their timed loops, so the set-up is not measured.
Files& TheFiles()
{
    static Files files;
    return files;
}

// Sizes the buffer to the file and returns the count of bytes actually read. A caller that passes
// the same vector again reuses its storage.
int64_t ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FileStream stream;
    stream.Open(path, FileAccess::Read);
    bytes.resize(size_t(stream.Size()));
    return int64_t(stream.Read(bytes.data(), bytes.size()));
}

// Times open, size query and read together. The buffer lives outside the loop, so repeated reads
// of one file do not pay for a new allocation.
void PlainRead(benchmark::State& state, const std::string& path)
{
    std::vector<uint8_t> bytes;
    int64_t total = 0;
    for (auto _ : state)
    {
        total += ReadFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(total);
    ReportWork(state, "bytes read", double(total));
}

void Load(benchmark::State& state, const std::string& path, uint32_t levels)
{
    std::vector<uint8_t> bytes;
    // One untimed read supplies the file size. Throughput is counted in file bytes, not decoded
    // pixels, which makes it comparable with PlainRead.
    const int64_t size = ReadFile(path, bytes);
    int64_t loaded = 0;
    for (auto _ : state)
    {
        GfxTexture* texture = nullptr;
        CreateTextureFromFile(*TheFiles().device, path, 0, 0, levels, 0, GfxFormat::Unknown, GfxPool::Managed,
                              GfxImageFilter::Default, nullptr, &texture);
        benchmark::DoNotOptimize(texture);
        // Releasing inside the loop keeps textures from piling up over the iterations.
        if (texture)
        {
            ++loaded;
            texture->Release();
        }
    }
    state.SetBytesProcessed(size * int64_t(state.iterations()));
    ReportWork(state, "textures loaded", double(loaded));
}

void BM_PlainReadDds(benchmark::State& state) { PlainRead(state, TheFiles().dds); }
void BM_LoadDds(benchmark::State& state) { Load(state, TheFiles().dds, 0); }
void BM_PlainReadTga(benchmark::State& state) { PlainRead(state, TheFiles().tga); }
// One level, as the file has: the decode alone, without the levels made from it.
void BM_LoadTga(benchmark::State& state) { Load(state, TheFiles().tga, 1); }

// The target has one level and is made once, so the loop times the conversion alone. Throughput
// counts the uncompressed input, 256 * 256 * 4 = 262144 bytes per iteration, and not the smaller
// DXT output.
void Compress(benchmark::State& state, GfxFormat format)
{
    Files& files = TheFiles();
    GfxTexture* target = nullptr;
    files.device->CreateTexture(kSide, kSide, 1, 0, format, GfxPool::Managed, &target);
    int64_t converted = 0;
    for (auto _ : state)
        converted += GfxSucceeded(LoadSurfaceFromSurface(target->Level(0), files.source->Level(0), GfxImageFilter::Default)) ? 1 : 0;
    state.SetBytesProcessed(int64_t(kSide) * kSide * 4 * int64_t(state.iterations()));
    ReportWork(state, "surfaces converted", double(converted));
    target->Release();
}

void BM_CompressDxt1(benchmark::State& state) { Compress(state, GfxFormat::Dxt1); }
void BM_CompressDxt5(benchmark::State& state) { Compress(state, GfxFormat::Dxt5); }
} // namespace

// Each load is registered right after the plain read of its file, which puts the two results to
// compare next to each other.
BENCHMARK(BM_PlainReadDds);
BENCHMARK(BM_LoadDds);
BENCHMARK(BM_PlainReadTga);
BENCHMARK(BM_LoadTga);
BENCHMARK(BM_CompressDxt1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDxt5)->Unit(benchmark::kMillisecond);
