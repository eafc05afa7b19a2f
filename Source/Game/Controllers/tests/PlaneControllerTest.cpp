// The aircraft's controller on a plain game entity: cruise heights, the height control, the fall and crash of
// a dead aircraft, the fog-of-war range by height, the speed control, pass radii, the bank and the bomb test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Matrix.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Weapons/Damage.h"

namespace
{
// A game entity without a model that still takes the places the pose gives it.
class cFlyingEntity : public cActorEntity
{
public:
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

struct tDamageCall
{
    cEntity* target;
    tVec3 at;
    cWeapon* weapon;
    cEntity* attacker;
    float nearRange, farRange, distance;
};

class cCountedDamage : public cPointDamage
{
public:
    explicit cCountedDamage(std::vector<tDamageCall>& calls) : m_Calls(calls) {}
    void Apply(cEntity* target, float x, float y, float z, cWeapon* weapon, cEntity* attacker, float nearRange,
               float farRange, float distance) override
    {
        m_Calls.push_back({target, tVec3(x, y, z), weapon, attacker, nearRange, farRange, distance});
    }

private:
    std::vector<tDamageCall>& m_Calls;
};

tArray<tVec3>* Points(std::initializer_list<tVec3> points)
{
    auto* array = new tArray<tVec3>(1);
    for (const tVec3& p : points)
        array->Add(p);
    return array;
}

class PlaneControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Plane.SetOwner(&m_Entity);
        m_Plane.SetBase(&m_Base);
        m_Plane.BindToOwner();
        m_Plane.SetStarted(true);
    }
    cPoseInterpolator& Pose() { return m_Plane.GetPoseInterpolator(); }
    // Level flight at 36 km/h (10 m/s) along +x towards a point far ahead.
    void Cruise(float height)
    {
        Pose().TargetPos = tVec3(0.0f, 0.0f, height);
        Pose().Heading = 0.0f;
        m_Plane.SetPath(Points({tVec3(100000.0f, 0.0f, 0.0f)}), false);
        m_Plane.SetSpeedOverride(36.0f);
        Pose().CurSpeed = 36.0f;
    }

    cFlyingEntity m_Entity;
    cPlaneControllerBase m_Base;
    cPlaneController m_Plane;
};
} // namespace

TEST_F(PlaneControllerTest, ANewPathCruisesAtTheDefaultHeightAndEveryPassedPointDrawsAWholeHeightInTheBand)
{
    m_Plane.SetPath(Points({tVec3(50.0f, 0.0f, 0.0f), tVec3(100.0f, 0.0f, 0.0f)}), false);
    EXPECT_EQ(m_Plane.GetNextHeight(), 10.0f);

    const struct
    {
        float low, high;
        int32_t first, last;
    } bands[] = {{5.0f, 15.0f, 5, 15}, {5.7f, 9.9f, 5, 9}};
    SeedRandom(1, 4711);
    for (const auto& band : bands)
    {
        m_Plane.SetMinHeight(band.low);
        m_Plane.SetMaxHeight(band.high);
        std::set<int32_t> seen;
        for (int i = 0; i < 400; ++i)
        {
            m_Plane.SetZBrake(true);
            m_Plane.CheckArrived(true);
            const float height = m_Plane.GetNextHeight();
            EXPECT_EQ(height, std::floor(height));
            EXPECT_GE(height, float(band.first));
            EXPECT_LE(height, float(band.last));
            EXPECT_FALSE(m_Plane.GetZBrake());
            seen.insert(int32_t(height));
        }
        EXPECT_EQ(seen.size(), size_t(band.last - band.first + 1)) << band.low;
    }

    // The draw is the game's stream: the looks' stream stays where it was.
    const int32_t looks = GetRandomSeed(0);
    m_Plane.CheckArrived(true);
    EXPECT_EQ(GetRandomSeed(0), looks);
}

TEST_F(PlaneControllerTest, AClimbSpeedsUpByTheAccelerationBrakesInTimeAndSettlesOnTheCruiseHeight)
{
    Cruise(0.0f);
    ASSERT_EQ(m_Plane.GetNextHeight(), 10.0f);
    float previous = 0.0f;
    bool braked = false;
    for (int i = 0; i < 200 && !(braked && m_Plane.GetZSpeed() == 0.0f); ++i)
    {
        m_Plane.MoveStep(0.1f);
        const float z = Pose().TargetPos.z;
        const float speed = m_Plane.GetZSpeed();
        if (!braked && m_Plane.GetZBrake())
        {
            braked = true;
            // Braking begins once the braking distance covers what is left.
            EXPECT_GE(previous * previous / 6.0f + 1e-4f, 10.0f - z - previous * 0.1f);
        }
        if (!braked)
        {
            EXPECT_NEAR(speed - previous, 0.3f, 1e-5f) << i;
        }
        else if (speed != 0.0f)
        {
            EXPECT_NEAR(previous - speed, 0.3f, 1e-5f) << i;
        }
        previous = speed;
    }
    ASSERT_TRUE(braked);
    EXPECT_EQ(m_Plane.GetZSpeed(), 0.0f);
    EXPECT_NEAR(Pose().TargetPos.z, 10.0f, 0.5f);
    m_Plane.MoveStep(0.1f);
    // Within half a unit of the goal at rest: the height reached becomes the cruise height.
    EXPECT_FALSE(m_Plane.GetZBrake());
    EXPECT_EQ(m_Plane.GetNextHeight(), Pose().TargetPos.z);
}

