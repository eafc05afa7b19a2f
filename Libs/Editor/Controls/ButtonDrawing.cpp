/*
 * Paints push buttons onto a canvas: DrawBevelBox lays down the box, and DrawGlyphButton and
 * DrawTextButton call it first and then put their glyph or text on top. The box and glyph routines
 * each hold a tButtonDrawingState for as long as they draw, so the caller's pen and brush return
 * at scope end. Nothing is kept between calls.
 */
#include "Libs/Editor/Controls/ButtonDrawing.h"

#include <algorithm>

using Platform::Canvas;
using Platform::UiPoint;
using Platform::UiRect;

namespace
{
// Puts the pen and brush back however the drawing left.
struct tButtonDrawingState
{
    // Takes copies of the pen and brush, while the canvas is held by reference and must outlive
    // this object.
    explicit tButtonDrawingState(Canvas& canvas) : dc(canvas), pen(canvas.GetPen()), brush(canvas.GetBrush()) {}
    ~tButtonDrawingState()
    {
        dc.SetPen(pen);
        dc.SetBrush(brush);
    }
    Canvas& dc;
    Platform::CanvasPen pen;
    Platform::CanvasBrush brush;
};
} // namespace

void DrawBevelBox(Canvas& dc, const UiRect& rect, bool pressed)
{
    tButtonDrawingState kept(dc);
    // The whole outline is drawn in the shadow colour first; the highlight then covers two of its
    // sides, left and top when raised, right and bottom when pressed.
    dc.SetPen(Platform::GetSystemColour(Platform::SystemColour::ButtonShadow));
    dc.SetBrush(Platform::GetSystemColour(Platform::SystemColour::ButtonFace));
    dc.Rectangle(rect);
    dc.SetPen(Platform::GetSystemColour(Platform::SystemColour::ButtonHighlight));
    if (!pressed)
    {
        dc.MoveTo(rect.left, rect.bottom - 1);
        dc.LineTo(rect.left, rect.top);
        dc.LineTo(rect.right - 1, rect.top);
    }
    else
    {
        dc.MoveTo(rect.right - 1, rect.top);
        dc.LineTo(rect.right - 1, rect.bottom - 1);
        dc.LineTo(rect.left, rect.bottom - 1);
    }
}

void DrawButtonGlyph(Canvas& dc, const UiRect& rect, int32_t glyph)
{
    if (glyph < kGlyphToStart || glyph > kGlyphToEnd)
        return;
    tButtonDrawingState kept(dc);
    // The glyph keeps a quarter of the box free on each side: a 40 x 20 box at 0,0 gives w4 = 10
    // and h4 = 5, so it spans 10 to 30 across and 5 to 15 down, with mid = 10.
    const int32_t w4 = rect.Width() / 4;
    const int32_t h4 = rect.Height() / 4;
    const int32_t mid = (rect.top + rect.bottom) / 2;
    const int32_t l = rect.left;
    const int32_t r = rect.right;
    const int32_t t = rect.top + h4;
    const int32_t b = rect.bottom - h4;
    dc.SetPen(Platform::MakeColourRef(0, 0, 0));
    dc.SetBrush(Platform::MakeColourRef(128, 128, 128));
    if (glyph == kGlyphStop)
    {
        dc.SetBrush(Platform::MakeColourRef(255, 0, 0));
        dc.Rectangle({l + w4, t, r - w4, b});
        return;
    }
    UiPoint triangle[3];
    UiRect bar{};
    switch (glyph)
    {
    case kGlyphToStart:
        // The bar is 3 units wide and the point starts 1 unit past it: in that 40-wide box the bar
        // runs from 10 to 13 and the point is at 14.
        triangle[0] = {r - w4, t}, triangle[1] = {l + w4 + 4, mid}, triangle[2] = {r - w4, b};
        bar = {l + w4, t, l + w4 + 3, b};
        break;
    case kGlyphPreviousKey:
        triangle[0] = {r - w4 - 4, t}, triangle[1] = {l + w4, mid}, triangle[2] = {r - w4 - 4, b};
        bar = {r - w4 - 3, t, r - w4, b};
        break;
    case kGlyphPlay: triangle[0] = {l + w4, t}, triangle[1] = {r - w4, mid}, triangle[2] = {l + w4, b}; break;
    case kGlyphNextKey:
        triangle[0] = {l + w4 + 4, t}, triangle[1] = {r - w4, mid}, triangle[2] = {l + w4 + 4, b};
        bar = {l + w4, t, l + w4 + 3, b};
        break;
    // Only kGlyphToEnd gets here, since the range check and the stop branch took the rest.
    default:
        triangle[0] = {l + w4, t}, triangle[1] = {r - w4 - 4, mid}, triangle[2] = {l + w4, b};
        bar = {r - w4 - 3, t, r - w4, b};
        break;
    }
    dc.Polygon(triangle, 3);
    if (glyph != kGlyphPlay)
        dc.Rectangle(bar);
}

void DrawGlyphButton(Canvas& dc, const UiRect& rect, int32_t glyph, bool pressed)
{
    DrawBevelBox(dc, rect, pressed);
    DrawButtonGlyph(dc, rect, glyph);
}

void DrawTextButton(Canvas& dc, const UiRect& rect, std::string_view text, bool pressed)
{
    DrawBevelBox(dc, rect, pressed);
    const Platform::TextExtent extent = dc.GetTextExtent(text);
    const UiRect clip = dc.GetClipBox();
    // Intersected with the clip already set, so a partial repaint is not widened. Text broader
    // than the box starts left of it, 60 in 40 at -10, and loses both ends.
    dc.SetClip({std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
                std::min(rect.bottom, clip.bottom)});
    dc.TextOut(rect.left + (rect.Width() - extent.width) / 2, rect.top + (rect.Height() - extent.height) / 2, text);
    // The state guard does not cover the clip, so a return added above this line would leave it
    // narrowed.
    dc.SetClip(clip);
}
