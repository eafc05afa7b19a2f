/*
 * Checks the editor tools that paint named values into terrain map cells and named colours into
 * the vertex colour map. Tests that need maps build a fresh table from description text held in
 * memory, point an edit context at it and construct a tool on that context. A row is then picked,
 * one cell is painted at a given strength and the stored number is read back. The window and
 * activation tests follow the other path: rows pushed into a values window, and colours carried
 * between the map and the renderer around Activate and Deactivate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TileServer.h"
#include "Source/Game/Terrain/VertexColorGrid.h"

namespace
{
// One named value of a map section, as the maps' description writes it.
std::string NamedValue(const char* name, int32_t value, const char* colour)
{
    // Starting from a std::string is what lets the following + operators join plain character
    // pointers.
    return std::string("\t\t[") + name + "]\r\n\t\t{\r\n\t\t\tValue = " + std::to_string(value) +
           "\r\n\t\t\tColor = " + colour + "\r\n\t\t}\r\n";
}

// The values argument is the joined output of NamedValue calls. When it is empty the whole
// [Values] block is left out, which gives a map with no rows to pick.
std::string ByteMap(const char* name, bool linear, const std::string& values)
{
    std::string text = std::string("[") + name + "]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n";
    if (linear)
        text += "\tLinear = 1\r\n";
    if (!values.empty())
        text += "\t[Values]\r\n\t{\r\n" + values + "\t}\r\n";
    return text + "}\r\n";
}

// 4 x 4 cells: passability by index, a linear blend map from 0 to 255, a linear map whose named values
// lie past the cell range, a map without named values, and the colour map with two named colours.
std::unique_ptr<cTerrainMapTable> MakeValueMaps()
{
    // Rows are picked by position, not by value: in TileMapBlend row 1 is Full, whose value is
    // 255. In Passability the two happen to agree, so row 2 is Water with value 2.
    const std::string text =
        ByteMap("Passability", false,
                NamedValue("Passable", 0, "0, 255, 0") + NamedValue("Impassable", 1, "255, 0, 0") +
                    NamedValue("Water", 2, "0, 0, 255")) +
        ByteMap("TileMapBlend", true, NamedValue("None", 0, "0, 0, 0") + NamedValue("Full", 255, "255, 255, 255")) +
        ByteMap("Wide", true, NamedValue("Below", -50, "0, 0, 0") + NamedValue("Above", 400, "255, 255, 255")) +
        ByteMap("StaticFOWMap", false, "") +
        "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n" +
        NamedValue("Red", 0, "255, 0, 0") + NamedValue("Blue", 1, "0, 0, 255") + "\t}\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text.c_str(), int32_t(text.size()))};
    return std::make_unique<cTerrainMapTable>(description, 4.0f, 4.0f);
}

// A values window that records what it was filled with.
class cFilledWindow : public ITerrainValuesWindow
{
public:
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void SaveState() override {}
    void LoadState() override {}
    // A null map leaves the rows empty but still counts as a fill, so the counter tells how often
    // the tool refreshed the window, whatever it showed.
    void Fill(const cTerrainMap* map) override
    {
        rows.clear();
        for (int32_t i = 0; map != nullptr && i < map->GetNamedValueCount(); ++i)
            rows.push_back(map->GetNamedValue(i).Name.GetText());
        ++fills;
    }
    bool shown = false;
    int32_t fills = 0;
    std::vector<std::string> rows;
};
} // namespace

TEST(MapValueModifier, PaintsThePickedValueByIndexOrBlendedOnLinearMaps)
{
    struct Case
    {
        const char* name;
        const char* map;
        int32_t pick; // -1: nothing picked
        uint32_t raw;
        float strength;
        uint32_t expected;
    };
    // Index maps take the picked value whole at any strength other than 0, so 0.01 already writes
    // 2. Linear maps move from the old value toward the picked one by the size of the strength:
    // from 100 toward 0 at 0.25 is 100 - 25 = 75. The result is then held to 0..255: 200 toward
    // 400 at full strength gives 400, stored as 255, and 10 toward -50 gives -50, stored as 0.
    const Case cases[] = {
        {"an index map paints the index at a faint strength", "Passability", 2, 0, 0.01f, 2},
        {"and with the right button", "Passability", 1, 0, -1.0f, 1},
        {"strength 0 paints nothing", "Passability", 2, 1, 0.0f, 1},
        {"a row past the list keeps the value", "Passability", 3, 1, 1.0f, 0},
        {"linear: 100 + trunc(155 x 0.5)", "TileMapBlend", 1, 100, 0.5f, 177},
        {"linear, right button: the same", "TileMapBlend", 1, 100, -0.5f, 177},
        {"linear toward the first value", "TileMapBlend", 0, 100, 0.25f, 75},
        {"linear past 255 clamps", "Wide", 1, 200, 1.0f, 255},
        {"linear below 0 clamps", "Wide", 0, 10, 1.0f, 0},
        {"no named values: 0 is painted", "StaticFOWMap", 0, 9, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        // A new table for each case keeps one case's painting out of the next, which the check for
        // an untouched cell relies on.
        auto maps = MakeValueMaps();
        tTerrainEditContext context{maps.get()};
        cMapValueModifier tool(context, cString(c.map));
        // The assertion ends the whole test on a null map, because the next line dereferences it.
        ASSERT_NE(tool.GetMap(), nullptr) << c.name;
        tool.GetMap()->SetValue(1, 2, c.raw);
        if (c.pick >= 0)
            tool.SetValueIndex(c.pick);
        tool.ApplyCell(1, 2, c.strength);
        EXPECT_EQ(tool.GetMap()->GetValue(1, 2), c.expected) << c.name;
        // Cell (2, 1) is the painted cell with its coordinates swapped, so a mix-up of column and
        // row shows here.
        EXPECT_EQ(tool.GetMap()->GetValue(2, 1), 0u) << c.name << ": another cell";
    }
}

TEST(MapValueModifier, ActivateFindsTheMapAgainAndRefillsTheWindow)
{
    auto maps = MakeValueMaps();
    tTerrainEditContext context{maps.get()};
    cMapValueModifier tool(context, cString("Passability"));
    cFilledWindow window;
    // Attaching the window fills it at once, before any Activate. This is the first of the two
    // fills counted below.
    tool.SetValuesWindow(&window);
    EXPECT_EQ(window.rows, (std::vector<std::string>{"Passable", "Impassable", "Water"}));

    // Another level: the old maps are gone, the tool finds the new one by name.
    auto other = MakeValueMaps();
    // Only the pointer in the caller's context changes, so the tool must read the table through
    // that context. Both tables are still alive and their maps have different addresses, so the
    // comparison below can't pass with the old map.
    context.Maps = other.get();
    tool.Activate();
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(tool.GetMap(), other->FindMap(cString("Passability")));
    EXPECT_EQ(window.fills, 2);
    tool.Deactivate();
    EXPECT_FALSE(window.shown);

    cMapValueModifier empty(context, cString("StaticFOWMap"));
    // The window still holds the three Passability rows, so finding it empty proves that a map
    // without named values clears it.
    empty.SetValuesWindow(&window);
    EXPECT_TRUE(window.rows.empty());
    // There is no row 0 here, so the pick is refused and the value stays at its initial 0.
    empty.SetValueIndex(0);
    EXPECT_EQ(empty.GetValue(), 0);
}

TEST(MapValueModifier, EachMapsWindowSavesUnderItsOwnSection)
{
    EXPECT_EQ(std::string(GetTerrainValuesSection(cString("Passability")).GetText()), "TerrainMapValuesPassability");
    EXPECT_EQ(std::string(GetTerrainValuesSection(cString("StaticFOWMap")).GetText()), "TerrainMapValuesStaticFOWMap");
    EXPECT_EQ(std::string(GetTerrainValuesSection(cString("TileMapBlend")).GetText()), "TerrainMapValuesTileMapBlend");
}

TEST(VertexColorModifier, BlendsEachByteFromTwoTruncatedHalves)
{
    struct Case
    {
        const char* name;
        int32_t pick; // -1: the initial white
        uint32_t old;
        float strength;
        uint32_t expected;
    };
    // Colours are 0xAARRGGBB. Old and new bytes are scaled and truncated separately, then added:
    // at 0.5, 255 over 255 gives 127 + 127 = 254 (FE), not 255, and 0 over 255 gives 127 (7F).
    // Alpha is blended like the other bytes. A negative strength uses its size but swaps the
    // picked colour for white.
    const Case cases[] = {
        {"half of opaque red over white", 0, 0xFFFFFFFFu, 0.5f, 0xFEFE7F7Fu},
        {"strength 1 paints exactly", 1, 0x12345678u, 1.0f, 0xFF0000FFu},
        {"the right button blends toward white", 0, 0xFF000000u, -0.5f, 0xFE7F7F7Fu},
        {"strength 0 leaves the cell", 0, 0x12345678u, 0.0f, 0x12345678u},
        {"a row past the list keeps white", 2, 0xFF000000u, 1.0f, 0xFFFFFFFFu},
        {"nothing picked: white", -1, 0x00000000u, 1.0f, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        auto maps = MakeValueMaps();
        tTerrainEditContext context{maps.get()};
        cVertexColorModifier tool(context);
        ASSERT_NE(tool.GetMap(), nullptr);
        // Skipping the call for -1 leaves the tool on the white it starts with.
        if (c.pick >= 0)
            tool.SetColorIndex(c.pick);
        tool.GetMap()->SetValue(3, 0, c.old);
        tool.ApplyCell(3, 0, c.strength);
        EXPECT_EQ(tool.GetMap()->GetValue(3, 0), c.expected) << c.name;
        // Outside the grid: nothing written, nothing read past it.
        tool.ApplyCell(4, 0, 1.0f);
        // Column 3 is the last of the four, so 4 and -1 are the nearest columns outside on either
        // side.
        tool.ApplyCell(-1, 0, 1.0f);
    }
}

TEST(VertexColorModifier, ColoursGoIntoTheMapOnActivateAndBackOnDeactivate)
{
    struct Case
    {
        const char* name;
        bool image; // the level has its "_vc.tga"
    };
    const Case cases[] = {{"with a colour image", true}, {"without one", false}};
    for (const Case& c : cases)
    {
        auto maps = MakeValueMaps();
        cTileServer tiles;
        cMapVisualization renderer(*maps, tiles);
        // Without this call the renderer has no colours of its own, and the tool must start from
        // opaque white instead.
        if (c.image)
            renderer.GetVertexColours().Reset(4, 4, 0xFF808080u);
        tTerrainEditContext context{maps.get(), &renderer};
        cVertexColorModifier tool(context);
        cFilledWindow window;
        tool.SetValuesWindow(&window);
        EXPECT_EQ(window.rows, (std::vector<std::string>{"Red", "Blue"})) << c.name;

        const uint32_t before = c.image ? 0xFF808080u : 0xFFFFFFFFu;
        tool.Activate();
        EXPECT_EQ(tool.GetMap()->GetValue(2, 3), before) << c.name;
        tool.SetColorIndex(1);
        tool.ApplyCell(2, 3, 1.0f);
        tool.Deactivate();
        const cVertexColorGrid& colours = renderer.GetVertexColours();
        // In the case without an image this shows that Deactivate also gives the renderer's grid
        // its size, not just its colours.
        EXPECT_EQ(colours.GetWidth(), 4) << c.name;
        EXPECT_EQ(colours.GetColor(2, 3), 0xFF0000FFu) << c.name << ": the painted colour reached the renderer";
        // The swapped cell was never painted, so it must return from the round trip with its
        // starting colour.
        EXPECT_EQ(colours.GetColor(3, 2), before) << c.name;

        // The map is the working copy only while the tool is current: a change in between comes back.
        tool.GetMap()->SetValue(2, 3, 0u);
        // Activate copies the renderer's colours over the map, so the 0 just written is lost and
        // the blue handed over by Deactivate returns.
        tool.Activate();
        EXPECT_EQ(tool.GetMap()->GetValue(2, 3), 0xFF0000FFu) << c.name;
    }
}
