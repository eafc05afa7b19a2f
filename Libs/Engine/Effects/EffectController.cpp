/*
 * Looks up an effect template by name and drives one effect made from it. Play and the setters
 * that steer the effect go through ObtainEffect, which makes the effect or replaces one whose
 * template no longer matches; Stop, Kill, Remove and the queries for owner, node and activity work
 * only on an effect that already exists. Play hands the effect to the server and starts it only if
 * the server lists it. For a saved game RecordState copies the effect into a record, and
 * ResumeState builds an effect of the same age from it.
 */
#include "Libs/Engine/Effects/EffectController.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/Property.h"

namespace
{
// Also turns a value that is not a number into 0.
float ClampUnit(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// Leaves the fourth element of the row alone, so the caller must start from a matrix whose last
// column is already right, such as the identity.
void SetRow(tMatrix4& matrix, int32_t row, const tVec3& value)
{
    matrix[row * 4 + 0] = value.x;
    matrix[row * 4 + 1] = value.y;
    matrix[row * 4 + 2] = value.z;
}

tVec3 GetRow(const tMatrix4& matrix, int32_t row)
{
    return {matrix[row * 4 + 0], matrix[row * 4 + 1], matrix[row * 4 + 2]};
}

void SetDisplayName(cClassDescriptor& descriptor, const char* name)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(name));
}

cProperty* AddDelayProperty(cClassDescriptor& descriptor, cProperty* property)
{
    // The limits are only an attribute of the property. The SetDelay methods store what they are
    // given, so a delay set from code is not held to this range.
    return descriptor.AddProperty(property)->SetAttribute(kAttributeLimits,
                                                          new cMinMaxAttribute(kEffectDelayMin, kEffectDelayMax));
}
} // namespace

// cEffectCtrlBase

void cEffectCtrlBase::DescribeClass(cClassDescriptor& descriptor)
{
    SetDisplayName(descriptor, "Effect");
}

QV_DEFINE_DESCRIPTOR(cEffectCtrlBase, cObject, NotCreatable, &cEffectCtrlBase::DescribeClass)

// cECSimpleBase

void cECSimpleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cECSimpleBase;
    SetDisplayName(descriptor, "EffectSimple");
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    AddDelayProperty(descriptor, cProperty::InitFloat<&C::GetDelay, &C::SetDelay>("Delay"));
}

QV_DEFINE_DESCRIPTOR(cECSimpleBase, cEffectCtrlBase, Creatable, &cECSimpleBase::DescribeClass)

cEffectCtrl* cECSimpleBase::CreateController()
{
    auto* controller = new cECSimple(this);
    controller->SetDelay(m_Delay);
    return controller;
}

bool cECSimpleBase::IsLooping()
{
    cEffectBase* effectBase = ResolveEffectBase();
    return effectBase != nullptr && effectBase->IsLooping();
}

void cECSimpleBase::SetName(const cString& name)
{
    // The name is kept even when the lookup finds nothing, because ResolveEffectBase needs it to
    // try again later.
    m_Name = name;
    if (name.IsEmpty())
        m_EffectBase = nullptr;
    else
        m_EffectBase = cEffectServer::GetInstance()->FindEffectBase(name);
}

void cECSimpleBase::SetDelay(float seconds)
{
    m_Delay = seconds;
}

cEffectBase* cECSimpleBase::ResolveEffectBase()
{
    // The reference also goes empty when the template dies, for example when the server clears its
    // templates to load another file. The stored name then leads to the template of that name in
    // the new set, if there is one.
    if (!m_EffectBase && !m_Name.IsEmpty())
        m_EffectBase = cEffectServer::GetInstance()->FindEffectBase(m_Name);
    return m_EffectBase.Get();
}

// cEffectCtrl

void cEffectCtrl::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectCtrl;
    SetDisplayName(descriptor, "Effect");
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetBaseRef, &C::SetBase>("Base"))
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectCtrl, cObject, NotCreatable, &cEffectCtrl::DescribeClass)

void cEffectCtrl::SetBase(const tObjectRef<cEffectCtrlBase>& base)
{
    m_Base = base;
}

// When both points coincide there is no direction to take, so the axes stay those of the identity
// and only the position is set.
void cEffectCtrl::SetDirection(const tVec3& from, const tVec3& to)
{
    const tVec3 up = tVec3::UnitZ;
    const tVec3 way = to - from;
    tMatrix4 matrix = tMatrix4::Identity;
    if (way.Length() > 0.0f)
    {
        // From (0, 0, 0) to (0, 5, 0), way is (0, 5, 0) and its cross product with up is (5, 0,
        // 0), so side becomes (1, 0, 0). The second row is then (0, 0, -1) and the third keeps the
        // full (0, 5, 0).
        const tVec3 side = way.Cross(up).Normalized();
        SetRow(matrix, 0, side);
        SetRow(matrix, 1, way.Cross(side).Normalized());
        // Not normalised: the effect's third axis spans the distance between the points.
        SetRow(matrix, 2, way);
    }
    SetRow(matrix, 3, from);
    // This is a virtual call. In cECSimple it goes through ObtainEffect, so giving a direction can
    // create the effect before Play.
    SetMatrix(matrix);
}

