// cTEditorExt: the editor's extension of a scene node, carrying the two flags by which the level editor
// keeps a node out of picking and selection (hidden, locked). A node without one has neither flag; at
// most one is attached to a node.
#pragma once

#include "Libs/Scene/TExtension.h"

class cTNode;

class cTEditorExt : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTEditorExt)

    // The node's extension; a node without one gets a new one, registered and attached.
    static tRefPtr<cTEditorExt> GetOrCreate(cTNode& node);

    // A copy starts visible and unlocked: the flags belong to the node that was edited.
    tRefPtr<cTObject> Clone() override;

    // Also sets (hidden) or clears render flag 1 on every model of the owner.
    void SetHidden(bool hidden);
    void SetLocked(bool locked) { m_Locked = locked; }

    bool m_Hidden = false;
    bool m_Locked = false;
};

// The node's editor extension, or null.
cTEditorExt* FindEditorExt(const cTNode& node);
// Hidden or locked by its editor extension.
bool IsEditorHiddenOrLocked(const cTNode& node);
