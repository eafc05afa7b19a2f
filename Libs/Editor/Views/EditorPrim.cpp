/*
 * Builds the editor's helper shapes as small models: axes, circles, line lists, bracket boxes,
 * cones, boxes and grids, plus an axis cross in screen space. A constructor creates the model
 * below the primitive's root and writes what never changes. Update turns the current fields into
 * vertices, indices, colour and matrix, and Draw renders what the last Update left, so changed
 * fields show only after another Update. Shapes of variable size go through GrowPrimModel, which
 * may replace the model, and then set the draw range to the part in use.
 */
#include "Libs/Editor/Views/EditorPrim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Lines use the triangle index buffer: each line is one triple whose first two entries name its
// ends and whose third is 0.
constexpr uint32_t kPrimLinesMask = kBufferPositions | kBufferTriangles | kBufferTriangleSets;
constexpr uint32_t kPrimColouredLinesMask = kPrimLinesMask | kBufferColors;
// The last vertex a 16-bit index reaches.
constexpr int32_t kPrimLastIndex = 0xFFFF;

// Solid shapes carry normals and no vertex colours; their colour is set on the whole model.
constexpr uint32_t kPrimSolidMask = kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets;

// The model comes back registered but not attached to a root and without a draw range; callers add
// it and follow with SetPrimDrawRange.
tRefPtr<cTModel> NewPrimModel(const char* name, uint32_t kind, int32_t vertexCount, int32_t primitiveCount,
                              uint32_t mask)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(name);
    SetPrimitiveKind(*model, kind);
    model->CreateBuffers(vertexCount, 0, primitiveCount, 1, mask);
    return model;
}

tRefPtr<cTModel> NewPrimLineModel(const char* name, int32_t vertexCount, int32_t lineCount, uint32_t mask)
{
    return NewPrimModel(name, kPrimitiveLineList, vertexCount, lineCount, mask);
}

// A missing buffer counts as no room, so GrowPrimModel can ask an empty model without a special
// case.
int32_t PrimBufferCount(const cTElementBuffer* buffer)
{
    return buffer != nullptr ? buffer->GetCount() : 0;
}

// The one draw range: every vertex and the first lineCount lines.
void SetPrimDrawRange(cTModel& model, int32_t vertexCount, int32_t lineCount)
{
    // The active count and the range are set together. After a circle shrinks from 64 segments to
    // 16, its buffers still hold 64 lines, and these counts keep the old 48 from being drawn.
    if (model.m_Triangles)
        model.m_Triangles->m_ActiveCount = lineCount;
    if (!model.m_TriangleSets)
        return;
    if (tTriangleSet* range = model.m_TriangleSets->Lock())
    {
        *range = tTriangleSet{0, uint32_t(vertexCount), 0, uint32_t(lineCount), 0};
        model.m_TriangleSets->Unlock();
    }
}

// Read back from the draw range, so it tells what the last SetPrimDrawRange asked for and not how
// large the buffers are.
uint32_t PrimDrawnLines(const tRefPtr<cTModel>& model)
{
    if (!model || !model->m_TriangleSets)
        return 0;
    const tTriangleSet* range = model->m_TriangleSets->GetElements();
    return range != nullptr ? range->triangleCount : 0;
}

// Grown models replace the old one below the root; smaller counts keep the buffers.
void GrowPrimModel(cTGroup& root, tRefPtr<cTModel>& model, const char* name, int32_t vertexCount, int32_t lineCount,
                   uint32_t mask, const tMatrix4& transform, uint32_t kind = kPrimitiveLineList)
{
    // Both counts must fit; one that is too large replaces the whole model. A request for nothing
    // always fits, so a shape that is still empty keeps its first model.
    if (vertexCount <= PrimBufferCount(model->m_Streams.GetPositions(0)) &&
        lineCount <= PrimBufferCount(model->m_Triangles.Get()))
        return;
    // The old model must leave the root before the reference is overwritten, or it would stay
    // there as a second child. Nothing is copied to the new one: the caller has to write its
    // contents and draw range afterwards, and must not keep buffer pointers from before the call.
    root.RemoveChild(tRefPtr<cTNode>(model.Get()));
    model = NewPrimModel(name, kind, vertexCount, lineCount, mask);
    model->SetLocalMatrix(transform);
    root.AddChild(tRefPtr<cTNode>(model.Get()));
}

