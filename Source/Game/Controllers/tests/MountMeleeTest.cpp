/*
 * Tests the melee between the soldiers seated in a building and the attackers let into it. A hut
 * with two seats is built for each case, fighters are seated or added as attackers, and MeleeTick
 * is called by hand, so no test waits for real time. Blows arrive at cMeleeOrders, which counts
 * them and keeps each fighter's life. Melee settings must be written before MakeHut, because
 * creating the mount point template reads them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

using namespace ControllerTest;

namespace
{
const char* const kSection = "gamelogic/weaponsystem/Melee";

// Each blow costs a fighter one life (the soldier template does not keep its melee damage yet); one at 0 is
// dead. The commands are released.
class cMeleeOrders : public cMountOrderSeam
{
public:
    // The damage amount is ignored. A victim without an entry starts from life 0, so its first
    // blow kills it. The callback runs last, when the counts are up to date, so it may erase
    // entries.
    void ApplyMeleeDamage(cEntity* victim, float, int32_t) override
    {
        hits[victim] += 1;
        life[victim] -= 1.0f;
        if (life[victim] <= 0.0f)
            static_cast<cQVEntity*>(victim)->Alive = false;
        if (onHit)
            onHit(victim);
    }
    std::function<void(cEntity*)> onHit;
    std::map<cEntity*, int> hits;
    std::map<cEntity*, float> life;
};

class MountMeleeTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        SetMountOrders(&m_Orders);
        // Common values for the tests; a test that needs another one overwrites it before it calls
        // MakeHut. With a first delay of 0 the very first tick already exchanges blows.
        Setting("SurpriseReleaseTime", 10.0f);
        Setting("MaxSurpriseFactor", 0.9f);
        Setting("FirstMeleeDelay", 0.0f);
        Setting("TimeBetweenSurprises", 5.0f);
        m_Path = DefineModel("hut", [] {
            tRefPtr<cTGroup> group = MakeGroup("HUT");
            AddModel(*group, "BODY", tVec3(), tVec3(-1, -1, 0), tVec3(1, 1, 2));
            AddNode(*group, "POS_BUILDING1");
            AddNode(*group, "POS_BUILDING2");
            return group;
        });
    }
    void TearDown() override
    {
        // Only the hut made last is remembered here, so a test that makes several has to stop the
        // earlier ones itself.
        if (m_MountPoint != nullptr)
            m_MountPoint->Stop();
        // The settings are shared by the whole process: reading them again after the delete puts
        // the defaults back for the next test.
        GetSettings()->DeleteSection(kSection);
        ReadMeleeSettings();
        // The seam is a member of this fixture and must not stay installed after it.
        SetMountOrders(nullptr);
        ModelFixture::TearDown();
    }
    static void Setting(const char* key, float value)
    {
        GetSettings()->SetNumber(kSection, key, value, 0, 0);
    }
    cMountPoint* MakeHut()
    {
        auto* base = new cMountPointBase; // reads the melee settings
        base->SetRoom(2);
        base->SetBodyNode("BODY");
        cVehicle* hut = MakeEntityOf<cVehicle, cVehicleBase>(m_Path, {base});
        // The hut belongs to team 1, so fighters of team 1 defend it and those of team 2 attack.
        hut->SetTeam(1);
        m_MountPoint = Find<cMountPoint>(*hut);
        m_MountPoint->OnEntityNotify();
        m_MountPoint->Start();
        return m_MountPoint;
    }
    // The blow stays with the template once the soldier template keeps its melee damage.
    cSoldier* Fighter(int32_t team, float life, float /*blow*/)
    {
        // Life is kept in the seam and not in the soldier, so it has to be entered before the
        // first blow falls.
        cSoldier* soldier = MakeEntityOf<cSoldier, cSoldierBase>("", {});
        soldier->SetTeam(team);
        m_Orders.life[soldier] = life;
        return soldier;
    }

    std::string m_Path;
    cMeleeOrders m_Orders;
    cMountPoint* m_MountPoint = nullptr;
};
} // namespace

TEST_F(MountMeleeTest, SettingsThatFallBackAreReportedNoMoreThanOnceAndTheDefaultsServe)
{
    GetSettings()->DeleteSection(kSection);
    std::string reports;
    void* previousContext = nullptr;
    // A lambda without captures can serve as the sink; the string reaches it through the context
    // pointer. The previous sink and its context are put back before the checks.
    const Platform::DebugOutputSink previous = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &reports,
        &previousContext);
    for (int32_t i = 0; i < 3; ++i)
    {
        ReadMeleeSettings();
        EXPECT_EQ(ReadMeleeInterval(), 1.0f);
    }
    Platform::SetDebugOutputSink(previous, previousContext);
    EXPECT_EQ(GetMeleeSettings().SurpriseReleaseTime, 10.0f);
    const auto count = [&reports](const char* key) {
        int32_t n = 0;
        // Searching on from one past the last hit counts each occurrence once.
        for (size_t at = reports.find(key); at != std::string::npos; at = reports.find(key, at + 1))
            ++n;
        return n;
    };
    // Zero passes as well as one, so the result does not depend on whether the key was already
    // reported earlier in the process.
    EXPECT_LE(count("\"Interval\""), 1) << reports;
    EXPECT_LE(count("\"SurpriseReleaseTime\""), 1) << reports;
}

