/*
 * Records drawing calls as small commands and plays them back into a pixel buffer on demand. The
 * public calls clamp their arguments, put variable-length data (points, text, image pixels) into
 * shared pools and append a command that refers to it by offset and count. Rasterise walks the
 * commands in order with a fresh Replay, which holds the pen, brush, font, clip and position in
 * force at that moment. State calls are therefore commands too, and their order relative to the
 * drawing decides the result. The canvas also keeps its own copy of pen, brush, clip and font,
 * which answers queries and text measuring without a replay.
 */
#include "Platform/Ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Font/GlyphRasterizer.h"

namespace Platform
{
namespace
{
// Coordinates are kept where their differences cannot overflow and a line's walk stays short.
// A window's largest extent (Desktop.h): a canvas is at most a window's size.
constexpr int32_t kCanvasMaxExtent = 32767;
// This is 65534, so two clamped coordinates differ by at most 131068 and the doubled error term in
// Line stays far inside int32.
constexpr int32_t kCanvasCoordinateLimit = 2 * kCanvasMaxExtent;
constexpr int32_t kCanvasMaxPenWidth = 64;

int32_t CanvasClamp(int32_t value)
{
    return std::clamp(value, -kCanvasCoordinateLimit, kCanvasCoordinateLimit);
}

UiRect CanvasIntersect(const UiRect& a, const UiRect& b)
{
    UiRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty())
        r = {};
    return r;
}

// Mixes each channel by amount out of 255: 0 keeps under, 255 gives over. Adding 127 rounds to the
// nearest value: from 0 towards 100 by 150 is 58.8, which becomes 59. The result is opaque
// whatever alpha came in.
uint32_t CanvasBlend(uint32_t under, uint32_t over, uint32_t amount)
{
    const auto channel = [&](int shift) {
        const uint32_t u = (under >> shift) & 0xFFu;
        const uint32_t o = (over >> shift) & 0xFFu;
        return ((u * (255u - amount) + o * amount + 127u) / 255u) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}
} // namespace

int32_t CanvasCoordinate(double value)
{
    // Only NaN differs from itself. It has to be caught here, because clamp would pass it on and
    // converting it to an integer is undefined.
    if (!(value == value))
        return 0;
    return int32_t(std::clamp(value, -1.0e6, 1.0e6));
}

// Decodes two- and three-byte UTF-8 sequences and passes each remaining byte through as one unit.
// A four-byte sequence therefore comes out as four units, not as a surrogate pair. The output
// never has more units than the input has bytes, so the reserve is enough.
std::u16string CanvasTextToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = uint8_t(text[i]);
        const auto continuation = [&](size_t at) { return at < text.size() && (uint8_t(text[at]) & 0xC0u) == 0x80u; };
        // Lead bytes C0 and C1 could only start overlong forms, so the range begins at C2. For
        // example C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        if (byte >= 0xC2 && byte <= 0xDF && continuation(i + 1))
        {
            out.push_back(char16_t(((byte & 0x1Fu) << 6) | (uint8_t(text[i + 1]) & 0x3Fu)));
            i += 2;
            continue;
        }
        if (byte >= 0xE0 && byte <= 0xEF && continuation(i + 1) && continuation(i + 2))
        {
            // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
            const uint32_t code = ((byte & 0x0Fu) << 12) | ((uint8_t(text[i + 1]) & 0x3Fu) << 6) | (uint8_t(text[i + 2]) & 0x3Fu);
            // Overlong forms and surrogates are no characters: their bytes stand for themselves.
            if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF))
            {
                out.push_back(char16_t(code));
                i += 3;
                continue;
            }
        }
        // ASCII ends up here, as do stray continuation bytes and sequences cut off by the end of
        // the text. Stepping one byte lets decoding pick up again at the next valid lead byte.
        out.push_back(char16_t(byte));
        ++i;
    }
    return out;
}