void PlacePrimModel(cTModel& model, uint32_t colour, const tMatrix4& transform)
{
    model.SetColor(colour);
    // The matrix is written in place, so the transforms have to be invalidated right after it.
    model.GetLocalMatrixForWriting() = transform;
    model.InvalidateTransforms();
}

// For shapes whose size is not known yet. The zero range lets RenderPrimModel skip them until an
// Update has written something.
tRefPtr<cTModel> AddEmptyPrimModel(cTGroup& root, const char* name, uint32_t mask)
{
    tRefPtr<cTModel> model = NewPrimLineModel(name, 0, 0, mask);
    SetPrimDrawRange(*model, 0, 0);
    root.AddChild(tRefPtr<cTNode>(model.Get()));
    return model;
}

void RenderPrimModel(const tRefPtr<cTModel>& model)
{
    if (PrimDrawnLines(model) != 0)
        model->Render(0);
}
} // namespace

// The root starts empty; each derived constructor hangs its own model below it.
EditorPrim::EditorPrim()
{
    m_Root = new cTGroup();
    m_Root->Register();
}

// A draw queue entry for this primitive would otherwise outlive it and point at a destroyed
// object.
EditorPrim::~EditorPrim()
{
    // Only the active control takes queue entries, and it drops them all when it stops.
    if (cEditorCtrl* control = cEditorCtrl::GetActive())
        control->ForgetDrawable(this);
}

// The default cannot be hit and leaves the record alone; EditorPrimCone and EditorPrimBox test
// their models instead.
bool EditorPrim::Pick(EditorHit&, const EditorRay&)
{
    return false;
}

// Line i joins vertices 2i and 2i + 1, so each axis has its own start vertex and can have its own
// colour. Positions and colours are first written by Update, which must run before Draw.
EditorPrimAxis::EditorPrimAxis()
{
    m_Model = NewPrimLineModel("EditorPrimAxis", 6, 3, kPrimColouredLinesMask);
    if (tTriangleIndices* lines = m_Model->m_Triangles->Lock())
    {
        for (uint16_t i = 0; i < 3; ++i)
            lines[i] = tTriangleIndices{{uint16_t(2 * i), uint16_t(2 * i + 1), 0}};
        m_Model->m_Triangles->Unlock();
    }
    SetPrimDrawRange(*m_Model, 6, 3);
    m_Model->SetColor(0xFFFFFFFFu);
    m_Root->AddChild(tRefPtr<cTNode>(m_Model.Get()));
}

EditorPrimAxis::~EditorPrimAxis() = default;

void EditorPrimAxis::Update()
{
    const tVec3 ends[3] = {tVec3(m_Size, 0, 0), tVec3(0, m_Size, 0), tVec3(0, 0, m_Size)};
    const tColor colours[3] = {kColourX, kColourY, kColourZ};
    if (tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock())
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            positions[2 * i] = tVec3(0, 0, 0);
            positions[2 * i + 1] = ends[i];
        }
        m_Model->m_Streams.GetPositions(0)->Unlock();
    }
    if (tColor* vertexColours = m_Model->m_Streams.GetColors(0)->Lock())
    {
        // Halving the index gives both ends of a line the same colour: 0 and 1 take X, 2 and 3
        // take Y, 4 and 5 take Z.
        for (int32_t i = 0; i < 6; ++i)
            vertexColours[i] = colours[i / 2];
        m_Model->m_Streams.GetColors(0)->Unlock();
    }
    m_Model->GetLocalMatrixForWriting() = m_Matrix;
    m_Model->InvalidateTransforms();
}

void EditorPrimAxis::Draw()
{
    m_Model->Render(0);
}

EditorPrimCircle::EditorPrimCircle()
{
    m_Model = AddEmptyPrimModel(*m_Root, "EditorPrimCircle", kPrimLinesMask);
}

EditorPrimCircle::~EditorPrimCircle() = default;

