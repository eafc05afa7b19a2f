/*
 * Holds the process's one installed decoder, falls back to the null decoder while none is set, and
 * provides the frame sleep.
 */
#include "Platform/Video/MovieDecoder.h"

#include <cerrno>
#include <time.h>

namespace Platform
{
namespace
{
MovieDecoder* InstalledDecoder = nullptr;
} // namespace

MovieFilm* NullMovieDecoder::OpenFilm(const std::string& name, std::string& error)
{
    error = "no movie decoder in this build: " + name;
    return nullptr;
}

bool NullMovieDecoder::DecodeFrame(MovieFilm*, uint8_t*, int32_t, std::string& error)
{
    error = "no movie decoder in this build";
    return false;
}

MovieDecoder& GetMovieDecoder()
{
    static NullMovieDecoder nullDecoder;
    return InstalledDecoder != nullptr ? *InstalledDecoder : nullDecoder;
}

MovieDecoder* SetMovieDecoder(MovieDecoder* decoder)
{
    MovieDecoder* previous = InstalledDecoder;
    InstalledDecoder = decoder;
    return previous;
}

void SleepForMovieFrame(uint32_t milliseconds)
{
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the rest in wait, so the loop sleeps only what
    // remains. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}
} // namespace Platform
