#include "Libs/SoundSystem/Sdl/SdlSoundDevice.h"

bool cSdlSoundDevice::OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason)
{
    Platform::cSoundMixer* mixer = GetMixer();
    // SDL asks for blocks of a power of two frames; the nearest one at or below a fragment.
    int32_t block = 256;
    while (block * 2 <= fragmentFrames)
        block *= 2;
    return m_Output.Open(rate, channels, block, [mixer](int16_t* frames, size_t count) { mixer->Mix(frames, count); },
                         reason);
}
