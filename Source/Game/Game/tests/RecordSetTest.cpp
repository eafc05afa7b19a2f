/*
 * Checks the pool that plays effects by name: when it reuses an instance, when it makes one, and
 * how it places and lights them. The fixture registers two effect bases, one of them looping, and
 * installs a view that answers the pool's questions about visibility and light and records how it
 * was asked. The pool is shared between tests, so it is emptied after each one; otherwise the
 * instance counts would carry over.
 */
#include <gtest/gtest.h>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
class cTestView : public cEffectPoolWorld
{
public:
    // Decides by x alone: positions below 100 are in view, and the other coordinates are ignored.
    // A test picks the answer through the position it plays at.
    bool IsInView(float x, float, float, bool exact, float margin) override
    {
        ++asked;
        lastMargin = margin;
        lastExact = exact;
        return x < 100.0f;
    }
    sEffectLighting GetLighting() override { return lighting; }

    int32_t asked = 0;
    // Both recorded arguments start at values the pool is not expected to pass, so the checks for
    // 0.1 and false prove that a call set them.
    float lastMargin = 0.0f;
    bool lastExact = true;
    // Handed out on request, so a test changes the light by writing here before it plays an
    // effect.
    sEffectLighting lighting;
};

class RecordSetTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        for (const char* name : {"Impact", "Burning"})
        {
            auto* effectBase = new cEffectBase(name);
            effectBase->SetDuration({1.0f, 1.0f});
            // "Burning" loops: its loop window starts below 1.
            effectBase->SetLoop({std::string(name) == "Burning" ? 0.0f : 1.0f, 1.0f});
            cEffectServer::GetInstance()->AddEffectBase(effectBase);
        }
        SetEffectPoolWorld(&m_View);
    }
    void TearDown() override
    {
        // Clears the pool while the view is still installed, then detaches the view, which is a
        // member of this fixture.
        GetRecordSet()->Clear();
        SetEffectPoolWorld(nullptr);
        cGameTest::TearDown();
    }

    cTestView m_View;
};

