/*
 * Tests how the sound manager fills numbered music tracks from section lists on disk, picks the
 * current track by mood, places the listener and steps ambient sounds. The fixture writes a known
 * list first; music tests then call LoadMenuMusic, and SetLevelMusic for the mood tracks, before
 * reading the track player. Mood tests move the game logic clock by hand and then call
 * UpdateMusicMood, because the mood depends on the time since the last event. Tests that need a
 * world install a local game as the global instance and put the previous one back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Sound/tests/GameSoundTestSupport.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/QVWorld.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace SoundGameTest;

namespace
{
// No file name occurs twice, so the content of a track tells which section filled it. [Credits]
// has no entries, to cover the empty track. [battleallied] is in lower case unlike its neighbours,
// and the level test still expects its file in track 8.
constexpr const char* kMusicList = "[Menu]\n{\n\tA = \"menu1.mp3\"\n\tB = \"menu2.mp3\"\n}\n"
                                   "[Multiplayer]\n{\n\tA = \"mp.mp3\"\n}\n"
                                   "[Credits]\n{\n}\n"
                                   "[PeaceAllied]\n{\n\tA = \"peaceallied.mp3\"\n}\n"
                                   "[DangerAllied]\n{\n\tA = \"dangerallied.mp3\"\n}\n"
                                   "[battleallied]\n{\n\tA = \"battleallied.mp3\"\n}\n"
                                   "[PeaceAxis]\n{\n\tA = \"peaceaxis.mp3\"\n}\n"
                                   "[DangerAxis]\n{\n\tA = \"dangeraxis.mp3\"\n}\n"
                                   "[BattleAxis]\n{\n\tA = \"battleaxis.mp3\"\n}\n"
                                   "[BriefingAllied]\n{\n\tA = \"briefing.mp3\"\n}\n"
                                   "[ManagementAllied]\n{\n\tA = \"management.mp3\"\n}\n"
                                   "[MissionAccomplishedAllied]\n{\n\tA = \"won.mp3\"\n}\n"
                                   "[MissionFailedAllied]\n{\n\tA = \"lost.mp3\"\n}\n";

// Makes the inherited SetWorld callable from the tests. A test creates the world itself, hands it
// in, and takes it back with SetWorld(nullptr) before deleting it.
class cWorldGame : public cGame
{
public:
    using cGame::SetWorld;
};

class MusicTest : public cGameSoundTest
{
protected:
    // The base set-up goes first because the paths here are relative and so depend on the current
    // folder it leaves. The list must be on disk before a test calls LoadMenuMusic.
    void SetUp() override
    {
        cGameSoundTest::SetUp();
        std::filesystem::create_directories("Inf");
        std::filesystem::create_directories("levels");
        WorkFolderTest::WriteCrLfFile("Inf/defaultmusics.inf", kMusicList);
    }
    // Returns the file names of one track in sample order, so comparing the result checks content,
    // order and count together. It also expects the samples to be streamed, and a failure there is
    // booked on the running test without stopping it. The track has to exist, since the pointer is
    // used at once.
    std::vector<std::string> Files(int32_t track) const
    {
        std::vector<std::string> out;
        for (const auto& sample : m_System->GetTrackPlayer().GetTrack(track)->Samples)
        {
            out.push_back(sample->GetFileName().GetText());
            EXPECT_TRUE(sample->IsStreamed());
        }
        return out;
    }
    using Names = std::vector<std::string>;
};

// Loading the menu music alone already brings the count to 11, which covers index 10, the highest
// one used here. The tracks for sides and levels are therefore there from the start, even while
// they have no samples.
TEST_F(MusicTest, TheMenuTracksComeFromTheMusicListInEntryOrder)
{
    m_Manager->LoadMenuMusic();
    EXPECT_EQ(m_System->GetTrackPlayer().GetTrackCount(), 11);
    EXPECT_EQ(m_System->GetTrackPlayer().GetGroup().GetIndex(), 0);
    EXPECT_EQ(Files(1), (Names{"menu1.mp3", "menu2.mp3"}));
    EXPECT_EQ(Files(2), (Names{"mp.mp3"}));
    EXPECT_TRUE(Files(3).empty()) << "a section without entries leaves its track empty";
}

// SetLevelMusic fills track 6 with peace, 7 with danger and 8 with battle music. A section in the
// level's own description wins over the section of the same mood in the general list.
TEST_F(MusicTest, TheLevelsOwnMoodSectionsComeFirstAndTheListFillsTheRest)
{
    m_Manager->LoadMenuMusic();
    // The description has the level's name with another extension and holds nothing but
    // BattleAxis. For side 0, track 8 must then play own.mp3, while 6 and 7 fall back to
    // peaceaxis.mp3 and dangeraxis.mp3.
    WorkFolderTest::WriteCrLfFile("levels/One.desc", "[Info]\n{\n\t[Music]\n\t{\n\t\t[BattleAxis]\n\t\t{\n\t\t\tA = \"own.mp3\"\n\t\t}\n\t}\n}\n");
    struct Case
    {
        const char* level;
        int32_t side;
        Names peace, danger, battle;
    };
    // The rows run in order on one manager, and the second depends on the first: side 1 would mean
    // the allied files, but the level path is unchanged, so the axis tracks stay. The third row
    // changes the path, and the allied files arrive.
    const Case kCases[] = {
        {"levels/One.lvl", 0, {"peaceaxis.mp3"}, {"dangeraxis.mp3"}, {"own.mp3"}},
        {"levels/One.lvl", 1, {"peaceaxis.mp3"}, {"dangeraxis.mp3"}, {"own.mp3"}}, // the same level: kept
        {"levels/Two.lvl", 1, {"peaceallied.mp3"}, {"dangerallied.mp3"}, {"battleallied.mp3"}}, // no description
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.level) + " side " + std::to_string(c.side));
        m_Manager->SetLevelMusic(c.level, c.side);
        EXPECT_EQ(Files(6), c.peace);
        EXPECT_EQ(Files(7), c.danger);
        EXPECT_EQ(Files(8), c.battle);
    }
}

// The side name selects the sections for tracks 4, 5, 9 and 10. The second round guards against
// appending: a track that was not emptied first would list briefing.mp3 twice and fail the
// comparison.
TEST_F(MusicTest, AnUndefinedSideIsAlliedAndASecondCallFillsTheTracksAgain)
{
    m_Manager->LoadMenuMusic();
    for (int round = 0; round < 2; ++round)
    {
        m_Manager->SetSideMusic("Undefined");
        EXPECT_EQ(m_Manager->GetMusicSide(), "Allied");
        EXPECT_EQ(Files(4), (Names{"briefing.mp3"})) << round;
        EXPECT_EQ(Files(5), (Names{"management.mp3"}));
        EXPECT_EQ(Files(9), (Names{"won.mp3"}));
        EXPECT_EQ(Files(10), (Names{"lost.mp3"}));
    }
}

TEST_F(MusicTest, AMissingMusicListLeavesTheTracksEmptyAndIsReportedOnce)
{
    std::filesystem::remove("Inf/defaultmusics.inf");
    std::vector<std::string> reports;
    void* previousContext = nullptr;
    // The lambda captures nothing, so it can serve as a plain function pointer; the vector reaches
    // it through the context argument.
    Platform::DebugOutputSink previous = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); }, &reports,
        &previousContext);
    // The second load is what proves the single report: a manager that forgot its first failure
    // would bring the count below to 2.
    m_Manager->LoadMenuMusic();
    m_Manager->LoadMenuMusic();
    // The sink holds a pointer to the local vector, so the previous sink and its context have to
    // be back before the vector goes out of scope.
    Platform::SetDebugOutputSink(previous, previousContext);
    for (int32_t track = 1; track <= 3; ++track)
        EXPECT_TRUE(Files(track).empty());
    // Other messages may reach the sink as well, so the count takes just the reports that name the
    // list.
    int listed = 0;
    for (const std::string& report : reports)
        if (report.find("defaultmusics.inf") != std::string::npos)
            ++listed;
    EXPECT_EQ(listed, 1) << "said once";
}

// An attack makes track 8 current, and it stays so while less than 15 seconds have passed. At
// exactly 15.0 the mood is already peace, track 6, so the limit itself no longer counts as battle.
TEST_F(MusicTest, TheMoodIsBattleForFifteenSecondsAfterAnAttackThenPeace)
{
    m_Manager->LoadMenuMusic();
    m_Manager->SetLevelMusic("levels/Two.lvl", 1);
    // Tracks with real files, so that the player has samples to switch to.
    cWorldGame game;
    cGame* previous = cGame::FindInstance();
    auto* world = new cQVWorld();
    game.SetWorld(world);
    cGame::SetInstance(&game);
    cVirtualTimeManager* logic = GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain));
    // Read after the domain has been found or created. The clock need not stand at zero here, so
    // the times below are relative to this value.
    const float start = GetTimeManager()->GetTime(cString(kGameLogicDomain));
    logic->Update(100.0f);
    m_Manager->NotifyUnitAttacked(nullptr);
    struct Step
    {
        float at; // seconds after the attack
        int32_t track;
    };
    for (const Step& step : {Step{0.0f, 8}, Step{14.9f, 8}, Step{15.0f, 6}, Step{20.0f, 6}})
    {
        const float now = GetTimeManager()->GetTime(cString(kGameLogicDomain));
        // Update takes an elapsed time, so the step is the wanted moment minus the present one:
        // from 14.9 to 15.0 it is about 0.1. Starting from the wanted moment keeps rounding errors
        // from adding up over the steps.
        logic->Update(start + 100.0f + step.at - now);
        m_Manager->UpdateMusicMood();
        EXPECT_EQ(m_System->GetTrackPlayer().GetCurrentTrack(), step.track) << step.at;
    }
    // The order matters: the game lets go of the world before the world is deleted, and the global
    // instance stops pointing at the local game before that goes out of scope.
    game.SetWorld(nullptr);
    cGame::SetInstance(previous);
    delete world;
}

// While an enemy of the player is seen the mood is danger, and for fifteen seconds after it was last seen;
// an attack outweighs it. An enemy that nobody sees, one of the player's own team, a building (category 80)
// or a dead one is no danger.
TEST_F(MusicTest, TheMoodIsDangerWhileAndFifteenSecondsAfterASeenEnemy)
{
    m_Manager->LoadMenuMusic();
    m_Manager->SetLevelMusic("levels/Two.lvl", 1);
    cWorldGame game;
    cGame* previous = cGame::FindInstance();
    auto* world = new cQVWorld();
    world->SetPlayerTeam(1);
    game.SetWorld(world);
    cGame::SetInstance(&game);
    // The soldier is made from a template that carries a damage receiver with 10 hit points, so
    // the entity has a body whose hit points the cases can change.
    auto* base = new cSoldierBase;
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(10.0f);
    base->AddComponentBase(receiver);
    auto* enemy = dynamic_cast<cSoldier*>(base->CreateEntity(true));
    ASSERT_NE(enemy, nullptr);
    enemy->NotifyComponents();
    cDRSimple* body = enemy->GetDamageReceiver();
    ASSERT_NE(body, nullptr);
    cVirtualTimeManager* logic = GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain));
    // Moves the clock, lets the manager decide and returns the current track. With 100 seconds the
    // 15 seconds of an earlier sighting or attack are long over, so the result depends on the
    // present state alone.
    const auto moodAfter = [&](float seconds) {
        logic->Update(seconds);
        m_Manager->UpdateMusicMood();
        return m_System->GetTrackPlayer().GetCurrentTrack();
    };
    struct Harmless
    {
        const char* what;
        int32_t visible;
        int32_t team;
        int32_t category;
        float hp;
    };
    // Each row spoils one of the four conditions of danger: seen, of another team than the
    // player's 1, no building, and alive. A wrong result thus points at the condition that was
    // ignored.
    const Harmless kHarmless[] = {
        {"unseen", 0, 2, kCategoryOther, 10.0f},
        {"the player's own", 1, 1, kCategoryOther, 10.0f},
        {"a building", 1, 2, kCategoryBuilding, 10.0f},
        {"dead", 1, 2, kCategoryOther, 0.0f},
    };
    for (const Harmless& h : kHarmless)
    {
        // A change of team leaves the sight to decide again: the team first.
        enemy->SetTeam(h.team);
        enemy->GetDetectionState()->SetVisible(h.visible);
        base->SetCategory(h.category);
        body->GetBody()->SetHP(h.hp);
        EXPECT_EQ(moodAfter(100.0f), 6) << h.what;
    }
    // Now the four conditions hold together, and the same soldier that was harmless above must
    // switch the music to track 7.
    enemy->SetTeam(2);
    enemy->GetDetectionState()->SetVisible(1);
    base->SetCategory(kCategoryOther);
    body->GetBody()->SetHP(10.0f);
    EXPECT_EQ(moodAfter(100.0f), 7) << "seen";
    m_Manager->NotifyUnitAttacked(nullptr);
    EXPECT_EQ(moodAfter(0.0f), 8) << "attacked while an enemy is seen";
    // This update also counts as a sighting, since the enemy is still visible. The 15 seconds of
    // the checks that follow therefore start here and not at the first sighting.
    EXPECT_EQ(moodAfter(15.0f), 7) << "the attack is over, the enemy still seen";
    enemy->GetDetectionState()->SetVisible(0);
    EXPECT_EQ(moodAfter(14.9f), 7) << "hidden for 14.9 s";
    // 14.9 and 0.1 add up to the full 15 seconds since the last sighting, where danger ends just
    // as battle does.
    EXPECT_EQ(moodAfter(0.1f), 6) << "hidden for 15 s";
    enemy->Delete();
    base->Delete();
    game.SetWorld(nullptr);
    cGame::SetInstance(previous);
    delete world;
}

// The listener stands halfway between the camera and the point it looks at, turned as the camera is; without
// a world's camera it stays at the identity.
TEST_F(MusicTest, TheListenerStandsHalfwayToTheCamerasLookAtPoint)
{
    EXPECT_EQ(m_Manager->GetListenerTransform(), tMatrix4::Identity) << "no game";
    cWorldGame game;
    cGame* previous = cGame::FindInstance();
    auto* world = new cQVWorld();
    game.SetWorld(world);
    cGame::SetInstance(&game);
    EXPECT_EQ(m_Manager->GetListenerTransform(), tMatrix4::Identity) << "a world without a camera";
    cCameraController* controller = cCameraController::Create();
    world->SetCameraCtrl(controller);
    cTViewport viewport;
    // The controller has a camera to ask for once it has a viewport, and the views below write to
    // that camera directly.
    controller->SetViewport(&viewport);
    ASSERT_NE(controller->GetCamera().Get(), nullptr);
    struct View
    {
        tVec3 target;
        float distance, rotate, pitch;
    };
    const View kViews[] = {
        {tVec3(0.0f, 0.0f, 0.0f), 40.0f, 0.0f, -0.6f},
        {tVec3(120.0f, 64.0f, 3.0f), 25.0f, 2.1f, -1.1f},
        {tVec3(-8.0f, 300.0f, 0.0f), 0.0f, -0.4f, -0.3f},
    };
    for (const View& v : kViews)
    {
        // The state is changed in place, but no controller update runs here. The matrix is
        // therefore built from the state and written into the camera by hand before the listener
        // is asked for.
        cCameraState& state = controller->GetActualState();
        state.SetTarget(v.target);
        state.SetDistance(v.distance);
        state.SetRotate(v.rotate);
        state.SetPitch(v.pitch);
        const tMatrix4 camera = cCameraController::BuildCameraMatrix(state);
        controller->GetCamera()->SetLocalMatrix(camera);
        const tMatrix4 listener = m_Manager->GetListenerTransform();
        // Elements 12 to 14 of the matrix hold the position. An eye at (10, 0, 20) looking at the
        // origin would put the listener at (5, 0, 10).
        const tVec3 eye(camera.m[12], camera.m[13], camera.m[14]);
        const tVec3 halfway = (eye + v.target) * 0.5f;
        SCOPED_TRACE(v.distance);
        EXPECT_NEAR(listener.m[12], halfway.x, 1e-3f);
        EXPECT_NEAR(listener.m[13], halfway.y, 1e-3f);
        EXPECT_NEAR(listener.m[14], halfway.z, 1e-3f);
        // The first twelve elements are the orientation, which is taken over as it is, hence the
        // tight tolerance. Positions get 1e-3, because near 300 neighbouring floats are already
        // about 3e-5 apart.
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(listener.m[i], camera.m[i], 1e-6f) << i;
    }
    // The viewport is a local object, so the controller must drop it before the function ends;
    // then the world drops the controller and the game the world.
    controller->SetViewport(nullptr);
    world->SetCameraCtrl(nullptr);
    game.SetWorld(nullptr);
    cGame::SetInstance(previous);
    delete world;
}

// Without a game instance the manager has no world to judge, so even a fresh attack starts nothing
// and the current track stays at -1, meaning none.
TEST_F(MusicTest, WithoutAWorldTheMoodStaysAsItIs)
{
    m_Manager->LoadMenuMusic();
    m_Manager->NotifyUnitAttacked(nullptr);
    cGame* previous = cGame::FindInstance();
    cGame::SetInstance(nullptr);
    m_Manager->UpdateMusicMood();
    EXPECT_EQ(m_System->GetTrackPlayer().GetCurrentTrack(), -1);
    cGame::SetInstance(previous);
}
using AmbientUpdateTest = MusicTest;

TEST_F(AmbientUpdateTest, TheFivePerSecondUpdateStepsTheLevelsAmbientSoundAndEveryPlacesComponent)
{
    // Ten seconds of tone outlast the updates of this test, so a voice cannot vanish because its
    // file has ended.
    WriteTone("wind.wav", 10.0);
    cWorldGame game;
    cGame* previous = cGame::FindInstance();
    auto* world = new cQVWorld();
    game.SetWorld(world);
    cGame::SetInstance(&game);
    auto* loops = new cStateSoundSet();
    auto* wind = new cSoundSet::cSound();
    wind->SetFileName("wind.wav");
    loops->InsertSound(wind, -1);
    world->GetAmbientSound()->SetContinuousSounds(loops);
    world->GetAmbientSound()->PrepareForPlay();
    auto* place = new cQVEntity();
    auto* component = new cCpAmbientSound();
    auto* placeLoops = new cStateSoundSet();
    auto* placeWind = new cSoundSet::cSound();
    placeWind->SetFileName("wind.wav");
    placeLoops->InsertSound(placeWind, -1);
    component->GetAmbientSound().SetContinuousSounds(placeLoops);
    component->SetOwner(place);
    place->InsertComponent(component, -1);

    // 0.2 seconds is one full period at five updates per second, so a single call is enough to
    // start both sounds.
    m_Manager->Update(0.2f);
    ASSERT_NE(world->GetAmbientSound()->GetPlayer().GetVoice(), nullptr);
    // The level's own sound has no position and plays in the ambient group, while the sound of a
    // place is a 3D voice.
    EXPECT_FALSE(world->GetAmbientSound()->GetPlayer().GetVoice()->Is3D());
    EXPECT_EQ(world->GetAmbientSound()->GetPlayer().GetVoice()->m_Group.GetIndex(), kGroupAmbient);
    ASSERT_TRUE(component->IsPlaying());
    EXPECT_TRUE(component->GetPlayer().GetVoice()->Is3D());

    m_Manager->SetEnabled(false);
    // Read after switching off and before the next full period, so an equal value afterwards shows
    // that the update passed the sound by.
    const float timer = world->GetAmbientSound()->GetPlayer().GetTimer();
    m_Manager->Update(0.2f);
    EXPECT_FLOAT_EQ(world->GetAmbientSound()->GetPlayer().GetTimer(), timer) << "switched off: nothing steps";

    place->Delete();
    game.SetWorld(nullptr);
    cGame::SetInstance(previous);
    delete world;
}
} // namespace
