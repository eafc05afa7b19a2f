// The movie decoder as the engine's video player sees it: open a film, ask its size and frame count,
// decode the current frame into a 32-bit buffer, step to the next frame, ask whether the next frame is
// due yet, and hand the decoder the sound driver that plays the film's sound. One decoder serves the
// process; the default opens nothing, so every film ends at once. FrameFolderDecoder.h plays films made
// of PNG frames. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// A film opened by a decoder; only that decoder looks inside.
class MovieFilm
{
  public:
    virtual ~MovieFilm() = default;
};

class MovieDecoder
{
  public:
    virtual ~MovieDecoder() = default;

    // Null when the film cannot be opened; error then says why.
    virtual MovieFilm* OpenFilm(const std::string& name, std::string& error) = 0;
    virtual void CloseFilm(MovieFilm* film) = 0;
    virtual int32_t GetWidth(const MovieFilm* film) const = 0;
    virtual int32_t GetHeight(const MovieFilm* film) const = 0;
    virtual int32_t GetFrameCount(const MovieFilm* film) const = 0;
    // 1 for the first frame, up to the frame count.
    virtual int32_t GetFrameNumber(const MovieFilm* film) const = 0;
    // Decodes the current frame and copies it as height rows of width pixels, 4 bytes each in the
    // order blue, green, red, alpha, every row starting pitch bytes after the previous one. The buffer
    // must hold height x pitch bytes; a pitch below 4 x width is refused. False with error on failure.
    virtual bool DecodeFrame(MovieFilm* film, uint8_t* buffer, int32_t pitch, std::string& error) = 0;
    // Steps to the next frame; at the last frame nothing changes.
    virtual void NextFrame(MovieFilm* film) = 0;
    // True while the current frame's time has not come yet.
    virtual bool FrameNotDue(MovieFilm* film) = 0;
    // The sound driver that film sound goes to (0: none). Nothing plays sound in this build.
    virtual void SetSoundDriver(uintptr_t driver) { SoundDriver = driver; }
    uintptr_t GetSoundDriver() const { return SoundDriver; }

  private:
    uintptr_t SoundDriver = 0;
};

// Opens nothing.
class NullMovieDecoder final : public MovieDecoder
{
  public:
    MovieFilm* OpenFilm(const std::string& name, std::string& error) override;
    void CloseFilm(MovieFilm*) override {}
    int32_t GetWidth(const MovieFilm*) const override { return 0; }
    int32_t GetHeight(const MovieFilm*) const override { return 0; }
    int32_t GetFrameCount(const MovieFilm*) const override { return 0; }
    int32_t GetFrameNumber(const MovieFilm*) const override { return 0; }
    bool DecodeFrame(MovieFilm*, uint8_t*, int32_t, std::string& error) override;
    void NextFrame(MovieFilm*) override {}
    bool FrameNotDue(MovieFilm*) override { return false; }
};

// The process's decoder: the null one unless another was installed.
MovieDecoder& GetMovieDecoder();
// Installs a decoder (null restores the null one) and returns the previous one. The caller keeps it
// alive while installed.
MovieDecoder* SetMovieDecoder(MovieDecoder* decoder);

// Sleeps the calling thread at least this long while a film waits for its next frame.
void SleepForMovieFrame(uint32_t milliseconds);
} // namespace Platform
