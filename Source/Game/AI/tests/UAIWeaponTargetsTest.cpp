// The weapon AI's targets: the check codes of what stands in the way, the weighted score and its factors,
// the sampled selection pass with its penalty, and the projected damage that committed weapons keep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/tests/AIFightSupport.h"

namespace
{
class cWeaponTargetsTest : public AITest::cArmedAITest
{
protected:
    static int32_t Check(cEntity* unit, cEntity* target, int32_t options)
    {
        return AI(unit)->GetWeaponAI(0)->CheckEntityTarget(target, options, kInvalidPosition, kNoDirection,
                                                           kNoDirection, kNoDirection, kInvalidPosition);
    }
};

TEST_F(cWeaponTargetsTest, EachObstacleGivesItsCodeAndTheBaseSaysWhetherMovingOrTurningWouldHelp)
{
    enum eShooter { kWalker, kLegless, kTurningGun, kFixedGun };
    struct Case
    {
        const char* name;
        tVec3 target;
        eShooter shooter;
        int32_t team;
        int32_t options;
        int32_t code;
    };
    const Case kCases[] = {
        {"just beyond range, can move", {81.5f, 20.0f, 0.0f}, kWalker, 3, kCheckEvery, 0x84},
        {"just beyond range, cannot move", {81.5f, 20.0f, 0.0f}, kLegless, 3, kCheckEvery, 0x88},
        {"behind, can turn", {0.0f, 20.0f, 0.0f}, kTurningGun, 3, kCheckEvery, 0x206},
        {"behind, cannot turn", {0.0f, 20.0f, 0.0f}, kFixedGun, 3, kCheckEvery, 0x208},
        {"in front, in range", {50.0f, 20.0f, 0.0f}, kWalker, 3, kCheckEvery, 0x7},
        {"at the range's edge", {80.0f, 20.0f, 0.0f}, kWalker, 3, kCheckEvery, 0x7},
        {"a friend, reported", {50.0f, 20.0f, 0.0f}, kWalker, 2, ~kCheckOptHostileOnly, 0x47},
        {"a friend, refused", {50.0f, 20.0f, 0.0f}, kWalker, 2, kCheckEvery, 0x48},
    };
    for (const Case& c : kCases) {
        cActorEntity* unit = nullptr;
        if (c.shooter == kWalker || c.shooter == kLegless)
            unit = PlaceShooter(ShooterBase(c.shooter == kWalker));
        else
            unit = PlaceShooter<cVehicle>(GunCarrierBase(c.shooter == kTurningGun));
        cSoldier* enemy = PlaceEnemy(c.target, c.team);
        EXPECT_EQ(Check(unit, enemy, c.options), c.code) << c.name;
        unit->Deactivate();
        enemy->Deactivate();
    }
}

TEST_F(cWeaponTargetsTest, DeadTargetsWrongKindsAndAStoppedMindCannotBeAttackedAtAll)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* dead = PlaceEnemy({50.0f, 20.0f, 0.0f});
    Receiver(dead)->GetBody()->SetHP(0.0f);
    EXPECT_EQ(Check(unit, dead, kCheckEvery), 0x18);

    // A standing wreck whose template lets wrecks be destroyed counts only when wrecks are asked for.
    auto* vehicleBase = new cVehicleBase;
    vehicleBase->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRVehicleBase;
    receiver->GetBody()->SetHP(50.0f);
    receiver->GetActBody()->SetHP(50.0f);
    vehicleBase->AddComponentBase(receiver);
    m_Bases.push_back(vehicleBase);
    auto* wreck = Place<cVehicle>(vehicleBase, {50.0f, 22.0f, 0.0f}, 3);
    wreck->GetVehicleDamageReceiver()->GetBody()->SetHP(0.0f);
    wreck->GetVehicleDamageReceiver()->GetActWreck()->SetHP(5.0f);
    EXPECT_EQ(Check(unit, wreck, kCheckEvery & ~kCheckOptAcceptWreck), 0x18);
    EXPECT_NE(Check(unit, wreck, kCheckEvery) & kCheckTargetDead, kCheckTargetDead);

