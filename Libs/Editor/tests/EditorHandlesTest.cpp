/*
 * Tests where the scale, move and rotate handles place their parts, how they colour them, which
 * part a ray names and what they draw. Most tests walk a table: each row gets fresh handles, sets
 * a frame, size or lit part, calls Update, then reads the parts back or casts a ray at them. Part
 * numbers are shared by colouring and picking: 0 is nothing, 1 to 3 are the X, Y and Z arrows or
 * rings, 4 to 6 the XY, XZ and YZ patches or boxes, and 7 the scale handle's centre. On the rotate
 * handle 4 is the view ring instead. The last two tests run through a real view and its camera.
 */
#include "Libs/Editor/Views/EditorHandles.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <utility>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
using namespace EditorHandleColour;

// The frame with axes of these lengths along x, y and z, at that origin.
tMatrix4 HandleFrame(const tVec3& lengths, const tVec3& origin = tVec3())
{
    // Each axis is a row and the origin fills the fourth, so elements 12 to 14 of a matrix hold
    // its position. The tests index matrices on that basis.
    return tMatrix4(lengths.x, 0, 0, 0, 0, lengths.y, 0, 0, 0, 0, lengths.z, 0, origin.x, origin.y, origin.z, 1);
}

// The span of a placed cone's points along a direction.
std::pair<float, float> ConeSpan(EditorPrimCone& cone, const tVec3& direction)
{
    // Points are taken through the cone's matrix before projecting, so the span is in world units
    // and includes the frame's origin. It measures true length only for a unit direction.
    const cTModel& model = *cone.GetModel();
    const tVec3* points = model.m_Streams.GetPositions(0)->GetElements();
    float low = std::numeric_limits<float>::max();
    // Starting from the two extremes inverted lets the first point replace both. A model with no
    // points would return them unchanged, with low above high.
    float high = -low;
    for (int32_t i = 0; i < model.m_Streams.GetPositions(0)->GetCount(); ++i)
    {
        const float along = cone.GetMatrix().TransformPoint(points[i]).Dot(direction);
        low = std::min(low, along);
        high = std::max(high, along);
    }
    return {low, high};
}

// The second point only sets the direction; the ray carries on past it and can hit things behind.
// The two points must differ, or there is no direction to normalise.
EditorRay RayThrough(const tVec3& from, const tVec3& to)
{
    return EditorRay{from, (to - from).Normalized()};
}

// Adds nothing to EngineFixture; it gives these tests a suite name of their own.
class EditorHandlesTest : public EngineFixture
{
};

// One handle of each kind: 0 scale, 1 move, 2 rotate.
struct tHandleKinds
{
    EditorScaleHandle scale;
    EditorMoveHandle move;
    EditorRotateHandle rotate;
    // Lets a table row choose its handle by number and use it through the base class. The index
    // must be 0 to 2, as nothing checks it, and the reference lives only as long as this struct.
    EditorHandle& operator[](int32_t kind)
    {
        EditorHandle* handles[3] = {&scale, &move, &rotate};
        return *handles[kind];
    }
};

// Expected sizes along x for one frame and size. The rows fit a shaft ending at max(0, rowLength *
// size - 0.2 * size), with a head 0.2 * size long starting there.
struct tArrowCase
{
    const char* name;
    float rowLength; // of the X axis; Y and Z stay 1
    float size;
    float shaftEnd;
    float headStart;
    float headEnd;
    float boxSide; // the move handle's XY box along x
};

// The short axis gives 0.1 - 0.2, which is held at 0, so the head covers 0 to 0.2 and reaches past
// the axis's own end at 0.1. With size 3 the unit axis gives 3 - 0.6 = 2.4 for the shaft and 3 for
// the tip.
const tArrowCase kArrowCases[] = {
    {"UnitFrame", 1.0f, 1.0f, 0.8f, 0.8f, 1.0f, 0.25f},
    {"ShortAxisHasNoShaft", 0.1f, 1.0f, 0.0f, 0.0f, 0.2f, 0.0f},
    {"LongAxisFollowsItsLength", 2.0f, 1.0f, 1.8f, 1.8f, 2.0f, 0.25f},
    {"SizeScalesEverything", 1.0f, 3.0f, 2.4f, 2.4f, 3.0f, 0.75f},
};

