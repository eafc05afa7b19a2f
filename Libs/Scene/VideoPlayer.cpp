/*
 * Plays films by passing the calls of cVideoPlayer through a cVideoBackend to the platform's movie
 * decoder. Open gives a handle, and each Update waits for the frame, decodes it and moves the film
 * on. Update closes the film itself at the end or after a failed decode, but the handle stays with
 * the caller. Error texts go from the decoder to the backend, and Fail copies them to the player.
 * The sound driver source is asked once, when the decoder backend is made, so it must be set
 * before the first GetVideoPlayer call to reach the shared player.
 */
#include "Libs/Scene/VideoPlayer.h"

#include <string>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Video/MovieDecoder.h"

namespace
{
tVideoSoundDriverSource g_SoundDriverSource = nullptr;
cVideoPlayer* g_VideoPlayer = nullptr;

// The decoder's frames are 32 bits a pixel; the player hands them on fully opaque.
void SetOpaque(uint8_t* buffer, int32_t pitch, int32_t height)
{
    for (int32_t row = 0; row < height; ++row)
    {
        uint8_t* line = buffer + size_t(row) * size_t(pitch);
        // Byte 3 of each pixel is its alpha. The loop runs to the pitch, not the film's width: a
        // pitch of 16 sets bytes 3, 7, 11 and 15.
        for (int32_t offset = 3; offset < pitch; offset += 4)
            line[offset] = 255;
    }
}

class cDecoderVideoBackend final : public cVideoBackend
{
public:
    explicit cDecoderVideoBackend(Platform::MovieDecoder& decoder) : m_Decoder(decoder)
    {
        const uintptr_t driver = g_SoundDriverSource != nullptr ? g_SoundDriverSource() : 0;
        if (driver != 0)
            m_Decoder.SetSoundDriver(driver);
    }

    Platform::MovieFilm* OpenFile(const cString& name) override
    {
        std::string error;
        Platform::MovieFilm* film = m_Decoder.OpenFilm(std::string(name.GetText(), size_t(name.GetLength())), error);
        if (film == nullptr)
            m_LastError = error.c_str();
        return film;
    }

    void CloseFile(Platform::MovieFilm* film) override { m_Decoder.CloseFilm(film); }

    tVideoSize GetSize(Platform::MovieFilm* film) override
    {
        return tVideoSize{m_Decoder.GetWidth(film), m_Decoder.GetHeight(film)};
    }

    bool DecodeFrame(Platform::MovieFilm* film, uint8_t* buffer, int32_t pitch) override
    {
        std::string error;
        if (!m_Decoder.DecodeFrame(film, buffer, pitch, error))
        {
            m_LastError = error.c_str();
            return false;
        }
        // Writes pitch times film height bytes' worth of rows, so the buffer must hold that many.
        SetOpaque(buffer, pitch, m_Decoder.GetHeight(film));
        return true;
    }

    bool AdvanceFrame(Platform::MovieFilm* film) override
    {
        // At or past the count: a film that reports no frames must end too.
        if (m_Decoder.GetFrameNumber(film) >= m_Decoder.GetFrameCount(film))
            return false;
        m_Decoder.NextFrame(film);
        return true;
    }

    bool FrameNotDue(Platform::MovieFilm* film) override { return m_Decoder.FrameNotDue(film); }

private:
    Platform::MovieDecoder& m_Decoder;
};

void DestroyVideoPlayer()
{
    delete g_VideoPlayer;
    // Null again, so that a later GetVideoPlayer makes a new player and registers its destruction
    // anew.
    g_VideoPlayer = nullptr;
}
} // namespace

void SetVideoSoundDriverSource(tVideoSoundDriverSource source)
{
    g_SoundDriverSource = source;
}

cVideoPlayer::cVideoPlayer() : cVideoPlayer(std::make_unique<cDecoderVideoBackend>(Platform::GetMovieDecoder())) {}

cVideoPlayer::cVideoPlayer(std::unique_ptr<cVideoBackend> backend)
    : m_Backend(std::move(backend)), m_Sleep(Platform::SleepForMovieFrame)
{
}

cVideoPlayer::~cVideoPlayer() = default;

void cVideoPlayer::Fail()
{
    m_LastError = m_Backend->GetLastError();
    Platform::DebugOutput((cString("cVideoPlayer: ") + m_LastError + "\n").GetText());
}

tVideoHandle* cVideoPlayer::Open(const cString& name)
{
    m_LastError = cString();
    Platform::MovieFilm* film = m_Backend->OpenFile(name);
    if (film == nullptr)
    {
        Fail();
        return nullptr;
    }
    auto* handle = new tVideoHandle();
    handle->film = film;
    return handle;
}

tVideoSize cVideoPlayer::GetSize(const tVideoHandle* handle)
{
    if (handle == nullptr || handle->film == nullptr)
        return tVideoSize();
    return m_Backend->GetSize(handle->film);
}

bool cVideoPlayer::Update(tVideoHandle* handle, uint8_t* buffer, int32_t pitch)
{
    if (handle == nullptr || handle->film == nullptr)
        return false;
    // The first frame is decoded at once; the wait applies from the second on.
    if (handle->firstFrame)
        handle->firstFrame = false;
    else
    {
        for (int32_t waited = 0; waited < kMaxFrameWaitMs && m_Backend->FrameNotDue(handle->film); ++waited)
            m_Sleep(1);
    }
    const bool decoded = m_Backend->DecodeFrame(handle->film, buffer, pitch);
    if (!decoded)
        Fail();
    // A failed decode never reaches AdvanceFrame. After the last frame the answer is false too,
    // although the buffer then holds a freshly decoded picture.
    if (!decoded || !m_Backend->AdvanceFrame(handle->film))
    {
        Close(handle);
        return false;
    }
    return true;
}

void cVideoPlayer::Close(tVideoHandle* handle)
{
    if (handle == nullptr || handle->film == nullptr)
        return;
    m_Backend->CloseFile(handle->film);
    // The null marks the handle as closed: a further Close does nothing, Update answers false and
    // GetSize gives 0 by 0.
    handle->film = nullptr;
}

cVideoPlayer& GetVideoPlayer()
{
    if (g_VideoPlayer == nullptr)
    {
        g_VideoPlayer = new cVideoPlayer();
        RegisterAtExit(DestroyVideoPlayer);
    }
    return *g_VideoPlayer;
}
