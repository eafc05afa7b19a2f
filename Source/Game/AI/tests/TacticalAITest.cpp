/*
 * Checks how the tactical AI runs its tasks, picks tactics and fills squads. A task handed to
 * AddTask may gather free units into its squad, chooses a tactic from its template by score and
 * takes the plan that tactic makes; Update then runs the plans of the listed tasks. A finished
 * task leaves the list at once but is deleted by Update, so the tests hold tasks through
 * tObjectRef, which reads null once the object is gone. Probe tactics and plans write to a shared
 * log that shows the order of updates.
 */
#include "Source/Game/AI/tests/TacticalTestSupport.h"

#include "Libs/Objects/Random.h"

namespace
{
using namespace TacticalTest;

// Three probe tasks of one template with one tactic, each with a plan named after it.
class cTaskListTest : public cTacticalTest
{
protected:
    void SetUp() override
    {
        cTacticalTest::SetUp();
        // The constructor registers the tactic in m_Base, which is how tasks of that template come
        // to choose it.
        m_Tactic = new cProbeTactic(&m_Base, 0.5f);
        m_Tactic->Log = &m_Log;
    }
    void TearDown() override
    {
        // The computer player goes first, while the tactic that made its tasks' plans still
        // exists.
        cTacticalTest::TearDown();
        delete m_Tactic;
    }
    cProbeTask* Add(const char* name)
    {
        // Must be set before AddTask, which has the tactic make the plan: the plan copies the
        // name, so a later Add leaves earlier plans alone.
        m_Tactic->Name = name;
        auto* task = new cProbeTask(Tactical(), nullptr, &m_Base);
        Tactical()->AddTask(task);
        return task;
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        // Whatever is neither m_T1 nor m_T2 counts as T3, so the test can hold T3 by a reference
        // that notices its deletion.
        for (int32_t i = 0; i < Tactical()->GetTaskCount(); ++i)
            names.push_back(Tactical()->GetTaskAt(i) == m_T1 ? "T1" : Tactical()->GetTaskAt(i) == m_T2 ? "T2" : "T3");
        return names;
    }

    cTaskBase m_Base;
    cProbeTactic* m_Tactic = nullptr;
    std::vector<std::string> m_Log;
    cProbeTask* m_T1 = nullptr;
    cProbeTask* m_T2 = nullptr;
};

TEST_F(cTaskListTest, NewestTaskComesFirstAndAFinishInsideTheLoopMovesTheLastForward)
{
    m_T1 = Add("T1");
    m_T2 = Add("T2");
    tObjectRef<cTask> t3(Add("T3"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"T3", "T2", "T1"}));
    EXPECT_FLOAT_EQ(t3->GetUtility(), 0.5f);
    Tactical()->Update(0.1f);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"T3", "T2", "T1"}));

    // T3 finishes during the pass: T1 takes its place and is first updated in the next pass.
    dynamic_cast<cProbePlan*>(t3->GetPlan())->FinishOnUpdate = true;
    m_Log.clear();
    // T3 logs its name, then finishes at index 0; T1 moves there from the end, and the loop goes
    // on at index 1 with T2, so T1 misses this pass.
    Tactical()->Update(0.1f);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"T3", "T2"}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"T1", "T2"}));
    // The finished task was deleted once the pass was over.
    EXPECT_EQ(t3.Get(), nullptr);
    m_Log.clear();
    Tactical()->Update(0.1f);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"T1", "T2"}));
}

TEST_F(cTaskListTest, ATaskNoTacticCanCarryOutFinishesFailedAtOnce)
{
    // With no tactic registered there is nothing to choose, so AddTask ends the task with result 0
    // and no plan.
    cTaskBase empty;
    tObjectRef<cTask> task(new cProbeTask(Tactical(), nullptr, &empty));
    Tactical()->AddTask(task.Get());
    EXPECT_EQ(task->GetResult(), 0);
    EXPECT_EQ(task->GetPlan(), nullptr);
    EXPECT_EQ(Tactical()->GetTaskCount(), 0);
    // The failed task is already off the list but existed until here, which is why its result
    // could still be read.
    Tactical()->Update(0.1f);
    EXPECT_EQ(task.Get(), nullptr);
}

TEST_F(cTaskListTest, APlanThatReplansInItsOwnUpdateLivesUntilThePassIsOver)
{
    m_T1 = Add("T1");
    // Interrupt (re-plan) from inside the update: the running plan must survive its own replacement.
    struct cReplanner : cPlan
    {
        explicit cReplanner(cTask* task) : cPlan(task) {}
        void Update(float) override
        {
            // This gives the task a new plan while the old one is still running. The write to
            // Updates below would touch freed memory if the old plan were deleted on the spot.
            Interrupt();
            ++Updates;
        }
        int32_t Updates = 0;
    };
    auto* plan = new cReplanner(m_T1);
    tObjectRef<cPlan> kept(plan);
    // Takes the place of the probe plan that AddTask made.
    m_T1->SetPlan(plan);
    Tactical()->Update(0.1f);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_NE(m_T1->GetPlan(), nullptr);
}