TEST_F(EditorHandlesTest, ArrowsPatchesAndBoxesFollowTheFrameAndTheSize)
{
    for (const tArrowCase& c : kArrowCases)
    {
        SCOPED_TRACE(c.name);
        EditorScaleHandle scale;
        EditorMoveHandle move;
        // The casts give both entries one type, which a braced list in a range-for needs. The same
        // numbers hold for both handles, as their arrows share a base class.
        for (EditorArrowHandle* handle : {static_cast<EditorArrowHandle*>(&scale), static_cast<EditorArrowHandle*>(&move)})
        {
            handle->m_Size = c.size;
            // Only the X row changes length, so anything measured along y depends on the size
            // alone.
            handle->SetMatrix(HandleFrame(tVec3(c.rowLength, 1, 1)));
            handle->Update();
            const auto shaft = ConeSpan(handle->GetShaft(0), tVec3(1, 0, 0));
            const auto head = ConeSpan(handle->GetHead(0), tVec3(1, 0, 0));
            EXPECT_NEAR(shaft.first, 0.0f, 1e-5f);
            EXPECT_NEAR(shaft.second, c.shaftEnd, 1e-5f);
            EXPECT_NEAR(head.first, c.headStart, 1e-5f);
            EXPECT_NEAR(head.second, c.headEnd, 1e-5f);
            // Off the arrow's line by no more than the head's radius.
            const auto across = ConeSpan(handle->GetHead(0), tVec3(0, 1, 0));
            EXPECT_NEAR(across.second, 0.05f * c.size, 1e-3f * c.size);
        }
        // The shaft ends along x and y bound the XY quad: its corners lie at 0.2 and 0.4 of each.
        // For the short axis a0 is 0, so both x corners fall on the origin.
        const float a0 = c.shaftEnd;
        const float a1 = 0.8f * c.size;
        const tVec3 quad[4] = {tVec3(0.2f * a0, 0, 0), tVec3(0.4f * a0, 0, 0), tVec3(0, 0.2f * a1, 0),
                               tVec3(0, 0.4f * a1, 0)};
        const cTModel& xy = *scale.GetPatch(0);
        for (int32_t i = 0; i < 4; ++i)
        {
            const tVec3 corner = xy.m_Streams.GetPositions(0)->GetElements()[i];
            EXPECT_NEAR((corner - quad[i]).Length(), 0.0f, 1e-5f) << "corner " << i;
        }
        EditorPrimBox& box = move.GetBox(0);
        // The side is the smaller of 0.25 * size and the shaft's end: 0.25 for the unit frame, 0
        // for the short axis.
        EXPECT_NEAR(box.m_Size.x, c.boxSide, 1e-5f);
        EXPECT_NEAR(box.m_Size.y, std::min(0.25f * c.size, a1), 1e-5f);
        EXPECT_EQ(box.m_Size.z, 0.0f);
        // The position follows the size alone. The short axis shrinks the box's x side to 0, yet
        // its matrix still stands at 0.125.
        EXPECT_NEAR(box.GetMatrix()[12], 0.125f * c.size, 1e-5f);
        EXPECT_NEAR(box.GetMatrix()[13], 0.125f * c.size, 1e-5f);
    }
}

// Sets neither frame nor size, so it also pins the defaults to a unit frame and size 1: the shaft
// ends at 0.8, and 0.2 and 0.4 of that are 0.16 and 0.32.
TEST_F(EditorHandlesTest, TheUnitScaleHandlesXYQuadHasTheCornersOfItsBand)
{
    EditorScaleHandle scale;
    scale.Update();
    const tVec3 expected[4] = {tVec3(0.16f, 0, 0), tVec3(0.32f, 0, 0), tVec3(0, 0.16f, 0), tVec3(0, 0.32f, 0)};
    for (int32_t i = 0; i < 4; ++i)
    {
        const tVec3 corner = scale.GetPatch(0)->m_Streams.GetPositions(0)->GetElements()[i];
        EXPECT_NEAR((corner - expected[i]).Length(), 0.0f, 1e-6f) << i;
    }
    // Every patch carries both windings.
    const tTriangleIndices* xy = scale.GetPatch(0)->m_Triangles->GetElements();
    // The last two triangles are the first two with their vertices reversed, which makes the quad
    // two-sided. The order matters here, since index by index equality is checked.
    const uint16_t windings[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 1, 0}, {2, 3, 1}};
    for (int32_t t = 0; t < 4; ++t)
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(xy[t].vertex[k], windings[t][k]) << t;
}

