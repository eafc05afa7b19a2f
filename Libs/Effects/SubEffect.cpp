/*
 * Drives one part of an effect through its frame and supplies the helpers that the kinds of part
 * share. The template holds the keyed curves and settings, and the live part reads them afresh in
 * each DoUpdate, so a change to the template shows at the next update. DoUpdate settles
 * visibility, colour, world matrix and culling in that order, then calls the kind's virtual Update
 * with time rescaled to the part's window. Its verdict stays in m_Shown, which DoRender consults,
 * so DoUpdate has to run before DoRender in a frame.
 */
#include "Libs/Effects/SubEffect.h"

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectTexture.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/TNode.h"

namespace
{
constexpr int32_t kLooksStream = 0;
constexpr uint32_t kRequestModelMaterials = 0x1000;

// The numbers are stored in RefCoordSys and must match the cases of the switch in DoUpdate.
class cRefCoordSysEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        cString text;
        AppendEnumItem(text, 0, "\"Local\"");
        AppendEnumItem(text, 1, "\"World\"");
        AppendEnumItem(text, 2, "\"Camera\"");
        return text;
    }
};

// The numbers must match the comparisons with refColor in DoUpdate.
class cRefColorEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        cString text;
        AppendEnumItem(text, 0, "\"Effect\"");
        AppendEnumItem(text, 1, "\"SubEffect\"");
        return text;
    }
};

// NaN fails the first comparison and gives 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

tVec3 Row(const tMatrix4& m, int32_t row) { return tVec3(m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]); }
} // namespace

// Templates

void cSubEffectBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSubEffectBase;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("SubEffect"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.SetClassData(kClassDataActiveProperty, new cNameAttribute("Active"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetRefCoordSys, &C::SetRefCoordSys>("RefCoordSys"))
        ->SetAttribute(kAttributeEnumeration, new cRefCoordSysEnum);
    descriptor.AddProperty(cProperty::InitInt<&C::GetRefColor, &C::SetRefColor>("RefColor"))
        ->SetAttribute(kAttributeEnumeration, new cRefColorEnum);
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetBoundingSphereRadius, &C::SetBoundingSphereRadius>("BoundingSphereRadius"));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetDuration, &C::SetDuration>("Duration"));
    // The keyed properties name no setter: their getters return a reference to the member itself.
    descriptor.AddProperty(cProperty::InitKeyedBool<&C::GetVisible>("Visible"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetScale>("Scale"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetRotate>("Rotate"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cSubEffectBase, cReferencedObject, NotCreatable, &cSubEffectBase::DescribeClass)

cSubEffectBase::cSubEffectBase()
{
    using SubEffects::SetDefaultKey;
    // The last argument caps only the upper end of the editor's view; here it equals the upper
    // limit, so the views open at the full range.
    SetDefaultKey(m_Visible, true, 0.0f, 1.0f, 1.0f);
    SetDefaultKey(m_Position, tVec3(0.0f, 0.0f, 0.0f), -1000000.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_Scale, tVec3(1.0f, 1.0f, 1.0f), 0.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_Rotate, tVec3(0.0f, 0.0f, 0.0f), -36000.0f, 36000.0f, 36000.0f);
    SetDefaultKey(m_Color, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

// The plain part has an empty Update and Render, yet still goes through the whole of DoUpdate. It
// keeps a bare pointer to this template, which must therefore outlive it.
cSubEffect* cSubEffectBase::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSubEffect(effect, this);
}

void cSubEffectBase::SetName(const cString& name)
{
    m_Name = SubEffects::MapName(name);
}

void cSubEffectBase::SetDuration(const tVec2& window)
{
    // Clamping comes before ordering: (1.5, 0.2) becomes (1, 0.2) and is stored as (0.2, 1).
    // DoUpdate relies on the order for a span that is not negative.
    const float a = Clamp01(window.x);
    const float b = Clamp01(window.y);
    m_Duration = a <= b ? tVec2(a, b) : tVec2(b, a);
}

// Live parts

QV_DEFINE_DESCRIPTOR(cSubEffect, cObject, NotCreatable)

cSubEffect::cSubEffect(cEffectSystemEffect* effect, cSubEffectBase* subEffectBase)
    : m_Effect(effect), m_Base(subEffectBase)
{
    m_Seed = uint32_t(GetRandomSeed(kLooksStream));
    m_WorkingSeed = m_Seed;
}

void cSubEffect::Update(float, float, float, float, const tMatrix4&, uint32_t, float) {}

void cSubEffect::DoReset()
{
    // The seed goes back before Reset, so a kind's Reset already sees the restored value.
    m_WorkingSeed = m_Seed;
    Reset();
}

void cSubEffect::DoUpdate(float elapsed, float step, float p, float dp, const tMatrix4& effectWorld, uint32_t color,
                          float intensity)
{
    cSubEffectBase& base = *m_Base;
    const tVec2& window = base.GetDuration();
    // Curves are read by the effect's progress, not the window's: at p = 0.25 they are read at
    // frame 25, even if the window only opens there.
    const float frame = 100.0f * p;
    // Both ends of the window belong to it. When this fails, the kind gets no Update and the
    // m_Last values keep those of the last frame that reached it.
    m_Shown = EvaluateKeyedBool(base.GetVisible().Keys, frame) && window.x <= p && p <= window.y;
    if (!m_Shown)
        return;

    const uint32_t own = EvaluateColorCurve(base.GetColor().Keys, frame);
    const tMatrix4 local = SubEffects::Placement(EvaluateVec3Curve(base.GetPosition().Keys, frame),
                                                 EvaluateVec3Curve(base.GetScale().Keys, frame),
                                                 EvaluateVec3Curve(base.GetRotate().Keys, frame));

    const int32_t refColor = base.GetRefColor();
    // A value other than 0 or 1 gives plain white, without the part's own colour.
    const uint32_t partColor = refColor == 0 ? SubEffects::ModulateColor(own, color) : refColor == 1 ? own : 0xFFFFFFFFu;

    tMatrix4 world;
    cEffectSystem* system = cEffectSystem::GetSystem();
    switch (base.GetRefCoordSys())
    {
    case 0: world = tMatrix4::Multiply(effectWorld, local); break;
    case 1:
    {
        // The effect's place and scale, not its turn.
        tMatrix4 n = tMatrix4::Identity;
        // The length of a row is the scale along that axis whatever the turn: a row (0, 2, 0)
        // gives 2 on the diagonal.
        n.m[0] = Row(effectWorld, 0).Length();
        n.m[5] = Row(effectWorld, 1).Length();
        n.m[10] = Row(effectWorld, 2).Length();
        n.m[12] = effectWorld.m[12];
        n.m[13] = effectWorld.m[13];
        n.m[14] = effectWorld.m[14];
        world = tMatrix4::Multiply(n, local);
        break;
    }
    case 2:
    {
        // Without a system or a camera the part falls back to the effect's frame, as in case 0.
        cTCamera* camera = system != nullptr ? system->GetCamera().Get() : nullptr;
        world = camera != nullptr ? tMatrix4::Multiply(camera->GetWorldMatrix(), local)
                                  : tMatrix4::Multiply(effectWorld, local);
        break;
    }
    default: world = local; break;
    }

    // A negative radius, the default, switches culling off for the part. The sphere sits at the
    // part's world position, and its radius is passed on without the matrix's scale.
    if (system != nullptr && system->GetCulling() && base.GetBoundingSphereRadius() >= 0.0f &&
        system->GetCamera() &&
        system->IsOutsideView(tVec3(world.m[12], world.m[13], world.m[14]), base.GetBoundingSphereRadius()))
    {
        // A culled part also misses this frame's Update, so its kind does not see the step.
        m_Shown = false;
        return;
    }

    // A window of no length is passed through at once.
    const float span = window.y - window.x;
    // For a window 0.25..0.75, p = 0.5 gives t = 0.5, and dp = 0.1 gives dt = 0.2. With no length,
    // only p equal to both ends gets this far, and the part is at its end (t = 1) with no step.
    const float t = span > 0.0f ? Clamp01((p - window.x) / span) : 1.0f;
    const float dt = span > 0.0f ? dp / span : 0.0f;
    m_LastLocalTime = t;
    m_LastLocalStep = dt;
    m_LastWorld = world;
    m_LastColor = partColor;
    Update(elapsed, step, t, dt, world, partColor, intensity);
}

// Before the first DoUpdate m_Shown is false and nothing is drawn; DoReset leaves it as it is.
void cSubEffect::DoRender()
{
    if (m_Shown)
        Render();
}

// Shared by the kinds

namespace SubEffects
{
tMatrix4 Placement(const tVec3& position, const tVec3& scale, const tVec3& degrees)
{
    tMatrix4 local = tMatrix4::FromEulerAngles(degrees * kDegreesToRadians);
    for (int32_t row = 0; row < 3; ++row)
    {
        // Scaling whole rows of the turn applies the scale before it for row vectors. The move is
        // written afterwards, so it stays unscaled.
        const float s = row == 0 ? scale.x : row == 1 ? scale.y : scale.z;
        for (int32_t column = 0; column < 3; ++column)
            local.m[row * 4 + column] *= s;
    }
    local.m[12] = position.x;
    local.m[13] = position.y;
    local.m[14] = position.z;
    return local;
}

cString MapName(const cString& name)
{
    // Works on a copy and swaps one character for one, so the length holds: "a-b:c" becomes
    // "a_b.c".
    cString mapped = name;
    for (int32_t i = 0; i < mapped.GetLength(); ++i)
        if (mapped[i] == '-')
            mapped.SetAt(i, '_');
        else if (mapped[i] == ':')
            mapped.SetAt(i, '.');
    return mapped;
}

float Uniform()
{
    return float(GetRandomInt(kLooksStream, 0, 32767)) * (1.0f / 32767.0f);
}

cEnumAttribute* NewRefCoordSysEnum()
{
    // The class is local to this source file, so other files obtain the enumeration through this
    // function.
    return new cRefCoordSysEnum;
}

// The shift divides by 256, not 255, so white does not leave a colour unchanged: 255 * 255 = 65025
// gives 254, and 255 * 128 gives 127.
uint32_t ModulateColor(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
        result |= (((a >> shift & 0xFFu) * (b >> shift & 0xFFu)) >> 8) << shift;
    return result;
}

tRefPtr<cTModel> NewModel(const char* name, uint32_t primitiveKind, int32_t vertexCount, int32_t primitiveCount,
                          uint32_t mask, cEffectTexture* texture)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(name);
    model->m_PrimitiveKind = primitiveKind;
    model->CreateBuffers(vertexCount, 0, primitiveCount, 1, mask);
    model->SetRenderFlags(model->GetRenderFlags() | kModelAlwaysVisible);
    // With no texture, or no first material slot, the model keeps the materials it has.
    if (texture != nullptr && model->m_Materials.IsValidIndex(0))
        model->m_Materials.SetAt(0, texture->GetMaterial().Get());
    model->RequestLoad(kRequestModelMaterials);
    // Has to follow CreateBuffers, since SetDrawRange skips buffers that are absent.
    SetDrawRange(*model, vertexCount, primitiveCount);
    return model;
}

// The primitive count is kept in two places, the triangles' active count and the first draw
// record, and both are set here so that they agree.
void SetDrawRange(cTModel& model, int32_t vertexCount, int32_t primitiveCount)
{
    if (model.m_Triangles)
        model.m_Triangles->m_ActiveCount = primitiveCount;
    if (!model.m_TriangleSets)
        return;
    // If the lock yields nothing, the record stays as it was and there is nothing to unlock.
    if (tTriangleSet* record = model.m_TriangleSets->Lock())
    {
        *record = tTriangleSet{0, uint32_t(vertexCount), 0, uint32_t(primitiveCount), 0};
        model.m_TriangleSets->Unlock();
    }
}

void PlaceModel(cTModel& model, const tMatrix4& local, float sortShift)
{
    model.m_SortOffset = sortShift;
    model.SetLocalMatrix(local);
    model.InvalidateTransforms();
}

void AddTextureProperty(cClassDescriptor& descriptor, cProperty* property)
{
    descriptor.AddProperty(property)->SetAttribute(kAttributeFillInPlace, new cAttribute);
}
} // namespace SubEffects
