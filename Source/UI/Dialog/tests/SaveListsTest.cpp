// The saved-game lists as the player meets them: the rows of the descriptions in "Save/" (written here as
// the format describes them), their order, the marker, saving, overwriting, deleting and loading, and what
// a failure leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/SaveGameModes.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/Dialog/tests/InGameScreensFixture.h"

namespace
{
// Drives the save and load screens through real description files: a test writes them under
// "Save/", opens a screen, presses its widgets by name, then compares the rows, the message text
// and the files left behind. A description starts as these values, becomes text in DescText and
// lands in its slot's file through WriteDesc. The screens are opened after the files are written,
// because a list is read when its screen opens. Row texts come from the list box, while SaveNames
// reads the same folder without the screen.
struct tDesc
{
    // Gives both the file name and the Number entry, so the two agree in what WriteDesc writes.
    int32_t slot;
    const char* name;
    // 0 is the player's own save; 1 is the automatic one, which the save screen refuses to
    // overwrite and the load screen refuses to delete.
    int32_t type;
    // There are no seconds, so saves of one minute tie on time and fall back to their names.
    int32_t year, month, day, hour, minute;
};

class SaveListsTest : public InGameScreensFixture
{
protected:
    // The name goes between the quotes unescaped. No Files entry is written: listing a save needs
    // none.
    static std::string DescText(const tDesc& d)
    {
        return "[Info]\n{\n\tSaveName = \"" + std::string(d.name) + "\"\n\tNumber = " + std::to_string(d.slot) +
               "\n\tType = " + std::to_string(d.type) + "\n\tYear = " + std::to_string(d.year) +
               "\n\tMonth = " + std::to_string(d.month) + "\n\tDay = " + std::to_string(d.day) +
               "\n\tHour = " + std::to_string(d.hour) + "\n\tMinute = " + std::to_string(d.minute) +
               "\n\tName = \"Sample\"\n}\n";
    }
    static std::string SlotName(int32_t slot)
    {
        char name[32];
        // Pads to two digits, so slot 2 gives "Save02.desc"; larger numbers simply grow, and 32
        // bytes hold even the longest int.
        std::snprintf(name, sizeof name, "Save%02d.desc", int(slot));
        return name;
    }
    static void WriteDesc(const tDesc& d) { Write("Save/" + SlotName(d.slot), DescText(d)); }
    static cVitrelListBox* List(const char* screen)
    {
        // The cast gives null when the widget is not a list box, and the callers use the result
        // unchecked.
        return dynamic_cast<cVitrelListBox*>(ScreenNamed(screen)->FindWidget(cString("List")));
    }
    static std::vector<std::string> Rows(const char* screen)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < List(screen)->GetItemCount(); ++i)
            rows.emplace_back(List(screen)->GetItemText(i).GetText());
        return rows;
    }
    static cVitrelWidget* Marker(const char* screen) { return ScreenNamed(screen)->FindWidget(cString("Selection")); }
    static std::string FieldText()
    {
        return dynamic_cast<cVitrelEditField*>(ScreenNamed("SaveGameMenu")->FindWidget(cString("SaveName")))->GetText().GetText();
    }
    // Replaces the whole text in one call instead of sending key presses.
    static void Type(const char* text)
    {
        dynamic_cast<cVitrelEditField*>(ScreenNamed("SaveGameMenu")->FindWidget(cString("SaveName")))
            ->SetWidgetText(cString(text));
    }
    // The name follows the chosen row, so a test that moves the cursor draws a frame before
    // reading it.
    static std::string LoadName()
    {
        auto* text = dynamic_cast<cVitrelText*>(ScreenNamed("LoadGameMenu")->FindWidget(cString("LoadName")));
        return cString(text->GetText()).GetText();
    }
    static std::vector<std::string> SaveNames()
    {
        std::vector<std::string> names;
        for (const tSaveGameEntry& entry : ReadSaveGameList())
            names.emplace_back(entry.SaveName.GetText());
        return names;
    }
    void OpenSaveScreen()
    {
        // Hiding everything first makes the show a fresh opening, which reads the folder again;
        // the frame then lets the screen settle before anything is checked.
        HideAll();
        cDialog::ShowScreen("SaveGameMenu");
        Frame("SaveGameMenu");
    }
    void OpenLoadScreen()
    {
        HideAll();
        cDialog::ShowScreen("LoadGameMenu");
        Frame("LoadGameMenu");
    }
};

