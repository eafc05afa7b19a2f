// The editor frame around the main window: what entering and leaving do to the logic clock, the window
// furniture and the editor control, the world's messages, the status text's timer, the tools and the bars'
// names in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"
#include "Libs/Editor/ObjectLists/ScriptSetupPane.h"
#include "Libs/Editor/Tools/RandomTransformBar.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/Windows/EntityStatisticsBar.h"
#include "Libs/Editor/Windows/LevelEditorWindows.h"
#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Editor/Windows/MessageDumpDialog.h"
#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/UiDriver.h"

namespace
{
class cCountingTool : public cEditorTool
{
public:
    void Activate() override { log += "+" + std::to_string(GetCommand()); }
    void Deactivate() override { log += "-" + std::to_string(GetCommand()); }
    std::string& log;
    cCountingTool(uint32_t command, std::string& into) : cEditorTool(command), log(into) {}
};

class cNamedStep : public cUndoStep
{
public:
    cString GetName() const override { return "Step"; }
};

// A frame with three tools of its own.
class cToolFrame : public cLevelEditorFrameSeam
{
public:
    explicit cToolFrame(std::string& log)
    {
        for (const uint32_t command : {32001u, 32017u, 32019u})
            AddTool(std::make_unique<cCountingTool>(command, log));
    }
};

class EditorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::SetConfigurationFolder(m_Folder.GetPath());
        ASSERT_TRUE(m_Profile.Open("Maker", "EditorFrame"));
        m_Main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
        cEditorFrame::SetHostForTests(m_Main, &m_Profile);
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        m_Scheduler = GetTimeManager();
        m_Scheduler->Resume(kPauseUser);
        m_Scheduler->Resume(kEditorPauseReason);
    }
    void TearDown() override
    {
        m_Scheduler->Resume(kPauseUser);
        m_Scheduler->Resume(kEditorPauseReason);
        cEditorFrame::SetHostForTests(nullptr, nullptr);
        m_Main->DestroyWindow();
        Platform::SetConfigurationFolder({});
        Platform::GetDesktop().Reset();
    }

    // The engine started with the game's empty level; null when it has no world.
    static cWorld* StartEngineWithALevel()
    {
        RegisterSceneDrivers();
        StartEngine("");
        cGame::GetInstance()->NewLevel();
        return cGame::GetInstance()->GetWorld();
    }
    static void StopEngineAndGame()
    {
        cGame::GetInstance()->Stop();
        StopEngine();
    }

    // One scheduler update at this many seconds of the fake clock.
    void UpdateAt(double seconds)
    {
        m_Clock.counter = int64_t(seconds * double(m_Clock.frequency));
        m_Scheduler->Update();
    }

    Platform::TemporaryDirectory m_Folder;
    Platform::Profile m_Profile;
    cMainFrame* m_Main = nullptr;
    Platform::FakeClock m_Clock;
    cScheduler* m_Scheduler = nullptr;
};
} // namespace

