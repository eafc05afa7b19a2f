// cQVWorld: the running or edited level of the game, built on the engine's level world. It keeps the level's size,
// the player's team, the mission texts, the lighting, the shadow map, the damage and bounding-model values, the
// mission clock and the minimap orientation as reflected properties (stored with the level in this order), and the
// tuning values of the entity overlays that its initialisation copies from the settings store. The game class
// makes one world per new or loaded level and runs Initialise at once; Initialise registers every game-wide tuning
// value with its default, so no reader ever meets a missing setting. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/World.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

// The world's own messages (with its class id).
enum eQVWorldMessage : int32_t
{
    kQVWorldMsgLevelLoaded = 0,
    kQVWorldMsgLevelStarted = 1,
    kQVWorldMsgGroupDied = 3,
    kQVWorldMsgMessagePanelOk = 4,
    kQVWorldMsgMessagePanelSpeechFinished = 5,
    kQVWorldMsgMapsRebuilt = 6,
    kQVWorldMsgLevelLoading = 7,
};

// The editor's list of the named world messages.
inline constexpr const char* kQVWorldMessageTypesText =
    "#3;3 - Group Died|#4;4 - MessagePanel: OK Pressed|#5;5 - MessagePanel: Speech Finished|";

class cQVWorld : public cWorld
{
public:
    QV_DECLARE_DESCRIPTOR(cQVWorld)

    cQVWorld();
    ~cQVWorld() override;

    // The base world's contents, then the settings of the game's tuning values (copied where the world keeps
    // them), then the game speed back to 1.
    virtual void Initialise();
    // The base's preloading, then the sounds of the list's "Sounds" section.
    void LoadResources(const cString& levelFileName) override;

    // Stores the size; the map layers follow it once they exist.
    virtual void SetSize(tVec2 size) { m_Size = size; }
    virtual void SetPlayerTeam(int32_t team) { m_PlayerTeam = team; }
    virtual void SetShortMissionDescription(cString text) { m_ShortMissionDescription = text; }
    virtual void SetLongMissionDescription(cString text) { m_LongMissionDescription = text; }
    virtual void SetAmbientColor(uint32_t color) { m_AmbientColor = color; }
    virtual void SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }
    virtual void SetDirLightColor(uint32_t color) { m_DirLightColor = color; }
    virtual void SetDirLightDirection(tVec3 direction) { m_DirLightDirection = direction; }
    virtual void SetDirLightIntensity(float intensity) { m_DirLightIntensity = intensity; }
    virtual void SetGlobalFOWMultiplier(float multiplier) { m_GlobalFOWMultiplier = multiplier; }
    virtual void SetGlobalFOWHeightModifierLimit(float limit) { m_GlobalFOWHeightModifierLimit = limit; }
    virtual void SetBorderWidth(float width)
    {
        if (width != m_BorderWidth)
            m_BorderWidth = width;
    }
    virtual void SetShadowMapTexture(cString name) { m_ShadowMapTexture = name; }
    virtual void SetShadowMapScale(tVec3 scale) { m_ShadowMapScale = scale; }
    virtual void SetShadowMapSpeed(tVec3 speed) { m_ShadowMapSpeed = speed; }
    virtual void SetSunActiveInEditor(bool active) { m_SunActiveInEditor = active; }
    virtual void SetDamageMultiplier(float multiplier) { m_DamageMultiplier = multiplier; }
    virtual void SetBoundingModelMinZ(float z) { m_BoundingModelMinZ = z; }
    virtual void SetBoundingModelMaxZ(float z) { m_BoundingModelMaxZ = z; }
    virtual void SetElapsedTime(float seconds) { m_ElapsedTime = seconds; }
    virtual void SetAIRefreshFrequencyMultiplier(float multiplier) { m_AIRefreshFrequencyMultiplier = multiplier; }
    virtual void SetSaveCounter(int32_t count) { m_SaveCounter = count; }
    virtual void SetShortInfo(cString text) { m_ShortInfo = text; }
    virtual void SetMessagePanel(cString text) { m_MessagePanel = text; }
    virtual void SetMiniMapAxisFlip(bool on) { m_MiniMapAxisFlip = on; }
    virtual void SetMiniMapAxisNegX(bool on) { m_MiniMapAxisNegX = on; }
    virtual void SetMiniMapAxisNegY(bool on) { m_MiniMapAxisNegY = on; }
    virtual void SetCountDownSecondsF(float seconds) { m_CountDownSecondsF = seconds; }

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

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tVec2 m_Size{0.0f, 0.0f};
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
    [[maybe_unused]] bool m_ShadowsEnabled = true;
    cString m_ShadowMapTexture;
    tVec3 m_ShadowMapScale{1.0f, 1.0f, 1.0f};
    tVec3 m_ShadowMapSpeed{0.1f, 0.1f, 0.1f};
    bool m_SunActiveInEditor = false;
    float m_DamageMultiplier = 1.0f;
    [[maybe_unused]] bool m_MapsCreated = false;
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
    cString m_ShortInfo;
    cString m_MessagePanel;
    bool m_MiniMapAxisFlip = false;
    bool m_MiniMapAxisNegX = false;
    bool m_MiniMapAxisNegY = false;
    float m_CountDownSecondsF = -1.0f;
    [[maybe_unused]] bool m_VisualsEnabled = false;
    int32_t m_DetectionDuration = 20;
};
