// The multiplayer evaluation: which teams get a row, the result's text and sound, the time, the host's
// sleeping replay wait, and the screen as the registry makes it from its two row files: rows filled and
// the rest hidden, a lost session's dead chat, the joiner's replay offer, "Next" by key.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Net/NetworkMessage.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/MultiplayerScreens.h"
#include "Source/UI/Dialog/MPEvaluationDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace fs = std::filesystem;

namespace
{
using tRecord = cMultiplayerManager::cPlayerRecord;

TEST(MPEvaluationRows, OnlyTeamsThatTakePartGetRowsAndAtMostFour)
{
    tRecord none;
    tRecord players[7];
    for (int32_t team = 1; team < 7; ++team)
    {
        players[team].Name = cString(std::string(1, char('A' + team - 1)).c_str());
        players[team].StartUnitCount = 10 * team;
    }
    const struct
    {
        const char* name;
        std::vector<int32_t> played;
        std::vector<int32_t> rows;
    } cases[] = {
        {"a duel", {1, 4}, {1, 4}},
        {"five teams: the first four in team order", {1, 2, 4, 5, 6}, {1, 2, 4, 5}},
        {"all six", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"an empty team between: the rows below move up", {1, 3, 4}, {1, 3, 4}},
        {"nobody", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tRecord* records[7] = {&none, &none, &none, &none, &none, &none, &none};
        for (int32_t team : c.played)
            records[team] = &players[team];
        const int32_t hqs[7] = {0, 2, 0, 1, 0, 0, 3};
        const std::vector<tMPEvaluationRow> rows = CollectEvaluationRows(records, hqs);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int32_t team = c.rows[i];
            EXPECT_EQ(rows[i].Team, team);
            EXPECT_EQ(rows[i].Name, players[team].Name);
            EXPECT_EQ(rows[i].StartingUnits, 10 * team);
            EXPECT_EQ(rows[i].HQs, hqs[team]);
        }
    }
    // A table without team 0's record: a missing record is no player either.
    const tRecord* sparse[7] = {nullptr, &players[1], nullptr, nullptr, &players[4], nullptr, nullptr};
    const int32_t noHqs[7] = {};
    EXPECT_EQ(CollectEvaluationRows(sparse, noHqs).size(), 2u);
}

TEST(MPEvaluationRows, TheRecordsCountersAreLostKilledAndMostHeadquarters)
{
    tRecord none;
    tRecord player;
    player.Name = cString("Ann");
    player.StartUnitCount = 12;
    player.UnitCount = 15;
    player.ArmyValue = 250;
    player.ReinforcementCount = 3;
    player.Counters[0] = 4;
    player.Counters[1] = 7;
    player.Counters[2] = 2;
    const tRecord* records[7] = {&none, &player, &none, &none, &none, &none, &none};
    const int32_t hqs[7] = {0, 1};
    const std::vector<tMPEvaluationRow> rows = CollectEvaluationRows(records, hqs);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].StartingUnits, 12);
    EXPECT_EQ(rows[0].LargestArmy, 15);
    EXPECT_EQ(rows[0].MPSpent, 250);
    EXPECT_EQ(rows[0].Reinforcements, 3);
    EXPECT_EQ(rows[0].LostUnits, 4);
    EXPECT_EQ(rows[0].KilledUnits, 7);
    EXPECT_EQ(rows[0].MaxHQs, 2);
    EXPECT_EQ(rows[0].HQs, 1);
}

TEST(MPEvaluationResult, EachCodeHasItsTextAndSoundAndOthersNone)
{
    const struct
    {
        int32_t result;
        const char* text;
        int32_t sound;
    } cases[] = {{0, "#iMPEVALUATION_WON#", 9},   {1, "#iMPEVALUATION_LOST#", 10}, {2, "#iMPEVALUATION_LOST#", 10},
                 {3, "#iMPEVALUATION_DRAW#", 1},  {4, "", -1},                     {-1, "", -1}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(EvaluationResultText(c.result), c.text) << c.result;
        EXPECT_EQ(EvaluationSoundState(c.result), c.sound) << c.result;
    }
    // The manager's results: victory, defeat, no result (and not yet) become won, lost, draw.
    const int32_t game[][2] = {{0, 0}, {1, 1}, {3, 3}, {-1, 3}, {2, 3}};
    for (const auto& g : game)
        EXPECT_EQ(cMultiplayerManager::EvaluationResultOf(g[0]), g[1]) << g[0];
}

