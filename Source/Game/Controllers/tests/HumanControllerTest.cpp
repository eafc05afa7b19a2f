// The human controller on the sample data: the rifleman's movements of inf/movements/ and his model
// with its movement files, read from the repository's data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Weapon.h"
#include "tools/bmod/RiflemanModel.h"

using namespace ControllerTest;

namespace
{
// The settings section that holds the movement list. SetUp writes it and TearDown deletes it, so a
// list does not reach the next test.
constexpr const char* kSection = "GameLogic/HumanAnimator";
// Relative to the data folder, which SetUp makes the current directory.
constexpr const char* kRifleman = "Models/Rifleman.bmod";

std::string DataFolder()
{
    // Cuts the tests' own data path back to the root of the tree:
    // "/r/Source/Game/Controllers/tests/data" becomes "/r/" and then "/r/data".
    const std::string tests = QV_TEST_DATA_DIR;
    return tests.substr(0, tests.rfind("Source/Game/Controllers/tests/data")) + "data";
}

tArray<tVec3>* Points(std::initializer_list<tVec3> points)
{
    // Returned as a plain pointer that the tests hand straight to SetPath and do not keep.
    auto* array = new tArray<tVec3>(1);
    for (const tVec3& p : points)
        array->Add(p);
    return array;
}

class HumanControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // Remembered before the change, so that TearDown can put the process back where it was.
        m_Folder = GetCurrentDirectory();
        // Comes before the loading below, whose paths are relative. A result of 0 means success.
        ASSERT_EQ(SetCurrentDirectory(DataFolder().c_str()), 0);
        ModelFixture::SetUp();
        ASSERT_TRUE(LoadMovementDefinitions("inf/movements/"));
        ASSERT_GT(GetMovementDefinitionCount(), 10);
        // Seventeen names split at "|", a number the binding test counts on. The list has nothing
        // for being run over and no aim while crawling, and other tests rely on those gaps.
        m_List = "Idle0|StandIdle|WalkStart|Walk|RunStart|Run|WalkStop|CrawlDown|CrawlIdle|Crawl|CrawlStop|CrawlUp|"
                 "Aim|AimHold|AimStop|Shoot|Death";
        GetSettings()->SetString(kSection, "Rifleman", m_List.c_str(), 0, kSettingGlobal, kStringSettingPlain);
    }
    void TearDown() override
    {
        // The base goes first, then the list and the definitions the controllers were bound from,
        // and the directory last.
        ModelFixture::TearDown();
        GetSettings()->DeleteSection(kSection);
        EXPECT_TRUE(ClearMovementDefinitions());
        SetCurrentDirectory(m_Folder);
    }

    // A rifleman bound and started, his first idle posture taken.
    cHumanController* MakeSoldier(const char* model = kRifleman)
    {
        // Each call makes a new soldier and points m_Soldier and m_Controller at him, so the
        // helpers below speak of the latest one. Binding comes before OnStart, which queues the
        // first idle command. An empty model name gives a soldier with nothing to bind to yet.
        m_Soldier = MakeEntityOf<cSoldier, cSoldierBase>(model, {new cHumanControllerBase});
        cHumanController* controller = Find<cHumanController>(*m_Soldier);
        controller->BindToOwner();
        controller->SetStarted(true);
        controller->OnStart();
        m_Controller = controller;
        return controller;
    }

    cAnimatorStatus& Status() { return *m_Controller->GetAnimator()->GetAnimatorStatus(); }
    std::string LastQueued()
    {
        const int32_t count = Status().GetCommandCount();
        // Returned as a copy, so the text outlives a later clearing of the queue. An empty queue
        // gives an empty string, which the tables below use for "nothing queued".
        return count > 0 ? Status().GetCommandAt(count - 1)->GetCommand().GetText() : std::string();
    }
    void Forget()
    {
        // Queue and last command go together, so the next command found is sure to come from the
        // call under test.
        Status().ClearCommandQueue();
        Status().SetLastCommand(cString());
    }

    // Frames of 1/50 s, a logic step every fifth.
    void Run(int32_t frames, const std::function<void(int32_t)>& each = {})
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // Within a frame the logic step comes first, then the frame update and the animation,
            // and the callback last, so it sees the finished frame.
            m_Controller->SetTargetTime(m_Controller->GetTargetTime() + 0.02f);
            // Five frames of 0.02 s make the 0.1 s given to the logic. The counter is not reset
            // between calls, so Run(7) followed by Run(3) steps the logic at the same times as
            // Run(10).
            if (++m_Frame % 5 == 0)
            {
                m_Controller->SetActTime(m_Controller->GetTargetTime());
                m_Controller->LogicUpdate(0.1f);
            }
            m_Controller->FrameUpdate(0.02f);
            m_Controller->AnimationTick(0.02f);
            if (each)
                each(i);
        }
    }
    std::string NodeName(int32_t id)
    {
        // The id must be that of an existing node: GetNodeId gives -1 for a name the animator
        // lacks, so -1 would match the first such name.
        for (const char* name : {"DEFAULT", "WALKLOOP", "RUNLOOP", "CRAWL", "CRAWLLOOP", "AIM", "DEAD"})
            if (m_Controller->GetAnimator()->GetNodeId(name) == id)
                return name;
        return "?";
    }

    cString m_Folder;
    std::string m_List;
    // Set by MakeSoldier and not owned through this pointer; it changes with each new soldier.
    cSoldier* m_Soldier = nullptr;
    cHumanController* m_Controller = nullptr;
    int32_t m_Frame = 0;
};
} // namespace

