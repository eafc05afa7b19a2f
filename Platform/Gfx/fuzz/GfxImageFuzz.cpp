// libFuzzer target of the image reader: any bytes go through the header reading, the decoding of every
// level, the pixel conversion of each level and the DDS writing; a refusal is a result code, never a fault.
// Built with clang -fsanitize=fuzzer against PlatformGfx by the fuzzing set-up; seeds lie in corpus/GfxImageFuzz/.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/GfxImageDds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::GfxImageInfo info;
    Platform::GetImageInfoFromMemory(data, size, &info);
    Platform::GfxImageData image;
    if (!Platform::GfxSucceeded(Platform::DecodeImage(data, size, &image)))
        return 0;
    for (size_t i = 0; i < image.levels.size(); ++i)
    {
        const uint32_t width = image.info.width >> i ? image.info.width >> i : 1;
        const uint32_t height = image.info.height >> i ? image.info.height >> i : 1;
        std::vector<uint32_t> argb;
        Platform::DecodeLevelPixels(image.info.format, image.levels[i].data(),
                                    Platform::GfxRowPitch(image.info.format, width), width, height, argb);
    }
    std::vector<uint8_t> file;
    Platform::EncodeDds(image, file);
    return 0;
}
