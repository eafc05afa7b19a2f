/*
 * Drives tool bars and a status bar in a frame as a person would, with clicks, typing and passing
 * time, and checks what they show, where they lie and which commands reach the frame. The fixture
 * makes a frame for each of its tests, which then create bars and give them to the frame's dock
 * manager. Pumping the driver lets the frame's handlers set the buttons and indicators, so states
 * are read after a pump, except where the immediate effect of a click is meant. Tool bar positions
 * are in the bar's own client coordinates and are turned into screen points where needed.
 */
#include <gtest/gtest.h>

#include "FrameModelTestSupport.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/ModalHost.h"

using namespace Platform;
using namespace UiTest;

namespace
{
class ControlBarsTest : public FrameModelTest
{
  protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        MakeFrame();
    }

    // The driver takes a lone point as a screen point, while button rectangles are relative to the
    // bar. The point is worked out at each call, so it follows the bar when docking moves it.
    UiPoint ButtonCentre(const ToolBar& bar, size_t index) const
    {
        const UiRect rect = bar.GetButtonRect(index);
        return GetDesktop().ClientToScreen(bar.GetHandle(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
};

constexpr StringEntry kTexts[] = {
    {kGrid, "Shows the grid\nGrid"},
    {kSelectMode, "Selects objects"},
    {kCapsIndicator, "CAP"},
    {kNumIndicator, "NUM"},
};

TEST(DialogUnits, BecomePixelsByTheFixedBaseUnitsRoundedToTheNearest)
{
    // The object-list pane's layout: its list at 7,7, 172 x 193 units.
    EXPECT_EQ(DialogUnitsToPixels({7, 7, 179, 200}), (UiRect{11, 11, 269, 325}));
    // The numbers fit 3/2 pixels a unit across and 13/8 down, with halves going away from zero: 7
    // across is 10.5 and gives 11, -7 gives -11. Down, -3 is -4.875 and gives -5, and 186 is
    // 302.25 and gives 302.
    EXPECT_EQ(DialogUnitsToPixels({-7, -3, 0, 186}), (UiRect{-11, -5, 0, 302}));
}

TEST_F(ControlBarsTest, ButtonsCheckTurnOverGroupAndDropDownAsClicked)
{
    GetResources().AddStrings(kTexts);
    // The zeros become separators, which take an index like the buttons do: the three modes are
    // therefore 3 to 5 and the snap button is 7.
    GetResources().AddToolBar(1, ToolBarTemplate{16, 15, {kGrid, kSave, 0, kSelectMode, kMoveMode, kRotateMode, 0, kSnapMenu}});
    ToolBar& bar = MakeToolBar("Transform", {});
    bar.LoadToolBar(*GetResources().FindToolBar(1), GetResources());
    bar.SetButtonStyle(0, kButtonCheck);
    for (size_t i = 3; i <= 5; ++i)
        bar.SetButtonStyle(i, kButtonCheckGroup);
    bar.SetButtonStyle(7, kButtonDropDown);
    Menu snap;
    snap.AppendItem(kSnapHalf, "&Half");
    snap.AppendItem(kSnapWhole, "&Whole");
    bar.SetDropDownMenu(7, &snap);
    Dock().DockControlBar(bar, DockSite::Top);

    EXPECT_EQ(bar.GetButton(0).prompt, "Shows the grid");
    EXPECT_EQ(bar.GetButton(0).tip, "Grid");
    // No newline: the prompt is the tip too.
    EXPECT_EQ(bar.GetButton(3).tip, "Selects objects");
    EXPECT_EQ(bar.GetButtonRect(1).Width(), 23);
    EXPECT_EQ(bar.GetButtonRect(7).Width(), 23 + kDropArrowWidth);
    // The separator at index 2 lies between these two buttons, and nothing else adds to the gap.
    EXPECT_EQ(bar.GetButtonRect(3).left, bar.GetButtonRect(1).right + kSeparatorWidth);

    driver.Pump();
    EXPECT_EQ(bar.GetButton(0).check, 1); // the grid handler says it is on
    EXPECT_FALSE(bar.GetButton(1).enabled);
    // Nothing has been clicked yet, so this check comes from the frame's mode through the update
    // pass.
    EXPECT_EQ(bar.GetButton(4).check, 1);

    // A click on the greyed button sends nothing.
    driver.Click(ButtonCentre(bar, 1));
    EXPECT_EQ(frame->Ran(kSave), 0);

    // Turned over at the click, then the handler's answer holds.
    driver.Click(ButtonCentre(bar, 0));
    EXPECT_EQ(frame->Ran(kGrid), 1);
    EXPECT_FALSE(frame->grid);
    EXPECT_EQ(bar.GetButton(0).check, 0);

    driver.Click(ButtonCentre(bar, 5));
    EXPECT_EQ(frame->mode, kRotateMode);
    // The sum shows that the other two buttons of the group were cleared, not only that the
    // clicked one was set.
    EXPECT_EQ(bar.GetButton(3).check + bar.GetButton(4).check + bar.GetButton(5).check, 1);
    EXPECT_EQ(bar.GetButton(5).check, 1);

    // A group button checks itself and clears the rest at once, before any handler speaks.
    frame->mode = 0;
    // Called on the bar directly and not through the driver, so the checks below see the click's
    // own effect with no pump in between.
    EXPECT_TRUE(bar.ClickButton(3));
    EXPECT_EQ(bar.GetButton(3).check, 1);
    EXPECT_EQ(bar.GetButton(5).check, 0);

    // Pressed on one button, let go on another: nothing.
    frame->ran.clear();
    driver.Drag(ButtonCentre(bar, 4), ButtonCentre(bar, 5));
    EXPECT_TRUE(frame->ran.empty());

    ScriptedModalHost host;
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    // The scripted answer stands for a person choosing the second item, so the menu returns at
    // once with that command.
    host.Expect({ModalKind::Menu, "", "", std::nullopt, ModalAnswer{int32_t(kSnapWhole), {}, 0}});
    const UiRect drop = bar.GetButtonRect(7);
    // Three pixels in from the right edge is within the arrow part that the drop-down style added
    // to the button's width. Such a click opens the menu and does not send the button's own
    // command.
    driver.Click(bar.GetHandle(), {drop.right - 3, drop.top + 5});
    ASSERT_EQ(host.GetRequests().size(), 1u);
    EXPECT_EQ(host.GetRequests()[0].menu, &snap);
    // The menu opens at the button's lower left corner, given to the host in screen coordinates.
    EXPECT_EQ(host.GetRequests()[0].point, GetDesktop().ClientToScreen(bar.GetHandle(), {drop.left, drop.bottom}));
    EXPECT_EQ(frame->Ran(kSnapWhole), 1);
    EXPECT_EQ(frame->Ran(kSnapMenu), 0);
    // The button's own part sends its command.
    driver.Click(bar.GetHandle(), {drop.left + 3, drop.top + 5});
    EXPECT_EQ(frame->Ran(kSnapMenu), 1);
}

TEST_F(ControlBarsTest, StatusPanesShowIndicatorsAsUpdatedAndATimedTextGoesAfterItsTime)
{
    GetResources().AddStrings(kTexts);
    StatusBar status;
    ASSERT_TRUE(status.CreateBar(frame->GetHandle(), "Status", kDockBottom, 0xE801));
    // The first pane has no indicator: its id of 0 leaves it free for texts set by hand.
    const uint32_t panes[] = {0, kCapsIndicator, kNumIndicator};
    status.SetIndicators(panes, GetResources());
    Dock().SetStatusBar(&status);

    EXPECT_EQ(InFrame(status.GetHandle()), (UiRect{0, 480 - kStatusBarHeight, 640, 480}));
    const UiRect num = status.GetPaneRect(2);
    const UiRect caps = status.GetPaneRect(1);
    // Panes are placed from the right edge with gaps of 2. NUM ends at 638 and is 3 * 7 + 4 = 25
    // wide, so it starts at 613 and CAP ends at 611. The first pane takes what is left over.
    EXPECT_EQ(num.right, 640 - 2);
    EXPECT_EQ(num.Width(), 3 * 7 + 4);
    EXPECT_EQ(caps.right, num.left - 2);
    EXPECT_EQ(status.GetPaneRect(0).right, caps.left - 2);
    EXPECT_EQ(status.GetPaneRect(0).left, 2);

    driver.Pump();
    // An indicator that is off shows an empty pane, not a greyed text.
    EXPECT_EQ(status.GetPaneText(1), "");
    EXPECT_EQ(status.GetPaneText(2), "NUM"); // a target would run it
    frame->caps = true;
    driver.Pump();
    EXPECT_EQ(status.GetPaneText(1), "CAP");

    status.SetTimedPaneText(0, "Saved", 3000);
    driver.Advance(2000);
    // A new text before the time is out restarts the count.
    status.SetTimedPaneText(0, "Saved again", 3000);
    // The first text was due to go at 3000. The second was set at 2000 and is due at 5000, so at
    // 4999 it must still be there, and one more millisecond takes it away.
    driver.Advance(2999);
    EXPECT_EQ(status.GetPaneText(0), "Saved again");
    driver.Advance(1);
    EXPECT_EQ(status.GetPaneText(0), "");
    // A time of 0 means that the text has no end.
    status.SetTimedPaneText(0, "Stays", 0);
    driver.Advance(60000);
    EXPECT_EQ(status.GetPaneText(0), "Stays");
    EXPECT_FALSE(status.SetPaneText(3, "past the panes"));
}

TEST_F(ControlBarsTest, ABarsButtonOrderIsSavedAndADamagedOrderLeavesTheBar)
{
    // Declared before the profile and so destroyed after it: the folder lasts as long as the
    // profile is in use.
    TemporaryDirectoryForProfile folder;
    Profile profile;
    ASSERT_TRUE(profile.Open("Maker", "Bars"));
    ToolBar& bar = MakeToolBar("Modes", {kSelectMode, kMoveMode, 0, kRotateMode});
    ASSERT_TRUE(bar.SaveBarState(profile, "Toolbars", ToolBarProfileName(2)));
    // The order is stored as command ids in decimal with commas between them, a separator as 0.
    EXPECT_EQ(profile.GetString("Toolbars", "Toolbar 2", ""), "200,201,0,202");

    struct Case
    {
        const char* text;
        bool taken;
        std::vector<uint32_t> order; // 0 a separator
    };
    // A button the text leaves out is kept and goes to the end: "202,0,200" does not name 201,
    // which comes last. An id given twice, an id the bar does not have, an empty entry or anything
    // that is no plain number refuses the whole text.
    const Case cases[] = {
        {"202,0,200", true, {kRotateMode, 0, kSelectMode, kMoveMode}},
        {"202,202", false, {}},
        {"200,777", false, {}},
        {"200,,201", false, {}},
        {"200,x", false, {}},
        {"201x,200", false, {}},
        {"-1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the same order, so a refused text can be seen to change nothing
        // and no case depends on the one before.
        bar.SetButtons(std::vector<uint32_t>{kSelectMode, kMoveMode, 0, kRotateMode});
        profile.WriteString("Toolbars", "Toolbar 2", c.text);
        EXPECT_EQ(bar.LoadBarState(profile, "Toolbars", "Toolbar 2"), c.taken) << c.text;
        const std::vector<uint32_t> order = c.taken ? c.order : std::vector<uint32_t>{kSelectMode, kMoveMode, 0, kRotateMode};
        ASSERT_EQ(bar.GetButtonCount(), order.size()) << c.text;
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(bar.GetButton(i).id, order[i]) << c.text;
    }
}
TEST_F(ControlBarsTest, BoxesInABarKeepTheirSlotsTakeAPersonsClicksAndTypingAndStayOutOfTheUpdatePass)
{
    ToolBar& bar = MakeToolBar("Random", {40501, 0, 40502}, kDockTop | kDockBottom | kDockLeft);
    ButtonControl boxes[3];
    EditControl fields[2];
    const char* names[] = {"X", "Y", "Z"};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(boxes[i].CreateControl(bar.GetHandle(), 1501 + i, names[i], {0, 0, 40, 20}));
        boxes[i].SetKind(ButtonKind::Check);
        EXPECT_EQ(bar.InsertControl(size_t(i), boxes[i], 40), i);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(fields[i].CreateControl(bar.GetHandle(), 1504 + i, i == 0 ? "1.0" : "2.0", {0, 0, 50, 20}));
        fields[i].SetLimit(5);
        // The three boxes went in ahead of the bar's own 40501, separator and 40502. Indices 5 and
        // 6 therefore put the fields between the separator and 40502.
        EXPECT_EQ(bar.InsertControl(size_t(5 + i), fields[i], 50), 5 + i);
    }
    ButtonControl stranger;
    ASSERT_TRUE(stranger.CreateControl(frame->GetHandle(), 1509, "not the bar's", {0, 0, 40, 20}));
    // Only a child window of the bar can be given a slot in it; this one belongs to the frame.
    EXPECT_EQ(bar.InsertControl(0, stranger, 40), -1);
    EXPECT_EQ(bar.InsertControl(9, boxes[0], 40), -1); // past the end
    const std::vector<uint32_t> order = {1501, 1502, 1503, 40501, 0, 1504, 1505, 40502};
    ASSERT_EQ(bar.GetButtonCount(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ((bar.GetButton(i).style & kButtonSeparator) != 0 ? 0u : bar.GetButton(i).id, order[i]) << i;

    struct Case
    {
        DockSite site;
    };
    // Left comes between the two horizontal sites, so the boxes must follow their slots into a
    // column and back into a row.
    for (const Case c : {Case{DockSite::Top}, Case{DockSite::Left}, Case{DockSite::Bottom}})
    {
        Dock().DockControlBar(bar, c.site);
        driver.Pump();
        // Each box lies across the middle of its slot.
        for (size_t i : {size_t(0), size_t(2), size_t(5), size_t(6)})
        {
            const UiRect slot = bar.GetButtonRect(i);
            UiRect box;
            GetDesktop().GetWindowRect(WindowId(GetDesktop().GetChildWithId(bar.GetHandle(), int32_t(order[i]))), box);
            // Window rectangles are in screen coordinates and slots in the bar's, so the corner is
            // converted before they are compared.
            const UiPoint at = GetDesktop().ScreenToClient(bar.GetHandle(), {box.left, box.top});
            EXPECT_EQ(at.x, slot.left) << i << " site " << int32_t(c.site);
            // The boxes are 20 high: in a slot of 22, for example, the box would start 1 below the
            // slot's top.
            EXPECT_EQ(at.y, slot.top + (slot.Height() - 20) / 2) << i << " site " << int32_t(c.site);
        }
    }
    Dock().DockControlBar(bar, DockSite::Top);
    driver.Pump();
    // A person's click checks the box itself; the bar sends no command of its own.
    frame->ran.clear();
    driver.Click(boxes[2].GetHandle(), {5, 10});
    EXPECT_EQ(boxes[2].GetCheck(), 1);
    EXPECT_EQ(frame->Ran(1503), 0);
    driver.Click(fields[0].GetHandle(), {5, 10});
    // With everything selected, typing replaces the old "1.0". The limit of 5 then keeps "0.051"
    // of the eight characters typed.
    fields[0].SelectAll();
    driver.Type("0.051234");
    EXPECT_EQ(fields[0].GetWindowText(), "0.051");
    // Only the two buttons ask the route.
    EXPECT_EQ(bar.UpdateCommandStates(*frame), 2u);
    std::string described;
    // Braces mark the boxes, with x for a checked one and = for a field; square brackets mark the
    // bar's own buttons and | the separator. Both buttons are greyed because no target on the
    // frame's route answers for their commands.
    bar.Describe(described, 0);
    EXPECT_EQ(described, "{ } 1501 \"X\"\n{ } 1502 \"Y\"\n{x} 1503 \"Z\"\n[ ] 40501 greyed\n|\n{=} 1504 \"0.051\"\n"
                         "{=} 1505 \"2.0\"\n[ ] 40502 greyed\n");
}
} // namespace