ColourRef GetSystemColour(SystemColour which)
{
    switch (which)
    {
    case SystemColour::ButtonFace: return MakeColourRef(192, 192, 192);
    case SystemColour::ButtonHighlight: return MakeColourRef(255, 255, 255);
    case SystemColour::ButtonShadow: return MakeColourRef(128, 128, 128);
    case SystemColour::ButtonText: return MakeColourRef(0, 0, 0);
    case SystemColour::AppWorkspace: return MakeColourRef(128, 128, 128);
    case SystemColour::Window: return MakeColourRef(255, 255, 255);
    case SystemColour::WindowText: return MakeColourRef(0, 0, 0);
    }
    return 0;
}

Canvas::Canvas(int32_t width, int32_t height, cGlyphRasterizer* glyphs) : m_Glyphs(glyphs)
{
    Reset(width, height);
}

// The glyph rasteriser stays, and the serial goes on counting instead of restarting, so a drawer
// that remembers the old serial notices that the picture changed.
void Canvas::Reset(int32_t width, int32_t height)
{
    m_Width = std::clamp(width, 0, kCanvasMaxExtent);
    m_Height = std::clamp(height, 0, kCanvasMaxExtent);
    m_Clip = {0, 0, m_Width, m_Height};
    m_Commands.clear();
    m_Points.clear();
    m_Texts.clear();
    m_Images.clear();
    // Pen, brush and font return to the values a new Replay starts with. The two sets must agree,
    // or GetPen and GetBrush would report a state that playback does not use.
    m_Pen = {};
    m_Brush = {};
    m_Faces.clear();
    m_FontIndex = -1;
    m_FontHeight = 0;
    m_FontBold = false;
    m_FontItalic = false;
    ++m_Serial;
}

// Every command passes through here, so state changes move the serial as well as drawing does.
void Canvas::Record(const Command& command)
{
    m_Commands.push_back(command);
    ++m_Serial;
}

void Canvas::SetPen(ColourRef colour, int32_t width, PenStyle style)
{
    // A width of 0 or less becomes 1. The clamped width is both stored and recorded, so GetPen
    // returns what playback uses.
    m_Pen = {colour, std::clamp(width, 1, kCanvasMaxPenWidth), style};
    Record({Op::Pen, m_Pen.width, int32_t(style), 0, 0, colour});
}

void Canvas::SetBrush(ColourRef colour)
{
    m_Brush = {false, colour};
    Record({Op::Brush, 0, 0, 0, 0, colour});
}
void Canvas::SetNoBrush()
{
    // The colour is left in place; only the flag says that nothing is filled.
    m_Brush.none = true;
    Record({Op::NoBrush});
}
void Canvas::SetBrush(const CanvasBrush& brush)
{
    if (brush.none)
    {
        // Setting the colour first makes GetBrush return both fields of the brush that was passed
        // in. It costs two commands, and the order matters because SetBrush clears the none flag.
        SetBrush(brush.colour);
        SetNoBrush();
    }
    else
        SetBrush(brush.colour);
}
void Canvas::SetTextColour(ColourRef colour) { Record({Op::TextColour, 0, 0, 0, 0, colour}); }

void Canvas::SelectFont(const std::string& face, int32_t height, bool bold, bool italic)
{
    const auto found = std::find(m_Faces.begin(), m_Faces.end(), face);
    // The index is taken before push_back, which may invalidate the iterator. For a new face it
    // equals the old size, which is the slot the face is about to get.
    const auto index = int32_t(found - m_Faces.begin());
    if (found == m_Faces.end())
        m_Faces.push_back(face);
    m_FontIndex = index;
    m_FontHeight = height;
    m_FontBold = bold;
    m_FontItalic = italic;
    Record({Op::Font, index, height, bold ? 1 : 0, italic ? 1 : 0});
}

