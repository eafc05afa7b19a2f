#include "Platform/Audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Platform/Audio/SoundSource.h"
#include "TestSupport/TestData.h"

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One MPEG-1 layer III frame at 44.1 kHz.
constexpr int64_t kFrameMs = 26;

TEST(Mp3Decoder, MeasuresItsFixturesAsSoxDoes)
{
    // Lengths, rates and channels as "soxi" reads the fixtures (encoded with lame from sine tones we made:
    // 0.6 s, 0.9 s and 0.6 s). Where the two disagree it is the encoder's delay and padding (about 50 ms):
    // for the VBR file the decoder drops them (its gapless tag) and sox counts them; for the ID3 file sox
    // takes the tag's stated length and the decoder counts every frame. What is measured is what plays.
    struct Case
    {
        const char* file;
        int64_t soxMs;
        int64_t tolerance;
        int32_t rate;
        int32_t channels;
    };
    const Case cases[] = {
        {"Tone440Cbr.mp3", 626, kFrameMs, 44100, 1},
        {"Tone330Vbr.mp3", 966, 3 * kFrameMs, 22050, 2},
        {"Tone440Id3.mp3", 600, 3 * kFrameMs, 22050, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = QvTest::DataPath(c.file);
        const Platform::SoundLength length = Platform::MeasureSoundFile(path);
        EXPECT_EQ(length.Rate, c.rate);
        EXPECT_NEAR(double(length.Ms), double(c.soxMs), double(c.tolerance));
        // The image in memory measures the same as the file.
        const std::vector<uint8_t> image = ReadBytes(path);
        EXPECT_EQ(Platform::MeasureSoundImage(image.data(), image.size()).Ms, length.Ms);
        Platform::SoundFileStatus status;
        std::string error;
        auto source = Platform::OpenSoundFile(path, status, error);
        ASSERT_NE(source, nullptr) << error;
        EXPECT_EQ(source->GetChannels(), c.channels);
        // Decoding gives as many frames as the scan counted, and the tone is there.
        std::vector<int16_t> frames(size_t(source->GetFrames() + 4096) * size_t(c.channels));
        size_t total = 0;
        while (size_t got = source->Read(frames.data() + total * size_t(c.channels), 1024))
            total += got;
        EXPECT_EQ(int64_t(total), source->GetFrames());
        int16_t peak = 0;
        for (size_t i = 0; i < total * size_t(c.channels); ++i)
            peak = std::max<int16_t>(peak, int16_t(std::abs(frames[i])));
        EXPECT_GT(peak, 8000);
    }
}

TEST(Mp3Decoder, SeeksBackForALoop)
{
    Platform::SoundFileStatus status;
    std::string error;
    auto source = Platform::OpenSoundFile(QvTest::DataPath("Tone440Cbr.mp3"), status, error);
    ASSERT_NE(source, nullptr);
    std::vector<int16_t> first(512), again(512);
    ASSERT_EQ(source->Read(first.data(), 512), 512u);
    ASSERT_TRUE(source->Seek(0));
    ASSERT_EQ(source->Read(again.data(), 512), 512u);
    EXPECT_EQ(first, again);
}

TEST(Mp3Decoder, RefusesWhatIsNoSoundAndTellsMissingFromUnreadable)
{
    const std::vector<uint8_t> text(3000, 'x');
    std::string error;
    EXPECT_EQ(Platform::OpenSoundImage(text.data(), text.size(), error), nullptr);
    EXPECT_EQ(Platform::MeasureSoundImage(text.data(), text.size()).Ms, 0);
    EXPECT_EQ(Platform::OpenSoundImage(text.data(), 0, error), nullptr);
    Platform::SoundFileStatus status;
    EXPECT_EQ(Platform::OpenSoundFile(QvTest::DataPath("NoSuchFile.mp3"), status, error), nullptr);
    EXPECT_EQ(status, Platform::SoundFileStatus::Missing);
    // A file that is there but no sound.
    EXPECT_EQ(Platform::OpenSoundFile(QvTest::DataPath("../WavFileTest.cpp"), status, error), nullptr);
    EXPECT_EQ(status, Platform::SoundFileStatus::Unreadable);
}
} // namespace
