// The aircraft's executor: a bombing run pass after pass, what ends it, how a moving or a position target
// is followed, and a plain move that ends without stopping.
#include <gtest/gtest.h>

#include <algorithm>

#include "MountStandIns.h"

using namespace MountStandIns;

namespace
{
// Stands in for the unit AI: it counts how often a run asks for another target or updates the
// weapons, and answers each request with `next`. While `next` is null the AI has nothing else to
// attack.
class cPilotAI : public cRecordingAI
{
public:
    cEntity* RefreshFirstEntryTarget() override
    {
        ++refreshed;
        return next;
    }
    void UpdateWeapons() override { ++weaponUpdates; }
    cEntity* next = nullptr;
    int refreshed = 0, weaponUpdates = 0;
};

// Hands out the same pilot whatever entity is asked about, or null once `withAI` is cleared, which
// is how a test makes an attack order meet a plane without AI.
class cPilotOwner : public cRoutingOwner
{
public:
    cUnitAISeam* GetUnitAI(cEntity*) override { return withAI ? &pilot : nullptr; }
    cPilotAI pilot;
};

class AirPlaneExecutor : public cMountFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so that the owner installed on the next line is the
        // one in force when the executor is created.
        cMountFixture::SetUp();
        SetCommandOwnerSeam(&m_Pilot);
        m_PlaneBase.SetAbleToAttack(true);
        m_PlaneBase.SetAbleToMove(true);
        m_Mount.self = &m_Plane;
        m_Mount.position = tVec3{0, 0, 100};
        m_Mount.airStrikeTime = 10.0f;
        m_Executor = GiveExecutor<cAirPlaneCommandExecutor>(m_Plane, m_PlaneBase);
        // Calls made during the setup are dropped, so tests can compare the whole list with what
        // their own orders cause.
        m_Mount.calls.clear();
    }
    void TearDown() override
    {
        delete m_Executor;
        // The route is keyed by the plane's address and would otherwise still point to the deleted
        // executor during the base teardown.
        m_Routing.executors.erase(&m_Plane);
        cMountFixture::TearDown();
    }
    // Null whenever the current state is not a bombing run, so tests assert it before reading from
    // it.
    cSTATE_Bomb* Run() { return dynamic_cast<cSTATE_Bomb*>(m_Executor->GetState()); }
    // The numbers met here are 0 for standing by, 3 for a move, 6 for a bombing run and 26 for a
    // wait.
    int32_t PlaneState() { return m_Executor->GetState()->GetStateNumber(); }
    // The order gets the address of the caller's target, which must outlive the run. The group
    // size of 2 shows up as "g2" in the first move only; the moves a run issues later carry "g1".
    void Attack(cAttackTarget& target, int32_t flags = 0)
    {
        auto* attack = new cCmdAttack;
        attack->SetTarget(&target);
        attack->SetCmdFlags(flags);
        attack->SetMovementGroupSize(2);
        m_Executor->PostCommand(attack, kAddAndRun);
    }
    // Only tells the plane that its path has ended. It does not change the mount's position, so a
    // test that depends on where the plane is sets that itself.
    void Arrive() { GetMessageManager()->Dispatch(&m_Plane, ClassId(cUnitController::GetClassDescriptor()), 0); }
    void Fly(float seconds) { m_Executor->UpdateState(seconds); }

    cPilotOwner m_Pilot;
    cUnitCommandExecutorBase m_PlaneBase;
    cAirPlaneCommandExecutor* m_Executor = nullptr;
    cEntity m_Plane, m_Tank;
};
} // namespace

TEST_F(AirPlaneExecutor, AnAttackWithoutUnitAIIsRefusedAndOneWithoutTargetChangesNothing)
{
    m_Pilot.withAI = false;
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target);
    EXPECT_EQ(PlaneState(), 0);
    m_Pilot.withAI = true;
    auto* empty = new cCmdAttack;
    m_Executor->PostCommand(empty, kAddAndRun);
    EXPECT_EQ(PlaneState(), 0);
    EXPECT_TRUE(m_Mount.calls.empty());
}

