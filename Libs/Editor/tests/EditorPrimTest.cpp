/*
 * Checks the editor's drawable primitives by reading back the vertex, index and range data of
 * their models and by counting what a draw submits. The tests follow one cycle: set a primitive's
 * fields or matrix, call Update to carry them into the model, then read the buffers, draw or pick.
 * Update may replace the model when it needs larger buffers, so pointers into a model hold only
 * until an Update that enlarges it. The first fixture covers axis, circle, line lists and the
 * control's draw queue, the second the solid shapes, brackets, grid and screen axis.
 */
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
    // Lines are stored in triangle records, with two indices used and the third left at 0.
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
    // Forgets earlier calls first, so the result counts this draw alone.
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
    // Every segment has its own start at the origin, because colours are stored per vertex and one
    // shared point could not be red, green and blue at once.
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
    // With nothing set the circle has three segments and radius 1. Its points start half a step
    // from the y axis, at pi / 3, and go on in steps of 2 pi / 3, so the second lies at pi, which
    // is (0, -1).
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
    // The expected angle is summed up in float, step by step, because the comparison below is
    // exact: i * step could round differently and miss a point by a last digit.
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
    // The circle starts with three segments, so 64 needs a new model. Going down to 8 and back up
    // to 64 fits the buffers it has, and counts of zero, below zero or above kMaxSegments leave
    // the model in place with an empty range.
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
    // Two of the counts in the table are too large, yet only one report may come of them.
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
    // 32768 lines take 65536 vertices, which uses up the 16-bit indices 0 to 65535; one more line
    // would need index 65536.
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
    // The counter starts at 1, so the third BeginView is pass 2 counted from 0. The flag is
    // recomputed at each BeginView, so it is true only between that one and the next.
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
        // The scope ends the primitive's life before the last check. The queue is given a plain
        // pointer, so its entry has to go with the primitive, or a later frame would draw a dead
        // object.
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

namespace EditorTest
{
namespace
{
class EditorShapeTest : public EngineFixture
{
protected:
    static const tVec3* Points(const tRefPtr<cTModel>& model) { return model->m_Streams.GetPositions(0)->GetElements(); }
    static const tTriangleIndices* Indices(const tRefPtr<cTModel>& model) { return model->m_Triangles->GetElements(); }
    static const tTriangleSet& Range(const tRefPtr<cTModel>& model) { return model->m_TriangleSets->GetElements()[0]; }
    static void ExpectIndices(const tTriangleIndices& t, uint16_t a, uint16_t b, uint16_t c, int32_t at)
    {
        EXPECT_EQ(t.vertex[0], a) << at;
        EXPECT_EQ(t.vertex[1], b) << at;
        EXPECT_EQ(t.vertex[2], c) << at;
    }
};

TEST_F(EditorShapeTest, TheBracketsMarkAQuarterOfEachEdgeFromEachCorner)
{
    EditorPrimBBox box;
    EXPECT_STREQ(box.GetModel()->GetName().GetText(), "EditorPrimBBox");
    EXPECT_EQ(GetPrimitiveKind(*box.GetModel()), kPrimitiveLineList);
    box.m_Size = tVec3(2, 4, 6);
    box.m_Colour = 0xFF123456u;
    box.Update();
    const tVec3* p = Points(box.GetModel());
    const tVec3 corners[8] = {tVec3(1, 2, 3),   tVec3(1, 2, -3),  tVec3(-1, 2, -3), tVec3(-1, 2, 3),
                              tVec3(1, -2, 3),  tVec3(1, -2, -3), tVec3(-1, -2, -3), tVec3(-1, -2, 3)};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], corners[i]) << i;
    // Edge e has its two bracket ends at 8 + 2e and 9 + 2e, after the eight corners. Edge 0 runs
    // from z = 3 to z = -3, a length of 6, so a quarter is 1.5 and the ends lie at 1.5 and -1.5.
    EXPECT_EQ(p[8], tVec3(1, 2, 1.5f)) << "a quarter from c0 towards c1";
    EXPECT_EQ(p[9], tVec3(1, 2, -1.5f)) << "a quarter from c1 towards c0";
    // Edge 8 joins c0 and c4.
    EXPECT_EQ(p[24], tVec3(1, 1, 3));
    ExpectIndices(Indices(box.GetModel())[0], 0, 8, 0, 0);
    ExpectIndices(Indices(box.GetModel())[1], 9, 1, 0, 1);
    ExpectIndices(Indices(box.GetModel())[23], 31, 7, 0, 23);
    EXPECT_EQ(Range(box.GetModel()).vertexCount, 32u);
    EXPECT_EQ(Range(box.GetModel()).triangleCount, 24u);
    EXPECT_EQ(box.GetModel()->GetColor(), 0xFF123456u);
    EditorHit hit;
    EXPECT_FALSE(box.Pick(hit, EditorRay{tVec3(0, 0, 10), tVec3(0, 0, -1)})) << "brackets are not picked";
}

