/*
 * Answers which shape lies under a point, from a list of column spans kept for each row.
 * AddPolygon walks down the two sides of a shape and hands each row's stretch to AddSpan, which
 * enters just the parts not yet taken, so a shape added earlier lies on top of a later one. The
 * spans of a row stay sorted and do not overlap, and HitTest relies on that order to stop early.
 * All rows take their spans from one shared pool with a list of free numbers, and nodes and spans
 * are named by 16-bit numbers instead of pointers.
 */
#include "Libs/Interface/VitrelMouseMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/System/DebugOutput.h"

namespace
{
// Row and column numbers far outside any map: a walker never counts more rows than this.
constexpr double kFar = 1099511627776.0; // 2^40

// Clamped while still a double, because converting a value outside the 64-bit range is undefined.
int64_t CeilRow(float y) { return int64_t(std::clamp(std::ceil(double(y)), -kFar, kFar)); }

// One side of the polygon: walks from the top vertex to the bottom one, one row per step.
struct tEdgeWalker
{
    const tVec2* Vertices = nullptr;
    int32_t Count = 0;
    int32_t Step = 1; // +1 forwards, -1 backwards
    int32_t Bottom = 0;
    int32_t Current = 0;
    // Rows left on the current edge. X is the side's position at the current row and Slope its
    // change per row.
    int64_t RowsLeft = 0;
    float X = 0.0f;
    float Slope = 0.0f;
    bool Done = false;

    // Adding Count keeps the remainder from going negative: with 4 vertices, one step back from 0
    // gives 3.
    int32_t NextOf(int32_t i) const { return (i + Step + Count) % Count; }

    // Starts the first edge with rows from the current vertex; done at the bottom vertex.
    void StartEdge()
    {
        for (;;)
        {
            if (Current == Bottom)
            {
                Done = true;
                return;
            }
            const tVec2& p = Vertices[Current];
            const tVec2& q = Vertices[NextOf(Current)];
            RowsLeft = CeilRow(q.y) - CeilRow(p.y);
            // An edge that crosses no whole row is passed over, such as a level one or one from
            // 2.2 to 2.8, where both ends round up to 3. This also keeps a level edge from
            // dividing by zero.
            if (RowsLeft > 0)
            {
                Slope = (q.x - p.x) / (q.y - p.y);
                // Moves X from the vertex to the first whole row. An edge from (0, 2.5) to (4,
                // 4.5) has slope 2 and starts at 0 + 0.5 * 2 = 1.
                X = p.x + (std::ceil(p.y) - p.y) * Slope;
                return;
            }
            Current = NextOf(Current);
        }
    }

    // rows must not exceed RowsLeft: a surplus would not carry over to the next edge, which starts
    // at its own first row.
    void StepRows(int64_t rows)
    {
        RowsLeft -= rows;
        if (RowsLeft <= 0)
        {
            Current = NextOf(Current);
            StartEdge();
        }
        else
            X += Slope * float(rows);
    }
};

int64_t CeilColumn(float x) { return int64_t(std::clamp(std::ceil(double(x)), -kFar, kFar)); }

std::atomic<bool> g_ReportedFull{false};
} // namespace

cVitrelMouseMap::cVitrelMouseMap(int32_t rowCount) : m_Rows(size_t(std::max(rowCount, 0))) {}

void cVitrelMouseMap::AddRect(float x, float y, float w, float h, int32_t index)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // The order matters: it runs down the left side first, and AddPolygon takes its left border
    // from the forward walker. The opposite order would give empty spans.
    const tVec2 corners[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    AddPolygon(corners, 4, index);
}

// Both walkers start at the top vertex and go round in opposite directions until one reaches the
// bottom. The shape is taken to have one left and one right border in each row. A vertex that is
// not finite rejects the whole shape.
void cVitrelMouseMap::AddPolygon(const tVec2* vertices, int32_t count, int32_t index)
{
    if (vertices == nullptr || count < 3)
        return;
    int32_t top = 0;
    int32_t bottom = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y))
            return;
        if (vertices[i].y < vertices[top].y)
            top = i;
        if (vertices[i].y > vertices[bottom].y)
            bottom = i;
    }
    tEdgeWalker a{vertices, count, -1, bottom, top};
    tEdgeWalker b{vertices, count, +1, bottom, top};
    a.StartEdge();
    b.StartEdge();
    const int64_t rowCount = int64_t(m_Rows.size());
    // The top is cut to a whole row as HitTest cuts its point: a rectangle from 2.5 with height 2
    // fills rows 2 and 3.
    int64_t row = int64_t(std::clamp(std::trunc(double(vertices[top].y)), -kFar, kFar));
    while (!a.Done && !b.Done && row < rowCount)
    {
        // Far above the map whole stretches are stepped at once (nothing there is entered).
        if (row < -4096)
        {
            // Stops at row -4096 and leaves at least one row on either edge, so no edge end is
            // jumped. From row -10000 with long edges, it skips 5904 rows.
            const int64_t skip = std::min({-4096 - row, a.RowsLeft - 1, b.RowsLeft - 1});
            if (skip > 0)
            {
                a.StepRows(skip);
                b.StepRows(skip);
                row += skip;
                continue;
            }
        }
        // The right border is exclusive: sides at 1.2 and 4.5 give 2 and 5, so columns 2, 3 and 4.
        const int64_t x0 = CeilColumn(b.X);
        const int64_t x1 = CeilColumn(a.X);
        if (x1 - x0 > 0 && row >= 0)
            AddSpan(int32_t(row), x0, x1, index);
        a.StepRows(1);
        b.StepRows(1);
        ++row;
    }
}