TEST_F(PlaneControllerTest, ADeadAircraftFallsWithTheAttackAccelerationAndCrashesOnceBelowTheGround)
{
    std::vector<tDamageCall> calls;
    m_Base.SetCrashDamage(new cCountedDamage(calls));
    Cruise(12.0f);
    m_Entity.Alive = false;
    float lastSpeed = 0.0f;
    int steps = 0;
    while (!m_Plane.GetCrashed() && steps < 100)
    {
        const float above = Pose().TargetPos.z;
        m_Plane.UpdateMovement(0.1f);
        ++steps;
        if (!m_Plane.GetCrashed())
        {
            EXPECT_NEAR(m_Plane.GetZSpeed() - lastSpeed, -1.0f, 1e-4f) << steps;
            lastSpeed = m_Plane.GetZSpeed();
        }
        else
        {
            EXPECT_GE(above, 0.0f) << "crashed in the first step that ends below the ground";
        }
    }
    ASSERT_TRUE(m_Plane.GetCrashed());
    EXPECT_LT(Pose().TargetPos.z, 0.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, nullptr);
    EXPECT_EQ(calls[0].weapon, nullptr);
    EXPECT_EQ(calls[0].attacker, &m_Entity);
    EXPECT_EQ(calls[0].at, Pose().TargetPos);
    EXPECT_EQ(calls[0].nearRange, 20.0f);
    EXPECT_EQ(calls[0].farRange, 40.0f);
    EXPECT_EQ(calls[0].distance, 20.0f);

    // It stays where it hit.
    const tVec3 wreck = Pose().TargetPos;
    const float speed = m_Plane.GetZSpeed();
    for (int i = 0; i < 5; ++i)
        m_Plane.UpdateMovement(0.1f);
    EXPECT_EQ(Pose().TargetPos, wreck);
    EXPECT_EQ(m_Plane.GetZSpeed(), speed);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PlaneControllerTest, AFallThatCannotGoOnEndsInACrashWhereTheAircraftIs)
{
    // Without an attack acceleration from the data a dead aircraft could never come down.
    m_Plane.SetAttackZAcceleration(0.0f);
    Cruise(12.0f);
    m_Entity.Alive = false;
    m_Plane.UpdateMovement(0.1f);
    EXPECT_TRUE(m_Plane.GetCrashed());
    EXPECT_NEAR(Pose().TargetPos.z, 12.0f, 1e-4f);

}

TEST_F(PlaneControllerTest, APlaneShotDownWhileBrakingOntoItsCruiseHeightFallsToTheGround)
{
    Cruise(12.0f);
    // Coming down onto the cruise height, the brake is on when the hit comes.
    m_Plane.SetZSpeed(-0.5f);
    m_Plane.SetZBrake(true);
    m_Entity.Alive = false;
    for (int steps = 0; !m_Plane.GetCrashed() && steps < 100; ++steps)
        m_Plane.UpdateMovement(0.1f);
    ASSERT_TRUE(m_Plane.GetCrashed());
    EXPECT_LT(Pose().TargetPos.z, 0.0f) << "it crashed on the ground, not in the air";
}

TEST_F(PlaneControllerTest, ZeroVerticalAccelerationsFromDataNeitherDivideByZeroNorKeepAnAttackRunGoing)
{
    m_Plane.SetZAcceleration(0.0f);
    Cruise(20.0f);
    m_Plane.SetPath(Points({tVec3(30.0f, 0.0f, 0.0f)}), false);
    for (int32_t mode : {int32_t(kAttackApproach), int32_t(kAttackDive)})
    {
        m_Plane.SetAttackMode(mode);
        float acceleration = 0.0f;
        float goal = 0.0f;
        m_Plane.AttackDive(acceleration, goal);
        EXPECT_EQ(m_Plane.GetAttackMode(), kAttackNone) << mode;
        EXPECT_TRUE(std::isfinite(goal));
    }
    for (int i = 0; i < 20; ++i)
        m_Plane.MoveStep(0.1f);
    EXPECT_TRUE(std::isfinite(Pose().TargetPos.z));
    EXPECT_TRUE(std::isfinite(m_Plane.GetZSpeed()));
}

