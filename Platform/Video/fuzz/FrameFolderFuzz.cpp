// Films of PNG frames: every input is cut into the frame files of a film folder (damaged PNGs, frames of
// other sizes, huge sizes), opened, decoded frame by frame (also with a pitch too short) and closed; a
// flag takes a frame away after the film was opened, as a folder changing under the player does.
// Input: one flag byte, then per frame a 16-bit little-endian length and that many bytes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Video/FrameFolderDecoder.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr size_t kMaxFrames = 8;
// Frames larger than this are opened and measured, not decoded: the buffer alone would be the run.
constexpr int64_t kMaxDecodedPixels = int64_t(1) << 22;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string folder = QvFuzz::Folder() + "/film";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const uint8_t flags = data[0];
    std::vector<std::string> written;
    for (size_t at = 1; at + 2 <= size && written.size() < kMaxFrames;)
    {
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min(length, size - at);
        const std::string name = "film/f" + std::to_string(written.size()) + ".png";
        written.push_back(QvFuzz::WriteInput(name, data + at, length));
        at += length;
    }
    Platform::FrameFolderDecoder decoder;
    std::string error;
    Platform::MovieFilm* film = decoder.OpenFilm(folder, error);
    if (film == nullptr)
        return 0;
    if ((flags & 1) != 0 && written.size() > 1)
        std::filesystem::remove(written[1], ignored);
    const int32_t w = decoder.GetWidth(film);
    const int32_t h = decoder.GetHeight(film);
    if (w > 0 && h > 0 && int64_t(w) * h <= kMaxDecodedPixels)
    {
        const int32_t pitch = w * 4 + ((flags & 2) != 0 ? 12 : 0);
        std::vector<uint8_t> buffer(size_t(pitch) * size_t(h));
        (void)decoder.DecodeFrame(film, buffer.data(), w * 4 - 4, error);
        for (int32_t frame = 0; frame < decoder.GetFrameCount(film) + 1; ++frame)
        {
            (void)decoder.DecodeFrame(film, buffer.data(), pitch, error);
            (void)decoder.FrameNotDue(film);
            decoder.NextFrame(film);
        }
    }
    decoder.CloseFilm(film);
    return 0;
}