    // An anti-aircraft gun has nothing to shoot on the ground.
    cSoldierBase* flak = ShooterBase();
    auto* manager = dynamic_cast<cWeaponManagerBase*>(flak->FindComponentBase(cWeaponManagerBase::GetClassDescriptor()));
    ASSERT_NE(manager, nullptr);
    cWeaponBase* gun = manager->GetWeaponBaseAt(0);
    gun->SetAttackGround(false);
    gun->SetAttackPlanes(true);
    cSoldier* gunner = PlaceShooter(flak);
    gunner->SetWeaponMode(1);
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    EXPECT_EQ(Check(gunner, enemy, kCheckEvery), 0x28);
    cUAIWeapon* flakAI = AI(gunner)->GetWeaponAI(0);
    EXPECT_EQ(flakAI->CheckPositionTarget({50.0f, 20.0f, 0.0f}, kCheckEvery, kInvalidPosition, kNoDirection,
                                          kNoDirection, kNoDirection),
              0x8);

    AI(unit)->StopAI();
    EXPECT_EQ(Check(unit, enemy, kCheckEvery), 0x8);
}

TEST_F(cWeaponTargetsTest, TheFullScoreOfAnIdealFreshTargetIs150OfItsWeights)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    unit->SetSyncTargetsBehavior(0);
    cWeightedScore score = weapon->ScoreEntity(enemy, nullptr, kScoreEvery, kInvalidPosition, kNoDirection,
                                               kNoDirection, kNoDirection);
    EXPECT_FLOAT_EQ(score.Sum, 150.0f);
    EXPECT_FLOAT_EQ(score.Weight, 162.5f);
    // Synchronised fire adds its weight; nobody has aimed at the target yet, so it adds nothing else.
    unit->SetSyncTargetsBehavior(2);
    score = weapon->ScoreEntity(enemy, nullptr, kScoreEvery, kInvalidPosition, kNoDirection, kNoDirection,
                                kNoDirection);
    EXPECT_FLOAT_EQ(score.Sum, 150.0f);
    EXPECT_FLOAT_EQ(score.Weight, 170.5f);
    EXPECT_EQ(cWeightedScore().Normalised(), 0.0f);
}

