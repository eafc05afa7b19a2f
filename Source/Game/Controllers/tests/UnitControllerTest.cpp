// A unit controller owned by a plain game entity with the default template: speed limits, the movement
// step, path following and its messages, and the pose between logic ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Runtime/Matrix.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Weapons/Weapon.h"

namespace
{
constexpr float kHalfPi = 1.5707963f;

// Keeps what the controller announces, in order. values holds only the float parameters, so it can
// be shorter than numbers and the two must not be paired by index.
class cHeard : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        if (auto* value = GetParameterValue<float>(message->GetParameter()))
            values.push_back(*value);
        // Runs inside the controller's own call, after the message is recorded; a handler can
        // therefore change the path in the middle of a movement step.
        if (onMessage)
            onMessage(message->GetMessageNumber());
    }
    std::vector<int32_t> numbers;
    std::vector<float> values;
    std::function<void(int32_t)> onMessage;
};

// A game entity without a model that still takes the places the pose gives it.
class cFixtureEntity : public cQVEntity
{
public:
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

// Drives at its target speed whatever the angle to its point.
class cStraightController : public cUnitController
{
public:
    void CheckTurnInPlace(float&) override {}
};

// The array is handed over to SetPath and not freed by the tests. An empty list makes an empty
// path, which is not the same to the controller as a null one.
tArray<tVec3>* Points(std::initializer_list<tVec3> points)
{
    auto* array = new tArray<tVec3>(1);
    for (const tVec3& p : points)
        array->Add(p);
    return array;
}

// Drives one controller by hand: a test calls the step it needs and reads the working pose, and
// Start runs only where a test calls it. The entity and the template are members, so they outlive
// the controller, which TearDown deletes before they are destroyed.
class UnitControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(new cUnitController); }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cHeard::OnMessage>());
        delete m_Unit;
    }
    // Puts a new controller on the same entity. The listeners of the old one go first, or eight
    // more would be registered beside them. m_Base is not renewed, so template values set earlier
    // in a test still hold for the next controller.
    void Make(cUnitController* unit)
    {
        if (m_Unit != nullptr)
        {
            GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cHeard::OnMessage>());
            delete m_Unit;
        }
        m_Unit = unit;
        m_Unit->SetOwner(&m_Entity);
        m_Unit->SetBase(&m_Base);
        m_Unit->BindToOwner();
        m_Unit->SetStarted(true);
        const int32_t family = int32_t(cUnitController::GetClassDescriptor()->GetClassId());
        for (int32_t number = 0; number <= 7; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cHeard::OnMessage>(
                &m_Heard, cMessageListener::kFilterSenderAndType, &m_Entity, family, number));
        // Cleared last, so that nothing announced while binding counts in a test.
        m_Heard.numbers.clear();
        m_Heard.values.clear();
    }
    cPoseInterpolator& Pose() { return m_Unit->GetPoseInterpolator(); }

    cFixtureEntity m_Entity;
    cUnitControllerBase m_Base;
    cUnitController* m_Unit = nullptr;
    cHeard m_Heard;
};
} // namespace