// Entering stops "GameLogic" and dresses the main window; leaving gives both back. A domain keeps one
// paused flag: a pause by "User" held before the editor is lifted by Leave all the same.
TEST_F(EditorFrameTest, EnteringStopsTheLogicAndDressesTheMainWindowAndLeavingGivesItBack)
{
    const struct
    {
        const char* what;
        bool userPause;
    } cases[] = {{"no other reason", false}, {"the user's pause held before", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cLevelEditorFrameSeam frame;
        frame.SetMenuResource(128);
        frame.Start();
        if (c.userPause)
            m_Scheduler->Pause(kPauseUser);
        frame.Enter(cString());
        EXPECT_TRUE(m_Scheduler->IsPaused(kGameLogicDomain));
        EXPECT_FALSE(m_Scheduler->IsPaused(kGuiDomain));
        ASSERT_NE(frame.GetMenu(), nullptr);
        EXPECT_EQ(m_Main->GetMenu(), frame.GetMenu());
        EXPECT_NE(frame.GetMenu()->FindItemByPath("Edit/Undo"), nullptr);
        ASSERT_NE(frame.GetStatusBar(), nullptr);
        EXPECT_TRUE(frame.GetStatusBar()->IsWindowVisible());
        EXPECT_EQ(m_Main->GetDockManager()->GetStatusBar(), frame.GetStatusBar());
        EXPECT_EQ(m_Main->GetAccelerators(), &frame.GetAccelerators());
        const auto key = [&](uint32_t k, uint8_t modifiers) {
            return frame.GetAccelerators().Find(k, false, modifiers).value_or(0);
        };
        EXPECT_EQ(key('Z', Platform::kAcceleratorControl), kEditorCommandUndo);
        EXPECT_EQ(key('M', Platform::kAcceleratorAlt), 32869) << "as the menu's text says";
        EXPECT_EQ(key('N', Platform::kAcceleratorAlt), 0);
        EXPECT_EQ(key('S', 0), 32018) << "the Mode menu's Select";
        // Undo and redo answer from the one history, naming its step; a command without a handler yet is
        // greyed.
        EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandUndo).text, "Can't undo");
        frame.GetUndoStack().Push(std::make_unique<cNamedStep>());
        EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandUndo).text, "Undo Step");
        m_Main->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(kEditorCommandUndo, 0));
        EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandUndo).text, "Can't undo");
        EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandRedo).text, "Redo Step");
        EXPECT_FALSE(Platform::UpdateCommand(*m_Main, 57603).enabled) << "Save has no handler yet";
        EXPECT_EQ(Platform::UpdateCommand(*m_Main, 32021).check, 1) << "the File bar shows";
        EXPECT_EQ(frame.GetEditorCtrl().GetViewIndex(), kEditorViewGame);
        EXPECT_TRUE(frame.GetEditorCtrl().IsActive());
        ASSERT_EQ(frame.GetToolBars().size(), 7u);
        EXPECT_TRUE(frame.GetToolBars()[0]->IsWindowVisible()) << "the File bar";
        EXPECT_FALSE(frame.GetToolBars()[4]->IsWindowVisible()) << "the Camera bar is not docked";
        const auto& targets = m_Main->GetCommandTargets();
        // The editor's commands, the frame's three panes (entities, templates, settings), then the
        // speech-actor pane's ("&View", "Speech Actors"), the script-setup pane's, then the Random, Common
        // Camera and Grid bars' in the list's order, then the info windows' ("&View").
        ASSERT_EQ(targets.GetCount(), 10);
        EXPECT_EQ(targets[0], &frame.GetCommands());
        ASSERT_NE(frame.GetPanes(), nullptr);
        EXPECT_EQ(targets[1], static_cast<Platform::CommandTarget*>(&frame.GetPanes()->GetEntities()));
        EXPECT_EQ(targets[2], static_cast<Platform::CommandTarget*>(&frame.GetPanes()->GetTemplates()));
        EXPECT_EQ(targets[3], static_cast<Platform::CommandTarget*>(&frame.GetPanes()->GetSettings()));
        EXPECT_EQ(targets[4], static_cast<Platform::CommandTarget*>(frame.GetSpeechActors()));
        EXPECT_EQ(targets[5], static_cast<Platform::CommandTarget*>(frame.GetScriptSetups()));
        EXPECT_EQ(targets[6], static_cast<Platform::CommandTarget*>(frame.GetToolBars()[3]));
        EXPECT_EQ(targets[8], static_cast<Platform::CommandTarget*>(frame.GetToolBars()[6]));
        EXPECT_EQ(targets[9], static_cast<Platform::CommandTarget*>(frame.GetInfoWindows()));
        EXPECT_NE(GetCommandTable().FindById(kScriptSetupNewCommand), nullptr);
        EXPECT_TRUE(Platform::UpdateCommand(*m_Main, kCommandViewScriptSetup).enabled);
        EXPECT_NE(GetCommandTable().FindById(kItemRemoveCommand), nullptr);
        EXPECT_NE(GetCommandTable().FindById("ID_ENTITY_LOCK"), nullptr);
        EXPECT_EQ(frame.GetToolBars()[6]->GetButton(0).check, 1) << "the grid shows, as the control says";
        EXPECT_TRUE(Platform::UpdateCommand(*m_Main, kCommandRandomRotate).enabled);
        EXPECT_EQ(frame.GetToolBars()[3]->GetButtonCount(), 8u) << "X, Y, Z, rotate, separator, two fields, scale";
        EXPECT_TRUE(Platform::UpdateCommand(*m_Main, kCommandViewSpeechActors).enabled);

        frame.Leave();
        EXPECT_FALSE(m_Scheduler->IsPaused(kGameLogicDomain));
        EXPECT_EQ(m_Main->GetMenu(), nullptr);
        EXPECT_FALSE(frame.GetStatusBar()->IsWindowVisible());
        EXPECT_EQ(m_Main->GetAccelerators(), nullptr);
        EXPECT_FALSE(frame.GetEditorCtrl().IsActive());
        EXPECT_EQ(m_Main->GetCommandTargets().GetCount(), 0);
        EXPECT_EQ(GetCommandTable().FindById(kItemRemoveCommand), nullptr);
        EXPECT_EQ(GetCommandTable().FindById("ID_ENTITY_LOCK"), nullptr);
        EXPECT_EQ(GetCommandTable().FindById(kScriptSetupNewCommand), nullptr);
        for (const Platform::ToolBar* bar : frame.GetToolBars())
            EXPECT_FALSE(bar->IsWindowVisible()) << bar->GetName();
        // Entered again, the workspace Leave saved shows the bars as they were.
        frame.Enter(cString());
        EXPECT_TRUE(frame.GetToolBars()[0]->IsWindowVisible());
        EXPECT_FALSE(frame.GetToolBars()[4]->IsWindowVisible());
        frame.Leave();
        frame.Stop();
        m_Main->SetMainFrameMenu(nullptr);
    }
}

