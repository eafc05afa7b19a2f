/*
 * Runs the application shell through start, mode changes, steps and shut-down, and compares the
 * calls it makes with an expected list. The test modes, renderer, hooks and application all write
 * into one log, so the order of calls across them can be checked. Time comes from a fake clock
 * that is moved by a mode's work and by the shell's sleeps. Settings pass through real files in
 * the work folder: a test writes them before Init and reads them back after Shutdown, because both
 * helpers empty the global settings store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/ApplicationHooks.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/Clock.h"
#include "Platform/Ui/Desktop.h"
#include "Source/ClassLists.h"

namespace fs = std::filesystem;

namespace
{
using Log = std::vector<std::string>;

// Each entry starts with the mode's name, so calls to several modes can be told apart in the
// shared log. The log and the clock are held by reference and must outlive the mode.
class cTestMode : public IAppMode
{
public:
    cTestMode(Log& log, const char* name, Platform::FakeClock& clock) : m_Log(log), m_Name(name), m_Clock(clock) {}

    void Render() override { Note("Render"); }
    // The frame's work takes workMs of the clock.
    void Frame() override
    {
        Note("Frame");
        m_Clock.AdvanceMs(workMs);
    }
    // An empty name still leaves the blank after the word, which is why the expected logs contain
    // "game Enter " with a space at the end.
    void Enter(const cString& name) override { Note(std::string("Enter ") + name.GetText()); }
    void Leave() override { Note("Leave"); }
    void Start() override { Note("Start"); }
    void Stop() override { Note("Stop"); }

    // Set by a test before a step; 0 makes the frame take no time.
    int64_t workMs = 0;

private:
    void Note(const std::string& what) { m_Log.push_back(m_Name + " " + what); }

    Log& m_Log;
    std::string m_Name;
    Platform::FakeClock& m_Clock;
};

// The engine is handed only a name, in CreateEngineDrivers, and is then expected to hold the
// fixture's own object. The text returned by GetTypeName must therefore stay equal to the one
// passed to SetRenderer.
class cTestRender : public cTRender
{
public:
    explicit cTestRender(Log& log) : m_Log(log) {}
    cString GetTypeName() override { return "TESTRENDER"; }
    void BeginFrame() override { m_Log.push_back("BeginFrame"); }
    void EndFrame() override { m_Log.push_back("EndFrame"); }

private:
    Log& m_Log;
};

// The program's own object as far as the shell sees it; it saves the settings at shut-down.
class cTestHooks : public cApplicationHooks
{
public:
    explicit cTestHooks(Log& log) : m_Log(log) {}
    void OnStart() override { m_Log.push_back("OnStart"); }
    void OnShutdown() override
    {
        m_Log.push_back("OnShutdown");
        // The files that the tests read after Shutdown hold what the store contains at this
        // moment.
        GetSettings()->Save(cString());
    }
    void OnEngineCreated() override { m_Log.push_back("OnEngineCreated"); }
    void OnModesRegister() override
    {
        m_Log.push_back("OnModesRegister");
        // Tests that want no modes set the function to nullptr, and calling an empty std::function
        // would throw.
        if (registerModes)
            registerModes();
    }

    std::function<void()> registerModes;

private:
    Log& m_Log;
};

class cTestApplication : public cApplication
{
public:
    cTestApplication(Log& log, Platform::FakeClock& clock) : m_Log(log), m_Clock(clock) {}

    void CreateEngineDrivers() override
    {
        m_Log.push_back("CreateEngineDrivers");
        g_Engine->SetRenderer("TESTRENDER");
    }

    std::vector<uint32_t> sleeps;

protected:
    // Moves the fake clock on instead of waiting, so the time asked for has passed when the call
    // returns and the test loses none.
    void SleepMs(uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        m_Clock.AdvanceMs(milliseconds);
    }

private:
    Log& m_Log;
    Platform::FakeClock& m_Clock;
};

// "class value view/storage" of every setting of one settings file on its own, by store key.
std::map<std::string, std::string> ReadOneSettingsFile(const std::string& name)
{
    // The file is copied into a folder of its own as "Settings.ini", and a local file left by an
    // earlier call is removed, so that the load sees this one file alone. A missing source file
    // makes copy_file throw, which fails the test.
    fs::create_directories("check");
    fs::remove("check/Local Settings.ini");
    fs::copy_file(name, "check/Settings.ini", fs::copy_options::overwrite_existing);
    GetSettings()->Load("check/Settings.ini");
    std::map<std::string, std::string> found;
    auto walk = GetSettings()->CreateIterator();
    while (walk->NextEntry())
    {
        const cSetting* setting = *walk->EntryValue();
        // For example, "cNumberSetting 800 1/0" is a cNumberSetting of value 800 with view state 1
        // and local state 0.
        found[setting->GetStoreKey().GetText()] =
            std::string(setting->GetDescriptor()->GetName().GetText()) + " " + setting->GetValueText().GetText() + " " +
            std::to_string(setting->GetViewState()) + "/" + std::to_string(setting->GetLocalState());
    }
    // Empties the store so that the next file read does not mix with this one. The map holds its
    // own strings and is not affected.
    RunAtExitFunctions();
    return found;
}

class ApplicationTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    ApplicationTest() { m_Clock.tickStepPerRead = 1; } // the clock's start-up wait watches the tick

    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        RegisterSceneDrivers();
        // Runs inside Init, through OnModesRegister. The order of the list fixes the indices the
        // tests use: 0 is the game, 1 the editor, 2 the effects.
        m_Hooks.registerModes = [this] {
            for (cTestMode* mode : {&m_Game, &m_Editor, &m_Effects})
                m_App.AddAppMode(mode);
            m_App.SetAppMode(m_App.GetStartAppMode(), cString());
        };
    }
    void TearDown() override
    {
        // Covers tests that end without their own Shutdown, also those that stop early at a failed
        // ASSERT.
        if (m_Running)
            m_App.Shutdown();
        // Shut-down destroys the class registry; the next test finds the fixed ids again.
        QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
        cWorkFolderTest::TearDown();
    }

    // The log is cleared at the end, so a test sees only what follows the start. Tests that check
    // the start itself call m_App.Init() directly and must then set m_Running themselves.
    void Init()
    {
        m_App.Init();
        m_Running = true;
        m_Log.clear();
    }
    // The classes are registered again here because the tests go on to read settings files, after
    // shut-down has destroyed the registry. The log is kept, so the calls made by the shut-down
    // can be checked.
    void Shutdown()
    {
        m_App.Shutdown();
        m_Running = false;
        QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    }
    // A "Settings.ini" holding these number settings, with the store dropped again (and the drivers made again
    // after the exit list).
    static void WriteSettingsFile(const std::vector<std::pair<const char*, float>>& numbers)
    {
        // The comparison goes through std::string because two const char pointers would compare by
        // address. StartAppMode goes to the system section, the other keys to the screen size
        // section.
        for (const auto& [key, value] : numbers)
            GetSettings()->SetNumber(key == std::string("StartAppMode") ? kSystemSection : kScreenSizeSection, key,
                                     value, kSettingUser, kSettingGlobal);
        GetSettings()->SetString(kSystemSection, "SysPath", "Data", kSettingUser, kSettingGlobal, kStringSettingPlain);
        GetSettings()->Save(kSettingsFileName);
        RunAtExitFunctions();
        RegisterSceneDrivers();
    }

    // The clock and the log stand first because members are built in the order of declaration and
    // the objects below keep references to them; they are also destroyed last.
    Platform::FakeClock m_Clock;
    Log m_Log;
    cTestRender m_Render{m_Log};
    cTestHooks m_Hooks{m_Log};
    cTestApplication m_App{m_Log, m_Clock};
    cTestMode m_Game{m_Log, "game", m_Clock};
    cTestMode m_Editor{m_Log, "editor", m_Clock};
    cTestMode m_Effects{m_Log, "effects", m_Clock};
    bool m_Running = false;
};

TEST_F(ApplicationTest, WithoutSettingsFileInitKeepsTheDefaultsAndTheSaveSplitsThemByStorageLevel)
{
    m_Hooks.registerModes = nullptr;
    m_App.Init();
    m_Running = true;
    EXPECT_EQ(m_Log, (Log{"CreateEngineDrivers", "OnEngineCreated", "OnStart", "OnModesRegister"}));
    EXPECT_EQ(GetApplication(), &m_App);
    EXPECT_TRUE(m_App.IsActive());
    EXPECT_EQ(m_App.GetStartX(), 0);
    EXPECT_EQ(m_App.GetStartY(), 0);
    EXPECT_EQ(m_App.GetSizeX(), 800);
    EXPECT_EQ(m_App.GetSizeY(), 600);
    EXPECT_EQ(m_App.GetScreenWidth(), 1024);
    EXPECT_EQ(m_App.GetScreenHeight(), 768);
    EXPECT_EQ(m_App.GetStartAppMode(), 1);
    EXPECT_STREQ(m_App.GetSysPath().GetText(), "INF");
    ASSERT_NE(g_Engine, nullptr);
    EXPECT_STREQ(g_Engine->GetPath().GetText(), "INF");
    EXPECT_EQ(g_Engine->GetRenderer(), &m_Render);

    Shutdown();
    EXPECT_EQ(m_Log.back(), "OnShutdown");
    EXPECT_EQ(g_Engine, nullptr);
    // The local state decides the file: settings with state 1 are saved to "Settings.ini", those
    // with 0 to "Local Settings.ini".
    EXPECT_EQ(ReadOneSettingsFile("Settings.ini"), (std::map<std::string, std::string>{
                                                       {"stub\\system\\apptitle", "cStringSetting  1/1"},
                                                       {"stub\\system\\threadpriority", "cNumberSetting 0 1/1"},
                                                   }));
    EXPECT_EQ(ReadOneSettingsFile("Local Settings.ini"),
              (std::map<std::string, std::string>{
                  {"stub\\screensize\\startx", "cNumberSetting 0 1/0"},
                  {"stub\\screensize\\starty", "cNumberSetting 0 1/0"},
                  {"stub\\screensize\\sizex", "cNumberSetting 800 1/0"},
                  {"stub\\screensize\\sizey", "cNumberSetting 600 1/0"},
                  {"stub\\screensize\\aspectratiox", "cNumberSetting 1024 1/0"},
                  {"stub\\screensize\\aspectratioy", "cNumberSetting 768 1/0"},
                  {"stub\\system\\startappmode", "cNumberSetting 1 1/0"},
                  {"stub\\system\\syspath", "cStringSettingDir INF 1/0"},
                  {"stub\\gfx\\fullscreen", "cNumberSetting 0 1/0"},
              }));
}

// A program registers settings before Init (its class lists do): it loads the store first, and Init does not load
// it again, which would retire what was registered in between.
TEST_F(ApplicationTest, SettingsRegisteredBetweenTheLoadAndInitStayWithTheirValuesAndAreSaved)
{
    WriteSettingsFile({{"SizeX", 640.0f}});
    m_App.LoadSettings();
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "SizeX"), 640.0f);
    // The main frame takes its first size before Init: that is not the size the file asks for.
    m_App.SetScreenSize(800, 600);
    cSetting* registered =
        GetSettings()->AddNumberSetting("GameLogic/WeaponSystem", "MinHitAccuracy", 30.0f, kSettingDeveloper, kSettingGlobal);
    Init();
    // The same pointer shows that Init did not load the store anew, since a reload would have
    // retired this setting.
    EXPECT_EQ(GetSettings()->FindSetting("GameLogic/WeaponSystem", "MinHitAccuracy"), registered);
    EXPECT_EQ(GetSettings()->GetNumber("GameLogic/WeaponSystem", "MinHitAccuracy"), 30.0f);
    // The file's 640 wins over the 800 given to SetScreenSize before Init.
    EXPECT_EQ(m_App.GetSizeX(), 640);
    Shutdown();
    EXPECT_EQ(ReadOneSettingsFile("Settings.ini").at("gamelogic\\weaponsystem\\minhitaccuracy"), "cNumberSetting 30 1/1");
}

TEST_F(ApplicationTest, NumbersAreTruncatedTowardZeroAndWrittenBackSo)
{
    // Traced through Init: 1023.9 becomes 1023; -2.7 ends at 0, the lower limit of a size; not a
    // number leaves the default of 0; 1e20 is far beyond any int and stops at the largest window
    // extent.
    WriteSettingsFile({{"SizeX", 1023.9f}, {"SizeY", -2.7f}, {"StartX", std::nanf("")}, {"StartY", 1e20f}});
    m_Hooks.registerModes = nullptr;
    Init();
    EXPECT_EQ(m_App.GetSizeX(), 1023);
    // Damaged values: not a number keeps the default; beyond what a window can have (a negative size, a place far
    // off) stops at the end of that range.
    EXPECT_EQ(m_App.GetSizeY(), 0);
    EXPECT_EQ(m_App.GetStartX(), 0);
    EXPECT_EQ(m_App.GetStartY(), Platform::kMaxWindowExtent);
    EXPECT_STREQ(m_App.GetSysPath().GetText(), "Data");
    // The shortened number is already in the store after Init, not just in the file saved later.
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "SizeX"), 1023.0f);

    Shutdown();
    const auto local = ReadOneSettingsFile("Local Settings.ini");
    EXPECT_EQ(local.at("stub\\screensize\\sizex"), "cNumberSetting 1023 1/0");
    EXPECT_EQ(local.at("stub\\screensize\\sizey"), "cNumberSetting 0 1/0");
    EXPECT_EQ(local.at("stub\\screensize\\startx"), "cNumberSetting 0 1/0");
    // The text setting of the file becomes the folder setting of the table.
    EXPECT_EQ(local.at("stub\\system\\syspath"), "cStringSettingDir Data 1/0");
    // Of the application's own settings only its two shared ones; the game's lists add theirs beside them.
    const auto shared = ReadOneSettingsFile("Settings.ini");
    // Searching backwards from position 0 can only match at the start, so this counts the keys
    // that begin with "stub\\".
    EXPECT_EQ(std::count_if(shared.begin(), shared.end(), [](const auto& entry) { return entry.first.rfind("stub\\", 0) == 0; }),
              2);
}

TEST_F(ApplicationTest, ModesStartOnceAndSwitchByTheirMarks)
{
    // Nothing to select yet: refused, not used.
    EXPECT_FALSE(m_App.SetAppMode(0, "x"));
    EXPECT_EQ(m_App.GetCurrentModeIndex(), kNoAppMode);
    // The null mode takes no place in the list: the game, added later, still gets index 0.
    EXPECT_EQ(m_App.AddAppMode(nullptr), 0);

    // 7 is none of the three modes, 0 to 2, and the start falls back to 0.
    WriteSettingsFile({{"StartAppMode", 7.0f}});
    m_App.Init();
    m_Running = true;
    EXPECT_EQ(m_App.GetCurrentModeIndex(), 0);
    EXPECT_EQ(m_Log, (Log{"CreateEngineDrivers", "OnEngineCreated", "OnStart", "OnModesRegister", "game Start",
                          "game Enter "}));

    // The steps build on each other and must keep their order. Start comes only with a mode's
    // first selection, and choosing the current mode again leaves and enters it.
    // ReEnterCurrentMode acts only after LeaveCurrentMode. An index of -2 is refused without a
    // call, while kNoAppMode leaves the current mode, so the last step has nothing to leave.
    const struct
    {
        std::function<void()> action;
        Log calls;
    } kSteps[] = {
        {[this] { m_App.SetAppMode(0, "again"); }, {"game Leave", "game Enter again"}},
        {[this] { m_App.ReEnterCurrentMode(); }, {}},
        {[this] { m_App.LeaveCurrentMode(); }, {"game Leave"}},
        {[this] { m_App.ReEnterCurrentMode(); }, {"game Enter "}},
        {[this] { m_App.SetAppMode(2, "fx"); }, {"game Leave", "effects Start", "effects Enter fx"}},
        {[this] { EXPECT_FALSE(m_App.SetAppMode(-2, "")); }, {}},
        {[this] { m_App.SetAppMode(0, ""); }, {"effects Leave", "game Enter "}},
        {[this] { m_App.SetAppMode(kNoAppMode, ""); }, {"game Leave"}},
        // No current mode: the step has no frame operation and draws no viewports.
        {[this] { m_App.Step(); }, {"BeginFrame", "EndFrame"}},
        {[this] { m_App.SetAppMode(2, "back"); }, {"effects Enter back"}},
    };
    // The loop variable must stay a reference into the array, as the step number in the message is
    // worked out from its address.
    for (const auto& step : kSteps)
    {
        m_Log.clear();
        step.action();
        EXPECT_EQ(m_Log, step.calls) << "step " << (&step - kSteps);
    }

    m_Log.clear();
    Shutdown();
    // Last first; the editor never started, and nothing is left first.
    EXPECT_EQ(m_Log, (Log{"effects Stop", "game Stop", "OnShutdown"}));
    EXPECT_FALSE(m_Game.IsStarted());
    EXPECT_EQ(m_App.GetAppModeCount(), 0);
    m_Log.clear();
    // With the application shut down, a step does nothing, not even BeginFrame and EndFrame.
    m_App.Step();
    EXPECT_EQ(m_Log, Log{});
}

TEST_F(ApplicationTest, InactiveStepSleepsUntilAHundredMillisecondsHavePassed)
{
    // Without this setting the start mode would be 1, the editor, and the log would not show the
    // game's calls.
    WriteSettingsFile({{"StartAppMode", 0.0f}});
    Init();
    m_App.SetActive(false);
    const struct
    {
        int64_t workMs;
        std::vector<uint32_t> sleeps;
    } kCases[] = {{30, {70}}, {85, {}}, {0, {100}}, {79, {21}}, {80, {}}};
    // The step sleeps for what the work left of 100 ms, unless that is 20 ms or less: 79 ms of
    // work leaves 21, which is slept, while 80 leaves 20, which is not.
    for (const auto& c : kCases)
    {
        m_Game.workMs = c.workMs;
        m_App.sleeps.clear();
        m_Log.clear();
        m_App.Step();
        EXPECT_EQ(m_App.sleeps, c.sleeps) << c.workMs << " ms of work";
        EXPECT_EQ(m_Log, Log{"game Frame"});
    }

    // Active: drawn, never held back.
    m_App.SetActive(true);
    m_Game.workMs = 30;
    m_App.sleeps.clear();
    m_Log.clear();
    m_App.Step();
    EXPECT_TRUE(m_App.sleeps.empty());
    EXPECT_EQ(m_Log, (Log{"BeginFrame", "game Render", "EndFrame", "game Frame"}));
    // Suspending the rendering drops the drawing calls, but the mode's frame work goes on.
    m_App.SetRenderingSuspended(true);
    m_Log.clear();
    m_App.Step();
    EXPECT_EQ(m_Log, Log{"game Frame"});
}

TEST_F(ApplicationTest, FrameRateWeighsTheGapSinceTheLastStep)
{
    m_Hooks.registerModes = nullptr;
    Init();
    m_App.Step();
    const float before = m_App.GetFrameRate();
    m_App.Step(); // the same millisecond
    // With no time between two steps the rate is kept, as a gap of 0 ms has no finite rate.
    EXPECT_EQ(m_App.GetFrameRate(), before);
    m_Clock.AdvanceMs(250);
    m_App.Step();
    // The new gap counts for a fifth: 250 ms is 4 frames a second, which adds 0.8 to four fifths
    // of the old rate.
    EXPECT_FLOAT_EQ(m_App.GetFrameRate(), 1000.0f / 250.0f * 0.2f + before * 0.8f);
    EXPECT_EQ(m_App.GetStepTimeMs(), TimeSystem::GetTimeMs());
}

TEST_F(ApplicationTest, InactiveSchedulerRunsOnlyWhileKeepRunningIsSet)
{
    WriteSettingsFile({{"StartAppMode", 0.0f}});
    Init();
    m_App.SetActive(false);
    const float start = GetTimeManager()->GetTime(kGuiDomain);
    m_App.Step();
    // The inactive steps do let the clock run, since each sleeps, so an unchanged domain time
    // shows that the scheduler stood still.
    m_App.Step();
    EXPECT_EQ(GetTimeManager()->GetTime(kGuiDomain), start);
    m_App.SetKeepRunning(true);
    m_App.Step();
    m_App.Step();
    EXPECT_GT(GetTimeManager()->GetTime(kGuiDomain), start);
    // The mode's frame ran in all four steps, with the scheduler standing still or running.
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "game Frame"), 4);
}
} // namespace