TEST_F(SaveListsTest, SavesOfOneMinuteGoByNameThenNumberAfterTheOlderAndTheNewestIsChosenInView)
{
    // Slot 1 is a day older; slots 0 and 2 share the minute and go by name, bytes unsigned, a prefix first.
    WriteDesc({3, "Beta", 0, 2004, 3, 1, 10, 0});
    WriteDesc({1, "Zulu", 0, 2004, 2, 28, 9, 5});
    WriteDesc({2, "Alpha", 0, 2004, 3, 1, 10, 0});
    WriteDesc({4, "Alph", 1, 2004, 3, 1, 10, 0});
    // 0xE9 is 233 as an unsigned byte and sorts after 'B' (66); compared as a signed char it would
    // be -23 and come before "Alph".
    WriteDesc({5, "\xE9t\xE9", 0, 2004, 3, 1, 10, 0});
    WriteDesc({6, "Alpha", 0, 2004, 3, 1, 10, 0});
    WriteDesc({7, "Late", 0, 2005, 1, 1, 0, 0});
    OpenLoadScreen();
    EXPECT_EQ(Rows("LoadGameMenu"),
              (std::vector<std::string>{"Zulu#t444#09:05  28/02/2004", "Alph#t444#10:00  01/03/2004",
                                        "Alpha#t444#10:00  01/03/2004", "Alpha#t444#10:00  01/03/2004",
                                        "Beta#t444#10:00  01/03/2004", "\xE9t\xE9#t444#10:00  01/03/2004",
                                        "Late#t444#00:00  01/01/2005"}));
    auto* menu = Object<cLoadGameMenu>("LoadGameMenu");
    // The two "Alpha" rows read the same, so only the numbers show that slot 2 stands before slot
    // 6.
    EXPECT_EQ(menu->GetEntries()[2].Number, 2);
    EXPECT_EQ(menu->GetEntries()[3].Number, 6);
    // Seven rows, four in view: the last chosen, the bar at its end, the marker on the fourth line.
    EXPECT_EQ(List("LoadGameMenu")->GetCursor(), 6);
    cVitrelScrollBar* bar = List("LoadGameMenu")->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    // Seven rows with four in view leave 7 - 4 = 3 as the highest first row. Steps count from
    // zero, so the last one is GetSteps() - 1.
    EXPECT_FLOAT_EQ(bar->GetValue(), float(bar->GetSteps() - 1));
    EXPECT_EQ(LoadName(), "Late");
    // A row chosen by the player names its save.
    List("LoadGameMenu")->SetCursor(0);
    Frame("LoadGameMenu");
    EXPECT_EQ(LoadName(), "Zulu");
}

// The expected line is the selected row minus the first row in view, if that falls within the
// visible lines. Row 6 with the bar at 3.4 gives 6 - 3 = 3, while 3.5 rounds up to 4 and gives 2.
// With the bar at 0 the result, 6, lies beyond four lines, so the marker hides.
TEST(SaveListMarker, StandsOnTheSelectedRowsLineInViewAndHidesOutOfView)
{
    struct tCase
    {
        int32_t selected;
        float bar;
        int32_t visible;
        // -1 stands for no line, also when nothing is selected or no line is visible.
        int32_t line;
    };
    // The bar's value rounds to the first row in view.
    const tCase cases[] = {{6, 3.0f, 4, 3}, {6, 3.4f, 4, 3}, {6, 3.5f, 4, 2}, {6, 0.0f, 4, -1}, {2, 3.0f, 4, -1},
                           {0, 0.0f, 4, 0},  {0, 0.0f, 0, -1}, {-1, 0.0f, 4, -1}, {3, -1.0f, 4, -1}};
    for (const tCase& c : cases)
        EXPECT_EQ(SaveListMarkerLine(c.selected, c.bar, c.visible), c.line) << c.selected << " " << c.bar;
}