// The bars' names come from their places in the list: the third is always "Toolbar 2", its state in
// "Toolbars" and its placement in "Toolbars\Toolbar 2".
TEST_F(EditorFrameTest, TheViewMenusInfoWindowsComeAtTheirCommandsAndGoWithTheEditor)
{
    cLevelEditorFrameSeam frame;
    frame.SetMenuResource(128);
    frame.Start();
    frame.Enter(cString());
    cLevelEditorWindows* windows = frame.GetInfoWindows();
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->GetLog()->GetHandle(), Platform::kNoWindow);
    EXPECT_EQ(windows->GetEditInfo(), nullptr) << "made at its first command";
    EXPECT_FALSE(windows->GetLog()->IsWindowVisible());
    EXPECT_EQ(windows->GetMessageDump(), nullptr);
    Platform::UiDriver driver;
    struct Step
    {
        uint32_t command;
        bool info, log, dump;
    };
    const Step steps[] = {{kEditorCommandEditInfo, true, false, false},  {kEditorCommandLogWindow, true, true, false},
                          {kEditorCommandMessageLogger, true, true, true}, {kEditorCommandEditInfo, false, true, true},
                          {kEditorCommandEditInfo, true, true, true},      {kEditorCommandLogWindow, true, false, true},
                          {kEditorCommandMessageLogger, true, false, true}};
    const cMessageDumpDialog* firstDump = nullptr;
    for (const Step& step : steps)
    {
        EXPECT_TRUE(driver.Command(step.command, m_Main->GetHandle())) << step.command;
        ASSERT_NE(windows->GetEditInfo(), nullptr);
        EXPECT_EQ(windows->GetEditInfo()->IsWindowVisible(), step.info) << (&step - steps);
        EXPECT_EQ(windows->GetLog()->IsWindowVisible(), step.log) << (&step - steps);
        EXPECT_EQ(windows->GetMessageDump() != nullptr && windows->GetMessageDump()->IsWindowVisible(), step.dump)
            << (&step - steps);
        if (firstDump == nullptr)
            firstDump = windows->GetMessageDump();
        else
            EXPECT_EQ(windows->GetMessageDump(), firstDump) << "made once";
    }
    // The game takes the screen: everything goes, and the edit info comes back with the editor.
    ASSERT_NE(windows->GetMessageDump(), nullptr);
    frame.Leave();
    EXPECT_FALSE(windows->GetEditInfo()->IsWindowVisible());
    EXPECT_FALSE(windows->GetMessageDump()->IsWindowVisible());
    EXPECT_FALSE(driver.Command(kEditorCommandEditInfo, m_Main->GetHandle())) << "no route while the game runs";
    frame.Enter(cString());
    EXPECT_TRUE(windows->GetEditInfo()->IsWindowVisible());
    frame.Leave();
    frame.Stop();
}

TEST_F(EditorFrameTest, ToolBarsAreSavedUnderTheNameOfTheirPlaceInTheList)
{
    cLevelEditorFrameSeam frame;
    frame.SetMenuResource(128);
    frame.Start();
    frame.Enter(cString());
    frame.Leave();
    EXPECT_EQ(m_Profile.GetString(kEditorToolBarSection, "Toolbar 2", ""), "32822,32827,32824,32825,32863,32873")
        << "the Direction bar, third in the list";
    EXPECT_EQ(m_Profile.GetString(kEditorToolBarSection, "Toolbar 0", ""), "57600,57601,57603,32778");
    EXPECT_NE(m_Profile.GetInt("Toolbars\\Toolbar 2", "Visible", -1), -1) << "its placement";
    frame.Stop();
}

// Without a world nothing is handed over; a world made while another mode is current still activates the
// control, and its removal deactivates it.
TEST_F(EditorFrameTest, TheWorldsMessagesAttachTheControlWhateverModeIsCurrent)
{
    cEditorFrame frame;
    frame.Start();
    EXPECT_EQ(frame.GetGameViewport(), nullptr);
    sEditorViewCamera camera;
    EXPECT_FALSE(frame.GetCurrentViewCamera(camera)) << "no world: no view camera";
    EXPECT_FALSE(frame.GetEditorCtrl().IsActive());

    // The game class posts its messages under its own class.
    cGame* game = cGame::GetInstance();
    const int32_t gameClass = int32_t(game->GetClassDescriptor()->GetClassId());
    GetMessageManager()->Dispatch(game, gameClass, kGameMsgWorldReady);
    EXPECT_TRUE(frame.GetEditorCtrl().IsActive()) << "made in another mode";
    GetMessageManager()->Dispatch(game, gameClass, kGameMsgWorldEnding);
    EXPECT_FALSE(frame.GetEditorCtrl().IsActive());

    frame.Enter(cString());
    EXPECT_EQ(frame.GetEditorCtrl().GetGameViewport(), nullptr);
    EXPECT_TRUE(m_Scheduler->IsPaused(kGameLogicDomain));
    frame.Leave();
    frame.Stop();
    GetMessageManager()->Dispatch(game, gameClass, kGameMsgWorldReady);
    EXPECT_FALSE(frame.GetEditorCtrl().IsActive()) << "stopped, the frame listens no more";
}

