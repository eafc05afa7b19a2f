/*
 * Builds, draws and picks the scale, move and rotate handles from cones, boxes, rings and small
 * patches. Update must run before drawing or picking: it derives every part's size, colour and
 * placement from the handle's frame, m_Size and m_ActivePart, and stores a bounding sphere for
 * each pickable part. Picking tests the ray against that sphere first and goes to the geometry
 * only if it passes. All parts of a handle share one hit record, and the last part to report a hit
 * against it gives the part number, counted from 1, with 0 for none.
 */
#include "Libs/Editor/Views/EditorHandles.h"

#include <algorithm>
#include <cmath>

#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

namespace
{
constexpr uint32_t kHandlePatchMask = kBufferPositions | kBufferTriangles | kBufferTriangleSets;
// Spheres a little wider than the geometry: rounding never skips a part the faces would meet.
constexpr float kHandleSphereMargin = 1.001f;
// The renderer's model flag for drawing without lights: a handle shows its parts in their flat colours
// whatever the scene's lights (lit, the dark axis colours come out black).
constexpr uint32_t kHandleUnlitModel = 0x4;
// A ring is picked as thick lines: a tenth of a segment on either side, well inside a twentieth of
// the radius at 32 segments.
constexpr float kHandleRingMargin = 1.05f;

tVec3 HandleRow(const tMatrix4& m, int32_t row)
{
    return tVec3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
}

// How far a local point of length 1 can land from the origin under these rows: the longest row when
// they are perpendicular, else no more than the sum of the three.
float HandleRowsSpread(const tVec3& r0, const tVec3& r1, const tVec3& r2)
{
    const float longest = std::max({r0.Length(), r1.Length(), r2.Length()});
    // Relative to the squared length, so a frame scaled up or down gets the same verdict on
    // perpendicularity.
    const float tolerance = 1e-4f * longest * longest;
    const bool perpendicular = std::fabs(r0.Dot(r1)) <= tolerance && std::fabs(r0.Dot(r2)) <= tolerance &&
                               std::fabs(r1.Dot(r2)) <= tolerance;
    // The factor is the square root of 3: the coordinates of a unit vector sum to at most that, so
    // three skewed rows of length 1 reach no further than about 1.732.
    return perpendicular ? longest : 1.7320509f * longest;
}

// The cones and boxes have normals, which the renderer would light.
void HandleDrawUnlit(cTModel& model)
{
    model.SetRenderFlags(model.GetRenderFlags() | kHandleUnlitModel);
}

tEditorHandleSphere HandleSphere(const tVec3& centre, float radius)
{
    // The small constant keeps the radius above zero for a part that has shrunk to a point.
    return tEditorHandleSphere{centre, radius * kHandleSphereMargin + 1e-6f};
}

// The patch's points in world space, and the sphere about their mean.
tEditorHandleSphere HandlePointsSphere(const tVec3* points, int32_t count)
{
    tVec3 centre;
    for (int32_t i = 0; i < count; ++i)
        centre += points[i];
    // Divides by the count, which must be at least 1.
    centre = centre * (1.0f / float(count));
    float radius = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        radius = std::max(radius, (points[i] - centre).Length());
    return HandleSphere(centre, radius);
}

// The ray's whole line passes the sphere (faces behind the origin count for the pick too).
bool HandleRayMeetsSphere(const EditorRay& ray, const tEditorHandleSphere& sphere)
{
    // A negative radius stands for no known bound, so the part goes straight to its faces.
    if (sphere.radius < 0.0f)
        return true;
    const float along = ray.Direction.LengthSquared();
    // A zero or NaN direction gives no line to measure from, and the faces decide.
    if (!(along > 0.0f))
        return true;
    // The cross product's squared length is the squared distance times the squared direction
    // length, so neither a root nor a division is needed. A centre 3 away from a ray of direction
    // length 2 gives 36 against radius squared times 4, which a radius of 3 just meets.
    const tVec3 c = sphere.centre - ray.Origin;
    // NaNs compare false: such a ray goes on to the faces, which decide.
    return !(c.Cross(ray.Direction).LengthSquared() > sphere.radius * sphere.radius * along);
}

// Fills in the triangles and one range covering them all, which stay fixed. The positions are left
// for the handle's Update to write, so the patch has no usable shape before that.
tRefPtr<cTModel> NewHandlePatch(const char* name, int32_t vertices, const uint16_t (*indices)[3], int32_t triangles)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(name);
    SetPrimitiveKind(*model, kPrimitiveTriangleList);
    model->CreateBuffers(vertices, 0, triangles, 1, kHandlePatchMask);
    if (tTriangleIndices* out = model->m_Triangles->Lock())
    {
        for (int32_t i = 0; i < triangles; ++i)
            out[i] = tTriangleIndices{{indices[i][0], indices[i][1], indices[i][2]}};
        model->m_Triangles->Unlock();
    }
    if (tTriangleSet* range = model->m_TriangleSets->Lock())
    {
        *range = tTriangleSet{0, uint32_t(vertices), 0, uint32_t(triangles), 0};
        model->m_TriangleSets->Unlock();
    }
    return model;
}

