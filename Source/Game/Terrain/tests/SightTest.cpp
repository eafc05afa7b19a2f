// Sight: close-range detection by the inner radius, the sight radius from the height above the
// surroundings, neutral units under the fog of war, and the tick's lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/Sight.h"
#include "TerrainTestSupport.h"

using namespace TerrainTest;

namespace
{
// Stands in for a game unit with plain public fields, so a test sets the inputs the server asks
// for and reads back what it was told. It is also the referenced object itself, which is what lets
// DetectionState.Spotter point to it and turn null once it is destroyed.
class cTestActor : public cReferencedObject, public cSightActor
{
public:
    cReferencedObject* GetSightObject() override { return this; }
    int32_t GetTeam() override { return team; }
    bool IsInvisible() override { return invisible; }
    bool IsAlive() override { return alive; }
    bool IsActive() override { return true; }
    tVec3 GetCurrentPosition() override { return position; }
    bool IsUnit() override { return unit; }
    bool HasModel() override { return true; }
    void SetModelVisible(bool visible) override { modelVisible = visible ? 1 : 0; }
    void SetMountedVisible(bool visible) override { mountedVisible = visible ? 1 : 0; }

    int32_t team = 1;
    bool invisible = false;
    bool alive = true;
    bool unit = true;
    tVec3 position;
    // Holds -1 until the server makes its first visibility call, then 0 or 1 for the last value
    // given. An expectation of -1 therefore proves the actor was left alone, which 0 could not.
    int32_t modelVisible = -1;
    int32_t mountedVisible = -1;
};

class cTestWorld : public cSightWorld
{
public:
    cTerrainMapTable* GetMapTable() override { return table; }
    const cAlliance* GetAlliance() override { return &alliance; }
    int32_t GetPlayerTeam() override { return playerTeam; }
    float GetGlobalFOWMultiplier() override { return 1.0f; }
    float GetHeightModifierLimit() override { return 10.0f; }
    bool IsEmperorMode() override { return emperor; }
    void GetActors(tPtrArray<cSightActor*>& out) override
    {
        for (cSightActor* actor : actors)
            out.Add(actor);
    }
    void PostVisibilityChange(cSightActor&) override { ++changes; }
    cIntersectServer* GetIntersectServer() override { return nullptr; }

    cTerrainMapTable* table = nullptr;
    cAlliance alliance;
    int32_t playerTeam = 1;
    bool emperor = false;
    std::vector<cSightActor*> actors;
    int32_t changes = 0;
};

class SightTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        m_Table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1"},
                             MapSpec{"FOWMap", "ByteMap", "1, 1"}, MapSpec{"StaticFOWMap", "ByteMap", "1, 1"}},
                            129.0f, 129.0f);
        m_World.table = m_Table.get();
        m_Server.SetWorld(&m_World);
    }

    // Returns a reference that stays good while more actors are added: the vector may move its
    // unique_ptrs, but the actors themselves stay where they are. The reference ends when the
    // actor is erased or m_Actors is cleared.
    cTestActor& Actor(int32_t team, const tVec3& position)
    {
        m_Actors.push_back(std::make_unique<cTestActor>());
        m_Actors.back()->team = team;
        m_Actors.back()->position = position;
        // SetSightRadius reports to this server, so it must be set before the radius; the moved
        // count in the first test depends on it.
        m_Actors.back()->SightServer = &m_Server;
        return *m_Actors.back();
    }

    void Fill(const char* map, float value)
    {
        cTerrainMap& m = *m_Table->FindMap(map);
        for (int32_t y = 0; y < 129; ++y)
            for (int32_t x = 0; x < 129; ++x)
                m.SetValueScaled(x, y, value);
    }

    void TearDown() override
    {
        m_Server.Stop();
        m_Actors.clear();
        m_Table.reset();
        EngineFolderTest::TearDown();
    }

    std::unique_ptr<cTerrainMapTable> m_Table;
    cTestWorld m_World;
    cSightServer m_Server;
    std::vector<std::unique_ptr<cTestActor>> m_Actors;
};
} // namespace