TEST_F(EditorShapeTest, AConesModelOnlyGrowsAndItsRingStartsHalfAStepFromY)
{
    EditorPrimCone cone;
    EXPECT_STREQ(cone.GetModel()->GetName().GetText(), "EditorPrimCone");
    struct tConeCase
    {
        int32_t segments;
        bool replaced;
        int32_t capacity;
    };
    // The vertices number 3n + 1: 49 for 16 segments and 97 for 32. Back at 16 the model keeps
    // room for 97, and the range alone limits the drawing to 49.
    const tConeCase cases[] = {{16, true, 49}, {32, true, 97}, {16, false, 97}};
    for (const tConeCase& c : cases)
    {
        const cTModel* before = cone.GetModel().Get();
        cone.m_Segments = c.segments;
        cone.Update();
        EXPECT_EQ(cone.GetModel().Get() != before, c.replaced) << c.segments;
        EXPECT_EQ(cone.GetModel()->m_Streams.GetPositions(0)->GetCount(), c.capacity) << c.segments;
        EXPECT_EQ(cone.GetModel()->GetParent(), cone.GetRoot().Get());
        EXPECT_EQ(Range(cone.GetModel()).vertexCount, uint32_t(3 * c.segments + 1));
        EXPECT_EQ(Range(cone.GetModel()).triangleCount, uint32_t(2 * c.segments));
    }
    EXPECT_EQ(cone.GetRoot()->GetModels().GetCount(), 1) << "the old model left the group";
    const int32_t n = 16;
    // The vertices come in blocks of n: the apex repeated from 0, the ring for the side from n,
    // the same ring for the base from 2n, and then the base centre at 3n. The ring is there twice
    // because side and base have different normals.
    const tVec3* p = Points(cone.GetModel());
    const tVec3* normals = cone.GetModel()->m_Streams.GetNormals(0)->GetElements();
    // Half a step, as 16 segments make a step of 2 pi / 16. Starting there keeps the ring off the
    // y axis: the nearest points are sin(pi / 16), about 0.195, away from it.
    const float a0 = float(std::numbers::pi / 16.0);
    EXPECT_EQ(p[0], tVec3(0, 0, -0.5f)) << "apex";
    EXPECT_NEAR(p[n].x, std::sin(a0), 1e-6f);
    EXPECT_NEAR(p[n].y, std::cos(a0), 1e-6f);
    EXPECT_EQ(p[n].z, 0.5f);
    EXPECT_EQ(normals[n].z, 0.0f) << "side normals are horizontal";
    EXPECT_EQ(normals[2 * n], tVec3(0, 0, -1));
    EXPECT_EQ(p[3 * n], tVec3(0, 0, 0.5f)) << "base centre";
    for (int32_t i = n; i < 2 * n; ++i)
        EXPECT_GT(std::fabs(p[i].x), 1e-3f) << "no ring point on the y axis";
    ExpectIndices(Indices(cone.GetModel())[0], n, n + 1, 0, 0);
    // The last side triangle goes back to the ring's first point, n, since the next number, 2n,
    // already belongs to the base ring; the last base triangle returns to 2n in the same way.
    ExpectIndices(Indices(cone.GetModel())[n - 1], 2 * n - 1, n, n - 1, n - 1);
    ExpectIndices(Indices(cone.GetModel())[n], 3 * n, 2 * n + 1, 2 * n, n);
    ExpectIndices(Indices(cone.GetModel())[2 * n - 1], 3 * n, 2 * n, 3 * n - 1, 2 * n - 1);
    EditorHit hit;
    EXPECT_TRUE(cone.Pick(hit, EditorRay{tVec3(0, 0, 10), tVec3(0, 0, -1)})) << "the base is wound to face +z";
    EXPECT_NEAR(hit.Point.z, 0.5f, 1e-5f);
    // The apex lies at minus half the height and the base at plus half, so -2 puts them at 1 and
    // -1.
    cone.m_Height = -2.0f;
    cone.Update();
    EXPECT_EQ(Points(cone.GetModel())[0], tVec3(0, 0, 1)) << "a negative height mirrors the cone";
    EXPECT_EQ(Points(cone.GetModel())[3 * n], tVec3(0, 0, -1));
}

