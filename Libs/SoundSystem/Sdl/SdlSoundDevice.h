// cSdlSoundDevice: the mixing device heard through SDL2's audio. SDL's thread pulls the mixer in its
// callback, taking only the mixer's lock, never the sound lock. Where no audio device can be opened, Open
// fails with SDL's reason on the debugger output, and the sound system goes on without it. The latency
// sizes SDL's block: the largest power of two frames within it, 256 to 8192.
#pragma once

#include "Libs/SoundSystem/MixingSoundDevice.h"
#include "Platform/Audio/Sdl/SdlAudioOutput.h"

class cSdlSoundDevice final : public cMixingSoundDevice
{
public:
    cSdlSoundDevice() = default;
    ~cSdlSoundDevice() override { Close(); }

    void SetLatency(int32_t milliseconds) override;
    // The frames of one block SDL asks for; 0 while closed.
    int32_t GetOutputBlockFrames() const { return m_Output.IsOpen() ? m_Output.GetBufferFrames() : 0; }

protected:
    bool OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason) override;
    void CloseOutput() override { m_Output.Close(); }

private:
    bool OpenAtBlock(int32_t block, std::string& reason);

    Platform::SdlAudioOutput m_Output;
    int32_t m_OutputRate = 0;
    int32_t m_OutputChannels = 0;
};
