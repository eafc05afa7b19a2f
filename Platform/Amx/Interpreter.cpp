// The interpreter: the registers live in locals while the run goes on and are written back to the
// machine before anything outside the loop can look at them (a native, the debug hook, an error).
// Every opcode cell it reads was checked by Init's browse pass (1 to 134, or the 0 past the code's end;
// past 134 only the numbers of fused pairs, triples and float calls the browse pass wrote, a float call's
// operation above its low byte) or lies at a checked instruction start, so the dispatch table is never
// indexed outside.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/FusedPairs.h"
#include "Platform/Amx/Opcodes.h"

namespace Platform::Amx
{
static_assert(std::endian::native == std::endian::little, "byte access to cells assumes a little-endian host");

namespace
{
constexpr Cell kMarginBytes = Machine::kStackMarginCells * kCellBytes;
constexpr Cell kLocalClass = 1;

Cell Wrap(int64_t value)
{
    return Cell(uint32_t(uint64_t(value)));
}

Cell AddWrap(Cell a, Cell b)
{
    return Cell(uint32_t(a) + uint32_t(b));
}

Cell ShiftLeft(Cell value, Cell amount)
{
    return amount < 0 || amount >= 32 ? 0 : Cell(uint32_t(value) << amount);
}

Cell ShiftRight(Cell value, Cell amount)
{
    return amount < 0 || amount >= 32 ? 0 : Cell(uint32_t(value) >> amount);
}

Cell ShiftRightSigned(Cell value, Cell amount)
{
    return amount < 0 || amount >= 32 ? (value < 0 ? -1 : 0) : Cell(value >> amount);
}

// Rounds toward minus infinity; the remainder takes the divisor's sign (non-negative for a positive
// divisor). INT_MIN / -1 wraps to INT_MIN with remainder 0.
void DivideFloored(Cell dividend, Cell divisor, Cell& quotient, Cell& remainder)
{
    const int64_t a = dividend;
    const int64_t b = divisor;
    int64_t q = a / b;
    int64_t r = a % b;
    if (r != 0 && ((r < 0) != (b < 0)))
    {
        q -= 1;
        r += b;
    }
    quotient = Wrap(q);
    remainder = Wrap(r);
}

// The rarer float operations, out of the loop's function.
[[gnu::noinline]] Cell FloatOutOfLine(FloatOperation operation, Cell first, Cell second)
{
    return DoFloatOperation(operation, first, second);
}

// The common operations by tests the processor predicts per call site, the rest by a call; from the
// arguments as floats, read straight into the processor's float registers.
inline __attribute__((always_inline)) Cell FloatOfTwo(FloatOperation operation, float a, float b)
{
    if (operation == FloatOperation::Mul)
        return std::bit_cast<Cell>(a * b);
    if (operation == FloatOperation::Add)
        return std::bit_cast<Cell>(a + b);
    if (operation == FloatOperation::Sub)
        return std::bit_cast<Cell>(a - b);
    return FloatOutOfLine(operation, std::bit_cast<Cell>(a), std::bit_cast<Cell>(b));
}

// The same from the cells.
inline __attribute__((always_inline)) Cell FloatOfTwo(FloatOperation operation, Cell first, Cell second)
{
    return FloatOfTwo(operation, std::bit_cast<float>(first), std::bit_cast<float>(second));
}

// A cell's bits as a float and back, moved as they are (a NaN's too).
inline __attribute__((always_inline)) float LoadFloat(const Cell& cell)
{
    float value;
    std::memcpy(&value, &cell, sizeof value);
    return value;
}
inline __attribute__((always_inline)) void StoreFloat(Cell& cell, float value)
{
    std::memcpy(&cell, &value, sizeof value);
}

// A float native's call done in place, from its byte count on the stack at params.
Cell FloatInPlace(FloatOperation operation, const Cell* params)
{
    if (operation == FloatOperation::Float)
        return FloatOutOfLine(operation, params[1], 0);
    if (operation == FloatOperation::Div)
        return std::bit_cast<Cell>(std::bit_cast<float>(params[1]) / std::bit_cast<float>(params[2]));
    return FloatOfTwo(operation, params[1], params[2]);
}
} // namespace

Error Machine::Run(Cell& retval)
{
    const Cell* code = m_Code.data();
    Cell* mem = m_Memory.data();
    Cell pri = m_Pri;
    Cell alt = m_Alt;
    Cell frm = m_Frame;
    Cell stk = m_StackPointer;
    Cell hea = m_HeapTop;
    Cell stp = m_StackTop;
    intptr_t ip = m_Cip / kCellBytes;
    // The code cells run since the last transfer of control are paid at the next one (or when the
    // machine state is handed out), not one by one: straight code runs off its end at most once. One
    // register holds the stretch's start and the budget left at it as their sum, the last cell the
    // stretch may reach (Exec keeps the budget below kBudgetBound, so the sum never wraps).
    static_assert(kBudgetBound <= uint64_t(1) << 62);
    int64_t limit = 0;
    intptr_t settled = ip;
    const auto setBudget = [&](uint64_t left, intptr_t from) __attribute__((always_inline)) {
        limit = int64_t(from) + int64_t(left);
        settled = from;
    };
    setBudget(m_BudgetLeft, ip);
    m_LocalSymbol = false;
    Error error = Error::None;

    const auto valid = [&](Cell a) {
        return (a & 3) == 0 && (uint32_t(a) < uint32_t(hea) || (a >= stk && a < stp));
    };
    // The same with the stack pointer at top, for a push that follows others in one step.
    const auto validBelow = [&](Cell a, Cell top) {
        return (a & 3) == 0 && (uint32_t(a) < uint32_t(hea) || (a >= top && a < stp));
    };
    // [a, a + n) inside one part of the memory.
    const auto validBytes = [&](Cell a, Cell n) {
        const int64_t end = int64_t(a) + n;
        return a >= 0 && ((end <= hea) || (a >= stk && end <= stp));
    };
    // Across a call (a native, the hook) the loop's registers wait in memory and are read back after it,
    // so none of them lives across a call: the loop keeps them in registers everywhere else.
    struct Held
    {
        Cell pri, alt, frm, stk;
        intptr_t ip, settled;
    };
    volatile Held held = {};
    const auto hold = [&]() __attribute__((always_inline)) {
        held.pri = pri;
        held.alt = alt;
        held.frm = frm;
        held.stk = stk;
        held.ip = ip;
        held.settled = settled;
    };
    // After a native or the hook, which may have run a public (budget) or taken heap.
    const auto resume = [&]() __attribute__((always_inline)) {
        code = m_Code.data();
        mem = m_Memory.data();
        pri = held.pri;
        alt = held.alt;
        frm = held.frm;
        stk = held.stk;
        ip = held.ip;
        stp = m_StackTop;
        hea = m_HeapTop;
        setBudget(m_BudgetLeft, held.settled);
    };
    const auto startsInstruction = [&](Cell a) __attribute__((always_inline)) {
        return a >= 0 && (a & 3) == 0 && size_t(a >> 2) < m_Starts.size() && m_Starts[size_t(a >> 2)] != 0;
    };
    const auto save = [&]() __attribute__((always_inline)) {
        m_Pri = pri;
        m_Alt = alt;
        m_Frame = frm;
        m_StackPointer = stk;
        m_HeapTop = hea;
        m_Cip = Cell(ip * kCellBytes);
        const int64_t left = limit - ip;
        // A stretch settled past the bound: the start stays one cell back, so the next transfer (or
        // the run's end) finds a cell run beyond a budget of 0 and ends the run.
        const bool overdrawn = left < 0;
        const uint64_t budget = overdrawn ? 0 : uint64_t(left);
        setBudget(budget, overdrawn ? ip - 1 : ip);
        m_BudgetLeft = budget;
    };
    const auto notify = [&](DebugCode why) __attribute__((always_inline)) {
        if (!m_DebugMode || m_DebugMuted)
            return 0;
        save();
        hold();
        const int32_t answer = Notify(why);
        resume();
        return answer;
    };

// A cell of the memory by its byte address, once checked (a cell boundary, never negative): the address
// indexes the bytes as it is, with no shift and no sign to extend.
#define QV_AMX_AT(a) (*reinterpret_cast<Cell*>(reinterpret_cast<char*>(mem) + uint32_t(a)))
#define QV_AMX_FAIL(e)                                                                                  \
    do                                                                                                  \
    {                                                                                                   \
        error = (e);                                                                                    \
        goto done;                                                                                      \
    } while (0)
#define QV_AMX_CHECK(a)                                                                                 \
    do                                                                                                  \
    {                                                                                                   \
        if (!valid(a))                                                                                  \
            QV_AMX_FAIL(Error::MemoryAccess);                                                           \
    } while (0)
#define QV_AMX_PUSH(v)                                                                                  \
    do                                                                                                  \
    {                                                                                                   \
        if (stk - kCellBytes < hea + kMarginBytes)                                                      \
            QV_AMX_FAIL(Error::Stack);                                                                  \
        stk -= kCellBytes;                                                                              \
        QV_AMX_AT(stk) = (v);                                                                           \
    } while (0)
#define QV_AMX_POP(v)                                                                                   \
    do                                                                                                  \
    {                                                                                                   \
        if (stk >= stp)                                                                                 \
            QV_AMX_FAIL(Error::StackLow);                                                               \
        (v) = QV_AMX_AT(stk);                                                                           \
        stk += kCellBytes;                                                                              \
    } while (0)
// Block instructions cost a budget unit for every cell they touch, so a budget also bounds time; the
// straight stretch that led to one pays first.
#define QV_AMX_CHARGE(cells)                                                                            \
    do                                                                                                  \
    {                                                                                                   \
        if (limit - ip < int64_t(cells))                                                                \
            QV_AMX_FAIL(Error::Budget);                                                                 \
        limit -= int64_t(cells);                                                                        \
    } while (0)
// Every transfer of control pays for the straight run that led to it.
#define QV_AMX_GO(to)                                                                                   \
    do                                                                                                  \
    {                                                                                                   \
        if (ip > limit)                                                                                 \
            QV_AMX_FAIL(Error::Budget);                                                                 \
        const intptr_t to_ = (to);                                                                      \
        limit += to_ - ip;                                                                              \
        ip = to_;                                                                                       \
    } while (0)
#define QV_AMX_JUMP(target) QV_AMX_GO((target) >> 2)
#define QV_AMX_JUMP_CHECKED(target)                                                                     \
    do                                                                                                  \
    {                                                                                                   \
        if (!startsInstruction(target))                                                                 \
            QV_AMX_FAIL(Error::InvalidInstruction);                                                     \
        QV_AMX_JUMP(target);                                                                            \
    } while (0)

    // One jump per opcode (labels as values): the dispatch of each instruction is a jump of its own.
    static const void* const kDispatch[] = {
        &&L_Invalid, &&L_LoadPri, &&L_LoadAlt, &&L_LoadSPri, &&L_LoadSAlt, &&L_LrefPri, &&L_LrefAlt,
        &&L_LrefSPri, &&L_LrefSAlt, &&L_LoadI, &&L_LodbI, &&L_ConstPri, &&L_ConstAlt, &&L_AddrPri, &&L_AddrAlt,
        &&L_StorPri, &&L_StorAlt, &&L_StorSPri, &&L_StorSAlt, &&L_SrefPri, &&L_SrefAlt, &&L_SrefSPri,
        &&L_SrefSAlt, &&L_StorI, &&L_StrbI, &&L_Lidx, &&L_LidxB, &&L_Idxaddr, &&L_IdxaddrB, &&L_AlignPri,
        &&L_AlignAlt, &&L_Lctrl, &&L_Sctrl, &&L_MovePri, &&L_MoveAlt, &&L_Xchg, &&L_PushPri, &&L_PushAlt,
        &&L_PushR, &&L_PushC, &&L_Push, &&L_PushS, &&L_PopPri, &&L_PopAlt, &&L_Stack, &&L_Heap, &&L_Proc,
        &&L_Ret, &&L_Retn, &&L_Call, &&L_CallPri, &&L_Jump, &&L_Jrel, &&L_Jzer, &&L_Jnz, &&L_Jeq, &&L_Jneq,
        &&L_Jless, &&L_Jleq, &&L_Jgrtr, &&L_Jgeq, &&L_Jsless, &&L_Jsleq, &&L_Jsgrtr, &&L_Jsgeq, &&L_Shl,
        &&L_Shr, &&L_Sshr, &&L_ShlCPri, &&L_ShlCAlt, &&L_ShrCPri, &&L_ShrCAlt, &&L_Smul, &&L_Sdiv, &&L_SdivAlt,
        &&L_Umul, &&L_Udiv, &&L_UdivAlt, &&L_Add, &&L_Sub, &&L_SubAlt, &&L_And, &&L_Or, &&L_Xor, &&L_Not,
        &&L_Neg, &&L_Invert, &&L_AddC, &&L_SmulC, &&L_ZeroPri, &&L_ZeroAlt, &&L_Zero, &&L_ZeroS, &&L_SignPri,
        &&L_SignAlt, &&L_Eq, &&L_Neq, &&L_Less, &&L_Leq, &&L_Grtr, &&L_Geq, &&L_Sless, &&L_Sleq, &&L_Sgrtr,
        &&L_Sgeq, &&L_EqCPri, &&L_EqCAlt, &&L_IncPri, &&L_IncAlt, &&L_Inc, &&L_IncS, &&L_IncI, &&L_DecPri,
        &&L_DecAlt, &&L_Dec, &&L_DecS, &&L_DecI, &&L_Movs, &&L_Cmps, &&L_Fill, &&L_Halt, &&L_Bounds,
        &&L_SysreqPri, &&L_SysreqC, &&L_File, &&L_Line, &&L_Symbol, &&L_Srange, &&L_JumpPri, &&L_Switch,
        &&L_Invalid, &&L_SwapPri, &&L_SwapAlt, &&L_PushAdr, &&L_Nop,
#define QV_AMX_FUSED_LABEL(a, b) &&L_##a##b,
#define QV_AMX_TRIPLE_LABEL(a, b, c) &&L_##a##b##c,
        QV_AMX_ALL_PAIRS(QV_AMX_FUSED_LABEL) QV_AMX_ALL_TRIPLES(QV_AMX_TRIPLE_LABEL)
#define QV_AMX_FLOAT_CALL_LABEL(a, b) &&L_FloatCall##a##b,
        QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_CALL_LABEL)
#undef QV_AMX_FLOAT_CALL_LABEL
#define QV_AMX_FLOAT_CALL_LABEL(a) &&L_FloatCall##a,
        QV_AMX_FLOAT_SHAPES_OF_ONE(QV_AMX_FLOAT_CALL_LABEL)
#undef QV_AMX_FLOAT_CALL_LABEL
#undef QV_AMX_FUSED_LABEL
#undef QV_AMX_TRIPLE_LABEL
// Past the opcodes, invalid up to at least 256 entries: the dispatch takes an opcode's low byte (one
// instruction in place of a compare and a select on every dispatch) and still never leaves the table.
#define QV_AMX_INVALID_16                                                                               \
    &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, \
        &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid, &&L_Invalid,
        QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16
        QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16
#undef QV_AMX_INVALID_16
    };
    static_assert(std::size(kDispatch) >= 256 && size_t(kThreadedOpcodeCount) <= 256);
    for (;;)
    {
        const Cell op = code[ip++];
        goto* kDispatch[uint32_t(op) & 0xFFu];
        {
// Each half of a fused pair as its own instruction does it, from its first operand on.
#define QV_AMX_STEP_LoadSPri                                                                            \
    {                                                                                                   \
        const Cell a = AddWrap(frm, code[ip++]);                                                        \
        QV_AMX_CHECK(a);                                                                                \
        pri = QV_AMX_AT(a);                                                                             \
    }
#define QV_AMX_STEP_LoadSAlt                                                                            \
    {                                                                                                   \
        const Cell a = AddWrap(frm, code[ip++]);                                                        \
        QV_AMX_CHECK(a);                                                                                \
        alt = QV_AMX_AT(a);                                                                             \
    }
#define QV_AMX_STEP_ConstAlt alt = code[ip++];
#define QV_AMX_STEP_AddC pri = AddWrap(pri, code[ip++]);
#define QV_AMX_STEP_SmulC pri = Cell(uint32_t(pri) * uint32_t(code[ip++]));
#define QV_AMX_STEP_Add pri = AddWrap(pri, alt);
#define QV_AMX_STEP_And pri &= alt;
#define QV_AMX_STEP_PushPri QV_AMX_PUSH(pri);
#define QV_AMX_STEP_Stack                                                                               \
    {                                                                                                   \
        const Cell n = code[ip++];                                                                      \
        const int64_t moved = int64_t(stk) + n;                                                         \
        if (moved > stp)                                                                                \
            QV_AMX_FAIL(Error::StackLow);                                                               \
        if (moved < int64_t(hea) + kMarginBytes)                                                        \
            QV_AMX_FAIL(Error::Stack);                                                                  \
        alt = stk;                                                                                      \
        stk = Cell(moved);                                                                              \
        if (n > 0)                                                                                      \
            notify(DebugCode::ClearSymbols);                                                            \
    }
#define QV_AMX_STEP_PushC                                                                               \
    QV_AMX_PUSH(code[ip]);                                                                              \
    ++ip;
#define QV_AMX_STEP_PushS                                                                               \
    {                                                                                                   \
        const Cell a = AddWrap(frm, code[ip++]);                                                        \
        QV_AMX_CHECK(a);                                                                                \
        QV_AMX_PUSH(QV_AMX_AT(a));                                                                      \
    }
#define QV_AMX_STEP_MODIFY(step)                                                                        \
    {                                                                                                   \
        const Cell a = AddWrap(frm, code[ip++]);                                                        \
        QV_AMX_CHECK(a);                                                                                \
        QV_AMX_AT(a) = AddWrap(QV_AMX_AT(a), step);                                                     \
    }
#define QV_AMX_STEP_IncS QV_AMX_STEP_MODIFY(1)
#define QV_AMX_STEP_DecS QV_AMX_STEP_MODIFY(-1)
#define QV_AMX_STEP_BRANCH(condition)                                                                   \
    if (condition)                                                                                      \
    {                                                                                                   \
        const Cell target = code[ip++];                                                                 \
        QV_AMX_JUMP(target);                                                                            \
    }                                                                                                   \
    else                                                                                                \
        ++ip;
#define QV_AMX_STEP_Jzer QV_AMX_STEP_BRANCH(pri == 0)
#define QV_AMX_STEP_Jnz QV_AMX_STEP_BRANCH(pri != 0)
#define QV_AMX_STEP_Jeq QV_AMX_STEP_BRANCH(pri == alt)
#define QV_AMX_STEP_Jneq QV_AMX_STEP_BRANCH(pri != alt)
#define QV_AMX_STEP_Jsless QV_AMX_STEP_BRANCH(pri < alt)
#define QV_AMX_STEP_Jsleq QV_AMX_STEP_BRANCH(pri <= alt)
#define QV_AMX_STEP_Jsgrtr QV_AMX_STEP_BRANCH(pri > alt)
#define QV_AMX_STEP_Jsgeq QV_AMX_STEP_BRANCH(pri >= alt)
// The second opcode cell is stepped over as the dispatch would have read it.
#define QV_AMX_FUSED_CASE(a, b)                                                                         \
    L_##a##b:                                                                                           \
    QV_AMX_STEP_##a ++ip;                                                                               \
    QV_AMX_STEP_##b continue;
            QV_AMX_FUSED_PAIRS(QV_AMX_FUSED_CASE)
#undef QV_AMX_FUSED_CASE
        // The counted loop's end, the one triple of FusedPairs.h, written only where the counter stepped
        // is the one read back: one address check, and the value as written.
#define QV_AMX_TRIPLE_CASE_DecSLoadSPriJnz                                                              \
    L_DecSLoadSPriJnz:                                                                                  \
    {                                                                                                   \
        const Cell a = AddWrap(frm, code[ip++]);                                                        \
        QV_AMX_CHECK(a);                                                                                \
        pri = QV_AMX_AT(a) = AddWrap(QV_AMX_AT(a), -1);                                                 \
        ip += 3;                                                                                        \
        QV_AMX_STEP_Jnz continue;                                                                       \
    }
            QV_AMX_TRIPLE_CASE_DecSLoadSPriJnz
#undef QV_AMX_TRIPLE_CASE_DecSLoadSPriJnz
        // The byte count of a float native's arguments pushed for it: the push and the operation in
        // place, after the same checks the two instructions make. Any other call ends the step early,
        // after the push: the call instruction then runs as written.
#define QV_AMX_FLOAT_CALL_TAKEN                                                                         \
    (FloatOperation(m_NativeOperations[size_t(code[ip + 2])]) != FloatOperation::None &&                \
     code[ip] == GetFloatArguments(FloatOperation(m_NativeOperations[size_t(code[ip + 2])])) * kCellBytes && \
     stk - kCellBytes >= hea + kMarginBytes && stp - stk >= code[ip])
#define QV_AMX_FLOAT_CALL                                                                               \
    stk -= kCellBytes;                                                                                  \
    QV_AMX_AT(stk) = code[ip];                                                                          \
    pri = FloatInPlace(FloatOperation(m_NativeOperations[size_t(code[ip + 2])]), mem + (stk >> 2));     \
    ip += 3;
        L_PushCSysreqC:
            if (QV_AMX_FLOAT_CALL_TAKEN)
            {
                QV_AMX_FLOAT_CALL
                continue;
            }
            QV_AMX_STEP_PushC
            continue;
        L_PushCSysreqCStack:
            if (QV_AMX_FLOAT_CALL_TAKEN)
            {
                QV_AMX_FLOAT_CALL
                ++ip;
                QV_AMX_STEP_Stack
                continue;
            }
            QV_AMX_STEP_PushC
            continue;
#undef QV_AMX_FLOAT_CALL_TAKEN
#undef QV_AMX_FLOAT_CALL

// The busiest instructions each have a case of their own, without choosing a register at run time.
#define QV_AMX_LOAD(name, address, target)                                                              \
    L_##name:                                                                                           \
    {                                                                                                   \
        const Cell a = (address);                                                                       \
        QV_AMX_CHECK(a);                                                                                \
        (target) = QV_AMX_AT(a);                                                                        \
        continue;                                                                                       \
    }
#define QV_AMX_STORE(name, address, source)                                                             \
    L_##name:                                                                                           \
    {                                                                                                   \
        const Cell a = (address);                                                                       \
        QV_AMX_CHECK(a);                                                                                \
        QV_AMX_AT(a) = (source);                                                                        \
        continue;                                                                                       \
    }
            QV_AMX_LOAD(LoadPri, code[ip++], pri)
            QV_AMX_LOAD(LoadAlt, code[ip++], alt)
            QV_AMX_LOAD(LoadSPri, AddWrap(frm, code[ip++]), pri)
            QV_AMX_LOAD(LoadSAlt, AddWrap(frm, code[ip++]), alt)
            QV_AMX_STORE(StorPri, code[ip++], pri)
            QV_AMX_STORE(StorAlt, code[ip++], alt)
            QV_AMX_STORE(StorSPri, AddWrap(frm, code[ip++]), pri)
            QV_AMX_STORE(StorSAlt, AddWrap(frm, code[ip++]), alt)
#undef QV_AMX_LOAD
#undef QV_AMX_STORE
        L_LrefPri:
        L_LrefAlt:
        L_LrefSPri:
        L_LrefSAlt:
        {
            const bool frame = op == Cell(Opcode::LrefSPri) || op == Cell(Opcode::LrefSAlt);
            const Cell a = frame ? AddWrap(frm, code[ip++]) : code[ip++];
            QV_AMX_CHECK(a);
            const Cell b = QV_AMX_AT(a);
            QV_AMX_CHECK(b);
            // A branch, not a reference to one of the two: a register whose address is taken lives in memory.
            if (op == Cell(Opcode::LrefPri) || op == Cell(Opcode::LrefSPri))
                pri = QV_AMX_AT(b);
            else
                alt = QV_AMX_AT(b);
            continue;
        }
        L_LoadI:
            QV_AMX_CHECK(pri);
            pri = QV_AMX_AT(pri);
            continue;
        L_LodbI:
        {
            const Cell n = code[ip++];
            if (pri < 0 || pri % n != 0 || !valid(pri & ~3))
                QV_AMX_FAIL(Error::MemoryAccess);
            const uint32_t cell = uint32_t(mem[pri >> 2]) >> (8 * (pri & 3));
            pri = n == 4 ? Cell(cell) : Cell(cell & ((1u << (8 * n)) - 1));
            continue;
        }
        L_ConstPri:
            pri = code[ip++];
            continue;
        L_ConstAlt:
            alt = code[ip++];
            continue;
        L_AddrPri:
            pri = AddWrap(frm, code[ip++]);
            continue;
        L_AddrAlt:
            alt = AddWrap(frm, code[ip++]);
            continue;
        L_SrefPri:
        L_SrefAlt:
        L_SrefSPri:
        L_SrefSAlt:
        {
            const bool frame = op == Cell(Opcode::SrefSPri) || op == Cell(Opcode::SrefSAlt);
            const Cell a = frame ? AddWrap(frm, code[ip++]) : code[ip++];
            QV_AMX_CHECK(a);
            const Cell b = QV_AMX_AT(a);
            QV_AMX_CHECK(b);
            QV_AMX_AT(b) = op == Cell(Opcode::SrefPri) || op == Cell(Opcode::SrefSPri) ? pri : alt;
            continue;
        }
        L_StorI:
            QV_AMX_CHECK(alt);
            QV_AMX_AT(alt) = pri;
            continue;
        L_StrbI:
        {
            const Cell n = code[ip++];
            if (alt < 0 || alt % n != 0 || !valid(alt & ~3))
                QV_AMX_FAIL(Error::MemoryAccess);
            if (n == 4)
                mem[alt >> 2] = pri;
            else
            {
                const int shift = 8 * (alt & 3);
                const uint32_t mask = ((1u << (8 * n)) - 1) << shift;
                const uint32_t cell = uint32_t(mem[alt >> 2]);
                mem[alt >> 2] = Cell((cell & ~mask) | ((uint32_t(pri) << shift) & mask));
            }
            continue;
        }
        L_Lidx:
        {
            const Cell a = AddWrap(alt, ShiftLeft(pri, 2));
            QV_AMX_CHECK(a);
            pri = QV_AMX_AT(a);
            continue;
        }
        L_LidxB:
        {
            const Cell a = AddWrap(alt, ShiftLeft(pri, code[ip++]));
            QV_AMX_CHECK(a);
            pri = QV_AMX_AT(a);
            continue;
        }
        L_Idxaddr:
            pri = AddWrap(alt, ShiftLeft(pri, 2));
            continue;
        L_IdxaddrB:
            pri = AddWrap(alt, ShiftLeft(pri, code[ip++]));
            continue;
        L_AlignPri:
        L_AlignAlt:
        {
            // Bytes of a packed text: its first character is the cell's most significant byte.
            const Cell n = code[ip++];
            if (n > 0 && n < kCellBytes)
            {
                if (op == Cell(Opcode::AlignPri))
                    pri ^= kCellBytes - n;
                else
                    alt ^= kCellBytes - n;
            }
            continue;
        }
        L_Lctrl:
        {
            const Cell which = code[ip++];
            const Cell values[] = {m_CodeOffset, m_DataOffset, hea, stp, stk, frm, Cell(ip * kCellBytes)};
            pri = values[which];
            continue;
        }
        L_Sctrl:
            switch (code[ip++])
            {
            case 2:
                if (pri % kCellBytes != 0 || pri < m_HeapLow)
                    QV_AMX_FAIL(Error::HeapLow);
                if (int64_t(pri) > int64_t(stk) - kMarginBytes)
                    QV_AMX_FAIL(Error::Stack);
                hea = pri;
                break;
            case 4:
                if (pri % kCellBytes != 0 || pri > stp)
                    QV_AMX_FAIL(Error::StackLow);
                if (int64_t(pri) < int64_t(hea) + kMarginBytes)
                    QV_AMX_FAIL(Error::Stack);
                stk = pri;
                break;
            case 5:
                frm = pri;
                break;
            default:
                QV_AMX_JUMP_CHECKED(pri);
                break;
            }
            continue;
        L_MovePri:
            pri = alt;
            continue;
        L_MoveAlt:
            alt = pri;
            continue;
        L_Xchg:
            std::swap(pri, alt);
            continue;
        L_PushPri:
            QV_AMX_PUSH(pri);
            continue;
        L_PushAlt:
            QV_AMX_PUSH(alt);
            continue;
        L_PushR:
        {
            const Cell count = code[ip++];
            QV_AMX_CHARGE(std::clamp(count, 0, (stk - hea) / kCellBytes)); // the pushes that can happen
            for (Cell i = 0; i < count; ++i)
                QV_AMX_PUSH(pri);
            continue;
        }
        L_PushC:
            QV_AMX_PUSH(code[ip]);
            ++ip;
            continue;
        L_Push:
        {
            const Cell a = code[ip++];
            QV_AMX_CHECK(a);
            QV_AMX_PUSH(QV_AMX_AT(a));
            continue;
        }
        L_PushS:
        {
            const Cell a = AddWrap(frm, code[ip++]);
            QV_AMX_CHECK(a);
            QV_AMX_PUSH(QV_AMX_AT(a));
            continue;
        }
        L_PushAdr:
            QV_AMX_PUSH(AddWrap(frm, code[ip]));
            ++ip;
            continue;
        L_PopPri:
            QV_AMX_POP(pri);
            continue;
        L_PopAlt:
            QV_AMX_POP(alt);
            continue;
        L_Stack:
            QV_AMX_STEP_Stack
            continue;
        L_Heap:
        {
            const Cell n = code[ip++];
            const int64_t moved = int64_t(hea) + n;
            if (moved < m_HeapLow)
                QV_AMX_FAIL(Error::HeapLow);
            if (moved > int64_t(stk) - kMarginBytes)
                QV_AMX_FAIL(Error::Stack);
            alt = hea;
            hea = Cell(moved);
            continue;
        }
        L_Proc:
            QV_AMX_PUSH(frm);
            frm = stk;
            continue;
        L_Ret:
        L_Retn:
        {
            Cell back = 0;
            QV_AMX_POP(frm);
            QV_AMX_POP(back);
            if (op == Cell(Opcode::Retn))
            {
                Cell argumentBytes = 0;
                QV_AMX_POP(argumentBytes);
                const int64_t moved = int64_t(stk) + argumentBytes;
                if (argumentBytes < 0 || argumentBytes % kCellBytes != 0 || moved > stp)
                    QV_AMX_FAIL(Error::StackLow);
                stk = Cell(moved);
            }
            m_Debug.dbgparam = pri;
            notify(DebugCode::Return);
            if (op == Cell(Opcode::Retn))
                notify(DebugCode::ClearSymbols);
            if (back == 0)
            {
                retval = pri;
                goto done;
            }
            QV_AMX_JUMP_CHECKED(back);
            continue;
        }
        L_Call:
        L_CallPri:
        {
            const Cell target = op == Cell(Opcode::Call) ? code[ip++] : pri;
            if (op == Cell(Opcode::CallPri) && !startsInstruction(target))
                QV_AMX_FAIL(Error::InvalidInstruction);
            QV_AMX_PUSH(Cell(ip * kCellBytes));
            QV_AMX_JUMP(target);
            m_Debug.dbgaddr = target;
            notify(DebugCode::Call);
            continue;
        }
        L_Jump:
        {
            const Cell target = code[ip++];
            QV_AMX_JUMP(target);
            continue;
        }
        L_Jrel:
        {
            const intptr_t to = ip + 1 + code[ip] / kCellBytes;
            ++ip;
            QV_AMX_GO(to);
            continue;
        }
#define QV_AMX_BRANCH(name, condition)                                                                  \
    L_##name:                                                                                           \
        QV_AMX_STEP_BRANCH(condition)                                                                   \
        continue;
            QV_AMX_BRANCH(Jzer, pri == 0)
            QV_AMX_BRANCH(Jnz, pri != 0)
            QV_AMX_BRANCH(Jeq, pri == alt)
            QV_AMX_BRANCH(Jneq, pri != alt)
            QV_AMX_BRANCH(Jless, uint32_t(pri) < uint32_t(alt))
            QV_AMX_BRANCH(Jleq, uint32_t(pri) <= uint32_t(alt))
            QV_AMX_BRANCH(Jgrtr, uint32_t(pri) > uint32_t(alt))
            QV_AMX_BRANCH(Jgeq, uint32_t(pri) >= uint32_t(alt))
            QV_AMX_BRANCH(Jsless, pri < alt)
            QV_AMX_BRANCH(Jsleq, pri <= alt)
            QV_AMX_BRANCH(Jsgrtr, pri > alt)
            QV_AMX_BRANCH(Jsgeq, pri >= alt)
#undef QV_AMX_BRANCH
        L_Shl:
            pri = ShiftLeft(pri, alt);
            continue;
        L_Shr:
            pri = ShiftRight(pri, alt);
            continue;
        L_Sshr:
            pri = ShiftRightSigned(pri, alt);
            continue;
        L_ShlCPri:
            pri = ShiftLeft(pri, code[ip++]);
            continue;
        L_ShlCAlt:
            alt = ShiftLeft(alt, code[ip++]);
            continue;
        L_ShrCPri:
            pri = ShiftRight(pri, code[ip++]);
            continue;
        L_ShrCAlt:
            alt = ShiftRight(alt, code[ip++]);
            continue;
        L_Smul:
        L_Umul:
            pri = Cell(uint32_t(pri) * uint32_t(alt));
            continue;
        L_Sdiv:
        L_SdivAlt:
        {
            const bool swapped = op == Cell(Opcode::SdivAlt);
            const Cell divisor = swapped ? pri : alt;
            if (divisor == 0)
                QV_AMX_FAIL(Error::Divide);
            DivideFloored(swapped ? alt : pri, divisor, pri, alt);
            continue;
        }
        L_Udiv:
        L_UdivAlt:
        {
            const bool swapped = op == Cell(Opcode::UdivAlt);
            const uint32_t dividend = uint32_t(swapped ? alt : pri);
            const uint32_t divisor = uint32_t(swapped ? pri : alt);
            if (divisor == 0)
                QV_AMX_FAIL(Error::Divide);
            pri = Cell(dividend / divisor);
            alt = Cell(dividend % divisor);
            continue;
        }
        L_Add:
            pri = AddWrap(pri, alt);
            continue;
        L_Sub:
            pri = Cell(uint32_t(pri) - uint32_t(alt));
            continue;
        L_SubAlt:
            pri = Cell(uint32_t(alt) - uint32_t(pri));
            continue;
        L_And:
            pri &= alt;
            continue;
        L_Or:
            pri |= alt;
            continue;
        L_Xor:
            pri ^= alt;
            continue;
        L_Not:
            pri = pri == 0 ? 1 : 0;
            continue;
        L_Neg:
            pri = Cell(0u - uint32_t(pri));
            continue;
        L_Invert:
            pri = ~pri;
            continue;
        L_AddC:
            pri = AddWrap(pri, code[ip++]);
            continue;
        L_SmulC:
            pri = Cell(uint32_t(pri) * uint32_t(code[ip++]));
            continue;
        L_ZeroPri:
            pri = 0;
            continue;
        L_ZeroAlt:
            alt = 0;
            continue;
#define QV_AMX_MODIFY(name, address, change)                                                            \
    L_##name:                                                                                           \
    {                                                                                                   \
        const Cell a = (address);                                                                       \
        QV_AMX_CHECK(a);                                                                                \
        Cell& cell = QV_AMX_AT(a);                                                                      \
        cell = (change);                                                                                \
        continue;                                                                                       \
    }
            QV_AMX_MODIFY(Zero, code[ip++], 0)
            QV_AMX_MODIFY(ZeroS, AddWrap(frm, code[ip++]), 0)
            QV_AMX_MODIFY(Inc, code[ip++], AddWrap(cell, 1))
            QV_AMX_MODIFY(IncS, AddWrap(frm, code[ip++]), AddWrap(cell, 1))
            QV_AMX_MODIFY(Dec, code[ip++], AddWrap(cell, -1))
            QV_AMX_MODIFY(DecS, AddWrap(frm, code[ip++]), AddWrap(cell, -1))
#undef QV_AMX_MODIFY
        L_SignPri:
            pri = Cell(int8_t(uint8_t(pri)));
            continue;
        L_SignAlt:
            alt = Cell(int8_t(uint8_t(alt)));
            continue;
        L_Eq:
            pri = pri == alt;
            continue;
        L_Neq:
            pri = pri != alt;
            continue;
        L_Less:
            pri = uint32_t(pri) < uint32_t(alt);
            continue;
        L_Leq:
            pri = uint32_t(pri) <= uint32_t(alt);
            continue;
        L_Grtr:
            pri = uint32_t(pri) > uint32_t(alt);
            continue;
        L_Geq:
            pri = uint32_t(pri) >= uint32_t(alt);
            continue;
        L_Sless:
            pri = pri < alt;
            continue;
        L_Sleq:
            pri = pri <= alt;
            continue;
        L_Sgrtr:
            pri = pri > alt;
            continue;
        L_Sgeq:
            pri = pri >= alt;
            continue;
        L_EqCPri:
            pri = pri == code[ip++];
            continue;
        L_EqCAlt:
            pri = alt == code[ip++];
            continue;
        L_IncPri:
            pri = AddWrap(pri, 1);
            continue;
        L_IncAlt:
            alt = AddWrap(alt, 1);
            continue;
        L_DecPri:
            pri = AddWrap(pri, -1);
            continue;
        L_DecAlt:
            alt = AddWrap(alt, -1);
            continue;
        L_IncI:
        L_DecI:
            QV_AMX_CHECK(pri);
            QV_AMX_AT(pri) = AddWrap(QV_AMX_AT(pri), op == Cell(Opcode::IncI) ? 1 : -1);
            continue;
        L_Movs:
        {
            const Cell n = code[ip++];
            QV_AMX_CHARGE(n / kCellBytes);
            if (!validBytes(pri, n) || !validBytes(alt, n))
                QV_AMX_FAIL(Error::MemoryAccess);
            std::memmove(reinterpret_cast<uint8_t*>(mem) + alt, reinterpret_cast<uint8_t*>(mem) + pri, size_t(n));
            continue;
        }
        L_Cmps:
        {
            const Cell n = code[ip++];
            QV_AMX_CHARGE(n / kCellBytes);
            if (!validBytes(pri, n) || !validBytes(alt, n))
                QV_AMX_FAIL(Error::MemoryAccess);
            const int order = std::memcmp(reinterpret_cast<uint8_t*>(mem) + alt, reinterpret_cast<uint8_t*>(mem) + pri, size_t(n));
            pri = order < 0 ? -1 : (order > 0 ? 1 : 0);
            continue;
        }
        L_Fill:
        {
            const Cell n = code[ip++];
            QV_AMX_CHARGE(n / kCellBytes);
            if ((alt & 3) != 0 || !validBytes(alt, n))
                QV_AMX_FAIL(Error::MemoryAccess);
            std::fill(mem + (alt >> 2), mem + (alt >> 2) + n / kCellBytes, pri);
            continue;
        }
        L_Halt:
            retval = pri;
            error = Error(code[ip++]);
            goto done;
        L_Bounds:
            if (uint32_t(pri) > uint32_t(code[ip++]))
                QV_AMX_FAIL(Error::Bounds);
            continue;
        L_SysreqPri:
        L_SysreqC:
        {
            const Cell index = op == Cell(Opcode::SysreqC) ? code[ip++] : pri;
            if (index < 0 || index >= Cell(m_Natives.size()))
                QV_AMX_FAIL(Error::Native);
            // The byte count must be on the stack and describe cells that are there too, so a native
            // that walks its arguments by the count stays inside the stack.
            if (stk >= stp || QV_AMX_AT(stk) < 0 || QV_AMX_AT(stk) % kCellBytes != 0 ||
                QV_AMX_AT(stk) > stp - stk - kCellBytes)
                QV_AMX_FAIL(Error::Native);
            // A float native's operation without the call: nothing outside the loop can see it, so the
            // registers stay where they are.
            if (const auto operation = FloatOperation(m_NativeOperations[size_t(index)]);
                operation != FloatOperation::None && QV_AMX_AT(stk) == GetFloatArguments(operation) * kCellBytes)
            {
                pri = FloatInPlace(operation, mem + (stk >> 2));
                continue;
            }
            save();
            hold();
            m_RaisedError = Error::None;
            const Cell answer = m_Natives[size_t(index)](*this, mem + (stk >> 2));
            resume();
            pri = answer;
            if (m_RaisedError != Error::None)
                QV_AMX_FAIL(m_RaisedError);
            continue;
        }
        L_File:
            ip += 1 + code[ip] / kCellBytes;
            continue;
        L_Line:
            m_Debug.curline = code[ip];
            m_Debug.curfile = code[ip + 1];
            ip += 2;
            if (m_DebugMode && !m_DebugMuted)
            {
                const int32_t answer = notify(DebugCode::Line);
                if (answer != 0)
                    QV_AMX_FAIL(Error(answer));
            }
            continue;
        L_Symbol:
        {
            const Cell size = code[ip];
            m_LocalSymbol = (code[ip + 2] >> 8) == kLocalClass;
            if (m_LocalSymbol && m_DebugMode && !m_DebugMuted)
            {
                m_Debug.dbgaddr = code[ip + 1];
                m_Debug.dbgparam = code[ip + 2];
                m_Debug.dbgname.clear();
                const auto* name = reinterpret_cast<const char*>(code + ip + 3);
                m_Debug.dbgname.assign(name, strnlen(name, size_t(size - 2 * kCellBytes)));
                notify(DebugCode::Symbol);
            }
            ip += 1 + size / kCellBytes;
            continue;
        }
        L_Srange:
            if (m_LocalSymbol && m_DebugMode && !m_DebugMuted)
            {
                m_Debug.dbgaddr = code[ip];
                m_Debug.dbgparam = code[ip + 1];
                notify(DebugCode::SymbolRange);
            }
            ip += 2;
            continue;
        L_JumpPri:
            QV_AMX_JUMP_CHECKED(pri);
            continue;
        L_Switch:
        {
            const Cell* table = code + (code[ip++] >> 2) + 1;
            Cell target = table[1];
            for (Cell i = 0; i < table[0]; ++i)
                if (table[2 + 2 * i] == pri)
                {
                    target = table[3 + 2 * i];
                    break;
                }
            QV_AMX_JUMP(target);
            continue;
        }
        L_SwapPri:
        L_SwapAlt:
            if (stk >= stp)
                QV_AMX_FAIL(Error::StackLow);
            if (op == Cell(Opcode::SwapPri))
                std::swap(QV_AMX_AT(stk), pri);
            else
                std::swap(QV_AMX_AT(stk), alt);
            continue;
        L_Nop:
            continue;
        L_Invalid: // 0 (also past the code's end), casetbl run into, and unknown opcodes
            QV_AMX_FAIL(Error::InvalidInstruction);
        // A float call from its pushes to its stack step (see FusedPairs.h), its operation in the bits
        // above the opcode cell's low byte (written only once the host binds a native done in place, and
        // never under a debug hook). Per push: its operand cells, the address it reads (0 when none),
        // whether that address may be read with the stack pointer at top, and the value it pushes.
        // Everything that could fault is decided before the first store; the call otherwise starts with
        // its first push alone.
#define QV_AMX_ARG_OPERANDS_PushC 1
#define QV_AMX_ARG_OPERANDS_PushS 1
#define QV_AMX_ARG_OPERANDS_PushPri 0
#define QV_AMX_ARG_OPERANDS_PushAlt 0
#define QV_AMX_ARG_OPERANDS_Push 1
#define QV_AMX_ARG_ADDRESS_PushC(at) 0
#define QV_AMX_ARG_ADDRESS_PushS(at) AddWrap(frm, code[at])
#define QV_AMX_ARG_ADDRESS_PushPri(at) 0
#define QV_AMX_ARG_ADDRESS_PushAlt(at) 0
#define QV_AMX_ARG_ADDRESS_Push(at) code[at]
#define QV_AMX_ARG_READABLE_PushC(a, top) true
#define QV_AMX_ARG_READABLE_PushS(a, top) validBelow(a, top)
#define QV_AMX_ARG_READABLE_PushPri(a, top) true
#define QV_AMX_ARG_READABLE_PushAlt(a, top) true
#define QV_AMX_ARG_READABLE_Push(a, top) validBelow(a, top)
#define QV_AMX_ARG_VALUE_PushC(at, a) code[at]
#define QV_AMX_ARG_VALUE_PushS(at, a) QV_AMX_AT(a)
#define QV_AMX_ARG_VALUE_PushPri(at, a) pri
#define QV_AMX_ARG_VALUE_PushAlt(at, a) alt
#define QV_AMX_ARG_VALUE_Push(at, a) QV_AMX_AT(a)
#define QV_AMX_ARG_FLOAT_PushC(at, a) LoadFloat(code[at])
#define QV_AMX_ARG_FLOAT_PushS(at, a) LoadFloat(QV_AMX_AT(a))
#define QV_AMX_ARG_FLOAT_PushPri(at, a) std::bit_cast<float>(pri)
#define QV_AMX_ARG_FLOAT_PushAlt(at, a) std::bit_cast<float>(alt)
#define QV_AMX_ARG_FLOAT_Push(at, a) LoadFloat(QV_AMX_AT(a))
#define QV_AMX_STEP_PushAlt QV_AMX_PUSH(alt);
#define QV_AMX_STEP_Push                                                                                \
    {                                                                                                   \
        const Cell a = code[ip++];                                                                      \
        QV_AMX_CHECK(a);                                                                                \
        QV_AMX_PUSH(QV_AMX_AT(a));                                                                      \
    }
#define QV_AMX_FLOAT_CALL_OF_TWO_CASE(a, b)                                                             \
    L_FloatCall##a##b:                                                                                  \
    {                                                                                                   \
        constexpr int32_t second = QV_AMX_ARG_OPERANDS_##a;                                             \
        constexpr int32_t count = second + 1 + QV_AMX_ARG_OPERANDS_##b;                                 \
        [[maybe_unused]] const Cell a1 = QV_AMX_ARG_ADDRESS_##a(ip);                                    \
        [[maybe_unused]] const Cell a2 = QV_AMX_ARG_ADDRESS_##b(ip + second + 1);                       \
        const auto operation = FloatOperation((uint32_t(op) >> 8) & 0xFFu);                             \
        if (stk - 3 * kCellBytes >= hea + kMarginBytes &&                                               \
            QV_AMX_ARG_READABLE_##a(a1, stk) && QV_AMX_ARG_READABLE_##b(a2, stk - kCellBytes))          \
        {                                                                                               \
            const float last = QV_AMX_ARG_FLOAT_##a(ip, a1);                                            \
            StoreFloat(QV_AMX_AT(stk - 1 * kCellBytes), last);                                          \
            const float first = QV_AMX_ARG_FLOAT_##b(ip + second + 1, a2);                              \
            StoreFloat(QV_AMX_AT(stk - 2 * kCellBytes), first);                                         \
            QV_AMX_AT(stk - 3 * kCellBytes) = 2 * kCellBytes;                                           \
            pri = FloatOfTwo(operation, first, last);                                                   \
            alt = stk - 3 * kCellBytes;                                                                 \
            ip += count + 6;                                                                            \
            continue;                                                                                   \
        }                                                                                               \
        QV_AMX_STEP_##a continue;                                                                       \
    }
            QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_CALL_OF_TWO_CASE)
#undef QV_AMX_FLOAT_CALL_OF_TWO_CASE
#define QV_AMX_FLOAT_CALL_OF_ONE_CASE(a)                                                                \
    L_FloatCall##a:                                                                                     \
    {                                                                                                   \
        constexpr int32_t count = QV_AMX_ARG_OPERANDS_##a;                                              \
        [[maybe_unused]] const Cell a1 = QV_AMX_ARG_ADDRESS_##a(ip);                                    \
        const auto operation = FloatOperation((uint32_t(op) >> 8) & 0xFFu);                             \
        if (stk - 2 * kCellBytes >= hea + kMarginBytes &&                                               \
            QV_AMX_ARG_READABLE_##a(a1, stk))                                                           \
        {                                                                                               \
            const Cell first = QV_AMX_ARG_VALUE_##a(ip, a1);                                            \
            QV_AMX_AT(stk - 1 * kCellBytes) = first;                                                    \
            QV_AMX_AT(stk - 2 * kCellBytes) = kCellBytes;                                               \
            pri = FloatOutOfLine(operation, first, 0);                                                  \
            alt = stk - 2 * kCellBytes;                                                                 \
            ip += count + 6;                                                                            \
            continue;                                                                                   \
        }                                                                                               \
        QV_AMX_STEP_##a continue;                                                                       \
    }
            QV_AMX_FLOAT_SHAPES_OF_ONE(QV_AMX_FLOAT_CALL_OF_ONE_CASE)
#undef QV_AMX_FLOAT_CALL_OF_ONE_CASE
#undef QV_AMX_ARG_OPERANDS_PushC
#undef QV_AMX_ARG_OPERANDS_PushS
#undef QV_AMX_ARG_OPERANDS_PushPri
#undef QV_AMX_ARG_OPERANDS_PushAlt
#undef QV_AMX_ARG_OPERANDS_Push
#undef QV_AMX_ARG_ADDRESS_PushC
#undef QV_AMX_ARG_ADDRESS_PushS
#undef QV_AMX_ARG_ADDRESS_PushPri
#undef QV_AMX_ARG_ADDRESS_PushAlt
#undef QV_AMX_ARG_ADDRESS_Push
#undef QV_AMX_ARG_READABLE_PushC
#undef QV_AMX_ARG_READABLE_PushS
#undef QV_AMX_ARG_READABLE_PushPri
#undef QV_AMX_ARG_READABLE_PushAlt
#undef QV_AMX_ARG_READABLE_Push
#undef QV_AMX_ARG_VALUE_PushC
#undef QV_AMX_ARG_VALUE_PushS
#undef QV_AMX_ARG_VALUE_PushPri
#undef QV_AMX_ARG_VALUE_PushAlt
#undef QV_AMX_ARG_VALUE_Push
#undef QV_AMX_ARG_FLOAT_PushC
#undef QV_AMX_ARG_FLOAT_PushS
#undef QV_AMX_ARG_FLOAT_PushPri
#undef QV_AMX_ARG_FLOAT_PushAlt
#undef QV_AMX_ARG_FLOAT_Push

        }
    }
done:
    // The last straight stretch pays too: a run that ends past its bound reports it.
    if (error == Error::None && ip > limit)
        error = Error::Budget;
    save();
    return error;
#undef QV_AMX_FAIL
#undef QV_AMX_AT
#undef QV_AMX_CHECK
#undef QV_AMX_PUSH
#undef QV_AMX_POP
#undef QV_AMX_JUMP
#undef QV_AMX_GO
#undef QV_AMX_CHARGE
#undef QV_AMX_JUMP_CHECKED
#undef QV_AMX_STEP_LoadSPri
#undef QV_AMX_STEP_LoadSAlt
#undef QV_AMX_STEP_ConstAlt
#undef QV_AMX_STEP_AddC
#undef QV_AMX_STEP_SmulC
#undef QV_AMX_STEP_Stack
#undef QV_AMX_STEP_Add
#undef QV_AMX_STEP_And
#undef QV_AMX_STEP_PushPri
#undef QV_AMX_STEP_PushC
#undef QV_AMX_STEP_PushS
#undef QV_AMX_STEP_PushAlt
#undef QV_AMX_STEP_Push
#undef QV_AMX_STEP_MODIFY
#undef QV_AMX_STEP_IncS
#undef QV_AMX_STEP_DecS
#undef QV_AMX_STEP_BRANCH
#undef QV_AMX_STEP_Jzer
#undef QV_AMX_STEP_Jnz
#undef QV_AMX_STEP_Jeq
#undef QV_AMX_STEP_Jneq
#undef QV_AMX_STEP_Jsless
#undef QV_AMX_STEP_Jsleq
#undef QV_AMX_STEP_Jsgrtr
#undef QV_AMX_STEP_Jsgeq
}
} // namespace Platform::Amx