// The status text's timer ticks once a real second in "GUI" and counts one off each tick: 2.5 s go at
// the third tick, 3 s at the fourth; a new text restarts the count; 0 s stays.
TEST_F(EditorFrameTest, AStatusTextGoesAtTheTickItsSecondsRunOut)
{
    cEditorFrame frame;
    frame.Start();
    double now = 100.0;
    UpdateAt(now);
    // Real seconds pass until the text goes (or ten have passed); answers the timer's calls by then.
    const auto ticksUntilCleared = [&] {
        int32_t ticks = 0;
        for (int32_t second = 0; second < 10 && !frame.GetStatusBar()->GetPaneText(0).empty(); ++second)
        {
            const float before = frame.GetStatusMessageTimeLeft();
            now += 1.0;
            UpdateAt(now);
            ticks += frame.GetStatusMessageTimeLeft() != before ? 1 : 0;
        }
        return frame.GetStatusBar()->GetPaneText(0).empty() ? ticks : 0;
    };
    const struct
    {
        float seconds;
        int32_t clearedAtTick; // 0: never
    } cases[] = {{2.5f, 3}, {3.0f, 4}, {1.0f, 2}, {0.0f, 0}, {-2.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        frame.ShowStatusMessage("Saved", c.seconds);
        EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), "Saved");
        EXPECT_EQ(ticksUntilCleared(), c.clearedAtTick);
        EXPECT_EQ(m_Scheduler->GetTimeToNextCall(&frame, &cEditorFrame::OnStatusMessageTimer), 0.0f)
            << "no timer left behind";
    }
    // A new text before the old one went: its own count from the start.
    frame.ShowStatusMessage("First", 2.5f);
    while (frame.GetStatusMessageTimeLeft() == 2.5f && now < 200.0)
        UpdateAt(now += 1.0);
    frame.ShowStatusMessage("Second", 2.5f);
    EXPECT_EQ(ticksUntilCleared(), 3);
    frame.Stop();
}

// A key a menu item names after its tab ("&Select\tS", "Su&n test move\tCtrl+U") sends that item's
// command, and the letters pressed in the main window choose what the Mode menu's items choose.
TEST_F(EditorFrameTest, TheKeyAMenuItemNamesDoesWhatTheItemDoes)
{
    cLevelEditorFrameSeam frame;
    frame.SetMenuResource(128);
    frame.Start();
    frame.Enter(cString());
    ASSERT_NE(frame.GetMenu(), nullptr);
    const auto named = [](const std::string& text, uint32_t& key, uint8_t& modifiers) {
        const size_t tab = text.find('\t');
        if (tab == std::string::npos)
            return false;
        std::string name = text.substr(tab + 1);
        modifiers = 0;
        const struct
        {
            const char* prefix;
            uint8_t modifier;
        } prefixes[] = {{"Ctrl+", Platform::kAcceleratorControl},
                        {"Alt+", Platform::kAcceleratorAlt},
                        {"Shift+", Platform::kAcceleratorShift}};
        for (bool found = true; found;)
        {
            found = false;
            for (const auto& p : prefixes)
                if (name.rfind(p.prefix, 0) == 0)
                {
                    name.erase(0, std::strlen(p.prefix));
                    modifiers |= p.modifier;
                    found = true;
                }
        }
        if (name.size() != 1)
            return false;
        key = uint32_t(uint8_t(name[0]));
        return true;
    };
    std::vector<std::string> checked;
    const Platform::Menu& bar = *frame.GetMenu();
    for (size_t i = 0; i < bar.GetItemCount(); ++i)
        if (const Platform::Menu* popup = bar.GetPopup(i))
            for (size_t j = 0; j < popup->GetItemCount(); ++j)
            {
                const Platform::Menu::Item& item = popup->GetItem(j);
                uint32_t key = 0;
                uint8_t modifiers = 0;
                if (!named(item.text, key, modifiers))
                    continue;
                EXPECT_EQ(frame.GetAccelerators().Find(key, false, modifiers).value_or(0), item.id) << item.text;
                checked.push_back(Platform::PlainMenuText(item.text));
            }
    EXPECT_NE(std::find(checked.begin(), checked.end(), "Select"), checked.end());

    // Pressed in the main window: Move's letter, then Select's, then Scale's. A tool waits in the place mode.
    const struct
    {
        char key;
        int32_t mode;
    } presses[] = {{'M', kEditorModePlace}, {'S', kEditorModeSelect}, {'C', kEditorModePlace}, {'S', kEditorModeSelect}};
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.key);
        Platform::QueuedMessage message;
        message.window = m_Main->GetHandle();
        message.message = Platform::kMessageKeyDown;
        message.wParam = uintptr_t(press.key);
        EXPECT_TRUE(m_Main->PreTranslateMessage(message));
        EXPECT_EQ(frame.GetEditorCtrl().GetModeIndex(), press.mode);
    }
    frame.Leave();
    frame.Stop();
}

