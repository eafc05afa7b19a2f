/*
 * Exercises the plans behind squad tasks: march, attack position, retreat and help. Tests usually
 * build a squad, add a task to the tactical AI and step it with Update, which makes the plan issue
 * orders to the units. No unit has to travel: emptying a queue with ClearOrders stands for an
 * order carried out, and the next Update moves the plan on. Each finished task is recognised by
 * its tObjectRef reading null, so the order of Update, ClearOrders and Update matters throughout.
 */
#include "Source/Game/AI/tests/TacticalTestSupport.h"

#include <cmath>

#include "Libs/Objects/MessageParameter.h"

namespace
{
using namespace TacticalTest;

class cSquadPlansTest : public cTacticalTest
{
protected:
    // The squad's message as the squad sends it: under the squad class, from its parameters.
    static void Announce(cAISquadObject* squad, int32_t number)
    {
        // Every announced message carries this same float as its value, so a listener that expects
        // an enemy in the value must cope with something that is not one. It lives on the stack
        // and is gone once Dispatch returns.
        tMessageParameter<float> placeholder(666.666f);
        GetMessageManager()->Dispatch(squad->GetSquadParams(), cAISquadObject::GetMessageClassId(), number, cString(),
                                      &placeholder);
    }
    // Returns a bare pointer to a task already added to the tactical AI. Callers that step the AI
    // keep it in a tObjectRef, because the task disappears when the march is done.
    cMoveTask* March(cAISquadObject* squad, int32_t flags)
    {
        auto* task = new cMoveTask(Tactical(), {80.0f, 20.0f, 0.0f}, flags, squad, nullptr);
        Tactical()->AddTask(task);
        return task;
    }
};

TEST_F(cSquadPlansTest, TheMarchCarriesTheMoveFlagsOfThePlansOptions)
{
    struct tCase
    {
        int32_t flags;
        int32_t moveFlags;
    };
    // Option 2 yields 0x10 and option 4 yields 0x40, so 6, which is 2 | 4, must yield 0x50.
    // Options 1 and 8 add nothing to the move flags.
    for (const tCase& c : {tCase{6, 0x50}, tCase{1, 0}, tCase{2, 0x10}, tCase{4, 0x40}, tCase{8, 0}}) {
        // The offset gives each case its own row, for example 26 for flags 6, since squads of
        // earlier cases are still on the map.
        cAISquadObject* squad = Squad(2, true, 20.0f + float(c.flags));
        tObjectRef<cTask> task(March(squad, c.flags));
        // Adding the task creates the plan but leaves it in state 0; the orders come with the
        // first Update.
        EXPECT_EQ(dynamic_cast<cMovePlan*>(task->GetPlan())->GetState(), 0);
        Tactical()->Update(0.1f);
        for (int32_t i = 0; i < 2; ++i) {
            cCmdMove* move = MoveAt(squad->GetUnitAt(i), 0);
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(move->GetCmdFlags(), c.moveFlags) << c.flags;
            EXPECT_EQ(move->GetStoredQueuing(), kQueuingAppend);
            EXPECT_EQ(move->GetPos().x, 80.0f);
        }
        // Done once every unit has run out of orders.
        Tactical()->Update(0.1f);
        // The moves are still queued here, so a second Update must leave the march running, with
        // its result at -1.
        EXPECT_EQ(task->GetResult(), -1);
        ClearOrders(squad);
        Tactical()->Update(0.1f);
        EXPECT_EQ(task.Get(), nullptr);
    }
}

TEST_F(cSquadPlansTest, TheTasksPlanDecidesFiringAndMovementBeforeTheParametersAndTheUnit)
{
    cAISquadObject* squad = Squad(1, true);
    cSquadParams* params = Params(squad, "Golf");
    params->SetFiringBehavior(1);
    params->SetMovementBehavior(1);
    auto* unit = dynamic_cast<cActorEntity*>(squad->GetUnitAt(0));
    ASSERT_NE(unit, nullptr);
    // With no task the unit falls back on the squad parameters, both set to 1 above.
    EXPECT_EQ(unit->GetEffectiveFiringBehavior(), 1);
    EXPECT_EQ(unit->GetEffectiveMovementBehavior(), 1);
    // The march's plan fires at will and moves freely.
    tObjectRef<cTask> task(March(squad, 6));
    // No Update is needed from here on: the plan exists as soon as the task is added, and the
    // unit's effective behaviours follow it at once.
    ASSERT_NE(task->GetPlan(), nullptr);
    EXPECT_EQ(unit->GetEffectiveFiringBehavior(), 2);
    EXPECT_EQ(unit->GetEffectiveMovementBehavior(), 2);
    // A retreat that flees without firing holds fire and position; the three others stay the parameters'.
    params->SetRetreatStyle(1);
    // A value the retreat plan does not decide, set so that the last check can tell the
    // parameter's 2 from a plan's 0.
    params->SetUnmountBehavior(2);
    // Added while the march is still referenced, so the effective values must switch from the
    // march's 2 to the retreat's 0.
    tObjectRef<cTask> retreat(new cRetreatTask(Tactical(), squad, nullptr));
    Tactical()->AddTask(retreat.Get());
    EXPECT_EQ(unit->GetEffectiveFiringBehavior(), 0);
    EXPECT_EQ(unit->GetEffectiveMovementBehavior(), 0);
    EXPECT_EQ(unit->GetEffectiveUnmountBehavior(), 2);
}

TEST_F(cSquadPlansTest, BeginCombatEngagesTheStrongestKnownEnemyOrOnlyHalts)
{
    cAISquadObject* squad = Squad(2, true);
    Params(squad, "Charlie");
    // Option 1 makes the march react to combat messages; the end of this test takes it away again.
    tObjectRef<cTask> task(March(squad, 1));
    auto* plan = dynamic_cast<cMovePlan*>(task->GetPlan());
    Tactical()->Update(0.1f);
    // Empties the march orders, so that whatever is queued after the message can only come from
    // the message.
    ClearOrders(squad);

    // No member knows an enemy: the placeholder is never taken for one; the squad only stops marching.
    Announce(squad, kSquadMsgBeginCombat);
    // State 2 is the plan in combat, state 1 the plan marching; the two messages switch between
    // them without an Update.
    EXPECT_EQ(plan->GetState(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const std::vector<tQMessageBase*> orders = Orders(squad->GetUnitAt(i));
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0]->GetMessage(), kCmdStop);
    }
    ClearOrders(squad);
    Tactical()->Update(0.1f);
    // In combat an empty queue does not count as arrival: the same Update that would end a march
    // leaves this task running.
    EXPECT_EQ(task->GetResult(), -1);