TEST_F(UnitControllerTest, SpeedLimitsFollowStyleMultiplierGroupAndOverrideAndAnnounceChanges)
{
    m_Unit->SetSpeedMultiplier(1.5f);
    EXPECT_FLOAT_EQ(m_Unit->GetPossibleMaxSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(m_Unit->GetActMaxSpeed(), 7.5f);
    ASSERT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgMaxSpeed});
    EXPECT_FLOAT_EQ(m_Heard.values.back(), 7.5f);
    // The group's limit lowers only the speed in use, while the unit's own override replaces both
    // values and wins over the group's 3 although it is higher.
    m_Unit->SetGroupSpeedOverride(3.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetActMaxSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetPossibleMaxSpeed(), 7.5f);
    m_Unit->SetSpeedOverride(4.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetActMaxSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(m_Unit->GetPossibleMaxSpeed(), 4.0f);
    m_Heard.numbers.clear();
    m_Unit->SetSpeedMultiplier(1.5f);
    EXPECT_TRUE(m_Heard.numbers.empty());

    // Zero takes an override away. The multiplier is still 1.5, so crawling at 1.5 means a
    // template speed of 1.
    m_Unit->SetSpeedOverride(0.0f);
    m_Unit->SetGroupSpeedOverride(0.0f);
    m_Unit->SetMovementStyle(kMovementCrawl);
    EXPECT_EQ(m_Unit->GetRealMovementStyle(), kMovementCrawl);
    EXPECT_FLOAT_EQ(m_Unit->GetPossibleMaxSpeed(), 1.5f);
    m_Unit->SetMovementStyle(kMovementWalk);
    EXPECT_FLOAT_EQ(m_Unit->GetMaxRotationSpeed(), 0.034906585f);
    m_Unit->SetMovementStyle(7);
    EXPECT_EQ(m_Unit->GetMaxRotationSpeed(), 0.0f);
}

TEST_F(UnitControllerTest, HeadingsShootAnglesAndMountedTurns)
{
    EXPECT_FLOAT_EQ(m_Unit->HeadingTo(tVec3(0.0f, -4.0f, 0.0f)), -kHalfPi);
    // A point with no ground direction gives 0 here, while the same point on a path gives a
    // quarter turn below: the two methods settle this case differently.
    EXPECT_EQ(m_Unit->HeadingTo(tVec3(0.0f, 0.0f, 7.0f)), 0.0f);
    // A path point straight above or below: no ground direction, arccos 0.
    for (const float z : {7.0f, -7.0f})
    {
        m_Unit->SetPath(Points({tVec3(0.0f, 0.0f, z)}), false);
        EXPECT_FLOAT_EQ(m_Unit->GetTargetHeading(), kHalfPi) << z;
    }
    m_Unit->SetPath(Points({}), false);

    cWeaponBase weaponBase;
    weaponBase.SetShootAngle(0.5f);
    cWeapon weapon;
    weapon.SetTemplate(&weaponBase);
    const struct
    {
        // The limit itself is outside: with 0.5, an angle of 0.4 to either side is accepted and
        // exactly 0.5 is not.
        float angle;
        bool inside;
    } cases[] = {{0.4f, true}, {0.5f, false}, {0.6f, false}, {-0.4f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Unit->IsInShootAngle(tVec3(std::cos(c.angle), std::sin(c.angle), 0.0f), &weapon), c.inside)
            << c.angle;

    // The owner's heading is 0.8: its matrix's first row points a quarter turn behind it.
    m_Entity.SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, kHalfPi - 0.8f));
    m_Unit->SetMounted(true);
    m_Unit->SetDirection(1.0f);
    m_Unit->TurnTo(0.5f, false);
    // With false the turn is shifted by the unit's heading less its owner's: 0.5 + (1.0 - 0.8) =
    // 0.7. With true the heading is stored as given.
    EXPECT_NEAR(m_Unit->GetStoredTargetHeading(), 0.7f, 1e-5f);
    m_Unit->TurnTo(0.5f, true);
    EXPECT_FLOAT_EQ(m_Unit->GetStoredTargetHeading(), 0.5f);
}

