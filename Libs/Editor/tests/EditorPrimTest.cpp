#include "Libs/Editor/Views/EditorPrim.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
class EditorPrimTest : public EngineFixture
{
protected:
    static const tTriangleSet& DrawRange(const cTModel& model) { return model.m_TriangleSets->GetElements()[0]; }
    static const tVec3* Positions(const cTModel& model) { return model.m_Streams.GetPositions(0)->GetElements(); }
    static const tTriangleIndices* Lines(const cTModel& model) { return model.m_Triangles->GetElements(); }
    static void ExpectLine(const tTriangleIndices& line, uint16_t a, uint16_t b)
    {
        EXPECT_EQ(line.vertex[0], a);
        EXPECT_EQ(line.vertex[1], b);
        EXPECT_EQ(line.vertex[2], 0);
    }
    static tMatrix4 Moved(float x)
    {
        return tMatrix4::FromTranslationRotationScale(tVec3(x, 0, 0), tQuat::Identity, tVec3::One);
    }
    int Submitted(const EditorPrim& prim, const tRefPtr<cTModel>& model)
    {
        m_Render.ClearCalls();
        const_cast<EditorPrim&>(prim).Draw();
        return CountSubmitted(model.Get());
    }
};

TEST_F(EditorPrimTest, TheAxisDrawsThreeColouredSegmentsOfItsSize)
{
    EditorPrimAxis axis;
    const cTModel& model = *axis.GetModel();
    EXPECT_STREQ(model.GetName().GetText(), "EditorPrimAxis");
    EXPECT_EQ(GetPrimitiveKind(model), kPrimitiveLineList);
    EXPECT_EQ(model.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(model.GetParent(), axis.GetRoot().Get());
    axis.m_Size = 2.0f;
    axis.SetMatrix(Moved(5));
    EXPECT_EQ(model.GetLocalMatrix(), tMatrix4::Identity) << "the transform waits for Update";
    axis.Update();
    EXPECT_EQ(model.GetLocalMatrix(), Moved(5));
    const tVec3 positions[6] = {tVec3(), tVec3(2, 0, 0), tVec3(), tVec3(0, 2, 0), tVec3(), tVec3(0, 0, 2)};
    const tColor colours[6] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Positions(model)[i], positions[i]) << i;
        EXPECT_EQ(model.m_Streams.GetColors(0)->GetElements()[i], colours[i]) << i;
    }
    for (uint16_t i = 0; i < 3; ++i)
        ExpectLine(Lines(model)[i], uint16_t(2 * i), uint16_t(2 * i + 1));
    EXPECT_EQ(DrawRange(model).vertexCount, 6u);
    EXPECT_EQ(DrawRange(model).triangleCount, 3u);
    EXPECT_EQ(Submitted(axis, axis.GetModel()), 1);
}

TEST_F(EditorPrimTest, AFreshCircleIsATriangleWhoseFirstPointIsAThirdOfPiFromY)
{
    EditorPrimCircle circle;
    circle.Update();
    const cTModel& model = *circle.GetModel();
    EXPECT_STREQ(model.GetName().GetText(), "EditorPrimCircle");
    EXPECT_EQ(model.m_Streams.GetColors(0), nullptr) << "the model's colour colours every line";
    EXPECT_EQ(model.GetColor(), 0xFFFFFFFFu);
    const float third = float(std::numbers::pi / 3.0);
    EXPECT_NEAR(Positions(model)[0].x, std::sin(third), 1e-6f);
    EXPECT_NEAR(Positions(model)[0].y, std::cos(third), 1e-6f);
    EXPECT_NEAR(Positions(model)[1].x, 0.0f, 1e-6f);
    EXPECT_NEAR(Positions(model)[1].y, -1.0f, 1e-6f);
    ExpectLine(Lines(model)[0], 0, 1);
    ExpectLine(Lines(model)[1], 1, 2);
    ExpectLine(Lines(model)[2], 2, 0);
    EXPECT_EQ(DrawRange(model).vertexCount, 3u);
    EXPECT_EQ(DrawRange(model).triangleCount, 3u);
}

TEST_F(EditorPrimTest, TheCircleStepsItsAngleInSinglePrecision)
{
    EditorPrimCircle circle;
    circle.m_Segments = 64;
    circle.m_Radius = 1000.0f;
    circle.Update();
    const float step = float(2.0 * std::numbers::pi) / 64.0f;
    float angle = step * 0.5f;
    for (int32_t i = 0; i < 64; ++i)
    {
        ASSERT_EQ(Positions(*circle.GetModel())[i], tVec3(1000.0f * std::sin(angle), 1000.0f * std::cos(angle), 0.0f))
            << i;
        angle += step;
    }
}

