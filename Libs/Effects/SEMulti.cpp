/*
 * Builds parts out of other parts in two ways. A multi sub-effect owns child templates, and its
 * live side passes reset, update and render on to one live child per template. A multi-effect owns
 * entries that name whole effects on the effect server; its live side creates and starts an effect
 * for each resolved entry and drives it with a time of its own. Since both can nest, each guards
 * against holding itself: the group when a child is inserted, the multi-effect when a live part is
 * built.
 */
#include "Libs/Effects/SEMulti.h"

#include <vector>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
// Every multi-effect among the parts, also those inside multi sub-effects.
void CollectMultiEffects(const cSubEffectBase* part, std::vector<const cSEBMultiEffect*>& out)
{
    // Entries of a multi-effect found here are not followed; LeadsBack does that, as it keeps the
    // list of effects already seen.
    if (auto* multi = dynamic_cast<const cSEBMultiEffect*>(part))
        out.push_back(multi);
    else if (auto* group = dynamic_cast<const cSEBMultiSubEffect*>(part))
        for (int32_t i = 0; i < group->GetSubEffectBaseCount(); ++i)
            CollectMultiEffects(group->GetSubEffectBaseAt(i), out);
}
} // namespace

// Multi sub-effect

void cSEBMultiSubEffect::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBMultiSubEffect;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("MultiSubEffect"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetSubEffectBaseCount, &C::GetSubEffectBaseAt,
                                                  &C::InsertSubEffectBase, &C::RemoveSubEffectBaseAt,
                                                  &C::SwapSubEffectBases>("SubEffectBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSubEffectBase"));
}

QV_DEFINE_DESCRIPTOR(cSEBMultiSubEffect, cSubEffectBase, Creatable, &cSEBMultiSubEffect::DescribeClass)

cSEBMultiSubEffect::~cSEBMultiSubEffect()
{
    // The group owns its child templates, so they go with it.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->Destroy();
}

bool cSEBMultiSubEffect::References(const cObject* object) const
{
    if (object == this)
        return true;
    // The search goes down through nested groups, which lets InsertSubEffectBase detect a loop at
    // any depth.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        if (m_Children[i]->References(object))
            return true;
    return false;
}

cSubEffect* cSEBMultiSubEffect::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEMultiSubEffect(effect, this);
}

cSubEffectBase* cSEBMultiSubEffect::GetSubEffectBaseAt(int32_t index) const
{
    return m_Children.IsValidIndex(index) ? m_Children[index] : nullptr;
}

void cSEBMultiSubEffect::InsertSubEffectBase(cObject* child, int32_t index)
{
    // A null child is ignored without a report.
    if (child == nullptr)
        return;
    auto* part = dynamic_cast<cSubEffectBase*>(child);
    // A group inside itself would run without end.
    if (part == nullptr || part->References(this))
    {
        OwnedList::Report(GetName() + ": a " + child->GetDescriptor()->GetName() + " cannot be a child; left out");
        // Only an object of the wrong type is destroyed. A part refused for the loop is this group
        // or holds it, so destroying that part would take this group down too.
        if (part == nullptr)
            child->Destroy();
        return;
    }
    // Any index outside the list appends: with 3 children, -1 and 7 both become 3.
    if (index < 0 || index > m_Children.GetCount())
        index = m_Children.GetCount();
    m_Children.Insert(part, index);
}

void cSEBMultiSubEffect::RemoveSubEffectBaseAt(int32_t index)
{
    OwnedList::RemoveAt(m_Children, index);
}

void cSEBMultiSubEffect::SwapSubEffectBases(int32_t first, int32_t second)
{
    OwnedList::Swap(m_Children, first, second);
}

cSEMultiSubEffect::cSEMultiSubEffect(cEffectSystemEffect* effect, cSEBMultiSubEffect* group)
    : cSubEffect(effect, group)
{
    // The live children keep the templates' order, which is also the order of updating and
    // drawing. A template that creates nothing is skipped, so an index into the live list need not
    // match the template's.
    for (int32_t i = 0; i < group->GetSubEffectBaseCount(); ++i)
        if (cSubEffect* child = group->GetSubEffectBaseAt(i)->CreateSubEffect(effect))
            m_Children.Add(child);
}

cSEMultiSubEffect::~cSEMultiSubEffect()
{
    // These are the live children made in the constructor; the child templates belong to the group
    // template and are not touched.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->Destroy();
}

