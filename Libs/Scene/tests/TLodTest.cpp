/*
 * Checks two extensions that rework a model on every update. The level-of-detail one swaps the
 * model's triangle sets and edge list according to a distance, and the glow one makes texture
 * coordinates from the view. Both are attached to a finished model, because attaching sets their
 * flags, and are then driven by calling Update directly. The detail tests steer the distance
 * through the engine's scale and bias; the glow tests need a window, a camera and a begun view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/Viewport.h"
#include "Libs/Scene/tests/SceneGraphTest.h"

namespace SceneTest
{
namespace
{
class LodTest : public SceneGraphTest
{
protected:
    // A model with three levels at distances 0, 100 and 300, each with its edge list. Outside any view
    // the model's view distance is 0, so with scale 1 the detail distance is the bias.
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_Model = MakeBoxedModel("ship");
        m_Lod = MakeNamed<cTLODExtension>("lod");
        for (float distance : {0.0f, 100.0f, 300.0f})
        {
            tRefPtr<cTTrisetBuffer> level = MakeNamed<cTTrisetBuffer>("level");
            // The level count is read before AddLevel raises it, so it is the index the new level
            // will get: 0, 1, then 2. The array holds plain pointers for comparison and owns
            // nothing.
            m_Levels[m_Lod->GetLevelCount()] = level.Get();
            m_Lod->AddLevel(level, distance);
            m_Lod->AddEdgeList(MakeNamed<cTEdgeBuffer>("edges"));
        }
        m_Model->m_TriangleSets = m_Levels[0];
        m_Model->m_SecondReference = m_Lod->m_EdgeLists[0];
        // Attached after its levels were added, since an extension attached without levels gets no
        // flags.
        m_Model->AddExtension(m_Lod);
        g_Engine->m_ModelDetailScale = 1.0f;
    }

    // Sets the distance through the bias, runs one update and returns the level chosen. The level
    // is kept between calls, so a result depends on the calls before it.
    int32_t UpdateAt(float d)
    {
        g_Engine->m_ModelDetailBias = d;
        m_Lod->Update();
        return m_Lod->GetCurrentLevel();
    }

    tRefPtr<cTModel> m_Model;
    tRefPtr<cTLODExtension> m_Lod;
    cTTrisetBuffer* m_Levels[3] = {};
};

// The order of the cases matters. Distance 100 gives level 1 when coming from level 0, because a
// tie is enough to climb. Coming from level 2 it gives level 0: 300 and then 100 are not below
// 100, so both levels are passed.
TEST_F(LodTest, LevelsSwitchByDistanceWithTiesDependingOnDirection)
{
    struct Case
    {
        float d;
        int32_t level;
    };
    // From level 0 a tie walks up; from level 2 a level is passed on the way down while its distance
    // is not below d.
    for (const Case& c : {Case{50, 0}, Case{100, 1}, Case{250, 1}, Case{300, 2}, Case{100, 0}, Case{299, 1}})
    {
        EXPECT_EQ(UpdateAt(c.d), c.level) << c.d;
        EXPECT_EQ(m_Model->m_TriangleSets.Get(), m_Levels[c.level]) << c.d;
        EXPECT_EQ(m_Model->m_SecondReference.Get(), m_Lod->m_EdgeLists[c.level]) << c.d;
    }
}

TEST_F(LodTest, DetachRestoresLevelZero)
{
    EXPECT_EQ(m_Lod->m_Flags, kExtensionUndoOnDetach | kExtensionActive | kExtensionEveryFrame);
    // Moves to level 2 first, so that the return to level 0 on removal can be seen.
    UpdateAt(300.0f);
    m_Model->RemoveExtension(m_Lod);
    EXPECT_EQ(m_Model->m_TriangleSets.Get(), m_Levels[0]);
    EXPECT_EQ(m_Model->m_SecondReference.Get(), m_Lod->m_EdgeLists[0]);
}

TEST_F(LodTest, ZeroScaleLeavesLevelZeroAndWalksHigherLevelsDownToTheBias)
{
    g_Engine->m_ModelDetailScale = 0.0f;
    // With scale 0 nothing climbs, although a bias of 1000 lies far beyond the last level's 300.
    EXPECT_EQ(UpdateAt(1000.0f), 0);
    g_Engine->m_ModelDetailScale = 1.0f;
    EXPECT_EQ(UpdateAt(300.0f), 2);
    g_Engine->m_ModelDetailScale = 0.0f;
    // Starts from level 2: its 300 is not below 150, so it is passed; level 1's 100 is below 150,
    // so the walk stops there.
    EXPECT_EQ(UpdateAt(150.0f), 1);
}

TEST_F(LodTest, OneLevelOrNoModelGetsNoFlags)
{
    tRefPtr<cTLODExtension> empty = MakeNamed<cTLODExtension>("empty");
    m_Model->AddExtension(empty);
    EXPECT_EQ(empty->m_Flags, 0u);
    tRefPtr<cTNode> node = MakeNamed<cTNode>("node");
    tRefPtr<cTLODExtension> onNode = MakeNamed<cTLODExtension>("onNode");
    // This extension has a single level and its owner is not a model, so attaching it turns
    // nothing on.
    onNode->AddLevel(MakeNamed<cTTrisetBuffer>("level"), 0.0f);
    node->AddExtension(onNode);
    EXPECT_EQ(onNode->m_Flags, 0u);
}

// Puts a two-vertex model with unit normals into a begun view.
class GlowTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        ASSERT_EQ(m_Render.OpenWindow(1, 2), 1);
        m_Camera = MakeNamed<cTCamera>("camera");
        m_Viewport.SetCamera(m_Camera);
        // The camera is set before the view begins. The renderer is handed the viewport's address,
        // which is why the viewport is a member and not a local of SetUp.
        m_Render.BeginView(&m_Viewport);
        m_Model = MakeNamed<cTModel>("PLANETHALO");
        // No texture coordinates are asked for, so the ones found later must come from the
        // extension.
        m_Model->CreateBuffers(2, 0, 0, 0, kBufferPositions | kBufferNormals | kBufferColors);
        tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock();
        positions[0] = tVec3(0.0f, -1.0f, 0.0f);
        positions[1] = tVec3(1.0f, 0.0f, 0.0f);
        m_Model->m_Streams.GetPositions(0)->Unlock();
        tVec3* normals = m_Model->m_Streams.GetNormals(0)->Lock();
        normals[0] = tVec3(0.0f, -1.0f, 0.0f);
        normals[1] = tVec3(1.0f, 0.0f, 0.0f);
        m_Model->m_Streams.GetNormals(0)->Unlock();
    }

    tRefPtr<cTCamera> m_Camera;
    cTViewport m_Viewport;
    tRefPtr<cTModel> m_Model;
};

TEST_F(GlowTest, FirstUpdateMakesFiniteTextureCoordinatesEvenStraightAhead)
{
    tRefPtr<cTGlowExtension> glow = MakeNamed<cTGlowExtension>("glow");
    m_Model->AddExtension(glow);
    EXPECT_EQ(glow->m_Flags, kExtensionUndoOnDetach | kExtensionActive | kExtensionEveryFrame);
    // Attaching has already removed the colours, while the texture coordinates wait for the first
    // Update.
    EXPECT_TRUE(m_Model->m_Streams.colors.IsEmpty());
    ASSERT_EQ(m_Model->m_Streams.GetTexCoords(0), nullptr);

    // The model straight ahead of the camera, on its view axis.
    for (const tMatrix4& place : {Translation(0.0f, 0.0f, 10.0f), Translation(0.0f, 10.0f, 0.0f), tMatrix4::Identity})
    {
        // The last place is the identity, which leaves the model at the origin with no offset to
        // take a direction from. Dividing by that zero length would give values that are not
        // finite.
        m_Model->SetLocalMatrix(place);
        glow->Update();
        cTVector2Buffer* texCoords = m_Model->m_Streams.GetTexCoords(0);
        ASSERT_NE(texCoords, nullptr);
        ASSERT_EQ(texCoords->GetCount(), 2);
        const tVec2* uv = texCoords->GetElements();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(std::isfinite(uv[i].x) && std::isfinite(uv[i].y));
            EXPECT_GE(uv[i].x, 0.0f);
            EXPECT_LE(uv[i].x, 1.0f);
            EXPECT_GE(uv[i].y, 0.0f);
            EXPECT_LE(uv[i].y, 1.0f);
        }
    }
}
} // namespace
} // namespace SceneTest
