/*
 * Draws a plot in layers on a canvas: SetRect and SetRanges fix the geometry and the data span,
 * BeginDraw picks the surface and paints the background, the Draw methods add to it, and EndDraw
 * delivers the picture. The Draw methods share m_Dc, which is set only between BeginDraw and
 * EndDraw; outside that pair they do nothing. Curves, markers and vertical lines rely on ToPixel
 * to turn data into pixels or to refuse a span that cannot be mapped. Later calls paint over
 * earlier ones, so their order decides what stays visible.
 */
#include "Libs/Editor/Controls/PlotPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using Platform::Canvas;
using Platform::ColourRef;
using Platform::MakeColourRef;
using Platform::PenStyle;
using Platform::UiPoint;
using Platform::UiRect;

namespace
{
// GetTableColour and DrawMarker wrap their index with a literal 16, so a change of length must be
// made there too.
constexpr ColourRef kPlotTable[16] = {
    MakeColourRef(0, 0, 0),     MakeColourRef(255, 0, 0),   MakeColourRef(0, 255, 0),     MakeColourRef(0, 0, 255),
    MakeColourRef(255, 0, 255), MakeColourRef(0, 255, 255), MakeColourRef(128, 128, 128), MakeColourRef(128, 128, 0),
    MakeColourRef(128, 0, 128), MakeColourRef(0, 128, 128), MakeColourRef(255, 255, 0),   MakeColourRef(128, 0, 0),
    MakeColourRef(0, 128, 0),   MakeColourRef(0, 0, 128),   MakeColourRef(192, 192, 192), MakeColourRef(160, 160, 160),
};
// Tied to the factor 0.02 in DrawCurve: 50 steps of 0.02 make up the whole span, so the two must
// change together.
constexpr int32_t kPlotCurveSamples = 50;

} // namespace

CPlotPainter::CPlotPainter()
    : m_Background(MakeColourRef(255, 255, 255)), m_GridColour(MakeColourRef(185, 185, 185)),
      m_AxisColour(MakeColourRef(185, 185, 185)), m_TextColour(0), m_MarkerColour11(0)
{
}

CPlotPainter::~CPlotPainter() = default;

ColourRef CPlotPainter::GetTableColour(int32_t index)
{
    // The second addition and remainder bring negative indices into range, as % keeps the sign: 17
    // gives 1, and -1 gives -1 + 16 = 15.
    return kPlotTable[((index % 16) + 16) % 16];
}

// Stores the edges as shares of the rectangle measured from its left and top. They, like the wide
// right margin, take effect at the next SetRect.
void CPlotPainter::SetFrameFractions(double left, double top, double right, double bottom)
{
    m_Fractions[0] = left;
    m_Fractions[1] = top;
    m_Fractions[2] = right;
    m_Fractions[3] = bottom;
}

// Derives frame, margins and plot area in turn, so it must run again after any change to its
// inputs. With the default fractions, a rectangle of 800 x 600 at the origin is all frame; the
// margins become 100, 60, 100 and 100, and the plot runs from 100, 60 to 700, 500. The wide right
// margin is 800 / 8 * 3 / 2 = 150, which moves the right edge to 650.
void CPlotPainter::SetRect(const UiRect& rect)
{
    m_Rect = rect;
    const double w = rect.Width();
    const double h = rect.Height();
    m_Frame = {Platform::CanvasCoordinate(rect.left + w * m_Fractions[0]),
               Platform::CanvasCoordinate(rect.top + h * m_Fractions[1]),
               Platform::CanvasCoordinate(rect.right - w * (1.0 - m_Fractions[2])),
               Platform::CanvasCoordinate(rect.bottom - h * (1.0 - m_Fractions[3]))};
    const int32_t fw = m_Frame.Width();
    const int32_t fh = m_Frame.Height();
    m_Margins[0] = fw / 8;
    m_Margins[1] = fh / 10;
    m_Margins[2] = m_WideRightMargin ? fw / 8 * 3 / 2 : fw / 8;
    m_Margins[3] = fh / 6;
    m_Plot = {m_Frame.left + m_Margins[0], m_Frame.top + m_Margins[1], m_Frame.right - m_Margins[2],
              m_Frame.bottom - m_Margins[3]};
}

