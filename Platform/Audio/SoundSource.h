// A sound to be played: interleaved 16-bit frames read in order, with a rewind for loops and starts part-way.
// Sources are opened from wave images held in memory (the resource cache's samples) or from files (the
// streams, wave or MP3 by their content). A source belongs to one voice and one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Audio/WavFile.h"

namespace Platform
{
class SoundSource
{
  public:
    virtual ~SoundSource() = default;
    int32_t GetRate() const { return Rate; }
    int32_t GetChannels() const { return Channels; }
    // Frames in the whole sound; -1 when not known.
    int64_t GetFrames() const { return Frames; }
    // Up to count frames; fewer only at the end (or on a decoding error, which ends the sound).
    virtual size_t Read(int16_t* frames, size_t count) = 0;
    // The next Read starts at frame; false when the source cannot go there.
    virtual bool Seek(int64_t frame) = 0;
    // All frames in memory, for the mixer's direct path; null when the source decodes as it goes.
    virtual const int16_t* GetAllFrames() const { return nullptr; }

  protected:
    int32_t Rate = 0;
    int32_t Channels = 0;
    int64_t Frames = -1;
};

// 16-bit frames of a parsed wave image. 16-bit data is read in place from the image (which must outlive the
// source); 8-bit data is widened into a copy of the source's own.
std::unique_ptr<SoundSource> MakePcmSource(const PcmSound& sound);
// The frames of a wave or MP3 image, told apart by content; null with a reason otherwise. The image is not
// copied: it must outlive the source.
std::unique_ptr<SoundSource> OpenSoundImage(const uint8_t* data, size_t size, std::string& error);

// How opening a sound file ended.
enum class SoundFileStatus
{
    Opened,
    Missing,
    Unreadable, // there, but neither a wave file nor MP3 the decoder takes
};

// A stream over a sound file: a wave file is read whole, an MP3 file is decoded as it plays.
std::unique_ptr<SoundSource> OpenSoundFile(std::string_view path, SoundFileStatus& status, std::string& error);

struct SoundLength
{
    int64_t Ms = 0;
    int32_t Rate = 0;
};
// The exact length of a sound file by its content (an MP3 file is scanned frame by frame); 0 and 0 when
// the file is missing or not a sound the reader takes.
SoundLength MeasureSoundFile(std::string_view path);
// The same for an image in memory.
SoundLength MeasureSoundImage(const uint8_t* data, size_t size);
} // namespace Platform
