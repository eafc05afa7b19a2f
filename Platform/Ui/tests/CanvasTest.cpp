// The canvas's pixels against pixels worked out by hand from its rules, drawn as letter maps: '.' the
// background, then one letter a colour.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/Ui/Canvas.h"

namespace
{
using namespace Platform;

constexpr ColourRef kRed = MakeColourRef(255, 0, 0);
constexpr ColourRef kGreen = MakeColourRef(0, 255, 0);
constexpr ColourRef kBlue = MakeColourRef(0, 0, 255);
constexpr uint32_t kBackground = 0xFF000000u;

std::vector<std::string> Map(const Canvas& canvas)
{
    const std::map<uint32_t, char> letters = {{kBackground, '.'},
                                              {ColourRefToPixel(kRed), 'R'},
                                              {ColourRefToPixel(kGreen), 'G'},
                                              {ColourRefToPixel(kBlue), 'B'}};
    std::vector<uint32_t> pixels;
    canvas.Rasterise(pixels, kBackground);
    std::vector<std::string> rows;
    for (int32_t y = 0; y < canvas.GetHeight(); ++y)
    {
        std::string row;
        for (int32_t x = 0; x < canvas.GetWidth(); ++x)
        {
            const auto found = letters.find(pixels[size_t(y * canvas.GetWidth() + x)]);
            row.push_back(found == letters.end() ? '?' : found->second);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Canvas, LinesCoverTheirStartAndNotTheirEnd)
{
    struct Case
    {
        const char* name;
        UiPoint from;
        UiPoint to;
        PenStyle style;
        int32_t width;
        std::vector<std::string> map;
    };
    const Case cases[] = {
        {"across", {0, 0}, {4, 0}, PenStyle::Solid, 1, {"RRRR..", "......", "......", "......"}},
        {"back", {4, 1}, {0, 1}, PenStyle::Solid, 1, {"......", ".RRRR.", "......", "......"}},
        {"diagonal", {0, 0}, {3, 3}, PenStyle::Solid, 1, {"R.....", ".R....", "..R...", "......"}},
        // Bresenham: error 2, then 0/4, 2, 0/4 along x.
        {"shallow", {1, 0}, {5, 2}, PenStyle::Solid, 1, {".R....", "..RR..", "....R.", "......"}},
        {"dotted", {0, 2}, {6, 2}, PenStyle::Dotted, 1, {"......", "......", "R.R.R.", "......"}},
        {"wide", {1, 1}, {3, 1}, PenStyle::Solid, 2, {"RRR...", "RRR...", "......", "......"}},
        {"no pen", {0, 0}, {5, 0}, PenStyle::None, 1, {"......", "......", "......", "......"}},
        {"one point", {2, 2}, {2, 2}, PenStyle::Solid, 1, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(6, 4);
        canvas.SetPen(kRed, c.width, c.style);
        canvas.MoveTo(c.from.x, c.from.y);
        canvas.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(Map(canvas), c.map) << c.name;
    }
}

TEST(Canvas, RectanglesOutlineTheirEdgesAndFillInside)
{
    Canvas canvas(7, 5);
    canvas.SetPen(kRed);
    canvas.SetBrush(kBlue);
    canvas.Rectangle({1, 1, 6, 5});
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{".......", ".RRRRR.", ".RBBBR.", ".RBBBR.", ".RRRRR."}));

    // The brush stays inside: a dotted pen's gaps show what was there. The dots start again at each
    // corner, the edges going round from the top left.
    canvas.Reset();
    canvas.SetPen(kRed, 1, PenStyle::Dotted);
    canvas.SetBrush(kBlue);
    canvas.Rectangle({0, 0, 7, 4});
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{"R.R.R.R", "RBBBBB.", ".BBBBBR", "R.R.R.R", "......."}));

    canvas.Reset();
    canvas.SetPen(kRed, 1, PenStyle::None);
    canvas.SetBrush(kGreen);
    canvas.Rectangle({5, 4, 1, 1}); // either corner first
    canvas.SetPen(kRed);
    canvas.SetNoBrush();
    canvas.Rectangle({0, 0, 3, 3});
    canvas.FillRect({6, 0, 9, 2}, kBlue);
    // The outline without a brush leaves the green under it.
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{"RRR...B", "RGRGG.B", "RRRGG..", ".GGGG..", "......."}));
}

