#include "Libs/Objects/EditorAttributes.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEditorAttribute, cAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cFileNameAttribute, cEditorAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cFolderAttribute, cEditorAttribute, NotCreatable)
QV_DEFINE_DESCRIPTOR(cColorPickerAttribute, cEditorAttribute, NotCreatable)

bool cEditorAttribute::Edit(cObject*, const cProperty*)
{
    return false;
}
