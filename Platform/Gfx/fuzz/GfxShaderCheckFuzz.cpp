// libFuzzer target of the device's token-stream check: any bytes are checked as a vertex and as a pixel
// shader; a refusal is a result code with a reason, never a fault.
// Built with clang -fsanitize=fuzzer against PlatformGfx by the fuzzing set-up; seeds lie in corpus/GfxShaderCheckFuzz/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Gfx/GfxShaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    Platform::CheckShaderCode(data, size, false, 96, &error);
    Platform::CheckShaderCode(data, size, true, 96, &error);
    return 0;
}