TEST_F(UnitControllerTest, SpeedRampsUseAccelerationExceptToAndFromZero)
{
    m_Base.SetAcceleration(5.0f);
    m_Base.SetDeceleration(2.0f);
    Pose().CurSpeed = 4.0f;
    // No path means a target of 0, where Deceleration counts: 4 - 2 * 0.1 = 3.8.
    m_Unit->UpdateSpeed(0.1f);
    EXPECT_FLOAT_EQ(Pose().CurSpeed, 3.8f);

    // Target 1 km/h on a path straight ahead.
    Pose().CurSpeed = 4.0f;
    m_Unit->SetPath(Points({tVec3(100.0f, 0.0f, 0.0f)}), false);
    m_Unit->SetSpeedOverride(1.0f);
    m_Unit->UpdateHeadingVector();
    m_Unit->UpdateSpeed(0.1f);
    // Slowing to a target other than 0 takes Acceleration: 4 - 5 * 0.1 = 3.5. Five more ticks
    // reach 1 and the rest must hold it exactly, without swinging past.
    EXPECT_FLOAT_EQ(Pose().CurSpeed, 3.5f);
    for (int i = 0; i < 10; ++i)
        m_Unit->UpdateSpeed(0.1f);
    EXPECT_EQ(Pose().CurSpeed, 1.0f);

    // Through zero into reverse: one tick at a standstill.
    Make(new cStraightController);
    m_Unit->SetPath(Points({tVec3(-100.0f, 0.0f, 0.0f)}), false);
    Pose().CurSpeed = 0.3f;
    m_Base.SetAcceleration(5.0f);
    m_Unit->SetSpeedOverride(3.0f);
    m_Unit->SetReversing(true);
    m_Unit->UpdateSpeed(0.1f);
    EXPECT_FLOAT_EQ(m_Unit->GetTargetSpeed(), -3.0f);
    // A full step would give 0.3 - 0.5 = -0.2; the speed is held at 0 for this tick and only the
    // next one goes on to -0.5.
    EXPECT_EQ(Pose().CurSpeed, 0.0f);
    m_Unit->UpdateSpeed(0.1f);
    EXPECT_FLOAT_EQ(Pose().CurSpeed, -0.5f);
}

TEST_F(UnitControllerTest, TurningOnTheSpotHasHysteresisAndTurningCircles)
{
    auto pointAt = [](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return tVec3(10.0f * std::cos(a), 10.0f * std::sin(a), 0.0f);
    };
    m_Unit->UpdateHeadingVector();
    // 100 degrees off starts a turn on the spot, 30 keeps it going and 20 ends it, while 60 does
    // not start one. The two thresholds keep a unit near one of them from switching to and fro
    // between turning and driving.
    m_Unit->SetPathToPoint(pointAt(100.0f));
    float target = 5.0f;
    m_Unit->CheckTurnInPlace(target);
    EXPECT_EQ(target, 0.0f);
    EXPECT_TRUE(m_Unit->GetTurning());
    m_Unit->SetPathToPoint(pointAt(30.0f));
    // CheckTurnInPlace writes 0 into the speed it is given, so the value is set again before the
    // next call.
    target = 5.0f;
    m_Unit->CheckTurnInPlace(target);
    EXPECT_EQ(target, 0.0f);
    EXPECT_TRUE(m_Unit->GetTurning());
    m_Unit->SetPathToPoint(pointAt(20.0f));
    target = 5.0f;
    m_Unit->CheckTurnInPlace(target);
    EXPECT_EQ(target, 5.0f);
    EXPECT_FALSE(m_Unit->GetTurning());
    m_Unit->SetPathToPoint(pointAt(60.0f));
    m_Unit->CheckTurnInPlace(target);
    EXPECT_EQ(target, 5.0f);

    // 18 km/h at 0.5 rad/s turns on a radius of 10: a point 5 to the side is inside the circle.
    m_Base.SetMaxRotationSpeedRun(0.5f * 180.0f / 3.14159265f);
    Pose().CurSpeed = 18.0f;
    // Heading along +x, the unit would circle round (0, -10). The point is 5 from there, well
    // inside the radius of 10, so driving on in a curve would miss it and the unit turns on the
    // spot.
    m_Unit->SetPathToPoint(tVec3(0.0f, -5.0f, 0.0f));
    m_Unit->CheckTurnInPlace(target);
    EXPECT_EQ(target, 0.0f);
    EXPECT_TRUE(m_Unit->GetTurning());
}

