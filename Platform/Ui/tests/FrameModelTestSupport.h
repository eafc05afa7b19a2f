// A frame whose handlers answer the update pass from a few flags, with the menu, accelerators, tool
// bars and status bar an editor frame puts into it: the fixture of the menu, bar, docking and driver tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Platform/System/Clock.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/UiDriver.h"

namespace UiTest
{
// ModelFrame runs a command for each id from kNew up to kUnhandled - 1, so an id added here counts
// as handled unless it is kUnhandled or above.
constexpr uint32_t kNew = 100;
constexpr uint32_t kSave = 101;
constexpr uint32_t kGrid = 102;
constexpr uint32_t kUndo = 103;
// The three modes must stay consecutive, with kSelectMode lowest and kRotateMode highest, because
// ModelFrame tests and updates them as one range.
constexpr uint32_t kSelectMode = 200;
constexpr uint32_t kMoveMode = 201;
constexpr uint32_t kRotateMode = 202;
constexpr uint32_t kSnapMenu = 300;
constexpr uint32_t kSnapHalf = 301;
constexpr uint32_t kSnapWhole = 302;
constexpr uint32_t kCapsIndicator = 400;
constexpr uint32_t kNumIndicator = 401;
// No target has a handler for it.
constexpr uint32_t kUnhandled = 999;

// The first number is the depth. Rows deeper than a popup belong to it until the depth falls back:
// "&Mode" sits at depth 1, its three entries at 2, and "&Edit" at 0 starts the next top-level
// menu.
inline constexpr Platform::MenuTemplateItem kFrameMenu[] = {
    {0, 0, "&File", Platform::kMenuItemPopup},
    {1, kNew, "&New\tCtrl+N"},
    {1, kSave, "&Save\tCtrl+S"},
    {1, 0, "", Platform::kMenuItemSeparator},
    {1, kUnhandled, "E&xit"},
    {0, 0, "&View", Platform::kMenuItemPopup},
    {1, kGrid, "&Grid"},
    {1, 0, "&Mode", Platform::kMenuItemPopup},
    {2, kSelectMode, "&Select"},
    {2, kMoveMode, "&Move"},
    {2, kRotateMode, "&Rotate"},
    {0, 0, "&Edit", Platform::kMenuItemPopup},
    {1, kUndo, "&Undo"},
};

// The profile's folder for one test.
struct TemporaryDirectoryForProfile
{
    // The member is built before this body runs, so the folder has its path by now.
    TemporaryDirectoryForProfile() { Platform::SetConfigurationFolder(folder.GetPath()); }
    // This body runs before the member is destroyed, so the profile stops pointing at the folder
    // before the folder object goes.
    ~TemporaryDirectoryForProfile() { Platform::SetConfigurationFolder({}); }
    Platform::TemporaryDirectory folder;
};

// Tests set the public fields and then run an update pass. The handlers read the fields afresh
// each time, so a change shows up only with the next update.
class ModelFrame : public Platform::FrameWindow
{
  public:
    static const Platform::MessageMapBase* ThisMessageMap()
    {
        using Platform::CommandUpdate;
        using Map = Platform::MessageMap<ModelFrame>;
        // Built once, on the first call, and chained to the FrameWindow map, where the search goes
        // on for what has no entry here.
        static const Map map(Platform::FrameWindow::ThisMessageMap(),
                             {
                                 Map::CommandRange(kNew, kUnhandled - 1,
                                                   [](ModelFrame& self, uint32_t id) {
                                                       // A missing key starts at zero, so the first run of
                                                       // a command leaves 1.
                                                       ++self.ran[id];
                                                       // The grid starts as true, so the first kGrid
                                                       // command clears the check mark and the second sets
                                                       // it again.
                                                       if (id == kGrid)
                                                           self.grid = !self.grid;
                                                       if (id >= kSelectMode && id <= kRotateMode)
                                                           self.mode = id;
                                                   }),
                                 Map::Update(kSave, [](ModelFrame& self, CommandUpdate& u) { u.Enable(self.saveEnabled); }),
                                 Map::Update(kGrid, [](ModelFrame& self, CommandUpdate& u) { u.SetCheck(self.grid ? 1 : 0); }),
                                 Map::Update(kUndo, [](ModelFrame& self, CommandUpdate& u) { u.SetText(self.undoText); }),
                                 Map::UpdateRange(kSelectMode, kRotateMode,
                                                  [](ModelFrame& self, CommandUpdate& u) {
                                                      // Gives the three modes one check between them: with
                                                      // mode at 201, ids 200 and 202 get 0 and 201 gets 1.
                                                      u.SetCheck(self.mode == u.GetId() ? 1 : 0);
                                                  }),
                                 Map::Update(kCapsIndicator, [](ModelFrame& self, CommandUpdate& u) { u.Enable(self.caps); }),
                             });
        return &map;
    }
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Looks the id up with find() so that asking adds no entry to ran; a command that never ran
    // gives 0.
    int32_t Ran(uint32_t id) const
    {
        const auto found = ran.find(id);
        return found == ran.end() ? 0 : found->second;
    }