TEST_F(SightTest, InnerRadiusFollowsTheSightRadius)
{
    cTestActor& a = Actor(1, tVec3());
    a.SetSightRadius(40.0f);
    // 0.9 x 1600 = 1440, less 192 is 1248, over 0.9 is about 1386.7, so a sight radius of 40 gives
    // an inner radius of about 37.24.
    EXPECT_NEAR(a.FOWRangeInnerRadius, std::sqrt((0.9f * 1600.0f - 192.0f) / 0.9f), 1e-4f);
    EXPECT_TRUE(a.DetectionState.InvalidSightPos);
    EXPECT_EQ(m_Server.GetMovedCount(), 1);
    a.SetSightRadius(10.0f); // 0.9 x 100 < 192
    EXPECT_FLOAT_EQ(a.FOWRangeInnerRadius, 0.0f);
    EXPECT_EQ(m_Server.GetMovedCount(), 1); // already invalid: not told again
}

TEST_F(SightTest, CloseRangeDetectionUsesTheTargetsModifier)
{
    m_Server.Start();
    cTestActor& observer = Actor(1, tVec3(10, 10, 0));
    cTestActor& target = Actor(2, tVec3(40, 10, 0));
    observer.FOWRangeInnerRadius = 40.0f;
    target.ActDetectionModifier = 0.5f; // 900 is not below 800
    EXPECT_FALSE(m_Server.TryDetect(observer, target));
    target.ActDetectionModifier = 1.0f; // 900 < 1600
    EXPECT_TRUE(m_Server.TryDetect(observer, target));
    EXPECT_EQ(target.DetectionState.Visible, 1);
    EXPECT_EQ(target.DetectionState.Spotter.Get(), &observer);
    // The inner radius is strict: a target on it is not seen, one just inside is.
    observer.FOWRangeInnerRadius = 30.0f;
    // Cleared by hand because the earlier success left it at 1; otherwise the check below could
    // not tell whether the refused attempt wrote it.
    target.DetectionState.Visible = 0;
    EXPECT_FALSE(m_Server.TryDetect(observer, target)) << "900 is not below 900";
    EXPECT_EQ(target.DetectionState.Visible, 0);
    observer.FOWRangeInnerRadius = 30.01f;
    EXPECT_TRUE(m_Server.TryDetect(observer, target));
    // Back to a range that reaches the target, so that each case below is refused for its own
    // reason and not for distance.
    observer.FOWRangeInnerRadius = 40.0f;

    struct Case
    {
        int32_t team;
        bool invisible;
        bool canLook;
    };
    // The observer is in turn of team 0, of team 8, invisible, unable to look, and allied to the
    // target. The third and fourth cases use team 1, which has just detected this target, so only
    // the changed flag can explain the refusal.
    const Case blind[] = {{0, false, true}, {8, false, true}, {1, true, true}, {1, false, false}, {3, false, true}};
    m_World.alliance.Set(2, 3, 1); // team 3 is allied to team 2
    for (const Case& c : blind)
    {
        observer.team = c.team;
        observer.invisible = c.invisible;
        observer.DetectionState.CanLook = c.canLook;
        EXPECT_FALSE(m_Server.TryDetect(observer, target)) << c.team;
    }
    m_Server.Stop();
}

TEST_F(SightTest, HeightAboveTheSurroundingsGrowsTheSightRadiusUpToTheLimit)
{
    m_Server.Start();
    // Ground at 0, and 5 units higher under the actor only.
    cTerrainMap& heights = *m_Table->FindMap("HeightMap");
    heights.SetValueScaled(64, 64, 5.0f);
    cTestActor& a = Actor(1, tVec3(64, 64, 0));
    a.FOWRangeRadius = 30.0f;
    a.FOWRangeHeightModifier = 2.0f;
    a.DetectionState.InvalidSightPos = true;
    m_Server.UpdateSightRadius(a);
    EXPECT_FLOAT_EQ(a.GetSightRadius(), 10.0f * 2.0f + 30.0f); // s = 20 clamped to 10
    // The flag is still raised after the first call, so this change is picked up. The factor
    // applies to the whole sum: (20 + 30) x 0.5 = 25, and not just to the base radius, which would
    // give 35.
    a.FOWRangeModifier = 0.5f;
    m_Server.UpdateSightRadius(a);
    EXPECT_FLOAT_EQ(a.GetSightRadius(), 25.0f);
    // Valid sight data: not recomputed.
    a.DetectionState.InvalidSightPos = false;
    a.FOWRangeModifier = 1.0f;
    m_Server.UpdateSightRadius(a);
    EXPECT_FLOAT_EQ(a.GetSightRadius(), 25.0f);
    m_Server.Stop();
}