TEST_F(PlaneControllerTest, AnAttackRunApproachesDivesPullsOutAndEnds)
{
    Cruise(15.0f);
    m_Plane.SetPath(Points({tVec3(60.0f, 0.0f, 0.0f)}), false);
    m_Plane.SetNextHeight(15.0f);
    m_Plane.SetAttackMode(kAttackApproach);
    std::vector<int32_t> modes{kAttackApproach};
    float lowest = 100.0f;
    for (int i = 0; i < 300 && m_Plane.GetAttackMode() != kAttackNone; ++i)
    {
        m_Plane.UpdateMovement(0.1f);
        lowest = std::fmin(lowest, Pose().TargetPos.z);
        if (m_Plane.GetAttackMode() != modes.back())
            modes.push_back(m_Plane.GetAttackMode());
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{kAttackApproach, kAttackDive, kAttackPullOut, kAttackNone}));
    // The dive heads for MinHeight above the point and turns before it.
    EXPECT_LT(lowest, 12.0f);
    EXPECT_GT(lowest, 4.0f);
}

TEST_F(PlaneControllerTest, TheFogOfWarRangeFollowsTheHeightWithinTheTemplatesModifiers)
{
    m_Base.SetMinFOWModifier(1.0f);
    m_Base.SetMaxFOWModifier(2.0f);
    const struct
    {
        float height, modifier;
    } cases[] = {{10.0f, 1.5f}, {2.0f, 1.0f}, {30.0f, 2.0f}};
    for (const auto& c : cases)
    {
        Pose().TargetPos.z = c.height;
        m_Plane.UpdateFOWModifier();
        EXPECT_FLOAT_EQ(m_Entity.GetFOWRangeModifier(), c.modifier) << c.height;
    }
    // No band, no modifier.
    m_Base.SetMaxHeight(5.0f);
    Pose().TargetPos.z = 10.0f;
    m_Entity.SetFOWRangeModifier(7.0f);
    m_Plane.UpdateFOWModifier();
    EXPECT_EQ(m_Entity.GetFOWRangeModifier(), 7.0f);
}

TEST_F(PlaneControllerTest, TheSpeedControlNeverSlowsAndReachesTenTimesTheTarget)
{
    // Below the target a step may take it up to ten times the target, no further.
    m_Base.SetAcceleration(1000.0f);
    Cruise(10.0f);
    m_Plane.SetSpeedOverride(20.0f);
    Pose().CurSpeed = 0.0f;
    m_Plane.UpdateSpeed(0.1f);
    EXPECT_FLOAT_EQ(Pose().CurSpeed, 100.0f);
    Pose().CurSpeed = 0.0f;
    m_Plane.UpdateSpeed(1.0f);
    EXPECT_FLOAT_EQ(Pose().CurSpeed, 200.0f);
    // Faster than the target, it keeps its speed; with no point left as well.
    Pose().CurSpeed = 500.0f;
    m_Plane.UpdateSpeed(0.1f);
    EXPECT_EQ(Pose().CurSpeed, 500.0f);
    m_Plane.StopMovement();
    m_Plane.UpdateSpeed(0.1f);
    EXPECT_EQ(Pose().CurSpeed, 500.0f);
}

TEST_F(PlaneControllerTest, PassRadiiAreAnEighthOfTheTurningRadiusOrTheCircleForPointsFarToTheSide)
{
    // 36 km/h at 0.5 rad/s: a turning radius of 20.
    m_Base.SetMaxRotationSpeedRun(0.5f * 180.0f / 3.14159265f);
    Pose().CurSpeed = 36.0f;
    m_Plane.SetHeadingVector(tVec3(1.0f, 0.0f, 0.3f));
    const struct
    {
        tVec3 point;
        float radius;
    } cases[] = {{{50.0f, 0.0f, 0.0f}, 2.5f}, {{50.0f, 80.0f, 0.0f}, 2.5f}, {{50.0f, 90.0f, 0.0f}, 40.0f},
                 {{-10.0f, -1.0f, 0.0f}, 40.0f}};
    for (const auto& c : cases)
    {
        m_Plane.SetPath(Points({c.point}), false);
        EXPECT_NEAR(m_Plane.GetPassRadius(), c.radius, 1e-4f) << c.point.y;
    }
    m_Plane.StopMovement();
    EXPECT_NEAR(m_Plane.GetPassRadius(), 2.5f, 1e-4f);
    m_Base.SetMaxRotationSpeedRun(0.0f);
    m_Plane.SetPath(Points({tVec3(-10.0f, -1.0f, 0.0f)}), false);
    EXPECT_EQ(m_Plane.GetPassRadius(), 1.0f);
}

