// The unit AI's think step and what it makes of it: the end of combat, ordered attacks over a tank's
// weapons, firing, the position and heading scores and choices, the actions taken at the executor's
// request, and the mine a unit with an automatic detector picks.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/tests/AIFightSupport.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/Mine.h"

namespace
{
class cThinkTest : public AITest::cArmedAITest
{
protected:
    // Only the first anchor term counts: every other position weight 0 and no weapons.
    cSoldier* AnchorOnlyUnit(float holdRange)
    {
        cSoldierBase* base = SoldierBase(10.0f);
        base->AddComponentBase(AbleExecutor());
        base->AddComponentBase(new cHumanControllerBase);
        cUnitAIBase* ai = WithAI(base);
        ai->SetHoldPositionRange(holdRange);
        ai->SetPSWAnchor2(0.0f);
        ai->SetPSWDistance(0.0f);
        ai->SetPSWNotTooClose(0.0f);
        ai->SetPSWSafety(0.0f);
        cSoldier* unit = Place(base, {20.0f, 20.0f, 0.0f}, 2);
        unit->SetMovementBehavior(0);
        return unit;
    }
    static float Now() { return GetTimeManager()->GetTime(kGameLogicDomain); }
};

TEST_F(cThinkTest, CombatEndsOnceOnTheFirstRefreshMoreThanFiveSecondsAfterTheLastEvent)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ai->OnCombatEvent(false);
    ASSERT_NE(ai->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    m_Said.Clear();
    ai->Refresh(5.0f, 0);
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatEnds), 0);
    EXPECT_NE(ai->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    ai->Refresh(0.01f, 0);
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatEnds), 1);
    EXPECT_EQ(ai->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    ai->Refresh(10.0f, 0);
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatEnds), 1);
}

TEST_F(cThinkTest, AnOrderedAttackLocksTheTanksHeavierGunAndTheOtherJoinsWhenAllOrWhenItCan)
{
    // A cannon of 10 and a machine gun of 1 hit point a shot; the machine gun reaches 10 only.
    const std::vector<std::pair<float, float>> guns = {{1.0f, 10.0f}, {10.0f, 60.0f}};
    for (bool all : {true, false}) {
        auto* tank = PlaceShooter<cVehicle>(GunCarrierBase(true, guns));
        cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
        cUnitAIComponent* ai = AI(tank);
        ASSERT_EQ(ai->GetWeaponAICount(), 2);
        cAttackTarget target(enemy, kTargetLocationWhole);
        EXPECT_EQ(ai->ChooseWeaponFor(target), 1);
        ai->ClearWeaponFlags();
        ai->OrderAttack(target, all);
        EXPECT_EQ(ai->GetWeaponAI(1)->GetFlagBits(), kUAIWeaponLocked | kUAIWeaponBest) << all;
        EXPECT_EQ(WeaponOf(tank, 1)->GetTargetEntity().Get(), enemy);
        // Out of reach the machine gun could still move closer: its check holds no "cannot".
        EXPECT_EQ(ai->GetWeaponAI(0)->GetFlagBits(), kUAIWeaponSupporting) << all;
        EXPECT_EQ(ai->GetWeaponAI(0)->GetBestTarget().Target.GetEntity(), enemy) << all;
        tank->Deactivate();
        enemy->Deactivate();
    }
    // A tank that cannot move: only `all` makes the machine gun join.
    for (bool all : {true, false}) {
        cVehicleBase* base = GunCarrierBase(true, guns);
        auto* tank = PlaceShooter<cVehicle>(base);
        tank->SetStatic(true);
        cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
        cUnitAIComponent* ai = AI(tank);
        ai->OrderAttack(cAttackTarget(enemy, kTargetLocationWhole), all);
        EXPECT_EQ(ai->GetWeaponAI(0)->GetFlagBits(), all ? kUAIWeaponSupporting : 0) << all;
        EXPECT_EQ(ai->GetWeaponAI(1)->GetFlagBits(), kUAIWeaponLocked | kUAIWeaponBest) << all;
        tank->Deactivate();
        enemy->Deactivate();
    }
}

