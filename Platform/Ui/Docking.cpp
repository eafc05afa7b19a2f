/*
 * Keeps a frame's control bars in rows along its four sides or in floating frames, and leaves the
 * rest to the main pane. Each bar has a Record of its wished place. Docking, floating and showing
 * change records, then RecalcLayout leads to Layout, which turns them into window positions and
 * refreshes m_SiteRects, m_RowBands and m_MainPane. Drops and docking by screen position are
 * judged against those cached rectangles, so they go by the last layout. The save and load methods
 * carry places to and from a Profile, testing the numbers before a bar is moved.
 */
#include "Platform/Ui/Docking.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Platform
{
namespace
{
constexpr const char* kWorkspaceSection = "Workspace";
constexpr const char* kToolBarsSection = "Toolbars";
// Tells a key that is absent from one that holds a number.
constexpr int32_t kAbsent = INT32_MIN;

bool IsHorizontalSite(DockSite site)
{
    // On these sites a bar's length and offset run along x and the rows stack along y; on left and
    // right sites the axes swap.
    return site == DockSite::Top || site == DockSite::Bottom;
}

std::string WorkspaceSectionOf(std::string_view name)
{
    // A bar named Main is kept in the section Workspace\Main.
    return std::string(kWorkspaceSection) + "\\" + std::string(name);
}

std::string PlacementSectionOf(std::string_view name)
{
    return std::string(kToolBarsSection) + "\\" + std::string(name);
}

std::string RectText(const UiRect& rect)
{
    // A rectangle from 10,20 to 310,60 reads as [10,20 300x40].
    return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.Width()) +
           "x" + std::to_string(rect.Height()) + "]";
}

// Two's complement arithmetic on saved numbers that may be anything.
int64_t Wide(int32_t value)
{
    // Widening comes before the arithmetic: std::abs of INT32_MIN and a sum past INT32_MAX have no
    // int32_t result, but both fit in 64 bits.
    return value;
}
} // namespace

uint32_t DockSideOf(DockSite site)
{
    switch (site)
    {
    case DockSite::Top: return kDockTop;
    case DockSite::Bottom: return kDockBottom;
    case DockSite::Left: return kDockLeft;
    case DockSite::Right: return kDockRight;
    }
    // A value outside the enumeration has no side bit, so MayDock refuses it.
    return 0;
}

// The inverse of DockSideOf. The masked bits must match one side exactly; no side set, or two
// together, gives nullopt.
std::optional<DockSite> DockSiteOfStyle(uint32_t style)
{
    switch (style & kBarAlignMask)
    {
    case kDockTop: return DockSite::Top;
    case kDockBottom: return DockSite::Bottom;
    case kDockLeft: return DockSite::Left;
    case kDockRight: return DockSite::Right;
    default: return std::nullopt;
    }
}

const char* GetDockSiteName(DockSite site)
{
    switch (site)
    {
    case DockSite::Top: return "top";
    case DockSite::Bottom: return "bottom";
    case DockSite::Left: return "left";
    case DockSite::Right: return "right";
    }
    return "?";
}

std::string ToolBarProfileName(size_t index)
{
    // The index is the bar's position in the caller's list, so saving and loading must use lists
    // of the same order.
    return "Toolbar " + std::to_string(index);
}

