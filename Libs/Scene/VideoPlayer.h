// cVideoPlayer: plays the game's movies frame by frame into a caller's 32-bit pixel buffer, paced by
// the film's own frame rate. It knows nothing of windows or textures: the interface library owns the
// picture, calls Update once per displayed frame and reacts when it returns false. The player reaches
// the decoder only through a cVideoBackend; the default one works over the process's movie decoder
// (Platform/Video), whose null form opens nothing. Main thread only: Update blocks it in 1 ms sleeps
// until the next frame is due, never longer than kMaxFrameWaitMs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Libs/Runtime/String.h"

namespace Platform
{
class MovieFilm;
}

struct tVideoSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// Made by Open; the caller deletes it after Close or after Update reported the end.
struct tVideoHandle
{
    Platform::MovieFilm* film = nullptr; // null once the film is closed
    bool firstFrame = true;
};

// The six operations the player needs of a decoder.
class cVideoBackend
{
public:
    virtual ~cVideoBackend() = default;

    // Null when the film cannot be opened.
    virtual Platform::MovieFilm* OpenFile(const cString& name) = 0;
    virtual void CloseFile(Platform::MovieFilm* film) = 0;
    virtual tVideoSize GetSize(Platform::MovieFilm* film) = 0;
    // The current frame as height rows at pitch bytes, alpha 255 in every 4-byte pixel up to the
    // pitch. False when the frame could not be decoded.
    virtual bool DecodeFrame(Platform::MovieFilm* film, uint8_t* buffer, int32_t pitch) = 0;
    // False once the last frame has been shown.
    virtual bool AdvanceFrame(Platform::MovieFilm* film) = 0;
    virtual bool FrameNotDue(Platform::MovieFilm* film) = 0;

    // Why the last open or decode failed.
    const cString& GetLastError() const { return m_LastError; }

protected:
    cString m_LastError;
};

// The sound subsystem's Miles digital driver, or 0 when no driver is open. The sound subsystem installs
// it; until then films play without sound.
using tVideoSoundDriverSource = uintptr_t (*)();
void SetVideoSoundDriverSource(tVideoSoundDriverSource source);

class cVideoPlayer
{
public:
    // A wait for a frame ends after this many 1 ms sleeps and shows the frame anyway, so that a
    // decoder whose frame never comes due cannot hold the main thread.
    static constexpr int32_t kMaxFrameWaitMs = 1000;

    // Over the process's movie decoder, handed the sound driver when one is open.
    cVideoPlayer();
    explicit cVideoPlayer(std::unique_ptr<cVideoBackend> backend);
    ~cVideoPlayer();

    // Null when the backend cannot open the film.
    tVideoHandle* Open(const cString& name);
    tVideoSize GetSize(const tVideoHandle* handle);
    // Shows the next frame; true while more frames follow, false at the end (the film is closed then),
    // after a frame that cannot be decoded (closed too), or for a handle without an open film.
    bool Update(tVideoHandle* handle, uint8_t* buffer, int32_t pitch);
    void Close(tVideoHandle* handle);

    // Why the last Open or Update failed; empty when nothing failed.
    const cString& GetLastError() const { return m_LastError; }
    cVideoBackend& GetBackend() { return *m_Backend; }
    // Replaces the 1 ms sleep of the frame wait (tests).
    void SetSleep(std::function<void(uint32_t)> sleep) { m_Sleep = std::move(sleep); }

private:
    void Fail();

    std::unique_ptr<cVideoBackend> m_Backend;
    std::function<void(uint32_t)> m_Sleep;
    cString m_LastError;
};

// The one player of the process, for the interface library: made on first use, destroyed at exit.
cVideoPlayer& GetVideoPlayer();
