// Children kept by their constraints as the dialog grows and shrinks: a bottom line, a button at the
// right edge and an edit that stretches up to it.
#include <gtest/gtest.h>

#include <array>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/LayoutManager.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace UiTest
{
namespace
{
using namespace Platform;

// Four controls at known places in the parent's client area: 2006 near the bottom edge, 2001
// against the right edge and 60 wide, 2007 and 2000 both from x 100 to 200. The expected
// rectangles in the tests are built from these numbers, so a change to SetUp has to be carried
// into them.
class Layout_ : public ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        desktop.GetClientRect(parent, client);
        ASSERT_TRUE(line.CreateControl(parent, 2006, "", {10, client.bottom - 30, 80, client.bottom - 16}));
        ASSERT_TRUE(run.CreateControl(parent, 2001, "Run", {client.right - 60, 10, client.right, 24}));
        ASSERT_TRUE(query.CreateControl(parent, 2007, "", {100, 30, 200, 44}));
        ASSERT_TRUE(scope.CreateControl(parent, 2000, "", {100, 10, 200, 24}));
        layout.Attach(parent);
    }
    // The desktop gives window rectangles in screen coordinates. Only the top-left corner is
    // converted to the parent's client area; right and bottom follow from the unchanged width and
    // height, so the result can be compared with constraints, which are relative to the client
    // area.
    UiRect RectIn(const PlainControl& control)
    {
        UiRect screen;
        desktop.GetWindowRect(control.GetHandle(), screen);
        const UiPoint at = desktop.ScreenToClient(parent, {screen.left, screen.top});
        return {at.x, at.y, at.x + screen.Width(), at.y + screen.Height()};
    }
    UiRect client;
    ButtonControl line, run;
    EditControl query;
    ComboBoxControl scope;
    ConstraintLayout layout;
};

TEST_F(Layout_, TheQueryDialogsConstraintsFollowTheEdgesAsItChangesSize)
{
    // Set before Run's own: the query's base is placed first all the same.
    ASSERT_TRUE(layout.SetConstraint(2007, LayoutSide::Right, LayoutKind::Opposite, -10, 2001));
    // With the left side held at 100 and the right side tied to Run, the width is what gives way.
    ASSERT_TRUE(layout.SetConstraint(2007, LayoutSide::Left, LayoutKind::Position, 100, kLayoutNoBase));
    // Only the top is constrained, 30 above the client's bottom edge, so the control moves with
    // that edge and keeps its height of 14.
    ASSERT_TRUE(layout.SetConstraint(2006, LayoutSide::Top, LayoutKind::Opposite, -30));
    ASSERT_TRUE(layout.SetConstraint(2001, LayoutSide::Right, LayoutKind::Same, 0));
    ASSERT_TRUE(layout.SetConstraint(2000, LayoutSide::Right, LayoutKind::Same, 0));
    ASSERT_TRUE(layout.SetConstraint(2000, LayoutSide::Left, LayoutKind::Position, 100, kLayoutNoBase));
    struct Case
    {
        int32_t grow; // pixels both ways
    };
    // The steps add up, since each starts from the rectangle the last one left: 0, then 120
    // larger, then 30 smaller than at the start, then back to the first size. A layout that lost
    // pixels on shrinking would show it in the last round.
    for (const Case c : {Case{0}, Case{120}, Case{-150}, Case{30}})
    {
        UiRect outer;
        desktop.GetWindowRect(parent, outer);
        desktop.MoveWindow(parent, {outer.left, outer.top, outer.right + c.grow, outer.bottom + c.grow});
        UiRect now;
        desktop.GetClientRect(parent, now);
        ASSERT_TRUE(layout.Apply());
        EXPECT_EQ(RectIn(line), (UiRect{10, now.bottom - 30, 80, now.bottom - 16})) << c.grow;
        EXPECT_EQ(RectIn(run), (UiRect{now.right - 60, 10, now.right, 24})) << c.grow;
        // Run's left edge is at right - 60, and the offset of -10 from it gives right - 70.
        EXPECT_EQ(RectIn(query), (UiRect{100, 30, now.right - 70, 44})) << c.grow;
        EXPECT_EQ(RectIn(scope), (UiRect{100, 10, now.right, 24})) << c.grow;
    }
}

