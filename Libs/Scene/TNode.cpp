#include "Libs/Scene/TNode.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

QV_DEFINE_DESCRIPTOR(cTNode, cTObject, NotCreatable)

cTNode::cTNode() = default;

int32_t cTNode::CurrentViewCounter()
{
    return g_Render != nullptr ? g_Render->GetViewCounter() : 0;
}

cTNode::~cTNode()
{
    // Children and extensions that others still hold must not point back at a dead node. A child keeps
    // the invalidations it had from above as its own, since it can no longer find them there.
    if (!m_Children.IsEmpty())
        CatchUp();
    for (cTNode* child : m_Children)
    {
        if (child != nullptr && child->m_Parent == this)
        {
            child->m_InvalidatedAt = std::max(child->m_InvalidatedAt, m_ReachedAt);
            child->m_Parent = nullptr;
        }
    }
    for (cTExtension* extension : m_Extensions)
    {
        if (extension != nullptr && extension->m_Owner == this)
            extension->m_Owner = nullptr;
    }
}

void cTNode::InitNodeClone(cTNode& clone)
{
    InitClone(clone);
    CopyNodeData(clone);
}

tRefPtr<cTObject> cTNode::Clone()
{
    tRefPtr<cTNode> clone = new cTNode();
    InitNodeClone(*clone);
    return clone;
}

tRefPtr<cTObject> cTNode::Copy()
{
    tRefPtr<cTObject> copy = Clone();
    auto* node = dynamic_cast<cTNode*>(copy.Get());
    if (node == nullptr)
        return copy;
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        tRefPtr<cTObject> childCopy = m_Children[i]->Copy();
        if (auto* childNode = dynamic_cast<cTNode*>(childCopy.Get()))
            node->AddChild(childNode);
    }
    return copy;
}

void cTNode::SetLocalMatrix(const tMatrix4& matrix)
{
    m_LocalMatrix = matrix;
    InvalidateTransforms();
}

const tMatrix4& cTNode::GetWorldMatrix()
{
    CatchUp();
    if ((m_Flags & kNodeWorldValid) != 0)
        return m_WorldMatrix;
    m_Flags |= kNodeWorldValid;
    if (m_Parent == nullptr || (m_Flags & kNodeNoInherit) != 0)
        m_WorldMatrix = m_LocalMatrix;
    else
        m_WorldMatrix = tMatrix4::Multiply(m_Parent->GetWorldMatrix(), m_LocalMatrix);
    return m_WorldMatrix;
}

const tMatrix4& cTNode::GetInverseWorldMatrix()
{
    CatchUp();
    if ((m_Flags & kNodeInverseValid) != 0)
        return m_InverseWorldMatrix;
    m_Flags |= kNodeInverseValid;
    m_InverseWorldMatrix = GetWorldMatrix();
    // Scaled axes are common and sheared ones possible (a rotated child of a non-uniformly scaled
    // parent); the inversion handles both. A singular matrix leaves the identity rather than garbage.
    if (!m_InverseWorldMatrix.InvertAffine())
        m_InverseWorldMatrix = tMatrix4::Identity;
    return m_InverseWorldMatrix;
}

void cTNode::InvalidateTransforms()
{
    // A moving vehicle invalidates its whole model every frame; walking it then cost more than the
    // vehicle's own work, so the subtree finds out when next asked.
    m_InvalidatedAt = ++s_TransformClock;
}

void cTNode::CatchUpWithAncestors() const
{
    uint64_t reached = m_InvalidatedAt;
    if (m_Parent != nullptr)
    {
        m_Parent->CatchUp();
        reached = std::max(reached, m_Parent->m_ReachedAt);
    }
    if (reached > m_LookedAt)
    {
        m_Flags &= ~kNodeCachesValid;
        m_ViewDistanceTag = -1;
    }
    m_ReachedAt = reached;
    m_LookedAt = s_TransformClock;
}

float cTNode::GetMaxScale()
{
    const tMatrix4& world = GetWorldMatrix();
    float largest = 0.0f;
    for (int row = 0; row < 3; ++row)
    {
        const tVec3 axis(world[4 * row], world[4 * row + 1], world[4 * row + 2]);
        largest = std::fmax(largest, axis.LengthSquared());
    }
    return std::sqrt(largest);
}

void cTNode::SetHidden(bool hidden)
{
    if (hidden)
        m_Flags |= kNodeHidden;
    else
        m_Flags &= ~kNodeHidden;
}

void cTNode::ReportBelow(cTNode& node, int32_t code)
{
    for (int32_t i = 0; i < node.m_Children.GetCount(); ++i)
    {
        tRefPtr<cTNode> below = node.m_Children[i];
        OnMemberChanged(below, code);
        if (dynamic_cast<cTGroup*>(below.Get()) == nullptr)
            ReportBelow(*below, code);
    }
}

