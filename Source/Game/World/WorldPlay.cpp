/*
 * Starts and stops play on a level and owns the services that run during it. PrepareFirstStart
 * sets up the camera but leaves it inactive; BeginPlay then brings up timers, camera, sight, fog,
 * weather, rules and scripts in a fixed order, and EndPlay takes them down. The victory rules see
 * the world through a view that classifies entities with an installed reader function. Owned
 * services are swapped through one helper that releases the old object, and DestroyPlayServices
 * uses it to let them go.
 */
#include "Source/Game/World/WorldPlay.h"

#include "Source/Game/World/LevelScriptEntity.h"

#include <cmath>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Source/Game/World/LevelBehaviourList.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
constexpr int32_t kPlayTimerPerDomainSecond = 2;

// One weather effect: its own template naming the effect and the controller made from it (deleted first).
class cWorldWeatherEffect final : public cWeatherEffect
{
public:
    // Takes over the template: the destructor deletes it along with the controller, so the caller
    // must not delete it as well.
    explicit cWorldWeatherEffect(cECSimpleBase* base) : m_Base(base), m_Controller(new cECSimple(base)) {}
    ~cWorldWeatherEffect() override
    {
        m_Controller->Delete();
        m_Base->Delete();
    }
    // A copy would hold the same two pointers and delete them a second time.
    cWorldWeatherEffect(const cWorldWeatherEffect&) = delete;
    cWorldWeatherEffect& operator=(const cWorldWeatherEffect&) = delete;

    void Start() override { m_Controller->Play(); }
    bool IsActive() const override { return m_Controller->IsActive(); }
    void SetTransform(const tQuat& rotation, const tVec3& translation) override
    {
        m_Controller->SetMatrix(tMatrix4::FromTranslationRotationScale(translation, rotation, tVec3(1.0f, 1.0f, 1.0f)));
    }
    void AimFromTo(const tVec3& from, const tVec3& to) override { m_Controller->SetDirection(from, to); }

private:
    cECSimpleBase* m_Base;
    cECSimple* m_Controller;
};

// The weather, water and wheel tracks reach their level through the environment while they start.
class cPlayEnvironmentScope
{
public:
    // The previous world is saved before the body installs the new one, and the destructor puts it
    // back, so nested scopes unwind correctly and an early return cannot leave this world
    // installed.
    explicit cPlayEnvironmentScope(cEnvironmentWorld& world) : m_Previous(&GetEnvironmentWorld())
    {
        SetEnvironmentWorld(&world);
    }
    ~cPlayEnvironmentScope() { SetEnvironmentWorld(m_Previous); }
    cPlayEnvironmentScope(const cPlayEnvironmentScope&) = delete;
    cPlayEnvironmentScope& operator=(const cPlayEnvironmentScope&) = delete;

private:
    cEnvironmentWorld* m_Previous;
};

void PostPlayMessage(cQVWorld* world, int32_t number)
{
    // Lives on the stack, so it is gone once Dispatch has returned.
    cMessageParameter empty;
    GetMessageManager()->Dispatch(world, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &empty);
}

void SetSmoothing(cCameraStateValue& value)
{
    value.SetSpeed(kFirstStartCameraSpeed);
    value.SetDamp(kFirstStartCameraDamp);
}

// The world's owned play objects: a different one releases the one held.
template <typename T>
void ReplaceOwned(T*& held, T* object)
{
    // Setting the object already held must do nothing; otherwise it would be deleted and then kept
    // as a dangling pointer. Passing null simply releases what is held.
    if (object == held)
        return;
    if (held != nullptr)
        held->Delete();
    held = object;
}
} // namespace

// ---- the victory rules' view ----

namespace
{
// Null until SetConquerEntityReader is called; until then both conquer lists come out empty.
ConquerEntityReader g_ConquerEntityReader = nullptr;

// Every entity the reader calls that kind, in the entity table's order.
template <typename Add>
void ListConquerEntities(cQVWorld& world, eConquerEntity kind, Add add)
{
    if (g_ConquerEntityReader == nullptr || world.GetRegistry() == nullptr)
        return;
    // References whose entity no longer exists are skipped.
    for (const tObjectRef<cEntity>& reference : world.GetRegistry()->GetEntities())
        if (cEntity* entity = reference.Get())
        {
            // A fresh record for each entity, so nothing the reader filled in for one carries over
            // to the next.
            sConquerUnit unit;
            if (g_ConquerEntityReader(*entity, unit) == kind)
                add(unit);
        }
}
} // namespace