TEST_F(AirPlaneExecutor, ARunFliesPassAfterPassAndASinglePassEndsAfterTheFirstFlyPast)
{
    for (const int32_t flags : {0, 4})
    {
        m_Executor->GoToState(new cSTATE_StandBy);
        m_Mount.calls.clear();
        cAttackTarget target(tVec3{50, 0, 0});
        Attack(target, flags);
        ASSERT_NE(Run(), nullptr);
        EXPECT_EQ(Run()->GetBombState(), 0);
        EXPECT_EQ(Run()->GetTime(), 10.0f);
        EXPECT_EQ(m_Mount.calls, std::vector<std::string>{"move 50,0 g2 00000"});
        Fly(0.1f);
        EXPECT_EQ(m_Pilot.pilot.attackTarget, &target);
        EXPECT_TRUE(m_Pilot.pilot.forced);

        // With the plane above the target, the arrival starts the fly-past: bomb state 2 and a
        // move 100 further along x, from 50 to 150.
        m_Mount.position = tVec3{50, 0, 100};
        Arrive();
        EXPECT_EQ(Run()->GetBombState(), 2);
        EXPECT_EQ(m_Mount.calls.back(), "move 150,0 g1 00000");
        // The recorded call text has no height, so the request is checked too: it keeps the
        // plane's 100, not the target's 0.
        EXPECT_EQ(Run()->GetLastPathRequest(), (tVec3{150, 0, 100}));
        Arrive();
        if (flags == 4)
        {
            Fly(0.1f);
            EXPECT_EQ(PlaneState(), 0) << "one pass";
            continue;
        }
        ASSERT_NE(Run(), nullptr);
        EXPECT_EQ(Run()->GetBombState(), 1);
        EXPECT_EQ(m_Mount.calls.back(), "move 50,0 g1 00000");
        // The target is local to this loop pass, so the run is ended before it goes out of scope.
        m_Executor->GoToState(new cSTATE_StandBy);
    }
}

TEST_F(AirPlaneExecutor, NoBombsLeftEndTheRunAtItsFirstUpdate)
{
    // Ammunition is looked at in the update, not when the order is taken: the run still begins and
    // ends at the first refresh.
    m_Mount.ammo = false;
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target);
    ASSERT_NE(Run(), nullptr);
    Fly(0.1f);
    EXPECT_EQ(PlaneState(), 0);
}

TEST_F(AirPlaneExecutor, ATimedRunEndsItsStrikeTimeAfterTheFirstPass)
{
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target, 64);
    // Twenty seconds of approach leave the time at 10, because the clock starts only with the
    // first arrival.
    for (int i = 0; i < 200; ++i)
        Fly(0.1f);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->GetTime(), 10.0f);
    Arrive();
    for (int i = 0; i < 99; ++i)
        Fly(0.1f);
    ASSERT_NE(Run(), nullptr);
    // The 99 steps before add up to about 9.9 seconds. Two more pass the 10 second limit even if
    // the summed floats fall slightly short.
    Fly(0.1f);
    Fly(0.1f);
    EXPECT_EQ(PlaneState(), 0);
}

TEST_F(AirPlaneExecutor, AMovingTargetIsFollowedOnlyWhileApproaching)
{
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target);
    m_Mount.calls.clear();
    Fly(0.1f);
    EXPECT_TRUE(m_Mount.calls.empty());
    target.SetPosition(tVec3{55, 5, 0});
    Fly(0.1f);
    EXPECT_EQ(m_Mount.calls, std::vector<std::string>{"move 55,5 g1 00000"});
    Arrive();
    // Drops the fly-past move issued by the arrival, so the list stays empty only if the target's
    // new position is ignored.
    m_Mount.calls.clear();
    target.SetPosition(tVec3{60, 5, 0});
    Fly(0.1f);
    EXPECT_TRUE(m_Mount.calls.empty());
}

