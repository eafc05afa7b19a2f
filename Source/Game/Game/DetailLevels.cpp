#include "Source/Game/Game/DetailLevels.h"

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

namespace
{
struct tModelDetailRow
{
    const char* scaleKey;
    float scaleDefault;
    const char* biasKey;
    float biasDefault;
};

constexpr tModelDetailRow kModelDetailRows[] = {
    {"ModelDetailLowScale", 0.008f, "ModelDetailLowBias", 0.0f},
    {"ModelDetailMediumScale", 0.004f, "ModelDetailMediumBias", 0.0f},
    {"ModelDetailHighScale", 0.0f, "ModelDetailHighBias", 0.0f},
};

float RegisteredNumber(const char* key, float defaultValue)
{
    auto* setting = dynamic_cast<cNumberSetting*>(
        GetSettings()->AddNumberSetting(kModelDetailSection, key, defaultValue, kSettingUser, kSettingGlobal));
    return setting != nullptr ? setting->GetValue() : defaultValue;
}
} // namespace

void ApplyTextureDetail(int32_t level)
{
    if (g_Engine == nullptr)
        return;
    if (cTRender* render = g_Engine->GetRenderer())
        render->m_TextureDetailReduction = 2 - level;
}

void ApplyModelDetail(int32_t level)
{
    const tModelDetailRow& row = kModelDetailRows[level == 0 ? 0 : level == 1 ? 1 : 2];
    const float scale = RegisteredNumber(row.scaleKey, row.scaleDefault);
    const float bias = RegisteredNumber(row.biasKey, row.biasDefault);
    if (g_Engine == nullptr)
        return;
    g_Engine->m_ModelDetailScale = scale;
    g_Engine->m_ModelDetailBias = bias;
}

void ApplyParticleDetail(int32_t level)
{
    cEffectServer::GetInstance()->SetParticleDetail(level == 0 ? 0.3f : level == 1 ? 0.65f : 1.0f);
}
