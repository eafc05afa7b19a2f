// The layout rules of resizable editor windows: the rule texts' evaluation, the laid-out window that keeps
// its controls' first places, and the table form that moves controls from where they stand, on the
// desktop's windows resized as a person drags their frames.
#include "Libs/Editor/Controls/ControlLayout.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Platform/Ui/Desktop.h"

namespace
{
using Platform::UiRect;

TEST(ControlLayoutTest, AValueIsReadStrictlyFromLeftToRightWithTheLongerTermsFirst)
{
    tLayoutTerms t;
    t.x = 100;
    t.y = 50;
    t.xlen = 80;
    t.ylen = 21;
    t.centx = 7;
    t.centy = -4;
    // NX/2 and NX*2 are terms of their own and not a term followed by an operator. So
    // "X+XLEN+NX*2" with NX 10 is 100 + 80 + 20 = 200, where plain left to right would give (180 +
    // 10) * 2 = 380.
    const struct
    {
        const char* value;
        int32_t nx;
        int32_t ny;
        int32_t expected;
    } cases[] = {
        {"X+NX/2", 1, 0, 101},  // a half of 0 is the change itself
        {"X+NX/2", -1, 0, 99},
        {"X+NX/2", 3, 0, 101},
        {"X+NX/2", -3, 0, 99},
        {"X+NX/2", 0, 0, 100},
        {"Y+NY/2", 0, 1, 51},
        {"X+XLEN+NX*2", 10, 0, 200},
        {"X+NY-NX", 6, 9, 103},
        {"X-NX+NY", 6, 9, 103},
        {"X+NX*Y", 2, 0, 5100},      // (X + NX) * Y, no precedence
        {"X+XLEN*NX", 2, 0, 360},    // (X + XLEN) * 2, not X + 2 * XLEN
        {"XLEN", 0, 0, 80},          // never X followed by "LEN"
        {"XLEN/2", 0, 0, 40},        // one term, not XLEN divided
        {"YLEN/2", 0, 0, 10},        // truncated
        {"X+CENTX", 0, 0, 107},
        {"Y+YLEN+CENTY", 0, 0, 67},
        {"X/NX", 0, 0, 100},         // a division by 0 keeps the running value
        {"X+5", 0, 0, 200},          // an unknown operand is the previous one's value
        {"5", 0, 0, 0},
        {"", 0, 0, 0},
        {"X +NX", 4, 0, 104},        // other characters between terms are skipped
        {"x+NX", 4, 0, 4},           // names match case-sensitively
        {"NX*Y*Y*Y*Y*Y*Y", INT_MAX, 0, int32_t(uint32_t(INT_MAX) * 50u * 50u * 50u * 50u * 50u * 50u)},
        {"NX/NY", INT_MIN, -1, INT_MIN},
    };
    // The row with the long product expects a result that wraps at 32 bits; its expected value is
    // worked out in uint32_t because signed overflow is undefined in C++. The last row divides
    // INT_MIN by -1, whose true quotient does not fit an int32_t, and expects INT_MIN back.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.value) + " nx " + std::to_string(c.nx));
        // Only the two changes differ from case to case; the other terms keep the values set
        // above.
        t.nx = c.nx;
        t.ny = c.ny;
        EXPECT_EQ(EvaluateLayoutValue(c.value, t), c.expected);
    }
}

