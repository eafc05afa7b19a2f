// The plot painter on a recorded canvas: margins and plot area, the grid, outline and ruler ticks by the
// pixels the canvas's rasteriser gives, label texts, curves, markers and the off-screen copy.
#include "Libs/Editor/Controls/PlotPainter.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using Platform::Canvas;
using Platform::ColourRefToPixel;
using Platform::MakeColourRef;
using Platform::UiRect;

// The expected colours are converted to the rasteriser's pixel format, since the tests compare raw
// pixels.
const uint32_t kPlotTestGrey = ColourRefToPixel(MakeColourRef(185, 185, 185));
const uint32_t kPlotTestWhite = ColourRefToPixel(MakeColourRef(255, 255, 255));

// A painter drawing straight onto its own canvas, with pixels to look at afterwards. At rasterises
// on its first call and keeps the result, so all drawing has to be finished before the first pixel
// is read; anything drawn later would not show.
struct tPlotPicture
{
    explicit tPlotPicture(int32_t width = 400, int32_t height = 300) : canvas(width, height)
    {
        // Unbuffered, so that each drawing call adds its commands to the canvas at once and they
        // can be counted.
        painter.SetBuffered(false);
        painter.SetRect({0, 0, width, height});
    }
    uint32_t At(int32_t x, int32_t y)
    {
        if (pixels.empty())
            canvas.Rasterise(pixels);
        return pixels[size_t(y) * size_t(canvas.GetWidth()) + size_t(x)];
    }
    Canvas canvas;
    CPlotPainter painter;
    std::vector<uint32_t> pixels;
};

TEST(PlotPainterTest, MarginsAndThePlotAreaFollowTheFrame)
{
    // Margins run left, top, right, bottom and scale with the frame, fractions cut off: a width of
    // 400 gives 50 on the left, 399 gives 49. The plot area is the frame less its margins, so in
    // the third case 10 + 49 = 59 and 409 - 49 = 360. In a tiny frame they all fall to 0 and the
    // plot fills it.
    const struct
    {
        UiRect rect;
        bool wide;
        int32_t margins[4];
        UiRect plot;
    } cases[] = {
        {{0, 0, 400, 300}, false, {50, 30, 50, 50}, {50, 30, 350, 250}},
        {{0, 0, 400, 300}, true, {50, 30, 75, 50}, {50, 30, 325, 250}},
        {{10, 20, 409, 319}, false, {49, 29, 49, 49}, {59, 49, 360, 270}},
        {{0, 0, 7, 5}, false, {0, 0, 0, 0}, {0, 0, 7, 5}},
    };
    for (const auto& c : cases)
    {
        CPlotPainter painter;
        painter.SetWideRightMargin(c.wide);
        painter.SetRect(c.rect);
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_EQ(painter.GetMargin(side), c.margins[side]) << c.rect.right << " side " << side;
        EXPECT_EQ(painter.GetPlotArea(), c.plot) << c.rect.right;
    }
    CPlotPainter painter;
    // Fractions are given as left, top, right, bottom: half of 400 is 200 and half of 300 is 150.
    painter.SetFrameFractions(0.5, 0.0, 1.0, 0.5);
    painter.SetRect({0, 0, 400, 300});
    EXPECT_EQ(painter.GetFrame(), (UiRect{200, 0, 400, 150}));
}

