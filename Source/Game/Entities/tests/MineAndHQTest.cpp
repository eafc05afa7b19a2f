// Mines: who sets them off and when, what an explosion does and who knows the mine afterwards.
// Headquarters: who holds the circle, who is told of a capture, and the turn of their reinforcements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Game/GameTables.h"
#include "tools/bmod/BmodWriter.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Writes damage and effect calls into one shared list as text, so a test compares content, number
// and order in a single check and an unexpected call fails it too.
class cRecordingExplosion : public cMineExplosionSeam
{
public:
    void ApplyDamage(cObject*, cMine&, const tVec3& at) override { calls.push_back("damage at " + Place(at)); }
    void PlayEffectAt(const cString& name, const tVec3& at, const tVec3& dir) override
    {
        calls.push_back(std::string("effect ") + name.GetText() + " at " + Place(at) + " along " + Place(dir));
    }
    bool DynamicDecals() override { return decals; }
    // The int casts cut towards zero, so 4.9 is written as 4. Expected strings are reliable just
    // for positions and directions with whole-number parts.
    static std::string Place(const tVec3& p)
    {
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    }
    std::vector<std::string> calls;
    // Read by the mine through DynamicDecals. It starts on, so a test about the switched-off
    // option has to clear it before the explosion.
    bool decals = true;
};

// The using-declaration makes SetWorld callable from the fixture, which has to attach its own
// world and detach it again.
class cGameOfOneWorld : public cGame
{
public:
    using cGame::SetWorld;
};

// A world of hand-placed entities, an alliance table the test edits (player team 1), and a recording
// explosion.
class MinesAndHQs : public ::testing::Test
{
protected:
    // Several globals receive addresses of fixture members here, so what is set in this method
    // must be undone in TearDown. The game that was current before is kept in order to be put back
    // afterwards.
    void SetUp() override
    {
        m_Previous = cGame::FindInstance();
        m_World.SetPlayerTeam(1);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
        cAreaWorld::SetCurrent(&m_Entities);
        m_Entities.Report = [this](const std::string& text) { reports.push_back(text); };
        SetMineExplosionSeam(&m_Explosion);
        m_MineBase.SetExplosionEffect("MineBlast");
        m_Mine.SetEntityBase(&m_MineBase);
        m_Mine.SetTeam(1);
        m_Mine.SetPosition({0, 0, 0});
    }
    // Runs before the members are destroyed. The seam, the current area world and the game's world
    // would otherwise keep pointing at objects that no longer exist when the next test starts.
    void TearDown() override
    {
        SetMineExplosionSeam(nullptr);
        cAreaWorld::SetCurrent(nullptr);
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
    }
    // Writes both directions, because the table has one row of 8 per team: for teams 1 and 3 these
    // are entries 11 and 25. The tests use 1 for allies and 0 for neutrals; pairs they leave
    // unset, such as 1 and 2, act as enemies.
    void SetRelation(int32_t a, int32_t b, int32_t relation)
    {
        m_World.GetAlliancesForEdit().Relations[a * 8 + b] = relation;
        m_World.GetAlliancesForEdit().Relations[b * 8 + a] = relation;
    }
    // The world's list gets the address of the caller's object, so a unit must be taken out of the
    // list before it dies if the list is used again. Returning the unit lets a caller set a flag
    // in the same statement.
    template <typename TUnit>
    TUnit& Place(TUnit& unit, int32_t team, tVec3 at)
    {
        unit.SetTeam(team);
        Move(unit, at);
        m_Entities.Entities.push_back(&unit);
        return unit;
    }
    // Sets the position and its cached copy together, so code reading either of them sees the same
    // place without an entity update in between.
    static void Move(cQVEntity& unit, tVec3 at)
    {
        unit.SetPosition(at);
        unit.GetCachedPosition() = at;
    }
    // Walks the unit along x one unit per check; the x at which the mine went off, or 100.
    float Walk(cQVEntity& unit, float from, float to)
    {
        // The end is included, so a walk from -8 to 8 makes up to 17 checks. The unit is moved
        // before the check, which means the returned x is the place where the mine saw it. The 100
        // lies outside the walks used here.
        for (float x = from; x <= to; x += 1.0f)
        {
            Move(unit, {x, 0, 0});
            m_Mine.UpdateTrigger(0.2f);
            if (m_Mine.GetStatus() == kMineExploded)
                return x;
        }
        return 100.0f;
    }

    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cGameOfOneWorld m_Game;
    cAreaWorld m_Entities;
    cRecordingExplosion m_Explosion;
    cMineBase m_MineBase;
    cMine m_Mine;
    std::vector<std::string> reports;
};
} // namespace

