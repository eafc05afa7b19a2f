// The pairs and triples of instructions the machine runs as one step, for the browse pass that marks
// them in the machine's own copy of the code and the interpreter that runs them. Internal to
// Platform/Amx.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Platform/Amx/FloatNatives.h"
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
    X(PushS, PushC)                                                                                     \
    X(LoadSPri, SmulC)                                                                                  \
    X(PushC, PushS)                                                                                     \
    X(PushC, PushPri)                                                                                   \
    X(And, Jzer)

// A native's byte count pushed and the native called: the float arithmetic of two arguments runs in
// place, any other call ends the step after the push and goes on as the call itself. The interpreter
// writes this step out by hand.
#define QV_AMX_CALL_PAIRS(X) X(PushC, SysreqC)

// Three instructions as one step: a pair and the instruction after it; the second never transfers
// control either. Only the counted loop's end: each further triple tried made the interpreter's
// code worse for every loop (registers spilled), so there is one, which the interpreter writes out by
// hand.
#define QV_AMX_FUSED_TRIPLES(X) X(DecS, LoadSPri, Jnz)

// The call pair and the stack step that drops its arguments, written out by hand too.
#define QV_AMX_CALL_TRIPLES(X) X(PushC, SysreqC, Stack)

// A call of a float native the interpreter does in place, from the pushes of its arguments to the stack
// step that drops them, as one step: two arguments pushed (the second first), "push.c 8", "sysreq.c" and
// "stack 12"; or one argument, "push.c 4", "sysreq.c" and "stack 8". The browse pass finds the calls
// whose pushes are any of these (their kinds, from 1); which native a call names is known only once the
// host binds it: until then, and for any other native, the cell holds what the pairs made of it. Only
// the shapes below have a step, those of compiled float expressions (a constant, a local or a value just
// computed): each further step made the interpreter's code worse for every loop (registers spilled).
#define QV_AMX_FLOAT_PUSHES(X) X(PushC) X(PushS) X(PushPri) X(PushAlt) X(Push)
#define QV_AMX_FLOAT_SHAPES_OF_TWO(X)                                                                   \
    X(PushC, PushS) X(PushC, PushPri) X(PushS, PushS) X(PushS, PushC) X(PushS, PushPri) X(PushPri, PushS)
#define QV_AMX_FLOAT_SHAPES_OF_ONE(X) X(PushS) X(PushPri)

#define QV_AMX_ALL_PAIRS(X) QV_AMX_FUSED_PAIRS(X) QV_AMX_CALL_PAIRS(X)
#define QV_AMX_ALL_TRIPLES(X) QV_AMX_FUSED_TRIPLES(X) QV_AMX_CALL_TRIPLES(X)

enum FusedOpcode : int32_t
{
    kFusedBefore = kOpcodeCount - 1,
#define QV_AMX_FUSED_ID(a, b) kFused##a##b,
    QV_AMX_ALL_PAIRS(QV_AMX_FUSED_ID)
#undef QV_AMX_FUSED_ID
    kPairsEnd,
    kTriplesBefore = kPairsEnd - 1,
#define QV_AMX_FUSED_TRIPLE_ID(a, b, c) kFused##a##b##c,
    QV_AMX_ALL_TRIPLES(QV_AMX_FUSED_TRIPLE_ID)
#undef QV_AMX_FUSED_TRIPLE_ID
    kTriplesEnd,
    kFloatCallsBefore = kTriplesEnd - 1,
#define QV_AMX_FLOAT_CALL_ID(a, b) kFloatCall##a##b,
    QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_CALL_ID)
#undef QV_AMX_FLOAT_CALL_ID
    kFloatCallsOfTwoEnd,
    kFloatCallsOfOneBefore = kFloatCallsOfTwoEnd - 1,
#define QV_AMX_FLOAT_CALL_ID(a) kFloatCall##a,
    QV_AMX_FLOAT_SHAPES_OF_ONE(QV_AMX_FLOAT_CALL_ID)
#undef QV_AMX_FLOAT_CALL_ID
    kFloatCallsOfOneEnd,
    kFloatCallsByOperationBefore = kFloatCallsOfOneEnd - 1,
#define QV_AMX_FLOAT_CALL_ID(a, b) kFloatCall##a##b##Mul, kFloatCall##a##b##Add, kFloatCall##a##b##Sub,
    QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_CALL_ID)
#undef QV_AMX_FLOAT_CALL_ID
    kThreadedOpcodeCount
};
// The dispatch table lists the pairs, the triples and the float calls with no gap between them.
static_assert(int32_t(kTriplesBefore) + 1 == int32_t(kPairsEnd));
static_assert(int32_t(kFloatCallsBefore) + 1 == int32_t(kTriplesEnd));

// The step of a float call of two arguments written for its operation: the commonest three have steps
// of their own per shape (no choice of operation at run time), the others the shape's step.
constexpr int32_t FloatCallStepFor(int32_t step, FloatOperation operation)
{
    if (step <= kFloatCallsBefore || step >= kFloatCallsOfTwoEnd)
        return step;
    const int32_t shape = step - kFloatCallsBefore - 1;
    switch (operation)
    {
    case FloatOperation::Mul:
        return kFloatCallsByOperationBefore + 1 + 3 * shape;
    case FloatOperation::Add:
        return kFloatCallsByOperationBefore + 2 + 3 * shape;
    case FloatOperation::Sub:
        return kFloatCallsByOperationBefore + 3 + 3 * shape;
    default:
        return step;
    }
}

