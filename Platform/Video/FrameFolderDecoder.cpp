/*
 * Plays a folder of PNG files as a film through libpng's simplified image calls. OpenFilm lists
 * the files, takes the film's size from the first one and loads them all when their total is small
 * enough; the handle it returns is a FolderFilm. The caller then decodes the current frame with
 * DecodeFrame, steps with NextFrame and asks FrameNotDue whether to wait. The film itself keeps
 * the frame number and the start time, which the first accepted DecodeFrame sets, so one decoder
 * can serve several films.
 */
#include "Platform/Video/FrameFolderDecoder.h"

#include <png.h>

#include <memory>
#include <vector>

#include "Platform/System/Clock.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"

namespace Platform
{
namespace
{
// Larger frame files are refused before they are read.
constexpr int64_t kMaxFrameFileBytes = int64_t(64) << 20;
// Larger frames are refused: a film this size is not one of ours.
constexpr uint32_t kMaxFrameSide = 8192;
// A film whose frame files come to no more is read whole when it opens, so its frames play without opening a
// file or allocating; a larger one reads each frame as it comes.
constexpr int64_t kMaxPreloadedBytes = int64_t(32) << 20;

// Preloaded is either empty or as long as Frames with matching indexes. DecodeFrame tells the two
// cases apart by Preloaded.empty() alone, so a partly filled list must not leave OpenFilm.
class FolderFilm final : public MovieFilm
{
  public:
    std::vector<std::string> Frames; // file names, in showing order
    std::vector<uint8_t> FileBytes;  // the last frame's file, when the frames are not preloaded
    std::vector<std::vector<uint8_t>> Preloaded; // every frame's file, in showing order, or none
    int32_t Width = 0;
    int32_t Height = 0;
    // Counts from 1, so the current file is Frames[FrameNumber - 1]; NextFrame stops at
    // Frames.size().
    int32_t FrameNumber = 1;
    bool Started = false;
    double StartSeconds = 0.0;
};

// Null both for a null film and for a film of another decoder's class, so one check in each method
// covers both.
FolderFilm* AsFolderFilm(MovieFilm* film)
{
    return dynamic_cast<FolderFilm*>(film);
}

const FolderFilm* AsFolderFilm(const MovieFilm* film)
{
    return dynamic_cast<const FolderFilm*>(film);
}

// The size is checked before the resize, so an oversized file costs no memory, and a short read
// counts as failure. After a failure bytes may hold a partial file and must not be used.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    FileStream stream;
    if (!stream.Open(path, FileAccess::Read))
    {
        error = "cannot open movie frame " + path;
        return false;
    }
    const int64_t size = stream.Size();
    if (size < 0 || size > kMaxFrameFileBytes)
    {
        error = "movie frame too large: " + path;
        return false;
    }
    bytes.resize(size_t(size));
    if (stream.Read(bytes.data(), bytes.size()) != bytes.size())
    {
        error = "cannot read movie frame " + path;
        return false;
    }
    return true;
}

// The header of a PNG frame; on success the caller finishes or frees the image.
bool BeginPng(const std::string& path, const std::vector<uint8_t>& bytes, png_image& image, std::string& error)
{
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
    {
        error = "movie frame is not a readable PNG image: " + path + " (" + image.message + ")";
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxFrameSide || image.height > kMaxFrameSide)
    {
        // After a successful begin libpng holds memory for the image, so leaving without a finish
        // call must free it.
        png_image_free(&image);
        error = "movie frame has an unusable size: " + path;
        return false;
    }
    return true;
}
} // namespace

FrameFolderDecoder::FrameFolderDecoder(uint32_t rateNumerator, uint32_t rateDenominator)
    : RateNumerator(rateNumerator != 0 ? rateNumerator : 1), RateDenominator(rateDenominator != 0 ? rateDenominator : 1)
{
}

double FrameFolderDecoder::Now() const
{
    return TimeSource ? TimeSource() : double(ReadClockCounter()) / double(GetClockFrequency());
}