    // The end of combat appends the march again.
    Announce(squad, kSquadMsgEndCombat);
    EXPECT_EQ(plan->GetState(), 1);
    ASSERT_NE(MoveAt(squad->GetUnitAt(1), 0), nullptr);
    EXPECT_EQ(MoveAt(squad->GetUnitAt(1), 0)->GetStoredQueuing(), kQueuingAppend);

    // With an enemy known the whole squad is sent to it, replacing its queue.
    cSoldier* enemy = Unit({40.0f, 30.0f, 0.0f}, 3);
    auto* record = new cEnemyUnit;
    record->SetUnit(enemy);
    // Only the first member learns of the enemy, yet both members must receive the engage order
    // below.
    AI(squad->GetUnitAt(0))->AddEnemy(record, -1);
    Announce(squad, kSquadMsgBeginCombat);
    for (int32_t i = 0; i < 2; ++i) {
        cCmdMove* engage = MoveAt(squad->GetUnitAt(i), 0);
        ASSERT_NE(engage, nullptr);
        EXPECT_EQ(engage->GetCmdFlags(), 8);
        EXPECT_EQ(engage->GetPos().x, 40.0f);
        // A single order proves the replacement: the march appended at the end of combat would
        // otherwise still be queued behind it.
        EXPECT_EQ(Orders(squad->GetUnitAt(i)).size(), 1u);
    }
    // The AI took the record and lets it go.
    AI(squad->GetUnitAt(0))->RemoveEnemy(0);

