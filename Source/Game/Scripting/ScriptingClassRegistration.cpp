/*
 * Registers the scripting classes in two lists by asking each class for its descriptor; class ids
 * depend on the order of registration, so the calls keep their sequence and the lists stay
 * separate.
 */
#include "Source/Game/Scripting/ScriptingClassRegistration.h"

#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/ScriptEntity.h"
#include "Source/Game/Scripting/ScriptEvents.h"

void RegisterScriptingClasses()
{
    cGameScript::GetClassDescriptor();
    cScriptEvent::GetClassDescriptor();
    cScriptEntityEvent::GetClassDescriptor();
    cScriptSelectorEvent::GetClassDescriptor();
    cScriptUserEvent::GetClassDescriptor();
    cScriptTimerEvent::GetClassDescriptor();
}

void RegisterScriptEntityClasses()
{
    cQVScriptGlobal::GetClassDescriptor();
    cQVScriptBase::GetClassDescriptor();
    cQVScript::GetClassDescriptor();
}