TEST(Canvas, PolygonsFillThePixelsWhoseCentresLieInside)
{
    struct Case
    {
        const char* name;
        std::vector<UiPoint> points;
        std::vector<std::string> map;
    };
    const Case cases[] = {
        // Centre (1.5, 2.5) lies on the edge x + y = 4: outside.
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}, {"GGG..", "GG...", "G....", ".....", "....."}},
        {"square", {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {".....", ".GGG.", ".GGG.", ".....", "....."}},
        // An hourglass on its side crosses itself: each half is inside. A span covers the centres from
        // its left crossing up to, not at, its right one: row 0's left span [0, 0.5) holds none.
        {"hourglass", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {"...G.", "G.GG.", "G.GG.", "...G.", "....."}},
        {"past the edge", {{-10, 3}, {20, 3}, {20, 9}, {-10, 9}}, {".....", ".....", ".....", "GGGGG", "GGGGG"}},
        {"flat", {{0, 2}, {5, 2}}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(5, 5);
        canvas.SetPen(kRed, 1, PenStyle::None);
        canvas.SetBrush(kGreen);
        canvas.Polygon(c.points.data(), c.points.size());
        EXPECT_EQ(Map(canvas), c.map) << c.name;
    }
    // The pen outlines it after the fill, every corner included.
    Canvas canvas(5, 5);
    canvas.SetPen(kRed);
    canvas.SetBrush(kGreen);
    const UiPoint square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    canvas.Polygon(square, 4);
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{"RRRR.", "RGGR.", "RGGR.", "RRRR.", "....."}));
}

TEST(Canvas, TheClipKeepsEveryKindOfDrawingInside)
{
    Canvas canvas(6, 5);
    canvas.SetClip({2, 1, 5, 3});
    canvas.FillRect({0, 0, 6, 5}, kBlue);
    canvas.SetPen(kRed);
    canvas.MoveTo(0, 3);
    canvas.LineTo(6, 1);
    const UiPoint big[] = {{-5, -5}, {50, -5}, {50, 50}};
    canvas.SetPen(kRed, 1, PenStyle::None);
    canvas.SetBrush(kGreen);
    canvas.Polygon(big, 3);
    canvas.ResetClip();
    canvas.SetPen(kRed);
    canvas.MoveTo(0, 4);
    canvas.LineTo(2, 4);
    // Outside the clip the line leaves nothing; inside it the polygon drawn later covers it.
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{"......", "..GGG.", "..GGG.", "......", "RR...."}));
    canvas.SetClip({10, 10, 20, 20});
    EXPECT_TRUE(canvas.GetClipBox().IsEmpty()) << "outside the canvas nothing is left";
}

TEST(Canvas, TextIsTheGlyphsBlendedInTheTextColour)
{
    cFixedGlyphRasterizer glyphs(3, 4);
    Canvas canvas(8, 6, &glyphs);
    canvas.SelectFont("MS Sans Serif", 8);
    EXPECT_EQ(canvas.GetTextExtent("AB").width, 6);
    EXPECT_EQ(canvas.GetTextExtent("AB").height, 4);
    canvas.SetTextColour(MakeColourRef(255, 255, 255));
    canvas.SetClip({0, 0, 5, 6});
    canvas.TextOut(1, 1, "A B");
    std::vector<uint32_t> pixels;
    canvas.Rasterise(pixels, kBackground);
    const auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * 8 + x)]; };
    const auto grey = [](uint8_t v) { return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | v; };
    // White over black is the glyph's own value; the space draws nothing; the clip cuts 'B' away.
    EXPECT_EQ(at(1, 1), grey(cFixedGlyphRasterizer::PixelValue(0, 0, u'A')));
    EXPECT_EQ(at(3, 4), grey(cFixedGlyphRasterizer::PixelValue(2, 3, u'A')));
    EXPECT_EQ(at(4, 2), kBackground);
    EXPECT_EQ(at(0, 1), kBackground);
    EXPECT_EQ(at(7, 1), kBackground);

    // A colour over a colour: each channel moves from the one under by the glyph's value.
    Canvas coloured(3, 4, &glyphs);
    coloured.SelectFont("MS Sans Serif", 8);
    coloured.FillRect({0, 0, 3, 4}, kBlue);
    coloured.SetTextColour(kRed);
    coloured.TextOut(0, 0, "C");
    coloured.Rasterise(pixels, kBackground);
    const uint32_t v = cFixedGlyphRasterizer::PixelValue(1, 2, u'C');
    const uint32_t expected = 0xFF000000u | ((255 * v + 127) / 255) << 16 | ((255 * (255 - v) + 127) / 255);
    EXPECT_EQ(pixels[2 * 3 + 1], expected);

    Canvas noGlyphs(4, 4);
    noGlyphs.SelectFont("MS Sans Serif", 8);
    noGlyphs.TextOut(0, 0, "A");
    EXPECT_EQ(noGlyphs.GetTextExtent("A").width, 0);
    noGlyphs.Rasterise(pixels, kBackground);
    EXPECT_EQ(pixels[0], kBackground);
}

