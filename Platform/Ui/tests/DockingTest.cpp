#include <gtest/gtest.h>

#include "FrameModelTestSupport.h"

using namespace Platform;
using namespace UiTest;

namespace
{
class DockingTest : public FrameModelTest
{
  protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        MakeFrame();
    }

    // Bars of three, two and one buttons: 2 + 8 + 3 x 23 + 2 = 81, 58, 35 wide, 26 high.
    void MakeBars()
    {
        a = &MakeToolBar("A", {kNew, kSave, kGrid});
        b = &MakeToolBar("B", {kSelectMode, kMoveMode});
        c = &MakeToolBar("C", {kUndo});
        d = &MakeToolBar("D", {kRotateMode});
    }

    ToolBar* a = nullptr;
    ToolBar* b = nullptr;
    ToolBar* c = nullptr;
    ToolBar* d = nullptr;
};

TEST_F(DockingTest, RowsDockLeftOfFloatingAndHidingLeaveTheMainPaneTheRest)
{
    MakeBars();
    ASSERT_EQ(a->GetFixedSize(true), (UiPoint{81, 26}));
    ASSERT_TRUE(Dock().DockControlBar(*a, DockSite::Top));
    ASSERT_TRUE(Dock().DockControlBarLeftOf(*b, *a));
    ASSERT_TRUE(Dock().DockControlBar(*c, DockSite::Top));
    ASSERT_TRUE(Dock().DockControlBar(*d, DockSite::Left));

    EXPECT_EQ(Dock().GetRowCount(DockSite::Top), 2);
    EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), (std::vector<ControlBar*>{a, b}));
    EXPECT_EQ(InFrame(a->GetHandle()), (UiRect{0, 0, 81, 26}));
    EXPECT_EQ(InFrame(b->GetHandle()), (UiRect{81, 0, 81 + 58, 26}));
    EXPECT_EQ(InFrame(c->GetHandle()), (UiRect{0, 26, 35, 52}));
    // A vertical bar: its buttons stacked, 27 wide.
    EXPECT_EQ(InFrame(d->GetHandle()), (UiRect{0, 52, 27, 52 + 2 + 8 + 22 + 2}));
    EXPECT_FALSE(d->IsHorizontal());
    EXPECT_EQ(Dock().GetSiteRect(DockSite::Top), (UiRect{0, 0, 640, 52}));
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{27, 52, 640, 480}));
    const WindowId pane = GetDesktop().GetChildWithId(frame->GetHandle(), kFirstPaneId);
    EXPECT_EQ(InFrame(pane), (UiRect{27, 52, 640, 480}));

    // Hidden, the second row gives its space back; shown again, it takes it.
    Dock().ShowControlBar(*c, false);
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{27, 26, 640, 480}));
    EXPECT_FALSE(GetDesktop().IsVisible(c->GetHandle()));
    Dock().ShowControlBar(*c, true);
    EXPECT_EQ(frame->GetMainPaneRect().top, 52);

    // Floating: a frame of its own at the point, the row gone.
    ASSERT_TRUE(Dock().FloatControlBar(*c, {400, 300}));
    EXPECT_EQ(Dock().GetRowCount(DockSite::Top), 1);
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{27, 26, 640, 480}));
    const WindowId floatFrame = GetDesktop().GetParent(c->GetHandle());
    EXPECT_NE(floatFrame, frame->GetHandle());
    EXPECT_EQ(GetDesktop().GetTopLevel(c->GetHandle()), floatFrame);
    UiRect outer;
    GetDesktop().GetWindowRect(floatFrame, outer);
    EXPECT_EQ(outer, (UiRect{400, 300, 400 + 35 + 12, 300 + 26 + 31}));
    EXPECT_TRUE(c->IsFloating());
    // The frame stays the active window: a floating bar does not take the activation.
    EXPECT_EQ(GetDesktop().GetActiveWindow(), frame->GetHandle());
    // Closing the floating frame hides the bar.
    GetDesktop().SendMessage(floatFrame, kMessageClose, 0, 0);
    EXPECT_FALSE(GetDesktop().IsVisible(c->GetHandle()));
    EXPECT_TRUE(GetDesktop().IsWindow(c->GetHandle()));
    Dock().ShowControlBar(*c, true);
    EXPECT_TRUE(GetDesktop().IsVisible(c->GetHandle()));
    // Docked again, back in the frame.
    ASSERT_TRUE(Dock().DockControlBar(*c, DockSite::Bottom));
    EXPECT_EQ(GetDesktop().GetParent(c->GetHandle()), frame->GetHandle());
    EXPECT_FALSE(GetDesktop().IsWindow(floatFrame));
    EXPECT_EQ(InFrame(c->GetHandle()), (UiRect{0, 480 - 26, 35, 480}));
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{27, 26, 640, 480 - 26}));
}

