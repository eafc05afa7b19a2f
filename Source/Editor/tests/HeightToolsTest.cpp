/*
 * Runs the terrain height tools on small maps and checks the heights they leave. A tool is built
 * on a context that borrows the maps, is activated, and is then asked for the map it edits; the
 * test raises cells there, runs the tool and reads the scaled heights back. Strength reaches a
 * tool through a direct ApplyCell call or through a brush. The level tool first needs a gather
 * pass, which sets the height its ApplyCell moves cells towards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"
#include "Source/Game/Terrain/TerrainMap.h"

using namespace TerrainEditTest;

// The airbrush adds its own strength times the cell strength: 10 + 5 x 0.5 = 12.5. Set moves the
// cell by that share of the distance to its target: 40 + (10 - 40) x 0.5 = 25, and at -0.5 the
// other way, to 55.
TEST(HeightTools, OneCellOfGivenStrength)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<cHeightToolBase>(tTerrainEditContext&)> make;
        float before, strength, after;
    };
    // The amount is captured by value: the inner lambda runs later, from the table, when this
    // parameter no longer exists.
    const auto airbrush = [](float strength) {
        return [strength](tTerrainEditContext& context) {
            auto tool = std::make_unique<cHeightAirbrushModifier>(context);
            tool->SetStrength(strength);
            return std::unique_ptr<cHeightToolBase>(std::move(tool));
        };
    };
    const auto set = [](float target) {
        return [target](tTerrainEditContext& context) {
            auto tool = std::make_unique<cHeightSetModifier>(context);
            tool->SetTarget(target);
            return std::unique_ptr<cHeightToolBase>(std::move(tool));
        };
    };
    const Case cases[] = {
        {"airbrush 5 at 0.5 raises 2.5", airbrush(5.0f), 10.0f, 0.5f, 12.5f},
        {"sink terrain lowers 2.5", airbrush(-5.0f), 10.0f, 0.5f, 7.5f},
        {"sink with the right button raises", airbrush(-5.0f), 10.0f, -0.5f, 12.5f},
        {"zero strength: the airbrush leaves the cell", airbrush(5.0f), 10.0f, 0.0f, 10.0f},
        {"set at full strength reaches the target", set(10.0f), 40.0f, 1.0f, 10.0f},
        {"set at half strength goes halfway", set(10.0f), 40.0f, 0.5f, 25.0f},
        {"set with the right button pushes away", set(10.0f), 40.0f, -0.5f, 55.0f},
        {"zero strength: set leaves the cell", set(10.0f), 40.0f, 0.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Scale 0.5: the stored raw value is (height / 0.5) truncated.
        auto maps = MakeMaps(8.0f, "0.5");
        // The context gets a bare pointer to the maps, so they are declared first and destroyed
        // last, after the tool.
        tTerrainEditContext context{maps.get()};
        auto tool = c.make(context);
        tool->Activate();
        cTerrainMap& heights = *tool->GetMap();
        heights.SetValueScaled(3, 3, c.before);
        tool->ApplyCell(3, 3, c.strength);
        EXPECT_FLOAT_EQ(heights.GetValueScaled(3, 3), c.after);
    }
}

// Heights per cell of a 5 x 5 map of heights, a brush over it, and what the tool leaves.
TEST(HeightTools, ApplicationsOverAPatch)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<cHeightToolBase>(tTerrainEditContext&)> make;
        float raised;
        float centre, neighbour;
    };
    const Case cases[] = {
        {"smooth one raised cell with the single tile brush: H / 7",
         [](tTerrainEditContext& c) { return std::unique_ptr<cHeightToolBase>(new cHeightSmoothModifier(c)); }, 700.0f,
         100.0f, 0.0f},
        {"level over flat ground at 0 stays 0",
         [](tTerrainEditContext& c) { return std::unique_ptr<cHeightToolBase>(new cHeightLevelModifier(c)); }, 0.0f,
         0.0f, 0.0f},
        {"level over one raised cell: the weighted mean of the one cell reached",
         [](tTerrainEditContext& c) { return std::unique_ptr<cHeightToolBase>(new cHeightLevelModifier(c)); }, 70.0f,
         70.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto maps = MakeMaps(8.0f);
        tTerrainEditContext context{maps.get()};
        auto tool = c.make(context);
        tool->Activate();
        cTerrainMap& heights = *tool->GetMap();
        heights.SetValueScaled(3, 3, c.raised);
        // No gather call is made here: brush.Apply has to run that pass, or the level case could
        // not keep its 70 (70 x 1 / 1).
        cSingleTileBrush brush;
        brush.SetPressure(1.0f);
        brush.SetPosition(3.0f, 3.0f, 0.0f);
        brush.Apply(*tool, 1.0f);
        EXPECT_FLOAT_EQ(heights.GetValueScaled(3, 3), c.centre);
        // Walks the whole map, so that a write outside the single tile fails too.
        for (int32_t y = 0; y < heights.GetHeight(); ++y)
            for (int32_t x = 0; x < heights.GetWidth(); ++x)
                if (x != 3 || y != 3)
                {
                    ASSERT_EQ(heights.GetValueScaled(x, y), c.neighbour) << x << ", " << y;
                }
    }
}

TEST(HeightTools, LevelOfZeroHeightsWithStrengthsSummingToOneAndAHalf)
{
    auto maps = MakeMaps(8.0f);
    tTerrainEditContext context{maps.get()};
    cHeightLevelModifier level(context);
    level.Activate();
    level.BeginGather();
    level.Gather(1, 1, 0.5f);
    level.Gather(2, 1, 0.5f);
    level.Gather(3, 1, 0.5f);
    level.EndGather();
    EXPECT_EQ(level.GetLevel(), 0.0f);
    for (int32_t x = 1; x <= 3; ++x)
    {
        level.ApplyCell(x, 1, 0.5f);
        EXPECT_EQ(level.GetMap()->GetValueScaled(x, 1), 0.0f);
    }
    // Nothing reached: no 0 / 0.
    level.BeginGather();
    // With strengths summing to 0 the division must be skipped: a NaN level equals nothing and
    // would fail the check below.
    level.Gather(1, 1, 0.0f);
    level.EndGather();
    EXPECT_EQ(level.GetLevel(), 0.0f);
}

TEST(HeightTools, SmoothReadsTheNeighboursAlreadyChangedInTheSameApplication)
{
    // A row of cells under a wide brush: the second cell sees the first one's new height.
    auto maps = MakeMaps(8.0f);
    tTerrainEditContext context{maps.get()};
    cHeightSmoothModifier smooth(context);
    smooth.Activate();
    cTerrainMap& heights = *smooth.GetMap();
    heights.SetValueScaled(3, 3, 700.0f);
    // The order of the calls matters: with (4, 3) first, it would read the old 700 and become 100,
    // not 14.
    smooth.ApplyCell(3, 3, 1.0f);
    ASSERT_EQ(heights.GetValueScaled(3, 3), 100.0f);
    smooth.ApplyCell(4, 3, 1.0f);
    // (100 from the new (3, 3)) / 7, truncated by the raw store.
    EXPECT_EQ(heights.GetValueScaled(4, 3), 14.0f);
    // A diagonal neighbour weighs half: (14 from (4, 3) + 100 x 0.5 from (3, 3)) / 7.
    smooth.ApplyCell(4, 4, 1.0f);
    // 64 / 7 is 9.14, stored as 9. The 7 is the cell itself, four sides at 1 and four diagonals at
    // 0.5.
    EXPECT_EQ(heights.GetValueScaled(4, 4), 9.0f);
}