void EditorPrimCircle::Update()
{
    // Works on a copy, so an excessive request stays in the field and the circle returns as soon
    // as the count is lowered.
    int32_t n = m_Segments;
    if (n > kMaxSegments)
    {
        if (!m_ReportedTooMany)
            Platform::DebugOutput("EditorPrimCircle: more segments than 16-bit indices reach; nothing is drawn\n");
        // Update may run often; the message appears once per circle, not once per call.
        m_ReportedTooMany = true;
        n = 0;
    }
    // No segment: nothing to index, and the loop's closing triple would name a vertex not written.
    n = std::max(n, 0);
    // A closed loop has as many lines as points, hence n for both counts.
    GrowPrimModel(*m_Root, m_Model, "EditorPrimCircle", n, n, kPrimLinesMask, m_Matrix);
    if (n > 0)
    {
        tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock();
        tTriangleIndices* lines = m_Model->m_Triangles->Lock();
        if (positions != nullptr && lines != nullptr)
        {
            // The angle steps in single precision, as the points have always been placed.
            const float step = float(2.0 * std::numbers::pi) / float(n);
            // Starting half a step in puts flat sides across the axes: with 4 segments the points
            // lie at 45, 135, 225 and 315 degrees, an upright square and not one standing on a
            // corner.
            float angle = step * 0.5f;
            for (int32_t i = 0; i < n; ++i)
            {
                positions[i] = tVec3(m_Radius * std::sin(angle), m_Radius * std::cos(angle), 0.0f);
                angle += step;
                // The last line leads back to point 0; with n = 4 the lines are 0-1, 1-2, 2-3 and
                // 3-0.
                lines[i] = tTriangleIndices{{uint16_t(i), uint16_t(i + 1 < n ? i + 1 : 0), 0}};
            }
        }
        // The two locks can succeed independently, so each is released on its own.
        if (positions != nullptr)
            m_Model->m_Streams.GetPositions(0)->Unlock();
        if (lines != nullptr)
            m_Model->m_Triangles->Unlock();
    }
    // Runs for n = 0 as well, which hides the lines an earlier Update left in the buffers.
    SetPrimDrawRange(*m_Model, n, n);
    PlacePrimModel(*m_Model, m_Colour, m_Matrix);
}

void EditorPrimCircle::Draw()
{
    RenderPrimModel(m_Model);
}

EditorPrimLines::EditorPrimLines()
{
    m_Model = AddEmptyPrimModel(*m_Root, "EditorPrimLines", kPrimColouredLinesMask);
}

EditorPrimLines::~EditorPrimLines() = default;

// Empties the collected lines only. The model still shows the old ones until the next Update, and
// a report of a full list is not repeated.
void EditorPrimLines::Clear()
{
    m_Vertices.SetCount(0);
    m_Colours.SetCount(0);
    m_Lines.SetCount(0);
}

// Each line brings two vertices of its own, so the vertex and colour lists have equal length,
// twice that of the line list. Update relies on this when it copies all three into one model.
bool EditorPrimLines::AddLine(const tVec3& a, const tVec3& b, uint32_t colourA, uint32_t colourB)
{
    const int32_t n = m_Vertices.GetCount();
    // Checked before anything is added, so a refused line leaves the lists in step. With n = 65534
    // the new indices are 65534 and 65535 and still fit; the next line would need 65536 and is
    // refused.
    if (n + 1 > kPrimLastIndex)
    {
        if (!m_ReportedFull)
            Platform::DebugOutput("EditorPrimLines: the line list is full (16-bit indices); the line is left out\n");
        m_ReportedFull = true;
        return false;
    }
    m_Lines.Add(tTriangleIndices{{uint16_t(n), uint16_t(n + 1), 0}});
    m_Vertices.Add(a);
    m_Vertices.Add(b);
    m_Colours.Add(colourA);
    m_Colours.Add(colourB);
    return true;
}