TEST_F(HumanControllerTest, TheSampleRiflemanFilesAreWhatTheWriterMakes)
{
    // The files stored in the data folder are compared byte for byte with what the writer makes
    // now, so a change to the writer shows up until the samples are made again.
    std::vector<std::string> names = BmodWriter::RiflemanMovementFiles();
    names.push_back("Rifleman");
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const BmodWriter::tFile file =
            name == "Rifleman" ? BmodWriter::MakeRifleman() : BmodWriter::MakeRiflemanMovement(name);
        cFile stored(("Models/" + name + ".bmod").c_str(), cFile::kAccessRead);
        // A negative size is raised to 0, because as a size_t it would ask for an enormous buffer.
        std::vector<uint8_t> bytes(size_t(std::max(stored.GetSize(), 0)));
        ASSERT_EQ(stored.Read(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        EXPECT_EQ(bytes, BmodWriter::Write(file)) << "run scripts/make-sample-models.sh";
    }
}

TEST_F(HumanControllerTest, TheListBindsOnceTheModelIsThereAndNeverAgain)
{
    // Without a model the binding finds nothing to do and leaves the node ids at -1. It must not
    // count as done, or the second call could not bind.
    cHumanController* controller = MakeSoldier("");
    EXPECT_EQ(controller->GetAnimator()->GetMovementCount(), 0);
    EXPECT_EQ(controller->GetDefaultNode(), -1);
    m_Soldier->LoadModel(kRifleman);
    controller->BindToOwner();
    EXPECT_EQ(controller->GetAnimator()->GetMovementCount(), 17);
    EXPECT_EQ(controller->GetBaseAs<cHumanControllerBase>()->GetMovementList(), cString(m_List.c_str()));
    EXPECT_GE(controller->GetDefaultNode(), 0);
    EXPECT_GE(controller->GetWalkLoopNode(), 0);
    EXPECT_GE(controller->GetDeadNode(), 0);
    EXPECT_EQ(controller->GetCrawlAimNode(), -1);
    // Another list type would choose other movements. The 17 staying as they are shows that a
    // bound controller ignores further calls.
    controller->GetBaseAs<cHumanControllerBase>()->SetMovementListType(kMovementListPistol);
    controller->BindToOwner();
    EXPECT_EQ(controller->GetAnimator()->GetMovementCount(), 17);
}

TEST_F(HumanControllerTest, EmptyNamesAreSkippedCaseIsIgnoredAndAMissingSettingKeepsTheTemplatesList)
{
    // Three are left: idle0, WALK and Idle0. The empty names and the unknown one drop out, while
    // the repeated name counts twice.
    GetSettings()->SetString(kSection, "Rifleman", "|idle0||WALK|Idle0|nosuch|", 0, kSettingGlobal, kStringSettingPlain);
    EXPECT_EQ(MakeSoldier()->GetAnimator()->GetMovementCount(), 3);

    GetSettings()->DeleteSection(kSection);
    // Made by hand because the template's list has to be set before BindToOwner reads it, and
    // MakeSoldier binds at once.
    m_Soldier = MakeEntityOf<cSoldier, cSoldierBase>(kRifleman, {new cHumanControllerBase});
    cHumanController* controller = Find<cHumanController>(*m_Soldier);
    controller->GetBaseAs<cHumanControllerBase>()->SetMovementList("Death|Idle0");
    controller->BindToOwner();
    EXPECT_EQ(controller->GetAnimator()->GetMovementCount(), 2);
}

TEST_F(HumanControllerTest, TheHeadingIsAQuarterTurnBehindTheModelsXAxis)
{
    cHumanController* controller = MakeSoldier();
    // The turn that takes the model's X axis onto the world's +Y axis.
    const tQuat xOntoY = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, -kPi / 2.0f);
    // The sense of the turn is checked on the matrix first, since the headings expected below
    // depend on it.
    const tMatrix4 matrix = tMatrix4::FromQuat(xOntoY);
    ASSERT_NEAR(matrix[1], 1.0f, 1e-6f);
    m_Soldier->SetTransform(tVec3(), xOntoY);
    controller->SyncFromEntity();
    EXPECT_NEAR(controller->GetPoseInterpolator().Heading, 0.0f, 1e-5f);
    // Without a turn the model's X axis lies a quarter turn back from where it was, and the
    // heading follows from 0 to minus a quarter turn.
    m_Soldier->SetTransform(tVec3(), tQuat::Identity);
    controller->SyncFromEntity();
    EXPECT_NEAR(controller->GetPoseInterpolator().Heading, -kPi / 2.0f, 1e-5f);

    // The pose he is put in on the ground faces his heading again.
    for (float heading : {0.0f, 1.0f, -2.5f, float(kPi) / 2.0f})
    {
        controller->GetPoseInterpolator().Heading = heading;
        controller->FollowGround();
        m_Soldier->SetTransform(tVec3(), controller->GetPoseInterpolator().TargetRot);
        controller->SyncFromEntity();
        EXPECT_NEAR(controller->GetPoseInterpolator().Heading, heading, 1e-5f) << heading;
    }

    // Seated without turning, the carrier poses him.
    controller->SetMounted(true);
    m_Soldier->SetTransform(tVec3(), xOntoY);
    controller->SyncFromEntity();
    EXPECT_NEAR(controller->GetPoseInterpolator().Heading, kPi / 2.0f, 1e-5f);
}

