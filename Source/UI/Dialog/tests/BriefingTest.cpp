/*
 * Checks how the briefing is filled from a mission's description and where its buttons and keys
 * lead. A test writes Mission.desc into the work folder, sets a game mode whose level file lies
 * beside it, shows the briefing, presses a widget or a shortcut, and reads back texts, shown
 * screens, music states, game mode and world. Description, mode and game state must be in place
 * before the screen is shown, since the showing fills it and may already pass it over. Film
 * requests go to a recorder in place of the film screen's own starter. The cases of a test share
 * one fixture, so the loops hide the screens between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/Briefing.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/tests/FrontScreensFixture.h"

namespace
{
// The kinds of play with their level in the test's folder (a story at the act given).
class cBriefingCampaign : public cCampaign
{
public:
    // The level file is set directly in the member, so no campaign file has to name a mission.
    explicit cBriefingCampaign(const cString& level) { m_LevelFile = level; }
};
class cBriefingStory : public cStoryMode
{
public:
    // The act is set beside the level because the briefing's Next depends on it: the story's act 9
    // asks for a film, act 8 does not.
    cBriefingStory(const cString& level, int32_t act)
    {
        m_LevelFile = level;
        m_ActLevel = act;
    }
};

enum class eKind
{
    Scenario,
    Campaign,
    Story,
    Tutorial,
};

// The act reaches the story alone, and the tutorial takes neither argument: it has its own level,
// for which WriteDescription writes a second file.
cGameMode* MakeMode(eKind kind, const cString& level, int32_t act = 0)
{
    switch (kind)
    {
    case eKind::Scenario: return new cScenario(level);
    case eKind::Campaign: return new cBriefingCampaign(level);
    case eKind::Story: return new cBriefingStory(level, act);
    case eKind::Tutorial: return new cTutorial();
    }
    // Each kind returns inside the switch, so this is reached only by a value outside the enum.
    return nullptr;
}

// One call of the film starter, with its strings copied so that they outlive the call. The mode
// starts at -1, which differs from the 0 the test expects.
struct tFilmAsked
{
    std::string film;
    std::string next;
    int32_t mode = -1;
};
// Global because the starter is a plain function without a pointer to the test. SetUp empties it,
// and a loop that counts films must empty it again for each case.
std::vector<tFilmAsked> g_FilmsAsked;
void KeepFilmAsked(const cString& film, const cString& next, int32_t mode)
{
    g_FilmsAsked.push_back({film.GetText(), next.GetText(), mode});
}

// Sets the game up for a briefing and gives the tests short ways to press, read and compare. The
// class writes descriptions but no Mission.level: tests that need a loaded level make an empty
// world, and the last test relies on the load failing.
class BriefingTest : public FrontScreensFixture
{
protected:
    void SetUp() override
    {
        FrontScreensFixture::SetUp();
        // The description is found through this path: Mission.level here goes with Mission.desc,
        // and its file title "Mission" is the name shown when the description has none.
        m_Level = cString((WorkFolder() + "/Mission.level").c_str());
        g_FilmsAsked.clear();
        SetBriefingFilmStarter(&KeepFilmAsked);
    }
    void TearDown() override
    {
        // The starter is global too, so it is taken out before the base fixture closes; otherwise
        // a later test would still record films instead of playing them.
        SetBriefingFilmStarter(nullptr);
        FrontScreensFixture::TearDown();
    }

    // The mission's description as the format writes it: "Info" with the entries given, CR LF lines, and an
    // empty army list: a mission without one is started by the army screen at once.
    void WriteDescription(const std::map<std::string, std::string>& entries) const
    {
        // The map gives the entries in key order, not in the order a case lists them. Values are
        // put between the quotes unescaped, so a value must not hold a quote itself.
        std::string text = "[Info]\r\n{\r\n";
        for (const auto& [key, value] : entries)
            text += "\t" + key + " = \"" + value + "\"\r\n";
        text += "\t[AvailableUnits]\r\n\t{\r\n\t}\r\n}\r\n";
        // Binary mode keeps the CR LF pairs as written; text mode on Windows would turn each into
        // CR CR LF. The unnamed stream closes at the end of the statement, so the file is complete
        // before a screen reads it.
        std::ofstream(WorkFolder() + "/Mission.desc", std::ios::binary) << text;
        // The tutorial's level is its own, under the work folder.
        std::filesystem::create_directories(WorkFolder() + "/levels/campaign");
        std::ofstream(WorkFolder() + "/levels/campaign/tutorial.desc", std::ios::binary) << text;
    }
    // Returns the mode so that a test can set it up further before the showing, or compare its
    // address later to see whether the game still holds it.
    cGameMode* Play(eKind kind, int32_t act = 0)
    {
        cGameMode* mode = MakeMode(kind, m_Level, act);
        cQVGame::GetInstance()->SetGameMode(mode);
        return mode;
    }
    // The briefing of a mission of that kind shown in the game state, its level loaded (an empty one).
    cGameMode* ShowBriefing(eKind kind, int32_t state, int32_t act = 0)
    {
        // The order matters: mode, then world, then state, then the showing, which reads them.
        // With a world present, Next goes straight to the army screen instead of through a load.
        cGameMode* mode = Play(kind, act);
        LoadEmptyLevel();
        cQVGame::GetInstance()->SetGameState(state);
        cDialog::ShowScreen("Briefing");
        return mode;
    }
    std::string Text(const char* widget)
    {
        // A missing widget, or one that is not a text, gives "(none)", so the comparison fails
        // with a readable value instead of a crash.
        auto* text = dynamic_cast<cVitrelText*>(RegistryScreen("Briefing")->FindWidget(widget));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string("(none)");
    }
    bool Visible(const char* widget) { return RegistryScreen("Briefing")->FindWidget(widget)->IsVisible(); }
    // Fires the press straight at the widget's listeners, with no mouse position involved.
    void Press(const char* widget) { RegistryScreen("Briefing")->FindWidget(widget)->GetEvents().FireEventToListeners(kDialogLeftPressed); }
    static void PressKey(const char* screen, const char* name)
    {
        // Fires each shortcut of that name in the screen's own table, without a key code; a name
        // that is not in the table fires nothing.
        cVitrelShortcutTable& table = ScreenNamed(screen)->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == name)
                table.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    }
    static void LoadEmptyLevel()
    {
        // An old world is closed first, so that a case never starts in the one before it. The new
        // world stands for a loaded level although no level file is read.
        cQVGame::GetInstance()->DestroyWorld();
        cQVGame::GetInstance()->CreateWorld();
    }
    // Copies the recorded states into a vector, which the test macros can compare and print as a
    // whole, order and repeats included.
    std::vector<int32_t> MusicStates() const
    {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < m_Sound.musicStates.GetCount(); ++i)
            states.push_back(m_Sound.musicStates[i]);
        return states;
    }

    cString m_Level;
};
} // namespace

// Goes from the description file to the four texts on the screen. The scroll bar and the music are
// checked in the same showing, as both are set anew by it.
TEST_F(BriefingTest, TheDescriptionFillsTheScreenAndEmptyEntriesTheirStandIns)
{
    struct tCase
    {
        const char* name;
        // Chooses which entries the mode reads: plain ones when false, those with a leading B when
        // true.
        bool dororizire;
        std::map<std::string, std::string> entries;
        std::vector<std::string> shown; // name, briefing, info, history
    };
    // The second case shows "Hold it." from BBriefing although Briefing is there as well, while
    // BName is ignored. The fourth has a plain Briefing but no BBriefing and gets "No briefing.":
    // the two forms do not fill in for each other.
    const tCase cases[] = {
        {"every entry", false,
         {{"Name", "Hill 112"}, {"Briefing", "Take the hill."}, {"Info", "Two platoons."}, {"History", "June 1944."},
          {"BBriefing", "Hold it."}},
         {"Hill 112", "Take the hill.", "Two platoons.", "June 1944."}},
        {"the other form reads the B entries, the name plainly", true,
         {{"Name", "Hill 112"}, {"Briefing", "Take the hill."}, {"BBriefing", "Hold it."}, {"BInfo", "One platoon."},
          {"BHistory", "July 1944."}, {"BName", "not this"}},
         {"Hill 112", "Hold it.", "One platoon.", "July 1944."}},
        {"no name: the level's file title; missing texts stand in", false,
         {{"History", "June 1944."}},
         {"Mission", "No briefing.", "No info.", "June 1944."}},
        {"the other form without its B briefing", true,
         {{"Briefing", "Take the hill."}, {"BInfo", "One platoon."}},
         {"Mission", "No briefing.", "One platoon.", "No history."}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteDescription(c.entries);
        Play(eKind::Scenario)->SetDororizire(c.dororizire);
        cQVGame::GetInstance()->SetGameState(0);
        // Emptied after the set-up, so that the list checked below holds this showing's music
        // alone.
        m_Sound.musicStates.SetCount(0);
        // A scroll bar left at its end starts at the top again.
        dynamic_cast<cVitrelScrollBar*>(RegistryScreen("Briefing")->FindWidget("InfoScrollBar"))->SetSteps(5);
        // The bar is moved off 0 before the showing, so the 0 checked afterwards comes from the
        // screen putting it back.
        dynamic_cast<cVitrelScrollBar*>(RegistryScreen("Briefing")->FindWidget("InfoScrollBar"))->SetValue(3.0f);
        cDialog::ShowScreen("Briefing");
        EXPECT_TRUE(RegistryScreen("Briefing")->IsShown());
        EXPECT_EQ((std::vector<std::string>{Text("MissionName"), Text("Briefing"), Text("Info"), Text("History")}), c.shown);
        EXPECT_EQ(dynamic_cast<cVitrelScrollBar*>(RegistryScreen("Briefing")->FindWidget("InfoScrollBar"))->GetValue(), 0.0f);
        // The whole list is compared, so the briefing's music must be set exactly once.
        EXPECT_EQ(MusicStates(), std::vector<int32_t>{kMusicStateBriefing});
        HideAll();
    }
}

// Here the description, the mode and the game state are varied while the world plays no part: the
// buttons are read as soon as the screen is shown.
TEST_F(BriefingTest, TheButtonsFollowTheModeTheDiaryAndTheGameState)
{
    struct tCase
    {
        const char* name;
        eKind kind;
        bool diary;
        int32_t state;
        bool back, menu, next;
    };
    // The state goes before the mode: a campaign without a diary has Menu and Next in state 0, but
    // in state 4 it has Back alone. In state 0 Back and Menu exclude each other, and the diary
    // decides between them for a campaign.
    const tCase cases[] = {
        {"a scenario goes back to its list", eKind::Scenario, false, 0, true, false, true},
        {"a campaign mission with a diary", eKind::Campaign, true, 0, true, false, true},
        {"a campaign mission without one", eKind::Campaign, false, 0, false, true, true},
        {"the story without a diary", eKind::Story, false, 0, false, true, true},
        {"the tutorial", eKind::Tutorial, false, 0, false, true, true},
        {"over the running game", eKind::Campaign, false, 4, true, false, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> entries{{"Briefing", "Go."}};
        if (c.diary)
            entries["Diary"] = "Dear diary.";
        WriteDescription(entries);
        Play(c.kind);
        cQVGame::GetInstance()->SetGameState(c.state);
        cDialog::ShowScreen("Briefing");
        EXPECT_EQ(Visible("Back"), c.back);
        EXPECT_EQ(Visible("Menu"), c.menu);
        EXPECT_EQ(Visible("Next"), c.next);
        HideAll();
    }
}

// A name alone is nothing to tell, so showing the screen moves on by itself, without a press.
// Where it goes depends on the state: the army screen before the mission, the in-game menu over a
// running one.
TEST_F(BriefingTest, AMissionWithNothingToTellIsPassedOverWithoutItsMusic)
{
    WriteDescription({{"Name", "Quiet"}});
    struct tCase
    {
        int32_t state;
        std::set<std::string> shown;
        int32_t stateAfter;
        // The army screen shown in its place plays its own.
        std::vector<int32_t> music;
    };
    // In state 4 the game is also put to state 1, and no music is set at all, so what was playing
    // goes on.
    const tCase cases[] = {{0, {"Management"}, 0, {kMusicStateManagement}}, {4, {"InGameMenu"}, 1, {}}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        Play(eKind::Scenario);
        // With a world in place the briefing can pass straight to the army screen; without one it
        // would have to load the level first.
        LoadEmptyLevel();
        cQVGame::GetInstance()->SetGameState(c.state);
        m_Sound.musicStates.SetCount(0);
        cDialog::ShowScreen("Briefing");
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), c.stateAfter);
        EXPECT_EQ(MusicStates(), c.music);
        // The screen just left is still filled.
        EXPECT_EQ(Text("MissionName"), "Quiet");
        EXPECT_EQ(Text("Briefing"), "No briefing.");
        HideAll();
    }
}

// Presses Next with a world loaded and compares the screen reached and the films asked for. The
// film belongs to story mode and act 9 together.
TEST_F(BriefingTest, NextGoesToTheArmyScreenAndInTheStorysNinthActThroughTheAlliedFilm)
{
    WriteDescription({{"Briefing", "Go."}});
    struct tCase
    {
        const char* name;
        eKind kind;
        int32_t act;
        std::set<std::string> shown;
        size_t films;
    };
    // The recorder shows no screen, yet DummyMovie is expected in the first case: bringing up the
    // film screen is the briefing's own step, apart from calling the starter.
    const tCase cases[] = {
        {"the story's ninth act", eKind::Story, 9, {"DummyMovie"}, 1},
        {"another act of the story", eKind::Story, 8, {"Management"}, 0},
        {"a campaign's ninth act", eKind::Campaign, 9, {"Management"}, 0},
        {"a scenario", eKind::Scenario, 0, {"Management"}, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_FilmsAsked.clear();
        ShowBriefing(c.kind, 0, c.act);
        Press("Next");
        EXPECT_EQ(Shown(), c.shown) << "no loading screen while a level is loaded";
        // Stops the test on a wrong count, because the checks below read the first entry and would
        // run past an empty list.
        ASSERT_EQ(g_FilmsAsked.size(), c.films);
        if (c.films == 1)
        {
            EXPECT_EQ(g_FilmsAsked[0].film, "Movie/allied_intro.bik");
            EXPECT_EQ(g_FilmsAsked[0].next, "Management");
            EXPECT_EQ(g_FilmsAsked[0].mode, 0);
        }
        HideAll();
    }
    // Over the running game Next is hidden and its key does nothing.
    Play(eKind::Scenario);
    cQVGame::GetInstance()->SetGameState(4);
    cDialog::ShowScreen("Briefing");
    // The shortcut is fired directly, so the hidden button cannot block it: the handler itself has
    // to refuse in state 4.
    PressKey("Briefing", "Next");
    EXPECT_EQ(Shown(), std::set<std::string>{"Briefing"});
}

// Follows the same way without the recorder. The animation clock is moved by hand and a frame is a
// fired before-draw event, so the film screen runs through without real time passing.
TEST_F(BriefingTest, WithoutAFilmStarterTheNinthActsFilmPlaysOnTheFilmScreenAndLeadsToTheArmyScreen)
{
    SetBriefingFilmStarter(nullptr);
    WriteDescription({{"Briefing", "Go."}});
    // Gives the domain the same value for its three times, creating the domain when it is not
    // there yet.
    const auto setClock = [](float now) { GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->SetClock(now, now, now); };
    const auto frame = [] { ScreenNamed("DummyMovie")->GetEvents().FireEventToListeners(kDialogBeforeDraw); };
    setClock(10.0f);
    ShowBriefing(eKind::Story, 0, 9);
    Press("Next");
    EXPECT_EQ(Shown(), std::set<std::string>{"DummyMovie"});
    auto* film = dynamic_cast<cDummyMovie*>(RegistryScreen("DummyMovie"));
    ASSERT_NE(film, nullptr);
    // The showing was at 10.0, so this frame comes 1.5 seconds later, and the film named by the
    // briefing must be the current one by then.
    setClock(11.5f);
    frame();
    EXPECT_EQ(std::string(film->GetCurrentMovie().GetText()), "Movie/allied_intro.bik");
    // Skips the film; the army screen is expected only after a further frame, again 1.5 seconds
    // on.
    film->OnNext();
    setClock(13.0f);
    frame();
    EXPECT_EQ(Shown(), std::set<std::string>{"Management"});
    RequestFilm(cString(), cString(), 0);
}

// Back closes the game or keeps it depending on its target: the in-game menu and the diary keep
// mode and world, while the scenario list and the main menu drop both and start the menu's music.
TEST_F(BriefingTest, BackLeadsWhereTheModeCameFrom)
{
    struct tCase
    {
        const char* name;
        bool hasMode;
        eKind kind;
        bool diary;
        int32_t state;
        std::set<std::string> shown;
        bool modeKept, worldKept;
        std::vector<int32_t> music;
        int32_t stateAfter;
    };
    // The first case shows the state going before the mode again: a campaign mission in state 4
    // returns to the in-game menu, and the state becomes 1. In state 0 the diary decides for
    // campaign and story.
    const tCase cases[] = {
        {"over the running game", true, eKind::Campaign, false, 4, {"InGameMenu"}, true, true, {}, 1},
        {"a campaign mission to its diary", true, eKind::Campaign, true, 0, {"Diary"}, true, true, {}, 0},
        {"the story to its diary", true, eKind::Story, true, 0, {"Diary"}, true, true, {}, 0},
        {"a scenario to its list", true, eKind::Scenario, false, 0, {"ScenarioMenu"}, false, false, {kMusicStateMenu}, 0},
        {"the tutorial to the main menu", true, eKind::Tutorial, false, 0, {"MainMenu"}, false, false, {kMusicStateMenu}, 0},
        {"no game mode: the main menu", false, eKind::Scenario, false, 0, {"MainMenu"}, false, false, {kMusicStateMenu}, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> entries{{"Briefing", "Go."}};
        if (c.diary)
            entries["Diary"] = "Dear diary.";
        WriteDescription(entries);
        cGameMode* mode = ShowBriefing(c.kind, c.state);
        // The mode is taken away only after the showing, so that the briefing is open when Back
        // finds none; a showing without a mode has its own test.
        if (!c.hasMode)
            cQVGame::GetInstance()->SetGameMode(nullptr);
        m_Sound.musicStates.SetCount(0);
        PressKey("Briefing", "Back");
        EXPECT_EQ(Shown(), c.shown);
        // Reads as: the game still holds this very mode, and the case has one. Only the address is
        // compared, so a mode already dropped is not touched.
        EXPECT_EQ(cQVGame::GetInstance()->GetGameMode() == mode && c.hasMode, c.modeKept);
        EXPECT_EQ(cQVGame::GetInstance()->GetWorld() != nullptr, c.worldKept);
        EXPECT_EQ(MusicStates(), c.music);
        EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), c.stateAfter);
        HideAll();
        // The diary and the in-game menu keep their world, so it is closed here for the next case.
        cQVGame::GetInstance()->DestroyWorld();
    }
}

// Menu opens a question over the briefing, and nothing is given up until Yes. The campaign then
// goes to its own menu, the story to the main menu.
TEST_F(BriefingTest, WithoutADiaryMenuAsksAndOnlyYesLeavesForTheModesMenu)
{
    WriteDescription({{"Briefing", "Go."}});
    struct tCase
    {
        const char* name;
        eKind kind;
        int32_t answer;
        std::set<std::string> shown;
        bool left;
    };
    // The No case must leave the mode, the world and the music as they were.
    const tCase cases[] = {
        {"a campaign, yes", eKind::Campaign, kMessageAnswerYes, {"CampaignModeMenu"}, true},
        {"the story, yes", eKind::Story, kMessageAnswerYes, {"MainMenu"}, true},
        {"a campaign, no", eKind::Campaign, kMessageAnswerNo, {"Briefing"}, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cGameMode* mode = ShowBriefing(c.kind, 0);
        Press("Menu");
        EXPECT_EQ(Shown(), (std::set<std::string>{"Briefing", "MessageWindow"}));
        EXPECT_EQ(Text("MissionName"), "Mission");
        auto* window = Registry().GetMessageWindow();
        EXPECT_TRUE(window->FindWidget("Yes")->IsVisible() && window->FindWidget("No")->IsVisible());
        // Emptied after the question is up, so the list holds just what the answer sets.
        m_Sound.musicStates.SetCount(0);
        window->FindWidget(c.answer == kMessageAnswerYes ? "Yes" : "No")->GetEvents().FireEventToListeners(kDialogLeftPressed);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(cQVGame::GetInstance()->GetGameMode() == nullptr, c.left);
        EXPECT_EQ(cQVGame::GetInstance()->GetWorld() == nullptr, c.left);
        EXPECT_EQ(MusicStates(), c.left ? std::vector<int32_t>{kMusicStateMenu} : std::vector<int32_t>{});
        // Both listeners went with the first answer: a later one changes nothing.
        if (!c.left)
        {
            // The window is shown again and answered Yes without a new question; a listener left
            // over from the first one would now drop the mode.
            cDialog::ShowScreen("MessageWindow");
            window->OnYes();
            EXPECT_EQ(cQVGame::GetInstance()->GetGameMode(), mode);
        }
        HideAll();
        cQVGame::GetInstance()->DestroyWorld();
    }
}

// Checks the guard taken on showing: with no mode the screen leaves at once and closes the world.
// The music list holds the menu's alone, so the briefing's was never started.
TEST_F(BriefingTest, ShownWithoutAGameModeItTakesBacksWayWithoutOne)
{
    LoadEmptyLevel();
    cQVGame::GetInstance()->SetGameState(0);
    cDialog::ShowScreen("Briefing");
    EXPECT_EQ(Shown(), std::set<std::string>{"MainMenu"});
    EXPECT_EQ(cQVGame::GetInstance()->GetWorld(), nullptr);
    EXPECT_EQ(MusicStates(), std::vector<int32_t>{kMusicStateMenu});
}

// Play is used without LoadEmptyLevel, so going on to the army screen has to load the level, and
// the failure is what the test is after.
TEST_F(BriefingTest, ALevelThatDoesNotLoadLeadsBackInsteadOfToAnEmptyArmyScreen)
{
    struct tCase
    {
        const char* name;
        eKind kind;
        bool texts;
        std::set<std::string> shown;
        bool modeKept;
    };
    const tCase cases[] = {
        {"a scenario back to its list", eKind::Scenario, true, {"ScenarioMenu"}, false},
        // Passed over, failed, asked: the briefing stays with its question instead of passing over again.
        {"a campaign mission with nothing to tell", eKind::Campaign, false, {"Briefing", "MessageWindow"}, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty map still writes the Info section with its army list, so the description exists
        // and merely has nothing to tell.
        WriteDescription(c.texts ? std::map<std::string, std::string>{{"Briefing", "Go."}} : std::map<std::string, std::string>{});
        cGameMode* mode = Play(c.kind);
        cQVGame::GetInstance()->SetGameState(0);
        cDialog::ShowScreen("Briefing");
        // With texts the briefing waits for Next; without them the showing itself has already gone
        // on to the load.
        if (c.texts)
            Press("Next");
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(cQVGame::GetInstance()->GetWorld(), nullptr) << "the empty world of the failed load is closed";
        EXPECT_EQ(cQVGame::GetInstance()->GetGameMode() == mode, c.modeKept);
        HideAll();
    }
}
