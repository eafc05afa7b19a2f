/*
 * Plays a small level through the game object and checks what starts with play and what stops with
 * it. The WorldPlay fixture builds a 17 x 17 level and fixes the clock at 50 updates a second; a
 * test then calls Enter to start play and Leave to stop it, and looks at the scheduler's timers,
 * the services and the log of calls. HasTimer is the probe for single timers, and a timer count
 * taken before play serves as the baseline afterwards. Helpers put in global places, such as the
 * script host, the area world and the conquer reader, are taken out again before their test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/World/WorldPlay.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
// A script machine that loads anything and keeps the notifications it hears.
class cNoticeHost : public IScriptHost
{
public:
    // The host puts itself in place of the current one and the destructor restores that one, so
    // nested hosts must end in the reverse order of their making.
    cNoticeHost() { m_Previous = SetScriptHost(this); }
    ~cNoticeHost() override { SetScriptHost(m_Previous); }
    int32_t Load(cScript&, const cString&) override { return 0; }
    int32_t Run(cScript&, const cString&, int32_t) override { return 0; }
    void Resume(cScript&) override { notices.push_back("resume"); }
    void Suspend(cScript&) override { notices.push_back("suspend"); }

    std::vector<std::string> notices;

private:
    IScriptHost* m_Previous = nullptr;
};

// Whether the object has a timer with that callback: its group is moved to fire a moment from now, which only
// a registered timer answers.
template <typename TObject, typename TClass>
bool HasTimer(TObject* object, void (TClass::*callback)(float))
{
    cScheduler* scheduler = GetTimeManager();
    // Asking changes the schedule: a registered callback is now due after 0.001 seconds. For an
    // unregistered one the time read back is not above zero.
    scheduler->SetTimeToNextCall(object, callback, 0.001f);
    return scheduler->GetTimeToNextCall(object, callback) > 0.0f;
}

class cWorldMessages : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

class WorldPlay : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the game, the level, the map size and the level's
        // start. The fixed rate makes each Update advance the same 1/50 second.
        cWorldTest::SetUp();
        m_Game = cQVGame::GetInstance();
        m_Game->Start();
        m_Game->NewLevel();
        World()->SetSize(tVec2(17.0f, 17.0f));
        World()->StartLevel();
        GetTimeManager()->SetFixedRate(50.0f);
    }
    void TearDown() override
    {
        GetTimeManager()->SetFixedRate(0.0f);
        cWorldTest::TearDown();
    }
    cQVWorld* World() { return static_cast<cQVWorld*>(m_Game->GetWorld()); }
    bool Ticking()
    {
        return HasTimer(World(), &cQVWorld::AnimTick) && HasTimer(World(), &cQVWorld::UpdateGameLogic);
    }
    bool Stopped()
    {
        // This is stricter than the opposite of Ticking: with just one of the two timers left,
        // both functions return false.
        return !HasTimer(World(), &cQVWorld::AnimTick) && !HasTimer(World(), &cQVWorld::UpdateGameLogic);
    }
    // One second of game time at the fixed rate.
    void RunOneSecond()
    {
        for (int i = 0; i < 50; ++i)
            GetTimeManager()->Update();
    }
    // The game to the level editor and back, as the game/editor switch does it.
    void ToTheEditorAndBack()
    {
        m_Game->Leave();
        GetEditorFrame()->Enter(cString());
        EXPECT_TRUE(Stopped());
        GetEditorFrame()->Leave();
        m_Game->Enter(cString());
    }

    cQVGame* m_Game = nullptr;
};

TEST_F(WorldPlay, AroundTheEditorAndBackTheTicksAreRegisteredOnceAndStoppedOnce)
{
    cScheduler* scheduler = GetTimeManager();
    // The count before play can include timers that are not the world's, so later checks compare
    // with it and not with zero.
    const int32_t idle = scheduler->GetTimerCount();
    m_Game->Enter(cString());
    ASSERT_TRUE(World()->IsActive());
    EXPECT_TRUE(Ticking());
    const int32_t playing = scheduler->GetTimerCount();
    EXPECT_GT(playing, idle);

    // Two rounds show a timer that is added again or left over at each switch, since the count
    // must return to the same two values.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        m_Game->Leave();
        EXPECT_TRUE(Stopped());
        EXPECT_EQ(scheduler->GetTimerCount(), idle);
        EXPECT_FALSE(World()->GetFOWManager()->IsActive());
        GetEditorFrame()->Enter(cString());
        GetEditorFrame()->Leave();
        m_Game->Enter(cString());
        EXPECT_TRUE(Ticking());
        EXPECT_EQ(scheduler->GetTimerCount(), playing);
        EXPECT_TRUE(World()->GetFOWManager()->IsActive());
    }

    // The game-logic tick adds up game time once: a doubled registration would count the second twice.
    const float before = World()->GetElapsedTime();
    RunOneSecond();
    // A second registration would bring the difference to about 2.0, far outside the allowed 0.79
    // to 1.21.
    EXPECT_NEAR(World()->GetElapsedTime() - before, 1.0f, 0.21f);

    m_Game->Leave();
    EXPECT_EQ(scheduler->GetTimerCount(), idle);
    const float stopped = World()->GetElapsedTime();
    RunOneSecond();
    EXPECT_EQ(World()->GetElapsedTime(), stopped);
}

TEST_F(WorldPlay, TheLevelsServicesRunWhilePlayAndStopWithIt)
{
    auto* conquer = new cConquerOptions();
    World()->SetConquerOptions(conquer);
    // Evaluated afresh at each call and in a fixed order, so a failed comparison of the five flags
    // shows by position which service is out of step.
    const auto running = [&] {
        return std::vector<bool>{
            HasTimer(World()->GetRecycler(), &cRecycler::Tick),
            HasTimer(World()->GetSoundMessages(), &cSoundMessageManager::Update),
            HasTimer(conquer, &cConquerOptions::Check),
            World()->GetCameraCtrl()->IsActive(),
            World()->GetPassabilityGrid() != nullptr,
        };
    };
    m_Game->Enter(cString());
    EXPECT_EQ(running(), std::vector<bool>(5, true));
    EXPECT_EQ(cEffectServer::GetInstance()->GetRunMode(), kEffectServerPlaying);
    m_Game->Leave();
    EXPECT_EQ(running(), std::vector<bool>(5, false));
    m_Game->Enter(cString());
    EXPECT_EQ(running(), std::vector<bool>(5, true));
    m_Game->Leave();
}

// The weather's effects are the effect server's templates of their names, started when play starts: the
// wind modifier blows along the weather's wind, its third axis spanning direction x strength. A name the
// server lacks makes no effect.
TEST_F(WorldPlay, TheWeathersWindModifierIsTheServersTemplateAimedAlongTheWind)
{
    cEffectServer* server = cEffectServer::GetInstance();
    // The server is shared, and a template already there could be the one started.
    // ClearEffectBases at the end leaves it empty again.
    ASSERT_EQ(server->GetEffectBaseCount(), 0) << "the template is this test's own";
    auto* windBase = new cEffectBase(cString("WindModifier"));
    windBase->SetLoop(tVec2(0.0f, 1.0f)); // a loop start below 1 loops
    server->AddEffectBase(windBase);
    EXPECT_EQ(World()->CreateWeatherEffect(cString("SandStorm")), nullptr);
    cWeather* weather = World()->GetWeather();
    ASSERT_NE(weather, nullptr);
    // The direction has length 5 and is normalised to (0.6, 0.8, 0); times the strength 2 it gives
    // the third axis (1.2, 1.6, 0) that is checked below in elements 8 to 10.
    weather->SetWindDirection(tVec3(3.0f, 4.0f, 0.0f));
    weather->SetWindStrength(2.0f);
    m_Game->Enter(cString());
    EXPECT_EQ(weather->GetEffect(cWeather::kSandStorm), nullptr);
    cWeatherEffect* wind = weather->GetEffect(cWeather::kWindModifier);
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->IsActive());
    weather->Update();
    const cEffect* live = nullptr;
    // The weather hands out its own effect object, so the server's live effect is found by the
    // template it was made from.
    for (const cEffect* effect : server->GetLiveEffects())
        if (effect->GetTemplate() == windBase)
            live = effect;
    ASSERT_NE(live, nullptr);
    const tMatrix4& matrix = live->GetWorldMatrix();
    EXPECT_NEAR(matrix.m[8], 1.2f, 1e-5f);
    EXPECT_NEAR(matrix.m[9], 1.6f, 1e-5f);
    EXPECT_NEAR(matrix.m[10], 0.0f, 1e-5f);
    EXPECT_NEAR(matrix.m[12], 0.0f, 1e-5f);
    m_Game->Leave();
    server->ClearEffectBases();
}

TEST_F(WorldPlay, PlayStartReleasesThePausesAndAnnouncesItselfOncePerStart)
{
    cWorldMessages messages;
    GetMessageManager()->AddListener(cMessageListener::Make<&cWorldMessages::OnMessage>(
        &messages, cMessageListener::kFilterType, nullptr, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()),
        kQVWorldMsgPlayStarted));
    // Two pauses from different sources are set, one by script and one by the interface; the start
    // must lift both and let the game-logic clock run.
    m_Game->ScriptPauseGame(1, 0);
    ASSERT_TRUE(m_Game->GetPaused());
    m_Game->PauseForInterface(true);
    m_Game->Enter(cString());
    EXPECT_FALSE(m_Game->GetScriptPause());
    EXPECT_FALSE(m_Game->GetPaused());
    EXPECT_FALSE(m_Game->GetGUIPaused());
    EXPECT_FALSE(GetTimeManager()->IsPaused(kGameLogicDomain));
    ToTheEditorAndBack();
    EXPECT_EQ(messages.numbers, (std::vector<int32_t>{kQVWorldMsgPlayStarted, kQVWorldMsgPlayStarted}));
    m_Game->Leave();
}

TEST_F(WorldPlay, TheFirstStartSetsTheCameraUpAndLaterStartsKeepItsChanges)
{
    cCameraController* controller = World()->GetCameraCtrl();
    m_Game->Enter(cString());
    const float sixty = float(kPi / 3.0);
    EXPECT_EQ(controller->GetActualState().m_nFov, sixty);
    EXPECT_EQ(controller->GetTargetState().m_nFov, sixty);
    for (const cCameraStateValue* value :
         {&controller->GetParam().m_Target, &controller->GetParam().m_Rotate, &controller->GetParam().m_Pitch})
    {
        EXPECT_EQ(value->GetSpeed(), 50.0f);
        EXPECT_EQ(value->GetDamp(), 0.1f);
    }
    EXPECT_EQ(Calls({"Sight.Reset"}).size(), 1u);

    // A field of view of 1.0 differs from the initial 1.047, so it survives the trip to the editor
    // only if the set-up is not repeated. The log is not cleared in this test, so one Sight.Reset
    // is the total for both starts.
    controller->GetTargetState().m_nFov = 1.0f;
    ToTheEditorAndBack();
    EXPECT_EQ(controller->GetTargetState().m_nFov, 1.0f);
    EXPECT_EQ(Calls({"Sight.Reset"}).size(), 1u);
    m_Game->Leave();
}

TEST_F(WorldPlay, ThePlayersCameraOptionsSetTheScrollRollAndZoomSpeeds)
{
    struct sCase
    {
        int32_t scroll;
        int32_t roll;
        int32_t invert;
        float scrollSpeed;
        double rollSensitivity;
        float zoomSpeed;
    };
    // A setting of 100 gives the plain speed: scroll 150 gives 1.5, and roll 200 gives two degrees
    // in radians. The zoom speed changes by factors instead, 0.25, 1 and 4, so it stays above zero
    // where the roll sensitivity reaches 0.
    const sCase cases[] = {
        {100, 100, 0, 1.0f, kPi / 180.0, 1.0f},
        {150, 200, 1, 1.5f, 2.0 * kPi / 180.0, 4.0f},
        {50, 0, 0, 0.5f, 0.0, 0.25f},
    };
    // The options are written before Enter because they take effect at the start of play, and the
    // three cases show that this happens at later starts too.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.roll);
        WriteProfileInt(ProfileKeys::kScrollSpeed, c.scroll);
        WriteProfileInt(ProfileKeys::kRollSpeed, c.roll);
        WriteProfileInt(ProfileKeys::kInvertYAxis, c.invert);
        m_Game->Enter(cString());
        cCameraController* controller = World()->GetCameraCtrl();
        auto* scroll = dynamic_cast<cScrollCamera*>(controller->FindNamed("Scroll"));
        auto* roll = dynamic_cast<cRollCamera*>(controller->FindNamed("Roll"));
        auto* zoom = dynamic_cast<cZoomCamera*>(controller->FindNamed("Zoom"));
        ASSERT_TRUE(scroll != nullptr && roll != nullptr && zoom != nullptr);
        EXPECT_FLOAT_EQ(scroll->m_Speed, c.scrollSpeed);
        EXPECT_FLOAT_EQ(roll->m_Sensitivity, float(c.rollSensitivity));
        EXPECT_EQ(roll->GetInvert(), c.invert != 0);
        EXPECT_FLOAT_EQ(zoom->m_Speed, c.zoomSpeed);
        m_Game->Leave();
    }
}

TEST_F(WorldPlay, TheLaterSubsystemsAreAskedInTheirOrderAtStartAndStop)
{
    World()->SetMessagePanel("Hold the bridge");
    GetWorldSeamLog().clear();
    m_Game->Enter(cString());
    // CompositeAreas and CutScene are asked for although no entry of theirs is expected, so a call
    // to either would fail the comparison. Sight is narrowed to SetUp, which keeps Sight.Reset out
    // of the list.
    const std::vector<std::string> prefixes{"Sight.SetUp", "Reinforcements.", "CompositeAreas.", "LevelBehaviours.",
                                            "Death.", "MessagePanel.", "CutScene."};
    EXPECT_EQ(Calls(prefixes),
              (std::vector<std::string>{"Sight.SetUp 1", "Reinforcements.Start", "LevelBehaviours.Start",
                                        "Death.Listen", "MessagePanel.Show Hold the bridge"}));
    GetWorldSeamLog().clear();
    m_Game->Leave();
    // Level behaviours stop before the reinforcements, the reverse of their start, and the death
    // listener goes last.
    EXPECT_EQ(Calls(prefixes), (std::vector<std::string>{"LevelBehaviours.Stop", "Reinforcements.Stop", "Death.Unlisten"}));
}

TEST_F(WorldPlay, TheStartOfPlayTakesTheAreasStatesAsTheirBaseline)
{
    cAreaWorld areas;
    std::vector<int32_t> posted;
    areas.PostMessage = [&](const tAreaMessage& m) { posted.push_back(m.Type); };
    areas.CameraPosition = {1.0f, 1.0f, 0.0f};
    cAreaWorld::SetCurrent(&areas);
    {
        // The inner block destroys the area while its area world is still the current one; that
        // world is unset before it goes out of scope itself.
        cCircleArea watch;
        watch.SetCompositeID("Watch");
        m_Game->Enter(cString());
        // The camera already stands inside the area when play starts, so this first update has no
        // change to report. Only the move to x = 50 counts as leaving.
        GetCompositeAreaRegistry().UpdateAll();
        EXPECT_TRUE(posted.empty());
        areas.CameraPosition = {50.0f, 0.0f, 0.0f};
        GetCompositeAreaRegistry().UpdateAll();
        EXPECT_EQ(posted, std::vector<int32_t>{cCompositeArea::kCameraLeft});
        m_Game->Leave();
    }
    cAreaWorld::SetCurrent(nullptr);
}

TEST_F(WorldPlay, TheLevelScriptGoesOnWithTheGameViewAndStopsWhenItIsLeft)
{
    cNoticeHost host;
    m_Game->Enter(cString());
    m_Game->Leave();
    EXPECT_TRUE(host.notices.empty()); // no level script yet
    ASSERT_EQ(World()->GetScript()->Load("levels/level.amx"), 0);
    m_Game->Enter(cString());
    m_Game->Leave();
    EXPECT_EQ(host.notices, (std::vector<std::string>{"resume", "suspend"}));
}

TEST_F(WorldPlay, AWorldEndedWhilePlayingLeavesNoTimerBehind)
{
    cScheduler* scheduler = GetTimeManager();
    // The interface's own timers (hover and shortcut ticks) stay with the interface.
    const int32_t interfaceTimers = scheduler->GetTimerCount();
    m_Game->Enter(cString());
    ASSERT_TRUE(Ticking());
    m_Game->DestroyWorld();
    // If a tick had outlived the world, these updates would call into a deleted object.
    RunOneSecond();
    EXPECT_EQ(scheduler->GetTimerCount(), interfaceTimers);

    // A world deleted without its level's end stops its play first.
    {
        cQVWorld world;
        world.Initialise();
        world.SetSize(tVec2(9.0f, 9.0f));
        world.Activate();
        EXPECT_GT(scheduler->GetTimerCount(), interfaceTimers);
    }
    EXPECT_EQ(scheduler->GetTimerCount(), interfaceTimers);
}
} // namespace

namespace
{
// Reads what the test wrote into the entity's string id: "hq <team>", "unit <team> <alive>", anything else.
eConquerEntity ReadTestConquerFacts(cEntity& entity, sConquerUnit& unit)
{
    int team = 0;
    int alive = 0;
    const char* text = entity.GetStringID().GetText();
    // The number of values read decides the kind: "hq 3" fills one, "unit 6 0" fills two, and
    // "tree" matches neither pattern.
    if (std::sscanf(text, "hq %d", &team) == 1)
    {
        unit.team = team;
        return eConquerEntity::kHeadquarters;
    }
    if (std::sscanf(text, "unit %d %d", &team, &alive) == 2)
    {
        unit.team = team;
        unit.alive = alive != 0;
        unit.supportType = team == 6 ? 2 : 0;
        return eConquerEntity::kUnit;
    }
    return eConquerEntity::kOther;
}
} // namespace

TEST_F(WorldPlay, TheVictoryRulesCountTheHeadquartersAndUnitsTheReaderNamesInTableOrder)
{
    cQVWorld world;
    world.Initialise();
    world.StartLevel();
    // Neither teams nor kinds are sorted here, so the expected text shows that entities are listed
    // in the order they were added: hq3 comes before hq1.
    for (const char* id : {"unit 4 1", "hq 3", "tree", "unit 6 0", "hq 1"})
    {
        auto* entity = new cEntity();
        entity->SetStringID(id);
        entity->AssignId();
        world.GetRegistry()->Add(entity);
    }
    cWorldConquerView view(world);
    // Builds one line from fresh arrays: a unit of team 6, not alive, with support type 2 becomes
    // "unit6-2".
    const auto listed = [&] {
        tArray<int32_t> hqs(1);
        tArray<sConquerUnit> units(1);
        view.ListHeadquarters(hqs);
        view.ListUnits(units);
        std::string text;
        for (int32_t team : hqs)
            text += "hq" + std::to_string(team) + " ";
        for (const sConquerUnit& unit : units)
            text += "unit" + std::to_string(unit.team) + (unit.alive ? "+" : "-") + std::to_string(unit.supportType) + " ";
        return text;
    };
    // Without a reader no entity is recognised as either kind, so both lists are empty though five
    // entities are registered.
    EXPECT_EQ(listed(), "");
    SetConquerEntityReader(&ReadTestConquerFacts);
    EXPECT_EQ(listed(), "hq3 hq1 unit4+0 unit6-2 ");
    // The reader is set outside this world and would outlast it, so it is reset for the tests that
    // follow.
    SetConquerEntityReader(nullptr);
    world.DestroyContents();
}
