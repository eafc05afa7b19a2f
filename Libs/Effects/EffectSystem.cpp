/*
 * Builds effects from templates made of parts and runs them: a template creates a live effect,
 * which asks each part's template for a live part. Every frame the server passes its clock, colour
 * and intensity to the live effects, or in editor mode to the preview instead, and Render draws
 * what the last update prepared. An effect that returns false from Update leaves the live list.
 * Templates come from a tree of sections, read as a whole on loading or one at a time when a name
 * is looked up. Live effects and the preview refer to templates, so they are dropped before the
 * templates are cleared.
 */
#include "Libs/Effects/EffectSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// A template whose reference time has this name runs on the server's clock instead of a time
// fetched from the time manager.
const char* const kServerClock = "EffectSystem";
// Follows the template's name in a section title: a template "Rock" is looked up as "Rock :
// cEffectBase".
const char* const kTemplateClass = " : cEffectBase";

void Report(const cString& text)
{
    Platform::DebugOutput((cString("cEffectSystem: ") + text + "\n").GetText());
}

// A value that is not a number gives 0, as it fails the first comparison.
float ClampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

bool SameNameNoCase(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a.CompareNoCase(b) == 0;
}

// Holds a section on the list of those being read for as long as it is read.
class cSectionBeingRead
{
public:
    cSectionBeingRead(std::vector<const cInfSection*>& beingRead, const cInfSection* section) : m_BeingRead(beingRead)
    {
        m_BeingRead.push_back(section);
    }
    // Taking off the last entry is right because these objects end in the reverse order of their
    // making. It also happens when reading ends in an exception.
    ~cSectionBeingRead() { m_BeingRead.pop_back(); }
    // A copy would take a second entry off the list.
    cSectionBeingRead(const cSectionBeingRead&) = delete;
    cSectionBeingRead& operator=(const cSectionBeingRead&) = delete;

private:
    std::vector<const cInfSection*>& m_BeingRead;
};

const char* const kEmptyPreview = "Empty";

// The server's preview when it shows an effect of the template.
cEffectPreview* PreviewShowing(const cEffectBase* effectBase)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    cEffectPreview* preview = system != nullptr ? system->GetEffectPreview() : nullptr;
    if (preview == nullptr || preview->GetEffect() == nullptr || preview->GetEffect()->GetTemplate() != effectBase)
        return nullptr;
    return preview;
}

// A template shown in the preview that changed its name or its parts is shown anew.
void RefreshPreview(cEffectBase* effectBase)
{
    if (cEffectPreview* preview = PreviewShowing(effectBase))
        preview->SetName(effectBase->GetName());
}
} // namespace

// Templates

cEffectSystemBase::cEffectSystemBase() : cEffectBase(cString("Unnamed")) {}

// The template owns its part templates and destroys them here.
cEffectSystemBase::~cEffectSystemBase()
{
    for (int32_t i = 0; i < m_SubEffectBases.GetCount(); ++i)
        m_SubEffectBases[i]->Destroy();
    m_SubEffectBases.SetCount(0);
}

void cEffectSystemBase::DescribeFrameworkProperties(cClassDescriptor& descriptor)
{
    using C = cEffectSystemBase;
    // Running this again on a descriptor that has the property already adds nothing.
    if (descriptor.FindProperty("SubEffectBases") != nullptr)
        return;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetSubEffectBaseCount, &C::GetSubEffectBaseAt,
                                                  &C::AddSubEffectBase, &C::RemoveSubEffectBaseAt,
                                                  &C::SwapSubEffectBases>("SubEffectBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSubEffectBase"));
}

void cEffectSystemBase::SetName(const cString& name)
{
    // The stored name can differ from the one passed in, so the preview is refreshed afterwards,
    // with the name read back from the template.
    cEffectBase::SetName(SubEffects::MapName(name));
    RefreshPreview(this);
}

void cEffectSystemBase::SetPriority(int32_t priority)
{
    cEffectBase::SetPriority(priority < 1 ? 1 : priority);
}

