/*
 * Asks for the descriptors of the level variables, the setup slots, the script component, the
 * debug object and the generators, and separately hands the level-variable natives to the native
 * table list. Neither function keeps state or looks for an earlier call.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Engine/Script/LevelVariableNatives.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Shell/DebugObject.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/Script/ScriptComponent.h"
#include "Libs/Engine/Script/ScriptSetup.h"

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
    // The setups' old slots (the setups are the editor tools'), the script component and the debug object.
    cScriptSetupSlotA::GetClassDescriptor();
    cScriptSetupSlotB::GetClassDescriptor();
    cScriptSetupSlotC::GetClassDescriptor();
    // The template class and the component class each have a descriptor of their own, with
    // different parents, so both are asked for.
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
    // The descriptor calls above do not bring in GetVar and its companions; they enter the list
    // only here.
    NativeTableList::GetInstance()->Add(GetLevelVariableNatives());
}
