// The sample level's medic: his executor holds a heal order for the wounded rifleman a few steps away, so
// once play begins he walks up to him, heals him back to full health and lets him go. The case runs twice in one
// process: the second sample world plays as the first.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
constexpr int32_t kProgramStartSeed = 1066246640;

class SampleMedic : public WorldTest::cSampleLevelTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The streams start where the program's start-up sets them, whatever an earlier test drew.
        SetRandomSeed(1, kProgramStartSeed);
        SetRandomSeed(0, kProgramStartSeed);
        InstallMovementService();
        InstallHumanMovements();
        InstallUnitOrders();
        WorldTest::cSampleLevelTest::SetUp();
        // The soldiers walk on their model's animations.
        StartModelEngine();
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
        World()->Activate();
    }
    void TearDown() override
    {
        StopModelEngine();
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
        SetMovementLists(nullptr);
    }
    static float Apart(cSoldier& a, cSoldier& b)
    {
        return std::hypot(a.GetPos().x - b.GetPos().x, a.GetPos().y - b.GetPos().y);
    }
};
} // namespace

TEST_P(SampleMedic, TheMedicWalksUpToTheWoundedRiflemanAndHealsHimToFullHealth)
{
    cSoldier* wounded = Find<cSoldier>("wounded1");
    cSoldier* medic = Find<cSoldier>("medic1");
    ASSERT_NE(wounded, nullptr);
    ASSERT_NE(medic, nullptr);
    ASSERT_NE(dynamic_cast<cHumanController*>(medic->GetUnitController()), nullptr) << "the medic walks as a soldier";
    cHealController* heal = medic->GetHealController();
    ASSERT_NE(heal, nullptr);
    const cHealControllerBase* base = heal->GetBaseAs<cHealControllerBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_NEAR(wounded->GetHitPoints(), 12.0f, 1e-3f);
    const float startApart = Apart(*medic, *wounded);
    ASSERT_GT(startApart, base->GetMaxDistance()) << "he starts out of reach";

    // Half a second in he has taken the stored order and set out; no hit point yet.
    Run(12);
    ASSERT_NE(medic->GetUnitCommandExecutor(), nullptr);
    ASSERT_NE(medic->GetUnitCommandExecutor()->GetState(), nullptr);
    EXPECT_EQ(medic->GetUnitCommandExecutor()->GetState()->GetStateNumber(), 19) << "healing";
    EXPECT_EQ(heal->GetDesignatedTargetRef().Get(), wounded);
    EXPECT_EQ(heal->GetTargetWithMove(), wounded);
    EXPECT_NEAR(wounded->GetHitPoints(), 12.0f, 1e-3f);

    // He walks up and begins; the patient's hit points rise while the medic stands beside him.
    float healingAt = -1.0f;
    for (int32_t second = 1; second <= 15 && healingAt < 0.0f; ++second)
    {
        Run(25);
        if (heal->GetTarget() == wounded)
            healingAt = float(second);
    }
    ASSERT_GT(healingAt, 0.0f) << "never began; " << Apart(*medic, *wounded) << " apart";
    EXPECT_LT(Apart(*medic, *wounded), startApart - 3.0f) << "he walked";
    EXPECT_LE(Apart(*medic, *wounded), base->GetMaxDistance() + 1e-3f);
    EXPECT_EQ(wounded->GetHealer(), medic);
    // The red cross of the data stands over him while he is healed.
    EXPECT_GE(wounded->FindThreeDIcon(base->GetIcon()), 0) << "no model at " << base->GetIcon().GetText();
    const float before = wounded->GetHitPoints();
    Run(50);
    EXPECT_GT(wounded->GetHitPoints(), before + 4.0f) << "3 hit points a second at a Time of 10";

    // A whole body in Time seconds: 18 hit points to go takes about six; then he lets him go.
    Run(25 * 8);
    EXPECT_NEAR(wounded->GetHitPoints(), wounded->GetMaxHitPoints(), 1e-3f);
    EXPECT_EQ(heal->GetTarget(), nullptr);
    EXPECT_EQ(wounded->GetHealer(), nullptr);
    EXPECT_LT(wounded->FindThreeDIcon(base->GetIcon()), 0);
}

INSTANTIATE_TEST_SUITE_P(WorldOfTheProcess, SampleMedic, ::testing::Values(1, 2));
