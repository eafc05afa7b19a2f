/*
 * Turns an emitter's particles into one model per batch: quads square to the velocity, two-point
 * ribbons or point sprites. The shared batch keeps a record of random numbers per particle, in the
 * order of the emitter's list: RemoveParticle drops the record of a dead one, Fill draws numbers
 * for newcomers and rewrites the vertex streams, and Draw renders the range Fill left. The kinds
 * add their index lists, their order of draws, the curves they read and the vertices they write.
 * Deaths must reach RemoveParticle before the next Fill, or records slide onto the wrong
 * particles.
 */
#include "Libs/Effects/ParticleBatches.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KeyedSampling.h"
#include "Libs/Objects/Property.h"

namespace
{
constexpr uint32_t kPlaneStreams = 0x6D;  // positions, colours, texture coordinates 0, triangles, draw range
constexpr uint32_t kLineStreams = 0x7F;   // the plane's with normals and texture coordinates 1
// This is the line's mask without 0x20, the triangles: sprites have one vertex each and no index
// list, so their constructor fills none.
constexpr uint32_t kSpriteStreams = 0x5F; // positions, normals, colours, texture coordinates 0 and 1, draw range
constexpr uint32_t kTriangleKind = 0;
constexpr uint32_t kSpriteKind = 2;
constexpr uint32_t kRibbonKind = 3;
// 16-bit indices: a plane batch holds at most 16383 particles, a line batch 32767.
constexpr int32_t kMostVertices = 65535;

// One draw a call, giving 0 to 1 with both ends possible. The draws come from the stream the
// particles repeat by, so adding, dropping or reordering a call changes the numbers that follow.
float BatchFraction()
{
    return float(Particles::Draw()) / 32767.0f;
}

// c is not held to 0..1 here; a c outside it extrapolates past a or b.
float BatchLerp(float a, float b, float c)
{
    return a + (b - a) * c;
}

bool IsFiniteVec(const tVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Curves of the same keys read alike at every time.
bool SameColorKeys(const tArray<tKeyFrame<uint32_t>>& a, const tArray<tKeyFrame<uint32_t>>& b)
{
    // The comparison is exact and in order, and two empty lists count as the same. Curves that
    // differ only in how their keys are laid out merely cost a second evaluation in Fill.
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i)
        if (a[i].Frame != b[i].Frame || a[i].Value != b[i].Value)
            return false;
    return true;
}

// RollSpeed in degrees turned into the radians of a drawn RollRate.
float DrawRollRate(const tVec2& rollSpeed)
{
    // With a RollSpeed of (0, 180) and a draw of 32767 the fraction is 1, so the rate is 180
    // degrees, or 3.1416.
    return BatchLerp(rollSpeed.x, rollSpeed.y, BatchFraction()) * float(kPi) / 180.0f;
}

} // namespace

// The shared template

