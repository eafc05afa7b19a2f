// Squads: their member list, centre and strength; the AI squads' messages, triggers, retreat and help.
#include "Source/Game/AI/tests/SquadTestSupport.h"

#include <vector>

#include "Source/Game/Commands/Messages.h"

namespace
{
using SquadTest::cSquadTest;

TEST_F(cSquadTest, MembersAreListedOnceLivingBeforeDeadAndTheLastEntryFillsAGap)
{
    cSquad squad;
    cSoldier* a = Place(AISoldierBase(10.0f), {10.0f, 10.0f, 0.0f}, 2);
    cSoldier* b = Place(AISoldierBase(10.0f), {12.0f, 10.0f, 0.0f}, 2);
    cSoldier* dead = Place(AISoldierBase(10.0f), {14.0f, 10.0f, 0.0f}, 2);
    dead->SetAlive(false);
    AI(a)->SetSquad(&squad);
    AI(a)->SetSquad(&squad);
    squad.AddUnit(a);
    EXPECT_EQ(squad.GetUnitCount(false), 1);
    squad.AddUnit(dead);
    AI(b)->SetSquad(&squad);
    // b goes in front; the dead one stays last.
    ASSERT_EQ(squad.GetUnitCount(false), 3);
    EXPECT_EQ(squad.GetUnitAt(0), b);
    EXPECT_EQ(squad.GetUnitAt(1), a);
    EXPECT_EQ(squad.GetUnitAt(2), dead);
    EXPECT_EQ(squad.GetUnitCount(true), 2);
    // Leaving through the unit AI: the last entry, the dead one, takes b's place.
    AI(b)->SetSquad(nullptr);
    EXPECT_EQ(AI(b)->GetSquad(), nullptr);
    ASSERT_EQ(squad.GetUnitCount(false), 2);
    EXPECT_EQ(squad.GetUnitAt(0), dead);
    EXPECT_EQ(squad.GetUnitAt(1), a);
    EXPECT_EQ(squad.GetUnitCount(true), 1);
    // Editing the list by reflection leaves the units' own squad alone.
    squad.RemoveUnitAt(1);
    EXPECT_EQ(AI(a)->GetSquad(), static_cast<cAISquad*>(&squad));
    squad.InsertUnitAt(nullptr, -1);
    EXPECT_EQ(squad.GetUnitCount(false), 1);
}

// Holding the refreshes (as a binding does) leaves the list and the strength exactly as the same changes made
// one by one: every living member in front, the dead behind, the last entry filling a gap.
TEST_F(cSquadTest, ChangesMadeWhileRefreshesAreHeldEndAsTheSameChangesOneByOne)
{
    std::vector<cSoldier*> units;
    for (int32_t i = 0; i < 12; ++i) {
        units.push_back(Place(AISoldierBase(5.0f + float(i)), {10.0f + float(i) * 3.0f, 20.0f + float(i % 4), 0.0f}, 2));
        if (i % 5 == 2)
            units.back()->SetAlive(false);
    }
    const auto change = [&](cSquad& squad) {
        for (cSoldier* unit : units)
            squad.AddUnit(unit);
        squad.AddUnit(units[3]);
        squad.RemoveUnit(units[0]);
        squad.RemoveUnit(units[7]);
        squad.InsertUnitAt(units[0], 2);
        squad.AddUnit(units[7]);
        squad.RemoveUnitAt(4);
        squad.RemoveUnit(units[11]);
    };
    cSquad plain;
    change(plain);
    cSquad held;
    held.HoldRefreshes();
    change(held);
    // Nothing refreshed yet.
    EXPECT_EQ(held.GetMaxHitPoints(), 0.0f);
    held.ReleaseRefreshes();
    ASSERT_EQ(held.GetUnitEntryCount(), plain.GetUnitEntryCount());
    for (int32_t i = 0; i < plain.GetUnitEntryCount(); ++i)
        EXPECT_EQ(held.GetUnitAt(i), plain.GetUnitAt(i)) << i;
    EXPECT_EQ(held.GetCentre(), plain.GetCentre());
    EXPECT_EQ(held.GetHitPoints(), plain.GetHitPoints());
    EXPECT_EQ(held.GetMaxHitPoints(), plain.GetMaxHitPoints());
    EXPECT_GT(plain.GetMaxHitPoints(), plain.GetHitPoints());
    // Released, the squad refreshes on each change again.
    held.RemoveUnit(held.GetUnitAt(0));
    plain.RemoveUnit(plain.GetUnitAt(0));
    EXPECT_EQ(held.GetHitPoints(), plain.GetHitPoints());
    EXPECT_EQ(held.GetCentre(), plain.GetCentre());
}

TEST_F(cSquadTest, StrengthCountsTheDeadWithTheirMaximumAndTheCentreOutlivesTheLastMember)
{
    cSquad squad;
    cSoldier* a = Place(AISoldierBase(10.0f), {10.0f, 20.0f, 0.0f}, 2);
    cSoldier* b = Place(AISoldierBase(30.0f), {30.0f, 40.0f, 0.0f}, 2);
    AI(a)->SetSquad(&squad);
    AI(b)->SetSquad(&squad);
    EXPECT_EQ(squad.GetCentre(), (tVec3{20.0f, 30.0f, 0.0f}));
    EXPECT_EQ(squad.GetHitPoints(), 40.0f);
    EXPECT_EQ(squad.GetMaxHitPoints(), 40.0f);
    b->GetDamageReceiver()->GetBody()->SetHP(10.0f);
    Run(0.2f);
    EXPECT_EQ(squad.GetStrengthRatio(), 0.5f);
    a->SetAlive(false);
    b->SetAlive(false);
    Run(0.2f);
    EXPECT_EQ(squad.GetHitPoints(), 0.0f);
    EXPECT_EQ(squad.GetMaxHitPoints(), 40.0f);
    EXPECT_EQ(squad.GetStrengthRatio(), 0.0f);
    // Nobody to take the mean of: the last centre stays, a number and not a division by zero.
    EXPECT_EQ(squad.GetCentre(), (tVec3{20.0f, 30.0f, 0.0f}));
}

TEST_F(cSquadTest, ADyingSquadReleasesItsMembersAndTheMembersOutliveIt)
{
    cSoldier* a = Place(AISoldierBase(10.0f), {10.0f, 10.0f, 0.0f}, 2);
    cSoldier* b = Place(AISoldierBase(10.0f), {12.0f, 10.0f, 0.0f}, 2);
    auto* other = new cAISquadObject;
    {
        cAISquadObject squad;
        AI(a)->SetSquad(&squad);
        AI(b)->SetSquad(&squad);
        // b joins another squad, yet the first still lists it by the reflection.
        AI(b)->SetSquad(other);
        squad.InsertUnitAt(b, -1);
    }
    EXPECT_EQ(AI(a)->GetSquad(), nullptr);
    EXPECT_EQ(AI(b)->GetSquad(), static_cast<cAISquad*>(other));
    EXPECT_TRUE(other->HasUnit(b));
    delete other;
    EXPECT_EQ(AI(b)->GetSquad(), nullptr);
}

TEST_F(cSquadTest, EachMessageGoesOutOnceUnderTheParametersAndCombatEndsWithTheLastFighter)
{
    cSquadParams* params = PlaceParams("Alpha");
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    cSoldier* b = Member("Alpha", {12.0f, 10.0f, 0.0f});
    cSoldier* enemy = Place(AISoldierBase(10.0f), {40.0f, 10.0f, 0.0f}, 3);
    BindSquads();
    cAISquadObject* squad = params->GetSquad();
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetUnitCount(true), 2);