void cSEMultiSubEffect::Reset()
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->DoReset();
}

void cSEMultiSubEffect::Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                               float intensity)
{
    // Children get the group's values unchanged, including its t and matrix, and go through
    // DoUpdate like a part directly under an effect, not through their Update.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->DoUpdate(elapsed, step, t, dt, world, color, intensity);
}

void cSEMultiSubEffect::Render()
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->DoRender();
}

// Multi-effect entry

void cMultiEffectEnum::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMultiEffectEnum;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Effect"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitVec2<&C::GetDuration, &C::SetDuration>("Duration"));
}

QV_DEFINE_DESCRIPTOR(cMultiEffectEnum, cObject, Creatable, &cMultiEffectEnum::DescribeClass)

cMultiEffectEnum::cMultiEffectEnum()
{
    // The class is named explicitly because a virtual call would not reach an override in a
    // derived class during construction.
    cMultiEffectEnum::SetName(cString("Empty"));
}

void cMultiEffectEnum::SetName(const cString& name)
{
    m_Name = name;
    // Cleared before the search, so a name that is not found, or a missing server, cannot leave
    // the entry pointing at the effect of its former name.
    m_Resolved = nullptr;
    cEffectServer* server = cEffectServer::GetInstance();
    if (server == nullptr)
        return;
    // The search covers the server's list as it stands at this call, and the first effect with an
    // equal name wins if there are duplicates.
    for (int32_t i = 0; i < server->GetEffectBaseCount(); ++i)
    {
        cEffectBase* candidate = server->GetEffectBaseAt(i);
        const cString& other = candidate->GetName();
        if (other.GetLength() == name.GetLength() && other == name)
        {
            m_Resolved = candidate;
            return;
        }
    }
}

void cMultiEffectEnum::SetDuration(const tVec2& window)
{
    // Both ends are held within 0..1 and then put in order, so the stored window never runs
    // backwards: (0.8, 0.2) is kept as (0.2, 0.8), and (-1, 2) as (0, 1).
    auto clamp = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    const float a = clamp(window.x);
    const float b = clamp(window.y);
    m_Duration = a <= b ? tVec2(a, b) : tVec2(b, a);
}

// Multi-effect

void cSEBMultiEffect::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBMultiEffect;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("MultiEffect"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetEffectCount, &C::GetEffectAt, &C::InsertEffect,
                                                  &C::RemoveEffectAt, &C::SwapEffects>("Effects"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cMultiEffectEnum"));
}

QV_DEFINE_DESCRIPTOR(cSEBMultiEffect, cSubEffectBase, Creatable, &cSEBMultiEffect::DescribeClass)

cSEBMultiEffect::~cSEBMultiEffect()
{
    for (int32_t i = 0; i < m_Effects.GetCount(); ++i)
        m_Effects[i]->Destroy();
}

bool cSEBMultiEffect::References(const cObject* object) const
{
    if (object == this)
        return true;
    // Only the entries themselves are compared, not the effects they name; loops through those
    // effects are found by LeadsBack.
    for (int32_t i = 0; i < m_Effects.GetCount(); ++i)
        if (object == m_Effects[i])
            return true;
    return false;
}

cSubEffect* cSEBMultiEffect::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEMultiEffect(effect, this);
}

cMultiEffectEnum* cSEBMultiEffect::GetEffectAt(int32_t index) const
{
    return m_Effects.IsValidIndex(index) ? m_Effects[index] : nullptr;
}

void cSEBMultiEffect::InsertEffect(cObject* entry, int32_t index)
{
    OwnedList::InsertAs<cMultiEffectEnum>(m_Effects, entry, index, GetName(), "effect entry");
}

void cSEBMultiEffect::RemoveEffectAt(int32_t index)
{
    OwnedList::RemoveAt(m_Effects, index);
}

void cSEBMultiEffect::SwapEffects(int32_t first, int32_t second)
{
    OwnedList::Swap(m_Effects, first, second);
}

