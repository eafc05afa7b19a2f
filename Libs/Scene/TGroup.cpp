/*
 * Tracks the nodes below a group and lets calls on the group reach them. OnMemberChanged keeps the
 * three lists: a nested group or model stands in the member list and again in the list of its
 * kind, so both entries must come and go together. UpdateBoundingBox gathers the boxes of the
 * groups and models, GetVisibility tests the result, and Render uses the answer to skip or pass a
 * whole subtree.
 */
#include "Libs/Scene/TGroup.h"

#include <algorithm>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TVertexAnimation.h"

QV_DEFINE_DESCRIPTOR(cTGroup, cTNode, NotCreatable)

namespace
{
// The list's last entry takes the freed place.
template <typename T>
void RemoveTracked(tArray<tNodeRef<T>>& list, const cTNode* node)
{
    // Swapping in the last entry changes the order, and AppendAnimationTracks pairs models by
    // position. Taking the first entry from A, B, C leaves C, B.
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (static_cast<const cTNode*>(list[i].Get()) == node)
        {
            list.RemoveAtSwap(i);
            return;
        }
    }
}
} // namespace

cTGroup::cTGroup() = default;

cTGroup::~cTGroup()
{
    // Members may outlive the group (others hold them); their owner link must not dangle.
    for (const tNodeRef<cTNode>& member : m_Members)
    {
        // Only a link that still points here is cleared, so a member since claimed by another
        // group keeps its new owner.
        if (member && member->m_OwnerGroup == this)
            member->m_OwnerGroup = nullptr;
    }
}

tRefPtr<cTObject> cTGroup::Clone()
{
    tRefPtr<cTGroup> clone = new cTGroup();
    InitNodeClone(*clone);
    if (m_LocalBox)
        clone->m_LocalBox = std::make_unique<tBoundingBox>(*m_LocalBox);
    if (m_WorldBox)
        clone->m_WorldBox = std::make_unique<tBoundingBox>(*m_WorldBox);
    clone->m_SelectionSets = m_SelectionSets;
    // Copies of a cached model play the same sections.
    clone->m_AnimSections = m_AnimSections;
    return clone;
}

cString cTGroup::GetInfoText()
{
    cString text;
    text.Format("<cTGroup> Name: %-50s Refcount: %d", GetName().GetText(), GetReferenceCount());
    return text;
}

// The group is drawn as culled, takes over a result from above, or is tested here. Two models
// below trigger the test; one model plus one group do not, as one of the counts must exceed 1 by
// itself.
void cTGroup::Render(uint32_t flags)
{
    // Hidden (a unit under the local player's fog): nothing drawn, yet the poses below move on as on
    // the copies that see it.
    if ((flags & kRenderNodeCulled) != 0 || IsHidden())
    {
        RenderNode(flags | kRenderNodeCulled);
        return;
    }
    if ((flags & kRenderNodeInsideView) != 0)
    {
        if (const cTGroup* owner = GetOwnerGroup())
            PropagateVisibility(owner->GetVisibilityTag(), owner->GetVisibilityValue());
        else
            SetVisibility(kVisibleUntested);
    }
    else if (m_Models.GetCount() > 1 || m_Groups.GetCount() > 1)
    {
        // One box test for the whole subtree; a group with a single model or group below it would
        // only repeat that member's own test.
        const uint32_t visibility = GetVisibility();
        if (visibility == 0)
        {
            // Nothing below is drawn, but every pose below moves on.
            RenderNode(flags | kRenderNodeCulled);
            return;
        }
        // Without kVisibilityFromBelow the inside-view flag is added, and a group rendered with
        // that flag skips its own box test.
        if ((visibility & kVisibilityFromBelow) == 0)
            flags |= kRenderNodeInsideView;
    }
    RenderNode(flags);
}

uint32_t cTGroup::GetVisibility()
{
    uint32_t value = 0;
    if (GetCachedVisibility(value))
        return value;
    value = m_LocalBox && g_Render != nullptr ? g_Render->IsBoxVisible(m_LocalBox.get(), GetWorldMatrix())
                                              : kVisibleUntested;
    // The answer is stored even when it is kVisibleUntested for want of a box or a renderer, so a
    // later call can take it from the cache.
    SetVisibility(value);
    return value;
}

void cTGroup::OnMemberChanged(const tRefPtr<cTNode>& node, int32_t code)
{
    if (!node)
        return;
    auto* group = dynamic_cast<cTGroup*>(node.Get());
    auto* model = dynamic_cast<cTModel*>(node.Get());
    if (code == kMemberAdded)
    {
        node->m_OwnerGroup = this;
        m_Members.Add(tNodeRef<cTNode>(node.Get()));
        if (group != nullptr)
            m_Groups.Add(tNodeRef<cTGroup>(group));
        if (model != nullptr)
            m_Models.Add(tNodeRef<cTModel>(model));
    }
    else if (code == kMemberRemoved)
    {
        // The node may have joined another group before its removal is reported here; that newer
        // link must stay.
        if (node->m_OwnerGroup == this)
            node->m_OwnerGroup = nullptr;
        RemoveTracked(m_Members, node.Get());
        if (group != nullptr)
            RemoveTracked(m_Groups, node.Get());
        if (model != nullptr)
            RemoveTracked(m_Models, node.Get());
    }
}

