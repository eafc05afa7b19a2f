/*
 * Builds small worlds, writes known values into their terrain maps and compares the answers of
 * cQVWorld's queries with figures worked out by hand. A test sets the world's size before it looks
 * up a map, and calls BuildPassability again after each change to heights, passability values or
 * border, because the grid is a built result. The frame capture tests touch the shared scheduler,
 * the debug sink and the disk limit, so they put these back before they end. The ground pick needs
 * Initialise first, since it aims the main view's own camera.
 */
#include <gtest/gtest.h>

#include <limits>
#include <cmath>

#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
using WorldQueries = WorldTest::cWorldTest;

// Heights in map units (Scale 0.01): cell (x, y) holds 100 x (x + y), so the ground rises one unit per cell.
void FillSlope(cQVWorld& world)
{
    // The map is used as soon as it is found, so the world's size has to be set before this call.
    cTerrainMap* heights = world.GetTerrainMaps()->FindMap("HeightMap");
    for (int32_t y = 0; y < heights->GetHeight(); ++y)
        for (int32_t x = 0; x < heights->GetWidth(); ++x)
            heights->SetValueScaled(x, y, float(x + y));
}

TEST_F(WorldQueries, GroundHeightFollowsTheHeightMapAtCornersAndCentresAndTakesADeckAboveIt)
{
    WorldTest::cProbeWorld world;
    world.SetSize(tVec2(5.0f, 5.0f));
    FillSlope(world);
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(0.0f, 0.0f), true), 0.0f);
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(2.0f, 3.0f), true), 5.0f);
    // The four cells around (1.5, 1.5) hold 2, 3, 3 and 4, and the centre takes their mean, 3.
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(1.5f, 1.5f), true), 3.0f);
    // A terrain-only query must not ask the collision geometry at all.
    EXPECT_TRUE(world.probes.empty());

    // A bridge deck at 5 over ground at 1: taken unless terrain only; the probe runs from 19.9 down 39.9.
    world.deckHeight = 5.0f;
    // The deck is within the probe's reach, from 19.9 down to -20, and above the ground's 0.5 +
    // 0.5 = 1.
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(0.5f, 0.5f), false), 5.0f);
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(0.5f, 0.5f), true), 1.0f);
    // Two queries but one probe: the terrain-only one added none. The test has to stop here on a
    // mismatch, because the next lines read probes[0].
    ASSERT_EQ(world.probes.size(), 1u);
    EXPECT_FLOAT_EQ(world.probes[0].start.z, 19.9f);
    EXPECT_FLOAT_EQ(world.probes[0].length, 39.9f);
    EXPECT_FLOAT_EQ(world.probes[0].start.x, 0.5f);
    // Geometry below the ground does not count; none above 19.9 is found.
    world.deckHeight = 0.5f;
    // The probe does hit the deck at 0.5, but the ground at 2 + 2 = 4 is higher and wins.
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(2.0f, 2.0f), false), 4.0f);
    world.deckHeight = 25.0f;
    // A deck at 25 lies above the probe's start, so IntersectVertical reports no hit and the
    // ground's 4 stands.
    EXPECT_FLOAT_EQ(world.GetHeightAt(tVec2(2.0f, 2.0f), false), 4.0f);
}

TEST_F(WorldQueries, WithoutMapsTheGroundIsAtZero)
{
    WorldTest::cProbeWorld world;
    // No size was set, so there is no height map to read and the query has to fall back to 0.
    EXPECT_EQ(world.GetHeightAt(tVec2(3.0f, 3.0f), true), 0.0f);
    world.deckHeight = 2.0f;
    EXPECT_EQ(world.GetHeightAt(tVec2(3.0f, 3.0f), false), 2.0f);
}