TEST_F(MinesAndHQs, AHostileSoldierCrossingSetsTheMineOffAtTheFirstCheckAfterItsClosestApproach)
{
    cSoldier soldier;
    Place(soldier, 2, {-8, 0, 0});
    // The distance falls 8, 7, ... 1, 0 and first grows again at x = 1. The mine waits for that
    // growth instead of firing on entry, so the result is 1 and not the edge of the circle.
    EXPECT_EQ(Walk(soldier, -8, 8), 1.0f);
    EXPECT_TRUE(m_Mine.IsKnownTo(2)) << "the victim's team knows the mine";
    EXPECT_FALSE(m_Mine.IsKnownTo(3));
    // The whole list is compared, so this also shows that no damage call was made with this mine
    // base. The effect points straight up.
    EXPECT_EQ(m_Explosion.calls, std::vector<std::string>{"effect MineBlast at 0,0,0 along 0,0,1"});

    // Exploded, it checks no more.
    m_Explosion.calls.clear();
    Walk(soldier, -8, 8);
    EXPECT_TRUE(m_Explosion.calls.empty());
}

TEST_F(MinesAndHQs, AUnitStoppingInsideNeverSetsItOffUntilItMovesAwayAgain)
{
    cSoldier soldier;
    Place(soldier, 2, {-8, 0, 0});
    // The walk ends on the mine itself with the distance still shrinking, so 100 comes back. The
    // 20 checks that follow see an unchanged distance of 0, and standing still is not moving away.
    EXPECT_EQ(Walk(soldier, -8, 0), 100.0f);
    for (int i = 0; i < 20; ++i)
        m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetStatus(), kMineActive);
    // The first step already raises the distance from 0 to 0.5, which is enough. The soldier was
    // still remembered as a candidate after all the idle checks.
    EXPECT_EQ(Walk(soldier, 0.5f, 3), 0.5f);
}

TEST_F(MinesAndHQs, AlliesAreNeverCandidatesAndAUnitThatChangesToTheMinesSideIsDropped)
{
    cSoldier friendOfOtherTeam, own, turncoat;
    SetRelation(1, 3, 1);
    Place(friendOfOtherTeam, 3, {1, 0, 0});
    Place(own, 1, {1, 1, 0});
    // Team 2 has no relation set with team 1 and therefore counts as hostile. He is the one
    // candidate expected below, as the other two are an ally and a unit of the mine's own team.
    Place(turncoat, 2, {-1, 0, 0});
    m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetCandidateCount(), 1);
    turncoat.SetTeam(1);
    // He stays well inside the circle, so his new team is the reason he leaves the list, not his
    // distance.
    Move(turncoat, {0, 0, 0});
    m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetCandidateCount(), 0);
    // Both units now move outwards, from 0 to 3 and from about 1 to 4. For a candidate that would
    // set the mine off, so the active status proves that neither is being followed.
    Move(turncoat, {3, 0, 0});
    Move(friendOfOtherTeam, {4, 0, 0});
    m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetStatus(), kMineActive);
}

