// Attack and clear-area orders: when an attack begins, how the unit moves meanwhile, when it is over and
// what ending it releases.
#include <gtest/gtest.h>

#include <memory>

#include "MountStandIns.h"
#include "UnitStandIns.h"

using namespace UnitStandIns;

namespace
{
cCmdAttack* Attack(cAttackTarget* target, int32_t flags = 0)
{
    auto* attack = new cCmdAttack;
    attack->SetTarget(target);
    attack->SetCmdFlags(flags);
    return attack;
}
// A tank whose receiver still has health in its body and wreck.
tVehicleDamageFacts& TankFacts(cRecordingUnit& unit, cEntity& e)
{
    tVehicleDamageFacts& facts = unit.vehicles[&e];
    facts.HasReceiver = facts.HasCaterpillar = facts.HasTurret = true;
    facts.Caterpillar = facts.Turret = 1.0f;
    facts.HealthLeft = facts.WreckHealth = true;
    return facts;
}
// Destroyed, and its wreck too.
void WreckFacts(cRecordingUnit& unit, cEntity& e)
{
    tVehicleDamageFacts& facts = TankFacts(unit, e);
    facts.HealthLeft = facts.WreckHealth = false;
}

class SeatedAttackOrders : public MountStandIns::cMountFixture
{
};

class AttackOrders : public cUnitExecutorTest
{
protected:
    tVehicleDamageFacts& Tank(cEntity& e) { return TankFacts(m_Unit, e); }
    void Wreck(cEntity& e) { WreckFacts(m_Unit, e); }
    cSTATE_Attack* AttackState() { return dynamic_cast<cSTATE_Attack*>(Executor()->GetState()); }
    void Drive(float x)
    {
        auto* move = new cCmdMove;
        move->SetPos(tVec3{x, 0, 0});
        Order(move);
        m_Unit.movementState = 3;
        m_Unit.calls.clear();
    }

    cEntity m_Enemy;
};
} // namespace

TEST_F(AttackOrders, AnAttackHandsTheTargetToTheUnitAIAndMarksAWorkingVehicle)
{
    cAttackTarget soldier(&m_Enemy, kTargetLocationWhole);
    Order(Attack(&soldier, 4));
    ASSERT_NE(AttackState(), nullptr);
    EXPECT_EQ(AttackState()->GetTarget().Get(), &soldier);
    EXPECT_EQ(AttackState()->GetFlags(), 4);
    EXPECT_EQ(m_Owner.ai.attackTarget, &soldier);
    EXPECT_FALSE(m_Owner.ai.forced);

    cEntity tank;
    Tank(tank);
    cAttackTarget onTank(&tank, kTargetLocationWhole);
    Order(Attack(&onTank, 128));
    ASSERT_NE(AttackState(), nullptr);
    EXPECT_EQ(AttackState()->GetFlags(), 128 | 2);
}

