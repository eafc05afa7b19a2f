// A wave capture the program wrote, read by its chunks for the sound process tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"

namespace SoundCaptureTest
{
// Turns a wave file into interleaved 16-bit samples and measures loudness on them. ReadCapture
// walks the chunks, with Le decoding their numbers, and fills a Capture whose Rms and Peak answer
// in raw sample units. Without the RIFF and WAVE marks the Capture stays empty and both measures
// give 0.
struct Capture
{
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Level and peak of the first channel over a window of seconds.
    double Rms(double from, double seconds) const
    {
        double sum = 0.0;
        size_t n = 0;
        // At rate 8000, from 0.5 and seconds 0.25 cover frames 4000 to 5999; Frames() cuts a
        // window that runs past the end.
        for (size_t f = size_t(from * rate); f < size_t((from + seconds) * rate) && f < Frames(); ++f, ++n)
            sum += double(samples[f * size_t(channels)]) * samples[f * size_t(channels)];
        return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
    }
    int32_t Peak(double from, double seconds) const
    {
        int32_t peak = 0;
        for (size_t f = size_t(from * rate); f < size_t((from + seconds) * rate) && f < Frames(); ++f)
            peak = std::max(peak, std::abs(int32_t(samples[f * size_t(channels)])));
        return peak;
    }
};

// Lowest byte first: 0x44 0xAC at width 2 gives 0xAC44, 44100. The caller keeps at + width within
// bytes.
inline uint32_t Le(const std::string& bytes, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return v;
}

// A 16-bit PCM wave file read by its chunks.
inline Capture ReadCapture(const std::filesystem::path& path)
{
    Capture capture;
    const std::string bytes = WorkFolderTest::ReadBytes(path.string());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return capture;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string tag = bytes.substr(at, 4);
        const size_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (tag == "fmt " && body + 16 <= bytes.size())
        {
            capture.channels = int32_t(Le(bytes, body + 2, 2));
            capture.rate = int32_t(Le(bytes, body + 4, 4));
        }
        if (tag == "data")
        {
            // A size larger than the bytes left is cut to them, and halving drops an odd last
            // byte.
            const size_t count = std::min(size, bytes.size() - body) / 2;
            capture.samples.resize(count);
            if (count > 0)
                std::memcpy(capture.samples.data(), bytes.data() + body, count * 2);
        }
        // Chunks are padded to even length: body 20 with size 5 leads to 26.
        at = body + size + (size & 1);
    }
    return capture;
}
} // namespace SoundCaptureTest
