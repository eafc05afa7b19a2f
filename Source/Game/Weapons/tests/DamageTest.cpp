// Damage: the range ramp, the table's factor on a body, point and blast deliveries, and the receiver's
// gate, factors, announcements, death, broken parts and healing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace
{
using WeaponsTest::cDamageTest;

// The ramp runs from 10 at x = 2 down to 0 at x = 10 and holds those ends outside: -5 still gives
// 10 and 10.5 still gives 0. At x = 3 one eighth of the way is done, so the result is 10 - 10 / 8
// = 8.75.
TEST(LinearRampTest, HoldsItsEndsAndIsLinearBetween)
{
    struct
    {
        float x, expected;
    } const cases[] = {{-5.0f, 10.0f}, {2.0f, 10.0f}, {6.0f, 5.0f}, {10.0f, 0.0f}, {10.5f, 0.0f}, {3.0f, 8.75f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LinearRamp(2.0f, 10.0f, 10.0f, 0.0f, c.x), c.expected) << c.x;
}

TEST_F(cDamageTest, ABodyLosesTheHitScaledByTheSettingTheWorldAndTheTableCell)
{
    // The row of the cell is the level of the hit, 3, and the column is the level of the body, 7.
    // The expected loss is 2 x 1.5 x 10 x 0.5 = 15, which leaves 85, and the body announces it
    // once with message number 1.
    GetDamageTable().SetValue(3, 7, 0.5f);
    Set(kDamageSettingsSection, "GlobalDamageModifier", 2.0f);
    m_World->SetDamageMultiplier(1.5f);
    cDamageValue body(100.0f, 7);
    body.TakePointDamage(cDamageValue(10.0f, 3), nullptr);
    EXPECT_FLOAT_EQ(body.GetHP(), 100.0f - 2.0f * 1.5f * 10.0f * 0.5f);
    ASSERT_EQ(m_Log.entries, (std::vector<std::string>{"1"}));

    // A zero cell, and a hit worth nothing or not a number, take nothing and announce nothing.
    GetDamageTable().SetValue(4, 7, 0.0f);
    body.TakePointDamage(cDamageValue(10.0f, 4), nullptr);
    // A comparison with NaN is false whichever way it is written, so a check that merely skips
    // values of 0 or less would let this one through and turn the body's hit points into NaN.
    body.TakePointDamage(cDamageValue(std::numeric_limits<float>::quiet_NaN(), 3), nullptr);
    body.TakePointDamage(cDamageValue(-5.0f, 3), nullptr);
    EXPECT_FLOAT_EQ(body.GetHP(), 85.0f);
    EXPECT_EQ(m_Log.entries.size(), 1u);
}

TEST_F(cDamageTest, LevelsOutsideTheTableTakeTheNearestRowAndColumn)
{
    // Row 70 is pulled back to 49 and column -3 up to 0, so this one corner cell decides the hit:
    // 10 x 0.25 = 2.5 is lost. Without the clamping both indexes would lie outside the table.
    GetDamageTable().SetValue(49, 0, 0.25f);
    cDamageValue body(100.0f, -3);
    body.TakePointDamage(cDamageValue(10.0f, 70), nullptr);
    EXPECT_FLOAT_EQ(body.GetHP(), 97.5f);
}

TEST_F(cDamageTest, AKillingHitAnnouncesHitDamageDeathAndTheTwoAfterwardsAndTheEntityDies)
{
    cSoldier* attacker = Place(SoldierBase(10.0f), {1.0f, 1.0f, 0.0f}, 2);
    cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
    cPointDamage damage;
    // With the same value at both ends of the range, the distance between the two soldiers has no
    // say in the result: each hit is worth 6, taking the victim from 10 to 4, then to -2, then to
    // -8.
    damage.SetPointMinRangeHP(6.0f);
    damage.SetPointMaxRangeHP(6.0f);
    damage.Apply(victim, 5.0f, 5.0f, 0.0f, nullptr, attacker, 0.0f, 10.0f, 3.0f);
    EXPECT_FLOAT_EQ(HP(victim), 4.0f);
    EXPECT_TRUE(victim->GetAlive());
    // Both logs are emptied together so that they start at the killing hit. Index 0 then stands
    // for the hit announcement and index 2 for the death, and both must name the attacker.
    m_Log.entries.clear();
    m_Log.attackers.clear();
    damage.Apply(victim, 5.0f, 5.0f, 0.0f, nullptr, attacker, 0.0f, 10.0f, 3.0f);
    EXPECT_EQ(m_Log.entries, (std::vector<std::string>{"2", "1", "0 DamageableEntity Death", "3", "4"}));
    EXPECT_EQ(m_Log.attackers[0], attacker);
    EXPECT_EQ(m_Log.attackers[2], attacker);
    EXPECT_FALSE(victim->GetAlive());
    EXPECT_FALSE(Receiver(victim)->IsAlive());

    // Later hits still lower the body but the entity dies once.
    m_Log.entries.clear();
    // The victim is already dead here. The list lacks just the "Death" entry of the hit before,
    // while the body still goes from -2 to -8: hit points are not held at 0.
    damage.Apply(victim, 5.0f, 5.0f, 0.0f, nullptr, attacker, 0.0f, 10.0f, 3.0f);
    EXPECT_EQ(m_Log.entries, (std::vector<std::string>{"2", "1", "3", "4"}));
    EXPECT_FLOAT_EQ(HP(victim), -8.0f);
}

TEST_F(cDamageTest, TheGateAndInvulnerabilityLeaveOnlyTheHitAnnouncement)
{
    cSoldier* attacker = Place(SoldierBase(10.0f), {1.0f, 1.0f, 0.0f}, 2);
    cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
    cDRSimple* receiver = Receiver(victim);
    // The value is built anew for each hit because ReceiveDamage takes it by reference and writes
    // the scaled hit points back into it. A shared value could carry one hit's result into the
    // next.
    const auto hit = [&] {
        cDamageValue value(4.0f, 1);
        receiver->ReceiveDamage(value, false, attacker, nullptr, tVec3(), false);
    };
    // Each protection is switched off before the next one is tried, so every spared hit has a
    // single cause. All three must still announce number 2, the hit itself, and leave the victim
    // at 10.
    receiver->SetInvulnerable(true);
    hit();
    receiver->SetInvulnerable(false);
    m_Game->SetNoDamageMode(true);
    hit();
    m_Game->SetNoDamageMode(false);
    // God mode spares the teams the player's team is allied to, here its own.
    m_World->SetPlayerTeam(3);
    m_Game->SetGodMode(true);
    hit();
    EXPECT_EQ(m_Log.entries, (std::vector<std::string>{"2", "2", "2"}));
    EXPECT_FLOAT_EQ(HP(victim), 10.0f);
    // God mode stays on. The victim of team 3 loses its protection just because the player now
    // belongs to team 2, and the hit takes 10 - 4 = 6.
    m_World->SetPlayerTeam(2);
    hit();
    EXPECT_FLOAT_EQ(HP(victim), 6.0f);
}

TEST_F(cDamageTest, TheDifficultyScalesOnlyHitsBetweenThePlayerAndTheComputer)
{
    // The two settings work in opposite directions. EnemyHPMult divides what the player does to an
    // enemy, so 2 on Easy gives 0.5 and 0.5 on Hard gives 2. EnemyDamageMult multiplies what an
    // enemy does to the player, so Hard gives 3.
    Set("GameLogic/Difficulty/Easy", "EnemyHPMult", 2.0f);
    Set("GameLogic/Difficulty/Easy", "EnemyDamageMult", 0.5f);
    Set("GameLogic/Difficulty/Hard", "EnemyHPMult", 0.5f);
    Set("GameLogic/Difficulty/Hard", "EnemyDamageMult", 3.0f);
    m_World->SetPlayerTeam(1);
    cSoldier* player = Place(SoldierBase(10.0f), {1.0f, 1.0f, 0.0f}, 1);
    cSoldier* friendly = Place(SoldierBase(10.0f), {2.0f, 1.0f, 0.0f}, 1);
    cSoldier* enemy = Place(SoldierBase(10.0f), {3.0f, 1.0f, 0.0f}, 2);
    cSoldier* other = Place(SoldierBase(10.0f), {4.0f, 1.0f, 0.0f}, 3);
    struct
    {
        int32_t difficulty;
        cSoldier* victim;
        cSoldier* attacker;
        // The rows that expect 1 cover what must stay unscaled: two computer teams fighting each
        // other, a hit from the player's own team, a hit without an attacker, and the difficulties
        // 1 and 7, which use neither the Easy nor the Hard values set above.
        float expected;
    } const cases[] = {
        {0, enemy, player, 0.5f},    {0, player, enemy, 0.5f},   {2, enemy, player, 2.0f},
        {2, player, enemy, 3.0f},    {2, enemy, other, 1.0f},    {2, player, friendly, 1.0f},
        {1, enemy, player, 1.0f},    {7, player, enemy, 1.0f},   {2, player, nullptr, 1.0f},
    };
    for (const auto& c : cases)
    {
        m_Game->SetDifficulty(c.difficulty);
        EXPECT_FLOAT_EQ(Receiver(c.victim)->GetDifficultyMultiplier(c.attacker), c.expected)
            << c.difficulty << " " << c.victim->GetTeam();
    }
    // A factor of 0 never divides.
    Set("GameLogic/Difficulty/Hard", "EnemyHPMult", 0.0f);
    m_Game->SetDifficulty(2);
    // The enemy's hit point factor is a divisor, so a setting of 0 would give an infinite
    // multiplier. The receiver falls back to 1 and the hit counts as it is.
    EXPECT_FLOAT_EQ(Receiver(enemy)->GetDifficultyMultiplier(player), 1.0f);
}

// Stands in for what the damage receiver asks of the rest of the game: the test sets the answers
// in the fields, and the calls that would change the world are recorded instead.
struct cFakeReceiverSeam : cDamageReceiverSeam
{
    bool IsLying(cEntity*) override { return lying; }
    void GetPartCounts(cEntity*, int32_t& n, int32_t& i) override
    {
        n = parts;
        i = intact;
    }
    void BreakPartNear(cEntity*, const tVec3& at) override
    {
        // The count has to fall with each break, so that a receiver asking again sees one part
        // fewer and can come to a stop.
        --intact;
        breaks.push_back(at);
    }
    void OnHumanDeath(cEntity*, bool violent, const tVec3*) override { deaths.push_back(violent); }
    bool lying = false;
    std::vector<bool> deaths;
    int32_t parts = 0;
    int32_t intact = 0;
    std::vector<tVec3> breaks;
};

TEST_F(cDamageTest, ALyingUnitTakesTheLyingFactor)
{
    // The seam is handed over by address and keeps answering through its fields, so a test can
    // change them between two hits without installing it again.
    cFakeReceiverSeam seam;
    InstallDamageReceiverSeam(&seam);
    Set(kWeaponSettingsSection, "LyingDamageMult", 0.25f);
    cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
    cDamageValue value(4.0f, 1);
    Receiver(victim)->ReceiveDamage(value, false, nullptr, nullptr, tVec3(), false);
    EXPECT_FLOAT_EQ(HP(victim), 6.0f);
    seam.lying = true;
    cDamageValue again(4.0f, 1);
    Receiver(victim)->ReceiveDamage(again, false, nullptr, nullptr, tVec3(), false);
    // The factor is written back into the caller's value: 4 x 0.25 = 1. The body then goes from 6
    // to 5, so the lying factor is applied once and not a second time on the body.
    EXPECT_FLOAT_EQ(again.GetHP(), 1.0f);
    EXPECT_FLOAT_EQ(HP(victim), 5.0f);
}

TEST_F(cDamageTest, OnlyACompoundHitTakingMoreThanAThirdOfTheHealthKillsViolently)
{
    cFakeReceiverSeam seam;
    InstallDamageReceiverSeam(&seam);
    // The health meant here is the template's 10, not what is left. A hit of 5 is half of it and
    // kills violently, but 2.5 is a quarter and does not, although it is more than the 2 points
    // remaining. The last row repeats the first without the compound flag.
    struct
    {
        float hpBefore, hit;
        bool compound, violent;
    } const cases[] = {{5.0f, 5.0f, true, true}, {2.0f, 2.5f, true, false}, {5.0f, 5.0f, false, false}};
    for (const auto& c : cases)
    {
        cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
        // Lowering the body directly lets a small hit be the killing one, so the size of the hit
        // and the death can be varied apart from each other.
        Receiver(victim)->GetBody()->SetHP(c.hpBefore);
        cDamageValue value(c.hit, 1);
        Receiver(victim)->ReceiveDamage(value, false, nullptr, nullptr, tVec3(), c.compound);
    }
    EXPECT_EQ(seam.deaths, (std::vector<bool>{true, false, false}));
}

TEST_F(cDamageTest, SixPartsAtHalfHealthBreakWhileTheIntactShareIsAtLeastTheHealth)
{
    cFakeReceiverSeam seam;
    seam.parts = 6;
    seam.intact = 7;
    InstallDamageReceiverSeam(&seam);
    cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
    // The hit takes 5 of 10 hit points, so the health share that the intact parts are measured
    // against is 0.5. One hit may break several parts in a row.
    cDamageValue value(5.0f, 1);
    Receiver(victim)->ReceiveDamage(value, false, nullptr, nullptr, tVec3(1.0f, 2.0f, 3.0f), false);
    // (7 - 1) / 7, (6 - 1) / 7 and (5 - 1) / 7 are at least 0.5; (4 - 1) / 7 is not.
    EXPECT_EQ(seam.intact, 4);
    ASSERT_EQ(seam.breaks.size(), 3u);
    // Parts break around the point passed to ReceiveDamage, so that point must reach the seam
    // unchanged.
    EXPECT_EQ(seam.breaks[0], tVec3(1.0f, 2.0f, 3.0f));
}

TEST_F(cDamageTest, HealingStopsAtTheTemplatesHitPoints)
{
    cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, 3);
    // Setting the hit points directly adds nothing to the log: the two entries checked at the end
    // come from the two calls of Heal, of which the second is announced although it is cut short.
    Receiver(victim)->GetBody()->SetHP(4.0f);
    Receiver(victim)->Heal(3.0f);
    EXPECT_FLOAT_EQ(HP(victim), 7.0f);
    Receiver(victim)->Heal(30.0f);
    EXPECT_FLOAT_EQ(HP(victim), 10.0f);
    // Health is a share and not a number of points: 10 of the template's 10 gives 1.
    EXPECT_FLOAT_EQ(Receiver(victim)->GetHealth(), 1.0f);
    EXPECT_EQ(m_Log.entries, (std::vector<std::string>{"4", "4"}));
}

TEST_F(cDamageTest, ABlastFallsOffWithDistanceAndSparesTheDeadAndResetsItsAim)
{
    // The grids are set up before any unit is placed, and the check after this ends the test early
    // if there is no entity grid, rather than letting every later expectation fail.
    m_World->BuildSectorGrids(64.0f, 64.0f);
    ASSERT_NE(m_World->GetEntityGrid(), nullptr);
    cSoldierBase* base = SoldierBase(1000.0f);
    cSoldier* near = Place(base, {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* middle = Place(base, {26.0f, 20.0f, 0.0f}, 2);
    cSoldier* edge = Place(base, {30.0f, 20.0f, 0.0f}, 2);
    cSoldier* beyond = Place(base, {30.5f, 20.0f, 0.0f}, 2);
    cSoldier* dead = Place(base, {21.0f, 20.0f, 0.0f}, 2);
    // This soldier stands 1 from the centre, where a living one would lose the full 100. Its
    // negative hit points are what marks it as dead, since it was not killed through its receiver.
    Receiver(dead)->GetBody()->SetHP(-1.0f);
    cCompoundDamage damage;
    damage.GetBlast()->SetHP(100.0f);
    damage.SetMaxRangeDamageMult(0.1f);
    damage.SetTargetLocation(1);
    damage.SetSideHit(true);
    damage.Apply(nullptr, 20.0f, 20.0f, 0.0f, nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(HP(near), 900.0f);
    // 6 of 10: 0.1 - (0.1 - 1.0) x (10 - 6) / 8.
    EXPECT_FLOAT_EQ(HP(middle), 1000.0f - 100.0f * 0.55f);
    // The end of the range still belongs to it: at exactly 10 the factor is 0.1 and 10 points are
    // lost, while at 10.5 nothing is.
    EXPECT_FLOAT_EQ(HP(edge), 990.0f);
    EXPECT_FLOAT_EQ(HP(beyond), 1000.0f);
    EXPECT_FLOAT_EQ(HP(dead), -1.0f);
    // The aim goes back to its resting values once the blast is delivered, so a damage object used
    // again does not carry it over. The victim's receiver has been given location 1 before that
    // happens.
    EXPECT_EQ(*damage.GetTargetLocation(), 3);
    EXPECT_FALSE(*damage.GetSideHit());
    EXPECT_EQ(*Receiver(near)->GetTargetLocation(), 1);
}

TEST_F(cDamageTest, ADeathReleasesItsExplosionAndHeatOnlyWhenTheTemplateHasThem)
{
    m_World->BuildSectorGrids(64.0f, 64.0f);
    cSoldierBase* plain = SoldierBase(10.0f);
    cSoldierBase* charged = SoldierBase(10.0f);
    auto* receiverBase = dynamic_cast<cDRSimpleBase*>(charged->FindComponentBase(cDRSimpleBase::GetClassDescriptor()));
    // The template is changed before a soldier is placed from it. The two victims stand about 28
    // apart, so the explosion of the charged one cannot reach the neighbour of the plain one.
    receiverBase->GetOnDeathDamage()->GetBlast()->SetHP(50.0f);
    receiverBase->SetOnDeathMinRangeHeat(40.0f);
    receiverBase->SetOnDeathMaxRangeHeat(10.0f);
    cSoldierBase* burnable = SoldierBase(1000.0f);
    burnable->AddComponentBase(new cFlammabilityBase);
    cSoldier* quiet = Place(plain, {10.0f, 10.0f, 0.0f}, 2);
    cSoldier* bomb = Place(charged, {30.0f, 30.0f, 0.0f}, 2);
    cSoldier* nearQuiet = Place(burnable, {11.0f, 10.0f, 0.0f}, 3);
    cSoldier* nearBomb = Place(burnable, {31.0f, 30.0f, 0.0f}, 3);
    for (cSoldier* victim : {quiet, bomb})
    {
        cDamageValue value(20.0f, 1);
        Receiver(victim)->ReceiveDamage(value, false, nullptr, nullptr, tVec3(), false);
    }
    // Delays of 0: at once.
    EXPECT_FLOAT_EQ(HP(nearQuiet), 1000.0f);
    EXPECT_EQ(nearQuiet->GetComponent<cFlammability>()->GetAccumulatedHeatEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(HP(nearBomb), 950.0f);
    // The neighbour stands 1 away, near enough for the full values: 1000 - 50 = 950 hit points and
    // the 40 of the minimum range, not the 10 of the maximum.
    EXPECT_FLOAT_EQ(nearBomb->GetComponent<cFlammability>()->GetAccumulatedHeatEnergy(), 40.0f);
}

// The multiplayer evaluation's killed and lost figures: a death tells the game's manager the dead entity's
// team and its killer's, each the last team held where the team is 0 now; outside a multiplayer game nothing.
TEST_F(cDamageTest, AMultiplayerDeathCountsALossForTheDeadsTeamAndAKillForTheKillersTeam)
{
    cMultiplayerManagerSeam manager;
    SetMultiplayerManager(&manager);
    cSoldier* killer = Place(SoldierBase(10.0f), {1.0f, 1.0f, 0.0f}, 2);
    cSoldier* deserter = Place(SoldierBase(10.0f), {2.0f, 1.0f, 0.0f}, 6);
    // The deserter now has team 0 but last held 6, so a kill by it must be credited to team 6.
    deserter->SetTeam(0);
    struct
    {
        bool multiplayer;
        int32_t victimTeam;
        cSoldier* attacker;
        int32_t lostTeam;
        int32_t killerTeam;
    } const cases[] = {
        {true, 3, killer, 3, 2},
        {true, 3, nullptr, 3, -1},
        {true, 3, deserter, 3, 6},
        {true, 0, killer, 5, 2},
        {false, 3, killer, -1, -1},
    };
    for (const auto& c : cases)
    {
        // A new mode is installed for each case, because the last one has to run outside a
        // multiplayer game, where the same death must change no figure.
        m_Game->SetGameMode(new cGameModeSeam(c.multiplayer, true));
        // A victim meant to have team 0 is placed with team 5 first and switched afterwards, which
        // gives it a last held team for the loss to be booked on.
        cSoldier* victim = Place(SoldierBase(10.0f), {5.0f, 5.0f, 0.0f}, c.victimTeam == 0 ? 5 : c.victimTeam);
        victim->SetTeam(c.victimTeam);
        int32_t losses[8];
        int32_t kills[8];
        // The manager's figures add up over the cases, so each case starts from a copy, raises the
        // cells it expects to change and compares all eight teams. A count booked on a wrong team
        // shows up too. A team of -1 in the table means that no cell is raised.
        std::copy(std::begin(manager.losses), std::end(manager.losses), losses);
        std::copy(std::begin(manager.kills), std::end(manager.kills), kills);
        if (c.lostTeam >= 0)
            ++losses[c.lostTeam];
        if (c.killerTeam >= 0)
            ++kills[c.killerTeam];
        cDamageValue value(20.0f, 1);
        Receiver(victim)->ReceiveDamage(value, false, c.attacker, nullptr, tVec3(), false);
        ASSERT_FALSE(victim->GetAlive());
        for (int32_t team = 0; team < 8; ++team)
        {
            EXPECT_EQ(manager.losses[team], losses[team]) << team << " of " << c.victimTeam;
            EXPECT_EQ(manager.kills[team], kills[team]) << team << " of " << c.victimTeam;
        }
    }
    m_Game->SetGameMode(nullptr);
    // The manager lives on this test's stack and was registered by address, so it has to be
    // withdrawn before the test returns.
    SetMultiplayerManager(nullptr);
}

// The largest army and the most headquarters of a multiplayer team grow where a unit changes to its side: to
// the team's living units then; outside a multiplayer game they stay.
TEST_F(cDamageTest, AMultiplayerSideChangeRaisesTheTeamsLargestArmyToItsLivingUnits)
{
    cMultiplayerManagerSeam manager;
    SetMultiplayerManager(&manager);
    m_Game->SetGameMode(new cGameModeSeam(false, true));
    Place(SoldierBase(10.0f), {1.0f, 1.0f, 0.0f}, 4);
    EXPECT_EQ(manager.maxUnits[4], 0);
    m_Game->SetGameMode(new cGameModeSeam(true, true));
    cSoldier* fallen = Place(SoldierBase(10.0f), {2.0f, 1.0f, 0.0f}, 4);
    // The maximum jumps from 0 straight to 2: it is taken from the living units of the team at
    // this moment, and that includes the soldier placed before the multiplayer mode was on.
    EXPECT_EQ(manager.maxUnits[4], 2);
    cDamageValue value(20.0f, 1);
    Receiver(fallen)->ReceiveDamage(value, false, nullptr, nullptr, tVec3(), false);
    cSoldier* turncoat = Place(SoldierBase(10.0f), {3.0f, 1.0f, 0.0f}, 2);
    // Team 4 had one living unit left after the death, and the turncoat makes it two again, which
    // equals the maximum already held. The next soldier placed is the third and raises it.
    turncoat->SetTeam(4);
    // The fallen one no longer counts, and a maximum is never lowered.
    EXPECT_EQ(manager.maxUnits[4], 2);
    Place(SoldierBase(10.0f), {4.0f, 1.0f, 0.0f}, 4);
    EXPECT_EQ(manager.maxUnits[4], 3);
    // The turncoat was counted for team 2 when it was placed, and its leaving does not take that
    // back. Soldiers are not headquarters, so that maximum stays at 0.
    EXPECT_EQ(manager.maxUnits[2], 1);
    EXPECT_EQ(manager.maxHQs[4], 0);
    m_Game->SetGameMode(nullptr);
    SetMultiplayerManager(nullptr);
}

TEST_F(cDamageTest, LineOfFireScalesEveryHitPointValueOfADamage)
{
    // The test rests on a new damage having 10 in each of the three values; half of that is 5.
    cCompoundDamage damage;
    damage.ScaleHitPoints(0.5f);
    EXPECT_FLOAT_EQ(damage.GetPointMinRangeHP(), 5.0f);
    EXPECT_FLOAT_EQ(damage.GetPointMaxRangeHP(), 5.0f);
    EXPECT_FLOAT_EQ(damage.GetBlast()->GetHP(), 5.0f);
}
} // namespace