TEST_F(DockingTest, ASiteTheFrameOrTheBarRefusesIsNotDockedAt)
{
    MakeBars();
    frame->EnableDocking(kDockTop | kDockBottom);
    EXPECT_FALSE(Dock().DockControlBar(*a, DockSite::Left));
    a->EnableDocking(kDockBottom);
    EXPECT_FALSE(Dock().DockControlBar(*a, DockSite::Top));
    EXPECT_TRUE(Dock().DockControlBar(*a, DockSite::Bottom));
    EXPECT_FALSE(Dock().DockControlBarLeftOf(*b, *c)); // c is placed nowhere
}

TEST_F(DockingTest, DraggingTheGripperDocksAtTheSideLetGoNearOrFloats)
{
    MakeBars();
    Dock().DockControlBar(*a, DockSite::Top);
    Dock().DockControlBar(*b, DockSite::Top);
    const UiPoint gripper = GetDesktop().ClientToScreen(a->GetHandle(), {3, 10});
    const UiPoint frameOrigin = GetDesktop().ClientToScreen(frame->GetHandle(), {0, 0});

    // Let go over the middle of the frame: floating there.
    driver.Drag(gripper, {frameOrigin.x + 300, frameOrigin.y + 250});
    EXPECT_TRUE(Dock().GetPlacement(*a).floating);
    EXPECT_EQ(Dock().GetPlacement(*a).floatPosition, (UiPoint{frameOrigin.x + 300, frameOrigin.y + 250}));

    // Near the right edge: docked there, standing.
    Dock().DockControlBar(*a, DockSite::Top);
    driver.Drag(GetDesktop().ClientToScreen(a->GetHandle(), {3, 10}), {frameOrigin.x + 630, frameOrigin.y + 200});
    EXPECT_EQ(Dock().GetPlacement(*a).site, DockSite::Right);
    EXPECT_FALSE(Dock().GetPlacement(*a).floating);
    EXPECT_FALSE(a->IsHorizontal());

    // Over the top site's only row, after b: into that row.
    driver.Drag(GetDesktop().ClientToScreen(a->GetHandle(), {10, 3}), {frameOrigin.x + 200, frameOrigin.y + 5});
    EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), (std::vector<ControlBar*>{b, a}));
    EXPECT_EQ(InFrame(a->GetHandle()).left, 200);

    // A press on a button is no drag.
    driver.Drag(GetDesktop().ClientToScreen(a->GetHandle(), {20, 10}), {frameOrigin.x + 300, frameOrigin.y + 250});
    EXPECT_FALSE(Dock().GetPlacement(*a).floating);
}

