// The mine detector: which mines a soldier sees and when, how it rates a mine, the search's three
// candidates, defusing to its end with its messages, and the soldiers that cannot defuse at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/World/QVWorld.h"

using namespace ControllerTest;

namespace
{
// A unit AI that only says whether it runs.
class cRunningAI : public cComponent, public cUnitAI
{
public:
    // This answer is read from a plain flag, so a test can switch the AI off through m_AI without
    // building a real one.
    bool IsActive() const override { return running; }
    bool running = true;
};

// Keeps message numbers in order of arrival. The tests compare whole sequences, so the order in
// which the detector announces things is part of what they check.
class cDetectorEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

// Makes SetWorld callable from the fixture, which has to plug its own world into the game.
class cGameOfMines : public cGame
{
public:
    using cGame::SetWorld;
};

class MineDetectorTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Kept so that TearDown can put the former instance back; later tests in the same process
        // must not find a pointer to this fixture's game.
        m_Previous = cGame::FindInstance();
        m_World.CreateContents();
        // Team 1 is also the sappers' team and the one MakeMine reveals mines to.
        m_World.SetPlayerTeam(1);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
        // The tests count updates, so the domain must start afresh; time left over from an earlier
        // test would shift the call on which detection happens.
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        m_SoldierModel = DefineModel("sapper", [] {
            tRefPtr<cTGroup> group = MakeGroup("Sapper");
            AddModel(*group, "Body");
            return group;
        });
        // One listener per number, 0 to 6, each filtered by the detector's class id. A message
        // with a higher number would go unrecorded and no sequence check would notice it.
        for (int32_t number = 0; number <= 6; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cDetectorEar::Heard>(
                &m_Ear, cMessageListener::kFilterType, nullptr,
                int32_t(cMineDetector::GetClassDescriptor()->GetClassId()), number));
    }
    void TearDown() override
    {
        // The listeners hold the address of m_Ear, a member of this fixture, so they have to go
        // before it does. Removing them first also keeps the ear out of the rest of the teardown.
        GetMessageManager()->RemoveListeners(&m_Ear, MessageCallback<&cDetectorEar::Heard>());
        for (cMine* mine : m_Mines)
            mine->Delete();
        m_Mines.clear();
        ModelFixture::TearDown();
        // The game lets go of the world before its contents are destroyed, so it never refers to
        // an emptied one.
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        m_World.DestroyContents();
    }

    // A standing soldier of team 1 at the origin; a soldier's model faces backwards, so he faces -y
    // (heading -pi/2). With a running AI.
    cSoldier* MakeSapper(bool human = true, bool executor = true)
    {
        // The detector base always comes first. With both flags set the list holds three bases,
        // with one flag two, and its size picks the matching call below.
        auto* detectorBase = new cMineDetectorBase;
        std::vector<cComponentBase*> bases{detectorBase};
        if (human)
            bases.push_back(new cHumanControllerBase);
        if (executor)
        {
            auto* executorBase = new cCommandExecutorBase;
            executorBase->SetAbleToDefuseMine(true);
            bases.push_back(executorBase);
        }
        cSoldier* soldier = nullptr;
        if (bases.size() == 3)
            soldier = MakeEntityOf<cSoldier, cSoldierBase>(m_SoldierModel, {bases[0], bases[1], bases[2]});
        else if (bases.size() == 2)
            soldier = MakeEntityOf<cSoldier, cSoldierBase>(m_SoldierModel, {bases[0], bases[1]});
        else
            soldier = MakeEntityOf<cSoldier, cSoldierBase>(m_SoldierModel, {bases[0]});
        soldier->SetTeam(1);
        soldier->SetPosition(tVec3{0, 0, 0});
        // The AI goes in behind the components made from the bases, and before Start, so the
        // detector starts on a complete soldier. Each call overwrites m_AI and m_Detector, which
        // therefore belong to the soldier made last.
        m_AI = new cRunningAI;
        soldier->InsertComponent(m_AI, soldier->GetComponentCount());
        m_Detector = soldier->GetComponent<cMineDetector>();
        m_Detector->Start();
        return soldier;
    }
    // Makes an active mine, by default an enemy one that team 1 already knows. The fixture deletes
    // it in TearDown, so a test that deletes a mine itself must first take it out of m_Mines.
    cMine* MakeMine(tVec3 at, int32_t team = 2, bool known = true)
    {
        auto* mine = new cMine;
        mine->SetEntityBase(&m_MineBase);
        mine->SetTeam(team);
        mine->AssignNewId();
        mine->SetPosition(at);
        mine->Activate();
        if (known)
            mine->RevealToTeam(1);
        m_Mines.push_back(mine);
        return mine;
    }
    // Advances game logic in fixed steps. The small margin keeps rounding from adding an extra
    // update: Run(0.5f) makes one update, Run(1.0f) two, at t = 0 and 0.5.
    static void Run(float seconds, float step = 0.5f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
            GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain))->Update(step);
    }
    // Gives the newest command in the animator's status, or an empty string if there is no human
    // controller, no animator or no command yet.
    static std::string LastCommand(cSoldier& soldier)
    {
        auto* human = soldier.GetUnitController<cHumanController>();
        if (human == nullptr || human->GetAnimator() == nullptr)
            return "";
        cAnimatorStatus* status = human->GetAnimator()->GetAnimatorStatus();
        const int32_t count = status->GetCommandCount();
        return count > 0 ? status->GetCommandAt(count - 1)->GetCommand().GetText() : std::string();
    }

    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cGameOfMines m_Game;
    std::string m_SoldierModel;
    // Shared by all mines of a test, so it has to outlive them; TearDown deletes them while it
    // still exists.
    cMineBase m_MineBase;
    std::vector<cMine*> m_Mines;
    cDetectorEar m_Ear;
    cRunningAI* m_AI = nullptr;
    cMineDetector* m_Detector = nullptr;
};
} // namespace

