// Weapons and their manager and shots: made in template order, reload, targets, the fire message, shots
// that follow, land and expire, and a weapon that fires on request until its target dies.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace
{
// A sound-effect set that keeps the events it was asked to play.
class cHeardSounds : public cComponent, public cSoundComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cHeardSounds)
    eSoundComponent GetSoundKind() const override { return kSoundEffectSet; }
    // Only the event's number is kept, in the order of the calls, so a test can check both which
    // sounds were asked for and when.
    void PlayEvent(int32_t event, int32_t, float) override { events.push_back(event); }
    std::vector<int32_t> events;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cHeardSounds, cComponent, Creatable)

namespace
{
using WeaponsTest::cDamageTest;
using cWeaponTest = cDamageTest;

// Every announcement of one class of one number, with its parameter's object.
struct cAnnouncements : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        // The sender and the number are stored, not the parameter. Equal indexes in the two lists
        // belong to the same message.
        senders.push_back(message->GetSender());
        numbers.push_back(message->GetMessageNumber());
    }
    // Call this before the thing to be heard happens, as earlier messages are not made up for.
    // Calling it more than once gathers the messages of all the filters in the same two lists.
    void Listen(const cClassDescriptor* descriptor, int32_t number)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cAnnouncements::OnMessage>(
            this, cMessageListener::kFilterType, nullptr, int32_t(descriptor->GetClassId()), number));
    }
    // The logs are locals of a test, so their listeners have to go with them; removal by object
    // and callback covers each Listen call that was made.
    ~cAnnouncements() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cAnnouncements::OnMessage>()); }
    std::vector<cReferencedObject*> senders;
    std::vector<int32_t> numbers;
};

// Goes past RequestFire and CanFire, so the reload, the firing arc and an inactive weapon's
// refusal are not asked about. It also means that the line of fire is not worked out, which is why
// tests that want damage set it to 1 themselves.
void SendFire(cEntity* owner, cWeapon* weapon)
{
    tMessageParameter<cWeapon*> parameter(weapon);
    GetMessageManager()->Dispatch(owner, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire, cString(),
                                  &parameter);
}

TEST_F(cWeaponTest, TheManagerMakesItsWeaponsInTemplateOrderTypedByPositionAndAnnouncesItself)
{
    cAnnouncements made;
    // The manager announces itself while the unit is being made, so the log has to listen before
    // Place.
    made.Listen(cWeaponManager::GetClassDescriptor(), 0);
    cSoldier* unit = Place(ArmedBase(10.0f, 1.0f, 2.0f, 60.0f, 3), {5.0f, 5.0f, 0.0f}, 1);
    cWeaponManager* manager = unit->GetComponent<cWeaponManager>();
    ASSERT_EQ(manager->GetWeaponCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(WeaponOf(unit, i)->GetWeaponIndex(), i);
        EXPECT_EQ(WeaponOf(unit, i)->GetTemplate()->GetType(), i);
        EXPECT_EQ(manager->GetWeaponByType(i), WeaponOf(unit, i));
        EXPECT_EQ(manager->IndexOf(WeaponOf(unit, i)), i);
    }
    EXPECT_TRUE(manager->GetActive());
    // Before the first request the time is set far in the past, below any real game time, so a
    // manager that was never asked cannot look as if it had just fired.
    EXPECT_EQ(manager->GetLastFireRequestTime(), -1000.0f);
    // The list holds the unit exactly once: the announcement is made for the manager, not for each
    // of its three weapons.
    EXPECT_EQ(made.senders, (std::vector<cReferencedObject*>{unit}));
}

