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

namespace
{
// A box that takes its text line by line beside a twin that is given the same lines joined by CR LF: both
// in the same rectangle, each with its own bar.
class VitrelLongTextLinesTest : public VitrelTest::cFontFixture
{
protected:
    void SetUp() override
    {
        cFontFixture::SetUp();
        const std::string area = "TwoDArea = 0, 0, 400, " + std::to_string(4 * LineHeight() + LineHeight() / 2) + "\n";
        MakeScreen("[Box]\n{\ntype = LongText\nScrollBar = BoxBar\n" + area + "}\n[Twin]\n{\ntype = LongText\n" +
                   "ScrollBar = TwinBar\n" + area + "}\n[BoxBar]\n{\ntype = ScrollBar\nTwoDArea = 400, 0, 20, 60\n}\n" +
                   "[TwinBar]\n{\ntype = ScrollBar\nTwoDArea = 400, 0, 20, 60\n}\n");
        m_Box = dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Box"));
        m_Twin = dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Twin"));
        ASSERT_NE(m_Box, nullptr);
        ASSERT_NE(m_Twin, nullptr);
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    static std::string Narrow(const cWString& text)
    {
        std::string out;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            out += char(text[i]);
        return out;
    }
    // The lines given one by one, the box keeping `kept`; the twin takes what the box then holds, whole.
    void Fill(const std::vector<std::string>& lines, int32_t kept)
    {
        for (const std::string& line : lines)
            m_Box->AppendLine(cWString(Wide(line).c_str()), kept);
        m_Twin->SetText(cWString(Wide(Narrow(m_Box->GetText())).c_str()));
    }
    static std::vector<tLaidOutChar> Drawn(cVitrelLongText& text)
    {
        std::vector<tLaidOutChar> drawn;
        cTextRenderer* renderer = text.GetScreen()->GetTextRenderer();
        renderer->CaptureDrawn(&drawn);
        text.Draw();
        renderer->CaptureDrawn(nullptr);
        return drawn;
    }
    static std::string Describe(const std::vector<tLaidOutChar>& drawn)
    {
        std::string out;
        for (const tLaidOutChar& c : drawn)
            out += char(c.Character) + std::string("@") + std::to_string(int(c.X)) + "," + std::to_string(int(c.Y)) +
                   ":" + std::to_string(c.Color) + "/" + std::to_string(c.Font) + " ";
        return out;
    }
    void ExpectTheSameAsTheTwin(const std::string& label)
    {
        SCOPED_TRACE(label);
        EXPECT_EQ(m_Box->GetScrollBar()->GetSteps(), m_Twin->GetScrollBar()->GetSteps());
        EXPECT_EQ(m_Box->GetTextHeight(), m_Twin->GetTextHeight());
        m_Twin->SetFirstLine(0);
        EXPECT_EQ(Drawn(*m_Twin).empty(), m_Twin->GetText().IsEmpty());
        const int32_t steps = m_Twin->GetScrollBar()->GetSteps();
        for (int32_t first : {0, 1, 2, steps / 2, steps - 1, steps + 3})
        {
            m_Box->SetFirstLine(first);
            m_Twin->SetFirstLine(first);
            EXPECT_EQ(Describe(Drawn(*m_Box)), Describe(Drawn(*m_Twin))) << "from line " << first;
        }
    }

    cVitrelLongText* m_Box = nullptr;
    cVitrelLongText* m_Twin = nullptr;
};

// Around the limit of kept lines: the box holds the newest lines, in order, joined by CR LF when read.
TEST_F(VitrelLongTextLinesTest, TheRingKeepsTheNewestLinesAroundItsLimit)
{
    constexpr int32_t kKept = 5;
    for (int32_t count : {0, 1, 4, 5, 6, 9, 10, 11, 23})
    {
        SCOPED_TRACE(count);
        m_Box->SetText(cWString());
        std::vector<std::string> lines;
        for (int32_t i = 0; i < count; ++i)
            lines.push_back("Line " + std::to_string(i));
        Fill(lines, kKept);
        std::string expected;
        for (int32_t i = std::max(0, count - kKept); i < count; ++i)
            expected += (expected.empty() ? "" : "\r\n") + lines[size_t(i)];
        EXPECT_EQ(Narrow(m_Box->GetText()), expected);
        EXPECT_EQ(m_Box->GetHeldLines(), std::min(count, kKept));
        ExpectTheSameAsTheTwin(std::to_string(count) + " lines");
    }
    // A CR LF inside a line makes two lines of the ring; a text set whole becomes its lines.
    m_Box->SetText(cWString(u"a\r\nb"));
    m_Box->AppendLine(cWString(u"c\r\nd\r\ne"), 3);
    EXPECT_EQ(Narrow(m_Box->GetText()), "c\r\nd\r\ne");
    m_Box->AppendLine(cString("f"), 3);
    EXPECT_EQ(Narrow(m_Box->GetText()), "d\r\ne\r\nf");
}

// The lines a box draws are those its joined text draws: positions, colours and fonts, from every first line,
// with what a line's tags leave to the lines after it (colour, width, alignment), empty lines, breaks, lone
// CR and LF, and a line wider than the box.
TEST_F(VitrelLongTextLinesTest, ItDrawsWhatTheJoinedTextDraws)
{
    struct tCase
    {
        const char* name;
        std::vector<std::string> lines;
        int32_t kept;
    };
    const std::string longLine = "a line longer than the box, of words that wrap at its width onto lines of their "
                                 "own, four of them or more as the box is four hundred pixels wide";
    const std::vector<tCase> cases = {
        {"chat", {"#c0,255,0#<Ann> hello", "#c255,0,0#warning", "plain, still red", "#c0,255,0#<Bob> hi"}, 100},
        // Without an alignment a text does not wrap: a long line runs on.
        {"runs on", {longLine, "x", longLine}, 100},
        {"longer than the box", {"#al##c0,255,0#<Ann> " + longLine, "short", longLine}, 100},
        {"carried width and alignment", {"#al##w200#narrow from here on", longLine, "#ac#centred", "still centred " + longLine}, 100},
        {"partial colours", {"#cred#red", "#ca100#faded red", "still faded", "#cwhite#white"}, 100},
        {"empty lines and breaks", {"a", "", "b#b#", "", "c\rd\ne", "#b#", "f", ""}, 100},
        {"ends on a break", {"t", "u", "v", "w", "x", "y#b#"}, 100},
        {"a line in lines", {"one\r\ntwo\r\nthree", "four"}, 100},
        {"dropped width", {"#al##w100#", "words after the narrow width", "q", "r", "s " + longLine}, 3},
        {"dropped colour", {"#c255,0,0#red", "inherits", "#ca50#", "t", "u"}, 2},
        // A shadow tag on any line gives the whole text its shadow, of the first tag's alpha.
        {"shadow", {"before", "#d128#shadowed", "#d#after", "plain"}, 100},
    };
    for (const tCase& c : cases)
    {
        m_Box->SetText(cWString());
        Fill(c.lines, c.kept);
        ExpectTheSameAsTheTwin(c.name);
    }
}

// A chat box shows its newest line after every line, as the screens' message boxes scroll to their end, also
// after lines that wrap and once the ring has begun dropping.
TEST_F(VitrelLongTextLinesTest, ScrolledToTheEndItShowsTheNewestLineAfterEveryLine)
{
    for (int32_t i = 0; i < 30; ++i)
    {
        const std::string line = "#c0,255,0#<P" + std::to_string(i) + "> " +
                                 (i % 4 == 3 ? "#al#" + std::string(120, 'w') : "line " + std::to_string(i));
        m_Box->AppendLine(cString(line.c_str()), 8);
        m_Box->ScrollToEnd();
        cVitrelScrollBar* bar = m_Box->GetScrollBar();
        EXPECT_FLOAT_EQ(bar->GetValue(), float(bar->GetSteps() - 1)) << i;
        EXPECT_EQ(m_Box->GetFirstLine(), bar->GetSteps() - 1) << i;
        const std::vector<tLaidOutChar> drawn = Drawn(*m_Box);
        ASSERT_FALSE(drawn.empty()) << i;
        // The last character drawn is the newest line's last, on the box's last shown line or above.
        EXPECT_EQ(char(drawn.back().Character), line.back()) << i;
        EXPECT_LT(drawn.back().Y, float(4 * LineHeight())) << i;
        std::string shownText;
        for (const tLaidOutChar& c : drawn)
            shownText += char(c.Character);
        EXPECT_NE(shownText.find("<P" + std::to_string(i) + ">"), std::string::npos) << i;
    }
    // A box without a bar of its own moves its first line instead.
    m_Box->SetText(cWString());
    MakeScreen("[Bare]\n{\ntype = LongText\nTwoDArea = 0, 0, 400, " + std::to_string(4 * LineHeight() + LineHeight() / 2) +
               "\n}\n");
    auto* bare = dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Bare"));
    ASSERT_NE(bare, nullptr);
    for (int32_t i = 0; i < 6; ++i)
        bare->AppendLine(cString(("line " + std::to_string(i)).c_str()), 500);
    bare->ScrollToEnd();
    EXPECT_EQ(bare->GetFirstLine(), 2);
}
} // namespace
