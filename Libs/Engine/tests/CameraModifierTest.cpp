/*
 * Drives the zoom, roll, scroll and shake cameras with simulated mouse and keyboard events and
 * offered shakes, and checks what each does to a camera. Zoom and roll gather input while switched
 * on and spend it on the target state in Apply; scroll turns the mouse's edge flags into a move of
 * the target; shake turns the viewport's camera in PostApply. The order of events matters, since
 * mouse positions are absolute and a movement is the difference from the position before. The last
 * test installs a derived effect server and expects the shake camera and an effect controller both
 * to go through it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/tests/CameraTestSupport.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"

namespace
{
using CameraTest::Deg;
using CameraTest::MakeState;

TEST(CameraZoom, WheelNotchesAndDragsBecomeStepsOfHalfAPercent)
{
    cMouseDevice* mouse = CameraTest::InstallMouse();
    cKeyboardDevice* keyboard = CameraTest::InstallKeyboard();
    cZoomCamera zoom;
    zoom.m_Speed = 0.1f;
    zoom.m_MaxDistance = 1000.0f;
    mouse->Wheel(120, 0);
    EXPECT_EQ(zoom.m_PendingSteps, 0) << "not listening while off";

    zoom.SetActive(true);
    mouse->Wheel(120, 0);
    // 120 x 0.1 is 12, and the wheel counts half of that: 6 steps.
    EXPECT_EQ(zoom.m_PendingSteps, 6);
    cCameraState target = MakeState({0, 0, 0}, 100.0f, 0.0f);
    const cCameraState actual = target;
    EXPECT_TRUE(zoom.Apply(target, actual));
    EXPECT_NEAR(target.m_nDistance, 100.0f * std::pow(0.995f, 6.0f), 1e-3f);
    EXPECT_EQ(zoom.m_PendingSteps, 0);

    // Negative steps divide by 0.995 each: 999 / 0.995^3 is about 1014.1, above m_MaxDistance.
    zoom.m_PendingSteps = -3;
    target.m_nDistance = 999.0f;
    zoom.Apply(target, actual);
    EXPECT_FLOAT_EQ(target.m_nDistance, 1000.0f) << "999 x 1.0050251^3 is clamped";

    // Ctrl and the left button: the drag's y movement zooms, the wheel is not looked at.
    keyboard->KeyDown(kKeyLeftCtrl);
    // Apply has used up the -3 by now, so the drag counts from 0: 50 up x 0.1 gives 5 steps, with
    // the same sign as a wheel notch that brings the camera closer. Left-over steps would make it
    // 2.
    mouse->Button(kMouseLeftDown);
    mouse->Move(0, -50);
    EXPECT_EQ(zoom.m_PendingSteps, 5);

    // A delta beyond any real wheel does not overflow the step count.
    mouse->Button(kMouseLeftUp);
    zoom.m_Speed = 1e30f;
    // 120 x 1e30 lies far outside int32_t, and converting such a float to an integer is undefined
    // in C++, so it has to be limited before the conversion. The drag's 5 steps are still pending,
    // as no Apply ran since, so the bounds hold for the sum.
    mouse->Wheel(120, 0);
    EXPECT_GT(zoom.m_PendingSteps, 0);
    EXPECT_LE(zoom.m_PendingSteps, 10000);
}

TEST(CameraRoll, MiddleButtonTurnsAndTiltsWithinThePitchLimits)
{
    cMouseDevice* mouse = CameraTest::InstallMouse();
    cRollCamera roll;
    roll.SetActive(true);
    mouse->Move(10, 0);
    EXPECT_EQ(roll.m_AccumulatedX, 0.0f) << "only while the middle button is held";

    // Every event while the button is held adds the latest movement: the press itself adds the 10 before.
    mouse->Button(kMouseMiddleDown);
    mouse->Move(40, -100); // 30 to the right, 100 up
    // One unit of movement is one degree: 10 + 30 gives the rotation of 40, while 100 up from a
    // pitch of 89 would reach 189 and is held at the limit.
    cCameraState target = MakeState({0, 0, 0}, 10.0f, 0.0f, Deg(89.0));
    EXPECT_TRUE(roll.Apply(target, target));
    EXPECT_NEAR(target.m_nRotate, Deg(40.0), 1e-5f);
    EXPECT_FLOAT_EQ(target.m_nPitch, roll.m_MaxPitch);
    EXPECT_NEAR(roll.m_MaxPitch, Deg(89.0), 1e-6f);

    // x stays at 40, so only the tilt changes: -100 to 1000 is 1100 down, far past the lower
    // limit.
    mouse->Move(40, 1000);
    roll.Apply(target, target);
    EXPECT_FLOAT_EQ(target.m_nPitch, roll.m_MinPitch);
    EXPECT_NEAR(roll.m_MinPitch, Deg(-89.0), 1e-6f);

    roll.SetInvert(true);
    // Another 10 down, starting from -89. Without the inversion the pitch would stay clamped at
    // -89, so the two directions cannot be confused.
    mouse->Move(40, 1010);
    roll.Apply(target, target);
    EXPECT_NEAR(target.m_nPitch, Deg(-79.0), 1e-5f) << "inverted: down tilts up";

    // Switching on again forgets what was gathered meanwhile.
    mouse->Move(80, 1010);
    roll.SetActive(false);
    roll.SetActive(true);
    EXPECT_EQ(roll.m_AccumulatedX, 0.0f);
}

TEST(CameraScroll, EdgeFlagsMoveTheTargetByTheActualDistance)
{
    struct Case
    {
        int32_t edgeX;
        int32_t edgeY;
        float rotate;
        tVec3 expected;
    };
    // k = 100 x 0.02 = 2 world units per step at speed 1.
    const Case cases[] = {
        {-1, 0, 0.0f, {-2, 0, 5}},  {1, 0, 0.0f, {2, 0, 5}},   {0, -1, 0.0f, {0, 2, 5}},
        {0, 1, 0.0f, {0, -2, 5}},   {-1, -1, 0.0f, {-2, 2, 5}}, {0, -1, Deg(90.0), {2, 0, 5}},
        {0, 0, 0.0f, {0, 0, 5}},
    };
    cMouseDevice* mouse = CameraTest::InstallMouse();
    cScrollCamera scroll;
    for (const Case& c : cases)
    {
        mouse->SetEdge(c.edgeX, c.edgeY);
        // The step length comes from the actual state's distance of 100; the target's own 1 would
        // give 0.02. The direction follows the target's rotation instead: at 90 degrees the move
        // (0, 2) becomes (2, 0). A diagonal moves the full 2 on both axes.
        cCameraState target = MakeState({0, 0, 5}, 1.0f, c.rotate);
        const cCameraState actual = MakeState({0, 0, 0}, 100.0f, 0.0f);
        EXPECT_TRUE(scroll.Apply(target, actual));
        EXPECT_NEAR(target.m_cTarget.x, c.expected.x, 1e-5f) << c.edgeX << "," << c.edgeY;
        EXPECT_NEAR(target.m_cTarget.y, c.expected.y, 1e-5f) << c.edgeX << "," << c.edgeY;
        EXPECT_EQ(target.m_cTarget.z, c.expected.z);
    }
}

TEST(CameraShake, TurnsTheDrawnCameraByTheTakenShakeOnly)
{
    cEffectServer* effects = CameraTest::UseEffectServer();
    cTViewport viewport;
    tRefPtr<cTCamera> camera = new cTCamera();
    viewport.SetCamera(camera);
    tMatrix4 start = tMatrix4::Identity;
    // A shift along x does not commute with a turn about z, so the comparison below also pins the
    // order of the multiplication.
    start[12] = 5.0f;
    camera->SetLocalMatrix(start);

    cShakeCamera shake;
    shake.PostApply(&viewport);
    EXPECT_EQ(camera->GetLocalMatrix(), start) << "no shake: the identity";

    // The offer of the largest magnitude wins with its sign kept: -10, neither the sum of -2 nor
    // the last offer of 5.
    effects->OfferCameraShake({0.0f, 0.0f, 3.0f});
    effects->OfferCameraShake({0.0f, 0.0f, -10.0f});
    effects->OfferCameraShake({0.0f, 0.0f, 5.0f});
    shake.PostApply(&viewport);
    const tMatrix4 expected = tMatrix4::Multiply(start, tMatrix4::FromEulerAngles({0.0f, 0.0f, Deg(-10.0)}));
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(camera->GetLocalMatrix()[i], expected[i], 1e-6f) << "element " << i;
    EXPECT_EQ(effects->TakeCameraShake(), tVec3::Zero) << "taking it reset it";
    shake.PostApply(nullptr);
}

// The effect framework's server, as it will derive from the engine's: it counts what reaches it.
class cFrameworkServer : public cEffectServer
{
public:
    tVec3 TakeCameraShake() override
    {
        // The base is not asked, so the test sees a turn of 90 degrees without offering a shake
        // first.
        ++m_ShakesTaken;
        return {0.0f, 0.0f, 90.0f};
    }
    bool AddEffect(cEffect* effect, int32_t index) override
    {
        ++m_EffectsAdded;
        return cEffectServer::AddEffect(effect, index);
    }

    int m_ShakesTaken = 0;
    int m_EffectsAdded = 0;
};

TEST(EffectServerSeam, OneInstalledServerServesTheCameraAndTheEffectControllers)
{
    auto* server = new cFrameworkServer;
    cEffectServer::SetInstance(server);
    server->AddEffectBase(new cEffectBase("Smoke"));

    cTViewport viewport;
    tRefPtr<cTCamera> camera = new cTCamera();
    viewport.SetCamera(camera);
    cShakeCamera shake;
    shake.PostApply(&viewport);
    EXPECT_EQ(server->m_ShakesTaken, 1);
    // The camera's matrix is not set in this test, so expecting the bare rotation relies on a new
    // camera starting at the identity.
    const tMatrix4 expected = tMatrix4::FromEulerAngles({0.0f, 0.0f, Deg(90.0)});
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(camera->GetLocalMatrix()[i], expected[i], 1e-6f) << "element " << i;

    cECSimpleBase effectTemplate;
    // Differs from the registered "Smoke" in case only, and Play is still expected to add exactly
    // one effect.
    effectTemplate.SetName("smoke");
    cEffectCtrl* controller = effectTemplate.CreateController();
    controller->Play();
    EXPECT_EQ(server->m_EffectsAdded, 1);
    EXPECT_TRUE(controller->IsActive());
    controller->Destroy();
}
} // namespace
