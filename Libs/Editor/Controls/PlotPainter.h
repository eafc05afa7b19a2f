// A two-dimensional plot drawn on a canvas: a framed area with margins, a dotted grid, an outlined plot
// area with a ruler below and one to its left, markers, curves through key points and vertical lines.
// The key framer's graph repaints every 30 ms, so by default it draws off screen and shows the picture in
// one copy. Data positions are offsets from the range minimum. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Libs/Editor/Controls/KeyChannel.h"
#include "Platform/Ui/Canvas.h"

class CPlotPainter
{
public:
    CPlotPainter();
    ~CPlotPainter();

    void SetBuffered(bool buffered) { m_Buffered = buffered; }
    void SetRect(const Platform::UiRect& rect);
    void SetFrameFractions(double left, double top, double right, double bottom);
    void SetWideRightMargin(bool wide) { m_WideRightMargin = wide; }
    // False, nothing changed, unless yMax lies above yMin.
    bool SetRanges(double xMin, double yMin, double xMax, double yMax);
    void SetDecimals(int32_t x, int32_t y)
    {
        m_XDecimals = x;
        m_YDecimals = y;
    }

    void BeginDraw(Platform::Canvas& dc);
    void EndDraw(Platform::Canvas& dc);
    void DrawFrame(Platform::ColourRef colour, int32_t width);
    void DrawGrid();
    void DrawAxes();
    // 50 samples of the curve from xFrom to xTo; a segment with an end outside the plot area is left out.
    void DrawCurve(std::span<const tKeyPoint> points, double xFrom, double xTo, int32_t colourIndex);
    // Shapes: 6 hollow square, 9 filled diamond, 10 filled square; nothing outside the plot area.
    void DrawMarker(double x, double y, int32_t colourIndex, int32_t size, int32_t shape);
    void DrawVerticalLine(double x, int32_t colourIndex);

    static std::string FormatNumber(int32_t decimals, double value);
    static Platform::ColourRef GetTableColour(int32_t index);

    const Platform::UiRect& GetPlotArea() const { return m_Plot; }
    const Platform::UiRect& GetFrame() const { return m_Frame; }
    int32_t GetMargin(int32_t side) const { return m_Margins[side & 3]; }
    // The pixel of a data point as fractions; false when the x range is empty.
    bool ToPixel(double x, double y, double& px, double& py) const;
    // The face the labels ask for; the font matcher finds its nearest installed face.
    static constexpr const char* kLabelFace = "Ariel";
    static int32_t LabelHeight(int32_t plotWidth, int32_t plotHeight);

    Platform::ColourRef m_Background;
    Platform::ColourRef m_GridColour;
    Platform::ColourRef m_AxisColour;
    Platform::ColourRef m_TextColour;
    Platform::ColourRef m_MarkerColour11;

private:
    bool Inside(double px, double py) const;

    bool m_Buffered = true;
    double m_XMin = 0.0;
    double m_XMax = 30.0;
    double m_YMin = 0.0;
    double m_YMax = 30.0;
    double m_Fractions[4] = {0.0, 0.0, 1.0, 1.0};
    int32_t m_XDecimals = 0;
    int32_t m_YDecimals = 0;
    bool m_WideRightMargin = false;
    int32_t m_Margins[4] = {}; // left, top, right, bottom
    Platform::UiRect m_Rect;
    Platform::UiRect m_Frame;
    Platform::UiRect m_Plot; // x0, y0, x1, y1, all inclusive
    int32_t m_HorizontalTicks = 20;
    int32_t m_VerticalTicks = 50;
    int32_t m_VerticalGridLines = 10;
    int32_t m_HorizontalGridLines = 10;
    Platform::Canvas* m_Dc = nullptr;
    std::unique_ptr<Platform::Canvas> m_Offscreen;
    Platform::UiRect m_CopyBox;
};