TEST_F(AirPlaneExecutor, ADeadTargetEndsTheRunUnlessItsWreckHoldsOrTheAIHasAnother)
{
    cEntity soldier;
    struct Case
    {
        const char* name;
        bool wreck;
        int32_t flags;
        cEntity* next;
        bool goesOn;
    };
    // Flag 2 keeps the run on its target: it lasts while the wreck has health, and ends without it
    // even though the AI offers the soldier. Without the flag the run goes on only if the AI names
    // another entity.
    const Case cases[] = {
        {"wreck with health", true, 2, nullptr, true},
        {"dead, keep target", false, 2, &soldier, false},
        {"dead, AI has another", false, 0, &soldier, true},
        {"dead, AI has none", false, 0, nullptr, false},
    };
    for (const Case& c : cases)
    {
        m_Executor->GoToState(new cSTATE_StandBy);
        m_Pilot.dead = {&m_Tank};
        m_Mount.vehicles.clear();
        if (c.wreck)
        {
            tVehicleDamageFacts& facts = m_Mount.vehicles[&m_Tank];
            facts.HasReceiver = facts.WreckHealth = true;
        }
        m_Pilot.pilot.next = c.next;
        cAttackTarget target(&m_Tank, kTargetLocationWhole);
        Attack(target, c.flags);
        Fly(0.1f);
        EXPECT_EQ(PlaneState(), c.goesOn ? 6 : 0) << c.name;
        if (c.goesOn && c.next != nullptr)
        {
            // The caller's own target object is changed to the new entity; it is not replaced by
            // another one.
            EXPECT_EQ(target.GetEntity(), c.next) << c.name;
        }
        m_Executor->GoToState(new cSTATE_StandBy);
    }
}

TEST_F(AirPlaneExecutor, APositionTargetBecomesTheAIsEntityAtTheNextPass)
{
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target);
    Arrive();
    // Set between the two arrivals: the first starts the fly-past, the second begins the next
    // approach, and that is where the AI's entity is taken over.
    m_Pilot.pilot.next = &m_Tank;
    Arrive();
    EXPECT_EQ(target.GetType(), kAttackTargetEntity);
    EXPECT_EQ(target.GetEntity(), &m_Tank);
    EXPECT_EQ(Run()->GetBombState(), 1);
}

TEST_F(AirPlaneExecutor, AFinishedMoveGoesStraightToStandByWithoutStopping)
{
    auto* move = new cCmdMove;
    move->SetPos(tVec3{40, 0, 0});
    m_Executor->PostCommand(move, kAddAndRun);
    ASSERT_EQ(PlaneState(), 3);
    Arrive();
    Fly(0.1f);
    EXPECT_EQ(PlaneState(), 0);
}

TEST_F(AirPlaneExecutor, TheWaitAsksTheAINothing)
{
    auto* wait = new cCmdWait;
    wait->SetTime(0.25f);
    m_Executor->PostCommand(wait, kAddAndRun);
    ASSERT_EQ(PlaneState(), 26);
    // Forgets requests made while the order was taken, so only those of the update count.
    m_Pilot.pilot.requests.clear();
    Fly(0.1f);
    EXPECT_TRUE(m_Pilot.pilot.requests.empty());
    // The wait of 0.25 is still short at 0.2 and over at 0.3, hence three steps in all.
    Fly(0.1f);
    Fly(0.1f);
    EXPECT_EQ(PlaneState(), 0);
}

// The last pass of a one-pass run ends while a queue run is in progress: the next order's move is issued
// inside it and the plane, already there, arrives at once. That run goes on to stand by; no second queue
// run starts inside it, which would offer the order in hand again and issue its move twice.
TEST_F(AirPlaneExecutor, ASinglePassEndingInsideAQueueRunLeavesTheQueueToThatRun)
{
    cAttackTarget target(tVec3{50, 0, 0});
    Attack(target, 4);
    m_Mount.position = tVec3{50, 0, 100};
    Arrive();
    ASSERT_NE(Run(), nullptr);
    ASSERT_EQ(Run()->GetBombState(), 2);
    int32_t arrivals = 0;
    m_Mount.onMove = [&] {
        // Only the first move arrives at once; answering later ones too could nest arrivals
        // without end.
        if (++arrivals == 1)
            Arrive();
    };
    auto* queued = new cCmdMove;
    queued->SetPos(tVec3{150, 0, 0});
    m_Executor->PostCommand(queued, kAddQueueOnly);
    auto* next = new cCmdMove;
    next->SetPos(tVec3{-40, 0, 0});
    m_Executor->PostCommand(next, kAddAndRun);
    // The hook refers to a local counter while the mount belongs to the fixture, so it is removed
    // before the test body ends.
    m_Mount.onMove = nullptr;
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(std::count(m_Mount.calls.begin(), m_Mount.calls.end(), "move -40,0 g0 00000"), 1);
    Fly(0.1f);
    EXPECT_EQ(PlaneState(), 0);
}
