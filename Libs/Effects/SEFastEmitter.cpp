/*
 * Keeps a fixed cloud of particles and rebuilds its vertices on update. The templates describe
 * three shapes over one set of fields; the live emitter draws each particle's random factors once,
 * in its constructor, and Update blends the minimum and maximum curves with them. Update first
 * places the particles, then sorts them if asked and possible, then fills five vertex streams in
 * drawing order. The model, the pool and the order list share one size, set at construction.
 */
#include "Libs/Effects/SEFastEmitter.h"

#include <cmath>
#include <cstring>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/Particle.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr uint32_t kEmitterStreams = 0x5F;
constexpr uint32_t kEmitterKind = 2;
constexpr float kFullTurn = 6.28318530717959f;

const char* ModelName(eFastEmitterShape shape)
{
    switch (shape)
    {
    case eFastEmitterShape::Cylinder: return "SEFastEmitterCylinder";
    case eFastEmitterShape::Spray: return "SEFastEmitterSpray";
    default: return "SEFastEmitterSphere";
    }
}

class cTwistEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return cString("#Random;Random|#Radius;Radius|"); }
};

float Mix(float a, float b, float f) { return a + (b - a) * f; }

// The view axis of the renderer's current view, or false without one.
bool FindSortAxis(tVec3& axis)
{
    // On failure axis stays untouched, so the caller must test the result before using it.
    cTViewport* viewport = g_Render != nullptr ? g_Render->GetCurrentViewport() : nullptr;
    tRefPtr<cTCamera> camera = viewport != nullptr ? viewport->GetCamera() : tRefPtr<cTCamera>();
    if (!camera)
        return false;
    tMatrix4 inverse = camera->GetWorldMatrix();
    inverse.InvertAffine();
    axis = tVec3(inverse.m[8], inverse.m[9], inverse.m[10]);
    return true;
}
} // namespace

// Templates

