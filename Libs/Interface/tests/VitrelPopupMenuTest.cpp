/*
 * Checks a popup menu's width, placement, opening, choice and closing by sending it input messages
 * and comparing the event numbers it fires. Make builds the menu and records its events in
 * m_Events, Press repeats the order in which the root gives focus and press, and the tests then
 * send moves or keys and compare the record. Make does not empty m_Events, so a test clears it
 * just before the step it measures. The last test goes through the root and the input state
 * instead, to see who gets the mouse.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelPopupMenu.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"
#include "Libs/Runtime/InputState.h"

namespace
{
// A menu over (0, 0, 300, 300) with three entries of the fixed font, its events noted with the hovered entry.
class VitrelPopupMenuTest : public VitrelTest::cFontFixture
{
protected:
    // The keys are pasted between the area and the closing brace, so each must end with its own
    // newline or the brace would join the last value.
    cVitrelPopupMenu* Make(const std::string& keys)
    {
        MakeScreen("[Menu]\n{\ntype = PopupMenu\nTwoDArea = 0, 0, 300, 300\n" + keys + "}\n");
        auto* menu = dynamic_cast<cVitrelPopupMenu*>(m_Screen->FindWidget("Menu"));
        for (int32_t event : {5, 21, 22, 30, 31})
            menu->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, menu, event] {
                // Event 22 is noted with the hovered index at the moment it fires. Reading it
                // later would not do, because a choice resets the index to -1.
                m_Events.push_back(event == 22 ? "22:" + std::to_string(menu->GetHovered()) : std::to_string(event));
            }));
        return menu;
    }
    static cVitrelInputEvent Mouse(int32_t kind, int32_t x, int32_t y, int32_t button = 4)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.X = x;
        event.Y = y;
        event.Button = button;
        return event;
    }
    // As the root sends a press: the focus first, then the press.
    void Press(cVitrelPopupMenu* menu, int32_t x, int32_t y, int32_t button = 4)
    {
        m_Root->SetInputFocus(menu);
        menu->OnMouseEvent(Mouse(kVitrelMousePressed, x, y, button));
    }
    static constexpr const char* kEntries = "Text = First\nText = Second\nText = Third\n";
    std::vector<std::string> m_Events;
    cInputState m_Input;
};

TEST_F(VitrelPopupMenuTest, WidthsFromTheLayoutOrTheEntries)
{
    EXPECT_FLOAT_EQ(Make(kEntries)->GetMenuWidth(), 100.0f);
    // A width from the layout loses its fraction: 120.7 gives 120.
    EXPECT_FLOAT_EQ(Make("Width = 120.7\n")->GetMenuWidth(), 120.0f);
    EXPECT_FLOAT_EQ(Make("AutoWidth = 1\n")->GetMenuWidth(), 11.0f);
    // The lower-case "text" key adds no entry, so the count stays 3. The width is the measured
    // width of "Second", cut to a whole number, plus 1.
    cVitrelPopupMenu* menu = Make(std::string("AutoWidth = 1\n") + kEntries + "text = Lowercase entry\n");
    EXPECT_EQ(menu->GetItemCount(), 3);
    cTextRenderer* renderer = m_Screen->GetTextRenderer();
    const float widest = renderer->MeasurePlainText(cWString("Second"), 1000);
    EXPECT_FLOAT_EQ(menu->GetMenuWidth(), float(int32_t(widest)) + 1.0f);
    // Entries added later do not widen it.
    menu->AddItem("A much longer entry than the others", 0);
    menu->ComputeAutoWidth();
    EXPECT_FLOAT_EQ(menu->GetMenuWidth(), float(int32_t(widest)) + 1.0f);
}

TEST_F(VitrelPopupMenuTest, TheOpenMenuStaysInsideItsArea)
{
    const int32_t h = LineHeight();
    struct tCase
    {
        std::string Keys;
        float X;
        float Y;
    };
    // Opened at (750, 580), the menu is pushed back to stay within 800 by 600: at 100 wide, x
    // becomes 800 - 100 = 700. With AutoWidth the limits are 790 and 590, and the added fourth
    // entry takes one more line. The X of that row is not read, because the width depends on the
    // font.
    const tCase cases[] = {
        {"", 700.0f, 600.0f - 3.0f * float(h)},
        {"AutoWidth = 1\nText = ABCDEFGHIJK\n", 0.0f, 590.0f - 4.0f * float(h)},
    };
    for (const tCase& c : cases)
    {
        cVitrelPopupMenu* menu = Make(kEntries + c.Keys);
        menu->Open(750.0f, 580.0f);
        menu->Draw();
        const float x = c.Keys.empty() ? c.X : 790.0f - menu->GetMenuWidth();
        EXPECT_FLOAT_EQ(menu->GetOpenPos().x, x) << c.Keys;
        EXPECT_FLOAT_EQ(menu->GetOpenPos().y, c.Y) << c.Keys;
        m_Root->SetInputFocus(nullptr);
    }
}

TEST_F(VitrelPopupMenuTest, ARightPressOpensALeftOneOnlyWhenAllowed)
{
    cVitrelPopupMenu* menu = Make(kEntries);
    Press(menu, 50, 60, 1);
    EXPECT_FALSE(menu->IsOpen());
    // Drops what the refused left press noted, so the comparison below covers the opening alone.
    m_Events.clear();
    Press(menu, 50, 60, 4);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(m_Root->GetOpenPopupMenu(), menu);
    EXPECT_EQ(m_Root->GetFocus(), menu);
    EXPECT_FLOAT_EQ(menu->GetOpenPos().x, 50.0f);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"30", "21"}));

    cVitrelPopupMenu* left = Make(std::string(kEntries) + "LeftButtonWorks = 1\n");
    Press(left, 10, 10, 1);
    EXPECT_TRUE(left->IsOpen());
}

TEST_F(VitrelPopupMenuTest, ChoosingTheSecondEntry)
{
    const int32_t h = LineHeight();
    cVitrelPopupMenu* menu = Make(kEntries);
    Press(menu, 100, 100);
    // The menu opened at y = 100, so entry 1 starts one line height lower and h + 2 lands two
    // pixels inside it.
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 100 + h + 2));
    EXPECT_EQ(menu->GetHovered(), 1);
    m_Events.clear();
    Press(menu, 110, 100 + h + 2);
    // The press comes first, then the choice while entry 1 is still hovered, then both 31s. The
    // hover, the popup and the focus are cleared by the time the press returns.
    EXPECT_EQ(m_Events, (std::vector<std::string>{"5", "22:1", "31", "31"}));
    EXPECT_EQ(menu->GetHovered(), -1);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(m_Root->GetOpenPopupMenu(), nullptr);
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
}

TEST_F(VitrelPopupMenuTest, EscapeAndAPressOutsideCloseWithoutAChoice)
{
    cVitrelPopupMenu* menu = Make(kEntries);
    Press(menu, 100, 100);
    m_Events.clear();
    cVitrelInputEvent key;
    key.Kind = kVitrelKeyDown;
    key.Key = cVitrelPopupMenu::kEscape;
    menu->OnMouseEvent(key);
    // Escape acts on its release; the key-down message leaves the menu open.
    EXPECT_TRUE(menu->IsOpen());
    key.Kind = kVitrelKeyReleased;
    menu->OnMouseEvent(key);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"22:-1", "31", "31"}));
    EXPECT_FALSE(menu->IsOpen());

    Press(menu, 100, 100);
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 102));
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 500, 500));
    m_Events.clear();
    Press(menu, 500, 500, 1);
    // The move to (500, 500) has cleared the hover, so 22 carries -1. Neither 30 nor 21 follows:
    // this left press closes the menu without opening it again, though the open position takes its
    // x.
    EXPECT_EQ(m_Events, (std::vector<std::string>{"22:-1", "31", "31"}));
    EXPECT_FLOAT_EQ(menu->GetOpenPos().x, 500.0f);
}

TEST_F(VitrelPopupMenuTest, EmptyAndDisabledEntriesAreNeverChosenByTheirRows)
{
    const int32_t h = LineHeight();
    cVitrelPopupMenu* menu = Make("Text = \"\"\nText = First\nText = Second\n");
    ASSERT_EQ(menu->GetItemCount(), 3);
    // An empty text still counts as an entry but has no height, so three entries add up to two
    // lines.
    EXPECT_EQ(menu->GetItem(0).GetHeight(), 0);
    EXPECT_EQ(menu->TotalHeight(), 2 * h);
    Press(menu, 100, 100);
    // The entry without height answers at y = 100 alone; one pixel lower the next entry is hit.
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 100));
    EXPECT_EQ(menu->GetHovered(), 0); // row 0 only
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 101));
    EXPECT_EQ(menu->GetHovered(), 1);
    menu->SetItemDisabled(2, true);
    // This point falls on entry 2, now disabled, so the hover stays on entry 1 and a press here
    // chooses entry 1.
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 100 + h + 3));
    EXPECT_EQ(menu->GetHovered(), 1);
    m_Events.clear();
    Press(menu, 110, 100 + h + 3);
    EXPECT_EQ(m_Events.at(1), "22:1");
    // Entries change in one place: a removed entry takes its flag with it.
    menu->RemoveItem(1);
    EXPECT_EQ(menu->GetItemCount(), 2);
    EXPECT_TRUE(menu->IsItemDisabled(1));
}

TEST_F(VitrelPopupMenuTest, DeactivatingAnOpenMenuClosesItThroughTheFocusLoss)
{
    cVitrelPopupMenu* menu = Make(kEntries);
    Press(menu, 100, 100);
    menu->OnMouseEvent(Mouse(kVitrelMouseMoved, 110, 102));
    m_Events.clear();
    menu->Deactivate();
    // Entry 0 is still hovered when 22 fires, so a listener reads 0 although no entry was pressed.
    EXPECT_EQ(m_Events, (std::vector<std::string>{"22:0", "31"}));
    EXPECT_FALSE(menu->IsOpen());
    menu->Activate();
    // Opened by a call and not by Press, so the test gives no focus first; Close then fires 22
    // without a 31.
    menu->Open(10, 10);
    m_Events.clear();
    menu->Close();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"22:-1"}));
}

TEST_F(VitrelPopupMenuTest, WhileOpenTheRootSendsItEveryMouseMessage)
{
    SetInputFeed(&m_Input);
    SetInputQuery(&m_Input);
    MakeScreen("[Menu]\n{\ntype = PopupMenu\nTwoDArea = 0, 0, 100, 100\nText = First\n}\n"
               "[Other]\n{\ntype = Button\nTwoDArea = 400, 400, 100, 100\n}\n");
    m_Screen->Draw();
    auto* menu = dynamic_cast<cVitrelPopupMenu*>(m_Screen->FindWidget("Menu"));
    menu->Open(10, 10);
    // The point lies inside Other and outside the menu, yet the open menu counts as hovered.
    m_Input.MouseMove(450, 450);
    m_Root->UpdateHover();
    EXPECT_EQ(m_Root->GetHovered(), menu);
    m_Screen->Draw();
    // The open rectangle stands in the hit index.
    EXPECT_EQ(m_Screen->GetHitIndex().HitTest(15.0f, 12.0f), menu->GetIndex());
    // Both were given the address of m_Input, which dies with the fixture, so they are withdrawn
    // before the test ends.
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);
}
} // namespace
