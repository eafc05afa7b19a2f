// Push-button faces of owner-drawn controls: a raised or sunken box in the system's button colours,
// optionally with a transport glyph or a centred text. Each leaves the canvas's pen and brush as found.
#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/Ui/Canvas.h"

enum eButtonGlyph : int32_t
{
    kGlyphToStart = 0,
    kGlyphPreviousKey = 1,
    kGlyphPlay = 2,
    kGlyphStop = 3,
    kGlyphNextKey = 4,
    kGlyphToEnd = 5,
};

void DrawBevelBox(Platform::Canvas& dc, const Platform::UiRect& rect, bool pressed);
// Glyphs 0 to 5; any other draws nothing.
void DrawButtonGlyph(Platform::Canvas& dc, const Platform::UiRect& rect, int32_t glyph);
void DrawGlyphButton(Platform::Canvas& dc, const Platform::UiRect& rect, int32_t glyph, bool pressed);
// The text in the canvas's current font and text colour, centred and kept inside rect.
void DrawTextButton(Platform::Canvas& dc, const Platform::UiRect& rect, std::string_view text, bool pressed);