void cTNode::ReportSubtree(const tRefPtr<cTNode>& child, int32_t code)
{
    OnMemberChanged(child, code);
    if (dynamic_cast<cTGroup*>(child.Get()) == nullptr)
        ReportBelow(*child, code);
}

void cTNode::AddChild(const tRefPtr<cTNode>& child)
{
    if (!child)
        return;
    // A node under itself would make every walk of the tree endless. Only a node with children can be
    // an ancestor of another, so a new leaf (how trees are built) needs no walk up a deep chain.
    if (child.Get() == this)
        return;
    if (!child->m_Children.IsEmpty())
        for (cTNode* ancestor = m_Parent; ancestor != nullptr; ancestor = ancestor->m_Parent)
        {
            if (ancestor == child.Get())
                return;
        }
    const tRefPtr<cTNode> keep = child;
    // One parent at a time: the old parent's lists and children must not keep a node that moved.
    if (keep->m_Parent != nullptr)
        keep->m_Parent->RemoveChild(keep);
    m_Children.Add(keep.Get());
    keep->m_Parent = this;
    keep->InvalidateTransforms();
    ReportSubtree(keep, kMemberAdded);
}

void cTNode::RemoveChild(const tRefPtr<cTNode>& child)
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        if (m_Children[i] != child.Get())
            continue;
        const tRefPtr<cTNode> keep = child;
        ReportSubtree(keep, kMemberRemoved);
        keep->m_Parent = nullptr;
        keep->InvalidateTransforms();
        m_Children.RemoveAt(i);
        return;
    }
}

void cTNode::OnMemberChanged(const tRefPtr<cTNode>& node, int32_t code)
{
    if (m_Parent != nullptr)
        m_Parent->OnMemberChanged(node, code);
}

void cTNode::AttachExtension(const tRefPtr<cTExtension>& extension)
{
    m_Extensions.Add(extension.Get());
    extension->m_Owner = this;
    extension->OnAttach();
    if ((extension->m_Flags & kExtensionEveryFrame) != 0)
        m_FrameExtensions.Add(extension.Get());
}

int32_t cTNode::AddExtension(const tRefPtr<cTExtension>& extension)
{
    if (extension)
        AttachExtension(extension);
    return RequestLoad(kRequestExtensions);
}

bool cTNode::DetachFrom(tRefPtrArray<cTExtension>& list, cTExtension* extension)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (list[i] == extension)
        {
            extension->OnDetach();
            list.RemoveAtSwap(i);
            return true;
        }
    }
    return false;
}

void cTNode::RemoveExtension(const tRefPtr<cTExtension>& extension)
{
    if (extension)
    {
        const tRefPtr<cTExtension> keep = extension;
        DetachFrom(m_FrameExtensions, keep.Get());
        if (DetachFrom(m_Extensions, keep.Get()) && keep->m_Owner == this)
            keep->m_Owner = nullptr;
    }
    RequestLoad(kRequestExtensions);
}

tRefPtr<cTExtension> cTNode::GetExtension(const cClassDescriptor* descriptor) const
{
    for (cTExtension* extension : m_Extensions)
    {
        if (extension->GetDescriptor()->IsKindOf(descriptor))
            return extension;
    }
    return nullptr;
}

void cTNode::RemoveExtensionOfClass(const cClassDescriptor* descriptor)
{
    // RemoveExtension issues the request even when there is none to remove.
    RemoveExtension(GetExtension(descriptor));
}

void cTNode::UpdateExtensionsOfClass(const cClassDescriptor* descriptor)
{
    // Hidden ones too: a pose must not wait for a player to see it.
    if (tRefPtr<cTExtension> extension = GetExtension(descriptor))
        extension->Update();
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->UpdateExtensionsOfClass(descriptor);
}

void cTNode::QueueAnimationRequest(uint32_t, int32_t trackIndex, float time, float weight, int32_t mode)
{
    if (mode == kQueueClear)
    {
        m_QueuedRequests.SetCount(0);
        return;
    }
    // Nobody consumed the queue for a while (the node was not rendered): start again.
    if (m_QueuedRequests.GetCount() > kMaxQueuedRequests)
        m_QueuedRequests.SetCount(0);
    m_QueuedRequests.Add(tAnimationRequest{trackIndex, time, weight});
    if (mode != kQueueAndUpdate)
        return;
    for (int32_t i = 0; i < m_Extensions.GetCount(); ++i)
    {
        const tRefPtr<cTExtension> extension = m_Extensions[i];
        if ((extension->m_Flags & kExtensionUpdateOnQueue) != 0)
            extension->Update();
    }
}

