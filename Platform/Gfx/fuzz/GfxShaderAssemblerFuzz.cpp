// libFuzzer target of the shader assembler, which the renderer runs on source variants of its shader
// files: any text either assembles or is refused with a line and a reason, never a fault.
// Built with clang -fsanitize=fuzzer against PlatformGfx by the fuzzing set-up; seeds lie in
// corpus/GfxShaderAssemblerFuzz/ and in the shipped shaders (GfxShaderAssemblerFuzz.seeds).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/Gfx/GfxShaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> tokens;
    std::string error;
    if (Platform::AssembleShader(std::string_view(reinterpret_cast<const char*>(data), size), tokens, error))
    {
        // What assembles is handed to the device's check, which has the last word.
        const std::vector<uint8_t> bytes = Platform::ShaderTokenBytes(tokens);
        Platform::CheckShaderCode(bytes.data(), bytes.size(), false, 96, &error);
        Platform::CheckShaderCode(bytes.data(), bytes.size(), true, 96, &error);
    }
    return 0;
}