TEST_F(cThinkTest, FiringTakesTheWeaponsOwnReadinessTestSoTheShotCarriesItsLineOfFire)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({40.0f, 20.0f, 0.0f});
    cUnitAIComponent* ai = AI(unit);
    cWeapon* weapon = WeaponOf(unit);
    // Loading: nothing is ready, nothing fires, no combat begins.
    weapon->SetReloadingCounter(5.0f);
    ai->OrderAttack(cAttackTarget(enemy, kTargetLocationWhole), true);
    m_Said.Clear();
    EXPECT_FALSE(ai->FireWeapons());
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatBegins), 0);
    EXPECT_EQ(weapon->GetShotCount(), 0);
    weapon->SetReloadingCounter(0.0f);
    weapon->SetLineOfFire(0.0f);
    EXPECT_TRUE(ai->FireWeapons());
    EXPECT_EQ(weapon->GetLineOfFire(), 1.0f);
    EXPECT_EQ(weapon->GetShotCount(), 1);
    int32_t begun = 0;
    for (size_t i = 0; i < m_Said.numbers.size(); ++i)
        begun += m_Said.numbers[i] == kUAIMsgCombatBegins && m_Said.senders[i] == unit ? 1 : 0;
    EXPECT_EQ(begun, 1);
}

TEST_F(cThinkTest, PositionScoresFollowTheAnchorTheUnitsDistanceAndTheMemory)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    ai->SetAnchor({20.0f, 20.0f, 0.0f});
    EXPECT_NEAR(ai->EvaluatePosition({32.0f, 20.0f, 0.0f}, true, false), 0.496f, 1e-6f);
    EXPECT_EQ(ai->EvaluatePosition({25.0f, 20.0f, 0.0f}, true, false), 1.0f);
    EXPECT_NEAR(ai->GetMovementBehaviorFactor(), 16.0f, 0.0f);

    // A range of 0 divides nothing: only the anchor itself is inside it.
    unit->SetMovementBehavior(3);
    EXPECT_EQ(ai->GetMovementRange(), 0.0f);
    cUnitAIBase* base = ai->GetTemplate();
    base->SetPSWAnchor1(0.0f);
    base->SetPSWAnchor2(1.0f);
    EXPECT_EQ(ai->EvaluatePosition({20.0f, 20.0f, 0.0f}, true, false), 1.0f);
    EXPECT_EQ(ai->EvaluatePosition({20.5f, 20.0f, 0.0f}, true, false), 0.0f);

    // Close but not at the unit: the not-too-close term says no.
    base->SetPSWAnchor2(0.0f);
    base->SetPSWNotTooClose(1.0f);
    EXPECT_EQ(ai->EvaluatePosition({20.5f, 20.0f, 0.0f}, true, false), 0.0f);
    EXPECT_EQ(ai->EvaluatePosition({20.0f, 20.0f, 0.0f}, true, false), 1.0f);

    // A unit that cannot move has no place to go.
    unit->GetCommandExecutorBase()->SetAbleToMove(false);
    ai->ChooseBestPosition();
    EXPECT_EQ(ai->GetBestPos().x, -1.0f);
}