TEST_F(MountMeleeTest, TheFirstOfTwoFightersIsHitFor71OfTheHundredDraws)
{
    cMountPoint* hut = MakeHut();
    // Near 1e9 neighbouring floats are 64 apart, so taking one life away rounds back to the same
    // value and nobody dies during the 2000 exchanges.
    cSoldier* first = Fighter(1, 1e9f, 1.0f);
    cSoldier* second = Fighter(1, 1e9f, 1.0f);
    cSoldier* attacker = Fighter(2, 1e9f, 0.0f);
    hut->MountUnit(first, 0, true);
    hut->MountUnit(second, 1, true);
    hut->AddAttacker(attacker);
    EXPECT_FALSE(attacker->IsVisible());
    // A fixed seed makes the share below the same in each run.
    SeedRandom(1, 12345);
    for (int i = 0; i < 2000; ++i)
        hut->MeleeTick(0.0f);
    EXPECT_TRUE(hut->GetMeleeInProgress());
    // Every blow of a defender hits the one attacker; the attacker's blows favour the front.
    EXPECT_EQ(m_Orders.hits[attacker], 4000);
    // The attacker strikes once per tick, 2000 blows in all. A share of 0.71 is 1420 of them, and
    // the tolerance allows 1340 to 1500.
    const float share = float(m_Orders.hits[first]) / 2000.0f;
    EXPECT_NEAR(share, 0.71f, 0.04f);
    // Two of the three fighters are defenders, hence 2/3.
    EXPECT_NEAR(hut->GetLastMeleeWeight(), 2.0f / 3.0f, 1e-6f);
}

// A blow whose consequences destroy another fighter (the blast of a death reaching a neighbour): the
// exchange goes on without it, and the fighter that is gone is neither hit nor looked at again.
TEST_F(MountMeleeTest, AFighterDestroyedByAnotherOnesBlowDropsOutOfTheExchange)
{
    cMountPoint* hut = MakeHut();
    cSoldier* defender = Fighter(1, 1e9f, 1.0f);
    cSoldier* attackers[2] = {Fighter(2, 1e9f, 1.0f), Fighter(2, 1e9f, 1.0f)};
    hut->MountUnit(defender, 0, true);
    hut->AddAttacker(attackers[0]);
    hut->AddAttacker(attackers[1]);
    cSoldier* destroyed = nullptr;
    m_Orders.onHit = [&](cEntity* victim) {
        // Only the first blow destroys somebody; later ones just count.
        if (destroyed != nullptr)
            return;
        // The one destroyed is never the one being hit: a blow on the defender or on the second
        // attacker removes the first attacker, a blow on the first removes the second.
        destroyed = victim == attackers[0] ? attackers[1] : attackers[0];
        // With the entries gone, a later blow on the destroyed fighter would create a new one,
        // which the count of 0 below would reveal.
        m_Orders.life.erase(destroyed);
        m_Orders.hits.erase(destroyed);
        Destroy(destroyed);
    };
    hut->MeleeTick(0.0f);
    ASSERT_NE(destroyed, nullptr);
    // The callback refers to locals of this test, while m_Orders lives on until the fixture is
    // destroyed.
    m_Orders.onHit = nullptr;
    EXPECT_EQ(m_Orders.hits.count(destroyed), 0u);
    // Both attackers' blows were drawn before the loss: the defender takes them.
    EXPECT_EQ(m_Orders.hits[defender], 2);
    EXPECT_TRUE(hut->GetMeleeInProgress());
    // The next exchange has the one attacker left.
    hut->MeleeTick(0.0f);
    EXPECT_EQ(m_Orders.hits[defender], 3);
}