TEST_F(PlaneControllerTest, TurningBanksIntoTheTurnInProportionToTheRotationSpeed)
{
    m_Plane.SetHeadingVector(tVec3(1.0f, 0.0f, 0.0f));
    Pose().Heading = 0.0f;
    Pose().TargetPos = tVec3(5.0f, 5.0f, 10.0f);
    const struct
    {
        float rotationSpeed, side;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {-0.5f, -1.0f}};
    for (const auto& c : cases)
    {
        m_Plane.SetRotationSpeed(c.rotationSpeed);
        m_Plane.FollowGround();
        const tMatrix4 matrix = tMatrix4::FromQuat(Pose().TargetRot);
        const tVec3 up{matrix[8], matrix[9], matrix[10]};
        const tVec3 forward{matrix[4], matrix[5], matrix[6]};
        // The pitch factor 0.2 makes 0.1 of lean per 0.5 rad/s, towards the inside of the turn.
        const float lean = c.side * 0.1f / std::sqrt(1.01f);
        EXPECT_NEAR(up.y, lean, 1e-4f) << c.rotationSpeed;
        EXPECT_NEAR(up.z, std::sqrt(1.0f - lean * lean), 1e-4f);
        // The nose stays on the heading.
        EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    }
    EXPECT_NE(Pose().TargetPos, m_Plane.GetGroundSamplePos());
}

TEST_F(PlaneControllerTest, ABombIsReleasedOnlyWhenThePredictedImpactPassesTheTargetWithinReach)
{
    // 10 m/s at 20 above the ground: the bomb falls for 2.019 s and flies 20.19 ahead.
    m_Plane.SetSpeed(36.0f);
    m_Plane.SetHeadingVector(tVec3(1.0f, 0.0f, 0.0f));
    const struct
    {
        tVec3 target;
        int releases;
        float at;
    } cases[] = {{{40.0f, 0.0f, 0.0f}, 1, 19.81f}, {{40.0f, 15.0f, 0.0f}, 0, 0.0f}};
    for (const auto& c : cases)
    {
        m_Plane.SetBombOffset(tVec3());
        int releases = 0;
        float at = 0.0f;
        for (int i = 0; i <= 40; ++i)
        {
            const float x = float(i);
            m_Entity.SetPosition(tVec3(x, 0.0f, 20.0f));
            if (m_Plane.CanReleaseBomb(c.target, 123.0f, -9.81f))
            {
                ++releases;
                at = x;
            }
            if (i == 0)
            {
                EXPECT_NEAR(m_Plane.GetBombOffset().x, 20.19f - 40.0f, 0.01f);
            }
        }
        EXPECT_EQ(releases, c.releases) << c.target.y;
        if (c.releases == 1)
        {
            EXPECT_NEAR(at, std::ceil(c.at), 1e-6f);
        }
    }
    // A target the bomb cannot reach in free fall leaves the offset as it was.
    const tVec3 kept = m_Plane.GetBombOffset();
    EXPECT_FALSE(m_Plane.CanReleaseBomb(tVec3(40.0f, 0.0f, 100.0f), 0.0f, -9.81f));
    EXPECT_EQ(m_Plane.GetBombOffset(), kept);
    EXPECT_FALSE(m_Plane.CanReleaseBomb(tVec3(40.0f, 0.0f, 0.0f), 0.0f, 0.0f));
}

// The last aim of a running game's aircraft is saved by its bits and read back whole, so a loaded aircraft's
// next release test compares with the same offset; malformed text sets nothing.
TEST_F(PlaneControllerTest, ARunningGamesBombOffsetIsSavedExactlyAndReadBackWholeOrNotAtAll)
{
    EXPECT_EQ(m_Plane.GetBombOffsetText(), "");
    m_Plane.SetBombOffset(tVec3(-20.19f, 0.1f, 0.0f));
    EXPECT_EQ(m_Plane.GetBombOffsetText(), "") << "written only while the game runs";
    m_Entity.OnGameStarted();
    const cString text = m_Plane.GetBombOffsetText();
    EXPECT_EQ(text, "c1a1851f 3dcccccd 0");
    cPlaneController loaded;
    loaded.SetBombOffsetText(text);
    EXPECT_EQ(loaded.GetBombOffset(), tVec3(-20.19f, 0.1f, 0.0f));
    for (const char* malformed : {"c1a1851f 3dcccccd", "c1a1851f 3dcccccd 0 0", "7fc00000 0 0", "7f800000 0 0",
                                  "4b800000 0 0", "c1a1851f 3dcccccd x", "123456789 0 0"})
    {
        cPlaneController refused;
        refused.SetBombOffset(tVec3(1.0f, 2.0f, 3.0f));
        refused.SetBombOffsetText(cString(malformed));
        EXPECT_EQ(refused.GetBombOffset(), tVec3(1.0f, 2.0f, 3.0f)) << malformed;
    }
}