// SelectTool deactivates the current tool, then activates the first of the command: the current one's
// command deactivates and activates it again; a command no tool has leaves none. Leaving deactivates the
// current tool, which stays current, and entering does not activate it again.
TEST_F(EditorFrameTest, SelectingAToolDeactivatesTheCurrentOneFirst)
{
    std::string log;
    cToolFrame frame(log);
    frame.Start();
    const struct
    {
        uint32_t command;
        const char* log;
        uint32_t current; // 0: none
    } steps[] = {
        {32017, "+32017", 32017}, {32017, "-32017+32017", 32017}, {32001, "-32017+32001", 32001},
        {32018, "-32001", 0},     {32019, "+32019", 32019},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.command);
        log.clear();
        frame.SelectTool(step.command);
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(frame.GetCurrentTool() != nullptr ? frame.GetCurrentTool()->GetCommand() : 0u, step.current);
    }
    frame.Enter(cString());
    log.clear();
    // The Mode menu's command reaches the frame's command target through the main frame.
    m_Main->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(32001, 0));
    EXPECT_EQ(log, "-32019+32001");
    log.clear();
    frame.Leave();
    EXPECT_EQ(log, "-32001");
    ASSERT_NE(frame.GetCurrentTool(), nullptr);
    log.clear();
    frame.Enter(cString());
    EXPECT_EQ(log, "");
    frame.Leave();
    frame.Stop();
    EXPECT_EQ(frame.GetCurrentTool(), nullptr);
    EXPECT_TRUE(frame.GetTools().empty());
}

// The Mode menu's Select, which has no tool, chooses the select mode through the main frame's command route;
// the entity tools wait in the place mode; a tool added before them keeps its command (this frame has Move's
// and Terrain's).
TEST_F(EditorFrameTest, ModeItemsWithoutAToolChooseTheControlsEditingMode)
{
    std::string log;
    cToolFrame frame(log);
    frame.Start();
    frame.Enter(cString());
    const struct
    {
        uint32_t command;
        int32_t mode;
        bool counted;
    } items[] = {{32018, kEditorModeSelect, false}, {32015, kEditorModePlace, false},
                 {32018, kEditorModeSelect, false}, {32016, kEditorModePlace, false},
                 {32010, kEditorModePlace, false},  {32018, kEditorModeSelect, false},
                 {32017, kEditorModeSelect, true},  {32001, kEditorModeSelect, true}};
    for (const auto& item : items)
    {
        SCOPED_TRACE(item.command);
        m_Main->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(item.command, 0));
        EXPECT_EQ(frame.GetEditorCtrl().GetModeIndex(), item.mode);
        const cEditorTool* tool = frame.GetCurrentTool();
        EXPECT_EQ(tool != nullptr ? tool->GetCommand() : 0u, item.mode == kEditorModeSelect && !item.counted ? 0u : item.command);
        EXPECT_EQ(tool != nullptr && dynamic_cast<const cCountingTool*>(tool) != nullptr, item.counted);
    }
    frame.Leave();
    frame.Stop();
}

// With a world the game view takes the camera's current state on Enter, its angles from radians to
// degrees; Leave writes the view back into the camera's target record, then makes it the current state,
// so the game goes on from where the editor looked.
TEST_F(EditorFrameTest, TheWorldsCameraGoesToTheGameViewAndComesBackFromIt)
{
    cWorld* world = StartEngineWithALevel();
    ASSERT_NE(world, nullptr);
    if (world->GetCameraCtrl() == nullptr)
        world->SetCameraCtrl(new cCameraController);
    cCameraController& camera = *world->GetCameraCtrl();
    cCameraState& actual = camera.GetActualState();
    actual.m_cTarget = tVec3(10.0f, 20.0f, 0.0f);
    actual.m_nDistance = 30.0f;
    actual.m_nRotate = 0.5f;
    actual.m_nPitch = -0.7f;
    actual.m_nRoll = 4.0f;
    {
        cEditorFrame frame;
        frame.Start();
        frame.GetEditorCtrl().SetView(kEditorViewPerspective);
        frame.Enter(cString());
        EXPECT_EQ(frame.GetEditorCtrl().GetViewIndex(), kEditorViewGame);
        EXPECT_EQ(frame.GetEditorCtrl().GetGameViewport(), world->GetMainView());
        cEditorView& view = frame.GetEditorCtrl().GetCurrentView();
        EXPECT_EQ(view.GetPosition().x, 10.0f);
        EXPECT_EQ(view.GetDistance(), 30.0f);
        EXPECT_NEAR(view.GetRoll(), 4.0f, 1e-5f);
        EXPECT_NEAR(view.GetRotation().x, 0.5f, 1e-6f);
        EXPECT_NEAR(view.GetRotation().y, -0.7f, 1e-6f);
        sEditorViewCamera taken;
        EXPECT_TRUE(frame.GetCurrentViewCamera(taken));
        EXPECT_EQ(taken.distance, 30.0f);

        view.SetPosition(tVec3(1.0f, 2.0f, 3.0f));
        view.SetRotation(tVec2(90.0f, -30.0f));
        view.SetDistance(50.0f);
        view.SetRoll(0.0f);
        frame.Leave();
        const cCameraState& target = camera.GetTargetState();
        EXPECT_NEAR(target.m_nRotate, 1.5707963f, 1e-5f);
        EXPECT_NEAR(target.m_nPitch, -0.5235988f, 1e-5f);
        EXPECT_EQ(target.m_nDistance, 50.0f);
        EXPECT_EQ(target.m_cTarget.z, 3.0f);
        EXPECT_EQ(target.m_nRoll, 0.0f);
        EXPECT_TRUE(camera.GetActualState().IsEqual(target));
        EXPECT_EQ(camera.GetActualState().m_nDistance, 50.0f);
        EXPECT_EQ(frame.GetEditorCtrl().GetGameViewport(), nullptr);
        frame.Stop();
    }
    StopEngineAndGame();
}

