// The menus of a running mission as the player meets them: the in-game menu's buttons and the block it
// puts on the game, the shade behind it, the quit and restart questions and what each answer does.
#include <gtest/gtest.h>

#include <string>

#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/InGameMenus.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/Dialog/tests/InGameScreensFixture.h"
#include "Source/UI/HPBar.h"

namespace
{
// Cases share one game object from cQVGame::GetInstance(), so the menu is opened anew before every
// round of a loop instead of relying on what the last round left.
class InGameMenusTest : public InGameScreensFixture
{
protected:
    // The menu as the menu key opens it during play.
    void OpenMenu()
    {
        HideAll();
        cQVGame::GetInstance()->SetGameState(kGameStatePlaying);
        // Hidden a second time because the change of state may put up screens of its own. The
        // cases compare the whole set of shown screens, so one left over would fail them.
        HideAll();
        cDialog::ShowScreen("InGameMenu");
        cDialog::ShowScreen("InGameMenuBackground");
    }
    static bool InputOn(const char* screen) { return !ScreenNamed(screen)->IsInputDisabled(); }
};

TEST_F(InGameMenusTest, TheMenuBlocksTheGameAndBackReleasesItAndLeavesWithTheShade)
{
    cQVGame* game = cQVGame::GetInstance();
    // Two rounds, one with the button and one with the shortcut: both ways out must release the
    // game alike. The round's flag is printed with a failure to tell which way broke.
    for (const bool byKey : {false, true})
    {
        OpenMenu();
        EXPECT_TRUE(game->GetGUIPaused());
        EXPECT_FALSE(InputOn("InGameUI"));
        if (byKey)
            PressShortcut("InGameMenu", "Back");
        else
            Press("InGameMenu", "Back");
        EXPECT_FALSE(game->GetGUIPaused()) << byKey;
        EXPECT_FALSE(Shown("InGameMenu")) << byKey;
        EXPECT_FALSE(Shown("InGameMenuBackground")) << byKey;
        EXPECT_EQ(game->GetGameState(), kGameStatePlaying);
        // The menu takes the input from the screens of play, not just from the one checked above,
        // so all three must have it back or the player returns to a game that ignores him.
        for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts"})
            EXPECT_TRUE(InputOn(screen)) << screen;
    }
}

TEST_F(InGameMenusTest, EachButtonOfTheMenuLeadsToItsScreenAndTheGameStaysBlocked)
{
    struct tCase
    {
        const char* button;
        const char* shows;
    };
    const tCase cases[] = {{"Quit", "InGameQuitMenu"},         {"Restart", "InGameRestartMenu"},
                           {"SaveGame", "SaveGameMenu"},       {"LoadGame", "LoadGameMenu"},
                           {"Objectives", "ObjectivesDialog"}, {"Options", "GraphicsOptionsMenu"}};
    for (const tCase& c : cases)
    {
        OpenMenu();
        // Both marks are set to the opposite of what the menu's buttons should set. The last round
        // presses Options, which leaves them so, and the checks after the loop then prove that
        // LoadGame and Objectives changed them.
        Object<cLoadGameMenu>("LoadGameMenu")->SetReturnScreen(cLoadGameMenu::kReturnMainMenu);
        Registry().GetObjectivesDialog()->SetOpenedFromMenu(false);
        Press("InGameMenu", c.button);
        // Comparing the whole set also shows that the menu itself has gone while the shade stays.
        // For Quit it is exactly InGameQuitMenu and InGameMenuBackground.
        EXPECT_EQ(ShownScreens(), (std::set<std::string>{c.shows, "InGameMenuBackground"})) << c.button;
        EXPECT_TRUE(cQVGame::GetInstance()->GetGUIPaused()) << c.button;
    }
    // The two screens that come back to the menu know it.
    OpenMenu();
    Press("InGameMenu", "LoadGame");
    EXPECT_EQ(Object<cLoadGameMenu>("LoadGameMenu")->GetReturnScreen(), cLoadGameMenu::kReturnInGameMenu);
    PressShortcut("LoadGameMenu", "Back");
    EXPECT_TRUE(Shown("InGameMenu"));
    OpenMenu();
    Press("InGameMenu", "Objectives");
    EXPECT_TRUE(Registry().GetObjectivesDialog()->IsOpenedFromMenu());
}

TEST_F(InGameMenusTest, TheMultiplayerLayoutWithoutRestartLoadAndSaveIsNoFault)
{
    // Counted before anything is pressed, so these cover what was reported while the screens were
    // set up. The fixture's multiplayer layout has just Back, Quit, Options and Objectives.
    EXPECT_EQ(ReportsNaming("Restart"), 0);
    EXPECT_EQ(ReportsNaming("LoadGame"), 0);
    EXPECT_EQ(ReportsNaming("SaveGame"), 0);
    HideAll();
    cDialog::ShowScreen("InGameMenu_Multiplayer");
    Press("InGameMenu_Multiplayer", "Quit");
    EXPECT_TRUE(Shown("InGameQuitMenu"));
    // Outside a multiplayer game the quit menu's Back goes to the single player's menu.
    PressShortcut("InGameQuitMenu", "Back");
    // The shade is missing from the set because this case never showed it; Back brings up the menu
    // alone.
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"InGameMenu"}));
    EXPECT_STREQ(cInGameQuitMenu::QuitQuestion(), "#iAREYOUSURE#");
}