MovieFilm* FrameFolderDecoder::OpenFilm(const std::string& name, std::string& error)
{
    if (!IsDirectory(name))
    {
        error = "movie not found: " + name;
        return nullptr;
    }
    std::string folder = name;
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    auto film = std::make_unique<FolderFilm>();
    for (const DirectoryEntry& entry : ListDirectory(folder + "*.png"))
        if (!entry.IsDirectory)
            film->Frames.push_back(folder + entry.Name);
    if (film->Frames.empty())
    {
        error = "movie has no frames: " + name;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    png_image image;
    if (!ReadWholeFile(film->Frames[0], bytes, error) || !BeginPng(film->Frames[0], bytes, image, error))
        return nullptr;
    film->Width = int32_t(image.width);
    film->Height = int32_t(image.height);
    png_image_free(&image);
    int64_t preloaded = 0;
    std::string ignored;
    // Reading stops at the first failure or once the total passes the limit, and the whole list is
    // dropped. Two files of 20 and 12 MiB come to exactly 32 MiB and stay; 20 and 13 MiB do not.
    for (const std::string& frame : film->Frames)
    {
        std::vector<uint8_t> frameBytes;
        // A frame that does not read now reports itself when it is decoded.
        if (!ReadWholeFile(frame, frameBytes, ignored) || (preloaded += int64_t(frameBytes.size())) > kMaxPreloadedBytes)
        {
            film->Preloaded.clear();
            break;
        }
        film->Preloaded.push_back(std::move(frameBytes));
    }
    // The caller owns the film from here and gives it back through CloseFilm, which deletes it.
    return film.release();
}

void FrameFolderDecoder::CloseFilm(MovieFilm* film)
{
    delete AsFolderFilm(film);
}

int32_t FrameFolderDecoder::GetWidth(const MovieFilm* film) const
{
    const FolderFilm* folder = AsFolderFilm(film);
    return folder != nullptr ? folder->Width : 0;
}

int32_t FrameFolderDecoder::GetHeight(const MovieFilm* film) const
{
    const FolderFilm* folder = AsFolderFilm(film);
    return folder != nullptr ? folder->Height : 0;
}

int32_t FrameFolderDecoder::GetFrameCount(const MovieFilm* film) const
{
    const FolderFilm* folder = AsFolderFilm(film);
    return folder != nullptr ? int32_t(folder->Frames.size()) : 0;
}

int32_t FrameFolderDecoder::GetFrameNumber(const MovieFilm* film) const
{
    const FolderFilm* folder = AsFolderFilm(film);
    return folder != nullptr ? folder->FrameNumber : 0;
}

bool FrameFolderDecoder::DecodeFrame(MovieFilm* film, uint8_t* buffer, int32_t pitch, std::string& error)
{
    FolderFilm* folder = AsFolderFilm(film);
    if (folder == nullptr || buffer == nullptr)
    {
        error = "no film or no buffer to decode into";
        return false;
    }
    if (folder->FrameNumber < 1 || size_t(folder->FrameNumber) > folder->Frames.size())
    {
        error = "movie frame number out of range";
        return false;
    }
    if (pitch < 4 * folder->Width)
    {
        error = "movie buffer rows narrower than the film";
        return false;
    }
    // Time starts at the first call that passes the checks above, even if the read or decode below
    // fails. A pause between opening and playing therefore does not make the first frames late.
    if (!folder->Started)
    {
        folder->Started = true;
        folder->StartSeconds = Now();
    }
    const size_t index = size_t(folder->FrameNumber - 1);
    const std::string& path = folder->Frames[index];
    // FileBytes stays with the film between calls, so the next frame can reuse its memory.
    if (folder->Preloaded.empty() && !ReadWholeFile(path, folder->FileBytes, error))
        return false;
    const std::vector<uint8_t>& bytes = folder->Preloaded.empty() ? folder->FileBytes : folder->Preloaded[index];
    png_image image;
    if (!BeginPng(path, bytes, image, error))
        return false;
    // Buffers are sized from the first frame's width and height, so a larger frame would be
    // written past the end.
    if (int32_t(image.width) != folder->Width || int32_t(image.height) != folder->Height)
    {
        png_image_free(&image);
        error = "movie frame differs in size from the first frame: " + path;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    // The stride is counted in components, which are bytes for 8-bit channels.
    if (png_image_finish_read(&image, nullptr, buffer, pitch, nullptr) == 0)
    {
        error = "movie frame is not a readable PNG image: " + path + " (" + image.message + ")";
        return false;
    }
    return true;
}

void FrameFolderDecoder::NextFrame(MovieFilm* film)
{
    FolderFilm* folder = AsFolderFilm(film);
    if (folder != nullptr && size_t(folder->FrameNumber) < folder->Frames.size())
        ++folder->FrameNumber;
}

bool FrameFolderDecoder::FrameNotDue(MovieFilm* film)
{
    FolderFilm* folder = AsFolderFilm(film);
    if (folder == nullptr || !folder->Started)
        return false;
    const double elapsed = Now() - folder->StartSeconds;
    // At 25/1, frame 26 is due at 25 x 1 / 25 = 1 second; at 30000/1001, frame 31 is due at 30 x
    // 1001 / 30000 = 1.001 seconds. Working from the frame number adds up no rounding error.
    const double due = double(folder->FrameNumber - 1) * double(RateDenominator) / double(RateNumerator);
    return elapsed < due;
}

bool WritePngImage(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, with no memory given, only finds the size needed; the second writes into a
    // buffer of that size. A row stride of 0 means tightly packed rows.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr) == 0)
        return false;
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, 0, nullptr) == 0)
        return false;
    return WriteWholeFile(path, bytes.data(), size);
}
} // namespace Platform
