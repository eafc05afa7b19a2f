// cTExtension: an engine object attached to one node that adds behaviour to it. The owner calls
// OnAttach after taking it, OnDetach before letting it go and, when the extension asked for it,
// Update once per rendered frame. The base does nothing in any of them.
#pragma once

#include <cstdint>

#include "Libs/Scene/TObject.h"

class cTNode;

// Extension flag bits.
constexpr uint32_t kExtensionUndoOnDetach = 1;
constexpr uint32_t kExtensionActive = 2;
// Updated at once when a request is queued on the owner with mode 1.
constexpr uint32_t kExtensionUpdateOnQueue = 4;
// Run by the owner every frame it renders; tested after OnAttach.
constexpr uint32_t kExtensionEveryFrame = 8;

class cTExtension : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTExtension)

    // A new registered extension without owner and with flags 0.
    tRefPtr<cTObject> Clone() override;

    virtual void Update() {}
    virtual void OnDetach() {}
    virtual void OnAttach() {}

    cTNode* m_Owner = nullptr; // non-owning; set by cTNode::AddExtension
    uint32_t m_Flags = 0;
};