// The distance limit is exclusive: 9.9 is seen, 10.0 is not. The first half-second update reveals
// nothing, the second one does, and twenty more still leave the edge mine unknown.
TEST_F(MineDetectorTest, AMineJustInsideTheDistanceIsSeenWithinASecondOneExactlyAtItNever)
{
    MakeSapper();
    cMine* near = MakeMine({9.9f, 0, 0}, 2, false);
    cMine* edge = MakeMine({10.0f, 0, 0}, 2, false);
    // Allied mines are made known too, though never proposed.
    cMine* ally = MakeMine({0, -5, 0}, 1, false);
    Run(0.5f);
    EXPECT_FALSE(near->IsKnownTo(1)) << "the first call is not a multiple of the interval";
    Run(0.5f);
    EXPECT_TRUE(near->IsKnownTo(1));
    EXPECT_TRUE(ally->IsKnownTo(1));
    Run(10.0f);
    EXPECT_FALSE(edge->IsKnownTo(1));
}

TEST_F(MineDetectorTest, DeadOrMountedSoldiersDetectNothingAndDoNotDefuse)
{
    cSoldier* soldier = MakeSapper();
    // Near, ahead and unknown, so being mounted is the one thing that keeps it from being
    // detected.
    cMine* mine = MakeMine({0, -1.5f, 0}, 2, false);
    soldier->GetUnitController<cUnitController>()->SetMounted(true);
    Run(2.0f);
    EXPECT_FALSE(mine->IsKnownTo(1));
    soldier->GetUnitController<cUnitController>()->SetMounted(false);
    Run(1.0f);
    EXPECT_TRUE(mine->IsKnownTo(1));
    ASSERT_EQ(m_Detector->GetTargetRef().Get(), mine);
    // Death must freeze the progress, not clear it, so the value is compared with the one reached
    // just before.
    const float spent = m_Detector->GetDefuseTime();
    soldier->SetAlive(false);
    Run(4.0f);
    EXPECT_EQ(m_Detector->GetDefuseTime(), spent);
}