// Expected colours once one part is lit. The patches are indexed by part number less 4, so part 6,
// the YZ patch, is entry 2.
struct tColourCase
{
    const char* name;
    int32_t kind; // 0 scale, 1 move, 2 rotate
    int32_t part;
    uint32_t arrows[3]; // or rings
    uint32_t patches[4]; // or the view ring first; 0 where the handle has none
};

// Lighting a plane's part also lights the two arrows that span it. Part 7 on the scale handle
// lights all three arrows and the centre while the three plane patches stay dark; on the move
// handle it lights nothing.
const tColourCase kColourCases[] = {
    {"ScaleStartsWithEverythingLit", 0, 7, {kXLit, kYLit, kZLit}, {kPatch, kPatch, kPatch, kCentreLit}},
    {"ScaleXYLightsTheXAndYArrows", 0, 4, {kXLit, kYLit, kZ}, {kPatchLit, kPatch, kPatch, kCentre}},
    {"ScaleZArrowAlone", 0, 3, {kX, kY, kZLit}, {kPatch, kPatch, kPatch, kCentre}},
    {"MoveYZLightsTheYAndZArrows", 1, 6, {kX, kYLit, kZLit}, {kPatch, kPatch, kPatchLit, 0}},
    {"MoveNothingLit", 1, 0, {kX, kY, kZ}, {kPatch, kPatch, kPatch, 0}},
    {"MoveHasNoCentreToLight", 1, 7, {kX, kY, kZ}, {kPatch, kPatch, kPatch, 0}},
    {"RotateYRing", 2, 2, {kX, kYLit, kZ}, {kViewRing, 0, 0, 0}},
    {"RotateViewRing", 2, 4, {kX, kY, kZ}, {kViewRingLit, 0, 0, 0}},
};

TEST_F(EditorHandlesTest, TheLitPartDrawsBrightAndTheOthersDark)
{
    for (const tColourCase& c : kColourCases)
    {
        SCOPED_TRACE(c.name);
        // New handles for each row, so no lit part carries over from the row before.
        tHandleKinds kinds;
        EditorScaleHandle& scale = kinds.scale;
        EditorMoveHandle& move = kinds.move;
        EditorRotateHandle& rotate = kinds.rotate;
        // The colours are read after Update, so the lit part has to be set ahead of it.
        kinds[c.kind].SetLitPart(c.part);
        kinds[c.kind].Update();
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            if (c.kind == 2)
            {
                EXPECT_EQ(rotate.GetRing(axis).m_Colour, c.arrows[axis]) << axis;
                continue;
            }
            // The cast gives the conditional a common base type; the two handle classes would not
            // convert to each other.
            EditorArrowHandle& arrows = c.kind == 0 ? static_cast<EditorArrowHandle&>(scale) : move;
            EXPECT_EQ(arrows.GetHead(axis).m_Colour, c.arrows[axis]) << axis;
            EXPECT_EQ(arrows.GetShaft(axis).m_Colour, c.arrows[axis]) << axis;
        }
        if (c.kind == 0)
        {
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_EQ(scale.GetPatch(i)->GetColor(), c.patches[i]) << i;
        }
        if (c.kind == 1)
        {
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(move.GetBox(i).m_Colour, c.patches[i]) << i;
        }
        if (c.kind == 2)
        {
            EXPECT_EQ(rotate.GetRing(3).m_Colour, c.patches[0]);
        }
    }
}