// A saved game's weapon list replaces the weapons made from the templates with the ones it reads, which
// come without manager and template: each takes the template of its place when it is of that template's
// class, and every weapon of the list its manager and place.
TEST_F(cWeaponTest, WeaponsReadIntoTheListTakeTheManagerAndTheTemplateOfTheirPlace)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 1.0f, 2.0f, 60.0f, 2), {5.0f, 5.0f, 0.0f}, 1);
    cWeaponManager* manager = unit->GetComponent<cWeaponManager>();
    ASSERT_EQ(manager->GetWeaponCount(), 2);
    // The template is remembered now, because the weapon that leads to it is removed below.
    cWeaponBase* const firstTemplate = WeaponOf(unit, 0)->GetTemplate();
    cWeaponBase own;
    struct tCase
    {
        const char* name;
        cWeapon* read;
        cWeaponBase* expected;
    };
    auto* withTemplate = new cWeapon;
    withTemplate->SetTemplate(&own);
    // The order of the rows is the place in the list, since each weapon is added at the end. Place
    // 0 has a plain template that fits, place 1 has a plain template that an artillery weapon does
    // not match, and place 2 lies past the two templates.
    const tCase cases[] = {
        {"its place's template", new cWeapon, firstTemplate},
        {"another class than its place's template", new cArtillery, nullptr},
        {"beyond the templates", new cWeapon, nullptr},
    };
    while (manager->GetWeaponCount() > 0)
        manager->RemoveWeapon(manager->GetWeaponCount() - 1);
    for (const tCase& c : cases)
    {
        manager->InsertWeapon(c.read, -1);
        EXPECT_EQ(c.read->GetTemplate(), c.expected) << c.name;
    }
    // Inserted at the front, this weapon pushes the other three back by one, which is why their
    // indexes are expected at i + 1. Their templates were settled when they came in.
    manager->InsertWeapon(withTemplate, 0);
    EXPECT_EQ(withTemplate->GetTemplate(), &own) << "a weapon with its template keeps it";
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cases[i].read->GetOwnerManager(), manager) << cases[i].name;
        EXPECT_EQ(cases[i].read->GetWeaponIndex(), i + 1) << cases[i].name;
    }
    cWeapon* first = cases[0].read;
    // A weapon that was read starts without a target. It needs one, and its owner turned towards
    // it, before CanFire can say whether the manager and the template were joined properly.
    first->SetTargetPosition(tVec3(20.0f, 5.0f, 0.0f));
    Face(unit, {20.0f, 5.0f, 0.0f});
    EXPECT_TRUE(first->CanFire()) << "a read weapon fires again";
}

TEST_F(cWeaponTest, AShotReloadsByTheDelayAHundredthsDrawAndTheAdderForAnAimedPart)
{
    Set(kWeaponSettingsSection, "ReloadingAdderIfTargeted", 0.75f);
    cSoldier* unit = Place(ArmedBase(10.0f, 1.0f), {5.0f, 5.0f, 0.0f}, 1);
    cWeapon* weapon = WeaponOf(unit);
    weapon->StartReload();
    EXPECT_FLOAT_EQ(weapon->GetReloadingCounter(), 2.0f);
    weapon->GetTemplate()->SetReloadingDelayRandom(0.5f);
    for (int32_t i = 0; i < 20; ++i)
    {
        weapon->StartReload();
        // The counter's surplus over the plain delay of 2, in hundredths of a second. A random
        // delay of 0.5 allows 0 to 50 of them, so the counter ends between 2.00 and 2.50.
        const float extra = (weapon->GetReloadingCounter() - 2.0f) * 100.0f;
        EXPECT_GE(extra, -0.01f);
        EXPECT_LE(extra, 50.01f);
        EXPECT_NEAR(extra, std::round(extra), 0.01f);
    }
    // The random part is switched off again so that the sum is exact: 2 for the delay and 0.75 for
    // the aimed part make 2.75.
    weapon->GetTemplate()->SetReloadingDelayRandom(0.0f);
    weapon->SetTargetEntity(unit, 1);
    weapon->StartReload();
    EXPECT_FLOAT_EQ(weapon->GetReloadingCounter(), 2.75f);
    // The countdown runs at 10 Hz while enabled and stops at 0.
    Run(1.0f);
    // The countdown goes down in steps of 0.1, so after one second it may be one step off; the
    // tolerance is just over that.
    EXPECT_NEAR(weapon->GetReloadingCounter(), 1.75f, 0.11f);
    weapon->SetEnabled(false);
    const float frozen = weapon->GetReloadingCounter();
    Run(1.0f);
    EXPECT_EQ(weapon->GetReloadingCounter(), frozen);
    weapon->SetEnabled(true);
    // Three seconds are longer than what is left, so this shows that the counter halts at exactly
    // 0 and does not run below it.
    Run(3.0f);
    EXPECT_EQ(weapon->GetReloadingCounter(), 0.0f);
}