TEST_F(cThinkTest, AUnitAtItsAnchorStaysAndRemembersTheRatingsOfItsChoice)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    ai->SetAnchor(unit->GetPosition());
    ai->SetBestPos(kInvalidPosition);
    ai->ChooseBestPosition();
    // The anchor is the only hint and the unit stands on it.
    EXPECT_EQ(ai->GetBestPos().x, -1.0f);
    ASSERT_EQ(ai->GetPositionMemoryCount(), 2);
    EXPECT_EQ(ai->GetPositionMemoryAt(0).Position.x, -1.0f);
    // The unit's own place, rated with the bias, and then again as the best hint, without it.
    EXPECT_EQ(ai->GetPositionMemoryAt(1).Position, unit->GetPosition());
    EXPECT_FLOAT_EQ(ai->GetPositionMemoryAt(1).Score, 1.0f);
    EXPECT_FLOAT_EQ(ai->GetPositionMemoryAt(0).Score, 1.001f);
    // Each choice ages the entries; one not rated again for 31 choices is forgotten.
    ai->SetAnchor({60.0f, 20.0f, 0.0f});
    for (int32_t i = 0; i < 31; ++i)
        ai->ChooseBestPosition();
    for (int32_t i = 0; i < ai->GetPositionMemoryCount(); ++i)
        EXPECT_GT(ai->GetPositionMemoryAt(i).Weight, 0.001f);
    ai->ClearPositionMemory(nullptr);
    EXPECT_EQ(ai->GetPositionMemoryCount(), 0);
}

TEST_F(cThinkTest, HeadingAnchorsWrapAndHeadingsAreRatedByAnchorTurnAndLimits)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    ai->SetDirAnchor(5000.0f);
    EXPECT_EQ(ai->GetDirAnchor(), 0.0f);
    ai->SetDirAnchor(4.0f);
    EXPECT_FLOAT_EQ(ai->GetDirAnchor(), 4.0f - float(kTwoPi));
    ai->SetDirAnchor(NAN);
    EXPECT_EQ(ai->GetDirAnchor(), 0.0f);

    Face(unit, {40.0f, 20.0f, 0.0f});
    const float h = GetEntityHeading(unit);
    cUnitAIBase* base = ai->GetTemplate();
    base->SetDSWDistance(0.0f);
    base->SetDSWAnchor(0.0f);
    base->SetDSWNotTooClose(1.0f);
    EXPECT_EQ(ai->EvaluateDirection(h), 1.0f);
    EXPECT_EQ(ai->EvaluateDirection(h + 0.03f), 0.0f);
    EXPECT_EQ(ai->EvaluateDirection(h + 0.3f), 1.0f);
    unit->SetMaxTurnAngle(0.2f);
    EXPECT_EQ(ai->EvaluateDirection(0.3f), 0.0f);
    unit->SetMaxTurnAngle(4.0f);
    // With no turn range (movement behaviour undefined) the anchor term gives 0, not a division by zero.
    base->SetDSWNotTooClose(0.0f);
    base->SetDSWAnchor(1.0f);
    unit->SetMovementBehavior(3);
    EXPECT_EQ(ai->EvaluateDirection(0.0f), 0.0f);
    unit->SetMovementBehavior(0);
    ai->SetDirAnchor(0.0f);
    EXPECT_EQ(ai->EvaluateDirection(0.0f), 1.0f);
}

TEST_F(cThinkTest, AnchorHeadingHintsCountTheTurnInTensOfDegreesOnlyOneWay)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    Face(unit, {40.0f, 20.0f, 0.0f});
    ai->GetTemplate()->SetNAnchorDirHints(3);
    struct Case
    {
        float anchor;
        int32_t hints;
    };
    // 0.2 behind the heading makes 1.146 tens of degrees: one random hint beside the anchor.
    for (const Case& c : {Case{-0.2f, 2}, Case{0.2f, 1}, Case{-2.0f, 4}}) {
        ai->StopAI();
        ai->SetDirAnchor(c.anchor);
        ai->AddAnchorDirectionHints();
        EXPECT_EQ(ai->GetDirectionHintCount(), c.hints) << c.anchor;
        EXPECT_FLOAT_EQ(ai->GetDirectionHintAt(0), c.anchor);
        ai->ChooseBestDirection();
    }
}

