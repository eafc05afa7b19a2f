#include "Libs/Scene/TMaterial.h"

QV_DEFINE_DESCRIPTOR(cTMaterial, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTMesh, cTObject, NotCreatable)

tRefPtr<cTObject> cTMaterial::Clone()
{
    tRefPtr<cTMaterial> clone = new cTMaterial();
    InitClone(*clone);
    clone->m_RendererValue0 = m_RendererValue0;
    clone->m_RendererValue1 = m_RendererValue1;
    clone->m_RendererValue2 = m_RendererValue2;
    clone->m_RendererValue3 = m_RendererValue3;
    for (int32_t i = 0; i < kTextureSlotCount; ++i)
        clone->m_Textures[i] = m_Textures[i];
    return clone;
}
