// Mounting, unmounting and the melee of an assault: which mount orders are refused, how the soldier
// walks, is taken in and seated or fights, and what leaving a seat or a carrier's unmount order does.
#include <gtest/gtest.h>

#include "MountStandIns.h"

using namespace MountStandIns;

namespace
{
class MountingOrders : public cMountFixture
{
protected:
    bool Called(const std::string& call) const
    {
        // Compares whole strings, so a call such as "move 9,0 g3 10000" is found only if its
        // point, group and bits match exactly.
        return std::find(m_Mount.calls.begin(), m_Mount.calls.end(), call) != m_Mount.calls.end();
    }
    int32_t Moves() const
    {
        int32_t moves = 0;
        // rfind with start 0 can match only at the front, which makes this a prefix test. The
        // space in "move " keeps out calls that merely begin with the same letters.
        for (const std::string& call : m_Mount.calls)
            moves += call.rfind("move ", 0) == 0 ? 1 : 0;
        return moves;
    }
    void Arrive()
    {
        // The flag stays set after this update, so later ticks in the same test also find the
        // soldier let in.
        m_Mount.enters = true;
        Tick();
    }
    void MeleeEnds()
    {
        // The message goes out for the carrier under the mount point's class id. The tests run an
        // update after it before they look at the state.
        GetMessageManager()->Dispatch(&m_Carrier, ClassId(cMountPoint::GetClassDescriptor()), kMountMsgMeleeEnd);
    }
};
} // namespace

TEST_F(MountingOrders, OnlyASoldierMountsAndNeverAHostileVehicleOrATargetWithoutSeats)
{
    struct Case
    {
        const char* name;
        std::function<void(cMountingUnit&, cEntity&, cEntity&)> setUp;
        int32_t answer;
        int32_t state;
    };
    // "hostile vehicle" and "enemy-held building" share the team relation -1 and differ only in
    // the vehicle kind: the first is refused with answer 3 and state 0, the second is taken as an
    // assault with answer 2 and state 8.
    const Case cases[] = {
        {"not a soldier", [](cMountingUnit& u, cEntity&, cEntity&) { u.soldiers.clear(); }, 3, 0},
        {"hostile vehicle",
         [](cMountingUnit& u, cEntity& c, cEntity&) {
             u.vehicleKinds.insert(&c);
             u.teamRelations[&c] = -1;
         },
         3, 0},
        {"shows a friendly team", [](cMountingUnit& u, cEntity& c, cEntity&) { u.shown[&c] = 1; }, 3, 0},
        {"shows a neutral team", [](cMountingUnit& u, cEntity& c, cEntity&) { u.shown[&c] = 0; }, 2, 8},
        {"no mount point", [](cMountingUnit& u, cEntity& c, cEntity&) { u.mountPoints.erase(&c); }, 3, 0},
        {"friendly vehicle", [](cMountingUnit& u, cEntity& c, cEntity&) { u.vehicleKinds.insert(&c); }, 2, 8},
        {"enemy-held building", [](cMountingUnit& u, cEntity& c, cEntity&) { u.teamRelations[&c] = -1; }, 2, 8},
    };
    for (const Case& c : cases)
    {
        cMountingUnit saved = m_Mount;
        c.setUp(m_Mount, m_Carrier, m_Entity);
        cCmdMount* mount = Mount(m_Carrier);
        EXPECT_EQ(Answer(*mount), c.answer) << c.name;
        // Answer leaves the command with the caller, while commands passed to Order are not
        // deleted by the tests.
        delete mount;
        EXPECT_EQ(StateNumber(), c.state) << c.name;
        // The cast gives null for the refused rows, which have no mounting state whose flags could
        // be checked.
        if (auto* mounting = dynamic_cast<cSTATE_Mounting*>(Executor()->GetState()))
        {
            // Flag 1 marks the assault. The name is turned into a std::string because comparing
            // two const char pointers would compare addresses, not text.
            EXPECT_EQ(mounting->GetFlags(), c.name == std::string("enemy-held building") ? 1 : 0) << c.name;
            EXPECT_EQ(mounting->GetMovementGroupSize(), 3) << c.name;
        }
        Executor()->GoToState(new cSTATE_StandBy);
        m_Mount = saved;
    }
}