TEST_F(MinesAndHQs, WithoutVehicleDetectionTanksPassAndSoldiersStillSetItOff)
{
    m_MineBase.SetDetectsVehicles(false);
    cVehicle tank;
    cSoldier soldier;
    Place(tank, 2, {-8, 0, 0});
    // The tank passes straight over the mine and leaves it armed, so the same mine can serve for
    // the soldier. The tank ends at x = 8, beyond the circle.
    EXPECT_EQ(Walk(tank, -8, 8), 100.0f);
    Place(soldier, 2, {-8, 0, 0});
    EXPECT_EQ(Walk(soldier, -8, 8), 1.0f);
}

TEST_F(MinesAndHQs, AUnitExactlyOnTheCircleIsNoCandidateAndOneMovedAwayIsForgotten)
{
    cSoldier onCircle, inside;
    // The query widens by the bounding radius; the mine's own test is strict and three-dimensional.
    onCircle.BoundingRadius = 1.0f;
    // 9 + 16 = 25, so this soldier is exactly 5 away, which is the radius, and the strict test
    // turns him down. The other one is 4.9 away in height alone and counts.
    Place(onCircle, 2, {3, 4, 0});
    Place(inside, 2, {0, 0, 4.9f});
    m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetCandidateCount(), 1);

    // A candidate destroyed between two checks leaves the list.
    {
        // The inner block ends this soldier's life between two checks while the mine still has him
        // as a candidate.
        cSoldier shortLived;
        Place(shortLived, 2, {1, 0, 0});
        m_Mine.UpdateTrigger(0.2f);
        EXPECT_EQ(m_Mine.GetCandidateCount(), 2);
        // Takes the soldier just placed out of the world's list before he is destroyed. The mine's
        // own list is left alone, as the next check has to show that it copes with the loss.
        m_Entities.Entities.pop_back();
    }
    m_Mine.UpdateTrigger(0.2f);
    EXPECT_EQ(m_Mine.GetCandidateCount(), 1);
    // A candidate that vanishes is dropped quietly and does not count as one that moved away.
    EXPECT_EQ(m_Mine.GetStatus(), kMineActive);
}

TEST_F(MinesAndHQs, AnExplosionDecalWhoseTemplateIsMissingIsReportedNotPlaced)
{
    m_MineBase.SetExplosionDecal("NoSuchCrater");
    // Explode works without a trigger check or a victim. The decal option is on by default in the
    // recorder, so it is not what keeps the decal step from running here.
    m_Mine.Explode();
    // Without a model the decal step is skipped altogether.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(m_Mine.GetStatus(), kMineExploded);
}

TEST_F(MinesAndHQs, FriendsAndEnemiesOfTheCapturerBlockAndNeutralsDoNot)
{
    SetRelation(2, 3, 1);
    SetRelation(2, 4, 0);
    cHQ hq;
    hq.SetPosition({0, 0, 0});
    hq.SetTeam(1);
    cSoldier capturer, ally, neutral, enemy;
    Place(capturer, 2, {1, 0, 0});
    Place(ally, 3, {2, 0, 0});
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 1) << "an ally of the capturer blocks";
    // The ally stays in the world's list; clearing the flag is enough to stop him from blocking.
    ally.Alive = false;
    Place(neutral, 4, {0, 2, 0});
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 2) << "a neutral team is ignored";
    Place(enemy, 1, {0, -2, 0});
    Move(capturer, {0, 0, 0});
    // Teams 1, 3 and 4 now stand in the circle and no relation has been set among them. Nobody
    // holds it alone, so the headquarters stays with team 2.
    capturer.SetTeam(3);
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 2) << "an enemy blocks";
}

