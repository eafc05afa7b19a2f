// The unit AI's think step and what it makes of it: the end of combat, ordered attacks over a tank's
// weapons, firing, the position and heading scores and choices, the actions taken at the executor's
// request, and the mine a unit with an automatic detector picks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/tests/AIFightSupport.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"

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

// An "Under Fire" listener that takes the firing unit down while its first weapon fires.
struct cTakeDownOnUnderFire : cReferencedObject
{
    void OnMessage(cRoutedMessage*)
    {
        if (shooter != nullptr)
            shooter->Delete();
        shooter = nullptr;
    }
    cEntity* shooter = nullptr;
};

TEST_F(cThinkTest, AShooterTakenDownByTheUnderFireItCausesStopsFiringAndActingAtOnce)
{
    auto* tank = PlaceShooter<cVehicle>(GunCarrierBase(true, {{1.0f, 60.0f}, {1.0f, 60.0f}}));
    cSoldier* enemy = PlaceEnemy({40.0f, 20.0f, 0.0f});
    tObjectRef<cUnitAIComponent> ai(AI(tank));
    ai->OrderAttack(cAttackTarget(enemy, kTargetLocationWhole), true);
    cTakeDownOnUnderFire killer;
    killer.shooter = tank;
    GetMessageManager()->AddListener(cMessageListener::Make<&cTakeDownOnUnderFire::OnMessage>(
        &killer, cMessageListener::kFilterSenderAndType, enemy, int32_t(cWeapon::GetClassDescriptor()->GetClassId()),
        kWeaponUnderFire));
    // Fire is the last action asked for: the call returns once the unit is gone.
    ai->ExecuteActions(cFlags(0xFFFF), cFlags(0));
    EXPECT_EQ(killer.shooter, nullptr);
    EXPECT_EQ(ai.Get(), nullptr);
    GetMessageManager()->RemoveListeners(&killer, MessageCallback<&cTakeDownOnUnderFire::OnMessage>());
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

TEST_F(cThinkTest, AUnitWithoutHitPointsToLoseIsSafeOnlyWhereNoEnemyWeaponReaches)
{
    cSoldierBase* base = ShooterBase();
    auto* receiver = dynamic_cast<cDRSimpleBase*>(base->FindComponentBase(cDRSimpleBase::GetClassDescriptor()));
    ASSERT_NE(receiver, nullptr);
    receiver->GetBody()->SetHP(0.0f);
    cSoldier* unit = PlaceShooter(base);
    Receiver(unit)->GetBody()->SetHP(10.0f);
    ASSERT_EQ(unit->GetMaxHitPoints(), 0.0f);
    ASSERT_TRUE(unit->IsAlive());
    Detect(unit, true);
    cSoldier* enemy = Place(ShooterBase(), {40.0f, 20.0f, 0.0f}, 3);
    Detect(enemy, true);
    cUnitAIComponent* ai = AI(unit);
    ai->OnAttackedBy(enemy, false);
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    ai->GetEnemyAt(0)->SetVisible(true);
    EXPECT_EQ(ai->GetSafetyScore({20.0f, 20.0f, 0.0f}, false).Normalised(), 0.0f);
    EXPECT_EQ(ai->GetSafetyScore({120.0f, 20.0f, 0.0f}, false).Normalised(), 1.0f);
    // With hit points the danger is a share of them: one rifle's 2 of 10.
    receiver->GetBody()->SetHP(10.0f);
    EXPECT_FLOAT_EQ(ai->GetSafetyScore({20.0f, 20.0f, 0.0f}, false).Normalised(), 0.8f);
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

// The memory of recent ratings is saved with the unit AI: read into another AI it blends into that AI's next
// choices as into the first's, entry for entry and bit for bit; text that does not read whole leaves it empty.
TEST_F(cThinkTest, ThePositionMemoryReadBackIsTheSavedOneAndDamagedTextLeavesItEmpty)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    ai->SetAnchor({60.0f, 20.0f, 0.0f});
    for (int32_t i = 0; i < 3; ++i)
        ai->ChooseBestPosition();
    ASSERT_GE(ai->GetPositionMemoryCount(), 2);
    const cProperty* entry = ai->GetDescriptor()->FindProperty("PositionMemory");
    ASSERT_NE(entry, nullptr);
    const cString saved = entry->GetString(ai);

    cSoldier* other = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* read = AI(other);
    ASSERT_TRUE(entry->SetString(read, saved));
    ASSERT_EQ(read->GetPositionMemoryCount(), ai->GetPositionMemoryCount());
    for (int32_t i = 0; i < ai->GetPositionMemoryCount(); ++i) {
        EXPECT_EQ(read->GetPositionMemoryAt(i).Position, ai->GetPositionMemoryAt(i).Position) << i;
        EXPECT_EQ(read->GetPositionMemoryAt(i).Score, ai->GetPositionMemoryAt(i).Score) << i;
        EXPECT_EQ(read->GetPositionMemoryAt(i).Weight, ai->GetPositionMemoryAt(i).Weight) << i;
    }
    EXPECT_EQ(entry->GetString(read), saved);

    const std::string whole = saved.GetText();
    for (const std::string& damaged : {whole.substr(0, whole.rfind(' ')), whole + " 0", std::string("0 0 0 0 x"),
                                      std::string("0 0 0 7fc00000 3f800000"), std::string("0 0 0 0 3f800001"),
                                      std::string("0 0 0 0 bf000000"), std::string("7f000000 0 0 0 3f800000"),
                                      std::string("0 0 0 0 123456789")}) {
        ASSERT_TRUE(entry->SetString(read, saved));
        entry->SetString(read, cString(damaged.c_str()));
        EXPECT_EQ(read->GetPositionMemoryCount(), 0) << damaged;
    }
    // An AI that remembers nothing writes nothing.
    EXPECT_EQ(entry->GetString(read), cString());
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

TEST_F(cThinkTest, TheHeadingChoiceTurnsToTheAnchorOnlyWhenItBeatsThePresentHeadingByTheBias)
{
    cSoldier* unit = AnchorOnlyUnit(10.0f);
    cUnitAIComponent* ai = AI(unit);
    Face(unit, {40.0f, 20.0f, 0.0f});
    cUnitAIBase* base = ai->GetTemplate();
    base->SetDSWDistance(0.0f);
    base->SetDSWNotTooClose(0.0f);
    base->SetNAnchorDirHints(0);
    base->SetHoldPositionTurnRange(2.0f);
    ai->StopAI();
    const float h = GetEntityHeading(unit);
    ai->SetDirAnchor(h + 1.0f);
    ai->SetBestDir(kNoDirection);
    ai->ChooseBestDirection();
    EXPECT_FLOAT_EQ(ai->GetBestDir(), h + 1.0f);
    EXPECT_EQ(ai->GetDirectionHintCount(), 0);
    // An anchor so close to the present heading that it gains less than the bias: keep facing as now.
    ai->SetDirAnchor(h + 0.002f);
    ai->SetBestDir(kNoDirection);
    ai->ChooseBestDirection();
    EXPECT_EQ(ai->GetBestDir(), kNoDirection);
    // A unit that cannot turn has no heading to choose.
    auto* fixed = PlaceShooter<cVehicle>(GunCarrierBase(false));
    AI(fixed)->ChooseBestDirection();
    EXPECT_EQ(AI(fixed)->GetBestDir(), kNoDirection);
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

namespace
{
// With the movement service a unit has a mover, and the grid says where it may stand.
class cGroundedThinkTest : public AITest::cArmedAITest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        cArmedAITest::SetUp();
        m_World->SetSize(tVec2(129.0f, 129.0f));
        m_World->CreateMapLayers();
    }
};

TEST_F(cGroundedThinkTest, APlaceOnABlockedCellScoresNothingWhateverItsOtherTerms)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    auto* manager = dynamic_cast<cMovementManager*>(m_World->GetMovementManager());
    ASSERT_NE(manager, nullptr);
    auto* mover = dynamic_cast<cUnitActor*>(unit->GetMovementActor());
    ASSERT_NE(mover, nullptr);
    const tVec3 place{25.5f, 20.5f, 0.0f};
    EXPECT_GT(ai->EvaluatePosition(place, true, true), 0.0f);
    cMovementGrid* grid = manager->GetMovementMap().GetGridForSizeClass(mover->GetSizeClass());
    grid->SetCell(25, 20, 1);
    EXPECT_EQ(ai->EvaluatePosition(place, true, true), 0.0f);
    // Unchecked, or the unit's own place, it scores as before.
    EXPECT_GT(ai->EvaluatePosition(place, true, false), 0.0f);
}
} // namespace

namespace
{
TEST_F(cGroundedThinkTest, APlaceNearTheMoversGoalAsksForNoNewPathEvenFarFromTheUnit)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    auto* manager = dynamic_cast<cMovementManager*>(m_World->GetMovementManager());
    ASSERT_NE(manager, nullptr);
    ai->SetBestPos({60.0f, 20.0f, 0.0f});
    ASSERT_EQ(ai->ExecuteActions(cFlags(1), cFlags(0)).GetFlags(), 1);
    tVec2 goal;
    ASSERT_TRUE(manager->GetActorGoal(unit->GetMovementActor(), goal));
    ai->SetLastPathRequestTime(-1000.0f);
    ai->SetBestPos({goal.x + 0.5f, goal.y, 0.0f});
    EXPECT_EQ(ai->ExecuteActions(cFlags(1), cFlags(0)).GetFlags(), 0);
    ai->SetBestPos({goal.x + 2.0f, goal.y, 0.0f});
    EXPECT_EQ(ai->ExecuteActions(cFlags(1), cFlags(0)).GetFlags(), 1);
}
} // namespace