bool CPlotPainter::SetRanges(double xMin, double yMin, double xMax, double yMax)
{
    // Written as a negation so that NaN is refused as well. The x range is stored unchecked;
    // ToPixel turns down an empty one.
    if (!(yMax > yMin))
        return false;
    m_XMin = xMin;
    m_XMax = xMax;
    m_YMin = yMin;
    m_YMax = yMax;
    return true;
}

// x and y are distances from the range minimum, not absolute values. With the plot's left edge at
// 100, a width of 300 and an x range of 10 to 40, an x of 15 lands on 100 + 300 * 15 / 30 = 250,
// where the ruler reads 25. y is subtracted from the bottom because pixel rows count downwards.
bool CPlotPainter::ToPixel(double x, double y, double& px, double& py) const
{
    const double xSpan = m_XMax - m_XMin;
    const double ySpan = m_YMax - m_YMin;
    if (!(xSpan != 0.0) || !std::isfinite(xSpan) || !(ySpan > 0.0))
        return false;
    px = m_Plot.left + m_Plot.Width() * x / xSpan;
    py = m_Plot.bottom - m_Plot.Height() * y / ySpan;
    // Huge or NaN input can still give a non-finite pixel, which must not reach the conversion to
    // whole coordinates.
    return std::isfinite(px) && std::isfinite(py);
}

bool CPlotPainter::Inside(double px, double py) const
{
    return px >= m_Plot.left && px <= m_Plot.right && py >= m_Plot.top && py <= m_Plot.bottom;
}

void CPlotPainter::BeginDraw(Canvas& dc)
{
    m_Dc = &dc;
    if (m_Buffered)
    {
        // Drawn in the target's own coordinates, so the copy back is one plain block.
        m_CopyBox = dc.GetClipBox();
        // Sized by the clip box's right and bottom, not its width and height: a box from 100, 50
        // to 300, 200 needs a canvas of 300 x 200 for the same coordinates to fit.
        m_Offscreen = std::make_unique<Canvas>(m_CopyBox.right, m_CopyBox.bottom, dc.GetGlyphs());
        m_Offscreen->SetClip(m_CopyBox);
        m_Dc = m_Offscreen.get();
    }
    m_Dc->SetPen(0);
    m_Dc->SetBrush(m_Background);
    m_Dc->Rectangle(m_Rect);
}

void CPlotPainter::EndDraw(Canvas& dc)
{
    // Without an off-screen canvas the drawing already went to the target. The canvas passed here
    // has to be the one given to BeginDraw.
    if (m_Offscreen)
        dc.CopyFrom(*m_Offscreen, m_CopyBox, {m_CopyBox.left, m_CopyBox.top});
    m_Offscreen.reset();
    m_Dc = nullptr;
}

void CPlotPainter::DrawFrame(ColourRef colour, int32_t width)
{
    if (!m_Dc)
        return;
    // The outline needs an empty brush, or it would cover what lies inside it. The former brush is
    // put back afterwards; the pen is not, so the other Draw methods set their own.
    const Platform::CanvasBrush brush = m_Dc->GetBrush();
    m_Dc->SetPen(colour, width);
    m_Dc->SetNoBrush();
    m_Dc->Rectangle({m_Frame.left + 5, m_Frame.top + 5, m_Frame.right - 5, m_Frame.bottom - 5});
    m_Dc->SetBrush(brush);
}

void CPlotPainter::DrawGrid()
{
    if (!m_Dc)
        return;
    const int32_t w = m_Plot.Width();
    const int32_t h = m_Plot.Height();
    m_Dc->SetPen(m_GridColour, 1, PenStyle::Dotted);
    // Starting at 1 and stopping before the count leaves the borders to DrawAxes: a count of 10
    // gives 9 lines, 60 pixels apart on a width of 600. The product is formed in 64 bits so that
    // it cannot overflow.
    for (int32_t i = 1; i < m_VerticalGridLines; ++i)
    {
        const int32_t x = m_Plot.left + int32_t(int64_t(w) * i / m_VerticalGridLines);
        m_Dc->MoveTo(x, m_Plot.top + 1);
        m_Dc->LineTo(x, m_Plot.bottom - 1);
    }
    for (int32_t j = 1; j < m_HorizontalGridLines; ++j)
    {
        const int32_t y = m_Plot.top + int32_t(int64_t(h) * j / m_HorizontalGridLines);
        m_Dc->MoveTo(m_Plot.left + 1, y);
        m_Dc->LineTo(m_Plot.right - 1, y);
    }
}