TEST_F(cWeaponTest, TargetsAnnounceTheirChangeAndAClearedWeaponClearsOnce)
{
    cAnnouncements changes;
    changes.Listen(cWeapon::GetClassDescriptor(), kWeaponTargetChanged);
    cSoldier* unit = Place(ArmedBase(10.0f, 1.0f), {5.0f, 5.0f, 0.0f}, 1);
    cSoldier* other = Place(SoldierBase(10.0f), {9.0f, 5.0f, 0.0f}, 2);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetTargetEntity(other, 3);
    EXPECT_TRUE(weapon->HasValidTarget());
    weapon->ClearTarget();
    weapon->ClearTarget();
    EXPECT_FALSE(weapon->HasValidTarget());
    // Two changes for three calls: setting the target and the first clear. The second clear finds
    // nothing to clear and stays silent.
    EXPECT_EQ(changes.senders.size(), 2u);
    tVec3 point;
    // No target is reported in two ways: this call gives a point of minus ones, while GetTargetPos
    // below gives the default point. Callers must not test one with the other's value.
    EXPECT_EQ(weapon->GetTargetPosition(point), tVec3(-1.0f, -1.0f, -1.0f));
    // The stored point outside the level's bounds reads as none.
    weapon->SetTargetPos(tVec3(1200.0f, 3.0f, 0.0f));
    EXPECT_EQ(weapon->GetTargetPos(), tVec3());
}

