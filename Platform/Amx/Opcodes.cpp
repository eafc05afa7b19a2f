/*
 * Supplies what is needed to step through script code: a table gives the name and operand count of
 * each opcode, and a function tells whether an operand is a jump target. Neither checks its input,
 * so a number read from a program must be compared with kOpcodeCount before it indexes the table.
 * Both are stateless, so the order of calls is free.
 */
#include "Platform/Amx/Opcodes.h"

namespace Platform::Amx
{
// A row's position is its opcode, so the rows must keep the order of the Opcode enum: call is row
// 49, and Opcode::Call counts up to 49 from LoadPri = 1. With a row too few the array still
// compiles, and its last entry becomes an empty name with 0 operands.
const OpcodeInfo kOpcodes[kOpcodeCount] = {
    {"", 0},
    {"load.pri", 1}, {"load.alt", 1}, {"load.s.pri", 1}, {"load.s.alt", 1},
    {"lref.pri", 1}, {"lref.alt", 1}, {"lref.s.pri", 1}, {"lref.s.alt", 1},
    {"load.i", 0}, {"lodb.i", 1}, {"const.pri", 1}, {"const.alt", 1}, {"addr.pri", 1}, {"addr.alt", 1},
    {"stor.pri", 1}, {"stor.alt", 1}, {"stor.s.pri", 1}, {"stor.s.alt", 1},
    {"sref.pri", 1}, {"sref.alt", 1}, {"sref.s.pri", 1}, {"sref.s.alt", 1}, {"stor.i", 0}, {"strb.i", 1},
    {"lidx", 0}, {"lidx.b", 1}, {"idxaddr", 0}, {"idxaddr.b", 1}, {"align.pri", 1}, {"align.alt", 1},
    {"lctrl", 1}, {"sctrl", 1},
    {"move.pri", 0}, {"move.alt", 0}, {"xchg", 0}, {"push.pri", 0}, {"push.alt", 0}, {"push.r", 1},
    {"push.c", 1}, {"push", 1}, {"push.s", 1}, {"pop.pri", 0}, {"pop.alt", 0},
    {"stack", 1}, {"heap", 1}, {"proc", 0}, {"ret", 0}, {"retn", 0}, {"call", 1}, {"call.pri", 0},
    {"jump", 1}, {"jrel", 1}, {"jzer", 1}, {"jnz", 1},
    {"jeq", 1}, {"jneq", 1}, {"jless", 1}, {"jleq", 1}, {"jgrtr", 1}, {"jgeq", 1},
    {"jsless", 1}, {"jsleq", 1}, {"jsgrtr", 1}, {"jsgeq", 1},
    {"shl", 0}, {"shr", 0}, {"sshr", 0}, {"shl.c.pri", 1}, {"shl.c.alt", 1}, {"shr.c.pri", 1}, {"shr.c.alt", 1},
    {"smul", 0}, {"sdiv", 0}, {"sdiv.alt", 0}, {"umul", 0}, {"udiv", 0}, {"udiv.alt", 0},
    {"add", 0}, {"sub", 0}, {"sub.alt", 0},
    {"and", 0}, {"or", 0}, {"xor", 0}, {"not", 0}, {"neg", 0}, {"invert", 0}, {"add.c", 1}, {"smul.c", 1},
    {"zero.pri", 0}, {"zero.alt", 0}, {"zero", 1}, {"zero.s", 1}, {"sign.pri", 0}, {"sign.alt", 0},
    {"eq", 0}, {"neq", 0}, {"less", 0}, {"leq", 0}, {"grtr", 0}, {"geq", 0},
    {"sless", 0}, {"sleq", 0}, {"sgrtr", 0}, {"sgeq", 0}, {"eq.c.pri", 1}, {"eq.c.alt", 1},
    {"inc.pri", 0}, {"inc.alt", 0}, {"inc", 1}, {"inc.s", 1}, {"inc.i", 0},
    {"dec.pri", 0}, {"dec.alt", 0}, {"dec", 1}, {"dec.s", 1}, {"dec.i", 0},
    {"movs", 1}, {"cmps", 1}, {"fill", 1}, {"halt", 1}, {"bounds", 1}, {"sysreq.pri", 0}, {"sysreq.c", 1},
    {"file", kVariableOperands}, {"line", 2}, {"symbol", kVariableOperands}, {"srange", 2},
    {"jump.pri", 0}, {"switch", 1}, {"casetbl", kVariableOperands}, {"swap.pri", 0}, {"swap.alt", 0},
    {"push.adr", 1}, {"nop", 0},
};

OperandKind GetOperandKind(Opcode opcode)
{
    switch (opcode)
    {
    case Opcode::Call:
    case Opcode::Jump:
    case Opcode::Jzer:
    case Opcode::Jnz:
    case Opcode::Jeq:
    case Opcode::Jneq:
    case Opcode::Jless:
    case Opcode::Jleq:
    case Opcode::Jgrtr:
    case Opcode::Jgeq:
    case Opcode::Jsless:
    case Opcode::Jsleq:
    case Opcode::Jsgrtr:
    case Opcode::Jsgeq:
    case Opcode::Switch:
        return OperandKind::CodeAddress;
    // With 4-byte cells, a jrel at address 100 with operand 16 goes to 124, since the next
    // instruction starts at 108.
    case Opcode::Jrel:
        return OperandKind::Relative;
    // Also covers instructions without an operand, such as call.pri and jump.pri, which have no
    // target cell to check.
    default:
        return OperandKind::Value;
    }
}
} // namespace Platform::Amx