TEST_F(HumanControllerTest, ARiflemanWalksHisPathAndStopsWhereItEnds)
{
    cHumanController* controller = MakeSoldier();
    // Called by the base class's name, which passes by the human controller's own version and the
    // waiting for rest that goes with it.
    controller->cUnitController::SetMovementStyle(kMovementWalk);
    // One second, enough for the idle posture to settle, so the walk starts from rest.
    Run(50);
    EXPECT_TRUE(controller->IsRestingInStance());
    const tVec3 start = controller->GetPoseInterpolator().TargetPos;
    controller->SetPath(Points({tVec3(3.0f, 0.0f, 0.0f)}), false);
    const tRefPtr<cTGroup> figure = m_Soldier->GetModel();
    cTModel* body = figure->GetModels()[0].Get();
    std::vector<const void*> poses;
    std::vector<std::string> nodes;
    bool heldWhileStarting = false;
    Run(600, [&](int32_t frame) {
        // Nothing draws the figure here, so the extension is updated by hand to turn the queued
        // requests into streams.
        figure->UpdateExtensionsOfClass(cTVertexanimExtension::GetClassDescriptor());
        // Three samples 0.4 s apart. A pose is told by the address of its positions, so three
        // different addresses mean that the animation moves.
        if (frame == 0 || frame == 20 || frame == 40)
            poses.push_back(body->m_Streams.positions[0]);
        // Current and next node as one word, with repeats left out, so the list shows the changes
        // in order whatever their length in frames.
        const std::string node = NodeName(Status().GetCurrentNode()) + ">" + NodeName(Status().GetNextNode());
        if (nodes.empty() || nodes.back() != node)
            nodes.push_back(node);
        heldWhileStarting |= !controller->GetMovementAllowed();
    });
    EXPECT_EQ(std::set<const void*>(poses.begin(), poses.end()).size(), 3u);
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "WALKLOOP>WALKLOOP"), nodes.end());
    EXPECT_EQ(nodes.back(), "DEFAULT>DEFAULT");
    EXPECT_FALSE(heldWhileStarting);
    const tVec3 moved = controller->GetPoseInterpolator().TargetPos - start;
    // Compared as squares: more than 2 units covered of the 3 asked for, which leaves room for
    // where the stop animation sets him down.
    EXPECT_GT(moved.x * moved.x + moved.y * moved.y, 4.0f);
    EXPECT_FALSE(controller->GetAnimating());
    EXPECT_EQ(Status().GetLastCommand(), cString(" STOP "));
}