void Canvas::SetClip(const UiRect& rect)
{
    // The new clip replaces the old one and does not narrow it. Cutting it to the canvas here is
    // what lets playback index the pixel buffer after testing against the clip alone.
    m_Clip = CanvasIntersect(rect, {0, 0, m_Width, m_Height});
    Record({Op::Clip, m_Clip.left, m_Clip.top, m_Clip.right, m_Clip.bottom});
}

void Canvas::ResetClip() { SetClip({0, 0, m_Width, m_Height}); }

void Canvas::MoveTo(int32_t x, int32_t y) { Record({Op::MoveTo, CanvasClamp(x), CanvasClamp(y)}); }
void Canvas::LineTo(int32_t x, int32_t y) { Record({Op::LineTo, CanvasClamp(x), CanvasClamp(y)}); }

void Canvas::Rectangle(const UiRect& rect)
{
    Record({Op::Rectangle, CanvasClamp(rect.left), CanvasClamp(rect.top), CanvasClamp(rect.right), CanvasClamp(rect.bottom)});
}

void Canvas::FillRect(const UiRect& rect, ColourRef colour)
{
    Record({Op::FillRect, CanvasClamp(rect.left), CanvasClamp(rect.top), CanvasClamp(rect.right), CanvasClamp(rect.bottom),
            colour});
}

void Canvas::Polygon(const UiPoint* points, size_t count)
{
    // PolygonShape reads points[0] without a test, so an empty polygon must not be recorded.
    if (!points || count < 2)
        return;
    Command command{Op::Polygon};
    // An offset is kept and not a pointer, because the pool may move when it grows.
    command.first = uint32_t(m_Points.size());
    command.count = uint32_t(count);
    for (size_t i = 0; i < count; ++i)
        m_Points.push_back({CanvasClamp(points[i].x), CanvasClamp(points[i].y)});
    Record(command);
}

void Canvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    Command command{Op::Text, CanvasClamp(x), CanvasClamp(y)};
    command.first = uint32_t(m_Texts.size());
    command.count = uint32_t(text.size());
    // The bytes are copied, so the caller's text need not outlive the call.
    m_Texts.append(text);
    Record(command);
}

// Adds up the cell widths and takes the tallest cell, the same advance Replay::Text uses, so
// measured and drawn text agree. Without a rasteriser or a selected font the extent is zero.
TextExtent Canvas::GetTextExtent(std::string_view text)
{
    TextExtent extent;
    if (!m_Glyphs || m_FontIndex < 0)
        return extent;
    // The font is selected again for each use, since other users of the same rasteriser may have
    // changed it. Italic comes before bold here, the reverse of Canvas::SelectFont.
    m_Glyphs->SelectFont(m_Faces[size_t(m_FontIndex)], m_FontHeight, m_FontItalic, m_FontBold, 0);
    for (const char16_t character : CanvasTextToUtf16(text))
    {
        tGlyphBitmap size;
        // No buffer is given: only the glyph's size is wanted.
        m_Glyphs->RenderGlyph(character, nullptr, 0, &size);
        extent.width += size.Width;
        extent.height = std::max(extent.height, size.Height);
    }
    return extent;
}

void Canvas::CopyFrom(const Canvas& source, const UiRect& from, UiPoint at)
{
    const UiRect area = CanvasIntersect(from, {0, 0, source.m_Width, source.m_Height});
    if (area.IsEmpty())
        return;
    std::vector<uint32_t> pixels;
    // The source is played in full now, so later drawing on it does not change the copy.
    source.Rasterise(pixels);
    Command command{Op::Image, CanvasClamp(at.x), CanvasClamp(at.y), area.Width(), area.Height()};
    command.first = uint32_t(m_Images.size());
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        const auto row = pixels.begin() + ptrdiff_t(size_t(y) * size_t(source.m_Width) + size_t(area.left));
        // Rows are packed at the width of the area, not of the source. Playback relies on this: in
        // an area 3 wide, row 2, column 1 is at first + 7.
        m_Images.insert(m_Images.end(), row, row + area.Width());
    }
    Record(command);
}

