/*
 * Tests cTerrainMapTool's strokes against a recorded host in place of the level editor's frame. A
 * press makes the tool ask the host for a repeat; the tests then call ApplyStep themselves, as the
 * repeat would, and the painter applies the current modifier with the brush to the map. The
 * release stops the repeat and ends the stroke, which stands on the host's undo stack as one step.
 * An undo goes by the tool that is current when it runs, not by the one that made the stroke.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Editor/Terrain/TerrainMapTool.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"
#include "Source/Game/Terrain/TerrainMap.h"

using namespace TerrainEditTest;

namespace
{
// The level editor's frame as recorded input: held codes, the repeat and what a stroke's end does.
class cRecordedHost : public ITerrainToolHost
{
public:
    bool IsHeld(int32_t code) const override { return held.count(code) != 0; }
    void Listen(bool on) override { listening = on; }
    // The rate itself is kept, so 0 stands for no repeat running.
    void StartRepeat(int32_t perSecond) override { repeat = perSecond; }
    void StopRepeat() override { repeat = 0; }
    cUndoStack& GetUndoStack() override { return *undo; }
    void ReloadChangedSheets() override { ++reloads; }
    void OnStrokeEnded(float parameter) override { ended = parameter; }
    void ShowTerrainWindow(bool show) override { windowShown = show; }

    // Mouse buttons and Ctrl share this one set of codes.
    std::set<int32_t> held;
    bool listening = false;
    bool windowShown = false;
    int32_t repeat = 0;
    int reloads = 0;
    float ended = 0.0f;
    // Held by pointer so that a case can put an empty stack in its place. It must not be null when
    // the tool asks for it.
    std::unique_ptr<cUndoStack> undo = std::make_unique<cUndoStack>();
};

class TerrainMapToolTest : public ::testing::Test
{
protected:
    // With a single tile at full pressure one application brings the cell (4, 4) exactly to the
    // target, so the tests can compare heights without a tolerance. The brush and modifier are in
    // place before the tool is activated.
    TerrainMapToolTest()
    {
        brush.SetPosition(4.0f, 4.0f, 0.0f);
        brush.SetPressure(1.0f);
        setTool.SetTarget(10.0f);
        painter.SetBrush(&brush);
        painter.SetModifier(&setTool);
        tool.Activate();
    }
    float Height(int32_t x, int32_t y) { return maps->FindMap("HeightMap")->GetValueScaled(x, y); }
    uint32_t Tile(int32_t x, int32_t y) { return maps->FindMap("TileMap")->GetValue(x, y); }
    // Press, the given ticks of the repeat, release.
    void Stroke(int32_t button, int ticks)
    {
        // The button counts as held before its press is reported and as up before its release is,
        // so what the tool asks the host agrees with the event.
        host.held.insert(button);
        tool.OnButtonDown(button);
        // With no repeat running no step is applied, as when Ctrl kept the stroke from starting.
        for (int i = 0; i < ticks && host.repeat != 0; ++i)
            tool.ApplyStep();
        host.held.erase(button);
        tool.OnButtonUp(button);
    }

    std::unique_ptr<cTerrainMapTable> maps = MakeMaps(8.0f);
    // The modifiers and the painter are built over this one context, so a test that makes new maps
    // has to point Maps at them.
    tTerrainEditContext context{maps.get()};
    cSingleTileBrush brush;
    cHeightSetModifier setTool{context};
    cHeightSmoothModifier smoothTool{context};
    cTileMapModifier tileTool{context};
    cTerrainMapPainter painter{context};
    cRecordedHost host;
    cTerrainMapTool tool{painter, host};
};
} // namespace

TEST_F(TerrainMapToolTest, StrokesFromRecordedInput)
{
    struct Case
    {
        const char* name;
        bool ctrl;
        int32_t button;
        int ticks;
        tVec3 brushAt;
        float before;
        int steps;
        float height;
    };
    // Worked out for the target 10: the right button moves 30 away by its distance of 20, to 50.
    // From 0 it would go to -10, below what the map can hold, and stays at 0. A brush at the
    // origin still records its step, but the cell keeps its 30.
    const Case cases[] = {
        {"a held left button sets the height", false, 1, 3, {4, 4, 0}, 30.0f, 1, 10.0f},
        {"the right button pushes away from the target", false, 2, 1, {4, 4, 0}, 30.0f, 1, 50.0f},
        {"pushed below the raw range: the lowest height", false, 2, 1, {4, 4, 0}, 0.0f, 1, 0.0f},
        {"Ctrl starts no stroke", true, 1, 3, {4, 4, 0}, 30.0f, 0, 30.0f},
        {"a short click records a step and changes nothing", false, 1, 0, {4, 4, 0}, 30.0f, 1, 30.0f},
        {"a brush at (0, 0, 0) is never applied", false, 1, 3, {0, 0, 0}, 30.0f, 1, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        maps = MakeMaps(8.0f);
        context.Maps = maps.get();
        // A modifier takes its map when it becomes current. Going through null makes the set tool
        // do so again and find the new table's map; otherwise it could still point into the one
        // just destroyed.
        painter.SetModifier(nullptr);
        painter.SetModifier(&setTool);
        host.undo = std::make_unique<cUndoStack>();
        brush.SetPosition(c.brushAt.x, c.brushAt.y, c.brushAt.z);
        maps->FindMap("HeightMap")->SetValueScaled(int32_t(c.brushAt.x), int32_t(c.brushAt.y), c.before);
        // Held before the stroke begins, since the press is where the tool looks for Ctrl.
        if (c.ctrl)
            host.held.insert(cTerrainMapTool::kCtrl);
        Stroke(c.button, c.ticks);
        host.held.clear();
        // x and y are equal in each case, so one number serves for both.
        const int32_t at = int32_t(c.brushAt.x);
        EXPECT_EQ(Height(at, at), c.height);
        EXPECT_EQ(host.undo->GetCount(), c.steps);
        if (c.steps != 0)
        {
            EXPECT_EQ(host.undo->GetStep(0)->GetName(), cString("Terrain Map Editing"));
        }
        EXPECT_EQ(host.repeat, 0);
    }
}

// Goes through one stroke stage by stage, setting the held codes directly instead of using Stroke.
TEST_F(TerrainMapToolTest, PressStartsTheRepeatAndReleaseEndsTheStroke)
{
    EXPECT_TRUE(host.listening);
    EXPECT_TRUE(host.windowShown);
    host.held = {1, 2};
    tool.OnButtonDown(1);
    EXPECT_EQ(host.repeat, 10);
    // Both buttons held apply as the left one.
    tool.ApplyStep();
    EXPECT_EQ(Height(4, 4), 10.0f);
    // Ctrl pressed during the stroke holds the repeat back.
    host.held.insert(cTerrainMapTool::kCtrl);
    // A new target makes a step that slips through visible: the height would go to 30.
    setTool.SetTarget(30.0f);
    tool.ApplyStep();
    EXPECT_EQ(Height(4, 4), 10.0f);
    host.held.clear();
    // Button 3 didn't begin the stroke, so its release must leave the repeat running.
    tool.OnButtonUp(3);
    EXPECT_EQ(host.repeat, 10);
    tool.OnButtonUp(1);
    EXPECT_EQ(host.repeat, 0);
    // The sheets are reloaded once for the whole stroke, not at each step.
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FLOAT_EQ(host.ended, 666.666f);
    tool.Deactivate();
    EXPECT_FALSE(host.listening);
    EXPECT_FALSE(host.windowShown);
}

// The undo puts back the backup of the current tool's map. With the smoothing tool that is still
// the height map, 10 back to 0; with the tile tool nothing was backed up and the height stays 10.
// Two strokes take the height from 0 to 10 to 20, and two undos get no further back than 10.
TEST_F(TerrainMapToolTest, UndoRestoresTheBackupOfTheCurrentToolsMap)
{
    struct Case
    {
        const char* name;
        cTerrainMapModifier* switchTo;
        int strokes;
        int undos;
        float height;
    };
    const Case cases[] = {
        {"set, switch to smooth (the same map), undo", &smoothTool, 1, 1, 0.0f},
        {"set, switch to the tiles (never backed up), undo", &tileTool, 1, 1, 10.0f},
        {"two strokes, two undos: the first stroke stays", nullptr, 2, 2, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        maps = MakeMaps(8.0f);
        context.Maps = maps.get();
        painter.SetModifier(nullptr);
        painter.SetModifier(&setTool);
        setTool.SetTarget(10.0f);
        // A value other than the cell's usual one, so that an undo that wrongly wrote to the tile
        // map would show.
        maps->FindMap("TileMap")->SetValue(4, 4, 1);
        Stroke(1, 1);
        if (c.strokes == 2)
        {
            setTool.SetTarget(20.0f);
            Stroke(1, 1);
            ASSERT_EQ(Height(4, 4), 20.0f);
        }
        // Switched after the stroke and before the undo, which is the order that makes the undo
        // meet another tool.
        if (c.switchTo != nullptr)
            painter.SetModifier(c.switchTo);
        // The stack isn't renewed between cases. Each case undoes as many steps as it made, so
        // none is left for the next.
        for (int i = 0; i < c.undos; ++i)
            host.undo->Undo();
        EXPECT_EQ(Height(4, 4), c.height);
        // A map no stroke backed up keeps its cells.
        EXPECT_EQ(Tile(4, 4), 1u);
    }
}
