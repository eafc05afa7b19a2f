/*
 * Collects coloured line segments in memory and draws them through two line-list models, one for
 * screen lines and one for world lines. The Add and Continue calls fill the sets, Flush copies
 * them into the models' buffers, and the Draw calls render what was last flushed. Lines added
 * after a Flush therefore stay unseen until the next one. Clear empties the sets but not the
 * models, so a Flush must follow before the old lines vanish.
 */
#include "Libs/Engine/World/LineBatch.h"

#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"

namespace
{
constexpr const char* kLineMaterialName = "FONT.MAT";
constexpr uint32_t kLineBuffers = kBufferPositions | kBufferColors | kBufferTriangles | kBufferTriangleSets;
constexpr uint32_t kRequestMaterialLoad = 1;
constexpr uint32_t kRequestModelMaterials = 0x1000;

tRefPtr<cTModel> NewLineModel(int32_t vertexCount, int32_t lineCount)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    SetPrimitiveKind(*model, kPrimitiveLineList);
    // Each line takes one element of the triangle buffer, and a single triangle set covers them
    // all.
    model->CreateBuffers(vertexCount, 0, lineCount, 1, kLineBuffers);
    return model;
}

// The buffers may be larger than the current batch, so these counts decide how much of them is
// drawn. Zero lines hide whatever an earlier flush left there.
void SetPrimitiveRecord(cTModel& model, int32_t vertexCount, int32_t lineCount)
{
    if (model.m_Triangles)
        model.m_Triangles->m_ActiveCount = lineCount;
    if (!model.m_TriangleSets)
        return;
    if (tTriangleSet* record = model.m_TriangleSets->Lock())
    {
        record->firstVertex = 0;
        record->vertexCount = uint32_t(vertexCount);
        record->firstTriangle = 0;
        record->triangleCount = uint32_t(lineCount);
        model.m_TriangleSets->Unlock();
    }
}

int32_t CountOf(const cTElementBuffer* buffer)
{
    // A missing buffer counts as size 0, so FlushSet replaces the model as soon as there is
    // something to store.
    return buffer != nullptr ? buffer->GetCount() : 0;
}

template <typename TBuffer, typename T>
void WriteElements(TBuffer* buffer, const tArray<T>& source)
{
    if (buffer == nullptr || source.IsEmpty())
        return;
    // There is no size check here: the buffer must already hold as many elements as the source,
    // which FlushSet sees to.
    if (T* data = buffer->Lock())
    {
        for (int32_t i = 0; i < source.GetCount(); ++i)
            data[i] = source[i];
        buffer->Unlock();
    }
}
} // namespace

uint32_t GetPrimitiveKind(const cTModel& model)
{
    return model.m_PrimitiveKind;
}

void SetPrimitiveKind(cTModel& model, uint32_t kind)
{
    model.m_PrimitiveKind = kind;
}

cLineBatch::cLineBatch()
{
    // Both models start without room; the first flush with lines replaces them and attaches the
    // material.
    m_ScreenModel = NewLineModel(0, 0);
    m_WorldModel = NewLineModel(0, 0);
    SetPrimitiveRecord(*m_ScreenModel, 0, 0);
    SetPrimitiveRecord(*m_WorldModel, 0, 0);
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName(kLineMaterialName);
    m_Material->RequestLoad(kRequestMaterialLoad);
}

cLineBatch::~cLineBatch() = default;

void cLineBatch::AddLine(tLineSet& set, const tVec3& a, const tVec3& b, tColor colorA, tColor colorB)
{
    // A refused line is dropped whole, before any array grows, so positions, colours and indices
    // stay in step.
    if (set.lines.GetCount() > kMaxLines)
        return;
    // Taken before the points are added: with 4 vertices present, the new line gets the indices 4
    // and 5.
    const uint16_t n = uint16_t(set.positions.GetCount());
    set.positions.Add(a);
    set.positions.Add(b);
    set.colors.Add(colorA);
    set.colors.Add(colorB);
    set.lines.Add(tTriangleIndices{{n, uint16_t(n + 1), 0}});
}

void cLineBatch::AddScreenLine(const tVec2& a, const tVec2& b, tColor colorA, tColor colorB)
{
    // Maps 0..1 coordinates with y pointing down to -1..1 with y pointing up: (0, 0) becomes (-1,
    // 1) and (0.25, 0.75) becomes (-0.5, -0.5).
    auto toView = [](const tVec2& p) { return tVec3(2.0f * p.x - 1.0f, 1.0f - 2.0f * p.y, 1.0f); };
    AddLine(m_Screen, toView(a), toView(b), colorA, colorB);
}

void cLineBatch::AddWorldLine(const tVec3& a, const tVec3& b, tColor colorA, tColor colorB)
{
    AddLine(m_World, a, b, colorA, colorB);
}

// Joins p to the last vertex of the world set, whichever call added it. After one AddWorldLine, p
// becomes vertex 2 and the new line is 1 to 2, so a strip costs one vertex per segment.
void cLineBatch::ContinueWorldLine(const tVec3& p, tColor color)
{
    tLineSet& set = m_World;
    if (set.lines.GetCount() > kMaxLines)
        return;
    const int32_t n = set.positions.GetCount();
    set.positions.Add(p);
    set.colors.Add(color);
    // Without a vertex to join, the point only begins the strip: there is no index -1 to write.
    if (n > 0)
        set.lines.Add(tTriangleIndices{{uint16_t(n - 1), uint16_t(n), 0}});
}

void cLineBatch::Clear()
{
    for (tLineSet* set : {&m_Screen, &m_World})
    {
        set->positions.SetCount(0);
        set->colors.SetCount(0);
        set->lines.SetCount(0);
    }
}

void cLineBatch::FlushSet(const tLineSet& set, tRefPtr<cTModel>& model)
{
    const int32_t vertexCount = set.positions.GetCount();
    const int32_t lineCount = set.lines.GetCount();
    // Models grow but do not shrink. One made for 8 vertices and 4 lines is reused for 6 and 3,
    // while 10 and 5 need a new one.
    if (vertexCount > CountOf(model->m_Streams.GetPositions(0)) || lineCount > CountOf(model->m_Triangles.Get()))
    {
        model = NewLineModel(vertexCount, lineCount);
        model->m_Materials.SetAt(0, m_Material.Get());
        model->RequestLoad(kRequestModelMaterials);
    }
    WriteElements(model->m_Streams.GetPositions(0), set.positions);
    WriteElements(model->m_Streams.GetColors(0), set.colors);
    WriteElements(model->m_Triangles.Get(), set.lines);
    // Needed for an empty set too: nothing is copied then, and the zero count is what stops the
    // old lines from being drawn.
    SetPrimitiveRecord(*model, vertexCount, lineCount);
}

void cLineBatch::Flush()
{
    FlushSet(m_Screen, m_ScreenModel);
    FlushSet(m_World, m_WorldModel);
}

void cLineBatch::DrawSet(const tRefPtr<cTModel>& model)
{
    if (!model || !model->m_TriangleSets)
        return;
    const tTriangleSet* record = model->m_TriangleSets->GetElements();
    // The record from the last flush decides, not the pending set, so a model without lines costs
    // no render call.
    if (record != nullptr && record->triangleCount != 0)
        model->Render(0);
}

void cLineBatch::DrawScreenLines()
{
    DrawSet(m_ScreenModel);
}

void cLineBatch::DrawWorldLines()
{
    DrawSet(m_WorldModel);
}
