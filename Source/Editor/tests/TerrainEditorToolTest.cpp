/*
 * Drives cTerrainEditorTool from end to end with made-up input: presses and cursor moves go in at
 * the driver's translator, a fake clock moves time on, and the height map and the undo stack show
 * what came of it. The fixture installs the input driver before a test activates the tool and
 * drops the tool before the input system is shut down. One test walks a held press through
 * refusal, repeat, release and undo. The other, which needs no fixture, checks the search that
 * turns a ray into a ground point.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/DirectInputDriver.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/tests/InputHostTestSupport.h"
#include "Platform/Input/HeadlessInput.h"
#include "Platform/Input/InputWindowHost.h"
#include "Platform/System/Clock.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainEditorTool.h"
#include "Source/Editor/Terrain/TerrainMapPainter.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
using Platform::MouseButton;

// The terrain tool as the level editor runs it: the render window's presses reach it through the input
// system's translator, the repeat runs on the scheduler's clock.
class TerrainEditorToolTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Code that waits on the tick must see it move.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        // The presses are judged against this rectangle: x = 10 lies inside it, x = 900 beyond its
        // right edge.
        windows.clientRect = {0, 0, 800, 600};
        ASSERT_TRUE(InputSystem::Get()->SetDriver(new cDirectInputDriver));
    }
    void TearDown() override
    {
        // The tool goes first, so that its destructor runs while the input system still has its
        // driver.
        tool.reset();
        InputSystem::Get()->Shutdown();
        ControlTest::TearDown();
    }
    MFCInputTranslator& Translator()
    {
        // The cast holds because SetUp installed a cDirectInputDriver; with another driver set the
        // result would be undefined.
        return static_cast<cDirectInputDriver*>(InputSystem::Get()->GetDriver())->Translator();
    }
    // Frames of 40 ms of real time.
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before the update, so that the update finds the 40 ms already gone
            // by.
            m_Clock.AdvanceMs(40);
            GetTimeManager()->Update();
        }
    }
    float Height(int32_t x, int32_t y) const { return maps->FindMap(cString("HeightMap"))->GetValueScaled(x, y); }
    // The cursor moved: the mouse's move event carries the brush to the ground point.
    void MoveTo(const tVec3& point)
    {
        // The point is set before the cursor is fed, because the tool's ground callback answers
        // with it. The cursor's pixel therefore doesn't decide where the brush lands.
        ground = point;
        windows.cursor = {windows.windowRect.left + 20, windows.windowRect.top + 20};
        Translator().FeedCursor();
    }

    Platform::FakeClock m_Clock;
    Platform::HeadlessInput devices;
    Platform::HeadlessWindowHost windows;
    InputTest::cTestHost host;
    std::unique_ptr<cTerrainMapTable> maps = TerrainEditTest::MakeMaps(16.0f, "0.01");
    cUndoStack undo;
    tVec3 ground{0.0f, 0.0f, 0.0f};
    // Declared after the undo stack, the maps and the ground point it works on, so it is built
    // last and would be destroyed first. The context is made anew from maps at each call of the
    // first lambda.
    std::unique_ptr<cTerrainEditorTool> tool = std::make_unique<cTerrainEditorTool>(
        undo, [this] { return tTerrainEditContext{maps.get()}; },
        [this](tVec3& at) {
            at = ground;
            return true;
        });
};

TEST_F(TerrainEditorToolTest, AHeldPressRaisesTheGroundTenTimesASecondAsOneUndoableStroke)
{
    tool->Activate();
    ASSERT_TRUE(tool->GetWindow().IsWindowVisible());
    cTerrainMapPainter* painter = tool->GetWindow().GetPainter();
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(painter->GetModifier(), nullptr) << "the window shown makes the airbrush current";
    MoveTo({8.0f, 8.0f, 0.0f});
    EXPECT_EQ(painter->GetBrush()->GetPosition().x, 8.0f);

    struct Case
    {
        const char* name;
        bool ctrl;
        int32_t x; // where in the render window the press is
        bool stroke;
    };
    const Case cases[] = {
        {"a press outside the render window", false, 900, false},
        {"Ctrl held: the camera's", true, 10, false},
        {"a press in the 3D view", false, 10, true},
    };
    for (const Case& c : cases)
    {
        // The cases share one tool, one map and one undo stack, so the height and the step count
        // are compared with what they were at the start of the case.
        const float before = Height(8, 8);
        const int32_t steps = undo.GetCount();
        if (c.ctrl)
            InputSystem::Get()->GetKeyboard()->KeyDown(kKeyLeftCtrl);
        // Ctrl is already down at this point, since the tool decides at the press whether a stroke
        // starts.
        Translator().OnButtonDown(MouseButton::Left, c.x, 10);
        EXPECT_EQ(tool->IsRepeating(), c.stroke) << c.name;
        // 25 frames x 40 ms = 1000 ms, time for ten applications of 5 x 0.5 = 2.5. The 2.6 allowed
        // below thus covers one application more or fewer.
        Frames(25); // one second
        Translator().OnButtonUp(MouseButton::Left);
        if (c.ctrl)
            InputSystem::Get()->GetKeyboard()->KeyUp(kKeyLeftCtrl);
        EXPECT_FALSE(tool->IsRepeating()) << c.name;
        EXPECT_EQ(undo.GetCount(), steps + (c.stroke ? 1 : 0)) << c.name;
        if (!c.stroke)
        {
            EXPECT_EQ(Height(8, 8), before) << c.name;
            continue;
        }
        // The airbrush adds 5 x the centre's strength (the brush's pressure, 0.5) at each of the second's
        // ten applications, give or take the one at either end.
        EXPECT_NEAR(Height(8, 8) - before, 25.0f, 2.6f) << c.name;
        EXPECT_FLOAT_EQ(tool->GetLastStrokeEnd(), cTerrainMapTool::kStrokeEndParameter) << c.name;
        const float raised = Height(8, 8);
        Frames(25);
        EXPECT_EQ(Height(8, 8), raised) << c.name << ": nothing after the release";
        // A single undo has to take back the whole second of applications, because the stroke was
        // counted as one step above.
        undo.Undo();
        EXPECT_EQ(Height(8, 8), before) << c.name << ": the undo takes the stroke back";
    }

    // Deactivating hides the window, and with the window hidden the painter has no current tool.
    tool->Deactivate();
    EXPECT_FALSE(tool->GetWindow().IsWindowVisible());
    EXPECT_EQ(painter->GetModifier(), nullptr);
}
} // namespace

TEST(TerrainGround, TheCursorsRayMeetsTheHeightMapWhereItFirstGoesBelowIt)
{
    auto maps = TerrainEditTest::MakeMaps(16.0f);
    // One cell stands out of ground that is otherwise flat at 0, high enough for a ray running
    // level at 20 to hit it.
    maps->FindMap(cString("HeightMap"))->SetValue(10, 4, 30);
    struct Case
    {
        const char* name;
        tVec3 origin;
        tVec3 direction;
        bool hit;
        tVec3 ground;
    };
    // The first direction has length 3, so directions need not be normalised. The zero direction
    // has to end as a miss and not as an endless or undefined search.
    const Case cases[] = {
        {"straight down onto flat ground", {5.0f, 6.0f, 20.0f}, {0.0f, 0.0f, -3.0f}, true, {5.0f, 6.0f, 0.0f}},
        {"level above the ground: never", {1.0f, 1.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, false, {}},
        {"level into the raised cell", {2.0f, 4.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, true, {10.0f, 4.0f, 20.0f}},
        {"no direction", {1.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, false, {}},
    };
    for (const Case& c : cases)
    {
        // -1 is further than 0.51 from each expected coordinate, so a hit that leaves the point
        // unfilled fails the checks below.
        tVec3 ground(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(FindTerrainGround(*maps, c.origin, c.direction, 100.0f, ground), c.hit) << c.name;
        if (!c.hit)
            continue;
        // The point may lie about half a unit off: the raised cell at x = 10 may be met anywhere
        // from 9.49 to 10.51.
        EXPECT_NEAR(ground.x, c.ground.x, 0.51f) << c.name;
        EXPECT_NEAR(ground.y, c.ground.y, 0.51f) << c.name;
        EXPECT_NEAR(ground.z, c.ground.z, 0.51f) << c.name;
    }
}
