// The unit's display: the fog tint computed only on a move or reappearance, the sighting pulse of hard-to-see
// friends, nothing for an invisible unit, and the debug lines of a controller's path.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Game.h"
#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/UnitDisplay.h"
#include "Source/Game/Entities/Unit.h"

namespace
{
class cFoggyWorld : public cUnitDisplayWorld
{
public:
    bool DebugMode() override { return debug; }
    bool GameMode() override { return true; }
    float FogBrightness(float, float) override { return brightness; }
    float GuiTime() override { return time; }
    float GroundHeight(float, float) override { return 0.0f; }
    bool debug = false;
    float brightness = 100.0f;
    float time = 0.0f;
};

class UnitDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUnitDisplayWorld(&m_World);
        m_Unit.SetEntityBase(&m_Base);
        m_Unit.SetTeam(1);
        m_Unit.SetPosition({3, 4, 0});
    }
    void TearDown() override { SetUnitDisplayWorld(nullptr); }

    cFoggyWorld m_World;
    cUnitBase m_Base;
    cUnit m_Unit;
    tUnitTintCache m_Cache;
};
} // namespace

TEST_F(UnitDisplay, TheFogTintIsKeptWhileTheUnitStandsStillAndFollowsItWhenItMoves)
{
    DrawUnitDisplay(m_Unit, m_Cache);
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
    m_Cache.Visible = false;
    m_Unit.SetVisible(true);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFF323232u);
}

TEST_F(UnitDisplay, WithoutFogOfWarTheTintIsOpaqueWhite)
{
    SetUnitDisplayWorld(nullptr);
    m_Unit.SetTintColor(1, 0xFF101010u);
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(1), 0xFFFFFFFFu);
}

TEST_F(UnitDisplay, AHardToSeeFriendPulsesOnceASecondAndAnEnemyKeepsWhite)
{
    EXPECT_EQ(SightingPulseColour(0.0f), 0xFFFFFFFFu);
    EXPECT_EQ(SightingPulseColour(0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(SightingPulseColour(0.25f), SightingPulseColour(1.25f));
    EXPECT_EQ(SightingPulseColour(2.5f), 0x7FFFFFFFu);

    m_World.time = 0.5f;
    DrawUnitDisplay(m_Unit, m_Cache);
    EXPECT_EQ(m_Unit.GetTintColor(2), 0x7FFFFFFFu);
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
    controller.SetPathIndex(0);
    DrawControllerPath({0, 0, 0}, controller, {0, 0, 0}, m_World);
    ASSERT_EQ(m_World.Lines.size(), 5u) << "one line from the unit, two for the waypoint's cross, two for the place";
    EXPECT_EQ(m_World.Lines[0].From, tVec3(0, 0, 0));
    EXPECT_EQ(m_World.Lines[0].To, tVec3(10, 0, 1.2f));
    EXPECT_EQ(m_World.Lines[1].FromColour, 0xFF000000u) << "the current waypoint's cross is black";

    m_World.BeginFrame();
    controller.SetPathIndex(1);
    DrawControllerPath({0, 0, 0}, controller, {0, 0, 0}, m_World);
    EXPECT_EQ(m_World.Lines[0].From, m_World.Lines[0].To) << "a point-sized line once the first point is passed";
    EXPECT_EQ(m_World.Lines[1].FromColour, 0x8000FF00u);
}

TEST(UnitDisplayLimits, DebugLinesStopAtTheFramesLimitAndSearchLiftsRepeatBySerial)
{
    cUnitDisplayWorld world;
    for (size_t i = 0; i < cUnitDisplayWorld::kMaxDebugLines + 10; ++i)
        world.AddDebugLine({}, 0, {}, 0);
    EXPECT_EQ(world.Lines.size(), cUnitDisplayWorld::kMaxDebugLines);
    EXPECT_EQ(SearchNodeLift(0), 0.0f);
    EXPECT_FLOAT_EQ(SearchNodeLift(11 * 9), 0.225f);
    EXPECT_EQ(SearchNodeLift(110), 0.0f);
    EXPECT_EQ(FogTintColour(std::nanf("")), 0xFFFFFFFFu);
}

TEST(UnitDisplayLimits, AFlamesCircleGrowsFromItsStartRadiusToItsEndRadiusBetweenTheRanges)
{
    struct Case
    {
        float d, minRange, maxRange, radius;
    };
    const Case cases[] = {{0, 2, 10, 1}, {2, 2, 10, 1}, {6, 2, 10, 2}, {10, 2, 10, 3}, {11, 2, 10, 3}, {5, 5, 5, 1}, {6, 5, 5, 3}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FlameCircleRadius(c.d, c.minRange, c.maxRange, 1.0f, 3.0f), c.radius) << c.d;
}
