// A frame of a 1024 x 768 film as the film screen shows it: the video player over the program's frame-folder
// decoder decodes the next frame of the sample's "KV_Logo" film into the movie widget's texture copy (1024 x
// 1024, the powers of two), and the copy goes to the device's texture as the renderer uploads a texture of
// pixels (lock, row by row, unlock). The baseline is libpng's own reading of the same frame files into a
// 1024 x 768 picture, frame after frame. The goal: at most 1.3 of the baseline. Counters: frames, bytes
// uploaded a frame (4 MiB) and heap objects a frame after a film's first makes (0).
#include <png.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Scene/VideoPlayer.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Video/FrameFolderDecoder.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kFilmWidth = 1024;
constexpr int32_t kFilmHeight = 768;
constexpr int32_t kTextureSide = 1024;
constexpr int32_t kTexturePitch = kTextureSide * 4;
constexpr uintptr_t kFilmBenchWindow = 0x4321;
const std::string kFilmFolder = std::string(QV_SAMPLE_DATA) + "/movie/KV_Logo.bik";

class cFilmBenchSetup
{
public:
    cFilmBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        // Every frame is due at once: the bench times the work, not the film's pace.
        m_Decoder.SetTimeSource([this] { return m_Seconds += 1.0; });
        Platform::SetMovieDecoder(&m_Decoder);
        m_Player = std::make_unique<cVideoPlayer>();
        m_Player->SetSleep([](uint32_t) {});

        Platform::GfxHost& host = Platform::GfxHost::Current();
        host.SetWindowClientSize(kFilmBenchWindow, 2, 2);
        m_System = Platform::CreateGfxSystem();
        Platform::GfxPresentParameters params;
        params.backBufferFormat = Platform::GfxFormat::A8R8G8B8;
        params.deviceWindow = kFilmBenchWindow;
        m_System->CreateDevice(0, kFilmBenchWindow, Platform::kGfxCreateHardwareVertexProcessing, &params, &m_Device);
        if (m_Device != nullptr)
            m_Device->CreateTexture(kTextureSide, kTextureSide, 1, 0, Platform::GfxFormat::A8R8G8B8,
                                    Platform::GfxPool::Managed, &m_Texture);
        m_Pixels.assign(size_t(kTextureSide) * kTextureSide, 0u);
        for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(kFilmFolder + "/*.png"))
            m_Frames.push_back(kFilmFolder + "/" + entry.Name);
    }

    // One frame of the film, reopened after its last; false when nothing could be shown.
    bool FilmFrame(bool& first)
    {
        first = m_Handle == nullptr;
        if (first && (m_Handle = m_Player->Open(cString(kFilmFolder.c_str()))) == nullptr)
            return false;
        const bool more = m_Player->Update(m_Handle, reinterpret_cast<uint8_t*>(m_Pixels.data()), kTexturePitch);
        if (!more)
        {
            delete m_Handle;
            m_Handle = nullptr;
        }
        return Upload();
    }

    // The renderer's upload of a texture of pixels: its whole rows into the locked level.
    bool Upload()
    {
        Platform::GfxLockedRect locked;
        if (m_Texture == nullptr || !Platform::GfxSucceeded(m_Texture->LockRect(0, &locked, nullptr, 0)))
            return false;
        for (int32_t row = 0; row < kTextureSide; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(row) * uint32_t(locked.pitch),
                        m_Pixels.data() + size_t(row) * kTextureSide, size_t(kTextureSide) * 4);
        m_Texture->UnlockRect(0);
        m_Uploaded += int64_t(kTextureSide) * kTextureSide * 4;
        return true;
    }

    // The plain way: the frame's file read whole and handed to libpng's simple reader.
    bool PlainFrame()
    {
        const std::string& path = m_Frames[m_PlainNext];
        m_PlainNext = (m_PlainNext + 1) % m_Frames.size();
        Platform::FileStream stream;
        if (!stream.Open(path, Platform::FileAccess::Read))
            return false;
        m_PlainBytes.resize(size_t(stream.Size()));
        if (stream.Read(m_PlainBytes.data(), m_PlainBytes.size()) != m_PlainBytes.size())
            return false;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, m_PlainBytes.data(), m_PlainBytes.size()) == 0)
            return false;
        image.format = PNG_FORMAT_BGRA;
        m_PlainPicture.resize(size_t(PNG_IMAGE_SIZE(image)));
        return png_image_finish_read(&image, nullptr, m_PlainPicture.data(), 0, nullptr) != 0 &&
               int32_t(image.width) == kFilmWidth && int32_t(image.height) == kFilmHeight;
    }

    bool HasFrames() const { return !m_Frames.empty() && m_Texture != nullptr; }
    int64_t Uploaded() const { return m_Uploaded; }

private:
    double m_Seconds = 0.0;
    Platform::FrameFolderDecoder m_Decoder;
    std::unique_ptr<cVideoPlayer> m_Player;
    tVideoHandle* m_Handle = nullptr;
    Platform::GfxSystem* m_System = nullptr;
    Platform::GfxDevice* m_Device = nullptr;
    Platform::GfxTexture* m_Texture = nullptr;
    std::vector<uint32_t> m_Pixels;
    int64_t m_Uploaded = 0;
    std::vector<std::string> m_Frames;
    size_t m_PlainNext = 0;
    std::vector<uint8_t> m_PlainBytes;
    std::vector<uint8_t> m_PlainPicture;
};

cFilmBenchSetup& FilmSetup()
{
    static cFilmBenchSetup setup;
    return setup;
}

void BM_FilmFrameDecodeAndUpload(benchmark::State& state)
{
    cFilmBenchSetup& setup = FilmSetup();
    if (!setup.HasFrames())
    {
        state.SkipWithError("the sample's film KV_Logo.bik is not there");
        return;
    }
    const int64_t uploadedBefore = setup.Uploaded();
    int64_t frames = 0;
    int64_t laterFrames = 0;
    int64_t laterHeap = 0;
    for (auto _ : state)
    {
        const int64_t heap = GetBenchHeapObjects();
        bool first = false;
        if (!setup.FilmFrame(first))
        {
            state.SkipWithError("a film frame could not be shown");
            return;
        }
        ++frames;
        if (!first)
        {
            ++laterFrames;
            laterHeap += GetBenchHeapObjects() - heap;
        }
    }
    state.counters["bytes uploaded/frame"] = frames > 0 ? double(setup.Uploaded() - uploadedBefore) / double(frames) : 0.0;
    state.counters["heap/frame after the first"] = laterFrames > 0 ? double(laterHeap) / double(laterFrames) : 0.0;
    ReportWork(state, "frames", double(frames));
}
BENCHMARK(BM_FilmFrameDecodeAndUpload)->Unit(benchmark::kMicrosecond);

// The baseline: libpng decoding the same frames into a picture of the film's size.
void BM_FilmFramePlainPngDecode(benchmark::State& state)
{
    cFilmBenchSetup& setup = FilmSetup();
    if (!setup.HasFrames())
    {
        state.SkipWithError("the sample's film KV_Logo.bik is not there");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state)
    {
        if (!setup.PlainFrame())
        {
            state.SkipWithError("a frame could not be decoded");
            return;
        }
        ++frames;
    }
    ReportWork(state, "frames", double(frames));
}
BENCHMARK(BM_FilmFramePlainPngDecode)->Unit(benchmark::kMicrosecond);
} // namespace