TEST_F(cWeaponTest, OnlyTheNamedWeaponFiresAndWithoutALineOfFireItsShotTakesNothing)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 5.0f, 2.0f, 60.0f, 2), {5.0f, 5.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {9.0f, 5.0f, 0.0f}, 2);
    cAnnouncements shoots;
    shoots.Listen(cWeapon::GetClassDescriptor(), kWeaponShoot);
    cAnnouncements underFire;
    underFire.Listen(cWeapon::GetClassDescriptor(), kWeaponUnderFire);
    WeaponOf(unit, 0)->SetTargetEntity(victim, 3);
    // No CanFire asked: the line of fire is still 0, so the shot delivers a hit of 0.
    SendFire(unit, WeaponOf(unit, 0));
    // The two announcements differ in who sends them: the shot is announced by the unit that
    // fires, being under fire by the entity that is aimed at.
    EXPECT_EQ(shoots.senders, (std::vector<cReferencedObject*>{unit}));
    EXPECT_EQ(underFire.senders, (std::vector<cReferencedObject*>{victim}));
    EXPECT_EQ(WeaponOf(unit, 0)->GetShotCount(), 1);
    EXPECT_EQ(WeaponOf(unit, 1)->GetShotCount(), 0);
    EXPECT_GT(WeaponOf(unit, 0)->GetReloadingCounter(), 0.0f);
    Run(1.0f);
    EXPECT_EQ(WeaponOf(unit, 0)->GetShotCount(), 0);
    // The weapon's damage is 5, so unchanged health shows that the line of fire of 0 scaled the
    // hit down to nothing.
    EXPECT_FLOAT_EQ(HP(victim), 10.0f);
    // The log still has its entries although no health was lost, so a hit of 0 is carried through
    // and not dropped.
    EXPECT_EQ(m_Log.entries, (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(cWeaponTest, AWeaponSynchronisedToAnotherReloadsWithItsShots)
{
    cSoldierBase* base = ArmedBase(10.0f, 1.0f, 2.0f, 60.0f, 2);
    auto* managerBase = dynamic_cast<cWeaponManagerBase*>(base->FindComponentBase(cWeaponManagerBase::GetClassDescriptor()));
    // The second weapon is tied to the weapon at index 0. This is set on the template before
    // Place, so the unit is made with it.
    managerBase->GetWeaponBaseAt(1)->SetSynchronizeTo(0);
    managerBase->GetWeaponBaseAt(1)->SetReloadingDelay(4.0f);
    cSoldier* unit = Place(base, {5.0f, 5.0f, 0.0f}, 1);
    WeaponOf(unit, 0)->SetTargetPosition(tVec3(20.0f, 5.0f, 0.0f));
    SendFire(unit, WeaponOf(unit, 0));
    // It is set to its own delay of 4 and not to that of the weapon that fired, and it makes no
    // shot of its own.
    EXPECT_FLOAT_EQ(WeaponOf(unit, 1)->GetReloadingCounter(), 4.0f);
    EXPECT_EQ(WeaponOf(unit, 1)->GetShotCount(), 0);
}

TEST_F(cWeaponTest, AWeaponFiringOnRequestKillsItsTarget)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 4.0f), {5.0f, 5.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {15.0f, 5.0f, 0.0f}, 2);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetTargetEntity(victim, 3);
    // Facing away, the target is outside the firing arc.
    Face(unit, {-5.0f, 5.0f, 0.0f});
    EXPECT_FALSE(weapon->CanFire());
    Face(unit, victim->GetPosition());
    int32_t requests = 0;
    // The limit of 600 ticks, twenty seconds of play, lets a weapon that never fires fail the test
    // instead of hanging it.
    for (int32_t tick = 0; tick < 30 * 20 && victim->GetAlive(); ++tick)
    {
        // CanFire has to come first for another reason too: it works out the line of fire that the
        // shot's damage is scaled by.
        if (weapon->CanFire())
        {
            weapon->RequestFire();
            ++requests;
        }
        Run(1.0f / 30.0f);
    }
    EXPECT_FALSE(victim->GetAlive());
    // At 4 a hit, 10 health goes to 6, then 2, then none. The reload lasts longer than the flight,
    // so no fourth request is made while the deadly shot is under way.
    EXPECT_EQ(requests, 3);
    EXPECT_GT(unit->GetComponent<cWeaponManager>()->GetLastFireRequestTime(), 0.0f);
    // An inactive manager neither fires nor records a request.
    unit->GetComponent<cWeaponManager>()->SetActive(false);
    const float last = unit->GetComponent<cWeaponManager>()->GetLastFireRequestTime();
    // The wait lets the reload run out, so that the refusal comes from the inactive manager.
    Run(3.0f);
    EXPECT_FALSE(weapon->CanFire());
    // The old target is dead, so the weapon gets a new one; otherwise the request could fail for
    // want of a target.
    weapon->SetTargetPosition(tVec3(1.0f, 1.0f, 0.0f));
    weapon->RequestFire();
    EXPECT_EQ(unit->GetComponent<cWeaponManager>()->GetLastFireRequestTime(), last);
    EXPECT_EQ(weapon->GetShotCount(), 0);
}

