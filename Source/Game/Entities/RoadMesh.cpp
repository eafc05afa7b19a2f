/*
 * Lays road quads onto the unit grid and gathers them into a mesh with shared vertices. A quad
 * flood fills the cells it overlaps, using the triangle tests defined before it, and answers for
 * any grid point whether it covers the point and which texture coordinates and alpha belong there.
 * The mesh takes one cell at a time, finds or creates its four corner vertices by grid key, and
 * asks the quad for their values. Where quads share vertices the one added last sets the values,
 * so the order of the calls shapes the result.
 */
#include "Source/Game/Entities/RoadMesh.h"

#include <algorithm>
#include <cmath>

tGridKey GridKeyOfCell(int32_t x, int32_t y)
{
    // Both halves pass through uint32_t: a negative y widened directly would fill the upper 32
    // bits with ones and wipe out x. Cell (1, -1) becomes 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

tGridKey GridKey(float x, float y)
{
    const auto cell = [](float v) {
        const float f = std::floor(v);
        // Floor, not truncation, puts -0.5 in cell -1 instead of cell 0. The clamp keeps huge
        // values inside the int32_t range, where the cast is defined.
        return static_cast<int32_t>(std::clamp(f, -2.0e9f, 2.0e9f));
    };
    return GridKeyOfCell(cell(x), cell(y));
}

namespace
{
// Twice the signed area of (a, b, p): positive when p lies left of the line from a to b, zero when
// it lies on it.
float Cross(const tVec2& a, const tVec2& b, const tVec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Whether all of b lies strictly outside one edge of a.
bool SeparatedByEdgeOf(const std::array<tVec2, 3>& a, const std::array<tVec2, 3>& b)
{
    const float orientation = Cross(a[0], a[1], a[2]);
    // The sign makes the test independent of winding: after multiplication, negative means outside
    // for clockwise and counter-clockwise triangles alike.
    const float sign = orientation > 0.0f ? 1.0f : -1.0f;
    for (size_t e = 0; e < 3; ++e) {
        const tVec2& s = a[e];
        const tVec2& t = a[(e + 1) % 3];
        // The comparisons are strict, so triangles that merely touch are not separated. A quad
        // spanning x = 0 to 2 therefore also takes the cells at x = 2 and x = -1 along its sides.
        if (sign * Cross(s, t, b[0]) < 0.0f && sign * Cross(s, t, b[1]) < 0.0f && sign * Cross(s, t, b[2]) < 0.0f)
            return true;
    }
    return false;
}
} // namespace

bool PointInTriangle(const tVec2& p, const tVec2& a, const tVec2& b, const tVec2& c)
{
    const float o = Cross(a, b, c);
    if (o == 0.0f)
        return false;
    const float c0 = Cross(a, b, p);
    const float c1 = Cross(b, c, p);
    const float c2 = Cross(c, a, p);
    if (o > 0.0f)
        return c0 >= 0.0f && c1 >= 0.0f && c2 >= 0.0f;
    return c0 <= 0.0f && c1 <= 0.0f && c2 <= 0.0f;
}

bool TrianglesOverlap(const std::array<tVec2, 3>& a, const std::array<tVec2, 3>& b)
{
    // A flat triangle covers no ground.
    if (Cross(a[0], a[1], a[2]) == 0.0f || Cross(b[0], b[1], b[2]) == 0.0f)
        return false;
    // Two disjoint triangles can be parted by a line along an edge of one of them, so testing the
    // three edges of each is enough.
    return !SeparatedByEdgeOf(a, b) && !SeparatedByEdgeOf(b, a);
}

float TriangleArea(const tVec2& a, const tVec2& b, const tVec2& c)
{
    const float la = (b - a).Length();
    const float lb = (c - b).Length();
    const float lc = (a - c).Length();
    const float s = (la + lb + lc) * 0.5f;
    const float product = s * (s - la) * (s - lb) * (s - lc);
    // For a flat triangle rounding can push the product slightly below zero, and the square root
    // would then be NaN; such a triangle gets area 0.
    return product > 0.0f ? std::sqrt(product) : 0.0f;
}

void cRoadQuad::Rasterise()
{
    Cells.clear();
    for (int i = 0; i < 4; ++i) {
        const tVec2 p = Corner(i);
        // Written as a negated <= so that a NaN coordinate, which fails every comparison, also
        // leaves the quad without cells.
        if (!(std::fabs(p.x) <= kMaxGridCoordinate) || !(std::fabs(p.y) <= kMaxGridCoordinate))
            return;
    }
    tVec2 c;
    for (int i = 0; i < 4; ++i)
        c = c + Corner(i);
    c = c * 0.25f;
    if (!std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    struct tFrame
    {
        int32_t X;
        int32_t Y;
        int Next;
    };
    std::unordered_map<tGridKey, bool> visited;
    std::vector<tFrame> stack;
    // Depth first with an explicit stack: the same order as the recursive fill, without its depth.
    const auto enter = [&](int32_t x, int32_t y) {
        // A cell is marked before the overlap test, so a rejected one is not tested again from
        // each of its neighbours.
        if (!visited.emplace(GridKeyOfCell(x, y), true).second)
            return;
        if (Cells.size() >= kMaxCells || !OverlapsCell(static_cast<float>(x), static_cast<float>(y)))
            return;
        Cells.emplace_back(static_cast<float>(x), static_cast<float>(y));
        stack.push_back({x, y, 0});
    };
    // The fill grows only from this cell. If it fails the overlap test, as for a quad without
    // area, nothing is pushed and Cells stays empty.
    enter(static_cast<int32_t>(std::floor(c.x)), static_cast<int32_t>(std::floor(c.y)));
    while (!stack.empty()) {
        tFrame& f = stack.back();
        if (f.Next == 8) {
            stack.pop_back();
            continue;
        }
        // Next must advance before enter runs: enter may push onto the stack and move its storage,
        // after which f is dangling. The coordinates are passed by value, so f is not needed again
        // in this round.
        const int n = f.Next++;
        enter(f.X + kDx[n], f.Y + kDy[n]);
    }
}

bool cRoadQuad::OverlapsCell(float x, float y) const
{
    // The cell is split along its diagonal and the quad along corners 0 and 2, so four triangle
    // pairs decide the overlap.
    const std::array<tVec2, 3> c1{tVec2{x + 1, y + 1}, tVec2{x, y + 1}, tVec2{x, y}};
    const std::array<tVec2, 3> c2{tVec2{x, y}, tVec2{x + 1, y}, tVec2{x + 1, y + 1}};
    const std::array<tVec2, 3> q1{Corner(2), Corner(1), Corner(0)};
    const std::array<tVec2, 3> q2{Corner(0), Corner(3), Corner(2)};
    return TrianglesOverlap(q1, c1) || TrianglesOverlap(q1, c2) || TrianglesOverlap(q2, c1) || TrianglesOverlap(q2, c2);
}

bool cRoadQuad::Contains(const tVec2& p) const
{
    return PointInTriangle(p, Corner(0), Corner(1), Corner(2)) || PointInTriangle(p, Corner(0), Corner(3), Corner(2));
}

// The quad is enlarged tenfold about the middle of diagonal 0-2, so that grid points just past its
// edges still fall inside a triangle. Callers must enlarge the corner values by the same factor.
// With U = 0 at corner 0 and 1 at corner 2, the enlarged ends carry -4.5 and 5.5; at corner 0 the
// weights are 0.55 and 0.45, which gives 0 again.
void cRoadQuad::Weights(const tVec2& p, std::array<int, 3>& corners, std::array<float, 3>& weights) const
{
    const tVec2 m = (Corner(0) + Corner(2)) * 0.5f;
    std::array<tVec2, 4> e;
    for (int i = 0; i < 4; ++i)
        e[static_cast<size_t>(i)] = m + (Corner(i) - m) * 10.0f;
    if (PointInTriangle(p, e[3], e[0], e[2]))
        corners = {0, 3, 2};
    else
        corners = {2, 1, 0};
    const tVec2& t0 = e[static_cast<size_t>(corners[0])];
    const tVec2& t1 = e[static_cast<size_t>(corners[1])];
    const tVec2& t2 = e[static_cast<size_t>(corners[2])];
    const float area = TriangleArea(t0, t1, t2);
    if (area <= 0.0f) {
        // A flat quad: the first corner's values.
        weights = {1.0f, 0.0f, 0.0f};
        return;
    }
    // Each corner is weighted by the area of the triangle opposite it. Areas are unsigned, so the
    // weights add up to one only while p lies inside the chosen triangle.
    weights = {TriangleArea(t1, t2, p) / area, TriangleArea(t2, t0, p) / area, TriangleArea(t0, t1, p) / area};
}

tVec2 cRoadQuad::TexCoordsAt(const tVec2& p) const
{
    std::array<int, 3> idx{};
    std::array<float, 3> w{};
    Weights(p, idx, w);
    const tVec2 mt = (tVec2{Corners[0].U, Corners[0].V} + tVec2{Corners[2].U, Corners[2].V}) * 0.5f;
    tVec2 r;
    for (size_t k = 0; k < 3; ++k) {
        const tRoadCorner& c = Corners[static_cast<size_t>(idx[k])];
        r = r + (mt + (tVec2{c.U, c.V} - mt) * 10.0f) * w[k];
    }
    return r;
}

uint32_t cRoadQuad::ColorAt(const tVec2& p) const
{
    std::array<int, 3> idx{};
    std::array<float, 3> w{};
    Weights(p, idx, w);
    const auto alpha = [](uint32_t c) { return static_cast<float>(c >> 24); };
    const float am = (alpha(Corners[0].Color) + alpha(Corners[2].Color)) * 0.5f;
    float a = 0.0f;
    for (size_t k = 0; k < 3; ++k)
        a += (am + (alpha(Corners[static_cast<size_t>(idx[k])].Color) - am) * 10.0f) * w[k];
    // Extrapolation can carry alpha past either end of the byte, so it is limited before the cast;
    // the fraction is cut, 127.5 giving 127. Only alpha is interpolated, and the other three bytes
    // are set to 255.
    uint32_t byte = 0;
    if (a > 255.0f)
        byte = 255;
    else if (a > 0.0f)
        byte = static_cast<uint32_t>(a);
    return (byte << 24) | 0x00FFFFFFu;
}

void cRoadMesh::AddCell(const cRoadQuad& quad, const tVec2& cell)
{
    // Corners run lower left, lower right, upper right, upper left, and the quad's Indices keep
    // that order.
    const std::array<tVec2, 4> g{cell, tVec2{cell.x + 1, cell.y}, tVec2{cell.x + 1, cell.y + 1}, tVec2{cell.x, cell.y + 1}};
    const tGridKey cellKey = GridKey(cell.x, cell.y);
    uint32_t q = 0;
    if (auto it = CellIndex.find(cellKey); it != CellIndex.end()) {
        q = it->second;
    } else {
        tRoadMeshQuad mq;
        for (size_t i = 0; i < 4; ++i) {
            const tGridKey key = GridKey(g[i].x, g[i].y);
            if (auto v = VertexIndex.find(key); v != VertexIndex.end()) {
                mq.Indices[i] = v->second;
                continue;
            }
            tRoadMeshVertex v;
            v.X = g[i].x;
            v.Y = g[i].y;
            v.Inside = quad.Contains(g[i]);
            const tVec2 uv = quad.TexCoordsAt(g[i]);
            v.U = uv.x;
            v.V = uv.y;
            v.Color = quad.ColorAt(g[i]);
            mq.Indices[i] = static_cast<uint32_t>(Vertices.size());
            Vertices.push_back(v);
            VertexIndex.emplace(key, mq.Indices[i]);
        }
        q = static_cast<uint32_t>(GridQuads.size());
        GridQuads.push_back(mq);
        CellIndex.emplace(cellKey, q);
    }
    // Runs for new and existing cells alike, so a cell covered by two quads ends with the values
    // of the later one.
    for (uint32_t index : GridQuads[q].Indices)
        RefreshVertex(quad, index);
}

void cRoadMesh::RefreshVertex(const cRoadQuad& quad, uint32_t i)
{
    tRoadMeshVertex& v = Vertices[i];
    const tVec2 p{v.X, v.Y};
    const tVec2 uv = quad.TexCoordsAt(p);
    v.U = uv.x;
    v.V = uv.y;
    v.Color = quad.ColorAt(p);
    // Inside is only ever raised: once one quad has contained the vertex, a later quad that misses
    // it does not clear the flag.
    if (!v.Inside && quad.Contains(p))
        v.Inside = true;
}

// Here VertexIndex is keyed by the vertex's index in the source, not by grid key. A mesh filled
// this way must draw on a single source and must not also use AddCell, or unrelated keys would
// meet in the map.
uint32_t cRoadMesh::CopyVertex(uint32_t sourceIndex, const cRoadMesh& source)
{
    if (auto it = VertexIndex.find(sourceIndex); it != VertexIndex.end())
        return it->second;
    const uint32_t index = static_cast<uint32_t>(Vertices.size());
    Vertices.push_back(source.Vertices[sourceIndex]);
    VertexIndex.emplace(sourceIndex, index);
    return index;
}