TEST_F(SightTest, ANeutralUnitShowsOnceTheFogIsAbove64)
{
    m_Server.Start();
    cTestActor& neutral = Actor(0, tVec3(20, 20, 0));
    Fill("FOWMap", 64.0f);
    m_Server.UpdateEntity(neutral);
    EXPECT_EQ(neutral.modelVisible, 0);
    EXPECT_FALSE(neutral.DetectionState.AlreadySeen);
    Fill("FOWMap", 65.0f);
    m_Server.UpdateEntity(neutral);
    EXPECT_EQ(neutral.modelVisible, 1);
    EXPECT_TRUE(neutral.DetectionState.AlreadySeen);
    // Being shown through the fog is kept apart from being detected: the model appears and
    // AlreadySeen is set while Visible stays 0.
    EXPECT_EQ(neutral.DetectionState.Visible, 0);
    // From then on only the explored map counts.
    Fill("FOWMap", 0.0f);
    m_Server.UpdateEntity(neutral);
    EXPECT_EQ(neutral.modelVisible, 0);
    Fill("StaticFOWMap", 192.0f);
    m_Server.UpdateEntity(neutral);
    EXPECT_EQ(neutral.modelVisible, 1);
    m_Server.Stop();
}

TEST_F(SightTest, TheTickDetectsEnemiesHidesThemWhenLostAndLeavesAlliesAlone)
{
    cTestActor& mine = Actor(1, tVec3(10, 10, 0));
    cTestActor& enemy = Actor(2, tVec3(30, 10, 0));
    cTestActor& friendUnit = Actor(1, tVec3(12, 10, 0));
    for (cTestActor* a : {&mine, &enemy, &friendUnit})
    {
        // Both are set: SetSightRadius stores the current radius and its inner radius, while a
        // recompute starts again from FOWRangeRadius.
        a->FOWRangeRadius = 40.0f;
        a->SetSightRadius(40.0f);
        m_World.actors.push_back(a);
        m_Server.AddWatched(*a);
        m_Server.AddSpotter(*a);
    }
    m_Server.Start();
    // The first detection pass has run inside Start, before any OnTimer call. The enemy is 20
    // away, within the inner radius of about 37.24.
    EXPECT_EQ(enemy.DetectionState.Visible, 1);
    EXPECT_EQ(enemy.modelVisible, 1);
    EXPECT_EQ(friendUnit.modelVisible, -1);
    m_Server.OnTimer(0.2f);
    EXPECT_EQ(m_Server.GetMovedCount(), 0);
    EXPECT_FALSE(enemy.DetectionState.InvalidSightPos);

    enemy.position = tVec3(120, 120, 0);
    // Writing position directly tells the server nothing, so the flag and the moved list are set
    // by hand here.
    enemy.DetectionState.InvalidSightPos = true;
    m_Server.AddMoved(enemy);
    const int32_t before = m_World.changes;
    m_Server.OnTimer(0.2f);
    // From (10, 10) to (120, 120) is about 155.6, far past the radius of 40, so the enemy is lost
    // and its model hidden.
    EXPECT_EQ(enemy.DetectionState.Visible, 0);
    EXPECT_EQ(enemy.modelVisible, 0);
    EXPECT_GT(m_World.changes, before);

    // A tick while stopped changes nothing.
    m_Server.Stop();
    // AddMoved still accepts entries after Stop; the count staying at 1 shows that the stopped
    // tick did not work the list off.
    m_Server.AddMoved(mine);
    m_Server.OnTimer(0.2f);
    EXPECT_EQ(m_Server.GetMovedCount(), 1);
}

