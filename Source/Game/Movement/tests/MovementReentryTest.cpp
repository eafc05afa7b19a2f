// Units that answer a report by calling back into the movement service: released, re-ordered or killed
// inside their own report or another member's. Nothing runs on freed memory (the sanitizer build checks)
// and the grids hold no stray stamp once every unit is gone.
#include <gtest/gtest.h>

#include <memory>

#include "Source/Game/Movement/tests/MovementDriveSupport.h"

using MovementTest::cMovementDrive;
using MovementTest::cRecordingUnit;
using MovementTest::DerivedStampTotal;

namespace
{
// What a unit does from inside a report it hears. The first three act on the unit itself, the last
// two on another one that the service may still be about to visit.
enum class Answer
{
    Release,
    Reorder,
    Kill,
    KillOther,
    ReleaseOther,
};

class MovementReentry : public cMovementDrive
{
protected:
    // The answer runs once, on the first report of the kind.
    void AnswerOnce(cRecordingUnit& unit, int32_t kind, Answer answer, cRecordingUnit* other)
    {
        // The closure outlives this call, so the flag is held by a shared pointer captured by
        // value; copies of the closure then share one flag.
        auto done = std::make_shared<bool>(false);
        unit.Action = [this, kind, answer, other, done](cRecordingUnit& self, int32_t heard) {
            if (*done || heard != kind)
                return;
            *done = true;
            // The flag is set before the answer runs. If the answer raises the same report again,
            // that call returns at once and does not recurse.
            switch (answer)
            {
            case Answer::Release:
                m_Manager->ReleaseActorMovement(self.Actor(), true);
                break;
            case Answer::Reorder:
                Order({&self}, tVec2{50.5f, 10.5f});
                break;
            case Answer::Kill:
                // Kill takes the actor away but leaves the recording unit, whose Actor() is null
                // from then on. Tests can therefore still read what it heard.
                self.Kill();
                break;
            case Answer::KillOther:
                other->Kill();
                break;
            case Answer::ReleaseOther:
                m_Manager->ReleaseActorMovement(other->Actor(), true);
                break;
            }
        };
    }
    // The stamps must be gone as soon as the units are, before another tick, while the groups get
    // a short run to dissolve.
    void ExpectCleanAfterAllLeave()
    {
        Run(1.0f);
        m_Units.clear();
        EXPECT_EQ(DerivedStampTotal(*m_Manager), 0);
        Run(0.2f);
        EXPECT_EQ(m_Manager->GetGroupCount(), 0);
        EXPECT_EQ(m_Manager->GetActorCount(), 0);
    }
};

const char* AnswerName(Answer answer)
{
    switch (answer)
    {
    case Answer::Release:
        return "released";
    case Answer::Reorder:
        return "re-ordered";
    case Answer::Kill:
        return "killed";
    case Answer::KillOther:
        return "kills the next member";
    case Answer::ReleaseOther:
        return "releases the next member";
    }
    return "";
}
} // namespace

// Two kinds of report, five answers and three members make 30 rounds, so the answer comes from the
// first, the middle and the last member of the group.
TEST_F(MovementReentry, AMemberAnsweringItsPathOrSpeedReportLeavesTheServiceSound)
{
    const int32_t kinds[] = {kActorPathChanged, kActorSpeedChanged};
    const Answer answers[] = {Answer::Release, Answer::Reorder, Answer::Kill, Answer::KillOther, Answer::ReleaseOther};
    for (int32_t kind : kinds)
        for (Answer answer : answers)
            for (int32_t who = 0; who < 3; ++who)
            {
                SCOPED_TRACE(testing::Message() << "member " << who << " " << AnswerName(answer) << " on kind " << kind);
                m_Units.clear();
                MakeManager();
                std::vector<cRecordingUnit*> units;
                for (int32_t i = 0; i < 3; ++i)
                    units.push_back(&AddUnit(tVec2{5.5f + 3.0f * float(i), 5.5f}));
                // The next member, wrapping round, is the target of the answers that hit another.
                // With who 0 the target is 1, and 2 is the bystander whose path is checked below.
                AnswerOnce(*units[size_t(who)], kind, answer, units[size_t((who + 1) % 3)]);
                Order(units, tVec2{40.5f, 40.5f});
                Run(1.5f);
                // The others still got their paths.
                const int32_t other = (who + 2) % 3;
                if (answer != Answer::KillOther)
                {
                    EXPECT_GE(units[size_t(other)]->Count(kActorPathChanged), 1);
                }
                ExpectCleanAfterAllLeave();
            }
}

