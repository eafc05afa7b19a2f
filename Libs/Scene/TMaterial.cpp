/*
 * Defines the descriptors of two scene classes and copies a material by value, while the copy's
 * texture slots refer to the same textures as the original's.
 */
#include "Libs/Scene/TMaterial.h"

QV_DEFINE_DESCRIPTOR(cTMaterial, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTMesh, cTObject, NotCreatable)

tRefPtr<cTObject> cTMaterial::Clone()
{
    tRefPtr<cTMaterial> clone = new cTMaterial();
    InitClone(*clone);
    clone->m_Flags = m_Flags;
    clone->m_Opacity = m_Opacity;
    clone->m_SpecularPower = m_SpecularPower;
    clone->m_DepthBias = m_DepthBias;
    for (int32_t i = 0; i < kTextureSlotCount; ++i)
        clone->m_Textures[i] = m_Textures[i];
    return clone;
}
