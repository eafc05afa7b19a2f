/*
 * Checks what follows a finished mission: the loss table, medal and time as plain functions, then
 * the results screen, the end's objectives dialog and the objectives screen on a layout built for
 * the test. The screen tests build a mission from a few rows, hand it to a dialog directly or
 * through a scenario set as the game mode, and read back the text, pictures and visible widgets.
 * Game mode, game state and pause belong to the single game object, so a test that changes them
 * has to put them back for the next one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/Alliance.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// Type and state are plain numbers so that a table can use either the named constants or bare
// values. In the bare ones type 0 is primary, 1 secondary and 2 hidden.
struct tObjectiveRow
{
    int32_t type;
    int32_t state;
    const char* text;
};

// The caller owns the mission returned: it either deletes it or gives it to a game mode.
// Objectives keep the order of the rows, and the long description is the short one followed by "
// long", so a test can tell which of the two a screen printed.
cMission* MakeMission(int32_t state, const std::vector<tObjectiveRow>& rows)
{
    auto* mission = new cMission();
    auto* objectives = new cObjectives();
    for (const tObjectiveRow& row : rows)
    {
        auto* objective = new cObjective();
        objective->SetType(row.type);
        objective->SetShortDescription(cString(row.text));
        objective->SetLongDescription(cString(row.text) + " long");
        objective->SetState(row.state, false);
        objectives->Insert(objective, -1);
    }
    mission->SetObjectives(objectives);
    mission->SetState(state);
    return mission;
}

// Result lines are pairs of text line and picture; this keeps the pictures alone, for tests in
// which the position in the text does not matter.
std::vector<int32_t> Pictures(const std::vector<std::pair<int32_t, int32_t>>& lines)
{
    std::vector<int32_t> pictures;
    for (const auto& line : lines)
        pictures.push_back(line.second);
    return pictures;
}

// What the end's objectives dialog announced, and whether its screen was shown then.
class cEndAnnouncements : public cReferencedObject
{
public:
    explicit cEndAnnouncements(cDialog& dialog) : m_Dialog(dialog)
    {
        // Filtered on the dialog as sender; OnAnnounced checks the class of the message itself.
        GetMessageManager()->AddListener(cMessageListener::Make<&cEndAnnouncements::OnAnnounced>(
            this, cMessageListener::kFilterSender, &dialog, -1, -1));
    }
    ~cEndAnnouncements() override
    {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cEndAnnouncements::OnAnnounced>());
    }
    void OnAnnounced(cRoutedMessage* message)
    {
        EXPECT_EQ(message->GetClassId(), int32_t(cMissionEndDialog::GetClassDescriptor()->GetClassId()));
        // Whether the screen is shown is recorded at the moment of delivery, since it can change
        // before the test reads the list.
        heard.push_back(std::to_string(message->GetMessageNumber()) + (m_Dialog.IsShown() ? " shown" : " hidden"));
    }
    std::vector<std::string> heard;

private:
    cDialog& m_Dialog;
};

class MissionEndTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The widget names have to match what the dialogs look up. The medal starts hidden, so
        // seeing it means that the dialog showed it.
        std::string results = Widget("Title", "Text") + Widget("Time", "Text") + Widget("MissionName", "Text") +
                              Widget("Saves", "Text") + Widget("GainedPP", "Text") + Widget("TotalPP", "Text") +
                              Widget("Medal", "Image", "Visible = 0\n") + Widget("Background", "Image") +
                              Widget("Replay", "Button") + Widget("Load", "Button") + Widget("Next", "Button") +
                              Widget("Menu", "Button") +
                              Widget("Objective", "LongText", "TwoDArea = 40, 100, 400, 300\n") +
                              Widget("ObjectivesScrollBar", "ScrollBar", "TwoDArea = 444, 100, 16, 300\n");
        std::string objectives = Widget("Objectives", "LongText", "TwoDArea = 40, 100, 400, 300\n") +
                                 Widget("ObjectivesScrollBar", "ScrollBar", "TwoDArea = 444, 100, 16, 300\n") +
                                 Widget("Back", "Button");
        for (int32_t i = 1; i <= 10; ++i)
        {
            // The icons start at y 81 for number 1 and go down by one each. The scroll test passes
            // that 81 as the top of the first line.
            results += Widget("Objective" + std::to_string(i), "Text") +
                       Widget("ObjectiveResult" + std::to_string(i), "Image", "Pos = 20, " + std::to_string(80 + i) + "\n");
            objectives += Widget("ObjectiveResult" + std::to_string(i), "Image", "Pos = 20, " + std::to_string(80 + i) + "\n");
        }
        std::string ends;
        // The rows of this dialog count from 0 to 7, while the icons of the two other screens
        // count from 1 to 10.
        for (int32_t i = 0; i < 8; ++i)
            ends += Widget("ObjectiveText" + std::to_string(i), "Text") + Widget("ObjectiveIcon" + std::to_string(i), "Image");
        // The screens without widgets are there to be activated or deactivated when a dialog is
        // left. Back is the one shortcut of ObjectivesDialog, and a test below relies on finding
        // it at index 0.
        MakeLayout(Screen("MissionEndDialog2", results) + Screen("ObjectivesDialog", "shortcut = Back, 27\n" + objectives) +
                   Screen("MissionEndDialog", ends + Widget("OK", "Button")) + Screen("InGameMenu") +
                   Screen("InGameMenu_Multiplayer") + Screen("InGameMenuBackground") + Screen("MainMenuBackground") +
                   Screen("MainMenu") + Screen("Diary") + Screen("LoadGameMenu"));
    }
};

TEST(MissionResults, CategoriesFallIntoTheirRowsOfTheLossTable)
{
    struct tCase
    {
        int32_t category;
        int32_t row;
    };
    // Nine categories have a row of their own. Any other value tried here falls into row 10: 35 is
    // not rounded to a neighbour, and 0 and -1 do not index outside the table.
    const tCase cases[] = {{60, 1}, {70, 2}, {20, 3}, {10, 4}, {50, 5}, {40, 6}, {30, 7}, {90, 8}, {80, 9}, {0, 10}, {35, 10}, {-1, 10}};
    for (const tCase& c : cases)
        EXPECT_EQ(UnitCategoryRow(c.category), c.row) << c.category;
}

TEST(MissionResults, TheLossTableCountsHostileDeadFriendlyAliveAndFriendlyDeadWithTheirTotals)
{
    struct tCase
    {
        int32_t relation;
        bool alive;
        int32_t category;
        int32_t enemyLost, ownLost, ownLeft;
        bool remembered;
    };
    // Relation -1 is hostile and 1 friendly; 0 and 2 are neither and leave the table untouched. A
    // living enemy is not counted, and the result of Count is true just for the living friendly
    // unit.
    const tCase cases[] = {
        {-1, false, 70, 1, 0, 0, false}, {-1, true, 70, 0, 0, 0, false}, {1, true, 90, 0, 0, 1, true},
        {1, false, 40, 0, 1, 0, false},  {0, false, 40, 0, 0, 0, false}, {2, true, 40, 0, 0, 0, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.relation) + (c.alive ? " alive " : " dead ") + std::to_string(c.category));
        tMissionLosses losses;
        EXPECT_EQ(losses.Count(c.relation, c.alive, c.category), c.remembered);
        const int32_t row = UnitCategoryRow(c.category);
        EXPECT_EQ(losses.enemyLosses[row], c.enemyLost);
        EXPECT_EQ(losses.ownLosses[row], c.ownLost);
        EXPECT_EQ(losses.ownRemaining[row], c.ownLeft);
        // A counted unit goes into its category's row and into the total row of the same column,
        // so the three totals together come to 1 for a counted unit and 0 for one left out.
        EXPECT_EQ(losses.enemyLosses[kLossTableTotalRow] + losses.ownLosses[kLossTableTotalRow] +
                      losses.ownRemaining[kLossTableTotalRow],
                  c.enemyLost + c.ownLost + c.ownLeft);
    }
}

TEST(MissionResults, AUnitWhoseTeamWasTakenCountsByItsLastTeamAndAsFallen)
{
    cAlliance alliances;
    // The player is team 1; team 3 its enemy, team 2 its ally.
    alliances.Set(1, 3, -1);
    alliances.Set(1, 2, 1);
    // The player's own team needs its entry as well, because the units of team 1 are judged by the
    // same relation table as all others.
    alliances.Set(1, 1, 1);
    struct tCase
    {
        int32_t team, lastTeam;
        bool bodyAlive;
        int32_t enemyLost, ownLost, ownLeft;
    };
    // Team 0 means that the unit's team was taken, and the last team then decides the side. Team 0
    // with last team 3 is an enemy loss even though the body lives, whereas team 3 with a living
    // body counts nowhere. When the team is still set it decides, whatever the last team is. With
    // both at 0 there is no side and nothing is counted.
    const tCase cases[] = {
        {0, 3, true, 1, 0, 0}, {0, 3, false, 1, 0, 0}, {3, 0, false, 1, 0, 0}, {3, 3, true, 0, 0, 0},
        {0, 1, true, 0, 1, 0}, {1, 1, true, 0, 0, 1},  {2, 0, false, 0, 1, 0}, {0, 0, false, 0, 0, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.team) + " last " + std::to_string(c.lastTeam) + (c.bodyAlive ? " alive" : " dead"));
        tMissionLosses losses;
        // The second argument is the player's team, from whose side the relation is taken; the
        // category 40 is the same throughout, as only the totals are compared.
        losses.CountUnit(alliances, 1, c.team, c.lastTeam, c.bodyAlive, 40);
        EXPECT_EQ(losses.enemyLosses[kLossTableTotalRow], c.enemyLost);
        EXPECT_EQ(losses.ownLosses[kLossTableTotalRow], c.ownLost);
        EXPECT_EQ(losses.ownRemaining[kLossTableTotalRow], c.ownLeft);
    }
}

TEST(MissionResults, TheMedalIsTheGreatestLimitNotAboveThePointsAndTheFirstOfEqualOnes)
{
    // A description as the format writes it: "Medal" sections inside "Info", limits as numbers.
    const char* text = "[Info]\r\n{\r\nName = \"Sample\"\r\n"
                       "[Medal]\r\n{\r\nLimit = 100\r\nLarge = \"first100\"\r\n}\r\n"
                       "[Medal]\r\n{\r\nLimit = 300\r\nLarge = \"only300\"\r\n}\r\n"
                       "[Medal]\r\n{\r\nLimit = 100.9\r\nLarge = \"second100\"\r\n}\r\n"
                       "[medal]\r\n{\r\nLimit = 200\r\nLarge = \"other case\"\r\n}\r\n"
                       "[Medal]\r\n{\r\nLarge = \"no limit\"\r\n}\r\n}\r\n";
    struct tCase
    {
        int32_t points;
        const char* large; // null: none
    };
    // A section without a limit counts as 0, so 99 points reach it and -1 reaches none. 100.9 is
    // cut to 100: kept whole, it would beat the first section at 299 points, but as an equal it
    // loses to the earlier one. The lower-case section with limit 200 is not considered, or 299
    // points would have chosen it.
    const tCase cases[] = {{-1, nullptr}, {0, "no limit"}, {99, "no limit"}, {100, "first100"}, {299, "first100"}, {300, "only300"}, {5000, "only300"}};
    for (const tCase& c : cases)
    {
        // The medal returned is a section inside this file object, so the file has to stay alive
        // until its entry has been read.
        cInfFile file(cString("levels/x.desc"), cString(text));
        cInfSection* info = file.GetRoot().FindSection("Info");
        ASSERT_NE(info, nullptr);
        cInfSection* medal = ChooseMissionMedal(*info, c.points);
        if (c.large == nullptr)
        {
            EXPECT_EQ(medal, nullptr) << c.points;
            continue;
        }
        ASSERT_NE(medal, nullptr) << c.points;
        EXPECT_EQ(std::string(medal->FindEntry("Large")->GetValue(0).Text.GetText()), c.large) << c.points;
    }
}

TEST(MissionResults, TheTimeIsMinutesAndSecondsOfWholeSeconds)
{
    struct tCase
    {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, so 59.99 stays at 00:59. There are no hours: 6000 seconds are 100
    // minutes and the field grows to three digits. A negative time shows as zero.
    const tCase cases[] = {{0.0f, "00:00"}, {16.13f, "00:16"}, {59.99f, "00:59"}, {60.0f, "01:00"}, {6000.0f, "100:00"}, {-3.0f, "00:00"}};
    for (const tCase& c : cases)
        EXPECT_EQ(std::string(FormatMissionTime(c.seconds).GetText()), c.text) << c.seconds;
}

TEST_F(MissionEndTest, TheResultsListTheObjectivesByTheMissionsOutcome)
{
    // The rows mix types and states to show both the sorting by type and the filter: the primary
    // not given and the cancelled secondary are missing from both texts, whatever the outcome.
    const std::vector<tObjectiveRow> rows = {{kObjectivePrimary, kObjectiveCompleted, "P1"},
                                             {kObjectiveSecondary, kObjectiveFailed, "S1"},
                                             {kObjectivePrimary, kObjectiveNotGiven, "P0"},
                                             {kObjectiveSecondary, kObjectiveCancelled, "S4"},
                                             {kObjectiveHidden, kObjectiveGiven, "H1"},
                                             {kObjectiveHidden, kObjectiveCompleted, "H2"}};
    struct tCase
    {
        int32_t state;
        const char* text;
        std::vector<int32_t> pictures;
    };
    // State 2 is a lost mission and lists three lines; the hidden objective that was merely given
    // stays secret. State 1 is a won one and adds it as a fourth line with picture 3.
    const tCase cases[] = {
        {2, "#c255,255,255##iOBJECTIVES_PRIMARY#:\r\n#c192,192,192#P1\r\n\r\n#c255,255,255##iOBJECTIVES_SECONDARY#:\r\n"
            "#c192,192,192#S1\r\n\r\n#c255,255,255##iOBJECTIVES_HIDDEN#:\r\n#c192,192,192#H2",
         {2, 3, 2}},
        // Won: the hidden ones not completed are shown too, with the picture of a failed one.
        {1, "#c255,255,255##iOBJECTIVES_PRIMARY#:\r\n#c192,192,192#P1\r\n\r\n#c255,255,255##iOBJECTIVES_SECONDARY#:\r\n"
            "#c192,192,192#S1\r\n\r\n#c255,255,255##iOBJECTIVES_HIDDEN#:\r\n#c192,192,192#H1\r\n#c192,192,192#H2",
         {2, 3, 3, 2}},
    };
    // The dialog is used for both cases, so BuildObjectives has to start afresh: lines kept from
    // the first case would make seven pictures in the second instead of four.
    cMissionEndDialog2 dialog(cString("MissionEndDialog2"));
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        cMission* mission = MakeMission(c.state, rows);
        dialog.BuildObjectives(*mission);
        EXPECT_EQ(std::string(dialog.GetObjectiveText().GetText()), c.text);
        EXPECT_EQ(Pictures(dialog.GetResultLines()), c.pictures);
        const size_t listed = c.pictures.size();
        // Icons are numbered from 1. With three listed, icons 1 to 3 are visible and 4 to 10 have
        // to be hidden.
        for (int32_t row = 1; row <= 10; ++row)
            EXPECT_EQ(ScreenNamed("MissionEndDialog2")->FindWidget(cString(("ObjectiveResult" + std::to_string(row)).c_str()))->IsVisible(),
                      size_t(row) <= listed)
                << row;
        mission->Delete();
    }
}

TEST_F(MissionEndTest, TheResultsShowTenObjectivesAtMost)
{
    std::vector<tObjectiveRow> rows;
    // Eleven names, one more than the screen has rows for, so the limit has to drop exactly the
    // last.
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    for (const char* name : names)
        rows.push_back({kObjectivePrimary, kObjectiveGiven, name});
    cMission* mission = MakeMission(1, rows);
    cMissionEndDialog2 dialog(cString("MissionEndDialog2"));
    dialog.BuildObjectives(*mission);
    EXPECT_EQ(dialog.GetResultLines().size(), 10u);
    const std::string text = dialog.GetObjectiveText().GetText();
    // The colour code is part of the search because the heading #iOBJECTIVES_PRIMARY# contains a J
    // of its own.
    EXPECT_NE(text.find("#c192,192,192#J"), std::string::npos);
    EXPECT_EQ(text.find("#c192,192,192#K"), std::string::npos);
    mission->Delete();
}

TEST_F(MissionEndTest, TheOutcomeDecidesTheMedalTheButtonsAndThePointsShown)
{
    // The mission's description as the format writes it, beside its level.
    Platform::TemporaryDirectory levels;
    const std::string level = levels.GetPath() + "/Mission.level";
    // The unnamed stream is closed at the end of this statement, so the description is on disk
    // before the dialog looks for it. The level file itself is not written; its path serves to
    // find the description next to it.
    std::ofstream(levels.GetPath() + "/Mission.desc", std::ios::binary)
        << "[Info]\r\n{\r\nName = \"Hill 112\"\r\n[Medal]\r\n{\r\nLimit = 100\r\nLarge = \"medal.tga\"\r\n}\r\n}\r\n";
    struct tCase
    {
        int32_t state;
        int32_t points;
        bool medal;
        bool load;
        const char* total;
    };
    // Won with 150 points passes the medal's limit of 100, won with 50 does not. A lost mission
    // gives no medal even with 150, offers Load, and shows the total without its points: 500 - 150
    // = 350.
    const tCase cases[] = {{1, 150, true, false, "500"}, {1, 50, false, false, "500"}, {2, 150, false, true, "350"}};
    cQVGame* game = cQVGame::GetInstance();
    cMissionEndDialog2 dialog(cString("MissionEndDialog2"));
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " with " + std::to_string(c.points));
        auto* mode = new cScenario(cString(level.c_str()));
        mode->SetMission(MakeMission(c.state, {}));
        mode->SetPP(500);
        mode->SetActLevelPP(c.points);
        mode->SetActLevelMaxPP(300);
        game->SetGameMode(mode);
        EXPECT_TRUE(dialog.ShowResults());
        // The cast is not checked, so the lambda works just for the names of text widgets that the
        // layout contains.
        auto text = [&](const char* widget) {
            return std::string(cString(dynamic_cast<cVitrelText*>(dialog.FindWidget(widget))->GetText()).GetText());
        };
        EXPECT_EQ(text("MissionName"), "Hill 112");
        EXPECT_EQ(text("Title"), c.state == 1 ? "#iMISSION_SUCCESSFUL#" : "#iMISSION_FAILED_CAPS#");
        // The points gained are shown against the level's maximum in either outcome, such as
        // 150/300; a loss changes the total and not this line.
        EXPECT_EQ(text("GainedPP"), std::to_string(c.points) + "/300");
        EXPECT_EQ(text("TotalPP"), c.total);
        EXPECT_EQ(dialog.FindWidget("Medal")->IsVisible(), c.medal);
        EXPECT_EQ(dialog.FindWidget("Load")->IsVisible(), c.load);
        EXPECT_FALSE(dialog.FindWidget("Next")->IsVisible()) << "a scenario has no next mission";
        EXPECT_TRUE(dialog.FindWidget("Replay")->IsVisible() && dialog.FindWidget("Menu")->IsVisible());
        // The game releases the mode here, and the mission was handed to the mode, so the test
        // deletes neither. The dialog stays and is used again with the next mode.
        game->SetGameMode(nullptr);
    }
}

TEST_F(MissionEndTest, ReplayTakesBackExactlyTheMissionsPointsAndOpensTheDiary)
{
    cQVGame* game = cQVGame::GetInstance();
    auto* mode = new cScenario(cString("levels/none.level"));
    mode->SetMission(MakeMission(1, {}));
    mode->SetPP(700);
    mode->SetActLevelPP(250);
    game->SetGameMode(mode);
    // Any state but 0 would do; it makes the change to 0 after the replay visible.
    game->SetGameState(3);
    cMissionEndDialog2 dialog(cString("MissionEndDialog2"));
    dialog.GetScreen()->ActivateScreen();
    dialog.FindWidget("Replay")->GetEvents().FireEventToListeners(11);
    // The total already includes the mission's points, so the replay subtracts them: 700 - 250 =
    // 450. The mission's own points then drop to 0, so they cannot be taken off a second time.
    EXPECT_EQ(mode->GetPP(), 450);
    EXPECT_EQ(mode->GetActLevelPP(), 0);
    EXPECT_EQ(game->GetGameState(), 0);
    EXPECT_FALSE(dialog.IsShown());
    // Both screens are checked because Replay and Menu leave the results by different ways: Replay
    // goes to the diary and must not open the main menu.
    EXPECT_TRUE(ScreenNamed("Diary")->IsActive());
    EXPECT_FALSE(ScreenNamed("MainMenu")->IsActive());
    // "Menu" of a scenario leaves at once: the front end, and the game mode released.
    dialog.GetScreen()->ActivateScreen();
    dialog.FindWidget("Menu")->GetEvents().FireEventToListeners(11);
    EXPECT_EQ(game->GetGameMode(), nullptr);
    // The diary opened by the replay and the changed game state would otherwise carry over into
    // the next test.
    ScreenNamed("Diary")->DeactivateScreen();
    game->SetGameState(kGameStateEditing);
}

TEST_F(MissionEndTest, WithoutAGameModeNothingIsReadAndTheFrontEndFollows)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameMode(nullptr);
    // Starts from the playing state so that the fall back to 0 can be seen. ShowResults reports
    // the missing mode by returning false and leaves the objective text empty.
    game->SetGameState(kGameStatePlaying);
    cMissionEndDialog2 dialog(cString("MissionEndDialog2"));
    EXPECT_FALSE(dialog.ShowResults());
    EXPECT_EQ(game->GetGameState(), 0);
    EXPECT_TRUE(dialog.GetObjectiveText().IsEmpty());
    game->SetGameState(kGameStateEditing);
}

TEST_F(MissionEndTest, TheEndsObjectivesDialogListsEightRowsAtMostInThreeWalks)
{
    struct tCase
    {
        const char* name;
        std::vector<tObjectiveRow> rows;
        std::vector<std::string> texts; // the rows shown, in order
        std::vector<int32_t> pictures;
    };
    // The walks go over primary, secondary and hidden in turn, so S, H, P comes out as P, S, H.
    // The picture is the number of the state. Unlike the results screen, a primary with state 0 is
    // listed here, while a hidden one needs state 2. The ninth primary has state 2, so its picture
    // would give it away if it took a row.
    const tCase cases[] = {
        {"only hidden ones not completed", {{2, 1, "H1"}, {2, 3, "H3"}}, {}, {}},
        {"a primary never given is listed with picture 0", {{1, 1, "S"}, {2, 2, "H"}, {0, 0, "P"}}, {"P", "S", "H"}, {0, 1, 2}},
        {"nine primaries: the first eight",
         {{0, 1, "1"}, {0, 1, "2"}, {0, 1, "3"}, {0, 1, "4"}, {0, 1, "5"}, {0, 1, "6"}, {0, 1, "7"}, {0, 1, "8"}, {0, 2, "9"}},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    cMissionEndDialog dialog(cString("MissionEndDialog"));
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMission* mission = MakeMission(1, c.rows);
        // Rows that the mission does not fill have to be hidden by this call, as the first case
        // expects none to be visible.
        dialog.FillRows(mission);
        std::vector<std::string> texts;
        std::vector<int32_t> pictures;
        for (int32_t row = 0; row < 8; ++row)
        {
            auto* text = dynamic_cast<cVitrelText*>(dialog.FindWidget(("ObjectiveText" + std::to_string(row)).c_str()));
            auto* icon = dynamic_cast<cVitrelImage*>(dialog.FindWidget(("ObjectiveIcon" + std::to_string(row)).c_str()));
            ASSERT_TRUE(text != nullptr && icon != nullptr);
            // Text and icon of a row have to be switched together, or an icon would stand beside
            // an empty line.
            EXPECT_EQ(text->IsVisible(), icon->IsVisible());
            if (!text->IsVisible())
                continue;
            texts.push_back(cString(text->GetText()).GetText());
            pictures.push_back(icon->GetPictureIndex());
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(pictures, c.pictures);
        mission->Delete();
    }
}

TEST_F(MissionEndTest, TheEndsObjectivesDialogAnnouncesItsShowingAndItsClosingOnceLeft)
{
    cQVGame::GetInstance()->SetGameMode(nullptr);
    // The listener keeps a reference to the dialog and is therefore declared after it, so that it
    // is destroyed first.
    cMissionEndDialog dialog(cString("MissionEndDialog"));
    cEndAnnouncements announcements(dialog);
    dialog.GetScreen()->ActivateScreen();
    dialog.FindWidget("OK")->GetEvents().FireEventToListeners(11);
    // Message 0 comes while the screen is already shown, message 1 once it is hidden. A listener
    // may therefore open another screen on 1 without finding this one still in front.
    EXPECT_EQ(announcements.heard, (std::vector<std::string>{"0 shown", "1 hidden"}));
}

TEST_F(MissionEndTest, TheObjectivesScreenListsWhatWasGivenInWhiteAndGrey)
{
    // The order given is not the order shown. Cancelled P4, hidden H1 that is not completed, and
    // P0 that was never given are left out, while the failed S3 stays on the list.
    const std::vector<tObjectiveRow> rows = {{kObjectiveSecondary, kObjectiveFailed, "S3"},
                                             {kObjectivePrimary, kObjectiveCancelled, "P4"},
                                             {kObjectivePrimary, kObjectiveGiven, "P1"},
                                             {kObjectiveHidden, kObjectiveGiven, "H1"},
                                             {kObjectiveHidden, kObjectiveCompleted, "H2"},
                                             {kObjectivePrimary, kObjectiveNotGiven, "P0"}};
    cObjectivesDialog dialog(cString("ObjectivesDialog"));
    cMission* mission = MakeMission(0, rows);
    dialog.BuildObjectives(*mission);
    EXPECT_EQ(std::string(dialog.GetObjectiveText().GetText()),
              "#iOBJECTIVES_PRIMARY#:\r\n\r\n#c255,255,255#P1\r\n#c128,128,128#P1 long\r\n\r\n"
              "#iOBJECTIVES_SECONDARY#:\r\n\r\n#c255,255,255#S3\r\n#c128,128,128#S3 long\r\n\r\n"
              "#iOBJECTIVES_HIDDEN#:\r\n\r\n#c255,255,255#H2\r\n#c128,128,128#H2 long");
    // The pictures follow the sections, not the rows: given 1 for P1, failed 3 for S3, completed 2
    // for H2.
    EXPECT_EQ(Pictures(dialog.GetResultLines()), (std::vector<int32_t>{1, 3, 2}));
    mission->Delete();
    // With nothing to list, the hidden section must not leave a bare heading. As the dialog still
    // holds the previous mission's text, this also shows that an empty result clears it.
    cMission* hiddenOnly = MakeMission(0, {{kObjectiveHidden, kObjectiveGiven, "H"}});
    dialog.BuildObjectives(*hiddenOnly);
    EXPECT_TRUE(dialog.GetObjectiveText().IsEmpty());
    EXPECT_TRUE(dialog.GetResultLines().empty());
    hiddenOnly->Delete();
}

TEST_F(MissionEndTest, ScrollingHandsTheIconsToTheLinesInViewFromTheFirstIconOn)
{
    cObjectivesDialog dialog(cString("ObjectivesDialog"));
    auto* bar = dynamic_cast<cVitrelScrollBar*>(dialog.FindWidget("ObjectivesScrollBar"));
    ASSERT_NE(bar, nullptr);
    bar->SetSteps(40);
    // (line, picture) of four objectives; ten lines in view (no long text to say otherwise).
    const std::vector<std::pair<int32_t, int32_t>> lines = {{0, 2}, {3, 1}, {6, 3}, {14, 2}};
    struct tCase
    {
        float scroll;
        std::vector<std::pair<int32_t, int32_t>> icons; // (picture, line in view) of icons 1, 2, ...
    };
    const tCase cases[] = {
        {0.0f, {{2, 0}, {1, 3}, {3, 6}}},
        {2.6f, {{1, 0}, {3, 3}}},
        {6.0f, {{3, 0}, {2, 8}}},
        {15.0f, {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.scroll);
        bar->SetValue(c.scroll);
        // The widget name for the long text exists nowhere in the layout, which makes the function
        // fall back to ten lines in view. 81 is the y of the first line and the last 20 the height
        // of a line.
        PlaceResultIcons(dialog, "ObjectivesScrollBar", "NoLongText", "ObjectiveResult", lines, 20.0f, 81.0f, 20);
        for (int32_t k = 1; k <= 10; ++k)
        {
            auto* icon = dynamic_cast<cVitrelImage*>(dialog.FindWidget(("ObjectiveResult" + std::to_string(k)).c_str()));
            ASSERT_NE(icon, nullptr);
            // An icon does not belong to a fixed objective: icon 1 takes the first objective in
            // view, and those not needed are hidden.
            const bool used = size_t(k) <= c.icons.size();
            EXPECT_EQ(icon->IsVisible(), used) << k;
            if (!used)
                continue;
            EXPECT_EQ(icon->GetPictureIndex(), c.icons[size_t(k - 1)].first) << k;
            EXPECT_FLOAT_EQ(icon->GetImagePos().y, 81.0f + 20.0f * float(c.icons[size_t(k - 1)].second)) << k;
        }
    }
}

TEST_F(MissionEndTest, TheObjectivesScreensBackReturnsWhereItWasOpenedFrom)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameMode(nullptr);
    cObjectivesDialog dialog(cString("ObjectivesDialog"));
    struct tCase
    {
        bool fromMenu;
        const char* back; // the key or the button
        bool menuShown;
        bool backgroundShown;
        bool blocked;
    };
    // The key and the button have to behave alike, so both ways of opening are run with both ways
    // of leaving. The dialog is one and the same, and a direct opening after one from the menu
    // shows that the flag does not stick.
    const tCase cases[] = {{true, "button", true, true, true}, {false, "button", false, false, false},
                           {true, "Back", true, true, true},   {false, "Back", false, false, false}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.fromMenu ? "from the menu by " : "directly by ") + c.back);
        dialog.SetOpenedFromMenu(c.fromMenu);
        dialog.GetScreen()->ActivateScreen();
        // While the screen is shown, the background is up and the game is paused in either case;
        // the difference comes only on leaving.
        EXPECT_TRUE(ScreenNamed("InGameMenuBackground")->IsActive());
        EXPECT_TRUE(game->GetGUIPaused());
        if (std::string(c.back) == "button")
            dialog.FindWidget("Back")->GetEvents().FireEventToListeners(11);
        else
            dialog.GetScreen()->GetShortcuts().GetAt(0)->GetHandlers().FireEventToListeners(19);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_EQ(ScreenNamed("InGameMenu")->IsActive(), c.menuShown);
        // No game mode is set in this test, and then it is the single-player menu that returns.
        EXPECT_FALSE(ScreenNamed("InGameMenu_Multiplayer")->IsActive());
        EXPECT_EQ(ScreenNamed("InGameMenuBackground")->IsActive(), c.backgroundShown);
        // Going back to the menu keeps the pause, because the menu needs it too. Going back to the
        // game has to lift it, or the game would stand still with no screen open.
        EXPECT_EQ(game->GetGUIPaused(), c.blocked);
        // The cases that end in the menu leave it, its background and the pause behind; without
        // this clean-up the next direct opening would start from those.
        ScreenNamed("InGameMenu")->DeactivateScreen();
        ScreenNamed("InGameMenuBackground")->DeactivateScreen();
        game->PauseForInterface(false);
    }
}
} // namespace