TEST_F(MountingOrders, TheSoldierWalksToTheTargetAndIsSeatedOnArrival)
{
    m_Mount.otherPosition = tVec3{10, 0, 0};
    Order(Mount(m_Carrier));
    ASSERT_EQ(StateNumber(), 8);
    EXPECT_EQ(m_Mount.GetMount(&m_Entity), &m_Carrier);
    // While walking, the soldier already has the carrier as its mount but no seat index yet, hence
    // -1.
    EXPECT_EQ(m_Mount.GetMountPosIndex(&m_Entity), -1);
    EXPECT_TRUE(Called("move 10,0 g3 10000"));
    EXPECT_EQ(m_Routing.ai.anchor, (tVec3{10, 0, 0}));
    EXPECT_EQ(Executor()->GetMountingGoal(), (tVec3{10, 0, 0}));

    Tick();
    EXPECT_EQ(StateNumber(), 8);
    EXPECT_EQ(m_Routing.ai.requests.back(), 0x10C);

    Arrive();
    EXPECT_EQ(StateNumber(), 9);
    ASSERT_EQ(m_Mount.seatings.size(), 1u);
    EXPECT_EQ(m_Mount.seatings[0].second, -1);
    EXPECT_TRUE(Called("interface"));
    EXPECT_TRUE(Called("cancel incoming -1"));
    EXPECT_EQ(m_Mount.GetMount(&m_Entity), &m_Carrier);
    // The goal is dropped once the soldier is seated, so it reads as the zero vector again.
    EXPECT_EQ(Executor()->GetMountingGoal(), tVec3{});

    // Seated outside a vehicle, the soldier's AI is asked for its mounted reactions.
    Tick();
    EXPECT_EQ(m_Routing.ai.requests.back(), 0x100E);
}

TEST_F(MountingOrders, AtABuildingTheSoldierStopsOneUnitShortAndNeverRenewsItsPath)
{
    // Being a building is what shortens the walk: the same ten units led to 10,0 in the test above
    // and lead to 9,0 here, one unit back toward the soldier at the origin.
    m_Routing.buildings.insert(&m_Carrier);
    m_Mount.position = tVec3{0, 0, 0};
    m_Mount.otherPosition = tVec3{10, 0, 0};
    Order(Mount(m_Carrier));
    EXPECT_TRUE(Called("move 9,0 g3 10000"));
    for (int i = 0; i < 30; ++i)
        Tick();
    EXPECT_EQ(Moves(), 1);
}

TEST_F(MountingOrders, APathToAMovingVehicleIsRenewedAtMostOncePerSecondAndOnlyWhenItLeadsElsewhere)
{
    m_Mount.vehicleKinds.insert(&m_Carrier);
    m_Mount.otherPosition = tVec3{10, 0, 0};
    Order(Mount(m_Carrier));
    // Removes the move made by the order itself, so that Moves() counts renewals only.
    m_Mount.calls.clear();
    // The agent still walks to where the vehicle stands: no new path however long it takes.
    m_Mount.hasAgentTarget = true;
    m_Mount.agentTarget = tVec2{10, 0};
    for (int i = 0; i < 5; ++i)
        Tick(0.5f);
    EXPECT_EQ(Moves(), 0);

    m_Mount.otherPosition = tVec3{12, 3, 0};
    // The path is renewed on this first update because 2.5 seconds have already gone by, and the
    // agent's target 10,0 is no longer where the vehicle stands. The renewed path is for a group
    // of one, not the three of the order.
    Tick(0.5f);
    EXPECT_EQ(Moves(), 1);
    EXPECT_TRUE(Called("move 12,3 g1 10000"));
    EXPECT_EQ(m_Routing.ai.anchor, (tVec3{12, 3, 0}));
    // The vehicle drives on, but a second has not passed since the last path.
    m_Mount.otherPosition = tVec3{14, 3, 0};
    // Two updates of 0.5 bring the time since the last path to exactly 1.0, which is not enough.
    // The 0.1 that follows makes it 1.1 and the path is renewed, so more than a full second must
    // pass.
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_EQ(Moves(), 1);
    Tick(0.1f);
    EXPECT_EQ(Moves(), 2);
    // A pending request toward it counts as leading there.
    m_Mount.otherPosition = tVec3{20, 3, 0};
    // The agent's own target is still 10,0; the matching request alone holds back a new path for
    // these 2.5 seconds.
    m_Mount.hasRequestTarget = true;
    m_Mount.requestTarget = tVec2{20, 3};
    for (int i = 0; i < 5; ++i)
        Tick(0.5f);
    EXPECT_EQ(Moves(), 2);
}