TEST(ControlLayoutTest, EachAssignmentTakesItsEdgeAndEverythingElseChangesNothing)
{
    tLayoutTerms t;
    t.x = 100;
    t.y = 50;
    t.xlen = 80;
    t.ylen = 20;
    t.nx = 20;
    t.ny = 10;
    // Agrees with the terms: 180 - 100 is xlen and 70 - 50 is ylen. In the first case NX/2 is 10
    // and NY is 10, so the left edge goes to 110, the right to 100 + 80 + 10 = 190, the top to 60
    // and the bottom to 80.
    const UiRect start{100, 50, 180, 70};
    const struct
    {
        const char* text;
        UiRect expected;
    } cases[] = {
        {"L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY", {110, 60, 190, 80}},
        {"Z=X+NX", start},
        {"X+NX", start},
        {"L", start},
        {"", start},
        {",,R=X+XLEN+NX,,", {100, 50, 200, 70}},
        {"R=X+XLEN+NX,R=X", {100, 50, 100, 70}}, // the later assignment wins
        {"B==Y+YLEN+NY", {100, 50, 180, 30}},   // the value starts after the first "=": 0 + YLEN + NY
        {LAYOUT_BOTTOM, {100, 60, 180, 80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh copy for each case, so an edge that the text does not assign must still hold its
        // starting value.
        UiRect rect = start;
        ApplyLayoutText(c.text, t, rect);
        EXPECT_EQ(rect, c.expected);
    }
}

// A window whose size handler lays its controls out, as the property window does.
class cLaidOutWindow : public Platform::WindowProcedure
{
public:
    intptr_t HandleMessage(Platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        if (message == Platform::kMessageSize)
        {
            // The table pointer chooses the form under test: with a table the controls move from
            // where they stand, without one the layout object places them from their recorded
            // rectangles.
            if (table != nullptr)
            {
                cDesktopLayoutWindow dialog(window);
                // A size message carries the new client width in the low word of lParam and the
                // height in the high word.
                ApplyLayout(dialog, stored, table, count, int32_t(Platform::LowWord(uintptr_t(lParam))),
                            int32_t(Platform::HighWord(uintptr_t(lParam))));
            }
            else
                layout.Layout(window);
        }
        return Platform::GetDesktop().DefaultProcedure(window, message, wParam, lParam);
    }
    CControlLayout layout;
    const tLayoutEntry* table = nullptr;
    int32_t count = 0;
    // The size that the table form measures the next change against. ApplyLayout fills it at the
    // first size message, so it must outlive the single message and cannot be a local of the
    // handler.
    UiRect stored;
};

class ControlLayoutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::GetDesktop().Reset(); }
    void TearDown() override
    {
        // The desktop holds a pointer to m_Procedure, a member of this fixture, so the window has
        // to go before the fixture does.
        if (m_Window != Platform::kNoWindow)
            Platform::GetDesktop().DestroyWindow(m_Window);
        Platform::GetDesktop().Reset();
    }
    // The window lives no longer than the fixture's procedure.
    void Open()
    {
        Platform::WindowCreation creation;
        creation.style = Platform::kStyleOverlappedWindow | Platform::kStyleVisible;
        creation.rect = UiRect{100, 100, 500, 400};
        // Creation already sends a size message to this procedure, so a test that wants the table
        // form sets its table before it calls Open.
        creation.procedure = &m_Procedure;
        m_Window = Platform::GetDesktop().CreateWindow(creation);
        ASSERT_NE(m_Window, Platform::kNoWindow);
    }
    void AddControl(int32_t id, const UiRect& rect)
    {
        Platform::WindowCreation creation;
        creation.style = Platform::kStyleChild | Platform::kStyleVisible;
        creation.rect = rect;
        creation.parent = m_Window;
        creation.id = id;
        ASSERT_NE(Platform::GetDesktop().CreateWindow(creation), Platform::kNoWindow);
    }
    // The frame dragged to that outer size.
    void Resize(int32_t width, int32_t height)
    {
        ASSERT_TRUE(Platform::GetDesktop().SetWindowPosition(m_Window, Platform::kPlaceTop, 100, 100, width, height,
                                                             Platform::kPlaceNoZOrder));
    }
    UiRect ControlRect(int32_t id) const
    {
        // Reads the rectangle in the same coordinates that AddControl gives at creation, so the
        // tests can compare the two directly.
        cDesktopLayoutWindow window(m_Window);
        UiRect rect;
        EXPECT_TRUE(window.GetControlRect(id, rect)) << id;
        return rect;
    }

    cLaidOutWindow m_Procedure;
    Platform::WindowId m_Window = Platform::kNoWindow;
};

