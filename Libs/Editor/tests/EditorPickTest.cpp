/*
 * Checks picking by ray, from single triangles and thick lines up through models, groups, views
 * and the editor control. The meshes are built by hand, so their index records can also be out of
 * range. Tests of the first fixture pass their rays in directly; those of the second set up a
 * scene, a viewport and a camera and mostly pick from a view position in 0 .. 1. An EditorHit
 * carries the nearest hit so far from one pick into the next, so a test that wants an independent
 * answer has to start from a new record.
 */
#include "Libs/Editor/Views/EditorPick.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/EntitySelectTool.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/Viewport.h"

namespace EditorTest
{
namespace
{
// A model from its buffers as a file would give them: the index records and the sets are taken as
// they are, so they may name what the model does not have.
tRefPtr<cTModel> MakePickMesh(const std::vector<tVec3>& positions, const std::vector<tTriangleIndices>& indices,
                          const std::vector<tTriangleSet>& sets, uint32_t kind = 0)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(int32_t(positions.size()), 0, int32_t(indices.size()), int32_t(sets.size()),
                         kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    model->m_PrimitiveKind = kind;
    if (!positions.empty())
    {
        tVec3* p = model->m_Streams.GetPositions(0)->Lock();
        std::copy(positions.begin(), positions.end(), p);
        model->m_Streams.GetPositions(0)->Unlock();
        // The box is computed from the positions just copied, so this has to follow the write; the
        // centre is derived from the box and has to be refreshed after it.
        model->m_Streams.GetPositions(0)->SetBoundsFromElements();
        if (tBoundingBox* box = model->m_Streams.GetPositions(0)->GetBounds())
            box->UpdateCentre();
    }
    if (!indices.empty())
    {
        std::copy(indices.begin(), indices.end(), model->m_Triangles->Lock());
        model->m_Triangles->Unlock();
    }
    if (!sets.empty())
    {
        std::copy(sets.begin(), sets.end(), model->m_TriangleSets->Lock());
        model->m_TriangleSets->Unlock();
    }
    return model;
}

// A square of two triangles in the plane z = height, facing +z, spanning -1 .. 1.
tRefPtr<cTModel> MakeSquare(float height)
{
    // The corners run counter-clockwise seen from +z: the edges (2, 0, 0) and (2, 2, 0) of the
    // first triangle give a cross product along +z, which is the side a pick can hit. The set
    // spans the four vertices and both triangles.
    return MakePickMesh({tVec3(-1, -1, height), tVec3(1, -1, height), tVec3(1, 1, height), tVec3(-1, 1, height)},
                    {{{0, 1, 2}}, {{0, 2, 3}}}, {tTriangleSet{0, 4, 0, 2, 0}});
}

tMatrix4 At(const tVec3& p)
{
    return tMatrix4::FromTranslationRotationScale(p, tQuat::Identity, tVec3::One);
}

// Runs down the z axis from z = 10, head on to the squares' front faces, so the surface with the
// larger z is met first.
const EditorRay kDown{tVec3(0, 0, 10), tVec3(0, 0, -1)};

class EditorPickTest : public EngineFixture
{
};

TEST_F(EditorPickTest, OnlyFacesTurnedTowardsTheRayAreHitAndLinesFromEitherSide)
{
    const tVec3 a(-1, -1, 0), b(1, -1, 0), c(0, 1, 0);
    struct tTriangleCase
    {
        EditorRay ray;
        bool hit;
        const char* what;
    };
    // Facing is a matter of the ray's direction against the normal, and a hit need not lie ahead
    // of the origin: from z = -5 towards -z the triangle at z = 0 is 5 units behind, yet it
    // counts. Turned round to +z, the same origin sees the back and misses.
    const tTriangleCase cases[] = {
        {{tVec3(0, 0, 5), tVec3(0, 0, -1)}, true, "from the front"},
        {{tVec3(0, 0, -5), tVec3(0, 0, 1)}, false, "from the back"},
        {{tVec3(0, 0, -5), tVec3(0, 0, -1)}, true, "a front face behind the origin"},
        {{tVec3(1, -1, 5), tVec3(0, 0, -1)}, true, "on a corner"},
        {{tVec3(0, -1, 5), tVec3(0, 0, -1)}, true, "on an edge"},
        {{tVec3(2, 0, 5), tVec3(0, 0, -1)}, false, "beside it"},
        {{tVec3(0, 0, 5), tVec3(1, 0, 0)}, false, "parallel"},
    };
    for (const tTriangleCase& t : cases)
    {
        tVec3 point(9, 9, 9), normal;
        EXPECT_EQ(IntersectRayTriangle(point, normal, t.ray, a, b, c), t.hit) << t.what;
        if (t.hit)
        {
            EXPECT_EQ(normal, tVec3(0, 0, 1)) << t.what;
            EXPECT_EQ(point.z, 0.0f) << t.what;
        }
    }
    tVec3 point, normal;
    // Two equal corners leave no area and so no normal to judge the facing by.
    EXPECT_FALSE(IntersectRayTriangle(point, normal, cases[0].ray, a, a, b)) << "a degenerate triangle";
    for (const float side : {5.0f, -5.0f})
    {
        const EditorRay ray{tVec3(0, 0.05f, side), tVec3(0, 0, side > 0 ? -1.0f : 1.0f)};
        EXPECT_TRUE(IntersectRayThickLine(point, normal, ray, tVec3(-1, 0, 0), tVec3(1, 0, 0))) << side;
        EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    }
    // The segment is 2 long, so its strip is 0.4 wide and reaches 0.2 to either side: 0.05 above
    // was inside, 0.3 is outside.
    const EditorRay wide{tVec3(0, 0.3f, 5), tVec3(0, 0, -1)};
    EXPECT_FALSE(IntersectRayThickLine(point, normal, wide, tVec3(-1, 0, 0), tVec3(1, 0, 0)))
        << "the strip is a fifth of the segment wide";
}

TEST_F(EditorPickTest, TheNearerModelWinsAlsoInAChildGroupAndARecordTakesOnlyNearerHits)
{
    tRefPtr<cTGroup> root = new cTGroup();
    root->Register();
    tRefPtr<cTGroup> child = new cTGroup();
    child->Register();
    const tRefPtr<cTModel> low = MakeSquare(0);
    const tRefPtr<cTModel> high = MakeSquare(0);
    // Both squares have their vertices at z = 0; the 3 comes from the node's matrix alone, so the
    // hit is right only if the matrix is taken into account.
    high->SetLocalMatrix(At(tVec3(0, 0, 3)));
    root->AddChild(tRefPtr<cTNode>(low.Get()));
    root->AddChild(tRefPtr<cTNode>(child.Get()));
    child->AddChild(tRefPtr<cTNode>(high.Get()));
    EditorHit hit;
    EXPECT_TRUE(PickGroup(hit, *root, kDown));
    EXPECT_TRUE(hit.HasHit);
    EXPECT_EQ(hit.Point, tVec3(0, 0, 3));
    EXPECT_EQ(hit.Normal, tVec3(0, 0, 1));
    // The record now holds a hit 7 from the ray's origin. The low square is 10 away and the high
    // one 7 again, so both calls return false and leave the point alone; only a strictly nearer
    // hit replaces a record.
    EXPECT_FALSE(PickModel(hit, *low, kDown)) << "a farther hit leaves the record";
    EXPECT_FALSE(PickModel(hit, *high, kDown)) << "an equal one too";
    EXPECT_EQ(hit.Point, tVec3(0, 0, 3));
    EditorHit fresh;
    EXPECT_TRUE(PickModel(fresh, *low, kDown));
    EXPECT_EQ(fresh.Point, tVec3(0, 0, 0));
}

TEST_F(EditorPickTest, AModelIsHitOnItsEdgesAndBehindTheRaysOriginButNotBesideIt)
{
    const tRefPtr<cTModel> square = MakePickMesh(
        {tVec3(-1, -1, 0), tVec3(1, -1, 0), tVec3(1, 1, 0), tVec3(-1, 1, 0)}, {{{0, 1, 2}}, {{0, 2, 3}}},
        {tTriangleSet{0, 4, 0, 2, 0}});
    square->SetLocalMatrix(At(tVec3(0, 0, 4)));
    struct tEdgeCase
    {
        EditorRay ray;
        bool hit;
        const char* what;
    };
    // The square lies at z = 4. The slanting ray drops 6 while moving 6 along x, from -5 to 1, so
    // it arrives on the edge; the one from z = 2 has the face 2 units behind it.
    const tEdgeCase cases[] = {
        {{tVec3(1, 0, 10), tVec3(0, 0, -1)}, true, "along the edge x = 1"},
        {{tVec3(-1, -1, 10), tVec3(0, 0, -1)}, true, "through a corner"},
        {{tVec3(0, 0, 2), tVec3(0, 0, -1)}, true, "the face behind the origin, facing it"},
        {{tVec3(1.01f, 0, 10), tVec3(0, 0, -1)}, false, "just beside it"},
        {{tVec3(-5, 0, 10), tVec3(0.5f, 0, -0.5f).Normalized()}, true, "slanting in"},
        {{tVec3(-5, 0, 4.5f), tVec3(1, 0, 0)}, false, "above it, parallel"},
    };
    for (const tEdgeCase& c : cases)
    {
        EditorHit hit;
        EXPECT_EQ(PickModel(hit, *square, c.ray), c.hit) << c.what;
    }
}

TEST_F(EditorPickTest, DamagedOrUnpickableModelsAreMissedAndNeverReadPast)
{
    const std::vector<tVec3> square = {tVec3(-1, -1, 0), tVec3(1, -1, 0), tVec3(1, 1, 0), tVec3(-1, 1, 0)};
    struct tModelCase
    {
        const char* what;
        std::vector<tTriangleIndices> indices;
        std::vector<tTriangleSet> sets;
        uint32_t kind;
        bool hit;
    };
    // Four vertices allow the indices 0 to 3, so 4 is the first bad one. The far set's start and
    // count overflow 32 bits: 0xFFFFFFF0 + 0x20 wraps to 0x10. In the last case the bad index
    // costs only its own triangle, and the ray still meets the other.
    const tModelCase cases[] = {
        {"sound", {{{0, 1, 2}}, {{0, 2, 3}}}, {{0, 4, 0, 2, 0}}, 0, true},
        {"an index past the vertices", {{{0, 1, 200}}, {{0, 2, 4}}}, {{0, 4, 0, 2, 0}}, 0, false},
        {"a set past the index buffer", {{{0, 1, 2}}, {{0, 2, 3}}}, {{0, 4, 1, 5, 0}}, 0, false},
        {"a set far past it", {{{0, 1, 2}}}, {{0, 4, 0xFFFFFFF0u, 0x20, 0}}, 0, false},
        {"no set", {{{0, 1, 2}}}, {}, 0, false},
        {"kind 2", {{{0, 1, 2}}, {{0, 2, 3}}}, {{0, 4, 0, 2, 0}}, 2, false},
        {"kind 3", {{{0, 1, 2}}, {{0, 2, 3}}}, {{0, 4, 0, 2, 0}}, 3, false},
        {"one bad primitive of two", {{{0, 1, 9}}, {{0, 2, 3}}}, {{0, 4, 0, 2, 0}}, 0, true},
    };
    for (const tModelCase& c : cases)
    {
        const tRefPtr<cTModel> model = MakePickMesh(square, c.indices, c.sets, c.kind);
        EditorHit hit;
        // Through the second triangle (0, 2, 3), off the first.
        const EditorRay ray{tVec3(-0.5f, 0.5f, 5), tVec3(0, 0, -1)};
        EXPECT_EQ(PickModel(hit, *model, ray), c.hit) << c.what;
        // A threshold of 10 is larger than the square, so distance cannot reject a vertex here and
        // the answer depends on the mesh data alone.
        tVec3 point;
        EXPECT_EQ(PickModelVertex(*model, ray, 10.0f, point), c.hit) << c.what;
    }
    const tRefPtr<cTModel> bare = MakePickMesh(square, {}, {{0, 4, 0, 2, 0}});
    EditorHit hit;
    EXPECT_FALSE(PickModel(hit, *bare, kDown)) << "no index buffer";
}

TEST_F(EditorPickTest, TheVertexThresholdIsStrictAndTheNearestCandidateWins)
{
    const tRefPtr<cTModel> square = MakeSquare(0);
    // A value no vertex has, to show further down that the misses left the point untouched.
    tVec3 point(7, 7, 7);
    const EditorRay nearCorner{tVec3(0.9f, 0.9f, 5), tVec3(0, 0, -1)};
    EXPECT_FALSE(PickModelVertex(*square, nearCorner, 0.0f, point)) << "threshold 0";
    const tRefPtr<cTModel> triangle =
        MakePickMesh({tVec3(-1, -1, 0), tVec3(1, -1, 0), tVec3(0, 1, 0)}, {{{0, 1, 2}}}, {tTriangleSet{0, 3, 0, 1, 0}});
    // This ray passes exactly through the vertex (0, 1, 0). A distance of 0 is still not below a
    // threshold of 0, while 1e-6 is enough.
    const EditorRay throughVertex{tVec3(0, 1, 5), tVec3(0, 0, -1)};
    EXPECT_FALSE(PickModelVertex(*triangle, throughVertex, 0.0f, point)) << "not even a vertex on the ray";
    EXPECT_EQ(point, tVec3(7, 7, 7));
    EXPECT_TRUE(PickModelVertex(*triangle, throughVertex, 1e-6f, point));
    // The ray passes the corner (1, 1) at about 0.141, measured across the ray; one percent less
    // or more on the threshold turns the answer.
    const float away = tVec3(0.1f, 0.1f, 0).Length();
    EXPECT_FALSE(PickModelVertex(*square, nearCorner, away * 0.99f, point));
    EXPECT_TRUE(PickModelVertex(*square, nearCorner, away * 1.01f, point));
    EXPECT_EQ(point, tVec3(1, 1, 0));

    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    // Both squares have a corner at the same distance from the ray, so the threshold cannot tell
    // them apart. From z = 5 the upper corner is 3 away and the lower one 5.
    const tRefPtr<cTModel> upper = MakeSquare(0);
    upper->SetLocalMatrix(At(tVec3(0, 0, 2)));
    group->AddChild(tRefPtr<cTNode>(square.Get()));
    group->AddChild(tRefPtr<cTNode>(upper.Get()));
    EXPECT_TRUE(PickVertex(*group, nearCorner, 1.0f, point));
    EXPECT_EQ(point, tVec3(1, 1, 2)) << "of the two, the one nearer the ray's origin";
    EXPECT_FALSE(PickVertex(*group, nearCorner, 0.0f, point));
}

TEST_F(EditorPickTest, TheExtensionIsMadeOnceCopiedBlankAndHidesTheModels)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    const tRefPtr<cTModel> model = MakeSquare(0);
    group->AddChild(tRefPtr<cTNode>(model.Get()));
    EXPECT_EQ(FindEditorExt(*group), nullptr);
    const tRefPtr<cTEditorExt> extension = cTEditorExt::GetOrCreate(*group);
    EXPECT_EQ(FindEditorExt(*group), extension.Get());
    EXPECT_EQ(cTEditorExt::GetOrCreate(*group), extension) << "one extension a node";
    EXPECT_NE(extension->GetSerial(), cTObject::kUnregistered);
    extension->SetHidden(true);
    extension->SetLocked(true);
    EXPECT_EQ(model->GetRenderFlags() & kModelHidden, kModelHidden);
    extension->SetName("marked");
    // The name travels with the copy, whereas the hidden and locked states start out false again;
    // the copy also counts one generation more than its source.
    const tRefPtr<cTObject> copied = extension->Clone();
    auto* copy = dynamic_cast<cTEditorExt*>(copied.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->m_Hidden);
    EXPECT_FALSE(copy->m_Locked);
    EXPECT_STREQ(copy->GetName().GetText(), "marked");
    EXPECT_EQ(copy->GetCloneGeneration(), extension->GetCloneGeneration() + 1);
    extension->SetHidden(false);
    EXPECT_EQ(model->GetRenderFlags() & kModelHidden, 0u);
}

class EditorViewPickTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Viewport.SetScene(&m_Scene);
        // A camera at (0, 0, 10) looking straight down, its picture's top towards +y.
        m_Camera = new cTCamera();
        m_Camera->Register();
        // The rows are the camera's x, y, view direction and position. With the third row at -z
        // the matrix is a mirroring, which a quaternion cannot express.
        m_Camera->SetLocalMatrix(tMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 10, 1));
        m_Viewport.SetCamera(m_Camera);
    }
    tRefPtr<cTGroup> AddRoot(const tVec3& at, float height)
    {
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        const tRefPtr<cTModel> square = MakeSquare(height);
        group->AddChild(tRefPtr<cTNode>(square.Get()));
        group->SetLocalMatrix(At(at));
        group->UpdateBoundingBox();
        m_Scene.AddRoot(group);
        m_Roots.push_back(group);
        return group;
    }
    cEditorView& Current() { return m_Ctrl->GetCurrentView(); }

    cTViewport m_Viewport;
    cTScene m_Scene;
    tRefPtr<cTCamera> m_Camera;
    std::vector<tRefPtr<cTGroup>> m_Roots;
};

