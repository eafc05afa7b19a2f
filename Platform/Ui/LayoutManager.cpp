#include "Platform/Ui/LayoutManager.h"

#include <optional>

#include "Platform/Ui/Desktop.h"

namespace Platform
{
namespace
{
int32_t LayoutSideOf(const UiRect& rect, LayoutSide side)
{
    switch (side)
    {
    case LayoutSide::Top: return rect.top;
    case LayoutSide::Bottom: return rect.bottom;
    case LayoutSide::Left: return rect.left;
    case LayoutSide::Right: return rect.right;
    }
    return 0;
}

LayoutSide LayoutOppositeOf(LayoutSide side)
{
    switch (side)
    {
    case LayoutSide::Top: return LayoutSide::Bottom;
    case LayoutSide::Bottom: return LayoutSide::Top;
    case LayoutSide::Left: return LayoutSide::Right;
    case LayoutSide::Right: return LayoutSide::Left;
    }
    return side;
}

// One axis: both sides as constrained, or one with the first extent kept, or the first place.
void LayoutAxis(std::optional<int32_t> low, std::optional<int32_t> high, int32_t firstLow, int32_t firstHigh,
                int32_t& outLow, int32_t& outHigh)
{
    const int32_t extent = firstHigh - firstLow;
    outLow = low ? *low : high ? *high - extent : firstLow;
    outHigh = high ? *high : low ? *low + extent : firstHigh;
}
} // namespace

void ConstraintLayout::Attach(WindowId container)
{
    m_Container = container;
    m_Children.clear();
}

ConstraintLayout::Child* ConstraintLayout::Find(int32_t id)
{
    for (Child& child : m_Children)
        if (child.id == id)
            return &child;
    return nullptr;
}

bool ConstraintLayout::RectOf(int32_t id, UiRect& rect) const
{
    Desktop& desktop = GetDesktop();
    if (id == kLayoutContainer)
        return desktop.GetClientRect(m_Container, rect);
    const WindowId window = desktop.GetChildWithId(m_Container, id);
    UiRect screen;
    if (window == kNoWindow || !desktop.GetWindowRect(window, screen))
        return false;
    const UiPoint topLeft = desktop.ScreenToClient(m_Container, {screen.left, screen.top});
    rect = {topLeft.x, topLeft.y, topLeft.x + screen.Width(), topLeft.y + screen.Height()};
    return true;
}

bool ConstraintLayout::SetConstraint(int32_t control, LayoutSide side, LayoutKind kind, int32_t offset, int32_t base)
{
    UiRect rect;
    UiRect baseRect;
    if (m_Container == kNoWindow || control == kLayoutContainer || control == base || !RectOf(control, rect))
        return false;
    if (kind == LayoutKind::Position ? base != kLayoutNoBase : (base == kLayoutNoBase || !RectOf(base, baseRect)))
        return false;
    Child* child = Find(control);
    if (!child)
    {
        m_Children.push_back(Child{control, rect, {}});
        child = &m_Children.back();
    }
    for (Constraint& constraint : child->constraints)
    {
        if (constraint.side == side)
        {
            constraint = {side, kind, offset, base};
            return true;
        }
    }
    child->constraints.push_back({side, kind, offset, base});
    return true;
}

void ConstraintLayout::Place(size_t index, std::vector<uint8_t>& state)
{
    state[index] = 1;
    for (const Constraint& constraint : m_Children[index].constraints)
    {
        for (size_t other = 0; other < m_Children.size(); ++other)
            if (m_Children[other].id == constraint.base && state[other] == 0)
                Place(other, state);
    }
    const Child& child = m_Children[index];
    std::optional<int32_t> sides[4];
    for (const Constraint& constraint : child.constraints)
    {
        int32_t at = constraint.offset;
        UiRect base;
        if (constraint.kind != LayoutKind::Position)
        {
            if (!RectOf(constraint.base, base))
                continue; // the base went away: that side stays free
            const bool vertical = constraint.side == LayoutSide::Top || constraint.side == LayoutSide::Bottom;
            if (constraint.kind == LayoutKind::Percent)
                at = vertical ? base.top + int32_t(int64_t(base.Height()) * constraint.offset / 100)
                              : base.left + int32_t(int64_t(base.Width()) * constraint.offset / 100);
            else
                at += LayoutSideOf(base, constraint.kind == LayoutKind::Same ? constraint.side
                                                                              : LayoutOppositeOf(constraint.side));
        }
        const int slot = constraint.side == LayoutSide::Top ? 0 : constraint.side == LayoutSide::Bottom ? 1
                       : constraint.side == LayoutSide::Left ? 2 : 3;
        sides[slot] = at;
    }
    UiRect placed;
    LayoutAxis(sides[0], sides[1], child.first.top, child.first.bottom, placed.top, placed.bottom);
    LayoutAxis(sides[2], sides[3], child.first.left, child.first.right, placed.left, placed.right);
    // A side pushed past its partner gives an empty child, never a turned-over one.
    if (placed.right < placed.left)
        placed.right = placed.left;
    if (placed.bottom < placed.top)
        placed.bottom = placed.top;
    GetDesktop().MoveWindow(GetDesktop().GetChildWithId(m_Container, child.id), placed);
    state[index] = 2;
}

bool ConstraintLayout::Apply()
{
    if (m_Container == kNoWindow)
        return false;
    std::vector<uint8_t> state(m_Children.size(), 0);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (state[i] == 0)
            Place(i, state);
    return true;
}
} // namespace Platform
