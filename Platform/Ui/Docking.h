// The dock manager of a frame: four sites along its client area's sides (top, bottom, left, right),
// each holding rows of bars (row 0 at the frame's edge, bars along a row at their offsets, pushed
// along so none overlaps the one before; a bar that then would pass the site's far end starts a line
// of its own inside the row, at the site's start), floating bars in frames of their own, and the
// status bar along the bottom edge. Layout gives the main pane whatever the status bar and the sites
// leave.
//
// The workspace is kept in the profile: section "Workspace" counts the bars, "Workspace\<bar name>"
// holds a bar's "Floating", "Site", "Row", "Offset", "Left", "Top" and "Visible". A tool bar's
// placement is kept under "Toolbars\<name>" ("Style", "Top", "Left", "Bottom", "Right", "Visible"),
// its buttons' order under "Toolbars" with its name; a frame's tool bars are named "Toolbar %d" by
// their position in its list. The profile is outside input: an entry out of range, or of a site the
// bar may not dock at, is refused whole and told in the problems; the bar stays where it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/ControlBars.h"

namespace Platform
{
enum class DockSite : uint8_t
{
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
};
constexpr int32_t kDockSiteCount = 4;
// The kDock... side of a site, and the site of a style's side (none unless exactly one is named).
uint32_t DockSideOf(DockSite site);
std::optional<DockSite> DockSiteOfStyle(uint32_t style);
const char* GetDockSiteName(DockSite site);

// Rows a site may hold; the profile's row numbers stay below it.
constexpr int32_t kMaxDockRows = 64;
// A bar let go within this many pixels of a client edge docks at that side.
constexpr int32_t kDockDropBand = 24;

// "Toolbar %d" of a frame's tool bar at that position in its list.
std::string ToolBarProfileName(size_t index);

class DockManager
{
  public:
    explicit DockManager(WindowId frame, uint32_t sides = kDockAny);
    ~DockManager();
    DockManager(const DockManager&) = delete;
    DockManager& operator=(const DockManager&) = delete;

    WindowId GetFrame() const { return m_Frame; }
    void SetSides(uint32_t sides) { m_Sides = sides & kDockAny; }
    uint32_t GetSides() const { return m_Sides; }

    // The bar (a child of the frame) comes under the manager, not yet placed. False for a bar of
    // another manager or without a window.
    bool AddBar(ControlBar& bar);
    void RemoveBar(ControlBar& bar);
    // Along the bottom edge, shown; hiding its window gives the space back.
    void SetStatusBar(StatusBar* bar);
    StatusBar* GetStatusBar() const { return m_StatusBar; }
    std::vector<ControlBar*> GetBars() const;

    // Docks at the site (allowed by the frame and the bar). With a screen rectangle the bar goes into
    // the row its near edge falls in (a new row past the last) at its offset along the site; without
    // one it opens a new row inside the others.
    bool DockControlBar(ControlBar& bar, DockSite site, const UiRect* screenRect = nullptr);
    // Docks bar in the row of leftOf, just after it.
    bool DockControlBarLeftOf(ControlBar& bar, ControlBar& leftOf);
    // Into a floating frame whose outer top-left is the screen point.
    bool FloatControlBar(ControlBar& bar, UiPoint screen);
    bool ShowControlBar(ControlBar& bar, bool show);
    // Where a dragged bar is let go: the site under the point, or the side whose band holds it, else
    // floating there.
    bool DropBar(ControlBar& bar, UiPoint screen);

    // Places the status bar and the sites' bars inside the frame's client rectangle; answers the
    // main pane's rectangle.
    UiRect Layout(const UiRect& client);
    // Has the frame lay itself out again.
    void RecalcLayout();
    UiRect GetSiteRect(DockSite site) const { return m_SiteRects[size_t(site)]; }
    UiRect GetMainPaneRect() const { return m_MainPane; }

    struct Placement
    {
        bool placed = false;
        bool floating = false;
        DockSite site = DockSite::Top;
        int32_t row = 0;
        int32_t offset = 0;
        UiPoint floatPosition; // screen, outer top-left of the floating frame
        bool visible = true;
    };
    Placement GetPlacement(const ControlBar& bar) const;
    int32_t GetRowCount(DockSite site) const;
    // The row's bars in their order along it.
    std::vector<ControlBar*> GetRow(DockSite site, int32_t row) const;

    // Every bar's and the status bar's update pass; answers the commands updated.
    size_t UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache = nullptr);
    void Dump(std::string& out, int32_t depth) const;

    void SaveWorkspace(Profile& profile) const;
    // Answers the number of bars placed from the profile.
    size_t LoadWorkspace(const Profile& profile, std::vector<std::string>& problems);
    bool SaveBarPlacement(Profile& profile, std::string_view name, const ControlBar& bar) const;
    // False (the bar unchanged) when nothing is kept under the name or the entry is refused.
    bool LoadBarPlacement(const Profile& profile, std::string_view name, ControlBar& bar,
                          std::vector<std::string>& problems);
    // The frame's tool bars by their list positions; a bar without a window is passed over.
    void SaveToolBarPlacements(Profile& profile, std::span<ControlBar* const> bars) const;
    void LoadToolBarPlacements(const Profile& profile, std::span<ControlBar* const> bars,
                               std::vector<std::string>& problems);
    // Each tool bar's buttons under "Toolbars", then the bar hidden.
    void SaveToolBarStates(Profile& profile, std::span<ToolBar* const> bars);

  private:
    class FloatingFrame;
    struct Record
    {
        ControlBar* bar = nullptr;
        bool placed = false;
        bool floating = false;
        DockSite site = DockSite::Top;
        int32_t row = 0;
        int32_t offset = 0;
        bool visible = true;
        // Among bars at one offset of a row, the one docked later comes after.
        uint64_t order = 0;
        std::unique_ptr<FloatingFrame> floatFrame;
    };

    Record* Find(const ControlBar& bar);
    const Record* Find(const ControlBar& bar) const;
    bool MayDock(const ControlBar& bar, DockSite site) const;
    void Unfloat(Record& record);
    void Dock(Record& record, DockSite site, int32_t row, int32_t offset, bool newRow);
    void CompactRows();
    void ApplyVisibility(Record& record);
    std::vector<const Record*> RowRecords(DockSite site, int32_t row) const;
    // Where a row's bars go along the site: lines across it, the next line taking a bar that does not fit.
    struct LinePlace
    {
        const Record* record = nullptr;
        int32_t at = 0;
        int32_t length = 0;
        int32_t thickness = 0;
    };
    static std::vector<std::vector<LinePlace>> WrapRow(const std::vector<const Record*>& bars, bool horizontal,
                                                       int32_t first, int32_t last);

    WindowId m_Frame;
    uint32_t m_Sides;
    std::vector<std::unique_ptr<Record>> m_Records; // in the order the bars came
    // Floating frames of bars that left while their windows went; destroyed at the next layout.
    std::vector<std::unique_ptr<FloatingFrame>> m_Retired;
    // Each site's rows across it, client coordinates, from the last layout.
    std::vector<std::pair<int32_t, int32_t>> m_RowBands[kDockSiteCount];
    uint64_t m_NextOrder = 0;
    StatusBar* m_StatusBar = nullptr;
    UiRect m_SiteRects[kDockSiteCount];
    UiRect m_StatusRect;
    UiRect m_MainPane;
    bool m_InLayout = false;
};
} // namespace Platform