    // Options without combat reaction drop the listeners at once.
    plan->SetFlags(0);
    Announce(squad, kSquadMsgEndCombat);
    EXPECT_EQ(plan->GetState(), 2);
}

TEST_F(cSquadPlansTest, AttackPositionLetsOnlyALockedSquadMoveFreelyAtTheEnd)
{
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        cAISquadObject* squad = Squad(2, locked, locked ? 20.0f : 40.0f);
        // Taken before the task runs, so the final checks reach the units without going through
        // the squad's list.
        std::vector<cEntity*> units{squad->GetUnitAt(0), squad->GetUnitAt(1)};
        auto* task = new cAttackPosTask(Tactical(), squad, nullptr);
        task->SetTargetPos({70.0f, 70.0f, 0.0f});
        tObjectRef<cTask> kept(task);
        Tactical()->AddTask(task);
        Tactical()->Update(0.1f);
        ASSERT_NE(MoveAt(units[0], 0), nullptr);
        EXPECT_EQ(MoveAt(units[0], 0)->GetPos().x, 70.0f);
        ClearOrders(squad);
        Tactical()->Update(0.1f);
        EXPECT_EQ(kept.Get(), nullptr);
        for (cEntity* unit : units) {
            const std::vector<tQMessageBase*> orders = Orders(unit);
            // The order of the tests matters: the size guards orders[0], and the message number
            // guards the cast, whose result is dereferenced unchecked. For the unlocked squad any
            // other queue, an empty one included, counts as false.
            const bool moveFreely = orders.size() == 1 && orders[0]->GetMessage() == kCmdSetMovementBehavior &&
                                    dynamic_cast<cCmdSetMovementBehavior*>(orders[0])->GetMovementBehavior() == 2;
            EXPECT_EQ(moveFreely, locked);
        }
    }
}

TEST_F(cSquadPlansTest, RetreatWaitsBySquareRootOfStrengthThenMovesWithTheBorderFlag)
{
    cAISquadObject* squad = Squad(1, true);
    cSquadParams* params = Params(squad, "Delta");
    cEntity* unit = squad->GetUnitAt(0);
    const float strength = AI(unit)->GetStrength();
    // The parameter is derived from the strength; with a strength of 0 the ratio would be 0 / 0
    // instead of 4.
    ASSERT_GT(strength, 0.0f);
    params->SetRetreatStyle(3);
    // Strength over the parameter is 4: a wait of 2 seconds.
    params->SetRetreatStyleParam(strength / 4.0f);
    params->SetRetreatTarget(1);
    // Just inside the border strip in x and halfway up in y, so only the x coordinate can earn the
    // 0x40 expected of the move.
    params->SetRetreatTargetPos({m_World->GetBorderWidth() - 0.01f, m_World->GetSize().y / 2.0f, 0.0f});
    tObjectRef<cTask> task(new cRetreatTask(Tactical(), squad, nullptr));
    Tactical()->AddTask(task.Get());
    EXPECT_EQ(task->GetPlan()->GetFiringBehavior(), 2);
    EXPECT_EQ(task->GetPlan()->GetMovementBehavior(), 0);
    Tactical()->Update(0.1f);
    auto* wait = dynamic_cast<cCmdWait*>(Orders(unit).at(0));
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->GetTime(), 2.0f);
    auto* role = dynamic_cast<cRetreatRole*>(AI(unit)->GetRoleRef().Get());
    ASSERT_NE(role, nullptr);
    // The role steps through 1 waiting, 2 moving and 3 arrived. Each step needs the unit's queue
    // empty and then one Update.
    EXPECT_EQ(role->GetState(), 1);
    ClearOrders(unit);
    Tactical()->Update(0.1f);
    EXPECT_EQ(role->GetState(), 2);
    ASSERT_NE(MoveAt(unit, 0), nullptr);
    EXPECT_EQ(MoveAt(unit, 0)->GetCmdFlags(), 0x40);
    ClearOrders(unit);
    Tactical()->Update(0.1f);
    EXPECT_EQ(role->GetState(), 3);
    // Arrival and the end of the task are separate steps: the role reaches 3 in one Update, and
    // the task is gone after the next.
    Tactical()->Update(0.1f);
    EXPECT_EQ(task.Get(), nullptr);

    // Exactly on the strip's inner edge there is no flag; other styles wait 0 but still wait.
    const tVec2 size = m_World->GetSize();
    // The strip excludes its inner edge: a target 0.01 nearer the border got the flag above, this
    // one does not. A target beyond the map's edge still gets it.
    EXPECT_EQ(cRetreatPlan::BorderMoveFlags({m_World->GetBorderWidth(), size.y / 2.0f, 0.0f}), 0);
    EXPECT_EQ(cRetreatPlan::BorderMoveFlags({size.x / 2.0f, size.y + 1.0f, 0.0f}), 0x40);
    params->SetRetreatStyle(1);
    // Drops the finished role, so the second retreat does not start from state 3. The style
    // parameter still holds strength / 4, so the wait of 0 must come from the style.
    AI(unit)->SetRole(nullptr);
    tObjectRef<cTask> again(new cRetreatTask(Tactical(), squad, nullptr));
    Tactical()->AddTask(again.Get());
    EXPECT_EQ(again->GetPlan()->GetFiringBehavior(), 0);
    Tactical()->Update(0.1f);
    wait = dynamic_cast<cCmdWait*>(Orders(unit).at(0));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetTime(), 0.0f);
}