// The window's first size is recorded at its creation; every later size is laid out from each control's
// first place, so a drag there and back puts everything back.
TEST_F(ControlLayoutWindowTest, ControlsFollowTheWindowsSizeFromTheirFirstPlaces)
{
    cLaidOutWindow& procedure = m_Procedure;
    Open();
    AddControl(2030, {10, 10, 310, 200});
    AddControl(1003, {10, 210, 310, 230});
    AddControl(1, {320, 10, 380, 30});
    AddControl(2, {10, 240, 60, 260});
    AddControl(3, {100, 240, 140, 260});
    AddControl(4, {150, 240, 190, 260});
    // The rules come after Open and after the controls exist, while the window still has its first
    // size of 400 by 300; the changes NX and NY are counted from there.
    ASSERT_TRUE(procedure.layout.AddControl(2030, LAYOUT_STRETCH_XY));
    ASSERT_TRUE(procedure.layout.AddControl(1003, LAYOUT_BOTTOM_STRETCH_X));
    ASSERT_TRUE(procedure.layout.AddControl(1, LAYOUT_RIGHT));
    ASSERT_TRUE(procedure.layout.AddControl(2, LAYOUT_STRETCH_X));
    ASSERT_TRUE(procedure.layout.AddControl(3, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY/2,B=Y+YLEN+NY/2"));
    ASSERT_TRUE(procedure.layout.AddControl(4, LAYOUT_HCENTRE_BOTTOM));
    ASSERT_TRUE(procedure.layout.AddControl(99, LAYOUT_RIGHT)) << "a control the window lacks is passed over";
    EXPECT_EQ(procedure.layout.GetReferenceRect(), (UiRect{100, 100, 500, 400}));
    const struct
    {
        int32_t width;
        int32_t height;
        UiRect main, text, right, wide, half, centred;
    } cases[] = {
        {430, 300, {10, 10, 340, 200}, {10, 210, 340, 230}, {350, 10, 410, 30}, {10, 240, 90, 260},
         {115, 240, 155, 260}, {165, 240, 205, 260}},
        {401, 301, {10, 10, 311, 201}, {10, 211, 311, 231}, {321, 10, 381, 30}, {10, 240, 61, 260},
         {101, 241, 141, 261}, {150, 241, 190, 261}},
        {399, 299, {10, 10, 309, 199}, {10, 209, 309, 229}, {319, 10, 379, 30}, {10, 240, 59, 260},
         {99, 239, 139, 259}, {149, 239, 189, 259}},
        {360, 250, {10, 10, 270, 150}, {10, 160, 270, 180}, {280, 10, 340, 30}, {10, 240, 20, 260},
         {80, 215, 120, 235}, {130, 190, 170, 210}},
        {400, 300, {10, 10, 310, 200}, {10, 210, 310, 230}, {320, 10, 380, 30}, {10, 240, 60, 260},
         {100, 240, 140, 260}, {150, 240, 190, 260}},
    };
    // At 360 by 250 the changes are -40 and -50, so control 3 goes from (100, 240) to (80, 215).
    // At 401 by 301 a half of 1 counts as 1 and control 3 moves to 101, while the centred control
    // 4 keeps its left edge at 150. The last case is the first size again and expects the starting
    // rectangles after four other sizes, so no rounding may pile up.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Resize(c.width, c.height);
        EXPECT_EQ(ControlRect(2030), c.main);
        EXPECT_EQ(ControlRect(1003), c.text);
        EXPECT_EQ(ControlRect(1), c.right);
        EXPECT_EQ(ControlRect(2), c.wide);
        EXPECT_EQ(ControlRect(3), c.half);
        EXPECT_EQ(ControlRect(4), c.centred);
    }
    // back() is the rule for control 99, which was added last.
    EXPECT_EQ(procedure.layout.GetRules().back().newRect, UiRect()) << "the missing control's rule is left";
}

TEST(ControlLayoutTest, ARuleLongerThanTheLimitIsRefused)
{
    CControlLayout layout;
    const std::string longest(CControlLayout::kMaxExpression, 'R');
    EXPECT_TRUE(layout.AddControl(1, longest));
    // The limit itself is still accepted and one character more is not. The refused rule must
    // leave no entry behind, which the size check below shows.
    EXPECT_FALSE(layout.AddControl(2, longest + "R"));
    ASSERT_EQ(layout.GetRules().size(), 1u);
    EXPECT_EQ(layout.GetRules()[0].controlId, 1);
}

// The table form moves each control from where it stands by the change since the last size message.
TEST_F(ControlLayoutWindowTest, TheTableMovesControlsFromWhereTheyStandByEachChange)
{
    // Control 77 does not exist and stands before control 4 on purpose of order: the row after it
    // must still take effect.
    static const tLayoutEntry kTable[] = {
        {1, "L=X+NX/2"},
        {2, "R=X+XLEN+NX*2"},
        {3, "L=X+NY-NX"},
        {77, "L=X+NX"},
        {4, "T=Y+NY,B=Y+YLEN+NY"},
    };
    cLaidOutWindow& procedure = m_Procedure;
    procedure.table = kTable;
    procedure.count = int32_t(std::size(kTable));
    Open();
    AddControl(1, {10, 10, 50, 30});
    AddControl(2, {10, 40, 50, 60});
    AddControl(3, {100, 40, 150, 60});
    AddControl(4, {10, 200, 50, 220});
    UiRect client;
    ASSERT_TRUE(Platform::GetDesktop().GetClientRect(m_Window, client));
    EXPECT_EQ(procedure.stored, client) << "the first size message only records";
    EXPECT_EQ(ControlRect(1), (UiRect{10, 10, 50, 30}));
    // Each row gives a change of size and the places after it. For (3, 2), control 1 goes 10 + 1 =
    // 11, control 2 goes 50 + 6 = 56, control 3 goes 100 + 2 - 3 = 99 and control 4 goes 200 + 2 =
    // 202. The places carry over to the next row, so the steps cannot be reordered without new
    // numbers.
    const struct
    {
        int32_t dx;
        int32_t dy;
        int32_t left1;
        int32_t right2;
        int32_t left3;
        int32_t top4;
    } steps[] = {
        {1, 0, 11, 52, 99, 200},
        {-1, 0, 10, 50, 100, 200},
        {3, 2, 11, 56, 99, 202},
        {-3, -2, 10, 50, 100, 200},
    };
    // Must start at the outer size that Open gives the window, since the first step is taken from
    // it.
    int32_t width = 400;
    int32_t height = 300;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::to_string(s.dx) + ", " + std::to_string(s.dy));
        width += s.dx;
        height += s.dy;
        Resize(width, height);
        EXPECT_EQ(ControlRect(1).left, s.left1);
        EXPECT_EQ(ControlRect(1).right, 50) << "only its left edge moves";
        EXPECT_EQ(ControlRect(2).right, s.right2);
        EXPECT_EQ(ControlRect(3).left, s.left3);
        EXPECT_EQ(ControlRect(4).top, s.top4);
        // Both edges move by NY, so the height stays; a rule with only "T=" would stretch the
        // control instead.
        EXPECT_EQ(ControlRect(4).Height(), 20);
    }
}
} // namespace