TEST_F(MineDetectorTest, TheEvaluationRejectsAlliesUnknownAndClaimedMinesAndRatesTheRestByPlace)
{
    cSoldier* soldier = MakeSapper();
    cSoldier* other = MakeSapper();
    // The second MakeSapper call moved m_Detector to the other soldier, who is here just to claim
    // a mine; the ratings are asked of the first.
    m_Detector = soldier->GetComponent<cMineDetector>();
    struct Case
    {
        tVec3 at;
        int32_t team;
        bool known;
        bool claimed;
        uint32_t options;
        uint32_t expected;
        const char* what;
    };
    // A quarter of pi, the angle allowed to either side of the heading of -pi/2. The two angle
    // cases stay 1.5 away, within reach, so the factors 0.999 and 1.01 alone decide between 7 and
    // 22.
    const float quarter = 0.7853982f;
    // Both distance limits are inclusive: 2.0 still rates 7 and 20.0 still rates 20. Option 1
    // lifts the outer limit, so a mine at 50 rates 20 where one at 20.5 without it rates 8.
    const Case kCases[] = {
        {{0, -1.5f, 0}, 2, true, false, 0, 7, "in reach, ahead, standing"},
        {{0, -2.0f, 0}, 2, true, false, 0, 7, "exactly at MaxDefuseDistance"},
        {{0, -2.01f, 0}, 2, true, false, 0, 20, "just beyond reach"},
        {{0, -20.0f, 0}, 2, true, false, 0, 20, "exactly at AutoDefuseDistance"},
        {{0, -20.5f, 0}, 2, true, false, 0, 8, "beyond AutoDefuseDistance"},
        {{0, -50.0f, 0}, 2, true, false, 1, 20, "designated: any distance"},
        {{0, 1.5f, 0}, 2, true, false, 0, 22, "behind"},
        {{1.5f * std::cos(-1.5707964f + 0.999f * quarter), 1.5f * std::sin(-1.5707964f + 0.999f * quarter), 0}, 2, true,
         false, 0, 7, "just inside the angle limit"},
        {{1.5f * std::cos(-1.5707964f + 1.01f * quarter), 1.5f * std::sin(-1.5707964f + 1.01f * quarter), 0}, 2, true,
         false, 0, 22, "just beyond the angle limit"},
        {{0, -1.5f, 0}, 1, true, false, 0, 8, "allied"},
        {{0, -1.5f, 0}, 2, false, false, 0, 8, "unknown to the team"},
        {{0, -1.5f, 0}, 2, true, true, 0, 8, "claimed by another soldier"},
    };
    for (const Case& c : kCases)
    {
        cMine* mine = MakeMine(c.at, c.team, c.known);
        if (c.claimed)
            mine->SetDefuser(tObjectRef<>(other));
        EXPECT_EQ(m_Detector->Evaluate(mine, c.options), c.expected) << c.what;
    }
    // In reach, ahead and known, so its status alone turns the 7 into 40. A null mine gets the
    // same 8 as a rejected one.
    cMine* defused = MakeMine({0, -1.5f, 0});
    defused->SetStatus(kMineInactive);
    EXPECT_EQ(m_Detector->Evaluate(defused, 0), 40u);
    EXPECT_EQ(m_Detector->Evaluate(nullptr, 0), 8u);
}

TEST_F(MineDetectorTest, ASoldierFacingAwayGetsTheMineToTurnAndMoveToNotToDefuse)
{
    MakeSapper();
    cMine* mine = MakeMine({0, 1.5f, 0});
    // Calling the search directly runs it once, without the time domain and its other updates.
    m_Detector->SearchTick(0.5f);
    EXPECT_EQ(m_Detector->GetTargetRef().Get(), nullptr);
    EXPECT_EQ(m_Detector->GetTargetWithTurnRef().Get(), mine);
    EXPECT_EQ(m_Detector->GetTargetWithMoveRef().Get(), mine);
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{5, 6}));
}

TEST_F(MineDetectorTest, ADesignatedFarMineIsOnlyWalkedToAndOfTwoEqualMinesTheFirstWins)
{
    MakeSapper();
    // Both mines are 3 away, beyond reach but within 20, so they rate alike and the one made first
    // is kept.
    cMine* first = MakeMine({3, 0, 0});
    MakeMine({-3, 0, 0});
    cMine* far = MakeMine({0, -50, 0});
    m_Detector->SearchTick(0.5f);
    EXPECT_EQ(m_Detector->GetTargetWithMoveRef().Get(), first);
    // At 50 this mine would be rejected on its own account; being designated makes it eligible and
    // puts it ahead of the nearer ones. The ear is cleared so that the second search's messages
    // stand alone.
    m_Detector->SetDesignatedTarget(far);
    m_Ear.numbers.clear();
    m_Detector->SearchTick(0.5f);
    EXPECT_EQ(m_Detector->GetTargetRef().Get(), nullptr);
    EXPECT_EQ(m_Detector->GetTargetWithMoveRef().Get(), far);
    EXPECT_EQ(m_Ear.numbers, std::vector<int32_t>{6});
}

TEST_F(MineDetectorTest, DefusingTakesAboutTwentySecondsAndEndsWithDoneThenReleased)
{
    cSoldier* soldier = MakeSapper();
    cMine* mine = MakeMine({0, -1.5f, 0});
    // One update is enough to take on a mine that is already known; it is revealing unknown ones
    // that waits for the interval.
    Run(0.5f);
    ASSERT_EQ(m_Detector->GetTargetRef().Get(), mine);
    EXPECT_EQ(mine->GetDefuser(), soldier);
    EXPECT_EQ(LastCommand(*soldier), " DEFUSE ");
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{0, 4, 5, 6}));
    m_Ear.numbers.clear();
    // Each second defusing advances by the one call that reaches the interval: 10 s must be exceeded.
    Run(20.0f);
    // Forty updates of 0.5 s, of which every second one counts, give exactly 10.0, which is not
    // yet enough. The next second brings 10.5 and ends the work.
    EXPECT_EQ(mine->GetStatus(), kMineActive);
    EXPECT_FLOAT_EQ(m_Detector->GetDefuseTime(), 10.0f);
    Run(1.0f);
    EXPECT_EQ(mine->GetStatus(), kMineInactive);
    EXPECT_EQ(mine->GetDefuser(), nullptr);
    EXPECT_EQ(m_Detector->GetTargetRef().Get(), nullptr);
    // Just the first two messages are fixed, done (2) before released (3); others may follow them.
    ASSERT_GE(m_Ear.numbers.size(), 2u);
    EXPECT_EQ(m_Ear.numbers[0], 2);
    EXPECT_EQ(m_Ear.numbers[1], 3);
    EXPECT_EQ(LastCommand(*soldier), " STOP ");
}

