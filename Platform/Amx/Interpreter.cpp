// The interpreter: the registers live in locals (or a step's arguments) while the run goes on and are
// written back to the machine before anything outside the loop can look at them (a native, the debug
// hook, an error). Every opcode cell it reads was checked by Init's browse pass (1 to 134, or the 0 past
// the code's end; past 134 only the numbers of fused pairs, triples and float calls the browse pass
// wrote, a float call's operation above its low byte) or lies at a checked instruction start, so the
// dispatch table is never indexed outside. The steps are written once (InterpreterSteps.inc) for two
// dispatches: under clang a function per step ending in a guaranteed tail call of the next; elsewhere
// one function of computed jumps (QV_AMX_TAIL_DISPATCH=0 chooses it under clang too).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/FusedPairs.h"
#include "Platform/Amx/Opcodes.h"

#if !defined(QV_AMX_TAIL_DISPATCH)
#if defined(__clang__) && __has_cpp_attribute(clang::musttail)
#define QV_AMX_TAIL_DISPATCH 1
#else
#define QV_AMX_TAIL_DISPATCH 0
#endif
#endif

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

// A cell's bits as a float and back, moved as they are (a NaN's too). The steps of the tail-call
// dispatch keep the code and memory pointers in memory, which a byte copy would make them read again.
inline __attribute__((always_inline)) float LoadFloat(const Cell& cell)
{
#if QV_AMX_TAIL_DISPATCH
    return std::bit_cast<float>(cell);
#else
    float value;
    std::memcpy(&value, &cell, sizeof value);
    return value;
#endif
}
inline __attribute__((always_inline)) void StoreFloat(Cell& cell, float value)
{
#if QV_AMX_TAIL_DISPATCH
    cell = std::bit_cast<Cell>(value);
#else
    std::memcpy(&cell, &value, sizeof value);
#endif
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


// The step of each opcode in opcode order (those that share one named after the first), then the fused
// pairs, triples and float calls: the dispatch table of both dispatches.
#define QV_AMX_OPCODE_STEPS(X)                                                                          \
    X(Invalid) X(LoadPri) X(LoadAlt) X(LoadSPri) X(LoadSAlt) X(LrefPri) X(LrefPri) X(LrefPri) X(LrefPri) \
    X(LoadI) X(LodbI) X(ConstPri) X(ConstAlt) X(AddrPri) X(AddrAlt) X(StorPri) X(StorAlt) X(StorSPri)   \
    X(StorSAlt) X(SrefPri) X(SrefPri) X(SrefPri) X(SrefPri) X(StorI) X(StrbI) X(Lidx) X(LidxB)          \
    X(Idxaddr) X(IdxaddrB) X(AlignPri) X(AlignPri) X(Lctrl) X(Sctrl) X(MovePri) X(MoveAlt) X(Xchg)      \
    X(PushPri) X(PushAlt) X(PushR) X(PushC) X(Push) X(PushS) X(PopPri) X(PopAlt) X(Stack) X(Heap)       \
    X(Proc) X(Ret) X(Ret) X(Call) X(Call) X(Jump) X(Jrel) X(Jzer) X(Jnz) X(Jeq) X(Jneq) X(Jless)        \
    X(Jleq) X(Jgrtr) X(Jgeq) X(Jsless) X(Jsleq) X(Jsgrtr) X(Jsgeq) X(Shl) X(Shr) X(Sshr) X(ShlCPri)     \
    X(ShlCAlt) X(ShrCPri) X(ShrCAlt) X(Smul) X(Sdiv) X(Sdiv) X(Smul) X(Udiv) X(Udiv) X(Add) X(Sub)      \
    X(SubAlt) X(And) X(Or) X(Xor) X(Not) X(Neg) X(Invert) X(AddC) X(SmulC) X(ZeroPri) X(ZeroAlt)        \
    X(Zero) X(ZeroS) X(SignPri) X(SignAlt) X(Eq) X(Neq) X(Less) X(Leq) X(Grtr) X(Geq) X(Sless) X(Sleq)  \
    X(Sgrtr) X(Sgeq) X(EqCPri) X(EqCAlt) X(IncPri) X(IncAlt) X(Inc) X(IncS) X(IncI) X(DecPri) X(DecAlt) \
    X(Dec) X(DecS) X(IncI) X(Movs) X(Cmps) X(Fill) X(Halt) X(Bounds) X(SysreqPri) X(SysreqPri) X(File)  \
    X(Line) X(Symbol) X(Srange) X(JumpPri) X(Switch) X(Invalid) X(SwapPri) X(SwapPri) X(PushAdr) X(Nop)
#define QV_AMX_PAIR_STEP(a, b) QV_AMX_STEP_ENTRY(a##b)
#define QV_AMX_TRIPLE_STEP(a, b, c) QV_AMX_STEP_ENTRY(a##b##c)
#define QV_AMX_FLOAT_TWO_STEP(a, b) QV_AMX_STEP_ENTRY(FloatCall##a##b)
#define QV_AMX_FLOAT_ONE_STEP(a) QV_AMX_STEP_ENTRY(FloatCall##a)
#define QV_AMX_FLOAT_OPERATION_STEPS(a, b)                                                              \
    QV_AMX_STEP_ENTRY(FloatCall##a##b##Mul) QV_AMX_STEP_ENTRY(FloatCall##a##b##Add)                     \
    QV_AMX_STEP_ENTRY(FloatCall##a##b##Sub)
#define QV_AMX_INVALID_16                                                                               \
    QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid)                    \
    QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid)                    \
    QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid)                    \
    QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid)                    \
    QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid) QV_AMX_STEP_ENTRY(Invalid)                    \
    QV_AMX_STEP_ENTRY(Invalid)
