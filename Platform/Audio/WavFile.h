// WAV files: the reader of PCM wave images (8-bit unsigned or 16-bit signed samples, one or two channels)
// and the writer of 16-bit files that the capture and the tools produce. Wave files come from outside:
// the reader checks every chunk against the bytes really there and never reads past them. The format is
// described in docs/formats/wav.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/System/FileStream.h"

namespace Platform
{
// A parsed wave image; Data points into the image it was parsed from.
struct PcmSound
{
    int32_t Rate = 0;
    int32_t Channels = 0;
    int32_t Bits = 0;
    const uint8_t* Data = nullptr;
    size_t Bytes = 0;  // whole frames only
    int64_t Frames = 0;
};

// True when the image starts like a wave file ("RIFF", size, "WAVE").
bool LooksLikeWav(const uint8_t* data, size_t size) noexcept;
// False with a reason for anything but a PCM wave of 8 or 16 bits, 1 or 2 channels, 1 Hz to 384 kHz.
bool ParseWav(const uint8_t* data, size_t size, PcmSound& sound, std::string& error);
// Milliseconds of frames at rate, rounded down; 0 for a rate of 0.
int64_t FramesToMs(int64_t frames, int32_t rate) noexcept;

// Writes a 16-bit PCM wave file; the sizes in its header are filled in by Close.
class WavWriter
{
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(std::string_view path, int32_t rate, int32_t channels);
    // Interleaved frames of the channel count given to Open.
    void Write(const int16_t* frames, size_t count);
    // False when any write failed.
    bool Close();
    bool IsOpen() const { return Stream.IsOpen(); }
    int64_t GetFrames() const { return Frames; }

  private:
    FileStream Stream;
    int32_t Channels = 0;
    int64_t Frames = 0;
    bool Failed = false;
};
} // namespace Platform