    std::map<uint32_t, int32_t> ran;
    bool saveEnabled = false;
    bool grid = true;
    bool caps = false;
    uint32_t mode = kMoveMode;
    // The update handler puts this in place of the "&Undo" title from kFrameMenu.
    std::string undoText = "&Undo Move";
};

// The desktop and the resources are global, so they are emptied both before and after each test to
// keep one test's windows out of the next.
class FrameModelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::GetResources().Clear();
    }
    void TearDown() override
    {
        // The bars were created with the frame as parent, so their objects go first, then the
        // frame, and the desktop they live on is reset last.
        bars.clear();
        frame.reset();
        Platform::GetDesktop().Reset();
        Platform::GetResources().Clear();
    }

    // A captioned frame whose client area is 640 x 480 at screen (106, 125), with a main pane.
    ModelFrame& MakeFrame(uint32_t sides = Platform::kDockAny)
    {
        frame = std::make_unique<ModelFrame>();
        // The borders take 6 on the left, right and bottom, and the top takes 25: 652 x 511
        // outside leaves 640 x 480 inside, starting at 100 + 6 and 100 + 25.
        const Platform::UiRect outer{100, 100, 100 + 640 + 12, 100 + 480 + 31};
        EXPECT_TRUE(frame->CreateFrame("Model", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, outer));
        Platform::WindowCreation pane;
        pane.parent = frame->GetHandle();
        pane.style = Platform::kStyleChild | Platform::kStyleVisible;
        pane.id = Platform::kFirstPaneId;
        pane.text = "view";
        // The pane is a bare desktop window without a window object. It appears after the frame
        // got its size, so RecalcLayout() below has to place it.
        EXPECT_NE(Platform::GetDesktop().CreateWindow(pane), Platform::kNoWindow);
        frame->EnableDocking(sides);
        frame->RecalcLayout();
        return *frame;
    }

    // Call MakeFrame() first: frame is empty until then.
    Platform::DockManager& Dock() { return *frame->GetDockManager(); }

    Platform::ToolBar& MakeToolBar(std::string name, std::vector<uint32_t> commands, uint32_t sides = Platform::kDockAny)
    {
        auto bar = std::make_unique<Platform::ToolBar>();
        // The bar joins the list only at the end, so size() is its index: the first gets 0xE800,
        // the second 0xE801, and no two bars of a test share an id.
        EXPECT_TRUE(bar->CreateBar(frame->GetHandle(), name, Platform::kBarTooltips, 0xE800 + int32_t(bars.size())));
        bar->SetButtons(commands);
        bar->EnableDocking(sides);
        // Taken before the move. The bar itself stays where it is on the heap, so the reference
        // holds until TearDown(), even when the vector grows.
        auto& made = *bar;
        bars.push_back(std::move(bar));
        return made;
    }

    // Client coordinates of the frame for a window's rectangle.
    Platform::UiRect InFrame(Platform::WindowId window) const
    {
        Platform::UiRect rect;
        Platform::GetDesktop().GetWindowRect(window, rect);
        // Only the corner is converted and the size is added back: a 640 x 480 window at screen
        // (106, 125) gives {0, 0, 640, 480}.
        const Platform::UiPoint corner = Platform::GetDesktop().ScreenToClient(frame->GetHandle(), {rect.left, rect.top});
        return {corner.x, corner.y, corner.x + rect.Width(), corner.y + rect.Height()};
    }

    Platform::FakeClock clock;
    // Takes the address of clock, so clock has to be declared before it.
    Platform::UiDriver driver{Platform::GetDesktop(), &clock};
    std::unique_ptr<ModelFrame> frame;
    std::vector<std::unique_ptr<Platform::ControlBar>> bars;
};
// The frame with kFrameMenu as its menu bar.
class MenuFrameTest : public FrameModelTest
{
  protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        menu = Platform::Menu::FromTemplate(kFrameMenu);
        MakeFrame().SetMenu(menu.get());
    }
    void TearDown() override
    {
        // The frame holds only a plain pointer to the menu, so the base class destroys the frame
        // before the menu is released.
        FrameModelTest::TearDown();
        menu.reset();
    }

    std::unique_ptr<Platform::Menu> menu;
};
} // namespace UiTest
