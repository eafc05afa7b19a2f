// libFuzzer target of the script machine's loader and interpreter: any bytes are checked as a program
// (header, tables, the browse pass over the code) with a debug hook installed, and what loads runs under
// an instruction budget with every native bound. Refusals and run errors are result codes, never faults.
// Seeds lie in corpus/AmxImageFuzz/ (the hand-written program of the tests and assembled ones).
#include <cstddef>
#include <cstdint>
#include <span>

#include "AmxRun.h"
#include "Platform/Amx/Image.h"

namespace
{
// Programs asking for more memory than this (but not more than the machine takes) only cost time to
// zero; the refusal of larger ones is still reached.
constexpr int32_t kMostFuzzMemory = 1024 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::Amx::Header header;
    if (Platform::Amx::ReadHeader(std::span<const uint8_t>(data, size), header) && header.stp > kMostFuzzMemory &&
        header.stp <= Platform::Amx::kMaxMemoryBytes)
        return 0;
    AmxFuzz::FixTheClock();
    AmxFuzz::RunBothWays(std::span<const uint8_t>(data, size));
    return 0;
}