// Both windings: a patch is drawn and picked from either side.
constexpr uint16_t kHandleQuadXYIndices[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 1, 0}, {2, 3, 1}};
// The same four triangles as the XY table, with the two windings in the other order.
constexpr uint16_t kHandleQuadXZIndices[4][3] = {{2, 1, 0}, {2, 3, 1}, {0, 1, 2}, {1, 3, 2}};
constexpr uint16_t kHandleCentreIndices[2][3] = {{0, 1, 2}, {2, 1, 0}};
} // namespace

// Updates the handle for one view. The camera matrix is borrowed only for the inner Update, so the
// pointer cannot outlive the camera, and a later plain Update falls back to its own choice of
// camera.
void EditorHandle::Update(const cEditorView& view, const tMatrix4& frame)
{
    SetMatrix(frame);
    const tRefPtr<cTCamera>& camera = view.GetCamera();
    m_FacingCamera = camera ? &camera->GetWorldMatrix() : nullptr;
    Update();
    m_FacingCamera = nullptr;
}

// The axes come out at unit length, so the frame's scale does not thicken the parts; UpdateArrows
// reads the scale separately for the arrow lengths.
void EditorHandle::FrameAxes(tVec3 (&axes)[3], tVec3& origin) const
{
    for (int32_t i = 0; i < 3; ++i)
        axes[i] = HandleRow(m_Matrix, i).Normalized();
    origin = HandleRow(m_Matrix, 3);
}

// Takes the rows and the position from the caller but the fourth column from the frame, so a
// projective frame carries over to the part.
tMatrix4 EditorHandle::Placement(const tVec3& row0, const tVec3& row1, const tVec3& row2,
                                 const tVec3& translation) const
{
    const tMatrix4& f = m_Matrix;
    return tMatrix4(row0.x, row0.y, row0.z, f[3], row1.x, row1.y, row1.z, f[7], row2.x, row2.y, row2.z, f[11],
                    translation.x, translation.y, translation.z, f[15]);
}

// Exact comparison on purpose of the spheres: they are computed from plain rows and a translation,
// which bound a part only when the fourth column is (0, 0, 0, 1).
bool EditorHandle::FrameIsAffine() const
{
    return m_Matrix[3] == 0.0f && m_Matrix[7] == 0.0f && m_Matrix[11] == 0.0f && m_Matrix[15] == 1.0f;
}

bool EditorHandle::PickPart(EditorHit& hit, const EditorRay& ray, EditorPrim& part, const tEditorHandleSphere& sphere)
{
    return HandleRayMeetsSphere(ray, sphere) && part.Pick(hit, ray);
}

bool EditorHandle::PickPartModel(EditorHit& hit, const EditorRay& ray, cTModel& model,
                                 const tEditorHandleSphere& sphere)
{
    return HandleRayMeetsSphere(ray, sphere) && PickModel(hit, model, ray);
}

EditorArrowHandle::EditorArrowHandle(int32_t litPart) : EditorHandle(litPart)
{
    // Two cones to an axis: even indices are heads, odd ones shafts. UpdateArrows and PickArrows
    // depend on this order.
    for (int32_t i = 0; i < 6; ++i)
    {
        m_Cones[i].m_Segments = i % 2 == 0 ? kHeadSegments : kShaftSegments;
        m_Root->AddChild(tRefPtr<cTNode>(m_Cones[i].GetRoot().Get()));
    }
}

