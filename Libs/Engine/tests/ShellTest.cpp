// The shell over the headless desktop: the framework application, its main frame and render window, the game
// application's start-up and the render window's input translator.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Shell/ApplicationHooks.h"
#include "Libs/Engine/Shell/GameApplication.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/MFCInputTranslator.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Engine/Shell/RenderWindow.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/DirectInputDriver.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Input/HeadlessInput.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/DesktopInputHost.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Process.h"
#include "Source/ClassLists.h"

namespace fs = std::filesystem;
using namespace Platform;

namespace
{
// Runs the whole shell in one process and checks it from the outside: a renderer, modes, hooks and
// a game application made for the tests note what the shell asks of them, and the tests compare
// these notes with the desktop's windows, the settings and the input state. A test first writes
// the settings it needs, then Start brings the shell up. After that, frames are single OnIdle
// calls, and Pump delivers the messages that have queued up. Derived fixtures add key listeners, a
// choice of window kind and docked tool bars.
class cShellTestRender : public cTRender
{
public:
    cString GetTypeName() override { return kRendererDriverName; }
    int32_t Init() override { return 1; }
    // Replaces the noted pair at each call, so it holds the handles of the last opening. An answer
    // of 0 is what sends the start-up down its video error path.
    int32_t OpenWindow(WindowHandle renderWindow, WindowHandle mainWindow) override
    {
        openedWith = {renderWindow, mainWindow};
        return opens ? 1 : 0;
    }
    // The name is noted before anything is written, so a failed save counts as a request too. The
    // two flags give three outcomes: a whole file, a write cut off by a full disk, or no write at
    // all; the last two answer false.
    bool SaveScreenshot(cString fileName) override
    {
        screenshots.push_back(fileName.GetText());
        // Through the program's one writer of files, as the real renderer writes its picture.
        if (screenshotWorks)
            return Platform::WriteWholeFile(fileName.GetText(), "BM", 2);
        if (screenshotBreaksOff)
        {
            // With room for two bytes, the three bytes of "BM6" cannot all be written. The limit
            // is not tied to this file, so it is lifted with -1 right away; otherwise later
            // writes, such as the settings, would meet it as well.
            Platform::SetDiskSpaceForTests(2);
            Platform::WriteWholeFile(fileName.GetText(), "BM6", 3);
            Platform::SetDiskSpaceForTests(-1);
        }
        return false;
    }
    void ResizeWindow(int32_t width, int32_t height) override { resizes.emplace_back(width, height); }

    bool opens = true;
    bool screenshotWorks = true;
    // A failing save that leaves the first bytes of its picture behind, as a full disk does.
    bool screenshotBreaksOff = false;
    std::vector<WindowHandle> openedWith;
    std::vector<std::string> screenshots;
    std::vector<std::pair<int32_t, int32_t>> resizes;
};

class cShellTestMode : public IAppMode
{
public:
    void Render() override {}
    void Frame() override {}
    void Leave() override {}
    void Start() override {}
    void Stop() override {}
};

// What the program's own object does for the shell: the input state, the translator, the settings save.
class cShellTestHooks : public cApplicationHooks
{
public:
    // Feed and query are the same object, so whatever a test or the translator feeds can be read
    // back at once. Both are set before the translator is installed.
    void OnStart() override
    {
        calls.push_back("OnStart");
        SetInputFeed(&input);
        SetInputQuery(&input);
        cMFCInputTranslator::Install();
    }
    // Undoes the start in reverse: the translator goes first, while there is still a feed for it,
    // and the pointers to the member are cleared last so that nobody gets at it through them after
    // the shell is gone. The settings are written back in between.
    void OnShutdown() override
    {
        cMFCInputTranslator::Uninstall();
        GetSettings()->Save(cString());
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }
    // The three modes are registered before one is chosen, because the start mode is an index into
    // the list: 0 with a StartAppMode setting of 0, and 1 without that setting.
    void OnModesRegister() override
    {
        calls.push_back("OnModesRegister");
        for (cShellTestMode& mode : modes)
            ::GetApplication()->AddAppMode(&mode);
        ::GetApplication()->SetAppMode(::GetApplication()->GetStartAppMode(), cString());
    }

    void OpenDocument(const cString& fileName) override { documents.push_back(fileName.GetText()); }

    cInputState input;
    cShellTestMode modes[3];
    std::vector<std::string> calls;
    std::vector<std::string> documents;
};

struct cProcessEnded
{
    int32_t exitCode;
};

class cShellTestApplication : public cGameApplication
{
public:
    std::vector<uint32_t> sleeps;

protected:
    // Notes the wait instead of waiting. The count tells a limited frame from a free one: the
    // screen edge test sees no entry while the shell is active and one after an inactive frame.
    void SleepMs(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
    // The caller counts on this call not returning, so it must throw: the exception leaves
    // InitInstance at the very point where the process would have ended, and no later start-up
    // step runs.
    [[noreturn]] void EndProcess(int32_t exitCode) override { throw cProcessEnded{exitCode}; }
};

// Records the keys the input state hears.
struct cKeyLog
{
    void OnDown(int32_t) { downs.push_back(GetInputQuery()->PressedKey()); }
    void OnUp(int32_t) { ups.push_back(GetInputQuery()->ReleasedKey()); }
    std::vector<int32_t> downs;
    std::vector<int32_t> ups;
};

class ShellTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    ShellTest()
    {
        m_Clock.tickStepPerRead = 1;
        // A failure in the scripted boxes becomes a failure of the test, however deep in the shell
        // the box was asked for.
        m_Boxes.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    }

    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        GetDesktop().Reset();
        RegisterSceneDrivers();
    }
    void TearDown() override
    {
        // A shell that came up is taken down by its own exit path. After a start that broke off,
        // that path cannot be used, so the pieces are removed by hand. After a test's own
        // ExitInstance the flag is false too, and the other branch clears whatever is left.
        if (m_Initialised)
            m_Mfc.ExitInstance();
        else
        {
            // A start-up that ended the process left its windows and channels to the process's end.
            if (cMainFrame* frame = m_Mfc.GetMainFrame())
                frame->DestroyWindow();
            // The addresses of the globals are walked, not their values, so that each pointer is
            // null for the next test once its channel is deleted; deleting a null one does
            // nothing.
            for (cLogChannel** channel : {&ProgLogChannel, &DebugLogChannel, &MultiLogChannel})
            {
                delete *channel;
                *channel = nullptr;
            }
        }
        GetDesktop().Reset();
        RunAtExitFunctions();
        // Shut-down takes the class registry with it, so the classes are registered again here for
        // the test that follows in the same process.
        QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
        cWorkFolderTest::TearDown();
    }

    // A settings file with these number settings of "Stub/GFX" and "Stub/System"/"Stub/ScreenSize".
    static void WriteSettings(const std::vector<std::tuple<const char*, const char*, float>>& numbers)
    {
        for (const auto& [section, key, value] : numbers)
            GetSettings()->SetNumber(section, key, value, kSettingDeveloper, kSettingLocal);
        GetSettings()->Save(kSettingsFileName);
        // Runs between the save and the start-up, so this helper belongs before Start: afterwards
        // it would pull the globals from under a running shell. The scene drivers that SetUp
        // registered are registered anew after it.
        RunAtExitFunctions();
        RegisterSceneDrivers();
    }

    // The assertion leaves just this method, and needs a void return type for that. If
    // InitInstance answers false, m_Initialised stays false and TearDown cleans up by hand. The
    // pump at the end delivers what the start-up queued.
    void Start()
    {
        ASSERT_TRUE(m_Mfc.InitInstance());
        m_Initialised = true;
        Pump();
    }

    // What the framework's pump does with the queued messages, without the idle calls.
    void Pump()
    {
        QueuedMessage message;
        while (GetDesktop().PeekMessage(message, true))
        {
            // The quit message is noted rather than obeyed: the loop goes on until the queue is
            // empty, so messages queued behind it are still delivered.
            if (message.message == kMessageQuit)
            {
                m_QuitSeen = true;
                continue;
            }
            if (!m_Mfc.PreTranslateMessage(message))
                GetDesktop().DispatchMessage(message);
        }
    }