void cEffectSystemBase::SetDuration(const tVec2& range)
{
    // The smaller end is stored first: (5, 2) becomes (2, 5). A range whose larger end is 0, such
    // as (0, 0) or (-1, 0), is refused and the old one stays.
    if (range.x < range.y)
    {
        if (range.y != 0.0f)
            cEffectBase::SetDuration(range);
    }
    else if (range.x != 0.0f)
        cEffectBase::SetDuration(tVec2(range.y, range.x));
    // The effect editor listens for every change, refused or not.
    if (GetMessageManager() != nullptr)
    {
        tMessageParameter<int32_t> empty(0);
        // Number 0 under the server's class id; the preview announces a changed template with
        // number 1 under the same id.
        GetMessageManager()->Dispatch(this, int32_t(cEffectSystem::GetClassDescriptor()->GetClassId()), 0, cString(),
                                      &empty);
    }
}

void cEffectSystemBase::SetLoop(const tVec2& loop)
{
    // Both ends are held to 0..1 and put in order: (1.5, 0.5) is stored as (0.5, 1). Update relies
    // on the first being no greater than the second.
    const float a = ClampUnit(loop.x);
    const float b = ClampUnit(loop.y);
    cEffectBase::SetLoop(a <= b ? tVec2(a, b) : tVec2(b, a));
}

cEffect* cEffectSystemBase::CreateEffect()
{
    return new cEffectSystemEffect(this);
}

bool cEffectSystemBase::References(const cObject* object) const
{
    if (object == this)
        return true;
    for (int32_t i = 0; i < m_SubEffectBases.GetCount(); ++i)
        if (m_SubEffectBases[i]->References(object))
            return true;
    return false;
}

cSubEffectBase* cEffectSystemBase::GetSubEffectBaseAt(int32_t index) const
{
    return m_SubEffectBases.IsValidIndex(index) ? m_SubEffectBases[index] : nullptr;
}

// Takes over the object passed in, even one of the wrong class, which is destroyed here. The
// caller must not use that one afterwards.
void cEffectSystemBase::AddSubEffectBase(cObject* subEffectBase, int32_t index)
{
    if (subEffectBase == nullptr)
        return;
    auto* part = dynamic_cast<cSubEffectBase*>(subEffectBase);
    if (part == nullptr)
    {
        // Reported before the object is destroyed, since the text uses its class name.
        Report(GetName() + ": a " + subEffectBase->GetDescriptor()->GetName() + " is no sub-effect; left out");
        subEffectBase->Destroy();
        return;
    }
    // A negative index or one past the end appends.
    if (index < 0 || index > m_SubEffectBases.GetCount())
        index = m_SubEffectBases.GetCount();
    m_SubEffectBases.Insert(part, index);
    // Live parts are made when an effect is created, so a new part shows in the preview after a
    // rebuild.
    RefreshPreview(this);
}

void cEffectSystemBase::RemoveSubEffectBaseAt(int32_t index)
{
    if (!m_SubEffectBases.IsValidIndex(index))
        return;
    cSubEffectBase* part = m_SubEffectBases[index];
    // Off the list before the refresh: the rebuilt effect makes live parts from what is still
    // listed.
    m_SubEffectBases.RemoveAt(index);
    // The shown effect's live part of it goes before the part does.
    RefreshPreview(this);
    part->Destroy();
}

void cEffectSystemBase::SwapSubEffectBases(int32_t first, int32_t second)
{
    if (!m_SubEffectBases.IsValidIndex(first) || !m_SubEffectBases.IsValidIndex(second))
        return;
    cSubEffectBase* kept = m_SubEffectBases[first];
    m_SubEffectBases[first] = m_SubEffectBases[second];
    m_SubEffectBases[second] = kept;
}

// Live effects

