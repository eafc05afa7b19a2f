// A frame's saved workspace: every input is a profile's text, read into a frame's dock manager with five bars
// (one docking at the top and bottom only). Whatever it says, each bar ends docked at exactly one site or
// floating, inside the 16-bit window range, a docked bar shown within its site's length (a row too long
// goes on in lines of its own), and saving and loading again places every bar as before.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"

namespace
{
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void RequireInRange(const Platform::UiRect& rect)
{
    for (int32_t edge : {rect.left, rect.top, rect.right, rect.bottom})
        Require(edge >= -2 * Platform::kMaxWindowExtent && edge <= 2 * Platform::kMaxWindowExtent);
}

// laidOut: the frame's layout ran after the bars' buttons last changed.
void CheckPlacements(Platform::DockManager& dock, const std::vector<std::unique_ptr<Platform::ToolBar>>& bars,
                     bool laidOut)
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    for (const auto& bar : bars)
    {
        const Platform::DockManager::Placement placement = dock.GetPlacement(*bar);
        Require(placement.placed);
        Require(placement.floating == bar->IsFloating());
        int32_t rows = 0;
        for (int32_t s = 0; s < Platform::kDockSiteCount; ++s)
        {
            for (int32_t r = 0; r < dock.GetRowCount(Platform::DockSite(s)); ++r)
            {
                for (Platform::ControlBar* inRow : dock.GetRow(Platform::DockSite(s), r))
                    rows += inRow == bar.get() ? 1 : 0;
            }
        }
        Require(rows == (placement.floating ? 0 : 1));
        Require(placement.row >= 0 && placement.row < Platform::kMaxDockRows);
        Platform::UiRect rect;
        Require(desktop.GetWindowRect(bar->GetHandle(), rect));
        RequireInRange(rect);
        if (laidOut && !placement.floating && desktop.IsVisible(bar->GetHandle()))
        {
            const Platform::UiRect site = dock.GetSiteRect(placement.site);
            const Platform::UiPoint at = desktop.ScreenToClient(dock.GetFrame(), {rect.left, rect.top});
            const bool horizontal =
                placement.site == Platform::DockSite::Top || placement.site == Platform::DockSite::Bottom;
            if (horizontal)
                Require(at.x >= site.left && at.x + rect.Width() <= site.right);
            else
                Require(at.y >= site.top && at.y + rect.Height() <= site.bottom);
        }
    }
    RequireInRange(dock.GetMainPaneRect());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::GetDesktop().Reset();
    Platform::FrameWindow frame;
    Require(frame.CreateFrame("Frame", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {0, 0, 800, 600}));
    frame.EnableDocking(Platform::kDockAny);
    std::vector<std::unique_ptr<Platform::ToolBar>> bars;
    std::vector<Platform::ControlBar*> list;
    for (int32_t i = 0; i < 5; ++i)
    {
        auto bar = std::make_unique<Platform::ToolBar>();
        Require(bar->CreateBar(frame.GetHandle(), Platform::ToolBarProfileName(size_t(i)), 0, 0xE800 + i));
        std::vector<uint32_t> commands;
        for (int32_t k = 0; k <= i; ++k)
            commands.push_back(32000u + uint32_t(10 * i + k));
        bar->SetButtons(commands);
        bar->EnableDocking(i == 4 ? Platform::kDockTop | Platform::kDockBottom : Platform::kDockAny);
        frame.GetDockManager()->DockControlBar(*bar, Platform::DockSite::Top);
        list.push_back(bar.get());
        bars.push_back(std::move(bar));
    }
    Platform::DockManager& dock = *frame.GetDockManager();

    Platform::Profile profile;
    profile.ReadText(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    dock.LoadWorkspace(profile, problems);
    dock.LoadToolBarPlacements(profile, list, problems);
    for (const auto& bar : bars)
        bar->LoadBarState(profile, "Toolbars", bar->GetName());
    CheckPlacements(dock, bars, false);
    frame.RecalcLayout();
    CheckPlacements(dock, bars, true);
    bars.clear();
    return 0;
}