TEST_F(Layout_, ConstraintsThatNameNothingAreRefusedAndARingOfBasesEnds)
{
    struct Case
    {
        int32_t control;
        LayoutKind kind;
        int32_t base;
        bool taken;
    };
    const std::array cases = {
        Case{2001, LayoutKind::Same, 0, true},
        Case{9999, LayoutKind::Same, 0, false},              // no such control
        Case{2001, LayoutKind::Same, 9999, false},           // no such base
        Case{2001, LayoutKind::Same, 2001, false},           // on itself
        Case{2001, LayoutKind::Position, 0, false},          // a position has no base
        Case{2001, LayoutKind::Opposite, kLayoutNoBase, false},
        Case{0, LayoutKind::Same, 2001, false},              // the dialog itself
    };
    // The loop must take each case by reference: its index for the failure message is the distance
    // of its address from the start of the array.
    for (const Case& c : cases)
        EXPECT_EQ(layout.SetConstraint(c.control, LayoutSide::Left, c.kind, 0, c.base), c.taken) << (&c - cases.data());
    // Each on the other: placing ends, both keep their widths.
    ASSERT_TRUE(layout.SetConstraint(2007, LayoutSide::Left, LayoutKind::Opposite, 5, 2000));
    // The second half of the ring is accepted like the first, so it falls to Apply to come to an
    // end on it. Just the widths are checked, not where the two controls land.
    ASSERT_TRUE(layout.SetConstraint(2000, LayoutSide::Left, LayoutKind::Opposite, 5, 2007));
    EXPECT_TRUE(layout.Apply());
    EXPECT_EQ(RectIn(query).Width(), 100);
    EXPECT_EQ(RectIn(scope).Width(), 100);
    ConstraintLayout unattached;
    EXPECT_FALSE(unattached.Apply());
}

// A percentage is measured along the base from its left or top edge: 0 is that edge, 100 the
// opposite one. The same kind of constraint therefore serves to align, to stack and to centre.
TEST_F(Layout_, APercentSideSitsThatFarAcrossItsBaseWhateverTheOffsetOfTheOther)
{
    // A button on the dialog's bottom edge, a second stacked on top of it, a third starting at its right.
    ASSERT_TRUE(layout.SetConstraint(2001, LayoutSide::Bottom, LayoutKind::Percent, 100, kLayoutContainer));
    // 0 percent of Run's height is Run's top, so this bottom edge rests on it. Run has itself
    // moved to the dialog's bottom by then, which makes the result depend on placing the base
    // first.
    ASSERT_TRUE(layout.SetConstraint(2006, LayoutSide::Bottom, LayoutKind::Percent, 0, 2001));
    ASSERT_TRUE(layout.SetConstraint(2000, LayoutSide::Left, LayoutKind::Percent, 100, 2001));
    ASSERT_TRUE(layout.SetConstraint(2007, LayoutSide::Left, LayoutKind::Percent, 50, kLayoutContainer));
    // Growth accumulates here as well: the dialog is at its first size, then 100 larger, then 50
    // larger.
    for (const int32_t grow : {0, 100, -50})
    {
        UiRect outer;
        desktop.GetWindowRect(parent, outer);
        desktop.MoveWindow(parent, {outer.left, outer.top, outer.right + grow, outer.bottom + grow});
        UiRect now;
        desktop.GetClientRect(parent, now);
        ASSERT_TRUE(layout.Apply());
        const UiRect button = RectIn(run);
        EXPECT_EQ(button.bottom, now.bottom) << grow;
        // Moving the bottom side alone must carry the top along instead of stretching the button.
        EXPECT_EQ(button.Height(), 14) << grow;
        EXPECT_EQ(RectIn(line).bottom, button.top) << grow;
        EXPECT_EQ(RectIn(scope).left, button.right) << grow;
        EXPECT_EQ(RectIn(query).left, now.Width() / 2) << grow;
    }
}
} // namespace
} // namespace UiTest
