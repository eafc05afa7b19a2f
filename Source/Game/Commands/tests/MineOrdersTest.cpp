// DefuseMine, ApproachEntity and ApproachPos: refusals, the states they make, when the approach re-orders
// its move and how a defusing ends.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/Mine.h"
#include "UnitStandIns.h"

using namespace UnitStandIns;

namespace
{
// Adds a target ten units along x and, on request, a mine detector. Orders given to Order belong
// to the executor afterwards, while those tried with Answer stay with the test, which deletes
// them.
class MineOrders : public cUnitExecutorTest
{
protected:
    void SetUp() override
    {
        cUnitExecutorTest::SetUp();
        m_Target.SetPosition(tVec3{10, 0, 0});
        // The cached position is set along with the real one, here and wherever a test moves the
        // target, so that the approach sees the same place whichever of them it reads.
        m_Target.GetCachedPosition() = tVec3{10, 0, 0};
    }
    void GiveDetector(float defuseTime)
    {
        auto* detectorBase = new cMineDetectorBase;
        detectorBase->SetDefuseTime(defuseTime);
        // The detector base has to be in the template before the entity gets the template, or the
        // lookup below would find no detector.
        m_Template.AddComponentBase(detectorBase);
        m_Entity.SetEntityBase(&m_Template);
        m_Base.SetAbleToDefuseMine(true);
        // The template's component base gives the entity its detector.
        m_Detector = m_Entity.GetComponent<cMineDetector>();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(m_Detector, nullptr);
    }
    cCmdApproachEntity* ApproachEntity(cEntity* target, float distance, int32_t flags = 0)
    {
        auto* order = new cCmdApproachEntity;
        order->SetTarget(target);
        order->SetDistance(distance);
        order->SetCmdFlags(flags);
        return order;
    }
    cCmdApproachPos* ApproachPos(tVec3 at, float distance)
    {
        auto* order = new cCmdApproachPos;
        order->SetTarget(at);
        order->SetDistance(distance);
        return order;
    }

    cEntityBase m_Template;
    cMineDetector* m_Detector = nullptr;
    cQVEntity m_Target;
};
} // namespace

TEST_F(MineOrders, ADefuseOrderNeedsADetectorAndDefusesWithItsTime)
{
    cMine mine;
    // At this point the entity has no detector yet: the order is answered as done and the unit
    // stays in stand-by.
    cCmdDefuseMine refused;
    refused.SetMine(&mine);
    EXPECT_EQ(Answer(refused), kResultDone);
    EXPECT_EQ(StateNumber(), 0);

    GiveDetector(7.5f);
    auto* order = new cCmdDefuseMine;
    order->SetMine(&mine);
    Order(order);
    ASSERT_EQ(StateNumber(), 24);
    auto* defuse = dynamic_cast<cSTATE_DefuseMine*>(Executor()->GetState());
    ASSERT_NE(defuse, nullptr);
    // The 7.5 seconds travel from the detector's base into the state when the order is taken.
    EXPECT_EQ(defuse->GetRemainingTime(), 7.5f);
    EXPECT_EQ(m_Detector->GetDesignatedTargetRef().Get(), &mine);

    // An armed mine keeps the unit at it, asking its AI for the evaluation each update.
    m_Owner.ai.requests.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 24);
    EXPECT_EQ(m_Owner.ai.requests, std::vector<int32_t>{3});

    // An inactive mine counts as defused. Leaving the state must also clear the detector's target,
    // otherwise it would still name a mine that is finished with.
    mine.SetMineActive(false);
    Tick();
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Detector->GetDesignatedTargetRef().Get(), nullptr);
    EXPECT_GE(m_Owner.ai.anchorCount, 1);
}

TEST_F(MineOrders, AMineDestroyedWhileBeingDefusedEndsTheDefusingAsDefused)
{
    GiveDetector(3.0f);
    auto* mine = new cMine;
    auto* order = new cCmdDefuseMine;
    order->SetMine(mine);
    Order(order);
    ASSERT_EQ(StateNumber(), 24);
    // Drops the test's hold on the mine while the state and the detector still refer to it; the
    // pointer must not be used from here on.
    mine->Release();
    Tick();
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Detector->GetDesignatedTargetRef().Get(), nullptr);
}