TEST_F(AttackOrders, AnAttackIsRefusedOnItselfOrWhenUnableAndGoesIdleWithoutWeaponsOrAI)
{
    cAttackTarget self(&m_Entity, kTargetLocationTurret);
    cAttackTarget enemy(&m_Enemy, kTargetLocationWhole);
    struct Case
    {
        const char* what;
        cAttackTarget* target;
        bool canAttack, weapons, ai;
        int32_t coming;
    };
    const Case cases[] = {
        {"itself", &self, true, true, true, 27},
        {"unable", &enemy, false, true, true, 27},
        {"no weapon manager", &enemy, true, false, true, 0},
        {"no unit AI", &enemy, true, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Executor()->SetState_(new cSTATE_Turning);
        m_Unit.canAttack = c.canAttack;
        m_Unit.weaponManager = c.weapons;
        m_Owner.withAI = c.ai;
        std::unique_ptr<cCmdAttack> attack(Attack(c.target));
        EXPECT_EQ(Answer(*attack), kResultDone);
        EXPECT_EQ(ComingNumber(), c.coming);
        EXPECT_EQ(m_Owner.ai.targetsSet, 0);
    }
}

TEST_F(AttackOrders, TheAttackIsOverByTheTargetsSideLifeAndTheVehiclePartAimedAt)
{
    cEntity tank, friendTank, soldier, gone;
    auto goneTarget = std::make_unique<cEntity>();
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        cEntity* entity;
        int32_t location, flags;
        bool over;
    };
    const Case cases[] = {
        {"hostile soldier alive", [] {}, &soldier, 3, 0, false},
        {"hostile soldier dead", [&] { m_Owner.dead = {&soldier}; }, &soldier, 3, 0, true},
        {"friendly soldier", [&] { m_Unit.relations[&soldier] = 1; }, &soldier, 3, 0, true},
        {"friendly soldier, forced", [&] { m_Unit.relations[&soldier] = 0; }, &soldier, 3, 128, false},
        {"friendly working tank", [&] { Tank(tank); m_Unit.relations[&tank] = 1; }, &tank, 3, 0, false},
        {"friendly working tank, wreck bit", [&] { Tank(tank); m_Unit.relations[&tank] = 1; }, &tank, 3, 2, true},
        {"friendly wreck without health", [&] { Tank(friendTank).WreckHealth = false; m_Unit.relations[&friendTank] = 1; },
         &friendTank, 3, 0, true},
        {"tank without receiver", [&] { m_Unit.vehicles[&tank] = tVehicleDamageFacts{}; }, &tank, 3, 0, true},
        {"tracks gone, aimed at tracks", [&] { Tank(tank).Caterpillar = 0.0f; }, &tank, 2, 0, true},
        {"tracks gone, aimed at turret", [&] { Tank(tank).Caterpillar = 0.0f; }, &tank, 1, 0, false},
        {"turret gone, aimed at turret", [&] { Tank(tank).Turret = 0.0f; }, &tank, 1, 0, true},
        {"destroyed tank", [&] { Tank(tank).HealthLeft = false; }, &tank, 3, 0, true},
        {"destroyed tank, its wreck attacked", [&] { Tank(tank).HealthLeft = false; }, &tank, 3, 2, false},
        {"destroyed tank, wreck gone too", [&] { Wreck(tank); }, &tank, 3, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Owner.dead.clear();
        m_Unit.relations.clear();
        m_Unit.vehicles.clear();
        c.setUp();
        cAttackTarget target(c.entity, c.location);
        EXPECT_EQ(Executor()->IsAttackOver(&target, c.flags), c.over);
    }

    // Positions and entities removed from the world are attacked until another order comes; a set of
    // entities until none of them lives; nothing, or a unit unable to attack, ends it at once.
    cAttackTarget position(tVec3{5, 5, 0});
    EXPECT_FALSE(Executor()->IsAttackOver(&position, 0));
    cAttackTarget removed(goneTarget.get(), kTargetLocationWhole);
    goneTarget.reset();
    EXPECT_FALSE(Executor()->IsAttackOver(&removed, 0));
    cAttackTarget group;
    group.SetType(4);
    group.InsertEntity(&soldier, -1);
    group.InsertEntity(&tank, -1);
    m_Owner.dead = {&soldier};
    EXPECT_FALSE(Executor()->IsAttackOver(&group, 0));
    m_Owner.dead = {&soldier, &tank};
    EXPECT_TRUE(Executor()->IsAttackOver(&group, 0));
    EXPECT_TRUE(Executor()->IsAttackOver(nullptr, 0));
    m_Unit.canAttack = false;
    EXPECT_TRUE(Executor()->IsAttackOver(&position, 0));
}

TEST_F(AttackOrders, AnAttackOverGoesIdleStandingStillAndStopsAMovingUnit)
{
    cEntity tank;
    Tank(tank);
    cAttackTarget target(&tank, kTargetLocationWhole);
    for (int32_t movement : {1, 3})
    {
        SCOPED_TRACE(movement);
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.movementState = 1;
        Order(Attack(&target));
        ASSERT_NE(AttackState(), nullptr);
        m_Owner.ai.requests.clear();
        Tick();
        EXPECT_EQ(StateNumber(), 1);
        EXPECT_EQ(m_Owner.ai.requests, (std::vector<int32_t>{7, 8}));

        Wreck(tank);
        m_Unit.movementState = movement;
        m_Unit.calls.clear();
        m_Owner.ai.resets = m_Owner.ai.releases = 0;
        Tick();
        EXPECT_EQ(StateNumber(), movement == 1 ? 0 : 30);
        EXPECT_EQ(m_Owner.ai.resets, 1);
        EXPECT_EQ(m_Owner.ai.releases, 1);
        EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "attack ended"), 1);
        Tank(tank);
    }
}