// cECSimple

void cECSimple::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cECSimple;
    SetDisplayName(descriptor, "EffectSimple");
    AddDelayProperty(descriptor, cProperty::InitFloat<&C::GetDelay, &C::SetDelay>("Delay"));
}

QV_DEFINE_DESCRIPTOR(cECSimple, cEffectCtrl, NotCreatable, &cECSimple::DescribeClass)

cECSimple::~cECSimple()
{
    DestroyEffect();
}

// Compares the effect's template with the one the controller's base resolves to now, so a changed
// name, a new base or reloaded templates lead to a new effect on the next call. Nothing is carried
// over from the old effect: owner, node, matrix, colour and intensity must be set again. A base
// that is not a cECSimpleBase counts as having no template.
cEffect* cECSimple::ObtainEffect()
{
    auto* base = dynamic_cast<cECSimpleBase*>(GetBase());
    cEffectBase* effectBase = base != nullptr ? base->ResolveEffectBase() : nullptr;
    if (m_Effect != nullptr && effectBase != nullptr && m_Effect->GetTemplate() == effectBase)
        return m_Effect;
    DestroyEffect();
    if (effectBase != nullptr)
        m_Effect = effectBase->CreateEffect();
    return m_Effect;
}

bool cECSimple::StartEffect(cEffect& effect, float startTime)
{
    if (!effect.IsActive())
        cEffectServer::GetInstance()->AddEffect(&effect, -1);
    // A refused effect is neither run nor drawn by the server; resetting and starting it would only
    // leave a stale start time behind.
    if (!effect.IsActive())
        return false;
    // Reset sets the start time to zero, so it has to come before Start.
    effect.Reset();
    effect.Start(startTime);
    return true;
}

// Reads only an existing effect, whereas SetOwner creates one when needed. GetNode and SetNode
// differ in the same way.
cReferencedObject* cECSimple::GetOwner()
{
    return m_Effect != nullptr ? m_Effect->GetOwner() : nullptr;
}

void cECSimple::SetOwner(cReferencedObject* owner)
{
    if (cEffect* effect = ObtainEffect())
        effect->SetOwner(owner);
}

tRefPtr<cTObject> cECSimple::GetNode()
{
    return m_Effect != nullptr ? m_Effect->GetNode() : tRefPtr<cTObject>();
}

void cECSimple::SetNode(cTObject* node)
{
    if (cEffect* effect = ObtainEffect())
        effect->SetNode(node);
}

bool cECSimple::IsLooping()
{
    // Even this query can create the effect or replace an outdated one, as can GetMatrix, GetColor
    // and GetIntensity. Without a template they answer with fixed defaults.
    cEffect* effect = ObtainEffect();
    return effect != nullptr && effect->GetTemplate() != nullptr && effect->GetTemplate()->IsLooping();
}

tMatrix4 cECSimple::GetMatrix()
{
    cEffect* effect = ObtainEffect();
    return effect != nullptr ? effect->GetWorldMatrix() : tMatrix4::Identity;
}

void cECSimple::SetMatrix(const tMatrix4& matrix)
{
    if (cEffect* effect = ObtainEffect())
        effect->SetWorldMatrix(matrix);
}

uint32_t cECSimple::GetColor()
{
    cEffect* effect = ObtainEffect();
    return effect != nullptr ? effect->GetColor() : 0xFFFFFFFFu;
}

void cECSimple::SetColor(uint32_t color)
{
    if (cEffect* effect = ObtainEffect())
        effect->SetColor(color);
}

float cECSimple::GetIntensity()
{
    cEffect* effect = ObtainEffect();
    return effect != nullptr ? effect->GetIntensity() : 1.0f;
}

void cECSimple::SetIntensity(float intensity)
{
    if (cEffect* effect = ObtainEffect())
        effect->SetIntensity(ClampUnit(intensity));
}

bool cECSimple::IsActive()
{
    return m_Effect != nullptr && m_Effect->IsActive();
}

void cECSimple::Play()
{
    const float delay = m_Delay;
    // With the clock at 10 and a delay of 2.5 the start time is 12.5. An effect that is already
    // active is not added again but restarts from that time.
    if (cEffect* effect = ObtainEffect())
        StartEffect(*effect, cEffectServer::GetInstance()->GetClock() + delay);
}

void cECSimple::Stop()
{
    // Only requests the end: the effect stays in the server's list, while Kill takes it out at
    // once.
    if (m_Effect != nullptr)
        m_Effect->Stop();
}

void cECSimple::Kill()
{
    if (m_Effect != nullptr)
        m_Effect->Kill();
}

void cECSimple::Remove()
{
    if (m_Effect != nullptr && m_Effect->IsActive())
        cEffectServer::GetInstance()->RemoveEffect(m_Effect);
}

void cECSimple::DestroyEffect()
{
    if (m_Effect == nullptr)
        return;
    // Remove works through m_Effect, so it must run before the field is cleared. The server lists
    // plain pointers, so the effect has to leave that list before it is destroyed, which also
    // lowers its template's live count.
    Remove();
    cEffect* effect = m_Effect;
    m_Effect = nullptr;
    effect->Destroy();
}

