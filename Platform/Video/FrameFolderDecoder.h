// A movie decoder for films of our own: a film is a folder of PNG images, one per frame, shown in the
// order of their names (ignoring letter case) at a fixed frame rate. Frame times come from the
// process clock (Platform/System/Clock.h), so a FakeClock drives a film frame by frame, or from a time
// source the caller sets. A film of up to 32 MiB of frame files is read whole when it opens. The first
// frame's image fixes the film's size; a frame of another size, or a file that is not a readable PNG,
// fails its decode with a message naming the file. WritePngImage makes such frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Platform/Video/MovieDecoder.h"

namespace Platform
{
class FrameFolderDecoder final : public MovieDecoder
{
  public:
    // Frames per second as a fraction; a zero part counts as 1.
    explicit FrameFolderDecoder(uint32_t rateNumerator = 25, uint32_t rateDenominator = 1);

    MovieFilm* OpenFilm(const std::string& name, std::string& error) override;
    void CloseFilm(MovieFilm* film) override;
    int32_t GetWidth(const MovieFilm* film) const override;
    int32_t GetHeight(const MovieFilm* film) const override;
    int32_t GetFrameCount(const MovieFilm* film) const override;
    int32_t GetFrameNumber(const MovieFilm* film) const override;
    bool DecodeFrame(MovieFilm* film, uint8_t* buffer, int32_t pitch, std::string& error) override;
    void NextFrame(MovieFilm* film) override;
    // Frame n (from 1) is due (n - 1) frame times after the first frame was decoded.
    bool FrameNotDue(MovieFilm* film) override;
    // Seconds from any origin that frame times are measured on; empty: the process clock. A run of a
    // fixed number of frames hands its frame clock, so its films show the same frames on every machine.
    void SetTimeSource(std::function<double()> seconds) { TimeSource = std::move(seconds); }

  private:
    double Now() const;

    uint32_t RateNumerator;
    uint32_t RateDenominator;
    std::function<double()> TimeSource;
};

// Writes width x height pixels given as rows of 4 bytes red, green, blue, alpha, as a PNG file.
// False when the file cannot be written.
bool WritePngImage(const std::string& path, int32_t width, int32_t height, const uint8_t* rgba);
} // namespace Platform
