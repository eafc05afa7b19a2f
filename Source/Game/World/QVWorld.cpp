#include "Source/Game/World/QVWorld.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundResourceList.h"

namespace
{
constexpr const char* kShadowMapFilter = "All Files (*.*)|*.*||";

// The world's message numbers for the editor.
class cQVWorldMessageTypes : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return kQVWorldMessageTypesText; }
};

struct sNumberTuning
{
    const char* section;
    const char* key;
    float fallback;
    int32_t view;
};

struct sTextTuning
{
    const char* section;
    const char* key;
    int32_t view;
};

constexpr const char* kIngameSection = "Interface/Ingame";
constexpr const char* kAiSection = "GameLogic/AI";
constexpr const char* kSupportSection = "GameLogic/Support";

// The overlay values the world copies, in the order the world reads them back.
constexpr sNumberTuning kOverlayTuning[] = {
    {kIngameSection, "RelativeHPBarWidth", 0.6f, kSettingDeveloper},
    {kIngameSection, "RelativeHPBarHeight", 0.08f, kSettingDeveloper},
    {kIngameSection, "HPBarZOffsetMultiplier", 1.05f, kSettingDeveloper},
    {kIngameSection, "HPBarZOffset", 0.0f, kSettingDeveloper},
    {kIngameSection, "RelativeStateIconSize", 0.2f, kSettingDeveloper},
    {kIngameSection, "RelativeStateIconGap", 0.04f, kSettingDeveloper},
    {kIngameSection, "StateIconZOffsetMultiplier", 0.2f, kSettingDeveloper},
    {kIngameSection, "StateIconZOffset", 0.0f, kSettingDeveloper},
};

constexpr sNumberTuning kAiTuning[] = {
    {kAiSection, "OutOfScreenRefreshFrequencyMultiplier", 0.5f, kSettingUser},
    {kAiSection, "RefreshCommandBoostTime", 1.0f, kSettingUser},
    {kAiSection, "RefreshCommandBoostFrequencyMultiplier", 2.0f, kSettingUser},
    {kAiSection, "PlayerUnitMinRFM", 0.5f, kSettingUser},
};

constexpr sTextTuning kSupportPlanes[] = {
    {kSupportSection, "AxisAirStrikePlane", kSettingDeveloper},
    {kSupportSection, "AlliedAirStrikePlane", kSettingDeveloper},
    {kSupportSection, "AxisReconPlane", kSettingDeveloper},
    {kSupportSection, "AlliedReconPlane", kSettingDeveloper},
    {kSupportSection, "AxisArtillery", kSettingDeveloper},
    {kSupportSection, "AlliedArtillery", kSettingDeveloper},
};

constexpr sNumberTuning kSupportNumbers[] = {
    {kSupportSection, "AirStrikeDelay", 5.0f, kSettingDeveloper},
    {kSupportSection, "ReconDelay", 5.0f, kSettingDeveloper},
    {kSupportSection, "ReconTime", 20.0f, kSettingDeveloper},
    {kSupportSection, "ArtilleryDelay", 10.0f, kSettingDeveloper},
    {kSupportSection, "ArtilleryDelayRandom", 2.0f, kSettingDeveloper},
    {kSupportSection, "ArtilleryShotsPerAttack", 20.0f, kSettingDeveloper},
    {kSupportSection, "NAirStrikes", 1000.0f, kSettingDeveloper},
    {kSupportSection, "NRecons", 1000.0f, kSettingDeveloper},
    {kSupportSection, "NArtilleryAttacks", 1000.0f, kSettingDeveloper},
};

// Registered after the numbers; the recon planes a second time, to show them to the player.
constexpr sTextTuning kSupportLateTexts[] = {
    {kSupportSection, "DefaultAxisAirStrikePlane", kSettingUser},
    {kSupportSection, "DefaultAlliedAirStrikePlane", kSettingUser},
    {kSupportSection, "AxisReconPlane", kSettingUser},
    {kSupportSection, "AlliedReconPlane", kSettingUser},
};

float RegisterNumber(const sNumberTuning& tuning)
{
    auto* setting = dynamic_cast<cNumberSetting*>(
        GetSettings()->AddNumberSetting(tuning.section, tuning.key, tuning.fallback, tuning.view, kSettingGlobal));
    return setting != nullptr ? setting->GetValue() : tuning.fallback;
}

void RegisterText(const sTextTuning& tuning)
{
    GetSettings()->AddStringSetting(tuning.section, tuning.key, cString(), tuning.view, kSettingGlobal,
                                    kStringSettingPlain);
}
} // namespace

