// cTEditorExt: the editor's extension of a scene node, carrying the two flags by which the level editor
// keeps a node out of the selection (hidden, locked). A node without one has neither flag.
#pragma once

#include "Libs/Scene/TExtension.h"

class cTNode;

class cTEditorExt : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTEditorExt)

    tRefPtr<cTObject> Clone() override;

    bool m_Hidden = false;
    bool m_Locked = false;
};

// The node's editor extension, or null.
cTEditorExt* FindEditorExt(const cTNode& node);
// Hidden or locked by its editor extension.
bool IsEditorHiddenOrLocked(const cTNode& node);
