/*
 * Keeps a pointer to the shown object and builds the caption from its class and name; a null
 * object leaves the old caption standing.
 */
#include "Source/Game/Scripting/Debugger/PropertyWindow.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

void cPropertyWindow::SetObject(cObject* object)
{
    m_Object = object;
    if (object == nullptr)
        return;
    cString caption = object->GetDescriptor()->GetName();
    const cString name = GetDebuggerObjectName(object);
    if (!name.IsEmpty())
    {
        caption += " ";
        caption += name;
    }
    m_Caption = caption;
}
