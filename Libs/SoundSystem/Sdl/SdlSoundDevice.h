// cSdlSoundDevice: the mixing device heard through SDL2's audio. SDL's thread pulls the mixer in its
// callback, taking only the mixer's lock, never the sound lock. Where no audio device can be opened, Open
// fails with SDL's reason on the debugger output, and the sound system goes on without it.
#pragma once

#include "Libs/SoundSystem/MixingSoundDevice.h"
#include "Platform/Audio/Sdl/SdlAudioOutput.h"

class cSdlSoundDevice final : public cMixingSoundDevice
{
public:
    cSdlSoundDevice() = default;
    ~cSdlSoundDevice() override { Close(); }

protected:
    bool OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason) override;
    void CloseOutput() override { m_Output.Close(); }

private:
    Platform::SdlAudioOutput m_Output;
};
