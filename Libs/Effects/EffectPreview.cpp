/*
 * Keeps at most one live effect, made from the template whose name matches, and drives it from the
 * time it is given. Choosing a name goes through Rebuild, which drops the old effect, makes the
 * new one, hands it to the server and sets the clock to 0. Update then evaluates the keyed curves,
 * puts the results on the effect and advances it in one or more calls, with m_Clock remembering
 * how far it has come. The server is held by reference and is called even from the destructor, so
 * it must outlive the preview.
 */
#include "Libs/Effects/EffectPreview.h"

#include <algorithm>
#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// The message number of "the shown template changed" for the effect editor.
constexpr int32_t kShownTemplateChanged = 1;

bool SameName(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
} // namespace

void cEffectPreview::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectPreview;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Preview"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableTimeQuantum, &C::SetEnableTimeQuantum>("EnableTimeQuantum"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeQuantum, &C::SetTimeQuantum>("TimeQuantum"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetVisible, &C::SetVisible>("Visible"));
    // The keyed values are registered with a getter alone: it returns a reference to the member,
    // so there is no setter to call.
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetRotate>("Rotate"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetScale>("Scale"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetColor>("Color"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetIntensity>("Intensity"));
}

// The descriptor names cObject as the base: the editor lists the preview beside plain objects.
QV_DEFINE_DESCRIPTOR(cEffectPreview, cObject, NotCreatable, &cEffectPreview::DescribeClass)

cEffectPreview::cEffectPreview(cEffectServer& server) : m_Server(server)
{
    using SubEffects::SetDefaultKey;
    // The starting values change nothing in the look of the effect: no offset, no turn, scale 1,
    // white and full intensity.
    SetDefaultKey(m_Position, tVec3(0.0f, 0.0f, 0.0f), -1000000.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_Rotate, tVec3(0.0f, 0.0f, 0.0f), -36000.0f, 36000.0f, 36000.0f);
    SetDefaultKey(m_Scale, tVec3(1.0f, 1.0f, 1.0f), 0.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_Color, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SetDefaultKey(m_Intensity, 1.0f, 0.0f, 1.0f, 1.0f);
}

cEffectPreview::~cEffectPreview()
{
    DropEffect();
}

// Rebuilds even when the name is the same; a template whose parts have changed is shown anew in
// this way.
void cEffectPreview::SetName(const cString& name)
{
    m_Name = name;
    Rebuild();
}

void cEffectPreview::DropEffect()
{
    if (m_Effect == nullptr)
        return;
    // Taken from the server first, so that it is no longer handed over when it is destroyed.
    m_Server.RemoveEffect(m_Effect);
    m_Effect->Destroy();
    m_Effect = nullptr;
}

void cEffectPreview::Rebuild()
{
    // Read before the effect is dropped, as the template is reached through it. It is used for
    // comparison alone.
    cEffectBase* previous = m_Effect != nullptr ? m_Effect->GetTemplate() : nullptr;
    DropEffect();
    cEffectBase* shown = nullptr;
    // Stops at the first match, so of two templates with the same name the earlier one in the
    // server's list is shown.
    for (int32_t i = 0; i < m_Server.GetEffectBaseCount() && shown == nullptr; ++i)
        if (SameName(m_Server.GetEffectBaseAt(i)->GetName(), m_Name))
            shown = m_Server.GetEffectBaseAt(i);
    if (shown != nullptr)
    {
        m_Effect = shown->CreateEffect();
        const tVec2& range = shown->GetDuration();
        // A range of (2, 5) gives 5, and (-3, -1) gives 0.
        m_Effect->SetDuration(std::max(std::max(range.x, range.y), 0.0f));
        m_Server.AddEffect(m_Effect, -1);
        // Rebuilding the same template stays silent. After a name that shows nothing, previous is
        // null, so going back to the earlier template is announced again.
        if (shown != previous && GetMessageManager() != nullptr)
        {
            tMessageParameter<int32_t> empty(0);
            GetMessageManager()->Dispatch(this, int32_t(cEffectSystem::GetClassDescriptor()->GetClassId()),
                                          kShownTemplateChanged, cString(), &empty);
        }
    }
    m_Clock = 0.0f;
}

void cEffectPreview::Restart()
{
    m_Clock = 0.0f;
    if (m_Effect != nullptr)
        m_Effect->Start(0.0f);
}

void cEffectPreview::Rewind()
{
    m_Clock = 0.0f;
    if (m_Effect != nullptr)
        m_Effect->Reset();
}

// 1. Nothing shown: the clock takes t. 2. T = 100 t / duration (0 for an effect of no duration). 3. The
// keyed placement, colour and intensity (clamped to 0..1) at T go onto the effect. 4. With the quantum on,
// going back (or, in step mode, entering a new step) rewinds to 0, then the effect is stepped by the quantum
// up to t. 5. A last update at t. Whether the effect has finished does not matter: it stays shown.
void cEffectPreview::Update(float time, uint32_t color, float intensity)
{
    if (m_Effect == nullptr)
    {
        m_Clock = time;
        return;
    }
    const float duration = m_Effect->GetDuration();
    // At 1.5 seconds of a 3 second effect the frame is 50; past the end it goes above 100.
    const float frame = duration > 0.0f ? 100.0f * time / duration : 0.0f;
    // The casts give the braced list a single element type, which the loop needs.
    for (cKeyedValue* keyed : {static_cast<cKeyedValue*>(&m_Position), static_cast<cKeyedValue*>(&m_Rotate),
                               static_cast<cKeyedValue*>(&m_Scale), static_cast<cKeyedValue*>(&m_Color),
                               static_cast<cKeyedValue*>(&m_Intensity)})
        keyed->CurrentTime = frame;
    m_Effect->SetWorldMatrix(SubEffects::Placement(EvaluateVec3Curve(m_Position.Keys, frame),
                                                   EvaluateVec3Curve(m_Scale.Keys, frame),
                                                   EvaluateVec3Curve(m_Rotate.Keys, frame)));
    m_Effect->SetVisible(m_Visible);
    m_Effect->SetColor(EvaluateColorCurve(m_Color.Keys, frame));
    const float dim = EvaluateFloatCurve(m_Intensity.Keys, frame);
    // Written so that a value that is not a number fails the first comparison and becomes 0.
    m_Effect->SetIntensity(dim > 0.0f ? (dim < 1.0f ? dim : 1.0f) : 0.0f);

    float d = time - m_Clock;
    if (m_EnableTimeQuantum)
    {
        const float quantum = m_TimeQuantum;
        // A quantum of 0, below or not a number would step for ever.
        const bool steps = quantum > 0.0f && std::isfinite(quantum);
        // With a quantum of 0.5, going from 0.9 to 1.1 enters step 2 from step 1. The effect is
        // reset, stepped to 0.5 and 1.0, and brought to 1.1 by the last update.
        if (d < 0.0f || (steps && m_StepMode && std::floor(time / quantum) > std::floor(m_Clock / quantum)))
        {
            m_Effect->Reset();
            m_Clock = 0.0f;
            d = time;
        }
        int32_t count = 0;
        // Strictly greater: a remainder of exactly one quantum is left to the last update, so the
        // effect is not updated twice at the same time.
        while (steps && d > quantum && count < kMaxStepsPerUpdate)
        {
            m_Clock += quantum;
            m_Effect->Update(m_Clock, color, intensity);
            d -= quantum;
            ++count;
        }
        // Reported once in the life of the preview, not on each long jump.
        if (count == kMaxStepsPerUpdate && d > quantum && !m_StepLimitReported)
        {
            m_StepLimitReported = true;
            Platform::DebugOutput("cEffectPreview: a jump of more than 10000 steps; the rest is one update\n");
        }
    }
    // With the quantum off or unusable, this is the one update that covers the whole distance.
    m_Effect->Update(time, color, intensity);
    m_Clock = time;
}

void cEffectPreview::Render()
{
    if (m_Effect != nullptr)
        m_Effect->Render();
}
