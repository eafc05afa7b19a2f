/*
 * Drives a camera controller in fixed logic steps and checks how its actual state follows the
 * target state and what reaches the viewport camera. The fixture connects controller and viewport
 * and keeps its own clock in m_Time. Steps advances that clock and calls Update, while
 * GetShownState and ApplyToCamera take a drawing time that may lie between steps. A test has to
 * switch the controller on before steps have an effect, since an inactive one just notes the time.
 * Modifiers, mouse input, the effect server and saving to a file are checked around this core.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/tests/CameraTestSupport.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
using CameraTest::Deg;
using CameraTest::MakeState;

// Listens for the arrival message, counting deliveries and keeping the last value sent.
class cArrivalProbe : public cReferencedObject
{
public:
    void OnArrive(cRoutedMessage* message)
    {
        ++m_Count;
        // A parameter that is no float gives null here. Storing 0 then makes a wrong type fail the
        // value check instead of crashing the test.
        auto* value = GetParameterValue<float>(message->GetParameter());
        m_Value = value != nullptr ? *value : 0.0f;
    }

    int32_t m_Count = 0;
    float m_Value = 0.0f;
};

// Counts its calls and answers as told.
class cProbeModifier : public cCameraModifier
{
public:
    explicit cProbeModifier(bool result) : m_Result(result) {}

    bool Apply(cCameraState& target, const cCameraState&) override
    {
        ++m_Applied;
        target.m_nRoll += 0.01f;
        return m_Result;
    }
    void PostApply(cTViewport*) override { ++m_PostApplied; }

    // The answer given by Apply; false keeps the modifiers after this one from being applied in
    // that step.
    bool m_Result;
    int32_t m_Applied = 0;
    int32_t m_PostApplied = 0;
};

class CameraController : public ::testing::Test
{
protected:
    void SetUp() override { m_Controller.SetViewport(&m_Viewport); }

    // Runs n logic steps 1/50 s apart.
    void Steps(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            m_Time += 1.0f / cCameraController::kStepsPerSecond;
            m_Controller.Update(m_Time);
        }
    }

    void ListenForArrival()
    {
        // Filters by sender and type, so arrivals posted by another controller would not be
        // counted.
        GetMessageManager()->AddListener(cMessageListener::Make<&cArrivalProbe::OnArrive>(
            &m_Arrivals, cMessageListener::kFilterSenderAndType, &m_Controller,
            int32_t(cCameraController::GetClassDescriptor()->GetClassId()), cCameraController::kMessageArrived));
    }

    cTViewport m_Viewport;
    cCameraController m_Controller;
    cArrivalProbe m_Arrivals;
    float m_Time = 0.0f;
};

TEST_F(CameraController, PositionMovesAtMostTenUnitsThenFivePercentOfTheRest)
{
    m_Controller.SetActive(true);
    // 5 % of the 1000 units would be 50, so the limit of 10 units per step decides. After 80 such
    // steps the position is 800.
    m_Controller.GetTargetState().m_cTarget = {1000.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_FLOAT_EQ(m_Controller.GetActualState().m_cTarget.x, 10.0f);
    Steps(79);
    // 200 remain: 5 % of it is the speed limit once more, then the damping alone.
    EXPECT_NEAR(m_Controller.GetActualState().m_cTarget.x, 800.0f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(m_Controller.GetActualState().m_cTarget.x, 810.0f, 1e-3f);
    // 190 units remain and 5 % of them is 9.5, now below the limit, so the position becomes 819.5.
    Steps(1);
    EXPECT_NEAR(m_Controller.GetActualState().m_cTarget.x, 810.0f + 190.0f * 0.05f, 1e-3f);
}

TEST_F(CameraController, AnglesTurnOneDegreePerStepWithoutTakingTheShortWay)
{
    m_Controller.SetActive(true);
    // From 0 the short way to 350 degrees would be 10 degrees backwards. The angle climbs instead,
    // one degree per step, and stands at 3 after three steps.
    m_Controller.GetTargetState().m_nRotate = Deg(350.0);
    m_Controller.GetTargetState().m_nPitch = Deg(-45.0) + Deg(0.5);
    Steps(3);
    EXPECT_NEAR(m_Controller.GetActualState().m_nRotate, Deg(3.0), 1e-5f);
    // Half a degree: 5 % per step, below the limit.
    EXPECT_NEAR(m_Controller.GetActualState().m_nPitch - Deg(-45.0), Deg(0.5) * (1.0f - std::pow(0.95f, 3.0f)), 1e-6f);
}

TEST_F(CameraController, PostsArrivalOncePerArrival)
{
    ListenForArrival();
    m_Controller.Update(0.02f);
    EXPECT_EQ(m_Arrivals.m_Count, 0) << "inactive: only the time is kept";
    EXPECT_FLOAT_EQ(m_Controller.GetLastUpdateTime(), 0.02f);

    // Switching on sets the moving flag: the first step arrives at once.
    m_Controller.SetActive(true);
    // The first of the three steps posts the message and clears the moving flag. The other two
    // find nothing moving and stay silent.
    Steps(3);
    EXPECT_EQ(m_Arrivals.m_Count, 1);
    EXPECT_FLOAT_EQ(m_Arrivals.m_Value, 666.666f);

    m_Controller.GetTargetState().m_cTarget = {5.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_TRUE(m_Controller.IsMoving());
    // Damping only creeps towards its goal. Five units shrinking by 5 % a step would be below
    // 0.0002 after these 201 steps, which is close enough to count as arrived.
    Steps(200);
    EXPECT_EQ(m_Arrivals.m_Count, 2);
    EXPECT_FALSE(m_Controller.IsMoving());
}

TEST_F(CameraController, RenderStepBlendsBetweenStepsAndNeverRunsAhead)
{
    m_Controller.SetActive(true);
    m_Controller.GetTargetState().m_cTarget = {100.0f, 0.0f, 0.0f};
    Steps(2); // actual x: 5, previous 5 -> after second step previous 5, actual 9.75
    const float previous = m_Controller.GetPreviousState().m_cTarget.x;
    const float actual = m_Controller.GetActualState().m_cTarget.x;
    ASSERT_LT(previous, actual);

    // Steps are 0.02 s apart, so 0.01 s after the last one is halfway between the two states: (5 +
    // 9.75) / 2 = 7.375.
    EXPECT_NEAR(m_Controller.GetShownState(m_Time + 0.01f).m_cTarget.x, (previous + actual) * 0.5f, 1e-4f);
    // Times outside the step are clamped: far ahead shows the actual state, far behind the
    // previous one. A time of exactly 0 is a case of its own and shows the actual state, although
    // it lies before the last step.
    EXPECT_FLOAT_EQ(m_Controller.GetShownState(m_Time + 5.0f).m_cTarget.x, actual);
    EXPECT_FLOAT_EQ(m_Controller.GetShownState(m_Time - 5.0f).m_cTarget.x, previous);
    EXPECT_FLOAT_EQ(m_Controller.GetShownState(0.0f).m_cTarget.x, actual);
}

TEST_F(CameraController, DrivesTheViewportCameraFromTheState)
{
    ASSERT_TRUE(m_Controller.GetCamera());
    EXPECT_EQ(m_Viewport.GetCamera(), m_Controller.GetCamera());
    m_Controller.SetActive(true);
    // Writes the actual state directly, so the camera can be checked without first letting the
    // controller travel there.
    m_Controller.GetActualState().Assign(MakeState({1, 2, 3}, 10.0f, 0.0f, 0.0f, Deg(90.0), Deg(60.0)));
    m_Controller.ApplyToCamera(0.0f);

    const tMatrix4& m = m_Controller.GetCamera()->GetLocalMatrix();
    // Looking along +y from 10 units behind; the roll turns right into up.
    const float expected[16] = {0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, -8, 3, 1};
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5f) << "element " << i;
    EXPECT_FLOAT_EQ(m_Controller.GetCamera()->GetFieldOfView(), Deg(60.0));

    // Looking straight down leaves no right vector; nothing becomes NaN.
    m_Controller.GetActualState().m_nPitch = Deg(-90.0);
    m_Controller.GetActualState().m_nRoll = 0.0f;
    m_Controller.ApplyToCamera(0.0f);
    for (float value : m_Controller.GetCamera()->GetLocalMatrix().m)
        EXPECT_TRUE(std::isfinite(value));

    // Taking the viewport away must also take the controller's camera out of it.
    m_Controller.SetViewport(nullptr);
    EXPECT_FALSE(m_Viewport.GetCamera());
}

TEST_F(CameraController, ModifierReturningFalseEndsTheChainButEveryActiveOneDraws)
{
    auto* first = new cProbeModifier(false);
    auto* second = new cProbeModifier(true);
    m_Controller.AddModifier("First", first);
    m_Controller.AddModifier("Second", second);
    // The name is already in use. A lookup below must still give the modifier that was added
    // first.
    m_Controller.AddModifier("First", new cProbeModifier(true));
    m_Controller.SetActive(true);
    Steps(1);
    m_Controller.ApplyToCamera(m_Time);
    EXPECT_EQ(first->m_Applied, 1);
    // The first modifier answered false, so the second was not applied. PostApply does not depend
    // on that answer and reaches both.
    EXPECT_EQ(second->m_Applied, 0);
    EXPECT_EQ(first->m_PostApplied, 1);
    EXPECT_EQ(second->m_PostApplied, 1);

    EXPECT_EQ(m_Controller.FindNamed("First"), first);
    EXPECT_EQ(m_Controller.FindNamed("first"), nullptr);
    EXPECT_EQ(m_Controller.FindNamed("Missing"), nullptr);

    m_Controller.SetActive(false);
    // Switching the controller off makes its modifiers inactive too, so the next draw leaves the
    // PostApply count at 1.
    EXPECT_FALSE(first->IsActive());
    m_Controller.ApplyToCamera(m_Time);
    EXPECT_EQ(first->m_PostApplied, 1);
}

TEST_F(CameraController, CursorFollowsTheMouseInTheVirtualScreenEvenWithoutAspect)
{
    cMouseDevice* mouse = CameraTest::InstallMouse();
    GetSettings()->SetNumber("Stub/ScreenSize", "AspectratioX", 0.0f, 1, 0);
    GetSettings()->SetNumber("Stub/ScreenSize", "AspectratioY", 384.0f, 1, 0);
    m_Controller.SetActive(true);
    // Switched on twice on purpose: the single switch-off below must be enough to stop the mouse
    // from moving the cursor.
    m_Controller.SetActive(true);
    mouse->Move(512, 96);
    // The x size of 0 cannot divide, so 512 / 1024 gives 0.5. The y size is usable: 96 / 384 gives
    // 0.25.
    EXPECT_FLOAT_EQ(m_Controller.GetCursorX(), 0.5f) << "a zero aspect falls back to 1024";
    EXPECT_FLOAT_EQ(m_Controller.GetCursorY(), 0.25f);

    m_Controller.SetActive(false);
    mouse->Move(0, 0);
    EXPECT_FLOAT_EQ(m_Controller.GetCursorX(), 0.5f) << "switched off: no longer listening";
}

TEST_F(CameraController, HandsItsCameraToTheEffectsWhileActive)
{
    cEffectServer* effects = CameraTest::UseEffectServer();
    m_Controller.SetActive(true);
    EXPECT_EQ(effects->GetCamera(), m_Controller.GetCamera());
    m_Controller.SetEffectVisibility(false);
    EXPECT_FALSE(effects->GetEffectVisibility());
    // The effect server must not keep a camera whose controller is no longer active.
    m_Controller.SetActive(false);
    EXPECT_FALSE(effects->GetCamera());
}
} // namespace

namespace
{
TEST(CameraControllerFile, LoadingFillsTheEmbeddedStatesInPlace)
{
    Platform::TemporaryDirectory folder;
    const cString path = (folder.GetPath() + "/Camera.inf").c_str();
    cCameraController saved;
    saved.GetTargetState().Assign(MakeState({1, 2, 3}, 250.0f, Deg(30.0), Deg(-60.0)));
    saved.GetActualState().m_nDistance = 77.0f;
    saved.GetParam().m_Target.SetSpeed(3.5f);
    saved.SaveToFile(path);

    cCameraController loaded;
    // Taken before loading. The same address afterwards shows that the state was filled and not
    // replaced, so references handed out by GetTargetState stay valid.
    cCameraState* target = &loaded.GetTargetState();
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.GetStateTargetObject(), target);
    CameraTest::ExpectStateNear(loaded.GetTargetState(), saved.GetTargetState());
    EXPECT_FLOAT_EQ(loaded.GetActualState().m_nDistance, 77.0f);
    EXPECT_FLOAT_EQ(loaded.GetParam().m_Target.GetSpeed(), 3.5f);
    // The test never set this value, so the default has to survive saving and loading.
    EXPECT_FLOAT_EQ(loaded.GetParam().m_Rotate.GetDamp(), 0.05f);
}
} // namespace
