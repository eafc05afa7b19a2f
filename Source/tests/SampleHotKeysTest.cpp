// The in-game keys on the sample level and its layout's "ShortCuts" screen, pressed as a person presses
// them: the keys go down and up through the input state to the interface root, held ones ride on its "GUI"
// timer (ten a real second).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/SelectionManager.h"
#include "Libs/Scene/TModel.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
constexpr int32_t kCtrl = 17;
constexpr int32_t kKeyP = 80;
constexpr int32_t kPauseKey = 19;
constexpr int32_t kKeypad4 = 100;
constexpr int32_t kKeypadPlus = 107;
constexpr int32_t kKeypadMinus = 109;
// An entry of the test's own beside the layout's: a second "Pause" and names past the families' ends.
constexpr int32_t kKeyK = 75;

const char* const kDeveloperActions[] = {
    "SaveResources", "DebugMode",  "ToggleEmperorMode", "ToggleNoDamageMode", "ToggleGodMode",
    "ToggleShowWaypoints", "ScreenShotMode", "ToggleScript", "WindowsPointer", "ToggleAI",
    "TestEvent", "TestEvent2", "PropertyWindow", "TimerDebugWindow",
};

struct sExecutedOrder
{
    int32_t Command = 0;
    int32_t SimpleParam = 0;
};
std::vector<sExecutedOrder> g_Executed;
void NoteExecuted(const cMultiCommand& order) { g_Executed.push_back({order.GetCommand(), order.GetSimpleParam()}); }

class SampleHotKeys : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        // The root hears the input state it finds when it is made: made afresh before the game starts and
        // the level loads, so that nothing holds a widget of an earlier root.
        cVitrel::DestroyInstance();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        // The interface of the test's own is the only one: no root of an earlier test binds the keys too.
        SetUserInterfaceMaker(nullptr);
        SamplePlay::cSamplePlayTest::SetUp();
        SetUnitWarningSeam(&m_Sounds);
        ASSERT_NE(ShortCuts(), nullptr);
        // Entries of the test's own: another "Pause", and names one past each family's end.
        cVitrelShortcutTable& table = ShortCuts()->GetShortcuts();
        table.Register(std::make_unique<cVitrelShortcut>(cString("Pause"), std::vector<uint8_t>{uint8_t(kKeyK)}), nullptr);
        for (const char* name : {"CommandButton12", "SetSelectionGroup10", "RecallSelectionGroup10", "AddSelectionGroup10"})
            table.Register(std::make_unique<cVitrelShortcut>(cString(name), std::vector<uint8_t>{200}), nullptr);
        ShortCuts()->ActivateScreen();
        ShortCuts()->Draw(); // a screen hears its keys from its first frame on
        m_UI = std::make_unique<cIngameUI>();
        m_UI->Init();
        SetIngameInterface(&m_Interface);
        g_Executed.clear();
    }
    void TearDown() override
    {
        cMultiCommand::SetExecutionReport(nullptr);
        SetDeveloperSwitch(0.0f);
        m_UI.reset();
        SetUnitWarningSeam(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
        // The root goes with the exit list, after the game that may still hold its screens.
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }

    static cVitrelScreen* ShortCuts() { return GetInterfaceRoot()->FindScreen(cString("ShortCuts")); }
    static void SetDeveloperSwitch(float value)
    {
        GetSettings()->SetNumber(cString("debug/"), cString("FoldenWicker"), value, 2, 0);
    }
    // The handlers the entries of the name hold, summed.
    static int32_t HandlersOf(const char* name)
    {
        int32_t count = 0;
        cVitrelShortcutTable& table = ShortCuts()->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == cString(name))
                count += table.GetAt(i)->GetHandlers().GetCount();
        return count;
    }
    void Down(int32_t key) { m_Input.KeyDown(key); }
    void Up(int32_t key) { m_Input.KeyUp(key); }
    void Press(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys)
            Down(key);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            Up(*key);
    }
    // Real time on the interface's clock, which runs paused or not.
    static void RealSeconds(float seconds, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
            GetTimeManager()->FindOrCreateDomain(cString(kGuiDomain))->Update(seconds / float(steps));
    }

    cInputState m_Input;
    cUnitWarningSeam m_Sounds;
    std::unique_ptr<cIngameUI> m_UI;
};

