// Cameras, lights and sprites: their defaults, change counting, clones and submissions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;
using ::testing::ElementsAre;

namespace
{
// Each test gets its own recording renderer, which the engine selects by type name. Lights and
// sprites are then checked by the calls the renderer recorded, so nothing is drawn.
class SceneObjectTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before g_Engine and the renderer are touched.
        EngineTest::SetUp();
        // Materials take the load request, so the sprite's request reaches the renderer.
        m_Render.SetCapabilities(cTMaterial::GetClassDescriptor(), 1);
        // A fatal failure here makes gtest skip the test body, so no test runs without its
        // renderer.
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
        // Drops whatever selecting the renderer recorded, so a test finds its own calls from index
        // 0.
        m_Render.ClearCalls();
    }

    cRecordingRender m_Render;
};

// The change count rises when a setter stores a different value. Setting the value already held
// leaves it alone, so the counts below run 0, 0, 1, 1, 2, 3, 4.
TEST_F(SceneObjectTest, CameraStartsWithItsDefaultsAndCountsOnlyRealChanges)
{
    tRefPtr<cTCamera> camera = new cTCamera();
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 1.2566371f);
    // The cotangent is taken of half the angle: 1.2566371 / 2 = 0.6283185 radians, or 36 degrees,
    // whose cotangent is 1.3763819.
    EXPECT_FLOAT_EQ(camera->GetCotHalfFov(), 1.3763819f);
    EXPECT_EQ(camera->GetNearPlane(), 1.0f);
    EXPECT_EQ(camera->GetFarPlane(), 1000000.0f);
    EXPECT_EQ(camera->GetChangeCount(), 0u);

    // The setter returns the field of view now held. This is the default again, so the count stays
    // at 0.
    EXPECT_EQ(camera->SetFieldOfView(1.2566371f), 1.2566371f);
    EXPECT_EQ(camera->GetChangeCount(), 0u);
    EXPECT_EQ(camera->SetFieldOfView(1.5707964f), 1.5707964f);
    EXPECT_EQ(camera->GetChangeCount(), 1u);
    // Half of 1.5707964 is an eighth of a turn, where the cotangent is 1. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(camera->GetCotHalfFov(), 1.0f, 1e-6f);

    tClipPlanes planes = camera->SetPlanes(1.0f, 1000000.0f);
    EXPECT_EQ(camera->GetChangeCount(), 1u);
    planes = camera->SetPlanes(2.0f, 1000000.0f); // one changed, one equal: one change
    EXPECT_EQ(camera->GetChangeCount(), 2u);
    EXPECT_EQ(planes.nearPlane, 2.0f);
    EXPECT_EQ(planes.farPlane, 1000000.0f);
    camera->SetPlanes(3.0f, 500.0f); // both changed: still one change for the pair
    EXPECT_EQ(camera->GetChangeCount(), 3u);

    // A zero field of view is a change like any, but leaves the cotangent finite.
    camera->SetFieldOfView(0.0f);
    EXPECT_EQ(camera->GetChangeCount(), 4u);
    EXPECT_TRUE(std::isfinite(camera->GetCotHalfFov()));
    // The cotangent grows without limit as the angle nears 0. The result therefore has to be
    // large, yet must not become infinity, which would spoil every product made from it.
    EXPECT_GT(camera->GetCotHalfFov(), 1000.0f);
}

TEST_F(SceneObjectTest, CameraCloneHasTheParametersAndCountsItsOwnChanges)
{
    tRefPtr<cTCamera> camera = MakeNamed<cTCamera>("Eye");
    // A negative angle is a legal setting and must reach the clone with its sign.
    camera->SetFieldOfView(-20.0f);
    camera->SetPlanes(0.5f, 2000.0f);
    tMatrix4 moved = tMatrix4::Identity;
    // Element 12 holds the x translation, so this moves the camera 7 units along x.
    moved[12] = 7.0f;
    camera->SetLocalMatrix(moved);

    tRefPtr<cTObject> object = camera->Clone();
    // The cast pointer holds no count of its own. The clone lives as long as object does.
    auto* clone = dynamic_cast<cTCamera*>(object.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsRegistered());
    EXPECT_EQ(clone->GetName(), "Eye");
    EXPECT_EQ(clone->GetCloneGeneration(), 1);
    EXPECT_EQ(clone->GetFieldOfView(), -20.0f);
    EXPECT_EQ(clone->GetNearPlane(), 0.5f);
    EXPECT_EQ(clone->GetFarPlane(), 2000.0f);
    EXPECT_EQ(clone->GetChangeCount(), 2u); // its own two setter calls, not the source's three
    // The clone has no parent here, so its world matrix is its local one and shows the copied
    // translation.
    EXPECT_EQ(clone->GetWorldMatrix()[12], 7.0f);
}

