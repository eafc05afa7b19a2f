// The front end's screens as a person meets them: the main menu, its background and the blank screen, the
// hubs, the campaign start with its difficulty, the scenario list, the diary and the epilogue. Each test
// runs in a work folder of its own with a fresh profile and the registry of a game's interface root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/WString.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/CampaignStart.h"
#include "Source/UI/Dialog/Diary.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/Epilogue.h"
#include "Source/UI/Dialog/HubMenus.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScenarioMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace fs = std::filesystem;

namespace
{

// Drives the front end through its registry objects and events, without drawing a picture. SetUp
// composes a layout text, a test may then write its data files, and Start makes the layout and the
// interface from them. From there a test shows a screen, presses widgets or shortcuts, sets the
// animation clock and fires a screen's before-draw event by hand, then compares the active
// screens, the game mode's class and the profile. Game, clock, settings and film request are
// reached through global functions, so TearDown or the test itself puts back what it changed
// there.
class FrontEndTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the current folder moves; from the next line on,
        // relative paths such as levels/A.desc land in this test's work folder.
        DialogLayoutFixture::SetUp();
        fs::current_path(m_Work.GetPath());
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        // Screens whose widgets are written out further down. The loop gives other registry
        // screens a bare entry, so a name listed here needs its own block below, or the layout
        // would lack that screen.
        std::set<std::string> own = {"MainMenu", "MainMenuBackground", "NewGameMenu", "OptionsMenu", "CampaignModeMenu",
                                     "DifficultyMenu", "ScenarioMenu", "Diary", "EpilogueDialog", "MessageWindow"};
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        // A name that comes up again in the registry fails the insert, so each screen gets one
        // entry in the layout however many registry slots carry its name.
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && own.count(GetRegistryScreenName(i)) == 0)
                text += Screen(GetRegistryScreenName(i));
        // Ok, Yes and No are all in the layout; which of them show depends on the message. The
        // allied warning, for one, shows Ok and hides Yes.
        text += Screen("MessageWindow", "shortcut = Escape, 27\nshortcut = Space, 32\nshortcut = Enter, 13\n" +
                                            Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                            Buttons({"Ok", "Yes", "No"}));
        // The shortcut here is called Exit, not Back as in the hubs, because pressing it asks the
        // same question as the Exit button. 27 is the key code of Escape.
        text += Screen("MainMenu", "shortcut = Exit, 27\n" +
                                       Buttons({"New", "Load", "Multiplayer", "Tutorial", "Options", "Credits", "Exit"}));
        text += Screen("MainMenuBackground", Widget("Background", "Image", "TwoDArea = 0, 0, 1024, 768\n") +
                                                 Widget("Version", "Text", "TwoDArea = 0, 740, 300, 20\n"));
        text += Screen("NewGameMenu", "shortcut = Back, 27\n" + Buttons({"StoryMode", "Campaign", "Scenario", "Back"}));
        text += Screen("OptionsMenu", "shortcut = Back, 27\n" + Buttons({"Graphics", "Sound", "Game", "Controls", "Back"}));
        text += Screen("CampaignModeMenu", "shortcut = Back, 27\n" + Buttons({"StartAxis", "StartAllied", "Back"}));
        text += Screen("DifficultyMenu", "shortcut = Back, 27\n" + Buttons({"Easy", "Normal", "Hard", "Back"}));
        // The three radio buttons share group 1. The difficulty test relies on one of them being
        // checked at a time.
        text += Screen("ScenarioMenu",
                       "shortcut = Back, 27\nshortcut = Start, 13\n" +
                           Widget("Selection", "Image", "TwoDArea = 60, 120, 300, 20\n") +
                           Widget("List", "ListBox", "TwoDArea = 60, 120, 300, 400\n") +
                           Widget("Image", "Image", "TwoDArea = 420, 120, 256, 192\n") +
                           Widget("Description", "Text", "TwoDArea = 420, 330, 520, 190\n") +
                           Widget("DifficultyEasy", "RadioButton", "Group = 1\nTwoDArea = 0, 0, 10, 10\n") +
                           Widget("DifficultyNormal", "RadioButton", "Group = 1\nTwoDArea = 0, 0, 10, 10\n") +
                           Widget("DifficultyHard", "RadioButton", "Group = 1\nTwoDArea = 0, 0, 10, 10\n") +
                           Buttons({"StartGame", "Back"}));
        // Two text areas make a spread: Text2 on the left at x 80 and Text on the right at x 544.
        // The photo takes the left half, where Text2 also lies.
        text += Screen("Diary", "shortcut = Next, 13\n" + Widget("Photo", "Image", "TwoDArea = 0, 0, 400, 520\n") +
                                    Widget("Text", "LongText", "TwoDArea = 544, 100, 400, 520\n") +
                                    Widget("Text2", "LongText", "TwoDArea = 80, 100, 400, 520\n") +
                                    Buttons({"PrevPage", "NextPage", "MainMenu", "Next", "PreviousEpilogue", "NextEpilogue"}));
        text += Screen("EpilogueDialog", Widget("Image", "Image", "TwoDArea = 0, 0, 10, 10\n") +
                                             Widget("Text", "Text", "TwoDArea = 0, 0, 10, 10\n") + Buttons({"Previous", "Next"}));
        m_Layout = text;
    }
    // The files the screens read are written first: the registry's screens read theirs when made.
    void Start()
    {
        // The layout has to exist before the interface is made, since Init brings up the registry
        // whose screens look for their widgets in it. Files a test wants read at that moment must
        // be written before Start is called.
        MakeLayout(m_Layout);
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetGameState(kGameStateEditing);
        m_Interface = new cUserInterface();
        game->SetUserInterface(m_Interface);
        m_Interface->Init();
        // A quit is recorded with its exit code instead of ending the test process, so a test can
        // check both that it came and which code it had.
        cMainMenu::SetQuitRequest([this](int32_t code) { m_Quits.push_back(code); });
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, so it is taken back before the fixture goes.
        cMainMenu::SetQuitRequest(nullptr);
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        DialogLayoutFixture::TearDown();
        Platform::SetConfigurationFolder({});
        // The current folder goes back to where it was while m_Work still exists; the members are
        // destroyed after TearDown has returned.
        fs::current_path(m_Saved);
    }

    // Writes a data file below the current folder and makes its parent folders as needed, so a
    // test can name levels/A.desc without preparing levels.
    static void Write(const std::string& path, const std::string& text)
    {
        if (fs::path(path).has_parent_path())
            fs::create_directories(fs::path(path).parent_path());
        // Line ends are written as CR LF on every platform. The stream is opened in binary mode so
        // that the library adds no second CR on Windows.
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(path, std::ios::binary) << lines;
    }
    cScreenRegistry& Registry() { return *m_Interface->GetScreenRegistry(); }
    // Finds a screen's object by name and by type together: an object with the right name but
    // another class is passed over and the search goes on. It needs the registry, so it may be
    // called after Start and not before.
    template <typename T>
    T& Object(const char* name)
    {
        for (int32_t i = 0; i < Registry().GetScreenObjectCount(); ++i)
            if (Registry().GetScreenObject(i)->GetScreenName() == name)
                if (auto* found = dynamic_cast<T*>(Registry().GetScreenObject(i)))
                    return *found;
        ADD_FAILURE() << name;
        static T* none = nullptr;
        return *none;
    }
    static bool Shown(const char* screen) { return ScreenNamed(screen)->IsActive(); }
    // Gives the active screens in registry order, not in the order they were shown, and a repeated
    // name once. Expected lists must follow that order: the background stands before the main
    // menu, and the message window after both.
    static std::vector<std::string> ShownScreens()
    {
        std::vector<std::string> shown;
        std::set<std::string> seen;
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (seen.insert(GetRegistryScreenName(i)).second && Shown(GetRegistryScreenName(i)))
                shown.emplace_back(GetRegistryScreenName(i));
        return shown;
    }
    static bool WidgetShown(const char* screen, const char* widget)
    {
        return ScreenNamed(screen)->FindWidget(cString(widget))->IsVisible();
    }
    static std::string MessageText()
    {
        auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("MessageWindow")->FindWidget(cString("Text")));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string();
    }
    // Sends the answer to the listeners as if it came from the message window. The window does not
    // have to be open for this, so tests close it first and then answer.
    void Answer(int32_t answer)
    {
        cMessageParameter parameter;
        GetMessageManager()->Dispatch(Registry().GetMessageWindow(), GetMessageWindowClassId(), answer, cString(), &parameter);
    }
    // Sets the animation clock to an absolute time. Nothing else in these tests moves it, so time
    // stands still between two calls and limits can be met exactly.
    static void SetAnimTime(float now)
    {
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->SetClock(now, now, now);
    }
    // Runs one screen's per-frame work by firing its before-draw event. Other screens get no frame
    // from this, and the clock does not move.
    static void Frame(const char* screen)
    {
        ScreenNamed(screen)->GetEvents().FireEventToListeners(kDialogBeforeDraw);
    }
    // Gives the class name of the current game mode, or "none" without one, so that a missing mode
    // can be compared like any other.
    static cString ModeClass()
    {
        cGameModeSeam* mode = cQVGame::GetInstance()->GetGameMode();
        return mode != nullptr ? mode->GetDescriptor()->GetName() : cString("none");
    }
    static void Switch(const char* section, const char* key, float value)
    {
        GetSettings()->SetNumber(section, key, value, 0, 0);
    }

    std::string m_Layout;
    // Null until Start has run; Registry and everything built on it go through this pointer.
    cUserInterface* m_Interface = nullptr;
    std::vector<int32_t> m_Quits;
    // Game data and profile live in two separate folders. The test framework makes a new fixture
    // object for each test, so no progress flags or chosen difficulty carry over from one test to
    // the next.
    Platform::TemporaryDirectory m_Work;
    Platform::TemporaryDirectory m_Configuration;
    Platform::Application m_Application{"Qv"};
    // Taken while the fixture object is built, which is before SetUp changes the current folder.
    fs::path m_Saved = fs::current_path();
};

