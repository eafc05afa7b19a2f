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
constexpr uint32_t kPrimLinesMask = kBufferPositions | kBufferTriangles | kBufferTriangleSets;
constexpr uint32_t kPrimColouredLinesMask = kPrimLinesMask | kBufferColors;
// The last vertex a 16-bit index reaches.
constexpr int32_t kPrimLastIndex = 0xFFFF;

tRefPtr<cTModel> NewPrimLineModel(const char* name, int32_t vertexCount, int32_t lineCount, uint32_t mask)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(name);
    SetPrimitiveKind(*model, kPrimitiveLineList);
    model->CreateBuffers(vertexCount, 0, lineCount, 1, mask);
    return model;
}

int32_t PrimBufferCount(const cTElementBuffer* buffer)
{
    return buffer != nullptr ? buffer->GetCount() : 0;
}

// The one draw range: every vertex and the first lineCount lines.
void SetPrimDrawRange(cTModel& model, int32_t vertexCount, int32_t lineCount)
{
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

uint32_t PrimDrawnLines(const tRefPtr<cTModel>& model)
{
    if (!model || !model->m_TriangleSets)
        return 0;
    const tTriangleSet* range = model->m_TriangleSets->GetElements();
    return range != nullptr ? range->triangleCount : 0;
}

// Grown models replace the old one below the root; smaller counts keep the buffers.
void GrowPrimModel(cTGroup& root, tRefPtr<cTModel>& model, const char* name, int32_t vertexCount, int32_t lineCount,
                   uint32_t mask, const tMatrix4& transform)
{
    if (vertexCount <= PrimBufferCount(model->m_Streams.GetPositions(0)) &&
        lineCount <= PrimBufferCount(model->m_Triangles.Get()))
        return;
    root.RemoveChild(tRefPtr<cTNode>(model.Get()));
    model = NewPrimLineModel(name, vertexCount, lineCount, mask);
    model->SetLocalMatrix(transform);
    root.AddChild(tRefPtr<cTNode>(model.Get()));
}

void PlacePrimModel(cTModel& model, uint32_t colour, const tMatrix4& transform)
{
    model.SetColor(colour);
    model.GetLocalMatrixForWriting() = transform;
    model.InvalidateTransforms();
}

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

EditorPrim::EditorPrim()
{
    m_Root = new cTGroup();
    m_Root->Register();
}

EditorPrim::~EditorPrim()
{
    // Only the active control takes queue entries, and it drops them all when it stops.
    if (cEditorCtrl* control = cEditorCtrl::GetActive())
        control->ForgetDrawable(this);
}

bool EditorPrim::HitTest(tRayHit&, const tRay&)
{
    return false;
}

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
        for (int32_t i = 0; i < 6; ++i)
            vertexColours[i] = colours[i / 2];
        m_Model->m_Streams.GetColors(0)->Unlock();
    }
    m_Model->GetLocalMatrixForWriting() = m_Transform;
    m_Model->InvalidateTransforms();
}

void EditorPrimAxis::Render()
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
    int32_t n = m_Segments;
    if (n > kMaxSegments)
    {
        if (!m_ReportedTooMany)
            Platform::DebugOutput("EditorPrimCircle: more segments than 16-bit indices reach; nothing is drawn\n");
        m_ReportedTooMany = true;
        n = 0;
    }
    // No segment: nothing to index, and the loop's closing triple would name a vertex not written.
    n = std::max(n, 0);
    GrowPrimModel(*m_Root, m_Model, "EditorPrimCircle", n, n, kPrimLinesMask, m_Transform);
    if (n > 0)
    {
        tVec3* positions = m_Model->m_Streams.GetPositions(0)->Lock();
        tTriangleIndices* lines = m_Model->m_Triangles->Lock();
        if (positions != nullptr && lines != nullptr)
        {
            // The angle steps in single precision, as the points have always been placed.
            const float step = float(2.0 * std::numbers::pi) / float(n);
            float angle = step * 0.5f;
            for (int32_t i = 0; i < n; ++i)
            {
                positions[i] = tVec3(m_Radius * std::sin(angle), m_Radius * std::cos(angle), 0.0f);
                angle += step;
                lines[i] = tTriangleIndices{{uint16_t(i), uint16_t(i + 1 < n ? i + 1 : 0), 0}};
            }
        }
        if (positions != nullptr)
            m_Model->m_Streams.GetPositions(0)->Unlock();
        if (lines != nullptr)
            m_Model->m_Triangles->Unlock();
    }
    SetPrimDrawRange(*m_Model, n, n);
    PlacePrimModel(*m_Model, m_Colour, m_Transform);
}

void EditorPrimCircle::Render()
{
    RenderPrimModel(m_Model);
}

EditorPrimLines::EditorPrimLines()
{
    m_Model = AddEmptyPrimModel(*m_Root, "EditorPrimLines", kPrimColouredLinesMask);
}

EditorPrimLines::~EditorPrimLines() = default;

void EditorPrimLines::Clear()
{
    m_Vertices.SetCount(0);
    m_Colours.SetCount(0);
    m_Lines.SetCount(0);
}

bool EditorPrimLines::AddLine(const tVec3& a, const tVec3& b, uint32_t colourA, uint32_t colourB)
{
    const int32_t n = m_Vertices.GetCount();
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
    GrowPrimModel(*m_Root, m_Model, "EditorPrimLines", vertexCount, lineCount, kPrimColouredLinesMask, m_Transform);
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
    PlacePrimModel(*m_Model, 0xFFFFFFFFu, m_Transform);
}

void EditorPrimLines::Render()
{
    RenderPrimModel(m_Model);
}