TEST_F(cTaskListTest, FinishInterruptsThePlanOnlyWhileItIsActive)
{
    struct cCountingPlan : cPlan
    {
        cCountingPlan(cTask* task, int32_t* interrupts) : cPlan(task), Interrupts(interrupts) {}
        // Counts without re-planning, so the number is that of the calls Finish makes.
        void Interrupt() override { ++*Interrupts; }
        int32_t* Interrupts;
    };
    for (const bool active : {false, true})
    {
        int32_t interrupts = 0;
        tObjectRef<cTask> task(Add("T1"));
        auto* plan = new cCountingPlan(task.Get(), &interrupts);
        task->SetPlan(plan);
        plan->SetActive(active);
        task->Finish(1, false);
        EXPECT_EQ(interrupts, active ? 1 : 0) << active;
        // Collects the finished task while the counter its plan points to is still in scope.
        Tactical()->Update(0.1f);
    }
}

// The draws the choice will make, replayed from the generator's state.
std::vector<int32_t> NextDraws(int32_t n)
{
    const int32_t seed = GetRandomSeed(1);
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < n; ++i)
        draws.push_back(GetRandomInt(1, 0, 1000));
    // Puts the generator back, so the code under test makes the very draws returned here.
    SetRandomSeed(1, seed);
    return draws;
}

TEST_F(cTacticalTest, TacticChoiceMixesFitnessAndOneDrawPerTactic)
{
    struct tCase
    {
        float weight;
        float fitnessA;
        float fitnessB;
    };
    // With weight 0.1 and fitness 0.5 each, draws of 700 and 300 would score 0.45 + 0.07 = 0.52
    // against 0.48. Weight 1 ignores fitness, and weight 0 ignores the draws.
    for (const tCase& c : {tCase{0.1f, 0.5f, 0.5f}, tCase{1.0f, 0.9f, 0.1f}, tCase{0.0f, 0.5f, 0.5f}, tCase{0.0f, 0.4f, 0.6f}}) {
        SCOPED_TRACE(c.weight);
        cTaskBase base;
        base.SetTaskFitnessRandomWeight(c.weight);
        cProbeTactic a(&base, c.fitnessA);
        cProbeTactic b(&base, c.fitnessB);
        cProbeTask task(nullptr, nullptr, &base);
        // Two draws are for the tactics; the third shows where the generator must stand
        // afterwards, even at weight 0.
        const std::vector<int32_t> draws = NextDraws(3);
        const float scoreA = (1.0f - c.weight) * c.fitnessA + c.weight * float(draws[0]) * 0.001f;
        const float scoreB = (1.0f - c.weight) * c.fitnessB + c.weight * float(draws[1]) * 0.001f;
        // On equal scores, as in the third case, the tactic registered first wins.
        EXPECT_EQ(task.ChooseTactic(), scoreB > scoreA ? &b : &a);
        // Exactly one draw per tactic.
        EXPECT_EQ(GetRandomInt(1, 0, 1000), draws[2]);
    }
    // A tactic scoring 0 is never chosen.
    cTaskBase base;
    base.SetTaskFitnessRandomWeight(0.0f);
    cProbeTactic zero(&base, 0.0f);
    cProbeTask task(nullptr, nullptr, &base);
    EXPECT_EQ(task.ChooseTactic(), nullptr);
}

TEST_F(cTacticalTest, FinishReleasesTheLivingUnitsOfAnUnlockedSquadOnly)
{
    struct tCase
    {
        int32_t result;
        bool release;
        bool locked;
        bool kept;
    };
    // Units go free only when release is asked for and the squad is unlocked; the third case asks,
    // but its lock keeps them.
    for (const tCase& c : {tCase{1, true, false, false}, tCase{0, false, false, true}, tCase{1, true, true, true}}) {
        cAISquadObject* squad = Squad(4, c.locked);
        auto* task = new cMoveTask(Tactical(), {50.0f, 50.0f, 0.0f}, 0, squad, nullptr);
        Tactical()->AddTask(task);
        // An unlocked squad also gathered the team's free units.
        const int32_t living = squad->GetUnitCount(true);
        // Copied before Finish, which can empty the squad. The count need not be 4: the second
        // round can gather the soldiers the first one released.
        std::vector<cEntity*> units;
        for (int32_t i = 0; i < living; ++i)
            units.push_back(squad->GetUnitAt(i));
        task->Finish(c.result, c.release);
        EXPECT_EQ(task->GetResult(), c.result);
        EXPECT_EQ(squad->GetUnitCount(true), c.kept ? living : 0);
        EXPECT_EQ(squad->GetTask(), nullptr);
        // The unit's own link must agree with the squad's list, or a released unit could not be
        // gathered again.
        for (cEntity* unit : units)
            EXPECT_EQ(AI(unit)->GetSquad() == nullptr, !c.kept);
        Tactical()->Update(0.1f);
    }
}

