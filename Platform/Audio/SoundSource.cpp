/*
 * Turns wave data or MPEG audio, from memory or from a file, into a SoundSource. The leading bytes
 * pick the path: what looks like a wave becomes 16-bit samples held whole in memory, and
 * everything else goes to Mp3Source, which decodes as it is read. A wave file's bytes are owned by
 * its source, while a source made from a caller's image may keep pointing into it. The measuring
 * functions open a source the same way, take its length and rate, and drop it.
 */
#include "Platform/Audio/SoundSource.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Platform/Audio/Mp3Decoder.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// A wave stream is read whole; larger files are refused rather than held in memory.
constexpr int64_t kMaxWaveStreamBytes = int64_t(512) * 1024 * 1024;

// Samples points either into the caller's data or into Widened, so the data must outlive the
// source whenever it is used in place.
class PcmSource final : public SoundSource
{
  public:
    explicit PcmSource(const PcmSound& sound)
    {
        Rate = sound.Rate;
        Channels = sound.Channels;
        Frames = sound.Frames;
        const size_t values = size_t(sound.Frames) * size_t(sound.Channels);
        if (sound.Bits == 8)
        {
            Widened.resize(values);
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (size_t i = 0; i < values; ++i)
                Widened[i] = int16_t((int32_t(sound.Data[i]) - 128) * 256);
            Samples = Widened.data();
        }
        else
        {
            // 16-bit data is used in place when the image is aligned for it and the host is little-endian.
            const bool inPlace = (reinterpret_cast<uintptr_t>(sound.Data) % alignof(int16_t)) == 0 &&
                                 std::endian::native == std::endian::little;
            if (inPlace)
                Samples = reinterpret_cast<const int16_t*>(sound.Data);
            else
            {
                Widened.resize(values);
                for (size_t i = 0; i < values; ++i)
                    Widened[i] = int16_t(LoadU16(sound.Data + i * 2));
                Samples = Widened.data();
            }
        }
    }

    size_t Read(int16_t* frames, size_t count) override
    {
        const int64_t left = Frames - At;
        // With 1000 frames, At at 900 and a count of 1024, n is 100; the next call finds nothing
        // left and returns 0.
        const size_t n = left > 0 ? std::min(count, size_t(left)) : 0;
        if (n == 0)
            return 0;
        std::memcpy(frames, Samples + size_t(At) * size_t(Channels), n * size_t(Channels) * sizeof(int16_t));
        At += int64_t(n);
        return n;
    }
    bool Seek(int64_t frame) override
    {
        // The position just past the last frame is allowed; a Read from there returns 0.
        if (frame < 0 || frame > Frames)
            return false;
        At = frame;
        return true;
    }
    // The mixer indexes these frames directly, so At does not move while it plays them.
    const int16_t* GetAllFrames() const override { return Samples; }

  private:
    const int16_t* Samples = nullptr;
    std::vector<int16_t> Widened;
    int64_t At = 0;
};

// A wave file read whole, the image kept by the source.
class OwnedPcmSource final : public SoundSource
{
  public:
    bool Open(std::vector<uint8_t> bytes, std::string& error)
    {
        // Stored before parsing, because the inner source may go on reading these bytes in place.
        Image = std::move(bytes);
        PcmSound sound;
        if (!ParseWav(Image.data(), Image.size(), sound, error))
            return false;
        Inner = MakePcmSource(sound);
        // Copied from Inner so that this object reports the same format and length itself.
        Rate = Inner->GetRate();
        Channels = Inner->GetChannels();
        Frames = Inner->GetFrames();
        return true;
    }
    // Inner is null until Open succeeds, so nothing here may be called before that.
    size_t Read(int16_t* frames, size_t count) override { return Inner->Read(frames, count); }
    bool Seek(int64_t frame) override { return Inner->Seek(frame); }
    const int16_t* GetAllFrames() const override { return Inner->GetAllFrames(); }

  private:
    // Declared before Inner and so destroyed after it: the bytes outlast the source that may point
    // into them.
    std::vector<uint8_t> Image;
    std::unique_ptr<SoundSource> Inner;
};

// Reads from the current position, so the file must stand at its start; a short read counts as
// failure.
bool ReadWholeFile(FileStream& file, std::vector<uint8_t>& bytes)
{
    const int64_t size = file.Size();
    if (size < 0 || size > kMaxWaveStreamBytes)
        return false;
    bytes.resize(size_t(size));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
}
} // namespace

std::unique_ptr<SoundSource> MakePcmSource(const PcmSound& sound)
{
    return std::make_unique<PcmSource>(sound);
}

std::unique_ptr<SoundSource> OpenSoundImage(const uint8_t* data, size_t size, std::string& error)
{
    if (LooksLikeWav(data, size))
    {
        PcmSound sound;
        // Data that looks like a wave but fails to parse is not tried as MP3.
        if (!ParseWav(data, size, sound, error))
            return nullptr;
        return MakePcmSource(sound);
    }
    auto mp3 = std::make_unique<Mp3Source>();
    if (!mp3->OpenImage(data, size, error))
        return nullptr;
    return mp3;
}

std::unique_ptr<SoundSource> OpenSoundFile(std::string_view path, SoundFileStatus& status, std::string& error)
{
    FileStream file;
    if (!file.Open(path, FileAccess::Read))
    {
        status = PathExists(path) ? SoundFileStatus::Unreadable : SoundFileStatus::Missing;
        error = status == SoundFileStatus::Missing ? "no such file" : "cannot be opened";
        return nullptr;
    }
    // Set ahead so that each failure below leaves Unreadable; only the two successful ends change
    // it.
    status = SoundFileStatus::Unreadable;
    uint8_t head[12] = {};
    const size_t headBytes = file.Read(head, sizeof head);
    if (LooksLikeWav(head, headBytes))
    {
        std::vector<uint8_t> bytes;
        // The check above moved the position; without going back, the read would fall short of the
        // file's size and fail.
        file.Seek(0, SeekOrigin::Start);
        if (!ReadWholeFile(file, bytes))
        {
            error = "the wave file cannot be read whole";
            return nullptr;
        }
        auto source = std::make_unique<OwnedPcmSource>();
        if (!source->Open(std::move(bytes), error))
            return nullptr;
        status = SoundFileStatus::Opened;
        return source;
    }
    // Mp3Source opens the path by itself, so this stream is no longer needed.
    file.Close();
    auto mp3 = std::make_unique<Mp3Source>();
    if (!mp3->OpenFile(path, error))
        return nullptr;
    status = SoundFileStatus::Opened;
    return mp3;
}

SoundLength MeasureSoundFile(std::string_view path)
{
    SoundFileStatus status = SoundFileStatus::Missing;
    std::string error;
    const std::unique_ptr<SoundSource> source = OpenSoundFile(path, status, error);
    // A negative frame count means the length is not known, and gives the same empty result as a
    // failed open.
    if (source == nullptr || source->GetFrames() < 0)
        return {};
    return {FramesToMs(source->GetFrames(), source->GetRate()), source->GetRate()};
}

SoundLength MeasureSoundImage(const uint8_t* data, size_t size)
{
    std::string error;
    // The source is gone when this returns, so data need only last for the call.
    const std::unique_ptr<SoundSource> source = OpenSoundImage(data, size, error);
    if (source == nullptr || source->GetFrames() < 0)
        return {};
    return {FramesToMs(source->GetFrames(), source->GetRate()), source->GetRate()};
}
} // namespace Platform