// Per opcode, its kind among the pushes of a float call's arguments (0: none).
inline constexpr auto kFloatPushKind = [] {
    std::array<uint8_t, kOpcodeCount> kinds{};
    uint8_t last = 0;
#define QV_AMX_FLOAT_KIND(a) kinds[size_t(Opcode::a)] = ++last;
    QV_AMX_FLOAT_PUSHES(QV_AMX_FLOAT_KIND)
#undef QV_AMX_FLOAT_KIND
    return kinds;
}();
inline constexpr size_t kFloatPushKinds = 6;
// Per kind of the first push and of the second (0: one argument), the float call's step (0: none).
inline constexpr auto kFloatCallOf = [] {
    std::array<std::array<int16_t, kFloatPushKinds>, kFloatPushKinds> table{};
#define QV_AMX_FLOAT_ENTRY(a, b)                                                                        \
    table[kFloatPushKind[size_t(Opcode::a)]][kFloatPushKind[size_t(Opcode::b)]] = kFloatCall##a##b;
    QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_ENTRY)
#undef QV_AMX_FLOAT_ENTRY
#define QV_AMX_FLOAT_ENTRY(a) table[kFloatPushKind[size_t(Opcode::a)]][0] = kFloatCall##a;
    QV_AMX_FLOAT_SHAPES_OF_ONE(QV_AMX_FLOAT_ENTRY)
#undef QV_AMX_FLOAT_ENTRY
    return table;
}();

// Per pair (its fused number past kFusedBefore), its first opcode.
inline constexpr Opcode kPairFirst[] = {
#define QV_AMX_PAIR_FIRST(a, b) Opcode::a,
    QV_AMX_ALL_PAIRS(QV_AMX_PAIR_FIRST)
#undef QV_AMX_PAIR_FIRST
};

// Per triple (its fused number past kTriplesBefore), its first opcode.
inline constexpr Opcode kTripleFirst[] = {
#define QV_AMX_TRIPLE_FIRST(a, b, c) Opcode::a,
    QV_AMX_ALL_TRIPLES(QV_AMX_TRIPLE_FIRST)
#undef QV_AMX_TRIPLE_FIRST
};

// The opcode an instruction's cell held as written, whatever the browse pass wrote there.
constexpr int32_t WrittenOpcode(Cell cell)
{
    const int32_t low = int32_t(uint32_t(cell) & 0xFFu);
    if (low < kOpcodeCount)
        return low;
    if (low < kPairsEnd)
        return int32_t(kPairFirst[size_t(low - kFusedBefore - 1)]);
    if (low < kTriplesEnd)
        return int32_t(kTripleFirst[size_t(low - kTriplesBefore - 1)]);
    return 0; // the float calls' own steps, which it is not asked about
}

// The row of the pair table of each opcode that starts a pair (0: none starts with it): a table of
// pairs a few kilobytes small, so the load's pass over the code stays in the cache.
inline constexpr auto kPairRow = [] {
    std::array<uint8_t, kOpcodeCount> rows{};
    uint8_t last = 0;
#define QV_AMX_FUSED_ROW(a, b)                                                                          \
    if (rows[size_t(Opcode::a)] == 0)                                                                   \
        rows[size_t(Opcode::a)] = ++last;
    QV_AMX_ALL_PAIRS(QV_AMX_FUSED_ROW)
#undef QV_AMX_FUSED_ROW
    return rows;
}();
inline constexpr size_t kPairRows = *std::max_element(kPairRow.begin(), kPairRow.end()) + size_t(1);

// Per first opcode's row and second opcode, the pair's fused number (0: none).
inline constexpr auto kFusedOf = [] {
    std::array<std::array<int16_t, kOpcodeCount>, kPairRows> table{};
#define QV_AMX_FUSED_ENTRY(a, b) table[kPairRow[size_t(Opcode::a)]][size_t(Opcode::b)] = kFused##a##b;
    QV_AMX_ALL_PAIRS(QV_AMX_FUSED_ENTRY)
#undef QV_AMX_FUSED_ENTRY
    return table;
}();

// The same for triples: per pair (its fused number past kFusedBefore) the row of the triples it
// starts, and per row and third opcode the triple's number.
inline constexpr size_t kPairCount = size_t(kPairsEnd - kFusedBefore - 1);
inline constexpr auto kTripleRow = [] {
    std::array<uint8_t, kPairCount> rows{};
    uint8_t last = 0;
#define QV_AMX_TRIPLE_ROW(a, b, c)                                                                      \
    if (rows[size_t(kFused##a##b - kFusedBefore - 1)] == 0)                                             \
        rows[size_t(kFused##a##b - kFusedBefore - 1)] = ++last;
    QV_AMX_ALL_TRIPLES(QV_AMX_TRIPLE_ROW)
#undef QV_AMX_TRIPLE_ROW
    return rows;
}();
inline constexpr size_t kTripleRows = *std::max_element(kTripleRow.begin(), kTripleRow.end()) + size_t(1);
inline constexpr auto kTripleOf = [] {
    std::array<std::array<int16_t, kOpcodeCount>, kTripleRows> table{};
#define QV_AMX_TRIPLE_ENTRY(a, b, c)                                                                    \
    table[kTripleRow[size_t(kFused##a##b - kFusedBefore - 1)]][size_t(Opcode::c)] = kFused##a##b##c;
    QV_AMX_ALL_TRIPLES(QV_AMX_TRIPLE_ENTRY)
#undef QV_AMX_TRIPLE_ENTRY
    return table;
}();

} // namespace Platform::Amx