void EditorPrimLines::Update()
{
    const int32_t vertexCount = m_Vertices.GetCount();
    const int32_t lineCount = m_Lines.GetCount();
    GrowPrimModel(*m_Root, m_Model, "EditorPrimLines", vertexCount, lineCount, kPrimColouredLinesMask, m_Matrix);
    // With nothing collected the model may still be the empty one from the constructor; the zero
    // draw range below is then all that is needed.
    if (vertexCount > 0)
    {
        if (tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock())
        {
            std::copy(m_Vertices.begin(), m_Vertices.end(), positions);
            m_Model->m_Streams.GetPositions(0)->Unlock();
        }
        if (tColor* colours = m_Model->m_Streams.GetColors(0)->Lock())
        {
            std::copy(m_Colours.begin(), m_Colours.end(), colours);
            m_Model->m_Streams.GetColors(0)->Unlock();
        }
        if (tTriangleIndices* lines = m_Model->m_Triangles->Lock())
        {
            std::copy(m_Lines.begin(), m_Lines.end(), lines);
            m_Model->m_Triangles->Unlock();
        }
    }
    SetPrimDrawRange(*m_Model, vertexCount, lineCount);
    // White for the model as a whole; the lines' own colours are in the vertices.
    PlacePrimModel(*m_Model, 0xFFFFFFFFu, m_Matrix);
}

void EditorPrimLines::Draw()
{
    RenderPrimModel(m_Model);
}

namespace
{
// The brackets' twelve edges between the corners c0 .. c7.
constexpr uint16_t kBBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// The 8 corners plus 2 inner points on each of the 12 edges: 8 + 24 = 32.
constexpr int32_t kBBoxVertices = 32;
// Two short pieces per edge, one at either end.
constexpr int32_t kBBoxSegments = 24;
// Four vertices for each of the 6 faces: corners are not shared, because the three faces that meet
// in one need different normals.
constexpr int32_t kBoxVertices = 24;
constexpr int32_t kBoxTriangles = 12;
// The last two faces list their triangles backwards, since their corners in kBoxFaces run the
// other way round. Together the two tables make all twelve triangles face outwards, which picking
// depends on because it ignores back faces. A change to the corner order there needs a matching
// change here.
constexpr uint16_t kBoxTriangleList[kBoxTriangles][3] = {{0, 1, 2},    {0, 2, 3},    {4, 5, 6},    {4, 6, 7},
                                                         {8, 9, 10},   {8, 10, 11},  {12, 13, 14}, {12, 14, 15},
                                                         {18, 17, 16}, {19, 18, 16}, {22, 21, 20}, {23, 22, 20}};
// Per face: its normal and its four corners as signs of the half size.
struct tBoxFace
{
    tVec3 normal;
    tVec3 corners[4];
};
constexpr tBoxFace kBoxFaces[6] = {
    {tVec3(0, 0, 1), {tVec3(1, 1, 1), tVec3(-1, 1, 1), tVec3(-1, -1, 1), tVec3(1, -1, 1)}},
    {tVec3(0, 0, -1), {tVec3(-1, -1, -1), tVec3(-1, 1, -1), tVec3(1, 1, -1), tVec3(1, -1, -1)}},
    {tVec3(1, 0, 0), {tVec3(1, 1, 1), tVec3(1, -1, 1), tVec3(1, -1, -1), tVec3(1, 1, -1)}},
    {tVec3(-1, 0, 0), {tVec3(-1, 1, 1), tVec3(-1, 1, -1), tVec3(-1, -1, -1), tVec3(-1, -1, 1)}},
    {tVec3(0, 1, 0), {tVec3(1, 1, 1), tVec3(-1, 1, 1), tVec3(-1, 1, -1), tVec3(1, 1, -1)}},
    {tVec3(0, -1, 0), {tVec3(-1, -1, 1), tVec3(1, -1, 1), tVec3(1, -1, -1), tVec3(-1, -1, -1)}},
};
constexpr tColor kAxis2DColours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// Skips a missing buffer or a failed lock silently, and unlocks only what was locked. The writer
// gets a bare pointer and must itself stay within the size the buffer was created with.
template <typename TBuffer, typename TWrite>
void WritePrimBuffer(TBuffer* buffer, TWrite write)
{
    if (buffer == nullptr)
        return;
    if (auto* elements = buffer->Lock())
    {
        write(elements);
        buffer->Unlock();
    }
}

void WritePrimIndices(cTModel& model, const uint16_t (*list)[3], int32_t count)
{
    WritePrimBuffer(model.m_Triangles.Get(), [&](tTriangleIndices* out) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = tTriangleIndices{{list[i][0], list[i][1], list[i][2]}};
    });
}