void SetConquerEntityReader(ConquerEntityReader reader) { g_ConquerEntityReader = reader; }

void cWorldConquerView::ListHeadquarters(tArray<int32_t>& teams)
{
    // Emptied first, so the result replaces the caller's content. One entry is added per
    // headquarters, not per team: a team with two appears twice.
    teams.SetCount(0);
    ListConquerEntities(m_World, eConquerEntity::kHeadquarters, [&](const sConquerUnit& hq) { teams.Add(hq.team); });
}

void cWorldConquerView::ListUnits(tArray<sConquerUnit>& units)
{
    units.SetCount(0);
    ListConquerEntities(m_World, eConquerEntity::kUnit, [&](const sConquerUnit& unit) { units.Add(unit); });
}

int32_t cWorldConquerView::GetAlliance(int32_t row, int32_t column)
{
    // Guards the table against team numbers outside it. The caller cannot tell this 0 from a 0
    // stored in the table.
    if (row < 0 || row >= tAllianceTable::kTeamCount || column < 0 || column >= tAllianceTable::kTeamCount)
        return 0;
    return m_World.GetAlliances().Get(row, column);
}

int32_t cWorldConquerView::GetPlayerTeam() { return m_World.GetPlayerTeam(); }

void cWorldConquerView::SetShortInfo(const cString& text) { m_World.SetShortInfo(text); }

// ---- play ----

void cQVWorld::PrepareFirstStart()
{
    cWorld::OnStartGame();
    if (cCameraController* controller = GetCameraCtrl())
    {
        cCameraStateParam& param = controller->GetParam();
        SetSmoothing(param.m_Target);
        SetSmoothing(param.m_Rotate);
        SetSmoothing(param.m_Pitch);
        // The camera stays inactive until BeginPlay switches it on.
        controller->SetActive(false);
        const float fov = float(kPi / 3.0);
        // 60 degrees in radians, written to both the actual and the target state so that they
        // agree from the outset.
        controller->GetActualState().m_nFov = fov;
        controller->GetTargetState().m_nFov = fov;
    }
    // The sight service keeps nothing between levels that a reset would clear.
    LogWorldSeam("Sight.Reset");
    OnFirstStart();
}

// Copies the player's profile settings into the camera modifiers, which are found by name. A
// modifier that is absent or of another type is skipped. BeginPlay calls this at each start of
// play, so changed settings are picked up then at the latest.
void cQVWorld::ApplyCameraOptions()
{
    cCameraController* controller = GetCameraCtrl();
    if (controller == nullptr)
        return;
    const int32_t scrollSpeed = ReadProfileInt(ProfileKeys::kScrollSpeedAtPlay);
    const int32_t rollSpeed = ReadProfileInt(ProfileKeys::kRollSpeedAtPlay);
    const int32_t invert = ReadProfileInt(ProfileKeys::kInvertYAxis);
    // The setting is a percentage: 100 gives speed 1, 50 gives 0.5.
    if (auto* scroll = dynamic_cast<cScrollCamera*>(controller->FindNamed("Scroll")))
        scroll->m_Speed = float(scrollSpeed) * 0.01f;
    if (auto* roll = dynamic_cast<cRollCamera*>(controller->FindNamed("Roll")))
    {
        // A setting of 100 gives one degree, about 0.01745 radians.
        roll->m_Sensitivity = float(double(rollSpeed) * 0.01 * kPi / 180.0);
        roll->SetInvert(invert != 0);
    }
    // The zoom follows the roll speed setting, on an exponential scale: 100 gives 1, 150 gives 2,
    // 50 gives 0.5 and 0 gives 0.25. The result is therefore always above zero.
    if (auto* zoom = dynamic_cast<cZoomCamera*>(controller->FindNamed("Zoom")))
        zoom->m_Speed = float(std::pow(4.0, double(rollSpeed - 100) * 0.01));
}

void cQVWorld::OnLevelScriptStarted() { ActivateLevelScriptEntity(*this); }