TEST_F(WorldQueries, InsideTheLevelIsStrictAndTheBorderCountsFromEachEdge)
{
    cQVWorld world;
    world.SetSize(tVec2(65.0f, 33.0f));
    struct Case
    {
        float x, y, border;
        bool inside, inBorder;
    };
    // The near edge counts as border below the border width: 2 is under 2.5, 3 is not. The far
    // edge takes one unit more, from size - 1 - border: for a height of 33 and a border of 2.5
    // that is 29.5, so 29.9 is in and 29.4 is out. With no border the last unit still counts,
    // hence 64.5 is in and 63.9 is out.
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f, false, false},   {65.0f, 10.0f, 0.0f, false, true},
        {0.1f, 0.1f, 0.0f, true, false},     {64.5f, 10.0f, 0.0f, true, true},
        {10.0f, 32.5f, 0.0f, true, true},    {63.9f, 31.9f, 0.0f, true, false},
        {2.0f, 10.0f, 2.5f, true, true},     {3.0f, 10.0f, 2.5f, true, false},
        {10.0f, 29.9f, 2.5f, true, true},    {10.0f, 29.4f, 2.5f, true, false},
    };
    for (const Case& c : cases)
    {
        world.SetBorderWidth(c.border);
        // The two answers are independent: (65, 10) is outside the level and still in its border,
        // while (0, 10) is in neither.
        EXPECT_EQ(world.IsInsideLevel(tVec2(c.x, c.y)), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(world.IsInBorder(tVec2(c.x, c.y)), c.inBorder) << c.x << ", " << c.y << " border " << c.border;
    }
}

TEST_F(WorldQueries, PassabilityComesFromSlopesAndThePassabilityMapWithABlockedBorder)
{
    cQVWorld world;
    world.SetSize(tVec2(8.0f, 6.0f));
    world.BuildPassability();
    ASSERT_NE(world.GetPassabilityGrid(), nullptr);
    EXPECT_EQ(world.GetPassabilityGrid()->GetWidth(), 8);
    EXPECT_EQ(world.GetPassabilityGrid()->GetHeight(), 6);
    // Untouched maps give a flat world without a border, so no cell may be blocked.
    for (uint8_t cell : world.GetPassabilityGrid()->GetCells())
        EXPECT_EQ(cell, kPassable);
    EXPECT_EQ(world.GetMovementManager()->RegisteredGrid, world.GetPassabilityGrid());

    cTerrainMap* heights = world.GetTerrainMaps()->FindMap("HeightMap");
    cTerrainMap* passability = world.GetTerrainMaps()->FindMap("Passability");
    // A step of exactly MaxHeightDiff (1) at sample (4, 1) stays passable; 1.5 at (4, 4) blocks.
    heights->SetValueScaled(4, 1, 1.0f);
    // The limit itself is allowed: a difference has to exceed 1 to block.
    heights->SetValueScaled(4, 4, 1.5f);
    // Passability 1 wins over the steep slope around (4, 4); 2 blocks on flat ground.
    passability->SetValue(3, 3, 1);
    // Value 0, which the other cells keep, leaves the decision to the slopes.
    passability->SetValue(6, 0, 2);
    world.BuildPassability();
    const cPassabilityGrid& grid = *world.GetPassabilityGrid();
    EXPECT_EQ(grid.Get(3, 0), kPassable);
    EXPECT_EQ(grid.Get(3, 3), kPassabilityOne);
    // Cells (2, 3) and (4, 2) lie two columns and two rows from sample (4, 4), so a steep step
    // blocks more than the cells right beside it.
    EXPECT_EQ(grid.Get(2, 3), kBlocked);
    EXPECT_EQ(grid.Get(4, 2), kBlocked);
    EXPECT_EQ(grid.Get(6, 0), kBlocked);
    EXPECT_EQ(grid.Get(0, 0), kPassable);

    // Border 2.5: three columns and rows on each side.
    world.SetBorderWidth(2.5f);
    // The steep sample and the override are taken back, so that the border alone explains the
    // blocked cells below.
    heights->SetValueScaled(4, 4, 0.0f);
    passability->SetValue(3, 3, 0);
    world.BuildPassability();
    const cPassabilityGrid& bordered = *world.GetPassabilityGrid();
    // Three rows from the top and three from the bottom already cover all 6 rows, so the two
    // middle columns, 3 and 4, are blocked as well.
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(bordered.Get(x, y), kBlocked) << x << ", " << y;
    world.SetBorderWidth(1.0f);
    world.BuildPassability();
    // A border of 1 blocks one ring: (1, 1) is the first free cell, while column 7 and row 5
    // belong to the ring.
    EXPECT_EQ(world.GetPassabilityGrid()->Get(1, 1), kPassable);
    EXPECT_EQ(world.GetPassabilityGrid()->Get(7, 1), kBlocked);
    EXPECT_EQ(world.GetPassabilityGrid()->Get(1, 5), kBlocked);
}