void cECSimple::SetDelay(float seconds)
{
    // The delay is read by Play, so an effect already started keeps its start time.
    m_Delay = seconds;
}

void cECSimple::Serialize(cInfArchiveContext& context)
{
    if (context.Archive == nullptr || context.Section == nullptr)
        return;
    // The record's entries and the controller's own share one section: their names do not meet.
    cEffectCtrlSave record;
    if (context.Direction == cInfArchiveContext::kWriting)
    {
        // Without an effect the record keeps its defaults, with Play false. Reading such a record
        // back therefore releases any effect the controller holds at that time.
        RecordState(record);
        context.Archive->WriteObject(context, &record);
        cObject::Serialize(context);
        return;
    }

    cObject::Serialize(context);
    context.Archive->ReadObject(context, &record);
    ResumeState(record, true);
}

void cECSimple::RecordState(cEffectCtrlSave& record) const
{
    if (m_Effect == nullptr)
        return;
    const cEffectBase* effectBase = m_Effect->GetTemplate();
    record.SetDuration(m_Effect->GetDuration());
    // Stored as an age, since the clock may stand elsewhere after loading. A start at 10 and a
    // current time of 12.5 give 2.5; if the clock reads 100 on resuming, the new start time is
    // 97.5.
    record.SetTimeActual(m_Effect->GetCurrentTime() - m_Effect->GetStartTime());
    record.SetPlay(m_Effect->IsActive());
    // A looping template's effect goes on after a load unless it was already running out.
    record.SetLoop(!m_Effect->IsStopRequested() && effectBase != nullptr && effectBase->IsLooping());
    record.SetVisible(m_Effect->IsVisible());
    record.SetMatrix(m_Effect->GetWorldMatrix());
    record.SetColor(m_Effect->GetColor());
    record.SetIntensity(m_Effect->GetIntensity());
}

void cECSimple::ResumeState(const cEffectCtrlSave& record, bool placed)
{
    if (!record.GetPlay())
    {
        DestroyEffect();
        return;
    }
    cEffect* effect = ObtainEffect();
    if (effect == nullptr)
        return;
    const float duration = record.GetDuration();
    // Replaces the duration drawn at random when the effect was made, so the resumed effect keeps
    // its saved length. A negative value, or one that is not a number, becomes 0.
    effect->SetDuration(duration > 0.0f ? duration : 0.0f);
    effect->SetVisible(record.GetVisible());
    if (placed)
        effect->SetWorldMatrix(record.GetMatrix());
    effect->SetColor(record.GetColor());
    effect->SetIntensity(ClampUnit(record.GetIntensity()));
    StartEffect(*effect, cEffectServer::GetInstance()->GetClock() - record.GetTimeActual());
    // StartEffect clears any stop request, so the stop has to follow it. Loop is also false for a
    // template that does not loop, so such an effect resumes with its stop already requested.
    if (!record.GetLoop())
        Stop();
}

// cEffectCtrlSave

void cEffectCtrlSave::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectCtrlSave;
    // The matrix is stored as four rows of three values, and its last column is not saved.
    cProperty* properties[] = {
        cProperty::InitFloat<&C::GetDuration, &C::SetDuration>("Duration"),
        cProperty::InitFloat<&C::GetTimeActual, &C::SetTimeActual>("TimeActual"),
        cProperty::InitBool<&C::GetPlay, &C::SetPlay>("Play"),
        cProperty::InitBool<&C::GetLoop, &C::SetLoop>("Loop"),
        cProperty::InitBool<&C::GetVisible, &C::SetVisible>("Visible"),
        cProperty::InitVec3<&C::GetMtxRow0, &C::SetMtxRow0>("MtxRow0"),
        cProperty::InitVec3<&C::GetMtxRow1, &C::SetMtxRow1>("MtxRow1"),
        cProperty::InitVec3<&C::GetMtxRow2, &C::SetMtxRow2>("MtxRow2"),
        cProperty::InitVec3<&C::GetMtxRow3, &C::SetMtxRow3>("MtxRow3"),
        cProperty::InitColor<&C::GetColor, &C::SetColor>("Color"),
        cProperty::InitFloat<&C::GetIntensity, &C::SetIntensity>("Intensity"),
    };
    for (cProperty* property : properties)
        descriptor.AddProperty(property)->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectCtrlSave, cObject, NotCreatable, &cEffectCtrlSave::DescribeClass)

tMatrix4 cEffectCtrlSave::GetMatrix() const
{
    tMatrix4 matrix = tMatrix4::Identity;
    for (int32_t row = 0; row < 4; ++row)
        SetRow(matrix, row, m_Rows[row]);
    return matrix;
}

void cEffectCtrlSave::SetMatrix(const tMatrix4& matrix)
{
    // Drops the fourth element of each row; GetMatrix fills it from the identity, so only a matrix
    // whose last column is (0, 0, 0, 1) comes back unchanged.
    for (int32_t row = 0; row < 4; ++row)
        m_Rows[row] = GetRow(matrix, row);
}
