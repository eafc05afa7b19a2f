// cTExtension: an engine object attached to one node that adds behaviour to it. The owner calls
// OnAttach after taking it, OnDetach before letting it go and, when the extension asked for it,
// Update once per rendered frame. The base does nothing in any of them. CollectNamedNodes is the
// search game code uses to find the nodes of a model by a part of their name.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TObject.h"

class cTNode;
class cTGroup;

// Extension flag bits.
constexpr uint32_t kExtensionUndoOnDetach = 1;
constexpr uint32_t kExtensionActive = 2;
// Updated at once when a request is queued on the owner with mode 1.
constexpr uint32_t kExtensionUpdateOnQueue = 4;
// Run by the owner every frame it renders; tested after OnAttach.
constexpr uint32_t kExtensionEveryFrame = 8;
constexpr uint32_t kExtensionAllFlags = 15;

// The request that hands an extension's work of this frame to the renderer.
constexpr uint32_t kRequestExtensionWork = 0x8000;

class cTExtension : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTExtension)

    // A new registered extension without owner and with flags 0.
    tRefPtr<cTObject> Clone() override;

    virtual void Update() {}
    virtual void OnDetach() {}
    virtual void OnAttach() {}

    // The owner when it is of that class (by its descriptor), else null.
    template <typename T>
    T* GetOwnerAs() const
    {
        return OwnerIsKindOf(T::GetClassDescriptor()) ? static_cast<T*>(m_Owner) : nullptr;
    }
    bool OwnerIsKindOf(const cClassDescriptor* descriptor) const;
    // The first group met walking from the owner up its parents; null when there is none.
    cTGroup* FindGroupAbove() const;

    cTNode* m_Owner = nullptr; // non-owning; set by cTNode::AddExtension
    uint32_t m_Flags = 0;

protected:
    // The common start of every extension's Clone: null for one whose content came from a file,
    // otherwise a new registered T named like this one, one generation on, without owner or flags.
    template <typename T>
    tRefPtr<T> NewClone()
    {
        if (GetState() == kRequestFromFile)
            return nullptr;
        tRefPtr<T> clone = new T();
        InitClone(*clone);
        return clone;
    }
};

// Appends to out every node from node down whose name contains tag (case-sensitive), the node
// before its descendants, depth first in child order; with sort, then orders out by name (a stable
// selection sort, byte-wise).
void CollectNamedNodes(const cString& tag, const tRefPtr<cTNode>& node, tArray<tNodeRef<cTNode>>& out, bool sort);
