#include "Libs/Editor/EditorClassRegistration.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/Views/EditorMode.h"

void RegisterEditorClasses()
{
    cEditorCtrl::GetClassDescriptor();
    cEditorMode::GetClassDescriptor();
    cEditorModeNone::GetClassDescriptor();
    cEditorModePending::GetClassDescriptor();
    cTEditorExt::GetClassDescriptor();
}