TEST_F(cThinkTest, OneActionACallAndOnePathRequestASecondToTheSamePlace)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    ai->SetBestPos({40.0f, 20.0f, 0.0f});
    ai->SetBestDir(1.0f);
    ai->SetLastPathRequestTime(-1000.0f);
    cFlags done = ai->ExecuteActions(cFlags(3), cFlags(0));
    EXPECT_EQ(done.GetFlags(), 1);
    EXPECT_EQ(ai->GetLastPathRequest(), (tVec3{40.0f, 20.0f, 0.0f}));
    // Within a second of the same request nothing new is asked: the turn comes next.
    ai->SetLastPathRequestTime(Now() - 0.5f);
    EXPECT_EQ(ai->ExecuteActions(cFlags(1), cFlags(0)).GetFlags(), 0);
    ai->SetLastPathRequestTime(Now() - 1.0f);
    EXPECT_EQ(ai->ExecuteActions(cFlags(1), cFlags(0)).GetFlags(), 1);
    // A caller that did something already suppresses move and turn.
    EXPECT_EQ(ai->ExecuteActions(cFlags(3), cFlags(0x40)).GetFlags(), 0x40);
    // Standing on the chosen place asks for nothing; no heading asks for no turn.
    ai->SetBestPos(unit->GetPosition());
    ai->SetBestDir(kNoDirection);
    EXPECT_EQ(ai->ExecuteActions(cFlags(3), cFlags(0)).GetFlags(), 0);
    ai->SetBestDir(1.0f);
    EXPECT_EQ(ai->ExecuteActions(cFlags(3), cFlags(0)).GetFlags(), 2);
    EXPECT_FLOAT_EQ(unit->GetUnitController()->GetTargetHeading(), 1.0f);
    // Stopped, the AI does nothing at all.
    ai->StopAI();
    EXPECT_EQ(ai->ExecuteActions(cFlags(3), cFlags(0x40)).GetFlags(), 0);
}

TEST_F(cThinkTest, TheNearestKnownHostileActiveMineWithinReachIsTheOneToDefuse)
{
    cSoldierBase* base = ShooterBase();
    auto* detectorBase = new cMineDetectorBase;
    detectorBase->SetAutoDefuseDistance(20.0f);
    base->AddComponentBase(detectorBase);
    auto* executorBase = dynamic_cast<cCommandExecutorBase*>(
        base->FindComponentBase(cCommandExecutorBase::GetClassDescriptor()));
    ASSERT_NE(executorBase, nullptr);
    executorBase->SetAbleToDefuseMine(true);
    cSoldier* sapper = PlaceShooter(base);
    sapper->GetMineDetector()->SetAutoDefuse(true);
    cUnitAIComponent* ai = AI(sapper);

    auto* mineBase = new cMineBase;
    mineBase->SetSectorMethod(kSectorByPosition);
    m_Bases.push_back(mineBase);
    auto lay = [&](const tVec3& at, int32_t team) {
        auto* mine = Place<cMine>(mineBase, at, team);
        mine->SetStatus(1);
        mine->RevealToTeam(2);
        return mine;
    };
    cMine* edge = lay({40.0f, 20.0f, 0.0f}, 3);
    cMine* beyond = lay({20.0f, 40.01f, 0.0f}, 3);
    cMine* own = lay({25.0f, 20.0f, 0.0f}, 2);
    (void)beyond;
    (void)own;
    ai->ChooseMineToDefuse();
    EXPECT_EQ(ai->GetBestSpecialTargetRef().Get(), edge) << "exactly at the reach qualifies";

    cMine* nearer = lay({30.0f, 20.0f, 0.0f}, 3);
    cMine* unknown = lay({22.0f, 20.0f, 0.0f}, 3);
    unknown->SetStatus(0);
    ai->ChooseMineToDefuse();
    EXPECT_EQ(ai->GetBestSpecialTargetRef().Get(), nearer);
    // A changed choice starts the position memory afresh.
    ai->ChooseBestPosition();
    ai->SetBestSpecialTarget(edge);
    ai->ChooseMineToDefuse();
    EXPECT_EQ(ai->GetBestSpecialTargetRef().Get(), nearer);
    EXPECT_EQ(ai->GetPositionMemoryCount(), 0);
}
} // namespace
