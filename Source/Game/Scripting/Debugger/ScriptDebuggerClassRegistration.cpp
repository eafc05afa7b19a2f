/*
 * Asks each debugger class for its descriptor in a fixed order, the debugger first, then the
 * items, then the variable types. A new class goes at the end, so that the order of those before
 * it stays.
 */
#include "Source/Game/Scripting/Debugger/ScriptDebuggerClassRegistration.h"

#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

void RegisterScriptDebuggerClasses()
{
    cZmScriptDebugger::GetClassDescriptor();
    cZmScriptDebuggerItem::GetClassDescriptor();
    cZmScriptDebuggerSourceItem::GetClassDescriptor();
    cZMScriptDebuggerVariable::GetClassDescriptor();
    cZMScriptDebuggerCellVariable::GetClassDescriptor();
    cZMScriptDebuggerFloatVariable::GetClassDescriptor();
    cZMScriptDebuggerCellArrayVariable::GetClassDescriptor();
    cZMScriptDebuggerFloatArrayVariable::GetClassDescriptor();
    cZMScriptDebuggerFunctionVariable::GetClassDescriptor();
}