// The fog hides a soldier on one player's copy only, and the lines of fire the battle decides on meet his
// pose: hidden, or coming into sight, he walks through the same poses as in sight, drawn by nobody. The
// poses are read before each walk, where the battle reads them.
TEST_F(HumanControllerTest, ARiflemanHiddenFromThePlayerTakesThePosesHeWouldInSight)
{
    enum class eSight { Seen, Hidden, ShownMidway };
    const auto posesOfAWalk = [&](eSight sight) {
        cHumanController* controller = MakeSoldier();
        controller->cUnitController::SetMovementStyle(kMovementWalk);
        // Set before the first frame, so a hidden soldier is out of sight from the start.
        // ShownMidway also begins hidden and appears at frame 20 of the walk.
        m_Soldier->SetVisible(sight == eSight::Seen);
        const tRefPtr<cTGroup> figure = m_Soldier->GetModel();
        EXPECT_EQ(figure->IsHidden(), sight != eSight::Seen);
        Run(50, [&](int32_t) { figure->Render(0); });
        controller->SetPath(Points({tVec3(3.0f, 0.0f, 0.0f)}), false);
        cTModel* body = figure->GetModels()[0].Get();
        std::vector<const void*> poses;
        // 90 frames in all: each walk starts at the same place in the five-frame logic beat.
        Run(40, [&](int32_t frame) {
            if (sight == eSight::ShownMidway && frame == 20)
                m_Soldier->SetVisible(true);
            poses.push_back(body->m_Streams.positions[0]);
            figure->Render(0);
        });
        return poses;
    };
    const std::vector<const void*> seen = posesOfAWalk(eSight::Seen);
    // Guards the comparison below: had the soldier stood still, equal lists would prove nothing.
    EXPECT_GE(std::set<const void*>(seen.begin(), seen.end()).size(), 3u);
    // The lists hold addresses, so this counts on the soldiers drawing their frames from the same
    // loaded tracks.
    for (const eSight sight : {eSight::Hidden, eSight::ShownMidway})
        EXPECT_EQ(posesOfAWalk(sight), seen) << int(sight);
}

