// The whole renderer on the OpenGL back end with the program's own materials and shaders: a box
// casting the sun's shadow on a ground, and the glow around a bright sprite, compared with committed
// PNG references.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/GlRenderImageTest.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TMaterial.h"

using namespace Platform;
using D3D9Test::GlRenderImageTest;

TEST_F(GlRenderImageTest, ABoxCastsTheSunsShadowOnTheGroundThroughTheFloatMap)
{
    // This back end offers no depth textures: the device makes the pixel-shader map.
    AdaptProfileToGl(Profile());
    OpenRenderer();
    ASSERT_EQ(m_Render->GetShadowMapMethod(), kShadowMapPixelShader);
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    Look(tVec3(0.0f, 9.0f, -9.0f), tVec3(0.0f, 0.0f, 0.5f));
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF404040u), Sun(tVec3(-8.0f, 14.0f, 6.0f))};
    const std::vector<tRefPtr<cTModel>> models = {Ground(), Box(0.8f, 2.0f, 0xFFE08040u)};
    Frame(lights, models); // the map is made at this frame's end
    ASSERT_EQ(m_Render->GetShadowMode(), kShadowMapPixelShader);
    Frame(lights, models);
    EXPECT_EQ(m_Render->GetSkippedItemCount(), 0);
    EXPECT_EQ(m_Backend->Statistics().skippedDraws, 0u) << m_Backend->LastError();
    Compare("float-shadow-map");
}

TEST_F(GlRenderImageTest, ABrightSpriteGlowsOverTheView)
{
    AdaptProfileToGl(Profile());
    OpenRenderer();
    // The glow runs in views that drew shadow casters.
    m_Render->m_RenderFlags |= kRenderShadowsInEffect | kRenderGlow;
    Look(tVec3(0.0f, 9.0f, -9.0f), tVec3(0.0f, 0.0f, 0.5f));
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF202020u), Sun(tVec3(-8.0f, 14.0f, 6.0f))};
    const std::vector<tRefPtr<cTModel>> models = {Box(0.3f, 0.3f, 0xFF303030u)};
    tRefPtr<cTTexture> white = new cTTexture();
    white->Register();
    uint32_t* pixels = white->AllocatePixels(4, 4);
    for (int32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFFFFFFFFu;
    white->RequestLoad(kLoadRequest);
    m_Kept.push_back(white.Get());
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("SPRITE.MAT");
    material->m_Textures[1] = white;
    material->RequestLoad(kLoadRequest);
    m_Kept.push_back(material.Get());
    tRefPtr<cTSprite> sprite = new cTSprite();
    sprite->SetMaterial(material);
    sprite->m_Position = tVec2(24.0f, 24.0f);
    sprite->m_Size = tVec2(5.0f, 5.0f); // 20 pixels of the 4-pixel texture
    sprite->m_SourceRect = tSpriteRect{0.0f, 0.0f, 1.0f, 1.0f};
    m_Kept.push_back(sprite.Get());
    Frame(lights, models, {sprite});
    ASSERT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    Frame(lights, models, {sprite});
    EXPECT_EQ(m_Backend->Statistics().skippedDraws, 0u) << m_Backend->LastError();
    const std::vector<uint32_t> picture = Picture();
    // Beside the sprite the background is lit by its glow; far from it, it is not.
    const uint32_t near = PixelAt(picture, 48, 34);
    const uint32_t far = PixelAt(picture, 110, 110);
    EXPECT_GT(near & 0xFF, far & 0xFF) << std::hex << near << " " << far;
    Compare("sprite-glow");
}
