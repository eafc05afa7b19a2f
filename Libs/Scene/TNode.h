// cTNode: the engine object with a place in the transform hierarchy. It keeps a local matrix and
// caches its world matrix and inverse behind flag bits; whoever writes the local matrix calls
// InvalidateTransforms afterwards (SetLocalMatrix does). Invalidation only stamps the node with the
// transform clock; a node clears its cache bits when next asked, if it or an ancestor was stamped since
// it last looked, so every reader sees exactly what clearing the whole subtree at once would have left.
// Children are counted, the parent is not.
// Extensions add behaviour; frame extensions run while the node renders, in view or not (what the game
// reads of a pose must not depend on the camera or the window). Visibility and view
// distance are cached per view, tagged with the renderer's view counter. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TObject.h"

class cTGroup;
class cClassDescriptor;

// Node flag bits.
constexpr uint32_t kNodeWorldValid = 1;
constexpr uint32_t kNodeInverseValid = 2;
constexpr uint32_t kNodeWorldBoxValid = 4;
constexpr uint32_t kNodeCachesValid = kNodeWorldValid | kNodeInverseValid | kNodeWorldBoxValid;
// Not rendered, extensions not updated, with the whole subtree.
constexpr uint32_t kNodeHidden = 8;
// The world matrix is the local matrix; the parent is ignored.
constexpr uint32_t kNodeNoInherit = 16;

// Render flag bits handed down the tree.
constexpr uint32_t kRenderNodeInvisible = 1; // the node itself failed its test (never passed on)
constexpr uint32_t kRenderNodeInsideView = 2; // an ancestor group lies wholly inside the view
constexpr uint32_t kRenderNodeCulled = 4;     // an ancestor group failed its test: poses kept, nothing drawn

// Visibility values.
constexpr uint32_t kVisibilityInView = 1;
constexpr uint32_t kVisibilityInShadowView = 2;
constexpr uint32_t kVisibilityFromBelow = 0x80000000u; // decided by a member, not the node's own test
constexpr uint32_t kVisibleUntested = 0xFFFFFFFFu;

// Codes of OnMemberChanged.
constexpr int32_t kMemberAdded = 1;
constexpr int32_t kMemberRemoved = 2;

// The load request a node issues whenever its extensions change.
constexpr uint32_t kRequestExtensions = 0x4000;

// One animation request queued on a node for its extensions.
struct tAnimationRequest
{
    int32_t trackIndex = 0;
    float time = 0.0f;
    float weight = 0.0f;
};

class cTNode : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTNode)

    // More queued requests than this and the next one empties the queue first.
    static constexpr int32_t kMaxQueuedRequests = 20;
    // Modes of QueueAnimationRequest.
    static constexpr int32_t kQueueAndUpdate = 1;
    static constexpr int32_t kQueueClear = 3;

    cTNode();
    ~cTNode() override;

    // A registered node of the same name with the node data (not the children).
    tRefPtr<cTObject> Clone() override;
    // The whole subtree: Clone of this node, then Copy of every child, in order.
    tRefPtr<cTObject> Copy() override;

    virtual void Render(uint32_t flags);
    virtual uint32_t GetVisibility();
    virtual void UpdateViewDistance();
    // Plain nodes pass the change to their parent, so that it reaches the nearest group.
    virtual void OnMemberChanged(const tRefPtr<cTNode>& node, int32_t code);

    const tMatrix4& GetLocalMatrix() const { return m_LocalMatrix; }
    // Writing the local matrix in place leaves the caches stale until InvalidateTransforms.
    tMatrix4& GetLocalMatrixForWriting() { return m_LocalMatrix; }
    // Writes and invalidates.
    void SetLocalMatrix(const tMatrix4& matrix);
    const tMatrix4& GetWorldMatrix();
    const tMatrix4& GetInverseWorldMatrix();
    // Clears the cache bits and the view-distance tag here and in the whole subtree (as seen from then on).
    void InvalidateTransforms();
    float GetMaxScale();

    void AddChild(const tRefPtr<cTNode>& child);
    // A node that is not a child changes nothing.
    void RemoveChild(const tRefPtr<cTNode>& child);

    // Returns the renderer's answer to the extension request.
    int32_t AddExtension(const tRefPtr<cTExtension>& extension);
    void RemoveExtension(const tRefPtr<cTExtension>& extension);
    // The first extension, in order, of that class or one derived from it.
    tRefPtr<cTExtension> GetExtension(const cClassDescriptor* descriptor) const;
    void RemoveExtensionOfClass(const cClassDescriptor* descriptor);
    // Update of the first extension of that class here and below, hidden subtrees included.
    void UpdateExtensionsOfClass(const cClassDescriptor* descriptor);

    void QueueAnimationRequest(uint32_t unused, int32_t trackIndex, float time, float weight, int32_t mode);
    void ClearQueuedRequests() { m_QueuedRequests.SetCount(0); }

    // Computed once per view through UpdateViewDistance; 0 outside any view.
    float GetViewDistance();

    // Local and world matrix, flags and clones of the extensions; not the inverse, not the children.
    void CopyNodeData(cTNode& destination);

    // Stores the value under the tag here and marks every owner group above: visible with bit 31 (decided
    // from below), or invisible only where the group has no value for that view yet.
    void PropagateVisibility(int32_t tag, uint32_t value);
    // PropagateVisibility under the renderer's current view counter.
    void SetVisibility(uint32_t value);

    uint32_t GetNodeFlags() const
    {
        CatchUp();
        return m_Flags;
    }
    void SetNodeFlags(uint32_t flags)
    {
        CatchUp();
        m_Flags = flags;
    }
    bool IsHidden() const { return (m_Flags & kNodeHidden) != 0; }
    void SetHidden(bool hidden);
    cTNode* GetParent() const { return m_Parent; }
    cTGroup* GetOwnerGroup() const { return m_OwnerGroup; }
    const tRefPtrArray<cTNode>& GetChildren() const { return m_Children; }
    const tRefPtrArray<cTExtension>& GetExtensions() const { return m_Extensions; }
    const tRefPtrArray<cTExtension>& GetFrameExtensions() const { return m_FrameExtensions; }
    const tArray<tAnimationRequest>& GetQueuedRequests() const { return m_QueuedRequests; }
    int32_t GetVisibilityTag() const { return m_VisibilityTag; }
    uint32_t GetVisibilityValue() const { return m_Visibility; }
    int32_t GetViewDistanceTag() const
    {
        CatchUp();
        return m_ViewDistanceTag;
    }

