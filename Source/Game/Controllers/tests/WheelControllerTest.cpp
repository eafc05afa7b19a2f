#include <gtest/gtest.h>

#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/WheelController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

using namespace ControllerTest;

namespace
{
constexpr float kTick = 0.02f;

class WheelControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // A front wheel (a dummy holding the tyre) 2 ahead of the root, a rear wheel 2 behind, both 1 high.
        const std::string path = DefineModel("truck", [] {
            tRefPtr<cTGroup> group = MakeGroup("TRUCK");
            AddModel(*group, "BODY");
            tRefPtr<cTNode> front = AddNode(*group, "WHEEL_FRONT_L", tVec3(0.0f, 2.0f, 0.0f));
            AddModel(*front, "TYRE", tVec3(), tVec3(-0.2f, -0.5f, -0.5f), tVec3(0.2f, 0.5f, 0.5f));
            AddModel(*group, "WHEEL_REAR", tVec3(0.0f, -2.0f, 0.0f), tVec3(-0.2f, -0.5f, -0.5f),
                     tVec3(0.2f, 0.5f, 0.5f));
            return group;
        });
        m_Entity = MakeEntity(path, {new cUnitControllerBase, new cWheelControllerBase});
        ASSERT_TRUE(m_Entity->GetModel());
        m_Unit = Find<cUnitController>(*m_Entity);
        m_Wheels = Find<cWheelController>(*m_Entity);
        ASSERT_TRUE(m_Unit != nullptr && m_Wheels != nullptr);
        m_Wheels->Start();
        ASSERT_EQ(m_Wheels->GetWheels().GetCount(), 2);
    }
    void TearDown() override
    {
        m_Wheels->Stop();
        ModelFixture::TearDown();
    }

    // Moves the vehicle by the step and runs one wheel tick.
    void Drive(const tVec3& step)
    {
        m_Position = m_Position + step;
        SetTranslation(*m_Entity->GetModel(), m_Position);
        m_Wheels->Update(kTick);
    }
    const tWheelRecord& Front() const { return m_Wheels->GetWheels()[0]; }
    const tWheelRecord& Rear() const { return m_Wheels->GetWheels()[1]; }

    cEntity* m_Entity = nullptr;
    cUnitController* m_Unit = nullptr;
    cWheelController* m_Wheels = nullptr;
    tVec3 m_Position;
};
} // namespace

TEST_F(WheelControllerTest, TheFrontWheelIsRecordedOnceAndSteersWhileTheOthersOnlyRoll)
{
    EXPECT_EQ(Front().Node->GetName(), cString("WHEEL_FRONT_L"));
    EXPECT_TRUE(Front().Steers);
    EXPECT_TRUE(Front().Rotates);
    EXPECT_NEAR(Front().Distance, 2.0f, 1e-5f);
    EXPECT_NEAR(Front().Circumference, 3.14159265f, 1e-5f);
    EXPECT_EQ(Rear().Node->GetName(), cString("WHEEL_REAR"));
    EXPECT_FALSE(Rear().Steers);
    EXPECT_TRUE(Rear().Rotates);
}

TEST_F(WheelControllerTest, AFrontWheelSteersIntoTheCurveAtThreeRadiansASecond)
{
    // 36 km/h turning left at 1 rad/s: radius 10, the wheel 2 from the root aims at asin(0.1).
    m_Unit->SetSpeed(36.0f);
    m_Unit->SetRotationSpeed(1.0f);
    Drive(tVec3(0.0f, 0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, 3.0f * kTick, 1e-5f);
    Drive(tVec3(0.0f, 0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, 0.100167f, 1e-4f);
    EXPECT_EQ(Rear().SteerAngle, 0.0f);
    // Reversing turns the other way.
    m_Unit->SetSpeed(-36.0f);
    for (int i = 0; i < 10; ++i)
        Drive(tVec3(0.0f, -0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, -0.100167f, 1e-4f);
    // A turn too tight for the wheel's place holds the angle.
    m_Unit->SetRotationSpeed(10.0f);
    Drive(tVec3(0.0f, -0.2f, 0.0f));
    EXPECT_NEAR(Front().SteerAngle, -0.100167f, 1e-4f);
}

TEST_F(WheelControllerTest, WheelsRollWithTheDistanceAlongTheFacingDirection)
{
    m_Unit->SetSpeed(36.0f);
    // A wheel 1 high that moves 1 ahead turns by 2 radians; a backwards move turns it back.
    Drive(tVec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(Front().RollAngle, 2.0f, 1e-4f);
    EXPECT_NEAR(Rear().RollAngle, 2.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        Drive(tVec3(0.0f, 1.0f, 0.0f));
    // 10 radians, kept inside one turn.
    EXPECT_NEAR(Front().RollAngle, 10.0f - 6.2831853f, 1e-3f);
    // Sliding sideways: only the steering wheel rolls.
    const float rear = Rear().RollAngle;
    Drive(tVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Rear().RollAngle, rear);
    EXPECT_NEAR(Front().RollAngle, 12.0f - 6.2831853f, 1e-3f);
    // The wheel's own translation stays.
    const tMatrix4& local = Rear().Node->GetLocalMatrix();
    EXPECT_EQ(local[13], -2.0f);
    EXPECT_NE(local[5], 1.0f);
}

TEST_F(WheelControllerTest, AVehicleStandingStillLeavesItsWheelsAloneEvenWhileItTurns)
{
    m_Unit->SetRotationSpeed(1.0f);
    const tMatrix4 before = Front().Node->GetLocalMatrix();
    for (int i = 0; i < 5; ++i)
        m_Wheels->Update(kTick);
    EXPECT_EQ(Front().SteerAngle, 0.0f);
    EXPECT_TRUE(Front().Node->GetLocalMatrix() == before);
}