// The frame of a floating bar: closing it hides the bar, as a person closing a tool window expects.
class DockManager::FloatingFrame final : public WindowObject
{
  public:
    FloatingFrame(DockManager& manager, ControlBar& bar) : m_Manager(manager), m_Bar(bar) {}
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<FloatingFrame>;
        static const Map map(WindowObject::ThisMessageMap(),
                             {
                                 Map::Message(kMessageClose,
                                              [](FloatingFrame& self, const MessageArgs&) {
                                                  // The frame is hidden, not destroyed, and the record
                                                  // stays floating, so showing the bar again brings it
                                                  // back in the same frame.
                                                  self.m_Manager.ShowControlBar(self.m_Bar, false);
                                                  return intptr_t(0);
                                              }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

  private:
    DockManager& m_Manager;
    ControlBar& m_Bar;
};

DockManager::DockManager(WindowId frame, uint32_t sides) : m_Frame(frame), m_Sides(sides & kDockAny) {}

DockManager::~DockManager()
{
    // The bars' back pointers are cleared before any frame is destroyed, since a frame takes its
    // bar's window with it and no bar may still point at this manager then.
    if (m_StatusBar)
        m_StatusBar->m_Dock = nullptr;
    for (auto& record : m_Records)
        record->bar->m_Dock = nullptr;
    // The floating frames go with their bars' windows; the bars' objects stay their owners'.
    m_Records.clear();
    m_Retired.clear();
}

// A null result means that no record here belongs to the bar.
DockManager::Record* DockManager::Find(const ControlBar& bar)
{
    for (auto& record : m_Records)
    {
        if (record->bar == &bar)
            return record.get();
    }
    return nullptr;
}

const DockManager::Record* DockManager::Find(const ControlBar& bar) const
{
    return const_cast<DockManager*>(this)->Find(bar);
}

bool DockManager::AddBar(ControlBar& bar)
{
    // A bar already managed counts as added, so docking and floating can call this first each
    // time.
    if (bar.m_Dock == this)
        return true;
    // A bar belongs to one manager at a time and must have its window, as placing the bar moves
    // that window.
    if (bar.m_Dock || bar.GetHandle() == kNoWindow || &bar == m_StatusBar)
        return false;
    auto record = std::make_unique<Record>();
    record->bar = &bar;
    // A running number that settles the order of bars with equal offsets in RowRecords.
    record->order = m_NextOrder++;
    bar.m_Dock = this;
    m_Records.push_back(std::move(record));
    return true;
}

void DockManager::RemoveBar(ControlBar& bar)
{
    if (&bar == m_StatusBar)
    {
        m_StatusBar = nullptr;
        bar.m_Dock = nullptr;
        return;
    }
    for (auto it = m_Records.begin(); it != m_Records.end(); ++it)
    {
        if ((*it)->bar != &bar)
            continue;
        bar.m_Dock = nullptr;
        if ((*it)->floatFrame)
        {
            // The bar may be going with its window right now: its frame goes later, not inside that.
            GetDesktop().ShowWindow((*it)->floatFrame->GetHandle(), kShowHide);
            // Layout destroys the retired frames at its next run.
            m_Retired.push_back(std::move((*it)->floatFrame));
        }
        // The erase invalidates the iterator, so the loop is left at once. No layout is run here;
        // the other bars keep their places until the next one.
        m_Records.erase(it);
        return;
    }
}

void DockManager::SetStatusBar(StatusBar* bar)
{
    // The old bar is let go before the new one is tested, so setting the same bar again works.
    // Null leaves the frame without a status bar, and a bar that already belongs to a manager is
    // not taken.
    if (m_StatusBar)
        m_StatusBar->m_Dock = nullptr;
    m_StatusBar = nullptr;
    if (bar && !bar->m_Dock)
    {
        m_StatusBar = bar;
        bar->m_Dock = this;
        GetDesktop().ShowWindow(bar->GetHandle(), kShowNoActivate);
    }
    RecalcLayout();
}

std::vector<ControlBar*> DockManager::GetBars() const
{
    // A copy in the order the bars were added, so a caller may add or remove bars while walking
    // it. The status bar is not in it.
    std::vector<ControlBar*> bars;
    for (const auto& record : m_Records)
        bars.push_back(record->bar);
    return bars;
}

bool DockManager::MayDock(const ControlBar& bar, DockSite site) const
{
    const uint32_t side = DockSideOf(site);
    // The frame and the bar must both allow the side.
    return (m_Sides & side) != 0 && (bar.GetDockingSides() & side) != 0;
}

void DockManager::Unfloat(Record& record)
{
    if (!record.floatFrame)
        return;
    // The bar's window goes back to the main frame before the floating one is destroyed, or it
    // would be destroyed with its parent.
    GetDesktop().SetParent(record.bar->GetHandle(), m_Frame);
    record.floatFrame.reset();
    record.floating = false;
}

// Writes a place into the record without asking MayDock and without running a layout; the callers
// do both around it.
void DockManager::Dock(Record& record, DockSite site, int32_t row, int32_t offset, bool newRow)
{
    Unfloat(record);
    if (newRow)
    {
        // Makes room for a row of its own: with rows 0 and 1 and a new row at 1, the old row 1
        // becomes 2. The bar itself is passed over, as its row is set below.
        for (auto& other : m_Records)
        {
            if (other.get() != &record && other->placed && !other->floating && other->site == site && other->row >= row)
                ++other->row;
        }
    }
    record.placed = true;
    record.floating = false;
    record.site = site;
    // Once kMaxDockRows rows exist, a further one is clamped into the last row and shared with the
    // bars there.
    record.row = std::clamp(row, 0, kMaxDockRows - 1);
    record.offset = std::clamp(offset, 0, kMaxWindowExtent);
    // A fresh number puts the bar behind bars already at the same offset.
    record.order = m_NextOrder++;
    ControlBar& bar = *record.bar;
    // The style mirrors the record, since SaveBarPlacement stores the style and LoadBarPlacement
    // reads the side from it.
    bar.m_BarStyle = (bar.m_BarStyle & ~(kBarAlignMask | kBarFloating)) | DockSideOf(site);
    CompactRows();
    ApplyVisibility(record);
}

void DockManager::CompactRows()
{
    // Makes each site's row numbers run from 0 without gaps, in the same order: rows 0, 2 and 5
    // become 0, 1 and 2, each number replaced by its position in the sorted list. Hidden bars
    // count, so they keep a row to return to.
    for (int32_t s = 0; s < kDockSiteCount; ++s)
    {
        std::vector<int32_t> used;
        for (const auto& record : m_Records)
        {
            if (record->placed && !record->floating && int32_t(record->site) == s)
                used.push_back(record->row);
        }
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        for (auto& record : m_Records)
        {
            if (record->placed && !record->floating && int32_t(record->site) == s)
                record->row = int32_t(std::lower_bound(used.begin(), used.end(), record->row) - used.begin());
        }
    }
}

void DockManager::ApplyVisibility(Record& record)
{
    Desktop& desktop = GetDesktop();
    const WindowId bar = record.bar->GetHandle();
    if (record.floatFrame)
    {
        // Inside a floating frame the bar stays shown and hiding acts on the frame around it, so
        // no empty frame is left on the screen.
        desktop.ShowWindow(bar, kShowNoActivate);
        desktop.ShowWindow(record.floatFrame->GetHandle(), record.visible ? kShowNoActivate : kShowHide);
    }
    else
        desktop.ShowWindow(bar, record.visible && record.placed ? kShowNoActivate : kShowHide);
}

bool DockManager::DockControlBar(ControlBar& bar, DockSite site, const UiRect* screenRect)
{
    if (!AddBar(bar) || !MayDock(bar, site))
        return false;
    Record& record = *Find(bar);
    // Without a rectangle the bar gets a new row behind the existing ones. If it was itself alone
    // in row 0, it takes row 1 here and CompactRows brings it back to 0.
    int32_t row = GetRowCount(site);
    int32_t offset = 0;
    bool newRow = true;
    if (screenRect)
    {
        const Desktop& desktop = GetDesktop();
        // Just the rectangle's top left corner counts: across the site it picks the row, along the
        // site it gives the offset from the site's start.
        const UiPoint point = desktop.ScreenToClient(m_Frame, {screenRect->left, screenRect->top});
        const UiRect& siteRect = m_SiteRects[size_t(site)];
        const bool horizontal = IsHorizontalSite(site);
        const int32_t across = horizontal ? point.y : point.x;
        offset = int32_t(std::clamp<int64_t>(Wide(horizontal ? point.x : point.y) - (horizontal ? siteRect.left : siteRect.top),
                                             0, kMaxWindowExtent));
        const auto& bands = m_RowBands[size_t(site)];
        for (size_t r = 0; r < bands.size(); ++r)
        {
            // Bands are half open, so neighbours do not both match: with bands 0 to 28 and 28 to
            // 56, a point at 28 joins row 1. A point in no band keeps the new row.
            if (across >= bands[r].first && across < bands[r].second)
            {
                row = int32_t(r);
                newRow = false;
                break;
            }
        }
    }
    Dock(record, site, row, offset, newRow);
    RecalcLayout();
    return true;
}

bool DockManager::DockControlBarLeftOf(ControlBar& bar, ControlBar& leftOf)
{
    const Record* left = Find(leftOf);
    // leftOf is tested before bar is added, so a refusal for its sake leaves bar unmanaged. The
    // pointer left stays good across AddBar, because m_Records holds its records by pointer and
    // growing it does not move them.
    if (&bar == &leftOf || !left || !left->placed || left->floating || !AddBar(bar) || !MayDock(bar, left->site))
        return false;
    const DockSite site = left->site;
    const int32_t row = left->row;
    // Just past where the other bar ends now, or would end at its own offset.
    const UiPoint size = leftOf.GetFixedSize(IsHorizontalSite(site));
    int64_t end = Wide(left->offset) + (IsHorizontalSite(site) ? size.x : size.y);
    UiRect placed;
    // Layout may have pushed the other bar past its offset: with offset 0 and length 120 but a
    // window ending at 200, the new offset is 200. A hidden bar is not asked, as Layout leaves its
    // window where it last stood.
    if (GetDesktop().IsVisible(leftOf.GetHandle()) && GetDesktop().GetWindowRect(leftOf.GetHandle(), placed))
    {
        const UiPoint corner = GetDesktop().ScreenToClient(m_Frame, {placed.right, placed.bottom});
        const UiRect& siteRect = m_SiteRects[size_t(site)];
        end = std::max<int64_t>(end, IsHorizontalSite(site) ? Wide(corner.x) - siteRect.left : Wide(corner.y) - siteRect.top);
    }
    Dock(*Find(bar), site, row, int32_t(std::clamp<int64_t>(end, 0, kMaxWindowExtent)), false);
    RecalcLayout();
    return true;
}

bool DockManager::FloatControlBar(ControlBar& bar, UiPoint screen)
{
    if (!AddBar(bar))
        return false;
    Record& record = *Find(bar);
    Desktop& desktop = GetDesktop();
    // A floating bar takes its horizontal shape, and the frame is made larger around it: a 200 by
    // 30 bar with frameX 12 and frameY 32 gets a frame of 212 by 62.
    const UiPoint size = bar.GetFixedSize(true);
    const int32_t frameX = 4 * desktop.GetSystemMetric(kMetricDialogFrameWidth);
    const int32_t frameY = desktop.GetSystemMetric(kMetricCaptionHeight) + 4 * desktop.GetSystemMetric(kMetricDialogFrameHeight);
    if (!record.floatFrame)
    {
        auto frame = std::make_unique<FloatingFrame>(*this, bar);
        WindowCreation creation;
        creation.className = kFrameworkWindowClass;
        creation.text = bar.GetName();
        creation.style = kStylePopup | kStyleCaption | kStyleSystemMenu;
        creation.rect = {screen.x, screen.y, screen.x + size.x + frameX, screen.y + size.y + frameY};
        // On failure the new frame is destroyed as it leaves scope and the record's place is
        // unchanged, though the bar stays managed.
        if (!frame->Create(creation) || !desktop.SetParent(bar.GetHandle(), frame->GetHandle()))
            return false;
        record.floatFrame = std::move(frame);
    }
    else
        desktop.SetWindowPosition(record.floatFrame->GetHandle(), kPlaceTop, screen.x, screen.y,
                                  size.x + frameX, size.y + frameY, kPlaceNoZOrder | kPlaceNoActivate);
    // The position is relative to the floating frame, whose client area the bar fills from its
    // corner.
    desktop.SetWindowPosition(bar.GetHandle(), kPlaceTop, 0, 0, size.x, size.y, kPlaceNoZOrder | kPlaceNoActivate);
    // The record's site, row and offset keep the last docked place, and SaveWorkspace writes them
    // too.
    record.placed = true;
    record.floating = true;
    bar.m_BarStyle = (bar.m_BarStyle & ~kBarAlignMask) | kBarFloating;
    // The row the bar left may now be empty, as floating bars do not count in it.
    CompactRows();
    ApplyVisibility(record);
    RecalcLayout();
    return true;
}

bool DockManager::ShowControlBar(ControlBar& bar, bool show)
{
    Record* record = Find(bar);
    if (!record)
        return false;
    // The bar keeps its site, row and offset while hidden, so showing it brings it back to the
    // same place.
    record->visible = show;
    ApplyVisibility(*record);
    RecalcLayout();
    return true;
}

bool DockManager::DropBar(ControlBar& bar, UiPoint screen)
{
    const Desktop& desktop = GetDesktop();
    UiRect client;
    if (!desktop.GetClientRect(m_Frame, client))
        return false;
    const UiPoint point = desktop.ScreenToClient(m_Frame, screen);
    const UiRect at{screen.x, screen.y, screen.x, screen.y};
    if (client.Contains(point))
    {
        for (int32_t s = 0; s < kDockSiteCount; ++s)
        {
            const DockSite site = DockSite(s);
            if (m_SiteRects[s].Contains(point) && MayDock(bar, site))
                return DockControlBar(bar, site, &at);
        }
        const UiRect inner = m_MainPane;
        // A site without visible bars has a strip of no thickness, so a margin at each edge of the
        // main pane stands for it. Near a corner two margins match and the order here decides: top
        // left goes to the top, or to the left if the bar may not dock at the top.
        const std::pair<DockSite, bool> bands[] = {
            {DockSite::Top, point.y < inner.top + kDockDropBand},
            {DockSite::Bottom, point.y >= inner.bottom - kDockDropBand},
            {DockSite::Left, point.x < inner.left + kDockDropBand},
            {DockSite::Right, point.x >= inner.right - kDockDropBand},
        };
        for (const auto& [site, near] : bands)
        {
            if (near && MayDock(bar, site))
                return DockControlBar(bar, site, &at);
        }
    }
    // Outside the frame, or inside it away from the edges that take the bar, it floats where it
    // was dropped.
    return FloatControlBar(bar, screen);
}

std::vector<const DockManager::Record*> DockManager::RowRecords(DockSite site, int32_t row) const
{
    std::vector<const Record*> records;
    for (const auto& record : m_Records)
    {
        if (record->placed && !record->floating && record->site == site && record->row == row)
            records.push_back(record.get());
    }
    // Ordered by wished offset, not by where the windows stand. Offsets 40, 0 and 40 with orders
    // 1, 2 and 3 come out as orders 2, 1, 3.
    std::stable_sort(records.begin(), records.end(), [](const Record* a, const Record* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->order < b->order;
    });
    return records;
}

int32_t DockManager::GetRowCount(DockSite site) const
{
    int32_t rows = 0;
    for (const auto& record : m_Records)
    {
        // Rows are numbered from 0, so the highest plus one is the count; rows whose bars are
        // hidden are included.
        if (record->placed && !record->floating && record->site == site)
            rows = std::max(rows, record->row + 1);
    }
    return rows;
}

std::vector<ControlBar*> DockManager::GetRow(DockSite site, int32_t row) const
{
    std::vector<ControlBar*> bars;
    for (const Record* record : RowRecords(site, row))
        bars.push_back(record->bar);
    return bars;
}

DockManager::Placement DockManager::GetPlacement(const ControlBar& bar) const
{
    Placement placement;
    const Record* record = Find(bar);
    if (!record)
        return placement;
    placement.placed = record->placed;
    placement.floating = record->floating;
    placement.site = record->site;
    placement.row = record->row;
    placement.offset = record->offset;
    placement.visible = record->visible;
    UiRect rect;
    // The live corner of the frame in screen coordinates, so a frame that was moved is reported
    // where it now stands. Without a frame the default stays.
    if (record->floatFrame && GetDesktop().GetWindowRect(record->floatFrame->GetHandle(), rect))
        placement.floatPosition = {rect.left, rect.top};
    return placement;
}

// Places bars one after another at their wished offsets, moving them as little as needed. Between
// 0 and 300, a bar of 120 at offset 0 ends at 120; one of 100 at offset 250 is drawn back to 200
// and ends at 300; a third of 100 no longer fits and starts a second line at 0.
std::vector<std::vector<DockManager::LinePlace>> DockManager::WrapRow(const std::vector<const Record*>& bars,
                                                                      bool horizontal, int32_t first, int32_t last)
{
    std::vector<std::vector<LinePlace>> lines(1);
    int32_t previousEnd = first;
    for (const Record* record : bars)
    {
        const UiPoint size = record->bar->GetFixedSize(horizontal);
        // A bar longer than its site is cut to it, so its far end stays on the frame.
        const int32_t length = std::min(horizontal ? size.x : size.y, std::max(0, last - first));
        // Not before the end of the previous bar, so bars in a line do not overlap.
        int32_t at = int32_t(std::max<int64_t>(Wide(first) + record->offset, previousEnd));
        if (!lines.back().empty() && int64_t(previousEnd) + length > last)
        {
            // Past the far end even pushed back against the bar before: a line of its own, from the start,
            // so no bar lies off the frame where it cannot be reached. The stored row stays as it was.
            lines.emplace_back();
            at = first;
        }
        else if (int64_t(at) + length > last)
            at = std::max(previousEnd, last - length);
        lines.back().push_back({record, at, length, horizontal ? size.y : size.x});
        previousEnd = at + length;
    }
    // With no bars the one starting line is still empty; dropping it makes a row of hidden bars
    // take no thickness.
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

UiRect DockManager::Layout(const UiRect& client)
{
    m_Retired.clear();
    // A layout asked for while this one is moving windows is answered with the pane of the last
    // finished run, which keeps it from recursing.
    if (m_InLayout)
        return m_MainPane;
    m_InLayout = true;
    Desktop& desktop = GetDesktop();
    auto place = [&desktop](const ControlBar& bar, int32_t x, int32_t y, int32_t w, int32_t h) {
        desktop.SetWindowPosition(bar.GetHandle(), kPlaceTop, x, y, std::max(w, 0), std::max(h, 0),
                                  kPlaceNoZOrder | kPlaceNoActivate);
    };
    UiRect area = client;
    m_StatusRect = {};
    if (m_StatusBar && (desktop.GetStyle(m_StatusBar->GetHandle()) & kStyleVisible) != 0)
    {
        // In a client area shorter than kStatusBarHeight the bar gets what height there is and
        // area ends empty, not negative.
        const int32_t top = std::max(area.top, area.bottom - kStatusBarHeight);
        m_StatusRect = {area.left, top, area.right, area.bottom};
        place(*m_StatusBar, area.left, top, area.Width(), area.bottom - top);
        area.bottom = top;
    }
    // Sites are served in the order of their DockSite values, and each cuts its strip from area,
    // so an earlier site runs the full width or height and a later one fits into what is left.
    for (int32_t s = 0; s < kDockSiteCount; ++s)
    {
        const DockSite site = DockSite(s);
        const bool horizontal = IsHorizontalSite(site);
        auto& bands = m_RowBands[s];
        bands.clear();
        int32_t total = 0;
        const int32_t rows = GetRowCount(site);
        for (int32_t r = 0; r < rows; ++r)
        {
            std::vector<const Record*> bars = RowRecords(site, r);
            // Bars hidden by their record or by their window's style take no room.
            std::erase_if(bars, [&desktop](const Record* record) {
                return !record->visible || (desktop.GetStyle(record->bar->GetHandle()) & kStyleVisible) == 0;
            });
            const int32_t first = horizontal ? area.left : area.top;
            const int32_t last = horizontal ? area.right : area.bottom;
            std::vector<std::vector<LinePlace>> lines = WrapRow(bars, horizontal, first, last);
            // The row's band, across the site, holds all its lines: from the frame's edge inwards.
            const int32_t rowStart = total;
            for (const std::vector<LinePlace>& line : lines)
            {
                // The thickest bar sets the line's thickness, and the others are stretched to it.
                int32_t thickness = 0;
                for (const LinePlace& at : line)
                    thickness = std::max(thickness, at.thickness);
                int32_t start = 0;
                switch (site)
                {
                case DockSite::Top: start = area.top + total; break;
                case DockSite::Bottom: start = area.bottom - total - thickness; break;
                case DockSite::Left: start = area.left + total; break;
                case DockSite::Right: start = area.right - total - thickness; break;
                }
                for (const LinePlace& at : line)
                {
                    if (horizontal)
                        place(*at.record->bar, at.at, start, at.length, thickness);
                    else
                        place(*at.record->bar, start, at.at, thickness, at.length);
                }
                total += thickness;
            }
            // A band is stored even for a row that is all hidden, with equal ends, so that an
            // index in m_RowBands stays the row number that DockControlBar takes from it.
            switch (site)
            {
            case DockSite::Top: bands.emplace_back(area.top + rowStart, area.top + total); break;
            case DockSite::Bottom: bands.emplace_back(area.bottom - total, area.bottom - rowStart); break;
            case DockSite::Left: bands.emplace_back(area.left + rowStart, area.left + total); break;
            case DockSite::Right: bands.emplace_back(area.right - total, area.right - rowStart); break;
            }
        }
        UiRect& siteRect = m_SiteRects[s];
        // siteRect is taken from area before area shrinks. The clamps keep the pane from turning
        // inside out: with top 0, bottom 100 and 130 of bars, area.top stops at 100.
        switch (site)
        {
        case DockSite::Top:
            siteRect = {area.left, area.top, area.right, area.top + total};
            area.top = std::min(area.bottom, area.top + total);
            break;
        case DockSite::Bottom:
            siteRect = {area.left, area.bottom - total, area.right, area.bottom};
            area.bottom = std::max(area.top, area.bottom - total);
            break;
        case DockSite::Left:
            siteRect = {area.left, area.top, area.left + total, area.bottom};
            area.left = std::min(area.right, area.left + total);
            break;
        case DockSite::Right:
            siteRect = {area.right - total, area.top, area.right, area.bottom};
            area.right = std::max(area.left, area.right - total);
            break;
        }
    }
    m_MainPane = area;
    m_InLayout = false;
    return area;
}

void DockManager::RecalcLayout()
{
    // A FrameWindow is asked to lay itself out; for another kind of window its client area goes
    // straight to Layout.
    if (auto* frame = dynamic_cast<FrameWindow*>(WindowObject::FromHandle(m_Frame)))
        frame->RecalcLayout();
    else
    {
        UiRect client;
        if (GetDesktop().GetClientRect(m_Frame, client))
            Layout(client);
    }
}

size_t DockManager::UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache)
{
    size_t updated = 0;
    for (const auto& record : m_Records)
        updated += record->bar->UpdateCommandStates(route, cache);
    if (m_StatusBar)
        updated += m_StatusBar->UpdateCommandStates(route, cache);
    return updated;
}

void DockManager::Dump(std::string& out, int32_t depth) const
{
    // Two spaces for each level of depth.
    const std::string indent(size_t(depth) * 2, ' ');
    out += indent + "main pane " + RectText(m_MainPane) + "\n";
    for (int32_t s = 0; s < kDockSiteCount; ++s)
    {
        const DockSite site = DockSite(s);
        out += indent + "site " + GetDockSiteName(site) + " " + RectText(m_SiteRects[s]) + "\n";
        for (int32_t r = 0; r < GetRowCount(site); ++r)
        {
            out += indent + "  row " + std::to_string(r) + ":";
            for (const Record* record : RowRecords(site, r))
                out += " \"" + record->bar->GetName() + "\"" + (record->visible ? "" : " hidden");
            out += "\n";
        }
    }
    for (const auto& record : m_Records)
    {
        if (record->floating)
        {
            const Placement placement = GetPlacement(*record->bar);
            out += indent + "floating \"" + record->bar->GetName() + "\" at " + std::to_string(placement.floatPosition.x) +
                   "," + std::to_string(placement.floatPosition.y) + (record->visible ? "" : " hidden") + "\n";
        }
        else if (!record->placed)
            out += indent + "unplaced \"" + record->bar->GetName() + "\"\n";
    }
    if (m_StatusBar)
        out += indent + "status bar " + RectText(m_StatusRect) + "\n";
}

void DockManager::SaveWorkspace(Profile& profile) const
{
    int32_t count = 0;
    for (const auto& record : m_Records)
    {
        const std::string name = record->bar->GetName();
        // The name is the key of the section, so a bar without one is not saved, and an unplaced
        // bar has no place to save.
        if (!record->placed || name.empty())
            continue;
        const std::string section = WorkspaceSectionOf(name);
        const Placement placement = GetPlacement(*record->bar);
        profile.WriteInt(section, "Floating", placement.floating ? 1 : 0);
        profile.WriteInt(section, "Site", int32_t(placement.site));
        profile.WriteInt(section, "Row", placement.row);
        profile.WriteInt(section, "Offset", placement.offset);
        profile.WriteInt(section, "Left", placement.floatPosition.x);
        profile.WriteInt(section, "Top", placement.floatPosition.y);
        profile.WriteInt(section, "Visible", placement.visible ? 1 : 0);
        ++count;
    }
    profile.WriteInt(kWorkspaceSection, "Bars", count);
}

size_t DockManager::LoadWorkspace(const Profile& profile, std::vector<std::string>& problems)
{
    size_t placed = 0;
    // A bar may leave the list while it is placed (its window refused); walk a copy.
    for (ControlBar* bar : GetBars())
    {
        const std::string name = bar->GetName();
        if (name.empty() || !Find(*bar))
            continue;
        const std::string section = WorkspaceSectionOf(name);
        auto read = [&](const char* key, int32_t fallback) { return profile.GetInt(section, key, fallback); };
        const int32_t floating = read("Floating", kAbsent);
        const int32_t site = read("Site", kAbsent);
        // Neither key present means nothing was saved for this bar, which is no fault. One missing
        // alone arrives as kAbsent and is refused by the tests below, except Site for a floating
        // bar, which needs none.
        if (floating == kAbsent && site == kAbsent)
            continue;
        const int32_t row = read("Row", 0);
        const int32_t offset = read("Offset", 0);
        const int32_t left = read("Left", 0);
        const int32_t top = read("Top", 0);
        const int32_t visible = read("Visible", 1);
        // The numbers are tested before the record is touched, so a bad entry changes nothing.
        // Site is found to be in range before it is cast to DockSite, and the first fault found is
        // the one reported.
        std::string fault;
        if (floating != 0 && floating != 1)
            fault = "Floating is neither 0 nor 1";
        else if (floating == 0 && (site < 0 || site >= kDockSiteCount))
            fault = "Site is not 0 to 3";
        else if (floating == 0 && !MayDock(*bar, DockSite(site)))
            fault = "the bar may not dock at that site";
        else if (row < 0 || row >= kMaxDockRows)
            fault = "Row is not 0 to " + std::to_string(kMaxDockRows - 1);
        else if (offset < 0 || offset > kMaxWindowExtent)
            fault = "Offset is not 0 to " + std::to_string(kMaxWindowExtent);
        else if (std::abs(Wide(left)) > kMaxWindowExtent || std::abs(Wide(top)) > kMaxWindowExtent)
            fault = "Left or Top is past the window range";
        else if (visible != 0 && visible != 1)
            fault = "Visible is neither 0 nor 1";
        if (!fault.empty())
        {
            problems.push_back(section + ": " + fault + "; the bar stays where it was");
            continue;
        }
        Record& record = *Find(*bar);
        // Set before the bar is placed, because Dock and FloatControlBar show or hide it from this
        // flag.
        record.visible = visible == 1;
        if (floating == 1)
        {
            if (!FloatControlBar(*bar, {left, top}))
                problems.push_back(section + ": no floating frame could be made");
            else
                ++placed;
            continue;
        }
        // Dock runs no layout, so the docked bars share the one after the loop.
        Dock(record, DockSite(site), row, offset, false);
        ++placed;
    }
    RecalcLayout();
    return placed;
}

bool DockManager::SaveBarPlacement(Profile& profile, std::string_view name, const ControlBar& bar) const
{
    const Record* record = Find(bar);
    if (!record || bar.GetHandle() == kNoWindow)
        return false;
    const Desktop& desktop = GetDesktop();
    UiRect rect;
    // A floating bar stores its frame's rectangle, a docked one the rectangle of its whole site,
    // both in screen coordinates.
    if (record->floatFrame)
        desktop.GetWindowRect(record->floatFrame->GetHandle(), rect);
    else if (record->placed)
    {
        const UiRect& site = m_SiteRects[size_t(record->site)];
        const UiPoint corner = desktop.ClientToScreen(m_Frame, {site.left, site.top});
        rect = {corner.x, corner.y, corner.x + site.Width(), corner.y + site.Height()};
    }
    const std::string section = PlacementSectionOf(name);
    bool written = profile.WriteInt(section, "Style", int32_t(bar.GetBarStyle()));
    // The call stands before the test of written, so the remaining keys are still written after
    // one fails.
    written = profile.WriteInt(section, "Top", rect.top) && written;
    written = profile.WriteInt(section, "Left", rect.left) && written;
    written = profile.WriteInt(section, "Bottom", rect.bottom) && written;
    written = profile.WriteInt(section, "Right", rect.right) && written;
    written = profile.WriteInt(section, "Visible", record->visible ? 1 : 0) && written;
    return written;
}

bool DockManager::LoadBarPlacement(const Profile& profile, std::string_view name, ControlBar& bar,
                                   std::vector<std::string>& problems)
{
    if (!AddBar(bar))
        return false;
    const std::string section = PlacementSectionOf(name);
    const int32_t style = profile.GetInt(section, "Style", kAbsent);
    // No Style key means nothing was saved: the answer is false without an entry in problems. The
    // bar is managed from here on all the same.
    if (style == kAbsent)
        return false;
    const int32_t top = profile.GetInt(section, "Top", 0);
    const int32_t left = profile.GetInt(section, "Left", 0);
    const int32_t bottom = profile.GetInt(section, "Bottom", 0);
    const int32_t right = profile.GetInt(section, "Right", 0);
    const int32_t visible = profile.GetInt(section, "Visible", 1);
    const bool floating = (uint32_t(style) & kBarFloating) != 0;
    const std::optional<DockSite> site = DockSiteOfStyle(uint32_t(style));
    std::string fault;
    for (int32_t edge : {top, left, bottom, right})
    {
        if (std::abs(Wide(edge)) > kMaxWindowExtent)
            fault = "an edge is past the window range";
    }
    if (fault.empty() && visible != 0 && visible != 1)
        fault = "Visible is neither 0 nor 1";
    // A floating bar needs no side. Otherwise site is tested for a value before it is read.
    if (fault.empty() && !floating && (!site || !MayDock(bar, *site)))
        fault = "Style names no side the bar may dock at";
    if (!fault.empty())
    {
        problems.push_back(section + ": " + fault + "; the bar stays where it was");
        return false;
    }
    Find(bar)->visible = visible == 1;
    bool placed = false;
    if (floating)
        placed = FloatControlBar(bar, {left, top});
    else
    {
        const UiRect rect{left, top, right, bottom};
        // All four edges 0: the site's usual place.
        const bool none = Wide(left) + top + right + bottom == 0;
        placed = DockControlBar(bar, *site, none ? nullptr : &rect);
    }
    if (placed)
        ShowControlBar(bar, visible == 1);
    return placed;
}

void DockManager::SaveToolBarPlacements(Profile& profile, std::span<ControlBar* const> bars) const
{
    // Null entries and bars without a window are passed over but use up their number, so the bars
    // after them keep theirs.
    for (size_t i = 0; i < bars.size(); ++i)
    {
        if (bars[i] && bars[i]->GetHandle() != kNoWindow)
            SaveBarPlacement(profile, ToolBarProfileName(i), *bars[i]);
    }
}

void DockManager::LoadToolBarPlacements(const Profile& profile, std::span<ControlBar* const> bars,
                                        std::vector<std::string>& problems)
{
    // Uses the same numbering as SaveToolBarPlacements. A bar whose numbers are refused is
    // reported in problems and the loop goes on with the next.
    for (size_t i = 0; i < bars.size(); ++i)
    {
        if (bars[i] && bars[i]->GetHandle() != kNoWindow)
            LoadBarPlacement(profile, ToolBarProfileName(i), *bars[i], problems);
    }
}

void DockManager::SaveToolBarStates(Profile& profile, std::span<ToolBar* const> bars)
{
    for (size_t i = 0; i < bars.size(); ++i)
    {
        if (!bars[i])
            continue;
        // The state is written before the bar is hidden. A bar this manager does not hold is saved
        // too, but ShowControlBar leaves it as it is.
        bars[i]->SaveBarState(profile, kToolBarsSection, ToolBarProfileName(i));
        ShowControlBar(*bars[i], false);
    }
}
} // namespace Platform
