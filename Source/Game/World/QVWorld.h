// cQVWorld: the running or edited level of the game, built on the engine's level world. It keeps the level's size,
// the player's team, the mission texts, the lighting, the shadow map, the damage and bounding-model values, the
// mission clock and the minimap orientation as reflected properties (stored with the level in this order), and the
// tuning values of the entity overlays that its initialisation copies from the settings store. The game class
// makes one world per new or loaded level and runs Initialise at once; Initialise registers every game-wide tuning
// value with its default, so no reader ever meets a missing setting. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/Terrain/WheelTrackManager.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/World/WorldCamera.h"
#include "Source/Game/World/WorldPlay.h"

class cAIPlayer;
class cRoutedMessage;
class cConquerOptions;
class cEntity;
class cGameModeSeam;
class cRecycler;
class cSoundMessageManager;
class cIntersectServer;
class cLevelService;
class cMovementService;
class cPassabilityGrid;
class cSightServer;
class cTerrainMap;
class cTerrainMapTable;
class cTerrainPresentation;
class cMapVisualization;
class cWater;
class cWeather;
class cWheelTrackManager;

// Passability cell values.
inline constexpr uint8_t kPassable = 0x00;
inline constexpr uint8_t kBlocked = 0x40;
inline constexpr uint8_t kPassabilityOne = 0xC0;
// The terrain cache's first version that carries the tile checksum.
inline constexpr uint8_t kTerrainCacheVersion = 6;
// Light types of the two lights.
inline constexpr int32_t kAmbientLightType = 4;
inline constexpr int32_t kSunLightType = 5;

// The per-frame capture of the screen to image files.
struct tFrameCapture
{
    bool Active = false;
    uint32_t Sequence = 0;
    uint32_t Frame = 0;
};

// The world's own messages (with its class id).
enum eQVWorldMessage : int32_t
{
    kQVWorldMsgLevelLoaded = 0,
    kQVWorldMsgLevelStarted = 1,
    kQVWorldMsgPlayStarted = 2,
    kQVWorldMsgGroupDied = 3,
    kQVWorldMsgMessagePanelOk = 4,
    kQVWorldMsgMessagePanelSpeechFinished = 5,
    kQVWorldMsgMapsRebuilt = 6,
    kQVWorldMsgLevelLoading = 7,
};

// The editor's list of the named world messages.
inline constexpr const char* kQVWorldMessageTypesText =
    "#3;3 - Group Died|#4;4 - MessagePanel: OK Pressed|#5;5 - MessagePanel: Speech Finished|";

class cWorldAmbientSound;

// The game mode a level loaded without one plays in (the missions library installs the scenario mode of the
// level); null goes back to the plain mode.
using tFallbackGameModeMaker = cGameModeSeam* (*)(const cString& levelFile);
void SetFallbackGameModeMaker(tFallbackGameModeMaker maker);

