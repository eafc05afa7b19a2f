#include "Libs/Editor/Views/EditorExt.h"

#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cTEditorExt, cTExtension, NotCreatable)

tRefPtr<cTObject> cTEditorExt::Clone()
{
    tRefPtr<cTEditorExt> clone = NewClone<cTEditorExt>();
    if (clone)
    {
        clone->m_Hidden = m_Hidden;
        clone->m_Locked = m_Locked;
    }
    return tRefPtr<cTObject>(clone.Get());
}

cTEditorExt* FindEditorExt(const cTNode& node)
{
    const tRefPtr<cTExtension> extension = node.GetExtension(cTEditorExt::GetClassDescriptor());
    return static_cast<cTEditorExt*>(extension.Get());
}

bool IsEditorHiddenOrLocked(const cTNode& node)
{
    const cTEditorExt* extension = FindEditorExt(node);
    return extension != nullptr && (extension->m_Hidden || extension->m_Locked);
}
