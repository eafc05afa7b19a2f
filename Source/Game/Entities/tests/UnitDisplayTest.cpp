// The unit's display: the fog tint computed only on a move or reappearance, the sighting pulse of hard-to-see
// friends, nothing for an invisible unit, and the debug lines of a controller's path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Controllers/CarController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/UnitDisplay.h"
#include "Source/Game/Entities/Unit.h"

namespace
{
// A display world whose answers are plain fields a test can change between two draws. Circles are
// recorded here, while debug lines gather in the inherited Lines.
class cFoggyWorld : public cUnitDisplayWorld
{
public:
    bool DebugMode() override { return debug; }
    bool GameMode() override { return true; }
    float FogBrightness(float, float) override { return brightness; }
    float GuiTime() override { return time; }
    float GroundHeight(float, float) override { return 0.0f; }
    void DrawCircle(const tVec3& centre, float radius, uint32_t colour) override
    {
        circles.push_back({centre, radius, colour});
    }
    struct tCircle
    {
        tVec3 centre;
        float radius;
        uint32_t colour;
    };
    // Circles pile up over draws, as nothing here empties the list; a test that counts them relies
    // on its earlier draws having added none.
    std::vector<tCircle> circles;
    bool debug = false;
    float brightness = 100.0f;
    float time = 0.0f;
};

// Installs its world for the whole program in SetUp and takes it out again in TearDown, so no
// pointer to a destroyed member stays behind. The template is declared before the unit and
// therefore outlives it.
class UnitDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUnitDisplayWorld(&m_World);
        m_Unit.SetEntityBase(&m_Base);
        // Team 1 makes the unit a friend to the display; the pulse test moves it to team 2 to get
        // an enemy.
        m_Unit.SetTeam(1);
        m_Unit.SetPosition({3, 4, 0});
    }
    void TearDown() override { SetUnitDisplayWorld(nullptr); }

    cFoggyWorld m_World;
    cUnitBase m_Base;
    cUnit m_Unit;
    // Carries what the last draw saw into the next one, so a test passes the same cache to
    // successive draws.
    tUnitTintCache m_Cache;
};
} // namespace

TEST_F(UnitDisplay, TheFogTintIsKeptWhileTheUnitStandsStillAndFollowsItWhenItMoves)
{
    DrawUnitDisplay(m_Unit, m_Cache);
    // The brightness goes into all three colour bytes under an opaque alpha: 100 is 0x64, and 200
    // further down is 0xC8.
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFF646464u);
    m_World.brightness = 200.0f;
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFF646464u) << "the fog changed around a unit standing still";
    m_Unit.SetPosition({3, 5, 0});
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFFC8C8C8u);

    // Becoming visible again recomputes it in place.
    m_World.brightness = 50.0f;
    m_Unit.SetVisible(false);
    DrawUnitDisplay(m_Unit, m_Cache);
    // The unit has not moved from {3, 5, 0}, so it is this flag, not the position, that makes the
    // next draw compute the tint anew: 50 is 0x32.
    m_Cache.Visible = false;
    m_Unit.SetVisible(true);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFF323232u);
}

TEST_F(UnitDisplay, WithoutFogOfWarTheTintIsOpaqueWhite)
{
    SetUnitDisplayWorld(nullptr);
    // A dark tint beforehand shows that white is really written and not just left over.
    m_Unit.SetTintColor(1, 0xFF101010u);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFFFFFFFFu);
}

TEST_F(UnitDisplay, AHardToSeeFriendPulsesOnceASecondAndAnEnemyKeepsWhite)
{
    // The pulse changes the alpha only, from 0xFF at a whole second to 0x7F at the half. It
    // depends on the fraction of the second, so 2.5 gives the same colour as 0.5.
    EXPECT_EQ(SightingPulseColour(0.0f), 0xFFFFFFFFu);
    EXPECT_EQ(SightingPulseColour(0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(SightingPulseColour(0.25f), SightingPulseColour(1.25f));
    EXPECT_EQ(SightingPulseColour(2.5f), 0x7FFFFFFFu);

    m_World.time = 0.5f;
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(2), 0x7FFFFFFFu);
    // The tint was half transparent from the draw before, so an enemy's white is written over it.
    m_Unit.SetTeam(2);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(2), 0xFFFFFFFFu);

    // A template that is easy to sight leaves tint 2 alone.
    m_Unit.SetTeam(1);
    m_Base.SetSightingModifier(1.0f);
    m_Unit.SetTintColor(2, 0x12345678u);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(2), 0x12345678u);
}

TEST_F(UnitDisplay, AnInvisibleUnitGetsNoTintsAndNoHeadings)
{
    // Debug mode and a controller are both in place, so invisibility alone holds the lines back. A
    // visible unit would also get the fog tint 0xFF646464 here.
    m_World.debug = true;
    auto* controller = new cUnitController;
    m_Unit.InsertComponent(controller, -1);
    m_Unit.SetVisible(false);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFFFFFFFFu);
    EXPECT_EQ(m_Unit.GetTintColor(2), 0xFFFFFFFFu);
    EXPECT_TRUE(m_World.Lines.empty());
}

