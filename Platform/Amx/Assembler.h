// The script assembler: turns assembly text into the bytes of a ".amx" program that the machine runs.
// The level scripts' compiler is external; tests and sample scripts are written in this text instead.
// The text is outside input: every fault is reported with its line and nothing is written.
//
//     ; a comment runs to the end of the line
//     .code                      instructions follow (the default)
//     main:  push.c 5            a label, then an instruction with its operands
//            sysreq.c print      a native by its name
//            retn
//     .data                      data follows
//     count: .cell 0, 1, count   cells: numbers, 'c', labels, label+4
//     name:  .string "hi"        one character a cell, then 0
//            .packed "hi"        four characters a cell, first in the high byte
//            .space 8            8 cells of 0
//     .public main               a code label becomes a public (tables are sorted by name)
//     .native print              a native the program calls
//     .pubvar count              a data label becomes a public variable
//     .library name, .tag name 7, .stack 2048 (heap and stack cells), .main label (entry point)
//     .file 0 "level.p", .line 12, .symbol "x" -4 1 1 (address, class, kind), .srange 1 3
//     casetbl default, 1, one, 2, two     (the pair count is counted for you)
// Operands may be separated by blanks alone, but "a -4" is one operand (a - 4): write "a, -4".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Amx
{
struct AssemblyResult
{
    bool ok = false;
    std::vector<uint8_t> image;
    int32_t line = 0;    // the line of the fault, 1-based
    std::string message; // "line N: ..." on a fault
};

// The stack and heap size, in cells, of a program without ".stack".
constexpr int32_t kDefaultStackCells = 2048;
// The most stack and heap cells ".stack" may ask for.
constexpr int32_t kMaxStackCells = 4 * 1024 * 1024;

AssemblyResult Assemble(std::string_view text);
} // namespace Platform::Amx