cEffectSystemEffect::cEffectSystemEffect(cEffectSystemBase* effectBase) : cEffect(effectBase)
{
    // Without a template the effect has no parts and its Update returns false.
    if (effectBase == nullptr)
        return;
    const cString& refTime = effectBase->GetRefTime();
    // Settled when the effect is made; a later change of the template's reference time does not
    // switch this flag.
    m_UsesServerClock = refTime.Compare(kServerClock) == 0;
    // A part template may give no live part. The live list can then be shorter than the
    // template's, so an index in one need not fit the other.
    for (int32_t i = 0; i < effectBase->GetSubEffectBaseCount(); ++i)
        if (cSubEffect* part = effectBase->GetSubEffectBaseAt(i)->CreateSubEffect(this))
            m_SubEffects.Add(part);
}

cEffectSystemEffect::~cEffectSystemEffect()
{
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
        delete m_SubEffects[i];
    m_SubEffects.SetCount(0);
}

cEffectSystemBase* cEffectSystemEffect::GetSystemBase() const
{
    // The cast holds because the constructor accepts no other kind of template. The result is null
    // once the template has gone.
    return static_cast<cEffectSystemBase*>(GetTemplate());
}

cTNode* cEffectSystemEffect::GetOwnerNode() const
{
    // Null when there is no node or when it is of another class.
    return dynamic_cast<cTNode*>(GetNode().Get());
}

// In editor mode, on the server's clock or without a template, the time passed in is used as it
// is. Otherwise the template's named time replaces it.
float cEffectSystemEffect::OwnClock(float t) const
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    const bool editor = system != nullptr && system->GetEditorMode();
    if (editor || m_UsesServerClock || GetTemplate() == nullptr)
        return t;
    return GetTimeManager()->GetTime(GetTemplate()->GetRefTime());
}

void cEffectSystemEffect::Reset()
{
    cEffect::Reset();
    // Keeps Render from drawing until an update has run through again.
    m_Updated = false;
    // The parts' templates went with the effect's template.
    if (GetTemplate() == nullptr)
        return;
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
        m_SubEffects[i]->DoReset();
}

void cEffectSystemEffect::Start(float startTime)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    const bool editor = system != nullptr && system->GetEditorMode();
    float t = startTime;
    // The start is given in server time and moved to the effect's own clock. With a start of 12, a
    // server time of 10 and an own clock of 105 the result is 107, two seconds ahead on both.
    if (!editor && !m_UsesServerClock && GetTemplate() != nullptr && system != nullptr)
        t = startTime + GetTimeManager()->GetTime(GetTemplate()->GetRefTime()) - system->GetCurrentTime();
    cEffect::Start(t);
    if (GetTemplate() == nullptr)
        return;
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
        m_SubEffects[i]->Start();
}

void cEffectSystemEffect::Stop()
{
    cEffect::Stop();
    if (GetTemplate() == nullptr)
        return;
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
        m_SubEffects[i]->Stop();
}

void cEffectSystemEffect::Kill()
{
    if (!IsActive())
        return;
    // The template is tested again before each part, so the loop ends if it goes away while parts
    // are being killed.
    for (int32_t i = 0; i < m_SubEffects.GetCount() && GetTemplate() != nullptr; ++i)
        m_SubEffects[i]->Kill();
    cEffect::Kill();
}

