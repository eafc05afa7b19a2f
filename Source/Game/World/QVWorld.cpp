/*
 * Runs one game level on top of the base world: it builds the terrain maps and the services beside
 * them, loads and saves the level with its companion files, drives lights, markers and effects
 * each frame, and sums the battle into a checksum. Control enters through LoadLevel or NewLevel,
 * which both end in StartLevel; EndLevel and the destructor take the level down. While LoadLevel
 * runs, m_LevelPath is set, so a size read from the file makes SetSize rebuild the layers and read
 * the map file beside it. The layers share the map pointers that TakeLayerMaps fetches, and
 * FindMap answers null until that has run.
 */
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/LevelScriptEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/Desktop.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Terrain/IntersectServer.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/Terrain/WheelTrackManager.h"
#include "Source/Game/World/LevelCompanions.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/Game/World/LevelBehaviourList.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameSettings.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Interface/VitrelScene.h"
#include "Source/Game/Game/Recycler.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Game/SoundResourceList.h"
#include "Source/Game/World/WorldSettings.h"

namespace
{
// Asked by LoadLevel when the game has no mode yet; while it is null, LoadLevel makes a
// cGameModeSeam instead.
tFallbackGameModeMaker g_FallbackGameModeMaker = nullptr;
constexpr const char* kShadowMapFilter = "All Files (*.*)|*.*||";
// The ground pick gives up below this height, and after this many unit steps along its ray.
constexpr float kGroundPickFloor = -500.0f;
// 65536 steps. PickGround uses it twice: to clamp the ray's range before the conversion to
// integers, and to cap the length of the march.
constexpr int64_t kMaxGroundPickSteps = 1 << 16;

// The world's message numbers for the editor.
class cQVWorldMessageTypes : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return kQVWorldMessageTypesText; }
};

} // namespace

