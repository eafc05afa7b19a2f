// The sample level's sound as the program plays it headless and captures it: as long as the game time
// played, engines all along, the tanks' shots standing out; and sound never changes the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
struct Capture
{
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Level and peak of the first channel over a window of seconds.
    double Rms(double from, double seconds) const
    {
        double sum = 0.0;
        size_t n = 0;
        for (size_t f = size_t(from * rate); f < size_t((from + seconds) * rate) && f < Frames(); ++f, ++n)
            sum += double(samples[f * size_t(channels)]) * samples[f * size_t(channels)];
        return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
    }
    int32_t Peak(double from, double seconds) const
    {
        int32_t peak = 0;
        for (size_t f = size_t(from * rate); f < size_t((from + seconds) * rate) && f < Frames(); ++f)
            peak = std::max(peak, std::abs(int32_t(samples[f * size_t(channels)])));
        return peak;
    }
};

uint32_t Le(const std::string& bytes, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return v;
}

// A 16-bit PCM wave file read by its chunks.
Capture ReadCapture(const fs::path& path)
{
    Capture capture;
    const std::string bytes = WorkFolderTest::ReadBytes(path.string());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return capture;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string tag = bytes.substr(at, 4);
        const size_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (tag == "fmt " && body + 16 <= bytes.size())
        {
            capture.channels = int32_t(Le(bytes, body + 2, 2));
            capture.rate = int32_t(Le(bytes, body + 4, 4));
        }
        if (tag == "data")
        {
            const size_t count = std::min(size, bytes.size() - body) / 2;
            capture.samples.resize(count);
            std::memcpy(capture.samples.data(), bytes.data() + body, count * 2);
        }
        at = body + size + (size & 1);
    }
    return capture;
}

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
        EXPECT_EQ(Run({"-level", "levels/Sample.lvl", "-frames", "300", "-sound", "headless", "-soundcapture", name},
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
    ASSERT_EQ(Run({"-level", "levels/Sample.lvl", "-frames", "300"}, silent), 0) << silent;
    std::string heard;
    const Capture level = CaptureRun("level.wav", heard);
    EXPECT_EQ(heard, Checksum(silent)) << "sound never changes the world";
    ASSERT_GT(level.rate, 0);
    EXPECT_EQ(level.Frames(), size_t(12 * level.rate)) << "300 frames of 1/25 s";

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
} // namespace
