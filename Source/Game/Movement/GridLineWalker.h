// The cells and points of a straight line over a grid in n equal steps, the larger of the line's two
// extents: the footprint rasteriser walks triangle edges with it, paths their segments.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "Libs/Runtime/Vector.h"

class cGridLineWalker
{
public:
    cGridLineWalker(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cw = 1, int32_t ch = 1)
        : m_X0(x0), m_Y0(y0), m_X1(x1), m_Y1(y1), m_CellWidth(float(cw)), m_CellHeight(float(ch))
    {
        const float dx = float(x1) / m_CellWidth - float(x0) / m_CellWidth;
        const float dy = float(y1) / m_CellHeight - float(y0) / m_CellHeight;
        m_Steps = std::fabs(dx) >= std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
        if (m_Steps != 0.0f)
        {
            m_StepX = dx / m_Steps;
            m_StepY = dy / m_Steps;
        }
        m_Count = int32_t(std::ceil(m_Steps) + 1.0f);
    }

    int32_t GetCount() const { return m_Count; }

    std::pair<int32_t, int32_t> GetCell(int32_t i) const
    {
        if (float(i) > m_Steps)
            return {m_X1, m_Y1};
        return {m_X0 + int32_t(float(int32_t(float(i) * m_StepX)) * m_CellWidth),
                m_Y0 + int32_t(float(int32_t(float(i) * m_StepY)) * m_CellHeight)};
    }

    tVec2 GetPoint(int32_t i) const
    {
        if (float(i) > m_Steps)
            return tVec2(float(m_X1), float(m_Y1));
        return tVec2(float(m_X0) + m_CellWidth * m_StepX * float(i), float(m_Y0) + m_CellHeight * m_StepY * float(i));
    }

    // The cell a path operation takes for position i: the point plus half a cell, truncated.
    std::pair<int32_t, int32_t> GetCentredCell(int32_t i) const
    {
        const tVec2 p = GetPoint(i);
        return {int32_t(p.x + 0.5f), int32_t(p.y + 0.5f)};
    }

private:
    int32_t m_X0, m_Y0, m_X1, m_Y1;
    float m_CellWidth, m_CellHeight;
    float m_Steps = 0.0f;
    float m_StepX = 0.0f;
    float m_StepY = 0.0f;
    int32_t m_Count = 1;
};
