// cTMaterial: a render material named by its material file ("SPRITE.MAT", "TERRAIN.MAT"), with
// eleven texture slots. The renderer reads the file and keeps the shader state; materials are not
// indexed by name, so whoever makes one keeps its own reference.
#pragma once

#include <cstdint>

#include "Libs/Scene/TObject.h"
#include "Libs/Scene/TTexture.h"

// Flag bits of a material.
constexpr uint32_t kMaterialTwoSided = 1; // drawn without back-face culling
constexpr uint32_t kMaterialUnlit = 2;

class cTMaterial : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTMaterial)

    static constexpr int32_t kTextureSlotCount = 11;

    // A registered material of the same name with the values and texture references.
    tRefPtr<cTObject> Clone() override;

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }

    // What model drawing takes from the engine material besides its render material: the flags
    // (kMaterialTwoSided, kMaterialUnlit; the model loader adds its axis bits 4, 8 and 16), the
    // opacity that multiplies the model's alpha, the specular power and the depth bias.
    uint32_t m_Flags = 0;
    float m_Opacity = 1.0f;
    float m_SpecularPower = 0.0f;
    float m_DepthBias = 0.0f;
    tRefPtr<cTTexture> m_Textures[kTextureSlotCount];
};

// Registered with the other scene classes; nothing makes one.
class cTMesh : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTMesh)
};