TEST_F(EditorViewPickTest, GeometryPicksSkipHiddenAndLockedNodesOnlyWhenAsked)
{
    const tRefPtr<cTGroup> lower = AddRoot(tVec3(), 0);
    const tRefPtr<cTGroup> upper = AddRoot(tVec3(), 2);
    const tVec2 centre(0.5f, 0.5f);
    EditorHit hit;
    EXPECT_EQ(Current().PickGeometry(hit, centre, false), upper);
    EXPECT_EQ(hit.Point, tVec3(0, 0, 2));
    EXPECT_EQ(FindEditorExt(*lower), nullptr) << "without the flags no extension is made";
    struct tFlagCase
    {
        bool hidden, locked, respect;
        bool upperAnswers;
    };
    // A flag removes the upper group only when the caller asks for flags to be respected. The last
    // row also clears both flags, which leaves the upper group free for the mouse pick after the
    // loop.
    const tFlagCase cases[] = {{true, false, true, false},
                               {false, true, true, false},
                               {true, true, false, true},
                               {false, false, true, true}};
    for (const tFlagCase& c : cases)
    {
        const tRefPtr<cTEditorExt> extension = cTEditorExt::GetOrCreate(*upper);
        // Written to the fields directly, not through SetHidden, which would also change the
        // models' render flags; only the pick's own reading of the extension is tried.
        extension->m_Hidden = c.hidden;
        extension->m_Locked = c.locked;
        EditorHit record;
        EXPECT_EQ(Current().PickGeometry(record, centre, c.respect), c.upperAnswers ? upper : lower)
            << c.hidden << c.locked << c.respect;
    }
    EXPECT_NE(FindEditorExt(*lower), nullptr) << "asking for the flags gives every node an extension";
    EXPECT_EQ(m_Ctrl->PickUnderMouse(tVec2(3, -2), 1), nullptr) << "clamped to the corner, off the squares";
    EXPECT_EQ(m_Ctrl->PickUnderMouse(centre, 0), upper);
}