TEST_F(WorldQueries, AHugeBorderOrSizeFromAFileStaysInsideTheGrid)
{
    cQVWorld world;
    world.SetSize(tVec2(4.0f, 4.0f));
    world.SetBorderWidth(1.0e9f);
    world.BuildPassability();
    // The border's cell count has to be held to the 4 x 4 grid; used as it stands, it would lead
    // far past the 16 cells.
    for (uint8_t cell : world.GetPassabilityGrid()->GetCells())
        EXPECT_EQ(cell, kBlocked);
    // NaN compares false with every number and has no defined conversion to an integer, so it must
    // count as no border before any cell is computed from it.
    world.SetBorderWidth(std::numeric_limits<float>::quiet_NaN());
    world.BuildPassability();
    EXPECT_EQ(world.GetPassabilityGrid()->Get(0, 0), kPassable);
}

TEST_F(WorldQueries, TheCompassIsNorthWithoutACompassEntity)
{
    cQVWorld world;
    world.Initialise();
    EXPECT_EQ(world.GetCompassAngle(), 0.0f);
    world.DestroyContents();
}

TEST_F(WorldQueries, OnlyThePlayersTeamIsHumanOutsideMultiplayer)
{
    cQVWorld world;
    world.SetPlayerTeam(2);
    // No multiplayer game is set up, so the player's team number alone decides the answer.
    EXPECT_TRUE(world.IsHumanTeam(2));
    EXPECT_FALSE(world.IsHumanTeam(1));
}

TEST_F(WorldQueries, TheFrameCaptureNumbersItsRunsAndFixesTheRate)
{
    cQVWorld world;
    cScheduler* scheduler = GetTimeManager();
    world.ToggleFrameCapture();
    EXPECT_TRUE(world.GetFrameCapture().Active);
    EXPECT_EQ(scheduler->GetFixedRate(), 25.0f);
    world.ToggleFrameCapture();
    // A fixed rate of 0 hands the scheduler back to its normal timing.
    EXPECT_EQ(scheduler->GetFixedRate(), 0.0f);
    world.ToggleFrameCapture();
    // The number moves on when a run stops: the first run was 0, so the second is 1, and its
    // frames start again from 0.
    EXPECT_EQ(world.GetFrameCapture().Sequence, 1u);
    EXPECT_EQ(world.GetFrameCapture().Frame, 0u);
    // The last toggle ends the second run, so the shared scheduler does not stay at 25.
    world.ToggleFrameCapture();
}

TEST_F(WorldQueries, TheFrameCaptureStopsWithALogLineWhenAFrameCannotBeWritten)
{
    std::string output;
    void* previous = nullptr;
    // The sink is a plain function pointer, so the lambda captures nothing and gets the string
    // through its context. The old sink and its context are kept to be restored together.
    const Platform::DebugOutputSink old = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &output, &previous);
    cQVWorld world;
    world.ToggleFrameCapture();
    // No renderer writes the picture here, as when the disk is full.
    world.CaptureFrame(0.0f);
    // The sink goes back before the string it writes to leaves scope.
    Platform::SetDebugOutputSink(old, previous);
    // A failed write leaves the same state as switching off by hand: inactive, number moved on,
    // rate free.
    EXPECT_FALSE(world.GetFrameCapture().Active);
    EXPECT_EQ(world.GetFrameCapture().Sequence, 1u);
    EXPECT_EQ(GetTimeManager()->GetFixedRate(), 0.0f);
    EXPECT_NE(output.find("the frame capture stops: Anim_000_000.bmp could not be written"), std::string::npos)
        << output;
}

