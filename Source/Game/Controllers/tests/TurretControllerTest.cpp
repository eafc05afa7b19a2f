#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Unit.h"

using namespace ControllerTest;

namespace
{
constexpr float kTick = 0.02f;
constexpr float kHalfPi = 1.5707963f;

// Counts the shots the turret releases (the unit's message 0) and keeps the weapons they carry.
class cShotCounter : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        auto* weapon = GetParameterValue<cReferencedObject*>(message->GetParameter());
        weapons.push_back(weapon != nullptr ? *weapon : nullptr);
    }
    std::vector<cReferencedObject*> weapons;
};

class TurretControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const std::string path = DefineModel("tank", [] {
            tRefPtr<cTGroup> group = MakeGroup("TANK");
            AddModel(*group, "HULL");
            AddModel(*group, "TURRET_1", tVec3(0.0f, 0.0f, 1.0f));
            tAnimSection fire;
            fire.name = "FIRE";
            fire.length = 400.0f;
            group->GetAnimSections().Add(fire);
            return group;
        });
        m_Base = new cTurretControllerBase;
        m_Base->SetTurretName("turret");
        m_Tank = MakeEntity(path, {m_Base, new cEntityAnimatorBase});
        m_Turret = Find<cTurretController>(*m_Tank);
        ASSERT_NE(m_Turret, nullptr);
        m_Turret->Start();
        GetMessageManager()->AddListener(cMessageListener::Make<&cShotCounter::OnMessage>(
            &m_Shots, cMessageListener::kFilterSenderAndType, m_Tank,
            int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire));
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Shots, MessageCallback<&cShotCounter::OnMessage>());
        m_Turret->Stop();
        ModelFixture::TearDown();
    }
    void Run(float seconds)
    {
        for (int i = 0, n = int(std::lround(seconds / kTick)); i < n; ++i)
            m_Turret->Update(kTick);
    }

    cTurretControllerBase* m_Base = nullptr;
    cEntity* m_Tank = nullptr;
    cTurretController* m_Turret = nullptr;
    cShotCounter m_Shots;
    cReferencedObject m_Weapon;
};
} // namespace

TEST_F(TurretControllerTest, TheAimedAngleComesFromTheArcCosineOfTheShrunkDotProduct)
{
    m_Base->SetTurretSpeed(10.0f);
    const struct
    {
        tVec3 target;
        float angle;
    } cases[] = {
        {{100.0f, 0.0f, 1.0f}, 0.004472f},   // along the parent's +X
        {{-100.0f, 0.0f, 1.0f}, 3.137121f},  // along -X: positive
        {{0.0f, 100.0f, 5.0f}, kHalfPi},     // straight ahead of the hull
        {{0.0f, 0.0f, 1.0f}, 0.004472f},     // the turret's own place counts as +X
    };
    for (const auto& c : cases)
    {
        m_Turret->SetTarget(c.target, false);
        EXPECT_NEAR(m_Turret->GetTurretAngle(), c.angle, 1e-5f) << c.target.x << " " << c.target.y;
    }
    EXPECT_NEAR(m_Turret->GetTargetDirection(), 0.0f, 1e-6f);
    // The node is turned by pi/2 - angle about Z and keeps its place.
    m_Turret->SetTarget({0.0f, 100.0f, 5.0f}, false);
    m_Turret->SetTarget({-100.0f, 0.0f, 1.0f}, false);
    m_Turret->Update(kTick);
    const tMatrix4& local = m_Tank->GetModel()->GetModels()[1]->GetLocalMatrix();
    EXPECT_NEAR(local[0], std::cos(kHalfPi - 3.137121f), 1e-5f);
    EXPECT_EQ(local[14], 1.0f);
}

