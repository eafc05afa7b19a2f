/*
 * Runs terrain brushes and checks which cells an application touches and in what order, how strong
 * each brush shape is at a given point, and where a brush lands when it follows the cursor. For
 * the first, a recording tool logs its gather and apply calls while a listener on the same map
 * logs the rectangles announced. The tool must be activated before use, since that binds its map.
 * The strength cases need no map: they set up a brush and read GetStrength.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Objects/Event.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"

using namespace TerrainEditTest;

namespace
{
// Records each announcement's phase and rectangle.
class cAnnouncementLog : public cObject
{
public:
    // Both callbacks hold this object's address, so the log must stay in place for as long as the
    // map may announce a change.
    explicit cAnnouncementLog(cTerrainMap& map) : m_Map(map)
    {
        map.AddChangeListener(cTerrainMap::kPhaseChanging,
                              new cEvent::cCallBackVoid(this, cEvent::Function<&cAnnouncementLog::OnChanging>()));
        map.AddChangeListener(cTerrainMap::kPhaseChanged,
                              new cEvent::cCallBackVoid(this, cEvent::Function<&cAnnouncementLog::OnChanged>()));
    }
    void OnChanging() { Record(0); }
    void OnChanged() { Record(1); }
    struct tEntry
    {
        int phase;
        tTerrainRect rect;
    };
    std::vector<tEntry> entries;

private:
    // The rectangle is read inside the callback, so each entry keeps what the map reported in that
    // phase.
    void Record(int phase) { entries.push_back({phase, m_Map.GetChangedRect()}); }
    cTerrainMap& m_Map;
};
} // namespace

// Gathering covers the whole rectangle row by row and ends before the first cell is applied.
// Applying uses the same order except that the centre cell is held back to the end.
TEST(TerrainBrushApply, CellsOrderCentreAndAnnouncements)
{
    struct Case
    {
        const char* name;
        float x, y, halfSize, sign;
        int announcements;
        tTerrainRect rect;
        std::vector<tRecordedCall> calls;
    };
    // The expected rectangles fit edges rounded down with the far edge left out. Position 5 with
    // half size 1.5 spans 3.5 to 6.5, giving cells 3 to 5; half size 0.5 spans 4.5 to 5.5, giving
    // cell 4 alone; 5.5 with 0.3 spans 5.2 to 5.8, giving width 0. With no announcements the
    // rectangle is not compared.
    const Case cases[] = {
        {"negative x does nothing at all", -0.5f, 5.0f, 1.5f, 1.0f, 0, {}, {}},
        {"negative y does nothing at all", 5.0f, -0.5f, 1.5f, 1.0f, 0, {}, {}},
        {"empty rectangle announces but applies nothing", 5.5f, 5.5f, 0.3f, 1.0f, 2, {5, 5, 0, 0}, {{'b'}, {'e'}}},
        {"3 x 3, row by row, the centre ninth",
         5.0f,
         5.0f,
         1.5f,
         1.0f,
         2,
         {3, 3, 3, 3},
         {{'b'},           {'g', 3, 3, 1},  {'g', 4, 3, 1},  {'g', 5, 3, 1},  {'g', 3, 4, 1},  {'g', 4, 4, 1},
          {'g', 5, 4, 1},  {'g', 3, 5, 1},  {'g', 4, 5, 1},  {'g', 5, 5, 1},  {'e'},           {'a', 3, 3, 1},
          {'a', 4, 3, 1},  {'a', 5, 3, 1},  {'a', 3, 4, 1},  {'a', 5, 4, 1},  {'a', 3, 5, 1},  {'a', 4, 5, 1},
          {'a', 5, 5, 1},  {'a', 4, 4, 1}}},
        {"right button: gather unsigned, apply negative",
         5.0f,
         5.0f,
         0.5f,
         -1.0f,
         2,
         {4, 4, 1, 1},
         {{'b'}, {'g', 4, 4, 1}, {'e'}, {'a', 4, 4, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto maps = MakeMaps(16.0f);
        tTerrainEditContext context{maps.get()};
        cRecordingModifier tool(context);
        // Must come before the log is made, which dereferences the map bound here.
        tool.Activate();
        cAnnouncementLog log(*tool.GetMap());
        cTerrainBrush brush;
        brush.SetPosition(c.x, c.y, 0.0f);
        brush.SetSize(c.halfSize, c.halfSize, 0.0f);
        brush.Apply(tool, c.sign);
        EXPECT_EQ(tool.calls, c.calls);
        ASSERT_EQ(int(log.entries.size()), c.announcements);
        for (size_t i = 0; i < log.entries.size(); ++i)
        {
            // Entry 0 has to be the changing phase and entry 1 the changed phase, both with the
            // same rectangle.
            EXPECT_EQ(log.entries[i].phase, int(i));
            EXPECT_EQ(log.entries[i].rect.x, c.rect.x);
            EXPECT_EQ(log.entries[i].rect.y, c.rect.y);
            EXPECT_EQ(log.entries[i].rect.width, c.rect.width);
            EXPECT_EQ(log.entries[i].rect.height, c.rect.height);
        }
    }
}

// Without a map not even the begin and end of gathering may reach the tool, so the call list stays
// empty.
TEST(TerrainBrushApply, ToolWithoutMapIsSkipped)
{
    tTerrainEditContext context; // a world without maps
    cRecordingModifier tool(context);
    tool.Activate();
    cTerrainBrush brush;
    brush.SetPosition(5.0f, 5.0f, 0.0f);
    brush.Apply(tool, 1.0f);
    EXPECT_TRUE(tool.calls.empty());
}

TEST(TerrainBrushStrength, ShapesAndEdges)
{
    // Radius 10 and hardness 0.5 give a core of 5 at full pressure, then a linear fall to 0 at the
    // radius. At distance 7.5 that is (10 - 7.5) / 5 = 0.5.
    cCircularBrush circle;
    circle.SetPosition(20.0f, 20.0f, 0.0f);
    circle.SetSize(10.0f, 10.0f, 0.0f);
    circle.SetPressure(1.0f);
    circle.SetHardness(0.5f);

    cCircularBrush dot;
    dot.SetPosition(20.0f, 20.0f, 0.0f);
    dot.SetSize(1.0f, 1.0f, 0.0f);
    dot.SetPressure(1.0f);

    // Its size is left unset: the cases at 29.9 and 30.1 rely on a default radius of 10.
    cCircularBrush hardCircle;
    hardCircle.SetPosition(20.0f, 20.0f, 0.0f);
    hardCircle.SetPressure(0.8f);
    hardCircle.SetHardness(1.0f);

    cCircularBrush fresh;
    fresh.SetPosition(20.0f, 20.0f, 0.0f);

    // Size and pressure are left at their defaults. The expected values fit a half size of 5, so
    // hardness 0.5 gives a core of 2.5. At offset (4, 1), x gives (5 - 4) / 2.5 = 0.4 while y lies
    // inside the core.
    cRectangularBrush box;
    box.SetPosition(20.0f, 20.0f, 0.0f);
    box.SetHardness(0.5f);

    cSingleTileBrush single;
    single.SetPosition(20.0f, 20.0f, 0.0f);

    struct Case
    {
        const char* name;
        // A reference, because a copy held as cTerrainBrush would be sliced and lose its shape.
        // The brushes are declared above the table, so they outlive it.
        const cTerrainBrush& brush;
        float x, y, strength;
    };
    const Case cases[] = {
        {"circle inside the hard core", circle, 25.0f, 20.0f, 1.0f},
        {"circle at 7.5", circle, 27.5f, 20.0f, 0.5f},
        {"circle at its radius", circle, 30.0f, 20.0f, 0.0f},
        {"circle beyond its radius", circle, 20.0f, 30.5f, 0.0f},
        {"diameter 1 reaches the position", dot, 20.0f, 20.0f, 1.0f},
        {"diameter 1 misses the next cell", dot, 21.0f, 20.0f, 0.0f},
        {"diameter 1 within 0.05 falls off", dot, 20.04f, 20.0f, 0.39996f},
        {"hardness 100: pressure to the rim", hardCircle, 29.9f, 20.0f, 0.8f},
        {"hardness 100: nothing past it", hardCircle, 30.1f, 20.0f, 0.0f},
        {"a new circle uses pressure 0.5", fresh, 20.0f, 20.0f, 0.5f},
        {"rectangle at (4, 1)", box, 24.0f, 21.0f, 0.4f},
        {"rectangle inside the core", box, 22.0f, 18.0f, 1.0f},
        {"rectangle past its half size", box, 25.5f, 20.0f, 0.0f},
        {"single tile at the corner", single, 20.0f, 20.0f, 0.5f},
        {"single tile beside it", single, 20.5f, 20.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.brush.GetStrength(c.x, c.y), c.strength, 1e-5f);
    }
}

// Hardness 1 is held at 0.99, which keeps the falloff from having zero width. With half size 100
// the core reaches 99, leaving a rim of one unit: at offset 99.5 the strength is (100 - 99.5) / 1
// = 0.5. The looser tolerances allow for 0.99 not being exact as a float.
TEST(TerrainBrushStrength, RectangleOfHardnessOneKeepsAnEdgeOfOnePercent)
{
    cRectangularBrush box;
    box.SetPosition(20.0f, 20.0f, 0.0f);
    box.SetSize(100.0f, 100.0f, 0.0f);
    box.SetHardness(1.0f);
    EXPECT_FLOAT_EQ(box.GetStrength(20.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ(box.GetHardness(), 0.99f);
    EXPECT_NEAR(box.GetStrength(119.5f, 20.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(box.GetStrength(120.0f, 20.0f), 0.0f, 1e-4f);
}

// A half rounds up, so 7.5 becomes 8, and the cursor's height of 12 is dropped for 0.
TEST(TerrainBrush, FollowsTheCursorRoundedToWholeUnits)
{
    cTerrainBrush brush;
    brush.FollowCursor(tVec3(3.49f, 7.5f, 12.0f));
    EXPECT_EQ(brush.GetPosition().x, 3.0f);
    EXPECT_EQ(brush.GetPosition().y, 8.0f);
    EXPECT_EQ(brush.GetPosition().z, 0.0f);
}
