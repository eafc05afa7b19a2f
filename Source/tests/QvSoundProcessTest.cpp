// The sample level's sound as the program plays it headless and captures it: as long as the game time
// played, engines all along, the tanks' shots standing out; and sound never changes the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "Source/tests/SoundCapture.h"

namespace fs = std::filesystem;
using SoundCaptureTest::Capture;
using SoundCaptureTest::ReadCapture;

namespace
{
class QvSoundProcess : public SampleDataRun
{
protected:
    // The checksum part of the run's checksum line, or empty.
    static std::string Checksum(const std::string& output)
    {
        std::smatch match;
        static const std::regex line("Qv: world checksum ([0-9A-F]{8}) after 300 frames");
        return std::regex_search(output, match, line) ? match.str(1) : std::string();
    }
    Capture CaptureRun(const std::string& name, std::string& checksum)
    {
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "300", "-sound", "headless", "-soundcapture", name},
                      output),
                  0)
            << output;
        checksum = Checksum(output);
        EXPECT_FALSE(checksum.empty()) << output;
        return ReadCapture(Folder() / name);
    }
};

TEST_F(QvSoundProcess, TheCaptureLastsTheGameTimeHoldsTheEnginesAndTheTanksShotsAndSoundLeavesTheWorldAlone)
{
    std::string silent;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "300"}, silent), 0) << silent;
    std::string heard;
    const Capture level = CaptureRun("level.wav", heard);
    EXPECT_EQ(heard, Checksum(silent)) << "sound never changes the world";
    ASSERT_GT(level.rate, 0);
    EXPECT_EQ(level.Frames(), size_t(12 * level.rate)) << "300 frames of 1/25 s";
    // The sample data leaves the battle's mix headroom: nothing clipped, the peak under 0.9 of full scale,
    // and no offset (the noise loops are high-passed).
    int32_t peak = 0;
    size_t clipped = 0;
    double sum = 0.0;
    for (const int16_t sample : level.samples)
    {
        peak = std::max(peak, std::abs(int32_t(sample)));
        clipped += sample == 32767 || sample == -32768 ? 1 : 0;
        sum += sample;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_LT(peak, int32_t(0.9 * 32768));
    EXPECT_LT(std::abs(sum / double(level.samples.size()) / 32768.0), 0.002);

    // Without the engine loops the level falls all through the run: they are a floor of their own.
    fs::remove(Folder() / "Sounds" / "Units" / "Tank" / "Stand.wav");
    fs::remove(Folder() / "Sounds" / "Units" / "Tank" / "Move.wav");
    std::string withoutEngines;
    const Capture quiet = CaptureRun("engines.wav", withoutEngines);
    EXPECT_EQ(withoutEngines, heard);
    int louder = 0;
    for (double t = 1.0; t < 12.0; t += 0.5)
    {
        EXPECT_GT(level.Rms(t, 0.5), 1000.0) << t;
        if (level.Rms(t, 0.5) > 1.1 * quiet.Rms(t, 0.5))
            ++louder;
    }
    EXPECT_GE(louder, 20) << "the engines sound in nearly every half second";

    // Without the tanks' shot the loudest moments go: they are the shots.
    fs::copy(QV_SAMPLE_DATA "/Sounds", Folder() / "Sounds", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(Folder() / "Sounds" / "Units" / "Tank" / "ShootPrimary.wav");
    std::string withoutShots;
    const Capture unshot = CaptureRun("shots.wav", withoutShots);
    EXPECT_EQ(withoutShots, heard);
    int shots = 0;
    for (double t = 0.0; t < 12.0; t += 0.1)
        if (level.Peak(t, 0.1) > 3 * unshot.Peak(t, 0.1) / 2 && level.Peak(t, 0.1) > 2 * level.Rms(0.5, 11.5))
            ++shots;
    EXPECT_GE(shots, 3) << "the shots stand out above the rest";
}

// The rifleman's answers are voiced through formants, as speech is: the loudest band of their spectrum is a
// first formant (300 to 1000 Hz), not the pitch of a buzz (125 to 185 Hz).
TEST(SampleSpeech, TheAnswersLoudestBandIsAFormantNotThePitch)
{
    for (const char* name : {"Select", "Move", "Attack"})
    {
        SCOPED_TRACE(name);
        const Capture answer =
            ReadCapture(fs::path(QV_SAMPLE_DATA) / "Sounds" / "Game" / "Speech" / "Rifleman" / (std::string(name) + ".wav"));
        ASSERT_GT(answer.rate, 0);
        ASSERT_GT(answer.Frames(), size_t(answer.rate / 4));
        // Energy in 50 Hz bands up to 4 kHz, by a plain transform in 10 Hz steps.
        std::vector<double> bands(80, 0.0);
        const double pi = std::acos(-1.0);
        for (int32_t hz = 10; hz < 4000; hz += 10)
        {
            double re = 0.0, im = 0.0;
            for (size_t i = 0; i < answer.Frames(); ++i)
            {
                const double phase = 2.0 * pi * hz * double(i) / answer.rate;
                re += answer.samples[i * size_t(answer.channels)] * std::cos(phase);
                im += answer.samples[i * size_t(answer.channels)] * std::sin(phase);
            }
            bands[size_t(hz / 50)] += re * re + im * im;
        }
        const size_t loudest = size_t(std::max_element(bands.begin(), bands.end()) - bands.begin());
        EXPECT_GE(loudest * 50, 300u);
        EXPECT_LT(loudest * 50, 1000u);
    }
}
} // namespace