TEST_F(SampleHotKeys, TheDeveloperRowsAreBoundOnlyWithTheSwitchAndTheFamiliesEndAtTheirLastIndex)
{
    struct Case
    {
        const char* name;
        bool set;
        float value;
        int32_t developerHandlers;
    };
    const Case kCases[] = {
        {"no setting", false, 0.0f, 0},
        {"the setting at 0", true, 0.0f, 0},
        {"the setting at 1", true, 1.0f, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        if (c.set)
            SetDeveloperSwitch(c.value);
        // Bound afresh by a keys object of its own (the interface's keys are bound already).
        m_UI.reset();
        auto* keys = new cQVHotKeys;
        keys->BindShortcuts();
        EXPECT_EQ(keys->IsDebugBound(), c.developerHandlers > 0);
        for (const char* name : kDeveloperActions)
            EXPECT_EQ(HandlersOf(name), c.developerHandlers) << name;
        for (const char* name : {"InGameMenu", "IncreaseSpeed", "QuickLoad", "CameraZoomOut", "Pause2",
                                 "RecallSelectionGroup9", "CommandButton11"})
            EXPECT_GE(HandlersOf(name), 1) << name;
        // The sample's "Pause" and the test's own both.
        EXPECT_EQ(HandlersOf("Pause"), 2);
        for (const char* name : {"CommandButton12", "SetSelectionGroup10", "RecallSelectionGroup10", "AddSelectionGroup10"})
            EXPECT_EQ(HandlersOf(name), 0) << name;
        // The switch read at binding: turning it later changes nothing bound.
        SetDeveloperSwitch(c.developerHandlers > 0 ? 0.0f : 1.0f);
        for (const char* name : kDeveloperActions)
            EXPECT_EQ(HandlersOf(name), c.developerHandlers) << name;
        keys->Delete();
        for (const char* name : kDeveloperActions)
            EXPECT_EQ(HandlersOf(name), 0) << name << " outlived its keys";
        GetSettings()->SetNumber(cString("debug/"), cString("FoldenWicker"), 0.0f, 2, 0);
    }
}

TEST_F(SampleHotKeys, PauseFiresOnceOnReleaseWithItsSoundAndEitherEntryResumes)
{
    Down(kKeyP);
    RealSeconds(1.0f, 10); // held: nothing more
    EXPECT_FALSE(Game()->GetPaused());
    EXPECT_EQ(m_Sounds.samples.GetCount(), 0);
    Up(kKeyP);
    EXPECT_TRUE(Game()->GetPaused());
    ASSERT_EQ(m_Sounds.samples.GetCount(), 1);
    EXPECT_EQ(m_Sounds.samples[0], cString("Sounds/Interface/Pause.wav"));

    Press({kKeyK}); // the second "Pause" entry
    EXPECT_FALSE(Game()->GetPaused());
    Press({kPauseKey}); // "Pause2"
    EXPECT_TRUE(Game()->GetPaused());
    Press({kKeyP});
    EXPECT_FALSE(Game()->GetPaused());
    ASSERT_EQ(m_Sounds.samples.GetCount(), 4);
    EXPECT_EQ(m_Sounds.samples[1], cString("Sounds/Interface/UnPause.wav"));
    EXPECT_EQ(m_Sounds.samples[2], cString("Sounds/Interface/Pause.wav"));
    EXPECT_EQ(m_Sounds.samples[3], cString("Sounds/Interface/UnPause.wav"));

    // The script's pause lock: the key still sounds, the game stays paused.
    Game()->ScriptPauseGame(1, 1);
    Press({kKeyP});
    EXPECT_TRUE(Game()->GetPaused());
    ASSERT_EQ(m_Sounds.samples.GetCount(), 5);
    EXPECT_EQ(m_Sounds.samples[4], cString("Sounds/Interface/UnPause.wav"));
    Game()->ScriptResumeGame();
}

TEST_F(SampleHotKeys, HoldingRotateLeftASecondTurnsTheTargetByTwoPointTwoRadiansPausedOrNot)
{
    cCameraController* camera = World()->GetCameraCtrl();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->FindNamed(cString("Roll")), nullptr);
    camera->FindNamed(cString("Roll"))->SetActive(true);
    for (bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "running");
        Game()->PauseGame(paused, false);
        const float before = camera->GetTargetState().GetRotate();
        Down(kKeypad4);
        RealSeconds(1.0f, 10);
        Up(kKeypad4);
        EXPECT_NEAR(camera->GetTargetState().GetRotate(), before - 2.2f, 1e-4f);
        // The same second in uneven frame steps: the timer keeps its own phase, so a tick may fall either side.
        const float again = camera->GetTargetState().GetRotate();
        Down(kKeypad4);
        RealSeconds(1.0f, 37);
        Up(kKeypad4);
        EXPECT_NEAR(camera->GetTargetState().GetRotate(), again - 2.2f, 0.2f + 1e-4f);
    }
    // A switched-off modifier holds the camera.
    camera->FindNamed(cString("Roll"))->SetActive(false);
    const float held = camera->GetTargetState().GetRotate();
    Press({kKeypad4});
    EXPECT_EQ(camera->GetTargetState().GetRotate(), held);
}