// Past the steps, invalid up to at least 256 entries: the dispatch takes an opcode's low byte (one
// instruction in place of a compare and a select on every dispatch) and still never leaves the table.
// Each entry is QV_AMX_STEP_ENTRY(name), defined by the table's maker.
#define QV_AMX_ALL_STEPS                                                                                \
    QV_AMX_OPCODE_STEPS(QV_AMX_STEP_ENTRY)                                                              \
    QV_AMX_ALL_PAIRS(QV_AMX_PAIR_STEP)                                                                  \
    QV_AMX_ALL_TRIPLES(QV_AMX_TRIPLE_STEP)                                                              \
    QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_TWO_STEP)                                                   \
    QV_AMX_FLOAT_SHAPES_OF_ONE(QV_AMX_FLOAT_ONE_STEP)                                                   \
    QV_AMX_FLOAT_SHAPES_OF_TWO(QV_AMX_FLOAT_OPERATION_STEPS)                                            \
    QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16                             \
    QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16 QV_AMX_INVALID_16
#define QV_AMX_STEP_ENTRY(n) +1
static_assert(0 QV_AMX_OPCODE_STEPS(QV_AMX_STEP_ENTRY) == kOpcodeCount);
static_assert(0 QV_AMX_ALL_STEPS >= 256 && size_t(kThreadedOpcodeCount) <= 256);
#undef QV_AMX_STEP_ENTRY