// Parts 1 to 3 are single arrows. Parts 4, 5 and 6 light the patch between two arrows and both
// arrows (X and Y, X and Z, Y and Z), and 7 lights the centre and all three. Part 5 gives arrows 0
// and 2 with patch 1; any other number lights nothing.
void EditorArrowHandle::LitByPart(int32_t part, bool (&litArrows)[3], int32_t& litPatch)
{
    litArrows[0] = part == 1 || part == 4 || part == 5 || part == 7;
    litArrows[1] = part == 2 || part == 4 || part == 6 || part == 7;
    litArrows[2] = part == 3 || part == 5 || part == 6 || part == 7;
    litPatch = part >= 4 && part <= 7 ? part - 4 : -1;
}

void EditorArrowHandle::UpdateArrows(const bool (&litArrows)[3])
{
    using namespace EditorHandleColour;
    const float s = m_Size;
    tVec3 u[3];
    tVec3 o;
    FrameAxes(u, o);
    // The head takes a fixed 0.2 of the size off the shaft. With size 1, an axis of length 1
    // leaves a shaft of 0.8, and one of length 0.1 is clamped to 0, so only the head remains.
    for (int32_t i = 0; i < 3; ++i)
        m_Lengths[i] = std::max(0.0f, HandleRow(m_Matrix, i).Length() * s - 0.2f * s);
    const uint32_t normal[3] = {kX, kY, kZ};
    const uint32_t lit[3] = {kXLit, kYLit, kZLit};
    // Each cone's rows: its own z along the arrow.
    const tVec3 rows[6][3] = {{-u[2], -u[1], u[0]}, {u[2], -u[1], u[0]},  {u[0], u[2], u[1]},
                              {-u[0], u[2], u[1]},  {-u[0], u[1], u[2]}, {u[0], u[1], u[2]}};
    const bool affine = FrameIsAffine();
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float a = m_Lengths[axis];
        EditorPrimCone& head = m_Cones[2 * axis];
        EditorPrimCone& shaft = m_Cones[2 * axis + 1];
        head.m_Radius = 0.05f * s;
        // The head's height is negative and its rows have the opposite handedness to the shaft's;
        // change the two together.
        head.m_Height = -0.2f * s;
        shaft.m_Radius = 0.0125f * s;
        shaft.m_Height = a;
        head.m_Colour = shaft.m_Colour = litArrows[axis] ? lit[axis] : normal[axis];
        // Both cones are placed by their middle. With size 1 and a shaft of 0.8, the shaft sits at
        // 0.4 and the head at 0.9, covering 0.8 to 1.0 so that it starts where the shaft ends.
        const tVec3 headAt = o + u[axis] * (a + 0.1f * s);
        const tVec3 shaftAt = o + u[axis] * (a * 0.5f);
        const tVec3(&headRows)[3] = rows[2 * axis];
        const tVec3(&shaftRows)[3] = rows[2 * axis + 1];
        head.SetMatrix(Placement(headRows[0], headRows[1], headRows[2], headAt));
        shaft.SetMatrix(Placement(shaftRows[0], shaftRows[1], shaftRows[2], shaftAt));
        const float spread = HandleRowsSpread(u[0], u[1], u[2]);
        const auto coneRadius = [spread](const EditorPrimCone& cone) {
            // The farthest point of a cone centred on its origin is the rim, half the height away
            // along the axis. A head of size 1 gives the root of 0.0025 + 0.01, about 0.112.
            // Squaring makes the negative height harmless.
            return spread * std::sqrt(cone.m_Radius * cone.m_Radius + 0.25f * cone.m_Height * cone.m_Height);
        };
        m_ConeSpheres[2 * axis] = affine ? HandleSphere(headAt, coneRadius(head)) : tEditorHandleSphere{};
        m_ConeSpheres[2 * axis + 1] = affine ? HandleSphere(shaftAt, coneRadius(shaft)) : tEditorHandleSphere{};
    }
    for (EditorPrimCone& cone : m_Cones)
    {
        cone.Update();
        // Follows the cone's Update, so the flag lands on the model that will be drawn.
        HandleDrawUnlit(*cone.GetModel());
    }
}

// Cones 0 and 1 give part 1, 2 and 3 give part 2, 4 and 5 give part 3. Later cones overwrite
// earlier ones, since each pick is made against the hit the earlier ones left.
int32_t EditorArrowHandle::PickArrows(EditorHit& hit, const EditorRay& ray)
{
    int32_t part = 0;
    for (int32_t i = 0; i < 6; ++i)
    {
        if (PickPart(hit, ray, m_Cones[i], m_ConeSpheres[i]))
            part = 1 + i / 2;
    }
    return part;
}