// Binds the names in the level's text to the getters and setters. The names are also known to
// HashWorldText, which leaves out entries such as "Sight", "Movement" and "PlayerTeam" and the
// sections "CameraCtrl" and "TickArray" by comparing text. A property renamed here without a
// change there would slip into the checksum, and peers of one game would no longer sum alike.
void cQVWorld::DescribeClass(cClassDescriptor& descriptor)
{
    using W = cQVWorld;
    descriptor.AddProperty(cProperty::InitVec2<&W::GetSize, &W::SetSize>("Size"));
    descriptor.AddProperty(
        cProperty::InitString<&W::GetShortMissionDescription, &W::SetShortMissionDescription>("ShortMissionDescription"));
    descriptor.AddProperty(
        cProperty::InitString<&W::GetLongMissionDescription, &W::SetLongMissionDescription>("LongMissionDescription"));
    descriptor.AddProperty(cProperty::InitInt<static_cast<int32_t (W::*)() const>(&W::GetPlayerTeam), &W::SetPlayerTeam>("PlayerTeam"));
    descriptor.AddProperty(cProperty::InitColor<&W::GetAmbientColor, &W::SetAmbientColor>("AmbientColor"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&W::GetAmbientIntensity, &W::SetAmbientIntensity>("AmbientIntensity"));
    descriptor.AddProperty(cProperty::InitColor<&W::GetDirLightColor, &W::SetDirLightColor>("DirLightColor"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitVec3<&W::GetDirLightDirection, &W::SetDirLightDirection>("DirLightDirection"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetDirLightIntensity, &W::SetDirLightIntensity>("DirLightIntensity"));
    descriptor.AddProperty(
        cProperty::InitFloat<static_cast<float (W::*)() const>(&W::GetGlobalFOWMultiplier), &W::SetGlobalFOWMultiplier>("GlobalFOWMultiplier"));
    descriptor.AddProperty(cProperty::InitFloat<static_cast<float (W::*)() const>(&W::GetBorderWidth), &W::SetBorderWidth>("BorderWidth"));
    descriptor.AddProperty(cProperty::InitString<&W::GetShadowMapTexture, &W::SetShadowMapTexture>("ShadowMapTexture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kShadowMapFilter));
    descriptor.AddProperty(cProperty::InitVec3<&W::GetShadowMapScale, &W::SetShadowMapScale>("ShadowMapScale"));
    descriptor.AddProperty(cProperty::InitVec3<&W::GetShadowMapSpeed, &W::SetShadowMapSpeed>("ShadowMapSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetSunActiveInEditor, &W::SetSunActiveInEditor>("SunActiveInEditor"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&W::GetConquerOptions, &W::SetConquerOptions>("ConquerOptions"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cConquerOptions"));
    // The base's message type with the world's own numbers.
    descriptor.AddProperty(cProperty::InitInt<&cWorld::GetMessageType, &cWorld::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cQVWorldMessageTypes);
    descriptor.AddProperty(cProperty::InitFloat<&W::GetDamageMultiplier, &W::SetDamageMultiplier>("DamageMultiplier"));
    descriptor.AddProperty(MakeLevelBehavioursProperty());
    descriptor.AddProperty(cProperty::InitFloat<&W::GetBoundingModelMinZ, &W::SetBoundingModelMinZ>("BoundingModelMinZ"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetBoundingModelMaxZ, &W::SetBoundingModelMaxZ>("BoundingModelMaxZ"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetElapsedTime, &W::SetElapsedTime>("ElapsedTime"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetAIRefreshFrequencyMultiplier,
                                                &W::SetAIRefreshFrequencyMultiplier>("AIRefreshFrequencyMultiplier"));
    descriptor.AddProperty(cProperty::InitInt<&W::GetSaveCounter, &W::SetSaveCounter>("SaveCounter"));
    // This and the next four properties carry the running state of a saved game as text. Their
    // getters give an empty text unless a started game's world is being written, so a plain level
    // file holds no state here; the ApplyRead methods use up the text that was read.
    descriptor.AddProperty(cProperty::InitString<&W::GetMovementText, &W::SetMovementText>("Movement"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&W::GetComputerPlayersText, &W::SetComputerPlayersText>("ComputerPlayers"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&W::GetSightText, &W::SetSightText>("Sight"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&W::GetFogPassText, &W::SetFogPassText>("FogPass"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&W::GetSoundsText, &W::SetSoundsText>("Sounds"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&W::GetShortInfo, &W::SetShortInfo>("ShortInfo"));
    descriptor.AddProperty(cProperty::InitString<&W::GetMessagePanel, &W::SetMessagePanel>("MessagePanel"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisFlip, &W::SetMiniMapAxisFlip>("MiniMapAxisFlip"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisNegX, &W::SetMiniMapAxisNegX>("MiniMapAxisNegX"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisNegY, &W::SetMiniMapAxisNegY>("MiniMapAxisNegY"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&W::GetSoundMessages, &W::SetSoundMessages>("SoundMessages"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&W::GetAmbientSoundObject, &W::SetAmbientSound>("AmbientSound"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetCountDownSecondsF, &W::SetCountDownSecondsF>("CountDownSecondsF"));
    descriptor.AddProperty(MakeReinforcementRulesProperty());
    descriptor.AddProperty(MakeScriptReinforcementsProperty());
    // Removal goes through RemoveTickAt, which fills the gap with the last tick, so code that
    // works on this list must not count on the order of the ticks after a removal.
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&W::GetTickCount, &W::GetTickAt, &W::InsertTick, &W::RemoveTickAt, &W::SwapTicks>("TickArray"));
}

QV_DEFINE_DESCRIPTOR(cQVWorld, cWorld, NotCreatable, &cQVWorld::DescribeClass)

cQVWorld::cQVWorld()
{
    // The lights exist from here on, but their colours, intensities and directions are written by
    // ApplyLights when the level starts.
    m_AmbientLight = new cTLight();
    m_AmbientLight->Register();
    m_SunLight = new cTLight();
    m_SunLight->Register();
    const int32_t panelClass = int32_t(cHUDPanel::GetClassDescriptor()->GetClassId());
    // The filter names no sender, so an OK from whichever message panel of this class reaches the
    // world; OnMessagePanelOk then posts it again as the world's own message.
    GetMessageManager()->AddListener(cMessageListener::Make<&cQVWorld::OnMessagePanelOk>(
        this, cMessageListener::kFilterType, nullptr, panelClass, kHUDPanelMsgOkPressed));
    GetMessageManager()->AddListener(cMessageListener::Make<&cQVWorld::OnMessagePanelSpeechFinished>(
        this, cMessageListener::kFilterType, nullptr, panelClass, kHUDPanelMsgSpeechFinished));
    // Only this world's own messages: a level loading into a new world beside the running one must not
    // end or begin the running one's grid updates.
    const int32_t worldClass = int32_t(cWorld::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(cMessageListener::Make<&cQVWorld::OnLevelObjectsRead>(
        this, cMessageListener::kFilterSenderAndType, this, worldClass, kWorldMsgObjectsRead));
    GetMessageManager()->AddListener(cMessageListener::Make<&cQVWorld::OnDestroyingEntities>(
        this, cMessageListener::kFilterSenderAndType, this, worldClass, kWorldMsgDestroyingEntities));
    GetMessageManager()->AddListener(cMessageListener::Make<&cQVWorld::OnEntitiesDestroyed>(
        this, cMessageListener::kFilterSenderAndType, this, worldClass, kWorldMsgEntitiesDestroyed));
    m_SoundMessages = new cSoundMessageManager();
    m_AmbientSound = new cWorldAmbientSound();
    m_Recycler = new cRecycler();
}

// Each of the three axis setters hands the interface the whole triple, because SetMinimapAxes
// takes all the axes at once. When a level sets them one after another, the last call leaves the
// final orientation, whatever their order.
void cQVWorld::SetMiniMapAxisFlip(bool on)
{
    m_MiniMapAxisFlip = on;
    GetIngameInterface()->SetMinimapAxes(m_MiniMapAxisFlip, m_MiniMapAxisNegX, m_MiniMapAxisNegY);
}

void cQVWorld::SetMiniMapAxisNegX(bool on)
{
    m_MiniMapAxisNegX = on;
    GetIngameInterface()->SetMinimapAxes(m_MiniMapAxisFlip, m_MiniMapAxisNegX, m_MiniMapAxisNegY);
}

void cQVWorld::SetMiniMapAxisNegY(bool on)
{
    m_MiniMapAxisNegY = on;
    GetIngameInterface()->SetMinimapAxes(m_MiniMapAxisFlip, m_MiniMapAxisNegX, m_MiniMapAxisNegY);
}

// Removes one tick in constant time without keeping the order: index 1 of a, b, c, d leaves a, d,
// c. For the last index the tick is copied onto itself and then cut off. The list is already whole
// again when the tick is destroyed, so a clean-up that looks at it does not meet the dying object.
// An index outside the list is ignored.
void cQVWorld::RemoveTickAt(int32_t index)
{
    if (!m_Ticks.IsValidIndex(index))
        return;
    cObject* tick = m_Ticks[index];
    // The last tick takes the freed place.
    m_Ticks[index] = m_Ticks[m_Ticks.GetCount() - 1];
    m_Ticks.RemoveAt(m_Ticks.GetCount() - 1);
    if (tick != nullptr)
        tick->Destroy();
}

cQVWorld::~cQVWorld()
{
    // A running level stops first, while every part of the world is there for its stop.
    if (IsActive())
        Deactivate();
    OwnedList::DestroyAll(m_Ticks);
    // The process-wide services let go of this level's effects before the objects they play on go; a world
    // that dies beside the game's running one (a level that failed to load) leaves that level's effects be.
    const cWorld* running = cWorld::GetCurrent();
    if (running == nullptr || running == this)
    {
        cEffectServer* effects = cEffectServer::GetInstance();
        // The list is asked anew in each round because RemoveEffect changes it. Taking the last
        // effect each time needs no index that the removal could put out of date.
        while (!effects->GetLiveEffects().IsEmpty())
            effects->RemoveEffect(effects->GetLiveEffects()[effects->GetLiveEffects().GetCount() - 1]);
        GetRecordSet()->Clear();
    }
    cScheduler* scheduler = GetTimeManager();
    scheduler->RemoveTimers(this);
    // The fixed rate belongs to the shared scheduler and not to this world: a capture still
    // running would leave it at the capture rate for the next level.
    if (m_FrameCapture.Active)
        scheduler->SetFixedRate(0.0f);
    // A world deleted with its level still in it ends the level while it is whole: the entities' own
    // clean-up may still ask it.
    if (GetRegistry() != nullptr)
        EndLevel();
    DetachMainScene();
    // The services the world ran with play outlive the level's entities, which may still report to them.
    DestroyPlayServices();
    DestroyMapLayers();
    // EndLevel may already have deleted the movement service through OnEntitiesDestroyed, while
    // the grid object is still there; hence the separate null tests. With a service present, the
    // grid is taken out of it before the grid is deleted, since the service would otherwise keep a
    // dead pointer.
    if (m_PassabilityGrid != nullptr && m_MovementManager != nullptr)
        m_MovementManager->UnregisterGrid(m_PassabilityGrid);
    delete m_PassabilityGrid;
    m_PassabilityGrid = nullptr;
    delete m_MovementManager;
    m_MovementManager = nullptr;
    m_Water.reset();
    // A running player is stopped first: its timer and listeners must not outlive it.
    for (cAIPlayer* ai : m_AIs)
        ai->Stop();
    // A second loop, so that the first player is deleted only after each of them has been stopped.
    for (cAIPlayer* ai : m_AIs)
        delete ai;
    m_AIs.SetCount(0);
    m_AlertTarget.Clear();
    ReleaseWorldLists(*this);
    m_LevelScriptEntity = nullptr;
    m_PendingReleases.SetCount(0);
    if (&GetEnvironmentWorld() == static_cast<cEnvironmentWorld*>(this))
    {
        // The game's own world takes the environment back (a failed load's world dies beside it).
        cQVWorld* current = GetCurrentQVWorld();
        // With no other current world the environment is cleared, so that it does not keep
        // pointing at the world that is just being destroyed.
        SetEnvironmentWorld(current != this ? current : nullptr);
    }
}

// Takes this world's view out of the interface's main scene. The scene is left alone when it shows
// another viewport, so a world that dies beside the running one does not blank the running one's
// picture. Nothing happens without an interface root, a main view or the widget. It has to run
// while the main view still exists, because the comparison needs it.
void cQVWorld::DetachMainScene()
{
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr || GetMainView() == nullptr)
        return;
    auto* scene = dynamic_cast<cVitrelScene*>(root->FindWidget("MainViewport", "MainScene"));
    if (scene != nullptr && scene->GetViewport() == GetMainView())
        scene->SetViewport(nullptr);
}

void cQVWorld::LoadResources(const cString& levelFileName)
{
    cWorld::LoadResources(levelFileName);
    PreloadLevelSounds(levelFileName, this);
}

void cQVWorld::Initialise()
{
    CreateContents();

    if (const auto* detection = dynamic_cast<const cNumberSetting*>(kDetectionDurationSetting.Find()))
    {
        // The fraction is cut off first, so 7.9 becomes 7. The comparison of the value with itself
        // fails for NaN. INT32_MAX turns into 2147483648 as a float, one more than an integer
        // holds, so the upper test has to be a strict one, while INT32_MIN is exact as a float and
        // may be included.
        const float value = std::trunc(detection->GetValue());
        // A value no integer holds keeps the duration.
        if (value == value && value >= float(INT32_MIN) && value < float(INT32_MAX))
            m_DetectionDuration = int32_t(value);
    }

    // Member and setting belong together by their position in the two tables. The static_assert
    // compares the lengths and would not notice two entries that were swapped, so a new overlay
    // setting has to take the same place in both.
    float* const overlayMembers[] = {&m_RelativeHPBarWidth,     &m_RelativeHPBarHeight,       &m_HPBarZOffsetMultiplier,
                                     &m_HPBarZOffset,           &m_RelativeStateIconSize,     &m_RelativeStateIconGap,
                                     &m_StateIconZOffsetMultiplier, &m_StateIconZOffset};
    static_assert(std::size(overlayMembers) == std::size(kOverlaySettings));
    float overlayValues[std::size(kOverlaySettings)];
    for (size_t i = 0; i < std::size(kOverlaySettings); ++i)
        overlayValues[i] = kOverlaySettings[i].RegisterAndGet();
    for (size_t i = 0; i < std::size(kOverlaySettings); ++i)
        *overlayMembers[i] = overlayValues[i];

    // These settings, and those registered below without a value being taken, are made known here
    // so that they can be set before their first use.
    for (const cNumberSettingHandle* handle : {&kOutOfScreenRefreshSetting, &kRefreshBoostTimeSetting,
                                               &kRefreshBoostSetting, &kPlayerUnitMinRefreshSetting})
        handle->Register();

    kSupportDisableTimeSetting.Register();
    for (const cTextSettingHandle* handle : {&kAxisAirStrikePlaneSetting, &kAlliedAirStrikePlaneSetting,
                                             &kAxisReconPlaneSetting, &kAlliedReconPlaneSetting,
                                             &kAxisArtillerySetting, &kAlliedArtillerySetting})
        handle->Register();
    for (const cNumberSettingHandle* handle :
         {&kAirStrikeDelaySetting, &kReconDelaySetting, &kReconTimeSetting, &kArtilleryDelaySetting,
          &kArtilleryDelayRandomSetting, &kArtilleryShotsSetting, &kAirStrikeCountSetting, &kReconCountSetting,
          &kArtilleryCountSetting})
        handle->Register();
    kDefaultAxisAirStrikePlaneSetting.Register();
    kDefaultAlliedAirStrikePlaneSetting.Register();

    kDefaultGameSpeedSetting.Register();
    // Registered here, read later: BuildPassability takes the current value each time it builds a
    // grid.
    kMaxHeightDiffSetting.Register();
    m_GlobalFOWHeightModifierLimit = kFogHeightLimitSetting.RegisterAndGet();

    cQVGame* game = cQVGame::GetInstance();
    game->SetGameSpeed(1.0f);
    game->SetSpeedMultiplier(1.0f);
    GetIngameInterface()->ShowSpeedText();
}

// ---- map layers ----

namespace
{
constexpr const char* kEntitiesGroup = "Entities";
constexpr int32_t kMoverSizes = 3;
constexpr float kDefaultLayerSize = 32.0f;
constexpr int32_t kBoundingSegments = 32;
// Tied to kBoundingSegments: 4 sides of 32 columns with 2 vertices each give 256.
// BuildBoundingModel fills its vertex buffer by the segments and wraps its indices by this number,
// so the two have to change together.
constexpr int32_t kBoundingVertices = 256;
constexpr uint32_t kBoundingColour = 0xFF000000u;
constexpr uint32_t kBoundingBuffers = kBufferPositions | kBufferColors;
constexpr uint32_t kRequestLayout = 4096;
constexpr uint32_t kRequestMaterialLoad = 1;
constexpr float kCaptureRate = 25.0f;
constexpr int32_t kTimerPerFrame = 0;
constexpr float kHeightProbeTop = 19.9f;
constexpr float kHeightProbeLength = 39.9f;

template <typename T>
void DeleteMember(T*& member)
{
    // The member is set to null after the delete, so later null tests see that the object is gone
    // and a second teardown does nothing. While the object's destructor runs, the member still
    // points to it.
    delete member;
    member = nullptr;
}

// The terrain renderers reach their world through the environment; a world that is not the game's
// current one (a level loading beside the running one) lends itself for the call.
class cEnvironmentScope
{
public:
    // The former world is remembered in the initialiser, before the body installs the new one. The
    // destructor puts it back on each way out, an exception included. Copies are forbidden because
    // each copy would put the former world back once more, possibly after its time.
    explicit cEnvironmentScope(cEnvironmentWorld& world) : m_Previous(&GetEnvironmentWorld()) { SetEnvironmentWorld(&world); }
    ~cEnvironmentScope() { SetEnvironmentWorld(m_Previous); }
    cEnvironmentScope(const cEnvironmentScope&) = delete;
    cEnvironmentScope& operator=(const cEnvironmentScope&) = delete;

private:
    cEnvironmentWorld* m_Previous;
};

// Sends one of the world's messages with the world as sender, under the class id of cQVWorld. With
// withValue the message carries a float, otherwise an empty parameter. Both parameters live on
// this stack frame, so a receiver must not keep the address of the one it gets.
void PostWorldMessage(cQVWorld* world, int32_t number, bool withValue)
{
    tMessageParameter<float> value(kDefaultMessageValue);
    cMessageParameter empty;
    GetMessageManager()->Dispatch(world, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), number, cString(),
                                  withValue ? static_cast<cMessageParameter*>(&value) : &empty);
}

tVec3 Normalised(const tVec3& v)
{
    // A zero vector comes back as zero; without the test the division would fill it with NaNs.
    // This one divides, unlike ScaledByInverseLength, so the two may differ in the last bit and
    // should not be swapped for each other where the result enters the checksum.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return tVec3(0.0f, 0.0f, 0.0f);
    return tVec3(v.x / length, v.y / length, v.z / length);
}

// The frame update's normalisation: times the reciprocal of the length, whose last bit can differ from a
// division, and the stored direction is checksummed.
tVec3 ScaledByInverseLength(const tVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float factor = length == 0.0f ? 0.0f : 1.0f / length;
    return tVec3(v.x * factor, v.y * factor, v.z * factor);
}

tVec3 Cross(const tVec3& a, const tVec3& b)
{
    return tVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Every entity of the level, in registry order.
tObjectRefArray<cEntity> LevelEntities(cWorld& world)
{
    // The list is returned by value, so a caller may move or change entities while it walks. An
    // entry may have lost its entity in the meantime, which is why the loops over this list test
    // Get() before they use it.
    return world.GetRegistry() != nullptr ? world.GetRegistry()->GetEntities() : tObjectRefArray<cEntity>{1};
}

// The 32-bit FNV-1a hash: each byte is mixed in by exclusive or, then the sum is multiplied by the
// FNV prime, wrapping at 32 bits. The running hash goes in and comes out, so calls can be chained;
// two calls give the same as one call over the joined bytes. Zero bytes leave the hash as it was.
uint32_t HashBytes(uint32_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The section of the world's written text that holds a property's object ("Name : class" or "Name").
bool IsPropertySection(const cInfSection& section, const char* property)
{
    // "CameraCtrl" and "CameraCtrl : cSome" match the property "CameraCtrl", while "CameraCtrlOld"
    // does not, since a letter follows the name. A name shorter than the property already fails
    // the first comparison, so the character after the name is read only when there is one or the
    // length test has settled the matter.
    const cString& name = section.Name;
    const int32_t length = int32_t(std::strlen(property));
    return name.Left(length).CompareNoCase(cString(property)) == 0 &&
           (name.GetLength() == length || name[length] == ' ' || name[length] == ':');
}

// The world's written text less its camera and the minimap's ticks: where a player looks and what his map
// marks (a hero's tick is the own player's alone) are no part of the game, and two views of one battle must
// sum alike.
uint32_t HashWorldText(uint32_t hash, const cInfSection& world)
{
    std::string text;
    // Nor the id counters, clocks, random states, timer calls, entity grid, movement, computer players, sight,
    // fog pass and sounds, the bookkeeping a save keeps to come back as it was (the game time counts below), nor
    // the team of the machine's own player and the text its message window showed last: the peers of one game
    // each play another and are each told their own.
    for (int32_t i = 0; i < world.GetEntryCount(); ++i)
        if (world.GetEntry(i)->Name != "IdCounters" && world.GetEntry(i)->Name != "PlayerTeam" &&
            world.GetEntry(i)->Name != "MessagePanel" &&
            world.GetEntry(i)->Name != "Clocks" && world.GetEntry(i)->Name != "RandomStates" &&
            world.GetEntry(i)->Name != "TimerCalls" && world.GetEntry(i)->Name != "Movement" &&
            world.GetEntry(i)->Name != "Sectors" && world.GetEntry(i)->Name != "ComputerPlayers" &&
            world.GetEntry(i)->Name != "Sight" && world.GetEntry(i)->Name != "FogPass" &&
            world.GetEntry(i)->Name != "Sounds" && world.GetEntry(i)->Name != "SaveCounter")
            world.GetEntry(i)->Write(text, 1);
    for (int32_t i = 0; i < world.GetSectionCount(); ++i)
        if (const cInfSection* section = world.GetSection(i); section != nullptr && !IsPropertySection(*section, "CameraCtrl") &&
                                                        !IsPropertySection(*section, "TickArray"))
            section->Write(text, 1);
    // Nor the count of saves and the file the script's machine image was last saved to: a save leaves the
    // battle as it was.
    static constexpr std::string_view kSaveName = "SaveName = ";
    // Cuts out whole lines that begin, after their tabs, with the search text. From "\tSaveName =
    // a\n" everything goes, the line break included, and the search resumes where the next line
    // now starts. A line such as "\tText = SaveName = a" stays, because the match is not its first
    // text; the search then steps past the match so that it cannot find it for ever. A last line
    // without a line break is cut to the end of the text.
    for (size_t at = text.find(kSaveName); at != std::string::npos; at = text.find(kSaveName, at))
    {
        const size_t start = text.rfind('\n', at);
        const size_t lineStart = start == std::string::npos ? 0 : start + 1;
        if (text.find_first_not_of('\t', lineStart) != at)
        {
            at += kSaveName.size();
            continue;
        }
        const size_t end = text.find('\n', at);
        text.erase(lineStart, end == std::string::npos ? std::string::npos : end + 1 - lineStart);
        at = lineStart;
    }
    return HashBytes(hash, text.data(), text.size());
}
} // namespace

// Gives null when there is no game or when its world is of another kind; it does not create a
// game. The destructor compares the result with itself to tell the running world from one that
// dies beside it.
cQVWorld* cQVWorld::GetCurrentQVWorld()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? KindCast<cQVWorld>(game->GetWorld()) : nullptr;
}

namespace
{
// A map needs two height samples a side; a smaller size reads but leaves the level without maps.
constexpr float kLeastMapSide = 2.0f;
} // namespace

bool cQVWorld::IsLevelSizeInRange(tVec2 size)
{
    // Both ends count as in range, so 0 and kMaxLevelSide pass; NaN, infinities and negative
    // values do not. Code that has asked this may turn the size into an integer.
    const auto axis = [](float value) { return std::isfinite(value) && value >= 0.0f && value <= kMaxLevelSide; };
    return axis(size.x) && axis(size.y);
}

void cQVWorld::SetSize(tVec2 size)
{
    // A size too small for a map is reported but not refused: 1 by 64 lies in range, so the
    // problem goes to the log and the size is still applied below. The report comes before the
    // comparison with the present size, so it appears even when nothing changes.
    if (IsLevelSizeInRange(size) && (size.x < kLeastMapSide || size.y < kLeastMapSide))
    {
        cString problem;
        problem.Format("the level size %g, %g gives no map (at least %g a side)", double(size.x), double(size.y),
                       double(kLeastMapSide));
        cInfProblemLog::ReportAtReadPlace(problem);
    }
    // An unchanged size leaves at once, so the maps with their present content are not thrown away
    // and built anew.
    if (size.x == m_Size.x && size.y == m_Size.y)
        return;
    // A size from a level or a save is outside input: one that no map could have is reported and the
    // world keeps the size it has, so no layer or grid is ever asked for more than a map holds.
    if (!IsLevelSizeInRange(size))
    {
        cString text;
        text.Format("cQVWorld: the level size %g, %g is out of range and is not applied\n", double(size.x),
                    double(size.y));
        Platform::DebugOutput(text.GetText());
        cString problem;
        problem.Format("the level size %g, %g is out of range (at most %g a side): the level has no maps", double(size.x),
                       double(size.y), double(kMaxLevelSide));
        cInfProblemLog::ReportAtReadPlace(problem, true);
        // Nothing is thrown from inside the property's setter. LoadLevel looks at this flag once
        // the base world has read the file, and refuses the level then.
        m_SizeRefused = true;
        return;
    }
    m_Size = size;
    // The teardown has to come first: CreateMapLayers makes only what is missing and would
    // otherwise keep the tables of the former size.
    DestroyMapLayers();
    CreateMapLayers();
    // Cells lie between samples, so 129 samples give 128 cells a side. A side of 1.5 gives 0
    // cells, and the grids then stay as CreateMapLayers left them.
    const float cellsX = std::trunc(m_Size.x - 1.0f);
    const float cellsY = std::trunc(m_Size.y - 1.0f);
    if (cellsX > 0.0f && cellsY > 0.0f)
        BuildSectorGrids(m_Size.x, m_Size.y);
    PostWorldMessage(this, kQVWorldMsgMapsRebuilt, true);
    // The path is set while LoadLevel runs, so a size that arrives from a level file brings in the
    // map file too. A size set at another time, with the path empty, leaves the new maps without
    // file content.
    if (!m_LevelPath.IsEmpty())
        ReadMapLayerFileOfLevel();
}

cTerrainMapTable* cQVWorld::MakeScratchTable(void* world)
{
    // The pointer has to be the same cQVWorld pointer that ReadMapLayerFileOfLevel passes in; the
    // address of one of its base classes could differ and must not be given here. The sides are
    // cut to whole numbers as in CreateMapLayers, so the scratch table matches the real one cell
    // by cell. The new table is handed over to the caller.
    const tVec2 size = static_cast<cQVWorld*>(world)->m_Size;
    return new cTerrainMapTable(std::trunc(size.x), std::trunc(size.y));
}

void cQVWorld::ReadMapLayerFileOfLevel()
{
    if (m_TerrainMaps == nullptr)
        return;
    // When the reading throws, the maps and alliances stay as they were and the exception goes on
    // to whoever set the size. After a good read a grid update is begun; it stays open while the
    // level's objects are read, and OnLevelObjectsRead ends it.
    ReadMapLayerFile(GetLevelMapFileName(m_LevelPath), *m_TerrainMaps, m_Alliances, &cQVWorld::MakeScratchTable, this);
    if (m_MovementManager != nullptr)
        m_MovementManager->BeginGridUpdate();
}

// Makes each layer that is missing and leaves the others, so it can be called with some layers in
// place. The order matters: the sector grids exist before the intersect server is given one, the
// map pointers are fetched before the renderer and the fog look for them, and the world makes
// itself the environment at the end, when its layers are there to be asked.
void cQVWorld::CreateMapLayers()
{
    cWorldServices* services = GetWorldServices();
    // A size from a file may be anything: a table is made only for sizes a level can have.
    const float sizeX = std::trunc(m_Size.x);
    const float sizeY = std::trunc(m_Size.y);
    const bool sane = IsLevelSizeInRange(tVec2(sizeX, sizeY));
    if (m_TerrainMaps == nullptr && sane)
    {
        // Exceptions travel as pointers here, so the handler that does not pass one on has to
        // delete it. m_TerrainMaps then stays null, and the code below and the queries have to
        // cope with that.
        try
        {
            m_TerrainMaps = new cTerrainMapTable(sizeX, sizeY);
        }
        catch (cException* error)
        {
            // Without the maps' description the level has no maps; the services are still made.
            const cString text = "cQVWorld: no terrain maps: " + error->GetText() + "\n";
            Platform::DebugOutput(text.GetText());
            delete error;
        }
    }
    if (m_MovementManager == nullptr)
        m_MovementManager = services->CreateMovementService(m_Size, kMoverSizes);
    if (m_HitManager == nullptr)
        m_HitManager = services->CreateLevelService("HitManager");
    if (!m_WheelTrackManager)
        m_WheelTrackManager = std::make_unique<cWheelTrackManager>();
    if (m_GadgetManager == nullptr)
        m_GadgetManager = services->CreateLevelService("GadgetManager");
    if (m_FOWManager == nullptr)
    {
        m_FOWManager = new cFOWManager();
        m_FOWManager->SetWorld(this);
    }
    if (m_LOFManager == nullptr)
    {
        m_LOFManager = new cLOFManager();
        m_LOFManager->SetWorld(this);
    }
    if (m_SightServer == nullptr)
    {
        m_SightServer = new cSightServer();
        m_SightServer->SetWorld(this);
    }
    // Zero-sized grids stand in when there are none yet, so that the intersect server always gets
    // a grid; SetSize builds the ones of the level's size afterwards.
    if (GetSectorGrid(1) == nullptr || GetSectorGrid(kIntersectGrid) == nullptr)
        BuildSectorGrids(0.0f, 0.0f);
    if (m_IntersectServer == nullptr)
        m_IntersectServer = new cIntersectServer();
    m_IntersectServer->SetSectorGrid(GetSectorGrid(kIntersectGrid));
    // Also sets m_MapsCreated. Until then FindMap answers null, so the renderer made below and the
    // fog's BindMaps have to come after this call.
    TakeLayerMaps();
    // The renderer finds its maps through the world, so it is made once they can be found.
    if (m_VisualsEnabled)
    {
        cEnvironmentScope scope(*this);
        if (m_Terrain == nullptr)
            m_Terrain = services->CreateTerrainPresentation();
        m_Terrain->MakeVisualization(cString());
    }
    if (m_Weather == nullptr)
        m_Weather = new cWeather();
    if (!m_Water)
        m_Water = std::make_unique<cWater>();
    if (m_RangeManager == nullptr)
        m_RangeManager = services->CreateLevelService("RangeManager");
    SetShadowsEnabled(m_ShadowsEnabled);
    m_FOWManager->BindMaps();
    BuildBoundingModel();
    SetEnvironmentWorld(this);
}

// Takes down what CreateMapLayers made, apart from the movement service and the water, which live
// on. m_MapsCreated is cleared first, so that FindMap gives out no map while the layers go. The
// terrain, the sight and the fog objects are deleted before the table whose maps they work with.
// Members that are already null do no work, so a second call has no effect.
void cQVWorld::DestroyMapLayers()
{
    m_MapsCreated = false;
    {
        cEnvironmentScope scope(*this);
        DeleteMember(m_Terrain);
    }
    DeleteMember(m_SightServer);
    LogWorldSeam("DestroyMapLayers");
    DeleteMember(m_LOFManager);
    DeleteMember(m_FOWManager);
    DeleteMember(m_HitManager);
    DeleteMember(m_Weather);
    DeleteMember(m_RangeManager);
    m_WheelTrackManager.reset();
    DeleteMember(m_GadgetManager);
    DeleteMember(m_TerrainMaps);
    DeleteMember(m_IntersectServer);
    // These three point into the table that was just deleted and own nothing; left as they were,
    // GetHeightAt and PickGround would read freed memory.
    m_HeightMap = nullptr;
    m_StaticFOWMap = nullptr;
    m_FOWMap = nullptr;
    if (m_BoundingModel)
    {
        GetScene().RemoveRoot(tRefPtr<cTNode>(m_BoundingModel.Get()));
        m_BoundingModel = nullptr;
    }
}

// Sets up a small 32 by 32 world without renderer or fog. The members are overwritten without a
// delete, so none of these layers may exist when it is called. TakeLayerMaps is not called, so
// m_MapsCreated and the kept map pointers stay as they were.
void cQVWorld::CreateDefaultMapLayers()
{
    cWorldServices* services = GetWorldServices();
    m_SightServer = new cSightServer();
    m_SightServer->SetWorld(this);
    BuildSectorGrids(0.0f, 0.0f);
    m_MovementManager = services->CreateMovementService(tVec2(kDefaultLayerSize, kDefaultLayerSize), kMoverSizes);
    m_TerrainMaps = new cTerrainMapTable(kDefaultLayerSize, kDefaultLayerSize);
    m_IntersectServer = new cIntersectServer();
    m_IntersectServer->SetSectorGrid(GetSectorGrid(kIntersectGrid));
    m_GadgetManager = services->CreateLevelService("GadgetManager");
}

// Builds a closed wall along the level's edge, from m_BoundingModelMinZ up to m_BoundingModelMaxZ,
// and puts it into the scene. An earlier wall is taken out of the scene first, so a rebuild after
// a new size does not leave two of them.
void cQVWorld::BuildBoundingModel()
{
    if (m_BoundingModel)
        GetScene().RemoveRoot(tRefPtr<cTNode>(m_BoundingModel.Get()));
    m_BoundingModel = new cTGroup();
    m_BoundingModel->Register();
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(kBoundingVertices, 0, kBoundingVertices, 1, kBoundingBuffers);
    if (cTTriBuffer* triangles = model->m_Triangles.Get())
        if (tTriangleIndices* out = triangles->Lock())
        {
            int32_t t = 0;
            // Each pair of vertices is one column, lower vertex first, and each round joins a
            // column to the next with two triangles. For k = 2 they are 0, 1, 3 and 0, 3, 2. In
            // the last round, k = 256, the index 257 wraps to 1 and 256 to 0, which closes the
            // ring. The 128 rounds write 256 triangles, just what the buffer holds.
            for (int32_t k = 2; k <= kBoundingVertices; k += 2)
            {
                const auto at = [](int32_t i) { return uint16_t(i % kBoundingVertices); };
                out[t++] = tTriangleIndices{{at(k - 2), at(k - 1), at(k + 1)}};
                out[t++] = tTriangleIndices{{at(k - 2), at(k + 1), at(k)}};
            }
            triangles->Unlock();
        }
    if (cTPositionBuffer* positions = model->m_Streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            // The wall stands 0.2 inside the outermost height samples, which lie at 0 and at size
            // - 1. For a side of 129 it runs from 0.2 to 127.8, so w is 127.6 and the 32 steps are
            // 3.9875 long.
            const float x1 = m_Size.x - 1.2f;
            const float y1 = m_Size.y - 1.2f;
            const float w = x1 - 0.2f;
            const float h = y1 - 0.2f;
            const float n = float(kBoundingSegments);
            tBoundingBox box;
            int32_t v = 0;
            for (int32_t side = 0; side < 4; ++side)
                for (int32_t i = 0; i < kBoundingSegments; ++i)
                {
                    const float f = float(i);
                    float x = 0.2f;
                    float y = 0.2f;
                    // The sides go round in one direction, and each stops one step before its far
                    // corner. The next side starts on that corner, so no corner is written twice
                    // and the order of the columns fits the triangles above.
                    switch (side)
                    {
                    case 0: x = 0.2f + f * w / n; y = 0.2f; break;
                    case 1: x = x1; y = 0.2f + f * h / n; break;
                    case 2: x = x1 - f * w / n; y = y1; break;
                    default: x = 0.2f; y = y1 - f * h / n; break;
                    }
                    out[v++] = tVec3(x, y, m_BoundingModelMinZ);
                    out[v++] = tVec3(x, y, m_BoundingModelMaxZ);
                    box.AddPoint(out[v - 2]);
                    box.AddPoint(out[v - 1]);
                }
            positions->Unlock();
            box.UpdateCentre();
            positions->SetBounds(&box);
        }
    if (cTColorBuffer* colours = model->m_Streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            for (int32_t i = 0; i < kBoundingVertices; ++i)
                out[i] = kBoundingColour;
            colours->Unlock();
        }
    if (cTTrisetBuffer* sets = model->m_TriangleSets.Get())
        if (tTriangleSet* out = sets->Lock())
        {
            out[0] = tTriangleSet{0, uint32_t(kBoundingVertices), 0, uint32_t(kBoundingVertices), 0};
            sets->Unlock();
        }
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("TERRAIN.MAT");
    material->RequestLoad(kRequestMaterialLoad);
    model->m_Materials.SetAt(0, material.Get());
    model->RequestLoad(kRequestLayout);
    m_BoundingModel->AddChild(model);
    m_BoundingModel->UpdateBoundingBox();
    model->SetRenderFlags(model->GetRenderFlags() | 4u);
    GetScene().AddRoot(tRefPtr<cTNode>(m_BoundingModel.Get()));
}

uint32_t cQVWorld::GetTerrainType(int32_t x, int32_t y)
{
    // No terrain and a negative type both come out as 0, so a caller cannot tell these cases from
    // the real type 0.
    if (m_Terrain == nullptr)
        return 0;
    const int32_t type = m_Terrain->GetTerrainType(x, y);
    return type < 0 ? 0u : uint32_t(type);
}

int32_t cQVWorld::GetTerrainType(int32_t x, int32_t y) const
{
    return int32_t(const_cast<cQVWorld*>(this)->GetTerrainType(x, y));
}

// Adds up the tiles with their position mixed in, so the same tiles laid out differently will
// usually give another sum. The value 5 at x = 1, y = 2 adds (5 ^ 1 ^ 2) + 5 = 11. The sum is
// unsigned and wraps; a missing map gives 0.
uint32_t cQVWorld::TileMapChecksum(const cTerrainMap* tileMap)
{
    if (tileMap == nullptr)
        return 0;
    uint32_t sum = 0;
    for (int32_t y = 0; y < tileMap->GetHeight(); ++y)
        for (int32_t x = 0; x < tileMap->GetWidth(); ++x)
        {
            const uint32_t v = tileMap->GetValue(x, y);
            sum += (v ^ uint32_t(x) ^ uint32_t(y)) + v;
        }
    return sum;
}

uint32_t cQVWorld::TileMapChecksum()
{
    cQVWorld* world = GetCurrentQVWorld();
    if (world == nullptr || world->m_TerrainMaps == nullptr)
        return 0;
    return TileMapChecksum(world->m_TerrainMaps->FindMap("TileMap"));
}

// ---- queries ----

float cQVWorld::GetHeightAt(const tVec2& point, bool terrainOnly)
{
    // Without a height map the ground counts as 0.
    float h = 0.0f;
    if (cTerrainMap* heightMap = GetHeightMap())
        h = heightMap->SampleBilinear(point.x, point.y);
    if (!terrainOnly)
    {
        // Sends a vertical probe of fixed start height and length through the models. A model
        // counts only where it rises above the ground: with ground at 2.0 a hit at 3.5 is returned
        // and a hit at 1.5 is ignored, so the answer is never lower than the terrain.
        tVec3 hit;
        if (IntersectVertical(tVec3(point.x, point.y, kHeightProbeTop), kHeightProbeLength, hit) && hit.z > h)
            return hit.z;
    }
    return h;
}

bool cQVWorld::IntersectVertical(const tVec3& start, float length, tVec3& hit)
{
    tVec3 normal;
    return m_IntersectServer != nullptr && m_IntersectServer->IntersectVertical(start, length, hit, normal);
}

float cQVWorld::GetHeightAt(const tVec3& point) const
{
    return const_cast<cQVWorld*>(this)->GetHeightAt(tVec2(point.x, point.y), false);
}

bool cQVWorld::IsInsideLevel(const tVec2& point) const
{
    // The edges themselves are outside, and so is a point with a NaN in it, since each comparison
    // then fails.
    return point.x > 0.0f && point.x < m_Size.x && point.y > 0.0f && point.y < m_Size.y;
}

bool cQVWorld::IsInBorder(const tVec2& point) const
{
    // The last sample lies at size - 1, so the far border is measured from there. With a side of
    // 129 and a border of 8, x is in the border below 8 and above 120. With a border of 0 or more,
    // a point outside the samples counts as in the border as well.
    return point.x < m_BorderWidth || m_Size.x - 1.0f - point.x < m_BorderWidth || point.y < m_BorderWidth ||
           m_Size.y - 1.0f - point.y < m_BorderWidth;
}

// Builds the grid of passable cells from the slope of the ground and the painted passability map,
// blocks the level's border, and hands the result to the movement service. It replaces an earlier
// grid, which leaves the service before it is deleted. It has to run after the maps, the size and
// the border width are read, which is why LoadLevel calls it behind the base world's load.
void cQVWorld::BuildPassability()
{
    if (m_PassabilityGrid != nullptr)
    {
        if (m_MovementManager != nullptr)
            m_MovementManager->UnregisterGrid(m_PassabilityGrid);
        DeleteMember(m_PassabilityGrid);
    }
    // Sizes from a file are clamped to what a map can hold, so the grid never asks for more.
    const auto cells = [](float size) {
        // Negative sizes and NaN fail the test and become 0, which gives an empty grid; larger
        // ones are capped before the conversion to an integer.
        const float whole = std::trunc(size * 1.0f);
        return whole > 0.0f ? int32_t(std::min(whole, float(cTerrainMap::kMaxCellsPerAxis))) : 0;
    };
    const int32_t w = cells(m_Size.x);
    const int32_t h = cells(m_Size.y);
    // Held by a smart pointer until release() below, so an exception on the way does not leak the
    // half-built grid. The member is null during that time.
    auto grid = std::make_unique<cPassabilityGrid>(w, h);
    cTerrainMap* heights = m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap("HeightMap") : nullptr;
    cTerrainMap* passability = m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap("Passability") : nullptr;
    const float maxDiff = kMaxHeightDiffSetting.Get();
    if (heights != nullptr && passability != nullptr)
    {
        // Each height is read and scaled once, into three columns that roll with x, instead of nine
        // times through the map's clamped read.
        const float scale = heights->GetScale();
        const float translation = heights->GetTranslation();
        // Two rows more than there are cells: the cell y looks at the samples y to y + 2, so the
        // last cell, h - 1, needs the row h + 1.
        const int32_t columnLength = h + 2;
        std::vector<float> columns(size_t(columnLength) * 3);
        const auto fillColumn = [&](int32_t sx) {
            // The column sx is kept in the slot sx % 3. For x = 4 the columns 4, 5 and 6 are
            // needed and lie in the slots 1, 2 and 0; filling column 6 overwrites column 3, which
            // no later cell asks for.
            float* column = columns.data() + size_t(sx % 3) * size_t(columnLength);
            for (int32_t sy = 0; sy < columnLength; ++sy)
                column[sy] = float(heights->GetValueClamped(sx, sy)) * scale + translation;
        };
        const auto sample = [&](int32_t sx, int32_t sy) {
            return columns[size_t(sx % 3) * size_t(columnLength) + size_t(sy)];
        };
        if (w > 0)
        {
            // The loop fills only column x + 2, so the two columns before it have to be there when
            // x = 0.
            fillColumn(0);
            fillColumn(1);
        }
        for (int32_t x = 0; x < w; ++x)
        {
            fillColumn(x + 2);
            for (int32_t y = 0; y < h; ++y)
            {
                const float c = sample(x + 1, y + 1);
                // The greatest height difference between the middle sample and its eight
                // neighbours. With 3.0 in the middle and neighbours from 2.5 to 4.25, d is 1.25.
                // The middle compared with itself adds 0 and needs no special case.
                float d = 0.0f;
                for (int32_t i = -1; i <= 1; ++i)
                    for (int32_t j = -1; j <= 1; ++j)
                        d = std::max(d, std::fabs(c - sample(x + 1 + i, y + 1 + j)));
                const int32_t p = passability->GetValueClamped(x, y);
                // The painted value goes before the slope: 1 gives kPassabilityOne even on steep
                // ground, and 2 blocks even flat ground. With other values the slope decides, and
                // a difference equal to the limit is still passable.
                uint8_t cell = kPassable;
                if (p == 1)
                    cell = kPassabilityOne;
                else if (p == 2 || d > maxDiff)
                    cell = kBlocked;
                grid->Set(x, y, cell);
            }
        }
    }
    const float scale = m_MovementManager != nullptr ? m_MovementManager->GetGridScale() : 1.0f;
    // The border in cells of the movement service's grid. A fraction blocks one more cell: for 2.5
    // the loops run with i = 0, 1 and 2. These loops come after the slope pass, so the border
    // stays blocked whatever the maps say there.
    const float b = scale * m_BorderWidth;
    // A border wider than the grid blocks every cell once; the loops never run past it.
    const int32_t limit = std::max(w, h);
    for (int32_t i = 0; float(i) < b && i < limit; ++i)
        for (int32_t y = 0; y < h; ++y)
        {
            grid->Set(i, y, kBlocked);
            grid->Set(w - 1 - i, y, kBlocked);
        }
    for (int32_t i = 0; float(i) < b && i < limit; ++i)
        for (int32_t x = 0; x < w; ++x)
        {
            grid->Set(x, i, kBlocked);
            grid->Set(x, h - 1 - i, kBlocked);
        }
    grid->Finish();
    // From here the world owns the grid, while the service gets a pointer to it; whoever deletes
    // the grid has to unregister it first.
    m_PassabilityGrid = grid.release();
    if (m_MovementManager != nullptr)
        m_MovementManager->RegisterGrid(m_PassabilityGrid);
}

float cQVWorld::GetCompassAngle()
{
    cEntity* compass = GetRegistry() != nullptr ? GetRegistry()->FindByStringID("Compass") : nullptr;
    if (compass == nullptr)
        return 0.0f;
    // The facing direction is the entity's Y axis; the heading is its angle from the x axis.
    const tMatrix4 rotation = tMatrix4::FromQuat(compass->GetRot());
    // Radians, counted from the x axis: a compass without rotation faces along +Y and gives pi /
    // 2. One that points straight up or down has no heading and gives 0, as a missing compass
    // does.
    const float fx = rotation.m[4];
    const float fy = rotation.m[5];
    if (fx == 0.0f && fy == 0.0f)
        return 0.0f;
    return std::atan2(fy, fx);
}

void cQVWorld::SetShadowsEnabled(bool on)
{
    // The wish is kept apart from what comes of it. Shadows are drawn only when the wish, the
    // setting and the renderer's capability agree, and CreateMapLayers and ResizeLevel call this
    // again with the kept wish to work it out anew. The renderer's flag is written in both
    // directions, so a flag left by an earlier world does not survive.
    m_ShadowsEnabled = on;
    const bool setting = kEnableShadowSetting.Get() != 0.0f;
    cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    const bool supported = renderer != nullptr && (renderer->m_Capabilities & kRenderCanShadow) != 0;
    m_ShadowsDrawn = on && setting && supported;
    if (renderer != nullptr)
    {
        if (m_ShadowsDrawn)
            renderer->m_RenderFlags |= kRenderShadowsInEffect;
        else
            renderer->m_RenderFlags &= ~kRenderShadowsInEffect;
    }
}

void cQVWorld::SetGlobalFOWMultiplier(float multiplier)
{
    if (multiplier == m_GlobalFOWMultiplier)
        return;
    m_GlobalFOWMultiplier = multiplier;
    if (m_SightServer == nullptr)
        return;
    // A new multiplier concerns every actor, moved or not, so all of them are handed to the sight
    // server as if they had moved. The test for an unchanged value above spares that work.
    tPtrArray<cSightActor*> actors{1};
    GetActors(actors);
    for (cSightActor* actor : actors)
        m_SightServer->AddMoved(*actor);
}

bool cQVWorld::IsHumanTeam(int32_t team) const
{
    // In a multiplayer game each team number counts as human, also a number no player has;
    // otherwise only the machine's own player's team does.
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->IsMultiplayer())
        return true;
    return team == m_PlayerTeam;
}

void cQVWorld::CreateAIPlayers()
{
    const cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->IsMultiplayer())
        return;
    // Gives each team but the player's a computer player. One that exists is used again, so a
    // repeated call makes no second player for a team, but each call lets it listen to the game.
    // The world owns the players and stops and deletes them in its destructor. A multiplayer game
    // gets none.
    for (int32_t team = 0; team < tAllianceTable::kTeamCount; ++team)
    {
        if (team == m_PlayerTeam)
            continue;
        cAIPlayer* ai = FindAIOfTeam(team);
        if (ai == nullptr)
        {
            ai = GetWorldServices()->CreateAIPlayer(team);
            m_AIs.Add(ai);
        }
        ai->ListenToGame();
    }
}

cAIPlayer* cQVWorld::FindAIOfTeam(int32_t team)
{
    for (cAIPlayer* ai : m_AIs)
        if (ai->Team == team)
            return ai;
    return nullptr;
}

void cQVWorld::AddPendingRelease(cEntity* entity)
{
    // The entity is only noted here; UpdateGameLogic deactivates and releases it in a later step.
    // The list holds tracked references, so an entity that dies before then is found as null and
    // passed over.
    if (entity != nullptr)
        m_PendingReleases.Add(tObjectRef<cEntity>(entity));
}

void cQVWorld::UpdateGameLogic(float dt)
{
    m_ElapsedTime += dt;
    // The list is taken first: a release may hand over more entities for the next tick.
    tObjectRefArray<cEntity> pending = m_PendingReleases;
    m_PendingReleases.SetCount(0);
    for (const tObjectRef<cEntity>& reference : pending)
    {
        cEntity* entity = reference.Get();
        // An entity may have died or left the registry since it was handed over, also through the
        // release of one before it in this very loop. It is then no longer this world's to
        // release.
        if (entity == nullptr || GetRegistry() == nullptr || !GetRegistry()->Contains(entity))
            continue;
        entity->Deactivate();
        entity->Release();
    }
}

bool cQVWorld::IsGroupAlive(const cString& groupName)
{
    cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(groupName);
    if (group == nullptr)
        return false;
    // Until damageable entities come, a live member entity counts as alive.
    const cClassObjectSet& members = group->GetMembers();
    for (tClassSetIterator<cEntity> it(members, cEntity::GetClassDescriptor()); cEntity* entity = it.Next();)
        if (entity->IsActive())
            return true;
    return false;
}

void cQVWorld::ToggleFrameCapture()
{
    cScheduler* scheduler = GetTimeManager();
    // Stopping raises the sequence and starting sets the frame back to 0, so the files of a second
    // run get a new middle number and do not replace those of the first: after Anim_000_041.bmp
    // comes Anim_001_000.bmp. While a run lasts, the scheduler is held at 25 frames a second.
    // CaptureFrame calls this too, to end a run that cannot write.
    if (m_FrameCapture.Active)
    {
        scheduler->RemoveTimer(this, &cQVWorld::CaptureFrame);
        scheduler->SetFixedRate(0.0f);
        ++m_FrameCapture.Sequence;
    }
    else
    {
        scheduler->SetFixedRate(kCaptureRate);
        scheduler->AddTimer(kAnimLogicDomain, kCaptureRate, kTimerPerFrame, this, &cQVWorld::CaptureFrame);
        m_FrameCapture.Frame = 0;
    }
    m_FrameCapture.Active = !m_FrameCapture.Active;
}

// ---- level files ----

void cQVWorld::SaveLevel(const cString& path)
{
    cWorld::SaveLevel(path);
    // Set for WriteInputRecord, which builds its file name from it, and cleared at the end, so
    // that a later change of size does not take this file for a level being loaded and read its
    // maps.
    m_LevelPath = path;
    if (m_TerrainMaps != nullptr)
        WriteLevelMapFile(GetLevelMapFileName(path), *m_TerrainMaps, m_Alliances);
    WriteInputRecord();
    WriteResourceList(path);
    m_LevelPath = cString();
}

void cQVWorld::SaveLevelSections(cInfArchive& archive, cInfSection& root)
{
    // The selection is written behind the base world's sections, and LoadLevelSections looks for
    // it at just that place, so the two methods have to keep the same order.
    cWorld::SaveLevelSections(archive, root);
    cWorldInterfaceHooks* hooks = GetWorldInterfaceHooks();
    if (cObject* records = hooks != nullptr ? hooks->GetSavedSelection() : nullptr)
    {
        cInfArchiveContext context{&archive, &root, cInfArchiveContext::kWriting};
        archive.WriteNamed(context, records, kSavedSelectionSection);
    }
}

void cQVWorld::LoadLevelSections(cInfArchive& archive, cInfSection& root, int32_t& current)
{
    cWorld::LoadLevelSections(archive, root, current);
    // A selection left from an earlier read is dropped before the next one is looked for, so the
    // restored selection belongs to this file or is missing.
    DeleteMember(m_LoadedSelection);
    cInfSection* section = root.GetSection(current);
    if (section == nullptr)
        return;
    // Of a section headed "Name : class" the part before the colon is compared, without its
    // blanks. A heading without a colon gives an empty name. A section that does not match is left
    // to others, because current has not been moved yet.
    const int32_t colon = section->Name.Find(":");
    cString name = colon < 0 ? cString() : section->Name.Left(colon);
    name.Trim();
    if (name != kSavedSelectionSection)
        return;
    // The section counts as used from here on, even when no object can be read from it, so the
    // reader after this one starts at the next section.
    ++current;
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    cObject* records = archive.ReadChildSection(context, nullptr);
    if (records == nullptr)
        return;
    // Kept by the world, not by the archive's leftovers, until the interface took what it holds.
    archive.MarkClaimed(records);
    m_LoadedSelection = records;
}

void cQVWorld::WriteInputRecord()
{
    // An empty recording writes no file.
    const tArray<uint32_t>& record = GetInputRecording().GetValues();
    if (record.GetCount() == 0)
        return;
    WriteInputRecordFile(ChangeExtension(m_LevelPath, "inp"), record);
}

// Gives the level a new size and shifts its content by the offset. Whatever works with the maps or
// depends on their size is deleted first, then the maps are resized, and the services are made
// anew. m_Size is written directly: SetSize would throw the maps away with their content.
// TakeLayerMaps has to run before the entities are moved, since their new heights come from the
// resized height map.
void cQVWorld::ResizeLevel(float sizeX, float sizeY, float offsetX, float offsetY)
{
    DeleteMember(m_FOWManager);
    m_MapsCreated = false;
    {
        cEnvironmentScope scope(*this);
        DeleteMember(m_Terrain);
    }
    DeleteMember(m_IntersectServer);
    if (m_MovementManager != nullptr)
        m_MovementManager->BeginGridUpdate();
    if (m_PassabilityGrid != nullptr && m_MovementManager != nullptr)
        m_MovementManager->UnregisterGrid(m_PassabilityGrid);
    DeleteMember(m_PassabilityGrid);
    DeleteMember(m_MovementManager);
    if (m_TerrainMaps != nullptr)
        m_TerrainMaps->ResizeAll(sizeX, sizeY, offsetX, offsetY);
    m_Size = tVec2(sizeX, sizeY);
    cWorldServices* services = GetWorldServices();
    m_MovementManager = services->CreateMovementService(m_Size, kMoverSizes);
    m_IntersectServer = new cIntersectServer();
    m_IntersectServer->SetSectorGrid(GetSectorGrid(kIntersectGrid));
    TakeLayerMaps();
    if (m_VisualsEnabled)
    {
        cEnvironmentScope scope(*this);
        m_Terrain = services->CreateTerrainPresentation();
        m_Terrain->MakeVisualization(cString());
    }
    m_FOWManager = new cFOWManager();
    m_FOWManager->SetWorld(this);
    m_FOWManager->BindMaps();
    SetShadowsEnabled(m_ShadowsEnabled);
    for (const tObjectRef<cEntity>& reference : LevelEntities(*this))
        if (cEntity* entity = reference.Get())
        {
            // An entity moves with the ground beneath it: with an offset of 16 the x of 10 becomes
            // 26. Its height is taken from the surface at the new place, models included, and not
            // from its former z, so an entity that floated is set down.
            const tVec3 position = entity->GetPos();
            const tVec2 moved(position.x + offsetX, position.y + offsetY);
            entity->SetPos(tVec3(moved.x, moved.y, GetHeightAt(moved, false)));
        }
    m_MovementManager->BeginGridUpdate();
    m_MovementManager->EndGridUpdate();
    BuildBoundingModel();
}

// ---- lighting and camera ----

void cQVWorld::ApplyLights()
{
    // Writes the world's light properties into the two scene lights. StartLevel calls it, when the
    // level's values have been read. The projection and the position set here are a first guess
    // that FitShadowLight replaces in each frame as long as there is a camera controller; the
    // sun's axes stay as they are set here.
    m_AmbientLight->m_LightType = kAmbientLightType;
    m_AmbientLight->m_LightMode = 0;
    m_AmbientLight->m_Color = m_AmbientColor;
    m_AmbientLight->m_Intensity = m_AmbientIntensity;
    m_SunLight->m_LightType = kSunLightType;
    m_SunLight->m_LightMode = 0;
    m_SunLight->m_Color = m_DirLightColor;
    m_SunLight->m_Intensity = m_DirLightIntensity;
    // The sun's projection: near, far, width (the fourth value stays 0).
    m_SunLight->m_RangeInner = 1.0f;
    m_SunLight->m_RangeOuter = 15.0f;
    m_SunLight->m_LightValue = -40.0f;
    // The light looks along d, x lies level and at right angles to it, and y completes the axes.
    // The position is 20 units back from the point 128, 128, 0 against the light's direction. For
    // d = (0.6, 0, -0.8), x is (0, -1, 0), y is (0.8, 0, 0.6) and the position is (116, 128, 16).
    const tVec3 d = Normalised(m_DirLightDirection);
    const tVec3 x = Normalised(tVec3(d.y, -d.x, 0.0f));
    const tVec3 y = Normalised(Cross(x, d));
    tMatrix4& m = m_SunLight->GetLocalMatrixForWriting();
    m.Set(x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, d.x, d.y, d.z, 0.0f, 128.0f - 20.0f * d.x, 128.0f - 20.0f * d.y,
          -20.0f * d.z, 1.0f);
    m_SunLight->InvalidateTransforms();
}

// Fits the sun's projection to what the camera sees. The light is moved to the camera's distance
// from its focus, but against the sun's direction, and the four corners of the screen are
// projected on the ground. Seen from the light, these points give the depth range and the width.
// Only the position in the matrix is written here, so the axes from ApplyLights have to be in
// place.
void cQVWorld::FitShadowLight()
{
    cCameraController* controller = GetCameraCtrl();
    if (controller == nullptr)
        return;
    tVec3 eye;
    if (cTextView* view = GetMainView())
        if (tRefPtr<cTCamera> camera = view->GetCamera())
        {
            const tMatrix4& world = camera->GetWorldMatrix();
            eye = tVec3(world.m[12], world.m[13], world.m[14]);
        }
    const tVec3 focus = controller->GetActualState().m_cTarget;
    const tVec3 offset(eye.x - focus.x, eye.y - focus.y, eye.z - focus.z);
    const float dist = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    const tVec3 d = Normalised(m_DirLightDirection);
    tMatrix4& local = m_SunLight->GetLocalMatrixForWriting();
    local.m[12] = focus.x - d.x * dist;
    local.m[13] = focus.y - d.y * dist;
    local.m[14] = focus.z - d.z * dist;
    // The inverse takes points of the world into the light's own space, so it has to be made after
    // the new position is written.
    tMatrix4 inverse = local;
    inverse.InvertAffine();
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float maxR = 0.0f;
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        // Stands in for a corner without ground: before the maps are there, without a camera, or
        // when the corner's ray does not point downwards, as above the horizon. Such a corner
        // still takes part in the fit.
        tVec3 ground(-1.0f, -1.0f, -1.0f);
        if (m_MapsCreated && GetMainView() != nullptr && GetMainView()->GetCamera())
        {
            // The in-game pointer's screen-to-ground query comes with the interface; until then the view's
            // pick ray meets the plane of the ground under the focus.
            const tVec3 ray = GetMainView()->GetPickRay(corners[i][0], 1.0f - corners[i][1]);
            if (ray.z < 0.0f)
            {
                // With the eye at height 10, the focus at 0 and ray.z = -0.5, t is 20. The point
                // on the level plane then gets the true height of the terrain there, without
                // models.
                const float t = (focus.z - eye.z) / ray.z;
                ground = tVec3(eye.x + ray.x * t, eye.y + ray.y * t, focus.z);
                ground.z = GetHeightAt(tVec2(ground.x, ground.y), true);
            }
        }
        const tVec3 p = inverse.TransformPoint(ground);
        // The first corner sets both depths; starting from 0 would pull the range to the light
        // itself. The radius is kept squared, so a single root is needed at the end.
        minZ = i == 0 ? p.z : std::min(minZ, p.z);
        maxZ = i == 0 ? p.z : std::max(maxZ, p.z);
        maxR = std::max(maxR, p.x * p.x + p.y * p.y);
    }
    // The fitted range is widened beyond the corners, so that things between the light and the
    // visible ground fall inside too. With depths from 5 to 40 and a squared radius of 900, near
    // is -15, far is 82 and the width is -60, negative like the one in ApplyLights.
    m_SunLight->m_RangeInner = minZ - 20.0f;
    m_SunLight->m_RangeOuter = 2.0f * (maxZ + 1.0f);
    m_SunLight->m_LightValue = -2.0f * std::sqrt(maxR);
    m_SunLight->InvalidateTransforms();
}

void cQVWorld::UpdateShadowMapTexture()
{
    // The texture is made once, at the first frame that finds a name, and is kept while its object
    // is set. The extension is cut at the last dot and the bare dot stays: "clouds.tga" is asked
    // for as "clouds.".
    if (!m_ShadowMapTexture.IsEmpty() && !m_ShadowMapTextureObject)
    {
        m_ShadowMapTextureObject = new cTTexture();
        m_ShadowMapTextureObject->Register();
        const int32_t dot = m_ShadowMapTexture.ReverseFind('.');
        const cString stem = dot >= 0 ? m_ShadowMapTexture.Left(dot) : m_ShadowMapTexture;
        m_ShadowMapTextureObject->SetName(stem + ".");
        m_ShadowMapTextureObject->RequestLoad(cTTexture::kRequestLoadFile);
    }
    if (!m_ShadowMapTextureObject)
        return;
    tMatrix4 matrix = tMatrix4::Identity;
    matrix.m[0] *= m_ShadowMapScale.x;
    matrix.m[5] *= m_ShadowMapScale.y;
    matrix.m[10] *= m_ShadowMapScale.z;
    const float t = GetTimeManager()->GetTime(kGameLogicDomain);
    // Only the fraction is kept, so the offset stays small and exact however long the game runs.
    // fmod keeps the sign: a speed of -0.3 after 5 seconds gives -0.5. The time is the game's, so
    // the shadows stand still when that clock does.
    matrix.m[12] = std::fmod(t * m_ShadowMapSpeed.x, 1.0f);
    matrix.m[13] = std::fmod(t * m_ShadowMapSpeed.y, 1.0f);
    matrix.m[14] = std::fmod(t * m_ShadowMapSpeed.z, 1.0f);
    m_ShadowMapTransform = matrix;
    if (g_Engine != nullptr && g_Engine->GetRenderer() != nullptr)
        g_Engine->GetRenderer()->SetOverlayTexture(m_ShadowMapTextureObject, matrix);
}

namespace
{
cString& StartCameraName()
{
    // Shared by all worlds, and it stays set from one level to the next until SetStartCameraName
    // changes it. As a local static it exists before its first use, whenever that comes.
    static cString name;
    return name;
}
// Written by ApplyStartCamera: true when a name was set and the level has no such entity. A
// missing default camera does not count. A resumed save leaves the former value, since the method
// returns before it gets here.
bool g_NamedStartCameraMissing = false;
} // namespace

void cQVWorld::SetStartCameraName(const cString& name) { StartCameraName() = name; }

bool cQVWorld::IsNamedStartCameraMissing() { return g_NamedStartCameraMissing; }

cString cQVWorld::GetStartCameraName() { return StartCameraName(); }

void cQVWorld::ApplyStartCamera()
{
    // A resumed save keeps the camera it was saved with.
    if (m_ResumedFromSave)
        return;
    cString name = StartCameraName();
    const bool named = !name.IsEmpty();
    // Without a chosen name the player's team picks the camera: team 2 starts at the entity
    // "Camera2".
    if (!named)
        name.Format("Camera%d", m_PlayerTeam);
    cEntity* entry = GetRegistry() != nullptr ? GetRegistry()->FindByStringID(name) : nullptr;
    g_NamedStartCameraMissing = named && entry == nullptr;
    cCameraController* controller = GetCameraCtrl();
    if (entry == nullptr || controller == nullptr || !entry->GetModel())
        return;
    const tMatrix4& world = entry->GetWorldMatrix();
    const tVec3 pos(world.m[12], world.m[13], world.m[14]);
    const float h = pos.z;
    const tVec3 forward(world.m[4], world.m[5], world.m[6]);
    const tVec3 eye(pos.x, pos.y, h);
    // The camera looks as far ahead as it stands high, down at the height 0. At (10, 20, 8) with a
    // forward of (0, 1, 0) the target is (10, 28, 0), so v is (0, 8, -8), the distance about
    // 11.31, the rotation 0 and the pitch -pi / 4.
    const tVec3 target(pos.x + forward.x * h, pos.y + forward.y * h, 0.0f);
    const tVec3 v(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
    const float heading = horizontal == 0.0f ? 0.0f : std::atan2(v.y, v.x);
    // Both states get the same view, so the camera starts in place with no difference left between
    // them.
    for (cCameraState* state : {&controller->GetActualState(), &controller->GetTargetState()})
    {
        state->m_cTarget = target;
        state->m_nDistance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        state->m_nRotate = float(kPi / 2.0) - heading;
        state->m_nPitch = std::atan2(v.z, horizontal);
    }
}

// Finds the ground point under a place on the screen, given from -1 to 1 on both axes. The ray is
// cut to the map's area, followed in steps until it is at or under the ground, and the last step
// is refined by halving. A result of (-1, -1) means that nothing was found; when the march finds
// no ground, the point where the ray crosses z = 0 stands in.
void cQVWorld::PickGround(tVec2& result, const tRefPtr<cTCamera>& camera, const tVec2& point)
{
    result = tVec2(-1.0f, -1.0f);
    cTextView* view = GetMainView();
    const cTerrainMap* heights = GetHeightMap();
    if (!camera || view == nullptr || heights == nullptr)
        return;
    const tMatrix4& world = camera->GetWorldMatrix();
    const tVec3 eye(world.m[12], world.m[13], world.m[14]);
    // The view's pick ray takes its fractions with y up.
    tVec3 d = view->GetPickRay((point.x + 1.0f) * 0.5f, (point.y + 1.0f) * 0.5f);
    // Without this test a NaN or an infinity would reach the conversions to integers below, whose
    // result is then undefined.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || !std::isfinite(eye.x) ||
        !std::isfinite(eye.y) || !std::isfinite(eye.z))
        return;
    // Where the ray crosses z = 0; a ray parallel to that plane never does.
    const float t0 = d.z != 0.0f ? -eye.z / d.z : 0.0f;
    const bool crosses = d.z != 0.0f && std::isfinite(t0);
    const tVec2 crossing = crosses ? tVec2(eye.x + d.x * t0, eye.y + d.y * t0) : tVec2(-1.0f, -1.0f);
    const float width = float(heights->GetWidth());
    const float height = float(heights->GetHeight());
    double entry = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    // Narrows the stretch of the ray that lies over the map, one axis at a time. From -10 with a
    // direction of 0.5 and a size of 100, the ray is inside between steps 20 and 220. A ray that
    // does not move on this axis is either within it all the way or misses the map, and then the
    // result stays (-1, -1).
    const auto slab = [&](float start, float direction, float size) {
        if (direction == 0.0f)
            return start >= 0.0f && start <= size;
        const double a = -double(start) / direction;
        const double b = (double(size) - start) / direction;
        entry = std::max(entry, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
        return true;
    };
    if (!slab(eye.x, d.x, width) || !slab(eye.y, d.y, height))
        return;
    // A vertical ray has no stretch to cut and leaves entry and exit infinite, so it is settled
    // here; a crossing behind the eye does not count.
    if (d.x == 0.0f && d.y == 0.0f)
    {
        if (crosses && t0 >= 0.0f)
            result = crossing;
        return;
    }
    // Whole steps; a ray along the area's edge could ask for more steps than a frame can take.
    const double limit = double(kMaxGroundPickSteps);
    // Clamped before the conversion, because a double too large for an int64_t has no defined
    // result there.
    const int64_t first = int64_t(std::trunc(std::clamp(entry, -limit, limit)));
    const int64_t last = int64_t(std::trunc(std::clamp(exit, -limit, limit)));
    int64_t start = first;
    tVec3 p = eye;
    // The march starts where the ray enters the map, or at the eye when that is already over it or
    // past its edge.
    if (start > 0)
        p = eye + d * float(start);
    else
        start = 0;
    const int64_t steps = std::min<int64_t>(last - start, kMaxGroundPickSteps);
    // No whole step lies over the map: the ray leaves it behind the eye, passes it by, or only
    // cuts a corner. The crossing given then may lie outside the map, so callers have to test the
    // point.
    if (steps <= 0)
    {
        result = crossing;
        return;
    }
    float ground = 0.0f;
    bool reached = false;
    for (int64_t i = 0; i < steps; ++i)
    {
        // Far below the ground the search is given up, and the result stays (-1, -1) instead of
        // the crossing.
        if (p.z <= kGroundPickFloor)
            return;
        ground = heights->SampleBilinear(p.x, p.y);
        if (ground >= p.z)
        {
            reached = true;
            break;
        }
        p = p + d;
    }
    if (!reached)
    {
        result = crossing;
        return;
    }
    // Halving steps around the height the march found.
    for (int32_t i = 0; i < 20; ++i)
    {
        // The step is halved before each move, so the corrections are 1/2, 1/4, 1/8 of a step and
        // so on; after 20 rounds about a millionth of a step is left. ground is not sampled again,
        // so the point closes in on the height where the march stopped.
        d = d * 0.5f;
        p = ground > p.z ? p - d : p + d;
    }
    result = tVec2(p.x, p.y);
}

void cQVWorld::AnimTick(float)
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::UiPoint cursor = desktop.GetCursorPosition();
    const int32_t width = desktop.GetSystemMetric(Platform::kMetricScreenWidth);
    const int32_t height = desktop.GetSystemMetric(Platform::kMetricScreenHeight);
    // On a screen 1920 wide, x = 0 gives -1, x = 1919 gives 1 and what lies between gives 0. The
    // comparisons also take a cursor beyond the screen, as on a second monitor, for one at its
    // edge.
    const int32_t edgeX = cursor.x <= 0 ? -1 : cursor.x >= width - 1 ? 1 : 0;
    const int32_t edgeY = cursor.y <= 0 ? -1 : cursor.y >= height - 1 ? 1 : 0;
    // The camera follows its target as the main view is drawn (the main viewport screen's part).
    if (IInputFeed* feed = GetInputFeed())
        feed->SetEdge(edgeX, edgeY);
}

void cQVWorld::CaptureFrame(float)
{
    cString file;
    file.Format("Anim_%03u_%03u.bmp", m_FrameCapture.Sequence, m_FrameCapture.Frame);
    ++m_FrameCapture.Frame;
    cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    // An older file of this name is removed first, since the test for the file after the
    // screenshot would otherwise be satisfied by it.
    if (FileExists(file))
        RemoveFile(file);
    // A full disk, a folder that cannot be written or no renderer ends the run at the first frame lost:
    // a screenshot cut short may still leave its file behind.
    if (renderer == nullptr || !renderer->SaveScreenshot(file) || !FileExists(file))
    {
        cString line;
        line.Format("cQVWorld: the frame capture stops: %s could not be written\n", file.GetText());
        Platform::DebugOutput(line.GetText());
        ToggleFrameCapture();
    }
}

cZoomBlockModifier* cQVWorld::GetZoomBlock() const
{
    return GetCameraCtrl() != nullptr ? dynamic_cast<cZoomBlockModifier*>(GetCameraCtrl()->FindNamed("ZoomBlock"))
                                      : nullptr;
}

void cQVWorld::CreateCameraModifiers()
{
    cCameraController* controller = GetCameraCtrl();
    if (controller == nullptr)
        return;
    // The names are the keys for finding a modifier again: GetZoomBlock asks for "ZoomBlock" and
    // Update for "CameraKeyframer", so they have to agree with those calls.
    const auto enter = [controller](const char* name, cCameraModifier* modifier) {
        modifier->SetActive(true);
        controller->AddModifier(name, modifier);
    };
    enter("CameraKeyframer", new cCameraKeyframer());
    auto* zoom = new cZoomCamera();
    zoom->m_Speed = 0.1f;
    enter("Zoom", zoom);
    auto* roll = new cRollCamera();
    // One degree. The two limits below are about -89 and 89 degrees, so the camera stops just
    // short of looking straight down or up.
    roll->m_Sensitivity = float(kPi / 180.0);
    roll->m_MinPitch = float(kPi * -0.4944444);
    roll->m_MaxPitch = float(kPi / 2.0 - kPi / 180.0);
    enter("Roll", roll);
    auto* scroll = new cScrollCamera();
    scroll->m_Speed = 1.0f;
    enter("Scroll", scroll);
    enter("KBScroll", new cKBScrollModifier());
    enter("PitchBlock", new cPitchBlockModifier());
    enter("ScrollBlock", new cScrollBlockModifier(this));
    enter("ZoomBlock", new cZoomBlockModifier());
    enter("LandscapeFollowing", new cLandscapeFollowingModifier(this));
    enter("Script", new cScriptCameraModifier());
    enter("ShakeCamera", new cShakeCamera());
}

// ---- life cycle ----

void cQVWorld::NewLevel()
{
    StartLevel();
}

void SetFallbackGameModeMaker(tFallbackGameModeMaker maker) { g_FallbackGameModeMaker = maker; }

// Loads a level or a saved game and starts it. The base world reads the file, which brings the
// size and with it the maps; then follow what needs the complete content: the passability, the
// vertex colours, the script entity, the input record and the game mode. The path is cleared
// before StartLevel, so that a later change of size does not read the map file again. When the
// reading fails, the path and a half-taken selection are cleared and the exception goes on.
void cQVWorld::LoadLevel(const cString& path)
{
    GetWorldServices()->ResetInterfaceForLevel();
    m_LevelPath = path;
    m_SizeRefused = false;
    // The group outlives a level, so it is emptied before the new entities join it. Otherwise
    // FindLevelScriptEntity could pick the script of the former level.
    cObjectGroups::GetInstance()->Clear(kEntitiesGroup);
    try
    {
        cWorld::LoadLevel(path);
        // Only a saved game is already started straight after the load; ApplyStartCamera uses this
        // to leave the saved camera alone.
        m_ResumedFromSave = IsGameStarted();
        // Without its maps the level cannot be played: it is refused as a damaged file is.
        if (m_SizeRefused)
            throw new cFileException(path, "the level's size is out of range");
    }
    catch (...)
    {
        m_LevelPath = cString();
        DeleteMember(m_LoadedSelection);
        throw;
    }
    // Given to the interface if there is one, and deleted in either case, because the world took
    // the object over from the archive.
    if (m_LoadedSelection != nullptr)
    {
        if (cWorldInterfaceHooks* hooks = GetWorldInterfaceHooks())
            hooks->RestoreSavedSelection(*m_LoadedSelection);
        DeleteMember(m_LoadedSelection);
    }
    PostWorldMessage(this, kWorldMsg7, true);
    BuildPassability();
    if (m_Terrain != nullptr && m_Terrain->HasVisualization())
    {
        // The colours lie beside the level: for "a/b.lev" the name is "a/b_vc.tga".
        cEnvironmentScope scope(*this);
        m_Terrain->LoadVertexColours(RemoveExtension(path) + "_vc.tga");
    }
    FindLevelScriptEntity(*this);
    m_LevelScriptEntity = ::GetLevelScriptEntity(*this);
    const cString inputRecord = ChangeExtension(path, "inp");
    if (FileExists(inputRecord))
    {
        try
        {
            ReadInputRecordFile(inputRecord, GetInputRecording().GetValues());
        }
        catch (cFileException* error)
        {
            // The record is a debugging aid: a damaged one is reported and the level plays without it.
            const cString text = error->GetText() + "\n";
            Platform::DebugOutput(text.GetText());
            delete error;
        }
    }
    cQVGame* game = cQVGame::GetInstance();
    // A mode chosen before the load is kept, so this is for levels opened without one.
    if (game->GetGameMode() == nullptr)
        game->SetGameMode(g_FallbackGameModeMaker != nullptr ? g_FallbackGameModeMaker(path)
                                                             : new cGameModeSeam(false, true));
    PostWorldMessage(this, kQVWorldMsgLevelLoaded, false);
    for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts", "MiniMap"})
        if (cVitrelScreen* found = GetInterfaceRoot()->FindScreen(screen))
            found->SetInputDisabled(false);
    m_LevelPath = cString();
    CreateAIPlayers();
    StartLevel();
}

void cQVWorld::PresentTerrain()
{
    cQVGame* game = cQVGame::GetInstance();
    const cString level = GetLevelFileName();
    cEnvironmentScope scope(*this);
    if (m_Terrain == nullptr)
        m_Terrain = GetWorldServices()->CreateTerrainPresentation();
    // Without a level name there is no cache file to read or write.
    m_Terrain->Start(level, game->GetUseOptimized() && !level.IsEmpty());
}

// Makes a loaded or new level ready to be seen. The grid update is held open while the terrain is
// built and closed afterwards. The camera modifiers are made before the start camera is applied,
// and the message that the level has started goes out at the end, so its listeners find all of
// this done.
void cQVWorld::StartLevel()
{
    if (m_MovementManager != nullptr)
        m_MovementManager->BeginGridUpdate();
    // From here on CreateMapLayers and ResizeLevel build the renderer as well; before the first
    // start they leave it out.
    m_VisualsEnabled = true;
    if (m_Size.x > 0.0f && m_Size.y > 0.0f)
        PresentTerrain();
    // The fog covers the terrain only while play runs (StartPlay shows it): a level opened in the level
    // editor before any play shows its ground, as it does after play was left.
    if (m_FOWManager == nullptr || !m_FOWManager->IsActive())
        if (cFOWOverlayTarget* overlay = GetFogOverlay(); overlay != nullptr && m_Size.x > 1.0f && m_Size.y > 1.0f)
            overlay->SetFogDisplay(false, int32_t(m_Size.x - 1.0f), int32_t(m_Size.y - 1.0f));
    ApplyLights();
    CreateCameraModifiers();
    if (m_MovementManager != nullptr)
        m_MovementManager->EndGridUpdate();
    RunEntityConsistencyPasses();
    ApplyStartCamera();
    PostWorldMessage(this, kQVWorldMsgLevelStarted, false);
}

void cQVWorld::RunEntityConsistencyPasses()
{
    // The soldiers, vehicles and actors these passes mend come with the game's entities.
    LogWorldSeam("ConsistencyPasses");
}

// Ends the level while the world itself stays. The selection goes first, while its entities still
// exist. The base class's operation is called by its full name: this class's DestroyContents calls
// EndLevel, so a plain call would run in a circle without end. Its messages come back to
// OnDestroyingEntities and OnEntitiesDestroyed, and the latter deletes the movement service.
void cQVWorld::EndLevel()
{
    GetWorldServices()->ClearSelection();
    GetTimeManager()->RemoveTimers(this);
    // The main view goes with the base world's contents: the interface must not draw it afterwards.
    DetachMainScene();
    // The base world's end: its entities go and its messages are posted.
    cWorld::DestroyContents();
    if (m_Water)
        m_Water->Clear();
    // The range manager serves as the sign that the layers are still there. DestroyMapLayers
    // deletes it, so a second end, such as the one from the destructor, finds nothing left to do.
    if (m_RangeManager != nullptr)
    {
        m_RangeManager->ClearMarkers();
        DestroyMapLayers();
    }
}

// The game mode ends a level through the base world's operation.
void cQVWorld::DestroyContents() { EndLevel(); }

namespace
{
cString WriteSavedPart(const cQVWorld& world, SavedMovementWriter writer)
{
    // An empty text stands for nothing saved: no writer was installed, the game has not started,
    // or the world is being written for another purpose than a level file, such as the checksum.
    if (writer == nullptr || !world.IsGameStarted() || !IsWritingWorldOfLevel())
        return cString();
    return writer(const_cast<cQVWorld&>(world));
}

// True when the held text was there and read.
bool ReadSavedPart(cQVWorld& world, cString& held, SavedMovementReader reader, const char* refusal)
{
    // The text is taken and cleared before it is used, so a second call does not apply it again,
    // even when the first one was refused. False means either that there was nothing to read or
    // that the reader refused it; only a refusal is reported.
    const cString text = held;
    held = cString();
    if (text.IsEmpty() || reader == nullptr || !world.IsGameStarted())
        return false;
    if (reader(world, text))
        return true;
    ReportSavedPartRefused("cQVWorld", refusal);
    return false;
}
} // namespace

cString cQVWorld::GetMovementText() const { return WriteSavedPart(*this, GetSavedMovementWriter()); }
cString cQVWorld::GetComputerPlayersText() const { return WriteSavedPart(*this, GetSavedComputerPlayersWriter()); }

void cQVWorld::ApplyReadMovement()
{
    // The loaded game moves on from the movements its units asked for anew.
    ReadSavedPart(*this, m_ReadMovement, GetSavedMovementReader(),
                  "the saved movement cannot be read; the units' movements start anew");
}

void cQVWorld::ApplyReadComputerPlayers()
{
    ReadSavedPart(*this, m_ReadComputerPlayers, GetSavedComputerPlayersReader(),
                  "the saved computer players cannot be read; they start anew");
}

cString cQVWorld::GetSightText() const { return WriteSavedPart(*this, GetSavedSightWriter()); }

bool cQVWorld::ApplyReadSight()
{
    return ReadSavedPart(*this, m_ReadSight, GetSavedSightReader(),
                         "the saved sight cannot be read; the sight server starts afresh");
}

cString cQVWorld::GetFogPassText() const
{
    // The pass clock exists only while the fog runs, so both writing and reading ask for an active
    // manager.
    if (m_FOWManager == nullptr || !m_FOWManager->IsActive() || !IsGameStarted() || !IsWritingWorldOfLevel())
        return cString();
    return m_FOWManager->GetPassClockText();
}

void cQVWorld::ApplyReadFogPass()
{
    // Dropped even when the fog is not running yet, so this has to be called after the fog manager
    // was started, or the saved pass is lost.
    const cString text = m_ReadFogPass;
    m_ReadFogPass = cString();
    if (text.IsEmpty() || m_FOWManager == nullptr || !m_FOWManager->IsActive())
        return;
    if (!m_FOWManager->SetPassClockText(text))
        ReportSavedPartRefused("cQVWorld", "the saved fog of war pass cannot be read; the fog passes from its new start");
}

cString cQVWorld::GetSoundsText() const
{
    if (!IsGameStarted() || !IsWritingWorldOfLevel())
        return cString();
    return GetGameSound()->GetSavedSoundsText();
}

void cQVWorld::ApplyReadSounds()
{
    const cString text = m_ReadSounds;
    m_ReadSounds = cString();
    if (!text.IsEmpty() && IsGameStarted() && !GetGameSound()->SetSavedSoundsText(text))
        ReportSavedPartRefused("cQVWorld", "the saved sounds cannot be read; the sound sources are served from their new start");
}

void cQVWorld::SetShortInfo(cString text)
{
    m_ShortInfo = text;
    ::SetWidgetText("InGameUI2", "ShortInfo", text);
}

void cQVWorld::SetWidgetText(const char* widget, const cString& text) { ::SetWidgetText("MainViewport", widget, text); }

// ---- frame update ----

void cQVWorld::Update()
{
    if (g_Engine != nullptr)
        g_Engine->m_AnimationDistance = 30.0f;
    if (m_Weather != nullptr)
    {
        m_Weather->Update();
        LogWorldSeam("Weather.Update");
    }
    if (m_Water)
    {
        // The unit direction is stored back, so the level may give a vector of another length;
        // FitShadowLight further down works from the stored value.
        m_DirLightDirection = ScaledByInverseLength(m_DirLightDirection);
        // The water is lit by how steeply the sun falls on it. With z = -0.5 and an intensity of 1
        // the brightness is 0.5, b is 127 and the colour is the opaque grey 0xFF7F7F7F. A sun from
        // below gives black, and more than 1 is held at white, so b always fits its byte.
        float brightness = m_DirLightDirection.z * -1.0f * m_DirLightIntensity;
        brightness = brightness <= 0.0f ? 0.0f : brightness >= 1.0f ? 1.0f : brightness;
        const uint32_t b = uint32_t(brightness * 255.0f);
        m_Water->SetColour(0xFF000000u | (b << 16) | (b << 8) | b);
        m_Water->Update();
        LogWorldSeam("Water.Update");
    }
    if (m_WheelTrackManager)
    {
        m_WheelTrackManager->Update();
        LogWorldSeam("WheelTracks.Update");
    }
    if (m_GadgetManager != nullptr)
        m_GadgetManager->Update();
    FitShadowLight();
    UpdateShadowMapTexture();
    LogWorldSeam("ShadowLight");
    cQVGame* game = cQVGame::GetInstance();
    if (game->GetInterfaceVisible() && game->GetShowDebugInfo())
    {
        // Static, so the text is put together once and not in each frame.
        static const cString stamp = cString("Compiled at: ") + __DATE__ + " " + __TIME__;
        cString line;
        const float rate = GetApplication() != nullptr ? GetApplication()->GetFrameRate() : 0.0f;
        line.Format("#d#FPS: %.2f, %s, NUMOBJECTS: %d, DIFFICULTY: %d", double(rate), stamp.GetText(),
                    GetWorldServices()->GetDrawnObjectCount(), game->GetDifficulty());
        SetWidgetText("Text", line);
    }
    else
        SetWidgetText("Text", cString());
    LogWorldSeam("DebugLine");
    m_AmbientLight->Render(0);
    m_SunLight->Render(0);
    LogWorldSeam("Lights");
    if (GetRegistry() != nullptr)
    {
        cClassObjectSet& all = GetRegistry()->GetAll();
        // An entity without a model counts as visible and is updated too; one with a model is
        // passed over while its lowest visibility bit is clear.
        for (tClassSetIterator<cEntity> it(all, all.GetRootClass()); cEntity* entity = it.Next();)
            if (!entity->GetModel() || (entity->GetModel()->GetVisibilityValue() & 1u) != 0)
                GetWorldServices()->UpdateEntityOverlay(*entity);
    }
    for (const char* marker : {"RangeSight", "RangePrimary", "RangeSecondary", "IconMove", "IconAttack",
                               "IconAirStrike", "IconRecon", "IconArtillery"})
        GetWorldServices()->UpdateMarker(marker);
    if (m_RangeManager != nullptr)
        m_RangeManager->Update();
    cEffectServer* effects = cEffectServer::GetInstance();
    // Effects run on the animation clock, not on the game clock. They are moved first and drawn
    // after that, so a frame shows their present state.
    effects->Update(GetTimeManager()->GetTime(kAnimLogicDomain));
    effects->Render();
    if (GetMainView() != nullptr)
        m_EffectFog.Apply(*effects, *GetMainView());
    auto* recorder = GetCameraCtrl() != nullptr
                         ? dynamic_cast<cCameraKeyframer*>(GetCameraCtrl()->FindNamed("CameraKeyframer"))
                         : nullptr;
    // The widget shows the game time since the recording began: a start at 12.5 and a clock at 20
    // give "7.50". In frames without a recording it is hidden, so it vanishes by itself when the
    // recording ends.
    if (recorder != nullptr && recorder->GetRecording())
    {
        cString text;
        text.Format("%.2f", double(GetTimeManager()->GetTime(kGameLogicDomain) - recorder->GetStartTime()));
        ShowWidget("MainViewport", "TimerCounter", true);
        SetWidgetText("TimerCounter", text);
    }
    else
        ShowWidget("MainViewport", "TimerCounter", false);
    LogWorldSeam("RecordingTimer");
}

// ---- checksum and the worlds' seams ----

void cQVWorld::SetAlliance(int32_t a, int32_t b, int32_t relation)
{
    // The table itself ignores teams outside 0-7.
    m_Alliances.Set(a, b, relation);
}

uint32_t cQVWorld::ComputeChecksum()
{
    // The FNV start value. The sum then takes in the world's text, the maps, the alliances, the
    // game time and the entities, in this order. Each part changes what the later ones are mixed
    // into, so both sides of a comparison have to walk them alike, and a different order of
    // entities gives a different sum.
    uint32_t hash = 2166136261u;
    // One walk of the registry serves both passes: it makes a tracked reference per entity.
    const tObjectRefArray<cEntity> entities = LevelEntities(*this);
    {
        cInfFile written;
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        // What the world knows of entities is named by number, as a save names it; the entities count below.
        const cWorldRegistry* registry = GetRegistry();
        if (registry != nullptr)
            archive.WriteLaterEvery([registry](const cReferencedObject& object) {
                const auto* entity = dynamic_cast<const cEntity*>(&object);
                return entity != nullptr && registry->Contains(entity);
            });
        archive.WriteNamed(context, this, "World");
        const cInfSection& root = written.GetRoot();
        for (int32_t i = 0; i < root.GetSectionCount(); ++i)
            if (const cInfSection* world = root.GetSection(i))
                hash = HashWorldText(hash, *world);
    }
    if (m_TerrainMaps != nullptr)
        for (int32_t i = 0; i < m_TerrainMaps->GetMapCount(); ++i)
        {
            const cTerrainMap* map = m_TerrainMaps->GetMap(i);
            // The fog of war is what the own player has seen: a view.
            if (map->GetName() == "FOWMap" || map->GetName() == "StaticFOWMap")
                continue;
            // The name goes in before the cells, so two maps that swapped their contents do not
            // sum alike. The cells are taken as raw bytes, width by height by cell size.
            hash = HashBytes(hash, map->GetName().GetText(), size_t(map->GetName().GetLength()));
            hash = HashBytes(hash, map->GetCells(),
                             size_t(map->GetWidth()) * size_t(map->GetHeight()) * size_t(map->GetCellSize()));
        }
    hash = HashBytes(hash, m_Alliances.Relations, sizeof(m_Alliances.Relations));
    // Two peers or runs that agree on everything but the game clock have still parted.
    const float gameTime = GetTimeManager()->GetTime(kGameLogicDomain);
    hash = HashBytes(hash, &gameTime, sizeof(gameTime));
    const EntityChecksumReader reader = GetEntityChecksumReader();
    for (const tObjectRef<cEntity>& reference : entities)
        if (cEntity* entity = reference.Get())
        {
            tEntityChecksumFacts facts;
            const bool unit = reader != nullptr && reader(*entity, facts);
            if (facts.LookOnly)
                continue;
            const cString& name = entity->GetEntityBaseName();
            hash = HashBytes(hash, name.GetText(), size_t(name.GetLength()));
            const tVec3 position = entity->GetPos();
            // The bytes of the floats are summed, not rounded values, so the smallest drift
            // between two runs shows up.
            const float values[3] = {position.x, position.y, position.z};
            hash = HashBytes(hash, values, sizeof(values));
            // Units also count with what a fight changes: hit points, life and their orders' state.
            if (unit)
            {
                const int32_t words[2] = {facts.Alive, facts.StateNumber};
                hash = HashBytes(hash, &facts.HitPoints, sizeof(facts.HitPoints));
                hash = HashBytes(hash, words, sizeof(words));
            }
        }
    return hash;
}

void cQVWorld::CountUnits(int32_t (&all)[8], int32_t (&alive)[8])
{
    // Both tables are cleared first, so they hold zeros when no reader is installed. An entity the
    // reader does not know as a unit, or one with a team outside 0 to 7, is left out; the test
    // also keeps the index inside the arrays. alive is never greater than all for a team.
    for (int32_t team = 0; team < 8; ++team)
        all[team] = alive[team] = 0;
    const EntityChecksumReader reader = GetEntityChecksumReader();
    if (reader == nullptr)
        return;
    for (const tObjectRef<cEntity>& reference : LevelEntities(*this))
        if (cEntity* entity = reference.Get())
        {
            tEntityChecksumFacts facts;
            if (!reader(*entity, facts) || facts.Team < 0 || facts.Team >= 8)
                continue;
            ++all[facts.Team];
            alive[facts.Team] += facts.Alive != 0 ? 1 : 0;
        }
}

bool cQVWorld::AddToScene(cTNode* node)
{
    if (node == nullptr)
        return false;
    GetScene().AddRoot(tRefPtr<cTNode>(node));
    return true;
}

void cQVWorld::RemoveFromScene(cTNode* node)
{
    if (node != nullptr)
        GetScene().RemoveRoot(tRefPtr<cTNode>(node));
}

namespace
{
cFOWEntity* FOWEntityOf(cWorldSightSource* source, cEntity& entity)
{
    // An installed source decides alone: when it gives null, the entity is left out, even if it is
    // a cFOWEntity itself. The cast is used only when no source is installed.
    return source != nullptr ? source->GetFOWEntity(entity) : dynamic_cast<cFOWEntity*>(&entity);
}
} // namespace

void cQVWorld::GetEntities(tPtrArray<cFOWEntity*>& out)
{
    out.SetCount(0);
    cWorldSightSource* source = GetWorldSightSource();
    // The source is told once before the walk begins, ahead of the first question about an entity.
    if (source != nullptr)
        source->BeginWalk();
    for (const tObjectRef<cEntity>& reference : LevelEntities(*this))
        if (cEntity* entity = reference.Get())
            if (cFOWEntity* seen = FOWEntityOf(source, *entity))
                out.Add(seen);
}

cFOWOverlayTarget* cQVWorld::GetFogOverlay() { return m_Terrain != nullptr ? m_Terrain->GetFogOverlay() : nullptr; }

cMapVisualization* cQVWorld::MakeTerrainEditable()
{
    if (m_Terrain == nullptr)
        return nullptr;
    // A terrain that already has its visualization is returned as it is, so repeated calls do not
    // build it anew and lose nothing that was edited.
    if (m_Terrain->HasVisualization())
        return m_Terrain->GetVisualization();
    {
        cEnvironmentScope scope(*this);
        const cString level = GetLevelFileName();
        m_Terrain->MakeVisualization(level.IsEmpty() ? cString() : RemoveExtension(level) + "_vc.tga");
    }
    // The sector map still points at the optimised terrain, which is gone.
    const bool fog = m_FOWManager != nullptr && m_FOWManager->IsActive();
    if (m_FOWManager != nullptr && m_FOWManager->GetSectorMap() != nullptr)
        m_FOWManager->GetSectorMap()->SetOverlayTarget(GetFogOverlay());
    // The new overlay has to be told again whether the fog is shown and how many cells it covers,
    // 128 for a side of 129 samples.
    if (cFOWOverlayTarget* overlay = GetFogOverlay(); overlay != nullptr && m_Size.x > 1.0f && m_Size.y > 1.0f)
        overlay->SetFogDisplay(fog, int32_t(m_Size.x - 1.0f), int32_t(m_Size.y - 1.0f));
    return m_Terrain->GetVisualization();
}

cTerrainMap* cQVWorld::FindMap(const cString& name) const
{
    // Null as well while the layers are being taken down or rebuilt, because m_MapsCreated is
    // cleared before the first of them goes.
    return m_MapsCreated && m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap(name) : nullptr;
}

float cQVWorld::GetGameLogicTime() const { return GetTimeManager()->GetTime(kGameLogicDomain); }
float cQVWorld::GetAnimLogicTime() const { return GetTimeManager()->GetTime(kAnimLogicDomain); }

bool cQVWorld::IsEmperorMode()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}

void cQVWorld::GetActors(tPtrArray<cSightActor*>& out)
{
    // The list is emptied first, so the caller gets only this world's actors. Entities that cannot
    // be seen through the fog system or that have no actor are left out.
    out.SetCount(0);
    cWorldSightSource* source = GetWorldSightSource();
    for (const tObjectRef<cEntity>& reference : LevelEntities(*this))
        if (cEntity* entity = reference.Get())
            if (cFOWEntity* seen = FOWEntityOf(source, *entity))
                if (cSightActor* actor = seen->GetSightActor())
                    out.Add(actor);
}

void cQVWorld::PostVisibilityChange(cSightActor& actor)
{
    if (cWorldSightSource* source = GetWorldSightSource())
        source->OnVisibilityChange(actor);
}

void cQVWorld::TakeLayerMaps()
{
    // Keeps pointers to maps that the table owns, so it has to be called again after the table was
    // replaced or resized. m_MapsCreated becomes true even when there is no table, which is why
    // FindMap tests both.
    m_HeightMap = m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap("HeightMap") : nullptr;
    m_StaticFOWMap = m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap("StaticFOWMap") : nullptr;
    m_FOWMap = m_TerrainMaps != nullptr ? m_TerrainMaps->FindMap("FOWMap") : nullptr;
    m_MapsCreated = true;
}

void cQVWorld::SetCountDownSecondsF(float seconds)
{
    SetCountDown(seconds, true);
}

void cQVWorld::SetCountDown(float seconds, bool refresh)
{
    // Without refresh only the value is stored and the display keeps its old text; the property's
    // setter always asks for the refresh. There may be no count-down display, and then the value
    // waits in the world.
    m_CountDownSecondsF = seconds;
    if (!refresh)
        return;
    if (cCountDown* countDown = GetIngameInterface()->GetCountDown())
        countDown->Refresh();
}

void cQVWorld::OnLevelObjectsRead(cRoutedMessage*)
{
    // Ends the update that ReadMapLayerFileOfLevel began, now that the level's objects are in
    // place.
    if (m_MovementManager != nullptr)
        m_MovementManager->EndGridUpdate();
}

void cQVWorld::OnDestroyingEntities(cRoutedMessage*)
{
    // Opens an update for the time the entities go. It is not closed again: OnEntitiesDestroyed
    // deletes the service afterwards.
    if (m_MovementManager != nullptr)
        m_MovementManager->BeginGridUpdate();
}

void cQVWorld::OnEntitiesDestroyed(cRoutedMessage*)
{
    if (m_MovementManager == nullptr)
        return;
    // The grid leaves the service before the service goes, but the object itself stays;
    // BuildPassability or the destructor deletes it later.
    if (m_PassabilityGrid != nullptr)
        m_MovementManager->UnregisterGrid(m_PassabilityGrid);
    DeleteMember(m_MovementManager);
}

void cQVWorld::OnMessagePanelOk(cRoutedMessage*)
{
    // Passed on in the world's own name, so a listener can wait for the world's message and need
    // not know the panel.
    PostWorldMessage(this, kQVWorldMsgMessagePanelOk, true);
}

void cQVWorld::OnMessagePanelSpeechFinished(cRoutedMessage*)
{
    PostWorldMessage(this, kQVWorldMsgMessagePanelSpeechFinished, true);
}