TEST_F(TurretControllerTest, TheTurretTurnsTwoAndAHalfRadiansAGameSecondPlusOneStepPerNewTarget)
{
    m_Turret->SetTarget({0.0f, -100.0f, 1.0f}, false); // a half turn away
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi - 0.05f, 1e-5f);
    Run(1.0f);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi - 2.55f, 1e-4f);
    EXPECT_NEAR(m_Turret->GetTurretDiff(), -0.05f, 1e-5f);
    EXPECT_FALSE(m_Turret->IsAimed());
    // The same point again takes no extra step, but the weapon's fresh answer.
    m_Turret->SetTarget({0.0f, -100.0f, 1.0f}, true);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi - 2.55f, 1e-4f);
    EXPECT_TRUE(m_Turret->GetInRange());
}

// The tank stands with its gun on a still target; then its hull turns half round. The weapon, asked again
// about the same point, finds it outside the arc: the turret says it is not aimed and turns back onto it.
TEST_F(TurretControllerTest, AStillTargetLeftBehindByATurningHullIsNoLongerAimedAtAndTheTurretTurnsBack)
{
    const tVec3 target(30.0f, 100.0f, 1.0f);
    m_Turret->SetTarget(target, true);
    Run(1.0f);
    ASSERT_TRUE(m_Turret->IsAimed());
    m_Tank->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 3.0f));
    m_Turret->SetTarget(target, false);
    m_Turret->Update(kTick);
    EXPECT_FALSE(m_Turret->IsAimed());
    Run(2.0f);
    EXPECT_TRUE(m_Turret->IsAimed());
    EXPECT_EQ(m_Turret->GetTurretDiff(), 0.0f);
    // The drawn barrel (the turret node's forward axis) points at the target again, whatever the hull did.
    const tMatrix4& drawn = m_Tank->GetModel()->GetModels()[1]->GetWorldMatrix();
    EXPECT_NEAR(std::atan2(drawn[5], drawn[4]), std::atan2(target.y, target.x), 0.01f);
}

// With the default limits (two turns either way) every direction is in reach, rear-left too; and so with
// limits just past a half turn, as the computer players' "turns freely" test reads them.
TEST_F(TurretControllerTest, TheDefaultLimitsAndAFreeHalfTurnLetTheTurretAimEveryWay)
{
    m_Base->SetTurretSpeed(0.5f);
    for (const float limit : {6.2831855f, 3.1417f})
    {
        m_Base->SetMinTurretAngle(-limit);
        m_Base->SetMaxTurretAngle(limit);
        for (int32_t k = 0; k < 9; ++k)
        {
            // Yaw from the hull's forward (+y), counter-clockwise: 2.325 and 3.1 lie rear-left.
            const float yaw = -3.1f + 0.775f * float(k);
            m_Turret->SetTarget({-std::sin(yaw) * 100.0f, std::cos(yaw) * 100.0f, 1.0f}, false);
            Run(0.5f);
            EXPECT_NEAR(WrapAngle(m_Turret->GetTurretAngle() - kHalfPi), yaw, 0.01f) << limit << " " << yaw;
            EXPECT_EQ(m_Turret->GetTurretDiff(), 0.0f) << limit << " " << yaw;
        }
    }
}

TEST_F(TurretControllerTest, ShotsLeaveAfterTheDelayAndAClearedTargetCancelsThem)
{
    // Without a delay the shot leaves in the call, and another request is taken at once.
    m_Turret->RequestShoot(&m_Weapon);
    EXPECT_TRUE(m_Shots.weapons.empty()); // no target: ignored
    m_Turret->SetTarget({0.0f, 100.0f, 1.0f}, false);
    m_Turret->RequestShoot(&m_Weapon);
    m_Turret->RequestShoot(&m_Weapon);
    EXPECT_EQ(m_Shots.weapons, (std::vector<cReferencedObject*>{&m_Weapon, &m_Weapon}));
    EXPECT_FALSE(m_Turret->GetShootRequest());
    // The fire section plays on the owner.
    EXPECT_EQ(Find<cEntityAnimator>(*m_Tank)->GetPlays().GetCount(), 1);

    m_Base->SetShootDelay(0.09f);
    m_Turret->RequestShoot(&m_Weapon);
    Run(0.08f);
    EXPECT_EQ(m_Shots.weapons.size(), 2u);
    m_Turret->Update(kTick);
    EXPECT_EQ(m_Shots.weapons.size(), 3u);

    m_Turret->RequestShoot(&m_Weapon);
    m_Turret->ClearTarget();
    Run(1.0f);
    EXPECT_EQ(m_Shots.weapons.size(), 3u);
    EXPECT_EQ(m_Turret->GetWeaponRef().Get(), nullptr);
}