// The limit is strict: the film starts when more than 60 seconds have passed since the last
// activity. The move at 159 makes 219 exactly 60, so no film; the question at 300 moves the start
// to 300, so 360 is still too early and 360.5 starts it.
TEST_F(FrontEndTest, TheMenuIdlesIntoTheStoryFilmAfterAMinuteWithoutThePointerAndNotWhileAQuestionShows)
{
    Start();
    SetAnimTime(100.0f);
    cDialog::ShowScreen("MainMenu");
    auto& menu = Object<cMainMenu>("MainMenu");
    EXPECT_EQ(menu.GetFrameCount(), 0);
    Frame("MainMenu");
    SetAnimTime(159.0f);
    ScreenNamed("MainMenu")->GetEvents().FireEventToListeners(kVitrelEventMouseMoved);
    // A minute after the move, not after the showing.
    SetAnimTime(219.0f);
    Frame("MainMenu");
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_TRUE(GetFilmRequest().Film.IsEmpty());
    // A question holds the count at zero.
    cDialog::ShowScreen("MessageWindow");
    // By now 141 seconds have passed since the move at 159, well over the limit, so only the open
    // question keeps the film away.
    SetAnimTime(300.0f);
    Frame("MainMenu");
    cDialog::HideScreen("MessageWindow");
    SetAnimTime(360.0f);
    Frame("MainMenu");
    EXPECT_TRUE(GetFilmRequest().Film.IsEmpty());
    // The frames at 100, 219, 300 and 360 make four. The mouse move is an event and not a frame,
    // so it does not count.
    EXPECT_EQ(menu.GetFrameCount(), 4);
    SetAnimTime(360.5f);
    Frame("MainMenu");
    EXPECT_EQ(std::string(GetFilmRequest().Film.GetText()), "Movie/story_intro.bik");
    EXPECT_EQ(std::string(GetFilmRequest().Next.GetText()), "MainMenu");
    EXPECT_EQ(GetFilmRequest().Mode, 1);
    // The film screen plays the idle film until it is skipped, then the menu's showing starts it anew.
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"DummyMovie"}));
    auto& film = Object<cDummyMovie>("DummyMovie");
    // The film screen came up at 360.5, so this is 1.5 seconds later, past its opening second of
    // black, and the film is running.
    SetAnimTime(362.0f);
    Frame("DummyMovie");
    EXPECT_EQ(film.GetState(), cDummyMovie::kFilmPlaying);
    EXPECT_EQ(std::string(film.GetCurrentMovie().GetText()), "Movie/story_intro.bik");
    SetAnimTime(380.0f);
    Frame("DummyMovie");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"DummyMovie"})) << "the idle film repeats";
    // Skipping does not change the screen at once: the menu comes back on a later frame, here 1.5
    // seconds on. That showing sets the frame count to zero and the last activity to 381.5, which
    // gives the menu a full new minute.
    film.OnNext();
    SetAnimTime(381.5f);
    Frame("DummyMovie");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(menu.GetFrameCount(), 0);
    EXPECT_FLOAT_EQ(menu.GetLastActivity(), 381.5f);
    // The film request outlives the screens and the fixture, so it is emptied here; other tests
    // check or rely on what it holds.
    RequestFilm(cString(), cString(), 0);
}