bool EditorArrowHandle::PickArrowsInto(EditorHit& hit, const EditorRay& ray)
{
    return PickArrows(hit, ray) != 0;
}

void EditorArrowHandle::DrawArrows()
{
    for (EditorPrimCone& cone : m_Cones)
        cone.Draw();
}

EditorScaleHandle::EditorScaleHandle() : EditorArrowHandle(7)
{
    // The order matters: patch i is part 4 + i in picking and in LitByPart.
    m_Patches[0] = NewHandlePatch("EditorScaleHandleXY", 4, kHandleQuadXYIndices, 4);
    m_Patches[1] = NewHandlePatch("EditorScaleHandleXZ", 4, kHandleQuadXZIndices, 4);
    m_Patches[2] = NewHandlePatch("EditorScaleHandleYZ", 4, kHandleQuadXYIndices, 4);
    m_Patches[3] = NewHandlePatch("EditorScaleHandleCentre", 3, kHandleCentreIndices, 2);
    for (const tRefPtr<cTModel>& patch : m_Patches)
        m_Root->AddChild(tRefPtr<cTNode>(patch.Get()));
}

EditorScaleHandle::~EditorScaleHandle() = default;

void EditorScaleHandle::Update()
{
    using namespace EditorHandleColour;
    bool litArrows[3];
    int32_t litPatch = -1;
    LitByPart(m_ActivePart, litArrows, litPatch);
    // Has to come first, because it fills the m_Lengths that the patch corners are made from.
    UpdateArrows(litArrows);
    const float a0 = m_Lengths[0];
    const float a1 = m_Lengths[1];
    const float a2 = m_Lengths[2];
    // Each of the first three is a strip between two arrows, from 20 to 40 percent of their
    // lengths: with both at 0.8 its corners lie at 0.16 and 0.32 on each axis. The last joins the
    // 20 percent points of all three arrows; its fourth entry is filler that is never copied.
    const tVec3 points[4][4] = {
        {tVec3(0.2f * a0, 0, 0), tVec3(0.4f * a0, 0, 0), tVec3(0, 0.2f * a1, 0), tVec3(0, 0.4f * a1, 0)},
        {tVec3(0.2f * a0, 0, 0), tVec3(0.4f * a0, 0, 0), tVec3(0, 0, 0.2f * a2), tVec3(0, 0, 0.4f * a2)},
        {tVec3(0, 0.2f * a1, 0), tVec3(0, 0.4f * a1, 0), tVec3(0, 0, 0.2f * a2), tVec3(0, 0, 0.4f * a2)},
        {tVec3(0.2f * a0, 0, 0), tVec3(0, 0.2f * a1, 0), tVec3(0, 0, 0.2f * a2), tVec3()},
    };
    tVec3 u[3];
    tVec3 o;
    FrameAxes(u, o);
    // The fourth column is fixed here instead of taken from the frame, so the patch spheres need
    // no affine test.
    const tMatrix4 place(u[0].x, u[0].y, u[0].z, 0, u[1].x, u[1].y, u[1].z, 0, u[2].x, u[2].y, u[2].z, 0, o.x, o.y,
                         o.z, 1);
    for (int32_t i = 0; i < 4; ++i)
    {
        cTModel& patch = *m_Patches[i];
        const int32_t count = i < 3 ? 4 : 3;
        if (tVec3* out = patch.m_Streams.GetPositions(0)->Lock())
        {
            std::copy(points[i], points[i] + count, out);
            patch.m_Streams.GetPositions(0)->Unlock();
        }
        const bool lit = litPatch == i;
        patch.SetColor(i < 3 ? (lit ? kPatchLit : kPatch) : (lit ? kCentreLit : kCentre));
        patch.GetLocalMatrixForWriting() = place;
        // The matrix was written in place, so the transforms derived from it must be marked stale.
        patch.InvalidateTransforms();
        tVec3 world[4];
        // The spheres are kept in world space, where the pick ray is, so the corners go through
        // the same matrix as the patch.
        for (int32_t k = 0; k < count; ++k)
            world[k] = place.TransformPoint(points[i][k]);
        m_PatchSpheres[i] = HandlePointsSphere(world, count);
    }
}

void EditorScaleHandle::Draw()
{
    DrawArrows();
    for (const tRefPtr<cTModel>& patch : m_Patches)
        patch->Render(0);
}