    WindowId View() { return m_Mfc.GetRenderView()->GetHandle(); }
    UiPoint ViewToScreen(int32_t x, int32_t y) { return GetDesktop().ClientToScreen(View(), UiPoint{x, y}); }
    // The scales the input state's feed and the input system's mouse apply now, seen through a move of each.
    static void ExpectMouseScales(cMouseDevice& mouse, float feedX, float feedY, float mouseX, float mouseY)
    {
        GetInputFeed()->MouseMove(100, 100);
        EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().x, 100.0f * feedX);
        EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().y, 100.0f * feedY);
        // The expected value is counted from zero and cut to a whole number: 10 at a scale of 2
        // gives 20. The callers therefore pass a device they have just created.
        mouse.Move(10, 10);
        EXPECT_EQ(mouse.Event().screenX, int32_t(10.0f * mouseX));
        EXPECT_EQ(mouse.Event().screenY, int32_t(10.0f * mouseY));
    }
    sInputEdge Edge()
    {
        sInputEdge edge;
        GetInputQuery()->GetEdge(edge);
        return edge;
    }

    // Members are built in this order and destroyed in reverse, so the clock and the scripted
    // boxes exist before the shell's objects and outlive them.
    Platform::FakeClock m_Clock;
    ScriptedModalHost m_Boxes;
    cShellTestRender m_Render;
    cShellTestHooks m_Hooks;
    cMFCApplication m_Mfc{"Qv"};
    cShellTestApplication m_App;
    // True from a successful InitInstance until the shell is shut down. A test that calls
    // ExitInstance itself must clear it, or TearDown would shut the shell down a second time.
    bool m_Initialised = false;
    bool m_QuitSeen = false;
};

TEST_F(ShellTest, F10KeyMessagesAreSwallowedOtherKeysPass)
{
    // Windows delivers F10 as a system key and uses it to activate the menu bar, so the swallowing
    // has to cover both message pairs, key and system key.
    for (uint32_t message : {kMessageKeyDown, kMessageKeyUp, kMessageSysKeyDown, kMessageSysKeyUp})
    {
        QueuedMessage f10{kNoWindow, message, kVirtualKeyF10, 0, 0, {}};
        EXPECT_TRUE(m_Mfc.PreTranslateMessage(f10)) << message;
        for (uint32_t key : {Platform::kVirtualKeyAlt, kVirtualKeyF4, uint32_t('A')})
        {
            QueuedMessage other{kNoWindow, message, key, 0, 0, {}};
            EXPECT_FALSE(m_Mfc.PreTranslateMessage(other)) << message << " " << key;
        }
    }
    // In a character message the same number is a character and not a key: 0x79, VK_F10 on
    // Windows, is the letter y. Swallowing it would eat typed text.
    QueuedMessage character{kNoWindow, kMessageChar, kVirtualKeyF10, 0, 0, {}};
    EXPECT_FALSE(m_Mfc.PreTranslateMessage(character));
}

// The swallowed F10 still reaches the game's input, as a device beside the messages sees it, when it was
// the main window's: a key of another top-level window (a dialog) does not.
TEST_F(ShellTest, TheSwallowedF10OfTheMainWindowStillReachesTheGamesInput)
{
    // Start mode 0 is the game. Without this setting the shell starts in mode 1, the level editor,
    // where closing the main frame asks a question first.
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    const WindowId dialog = GetDesktop().CreateWindow(WindowCreation{});
    ASSERT_NE(dialog, kNoWindow);
    struct tF10Case
    {
        WindowId window;
        uint32_t down, up;
        bool reaches;
    };
    // The view and the frame cover both message pairs; the dialog is a top-level window of its
    // own, since its creation names no parent. Its F10 is swallowed like the others, but the key
    // state must not change.
    for (const tF10Case& c : {tF10Case{View(), kMessageKeyDown, kMessageKeyUp, true},
                              tF10Case{m_Mfc.GetMainFrame()->GetHandle(), kMessageSysKeyDown, kMessageSysKeyUp, true},
                              tF10Case{dialog, kMessageKeyDown, kMessageKeyUp, false}})
    {
        QueuedMessage down{c.window, c.down, kVirtualKeyF10, 0, 0, {}};
        EXPECT_TRUE(m_Mfc.PreTranslateMessage(down));
        EXPECT_EQ(GetInputQuery()->IsKeyHeld(int32_t(kVirtualKeyF10)), c.reaches) << c.window;
        EXPECT_FALSE(GetInputQuery()->IsKeyHeld(int32_t(Platform::kVirtualKeyAlt))) << "F10 alone holds no Alt";
        QueuedMessage up{c.window, c.up, kVirtualKeyF10, 0, 0, {}};
        EXPECT_TRUE(m_Mfc.PreTranslateMessage(up));
        EXPECT_FALSE(GetInputQuery()->IsKeyHeld(int32_t(kVirtualKeyF10)));
    }
    GetDesktop().DestroyWindow(dialog);
}

// The renderer's device window is the main frame: its back buffer is the frame's client area, which the
// editors' bars share with the render window.
TEST_F(ShellTest, StartUpOpensTheRendererOnTheMainFrameAndRegistersTheModesLast)
{
    Start();
    ASSERT_NE(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_EQ(GetDesktop().GetClassName(View()), kRenderWindowClass);
    EXPECT_EQ(GetDesktop().GetWindowText(View()), kRenderWindowName);
    EXPECT_EQ(GetDesktop().GetParent(View()), m_Mfc.GetMainFrame()->GetHandle());
    const uintptr_t main = m_Mfc.GetMainFrame()->GetHandle();
    // Both arguments are the frame's handle, even the one the renderer calls its render window,
    // while the application still names the child view as its render window.
    EXPECT_EQ(m_Render.openedWith, (std::vector<uintptr_t>{main, main}));
    EXPECT_EQ(m_App.GetRenderWindow(), View());
    EXPECT_EQ(m_App.GetMainWindow(), m_Mfc.GetMainFrame()->GetHandle());
    EXPECT_EQ(m_Hooks.calls, (std::vector<std::string>{"OnStart", "OnModesRegister"}));
    EXPECT_EQ(GetDesktop().GetFocus(), View());
    EXPECT_TRUE(m_Mfc.IsActive());
    // The base class's copy of the command line stays empty.
    EXPECT_FALSE(m_App.GetCommandLine().IsEmpty());
    EXPECT_TRUE(m_App.cApplication::GetCommandLine().IsEmpty());
}

TEST_F(ShellTest, AFailedVideoStartShowsTheErrorAndEndsWithAFailureBeforeAnyMode)
{
    m_Render.opens = false;
    m_Boxes.ExpectMessageBox(kVideoErrorText, kVideoErrorCaption, kAnswerOk);
    int32_t exitCode = 0;
    try
    {
        m_Mfc.InitInstance();
        ADD_FAILURE() << "the start-up went on";
    }
    catch (const cProcessEnded& ended)
    {
        exitCode = ended.exitCode;
    }
    EXPECT_EQ(exitCode, kExitCodeVideoError);
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(std::string(kVideoErrorText),
              "Unable to initialize video subsystem! \n Please update the driver of your display adapter!");
    EXPECT_TRUE(m_Hooks.calls.empty());
    EXPECT_EQ(m_App.GetAppModeCount(), 0);
    // The end came before the hooks had their turn, so their save at shut-down did not run, and
    // the folder must hold neither the program's settings file nor the local one.
    EXPECT_FALSE(fs::exists(kSettingsFileName));
    EXPECT_FALSE(fs::exists("Local Settings.ini"));
}

TEST_F(ShellTest, GlowAndBumpAreNotReadButWrittenShadowIsReadAndTheFlagsWordKeepsItsOtherBits)
{
    WriteSettings({{kGfxSection, "EnableGlow", 1.0f}, {kGfxSection, "EnableBump", 0.0f},
                   {kGfxSection, "EnableShadow", 1.0f}});
    // The starting word mixes the cases: a glow bit that has to go, and two bits that start-up
    // must leave alone. The file asks for glow and no bump, yet the result has bump and no glow;
    // the shadow bit follows the file, and the in-effect bit and 0x10 come through.
    m_Render.m_RenderFlags = kRenderGlow | kRenderShadowsInEffect | 0x10;
    Start();
    EXPECT_EQ(m_Render.m_RenderFlags, kRenderShadows | kRenderBump | kRenderShadowsInEffect | 0x10);
    EXPECT_EQ(m_Mfc.GetGlow(), 0);
    EXPECT_EQ(m_Mfc.GetShadow(), 1);
    EXPECT_EQ(m_Mfc.GetBump(), 1);

    // Shut-down writes the settings, so it is run here and the file is read back afterwards: glow
    // was 1 and is now 0, bump was 0 and is now 1, shadow stays 1.
    m_Mfc.ExitInstance();
    m_Initialised = false;
    // Shut-down destroyed the class registry, which reading the file needs.
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    GetSettings()->Load(kSettingsFileName);
    EXPECT_EQ(GetSettings()->GetNumber(kGfxSection, "EnableGlow"), 0.0f);
    EXPECT_EQ(GetSettings()->GetNumber(kGfxSection, "EnableShadow"), 1.0f);
    EXPECT_EQ(GetSettings()->GetNumber(kGfxSection, "EnableBump"), 1.0f);
    EXPECT_NE(GetSettings()->FindSetting(kSystemSection, "AppTitle"), nullptr);
}

// The pointer resting over the 3D view gives it the keys only while the main frame is the active window:
// taking them from another of the program's windows (a property window over the view) would raise the
// frame over it.
TEST_F(ShellTest, ThePointerOverTheViewTakesTheFocusOnlyFromTheFramesOwnWindows)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    const UiPoint inside = ViewToScreen(20, 20);
    WindowCreation creation;
    creation.style = kStyleVisible;
    // The window covers the view from 10 to 220 in both directions, so the point (20, 20) lies
    // under it and the cursor's later place at x 300 lies beside it. Some of the view has to stay
    // free, or the idle call would not find the view under the cursor.
    creation.rect = UiRect{inside.x - 10, inside.y - 10, inside.x + 200, inside.y + 200};
    const WindowId floating = GetDesktop().CreateWindow(creation);
    ASSERT_NE(floating, kNoWindow);
    const WindowId frame = m_Mfc.GetMainFrame()->GetHandle();
    struct tFocusCase
    {
        WindowId active;
        bool viewTakesTheKeys;
    };
    for (const tFocusCase& c : {tFocusCase{frame, true}, tFocusCase{floating, false}})
    {
        SCOPED_TRACE(c.viewTakesTheKeys);
        GetDesktop().SetActiveWindow(c.active);
        GetDesktop().SetFocus(c.active);
        // Beside the floating window, over the view.
        GetDesktop().SetCursorPosition(ViewToScreen(300, 20));
        m_Mfc.OnIdle(0);
        EXPECT_EQ(GetDesktop().GetFocus() == View(), c.viewTakesTheKeys);
        EXPECT_EQ(GetDesktop().GetActiveWindow(), c.viewTakesTheKeys ? frame : floating);
        // Shows which window is on top at a point both cover: activating the frame has raised it
        // over the floating window, and the idle call must not do that while the floating one is
        // active.
        EXPECT_EQ(GetDesktop().WindowFromPoint(inside), c.viewTakesTheKeys ? View() : floating);
    }
    GetDesktop().DestroyWindow(floating);
}