TEST(Canvas, TextThatIsNoUtf8CountsAsLatin1)
{
    EXPECT_EQ(CanvasTextToUtf16("a\xC3\xA9"), u"a\u00E9");
    EXPECT_EQ(CanvasTextToUtf16("\xE9t\xE9"), u"\u00E9t\u00E9");
    EXPECT_EQ(CanvasTextToUtf16("\xE2\x82\xAC"), u"\u20AC");
    EXPECT_EQ(CanvasTextToUtf16("\xED\xA0\x80"), u"\u00ED\u00A0\u0080") << "a surrogate is no character";
    EXPECT_EQ(CanvasTextToUtf16("\xC3"), u"\u00C3");
}
} // namespace

namespace
{
TEST(Canvas, AnOffScreenCanvasIsCopiedWholeInsideTheClip)
{
    Canvas offscreen(5, 3);
    offscreen.SetPen(kRed);
    offscreen.MoveTo(0, 0);
    offscreen.LineTo(5, 0);
    offscreen.FillRect({1, 1, 3, 3}, kGreen);
    Canvas window(6, 4);
    window.FillRect({0, 0, 6, 4}, kBlue);
    window.SetClip({0, 0, 5, 4});
    // From (1, 0) on: the red row, the green block and the black it never drew on, up to the clip.
    window.CopyFrom(offscreen, {1, 0, 9, 9}, {2, 1});
    EXPECT_EQ(Map(window), (std::vector<std::string>{"BBBBBB", "BBRRRB", "BBGG.B", "BBGG.B"}));
    window.CopyFrom(offscreen, {5, 5, 9, 9}, {0, 0}); // nothing of the source: nothing copied
    EXPECT_EQ(Map(window)[0], "BBBBBB");
}

TEST(Canvas, ThePenAndBrushInUseCanBePutBack)
{
    Canvas canvas(3, 3);
    canvas.SetPen(kRed, 3, PenStyle::Dotted);
    canvas.SetBrush(kGreen);
    canvas.SetNoBrush();
    const CanvasPen pen = canvas.GetPen();
    const CanvasBrush brush = canvas.GetBrush();
    canvas.SetPen(kBlue);
    canvas.SetBrush(kBlue);
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
    EXPECT_EQ(canvas.GetPen().colour, kRed);
    EXPECT_EQ(canvas.GetPen().width, 3);
    EXPECT_EQ(canvas.GetPen().style, PenStyle::Dotted);
    EXPECT_TRUE(canvas.GetBrush().none);
    // Drawn with what was put back: no fill inside the outline.
    canvas.SetPen(kRed);
    canvas.Rectangle({0, 0, 3, 3});
    EXPECT_EQ(Map(canvas), (std::vector<std::string>{"RRR", "R.R", "RRR"}));
    canvas.Reset();
    EXPECT_FALSE(canvas.GetBrush().none);
    EXPECT_EQ(canvas.GetPen().colour, 0u);
}
} // namespace