bool EditorScaleHandle::Pick(EditorHit& hit, const EditorRay& ray)
{
    bool improved = PickArrowsInto(hit, ray);
    // The pick stands left of the || so that it runs for every patch; the other way round, one
    // earlier hit would skip the rest and a better one could be lost.
    for (int32_t i = 0; i < 4; ++i)
        improved = PickPartModel(hit, ray, *m_Patches[i], m_PatchSpheres[i]) || improved;
    return improved;
}

int32_t EditorScaleHandle::GetPartAt(const EditorRay& ray)
{
    // Starts from a fresh hit, so the answer depends on this handle's parts alone.
    EditorHit hit;
    int32_t part = PickArrows(hit, ray);
    for (int32_t i = 0; i < 4; ++i)
    {
        if (PickPartModel(hit, ray, *m_Patches[i], m_PatchSpheres[i]))
            part = 4 + i;
    }
    return part;
}

EditorMoveHandle::EditorMoveHandle() : EditorArrowHandle(4)
{
    for (EditorPrimBox& box : m_Boxes)
        m_Root->AddChild(tRefPtr<cTNode>(box.GetRoot().Get()));
}

EditorMoveHandle::~EditorMoveHandle() = default;

void EditorMoveHandle::Update()
{
    using namespace EditorHandleColour;
    bool litArrows[3];
    int32_t litPatch = -1;
    // This handle has no centre part, so 7 is passed on as 0 and lights no arrows.
    LitByPart(m_ActivePart == 7 ? 0 : m_ActivePart, litArrows, litPatch);
    UpdateArrows(litArrows);
    const float s = m_Size;
    const float q = 0.25f * s;
    // A box side is a quarter of the size but no longer than its arrow's shaft: at size 1 a shaft
    // of 0.8 gives 0.25, one of 0.1 gives 0.1.
    const float a0 = std::min(q, m_Lengths[0]);
    const float a1 = std::min(q, m_Lengths[1]);
    const float a2 = std::min(q, m_Lengths[2]);
    tVec3 u[3];
    tVec3 o;
    FrameAxes(u, o);
    // One side of each box is zero, which makes it a flat square in the plane of two axes.
    const tVec3 sizes[3] = {tVec3(a0, a1, 0), tVec3(a0, 0, a2), tVec3(0, a1, a2)};
    // Half the full side out along both axes, so at size 1 an unshortened box covers 0 to 0.25
    // with a corner at the frame's origin.
    const tVec3 centres[3] = {o + (u[0] + u[1]) * (0.125f * s), o + (u[0] + u[2]) * (0.125f * s),
                              o + (u[1] + u[2]) * (0.125f * s)};
    const float spread = HandleRowsSpread(u[0], u[1], u[2]);
    for (int32_t i = 0; i < 3; ++i)
    {
        EditorPrimBox& box = m_Boxes[i];
        box.m_Size = sizes[i];
        box.m_Colour = litPatch == i ? kPatchLit : kPatch;
        box.SetMatrix(tMatrix4(u[0].x, u[0].y, u[0].z, 0, u[1].x, u[1].y, u[1].z, 0, u[2].x, u[2].y, u[2].z, 0,
                               centres[i].x, centres[i].y, centres[i].z, 1));
        // Half the diagonal is the distance from the centre to a corner.
        m_BoxSpheres[i] = HandleSphere(centres[i], spread * 0.5f * sizes[i].Length());
        box.Update();
        HandleDrawUnlit(*box.GetModel());
    }
}

void EditorMoveHandle::Draw()
{
    DrawArrows();
    for (EditorPrimBox& box : m_Boxes)
        box.Draw();
}

bool EditorMoveHandle::Pick(EditorHit& hit, const EditorRay& ray)
{
    bool improved = PickArrowsInto(hit, ray);
    // As with the arrows, every box is tested even after a hit.
    for (int32_t i = 0; i < 3; ++i)
        improved = PickPart(hit, ray, m_Boxes[i], m_BoxSpheres[i]) || improved;
    return improved;
}

int32_t EditorMoveHandle::GetPartAt(const EditorRay& ray)
{
    EditorHit hit;
    int32_t part = PickArrows(hit, ray);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Boxes 0 to 2 are parts 4 to 6, the numbers LitByPart expects for the XY, XZ and YZ
        // planes.
        if (PickPart(hit, ray, m_Boxes[i], m_BoxSpheres[i]))
            part = 4 + i;
    }
    return part;
}