TEST_F(HumanControllerTest, GettingDownHoldsTheSoldierUntilHeLiesAndOnlyThenCrawls)
{
    cHumanController* controller = MakeSoldier();
    Run(50);
    // Twenty units away, so after 0.4 s he is still on the run when the order to crawl comes.
    controller->SetPath(Points({tVec3(20.0f, 0.0f, 0.0f)}), false);
    Run(20);
    EXPECT_EQ(controller->GetRealMovementStyle(), kMovementRun);
    controller->SetMovementStyle(kMovementCrawl);
    // The path is dropped at once; the stance waits until he rests.
    EXPECT_EQ(controller->GetPathCount(), 0);
    // The order is noted at once as his own style, while the real one follows later. The two
    // differ for as long as he is still coming to rest.
    EXPECT_EQ(controller->GetOwnMovementStyle(), kMovementCrawl);
    EXPECT_EQ(controller->GetRealMovementStyle(), kMovementRun);
    bool held = false;
    Run(200, [&](int32_t) {
        // Picks the frames in which he is already in the crawling stance but not yet lying. There
        // a wanted turn of 3.0 must come back as 0, or he would spin while getting down.
        if (controller->GetRealMovementStyle() == kMovementCrawl && !controller->GetMovementAllowed())
        {
            float target = 3.0f;
            controller->CheckTurnInPlace(target);
            held |= target == 0.0f;
        }
    });
    EXPECT_EQ(controller->GetRealMovementStyle(), kMovementCrawl);
    EXPECT_TRUE(held);
    EXPECT_TRUE(controller->IsRestingInStance());
    EXPECT_EQ(Status().GetCurrentNode(), controller->GetCrawlNode());
    tVec3 offset;
    controller->GetMuzzleOffset(offset);
    EXPECT_EQ(offset, tVec3(-0.2f, -2.0f, 0.2f));

    // Seated, an order to crawl changes nothing.
    controller->SetMounted(true);
    controller->SetMovementStyle(kMovementWalk);
    EXPECT_EQ(controller->GetOwnMovementStyle(), kMovementCrawl);
}

TEST_F(HumanControllerTest, TurningOnTheSpotAnimatesFromATenThousandthOfARadian)
{
    cHumanController* controller = MakeSoldier();
    // The limit belongs to the turns that animate: 0.0001 counts and 0.00005 does not, on either
    // side. At speed 1.0 even a turn of 0.5 queues nothing, as he is not turning on the spot.
    const struct
    {
        float angle;
        float speed;
        const char* queued;
    } cases[] = {
        {0.00005f, 0.0f, ""}, {-0.00005f, 0.0f, ""}, {0.0001f, 0.0f, " RUN "}, {-0.0001f, 0.0f, " RUN "},
        {0.5f, 1.0f, ""},     {0.0f, 0.0f, ""},
    };
    for (const auto& c : cases)
    {
        // Each case starts with an empty queue and the flag cleared, so nothing left by the case
        // before can satisfy it.
        Forget();
        controller->SetAnimating(false);
        controller->GetPoseInterpolator().CurSpeed = c.speed;
        controller->RotateBy(c.angle);
        EXPECT_EQ(LastQueued(), c.queued) << c.angle;
        EXPECT_EQ(controller->GetAnimating(), *c.queued != 0) << c.angle;
    }
}

TEST_F(HumanControllerTest, TheAimIsHeldItsTimeAfterTheLastAimAndThenStopped)
{
    cHumanController* controller = MakeSoldier();
    Run(50);
    controller->AimAt(tVec3());
    EXPECT_EQ(LastQueued(), " AIM ");
    EXPECT_FLOAT_EQ(controller->GetSustainTimer(), 3.0f);
    Run(50);
    ASSERT_TRUE(controller->IsAiming());
    // Uses up part of the hold, so that the 3.0 after the next aim shows a fresh start and not a
    // sum.
    controller->UpdateAnimating(2.0f);
    controller->AimAt(tVec3());
    EXPECT_FLOAT_EQ(controller->GetSustainTimer(), 3.0f);
    Forget();
    // With the flag set the rest check has something to stop. The 2.5 s bring the hold from 3.0 to
    // 0.5, so this first stop does not come from the hold.
    controller->SetAnimating(true);
    controller->UpdateAnimating(2.5f);
    EXPECT_EQ(LastQueued(), " STOP "); // the rest check: no path, no turn
    Forget();
    // 0.5 less 0.4 leaves 0.1 and he keeps aiming. The next 0.2 takes the hold below zero, and
    // crossing it is what queues the stop.
    controller->UpdateAnimating(0.4f);
    EXPECT_EQ(LastQueued(), "");
    controller->UpdateAnimating(0.2f);
    EXPECT_EQ(LastQueued(), " STOP ");
    EXPECT_LT(controller->GetSustainTimer(), 0.0f);
    Forget();
    // A hold of exactly nothing never stops.
    controller->SetSustainTimer(0.0f);
    controller->UpdateAnimating(0.1f);
    EXPECT_EQ(LastQueued(), "");
}