// A question hangs up one listener for each answer. Whichever answer comes, both must go, or a
// later question's answer would also set off the earlier one.
TEST_F(FrontEndTest, EitherAnswerToAQuestionRemovesBothListenersAndOnlyExitsYesEndsTheProgram)
{
    Start();
    cDialog::ShowScreen("MainMenu");
    struct tCase
    {
        const char* button;
        int32_t answer;
        std::vector<int32_t> quits;
    };
    const tCase cases[] = {{"Exit", kMessageAnswerNo, {}}, {"Exit", kMessageAnswerYes, {0}}, {"Tutorial", kMessageAnswerNo, {}}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answer));
        m_Quits.clear();
        // Dead listeners stay in the record count until they are purged, so the purge comes before
        // each count; otherwise the numbers before and after the answer could not be compared.
        GetMessageManager()->PurgeDeadListeners();
        const int32_t listening = GetMessageManager()->GetRecordCount();
        Press("MainMenu", c.button);
        EXPECT_TRUE(Shown("MessageWindow"));
        EXPECT_EQ(MessageText(), "#iAREYOUSURE#");
        Registry().GetMessageWindow()->Close();
        Answer(c.answer);
        EXPECT_EQ(m_Quits, c.quits);
        GetMessageManager()->PurgeDeadListeners();
        EXPECT_EQ(GetMessageManager()->GetRecordCount(), listening) << "both listeners are gone";
        // Heard once: the other answer finds no listener left.
        Answer(kMessageAnswerYes);
        // Sent after Yes so that both answers are tried again. A second quit would show up as an
        // extra entry in m_Quits.
        Answer(kMessageAnswerNo);
        EXPECT_EQ(m_Quits, c.quits);
        EXPECT_TRUE(Shown("MainMenu"));
        EXPECT_EQ(ModeClass(), cString("none"));
    }
    // The shortcut asks as the button does.
    PressShortcut("MainMenu", "Exit");
    EXPECT_TRUE(Shown("MessageWindow"));
}

// Covers the Yes to the tutorial that the test above leaves out. No level file is written, so
// loading must fail, and it fails within the answer itself: the text on stderr, the message and
// the screens are checked right after it.
TEST_F(FrontEndTest, ATutorialThatCannotBeLoadedIsToldAndTheFrontEndStays)
{
    Start();
    cDialog::ShowScreen("MainMenuBackground");
    cDialog::ShowScreen("MainMenu");
    Press("MainMenu", "Tutorial");
    // The question is closed first, so the message window seen at the end must have been opened
    // again by the failure.
    Registry().GetMessageWindow()->Close();
    testing::internal::CaptureStderr();
    Answer(kMessageAnswerYes);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Qv: the tutorial cannot be played: the level levels/campaign/tutorial.level could not be loaded"),
              std::string::npos)
        << told;
    EXPECT_EQ(MessageText(), "#iLEVEL_NOT_LOADED#");
    EXPECT_TRUE(WidgetShown("MessageWindow", "Ok"));
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"MainMenuBackground", "MainMenu", "MessageWindow"}));
    EXPECT_EQ(ModeClass(), cString("none"));
}