// The drawing state while the recording is played.
struct Canvas::Replay
{
    Replay(const Canvas& owner, std::vector<uint32_t>& target)
        : canvas(owner), pixels(target), clip{0, 0, owner.m_Width, owner.m_Height}
    {
    }

    const Canvas& canvas;
    std::vector<uint32_t>& pixels;
    UiRect clip;
    uint32_t pen = ColourRefToPixel(0);
    int32_t penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    bool brush = true;
    uint32_t brushColour = ColourRefToPixel(0xFFFFFF);
    uint32_t textColour = ColourRefToPixel(0);
    int32_t font = -1;
    int32_t fontHeight = 0;
    bool bold = false;
    bool italic = false;
    UiPoint at;
    // Scratch space for one glyph, reused from glyph to glyph within a replay.
    std::vector<uint8_t> glyph;

    // The clip never reaches outside the canvas, so this one test also keeps the index within the
    // buffer.
    void Plot(int32_t x, int32_t y, uint32_t colour)
    {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            pixels[size_t(y) * size_t(canvas.m_Width) + size_t(x)] = colour;
    }

    void PenPixel(int32_t x, int32_t y)
    {
        if (penWidth == 1)
        {
            Plot(x, y, pen);
            return;
        }
        // An odd width is centred on the pixel; an even one reaches one further to the left and
        // top. At x = 10, width 3 covers 9..11 and width 4 covers 8..11.
        const int32_t x0 = x - penWidth / 2;
        const int32_t y0 = y - penWidth / 2;
        for (int32_t dy = 0; dy < penWidth; ++dy)
            for (int32_t dx = 0; dx < penWidth; ++dx)
                Plot(x0 + dx, y0 + dy, pen);
    }

    void Line(UiPoint from, UiPoint to)
    {
        if (penStyle == PenStyle::None)
            return;
        // dy is kept negative, so a single error term serves every direction. From (0,0) to (3,1)
        // the error starts at 2 and the pixels are (0,0), (1,0) and (2,1); the end is not drawn.
        // Equal ends draw nothing.
        const int32_t dx = std::abs(to.x - from.x);
        const int32_t dy = -std::abs(to.y - from.y);
        const int32_t sx = from.x < to.x ? 1 : -1;
        const int32_t sy = from.y < to.y ? 1 : -1;
        int32_t error = dx + dy;
        int32_t x = from.x;
        int32_t y = from.y;
        for (int32_t step = 0; x != to.x || y != to.y; ++step)
        {
            // Steps are counted from the start of each line, so the dots begin anew on every edge
            // of an outline.
            if (penStyle == PenStyle::Solid || step % 2 == 0)
                PenPixel(x, y);
            const int32_t twice = 2 * error;
            if (twice >= dy)
            {
                error += dy;
                x += sx;
            }
            if (twice <= dx)
            {
                error += dx;
                y += sy;
            }
        }
    }

    void Fill(const UiRect& rect, uint32_t colour)
    {
        // Clipping the whole rectangle first allows rows to be written without a test for each
        // pixel.
        const UiRect area = CanvasIntersect(rect, clip);
        for (int32_t y = area.top; y < area.bottom; ++y)
            std::fill_n(pixels.begin() + ptrdiff_t(size_t(y) * size_t(canvas.m_Width) + size_t(area.left)),
                        area.right - area.left, colour);
    }

    void Outline(const UiPoint* points, size_t count)
    {
        // Each edge leaves out its end point, which the next edge draws as its start. The modulo
        // closes the shape back to the first point.
        for (size_t i = 0; i < count; ++i)
            Line(points[i], points[(i + 1) % count]);
    }