// Counts the unit's fire messages, the weapon's cue to shoot.
class cShotLog : public cReferencedObject
{
public:
    explicit cShotLog(cEntity* sender)
    {
        // Filtered by sender, so a shot from another unit is not counted. The message belongs to
        // cUnit's class, hence that class's id and not the soldier's.
        GetMessageManager()->AddListener(cMessageListener::Make<&cShotLog::OnFire>(
            this, cMessageListener::kFilterSenderAndType, sender, int32_t(cUnit::GetClassDescriptor()->GetClassId()),
            kUnitMsgFire));
    }
    // The log lives on the test's stack while the listener points at it, so it has to be taken out
    // of the manager before it goes.
    ~cShotLog() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cShotLog::OnFire>()); }
    void OnFire(cRoutedMessage*) { ++Count; }
    int32_t Count = 0;
};

TEST_F(HumanControllerTest, ARiflemanAskedTwiceStopsAimsAndFiresAsHeReachesHisAim)
{
    cHumanController* controller = MakeSoldier();
    Run(50);
    ASSERT_TRUE(controller->IsRestingInStance());
    // A long path, so he is on the move when the requests come and has to stop before he can aim.
    controller->SetPath(Points({tVec3(20.0f, 0.0f, 0.0f)}), false);
    Run(10);
    cShotLog shots(m_Soldier);
    cWeapon weapon;
    weapon.SetTargetPos(tVec3(0.0f, 30.0f, 0.0f));
    m_Soldier->RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(m_Soldier->GetShootRequestState(), kShootNone) << "the first request only counts";
    m_Soldier->RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(m_Soldier->GetShootRequestState(), kShootRequested);
    EXPECT_EQ(controller->GetPathCount(), 0) << "he stops for the shot";
    int32_t firedAt = -1;
    std::vector<int32_t> states;
    // The states are gathered as they change, so the list below checks their order and not how
    // many frames each one takes.
    Run(100, [&](int32_t frame) {
        if (states.empty() || states.back() != m_Soldier->GetShootRequestState())
            states.push_back(m_Soldier->GetShootRequestState());
        if (firedAt < 0 && shots.Count > 0)
            firedAt = frame;
    });
    EXPECT_EQ(states, (std::vector<int32_t>{kShootRequested, kShootReadyToAim, kShootAiming, kShootNone}));
    ASSERT_EQ(shots.Count, 1) << "one shot, as the aim is reached";
    EXPECT_TRUE(controller->IsRestingAiming());
    // Aimed, another request fires at once.
    m_Soldier->RequestShot(tObjectRef<>(&weapon));
    // Whether this shot goes off depends on the weapon's angle to the target, so the expected
    // count asks the controller the same question.
    EXPECT_EQ(shots.Count, controller->IsInShootAngle(weapon.GetTargetPos(), &weapon) ? 2 : 1);
    // The hold runs out and he stands at rest again.
    Run(400);
    EXPECT_TRUE(controller->IsRestingInStance());
    EXPECT_FALSE(controller->IsAiming());
}