TEST(PlotPainterTest, GridOutlineAndTicksLieOnTheComputedPixels)
{
    // No ranges are set: grid, outline and ticks divide the plot area of 300 by 220 pixels, not
    // the data. Lines leave out their end pixel, so a tick of 50 / 14 = 3 pixels from y = 250
    // covers 250 to 252, and 253 stays white.
    tPlotPicture picture;
    picture.painter.BeginDraw(picture.canvas);
    picture.painter.DrawGrid();
    picture.painter.DrawAxes();
    picture.painter.EndDraw(picture.canvas);
    const struct
    {
        int32_t x;
        int32_t y;
        bool grey;
    } pixels[] = {
        // Vertical grid line i = 1 at 50 + 300 / 10, dotted from y0 + 1 up to (not onto) y1 - 1.
        {80, 31, true},
        {80, 32, false},
        {80, 33, true},
        {80, 247, true},
        {80, 249, false},
        // Horizontal grid line j = 1 at 30 + 220 / 10.
        {51, 52, true},
        {52, 52, false},
        {53, 52, true},
        // The outline.
        {50, 100, true},
        {350, 100, true},
        {200, 250, true},
        {201, 30, true},
        {201, 31, false},
        // Horizontal ruler: an odd tick reaches 50 / 14 below, an even one 50 / 7; the end ticks have no line.
        {65, 252, true},
        {65, 253, false},
        {80, 256, true},
        {80, 257, false},
        {50, 251, false},
        {350, 251, false},
        // Vertical ruler: a short tick starts 50 / 20 left, every fifth 50 / 10; the end ticks have no line.
        {48, 34, true},
        {47, 34, false},
        {45, 52, true},
        {44, 52, false},
        {49, 30, false},
        {49, 250, false},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(picture.At(p.x, p.y), p.grey ? kPlotTestGrey : kPlotTestWhite) << p.x << ", " << p.y;
}

TEST(PlotPainterTest, NumbersPrintShortestAboveOneAndTrimmedBelow)
{
    // From one upwards the shortest form is used, without padding: 2.5 at two decimals stays
    // "2.5". With no decimals a tie goes to the even digit, so 2.5 gives "2" and 3.5 gives "4".
    // Below one the number is rounded first and then loses its trailing zeros but not its point:
    // 0.004 becomes 0.00 and then "0.". Tiny values such as 1e-11 count as zero, and asking for
    // seven decimals still yields five.
    const struct
    {
        int32_t decimals;
        double value;
        const char* text;
    } cases[] = {
        {0, 2.5, "2"},
        {0, 3.5, "4"},
        {2, 10.0, "10"},
        {2, 2.5, "2.5"},
        {2, 1.0, "1"},
        {1, 0.1, "0.1"},
        {2, 0.0, "0"},
        {2, 1e-11, "0"},
        {2, -0.5, "-0.5"},
        {2, 0.004, "0."},
        {7, 0.123456, "0.12346"},
        {4, 123456789.5, "123456789.5"},
        {2, 0.99999, "1."},
        {3, -12.25, "-12.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPlotPainter::FormatNumber(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
}

TEST(PlotPainterTest, LabelsAreAtLeastTenPixelsHigh)
{
    // Heights come back negative, so the floor of ten pixels reads -10.
    EXPECT_EQ(CPlotPainter::LabelHeight(300, 220), -10);
    EXPECT_EQ(CPlotPainter::LabelHeight(5, 3), -10);
    EXPECT_EQ(CPlotPainter::LabelHeight(500, 400), -16);
}

TEST(PlotPainterTest, RangesNeedAHeight)
{
    CPlotPainter painter;
    painter.SetRect({0, 0, 400, 300});
    // The order is xMin, yMin, xMax, yMax. These ranges match the plot area of 300 by 220, so one
    // unit is one pixel: x = 10 lies at 50 + 10, and y = 20 at 250 - 20 because y grows upwards.
    EXPECT_TRUE(painter.SetRanges(0.0, 0.0, 300.0, 220.0));
    EXPECT_FALSE(painter.SetRanges(0.0, 5.0, 10.0, 5.0));
    EXPECT_FALSE(painter.SetRanges(0.0, 5.0, 10.0, 4.0));
    double px = 0.0;
    double py = 0.0;
    ASSERT_TRUE(painter.ToPixel(10.0, 20.0, px, py));
    EXPECT_EQ(px, 60.0); // the refused ranges left the first
    EXPECT_EQ(py, 230.0);
}

TEST(PlotPainterTest, CurvesTakeFiftySamplesAndLeaveOutSegmentsOutside)
{
    // The samples lie a fiftieth of the x span apart, from xFrom up to but not including xTo, so
    // 50 of them make 49 segments. On the steep line sample i has y = 8.8 * i, which reaches 220
    // at i = 25; samples 0 to 25 are inside and give 25 segments.
    const tKeyPoint rising[] = {{0.0f, 0.0f}, {300.0f, 220.0f}};
    const tKeyPoint steep[] = {{0.0f, 0.0f}, {300.0f, 440.0f}};
    const struct
    {
        std::span<const tKeyPoint> points;
        double xMin, xMax, xFrom, xTo;
        size_t segments;
    } cases[] = {
        {rising, 0.0, 300.0, 0.0, 300.0, 49},
        // Half the samples lie above the plot area.
        {steep, 0.0, 300.0, 0.0, 300.0, 25},
        // A step below x's precision still ends: the samples counted by index that lie before xTo.
        {rising, 0.0, 3e17, 1e17, 1e17 + 64.0, 43},
        // An empty x range draws nothing along x.
        {rising, 5.0, 5.0, 0.0, 300.0, 0},
        {std::span(rising, 1), 0.0, 300.0, 0.0, 300.0, 0},
        {rising, 0.0, 300.0, 10.0, 10.0, 0},
    };
    for (const auto& c : cases)
    {
        tPlotPicture picture;
        ASSERT_TRUE(picture.painter.SetRanges(c.xMin, 0.0, c.xMax, 220.0));
        picture.painter.BeginDraw(picture.canvas);
        const size_t before = picture.canvas.GetCommandCount();
        picture.painter.DrawCurve(c.points, c.xFrom, c.xTo, 1);
        const size_t drawn = picture.canvas.GetCommandCount() - before;
        // A drawn curve costs one command plus two for each segment. Zero is handled apart because
        // the unsigned subtraction would wrap.
        EXPECT_EQ(drawn == 0 ? 0 : (drawn - 1) / 2, c.segments) << c.xMin << ".." << c.xMax << " from " << c.xFrom;
    }
    tPlotPicture picture;
    picture.painter.SetRanges(0.0, 0.0, 300.0, 220.0);
    picture.painter.BeginDraw(picture.canvas);
    picture.painter.DrawCurve(rising, 0.0, 300.0, 17); // the table wraps: 17 is red
    EXPECT_EQ(picture.At(50, 250), ColourRefToPixel(MakeColourRef(255, 0, 0)));
    // Halfway along the line: x = 150 is pixel 200, and y = 110 is pixel 250 - 110 = 140.
    EXPECT_EQ(picture.At(200, 140), ColourRefToPixel(MakeColourRef(255, 0, 0)));
}

TEST(PlotPainterTest, MarkersAreDrawnWholeOrNotAtAll)
{
    // The edges of the ranges still belong to the plot, so both corners get a marker, while a
    // centre one unit outside leaves no command at all.
    const struct
    {
        double x;
        double y;
        int32_t shape;
        bool drawn;
    } cases[] = {{0.0, 0.0, 10, true},   {-1.0, 0.0, 10, false}, {300.0, 220.0, 9, true},
                 {301.0, 5.0, 9, false}, {5.0, -1.0, 6, false},  {5.0, 221.0, 6, false}};
    for (const auto& c : cases)
    {
        tPlotPicture picture;
        picture.painter.SetRanges(0.0, 0.0, 300.0, 220.0);
        picture.painter.BeginDraw(picture.canvas);
        const size_t before = picture.canvas.GetCommandCount();
        picture.painter.DrawMarker(c.x, c.y, 3, 3, c.shape);
        EXPECT_EQ(picture.canvas.GetCommandCount() > before, c.drawn) << c.x << ", " << c.y;
    }
    const uint32_t black = ColourRefToPixel(0);
    const uint32_t dark = ColourRefToPixel(MakeColourRef(0, 128, 0));
    tPlotPicture picture;
    picture.painter.SetRanges(0.0, 0.0, 300.0, 220.0);
    picture.painter.m_MarkerColour11 = MakeColourRef(0, 128, 0);
    picture.painter.BeginDraw(picture.canvas);
    picture.painter.DrawMarker(100.0, 100.0, 11, 3, 9); // diamond round (150, 150) in the marker colour
    picture.painter.DrawMarker(200.0, 100.0, 0, 5, 6);  // hollow square round (250, 150)
    EXPECT_EQ(picture.At(150, 150), dark);
    EXPECT_EQ(picture.At(147, 150), dark);
    // Tells the diamond from a square: with a half size of 3 its left tip is at 147, but the area
    // above and below that tip stays empty.
    EXPECT_EQ(picture.At(147, 148), kPlotTestWhite);
    EXPECT_EQ(picture.At(245, 145), black);
    EXPECT_EQ(picture.At(255, 155), black);
    EXPECT_EQ(picture.At(250, 150), kPlotTestWhite);
}

TEST(PlotPainterTest, AnOffScreenPictureCopiesAtOnceAsTheDirectOne)
{
    // The painter is gone once the lambda returns, before either canvas is rasterised, so the
    // buffered picture has to reach the target in full by EndDraw.
    const auto draw = [](bool buffered, Canvas& target) {
        CPlotPainter painter;
        painter.SetBuffered(buffered);
        painter.SetRect({0, 0, 400, 300});
        painter.SetRanges(0.0, 0.0, 300.0, 220.0);
        painter.BeginDraw(target);
        painter.DrawGrid();
        painter.DrawAxes();
        painter.DrawFrame(MakeColourRef(255, 0, 0), 1);
        const tKeyPoint points[] = {{0.0f, 10.0f}, {100.0f, 200.0f}, {300.0f, 50.0f}};
        painter.DrawCurve(points, 0.0, 300.0, 3);
        painter.DrawVerticalLine(150.0, 1);
        painter.EndDraw(target);
    };
    Canvas direct(400, 300);
    Canvas buffered(400, 300);
    draw(false, direct);
    draw(true, buffered);
    // The whole picture arrives as a single copy, whereas the direct canvas holds every line as a
    // command of its own; the pixels must still be equal.
    EXPECT_EQ(buffered.GetCommandCount(), 1u);
    std::vector<uint32_t> a;
    std::vector<uint32_t> b;
    direct.Rasterise(a);
    buffered.Rasterise(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[size_t(150) * 400 + 200], ColourRefToPixel(MakeColourRef(255, 0, 0))); // the vertical line
    EXPECT_EQ(a[size_t(5) * 400 + 100], ColourRefToPixel(MakeColourRef(255, 0, 0)));   // the frame 5 inside
}
} // namespace