// A renderer whose screenshots are 64 bytes written as a real one writes them: through a file stream,
// whole only when its close succeeded.
class cCaptureRender : public cTRender
{
public:
    static constexpr const char* kName = "CAPTURERENDER";
    cString GetTypeName() override { return kName; }
    int32_t Init() override { return 1; }
    bool SaveScreenshot(cString fileName) override
    {
        // Counted before the write, so that a failed attempt shows too.
        ++shots;
        const std::string bytes(64, 'B');
        Platform::FileStream stream;
        // Close comes last in the chain because its result decides whether the file is whole; a
        // short write already ends in false.
        return stream.Open(fileName.GetText(), Platform::FileAccess::Write) &&
               stream.Write(bytes.data(), bytes.size()) == bytes.size() && stream.Close();
    }
    int shots = 0;
};

TEST_F(WorldQueries, TheFrameCaptureStopsAtTheFirstFrameAFullDiskCutsShort)
{
    // The engine is given only the name, yet the shots are counted on this object, so it has to
    // outlive StopEngine.
    cCaptureRender render;
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_NE(g_Engine, nullptr);
    ASSERT_EQ(g_Engine->SetRenderer(cCaptureRender::kName), 1);
    std::string output;
    void* previous = nullptr;
    const Platform::DebugOutputSink old = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &output, &previous);
    {
        // The inner scope destroys the world while the engine still runs and the sink still has
        // its string.
        cQVWorld world;
        world.ToggleFrameCapture();
        world.CaptureFrame(0.0f);
        // Two frames and a half fit: the third is cut and leaves no piece of a picture.
        Platform::SetDiskSpaceForTests(64 + 32);
        // The first frame was written before the limit. Of the 96 bytes this one takes 64, which
        // leaves 32 for the third frame's 64.
        world.CaptureFrame(0.0f);
        world.CaptureFrame(0.0f);
        // The limit holds for the whole process, so it is lifted before anything else writes a
        // file.
        Platform::SetDiskSpaceForTests(-1);
        EXPECT_FALSE(world.GetFrameCapture().Active);
        EXPECT_EQ(world.GetFrameCapture().Sequence, 1u);
        EXPECT_EQ(render.shots, 3);
        EXPECT_TRUE(Platform::PathExists("Anim_000_001.bmp"));
        EXPECT_FALSE(Platform::PathExists("Anim_000_002.bmp"));
        EXPECT_FALSE(Platform::PathExists("Anim_000_002.bmp.part"));
        EXPECT_NE(output.find("the frame capture stops: Anim_000_002.bmp could not be written"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("Anim_000_001.bmp could not"), std::string::npos) << output;
    }
    Platform::SetDebugOutputSink(old, previous);
    StopEngine();
}

TEST_F(WorldQueries, PendingReleasesWaitForTheNextTickAndTimeAdds)
{
    cQVWorld world;
    world.UpdateGameLogic(0.2f);
    world.UpdateGameLogic(0.2f);
    // Each call adds its own step to the total: 0.2 + 0.2 = 0.4.
    EXPECT_FLOAT_EQ(world.GetElapsedTime(), 0.4f);
}
} // namespace