void cSEBFastEmitter::DescribeShape(cClassDescriptor& descriptor, eFastEmitterShape shape, const char* category)
{
    using C = cSEBFastEmitter;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(category));
    const auto keyedFloat = [&](auto getter, const char* name) { descriptor.AddProperty(getter(name)); };
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableSort, &C::SetEnableSort>("EnableSort"));
    SubEffects::AddTextureProperty(descriptor, cProperty::InitObjectPtr<&C::GetTexture, &C::SetTexture>("Texture"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNum, &C::SetNum>("Num"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(float(kMinNum), float(kMaxNum)));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSortShift, &C::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollStart, &C::SetRollStart>("RollStart"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
    // Twist, height and length are registered just for the shapes that use them; the fields exist
    // in every template and keep their default keys elsewhere.
    if (shape == eFastEmitterShape::Cylinder)
        descriptor.AddProperty(cProperty::InitString<&C::GetTwist, &C::SetTwist>("Twist"))
            ->SetAttribute(kAttributeEnumeration, new cTwistEnum);
    keyedFloat(&cProperty::InitKeyedFloat<&C::GetMinTextureIndex>, "MinTextureIndex");
    keyedFloat(&cProperty::InitKeyedFloat<&C::GetMaxTextureIndex>, "MaxTextureIndex");
    if (shape == eFastEmitterShape::Cylinder)
    {
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMinHeigth>, "MinHeigth");
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMaxHeigth>, "MaxHeigth");
    }
    keyedFloat(&cProperty::InitKeyedFloat<&C::GetMinRadius>, "MinRadius");
    keyedFloat(&cProperty::InitKeyedFloat<&C::GetMaxRadius>, "MaxRadius");
    if (shape == eFastEmitterShape::Cylinder)
    {
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMinTwist>, "MinTwist");
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMaxTwist>, "MaxTwist");
    }
    if (shape == eFastEmitterShape::Spray)
    {
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMinLength>, "MinLength");
        keyedFloat(&cProperty::InitKeyedFloat<&C::GetMaxLength>, "MaxLength");
    }
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMinSize>("MinSize"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetMaxSize>("MaxSize"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMinColor>("MinColor"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMaxColor>("MaxColor"));
}

namespace
{
void DescribeCylinder(cClassDescriptor& d) { cSEBFastEmitter::DescribeShape(d, eFastEmitterShape::Cylinder, "FastEmitterCylinder"); }
void DescribeSpray(cClassDescriptor& d) { cSEBFastEmitter::DescribeShape(d, eFastEmitterShape::Spray, "FastEmitterSpray"); }
void DescribeSphere(cClassDescriptor& d) { cSEBFastEmitter::DescribeShape(d, eFastEmitterShape::Sphere, "FastEmitterSphere"); }
} // namespace

QV_DEFINE_DESCRIPTOR(cSEBFastEmitterCylinder, cSubEffectBase, Creatable, &DescribeCylinder)
QV_DEFINE_DESCRIPTOR(cSEBFastEmitterSpray, cSubEffectBase, Creatable, &DescribeSpray)
QV_DEFINE_DESCRIPTOR(cSEBFastEmitterSphere, cSubEffectBase, Creatable, &DescribeSphere)

cSEBFastEmitter::cSEBFastEmitter(eFastEmitterShape shape) : m_Shape(shape)
{
    using SubEffects::SetDefaultKey;
    constexpr float kFar = 1000000.0f;
    // Every curve gets a key whatever the shape, because Update evaluates all of them before it
    // looks at which ones the shape needs.
    SetDefaultKey(m_MinTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SetDefaultKey(m_MaxTextureIndex, 0.0f, 0.0f, 256.0f, 1.0f);
    SetDefaultKey(m_MinHeigth, 0.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MaxHeigth, 100.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MinRadius, 0.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MaxRadius, 100.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MinTwist, 0.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MaxTwist, 10.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MinLength, 0.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MaxLength, 100.0f, 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MinSize, tVec2(1.0f, 1.0f), 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MaxSize, tVec2(10.0f, 10.0f), 0.0f, kFar, 100.0f);
    SetDefaultKey(m_MinColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SetDefaultKey(m_MaxColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

bool cSEBFastEmitter::References(const cObject* object) const
{
    return object == this || object == m_Texture.Get();
}

cSubEffect* cSEBFastEmitter::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEFastEmitter(effect, this);
}

int32_t cSEBFastEmitter::GetUsableNum()
{
    // The authored number stays in m_Num; just the returned one is clamped, and the cap may change
    // it again. m_NumReported keeps the message from repeating for every emitter created from the
    // template.
    const int32_t usable = m_Num < kMinNum ? kMinNum : (m_Num > kMaxNum ? kMaxNum : m_Num);
    if (usable != m_Num && !m_NumReported)
    {
        m_NumReported = true;
        cString text;
        text.Format("%s %s: Num %d is outside %d..%d; %d is used\n", GetDescriptor()->GetName().GetText(),
                    GetName().GetText(), m_Num, kMinNum, kMaxNum, usable);
        Platform::DebugOutput(text.GetText());
    }
    return CapEmitterParticles(usable);
}

// Live emitters

cSEFastEmitter::cSEFastEmitter(cEffectSystemEffect* effect, cSEBFastEmitter* emitter) : cSubEffect(effect, emitter)
{
    // Taken once: the model, the pool and the order list must agree on this count, and a later
    // change of the template's Num does not resize an emitter already built.
    const int32_t num = emitter->GetUsableNum();
    m_Model = SubEffects::NewModel(ModelName(emitter->GetShape()), kEmitterKind, num, num, kEmitterStreams,
                                   emitter->GetTexture());
    m_Particles.SetCount(num);
    m_DrawOrder.SetCount(num);
    const tVec2& rollStart = emitter->GetRollStart();
    const tVec2& rollSpeed = emitter->GetRollSpeed();
    for (int32_t i = 0; i < num; ++i)
    {
        tParticle& particle = m_Particles[i];
        switch (emitter->GetShape())
        {
        // Shape holds the start angle, the height fraction and the radius fraction; Factor picks
        // the twist rate unless Twist is "Radius".
        case eFastEmitterShape::Cylinder:
            particle.Shape[0] = kFullTurn * SubEffects::Uniform();
            particle.Shape[1] = SubEffects::Uniform();
            particle.Shape[2] = SubEffects::Uniform();
            particle.Factor = SubEffects::Uniform();
            break;
        case eFastEmitterShape::Spray:
        {
            // The cosine and sine are stored rather than the angle: a spray particle keeps its
            // direction, so Update needs no trigonometry for it.
            const float a = kFullTurn * SubEffects::Uniform();
            particle.Shape[0] = std::cos(a);
            particle.Shape[1] = std::sin(a);
            particle.Shape[2] = SubEffects::Uniform();
            particle.Factor = SubEffects::Uniform();
            break;
        }
        case eFastEmitterShape::Sphere:
        {
            // The first draw gives y, the second x: points of a cube, pushed onto the ball.
            const float d1 = SubEffects::Uniform();
            const float d2 = SubEffects::Uniform();
            const float d3 = SubEffects::Uniform();
            // The draws sit in named variables because C++ leaves open the order in which a call's
            // arguments are evaluated. Subtracting 0.5 centres the cube on the origin, and the
            // unit length leaves the distance to Factor alone.
            const tVec3 direction = tVec3(d2 - 0.5f, d1 - 0.5f, d3 - 0.5f).Normalized();
            particle.Shape[0] = direction.x;
            particle.Shape[1] = direction.y;
            particle.Shape[2] = direction.z;
            particle.Factor = SubEffects::Uniform();
            break;
        }
        }
        // x and y are the two ends of a range in degrees: 0 and 90 with a draw of 0.5 give 45
        // degrees, stored as about 0.785 radians.
        particle.RollStart = Mix(rollStart.x, rollStart.y, SubEffects::Uniform()) * SubEffects::kDegreesToRadians;
        particle.RollSpeed = Mix(rollSpeed.x, rollSpeed.y, SubEffects::Uniform()) * SubEffects::kDegreesToRadians;
        particle.TextureFactor = SubEffects::Uniform();
        particle.SizeFactor = SubEffects::Uniform();
        particle.ColorFactor = SubEffects::Uniform();
        // Each bucket begins with its own particle and no successor, so walking the buckets yields
        // pool order until the first sort rebuilds the chains.
        particle.BucketHead = i;
        particle.Next = -1;
    }
}

void cSEFastEmitter::Reset()
{
    // The particles keep their factors and their last order, so a restart brings back the same
    // cloud.
    m_Age = 0.0f;
}

// Sorts the pool by descending key into as many buckets as particles, each bucket a chain kept in
// order by insertion. The links lie in the particles, so nothing is allocated. Evenly spread keys
// give short chains and nearly linear work; keys crowded into one bucket push it towards
// quadratic.
void cSEFastEmitter::SortByKeys()
{
    const int32_t num = m_Particles.GetCount();
    if (num == 0)
        return;
    float kmin = m_Particles[0].Key;
    float kmax = kmin;
    for (int32_t i = 0; i < num; ++i)
    {
        const float k = m_Particles[i].Key;
        // One infinite or NaN key ends the sort before a link is touched, so the previous order
        // stays whole.
        if (!std::isfinite(k))
            return;
        kmin = k < kmin ? k : kmin;
        kmax = k > kmax ? k : kmax;
    }
    const float range = kmax - kmin;
    // Maps the greatest key to bucket 0 and the least to the last. Five particles with keys from 0
    // to 8 give s = 4 / 8 = 0.5, so key 3 lands at (8 - 3) * 0.5 = 2.5, bucket 2. Equal keys give
    // s = 0 and share bucket 0.
    const float s = range > 0.0f ? float(num - 1) / range : 0.0f;
    m_PoolOrder = false;
    // Every head is cleared before the first insertion, because a particle may land in a bucket of
    // a higher index than its own.
    for (int32_t i = 0; i < num; ++i)
        m_Particles[i].BucketHead = -1;
    for (int32_t i = 0; i < num; ++i)
    {
        tParticle& particle = m_Particles[i];
        const float scaled = (kmax - particle.Key) * s;
        // Finite keys can still overflow the range or, when very close together, the scale.
        // Converting the resulting infinity or NaN to an integer would be undefined, so bucket 0
        // takes the particle and the insertion below still orders it.
        int32_t b = std::isfinite(scaled) ? int32_t(scaled) : 0;
        b = b < 0 ? 0 : (b >= num ? num - 1 : b);
        // Past every particle of the bucket whose key is greater, before the first that is not.
        int32_t* link = &m_Particles[b].BucketHead;
        while (*link >= 0 && m_Particles[*link].Key > particle.Key)
            link = &m_Particles[*link].Next;
        // link points at either the bucket's head or a Next field, so inserting in front and in
        // mid-chain is the same step. Among equal keys the later particle goes first.
        particle.Next = *link;
        *link = i;
    }
}

void cSEFastEmitter::Update(float, float, float t, float dt, const tMatrix4& world, uint32_t color, float)
{
    cSEBFastEmitter& emitter = Template();
    const eFastEmitterShape shape = emitter.GetShape();
    const float frame = 100.0f * t;
    if (shape == eFastEmitterShape::Cylinder)
        m_Age += 100.0f * dt;
    const float minTex = EvaluateFloatLinear(emitter.GetMinTextureIndex().Keys, frame);
    const float maxTex = EvaluateFloatLinear(emitter.GetMaxTextureIndex().Keys, frame);
    const float minTwist = EvaluateFloatLinear(emitter.GetMinTwist().Keys, frame);
    const float maxTwist = EvaluateFloatLinear(emitter.GetMaxTwist().Keys, frame);
    const float minHeight = EvaluateFloatCurve(emitter.GetMinHeigth().Keys, frame);
    const float maxHeight = EvaluateFloatCurve(emitter.GetMaxHeigth().Keys, frame);
    const float minRadius = EvaluateFloatCurve(emitter.GetMinRadius().Keys, frame);
    const float maxRadius = EvaluateFloatCurve(emitter.GetMaxRadius().Keys, frame);
    const float minLength = EvaluateFloatCurve(emitter.GetMinLength().Keys, frame);
    const float maxLength = EvaluateFloatCurve(emitter.GetMaxLength().Keys, frame);
    const tVec2 minSize = EvaluateVec2Curve(emitter.GetMinSize().Keys, frame);
    const tVec2 maxSize = EvaluateVec2Curve(emitter.GetMaxSize().Keys, frame);
    const uint32_t minColor = EvaluateColorCurve(emitter.GetMinColor().Keys, frame);
    const uint32_t maxColor = EvaluateColorCurve(emitter.GetMaxColor().Keys, frame);

    tVec3 axis;
    const bool haveAxis = FindSortAxis(axis);
    // Without a view there is no axis: the last order stands.
    const bool sortNow = emitter.GetEnableSort() && haveAxis;
    // Text other than "Radius" selects the rate by Factor. With "Radius" the rate follows the
    // radius fraction, so particles at the same distance turn together.
    const bool twistByRadius = emitter.GetTwist().Compare("Radius") == 0;
    const int32_t num = m_Particles.GetCount();
    tParticle* const particles = num > 0 ? &m_Particles[0] : nullptr;

    const tVertexStreams& streams = m_Model->m_Streams;
    cTPositionBuffer* positionBuffer = streams.GetPositions(0);
    cTNormalBuffer* normalBuffer = streams.GetNormals(0);
    cTVector2Buffer* cornerBuffer = streams.GetTexCoords(0);
    cTVector2Buffer* extentBuffer = streams.GetTexCoords(1);
    cTColorBuffer* colourBuffer = streams.GetColors(0);
    tVec3* positions = positionBuffer != nullptr ? positionBuffer->Lock() : nullptr;
    tVec3* normals = normalBuffer != nullptr ? normalBuffer->Lock() : nullptr;
    tVec2* corners = cornerBuffer != nullptr ? cornerBuffer->Lock() : nullptr;
    tVec2* extents = extentBuffer != nullptr ? extentBuffer->Lock() : nullptr;
    tColor* colours = colourBuffer != nullptr ? colourBuffer->Lock() : nullptr;
    // The vertices are written just if all five streams are locked; each lock is released
    // separately below, so a partial failure leaves none held.
    const bool haveVertices =
        positions != nullptr && normals != nullptr && corners != nullptr && extents != nullptr && colours != nullptr;

    const auto placeAll = [&](auto place) {
        for (int32_t i = 0; i < num; ++i)
        {
            tParticle& particle = particles[i];
            const tVec3 position = place(particle);
            const float key = haveAxis ? axis.Dot(position) : 0.0f;
            // A still cloud leaves its records as they were: no line of the pool to write back.
            if (std::memcmp(&particle.Position, &position, sizeof position) != 0)
                particle.Position = position;
            // The comparison is by bits, so a NaN that stays the same counts as unchanged, which
            // != would not allow.
            if (std::memcmp(&particle.Key, &key, sizeof key) != 0)
                particle.Key = key;
        }
    };
    switch (shape)
    {
    case eFastEmitterShape::Cylinder:
        placeAll([&](const tParticle& particle) {
            const float r = Mix(minRadius, maxRadius, particle.Shape[2]);
            const float h = Mix(minHeight, maxHeight, particle.Shape[1]);
            const float rate = Mix(minTwist, maxTwist, twistByRadius ? particle.Shape[2] : particle.Factor);
            // m_Age counts hundredths and 0.01 undoes that: a rate of 10 at age 50 adds 10 * 50 *
            // 0.01 = 5 radians.
            const float angle = particle.Shape[0] + rate * m_Age * 0.01f;
            return tVec3(r * std::cos(angle), r * std::sin(angle), h);
        });
        break;
    case eFastEmitterShape::Spray:
        placeAll([&](const tParticle& particle) {
            const float length = Mix(minLength, maxLength, particle.Factor);
            // The same Factor drives length and outer radius, which makes a cone when both grow;
            // Shape[2] spreads the particles inside it. With lengths and radii from 0 to 100,
            // Factor 0.5 and Shape[2] 0.5 give length 50 and rho 25.
            const float rho = Mix(minRadius, maxRadius, particle.Factor) * particle.Shape[2];
            return tVec3(rho * particle.Shape[0], rho * particle.Shape[1], length);
        });
        break;
    case eFastEmitterShape::Sphere:
        placeAll([&](const tParticle& particle) {
            const float rho = Mix(minRadius, maxRadius, particle.Factor);
            return tVec3(particle.Shape[0], particle.Shape[1], particle.Shape[2]) * rho;
        });
        break;
    }
    // Must follow the placing, which has just written the keys.
    if (sortNow)
        SortByKeys();

    const tAtlasGrid grid = emitter.GetTexture()->GetGrid();
    const SubEffects::cColorLerp colourOf(minColor, maxColor);
    // A cylinder's roll runs on with its age; for the other shapes the same t gives the same roll.
    // At clock 50, half of RollSpeed has been added to the start angle.
    const float rollClock = shape == eFastEmitterShape::Cylinder ? m_Age : frame;
    // The vertices in drawing order, one stream after the other: each stream is written in one run.
    const auto fill = [&](auto indexOf) {
        // indexOf turns a vertex slot into a particle index, which lets one body serve both pool
        // order and sorted order.
        for (int32_t v = 0; v < num; ++v)
            positions[v] = particles[indexOf(v)].Position;
        for (int32_t v = 0; v < num; ++v)
        {
            const tParticle& particle = particles[indexOf(v)];
            const tVec2 size = SubEffects::Lerp(minSize, maxSize, particle.SizeFactor);
            // The normal stream carries no normal: x and y are the particle's size, z its roll
            // angle in radians.
            normals[v] = tVec3(size.x, size.y, particle.RollStart + particle.RollSpeed * rollClock * 0.01f);
        }
        // One cell in the animation: every particle shows it.
        const tAtlasCell onlyCell = grid.CellAt(grid.Start);
        for (int32_t v = 0; v < num; ++v)
        {
            const tAtlasCell cell =
                grid.Count == 1 ? onlyCell : grid.Cell(Mix(minTex, maxTex, particles[indexOf(v)].TextureFactor));
            corners[v] = cell.Corner;
            extents[v] = cell.Size;
        }
        for (int32_t v = 0; v < num; ++v)
            colours[v] = colourOf(particles[indexOf(v)].ColorFactor);
    };
    if (haveVertices && m_PoolOrder)
        fill([](int32_t v) { return v; });
    else if (haveVertices)
    {
        int32_t next = 0;
        // The chains are walked once into a list, since fill goes through the order four times. A
        // sort puts each particle into exactly one chain, so the list receives num entries.
        VisitInDrawOrder([&](int32_t i) { m_DrawOrder[next++] = i; });
        fill([&](int32_t v) { return m_DrawOrder[v]; });
    }
    if (positions != nullptr)
        positionBuffer->Unlock();
    if (normals != nullptr)
        normalBuffer->Unlock();
    if (corners != nullptr)
        cornerBuffer->Unlock();
    if (extents != nullptr)
        extentBuffer->Unlock();
    if (colours != nullptr)
    {
        colourBuffer->m_Translucent = 1;
        colourBuffer->Unlock();
    }
    SubEffects::SetDrawRange(*m_Model, num, num);
    m_Model->SetColor(color);
    // The positions were written without world, so moving the effect alone does not change the
    // particles' places in the pool.
    SubEffects::PlaceModel(*m_Model, world, emitter.GetZSortShift());
}

void cSEFastEmitter::Render()
{
    m_Model->Render(0);
    // Counts the whole pool, even when a missing lock kept the streams from being refilled;
    // without a system the model is still rendered.
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        system->AddParticles(m_Particles.GetCount());
}