// Brings the level into play. The order matters: options are applied before the camera is
// activated, saved sight goes in after the fog's first pass, area baselines are taken before the
// behaviours start, and the play-started message goes out near the end. Most services are optional
// and are skipped when null.
void cQVWorld::BeginPlay()
{
    cEffectServer::GetInstance()->SetRunMode(kEffectServerPlaying);

    cQVGame* game = cQVGame::GetInstance();
    // Clears the script, game and interface pauses, so that play does not begin under a pause left
    // from earlier.
    game->SetScriptPause(false);
    game->PauseGame(false, true);
    game->PauseForInterface(false);

    if (m_Recycler != nullptr)
        m_Recycler->Start();
    if (cWorldAmbientSound* ambient = GetAmbientSound())
        ambient->PrepareForPlay();

    // Removed first, so that however play was left the ticks run once each.
    cScheduler* scheduler = GetTimeManager();
    scheduler->RemoveTimer(this, &cQVWorld::AnimTick);
    scheduler->RemoveTimer(this, &cQVWorld::UpdateGameLogic);
    scheduler->AddTimer(kAnimLogicDomain, kAnimTickFrequency, kPlayTimerPerDomainSecond, this, &cQVWorld::AnimTick);
    scheduler->AddTimer(kGameLogicDomain, kGameLogicTickFrequency, kPlayTimerPerDomainSecond, this,
                        &cQVWorld::UpdateGameLogic);

    ApplyCameraOptions();
    cCameraController* controller = GetCameraCtrl();
    if (controller != nullptr)
        controller->SetActive(true);

    // A loaded game takes the sight it was saved with, after the fog of war's first pass, which reads and marks
    // the records.
    const bool resumed = m_SightServer != nullptr && !m_ReadSight.IsEmpty();
    // Without saved sight the server starts here, ahead of the fog manager.
    if (m_SightServer != nullptr && !resumed)
        m_SightServer->Start();
    if (m_FOWManager != nullptr)
        m_FOWManager->Start();
    // The saved pass clock after the start's own pass, so the next passes fall as in the saving run.
    ApplyReadFogPass();
    ApplyReadSounds();
    // If the saved sight cannot be applied, the server starts as in a new game. A resumed start
    // implies that the server exists, hence no null test here.
    if (resumed && !ApplyReadSight())
        m_SightServer->Start();
    LogWorldSeam("Sight.SetUp 1");

    // One update at the current animation time straight away, instead of waiting for the first
    // tick.
    if (controller != nullptr)
        controller->Update(scheduler->GetTime(kAnimLogicDomain));

    if (m_Weather != nullptr)
    {
        // The block ends the scope right after the weather has started, so the steps below run
        // with the previous environment world again.
        cPlayEnvironmentScope scope(*this);
        m_Weather->StartEffects();
    }
    BuildPassability();
    LogWorldSeam("Reinforcements.Start");
    RunReinforcementRules(*this, true);
    if (!m_StartCameraDisabled)
        ApplyStartCamera();
    // The rules keep asking the world through this view, which is a member of the world; EndPlay
    // stops the checking.
    if (m_ConquerOptions != nullptr)
        m_ConquerOptions->StartChecking(&m_ConquerView);
    // The areas' states at the start are the baseline: the first update posts only what changed since.
    RefreshAreaBaselines();
    LogWorldSeam("LevelBehaviours.Start");
    RunLevelBehaviours(*this, true);
    {
        // Water and wheel tracks also need this world as the environment while they start, so a
        // second scope covers just these two.
        cPlayEnvironmentScope scope(*this);
        if (m_Water)
            m_Water->Start();
        if (m_WheelTrackManager)
            m_WheelTrackManager->Init();
    }
    if (m_SoundMessages != nullptr)
        m_SoundMessages->Start();
    // After the level script's main, so the events it registered on the script entity hear it: a new game's
    // main runs after this start of play (OnLevelScriptStarted).
    if (!IsLevelScriptStartPending())
        ActivateLevelScriptEntity(*this);
    // Sent after the services above have started, so a listener may rely on them.
    PostPlayMessage(this, kQVWorldMsgPlayStarted);
    LogWorldSeam("Death.Listen");
    if (!m_MessagePanel.IsEmpty())
        LogWorldSeam(std::string("MessagePanel.Show ") + m_MessagePanel.GetText());
}

