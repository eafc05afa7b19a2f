// Wave images: every input is read as a memory sample, and what the reader takes is mixed, looped and
// played at another rate for a moment. The reader must refuse or bound everything, never read outside.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Audio/SoundMixer.h"
#include "Platform/Audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The image lives on the heap alone, so a read past it is caught.
    const std::vector<uint8_t> image(data, data + size);
    Platform::PcmSound sound;
    std::string error;
    if (!Platform::ParseWav(image.data(), image.size(), sound, error))
        return 0;
    Platform::cSoundMixer mixer(22050, 2);
    const int32_t rate = int32_t(sound.Frames % 3 + 1) * 11025;
    mixer.Start(Platform::MakePcmSource(sound), sound.Frames / 2, {.Volume = 0.7f, .Pan = 0.3f, .Loops = 3, .Rate = rate});
    std::vector<int16_t> out(2 * 512);
    for (int i = 0; i < 4; ++i)
        mixer.Mix(out.data(), 512);
    return 0;
}