TEST_F(cWeaponTargetsTest, DamageabilityRangeAndDirectionFactorsFollowTheirCurves)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    for (float factor : {1.0f, 0.5f, 0.0f}) {
        GetDamageTable().SetValue(1, 1, factor);
        const float expected = factor != 0.0f ? std::pow(factor, 0.2f / factor) : 0.0f;
        EXPECT_FLOAT_EQ(weapon->ScoreEntity(enemy, nullptr, kScoreDamageability, kInvalidPosition, kNoDirection,
                                            kNoDirection, kNoDirection)
                            .Normalised(),
                        expected)
            << factor;
    }
    EXPECT_FLOAT_EQ(std::pow(0.5f, 0.4f), std::pow(0.5f, 0.2f / 0.5f));
    EXPECT_EQ(weapon->GetRangeFactor(60.0f, true, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(weapon->GetRangeFactor(70.0f, true, nullptr), 0.1f / 2.2f);
    EXPECT_NEAR(weapon->GetRangeFactor(60.001f, true, nullptr), 0.0833f, 1e-4f);
    // Unseen targets are rated against the unit's sight instead of the weapon's reach.
    unit->SetFOWRangeInnerRadius(25.0f);
    EXPECT_FLOAT_EQ(weapon->GetRangeFactor(35.0f, false, nullptr), 0.1f / 2.2f);
    EXPECT_FLOAT_EQ(weapon->GetDirectionFactor(0.0f, 0.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(weapon->GetDirectionFactor(0.0f, float(kPi) / 2.0f, true), 0.5f);
}

TEST_F(cWeaponTargetsTest, TwelveEnemiesAreEachEvaluatedOnHalfThePassesDrawnOnTheGameStream)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    for (int32_t i = 0; i < 12; ++i) {
        cSoldier* enemy = PlaceEnemy({40.0f + float(i), 30.0f, 0.0f});
        ai->OnAttackedBy(enemy, false);
    }
    ASSERT_EQ(ai->GetEnemyCount(), 12);
    cUAIWeapon* weapon = ai->GetWeaponAI(0);
    for (uint32_t seed : {7u, 1234u, 99u}) {
        for (int32_t i = 0; i < 12; ++i)
            ai->GetEnemyAt(i)->GetTargetStateAt(0)->SetValue(0);
        weapon->GetBestTargetChoice() = cTargetChoice();
        weapon->GetTurnTargetChoice() = cTargetChoice();
        weapon->SetFireTarget(cTargetChoice());
        SeedRandom(1, seed);
        std::set<int32_t> drawnIn;
        for (int32_t i = 0; i < 12; ++i)
            if (GetRandomFloat(1, 0.0f, 1.0f) <= 0.5f)
                drawnIn.insert(i);
        SeedRandom(1, seed);
        weapon->SelectTargets(nullptr);
        std::set<int32_t> evaluated;
        for (int32_t i = 0; i < 12; ++i)
            if (ai->GetEnemyAt(i)->GetTargetStateAt(0)->GetValue() != 0)
                evaluated.insert(i);
        // The winners are checked again without a draw; only the sampled ones were stored by the pass.
        EXPECT_EQ(evaluated, drawnIn) << seed;
        EXPECT_GT(drawnIn.size(), 0u);
        EXPECT_LT(drawnIn.size(), 12u);
    }
}

TEST_F(cWeaponTargetsTest, APassCommitsItsBestCandidateToAllThreeChoicesAndNothingWithoutCandidates)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    cSoldier* near = PlaceEnemy({40.0f, 20.0f, 0.0f});
    cSoldier* far = PlaceEnemy({75.0f, 20.0f, 0.0f});
    ai->OnAttackedBy(near, false);
    ai->OnAttackedBy(far, false);
    cUAIWeapon* weapon = ai->GetWeaponAI(0);
    weapon->SelectTargets(nullptr);
    ASSERT_EQ(weapon->GetFireTarget().Target.GetType(), kAttackTargetEntity);
    // Both are in reach and in the shoot angle; the nearer one is dead ahead.
    EXPECT_EQ(weapon->GetFireTarget().Target.GetEntity(), near);
    EXPECT_EQ(weapon->GetTurnTarget().Target.GetEntity(), near);
    EXPECT_EQ(weapon->GetBestTarget().Target.GetEntity(), near);
    EXPECT_EQ(weapon->GetFireTarget().Enemy.Get(), ai->GetEnemyAt(0));
    EXPECT_GT(weapon->GetFireTarget().Score, 0.0f);
    EXPECT_EQ(ai->GetEnemyAt(0)->GetTargetStateAt(0)->GetValue(), 0x7);

    // "Hold Fire" empties the fire target only.
    unit->SetFiringBehavior(0);
    weapon->SelectTargets(nullptr);
    EXPECT_EQ(weapon->GetFireTarget().Target.GetType(), kAttackTargetNone);
    EXPECT_EQ(weapon->GetBestTarget().Target.GetEntity(), near);
    // "Return Fire" takes only attackers: none here once the records forget who fired.
    unit->SetFiringBehavior(1);
    ai->GetEnemyAt(0)->SetAttacker(false);
    ai->GetEnemyAt(1)->SetAttacker(false);
    tPtrArray<cEntity*> none(1);
    weapon->SelectTargets(nullptr);
    EXPECT_EQ(weapon->GetFireTarget().Target.GetType(), kAttackTargetEntity) << "the current choice competes";
    Receiver(near)->GetBody()->SetHP(0.0f);
    weapon->SelectTargets(&none);
    EXPECT_EQ(weapon->GetFireTarget().Target.GetType(), kAttackTargetNone);
    EXPECT_EQ(weapon->GetTurnTarget().Target.GetType(), kAttackTargetNone);
    EXPECT_EQ(weapon->GetBestTarget().Target.GetType(), kAttackTargetNone);
}

// A pass that finds nothing leaves a best target that names no entity or record: the best candidate is copied whole into
// it, and a save holds the best target but not the candidates, so what the last pass found must not linger.
TEST_F(cWeaponTargetsTest, APassThatFindsNothingLeavesNoEntityNamedInTheBestTarget)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    cSoldier* near = PlaceEnemy({40.0f, 20.0f, 0.0f});
    ai->OnAttackedBy(near, false);
    cUAIWeapon* weapon = ai->GetWeaponAI(0);
    weapon->SelectTargets(nullptr);
    ASSERT_EQ(weapon->GetBestTarget().Target.GetEntity(), near);
    Receiver(near)->GetBody()->SetHP(0.0f);
    tPtrArray<cEntity*> none(1);
    weapon->SelectTargets(&none);
    EXPECT_EQ(weapon->GetBestTarget().Target.GetType(), kAttackTargetNone);
    EXPECT_EQ(weapon->GetBestTarget().Target.GetEntity(), nullptr);
    // Nor a record: a save names records only by their place in the unit's list, so a lingering one would
    // come back as none after a load and the two worlds would part.
    EXPECT_EQ(weapon->GetBestTarget().Enemy.Get(), nullptr);
    EXPECT_EQ(weapon->GetFireTarget().Enemy.Get(), nullptr);
}