TEST_F(ShellTest, ScreenEdgeFlagsComeFromTheScreenAndOnlyWhileActive)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    const int32_t right = GetDesktop().GetSystemMetric(kMetricScreenWidth) - 1;
    const int32_t bottom = GetDesktop().GetSystemMetric(kMetricScreenHeight) - 1;
    struct Case
    {
        UiPoint cursor;
        int32_t x, y;
    };
    // The last pixel is the width or height minus one. Each axis is judged alone: -1 at the first
    // pixel, 1 at the last, 0 one pixel further in, and a corner sets both.
    const Case cases[] = {
        {{0, 300}, -1, 0},      {{1, 300}, 0, 0},          {{right, 300}, 1, 0},   {{right - 1, 300}, 0, 0},
        {{500, 0}, 0, -1},      {{500, 1}, 0, 0},          {{500, bottom}, 0, 1},  {{500, bottom - 1}, 0, 0},
        {{0, bottom}, -1, 1},   {{right, 0}, 1, -1},
    };
    for (const Case& c : cases)
    {
        GetDesktop().SetCursorPosition(c.cursor);
        m_Mfc.OnIdle(0);
        EXPECT_EQ(Edge().x, c.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(Edge().y, c.y) << c.cursor.x << "," << c.cursor.y;
    }
    EXPECT_TRUE(m_App.sleeps.empty());

    // One active frame in the middle of the screen clears the flags left by the last corner. The
    // zeros read later, with the cursor at (0, 0), then show that the inactive frame did not
    // report that corner.
    GetDesktop().SetCursorPosition({500, 300});
    m_Mfc.OnIdle(0);
    GetDesktop().ActivateOtherApplication();
    Pump();
    EXPECT_FALSE(m_Mfc.IsActive());
    GetDesktop().SetCursorPosition({0, 0});
    const int32_t frames = m_Mfc.GetFrameCount();
    EXPECT_TRUE(m_Mfc.OnIdle(0));
    EXPECT_EQ(Edge().x, 0);
    EXPECT_EQ(Edge().y, 0);
    // The step still ran, and limited itself as an inactive step does.
    EXPECT_EQ(m_Mfc.GetFrameCount(), frames + 1);
    EXPECT_EQ(m_App.sleeps.size(), 1u);
}

TEST_F(ShellTest, ClosingInTheLevelEditorAsksAndNoKeepsRunning)
{
    Start();
    ASSERT_EQ(m_App.GetCurrentModeIndex(), 1);
    m_Boxes.ExpectMessageBox(kQuitQuestion, "Qv", kAnswerNo);
    m_Mfc.GetMainFrame()->SendMessage(kMessageClose);
    // The answer No leaves the frame standing and the mode entered. The second close must ask
    // again and not reuse the first answer.
    ASSERT_NE(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_TRUE(m_Hooks.modes[1].IsEntered());

    m_Boxes.ExpectMessageBox(kQuitQuestion, "Qv", kAnswerYes);
    m_Mfc.GetMainFrame()->SendMessage(kMessageClose);
    // Sending runs the handler at once, so the frame is gone when the call returns. The quit
    // message waits in the queue and shows up after a pump.
    EXPECT_EQ(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_FALSE(m_Hooks.modes[1].IsEntered());
    Pump();
    EXPECT_TRUE(m_QuitSeen);
}

// A run of set frames that ends in the level editor is nobody's close to answer: it ends without the
// question, which in a window would wait for a person.
TEST_F(ShellTest, ARunOfSetFramesEndingInTheLevelEditorClosesWithoutAQuestion)
{
    Start();
    ASSERT_EQ(m_App.GetCurrentModeIndex(), 1);
    m_Mfc.SetFrameLimit(2);
    for (int32_t i = 0; i < 2; ++i)
        m_Mfc.OnIdle(0);
    Pump();
    EXPECT_TRUE(m_Boxes.GetRequests().empty());
    EXPECT_EQ(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_FALSE(m_Hooks.modes[1].IsEntered());
    EXPECT_TRUE(m_QuitSeen);
}

TEST_F(ShellTest, ClosingInTheGameClosesWithoutAQuestion)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    m_Mfc.GetMainFrame()->SendMessage(kMessageClose);
    EXPECT_EQ(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_FALSE(m_Hooks.modes[0].IsEntered());
    EXPECT_TRUE(m_Boxes.GetRequests().empty());
}

TEST_F(ShellTest, WindowedPlacementAndResizingKeepTheSizeAndTheMouseScaleInStep)
{
    // The outer size is the client area plus four dialog frame widths across, and plus the caption
    // and four frame heights down. The stored sizes are outer sizes, so adding this to 1000 x 700
    // gives the view exactly that area.
    const int32_t frameX = 4 * GetDesktop().GetSystemMetric(kMetricDialogFrameWidth);
    const int32_t frameY =
        GetDesktop().GetSystemMetric(kMetricCaptionHeight) + 4 * GetDesktop().GetSystemMetric(kMetricDialogFrameHeight);
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f},
                   {kScreenSizeSection, "SizeX", float(1000 + frameX)},
                   {kScreenSizeSection, "SizeY", float(700 + frameY)},
                   {kScreenSizeSection, "StartX", 40.0f}});
    Start();
    UiRect frame;
    UiRect view;
    m_Mfc.GetMainFrame()->GetWindowRect(frame);
    m_Mfc.GetRenderView()->GetClientRect(view);
    // StartX does not move the window: it was made before the file was read.
    EXPECT_EQ(frame, (UiRect{0, 0, 1000 + frameX, 700 + frameY}));
    EXPECT_EQ(view, (UiRect{0, 0, 1000, 700}));
    // The middle of the view must land in the middle of the 1024 x 768 virtual screen: 500 * 1024
    // / 1000 = 512 and 350 * 768 / 700 = 384.
    GetInputFeed()->MouseMove(500, 350);
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().x, 500.0f * 1024.0f / 1000.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().y, 350.0f * 768.0f / 700.0f);

    // The user drags the frame to a client area of 600 x 400.
    m_Mfc.GetMainFrame()->SetWindowPosition(kPlaceTop, 0, 0, 600 + frameX, 400 + frameY, kPlaceNoMove | kPlaceNoZOrder);
    EXPECT_EQ(m_App.GetSizeX(), 600 + frameX);
    EXPECT_EQ(m_App.GetSizeY(), 400 + frameY);
    // The settings follow the drag at once and hold the outer size, while the mouse scale follows
    // the client area: 300 * 1024 / 600 is 512 again.
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "SizeX"), float(600 + frameX));
    GetInputFeed()->MouseMove(300, 200);
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().x, 300.0f * 1024.0f / 600.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().y, 200.0f * 768.0f / 400.0f);
}

