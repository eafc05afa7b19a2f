// libFuzzer target of the GLSL translation of shader token streams: any bytes, as little-endian words,
// are translated whether or not the device's check would take them; a refusal is a reason, never a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/Gl/GlShaderTranslate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> words(size / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 | uint32_t(data[4 * i + 2]) << 16 |
                   uint32_t(data[4 * i + 3]) << 24;
    Platform::GlShaderTranslation translation;
    Platform::TranslateGlShader(words, translation);
    return 0;
}