cSEBPPBatch::cSEBPPBatch()
{
    // Both ends of the index and colour ranges start equal, so on a new template the per-particle
    // choice changes neither the cell nor the colour.
    SubEffects::SetDefaultKey(m_MinTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SubEffects::SetDefaultKey(m_MaxTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SubEffects::SetDefaultKey(m_MinColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SubEffects::SetDefaultKey(m_MaxColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

bool cSEBPPBatch::Contains(const cObject* object) const
{
    return object == this || object == m_Texture.Get();
}

// The shared properties come in three groups so that a kind can register its own between them, as
// the plane does with RollSpeed and the sizes.
void cSEBPPBatch::DescribeTexture(cClassDescriptor& descriptor)
{
    using C = cSEBPPBatch;
    SubEffects::AddTextureProperty(descriptor, cProperty::InitObjectPtr<&C::GetTexture, &C::SetTexture>("Texture"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSortShift, &C::SetZSortShift>("ZSortShift"));
}

void cSEBPPBatch::DescribeIndices(cClassDescriptor& descriptor)
{
    using C = cSEBPPBatch;
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMinTextureIndex>("MinTextureIndex"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMaxTextureIndex>("MaxTextureIndex"));
}

void cSEBPPBatch::DescribeColors(cClassDescriptor& descriptor)
{
    using C = cSEBPPBatch;
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMinColor>("MinColor"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMaxColor>("MaxColor"));
}

// The shared live batch

cSEPPBatch::cSEPPBatch(cSEPEmitter* emitter, cSEBPPBatch* base, int32_t num, const char* modelName,
                       uint32_t primitiveKind, int32_t verticesEach, int32_t primitivesEach, uint32_t mask,
                       int32_t textureSlot)
    : cSEPPrimitives(emitter, base),
      m_Capacity(num < 0 ? 0 : (num > kMostVertices / verticesEach ? kMostVertices / verticesEach : num)),
      m_VerticesEach(verticesEach), m_PrimitivesEach(primitivesEach), m_TextureSlot(textureSlot)
{
    // Records and buffers are sized once, for the held capacity: 20000 planes asked for become
    // 65535 / 4 = 16383, and a negative number becomes 0.
    DrawData.SetCount(m_Capacity);
    BatchModel = SubEffects::NewModel(modelName, primitiveKind, m_Capacity * verticesEach,
                                      m_Capacity * primitivesEach, mask, base->GetTexture());
    // An empty range makes a Draw before the first Fill render nothing.
    SubEffects::SetDrawRange(*BatchModel, 0, 0);
    // Positions are written in world space.
    SubEffects::PlaceModel(*BatchModel, tMatrix4::Identity, base->GetZSortShift());
}

cSEPPBatch::~cSEPPBatch() = default;

// A death pass reports its removals with compacted, rising indices; moving every later record at each one
// would cost n squared when many die at once. The records below m_Write are in place, those from m_Write
// on still stand m_Read - m_Write further up, and one move closes the gap when the records are read.
void cSEPPBatch::RemoveParticle(int32_t index)
{
    if (Count <= 0)
        return;
    // The records up to the old count still hold live data, so closing the gap below has to run
    // over this count and not the lowered one.
    const int32_t taken = Count;
    --Count;
    if (index < 0 || index >= taken)
        return;
    // An index under m_Write starts a new pass or breaks the rising order. The pending gap is
    // closed first, which puts both cursors back to 0 and lets the steps below start afresh.
    if (index < m_Write)
        Settle(taken);
    // The survivors between the last death and this one move down over the gap. Before the first
    // death of a pass both cursors are 0 and the copies go onto themselves.
    for (int32_t i = m_Write; i < index; ++i)
        DrawData[i] = DrawData[m_Read + (i - m_Write)];
    // For A B C D E F with B and D dying, the calls are 1 and then 2. The first leaves m_Write 1
    // and m_Read 2; the second moves C to place 1 and leaves m_Write 2 and m_Read 4. Settling the
    // 4 left moves E and F down, giving A C E F.
    m_Read += index - m_Write + 1;
    m_Write = index;
}

// count is the number of live records once the gap is closed. The copy runs upwards from a higher
// place to a lower one, so no record is overwritten before it is read.
void cSEPPBatch::Settle(int32_t count)
{
    if (m_Read != m_Write)
        for (int32_t i = m_Write; i < count; ++i)
            DrawData[i] = DrawData[m_Read + (i - m_Write)];
    m_Write = m_Read = 0;
}

// Closes a pending gap before reading, so the call may move records. The index must lie below the
// current count, as it is not tested here.
const cParticleDrawData& cSEPPBatch::GetDrawData(int32_t index)
{
    Settle(Count);
    return DrawData[index];
}

void cSEPPBatch::Reset()
{
    // With no records kept, the next Fill draws fresh numbers for every particle it takes. The
    // model's draw range is left as it is until then.
    Count = 0;
    m_Write = m_Read = 0;
}

// The curve time is the percentage of life spent, so a particle halfway through its life reads the
// keys at 50. The sprites replace this with a wrapped time.
float cSEPPBatch::CurveTime(const cParticle& particle, float emitterTime) const
{
    return Particles::AgePercent(particle, emitterTime);
}

void cSEPPBatch::Fill(float, float dt, float emitterTime, float, float, tArray<cParticle>& particles)
{
    // A batch handed more than it was sized for leaves the rest out.
    Settle(Count);
    const int32_t count = particles.GetCount() < m_Capacity ? particles.GetCount() : m_Capacity;
    // Newcomers stand at the end of the emitter's list, so only records from the old count on get
    // numbers; earlier ones keep theirs for life. With Count 5 and 8 particles, records 5, 6 and 7
    // are drawn. This comes before any visibility test, so the random sequence does not depend on
    // what is seen.
    for (int32_t i = Count < 0 ? 0 : Count; i < count; ++i)
        DrawNumbers(DrawData[i]);
    Count = count;

    cSEBPPBatch& batch = Batch();
    cTModel& model = *BatchModel;
    const tVertexStreams& streams = model.m_Streams;
    // A stream left out of the kind's mask, such as the plane's normals, may be null here, so each
    // is tested before use and the kinds test their optional pointers again.
    cTPositionBuffer* positions = streams.GetPositions(0);
    cTNormalBuffer* normals = streams.GetNormals(0);
    cTColorBuffer* colours = streams.GetColors(0);
    cTVector2Buffer* corners = streams.GetTexCoords(0);
    cTVector2Buffer* extents = streams.GetTexCoords(1);
    tBatchStreams out;
    if (colours != nullptr)
    {
        colours->m_Translucent = 1;
        out.Colors = colours->Lock();
    }
    if (positions != nullptr)
        out.Positions = positions->Lock();
    if (normals != nullptr)
        out.Normals = normals->Lock();
    if (corners != nullptr)
        out.Corners = corners->Lock();
    if (extents != nullptr)
        out.Extents = extents->Lock();

    // Counts the particles written and names the next free vertex group. Skipped particles leave
    // no hole, so a single range from 0 covers all that is drawn.
    int32_t visible = 0;
    if (out.Positions != nullptr && out.Colors != nullptr)
    {
        // The atlas is read once a fill; a count below 1 counts as 1. With one cell every index names it.
        const tAtlasGrid grid = batch.GetTexture()->GetGrid();
        const tAtlasCell onlyCell = grid.CellAt(grid.Index(0.0f));
        cKeyedArgb& minColor = batch.GetMinColor();
        cKeyedArgb& maxColor = batch.GetMaxColor();
        cKeyedFloat& minIndex = batch.GetMinTextureIndex();
        cKeyedFloat& maxIndex = batch.GetMaxTextureIndex();
        tFillCurve<uint32_t, &KeyedSampling::SampleColorCurve> minColors;
        tFillCurve<uint32_t, &KeyedSampling::SampleColorCurve> maxColors;
        tFillCurve<float, &EvaluateFloatLinear> minIndices;
        tFillCurve<float, &EvaluateFloatLinear> maxIndices;
        // The keys are handed to the readers once a fill, ahead of the loop, and At is then called
        // per particle.
        minColors.Read(minColor.Keys);
        maxColors.Read(maxColor.Keys);
        minIndices.Read(minIndex.Keys);
        maxIndices.Read(maxIndex.Keys);
        const bool oneColorCurve = SameColorKeys(minColor.Keys, maxColor.Keys);
        PrepareFill();
        for (int32_t i = 0; i < count; ++i)
        {
            cParticle& particle = particles[i];
            const cParticleDrawData& data = DrawData[i];
            const float t = CurveTime(particle, emitterTime);
            // The values below come from the readers, which are given t directly; this only leaves
            // the template's own curves standing at the particle's time.
            minColor.CurrentTime = maxColor.CurrentTime = t;
            // Equal ends mix to themselves whatever the choice (one that is no number is left out below).
            const uint32_t low = minColors.At(t);
            const uint32_t high = oneColorCurve ? low : maxColors.At(t);
            const tColor mixed = low == high ? low : SubEffects::LerpColor(low, high, data.Values[3]);
            const tColor color = SubEffects::ModulateColor(mixed, particle.Color);
            // A fully transparent particle is dropped before its geometry is worked out. Its
            // WriteParticle is not called either, so a plane or sprite does not turn while its
            // alpha is 0.
            if ((color >> 24) == 0 || !std::isfinite(data.Values[3]))
                continue;
            minIndex.CurrentTime = maxIndex.CurrentTime = t;
            // The particle's own fraction picks a place between the two index curves: with 0 and 4
            // at this time and a fraction of 0.5 the index is 2. The slot differs by kind, 0 for
            // lines and 1 for planes and sprites.
            const tAtlasCell cell =
                grid.Count == 1 ? onlyCell
                                : grid.Cell(BatchLerp(minIndices.At(t), maxIndices.At(t), data.Values[m_TextureSlot]));
            if (!IsFiniteVec(particle.Position))
                continue;
            // A kind that returns false has written nothing, so the next particle takes the same
            // group.
            if (WriteParticle(particle, data, t, dt, visible, cell, color, out))
                ++visible;
        }
    }

    // The locks are released in the reverse of the order they were taken, and also when the loop
    // above was skipped.
    if (extents != nullptr)
        extents->Unlock();
    if (corners != nullptr)
        corners->Unlock();
    if (normals != nullptr)
        normals->Unlock();
    if (positions != nullptr)
        positions->Unlock();
    if (colours != nullptr)
        colours->Unlock();
    m_Visible = visible;
    // Three visible planes give 12 vertices and 6 triangles; none visible gives an empty range,
    // which Draw passes over.
    SubEffects::SetDrawRange(model, visible * m_VerticesEach, visible * m_PrimitivesEach);
    // Taken from the template at each fill, so a changed ZSortShift reaches batches that are
    // already live.
    model.m_SortOffset = batch.GetZSortShift();
}

void cSEPPBatch::Draw()
{
    // The first triangle set holds the draw range set by Fill; a vertex count of 0 there means
    // there is nothing to render.
    if (!BatchModel || !BatchModel->m_TriangleSets)
        return;
    const tTriangleSet* range = BatchModel->m_TriangleSets->GetElements();
    if (range != nullptr && range->vertexCount != 0)
        BatchModel->Render(0);
}

// Plane

void cSEBPPPlane::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPPlane;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitivePlane"));
    DescribeTexture(descriptor);
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
    DescribeIndices(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMinSize>("MinSize"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMaxSize>("MaxSize"));
    DescribeColors(descriptor);
}

QV_DEFINE_DESCRIPTOR(cSEBPPPlane, cSEBPPrimitive, Creatable, &cSEBPPPlane::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPPlanes, cSEPPrimitives, NotCreatable)

cSEBPPPlane::cSEBPPPlane()
{
    SubEffects::SetDefaultKey(m_MinSize, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_MaxSize, tVec2(10.0f, 10.0f), 0.0f, 1000000.0f, 100.0f);
}

cSEPPrimitives* cSEBPPPlane::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPPlanes(emitter, this, num);
}

cSEPPPlanes::cSEPPPlanes(cSEPEmitter* emitter, cSEBPPPlane* base, int32_t num)
    : cSEPPBatch(emitter, base, num, "SEPPPlanes", kTriangleKind, 4, 2, kPlaneStreams, 1)
{
    // The index list depends only on the group number, so it is written once here. Fill packs the
    // visible quads to the front, and the first 2 * visible triangles then fit them.
    if (BatchModel->m_Triangles)
        if (tTriangleIndices* out = BatchModel->m_Triangles->Lock())
        {
            for (int32_t i = 0; i < GetCapacity(); ++i)
            {
                const uint16_t v = uint16_t(4 * i);
                // Both triangles share the diagonal from corner 0 to corner 2: quad 1 gets (4, 5,
                // 6) and (4, 6, 7). The largest index, 4 * 16382 + 3 = 65531, still fits 16 bits.
                out[2 * i] = tTriangleIndices{{v, uint16_t(v + 1), uint16_t(v + 2)}};
                out[2 * i + 1] = tTriangleIndices{{v, uint16_t(v + 2), uint16_t(v + 3)}};
            }
            BatchModel->m_Triangles->Unlock();
        }
}

void cSEPPPlanes::DrawNumbers(cParticleDrawData& data)
{
    // Slot 0 is the roll rate, 1 the texture choice, 2 the size and 3 the colour. The rate is
    // fixed here, so a later change of RollSpeed reaches only particles drawn after it.
    data.Values[0] = DrawRollRate(static_cast<cSEBPPPlane&>(Batch()).GetRollSpeed());
    data.Values[1] = BatchFraction();
    data.Values[2] = BatchFraction();
    data.Values[3] = BatchFraction();
}

// Fill calls this once before its loop; WriteParticle relies on the size readers having been given
// their keys.
void cSEPPPlanes::PrepareFill()
{
    cSEBPPPlane& plane = static_cast<cSEBPPPlane&>(Batch());
    m_MinSize.Read(plane.GetMinSize().Keys);
    m_MaxSize.Read(plane.GetMaxSize().Keys);
}

bool cSEPPPlanes::WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt, int32_t group,
                                const tAtlasCell& cell, tColor color, const tBatchStreams& out)
{
    cSEBPPPlane& plane = static_cast<cSEBPPPlane&>(Batch());
    plane.GetMinSize().CurrentTime = plane.GetMaxSize().CurrentTime = t;
    // One fraction serves both components, so width and height move together between the two size
    // curves.
    const tVec2 size = SubEffects::Lerp(m_MinSize.At(t), m_MaxSize.At(t), data.Values[2]);
    // The turn is stored in the particle and so builds up from fill to fill: a rate of 3.1416 with
    // dt 1 adds 0.0314 radians.
    particle.Roll.x += dt * data.Values[0] * 0.01f;
    const tVec3 dir = Particles::UnitOrZero(particle.Velocity);
    // side and up span the plane square to the velocity: for a velocity along +x they are (0, -1,
    // 0) and (0, 0, -1). A particle at rest or moving straight along z has no side, so its quad
    // shrinks to a point but is still counted as written.
    const tVec3 side = Particles::UnitOrZero(dir.Cross(Particles::UpAxis));
    const tVec3 up = dir.Cross(side);
    const float a = particle.Roll.x;
    // e1 and e2 are half edges, turned by the roll within that plane. At roll 0, size (2, 4) and
    // motion along +x they are (0, -1, 0) and (0, 0, -2).
    const tVec3 e1 = (side * std::cos(a) - up * std::sin(a)) * (size.x * 0.5f);
    const tVec3 e2 = (side * std::sin(a) + up * std::cos(a)) * (size.y * 0.5f);
    if (!IsFiniteVec(e1) || !IsFiniteVec(e2))
        return false;
    const tVec3& p = particle.Position;
    const int32_t v = 4 * group;
    // The corners run round the quad in the order the index list expects, and the texture corners
    // below follow the same order.
    out.Positions[v] = p - e1 - e2;
    out.Positions[v + 1] = p + e1 - e2;
    out.Positions[v + 2] = p + e1 + e2;
    out.Positions[v + 3] = p - e1 + e2;
    if (out.Corners != nullptr)
    {
        const tVec2 c = cell.Corner;
        const tVec2 d = cell.Size;
        out.Corners[v] = c;
        out.Corners[v + 1] = tVec2(c.x + d.x, c.y);
        out.Corners[v + 2] = tVec2(c.x + d.x, c.y + d.y);
        out.Corners[v + 3] = tVec2(c.x, c.y + d.y);
    }
    for (int32_t k = 0; k < 4; ++k)
        out.Colors[v + k] = color;
    return true;
}

// Line

void cSEBPPLine::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPLine;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveLine"));
    DescribeTexture(descriptor);
    descriptor.AddProperty(cProperty::InitBool<&C::GetReverseDirection, &C::SetReverseDirection>("ReverseDirection"));
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetVelocityFromEmitter, &C::SetVelocityFromEmitter>("VelocityFromEmitter"));
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetModulateByVelocity, &C::SetModulateByVelocity>("ModulateByVelocity"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInverseModulate, &C::SetInverseModulate>("InverseModulate"));
    // The limits are an attribute on the property; LengthFactor still copes with a MaxVelocity of
    // 0.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxVelocity, &C::SetMaxVelocity>("MaxVelocity"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1000000.0f));
    DescribeIndices(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetWidth1MinMax>("Width1MinMax"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetWidth2MinMax>("Width2MinMax"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetHeigthMinMax>("HeigthMinMax"));
    DescribeColors(descriptor);
}

QV_DEFINE_DESCRIPTOR(cSEBPPLine, cSEBPPrimitive, Creatable, &cSEBPPLine::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPLines, cSEPPrimitives, NotCreatable)

cSEBPPLine::cSEBPPLine()
{
    for (cKeyedVec2* keyed : {&m_Width1, &m_Width2, &m_Heigth})
        SubEffects::SetDefaultKey(*keyed, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
}

cSEPPrimitives* cSEBPPLine::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPLines(emitter, this, num);
}

cSEPPLines::cSEPPLines(cSEPEmitter* emitter, cSEBPPLine* base, int32_t num)
    : cSEPPBatch(emitter, base, num, "SEPPLines", kRibbonKind, 2, 1, kLineStreams, 0)
{
    if (BatchModel->m_Triangles)
        if (tTriangleIndices* out = BatchModel->m_Triangles->Lock())
        {
            for (int32_t i = 0; i < GetCapacity(); ++i)
                out[i] = tTriangleIndices{{uint16_t(2 * i), uint16_t(2 * i + 1), 0}};
            BatchModel->m_Triangles->Unlock();
        }
}

// Gives the place between the two Heigth ends: the particle's own random choice, or its speed as a
// share of MaxVelocity. At speed 25 of 100 the factor is 0.25, or 0.75 when inverted; a Heigth of
// (2, 10) then gives a length of 4 or 8.
float cSEPPLines::LengthFactor(const cSEBPPLine& line, float speed, float choice)
{
    if (!line.GetModulateByVelocity())
        return choice;
    float k = speed / line.GetMaxVelocity();
    // Speed 0 over a MaxVelocity of 0 is no number. It yields 0 before the inversion is looked at,
    // so the shorter end's place is the same with InverseModulate on or off.
    if (std::isnan(k))
        return 0.0f;
    // Speeds above the maximum count as the maximum, as does the infinity from dividing by a
    // MaxVelocity of 0.
    if (!(k < 1.0f))
        k = 1.0f;
    return line.GetInverseModulate() ? 1.0f - k : k;
}

void cSEPPLines::DrawNumbers(cParticleDrawData& data)
{
    // Slot 0 is the texture choice, 1 the widths, 2 the length and 3 the colour. All four are
    // drawn even when ModulateByVelocity leaves slot 2 unread, so that switch does not shift the
    // random sequence.
    for (float& value : data.Values)
        value = BatchFraction();
}

void cSEPPLines::PrepareFill()
{
    cSEBPPLine& line = static_cast<cSEBPPLine&>(Batch());
    m_Width1.Read(line.GetWidth1MinMax().Keys);
    m_Width2.Read(line.GetWidth2MinMax().Keys);
    m_Heigth.Read(line.GetHeigthMinMax().Keys);
}

bool cSEPPLines::WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float, int32_t group,
                               const tAtlasCell& cell, tColor color, const tBatchStreams& out)
{
    cSEBPPLine& line = static_cast<cSEBPPLine&>(Batch());
    line.GetWidth1MinMax().CurrentTime = line.GetWidth2MinMax().CurrentTime = line.GetHeigthMinMax().CurrentTime = t;
    const tVec2 width1 = m_Width1.At(t);
    const tVec2 width2 = m_Width2.At(t);
    const tVec2 heigth = m_Heigth.At(t);
    // Both widths use the same fraction, so a particle near the upper end of one range is equally
    // near the upper end of the other.
    const float w1 = BatchLerp(width1.x, width1.y, data.Values[1]);
    const float w2 = BatchLerp(width2.x, width2.y, data.Values[1]);
    // With VelocityFromEmitter every line of the fill shares the emitter's direction and speed,
    // and the speed also feeds the length factor.
    const tVec3 motion = line.GetVelocityFromEmitter() ? Emitter->Velocity : particle.Velocity;
    const float speed = motion.Length();
    const float length = BatchLerp(heigth.x, heigth.y, LengthFactor(line, speed, data.Values[2]));
    // For a positive length the far end trails behind the motion unless ReverseDirection puts it
    // ahead. Without motion the direction is zero and both ends fall on the particle.
    const tVec3 dir = Particles::UnitOrZero(motion) * (line.GetReverseDirection() ? length : -length);
    const tVec3 tail = particle.Position + dir;
    if (!IsFiniteVec(tail) || !std::isfinite(w1) || !std::isfinite(w2))
        return false;
    const int32_t v = 2 * group;
    out.Positions[v] = particle.Position;
    out.Positions[v + 1] = tail;
    if (out.Normals != nullptr)
    {
        // The normal stream carries no direction here: its x is the width at that end, Width1 at
        // the particle and Width2 at the far end.
        out.Normals[v] = tVec3(w1, 0.0f, 0.0f);
        out.Normals[v + 1] = tVec3(w2, 0.0f, 0.0f);
    }
    const tVec2 c = cell.Corner;
    const tVec2 d = cell.Size;
    if (out.Corners != nullptr)
    {
        // With two vertices for a four-cornered cell, each vertex carries both sides: this stream
        // holds the cell's left edge and the second one its right edge.
        out.Corners[v] = c;
        out.Corners[v + 1] = tVec2(c.x, c.y + d.y);
    }
    if (out.Extents != nullptr)
    {
        out.Extents[v] = tVec2(c.x + d.x, c.y);
        out.Extents[v + 1] = tVec2(c.x + d.x, c.y + d.y);
    }
    out.Colors[v] = out.Colors[v + 1] = color;
    return true;
}

// Sprite

void cSEBPPSprite::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPSprite;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveSprite"));
    DescribeTexture(descriptor);
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRollSpeedFactor>("RollSpeedFactor"));
    DescribeIndices(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMinSize>("MinSize"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMaxSize>("MaxSize"));
    DescribeColors(descriptor);
}

QV_DEFINE_DESCRIPTOR(cSEBPPSprite, cSEBPPrimitive, Creatable, &cSEBPPSprite::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPSprites, cSEPPrimitives, NotCreatable)

cSEBPPSprite::cSEBPPSprite()
{
    SubEffects::SetDefaultKey(m_RollSpeedFactor, 1.0f, 0.0f, 1.0f, 1.0f);
    SubEffects::SetDefaultKey(m_MinSize, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_MaxSize, tVec2(10.0f, 10.0f), 0.0f, 1000000.0f, 100.0f);
}

cSEPPrimitives* cSEBPPSprite::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPSprites(emitter, this, num);
}

// One vertex and one primitive per sprite let the capacity reach 65535. The final 1 is the slot of
// the texture choice, which must match DrawNumbers.
cSEPPSprites::cSEPPSprites(cSEPEmitter* emitter, cSEBPPSprite* base, int32_t num)
    : cSEPPBatch(emitter, base, num, "SEPPSprites", kSpriteKind, 1, 1, kSpriteStreams, 1)
{
}

void cSEPPSprites::DrawNumbers(cParticleDrawData& data)
{
    // The slots are the plane's: roll rate, texture choice, size, colour. The rate comes first, so
    // a new draw put ahead of it would change the existing effects.
    data.Values[0] = DrawRollRate(static_cast<cSEBPPSprite&>(Batch()).GetRollSpeed());
    data.Values[1] = BatchFraction();
    data.Values[2] = BatchFraction();
    data.Values[3] = BatchFraction();
}

float cSEPPSprites::CurveTime(const cParticle& particle, float emitterTime) const
{
    // The end of a life reads the curves at 0 again.
    const float q = Particles::AgePercent(particle, emitterTime);
    // Takes off whole lives, rounding towards zero: 130 reads the curves at 30, 100 at 0, and -30
    // stays -30. Both branches truncate; the bounds keep the integer cast to values it can hold,
    // as casting a float out of range is undefined.
    const float turns = q / 100.0f;
    return q - 100.0f * (turns > -2.0e9f && turns < 2.0e9f ? float(int64_t(turns)) : std::trunc(turns));
}

void cSEPPSprites::PrepareFill()
{
    cSEBPPSprite& sprite = static_cast<cSEBPPSprite&>(Batch());
    m_RollSpeedFactor.Read(sprite.GetRollSpeedFactor().Keys);
    m_MinSize.Read(sprite.GetMinSize().Keys);
    m_MaxSize.Read(sprite.GetMaxSize().Keys);
}

bool cSEPPSprites::WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt,
                                 int32_t group, const tAtlasCell& cell, tColor color, const tBatchStreams& out)
{
    cSEBPPSprite& sprite = static_cast<cSEBPPSprite&>(Batch());
    sprite.GetRollSpeedFactor().CurrentTime = sprite.GetMinSize().CurrentTime = sprite.GetMaxSize().CurrentTime = t;
    float factor = m_RollSpeedFactor.At(t);
    // The factor is held to 0..1, so the curve can slow or stop the roll but not speed it up or
    // reverse it. Written this way round, a value that is no number becomes 0.
    factor = factor > 0.0f ? (factor < 1.0f ? factor : 1.0f) : 0.0f;
    const tVec2 size = SubEffects::Lerp(m_MinSize.At(t), m_MaxSize.At(t), data.Values[2]);
    // Only Roll.x advances. A factor of 0.5 with a rate of 3.1416 and dt 2 adds 0.0314 radians.
    particle.Roll.x += factor * data.Values[0] * dt * 0.01f;
    // A sprite has a single angle, so the three start angles are added together.
    const float angle = particle.Roll.x + particle.Roll.y + particle.Roll.z;
    const tVec3 shape(size.x, size.y, angle);
    if (!IsFiniteVec(shape))
        return false;
    out.Positions[group] = particle.Position;
    // The normal stream carries the sprite's width, height and angle in place of a direction. The
    // texture streams likewise hold the cell's corner and its size, not two corners.
    if (out.Normals != nullptr)
        out.Normals[group] = shape;
    if (out.Corners != nullptr)
        out.Corners[group] = cell.Corner;
    if (out.Extents != nullptr)
        out.Extents[group] = cell.Size;
    out.Colors[group] = color;
    return true;
}