TEST_F(UnitControllerTest, RotationWrapsFinishesSmallTurnsAndBrakes)
{
    // 3.0 + 0.5 = 3.5 lies past pi, so 2 pi is taken off: -2.7831853.
    Pose().Heading = 3.0f;
    m_Unit->RotateBy(0.5f);
    EXPECT_FLOAT_EQ(Pose().Heading, -2.7831853f);

    // The default rotation acceleration is 2 rad/s^2: 0.0001 is done in one step.
    Pose().Heading = 0.0f;
    m_Unit->SetTargetHeading(0.0001f);
    m_Unit->UpdateRotation(0.1f);
    EXPECT_FLOAT_EQ(Pose().Heading, 0.0001f);
    EXPECT_FLOAT_EQ(Pose().CurRotSpeed, 0.001f);

    // 57.29578 degrees are 1 radian, so a tick of 0.1 can take 0.1 off the rotation speed. That is
    // more than the 0.05 left: it stops at 0 instead of turning back, and the brake flag is
    // cleared.
    m_Base.SetRotationAcceleration(57.29578f);
    m_Unit->SetTargetHeading(0.5f);
    m_Unit->SetBrakeRotation(true);
    Pose().CurRotSpeed = 0.05f;
    m_Unit->UpdateRotation(0.1f);
    EXPECT_EQ(Pose().CurRotSpeed, 0.0f);
    EXPECT_FALSE(m_Unit->GetBrakeRotation());

    // Zero rates from data neither divide by zero nor move the unit.
    m_Base.SetRotationAcceleration(0.0f);
    m_Base.SetMaxRotationSpeedRun(0.0f);
    m_Base.SetDeceleration(0.0f);
    // Two points make the first one a point to pass, where the pass radius depends on the rotation
    // speed, now 0.
    m_Unit->SetPath(Points({tVec3(1.0f, 1.0f, 0.0f), tVec3(5.0f, 5.0f, 0.0f)}), false);
    Pose().CurSpeed = 3.0f;
    for (int i = 0; i < 5; ++i)
        m_Unit->UpdateMovement(0.1f);
    EXPECT_TRUE(std::isfinite(Pose().Heading));
    EXPECT_TRUE(std::isfinite(Pose().CurRotSpeed));
    EXPECT_TRUE(std::isfinite(Pose().TargetPos.x));
    EXPECT_GT(m_Unit->GetPassRadius(), 0.0f);
}

TEST_F(UnitControllerTest, OnlyThePlainControllerReversesAlongALongerPath)
{
    const auto behind = {tVec3(-3.0f, 0.0f, 0.0f), tVec3(-5.0f, 0.0f, 0.0f)};
    m_Unit->UpdateHeadingVector();
    // Both points are close behind, so the unit backs along them; the single point 11 behind does
    // not make it reverse.
    m_Unit->SetPath(Points(behind), false);
    EXPECT_TRUE(m_Unit->GetReversing());

    m_Unit->SetPath(Points({tVec3(-11.0f, 0.0f, 0.0f)}), false);
    EXPECT_FALSE(m_Unit->GetReversing());

    // A subclass (here the plane's) backs up only to a one-point path.
    Make(new cPlaneController);
    m_Unit->UpdateHeadingVector();
    // The points go in one by one instead of through SetPath, so the reversing decision is asked
    // for by hand once the path is complete, and again after a point is taken out.
    for (const tVec3& p : behind)
        m_Unit->InsertPathPoint(new cVec3o(p), -1);
    m_Unit->UpdateReversing();
    EXPECT_FALSE(m_Unit->GetReversing());
    m_Unit->RemovePathPoint(1);
    m_Unit->UpdateReversing();
    EXPECT_TRUE(m_Unit->GetReversing());
}

