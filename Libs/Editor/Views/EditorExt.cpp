/*
 * Finds, creates and applies the per-node extension that holds the hidden and locked flags.
 * Lookups go through the node's extension list by class descriptor, so the node keeps the
 * extension. Hiding also reaches the render flags, while locking is only a flag that
 * IsEditorHiddenOrLocked reads.
 */
#include "Libs/Editor/Views/EditorExt.h"

#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cTEditorExt, cTExtension, NotCreatable)

tRefPtr<cTEditorExt> cTEditorExt::GetOrCreate(cTNode& node)
{
    if (cTEditorExt* found = FindEditorExt(node))
        return tRefPtr<cTEditorExt>(found);
    tRefPtr<cTEditorExt> extension = new cTEditorExt();
    extension->Register();
    node.AddExtension(tRefPtr<cTExtension>(extension.Get()));
    return extension;
}

tRefPtr<cTObject> cTEditorExt::Clone()
{
    return tRefPtr<cTObject>(NewClone<cTEditorExt>().Get());
}

void cTEditorExt::SetHidden(bool hidden)
{
    // Stored before the owner is looked at, so an owner that is neither group nor model still
    // counts as hidden.
    m_Hidden = hidden;
    if (cTGroup* group = GetOwnerAs<cTGroup>())
    {
        if (hidden)
            group->SetModelFlags(kModelHidden);
        else
            group->ClearModelFlags(kModelHidden);
    }
    else if (cTModel* model = GetOwnerAs<cTModel>())
    {
        // Only the hidden bit changes; the model's other render flags are kept.
        model->SetRenderFlags(hidden ? model->GetRenderFlags() | kModelHidden : model->GetRenderFlags() & ~kModelHidden);
    }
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
