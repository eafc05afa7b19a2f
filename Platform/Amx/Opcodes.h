// The instruction set of the script machine: each instruction is one cell of opcode followed by its
// operand cells. The browse pass of Init, the interpreter and the assembler all read this one table.
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform::Amx
{
enum class Opcode : int32_t
{
    LoadPri = 1, LoadAlt, LoadSPri, LoadSAlt, LrefPri, LrefAlt, LrefSPri, LrefSAlt,
    LoadI, LodbI, ConstPri, ConstAlt, AddrPri, AddrAlt,
    StorPri, StorAlt, StorSPri, StorSAlt, SrefPri, SrefAlt, SrefSPri, SrefSAlt, StorI, StrbI,
    Lidx, LidxB, Idxaddr, IdxaddrB, AlignPri, AlignAlt, Lctrl, Sctrl,
    MovePri, MoveAlt, Xchg, PushPri, PushAlt, PushR, PushC, Push, PushS, PopPri, PopAlt,
    Stack, Heap, Proc, Ret, Retn, Call, CallPri, Jump, Jrel, Jzer, Jnz,
    Jeq, Jneq, Jless, Jleq, Jgrtr, Jgeq, Jsless, Jsleq, Jsgrtr, Jsgeq,
    Shl, Shr, Sshr, ShlCPri, ShlCAlt, ShrCPri, ShrCAlt,
    Smul, Sdiv, SdivAlt, Umul, Udiv, UdivAlt, Add, Sub, SubAlt,
    And, Or, Xor, Not, Neg, Invert, AddC, SmulC,
    ZeroPri, ZeroAlt, Zero, ZeroS, SignPri, SignAlt,
    Eq, Neq, Less, Leq, Grtr, Geq, Sless, Sleq, Sgrtr, Sgeq, EqCPri, EqCAlt,
    IncPri, IncAlt, Inc, IncS, IncI, DecPri, DecAlt, Dec, DecS, DecI,
    Movs, Cmps, Fill, Halt, Bounds, SysreqPri, SysreqC,
    File, Line, Symbol, Srange, JumpPri, Switch, Casetbl, SwapPri, SwapAlt, PushAdr, Nop,
};

// Opcodes 1 to kOpcodeCount - 1 exist; 0 and everything above are invalid.
constexpr int32_t kOpcodeCount = 135;
// The operand count of instructions whose length the instruction itself gives (file, symbol, casetbl).
constexpr int32_t kVariableOperands = -1;

struct OpcodeInfo
{
    std::string_view name;
    int32_t operands;
};

// Indexed by opcode; entry 0 stands for the invalid opcode.
extern const OpcodeInfo kOpcodes[kOpcodeCount];

// The kind of jump target an operand is, for the checks of the browse pass and the assembler's labels.
enum class OperandKind
{
    Value,       // a number or a data address
    CodeAddress, // a code address that must start an instruction
    Relative,    // a byte offset from the next instruction
};
OperandKind GetOperandKind(Opcode opcode);
} // namespace Platform::Amx
