#include "Libs/Scene/TSkin.h"

#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

QV_DEFINE_DESCRIPTOR(cTBone, cTNode, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTSkinExtension, cTExtension, NotCreatable)

tRefPtr<cTObject> cTBone::Clone()
{
    tRefPtr<cTBone> clone = new cTBone();
    InitNodeClone(*clone);
    return clone;
}

tRefPtr<cTObject> cTSkinExtension::Clone()
{
    tRefPtr<cTSkinExtension> clone = NewClone<cTSkinExtension>();
    if (!clone)
        return nullptr;
    clone->m_Influences = m_Influences;
    clone->m_Bones = m_Bones;
    clone->m_BoneRecords = m_BoneRecords;
    clone->m_SkinMatrices.SetCount(m_BoneRecords.GetCount());
    clone->m_BonesPending = 1;
    return clone;
}

void cTSkinExtension::OnAttach()
{
    if (cTModel* model = GetOwnerAs<cTModel>())
    {
        m_Flags |= kExtensionAllFlags;
        model->SetRenderFlags(model->GetRenderFlags() | kModelAlwaysVisible);
    }
}

namespace
{
// Drops stream 0 of the list, the last stream taking its place; an empty list has none to give up.
template <typename T>
bool DropFirstStream(tRefPtrArray<T>& list)
{
    return !list.IsEmpty() && list.SetAt(0, nullptr);
}
} // namespace

void cTSkinExtension::OnDetach()
{
    // The node runs OnDetach once for each list the extension is in; the undo must happen only once.
    if ((m_Flags & kExtensionUndoOnDetach) == 0)
        return;
    m_Flags &= ~kExtensionUndoOnDetach;
    cTModel* model = GetOwnerAs<cTModel>();
    if (model == nullptr)
        return;
    if (DropFirstStream(model->m_Streams.positions))
        model->RequestLoad(kRequestModelStreams);
    if (DropFirstStream(model->m_Streams.normals))
        model->RequestLoad(kRequestModelStreams);
}

void cTSkinExtension::SetBones(cTGroup& group)
{
    m_Bones.SetCount(0);
    for (const tNodeRef<cTNode>& member : group.GetMembers())
    {
        if (member && member->GetDescriptor()->IsKindOf(cTBone::GetClassDescriptor()))
            m_Bones.Add(tNodeRef<cTBone>(static_cast<cTBone*>(member.Get())));
    }
    for (const tNodeRef<cTBone>& bone : m_Bones)
        bone->m_BindInverse = bone->GetInverseWorldMatrix();
    m_SkinMatrices.SetCount(m_BoneRecords.GetCount());
}

void cTSkinExtension::Update()
{
    if (m_BonesPending != 0)
    {
        if (cTGroup* group = FindGroupAbove())
            SetBones(*group);
        m_BonesPending = 0;
    }
    if ((m_Flags & kExtensionActive) == 0 || m_Owner == nullptr)
        return;
    // Records may have been added since the bones were set.
    if (m_SkinMatrices.GetCount() != m_BoneRecords.GetCount())
        m_SkinMatrices.SetCount(m_BoneRecords.GetCount());
    const tMatrix4 ownerInverse = m_Owner->GetInverseWorldMatrix();
    for (int32_t i = 0; i < m_BoneRecords.GetCount(); ++i)
    {
        const tBoneRecord& record = m_BoneRecords[i];
        const int32_t index = int32_t(record.boneIndex);
        cTBone* bone = index >= 0 && m_Bones.IsValidIndex(index) ? m_Bones[index].Get() : nullptr;
        // A bone that is gone leaves its matrix as it was.
        if (bone == nullptr)
            continue;
        const tMatrix4 bound = tMatrix4::Multiply(bone->GetWorldMatrix(), record.bindMatrix);
        m_SkinMatrices[i] = tMatrix4::Multiply(ownerInverse, bound);
    }
    RequestLoad(kRequestExtensionWork);
}
