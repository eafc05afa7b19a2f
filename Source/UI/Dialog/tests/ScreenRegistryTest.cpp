/*
 * Drives the menu screens' registry and the interface root over a stub layout in which each
 * registry name has one empty screen and just the message window has widgets. The tests change the
 * state of the game singleton, which reaches the interface root made in the test, and then read
 * which layout screens are active. A screen watch, polled after a change, gives the same result as
 * report lines. The singleton outlives a test, so its mode and state are reset before each one,
 * and tests that follow states make and initialise their own interface root first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ObjectRef.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"
#include "Source/UI/IngameUI.h"

namespace
{
// Counts the front end's leaves.
class cMenuLeaves : public cDialog
{
public:
    // The handler is attached on construction, so leaves before that are not counted. The test
    // makes this object while the front end is already shown and then expects exactly one leave.
    cMenuLeaves() : cDialog(cString("MainMenu")) { AddScreenHandler<&cMenuLeaves::OnLeave>(27); }
    void OnLeave() { ++left; }
    int32_t left = 0;
};

class ScreenRegistryTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The registry's table holds one name twice ("LoadingScreen", entries 18 and 39). The set
        // lets each name into the layout once, since insert reports false for the second.
        std::set<std::string> names;
        std::string text = Screen("MainViewport") + Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts");
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (names.insert(GetRegistryScreenName(i)).second && std::string(GetRegistryScreenName(i)) != "MessageWindow")
                text += Screen(GetRegistryScreenName(i));
        // Added apart from the loop, which skips this name, because the message window's test
        // looks up Text, Ok, Yes and No by name. An empty screen would give it null widgets.
        text += Screen("MessageWindow", "shortcut = Escape, 27\nshortcut = Space, 32\nshortcut = Enter, 13\n" +
                                            Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                            Widget("Ok", "Button") + Widget("Yes", "Button") + Widget("No", "Button"));
        MakeLayout(text);
        // Clears what an earlier test left in the singleton, before the test makes its interface
        // root. Each test so starts with no mode and in the editing state.
        cQVGame::GetInstance()->SetGameMode(nullptr);
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
    }
    void TearDown() override
    {
        cQVGame::GetInstance()->SetGameMode(nullptr);
        DialogLayoutFixture::TearDown();
    }
    // The report lines of the screens the step showed and left.
    static std::vector<std::string> Step(cRegistryScreenWatch& watch, int32_t state, int32_t frame)
    {
        // The state change takes effect within this call, so the poll right after it sees the
        // result. Poll reports what changed since the previous poll and writes the given frame
        // into each line; skipping a step would merge its changes into the next one's.
        cQVGame::GetInstance()->SetGameState(state);
        return watch.Poll(frame);
    }
};

TEST_F(ScreenRegistryTest, MakesTheFortySevenScreensInTheTablesOrderAndKeepsTheTwentyEightItIsAskedFor)
{
    cScreenRegistry registry;
    // Stops the test on a wrong count, because the checks below index fixed entries such as 18 and
    // 39.
    ASSERT_EQ(registry.GetScreenObjectCount(), 47);
    std::set<const cDialog*> distinct;
    for (int32_t i = 0; i < registry.GetScreenObjectCount(); ++i)
    {
        EXPECT_EQ(std::string(registry.GetScreenObject(i)->GetScreenName().GetText()), GetRegistryScreenName(i));
        distinct.insert(registry.GetScreenObject(i));
    }
    EXPECT_EQ(distinct.size(), 47u) << "the two \"LoadingScreen\" objects are two";
    // Two dialog objects of one name share the single layout screen of that name, so the objects
    // differ while GetScreen gives the same pointer.
    EXPECT_EQ(registry.GetScreenObject(18)->GetScreen(), registry.GetScreenObject(39)->GetScreen());
    for (int32_t i = 0; i < cScreenRegistry::kReferenceCount; ++i)
    {
        const char* name = cScreenRegistry::GetReferenceName(i);
        // The lookup by name must return one of the objects collected above, not another object
        // that merely carries the name; the check against the set proves it.
        const cDialog* kept = registry.GetReference(name);
        ASSERT_NE(kept, nullptr) << name;
        EXPECT_EQ(std::string(kept->GetScreenName().GetText()), name);
        EXPECT_TRUE(distinct.count(kept) == 1) << name;
    }
    struct tCase
    {
        const cDialog* dialog;
        const char* descriptor;
    };
    // Compares the class name in each object's descriptor, so a plain cDialog in place of a
    // special class fails even though the pointer converts. "CreditsScreen" stands for the entries
    // that are a plain cDialog.
    const tCase classes[] = {{registry.GetMessageWindow(), "cMessageWindow"},
                             {registry.GetMissionEndDialog(), "cMissionEndDialog"},
                             {registry.GetMissionEndDialog2(), "cMissionEndDialog2"},
                             {registry.GetObjectivesDialog(), "cObjectivesDialog"},
                             {registry.GetReference("DummyMovie"), "cDummyMovie"},
                             {registry.GetReference("CreditsScreen"), "cDialog"}};
    for (const tCase& c : classes)
    {
        ASSERT_NE(c.dialog, nullptr) << c.descriptor;
        EXPECT_EQ(std::string(c.dialog->GetDescriptor()->GetName().GetText()), c.descriptor);
    }
    // The descriptor's base need not be the C++ base. The message window converts to a cDialog
    // pointer in the table above, yet its descriptor names cReferencedObject, while the second
    // mission end dialog's names cDialog.
    EXPECT_EQ(std::string(registry.GetMessageWindow()->GetDescriptor()->GetBase()->GetName().GetText()), "cReferencedObject");
    EXPECT_EQ(std::string(registry.GetMissionEndDialog2()->GetDescriptor()->GetBase()->GetName().GetText()), "cDialog");
}

TEST_F(ScreenRegistryTest, DeletingTheRegistryDeletesEveryScreenOnce)
{
    auto* registry = new cScreenRegistry();
    // These references read null once their object is gone, so the count after the deletion never
    // touches a freed screen through a raw pointer.
    std::vector<tObjectRef<cDialog>> screens;
    for (int32_t i = 0; i < registry->GetScreenObjectCount(); ++i)
        screens.emplace_back(registry->GetScreenObject(i));
    registry->Delete();
    int32_t alive = 0;
    for (const tObjectRef<cDialog>& screen : screens)
        alive += screen.Get() != nullptr ? 1 : 0;
    EXPECT_EQ(alive, 0);
}

TEST_F(ScreenRegistryTest, EachGameStateShowsItsScreensAndLeavingItHidesThem)
{
    cUserInterface ui;
    ui.Init();
    cRegistryScreenWatch watch;
    // No state has been entered since the root was made, so the first poll has nothing to report.
    // It also sets the starting point for the steps.
    EXPECT_TRUE(watch.Poll(0).empty());
    struct tStep
    {
        int32_t state;
        std::vector<std::string> lines;
    };
    // The rows depend on their order, as each lists only the changes from the row before. The
    // background shown by state 3 stays through states 1 and 4, so the later return to state 0
    // reports "MainMenu shown" alone, and state 5 then reports both as left.
    const tStep steps[] = {
        {0, {"MainMenuBackground shown", "MainMenu shown"}},
        // The film screen plays the queued films; the front end comes at the end of the list.
        {2, {"MainMenuBackground left", "MainMenu left", "DummyMovie shown"}},
        {3, {"DummyMovie left", "MainMenuBackground shown", "MissionEndDialog2 shown"}},
        // Leaving the results keeps the background; the in-game interface shows its spoken messages' screen.
        {1, {"MissionEndDialog2 left", "SoundMessage shown"}},
        {4, {"SoundMessage left"}},
        {0, {"MainMenu shown"}},
        {5, {"MainMenuBackground left", "MainMenu left"}},
    };
    int32_t frame = 1;
    for (const tStep& step : steps)
    {
        SCOPED_TRACE(step.state);
        std::vector<std::string> expected;
        for (const std::string& line : step.lines)
        {
            // Splits at the first space and keeps that space in the second part. "MainMenu left"
            // in the second step becomes "Qv: screen MainMenu left at frame 2".
            const size_t space = line.find(' ');
            expected.push_back("Qv: screen " + line.substr(0, space) + line.substr(space) + " at frame " + std::to_string(frame));
        }
        std::vector<std::string> lines = Step(watch, step.state, frame);
        // The watch reports in the table's order.
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);
        ++frame;
    }
    // The film list is still there after the later states. Its last entry is the logo without a
    // language folder; the next test covers the other case.
    const std::vector<cString>& films = ui.GetScreenRegistry()->GetStartFilms();
    ASSERT_EQ(films.size(), 4u);
    const char* queued[] = {"Movie/KV_Logo.bik", "Movie/ZM_Logo.bik", "Movie/story_intro.bik", "Movie/GameLogo.bik"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::string(films[i].GetText()), queued[i]);
}

// The logo of the language's folder is a film of frames there: a folder, not a file.
TEST_F(ScreenRegistryTest, TheStartFilmsEndInTheLanguagesLogoWhenItsFilmExists)
{
    cUserInterface ui;
    ui.Init();
    const std::filesystem::path before = std::filesystem::current_path();
    Platform::TemporaryDirectory folder;
    // The film paths are relative, so the current folder decides whether the language's logo is
    // found. The empty temporary folder keeps the machine's own files out of the result.
    std::filesystem::current_path(folder.GetPath());
    // The absent case has to come first: the folder made in the second round stays until the test
    // ends.
    for (bool present : {false, true})
    {
        SCOPED_TRACE(present);
        if (present)
            std::filesystem::create_directories("Movie/English/GameLogo.bik");
        cQVGame::GetInstance()->SetGameState(kRegistryStateFilms);
        const std::vector<cString>& films = ui.GetScreenRegistry()->GetStartFilms();
        ASSERT_EQ(films.size(), 4u);
        EXPECT_EQ(std::string(films[3].GetText()), present ? "Movie/English/GameLogo.bik" : "Movie/GameLogo.bik");
        EXPECT_TRUE(ScreenNamed("DummyMovie")->IsActive());
        // Leaves the film state, so the next round enters it afresh and the list is built again
        // with the logo folder present.
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
    }
    // Goes back before the temporary folder is destroyed at the end of the scope, since some
    // systems refuse to remove a folder that is the current one.
    std::filesystem::current_path(before);
}

TEST_F(ScreenRegistryTest, TheMissionOverStateShowsTheResultsOfItsKindOfPlay)
{
    cUserInterface ui;
    ui.Init();
    struct tCase
    {
        const char* name;
        // A plain function pointer, so each mode is made just before its case runs. The lambdas
        // that make a derived mode cast their result because the conversion needs the exact return
        // type.
        cGameModeSeam* (*make)();
        const char* shown;
        const char* hidden;
    };
    const tCase cases[] = {
        {"no game mode", [] { return static_cast<cGameModeSeam*>(nullptr); }, "MissionEndDialog2", "MPEvaluationDialog"},
        {"a scenario", [] { return static_cast<cGameModeSeam*>(new cScenario(cString("levels/x.level"))); },
         "MissionEndDialog2", "MPEvaluationDialog"},
        // The class decides, exactly: a mode of another class that calls itself multiplayer ends as one player's.
        {"a stand-in mode that answers multiplayer", [] { return new cGameModeSeam(true); }, "MissionEndDialog2",
         "MPEvaluationDialog"},
        {"a multiplayer game", [] { return static_cast<cGameModeSeam*>(new cMultiplayer(cString("levels/x.level"), 0)); },
         "MPEvaluationDialog", "MissionEndDialog2"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mode has to be in place before state 3 is entered, because the entry picks the
        // results screen from it.
        cQVGame::GetInstance()->SetGameMode(c.make());
        cQVGame::GetInstance()->SetGameState(3);
        EXPECT_TRUE(ScreenNamed("MainMenuBackground")->IsActive());
        EXPECT_TRUE(ScreenNamed(c.shown)->IsActive());
        EXPECT_FALSE(ScreenNamed(c.hidden)->IsActive());
        cQVGame::GetInstance()->SetGameState(0);
        EXPECT_FALSE(ScreenNamed(c.shown)->IsActive()) << "leaving state 3 hides both results";
        EXPECT_TRUE(ScreenNamed("MainMenuBackground")->IsActive());
        cQVGame::GetInstance()->SetGameMode(nullptr);
    }
}

TEST_F(ScreenRegistryTest, TheRootLeavesTheOldModeAndEntersTheNewOnEveryStateChange)
{
    std::vector<std::string> log;
    cUserInterface ui;
    ui.Init();
    struct tStep
    {
        int32_t state;
        const char* current; // "in-game", "menus", "none"
        bool viewportInteraction;
        bool menuShown;
    };
    // Each row follows from the one before. Input to the main viewport is off in state 4 alone and
    // comes back with the next state. The second 0 in a row checks that entering the same state
    // again ends with the front end shown.
    const tStep steps[] = {
        {1, "in-game", true, false}, {4, "menus", false, false}, {1, "in-game", true, false},
        {3, "menus", true, false},   {0, "menus", true, true},   {0, "menus", true, true},
        {5, "none", true, false},    {0, "menus", true, true},
    };
    for (const tStep& step : steps)
    {
        SCOPED_TRACE(step.state);
        cQVGame::GetInstance()->SetGameState(step.state);
        // Compares addresses, so a mode that is neither of the root's two parts reads "other" and
        // fails the row.
        const std::string current = ui.GetCurrentMode() == nullptr                  ? "none"
                                    : ui.GetCurrentMode() == ui.GetInGameUI()       ? "in-game"
                                    : ui.GetCurrentMode() == ui.GetScreenRegistry() ? "menus"
                                                                                    : "other";
        EXPECT_EQ(current, step.current);
        EXPECT_EQ(!ScreenNamed("MainViewport")->IsInputDisabled(), step.viewportInteraction);
        EXPECT_EQ(ScreenNamed("MainMenu")->IsActive(), step.menuShown);
    }
    // The same state again leaves the registry and enters it again: the front end is hidden and shown.
    {
        // The last step left the front end shown, so a repeated state 0 that did nothing would
        // count 0 leaves, and one that left twice would count 2.
        cMenuLeaves watcher;
        cQVGame::GetInstance()->SetGameState(0);
        EXPECT_EQ(watcher.left, 1);
        EXPECT_TRUE(ScreenNamed("MainMenu")->IsActive());
    }
    // Leaving the game's mode (the editor takes over) leaves the mode but keeps it current.
    ui.LeaveMode();
    EXPECT_EQ(ui.GetCurrentMode(), ui.GetScreenRegistry());
    EXPECT_FALSE(ui.GetScreenRegistry()->IsActive());
    EXPECT_FALSE(ScreenNamed("MainMenu")->IsActive());
}
} // namespace

namespace
{
TEST_F(ScreenRegistryTest, AppliedOptionsAreToldByTheMessageWindowWithItsOkAlone)
{
    cUserInterface ui;
    ui.Init();
    cScreenRegistry& registry = *ui.GetScreenRegistry();
    registry.OpenOptions();
    EXPECT_TRUE(ScreenNamed("GraphicsOptionsMenu")->IsActive());
    registry.ApplyOptions();
    EXPECT_TRUE(ScreenNamed("MessageWindow")->IsActive());
    auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("MessageWindow")->FindWidget(cString("Text")));
    ASSERT_NE(text, nullptr);
    // The widget's text is converted to a narrow string for the comparison and still has its #
    // marks, so the check does not depend on any language's wording.
    EXPECT_EQ(std::string(cString(text->GetText()).GetText()), "#iOPTIONS_APPLYFEEDBACK#");
    EXPECT_TRUE(ScreenNamed("MessageWindow")->FindWidget(cString("Ok"))->IsVisible());
    EXPECT_FALSE(ScreenNamed("MessageWindow")->FindWidget(cString("Yes"))->IsVisible());
    registry.RevertOptions();
}
} // namespace
