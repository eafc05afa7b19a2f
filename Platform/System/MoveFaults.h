// Moves a test asks to fail, for one kind of move: after a number of moves that succeed, a number that fail,
// then every later one succeeds again. Safe from every thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace Platform
{
class MoveFaultsForTests
{
  public:
    // Negative, or no failing move: none fails.
    void Set(int32_t successfulMovesBefore, int32_t failingMoves) noexcept
    {
        m_State.store(successfulMovesBefore < 0 || failingMoves <= 0
                          ? -1
                          : (int64_t(successfulMovesBefore) << 32) | int64_t(failingMoves));
    }

    // Whether this move is one a test asked to fail; counts it.
    bool NextFails() noexcept
    {
        int64_t state = m_State.load();
        for (;;)
        {
            if (state < 0)
                return false;
            const int64_t before = state >> 32;
            const int64_t failing = state & 0xFFFFFFFF;
            const int64_t next = before > 0 ? ((before - 1) << 32) | failing : failing > 1 ? failing - 1 : -1;
            if (m_State.compare_exchange_weak(state, next))
                return before == 0;
        }
    }

  private:
    std::atomic<int64_t> m_State{-1}; // moves before the failures (high half), failures (low)
};
} // namespace Platform
