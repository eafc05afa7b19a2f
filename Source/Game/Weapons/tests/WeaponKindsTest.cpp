// Aiming, the six weapon kinds, and shells and bombs: firing arcs at their edges and across pi, the turret's
// widened arc and shoot angle, tracers by probability, artillery scatter, the bomb's ammunition, the flame
// stream, the machine gun's falling scythe, the tank gun's accuracy, lock and misses, and the fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Libs/Objects/tests/ArchiveTestSupport.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Weapons/BallisticShot.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace
{
using WeaponsTest::cDamageTest;

constexpr float kPi = 3.14159265f;

// Counts the hits the shots announce, with the point each landed on.
struct cHitLog : cReferencedObject
{
    // The listener is filtered by the class id of cShot and message 0, not by one weapon, so a log
    // counts the hits of whatever shots land while it lives. Make it before firing, or early hits
    // are missed.
    cHitLog()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cHitLog::OnHit>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cShot::GetClassDescriptor()->GetClassId()), 0));
    }
    // The listener holds a pointer to this log, and the logs are locals of a test, so it has to go
    // with the log or a later hit would call into a dead object.
    ~cHitLog() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cHitLog::OnHit>()); }
    void OnHit(cRoutedMessage* message)
    {
        // A message that carries no shot still counts as a hit: the cast gives null, the point
        // keeps its default value, and both lists grow by one, so an index means the same hit in
        // points and in times.
        auto* parameter = dynamic_cast<tMessageParameter<cShot*>*>(message->GetParameter());
        tVec3 point;
        if (parameter != nullptr && parameter->GetValue() != nullptr)
            parameter->GetValue()->GetTargetPos(point);
        points.push_back(point);
        // Taken from the game logic clock, the same one a test reads at the moment of firing, so
        // the difference of the two is the time of flight.
        times.push_back(GetTimeManager()->GetTime(kGameLogicDomain));
    }
    std::vector<tVec3> points;
    std::vector<float> times;
};

// Sends the unit's fire message straight to the owner, without CanFire or RequestFire, so a weapon
// fires even while it reloads and its line of fire stays as it was. The parameter lives on this
// stack frame, and the tests look at the new shot right after the call, so both rest on the
// message being handled before Dispatch returns.
void SendFire(cEntity* owner, cWeapon* weapon)
{
    tMessageParameter<cWeapon*> parameter(weapon);
    GetMessageManager()->Dispatch(owner, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire, cString(),
                                  &parameter);
}

class cKindsTest : public cDamageTest
{
protected:
    // A soldier template carrying one weapon of the template given, firing shots of the shot template.
    cSoldierBase* CarrierOf(cWeaponBase* weapon, cShotBase* shot, float damageHP = 10.0f)
    {
        cSoldierBase* base = SoldierBase(100.0f);
        auto* damage = new cPointDamage;
        // Equal damage at the near and the far end of the range takes distance out of the sum, so
        // a test can compare lost health with plain numbers.
        damage->SetPointMinRangeHP(damageHP);
        damage->SetPointMaxRangeHP(damageHP);
        shot->SetDamage(damage);
        weapon->SetShotBase(shot);
        auto* manager = new cWeaponManagerBase;
        // An inactive manager refuses to fire, so without this the carrier's weapon would never
        // pass CanFire.
        manager->SetActive(true);
        manager->AddWeaponBase(weapon, -1);
        // The template has to be complete before Place makes a soldier from it: damage goes into
        // the shot, the shot into the weapon, the weapon into the manager and the manager into the
        // soldier template.
        base->AddComponentBase(manager);
        return base;
    }
    static cDirectShotBase* Bullet(float velocity = 5.0f)
    {
        auto* shot = new cDirectShotBase;
        shot->SetVelocity(velocity);
        return shot;
    }
    // The velocity counts per second of flight time, and flight time runs three times as fast as
    // the game's. A shell of velocity 2 therefore covers 6 units in a game second.
    static cBallisticShotBase* Shell(float velocity = 2.0f)
    {
        auto* shot = new cBallisticShotBase;
        shot->SetVelocity(velocity);
        return shot;
    }
};

