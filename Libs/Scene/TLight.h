// cTLight: the scene node that hands itself to the renderer's SubmitLight each time a scene traversal
// reaches it, after its children. Its position is the translation of its node transform. The light
// fields are plain values written by the effect system and read by the renderer.
#pragma once

#include <cstdint>

#include "Libs/Scene/TNode.h"

class cTLight : public cTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cTLight)

    // A registered light with the node data and the light fields.
    tRefPtr<cTObject> Clone() override;
    void Render(uint32_t flags) override;

    // The nine light fields.
    void CopyLightTo(cTLight& target) const;

    int32_t m_GroupID = 1;
    float m_RangeInner = 0.0f;
    float m_RangeOuter = 0.0f;
    float m_LightValue = 0.0f;
    float m_LightAngle = 1.5707964f;
    uint32_t m_Color = 0xFFFFFFFFu; // 0xAARRGGBB, scaled by the intensity in the renderer
    float m_Intensity = 1.0f;
    int32_t m_LightType = 1;
    int32_t m_LightMode = 1;
};