TEST_F(DockingTest, AWorkspaceComesBackAsSavedAndToolBarsKeepTheirNumberedPlacements)
{
    TemporaryDirectoryForProfile folder;
    Profile profile;
    ASSERT_TRUE(profile.Open("Maker", "Workspace"));
    MakeBars();
    Dock().DockControlBar(*a, DockSite::Top);
    Dock().DockControlBarLeftOf(*b, *a);
    Dock().FloatControlBar(*c, {500, 400});
    Dock().DockControlBar(*d, DockSite::Right);
    Dock().ShowControlBar(*d, false);
    Dock().SaveWorkspace(profile);
    ControlBar* const list[] = {a, b, c};
    Dock().SaveToolBarPlacements(profile, list);
    EXPECT_EQ(profile.GetInt("Workspace", "Bars", 0), 4);
    EXPECT_EQ(profile.GetInt("Toolbars\\Toolbar 2", "Style", 0) & kBarFloating, kBarFloating);
    EXPECT_EQ(profile.GetInt("Toolbars\\Toolbar 2", "Left", 0), 500);
    EXPECT_EQ(profile.GetInt("Toolbars\\Toolbar 0", "Style", 0) & kBarAlignMask, int32_t(kDockTop));

    // A new frame with the same bars, all on the left, takes the saved places.
    bars.clear();
    frame.reset();
    MakeFrame();
    MakeBars();
    for (ToolBar* bar : {a, b, c, d})
        Dock().DockControlBar(*bar, DockSite::Left);
    std::vector<std::string> problems;
    EXPECT_EQ(Dock().LoadWorkspace(profile, problems), 4u);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), (std::vector<ControlBar*>{a, b}));
    EXPECT_EQ(InFrame(b->GetHandle()).left, 81);
    EXPECT_TRUE(Dock().GetPlacement(*c).floating);
    EXPECT_EQ(Dock().GetPlacement(*c).floatPosition, (UiPoint{500, 400}));
    EXPECT_EQ(Dock().GetPlacement(*d).site, DockSite::Right);
    EXPECT_FALSE(GetDesktop().IsVisible(d->GetHandle()));
    EXPECT_EQ(Dock().GetRowCount(DockSite::Left), 0);
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{0, 26, 640, 480}));

    // The numbered placements alone put c back floating and a on top.
    for (ToolBar* bar : {a, b, c})
        Dock().DockControlBar(*bar, DockSite::Bottom);
    ControlBar* const again[] = {a, b, c};
    Dock().LoadToolBarPlacements(profile, again, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(Dock().GetPlacement(*c).floating);
    EXPECT_EQ(Dock().GetPlacement(*c).floatPosition, (UiPoint{500, 400}));
    EXPECT_EQ(Dock().GetPlacement(*a).site, DockSite::Top);
    // Both were saved with the top site's rectangle: docked by it, b goes into a's row.
    EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), (std::vector<ControlBar*>{a, b}));
}

TEST_F(DockingTest, DamagedWorkspaceEntriesAreRefusedAndTheBarStaysWhereItWas)
{
    MakeBars();
    a->EnableDocking(kDockTop | kDockBottom);
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"site past the four", "[Workspace\\A]\nFloating=0\nSite=7\n"},
        {"negative site", "[Workspace\\A]\nFloating=0\nSite=-1\n"},
        {"a side the bar may not take", "[Workspace\\A]\nFloating=0\nSite=2\n"},
        {"row past the rows", "[Workspace\\A]\nFloating=0\nSite=0\nRow=64\n"},
        {"negative row", "[Workspace\\A]\nFloating=0\nSite=0\nRow=-3\n"},
        {"offset past 16 bits", "[Workspace\\A]\nFloating=0\nSite=0\nOffset=40000\n"},
        {"floating flag 2", "[Workspace\\A]\nFloating=2\nSite=0\n"},
        {"floating far away", "[Workspace\\A]\nFloating=1\nLeft=99999\nTop=0\n"},
        {"floating at the most negative", "[Workspace\\A]\nFloating=1\nLeft=-2147483648\n"},
        {"visible 3", "[Workspace\\A]\nFloating=0\nSite=0\nVisible=3\n"},
        {"placement of no side", "[Toolbars\\A]\nStyle=0\n"},
        {"placement of two sides", "[Toolbars\\A]\nStyle=12288\n"},
        {"placement edge past 16 bits", "[Toolbars\\A]\nStyle=8192\nTop=70000\n"},
    };
    for (const Case& entry : cases)
    {
        Dock().DockControlBar(*a, DockSite::Bottom);
        Profile profile;
        profile.ReadText(entry.text);
        std::vector<std::string> problems;
        EXPECT_EQ(Dock().LoadWorkspace(profile, problems), 0u) << entry.name;
        EXPECT_FALSE(Dock().LoadBarPlacement(profile, "A", *a, problems)) << entry.name;
        ASSERT_EQ(problems.size(), 1u) << entry.name;
        EXPECT_NE(problems[0].find("the bar stays where it was"), std::string::npos) << problems[0];
        const DockManager::Placement placement = Dock().GetPlacement(*a);
        EXPECT_FALSE(placement.floating) << entry.name;
        EXPECT_EQ(placement.site, DockSite::Bottom) << entry.name;
        EXPECT_TRUE(GetDesktop().IsVisible(a->GetHandle())) << entry.name;
    }
    // Nothing kept for a bar is no problem at all.
    Profile empty;
    std::vector<std::string> problems;
    EXPECT_EQ(Dock().LoadWorkspace(empty, problems), 0u);
    EXPECT_FALSE(Dock().LoadBarPlacement(empty, "A", *a, problems));
    EXPECT_TRUE(problems.empty());
}
} // namespace