TEST_F(FrontEndTest, TheStartLevelNameStartsItsScenarioOnceThroughTheDiary)
{
    // A briefing to tell: a mission with none is passed over to the army screen.
    Write("levels/Crossing.desc", "[Info]\n{\n\tName = \"Crossing\"\n\tBriefing = \"Hold the road.\"\n}\n");
    Start();
    cGameStartOptions options;
    // The option names a .map file, while the scenario made from it carries the .level name.
    options.startLevel = cString("levels/Crossing.map");
    // The options have to be in place before the menu is shown, because the showing is what reads
    // them and starts the level.
    SetGameStartOptions(&options);
    cDialog::ShowScreen("MainMenu");
    // A scenario has no diary: the diary passes on at once.
    EXPECT_EQ(ModeClass(), cString("cScenario"));
    EXPECT_EQ(std::string(GetCurrentGameMode()->GetLevelFileName().GetText()), "levels/Crossing.level");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Briefing"}));
    EXPECT_TRUE(GetGameStartOptions()->startLevel.IsEmpty());
    cDialog::HideScreen("Briefing");
    cQVGame::GetInstance()->SetGameMode(nullptr);
    // The first start emptied the level name, so the second showing of the menu finds nothing to
    // start and stays.
    cDialog::ShowScreen("MainMenu");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ModeClass(), cString("none"));
    // The options are a local of this test, so the setting is taken back before they go out of
    // scope.
    SetGameStartOptions(nullptr);
}

// The picture number is the tick count modulo 5, plus 1: 4 gives Main5 and 5 wraps to Main1. For
// -1 the remainder has to be brought up to 4, hence Main5; the plain C++ remainder of -1 would
// lead to Main0, and the count read as unsigned 64 bits to Main1.
TEST_F(FrontEndTest, TheBackgroundPicksOneOfFivePicturesAndShowsTheVersionUnscrambled)
{
    const struct
    {
        int64_t ticks;
        const char* picture;
    } cases[] = {{0, "Main1"}, {4, "Main5"}, {5, "Main1"}, {123456789, "Main5"}, {-1, "Main5"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(cMainMenuBackground::PictureFor(c.ticks).GetText()),
                  "Gfx/Interface/Menu/" + std::string(c.picture) + ".tga")
            << c.ticks;
    Start();
    // The layout gives this widget no text and the screen has not been shown, so the version was
    // filled in while Start made the screens.
    auto* version = dynamic_cast<cVitrelText*>(ScreenNamed("MainMenuBackground")->FindWidget(cString("Version")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(cString(version->GetText()).GetText()), "Qv sample 1.0");
}

// Since the target must be the one active screen, a menu that forgot to hide itself would fail as
// well. StoryMode has a test of its own because it also makes a game mode. Options on the main
// menu leads straight to the graphics options, not to OptionsMenu.
TEST_F(FrontEndTest, EveryHubButtonAndBackShortcutHidesItsMenuAndShowsItsTarget)
{
    Start();
    const struct
    {
        const char* menu;
        const char* widget;
        bool shortcut;
        const char* target;
    } cases[] = {
        {"NewGameMenu", "Campaign", false, "CampaignModeMenu"}, {"NewGameMenu", "Scenario", false, "ScenarioMenu"},
        {"NewGameMenu", "Back", false, "MainMenu"},             {"NewGameMenu", "Back", true, "MainMenu"},
        {"OptionsMenu", "Graphics", false, "GraphicsOptionsMenu"}, {"OptionsMenu", "Sound", false, "SoundOptionsMenu"},
        {"OptionsMenu", "Game", false, "GameOptionsMenu"},      {"OptionsMenu", "Controls", false, "ControlsMenu"},
        {"OptionsMenu", "Back", false, "MainMenu"},             {"OptionsMenu", "Back", true, "MainMenu"},
        {"MainMenu", "New", false, "NewGameMenu"},              {"MainMenu", "Credits", false, "CreditsScreen"},
        {"MainMenu", "Multiplayer", false, "MultiplayerMenu"},  {"MainMenu", "Load", false, "LoadGameMenu"},
        {"MainMenu", "Options", false, "GraphicsOptionsMenu"},  {"CampaignModeMenu", "Back", true, "NewGameMenu"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.menu) + " " + c.widget);
        cDialog::ShowScreen(c.menu);
        if (c.shortcut)
            PressShortcut(c.menu, c.widget);
        else
            Press(c.menu, c.widget);
        EXPECT_EQ(ShownScreens(), (std::vector<std::string>{c.target}));
        cDialog::HideScreen(c.target);
    }
}

TEST_F(FrontEndTest, TheStoryReplacesTheGameModeAndAsksTheDifficultyOnItsWayToTheDiary)
{
    Start();
    // An old mode is put in place first, so that the class checked after the press proves a
    // replacement and not just a first mode.
    cQVGame::GetInstance()->SetGameMode(new cScenario(cString("levels/Old.level")));
    cDialog::ShowScreen("NewGameMenu");
    Press("NewGameMenu", "StoryMode");
    EXPECT_EQ(ModeClass(), cString("cStoryMode"));
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"DifficultyMenu"}));
    auto& difficulty = Object<cDifficultyMenu>("DifficultyMenu");
    EXPECT_EQ(std::string(difficulty.GetBackScreen().GetText()), "NewGameMenu");
    EXPECT_EQ(std::string(difficulty.GetNextScreen().GetText()), "Diary");
    // Back drops the new story.
    PressShortcut("DifficultyMenu", "Back");
    EXPECT_EQ(ModeClass(), cString("none"));
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"NewGameMenu"}));
}