int32_t CPlotPainter::LabelHeight(int32_t plotWidth, int32_t plotHeight)
{
    // Heights are negative, so the smaller number is the larger text: a 600 x 400 plot gives -16,
    // while 200 x 150 would give -6 and is held at -10.
    return std::min(int32_t(-0.04 * std::min(plotWidth, plotHeight)), -10);
}

void CPlotPainter::DrawAxes()
{
    if (!m_Dc)
        return;
    Canvas& dc = *m_Dc;
    const UiRect& p = m_Plot;
    const int32_t w = p.Width();
    const int32_t h = p.Height();
    dc.SetPen(m_AxisColour);
    dc.MoveTo(p.left, p.top);
    dc.LineTo(p.left, p.bottom);
    dc.LineTo(p.right, p.bottom);
    dc.LineTo(p.right, p.top);
    dc.LineTo(p.left, p.top);

    dc.SelectFont(kLabelFace, LabelHeight(w, h));
    dc.SetTextColour(m_TextColour);
    const int32_t left = m_Margins[0];
    const int32_t bottom = m_Margins[3];
    // With 20 intervals every second one is labelled, which makes 11 labels; over a range of 0 to
    // 30 they read 0, 3, 6 and so on. The two ends get a label but no tick, since the outline's
    // corners are there.
    for (int32_t i = 0; i <= m_HorizontalTicks; ++i)
    {
        const int32_t x = int32_t(p.left + double(w) * i / m_HorizontalTicks);
        const bool labelled = i % 2 == 0;
        if (labelled)
        {
            const std::string text = FormatNumber(m_XDecimals, m_XMin + (m_XMax - m_XMin) * i / m_HorizontalTicks);
            const Platform::TextExtent extent = dc.GetTextExtent(text);
            dc.TextOut(x - extent.width / 2, p.bottom + bottom / 5, text);
        }
        if (i > 0 && i < m_HorizontalTicks)
        {
            dc.MoveTo(x, p.bottom);
            dc.LineTo(x, p.bottom + (labelled ? bottom / 7 : bottom / 14));
        }
    }
    for (int32_t i = 0; i <= m_VerticalTicks; ++i)
    {
        const int32_t y = int32_t(p.top + double(h) * i / m_VerticalTicks);
        const bool labelled = i % 5 == 0;
        if (labelled)
        {
            // Rows are walked from the top down, so the value falls from m_YMax. The label is
            // right-aligned by subtracting its measured width.
            const std::string text = FormatNumber(m_YDecimals, m_YMax - (m_YMax - m_YMin) * i / m_VerticalTicks);
            const Platform::TextExtent extent = dc.GetTextExtent(text);
            dc.TextOut(p.left - left / 6 - extent.width, y - extent.height / 2, text);
        }
        if (i > 0 && i < m_VerticalTicks)
        {
            dc.MoveTo(p.left - (labelled ? left / 10 : left / 20), y);
            dc.LineTo(p.left, y);
        }
    }
}