TEST_F(ShellTest, FullScreenWithASizeTheDisplayDoesNotOfferFallsBackTo800By600)
{
    // Width and height are replaced together when the display does not offer the pair, so neither
    // 1111 nor 777 survives. A full-screen frame has no border, so its rectangle is the size
    // itself.
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f},
                   {kGfxSection, "FullScreen", 1.0f},
                   {kScreenSizeSection, "SizeX", 1111.0f},
                   {kScreenSizeSection, "SizeY", 777.0f}});
    Start();
    EXPECT_EQ(m_App.GetSizeX(), 800);
    EXPECT_EQ(m_App.GetSizeY(), 600);
    UiRect frame;
    m_Mfc.GetMainFrame()->GetWindowRect(frame);
    EXPECT_EQ(frame, (UiRect{0, 0, 800, 600}));
    EXPECT_EQ(m_Mfc.GetMainFrame()->GetStyle(), kStylePopup | kStyleVisible);
}

TEST_F(ShellTest, AHeadlessRunSavesThePictureAfterItsLastFrameAndCloses)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    m_Mfc.SetFrameLimit(3);
    m_Mfc.SetScreenshotFile("last.bmp");
    Start();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Mfc.OnIdle(i));
    // Asked for by its own name: the writer writes it whole or not at all.
    EXPECT_EQ(m_Render.screenshots, (std::vector<std::string>{"last.bmp"}));
    EXPECT_EQ(WorkFolderTest::ReadBytes("last.bmp"), "BM");
    EXPECT_FALSE(std::filesystem::exists("last.bmp.part"));
    Pump();
    EXPECT_EQ(m_Mfc.GetMainFrame(), nullptr);
    EXPECT_TRUE(m_QuitSeen);
    // Run by hand because its answer is the program's exit code, 0 for a run whose picture was
    // written.
    EXPECT_EQ(m_Mfc.ExitInstance(), 0);
    m_Initialised = false;
}

// The pictures' frames counted as replayed input counts them: a menu's frames (the clock jumping ahead of
// the idle frames) carry the count past two pictures' frames at once, and each is taken once, right then.
TEST_F(ShellTest, PicturesTakenAtFramesCountedAsTheReplaysAreEachTakenOnceWhenTheCountPassesThem)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    int32_t nested = 0;
    // The counter is the shell's own frame count plus the frames a menu drew. The first idle call
    // gives 1, below the earliest picture; with nested at 3 the second gives 2 + 3 = 5 and takes
    // the pictures of 2, 4 and 5 in one go.
    m_Mfc.SetScreenshotClock([&] { return m_Mfc.GetFrameCount() + nested; });
    for (const auto& [frame, file] : {std::pair<int32_t, const char*>{2, "two.bmp"}, {4, "four.bmp"},
                                      {5, "five.bmp"}, {9, "nine.bmp"}})
        m_Mfc.AddScreenshotAt(frame, file);
    Start();
    m_Mfc.OnIdle(0);
    EXPECT_TRUE(m_Render.screenshots.empty());
    // Three frames drawn inside a menu before the second idle frame: the count goes from 1 to 5.
    nested = 3;
    m_Mfc.OnIdle(0);
    EXPECT_EQ(m_Render.screenshots, (std::vector<std::string>{"two.bmp", "four.bmp", "five.bmp"}));
    // These frames count 6, 7 and 8: no picture is due, and the earlier three must not come back.
    // The frame after them counts 9 and takes the last one.
    for (int32_t i = 0; i < 3; ++i)
        m_Mfc.OnIdle(0);
    EXPECT_EQ(m_Render.screenshots.size(), 3u) << "none twice, none before its frame";
    m_Mfc.OnIdle(0);
    EXPECT_EQ(m_Render.screenshots.back(), "nine.bmp");
}

// Collects what the program would tell the person on standard error.
struct cUserReports
{
    // The sink is a plain function with a context pointer, so the object passes itself along. The
    // destructor takes the sink away, since a report after that would write into a dead object.
    cUserReports() { SetUserReportSink(&Take, this); }
    ~cUserReports() { SetUserReportSink(nullptr, nullptr); }
    static void Take(const char* text, void* self) { static_cast<cUserReports*>(self)->lines.emplace_back(text); }
    std::vector<std::string> lines;
};

TEST_F(ShellTest, AScreenshotThatIsNotWrittenIsReportedAndEndsTheRunWithItsCode)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    // A picture of that name from an earlier run must not pass for this run's.
    std::ofstream("last.bmp", std::ios::binary) << "old";
    m_Render.screenshotWorks = false;
    m_Mfc.SetFrameLimit(1);
    m_Mfc.SetScreenshotFile("last.bmp");
    cUserReports reports;
    Start();
    m_Mfc.OnIdle(0);
    Pump();
    // The failure is told twice: in words once the frame has run, and as the exit code at the end,
    // so a script that starts the program can notice it too.
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"the screenshot \"last.bmp\" could not be written"}));
    // Nothing is removed before a new picture is whole.
    EXPECT_EQ(WorkFolderTest::ReadBytes("last.bmp"), "old");
    EXPECT_EQ(m_Mfc.ExitInstance(), kExitCodeScreenshotFailed);
    m_Initialised = false;
}

// The profile is written at every value and its many callers look at no answer: a value the disk could not
// take is told to the person once, at the program's end (the profile's own test shows that a later write
// that saves it clears it).
TEST_F(ShellTest, AProfileValueTheDiskCouldNotTakeIsReportedAtTheEnd)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Platform::TemporaryDirectory configuration;
    // Set before Start so that the profile is opened in the temporary folder and a person's own
    // profile is left alone. The folder is put back once ExitInstance is done.
    Platform::SetConfigurationFolder(configuration.GetPath());
    m_Mfc.SetFrameLimit(1);
    cUserReports reports;
    Start();
    ASSERT_TRUE(m_Mfc.GetProfile().IsOpen());
    EXPECT_TRUE(m_Mfc.WriteProfileInt("Editor", "ActualTool", 32017));
    const std::string old = WorkFolderTest::ReadBytes(m_Mfc.GetProfile().GetPath());
    // No space at all makes this single write fail, and the limit is lifted before anything else
    // is written. The value 32017 is on disk by then, so the file must still read as it did.
    Platform::SetDiskSpaceForTests(0);
    EXPECT_FALSE(m_Mfc.WriteProfileInt("Editor", "ActualTool", 32018));
    Platform::SetDiskSpaceForTests(-1);
    m_Mfc.OnIdle(0);
    Pump();
    const std::string path = m_Mfc.GetProfile().GetPath();
    EXPECT_EQ(m_Mfc.ExitInstance(), 0) << "the run itself did what it was asked";
    m_Initialised = false;
    Platform::SetConfigurationFolder({});
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"the profile " + path + " could not be saved"}));
    EXPECT_EQ(WorkFolderTest::ReadBytes(path), old);
}

