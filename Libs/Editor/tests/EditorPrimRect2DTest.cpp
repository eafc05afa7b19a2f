/*
 * Checks the screen rectangle: its hit test on points of the view and the line model that draws
 * its outline. Corners are given in view units, 0 .. 1 with y down, while the model holds device
 * units, -1 .. 1 with y up. HitTest answers from the corner fields as they stand; the model takes
 * them over in Update, which therefore comes before the positions are read.
 */
#include "Libs/Editor/Views/EditorPrimRect2D.h"

#include <gtest/gtest.h>

#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
using EditorPrimRect2DTest = EngineFixture;

// Corners given from the lower right to the upper left still span the rectangle between them; the edges
// count as inside; a rectangle of zero width is its vertical line.
TEST_F(EditorPrimRect2DTest, PointsOnOrInsideTheCornersSpanAreHitWhateverTheCornersOrder)
{
    // Besides the two given corners a mixed one is tried as well: (0.8, 0.3) takes x from the
    // second corner and y from the first.
    const struct
    {
        float x0, y0, x1, y1;
        tVec2 point;
        bool inside;
    } cases[] = {
        {0.8f, 0.7f, 0.2f, 0.3f, tVec2(0.5f, 0.5f), true},   {0.8f, 0.7f, 0.2f, 0.3f, tVec2(0.2f, 0.3f), true},
        {0.8f, 0.7f, 0.2f, 0.3f, tVec2(0.8f, 0.7f), true},   {0.8f, 0.7f, 0.2f, 0.3f, tVec2(0.1f, 0.5f), false},
        {0.8f, 0.7f, 0.2f, 0.3f, tVec2(0.5f, 0.71f), false}, {0.2f, 0.3f, 0.8f, 0.7f, tVec2(0.8f, 0.3f), true},
        {0.4f, 0.2f, 0.4f, 0.6f, tVec2(0.4f, 0.4f), true},   {0.4f, 0.2f, 0.4f, 0.6f, tVec2(0.4f, 0.6f), true},
        {0.4f, 0.2f, 0.4f, 0.6f, tVec2(0.41f, 0.4f), false}, {0.4f, 0.2f, 0.4f, 0.6f, tVec2(0.4f, 0.61f), false},
    };
    EditorPrimRect2D rect;
    for (const auto& c : cases)
    {
        rect.m_X0 = c.x0;
        rect.m_Y0 = c.y0;
        rect.m_X1 = c.x1;
        rect.m_Y1 = c.y1;
        EXPECT_EQ(rect.HitTest(c.point), c.inside)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " at " << c.point.x << "," << c.point.y;
    }
}

// Made and updated once, the outline runs around the whole view in device units (y up), four closed lines.
TEST_F(EditorPrimRect2DTest, TheOutlineRunsAlongTheViewsBorderAfterConstructionAndFlipsTheVerticalAxis)
{
    EditorPrimRect2D rect;
    const cTModel& model = *rect.GetModel();
    EXPECT_STREQ(model.GetName().GetText(), "EditorPrimRect2D");
    EXPECT_EQ(GetPrimitiveKind(model), kPrimitiveLineList);
    EXPECT_EQ(model.GetParent(), rect.GetRoot().Get());
    const tTriangleSet& range = model.m_TriangleSets->GetElements()[0];
    EXPECT_EQ(range.vertexCount, 4u);
    EXPECT_EQ(range.triangleCount, 4u);
    for (uint16_t i = 0; i < 4; ++i)
    {
        const tTriangleIndices& line = model.m_Triangles->GetElements()[i];
        EXPECT_EQ(line.vertex[0], i);
        EXPECT_EQ(line.vertex[1], (i + 1) % 4);
    }
    rect.Update();
    const tVec3 border[4] = {tVec3(-1, 1, 1), tVec3(1, 1, 1), tVec3(1, -1, 1), tVec3(-1, -1, 1)};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(model.m_Streams.GetPositions(0)->GetElements()[i], border[i]) << i;
    EXPECT_EQ(model.GetColor(), 0xFFFFFFFFu);

    rect.m_X0 = 0.8f;
    rect.m_Y0 = 0.7f;
    rect.m_X1 = 0.2f;
    rect.m_Y1 = 0.25f;
    rect.m_Colour = 0xFF00FF00u;
    rect.Update();
    // x becomes 2x - 1 and y becomes 1 - 2y: 0.8 gives 0.6, 0.7 gives -0.4 and 0.25 gives 0.5. The
    // vertices keep the corners' given order, from (x0, y0) over (x1, y0), so a reversed rectangle
    // is not sorted before drawing.
    const tVec3 dragged[4] = {tVec3(0.6f, -0.4f, 1), tVec3(-0.6f, -0.4f, 1), tVec3(-0.6f, 0.5f, 1),
                              tVec3(0.6f, 0.5f, 1)};
    for (int32_t i = 0; i < 4; ++i)
    {
        const tVec3& p = model.m_Streams.GetPositions(0)->GetElements()[i];
        EXPECT_NEAR(p.x, dragged[i].x, 1e-6f) << i;
        EXPECT_NEAR(p.y, dragged[i].y, 1e-6f) << i;
        EXPECT_EQ(p.z, 1.0f) << i;
    }
    EXPECT_EQ(model.GetColor(), 0xFF00FF00u);
    // Earlier calls are dropped so that the count covers this one Draw.
    m_Render.ClearCalls();
    rect.Draw();
    EXPECT_EQ(CountSubmitted(&model), 1);
}
} // namespace
} // namespace EditorTest
