/*
 * Copies a light's fields for clones and, once its node has been rendered, submits the light
 * unless it is hidden or culled.
 */
#include "Libs/Scene/TLight.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

QV_DEFINE_DESCRIPTOR(cTLight, cTNode, Creatable)

tRefPtr<cTObject> cTLight::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTLight> clone = new cTLight();
    InitNodeClone(*clone);
    CopyLightTo(*clone);
    return clone;
}

void cTLight::Render(uint32_t flags)
{
    // A hidden light is not lit; its subtree is posed as any hidden node's.
    const bool hidden = IsHidden();
    // IsHidden was read before this call, so a change made while the subtree renders does not
    // affect this pass.
    cTNode::Render(flags);
    if (g_Render != nullptr && !hidden && (flags & kRenderNodeCulled) == 0)
        g_Render->SubmitLight(tRefPtr<cTLight>(this));
}

// A light field added to the class must be added here too, or clones will not receive it.
void cTLight::CopyLightTo(cTLight& target) const
{
    target.m_GroupID = m_GroupID;
    target.m_RangeInner = m_RangeInner;
    target.m_RangeOuter = m_RangeOuter;
    target.m_LightValue = m_LightValue;
    target.m_LightAngle = m_LightAngle;
    target.m_Color = m_Color;
    target.m_Intensity = m_Intensity;
    target.m_LightType = m_LightType;
    target.m_LightMode = m_LightMode;
}
