/*
 * Leaves a trail of flat, textured quads behind a moving part, each facing along the part's Z axis
 * at the moment it was made. The template holds ranges and curves; the live part owns a pool of
 * marks whose size is fixed at construction. Each update drops expired marks, works out how many
 * should be alive, spawns some between the last spawn point and the present one, then rewrites the
 * vertex buffers from the survivors. Marks are kept in the owner node's space when there is one,
 * and the model is placed with that node's matrix. Render draws what the last update wrote.
 */
#include "Libs/Effects/SEImpact.h"

#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/Particle.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TNode.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr uint32_t kImpactStreams = 0x6D;
constexpr uint32_t kImpactKind = 0;
constexpr uint32_t kRequestDrawRange = 0x400;

tVec3 ThirdRow(const tMatrix4& m) { return tVec3(m.m[8], m.m[9], m.m[10]); }

// Row-vector convention: the point multiplies from the left and the translation sits in elements
// 12 to 14.
tVec3 TransformPoint(const tMatrix4& m, const tVec3& p)
{
    return tVec3(p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                 p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                 p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]);
}

// Leaves the translation out, since a direction must not shift with the origin.
tVec3 TransformDirection(const tMatrix4& m, const tVec3& d)
{
    return tVec3(d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8], d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
                 d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]);
}

// Converting a float that does not fit an int32_t is undefined, so large values give 0; NaN fails
// both comparisons and gives 0 too.
int32_t Truncate(float v)
{
    return v > -2.0e9f && v < 2.0e9f ? int32_t(v) : 0;
}
} // namespace

