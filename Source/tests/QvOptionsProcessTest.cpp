// The options as a person sets them in the window (SDL's offscreen video, the clicks recorded): the sound
// page's volumes heard at once and put back by Back, the graphics page's size and detail put into effect by
// Apply, kept in the profile and the start-up settings, and shown again by the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "Source/tests/SoundCapture.h"

namespace
{
using SoundCaptureTest::Capture;
using SoundCaptureTest::ReadCapture;

// The interface's 1024 x 768 in a window's client pixels; a captioned frame of w x h has a client of
// (w - 12) x (h - 31).
struct tOptionsWindow
{
    int width = 800;
    int height = 600;
};

std::string OptionsClick(const tOptionsWindow& window, int frame, int x, int y)
{
    const int px = x * (window.width - 12) / 1024;
    const int py = y * (window.height - 31) / 768;
    const std::string at = std::to_string(px) + " " + std::to_string(py);
    return std::to_string(frame - 2) + " motion " + at + " 0 0\n" + std::to_string(frame) + " button left down " + at +
           "\n" + std::to_string(frame + 1) + " button left up " + at + "\n";
}

// Where the sample's layout puts them: the main menu's Options, the pages' second and fourth tabs (from the
// graphics page: sound, controls), Apply and Back, the graphics page's Low, the controls page's inverted
// axis, and the ends and middle of a slider of the row at y.
constexpr int kMenuOptionsX = 512, kMenuOptionsY = 468;
constexpr int kSecondTabX = 395, kTabY = 118;
constexpr int kApplyX = 395, kBackX = 835, kBottomY = 698;
constexpr int kLowX = 395, kLowY = 578;
constexpr int kFourthTabX = 835, kInvertX = 90, kInvertY = 290;
constexpr int kSliderLeft = 302, kSliderMiddle = 450, kSliderRight = 598;
// The second of the six sizes of the sample's graphics card at least 800 x 600 (1024 x 768): the offscreen
// display is 1024 x 768, and a window beyond it would take no clicks below.
constexpr int kSliderSecondOfSix = 364;
constexpr int kFirstRowY = 192, kSecondRowY = 242, kFourthRowY = 342;

class QvOptionsProcess : public SampleDataRun
{
protected:
    int32_t Play(const std::string& replay, int frames, std::vector<std::string> more, std::string& output)
    {
        std::ofstream(Folder() / "replay.txt", std::ios::binary | std::ios::trunc) << SkippingStartFilms(replay);
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        std::vector<std::string> arguments = {"-window", "-frames", std::to_string(frames + kStartFilmsSkipFrames),
                                              "-report-screens", "-report-desktop", "-input-replay", "replay.txt"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const int32_t exitCode = Run(arguments, output);
        output = FramesFromTheMenu(output);
        return exitCode;
    }
    // The profile's number under "Options", -1 without the key.
    int Stored(const std::string& key)
    {
        std::ifstream file(Folder() / "config" / "Zelmor" / "Qv.profile");
        std::string line;
        bool options = false;
        while (std::getline(file, line))
        {
            if (!line.empty() && line[0] == '[')
                options = line == "[Options]";
            else if (options && line.rfind(key + "=", 0) == 0)
                return std::atoi(line.c_str() + key.size() + 1);
        }
        return -1;
    }
    // The main frame's size at the end of the run.
    static tOptionsWindow FrameAtTheEnd(const std::string& output)
    {
        std::smatch match;
        static const std::regex frame("FrameworkWindow \"Qv\" \\[0,0 ([0-9]+)x([0-9]+)\\]");
        tOptionsWindow window{0, 0};
        if (std::regex_search(output, match, frame))
            window = {std::stoi(match.str(1)), std::stoi(match.str(2))};
        return window;
    }
    static int32_t Loudest(const Capture& capture)
    {
        int32_t peak = 0;
        for (const int16_t sample : capture.samples)
            peak = std::max(peak, std::abs(int32_t(sample)));
        return peak;
    }
};

TEST_F(QvOptionsProcess, TheVolumesActAtOnceSilenceStaysAppliedAndBackPutsAnUnappliedOneBack)
{
    const tOptionsWindow window;
    const std::string toSound = OptionsClick(window, 9, kMenuOptionsX, kMenuOptionsY) +
                                OptionsClick(window, 19, kSecondTabX, kTabY);
    // The effects slider moved plays its test sound, heard at once.
    std::string output;
    ASSERT_EQ(Play(toSound + OptionsClick(window, 29, kSliderMiddle, kSecondRowY), 60,
                   {"-gfx", "null", "-sound", "headless", "-soundcapture", "heard.wav"}, output),
              0)
        << output;
    const Capture heard = ReadCapture(Folder() / "heard.wav");
    ASSERT_GT(heard.rate, 0) << output;
    EXPECT_GT(Loudest(heard), 1000) << output;
    // A run of a set number of frames is not paced, so its sound follows the frames, not the real clock.
    EXPECT_NEAR(double(heard.Frames()) / heard.rate, 0.04 * (60 + kStartFilmsSkipFrames), 0.2) << output;

    // Master to nothing and applied: the same test sound is silent. The music moved afterwards and not
    // applied goes back with Back.
    std::filesystem::remove_all(Folder() / "config");
    const std::string silenced = toSound + OptionsClick(window, 29, kSliderLeft, kFirstRowY) +
                                 OptionsClick(window, 39, kApplyX, kBottomY) +
                                 OptionsClick(window, 49, kSliderMiddle, kSecondRowY) +
                                 OptionsClick(window, 59, kSliderRight, kFourthRowY) +
                                 OptionsClick(window, 69, kBackX, kBottomY);
    ASSERT_EQ(Play(silenced, 90, {"-gfx", "null", "-sound", "headless", "-soundcapture", "silent.wav"}, output), 0) << output;
    EXPECT_NE(output.find("SoundOptionsMenu shown at frame 20"), std::string::npos) << output;
    EXPECT_NE(output.find("MainMenu shown at frame 70"), std::string::npos) << output;
    const Capture silent = ReadCapture(Folder() / "silent.wav");
    ASSERT_GT(silent.rate, 0) << output;
    EXPECT_EQ(Loudest(silent), 0) << output;
    EXPECT_EQ(Stored("MasterVolume"), 0);
    EXPECT_EQ(Stored("MusicVolume"), 128);
    EXPECT_GT(Stored("FXVolume"), 100);
}

TEST_F(QvOptionsProcess, LowAndAScreenSizeApplyResizeTheWindowAndTheNextRunShowsThemAgain)
{
    const tOptionsWindow start;
    // The size and Low on the graphics page, the inverted axis on the controls page, one Apply for both.
    const std::string larger = OptionsClick(start, 9, kMenuOptionsX, kMenuOptionsY) +
                               OptionsClick(start, 19, kSliderSecondOfSix, kFirstRowY) +
                               OptionsClick(start, 29, kLowX, kLowY) + OptionsClick(start, 39, kFourthTabX, kTabY) +
                               OptionsClick(start, 49, kInvertX, kInvertY) + OptionsClick(start, 59, kApplyX, kBottomY);
    std::string output;
    ASSERT_EQ(Play(larger, 80, {"-gfx", "null", "-sound", "off"}, output), 0) << output;
    EXPECT_NE(output.find("ControlsMenu shown at frame 40"), std::string::npos) << output;
    EXPECT_EQ(Stored("InvertYAxis"), 1);
    const tOptionsWindow grown = FrameAtTheEnd(output);
    EXPECT_EQ(grown.width, 1024) << output;
    EXPECT_EQ(grown.height, 768) << output;
    for (const char* key : {"Shadows", "DynamicDecals", "TextureDetail", "ModelDetail", "ParticleDetail"})
        EXPECT_EQ(Stored(key), 0) << key;
    EXPECT_EQ(Stored("Fog"), 1);

    // The next run opens at the stored size; the page shows the stored detail, so an Apply of 800 x 600
    // alone keeps Low.
    // Drawn by OpenGL, the picture follows the window: the last one is the new client area.
    const std::string smaller = OptionsClick(grown, 9, kMenuOptionsX, kMenuOptionsY) +
                                OptionsClick(grown, 19, kSliderLeft, kFirstRowY) +
                                OptionsClick(grown, 29, kApplyX, kBottomY);
    const int32_t exitCode = Play(smaller, 50, {"-sound", "off", "-gfx", "gl", "-screenshot", "after.bmp"}, output);
    if (exitCode != 0 && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    const std::string picture = WorkFolderTest::ReadBytes((Folder() / "after.bmp").string());
    ASSERT_GE(picture.size(), 26u) << output;
    int32_t size[2] = {};
    std::memcpy(size, picture.data() + 18, sizeof(size));
    EXPECT_EQ(size[0], 788) << output;
    EXPECT_EQ(std::abs(size[1]), 569) << output;
    const tOptionsWindow shrunk = FrameAtTheEnd(output);
    EXPECT_EQ(shrunk.width, 800) << output;
    EXPECT_EQ(shrunk.height, 600) << output;
    EXPECT_NE(output.find("MessageWindow shown at frame 30"), std::string::npos) << output;
    for (const char* key : {"Shadows", "DynamicDecals", "TextureDetail", "ModelDetail", "ParticleDetail"})
        EXPECT_EQ(Stored(key), 0) << key;
    EXPECT_EQ(Stored("InvertYAxis"), 1);
}
} // namespace