// The draw range covers the whole buffers from the start, so fixed shapes never set it again. The
// cone and the grid begin with zero counts and set it in each Update.
tRefPtr<cTModel> AddPrimModel(cTGroup& root, const char* name, uint32_t kind, int32_t vertices, int32_t primitives,
                              uint32_t mask)
{
    tRefPtr<cTModel> model = NewPrimModel(name, kind, vertices, primitives, mask);
    SetPrimDrawRange(*model, vertices, primitives);
    root.AddChild(tRefPtr<cTNode>(model.Get()));
    return model;
}
} // namespace

// The indices depend on the edge table alone and are written once. Edge k owns points 8 + 2k and 9
// + 2k: edge 4, from corner 4 to 5, becomes the segments 4-16 and 17-5.
EditorPrimBBox::EditorPrimBBox()
{
    m_Model = AddPrimModel(*m_Root, "EditorPrimBBox", kPrimitiveLineList, kBBoxVertices, kBBoxSegments, kPrimLinesMask);
    WritePrimBuffer(m_Model->m_Triangles.Get(), [](tTriangleIndices* lines) {
        for (uint16_t k = 0; k < 12; ++k)
        {
            lines[2 * k] = tTriangleIndices{{kBBoxEdges[k][0], uint16_t(8 + 2 * k), 0}};
            lines[2 * k + 1] = tTriangleIndices{{uint16_t(9 + 2 * k), kBBoxEdges[k][1], 0}};
        }
    });
}

EditorPrimBBox::~EditorPrimBBox() = default;

void EditorPrimBBox::Update()
{
    const tVec3 h = m_Size * 0.5f;
    // The order has to match kBBoxEdges: corners 0 to 3 run round the +y side, 4 to 7 round the -y
    // side, and corner i + 4 lies opposite corner i.
    const tVec3 corners[8] = {tVec3(h.x, h.y, h.z),   tVec3(h.x, h.y, -h.z),  tVec3(-h.x, h.y, -h.z),
                              tVec3(-h.x, h.y, h.z),  tVec3(h.x, -h.y, h.z),  tVec3(h.x, -h.y, -h.z),
                              tVec3(-h.x, -h.y, -h.z), tVec3(-h.x, -h.y, h.z)};
    WritePrimBuffer(m_Model->m_Streams.GetPositions(0), [&](tVec3* points) {
        for (int32_t i = 0; i < 8; ++i)
            points[i] = corners[i];
        for (int32_t k = 0; k < 12; ++k)
        {
            const tVec3& a = corners[kBBoxEdges[k][0]];
            const tVec3& b = corners[kBBoxEdges[k][1]];
            // Each piece covers a quarter of the edge, so an edge of length 8 shows 2 units at
            // either end and leaves the middle 4 open.
            points[8 + 2 * k] = a + (b - a) * 0.25f;
            points[9 + 2 * k] = b + (a - b) * 0.25f;
        }
    });
    PlacePrimModel(*m_Model, m_Colour, m_Matrix);
}

void EditorPrimBBox::Draw()
{
    m_Model->Render(0);
}

EditorPrimCone::EditorPrimCone()
{
    m_Model = AddPrimModel(*m_Root, "EditorPrimCone", kPrimitiveTriangleList, 0, 0, kPrimSolidMask);
}

EditorPrimCone::~EditorPrimCone() = default;

// Tests the buffers as the last Update wrote them, in the place the model's matrix gives, so moved
// or resized handles need an Update before they are picked.
bool EditorPrimCone::Pick(EditorHit& hit, const EditorRay& ray)
{
    return PickModel(hit, *m_Model, ray);
}

