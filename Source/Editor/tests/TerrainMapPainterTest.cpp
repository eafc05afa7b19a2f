/*
 * Tests how cTerrainMapPainter hands over from one brush or tool to the next, and what it does to
 * the renderer on the way. In the first test four logged windows write into one list, which shows
 * the order of hiding and showing and that an application with nothing current has no effect. In
 * the second the tool's map decides which overlay the renderer shows and whether its colours are
 * smooth. The brushes, tools and windows are locals that the painter reaches by pointer, so they
 * are declared before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TileServer.h"

using namespace TerrainEditTest;

namespace
{
// A property window that writes what happens to it into a shared log.
class cLoggedWindow : public ITerrainToolWindow
{
public:
    // The log is kept by reference and must outlive the window. Sharing it puts the calls on
    // different windows into one order.
    cLoggedWindow(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void Show() override { m_Log.push_back(m_Name + " shown"); }
    void Hide() override { m_Log.push_back(m_Name + " hidden"); }
    void SaveState() override { m_Log.push_back(m_Name + " saved"); }
    void LoadState() override { m_Log.push_back(m_Name + " loaded"); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};
} // namespace

TEST(TerrainMapPainter, OnlyTheCurrentBrushAndToolShowTheirWindows)
{
    auto maps = MakeMaps(8.0f);
    tTerrainEditContext context{maps.get()};
    std::vector<std::string> log;
    // The windows stand before the brushes and tools that point at them, so they are destroyed
    // after them.
    cLoggedWindow circleWindow(log, "circle"), boxWindow(log, "box"), airWindow(log, "airbrush"), setWindow(log, "set");
    cCircularBrush circle;
    circle.SetWindow(&circleWindow);
    cRectangularBrush box;
    box.SetWindow(&boxWindow);
    cHeightAirbrushModifier airbrush(context);
    airbrush.SetWindow(&airWindow);
    cHeightSetModifier set(context);
    set.SetWindow(&setWindow);
    cTerrainMapPainter painter(context);

    struct Step
    {
        const char* name;
        cTerrainBrush* brush;
        cTerrainMapModifier* tool;
        // What both calls below write together, the brush's part first.
        std::vector<std::string> log;
    };
    // The old window is hidden before the new one is shown. The whole log is compared, so a
    // "saved" or "loaded" would fail too: changing the current brush or tool must not touch stored
    // state.
    const Step steps[] = {
        {"first brush and tool", &circle, &airbrush, {"circle shown", "airbrush shown"}},
        {"another brush and tool", &box, &set, {"circle hidden", "box shown", "airbrush hidden", "set shown"}},
        {"the window hidden: none current", nullptr, nullptr, {"box hidden", "set hidden"}},
        {"shown again: the same ones come back", &box, &set, {"box shown", "set shown"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // The painter keeps its brush and tool from step to step; only the log starts empty.
        log.clear();
        painter.SetBrush(step.brush);
        painter.SetModifier(step.tool);
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(painter.GetBrush(), step.brush);
        EXPECT_EQ(painter.GetModifier(), step.tool);
    }
    // The tool bound its map on activation.
    EXPECT_EQ(set.GetMap(), maps->FindMap("HeightMap"));
    // Nothing current: an application changes nothing.
    painter.SetBrush(nullptr);
    painter.SetModifier(nullptr);
    painter.Apply(1.0f);
    painter.Track(tVec3(3.0f, 3.0f, 0.0f));
    // The box was the last current brush. Had Track still reached it, its x would be 3.
    EXPECT_EQ(box.GetPosition().x, 0.0f);
}

// A map with named values gives its name as the overlay and turns smooth colours off, a map
// without them clears the overlay and turns them on. The colour map is the exception: it has named
// values and stays smooth.
TEST(TerrainMapPainter, AToolsMapChoosesTheRenderersOverlayAndItsSmoothColours)
{
    // TileMap and VertexColor have one named value each, HeightMap has none, and there is no
    // Passability, so the tool made for that map finds nothing.
    const char* text = "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                       "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                       "\t\t[a]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n\t}\r\n}\r\n"
                       "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                       "\t\t[Red]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 255, 0, 0\r\n\t\t}\r\n\t}\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text)};
    cTerrainMapTable maps(description, 4.0f, 4.0f);
    cTileServer tiles;
    cMapVisualization renderer(maps, tiles);
    tTerrainEditContext context{&maps, &renderer, &tiles};
    cHeightAirbrushModifier heights(context);
    cTileMapModifier tileTool(context);
    cVertexColorModifier colours(context);
    cMapValueModifier missing(context, cString("Passability"));
    cTerrainMapPainter painter(context);
    struct Case
    {
        const char* name;
        cTerrainMapModifier* tool;
        std::string overlay;
        bool smooth;
    };
    // The order carries part of the test. The third row expects what the second left behind, and
    // the last shows that the smoothing the colour map turned on goes off again.
    const Case cases[] = {
        {"named values: their overlay, cell by cell", &tileTool, "TileMap", false},
        {"no named values: no overlay, smooth", &heights, "", true},
        {"a tool without its map leaves both", &missing, "", true},
        {"a colour map with named values: its overlay, smooth", &colours, "VertexColor", true},
        {"again named values after the colours", &tileTool, "TileMap", false},
    };
    for (const Case& c : cases)
    {
        painter.SetModifier(c.tool);
        EXPECT_EQ(std::string(renderer.GetOverlayMapName().GetText()), c.overlay) << c.name;
        EXPECT_EQ(renderer.GetSmoothColours(), c.smooth) << c.name;
    }
    painter.SetModifier(nullptr);
}
