// Wave images for the tests, laid out byte by byte as the RIFF WAVE format describes it (docs/formats/wav.md),
// not through the program's writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace AudioTest
{
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Byte by byte: gcc 12 takes the range insert for a write past the end.
inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

struct WaveShape
{
    uint16_t Format = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 44100;
    uint16_t Bits = 16;
    uint32_t FormatBytes = 16;
    bool ExtraChunkFirst = false; // an odd-sized "LIST" chunk before "fmt " (padded)
    int64_t DataSizeDelta = 0;    // the data chunk's declared size minus the bytes really there
};

// samples: one value per channel per frame, 16-bit range; 8-bit shapes store value / 256 + 128.
inline std::vector<uint8_t> MakeWave(const WaveShape& shape, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples)
    {
        if (shape.Bits == 8)
            data.push_back(uint8_t((s >> 8) + 128));
        else
            Put16(data, uint16_t(s));
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0);
    PutTag(out, "WAVE");
    if (shape.ExtraChunkFirst)
    {
        PutTag(out, "LIST");
        Put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    PutTag(out, "fmt ");
    Put32(out, shape.FormatBytes);
    Put16(out, shape.Format);
    Put16(out, shape.Channels);
    Put32(out, shape.Rate);
    Put32(out, shape.Rate * shape.Channels * shape.Bits / 8);
    Put16(out, uint16_t(shape.Channels * shape.Bits / 8));
    Put16(out, shape.Bits);
    for (uint32_t i = 16; i < shape.FormatBytes; ++i)
        out.push_back(0);
    PutTag(out, "data");
    Put32(out, uint32_t(int64_t(data.size()) + shape.DataSizeDelta));
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return out;
}

// A sine of the frequency at the amplitude (of full scale), per channel the same.
inline std::vector<int16_t> Sine(double hz, double seconds, int32_t rate, int32_t channels, double amplitude)
{
    const size_t frames = size_t(seconds * rate);
    std::vector<int16_t> out;
    out.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
    {
        const auto v = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate)));
        for (int32_t c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

// Root mean square of one channel of interleaved frames, from frame first for count frames.
// A mono signal on one channel of a stereo pair, the other silent.
inline std::vector<int16_t> OnOneSide(const std::vector<int16_t>& mono, int32_t channel)
{
    std::vector<int16_t> stereo;
    stereo.reserve(mono.size() * 2);
    for (int16_t v : mono)
    {
        stereo.push_back(channel == 0 ? v : int16_t(0));
        stereo.push_back(channel == 1 ? v : int16_t(0));
    }
    return stereo;
}

inline double Rms(const std::vector<int16_t>& frames, int32_t channels, int32_t channel, size_t first, size_t count)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t f = first; f < first + count && (f * size_t(channels) + size_t(channel)) < frames.size(); ++f, ++n)
    {
        const double v = frames[f * size_t(channels) + size_t(channel)];
        sum += v * v;
    }
    return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
}
} // namespace AudioTest