TEST_F(SaveListsTest, ADescriptionThatCannotBeReadIsNotListedAndNoFolderIsAnEmptyList)
{
    // Nothing has been written yet, so this opening covers the absent folder.
    OpenLoadScreen();
    EXPECT_TRUE(Rows("LoadGameMenu").empty());
    EXPECT_FALSE(Marker("LoadGameMenu")->IsVisible());
    EXPECT_FALSE(Object<cLoadGameMenu>("LoadGameMenu")->OnLoadPressed()) << "an empty list loads nothing";
    WriteDesc({1, "Good", 0, 2004, 3, 1, 10, 0});
    struct tCase
    {
        const char* file;
        const char* text;
    };
    // In turn: no [Info] section, an [Info] without a date, a text cut off inside a quoted value,
    // and an empty file.
    const tCase broken[] = {{"Save02.desc", "[Other]\n{\n\tSaveName = \"x\"\n}\n"},
                            {"Save03.desc", "[Info]\n{\n\tSaveName = \"NoDate\"\n\tNumber = 3\n\tType = 0\n}\n"},
                            {"Save04.desc", "[Info]\n{\n\tSaveName = \"Cut"},
                            {"Save05.desc", ""}};
    for (const tCase& c : broken)
        Write(std::string("Save/") + c.file, c.text);
    // A folder can carry the extension too; it must be passed over like the broken files, without
    // costing the good save its row.
    std::filesystem::create_directories("Save/Folder.desc");
    OpenLoadScreen();
    EXPECT_EQ(Rows("LoadGameMenu"), (std::vector<std::string>{"Good#t444#10:00  01/03/2004"}));
}

TEST_F(SaveListsTest, SavingProposesTheNextCountAndAsksOnlyBeforeOverwritingThePlayersOwn)
{
    WriteDesc({1, "Mine", 0, 2004, 3, 1, 10, 0});
    WriteDesc({2, "Auto", 1, 2004, 3, 1, 11, 0});
    OpenSaveScreen();
    // The proposal is 1 although two saves exist, so it does not come from the number of
    // descriptions in the folder.
    EXPECT_EQ(FieldText(), "- 1 -") << "the report after the refill keeps the proposal";
    // Taken before the first question. Every case must come back to this number, or an answered
    // question has left its listener behind.
    const int32_t listening = Listeners();
    struct tCase
    {
        const char* typed;
        const char* asked; // null: no question
        // Used only when a question is expected; -1 fills the cases without one.
        int32_t answer;
        // The message text at the end of the case. After a No nothing new is told, so the
        // question's own text is still there.
        const char* told;
        // The names in list order after the case. The cases build on each other: "mine" from the
        // third is still on disk in the fourth.
        std::vector<std::string> names;
    };
    const tCase cases[] = {
        {"Auto", nullptr, -1, "#iCANNOT_OVERWRITE#", {"Mine", "Auto"}},
        {"Mine", "#iREALLY_OVERWRITE#", kMessageAnswerNo, "#iREALLY_OVERWRITE#", {"Mine", "Auto"}},
        // Case matters: another name, saved without a question.
        {"mine", nullptr, -1, "#iLOADSAVE_SAVEFEEDBACK#", {"Mine", "Auto", "mine"}},
        // Replaced, the save of that name is the newest: at the minute of "mine", before it byte-wise.
        {"Mine", "#iREALLY_OVERWRITE#", kMessageAnswerYes, "#iLOADSAVE_SAVEFEEDBACK#", {"Auto", "Mine", "mine"}},
    };
    for (const tCase& c : cases)
    {
        // Opening again clears the message of the case before and refills the list from disk.
        OpenSaveScreen();
        Type(c.typed);
        Press("SaveGameMenu", "Save");
        if (c.asked != nullptr)
        {
            EXPECT_EQ(MessageText(), c.asked) << c.typed;
            Answer(c.answer);
        }
        EXPECT_EQ(MessageText(), c.told) << c.typed;
        EXPECT_EQ(Listeners(), listening) << c.typed;
        EXPECT_EQ(SaveNames(), c.names) << c.typed;
        EXPECT_TRUE(Shown("SaveGameMenu")) << c.typed;
        EXPECT_EQ(int32_t(Rows("SaveGameMenu").size()), int32_t(c.names.size())) << "the list is read again";
    }
    // A save chosen in the list by the player gives its name, tags as their text.
    OpenSaveScreen();
    // The automatic save may be chosen and named here; only saving over it is refused.
    List("SaveGameMenu")->SetCursor(0);
    Frame("SaveGameMenu");
    EXPECT_EQ(FieldText(), "Auto");
    PressShortcut("SaveGameMenu", "Back");
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"InGameMenu"}));
}

