/*
 * Starts an effect, enters the effect mode on the base it was made from, renders a second of
 * frames and leaves again. The mode borrows the one shared effect system, so the test compares its
 * flags, camera and live effects before and after.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SEShockWave.h"
#include "Source/Win32Sys/App/EffectAppMode.h"

namespace
{
class EffectAppMode : public ::testing::Test
{
protected:
    void SetUp() override { InstallEffectSystem(); }
    void TearDown() override
    {
        // Both pointers outlive a test, so they are cleared here and SetUp installs the system
        // afresh each time.
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
    }
};

TEST_F(EffectAppMode, EnteringServesThePreviewAndLeavingGivesTheServerBack)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    auto* base = new cEffectSystemBase();
    base->SetName(cString("Spark"));
    base->AddSubEffectBase(new cSEBShockWave(), -1);
    system->AddEffectBase(base);
    cEffect* running = base->CreateEffect();
    ASSERT_TRUE(system->AddEffect(running));
    tRefPtr<cTCamera> gameCamera(new cTCamera());
    system->SetCamera(gameCamera);

    cEffectAppMode mode;
    mode.Enter(cString("Spark"));
    EXPECT_TRUE(system->GetEditorMode());
    EXPECT_TRUE(system->GetEditorFlag());
    ASSERT_NE(system->GetEffectPreview()->GetEffect(), nullptr);
    // The preview holds an effect of its own, tied to the running one only by the shared base.
    EXPECT_EQ(system->GetEffectPreview()->GetEffect()->GetTemplate(), base);
    // Without a renderer nothing is drawn, but the clock goes on: frame 25 is one second.
    for (int i = 0; i < 25; ++i)
        mode.Render();
    EXPECT_EQ(mode.GetPreviewTime(), 1.0f);

    mode.Leave();
    EXPECT_FALSE(system->GetEditorMode());
    EXPECT_FALSE(system->GetEditorFlag());
    EXPECT_EQ(system->GetLiveEffects().GetCount(), 0);
    EXPECT_FALSE(running->IsActive());
    EXPECT_EQ(system->GetCamera().Get(), gameCamera.Get());
    EXPECT_EQ(mode.GetEnterCount(), 1);
    EXPECT_EQ(mode.GetLeaveCount(), 1);
    // Leaving stopped this effect, but the test still holds it and destroys it.
    running->Destroy();
}
} // namespace