// The order of the starts matters: the axis start must neither warn nor use up the warning, the
// first allied start warns, and the second finds the flag set in the profile and stays silent.
TEST_F(FrontEndTest, TheAlliedWarningComesOnceAProfileAndNeverForTheAxis)
{
    Write(kCampaignsFile, "[Axis]\n{\n\tAct = \"levels/A.level\"\n}\n[Allied]\n{\n\tAct = \"levels/B.level\"\n}\n");
    Start();
    const struct
    {
        const char* side;
        bool warned;
    } starts[] = {{"StartAxis", false}, {"StartAllied", true}, {"StartAllied", false}, {"StartAxis", false}};
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.side);
        cDialog::ShowScreen("CampaignModeMenu");
        Press("CampaignModeMenu", start.side);
        EXPECT_EQ(ModeClass(), cString("cCampaign"));
        EXPECT_EQ(Shown("MessageWindow"), start.warned);
        if (start.warned)
        {
            EXPECT_EQ(MessageText(), "#iALLIED_DIF#");
            EXPECT_TRUE(WidgetShown("MessageWindow", "Ok"));
            EXPECT_FALSE(WidgetShown("MessageWindow", "Yes"));
            Registry().GetMessageWindow()->Close();
        }
        EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"DifficultyMenu"}));
        // The film is requested as soon as the side is pressed, before a difficulty is chosen.
        // Back drops the game mode, and the next round overwrites the request.
        EXPECT_EQ(std::string(GetFilmRequest().Film.GetText()),
                  std::string(start.side) == "StartAxis" ? kAxisIntroFilm : kAlliedIntroFilm);
        Press("DifficultyMenu", "Back");
        EXPECT_EQ(ModeClass(), cString("none"));
        EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"CampaignModeMenu"}));
        cDialog::HideScreen("CampaignModeMenu");
    }
    // The progress word is stored XORed with the mask, so the raw profile value is compared with
    // the flag after the same XOR. The equality also proves that no other flag was set on the way.
    EXPECT_EQ(uint32_t(m_Application.GetProfile().GetInt("Game", "Flags", 0)), kAlliedWarningFlag ^ kProgressFlagsMask);
    RequestFilm(cString(), cString(), 0);
}

// Each round starts at 10, 20 or 30 seconds and ends 3 seconds later, so the clock runs forward
// across rounds. At 1.5 seconds the opening black is over and the film is open; after the skip,
// the frame at 3 seconds shows the next screen.
TEST_F(FrontEndTest, AChosenDifficultyIsKeptInTheProfileAtOnceAndTheFilmLeadsToTheDiary)
{
    Write(kCampaignsFile, "[Axis]\n{\n\tAct = \"levels/A.level\"\n}\n");
    Write("levels/A.desc", "[Info]\n{\n\tDiary = \"Day one.\"\n}\n");
    Start();
    const char* buttons[] = {"Easy", "Normal", "Hard"};
    auto& film = Object<cDummyMovie>("DummyMovie");
    for (int32_t difficulty = 0; difficulty < 3; ++difficulty)
    {
        SCOPED_TRACE(buttons[difficulty]);
        const float start = 10.0f * float(difficulty + 1);
        SetAnimTime(start);
        cDialog::ShowScreen("CampaignModeMenu");
        Press("CampaignModeMenu", "StartAxis");
        Press("DifficultyMenu", buttons[difficulty]);
        // The default of -1 tells a missing entry from Easy, which is stored as 0.
        EXPECT_EQ(m_Application.GetProfile().GetInt("Options", "Difficulty", -1), difficulty);
        EXPECT_EQ(GetCurrentGameMode()->GetDifficulty(), difficulty);
        // The campaign's film first, then the film's next screen, the diary.
        EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"DummyMovie"}));
        SetAnimTime(start + 1.5f);
        Frame("DummyMovie");
        EXPECT_EQ(std::string(film.GetCurrentMovie().GetText()), kAxisIntroFilm);
        film.OnNext();
        SetAnimTime(start + 3.0f);
        Frame("DummyMovie");
        EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Diary"}));
        cDialog::HideScreen("Diary");
    }
    RequestFilm(cString(), cString(), 0);
}

