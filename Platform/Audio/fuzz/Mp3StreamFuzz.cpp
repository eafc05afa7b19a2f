// MP3 streams: every input is measured (scanned frame by frame) and decoded from the start, then from
// half-way, a bounded number of frames each time. The decoder sees only our reader's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Audio/Mp3Decoder.h"

namespace
{
// Enough to pass several MPEG frames of any rate, few enough to keep an input quick.
constexpr size_t kDecodedFrames = 16384;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> image(data, data + size);
    Platform::Mp3Source source;
    std::string error;
    if (!source.OpenImage(image.data(), image.size(), error))
        return 0;
    std::vector<int16_t> frames(1024 * 2);
    size_t total = 0;
    while (total < kDecodedFrames)
    {
        const size_t got = source.Read(frames.data(), 1024);
        if (got == 0)
            break;
        total += got;
    }
    if (source.GetFrames() > 0 && source.Seek(source.GetFrames() / 2))
        source.Read(frames.data(), 1024);
    return 0;
}