TEST_F(ShellTest, AScreenshotThatBreaksOffLeavesNoPieceOfAPicture)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    m_Render.screenshotWorks = false;
    // The write breaks off after two of its three bytes. Since no earlier picture exists here, the
    // folder must hold neither a picture nor the writer's .part file.
    m_Render.screenshotBreaksOff = true;
    m_Mfc.SetFrameLimit(1);
    m_Mfc.SetScreenshotFile("last.bmp");
    cUserReports reports;
    Start();
    m_Mfc.OnIdle(0);
    Pump();
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"the screenshot \"last.bmp\" could not be written"}));
    EXPECT_FALSE(std::filesystem::exists("last.bmp"));
    EXPECT_FALSE(std::filesystem::exists("last.bmp.part"));
    EXPECT_EQ(m_Mfc.ExitInstance(), kExitCodeScreenshotFailed);
    m_Initialised = false;
}

class InputTranslatorTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
        Start();
        // Start has to come first, because the hooks set the input query while it runs.
        GetInputQuery()->AddListener(kInputStateKeyDown, &m_Keys, &cKeyLog::OnDown);
        GetInputQuery()->AddListener(kInputStateKeyUp, &m_Keys, &cKeyLog::OnUp);
    }

    // Hands the message to the render window directly, past the queue and the framework's own
    // PreTranslateMessage. Neither the cursor nor the buttons of the desktop change, so a test
    // sees what the message alone does.
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0)
    {
        QueuedMessage queued{View(), message, wParam, lParam, 0, {}};
        m_Mfc.GetRenderView()->PreTranslateMessage(queued);
    }

    cKeyLog m_Keys;
};

TEST_F(InputTranslatorTest, IsAHiddenChildOfTheMainWindowListedWithTheRenderWindow)
{
    cMFCInputTranslator* translator = cMFCInputTranslator::GetInstance();
    ASSERT_NE(translator, nullptr);
    EXPECT_TRUE(cMFCInputTranslator::IsInstalled());
    EXPECT_EQ(GetDesktop().GetWindowText(translator->GetHandle()), kInputTranslatorName);
    EXPECT_EQ(GetDesktop().GetParent(translator->GetHandle()), m_Mfc.GetMainFrame()->GetHandle());
    EXPECT_FALSE(GetDesktop().IsVisible(translator->GetHandle()));
    EXPECT_EQ(m_Mfc.GetRenderView()->GetListeners().GetCount(), 1);
    // A second Install must not list the translator twice, or a message would be fed twice.
    // Uninstall takes it out; the hooks call it once more at shut-down, when nothing is installed.
    cMFCInputTranslator::Install();
    EXPECT_EQ(m_Mfc.GetRenderView()->GetListeners().GetCount(), 1);
    cMFCInputTranslator::Uninstall();
    EXPECT_EQ(m_Mfc.GetRenderView()->GetListeners().GetCount(), 0);
}

TEST_F(InputTranslatorTest, APressInsideAndAReleaseOutsideGiveDownAndUp)
{
    GetDesktop().SetCursorPosition(ViewToScreen(100, 80));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    Pump();
    EXPECT_TRUE(GetInputQuery()->IsKeyHeld(int32_t(kVirtualKeyLeftButton)));
    EXPECT_TRUE(cMFCInputTranslator::GetInstance()->IsLeftHeld());
    // The press gives the view the mouse capture. Without it the release outside would go
    // elsewhere, and the button would stay held in the input state.
    EXPECT_EQ(GetDesktop().GetCapture(), View());

    GetDesktop().SetCursorPosition({1020, 760});
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    EXPECT_EQ(m_Keys.downs, std::vector<int32_t>{int32_t(kVirtualKeyLeftButton)});
    EXPECT_EQ(m_Keys.ups, std::vector<int32_t>{int32_t(kVirtualKeyLeftButton)});
    EXPECT_FALSE(GetInputQuery()->IsKeyHeld(int32_t(kVirtualKeyLeftButton)));
    EXPECT_EQ(GetDesktop().GetCapture(), kNoWindow);
}

TEST_F(InputTranslatorTest, AReleaseWithoutItsOwnPressIsIgnored)
{
    // The press lands on the frame's caption, outside the render window.
    UiRect frame;
    m_Mfc.GetMainFrame()->GetWindowRect(frame);
    // The press goes to the caption, so the translator has seen none when the button comes up over
    // the view. Feeding that release would give the game an up without a down.
    GetDesktop().SetCursorPosition({frame.left + 50, frame.top + 8});
    GetDesktop().PressMouseButton(kVirtualKeyRightButton);
    Pump();
    GetDesktop().SetCursorPosition(ViewToScreen(100, 80));
    GetDesktop().ReleaseMouseButton(kVirtualKeyRightButton);
    Pump();
    // A release straight to the render window, as a driver might send it.
    Send(kMessageMButtonUp, 0, MakeLParam(10, 10));
    EXPECT_TRUE(m_Keys.downs.empty());
    EXPECT_TRUE(m_Keys.ups.empty());
}

TEST_F(InputTranslatorTest, TheWheelFeedsItsSignedDelta)
{
    for (int16_t delta : {int16_t(120), int16_t(-120)})
    {
        // The delta sits in the high word as 16 unsigned bits: -120 travels as 65416 and has to be
        // read back as a signed number.
        Send(kMessageMouseWheel, MakeWParam(0, uint16_t(delta)), MakeLParam(5, 5));
        EXPECT_EQ(GetInputQuery()->Wheel(), delta);
    }
}

TEST_F(InputTranslatorTest, SystemKeysFeedAltFirstAndAltAloneOnce)
{
    // Alt is both the key of this message and the one that is fed ahead of other system keys, so
    // it must show up once and not twice.
    Send(kMessageSysKeyDown, Platform::kVirtualKeyAlt);
    EXPECT_EQ(m_Keys.downs, std::vector<int32_t>{int32_t(Platform::kVirtualKeyAlt)});
    Send(kMessageSysKeyUp, Platform::kVirtualKeyAlt);
    EXPECT_EQ(m_Keys.ups, std::vector<int32_t>{int32_t(Platform::kVirtualKeyAlt)});

    m_Keys.downs.clear();
    // Alt's own press went elsewhere: it is still fed before the key.
    Send(kMessageSysKeyDown, kVirtualKeyF4);
    EXPECT_EQ(m_Keys.downs, (std::vector<int32_t>{int32_t(Platform::kVirtualKeyAlt), int32_t(kVirtualKeyF4)}));
    Send(kMessageKeyDown, 'A');
    Send(kMessageChar, 'a');
    EXPECT_EQ(m_Keys.downs.back(), 'A');
    EXPECT_EQ(GetInputQuery()->Character(), 'a');
}

TEST_F(InputTranslatorTest, TheCursorPollFeedsThePositionRelativeToTheRenderWindow)
{
    UiRect view;
    m_Mfc.GetRenderView()->GetWindowRect(view);
    GetDesktop().SetCursorPosition({view.left + 33, view.top + 44});
    cMFCInputTranslator::GetInstance()->PollMouse(0.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, 33.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().y, 44.0f);
}

TEST_F(InputTranslatorTest, TheCursorPollRunsEveryFrameUntilUninstalled)
{
    UiRect view;
    m_Mfc.GetRenderView()->GetWindowRect(view);
    GetDesktop().SetCursorPosition({view.left + 21, view.top + 12});
    // The poll is driven by time, so the clock is moved on before the frame.
    m_Clock.AdvanceMs(20);
    m_Mfc.OnIdle(0);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, 21.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().y, 12.0f);
    // Pausing the game's time leaves the cursor's own domain running.
    GetTimeManager()->Pause(cString("GameLogic"));
    GetDesktop().SetCursorPosition({view.left + 5, view.top + 6});
    m_Clock.AdvanceMs(20);
    m_Mfc.OnIdle(0);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().y, 6.0f);

    cMFCInputTranslator::Uninstall();
    GetDesktop().SetCursorPosition({view.left + 50, view.top + 60});
    m_Clock.AdvanceMs(20);
    m_Mfc.OnIdle(0);
    // The cursor went to 50, but with the poll gone the position stays at the 5 of the last polled
    // frame.
    EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, 5.0f);
}

