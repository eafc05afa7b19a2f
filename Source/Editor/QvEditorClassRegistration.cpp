#include "Libs/Editor/EditorClassRegistration.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Frame/VariableEditor.h"
#include "Source/Editor/Terrain/TerrainMapTool.h"

// Appended only: the ids follow the order of first registration.
void RegisterQvEditorClasses()
{
    cTerrainMapTool::GetClassDescriptor();
    cEffectAppMode::GetClassDescriptor();
    // The level-variable editor and its six kinds.
    cVariableEditor::GetClassDescriptor();
    cVariableEditor::cVariable::GetClassDescriptor();
    cVariableEditor::cVariableInt::GetClassDescriptor();
    cVariableEditor::cVariableFloat::GetClassDescriptor();
    cVariableEditor::cVariableString::GetClassDescriptor();
    cVariableEditor::cVariableIntArray::GetClassDescriptor();
    cVariableEditor::cVariableFloatArray::GetClassDescriptor();
    cVariableEditor::cVariableStringArray::GetClassDescriptor();
    RegisterScriptSetupClasses();
}
