// Plants in the wind: the vertex weights by height, the rigid "PF_" parts, one set of bones however often
// the plant is activated, calm air, and the phase that sets neighbours swaying out of step.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/PlantBender.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Terrain/Weather.h"

using namespace ControllerTest;

namespace
{
// Makes a model that has vertex positions and nothing else. The box is fixed at heights 0 to 4, so
// points should stay within it; the crown's top vertex reaches exactly 4.
tRefPtr<cTModel> AddPoints(cTNode& parent, const char* name, const std::vector<tVec3>& points)
{
    tRefPtr<cTModel> model = AddModel(parent, name, tVec3(), tVec3(-1, -1, 0), tVec3(1, 1, 4));
    model->CreateBuffers(int32_t(points.size()), 0, 0, 0, kBufferPositions);
    // The positions can be written only between Lock and Unlock.
    tVec3* p = model->m_Streams.GetPositions(0)->Lock();
    for (size_t i = 0; i < points.size(); ++i)
        p[i] = points[i];
    model->m_Streams.GetPositions(0)->Unlock();
    return model;
}

class PlantBenderTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The crown's vertices stand at heights 0, 4, 2 and 1 to give four different weights. The
        // stone is there to be passed over because of its prefix.
        m_Pine = DefineModel("pine", [] {
            tRefPtr<cTGroup> group = MakeGroup("PINE");
            AddPoints(*group, "Crown", {{0, 0, 0}, {0, 0, 4}, {0, 0, 2}, {1, 0, 1}});
            AddPoints(*group, "PF_Stone", {{0, 0, 0}});
            return group;
        });
        m_Weather.SetWindStrength(1.0f);
        m_Weather.BuildWindTable(2000);
        // The override is shared by all benders and points into this fixture.
        cPlantBender::SetWeatherOverride(&m_Weather);
    }
    void TearDown() override
    {
        // Must be taken back before m_Weather is destroyed, or later benders would read a dead
        // object.
        cPlantBender::SetWeatherOverride(nullptr);
        ModelFixture::TearDown();
    }
    cPlantBender* MakePine(float x)
    {
        cEntity* pine = MakeEntity(m_Pine, {new cPlantBenderBase});
        pine->SetPos(tVec3{x, 0, 0});
        auto* bender = Find<cPlantBender>(*pine);
        bender->Start();
        return bender;
    }
    // Returns null when the model has no skin or no influences, so a test can assert before
    // indexing. The array belongs to the skin; the cast holds because the extension was looked up
    // by that very class.
    static const tInfluence* Influences(const cPlantBender::cPlant& plant)
    {
        auto* skin = static_cast<cTSkinExtension*>(plant.Model->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
        return skin != nullptr && skin->m_Influences ? skin->m_Influences->GetElements() : nullptr;
    }

    std::string m_Pine;
    cWeather m_Weather;
};
} // namespace

TEST_F(PlantBenderTest, EachVertexBendsByTheSquareOfItsHeightAndRigidPartsStay)
{
    cPlantBender* bender = MakePine(0.0f);
    // Two models but one plant: the rigid part gets no entry.
    ASSERT_EQ(bender->GetPlants().GetCount(), 1);
    const cPlantBender::cPlant& crown = bender->GetPlants()[0];
    EXPECT_EQ(crown.Model->GetName(), cString("Crown"));
    EXPECT_EQ(crown.Model->GetRenderFlags() & kModelAlwaysVisible, 0u);
    const tInfluence* w = Influences(crown);
    ASSERT_NE(w, nullptr);
    struct Case
    {
        int32_t vertex;
        float rest;
        float bend;
    };
    // The bend weight is (height / 4) squared and the rest weight is what remains to 1. Height 2
    // gives 0.25 and 0.75, height 1 gives 0.0625 and 0.9375. Vertex 3 also lies off the trunk at x
    // = 1, which makes no difference.
    for (const Case& c : {Case{0, 1.0f, 0.0f}, Case{1, 0.0f, 1.0f}, Case{2, 0.75f, 0.25f}, Case{3, 0.9375f, 0.0625f}})
    {
        EXPECT_FLOAT_EQ(w[c.vertex].weight[0], c.rest) << c.vertex;
        EXPECT_FLOAT_EQ(w[c.vertex].weight[1], c.bend) << c.vertex;
        EXPECT_EQ(w[c.vertex].bone[0], 0);
        EXPECT_EQ(w[c.vertex].bone[1], 1);
        EXPECT_EQ(w[c.vertex].bone[2], kUnusedBone);
    }
    auto* skin = static_cast<cTSkinExtension*>(crown.Model->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
    ASSERT_EQ(skin->m_BoneRecords.GetCount(), 2);
    EXPECT_EQ(skin->m_BoneRecords[1].boneIndex, 1u);
    EXPECT_EQ(skin->m_Bones.GetCount(), 2);

    bender->Start();
    EXPECT_EQ(bender->GetPlants().GetCount(), 1) << "a second activation makes no second set of bones";
}

TEST_F(PlantBenderTest, CalmAirStandsStraightAndTheWindLeansTheTopItsWay)
{
    // A zero in either argument gives exactly the identity, so no tolerance is needed.
    EXPECT_EQ(cPlantBender::BendMatrix(0.0f, tVec3{0.8f, 0.3f, 0}), tMatrix4::Identity);
    EXPECT_EQ(cPlantBender::BendMatrix(2.0f, tVec3{0, 0, 0}), tMatrix4::Identity);
    const tMatrix4 leaning = cPlantBender::BendMatrix(1.0f, tVec3{0.5f, 0, 0});
    // The up axis turns towards +X: a point on the trunk's axis moves downwind.
    EXPECT_GT(leaning.m[8], 0.0f);
    // Elements 8 to 10 are the up axis. Its length stays 1: the plant turns without being
    // stretched.
    EXPECT_NEAR(leaning.m[8] * leaning.m[8] + leaning.m[9] * leaning.m[9] + leaning.m[10] * leaning.m[10], 1.0f, 1e-5f);
}

TEST_F(PlantBenderTest, PinesAtOneXSwayInStepOthersOutOfStepAndInactiveOnesFreeze)
{
    cPlantBender* a = MakePine(10.0f);
    cPlantBender* b = MakePine(10.0f);
    cPlantBender* c = MakePine(13.0f);
    // The time is set before the hooks run and is the same for all three, so only x can make their
    // bends differ.
    m_Weather.SetActTime(3.0f);
    for (cPlantBender* bender : {a, b, c})
        bender->ComponentHook();
    // Kept by value, because the bone is compared with it again after the time has moved on.
    const tMatrix4 bendA = a->GetPlants()[0].BendBone->GetLocalMatrix();
    EXPECT_EQ(bendA, b->GetPlants()[0].BendBone->GetLocalMatrix());
    EXPECT_NE(bendA, c->GetPlants()[0].BendBone->GetLocalMatrix());
    EXPECT_NE(bendA, tMatrix4::Identity);
    // The root bone stays at rest, which holds the foot of the plant still while the bend bone
    // moves the top.
    EXPECT_EQ(a->GetPlants()[0].RootBone->GetLocalMatrix(), tMatrix4::Identity);

    // An inactive plant keeps its last bend at the new time; it does not spring back upright.
    a->SetActive(false);
    m_Weather.SetActTime(7.0f);
    a->ComponentHook();
    EXPECT_EQ(a->GetPlants()[0].BendBone->GetLocalMatrix(), bendA);
}
