/*
 * Works a frame window through the driver, by command id, menu path, typed text and a new size,
 * then checks the frame's state or the text that Dump returns. MenuFrameTest, used here under
 * another name, supplies the driver and the frame. A command has to be enabled before it runs, so
 * the first test changes the frame's state and tries again. Positions in the expected texts are
 * pixels and must agree with the heights of the menu and the bars.
 */
#include <gtest/gtest.h>

#include "FrameModelTestSupport.h"
#include "UiTestSupport.h"
#include "Platform/Ui/TreeControl.h"

using namespace Platform;
using namespace UiTest;

namespace
{
using UiDriverTest = MenuFrameTest;

TEST_F(UiDriverTest, CommandsAndMenuChoicesRunOnlyWhatTheUpdatePassEnables)
{
    EXPECT_EQ(driver.GetMainFrame(), frame.get());
    // A refused command answers false and must not run. The counts at the end confirm it: Save is
    // tried three times and runs once, after saveEnabled is set.
    EXPECT_FALSE(driver.Command(kSave));
    EXPECT_FALSE(driver.Command(kUnhandled));
    EXPECT_TRUE(driver.Command(kNew));
    EXPECT_FALSE(driver.Select("File/Save"));
    EXPECT_FALSE(driver.Select("File/Open"));
    EXPECT_FALSE(driver.Select("View/Mode")); // a popup, no command
    EXPECT_TRUE(driver.Select("View/Mode/Rotate"));
    EXPECT_EQ(frame->mode, kRotateMode);
    frame->saveEnabled = true;
    EXPECT_TRUE(driver.Select("File/Save"));
    EXPECT_EQ(frame->Ran(kSave), 1);
    EXPECT_EQ(frame->Ran(kNew), 1);
}

TEST_F(UiDriverTest, TypedTextReachesTheFocusAndAResizeLaysTheFrameOutAgain)
{
    Recorder focus;
    WindowCreation child;
    child.parent = frame->GetHandle();
    child.style = kStyleChild | kStyleVisible;
    child.procedure = &focus;
    const WindowId edit = GetDesktop().CreateWindow(child);
    GetDesktop().SetFocus(edit);
    driver.Type("ab");
    // Each typed character reaches the focused window as one kMessageChar, with the letter in
    // wParam.
    const std::vector<Received> typed = focus.Only({kMessageChar});
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[1].wParam, uintptr_t('b'));
    // The window was given a pointer to the local recorder, so it is destroyed while the recorder
    // still exists.
    GetDesktop().DestroyWindow(edit);

    ToolBar& bar = MakeToolBar("Transform", {kGrid});
    Dock().DockControlBar(bar, DockSite::Bottom);
    // Borders and caption take 12 and 31 pixels, which leaves 800 x 600 inside. The docked bar is
    // 26 high, so the main pane ends at 574 and the bar begins there.
    driver.Resize(800 + 12, 600 + 31);
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{0, kMenuBarHeight, 800, 600 - 26}));
    EXPECT_EQ(InFrame(bar.GetHandle()).top, 600 - 26);
}

TEST_F(UiDriverTest, TheDumpShowsWindowsMenuBarsSitesAndStatusTexts)
{
    // The indicator's string is put into the resources before SetIndicators is handed them.
    GetResources().AddStrings(std::vector<StringEntry>{{kCapsIndicator, "CAP"}});
    // The 0 between the two commands makes a separator, which the dump shows as a line with |.
    ToolBar& bar = MakeToolBar("Transform", {kGrid, 0, kSave});
    Dock().DockControlBar(bar, DockSite::Top);
    ToolBar& floating = MakeToolBar("Snap", {kSnapHalf});
    Dock().FloatControlBar(floating, {700, 100});
    StatusBar status;
    status.CreateBar(frame->GetHandle(), "Status", kDockBottom, 0xE801);
    const uint32_t panes[] = {0, kCapsIndicator};
    status.SetIndicators(panes, GetResources());
    Dock().SetStatusBar(&status);
    status.SetPaneText(0, "Ready");
    driver.Pump();

    const std::string dump = driver.Dump();
    // Each line is looked for by itself, so their order is not checked. The numbers fit together:
    // the site begins at 19 under the menu, the main pane at 19 + 26 = 45, and the status bar at
    // 45 + 415 = 460.
    for (const char* line : {
             "FrameworkWindow \"Model\" [100,100 652x511]\n",
             "    \"&File\"\n",
             "      [ ] \"&Save\\tCtrl+S\" 101 greyed\n",
             "      [x] \"&Grid\" 102\n",
             "        [x] \"&Move\" 201\n",
             "      [ ] \"&Undo Move\" 103\n",
             "    main pane [0,45 640x415]\n",
             "    site top [0,19 640x26]\n",
             "      row 0: \"Transform\"\n",
             "    floating \"Snap\" at 700,100\n",
             "    status bar [0,460 640x20]\n",
             "  FrameworkWindow \"Transform\" id 59392 [106,144 66x26]\n",
             "    [x] 102\n",
             "    |\n",
             "    [ ] 101 greyed\n",
             "    pane 0 \"Ready\"\n",
             "    pane 1 \"\"\n",
             "FrameworkWindow \"Snap\" [700,100 47x57]\n",
         })
        EXPECT_NE(dump.find(line), std::string::npos) << line << "in\n" << dump;
}
} // namespace

namespace
{
// A tree control's visible rows, so a run's report shows what a pane lists.
TEST_F(UiDriverTest, TheDumpListsATreesVisibleRows)
{
    TreeControl tree;
    ASSERT_TRUE(tree.CreateControl(frame->GetHandle(), {0, 0, 200, 100}, 1000, kTreeHasButtons));
    const TreeItem root = tree.InsertItem(kTreeRootItem, "Root");
    const TreeItem crew = tree.InsertItem(root, "Crew");
    tree.InsertItem(crew, "Hidden");
    tree.InsertItem(root, "NewActor");
    tree.Expand(root, TreeExpand::Expand);
    tree.SelectOnly(crew);
    const std::string dump = driver.Dump();
    // Crew is closed and selected, hence + and *, and its child must not show. Searching for the
    // three rows as one string also proves that they follow each other directly.
    EXPECT_NE(dump.find("    item \"-Root\"\n    item \"  +*Crew\"\n    item \"   NewActor\"\n"), std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("Hidden"), std::string::npos) << dump;
}
} // namespace