// The other button pressed during a select tool's drag ends that drag and starts its own with the node this
// press picked: ending the first drag lets go of the drag node, which must not leave the new drag without one.
TEST_F(EditorViewPickTest, TheOtherButtonDuringASelectToolsDragStartsItsDragOnTheNodeItPicked)
{
    // One square under every point of the view, selected.
    const tRefPtr<cTGroup> ground = AddRoot(tVec3(), 1);
    ground->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(), tQuat::Identity, tVec3(100, 100, 1)));
    ground->UpdateBoundingBox();
    ASSERT_EQ(m_Ctrl->PickUnderMouse(m_Ctrl->GetMousePosition(), 1), ground);
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(ground.Get())));
    cUndoStack history;
    cEntitySelectTool select(*m_Ctrl, history);
    select.Activate();
    struct tPress
    {
        int32_t press;
        int32_t state;
    };
    // No release comes between the presses, so the second and third arrive while a drag is
    // running.
    for (const tPress& p : {tPress{kMouseLeftDown, cEntitySelectTool::kMoveHorizontal},
                            tPress{kMouseRightDown, cEntitySelectTool::kMoveVertical},
                            tPress{kMouseLeftDown, cEntitySelectTool::kMoveHorizontal}})
    {
        cMouseEvent event;
        event.type = p.press;
        select.OnMouseEvent(&event);
        EXPECT_EQ(select.GetDragState(), p.state);
        EXPECT_EQ(select.GetDragNode(), ground) << p.press;
    }
    select.Deactivate();
    EXPECT_EQ(select.GetDragNode(), nullptr);
}