EditorRotateHandle::EditorRotateHandle() : EditorHandle(0)
{
    m_Root->AddChild(tRefPtr<cTNode>(m_Tripod.GetRoot().Get()));
    for (EditorPrimCircle& ring : m_Rings)
    {
        ring.m_Segments = kRingSegments;
        m_Root->AddChild(tRefPtr<cTNode>(ring.GetRoot().Get()));
    }
}

EditorRotateHandle::~EditorRotateHandle() = default;

void EditorRotateHandle::Update()
{
    using namespace EditorHandleColour;
    // For an active part outside 0 to 4 the rings keep the colours they had. Part 0 matches no
    // ring and returns all four to normal.
    if (m_ActivePart >= 0 && m_ActivePart <= 4)
    {
        const uint32_t normal[4] = {kX, kY, kZ, kViewRing};
        const uint32_t lit[4] = {kXLit, kYLit, kZLit, kViewRingLit};
        for (int32_t i = 0; i < 4; ++i)
            m_Rings[i].m_Colour = m_ActivePart == i + 1 ? lit[i] : normal[i];
    }
    const float s = m_Size;
    tVec3 u[3];
    tVec3 o;
    FrameAxes(u, o);
    m_Tripod.m_Size = 0.125f * s;
    // Along the frame's own axes, so that its red line points the way the red ring's axis does.
    m_Tripod.SetMatrix(Placement(u[0], u[1], u[2], o));
    for (int32_t i = 0; i < 3; ++i)
        m_Rings[i].m_Radius = 0.5f * s;
    // The view ring is wider than the axis rings, 0.7 against 0.5 of the size, so it surrounds
    // them.
    m_Rings[3].m_Radius = 0.7f * s;
    const tMatrix4* facing = m_FacingCamera;
    // The camera given to Update(view, frame) comes first, then the current viewport's; with
    // neither, the view ring falls back to the identity's axes.
    if (facing == nullptr && g_Render != nullptr)
    {
        if (cTViewport* viewport = g_Render->GetCurrentViewport())
        {
            if (cTCamera* camera = viewport->GetCamera().Get())
                facing = &camera->GetWorldMatrix();
        }
    }
    const tMatrix4& view = facing != nullptr ? *facing : tMatrix4::Identity;
    // The third row is the ring's axis: u[0] for the first ring, u[1] and u[2] for the next two.
    // The last ring takes the camera's rows and so turns with the view.
    const tVec3 rows[4][3] = {{u[2], u[1], u[0]},
                              {u[0], u[2], u[1]},
                              {u[0], u[1], u[2]},
                              {HandleRow(view, 0), HandleRow(view, 1), HandleRow(view, 2)}};
    const bool affine = FrameIsAffine();
    for (int32_t i = 0; i < 4; ++i)
    {
        m_Rings[i].SetMatrix(Placement(rows[i][0], rows[i][1], rows[i][2], o));
        // The camera's rows are not normalized, so their length has to enter the view ring's
        // sphere.
        const float spread = HandleRowsSpread(rows[i][0], rows[i][1], rows[i][2]);
        m_RingSpheres[i] =
            affine ? HandleSphere(o, spread * m_Rings[i].m_Radius * kHandleRingMargin) : tEditorHandleSphere{};
        m_Rings[i].Update();
    }
    m_Tripod.Update();
}

void EditorRotateHandle::Draw()
{
    m_Tripod.Draw();
    for (EditorPrimCircle& ring : m_Rings)
        ring.Draw();
}

// Only the rings are picked; the tripod is drawn but never answers a ray.
bool EditorRotateHandle::Pick(EditorHit& hit, const EditorRay& ray)
{
    bool improved = false;
    for (int32_t i = 0; i < 4; ++i)
        improved = PickPartModel(hit, ray, *m_Rings[i].GetModel(), m_RingSpheres[i]) || improved;
    return improved;
}

int32_t EditorRotateHandle::GetPartAt(const EditorRay& ray)
{
    EditorHit hit;
    int32_t part = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        // Rings 0 to 2 are the axis parts 1 to 3 and the view ring is part 4, matching the colour
        // choice in Update.
        if (PickPartModel(hit, ray, *m_Rings[i].GetModel(), m_RingSpheres[i]))
            part = i + 1;
    }
    return part;
}
