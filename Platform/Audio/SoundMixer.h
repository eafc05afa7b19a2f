// The mixer: every sounding voice summed into one 16-bit output of a fixed rate and channel count, each voice
// with its volume, pan, loop count, playback rate and an optional band-pass, the sum saturating at the
// 16-bit limits. The output device's thread pulls Mix; voices are started, changed and stopped from any
// other thread. The mixer's own lock guards it, and nothing else: callers never hold it, and it is held
// only for the length of one call. A capture writes everything mixed to a wave file as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Platform/Audio/SoundSource.h"
#include "Platform/Audio/WavFile.h"

namespace Platform
{
struct MixParameters
{
    float Volume = 1.0f;  // 0 to 1; larger values count as 1
    float Pan = 0.0f;     // -1 left only, 0 both at full, +1 right only
    int32_t Loops = 1;    // 0 plays until stopped
    int32_t Rate = 0;     // frames a second; 0 keeps the voice's rate (the source's own at the start)
    bool BandPass = false;
    float Centre = 0.0f;  // Hz
    float Width = 0.0f;   // Hz
};

class cSoundMixer
{
  public:
    using VoiceId = uint32_t;

    cSoundMixer(int32_t rate, int32_t channels);
    ~cSoundMixer();
    cSoundMixer(const cSoundMixer&) = delete;
    cSoundMixer& operator=(const cSoundMixer&) = delete;

    int32_t GetRate() const { return Rate; }
    int32_t GetChannels() const { return Channels; }

    // A voice playing the source from startFrame (past the end wraps round); 0 for a null source or one
    // that cannot seek there.
    VoiceId Start(std::unique_ptr<SoundSource> source, int64_t startFrame, const MixParameters& parameters);
    void Set(VoiceId voice, const MixParameters& parameters);
    // Frees the voice at once; unknown ids are ignored.
    void Stop(VoiceId voice);
    // False once the voice has played its loops (it stays until stopped), and for unknown ids.
    bool IsPlaying(VoiceId voice) const;
    size_t GetVoiceCount() const;

    void SetMasterVolume(float volume);
    // Interleaved output frames; silence where nothing plays.
    void Mix(int16_t* output, size_t frames);

    // A capture writes the mix from the next Mix on; false when the file cannot be made.
    bool StartCapture(std::string_view path);
    // False when a write of the capture failed.
    bool StopCapture();
    bool IsCapturing() const;

  private:
    struct Voice;
    void MixVoice(Voice& voice, size_t frames);

    const int32_t Rate;
    const int32_t Channels;
    mutable std::mutex Lock;
    std::vector<std::unique_ptr<Voice>> Voices;
    VoiceId LastId = 0;
    float MasterVolume = 1.0f;
    std::vector<int32_t> Sum;
    WavWriter Capture;
};
} // namespace Platform