void cSEBImpact::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBImpact;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Impact"));
    SubEffects::AddTextureProperty(descriptor, cProperty::InitObjectPtr<&C::GetTexture, &C::SetTexture>("Texture"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSortShift, &C::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNum, &C::SetNum>("Num"));
    // The lower limit is above zero because a mark's age is divided by its life.
    descriptor.AddProperty(cProperty::InitVec2<&C::GetPlaneDuration, &C::SetPlaneDuration>("PlaneDuration"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0001f, 1.0f));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinDistance, &C::SetMinDistance>("MinDistance"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1000000.0f));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollStart, &C::SetRollStart>("RollStart"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDensity>("Density"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDurationFactor>("DurationFactor"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMinTextureIndex>("MinTextureIndex"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMaxTextureIndex>("MaxTextureIndex"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMinSize>("MinSize"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMaxSize>("MaxSize"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMinColor>("MinColor"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMaxColor>("MaxColor"));
}

QV_DEFINE_DESCRIPTOR(cSEBImpact, cSubEffectBase, Creatable, &cSEBImpact::DescribeClass)

cSEBImpact::cSEBImpact()
{
    using SubEffects::SetDefaultKey;
    // Density 100 aims for the full Num, and a duration factor of 1 stops spawning once less than
    // the shortest life is left of the run.
    SetDefaultKey(m_Density, 100.0f, 0.0f, 100.0f, 100.0f);
    SetDefaultKey(m_DurationFactor, 1.0f, 0.0f, 1.0f, 1.0f);
    SetDefaultKey(m_MinTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SetDefaultKey(m_MaxTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SetDefaultKey(m_MinSize, tVec2(1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SetDefaultKey(m_MaxSize, tVec2(10.0f, 10.0f), 0.0f, 1000000.0f, 100.0f);
    SetDefaultKey(m_MinColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SetDefaultKey(m_MaxColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

bool cSEBImpact::References(const cObject* object) const
{
    return object == this || object == m_Texture.Get();
}

cSubEffect* cSEBImpact::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEImpact(effect, this);
}

int32_t cSEBImpact::GetUsableNum()
{
    // A negative Num becomes 0, which gives an empty pool. The flag keeps the message to one per
    // template, however many live parts are made from it.
    const int32_t usable = m_Num < 0 ? 0 : (m_Num > kMaxNum ? kMaxNum : m_Num);
    if (usable != m_Num && !m_NumReported)
    {
        m_NumReported = true;
        cString text;
        text.Format("cSEBImpact %s: Num %d is outside 0..%d; %d is used\n", GetName().GetText(), m_Num, kMaxNum,
                    usable);
        Platform::DebugOutput(text.GetText());
    }
    return CapEmitterParticles(usable);
}

cSEImpact::cSEImpact(cEffectSystemEffect* effect, cSEBImpact* impact) : cSubEffect(effect, impact)
{
    // Index and vertex buffers are sized from this number, so it must not change during the part's
    // life, even when the template's Num does.
    m_Capacity = impact->GetUsableNum();
    // Sized once: marks come and go within the pool.
    m_Marks.SetCount(m_Capacity);
    m_Model = SubEffects::NewModel("SEImpact", kImpactKind, 4 * m_Capacity, 2 * m_Capacity, kImpactStreams,
                                   impact->GetTexture());
    if (m_Model->m_Triangles && m_Capacity > 0)
        if (tTriangleIndices* out = m_Model->m_Triangles->Lock())
        {
            for (int32_t q = 0; q < m_Capacity; ++q)
            {
                // Each quad owns four vertices: quad 1 uses 4 to 7, as triangles 4, 5, 6 and 4, 6,
                // 7. These indices never change, so updates rewrite vertices only. They are 16
                // bits wide, which keeps them distinct for up to 16384 quads.
                const auto v = uint16_t(4 * q);
                out[2 * q] = tTriangleIndices{{v, uint16_t(v + 1), uint16_t(v + 2)}};
                out[2 * q + 1] = tTriangleIndices{{v, uint16_t(v + 2), uint16_t(v + 3)}};
            }
            m_Model->m_Triangles->Unlock();
        }
    SubEffects::SetDrawRange(*m_Model, 0, 0);
    Reset();
}

void cSEImpact::Reset()
{
    // While this is set, m_LastSpawn is only a placeholder and must not be used as the start of a
    // trail.
    m_FirstFrame = true;
    m_MarkCount = 0;
    m_Clock = 0.0f;
    m_LastSpawn = tVec3(0.0f, 0.0f, 0.0f);
}

// Adds one mark at a world-space point, drawing its random factors once so that its look stays
// consistent over its life. A full pool ignores the call.
void cSEImpact::Spawn(const tVec3& point, const tMatrix4& world)
{
    cSEBImpact& impact = Template();
    if (m_MarkCount >= m_Capacity)
        return;
    tMark& mark = m_Marks[m_MarkCount++];
    mark.Birth = m_Clock;
    const tVec2& life = impact.GetPlaneDuration();
    mark.Life = life.x + (life.y - life.x) * SubEffects::Uniform();
    const tVec3 axis = ThirdRow(world);
    cTNode* node = GetEffect() != nullptr ? GetEffect()->GetOwnerNode() : nullptr;
    if (node != nullptr)
    {
        // Storing the mark in the node's space makes it follow the node afterwards; WriteGeometry
        // applies the node's world matrix to undo this inverse. Without a node, the world values
        // are kept and drawn with the identity.
        const tMatrix4& inverse = node->GetInverseWorldMatrix();
        mark.Position = TransformPoint(inverse, point);
        mark.Normal = TransformDirection(inverse, axis).Normalized();
    }
    else
    {
        mark.Position = point;
        mark.Normal = axis.Normalized();
    }
    const tVec2& rollStart = impact.GetRollStart();
    const tVec2& rollSpeed = impact.GetRollSpeed();
    mark.RollStart = rollStart.x + (rollStart.y - rollStart.x) * SubEffects::Uniform();
    mark.RollSpeed = rollSpeed.x + (rollSpeed.y - rollSpeed.x) * SubEffects::Uniform();
    mark.TextureFactor = SubEffects::Uniform();
    mark.SizeFactor = SubEffects::Uniform();
    mark.ColorFactor = SubEffects::Uniform();
}

void cSEImpact::Update(float, float, float t, float dt, const tMatrix4& world, uint32_t, float intensity)
{
    cSEBImpact& impact = Template();
    const float frame = 100.0f * t;
    m_Clock += dt;

    // The template's Num may have changed since; the pool keeps its own size.
    int32_t num = impact.GetNum() < m_Capacity ? impact.GetNum() : m_Capacity;
    num = num > 0 ? num : 0;
    // Density is a percentage of num, and each step truncates: density 50, num 30 and intensity
    // 0.5 give 15, then 7. The final clamp keeps the target within 0..num even when intensity is
    // negative or above 1.
    int32_t target = Truncate(EvaluateFloatLinear(impact.GetDensity().Keys, frame) * float(num) * 0.01f);
    target = target < num ? target : num;
    target = Truncate(float(target) * intensity);
    target = target < num ? (target > 0 ? target : 0) : num;
    const float durationFactor = EvaluateFloatCurve(impact.GetDurationFactor().Keys, frame);

    // Compacts in place, keeping the marks' order; kept never passes i, so no unread mark is
    // overwritten. This runs before the count is taken, so freed places can be refilled in the
    // same update.
    int32_t kept = 0;
    for (int32_t i = 0; i < m_MarkCount; ++i)
        if (!(m_Marks[i].Birth + m_Marks[i].Life < m_Clock))
            m_Marks[kept++] = m_Marks[i];
    m_MarkCount = kept;

    const tVec3 p(world.m[12], world.m[13], world.m[14]);
    const float d = (p - m_LastSpawn).Length();
    const int32_t count = m_MarkCount;
    const tVec2& life = impact.GetPlaneDuration();
    const float shortest = life.x < life.y ? life.x : life.y;
    const float spacing = impact.GetMinDistance();
    // A positive spacing needs the part to have moved further than that since the last spawn; the
    // first spawn is exempt.
    const bool spaced = m_FirstFrame || spacing == 0.0f || spacing < d;
    // No marks start near the end of the run: with a factor of 1 and a shortest life of 0.2,
    // spawning stops once t passes 0.8.
    if (count < target && (1.0f - t) >= durationFactor * shortest && spaced)
    {
        if (spacing > 0.0f && m_FirstFrame)
            Spawn(p, world);
        else if (spacing > 0.0f)
        {
            // Spacing 2 and d = 7 give 3 steps, so marks at 0, 1/3 and 2/3 of the way from the
            // last spawn point. If only 2 places are left, they go at 0 and 1/2, still spread over
            // the whole stretch.
            const int32_t steps = Truncate(d / spacing);
            int32_t n = steps > 1 ? steps : 1;
            n = n < target - count ? n : target - count;
            for (int32_t k = 0; k < n; ++k)
                Spawn(m_LastSpawn + (p - m_LastSpawn) * (float(k) / float(n)), world);
        }
        else
        {
            // Without spacing the whole shortfall is filled at once, strung from the present point
            // back towards the last one: four marks lie at 0, 1/4, 1/2 and 3/4 of the way. On the
            // first spawn they all share one point.
            const int32_t n = target - count;
            for (int32_t k = 0; k < n; ++k)
                Spawn(m_FirstFrame ? p : p + (m_LastSpawn - p) * (float(k) / float(n)), world);
        }
        // Both change only after a spawn, so distance keeps adding up across updates that were too
        // close or had no room.
        m_FirstFrame = false;
        m_LastSpawn = p;
    }
    // Needed even when nothing was spawned, because the marks already there age, turn and change
    // colour.
    WriteGeometry(frame);
}

void cSEImpact::WriteGeometry(float frame)
{
    cSEBImpact& impact = Template();
    const cEffectTexture& texture = *impact.GetTexture();
    const tVertexStreams& streams = m_Model->m_Streams;
    cTPositionBuffer* positionBuffer = streams.GetPositions(0);
    cTVector2Buffer* uvBuffer = streams.GetTexCoords(0);
    cTColorBuffer* colourBuffer = streams.GetColors(0);
    tVec3* positions = positionBuffer != nullptr ? positionBuffer->Lock() : nullptr;
    tVec2* uvs = uvBuffer != nullptr ? uvBuffer->Lock() : nullptr;
    tColor* colours = colourBuffer != nullptr ? colourBuffer->Lock() : nullptr;
    int32_t q = 0;
    // Quads are written only if all three buffers could be locked; otherwise q stays 0 and the
    // draw range is empty.
    for (int32_t i = 0; i < m_MarkCount && positions != nullptr && uvs != nullptr && colours != nullptr; ++i)
    {
        const tMark& mark = m_Marks[i];
        // Percent of the mark's own life, used to read the curves: Birth 0.2, Life 0.1 and frame
        // 25 give (25 - 20) / 0.1 = 50.
        const float age = mark.Life > 0.0f ? (frame - 100.0f * mark.Birth) / mark.Life : 0.0f;
        const uint32_t low = EvaluateColorCurve(impact.GetMinColor().Keys, age);
        const uint32_t high = EvaluateColorCurve(impact.GetMaxColor().Keys, age);
        const uint32_t colour = SubEffects::LerpColor(low, high, mark.ColorFactor);
        // A fully transparent mark takes no quad, so q can fall behind i and the written quads
        // stay contiguous for the draw range.
        if ((colour >> 24) == 0)
            continue;
        const float tmin = EvaluateFloatLinear(impact.GetMinTextureIndex().Keys, age);
        const float tmax = EvaluateFloatLinear(impact.GetMaxTextureIndex().Keys, age);
        const tVec2 smin = EvaluateVec2Curve(impact.GetMinSize().Keys, age);
        const tVec2 smax = EvaluateVec2Curve(impact.GetMaxSize().Keys, age);
        // Roll follows run time rather than the mark's life: 5 percent of the run adds 0.05 of
        // RollSpeed, however long the mark lasts.
        const float roll = mark.RollStart + mark.RollSpeed * (frame - 100.0f * mark.Birth) * 0.01f;
        const tVec2 size = SubEffects::Lerp(smin, smax, mark.SizeFactor);
        tVec3 x = mark.Normal.Cross(tVec3(0.0f, 0.0f, 1.0f));
        // A normal along Z gives a zero cross product, which has no direction to normalise, so X
        // serves as the first axis of the plane.
        x = x.IsZero() ? tVec3(1.0f, 0.0f, 0.0f) : x.Normalized();
        const tVec3 y = mark.Normal.Cross(x);
        const float c = std::cos(roll);
        const float s = std::sin(roll);
        const tVec3 r = (x * c - y * s) * (size.x * 0.5f);
        const tVec3 u = (x * s + y * c) * (size.y * 0.5f);
        const tVec3& centre = mark.Position;
        // The corners go round the quad in the order the index pairs expect, and the texture
        // coordinates below follow the same order.
        positions[4 * q] = centre - r - u;
        positions[4 * q + 1] = centre + r - u;
        positions[4 * q + 2] = centre + r + u;
        positions[4 * q + 3] = centre - r + u;
        const tAtlasCell cell = texture.GetCell(tmin + (tmax - tmin) * mark.TextureFactor);
        uvs[4 * q] = cell.Corner;
        uvs[4 * q + 1] = tVec2(cell.Corner.x + cell.Size.x, cell.Corner.y);
        uvs[4 * q + 2] = tVec2(cell.Corner.x + cell.Size.x, cell.Corner.y + cell.Size.y);
        uvs[4 * q + 3] = tVec2(cell.Corner.x, cell.Corner.y + cell.Size.y);
        for (int32_t k = 0; k < 4; ++k)
            colours[4 * q + k] = colour;
        ++q;
    }
    // Each buffer is released on its own check, since one may have locked while another did not.
    if (positions != nullptr)
        positionBuffer->Unlock();
    if (uvs != nullptr)
        uvBuffer->Unlock();
    if (colours != nullptr)
    {
        colourBuffer->m_Translucent = 1;
        colourBuffer->Unlock();
    }
    m_Quads = q;
    // Limits drawing to the quads just written; vertices beyond them still hold data from earlier
    // updates.
    SubEffects::SetDrawRange(*m_Model, 4 * q, 2 * q);
    cTNode* node = GetEffect() != nullptr ? GetEffect()->GetOwnerNode() : nullptr;
    SubEffects::PlaceModel(*m_Model, node != nullptr ? node->GetWorldMatrix() : tMatrix4::Identity,
                           impact.GetZSortShift());
}

void cSEImpact::Render()
{
    if (m_Model->m_TriangleSets)
        m_Model->m_TriangleSets->RequestLoad(kRequestDrawRange);
    if (m_Quads > 0)
        m_Model->Render(0);
}