TEST_F(EditorPrimTest, CircleBuffersOnlyGrowAndNoSegmentDrawsNothing)
{
    EditorPrimCircle circle;
    circle.m_Colour = 0x80FF0000u;
    circle.SetMatrix(Moved(3));
    circle.Update();
    const cTModel* triangle = circle.GetModel().Get();
    struct tCircleCase
    {
        int32_t segments;
        bool rebuilt;
        uint32_t drawn;
        int submitted;
    };
    const tCircleCase cases[] = {
        {64, true, 64, 1},
        {8, false, 8, 1},
        {64, false, 64, 1},
        {0, false, 0, 0},
        {-5, false, 0, 0},
        {EditorPrimCircle::kMaxSegments + 1, false, 0, 0},
        {EditorPrimCircle::kMaxSegments + 7, false, 0, 0},
    };
    const cTModel* previous = triangle;
    for (const tCircleCase& c : cases)
    {
        SCOPED_TRACE(c.segments);
        circle.m_Segments = c.segments;
        circle.Update();
        const cTModel& model = *circle.GetModel();
        EXPECT_EQ(&model != previous, c.rebuilt);
        previous = &model;
        EXPECT_EQ(DrawRange(model).triangleCount, c.drawn);
        EXPECT_EQ(DrawRange(model).vertexCount, c.drawn);
        EXPECT_EQ(Submitted(circle, circle.GetModel()), c.submitted);
        EXPECT_EQ(model.GetColor(), 0x80FF0000u);
        EXPECT_EQ(model.GetLocalMatrix(), Moved(3));
        EXPECT_EQ(model.GetParent(), circle.GetRoot().Get());
        if (c.drawn > 0)
            ExpectLine(Lines(model)[c.drawn - 1], uint16_t(c.drawn - 1), 0);
    }
    EXPECT_EQ(circle.GetRoot()->GetChildren().GetCount(), 1) << "the old model left the root";
    EXPECT_EQ(m_Reports.size(), 1u) << "too many segments are reported once";
}

TEST_F(EditorPrimTest, LinesKeepTheirCornersAndDrawNothingOnceCleared)
{
    EditorPrimLines lines;
    EXPECT_EQ(Submitted(lines, lines.GetModel()), 0) << "nothing drawn before the first line";
    const tVec3 corners[4] = {tVec3(0, 0, 0), tVec3(4, 0, 0), tVec3(4, 2, 0), tVec3(0, 2, 0)};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(
            lines.AddLine(corners[i], corners[(i + 1) % 4], 0xFF000000u + uint32_t(i), 0xFF100000u + uint32_t(i)));
    lines.SetMatrix(Moved(1));
    lines.Update();
    const cTModel* first = lines.GetModel().Get();
    EXPECT_EQ(first->m_Streams.GetColors(0)->GetElements()[7], 0xFF100003u);
    EXPECT_EQ(Positions(*first)[5], corners[3]);
    ExpectLine(Lines(*first)[3], 6, 7);
    EXPECT_EQ(DrawRange(*first).vertexCount, 8u);
    EXPECT_EQ(DrawRange(*first).triangleCount, 4u);
    EXPECT_EQ(first->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(first->GetLocalMatrix(), Moved(1));
    EXPECT_EQ(Submitted(lines, lines.GetModel()), 1);

    lines.Clear();
    lines.AddLine(corners[0], corners[1], 1, 2);
    lines.Update();
    EXPECT_EQ(lines.GetModel().Get(), first) << "fewer lines keep the buffers";
    lines.Clear();
    lines.Update();
    EXPECT_EQ(DrawRange(*lines.GetModel()).triangleCount, 0u);
    EXPECT_EQ(Submitted(lines, lines.GetModel()), 0);
}

TEST_F(EditorPrimTest, LinesPastSixteenBitIndicesAreRefusedAndReportedOnce)
{
    EditorPrimLines lines;
    for (int32_t i = 0; i < 32768; ++i)
        ASSERT_TRUE(lines.AddLine(tVec3(), tVec3(1, 1, 1), 0, 0)) << i;
    EXPECT_FALSE(lines.AddLine(tVec3(), tVec3(1, 1, 1), 0, 0));
    EXPECT_FALSE(lines.AddLine(tVec3(), tVec3(1, 1, 1), 0, 0));
    EXPECT_EQ(lines.GetLineCount(), 32768);
    EXPECT_EQ(m_Reports.size(), 1u);
    lines.Update();
    ExpectLine(Lines(*lines.GetModel())[32767], 65534, 65535);
}

TEST_F(EditorPrimTest, QueuedPrimitivesAreDrawnOnceInTheirPassOfTheNextFrame)
{
    cTViewport viewport;
    cEditorCtrl ctrl;
    EditorPrimCircle circle;
    circle.Update();
    EXPECT_FALSE(ctrl.QueueDrawable(1, &circle)) << "an inactive control draws no frame to empty its queue";
    ctrl.SetGameViewport(&viewport);
    ctrl.Activate();
    ASSERT_TRUE(ctrl.QueueDrawable(1, &circle));
    m_Render.ClearCalls();
    ctrl.Render();
    EXPECT_EQ(CountSubmitted(circle.GetModel().Get()), 1);
    // Pass 2 is the game viewport's view; the circle is drawn inside it.
    const auto& calls = m_Render.GetCalls();
    int views = 0;
    bool inGameView = false;
    for (const auto& call : calls)
    {
        if (call.name == "BeginView")
            inGameView = ++views == 3 && call.target == &viewport;
        if (call.name == "SubmitModel" && call.target == circle.GetModel().Get())
        {
            EXPECT_TRUE(inGameView);
        }
    }
    EXPECT_EQ(views, 5);
    m_Render.ClearCalls();
    ctrl.Render();
    EXPECT_EQ(CountSubmitted(circle.GetModel().Get()), 0) << "not queued again";

    {
        EditorPrimLines dying;
        dying.AddLine(tVec3(), tVec3(1, 0, 0), 0, 0);
        dying.Update();
        ctrl.QueueDrawable(2, &dying);
        EXPECT_EQ(ctrl.GetQueuedCount(), 1);
    }
    EXPECT_EQ(ctrl.GetQueuedCount(), 0) << "a dying primitive leaves the queue";
}
} // namespace
} // namespace EditorTest