TEST_F(MovementReentry, AWaitingUnitKilledOrReleasedInItsWaypointReportLeavesNothingBehind)
{
    for (const Answer answer : {Answer::Kill, Answer::Release, Answer::KillOther})
    {
        SCOPED_TRACE(AnswerName(answer));
        m_Units.clear();
        MakeManager();
        // The test calls the steps itself, with no time passing, so that the waypoint report comes
        // at a known point.
        DriveByHand();
        cRecordingUnit& walker = AddUnit(tVec2{5.5f, 20.5f});
        cRecordingUnit& blocker = AddUnit(tVec2{8.5f, 20.5f});
        AnswerOnce(walker, kActorWaypoint, answer, &blocker);
        Order({&walker}, tVec2{40.5f, 20.5f});
        Order({&blocker}, tVec2{8.5f, 20.5f});
        m_Manager->FormGroups(0.0f);
        for (int32_t i = 0; i < m_Manager->GetGroupCount(); ++i)
            m_Manager->GetGroup(i)->AssignGoals(0.0f);
        // The blocker has an agent only once its order has been taken up, so the hold follows the
        // forming of groups and the goals.
        blocker.Agent()->SetHold(true);
        for (int32_t i = 0; i < 10; ++i)
            m_Manager->Tick(0.0f);
        // Ten ticks must bring one waypoint report, also in the round where the walker lives on
        // and just the blocker is killed.
        EXPECT_EQ(walker.Count(kActorWaypoint), 1);
        if (answer != Answer::KillOther)
        {
            EXPECT_EQ(walker.Agent(), nullptr);
        }
        m_Units.clear();
        EXPECT_EQ(DerivedStampTotal(*m_Manager), 0);
        EXPECT_EQ(m_Manager->GetGroupCount(), 0);
    }
}

TEST_F(MovementReentry, AnActorDestroyedInItsRunOverReportOrKillingItsRunner)
{
    for (const bool killRunner : {false, true})
    {
        SCOPED_TRACE(killRunner ? "the victim kills the runner" : "the victim dies");
        m_Units.clear();
        MakeManager();
        DriveByHand();
        cRecordingUnit& runner = AddUnit(tVec2{20.5f, 20.5f});
        std::vector<cRecordingUnit*> victims;
        for (const float dy : {-1.0f, 1.0f})
        {
            cRecordingUnit& victim = AddUnit(tVec2{20.5f, 20.5f + dy});
            // The footprint is lifted before the side and the run-over mark change and laid again
            // afterwards. A stamp has to be lifted with the side it was laid with, or the counters
            // of both sides would be wrong.
            victim.Actor()->LiftFootprint();
            victim.Actor()->SetCanBeRunOver(true);
            victim.Actor()->SetSide(1);
            victim.Actor()->UpdateFootprint();
            AnswerOnce(victim, kActorRunOver, killRunner ? Answer::KillOther : Answer::Kill, &runner);
            victims.push_back(&victim);
        }
        // The runner is ordered to the spot where it stands, between the two victims at y 19.5 and
        // 21.5.
        Order({&runner}, tVec2{20.5f, 20.5f});
        m_Manager->FormGroups(0.0f);
        m_Manager->GetGroup(0)->AssignGoals(0.0f);
        m_Manager->Tick(0.0f);
        m_Manager->Tick(0.0f);
        if (killRunner)
        {
            EXPECT_EQ(runner.Actor(), nullptr);
            // The runner died in the first report: the second victim was never reached.
            EXPECT_EQ(victims[1]->Count(kActorRunOver), 0);
        }
        else
        {
            // The first victim is destroyed in its own report and the service must still go on to
            // the second, which answers in the same way.
            EXPECT_EQ(victims[0]->Actor(), nullptr);
            EXPECT_EQ(victims[1]->Actor(), nullptr);
        }
        m_Units.clear();
        EXPECT_EQ(DerivedStampTotal(*m_Manager), 0);
        EXPECT_EQ(m_Manager->GetGroupCount(), 0);
    }
}
