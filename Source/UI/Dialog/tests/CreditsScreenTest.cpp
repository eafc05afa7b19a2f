/*
 * Checks how creditstext.inf becomes a list of texts, pictures and spaces, how that list scrolls
 * and fades, and how the screen gives way to the main menu. Load writes a file into a temporary
 * folder and has the screen read it, Begin sets the start time, and Advance moves the list to a
 * given time, so no test waits on a real clock. Loading comes before Begin, as the length of the
 * run follows from the height of the list. The same screen can be loaded and begun again within a
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/UI/Dialog/CreditsScreen.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// One publisher with its logo and both links, then two groups; the second opens with a space.
constexpr const char* kCreditsFixture =
    "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nScreen = \"a\", \"b\"\r\nOpen = 1\r\nMusic = \"m\"\r\nSound = \"s\"\r\n"
    "ScrollSpeed = 30\r\nDropShadow = 1\r\n}\r\n[Image]\r\n{\r\nImage = \"one.tga\", 2\r\nImage = \"two.tga\", 3\r\n}\r\n"
    "[Publisher]\r\n{\r\n[Us]\r\n{\r\n[Info]\r\n{\r\nCompanyLogo = \"logo.tga\"\r\nProductLink = \"the game\"\r\n"
    "CompanyLink = \"the firm\"\r\n}\r\n[List]\r\n{\r\n[Programming]\r\n{\r\nName = \"Ann\"\r\nName = \"Bob\"\r\n"
    "Picture = \"team.tga\"\r\n}\r\n[Art]\r\n{\r\nSpace = 40\r\nName = \"Cy\"\r\nColour = 3\r\n}\r\n}\r\n}\r\n}\r\n}\r\n";

// Holds one credits screen over a small layout, with the current folder, the game sound and the
// screen itself set up anew for each test.
class CreditsScreenTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The current folder belongs to the whole process, so it is remembered here and put back
        // in TearDown.
        m_PreviousFolder = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(m_Work.GetPath());
        MakeLayout(Screen("CreditsScreen", "shortcut = Back, 27\nshortcut = Back2, 8\n") + Screen("MainMenu"));
        SetGameSound(&m_Sound);
        // Made after the layout, which must already hold a screen of this name.
        m_Screen = new cCreditsScreen(cString("CreditsScreen"));
    }
    void TearDown() override
    {
        // Undone in reverse order. The game's sound pointer leads to a member of this fixture, so
        // it must be cleared before the fixture goes, and the temporary folder stops being the
        // current one before m_Work is destroyed.
        m_Screen->Delete();
        SetGameSound(nullptr);
        Platform::SetCurrentDirectory(m_PreviousFolder);
        DialogLayoutFixture::TearDown();
    }
    cCreditsScreen& Load(const std::string& text)
    {
        std::filesystem::create_directories(m_Work.GetPath() + "/inf/vitrel");
        // A second Load replaces the whole file, and the stream is closed before LoadCredits reads
        // it. The screen returned is the same one each time, so an older reference shows the new
        // credits.
        std::ofstream(m_Work.GetPath() + "/inf/vitrel/creditstext.inf", std::ios::binary | std::ios::trunc) << text;
        m_Screen->LoadCredits();
        return *m_Screen;
    }
    // A group of one heading and one space that brings the list to about the height asked.
    static std::string Tall(float speed, const std::string& space)
    {
        // The space is passed as text, so a case can write a number the loader has to refuse.
        return "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nOpen = 1\r\nScrollSpeed = " + std::to_string(speed) +
               "\r\n}\r\n[Publisher]\r\n{\r\n[Us]\r\n{\r\n[List]\r\n{\r\n[All]\r\n{\r\nSpace = " + space +
               "\r\n}\r\n}\r\n}\r\n}\r\n}\r\n";
    }
    // Frames every twentieth of a second from `from` to `to`; the time the state first became 1 (-1: never).
    float RunUntil(float from, float to)
    {
        // The loop does not stop at the end of the list: the frames after it are needed for the
        // fade-out and the menu. The result is exact to about one step.
        float ended = -1.0f;
        for (float now = from; now <= to; now += 0.05f)
        {
            m_Screen->Advance(now);
            if (ended < 0.0f && m_Screen->GetState() == 1)
                ended = now;
        }
        return ended;
    }
    static bool MenuShown() { return ScreenNamed("MainMenu")->IsActive(); }
    // Fires the shortcut's listeners by name, without a key.
    static void Press(const char* shortcut)
    {
        cVitrelShortcutTable& keys = ScreenNamed("CreditsScreen")->GetShortcuts();
        for (int32_t i = 0; i < keys.GetCount(); ++i)
            if (keys.GetAt(i)->GetName() == shortcut)
                keys.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    }

    Platform::TemporaryDirectory m_Work;
    std::string m_PreviousFolder;
    cGameSoundSeam m_Sound;
    cCreditsScreen* m_Screen = nullptr;
};

// "space 10", "line menu_18_white Ann", "heading menu_10_white Art", "picture team.tga".
std::string DescribeCreditItem(cCreditItem* item)
{
    // A heading is a text as well, so the text cast comes first and the heading is told apart
    // inside it. What is neither text nor picture is described as a space, its height cut to a
    // whole number.
    if (auto* text = dynamic_cast<cCreditText*>(item))
        return std::string(dynamic_cast<cCreditHeading*>(item) != nullptr ? "heading " : "line ") + text->GetFont().GetText() +
               " " + text->GetText().GetText();
    if (auto* picture = dynamic_cast<cCreditPicture*>(item))
        return std::string("picture ") + picture->GetFile().GetText();
    return "space " + std::to_string(int32_t(item->GetSize().y));
}
} // namespace

TEST_F(CreditsScreenTest, TheFileBecomesTheItemsInTheirOrderWithTheirSpaces)
{
    cCreditsScreen& screen = Load(kCreditsFixture);
    // Read against the fixture: the logo and the two links come first, then each group with its
    // heading. Team.tga and the 40 of the Art group stay where the file has them, while Colour
    // makes no item.
    const std::vector<std::string> expected = {
        "space 172", "picture logo.tga", "space 10", "line menu_10_white the game", "line menu_10_white the firm",
        "space 60", "heading menu_10_white Programming", "space 10", "line menu_18_white Ann", "space 5",
        "line menu_18_white Bob", "space 5", "picture team.tga", "space 30", "heading menu_10_white Art",
        "space 40", "space 10", "line menu_18_white Cy", "space 0"};
    std::vector<std::string> items;
    for (int32_t i = 0; i < screen.GetItemCount(); ++i)
        items.push_back(DescribeCreditItem(screen.GetItem(i)));
    EXPECT_EQ(items, expected);
    float total = 0.0f;
    for (int32_t i = 0; i < screen.GetItemCount(); ++i)
        total += screen.GetItem(i)->GetSize().y;
    // The total is the plain sum of the item heights, spaces included, with nothing added between
    // items.
    EXPECT_EQ(screen.GetTotalHeight(), total);
    EXPECT_EQ(screen.GetScrollSpeed(), 30.0f);
    EXPECT_TRUE(screen.GetDropShadow());
    // Headings in their own colour, lines white.
    EXPECT_EQ(dynamic_cast<cCreditText*>(screen.GetItem(6))->GetRgb(), 0xFFE1C8u);
    // Index 8 is Ann's line in the list above, index 6 the Programming heading.
    EXPECT_EQ(dynamic_cast<cCreditText*>(screen.GetItem(8))->GetRgb(), 0xFFFFFFu);
}

TEST_F(CreditsScreenTest, TheListEndsFiveSecondsAfterItHasPassedAndTheMenuFollows)
{
    struct tCase
    {
        const char* name;
        std::string file;
        float speed;
    };
    // In the Open 0 case the file's speed of 200 is not taken either: the screen keeps 30.
    const tCase cases[] = {
        {"30 pixels a second", Tall(30.0f, "2768"), 30.0f},
        {"a missing speed is 30", "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nOpen = 1\r\n}\r\n}\r\n", 30.0f},
        {"a negative speed is 30", Tall(-5.0f, "100"), 30.0f},
        {"a speed of 0 is 30", Tall(0.0f, "100"), 30.0f},
        {"no Credits: no items", "[Other]\r\n{\r\n}\r\n", 30.0f},
        {"Open 0: no items", "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nOpen = 0\r\nScrollSpeed = 200\r\n}\r\n}\r\n", 30.0f},
        // A space past any end would keep the list rolling for ever.
        {"a space too tall to pass is none", Tall(30.0f, "100000000"), 30.0f},
        {"a file cut short", "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\n", 30.0f},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cCreditsScreen& screen = Load(c.file);
        EXPECT_EQ(screen.GetScrollSpeed(), c.speed);
        // The case before left the menu shown, which would make the check at the end pass by
        // itself.
        cDialog::HideScreen("MainMenu");
        ScreenNamed("CreditsScreen")->ActivateScreen();
        // Starts at 1000 rather than 0, so the times must be counted from Begin.
        screen.Begin(1000.0f);
        // Five seconds until the list reaches the top, its height over the speed to pass it, and
        // five more: a height of 300 at 30 a second gives 10 + 10 = 20 seconds, an empty list 10.
        const float due = 10.0f + screen.GetTotalHeight() / c.speed;
        // Three seconds more leave room for the fade-out; the cap of 200 bounds the run should a
        // list be far too tall.
        const float ended = RunUntil(1000.0f, 1000.0f + std::min(due, 200.0f) + 3.0f);
        ASSERT_GT(ended, 0.0f);
        // The tolerance is just above the step of 0.05, as the end is noticed on the first frame
        // after it.
        EXPECT_NEAR(ended - 1000.0f, due, 0.06f);
        EXPECT_FALSE(ScreenNamed("CreditsScreen")->IsActive());
        EXPECT_TRUE(MenuShown()) << "a second of fading out after the end";
    }
    EXPECT_EQ(Load("[Other]\r\n{\r\n}\r\n").GetItemCount(), 0);
    EXPECT_EQ(Load("[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nOpen = 0\r\n}\r\n}\r\n").GetItemCount(), 0);
    // Without a recorded state the index below would be -1, so the test stops here.
    ASSERT_EQ(m_Sound.musicStates.GetCount() > 0, true);
    EXPECT_EQ(m_Sound.musicStates[m_Sound.musicStates.GetCount() - 1], 3);
}

TEST_F(CreditsScreenTest, BackFadesOutFromWhereTheFadeIsAndASecondShowingStartsBelowZero)
{
    cCreditsScreen& screen = Load(Tall(30.0f, "2768"));
    ScreenNamed("CreditsScreen")->ActivateScreen();
    screen.Begin(0.0f);
    screen.Advance(0.4f);
    EXPECT_NEAR(screen.GetFade(), 0.4f, 1e-5f);
    Press("Back2");
    EXPECT_EQ(screen.GetState(), 1);
    screen.Advance(0.5f);
    EXPECT_NEAR(screen.GetFade(), 0.3f, 1e-5f) << "the fade-out starts from the fade in";
    screen.Advance(0.75f);
    EXPECT_FALSE(MenuShown());
    screen.Advance(0.85f);
    EXPECT_TRUE(MenuShown());
    EXPECT_LT(screen.GetFade(), 0.0f);

    // Shown again: the fade goes on from below 0, every item drawn at opacity 0 until it is above.
    const float left = screen.GetFade();
    cDialog::HideScreen("MainMenu");
    ScreenNamed("CreditsScreen")->ActivateScreen();
    screen.Begin(10.0f);
    EXPECT_EQ(screen.GetState(), 0);
    // Half of the time needed to climb back to 0: from -0.05 the fade is at about -0.025.
    screen.Advance(10.0f + 0.5f * -left);
    EXPECT_LT(screen.GetFade(), 0.0f);
    screen.Advance(10.0f - left + 0.2f);
    EXPECT_NEAR(screen.GetFade(), 0.2f, 1e-4f);
    Press("Back");
    EXPECT_EQ(screen.GetState(), 1);
}

// Compares the places of the last frame with places worked out here from the item heights.
TEST_F(CreditsScreenTest, OnlyTheItemsOnTheScreenAreDrawnAndTextsGetTheShadow)
{
    cCreditsScreen& screen = Load(kCreditsFixture);
    screen.Begin(0.0f);
    screen.Advance(0.0f);
    // Five seconds' worth of scrolling (150 rows) below the top: the first item is at y 150.
    ASSERT_FALSE(screen.GetLastPlaces().empty());
    EXPECT_EQ(screen.GetLastPlaces()[0].first, 0);
    EXPECT_EQ(screen.GetLastPlaces()[0].second.y, 150.0f);
    // A text measures the screen's width: placed at x 0, centred on it.
    for (const auto& [index, place] : screen.GetLastPlaces())
        if (dynamic_cast<cCreditText*>(screen.GetItem(index)) != nullptr)
        {
            EXPECT_EQ(place.x, 0.0f);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the drawn text begins with the mark that DropShadow = 1 adds.
            EXPECT_EQ(std::string(cString(dynamic_cast<cCreditText*>(screen.GetItem(index))->GetDrawnText()).GetText()).rfind("#d#", 0), 0u);
        }

    // 30 seconds on: 750 rows up; what is above the top is not drawn.
    screen.Advance(30.0f);
    // 150 less 30 seconds of 30 rows is -750, reached in a single Advance. The list stops once it
    // has passed the top, so a total of 600 would give -600.
    const float top = std::max(-25.0f * 30.0f, -screen.GetTotalHeight());
    float y = top;
    std::vector<int32_t> visible;
    for (int32_t i = 0; i < screen.GetItemCount(); ++i)
    {
        const float height = screen.GetItem(i)->GetSize().y;
        // An item whose lower edge is exactly at 0 is out, one whose upper edge is at 768 still
        // counts.
        if (y + height > 0.0f && y <= 768.0f)
            visible.push_back(i);
        y += height;
    }
    std::vector<int32_t> drawn;
    for (const auto& [index, place] : screen.GetLastPlaces())
        drawn.push_back(index);
    // Compared as lists, so the items must also be drawn in their order.
    EXPECT_EQ(drawn, visible);
}
