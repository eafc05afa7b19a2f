#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"

using VitrelTest::Layout;

namespace
{
class VitrelLongTextTest : public VitrelTest::cFontFixture
{
protected:
    // A long text whose rectangle holds four lines, with its scroll bar.
    cVitrelLongText* Make(const std::string& extra = "", const std::string& bar = "Bar")
    {
        MakeScreen("[Long]\n{\ntype = LongText\nScrollBar = " + bar + "\nTwoDArea = 0, 0, 400, " +
                   std::to_string(4 * LineHeight() + LineHeight() / 2) + "\n" + extra +
                   "}\n[Bar]\n{\ntype = ScrollBar\nTwoDArea = 400, 0, 20, 60\n}\n[Button]\n{\ntype = Button\n}\n");
        return dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Long"));
    }
    static cWString Lines(int32_t count)
    {
        std::u16string text;
        for (int32_t i = 0; i < count; ++i)
            text += (i == 0 ? u"Line" : u"#b#Line");
        return cWString(text.c_str());
    }
};

TEST_F(VitrelLongTextTest, TenLinesInFourGiveSevenStepsAndAFittingTextHidesTheBar)
{
    ASSERT_GT(LineHeight(), 1);
    cVitrelLongText* text = Make();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetVisibleLines(), 4);
    cVitrelScrollBar* bar = text->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPageSize(), 4);
    text->SetText(Lines(10));
    EXPECT_EQ(bar->GetSteps(), 7);
    EXPECT_TRUE(bar->IsVisible());
    text->SetText(Lines(3));
    EXPECT_EQ(bar->GetSteps(), 1);
    EXPECT_FALSE(bar->IsVisible());
    // The bar is one of the text's children: shown again with it, even with nothing to scroll.
    text->Deactivate();
    text->Activate();
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(VitrelLongTextTest, TheFirstLineFollowsTheBarToTheNearestLineAndShrinksWithTheText)
{
    cVitrelLongText* text = Make();
    cVitrelScrollBar* bar = text->GetScrollBar();
    text->SetText(Lines(10));
    struct tCase
    {
        float value;
        int32_t line;
    };
    for (const tCase& c : {tCase{2.6f, 3}, tCase{2.4f, 2}, tCase{6.0f, 6}})
    {
        bar->SetValue(c.value);
        EXPECT_EQ(text->GetFirstLine(), c.line) << c.value;
    }
    // Shorter: 7 lines give 4 steps; the bar is pulled to the last and the first line follows.
    text->SetText(Lines(7));
    EXPECT_EQ(bar->GetSteps(), 4);
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.0f);
    EXPECT_EQ(text->GetFirstLine(), 3);
    // Beyond the range the first line stays as asked while the bar stands at its end.
    text->SetFirstLine(100);
    EXPECT_EQ(text->GetFirstLine(), 100);
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.0f);
}

TEST_F(VitrelLongTextTest, ANameThatIsNoScrollBarAndAnUnknownFontAreSkipped)
{
    cVitrelLongText* text = Make("", "Button");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetScrollBar(), nullptr);
    text->SetText(Lines(10));
    text->SetFirstLine(5);
    EXPECT_EQ(text->GetFirstLine(), 5);
    text->Draw();
    cVitrelLongText* unknown = Make("Font = nothing\n");
    EXPECT_EQ(unknown->GetVisibleLines(), 0);
    unknown->SetText(Lines(3));
    EXPECT_EQ(unknown->GetScrollBar()->GetSteps(), 4) << "no line fits: every line is a step";
    unknown->Draw();
}

TEST_F(VitrelLongTextTest, FocusOnTheTextGivesItsBarTheWheel)
{
    cVitrelLongText* text = Make();
    cVitrelInputEvent gained;
    gained.Kind = kVitrelFocusGained;
    text->OnMouseEvent(gained);
    EXPECT_EQ(m_Root->GetWheelTarget(), text->GetScrollBar());
}

// A text of a hundred lines, longer than the layout buffer, shows its lines from the first one asked
// at the top of its rectangle: the lines above it take no room.
TEST_F(VitrelLongTextTest, AHundredLinesShowFromTheFirstShownLine)
{
    cVitrelLongText* text = Make();
    std::u16string lines;
    for (int32_t i = 0; i < 100; ++i)
    {
        const std::string line = "Line " + std::to_string(i) + ": " + std::string(25, 'x');
        lines += (i == 0 ? u"" : u"#b#") + std::u16string(line.begin(), line.end());
    }
    text->SetText(cWString(lines.c_str()));
    ASSERT_GT(lines.size(), size_t(cTextRenderer::kMaxCharacters));
    for (int32_t first : {0, 30, 60, 90})
    {
        text->SetFirstLine(first);
        text->Draw();
        const tLaidOutChar* laid = cTextRenderer::GetLaidOut();
        const int32_t count = cTextRenderer::GetLaidOutCount();
        std::string shown;
        for (int32_t i = 0; i < count && laid[i].Y == laid[0].Y; ++i)
            shown += char(laid[i].Character);
        EXPECT_EQ(shown, "Line " + std::to_string(first) + ": " + std::string(25, 'x')) << first;
        EXPECT_EQ(count > 0 ? laid[0].Y : -1.0f, 0.0f) << first;
    }
}
} // namespace

namespace
{
TEST_F(VitrelLongTextTest, HeightsAndTheScrollOffsetCountInPixelsOfWholeLines)
{
    cVitrelLongText* text = Make();
    const int32_t line = LineHeight();
    EXPECT_EQ(text->GetLineHeight(), line);
    struct tCase
    {
        int32_t lines;
        int32_t scroll;
        int32_t firstLine;
    };
    // The rectangle shows four lines; an offset inside a line scrolls to that line's top.
    for (const tCase& c : {tCase{0, 0, 0}, tCase{1, 0, 0}, tCase{3, 0, 0}, tCase{10, 2 * line, 2},
                           tCase{10, 2 * line + line / 2, 2}, tCase{10, -5, 0}})
    {
        SCOPED_TRACE(c.lines);
        text->SetText(c.lines == 0 ? cWString() : Lines(c.lines));
        EXPECT_EQ(text->GetTextHeight(), c.lines * line);
        EXPECT_EQ(text->GetLayoutTextHeight(), std::min(c.lines, 4) * line);
        text->SetTextScroll(c.scroll);
        EXPECT_EQ(text->GetFirstLine(), c.firstLine);
        EXPECT_EQ(text->GetTextScroll(), c.firstLine * line);
        EXPECT_FLOAT_EQ(text->GetScrollBar()->GetValue(), float(c.firstLine));
    }
}
} // namespace