TEST_F(AttackOrders, AnAttackThatMayEndWhenTheAICannotEngageEndsOnItsAnswer)
{
    cAttackTarget target(&m_Enemy, kTargetLocationWhole);
    m_Owner.ai.onRequest = [](cFlags& flags) {
        if (flags.GetFlags() == 8)
            flags.SetFlags(8);
    };
    Order(Attack(&target));
    Tick();
    EXPECT_EQ(StateNumber(), 1);
    Order(Attack(&target, 4));
    Tick();
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(AttackOrders, AVehicleAttacksWhileDrivingAndDrivesOnWhenTheAttackIsOver)
{
    cEntity tank;
    Tank(tank);
    cAttackTarget target(&tank, kTargetLocationWhole);
    Drive(40);
    Order(Attack(&target, 1));
    auto* moveAttack = dynamic_cast<cSTATE_MoveAttack*>(Executor()->GetState());
    ASSERT_NE(moveAttack, nullptr);
    EXPECT_EQ(moveAttack->GetPos().x, 40.0f);
    EXPECT_EQ(moveAttack->GetFlags(), 1 | 2);
    // The drive goes on: only the weapon is pointed.
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"weapon at entity"});

    m_Owner.ai.requests.clear();
    Tick();
    EXPECT_EQ(m_Owner.ai.requests, (std::vector<int32_t>{4, 8}));
    m_Owner.dead = {&tank};
    Wreck(tank);
    m_Unit.calls.clear();
    Tick();
    ASSERT_EQ(StateNumber(), 3);
    auto* move = dynamic_cast<cSTATE_Move*>(Executor()->GetState());
    EXPECT_EQ(move->GetState(), 1);
    EXPECT_EQ(move->GetPos().x, 40.0f);
    EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "release"), 0);
    EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "attack ended"), 1);

    // Arriving first: the unit stops and keeps attacking.
    Tank(tank);
    m_Owner.dead.clear();
    cAttackTarget spot(tVec3{30, 30, 0});
    Order(Attack(&spot, 1));
    EXPECT_EQ(StateNumber(), 4);
    Hear(cUnitController::GetClassDescriptor(), 6);
    m_Unit.calls.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 1);
    EXPECT_EQ(AttackState()->GetTarget().Get(), &spot);
    EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "release"), 1);
    EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "attack ended"), 0);
}

TEST_F(AttackOrders, ASoldierOrAnAttackWithoutBitZeroStopsToFight)
{
    cAttackTarget target(&m_Enemy, kTargetLocationWhole);
    for (bool soldier : {true, false})
    {
        SCOPED_TRACE(soldier);
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.soldiers = soldier ? std::vector<cEntity*>{&m_Entity} : std::vector<cEntity*>{};
        Drive(40);
        Order(Attack(&target, soldier ? 1 : 0));
        EXPECT_EQ(StateNumber(), 1);
        EXPECT_EQ(m_Unit.calls.front(), "release");
    }
    // Unable to attack or without weapons while driving: refused, the drive goes on.
    for (bool weapons : {false, true})
    {
        Drive(40);
        m_Unit.weaponManager = weapons;
        m_Unit.canAttack = !weapons;
        std::unique_ptr<cCmdAttack> attack(Attack(&target, 1));
        EXPECT_EQ(Answer(*attack), kResultDone);
        EXPECT_EQ(StateNumber(), 3);
    }
}

TEST_F(AttackOrders, ClearingTheAreaLastsWhileAnEnemyThatCountsIsKnown)
{
    cEntity soldier, truck, vehicle;
    m_Unit.soldiers = {&soldier};
    m_Owner.ai.enemies = {&truck, &soldier};
    auto* clear = new cCmdClearArea;
    clear->SetCmdFlags(1);
    Order(clear);
    ASSERT_EQ(StateNumber(), 32);
    m_Owner.ai.requests.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 32);
    EXPECT_EQ(m_Owner.ai.requests, std::vector<int32_t>{0xFF4F});
    m_Owner.ai.enemies = {&truck};
    Tick();
    EXPECT_EQ(StateNumber(), 0);

    // With bit 1 only enemies in the arc behind the mounted vehicle count: the vehicle at the origin faces
    // +x, so the arc of half-width 0.5 lies around pi.
    m_Unit.otherPosition = tVec3{-10, 1, 0};
    struct Case
    {
        float unmountAngle;
        float enemyX, enemyY;
        bool clearNow;
    };
    const Case cases[] = {
        {0.5f, -10, 1, false}, {0.5f, 10, 0, true}, {0.5f, -10, 6, true}, {0.0f, 10, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.enemyX);
        m_Unit.unmountAngle = c.unmountAngle;
        m_Unit.otherPosition = tVec3{c.enemyX, c.enemyY, 0};
        m_Unit.heading = 0.0f;
        m_Unit.position = tVec3{};
        m_Owner.ai.enemies = {&truck};
        auto* arc = new cCmdClearArea;
        arc->SetCmdFlags(2);
        arc->SetMountTarget(&vehicle);
        Order(arc);
        ASSERT_EQ(StateNumber(), 32);
        // The mount target and the enemy answer the other position; place the vehicle at the origin.
        m_Unit.self = &vehicle;
        m_Unit.position = tVec3{};
        Tick();
        m_Unit.self = &m_Entity;
        EXPECT_EQ(StateNumber(), c.clearNow ? 0 : 32);
    }

    // Unable to attack: refused; without weapons or AI: standing by at once.
    m_Unit.canAttack = false;
    cCmdClearArea refused;
    EXPECT_EQ(Answer(refused), kResultDone);
    m_Unit.canAttack = true;
    m_Owner.withAI = false;
    Executor()->SetState_(new cSTATE_Turning);
    EXPECT_EQ(Answer(refused), kResultDone);
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(AttackOrders, AUnitKilledByItsOwnAttackRequestEndsTheUpdateUntouched)
{
    cAttackTarget target(&m_Enemy, kTargetLocationWhole);
    Order(Attack(&target, 4));
    m_Owner.ai.onRequest = [&](cFlags& flags) {
        if (flags.GetFlags() == 7)
            delete Executor();
    };
    Tick();
    EXPECT_EQ(Executor(), nullptr);
}