TEST_F(RecordSetTest, FiveHundredImpactsOfOneNamePlayThroughOneTemplate)
{
    cRecordSet* pool = GetRecordSet();
    for (int i = 0; i < 500; ++i)
    {
        pool->PlayEffectAt("Impact", {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
        // Each impact has run out before the next.
        pool->GetInstance("Impact", 0)->Kill();
    }
    EXPECT_EQ(pool->GetNameCount(), 1);
    EXPECT_EQ(pool->GetInstanceCount("Impact"), 1);
    // The view is asked once for each play, even though a single instance serves them all.
    EXPECT_EQ(m_View.asked, 500);
    EXPECT_EQ(m_View.lastMargin, 0.1f);
    EXPECT_FALSE(m_View.lastExact);

    // Impacts that overlap get instances of their own, all from the one template.
    for (int i = 0; i < 500; ++i)
        pool->PlayEffectAt("Impact", {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
    // 500 and not 501: the instance killed at the end of the first loop is idle, so the first play
    // here takes it and the other 499 make their own.
    EXPECT_EQ(pool->GetInstanceCount("Impact"), 500);
    cECSimpleBase* shared = pool->GetEffectTemplate("Impact");
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(pool->GetInstance("Impact", i)->GetBase(), shared);
}

TEST_F(RecordSetTest, AnIdleInstanceIsReusedAndABusyOneIsNot)
{
    cRecordSet* pool = GetRecordSet();
    pool->PlayEffectAt("Impact", {}, {0.0f, 0.0f, 1.0f}, false);
    pool->PlayEffectAt("Impact", {}, {0.0f, 0.0f, 1.0f}, false);
    ASSERT_EQ(pool->GetInstanceCount("Impact"), 2);
    cECSimple* first = pool->GetInstance("Impact", 0);
    EXPECT_NE(first, pool->GetInstance("Impact", 1));
    // Both are idle before the next request, so the result also shows which one is preferred: the
    // first in the list.
    first->Kill();
    pool->GetInstance("Impact", 1)->Kill();
    EXPECT_EQ(pool->AcquireEffect("Impact"), first);
    EXPECT_EQ(pool->GetInstanceCount("Impact"), 2);
}

TEST_F(RecordSetTest, ATemplateAskedForFirstMakesTheLaterInstances)
{
    cRecordSet* pool = GetRecordSet();
    // Asking for a template works for a name the fixture did not register. It makes no instance,
    // but a later one must be built on this same template.
    cECSimpleBase* shared = pool->GetEffectTemplate("Mine");
    EXPECT_EQ(shared->GetName(), "Mine");
    EXPECT_EQ(pool->GetInstanceCount("Mine"), 0);
    cECSimple* instance = pool->AcquireEffect("Mine");
    EXPECT_EQ(instance->GetBase(), shared);
    EXPECT_EQ(pool->GetInstanceCount("Mine"), 1);
}

TEST_F(RecordSetTest, OutOfViewNothingPlaysUnlessTheEffectLoops)
{
    cRecordSet* pool = GetRecordSet();
    pool->PlayEffectAt("Impact", {500.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
    // The instance is made even though the position is out of view; it just is not started.
    ASSERT_EQ(pool->GetInstanceCount("Impact"), 1);
    EXPECT_FALSE(pool->GetInstance("Impact", 0)->IsActive());
    const int32_t asked = m_View.asked;
    pool->PlayEffectAt("Burning", {500.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
    EXPECT_TRUE(pool->GetInstance("Burning", 0)->IsActive());
    // For a looping effect the view is not even asked, so it starts wherever it is.
    EXPECT_EQ(m_View.asked, asked);

    tRefPtr<cTNode> node = new cTNode();
    pool->PlayEffectOnNode("Impact", node, false);
    // Index 0 again: the instance left idle by the play out of view is now started on the node.
    cECSimple* onNode = pool->GetInstance("Impact", 0);
    EXPECT_TRUE(onNode->IsActive());
    EXPECT_EQ(onNode->GetNode().Get(), node.Get());
}

TEST_F(RecordSetTest, TheSurfaceNormalOrientsTheEffect)
{
    // A normal of exactly (0, 0, 1) must give the plain identity plus the position in elements 12
    // to 14. Its cross product with the z axis is zero, so the general way would yield no axes.
    const tMatrix4 flat = MakeSurfaceMatrix({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
    tMatrix4 expected = tMatrix4::Identity;
    expected[12] = 1.0f;
    expected[13] = 2.0f;
    expected[14] = 3.0f;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(flat[i], expected[i]) << i;

    const tVec3 normal{0.0f, 0.0447101f, 0.999f};
    const tMatrix4 tilted = MakeSurfaceMatrix({}, normal);
    // The first axis is the normal crossed with z, the second the normal crossed with the first.
    // Here that gives x = (1, 0, 0) and y close to (0, 0.999, -0.0447). They fill the rows at 0
    // and 4, and the normal goes unchanged into the row at 8.
    const tVec3 x = normal.Cross({0.0f, 0.0f, 1.0f}).Normalized();
    const tVec3 y = normal.Cross(x).Normalized();
    EXPECT_FLOAT_EQ(tilted[0], x.x);
    EXPECT_FLOAT_EQ(tilted[1], x.y);
    EXPECT_FLOAT_EQ(tilted[4], y.x);
    EXPECT_FLOAT_EQ(tilted[6], y.z);
    EXPECT_EQ(tilted[8], normal.x);
    EXPECT_EQ(tilted[9], normal.y);
    EXPECT_EQ(tilted[10], normal.z);
    // A normal straight along the z axis but not exactly 1 gives no axes: zero rows, not NaN.
    const tMatrix4 degenerate = MakeSurfaceMatrix({}, {0.0f, 0.0f, 0.5f});
    EXPECT_EQ(degenerate[0], 0.0f);
    EXPECT_EQ(degenerate[5], 0.0f);

    GetRecordSet()->PlayEffectAt("Impact", {4.0f, 5.0f, 6.0f}, normal, false);
    // Shows that a played effect gets this same matrix, with its position and normal in the same
    // elements.
    const tMatrix4 placed = GetRecordSet()->GetInstance("Impact", 0)->GetMatrix();
    EXPECT_EQ(placed[12], 4.0f);
    EXPECT_EQ(placed[10], normal.z);
}

TEST_F(RecordSetTest, TheWorldsLightTintsLitEffects)
{
    struct Case
    {
        float dirIntensity;
        uint32_t red;
    };
    // A negative light would give a channel below black, whose bits would spill into the others: it is black.
    for (const Case& c : {Case{1.0f, 255u}, Case{0.5f, 169u}, Case{-1.0f, 0u}, Case{-0.2f, 44u}})
    {
        sEffectLighting lighting;
        lighting.ambientColor = 0xFF500000u;
        lighting.ambientIntensity = 1.0f;
        lighting.dirLightColor = 0xFFFF0000u;
        lighting.dirLightIntensity = c.dirIntensity;
        // The expected values fit a share of about 0.7 for the directional light on top of the
        // ambient red of 80. An intensity of 0.5 gives 80 + 255 * 0.5 * 0.7 = 169.25, so 169, and
        // -0.2 gives 80 - 35.7 = 44.3, so 44. An intensity of 1 would reach 258.5 and is held at
        // 255.
        EXPECT_EQ(MakeLitColor(lighting), 0xFF000000u | (c.red << 16)) << c.dirIntensity;
    }
    m_View.lighting.ambientColor = 0xFF102030u;
    // A black directional light adds nothing, so the effect must take on exactly the ambient
    // colour. The last argument of the play call asks for the lighting.
    m_View.lighting.dirLightColor = 0xFF000000u;
    GetRecordSet()->PlayEffectAt("Impact", {}, {0.0f, 0.0f, 1.0f}, true);
    EXPECT_EQ(GetRecordSet()->GetInstance("Impact", 0)->GetColor(), 0xFF102030u);
}

TEST_F(RecordSetTest, ClearEmptiesThePoolAndTheNextUseStartsAfresh)
{
    cRecordSet* pool = GetRecordSet();
    pool->PlayEffectAt("Impact", {}, {0.0f, 0.0f, 1.0f}, false);
    pool->GetEffectTemplate("Mine");
    // One play gives one live effect; the template for "Mine" does not count as one.
    EXPECT_EQ(cEffectServer::GetInstance()->GetLiveEffects().GetCount(), 1);
    pool->Clear();
    EXPECT_EQ(pool->GetNameCount(), 0);
    EXPECT_EQ(cEffectServer::GetInstance()->GetLiveEffects().GetCount(), 0);
    // Clearing an empty pool must do no harm, and the pool must still be usable afterwards.
    pool->Clear();
    EXPECT_EQ(pool->GetNameCount(), 0);
    pool->AcquireEffect("Impact");
    EXPECT_EQ(pool->GetInstanceCount("Impact"), 1);
}
} // namespace
