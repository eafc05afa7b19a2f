/*
 * Checks the two screens that start a skirmish and the story, from a press on a button to its
 * effect on the game and the screens shown. Presses are events fired on the stub layout's widgets;
 * the results are read from the game singleton, the saved profile, the label colours and the set
 * of shown screens. The profile lives in a temporary configuration folder, which has to be set
 * before the base fixture starts and is unset after it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelText.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/StartScreens.h"
#include "Source/UI/Dialog/tests/FrontScreensFixture.h"

namespace
{
class StartScreensTest : public FrontScreensFixture
{
protected:
    void SetUp() override
    {
        // Set first so that profile reads and writes during the base set-up already go to the
        // temporary folder instead of the user's own settings.
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        FrontScreensFixture::SetUp();
        m_Root->Init();
    }
    void TearDown() override
    {
        FrontScreensFixture::TearDown();
        Platform::SetConfigurationFolder({});
    }
    std::vector<std::pair<std::string, std::string>> OwnScreens() const override
    {
        // Both screens get the same widget names, so the tests can run the same steps over each of
        // them.
        const std::string buttons = Widget("DifficultyEasy", "TextButton", "Text = \"Easy\"\n") +
                                    Widget("DifficultyNormal", "TextButton", "Text = \"Normal\"\n") +
                                    Widget("DifficultyHard", "TextButton", "Text = \"Hard\"\n") + Widget("StartGame", "Button") +
                                    Widget("Back", "Button");
        return {{"SkirmishMenu", "shortcut = Back, 27\n" + buttons}, {"StoryModeMenu", "shortcut = Back, 27\n" + buttons}};
    }
    static uint32_t Label(const char* screen, const char* button)
    {
        // The lookup needs the screen's name as well, because the button names occur on both
        // screens. The colour belongs to the text widget inside the button.
        auto* widget = dynamic_cast<cVitrelTextButton*>(cVitrel::Instance()->FindWidget(cString(screen), cString(button)));
        return widget->GetTextWidget().GetTextColor();
    }
    static void Press(const char* screen, const char* widget)
    {
        cVitrel::Instance()->FindWidget(cString(screen), cString(widget))->GetEvents().FireEventToListeners(kDialogLeftPressed);
    }

    Platform::TemporaryDirectory m_Configuration;
    Platform::Application m_Application{"Qv"};
};
} // namespace

TEST_F(StartScreensTest, TheCurrentDifficultysLabelIsWhiteAndAPressWritesIt)
{
    struct tCase
    {
        const char* press; // null: set elsewhere, then shown
        int32_t level;
        uint32_t easy, normal, hard;
    };
    // The first row sets the level through the game, the other two by a press. After a press the
    // screen is not shown again, so the labels have to change at once: white for the current
    // level, opaque black for the other two.
    const tCase cases[] = {
        {nullptr, 1, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u},
        {"DifficultyHard", 2, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu},
        {"DifficultyEasy", 0, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},
    };
    for (const char* screen : {"SkirmishMenu", "StoryModeMenu"})
        for (const tCase& c : cases)
        {
            SCOPED_TRACE(std::string(screen) + " " + (c.press != nullptr ? c.press : "shown"));
            if (c.press == nullptr)
            {
                cQVGame::GetInstance()->SetDifficulty(c.level);
                // Hidden first so that the next call is a real showing, where the labels pick up a
                // level that was set without the screen's buttons.
                cDialog::HideScreen(screen);
                cDialog::ShowScreen(screen);
            }
            else
                Press(screen, c.press);
            EXPECT_EQ(cQVGame::GetInstance()->GetDifficulty(), c.level);
            // Read in the first row too. On the second screen the Easy press before it has left 0
            // in the profile, so the 1 expected here proves that a level set through the game is
            // saved as well.
            EXPECT_EQ(ReadProfileInt(ProfileKeys::kDifficulty), c.level);
            EXPECT_EQ(Label(screen, "DifficultyEasy"), c.easy);
            EXPECT_EQ(Label(screen, "DifficultyNormal"), c.normal);
            EXPECT_EQ(Label(screen, "DifficultyHard"), c.hard);
        }
}

TEST_F(StartScreensTest, BackLeadsToTheNewGameMenu)
{
    for (const char* screen : {"SkirmishMenu", "StoryModeMenu"})
    {
        SCOPED_TRACE(screen);
        HideAll();
        cDialog::ShowScreen(screen);
        Press(screen, "Back");
        EXPECT_EQ(Shown(), std::set<std::string>{"NewGameMenu"});
    }
}

TEST_F(StartScreensTest, ASkirmishLevelThatDoesNotLoadIsToldAndTheScreenStays)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameMode(new cTutorial());
    // Kept to compare addresses afterwards: a failed start must leave this very object installed,
    // not a new mode of the same class.
    cGameModeSeam* mode = game->GetGameMode();
    HideAll();
    cDialog::ShowScreen("SkirmishMenu");
    Press("SkirmishMenu", "StartGame");
    // The message window comes up over the menu, which stays shown, so the player can choose
    // again.
    EXPECT_EQ(Shown(), (std::set<std::string>{"MessageWindow", "SkirmishMenu"}));
    EXPECT_NE(game->GetGameState(), kGameStatePlaying);
    EXPECT_EQ(game->GetGameMode(), mode) << "the game mode is not the skirmish's to change";
}

TEST_F(StartScreensTest, TheStoryStartInstallsTheStoryModeAndQueuesItsIntroBeforeTheDiary)
{
    cQVGame* game = cQVGame::GetInstance();
    // A mode of another class goes in first, so the cast after the press succeeds only if the
    // start has replaced it.
    game->SetGameMode(new cTutorial());
    HideAll();
    cDialog::ShowScreen("StoryModeMenu");
    Press("StoryModeMenu", "StartGame");
    ASSERT_NE(dynamic_cast<cStoryMode*>(game->GetGameMode()), nullptr);
    EXPECT_EQ(Shown(), std::set<std::string>{"DummyMovie"});
    auto* movie = dynamic_cast<cDummyMovie*>(Registry().GetReference("DummyMovie"));
    ASSERT_NE(movie, nullptr);
    // Checked before the entry is read, as index 0 needs a list that is not empty. One entry means
    // that nothing but the intro is queued.
    ASSERT_EQ(movie->GetPlayList().GetCount(), 1);
    EXPECT_STREQ(movie->GetPlayList()[0].GetText(), kStoryIntroEntry);
}