TEST_F(EditorShapeTest, TheBoxHasFourCornersAFaceAndIsPickedOnItsOutside)
{
    EditorPrimBox box;
    box.m_Size = tVec3(2, 4, 6);
    box.Update();
    const tVec3* p = Points(box.GetModel());
    const tVec3* normals = box.GetModel()->m_Streams.GetNormals(0)->GetElements();
    struct tFaceCase
    {
        int32_t first;
        tVec3 normal;
        tVec3 corner;
    };
    // Six faces with four vertices of their own make 24, so the two faces at an edge can carry
    // different normals. Face f starts at vertex 4f and its two triangles at 2f: index records 8
    // and 11 below belong to the faces at 16 and 20.
    const tFaceCase faces[] = {{0, tVec3(0, 0, 1), tVec3(1, 2, 3)},    {4, tVec3(0, 0, -1), tVec3(-1, -2, -3)},
                               {8, tVec3(1, 0, 0), tVec3(1, 2, 3)},    {12, tVec3(-1, 0, 0), tVec3(-1, 2, 3)},
                               {16, tVec3(0, 1, 0), tVec3(1, 2, 3)},   {20, tVec3(0, -1, 0), tVec3(-1, -2, 3)}};
    for (const tFaceCase& f : faces)
    {
        EXPECT_EQ(p[f.first], f.corner) << f.first;
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(normals[f.first + i], f.normal) << f.first + i;
    }
    ExpectIndices(Indices(box.GetModel())[8], 18, 17, 16, 8);
    ExpectIndices(Indices(box.GetModel())[11], 23, 22, 20, 11);
    // Every face is turned outwards: a ray from outside along each axis meets the box.
    const EditorRay rays[] = {{tVec3(0, 0, 10), tVec3(0, 0, -1)},  {tVec3(0, 0, -10), tVec3(0, 0, 1)},
                              {tVec3(10, 0, 0), tVec3(-1, 0, 0)},  {tVec3(-10, 0, 0), tVec3(1, 0, 0)},
                              {tVec3(0, 10, 0), tVec3(0, -1, 0)},  {tVec3(0, -10, 0), tVec3(0, 1, 0)}};
    for (const EditorRay& ray : rays)
    {
        EditorHit hit;
        ASSERT_TRUE(box.Pick(hit, ray));
        EXPECT_EQ(hit.Normal, -ray.Direction);
    }
}

TEST_F(EditorShapeTest, TheGridStartsFromHalfItsCellsAndColoursItsCentreLines)
{
    EditorPrimGrid grid;
    struct tGridCase
    {
        int32_t cells;
        float width;
        float low, high;
    };
    // The first line lies half the cells, rounded down, to the low side: 10 cells of 0.1 start at
    // -5 * 0.1 = -0.5, and 3 cells of 1 start at -1 and end at 2. So line n / 2 passes through 0
    // also for an odd count.
    const tGridCase cases[] = {{10, 1.0f, -0.5f, 0.5f}, {3, 3.0f, -1.0f, 2.0f}};
    for (const tGridCase& c : cases)
    {
        grid.m_CellsX = grid.m_CellsY = c.cells;
        grid.m_Width = grid.m_Depth = c.width;
        grid.Update();
        const tRefPtr<cTModel>& model = grid.GetModel();
        const tVec3* p = Points(model);
        const int32_t n = c.cells;
        EXPECT_NEAR(p[0].x, c.low, 1e-6f) << n;
        EXPECT_NEAR(p[n].x, c.high, 1e-6f) << n;
        // The lines along y come first, with one end at 0 .. n and the other at n + 1 .. 2n + 1;
        // the lines of the other direction follow from 2(n + 1).
        EXPECT_NEAR(p[n + 1].y, c.high, 1e-6f) << n;
        EXPECT_EQ(Range(model).vertexCount, uint32_t(2 * (2 * n + 2)));
        EXPECT_EQ(Range(model).triangleCount, uint32_t(2 * n + 2));
        EXPECT_EQ(model->GetColor(), 0xFFFFFFFFu);
        const tColor* colours = model->m_Streams.GetColors(0)->GetElements();
        for (int32_t i = 0; i <= n; ++i)
        {
            // Summed cell by cell, the centre line may miss 0 by a rounding step.
            const bool centre = i == n / 2;
            EXPECT_EQ(std::fabs(p[i].x) < 1e-6f, centre) << n << " " << i;
            EXPECT_EQ(colours[i], centre ? 0x80FFFFFFu : 0x80C0C0C0u) << n << " " << i;
            EXPECT_EQ(colours[n + 1 + i], colours[i]);
            ExpectIndices(Indices(model)[i], uint16_t(i), uint16_t(n + 1 + i), 0, i);
        }
        EXPECT_NEAR(p[2 * (n + 1) + n / 2].y, 0.0f, 1e-6f) << "the y centre line";
        EXPECT_EQ(colours[2 * (n + 1) + n / 2], 0x80FFFFFFu);
    }
    EditorHit hit;
    EXPECT_FALSE(grid.Pick(hit, EditorRay{tVec3(0, 0, 10), tVec3(0, 0, -1)}));
}