    // Seen by an enemy first: "Seen By Enemy" alone, and "Enemy Seen" never after.
    Say(a, kUAIMsgSeenByEnemy, enemy);
    Say(b, kUAIMsgSeenByEnemy, enemy);
    Say(a, kUAIMsgEnemyVisible, enemy);
    ASSERT_EQ(m_Heard.numbers, (std::vector<int32_t>{kSquadMsgSeenByEnemy}));
    EXPECT_EQ(m_Heard.senders[0], params);
    EXPECT_EQ(m_Heard.values[0], enemy);
    EXPECT_EQ(squad->GetStateFlags().GetFlags(), kSquadStateEnemySeen | kSquadStateSeenByEnemy);

    m_Heard.Clear();
    AI(a)->OnCombatEvent(false);
    AI(b)->OnCombatEvent(false);
    EXPECT_EQ(m_Heard.Count(kSquadMsgBeginCombat), 1);
    // a's combat ends while b still fights: nothing; then b's too.
    auto endCombat = [](cSoldier* s) {
        cFlags flags = AI(s)->GetStateFlags();
        AI(s)->Refresh(10.0f, 0);
        return flags.GetFlags();
    };
    endCombat(a);
    EXPECT_EQ(m_Heard.Count(kSquadMsgEndCombat), 0);
    endCombat(b);
    EXPECT_EQ(m_Heard.Count(kSquadMsgEndCombat), 1);
    EXPECT_EQ(squad->GetStateFlags().GetFlags() & kSquadStateInCombat, 0);
    // A new fight is a new "Begin Combat".
    AI(a)->OnCombatEvent(false);
    EXPECT_EQ(m_Heard.Count(kSquadMsgBeginCombat), 2);