TEST_F(cSquadPlansTest, RetreatToASquadMovesEachUnitOverAsItArrives)
{
    cAISquadObject* squad = Squad(2, true);
    cSquadParams* params = Params(squad, "Echo");
    cAISquadObject* refuge = Squad(1, true, 60.0f);
    Params(refuge, "Refuge");
    params->SetRetreatTarget(2);
    params->SetRetreatTargetSquad(cString("Refuge"));
    // The squad's list shrinks as units move over, so indices into it would soon mean other units;
    // these pointers stay fixed.
    std::vector<cEntity*> units{squad->GetUnitAt(0), squad->GetUnitAt(1)};
    tObjectRef<cTask> task(new cRetreatTask(Tactical(), squad, nullptr));
    Tactical()->AddTask(task.Get());
    Tactical()->Update(0.1f);
    // The first Update only queued the wait that every retreat begins with; clearing it lets the
    // next Update issue the move to the refuge.
    ClearOrders(squad);
    Tactical()->Update(0.1f);
    ASSERT_NE(MoveAt(units[0], 0), nullptr);
    EXPECT_EQ(MoveAt(units[0], 0)->GetPos().y, 60.0f);
    // Only the second unit arrives. It must change squads alone, while the first stays and keeps
    // the task alive.
    ClearOrders(units[1]);
    Tactical()->Update(0.1f);
    EXPECT_EQ(AI(units[1])->GetSquad(), refuge);
    EXPECT_EQ(AI(units[0])->GetSquad(), squad);
    EXPECT_NE(task.Get(), nullptr);
    ClearOrders(units[0]);
    Tactical()->Update(0.1f);
    EXPECT_EQ(AI(units[0])->GetSquad(), refuge);
    Tactical()->Update(0.1f);
    EXPECT_EQ(task.Get(), nullptr);
}