// Part 1 is lit first so that rings left alone can be told from rings turned dark. This differs
// from the move handle, where the out of range part 7 leaves every part dark.
TEST_F(EditorHandlesTest, ARotatePartAboveFourKeepsTheRingsAsTheyWere)
{
    EditorRotateHandle rotate;
    rotate.SetLitPart(1);
    rotate.Update();
    rotate.SetLitPart(5);
    rotate.Update();
    EXPECT_EQ(rotate.GetRing(0).m_Colour, kXLit);
    EXPECT_EQ(rotate.GetRing(3).m_Colour, kViewRing);
}

struct tPartCase
{
    const char* name;
    int32_t kind; // 0 scale, 1 move, 2 rotate
    tVec3 from;
    tVec3 through;
    int32_t part;
};

// Aim points come from the unit layout. The first ray crosses the X head at x 0.85, then meets z =
// 0 at (0.2, 0.05), whose sum 0.25 lies in the quad's band from 0.16 to 0.32, so only distance
// decides for part 1. The centre ray's aim point sums to 0.16, level with the quads' inner
// corners. The X ring's point is sqrt(0.09 + 0.16) = 0.5 from the origin, exactly its radius.
const tPartCase kPartCases[] = {
    // Through the X head near its base, then on to the XY quad behind it.
    {"ScaleXHeadBeforeTheXYQuad", 0, tVec3(1.5f, -0.05f, 0.02f), tVec3(0.85f, 0.0f, 0.01f), 1},
    {"ScaleXYQuadFromAbove", 0, tVec3(0.12f, 0.12f, 3.0f), tVec3(0.12f, 0.12f, 0.0f), 4},
    {"ScaleXYQuadFromBelow", 0, tVec3(0.12f, 0.12f, -3.0f), tVec3(0.12f, 0.12f, 0.0f), 4},
    {"ScaleYZQuad", 0, tVec3(3.0f, 0.1f, 0.14f), tVec3(0.0f, 0.1f, 0.14f), 6},
    {"ScaleCentreTriangleOnly", 0, tVec3(3.06f, 3.07f, 3.03f), tVec3(0.06f, 0.07f, 0.03f), 7},
    {"ScaleMiss", 0, tVec3(5, 5, 5), tVec3(6, 5, 5), 0},
    {"MoveZShaft", 1, tVec3(3.0f, 0.0f, 0.5f), tVec3(0.0f, 0.0f, 0.5f), 3},
    {"MoveXZBox", 1, tVec3(0.1f, -3.0f, 0.15f), tVec3(0.1f, 0.0f, 0.15f), 5},
    {"MoveYHead", 1, tVec3(0.0f, 0.9f, 3.0f), tVec3(0.0f, 0.9f, 0.0f), 2},
    {"MoveMiss", 1, tVec3(-2, -2, -2), tVec3(-2, -2, -3), 0},
    // The view ring lies in the XY plane without a viewport, outside the Z ring.
    {"RotateViewRingFromAbove", 2, tVec3(0.0f, 0.699f, 3.0f), tVec3(0.0f, 0.699f, 0.0f), 4},
    {"RotateXRingSideOn", 2, tVec3(3.0f, 0.3f, 0.4f), tVec3(0.0f, 0.3f, 0.4f), 1},
    {"RotateInsideTheRingsMisses", 2, tVec3(0.1f, 0.1f, 3.0f), tVec3(0.1f, 0.1f, 0.0f), 0},
};

TEST_F(EditorHandlesTest, GetPartAtNamesTheNearestPartOnTheRay)
{
    for (const tPartCase& c : kPartCases)
    {
        SCOPED_TRACE(c.name);
        tHandleKinds kinds;
        EditorHandle& handle = kinds[c.kind];
        // The frame and size stay at their defaults, which is what the table's coordinates assume.
        handle.Update();
        const EditorRay ray = RayThrough(c.from, c.through);
        EXPECT_EQ(handle.GetPartAt(ray), c.part);
        // Pick into a record answers the same question: something of the handle lies on the ray.
        EditorHit hit;
        EXPECT_EQ(handle.Pick(hit, ray), c.part != 0);
    }
}