// Brings each world box into this group's space: with the group moved to x = 10, unturned and
// unscaled, a model spanning 12 to 14 adds 2 to 4. Nested groups are not rebuilt here, so their
// own UpdateBoundingBox must run first. Members that are neither group nor model add nothing.
void cTGroup::UpdateBoundingBox()
{
    if (m_LocalBox)
        m_LocalBox->Reset();
    else
        m_LocalBox = std::make_unique<tBoundingBox>();
    const tMatrix4 toLocal = GetInverseWorldMatrix();
    for (int32_t i = 0; i < m_Groups.GetCount(); ++i)
    {
        if (cTGroup* group = m_Groups[i].Get())
            m_LocalBox->AddTransformedBox(group->GetWorldBoundingBox(), toLocal);
    }
    for (int32_t i = 0; i < m_Models.GetCount(); ++i)
    {
        cTModel* model = m_Models[i].Get();
        if (model != nullptr && (model->GetRenderFlags() & kModelHidden) == 0)
            m_LocalBox->AddTransformedBox(model->GetWorldBoundingBox(), toLocal);
    }
    // The local box exists even when it is not valid, so a reader must look at its valid field and
    // not just for null.
    if (m_LocalBox->valid != 0)
        m_LocalBox->UpdateCentre();
    // The world box follows the new local box.
    SetNodeFlags(GetNodeFlags() & ~kNodeWorldBoxValid);
}

tBoundingBox* cTGroup::GetWorldBoundingBox()
{
    return UpdateWorldBox(m_WorldBox, m_LocalBox.get());
}

// Only the models in this group's own list are reached; the loop does not go into nested groups.
void cTGroup::SetModelColor(const uint32_t& color)
{
    for (const tNodeRef<cTModel>& model : m_Models)
    {
        if (model)
            model->SetColor(color);
    }
}

void cTGroup::SetModelFlags(uint32_t bits)
{
    for (const tNodeRef<cTModel>& model : m_Models)
    {
        if (model)
            model->SetRenderFlags(model->GetRenderFlags() | bits);
    }
}

// Clears just the given bits: flags 5 with bits 4 become 1. The loop rebuilds no box, so after a
// change to kModelHidden UpdateBoundingBox must run for the local box to match.
void cTGroup::ClearModelFlags(uint32_t bits)
{
    for (const tNodeRef<cTModel>& model : m_Models)
    {
        if (model)
            model->SetRenderFlags(model->GetRenderFlags() & ~bits);
    }
}

void cTGroup::QueueAnimationRequestOnMembers(uint32_t unused, int32_t trackIndex, float time, float weight,
                                             int32_t mode)
{
    for (int32_t i = 0; i < m_Members.GetCount(); ++i)
    {
        if (cTNode* member = m_Members[i].Get())
            member->QueueAnimationRequest(unused, trackIndex, time, weight, mode);
    }
}

void cTGroup::AppendAnimationTracks(const cTGroup& source)
{
    // Pairs by position first, then by name: models Body, Head against Body, Arm give tracks to
    // Body alone. A model met as its own source is skipped, as the loop below would otherwise add
    // to the list it reads.
    const int32_t count = std::min(m_Models.GetCount(), source.m_Models.GetCount());
    for (int32_t i = 0; i < count; ++i)
    {
        cTModel* target = m_Models[i].Get();
        cTModel* from = source.m_Models[i].Get();
        if (target == nullptr || from == nullptr || target == from || target->GetName() != from->GetName())
            continue;
        const tRefPtr<cTExtension> found = from->GetExtension(cTVertexanimExtension::GetClassDescriptor());
        const auto* tracks = dynamic_cast<const cTVertexanimExtension*>(found.Get());
        if (tracks == nullptr || tracks->m_Tracks.IsEmpty())
            continue;
        tRefPtr<cTExtension> own = target->GetExtension(cTVertexanimExtension::GetClassDescriptor());
        if (!own)
        {
            own = tRefPtr<cTExtension>(new cTVertexanimExtension());
            own->Register();
            target->AddExtension(own);
        }
        auto* animation = static_cast<cTVertexanimExtension*>(own.Get());
        for (int32_t t = 0; t < tracks->m_Tracks.GetCount(); ++t)
            animation->AddTrack(tRefPtr<cTVertexTrack>(tracks->m_Tracks[t]));
    }
}

// A nested group is asked twice, as a member and again at the end of its own recursion, so removal
// must tolerate an extension that is already gone.
void cTGroup::RemoveExtensionOfClassEverywhere(const cClassDescriptor* descriptor)
{
    // Index loops: a detaching extension may change the lists.
    for (int32_t i = 0; i < m_Members.GetCount(); ++i)
    {
        if (cTNode* member = m_Members[i].Get())
            member->RemoveExtensionOfClass(descriptor);
    }
    for (int32_t i = 0; i < m_Groups.GetCount(); ++i)
    {
        if (cTGroup* group = m_Groups[i].Get())
            group->RemoveExtensionOfClassEverywhere(descriptor);
    }
    RemoveExtensionOfClass(descriptor);
}