// Drawn in the editor, the world's view takes the main pane beside the docked bars as its share of the back
// buffer (the main frame's client area); back in the game it takes the whole area again.
TEST_F(EditorFrameTest, TheWorldsViewFillsTheMainPaneWhileTheEditorIsCurrent)
{
    cWorld* world = StartEngineWithALevel();
    ASSERT_NE(world, nullptr);
    cTViewport& view = *world->GetMainView();
    {
        cLevelEditorFrameSeam frame;
        frame.SetMenuResource(128);
        frame.Start();
        frame.Enter(cString());
        frame.Render();
        Platform::UiRect client;
        ASSERT_TRUE(m_Main->GetClientRect(client));
        const Platform::UiRect pane = m_Main->GetMainPaneRect();
        ASSERT_GT(pane.top, Platform::kMenuBarHeight) << "the menu and the top bars above it";
        ASSERT_LT(pane.bottom, client.bottom) << "the status bar below it";
        EXPECT_FLOAT_EQ(view.m_Left, float(pane.left) / float(client.Width()));
        EXPECT_FLOAT_EQ(view.m_Top, float(pane.top) / float(client.Height()));
        EXPECT_FLOAT_EQ(view.m_WidthFraction, float(pane.Width()) / float(client.Width()));
        EXPECT_FLOAT_EQ(view.m_HeightFraction, float(pane.Height()) / float(client.Height()));
        frame.Leave();
        EXPECT_EQ(view.m_Top, 0.0f);
        EXPECT_EQ(view.m_HeightFraction, 1.0f);
        frame.Stop();
        m_Main->SetMainFrameMenu(nullptr);
    }
    StopEngineAndGame();
}

// The picture takes the pane's shape whenever the pane changes (the status bar hidden), though neither the
// camera nor the renderer changed.
TEST_F(EditorFrameTest, TheWorldsViewsPictureTakesThePanesShapeAsThePaneChanges)
{
    cRecordingRender render;
    cWorld* world = StartEngineWithALevel();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
    Platform::UiRect client;
    ASSERT_TRUE(m_Main->GetClientRect(client));
    g_Render->OpenWindow({}, {});
    g_Render->ResizeWindow(client.Width(), client.Height());
    cTViewport& view = *world->GetMainView();
    {
        cLevelEditorFrameSeam frame;
        frame.SetMenuResource(128);
        frame.Start();
        frame.Enter(cString());
        ASSERT_NE(frame.GetStatusBar(), nullptr);
        const auto expectPaneShape = [&](const char* what) {
            SCOPED_TRACE(what);
            const Platform::UiRect pane = m_Main->GetMainPaneRect();
            // The frame sizes the render window it has; this test has none, so the picture is the client's.
            g_Render->ResizeWindow(client.Width(), client.Height());
            view.GetProjection();
            EXPECT_NEAR(view.GetAspect(), float(pane.Width()) / float(pane.Height()), 1e-4f);
        };
        frame.Render();
        expectPaneShape("entered");
        frame.GetStatusBar()->ShowWindow(Platform::kShowHide);
        m_Main->RecalcMainFrameLayout();
        frame.Render();
        expectPaneShape("without the status bar");
        frame.Leave();
        frame.Stop();
        m_Main->SetMainFrameMenu(nullptr);
    }
    StopEngineAndGame();
}

