/*
 * Take() turns a command into a run mode and a depth limit on the script's item; StopsAt() tests
 * lines against both, and Returned() lifts the limit.
 */
#include "Source/Game/Scripting/Debugger/DebuggerStopPolicy.h"

#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

void cDebuggerStopPolicy::Take(eCommand command, cZmScriptDebuggerItem* current)
{
    m_RunMode = command == eCommand::Go ? 0 : 1;
    m_Stopped = false;
    if (current != nullptr)
        current->GetStopDepth() = command == eCommand::StepOver ? current->GetCallDepth() : -1;
}

bool cDebuggerStopPolicy::StopsAt(cZmScriptDebuggerItem& item, const cZmScriptDebuggerSourceItem& source,
                                  int32_t line) const
{
    if (m_RunMode != 1)
        return source.HasBreakpoint(line);
    // A step over from depth 2 stops at 2 or 1, not at 3; -1 sets no limit.
    return item.GetStopDepth() == -1 || item.GetStopDepth() >= item.GetCallDepth();
}

void cDebuggerStopPolicy::Returned(cZmScriptDebuggerItem& item) const
{
    if (item.GetStopDepth() > item.GetCallDepth())
        item.GetStopDepth() = -1;
}

void cDebuggerStopPolicy::Reset()
{
    m_RunMode = 0;
    m_Stopped = false;
}