TEST_F(SampleHotKeys, TheSpeedStepsByTwoBetweenAQuarterAndEightAndShowsItsText)
{
    struct Case
    {
        int32_t key;
        std::vector<float> speeds;
    };
    const Case kCases[] = {
        {kKeypadPlus, {2.0f, 4.0f, 8.0f, 8.0f}},
        {kKeypadMinus, {0.5f, 0.25f, 0.25f}},
    };
    for (const Case& c : kCases)
    {
        Game()->SetGameSpeed(1.0f);
        for (size_t i = 0; i < c.speeds.size(); ++i)
        {
            const int32_t shown = m_Interface.speedTextWrites;
            const float before = Game()->GetGameSpeed();
            Press({c.key});
            EXPECT_EQ(Game()->GetGameSpeed(), c.speeds[i]) << c.key << " press " << i;
            // A press past the limit changes nothing, not even the text.
            EXPECT_EQ(m_Interface.speedTextWrites, shown + (c.speeds[i] != before ? 1 : 0)) << c.key << " press " << i;
        }
    }
    Game()->SetGameSpeed(1.0f);
}

TEST_F(SampleHotKeys, InAMultiplayerGameThePaceKeysPostTheLockStepsOrdersByTheSetupsPermission)
{
    // No session: the lock step carries each order out here at once.
    cMPApi::SetSettingsFile(cString("inf/mplayer.inf"));
    Game()->SetGameMode(new cGameModeSeam(true, true));
    ASSERT_TRUE(Game()->IsMultiplayer());
    ASSERT_NE(cMultiplayerManager::GetInstance()->GetSessionState(), cMultiplayerManager::kHosting);
    cMultiCommand::SetExecutionReport(&NoteExecuted);
    struct Case
    {
        int32_t mode;
        bool allowed; // for a player who does not host
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{7, false}})
    {
        SCOPED_TRACE(c.mode);
        cMultiplayerManager::GetInstance()->GetSetup().PauseSpeedMode = c.mode;
        g_Executed.clear();
        Game()->SetGameSpeed(1.0f);
        Press({kKeypadPlus});
        Game()->SetGameSpeed(1.0f);
        Press({kKeypadMinus});
        Game()->SetGameSpeed(1.0f);
        Game()->PauseGame(false, false);
        Press({kKeyP});
        if (!c.allowed)
        {
            EXPECT_TRUE(g_Executed.empty());
            continue;
        }
        ASSERT_EQ(g_Executed.size(), 3u);
        EXPECT_EQ(g_Executed[0].Command, kOrderGameSpeed);
        EXPECT_EQ(g_Executed[0].SimpleParam, 8);
        EXPECT_EQ(g_Executed[1].Command, kOrderGameSpeed);
        EXPECT_EQ(g_Executed[1].SimpleParam, 2);
        EXPECT_EQ(g_Executed[2].Command, kOrderPause);
    }
    // The host alone in mode 0, everybody in 1, nobody otherwise.
    for (int32_t mode : {0, 1, 2, -1, 3})
        for (bool hosting : {false, true})
            EXPECT_EQ(cQVHotKeys::MayChangePauseAndSpeed(mode, hosting), mode == 1 || (mode == 0 && hosting))
                << mode << hosting;
    Game()->PauseGame(false, false);
    Game()->SetGameSpeed(1.0f);
}

