// A flat picture laid on the ground (cDecal) and its template: its model is a mesh built from the level's
// height map so the picture follows the terrain. Decals made during play join the recycler's "REC_Decals".
// Main thread only.
#pragma once

#include "Source/Game/Entities/QVEntity.h"

class cDecalBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDecalBase)

    // Covers 4 x 4 units: the mesh spans the position plus and minus the x scale.
    cDecalBase() { cEntityBase::SetScale(tVec3(2.0f, 2.0f, 1.0f)); }

    virtual void SetTexture(cString v) { m_Texture = v; }
    virtual void SetDisappearAfter(float v) { m_DisappearAfter = v; }
    virtual void SetRandomRot(bool v) { m_RandomRot = v; }

    cString GetTexture() const { return m_Texture; }
    float GetDisappearAfter() const { return m_DisappearAfter; }
    bool GetRandomRot() const { return m_RandomRot; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Texture;
    float m_DisappearAfter = 0.0f;
    bool m_RandomRot = true;
};

// Appends no operations of its own.
class cDecal : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cDecal)
};
