// The graphics options' detail levels: the values each level gives the renderer, the engine and the effect
// server, the model detail's settings, and a texture-detail change reloading the renderer's file textures
// at the next frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/tests/ImageFixtures.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/DetailLevels.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
constexpr Platform::WindowId kRenderWindow = 0x1000;
constexpr Platform::WindowId kMainWindow = 0x2000;

// Brings up a real engine with the Direct3D 9 renderer for each test, so the detail functions act
// on live objects. The graphics host is a member and therefore outlives TearDown, which still
// needs it to release the device.
class DetailLevelsTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        std::filesystem::create_directories("inf");
        std::filesystem::create_directories("logs");
        // Opening the stream for writing creates the options file or empties an existing one, so
        // no stored values from an earlier run leak into the test.
        std::ofstream("inf/td3doptions.inf").flush();
        // A failure reported through the modal host becomes a test failure carrying its text.
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        // Registration comes first because SetRenderer below picks the renderer by its type name.
        RegisterSceneDrivers();
        RegisterRenderDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        // The cast relies on the assertion above: the renderer was just chosen by this type's
        // name. If an assertion before this line fails, m_Render stays null, which TearDown has to
        // allow for because it runs even after a failed SetUp.
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
    }
    void TearDown() override
    {
        // The device goes before the graphics host that made it.
        if (m_Render != nullptr)
        {
            m_Render->CloseWindow();
            m_Render->Shutdown();
        }
        StopEngine();
        cGameTest::TearDown();
    }

    static float NumberSetting(const char* key)
    {
        auto* setting = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(kModelDetailSection, key));
        // A missing setting and one of another type both end up here, since dynamic_cast passes
        // null through. No expected value is -100, so either case fails the comparison.
        return setting != nullptr ? setting->GetValue() : -100.0f;
    }

    Platform::GfxHost m_Gfx;
    Platform::ScriptedModalHost m_Modal;
    cTD3D9Render* m_Render = nullptr;
};

TEST_F(DetailLevelsTest, EachLevelGivesItsTextureModelAndParticleValues)
{
    struct tCase
    {
        int32_t level;
        int32_t textureReduction;
        float modelScale;
        float modelBias;
        float particleDetail;
    };
    // The texture reduction is 2 minus the level and is not clamped: level 5 gives -3 and level -1
    // gives 3. Model and particle detail treat levels outside 0 to 2 like level 2.
    const tCase cases[] = {
        {0, 2, 0.008f, 0.0f, 0.3f},  {1, 1, 0.004f, 0.0f, 0.65f}, {2, 0, 0.0f, 0.0f, 1.0f},
        {3, -1, 0.0f, 0.0f, 1.0f},   {5, -3, 0.0f, 0.0f, 1.0f},   {-1, 3, 0.0f, 0.0f, 1.0f},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        // 99 is not an expected value, so the zeros of the higher levels prove that the fields
        // were written and not just left alone.
        g_Engine->m_ModelDetailScale = 99.0f;
        g_Engine->m_ModelDetailBias = 99.0f;
        ApplyTextureDetail(c.level);
        ApplyModelDetail(c.level);
        ApplyParticleDetail(c.level);
        EXPECT_EQ(m_Render->m_TextureDetailReduction, c.textureReduction);
        EXPECT_FLOAT_EQ(g_Engine->m_ModelDetailScale, c.modelScale);
        EXPECT_FLOAT_EQ(g_Engine->m_ModelDetailBias, c.modelBias);
        EXPECT_FLOAT_EQ(cEffectServer::GetInstance()->GetParticleDetail(), c.particleDetail);
    }
}

TEST_F(DetailLevelsTest, TheModelDetailRowsAreUserSettingsOfWorldThatTheSettingsFileOverrides)
{
    // Stored before the level is applied, as a settings file would do, and deliberately with the
    // other view and local states. Applying the level must keep the numbers but turn the states
    // into user and global, which the loop at the end checks.
    GetSettings()->SetNumber(kModelDetailSection, "ModelDetailMediumScale", 0.01f, kSettingNotVisible, kSettingLocal);
    GetSettings()->SetNumber(kModelDetailSection, "ModelDetailMediumBias", 2.5f, kSettingNotVisible, kSettingLocal);
    ApplyModelDetail(1);
    EXPECT_FLOAT_EQ(g_Engine->m_ModelDetailScale, 0.01f);
    EXPECT_FLOAT_EQ(g_Engine->m_ModelDetailBias, 2.5f);

    // Nothing was stored for the low row, so applying it registers the built-in values.
    ApplyModelDetail(0);
    EXPECT_FLOAT_EQ(NumberSetting("ModelDetailLowScale"), 0.008f);
    EXPECT_FLOAT_EQ(NumberSetting("ModelDetailLowBias"), 0.0f);
    // Only the chosen row is registered.
    EXPECT_EQ(GetSettings()->FindSetting(kModelDetailSection, "ModelDetailHighScale"), nullptr);
    for (const char* key : {"ModelDetailMediumScale", "ModelDetailMediumBias", "ModelDetailLowScale", "ModelDetailLowBias"})
    {
        cSetting* setting = GetSettings()->FindSetting(kModelDetailSection, key);
        ASSERT_NE(setting, nullptr) << key;
        EXPECT_EQ(setting->GetViewState(), kSettingUser) << key;
        EXPECT_EQ(setting->GetLocalState(), kSettingGlobal) << key;
    }
}

TEST_F(DetailLevelsTest, ALowerTextureDetailReloadsTheFileTexturesSmallerAtTheNextFrame)
{
    const std::vector<uint8_t> bytes = Platform::ImageFixtures::ArgbDds(256, 256, 9);
    // The temporary stream closes at the end of the statement, so the whole image is on disk
    // before the texture loads it.
    std::ofstream("inf/LEVELS.DDS", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    // Level 2 means a reduction of 0, so the first load keeps the full 256.
    ApplyTextureDetail(2);
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    texture->SetName("inf/LEVELS.");
    texture->RequestLoad(kLoadRequest);
    // Looks the render item up anew on each call, because a reload may replace it. Without a
    // device texture the width reads 0, which matches none of the expected sizes.
    auto deviceWidth = [&] {
        auto* item = dynamic_cast<cTextureItem*>(texture->GetRenderItem());
        return item != nullptr && item->texture != nullptr ? item->texture->Level(0)->Width() : 0u;
    };
    ASSERT_EQ(deviceWidth(), 256u);

    ApplyTextureDetail(0);
    EXPECT_EQ(deviceWidth(), 256u); // nothing before the frame
    m_Render->BeginFrame();
    m_Render->EndFrame();
    // Each step of reduction halves the width: a reduction of 2 turns 256 into 64.
    EXPECT_EQ(deviceWidth(), 64u);

    ApplyTextureDetail(1);
    m_Render->BeginFrame();
    m_Render->EndFrame();
    // Growing from 64 back to 128 needs the image itself again; the smaller copy no longer holds
    // that detail.
    EXPECT_EQ(deviceWidth(), 128u);
}

// Uses no fixture, so nothing here starts an engine. The first assertion guards that condition, as
// the calls would otherwise change a live engine and prove nothing.
TEST(DetailLevelsWithoutEngine, TheTextureAndModelDetailChangeNothingWithoutAnEngine)
{
    ASSERT_EQ(g_Engine, nullptr);
    ApplyTextureDetail(0);
    ApplyModelDetail(0);
    // The settings are still registered: the options screen may run before the engine.
    EXPECT_NE(GetSettings()->FindSetting(kModelDetailSection, "ModelDetailLowScale"), nullptr);
}
} // namespace