TEST_F(MineOrders, AnApproachWithinItsDistanceMovesNotAndRenewsOnlyWhenTheGoalMovedFar)
{
    m_Unit.position = tVec3{0, 0, 0};
    // The target is 10 away and the distance 20, so the unit is close enough already and no move
    // may be ordered. The flags 5 must still reach the state.
    Order(ApproachEntity(&m_Target, 20.0f, 5));
    ASSERT_EQ(StateNumber(), 28);
    EXPECT_EQ(dynamic_cast<cSTATE_ApproachEntity*>(Executor()->GetState())->GetFlags(), 5);
    Tick();
    EXPECT_TRUE(m_Unit.calls.empty());

    // Back to stand-by, so that the next approach starts without the goal of the one before.
    Executor()->SetState_(new cSTATE_StandBy);
    Order(ApproachEntity(&m_Target, 4.0f));
    Tick();
    // The goal lies the given distance short of the target on the unit's side: 10 - 4 = 6.
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"move 6,0 g1 00000"});
    EXPECT_EQ(m_Owner.ai.anchor.x, 6.0f);

    // Under one unit (squared) from the last goal: no new move.
    m_Target.SetPosition(tVec3{10.9f, 0, 0});
    m_Target.GetCachedPosition() = tVec3{10.9f, 0, 0};
    Tick();
    EXPECT_EQ(m_Unit.calls.size(), 1u);
    // Now the goal is 13 - 4 = 9, three units from 6 and 9 squared, so the move is ordered again.
    m_Target.SetPosition(tVec3{13, 0, 0});
    m_Target.GetCachedPosition() = tVec3{13, 0, 0};
    Tick();
    ASSERT_EQ(m_Unit.calls.size(), 2u);
    EXPECT_EQ(m_Unit.calls[1], "move 9,0 g1 00000");
}

// While the unit cannot move, the approach to an entity is not taken and may be tried again, but
// the approach to a position is finished with at once.
TEST_F(MineOrders, AnApproachWaitsWhileTheUnitCannotMoveAndRefusesAMissingEntity)
{
    m_Unit.canMove = false;
    cCmdApproachEntity* waiting = ApproachEntity(&m_Target, 2.0f);
    EXPECT_EQ(Answer(*waiting), kResultNotTaken);
    delete waiting;
    cCmdApproachPos* refused = ApproachPos(tVec3{5, 0, 0}, 1.0f);
    EXPECT_EQ(Answer(*refused), kResultDone);
    delete refused;

    // Moving is allowed again so that the next two refusals can only come from the target: first
    // an entity that is not a cQVEntity, then none at all.
    m_Unit.canMove = true;
    cEntity plain;
    cCmdApproachEntity* notAGameEntity = ApproachEntity(&plain, 2.0f);
    EXPECT_EQ(Answer(*notAGameEntity), kResultDone);
    delete notAGameEntity;
    cCmdApproachEntity* missing = ApproachEntity(nullptr, 2.0f);
    EXPECT_EQ(Answer(*missing), kResultDone);
    delete missing;
    EXPECT_TRUE(m_Unit.calls.empty());
}

TEST_F(MineOrders, APositionApproachStopsShortOnTheUnitsSideAndOntoItsOwnPlaceGoesToThePoint)
{
    struct Case
    {
        tVec3 unit, at;
        float distance;
        const char* move;
    };
    // The goal is the point pulled back towards the unit by the distance: 10 - 4 = 6 along x, and
    // -8 + 3 = -5 along y. In the last row unit and point coincide, so there is no direction to
    // pull back in and the point itself is used.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 4.0f, "move 6,0 g1 00000"},
        {{0, 0, 0}, {0, -8, 0}, 3.0f, "move 0,-5 g1 00000"},
        {{5, 5, 0}, {5, 5, 0}, 3.0f, "move 5,5 g1 00000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.move);
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.calls.clear();
        m_Unit.position = c.unit;
        Order(ApproachPos(c.at, c.distance));
        EXPECT_EQ(m_Unit.calls, std::vector<std::string>{c.move});
        // The position approach becomes an ordinary move as soon as it is ordered, without a state
        // of its own, so it is not renewed like the entity approach.
        auto* move = dynamic_cast<cSTATE_Move*>(Executor()->GetState());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetState(), 1);
        EXPECT_EQ(move->GetFlags(), 0);
    }
}