TEST_F(SaveListsTest, ASaveThatFailsIsToldAsFailedAndTheListStaysAsItWas)
{
    // A file where the folder would be: nothing can be written.
    Write("Save", "not a folder");
    // A plain file in the folder's place reads as an empty list, so the failure shows up only on
    // saving.
    OpenSaveScreen();
    Type("Mine");
    Press("SaveGameMenu", "Save");
    // No save has this name, so the failure is told without a question before it.
    EXPECT_EQ(MessageText(), "#iLOADSAVE_FAILED#");
    EXPECT_TRUE(Rows("SaveGameMenu").empty());
    EXPECT_EQ(FieldText(), "Mine") << "the typed name stays for another try";
}

TEST_F(SaveListsTest, DeletingAsksRefusesTheAutomaticAndTheLastDeletedLeavesAnEmptyListWithoutMarker)
{
    WriteDesc({1, "Auto", 1, 2004, 3, 1, 9, 0});
    // The newer of the two, so it is the row chosen on opening and Delete acts on it without
    // moving the cursor.
    WriteDesc({2, "Mine", 0, 2004, 3, 1, 10, 0});
    // Deleting must take the slot's data file along with the description, so one has to exist.
    Write("Save/Save02.game", "");
    OpenLoadScreen();
    const int32_t listening = Listeners();
    Press("LoadGameMenu", "Delete");
    EXPECT_EQ(MessageText(), "#iREALLY_DELETE#");
    Answer(kMessageAnswerNo);
    EXPECT_EQ(Listeners(), listening);
    EXPECT_EQ(Rows("LoadGameMenu").size(), 2u);
    // The same deletion through the shortcut instead of the button, this time confirmed.
    PressShortcut("LoadGameMenu", "Delete");
    Answer(kMessageAnswerYes);
    EXPECT_EQ(Listeners(), listening);
    EXPECT_FALSE(std::filesystem::exists("Save/Save02.desc"));
    EXPECT_FALSE(std::filesystem::exists("Save/Save02.game"));
    EXPECT_EQ(Rows("LoadGameMenu"), (std::vector<std::string>{"Auto#t444#09:00  01/03/2004"}));
    EXPECT_EQ(List("LoadGameMenu")->GetCursor(), 0) << "the row before is chosen";
    Frame("LoadGameMenu");
    EXPECT_EQ(LoadName(), "Auto");
    Press("LoadGameMenu", "Delete");
    EXPECT_EQ(MessageText(), "#iCANNOT_DELETE#");
    EXPECT_TRUE(std::filesystem::exists("Save/Save01.desc"));
    // The last one goes: an empty list without its marker.
    Write("Save/Save01.desc", DescText({1, "Auto", 0, 2004, 3, 1, 9, 0}));
    // The open list still holds the entry as automatic; only a fresh opening reads the rewritten
    // type 0 and lets it be deleted.
    OpenLoadScreen();
    Press("LoadGameMenu", "Delete");
    Answer(kMessageAnswerYes);
    Frame("LoadGameMenu");
    EXPECT_TRUE(Rows("LoadGameMenu").empty());
    EXPECT_FALSE(Marker("LoadGameMenu")->IsVisible());
}