// False tells the server to take the effect off the live list. True keeps it, also when nothing
// was updated because it is waiting, hidden or out of view.
bool cEffectSystemEffect::Update(float time, uint32_t color, float intensity)
{
    cEffectSystemBase* base = GetSystemBase();
    if (base == nullptr)
        return false;
    cEffectSystem* system = cEffectSystem::GetSystem();
    const bool editor = system != nullptr && system->GetEditorMode();
    const float t = OwnClock(time);
    // A file may give a duration of 0 (or one that is not a number): such an effect has run its course.
    const float duration = m_Duration;
    if (!(duration > 0.0f))
        return false;
    float elapsed = t - m_StartTime;
    // Measured from the last update that ran to its end. After frames spent hidden or out of view,
    // the step covers the whole gap.
    const float step = t - m_CurrentTime;
    float p = elapsed / duration;
    const float dp = step / duration;

    const tVec2& loop = base->GetLoop();
    // Past the loop's end the start time is moved so that the effect is back inside the loop. A
    // loop beginning at 1 does not repeat, and after a stop request the effect runs on to its end.
    if (!editor && loop.x < 1.0f && !m_StopRequested && p > loop.y)
    {
        // With both ends equal the effect is held at that point. The other branch would divide by
        // a length of 0 in fmod, which gives no number.
        if (loop.x == loop.y)
            m_StartTime = t - duration * loop.x;
        else
        {
            const float s = duration * loop.x;
            const float length = duration * (loop.y - loop.x);
            // With duration 10 and loop (0.2, 0.7), an elapsed time of 9 has s = 2 and length 5.
            // The remainder of 7 by 5 is 2, so the effect goes on at 4, which is p = 0.4.
            m_StartTime = t - (s + std::fmod(elapsed - s, length));
        }
        elapsed = t - m_StartTime;
        p = elapsed / duration;
    }
    // An effect at exactly 1 still gets this update.
    if (p > 1.0f)
        return false;
    // Cleared ahead of the early returns below, so that an effect that has not begun, is hidden or
    // is out of view is not drawn.
    m_Updated = false;
    if (p < 0.0f || !IsVisible())
        return true;

    // An effect tied to its owner's model lets go of the node when the owner has gone, and is then
    // placed by its own matrix alone.
    if (base->GetUseOwnerModel() && GetOwner() == nullptr && GetNode())
        SetNode(nullptr);
    tMatrix4 world = m_WorldMatrix;
    if (cTNode* node = GetOwnerNode())
        world = tMatrix4::Multiply(node->GetWorldMatrix(), m_WorldMatrix);

    // A negative radius exempts the template from this test. The sphere is centred on the
    // translation of the world matrix.
    if (system != nullptr && system->GetCulling() && base->GetBoundingSphereRadius() >= 0.0f && system->GetCamera() &&
        system->IsOutsideView(tVec3(world.m[12], world.m[13], world.m[14]), base->GetBoundingSphereRadius()))
        return true;

    const uint32_t partColor = SubEffects::ModulateColor(m_Color, color);
    const float partIntensity = intensity * m_Intensity;
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
    {
        cSubEffect* part = m_SubEffects[i];
        if (part->GetBase()->GetActive())
            part->DoUpdate(elapsed, step, p, dp, world, partColor, partIntensity);
    }
    // Reached by a full update alone; the early returns leave the old time so that the next step
    // includes what was skipped.
    m_CurrentTime = t;
    m_Updated = true;
    return true;
}

void cEffectSystemEffect::Render()
{
    if (!IsVisible() || !m_Updated || GetTemplate() == nullptr)
        return;
    for (int32_t i = 0; i < m_SubEffects.GetCount(); ++i)
    {
        cSubEffect* part = m_SubEffects[i];
        if (part->GetBase()->GetActive())
            part->DoRender();
    }
}

// The server

