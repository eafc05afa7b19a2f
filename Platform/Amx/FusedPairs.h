// The pairs of instructions the machine runs as one step, for the browse pass that marks them in the
// machine's own copy of the code and the interpreter that runs them. Internal to Platform/Amx.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Platform/Amx/Opcodes.h"

namespace Platform::Amx
{
// The pairs run as one step: the ones compiled loops, conditions and calls are made of. The first of a
// pair never transfers control, so a pair pays the budget and ends in an error exactly as its two
// instructions would; a jump to the second still finds it as written.
#define QV_AMX_FUSED_PAIRS(X)                                                                           \
    X(LoadSPri, ConstAlt)                                                                               \
    X(LoadSPri, LoadSAlt)                                                                               \
    X(LoadSPri, Jzer)                                                                                   \
    X(LoadSPri, Jnz)                                                                                    \
    X(LoadSPri, PushPri)                                                                                \
    X(LoadSAlt, Add)                                                                                    \
    X(ConstAlt, And)                                                                                    \
    X(ConstAlt, Add)                                                                                    \
    X(ConstAlt, Jeq)                                                                                    \
    X(ConstAlt, Jneq)                                                                                   \
    X(ConstAlt, Jsless)                                                                                 \
    X(ConstAlt, Jsleq)                                                                                  \
    X(ConstAlt, Jsgrtr)                                                                                 \
    X(ConstAlt, Jsgeq)                                                                                  \
    X(IncS, LoadSPri)                                                                                   \
    X(DecS, LoadSPri)                                                                                   \
    X(AddC, PushPri)                                                                                    \
    X(PushPri, PushC)                                                                                   \
    X(PushS, PushC)

enum FusedOpcode : int32_t
{
    kFusedBefore = kOpcodeCount - 1,
#define QV_AMX_FUSED_ID(a, b) kFused##a##b,
    QV_AMX_FUSED_PAIRS(QV_AMX_FUSED_ID)
#undef QV_AMX_FUSED_ID
    kThreadedOpcodeCount
};

// The row of the pair table of each opcode that starts a pair (0: none starts with it): a table of
// pairs a few kilobytes small, so the load's pass over the code stays in the cache.
inline constexpr auto kPairRow = [] {
    std::array<uint8_t, kOpcodeCount> rows{};
    uint8_t last = 0;
#define QV_AMX_FUSED_ROW(a, b)                                                                          \
    if (rows[size_t(Opcode::a)] == 0)                                                                   \
        rows[size_t(Opcode::a)] = ++last;
    QV_AMX_FUSED_PAIRS(QV_AMX_FUSED_ROW)
#undef QV_AMX_FUSED_ROW
    return rows;
}();
inline constexpr size_t kPairRows = *std::max_element(kPairRow.begin(), kPairRow.end()) + size_t(1);

// Per first opcode's row and second opcode, the pair's fused number (0: none).
inline constexpr auto kFusedOf = [] {
    std::array<std::array<int16_t, kOpcodeCount>, kPairRows> table{};
#define QV_AMX_FUSED_ENTRY(a, b) table[kPairRow[size_t(Opcode::a)]][size_t(Opcode::b)] = kFused##a##b;
    QV_AMX_FUSED_PAIRS(QV_AMX_FUSED_ENTRY)
#undef QV_AMX_FUSED_ENTRY
    return table;
}();

} // namespace Platform::Amx
