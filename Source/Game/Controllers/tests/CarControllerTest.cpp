// A car controller owned by a plain game entity at the origin, heading along +x: the turning-circle limit,
// the turn manoeuvre with its turn points, the waypoint tolerance and the coasting rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/CarController.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
constexpr float kCarTestPi = 3.14159265f;

class cCarHeard : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

class cCarFixtureEntity : public cQVEntity
{
public:
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

tArray<tVec3>* CarPoints(std::initializer_list<tVec3> points)
{
    auto* array = new tArray<tVec3>(1);
    for (const tVec3& p : points)
        array->Add(p);
    return array;
}

class CarControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Car.SetOwner(&m_Entity);
        m_Car.SetBase(&m_Base);
        m_Car.BindToOwner();
        m_Car.SetStarted(true);
        m_Car.UpdateHeadingVector();
        const int32_t family = int32_t(cUnitController::GetClassDescriptor()->GetClassId());
        for (int32_t number = 0; number <= 6; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cCarHeard::OnMessage>(
                &m_Heard, cMessageListener::kFilterSenderAndType, &m_Entity, family, number));
        m_Heard.numbers.clear();
    }
    void TearDown() override { GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cCarHeard::OnMessage>()); }
    cPoseInterpolator& Pose() { return m_Car.GetPoseInterpolator(); }
    tVec3 PathPoint(int32_t index) { return dynamic_cast<cVec3o*>(m_Car.GetPathAt(index))->GetValue(); }

    cCarFixtureEntity m_Entity;
    cCarControllerBase m_Base;
    cCarController m_Car;
    cCarHeard m_Heard;
};
} // namespace

TEST_F(CarControllerTest, TheTurningCircleCapsTheRotationSpeedUnlessItsRadiusIsZero)
{
    // 18 km/h on a radius of 5 turns at 1 rad/s.
    Pose().CurSpeed = -18.0f;
    const struct
    {
        float radius, limit, expected;
    } cases[] = {{5.0f, 2.0f, 1.0f}, {5.0f, 0.5f, 0.5f}, {0.0f, 2.0f, 2.0f}, {-5.0f, 2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        m_Base.SetTurningRadius(c.radius);
        float limit = c.limit;
        m_Car.AdjustMaxRotationSpeed(limit);
        EXPECT_NEAR(limit, c.expected, 1e-5f) << c.radius << " " << c.limit;
    }
}

TEST_F(CarControllerTest, AlmostStandingTheCarDoesNotTurnAndCoastingItKeepsItsRate)
{
    m_Base.SetMaxRotationSpeedRun(60.0f);
    m_Car.SetSpeedOverride(10.0f);
    m_Car.SetPathToPoint(tVec3(0.0f, 10.0f, 0.0f));
    Pose().CurSpeed = 0.1f;
    m_Car.UpdateRotation(0.1f);
    EXPECT_EQ(Pose().Heading, 0.0f);
    Pose().CurSpeed = 0.2f;
    m_Car.UpdateRotation(0.1f);
    EXPECT_GT(Pose().Heading, 0.0f);

    // Braking, it turns on at its rate, capped by the circle at its speed, and says when it starts and stops.
    m_Car.StopMovement();
    m_Car.SetBrake(true);
    Pose().Heading = 0.0f;
    Pose().CurSpeed = 18.0f;
    Pose().CurRotSpeed = -3.0f;
    m_Car.SetMoving(false);
    m_Car.UpdateRotation(0.1f);
    EXPECT_FLOAT_EQ(Pose().CurRotSpeed, -1.0f);
    EXPECT_FLOAT_EQ(Pose().Heading, -0.1f);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgStart});
    m_Heard.numbers.clear();
    Pose().CurSpeed = 0.0f;
    m_Car.SetArrivalReported(true);
    m_Car.UpdateRotation(0.1f);
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{kUnitMsgStop, kUnitMsgStopped, kUnitMsgArrivedStopped}));
}

// A car that stands blocked short of its point and is told to stop never changes from moving to still, yet
// whoever stops it waits for its "Stopped": it comes with the next step, braking or not, once only.
TEST_F(CarControllerTest, AStopThatFindsTheCarStandingEndsInStoppedAtTheNextStep)
{
    for (const bool braking : {false, true})
    {
        m_Car.SetPathToPoint(tVec3(10.0f, 0.0f, 0.0f));
        m_Car.SetMoving(false);
        Pose().CurSpeed = Pose().CurRotSpeed = 0.0f;
        m_Heard.numbers.clear();
        m_Car.StopMovement();
        m_Car.SetBrake(braking);
        m_Car.SetArrivalReported(false);
        m_Car.UpdateRotation(0.04f);
        m_Car.FollowPath();
        m_Car.UpdateRotation(0.04f);
        m_Car.FollowPath();
        EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{kUnitMsgStopped}) << braking;
    }
    // A car that stands with its way still ahead, asked for no stop, says nothing.
    m_Car.SetPathToPoint(tVec3(10.0f, 0.0f, 0.0f));
    m_Car.SetPaused(true);
    m_Heard.numbers.clear();
    m_Car.UpdateRotation(0.04f);
    m_Car.FollowPath();
    EXPECT_TRUE(m_Heard.numbers.empty());
}