// An entry's number is its place among all keys of the section, not among the items: A is 0,
// Comment 1, item 2 and C 3. The lower-case key is not taken as an item but still uses up a
// number. Numbers matter because they choose the progress bit.
TEST_F(FrontEndTest, TheItemFileGivesItsItemsByEntryNumberWhateverTheOtherKeys)
{
    const struct
    {
        const char* what;
        const char* text;
        std::vector<std::pair<int32_t, std::string>> items;
    } cases[] = {
        {"no section", "[Other]\n{\n\tItem = A\n}\n", {}},
        {"other keys count", "[ScenarioItems]\n{\n\tItem = A\n\tComment = x\n\titem = B\n\tItem = C\n}\n", {{0, "A"}, {3, "C"}}},
        {"nothing", "", {}},
        {"cut off", "[ScenarioItems]\n{\n\tItem = \"A", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int32_t, std::string>> items;
        for (const tScenarioEntry& entry : ParseScenarioItems(cString("ScenarioItems.inf"), cString(c.text)))
            items.emplace_back(entry.Entry, entry.Level.GetText());
        // For a text that breaks off inside a quoted value, the parser just has to return; what it
        // gives back is not compared.
        if (std::string(c.what) != "cut off")
        {
            EXPECT_EQ(items, c.items);
        }
    }
}

// An entry is unlocked by the bit of its number modulo 32. Bits 0 to 2 therefore open entries 0,
// 1, 2, 32 and 33, and as L0 and L1 are both called Bridge, four rows remain. A level without a
// description file is listed under its item name.
TEST_F(FrontEndTest, TheListShowsTheUnlockedScenariosOncePerNameAndOnlyGrows)
{
    std::string items = "[ScenarioItems]\n{\n";
    // Entries 0 to 33: 1 and 33 share bit 1.
    for (int32_t i = 0; i < 34; ++i)
        items += "\tItem = L" + std::to_string(i) + "\n";
    Write(kScenarioItemsPath, items + "}\n");
    Write("levels/L0.desc", "[Info]\n{\n\tName = \"Bridge\"\n\tDescription = \"Hold it.\"\n}\n");
    Write("levels/L1.desc", "[Info]\n{\n\tName = \"Bridge\"\n}\n");
    Write("levels/L2.desc", "[Info]\n{\n\tName = \"Ford\"\n}\n");
    Start();
    WriteProgressFlags((1u << 0) | (1u << 1) | (1u << 2));
    cDialog::ShowScreen("ScenarioMenu");
    auto& menu = Object<cScenarioMenu>("ScenarioMenu");
    auto rows = [&] {
        std::vector<std::string> names;
        auto* list = dynamic_cast<cVitrelListBox*>(ScreenNamed("ScenarioMenu")->FindWidget(cString("List")));
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            names.emplace_back(list->GetItemText(i).GetText());
        return names;
    };
    // Equal names make one row; entries 32 and 33 follow bits 0 and 1 and have no description file.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Bridge", "Ford", "L32", "L33"}));
    ASSERT_EQ(menu.GetItems().size(), 4u);
    // Of two scenarios with the same name the first one stays, so the row carries the description
    // of L0.
    EXPECT_EQ(std::string(menu.GetItems()[0].Description.GetText()), "Hold it.");
    EXPECT_EQ(std::string(menu.GetItems()[3].Description.GetText()), "No description.");
    // A scenario unlocked later comes at the end; nothing is removed when bits are cleared.
    cDialog::HideScreen("ScenarioMenu");
    // Bit 5 opens L5 alone, as entry 37 does not exist. The four earlier rows stay although their
    // bits are now clear.
    WriteProgressFlags(1u << 5);
    cDialog::ShowScreen("ScenarioMenu");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Bridge", "Ford", "L32", "L33", "L5"}));
    // The debug switch lists every item; at 0 the progress word decides.
    cDialog::HideScreen("ScenarioMenu");
    Switch("debug/", "FoldenWicker", 0.0f);
    cDialog::ShowScreen("ScenarioMenu");
    EXPECT_EQ(rows().size(), 5u);
    cDialog::HideScreen("ScenarioMenu");
    Switch("debug/", "FoldenWicker", 1.0f);
    cDialog::ShowScreen("ScenarioMenu");
    // 34 items less the second Bridge make 33 rows.
    EXPECT_EQ(rows().size(), 33u);
    // Settings are reached through a global function and TearDown does not reset this switch, so
    // the test puts it back to 0 itself.
    Switch("debug/", "FoldenWicker", 0.0f);
}

// The second value opens an item when it is the whole word Open in any case. Opened and 1 do not
// count, and neither does a Comment line that carries the word.
TEST_F(FrontEndTest, AFreshProfileListsOnlyTheItemsTheFileOpensFromTheStart)
{
    Write(kScenarioItemsPath, "[ScenarioItems]\n{\n\tItem = A, Open\n\tItem = B\n\tItem = C, oPEN\n"
                              "\tItem = D, Opened\n\tItem = E, 1\n\tComment = F, Open\n}\n");
    Start();
    ASSERT_EQ(ReadProgressFlags(), 0u) << "a fresh profile";
    cDialog::ShowScreen("ScenarioMenu");
    std::vector<std::string> rows;
    auto* list = dynamic_cast<cVitrelListBox*>(ScreenNamed("ScenarioMenu")->FindWidget(cString("List")));
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
        rows.emplace_back(list->GetItemText(i).GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"A", "C"}));
    // Their bits stay clear: nothing was played.
    EXPECT_EQ(ReadProgressFlags(), 0u);
}

// What is started is the item the last frame put on display, not the one at the top of the list.
// Without a frame since the listing, or with an empty list, there is no such item and Start does
// nothing.
TEST_F(FrontEndTest, StartingASelectedScenarioMakesItsModeAndAnEmptyListStartsNothing)
{
    Write(kScenarioItemsPath, "[ScenarioItems]\n{\n\tItem = Crossing\n}\n");
    // A briefing to tell: a mission with none is passed over to the army screen.
    Write("levels/Crossing.desc", "[Info]\n{\n\tBriefing = \"Hold the road.\"\n}\n");
    Start();
    cDialog::ShowScreen("ScenarioMenu");
    Frame("ScenarioMenu");
    EXPECT_FALSE(WidgetShown("ScenarioMenu", "Selection"));
    EXPECT_FALSE(WidgetShown("ScenarioMenu", "Image"));
    Press("ScenarioMenu", "StartGame");
    EXPECT_EQ(ModeClass(), cString("none"));
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"ScenarioMenu"}));
    cDialog::HideScreen("ScenarioMenu");
    // Bit 0 unlocks entry 0, the single item in the file.
    WriteProgressFlags(1u);
    cDialog::ShowScreen("ScenarioMenu");
    // Listed but not shown yet: nothing to start before a frame has shown it.
    PressShortcut("ScenarioMenu", "Start");
    EXPECT_EQ(ModeClass(), cString("none"));
    Frame("ScenarioMenu");
    EXPECT_TRUE(WidgetShown("ScenarioMenu", "Image"));
    EXPECT_EQ(Object<cScenarioMenu>("ScenarioMenu").GetShownIndex(), 0);
    auto* description = dynamic_cast<cVitrelText*>(ScreenNamed("ScenarioMenu")->FindWidget(cString("Description")));
    EXPECT_EQ(std::string(cString(description->GetText()).GetText()), "No description.");
    PressShortcut("ScenarioMenu", "Start");
    EXPECT_EQ(ModeClass(), cString("cScenario"));
    EXPECT_EQ(std::string(GetCurrentGameMode()->GetLevelFileName().GetText()), "levels/Crossing.level");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Briefing"}));
}