void EditorPrimCone::Update()
{
    const int32_t n = std::max(m_Segments, 0);
    // Three rings of n and one centre. The tip is stored n times, since each side needs its own
    // normal there, and the base ring twice, once for the sides and once for the cap. With n = 8
    // that is 25 vertices and 16 triangles.
    const int32_t vertices = 3 * n + 1;
    const int32_t triangles = 2 * n;
    GrowPrimModel(*m_Root, m_Model, "EditorPrimCone", vertices, triangles, kPrimSolidMask, m_Matrix,
                  kPrimitiveTriangleList);
    // At least 1 in the divisor, so a cone without segments does not divide by zero.
    const float step = float(2.0 * std::numbers::pi) / float(std::max(n, 1));
    const float r = m_Radius;
    const float h = m_Height * 0.5f;
    const tVec3 down(0, 0, -1);
    tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock();
    tVec3* normals = m_Model->m_Streams.GetNormals(0)->Lock();
    // One loop fills both buffers, so it runs only when both are locked; the unlocks below still
    // go by each pointer.
    if (positions != nullptr && normals != nullptr)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            // The same half step as in EditorPrimCircle, so a ring with equal segment count lines
            // up with the circle's points.
            const float a = step * (float(i) + 0.5f);
            const tVec3 side(std::sin(a), std::cos(a), 0.0f);
            const tVec3 ring(r * side.x, r * side.y, h);
            // The tip lies at -h and the base at +h, so the cone points along its local -z and its
            // origin is halfway up.
            positions[i] = tVec3(0, 0, -h);
            normals[i] = side;
            positions[n + i] = ring;
            normals[n + i] = side;
            positions[2 * n + i] = ring;
            normals[2 * n + i] = down;
        }
        positions[3 * n] = tVec3(0, 0, h);
        normals[3 * n] = down;
    }
    if (positions != nullptr)
        m_Model->m_Streams.GetPositions(0)->Unlock();
    if (normals != nullptr)
        m_Model->m_Streams.GetNormals(0)->Unlock();
    WritePrimBuffer(m_Model->m_Triangles.Get(), [n](tTriangleIndices* out) {
        const auto index = [](int32_t v) { return uint16_t(v); };
        int32_t t = 0;
        // With n = 4 the sides are (4, 5, 0), (5, 6, 1), (6, 7, 2), and the closing one below is
        // (7, 4, 3). The corners are ordered so that the sides face outwards and can be picked
        // from outside.
        for (int32_t i = 0; i + 1 < n; ++i)
            out[t++] = tTriangleIndices{{index(n + i), index(n + i + 1), index(i)}};
        if (n > 0)
            out[t++] = tTriangleIndices{{index(2 * n - 1), index(n), index(n - 1)}};
        // The cap is a fan round vertex 3n over the second base ring. With n = 4 it is (12, 9, 8),
        // (12, 10, 9), (12, 11, 10), closed by (12, 8, 11).
        for (int32_t i = 0; i + 1 < n; ++i)
            out[t++] = tTriangleIndices{{index(3 * n), index(2 * n + i + 1), index(2 * n + i)}};
        if (n > 0)
            out[t++] = tTriangleIndices{{index(3 * n), index(2 * n), index(3 * n - 1)}};
    });
    SetPrimDrawRange(*m_Model, vertices, triangles);
    PlacePrimModel(*m_Model, m_Colour, m_Matrix);
}

void EditorPrimCone::Draw()
{
    m_Model->Render(0);
}

// Indices and normals do not depend on the size, so they are written here once and Update touches
// positions only.
EditorPrimBox::EditorPrimBox()
{
    m_Model = AddPrimModel(*m_Root, "EditorPrimBox", kPrimitiveTriangleList, kBoxVertices, kBoxTriangles, kPrimSolidMask);
    WritePrimIndices(*m_Model, kBoxTriangleList, kBoxTriangles);
    WritePrimBuffer(m_Model->m_Streams.GetNormals(0), [](tVec3* normals) {
        for (int32_t i = 0; i < kBoxVertices; ++i)
            normals[i] = kBoxFaces[i / 4].normal;
    });
}

EditorPrimBox::~EditorPrimBox() = default;

bool EditorPrimBox::Pick(EditorHit& hit, const EditorRay& ray)
{
    return PickModel(hit, *m_Model, ray);
}