TEST_F(EditorHandlesTest, PartsStandAtTheFramesOriginAlongItsTurnedAxes)
{
    // Turned a quarter about z and moved: the X arrow points along world y.
    const tMatrix4 frame(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    EditorMoveHandle move;
    move.SetMatrix(frame);
    move.Update();
    const auto shaft = ConeSpan(move.GetShaft(0), tVec3(0, 1, 0));
    EXPECT_NEAR(shaft.first, 20.0f, 1e-4f);
    EXPECT_NEAR(shaft.second, 20.8f, 1e-4f);
    // 20.9 is 0.9 along the turned X arrow, inside its head from 0.8 to 1. The next ray does the
    // same for Y, which now points along negative world x: 10 - 0.9 = 9.1.
    EXPECT_EQ(move.GetPartAt(RayThrough(tVec3(10, 20.9f, 33), tVec3(10, 20.9f, 30))), 1);
    EXPECT_EQ(move.GetPartAt(RayThrough(tVec3(9.1f, 20, 33), tVec3(9.1f, 20, 30))), 2);
}

TEST_F(EditorHandlesTest, WithoutAViewportTheViewRingLiesInTheWorldsXYPlaneAtTheOrigin)
{
    // The expected placement holds only while no viewport is current, so the test stops here if
    // one is.
    ASSERT_EQ(g_Render->GetCurrentViewport(), nullptr);
    EditorRotateHandle rotate;
    rotate.SetMatrix(HandleFrame(tVec3(2, 2, 2), tVec3(3, 4, 5)));
    rotate.Update();
    // The frame's axes are 2 long but the ring's are 1: only directions and origin are taken over,
    // and the radii below come from the size alone.
    EXPECT_EQ(rotate.GetRing(3).GetMatrix(), HandleFrame(tVec3(1, 1, 1), tVec3(3, 4, 5)));
    EXPECT_FLOAT_EQ(rotate.GetRing(3).m_Radius, 0.7f);
    EXPECT_FLOAT_EQ(rotate.GetRing(0).m_Radius, 0.5f);
    // The X ring turns about x: it lies in the plane of the frame's y and z.
    const tMatrix4& x = rotate.GetRing(0).GetMatrix();
    // Row 2 is the ring's own normal, so having it along world x puts the ring in the YZ plane.
    EXPECT_EQ(tVec3(x[0], x[1], x[2]), tVec3(0, 0, 1));
    EXPECT_EQ(tVec3(x[8], x[9], x[10]), tVec3(1, 0, 0));
    // The tripod keeps the frame's own axes.
    EXPECT_EQ(rotate.GetTripod().GetMatrix(), HandleFrame(tVec3(1, 1, 1), tVec3(3, 4, 5)));
    EXPECT_FLOAT_EQ(rotate.GetTripod().m_Size, 0.125f);
}

TEST_F(EditorHandlesTest, AHandleDrawsEveryPartOnlyAfterItsFirstUpdateAndOwnsThemBelowItsRoot)
{
    EditorScaleHandle scale;
    // The six cones' groups, then the four patches.
    ASSERT_EQ(scale.GetRoot()->GetChildren().GetCount(), 10);
    // Checking the first and last child pins the order at both ends: cone groups before patches.
    EXPECT_EQ(scale.GetRoot()->GetChildren()[0], scale.GetHead(0).GetRoot().Get());
    EXPECT_EQ(scale.GetRoot()->GetChildren()[9], scale.GetPatch(3).Get());
    scale.Update();
    // Drops whatever was recorded before, so the counts below come from this Draw alone.
    m_Render.ClearCalls();
    scale.Draw();
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(CountSubmitted(scale.GetHead(axis).GetModel().Get()), 1) << axis;
        EXPECT_EQ(CountSubmitted(scale.GetShaft(axis).GetModel().Get()), 1) << axis;
    }
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(CountSubmitted(scale.GetPatch(i).Get()), 1) << i;
}

// Takes the controller, renderer and mouse from CtrlFixture, which the tests below need for a view
// with a camera.
class EditorHandlesInViewTest : public CtrlFixture
{
};