TEST_F(UnitDisplay, APathOfOnePointDrawsTheLineFromTheUnitOneCrossAndThePlaceCross)
{
    cUnitController controller;
    controller.InsertPathPoint(new cVec3o(tVec3(10, 0, 1)), -1);
    // Index 0 makes the single point the current waypoint. Its line ends at z 1.2, the point's own
    // 1 raised by 0.2.
    controller.SetPathIndex(0);
    DrawControllerPath({0, 0, 0}, controller, {0, 0, 0}, m_World);
    ASSERT_EQ(m_World.Lines.size(), 5u) << "one line from the unit, two for the waypoint's cross, two for the place";
    EXPECT_EQ(m_World.Lines[0].From, tVec3(0, 0, 0));
    EXPECT_EQ(m_World.Lines[0].To, tVec3(10, 0, 1.2f));
    EXPECT_EQ(m_World.Lines[1].FromColour, 0xFF000000u) << "the current waypoint's cross is black";

    // BeginFrame empties the line list; otherwise index 0 would still be the line from the first
    // draw. With the path index past the only point, that point's cross changes from black to
    // half-transparent green.
    m_World.BeginFrame();
    controller.SetPathIndex(1);
    DrawControllerPath({0, 0, 0}, controller, {0, 0, 0}, m_World);
    EXPECT_EQ(m_World.Lines[0].From, m_World.Lines[0].To) << "a point-sized line once the first point is passed";
    EXPECT_EQ(m_World.Lines[1].FromColour, 0x8000FF00u);
}

TEST(UnitDisplayLimits, DebugLinesStopAtTheFramesLimitAndSearchLiftsRepeatBySerial)
{
    cUnitDisplayWorld world;
    // Ten lines more than the limit are offered; the surplus is dropped without an error.
    for (size_t i = 0; i < cUnitDisplayWorld::kMaxDebugLines + 10; ++i)
        world.AddDebugLine({}, 0, {}, 0);
    EXPECT_EQ(world.Lines.size(), cUnitDisplayWorld::kMaxDebugLines);
    EXPECT_EQ(SearchNodeLift(0), 0.0f);
    // Serial 99 is nine elevens, and 9 times 0.025 gives 0.225; at 110 the lift is back at 0.
    EXPECT_FLOAT_EQ(SearchNodeLift(11 * 9), 0.225f);
    EXPECT_EQ(SearchNodeLift(110), 0.0f);
    // Converting NaN to an integer is undefined in C++, so such a brightness must give opaque
    // white instead of going through the conversion.
    EXPECT_EQ(FogTintColour(std::nanf("")), 0xFFFFFFFFu);
}

TEST(UnitDisplayLimits, AFlamesCircleGrowsFromItsStartRadiusToItsEndRadiusBetweenTheRanges)
{
    struct Case
    {
        float d, minRange, maxRange, radius;
    };
    // Between ranges 2 and 10, distance 6 is halfway and gives radius 2; outside them the radius
    // stays at 1 or 3. With both ranges at 5 there is no width to divide by: 5 itself gives the
    // start radius and 6 the end radius.
    const Case cases[] = {{0, 2, 10, 1}, {2, 2, 10, 1}, {6, 2, 10, 2}, {10, 2, 10, 3}, {11, 2, 10, 3}, {5, 5, 5, 1}, {6, 5, 5, 3}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FlameCircleRadius(c.d, c.minRange, c.maxRange, 1.0f, 3.0f), c.radius) << c.d;
}

// The unit's own per-frame drawing reaches its display: a car in debug mode shows its turning circles on
// either side of its heading and its second circle, each raised 0.2; out of debug mode only the tints.
TEST_F(UnitDisplay, ACarInDebugModeDrawsItsTurningCirclesFromTheUnitsOwnDrawing)
{
    cUnitBase base;
    auto* carBase = new cCarControllerBase;
    carBase->SetTurningRadius(5.0f);
    // The controller's template must be in the unit's template before SetEntityBase, which makes
    // the car controller that GetComponent finds below.
    base.AddComponentBase(carBase);
    cUnit unit;
    unit.SetEntityBase(&base);
    unit.SetPosition({3, 4, 0});
    auto* car = unit.GetComponent<cCarController>();
    ASSERT_NE(car, nullptr);
    car->SetHeadingVector({0.0f, 1.0f, 0.0f});
    car->SetSecondCircleCentre({8.0f, 4.0f, 1.0f});
    unit.DrawDebugText();
    // Without debug mode no circle is drawn, but the tint shows that the unit's drawing did reach
    // the display.
    EXPECT_TRUE(m_World.circles.empty());
    EXPECT_EQ(unit.GetTintColor(1), 0xFF646464u);

    m_World.debug = true;
    unit.DrawDebugText();
    ASSERT_EQ(m_World.circles.size(), 3u);
    // The heading runs along y from x 3, so a radius of 5 puts the centres at x 8 and x -2. The
    // second circle's own height of 1 becomes 1.2.
    EXPECT_EQ(m_World.circles[0].centre, tVec3(8.0f, 4.0f, 0.2f));
    EXPECT_EQ(m_World.circles[1].centre, tVec3(-2.0f, 4.0f, 0.2f));
    EXPECT_EQ(m_World.circles[2].centre, tVec3(8.0f, 4.0f, 1.2f));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_World.circles[size_t(i)].radius, 5.0f);
    EXPECT_EQ(m_World.circles[0].colour, 0xFF00FF00u);
    EXPECT_EQ(m_World.circles[1].colour, 0xFF00FF00u);
    EXPECT_EQ(m_World.circles[2].colour, 0xFFFF0000u);
}