void CPlotPainter::DrawCurve(std::span<const tKeyPoint> points, double xFrom, double xTo, int32_t colourIndex)
{
    if (!m_Dc || points.size() < 2 || !(xFrom < xTo))
        return;
    m_Dc->SetPen(GetTableColour(colourIndex));
    // Samples by index: a step below x's precision would never reach the end.
    const double step = (xTo - xFrom) * 0.02;
    bool havePrevious = false;
    double lastX = 0.0;
    double lastY = 0.0;
    for (int32_t i = 0; i < kPlotCurveSamples; ++i)
    {
        const double x = xFrom + step * i;
        if (!(x < xTo))
            break;
        double px = 0.0;
        double py = 0.0;
        if (!ToPixel(x, EvaluateKeyCurve(points, float(x)), px, py))
            return;
        if (havePrevious && Inside(lastX, lastY) && Inside(px, py))
        {
            // Each segment starts with its own MoveTo, because the one before it may have been
            // left out.
            m_Dc->MoveTo(Platform::CanvasCoordinate(lastX), Platform::CanvasCoordinate(lastY));
            m_Dc->LineTo(Platform::CanvasCoordinate(px), Platform::CanvasCoordinate(py));
        }
        havePrevious = true;
        // Kept even for a point outside the plot, so that the next segment is judged by its true
        // neighbour and never bridges a gap.
        lastX = px;
        lastY = py;
    }
}

void CPlotPainter::DrawMarker(double x, double y, int32_t colourIndex, int32_t size, int32_t shape)
{
    double fx = 0.0;
    double fy = 0.0;
    if (!m_Dc || !ToPixel(x, y, fx, fy))
        return;
    const int32_t px = Platform::CanvasCoordinate(fx);
    const int32_t py = Platform::CanvasCoordinate(fy);
    // Tests the whole-pixel centre that is drawn, not the fractional position.
    if (!Inside(px, py))
        return;
    // Index 11, after wrapping, takes its colour from a public field in place of the table, so
    // callers can choose it; -5 wraps to 11 too.
    const ColourRef colour = ((colourIndex % 16) + 16) % 16 == 11 ? m_MarkerColour11 : GetTableColour(colourIndex);
    m_Dc->SetPen(colour);
    m_Dc->SetBrush(colour);
    switch (shape)
    {
    // Drawn with lines alone, so the brush set above does not fill it; shapes 9 and 10 use that
    // brush for their inside.
    case 6:
        m_Dc->MoveTo(px - size, py - size);
        m_Dc->LineTo(px + size, py - size);
        m_Dc->LineTo(px + size, py + size);
        m_Dc->LineTo(px - size, py + size);
        m_Dc->LineTo(px - size, py - size);
        break;
    case 9:
    {
        const UiPoint corners[] = {{px - size, py}, {px, py - size}, {px + size, py}, {px, py + size}};
        m_Dc->Polygon(corners, 4);
        break;
    }
    case 10: m_Dc->Rectangle({px - size, py - size, px + size, py + size}); break;
    default: break;
    }
}

void CPlotPainter::DrawVerticalLine(double x, int32_t colourIndex)
{
    double px = 0.0;
    double py = 0.0;
    // Called for its check of the spans; the pixel it returns is not used. The column is not
    // tested against the plot area, so keeping x within the range is up to the caller.
    if (!m_Dc || !ToPixel(x, 0.0, px, py))
        return;
    const int32_t column = m_Plot.left + Platform::CanvasCoordinate(m_Plot.Width() * x / (m_XMax - m_XMin));
    m_Dc->SetPen(GetTableColour(colourIndex));
    m_Dc->MoveTo(column, m_Plot.bottom);
    m_Dc->LineTo(column, m_Plot.top);
}

std::string CPlotPainter::FormatNumber(int32_t decimals, double value)
{
    // Large enough for any double: at most 309 digits before the point, five after it, a sign, the
    // point and the terminator.
    char text[512];
    if (decimals == 0)
    {
        std::snprintf(text, sizeof text, "%.f", value);
        return text;
    }
    // Fixed decimals round the value first, and the branches below then drop trailing zeros. With
    // two decimals 12.5 becomes "12.50", is read back and printed as "12.5", while 0.5 becomes
    // "0.50" and loses its last zero. Decimals outside 1 to 5 are clamped.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 1, 5), value);
    if (std::fabs(value) > 0.99999)
    {
        char shortest[64];
        std::snprintf(shortest, sizeof shortest, "%.12g", std::atof(text));
        std::string out = shortest;
        if (!out.empty() && out.back() == '.')
            out.pop_back();
        return out;
    }
    if (std::fabs(value) < 1e-10)
        return "0";
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    return out;
}