// The order of the rows matters: 7 is no known difficulty and leaves the buttons as they were, so
// the easy button set by the 0 before it stays checked.
TEST_F(FrontEndTest, TheDifficultyButtonsShowTheGamesDifficultyAndOtherValuesChangeNoButton)
{
    Start();
    const struct
    {
        int32_t difficulty;
        bool easy, normal, hard;
    } cases[] = {{2, false, false, true}, {0, true, false, false}, {7, true, false, false}, {1, false, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        cQVGame::GetInstance()->SetDifficulty(c.difficulty);
        cDialog::ShowScreen("ScenarioMenu");
        auto checked = [](const char* name) {
            return dynamic_cast<cVitrelRadioButton*>(ScreenNamed("ScenarioMenu")->FindWidget(cString(name)))->IsChecked();
        };
        EXPECT_EQ(checked("DifficultyEasy"), c.easy);
        EXPECT_EQ(checked("DifficultyNormal"), c.normal);
        EXPECT_EQ(checked("DifficultyHard"), c.hard);
        cDialog::HideScreen("ScenarioMenu");
    }
    // The last difficulty set by the loop was 1, so the 2 in the profile can come from this press
    // alone.
    Press("ScenarioMenu", "DifficultyHard");
    EXPECT_EQ(m_Application.GetProfile().GetInt("Options", "Difficulty", -1), 2);
}

// A page's line count fits the height divided by the line height plus one, and then one more: 520
// / 13 is 40, which makes 41. The added one also keeps a line height of 0 from dividing by zero,
// and a height of 0 still gives one line.
TEST(DiaryBook, ASpreadMovesByOneThenTwoPagesForwardAndOnePageBack)
{
    EXPECT_EQ(tDiaryBook::LinesPerPageFor(520.0f, 12.0f), 41);
    EXPECT_EQ(tDiaryBook::LinesPerPageFor(520.0f, 0.0f), 521);
    EXPECT_EQ(tDiaryBook::LinesPerPageFor(0.0f, 12.0f), 1);
    // 10 lines a page, 65 lines: pages 0 to 6.
    tDiaryBook book{10, 65, 0};
    EXPECT_TRUE(book.HasMoreAtStart());
    // NextPage returns whether pages remain after the new spread. From page 0 it goes to 1, then
    // to 3 with pages 5 and 6 still to come, then to 5, which shows the last two and returns
    // false.
    const bool forward[] = {true, true, false};
    const int32_t spreads[] = {1, 3, 5};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(book.NextPage(), forward[i]) << i;
        EXPECT_EQ(book.FirstPage, spreads[i]);
    }
    EXPECT_EQ(book.LeftFirstLine(), 50);
    // Back from 3: pages 2 and 3, then 1 and 2, then the opening spread; NextPage shows all the way.
    book.FirstPage = 3;
    const int32_t back[] = {2, 1, 0};
    for (int32_t first : back)
    {
        EXPECT_TRUE(book.PrevPage()) << first;
        EXPECT_EQ(book.FirstPage, first);
    }
    EXPECT_EQ(book.RightFirstLine(), 10);
    // Exactly one page of lines has no second page.
    EXPECT_FALSE((tDiaryBook{10, 10, 0}.HasMoreAtStart()));
}

