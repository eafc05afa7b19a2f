// Skinning. A cTSkinExtension on a model moves its vertices with weighted bone matrices: every update
// it computes one matrix per bone record (bind matrix, then the bone's world matrix, then the
// model's inverse world matrix) and hands them with the influences to the renderer, which moves the
// vertices. The bones are the cTBone nodes of the group above the model, found again after a copy.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TNode.h"

class cTGroup;

class cTBone : public cTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cTBone)

    // The node state; the bind inverse starts again as the identity.
    tRefPtr<cTObject> Clone() override;

    tMatrix4 m_BindInverse = tMatrix4::Identity;
};

struct tBoneRecord
{
    tMatrix4 bindMatrix = tMatrix4::Identity;
    uint32_t boneIndex = 0; // into the skin's bones
};

class cTSkinExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTSkinExtension)

    // Shares the influences and bones; the bones are looked up again on the first update.
    tRefPtr<cTObject> Clone() override;
    void Update() override;
    // Gives the model back its own positions and normals, once.
    void OnDetach() override;
    void OnAttach() override;

    void SetInfluences(const tRefPtr<cTInfluenceBuffer>& buffer) { m_Influences = buffer; }
    // The bones of the group's node list, in order; captures their inverse world matrices and sizes
    // the skin matrices to the bone records.
    void SetBones(cTGroup& group);

    uint32_t m_BonesPending = 0;
    tRefPtr<cTInfluenceBuffer> m_Influences;
    tArray<tNodeRef<cTBone>> m_Bones{1};
    tArray<tMatrix4> m_SkinMatrices{1};
    tArray<tBoneRecord> m_BoneRecords{1};
};