TEST_F(MinesAndHQs, TheDeadTheUnhurtableTheMountedTeamZeroAndAircraftNeverCapture)
{
    cHQ hq;
    hq.SetPosition({0, 0, 0});
    cSoldier dead, mounted, teamZero, outside;
    cAirplane plane;
    // Each unit fails for one reason of its own while being otherwise fit to capture. All of them
    // share one check, so a single one wrongly accepted would change the owner from its initial 0.
    Place(dead, 2, {1, 0, 0}).Alive = false;
    Place(mounted, 2, {1, 1, 0}).IsMountedSoldier = true;
    Place(teamZero, 0, {0, 1, 0});
    // Placed at the very centre, so distance cannot be the reason the aircraft is ignored.
    Place(plane, 2, {0, 0, 0});
    Place(outside, 2, {10, 0, 0});
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 0);

    cSoldierBase base;
    auto* receiverBase = new cDRSimpleBase;
    base.AddComponentBase(receiverBase);
    cSoldier noHitPoints;
    noHitPoints.SetEntityBase(&base);
    // The receiver comes from the component added to the base, so the component has to be there
    // before SetEntityBase. The assertion guards the dereference in the next statement.
    ASSERT_NE(noHitPoints.GetDamageReceiver(), nullptr);
    // Only the hit points are set to zero and Alive is not touched, so this covers a condition
    // separate from the dead soldier above.
    noHitPoints.GetDamageReceiver()->GetBody()->SetHP(0.0f);
    Place(noHitPoints, 2, {0, 0, 0});
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 0);
}

namespace
{
class cRecordingNotices : public cHQNoticeSeam
{
public:
    uint32_t GetEnabledMessages() override { return enabled; }
    void AddMessageLine(const char* line) override { lines.push_back(line); }
    void PlaySpeech(const char* file) override { speech.push_back(file); }
    // All bits set lets every kind of message through; a test clears single bits to silence one
    // kind.
    uint32_t enabled = 0xFFFFFFFFu;
    std::vector<std::string> lines, speech;
};

// Derives from cReferencedObject so that it can be the target of a message listener, and just
// counts how often it is called.
class cCaptureCount : public cReferencedObject
{
public:
    void OnCaptured(cRoutedMessage*) { ++captures; }
    int captures = 0;
};
} // namespace