bool cSEBMultiEffect::LeadsBack(cEffectBase* effectBase) const
{
    // Walks the effects reachable from the given one with an explicit stack. The visited list
    // makes the walk end even when other effects refer to each other in a ring that does not
    // include this part.
    std::vector<const cEffectSystemBase*> visited;
    std::vector<const cEffectSystemBase*> pending;
    // An effect that is not an effect system contributes no parts to search, so the stack stays
    // empty and the answer is false.
    if (auto* start = dynamic_cast<const cEffectSystemBase*>(effectBase))
        pending.push_back(start);
    while (!pending.empty())
    {
        const cEffectSystemBase* current = pending.back();
        pending.pop_back();
        bool seen = false;
        for (const cEffectSystemBase* v : visited)
            seen = seen || v == current;
        if (seen)
            continue;
        visited.push_back(current);
        std::vector<const cSEBMultiEffect*> multis;
        for (int32_t i = 0; i < current->GetSubEffectBaseCount(); ++i)
            CollectMultiEffects(current->GetSubEffectBaseAt(i), multis);
        for (const cSEBMultiEffect* multi : multis)
        {
            // Identity of the template is what counts: reaching this very object means that
            // building the effect would build this part again.
            if (multi == this)
                return true;
            // An unresolved entry gives null, which the cast passes through, so it is skipped.
            for (int32_t i = 0; i < multi->GetEffectCount(); ++i)
                if (auto* next = dynamic_cast<const cEffectSystemBase*>(multi->GetEffectAt(i)->GetResolved()))
                    pending.push_back(next);
        }
    }
    return false;
}

void cSEBMultiEffect::ReportCycle(const cString& name)
{
    // The constructor of each live part comes through here, so the flag limits the template to one
    // report however often the effect is played.
    if (m_CycleReported)
        return;
    m_CycleReported = true;
    OwnedList::Report(GetName() + ": the effect \"" + name + "\" would hold this part again; left out");
}

cSEMultiEffect::cSEMultiEffect(cEffectSystemEffect* effect, cSEBMultiEffect* multi) : cSubEffect(effect, multi)
{
    for (int32_t i = 0; i < multi->GetEffectCount(); ++i)
    {
        cEffectBase* nested = multi->GetEffectAt(i)->GetResolved();
        if (nested == nullptr)
            continue;
        // This has to come before CreateEffect: an effect that leads back here would construct
        // this part again, which would create the effect again, without end. Only the offending
        // entry is left out; the others still run.
        if (multi->LeadsBack(nested))
        {
            multi->ReportCycle(nested->GetName());
            continue;
        }
        cEffect* live = nested->CreateEffect();
        if (live == nullptr)
            continue;
        // A duration of 1 matches the 0..1 time that Update passes in, so a nested effect covers
        // its whole run while s goes from 0 to 1.
        live->SetDuration(1.0f);
        live->Start(0.0f);
        m_Nested.Add(live);
    }
}

cSEMultiEffect::~cSEMultiEffect()
{
    for (int32_t i = 0; i < m_Nested.GetCount(); ++i)
        m_Nested[i]->Destroy();
}

void cSEMultiEffect::Reset()
{
    for (int32_t i = 0; i < m_Nested.GetCount(); ++i)
    {
        m_Nested[i]->Reset();
        // Reset is followed by the same start at 0 as in the constructor, so a replay begins under
        // the same conditions as the first run.
        m_Nested[i]->Start(0.0f);
    }
}

void cSEMultiEffect::Update(float, float, float t, float, const tMatrix4& world, uint32_t color, float intensity)
{
    // t is mapped through the part's window once more, as the nested runs have always been timed.
    const tVec2& window = GetBase()->GetDuration();
    const float length = window.y - window.x;
    // With a window of 0.2 to 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25. A window without length would
    // divide by zero, so it acts as a switch instead: 0 before its start, 1 from there on. The
    // next line holds times outside the window at 0 or 1.
    float s = length > 0.0f ? (t - window.x) / length : (t >= window.x ? 1.0f : 0.0f);
    s = s < 0.0f ? 0.0f : s > 1.0f ? 1.0f : s;
    m_LastNestedTime = s;
    for (int32_t i = 0; i < m_Nested.GetCount(); ++i)
    {
        // Placed where the part is, not at the world's origin.
        m_Nested[i]->SetWorldMatrix(world);
        // The matrix is set first so that this update already works with the current place. s is
        // the absolute time within the nested run, not a step since the last call.
        m_Nested[i]->Update(s, color, intensity);
    }
}

void cSEMultiEffect::Render()
{
    for (int32_t i = 0; i < m_Nested.GetCount(); ++i)
        m_Nested[i]->Render();
}
