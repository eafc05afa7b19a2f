/*
 * Checks how cTerrainMapEditingDialog ties its two lists to the painter. The lists keep a
 * selection at any time, but the painter has a current brush and tool only while the window is
 * shown: showing hands the selected pair over, a click replaces one of them, hiding takes both
 * away. The grids and property windows of the brushes and tools come and go with what is current.
 * Most tests walk a table of steps in which a step starts from the state the one before it left,
 * so the order of the rows matters. Another saves the selection to a profile and loads it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/UiDriver.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Terrain/TerrainPropertiesDialog.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapEditingDialog.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Editor/Terrain/TerrainValuesDialog.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
using namespace Platform;

// Every map the tools look for but "StaticFOWMap", over 4 x 4 cells.
std::unique_ptr<cTerrainMapTable> MakeEditingMaps()
{
    // Passability is the one map here with a [Values] section, holding the single named value
    // Passable = 0.
    const char* text = "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                       "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                       "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tLinear = 1\r\n}\r\n"
                       "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                       "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                       "\t\t[Passable]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 0, 255, 0\r\n\t\t}\r\n\t}\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text)};
    return std::make_unique<cTerrainMapTable>(description, 4.0f, 4.0f);
}

class TerrainMapEditingDialogTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The window can be created only once the base fixture is set up. It stays hidden until a
        // test shows it.
        ASSERT_TRUE(dialog.Create());
        // Apart from the tools' grid windows, so that clicks on its lists reach them.
        dialog.SetWindowPosition(kNoWindow, 300, 150, 0, 0, kPlaceNoSize | kPlaceNoZOrder);
    }
    // A person clicks the entry of the list.
    void ClickEntry(ListBoxControl& list, int32_t index)
    {
        // A failed ASSERT leaves just this helper; the calling test goes on and fails in its own
        // checks.
        UiRect client;
        ASSERT_TRUE(list.GetClientRect(client));
        // The entry is found by asking, pixel row by pixel row down from the top, which item lies
        // at x = 4. Nothing is scrolled, so an entry outside the visible part ends in the failure
        // below.
        for (int32_t y = client.top; y < client.bottom; ++y)
            if (list.ItemAt({4, y}) == index)
            {
                Click(list.GetHandle(), {4, y});
                return;
            }
        ADD_FAILURE() << "no entry " << index << " shown";
    }
    // The painter belongs to the dialog, and its brush and tool are null while none is current.
    cTerrainBrush* CurrentBrush() const { return dialog.GetPainter()->GetBrush(); }
    cTerrainMapModifier* CurrentTool() const { return dialog.GetPainter()->GetModifier(); }

    // The order of these three matters: the context takes its pointer from maps, and the dialog is
    // built over the context.
    std::unique_ptr<cTerrainMapTable> maps = MakeEditingMaps();
    tTerrainEditContext context{maps.get()};
    cTerrainMapEditingDialog dialog{context};
};

// The numbers used by the other tests rest on this order: tool 0 is the airbrush, 2 the height set
// tool, 4 passability, 7 the tile blend; brush 0 is the circle, 1 the rectangle, 2 the single
// tile.
TEST_F(TerrainMapEditingDialogTest, ListsTheToolsAndBrushesWithNoneCurrent)
{
    std::vector<std::string> tools;
    for (int32_t i = 0; i < dialog.GetToolList().GetCount(); ++i)
        tools.push_back(dialog.GetToolList().GetText(i));
    // "StaticFOWMap set" is listed although the table has no such map, so a tool's entry doesn't
    // depend on its map being there.
    EXPECT_EQ(tools, (std::vector<std::string>{"Height airbrush", "Height level", "Height set", "Height smooth",
                                               "Passability set", "StaticFOWMap set", "TileMap set",
                                               "TileMapBlend set", "VertexColorAirbrush"}));
    EXPECT_EQ(dialog.GetToolCount(), 9);
    std::vector<std::string> brushes;
    for (int32_t i = 0; i < dialog.GetBrushList().GetCount(); ++i)
        brushes.push_back(dialog.GetBrushList().GetText(i));
    EXPECT_EQ(brushes, (std::vector<std::string>{"Circular", "Rectangular", "Single Tile"}));
    // Both lists already have entry 0 selected while the painter still has nothing: selected and
    // current are two different things until the window is shown.
    EXPECT_EQ(dialog.GetToolList().GetCurSel(), 0);
    EXPECT_EQ(dialog.GetBrushList().GetCurSel(), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(CurrentBrush(), nullptr);
    EXPECT_EQ(CurrentTool(), nullptr);
    // The value tools have their grids; the height and tile tools none here.
    EXPECT_NE(dialog.GetValuesWindow(4), nullptr);
    EXPECT_EQ(dialog.GetValuesWindow(6), nullptr);
    EXPECT_NE(dialog.GetValuesWindow(8), nullptr);
}

// The steps follow on from one another. The second showing brings back brush 1 and tool 4 because
// they were clicked before the window was hidden, not the pair 0 and 0 it opened with.
TEST_F(TerrainMapEditingDialogTest, OnlyAShownWindowHasACurrentBrushAndTool)
{
    struct Step
    {
        const char* name;
        char action; // 's' show, 'h' hide, 't' click tool 4, 'b' click brush 1, 'c' close box, 'e' Escape, 'n' Enter
        bool visible;
        int32_t brush; // -1: none current
        int32_t tool;
    };
    const Step steps[] = {
        {"shown: the selected pair", 's', true, 0, 0},
        {"a tool clicked", 't', true, 0, 4},
        {"a brush clicked", 'b', true, 1, 4},
        {"hidden: none", 'h', false, -1, -1},
        {"shown again: the same pair", 's', true, 1, 4},
        {"Enter: nothing", 'n', true, 1, 4},
        {"Escape hides", 'e', false, -1, -1},
        {"shown", 's', true, 1, 4},
        {"the close box hides", 'c', false, -1, -1},
    };
    // Keys go through the framework's pump, which lets the window see them first.
    UiDriver driver(desktop);
    // Tool 4 is "Passability set". Its grid is fetched once and must stay the same window through
    // the hiding and showing below.
    cTerrainValuesDialog* passabilityWindow = dialog.GetValuesWindow(4);
    ASSERT_NE(passabilityWindow, nullptr);
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case 's': dialog.ShowWindow(kShowNormal); break;
        case 'h': dialog.ShowWindow(kShowHide); break;
        case 't': ClickEntry(dialog.GetToolList(), 4); break;
        case 'b': ClickEntry(dialog.GetBrushList(), 1); break;
        // The message goes to the window directly, in place of a click on the close box.
        case 'c': desktop.SendMessage(dialog.GetHandle(), kMessageClose, 0, 0); break;
        case 'e':
            // The focus is put on a list inside the window, so the key is aimed at a child control
            // and the window has to catch it on the way.
            dialog.GetToolList().SetFocus();
            driver.Key(27);
            break;
        case 'n':
            dialog.GetToolList().SetFocus();
            // 13 is Enter's key code, 27 above is Escape's.
            driver.Key(13);
            break;
        }
        EXPECT_EQ(dialog.IsWindowVisible(), step.visible) << step.name;
        // For the steps with -1, GetBrush and GetTool have to answer null for that number, or the
        // comparison couldn't stand for none current.
        EXPECT_EQ(CurrentBrush(), dialog.GetBrush(step.brush)) << step.name;
        EXPECT_EQ(CurrentTool(), dialog.GetTool(step.tool)) << step.name;
        // The value tool's grid comes and goes with the tool.
        EXPECT_EQ(passabilityWindow->IsWindowVisible(), step.tool == 4) << step.name;
    }
}

// Saves brush 2 and tool 7 and loads them over a selection of 0 and 0. The lists change at once,
// but the painter takes the loaded pair only when the window is next shown.
TEST_F(TerrainMapEditingDialogTest, LoadStateSelectsWithoutTouchingThePainter)
{
    const std::string folder = ::testing::TempDir() + "TerrainMapEditingProfile";
    // Set before the profile is opened, so that its settings go to a folder of the test's own,
    // which is deleted at the end.
    SetConfigurationFolder(folder);
    Profile profile;
    ASSERT_TRUE(profile.Open("QvTest", "TerrainMapEditing"));
    dialog.ShowWindow(kShowNormal);
    ClickEntry(dialog.GetBrushList(), 2);
    ClickEntry(dialog.GetToolList(), 7);
    dialog.SaveState(profile);
    // The selection is stored in the section "Editor", the visibility in the window's own section.
    EXPECT_EQ(profile.GetInt("Editor", "CurrentBrush", -1), 2);
    EXPECT_EQ(profile.GetInt("Editor", "CurrentModifier", -1), 7);
    // Saved while shown, the profile says visible, which is why the window has to be visible after
    // either load below.
    EXPECT_EQ(profile.GetInt("TerrainMapEditing", "Visible", -1), 1);

    struct Case
    {
        const char* name;
        bool visibleBefore;
        int32_t brushAfterLoad; // the painter's, -1 none
        int32_t toolAfterLoad;
    };
    // Shown when loaded: the visibility shows it with the selection it had; the loaded one waits.
    const Case cases[] = {{"loaded while hidden", false, 0, 0}, {"loaded while shown", true, 0, 0}};
    for (const Case& c : cases)
    {
        // The clicks need a visible window. The first case has it from the showing before the
        // save, the second from the last line of the case before.
        ClickEntry(dialog.GetBrushList(), 0);
        ClickEntry(dialog.GetToolList(), 0);
        // Showing an already visible window changes nothing here; the painter keeps the pair 0 and
        // 0 from the clicks.
        dialog.ShowWindow(c.visibleBefore ? kShowNormal : kShowHide);
        dialog.LoadState(profile);
        EXPECT_TRUE(dialog.IsWindowVisible()) << c.name;
        // The lists stand at 2 and 7 while the painter still has 0 and 0. Code that reads the
        // current brush after a load must not take it from the list.
        EXPECT_EQ(dialog.GetBrushList().GetCurSel(), 2) << c.name;
        EXPECT_EQ(dialog.GetToolList().GetCurSel(), 7) << c.name;
        EXPECT_EQ(CurrentBrush(), dialog.GetBrush(c.brushAfterLoad)) << c.name;
        EXPECT_EQ(CurrentTool(), dialog.GetTool(c.toolAfterLoad)) << c.name;
        // Hiding and showing makes the dialog hand its selection over afresh, and now the loaded
        // pair reaches the painter.
        dialog.ShowWindow(kShowHide);
        dialog.ShowWindow(kShowNormal);
        EXPECT_EQ(CurrentBrush(), dialog.GetBrush(2)) << c.name << ": the next show";
        EXPECT_EQ(CurrentTool(), dialog.GetTool(7)) << c.name;
    }
    SetConfigurationFolder("");
    std::filesystem::remove_all(folder);
}

// One property window belongs to each of the three brushes, at the same number as the brush in the
// list. A step that shows or hides doesn't use its brush number, so the last row expects window 2
// from the click two rows earlier.
TEST_F(TerrainMapEditingDialogTest, OnlyTheCurrentBrushShowsItsPropertyWindow)
{
    struct Step
    {
        const char* name;
        char action; // 's' show, 'h' hide, 'b' click the brush
        int32_t brush;
        int32_t shownWindow; // -1: none
    };
    const Step steps[] = {
        {"shown: the circle's", 's', 0, 0},
        {"the rectangle clicked", 'b', 1, 1},
        {"the single tile clicked", 'b', 2, 2},
        {"hidden: none", 'h', 0, -1},
        {"shown again: the same brush's", 's', 0, 2},
    };
    const int32_t templates[] = {kCircularBrushTemplate, kRectangularBrushTemplate, kSingleTileBrushTemplate};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Asserted before the steps, which use these pointers without a further check.
        ASSERT_NE(dialog.GetBrushWindow(i), nullptr);
        EXPECT_EQ(dialog.GetBrushWindow(i)->GetDialogTemplateId(), templates[i]);
    }
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case 's': dialog.ShowWindow(kShowNormal); break;
        case 'h': dialog.ShowWindow(kShowHide); break;
        case 'b': ClickEntry(dialog.GetBrushList(), step.brush); break;
        }
        // All three windows are looked at after each step, so one left open by the brush before
        // fails as well. With -1 no number matches and all of them have to be hidden.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog.GetBrushWindow(i)->IsWindowVisible(), i == step.shownWindow) << step.name << " " << i;
    }
}

// The windows are counted on their own and not by tool: window 0 belongs to tool 0, window 1 to
// tool 2. Tool 1 has none, so choosing it has to close the height set tool's window and open no
// other.
TEST_F(TerrainMapEditingDialogTest, TheAirbrushAndHeightSetWindowsShowWhileTheirToolIsCurrent)
{
    struct Step
    {
        const char* name;
        char action; // 's' show, 'h' hide, 't' click the tool
        int32_t tool;
        int32_t shownWindow; // 0 the airbrush's, 1 the height set tool's, -1 none
    };
    const Step steps[] = {
        {"shown: the airbrush's", 's', 0, 0},
        {"height set clicked", 't', 2, 1},
        {"height level has none", 't', 1, -1},
        {"the airbrush again", 't', 0, 0},
        {"hidden: none", 'h', 0, -1},
    };
    ASSERT_NE(dialog.GetHeightToolWindow(0), nullptr);
    ASSERT_NE(dialog.GetHeightToolWindow(1), nullptr);
    EXPECT_EQ(dialog.GetHeightToolWindow(0)->GetDialogTemplateId(), kAirbrushTemplate);
    EXPECT_EQ(dialog.GetHeightToolWindow(1)->GetDialogTemplateId(), kHeightSetTemplate);
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case 's': dialog.ShowWindow(kShowNormal); break;
        case 'h': dialog.ShowWindow(kShowHide); break;
        case 't': ClickEntry(dialog.GetToolList(), step.tool); break;
        }
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(dialog.GetHeightToolWindow(i)->IsWindowVisible(), i == step.shownWindow) << step.name << " " << i;
    }
}
} // namespace