TEST_F(SampleHotKeys, ACheatTogglesItsFlagWithALineAndIsRefusedInAMultiplayerGame)
{
    cQVHotKeys* keys = m_UI->GetHotKeys();
    const bool first = Game()->GetEmperorMode();
    const int32_t lines = m_Interface.messageLines.GetCount();
    keys->ToggleEmperorMode();
    keys->ToggleEmperorMode();
    EXPECT_EQ(Game()->GetEmperorMode(), first);
    ASSERT_EQ(m_Interface.messageLines.GetCount(), lines + 2);
    EXPECT_EQ(cString(m_Interface.messageLines[lines + 1]),
              cString(first ? "#iEMPEROR_MODE##iON#" : "#iEMPEROR_MODE##iOFF#"));

    Game()->SetGameMode(new cGameModeSeam(true, true));
    const bool god = Game()->GetGodMode();
    keys->ToggleGodMode();
    keys->ToggleNoDamageMode();
    keys->ToggleEmperorMode();
    EXPECT_EQ(Game()->GetGodMode(), god);
    EXPECT_EQ(Game()->GetEmperorMode(), first);
    EXPECT_EQ(m_Interface.messageLines.GetCount(), lines + 2);
}

// The waypoint display shows the models an active area hides, and hides them again; the message focus
// brings the camera to the last alert's unit while the alert lasts, and does nothing after it.
TEST_F(SampleHotKeys, TheWaypointDisplayShowsTheAreasModelsAndTheMessageFocusLooksAtTheLastAlert)
{
    cQVHotKeys* keys = m_UI->GetHotKeys();
    auto* area = dynamic_cast<cArea*>(World()->GetRegistry()->FindByStringID("airStrikeEntry1"));
    ASSERT_NE(area, nullptr);
    area->SetOverrideModelName(cString(QV_SAMPLE_DATA "/Models/Halo.bmod"));
    ASSERT_TRUE(area->GetModel());
    SetSceneModelsHidden(*area, true, false); // as the active area holds them
    const auto hidden = [&] {
        std::vector<bool> flags;
        for (cTNode* child : area->GetModel()->GetChildren())
            if (auto* model = dynamic_cast<cTModel*>(child))
                flags.push_back((model->GetRenderFlags() & kModelHidden) != 0);
        return flags;
    };
    ASSERT_FALSE(hidden().empty());
    const bool before = Game()->GetShowWaypoints();
    keys->ToggleShowWaypoints();
    EXPECT_NE(Game()->GetShowWaypoints(), before);
    for (bool flag : hidden())
        EXPECT_EQ(flag, before) << "shown once the display is on";
    keys->ToggleShowWaypoints();
    EXPECT_EQ(Game()->GetShowWaypoints(), before);
    for (bool flag : hidden())
        EXPECT_EQ(flag, !before);

    cCameraController* camera = World()->GetCameraCtrl();
    ASSERT_NE(camera, nullptr);
    cEntity* tank = World()->GetRegistry()->FindByStringID("tank3");
    ASSERT_NE(tank, nullptr);
    const tVec3 start = camera->GetTargetState().GetTarget();
    World()->GetAlertTarget().Clear();
    keys->MessageFocus();
    EXPECT_EQ(camera->GetTargetState().GetTarget(), start) << "no alert";
    World()->GetAlertTarget().SetTarget(tank, 20.0f);
    keys->MessageFocus();
    EXPECT_EQ(camera->GetTargetState().GetTarget(), tank->GetPos());
    camera->GetTargetState().SetTarget(start);
    World()->GetAlertTarget().SetTarget(tank, 0.5f);
    Run(25);
    keys->MessageFocus();
    EXPECT_EQ(camera->GetTargetState().GetTarget(), start) << "the alert is over";
}