TEST_F(InGameMenusTest, TheShadeCoversTheScreenWithAMarginInHalfTransparentBlack)
{
    cHPBar2d* shade = Object<cInGameMenuBackground>("InGameMenuBackground")->GetShade();
    ASSERT_NE(shade, nullptr);
    // Starting at -10 with a size of 1100, the shade ends at 1090 in both directions, so it
    // overlaps the edges rather than meeting them exactly.
    EXPECT_FLOAT_EQ(shade->GetPosition().x, -10.0f);
    EXPECT_FLOAT_EQ(shade->GetPosition().y, -10.0f);
    EXPECT_FLOAT_EQ(shade->GetWidth(), 1100.0f);
    EXPECT_FLOAT_EQ(shade->GetHeight(), 1100.0f);
    // The top byte is the opacity, 0x80 or 128 of 255, and the three colour bytes are 0, which
    // gives black at about half strength.
    EXPECT_EQ(shade->GetColour(), 0x80000000u);
    EXPECT_FLOAT_EQ(shade->GetFraction(), 1.0f);
}

TEST_F(InGameMenusTest, NoToAnyQuestionLeavesTheMenuWhereItWasWithItsInputAndNoListener)
{
    struct tCase
    {
        const char* menu;
        const char* button;
    };
    const tCase cases[] = {{"InGameQuitMenu", "QuitMenu"},
                           {"InGameQuitMenu", "QuitOS"},
                           {"InGameRestartMenu", "RestartManagement"},
                           {"InGameRestartMenu", "RestartNoManagement"}};
    for (const tCase& c : cases)
    {
        OpenMenu();
        // A mode is set so that the last check can tell whether No left the mission alone; a Yes
        // to QuitMenu would clear it. The level's file does not exist and is not needed, as
        // nothing is loaded here.
        cQVGame::GetInstance()->SetGameMode(new cScenario(cString("levels/Absent.level")));
        cDialog::HideScreen("InGameMenu");
        cDialog::ShowScreen(c.menu);
        // Taken with the menu up but before the question, so the checks compare differences and do
        // not depend on how many listeners the rest of the interface has.
        const int32_t listening = Listeners();
        Press(c.menu, c.button);
        EXPECT_EQ(MessageText(), "#iAREYOUSURE#") << c.button;
        // A question adds two listeners, and both must go with either answer. If one stayed, a
        // later answer to another question could reach this menu too.
        EXPECT_EQ(Listeners(), listening + 2) << c.button;
        EXPECT_FALSE(InputOn(c.menu)) << "asking, " << c.button;
        Answer(kMessageAnswerNo);
        EXPECT_EQ(Listeners(), listening) << c.button;
        EXPECT_TRUE(InputOn(c.menu)) << c.button;
        // The message window must be gone from the set as well, and the menu that asked must not
        // have been closed.
        EXPECT_EQ(ShownScreens(), (std::set<std::string>{c.menu, "InGameMenuBackground"})) << c.button;
        EXPECT_TRUE(m_Quits.empty());
        EXPECT_NE(cQVGame::GetInstance()->GetGameMode(), nullptr) << c.button;
    }
}