TEST_F(MountingOrders, FlagTwoSeatsTheSoldierAtOnce)
{
    cCmdMount* mount = Mount(m_Carrier, 2);
    // A refused order also answers 3, so only the state and the seating below show that the
    // soldier got in. One move is still issued on the way.
    EXPECT_EQ(Answer(*mount), 3);
    delete mount;
    EXPECT_EQ(StateNumber(), 9);
    ASSERT_EQ(m_Mount.seatings.size(), 1u);
    EXPECT_EQ(Moves(), 1);
    EXPECT_TRUE(m_Mount.seated.count(&m_Entity));
}

TEST_F(MountingOrders, ASoldierThatCannotBeSeatedStandsBy)
{
    m_Mount.canSeat = false;
    Order(Mount(m_Carrier, 2));
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(MountingOrders, AnAssaultEndsInMeleeOrWaitsForAFreePlace)
{
    m_Mount.teamRelations[&m_Carrier] = -1;
    // With two places and two fighters in the melee there is no room, so the arriving soldier goes
    // to state 38 and holds no mount while it waits.
    m_Mount.positionCount = 2;
    m_Mount.meleeCount = 2;
    Order(Mount(m_Carrier));
    Arrive();
    ASSERT_EQ(StateNumber(), 38);
    EXPECT_EQ(m_Mount.GetMount(&m_Entity), nullptr);
    Tick();
    EXPECT_EQ(StateNumber(), 38);

    m_Mount.meleeCount = 1;
    Tick();
    Tick();
    ASSERT_EQ(StateNumber(), 10);
    EXPECT_TRUE(Called("begin melee"));

    // The melee ends with the soldier holding a seat there: it is seated.
    m_Mount.foundPosition = 1;
    MeleeEnds();
    Tick();
    EXPECT_EQ(StateNumber(), 9);
    EXPECT_EQ(m_Mount.GetMountPosIndex(&m_Entity), 1);
    EXPECT_TRUE(Called("end melee"));
    // The single seating dates from the end of the melee; neither waiting nor fighting seated the
    // soldier.
    EXPECT_EQ(m_Mount.seatings.size(), 1u);
}

TEST_F(MountingOrders, AMeleeThatEndsWithoutASeatOrAWaitThatFindsNoneStandsTheSoldierBy)
{
    m_Mount.teamRelations[&m_Carrier] = -1;
    Order(Mount(m_Carrier));
    Arrive();
    ASSERT_EQ(StateNumber(), 10);
    m_Mount.foundPosition = -1;
    MeleeEnds();
    Tick();
    EXPECT_EQ(StateNumber(), 0);

    // Waiting: a full carrier at the end of the melee sends it away, one with room seats it.
    for (const int32_t occupied : {4, 3})
    {
        Executor()->GoToState(new cSTATE_StandBy);
        // The waiting state is built by hand, since its target must be set before the executor
        // enters it.
        auto* waiting = new cSTATE_WaitingForMelee;
        waiting->SetTarget(&m_Carrier);
        m_Mount.meleeCount = 4;
        Executor()->GoToState(waiting);
        // At four occupants the carrier is full and the soldier ends in state 0; at three there is
        // room and it ends in state 9.
        m_Mount.occupied = occupied;
        MeleeEnds();
        Tick();
        EXPECT_EQ(StateNumber(), occupied == 4 ? 0 : 9) << occupied;
    }
}

TEST_F(MountingOrders, ATargetThatTurnsHostileOrLeavesTheWorldEndsTheMounting)
{
    for (const bool removed : {false, true})
    {
        auto carrier = std::make_unique<cEntity>();
        // A new entity must be listed as a mount point, or the order would be refused before any
        // mounting began.
        m_Mount.mountPoints.insert(carrier.get());
        Order(Mount(*carrier));
        ASSERT_EQ(StateNumber(), 8);
        if (removed)
            carrier.reset();
        else
            m_Mount.teamRelations[carrier.get()] = -1;
        // This mounting began against a target that was not hostile. Turning hostile later ends it
        // and does not make it an assault, although an order given to an already hostile building
        // starts one.
        Tick();
        EXPECT_EQ(StateNumber(), 0) << removed;
        EXPECT_EQ(m_Mount.GetMount(&m_Entity), nullptr) << removed;
    }
}

TEST_F(MountingOrders, StopKeepsTheSoldierSeatedAndUnmountTakesItOff)
{
    Order(Mount(m_Carrier, 2));
    ASSERT_EQ(StateNumber(), 9);
    // Drops the calls made while mounting, so that the missing "unmount" speaks for the Stop
    // alone.
    m_Mount.calls.clear();
    Order(new cCmdStop);
    EXPECT_EQ(StateNumber(), 9);
    EXPECT_FALSE(Called("unmount"));
    // Still one seating: the soldier kept its seat through the Stop and was not taken off and
    // seated again.
    EXPECT_EQ(m_Mount.seatings.size(), 1u);

    Order(new cCmdUnmount);
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_TRUE(Called("unmount"));
    EXPECT_FALSE(m_Mount.seated.count(&m_Entity));
    EXPECT_GE(m_Routing.ai.anchorCount, 1);

    // A soldier towed along on a linked gun keeps its seat.
    Order(new cCmdStop);
    Order(Mount(m_Carrier, 2));
    // Set only after the soldier is seated, so it affects the unmount order and not the mounting.
    m_Mount.hauledLinked = true;
    Order(new cCmdUnmount);
    EXPECT_EQ(StateNumber(), 9);
}

TEST_F(MountingOrders, ACarriersUnmountOrderSendsThePassengersOrEveryoneOut)
{
    // Here the ordered unit is itself the carrier: it is no soldier and has a mount point of its
    // own.
    m_Mount.soldiers.clear();
    m_Mount.mountPoints.insert(&m_Entity);
    struct Case
    {
        int32_t flags;
        int32_t passengers;
        std::vector<std::string> calls;
    };
    // Without flags the passengers are sent out, and if there are none everyone leaves. Flag 2
    // prevents that second step, so an empty passenger list changes nothing. Flag 1 takes everyone
    // out directly and gives no feedback. The lists are compared whole, so order and extra calls
    // count too.
    const Case cases[] = {
        {0, 2, {"passengers out", "feedback 0.2"}},
        {0, 0, {"passengers out", "unmount all 1", "feedback 0.2"}},
        {2, 0, {"passengers out", "feedback 0.2"}},
        {1, 2, {"unmount all 1"}},
    };
    for (const Case& c : cases)
    {
        m_Mount.calls.clear();
        m_Mount.passengers = c.passengers;
        auto* unmount = new cCmdUnmount;
        unmount->SetCmdFlags(c.flags);
        Order(unmount);
        EXPECT_EQ(m_Mount.calls, c.calls) << c.flags << " " << c.passengers;
        EXPECT_EQ(StateNumber(), 0);
    }
}
