/*
 * Drives the windows that pick a map value or a vertex colour through simulated clicks and keys,
 * over a small set of maps parsed from text in memory. A modifier is built from the shared edit
 * context and a window from its modifier, so the modifier has to outlive the window. Activating
 * the modifier shows the window, a click on a grid row changes what the modifier paints, and the
 * result is read back from the modifier, the map or a saved profile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Terrain/TerrainValuesDialog.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
using namespace Platform;

// "Passability" with three named values by index, "StaticFOWMap" with none, "TileMapBlend" linear, and
// the colour map with two named colours, over 4 x 4 cells.
std::unique_ptr<cTerrainMapTable> MakeDialogMaps()
{
    const char* text = "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                       "\t\t[Passable]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 0, 255, 0\r\n\t\t}\r\n"
                       "\t\t[Impassable]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 255, 0, 0\r\n\t\t}\r\n"
                       "\t\t[Water]\r\n\t\t{\r\n\t\t\tValue = 2\r\n\t\t\tColor = 0, 0, 255\r\n\t\t}\r\n\t}\r\n}\r\n"
                       "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                       "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tLinear = 1\r\n}\r\n"
                       "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                       "\t\t[Sand]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 200, 180, 90\r\n\t\t}\r\n"
                       "\t\t[Ash]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 40, 40, 40\r\n\t\t}\r\n\t}\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text)};
    return std::make_unique<cTerrainMapTable>(description, 4.0f, 4.0f);
}

class TerrainValuesDialogTest : public UiTest::ControlTest
{
protected:
    // A person clicks the row's name cell.
    void ClickRow(cTerrainValuesDialog& dialog, int32_t row)
    {
        // The fatal assertion leaves only this helper, so after a failed lookup the caller carries
        // on without a click having been made.
        UiRect cell;
        ASSERT_TRUE(dialog.GetGrid().GetCellRect(row, 0, cell));
        Click(dialog.GetGrid().GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }

    // Must stay declared before context: members are initialised in declaration order, and context
    // takes the raw pointer from maps.
    std::unique_ptr<cTerrainMapTable> maps = MakeDialogMaps();
    tTerrainEditContext context{maps.get()};
};

TEST_F(TerrainValuesDialogTest, TheGridListsTheNamedValuesUnderItsHeader)
{
    struct Case
    {
        const char* map; // null: the vertex colours
        std::vector<std::string> names;
        // Expected width of column 1, which differs by window kind: 200 for the map values, 500
        // for the vertex colours.
        int32_t colourTwips;
        // Compared only when names is not empty, so the 0 of the map without values is never
        // looked at.
        ColourRef firstColour;
    };
    const Case cases[] = {
        {"Passability", {"Passable", "Impassable", "Water"}, 200, MakeColourRef(0, 255, 0)},
        {"StaticFOWMap", {}, 200, 0},
        {nullptr, {"Sand", "Ash"}, 500, MakeColourRef(200, 180, 90)},
    };
    for (const Case& c : cases)
    {
        const std::string name = c.map != nullptr ? c.map : "VertexColor";
        std::unique_ptr<cMapValueModifier> values;
        std::unique_ptr<cVertexColorModifier> colours;
        // Declared after both modifiers so that it is destroyed first, while the modifier it was
        // built on still exists.
        std::unique_ptr<cTerrainValuesDialog> dialog;
        if (c.map != nullptr)
        {
            values = std::make_unique<cMapValueModifier>(context, cString(c.map));
            dialog = std::make_unique<cTerrainMapValuesDialog>(*values);
        }
        else
        {
            colours = std::make_unique<cVertexColorModifier>(context);
            dialog = std::make_unique<cVertexColorDialog>(*colours);
        }
        GridControl& grid = dialog->GetGrid();
        ASSERT_NE(grid.GetHandle(), kNoWindow) << name;
        EXPECT_FALSE(dialog->IsWindowVisible()) << name << ": made hidden";
        // The header takes a row of its own: three names give 4 rows, and a map without named
        // values still has 1.
        EXPECT_EQ(grid.GetRowCount(), int32_t(c.names.size()) + 1) << name;
        EXPECT_EQ(grid.GetColumnCount(), 2) << name;
        EXPECT_EQ(grid.GetFixedRows(), 1) << name;
        EXPECT_EQ(grid.GetText(0, 0), "Name") << name;
        EXPECT_EQ(grid.GetText(0, 1), "Color") << name;
        EXPECT_EQ(grid.GetColumnWidth(0), 1600) << name;
        EXPECT_EQ(grid.GetColumnWidth(1), c.colourTwips) << name;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(grid.GetText(int32_t(i) + 1, 0), c.names[i]) << name;
        if (!c.names.empty())
        {
            // Row 1, column 1 is the colour cell of the first named value. The setting is read as
            // a signed number, hence the cast before it is compared with the unsigned colour.
            int32_t back = -1;
            ASSERT_TRUE(grid.GetCell(GridCellSetting::BackColour, 1, 1).ToInt(back)) << name;
            EXPECT_EQ(uint32_t(back), c.firstColour) << name;
        }
    }
}

TEST_F(TerrainValuesDialogTest, AClickedRowIsWhatTheToolPaints)
{
    cMapValueModifier passability(context, cString("Passability"));
    cTerrainMapValuesDialog values(passability);
    passability.Activate();
    ASSERT_TRUE(values.IsWindowVisible());
    // Row 0 is the header, so row 3 is the third named value, Water, whose Value is 2; row 2 below
    // is Impassable with 1.
    ClickRow(values, 3);
    EXPECT_EQ(passability.GetValue(), 2);
    ClickRow(values, 2);
    EXPECT_EQ(passability.GetValue(), 1);
    // Even a strength as small as 0.01 writes the whole value: the cell becomes 1, not a blend.
    passability.ApplyCell(0, 0, 0.01f);
    EXPECT_EQ(passability.GetMap()->GetValue(0, 0), 1u);

    cVertexColorModifier airbrush(context);
    cVertexColorDialog colours(airbrush);
    airbrush.Activate();
    ClickRow(colours, 2);
    // Row 2 is Ash, 40, 40, 40. 40 is 0x28, and with a full alpha byte in front the colour reads
    // 0xFF282828.
    EXPECT_EQ(airbrush.GetColor(), 0xFF282828u);
    airbrush.Deactivate();
    EXPECT_FALSE(colours.IsWindowVisible());
}

TEST_F(TerrainValuesDialogTest, EnterOrEscapeHidesTheWindow)
{
    cMapValueModifier passability(context, cString("Passability"));
    cTerrainMapValuesDialog values(passability);
    // 13 is the key code of Enter and 27 that of Escape. The first key hides the window, so each
    // pass activates the tool again to bring it back.
    for (const uint32_t key : {13u, 27u})
    {
        passability.Activate();
        ASSERT_TRUE(values.IsWindowVisible()) << key;
        // The focus goes to the grid, so the key arrives at a child control and still has to close
        // the window around it.
        values.GetGrid().SetFocus();
        Key(key);
        EXPECT_FALSE(values.IsWindowVisible()) << key;
    }
}

TEST_F(TerrainValuesDialogTest, EachWindowKeepsItsStateUnderItsOwnSection)
{
    const std::string folder = ::testing::TempDir() + "TerrainValuesProfile";
    SetConfigurationFolder(folder);
    Profile profile;
    ASSERT_TRUE(profile.Open("QvTest", "TerrainValues"));
    const char* const names[] = {"Passability", "StaticFOWMap", "TileMapBlend"};
    // Tools are declared before dialogs so that they are destroyed after them. Both vectors hold
    // pointers, so growing them moves no tool and the references given to the dialogs stay valid.
    std::vector<std::unique_ptr<cMapValueModifier>> tools;
    std::vector<std::unique_ptr<cTerrainMapValuesDialog>> dialogs;
    for (const char* name : names)
    {
        tools.push_back(std::make_unique<cMapValueModifier>(context, cString(name)));
        dialogs.push_back(std::make_unique<cTerrainMapValuesDialog>(*tools.back()));
    }
    // Only the middle one is shown when the state is saved.
    dialogs[1]->Show();
    for (auto& dialog : dialogs)
        dialog->SaveState(profile);
    cVertexColorModifier airbrush(context);
    cVertexColorDialog colours(airbrush);
    colours.Show();
    colours.SaveState(profile);

    // The default of -1 tells a missing entry from a saved 0, so a window that wrote nothing, or
    // wrote under another section, fails here.
    EXPECT_EQ(profile.GetInt("TerrainMapValuesPassability", "Visible", -1), 0);
    EXPECT_EQ(profile.GetInt("TerrainMapValuesStaticFOWMap", "Visible", -1), 1);
    EXPECT_EQ(profile.GetInt("TerrainMapValuesTileMapBlend", "Visible", -1), 0);
    EXPECT_EQ(profile.GetInt("VertexColorAirBrush", "Visible", -1), 1);

    // Hidden first, so that only the stored Visible = 1 can bring the window back in LoadState.
    dialogs[1]->Hide();
    dialogs[1]->LoadState(profile);
    EXPECT_TRUE(dialogs[1]->IsWindowVisible());
    SetConfigurationFolder("");
    std::filesystem::remove_all(folder);
}
} // namespace
