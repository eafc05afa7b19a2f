/*
 * Turns a detail level, 0 for the lowest, into values for the renderer, the engine and the effect
 * server.
 */
#include "Source/Game/Game/DetailLevels.h"

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Source/Game/Game/GameSettings.h"

void ApplyTextureDetail(int32_t level)
{
    if (g_Engine == nullptr)
        return;
    // Level 2 gives a reduction of 0, level 0 one of 2.
    if (cTRender* render = g_Engine->GetRenderer())
        render->m_TextureDetailReduction = 2 - level;
}

void ApplyModelDetail(int32_t level)
{
    // Levels other than 0 and 1 use the last row. Both settings are registered even when there is
    // no engine.
    const int32_t row = level == 0 ? 0 : level == 1 ? 1 : 2;
    const float scale = kModelDetailScaleSettings[row].RegisterAndGet();
    const float bias = kModelDetailBiasSettings[row].RegisterAndGet();
    if (g_Engine == nullptr)
        return;
    g_Engine->m_ModelDetailScale = scale;
    g_Engine->m_ModelDetailBias = bias;
}

void ApplyParticleDetail(int32_t level)
{
    cEffectServer::GetInstance()->SetParticleDetail(level == 0 ? 0.3f : level == 1 ? 0.65f : 1.0f);
}