TEST_F(SampleHotKeys, SelectAllTakesTheOwnUnitsButNotTheMountedSoldiers)
{
    Run(10);
    Press({kCtrl, 65});
    const cSelectorItem* selection = cObjectGroups::GetInstance()->FindGroup(cString("Selection"));
    ASSERT_NE(selection, nullptr);
    int32_t selected = 0;
    for (tClassSetIterator<cActorEntity> it(selection->GetMembers(), cActorEntity::GetClassDescriptor());
         cActorEntity* actor = it.Next();)
    {
        ++selected;
        EXPECT_EQ(actor->GetTeam(), World()->GetPlayerTeam()) << actor->GetStringID();
        if (auto* soldier = dynamic_cast<cSoldier*>(actor))
        {
            EXPECT_FALSE(soldier->IsMounted()) << actor->GetStringID();
        }
    }
    EXPECT_GT(selected, 0);
    int32_t mountedOwn = 0;
    for (tClassSetIterator<cSoldier> it(cObjectGroups::GetInstance()->FindGroup(cString("Entities"))->GetMembers(),
                                        cSoldier::GetClassDescriptor());
         cSoldier* soldier = it.Next();)
        mountedOwn += soldier->IsMounted() && soldier->GetTeam() == World()->GetPlayerTeam() ? 1 : 0;
    // The sample's crews sit in their vehicles: the rule has something to leave out.
    EXPECT_GT(mountedOwn, 0);
    // Every own unit on foot or in no vehicle was taken.
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    for (tClassSetIterator<cActorEntity> it(entities->GetMembers(), cActorEntity::GetClassDescriptor());
         cActorEntity* actor = it.Next();)
    {
        auto* soldier = dynamic_cast<cSoldier*>(actor);
        const bool wanted = actor->GetTeam() == World()->GetPlayerTeam() && (soldier == nullptr || !soldier->IsMounted());
        if (wanted)
        {
            EXPECT_TRUE(m_UI->GetSelectionManager()->IsSelected(actor) || !actor->IsRunning())
                << actor->GetStringID();
        }
    }
}
} // namespace

namespace
{
TEST_F(SampleHotKeys, QuickSaveWritesAQuickSaveUnderTheSavingTextAndQuickLoadPlaysTheNewestAgain)
{
    cMissionScreensSeam screens;
    SetMissionScreens(&screens);
    Run(5);
    const int32_t lines = m_Interface.messageLines.GetCount();
    Press({116}); // F5
    EXPECT_EQ(screens.messageText, cString("#iSAVING#"));
    EXPECT_EQ(screens.messageButtons, 0);
    EXPECT_EQ(screens.messageWindowActivations, 1);
    ASSERT_EQ(m_Interface.messageLines.GetCount(), lines + 1);
    EXPECT_EQ(cString(m_Interface.messageLines[lines]), cString("#iGAME_QUICKSAVED#"));
    tArray<sQuickSaveCandidate> saves = ReadQuickSaveCandidates(cString("Save/"));
    const int32_t newest = ChooseQuickSave(saves);
    ASSERT_GE(newest, 0);
    EXPECT_NE(std::string(saves[newest].Text.GetText()).find("#iLOADSAVE_QUICKSAVE# - "), std::string::npos);

    const cQVWorld* before = World();
    Press({117}); // F6
    ASSERT_NE(World(), nullptr);
    EXPECT_NE(World(), before); // the save's own world
    EXPECT_EQ(Game()->GetGameState(), kGameStatePlaying);
    EXPECT_EQ(cString(m_Interface.messageLines[m_Interface.messageLines.GetCount() - 1]), cString("#iGAME_QUICKLOADED#"));
    SetMissionScreens(nullptr);
}

TEST_F(SampleHotKeys, QuickSaveAndQuickLoadDoNothingInAMultiplayerGame)
{
    cMissionScreensSeam screens;
    SetMissionScreens(&screens);
    Game()->SetGameMode(new cGameModeSeam(true, true));
    Press({116});
    Press({117});
    EXPECT_EQ(screens.messageWindowActivations, 0);
    EXPECT_EQ(ReadQuickSaveCandidates(cString("Save/")).GetCount(), 0);
    SetMissionScreens(nullptr);
}
} // namespace