// What every step may use of the run's state beside its registers: the address checks, the budget, and
// the state written back before anything outside the loop looks at it (a native, the hook, the run's end).
#define QV_AMX_STATE_HELPERS                                                                            \
    [[maybe_unused]] const auto setBudget = [&](uint64_t left, intptr_t from) __attribute__((always_inline)) { \
        limit = int64_t(from) + int64_t(left);                                                          \
        settled = from;                                                                                 \
    };                                                                                                  \
    [[maybe_unused]] const auto valid = [&](Cell a) __attribute__((always_inline)) {                    \
        return (a & 3) == 0 && (uint32_t(a) < uint32_t(hea) || (a >= stk && a < stp));                  \
    };                                                                                                  \
    /* The same with the stack pointer at top, for a push that follows others in one step. */           \
    [[maybe_unused]] const auto validBelow = [&](Cell a, Cell top) __attribute__((always_inline)) {     \
        return (a & 3) == 0 && (uint32_t(a) < uint32_t(hea) || (a >= top && a < stp));                  \
    };                                                                                                  \
    /* [a, a + n) inside one part of the memory. */                                                     \
    [[maybe_unused]] const auto validBytes = [&](Cell a, Cell n) __attribute__((always_inline)) {       \
        const int64_t end = int64_t(a) + n;                                                             \
        return a >= 0 && ((end <= hea) || (a >= stk && end <= stp));                                    \
    };                                                                                                  \
    [[maybe_unused]] const auto hold = [&]() __attribute__((always_inline)) { QV_AMX_HOLD };            \
    /* After a native or the hook, which may have run a public (budget) or taken heap. */               \
    [[maybe_unused]] const auto resume = [&]() __attribute__((always_inline)) {                         \
        code = self->m_Code.data();                                                                     \
        mem = self->m_Memory.data();                                                                    \
        QV_AMX_KEEP_POINTERS                                                                            \
        QV_AMX_RESUME_HELD                                                                              \
        stp = self->m_StackTop;                                                                         \
        hea = self->m_HeapTop;                                                                          \
        setBudget(self->m_BudgetLeft, QV_AMX_HELD_SETTLED);                                             \
    };                                                                                                  \
    [[maybe_unused]] const auto startsInstruction = [&](Cell a) __attribute__((always_inline)) {        \
        return a >= 0 && (a & 3) == 0 && size_t(a >> 2) < self->m_Starts.size() &&                      \
               self->m_Starts[size_t(a >> 2)] != 0;                                                     \
    };                                                                                                  \
    [[maybe_unused]] const auto save = [&]() __attribute__((always_inline)) {                           \
        self->m_Pri = pri;                                                                              \
        self->m_Alt = alt;                                                                              \
        self->m_Frame = frm;                                                                            \
        self->m_StackPointer = stk;                                                                     \
        self->m_HeapTop = hea;                                                                          \
        self->m_Cip = Cell(ip * kCellBytes);                                                            \
        const int64_t left = limit - ip;                                                                \
        /* A stretch settled past the bound: the start stays one cell back, so the next transfer (or */ \
        /* the run's end) finds a cell run beyond a budget of 0 and ends the run. */                    \
        const bool overdrawn = left < 0;                                                                \
        const uint64_t budget = overdrawn ? 0 : uint64_t(left);                                         \
        setBudget(budget, overdrawn ? ip - 1 : ip);                                                     \
        self->m_BudgetLeft = budget;                                                                    \
    };                                                                                                  \
    [[maybe_unused]] const auto notify = [&](DebugCode why) __attribute__((always_inline)) {            \
        if (!self->m_DebugMode || self->m_DebugMuted)                                                   \
            return 0;                                                                                   \
        save();                                                                                         \
        hold();                                                                                         \
        const int32_t answer = self->Notify(why);                                                       \
        resume();                                                                                       \
        return answer;                                                                                  \
    };

// A cell of the memory by its byte address, once checked (a cell boundary, never negative): the address
// indexes the bytes as it is, with no shift and no sign to extend.
#define QV_AMX_AT(a) (*reinterpret_cast<Cell*>(reinterpret_cast<char*>(mem) + uint32_t(a)))
#define QV_AMX_FAIL(e) QV_AMX_STOP(e)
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

// The code cells run since the last transfer of control are paid at the next one (or when the machine
// state is handed out), not one by one: straight code runs off its end at most once. One register holds
// the stretch's start and the budget left at it as their sum, the last cell the stretch may reach (Exec
// keeps the budget below kBudgetBound, so the sum never wraps).
static_assert(Machine::kBudgetBound <= uint64_t(1) << 62);