    // "Death" once, when the last living member dies; the dead stay listed at the end.
    m_Heard.Clear();
    Kill(a);
    EXPECT_EQ(m_Heard.Count(kSquadMsgDeath), 0);
    EXPECT_EQ(squad->GetUnitAt(1), a);
    Kill(b);
    EXPECT_EQ(m_Heard.Count(kSquadMsgDeath), 1);
    EXPECT_EQ(squad->GetUnitCount(false), 2);
    EXPECT_EQ(squad->GetUnitCount(true), 0);
    EXPECT_FALSE(squad->IsLivingMember(a));
}

TEST_F(cSquadTest, ADeadMemberMovedForwardByARemovalHidesNoLivingMember)
{
    cSquadParams* params = PlaceParams("Alpha");
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    cSoldier* b = Member("Alpha", {12.0f, 10.0f, 0.0f});
    cSoldier* c = Member("Alpha", {14.0f, 10.0f, 0.0f});
    BindSquads();
    cAISquadObject* squad = params->GetSquad();
    Kill(c);
    // The first entry leaves; the dead last one takes its place, in front of a living one.
    AI(squad->GetUnitAt(0))->SetSquad(nullptr);
    ASSERT_EQ(squad->GetUnitAt(0), c);
    cSoldier* living = squad->GetUnitAt(1) == a ? a : b;
    EXPECT_TRUE(squad->IsLivingMember(living));
    EXPECT_FALSE(squad->IsLivingMember(c));
    // The living member still speaks for the squad and its death is still the squad's last.
    Say(living, kUAIMsgEnemyVisible, nullptr);
    EXPECT_EQ(m_Heard.Count(kSquadMsgEnemySeen), 1);
    Kill(living);
    EXPECT_EQ(m_Heard.Count(kSquadMsgDeath), 1);
}

TEST_F(cSquadTest, ALossOfMoreThanHalfRetreatsAtTheNextCheckAndOnlyOnce)
{
    AddPlayer(2);
    cSquadParams* params = PlaceParams("Alpha");
    params->SetRetreatTrigger(kTriggerLoss);
    params->SetRetreatTriggerParam(0.5f);
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    cSoldier* b = Member("Alpha", {12.0f, 10.0f, 0.0f});
    BindSquads();
    cAISquadObject* squad = params->GetSquad();
    ASSERT_NE(squad->GetTacticalAIObject(), nullptr);
    Kill(a);
    Run(1.1f);
    // Exactly half is lost: not below the limit.
    EXPECT_EQ(m_Heard.Count(kSquadMsgRetreatTriggered), 0);
    b->GetDamageReceiver()->GetBody()->SetHP(9.0f);
    Run(1.1f);
    EXPECT_EQ(m_Heard.Count(kSquadMsgRetreatTriggered), 1);
    ASSERT_EQ(GetSquadTaskSeam().GetRequests().GetCount(), 1);
    EXPECT_FALSE(GetSquadTaskSeam().GetRequests()[0].Help);
    EXPECT_EQ(GetSquadTaskSeam().GetRequests()[0].Squad.Get(), squad);
    EXPECT_EQ(GetSquadTaskSeam().GetRequests()[0].TacticalAI.Get(), squad->GetTacticalAIObject());
    Run(3.0f);
    EXPECT_EQ(m_Heard.Count(kSquadMsgRetreatTriggered), 1);

    // With the limit at 0 the check never retreats.
    cSquadParams* calm = PlaceParams("Bravo");
    calm->SetRetreatTrigger(kTriggerLoss);
    cSoldier* c = Member("Bravo", {20.0f, 10.0f, 0.0f});
    BindSquads();
    Kill(c);
    Run(2.1f);
    EXPECT_EQ(m_Heard.Count(kSquadMsgRetreatTriggered), 1);
}

TEST_F(cSquadTest, TriggersFireOnTheirOwnEventsOnly)
{
    struct Case
    {
        int32_t trigger;
        int32_t event;
        bool fires;
    };
    const Case kCases[] = {
        {kTriggerEnemyDetected, kUAIMsgEnemyVisible, true}, {kTriggerEnemyDetected, kUAIMsgSeenByEnemy, true},
        {kTriggerDetected, kUAIMsgEnemyVisible, false},     {kTriggerDetected, kUAIMsgSeenByEnemy, true},
        {kTriggerCombat, kUAIMsgSeenByEnemy, false},        {kTriggerCombat, kUAIMsgCombatBegins, true},
        {kTriggerUndefined, kUAIMsgCombatBegins, false},    {kTriggerNever, kUAIMsgCombatBegins, false},
    };
    AddPlayer(2);
    int32_t n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(n);
        const std::string name = "S" + std::to_string(n++);
        cSquadParams* params = PlaceParams(name.c_str());
        params->SetRetreatTrigger(c.trigger);
        cSoldier* member = Member(name.c_str(), {10.0f + float(n), 10.0f, 0.0f});
        BindSquads();
        m_Heard.Clear();
        Say(member, c.event, nullptr);
        EXPECT_EQ(m_Heard.Count(kSquadMsgRetreatTriggered), c.fires ? 1 : 0);
    }
}

