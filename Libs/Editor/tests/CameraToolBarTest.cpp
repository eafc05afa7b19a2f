// The camera bar's "Default Camera": whatever view and camera were current, the game view at the
// default camera.
#include <gtest/gtest.h>

#include <numbers>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Tools/CameraToolBar.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/tests/EditorTestSupport.h"

namespace EditorTest
{
namespace
{
class CameraToolBarTest : public WorldFixture
{
};

TEST_F(CameraToolBarTest, DefaultCameraPutsTheGameViewAtItsDefaultFromAnyView)
{
    cEditorCtrl ctrl;
    for (const int32_t start : {0, 3, 7})
    {
        ctrl.SetView(start);
        // Taken by its index and not as the current view, so the values below go into the game
        // view even when the loop started from another one. Each of them differs from the default
        // expected later, so a value the reset left alone would show.
        cEditorView& game = ctrl.GetView(kDefaultCameraView);
        game.SetPosition(tVec3(10, 20, 30));
        game.SetRoll(15.0f);
        game.SetRotation(tVec2(30.0f, -10.0f));
        game.SetDistance(80.0f);
        cCameraToolBar::ResetToDefaultCamera(ctrl);
        EXPECT_EQ(ctrl.GetViewIndex(), kDefaultCameraView) << start;
        EXPECT_EQ(&ctrl.GetCurrentView(), &game);
        EXPECT_EQ(game.GetPosition(), tVec3(0, 0, 0)) << start;
        EXPECT_FLOAT_EQ(game.GetRoll(), 0.0f) << start;
        EXPECT_FLOAT_EQ(game.GetRotation().x, 0.0f) << start;
        // The angle is read in radians: -45 degrees is about -0.7854, compared with a tolerance
        // because the conversion rounds.
        EXPECT_NEAR(game.GetRotation().y, -45.0f * std::numbers::pi_v<float> / 180.0f, 1e-5f) << start;
        EXPECT_FLOAT_EQ(game.GetDistance(), 500.0f) << start;
    }
}
} // namespace
} // namespace EditorTest