TEST_F(cTacticalTest, GatheringTakesTheTeamsFreeUnitsUnlessTheSquadIsLocked)
{
    cSoldier* free = Unit({30.0f, 30.0f, 0.0f});
    cSoldier* foreign = Unit({32.0f, 30.0f, 0.0f}, 3);
    cAISquadObject* other = Squad(1);
    cSoldier* taken = dynamic_cast<cSoldier*>(other->GetUnitAt(0));
    // A task made without a squad owns the one it makes.
    tObjectRef<cTask> task(new cMoveTask(Tactical(), {50.0f, 50.0f, 0.0f}, 0, nullptr, nullptr));
    EXPECT_TRUE(task->GetOwnsSquad());
    tObjectRef<cAISquadObject> own(dynamic_cast<cAISquadObject*>(task->GetSquad()));
    Tactical()->AddTask(task.Get());
    EXPECT_EQ(AI(free)->GetSquad(), own.Get());
    EXPECT_EQ(AI(foreign)->GetSquad(), nullptr);
    EXPECT_EQ(AI(taken)->GetSquad(), other);

    // Placed after the first task gathered, so it is still free when the locked squad's task is
    // added.
    cSoldier* later = Unit({34.0f, 30.0f, 0.0f});
    cAISquadObject* locked = Squad(0, true);
    Tactical()->AddTask(new cMoveTask(Tactical(), {50.0f, 50.0f, 0.0f}, 0, locked, nullptr));
    EXPECT_EQ(AI(later)->GetSquad(), nullptr);

    // Finishing and collecting the task deletes the squad it owned.
    task->Finish(1, true);
    Tactical()->Update(0.1f);
    EXPECT_EQ(task.Get(), nullptr);
    EXPECT_EQ(own.Get(), nullptr);
    EXPECT_EQ(AI(free)->GetSquad(), nullptr);
}

TEST_F(cTacticalTest, SquadsAreFoundByTheirParametersNameExactly)
{
    cAISquadObject* alpha = Squad(1);
    // The parameters stand on team 3 while the tactical AI plays team 2; the squad is found all
    // the same, by name alone.
    Params(alpha, "Alpha", 3);
    EXPECT_EQ(Tactical()->FindSquadByName(cString("Alpha")), alpha);
    // Neither a different case nor a mere prefix matches.
    EXPECT_EQ(Tactical()->FindSquadByName(cString("alpha")), nullptr);
    EXPECT_EQ(Tactical()->FindSquadByName(cString("Alph")), nullptr);
}

TEST_F(cTacticalTest, ThePlanOfASquadWithoutLivingUnitsFailsItsTask)
{
    cAISquadObject* squad = Squad(0);
    cTaskBase base;
    // Makes a plain cPlan, so that the base class's own defaults and Update are what is tested.
    struct cBasePlanTactic : cTactic
    {
        explicit cBasePlanTactic(cTaskBase* b) { RegisterIn(b); }
        cPlan* CreatePlan(cTask* task) override { return new cPlan(task); }
    } tactic(&base);
    tObjectRef<cTask> task(new cProbeTask(Tactical(), squad, &base));
    Tactical()->AddTask(task.Get());
    cPlan* plan = task->GetPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->GetActive());
    EXPECT_EQ(plan->GetFiringBehavior(), 3);
    EXPECT_EQ(plan->GetMovementBehavior(), 3);
    EXPECT_EQ(plan->GetSyncTargetsBehavior() + plan->GetDestroyEmptyBehavior() + plan->GetUnmountBehavior() +
                  plan->GetMountBehavior(), 0);
    // The plan finds no living unit and finishes the task, which the same pass deletes, before the
    // local tactic and template go out of scope.
    Tactical()->Update(0.1f);
    EXPECT_EQ(task.Get(), nullptr);
    // A plan made by class name has no task and is not active.
    cObject* byName = cClassRegistry::FindClass(cString("cPlan"))->CreateInstance();
    EXPECT_FALSE(dynamic_cast<cPlan*>(byName)->GetActive());
    byName->Delete();
}

TEST_F(cTacticalTest, TheAbstractAttackClassesAreNotMadeByName)
{
    // The classes are registered, so FindClass gives a descriptor, but that descriptor makes no
    // instance.
    for (const char* name : {"cAttackTask", "cAttackTaskBase", "cTask", "cTaskBase", "cTactic"})
        EXPECT_EQ(cClassRegistry::FindClass(cString(name))->CreateInstance(), nullptr) << name;
    // Tasks made by name own a squad and see their kind's one tactic.
    for (const char* name : {"cMoveTask", "cAttackPosTask", "cHelpTask", "cRetreatTask"}) {
        auto* task = dynamic_cast<cTask*>(cClassRegistry::FindClass(cString(name))->CreateInstance());
        ASSERT_NE(task, nullptr) << name;
        EXPECT_TRUE(task->GetOwnsSquad());
        ASSERT_NE(task->GetBase(), nullptr);
        EXPECT_EQ(task->GetBase()->GetTactics().GetCount(), 1) << name;
        // These tasks were never added to a tactical AI, so no pass would collect them.
        task->Delete();
    }
}
} // namespace