TEST_F(cSquadPlansTest, HelpGoesToTheWeaponsReachThenOntoTheTargetAndFollowsTheEnemy)
{
    cAISquadObject* caller = Squad(1, true, 20.0f);
    Params(caller, "Caller");
    // Built by hand rather than with Squad, because the helper needs its own position and a weapon
    // reach of 100. The fixture's list keeps a reference to the squad.
    auto* helperSquad = new cAISquadObject(Tactical(), nullptr);
    helperSquad->SetLocked(true);
    m_Squads.push_back(tObjectRef<cAISquadObject>(helperSquad));
    cSoldier* helper = Unit({400.0f, 50.0f, 0.0f}, 2, 100.0f);
    AI(helper)->SetSquad(helperSquad);
    cSoldier* enemy = Unit({100.0f, 50.0f, 0.0f}, 3);
    auto* task = new cHelpTask(Tactical(), caller, 3, helperSquad, nullptr);
    task->SetTargetEnemy(enemy);
    tObjectRef<cTask> kept(task);
    Tactical()->AddTask(task);
    EXPECT_EQ(task->GetPlan()->GetFiringBehavior(), 2);
    EXPECT_EQ(task->GetPlan()->GetMovementBehavior(), 0);
    Tactical()->Update(0.1f);
    ASSERT_EQ(Orders(helper).size(), 2u);
    // The helper stands at x 400 and the enemy at 100, so with a reach of 100 the first leg ends
    // at 100 + 100 = 200. The second leg, appended with flag 8, goes on to the enemy itself.
    EXPECT_NEAR(MoveAt(helper, 0)->GetPos().x, 200.0f, 1e-3f);
    EXPECT_EQ(MoveAt(helper, 0)->GetCmdFlags(), 0);
    EXPECT_EQ(MoveAt(helper, 1)->GetPos().x, 100.0f);
    EXPECT_EQ(MoveAt(helper, 1)->GetCmdFlags(), 8);
    EXPECT_EQ(MoveAt(helper, 1)->GetStoredQueuing(), kQueuingAppend);

    // While orders remain the plan follows the enemy once it has moved 10 or more from the last target.
    for (float move : {9.9f, 10.0f}) {
        ClearOrders(helper);
        // The long wait keeps the queue from being empty, which would end the task. It also marks
        // the outcome: if it is still first after the Update, the plan did not follow.
        auto* hold = new cCmdWait();
        hold->SetTime(100.0f);
        helper->ReceiveCommand(hold, false);
        // Both distances count from y 50, since the move of 9.9 must not have shifted the plan's
        // target; otherwise the second step would measure only 0.1.
        enemy->SetPosition({100.0f, 50.0f + move, 0.0f});
        Tactical()->Update(0.1f);
        const bool followed = dynamic_cast<cCmdMove*>(Orders(helper).at(0)) != nullptr;
        EXPECT_EQ(followed, move >= 10.0f) << move;
    }
    ClearOrders(helper);
    Tactical()->Update(0.1f);
    EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(cSquadPlansTest, AMemberWithoutAnExecutorKeepsTheMarchFromEnding)
{
    cAISquadObject* squad = Squad(2, true);
    // Placed straight from the base without a command executor, so he never holds an order that
    // could run out.
    cSoldier* orderless = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 2);
    AI(orderless)->SetSquad(squad);
    tObjectRef<cTask> march(March(squad, 1));
    Tactical()->Update(0.1f);
    for (int32_t i = 0; i < squad->GetUnitCount(false); ++i)
        if (squad->GetUnitAt(i) != orderless)
            ClearOrders(squad->GetUnitAt(i));
    // One Update ends an ordinary march whose queues are empty; here two pass and the task must
    // still be running.
    Tactical()->Update(0.1f);
    Tactical()->Update(0.1f);
    EXPECT_NE(march.Get(), nullptr);
    EXPECT_EQ(march->GetResult(), -1);
}

