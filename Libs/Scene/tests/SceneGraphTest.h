// The fixture of the scene-graph tests: a running engine with the real scene classes as its indexed
// ones and the recording renderer installed, plus builders for nodes, groups and boxed models.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

namespace SceneTest
{
class SceneGraphTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Manager().SetEngineClasses(tEngineClasses::FindRegistered());
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
        m_Render.ClearCalls();
    }

    // A model whose positions carry the box from -1 to 1 on every axis.
    static tRefPtr<cTModel> MakeBoxedModel(const cString& name)
    {
        tRefPtr<cTModel> model = MakeNamed<cTModel>(name);
        model->CreateBuffers(8, 0, 0, 0, kBufferPositions);
        tBoundingBox box;
        box.AddPoint(tVec3(-1.0f, -1.0f, -1.0f));
        box.AddPoint(tVec3(1.0f, 1.0f, 1.0f));
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        return model;
    }

    static tMatrix4 Translation(float x, float y, float z)
    {
        tMatrix4 m = tMatrix4::Identity;
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }

    int CountCalls(const std::string& name) const
    {
        const auto& calls = m_Render.GetCalls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.name == name; }));
    }
    bool Submitted(const cTModel* model) const
    {
        const auto& calls = m_Render.GetCalls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& call) { return call.name == "SubmitModel" && call.target == model; });
    }

    cRecordingRender m_Render;
};

inline void ExpectMatrixNear(const tMatrix4& actual, const tMatrix4& expected, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}
} // namespace SceneTest