// Ends play and undoes what BeginPlay set up. The behaviours stop while fog, sight and the
// passability grid still exist; the timers go next, before those services are stopped and the grid
// is deleted.
void cQVWorld::EndPlay()
{
    // FindInstance may return null, so the end of play does not depend on a game object or its
    // interface being there. The cut scene mode is switched off only when both exist.
    if (cQVGame* game = cQVGame::FindInstance(); game != nullptr && game->GetUserInterface() != nullptr)
    {
        LogWorldSeam("CutScene.Off");
        GetCutScene()->SetCutSceneMode(false, true);
    }
    if (m_Recycler != nullptr)
        m_Recycler->Stop();
    if (m_SoundMessages != nullptr)
        m_SoundMessages->Stop();
    LogWorldSeam("LevelBehaviours.Stop");
    RunLevelBehaviours(*this, false);
    // Taken again after the behaviours have stopped, so later comparisons start from the states at
    // the end of play.
    RefreshAreaBaselines();

    cScheduler* scheduler = GetTimeManager();
    // Must come before the teardown below, or a tick could run on services already stopped.
    scheduler->RemoveTimer(this, &cQVWorld::AnimTick);
    scheduler->RemoveTimer(this, &cQVWorld::UpdateGameLogic);

    if (cCameraController* controller = GetCameraCtrl())
        controller->SetActive(false);
    if (m_FOWManager != nullptr)
        m_FOWManager->Stop();
    if (m_SightServer != nullptr)
        m_SightServer->Stop();

    if (m_PassabilityGrid != nullptr)
    {
        // The movement manager has to drop the grid before it is deleted, or it would be left with
        // a dangling pointer.
        if (m_MovementManager != nullptr)
            m_MovementManager->UnregisterGrid(m_PassabilityGrid);
        delete m_PassabilityGrid;
        // Cleared so that a repeated EndPlay does not delete the grid twice.
        m_PassabilityGrid = nullptr;
    }
    LogWorldSeam("Reinforcements.Stop");
    RunReinforcementRules(*this, false);
    if (m_ConquerOptions != nullptr)
        m_ConquerOptions->StopChecking();
    LogWorldSeam("Death.Unlisten");
}

void cQVWorld::NotifyLevelScriptStart()
{
    // A missing or unloaded script is passed over; the stop notification below applies the same
    // test before suspending.
    if (cScript* script = GetScript(); script != nullptr && script->IsLoaded())
        script->Resume();
}

void cQVWorld::NotifyLevelScriptStop()
{
    if (cScript* script = GetScript(); script != nullptr && script->IsLoaded())
        script->Suspend();
}

void cQVWorld::SetConquerOptions(cConquerOptions* options)
{
    // The world takes ownership: the options held before are deleted, unless they are the same
    // object. The two setters below work the same way.
    ReplaceOwned(m_ConquerOptions, options);
}

void cQVWorld::SetSoundMessages(cSoundMessageManager* messages)
{
    ReplaceOwned(m_SoundMessages, messages);
}

void cQVWorld::SetAmbientSound(cObject* sound)
{
    ReplaceOwned(m_AmbientSound, sound);
}

cWorldAmbientSound* cQVWorld::GetAmbientSound() const
{
    // The member is held as a plain object, so the cast gives null both when nothing is set and
    // when the object is of another type. Callers must test the result.
    return dynamic_cast<cWorldAmbientSound*>(m_AmbientSound);
}

void cQVWorld::DestroyPlayServices()
{
    // Null makes each setter release what it holds. The recycler has no such setter here and is
    // deleted by hand, then cleared, so a second call finds nothing left to release.
    SetConquerOptions(nullptr);
    SetSoundMessages(nullptr);
    SetAmbientSound(nullptr);
    if (m_Recycler != nullptr)
        m_Recycler->Delete();
    m_Recycler = nullptr;
}

cWeatherEffect* cQVWorld::CreateWeatherEffect(const cString& name)
{
    auto* base = new cECSimpleBase();
    base->SetName(name);
    // Checked before a controller is built from the template. If the name does not resolve to an
    // effect, the template is deleted and the caller gets null.
    if (base->ResolveEffectBase() == nullptr)
    {
        base->Delete();
        return nullptr;
    }
    // Ownership of the template passes to the wrapper, and the wrapper itself to the caller.
    return new cWorldWeatherEffect(base);
}