TEST_F(UnitControllerTest, PathsAnnounceArrivalStartStopAndStopped)
{
    m_Unit->SetPath(Points({}), false);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgArrive});
    EXPECT_FALSE(m_Unit->GetArrivalReported());

    // A point 0.1 away is passed in the first tick, before the unit could announce its start.
    m_Heard.numbers.clear();
    m_Unit->SetPath(Points({tVec3(0.1f, 0.0f, 0.0f)}), false);
    m_Unit->UpdateMovement(0.1f);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgArrive});

    // A drive to a goal: Start, then Arrive, then Stop, Stopped and 6 once it stands.
    m_Heard.numbers.clear();
    m_Unit->SetPath(Points({tVec3(3.0f, 0.0f, 0.0f)}), false);
    // The limit of 300 ticks, 30 seconds, ends the loop should a message fail to come.
    for (int i = 0; i < 300 && m_Heard.numbers.size() < 5; ++i)
        m_Unit->UpdateMovement(0.1f);
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{kUnitMsgStart, kUnitMsgArrive, kUnitMsgStop, kUnitMsgStopped,
                                                      kUnitMsgArrivedStopped}));
    // values was not cleared between the parts, so this covers the float parameters of the whole
    // test so far.
    for (float value : m_Heard.values)
        EXPECT_EQ(value, 666.666015625f);
    EXPECT_NEAR(Pose().TargetPos.x, 3.0f, 0.3f);

    m_Heard.numbers.clear();
    m_Unit->ForceStopped(true);
    // A forced stop announces Stopped before Arrive, the other way round from a drive, and leaves
    // Stop out. With false it says nothing of an arrival.
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{kUnitMsgStopped, kUnitMsgArrive, kUnitMsgArrivedStopped}));
    m_Heard.numbers.clear();
    m_Unit->ForceStopped(false);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgStopped});
}

TEST_F(UnitControllerTest, PassRadiusAndBrakingDistance)
{
    m_Unit->SetPath(Points({tVec3(50.0f, 0.0f, 0.0f), tVec3(60.0f, 0.0f, 0.0f)}), false);
    Pose().CurSpeed = 36.0f;
    m_Base.SetMaxRotationSpeedRun(180.0f / 3.14159265f);
    // 36 km/h is 10 m/s; at 1 rad/s the turning radius is 10 and the pass radius half of it. At
    // the last point it is 1, at the same speed.
    EXPECT_FLOAT_EQ(m_Unit->GetPassRadius(), 5.0f);
    m_Unit->SetPathIndex(1);
    EXPECT_FLOAT_EQ(m_Unit->GetPassRadius(), 1.0f);

    // 18 km/h with Deceleration 5 needs 9.0 m to stop.
    const struct
    {
        // From 18 km/h at 5 km/h a second the stop takes 3.6 s at an average of 2.5 m/s, which is
        // 9.0 m; 8.9 and 9.1 lie on either side. Overrun lets the unit go on without braking,
        // unless it is a reversing approach.
        float distance;
        bool overrun, reversingApproach, brakes;
    } cases[] = {{8.9f, false, false, true},
                 {9.1f, false, false, false},
                 {8.9f, true, false, false},
                 {8.9f, true, true, true}};
    for (const auto& c : cases)
    {
        m_Unit->SetPath(Points({tVec3(c.distance, 0.0f, 0.0f)}), false);
        m_Unit->SetOverrun(c.overrun);
        m_Unit->SetReversingApproach(c.reversingApproach);
        Pose().CurSpeed = 18.0f;
        m_Unit->FollowPath();
        EXPECT_EQ(m_Unit->GetBrake(), c.brakes) << c.distance << " " << c.overrun << " " << c.reversingApproach;
    }
}