TEST(MPEvaluationTime, WholeSecondsAsMinutesAndSeconds)
{
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "00:00"},   {59.9f, "00:59"},  {61.0f, "01:01"}, {3725.0f, "62:05"},
                 {-5.0f, "00:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
                 {std::numeric_limits<float>::infinity(), "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatEvaluationTime(c.seconds).GetText()), c.text) << c.seconds;
}

// The host's wait for its offer to leave: a clock that only sleeping moves.
uint32_t g_FakeNow = 0;
int32_t g_ClockReads = 0;
std::vector<uint32_t> g_Sleeps;
uint32_t FakeNow()
{
    // A wait that spins would read without end: after a thousand reads the clock jumps far ahead.
    if (++g_ClockReads > 1000)
        g_FakeNow += 0x10000u;
    return g_FakeNow;
}
void FakeSleep(uint32_t ms)
{
    g_Sleeps.push_back(ms);
    g_FakeNow += ms;
}

TEST(MPEvaluationReplayWait, TheHostSleepsOnTheClockUntilTheTimeHasPassed)
{
    const struct
    {
        const char* name;
        uint32_t since;
        uint32_t now;
        uint32_t slept;
    } cases[] = {
        {"from the mark", 1000, 1000, 500},
        {"part gone already", 1000, 1300, 200},
        {"all gone", 1000, 1600, 0},
        {"the tick counter wraps inside the wait", 0xFFFFFF00u, 0xFFFFFF00u, 500},
        {"a clock before the mark", 1000, 900, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_FakeNow = c.now;
        g_ClockReads = 0;
        g_Sleeps.clear();
        cMultiplayerManager::WaitSinceTick(c.since, cMultiplayerManager::kReplayOfferLeaveMs, &FakeNow, &FakeSleep);
        uint32_t slept = 0;
        for (uint32_t ms : g_Sleeps)
        {
            EXPECT_GT(ms, 0u);
            slept += ms;
        }
        EXPECT_EQ(slept, c.slept);
        // Every read of the clock but the last is followed by a sleep: no spinning.
        EXPECT_EQ(size_t(g_ClockReads), g_Sleeps.size() + 1);
    }
}

// The registry's screens over a layout of their names; the evaluation's own from its two row files.
class MPEvaluationScreenTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        fs::current_path(m_Work.GetPath());
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && std::string(GetRegistryScreenName(i)) != "MPEvaluationDialog")
                text += Screen(GetRegistryScreenName(i));
        text += Screen("MPEvaluationDialog", "shortcut = Next, 13\n");
        MakeLayout(text);
        // Written by hand as the layout files read: one section per widget, the row's names then numbered.
        fs::create_directories("Inf/Vitrel");
        WriteCrLf("Inf/Vitrel/MPEvaluationItem.inf",
                  Widget("Name", "Text", "TwoDArea = 40, 0, 180, 28\n") + Widget("HQs", "Text", "TwoDArea = 810, 0, 70, 28\n"));
        WriteCrLf("Inf/Vitrel/MPEvaluationEnd.inf",
                  Widget("Result", "Text", "TwoDArea = 312, 60, 400, 40\n") + Widget("Messages", "Text", "TwoDArea = 40, 450, 560, 190\n") +
                      Widget("MessageInput", "EditField", "MaxLength = 80\n") +
                      Widget("MessagesToAll", "RadioButton", "TwoDArea = 510, 650, 110, 16\nGroup = 1\n") +
                      Widget("MessagesToTeamMates", "RadioButton", "TwoDArea = 510, 670, 110, 16\nGroup = 1\n") +
                      Buttons({"ReplayGame", "Next"}));
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        m_Interface = new cUserInterface();
        game->SetUserInterface(m_Interface);
        m_Interface->Init();
    }
    void TearDown() override
    {
        if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
            manager->LeaveSession();
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        DialogLayoutFixture::TearDown();
        Platform::SetConfigurationFolder({});
        fs::current_path(m_Saved);
    }
    static void WriteCrLf(const std::string& path, const std::string& text)
    {
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary) << lines;
    }
    cMPEvaluationDialog& Evaluation()
    {
        auto* found = dynamic_cast<cMPEvaluationDialog*>(m_Interface->GetScreenRegistry()->GetReference("MPEvaluationDialog"));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    static cVitrelWidget* Widget(const char* name) { return ScreenNamed("MPEvaluationDialog")->FindWidget(cString(name)); }
    using DialogLayoutFixture::Widget;
    static std::string Text(const char* widget) { return GetWidgetText("MPEvaluationDialog", widget).GetText(); }

    cUserInterface* m_Interface = nullptr;
    Platform::TemporaryDirectory m_Work;
    Platform::TemporaryDirectory m_Configuration;
    Platform::Application m_Application{"Qv"};
    fs::path m_Saved = fs::current_path();
};