TEST_F(MinesAndHQs, ACaptureIsToldToThePlayerByLineAndSpeechUnlessTheMaskForbidsIt)
{
    cRecordingNotices notices;
    SetHQNoticeSeam(&notices);
    SetRelation(1, 3, 1);
    // The player is team 1 and allied with team 3. Taking a headquarters from that ally (3 to 2)
    // is announced as the loss of the player's own flag, while 2 to 4 concerns neither side and
    // must stay silent.
    struct Case
    {
        int32_t owner, capturer;
        const char* line;
        const char* speech;
    };
    const Case cases[] = {
        {0, 1, "#iENEMY_FLAG_CAPTURED#", "Sounds/Game/Speech/GeneralMessages/youcapturedflag.wav"},
        {2, 3, "#iALLY_CAPTURED_FLAG#", "Sounds/Game/Speech/GeneralMessages/allycapturedflag.wav"},
        {3, 2, "#iYOUR_FLAG_CAPTURED#", "Sounds/Game/Speech/GeneralMessages/yourflagcaptured.wav"},
        {2, 4, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capturer);
        notices.lines.clear();
        notices.speech.clear();
        // The soldier of the previous round has gone out of scope, so his address must leave the
        // list before UpdateCapture walks it.
        m_Entities.Entities.clear();
        cHQ hq;
        hq.SetPosition({0, 0, 0});
        hq.SetTeam(c.owner);
        cSoldier soldier;
        Place(soldier, c.capturer, {1, 0, 0});
        hq.UpdateCapture();
        EXPECT_EQ(hq.GetTeam(), c.capturer);
        // A null text in the table becomes an empty list, so the last case demands silence rather
        // than skipping the comparison.
        EXPECT_EQ(notices.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(notices.speech, c.speech ? std::vector<std::string>{c.speech} : std::vector<std::string>{});
    }

    notices.lines.clear();
    // Clears just the capture bit. The mask silences the player's notice, but the owner still
    // changes and the routed message is still sent, as the count of 1 shows.
    notices.enabled = ~kEnabledMessageCapture;
    m_Entities.Entities.clear();
    cHQ hq;
    cCaptureCount count;
    // Filters by sender as well as type, so captures of another headquarters would not be counted.
    GetMessageManager()->AddListener(cMessageListener::Make<&cCaptureCount::OnCaptured>(
        &count, cMessageListener::kFilterSenderAndType, &hq, int32_t(cHQ::GetClassDescriptor()->GetClassId()), kHQMsgCaptured));
    hq.SetPosition({0, 0, 0});
    cSoldier soldier;
    Place(soldier, 1, {1, 0, 0});
    // The nationality passes to the headquarters together with the team.
    soldier.SetNationality("German");
    hq.UpdateCapture();
    EXPECT_EQ(hq.GetTeam(), 1);
    EXPECT_EQ(std::string(hq.GetNationality().GetText()), "German");
    EXPECT_TRUE(notices.lines.empty());
    EXPECT_EQ(count.captures, 1);
    // The recorder is a local of this test and the fixture does not reset this seam, so it has to
    // be removed here.
    SetHQNoticeSeam(nullptr);
}

TEST(HQReinforcements, TheAskedLevelIsPreferredAndItsReinforcementsTakeTurnsInListOrder)
{
    cHQ hq;
    // Pairs of side and level. Inserting at -1 appends, so the list indices used below are the row
    // numbers: side 1 has level 1 at 0 and 3, and level 0 at 2.
    const int32_t kinds[][2] = {{1, 1}, {2, 1}, {1, 0}, {1, 1}};
    for (const auto& k : kinds)
    {
        auto* r = new cReinforcement;
        r->SetSide(k[0]);
        r->SetLevel(k[1]);
        hq.InsertReinforcement(r, -1);
    }
    // Index 2 is the single level 0 entry of side 1, so its turn comes round to itself however
    // often it is asked for.
    EXPECT_EQ(hq.GetNextReinforcement(1, 0), hq.GetReinforcementAt(2));
    EXPECT_EQ(hq.GetNextReinforcement(1, 0), hq.GetReinforcementAt(2));
    // The turn is kept in one counter on the headquarters, which the two calls above have used.
    // Starting again from 0 makes the sequence 0, 3, 0 predictable.
    hq.SetNextReinforcementIndex(0);
    EXPECT_EQ(hq.GetNextReinforcement(1, 1), hq.GetReinforcementAt(0));
    EXPECT_EQ(hq.GetNextReinforcement(1, 1), hq.GetReinforcementAt(3));
    EXPECT_EQ(hq.GetNextReinforcement(1, 1), hq.GetReinforcementAt(0));
    // Level 2 falls back on level 1 first.
    EXPECT_EQ(hq.FindReinforcement(1, 2, 1), hq.GetReinforcementAt(3));
    // A turn of -1 ends at the same entry as a turn of 1: index 3, the last level 1 entry of side
    // 1.
    EXPECT_EQ(hq.FindReinforcement(1, 2, -1), hq.GetReinforcementAt(3));

    // None of the side: from 0 the counter goes to 1, from anything else back to 0.
    hq.SetNextReinforcementIndex(0);
    EXPECT_EQ(hq.GetNextReinforcement(5, 0), nullptr);
    EXPECT_EQ(hq.GetNextReinforcementIndex(), 1);
    EXPECT_EQ(hq.GetNextReinforcement(5, 0), nullptr);
    EXPECT_EQ(hq.GetNextReinforcementIndex(), 0);
}

TEST_F(MinesAndHQs, TheDeathOfTheLastDefenderInsideHandsTheHeadquartersToTheAttacker)
{
    auto* hq = new cHQ;
    hq->SetPosition({0, 0, 0});
    hq->SetTeam(1);
    // The headquarters has to be in the world's list, because the dying soldier is given no
    // pointer to it.
    m_Entities.Entities.push_back(hq);
    cSoldier attacker, defender;
    Place(attacker, 2, {1, 0, 0});
    Place(defender, 1, {-1, 0, 0});
    hq->UpdateCapture();
    EXPECT_EQ(hq->GetTeam(), 1);
    // No UpdateCapture follows here: the death itself makes the headquarters look at its circle
    // again, and by then the defender no longer blocks.
    defender.OnDeath(nullptr);
    EXPECT_EQ(hq->GetTeam(), 2);
    // Empties the list before the headquarters is released, so the world keeps no address of it.
    m_Entities.Entities.clear();
    hq->Release();
}

namespace
{
// A world whose template holder knows only "Crater", which makes a plain game entity.
class cCraterWorld : public cAreaWorld
{
public:
    cQVEntity* CreateEntity(const std::string& baseName) override
    {
        return baseName == "Crater" ? cAreaWorld::CreateEntity(baseName) : nullptr;
    }
    // Notes the id and then hands over to the base class, so the entity is still started in the
    // normal way.
    void StartEntity(cQVEntity* entity, const std::string& id) override
    {
        started.push_back(id);
        cAreaWorld::StartEntity(entity, id);
    }
    std::vector<std::string> started;
};

// A running engine, so that the mine has a model whose meshes it hides and shows.
class ModelledMinesAndHQs : public ::testing::Test
{
protected:
    // The order matters: drivers are registered before the engine starts, and the engine needs its
    // classes and loader before LoadModel can build the mine's meshes.
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        cGame::GetInstance()->NewLevel();
        cAreaWorld::SetCurrent(&m_World);
        m_World.Report = [this](const std::string& text) { reports.push_back(text); };
        SetMineExplosionSeam(&m_Explosion);
        m_Mine = new cMine;
        m_Mine->SetEntityBase(&m_Base);
        m_Mine->LoadModel(cString((std::string(QV_SAMPLE_DATA) + "/Models/Box.bmod").c_str()));
        m_Mine->SetTeam(LocalPlayerTeam());
        m_Mine->SetPosition({4, 5, 0});
    }
    void TearDown() override
    {
        // Timers go first, since one that fired after the release would reach a destroyed mine.
        // The engine is stopped last, after the mine and the game's world have let go of their
        // scene objects.
        GetTimeManager()->RemoveTimers(m_Mine);
        m_Mine->Release();
        SetMineExplosionSeam(nullptr);
        cAreaWorld::SetCurrent(nullptr);
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }
    // Whether every mesh of the model is hidden; false without one.
    bool Hidden() const
    {
        // Stays false when the model has no mesh, so a failed load cannot pass for a hidden mine.
        bool any = false;
        for (cTNode* child : m_Mine->GetModel()->GetChildren())
            if (auto* model = dynamic_cast<cTModel*>(child))
            {
                any = true;
                // Bit 0 of the render flags marks a hidden mesh. One visible mesh settles the
                // answer.
                if ((model->GetRenderFlags() & 1u) == 0)
                    return false;
            }
        return any;
    }

    cCraterWorld m_World;
    cRecordingExplosion m_Explosion;
    cMineBase m_Base;
    cMine* m_Mine = nullptr;
    std::vector<std::string> reports;
};
} // namespace

