// When a debugged script stops. The debugger's commands set the run mode: "go" stops at breakpoints only,
// a step or "stop at next" at the next line, a step over at the next line no deeper in calls than the one it
// started on. The window asks at every line notification and runs the stop; this class holds no window and
// is driven by commands alone. Main thread only.
#pragma once

#include <cstdint>

class cZmScriptDebuggerItem;
class cZmScriptDebuggerSourceItem;

class cDebuggerStopPolicy
{
public:
    enum class eCommand
    {
        Go,
        StepInto,
        StepOver,
        StopAtNext,
    };

    // The command, for the script last stopped (null when none): a running stop ends.
    void Take(eCommand command, cZmScriptDebuggerItem* current);
    // Whether the script stops at that line of that source.
    bool StopsAt(cZmScriptDebuggerItem& item, const cZmScriptDebuggerSourceItem& source, int32_t line) const;
    // A return out of the call a step over waits in ends the wait: the next line stops.
    void Returned(cZmScriptDebuggerItem& item) const;

    void BeginStop() { m_Stopped = true; }
    void EndStop() { m_Stopped = false; }
    // Nothing stops any more (the window is going).
    void Reset();

    // 0 at breakpoints only, 1 at the next line.
    int32_t GetRunMode() const { return m_RunMode; }
    bool IsStopped() const { return m_Stopped; }

private:
    int32_t m_RunMode = 1;
    bool m_Stopped = false;
};
