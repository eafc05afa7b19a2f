/*
 * Turns triangles in world units into additions to grid cells. Stamp scales each triangle to cells
 * and hands it in both windings to the shared rasteriser, which drops the wrongly wound one, marks
 * the outline, clips the triangle and fills it by scanlines in 16.16 fixed point. Target and clip
 * are state of that one rasteriser, so Stamp sets them anew each time. Outline and fill may add to
 * the same cell, so taking a stamp away needs the same geometry, shift and grid with the negated
 * value.
 */
#include "Source/Game/Movement/Footprint.h"

#include <algorithm>
#include <cmath>

#include "Source/Game/Movement/GridLineWalker.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// Nearest integer, ties to even, whatever the floating-point unit's rounding mode.
int64_t RoundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double rest = v - lower;
    int64_t r = int64_t(lower);
    // At exactly one half only an odd floor moves up: 2.5 stays 2, 3.5 becomes 4, -0.5 goes from
    // -1 to 0.
    if (rest > 0.5 || (rest == 0.5 && (r & 1) != 0))
        ++r;
    return r;
}

// (v + 65535) >> 16 on 16.16 values, rounding toward plus infinity.
int64_t FixedCeil(int64_t v)
{
    // 65536 gives 1, 65537 gives 2 and -1 gives 0.
    return (v + 65535) >> 16;
}

bool UsableCoordinate(float v)
{
    return std::isfinite(v) && std::fabs(v) <= cFootprintRasterizer::kMaxCoordinate;
}
} // namespace

cFootprintShape::cFootprintShape(const cFootprintOwner* owner) : m_Owner(owner)
{
    // Builds the rasteriser before this constructor ends, so a shape with static storage is
    // destroyed before it.
    cFootprintRasterizer::Get();
}

void cFootprintShape::AddTriangle(const tVec2& p0, const tVec2& p1, const tVec2& p2)
{
    for (const tVec2& p : {p0, p1, p2})
    {
        m_Bounds[0] = std::min(m_Bounds[0], p.x);
        m_Bounds[1] = std::min(m_Bounds[1], p.y);
        m_Bounds[2] = std::max(m_Bounds[2], p.x);
        m_Bounds[3] = std::max(m_Bounds[3], p.y);
    }
    m_Points.push_back(p0);
    m_Points.push_back(p1);
    m_Points.push_back(p2);
}

void cFootprintShape::Stamp(cMovementGrid& grid, int32_t value, float dx, float dy) const
{
    cFootprintRasterizer& rasterizer = cFootprintRasterizer::Get();
    rasterizer.SetTarget(&grid, grid.GetWidth());
    rasterizer.SetClip(0.0f, float(grid.GetWidth()), 0.0f, float(grid.GetHeight()));
    // Flag and side are read from the owner at every stamp; they must be the same when the stamp
    // is taken away, or the side counter does not return to its old value.
    const bool countSide = m_Owner != nullptr && m_Owner->CanBeRunOver();
    const int32_t side = m_Owner != nullptr ? m_Owner->GetSide() : 0;
    const auto cell = [&](const tVec2& p) { return tVec2((dx + p.x) * kMovementGridScale, (dy + p.y) * kMovementGridScale); };
    for (size_t i = 0; i + 2 < m_Points.size(); i += 3)
    {
        const tVec2 a = cell(m_Points[i]), b = cell(m_Points[i + 1]), c = cell(m_Points[i + 2]);
        // Swapping the first and last corner negates the winding test exactly, so a triangle with
        // area passes in one of the two calls. One without area tests as 0 and passes in both.
        rasterizer.StampTriangle(a, b, c, value, countSide, side);
        rasterizer.StampTriangle(c, b, a, value, countSide, side);
    }
}

cFootprintRasterizer& cFootprintRasterizer::Get()
{
    static cFootprintRasterizer rasterizer;
    return rasterizer;
}

void cFootprintRasterizer::SetTarget(cMovementGrid* grid, int32_t rowLength)
{
    m_Grid = grid;
    m_RowLength = rowLength;
}

void cFootprintRasterizer::SetClip(float minX, float maxX, float minY, float maxY)
{
    m_Clip[0] = minX;
    m_Clip[1] = maxX;
    m_Clip[2] = minY;
    m_Clip[3] = maxY;
}