void cEffectSystem::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectSystem;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("EffectSystem"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetEffectPreview, &C::SetEffectPreview>("EffectPreview"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetEffectPriorityValue, &C::SetEffectPriorityValue>("EffectPriority"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetParticleDetailValue, &C::SetParticleDetail>("ParticleDetail"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetVisible, &C::SetVisible>("Visible"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetIntensity, &C::SetIntensity>("Intensity"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1.0f));
    descriptor.AddProperty(cProperty::InitColor<&C::GetColor, &C::SetColor>("Color"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetEffectBaseCountValue, &C::GetEffectBaseAtValue,
                                                  &C::InsertEffectBase, &C::RemoveEffectBaseAt, &C::SwapEffectBases>(
            "EffectBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cEffectBase"));
}

QV_DEFINE_DESCRIPTOR(cEffectSystem, cReferencedObject, NotCreatable, &cEffectSystem::DescribeClass)

cEffectSystem::cEffectSystem()
{
    m_EffectPriority = 1;
    // The preview's constructor stores the reference and sets its keys without calling the server,
    // which is still being built here.
    m_Preview = new cEffectPreview(*this);
}

cEffectSystem::~cEffectSystem()
{
    // Deleted here, while the server's base part still exists, because the preview's destructor
    // removes its effect from the server.
    delete m_Preview;
    m_Preview = nullptr;
    // Events still waiting are deleted without being fired.
    for (int32_t i = 0; i < m_Events.GetCount(); ++i)
        delete m_Events[i];
    m_Events.SetCount(0);
}

cEffectSystem* cEffectSystem::GetSystem()
{
    // Null when there is no server or when the present one is of another class.
    return dynamic_cast<cEffectSystem*>(cEffectServer::GetInstance());
}

void cEffectSystem::SetEffectPreview(cObject* preview)
{
    auto* taken = dynamic_cast<cEffectPreview*>(preview);
    // Setting the present preview again must stop here, or it would be deleted and kept as a dead
    // pointer.
    if (taken == m_Preview)
        return;
    // A preview shows this server's templates only.
    if (taken != nullptr && taken->GetServer() != this)
    {
        Report("a preview of another server is refused");
        return;
    }
    delete m_Preview;
    // May now be null, which is why users of m_Preview test it first.
    m_Preview = taken;
}

// Takes over the object: a template joins the list, and an object of another class is destroyed.
void cEffectSystem::InsertEffectBase(cObject* effectBase, int32_t index)
{
    auto* effect = dynamic_cast<cEffectBase*>(effectBase);
    if (effect == nullptr)
    {
        if (effectBase != nullptr)
            effectBase->Destroy();
        return;
    }
    if (effect->GetName().IsEmpty())
        effect->SetName(cString("Unnamed"));
    if (index < 0 || index > m_Templates.GetCount())
        index = m_Templates.GetCount();
    m_Templates.Insert(effect, index);
}

void cEffectSystem::RemoveEffectBaseAt(int32_t index)
{
    if (!m_Templates.IsValidIndex(index))
        return;
    cEffectBase* effectBase = m_Templates[index];
    // The shown effect refers to this template, so the preview is switched to another name before
    // the template is destroyed.
    if (cEffectPreview* preview = PreviewShowing(effectBase))
        preview->SetName(cString(kEmptyPreview));
    m_Templates.RemoveAt(index);
    effectBase->Destroy();
}

void cEffectSystem::SwapEffectBases(int32_t first, int32_t second)
{
    if (!m_Templates.IsValidIndex(first) || !m_Templates.IsValidIndex(second))
        return;
    cEffectBase* kept = m_Templates[first];
    m_Templates[first] = m_Templates[second];
    m_Templates[second] = kept;
}

void cEffectSystem::SetCamera(const tRefPtr<cTCamera>& camera)
{
    cEffectServer::SetCamera(camera);
    // The planes were worked out for the camera before; the next view test makes them again.
    m_PlanesValid = false;
}

void cEffectSystem::Update(float time)
{
    m_Clock = time;
    // Fog lasts one frame: requests are collected anew after this, even when the server is not
    // visible.
    m_FogColor = 0xFFFFFFFFu;
    m_FogStart = 0;
    m_FogDistance = 0.0f;
    // The camera may have moved since the last frame.
    m_PlanesValid = false;
    // While the server is invisible neither effects nor events are handled. Events that have come
    // due wait until it is shown again.
    if (!GetVisible())
        return;
    ++m_UpdateCount;
    if (m_EditorMode)
    {
        if (m_Preview != nullptr)
            m_Preview->Update(time, m_Color, m_Intensity);
    }
    else
    {
        // The index moves on just for effects that stay, since a removal puts another one in the
        // same slot.
        for (int32_t i = 0; i < m_LiveEffects.GetCount();)
        {
            cEffect* effect = m_LiveEffects[i];
            if (effect->Update(time, m_Color, m_Intensity))
            {
                ++i;
                continue;
            }
            SetEffectActive(*effect, false);
            // The last entry takes the slot and runs next in the same pass.
            m_LiveEffects.RemoveAtSwap(i);
        }
    }
    for (int32_t i = 0; i < m_Events.GetCount();)
    {
        cEffectEvent* event = m_Events[i];
        // An event is fired once the clock has passed its time. One due at exactly this time waits
        // for a later frame.
        if (!(event->TriggerTime < m_Clock))
        {
            ++i;
            continue;
        }
        // Off the list before it fires, so the event can change the list without meeting itself
        // there. The last entry takes its slot, so events that come due together need not fire in
        // the order they were added.
        m_Events.RemoveAtSwap(i);
        event->Fire();
        delete event;
    }
}

void cEffectSystem::Render()
{
    if (!GetVisible())
        return;
    if (m_EditorMode)
    {
        if (m_Preview != nullptr)
            m_Preview->Render();
        return;
    }
    for (int32_t i = 0; i < m_LiveEffects.GetCount(); ++i)
        m_LiveEffects[i]->Render();
}

// The server takes over the event and deletes it after firing or on removal.
void cEffectSystem::AddEffectEvent(cEffectEvent* event, int32_t index)
{
    if (event == nullptr)
        return;
    if (index < 0 || index > m_Events.GetCount())
        index = m_Events.GetCount();
    m_Events.Insert(event, index);
}

void cEffectSystem::RemoveEffectEventAt(int32_t index)
{
    if (!m_Events.IsValidIndex(index))
        return;
    delete m_Events[index];
    m_Events.RemoveAt(index);
}

void cEffectSystem::RemoveAllEffects()
{
    // Waiting events go without being fired, before the base class removes the effects.
    while (!m_Events.IsEmpty())
        RemoveEffectEventAt(m_Events.GetCount() - 1);
    cEffectServer::RemoveAllEffects();
}

void cEffectSystem::AddFogRequest(float distance, uint32_t color, float weight)
{
    // Turns away weights of 0, below 0 or not a number before the division.
    if (!(weight > 0.0f))
        return;
    // A light weight pushes the fog further out: distance 100 at weight 0.5 counts as 200.
    const float e = distance / weight;
    float f = 1.0f;
    if (m_FogDistance > 0.0f)
    {
        // The nearer the new fog, the more its colour counts. With 100 already set, a request at
        // 200 gives f = 0.5, while one at 50 gives 2, held to 1, and replaces the colour.
        f = m_FogDistance / e;
        f = f < 1.0f ? f : 1.0f;
    }
    // Whole words, not channel by channel: the blend of the two colours as numbers.
    const double blended = (1.0 - double(f)) * double(int32_t(m_FogColor)) + double(f) * double(color);
    m_FogColor = uint32_t(int64_t(blended));
    m_FogDistance = e;
    m_FogStart = 0;
}

bool cEffectSystem::GetFrameFog(uint32_t& colour, float& start, float& distance) const
{
    // Without fog the three outputs are left untouched.
    if (!(m_FogDistance > 0.0f))
        return false;
    colour = m_FogColor;
    start = float(m_FogStart);
    distance = m_FogDistance;
    return true;
}

void cEffectSystem::ComputeViewPlanes(cTCamera& camera)
{
    cTViewport viewport;
    viewport.SetCamera(tRefPtr<cTCamera>(&camera));
    const tVec3 eye = viewport.GetRayOrigin();
    // The corners are listed going round the screen, so that two neighbouring rays span one side
    // of the view. The remainder by 4 below pairs the last with the first.
    const tVec3 rays[4] = {viewport.GetPickRay(0.0f, 0.0f), viewport.GetPickRay(1.0f, 0.0f),
                           viewport.GetPickRay(1.0f, 1.0f), viewport.GetPickRay(0.0f, 1.0f)};
    // The sum of the corner rays points into the view. It needs no unit length, as the sign of the
    // dot product is enough.
    const tVec3 forward = rays[0] + rays[1] + rays[2] + rays[3];
    for (int32_t i = 0; i < 4; ++i)
    {
        tVec3 normal = rays[i].Cross(rays[(i + 1) % 4]).Normalized();
        // Pointing into the view, whichever way the screen's corners turn.
        if (normal.Dot(forward) < 0.0f)
            normal = -normal;
        m_PlaneNormals[i] = normal;
        // All four planes pass through the eye, so a point's signed distance is its dot product
        // with the normal less this offset, positive on the inner side.
        m_PlaneOffsets[i] = normal.Dot(eye);
    }
    m_PlanesValid = true;
}

bool cEffectSystem::IsOutsideView(const tVec3& centre, float radius)
{
    cTCamera* camera = GetCamera().Get();
    if (camera == nullptr)
        return false;
    // Made on the first test after an update or a change of camera, then shared by the later
    // tests.
    if (!m_PlanesValid)
        ComputeViewPlanes(*camera);
    // A sphere is outside when it lies wholly behind one plane: at distance -3 a radius of 2 gives
    // -1 and is outside, while a radius of 4 gives 1 and is not. Near a corner a sphere can pass
    // all four tests without being in view, which costs some work but hides nothing. There is no
    // limit on distance.
    for (int32_t i = 0; i < 4; ++i)
        if (centre.Dot(m_PlaneNormals[i]) - m_PlaneOffsets[i] + radius < 0.0f)
            return true;
    return false;
}

// The effect file

void cEffectSystem::ReadTree()
{
    // While this is set, FindEffectBase notes the sections it reads, so that the loop below does
    // not add the same template twice.
    m_ReadingTree = true;
    m_SectionsReadAhead.clear();
    // Resets the flag and the list on every way out, also when a section throws.
    struct cDoneReadingTree
    {
        cEffectSystem& System;
        ~cDoneReadingTree()
        {
            System.m_ReadingTree = false;
            System.m_SectionsReadAhead.clear();
        }
    } doneReadingTree{*this};
    cInfArchive archive;
    cInfSection& root = m_Tree->GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        // Read already by a template before it that names it.
        if (std::find(m_SectionsReadAhead.begin(), m_SectionsReadAhead.end(), section) != m_SectionsReadAhead.end())
            continue;
        // Marks the section for FindEffectBase, which then refuses a template that names itself
        // directly or through others.
        cSectionBeingRead reading(m_SectionsBeingRead, section);
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        cObject* object = archive.ReadRoot(context);
        if (auto* effectBase = dynamic_cast<cEffectBase*>(object))
        {
            m_Templates.Add(effectBase);
            continue;
        }
        Report(m_EffectFile + ": the section \"" + section->Name + "\" holds no effect template");
        if (object != nullptr)
            object->Destroy();
    }
    // Left until the end because the sections read in this loop share one archive.
    archive.DeleteUnclaimedObjects();
}

void cEffectSystem::LoadEffectFile(const cString& fileName)
{
    // Loading the file that is already loaded does nothing.
    if (fileName.GetLength() == m_EffectFile.GetLength() && fileName == m_EffectFile)
        return;
    // Copied now, since clearing the templates sets the preview to its empty name.
    const cString shown = m_Preview != nullptr ? m_Preview->GetName() : cString(kEmptyPreview);
    ClearEffectBases();
    m_EffectFile = fileName;
    ++m_EffectFileLoads;
    // With no file to read, the templates stay cleared and the new name is kept.
    if (fileName.IsEmpty() || !FileExists(fileName))
        return;
    try
    {
        m_Tree = std::make_unique<cInfFile>(fileName);
        ReadTree();
    }
    catch (cException* exception)
    {
        // The templates read before the fault are kept.
        Report(cString("cannot read ") + fileName + ": " + exception->GetText());
        // The exception arrives as a pointer, so whoever catches it deletes it.
        delete exception;
        m_Tree.reset();
    }
    if (m_Preview != nullptr)
        m_Preview->SetName(shown);
}

bool cEffectSystem::SaveEffectFile(const cString& fileName)
{
    if (!m_EditorMode)
        return false;
    // An empty name writes nothing and counts as success.
    if (fileName.IsEmpty())
    {
        m_EffectFile = fileName;
        return true;
    }
    // Written into a tree of its own, which replaces m_Tree after the file has been written. A
    // failed write leaves the present tree and file name as they were.
    auto tree = std::make_unique<cInfFile>();
    cInfArchive archive;
    cInfArchiveContext context{&archive, &tree->GetRoot(), cInfArchiveContext::kWriting};
    for (int32_t i = 0; i < m_Templates.GetCount(); ++i)
        archive.WriteNamed(context, m_Templates[i], m_Templates[i]->GetName());
    try
    {
        if (kBinaryInfFilesSetting.Get() == 1.0f)
            tree->WriteBinaryFile(fileName);
        else
            tree->WriteFile(fileName);
    }
    catch (cException* exception)
    {
        // The old file is as it was, so the templates still read from it.
        Report(cString("cannot write ") + fileName + ": " + exception->GetText());
        delete exception;
        return false;
    }
    m_EffectFile = fileName;
    m_Tree = std::move(tree);
    return true;
}

void cEffectSystem::ForgetEffectFile()
{
    cEffectServer::ForgetEffectFile();
    m_Tree.reset();
}

void cEffectSystem::ClearEffectBases()
{
    // The order matters: the preview and the live effects let go of the templates first, then the
    // templates go, and the tree last.
    if (m_Preview != nullptr)
    {
        m_Preview->SetName(cString(kEmptyPreview));
        m_Preview->SetModified(false);
    }
    RemoveAllEffects();
    cEffectServer::ClearEffectBases();
    m_Tree.reset();
}

cEffectBase* cEffectSystem::FindEffectBase(const cString& name)
{
    // Templates already held are found first; the file is consulted just for names that are not
    // there.
    if (cEffectBase* found = cEffectServer::FindEffectBase(name))
        return found;
    if (m_EffectFile.IsEmpty())
        return nullptr;
    // The file is parsed at the first need and the tree kept for later lookups.
    if (!m_Tree)
    {
        if (!FileExists(m_EffectFile))
            return nullptr;
        try
        {
            m_Tree = std::make_unique<cInfFile>(m_EffectFile);
        }
        catch (cException* exception)
        {
            Report(cString("cannot read ") + m_EffectFile + ": " + exception->GetText());
            delete exception;
            m_Tree.reset();
            return nullptr;
        }
    }
    const cString sectionName = name + kTemplateClass;
    cInfSection& root = m_Tree->GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        if (!SameNameNoCase(section->Name, sectionName))
            continue;
        // If A names B and B names A, the second request for A ends here with null instead of
        // reading for ever.
        if (std::find(m_SectionsBeingRead.begin(), m_SectionsBeingRead.end(), section) != m_SectionsBeingRead.end())
        {
            Report(cString("effect ") + name + " names itself while it is read");
            return nullptr;
        }
        cSectionBeingRead reading(m_SectionsBeingRead, section);
        // Noted before it is read, so a section that turns out to hold no template is not read a
        // second time by ReadTree either.
        if (m_ReadingTree)
            m_SectionsReadAhead.push_back(section);
        // A separate archive, because this can run in the middle of reading another section with
        // its own.
        cInfArchive archive;
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        cObject* object = archive.ReadRoot(context);
        auto* effectBase = dynamic_cast<cEffectBase*>(object);
        if (effectBase == nullptr)
        {
            if (object != nullptr)
                object->Destroy();
            archive.DeleteUnclaimedObjects();
            return nullptr;
        }
        archive.DeleteUnclaimedObjects();
        // Added before the caller goes on, so during ReadTree a template that is named by another
        // comes ahead of it in the list.
        m_Templates.Add(effectBase);
        return effectBase;
    }
    return nullptr;
}
