/*
 * Checks a film player that copies decoded frames into a caller's pixel buffer. A typical test
 * writes tiny PNG frames to a temporary folder, installs a folder decoder for the process, makes a
 * player, opens the folder and calls Update for each frame wanted. Update returns true while more
 * frames follow; it returns false with the last frame, after the end and on failure, so the tests
 * also look at the buffer and the last error. The player's sleep is replaced by a counter that can
 * move a fake clock, which makes the waits exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Scene/VideoPlayer.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Video/FrameFolderDecoder.h"

namespace
{
constexpr int32_t kFilmWidth = 2;
constexpr int32_t kFilmHeight = 2;
// The caller's texture is wider than the film: the rows carry padding pixels.
constexpr int32_t kPitch = 4 * 4;
// Differs from the film's colour bytes and from opaque alpha, so a byte the player wrote can be
// told from one it left.
constexpr uint8_t kUntouched = 0xCD;

// A film folder of PNG frames; frame i is filled with red i + 1, green 2, blue 3 and alpha 0, so the
// player must make it opaque.
class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        m_Film = m_Folder.GetPath();
        SetVideoSoundDriverSource(nullptr);
    }
    void TearDown() override
    {
        // The decoder is a local of the test body and is gone by now, so the process must stop
        // pointing at it. A test that installed none puts back null.
        Platform::SetMovieDecoder(m_PreviousDecoder);
        SetVideoSoundDriverSource(nullptr);
    }

    // Only one previous decoder is remembered, so a second call must come after a restore, or the
    // first test decoder would be saved as the previous one.
    void Install(Platform::MovieDecoder& decoder) { m_PreviousDecoder = Platform::SetMovieDecoder(&decoder); }

    std::string FramePath(int32_t index) const
    {
        return m_Film + "/frame" + std::to_string(index) + ".png";
    }
    void WriteFrames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            std::vector<uint8_t> rgba;
            for (int32_t p = 0; p < kFilmWidth * kFilmHeight; ++p)
                rgba.insert(rgba.end(), {uint8_t(i + 1), 2, 3, 0});
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(Platform::WritePngImage(FramePath(i), kFilmWidth, kFilmHeight, rgba.data()));
        }
    }
    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        Platform::FileStream stream;
        ASSERT_TRUE(stream.Open(path, Platform::FileAccess::Write));
        ASSERT_EQ(stream.Write(bytes.data(), bytes.size()), bytes.size());
    }

    // A player whose frame wait moves the fake clock by each sleep (or not at all) and counts them.
    cVideoPlayer& MakePlayer(bool sleepMovesClock = true)
    {
        // This destroys the player made before, so a reference from an earlier call must not be
        // used again.
        m_Player = std::make_unique<cVideoPlayer>();
        m_Player->SetSleep([this, sleepMovesClock](uint32_t ms) {
            // Adds up milliseconds, not calls, and the total carries on when another player is
            // made.
            m_Sleeps += int32_t(ms);
            if (sleepMovesClock)
                m_Clock.AdvanceMs(ms);
        });
        return *m_Player;
    }

    // The red byte of the frame in the buffer, after checking the frame's pixels and the padding.
    int32_t ShownFrame(const std::vector<uint8_t>& buffer) const
    {
        for (int32_t row = 0; row < kFilmHeight; ++row)
            for (int32_t column = 0; column < kPitch / 4; ++column)
            {
                const uint8_t* pixel = &buffer[size_t(row * kPitch + 4 * column)];
                // Alpha is expected to be opaque over the whole row, padding included, while the
                // padding's blue byte must keep its fill value.
                EXPECT_EQ(pixel[3], 255) << "alpha of row " << row << " pixel " << column;
                if (column < kFilmWidth)
                {
                    EXPECT_EQ(pixel[0], 3); // blue first
                    EXPECT_EQ(pixel[1], 2);
                    // Comparing with the first pixel shows that all the film's pixels come from
                    // the same frame.
                    EXPECT_EQ(pixel[2], buffer[2]);
                }
                else
                    EXPECT_EQ(pixel[0], kUntouched);
            }
        // Frame i is stored with red i + 1, so red 3 means frame 2. A buffer that was never
        // written would give 204, which no test's film reaches.
        return buffer[2] - 1;
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Film; // the film's folder
    Platform::FakeClock m_Clock;
    Platform::MovieDecoder* m_PreviousDecoder = nullptr;
    std::unique_ptr<cVideoPlayer> m_Player;
    int32_t m_Sleeps = 0;
    std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(size_t(kPitch * kFilmHeight), kUntouched);
};

TEST_F(VideoPlayerTest, FramesPlayInOrderAtTheFilmsRate)
{
    WriteFrames(3);
    Platform::FrameFolderDecoder decoder(10); // one frame every 100 ms
    Install(decoder);
    cVideoPlayer& player = MakePlayer();
    tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(player.GetSize(handle).width, kFilmWidth);
    EXPECT_EQ(player.GetSize(handle).height, kFilmHeight);

    // The first frame comes at once; the second waits its 100 ms in 1 ms sleeps.
    EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_EQ(ShownFrame(m_Buffer), 0);
    EXPECT_EQ(m_Sleeps, 0);
    EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_EQ(ShownFrame(m_Buffer), 1);
    // At 10 frames a second the second frame is due at 100 ms, and each sleep moves the clock
    // towards it.
    EXPECT_EQ(m_Sleeps, 100);
    // Drawn late, the last frame needs no wait; it ends the film.
    m_Clock.AdvanceMs(250);
    // The clock is now 350 ms past the opening and the third frame was due at 200 ms.
    EXPECT_FALSE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_EQ(ShownFrame(m_Buffer), 2);
    EXPECT_EQ(m_Sleeps, 100);
    // The end of the film clears this pointer but leaves the handle itself, which the caller
    // deletes.
    EXPECT_EQ(handle->film, nullptr);

    // After the end the buffer is left alone.
    std::vector<uint8_t> fresh(m_Buffer.size(), kUntouched);
    EXPECT_FALSE(player.Update(handle, fresh.data(), kPitch));
    EXPECT_EQ(fresh, std::vector<uint8_t>(m_Buffer.size(), kUntouched));
    EXPECT_TRUE(player.GetLastError().IsEmpty());
    delete handle;
}

TEST_F(VideoPlayerTest, OneFrameFilmEndsWithItsFirstUpdateAndCloseEndsEarly)
{
    WriteFrames(1);
    Platform::FrameFolderDecoder decoder;
    Install(decoder);
    cVideoPlayer& player = MakePlayer();
    tVideoHandle* single = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(single, nullptr);
    // False here means that no frame follows, not that nothing was drawn: the buffer holds frame
    // 0.
    EXPECT_FALSE(player.Update(single, m_Buffer.data(), kPitch));
    EXPECT_EQ(ShownFrame(m_Buffer), 0);
    delete single;

    tVideoHandle* closed = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(closed, nullptr);
    player.Close(closed);
    EXPECT_EQ(closed->film, nullptr);
    EXPECT_FALSE(player.Update(closed, m_Buffer.data(), kPitch));
    // Closing a handle whose film is already gone must be accepted.
    player.Close(closed);
    delete closed;
}

TEST_F(VideoPlayerTest, FrameThatNeverComesDueIsShownAfterTheBoundedWait)
{
    WriteFrames(2);
    // One frame per 100000 seconds puts the second frame about 27.8 hours away.
    Platform::FrameFolderDecoder decoder(1, 100000); // the second frame is due after a day
    Install(decoder);
    cVideoPlayer& player = MakePlayer(false);        // and the clock never moves
    tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_FALSE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_EQ(ShownFrame(m_Buffer), 1);
    // With the clock standing still, only counting the sleeps can end the wait; a limit measured
    // on the clock would loop for ever.
    EXPECT_EQ(m_Sleeps, cVideoPlayer::kMaxFrameWaitMs);
    delete handle;
}

TEST_F(VideoPlayerTest, NullDecoderOpensNothing)
{
    cVideoPlayer& player = MakePlayer();
    WriteFrames(2);
    EXPECT_EQ(player.Open(cString(m_Film.c_str())), nullptr);
    EXPECT_FALSE(player.GetLastError().IsEmpty());
    // A null handle, which is what a failed Open returns, must be accepted by Update and GetSize.
    EXPECT_FALSE(player.Update(nullptr, m_Buffer.data(), kPitch));
    EXPECT_EQ(player.GetSize(nullptr).width, 0);
    // The process's one player, made on first use, is over the same null decoder.
    EXPECT_EQ(&GetVideoPlayer(), &GetVideoPlayer());
    EXPECT_EQ(GetVideoPlayer().Open(cString(m_Film.c_str())), nullptr);
}

TEST_F(VideoPlayerTest, FilmsThatCannotBeOpenedSayWhy)
{
    Platform::FrameFolderDecoder decoder;
    Install(decoder);
    cVideoPlayer& player = MakePlayer();
    const std::string missing = m_Folder.GetPath() + "/Movie/Intro.bik";
    EXPECT_EQ(player.Open(cString(missing.c_str())), nullptr);
    EXPECT_STREQ(player.GetLastError().GetText(), ("movie not found: " + missing).c_str());
    // This folder exists but holds no frames, so it gets a different message from the missing path
    // above.
    EXPECT_EQ(player.Open(cString(m_Film.c_str())), nullptr);
    EXPECT_STREQ(player.GetLastError().GetText(), ("movie has no frames: " + m_Film).c_str());
}

TEST_F(VideoPlayerTest, BrokenFramesEndTheFilmWithAnErrorNamingTheFile)
{
    struct Case
    {
        const char* what;
        int32_t brokenFrame;
        std::string bytes; // replaces that frame's file
        const char* error;
    };
    // The eight bytes that open every PNG file. A file holding just these passes a check of its
    // type and fails when the image data is read.
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const Case kCases[] = {
        {"first frame not a PNG", 0, "not an image", "movie frame is not a readable PNG image: "},
        {"second frame cut after its signature", 1, signature, "movie frame is not a readable PNG image: "},
        {"second frame empty", 1, "", "movie frame is not a readable PNG image: "},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps frames of the case before out of the film.
        Platform::TemporaryDirectory folder;
        m_Film = folder.GetPath();
        WriteFrames(2);
        WriteBytes(FramePath(c.brokenFrame), c.bytes);
        Platform::FrameFolderDecoder decoder;
        Install(decoder);
        cVideoPlayer& player = MakePlayer();
        tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
        // Open already reads the first frame, so a broken one gives no handle. A broken second
        // frame comes to light in the second Update, after frame 0 was shown.
        if (c.brokenFrame > 0)
        {
            ASSERT_NE(handle, nullptr);
            EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
            EXPECT_FALSE(player.Update(handle, m_Buffer.data(), kPitch));
            EXPECT_EQ(handle->film, nullptr);
            delete handle;
        }
        else
            EXPECT_EQ(handle, nullptr);
        const std::string error = player.GetLastError().GetText();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_NE(error.find(FramePath(c.brokenFrame)), std::string::npos) << error;
        // The decoder dies at the end of this pass. Without the restore, the next Install would
        // save a pointer to it as the previous decoder.
        Platform::SetMovieDecoder(m_PreviousDecoder);
    }
}

TEST_F(VideoPlayerTest, FrameOfAnotherSizeAndNarrowRowsAreRefused)
{
    WriteFrames(2);
    // Three pixels of four bytes in each of two rows, one pixel wider than the first frame.
    const std::vector<uint8_t> wide(size_t(4 * 3 * kFilmHeight), 9);
    ASSERT_TRUE(Platform::WritePngImage(FramePath(1), 3, kFilmHeight, wide.data()));
    Platform::FrameFolderDecoder decoder;
    Install(decoder);
    cVideoPlayer& player = MakePlayer();
    tVideoHandle* narrow = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(narrow, nullptr);
    // A film row takes 4 * 2 = 8 bytes, so a pitch of 7 is one byte short.
    EXPECT_FALSE(player.Update(narrow, m_Buffer.data(), 4 * kFilmWidth - 1));
    EXPECT_STREQ(player.GetLastError().GetText(), "movie buffer rows narrower than the film");
    delete narrow;

    tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_FALSE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_EQ(std::string(player.GetLastError().GetText()),
              "movie frame differs in size from the first frame: " + FramePath(1));
    delete handle;
}

TEST_F(VideoPlayerTest, SoundDriverIsHandedOnOnlyWhenOneIsOpen)
{
    Platform::FrameFolderDecoder decoder;
    Install(decoder);
    // A source that returns 0 stands for no open driver, as opposed to having no source at all.
    SetVideoSoundDriverSource([]() -> uintptr_t { return 0; });
    MakePlayer();
    EXPECT_EQ(decoder.GetSoundDriver(), 0u);
    SetVideoSoundDriverSource([]() -> uintptr_t { return 0x5150; });
    // The source is asked while a player is being made, so a new player is needed to pass on the
    // new value.
    MakePlayer();
    EXPECT_EQ(decoder.GetSoundDriver(), uintptr_t(0x5150));
}
} // namespace

// A run of set frames hands the decoder its frame clock: each program frame shows the next film frame, however
// long the frame took on the real clock, and frames already read play on when their files are gone.
TEST_F(VideoPlayerTest, AFilmOnARunsFrameClockShowsOneFrameAFrameFromTheFilesReadAtItsOpening)
{
    WriteFrames(3);
    Platform::FrameFolderDecoder decoder(25);
    int32_t runFrame = 0;
    // Time in seconds, read through a reference: raising runFrame by one moves the film on by 1/25
    // s, exactly one frame.
    decoder.SetTimeSource([&runFrame] { return double(runFrame) / 25.0; });
    Install(decoder);
    cVideoPlayer& player = MakePlayer(false);
    tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(handle, nullptr);
    // Deleting the files after Open proves that later updates do not go back to the disk.
    for (int32_t i = 0; i < 3; ++i)
        Platform::RemoveFile(FramePath(i));
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_Clock.AdvanceMs(1000); // a slow frame on the real clock changes nothing
        EXPECT_EQ(player.Update(handle, m_Buffer.data(), kPitch), frame < 2);
        EXPECT_EQ(ShownFrame(m_Buffer), frame);
        ++runFrame;
    }
    // Each frame is already due on the run's clock when it is asked for, so no sleep is needed.
    EXPECT_EQ(m_Sleeps, 0);
    EXPECT_TRUE(player.GetLastError().IsEmpty()) << player.GetLastError().GetText();
    delete handle;
}

TEST_F(VideoPlayerTest, AFrameNotYetDueOnTheRunsFrameClockWaits)
{
    WriteFrames(2);
    Platform::FrameFolderDecoder decoder(25);
    decoder.SetTimeSource([] { return 0.0; }); // the run stands still
    Install(decoder);
    cVideoPlayer& player = MakePlayer();
    tVideoHandle* handle = player.Open(cString(m_Film.c_str()));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(player.Update(handle, m_Buffer.data(), kPitch));
    EXPECT_FALSE(player.Update(handle, m_Buffer.data(), kPitch));
    // The second frame is due at 40 ms. The sleeps do move the fake clock past that, so a decoder
    // still reading it would stop after 40 of them.
    EXPECT_EQ(m_Sleeps, cVideoPlayer::kMaxFrameWaitMs) << "the real clock does not make it due";
    delete handle;
}