// One bit for each clip side the point lies beyond: 1 and 2 for y, 4 and 8 for x. A point exactly
// on a side counts as inside.
int32_t cFootprintRasterizer::Outcode(float x, float y) const
{
    int32_t code = 0;
    if (y < m_Clip[2])
        code |= 1;
    if (y > m_Clip[3])
        code |= 2;
    if (x < m_Clip[0])
        code |= 4;
    if (x > m_Clip[1])
        code |= 8;
    return code;
}

void cFootprintRasterizer::Plot(int32_t x, int32_t y)
{
    // Checked here as well as by the clip, whose upper limits are the width and height, one past
    // the last cell.
    if (m_Grid == nullptr || x < 0 || y < 0 || x >= m_Grid->GetWidth() || y >= m_Grid->GetHeight())
        return;
    m_Grid->AddToCell(x, y, m_Value);
    if (m_CountSide)
        m_Grid->AddToCounter(m_Side, x, y, m_Value);
}

void cFootprintRasterizer::StampTriangle(const tVec2& p0, const tVec2& p1, const tVec2& p2, int32_t value,
                                         bool countSide, int32_t side)
{
    for (const tVec2& p : {p0, p1, p2})
        if (!UsableCoordinate(p.x) || !UsableCoordinate(p.y))
            return;
    // The winding test, in double precision. Corners (0,4), (4,0), (0,0) give 16 and go on; the
    // reverse order gives -16 and stops here.
    const double c = (double(p2.y) - double(p1.y)) * (double(p0.x) - double(p1.x)) -
                     (double(p0.y) - double(p1.y)) * (double(p2.x) - double(p1.x));
    if (c < 0.0)
        return;
    m_Value = value;
    m_CountSide = countSide;
    m_Side = side;

    const tVec2 corners[3] = {p0, p1, p2};
    // The outline is marked apart from the fill, so a sliver that the fill would miss between two
    // scanlines or columns still marks cells. Corners belong to two edges and can get the value
    // twice.
    for (int32_t e = 0; e < 3; ++e)
    {
        const tVec2& a = corners[e];
        const tVec2& b = corners[(e + 1) % 3];
        const cGridLineWalker walker(int32_t(a.x), int32_t(a.y), int32_t(b.x), int32_t(b.y));
        for (int32_t i = 0; i < walker.GetCount(); ++i)
        {
            const auto [x, y] = walker.GetCell(i);
            if (m_Clip[0] < float(x) && float(x) < m_Clip[1] && m_Clip[2] < float(y) && float(y) < m_Clip[3])
                Plot(x, y);
        }
    }

    Vertex polygon[kMaxPolygon];
    int32_t count = 3;
    for (int32_t i = 0; i < 3; ++i)
        polygon[i] = {corners[i].x, corners[i].y, Outcode(corners[i].x, corners[i].y)};
    // A bit common to all three corners means they lie beyond the same side, so no part can be
    // inside. No bit in any corner, tested next, means no clipping is needed.
    if ((polygon[0].Outcode & polygon[1].Outcode & polygon[2].Outcode) != 0)
        return;
    if ((polygon[0].Outcode | polygon[1].Outcode | polygon[2].Outcode) == 0)
    {
        FillConvex(polygon, count);
        return;
    }

    // Sutherland-Hodgman against x >= min, x <= max, y >= min, y <= max, in this order.
    struct Plane
    {
        bool alongX;
        float value;
        bool keepAbove;
    };
    const Plane planes[4] = {{true, m_Clip[0], true}, {true, m_Clip[1], false}, {false, m_Clip[2], true}, {false, m_Clip[3], false}};
    for (const Plane& plane : planes)
    {
        Vertex out[kMaxPolygon];
        int32_t outCount = 0;
        const auto inside = [&plane](const Vertex& v) {
            const float coordinate = plane.alongX ? v.x : v.y;
            return plane.keepAbove ? coordinate >= plane.value : coordinate <= plane.value;
        };
        // Called only when one end is inside and the other is not, so the divisor is never 0. From
        // (-2,1) to (2,3) against x >= 0, t is 0.5 and the new vertex is (0,2). The clipped
        // coordinate is set to the plane's value itself, free of rounding.
        const auto crossing = [&](const Vertex& p, const Vertex& q) {
            Vertex v;
            if (plane.alongX)
            {
                const float t = (plane.value - p.x) / (q.x - p.x);
                v.x = plane.value;
                v.y = p.y + t * (q.y - p.y);
            }
            else
            {
                const float t = (plane.value - p.y) / (q.y - p.y);
                v.y = plane.value;
                v.x = p.x + t * (q.x - p.x);
            }
            v.Outcode = Outcode(v.x, v.y);
            return v;
        };
        // One edge adds at most two vertices, so the loop stops while there is still room for
        // both. A triangle cut by four planes has at most seven.
        for (int32_t i = 0; i < count && outCount + 2 <= kMaxPolygon; ++i)
        {
            const Vertex& p = polygon[i];
            const Vertex& q = polygon[(i + 1) % count];
            if (inside(p))
            {
                out[outCount++] = p;
                if (!inside(q))
                    out[outCount++] = crossing(p, q);
            }
            else if (inside(q))
                out[outCount++] = crossing(p, q);
        }
        std::copy(out, out + outCount, polygon);
        count = outCount;
        if (count < 3)
            return;
    }
    FillConvex(polygon, count);
}