TEST_F(SceneObjectTest, LightIsWhiteAndSubmitsItselfAfterItsChildren)
{
    tRefPtr<cTLight> light = MakeNamed<cTLight>("Lamp");
    EXPECT_EQ(light->m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(light->m_Intensity, 1.0f);
    EXPECT_EQ(light->m_GroupID, 1);
    EXPECT_EQ(light->m_LightType, 1);
    EXPECT_EQ(light->m_LightMode, 1);
    EXPECT_FLOAT_EQ(light->m_LightAngle, 1.5707964f);

    tRefPtr<cTLight> inner = MakeNamed<cTLight>("Inner");
    light->AddChild(inner);
    // Building the lights and linking them may have recorded calls. Clearing them makes the
    // indices below count submissions alone.
    m_Render.ClearCalls();
    light->Render(0);
    ASSERT_EQ(m_Render.GetCalls().size(), 2u);
    // The child's call has to come first: inner at index 0, the light that holds it at index 1.
    EXPECT_EQ(m_Render.GetCalls()[0].target, inner.Get());
    EXPECT_EQ(m_Render.GetCalls()[1].target, light.Get());
    EXPECT_EQ(m_Render.GetCalls()[1].name, "SubmitLight");

    // A hidden light lights nothing, and neither do the lights below it.
    light->SetHidden(true);
    m_Render.ClearCalls();
    light->Render(0);
    EXPECT_TRUE(m_Render.GetCalls().empty());
}

// The values for group, colour, intensity, type and mode all differ from the defaults checked in
// the previous test. A clone that merely ran its constructor would fail.
TEST_F(SceneObjectTest, LightCloneCopiesTheLightFields)
{
    tRefPtr<cTLight> light = MakeNamed<cTLight>("Flare");
    light->m_GroupID = 4;
    light->m_RangeInner = 2.0f;
    light->m_RangeOuter = 9.0f;
    light->m_Color = 0x80FF0000u;
    light->m_Intensity = 0.25f;
    light->m_LightType = 0;
    light->m_LightMode = 2;
    tRefPtr<cTObject> object = light->Clone();
    auto* clone = dynamic_cast<cTLight*>(object.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Flare");
    EXPECT_EQ(clone->m_GroupID, 4);
    EXPECT_EQ(clone->m_RangeInner, 2.0f);
    EXPECT_EQ(clone->m_RangeOuter, 9.0f);
    EXPECT_EQ(clone->m_Color, 0x80FF0000u);
    EXPECT_EQ(clone->m_Intensity, 0.25f);
    EXPECT_EQ(clone->m_LightType, 0);
    EXPECT_EQ(clone->m_LightMode, 2);
}

TEST_F(SceneObjectTest, SpritesAreNumberedAndEachHasItsOwnLoadedMaterial)
{
    // Elements of a braced list are constructed from left to right, so sprites[i] is the one that
    // took number i. The names hold only if the sprite counter stands at 0 when the test starts.
    tRefPtr<cTSprite> sprites[3] = {new cTSprite(), new cTSprite(), new cTSprite()};
    const char* const kNames[] = {"Sprite0", "Sprite1", "Sprite2"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sprites[i]->GetName(), kNames[i]);
        ASSERT_TRUE(sprites[i]->GetMaterial());
        EXPECT_EQ(sprites[i]->GetMaterial()->GetName(), "SPRITE.MAT");
        EXPECT_TRUE(sprites[i]->GetMaterial()->IsRegistered());
        // The state equals the request value 1 that SetUp let materials take.
        EXPECT_EQ(sprites[i]->GetMaterial()->GetState(), 1u);
    }
    // The materials carry the same name but are separate objects, so changing one sprite's
    // material leaves the others alone.
    EXPECT_NE(sprites[0]->GetMaterial(), sprites[1]->GetMaterial());
    // One load request per sprite was recorded, made while the sprites were constructed.
    EXPECT_EQ(m_Render.GetLoadedStates(), (std::vector<uint32_t>{1, 1, 1}));

    const tSpriteRect rect = sprites[0]->m_SourceRect;
    EXPECT_EQ(sprites[0]->m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(sprites[0]->m_Size, tVec2::One);
    EXPECT_EQ(rect.right, 1.0f);
    EXPECT_EQ(rect.bottom, 1.0f);

    m_Render.ClearCalls();
    sprites[1]->Draw();
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("SubmitSprite"));
    EXPECT_EQ(m_Render.GetCalls()[0].target, sprites[1].Get());
    EXPECT_EQ(sprites[1]->GetReferenceCount(), 1); // the submission's count is given back
}

TEST_F(SceneObjectTest, SpriteCloneSharesTheMaterialTakesTheNameAndAdvancesTheCounter)
{
    tRefPtr<cTSprite> source = new cTSprite();
    source->m_Position = tVec2(30.0f, 40.0f);
    source->m_Color = 0x40FFFFFFu;
    // Counted after the source and its material exist, so the later difference shows what cloning
    // alone added.
    const int32_t materialsBefore = Manager().GetObjectCount();

    tRefPtr<cTObject> object = source->Clone();
    auto* clone = dynamic_cast<cTSprite*>(object.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Sprite0");
    EXPECT_EQ(clone->GetMaterial(), source->GetMaterial());
    EXPECT_EQ(clone->GetCloneGeneration(), 1);
    // Position and colour are not carried over: the source's (30, 40) and 0x40FFFFFF give way to
    // the defaults in the clone.
    EXPECT_EQ(clone->m_Position, tVec2::Zero);
    EXPECT_EQ(clone->m_Color, 0xFFFFFFFFu);
    // The fresh material was let go; only the clone itself was added.
    EXPECT_EQ(Manager().GetObjectCount(), materialsBefore + 1);

    tRefPtr<cTSprite> next = new cTSprite();
    // The source took number 0. The clone used up number 1 while being constructed and was then
    // renamed to Sprite0, so the next sprite gets number 2.
    EXPECT_EQ(next->GetName(), "Sprite2");

    // The shared material lives as long as a sprite uses it.
    tNodeRef<cTMaterial> material = source->GetMaterial().Get();
    // The clone, held through object, still uses the material. The tNodeRef only watches and adds
    // no count, or the last check could not come out false.
    source = nullptr;
    EXPECT_TRUE(material);
    // This ends the clone, the material's last user. The pointer clone must not be used after it;
    // next has a material of its own and keeps nothing alive here.
    object = nullptr;
    EXPECT_FALSE(material);
}
} // namespace