class cQVWorld : public cWorld,
                 public cEnvironmentWorld,
                 public cSightWorld,
                 public cFOWWorld,
                 public cLOFWorld,
                 public cGameModeWorld
{
public:
    QV_DECLARE_DESCRIPTOR(cQVWorld)

    cQVWorld();
    ~cQVWorld() override;

    // The game's current world when it is a cQVWorld.
    static cQVWorld* GetCurrentQVWorld();

    // Map layers. SetSize rebuilds them for a new size and reads the level's map-layer file when a level
    // is being loaded; the file is read into fresh maps first, so a damaged one leaves the maps as they were.
    void CreateMapLayers();
    void DestroyMapLayers();
    void CreateDefaultMapLayers();
    void BuildBoundingModel();
    uint32_t GetTerrainType(int32_t x, int32_t y);
    // Of the "TileMap" of the game's current world (0 without one).
    static uint32_t TileMapChecksum();
    static uint32_t TileMapChecksum(const cTerrainMap* tileMap);

    // Queries.
    float GetHeightAt(const tVec2& point, bool terrainOnly);
    // The first hit of the collision geometry on the vertical segment from start down by length.
    virtual bool IntersectVertical(const tVec3& start, float length, tVec3& hit);
    bool IsInsideLevel(const tVec2& point) const;
    bool IsInBorder(const tVec2& point) const;
    void BuildPassability();
    float GetCompassAngle();
    virtual void SetShadowsEnabled(bool on);
    bool IsHumanTeam(int32_t team) const;
    virtual cAIPlayer* FindAIOfTeam(int32_t team);
    // The post-load step: in a single-player game one computer player per team but the player's, made
    // when missing, each then following the game's state.
    virtual void CreateAIPlayers();
    void AddPendingRelease(cEntity* entity);
    void UpdateGameLogic(float dt);
    bool IsGroupAlive(const cString& groupName);
    void ToggleFrameCapture();

    // Level files: the level with its ".maps", ".inp" and ".res" companions.
    void SaveLevel(const cString& path) override;
    void WriteInputRecord();
    void ResizeLevel(float sizeX, float sizeY, float offsetX, float offsetY);

    // Lighting and camera.
    void ApplyLights();
    void FitShadowLight();
    void UpdateShadowMapTexture();
    // The camera starts over the entry "Camera<player team>" (or the entry named by SetStartCameraName),
    // looking along its node's Y axis. An entry without a model has no node to give a place or an axis:
    // the camera then stays where it was.
    void ApplyStartCamera();
    // For every world of the run; empty goes back to "Camera<player team>".
    static void SetStartCameraName(const cString& name);
    // The level last started had no entry of the name SetStartCameraName gave.
    static bool IsNamedStartCameraMissing();
    static cString GetStartCameraName();
    void AnimTick(float elapsed);
    void CaptureFrame(float elapsed);
    void CreateCameraModifiers();
    // The ground point seen through a screen point in device coordinates (-1..1, y up) with the camera;
    // (-1, -1) when nothing is hit.
    void PickGround(tVec2& result, const tRefPtr<cTCamera>& camera, const tVec2& point);

    // Life cycle.
    void NewLevel() override;
    void LoadLevel(const cString& path) override;
    virtual void StartLevel();
    virtual void EndLevel();
    void DestroyContents() override;
    // Play begins and ends (WorldPlay.cpp): the base world's start of play runs PrepareFirstStart before the
    // level's first start and BeginPlay once the camera is on; its stop runs EndPlay before the camera goes off.
    void OnStartGame() override { PrepareFirstStart(); }
    void OnActivate() override
    {
        ApplyReadMovement();
        ApplyReadComputerPlayers();
        BeginPlay();
    }
    void OnLevelScriptStarted() override;
    void OnDeactivate() override { EndPlay(); }
    virtual void PrepareFirstStart();
    virtual void OnFirstStart() {}
    virtual void BeginPlay();
    virtual void EndPlay();
    // The level script goes on when the game view is entered and stops when it is left.
    void NotifyLevelScriptStart() override;
    void NotifyLevelScriptStop() override;
    // When set, play begins where the camera is instead of at the level's start camera.
    bool& IsStartCameraDisabled() { return m_StartCameraDisabled; }

    // The services of a running level: owned; the recycler and the sound messages exist from construction, the
    // victory rules only when the level has them. A setter given another object deletes the one held.
    cRecycler* GetRecycler() const { return m_Recycler; }
    cSoundMessageManager* GetSoundMessages() const { return m_SoundMessages; }
    cConquerOptions* GetConquerOptions() const { return m_ConquerOptions; }
    virtual void SetConquerOptions(cConquerOptions* options);
    virtual void SetSoundMessages(cSoundMessageManager* messages);
    // The level's ambient sound (owned; the level file fills it in), prepared when play begins.
    cObject* GetAmbientSoundObject() const { return m_AmbientSound; }
    cWorldAmbientSound* GetAmbientSound() const;
    virtual void SetAmbientSound(cObject* sound);
    // The frame update: everything presented rather than simulated.
    void Update() override;
    void UpdateFrame() { Update(); }

    // A checksum over the stored world, its maps, the "GameLogic" time and its entities' places, and for units
    // their hit points, life and orders' state numbers (EntityChecksumReader): equal levels at equal game
    // times give equal sums.
    uint32_t ComputeChecksum();
    // The units of each team and how many of them live (EntityChecksumReader; none without it).
    void CountUnits(int32_t (&all)[8], int32_t (&alive)[8]);

    // cEnvironmentWorld and cSightWorld.
    cTerrainMap* FindMap(const cString& name) const override;
    int32_t GetTerrainType(int32_t x, int32_t y) const override;
    float GetHeightAt(const tVec3& point) const override;
    tVec2 GetWorldSize() const override { return m_Size; }
    float GetGameLogicTime() const override;
    float GetAnimLogicTime() const override;
    // A controller of the effect template of that name (the weather's sand storm, debris, twister and wind
    // modifier); null when the effect server has no such template.
    cWeatherEffect* CreateWeatherEffect(const cString& name) override;
    cTerrainMapTable* GetMapTable() override { return m_TerrainMaps; }
    const cAlliance* GetAlliance() override { return &m_Alliances; }
    int32_t GetPlayerTeam() override { return m_PlayerTeam; }
    float GetGlobalFOWMultiplier() override { return m_GlobalFOWMultiplier; }
    float GetHeightModifierLimit() override { return m_GlobalFOWHeightModifierLimit; }
    bool IsEmperorMode() override;
    void GetActors(tPtrArray<cSightActor*>& out) override;
    void PostVisibilityChange(cSightActor& actor) override;
    cIntersectServer* GetIntersectServer() override { return m_IntersectServer; }
    float GetHeightAt(float x, float y, bool terrainOnly) override { return GetHeightAt(tVec2(x, y), terrainOnly); }
    // The terrain's groups join this world's scene.
    bool AddToScene(cTNode* node) override;
    void RemoveFromScene(cTNode* node) override;

    // cFOWWorld and cLOFWorld.
    float GetBorderWidth() override { return m_BorderWidth; }
    cSectorGrid* GetEntityGrid() override { return GetSectorGrid(kEntityGrid); }
    void GetEntities(tPtrArray<cFOWEntity*>& out) override;
    cFOWOverlayTarget* GetFogOverlay() override;

    cTerrainMapTable* GetTerrainMaps() const { return m_TerrainMaps; }
    cTerrainMap* GetHeightMap() const { return m_MapsCreated ? m_HeightMap : nullptr; }
    cMovementService* GetMovementManager() const { return m_MovementManager; }
    cPassabilityGrid* GetPassabilityGrid() const { return m_PassabilityGrid; }
    cWater* GetWater() const { return m_Water.get(); }
    cWeather* GetWeather() const { return m_Weather; }
    cWheelTrackManager* GetWheelTrackManager() const { return m_WheelTrackManager.get(); }
    cSightServer* GetSightServer() const { return m_SightServer; }
    cLevelService* GetRangeManager() const { return m_RangeManager; }
    cFOWManager* GetFOWManager() const { return m_FOWManager; }
    cLOFManager* GetLOFManager() const { return m_LOFManager; }
    cLevelService* GetGadgetManager() const { return m_GadgetManager; }
    cTerrainPresentation* GetTerrainPresentation() const { return m_Terrain; }
    // The editable renderer the editors paint and overlay: a level drawn from its optimised terrain changes
    // over to one built from the maps, with the level's vertex colours, and the fog follows it. Null
    // without a terrain.
    cMapVisualization* MakeTerrainEditable();
    const tAllianceTable& GetAlliances() const { return m_Alliances; }
    tAllianceTable& GetAlliancesForEdit() { return m_Alliances; }
    // Both tables: the one the level files keep and the one sight and fire read.
    void SetAlliance(int32_t a, int32_t b, int32_t relation);
    const tRefPtr<cTGroup>& GetBoundingModel() const { return m_BoundingModel; }
    const tRefPtr<cTLight>& GetAmbientLight() const { return m_AmbientLight; }
    const tRefPtr<cTLight>& GetSunLight() const { return m_SunLight; }
    const tPtrArray<cAIPlayer*>& GetAIs() const { return m_AIs; }
    cTimedTarget& GetAlertTarget() { return m_AlertTarget; }
    // The zoom limit the level start entered in the camera controller; null before it or without one.
    cZoomBlockModifier* GetZoomBlock() const;
    tFrameCapture& GetFrameCapture() { return m_FrameCapture; }
    const cString& GetLevelPath() const { return m_LevelPath; }
    void SetLevelPath(const cString& path) { m_LevelPath = path; }
    bool GetMapsCreated() const { return m_MapsCreated; }
    bool GetVisualsEnabled() const { return m_VisualsEnabled; }
    bool GetShadowsEnabled() const { return m_ShadowsEnabled; }
    bool AreShadowsDrawn() const { return m_ShadowsDrawn; }
    cEntity* GetLevelScriptEntity() const { return m_LevelScriptEntity.Get(); }

    // The base world's contents, then the settings of the game's tuning values (copied where the world keeps
    // them), then the game speed back to 1.
    virtual void Initialise();
    // The base's preloading, then the sounds of the list's "Sounds" section.
    void LoadResources(const cString& levelFileName) override;
    // The interface's saved selection, right after the world and its random source.
    void SaveLevelSections(cInfArchive& archive, cInfSection& root) override;
    void LoadLevelSections(cInfArchive& archive, cInfSection& root, int32_t& current) override;

    // The longest side a level can have, in world units. Levels are 64 n + 1 units a side (129 the
    // sample's); the world's services reckon with at most 1024 cells to an edge, so 1025 is the largest.
    // A level's maps, grids and terrain grow with the square of the side: a larger size in a level or a
    // save is refused rather than built.
    static constexpr float kMaxLevelSide = 1025.0f;
    // A new size rebuilds the map layers (and reads the level's map-layer file while a level loads).
    // Refuses (and reports) a size that is not finite, is negative or has a side above kMaxLevelSide; a
    // level load that met such a size fails.
    virtual void SetSize(tVec2 size);
    static bool IsLevelSizeInRange(tVec2 size);
    virtual void SetPlayerTeam(int32_t team) { m_PlayerTeam = team; }
    virtual void SetShortMissionDescription(cString text) { m_ShortMissionDescription = text; }
    virtual void SetLongMissionDescription(cString text) { m_LongMissionDescription = text; }
    // Also the sun's way of handing on the lights (cEnvironmentWorld).
    void SetAmbientColor(uint32_t color) override
    {
        m_AmbientColor = color;
        if (m_VisualsEnabled)
            ApplyLights();
    }
    void SetAmbientIntensity(float intensity) override
    {
        m_AmbientIntensity = intensity;
        if (m_VisualsEnabled)
            ApplyLights();
    }
    virtual void SetDirLightColor(uint32_t color)
    {
        m_DirLightColor = color;
        if (m_VisualsEnabled)
            ApplyLights();
    }
    virtual void SetDirLightDirection(tVec3 direction)
    {
        m_DirLightDirection = direction;
        if (m_VisualsEnabled)
            ApplyLights();
    }
    virtual void SetDirLightIntensity(float intensity)
    {
        m_DirLightIntensity = intensity;
        if (m_VisualsEnabled)
            ApplyLights();
    }
    // A change queues every actor for one detection update; an equal value changes nothing.
    virtual void SetGlobalFOWMultiplier(float multiplier);
    virtual void SetGlobalFOWHeightModifierLimit(float limit) { m_GlobalFOWHeightModifierLimit = limit; }
    virtual void SetBorderWidth(float width)
    {
        if (width != m_BorderWidth)
            m_BorderWidth = width;
    }
    virtual void SetShadowMapTexture(cString name)
    {
        m_ShadowMapTexture = name;
        m_ShadowMapTextureObject = nullptr;
    }
    virtual void SetShadowMapScale(tVec3 scale) { m_ShadowMapScale = scale; }
    virtual void SetShadowMapSpeed(tVec3 speed) { m_ShadowMapSpeed = speed; }
    virtual void SetSunActiveInEditor(bool active) { m_SunActiveInEditor = active; }
    virtual void SetDamageMultiplier(float multiplier) { m_DamageMultiplier = multiplier; }
    virtual void SetBoundingModelMinZ(float z) { m_BoundingModelMinZ = z; }
    virtual void SetBoundingModelMaxZ(float z) { m_BoundingModelMaxZ = z; }
    virtual void SetElapsedTime(float seconds) { m_ElapsedTime = seconds; }
    virtual void SetAIRefreshFrequencyMultiplier(float multiplier) { m_AIRefreshFrequencyMultiplier = multiplier; }
    virtual void SetSaveCounter(int32_t count) { m_SaveCounter = count; }
    // The movement service of a game under way, written only into a level file (a save).
    cString GetMovementText() const;
    virtual void SetMovementText(const cString& text) { m_ReadMovement = text; }
    // The computer players' squads, tasks and plans, alike.
    cString GetComputerPlayersText() const;
    virtual void SetComputerPlayersText(const cString& text) { m_ReadComputerPlayers = text; }
    // The sight server's lists and the actors' sight records of a game under way, likewise.
    cString GetSightText() const;
    virtual void SetSightText(const cString& text) { m_ReadSight = text; }
    // The fog of war's pass clock of a game under way, likewise.
    cString GetFogPassText() const;
    virtual void SetFogPassText(const cString& text) { m_ReadFogPass = text; }
    // Which group of sound sources the sounds serve next in a game under way (a look), likewise.
    cString GetSoundsText() const;
    virtual void SetSoundsText(const cString& text) { m_ReadSounds = text; }
    virtual void SetShortInfo(cString text);
    virtual void SetMessagePanel(cString text) { m_MessagePanel = text; }
    // Each also hands all three to the in-game interface's minimap.
    virtual void SetMiniMapAxisFlip(bool on);
    virtual void SetMiniMapAxisNegX(bool on);
    virtual void SetMiniMapAxisNegY(bool on);
    // "TickArray": the minimap's ticks, owned; removal destroys, the last one moving into the freed place.
    virtual void InsertTick(cObject* tick, int32_t index) { OwnedList::Insert(m_Ticks, tick, index); }
    virtual void RemoveTickAt(int32_t index);
    int32_t GetTickCount() const { return m_Ticks.GetCount(); }
    cObject* GetTickAt(int32_t index) const { return m_Ticks.IsValidIndex(index) ? m_Ticks[index] : nullptr; }
    void SwapTicks(int32_t i, int32_t j) { OwnedList::Swap(m_Ticks, i, j); }
    // Also refreshes the in-game interface's countdown.
    virtual void SetCountDownSecondsF(float seconds);
    // Refreshes the countdown only when asked.
    void SetCountDown(float seconds, bool refresh);
    // The message panel's "OK pressed" and "speech finished" become the world's messages 4 and 5.
    void OnMessagePanelOk(cRoutedMessage* message);
    void OnMessagePanelSpeechFinished(cRoutedMessage* message);
    // The base world's "objects read" ends the movement grids' update the map-layer load began; its
    // "destroying entities" begins one, which ends with the movement service when the entities are gone.
    void OnLevelObjectsRead(cRoutedMessage* message);
    void OnDestroyingEntities(cRoutedMessage* message);
    void OnEntitiesDestroyed(cRoutedMessage* message);

    const tVec2& GetSize() const { return m_Size; }
    int32_t GetPlayerTeam() const { return m_PlayerTeam; }
    cString GetShortMissionDescription() const { return m_ShortMissionDescription; }
    cString GetLongMissionDescription() const { return m_LongMissionDescription; }
    uint32_t GetAmbientColor() const { return m_AmbientColor; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    uint32_t GetDirLightColor() const { return m_DirLightColor; }
    const tVec3& GetDirLightDirection() const { return m_DirLightDirection; }
    float GetDirLightIntensity() const { return m_DirLightIntensity; }
    float GetGlobalFOWMultiplier() const { return m_GlobalFOWMultiplier; }
    float GetGlobalFOWHeightModifierLimit() const { return m_GlobalFOWHeightModifierLimit; }
    float GetBorderWidth() const { return m_BorderWidth; }
    cString GetShadowMapTexture() const { return m_ShadowMapTexture; }
    const tVec3& GetShadowMapScale() const { return m_ShadowMapScale; }
    const tVec3& GetShadowMapSpeed() const { return m_ShadowMapSpeed; }
    bool GetSunActiveInEditor() const { return m_SunActiveInEditor; }
    float GetDamageMultiplier() const { return m_DamageMultiplier; }
    float GetBoundingModelMinZ() const { return m_BoundingModelMinZ; }
    float GetBoundingModelMaxZ() const { return m_BoundingModelMaxZ; }
    float GetElapsedTime() const { return m_ElapsedTime; }
    float GetAIRefreshFrequencyMultiplier() const { return m_AIRefreshFrequencyMultiplier; }
    int32_t GetSaveCounter() const { return m_SaveCounter; }
    cString GetShortInfo() const { return m_ShortInfo; }
    cString GetMessagePanel() const { return m_MessagePanel; }
    bool GetMiniMapAxisFlip() const { return m_MiniMapAxisFlip; }
    bool GetMiniMapAxisNegX() const { return m_MiniMapAxisNegX; }
    bool GetMiniMapAxisNegY() const { return m_MiniMapAxisNegY; }
    float GetCountDownSecondsF() const { return m_CountDownSecondsF; }

    // The overlay tuning values that Initialise copies from "Interface/Ingame".
    float GetRelativeHPBarWidth() const { return m_RelativeHPBarWidth; }
    float GetRelativeHPBarHeight() const { return m_RelativeHPBarHeight; }
    float GetHPBarZOffsetMultiplier() const { return m_HPBarZOffsetMultiplier; }
    float GetHPBarZOffset() const { return m_HPBarZOffset; }
    float GetRelativeStateIconSize() const { return m_RelativeStateIconSize; }
    float GetRelativeStateIconGap() const { return m_RelativeStateIconGap; }
    float GetStateIconZOffsetMultiplier() const { return m_StateIconZOffsetMultiplier; }
    float GetStateIconZOffset() const { return m_StateIconZOffset; }
    // Seconds, from "GameLogic/WeaponSystem" "DetectionDuration" when it exists.
    int32_t GetDetectionDuration() const { return m_DetectionDuration; }
    bool GetDefaultArmyPlaced() const { return m_DefaultArmyPlaced; }
    void SetDefaultArmyPlaced(bool placed) { m_DefaultArmyPlaced = placed; }
    // The camera controls' speeds and axis from the profile (at play start, and when the options apply).
    void ApplyCameraOptions();

    const tRefPtr<cTTexture>& GetShadowMapTextureObject() const { return m_ShadowMapTextureObject; }
    const tMatrix4& GetShadowMapTransform() const { return m_ShadowMapTransform; }

private:
    void DestroyPlayServices();
    // The three layers the queries and the fog read, found once the layers exist.
    void TakeLayerMaps();
    static void DescribeClass(cClassDescriptor& descriptor);
    static cTerrainMapTable* MakeScratchTable(void* world);
    void ReadMapLayerFileOfLevel();
    void RunEntityConsistencyPasses();
    void PresentTerrain();
    void SetWidgetText(const char* widget, const cString& text);
    // The interface's main 3D view lets go of this world's view.
    void DetachMainScene();

    tVec2 m_Size{0.0f, 0.0f};
    bool m_SizeRefused = false; // since the level load began
    int32_t m_PlayerTeam = 1;
    cString m_ShortMissionDescription;
    cString m_LongMissionDescription;
    uint32_t m_AmbientColor = 0xFF505050u;
    float m_AmbientIntensity = 1.0f;
    uint32_t m_DirLightColor = 0xFFFFFFFFu;
    tVec3 m_DirLightDirection{1.0f, 1.0f, -1.0f};
    float m_DirLightIntensity = 1.0f;
    float m_GlobalFOWMultiplier = 1.0f;
    float m_GlobalFOWHeightModifierLimit = 10.0f;
    float m_BorderWidth = 0.0f;
    bool m_ShadowsEnabled = true;
    cString m_ShadowMapTexture;
    tVec3 m_ShadowMapScale{1.0f, 1.0f, 1.0f};
    tVec3 m_ShadowMapSpeed{0.1f, 0.1f, 0.1f};
    bool m_SunActiveInEditor = false;
    float m_DamageMultiplier = 1.0f;
    bool m_MapsCreated = false;
    float m_BoundingModelMinZ = -20.0f;
    float m_BoundingModelMaxZ = 40.0f;
    float m_ElapsedTime = 0.0f;
    bool m_DefaultArmyPlaced = false;
    float m_RelativeHPBarWidth = 0.5f;
    float m_RelativeHPBarHeight = 0.1f;
    float m_HPBarZOffsetMultiplier = 1.05f;
    float m_HPBarZOffset = 0.1f;
    float m_RelativeStateIconSize = 0.1f;
    float m_RelativeStateIconGap = 0.04f;
    float m_StateIconZOffsetMultiplier = 1.1f;
    float m_StateIconZOffset = 0.3f;
    float m_AIRefreshFrequencyMultiplier = 1.0f;
    int32_t m_SaveCounter = 0;
    // A loaded game's movement service, put back once its entities are active.
    cString m_ReadMovement;
    cString m_ReadComputerPlayers;
    void ApplyReadMovement();
    void ApplyReadComputerPlayers();
    // A loaded game's sight, taken when play begins; false (the sight server then starts afresh) without it.
    cString m_ReadSight;
    bool ApplyReadSight();
    cString m_ReadFogPass;
    void ApplyReadFogPass();
    cString m_ReadSounds;
    void ApplyReadSounds();
    cString m_ShortInfo;
    cString m_MessagePanel;
    bool m_MiniMapAxisFlip = false;
    bool m_MiniMapAxisNegX = false;
    bool m_MiniMapAxisNegY = false;
    tArray<cObject*> m_Ticks{1};
    float m_CountDownSecondsF = -1.0f;
    bool m_VisualsEnabled = false;
    int32_t m_DetectionDuration = 20;

    cTerrainMapTable* m_TerrainMaps = nullptr;
    cTerrainMap* m_HeightMap = nullptr;
    cTerrainMap* m_StaticFOWMap = nullptr;
    cTerrainMap* m_FOWMap = nullptr;
    cMovementService* m_MovementManager = nullptr;
    cLevelService* m_HitManager = nullptr;
    cLevelService* m_GadgetManager = nullptr;
    cFOWManager* m_FOWManager = nullptr;
    cLOFManager* m_LOFManager = nullptr;
    cLevelService* m_RangeManager = nullptr;
    std::unique_ptr<cWheelTrackManager> m_WheelTrackManager;
    // The effects' fog of each frame on the main view.
    cViewFogCopy m_EffectFog;
    cSightServer* m_SightServer = nullptr;
    cIntersectServer* m_IntersectServer = nullptr;
    cTerrainPresentation* m_Terrain = nullptr;
    cWeather* m_Weather = nullptr;
    std::unique_ptr<cWater> m_Water;
    tAllianceTable m_Alliances;
    cPassabilityGrid* m_PassabilityGrid = nullptr;
    tRefPtr<cTGroup> m_BoundingModel;
    cString m_LevelPath;
    tPtrArray<cAIPlayer*> m_AIs{1};
    tObjectRefArray<cEntity> m_PendingReleases{1};
    tRefPtr<cTLight> m_AmbientLight;
    tRefPtr<cTLight> m_SunLight;
    tRefPtr<cTTexture> m_ShadowMapTextureObject;
    tMatrix4 m_ShadowMapTransform = tMatrix4::Identity;
    bool m_ShadowsDrawn = false;
    tFrameCapture m_FrameCapture;
    cTimedTarget m_AlertTarget;
    tObjectRef<cEntity> m_LevelScriptEntity;
    bool m_StartCameraDisabled = false;
    // The level is a save of a game under way: its camera comes from the file, not from a start camera.
    bool m_ResumedFromSave = false;
    // The selection records a load read, handed to the interface once the level's references resolved.
    cObject* m_LoadedSelection = nullptr;
    cRecycler* m_Recycler = nullptr;
    cSoundMessageManager* m_SoundMessages = nullptr;
    cObject* m_AmbientSound = nullptr;
    cConquerOptions* m_ConquerOptions = nullptr;
    cWorldConquerView m_ConquerView{*this};
};