#if QV_AMX_TAIL_DISPATCH
// Each step a function of its own that ends in a call of the next one's (clang's musttail: a jump,
// at every optimisation level), the hottest state in argument registers and the rest in the run's
// context, so the compiler allocates registers for each step apart and no step's code moves another's.
struct __attribute__((visibility("hidden"))) InterpreterSteps
{
    struct Context
    {
        Machine* self;
        const Cell* code;
        Cell* mem;
        Cell hea;
        Cell stp;
        int64_t limit;
        intptr_t settled;
        Cell* retval;
        Error error;              // the run's end, for Finish
        FloatOperation operation; // a float call's, for the step that does it out of line
        DebugCode why;            // a notice, for the step that sends it
    };
    // fpri: a float whose bits may be pri's (the last float call's result, in a float register), for a
    // float call that pushes pri; used only once its bits are compared with pri's.
    using Step = Error (*)(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm, float fpri);
    static const Step kTable[];

#define QV_AMX_STEP_STATE                                                                               \
    [[maybe_unused]] Machine* const self = c->self;                                                     \
    [[maybe_unused]] const Cell* code = c->code;                                                        \
    [[maybe_unused]] Cell* mem = c->mem;                                                                \
    [[maybe_unused]] Cell& hea = c->hea;                                                                \
    [[maybe_unused]] Cell& stp = c->stp;                                                                \
    [[maybe_unused]] int64_t& limit = c->limit;                                                         \
    [[maybe_unused]] intptr_t& settled = c->settled;                                                    \
    [[maybe_unused]] Cell& retval = *c->retval;                                                         \
    [[maybe_unused]] const Cell op = code[ip - 1];                                                      \
    QV_AMX_STATE_HELPERS
#define QV_AMX_KEEP_POINTERS                                                                            \
    c->code = code;                                                                                     \
    c->mem = mem;
// A step's registers are its own locals: a call out of it keeps them as any call does.
#define QV_AMX_HOLD
#define QV_AMX_RESUME_HELD
#define QV_AMX_HELD_SETTLED settled

#define QV_AMX_CASE(name)                                                                               \
    }                                                                                                   \
    [[gnu::noinline]] static Error Op##name(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm, \
                                            float fpri)                                                 \
    {                                                                                                   \
        QV_AMX_STEP_STATE
#define QV_AMX_NEXT                                                                                     \
    [[clang::musttail]] return kTable[uint32_t(code[ip]) & 0xFFu](c, ip + 1, pri, alt, stk, frm, fpri)
#define QV_AMX_STOP(e)                                                                                  \
    do                                                                                                  \
    {                                                                                                   \
        c->error = (e);                                                                                 \
        [[clang::musttail]] return Finish(c, ip, pri, alt, stk, frm, fpri);                             \
    } while (0)

    // The run's end, with a step's own signature so a step's end is a jump too: the last straight
    // stretch pays too, so a run that ends past its bound reports it.
    [[gnu::cold, gnu::noinline]] static Error Finish(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm,
                                                     float fpri)
    {
        QV_AMX_STEP_STATE
        static_cast<void>(fpri);
        Error error = c->error;
        if (error == Error::None && ip > limit)
            error = Error::Budget;
        save();
        return error;
    }

    // A float call's rarer operations, once the call's arguments are on the stack below stk: a step of
    // their own, so the call's step makes no call (and saves no register).
    [[gnu::noinline]] static Error FloatOfTwoOutOfLine(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm,
                                                       float fpri)
    {
        QV_AMX_STEP_STATE
        pri = DoFloatOperation(c->operation, QV_AMX_AT(stk - 2 * kCellBytes), QV_AMX_AT(stk - kCellBytes));
        fpri = std::bit_cast<float>(pri);
        QV_AMX_NEXT;
    }
    [[gnu::noinline]] static Error FloatOfOneOutOfLine(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm,
                                                       float fpri)
    {
        QV_AMX_STEP_STATE
        pri = DoFloatOperation(c->operation, QV_AMX_AT(stk - kCellBytes), 0);
        fpri = std::bit_cast<float>(pri);
        QV_AMX_NEXT;
    }
    // A notice a step sends last, just before the next instruction: a step of its own, so the step makes
    // no call (and saves no register) while no hook listens.
    [[gnu::noinline]] static Error NotifyThenNext(Context* c, intptr_t ip, Cell pri, Cell alt, Cell stk, Cell frm,
                                                  float fpri)
    {
        QV_AMX_STEP_STATE
        notify(c->why);
        QV_AMX_NEXT;
    }
#define QV_AMX_NOTIFY_LAST(notice)                                                                      \
    if (self->m_DebugMode && !self->m_DebugMuted)                                                       \
    {                                                                                                   \
        c->why = (notice);                                                                              \
        [[clang::musttail]] return NotifyThenNext(c, ip, pri, alt, stk, frm, fpri);                     \
    }
// A float call's result, kept in fpri too; pri as a float: the kept one once its bits are found to be
// pri's (the step starts again with pri's own otherwise, so the value read is always pri's).
#define QV_AMX_FLOAT_OF_TWO(operation, first, last)                                                     \
    {                                                                                                   \
        float result_;                                                                                  \
        if ((operation) == FloatOperation::Mul)                                                         \
            result_ = (first) * (last);                                                                 \
        else if ((operation) == FloatOperation::Add)                                                    \
            result_ = (first) + (last);                                                                 \
        else if ((operation) == FloatOperation::Sub)                                                    \
            result_ = (first) - (last);                                                                 \
        else                                                                                            \
        {                                                                                               \
            c->operation = (operation);                                                                 \
            [[clang::musttail]] return FloatOfTwoOutOfLine(c, ip, pri, alt, stk, frm, fpri);            \
        }                                                                                               \
        pri = std::bit_cast<Cell>(result_);                                                             \
        fpri = result_;                                                                                 \
    }
#define QV_AMX_FLOAT_OF_ONE(operation, first)                                                           \
    {                                                                                                   \
        c->operation = (operation);                                                                     \
        [[clang::musttail]] return FloatOfOneOutOfLine(c, ip, pri, alt, stk, frm, fpri);                \
    }
#define QV_AMX_PRI_FLOAT fpri
// A float call that would fault starts as its first push alone: that push's own step, from the same cell.
#define QV_AMX_FIRST_PUSH_ALONE(push) [[clang::musttail]] return Op##push(c, ip, pri, alt, stk, frm, fpri);
#define QV_AMX_PRI_FLOAT_CHECK(step, needed)                                                            \
    if ((needed) && std::bit_cast<Cell>(fpri) != pri)                                                   \
    {                                                                                                   \
        [[clang::musttail]] return Op##step(c, ip, pri, alt, stk, frm, std::bit_cast<float>(pri));      \
    }

    // Opened for the first step to close.
    [[maybe_unused]] static void BeforeTheSteps()
    {
#include "Platform/Amx/InterpreterSteps.inc"
    }

#undef QV_AMX_STEP_STATE
};

