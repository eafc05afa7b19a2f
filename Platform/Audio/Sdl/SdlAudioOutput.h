// The sound output on SDL2's audio: SDL's own thread asks for the next block of 16-bit frames and the
// output hands the request to the pull function (the mixer), which must not block for long. Opening fails
// cleanly, with SDL's reason, where no audio device can be had (a machine without sound, CI).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Platform
{
class SdlAudioOutput
{
  public:
    using Pull = std::function<void(int16_t* frames, size_t count)>;

    SdlAudioOutput() = default;
    ~SdlAudioOutput() { Close(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Starts the device playing. bufferFrames is the size of one block SDL asks for.
    bool Open(int32_t rate, int32_t channels, int32_t bufferFrames, Pull pull, std::string& reason);
    // Stops the device; no pull runs after it returns.
    void Close();
    bool IsOpen() const { return Device != 0; }
    // What SDL really gave, once open.
    int32_t GetRate() const { return Rate; }
    int32_t GetChannels() const { return Channels; }
    int32_t GetBufferFrames() const { return BufferFrames; }

  private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t Device = 0;
    Pull PullFrames;
    int32_t Rate = 0;
    int32_t Channels = 0;
    int32_t BufferFrames = 0;
};
} // namespace Platform