TEST_F(MPEvaluationScreenTest, TheRowFilesGiveFourNumberedRowsMovedDownAndTheScreenIsTheManagersEvaluation)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    EXPECT_EQ(GetMultiplayerEvaluation(), &evaluation);
    const float offsets[] = {270.0f, 310.0f, 350.0f, 390.0f};
    for (int32_t row = 1; row <= 4; ++row)
    {
        const std::string suffix = "_" + std::to_string(row);
        cVitrelWidget* name = Widget(("Name" + suffix).c_str());
        ASSERT_NE(name, nullptr) << row;
        ASSERT_NE(Widget(("HQs" + suffix).c_str()), nullptr) << row;
        EXPECT_FLOAT_EQ(name->GetTop(), offsets[row - 1]) << row;
        EXPECT_FLOAT_EQ(name->GetLeft(), 40.0f) << row;
    }
    EXPECT_EQ(Widget("Name"), nullptr);
    EXPECT_EQ(Widget("Name_5"), nullptr);
    // The rest keeps its names.
    EXPECT_NE(Widget("ReplayGame"), nullptr);
    EXPECT_NE(Widget("MessageInput"), nullptr);
}

TEST_F(MPEvaluationScreenTest, ShowEvaluationFillsTheRowsOfTheTeamsHidesTheRestAndStartsTheChatToAll)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    SetWidgetText("MPEvaluationDialog", "Messages", cString("old line"));
    evaluation.SetResult(kEvaluationWon);
    evaluation.ShowEvaluation();
    EXPECT_EQ(Text("Result"), "#iMPEVALUATION_WON#");
    // No game: no records, every row hidden.
    for (int32_t row = 1; row <= 4; ++row)
        EXPECT_FALSE(Widget(("Name_" + std::to_string(row)).c_str())->IsVisible()) << row;
    EXPECT_EQ(Text("Messages"), "");
    EXPECT_TRUE(dynamic_cast<cVitrelCheckWidget*>(Widget("MessagesToAll"))->IsChecked());
    EXPECT_FALSE(dynamic_cast<cVitrelCheckWidget*>(Widget("MessagesToTeamMates"))->IsChecked());
    // Two teams: their rows filled and shown, the two below hidden.
    tMPEvaluationRow ann;
    ann.Team = 1;
    ann.Name = cString("Ann");
    ann.HQs = 2;
    tMPEvaluationRow bob = ann;
    bob.Team = 4;
    bob.Name = cString("Bob");
    bob.HQs = 0;
    evaluation.ShowRows({ann, bob});
    const struct
    {
        const char* name;
        const char* hqs;
        bool shown;
    } rows[] = {{"Ann", "2", true}, {"Bob", "0", true}, {"", "", false}, {"", "", false}};
    for (int32_t row = 1; row <= 4; ++row)
    {
        const std::string suffix = "_" + std::to_string(row);
        EXPECT_EQ(Text(("Name" + suffix).c_str()), rows[row - 1].name) << row;
        EXPECT_EQ(Text(("HQs" + suffix).c_str()), rows[row - 1].hqs) << row;
        EXPECT_EQ(Widget(("Name" + suffix).c_str())->IsVisible(), rows[row - 1].shown) << row;
        EXPECT_EQ(Widget(("HQs" + suffix).c_str())->IsVisible(), rows[row - 1].shown) << row;
    }
    // Another code leaves the text as it was.
    evaluation.SetResult(7);
    evaluation.ShowEvaluation();
    EXPECT_EQ(Text("Result"), "#iMPEVALUATION_WON#");
}

