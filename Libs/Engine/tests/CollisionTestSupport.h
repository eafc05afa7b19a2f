// What the collision, line-batch and ray tests share: a running engine with the scene classes and the
// recording renderer, and builders for small model trees made in code.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/tests/RecordingRender.h"

namespace CollisionTest
{
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
        m_Render.ClearCalls();
    }
    void TearDown() override { StopEngine(); }

    template <typename T>
    static tRefPtr<T> MakeNamed(const char* name)
    {
        tRefPtr<T> object = new T();
        object->Register();
        object->SetName(name);
        return object;
    }

    // A model with these positions and triangles in one set, its box spanning the positions.
    static tRefPtr<cTModel> MakeMesh(const char* name, const std::vector<tVec3>& positions,
                                     const std::vector<tTriangleIndices>& triangles)
    {
        tRefPtr<cTModel> model = MakeNamed<cTModel>(name);
        model->CreateBuffers(int32_t(positions.size()), 0, int32_t(triangles.size()), 1,
                             kBufferPositions | kBufferTriangles | kBufferTriangleSets);
        tBoundingBox box;
        if (tVec3* data = model->m_Streams.GetPositions(0)->Lock())
        {
            for (size_t i = 0; i < positions.size(); ++i)
            {
                data[i] = positions[i];
                box.AddPoint(positions[i]);
            }
            model->m_Streams.GetPositions(0)->Unlock();
        }
        if (tTriangleIndices* data = model->m_Triangles->Lock())
        {
            for (size_t i = 0; i < triangles.size(); ++i)
                data[i] = triangles[i];
            model->m_Triangles->Unlock();
        }
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        return model;
    }

    // The unit square in the plane x = 0 (y and z from -1 to 1), facing -x: a ray along +x hits it.
    static tRefPtr<cTModel> MakeWall(const char* name)
    {
        return MakeMesh(name,
                        {tVec3(0, -1, -1), tVec3(0, 1, -1), tVec3(0, 1, 1), tVec3(0, -1, 1)},
                        {tTriangleIndices{{0, 2, 1}}, tTriangleIndices{{0, 3, 2}}});
    }

    static tMatrix4 Translation(float x, float y, float z)
    {
        return tMatrix4::FromTranslationRotationScale(tVec3(x, y, z), tQuat::Identity, tVec3::One);
    }

    cRecordingRender m_Render;
};

inline void ExpectVecNear(const tVec3& actual, const tVec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace CollisionTest
