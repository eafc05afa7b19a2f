/*
 * Checks a list box together with its scroll bar: reading lines from the layout, moving the cursor
 * by presses and removals, scrolling, and fading the text in. Make builds both widgets on one
 * screen, adds numbered lines and notes four of the list's events in m_Events, while played sounds
 * end up in m_Played. The rectangle holds four whole rows, and most expected numbers follow from
 * that. Rows of a press count from the top visible line, whereas cursor and item numbers count
 * from the start of the list.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"

namespace
{
// The sound player's lambda captures nothing, so it reaches the running test's m_Played through
// this pointer.
std::vector<std::string>* g_Played = nullptr;

// A list of rows of the fixed font (4 visible) with a scroll bar, its events noted.
class VitrelListBoxTest : public VitrelTest::cFontFixture
{
protected:
    void SetUp() override
    {
        cFontFixture::SetUp();
        g_Played = &m_Played;
        SetVitrelSoundPlayer([](const cString& file) { g_Played->push_back(file.GetText()); });
    }
    // The player is taken away before the pointer is cleared, as it follows g_Played without a
    // check.
    void TearDown() override
    {
        SetVitrelSoundPlayer(nullptr);
        g_Played = nullptr;
        cFontFixture::TearDown();
    }
    cVitrelListBox* Make(const std::string& keys, int32_t lines = 0)
    {
        // Four and a half rows: a line height of 15 gives 60 + 7 = 67. The spare half must not
        // count as a visible row.
        const std::string height = std::to_string(4 * LineHeight() + LineHeight() / 2);
        MakeScreen("[List]\n{\ntype = ListBox\nTwoDArea = 10, 100, 200, " + height + "\nScrollBar = Bar\n"
                   "OnClickSound = click.wav\n" + keys + "}\n[Bar]\n{\ntype = ScrollBar\nTwoDArea = 210, 100, 20, 100\n}\n");
        auto* list = dynamic_cast<cVitrelListBox*>(m_Screen->FindWidget("List"));
        // Lines are added before the listeners, so adding them leaves no events behind. Each
        // line's value is its own number.
        for (int32_t i = 0; i < lines; ++i)
            list->AddItem(cString(("line " + std::to_string(i)).c_str()), uint32_t(i));
        for (int32_t event : {5, 17, 24, 33})
            list->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return list;
    }
    cVitrelScrollBar* Bar() const { return dynamic_cast<cVitrelScrollBar*>(m_Screen->FindWidget("Bar")); }
    // The list starts at y = 100, and the extra 2 puts the press inside the row. With rows of 15,
    // row 4 is y = 162, still in the rectangle but in the spare half row, and row -1 is y = 87,
    // above the list.
    cVitrelInputEvent PressAtLine(int32_t row) const
    {
        cVitrelInputEvent event;
        event.Kind = kVitrelMousePressed;
        event.Button = 1;
        event.X = 20;
        event.Y = 100 + row * LineHeightConst() + 2;
        return event;
    }
    // PressAtLine is const and cannot measure, so this relies on LineHeight having run, which Make
    // sees to. Before that it is 0 and every row would give the same y.
    int32_t LineHeightConst() const { return m_LineHeight; }

    std::vector<std::string> m_Played;
    std::vector<int32_t> m_Events;
};

TEST_F(VitrelListBoxTest, LinesComeFromTextEntriesWrittenExactly)
{
    cVitrelListBox* list = Make("Text = one\nText = two\ntext = lower\nText = three\n");
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_STREQ(list->GetItemText(2).GetText(), "three");
    EXPECT_EQ(list->GetItemValue(0), 0u);
    EXPECT_STREQ(list->GetItemAuxText(0).GetText(), "");
    EXPECT_EQ(list->GetCursor(), 0);
    EXPECT_EQ(list->GetVisibleLines(), 4);
    EXPECT_EQ(list->GetSelectedColor(), 0xFF00FFFFu);
    EXPECT_EQ(Make("Text = one\nHasCursor = 0\n")->GetCursor(), -1);
}

TEST_F(VitrelListBoxTest, TheScrollBarGetsTheLinesBeyondTheVisibleOnes)
{
    struct tCase
    {
        int32_t Lines;
        int32_t Steps;
        bool Shown;
    };
    // Steps are the possible top lines: 10 lines with 4 visible give 10 - 4 + 1 = 7, and never
    // fewer than one results. The bar is still shown when the lines just fill the rows, and hidden
    // once there are fewer.
    for (const tCase& c : {tCase{10, 7, true}, tCase{4, 1, true}, tCase{3, 1, false}})
    {
        cVitrelListBox* list = Make("", c.Lines);
        // The bar is first put into the opposite of the expected state, so the check fails unless
        // UpdateScrollBar itself changes it.
        Bar()->Deactivate();
        if (c.Lines == 3)
            Bar()->Activate();
        list->UpdateScrollBar();
        EXPECT_EQ(Bar()->GetSteps(), c.Steps) << c.Lines;
        EXPECT_EQ(Bar()->IsVisible(), c.Shown) << c.Lines;
    }
    // The bar moves the top line.
    cVitrelListBox* list = Make("", 10);
    list->UpdateScrollBar();
    Bar()->SetValue(3.0f);
    EXPECT_EQ(list->GetTopLine(), 3);
}

// The cursor keeps to its line when one above it goes (2 becomes 1) and stays put when one below
// goes. Fired tells that some noted event came, not which one.
TEST_F(VitrelListBoxTest, RemovingLinesMovesTheCursor)
{
    struct tCase
    {
        int32_t Lines;
        bool HasCursor;
        int32_t Cursor;
        int32_t Removed;
        int32_t CursorAfter;
        bool Fired;
    };
    const tCase cases[] = {
        {5, true, 2, 2, 2, true},   // the cursor line in the middle: the next line
        {5, true, 4, 4, 3, true},   // the last line while the cursor
        {1, true, 0, 0, 0, true},   // the only line
        {1, false, 0, 0, -1, true},
        {5, true, 2, 3, 2, false},  // below the cursor
        {5, true, 2, 0, 1, true},   // above it
        {5, true, 2, 5, 2, false},  // beyond the list
        {5, true, -1, 1, -1, false},
    };
    for (const tCase& c : cases)
    {
        cVitrelListBox* list = Make(c.HasCursor ? "" : "HasCursor = 0\n", c.Lines);
        list->SetCursor(c.Cursor);
        // Placing the cursor may fire events itself; only those of the removal are judged.
        m_Events.clear();
        list->RemoveItem(c.Removed);
        EXPECT_EQ(list->GetCursor(), c.CursorAfter) << c.Lines << "/" << c.Cursor << "/" << c.Removed;
        EXPECT_EQ(!m_Events.empty(), c.Fired) << c.Lines << "/" << c.Cursor << "/" << c.Removed;
        EXPECT_EQ(list->GetItemCount(), c.Removed < c.Lines ? c.Lines - 1 : c.Lines);
    }
}

// An empty list can have its cursor at 0, so the number alone does not prove that there is a line;
// GetCursorItem has to be checked for null. Clear sets the cursor to -1, whereas removing the only
// line leaves it at 0.
TEST_F(VitrelListBoxTest, TheCursorItemIsNullUnlessTheCursorNamesALine)
{
    cVitrelListBox* list = Make("");
    EXPECT_EQ(list->GetCursor(), 0);
    EXPECT_EQ(list->GetCursorItem(), nullptr);
    list->AddItem("first", 7);
    ASSERT_NE(list->GetCursorItem(), nullptr);
    EXPECT_STREQ(list->GetCursorItem()->GetText(), "first");
    list->Clear();
    EXPECT_EQ(list->GetCursor(), -1);
    EXPECT_EQ(list->GetCursorItem(), nullptr);
}

TEST_F(VitrelListBoxTest, APressMovesTheCursorToAVisibleLine)
{
    cVitrelListBox* list = Make("", 10);
    m_LineHeight = LineHeight();
    list->UpdateScrollBar();
    Bar()->SetValue(2.0f); // lines 2 .. 5 visible
    m_Events.clear();
    list->OnMouseEvent(PressAtLine(1));
    EXPECT_EQ(list->GetCursor(), 3);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{33, 5}));
    EXPECT_EQ(m_Played, (std::vector<std::string>{"click.wav"}));
    m_Events.clear();
    list->OnMouseEvent(PressAtLine(1)); // the cursor line: no 33
    list->OnMouseEvent(PressAtLine(4)); // beyond the visible rows
    list->OnMouseEvent(PressAtLine(-1));
    cVitrelInputEvent twice;
    twice.Kind = kVitrelDoubleClick;
    list->OnMouseEvent(twice);
    EXPECT_EQ(list->GetCursor(), 3);
    // Every press fires 5, even one outside the visible rows, but only a press that moves the
    // cursor adds 33. The double click brings 17.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{5, 5, 5, 17}));
}

TEST_F(VitrelListBoxTest, TheTextFadesInByFramesAndTheCursorLineNever)
{
    cVitrelListBox* list = Make("Fade = 1\nColor = 255, 255, 255, 255\n", 2);
    // The screen is activated anew because Make added the lines after the first activation; the
    // frames below count from here.
    m_Screen->DeactivateScreen();
    m_Screen->ActivateScreen();
    m_Events.clear();
    std::vector<uint32_t> alphas;
    for (int32_t frame = 1; frame <= 27; ++frame)
    {
        list->Draw();
        ASSERT_EQ(list->GetDrawnColors().size(), 2u);
        EXPECT_EQ(list->GetDrawnColors()[0], 0xFF00FFFFu);
        alphas.push_back(list->GetDrawnColors()[1] >> 24);
    }
    // The alpha grows by 10 a frame: 10 on the first, 250 on the 25th, and the 26th would reach
    // 260 but is held at 255. The cursor line has its full colour from the first frame.
    EXPECT_EQ(alphas[0], 10u);
    EXPECT_EQ(alphas[24], 250u);
    EXPECT_EQ(alphas[25], 255u);
    EXPECT_EQ(alphas[26], 255u);
    EXPECT_EQ(m_Events.size(), 27u * 2u);
}

// The missing font leaves no line height and "Other" is a button, so the list has neither rows nor
// a bar. Press, update and draw must all cope with that and leave the cursor at 0.
TEST_F(VitrelListBoxTest, AFontWithoutHeightShowsNoRowsAndAStrangerIsNoScrollBar)
{
    MakeScreen("[List]\n{\ntype = ListBox\nTwoDArea = 0, 0, 100, 100\nFont = missing\nScrollBar = Other\nText = one\n}\n"
               "[Other]\n{\ntype = Button\n}\n");
    auto* list = dynamic_cast<cVitrelListBox*>(m_Screen->FindWidget("List"));
    EXPECT_EQ(list->GetVisibleLines(), 0);
    EXPECT_EQ(list->GetScrollBar(), nullptr);
    cVitrelInputEvent press;
    press.Kind = kVitrelMousePressed;
    press.Y = 5;
    list->OnMouseEvent(press);
    list->UpdateScrollBar();
    list->Draw();
    EXPECT_TRUE(list->GetDrawnColors().empty());
    EXPECT_EQ(list->GetCursor(), 0);
}
} // namespace