TEST_F(InGameMenusTest, QuitToTheMenuClosesTheMissionAndTheFrontEndShowsAndQuitTheProgramEndsIt)
{
    cQVGame* game = cQVGame::GetInstance();
    OpenMenu();
    game->SetGameMode(new cScenario(cString("levels/Absent.level")));
    Press("InGameMenu", "Quit");
    Press("InGameQuitMenu", "QuitMenu");
    // Here the count is taken while the question is up, so the answer brings it down by two
    // instead of back to the same number.
    const int32_t listening = Listeners();
    Answer(kMessageAnswerYes);
    EXPECT_EQ(Listeners(), listening - 2);
    EXPECT_EQ(game->GetGameMode(), nullptr);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_EQ(game->GetGameState(), 0);
    EXPECT_FALSE(game->GetGUIPaused());
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"MainMenu", "MainMenuBackground"}));
    // These screens are no longer shown, but their input must be on again all the same, or the
    // next mission would start with screens that do not react.
    EXPECT_TRUE(InputOn("InGameQuitMenu"));
    EXPECT_TRUE(InputOn("InGameUI"));
    EXPECT_TRUE(m_Quits.empty());

    // The second half runs after the first has closed the mission, so QuitOS is asked without a
    // game mode set.
    OpenMenu();
    Press("InGameMenu", "Quit");
    Press("InGameQuitMenu", "QuitOS");
    Answer(kMessageAnswerYes);
    // The fixture's quit request stores the exit code instead of ending the process. One entry of
    // 0 means the end was asked for once, with code 0.
    EXPECT_EQ(m_Quits, (std::vector<int32_t>{0}));
    EXPECT_TRUE(InputOn("InGameQuitMenu"));
}

TEST_F(InGameMenusTest, RestartWithTheArmyScreenTakesThePointsOfTheAttemptBackAndOpensTheDiary)
{
    cQVGame* game = cQVGame::GetInstance();
    // A campaign's act with a diary page: the diary stays on it.
    Write("inf/campaigns.inf", "[Axis]\n{\n\tAct = \"levels/Absent.level\"\n}\n");
    Write("levels/Absent.desc", "[Info]\n{\n\tName = \"Absent\"\n\tDiary = \"A page.\"\n}\n");
    OpenMenu();
    // The pointer is kept to read the points after the answer, so this restart has to keep the
    // same mode object alive, unlike quitting to the menu, which leaves none.
    auto* mode = new cCampaign(0);
    mode->SetPP(50);
    mode->SetActLevelPP(20);
    game->SetGameMode(mode);
    Press("InGameMenu", "Restart");
    Press("InGameRestartMenu", "RestartManagement");
    Answer(kMessageAnswerYes);
    // The 20 points gained in this attempt come off the total of 50, leaving 30, and the attempt's
    // own count starts again at 0. Without this a player could gather points by restarting.
    EXPECT_EQ(mode->GetPP(), 30);
    EXPECT_EQ(mode->GetActLevelPP(), 0);
    EXPECT_EQ(mode->GetRemainingXPUnitCount(), 0);
    EXPECT_EQ(game->GetGameState(), 0);
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"Diary", "MainMenuBackground"}));
    EXPECT_FALSE(game->GetGUIPaused());
}

TEST_F(InGameMenusTest, ARestartWhoseLevelDoesNotLoadSaysSoAndTheFrontEndStays)
{
    cQVGame* game = cQVGame::GetInstance();
    OpenMenu();
    // No file of this name is written to the work folder, so the load is bound to fail after the
    // old mission has been closed.
    game->SetGameMode(new cScenario(cString("levels/Absent.level")));
    Press("InGameMenu", "Restart");
    Press("InGameRestartMenu", "RestartNoManagement");
    Answer(kMessageAnswerYes);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_EQ(game->GetGameMode(), nullptr);
    EXPECT_EQ(game->GetGameState(), 0);
    EXPECT_EQ(MessageText(), "#iLEVEL_NOT_LOADED#");
    // The message stands over the main menu, so the player has a screen to go on from once he has
    // closed it.
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"MainMenu", "MainMenuBackground", "MessageWindow"}));
    // The question had switched this menu's input off, and the failed load must not leave it off.
    EXPECT_TRUE(InputOn("InGameRestartMenu"));
}
} // namespace
