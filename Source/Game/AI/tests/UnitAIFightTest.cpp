// Units of two hostile sides in a small world of their own, left to themselves: they learn of each other,
// choose targets, fire when ready, lose hit points, and someone dies; no order is given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Objects/Random.h"

#include "Source/Game/AI/tests/AIFightSupport.h"

namespace
{
class cFightTest : public AITest::cArmedAITest
{
protected:
    // Riflemen of side 2 in a row at x 20; side 3 at x 45: riflemen and a two-gun vehicle.
    void Deploy(int32_t riflemen)
    {
        SeedRandom(1, 2026);
        cSoldierBase* rifleman = ShooterBase(true, 6.0f);
        // These riflemen have no animations to finish a turn with; they shoot as they turn.
        rifleman->SetCanAttackWhileTurning(true);
        for (int32_t i = 0; i < riflemen; ++i)
            m_Blue.push_back(Place(rifleman, {20.0f, 20.0f + 3.0f * float(i), 0.0f}, 2));
        for (int32_t i = 0; i < riflemen; ++i)
            m_Red.push_back(Place(rifleman, {45.0f, 20.0f + 3.0f * float(i), 0.0f}, 3));
        m_Red.push_back(Place<cVehicle>(GunCarrierBase(true, {{3.0f, 60.0f}, {1.0f, 40.0f}}, 12.0f),
                                        {47.0f, 24.0f, 0.0f}, 3));
        for (cActorEntity* unit : m_Blue)
            FaceAndHold(unit, {45.0f, 20.0f, 0.0f});
        for (cActorEntity* unit : m_Red)
            FaceAndHold(unit, {20.0f, 20.0f, 0.0f});
        for (cActorEntity* unit : m_Blue)
            Detect(unit, true);
        for (cActorEntity* unit : m_Red)
            Detect(unit, true);
    }
    // Faces the point; a unit controller takes the new pose as its own so that it does not turn back.
    static void FaceAndHold(cActorEntity* unit, const tVec3& point)
    {
        Face(unit, point);
        if (cUnitController* controller = unit->GetUnitController()) {
            controller->GetPoseInterpolator().TargetRot = unit->GetRot();
            controller->GetPoseInterpolator().Reset(0.0f);
        }
    }
    static float TotalHP(const std::vector<cActorEntity*>& side)
    {
        float total = 0.0f;
        for (cActorEntity* unit : side)
            total += HP(unit) > 0.0f ? HP(unit) : 0.0f;
        return total;
    }
    static int32_t Dead(const std::vector<cActorEntity*>& side)
    {
        int32_t n = 0;
        for (cActorEntity* unit : side)
            n += unit->IsAlive() ? 0 : 1;
        return n;
    }

    std::vector<cActorEntity*> m_Blue;
    std::vector<cActorEntity*> m_Red;
};

TEST_F(cFightTest, UnitsOfHostileSidesKnowEachOtherAsEnemiesAndTheirOwnAsFriends)
{
    Deploy(3);
    // Holding their fire, they only look.
    for (const std::vector<cActorEntity*>* side : {&m_Blue, &m_Red})
        for (cActorEntity* unit : *side)
            unit->SetFiringBehavior(0);
    Run(2.0f);
    for (cActorEntity* unit : m_Blue) {
        cUnitAIComponent* ai = AI(unit);
        ASSERT_TRUE(ai->IsRunning());
        tArray<cEntity*> known(1);
        ai->GetKnownEnemies(known);
        EXPECT_EQ(known.GetCount(), int32_t(m_Red.size()));
        for (cEntity* enemy : known)
            EXPECT_EQ(dynamic_cast<cQVEntity*>(enemy)->GetTeam(), 3);
        EXPECT_EQ(ai->GetFriendlyCount(), int32_t(m_Blue.size()) - 1);
        EXPECT_TRUE(ai->KnowsEnemies());
    }
    cUnitAIComponent* tank = AI(m_Red.back());
    EXPECT_EQ(tank->GetEnemyCount(), int32_t(m_Blue.size()));
}

TEST_F(cFightTest, LeftToThemselvesTheyFireHitPointsFallAndSomeoneDies)
{
    Deploy(3);
    const float blueBefore = TotalHP(m_Blue);
    const float redBefore = TotalHP(m_Red);
    bool someoneDied = false;
    for (int32_t second = 0; second < 60 && !someoneDied; ++second) {
        Run(1.0f);
        someoneDied = Dead(m_Blue) + Dead(m_Red) > 0;
    }
    EXPECT_LT(TotalHP(m_Blue), blueBefore);
    EXPECT_LT(TotalHP(m_Red), redBefore);
    EXPECT_TRUE(someoneDied);
    // The living are in combat or were so lately; nobody was ordered to do anything.
    int32_t fighting = 0;
    for (const std::vector<cActorEntity*>* side : {&m_Blue, &m_Red})
        for (cActorEntity* unit : *side)
            if (unit->IsAlive())
                fighting += AI(unit)->GetTimeSinceLastCombatEvent() < 5.0f ? 1 : 0;
    EXPECT_GT(fighting, 0);
}
} // namespace

namespace
{
class cTurnToFireTest : public AITest::cArmedAITest
{
};

// Its only enemy is in range but behind it: the rifleman turns round to it and then hits it.
TEST_F(cTurnToFireTest, AShooterWhoseOnlyEnemyIsBehindItTurnsToItAndFires)
{
    SeedRandom(1, 2026);
    cSoldierBase* base = ShooterBase();
    // Legs that turn as the sample's riflemen do.
    auto* legs = dynamic_cast<cHumanControllerBase*>(base->FindComponentBase(cHumanControllerBase::GetClassDescriptor()));
    ASSERT_NE(legs, nullptr);
    legs->SetMaxRotationSpeedWalk(240.0f);
    legs->SetMaxRotationSpeedRun(240.0f);
    legs->SetMaxRotationSpeedCrawl(240.0f);
    legs->SetRotationAcceleration(720.0f);
    cSoldier* shooter = PlaceShooter(base, {0.0f, 20.0f, 0.0f});
    cSoldier* enemy = PlaceEnemy({40.0f, 20.0f, 0.0f});
    Detect(shooter, true);
    ASSERT_GT(std::fabs(shooter->GetHeading()), 3.0f);
    cUnitController* controller = shooter->GetUnitController();
    for (int32_t tenth = 0; tenth < 50 && std::fabs(controller->GetDirection()) > 0.1f; ++tenth)
        Run(0.1f);
    EXPECT_LT(std::fabs(controller->GetDirection()), 0.1f);
    // Without a model nothing shows the legs' pose on the body: show it as the display would.
    Face(shooter, enemy->GetPosition());
    const float before = HP(enemy);
    for (int32_t tenth = 0; tenth < 50 && HP(enemy) == before; ++tenth)
        Run(0.1f);
    EXPECT_LT(HP(enemy), before);
}
} // namespace