TEST_F(cWeaponTest, AShotFollowsItsTargetAndLandsOnTheLastPointWhenTheTargetIsGone)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 4.0f, 1.0f), {0.0f, 0.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {10.0f, 0.0f, 0.0f}, 2);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetLineOfFire(1.0f);
    weapon->SetTargetEntity(victim, 3);
    SendFire(unit, weapon);
    ASSERT_EQ(weapon->GetShotCount(), 1);
    Run(5.0f / 30.0f);
    // The shot is about halfway when the target steps aside. From near 5, 0 to 10, 4 is about 6.4
    // units, which the twenty steps that follow cover easily at one unit each.
    victim->SetPosition(tVec3(10.0f, 4.0f, 0.0f));
    Run(20.0f / 30.0f);
    EXPECT_EQ(weapon->GetShotCount(), 0);
    EXPECT_FLOAT_EQ(HP(victim), 6.0f);

    SendFire(unit, weapon);
    cDirectShot* shot = dynamic_cast<cDirectShot*>(weapon->GetShotAt(0));
    ASSERT_NE(shot, nullptr);
    Run(3.0f / 30.0f);
    // About three of the nearly eleven units to the target are flown when it goes. The shot has to
    // keep flying towards the stored point without touching the deleted entity.
    victim->Delete();
    Run(3.0f / 30.0f);
    ASSERT_EQ(weapon->GetShotCount(), 1);
    tVec3 aim;
    shot->GetTargetPos(aim);
    EXPECT_EQ(aim, tVec3(10.0f, 4.0f, 0.0f));
    Run(20.0f / 30.0f);
    EXPECT_EQ(weapon->GetShotCount(), 0);
}

TEST_F(cWeaponTest, AShotThatCannotCatchItsTargetLandsWhereItIsWhenItsTimeRunsOut)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 4.0f, 1.0f, 5.0f), {0.0f, 0.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {3.0f, 0.0f, 0.0f}, 2);
    cAnnouncements hits;
    hits.Listen(cShot::GetClassDescriptor(), 0);
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetLineOfFire(1.0f);
    weapon->SetTargetEntity(victim, 3);
    SendFire(unit, weapon);
    // The limit is twice the steps that the range of 5 takes at one unit a step. The target starts
    // within range, but a chase may last only these ten steps.
    ASSERT_EQ(weapon->GetShotAt(0)->GetStepsLeft(), 10);
    for (int32_t step = 0; step < 9; ++step)
    {
        // The target runs two units for each one the shot flies, so the gap only widens. After
        // nine steps it stands at 21 with the shot near 9.
        victim->SetPosition(tVec3(3.0f + 2.0f * float(step + 1), 0.0f, 0.0f));
        Run(1.0f / 30.0f);
    }
    ASSERT_EQ(weapon->GetShotCount(), 1);
    Run(1.0f / 30.0f);
    EXPECT_EQ(weapon->GetShotCount(), 0);
    // A shot whose time runs out still announces its hit, once, but it ends too far away to cost
    // the target any health.
    EXPECT_EQ(hits.senders, (std::vector<cReferencedObject*>{unit}));
    EXPECT_FLOAT_EQ(HP(victim), 10.0f);
}

TEST_F(cWeaponTest, TheFirstWeaponSoundsEventFourAndTheOthersFive)
{
    cSoldier* unit = Place(ArmedBase(10.0f, 1.0f, 2.0f, 60.0f, 2), {5.0f, 5.0f, 0.0f}, 1);
    auto* sounds = new cHeardSounds;
    unit->InsertComponent(sounds, -1);
    WeaponOf(unit, 0)->SetTargetPosition(tVec3(9.0f, 5.0f, 0.0f));
    WeaponOf(unit, 1)->SetTargetPosition(tVec3(9.0f, 5.0f, 0.0f));
    // The second weapon fires first, so the expected order of 5 and then 4 shows that the sound
    // follows the weapon's index and not the order of firing.
    SendFire(unit, WeaponOf(unit, 1));
    SendFire(unit, WeaponOf(unit, 0));
    EXPECT_EQ(sounds->events, (std::vector<int32_t>{5, 4}));
}

