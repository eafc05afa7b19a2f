// The behaviour of a kind of command executor as data: for each state number (41 rows) and message
// number (43 columns) the handler of that message in that state, plus an enter, an update and a leave
// entry per state. An empty cell is answered by the state itself. One table per executor class, built
// by its first instance and shared by all of them; the last one to go releases it, and a table whose
// handler is still running is freed only when that handler returns. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"

class tStateMachine;

// Cells, enter and leave entries: called with the machine and the message (cells) or the state (rows).
using tStateMessageFunction = int32_t (*)(tStateMachine& machine, cObject* argument);
// Update entries: called with the machine, the state and the elapsed seconds; answer the seconds left.
using tStateUpdateFunction = float (*)(tStateMachine& machine, tStateBase& state, float seconds);

struct tStateHandler
{
    tStateMessageFunction Function = nullptr;
    // Names the bound operation in dumps.
    const char* Name = nullptr;
    bool IsSet() const { return Function != nullptr; }
};

struct tStateUpdateHandler
{
    tStateUpdateFunction Function = nullptr;
    const char* Name = nullptr;
    bool IsSet() const { return Function != nullptr; }
};

// Binds a member function of an executor class: Handler<&cCommandExecutor::OnWaitCommand>("...").
template <auto Member>
tStateHandler BindStateHandler(const char* name);
template <auto Member>
tStateUpdateHandler BindStateUpdate(const char* name);
// An entry bound to a function that does nothing (enter and leave rows: the same as no entry).
tStateHandler NothingHandler();

class cStateHandlerTable
{
public:
    cStateHandlerTable() = default;
    cStateHandlerTable(const cStateHandlerTable&) = delete;
    cStateHandlerTable& operator=(const cStateHandlerTable&) = delete;

    // The cell's handler, or the state's own answer: class value 1 gives 1, 2 gives 0, else 3. A
    // state or message number outside the table meets an empty cell.
    int32_t Dispatch(tStateMachine& machine, tStateBase& state, tMessageBase& message);
    void CallEnter(tStateMachine& machine, tStateBase& state);
    void CallLeave(tStateMachine& machine, tStateBase& state);
    // Whether the state has an update entry, and its answer (0 without one).
    bool HasUpdate(int32_t stateNumber) const;
    float CallUpdate(tStateMachine& machine, tStateBase& state, float seconds);

    // Set-up, each replacing what was there.
    void FillColumn(int32_t message, const tStateHandler& handler);
    void SetCell(int32_t state, int32_t message, const tStateHandler& handler);
    void SetEnter(int32_t state, const tStateHandler& handler);
    void SetUpdate(int32_t state, const tStateUpdateHandler& handler);
    void SetLeave(int32_t state, const tStateHandler& handler);
    void ClearRow(int32_t state);
    void ClearCell(int32_t state, int32_t message);

    const tStateHandler& GetCell(int32_t state, int32_t message) const;
    const tStateHandler& GetEnter(int32_t state) const;
    const tStateUpdateHandler& GetUpdate(int32_t state) const;
    const tStateHandler& GetLeave(int32_t state) const;

    // Sharing: every executor of the class holds the table; it goes with the last holder once no
    // handler of it runs.
    void Acquire() { ++m_Holders; }
    // The class's shared table, made and filled by the first holder; the caller holds it afterwards.
    static cStateHandlerTable* Acquire(cStateHandlerTable*& shared, void (*fill)(cStateHandlerTable&));
    // True when the table was deleted.
    static bool Release(cStateHandlerTable*& table);
    int32_t GetHolderCount() const { return m_Holders; }

private:
    static bool IsState(int32_t state) { return state >= 0 && state < kStateRowCount; }
    static bool IsMessage(int32_t message) { return message >= 0 && message < kMessageColumnCount; }
    // Counts running handlers, so a release inside one waits for it.
    class cRunning;
    void EndRun();

    tStateHandler m_Cells[kStateRowCount][kMessageColumnCount];
    tStateHandler m_Enter[kStateRowCount];
    tStateUpdateHandler m_Update[kStateRowCount];
    tStateHandler m_Leave[kStateRowCount];
    int32_t m_Holders = 0;
    int32_t m_Running = 0;
    bool m_Released = false;
};

template <auto Member>
tStateHandler BindStateHandler(const char* name)
{
    using TClass = PropertyDetail::ClassOf<Member>;
    using TArgument = PropertyDetail::ArgOf<Member, 0>;
    tStateHandler handler;
    handler.Name = name;
    handler.Function = [](tStateMachine& machine, cObject* argument) -> int32_t {
        // A stored order names its own column: one whose class is not the handler's is refused, not
        // handed on as what it is not.
        auto* typed = dynamic_cast<TArgument>(argument);
        if (typed == nullptr && argument != nullptr)
            return 3;
        return (static_cast<TClass&>(machine).*Member)(typed);
    };
    return handler;
}

template <auto Member>
tStateUpdateHandler BindStateUpdate(const char* name)
{
    using TClass = PropertyDetail::ClassOf<Member>;
    tStateUpdateHandler handler;
    handler.Name = name;
    handler.Function = [](tStateMachine& machine, tStateBase& state, float seconds) -> float {
        return (static_cast<TClass&>(machine).*Member)(state, seconds);
    };
    return handler;
}