TEST_F(cKindsTest, TheFiringArcHoldsItsEdgesAndWrapsAtPi)
{
    cSoldier* unit = Place(CarrierOf(new cWeaponBase, Bullet()), {50.0f, 50.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    // The shoot angle is the reach to either side of the heading, so the whole arc is twice as
    // wide; the cases below step just inside and just outside it.
    const float half = weapon->GetTemplate()->GetShootAngle();
    struct tCase
    {
        float heading;
        float angle;
        bool inside;
    };
    // The cases near pi fail if angles are merely subtracted: heading pi - 0.1 and angle -pi + 0.1
    // differ by nearly a full turn as numbers but lie only 0.2 apart. The other pair is 0.3 apart,
    // so these cases need a shoot angle above 0.3.
    const tCase cases[] = {
        {0.0f, half * 0.999f, true},         {0.0f, -half * 0.999f, true},  {0.0f, half + 0.01f, false},
        {0.0f, -half - 0.01f, false},        {kPi - 0.1f, -kPi + 0.1f, true}, {-kPi + 0.1f, kPi - 0.2f, true},
        {kPi - 0.1f, 0.0f, false},           {1.0f, 1.0f + half * 0.999f, true},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(weapon->IsAngleInArc(c.angle, 0, c.heading, kCurrentAngle, kCurrentAngle), c.inside)
            << "heading " << c.heading << " angle " << c.angle;
    // The current heading is the entity's: facing the target puts it in the arc, facing away does not.
    const tVec3 target(60.0f, 50.0f, 0.0f);
    Face(unit, target);
    EXPECT_TRUE(weapon->IsInFiringArc(target, 0, tVec3(-1.0f, -1.0f, -1.0f), kCurrentAngle, kCurrentAngle, kCurrentAngle));
    // The unit still faces the target. The heading of pi handed in takes the place of the entity's
    // own, and the target, at angle 0, then lies straight behind.
    EXPECT_FALSE(weapon->IsInFiringArc(target, 0, tVec3(-1.0f, -1.0f, -1.0f), kPi, kCurrentAngle, kCurrentAngle));
}

TEST_F(cKindsTest, ATurretWidensTheArcByItsTurnAndTheShootAngleByItsSmallerWholeLimit)
{
    auto* weaponBase = new cWeaponBase;
    weaponBase->SetOnTurret(true);
    cSoldierBase* base = CarrierOf(weaponBase, Bullet());
    auto* turret = new cTurretControllerBase;
    // The two limits differ in size so that each edge of the arc shows which limit it was built
    // from; with equal ones, mixing them up would go unnoticed.
    turret->SetMinTurretAngle(-1.5f);
    turret->SetMaxTurretAngle(2.5f);
    base->AddComponentBase(turret);
    cSoldier* unit = Place(base, {50.0f, 50.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    const float half = weaponBase->GetShootAngle();
    // Cut to whole numbers the limits 1.5 and 2.5 become 1 and 2, and the smaller of these is
    // added: half + 1, not half + 1.5.
    EXPECT_FLOAT_EQ(weapon->GetShootAngle(), half + 1.0f);
    ASSERT_NE(weapon->FindTurret(), nullptr);
    // With bit 0 set, the arc runs from -1.5 - half to 2.5 + half around the heading of 0, and
    // each edge is tried 0.01 to both sides. The outside cases make sense only while 4 + 2 x half
    // stays below a full turn, since a wider arc has no outside.
    EXPECT_TRUE(weapon->IsAngleInArc(2.5f + half - 0.01f, 1, 0.0f, kCurrentAngle, kCurrentAngle));
    EXPECT_FALSE(weapon->IsAngleInArc(2.5f + half + 0.01f, 1, 0.0f, kCurrentAngle, kCurrentAngle));
    EXPECT_TRUE(weapon->IsAngleInArc(-1.5f - half + 0.01f, 1, 0.0f, kCurrentAngle, kCurrentAngle));
    EXPECT_FALSE(weapon->IsAngleInArc(-1.5f - half - 0.01f, 1, 0.0f, kCurrentAngle, kCurrentAngle));
    // Without bit 0 the arc is the turret's own aim.
    const float aim = weapon->GetAimAngle();
    // The aim plus the shoot angle may pass pi, so the sum is wrapped into the normal range first.
    // The heading of 0 plays no part here; only the distance from the aim counts.
    EXPECT_TRUE(weapon->IsAngleInArc(WrapAngle(aim + half - 0.01f), 0, 0.0f, kCurrentAngle, kCurrentAngle));
    EXPECT_FALSE(weapon->IsAngleInArc(WrapAngle(aim + half + 0.01f), 0, 0.0f, kCurrentAngle, kCurrentAngle));
}

TEST_F(cKindsTest, ATracerShowsByItsProbabilityOnTheLookStream)
{
    auto* weaponBase = new cWeaponBase;
    cSoldier* unit = Place(CarrierOf(weaponBase, Bullet()), {50.0f, 50.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    int32_t shown = 0;
    for (int32_t i = 0; i < 300; ++i)
    {
        // The getter only reports the last decision, so each round has to decide anew. With the
        // template's probability untouched, all 300 rounds must show the tracer.
        weapon->DecideShotEffect();
        shown += weapon->GetShotEffectEnabled() ? 1 : 0;
    }
    EXPECT_EQ(shown, 300);
    // The change is made on the template after the soldier was placed, and the live weapon has to
    // follow it at its next decision.
    weaponBase->SetShotEffectProbability(0.0f);
    shown = 0;
    // At one chance in 101, 3030 rounds give 30 tracers on average. The bounds of 5 and 80 lie far
    // enough from that to let ordinary luck pass, yet catch a tracer that is always or never
    // shown.
    for (int32_t i = 0; i < 3030; ++i)
    {
        weapon->DecideShotEffect();
        shown += weapon->GetShotEffectEnabled() ? 1 : 0;
    }
    // One chance in 101: only a draw of exactly 0.
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 80);
}

TEST_F(cKindsTest, ArtilleryScattersWithinTheRadiusOfItsRangeAndNeedsNoLineOfFire)
{
    auto* artillery = new cArtilleryBase;
    artillery->SetOptimalRange(10.0f);
    artillery->SetMaxRange(100.0f);
    cSoldier* unit = Place(CarrierOf(artillery, Shell(100.0f)), {100.0f, 100.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    ASSERT_NE(dynamic_cast<cArtillery*>(weapon), nullptr);
    struct tCase
    {
        float distance;
        float radius;
    };
    // Up to the optimal range of 10 the radius is 5, and from there it grows evenly to 20 at the
    // maximum range of 100. At 55, halfway between, that makes 5 + 15 x 45 / 90 = 12.5.
    for (const tCase& c : {tCase{5.0f, 5.0f}, tCase{100.0f, 20.0f}, tCase{55.0f, 12.5f}})
    {
        const tVec3 aim(100.0f + c.distance, 100.0f, 0.0f);
        // The arc is checked by CanFire at the end of the round, so the unit has to be turned
        // towards the aim even though SendFire itself would not care.
        Face(unit, aim);
        weapon->SetTargetPosition(aim);
        // The line of fire is set to fully blocked on purpose. Were it used for artillery, it
        // would still read 0 after the shots instead of 1.
        weapon->SetLineOfFire(0.0f);
        float widest = 0.0f;
        for (int32_t i = 0; i < 60; ++i)
        {
            SendFire(unit, weapon);
            tVec3 landed;
            // No time runs inside this loop, so shells pile up in the weapon without landing, and
            // the last index is the one just fired.
            weapon->GetShotAt(weapon->GetShotCount() - 1)->GetTargetPos(landed);
            widest = std::max(widest, (landed - aim).Length());
        }
        EXPECT_LE(widest, c.radius + 1e-3f) << c.distance;
        // No shell may pass the radius, but a scatter far too small would satisfy that as well. So
        // the widest of the sixty also has to use more than 0.7 of it, for example more than 3.5
        // at a radius of 5.
        EXPECT_GT(widest, c.radius * 0.7f) << c.distance;
        // The blocked line of fire never scales a shell.
        EXPECT_EQ(weapon->GetLineOfFire(), 1.0f);
        // The sixty shots left the weapon reloading; with the counter cleared, CanFire has to
        // decide by its other conditions.
        weapon->SetReloadingCounter(0.0f);
        EXPECT_TRUE(weapon->CanFire());
    }
}

TEST_F(cKindsTest, ABombWeaponWithOneBombFiresOnce)
{
    auto* bombs = new cBombWeaponBase;
    bombs->SetAmmo(1);
    auto* bombShot = new cBombShotBase;
    cSoldier* unit = Place(CarrierOf(bombs, bombShot), {100.0f, 100.0f, 0.0f}, 1);
    auto* weapon = dynamic_cast<cBombWeapon*>(WeaponOf(unit));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetAmmo(), 1);
    weapon->SetTargetPosition(tVec3(110.0f, 100.0f, 0.0f));
    ASSERT_TRUE(weapon->CanFire());
    SendFire(unit, weapon);
    EXPECT_EQ(weapon->GetAmmo(), 0);
    // Clearing the reload leaves the empty ammunition as the reason for the refusal; otherwise the
    // test would pass on the reload alone.
    weapon->SetReloadingCounter(0.0f);
    EXPECT_FALSE(weapon->CanFire());
}

TEST_F(cKindsTest, AFlamethrowerStreamsFortyFlamesAfterItsFirstOverTwoSecondsOfReload)
{
    auto* thrower = new cFlamethrowerBase;
    thrower->SetMaxRange(10.0f);
    auto* flame = new cFlameBase;
    flame->SetVelocity(5.0f);
    cSoldier* unit = Place(CarrierOf(thrower, flame), {100.0f, 100.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    ASSERT_NE(dynamic_cast<cFlamethrower*>(weapon), nullptr);
    cHitLog hits;
    weapon->SetTargetPosition(tVec3(105.0f, 100.0f, 0.0f));
    SendFire(unit, weapon);
    Run(5.0f);
    // One flame leaves with the fire message and forty follow during the reload of two seconds,
    // which makes 41. Five seconds are enough for the whole stream to leave and land.
    EXPECT_EQ(hits.points.size(), size_t(41));
    // Cleared, the stream stops.
    SendFire(unit, weapon);
    Run(0.5f);
    // Forty flames in two seconds is one every 0.05 seconds, so after half a second about eleven
    // have left, counting the first.
    weapon->ClearTarget();
    const size_t after = hits.points.size();
    Run(3.0f);
    EXPECT_LT(after, size_t(41 + 12));
    // Flames already in the air may still land after the target is cleared, hence the margin of
    // 12. A stream that kept running would add about 30.
    EXPECT_LE(hits.points.size(), after + 12);
}

TEST_F(cKindsTest, AMachineGunScythesTheLivingEachWeakerThanTheOneBefore)
{
    m_World->BuildSectorGrids(64.0f, 64.0f);
    auto* gun = new cMachineGunBase;
    cSoldier* unit = Place(CarrierOf(gun, Bullet(50.0f), 10.0f), {10.0f, 10.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    ASSERT_NE(dynamic_cast<cMachineGun*>(weapon), nullptr);
    std::vector<cSoldier*> enemies;
    // The six enemies stand in a row half a unit apart, close enough to the aimed point for the
    // burst to reach from one to the next. With 1000 health each none dies, so each loss can be
    // read off afterwards.
    for (int32_t i = 0; i < 6; ++i)
        enemies.push_back(Place(SoldierBase(1000.0f), {30.0f + 0.5f * float(i), 10.0f, 0.0f}, 2));
    cSoldier* friendly = Place(SoldierBase(1000.0f), {30.0f, 11.0f, 0.0f}, 1);
    cSoldier* mounted = Place(SoldierBase(1000.0f), {30.0f, 9.0f, 0.0f}, 2);
    // The mounted enemy and the friendly soldier stand one unit beside the row, as near as the
    // ones that are hit, so only their team or their mount can spare them.
    mounted->IsMountedSoldier = true;
    // SendFire skips CanFire, which is what works out the line of fire. Left at 0 it would turn
    // each hit into a hit of 0.
    weapon->SetLineOfFire(1.0f);
    weapon->SetTargetPosition(tVec3(31.0f, 10.0f, 0.0f));
    SendFire(unit, weapon);
    EXPECT_EQ(weapon->GetShotCount(), 5);
    Run(2.0f);
    std::vector<float> lost;
    for (cSoldier* enemy : enemies)
        lost.push_back(1000.0f - HP(enemy));
    // Which enemy is struck in which order is not part of the rule, so the losses are sorted from
    // largest to smallest before they are compared.
    std::sort(lost.rbegin(), lost.rend());
    // Each hit takes 0.7 of the one before: 10, 7, 4.9, 3.43, 2.401. The burst ends after five
    // shots, so the sixth enemy loses nothing.
    const float expected[] = {10.0f, 7.0f, 4.9f, 3.43f, 2.401f, 0.0f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(lost[i], expected[i], 1e-3f) << i;
    EXPECT_EQ(HP(friendly), 1000.0f);
    EXPECT_EQ(HP(mounted), 1000.0f);
}

TEST_F(cKindsTest, ATankGunsAccuracyFallsWithRangeAndALockAddsItsBonus)
{
    auto* gunBase = new cTankGunBase;
    cSoldier* unit = Place(CarrierOf(gunBase, Bullet()), {100.0f, 100.0f, 0.0f}, 1);
    auto* gun = dynamic_cast<cTankGun*>(WeaponOf(unit));
    ASSERT_NE(gun, nullptr);
    // The accuracy is 60 at the gun's own place and falls by one for each unit of distance: 30
    // units away leaves 30, and 60 units away leaves 0.
    EXPECT_EQ(gun->GetDistanceAccuracy({100.0f, 100.0f, 0.0f}), 60);
    EXPECT_EQ(gun->GetDistanceAccuracy({130.0f, 100.0f, 0.0f}), 30);
    EXPECT_EQ(gun->GetDistanceAccuracy({160.0f, 100.0f, 0.0f}), 0);
    Set(kWeaponSettingsSection, "LockDecayTime", 5.0f);
    Set(kWeaponSettingsSection, "LockAccuracyModifier", 12.0f);
    cSoldier* a = Place(SoldierBase(10.0f), {110.0f, 100.0f, 0.0f}, 2);
    cSoldier* b = Place(SoldierBase(10.0f), {110.0f, 105.0f, 0.0f}, 2);
    // This call is more than a getter: it also remembers the target and the time, so the order of
    // the checks matters. The first look at a gives 0 and the second, a second later, the bonus of
    // 12. Asking for b moves the lock to b, so a starts from 0 again.
    EXPECT_EQ(gun->GetEntityLockAccuracy(a), 0);
    Run(1.0f);
    EXPECT_EQ(gun->GetEntityLockAccuracy(a), 12);
    EXPECT_EQ(gun->GetEntityLockAccuracy(b), 0);
    EXPECT_EQ(gun->GetEntityLockAccuracy(a), 0);
    // Six seconds are longer than the decay time of 5, so the lock on a has run out although no
    // other target came between.
    Run(6.0f);
    EXPECT_EQ(gun->GetEntityLockAccuracy(a), 0);
    // A point is locked in the same way: the first call stores it and gives 0, and the second
    // finds the same point and gives the bonus.
    EXPECT_EQ(gun->GetPositionLockAccuracy({1.0f, 2.0f, 3.0f}), 0);
    EXPECT_EQ(gun->GetPositionLockAccuracy({1.0f, 2.0f, 3.0f}), 12);
}

TEST_F(cKindsTest, WithoutStoredSettingsATankGunLocksOnByTheValuesItRegisters)
{
    auto* gunBase = new cTankGunBase;
    cSoldier* unit = Place(CarrierOf(gunBase, Bullet()), {100.0f, 100.0f, 0.0f}, 1);
    auto* gun = dynamic_cast<cTankGun*>(WeaponOf(unit));
    ASSERT_NE(gun, nullptr);
    // What registration stored, read before the section goes: a read of a missing key must agree with it.
    const char* const keys[] = {"MinHitAccuracy", "RandomPeakAccuracyModifier", "LockDecayTime",
                                "LockAccuracyModifier"};
    // The values are kept in the order of the keys, so index 2 is the lock's decay time and index
    // 3 its bonus in the lines below.
    float registered[std::size(keys)];
    for (size_t i = 0; i < std::size(keys); ++i)
        registered[i] = GetSettings()->GetNumber(kWeaponSettingsSection, keys[i]);
    EXPECT_EQ(registered[2], 5.0f);
    GetSettings()->DeleteSection(kWeaponSettingsSection);
    ASSERT_EQ(GetSettings()->FindSetting(kWeaponSettingsSection, "LockDecayTime"), nullptr);

    struct Case
    {
        float wait;
        int32_t bonus;
    };
    const int32_t lock = int32_t(registered[3]);
    // With a bonus of 0, a gun that locks and one that does not would look alike in the cases
    // below.
    ASSERT_GT(lock, 0);
    // The rows build on each other, because each call renews the lock. The first sight gives
    // nothing, a second later the bonus applies, and a wait one second past the decay time loses
    // it.
    const Case kCases[] = {{0.0f, 0}, {1.0f, lock}, {registered[2] + 1.0f, 0}};
    cSoldier* target = Place(SoldierBase(10.0f), {110.0f, 100.0f, 0.0f}, 2);
    for (const Case& c : kCases)
    {
        Run(c.wait);
        EXPECT_EQ(gun->GetEntityLockAccuracy(target), c.bonus) << c.wait;
    }
    // With the section deleted these reads fall back on the settings' built-in values, which have
    // to equal what registration had stored.
    EXPECT_EQ(kMinHitAccuracySetting.Get(), registered[0]);
    EXPECT_EQ(kRandomPeakAccuracySetting.Get(), registered[1]);
}

TEST_F(cKindsTest, AMovingTankGunLosesItsMovementModifier)
{
    cSoldierBase* base = CarrierOf(new cTankGunBase, Bullet());
    base->AddComponentBase(new cUnitControllerBase);
    cSoldier* unit = Place(base, {100.0f, 100.0f, 0.0f}, 1);
    auto* gun = dynamic_cast<cTankGun*>(WeaponOf(unit));
    auto* controller = unit->GetComponent<cUnitController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(gun->GetSourceMovementAccuracy(), 0);
    controller->SetMoving(true);
    EXPECT_EQ(gun->GetSourceMovementAccuracy(), -50);
}

TEST_F(cKindsTest, TheOriginAtTheEntitysOwnPlaceAndHeadingIsItsFirePosition)
{
    cSoldier* unit = Place(CarrierOf(new cWeaponBase, Bullet()), {100.0f, 100.0f, 0.0f}, 1);
    // The unit is turned to a quarter circle on purpose. At a heading of 0, an origin that forgot
    // to turn its offset would still match.
    Face(unit, {100.0f, 130.0f, 0.0f});
    cWeapon* weapon = WeaponOf(unit);
    tVec3 fire;
    weapon->GetFirePosition(fire);
    tVec3 origin;
    weapon->GetOriginAt(origin, unit->GetPosition(), GetEntityHeading(unit));
    EXPECT_NEAR((origin - fire).Length(), 0.0f, 1e-4f);
    // Elsewhere it moves with the place.
    weapon->GetOriginAt(origin, unit->GetPosition() + tVec3(5.0f, 0.0f, 0.0f), GetEntityHeading(unit));
    EXPECT_NEAR((origin - fire - tVec3(5.0f, 0.0f, 0.0f)).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(GetEntityHeading(unit), 3.14159265f / 2.0f, 1e-5f);
}

TEST_F(cKindsTest, ATankGunMissesByAWholeNumberOfMetresWithinItsMissRange)
{
    // 1000 lies far above the 60 that the gun's accuracy starts from, so the shots are treated as
    // misses and their distance from the aim can be measured.
    Set(kWeaponSettingsSection, "MinHitAccuracy", 1000.0f);
    auto* gunBase = new cTankGunBase;
    cSoldier* unit = Place(CarrierOf(gunBase, Bullet()), {100.0f, 100.0f, 0.0f}, 1);
    cWeapon* gun = WeaponOf(unit);
    const tVec3 aim(160.0f, 100.0f, 0.0f);
    gun->SetTargetPosition(aim);
    bool missedAside = false;
    for (int32_t i = 0; i < 40; ++i)
    {
        SendFire(unit, gun);
        tVec3 landed;
        gun->GetShotAt(gun->GetShotCount() - 1)->GetTargetPos(landed);
        const float miss = (landed - aim).Length();
        EXPECT_NEAR(miss, std::round(miss), 1e-3f);
        EXPECT_LE(miss, 10.0f + 1e-3f);
        // A single miss may come out at 0 metres and still be within the rule, so only one of the
        // forty shots has to land visibly aside.
        missedAside = missedAside || miss > 0.5f;
    }
    EXPECT_TRUE(missedAside);
}

TEST_F(cKindsTest, AShellFliesAThirdOfItsPathTimeAndLandsWhereItsTargetStood)
{
    cSoldier* unit = Place(CarrierOf(new cWeaponBase, Shell(2.0f)), {100.0f, 100.0f, 0.0f}, 1);
    cSoldier* target = Place(SoldierBase(1000.0f), {130.0f, 100.0f, 0.0f}, 2);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetTargetEntity(target, 3);
    cHitLog hits;
    const float fired = GetTimeManager()->GetTime(kGameLogicDomain);
    SendFire(unit, weapon);
    // The target moves only after the shot has left. The shell keeps the point where it stood at
    // that moment, so the hit is expected at 130, 100.
    target->SetPosition({140.0f, 120.0f, 0.0f});
    Run(6.0f);
    ASSERT_EQ(hits.times.size(), size_t(1));
    // 30 units at 2 a flight second, flown three times as fast: 5 seconds, give or take a step.
    EXPECT_NEAR(hits.times[0] - fired, 5.0f, 0.1f);
    EXPECT_NEAR(hits.points[0].x, 130.0f, 1e-3f);
    EXPECT_NEAR(hits.points[0].y, 100.0f, 1e-3f);
}

TEST_F(cKindsTest, FixedStepsRunAsTheFrameTimeAllowsAndAFrameOfNothingOnlyRedraws)
{
    cSoldier* unit = Place(CarrierOf(new cWeaponBase, Shell(1.0f)), {100.0f, 100.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetTargetPosition(tVec3(150.0f, 100.0f, 0.0f));
    SendFire(unit, weapon);
    auto* shell = dynamic_cast<cBallisticShot*>(weapon->GetShotAt(0));
    ASSERT_NE(shell, nullptr);
    // The shell's own timer would move it as well, so it is removed, and only the Advance calls
    // below make steps.
    GetTimeManager()->RemoveTimers(shell);
    struct tFrame
    {
        float dt;
        int32_t steps;
    };
    int32_t before = shell->GetStepsRun();
    // The counts match a step of a thirtieth of a second, run until the summed frame time is
    // covered. 0.04 takes two steps, 0.08 three in all, so one more, and 0.17 six, so three more.
    // The empty frame adds none.
    for (const tFrame& frame : {tFrame{0.04f, 2}, tFrame{0.04f, 1}, tFrame{0.0f, 0}, tFrame{0.09f, 3}})
    {
        shell->Advance(frame.dt);
        EXPECT_EQ(shell->GetStepsRun() - before, frame.steps) << frame.dt;
        before = shell->GetStepsRun();
    }
}

// A shell in flight when a running game is saved flies on in the loaded game step for step: its path, step
// clock and last two steps come back (a loaded shell once stayed where it was).
TEST_F(cKindsTest, AShellReadBackInFlightFliesOnStepForStepAsTheOneThatWasWritten)
{
    cSoldier* unit = Place(CarrierOf(new cWeaponBase, Shell(1.0f)), {100.0f, 100.0f, 0.0f}, 1);
    unit->OnGameStarted();
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetTargetPosition(tVec3(150.0f, 120.0f, 0.0f));
    SendFire(unit, weapon);
    auto* shell = dynamic_cast<cBallisticShot*>(weapon->GetShotAt(0));
    ASSERT_NE(shell, nullptr);
    GetTimeManager()->RemoveTimers(shell);
    // The uneven frames add up to 0.11 seconds, which is no whole number of steps, so the shell is
    // written between two steps. The time left over has to survive the trip as well as the
    // position.
    for (const float dt : {0.04f, 0.05f, 0.02f})
        shell->Advance(dt);
    const std::string text = ArchiveTest::WriteText(shell);
    ASSERT_NE(text.find("Flight = \""), std::string::npos) << text;
    auto* loaded = new cBallisticShot();
    cInfArchive archive;
    ArchiveTest::ReadInto(archive, text, loaded);
    const int32_t timersBefore = GetTimeManager()->GetTimerCount();
    // Reading only fills in the values. This call ties the shot to its weapon and starts its
    // timer, which the count shows; the timer is then removed so that both shells move only by the
    // same calls.
    loaded->ResumeFlight(weapon);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timersBefore + 1);
    GetTimeManager()->RemoveTimers(loaded);
    EXPECT_EQ(loaded->GetStepsRun(), shell->GetStepsRun());
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        shell->Advance(0.03f);
        loaded->Advance(0.03f);
        ASSERT_EQ(loaded->GetStepsRun(), shell->GetStepsRun()) << frame;
        // The comparison is exact, not near: a small rounding in the text would grow from step to
        // step and let the two flights drift apart.
        EXPECT_EQ(loaded->GetDrawnPosition(), shell->GetDrawnPosition()) << frame;
        EXPECT_EQ(loaded->GetTimeFrame(), shell->GetTimeFrame()) << frame;
    }
    delete loaded;
    // Malformed flights leave a shot that stays where it is.
    for (const char* malformed : {"", "0 0", "7fc00000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 0",
                                  "0 0 0 0 0 0 0 bf800000 0 0 0 0 0 0 0 0 0 0 0 1 0"})
    {
        cBallisticShot refused;
        const int32_t timers = GetTimeManager()->GetTimerCount();
        refused.SetFlightText(cString(malformed));
        refused.ResumeFlight(weapon);
        EXPECT_EQ(refused.GetStepsRun(), 0) << malformed;
        // A refused flight must not leave a timer behind. The shot is a local of this loop, so a
        // timer would later call an object that is gone.
        EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers) << malformed;
    }
}

// A flame read back goes on from where it was and where it began (its scorch grows with the way between); one
// read without a whole path starts again at its owner, not at the map's corner. A flamethrower writes that
// its stream runs, and only while it does.
TEST_F(cKindsTest, AFlameReadBackInFlightGoesOnFromItsPlaceAndAStreamSaysItRuns)
{
    auto* thrower = new cFlamethrowerBase;
    thrower->SetMaxRange(10.0f);
    auto* flameBase = new cFlameBase;
    flameBase->SetVelocity(0.5f);
    cSoldier* unit = Place(CarrierOf(thrower, flameBase), {100.0f, 100.0f, 0.0f}, 1);
    auto* weapon = dynamic_cast<cFlamethrower*>(WeaponOf(unit));
    ASSERT_NE(weapon, nullptr);
    weapon->SetTargetPosition(tVec3(105.0f, 100.0f, 0.0f));
    SendFire(unit, weapon);
    EXPECT_TRUE(weapon->IsStreaming());
    EXPECT_NE(ArchiveTest::WriteText(weapon).find("Stream = \"1\""), std::string::npos);
    auto* flame = dynamic_cast<cFlame*>(weapon->GetShotAt(0));
    ASSERT_NE(flame, nullptr);
    GetTimeManager()->RemoveTimers(flame);
    // Three steps at 0.5 each bring the flame 1.5 units along its way of 10, so it is written
    // while still in flight. It moves by a fixed length for each call, even with a time of 0.
    for (int32_t step = 0; step < 3; ++step)
        flame->Update(0.0f);
    const std::string text = ArchiveTest::WriteText(flame);
    auto* loaded = new cFlame();
    cInfArchive archive;
    ArchiveTest::ReadInto(archive, text, loaded);
    loaded->ResumeFlight(weapon);
    GetTimeManager()->RemoveTimers(loaded);
    EXPECT_EQ(loaded->GetPosition(), flame->GetPosition());
    EXPECT_EQ(loaded->GetStartPosition(), flame->GetStartPosition());
    // Without this check, a flame that came back with its start as its place would go unnoticed
    // whenever the original had not moved either.
    EXPECT_NE(loaded->GetPosition(), loaded->GetStartPosition());
    delete loaded;
    for (const char* malformed : {"", "0 0 0 0 0", "7fc00000 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0 0 0 0 x"})
    {
        cFlame refused;
        refused.SetSavedPathText(cString(malformed));
        refused.ResumeFlight(weapon);
        // A flame without a usable path still sets off again, from its owner, so its timers have
        // to be removed before this local goes out of scope.
        GetTimeManager()->RemoveTimers(&refused);
        EXPECT_EQ(refused.GetPosition(), unit->GetPosition()) << malformed;
        EXPECT_EQ(refused.GetStartPosition(), unit->GetPosition()) << malformed;
    }
    weapon->ClearTarget();
    EXPECT_FALSE(weapon->IsStreaming());
    EXPECT_EQ(ArchiveTest::WriteText(weapon).find("Stream = \"1\""), std::string::npos);
}

TEST_F(cKindsTest, ShellsWithoutSpeedAndBombsThatNeverFallStillLand)
{
    struct tCase
    {
        const char* name;
        cShotBase* shot;
    };
    auto* unreachable = new cBombShotBase;
    auto* weightless = new cBombShotBase;
    weightless->SetGravity(0.0f);
    // In each case the flight time cannot be worked out: there is no speed to divide by, no
    // gravity to fall with, or a target higher than the bomb. The shot has to land all the same
    // instead of staying in the weapon.
    for (const tCase& c : {tCase{"still shell", Shell(0.0f)}, tCase{"unreachable bomb", unreachable},
                           tCase{"weightless bomb", weightless}})
    {
        cSoldier* unit = Place(CarrierOf(new cWeaponBase, c.shot), {100.0f, 100.0f, 0.0f}, 1);
        cWeapon* weapon = WeaponOf(unit);
        // The target lies above the bomb's start: no fall reaches it.
        weapon->SetTargetPosition(tVec3(120.0f, 100.0f, 50.0f));
        cHitLog hits;
        SendFire(unit, weapon);
        // The bomb's start can be set only after firing, since that is what makes the shot. At
        // height 10 it lies below the target's 50; for the shell the cast gives null and nothing
        // changes.
        if (auto* bomb = dynamic_cast<cBombShot*>(weapon->GetShotAt(0)))
            bomb->SetStartPos(tVec3(100.0f, 100.0f, 10.0f));
        Run(0.2f);
        EXPECT_EQ(hits.points.size(), size_t(1)) << c.name;
        EXPECT_EQ(weapon->GetShotCount(), 0) << c.name;
    }
}
} // namespace