TEST_F(SaveListsTest, ABriefingsSaveLoadsOntoTheBriefingAndOneThatDoesNotLoadLeavesTheScreenAsItWas)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameState(0);
    // Saved at a briefing: the mission's mode, no level yet.
    Write("levels/Absent.desc", "[Info]\n{\n\tName = \"Absent\"\n\tBriefing = \"Hold the bridge.\"\n}\n");
    InstallGameModes();
    game->SetGameMode(new cScenario(cString("levels/Absent.level")));
    ASSERT_TRUE(game->SaveGame(cString("Before"), 0));
    // Dropped so that the mode found after loading can only come from the save.
    game->SetGameMode(nullptr);
    // The next slot names a file it lacks.
    Write("Save/Save02.desc", "[Info]\n{\n\tSaveName = \"Broken\"\n\tNumber = 2\n\tType = 0\n\tYear = 2030\n\tMonth = 1\n"
                              "\tDay = 1\n\tHour = 0\n\tMinute = 0\n\tName = \"Sample\"\n"
                              "\tFiles = \"Save02.game\", \"811c9dc5\"\n}\n");
    OpenLoadScreen();
    ASSERT_EQ(Rows("LoadGameMenu").size(), 2u);
    // The broken save is the last row and so already chosen; Load acts on it directly.
    EXPECT_EQ(LoadName(), "Broken");
    Press("LoadGameMenu", "Load");
    EXPECT_EQ(MessageText(), "#iLOADSAVE_FAILED#");
    // The message stands over the load screen, which stays open for another choice.
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"LoadGameMenu", "MessageWindow"}));
    EXPECT_EQ(List("LoadGameMenu")->GetCursor(), 1) << "the list as it was";
    EXPECT_EQ(game->GetGameState(), 0);

    HideAll();
    cDialog::ShowScreen("LoadGameMenu");
    // Row 0 is "Before", the save made at the briefing.
    List("LoadGameMenu")->SetCursor(0);
    Frame("LoadGameMenu");
    // No level is loaded: nothing to ask.
    Press("LoadGameMenu", "List", 17);
    // The press came from the list itself, not the Load button, and leads to the same load.
    EXPECT_EQ(ShownScreens(), (std::set<std::string>{"Briefing", "MainMenuBackground"}));
    EXPECT_EQ(game->GetGameState(), 0);
    ASSERT_NE(game->GetGameMode(), nullptr);
    // The mode is made again as the class that was saved, not merely as some mode.
    EXPECT_EQ(std::string(game->GetGameMode()->GetDescriptor()->GetName().GetText()), "cScenario");
    UninstallGameModes();
}

TEST_F(SaveListsTest, BackReturnsToTheScreenThatOpenedTheLoadScreen)
{
    struct tCase
    {
        int32_t from;
        const char* back;
    };
    for (const tCase& c : {tCase{cLoadGameMenu::kReturnMainMenu, "MainMenu"}, tCase{cLoadGameMenu::kReturnInGameMenu, "InGameMenu"},
                           tCase{cLoadGameMenu::kReturnMissionEnd, "MissionEndDialog2"}})
    {
        HideAll();
        // Opened through this function because it carries the origin that Back depends on.
        ShowLoadGameMenu(c.from);
        Press("LoadGameMenu", "Back");
        EXPECT_EQ(ShownScreens(), (std::set<std::string>{c.back})) << c.from;
    }
}
} // namespace
