// The abstract machine of the level scripts as the engine's native functions see it: memory in 32-bit
// cells, addressed by the script in bytes from the start of its data. The memory is laid out as
//     [0, heap low)           the data section
//     [heap low, heap top)    the heap, growing up
//     [stack pointer, top)    the stack, growing down towards the heap
// A script address is valid only inside the data and heap below the heap top, or inside the stack from
// the stack pointer to the top, and only on a cell boundary; everything else is a memory access error.
// Natives never touch memory except through Translate, so a bad address from a script cannot reach
// outside the machine. The interpreter itself comes with the scripting subsystem; this is the memory,
// the strings in both of the machine's forms and the calling convention of natives. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Amx
{
using Cell = int32_t;
constexpr int32_t kCellBytes = 4;

enum class Error : int32_t
{
    None = 0,
    MemoryAccess = 5, // the address lies outside the valid parts of the memory
};

// The cells from a translated address to the end of the part of memory that holds it.
struct CellRange
{
    Cell* cells = nullptr;
    int32_t count = 0;
};

// What a bounded string write did.
enum class WriteResult
{
    Written,   // the whole text and its terminator
    Truncated, // as much of the text as fits, always terminated
    NoRoom,    // not even the terminator fits: nothing written
};

// A text is packed when its first cell, read unsigned, is above the largest one-character cell.
constexpr uint32_t kLargestUnpackedCell = 0x00FFFFFF;
bool IsPackedString(const CellRange& range);

// Reads a zero-terminated text in either form: one character per cell (its low byte), or four
// characters to a cell, the first in the most significant byte. False, with text empty, when the text
// does not end inside the range.
bool ReadString(const CellRange& range, std::string& text);

// Writes the text (up to its first zero byte) with its terminator into at most sizeCells cells of the
// range. Unpacked: one character per cell, as 0 to 255, then a cell of 0. Packed: four characters to a
// cell, first in the most significant byte, zero bytes to the end of the last cell (a whole cell of 0
// when the length is a multiple of four). A text that does not fit is cut and still terminated.
WriteResult WriteString(const CellRange& range, int32_t sizeCells, std::string_view text, bool packed);

class Machine;

// A native function: params[0] is the number of argument bytes, the argument cells follow.
using NativeFunction = Cell (*)(Machine& machine, const Cell* params);
// One entry of a native table; a table ends with an entry whose name and function are both null.
struct NativeEntry
{
    const char* name;
    NativeFunction function;
};
// The number of argument cells of a call (0 for a negative or broken byte count).
int32_t GetArgumentCount(const Cell* params);

class Machine
{
public:
    // A zeroed data section of dataCells cells followed by heapStackCells cells shared by heap and stack.
    Machine(int32_t dataCells, int32_t heapStackCells);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Cell GetHeapLow() const { return m_HeapLow; }
    Cell GetHeapTop() const { return m_HeapTop; }
    Cell GetStackPointer() const { return m_StackPointer; }
    Cell GetStackTop() const { return m_StackTop; }

    // The cells from the address to the end of its part of memory; MemoryAccess (range untouched) for
    // an address outside the data and heap below the heap top and outside the stack, or off a cell
    // boundary.
    Error Translate(Cell address, CellRange& range);

    // Checked single cells, for loaders and tests.
    Error ReadCell(Cell address, Cell& value);
    Error WriteCell(Cell address, Cell value);

    // Heap cells for the script (or a test); false when the heap would meet the stack.
    bool Allot(int32_t cells, Cell& address);
    // Gives back the heap from the address (an address returned by Allot) upwards.
    void ReleaseHeap(Cell address);
    // False when the stack would meet the heap.
    bool Push(Cell value);
    void Pop(int32_t cells);

    // The script text at the address in either form; false (text empty) for a bad address or a text
    // that does not end inside its part of memory.
    bool GetString(Cell address, std::string& text);
    // The text at the address within sizeCells cells and the end of the address's part of memory;
    // NoRoom for a bad address.
    WriteResult SetString(Cell address, std::string_view text, bool packed, int32_t sizeCells);

    // Calls a native as the interpreter does: the arguments pushed last first, then their byte
    // count; the native sees them on the stack. MemoryAccess (result 0) when the stack has no room.
    Error CallNative(NativeFunction function, std::span<const Cell> arguments, Cell& result);

private:
    Cell* CellAt(Cell address) { return &m_Memory[size_t(address / kCellBytes)]; }

    std::vector<Cell> m_Memory;
    Cell m_HeapLow;
    Cell m_HeapTop;
    Cell m_StackPointer;
    Cell m_StackTop;
};
} // namespace Platform::Amx
