/*
 * Tests the effect editor's mode against a real effect system and editor control: entering and
 * leaving, the preview's clock, the particle count in the drawn frame, the bars and the settings
 * file. A typical test makes a cEffectAppMode, points it at a settings file in a temporary folder,
 * calls Enter, renders some frames and calls Leave. The effect system and the property windows are
 * shared by the whole process, so the fixture takes them down after each test. Where the preview's
 * time is checked it comes from a clock the test sets or from counted frames, and disk failures
 * come from platform switches that have to be switched back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/Viewport/EditorPrimText.h"
#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SEShockWave.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TNode.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Process.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Effect/TimeSliderBar.h"

namespace
{
// Puts up the effect system for each test and names a settings file in a folder of the test's own,
// so no test reads what another one wrote.
class EffectAppMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallEffectSystem();
        // Only the path is set; there is no file at it until a test or a mode writes one.
        m_Settings = m_Folder.GetPath() + "/EffectEditor.inf";
    }
    void TearDown() override
    {
        // The windows go before the effect server, since one of them may be showing the effect
        // system.
        ResetPropertyWindowManager();
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
    }

    // A template "Spark" of duration 0 to 5 with one part.
    cEffectSystemBase* AddSpark()
    {
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Spark"));
        base->AddSubEffectBase(new cSEBShockWave(), -1);
        base->SetDuration(tVec2(0.0f, 5.0f));
        // From here on the template is the system's: the returned pointer is only borrowed, and no
        // test deletes it.
        cEffectSystem::GetSystem()->AddEffectBase(base);
        return base;
    }

    // Counts the handlers one object has for one event. Removing a listener and purging the list
    // are separate steps, so entries already marked as removed can still be in it and are passed
    // over; a listener without a callback has no target to compare.
    static int32_t ListenersOf(cEditorCtrl& control, const cObject* target, int32_t event)
    {
        int32_t count = 0;
        cEventListenerList& list = control.GetEditorListeners();
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            cEventListener* listener = list.GetAt(i);
            if (!listener->IsRemoved() && listener->GetEventId() == event && listener->GetCallback() != nullptr &&
                listener->GetCallback()->GetTarget() == target)
                ++count;
        }
        return count;
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Settings;
};

// Enter takes the shared effect system into editor mode and Leave gives it back without live
// effects, with the game's camera and with no handler of the mode left on the control. The second
// round would show handlers that pile up, or a Leave that works only once.
TEST_F(EffectAppMode, EnteringAndLeavingTwiceLeavesOneHandlerPerEventAndGivesTheServerBack)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    cEffectSystemBase* base = AddSpark();
    // Stands for an effect of the game that is running when the editor is entered.
    cEffect* running = base->CreateEffect();
    ASSERT_TRUE(system->AddEffect(running));
    tRefPtr<cTCamera> gameCamera(new cTCamera());
    system->SetCamera(gameCamera);

    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    ASSERT_NE(mode.GetEditorCtrl(), nullptr);
    cEditorCtrl& control = *mode.GetEditorCtrl();
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        // The name is the level's; the editor ignores it.
        mode.Enter(cString("Spark"));
        EXPECT_TRUE(system->GetEditorMode());
        EXPECT_TRUE(system->GetEditorFlag());
        for (int32_t event : cEffectAppMode::kListenedEvents)
            EXPECT_EQ(ListenersOf(control, &mode, event), 1) << event;
        const int32_t menus = mode.GetContextMenuCount();
        // One firing has to raise the count by exactly one; a handler registered twice would raise
        // it by two.
        control.FireEditorEvent(9);
        EXPECT_EQ(mode.GetContextMenuCount(), menus + 1);

        mode.Leave();
        EXPECT_FALSE(system->GetEditorMode());
        EXPECT_FALSE(system->GetEditorFlag());
        EXPECT_EQ(system->GetLiveEffects().GetCount(), 0);
        // The pointers are compared, so it has to be the very camera set before Enter and not an
        // equal one.
        EXPECT_EQ(system->GetCamera().Get(), gameCamera.Get());
        for (int32_t event : cEffectAppMode::kListenedEvents)
            EXPECT_EQ(ListenersOf(control, &mode, event), 0) << event;
        EXPECT_EQ(mode.GetEnterCount(), round);
        EXPECT_EQ(mode.GetLeaveCount(), round);
    }
    EXPECT_FALSE(running->IsActive());
    // Leaving the editor stops the effect and takes it off the live list, but the object still
    // exists, so the test ends it itself.
    running->Destroy();
}

// The frame clock counts calls of Render instead of the time that passes, each worth 0.04 s. The
// 25 frames come to 1.0, inside Spark's range of 0 to 5, so no loop comes into it.
TEST_F(EffectAppMode, AnUnattendedRunShowsOneSecondAtFrame25)
{
    AddSpark();
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    // A run with "-frames" counts its frames.
    mode.SetFrameClock(true);
    mode.Enter(cString());
    mode.ShowTemplate(cString("Spark"));
    cEffectSystem* system = cEffectSystem::GetSystem();
    ASSERT_NE(system->GetEffectPreview()->GetEffect(), nullptr);
    EXPECT_EQ(system->GetEffectPreview()->GetEffect()->GetTemplate()->GetName(), "Spark");
    // Without a renderer nothing is drawn, but the clock goes on: frame 25 is one second.
    for (int i = 0; i < 25; ++i)
        mode.Render();
    EXPECT_FLOAT_EQ(mode.GetPreviewTime(), 1.0f);
    mode.Leave();
}

TEST_F(EffectAppMode, TheEditorControlHasTheEditorsColoursAndView)
{
    cEffectAppMode mode;
    cEditorCtrl& control = *mode.GetEditorCtrl();
    EXPECT_EQ(control.GetGridColor(), 0xFF606060u);
    EXPECT_EQ(control.GetGridColorAxis(), 0xFF000000u);
    EXPECT_EQ(control.GetBackgroundColor(), 0xFF878787u);
    EXPECT_EQ(control.GetViewIndex(), 7);
    const tVec2 angles = control.GetView(7).GetRotation();
    EXPECT_NEAR(angles.x, 0.0f, 1e-6f);
    // The view looks along 20 degrees, kept in radians: -20 * pi / 180 is about -0.349.
    EXPECT_NEAR(angles.y, -20.0f * 3.14159265f / 180.0f, 1e-5f);
}

// What the editor control's passes see of one drawn frame: its frame events, the texts it is about to draw
// and where the view's camera stands.
class cControlPassLog : public cObject
{
public:
    // Listens from its making to its end, with event 2 going to OnFrame and event 4 to OnOverlay.
    // The control is held by reference and has to outlive the log.
    explicit cControlPassLog(cEditorCtrl& control) : m_Control(control)
    {
        m_Listeners[0] = control.AddEditorListener(
            2, new cEvent::cCallBackVoid(this, cEvent::Function<&cControlPassLog::OnFrame>()));
        m_Listeners[1] = control.AddEditorListener(
            4, new cEvent::cCallBackVoid(this, cEvent::Function<&cControlPassLog::OnOverlay>()));
    }
    // The callbacks point at this object, so they have to be off the control before it goes.
    // Remove only marks an entry; the purge then takes the marked ones out of the list.
    ~cControlPassLog() override
    {
        for (cEventListener* listener : m_Listeners)
            listener->Remove();
        m_Control.GetEditorListeners().PurgeRemovedEntries();
    }
    void OnFrame()
    {
        ++frames;
        const cTViewport* viewport = m_Control.GetGameViewport();
        // Compares the camera objects themselves, so a copy standing in the same place does not
        // count; without a viewport the answer is false.
        viewCamera = viewport != nullptr && viewport->GetCamera().Get() == m_Control.GetCurrentView().GetCamera().Get();
    }
    void OnOverlay()
    {
        const EditorPrimText& text = m_Control.GetText();
        // A frame without text keeps the corner and colour of the one before.
        if (text.GetPositions().GetCount() > 0)
        {
            firstCorner = text.GetPositions()[0];
            firstColour = text.GetColours()[0];
        }
        textHeight = m_Control.GetTextSize().y;
    }

    int32_t frames = 0;
    bool viewCamera = false;
    tVec3 firstCorner;
    uint32_t firstColour = 0;
    float textHeight = 0.0f;

private:
    cEditorCtrl& m_Control;
    cEventListener* m_Listeners[2] = {};
};

// The preview is the editor control's picture: one frame event a frame, from the control's own view of the
// scene, and the particle count written by the control at the view's lower left in its rating's colour; the
// mode's head light follows the eye.
TEST_F(EffectAppMode, TheFrameIsTheEditorControlsWithTheCountInItsLowerLeftCorner)
{
    AddSpark();
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    mode.Enter(cString());
    cEditorCtrl& control = *mode.GetEditorCtrl();
    // Declared after the mode and so destroyed before it, while the control that the log's
    // destructor uses still exists.
    cControlPassLog log(control);
    // A count of 1500 lies in the "Danger" band, whose colour is the red checked below.
    cEffectSystem::GetSystem()->AddParticles(1500);
    mode.Render();
    EXPECT_EQ(log.frames, 1);
    EXPECT_TRUE(log.viewCamera);
    EXPECT_EQ(log.firstColour, 0xFFFF0000u);
    // The text's top left corner, in the pass's -1 to 1 with y upward: x 0 and y 1 - 1.25 h of the view.
    EXPECT_FLOAT_EQ(log.firstCorner.x, -1.0f);
    // Turns a height measured downward from 0 to 1 into one measured upward from -1 to 1. With a
    // text height of 0.04 the top edge lies 0.95 down the view, which gives 1 - 2 * 0.95 = -0.9.
    EXPECT_NEAR(log.firstCorner.y, 1.0f - 2.0f * (1.0f - 1.25f * log.textHeight), 1e-5f);
    // A height of 0 would fit the check above as well, with the corner at -1, so a real height is
    // asked for.
    EXPECT_GT(log.textHeight, 0.0f);
    // The head light stands at the eye.
    const tMatrix4& eye = control.GetCurrentView().GetCamera()->GetWorldMatrix();
    // Elements 12 to 14 of the matrix are the position; the light's rotation is not compared.
    const tMatrix4& light = mode.GetHeadLightNode()->GetLocalMatrix();
    for (int i = 12; i < 15; ++i)
        EXPECT_FLOAT_EQ(light[i], eye[i]) << i;
    // With the eye at the origin, a light that had never been moved would pass the comparison too.
    EXPECT_GT(std::fabs(eye[13]), 1.0f) << "the game view stands off the origin";
    // Nothing was added since the last frame, and that frame took the count back to 0, so the
    // colour falls from red to the green of an empty frame.
    mode.Render();
    EXPECT_EQ(log.frames, 2);
    EXPECT_EQ(log.firstColour, 0xFF00FF00u) << "no particles drawn: (Perfect)";
    mode.Leave();
}

// Start makes the status bar on the main frame with the message pane and the three lock indicators,
// hidden; each Enter makes it the frame's status bar at the bottom, below the time slider, and each Leave
// hides it again.
TEST_F(EffectAppMode, TheStatusBarIsMadeHiddenShownOnEachEnterAndHiddenOnEachLeave)
{
    // The desktop is one for the whole process, so windows left by another test go first, and this
    // test's own go at its end.
    Platform::GetDesktop().Reset();
    cMFCApplication application("Qv");
    auto* main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
    application.SetMainFrame(main);
    {
        // The block ends the mode before the main frame is destroyed, because the mode's bars are
        // children of that frame.
        cEffectAppMode mode;
        mode.SetSettingsFileName(cString(m_Settings.c_str()));
        EXPECT_EQ(mode.GetStatusBar(), nullptr);
        mode.Start();
        Platform::StatusBar* bar = mode.GetStatusBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Platform::GetDesktop().GetChildWithId(main->GetHandle(), kEditorStatusBarId), bar->GetHandle());
        // The message pane has index 0, so the three indicators follow from 1.
        ASSERT_EQ(bar->GetPaneCount(), 4u);
        EXPECT_EQ(bar->CommandToIndex(kEditorIndicatorCaps), 1);
        EXPECT_EQ(bar->CommandToIndex(kEditorIndicatorNum), 2);
        EXPECT_EQ(bar->CommandToIndex(kEditorIndicatorScroll), 3);
        EXPECT_FALSE(bar->IsWindowVisible());
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(round);
            mode.Enter(cString());
            EXPECT_TRUE(bar->IsWindowVisible());
            ASSERT_NE(main->GetDockManager(), nullptr);
            EXPECT_EQ(main->GetDockManager()->GetStatusBar(), bar);
            Platform::UiRect client;
            Platform::UiRect status;
            Platform::UiRect slider;
            Platform::GetDesktop().GetClientRect(main->GetHandle(), client);
            bar->GetWindowRect(status);
            mode.GetSliderBar().GetWindowRect(slider);
            EXPECT_GT(status.Height(), 0);
            // Screen heights grow downward: the slider's bottom edge may touch the top of the
            // status bar but not lie below it.
            EXPECT_LE(slider.bottom, status.top) << "the slider stands on it";
            mode.Leave();
            EXPECT_FALSE(bar->IsWindowVisible());
        }
        mode.Stop();
        // The bars are taken down while the main frame they hang on still stands.
        mode.DestroyBars();
    }
    // Takes the main frame object with it, so main must not be used after this.
    main->DestroyWindow();
    Platform::GetDesktop().Reset();
}

TEST_F(EffectAppMode, TheFirstEnterOpensTheEffectWindowOnly)
{
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    mode.Enter(cString());
    cPropertyWindowManager& windows = GetPropertyWindowManager();
    EXPECT_TRUE(windows.IsShowing(cEffectSystem::GetSystem()));
    EXPECT_FALSE(windows.IsShowing(&mode));
    mode.Leave();
    // Leave takes note of which windows were open: the effect's was, the editor's was not, and
    // these flags are what the settings file keeps.
    EXPECT_TRUE(mode.GetVisibleEffectProperty());
    EXPECT_FALSE(mode.GetVisibleEditorProperty());
}

// The pairs 99 and 100, 999 and 1000, 4999 and 5000, 19999 and 20000 stand on both sides of a
// bound, and a bound belongs to the higher band: 99 is still "Very good", 100 is "Good". The last
// two bands share their colour and differ only in the text.
TEST_F(EffectAppMode, EachFramesParticleCountIsRated)
{
    struct tCase
    {
        int32_t count;
        const char* text;
        uint32_t colour;
    };
    const tCase cases[] = {
        {0, " Particles: 0 (Perfect)", 0xFF00FF00u},
        {99, " Particles: 99 (Very good)", 0xFF00FF00u},
        {100, " Particles: 100 (Good)", 0xFF00FF00u},
        {999, " Particles: 999 (Warning)", 0xFFFFFF00u},
        {1000, " Particles: 1000 (Danger)", 0xFFFF0000u},
        {4999, " Particles: 4999 (Danger)", 0xFFFF0000u},
        {5000, " Particles: 5000 (Abnormal)", 0xFFFF00FFu},
        {19999, " Particles: 19999 (Brutal)", 0xFFFFFFFFu},
        {20000, " Particles: 20000 (!!!Agyonbasz!!!)", 0xFFFFFFFFu},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(std::string(FormatParticleText(c.count).GetText()), c.text);
        EXPECT_EQ(RateParticleCount(c.count).colour, c.colour);
    }
    // The count is the frame's: a drawn frame reads it and starts it again.
    cEffectAppMode mode;
    cEffectSystem::GetSystem()->AddParticles(150);
    // Called without Enter: a frame takes the count and sets it back to 0 even in a mode that was
    // not entered.
    mode.Render();
    EXPECT_EQ(std::string(mode.GetParticleText().GetText()), " Particles: 150 (Good)");
    EXPECT_EQ(cEffectSystem::GetSystem()->GetParticleCount(), 0);
}

// A time inside the range is kept and one past its end wraps: 6 in 2..5 gives 2 + (6 - 2) mod 3 =
// 3. The end belongs to the next round, so 5 shows 2. A time before the start is held at the start
// instead of wrapped, so 1 shows 2.
TEST_F(EffectAppMode, ThePlayTimeLoopsOverTheRange)
{
    struct tCase
    {
        float t, min, max, shown;
    };
    const tCase cases[] = {
        {3.0f, 2.0f, 5.0f, 3.0f},
        {6.0f, 2.0f, 5.0f, 3.0f},
        {5.0f, 2.0f, 5.0f, 2.0f},
        {1.0f, 2.0f, 5.0f, 2.0f},
        // A range of no width, or reversed, shows its start rather than NaN.
        {3.0f, 2.0f, 2.0f, 2.0f},
        {3.0f, 5.0f, 2.0f, 5.0f},
        {NAN, 2.0f, 5.0f, 2.0f},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << " in " << c.min << ".." << c.max);
        const float shown = LoopPlayTime(c.t, c.min, c.max);
        EXPECT_TRUE(std::isfinite(shown));
        EXPECT_FLOAT_EQ(shown, c.shown);
    }
}

// The clock runs from 100 to 104 in steps of 0.5. Playing begins at 2, reaches 5 on the sixth
// step, where it wraps to 2 and counts its one restart, and the last two steps bring it to 3.
TEST_F(EffectAppMode, PlayingARangeOfTwoToFiveShowsThreeFourSecondsLaterAfterOneRestart)
{
    AddSpark();
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    double now = 100.0;
    // The clock reads now by reference, so the test moves time on by assigning to it.
    mode.SetClockForTests([&now] { return now; });
    mode.Enter(cString());
    mode.ShowTemplate(cString("Spark"));
    ASSERT_TRUE(mode.IsPlaying());
    // ShowTemplate has already started playing, so the preview is stopped to set the range and
    // then started anew from the range's beginning.
    mode.StopPreview();
    mode.GetSliderBar().ShowRange(2.0f, 5.0f);
    mode.PlayPreview();
    // Counted from here, so that restarts made while the preview was being set up do not matter.
    const int32_t restarts = mode.GetRestartCount();
    for (int step = 1; step <= 8; ++step)
    {
        now = 100.0 + 0.5 * step;
        mode.Render();
    }
    EXPECT_FLOAT_EQ(mode.GetPreviewTime(), 3.0f);
    EXPECT_FLOAT_EQ(mode.GetSliderBar().GetTime(), 3.0f);
    EXPECT_EQ(mode.GetRestartCount() - restarts, 1);
    // Stopped, the preview stays at the slider's time.
    mode.StopPreview();
    // The clock jumps 96 seconds ahead, which would show if a stopped preview still followed it.
    now = 200.0;
    mode.Render();
    EXPECT_FLOAT_EQ(mode.GetPreviewTime(), 3.0f);
    mode.Leave();
}

TEST_F(EffectAppMode, AnEmptyRangeWhilePlayingShowsItsStart)
{
    AddSpark();
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    double now = 10.0;
    mode.SetClockForTests([&now] { return now; });
    mode.Enter(cString());
    mode.ShowTemplate(cString("Spark"));
    // The range shrinks to nothing while the preview is playing, unlike in the test above. Three
    // seconds later the time is still 2, not 5 and not NaN.
    mode.GetSliderBar().ShowRange(2.0f, 2.0f);
    now = 13.0;
    mode.Render();
    EXPECT_FLOAT_EQ(mode.GetPreviewTime(), 2.0f);
    mode.Leave();
}

// The position sits in elements 12 to 14 of the matrix, while the settings hold three groups of
// four, each ending in one part of it. The first group is elements 0, 4, 8 and 12, here 1, 0, 0,
// 10. The remaining 0, 0, 0, 1 is not stored, and reading has to put it back.
TEST_F(EffectAppMode, TheMatrixIsKeptColumnByColumn)
{
    tMatrix4 placed = tMatrix4::Identity;
    placed.m[12] = 10.0f;
    placed.m[13] = 0.0f;
    placed.m[14] = 5.0f;
    float values[12];
    MatrixToSettingsValues(placed, values);
    const float expected[12] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    tMatrix4 back;
    ASSERT_TRUE(MatrixFromSettingsValues(values, 12, back));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.m[i], placed.m[i]) << i;

    // Short of twelve finite values the matrix is left as it is.
    struct tBad
    {
        const char* what;
        int32_t count;
        float poison;
    };
    const tBad bad[] = {{"eleven values", 11, 0.0f}, {"a NaN", 12, NAN}, {"an infinity", 12, INFINITY}};
    for (const tBad& b : bad)
    {
        SCOPED_TRACE(b.what);
        float given[12];
        std::copy(std::begin(expected), std::end(expected), given);
        // A poison of 0 means none, so the first case fails by its count alone. NaN compares
        // unequal to 0 and is therefore put in like the infinity.
        given[5] = b.poison == 0.0f ? given[5] : b.poison;
        tMatrix4 kept = tMatrix4::Identity;
        // The given values would put 0 here, so the 7 shows whether the matrix was written to
        // before the values were refused.
        kept.m[13] = 7.0f;
        EXPECT_FALSE(MatrixFromSettingsValues(given, b.count, kept));
        EXPECT_EQ(kept.m[13], 7.0f);
    }
}

// Opened as binary, so line ends are compared byte for byte. A file that cannot be opened reads as
// an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(EffectAppMode, TheSettingsFileKeepsTheEditorThePreviewAndTheModels)
{
    AddSpark();
    {
        cEffectAppMode mode;
        mode.SetSettingsFileName(cString(m_Settings.c_str()));
        mode.SetVisibleEditorProperty(true);
        // Not the default grid colour, which is 0xFF606060, so a value that was never saved would
        // be noticed.
        mode.GetEditorCtrl()->SetGridColor(0xFF112233u);
        cEffectSystem::GetSystem()->GetEffectPreview()->SetName(cString("Spark"));
        cEffectSystem::GetSystem()->GetEffectPreview()->SetTimeQuantum(0.25f);
        tRefPtr<cTNode> model(new cTNode());
        model->SetName(cString("models\\tank.bmod"));
        tMatrix4 placed = tMatrix4::Identity;
        placed.m[12] = 10.0f;
        placed.m[14] = 5.0f;
        model->SetLocalMatrix(placed);
        mode.GetSceneList().AddRoot(model);
        // Saved by an outright call, without Enter or Leave; the block then ends this mode, so the
        // file is all that the second one has to go by.
        ASSERT_TRUE(mode.SaveEditorSettings());
    }
    cInfFile file(cString(m_Settings.c_str()));
    cInfSection& root = file.GetRoot();
    ASSERT_GE(root.GetSectionCount(), 3);
    // A section is named by the object and its class, and the places are fixed: the editor, the
    // preview, then the models. The next test shows that a file in another order is not taken.
    EXPECT_EQ(std::string(root.GetSection(0)->Name.GetText()), "EffectEditor : cEffectAppMode");
    EXPECT_EQ(std::string(root.GetSection(1)->Name.GetText()), "EffectPreview : cEffectPreview");
    cInfSection* model = root.GetSection(2);
    EXPECT_EQ(std::string(model->Name.GetText()), "Scene : Model");
    ASSERT_NE(model->FindEntry(cString("Name")), nullptr);
    // The text holds a single backslash; the doubled one is only how C++ writes it.
    EXPECT_EQ(std::string(model->FindEntry(cString("Name"))->GetValue(0).Text.GetText()), "models\\tank.bmod");
    cInfEntry* matrix = model->FindEntry(cString("Matrix"));
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->GetValueCount(), 12);
    const float expected[12] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(matrix->GetNumber(i), expected[i]) << i;

    // Read back into a fresh editor and preview.
    cEffectSystem::GetSystem()->GetEffectPreview()->SetTimeQuantum(0.1f);
    cEffectAppMode again;
    again.SetSettingsFileName(cString(m_Settings.c_str()));
    again.LoadEditorSettings();
    EXPECT_TRUE(again.GetVisibleEditorProperty());
    // The second mode has a control of its own, so this colour can only have come from the file.
    EXPECT_EQ(again.GetEditorCtrl()->GetGridColor(), 0xFF112233u);
    // The preview belongs to the shared effect system and outlives the first mode. It was set to
    // 0.1 before loading, so 0.25 has to come from the file and is not merely left over.
    EXPECT_EQ(cEffectSystem::GetSystem()->GetEffectPreview()->GetTimeQuantum(), 0.25f);
}

// Sections count only in their own place: with the preview first, neither section is taken,
// although each is well formed. The defaults are the effect's window shown, the editor's hidden
// and no models.
TEST_F(EffectAppMode, ASettingsFileOutOfPlaceKeepsTheDefaults)
{
    struct tCase
    {
        const char* what;
        const char* text;
    };
    const tCase cases[] = {
        {"the editor's section misnamed",
         "[Other : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n\tVisibleEditorProperty = 1\r\n}\r\n"},
        {"the preview first",
         "[EffectPreview : cEffectPreview]\r\n{\r\n\tTimeQuantum = 0.5\r\n}\r\n"
         "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEditorProperty = 1\r\n}\r\n"},
        {"nothing", ""},
        {"a model without a file", "[Scene : Model]\r\n{\r\n\tName = \"none.bmod\"\r\n\tMatrix = 1, 2\r\n}\r\n"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The unnamed stream closes at the end of this statement, so the text is on the disk
        // before the settings are loaded.
        std::ofstream(m_Settings, std::ios::binary) << c.text;
        // Set again for each case, as the preview is shared; the 0.5 in the second case's file
        // would show if it were read.
        cEffectSystem::GetSystem()->GetEffectPreview()->SetTimeQuantum(0.1f);
        cEffectAppMode mode;
        mode.SetSettingsFileName(cString(m_Settings.c_str()));
        mode.LoadEditorSettings();
        EXPECT_TRUE(mode.GetVisibleEffectProperty());
        EXPECT_FALSE(mode.GetVisibleEditorProperty());
        EXPECT_EQ(cEffectSystem::GetSystem()->GetEffectPreview()->GetTimeQuantum(), 0.1f);
        EXPECT_TRUE(mode.GetSceneModels().empty());
    }
    // No file at all: the defaults stay too.
    Platform::RemoveFile(m_Settings);
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    mode.LoadEditorSettings();
    EXPECT_TRUE(mode.GetVisibleEffectProperty());
}

// The settings name an effect file that is not there. Neither Enter nor Leave may empty the list
// of templates for it, so "Spark" is looked for after both.
TEST_F(EffectAppMode, AnEffectFileTheSettingsNameThatIsNotThereKeepsTheEffects)
{
    AddSpark();
    std::ofstream(m_Settings, std::ios::binary)
        << "[EffectEditor : cEffectAppMode]\r\n{\r\n\tFileName = \"" << m_Folder.GetPath() << "/gone.fx\"\r\n}\r\n";
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    mode.LoadEditorSettings();
    mode.Enter(cString());
    EXPECT_NE(cEffectSystem::GetSystem()->FindEffectBase(cString("Spark")), nullptr);
    mode.Leave();
    EXPECT_NE(cEffectSystem::GetSystem()->FindEffectBase(cString("Spark")), nullptr);
}

TEST_F(EffectAppMode, ASettingsFileIsWrittenWholeOrNotAtAll)
{
    const std::string before = "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEditorProperty = 1\r\n}\r\n";
    std::ofstream(m_Settings, std::ios::binary) << before;
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    // With 0 the move that puts a finished file in place fails, and with -1 moves work again. The
    // switch holds for the whole process, so it is put back right after the one save.
    Platform::FailWholeFileMovesForTests(0);
    EXPECT_FALSE(mode.SaveEditorSettings());
    Platform::FailWholeFileMovesForTests(-1);
    EXPECT_EQ(ReadWhole(m_Settings), before);
    EXPECT_FALSE(Platform::PathExists(m_Settings + ".tmp"));
    EXPECT_FALSE(Platform::PathExists(m_Settings + ".part"));
    // A full disk, and one with room for the first few bytes only.
    for (const int64_t room : {0, 16})
    {
        // The room is in bytes and -1 lifts the limit. With 0 nothing can be written at all; with
        // 16 the writing begins and breaks off, which could leave a part of a file behind.
        Platform::SetDiskSpaceForTests(room);
        EXPECT_FALSE(mode.SaveEditorSettings()) << room;
        Platform::SetDiskSpaceForTests(-1);
        EXPECT_EQ(ReadWhole(m_Settings), before) << room;
        EXPECT_FALSE(Platform::PathExists(m_Settings + ".part")) << room;
    }
    // A folder that does not exist: nothing written, nothing left behind.
    cEffectAppMode elsewhere;
    elsewhere.SetSettingsFileName(cString((m_Folder.GetPath() + "/missing/EffectEditor.inf").c_str()));
    EXPECT_FALSE(elsewhere.SaveEditorSettings());
    // The mode whose saves failed above can save now, so a failure leaves nothing behind that
    // stops a later try.
    EXPECT_TRUE(mode.SaveEditorSettings());
    EXPECT_NE(ReadWhole(m_Settings), before);
}

// The settings are written as the editor is left, at the program's end: one the disk cannot take is told to
// the person, and the file keeps what it held.
TEST_F(EffectAppMode, SettingsTheDiskCannotTakeAtTheEndAreReported)
{
    cEffectAppMode mode;
    mode.SetSettingsFileName(cString(m_Settings.c_str()));
    mode.Enter(cString());
    // A save that works comes first, so there is a file whose content the failed one has to keep.
    ASSERT_TRUE(mode.SaveEditorSettings());
    const std::string before = ReadWhole(m_Settings);
    std::vector<std::string> told;
    // The lambda captures nothing, as the sink is a plain function with a context pointer; the
    // list of messages travels through that. The sink has to be put back before told goes out of
    // scope.
    const Platform::UserReportSink previous = Platform::SetUserReportSink(
        [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &told);
    Platform::SetDiskSpaceForTests(0);
    // Leaving writes the settings. The disk is full for this call only, so the message can come
    // from nowhere else.
    mode.Leave();
    Platform::SetDiskSpaceForTests(-1);
    Platform::SetUserReportSink(previous, nullptr);
    // The whole list is compared: the failure is told exactly once, with the file's path in it.
    EXPECT_EQ(told, (std::vector<std::string>{"the effect editor's settings " + m_Settings + " could not be saved"}));
    EXPECT_EQ(ReadWhole(m_Settings), before);
    EXPECT_FALSE(Platform::PathExists(m_Settings + ".part"));
}
} // namespace
