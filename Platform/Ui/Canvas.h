// A drawing surface for the editors' owner-drawn cells, graphs and button faces: the calls are recorded
// (pen, brush, text colour, font, clip, lines, rectangles, polygons, text) and rasterised on demand into
// 32-bit pixels, so a test can compare the pixels and a drawer can show them as a texture. Text goes
// through Platform/Font's glyph rasteriser; without one text measures nothing and draws nothing.
//
// The pixel rules are those of the system's drawing calls the editors were written against:
// - a line from a to b covers a and not b (Bresenham); a dotted pen covers every other pixel of it;
//   a pen of width w > 1 covers a w x w square around each pixel (top-left at -w/2);
// - Rectangle(l, t, r, b) outlines columns l..r-1 and rows t..b-1 with the pen and fills the inside with
//   the brush; without a pen the brush covers the whole l..r-1 x t..b-1;
// - a polygon covers the pixels whose centres lie inside it (even-odd), then the pen outlines it;
// - text starts with the top-left of its first glyph cell at the point; glyph intensity blends the text
//   colour over what is there (the background stays).
// Colours are the Windows colour form (red in the low byte); pixels are 0xAARRGGBB, alpha 255 where drawn.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

class cGlyphRasterizer;

namespace Platform
{
using ColourRef = uint32_t;

constexpr ColourRef MakeColourRef(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
// The opaque pixel of a colour.
constexpr uint32_t ColourRefToPixel(ColourRef colour)
{
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

enum class PenStyle : uint8_t
{
    Solid,
    Dotted,
    None,
};

// The system's colours the owner-drawn controls paint with (the classic desktop scheme).
enum class SystemColour : uint8_t
{
    ButtonFace,
    ButtonHighlight,
    ButtonShadow,
    ButtonText,
    AppWorkspace,
    Window,
    WindowText,
};
ColourRef GetSystemColour(SystemColour which);

// The pen and brush a drawer found, to put back when done.
struct CanvasPen
{
    ColourRef colour = 0;
    int32_t width = 1;
    PenStyle style = PenStyle::Solid;
};
struct CanvasBrush
{
    bool none = false;
    ColourRef colour = 0xFFFFFF;
};

struct TextExtent
{
    int32_t width = 0;
    int32_t height = 0;
};

class Canvas
{
  public:
    // A canvas of that many pixels (negative sizes count as 0).
    Canvas(int32_t width, int32_t height, cGlyphRasterizer* glyphs = nullptr);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    cGlyphRasterizer* GetGlyphs() const { return m_Glyphs; }
    // Forgets the recording and the drawing state; a new size may come with it.
    void Reset(int32_t width, int32_t height);
    void Reset() { Reset(m_Width, m_Height); }

    // Drawing state, recorded in order with the drawing.
    void SetPen(ColourRef colour, int32_t width = 1, PenStyle style = PenStyle::Solid);
    void SetBrush(ColourRef colour);
    void SetNoBrush();
    void SetTextColour(ColourRef colour);
    CanvasPen GetPen() const { return m_Pen; }
    CanvasBrush GetBrush() const { return m_Brush; }
    void SetPen(const CanvasPen& pen) { SetPen(pen.colour, pen.width, pen.style); }
    void SetBrush(const CanvasBrush& brush);
    void SelectFont(const std::string& face, int32_t height, bool bold = false, bool italic = false);
    // Drawing after this is kept inside the rectangle (and the canvas).
    void SetClip(const UiRect& rect);
    void ResetClip();
    UiRect GetClipBox() const { return m_Clip; }

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Rectangle(const UiRect& rect);
    void FillRect(const UiRect& rect, ColourRef colour);
    void Polygon(const UiPoint* points, size_t count);
    void TextOut(int32_t x, int32_t y, std::string_view text);
    // The text's size in the current font (UTF-8; bytes that are no UTF-8 count as Latin-1).
    TextExtent GetTextExtent(std::string_view text);
    // An off-screen canvas shown at once: its pixels in from (over black where it drew nothing) are
    // copied whole to at, inside this canvas's clip.
    void CopyFrom(const Canvas& source, const UiRect& from, UiPoint at);

    // Grows with every recorded call: a drawer uploads the pixels again only when it moved.
    uint64_t GetSerial() const { return m_Serial; }
    size_t GetCommandCount() const { return m_Commands.size(); }

    // The recording replayed over a canvas of background (0xAARRGGBB), rows from the top.
    void Rasterise(std::vector<uint32_t>& pixels, uint32_t background = 0xFF000000u) const;

    enum class Op : uint8_t
    {
        Pen,
        Brush,
        NoBrush,
        TextColour,
        Font,
        Clip,
        MoveTo,
        LineTo,
        Rectangle,
        FillRect,
        Polygon,
        Text,
        Image,
    };

  private:
    struct Command
    {
        Op op;
        int32_t a = 0;
        int32_t b = 0;
        int32_t c = 0;
        int32_t d = 0;
        uint32_t colour = 0;
        uint32_t first = 0; // polygon points / text in the pools
        uint32_t count = 0;
    };
    struct Replay;
    void Record(const Command& command);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    cGlyphRasterizer* m_Glyphs = nullptr;
    UiRect m_Clip;
    std::vector<Command> m_Commands;
    std::vector<UiPoint> m_Points;
    std::string m_Texts;
    std::vector<uint32_t> m_Images;
    CanvasPen m_Pen;
    CanvasBrush m_Brush;
    std::vector<std::string> m_Faces;
    uint64_t m_Serial = 0;
    // The font of the calls so far, for measuring.
    int32_t m_FontIndex = -1;
    int32_t m_FontHeight = 0;
    bool m_FontBold = false;
    bool m_FontItalic = false;
};

// A coordinate computed in doubles (from wild ranges, say) cut toward zero and held inside +-1e6, where
// int32 arithmetic and the canvas agree; NaN gives 0.
int32_t CanvasCoordinate(double value);

// Latin-1 for bytes that are not UTF-8; shared by the canvas and the drawer.
std::u16string CanvasTextToUtf16(std::string_view text);
} // namespace Platform