TEST_F(HumanControllerTest, OnlyGunCrewsOfAVehicleAnimateAShot)
{
    cHumanController* controller = MakeSoldier();
    cVehicle* vehicle = MakeEntityOf<cVehicle, cVehicleBase>("", {});
    m_Soldier->SetMount(tObjectRef<>(vehicle));
    // Seats 5 and 7 animate, while 3 and 8 do not. The last case repeats seat 3 without being
    // mounted: the seat then no longer matters.
    const struct
    {
        int32_t seat;
        bool mounted;
        const char* queued;
    } cases[] = {{3, true, ""}, {5, true, " AIM "}, {7, true, " AIM "}, {8, true, ""}, {3, false, " AIM "}};
    for (const auto& c : cases)
    {
        Forget();
        // Put below zero so that the 3.0 found afterwards must have been set by this case.
        controller->SetSustainTimer(-1.0f);
        controller->SetMounted(c.mounted);
        controller->SetMountPosition(c.seat);
        controller->PlayCrewShoot();
        EXPECT_EQ(LastQueued(), c.queued) << c.seat;
        if (*c.queued != 0)
        {
            // The shot is queued first and the aim behind it, so the crew goes back to holding its
            // aim after firing.
            ASSERT_EQ(Status().GetCommandCount(), 2);
            EXPECT_EQ(Status().GetCommandAt(0)->GetCommand(), cString(" SHOOT "));
            EXPECT_FLOAT_EQ(controller->GetSustainTimer(), 3.0f);
        }
    }
}

TEST_F(HumanControllerTest, OutsideCommandsCutInAndANewSoldierStartsIdle)
{
    cHumanController* controller = MakeSoldier();
    EXPECT_EQ(LastQueued(), " IDLE0 ");
    EXPECT_TRUE(Status().GetInstantMovement());
    controller->SetAnimating(true);
    // Given without spaces and queued with them. The idle command from the start is gone from the
    // queue, which shows that the call cuts in and does not wait its turn.
    controller->PlayCommand("HEAL");
    EXPECT_EQ(LastQueued(), " HEAL ");
    EXPECT_EQ(Status().GetCommandCount(), 1);
    EXPECT_FALSE(controller->GetAnimating());

    // One restored from a save game keeps what it did.
    Forget();
    // A remembered command marks him as one who was already doing something, so OnStart queues no
    // idle.
    Status().SetLastCommand(" WALK ");
    controller->OnStart();
    EXPECT_EQ(Status().GetCommandCount(), 0);
}

TEST_F(HumanControllerTest, AnAnimatorOfNoneReadFromAFileKeepsTheControllersOwn)
{
    cHumanController* controller = MakeSoldier();
    cHumanAnimator* own = controller->GetAnimator();
    const cProperty* property = cHumanController::GetClassDescriptor()->FindProperty("Animator");
    ASSERT_NE(property, nullptr);
    // Sets the property as reading a file would, with no object. The controller has to ignore it,
    // since its other calls go through the animator.
    property->SetObjectPtr(controller, nullptr);
    EXPECT_EQ(controller->GetAnimator(), own);
}