namespace
{
// A bar whose face is taller than the frame: a dialog's.
class TallBar : public ControlBar
{
  public:
    UiPoint GetFixedSize(bool) const override { return {120, 900}; }
};

TEST_F(DockingTest, ABarLongerThanItsSiteIsCutToItSoItsFarEndStaysOnTheFrame)
{
    TallBar tall;
    ASSERT_TRUE(tall.CreateBar(frame->GetHandle(), "Tall", 0, 0xE850));
    tall.EnableDocking(kDockRight);
    ASSERT_TRUE(Dock().AddBar(tall));
    ASSERT_TRUE(Dock().DockControlBar(tall, DockSite::Right));
    frame->RecalcLayout();
    UiRect client;
    frame->GetClientRect(client);
    const UiRect placed = InFrame(tall.GetHandle());
    const UiRect site = Dock().GetSiteRect(DockSite::Right);
    EXPECT_EQ(placed.Width(), 120);
    EXPECT_EQ(placed.top, site.top);
    EXPECT_EQ(placed.bottom, site.bottom) << "the whole site, not the face's 900";
    EXPECT_LE(placed.bottom, client.bottom);
    Dock().RemoveBar(tall);
}

// A bar of a face of any size, the same lying or standing.
class SizedBar : public ControlBar
{
  public:
    explicit SizedBar(UiPoint size) : m_Size(size) {}
    UiPoint GetFixedSize(bool) const override { return m_Size; }

  private:
    UiPoint m_Size;
};

class DockWrapTest : public DockingTest
{
  protected:
    // Bars of these faces docked one after the other into the site's first row.
    std::vector<ControlBar*> DockRow(const std::vector<UiPoint>& faces, DockSite site = DockSite::Top)
    {
        std::vector<ControlBar*> row;
        for (const UiPoint& face : faces)
        {
            auto bar = std::make_unique<SizedBar>(face);
            EXPECT_TRUE(bar->CreateBar(frame->GetHandle(), "Sized " + std::to_string(bars.size()), 0,
                                       0xE860 + int32_t(bars.size())));
            bar->EnableDocking(kDockAny);
            EXPECT_TRUE(row.empty() ? Dock().DockControlBar(*bar, site)
                                    : Dock().DockControlBarLeftOf(*bar, *row.back()));
            row.push_back(bar.get());
            bars.push_back(std::move(bar));
        }
        return row;
    }