float cTNode::GetViewDistance()
{
    CatchUp();
    const int32_t counter = CurrentViewCounter();
    if (m_ViewDistanceTag != counter)
    {
        m_ViewDistanceTag = counter;
        UpdateViewDistance();
    }
    return m_ViewDistance;
}

void cTNode::UpdateViewDistance()
{
    m_ViewDistance = 0.0f;
    cTViewport* viewport = g_Render != nullptr ? g_Render->GetCurrentViewport() : nullptr;
    const tRefPtr<cTCamera> camera = viewport != nullptr ? viewport->GetCamera() : nullptr;
    if (!camera)
        return;
    const tMatrix4& eye = camera->GetWorldMatrix();
    const tMatrix4& world = GetWorldMatrix();
    const tVec3 offset = tVec3(world[12], world[13], world[14]) - tVec3(eye[12], eye[13], eye[14]);
    const float divisor = camera->GetCotHalfFov() * GetMaxScale();
    // An orthographic camera has a negative cotangent, so its distances are negative; only a zero scale
    // (or a camera whose cotangent is 0) has no distance and keeps 0.
    m_ViewDistance = divisor != 0.0f ? 2.0f * offset.Length() / divisor : 0.0f;
}

void cTNode::CopyNodeData(cTNode& destination)
{
    CatchUp();
    destination.CatchUp();
    destination.m_LocalMatrix = m_LocalMatrix;
    destination.m_WorldMatrix = m_WorldMatrix;
    // The inverse is not copied, so its cache must not claim to be valid.
    destination.m_Flags = m_Flags & ~kNodeInverseValid;
    for (int32_t i = 0; i < m_Extensions.GetCount(); ++i)
    {
        tRefPtr<cTObject> clone = m_Extensions[i]->Clone();
        if (auto* extension = dynamic_cast<cTExtension*>(clone.Get()))
            destination.AttachExtension(extension);
    }
    destination.RequestLoad(kRequestExtensions);
}

tBoundingBox* cTNode::UpdateWorldBox(std::unique_ptr<tBoundingBox>& worldBox, const tBoundingBox* localBox)
{
    if (localBox == nullptr)
        return nullptr;
    CatchUp();
    if (!worldBox)
    {
        worldBox = std::make_unique<tBoundingBox>();
        m_Flags &= ~kNodeWorldBoxValid;
    }
    if ((m_Flags & kNodeWorldBoxValid) == 0)
    {
        m_Flags |= kNodeWorldBoxValid;
        worldBox->Reset();
        worldBox->AddTransformedBox(localBox, GetWorldMatrix());
        if (worldBox->valid != 0)
            worldBox->UpdateCentre();
    }
    return worldBox.get();
}

bool cTNode::GetCachedVisibility(uint32_t& value) const
{
    if (m_VisibilityTag != CurrentViewCounter())
        return false;
    value = m_Visibility;
    return true;
}

uint32_t cTNode::GetVisibility()
{
    PropagateVisibility(CurrentViewCounter(), kVisibleUntested);
    return kVisibleUntested;
}

void cTNode::PropagateVisibility(int32_t tag, uint32_t value)
{
    m_VisibilityTag = tag;
    m_Visibility = value;
    for (cTGroup* group = m_OwnerGroup; group != nullptr; group = group->m_OwnerGroup)
    {
        // An invisible member must not hide a group that something else already decided for this view.
        if (group->m_VisibilityTag >= tag && value == 0)
            break;
        group->m_VisibilityTag = tag;
        group->m_Visibility = value != 0 ? (value | kVisibilityFromBelow) : 0;
    }
}

void cTNode::SetVisibility(uint32_t value)
{
    PropagateVisibility(CurrentViewCounter(), value);
}

void cTNode::RenderNode(uint32_t flags)
{
    // Out of view too: an animation or skin left behind off screen would hand the game (line of fire,
    // muzzles, seats) another pose for every camera.
    for (int32_t i = 0; i < m_FrameExtensions.GetCount(); ++i)
    {
        const tRefPtr<cTExtension> extension = m_FrameExtensions[i];
        extension->Update();
    }
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        const tRefPtr<cTNode> child = m_Children[i];
        child->Render(flags & (kRenderNodeInsideView | kRenderNodeCulled));
    }
}

void cTNode::Render(uint32_t flags)
{
    // Hidden too (a unit under one player's fog): drawn by nobody, posed as on every other copy.
    if (IsHidden())
        flags |= kRenderNodeCulled;
    RenderNode(flags);
}
