// What a unit AI makes of other units: threat, power, defence, hostility and morale; its enemy, friend
// and mount-target lists with their messages; the copy of a friend's view and the sharing of attacks.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/ShotFright.h"
#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/WeaponKinds.h"

namespace
{
// Builds the vehicles, buildings and walking soldiers that the tests below need, and seats
// soldiers in them. Most tests place units, mark them seen with Detect, and then call single steps
// of the AI such as RefreshLists or UpdateEnemies with a chosen elapsed time. The order of placing
// and detecting matters: a unit that starts its AI after an enemy was marked seen finds it in its
// first search, one placed earlier does not know it until a later refresh.
class cAwarenessTest : public AITest::cUnitAITest
{
protected:
    // Sets the same hit points on both bodies of the damage receiver. The flag decides whether a
    // wreck of this vehicle remains a valid enemy. There is no mount point here, so a test that
    // needs seats adds one to the base before placing the vehicle.
    cVehicleBase* AIVehicleBase(float hp, bool wreckDestructable = true)
    {
        auto* base = new cVehicleBase;
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRVehicleBase;
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        receiver->SetWreckDestructable(wreckDestructable);
        base->AddComponentBase(receiver);
        WithAI(base);
        m_Bases.push_back(base);
        return base;
    }
    // A building with one weapon and a mount point. The level is written to the damage of the
    // weapon's shot, and that is where the building's own power comes from: level 4 gives a power
    // of 4 while nobody is inside.
    cBuildingBase* AIBuildingBase(int32_t level)
    {
        auto* base = new cBuildingBase;
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(100.0f);
        receiver->GetActBody()->SetHP(100.0f);
        base->AddComponentBase(receiver);
        cWeaponManagerBase* manager = MakeManager(1.0f);
        manager->GetWeaponBaseAt(0)->GetShotBase()->GetDamage()->SetPointLevel(level);
        base->AddComponentBase(manager);
        base->AddComponentBase(new cMountPointBase);
        WithAI(base);
        m_Bases.push_back(base);
        return base;
    }
    // A soldier with a unit controller, so that it can be seated and can crawl.
    cSoldierBase* WalkingBase(std::vector<int32_t> levels = {1})
    {
        cSoldierBase* base = AISoldierBase(10.0f, levels);
        base->AddComponentBase(new cUnitControllerBase);
        return base;
    }
    // Links soldier and mount from both sides. The soldier needs a unit controller, so it has to
    // come from WalkingBase. The mount gets a record of its occupant only if it has a mount point;
    // for a plain AIVehicleBase vehicle only the soldier's side is set.
    static void Seat(cSoldier* soldier, cEntity* mount)
    {
        soldier->GetUnitController()->SetMounted(true);
        soldier->SetMount(tObjectRef<>(mount));
        if (auto* actor = dynamic_cast<cActorEntity*>(mount))
            if (cMountPoint* point = actor->GetMountPoint()) {
                auto* record = new cMountPoint::cMounted;
                record->SetSoldier(soldier);
                point->InsertMounted(record, -1);
            }
    }
};

TEST_F(cAwarenessTest, PowerCountsEachWeaponsLevelByItsPlaceAndGarrisonsAtEightTenths)
{
    cSoldier* tank = Place(AISoldierBase(10.0f, {5, 3}), {20.0f, 20.0f, 0.0f}, 2);
    // The second weapon counts half its level in whole numbers: 5 + 3 / 2 = 5 + 1 = 6.
    EXPECT_EQ(AI(tank)->GetPower(), 6.0f);
    cSoldier* three = Place(AISoldierBase(10.0f, {7, 7, 7}), {22.0f, 20.0f, 0.0f}, 2);
    // Three equal levels show the division by place: 7 / 1 = 7, 7 / 2 = 3 and 7 / 3 = 2, each
    // rounded down.
    EXPECT_EQ(AI(three)->GetPower(), 7.0f + 3.0f + 2.0f);

    auto* building = Place<cBuilding>(AIBuildingBase(4), {30.0f, 30.0f, 0.0f}, 2);
    ASSERT_NE(AI(building), nullptr);
    EXPECT_EQ(AI(building)->GetPower(), 4.0f);
    cSoldier* first = Place(WalkingBase({2}), {30.0f, 30.0f, 0.0f}, 2);
    cSoldier* second = Place(WalkingBase({2}), {30.0f, 30.0f, 0.0f}, 2);
    Seat(first, building);
    Seat(second, building);
    // Each occupant has power 2 and adds 0.8 x 2 = 1.6, so two of them add 3.2.
    EXPECT_FLOAT_EQ(AI(building)->GetPower(), 4.0f + 3.2f);
    second->SetAlive(false);
    // The dead soldier still has his record in the mount point but no longer counts, which leaves
    // 4 + 1.6.
    EXPECT_FLOAT_EQ(AI(building)->GetPower(), 4.0f + 1.6f);

    // Defence: the armour level and a tenth of the hit points.
    EXPECT_FLOAT_EQ(AI(tank)->GetDefence(), 1.0f + 1.0f);
    // Strength is twice the power plus the defence: 2 x 6 + 2 = 14.
    EXPECT_FLOAT_EQ(AI(tank)->GetStrength(), 2.0f * 6.0f + 2.0f);
}

TEST_F(cAwarenessTest, ThreatIsTheArcTangentOfTheFourfoldDamageAgainstTheHitPoints)
{
    cSoldier* self = Place(AISoldierBase(20.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* rifle = Place(AISoldierBase(10.0f, {1}, 5.0f), {30.0f, 20.0f, 0.0f}, 3);
    // Four times the damage of 5 against 20 hit points is 20 / 20 = 1. The arc tangent of 1 is a
    // quarter of pi, and scaled so that a right angle gives 1 this makes 0.5. The threat therefore
    // approaches 1 but does not pass it.
    EXPECT_NEAR(AI(self)->GetThreat(rifle), 0.5f, 1e-6f);
    cSoldier* unarmed = Place(AISoldierBase(10.0f, {}), {30.0f, 22.0f, 0.0f}, 3);
    EXPECT_EQ(AI(self)->GetThreat(unarmed), 0.0f);

    // A flame thrower first makes the threat the template's, whatever the other weapons.
    cSoldierBase* flamerBase = SoldierBase(10.0f);
    auto* manager = new cWeaponManagerBase;
    manager->SetActive(true);
    auto* flame = new cFlamethrowerBase;
    flame->SetShotBase(new cFlameBase);
    // The flame thrower has to go in first, because the rule looks at the weapon in the first
    // place.
    manager->AddWeaponBase(flame, -1);
    auto* heavy = new cWeaponBase;
    auto* heavyShot = new cDirectShotBase;
    auto* heavyDamage = new cPointDamage;
    // By the usual formula 50 damage against 20 hit points would give the arc tangent of 10, about
    // 0.94 after scaling. The expected 0.3 shows that this second weapon is left out.
    heavyDamage->SetPointMinRangeHP(50.0f);
    heavyShot->SetDamage(heavyDamage);
    heavy->SetShotBase(heavyShot);
    manager->AddWeaponBase(heavy, -1);
    flamerBase->AddComponentBase(manager);
    WithAI(flamerBase);
    cSoldier* flamer = Place(flamerBase, {30.0f, 24.0f, 0.0f}, 3);
    // Makes sure that the placed unit really carries a flame thrower in front, as otherwise the
    // next check would test the ordinary formula.
    ASSERT_NE(dynamic_cast<cFlamethrower*>(WeaponOf(flamer, 0)), nullptr);
    EXPECT_FLOAT_EQ(AI(self)->GetThreat(flamer), 0.3f);

    // A receiver template without hit points: any damage is overwhelming, none is none.
    cSoldier* hollow = Place(AISoldierBase(0.0f), {24.0f, 20.0f, 0.0f}, 2);
    // Hit points of 0 cannot be divided by, so the result is chosen by the damage alone: 1 when
    // there is some, 0 when there is none.
    EXPECT_EQ(AI(hollow)->GetThreat(rifle), 1.0f);
    EXPECT_EQ(AI(hollow)->GetThreat(unarmed), 0.0f);
}

TEST_F(cAwarenessTest, EmptyVehiclesAndWrecksAreTargetsByTheDestroyEmptyBehaviour)
{
    // Team 2 stands for the computer's side and team 1 for the player's. The vehicles belong to
    // team 0, so being hostile to them depends on the behaviour and not on an enemy team.
    cSoldier* computer = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* player = Place(AISoldierBase(10.0f), {22.0f, 20.0f, 0.0f}, 1);
    auto* empty = Place<cVehicle>(AIVehicleBase(50.0f), {30.0f, 20.0f, 0.0f}, 0);
    auto* wreck = Place<cVehicle>(AIVehicleBase(50.0f), {30.0f, 24.0f, 0.0f}, 0);
    // A wreck is a vehicle whose body has no hit points left while its wreck still has some.
    wreck->GetVehicleDamageReceiver()->GetBody()->SetHP(0.0f);
    wreck->GetVehicleDamageReceiver()->GetActWreck()->SetHP(5.0f);
    struct Case
    {
        int32_t behaviour;
        bool emptyHostile;
        bool wreckHostile;
    };
    // Behaviour 2 takes both kinds as targets, 3 takes wrecks but spares empty vehicles, and 1
    // spares both. The player's unit goes through the same three values and must find neither
    // hostile.
    const Case kCases[] = {{2, true, true}, {3, false, true}, {1, false, false}};
    for (const Case& c : kCases) {
        computer->SetDestroyEmptyBehavior(c.behaviour);
        EXPECT_EQ(AI(computer)->IsHostile(empty), c.emptyHostile) << c.behaviour;
        EXPECT_EQ(AI(computer)->IsHostile(wreck), c.wreckHostile) << c.behaviour;
        player->SetDestroyEmptyBehavior(c.behaviour);
        EXPECT_FALSE(AI(player)->IsHostile(empty)) << c.behaviour;
        EXPECT_FALSE(AI(player)->IsHostile(wreck)) << c.behaviour;
    }
    cSoldier* enemy = Place(AISoldierBase(10.0f), {26.0f, 20.0f, 0.0f}, 3);
    EXPECT_TRUE(AI(computer)->IsHostile(enemy));
    // A unit of the same team, placed just as near, is not hostile.
    EXPECT_FALSE(AI(computer)->IsHostile(Place(AISoldierBase(10.0f), {26.0f, 26.0f, 0.0f}, 2)));
}

TEST_F(cAwarenessTest, AShotNearbyLowersMoraleByItsScareLessTheDistanceShareAndMakesTheUnitCrawl)
{
    cSoldier* soldier = Place(WalkingBase(), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* shooter = Place(AISoldierBase(10.0f), {40.0f, 20.0f, 0.0f}, 3);
    cSoldier* ally = Place(AISoldierBase(10.0f), {40.0f, 24.0f, 0.0f}, 2);
    cSoldier* player = Place(WalkingBase(), {20.0f, 30.0f, 0.0f}, 1);
    cDirectShotBase shotBase;
    shotBase.SetScareRange(10.0f);
    shotBase.SetScareValue(0.3f);
    // Hands a shot straight to one unit's AI, without the range search that a real impact makes.
    // The weapon ties the shot to its shooter, which is how the AI can tell an ally's shot from an
    // enemy's. The shot is deleted here, so the AI may not keep it.
    auto shoot = [&](cSoldier* from, tVec3 at, cSoldier* near) {
        cShot* shot = shotBase.CreateShot();
        shot->SetWeapon(WeaponOf(from));
        dynamic_cast<cDirectShot*>(shot)->SetPosition(at);
        AI(near)->OnShotNearby(shot);
        delete shot;
    };
    struct Case
    {
        const char* name;
        cSoldier* from;
        tVec3 at;
        cSoldier* near;
        float moral;
    };
    // The loss is the scare value less the distance as a share of the range. At distance 0 it is
    // 0.3 - 0 and morale falls to 0.7; at 1 of 10 it is 0.3 - 0.1 = 0.2, leaving 0.8. At 5 of 10
    // the share of 0.5 exceeds 0.3, so nothing is lost, and morale does not rise above 1 either.
    const Case kCases[] = {
        {"at the range's edge", shooter, {30.0f, 20.0f, 0.0f}, soldier, 1.0f},
        {"by an ally", ally, {20.0f, 20.0f, 0.0f}, soldier, 1.0f},
        {"near a player's unit", shooter, {20.0f, 30.0f, 0.0f}, player, 1.0f},
        {"at the soldier", shooter, {20.0f, 20.0f, 0.0f}, soldier, 0.7f},
        {"half the range away", shooter, {25.0f, 20.0f, 0.0f}, soldier, 1.0f},
        {"a tenth of the range away", shooter, {21.0f, 20.0f, 0.0f}, soldier, 0.8f},
    };
    for (const Case& c : kCases) {
        // Morale is set back to full before each case, since the cases share the same soldier.
        AI(c.near)->SetMoral(1.0f);
        shoot(c.from, c.at, c.near);
        EXPECT_NEAR(AI(c.near)->GetMoral(), c.moral, 1e-5f) << c.name;
    }
    // With a scare of 0.8: crawling below 0.6, standing above 0.8.
    auto* settings = AI(soldier)->GetTemplate();
    settings->SetCrawlMoral(0.6f);
    settings->SetStandUpMoral(0.8f);
    AI(soldier)->SetMoral(1.0f);
    shotBase.SetScareValue(0.5f);
    shoot(shooter, {20.0f, 20.0f, 0.0f}, soldier);
    // At distance 0 the whole scare of 0.5 is lost, and 1 - 0.5 lies below the crawling limit of
    // 0.6.
    EXPECT_NEAR(AI(soldier)->GetMoral(), 0.5f, 1e-5f);
    EXPECT_EQ(AI(soldier)->GetMovementStyle(), 2);
    // The unit's controller takes the crawl the AI orders over its own style.
    ASSERT_NE(soldier->GetUnitController(), nullptr);
    // Kept for the end of the test: once the AI lifts its order, the controller has to return to
    // this style.
    const int32_t ownStyle = soldier->GetUnitController()->GetOwnMovementStyle();
    EXPECT_EQ(soldier->GetUnitController()->GetMovementStyle(), 2);
    int32_t refreshes = 0;
    // The soldier keeps crawling between the two limits. After four refreshes morale is 0.5 + 4 /
    // 15, about 0.77, which is above 0.6 but not yet above 0.8. The gap stops him from switching
    // to and fro around a single limit. The bound of 100 ends the loop should morale ever stop
    // recovering.
    while (AI(soldier)->GetMoral() <= 0.8f && refreshes < 100) {
        EXPECT_EQ(AI(soldier)->GetMovementStyle(), 2);
        AI(soldier)->RecoverMoral();
        ++refreshes;
    }
    EXPECT_EQ(AI(soldier)->GetMovementStyle(), 0);
    EXPECT_EQ(soldier->GetUnitController()->GetMovementStyle(), ownStyle);
    // 0.2 a second at 5 x 0.6 refreshes a second: 1/15 a refresh, 5 refreshes from 0.5 to above 0.8.
    EXPECT_EQ(refreshes, 5);
    // A shot whose template frightens nobody divides by nothing.
    shotBase.SetScareRange(0.0f);
    shoot(shooter, {20.0f, 20.0f, 0.0f}, soldier);
    // With range and distance both 0 the share would be 0 / 0, which is not a number and would
    // stay in the morale from then on.
    EXPECT_TRUE(std::isfinite(AI(soldier)->GetMoral()));
}

TEST_F(cAwarenessTest, AShotsOwnScareReachesTheUnitAIsOfTheSoldiersWithinItsRangeOnly)
{
    cSoldier* near = Place(WalkingBase(), {20.0f, 20.0f, 0.0f}, 2);
    // 12 away from the impact, just outside the scare range of 10.
    cSoldier* far = Place(WalkingBase(), {20.0f, 32.0f, 0.0f}, 2);
    cSoldier* shooter = Place(AISoldierBase(10.0f), {40.0f, 20.0f, 0.0f}, 3);
    cDirectShotBase shotBase;
    shotBase.SetScareRange(10.0f);
    shotBase.SetScareValue(0.3f);
    // Connects a shot's own scare to the unit AIs. The test before this one calls the AI directly
    // and does not need the connection.
    InstallShotFright();
    cShot* shot = shotBase.CreateShot();
    shot->SetBase(&shotBase);
    shot->SetWeapon(WeaponOf(shooter));
    // It lands where it was sent.
    shot->SetTargetPos({20.0f, 20.0f, 0.0f});
    dynamic_cast<cDirectShot*>(shot)->SetPosition({20.0f, 20.0f, 0.0f});
    shot->Scare();
    delete shot;
    // The connection is shared beyond this test, so it is taken out again before the checks.
    InstallShotScareSeam(nullptr);
    EXPECT_NEAR(AI(near)->GetMoral(), 0.7f, 1e-5f);
    EXPECT_EQ(AI(far)->GetMoral(), 1.0f);
}

TEST_F(cAwarenessTest, AnEnemySoldierInABuildingIsKnownThroughTheBuilding)
{
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    // A building that does not mask its side and is seen, so it shows its team to the enemy.
    cBuildingBase* unmasked = AIBuildingBase(1);
    // Without this the building could hide its side, and the AI might not take it for an enemy at
    // all.
    unmasked->SetDisableMasquerading(true);
    auto* building = Place<cBuilding>(unmasked, {40.0f, 20.0f, 0.0f}, 3);
    cSoldier* inside = Place(WalkingBase(), {40.0f, 20.0f, 0.0f}, 3);
    Seat(inside, building);
    Detect(inside, true);
    Detect(building, true);
    // Detect alone registers nothing. The list has to be empty here so that whatever is found
    // later came from the call under test.
    ASSERT_EQ(AI(self)->GetEnemyCount(), 0);
    // The result of -1 says that the soldier has no entry of his own, although the same call
    // enters his building.
    EXPECT_EQ(AI(self)->RegisterEnemy(inside, cFlags(0)), -1);
    bool buildingKnown = false;
    bool soldierKnown = false;
    for (int32_t i = 0; i < AI(self)->GetEnemyCount(); ++i) {
        // Looks through the whole list, so the checks do not depend on where the building's record
        // was put.
        buildingKnown |= AI(self)->GetEnemyAt(i)->GetUnit() == building;
        soldierKnown |= AI(self)->GetEnemyAt(i)->GetUnit() == inside;
    }
    EXPECT_TRUE(buildingKnown);
    EXPECT_FALSE(soldierKnown);
}

TEST_F(cAwarenessTest, AnAttackerBeyondTheRadiusStaysUntilTheAttackerTimeoutThenIsDroppedWithOneMessage)
{
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* far = Place(AISoldierBase(10.0f), {120.0f, 20.0f, 0.0f}, 3);
    Detect(far, true);
    cUnitAIComponent* ai = AI(self);
    // The enemy is marked seen but stands 100 away, too far to be known. Its later entry therefore
    // comes from the attack alone.
    ASSERT_EQ(ai->GetEnemyCount(), 0);
    ai->OnAttackedBy(far, false);
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    EXPECT_TRUE(ai->GetEnemyAt(0)->GetAttacker());
    EXPECT_EQ(ai->GetEnemyAt(0)->GetTargetStateCount(), 1);
    ai->UpdateEnemies(10.0f);
    // 10 seconds do not reach the attacker timeout, so the mark holds the record in place.
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    m_Said.Clear();
    ai->UpdateEnemies(6.0f);
    // 16 seconds in all are past the timeout. This update only clears the mark; the record
    // survives it and goes in the next one, so losing the mark and being dropped are two separate
    // steps.
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    EXPECT_FALSE(ai->GetEnemyAt(0)->GetAttacker());
    // Kept only to compare the address with the one in the message. The record must not be read
    // through this pointer after the next update.
    cEnemyUnit* record = ai->GetEnemyAt(0);
    ai->UpdateEnemies(1.0f);
    EXPECT_EQ(ai->GetEnemyCount(), 0);
    ASSERT_EQ(m_Said.Count(kUAIMsgEnemyDropped), 1);
    EXPECT_EQ(m_Said.values.back(), record);
    // An attacker that is not hostile registers nothing.
    cSoldier* ally = Place(AISoldierBase(10.0f), {24.0f, 20.0f, 0.0f}, 2);
    ai->OnAttackedBy(ally, false);
    // The ally is only 4 away, so it is his side and not the distance that keeps him out.
    EXPECT_EQ(ai->GetEnemyCount(), 0);
}

TEST_F(cAwarenessTest, TwoEnemiesSeenInOneUpdateRaiseOneMessageCarryingTheLaterOne)
{
    cSoldier* first = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 3);
    cSoldier* second = Place(AISoldierBase(10.0f), {32.0f, 20.0f, 0.0f}, 3);
    Detect(first, true);
    Detect(second, true);
    // Placed last, so that its first search already finds both enemies and they stand in the order
    // the checks below expect.
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(self);
    ASSERT_EQ(ai->GetEnemyCount(), 2);
    // A radius of 0 makes both enemies invisible and clears the visible state. Without this step
    // there would be no change from unseen to seen, and the message depends on that change.
    self->SetFOWRangeInnerRadius(0.0f);
    ai->UpdateEnemies(0.1f);
    EXPECT_EQ(ai->GetStateFlags().GetFlags() & kUAIStateEnemyVisible, 0);
    self->SetFOWRangeInnerRadius(50.0f);
    first->SetActDetectionModifier(1.0f);
    second->SetActDetectionModifier(1.0f);
    m_Said.Clear();
    ai->UpdateEnemies(0.1f);
    // Both enemies come into view in the same update, yet only one message is sent, and it carries
    // the unit at index 1.
    ASSERT_EQ(m_Said.Count(kUAIMsgEnemyVisible), 1);
    EXPECT_EQ(m_Said.values[0], ai->GetEnemyAt(1)->GetUnit());
    EXPECT_NE(ai->GetStateFlags().GetFlags() & kUAIStateEnemyVisible, 0);
    ai->UpdateEnemies(0.1f);
    // Nothing new is announced while the visible state stays set.
    EXPECT_EQ(m_Said.Count(kUAIMsgEnemyVisible), 1);
    // The first enemy lies straight along the x axis from the unit, which is direction 0.
    EXPECT_NEAR(ai->GetEnemyAt(0)->GetDirection(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ai->GetEnemyPower(), ai->GetEnemyAt(0)->GetPower() + ai->GetEnemyAt(1)->GetPower());
}

TEST_F(cAwarenessTest, AWreckStaysAnEnemyOnlyWhenItsTemplateLetsWrecksBeDestroyed)
{
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    auto* lasting = Place<cVehicle>(AIVehicleBase(50.0f, true), {30.0f, 20.0f, 0.0f}, 3);
    auto* fragile = Place<cVehicle>(AIVehicleBase(50.0f, false), {30.0f, 24.0f, 0.0f}, 3);
    Detect(lasting, true);
    Detect(fragile, true);
    cUnitAIComponent* ai = AI(self);
    // The vehicles were placed and marked seen after the unit had started, so a refresh is needed
    // to enter them.
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(ai->GetEnemyCount(), 2);
    for (cVehicle* vehicle : {lasting, fragile}) {
        // Turns both vehicles into wrecks in the same way, so the template's flag is the one
        // difference between them.
        vehicle->GetVehicleDamageReceiver()->GetBody()->SetHP(0.0f);
        vehicle->GetVehicleDamageReceiver()->GetActWreck()->SetHP(5.0f);
    }
    ai->UpdateEnemies(0.1f);
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    EXPECT_EQ(ai->GetEnemyAt(0)->GetUnit(), lasting);
    // Once the wreck's own hit points are used up, even the vehicle that allows wrecks as targets
    // is dropped.
    lasting->GetVehicleDamageReceiver()->GetActWreck()->SetHP(0.0f);
    ai->UpdateEnemies(0.1f);
    EXPECT_EQ(ai->GetEnemyCount(), 0);
}

TEST_F(cAwarenessTest, AUnitWithoutFriendsSearchesItselfAndACloseFreshFriendIsAlwaysCopied)
{
    // With the display on, each refresh leaves a mark that the test can read: a star for a search
    // of its own, a dot for a copy from a friend.
    m_Screen.display = true;
    cSoldier* alone = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(alone);
    ai->SetTimeSinceLastLookAround(30.0f);
    m_Screen.shown.clear();
    ai->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(m_Screen.shown, "*");
    // A search of its own sets the clock back from 30 to 0.
    EXPECT_EQ(ai->GetTimeSinceLastLookAround(), 0.0f);

    cSoldier* mate = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    // The unit still has no friend in its list at this point, so it searches again and finds the
    // mate.
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(ai->GetFriendlyCount(), 1);
    ASSERT_EQ(AI(mate)->GetFriendlyCount(), 1);
    // At distance 0 with both clocks at 0 the chance is 1: every refresh copies, drawing once.
    ai->SetTimeSinceLastLookAround(0.0f);
    AI(mate)->SetTimeSinceLastLookAround(0.0f);
    // Remembers the state of random stream 1, so that the same starting point can be used for the
    // comparison further down.
    const int32_t seed = GetRandomSeed(1);
    m_Screen.shown.clear();
    ai->RefreshLists(0.0f, 0, nullptr);
    ai->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(m_Screen.shown, "..");
    SetRandomSeed(1, seed);
    // Two draws by hand give the state that two refreshes should reach from the same seed. A
    // refresh that drew twice, or skipped the draw because the chance is 1, would end on another
    // state and put later random results out of step.
    GetRandomFloat(1, 0.0f, 1.0f);
    GetRandomFloat(1, 0.0f, 1.0f);
    const int32_t afterTwoDraws = GetRandomSeed(1);
    SetRandomSeed(1, seed);
    ai->RefreshLists(0.0f, 0, nullptr);
    ai->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(GetRandomSeed(1), afterTwoDraws);
}

// A hostile unit is seen only once the sight has marked it seen; a side just set (-1) is not yet. A unit AI
// starts with its own search, when the level's units have all just been set on their sides, and afterwards
// copies a close friend's lists as often as it draws to: two crowds that start in contact know none of each
// other until one of them searches itself after the sight has worked the other out.
TEST_F(cAwarenessTest, AnEnemyIsUnseenUntilTheSightMarksItSeenAndACopiedFriendBringsNoneOfIt)
{
    cSoldier* enemy = Place(AISoldierBase(10.0f), {24.0f, 20.0f, 0.0f}, 3);
    // Puts the enemy back to the state of a unit whose side was just set. Both soldiers placed
    // after this search while it is still unseen, so neither of them enters it.
    enemy->GetDetectionState()->SetVisible(-1);
    cSoldier* mate = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(self);
    // Hostile and visible are separate questions: the enemy is hostile already but cannot be seen
    // yet.
    EXPECT_TRUE(ai->IsHostile(enemy));
    EXPECT_FALSE(ai->CanSee(enemy));
    EXPECT_EQ(ai->GetEnemyCount(), 0);
    EXPECT_EQ(AI(mate)->GetEnemyCount(), 0);
    ASSERT_EQ(ai->GetFriendlyCount(), 1);

    Detect(enemy, true);
    EXPECT_TRUE(ai->CanSee(enemy));
    // Both clocks at 0 and no distance: the friend is copied, and he knows no enemy.
    ai->SetTimeSinceLastLookAround(0.0f);
    AI(mate)->SetTimeSinceLastLookAround(0.0f);
    ai->RefreshLists(0.0f, 0, nullptr);
    // The enemy can be seen by now, but a copy brings only what the friend knows, and his list is
    // still empty.
    EXPECT_EQ(ai->GetEnemyCount(), 0);
    // A search of his own finds the enemy now seen.
    ai->SetTimeSinceLastLookAround(1000.0f);
    // With both clocks at 1000 and no distance the chance of copying is 1 / (201 x 101), about
    // 0.00005, so the refresh practically always searches itself. The star checked below confirms
    // that it did.
    AI(mate)->SetTimeSinceLastLookAround(1000.0f);
    m_Screen.display = true;
    m_Screen.shown.clear();
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(m_Screen.shown, "*");
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    EXPECT_EQ(ai->GetEnemyAt(0)->GetUnit(), enemy);
}

// A refresh measures its candidates with the radius taken at its start; the tests after it measure anew.
TEST_F(cAwarenessTest, TheCloseUnitsRadiusOfARefreshDoesNotOutlastIt)
{
    cSoldier* watcher = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* far = Place(AISoldierBase(10.0f), {90.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(watcher);
    ai->RefreshLists(0.0f, 0, nullptr);
    // 70 away, beyond the gun's 60.
    EXPECT_EQ(ai->GetFriendlyCount(), 0);
    EXPECT_FALSE(ai->IsCandidateUnit(far, cFlags(0)));
    // A sight of 80 reaches the unit 70 away at once, without a refresh in between. A radius still
    // held from the refresh above would refuse it.
    watcher->SetSightRadius(80.0f);
    EXPECT_TRUE(ai->IsCandidateUnit(far, cFlags(0)));
    ai->SetTimeSinceLastLookAround(30.0f);
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(ai->GetFriendlyCount(), 1);
    // Sight falls back to 10, and the gun's 60 does not reach 70 either, so the friend just found
    // is no longer valid.
    watcher->SetSightRadius(10.0f);
    EXPECT_FALSE(ai->IsValidFriend(far, cFlags(0)));
    ai->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(ai->GetFriendlyCount(), 0);
}

// A refresh measures from the unit's place and judges by its team as they were at its start; the tests
// after it read both anew.
TEST_F(cAwarenessTest, TheUnitsPlaceAndTeamTakenForARefreshDoNotOutlastIt)
{
    cSoldier* watcher = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* mate = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(watcher);
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(ai->GetFriendlyCount(), 1);
    EXPECT_TRUE(ai->IsValidFriend(mate, cFlags(0)));
    // Only the team changes here and the distance stays at 10, so a result of true could only come
    // from a team remembered from the refresh.
    watcher->SetTeam(3);
    EXPECT_FALSE(ai->IsValidFriend(mate, cFlags(0)));
    watcher->SetTeam(2);
    // The team is put back first, so that the place alone decides: the mate is now 120 away. A
    // remembered place would still measure 10.
    watcher->SetPosition({150.0f, 20.0f, 0.0f});
    EXPECT_FALSE(ai->IsCandidateUnit(mate, cFlags(0)));
}

// The purge straight after a refresh keeps the friends that refresh found valid; any later purge tests them.
TEST_F(cAwarenessTest, AFriendFoundByARefreshIsTestedAgainByALaterPurge)
{
    cSoldier* watcher = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* mate = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(watcher);
    ai->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(ai->GetFriendlyCount(), 1);
    // Moves the mate 130 away after the refresh has found him valid. If that finding were still
    // trusted, the purge below would keep him.
    mate->SetPosition({150.0f, 20.0f, 0.0f});
    ai->UpdateFriends(0.1f);
    EXPECT_EQ(ai->GetFriendlyCount(), 0);
}

TEST_F(cAwarenessTest, AFriendsAttackerIsCopiedWhenTheSquaredDistanceIsBelowTheShareRadiusItself)
{
    struct Case
    {
        float squaredDistance;
        bool copied;
    };
    // The share radius of 150 is compared with the squared distance as it stands. A friend 10 away
    // gives 100, which is below 150; one about 14.1 away gives 200, which is not.
    for (const Case& c : {Case{100.0f, true}, Case{200.0f, false}}) {
        cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
        AI(self)->GetTemplate()->SetShareAttackerRadius(150.0f);
        cSoldier* mate = Place(AISoldierBase(10.0f), {20.0f + std::sqrt(c.squaredDistance), 20.0f, 0.0f}, 2);
        cSoldier* enemy = Place(AISoldierBase(10.0f), {40.0f, 40.0f, 0.0f}, 3);
        Detect(enemy, true);
        AI(mate)->OnAttackedBy(enemy, false);
        ASSERT_EQ(AI(mate)->GetEnemyCount(), 1);
        // Naming the mate as the friend to copy from leaves out the random choice between copying
        // and searching, so each case gives the same result on every run.
        AI(self)->RefreshCloseUnits(0.0f, cFlags(0), mate);
        int32_t index = -1;
        for (int32_t i = 0; i < AI(self)->GetEnemyCount(); ++i)
            if (AI(self)->GetEnemyAt(i)->GetUnit() == enemy)
                index = i;
        // The enemy itself has to be known in both cases. Only the attacker mark depends on the
        // distance.
        ASSERT_GE(index, 0) << c.squaredDistance;
        EXPECT_EQ(AI(self)->GetEnemyAt(index)->GetAttacker(), c.copied) << c.squaredDistance;
        // Takes this case's units out of play, so that they do not turn up as friends or enemies
        // in the next one.
        for (cEntity* entity : {static_cast<cEntity*>(self), static_cast<cEntity*>(mate), static_cast<cEntity*>(enemy)})
            entity->SetActive(false);
    }
}

TEST_F(cAwarenessTest, UnderFireMarksTheAttackerBeginsCombatOnceAndSharesWithNearFriends)
{
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* near = Place(AISoldierBase(10.0f), {25.0f, 20.0f, 0.0f}, 2);
    cSoldier* far = Place(AISoldierBase(10.0f), {60.0f, 20.0f, 0.0f}, 2);
    cSoldier* enemy = Place(AISoldierBase(10.0f), {40.0f, 40.0f, 0.0f}, 3);
    Detect(enemy, true);
    // Both friends have to be in the list before the attack, the far one too, so that the distance
    // and not a missing entry explains why he stays out of combat.
    AI(self)->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(AI(self)->GetFriendlyCount(), 2);
    m_Said.Clear();
    tMessageParameter<cReferencedObject*> attacker(enemy);
    // The message is sent twice, so that the second one meets a unit already in combat and has to
    // leave the count of beginnings alone.
    for (int32_t i = 0; i < 2; ++i)
        GetMessageManager()->Dispatch(self, int32_t(cWeapon::GetClassDescriptor()->GetClassId()), kWeaponUnderFire,
                                      cString(), &attacker);
    EXPECT_TRUE(AI(self)->GetEnemyAt(0)->GetAttacker());
    EXPECT_NE(AI(self)->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    EXPECT_NE(AI(near)->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    // 40 away is too far for sharing, although he is a friend in the list.
    EXPECT_EQ(AI(far)->GetStateFlags().GetFlags() & kUAIStateInCombat, 0);
    // One beginning for the unit itself and one for the near friend, in spite of the two messages.
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatBegins), 2);
    // Combat ends in the first refresh more than 5 seconds on, announced once.
    AI(self)->Refresh(5.0f, 0);
    // Exactly 5 seconds are not enough, as the time has to be exceeded. The next 0.1 ends the
    // combat, and the refresh after that must not announce it again.
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatEnds), 0);
    AI(self)->Refresh(0.1f, 0);
    AI(self)->Refresh(0.1f, 0);
    EXPECT_EQ(m_Said.Count(kUAIMsgCombatEnds), 1);
}
} // namespace

namespace
{
TEST_F(cAwarenessTest, ASoldierInAVehicleNeitherStartsNorRatesItselfAndTakesItsListsFromTheVehicle)
{
    auto* vehicle = Place<cVehicle>(AIVehicleBase(50.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* enemy = Place(AISoldierBase(10.0f), {40.0f, 20.0f, 0.0f}, 3);
    Detect(enemy, true);
    AI(vehicle)->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(AI(vehicle)->GetEnemyCount(), 1);

    cSoldier* crew = Place(WalkingBase(), {20.0f, 20.0f, 0.0f}, 2);
    ASSERT_TRUE(AI(crew)->IsRunning());
    // Taken while the soldier is still on foot, to compare with the value after he is seated.
    const float multiplier = AI(crew)->GetRefreshFrequencyMultiplier();
    Seat(crew, vehicle);
    AI(crew)->SetTimeSinceLastCommand(0.0f);
    // A fresh command would normally be a reason to rate the refresh frequency anew. The value
    // stays as it was because a seated soldier's AI does not rate itself.
    EXPECT_EQ(AI(crew)->GetRefreshFrequencyMultiplier(), multiplier);
    AI(crew)->StopAI();
    // The AI ran before, so it is stopped first; the start is then refused because the soldier is
    // mounted.
    AI(crew)->StartAI(0);
    EXPECT_FALSE(AI(crew)->IsRunning());
    // Not a candidate for anyone, and its own refresh is skipped unless forced.
    EXPECT_FALSE(AI(enemy)->IsCandidateUnit(crew, cFlags(kUAINoRadiusTest)));
    const int32_t known = AI(crew)->GetEnemyCount();
    AI(crew)->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(AI(crew)->GetEnemyCount(), known);
    m_Screen.display = true;
    m_Screen.shown.clear();
    // The value 2 forces the refresh that the 0 above did not. The dot shows that the lists were
    // copied and not searched for, and the enemy found below is the one the vehicle knows.
    AI(crew)->RefreshLists(0.0f, 2, nullptr);
    EXPECT_EQ(m_Screen.shown, ".");
    ASSERT_EQ(AI(crew)->GetEnemyCount(), 1);
    EXPECT_EQ(AI(crew)->GetEnemyAt(0)->GetUnit(), enemy);
}
} // namespace

namespace
{
TEST_F(cAwarenessTest, TheCopyChanceFallsWithBothClocksAndTheDistanceAndEachFriendDrawsOnTheGameStream)
{
    m_Screen.display = true;
    cSoldier* self = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* mate = Place(AISoldierBase(10.0f), {35.0f, 20.0f, 0.0f}, 2);
    AI(self)->RefreshLists(0.0f, 0, nullptr);
    // A friend has to be in the list, or the unit would search itself without drawing.
    ASSERT_EQ(AI(self)->GetFriendlyCount(), 1);
    struct Case
    {
        float own;
        float friends;
        float chance;
    };
    // 15 away: (1 + 15 / 15) = 2 in every case.
    const Case kCases[] = {{0.0f, 0.0f, 0.5f}, {5.0f, 0.0f, 0.25f}, {5.0f, 10.0f, 0.125f}, {45.0f, 90.0f, 0.005f}};
    // The chance is 1 / ((1 + own / 5) x (1 + friend's / 10) x (1 + distance / 15)). For 5 and 10
    // seconds this is 1 / (2 x 2 x 2) = 0.125, and for 45 and 90 it is 1 / (10 x 10 x 2) = 0.005,
    // with no lower limit in between.
    for (const Case& c : kCases)
        for (int32_t seed = 1; seed <= 40; ++seed) {
            SetRandomSeed(1, seed);
            const bool expected = GetRandomFloat(1, 0.0f, 1.0f) < c.chance;
            // The seed is set again, so that the refresh draws the very number the expectation was
            // worked out from. This holds only while the refresh makes no other draw on stream 1
            // before it.
            SetRandomSeed(1, seed);
            // Both clocks are set for each seed, because a search of its own would have put the
            // unit's clock back to 0.
            AI(self)->SetTimeSinceLastLookAround(c.own);
            AI(mate)->SetTimeSinceLastLookAround(c.friends);
            m_Screen.shown.clear();
            AI(self)->RefreshLists(0.0f, 0, nullptr);
            EXPECT_EQ(m_Screen.shown, expected ? "." : "*") << c.chance << " seed " << seed;
        }
}
} // namespace

namespace
{
TEST_F(cAwarenessTest, AVehicleIsAMountTargetWithAFreeSeatUnlessBothItsTracksAndItsTurretAreGone)
{
    cVehicleBase* base = AIVehicleBase(50.0f);
    auto* mountBase = new cMountPointBase;
    // No general room, so the only free place can come from a mount position added by hand.
    mountBase->SetRoom(0);
    base->AddComponentBase(mountBase);
    auto* vehicle = Place<cVehicle>(base, {24.0f, 20.0f, 0.0f}, 2);
    cSoldier* soldier = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(soldier);
    cMountPoint* seats = vehicle->GetMountPoint();
    ASSERT_NE(seats, nullptr);
    // A mount point without a free seat is not enough.
    EXPECT_FALSE(ai->IsValidMountTarget(vehicle, cFlags(0)));
    auto* seat = new cMountPosition;
    seat->SetActive(true);
    seats->InsertMountPosition(seat, -1);
    EXPECT_TRUE(ai->IsValidMountTarget(vehicle, cFlags(0)));
    // An allied vehicle is both a friend and a mount target.
    ai->ClassifyUnit(vehicle, cFlags(0));
    EXPECT_EQ(ai->GetFriendlyCount(), 1);
    // Classifying the vehicle once enters it in both lists.
    ASSERT_EQ(ai->GetMountTargetCount(), 1);
    cDRVehicle* receiver = vehicle->GetVehicleDamageReceiver();
    struct Case
    {
        float tracks;
        float turret;
        bool target;
    };
    // Losing either the tracks or the turret still leaves a vehicle worth mounting; only the loss
    // of both rules it out. The last case leaves both at 0, which the purge below relies on.
    for (const Case& c : {Case{0.0f, 1.0f, true}, Case{1.0f, 0.0f, true}, Case{0.0f, 0.0f, false}}) {
        receiver->SetCaterpillarPercent(c.tracks);
        receiver->SetTurretPercent(c.turret);
        EXPECT_EQ(ai->IsValidMountTarget(vehicle, cFlags(0)), c.target) << c.tracks << " " << c.turret;
    }
    ai->PurgeMountTargets();
    EXPECT_EQ(ai->GetMountTargetCount(), 0);
    // Makes the vehicle valid again in every other respect, so that the refusal below can only
    // come from its place among the disabled targets.
    receiver->SetCaterpillarPercent(1.0f);
    ai->AddDisabledMountTarget(vehicle, -1);
    EXPECT_FALSE(ai->IsValidMountTarget(vehicle, cFlags(0)));
}
} // namespace