TEST_F(EditorViewPickTest, TheBoundingSphereChoiceIsTheNodeNearestTheRaysOrigin)
{
    // Both spheres hold the ray; the far one's centre lies on it, the near one's beside it.
    const tRefPtr<cTGroup> far = AddRoot(tVec3(0, 0, -5), 0);
    // From the camera at z = 10 the far centre is 15 away and this one about 7.1. A square's
    // corners are 1.41 from its centre, so an offset of 0.9 still leaves the ray inside its
    // sphere.
    const tRefPtr<cTGroup> nearer = AddRoot(tVec3(0.9f, 0, 3), 0);
    EXPECT_EQ(Current().PickBoundingSphere(tVec2(0.5f, 0.5f)), nearer);
    EXPECT_EQ(m_Ctrl->PickNodeAt(tVec2(0.5f, 0.5f)), nearer);
    tRefPtr<cTGroup> boxless = new cTGroup();
    boxless->Register();
    // Only 1 from the camera, so it would win if a node without a box took part.
    boxless->SetLocalMatrix(At(tVec3(0, 0, 9)));
    m_Scene.AddRoot(boxless);
    EXPECT_EQ(Current().PickBoundingSphere(tVec2(0.5f, 0.5f)), nearer) << "a node without a box is not considered";
    m_Viewport.SetScene(nullptr);
    EXPECT_EQ(Current().PickBoundingSphere(tVec2(0.5f, 0.5f)), nullptr);
    EditorHit hit;
    EXPECT_EQ(Current().PickGeometry(hit, tVec2(0.5f, 0.5f), true), nullptr);
    m_Scene.RemoveRoot(boxless);
}