TEST_F(InputTranslatorTest, DoubleClicksFeedThePositionAndTheirOwnRecord)
{
    const struct
    {
        uint32_t message;
        int32_t record;
    } kCases[] = {{kMessageLButtonDoubleClick, kRecordLeftDoubleClick},
                  {kMessageMButtonDoubleClick, kRecordMiddleDoubleClick},
                  {kMessageRButtonDoubleClick, kRecordRightDoubleClick}};
    int32_t x = 10;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.record);
        Send(c.message, 0, MakeLParam(x, 2 * x));
        EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, float(x));
        EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().y, float(2 * x));
        EXPECT_EQ(GetInputQuery()->RecordValue(c.record), 1);
        for (const auto& other : kCases)
        {
            // Records of earlier rounds may still be set, so just the ones still to come are
            // checked. This relies on the table listing the records in rising order.
            if (other.record > c.record)
            {
                EXPECT_FALSE(GetInputQuery()->IsRecordSet(other.record)) << other.record;
            }
        }
        x += 10;
    }
}

TEST_F(InputTranslatorTest, ItsSizeMessageScalesTheInputStateAlone)
{
    InputSystem::Get()->SetMouse(new cMouseDevice);
    cMouseDevice& mouse = *InputSystem::Get()->GetMouse();
    // 1024 / 512 = 2 and 768 / 256 = 3: two different factors show that each axis uses its own
    // size.
    GetDesktop().SendMessage(cMFCInputTranslator::GetInstance()->GetHandle(), kMessageSize, kSizeRestored,
                             MakeLParam(512, 256));
    // The input system's mouse keeps the scale it had: its own translator sets it.
    ExpectMouseScales(mouse, 2.0f, 3.0f, 1.0f, 1.0f);
}

TEST_F(ShellTest, LosingTheFocusResetsTheInputStateAndGainingItResyncsTheInputSystem)
{
    struct cCountingDriver : cInputDriver
    {
        bool Init() override { return true; }
        void Resync() override { ++*resyncs; }
        int32_t* resyncs = nullptr;
    };
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    int32_t resyncs = 0;
    auto* driver = new cCountingDriver;
    driver->resyncs = &resyncs;
    ASSERT_TRUE(InputSystem::Get()->SetDriver(driver));
    for (WindowId window : {m_Mfc.GetMainFrame()->GetHandle(), View()})
    {
        GetInputFeed()->KeyDown('A');
        ASSERT_TRUE(GetInputQuery()->IsKeyHeld('A'));
        GetDesktop().SendMessage(window, kMessageKillFocus, 0, 0);
        EXPECT_FALSE(GetInputQuery()->IsKeyHeld('A')) << window;
        // Taken after the focus was lost, so the one resync counted belongs to gaining it.
        const int32_t before = resyncs;
        GetDesktop().SendMessage(window, kMessageSetFocus, 0, 0);
        EXPECT_EQ(resyncs, before + 1) << window;
    }
}

// A command target that notes each command it is offered and handles the one it is told to.
class cNotingTarget : public CommandTarget
{
public:
    cNotingTarget(std::vector<int32_t>& offers, int32_t id, uint32_t handles)
        : m_Offers(offers), m_Id(id), m_Handles(handles)
    {
    }
    bool OnCommandMessage(uint32_t command, int32_t, CommandUpdate*) override
    {
        // Noted before the answer, so the list shows the targets that refused as well as the one
        // that handled the command.
        m_Offers.push_back(m_Id);
        return command == m_Handles;
    }

private:
    std::vector<int32_t>& m_Offers;
    int32_t m_Id;
    uint32_t m_Handles;
};

TEST_F(ShellTest, CommandsGoToTheFirstTargetThenToTheRegisteredOnesInOrder)
{
    Start();
    cMainFrame& frame = *m_Mfc.GetMainFrame();
    std::vector<int32_t> offers;
    cNotingTarget first(offers, 0, 0);
    cNotingTarget a(offers, 1, 0), b(offers, 2, 50002), c(offers, 3, 50003);
    frame.SetFirstCommandTarget(&first);
    for (cNotingTarget* target : {&a, &b, &c})
        frame.AddCommandTarget(target);
    EXPECT_TRUE(frame.OnCommandMessage(50002, kCommandNotify, nullptr));
    // Target 2 handles the command, so 3 is not asked. A command nobody handles, like 50009 below,
    // goes past all four and comes back false.
    EXPECT_EQ(offers, (std::vector<int32_t>{0, 1, 2}));
    offers.clear();
    EXPECT_FALSE(frame.OnCommandMessage(50009, kCommandNotify, nullptr));
    EXPECT_EQ(offers, (std::vector<int32_t>{0, 1, 2, 3}));

    // Removing keeps the order of the others and gives back the storage.
    frame.RemoveCommandTarget(&a);
    offers.clear();
    EXPECT_TRUE(frame.OnCommandMessage(50003, kCommandNotify, nullptr));
    EXPECT_EQ(offers, (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(frame.GetCommandTargets().GetCount(), 2);
    EXPECT_EQ(frame.GetCommandTargets().GetCapacity(), 2);
    frame.RemoveCommandTarget(&a); // not listed: nothing changes
    EXPECT_EQ(frame.GetCommandTargets().GetCount(), 2);
    frame.SetFirstCommandTarget(nullptr);
}

// The parameter is true for full screen. The same resize runs in both kinds of window, and the
// difference is whether the renderer is told to resize.
class RenderWindowSizeTest : public ShellTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RenderWindowSizeTest, ResizesAWindowedRendererAndScalesBothInputPaths)
{
    const bool fullScreen = GetParam();
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}, {kGfxSection, "FullScreen", fullScreen ? 1.0f : 0.0f}});
    Start();
    InputSystem::Get()->SetMouse(new cMouseDevice);
    cMouseDevice& mouse = *InputSystem::Get()->GetMouse();
    m_Render.resizes.clear();
    // The frame's client area, the back buffer the render window fills, becomes 512 x 384.
    cMainFrame& frame = *m_Mfc.GetMainFrame();
    UiRect outer;
    UiRect client;
    frame.GetWindowRect(outer);
    frame.GetClientRect(client);
    // Adding outer minus client size, which is the border, makes the client area exactly 512 x
    // 384.
    frame.SetWindowPosition(kPlaceTop, 0, 0, 512 + outer.Width() - client.Width(), 384 + outer.Height() - client.Height(),
                            kPlaceNoMove | kPlaceNoZOrder);
    // A windowed renderer is asked once, with 0 x 0 rather than the new size; in full screen it is
    // not asked at all. The mouse scales change in both cases, to 1024 / 512 = 768 / 384 = 2.
    const std::vector<std::pair<int32_t, int32_t>> windowedResize{{0, 0}};
    EXPECT_EQ(m_Render.resizes, (fullScreen ? std::vector<std::pair<int32_t, int32_t>>() : windowedResize));
    ExpectMouseScales(mouse, 2.0f, 2.0f, 2.0f, 2.0f);

    // A zero size changes nothing.
    GetDesktop().SendMessage(View(), kMessageSize, kSizeRestored, MakeLParam(0, 384));
    EXPECT_EQ(m_Render.resizes.size(), fullScreen ? 0u : 1u);
    // The scale is still 2, so 100 gives 200: a width of 0 must not end up as a divisor.
    GetInputFeed()->MouseMove(100, 100);
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().x, 200.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowedAndFullScreen, RenderWindowSizeTest, ::testing::Bool());

