/*
 * Runs the WAV parser over images built in memory, then over a file written to disk and read back.
 * The in-memory tests ask MakeWave for an image of a given shape, hand it to ParseWav and check
 * the PcmSound that comes out; where sample values matter, MakePcmSource turns that sound into a
 * source to read from. The sound's data lies inside the image, so the image has to outlive the
 * sound.
 */
#include "Platform/Audio/WavFile.h"

#include <gtest/gtest.h>

#include "Platform/Audio/SoundSource.h"
#include "TestSupport/WaveImage.h"
#include "Platform/System/TemporaryDirectory.h"

using namespace AudioTest;

namespace
{
// Four samples, so four mono frames or two stereo ones. They include both signs and the lowest
// 16-bit value, which has to come back exactly even after a trip through 8 bits.
const std::vector<int16_t> kFourFrames = {1000, -1000, 20000, -32768};

TEST(WavFile, ReadsTheShapesItTakesAndRefusesTheOthers)
{
    struct Case
    {
        const char* name;
        WaveShape shape;
        bool parses;
        int64_t frames;
    };
    // In 16-bit mono the samples take 8 bytes, so a declared size 4 smaller leaves 2 frames, while
    // one 1000 larger is cut back to the 4 frames present.
    const Case cases[] = {
        {"16-bit mono", {}, true, 4},
        {"16-bit stereo", {.Channels = 2}, true, 2},
        {"8-bit mono", {.Bits = 8}, true, 4},
        {"8-bit stereo", {.Channels = 2, .Bits = 8}, true, 2},
        {"a longer format chunk", {.FormatBytes = 18}, true, 4},
        {"an odd chunk before the format", {.ExtraChunkFirst = true}, true, 4},
        {"data declared past the end (cut short)", {.DataSizeDelta = 1000}, true, 4},
        {"data declared shorter", {.DataSizeDelta = -4}, true, 2},
        {"a compressed format", {.Format = 2}, false, 0},
        {"24-bit samples", {.Bits = 24}, false, 0},
        {"three channels", {.Channels = 3}, false, 0},
        {"no channels", {.Channels = 0}, false, 0},
        {"a rate of 0", {.Rate = 0}, false, 0},
        {"a format chunk too short", {.FormatBytes = 14}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = MakeWave(c.shape, kFourFrames);
        Platform::PcmSound sound;
        std::string error;
        ASSERT_EQ(Platform::ParseWav(image.data(), image.size(), sound, error), c.parses) << error;
        if (!c.parses)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(sound.Frames, c.frames);
        EXPECT_EQ(sound.Channels, c.shape.Channels);
        // The data never reaches past the image.
        EXPECT_LE(sound.Data + sound.Bytes, image.data() + image.size());
    }
}

TEST(WavFile, EightBitSamplesAreWidenedAroundTheirMiddle)
{
    const std::vector<uint8_t> image = MakeWave({.Bits = 8}, kFourFrames);
    Platform::PcmSound sound;
    std::string error;
    ASSERT_TRUE(Platform::ParseWav(image.data(), image.size(), sound, error));
    auto source = Platform::MakePcmSource(sound);
    int16_t frames[4] = {};
    ASSERT_EQ(source->Read(frames, 4), 4u);
    // 1000 >> 8 is 3, and 3 * 256 is 768: the low byte is lost on the way into 8 bits and comes
    // back as 0.
    EXPECT_EQ(frames[0], (1000 >> 8) * 256);
    EXPECT_EQ(frames[3], -32768);
    // A data chunk without frames reads nothing, in either width.
    for (uint16_t bits : {uint16_t(8), uint16_t(16)})
    {
        const std::vector<uint8_t> empty = MakeWave({.Bits = bits}, {});
        ASSERT_TRUE(Platform::ParseWav(empty.data(), empty.size(), sound, error));
        EXPECT_EQ(Platform::MakePcmSource(sound)->Read(frames, 4), 0u);
    }
}

TEST(WavFile, ImagesCutAnywhereNeverReadPastTheirEnd)
{
    const std::vector<uint8_t> image = MakeWave({.Channels = 2}, kFourFrames);
    for (size_t size = 0; size <= image.size(); ++size)
    {
        // A separate copy of exactly this length, so that the bytes past the cut are not simply
        // the rest of the image.
        std::vector<uint8_t> cut(image.begin(), image.begin() + std::ptrdiff_t(size));
        Platform::PcmSound sound;
        std::string error;
        if (Platform::ParseWav(cut.data(), cut.size(), sound, error))
        {
            // 44 bytes stand before the samples of a plain WAV: 12 of RIFF header, 24 of format
            // chunk and 8 of data chunk header.
            EXPECT_LE(sound.Bytes, cut.size() - 44) << size;
        }
    }
}

TEST(WavFile, TheWriterMakesAFileTheReaderTakes)
{
    Platform::TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/out.wav";
    Platform::WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 22050, 2));
    const int16_t frames[] = {1, 2, 3, 4, 5, 6};
    // The count is in frames: 3 stereo frames are the 6 samples of the array.
    writer.Write(frames, 3);
    ASSERT_TRUE(writer.Close());
    const Platform::SoundLength length = Platform::MeasureSoundFile(path);
    EXPECT_EQ(length.Rate, 22050);
    Platform::SoundFileStatus status;
    std::string error;
    auto source = Platform::OpenSoundFile(path, status, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->GetFrames(), 3);
    int16_t back[6] = {};
    ASSERT_EQ(source->Read(back, 3), 3u);
    EXPECT_EQ(back[5], 6);
}
} // namespace