TEST_F(CarControllerTest, TurnPointsLieOnTheCircleFartherFromTheWaypoint)
{
    tVec3 turn;
    int32_t side = -1;
    EXPECT_FALSE(m_Car.ComputeTurnPoint(tVec3(), tVec3(20.0f, 1.0f, 0.0f), turn, side));
    EXPECT_EQ(side, 0);

    // Slightly to the left behind: the right circle (0, -5) is farther.
    ASSERT_TRUE(m_Car.ComputeTurnPoint(tVec3(), tVec3(-10.0f, 1.0f, 0.0f), turn, side));
    EXPECT_EQ(side, 1);
    EXPECT_EQ(m_Car.GetTurnCircleCentre(), tVec3(0.0f, -5.0f, 0.0f));

    // Straight behind is a tie, which goes to the left circle (0, 5); 125 < 9R^2 gives the sweep from acos.
    ASSERT_TRUE(m_Car.ComputeTurnPoint(tVec3(), tVec3(-10.0f, 0.0f, 0.0f), turn, side));
    EXPECT_EQ(side, 2);
    EXPECT_NEAR(turn.x, -5.0f, 1e-4f);
    EXPECT_NEAR(turn.y, 5.0f, 1e-4f);
    EXPECT_NEAR(m_Car.GetSecondCircleCentre().x, -10.0f, 1e-4f);
    EXPECT_NEAR(m_Car.GetSecondCircleCentre().y, 5.0f, 1e-4f);
    EXPECT_EQ(m_Car.GetTurnTarget(), tVec3(-10.0f, 0.0f, 0.0f));

    // At least 3R from the centre: a sweep of 30 degrees from the bearing, towards the car's side.
    ASSERT_TRUE(m_Car.ComputeTurnPoint(tVec3(), tVec3(-30.0f, 0.0f, 0.0f), turn, side));
    const float theta = std::atan2(-5.0f, -30.0f) - kCarTestPi / 6.0f;
    EXPECT_NEAR(turn.x, 5.0f * std::cos(theta), 1e-4f);
    EXPECT_NEAR(turn.y, 5.0f + 5.0f * std::sin(theta), 1e-4f);
    const float bearing = std::atan2(-5.0f, -30.0f);
    EXPECT_NEAR(m_Car.GetBearingMarker().x, 5.0f * std::cos(bearing), 1e-4f);

    // The waypoint where the car stands: the argument reaches 1 and the turn point lies on the bearing.
    ASSERT_TRUE(m_Car.ComputeTurnPoint(tVec3(), tVec3(), turn, side));
    EXPECT_NEAR(turn.x, 0.0f, 1e-3f);
    EXPECT_NEAR(turn.y, 0.0f, 1e-3f);

    // No turning circle: the car steers anywhere, never towards a turn point at its own place.
    m_Base.SetTurningRadius(0.0f);
    EXPECT_FALSE(m_Car.ComputeTurnPoint(tVec3(), tVec3(-10.0f, 0.0f, 0.0f), turn, side));
}

TEST_F(CarControllerTest, AWaypointBehindFirstBrakesThenGetsItsTurnPoint)
{
    Pose().CurSpeed = 10.0f;
    m_Car.SetPath(CarPoints({tVec3(20.0f, 0.0f, 0.0f)}), false);
    EXPECT_FALSE(m_Car.GetBrake());
    EXPECT_EQ(m_Car.GetPathCount(), 1);

    m_Car.SetPath(CarPoints({tVec3(-10.0f, 0.0f, 0.0f)}), false);
    EXPECT_TRUE(m_Car.GetBrake());
    EXPECT_TRUE(m_Car.GetTurnPending());
    EXPECT_TRUE(m_Car.GetReversingApproach());
    EXPECT_EQ(m_Car.GetLastTurnSide(), 2);
    EXPECT_EQ(m_Car.GetPathCount(), 1);

    Pose().CurSpeed = 0.0f;
    m_Car.InsertTurnPoint();
    ASSERT_EQ(m_Car.GetPathCount(), 2);
    EXPECT_NEAR(PathPoint(0).x, -5.0f, 1e-4f);
    EXPECT_NEAR(PathPoint(0).y, 5.0f, 1e-4f);
    EXPECT_EQ(PathPoint(1), tVec3(-10.0f, 0.0f, 0.0f));
    EXPECT_FALSE(m_Car.GetTurnPending());
    EXPECT_TRUE(m_Car.GetReversingApproach());

    // A waypoint that stays out of reach gets a bounded number of turn points.
    for (int i = 0; i < 20; ++i)
    {
        m_Car.SetPathIndex(m_Car.GetPathCount() - 1);
        m_Car.InsertTurnPoint();
    }
    EXPECT_EQ(m_Car.GetPathCount(), 1 + cCarController::kMaxTurnPointsPerWaypoint);

    m_Car.Reset();
    EXPECT_EQ(m_Car.GetLastTurnSide(), 0);
    EXPECT_TRUE(m_Car.GetReversingApproach());
}

