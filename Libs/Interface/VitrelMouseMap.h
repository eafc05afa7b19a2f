// The hit index of a screen: for every row of the interface, the horizontal spans covered by widgets,
// each holding the number of the widget that owns it. Spans are entered from the topmost widget down and
// never overwrite what an earlier span covers, so a hit test is one row and a short walk along a sorted
// list. Spans and row nodes are numbered in 16 bits (0xFFFF is "none"); the span pool grows by 256.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/Vector.h"

struct tVitrelSpan
{
    uint16_t X0 = 0; // first covered column
    uint16_t X1 = 0; // first column after the span
    int32_t Index = -1;
};
static_assert(sizeof(tVitrelSpan) == 8);

class cVitrelMouseMap
{
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int32_t kPoolStep = 256;
    // Span numbers 0..65534: 0xFFFF stays free to mean "none".
    static constexpr int32_t kMaxSpans = 0xFFFF;

    explicit cVitrelMouseMap(int32_t rowCount = 768);

    // The rectangle as the four-corner polygon (x, y), (x, y + h), (x + w, y + h), (x + w, y). A
    // rectangle with a value that is not finite adds nothing.
    void AddRect(float x, float y, float w, float h, int32_t index);
    // A convex polygon in that winding, scan-converted with two edge walkers.
    void AddPolygon(const tVec2* vertices, int32_t count, int32_t index);
    // Enters [x0, x1) into the row around what the row already holds; columns are clipped to 0..65535.
    void AddSpan(int32_t row, int64_t x0, int64_t x1, int32_t index);
    // The index of the span covering the point (both truncated), -1 for none or outside the rows.
    int32_t HitTest(float x, float y) const;

    int32_t GetRowCount() const { return int32_t(m_Rows.size()); }
    // Spans taken from the pool and not given back.
    int32_t GetSpanCount() const { return int32_t(m_Pool.size() - m_Free.size()); }
    int32_t GetPoolSize() const { return int32_t(m_Pool.size()); }
    // True once a span could not be taken: the pool holds every number there is.
    bool IsFull() const { return m_Full; }
    // The spans of one row in order (for tests and the benchmark's check).
    std::vector<tVitrelSpan> GetRowSpans(int32_t row) const;

private:
    struct tNode
    {
        uint16_t Span = kNone;
        uint16_t Next = kNone;
    };
    struct tRow
    {
        std::vector<tNode> Nodes;
        uint16_t First = kNone;
        uint16_t Last = kNone;
    };

    // kNone when the pool is exhausted.
    uint16_t TakeSpan(uint16_t x0, uint16_t x1, int32_t index);
    void GiveBack(uint16_t span) { m_Free.push_back(span); }
    // Links a new node holding the span after node prev (kNone: at the front); kNone when the row is full.
    uint16_t LinkAfter(tRow& row, uint16_t prev, uint16_t span);

    std::vector<tRow> m_Rows;
    std::vector<tVitrelSpan> m_Pool;
    std::vector<uint16_t> m_Free;
    bool m_Full = false;
};