// A level that ends while the editor is current takes its viewport along: the control lets it go, so the
// frame's next Render and leaving touch no dead viewport (under ASan a kept one is a use after free).
TEST_F(EditorFrameTest, AWorldEndingWhileTheEditorIsCurrentLeavesTheControlWithoutItsViewport)
{
    ASSERT_NE(StartEngineWithALevel(), nullptr);
    {
        cLevelEditorFrameSeam frame;
        frame.SetMenuResource(128);
        frame.Start();
        frame.Enter(cString());
        ASSERT_NE(frame.GetEditorCtrl().GetGameViewport(), nullptr);
        cGame::GetInstance()->DestroyWorld();
        EXPECT_EQ(frame.GetEditorCtrl().GetGameViewport(), nullptr);
        EXPECT_FALSE(frame.GetEditorCtrl().IsActive());
        EXPECT_FALSE(frame.GetEditorCtrl().PickNodeAt(tVec2(0.5f, 0.5f)));
        frame.Render();
        frame.Leave();
        frame.Stop();
        m_Main->SetMainFrameMenu(nullptr);
    }
    StopEngineAndGame();
}

namespace
{
class cPlaceStep : public cUndoStep
{
public:
    cString GetName() const override { return "Place entity"; }
    bool Do() override
    {
        ++done;
        return cUndoStep::Do();
    }
    void Undo() override
    {
        ++undone;
        cUndoStep::Undo();
    }
    int32_t done = 0;
    int32_t undone = 0;
};
} // namespace

// The Edit menu names the step Undo and Redo would take; "Can't undo" takes none. The View menu's bar
// items switch their bar, and the query table and the statistics bar are shown by their own items.
TEST_F(EditorFrameTest, TheMenuCommandsNameTheStepsAndSwitchTheBarsAndWindows)
{
    cLevelEditorFrameSeam frame;
    frame.SetMenuResource(128);
    frame.Start();
    frame.Enter(cString());
    const auto text = [&](uint32_t id) { return Platform::UpdateCommand(*m_Main, id).text; };
    const auto choose = [&](uint32_t id) { m_Main->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(id, 0)); };
    auto owned = std::make_unique<cPlaceStep>();
    cPlaceStep* step = owned.get();
    frame.GetUndoStack().Push(std::move(owned));
    EXPECT_EQ(text(kEditorCommandUndo), "Undo Place entity");
    EXPECT_EQ(text(kEditorCommandRedo), "Can't redo");
    choose(kEditorCommandUndo);
    EXPECT_EQ(step->undone, 1);
    EXPECT_EQ(text(kEditorCommandUndo), "Can't undo");
    EXPECT_TRUE(Platform::UpdateCommand(*m_Main, kEditorCommandUndo).enabled) << "the item's state is left as it was";
    EXPECT_EQ(text(kEditorCommandRedo), "Redo Place entity");
    choose(kEditorCommandUndo); // "Can't undo"
    EXPECT_EQ(step->undone, 1);
    EXPECT_EQ(step->done, 1);
    EXPECT_EQ(text(kEditorCommandRedo), "Redo Place entity");
    choose(kEditorCommandRedo);
    EXPECT_EQ(step->done, 2);
    EXPECT_EQ(text(kEditorCommandUndo), "Undo Place entity");

    // "&Grid" twice leaves the grid bar as it was.
    Platform::ToolBar* grid = frame.GetToolBars()[6];
    const bool shown = grid->IsWindowVisible();
    choose(32027);
    EXPECT_NE(grid->IsWindowVisible(), shown);
    EXPECT_EQ(Platform::UpdateCommand(*m_Main, 32027).check, shown ? 0 : 1);
    choose(32027);
    EXPECT_EQ(grid->IsWindowVisible(), shown);
    EXPECT_EQ(Platform::UpdateCommand(*m_Main, 32040).check, 0) << "no bar 19";

    ASSERT_NE(frame.GetQueryTable(), nullptr);
    std::vector<std::string> scopes;
    for (const auto& scope : frame.GetQueryTable()->GetScopes())
        scopes.push_back(scope->GetName().GetText());
    EXPECT_EQ(scopes, (std::vector<std::string>{"Selected Entities", "Selected Entity Bases", "Entity Bases", "Entities"}));
    EXPECT_FALSE(frame.GetQueryTable()->IsWindowVisible());
    EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandQueryTable).check, 0);
    choose(kEditorCommandQueryTable);
    EXPECT_TRUE(frame.GetQueryTable()->IsWindowVisible());
    EXPECT_EQ(Platform::UpdateCommand(*m_Main, kEditorCommandQueryTable).check, 1);
    choose(kEditorCommandQueryTable);
    EXPECT_TRUE(frame.GetQueryTable()->IsWindowVisible()) << "the item shows it, never hides it";

    ASSERT_NE(frame.GetStatisticsBar(), nullptr);
    EXPECT_FALSE(frame.GetStatisticsBar()->IsWindowVisible());
    choose(kEditorCommandEntityStats);
    EXPECT_TRUE(frame.GetStatisticsBar()->IsWindowVisible());
    choose(kEditorCommandEntityStats);
    EXPECT_FALSE(frame.GetStatisticsBar()->IsWindowVisible());
    frame.Leave();
    frame.Stop();
    m_Main->SetMainFrameMenu(nullptr);
}