TEST_F(ShellTest, DocumentsToOpenGoToTheProgramsOwnObject)
{
    Start();
    EXPECT_TRUE(m_Mfc.OpenDocumentFile("maps\\First.lvl"));
    // The empty name is passed on like a real one, with the same answer; judging the name is left
    // to the hooks' object.
    EXPECT_TRUE(m_Mfc.OpenDocumentFile(""));
    EXPECT_EQ(m_Hooks.documents, (std::vector<std::string>{"maps\\First.lvl", ""}));
}

TEST_F(ShellTest, TheIdleCallGivesTheFocusToTheRenderWindowUnderTheCursorWhileActive)
{
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f}});
    Start();
    const WindowId frame = m_Mfc.GetMainFrame()->GetHandle();
    UiRect outer;
    m_Mfc.GetMainFrame()->GetWindowRect(outer);
    struct Case
    {
        UiPoint cursor;
        bool active;
        WindowId focus;
    };
    const Case kCases[] = {
        {ViewToScreen(50, 50), true, View()},
        {{outer.left + 50, outer.top + 8}, true, frame}, // on the caption: not the render window
        {ViewToScreen(50, 50), false, frame},
    };
    for (const Case& c : kCases)
    {
        // The focus goes back to the frame in each round, so a view that has it afterwards got it
        // from this round's idle call.
        GetDesktop().SetFocus(frame);
        GetDesktop().SetCursorPosition(c.cursor);
        m_Mfc.SetActive(c.active);
        m_Mfc.OnIdle(0);
        EXPECT_EQ(GetDesktop().GetFocus(), c.focus) << c.cursor.x << "," << c.cursor.y << " " << c.active;
    }
}

TEST_F(ShellTest, TitleAndRendererOptionsAreWrittenBackWithTheirOwnLevels)
{
    // The levels stored here are the opposite of what start-up should write back: user instead of
    // developer, the title local instead of global, the options global instead of local. A setting
    // left as it was would therefore fail below.
    GetSettings()->SetString(kSystemSection, "AppTitle", "Tactics", kSettingUser, kSettingLocal, kStringSettingPlain);
    GetSettings()->SetNumber(kGfxSection, "EnableGlow", 1.0f, kSettingUser, kSettingGlobal);
    // 3e9 is above 2147483647, the largest int32_t, and converting such a float directly is
    // undefined in C++.
    GetSettings()->SetNumber(kGfxSection, "EnableShadow", 3e9f, kSettingUser, kSettingGlobal);
    // Adds no numbers, but saves the three settings above to the file before the start-up.
    WriteSettings({});
    Start();
    EXPECT_EQ(m_Mfc.GetTitle(), cString("Tactics"));
    // Beyond the integer range: the guarded conversion of the start-up keys.
    EXPECT_EQ(m_Mfc.GetShadow(), INT32_MAX);
    const struct
    {
        const char* section;
        const char* key;
        int32_t storage;
    } kKeys[] = {{kSystemSection, "AppTitle", kSettingGlobal},
                 {kGfxSection, "EnableGlow", kSettingLocal},
                 {kGfxSection, "EnableShadow", kSettingLocal},
                 {kGfxSection, "EnableBump", kSettingLocal}};
    for (const auto& k : kKeys)
    {
        const cSetting* setting = GetSettings()->FindSetting(k.section, k.key);
        ASSERT_NE(setting, nullptr) << k.key;
        EXPECT_EQ(setting->GetViewState(), kSettingDeveloper) << k.key;
        EXPECT_EQ(setting->GetLocalState(), k.storage) << k.key;
    }
    EXPECT_NE(dynamic_cast<const cStringSetting*>(GetSettings()->FindSetting(kSystemSection, "AppTitle")), nullptr);
}

TEST_F(ShellTest, StoredWindowSizesStayWithinWhatAWindowCanHave)
{
    // The width and StartX are too large and have to come out as kMaxWindowExtent. The height is
    // below zero, and the test asks just that it ends up between 0 and that limit.
    WriteSettings({{kSystemSection, "StartAppMode", 0.0f},
                   {kScreenSizeSection, "SizeX", 100000.0f},
                   {kScreenSizeSection, "SizeY", -50.0f},
                   {kScreenSizeSection, "StartX", 1e9f}});
    Start();
    UiRect frame;
    m_Mfc.GetMainFrame()->GetWindowRect(frame);
    EXPECT_EQ(frame.Width(), kMaxWindowExtent);
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "SizeX"), float(kMaxWindowExtent));
    EXPECT_GE(GetSettings()->GetNumber(kScreenSizeSection, "SizeY"), 0.0f);
    EXPECT_LE(GetSettings()->GetNumber(kScreenSizeSection, "SizeY"), float(kMaxWindowExtent));
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "StartX"), float(kMaxWindowExtent));
    // The same limits hold for a change at run time and for the settings it writes: 70000 becomes
    // kMaxWindowExtent and -1 becomes 0.
    m_App.SetScreenSize(70000, -1);
    EXPECT_EQ(m_App.GetSizeX(), kMaxWindowExtent);
    EXPECT_EQ(m_App.GetSizeY(), 0);
    EXPECT_EQ(GetSettings()->GetNumber(kScreenSizeSection, "SizeX"), float(kMaxWindowExtent));
}