TEST_F(cWeaponTargetsTest, OfTwoCandidatesOfEqualScoreTheFirstEvaluatedIsKept)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cUnitAIComponent* ai = AI(unit);
    // Mirror images about the shooter's line of sight score alike.
    cSoldier* left = PlaceEnemy({40.0f, 25.0f, 0.0f});
    cSoldier* right = PlaceEnemy({40.0f, 15.0f, 0.0f});
    ai->OnAttackedBy(left, false);
    ai->OnAttackedBy(right, false);
    cUAIWeapon* weapon = ai->GetWeaponAI(0);
    weapon->SelectTargets(nullptr);
    ASSERT_EQ(weapon->GetFireTarget().Target.GetType(), kAttackTargetEntity);
    EXPECT_EQ(weapon->GetFireTarget().Target.GetEntity(), ai->GetEnemyAt(0)->GetUnit());
    EXPECT_EQ(weapon->GetBestTarget().Target.GetEntity(), ai->GetEnemyAt(0)->GetUnit());
}

TEST_F(cWeaponTargetsTest, TwoCommittedWeaponsAddTheirExpectedDamageToTheTargetAndTakeItBackOnAnother)
{
    cSoldier* first = PlaceShooter(ShooterBase());
    cSoldier* second = Place(ShooterBase(), {20.0f, 30.0f, 0.0f}, 2);
    cSoldier* target = Place(AISoldierBase(10.0f), {50.0f, 20.0f, 0.0f}, 3);
    cSoldier* other = Place(AISoldierBase(10.0f), {50.0f, 30.0f, 0.0f}, 3);
    Detect(target, true);
    Detect(other, true);
    GetDamageTable().SetValue(1, 1, 0.5f);
    cAttackTarget aimed(target, kTargetLocationWhole);
    AI(first)->GetWeaponAI(0)->AimAt(aimed, true);
    AI(second)->GetWeaponAI(0)->AimAt(aimed, true);
    // Each expects half of its 2 hit points: the table's 0.5.
    EXPECT_FLOAT_EQ(AI(target)->GetProjectedDamage(), 2.0f);
    EXPECT_EQ(WeaponOf(first)->GetTargetEntity().Get(), target);
    EXPECT_EQ(AI(first)->GetWeaponAI(0)->GetOrderTarget().GetEntity(), target);
    cAttackTarget elsewhere(other, kTargetLocationWhole);
    AI(second)->GetWeaponAI(0)->AimAt(elsewhere, true);
    EXPECT_FLOAT_EQ(AI(target)->GetProjectedDamage(), 1.0f);
    EXPECT_FLOAT_EQ(AI(other)->GetProjectedDamage(), 1.0f);
}