TEST_F(EditorViewPickTest, GridAndVertexPicksReachTheViewThroughTheControl)
{
    m_Ctrl->SetGridPosition(tVec3(0, 0, -2));
    Current().Update();
    // The view's own camera looks from (0, -1000, 250) at the origin.
    m_Viewport.SetCamera(Current().GetCamera());
    tVec3 point;
    // Past the origin the ray falls 1 for every 4 in y, so it reaches the grid at about (0, 8,
    // -2).
    ASSERT_TRUE(m_Ctrl->PickPointOnGrid(point, tVec2(0.5f, 0.5f)));
    EXPECT_NEAR(point.z, -2.0f, 1e-3f);
    EXPECT_NEAR(point.x, 0.0f, 1e-3f);
    const tRefPtr<cTGroup> root = AddRoot(tVec3(), 0);
    // About 0.07 from the corner (1, 1), under the threshold of 0.5; the answer is the vertex, not
    // the point where the ray meets the surface.
    const EditorRay ray{tVec3(0.95f, 0.95f, 5), tVec3(0, 0, -1)};
    EXPECT_TRUE(m_Ctrl->IntersectModel(tRefPtr<cTNode>(root.Get()), ray.Origin, ray.Direction, 0.5f, point));
    EXPECT_EQ(point, tVec3(1, 1, 0));
}

