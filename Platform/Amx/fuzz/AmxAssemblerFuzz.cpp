// libFuzzer target of the script assembler: any text assembles or is refused with a line and a reason;
// what assembles must load into the machine (the assembler writes only programs the loader accepts or
// refuses for their code) and runs under an instruction budget. Seeds lie in corpus/AmxAssemblerFuzz/
// and in the tests' assembly sources (AmxAssemblerFuzz.seeds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "AmxRun.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/Amx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Platform::Amx;
    AmxFuzz::FixTheClock();
    const AssemblyResult result = Assemble(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok)
    {
        if (result.message.empty())
            std::abort();
        return 0;
    }
    // The header and tables the assembler writes are always well formed.
    Image image;
    const Error read = image.Read(result.image);
    if (read != Error::None && read != Error::Memory)
        std::abort();
    AmxFuzz::RunBothWays(std::span<const uint8_t>(result.image));
    return 0;
}