// Counts the best-target announcements a unit's weapon AIs make.
struct cQuietChoiceLog : cReferencedObject
{
    void OnMessage(cRoutedMessage*) { ++count; }
    int32_t count = 0;
};

// A weapon AI written with its choices and read back hands them, records and all, to the weapon AI of a
// loaded battle without announcing anything: the loaded weapon fires on at what it had chosen.
TEST_F(cWeaponTargetsTest, AWeaponAIsSavedChoicesAreTakenBackWholeAndQuietly)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    weapon->AimAt(cAttackTarget(enemy, kTargetLocationTurret), true);
    weapon->GetTurnTargetChoice().Score = 0.25f;
    weapon->AddFlagBits(kUAIWeaponLocked);
    const cEnemyUnit* record = weapon->GetFireTarget().Enemy.Get();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(weapon->GetFireTarget().Target.GetEntity(), enemy);

    // The entity is known to both archives by the same number, as in a save.
    cInfArchive writer;
    writer.RegisterObject(enemy);
    cInfFile file;
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    writer.WriteNamed(writing, weapon, cString());
    cInfArchive reader;
    reader.RegisterObject(enemy);
    cInfArchiveContext reading{&reader, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    std::unique_ptr<cUAIWeapon> saved(dynamic_cast<cUAIWeapon*>(reader.ReadRoot(reading)));
    ASSERT_NE(saved, nullptr);

    weapon->SetFireTarget(cTargetChoice());
    weapon->GetTurnTargetChoice() = cTargetChoice();
    weapon->GetBestTargetChoice() = cTargetChoice();
    weapon->GetOrderTarget() = cAttackTarget();
    weapon->ClearFlags();
    cQuietChoiceLog log;
    GetMessageManager()->AddListener(cMessageListener::Make<&cQuietChoiceLog::OnMessage>(
        &log, cMessageListener::kFilterSenderAndType, unit, int32_t(cUAIWeapon::GetClassDescriptor()->GetClassId()),
        kUAIWeaponMsgBestTargetChanged));
    weapon->TakeSavedChoices(*saved);
    GetMessageManager()->RemoveListeners(&log, MessageCallback<&cQuietChoiceLog::OnMessage>());
    EXPECT_EQ(log.count, 0);
    for (const cTargetChoice* choice : {&weapon->GetFireTarget(), &weapon->GetTurnTarget(), &weapon->GetBestTarget()}) {
        EXPECT_EQ(choice->Target.GetEntity(), enemy);
        EXPECT_EQ(choice->Target.GetLocation(), kTargetLocationTurret);
        EXPECT_EQ(choice->Enemy.Get(), record);
    }
    EXPECT_EQ(weapon->GetTurnTarget().Score, 0.25f);
    EXPECT_EQ(weapon->GetOrderTarget().GetEntity(), enemy);
    EXPECT_EQ(weapon->GetFlagBits(), kUAIWeaponLocked);
}