void EditorPrimBox::Update()
{
    const tVec3 h = m_Size * 0.5f;
    WritePrimBuffer(m_Model->m_Streams.GetPositions(0), [&](tVec3* points) {
        for (int32_t i = 0; i < kBoxVertices; ++i)
        {
            // Vertex 13 belongs to face 13 / 4 = 3 and is its corner 1, with signs (-1, 1, -1); a
            // size of (2, 4, 6) puts it at (-1, 2, -3).
            const tVec3& sign = kBoxFaces[i / 4].corners[i % 4];
            points[i] = tVec3(sign.x * h.x, sign.y * h.y, sign.z * h.z);
        }
    });
    PlacePrimModel(*m_Model, m_Colour, m_Matrix);
}

void EditorPrimBox::Draw()
{
    m_Model->Render(0);
}

EditorPrimGrid::EditorPrimGrid()
{
    m_Model = AddPrimModel(*m_Root, "EditorPrimGrid", kPrimitiveLineList, 0, 0, kPrimColouredLinesMask);
}

EditorPrimGrid::~EditorPrimGrid() = default;

void EditorPrimGrid::Update()
{
    // At least one cell each way, which keeps the divisions below defined.
    const int32_t nx = std::max(m_CellsX, 1);
    const int32_t ny = std::max(m_CellsY, 1);
    // n cells need n + 1 lines in each direction: 4 by 2 cells give 5 + 3 = 8 lines and 16
    // vertices.
    const int32_t lines = nx + ny + 2;
    const int32_t vertices = 2 * lines;
    GrowPrimModel(*m_Root, m_Model, "EditorPrimGrid", vertices, lines, kPrimColouredLinesMask, m_Matrix);
    const float dx = m_Width / float(nx);
    const float dy = m_Depth / float(ny);
    // The halving is done in whole cells, so a grid line always runs through the local origin. An
    // odd count makes the grid lopsided: 5 cells of width 1 reach from -2 to 3.
    const float x0 = -float(nx / 2) * dx;
    const float y0 = -float(ny / 2) * dy;
    const float x1 = x0 + m_Width;
    const float y1 = y0 + m_Depth;
    // The vertices lie in four runs: the nx + 1 ends at y0, their partners at y1, then from here
    // the ny + 1 ends at x0 and their partners at x1. Colours and indices below use the same
    // layout and must change with it.
    const int32_t rowStart = 2 * (nx + 1);
    WritePrimBuffer(m_Model->m_Streams.GetPositions(0), [&](tVec3* points) {
        float x = x0;
        for (int32_t i = 0; i <= nx; ++i, x += dx)
        {
            points[i] = tVec3(x, y0, 0);
            points[nx + 1 + i] = tVec3(x, y1, 0);
        }
        float y = y0;
        for (int32_t j = 0; j <= ny; ++j, y += dy)
        {
            points[rowStart + j] = tVec3(x0, y, 0);
            points[rowStart + ny + 1 + j] = tVec3(x1, y, 0);
        }
    });
    WritePrimBuffer(m_Model->m_Streams.GetColors(0), [&](tColor* colours) {
        for (int32_t i = 0; i < vertices; ++i)
            colours[i] = m_LineColour;
        // Both ends of the two lines through the local origin, recoloured after the general fill.
        // With 4 by 2 cells rowStart is 10 and these are vertices 2, 7, 11 and 14.
        for (const int32_t i : {nx / 2, nx + 1 + nx / 2, rowStart + ny / 2, rowStart + ny + 1 + ny / 2})
            colours[i] = m_CentreLineColour;
    });
    WritePrimBuffer(m_Model->m_Triangles.Get(), [&](tTriangleIndices* out) {
        for (int32_t i = 0; i <= nx; ++i)
            out[i] = tTriangleIndices{{uint16_t(i), uint16_t(nx + 1 + i), 0}};
        for (int32_t j = 0; j <= ny; ++j)
            out[nx + 1 + j] = tTriangleIndices{{uint16_t(rowStart + j), uint16_t(rowStart + ny + 1 + j), 0}};
    });
    SetPrimDrawRange(*m_Model, vertices, lines);
    PlacePrimModel(*m_Model, 0xFFFFFFFFu, m_Matrix);
}

