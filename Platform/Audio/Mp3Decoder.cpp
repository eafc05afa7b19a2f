/*
 * Decodes MP3 audio to 16-bit samples with mpg123, from an image in memory or from a file. Both
 * ways of opening fill the input state and then share one start-up path, which attaches the read
 * and seek callbacks, fixes the output format and scans for the length. From then on the decoder
 * pulls its bytes through those callbacks whenever samples are read or a position is sought. A
 * source has to be opened successfully before it is read, and positions and counts are in sample
 * frames, one sample per channel.
 */
#include "Platform/Audio/Mp3Decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Platform
{
namespace
{
// Damaged files make the decoder search for the next frame header; past this many bytes it gives up.
constexpr long kResyncLimitBytes = 16384;

// call_once lets sources be constructed on several threads while mpg123_init runs a single time.
void InitDecoderLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Supplies compressed bytes to mpg123, where 0 means the end of the input. A memory image gives no
// more than is left: at 900 of 1000 bytes, a request for 4096 copies 100.
mpg123_ssize_t ReadInput(void* handle, void* buffer, size_t bytes)
{
    auto* in = static_cast<Mp3Source::Input*>(handle);
    if (in->FromFile)
        return mpg123_ssize_t(in->File.Read(buffer, bytes));
    const size_t left = in->At < int64_t(in->Size) ? in->Size - size_t(in->At) : 0;
    const size_t count = bytes < left ? bytes : left;
    if (count > 0)
        std::memcpy(buffer, in->Data + in->At, count);
    in->At += int64_t(count);
    return mpg123_ssize_t(count);
}

// Follows lseek: returns the new absolute position, or -1 on failure. In an image of 1000 bytes,
// SEEK_END with -128 gives 872. The position just past the last byte is allowed, and a refused
// seek leaves At unchanged.
off_t SeekInput(void* handle, off_t offset, int whence)
{
    auto* in = static_cast<Mp3Source::Input*>(handle);
    if (in->FromFile)
    {
        const SeekOrigin origin = whence == SEEK_SET ? SeekOrigin::Start
                                  : whence == SEEK_CUR ? SeekOrigin::Current
                                                       : SeekOrigin::End;
        if (!in->File.Seek(int64_t(offset), origin))
            return off_t(-1);
        return off_t(in->File.Tell());
    }
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? in->At : int64_t(in->Size);
    const int64_t target = base + int64_t(offset);
    if (target < 0 || target > int64_t(in->Size))
        return off_t(-1);
    in->At = target;
    return off_t(target);
}
} // namespace

Mp3Source::Mp3Source()
{
    InitDecoderLibrary();
}

// Also releases the handle of a start that failed, since Start leaves it in place on its later
// errors.
Mp3Source::~Mp3Source()
{
    if (Handle != nullptr)
    {
        mpg123_close(Handle);
        mpg123_delete(Handle);
    }
}

// The bytes are not copied, so the caller must keep them alive and unchanged for as long as the
// source is read or sought.
bool Mp3Source::OpenImage(const uint8_t* data, size_t size, std::string& error)
{
    In.Data = data;
    In.Size = size;
    In.At = 0;
    In.FromFile = false;
    return Start(error);
}

bool Mp3Source::OpenFile(std::string_view path, std::string& error)
{
    In.FromFile = true;
    if (!In.File.Open(path, FileAccess::Read))
    {
        error = "cannot be opened";
        return false;
    }
    return Start(error);
}

bool Mp3Source::Start(std::string& error)
{
    int status = MPG123_OK;
    Handle = mpg123_new(nullptr, &status);
    if (Handle == nullptr)
    {
        error = "no MP3 decoder";
        return false;
    }
    mpg123_param(Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(Handle, MPG123_RESYNC_LIMIT, kResyncLimitBytes, 0.0);
    // Every rate and channel count the decoder knows, always as 16-bit samples.
    mpg123_format_none(Handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be in place before the handle is opened. mpg123 keeps the address of In,
    // so this object must stay where it is while the handle is open. With no cleanup callback, In
    // remains the source's own.
    if (mpg123_replace_reader_handle(Handle, &ReadInput, &SeekInput, nullptr) != MPG123_OK ||
        mpg123_open_handle(Handle, &In) != MPG123_OK)
    {
        error = "the decoder does not take it";
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Asking for the format makes the decoder read up to the first usable frame, so input without
    // MPEG audio is turned away here.
    if (mpg123_getformat(Handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
        channels > 2 || encoding != MPG123_ENC_SIGNED_16)
    {
        error = "no MPEG audio frames";
        return false;
    }
    // The format is fixed from here on: a stream that changes it half-way ends there.
    mpg123_format_none(Handle);
    mpg123_format(Handle, rate, channels, MPG123_ENC_SIGNED_16);
    Rate = int32_t(rate);
    Channels = channels;
    // The whole stream is scanned once for its exact length (and the seek index).
    if (mpg123_scan(Handle) == MPG123_OK)
    {
        const off_t length = mpg123_length(Handle);
        Frames = length >= 0 ? int64_t(length) : -1;
    }
    return true;
}

// Loops because one mpg123_read may deliver less than was asked for. A result below count means
// the stream ended, failed or gave nothing more for now.
size_t Mp3Source::Read(int16_t* frames, size_t count)
{
    if (Handle == nullptr || Ended)
        return 0;
    // mpg123 counts bytes and the caller counts frames: stereo has 2 * 2 = 4 bytes per frame, so
    // 4096 bytes are 1024 frames.
    const size_t frameBytes = size_t(Channels) * sizeof(int16_t);
    size_t got = 0;
    while (got < count)
    {
        size_t done = 0;
        const int status = mpg123_read(Handle, reinterpret_cast<unsigned char*>(frames) + got * frameBytes,
                                       (count - got) * frameBytes, &done);
        // Counted before the status is looked at, so samples delivered together with an end or
        // error status are kept.
        got += done / frameBytes;
        if (status == MPG123_OK && done > 0)
            continue;
        // A new-format status without data merely announces the format, and the samples follow
        // with the next call.
        if (status == MPG123_NEW_FORMAT && done == 0)
            continue;
        // The end, a decoding error or a format the voice cannot change to.
        if (status != MPG123_OK || done == 0)
        {
            Ended = status != MPG123_OK;
            break;
        }
    }
    return got;
}

bool Mp3Source::Seek(int64_t frame)
{
    if (Handle == nullptr)
        return false;
    // Cleared so that a source that has run to its end can be played again; otherwise Read would
    // go on returning 0.
    Ended = false;
    return mpg123_seek(Handle, off_t(frame), SEEK_SET) >= 0;
}
} // namespace Platform