// Records named by a damaged "Enemies" entry are not taken: the choices keep no record.
TEST_F(cWeaponTargetsTest, ADamagedEnemiesEntryOfAWeaponAINamesNoRecord)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    weapon->AimAt(cAttackTarget(enemy, kTargetLocationWhole), true);
    ASSERT_NE(weapon->GetFireTarget().Enemy.Get(), nullptr);
    const cProperty* enemies = weapon->GetDescriptor()->FindProperty("Enemies");
    ASSERT_NE(enemies, nullptr);
    ASSERT_EQ(enemies->GetString(weapon), cString("0 0 0 -1 -1 -1"));
    for (const char* damaged : {"0 0 0 -1 -1", "0 0 0 -1 -1 -1 0", "0 0 0 -2 -1 -1", "0 0 x -1 -1 -1", "0 0 0 -1 -1 -1 ",
                                "", "0  0 0 -1 -1 -1"}) {
        cUAIWeapon saved;
        ASSERT_TRUE(enemies->SetString(&saved, cString(damaged)));
        weapon->TakeSavedChoices(saved);
        EXPECT_EQ(weapon->GetFireTarget().Enemy.Get(), nullptr) << damaged;
        EXPECT_EQ(weapon->GetBestTarget().Enemy.Get(), nullptr) << damaged;
    }
    // A place beyond the AI's list names none either.
    cUAIWeapon beyond;
    enemies->SetString(&beyond, cString("9 9 9 9 9 9"));
    weapon->TakeSavedChoices(beyond);
    EXPECT_EQ(weapon->GetFireTarget().Enemy.Get(), nullptr);
}
} // namespace

// A selection clears its candidates' types and scores only: what else their targets held passes to the best
// choice, which is always taken from its candidate. A weapon AI taken back from its saved section holds the
// candidates' targets as they were.
TEST_F(cWeaponTargetsTest, AWeaponAIsCandidatesComeBackWithTheTargetsTheyHeld)
{
    cSoldier* unit = PlaceShooter(ShooterBase());
    cSoldier* enemy = PlaceEnemy({50.0f, 20.0f, 0.0f});
    cUAIWeapon* weapon = AI(unit)->GetWeaponAI(0);
    tPtrArray<cEntity*> candidates(1);
    candidates.Add(enemy);
    weapon->SelectTargets(&candidates);
    ASSERT_EQ(weapon->GetBestTarget().Target.GetEntity(), enemy);
    // The entity is known to the archives by the same number, as in a save.
    const auto write = [enemy](cUAIWeapon& from, cInfFile& file) {
        cInfArchive writer;
        writer.RegisterObject(enemy);
        cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
        writer.WriteNamed(writing, &from, cString());
    };
    const auto written = [&write](cUAIWeapon& from) {
        cInfFile file;
        write(from, file);
        std::string text;
        file.GetRoot().Write(text, 0);
        return text;
    };
    cInfFile file;
    write(*weapon, file);
    cInfArchive reader;
    reader.RegisterObject(enemy);
    cInfArchiveContext reading{&reader, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    const std::unique_ptr<cUAIWeapon> back(dynamic_cast<cUAIWeapon*>(reader.ReadRoot(reading)));
    const std::string saved = written(*weapon);
    const size_t candidate = saved.find("[BestCandidate");
    ASSERT_NE(candidate, std::string::npos) << saved;
    EXPECT_NE(saved.find("[Entity_ - 1]", candidate), std::string::npos) << saved;
    ASSERT_NE(back, nullptr);
    // The candidates' sections, taken by another shooter's weapon AI, which has none of its own yet.
    const auto candidatesOf = [](const std::string& text) {
        const size_t from = text.find("[FireCandidate");
        return from == std::string::npos ? std::string() : text.substr(from, text.find("[OrderTarget") - from);
    };
    cUAIWeapon* fresh = AI(PlaceShooter(ShooterBase()))->GetWeaponAI(0);
    ASSERT_NE(candidatesOf(written(*fresh)), candidatesOf(saved));
    fresh->TakeSavedChoices(*back);
    EXPECT_EQ(candidatesOf(written(*fresh)), candidatesOf(saved));
}