void cFootprintRasterizer::FillConvex(const Vertex* polygon, int32_t count)
{
    int64_t px[kMaxPolygon], py[kMaxPolygon];
    int32_t top = 0, bottom = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        px[i] = RoundHalfEven(double(polygon[i].x) * 65536.0);
        py[i] = RoundHalfEven(double(polygon[i].y) * 65536.0);
        if (py[i] < py[top])
            top = i;
        if (py[i] > py[bottom])
            bottom = i;
    }
    // Both indices are still 0 only when all vertices have the same y: there is no height to fill.
    if (top == bottom)
        return;

    // One chain of edges from the top vertex to the bottom one: forward (A) or backward (B) through the
    // polygon's vertex order.
    struct Chain
    {
        int32_t vertex;
        int32_t step;
        int64_t x = 0;
        int64_t slope = 0;
        int64_t lastLine = 0; // first scanline after the current edge
        bool done = false;
    };
    // Adding count keeps the backward step from going negative: from 0 with step -1 and count 4 it
    // gives 3.
    const auto next = [count](int32_t v, int32_t step) { return (v + step + count) % count; };
    // Moves a chain to its next edge that crosses a scanline at or after line, passing over flat
    // edges, and marks it done at the bottom vertex.
    const auto startEdge = [&](Chain& chain, int64_t line) {
        while (!chain.done)
        {
            if (chain.vertex == bottom)
            {
                chain.done = true;
                return;
            }
            const int32_t from = chain.vertex;
            const int32_t to = next(from, chain.step);
            chain.vertex = to;
            // An edge owns the scanlines from the rounded-up start to just before the rounded-up
            // end: y 0.5 to 2.5 owns 1 and 2. Edges that meet at a vertex thus never share a
            // scanline.
            const int64_t first = FixedCeil(py[from]);
            const int64_t end = FixedCeil(py[to]);
            if (end <= first || end <= line)
                continue;
            const int64_t dy = py[to] - py[from];
            const int64_t dx = px[to] - px[from];
            // Both branches give x per scanline in 16.16; this one goes through a 2^30 reciprocal,
            // and the shift by 14 brings it back to that scale. dy is positive because the edge
            // owns a scanline.
            if (end - first == 1)
                chain.slope = (dx * ((int64_t(1) << 30) / dy)) >> 14;
            else
                chain.slope = dx * 65536 / dy;
            // Moves x from the vertex to the first whole scanline: starting at y 0.5 with slope 1,
            // half a cell is added.
            chain.x = px[from] + (((first * 65536) - py[from]) * chain.slope >> 16);
            // An edge that began above the current scanline is advanced to it.
            if (first < line)
                chain.x += chain.slope * (line - first);
            chain.lastLine = end;
            return;
        }
    };
    Chain a{top, 1};
    Chain b{top, -1};
    int64_t line = FixedCeil(py[top]);
    startEdge(a, line);
    startEdge(b, line);
    while (!a.done && !b.done)
    {
        const int64_t from = FixedCeil(a.x), to = FixedCeil(b.x);
        for (int64_t x = from; x < to; ++x)
            Plot(int32_t(x), int32_t(line));
        ++line;
        // Stepped before the edge change, because startEdge computes x afresh for the new line.
        a.x += a.slope;
        b.x += b.slope;
        if (line >= a.lastLine)
            startEdge(a, line);
        if (line >= b.lastLine)
            startEdge(b, line);
    }
}