TEST_F(cSquadTest, CallingForHelpNeedsAHelperAndForTheEnemysPositionAKnownEnemy)
{
    AddPlayer(2);
    cSquadParams* params = PlaceParams("Alpha");
    params->SetHelpTrigger(kTriggerEnemyDetected);
    params->SetHelperSquad(cString("Nobody"));
    cSoldier* a = Member("Alpha", {10.0f, 10.0f, 0.0f});
    BindSquads();
    cAISquadObject* squad = params->GetSquad();

    // No squad of that name: the message with no helper, on every attempt, and no task.
    Say(a, kUAIMsgEnemyVisible, nullptr);
    EXPECT_FALSE(squad->TryCallForHelp());
    EXPECT_EQ(m_Heard.Count(kSquadMsgCallForHelpTriggered), 2);
    EXPECT_EQ(m_Heard.values.back(), nullptr);
    EXPECT_EQ(GetSquadTaskSeam().GetRequests().GetCount(), 0);

    // A helper, but the enemy's position asked and no member knows an enemy.
    cSquadParams* helperParams = PlaceParams("Bravo");
    Member("Bravo", {30.0f, 10.0f, 0.0f});
    BindSquads();
    params->SetHelperSquad(cString("Bravo"));
    m_Heard.Clear();
    EXPECT_FALSE(squad->TryCallForHelp());
    ASSERT_EQ(m_Heard.Count(kSquadMsgCallForHelpTriggered), 1);
    EXPECT_EQ(m_Heard.values.back(), helperParams);
    EXPECT_EQ(GetSquadTaskSeam().GetRequests().GetCount(), 0);

    // The strongest enemy known, the first of equals: the task goes to the tactical AI.
    cSoldier* weak = Place(AISoldierBase(10.0f, {1}), {50.0f, 10.0f, 0.0f}, 3);
    cSoldier* strong = Place(AISoldierBase(10.0f, {6}), {52.0f, 10.0f, 0.0f}, 3);
    cSoldier* alsoStrong = Place(AISoldierBase(10.0f, {6}), {54.0f, 10.0f, 0.0f}, 3);
    for (cSoldier* enemy : {weak, strong, alsoStrong})
        AI(a)->RegisterEnemy(enemy, cFlags(kUAINoSeenTest | kUAINoValidityTest | kUAINoRadiusTest));
    ASSERT_EQ(AI(a)->GetEnemyCount(), 3);
    EXPECT_EQ(squad->FindStrongestEnemy(), strong);
    EXPECT_TRUE(squad->TryCallForHelp());
    ASSERT_EQ(GetSquadTaskSeam().GetRequests().GetCount(), 1);
    const auto& request = GetSquadTaskSeam().GetRequests()[0];
    EXPECT_TRUE(request.Help);
    EXPECT_EQ(request.Helper.Get(), helperParams->GetSquad());
    EXPECT_EQ(request.HelpTarget, kHelpTargetEnemyPosition);
    EXPECT_EQ(request.TargetEnemy.Get(), strong);
}

TEST_F(cSquadTest, CommandsToAllGoToEachLivingMemberAsCopies)
{
    cSquadParams* params = PlaceParams("Alpha");
    Member("Alpha", {10.0f, 10.0f, 0.0f});
    cSoldier* dead = Member("Alpha", {12.0f, 10.0f, 0.0f});
    BindSquads();
    Kill(dead);
    cAISquadObject* squad = params->GetSquad();
    Run(0.2f);
    tVec3 where;
    squad->GetPosition(where);
    EXPECT_EQ(where, (tVec3{10.0f, 10.0f, 0.0f}));
    // Without a command executor an actor deletes what it is handed: the sanitizer sees every copy freed.
    squad->IssueCommandToAll(new cCmdStop);
    squad->IssueCommandToAll(nullptr);
    // An empty list answers the parameters' place.
    cAISquadObject empty;
    empty.SetParams(PlaceParams("Empty", 2, {5.0f, 6.0f, 0.0f}));
    empty.GetPosition(where);
    EXPECT_EQ(where, (tVec3{5.0f, 6.0f, 0.0f}));
}
} // namespace
