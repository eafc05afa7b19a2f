/*
 * Asks for the class descriptors of the level variables, the script setups and component, the
 * debug object and the generators, and adds the level-variable functions to the list of native
 * tables. The descriptors that come back are dropped, so the calls matter only for what obtaining
 * a descriptor does.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/LevelVariable.h"
#include "Libs/Engine/LevelVariableNatives.h"
#include "Libs/Engine/ScriptNatives.h"
#include "Libs/Engine/DebugObject.h"
#include "Libs/Engine/Generator.h"
#include "Libs/Engine/ScriptComponent.h"
#include "Libs/Engine/ScriptSetup.h"

void RegisterLevelScriptClasses()
{
    // Level variables.
    cVariableBase::GetClassDescriptor();
    cVariableInt::GetClassDescriptor();
    cVariableFloat::GetClassDescriptor();
    cVariableString::GetClassDescriptor();
    cVariableIntArray::GetClassDescriptor();
    cVariableFloatArray::GetClassDescriptor();
    cVariableStringArray::GetClassDescriptor();
    cCpScriptVariableBase::GetClassDescriptor();
    cCpScriptVariable::GetClassDescriptor();
    // Script setups, the script component and the debug object.
    cScriptSetup::GetClassDescriptor();
    cScriptSetupElement::GetClassDescriptor();
    cScriptSetupElementTimer::GetClassDescriptor();
    cCpScriptBase::GetClassDescriptor();
    cCpScript::GetClassDescriptor();
    cDebugObject::GetClassDescriptor();
    // Generators.
    cGenInfo::GetClassDescriptor();
    cGeneratorEntityBase::GetClassDescriptor();
    cGeneratorSphereBase::GetClassDescriptor();
    cGeneratorBoxBase::GetClassDescriptor();
    cGeneratorEntity::GetClassDescriptor();
    cGeneratorSphere::GetClassDescriptor();
    cGeneratorBox::GetClassDescriptor();
}

void RegisterLevelScriptNatives()
{
    // The list gets a pointer to a constant table that closes with a pair of nulls, so no count
    // goes with it and the pointer stays good until the program ends.
    NativeTableList::GetInstance()->Add(GetLevelVariableNatives());
}