// A member who leaves moves the last entry into his place: here a fallen member, so living and dead
// members no longer come living first.
TEST_F(cSquadPlansTest, WalksOverTheLivingFindThemWhereverARemovalLeftThem)
{
    // Needs a squad of three. Entry 2 falls and entry 0 leaves, so the list 0, 1, 2 becomes 2, 1:
    // the dead member comes first and the living one keeps index 1. Returns the fallen member.
    const auto fallForward = [this](cAISquadObject* squad) {
        auto* fallen = dynamic_cast<cSoldier*>(squad->GetUnitAt(2));
        fallen->Alive = false;
        cEntity* leaver = squad->GetUnitAt(0);
        AI(leaver)->SetSquad(nullptr);
        ClearOrders(leaver);
        EXPECT_EQ(squad->GetUnitAt(0), fallen);
        return fallen;
    };

    // A march ends only once its living members have run out of orders.
    cAISquadObject* marchers = Squad(3, true);
    tObjectRef<cTask> march(March(marchers, 1));
    Tactical()->Update(0.1f);
    cEntity* marcher = marchers->GetUnitAt(1);
    // With the fallen member's queue emptied, only the living one still has orders. A walk that
    // looked no further than the first entry would take the march for finished.
    ClearOrders(fallForward(marchers));
    ASSERT_FALSE(Orders(marcher).empty());
    Tactical()->Update(0.1f);
    EXPECT_NE(march.Get(), nullptr) << "a living member still marches";
    ClearOrders(marcher);
    Tactical()->Update(0.1f);
    EXPECT_EQ(march.Get(), nullptr);

    // Help orders go to the living member, not to the fallen one.
    cAISquadObject* caller = Squad(1, true, 20.0f);
    cAISquadObject* helpers = Squad(3, true, 40.0f);
    cEntity* helper = helpers->GetUnitAt(1);
    cEntity* fallen = fallForward(helpers);
    cSoldier* enemy = Unit({100.0f, 50.0f, 0.0f}, 3);
    auto* help = new cHelpTask(Tactical(), caller, 3, helpers, nullptr);
    help->SetTargetEnemy(enemy);
    tObjectRef<cTask> kept(help);
    Tactical()->AddTask(help);
    Tactical()->Update(0.1f);
    // Two orders are the approach and the final leg; the fallen member in front must neither
    // receive them nor stop the walk from reaching the living one.
    EXPECT_EQ(Orders(helper).size(), 2u);
    EXPECT_TRUE(Orders(fallen).empty());
}

TEST_F(cSquadPlansTest, RepeatedRetreatsAndHelpsWithTheCallersDeathFreeEverythingOnce)
{
    cAISquadObject* caller = Squad(2, true, 20.0f);
    cSquadParams* params = Params(caller, "Foxtrot");
    params->SetRetreatTarget(1);
    params->SetRetreatTargetPos({60.0f, 60.0f, 0.0f});
    cAISquadObject* helpers = Squad(2, true, 40.0f);
    for (int32_t round = 0; round < 20; ++round) {
        // A new retreat finishes the old one (1, 1) and the old plan waits for the collection.
        Tactical()->AddTask(new cRetreatTask(Tactical(), caller, nullptr));
        Tactical()->Update(0.1f);
        auto* help = new cHelpTask(Tactical(), caller, 2, helpers, nullptr);
        tObjectRef<cTask> kept(help);
        Tactical()->AddTask(help);
        Tactical()->Update(0.1f);
        // The caller's "Death" interrupts the help: stop orders, a new plan; the old one is freed later.
        tObjectRef<cPlan> before(help->GetPlan());
        // Only the message is sent and no unit dies, so the same caller can retreat again in the
        // next round.
        Announce(caller, kSquadMsgDeath);
        EXPECT_NE(before.Get(), nullptr);
        EXPECT_NE(help->GetPlan(), before.Get());
        for (int32_t i = 0; i < helpers->GetUnitCount(true); ++i)
            EXPECT_EQ(Orders(helpers->GetUnitAt(i)).at(0)->GetMessage(), kCmdStop);
        Tactical()->Update(0.1f);
        EXPECT_EQ(before.Get(), nullptr);
        Run(0.2f);
        ClearOrders(caller);
        ClearOrders(helpers);
        // Clears the roles left by this round's retreat, so the next round starts its retreat with
        // neither orders nor roles.
        AI(caller->GetUnitAt(0))->SetRole(nullptr);
        AI(caller->GetUnitAt(1))->SetRole(nullptr);
    }
    // Gives the collection one more pass after the last round.
    Tactical()->Update(0.1f);
}
} // namespace