// Gives the number of a filled span, or kNone once the pool has reached kMaxSpans. Growing may
// move the pool, so a reference into it must not be held across this call.
uint16_t cVitrelMouseMap::TakeSpan(uint16_t x0, uint16_t x1, int32_t index)
{
    if (m_Free.empty())
    {
        const int32_t size = int32_t(m_Pool.size());
        const int32_t grow = std::min(kPoolStep, kMaxSpans - size);
        if (grow <= 0)
        {
            if (!m_Full && !g_ReportedFull.exchange(true))
                Platform::DebugOutput("Vitrel: a mouse map holds 65535 spans and takes no more\n");
            m_Full = true;
            return kNone;
        }
        m_Pool.resize(size_t(size + grow));
        // Lowest numbers first out.
        for (int32_t n = size + grow - 1; n >= size; --n)
            m_Free.push_back(uint16_t(n));
    }
    const uint16_t span = m_Free.back();
    m_Free.pop_back();
    m_Pool[span] = tVitrelSpan{x0, x1, index};
    return span;
}

// A prev of kNone links the node at the front. When the row takes no more nodes the answer is
// kNone and the row is unchanged, so the caller must give the span back.
uint16_t cVitrelMouseMap::LinkAfter(tRow& row, uint16_t prev, uint16_t span)
{
    if (row.Nodes.size() >= size_t(kMaxSpans))
        return kNone;
    const uint16_t node = uint16_t(row.Nodes.size());
    tNode added{span, kNone};
    if (prev == kNone)
    {
        added.Next = row.First;
        row.First = node;
    }
    else
    {
        added.Next = row.Nodes[prev].Next;
        row.Nodes[prev].Next = node;
    }
    row.Nodes.push_back(added);
    if (added.Next == kNone)
        row.Last = node;
    return node;
}

// Enters the parts of x0 to x1, end excluded, that are still free. In a row holding 10 to 20,
// adding 5 to 30 makes the new spans 5 to 10 and 20 to 30, and the old one stays.
void cVitrelMouseMap::AddSpan(int32_t rowNumber, int64_t x0, int64_t x1, int32_t index)
{
    if (rowNumber < 0 || rowNumber >= int32_t(m_Rows.size()))
        return;
    x0 = std::clamp<int64_t>(x0, 0, 0xFFFF);
    x1 = std::clamp<int64_t>(x1, 0, 0xFFFF);
    if (x1 <= x0)
        return;
    tRow& row = m_Rows[size_t(rowNumber)];
    uint16_t n0 = uint16_t(x0);
    const uint16_t n1 = uint16_t(x1);
    uint16_t prev = kNone;
    for (uint16_t node = row.First; node != kNone;)
    {
        // A copy, because TakeSpan below may move the pool while existing.X1 is still needed.
        const tVitrelSpan existing = m_Pool[row.Nodes[node].Span];
        if (n0 > existing.X1)
        {
            // Case 1: the new span starts after this one.
        }
        else if (n1 < existing.X0)
        {
            // Case 2: it ends before this one starts.
            const uint16_t span = TakeSpan(n0, n1, index);
            if (span != kNone && LinkAfter(row, prev, span) == kNone)
                GiveBack(span);
            return;
        }
        else if (n0 < existing.X0)
        {
            // Case 3: the part in front of this span goes in front of it; the rest goes on behind it.
            const uint16_t span = TakeSpan(n0, existing.X0, index);
            if (span == kNone)
                return;
            const uint16_t added = LinkAfter(row, prev, span);
            if (added == kNone)
            {
                GiveBack(span);
                return;
            }
            prev = added;
            if (existing.X1 >= n1)
                return;
            n0 = existing.X1;
        }
        else
        {
            // Cases 4 and 5: it starts inside this span or where it starts; what is covered is cut off.
            if (existing.X1 >= n1)
                return;
            // When the new span merely touches the end of this one, n0 already equals X1 and
            // nothing is cut.
            n0 = existing.X1;
        }
        prev = node;
        node = row.Nodes[node].Next;
    }
    // Case 6: what is left goes at the end.
    const uint16_t span = TakeSpan(n0, n1, index);
    if (span != kNone && LinkAfter(row, row.Last, span) == kNone)
        GiveBack(span);
}

int32_t cVitrelMouseMap::HitTest(float x, float y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return -1;
    // Truncation goes towards zero, so a y of -0.5 still falls in row 0.
    const double rowNumber = std::trunc(double(y));
    if (rowNumber < 0.0 || rowNumber >= double(m_Rows.size()))
        return -1;
    const double column = std::trunc(double(x));
    if (column < 0.0 || column >= 65535.0)
        return -1;
    const uint16_t col = uint16_t(column);
    const tRow& row = m_Rows[size_t(rowNumber)];
    for (uint16_t node = row.First; node != kNone; node = row.Nodes[node].Next)
    {
        const tVitrelSpan& span = m_Pool[row.Nodes[node].Span];
        if (span.X0 <= col && col < span.X1)
            return span.Index;
        // The row is sorted: nothing further on starts at or before the column.
        if (span.X0 > col)
            break;
    }
    return -1;
}

// Gives copies from left to right; a row outside the map gives an empty list.
std::vector<tVitrelSpan> cVitrelMouseMap::GetRowSpans(int32_t rowNumber) const
{
    std::vector<tVitrelSpan> spans;
    if (rowNumber < 0 || rowNumber >= int32_t(m_Rows.size()))
        return spans;
    const tRow& row = m_Rows[size_t(rowNumber)];
    for (uint16_t node = row.First; node != kNone; node = row.Nodes[node].Next)
        spans.push_back(m_Pool[row.Nodes[node].Span]);
    return spans;
}