TEST_F(EditorViewPickTest, AParallelViewPicksStraightAlongItsAxisFromUnderTheMouse)
{
    AddRoot(tVec3(), 0);
    m_Ctrl->m_GridVisible = false;
    m_Ctrl->SetView(kEditorViewTop);
    cEditorView& top = Current();
    // The height shown is the distance times pi / 180, so about 229.18 gives 4.
    top.SetDistance(4 * 180.0f / 3.14159265f); // a picture 4 units high
    top.Update();
    m_Viewport.SetCamera(top.GetCamera());
    const EditorRay ray = top.GetPickRay(tVec2(0.5f, 0.25f));
    EXPECT_NEAR(ray.Direction.z, -1.0f, 1e-5f);
    // A quarter down from the top of a 4 units high picture: 1 unit above the centre.
    EXPECT_NEAR(ray.Origin.y, 1.0f, 1e-3f);
    EXPECT_NEAR(ray.Origin.x, 0.0f, 1e-3f);
    EditorHit hit;
    EXPECT_NE(top.PickGeometry(hit, tVec2(0.5f, 0.25f), false), nullptr);
    EXPECT_NEAR(hit.Point.y, 1.0f, 1e-3f);
    // This ray runs at y = 2 - 0.01 * 4 = 1.96, while the square ends at y = 1.
    EXPECT_EQ(top.PickGeometry(hit, tVec2(0.5f, 0.01f), false), nullptr) << "above the square";
}
} // namespace
} // namespace EditorTest