void EditorPrimGrid::Draw()
{
    m_Model->Render(0);
}

// Hits the grid's infinite plane, not just the area its lines cover, and from either side. The
// normal is the grid's local z axis whichever side the ray comes from.
bool EditorPrimGrid::PickPlane(EditorHit& hit, const EditorRay& ray)
{
    const tVec3 origin(m_Matrix[12], m_Matrix[13], m_Matrix[14]);
    const tVec3 n = tVec3(m_Matrix[8], m_Matrix[9], m_Matrix[10]).Normalized();
    // Signed height of the ray's origin above the plane. At exactly 0 the origin itself is the
    // hit, whatever the direction.
    const float d = n.Dot(ray.Origin) - n.Dot(origin);
    tVec3 candidate = ray.Origin;
    if (d != 0.0f)
    {
        const float along = n.Dot(ray.Direction);
        if (along == 0.0f)
            return false;
        // t counts against the ray, so a plane ahead gives a negative value: from height 10
        // straight down, t = 10 / -1 = -10 and the hit lies 10 units along the ray. Looking up
        // gives +10 and is refused, as is a NaN.
        const float t = d / along;
        if (!(t < 0.0f))
            return false;
        candidate = ray.Origin - ray.Direction * t;
    }
    // The same rule as in PickModel: an equally distant earlier hit stays, so picks against models
    // and the plane can share one record.
    if (hit.HasHit && !((candidate - ray.Origin).LengthSquared() < (hit.Point - ray.Origin).LengthSquared()))
        return false;
    hit.HasHit = true;
    hit.Point = candidate;
    hit.Normal = n;
    return true;
}

EditorPrim2D::EditorPrim2D()
{
    m_Root = new cTGroup();
    m_Root->Register();
}

EditorPrim2D::~EditorPrim2D() = default;

// The default is never under the cursor; a shape that can be grabbed has to replace it.
bool EditorPrim2D::HitTest(const tVec2&)
{
    return false;
}

// Vertices 0 to 2 are the common start and 3 to 5 the ends, with line i joining i and 3 + i. The
// remainder by 3 gives both ends of a line the same colour.
EditorPrimAxis2D::EditorPrimAxis2D()
{
    m_Model = AddPrimModel(*m_Root, "EditorPrimAxis2D", kPrimitiveLineList, 6, 3, kPrimColouredLinesMask);
    WritePrimBuffer(m_Model->m_Streams.GetColors(0), [](tColor* colours) {
        for (int32_t i = 0; i < 6; ++i)
            colours[i] = kAxis2DColours[i % 3];
    });
    WritePrimBuffer(m_Model->m_Triangles.Get(), [](tTriangleIndices* lines) {
        for (uint16_t i = 0; i < 3; ++i)
            lines[i] = tTriangleIndices{{i, uint16_t(3 + i), 0}};
    });
}

EditorPrimAxis2D::~EditorPrimAxis2D() = default;

void EditorPrimAxis2D::Update()
{
    // Turns a screen position of 0 to 1 with y downwards into -1 to 1 with y upwards: (0.5, 0.5)
    // becomes (0, 0) and (0.25, 0.75) becomes (-0.5, -0.5).
    const tVec2 o(2.0f * m_ScreenX - 1.0f, 1.0f - 2.0f * m_ScreenY);
    WritePrimBuffer(m_Model->m_Streams.GetPositions(0), [&](tVec3* points) {
        for (int32_t i = 0; i < 3; ++i)
        {
            points[i] = tVec3(o.x, o.y, 1.0f);
            // Each axis takes elements 0 and 2 of its group of four in m_Axes and leaves out
            // element 1. An axis that points mostly along the omitted component therefore appears
            // shortened, down to a single point.
            points[3 + i] = tVec3(o.x - m_Length * m_Axes[i * 4], o.y + m_Length * m_Axes[i * 4 + 2], 1.0f);
        }
    });
    // No matrix is set here, because the points already hold their final screen position.
    m_Model->SetColor(m_Colour);
}

void EditorPrimAxis2D::Draw()
{
    m_Model->Render(0);
}