    // A new frame with no bars.
    void Afresh()
    {
        FrameModelTest::TearDown();
        FrameModelTest::SetUp();
        MakeFrame();
    }
};

// The top site is 640 wide: a bar that would pass its right edge starts a line of its own in the row, at its
// left, the line as thick as its own bars; a bar wider than the site is cut to it, alone on its line.
TEST_F(DockWrapTest, ABarThatDoesNotFitInItsRowStartsALineOfItsOwnAndNoneLiesPastTheFrame)
{
    struct Case
    {
        const char* what;
        std::vector<UiPoint> faces;
        std::vector<UiRect> placed;
    };
    const Case cases[] = {
        {"three that fit", {{200, 26}, {200, 26}, {240, 26}}, {{0, 0, 200, 26}, {200, 0, 400, 26}, {400, 0, 640, 26}}},
        {"one a pixel too long",
         {{200, 26}, {200, 26}, {241, 26}},
         {{0, 0, 200, 26}, {200, 0, 400, 26}, {0, 26, 241, 52}}},
        {"a thicker one wrapped", {{200, 26}, {500, 40}}, {{0, 0, 200, 26}, {0, 26, 500, 66}}},
        {"one wider than the row after another",
         {{200, 26}, {900, 26}, {100, 26}},
         {{0, 0, 200, 26}, {0, 26, 640, 52}, {0, 52, 100, 78}}},
        {"one wider than the row first", {{900, 26}, {100, 26}}, {{0, 0, 640, 26}, {0, 26, 100, 52}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::vector<ControlBar*> row = DockRow(test.faces);
        EXPECT_EQ(Dock().GetRowCount(DockSite::Top), 1) << "the lines are one row";
        EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), row);
        for (size_t i = 0; i < row.size(); ++i)
        {
            EXPECT_EQ(InFrame(row[i]->GetHandle()), test.placed[i]) << "bar " << i;
            EXPECT_EQ(Dock().GetPlacement(*row[i]).row, 0);
        }
        const int32_t bottom = test.placed.back().bottom;
        EXPECT_EQ(Dock().GetSiteRect(DockSite::Top), (UiRect{0, 0, 640, bottom}));
        EXPECT_EQ(frame->GetMainPaneRect().top, bottom);
        Afresh();
    }
}

TEST_F(DockWrapTest, AWrappedRowKeepsItsPlaceAmongRowsAtEachSiteAndComesTogetherInAWiderFrame)
{
    const std::vector<ControlBar*> top = DockRow({{400, 26}, {400, 26}});
    MakeBars();
    ASSERT_TRUE(Dock().DockControlBar(*c, DockSite::Top));
    // The second row comes after both lines of the first.
    EXPECT_EQ(InFrame(top[1]->GetHandle()), (UiRect{0, 26, 400, 52}));
    EXPECT_EQ(InFrame(c->GetHandle()), (UiRect{0, 52, 35, 78}));
    // At the bottom the lines go inwards from the frame's edge too.
    const std::vector<ControlBar*> bottom = DockRow({{400, 26}, {400, 26}}, DockSite::Bottom);
    EXPECT_EQ(InFrame(bottom[0]->GetHandle()), (UiRect{0, 454, 400, 480}));
    EXPECT_EQ(InFrame(bottom[1]->GetHandle()), (UiRect{0, 428, 400, 454}));
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{0, 78, 640, 428}));

    // A bar let go over the wrapped line goes into the row it belongs to, not the next.
    ASSERT_TRUE(Dock().DockControlBar(*a, DockSite::Right));
    const UiPoint frameOrigin = GetDesktop().ClientToScreen(frame->GetHandle(), {0, 0});
    driver.Drag(GetDesktop().ClientToScreen(a->GetHandle(), {10, 3}), {frameOrigin.x + 450, frameOrigin.y + 30});
    EXPECT_EQ(Dock().GetRow(DockSite::Top, 0), (std::vector<ControlBar*>{top[0], top[1], a}));
    EXPECT_EQ(Dock().GetRowCount(DockSite::Top), 2);
    EXPECT_EQ(InFrame(a->GetHandle()), (UiRect{450, 26, 531, 52}));

    // Wide enough, the row is one line again: the wrap is the layout's, the row stays as it was.
    ASSERT_TRUE(GetDesktop().SetWindowPosition(frame->GetHandle(), kPlaceTop, 0, 0, 1000 + 12, 480 + 31,
                                               kPlaceNoMove | kPlaceNoZOrder | kPlaceNoActivate));
    EXPECT_EQ(InFrame(top[1]->GetHandle()), (UiRect{400, 0, 800, 26}));
    EXPECT_EQ(InFrame(a->GetHandle()), (UiRect{800, 0, 881, 26}));
    EXPECT_EQ(InFrame(c->GetHandle()).top, 26);
}
} // namespace
