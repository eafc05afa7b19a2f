/*
 * Reads PCM wave images held in memory and writes 16-bit wave files. ParseWav walks the chunks
 * after the RIFF header, takes the format first and the samples second, and returns a view into
 * the caller's image instead of a copy. WavWriter runs from Open through Write to Close: Open puts
 * down a 44-byte header with both sizes zero, Write appends samples and counts frames, and Close
 * goes back to fill in the sizes from that count.
 */
#include "Platform/Audio/WavFile.h"

#include <cstring>
#include <vector>

#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFormatBytes = 16;
constexpr uint16_t kFormatPcm = 1;
// WAVE_FORMAT_EXTENSIBLE: PCM when its sub-format says so.
constexpr uint16_t kFormatExtensible = 0xfffe;
// The sub-format is the 16 bytes from offset 24, so it is complete only in a body of 40. A shorter
// extensible chunk keeps its tag and is refused as not PCM.
constexpr size_t kExtensibleBytes = 40;
constexpr int32_t kMaxRate = 384000;
// The data size field of a wave file written by a streaming recorder that never came back to it.
constexpr uint32_t kUnknownDataSize = 0xffffffffu;

bool IsTag(const uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }
} // namespace

bool LooksLikeWav(const uint8_t* data, size_t size) noexcept
{
    return size >= kRiffHeaderBytes && IsTag(data, "RIFF") && IsTag(data + 8, "WAVE");
}

int64_t FramesToMs(int64_t frames, int32_t rate) noexcept
{
    // Multiplying first keeps the fraction: 22050 frames at 44100 Hz give 500, where dividing
    // first would give 0.
    return rate > 0 ? frames * 1000 / rate : 0;
}

bool ParseWav(const uint8_t* data, size_t size, PcmSound& sound, std::string& error)
{
    if (!LooksLikeWav(data, size))
    {
        error = "not a RIFF WAVE file";
        return false;
    }
    // Chunks are bounded by the file, whatever the RIFF size says.
    size_t at = kRiffHeaderBytes;
    bool haveFormat = false;
    PcmSound found;
    // The subtraction cannot wrap: at starts no higher than size, and the checks at the end of the
    // loop keep it below.
    while (size - at >= kChunkHeaderBytes)
    {
        const uint8_t* chunk = data + at;
        const uint32_t declared = LoadU32(chunk + 4);
        const size_t left = size - at - kChunkHeaderBytes;
        const uint8_t* body = chunk + kChunkHeaderBytes;
        if (IsTag(chunk, "fmt "))
        {
            if (declared < kFormatBytes || declared > left)
            {
                error = "the format chunk is cut short";
                return false;
            }
            uint16_t tag = LoadU16(body);
            if (tag == kFormatExtensible && declared >= kExtensibleBytes)
                tag = LoadU16(body + 24);
            if (tag != kFormatPcm)
            {
                error = "not PCM samples (format " + std::to_string(tag) + ")";
                return false;
            }
            found.Channels = LoadU16(body + 2);
            const uint32_t rate = LoadU32(body + 4);
            found.Bits = LoadU16(body + 14);
            if (found.Channels < 1 || found.Channels > 2)
            {
                error = "only 1 or 2 channels, not " + std::to_string(found.Channels);
                return false;
            }
            if (found.Bits != 8 && found.Bits != 16)
            {
                error = "only 8 or 16 bits a sample, not " + std::to_string(found.Bits);
                return false;
            }
            // Checked while unsigned, since a rate above the int32_t range could turn negative in
            // the cast.
            if (rate < 1 || rate > uint32_t(kMaxRate))
            {
                error = "a sample rate of " + std::to_string(rate) + " Hz";
                return false;
            }
            found.Rate = int32_t(rate);
            haveFormat = true;
        }
        else if (IsTag(chunk, "data"))
        {
            if (!haveFormat)
            {
                error = "the data chunk comes before the format";
                return false;
            }
            // A recorder that did not finish its header, or a file cut short: the bytes that are there.
            const size_t bytes = declared == kUnknownDataSize || declared > left ? left : size_t(declared);
            // Never zero, as the format checks leave 1, 2 or 4. Ten bytes of 16-bit stereo make
            // two frames, and Bytes becomes 8.
            const size_t frameBytes = size_t(found.Channels) * size_t(found.Bits / 8);
            found.Data = body;
            found.Frames = int64_t(bytes / frameBytes);
            found.Bytes = size_t(found.Frames) * frameBytes;
            // The caller's sound changes only on success.
            sound = found;
            return true;
        }
        // Must precede the padding sum, which could wrap to 0 for a huge odd size where size_t has
        // 32 bits.
        if (declared > left)
            break;
        // Chunks are padded to an even length.
        const size_t step = size_t(declared) + (declared & 1u);
        if (step >= left)
            break;
        at += kChunkHeaderBytes + step;
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool WavWriter::Open(std::string_view path, int32_t rate, int32_t channels)
{
    // Finishes a file still open, and must come before the resets because Close computes the sizes
    // from Frames and Channels.
    Close();
    Failed = false;
    Frames = 0;
    Channels = channels;
    if (!Stream.Open(path, FileAccess::Write))
        return false;
    uint8_t header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    StoreU32(header + 16, uint32_t(kFormatBytes));
    StoreU16(header + 20, kFormatPcm);
    StoreU16(header + 22, uint16_t(channels));
    StoreU32(header + 24, uint32_t(rate));
    StoreU32(header + 28, uint32_t(rate * channels * 2));
    StoreU16(header + 32, uint16_t(channels * 2));
    StoreU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    // A failed header write still returns true here; Close reports it.
    Failed = Stream.Write(header, sizeof header) != sizeof header;
    return true;
}

void WavWriter::Write(const int16_t* frames, size_t count)
{
    if (!Stream.IsOpen() || count == 0)
        return;
    const size_t values = count * size_t(Channels);
    std::vector<uint8_t> bytes(values * 2);
    for (size_t i = 0; i < values; ++i)
        StoreU16(bytes.data() + i * 2, uint16_t(frames[i]));
    Failed |= Stream.Write(bytes.data(), bytes.size()) != bytes.size();
    Frames += int64_t(count);
}

bool WavWriter::Close()
{
    // A repeated call, such as the destructor's, does nothing and returns true, so only the call
    // that ends the file tells of failed writes.
    if (!Stream.IsOpen())
        return true;
    const uint64_t dataBytes = uint64_t(Frames) * uint64_t(Channels) * 2;
    uint8_t size[4];
    // The RIFF size leaves out its own first 8 bytes: 1000 stereo frames give 4000 data bytes and
    // 4036 here.
    StoreU32(size, uint32_t(dataBytes + 36));
    Failed |= !Stream.Seek(4, SeekOrigin::Start) || Stream.Write(size, 4) != 4;
    StoreU32(size, uint32_t(dataBytes));
    Failed |= !Stream.Seek(40, SeekOrigin::Start) || Stream.Write(size, 4) != 4;
    const bool closed = Stream.Close();
    return closed && !Failed;
}
} // namespace Platform
