/*
 * Tests the hints dialog against small hint files written into a temporary work folder. Open
 * writes the file, or leaves it out, and then makes a new dialog over the layout built in SetUp,
 * so it comes before any other use of the dialog. The tests drive the dialog by ShowHint,
 * SelectHint or events fired at its widgets, and read the outcome from the widgets, the dialog's
 * indexes, the game's pause flag and the profile. The game, the working folder and the widgets
 * outlive a single dialog, so state left by one case can reach the next unless it is reset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelText.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/HintsDialog.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// Units holds five hints (Tanks the second, with a picture), Orders one, Empty none.
constexpr const char* kHintsFixture = "[Units]\r\n{\r\n[Infantry]\r\n{\r\n}\r\n[Tanks]\r\n{\r\nimage = \"gfx/hints/tanks.tga\"\r\n}\r\n"
                                      "[Guns]\r\n{\r\n}\r\n[Planes]\r\n{\r\n}\r\n[Ships]\r\n{\r\n}\r\n}\r\n"
                                      "[Orders]\r\n{\r\n[Move]\r\n{\r\n}\r\n}\r\n[Empty]\r\n{\r\n}\r\n";

// The fixture owns the dialog through m_Dialog: Open deletes the previous one and TearDown the
// last. A test that deletes the dialog itself must set m_Dialog to null.
class HintsDialogTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        m_PreviousFolder = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(m_Work.GetPath());
        // A folder of its own, apart from the work folder, where Open removes and rewrites inf.
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        m_Application.SetRegistryKey("Zelmor");
        // Categories and Selection share the top 100, so the marker of row n is expected at 100
        // plus n row heights. SmallText starts at 260, under the picture that ends at 100 + 150 =
        // 250; LargeText covers the space of both, from 100 to 460.
        MakeLayout(Screen("HintsDialog", "shortcut = Close, 27\n" +
                                             Widget("Categories", "ListBox", "TwoDArea = 40, 100, 200, 300\n") +
                                             Widget("Selection", "Image", "TwoDArea = 20, 100, 16, 16\n") +
                                             Widget("CategoryTitle", "Text", "TwoDArea = 260, 60, 600, 30\n") +
                                             Widget("Image", "Image", "TwoDArea = 260, 100, 200, 150\n") +
                                             Widget("SmallText", "Text", "TwoDArea = 260, 260, 600, 200\n") +
                                             Widget("LargeText", "Text", "TwoDArea = 260, 100, 600, 360\n") +
                                             Widget("NeverAgain", "CheckBox", "TwoDArea = 40, 700, 20, 20\n") +
                                             Widget("Previous", "Button") + Widget("Next", "Button") + Widget("Close", "Button")) +
                   Screen("InGameMenuBackground") + Screen("MainViewport"));
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
    }
    void TearDown() override
    {
        if (m_Dialog != nullptr)
            m_Dialog->Delete();
        // Showing a hint pauses the game, and the game instance outlives the test, so a test that
        // ends with the dialog open would leave the pause to the next one.
        cQVGame::GetInstance()->PauseForInterface(false);
        Platform::SetConfigurationFolder({});
        Platform::SetCurrentDirectory(m_PreviousFolder);
        DialogLayoutFixture::TearDown();
    }
    // Pass null for no hints file at all. The reference returned is good only until the next Open,
    // which deletes that dialog.
    cHintsDialog& Open(const char* file)
    {
        // Clears the file of an earlier case, or a null file would still find the old one.
        std::filesystem::remove_all(m_Work.GetPath() + "/inf");
        if (file != nullptr)
        {
            std::filesystem::create_directories(m_Work.GetPath() + "/inf");
            // Binary keeps the line ends as written in the fixture text. The stream is a
            // temporary, closed at the end of this statement, so the file is complete before the
            // dialog is made.
            std::ofstream(m_Work.GetPath() + "/inf/hints.inf", std::ios::binary) << file;
        }
        if (m_Dialog != nullptr)
            m_Dialog->Delete();
        m_Dialog = new cHintsDialog(cString("HintsDialog"));
        return *m_Dialog;
    }
    // Gives the text as it was set, with the #i...# marks still in it, so the tests compare text
    // ids and need no translations. The widget must exist and be a text, as the cast isn't
    // checked.
    static std::string Text(const char* widget)
    {
        auto* text = dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString(widget)));
        return std::string(cString(text->GetText()).GetText());
    }
    static bool Shown(const char* widget) { return cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString(widget))->IsShown(); }
    // Goes straight to the listeners, so it works on a hidden button too. The tests send 11 to
    // buttons and 5 to the check box.
    static void Press(const char* widget, int32_t event)
    {
        cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString(widget))->GetEvents().FireEventToListeners(event);
    }
    static cVitrelCheckBox* NeverAgain()
    {
        return dynamic_cast<cVitrelCheckBox*>(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString("NeverAgain")));
    }

    Platform::TemporaryDirectory m_Work;
    std::string m_PreviousFolder;
    cHintsDialog* m_Dialog = nullptr;
    Platform::TemporaryDirectory m_Configuration;
    Platform::Application m_Application{"Qv"};
};
} // namespace

TEST_F(HintsDialogTest, TitlesAndTextsAreTheTextIdsOfTheNamesInCapitals)
{
    // The hint's number counts from 1, unlike the dialog's indexes: Tanks has index 1 and is shown
    // as 2/5.
    EXPECT_STREQ(HintTitleLine(cString("Units"), cString("Tanks"), 2, 5).GetText(), "#iHINTS_UNITS_TANKS_NAME# (#iHINTS_UNITS# 2/5)");
    EXPECT_STREQ(HintTitleLine(cString("units"), cString("tanks"), 2, 5).GetText(), "#iHINTS_UNITS_TANKS_NAME# (#iHINTS_UNITS# 2/5)");
    EXPECT_STREQ(HintTextId(cString("Units"), cString("Tanks")).GetText(), "HINTS_UNITS_TANKS");

    cHintsDialog& dialog = Open(kHintsFixture);
    // Empty counts as a category although it has no hints.
    ASSERT_EQ(dialog.GetCategoryCount(), 3);
    auto* list = dynamic_cast<cVitrelListBox*>(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString("Categories")));
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_STREQ(list->GetItemText(1).GetText(), "#iHINTS_ORDERS#");
    dialog.ShowHint(cString("Units"), cString("Tanks"));
    EXPECT_TRUE(dialog.IsScreenActive());
    EXPECT_EQ(Text("CategoryTitle"), "#iHINTS_UNITS_TANKS_NAME# (#iHINTS_UNITS# 2/5)");
    // Tanks has a picture: the small text beside it.
    EXPECT_TRUE(Shown("Image"));
    EXPECT_EQ(Text("SmallText"), "#iHINTS_UNITS_TANKS#");
    EXPECT_FALSE(Shown("LargeText"));
    EXPECT_TRUE(cQVGame::GetInstance()->GetGUIPaused()) << "the game is blocked behind the dialog";
    EXPECT_TRUE(ScreenNamed("InGameMenuBackground")->IsActive());
    // From the second hint to the third. Guns has no picture, so the image goes and the text moves
    // from SmallText to LargeText.
    Press("Next", 11);
    EXPECT_EQ(Text("CategoryTitle"), "#iHINTS_UNITS_GUNS_NAME# (#iHINTS_UNITS# 3/5)");
    EXPECT_FALSE(Shown("Image"));
    EXPECT_EQ(Text("LargeText"), "#iHINTS_UNITS_GUNS#");
}

// The category is looked up first and the hint only within it. An unknown category gives 0/0 even
// if the hint exists elsewhere, as with Nothing/Move. Names must match in letter case here, though
// the text ids above come out the same for "units" and "Units".
TEST_F(HintsDialogTest, SelectingFallsBackToTheFirstCategoryOrHintByExactName)
{
    struct tCase
    {
        const char* category;
        const char* hint;
        int32_t shownCategory;
        int32_t shownHint;
    };
    // The cases run in turn on one dialog, so the order matters: Units/Tanks leaves hint 1, and
    // the unknown hint after it must bring the index back to 0 and not just leave it alone.
    const tCase cases[] = {
        {"", "", 0, 0},              // the "Hints" key
        {"Units", "Tanks", 0, 1},
        {"Units", "Nothing", 0, 0},  // known category, unknown hint
        {"Nothing", "Move", 0, 0},   // unknown category
        {"units", "Tanks", 0, 0},    // letter case counts
        {"Orders", "Move", 1, 0},
        {"Orders", "Tanks", 1, 0},   // a hint of another category
    };
    cHintsDialog& dialog = Open(kHintsFixture);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.category) + "/" + c.hint);
        dialog.SelectHint(cString(c.category), cString(c.hint));
        EXPECT_EQ(dialog.GetCurrentCategory(), c.shownCategory);
        EXPECT_EQ(dialog.GetCurrentHint(), c.shownHint);
        auto* list = dynamic_cast<cVitrelListBox*>(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString("Categories")));
        EXPECT_EQ(list->GetCursor(), c.shownCategory);
        const float row = list->GetRowHeight();
        // For Orders, category 1, the marker is one row height below 100. It must follow the
        // list's cursor on every selection.
        EXPECT_EQ(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString("Selection"))->GetTop(), 100.0f + row * float(c.shownCategory));
    }
}

// With five hints the indexes run from 0 to 4: Next on Ships goes from 4 to 0, Previous goes back
// from 0 to 4, and the title shows the index plus one, 5/5. Orders has one hint, so both paging
// buttons are hidden.
TEST_F(HintsDialogTest, PagingWrapsRoundTheCategoryAndASingleHintHasNoPaging)
{
    cHintsDialog& dialog = Open(kHintsFixture);
    dialog.ShowHint(cString("Units"), cString("Ships"));
    EXPECT_TRUE(Shown("Previous"));
    EXPECT_TRUE(Shown("Next"));
    Press("Next", 11);
    EXPECT_EQ(dialog.GetCurrentHint(), 0) << "Next on the last shows the first";
    Press("Previous", 11);
    EXPECT_EQ(dialog.GetCurrentHint(), 4) << "Previous on the first shows the last";
    EXPECT_EQ(Text("CategoryTitle"), "#iHINTS_UNITS_SHIPS_NAME# (#iHINTS_UNITS# 5/5)");

    Press("Close", 11);
    dialog.ShowHint(cString("Orders"), cString("Move"));
    EXPECT_FALSE(Shown("Previous"));
    EXPECT_FALSE(Shown("Next"));
    EXPECT_EQ(Text("CategoryTitle"), "#iHINTS_ORDERS_MOVE_NAME# (#iHINTS_ORDERS# 1/1)");
}

TEST_F(HintsDialogTest, NothingToShowGivesAnEmptyTextWithoutPaging)
{
    // A category without hints, a file without categories, no file, a file that does not read whole.
    struct tCase
    {
        const char* name;
        const char* file;
        const char* category;
        // The category count expected after Open, or -1 where the test leaves it open.
        int32_t categories;
    };
    const tCase cases[] = {
        {"a category without hints", kHintsFixture, "Empty", 3},
        {"a file without categories", "Image = \"a.tga\"\r\n", "", 0},
        {"no file", nullptr, "", 0},
        {"a file cut inside a section", "[Units]\r\n{\r\n[Tanks]\r\n{\r\n", "Units", -1},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has a new dialog, but the widgets belong to the layout and stay, which is why
        // old text could show through.
        cHintsDialog& dialog = Open(c.file);
        if (c.categories >= 0)
        {
            EXPECT_EQ(dialog.GetCategoryCount(), c.categories);
        }
        // What an earlier hint left in the texts must go.
        for (const char* widget : {"CategoryTitle", "LargeText"})
            dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString("HintsDialog"), cString(widget)))->SetText(cWString("stale"));
        dialog.ShowHint(cString(c.category), cString());
        // Only the cut file can be skipped here, and only if it kept a category. The Empty case
        // has 3 categories and the two cases without any have 0, so they go on to the checks
        // below.
        if (dialog.GetCategoryCount() > 0 && c.categories != 3)
            continue; // a cut file may keep what it read; it must only show it without harm
        EXPECT_EQ(Text("CategoryTitle"), "");
        EXPECT_EQ(Text("LargeText"), "");
        EXPECT_FALSE(Shown("Image"));
        EXPECT_FALSE(Shown("Previous"));
        EXPECT_FALSE(Shown("Next"));
        // The buttons are hidden, but their listeners still get the event; with no hints to page
        // through, the index must stay 0.
        Press("Next", 11);
        Press("Previous", 11);
        EXPECT_EQ(dialog.GetCurrentHint(), 0);
    }
}

// The box and the option are opposites: checked writes 0, unchecked writes 1. Each write is read
// back while the dialog is still open, so it can't be waiting for Close.
TEST_F(HintsDialogTest, NeverAgainWritesTheHintsOptionAtOnceAndTheNextOpeningShowsIt)
{
    WriteProfileInt(ProfileKeys::kHints, 1);
    cHintsDialog& dialog = Open(kHintsFixture);
    dialog.ShowHint(cString(), cString());
    EXPECT_FALSE(NeverAgain()->IsChecked());
    NeverAgain()->SetChecked(true); // the box changes before its event
    Press("NeverAgain", 5);
    EXPECT_EQ(ReadProfileInt(ProfileKeys::kHints), 0);
    NeverAgain()->SetChecked(false);
    Press("NeverAgain", 5);
    EXPECT_EQ(ReadProfileInt(ProfileKeys::kHints), 1);
    NeverAgain()->SetChecked(true);
    Press("NeverAgain", 5);
    Press("Close", 11);
    // Cleared by hand after closing, with the option still 0, so a checked box after the next
    // ShowHint must come from the profile and not from what the widget kept.
    NeverAgain()->SetChecked(false);
    dialog.ShowHint(cString(), cString());
    EXPECT_TRUE(NeverAgain()->IsChecked());
}

// In state 4 the game stays paused and the menu background stays up after Close; in state 1 and in
// editing both are released. The dialog itself closes in all three.
TEST_F(HintsDialogTest, CloseReleasesTheGameExceptUnderTheFullScreenState)
{
    struct tCase
    {
        int32_t state;
        bool blocked;
    };
    for (const tCase& c : {tCase{4, true}, tCase{1, false}, tCase{kGameStateEditing, false}})
    {
        SCOPED_TRACE(c.state);
        cHintsDialog& dialog = Open(kHintsFixture);
        dialog.ShowHint(cString(), cString());
        // Set after the hint is shown, so the outcome depends on the state at the time of Close,
        // not at opening.
        cQVGame::GetInstance()->SetGameState(c.state);
        Press("Close", 11);
        EXPECT_FALSE(dialog.IsScreenActive());
        EXPECT_EQ(cQVGame::GetInstance()->GetGUIPaused(), c.blocked);
        EXPECT_EQ(ScreenNamed("InGameMenuBackground")->IsActive(), c.blocked);
        // State 4 leaves the pause and the background on, and both would carry over into the next
        // case, so they are undone by hand.
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
        cQVGame::GetInstance()->PauseForInterface(false);
        cDialog::HideScreen("InGameMenuBackground");
    }
}

// Making the dialog is enough to register it: a call through GetHintWindow reaches the same object
// and opens it at Orders, category 1. Deleting it ends the registration.
TEST_F(HintsDialogTest, TheDialogIsTheGamesHintWindowWhileItLives)
{
    cHintsDialog& dialog = Open(kHintsFixture);
    EXPECT_EQ(GetHintWindow(), &dialog);
    GetHintWindow()->ShowHint(cString("Orders"), cString("Move"));
    EXPECT_TRUE(dialog.IsScreenActive());
    EXPECT_EQ(dialog.GetCurrentCategory(), 1);
    dialog.Delete();
    // Already deleted above; without this TearDown would delete it a second time.
    m_Dialog = nullptr;
    EXPECT_NE(GetHintWindow(), static_cast<cHintWindowSeam*>(&dialog));
}