void cQVWorld::DescribeClass(cClassDescriptor& descriptor)
{
    using W = cQVWorld;
    descriptor.AddProperty(cProperty::InitVec2<&W::GetSize, &W::SetSize>("Size"));
    descriptor.AddProperty(
        cProperty::InitString<&W::GetShortMissionDescription, &W::SetShortMissionDescription>("ShortMissionDescription"));
    descriptor.AddProperty(
        cProperty::InitString<&W::GetLongMissionDescription, &W::SetLongMissionDescription>("LongMissionDescription"));
    descriptor.AddProperty(cProperty::InitInt<&W::GetPlayerTeam, &W::SetPlayerTeam>("PlayerTeam"));
    descriptor.AddProperty(cProperty::InitColor<&W::GetAmbientColor, &W::SetAmbientColor>("AmbientColor"))
        ->SetAttribute(kAttributeEditor, new cColorPickerAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&W::GetAmbientIntensity, &W::SetAmbientIntensity>("AmbientIntensity"));
    descriptor.AddProperty(cProperty::InitColor<&W::GetDirLightColor, &W::SetDirLightColor>("DirLightColor"))
        ->SetAttribute(kAttributeEditor, new cColorPickerAttribute);
    descriptor.AddProperty(cProperty::InitVec3<&W::GetDirLightDirection, &W::SetDirLightDirection>("DirLightDirection"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetDirLightIntensity, &W::SetDirLightIntensity>("DirLightIntensity"));
    descriptor.AddProperty(
        cProperty::InitFloat<&W::GetGlobalFOWMultiplier, &W::SetGlobalFOWMultiplier>("GlobalFOWMultiplier"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetBorderWidth, &W::SetBorderWidth>("BorderWidth"));
    descriptor.AddProperty(cProperty::InitString<&W::GetShadowMapTexture, &W::SetShadowMapTexture>("ShadowMapTexture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kShadowMapFilter));
    descriptor.AddProperty(cProperty::InitVec3<&W::GetShadowMapScale, &W::SetShadowMapScale>("ShadowMapScale"));
    descriptor.AddProperty(cProperty::InitVec3<&W::GetShadowMapSpeed, &W::SetShadowMapSpeed>("ShadowMapSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetSunActiveInEditor, &W::SetSunActiveInEditor>("SunActiveInEditor"));
    // The base's message type with the world's own numbers.
    descriptor.AddProperty(cProperty::InitInt<&cWorld::GetMessageType, &cWorld::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cQVWorldMessageTypes);
    descriptor.AddProperty(cProperty::InitFloat<&W::GetDamageMultiplier, &W::SetDamageMultiplier>("DamageMultiplier"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetBoundingModelMinZ, &W::SetBoundingModelMinZ>("BoundingModelMinZ"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetBoundingModelMaxZ, &W::SetBoundingModelMaxZ>("BoundingModelMaxZ"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetElapsedTime, &W::SetElapsedTime>("ElapsedTime"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetAIRefreshFrequencyMultiplier,
                                                &W::SetAIRefreshFrequencyMultiplier>("AIRefreshFrequencyMultiplier"));
    descriptor.AddProperty(cProperty::InitInt<&W::GetSaveCounter, &W::SetSaveCounter>("SaveCounter"));
    descriptor.AddProperty(cProperty::InitString<&W::GetShortInfo, &W::SetShortInfo>("ShortInfo"));
    descriptor.AddProperty(cProperty::InitString<&W::GetMessagePanel, &W::SetMessagePanel>("MessagePanel"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisFlip, &W::SetMiniMapAxisFlip>("MiniMapAxisFlip"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisNegX, &W::SetMiniMapAxisNegX>("MiniMapAxisNegX"));
    descriptor.AddProperty(cProperty::InitBool<&W::GetMiniMapAxisNegY, &W::SetMiniMapAxisNegY>("MiniMapAxisNegY"));
    descriptor.AddProperty(cProperty::InitFloat<&W::GetCountDownSecondsF, &W::SetCountDownSecondsF>("CountDownSecondsF"));
}

QV_DEFINE_DESCRIPTOR(cQVWorld, cWorld, NotCreatable, &cQVWorld::DescribeClass)

cQVWorld::cQVWorld() = default;

cQVWorld::~cQVWorld() = default;

void cQVWorld::LoadResources(const cString& levelFileName)
{
    cWorld::LoadResources(levelFileName);
    PreloadLevelSounds(levelFileName, this);
}

void cQVWorld::Initialise()
{
    CreateContents();

    cSettings* settings = GetSettings();
    if (auto* detection =
            dynamic_cast<const cNumberSetting*>(settings->FindSetting("GameLogic/WeaponSystem", "DetectionDuration")))
    {
        const float value = std::trunc(detection->GetValue());
        // A value no integer holds keeps the duration.
        if (value == value && value >= float(INT32_MIN) && value < float(INT32_MAX))
            m_DetectionDuration = int32_t(value);
    }

    float* const overlayMembers[] = {&m_RelativeHPBarWidth,     &m_RelativeHPBarHeight,       &m_HPBarZOffsetMultiplier,
                                     &m_HPBarZOffset,           &m_RelativeStateIconSize,     &m_RelativeStateIconGap,
                                     &m_StateIconZOffsetMultiplier, &m_StateIconZOffset};
    float overlayValues[std::size(kOverlayTuning)];
    for (size_t i = 0; i < std::size(kOverlayTuning); ++i)
        overlayValues[i] = RegisterNumber(kOverlayTuning[i]);
    for (size_t i = 0; i < std::size(kOverlayTuning); ++i)
        *overlayMembers[i] = overlayValues[i];

    for (const sNumberTuning& tuning : kAiTuning)
        RegisterNumber(tuning);

    RegisterNumber({kSupportSection, "SupportDisableTime", 15.0f, kSettingDeveloper});
    for (const sTextTuning& tuning : kSupportPlanes)
        RegisterText(tuning);
    for (const sNumberTuning& tuning : kSupportNumbers)
        RegisterNumber(tuning);
    for (const sTextTuning& tuning : kSupportLateTexts)
        RegisterText(tuning);

    RegisterNumber({"GameLogic", "DefaultGameSpeed", 1.0f, kSettingDeveloper});
    m_GlobalFOWHeightModifierLimit = RegisterNumber({"GameLogic", "GlobalFOWHeightModifierLimit", 10.0f, kSettingDeveloper});

    cQVGame* game = cQVGame::GetInstance();
    game->SetGameSpeed(1.0f);
    game->SetSpeedMultiplier(1.0f);
    GetIngameInterface()->SetSpeedText(cString());
}