TEST_F(InputTranslatorTest, TheMainWindowsMessagesReachTheInputSystemsTranslators)
{
    // Both exist before the driver is set. As locals they end with the test, so the Shutdown at
    // the end has to come before that.
    Platform::DesktopInputHost windows;
    Platform::HeadlessInput devices;
    ASSERT_TRUE(InputSystem::Get()->SetDriver(new cDirectInputDriver));
    struct cMouseLog
    {
        void OnMouse(cMouseEvent* event)
        {
            if (event->type == kMouseMove)
                return;
            types.push_back(event->type);
            wheels.push_back(event->wheelDelta);
        }
        void OnCharacter(cKeyEvent* event) { characters.push_back(event->code); }
        std::vector<int32_t> types;
        std::vector<int32_t> wheels;
        std::vector<int32_t> characters;
    } log;
    InputSystem::Get()->AddListener(&log, &cMouseLog::OnMouse);
    InputSystem::Get()->AddKeyListener(kKeyEventCharacter, &log, &cMouseLog::OnCharacter);

    GetDesktop().SetCursorPosition(ViewToScreen(100, 80));
    GetDesktop().PressMouseButton(kVirtualKeyMiddleButton);
    Pump();
    GetDesktop().ReleaseMouseButton(kVirtualKeyMiddleButton);
    Pump();
    QueuedMessage wheel{View(), kMessageMouseWheel, MakeWParam(0, uint16_t(-120)), MakeLParam(5, 5), 0, {}};
    EXPECT_FALSE(m_Mfc.PreTranslateMessage(wheel));
    QueuedMessage character{View(), kMessageChar, 'q', 0, 0, {}};
    EXPECT_FALSE(m_Mfc.PreTranslateMessage(character));
    EXPECT_EQ(log.types, (std::vector<int32_t>{kMouseMiddleDown, kMouseMiddleUp, kMouseWheel}));
    // The render window's translator took the press and its release too, and no capture is left.
    EXPECT_FALSE(GetInputQuery()->IsKeyHeld(int32_t(kVirtualKeyMiddleButton)));
    EXPECT_EQ(m_Keys.ups, std::vector<int32_t>{int32_t(kVirtualKeyMiddleButton)});
    EXPECT_EQ(GetDesktop().GetCapture(), kNoWindow);
    EXPECT_EQ(log.wheels.back(), -120);
    EXPECT_EQ(log.characters, std::vector<int32_t>{'q'});
    // The render window's own translator heard the same messages.
    EXPECT_EQ(GetInputQuery()->Character(), 'q');
    // The listeners point at a local object, so they are removed before it goes.
    InputSystem::Get()->RemoveListener(&log);
    InputSystem::Get()->RemoveKeyListeners(&log);
    InputSystem::Get()->Shutdown();
}
// A frame with docked tool bars: the render window is the main pane, the rest of the client area (the back
// buffer) is the bars'.
class DockedBarsTest : public InputTranslatorTest
{
protected:
    // The order is window, buttons, permission to dock, docking. The control id counts up from
    // 0xE800 with the bars already made, so the second bar gets 0xE801. A unique_ptr holds the
    // bar, so the returned reference stays valid when the vector grows for the next one.
    Platform::ToolBar& DockBar(const char* name, Platform::DockSite site, std::vector<uint32_t> commands)
    {
        auto bar = std::make_unique<Platform::ToolBar>();
        EXPECT_TRUE(bar->CreateBar(Frame().GetHandle(), name, Platform::kBarTooltips, 0xE800 + int32_t(m_Bars.size())));
        bar->SetButtons(commands);
        bar->EnableDocking(Platform::kDockAny);
        EXPECT_TRUE(Frame().GetDockManager()->DockControlBar(*bar, site));
        m_Bars.push_back(std::move(bar));
        return *m_Bars.back();
    }
    cMainFrame& Frame() { return *m_Mfc.GetMainFrame(); }
    // The render window's rectangle in the frame's client coordinates.
    UiRect ViewInFrame()
    {
        UiRect screen;
        GetDesktop().GetWindowRect(View(), screen);
        const UiPoint corner = GetDesktop().ScreenToClient(Frame().GetHandle(), {screen.left, screen.top});
        return {corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    }
    void TearDown() override
    {
        // The bars were created on the frame, so their windows go before the frame does; the
        // objects themselves last until the fixture ends.
        for (auto& bar : m_Bars)
            bar->DestroyWindow();
        InputTranslatorTest::TearDown();
    }

    std::vector<std::unique_ptr<Platform::ToolBar>> m_Bars;
};

// The viewport's screen fractions are the render window's rectangle in the back buffer: the whole area with no
// bar, the pane beside and below the bars once they dock, and again after the frame is resized.
TEST_F(DockedBarsTest, TheViewportFollowsTheRenderWindowsRectangleInTheBackBuffer)
{
    cTViewport viewport;
    // Checks two things: the view fills the main pane, and the fractions are the pane's rectangle
    // over the client area. A pane from 50 to 1000 in a client width of 1000, for example, gives a
    // left of 0.05 and a width of 0.95.
    const auto expectPlaced = [&](const char* what) {
        SCOPED_TRACE(what);
        UiRect client;
        ASSERT_TRUE(Frame().GetClientRect(client));
        const UiRect view = ViewInFrame();
        EXPECT_EQ(view, Frame().GetMainPaneRect());
        Frame().PlaceViewportInMainPane(viewport);
        EXPECT_FLOAT_EQ(viewport.m_Left, float(view.left) / float(client.Width()));
        EXPECT_FLOAT_EQ(viewport.m_Top, float(view.top) / float(client.Height()));
        EXPECT_FLOAT_EQ(viewport.m_WidthFraction, float(view.Width()) / float(client.Width()));
        EXPECT_FLOAT_EQ(viewport.m_HeightFraction, float(view.Height()) / float(client.Height()));
    };
    Frame().PlaceViewportInMainPane(viewport);
    EXPECT_EQ(viewport.m_Left, 0.0f);
    EXPECT_EQ(viewport.m_Top, 0.0f);
    EXPECT_EQ(viewport.m_WidthFraction, 1.0f);
    EXPECT_EQ(viewport.m_HeightFraction, 1.0f);

    m_Render.resizes.clear();
    DockBar("Left", Platform::DockSite::Left, {32001, 32002});
    DockBar("Top", Platform::DockSite::Top, {32003});
    Frame().RecalcMainFrameLayout();
    expectPlaced("docked");
    EXPECT_GT(viewport.m_Left, 0.0f);
    EXPECT_GT(viewport.m_Top, 0.0f);
    // The pane's new size resets the device, so the projections follow its aspect.
    EXPECT_FALSE(m_Render.resizes.empty());

    const UiRect before = Frame().GetMainPaneRect();
    Frame().SetWindowPosition(kPlaceTop, 0, 0, 640, 480, kPlaceNoMove | kPlaceNoZOrder);
    const UiRect after = Frame().GetMainPaneRect();
    // The bars keep their thickness when the frame shrinks, so the loss of width falls on the
    // pane.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_LT(after.Width(), before.Width());
    expectPlaced("resized");
}

// With bars docked left and above, the render window's mouse is fed where it is in the back buffer, the
// screen the viewports' fractions are of: the cursor's poll, a press and its release, and a double click, with
// the virtual screen spread over the whole client area.
TEST_F(DockedBarsTest, TheMouseIsFedWhereItIsInTheBackBuffer)
{
    DockBar("Left", Platform::DockSite::Left, {32001, 32002});
    DockBar("Top", Platform::DockSite::Top, {32003});
    Frame().RecalcMainFrameLayout();
    const UiRect view = ViewInFrame();
    ASSERT_GT(view.left, 0);
    ASSERT_GT(view.top, 0);
    // The arguments are a place in the view, while the expected position is in the frame's client
    // area: with the view at left 50, for example, 33 has to be fed as 83.
    const auto expectAt = [&](int32_t x, int32_t y, const char* what) {
        EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().x, float(view.left + x)) << what;
        EXPECT_FLOAT_EQ(GetInputQuery()->WindowPosition().y, float(view.top + y)) << what;
    };
    GetDesktop().SetCursorPosition(ViewToScreen(33, 44));
    cMFCInputTranslator::GetInstance()->PollMouse(0.0f);
    expectAt(33, 44, "the poll");
    GetDesktop().SetCursorPosition(ViewToScreen(60, 50));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    Pump();
    expectAt(60, 50, "the press");
    GetDesktop().SetCursorPosition(ViewToScreen(70, 55));
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    expectAt(70, 55, "the release");
    Send(kMessageLButtonDoubleClick, 0, MakeLParam(12, 21));
    expectAt(12, 21, "the double click");

    UiRect client;
    ASSERT_TRUE(Frame().GetClientRect(client));
    GetInputFeed()->MouseMove(100, 100);
    // The divisor is the size of the whole client area, not the view's: a position that already
    // holds the bars' offset, divided by the smaller view, would run past 1024 at the right edge.
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().x, 100.0f * 1024.0f / float(client.Width()));
    EXPECT_FLOAT_EQ(GetInputQuery()->ScreenPosition().y, 100.0f * 768.0f / float(client.Height()));
}

// A press over a docked bar is the bar's: its button checks, and neither the render window's translator nor
// the input system's hears a press. A press in the 3D view still reaches both.
TEST_F(DockedBarsTest, APressOverADockedBarIsTheBarsAndNeverTheGames)
{
    Platform::DesktopInputHost windows;
    Platform::HeadlessInput devices;
    ASSERT_TRUE(InputSystem::Get()->SetDriver(new cDirectInputDriver));
    struct cPressLog
    {
        void OnMouse(cMouseEvent* event)
        {
            if (event->type != kMouseMove)
                types.push_back(event->type);
        }
        std::vector<int32_t> types;
    } log;
    InputSystem::Get()->AddListener(&log, &cPressLog::OnMouse);
    Platform::ToolBar& bar = DockBar("Top", Platform::DockSite::Top, {32003});
    // A check button keeps its state after the click, so the test can see that the bar received
    // it.
    bar.SetButtonStyle(0, Platform::kButtonCheck);
    Frame().RecalcMainFrameLayout();

    const UiRect button = bar.GetButtonRect(0);
    GetDesktop().SetCursorPosition(
        GetDesktop().ClientToScreen(bar.GetHandle(), {(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    Pump();
    EXPECT_FALSE(cMFCInputTranslator::GetInstance()->IsLeftHeld());
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    EXPECT_EQ(bar.GetButton(0).check, 1) << "the bar took the click";
    EXPECT_TRUE(m_Keys.downs.empty());
    EXPECT_TRUE(log.types.empty());
    EXPECT_EQ(GetDesktop().GetCapture(), kNoWindow);

    // The same click in the view is the counter-check: it shows that the listeners do work and had
    // nothing to hear above.
    GetDesktop().SetCursorPosition(ViewToScreen(40, 30));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    Pump();
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    EXPECT_EQ(m_Keys.downs, std::vector<int32_t>{int32_t(kVirtualKeyLeftButton)});
    EXPECT_EQ(log.types, (std::vector<int32_t>{kMouseLeftDown, kMouseLeftUp}));
    InputSystem::Get()->RemoveListener(&log);
    InputSystem::Get()->Shutdown();
}
} // namespace