    void RectangleShape(UiRect rect)
    {
        // Reversed edges are put in order here, whereas a reversed FillRect is skipped.
        if (rect.right < rect.left)
            std::swap(rect.left, rect.right);
        if (rect.bottom < rect.top)
            std::swap(rect.top, rect.bottom);
        if (rect.IsEmpty())
            return;
        const bool outlined = penStyle != PenStyle::None;
        // With a pen, the fill leaves a border of one pixel whatever the pen's width: a 5 x 4
        // rectangle at 0,0 fills columns 1..3 and rows 1..2. The outline is drawn afterwards, so a
        // wider pen covers part of the fill.
        if (brush)
            Fill(outlined ? UiRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1} : rect, brushColour);
        if (!outlined)
            return;
        const UiPoint corners[] = {{rect.left, rect.top},
                                   {rect.right - 1, rect.top},
                                   {rect.right - 1, rect.bottom - 1},
                                   {rect.left, rect.bottom - 1}};
        if (rect.Width() == 1 || rect.Height() == 1)
        {
            // A line one pixel thin: both ends are part of it.
            Line(corners[0], corners[2]);
            // For a single pixel both corners are the same, Line draws nothing and this call makes
            // the whole shape.
            PenPixel(corners[2].x, corners[2].y);
            return;
        }
        Outline(corners, 4);
    }

    void PolygonShape(const UiPoint* points, size_t count)
    {
        if (brush)
        {
            int32_t top = points[0].y;
            int32_t bottom = points[0].y;
            for (size_t i = 1; i < count; ++i)
            {
                top = std::min(top, points[i].y);
                bottom = std::max(bottom, points[i].y);
            }
            // Only rows inside the clip are scanned, however far the polygon reaches.
            top = std::max(top, clip.top);
            bottom = std::min(bottom, clip.bottom);
            std::vector<double> crossings;
            for (int32_t y = top; y < bottom; ++y)
            {
                // Vertices lie on whole numbers and centres on halves: no centre row meets a vertex.
                const double centre = y + 0.5;
                crossings.clear();
                for (size_t i = 0; i < count; ++i)
                {
                    const UiPoint& a = points[i];
                    const UiPoint& b = points[(i + 1) % count];
                    // Only edges that pass from one side of the row's centre to the other count,
                    // so horizontal edges drop out and the division is never by zero. A closed
                    // outline gives an even number of crossings. The edge (0,0)-(4,4) meets row 1,
                    // centre 1.5, at x = 1.5.
                    if ((a.y < centre) != (b.y < centre))
                        crossings.push_back(a.x + (centre - a.y) * double(b.x - a.x) / double(b.y - a.y));
                }
                std::sort(crossings.begin(), crossings.end());
                for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                {
                    // Pixels whose centre x + 0.5 lies in [from, to).
                    const double from = std::max(crossings[i] - 0.5, double(clip.left));
                    const double to = std::min(crossings[i + 1] - 0.5, double(clip.right));
                    // Crossings at 1.5 and 4.5 give from = 1 and to = 4, so pixels 1, 2 and 3 are
                    // filled. Pixel 4 is left to a neighbour that starts at 4.5.
                    int32_t x = int32_t(std::ceil(from));
                    for (; x < to; ++x)
                        Plot(x, y, brushColour);
                }
            }
        }
        Outline(points, count);
    }

    void Text(int32_t x, int32_t y, std::string_view text)
    {
        cGlyphRasterizer* glyphs = canvas.m_Glyphs;
        if (!glyphs || font < 0)
            return;
        glyphs->SelectFont(canvas.m_Faces[size_t(font)], fontHeight, italic, bold, 0);
        for (const char16_t character : CanvasTextToUtf16(text))
        {
            tGlyphBitmap size;
            int32_t written = glyphs->RenderGlyph(character, glyph.data(), int32_t(glyph.size()), &size);
            // Nothing written although the glyph has a size is taken as a buffer that is too
            // small. It is resized to four bytes a pixel, 384 for an 8 x 12 glyph, and the glyph
            // is rendered once more.
            if (written == 0 && size.Width > 0 && size.Height > 0)
            {
                glyph.resize(size_t(size.Width) * size_t(size.Height) * 4);
                written = glyphs->RenderGlyph(character, glyph.data(), int32_t(glyph.size()), &size);
            }
            if (written > 0)
                for (int32_t gy = 0; gy < size.Height; ++gy)
                    for (int32_t gx = 0; gx < size.Width; ++gx)
                    {
                        const uint8_t* source = &glyph[(size_t(gy) * size_t(size.Width) + size_t(gx)) * 4];
                        // The strongest of the first three bytes is the coverage; the fourth is
                        // not used.
                        const uint32_t amount = std::max({source[0], source[1], source[2]});
                        const int32_t px = x + gx;
                        const int32_t py = y + gy;
                        // The clip is tested here and not through Plot, because blending has to
                        // read the pixel before writing it.
                        if (amount == 0 || px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom)
                            continue;
                        uint32_t& pixel = pixels[size_t(py) * size_t(canvas.m_Width) + size_t(px)];
                        pixel = CanvasBlend(pixel, textColour, amount);
                    }
            // Past the limit no further glyph could be visible, and stopping keeps x from growing
            // without bound in a long text.
            if (x > kCanvasCoordinateLimit)
                break;
            x += size.Width;
        }
    }
};