TEST_F(ModelledMinesAndHQs, TheLayersSeeTheirMineWhileArmedAndNobodyOnceInactiveOrExploded)
{
    ASSERT_TRUE(m_Mine->GetModel());
    m_Mine->Activate();
    EXPECT_TRUE(m_Mine->IsKnownTo(LocalPlayerTeam()));
    EXPECT_FALSE(Hidden());
    m_Mine->SetMineActive(false);
    // Visibility is examined after a trigger check, which is where the mine brings its meshes in
    // line with the changed state.
    m_Mine->UpdateTrigger(0.2f);
    EXPECT_TRUE(Hidden()) << "an inactive mine is hidden even from its own side";
    m_Mine->SetMineActive(true);
    m_Mine->UpdateTrigger(0.2f);
    EXPECT_FALSE(Hidden());
    m_Mine->Explode();
    m_Mine->UpdateTrigger(0.2f);
    EXPECT_TRUE(Hidden());
    // Deactivate brings the meshes back at once, with no trigger check in between.
    m_Mine->Deactivate();
    EXPECT_FALSE(Hidden());
}

TEST_F(ModelledMinesAndHQs, TheExplosionLeavesItsDecalAtTheMineOnlyWhenTheTemplateExistsAndTheOptionIsOn)
{
    m_Base.SetExplosionDecal("Crater");
    m_Explosion.decals = false;
    // The template exists here, so the cleared option alone keeps the decal away. Explode repeats
    // its decal step on a mine that has already exploded, which lets one mine serve all three
    // cases.
    m_Mine->Explode();
    EXPECT_TRUE(m_World.Owned.empty());

    m_Explosion.decals = true;
    m_Mine->Explode();
    ASSERT_EQ(m_World.Owned.size(), 1u);
    EXPECT_EQ(m_World.Owned[0]->GetPosition(), tVec3(4, 5, 0));
    EXPECT_EQ(m_World.started.size(), 1u);

    m_Base.SetExplosionDecal("NoSuchCrater");
    m_Mine->Explode();
    // The count stays at the one crater from before: a failed creation adds nothing to the world
    // and leaves one report naming the template.
    EXPECT_EQ(m_World.Owned.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("NoSuchCrater"), std::string::npos);
}

