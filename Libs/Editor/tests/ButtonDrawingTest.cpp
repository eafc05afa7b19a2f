// Button faces by the canvas's pixels: the highlighted edges, the transport glyphs, and the pen and brush
// put back.
#include "Libs/Editor/Controls/ButtonDrawing.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using Platform::Canvas;
using Platform::ColourRefToPixel;
using Platform::GetSystemColour;
using Platform::MakeColourRef;
using Platform::SystemColour;

std::vector<uint32_t> ButtonPixels(const Canvas& canvas)
{
    std::vector<uint32_t> pixels;
    canvas.Rasterise(pixels);
    return pixels;
}

TEST(ButtonDrawingTest, PressedAndRaisedDifferOnlyInTheHighlightedEdges)
{
    Canvas raised(20, 20);
    Canvas pressed(20, 20);
    DrawBevelBox(raised, {0, 0, 20, 20}, false);
    DrawBevelBox(pressed, {0, 0, 20, 20}, true);
    const auto up = ButtonPixels(raised);
    const auto down = ButtonPixels(pressed);
    const uint32_t light = ColourRefToPixel(GetSystemColour(SystemColour::ButtonHighlight));
    const uint32_t shadow = ColourRefToPixel(GetSystemColour(SystemColour::ButtonShadow));
    const uint32_t face = ColourRefToPixel(GetSystemColour(SystemColour::ButtonFace));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
        {
            // Each line covers its start and not its end.
            // Over the outline; each line covers its start and not its end.
            const bool raisedEdge = (x == 0 && y >= 1) || (y == 0 && x <= 18);
            const bool pressedEdge = (x == 19 && y <= 18) || (y == 19 && x >= 1);
            const bool outline = x == 0 || y == 0 || x == 19 || y == 19;
            const uint32_t plain = outline ? shadow : face;
            EXPECT_EQ(up[size_t(y * 20 + x)], raisedEdge ? light : plain) << x << ", " << y;
            EXPECT_EQ(down[size_t(y * 20 + x)], pressedEdge ? light : plain) << x << ", " << y;
        }
}

TEST(ButtonDrawingTest, GlyphsSitOnTheQuarterLines)
{
    const uint32_t black = ColourRefToPixel(0);
    const uint32_t grey = ColourRefToPixel(MakeColourRef(128, 128, 128));
    const uint32_t red = ColourRefToPixel(MakeColourRef(255, 0, 0));
    const uint32_t none = 0xFF000000u + 1u;
    const struct
    {
        int32_t glyph;
        int32_t x;
        int32_t y;
        uint32_t pixel;
    } cases[] = {
        // Play: the triangle (5, 5), (15, 10), (5, 15).
        {2, 5, 5, black},
        {2, 15, 10, black},
        {2, 5, 15, black},
        {2, 16, 10, none},
        {2, 8, 10, grey},
        // To start: the triangle (15, 5), (9, 10), (15, 15) and the bar (5, 5, 8, 15).
        {0, 9, 10, black},
        {0, 8, 10, none},
        {0, 15, 15, black},
        {0, 5, 5, black},
        {0, 7, 14, black},
        {0, 6, 10, grey},
        {0, 5, 15, none},
        // Next key: the bar left, the triangle from left + w4 + 4.
        {4, 9, 5, black},
        {4, 15, 10, black},
        {4, 6, 10, grey},
        // Previous key and to end: the bar on the right, (12, 5, 15, 15).
        {1, 14, 10, black},
        {1, 13, 10, grey},
        {1, 5, 10, black},
        {5, 14, 14, black},
        {5, 11, 10, black},
        // Stop: a red square.
        {3, 10, 10, red},
        {3, 5, 5, black},
        {3, 15, 15, none},
        // Unknown glyphs draw nothing.
        {6, 10, 10, none},
        {-1, 10, 10, none},
    };
    for (const auto& c : cases)
    {
        Canvas canvas(20, 20);
        DrawButtonGlyph(canvas, {0, 0, 20, 20}, c.glyph);
        std::vector<uint32_t> pixels;
        canvas.Rasterise(pixels, none);
        EXPECT_EQ(pixels[size_t(c.y * 20 + c.x)], c.pixel) << "glyph " << c.glyph << " at " << c.x << ", " << c.y;
    }
}

TEST(ButtonDrawingTest, PenAndBrushAreThoseTheCanvasHadBefore)
{
    for (int32_t which = 0; which < 4; ++which)
    {
        Canvas canvas(40, 40);
        canvas.SetPen(MakeColourRef(1, 2, 3), 2, Platform::PenStyle::Dotted);
        canvas.SetBrush(MakeColourRef(0, 0, 255));
        switch (which)
        {
        case 0: DrawBevelBox(canvas, {0, 0, 20, 20}, true); break;
        case 1: DrawButtonGlyph(canvas, {0, 0, 20, 20}, 3); break;
        case 2: DrawGlyphButton(canvas, {0, 0, 20, 20}, 0, false); break;
        default: DrawTextButton(canvas, {0, 0, 20, 20}, "T.Add", true); break;
        }
        EXPECT_EQ(canvas.GetPen().colour, MakeColourRef(1, 2, 3)) << which;
        EXPECT_EQ(canvas.GetPen().width, 2) << which;
        EXPECT_EQ(canvas.GetPen().style, Platform::PenStyle::Dotted) << which;
        EXPECT_FALSE(canvas.GetBrush().none) << which;
        // What is drawn next takes the old brush.
        canvas.SetPen(0, 1, Platform::PenStyle::None);
        canvas.Rectangle({30, 30, 40, 40});
        EXPECT_EQ(ButtonPixels(canvas)[size_t(35 * 40 + 35)], ColourRefToPixel(MakeColourRef(0, 0, 255))) << which;
    }
}
} // namespace