void Canvas::Rasterise(std::vector<uint32_t>& pixels, uint32_t background) const
{
    // The buffer is filled afresh and Replay starts from its defaults, so repeated calls do not
    // build on each other.
    pixels.assign(size_t(m_Width) * size_t(m_Height), background);
    Replay replay(*this, pixels);
    for (const Command& command : m_Commands)
    {
        switch (command.op)
        {
        case Op::Pen:
            replay.pen = ColourRefToPixel(command.colour);
            replay.penWidth = command.a;
            replay.penStyle = PenStyle(command.b);
            break;
        case Op::Brush:
            replay.brush = true;
            replay.brushColour = ColourRefToPixel(command.colour);
            break;
        case Op::NoBrush:
            replay.brush = false;
            break;
        case Op::TextColour:
            replay.textColour = ColourRefToPixel(command.colour);
            break;
        case Op::Font:
            replay.font = command.a;
            replay.fontHeight = command.b;
            replay.bold = command.c != 0;
            replay.italic = command.d != 0;
            break;
        case Op::Clip:
            // SetClip has already cut these edges to the canvas.
            replay.clip = {command.a, command.b, command.c, command.d};
            break;
        case Op::MoveTo:
            replay.at = {command.a, command.b};
            break;
        case Op::LineTo:
            replay.Line(replay.at, {command.a, command.b});
            // The end becomes the start of the next line, which then draws the pixel this one left
            // out.
            replay.at = {command.a, command.b};
            break;
        case Op::Rectangle:
            replay.RectangleShape({command.a, command.b, command.c, command.d});
            break;
        case Op::FillRect:
        {
            UiRect rect{command.a, command.b, command.c, command.d};
            if (!rect.IsEmpty())
                replay.Fill(rect, ColourRefToPixel(command.colour));
            break;
        }
        case Op::Polygon:
            replay.PolygonShape(&m_Points[command.first], command.count);
            break;
        case Op::Image:
            // Image pixels go through Plot, so they respect the clip and replace what is there
            // without blending.
            for (int32_t y = 0; y < command.d; ++y)
                for (int32_t x = 0; x < command.c; ++x)
                    replay.Plot(command.a + x, command.b + y, m_Images[command.first + size_t(y) * size_t(command.c) + size_t(x)]);
            break;
        case Op::Text:
            replay.Text(command.a, command.b, std::string_view(m_Texts).substr(command.first, command.count));
            break;
        }
    }
}
} // namespace Platform