namespace
{
class EditorFrameSelectionTest : public EditorTest::WorldFixture
{
protected:
    // An entity entered in the world's model index under a node with a box, as a placed model is.
    tRefPtr<cTModel> PlaceUnder(cEntity*& entity)
    {
        tRefPtr<cTModel> model = MakeBoxedModel(tVec3(0.0f, 0.0f, 0.0f), tVec3(1.0f, 1.0f, 1.0f));
        entity = m_Base->CreateEntity(true);
        m_Game->GetWorld()->GetRegistry()->AddToModelIndex(entity, model.Get());
        return model;
    }
};
} // namespace

// The selected entities come in the selection's order; a selected node that no entity owns is passed over.
TEST_F(EditorFrameSelectionTest, TheSelectedEntitiesFollowTheSelectionAndSkipNodesWithoutAnEntity)
{
    cEditorFrame frame;
    cEntity* first = nullptr;
    cEntity* second = nullptr;
    const tRefPtr<cTModel> a = PlaceUnder(first);
    const tRefPtr<cTModel> b = PlaceUnder(second);
    const tRefPtr<cTModel> alone = MakeBoxedModel(tVec3(0.0f, 0.0f, 0.0f), tVec3(2.0f, 2.0f, 2.0f));
    cEditorCtrl& ctrl = frame.GetEditorCtrl();
    ASSERT_EQ(ctrl.SelectMany({b, alone, a}), 3);
    std::vector<cEntity*> entities = {first};
    frame.GetSelectedEntities(entities);
    EXPECT_EQ(entities, (std::vector<cEntity*>{second, first}));
    ctrl.ClearSelection();
    frame.GetSelectedEntities(entities);
    EXPECT_TRUE(entities.empty());
}

// The query table's first scope is the selection: with nothing selected its query gives the header row
// alone; with two entities selected, a row each in the selection's order.
TEST_F(EditorFrameSelectionTest, TheQueryTablesSelectedEntitiesScopeRunsOverTheSelection)
{
    cEditorFrame frame;
    frame.Start();
    cQueryTableDialog* query = frame.GetQueryTable();
    ASSERT_NE(query, nullptr);
    cEntity* first = nullptr;
    cEntity* second = nullptr;
    const tRefPtr<cTModel> a = PlaceUnder(first);
    const tRefPtr<cTModel> b = PlaceUnder(second);
    first->SetName("first");
    second->SetName("second");
    query->GetScopeBox().SetCurSel(0);
    query->GetQueryEdit().SetText("[Name]");
    query->Run();
    EXPECT_EQ(query->GetSource().GetRowCount(), 1);
    ASSERT_EQ(frame.GetEditorCtrl().SelectMany({b, a}), 2);
    query->Run();
    ASSERT_EQ(query->GetSource().GetRowCount(), 3);
    EXPECT_EQ(query->GetSource().GetCellValue(0, 1).Text(), "second");
    EXPECT_EQ(query->GetSource().GetCellValue(0, 2).Text(), "first");
    frame.Stop();
}

// The second scope is the template pane's selection, read from its tree as the query runs.
TEST_F(EditorFrameSelectionTest, TheQueryTablesSelectedEntityBasesScopeRunsOverTheTemplatePanesSelection)
{
    Platform::TemporaryDirectory folder;
    Platform::SetConfigurationFolder(folder.GetPath());
    Platform::Profile profile;
    ASSERT_TRUE(profile.Open("Maker", "EditorFrameBases"));
    auto* main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
    cEditorFrame::SetHostForTests(main, &profile);
    cEntityBase* shed = m_Game->GetBaseHolder()->CreateBase("shed", "cEntityBase");
    {
        cEditorFrame frame;
        frame.Start();
        ASSERT_NE(frame.GetQueryTable(), nullptr);
        cQueryScope& scope = *frame.GetQueryTable()->GetScopes()[1];
        EXPECT_TRUE(scope.Collect().empty()) << "nothing selected";
        cEntityBaseEditor& templates = frame.GetPanes()->GetTemplates();
        templates.Show(true);
        ASSERT_NE(templates.GetBar(), nullptr);
        tPtrArray<cObject*> chosen;
        chosen.Add(shed);
        chosen.Add(m_Base);
        templates.GetBar()->SelectObjects(chosen);
        std::vector<cObject*> collected;
        for (const tObjectRef<>& base : scope.Collect())
            collected.push_back(base.Get());
        std::sort(collected.begin(), collected.end());
        std::vector<cObject*> expected = {shed, m_Base};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(collected, expected);
        frame.Stop();
    }
    cEditorFrame::SetHostForTests(nullptr, nullptr);
    main->DestroyWindow();
    Platform::SetConfigurationFolder({});
}