// The same level A serves several modes, so the difference comes from the mode: a campaign or a
// story shows the diary, a scenario and a Dororizire campaign go on to the briefing. Without a
// mode the way leads back to the main menu.
TEST_F(FrontEndTest, TheDiaryShowsOnlyACampaignsOrAStorysDiaryAndPassesOnOtherwise)
{
    // Briefings to tell (the Dororizire's own too): a mission with none is passed over to the army screen.
    Write("levels/A.desc", "[Info]\n{\n\tDiary = \"Day one.\"\n\tBriefing = \"Go.\"\n\tBBriefing = \"Go on.\"\n}\n");
    Write("levels/Plain.desc", "[Info]\n{\n\tName = \"Plain\"\n\tBriefing = \"Go.\"\n}\n");
    Write(kCampaignsFile, "[Axis]\n{\n\tAct = \"levels/A.level\"\n}\n[Allied]\n{\n\tAct = \"levels/Plain.level\"\n}\n");
    Write(kStoryModeFile, "[StoryMode]\n{\n\tAct = \"levels/A.level\"\n}\n");
    Start();
    struct tCase
    {
        const char* what;
        // A plain function pointer, so that each mode is made when its row runs, after the files
        // and the interface are there. The casts give the lambdas the exact return type that the
        // conversion to this pointer needs.
        cGameMode* (*make)();
        std::vector<std::string> shown;
    };
    const tCase cases[] = {
        {"a campaign with a diary", [] { return static_cast<cGameMode*>(new cCampaign(0)); }, {"Diary"}},
        {"a story with a diary", [] { return static_cast<cGameMode*>(new cStoryMode()); }, {"Diary"}},
        {"a scenario of the same level", [] { return static_cast<cGameMode*>(new cScenario(cString("levels/A.level"))); }, {"Briefing"}},
        {"a Dororizire campaign", [] {
             auto* mode = new cCampaign(0);
             mode->SetDororizire(true);
             return static_cast<cGameMode*>(mode);
         }, {"Briefing"}},
        {"a campaign without a diary", [] { return static_cast<cGameMode*>(new cCampaign(1)); }, {"Briefing"}},
        {"no game mode", [] { return static_cast<cGameMode*>(nullptr); }, {"MainMenu"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cQVGame::GetInstance()->SetGameMode(c.make());
        cDialog::ShowScreen("Diary");
        EXPECT_EQ(ShownScreens(), c.shown);
        for (const std::string& screen : c.shown)
            cDialog::HideScreen(screen.c_str());
    }
    cQVGame::GetInstance()->SetGameMode(new cCampaign(0));
    cDialog::ShowScreen("Diary");
    auto& diary = Object<cDiary>("Diary");
    EXPECT_EQ(std::string(diary.GetText().GetText()), "Day one.");
    EXPECT_TRUE(WidgetShown("Diary", "Next"));
    EXPECT_FALSE(WidgetShown("Diary", "NextEpilogue"));
    // The diary opens on its first spread, so there is no page to go back to.
    EXPECT_FALSE(WidgetShown("Diary", "PrevPage"));
    PressShortcut("Diary", "Next");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Briefing"}));
    cDialog::HideScreen("Briefing");
    // Back to the menu: the game mode is dropped.
    cDialog::ShowScreen("Diary");
    Press("Diary", "MainMenu");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ModeClass(), cString("none"));
}

// Zeta stands before Alpha in the file to tell file order from alphabetical order. A section
// without image or text still makes a page, which then reads No diary.
TEST_F(FrontEndTest, TheEpiloguePagesComeInFileOrderWithTheirButtonsAndEndInTheCredits)
{
    Write(kEpilogueFile, "[Zeta]\n{\n\tImage = \"z.tga\"\n\tText = \"First.\"\n}\n"
                         "[Alpha]\n{\n\tIMAGE = \"a.tga\"\n\ttext = \"Second.\"\n}\n"
                         "[Empty]\n{\n\tOther = 1\n}\n");
    Start();
    auto& diary = Object<cDiary>("Diary");
    ASSERT_EQ(diary.GetEpiloguePages().size(), 3u);
    EXPECT_EQ(std::string(diary.GetEpiloguePages()[1].Image.GetText()), "a.tga");
    // Must come before the showing: there is no game mode here, so a plain diary would pass on to
    // the main menu instead of staying open.
    diary.StartEpilogue();
    cDialog::ShowScreen("Diary");
    const struct
    {
        const char* text;
        bool previous, next;
    } pages[] = {{"First.", false, true}, {"Second.", true, true}, {"No diary.", true, false}};
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.text);
        EXPECT_EQ(std::string(diary.GetText().GetText()), page.text);
        EXPECT_EQ(WidgetShown("Diary", "PreviousEpilogue"), page.previous);
        EXPECT_EQ(WidgetShown("Diary", "NextEpilogue"), page.next);
        EXPECT_FALSE(WidgetShown("Diary", "Next"));
        if (page.next)
            Press("Diary", "NextEpilogue");
    }
    Press("Diary", "PreviousEpilogue");
    EXPECT_EQ(std::string(diary.GetText().GetText()), "Second.");
    // During the epilogue the MainMenu button leads to the credits and not to the menu, and it
    // ends the epilogue by setting the index to -1.
    Press("Diary", "MainMenu");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"CreditsScreen"}));
    EXPECT_EQ(diary.GetEpilogueIndex(), -1);

    // The dialog: the same pages, the menu background not drawn meanwhile.
    cDialog::HideScreen("CreditsScreen");
    cDialog::ShowScreen("MainMenuBackground");
    cDialog::ShowScreen("EpilogueDialog");
    // The background stays active and just stops drawing while the dialog is open, so it is still
    // among the shown screens at the end and draws again once the dialog has closed.
    EXPECT_FALSE(ScreenNamed("MainMenuBackground")->Draws());
    EXPECT_FALSE(WidgetShown("EpilogueDialog", "Previous"));
    Press("EpilogueDialog", "Next");
    EXPECT_TRUE(WidgetShown("EpilogueDialog", "Previous"));
    Press("EpilogueDialog", "Next");
    // The first two presses go to pages 1 and 2; the third, on the last of the three pages, closes
    // the dialog and shows the credits.
    Press("EpilogueDialog", "Next");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"MainMenuBackground", "CreditsScreen"}));
    EXPECT_TRUE(ScreenNamed("MainMenuBackground")->Draws());
}

TEST_F(FrontEndTest, WithoutAnEpiloguePageTheDiarySaysNoDiaryAndTheDialogsNextFinishes)
{
    Start();
    auto& diary = Object<cDiary>("Diary");
    EXPECT_TRUE(diary.GetEpiloguePages().empty());
    diary.StartEpilogue();
    cDialog::ShowScreen("Diary");
    EXPECT_EQ(std::string(diary.GetText().GetText()), "No diary.");
    EXPECT_FALSE(WidgetShown("Diary", "NextEpilogue"));
    EXPECT_FALSE(WidgetShown("Diary", "PreviousEpilogue"));
    cDialog::HideScreen("Diary");
    cDialog::ShowScreen("EpilogueDialog");
    auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("EpilogueDialog")->FindWidget(cString("Text")));
    EXPECT_EQ(std::string(cString(text->GetText()).GetText()), "No diary.");
    Press("EpilogueDialog", "Next");
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"CreditsScreen"}));
}

// Section names do not matter, only their order. Of a list such as x, y the first value is taken,
// a nested section neither makes a page nor changes its parent's text, and an entry outside any
// section makes no page.
TEST(EpilogueFile, PagesAreTheTopSectionsInFileOrderTheirEntriesInAnyCase)
{
    const struct
    {
        const char* what;
        const char* text;
        std::vector<std::pair<std::string, std::string>> pages;
    } cases[] = {
        {"names unused, order kept", "[B]\n{\n\tImage = b\n\tText = \"Two\"\n}\n[A]\n{\n\tImage = a\n\tText = One\n}\n",
         {{"b", "Two"}, {"a", "One"}}},
        {"any case, the first value", "[P]\n{\n\timage = x, y\n\tTEXT = \"t\"\n\t[Nested]\n\t{\n\t\tText = no\n\t}\n}\n", {{"x", "t"}}},
        {"missing entries are empty", "[P]\n{\n}\n", {{"", ""}}},
        {"no section", "Text = loose\n", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> pages;
        for (const tEpiloguePage& page : ParseEpiloguePages(cString("epilogue.inf"), cString(c.text)))
            pages.emplace_back(page.Image.GetText(), page.Text.GetText());
        EXPECT_EQ(pages, c.pages);
    }
}
} // namespace
