#include "Libs/Editor/EditorClassRegistration.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Terrain/TerrainMapTool.h"

// Appended only: the ids follow the order of first registration.
void RegisterQvEditorClasses()
{
    cTerrainMapTool::GetClassDescriptor();
    cEffectAppMode::GetClassDescriptor();
    RegisterScriptSetupClasses();
}