TEST_F(MineDetectorTest, ANearerMineThatBecomesDefusableTakesOverFromZero)
{
    MakeSapper();
    cMine* first = MakeMine({0, -1.8f, 0});
    // Lets some defusing time build up, so that the zero checked after the switch means a real
    // restart.
    Run(2.0f);
    ASSERT_EQ(m_Detector->GetTargetRef().Get(), first);
    cMine* nearer = MakeMine({0, -1.0f, 0});
    // Both mines rate 7, so the shorter distance decides. The old mine is released (3) before the
    // new one is announced (0), and its claim is dropped.
    EXPECT_EQ(m_Detector->Evaluate(nearer, 0), 7u);
    m_Ear.numbers.clear();
    m_Detector->SearchTick(0.5f);
    EXPECT_EQ(m_Detector->GetTargetRef().Get(), nearer);
    EXPECT_EQ(m_Detector->GetDefuseTime(), 0.0f);
    EXPECT_EQ(first->GetDefuser(), nullptr);
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{3, 0, 4, 5, 6}));
}

TEST_F(MineDetectorTest, AMineDestroyedWhileBeingDefusedIsDroppedWithoutAWord)
{
    MakeSapper();
    cMine* mine = MakeMine({0, -1.5f, 0});
    Run(0.5f);
    ASSERT_EQ(m_Detector->GetTargetRef().Get(), mine);
    // Taken off the list first, or TearDown would delete the mine a second time.
    m_Mines.pop_back();
    mine->Delete();
    m_Ear.numbers.clear();
    Run(2.0f);
    EXPECT_EQ(m_Detector->GetTargetRef().Get(), nullptr);
    EXPECT_EQ(m_Detector->GetDefuseTime(), 0.0f);
    for (int32_t number : m_Ear.numbers)
        EXPECT_NE(number, 3) << "no release is announced for a mine that is gone";
}

TEST_F(MineDetectorTest, ASapperWithoutHumanControllerOrExecutorTemplateDefusesNothing)
{
    for (const bool human : {false, true})
    {
        // Each pass leaves out one of the two: first the human controller, then the executor. The
        // mine is refused both when set as target directly and when the detector runs by itself.
        cSoldier* soldier = MakeSapper(human, !human);
        cMine* mine = MakeMine({0, -1.5f, 0});
        m_Detector->SetTarget(mine);
        EXPECT_EQ(m_Detector->GetTargetRef().Get(), nullptr);
        EXPECT_EQ(mine->GetDefuser(), nullptr);
        Run(1.0f);
        EXPECT_EQ(mine->GetDefuser(), nullptr);
        // Moves this soldier far beyond every distance limit, so he cannot interfere with the next
        // pass.
        soldier->SetPosition(tVec3{100, 100, 0});
    }
}

TEST_F(MineDetectorTest, AMissingOrNonPositiveIntervalFallsBackToTen)
{
    struct Case
    {
        bool set;
        float value;
        int32_t expected;
    };
    // The 15 before each bad value proves that 10 is really set anew; otherwise a value left from
    // the case before could pass for the fallback.
    const Case kCases[] = {{true, 15.0f, 15}, {false, 0.0f, 10}, {true, 15.0f, 15}, {true, 0.0f, 10},
                           {true, 15.0f, 15}, {true, -5.0f, 10}};
    for (const Case& c : kCases)
    {
        GetSettings()->DeleteSection("gamelogic/");
        if (c.set)
            GetSettings()->SetNumber("gamelogic/", "minedetectioninterval", c.value, kSettingUser, kSettingLocal);
        // Constructing a detector is what reads the setting into the interval, which all detectors
        // share.
        cMineDetector detector;
        EXPECT_EQ(cMineDetector::GetDetectionInterval(), c.expected) << c.value;
    }
    // The shared interval outlives this test, so one more detector is built with the setting gone
    // to bring it back to 10 for the others.
    GetSettings()->DeleteSection("gamelogic/");
    cMineDetector reset;
}