TEST_F(cWeaponTest, AVehicleOfALevelWithPointDamageHPHitsHarder)
{
    auto* base = new cVehicleBase;
    base->SetSectorMethod(kSectorByPosition);
    auto* level = new cLevelModifier;
    level->SetPointDamageHP(2.0f);
    // The unit begins at level 0, whose modifier is left plain, and the doubled damage sits at
    // level 1. The same weapon can so be tried without and with it.
    base->InsertLevelModifier(new cLevelModifier, 0);
    base->InsertLevelModifier(level, 1);
    base->AddComponentBase(MakeManager(3.0f));
    m_Bases.push_back(base);
    cVehicle* tank = Place<cVehicle>(base, {0.0f, 0.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {4.0f, 0.0f, 0.0f}, 2);
    cWeapon* weapon = WeaponOf(tank);
    ASSERT_NE(weapon, nullptr);
    weapon->SetLineOfFire(1.0f);
    weapon->SetTargetEntity(victim, 3);
    SendFire(tank, weapon);
    Run(1.0f);
    EXPECT_FLOAT_EQ(HP(victim), 7.0f);
    tank->SetLevel(1);
    SendFire(tank, weapon);
    Run(1.0f);
    // At level 1 the hit of 3 is doubled to 6, which takes the victim from 7 to 1. The change of
    // level must count for a weapon that already exists.
    EXPECT_FLOAT_EQ(HP(victim), 1.0f);
}

TEST_F(cWeaponTest, AFlameHeatsTheEnemiesInReachButNotItsTeamNorMountedSoldiers)
{
    m_World->BuildSectorGrids(64.0f, 64.0f);
    cSoldierBase* thrower = SoldierBase(10.0f);
    auto* manager = new cWeaponManagerBase;
    manager->SetActive(true);
    auto* weaponBase = new cWeaponBase;
    weaponBase->SetMaxRange(10.0f);
    auto* flameBase = new cFlameBase;
    flameBase->SetVelocity(0.5f);
    flameBase->SetDamage(new cIgnitionDamage);
    weaponBase->SetShotBase(flameBase);
    manager->AddWeaponBase(weaponBase, -1);
    thrower->AddComponentBase(manager);
    cSoldierBase* burnable = SoldierBase(1000.0f);
    burnable->AddComponentBase(new cFlammabilityBase);
    cSoldier* unit = Place(thrower, {10.0f, 10.0f, 0.0f}, 1);
    // The enemy stands at 16, beyond the aimed point at 13 but within the full range, so it is
    // heated only if the flame flies on. The friendly and the mounted soldier stand half a unit
    // beside it, just as much in its way.
    cSoldier* enemy = Place(burnable, {16.0f, 10.0f, 0.0f}, 2);
    cSoldier* friendly = Place(burnable, {16.0f, 10.5f, 0.0f}, 1);
    cSoldier* mounted = Place(burnable, {16.0f, 9.5f, 0.0f}, 2);
    mounted->IsMountedSoldier = true;
    cWeapon* weapon = WeaponOf(unit);
    weapon->SetLineOfFire(1.0f);
    weapon->SetTargetPosition(tVec3(13.0f, 10.0f, 0.0f));
    SendFire(unit, weapon);
    ASSERT_EQ(weapon->GetShotCount(), 1);
    auto* flame = dynamic_cast<cFlame*>(weapon->GetShotAt(0));
    ASSERT_NE(flame, nullptr);
    // Aimed short, it still flies to the weapon's full range.
    tVec3 aim;
    flame->GetTargetPos(aim);
    // The flame starts from 10 and the range is 10, so its end lies at 20 in the direction of the
    // aim. At 0.5 a step that is twenty steps, done within the second that is run below.
    EXPECT_EQ(aim, tVec3(20.0f, 10.0f, 0.0f));
    Run(1.0f);
    EXPECT_EQ(weapon->GetShotCount(), 0);
    const auto heat = [](cEntity* e) {
        const cFlammability* f = e->GetComponent<cFlammability>();
        // Heat may be held as gathered energy or already show as temperature, so the sum of both
        // tells whether any arrived.
        return f->GetAccumulatedHeatEnergy() + f->GetTemperature();
    };
    EXPECT_GT(heat(enemy), 0.0f);
    EXPECT_EQ(heat(friendly), 0.0f);
    EXPECT_EQ(heat(mounted), 0.0f);
}

// A "Death" listener that destroys the firing entity while the shot is inside its hit.
struct cKillerOnDeath : cReferencedObject
{
    void OnMessage(cRoutedMessage*)
    {
        if (shooter != nullptr)
            shooter->Delete();
        // The pointer is cleared so that a second death does not delete the unit again, and the
        // test reads the null as proof that this ran.
        shooter = nullptr;
    }
    cEntity* shooter = nullptr;
};

TEST_F(cWeaponTest, AShotWhoseWeaponGoesDuringItsHitStillFinishesItsHit)
{
    // The damage of 20 is more than the victim's 10 health, so the first hit kills, and the death
    // message that deletes the shooter is sent from inside that hit.
    cSoldier* unit = Place(ArmedBase(10.0f, 20.0f), {0.0f, 0.0f, 0.0f}, 1);
    cSoldier* victim = Place(SoldierBase(10.0f), {2.0f, 0.0f, 0.0f}, 2);
    cKillerOnDeath killer;
    killer.shooter = unit;
    GetMessageManager()->AddListener(cMessageListener::Make<&cKillerOnDeath::OnMessage>(
        &killer, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
        kDRSimpleDeath));
    cAnnouncements hits;
    hits.Listen(cShot::GetClassDescriptor(), 0);
    WeaponOf(unit)->SetLineOfFire(1.0f);
    WeaponOf(unit)->SetTargetEntity(victim, 3);
    SendFire(unit, WeaponOf(unit));
    Run(1.0f);
    EXPECT_FALSE(victim->GetAlive());
    EXPECT_EQ(killer.shooter, nullptr);
    // The hit is announced exactly once even though the unit and its weapon were deleted halfway
    // through it.
    EXPECT_EQ(hits.senders.size(), 1u);
    // This listener has no destructor that does it, so it is removed by hand before the local
    // object goes.
    GetMessageManager()->RemoveListeners(&killer, MessageCallback<&cKillerOnDeath::OnMessage>());
}
} // namespace