TEST_F(SightTest, AnActorDestroyedWhileListedDropsOutOfEveryList)
{
    cTestActor& a = Actor(1, tVec3(10, 10, 0));
    cTestActor& b = Actor(2, tVec3(20, 10, 0));
    for (cTestActor* actor : {&a, &b})
    {
        m_Server.AddWatched(*actor);
        m_Server.AddSpotter(*actor);
        m_Server.AddMoved(*actor);
    }
    m_Server.AddWatched(a); // at most once
    EXPECT_EQ(m_Server.GetWatchedCount(), 2);
    b.DetectionState.Spotter = &a;
    m_Actors.erase(m_Actors.begin()); // a dies
    EXPECT_EQ(b.DetectionState.Spotter.Get(), nullptr);
    m_Server.Start();
    m_Server.OnTimer(0.2f);
    EXPECT_EQ(m_Server.GetWatchedCount(), 1);
    EXPECT_EQ(m_Server.GetSpotterCount(), 1);
    m_Server.RemoveEntity(b);
    EXPECT_EQ(m_Server.GetWatchedCount(), 0);
    m_Server.Stop();
}

// Every side's detection is worked out, not the player's alone: an actor is seen by any looker of a team it is
// hostile to, whichever teams the two are; only a team that stands neutral to the player's is never marked
// seen. The table is the sample level's: teams 1 and 2 allied, 3 to 6 hostile to every other, 0 and 7 neutral;
// here team 5 is also made neutral to the player's team 1.
TEST_F(SightTest, EveryHostilePairOfTeamsSeesEachOtherNotOnlyThePlayersSide)
{
    m_World.alliance.Set(1, 2, 1);
    m_World.alliance.Set(2, 1, 1);
    // Only one direction changes: team 5 as a target becomes neutral to team 1, but team 1 as a
    // target is still hostile to team 5, so team 5 goes on seeing team 1.
    m_World.alliance.Set(5, 1, 0);
    // The expected answer, 1 or 0, built from the table rather than from the server. The low byte
    // is 0xFF for hostile, 0 for neutral and 1 for allied. An observer of team 0 sees nobody,
    // whatever the table says.
    const auto seenBy = [this](int32_t target, int32_t observer) {
        const bool hostile = (m_World.alliance.Get(target, observer) & 0xFF) == 0xFF;
        const bool shownToThePlayer = (m_World.alliance.Get(target, m_World.playerTeam) & 0xFF) != 0;
        return observer > 0 && hostile && shownToThePlayer ? 1 : 0;
    };
    int32_t seen = 0;
    for (int32_t first = 0; first < cAlliance::kTeamCount; ++first)
        for (int32_t second = 0; second < cAlliance::kTeamCount; ++second)
        {
            cTestActor& a = Actor(first, tVec3(10, 10, 0));
            cTestActor& b = Actor(second, tVec3(20, 10, 0));
            m_World.actors.clear();
            cSightServer server;
            server.SetWorld(&m_World);
            for (cTestActor* actor : {&a, &b})
            {
                actor->SightServer = &server;
                actor->FOWRangeRadius = 40.0f;
                actor->SetSightRadius(40.0f);
                m_World.actors.push_back(actor);
            }
            server.Start();
            server.OnTimer(0.2f);
            EXPECT_EQ(b.DetectionState.Visible, seenBy(second, first)) << "team " << second << " by team " << first;
            EXPECT_EQ(a.DetectionState.Visible, seenBy(first, second)) << "team " << first << " by team " << second;
            seen += b.DetectionState.Visible;
            server.Stop();
            // The world's raw pointers are dropped before the actors they point to, and the actors
            // go while the local server they refer to still exists.
            m_World.actors.clear();
            m_Actors.clear();
        }
    // Teams 1 to 6 in hostile pairs, 28 ordered ones, less the 5 in which team 5 is the one to be seen.
    EXPECT_EQ(seen, 23);
}