TEST_F(HumanControllerTest, EachDeathPlaysOnceAndTurnsTheBodyWhereItMust)
{
    // The heading follows the line from the blast to the soldier at (10, 0, 0): from the origin
    // that is (10, 0, 0) and gives 0, from (10, -5, 0) it is (0, 5, 0) and gives a quarter turn.
    const struct
    {
        const char* name;
        bool blast;
        tVec3 origin;
        float heading;
    } blasts[] = {{"blast from behind", true, tVec3(0.0f, 0.0f, 0.0f), 0.0f},
                  {"blast from below", true, tVec3(10.0f, -5.0f, 0.0f), float(kPi) / 2.0f}};
    for (const auto& c : blasts)
    {
        SCOPED_TRACE(c.name);
        cHumanController* controller = MakeSoldier();
        controller->GetPoseInterpolator().TargetPos = tVec3(10.0f, 0.0f, 0.0f);
        controller->Die(c.blast ? 1.0f : 0.0f, c.origin);
        EXPECT_TRUE(controller->GetDead());
        EXPECT_EQ(LastQueued(), " BLASTDEATH1 ");
        // Not interruptable, so a later command cannot pull him out of his death.
        EXPECT_FALSE(Status().GetCommandAt(0)->GetInterruptable());
        EXPECT_NEAR(controller->GetPoseInterpolator().Heading, c.heading, 1e-5f);
        EXPECT_NEAR(controller->GetStoredTargetHeading(), c.heading, 1e-5f);
        // The queue is emptied first, so a count of 0 shows that three further ways of dying add
        // nothing to a dead soldier.
        Forget();
        controller->Die(0.0f, tVec3());
        controller->RunOver(tVec3());
        controller->BlastDeath(0.0f, true);
        EXPECT_EQ(Status().GetCommandCount(), 0);
    }

    cHumanController* controller = MakeSoldier();
    controller->GetPoseInterpolator().TargetPos = tVec3(10.0f, 0.0f, 0.0f);
    controller->RunOver(tVec3(4.0f, 0.0f, 0.0f));
    // Here he turns the other way, towards the point he was hit from: from x = 10 to x = 4 is the
    // direction -X, half a turn.
    EXPECT_NEAR(controller->GetStoredTargetHeading(), float(kPi), 1e-5f);
    EXPECT_TRUE(controller->GetQuickRotationMode());
    // No movement of the list carries " RUNOVER ".
    EXPECT_EQ(LastQueued(), " DEATH ");

    // Another soldier, because the one before is dead and would take no further death.
    controller = MakeSoldier();
    // The second argument decides whether he dies of it: with false he lives on, with true the
    // death is queued.
    controller->BlastDeath(0.0f, false);
    EXPECT_FALSE(controller->GetDead());
    controller->BlastDeath(0.0f, true);
    EXPECT_EQ(LastQueued(), " BLASTDEATH ");

    // Run to the end, the death leaves him in "DEAD", frozen.
    controller = MakeSoldier();
    Run(20);
    controller->Die(0.0f, tVec3());
    // Two seconds, longer than the death lasts, so its end node is reached and the animator stops
    // there.
    Run(100);
    EXPECT_EQ(Status().GetCurrentNode(), controller->GetDeadNode());
    EXPECT_TRUE(Status().GetStopped());
}

TEST_F(HumanControllerTest, SeatedSoldiersDieAsTheirSeatWants)
{
    // A gun crew's " IDLE " goes first, and the death that cuts in empties the queue of it again. One who
    // dies in a building's seat is no longer shown; a seated soldier's visibility follows his carrier, so
    // each sits in a shown one: a vehicle, or a building not masked.
    cVehicle* vehicle = MakeEntityOf<cVehicle, cVehicleBase>("", {});
    cBuilding* building = MakeEntityOf<cBuilding, cBuildingBase>("", {});
    building->SetMasquaraded(false);
    const struct
    {
        int32_t seat;
        cEntity* carrier;
        const char* first;
        bool visible;
    } cases[] = {{6, vehicle, " DEATH ", true}, {3, vehicle, " DEATH ", true}, {10, building, " DEATH ", false}};
    for (const auto& c : cases)
    {
        cHumanController* controller = MakeSoldier();
        // Drops the idle command from his start, so the single command counted below can be traced
        // to the death.
        Forget();
        // The carrier is set before the seat is taken, so that he already has one when he counts
        // as mounted.
        m_Soldier->SetMount(tObjectRef<>(c.carrier));
        controller->SetMounted(true);
        controller->SetMountPosition(c.seat);
        controller->GetPoseInterpolator().TargetPos = tVec3(10.0f, 0.0f, 0.0f);
        // Called with the same 1.0 that gives a soldier on foot " BLASTDEATH1 ". In a seat it ends
        // in the plain " DEATH ".
        controller->Die(1.0f, tVec3());
        ASSERT_EQ(Status().GetCommandCount(), 1) << c.seat;
        EXPECT_EQ(Status().GetCommandAt(0)->GetCommand(), cString(c.first)) << c.seat;
        EXPECT_EQ(LastQueued(), " DEATH ") << c.seat;
        EXPECT_EQ(m_Soldier->IsVisible(), c.visible) << c.seat;
    }
}