TEST_F(EditorShapeTest, ThePlanePickAnswersOnlyInFrontOfTheRay)
{
    EditorPrimGrid grid;
    grid.SetMatrix(tMatrix4::FromTranslationRotationScale(tVec3(0, 0, 2), tQuat::Identity, tVec3::One));
    struct tPlaneCase
    {
        EditorRay ray;
        bool hit;
        tVec3 point;
        const char* what;
    };
    // The plane answers from both sides, unlike a triangle, but only from the ray's start onwards,
    // where a distance of 0 still counts.
    const tPlaneCase cases[] = {
        {{tVec3(1, 1, 2), tVec3(0, 0, -1)}, true, tVec3(1, 1, 2), "starting on the plane"},
        {{tVec3(1, 1, 5), tVec3(1, 0, 0)}, false, tVec3(), "parallel"},
        {{tVec3(1, 1, 5), tVec3(0, 0, 1)}, false, tVec3(), "running away"},
        {{tVec3(1, 1, -5), tVec3(0, 0, -1)}, false, tVec3(), "the plane behind"},
        {{tVec3(1, 1, 5), tVec3(0, 0, -1)}, true, tVec3(1, 1, 2), "from above"},
        {{tVec3(1, 1, -5), tVec3(0, 0, 1)}, true, tVec3(1, 1, 2), "from below"},
    };
    for (const tPlaneCase& c : cases)
    {
        EditorHit hit;
        EXPECT_EQ(grid.PickPlane(hit, c.ray), c.hit) << c.what;
        EXPECT_EQ(hit.HasHit, c.hit) << c.what;
        if (c.hit)
        {
            EXPECT_EQ(hit.Point, c.point) << c.what;
            EXPECT_EQ(hit.Normal, tVec3(0, 0, 1)) << c.what;
        }
    }
    // The ray from z = 5 meets the plane after 3, while this record's point is 1 away. The flag
    // and the point are enough for the comparison; no distance is filled in.
    EditorHit nearer;
    nearer.HasHit = true;
    nearer.Point = tVec3(1, 1, 4);
    EXPECT_FALSE(grid.PickPlane(nearer, cases[4].ray)) << "a nearer record stays";
    EXPECT_EQ(nearer.Point, tVec3(1, 1, 4));
}

TEST_F(EditorShapeTest, TheScreenAxisShowsEachRowByItsFirstMirroredAndThirdComponents)
{
    EditorPrimAxis2D axis;
    EXPECT_STREQ(axis.GetModel()->GetName().GetText(), "EditorPrimAxis2D");
    EXPECT_FALSE(axis.HitTest(tVec2(0.5f, 0.5f)));
    axis.m_Length = 0.1f;
    axis.Update();
    // Vertices 0 to 2 are the centre, once per colour, and 3 to 5 the tips. With no matrix set, a
    // row (x, y, z) shows as (-x, z) times the length: red points to the left, blue up, and green,
    // having only y, shrinks to the centre.
    const tVec3* p = Points(axis.GetModel());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(p[i], tVec3(0, 0, 1)) << i;
    EXPECT_NEAR(p[3].x, -0.1f, 1e-7f);
    EXPECT_EQ(p[3].y, 0.0f);
    EXPECT_EQ(p[4], tVec3(0, 0, 1)) << "green shows as a point";
    EXPECT_EQ(p[5].x, 0.0f);
    EXPECT_NEAR(p[5].y, 0.1f, 1e-7f);
    const tColor* colours = axis.GetModel()->m_Streams.GetColors(0)->GetElements();
    const tColor expected[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(colours[i], expected[i]) << i;
    for (uint16_t i = 0; i < 3; ++i)
        ExpectIndices(Indices(axis.GetModel())[i], i, uint16_t(3 + i), 0, i);
    axis.m_ScreenX = 0.075f;
    axis.m_ScreenY = 0.925f;
    axis.Update();
    // The pointer fetched before still serves, as this Update writes into the same buffers. The
    // centre goes from view to device units: 2 * 0.075 - 1 = -0.85 and 1 - 2 * 0.925 = -0.85.
    EXPECT_NEAR(p[0].x, -0.85f, 1e-6f);
    EXPECT_NEAR(p[0].y, -0.85f, 1e-6f);
}
} // namespace
} // namespace EditorTest