namespace
{
// The shipped "Rifleman" template, read from the sample data with the sample damage table: one rifleman
// fires on request at another until it dies.
TEST_F(cWeaponTest, TheSampleRiflemanFiresOnRequestUntilTheOtherDies)
{
    {
        // The inner block closes the file as soon as the table is read. This comes before any
        // shot, as the damage of a hit depends on the table.
        cFile table(QV_SAMPLE_DATA "/inf/damagetable.dat", cFile::kAccessRead);
        GetDamageTable().Serialize(table);
    }
    cBaseHolder* holder = m_Game->GetBaseHolder();
    // The path has to be set before the template is asked for by its name.
    holder->SetEntityBasePath(QV_SAMPLE_DATA "/inf/bases/");
    cEntityBase* base = holder->GetBase("Rifleman");
    ASSERT_NE(base, nullptr);
    auto* soldierBase = dynamic_cast<cSoldierBase*>(base);
    ASSERT_NE(soldierBase, nullptr);
    soldierBase->SetSectorMethod(kSectorByPosition);
    cSoldier* shooter = Place(base, {10.0f, 10.0f, 0.0f}, 1);
    cSoldier* target = Place(base, {30.0f, 10.0f, 0.0f}, 2);
    EXPECT_FLOAT_EQ(HP(target), 30.0f);
    cWeapon* rifle = WeaponOf(shooter);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->GetTemplate()->GetName(), cString("Rifle"));
    rifle->SetTargetEntity(target, 3);
    Face(shooter, target->GetPosition());
    int32_t shots = 0;
    // At most 900 ticks, thirty seconds of play, so a rifle that never gets to fire ends in a
    // failed check.
    for (int32_t tick = 0; tick < 30 * 30 && target->GetAlive(); ++tick)
    {
        if (rifle->CanFire())
        {
            rifle->RequestFire();
            ++shots;
        }
        Run(1.0f / 30.0f);
    }
    EXPECT_FALSE(target->GetAlive());
    // 20 away: 12 - 6 x (20 - 10) / 30 = 10 a hit, at a table factor of 1.
    EXPECT_EQ(shots, 3);
    EXPECT_TRUE(shooter->GetAlive());
}
} // namespace