const InterpreterSteps::Step InterpreterSteps::kTable[] = {
#define QV_AMX_STEP_ENTRY(name) &InterpreterSteps::Op##name,
    QV_AMX_ALL_STEPS
#undef QV_AMX_STEP_ENTRY
};

Error Machine::Run(Cell& retval)
{
    const intptr_t ip = m_Cip / kCellBytes;
    InterpreterSteps::Context context{.self = this,
                                      .code = m_Code.data(),
                                      .mem = m_Memory.data(),
                                      .hea = m_HeapTop,
                                      .stp = m_StackTop,
                                      .limit = int64_t(ip) + int64_t(m_BudgetLeft),
                                      .settled = ip,
                                      .retval = &retval,
                                      .error = Error::None,
                                      .operation = FloatOperation::None,
                                      .why = DebugCode::Init};
    m_LocalSymbol = false;
    return InterpreterSteps::kTable[uint32_t(context.code[ip]) & 0xFFu](&context, ip + 1, m_Pri, m_Alt,
                                                                        m_StackPointer, m_Frame,
                                                                        std::bit_cast<float>(m_Pri));
}
#else
namespace
{
// Across a call (a native, the hook) the loop's registers wait in memory and are read back after it.
struct Held
{
    Cell pri, alt, frm, stk;
    intptr_t ip, settled;
};
} // namespace

