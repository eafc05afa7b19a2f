// The sample level as a person plays it: on the real clock (no -frames), heard, in a window or not, ended
// by SIGTERM or Ctrl+C. Every wait is bounded by the wall clock, never by a count of polls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/System/ChildProcess.h"
#include "Source/tests/SampleDataRun.h"
#include "Source/tests/SoundCapture.h"
#include "TestSupport/ImageReference.h"

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::optional<double> Number(const std::string& text, const std::regex& pattern, int group = 1)
{
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return std::nullopt;
    return std::stod(match.str(group));
}

struct Played
{
    bool began = false;  // the program said that play began
    bool ended = false;  // it ended by itself after the request
    int32_t exitCode = -1;
    double wallSeconds = 0.0; // from the start of play to the request
    double gameSeconds = -1.0; // the game time played in that span, by the program's own lines
    int32_t frames = 0;
    std::string output;
};

class QvRealTimeProcess : public SampleDataRun
{
protected:
    // Starts the program on the sample level, lets it play `seconds` of wall time once it says play began,
    // then asks it to stop (SIGINT when interrupt is set, else SIGTERM) and waits for it to end.
    Played Play(std::vector<std::string> arguments, double seconds, bool interrupt)
    {
        arguments.insert(arguments.begin(), {"-level", "levels/Sample.level"});
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = Folder().string();
        run.outputFile = (Folder() / "qv-output.txt").string();
        std::string failure;
        const Platform::ChildProcessId child = Platform::StartChildProcess(run, &failure);
        Played played;
        EXPECT_NE(child, 0) << failure;
        if (child == 0)
            return played;
        static const std::regex began("Qv: play began at game time (-?[0-9.e+]+) s");
        std::optional<double> beganAt;
        const Clock::time_point started = Clock::now();
        // A loaded machine may take long to start a sanitized program and load the level.
        while (!beganAt && SecondsSince(started) < 180.0)
        {
            int32_t code = 0;
            if (Platform::WaitChildProcess(child, 50, code))
            {
                played.output = WorkFolderTest::ReadBytes(run.outputFile);
                ADD_FAILURE() << "ended before play began, code " << code << "\n" << played.output;
                return played;
            }
            beganAt = Number(WorkFolderTest::ReadBytes(run.outputFile), began);
        }
        played.began = beganAt.has_value();
        const Clock::time_point playStart = Clock::now();
        while (played.began && SecondsSince(playStart) < seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        played.wallSeconds = SecondsSince(playStart);
        Platform::AskChildProcessToStop(child, interrupt);
        played.ended = Platform::WaitChildProcess(child, 60000, played.exitCode);
        if (!played.ended)
            Platform::KillChildProcess(child);
        played.output = WorkFolderTest::ReadBytes(run.outputFile);
        static const std::regex end("Qv: game time (-?[0-9.e+]+) s after ([0-9]+) frames");
        const std::optional<double> endTime = Number(played.output, end);
        if (beganAt && endTime)
        {
            played.gameSeconds = *endTime - *beganAt;
            played.frames = int32_t(*Number(played.output, end, 2));
        }
        return played;
    }
};

struct EnvironmentVariable
{
    EnvironmentVariable(const char* name, const char* value) : m_Name(name)
    {
        if (value != nullptr)
            ::setenv(name, value, 1);
    }
    ~EnvironmentVariable() { ::unsetenv(m_Name); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    const char* m_Name;
};

TEST_F(QvRealTimeProcess, PlaysOnTheWallClockHeardAndEndsOnSigtermOrCtrlCWithTheSettingsSaved)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* audioDriver;  // SDL_AUDIODRIVER, or null
        const char* videoDriver;  // SDL_VIDEODRIVER, or null
        bool interrupt;
        bool captured;
    };
    const Case kCases[] = {
        {"headless sound captured, SIGTERM", {"-gfx", "null", "-sound", "headless", "-soundcapture", "rt.wav"},
         nullptr, nullptr, false, true},
        {"SDL's sound on its dummy driver, SIGTERM", {"-gfx", "null", "-sound", "sdl"}, "dummy", nullptr, false, false},
        {"SDL's sound on its dummy driver, Ctrl+C", {"-gfx", "null", "-sound", "sdl"}, "dummy", nullptr, true, false},
        {"a window on SDL's offscreen video, SIGTERM",
         {"-gfx", "null", "-window", "-sound", "headless", "-soundcapture", "rt.wav"}, nullptr, "offscreen", false,
         true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(Folder() / "Settings.ini");
        fs::remove(Folder() / "rt.wav");
        const EnvironmentVariable audio("SDL_AUDIODRIVER", c.audioDriver);
        const EnvironmentVariable video("SDL_VIDEODRIVER", c.videoDriver);
        const Played played = Play(c.arguments, 8.0, c.interrupt);
        ASSERT_TRUE(played.began) << played.output;
        EXPECT_TRUE(played.ended) << "the request to stop went unheard\n" << played.output;
        EXPECT_EQ(played.exitCode, 0) << played.output;
        EXPECT_TRUE(fs::exists(Folder() / "Settings.ini"));
        EXPECT_GT(played.frames, 0) << played.output;
        // The game owes at most a second of lag: on a machine so loaded that frames take most of a second,
        // a long frame skips time by design, so only a clock that stalls or races is a fault there.
        const bool smooth = played.frames >= 4.0 * played.wallSeconds;
        EXPECT_LE(played.gameSeconds, 1.25 * played.wallSeconds) << played.output;
        EXPECT_GE(played.gameSeconds, (smooth ? 0.75 : 0.5) * played.wallSeconds) << played.output;
        if (c.videoDriver != nullptr)
        {
            // The window showed the default pointer's animation: its frames, ten a second.
            static const std::regex shown("Qv: cursors shown: ([0-9]+) pictures, ([0-9]+) changes");
            EXPECT_GE(Number(played.output, shown).value_or(0.0), 2.0) << played.output;
            EXPECT_GE(Number(played.output, shown, 2).value_or(0.0), 2.0 * played.wallSeconds) << played.output;
        }
        if (!c.captured)
            continue;
        const SoundCaptureTest::Capture capture = SoundCaptureTest::ReadCapture(Folder() / "rt.wav");
        ASSERT_GT(capture.rate, 0);
        // The capture runs from the sound's start, before the level loaded: its last seconds are the play.
        const double length = double(capture.Frames()) / capture.rate;
        EXPECT_GE(length, 0.75 * played.wallSeconds);
        const double playFrom = length - played.wallSeconds;
        EXPECT_GT(capture.Rms(playFrom + 0.5, played.wallSeconds - 1.0), 1000.0) << "the engines sound";
        // Shots: a tenth of a second whose peak stands far above the level of the play.
        const double level = capture.Rms(playFrom + 0.5, played.wallSeconds - 1.0);
        int32_t onsets = 0;
        bool loud = false;
        for (double t = playFrom; t + 0.1 <= length; t += 0.1)
        {
            const bool now = capture.Peak(t, 0.1) > 3.0 * level;
            onsets += now && !loud ? 1 : 0;
            loud = now;
        }
        EXPECT_GE(onsets, 2) << "level " << level;
    }
}

// What OpenGL drew when the run was asked to end, a second of play apart: the world moves on the real clock.
TEST_F(QvRealTimeProcess, OpenGlPicturesASecondOfPlayApartDiffer)
{
    TestSupport::tPicture pictures[2];
    const double seconds[2] = {2.0, 3.0};
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(seconds[i]);
        const std::string name = "at" + std::to_string(i) + ".bmp";
        const Played played = Play({"-gfx", "gl", "-sound", "off", "-screenshot", name}, seconds[i], false);
        ASSERT_TRUE(played.began) << played.output;
        ASSERT_EQ(played.exitCode, 0) << played.output;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / name).string(), pictures[i])) << played.output;
    }
    ASSERT_EQ(pictures[0].width, pictures[1].width);
    ASSERT_EQ(pictures[0].rgb.size(), pictures[1].rgb.size());
    size_t differing = 0;
    for (size_t p = 0; p + 2 < pictures[0].rgb.size(); p += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(pictures[0].rgb[p + c]) - int(pictures[1].rgb[p + c])) > 8)
            {
                ++differing;
                break;
            }
    // Units that moved and smoke that rose: far more than a rasteriser's rounding.
    EXPECT_GT(differing, pictures[0].rgb.size() / 3 / 200) << "of " << pictures[0].rgb.size() / 3 << " pixels";
}
} // namespace