TEST_F(MountMeleeTest, SurpriseWearsOffAsWrittenAndOnlyALateArrivalSurprises)
{
    // One tick of 1 second with a release time of 10. The first two rows fit start - (1 - max) /
    // 10: 2.0 + 0.1 = 2.1 and 0.9 - 0.01 = 0.89. The third ends at 0.75, above its start.
    const struct
    {
        float max;
        float after;
    } cases[] = {{2.0f, 2.1f}, {0.9f, 0.89f}, {0.2f, 0.75f}};
    for (const auto& c : cases)
    {
        Setting("MaxSurpriseFactor", c.max);
        cMountPoint* hut = MakeHut();
        hut->SetSurpriseFactor(c.max);
        hut->MeleeTick(1.0f);
        EXPECT_NEAR(hut->GetSurpriseFactor(), c.after, 1e-5f) << c.max;
        hut->Stop();
    }
    // The last row left MaxSurpriseFactor at 0.2, so that is the value a surprise sets on this
    // hut. The 1.0 set below is a marker that shows whether it happened.
    cMountPoint* hut = MakeHut();
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    hut->SetSurpriseFactor(1.0f);
    // The time between surprises is 5, and a gap of exactly 5 does not count as late; the gap of
    // 10 further down does.
    hut->SetLastAttackerMeleeTime(now - 5.0f);
    hut->AddAttacker(Fighter(2, 1.0f, 1.0f));
    EXPECT_EQ(hut->GetSurpriseFactor(), 1.0f);
    hut->SetLastAttackerMeleeTime(now - 10.0f);
    hut->AddAttacker(Fighter(2, 1.0f, 1.0f));
    EXPECT_EQ(hut->GetSurpriseFactor(), 0.2f);
}

TEST_F(MountMeleeTest, TheGraceTicksOnlyCountAndTheLastDefendersDeathEndsTheMelee)
{
    Setting("FirstMeleeDelay", 3.0f);
    cMountPoint* hut = MakeHut();
    cSoldier* defender = Fighter(1, 1.0f, 0.0f);
    cSoldier* attacker = Fighter(2, 100.0f, 1.0f);
    hut->MountUnit(defender, 0, true);
    hut->AddAttacker(attacker);
    // A delay of 3 uses up three ticks without a blow; the fourth strikes and takes the defender's
    // single life.
    for (int i = 0; i < 3; ++i)
        hut->MeleeTick(1.0f);
    EXPECT_EQ(m_Orders.hits[defender], 0);
    EXPECT_EQ(hut->GetMeleeDelay(), 3);
    hut->MeleeTick(1.0f);
    EXPECT_EQ(m_Orders.hits[defender], 1);
    EXPECT_FALSE(defender->Alive);
    EXPECT_FALSE(hut->GetMeleeInProgress());
    EXPECT_EQ(hut->GetLastMeleeWeight(), 0.5f);
    // A body stays in a building seat.
    EXPECT_TRUE(hut->GetMountPosition(0)->GetDead());
    hut->RemoveAttacker(attacker);
    EXPECT_TRUE(attacker->IsVisible());
    EXPECT_EQ(hut->GetMountedAttackerCount(), 0);
}

TEST_F(MountMeleeTest, AttackerPlacesAndTheMeleeArea)
{
    cMountPoint* hut = MakeHut();
    cSoldier* enemy = Fighter(2, 1.0f, 1.0f);
    cSoldier* friendly = Fighter(1, 1.0f, 1.0f);
    tVec3 point(5, 5, 5);
    // Places are not tied to the soldier: the same enemy takes both, and the third request gets
    // -1.
    EXPECT_EQ(hut->ReserveAttackerPoint(enemy, point), 0);
    EXPECT_EQ(hut->ReserveAttackerPoint(enemy, point), 0);
    EXPECT_EQ(hut->ReserveAttackerPoint(enemy, point), -1);
    EXPECT_EQ(hut->GetFreeAttackerPoints(), 0);
    // Four releases for two taken places: the free count stops at 2.
    for (int i = 0; i < 4; ++i)
        hut->ReleaseAttackerPoint(enemy, 0);
    EXPECT_EQ(hut->GetFreeAttackerPoints(), 2);
    // A friend needs a free seat, and takes no attacker place.
    hut->MountUnit(Fighter(1, 1.0f, 1.0f), 0, true);
    hut->MountUnit(Fighter(1, 1.0f, 1.0f), 1, true);
    EXPECT_EQ(hut->ReserveAttackerPoint(friendly, point), -1);
    EXPECT_EQ(hut->GetFreeAttackerPoints(), 2);
    // The body's box reaches x = 1; the area 1 further.
    const struct
    {
        float x;
        bool inside;
    } cases[] = {{1.9f, true}, {2.0f, false}, {2.5f, false}, {0.0f, true}};
    for (const auto& c : cases)
    {
        // y = 0 and z = 1 lie within the body's box, so x alone decides. The limit is 1 + 1 = 2,
        // and a point exactly on it is outside.
        enemy->GetCachedPosition() = tVec3(c.x, 0.0f, 1.0f);
        EXPECT_EQ(hut->IsInsideMeleeArea(enemy), c.inside) << c.x;
    }
}

TEST(MeleeSettings, AMissingIntervalOrReleaseTimeFallsBackToItsDefault)
{
    // Needs no engine and no hut, so it is a plain test on the settings alone.
    GetSettings()->DeleteSection(kSection);
    ReadMeleeSettings();
    EXPECT_EQ(GetMeleeSettings().SurpriseReleaseTime, 10.0f);
    EXPECT_EQ(ReadMeleeInterval(), 1.0f);
}