TEST_F(EditorHandlesInViewTest, AModesFrameUpdateTurnsTheViewRingToTheViewsCamera)
{
    cEditorView& view = m_Ctrl->GetView(kEditorViewPerspective);
    view.Update();
    EditorRotateHandle rotate;
    rotate.Update(view, HandleFrame(tVec3(1, 1, 1), tVec3(7, 8, 9)));
    const tMatrix4& camera = view.GetCamera()->GetWorldMatrix();
    const tMatrix4& ring = rotate.GetRing(3).GetMatrix();
    for (int32_t i = 0; i < 12; ++i)
    {
        // Skips the fourth element of each row, leaving the three axes to compare. The position is
        // checked apart, since the ring stays at the frame's origin and not at the camera.
        if (i % 4 != 3)
        {
            EXPECT_FLOAT_EQ(ring[i], camera[i]) << i;
        }
    }
    EXPECT_EQ(tVec3(ring[12], ring[13], ring[14]), tVec3(7, 8, 9));
    // The ring faces the camera: a ray from the eye through its rim names it.
    const tVec3 eye(camera[12], camera[13], camera[14]);
    // Row 1 of the camera lies in the ring's plane, so 0.7 along it from the centre is a point on
    // the rim at size 1.
    const tVec3 rim = tVec3(7, 8, 9) + tVec3(camera[4], camera[5], camera[6]).Normalized() * 0.7f;
    EXPECT_EQ(rotate.GetPartAt(RayThrough(eye, rim)), 4);
}
// Points are given for size 1 and scaled in the test, so they can be read against the unit layout.
struct tMouseCase
{
    const char* name;
    int32_t kind; // 0 scale, 1 move, 2 rotate
    tVec3 under;  // the handle's point under the mouse, in the frame's units
    int32_t part;
};

// The Z ring's point lies at 45 degrees below the X axis, where 0.3536 on each axis gives the
// radius 0.5. The centre's point sums to 0.16, as in the ray table.
const tMouseCase kMouseCases[] = {
    {"MoveXHead", 1, tVec3(0.9f, 0, 0), 1},
    {"MoveYHead", 1, tVec3(0, 0.9f, 0), 2},
    {"MoveXYBox", 1, tVec3(0.2f, 0.2f, 0), 4},
    {"ScaleCentre", 0, tVec3(0.06f, 0.05f, 0.05f), 7},
    {"RotateZRing", 2, tVec3(0.3536f, -0.3536f, 0), 3},
    {"BesideEverything", 1, tVec3(0.9f, -0.9f, 0), 0},
};

TEST_F(EditorHandlesInViewTest, TheMouseOverAPartInThePerspectiveViewNamesIt)
{
    cTViewport viewport;
    m_Ctrl->SetGameViewport(&viewport);
    m_Ctrl->SetView(kEditorViewPerspective);
    cEditorView& view = m_Ctrl->GetCurrentView();
    view.SetPosition(tVec3(10, 20, 0));
    view.SetDistance(30.0f);
    // From above the handle's own octant: the flat parts and the centre are not hidden behind the upright ones.
    view.Rotate(tVec2(-135.0f, -50.0f));
    m_Ctrl->Activate();
    view.Update();
    int32_t width = 0;
    int32_t height = 0;
    m_Render.GetScreenSize(width, height);
    const float size = 8.0f;
    for (const tMouseCase& c : kMouseCases)
    {
        SCOPED_TRACE(c.name);
        tHandleKinds kinds;
        EditorHandle& handle = kinds[c.kind];
        handle.m_Size = size;
        handle.Update(view, HandleFrame(tVec3(1, 1, 1), tVec3(10, 20, 0)));
        // The point on the screen, y up, then the mouse in pixels, y down.
        const tVec2 screen = viewport.ProjectToScreen(tVec3(10, 20, 0) + c.under * size);
        // Rounding to whole pixels moves the ray up to half a pixel each way, so a point must lie
        // inside its part by more than that on screen.
        m_Mouse->Move(int32_t(std::lround(screen.x * float(width))), int32_t(std::lround((1.0f - screen.y) * float(height))));
        EXPECT_EQ(handle.GetPartAt(view.GetPickRay(m_Ctrl->GetMousePosition())), c.part);
    }
    // Pairs with the Activate above, after the last mouse position has been read.
    m_Ctrl->Deactivate();
}
} // namespace
} // namespace EditorTest