protected:
    friend class cTGroup; // keeps the owner-group link of its members

    // The renderer's view counter, 0 without a renderer.
    static int32_t CurrentViewCounter();
    // The visibility cached for the current view, if there is one.
    bool GetCachedVisibility(uint32_t& value) const;
    // The plain node render: frame extensions (or emptying the queue), then the children.
    void RenderNode(uint32_t flags);
    // Registered clones call it: same name, one generation more, the node data copied.
    void InitNodeClone(cTNode& clone);
    void AttachExtension(const tRefPtr<cTExtension>& extension);
    // The world box of groups and models: made on first use, refilled from the local box by the world
    // matrix while world-box bit 2 is clear. Null without a local box.
    tBoundingBox* UpdateWorldBox(std::unique_ptr<tBoundingBox>& worldBox, const tBoundingBox* localBox);

    float m_ViewDistance = 0.0f;

private:
    // Tells this node of the child and, unless the child is a group, of every node below it down to
    // and including the first groups met.
    void ReportSubtree(const tRefPtr<cTNode>& child, int32_t code);
    void ReportBelow(cTNode& node, int32_t code);
    // Detaches and removes the extension from the list if there; answers whether it was.
    static bool DetachFrom(tRefPtrArray<cTExtension>& list, cTExtension* extension);
    // Applies the invalidations stamped here or above since the node last looked. Called before the cache
    // bits or the view-distance tag are read or written.
    void CatchUp() const
    {
        if (m_LookedAt != s_TransformClock)
            CatchUpWithAncestors();
    }
    void CatchUpWithAncestors() const;

    // One tick per InvalidateTransforms anywhere; never wraps.
    static inline uint64_t s_TransformClock = 0;
    // The tick of this node's own last invalidation.
    uint64_t m_InvalidatedAt = 0;
    // The latest invalidation of this node or an ancestor, as of m_LookedAt.
    mutable uint64_t m_ReachedAt = 0;
    // The clock when the cache bits were last brought up to date.
    mutable uint64_t m_LookedAt = 0;
    mutable uint32_t m_Flags = kNodeCachesValid;
    tMatrix4 m_LocalMatrix = tMatrix4::Identity;
    tMatrix4 m_WorldMatrix = tMatrix4::Identity;
    tMatrix4 m_InverseWorldMatrix = tMatrix4::Identity;
    cTNode* m_Parent = nullptr;
    cTGroup* m_OwnerGroup = nullptr;
    tRefPtrArray<cTNode> m_Children{2};
    tRefPtrArray<cTExtension> m_Extensions{2};
    tRefPtrArray<cTExtension> m_FrameExtensions{2};
    tArray<tAnimationRequest> m_QueuedRequests{2};
    mutable int32_t m_ViewDistanceTag = -1;
    int32_t m_VisibilityTag = -1;
    uint32_t m_Visibility = 0;
};