// One function of computed jumps (labels as values): the dispatch of each instruction is a jump of its own.
Error Machine::Run(Cell& retval)
{
    Machine* const self = this;
    const Cell* code = m_Code.data();
    Cell* mem = m_Memory.data();
    Cell pri = m_Pri;
    Cell alt = m_Alt;
    Cell frm = m_Frame;
    Cell stk = m_StackPointer;
    Cell hea = m_HeapTop;
    Cell stp = m_StackTop;
    intptr_t ip = m_Cip / kCellBytes;
    int64_t limit = 0;
    intptr_t settled = ip;
    // Across a call none of the loop's registers lives in a register, so the loop keeps them in
    // registers everywhere else.
    volatile Held held = {};
#define QV_AMX_KEEP_POINTERS
#define QV_AMX_HOLD                                                                                     \
    held.pri = pri;                                                                                     \
    held.alt = alt;                                                                                     \
    held.frm = frm;                                                                                     \
    held.stk = stk;                                                                                     \
    held.ip = ip;                                                                                       \
    held.settled = settled;
#define QV_AMX_RESUME_HELD                                                                              \
    pri = held.pri;                                                                                     \
    alt = held.alt;                                                                                     \
    frm = held.frm;                                                                                     \
    stk = held.stk;                                                                                     \
    ip = held.ip;
#define QV_AMX_HELD_SETTLED held.settled
#define QV_AMX_FLOAT_OF_TWO(operation, first, last) pri = FloatOfTwo(operation, first, last);
#define QV_AMX_FLOAT_OF_ONE(operation, first) pri = FloatOutOfLine(operation, first, 0);
#define QV_AMX_PRI_FLOAT std::bit_cast<float>(pri)
#define QV_AMX_FIRST_PUSH_ALONE(push) QV_AMX_STEP_##push QV_AMX_NEXT;
#define QV_AMX_NOTIFY_LAST(why) notify(why);
#define QV_AMX_PRI_FLOAT_CHECK(step, needed)
    QV_AMX_STATE_HELPERS
    setBudget(m_BudgetLeft, ip);
    m_LocalSymbol = false;
    Error error = Error::None;

#define QV_AMX_CASE(name) L_##name:
#define QV_AMX_NEXT continue
#define QV_AMX_STOP(e)                                                                                  \
    do                                                                                                  \
    {                                                                                                   \
        error = (e);                                                                                    \
        goto done;                                                                                      \
    } while (0)

    static const void* const kDispatch[] = {
#define QV_AMX_STEP_ENTRY(name) &&L_##name,
        QV_AMX_ALL_STEPS
#undef QV_AMX_STEP_ENTRY
    };
    for (;;)
    {
        const Cell op = code[ip++];
        goto* kDispatch[uint32_t(op) & 0xFFu];
        {
#include "Platform/Amx/InterpreterSteps.inc"
        }
    }
done:
    // The last straight stretch pays too: a run that ends past its bound reports it.
    if (error == Error::None && ip > limit)
        error = Error::Budget;
    save();
    return error;
}
#endif

#undef QV_AMX_CASE
#undef QV_AMX_NEXT
#undef QV_AMX_STOP
#undef QV_AMX_FLOAT_OF_TWO
#undef QV_AMX_FLOAT_OF_ONE
#undef QV_AMX_PRI_FLOAT
#undef QV_AMX_PRI_FLOAT_CHECK
#undef QV_AMX_FIRST_PUSH_ALONE
#undef QV_AMX_NOTIFY_LAST
#undef QV_AMX_KEEP_POINTERS
#undef QV_AMX_HOLD
#undef QV_AMX_RESUME_HELD
#undef QV_AMX_HELD_SETTLED
#undef QV_AMX_FAIL
#undef QV_AMX_AT
#undef QV_AMX_CHECK
#undef QV_AMX_PUSH
#undef QV_AMX_POP
#undef QV_AMX_JUMP
#undef QV_AMX_GO
#undef QV_AMX_CHARGE
#undef QV_AMX_JUMP_CHECKED
#undef QV_AMX_STATE_HELPERS
#undef QV_AMX_ALL_STEPS
#undef QV_AMX_INVALID_16
#undef QV_AMX_PAIR_STEP
#undef QV_AMX_TRIPLE_STEP
#undef QV_AMX_FLOAT_TWO_STEP
#undef QV_AMX_FLOAT_ONE_STEP
#undef QV_AMX_FLOAT_OPERATION_STEPS
#undef QV_AMX_OPCODE_STEPS
} // namespace Platform::Amx
