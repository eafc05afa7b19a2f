// What the widgets of lists, menus, check boxes, sliders and spinners share: number and text keys, a font's line height, the
// renderer of a screen set up for a widget's font, alignment and width, and the one-time report of a
// layout name that names no widget of the right kind.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cInfEntry;
class cInfSection;
class cTextRenderer;
class cVitrelScreen;
class cVitrelWidget;

// A layout key's first value (found in any case) as a number, as an integer truncated, or the fallback.
float ReadVitrelNumber(cInfSection& section, const char* key, float fallback);
int32_t ReadVitrelInt(cInfSection& section, const char* key, int32_t fallback);
// A key's first value as text: a bare number ("Text = 4") is its digits, as written when the reader kept
// them. Every text key of a layout reads through it.
cString VitrelValueText(const cInfEntry& entry);

// The line height of the font (its character height and 1); 0 for a font the renderer does not know.
float VitrelFontLineHeight(cTextRenderer& renderer, const cString& font);
// The screen's renderer with the font selected (an unknown name leaves the font), the alignment and the
// wrap width; null without one.
cTextRenderer* PrepareVitrelText(cVitrelScreen* screen, const cString& font, int32_t align, float wrapWidth);
// Reports once per kind of widget and key that the widget's key names nothing it can use (by default: no
// widget of the kind it needs).
void ReportVitrelMissingWidget(const cVitrelWidget& widget, const char* key, const cString& name,
                               const char* what = "names no fitting widget of its screen");