TEST_F(UnitControllerTest, BadPathsAndListenersThatReplaceThePathLeaveValidIndices)
{
    m_Unit->SetPath(Points({tVec3(5.0f, 0.0f, 0.0f)}), false);
    // A null path is refused: the one-point path stays.
    m_Unit->SetPath(nullptr, false);
    EXPECT_EQ(m_Unit->GetPathCount(), 1);


    // A listener hands over a new path when the old one is done.
    m_Heard.onMessage = [this](int32_t number) {
        // Arrive comes from inside UpdateMovement, so the path is replaced while that call is
        // still at work on the old one. The new point is 40 away, too far to be reached at once,
        // or the handler would be called again from within itself.
        if (number == kUnitMsgArrive)
            m_Unit->SetPath(Points({tVec3(40.0f, 0.0f, 0.0f)}), false);
        if (number == kUnitMsgStop)
            m_Unit->StopMovement();
    };
    m_Unit->SetPath(Points({tVec3(0.05f, 0.0f, 0.0f), tVec3(0.1f, 0.0f, 0.0f)}), false);
    m_Unit->UpdateMovement(0.1f);
    EXPECT_EQ(m_Unit->GetPathCount(), 1);
    EXPECT_EQ(m_Unit->GetPathIndex(), 0);
    for (int i = 0; i < 50; ++i)
        m_Unit->UpdateMovement(0.1f);
    EXPECT_GT(Pose().TargetPos.x, 1.0f);
    m_Heard.onMessage = nullptr;

    // A stored index past the stored path is brought into it at activation.
    m_Unit->SetPathIndex(5);
    m_Unit->Start();
    // Brought to the count, 1, which is one past the only point, not to the last point's index 0.
    EXPECT_EQ(m_Unit->GetPathIndex(), 1);
    m_Unit->Stop();
}

TEST_F(UnitControllerTest, PoseIsInterpolatedOneIntervalBehindAndExtrapolated)
{
    Pose().Attach(&m_Entity);
    Pose().TargetPos = tVec3(0.0f, 0.0f, 0.0f);
    Pose().AdvanceSample(1.0f);
    Pose().TargetPos = tVec3(1.0f, 0.0f, 0.0f);
    Pose().AdvanceSample(1.1f);
    // The samples are x = 0 at 1.0 and x = 1 at 1.1, and drawing runs 0.1 behind: time 1.15 shows
    // the pose of 1.05, x = 0.5. At 1.25 the pose of 1.15 lies past the newest sample, so the
    // motion is carried on to 1.5.
    const struct
    {
        float time, x;
    } cases[] = {{1.1f, 0.0f}, {1.15f, 0.5f}, {1.2f, 1.0f}, {1.25f, 1.5f}};
    for (const auto& c : cases)
    {
        Pose().Interpolate(c.time, true);
        EXPECT_NEAR(m_Entity.GetPos().x, c.x, 1e-4f) << c.time;
    }

    // With NoRefresh the frame update leaves the entity where it is.
    m_Unit->SetNoRefresh(true);
    m_Entity.SetPos(tVec3(7.0f, 0.0f, 0.0f));
    m_Unit->FrameUpdate(0.02f);
    EXPECT_EQ(m_Entity.GetPos().x, 7.0f);

    // The area check runs only beyond 0.5 from the last checked position.
    Pose().SetTargetPosition(tVec3(0.4f, 0.0f, 0.0f));
    EXPECT_EQ(m_Unit->GetLastCheckedPos(), tVec3());
    // 0.6 is measured from the origin, the last checked place, not from 0.4, which was not
    // checked; small moves therefore add up to a check.
    Pose().SetTargetPosition(tVec3(0.6f, 0.0f, 0.0f));
    EXPECT_EQ(m_Unit->GetLastCheckedPos(), tVec3(0.6f, 0.0f, 0.0f));
}