TEST_F(TurretControllerTest, ADroppedTargetIsHeldForTheRestoreTimeThenTheTurretTurnsToItsRestAngle)
{
    m_Turret->SetRestAngle(0.3f);
    m_Turret->SetTarget({-100.0f, 0.0f, 1.0f}, false);
    Run(1.0f);
    const float held = m_Turret->GetTurretAngle();
    m_Turret->ClearTarget();
    EXPECT_EQ(m_Turret->GetRestoreTimer(), 5.0f);
    Run(4.9f);
    EXPECT_EQ(m_Turret->GetTurretAngle(), held);
    EXPECT_TRUE(m_Turret->IsAimed());
    Run(1.1f);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi + 0.3f, 1e-5f);
    EXPECT_EQ(m_Turret->GetTurretDiff(), 0.0f);
}

TEST_F(TurretControllerTest, TheYawLimitsHoldTheTurretAtTheirEdge)
{
    m_Base->SetMinTurretAngle(-0.5f);
    m_Base->SetMaxTurretAngle(0.5f);
    m_Turret->SetTarget({std::cos(kHalfPi + 1.0f) * 100.0f, std::sin(kHalfPi + 1.0f) * 100.0f, 1.0f}, false);
    Run(1.0f);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi + 0.5f, 1e-5f);
    EXPECT_EQ(m_Turret->GetTurretDiff(), 0.0f);
    EXPECT_TRUE(m_Turret->IsAimed());
}

TEST_F(TurretControllerTest, AnAngleThatWasSetIsKeptWhenTheOwnerStarts)
{
    m_Turret->SetTurretAngle(1.0f);
    m_Turret->OnEntityNotify();
    EXPECT_EQ(m_Turret->GetTurretAngle(), 1.0f);
    m_Turret->SetTurretAngle(kTurretAngleUnset);
    m_Turret->SetRestAngle(0.25f);
    m_Turret->OnEntityNotify();
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi + 0.25f, 1e-6f);
    tVec3 point;
    m_Turret->GetTurretPosition(point);
    EXPECT_EQ(point, tVec3(0.0f, 0.0f, 1.0f));
}

// The gun's arc reads the turret's angle, so the turret is drawn at every angle it takes: at once after a new
// target's step, and still when the target is dropped before the next periodic step and the turret holds.
// (The hull stands unturned, so the node's forward axis heads along the angle itself.)
TEST_F(TurretControllerTest, TheTurretIsDrawnAtTheAngleOfANewTargetsStepAtOnceAndWhileItHolds)
{
    m_Base->SetTurretSpeed(0.5f);
    const auto drawnHeading = [&] {
        const tMatrix4& drawn = m_Tank->GetModel()->GetModels()[1]->GetWorldMatrix();
        return std::atan2(drawn[5], drawn[4]);
    };
    m_Turret->SetTarget({100.0f, 0.0f, 1.0f}, false);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi - 0.5f, 1e-5f);
    EXPECT_NEAR(drawnHeading(), m_Turret->GetTurretAngle(), 1e-4f);
    m_Turret->SetTarget({100.0f, 1.0f, 1.0f}, false);
    m_Turret->ClearTarget();
    Run(1.0f);
    EXPECT_NEAR(m_Turret->GetTurretAngle(), kHalfPi - 1.0f, 1e-5f);
    EXPECT_NEAR(drawnHeading(), m_Turret->GetTurretAngle(), 1e-4f);
}