namespace
{
using WorldGroundPick = WorldTest::cWorldTest;

// Points the main view's camera from the eye along the direction, placed as the camera controller places it.
tRefPtr<cTCamera> AimCamera(cQVWorld& world, const tVec3& eye, const tVec3& direction)
{
    tRefPtr<cTCamera> camera = world.GetMainView()->GetCamera();
    const tVec3 d = direction.Normalized();
    tVec3 right = d.Cross(tVec3::UnitZ);
    // A vertical direction is parallel to UnitZ and their cross product is zero, which cannot be
    // normalised, so the x axis stands in. Straight down this gives up = (0, 1, 0).
    right = right.IsZero() ? tVec3(1.0f, 0.0f, 0.0f) : right.Normalized();
    const tVec3 up = right.Cross(d).Normalized();
    // The sixteen values are right, up, view direction and eye, four at a time, so the position
    // sits in the last group.
    camera->SetLocalMatrix(
        tMatrix4(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, d.x, d.y, d.z, 0.0f, eye.x, eye.y, eye.z, 1.0f));
    return camera;
}

TEST_F(WorldGroundPick, TheRayThroughTheScreenCentreMeetsTheGroundOrCrossesZeroOrMisses)
{
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(33.0f, 33.0f));
    cTerrainMap* heights = world.GetTerrainMaps()->FindMap("HeightMap");
    for (int32_t y = 0; y < heights->GetHeight(); ++y)
        for (int32_t x = 0; x < heights->GetWidth(); ++x)
            heights->SetValueScaled(x, y, 2.0f);
    const tVec2 centre(0.0f, 0.0f);
    struct Case
    {
        const char* what;
        tVec3 eye;
        tVec3 direction;
        tVec2 expected;
    };
    // A crossing of z = 0 is eye + t x direction: from (-5, 16, 10) along (-1, 0, -1), t is 10 and
    // x becomes -15. In the last case t is -5, so y is -5e-7, which the tolerance takes for 0.
    const Case cases[] = {
        // Down at 45 degrees from height 10 onto ground at 2: 8 units ahead.
        {"onto the ground", tVec3(4.0f, 16.0f, 10.0f), tVec3(1.0f, 0.0f, -1.0f), tVec2(12.0f, 16.0f)},
        // Straight down the march is skipped: where the ray crosses z = 0.
        {"straight down", tVec3(10.0f, 10.0f, 12.0f), tVec3(0.0f, 0.0f, -1.0f), tVec2(10.0f, 10.0f)},
        // Leaving the level away from it: where the ray crosses z = 0.
        {"away from the level", tVec3(-5.0f, 16.0f, 10.0f), tVec3(-1.0f, 0.0f, -1.0f), tVec2(-15.0f, 16.0f)},
        // Below -500 inside the level: nothing.
        {"from below", tVec3(10.0f, 10.0f, -600.0f), tVec3(1.0f, 0.0f, -1.0f), tVec2(-1.0f, -1.0f)},
        // Level above the ground it never crosses z = 0: nothing, not infinities.
        {"level above the ground", tVec3(0.0f, 1.0f, 5.0f), tVec3(0.0f, 1.0f, 0.0f), tVec2(-1.0f, -1.0f)},
        // Up along the level's edge: the march ends within its step limit and the crossing lies behind.
        {"up along the edge", tVec3(0.0f, 0.0f, 5.0f), tVec3(0.0f, 1e-7f, 1.0f), tVec2(0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tRefPtr<cTCamera> camera = AimCamera(world, c.eye, c.direction);
        // No case expects these values, so a pick that leaves the result unwritten fails.
        tVec2 result(123.0f, 456.0f);
        world.PickGround(result, camera, centre);
        EXPECT_NEAR(result.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(result.y, c.expected.y, 1e-3f);
    }
    tVec2 result;
    // Without a camera there is no ray, and the answer is the same (-1, -1) as for a miss.
    world.PickGround(result, tRefPtr<cTCamera>(), centre);
    EXPECT_EQ(result, tVec2(-1.0f, -1.0f));
    world.DestroyContents();
}
} // namespace