// A seated soldier fights from his seat: the attack hands the target to the AI and keeps him seated, the
// update asks the AI with 6 and 8 while the target lasts, and the attack over takes him back to his seat's
// state; an unmount meanwhile takes him out of the seat at once and stands him by.
// A soldier seated by the mounting orders: the attack is fought from his seat, its end seats him back
// without taking him out, and an unmount during it takes him off the carrier once.
TEST_F(SeatedAttackOrders, ASeatedUnitAttacksFromItsSeatAndAnUnmountTakesItOut)
{
    cEntity tank;
    TankFacts(m_Mount, tank);
    cAttackTarget target(&tank, kTargetLocationWhole);
    Order(Mount(m_Carrier, 2));
    ASSERT_EQ(StateNumber(), 9);
    Order(Attack(&target, 128));
    ASSERT_EQ(StateNumber(), 11);
    auto* attack = dynamic_cast<cSTATE_MountedAttack*>(Executor()->GetState());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->GetFlags(), 128 | 2);
    EXPECT_EQ(m_Routing.ai.attackTarget, &target);
    m_Routing.ai.requests.clear();
    Tick();
    EXPECT_EQ(m_Routing.ai.requests, (std::vector<int32_t>{6, 8}));
    EXPECT_TRUE(m_Routing.ai.forced);

    // Over: back in the seat, the weapons told, nobody unseated or seated again.
    WreckFacts(m_Mount, tank);
    m_Mount.calls.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 9);
    EXPECT_EQ(m_Mount.calls, (std::vector<std::string>{"attack ended", "interface"}));
    EXPECT_EQ(m_Mount.seatings.size(), 1u);
    EXPECT_TRUE(m_Mount.seated.count(&m_Entity));

    TankFacts(m_Mount, tank);
    Order(Attack(&target));
    ASSERT_EQ(StateNumber(), 11);
    m_Mount.calls.clear();
    cCmdUnmount unmount;
    EXPECT_EQ(Answer(unmount), kResultDone);
    EXPECT_EQ(ComingNumber(), 0);
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(std::count(m_Mount.calls.begin(), m_Mount.calls.end(), "unmount"), 1);
    EXPECT_FALSE(m_Mount.seated.count(&m_Entity));

    // Without the AI a seated unit stays seated.
    Order(Mount(m_Carrier, 2));
    ASSERT_EQ(StateNumber(), 9);
    m_Routing.withAI = false;
    Order(Attack(&target));
    EXPECT_EQ(StateNumber(), 9);
    EXPECT_TRUE(m_Mount.seated.count(&m_Entity));
}

// An order that must delete its target (one read with a stored order, which nothing else owns) does so when
// it goes; one that need not leaves the target alone.
TEST(AttackOrderTarget, AnOrderThatMustDeleteItsTargetDeletesItAndNoOther)
{
    for (const bool must : {true, false})
    {
        auto* target = new cAttackTarget;
        tObjectRef<cAttackTarget> watch(target);
        auto* attack = new cCmdAttack;
        attack->SetTarget(target);
        attack->SetMustDeleteTarget(must);
        attack->Delete();
        EXPECT_EQ(watch.Get() == nullptr, must);
        if (!must)
            target->Delete();
    }
}
