/*
 * Tests the camera modifiers that a level uses, mostly one at a time: a test fills a target state,
 * calls Apply() and reads back what the modifier made of it. Key scrolling reads its keys from an
 * input state that the fixture installs, while ground, water and border limits come from small
 * worlds built in the test. Other tests start a level to check the order in which its modifiers
 * are entered and the start camera, and one checks how a timed target expires.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/World/WorldCamera.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
// Installs one input state both as the source that modifiers ask and as the feed, so keys pressed
// through Hold() are the ones the modifiers see.
class WorldCamera : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        SetInputQuery(&m_Input);
        SetInputFeed(&m_Input);
    }
    void TearDown() override
    {
        // Both global pointers lead to a member of this fixture, so they are cleared before it
        // goes.
        SetInputQuery(nullptr);
        SetInputFeed(nullptr);
        cWorldTest::TearDown();
    }
    // Keys stay down until m_Input.Reset(), so a further call adds to those already held.
    void Hold(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys)
            m_Input.KeyDown(key);
    }

    cInputState m_Input;
};

// Leaves the pitch at the state's default, so a test that depends on it has to set it afterwards.
cCameraState State(float x, float y, float rotate, float distance)
{
    cCameraState state;
    state.m_cTarget = tVec3(x, y, 0.0f);
    state.m_nRotate = rotate;
    state.m_nDistance = distance;
    return state;
}

// Opposite keys do not cancel out: Down wins over Up and Right over Left. Shift or Control held
// with an arrow stops the scrolling, yet Apply() still returns true.
TEST_F(WorldCamera, TheArrowKeysScrollByTheDistanceAndTheModifierKeysStopThem)
{
    cKBScrollModifier scroll;
    // The actual state is at distance 100 and the target at 1, so a step taken from the wrong one
    // would show. With no rotation, Up is +y and Right is +x.
    const cCameraState actual = State(0.0f, 0.0f, 0.0f, 100.0f);
    struct Case
    {
        std::initializer_list<int32_t> keys;
        float dx, dy;
    };
    const Case cases[] = {
        {{kVirtualKeyUp}, 0.0f, 2.0f},
        {{kVirtualKeyRight}, 2.0f, 0.0f},
        {{kVirtualKeyUp, kVirtualKeyDown}, 0.0f, -2.0f},
        {{kVirtualKeyLeft, kVirtualKeyRight}, 2.0f, 0.0f},
        {{kVirtualKeyShift, kVirtualKeyUp}, 0.0f, 0.0f},
        {{kVirtualKeyControl, kVirtualKeyLeft}, 0.0f, 0.0f},
        {{}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Without this the keys of the previous case would still be down, and a held Shift would
        // stop all later ones.
        m_Input.Reset();
        Hold(c.keys);
        cCameraState target = State(10.0f, 10.0f, 0.0f, 1.0f);
        EXPECT_TRUE(scroll.Apply(target, actual));
        EXPECT_NEAR(target.m_cTarget.x, 10.0f + c.dx, 1e-5f);
        EXPECT_NEAR(target.m_cTarget.y, 10.0f + c.dy, 1e-5f);
    }
}

// Looking down is negative, in radians: -55 degrees is -0.9599311 and -89 degrees is -1.553343. So
// -0.5 is too flat and goes to the first limit, -1.6 is past the second, and -1.2, about -69
// degrees, stays.
TEST_F(WorldCamera, ThePitchStaysBetweenFiftyFiveAndEightyNineDegreesDown)
{
    cPitchBlockModifier block;
    const cCameraState actual;
    for (const auto& [pitch, expected] : {std::pair{-0.5f, -0.9599311f}, std::pair{-1.6f, -1.553343f},
                                          std::pair{-1.2f, -1.2f}})
    {
        cCameraState target;
        target.m_nPitch = pitch;
        EXPECT_TRUE(block.Apply(target, actual));
        EXPECT_FLOAT_EQ(target.m_nPitch, expected);
    }
}

// NaN has to be caught on its own account: comparisons such as "less than 15" are false for it, so
// a plain clamp would let it pass. It ends at the lower limit of 15, while the infinities go to
// the limit on their side.
TEST_F(WorldCamera, TheZoomStaysBetweenFifteenAndFiftyAndTheEditorReadsTheSameLimits)
{
    cZoomBlockModifier block;
    const cCameraState actual;
    for (const auto& [distance, expected] :
         {std::pair{3.0f, 15.0f}, std::pair{15.0f, 15.0f}, std::pair{30.0f, 30.0f}, std::pair{50.0f, 50.0f},
          std::pair{80.0f, 50.0f}, std::pair{std::nanf(""), 15.0f}, std::pair{-INFINITY, 15.0f},
          std::pair{INFINITY, 50.0f}})
    {
        cCameraState target;
        target.m_nDistance = distance;
        target.m_nPitch = -1.0f;
        EXPECT_TRUE(block.Apply(target, actual));
        // An exact comparison is right here, as a limit is handed on unrounded, and a NaN left in
        // the state would fail it, being unequal to everything.
        EXPECT_EQ(target.m_nDistance, expected) << distance;
        EXPECT_EQ(target.m_nPitch, -1.0f);
    }
    std::pair<float, float> limits{0.0f, 0.0f};
    // GetLimits() fills the pair it is given and returns a reference to that same pair.
    EXPECT_EQ(&block.GetLimits(limits), &limits);
    EXPECT_EQ(limits, (std::pair{15.0f, 50.0f}));
}

// On a map of 9 by 9 points the target is held to 0 to Size - 1 = 8 on both axes, so -5 becomes 0,
// 4 stays and 20 becomes 8. The ground is level at 2, so the height comes out the same wherever
// around the target it is sampled.
TEST_F(WorldCamera, TheTargetFollowsTheGroundAroundThePointBehindItOrTheWater)
{
    cQVWorld world;
    world.SetSize(tVec2(9.0f, 9.0f));
    cTerrainMap* heights = world.GetTerrainMaps()->FindMap("HeightMap");
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            heights->SetValueScaled(x, y, 2.0f);
    cLandscapeFollowingModifier follow(&world);
    cCameraState target = State(-5.0f, 4.0f, 0.0f, 0.0f);
    target.m_nPitch = -1.0f;
    EXPECT_TRUE(follow.Apply(target, cCameraState()));
    EXPECT_EQ(target.m_cTarget.x, 0.0f);
    EXPECT_EQ(target.m_cTarget.y, 4.0f);
    EXPECT_FLOAT_EQ(target.m_cTarget.z, 2.0f);
    target = State(20.0f, 20.0f, 0.0f, 0.0f);
    follow.Apply(target, cCameraState());
    EXPECT_EQ(target.m_cTarget.x, 8.0f);
    EXPECT_EQ(target.m_cTarget.y, 8.0f);

    // A level without a size: raised to 0, then lowered to Size - 1.
    cQVWorld empty;
    // With size 0 the upper limit is -1. The 3 passes the lower limit, then drops to -1; in the
    // reverse order the result would be 0.
    cLandscapeFollowingModifier none(&empty);
    target = State(3.0f, 3.0f, 0.0f, 0.0f);
    none.Apply(target, cCameraState());
    EXPECT_EQ(target.m_cTarget.x, -1.0f);
    EXPECT_EQ(target.m_cTarget.y, -1.0f);
}

// Reports one terrain type for all points, the one that the follower treats as water in the next
// test.
class cWaterTerrain : public cTerrainPresentation
{
public:
    int32_t GetTerrainType(int32_t, int32_t) const override { return 7; }
};

TEST_F(WorldCamera, OverWaterTheTargetTakesTheWaterLevelWhileTheWaterIsOn)
{
    struct cServices : cWorldServices
    {
        cTerrainPresentation* CreateTerrainPresentation() override { return new cWaterTerrain(); }
    } services;
    // Has to be set before StartLevel(), so that the world gets its terrain from these services,
    // and stays set until the world's contents are destroyed.
    SetWorldServices(&services);
    cQVWorld world;
    world.SetSize(tVec2(9.0f, 9.0f));
    world.StartLevel();
    // Lies below the ground at 0, so the result shows that the target takes the water's level
    // itself and not the higher of the two.
    world.GetWater()->SetLevel(-1.5f);
    cLandscapeFollowingModifier follow(&world);
    world.GetWater()->SetEnable(true);
    cCameraState target = State(4.0f, 4.0f, 0.0f, 10.0f);
    follow.Apply(target, cCameraState());
    EXPECT_EQ(target.m_cTarget.z, -1.5f);
    world.GetWater()->SetEnable(false);
    // The first Apply() wrote the water level into the state, so the second check starts from a
    // new one.
    target = State(4.0f, 4.0f, 0.0f, 10.0f);
    follow.Apply(target, cCameraState());
    EXPECT_EQ(target.m_cTarget.z, 0.0f);
    world.DestroyContents();
    SetWorldServices(nullptr);
}

// Each name is checked for its place as well as its presence: the list's entry at that index must
// be the very modifier found by the name. The three blocks come after the zoom, roll and scroll
// modifiers whose results they limit.
TEST_F(WorldCamera, TheLevelStartEntersTheModifiersInTheirOrder)
{
    cQVWorld world;
    world.Initialise();
    world.StartLevel();
    cCameraController* controller = world.GetCameraCtrl();
    ASSERT_NE(controller, nullptr);
    const char* const names[] = {"CameraKeyframer", "Zoom",        "Roll",    "Scroll",          "KBScroll",
                                 "PitchBlock",      "ScrollBlock", "ZoomBlock", "LandscapeFollowing", "Script",
                                 "ShakeCamera"};
    // Stops the test on a different count, so the loop below does not index past the end of the
    // list.
    ASSERT_EQ(controller->GetModifiers().GetCount(), int32_t(std::size(names)));
    for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
    {
        cCameraModifier* modifier = controller->FindNamed(names[i]);
        ASSERT_NE(modifier, nullptr) << names[i];
        EXPECT_EQ(controller->GetModifiers()[i], modifier) << names[i];
        EXPECT_TRUE(modifier->IsActive()) << names[i];
    }
    EXPECT_FLOAT_EQ(static_cast<cZoomCamera*>(controller->FindNamed("Zoom"))->m_Speed, 0.1f);
    auto* roll = static_cast<cRollCamera*>(controller->FindNamed("Roll"));
    // These are 89 degrees either way, wider than the range PitchBlock allows.
    EXPECT_FLOAT_EQ(roll->m_MinPitch, -1.5533430f);
    EXPECT_FLOAT_EQ(roll->m_MaxPitch, 1.5533430f);
    EXPECT_NE(dynamic_cast<cKBScrollModifier*>(controller->FindNamed("KBScroll")), nullptr);
    EXPECT_NE(dynamic_cast<cLandscapeFollowingModifier*>(controller->FindNamed("LandscapeFollowing")), nullptr);
    ASSERT_NE(world.GetZoomBlock(), nullptr);
    EXPECT_EQ(world.GetZoomBlock(), controller->FindNamed("ZoomBlock"));
    world.DestroyContents();
    // The world's own pointer to the modifier must be cleared along with the controller's
    // contents, or it would dangle.
    EXPECT_EQ(world.GetZoomBlock(), nullptr);
}

TEST_F(WorldCamera, AStartCameraEntryWithoutAModelLeavesTheCameraWhereItWas)
{
    cQVWorld world;
    world.Initialise();
    world.StartLevel();
    auto* entry = new cEntity();
    entry->SetStringID("Camera1");
    entry->AssignId();
    world.GetRegistry()->Add(entry);
    world.GetRegistry()->AddToIdentifierIndex(entry);
    // Proves that the entry can be found under its name. Otherwise the camera would stay put
    // simply because there was no entry, and the test would show nothing.
    ASSERT_EQ(world.GetRegistry()->FindByStringID("Camera1"), entry);
    cCameraController* controller = world.GetCameraCtrl();
    ASSERT_NE(controller, nullptr);
    // Two different values, so copying one state to the other would be noticed as well.
    controller->GetActualState().m_nDistance = 33.0f;
    controller->GetTargetState().m_nDistance = 34.0f;
    world.ApplyStartCamera();
    EXPECT_EQ(controller->GetActualState().m_nDistance, 33.0f);
    EXPECT_EQ(controller->GetTargetState().m_nDistance, 34.0f);
    world.DestroyContents();
}

TEST_F(WorldCamera, AnAlertIsValidUntilItsTimeRunsOut)
{
    cTimedTarget alert;
    EXPECT_FALSE(alert.IsValid());
    cEntity* unit = new cEntity();
    cScheduler* scheduler = GetTimeManager();
    const float now = scheduler->GetTime("GameLogic");
    alert.SetTarget(unit, 20.0f);
    EXPECT_FLOAT_EQ(alert.Expiry, now + 20.0f);
    EXPECT_TRUE(alert.IsValid());
    // Moves the expiry to the present instead of waiting. An alert whose Expiry equals the current
    // time is already over.
    alert.Expiry = now;
    EXPECT_FALSE(alert.IsValid());
    // A time of 0 is a case of its own: now + 0 would count as over by the check above, yet this
    // alert is valid.
    alert.SetTarget(unit, 0.0f);
    EXPECT_TRUE(alert.IsValid());
    // Gives up the test's reference to the entity. The alert does not keep it alive and becomes
    // invalid with it, whatever its time.
    unit->Release();
    EXPECT_FALSE(alert.IsValid());
}
} // namespace

namespace
{
using WorldScrollBlock = WorldTest::cWorldTest;

// The low limit is border + 3 and the high one is size - border - 7. For size 128 that gives 3 to
// 121 without a border, and 13 to 111 with a border of 10. For size 8 the limits are 3 and 1, so 2
// is first raised to 3 and then lowered to 1.
TEST_F(WorldScrollBlock, TheTargetStaysInsideTheBorderWithTheWiderMarginAtTheHighEdges)
{
    struct sCase
    {
        float border;
        float size;
        tVec3 in;
        tVec3 out;
    };
    const sCase cases[] = {
        {0.0f, 128.0f, tVec3(-5.0f, 1.0f, 7.0f), tVec3(3.0f, 3.0f, 7.0f)},
        {0.0f, 128.0f, tVec3(500.0f, 122.0f, 0.0f), tVec3(121.0f, 121.0f, 0.0f)},
        {0.0f, 128.0f, tVec3(50.0f, 60.0f, 2.0f), tVec3(50.0f, 60.0f, 2.0f)},
        {10.0f, 128.0f, tVec3(12.0f, 120.0f, 0.0f), tVec3(13.0f, 111.0f, 0.0f)},
        // Too narrow for both margins: the high limit is applied last and wins.
        {0.0f, 8.0f, tVec3(2.0f, 5.0f, 0.0f), tVec3(1.0f, 1.0f, 0.0f)},
    };
    for (const sCase& c : cases)
    {
        cQVWorld world;
        world.SetBorderWidth(c.border);
        world.SetSize(tVec2(c.size, c.size));
        cScrollBlockModifier block(&world);
        cCameraState target;
        target.m_cTarget = c.in;
        target.m_nDistance = 33.0f;
        target.m_nRotate = 0.25f;
        // The same state is passed as target and actual, so the result cannot depend on the two
        // being separate. Height, distance and rotation must come through unchanged.
        EXPECT_TRUE(block.Apply(target, target));
        EXPECT_EQ(target.m_cTarget.x, c.out.x);
        EXPECT_EQ(target.m_cTarget.y, c.out.y);
        EXPECT_EQ(target.m_cTarget.z, c.out.z);
        EXPECT_EQ(target.m_nDistance, 33.0f);
        EXPECT_EQ(target.m_nRotate, 0.25f);
    }
}
} // namespace
