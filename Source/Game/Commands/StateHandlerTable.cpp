/*
 * Finds the handler for a state and message number in a fixed grid and calls it, or answers from
 * the state's class value when the cell is empty. Acquire builds the table for the first holder
 * and counts every holder; Release gives one up. Each call into a handler is wrapped in a cRunning
 * guard, so when the last holder lets go inside a handler the table is only marked, and the last
 * guard to end deletes it. Numbers outside the grid are ignored by the setters and read as empty
 * entries by the getters.
 */
#include "Source/Game/Commands/StateHandlerTable.h"

namespace
{
// Bound in a message cell this counts as set, so Dispatch answers 0 even for a state whose class
// value would give 1 or 3.
int32_t DoNothing(tStateMachine&, cObject*) { return 0; }

const tStateHandler kNoHandler{};
const tStateUpdateHandler kNoUpdate{};
} // namespace

tStateHandler NothingHandler() { return tStateHandler{&DoNothing, "nothing"}; }

// Handler calls can nest, so the guard counts instead of setting a flag. Its destructor may delete
// the table, so nothing may touch a member once it has ended.
class cStateHandlerTable::cRunning
{
public:
    explicit cRunning(cStateHandlerTable& table) : m_Table(table) { ++m_Table.m_Running; }
    cRunning(const cRunning&) = delete;
    cRunning& operator=(const cRunning&) = delete;
    ~cRunning() { m_Table.EndRun(); }

private:
    cStateHandlerTable& m_Table;
};

void cStateHandlerTable::EndRun()
{
    // The last holder went while a handler ran: the table goes once nothing of it runs any more.
    if (--m_Running == 0 && m_Released)
        delete this;
}

// A new table has no holders, so the first call leaves the count at 1 and the second at 2; fill
// runs only for the call that creates the table.
cStateHandlerTable* cStateHandlerTable::Acquire(cStateHandlerTable*& shared, void (*fill)(cStateHandlerTable&))
{
    if (shared == nullptr)
    {
        shared = new cStateHandlerTable;
        fill(*shared);
    }
    shared->Acquire();
    return shared;
}

bool cStateHandlerTable::Release(cStateHandlerTable*& table)
{
    if (table == nullptr)
        return false;
    cStateHandlerTable* released = table;
    if (--released->m_Holders > 0)
        return false;
    // Cleared only with the last holder, so that a later Acquire through the same pointer builds a
    // new table.
    table = nullptr;
    if (released->m_Running > 0)
    {
        released->m_Released = true;
        // The answer is also true when the deletion is only put off until the handler returns.
        return true;
    }
    delete released;
    return true;
}

int32_t cStateHandlerTable::Dispatch(tStateMachine& machine, tStateBase& state, tMessageBase& message)
{
    const int32_t s = state.GetStateNumber();
    const int32_t m = message.GetMessage();
    if (IsState(s) && IsMessage(m) && m_Cells[s][m].IsSet())
    {
        cRunning running(*this);
        return m_Cells[s][m].Function(machine, &message);
    }
    switch (state.GetStateClassValue())
    {
    case kStateClassKeep: return 1;
    case kStateClassIgnore: return 0;
    default: return 3;
    }
}

void cStateHandlerTable::CallEnter(tStateMachine& machine, tStateBase& state)
{
    const int32_t s = state.GetStateNumber();
    if (!IsState(s) || !m_Enter[s].IsSet())
        return;
    cRunning running(*this);
    m_Enter[s].Function(machine, &state);
}

void cStateHandlerTable::CallLeave(tStateMachine& machine, tStateBase& state)
{
    const int32_t s = state.GetStateNumber();
    if (!IsState(s) || !m_Leave[s].IsSet())
        return;
    cRunning running(*this);
    m_Leave[s].Function(machine, &state);
}

bool cStateHandlerTable::HasUpdate(int32_t stateNumber) const { return IsState(stateNumber) && m_Update[stateNumber].IsSet(); }

float cStateHandlerTable::CallUpdate(tStateMachine& machine, tStateBase& state, float seconds)
{
    const int32_t s = state.GetStateNumber();
    if (!HasUpdate(s))
        return 0.0f;
    cRunning running(*this);
    return m_Update[s].Function(machine, state, seconds);
}

// Overwrites the message's entry in every state, so exceptions for single states have to be set
// after it.
void cStateHandlerTable::FillColumn(int32_t message, const tStateHandler& handler)
{
    if (!IsMessage(message))
        return;
    for (auto& row : m_Cells)
        row[message] = handler;
}

void cStateHandlerTable::SetCell(int32_t state, int32_t message, const tStateHandler& handler)
{
    if (IsState(state) && IsMessage(message))
        m_Cells[state][message] = handler;
}

void cStateHandlerTable::SetEnter(int32_t state, const tStateHandler& handler)
{
    if (IsState(state))
        m_Enter[state] = handler;
}

void cStateHandlerTable::SetUpdate(int32_t state, const tStateUpdateHandler& handler)
{
    if (IsState(state))
        m_Update[state] = handler;
}

void cStateHandlerTable::SetLeave(int32_t state, const tStateHandler& handler)
{
    if (IsState(state))
        m_Leave[state] = handler;
}

// Empties the message cells only; the state's enter, update and leave entries stay.
void cStateHandlerTable::ClearRow(int32_t state)
{
    if (!IsState(state))
        return;
    for (tStateHandler& cell : m_Cells[state])
        cell = tStateHandler{};
}

void cStateHandlerTable::ClearCell(int32_t state, int32_t message) { SetCell(state, message, tStateHandler{}); }

const tStateHandler& cStateHandlerTable::GetCell(int32_t state, int32_t message) const
{
    return IsState(state) && IsMessage(message) ? m_Cells[state][message] : kNoHandler;
}

const tStateHandler& cStateHandlerTable::GetEnter(int32_t state) const { return IsState(state) ? m_Enter[state] : kNoHandler; }

const tStateUpdateHandler& cStateHandlerTable::GetUpdate(int32_t state) const
{
    return IsState(state) ? m_Update[state] : kNoUpdate;
}

const tStateHandler& cStateHandlerTable::GetLeave(int32_t state) const { return IsState(state) ? m_Leave[state] : kNoHandler; }