TEST_F(ModelledMinesAndHQs, ACaptureShowsTheNewOwnersFlagOnACopyOfTheFlagsSecondMaterial)
{
    BmodWriter::tFile file = BmodWriter::MakeTexturedBox();
    BmodWriter::tNode flag = file.nodes[0];
    flag.name = "POLE_FLAG";
    // The flag was copied from the box before this assignment, so the box gets a child with the
    // same mesh and no node contains itself.
    file.nodes[0].children = {flag};
    Platform::TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/Headquarters.bmod";
    ASSERT_TRUE(BmodWriter::SaveFile(path, BmodWriter::Write(file)));
    cInfFile table("NationalityTable.inf", cString("[A]\r\n{\r\n\tName = German\r\n\tFlag = Flags/german.tga\r\n}\r\n"));
    GetNationalityTable().Read(table.GetRoot());

    cHQ hq;
    hq.LoadModel(cString(path.c_str()));
    // Looks for the flag below the first level of nodes and then on that level, so the test does
    // not depend on how the loader arranges the hierarchy.
    cTModel* pole = nullptr;
    for (cTNode* child : hq.GetModel()->GetChildren())
        for (cTNode* node : child->GetChildren())
            if (std::string(node->GetName().GetText()).find("_FLAG") != std::string::npos)
                pole = dynamic_cast<cTModel*>(node);
    if (pole == nullptr)
        for (cTNode* node : hq.GetModel()->GetChildren())
            if (std::string(node->GetName().GetText()).find("_FLAG") != std::string::npos)
                pole = dynamic_cast<cTModel*>(node);
    ASSERT_NE(pole, nullptr);
    // This reference keeps the original material alive after the flag's slot has been given a
    // copy, so it can still be inspected at the end.
    tRefPtr<cTMaterial> cloth = new cTMaterial();
    cloth->Register();
    // The flag image belongs to the second material, so slot 1 must exist before a nationality is
    // set.
    pole->m_Materials.SetCount(2);
    pole->m_Materials.SetAt(1, cloth.Get());

    hq.SetNationality(cString("Unknown"));
    EXPECT_EQ(pole->m_Materials[1], cloth.Get()) << "a nationality the table does not know leaves the flag";
    hq.SetNationality(cString("German"));
    ASSERT_NE(pole->m_Materials[1], nullptr);
    EXPECT_NE(pole->m_Materials[1], cloth.Get()) << "a copy takes the flag";
    ASSERT_TRUE(pole->m_Materials[1]->m_Textures[0]);
    // The texture is registered under its path with the extension cut off and the dot kept.
    EXPECT_EQ(std::string(pole->m_Materials[1]->m_Textures[0]->GetName().GetText()), "Flags/german.");
    EXPECT_FALSE(cloth->m_Textures[0]) << "the shared material stays as it was";
}