TEST_F(MPEvaluationScreenTest, ALostSessionTurnsTheChatOffAndSendsNothing)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    const struct
    {
        int32_t result;
        bool chat;
    } cases[] = {{kEvaluationSessionLost, false}, {kEvaluationLost, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        evaluation.SetResult(c.result);
        evaluation.ShowEvaluation();
        cDialog::HideScreen("MPEvaluationDialog");
        cDialog::ShowScreen("MPEvaluationDialog");
        EXPECT_EQ(Widget("MessageInput")->IsEnabled(), c.chat);
        evaluation.OnFrame();
        EXPECT_EQ(cVitrel::Instance()->GetFocus() == Widget("MessageInput"), c.chat);
    }
    evaluation.SetResult(kEvaluationSessionLost);
    SetWidgetText("MPEvaluationDialog", "MessageInput", cString("hello"));
    evaluation.SendChat();
    EXPECT_EQ(Text("MessageInput"), "hello");
}

TEST_F(MPEvaluationScreenTest, AJoinerGetsTheReplayButtonAndTheGreenLineWhenTheHostsOfferArrives)
{
    cMPEvaluationDialog& evaluation = Evaluation();
    evaluation.SetResult(kEvaluationLost);
    evaluation.ShowEvaluation();
    evaluation.SetReplayAvailable(false);
    cDialog::ShowScreen("MPEvaluationDialog");
    EXPECT_FALSE(Widget("ReplayGame")->IsVisible());
    evaluation.AddChatLine(cString("#c0,255,0#<A>#c255,255,255# gg"));
    // The host's offer as it travels: its class id alone, the message having no properties.
    std::ifstream seed(std::string(QV_TEST_DATA_DIR) + "/messages/replay-game.bin", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(seed), {}};
    const uint32_t id = cMsgReplayGame::GetClassDescriptor()->GetClassId();
    ASSERT_EQ(bytes, (std::vector<uint8_t>{uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)}));
    const uint8_t* cursor = bytes.data();
    cNetworkMessage* offer = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
    ASSERT_NE(dynamic_cast<cMsgReplayGame*>(offer), nullptr);
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    cMultiplayerManager::GetInstance()->OnReliableMessage(offer, 0);
    offer->Release();
    EXPECT_TRUE(evaluation.IsReplayAvailable());
    EXPECT_TRUE(Widget("ReplayGame")->IsVisible());
    EXPECT_EQ(Text("Messages"), "#c0,255,0#<A>#c255,255,255# gg\r\n#c0,255,0##iREPLAYGAMEMESSAGE#");
}

TEST_F(MPEvaluationScreenTest, NextByKeyLeavesAsTheButtonDoes)
{
    for (const bool key : {true, false})
    {
        SCOPED_TRACE(key ? "key" : "button");
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameState(3);
        ASSERT_EQ(game->GetGameState(), 3);
        if (key)
            PressShortcut("MPEvaluationDialog", "Next");
        else
            Press("MPEvaluationDialog", "Next");
        EXPECT_EQ(game->GetGameState(), kRegistryStateFrontEnd);
        EXPECT_EQ(game->GetGameMode(), nullptr);
    }
}

// A person's lost connection: its window answered, the game goes back to state 0 and the multiplayer menu
// shows in place of the main menu (the unattended run would end there).
TEST_F(MPEvaluationScreenTest, ALostConnectionLeadsAPersonBackToTheMultiplayerMenu)
{
    InstallMultiplayerScreens();
    cMultiplayerManager::GetInstance()->OnDisconnectWindowClosed();
    SetMultiplayerScreens(nullptr);
    EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), kRegistryStateFrontEnd);
    EXPECT_TRUE(ScreenNamed("MultiplayerMenu")->IsActive());
    EXPECT_FALSE(ScreenNamed("MainMenu")->IsActive());
    EXPECT_TRUE(ScreenNamed("MainMenuBackground")->IsActive());
}
} // namespace