// A car braking for its turn point writes its manoeuvre as the hidden "TurnState" entry and reads it back; text
// that is not four such numbers whole (a word missing or too many, no number, a flag, side, count or place
// out of range, a blank too many) is refused and keeps nothing. A car not started writes nothing.
TEST_F(CarControllerTest, TheTurnEntryReadsBackWhatItWroteAndRefusesMalformedText)
{
    EXPECT_EQ(cCarController().GetSavedTurnText(), cString());
    Pose().CurSpeed = 10.0f;
    m_Car.SetPath(CarPoints({tVec3(-10.0f, 0.0f, 0.0f)}), false);
    ASSERT_TRUE(m_Car.GetTurnPending());
    const std::string written = m_Car.GetSavedTurnText().GetText();
    EXPECT_EQ(written, "1 2 0 0");
    const struct
    {
        const char* text;
        bool reads;
    } cases[] = {
        {"1 2 0 0", true},   {"0 0 4 -1", true},  {"", false},        {"1 2 0", false},     {"1 2 0 0 0", false},
        {"2 0 0 0", false},  {"1 3 0 0", false},  {"1 2 5 0", false}, {"1 2 0 -2", false},  {"1 2 0 x", false},
        {"1  2 0 0", false}, {" 1 2 0 0", false}, {"1 2 0 0 ", false}, {"-1 0 0 0", false},
    };
    for (const auto& each : cases)
    {
        cCarController read;
        read.SetSavedTurnText(cString(each.text));
        EXPECT_EQ(read.HasSavedTurn(), each.reads) << '"' << each.text << '"';
    }
}

TEST_F(CarControllerTest, TheWaypointToleranceFollowsTheBrakingDistance)
{
    // 36 km/h with Deceleration 5 km/h per second stops in 36 m.
    const struct
    {
        tVec3 waypoint;
        bool last, reversingApproach;
        float deceleration, expected;
    } cases[] = {
        {{10.0f, 0.0f, 0.0f}, true, false, 5.0f, 0.2f},     // last and straight ahead
        {{10.0f, 0.0f, 0.0f}, true, true, 5.0f, 0.0f},      // approaching in reverse
        {{10.0f, 0.0f, 0.0f}, false, false, 5.0f, 36.0f},   // more to come: the braking distance
        {{10.0f, 8.0f, 0.0f}, true, false, 5.0f, 36.0f},    // between 22.5 and 60 degrees
        {{0.0f, -3.0f, 0.0f}, false, false, 5.0f, 3.1f},    // off by 90 degrees inside the right circle
        {{0.0f, -30.0f, 0.0f}, false, false, 5.0f, 36.0f},  // off by 90 degrees, outside
        {{10.0f, 0.0f, 0.0f}, false, false, 0.0f, 0.2f},    // no deceleration: no braking distance
    };
    for (const auto& c : cases)
    {
        m_Base.SetDeceleration(c.deceleration);
        if (c.last)
            m_Car.SetPath(CarPoints({c.waypoint}), false);
        else
            m_Car.SetPath(CarPoints({c.waypoint, tVec3(100.0f, 0.0f, 0.0f)}), false);
        m_Car.SetBrake(false);
        m_Car.SetReversingApproach(c.reversingApproach);
        Pose().CurSpeed = 36.0f;
        EXPECT_NEAR(m_Car.GetPassRadius(), c.expected, 1e-3f) << c.waypoint.x << " " << c.waypoint.y;
    }
}

TEST_F(CarControllerTest, ACarSentBehindItselfSwingsRoundAndArrives)
{
    m_Base.SetMaxRotationSpeedRun(60.0f);
    m_Base.SetMaxSpeedRun(18.0f);
    m_Base.SetAcceleration(10.0f);
    m_Base.SetDeceleration(10.0f);
    m_Car.UpdateMaxSpeed();
    Pose().CurSpeed = 18.0f;
    m_Car.SetPath(CarPoints({tVec3(-15.0f, 2.0f, 0.0f)}), false);
    int32_t longestPath = 0;
    bool arrived = false;
    for (int i = 0; i < 2000 && !arrived; ++i)
    {
        m_Car.UpdateMovement(0.1f);
        longestPath = std::max(longestPath, m_Car.GetPathCount());
        for (int32_t number : m_Heard.numbers)
            arrived = arrived || number == kUnitMsgArrive;
    }
    ASSERT_TRUE(arrived);
    EXPECT_GE(longestPath, 2);
    EXPECT_LE(longestPath, 1 + cCarController::kMaxTurnPointsPerWaypoint);
    EXPECT_NEAR(Pose().TargetPos.x, -15.0f, 2.5f);
    EXPECT_NEAR(Pose().TargetPos.y, 2.0f, 2.5f);
}