TEST_F(UnitControllerTest, ALogicTickWithNoRefreshMakesBothSamplesTheWorkingPose)
{
    m_Unit->SetNoRefresh(true);
    m_Unit->SetPath(Points({tVec3(20.0f, 0.0f, 0.0f)}), false);
    for (int i = 0; i < 3; ++i)
        m_Unit->LogicUpdate(0.1f);
    EXPECT_GT(Pose().TargetPos.x, 0.0f);
    // Both samples sit on the working pose, so there is no step between them left to draw. The
    // check above rules out that they agree only because nothing moved.
    EXPECT_EQ(Pose().PrevPos, Pose().TargetPos);
    EXPECT_EQ(Pose().CurPos, Pose().TargetPos);
    // The published motion is the working one.
    EXPECT_EQ(m_Unit->GetSpeed(), Pose().CurSpeed);
    EXPECT_EQ(m_Unit->GetDirection(), Pose().Heading);
}

TEST_F(UnitControllerTest, AMountedUnitKeepsStillOnItsPathButTurnsWithoutOne)
{
    m_Unit->SetMounted(true);
    // The point lies 90 degrees to the side, so a unit that is not mounted would have to turn;
    // here both place and heading stay exactly at 0.
    m_Unit->SetPath(Points({tVec3(0.0f, 20.0f, 0.0f)}), false);
    for (int i = 0; i < 5; ++i)
        m_Unit->UpdateMovement(0.1f);
    EXPECT_EQ(Pose().TargetPos, tVec3());
    EXPECT_EQ(Pose().Heading, 0.0f);
    m_Unit->StopMovement();
    m_Unit->TurnTo(1.0f, true);
    for (int i = 0; i < 5; ++i)
        m_Unit->UpdateMovement(0.1f);
    EXPECT_GT(Pose().Heading, 0.0f);
    EXPECT_EQ(Pose().TargetPos, tVec3());
}

// The hidden "PoseState" entry reads back what a started controller wrote; text that is not such an entry
// whole (a word missing or too many, a value that is no float, not finite, beyond any battle, samples out of
// order, a rotation not of unit length, a ground flag other than 0 or 1) is refused and keeps nothing.
TEST_F(UnitControllerTest, ThePoseEntryReadsBackWhatItWroteAndRefusesMalformedText)
{
    Pose().PrevTime = 11.8f;
    Pose().CurTime = 11.9f;
    Pose().TargetPos = tVec3{51.5f, 95.1f, 6.17f};
    const std::string written = m_Unit->GetSavedPoseText().GetText();
    std::vector<std::string> words;
    // Splits at each space. find gives npos after the last word, min turns that into the length,
    // and at = end + 1 then ends the loop.
    for (size_t at = 0, end = 0; at <= written.size(); at = end + 1)
    {
        end = std::min(written.find(' ', at), written.size());
        words.push_back(written.substr(at, end - at));
    }
    // An ASSERT, since the lambda below writes to the words by index, up to 37.
    ASSERT_EQ(words.size(), 38u);
    // Works on a copy, so each case changes one word of the entry as written.
    const auto with = [&](size_t index, const std::string& word) {
        std::vector<std::string> changed = words;
        changed[index] = word;
        std::string text;
        for (const std::string& each : changed)
            text += (text.empty() ? "" : " ") + each;
        return text;
    };
    const struct
    {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"as written", written, true},
        {"empty", "", false},
        {"a word short", written.substr(0, written.rfind(' ')), false},
        {"a word more", written + " 0", false},
        {"no hex number", with(17, "zz"), false},
        {"nine digits", with(17, "042582222"), false},
        {"infinite offset", with(0, "7f800000"), false},
        {"not a number", with(18, "7fc00000"), false},
        {"beyond a battle", with(19, "4cbebc20"), false},
        {"a time below 0", with(1, "bf800000"), false},
        {"samples out of order", with(2, "41000000"), false},
        {"a rotation of length 0", with(24, "0"), false},
        {"ground flag 2", with(37, "2"), false},
    };
    for (const auto& each : cases)
    {
        // A fresh controller for each case, so a pose read in an earlier one cannot count as read
        // here.
        cUnitController read;
        read.SetSavedPoseText(cString(each.text.c_str()));
        EXPECT_EQ(read.HasSavedPose(), each.reads) << each.what;
    }
}
