#include "Platform/Amx/AbstractMachine.h"

#include <algorithm>
#include <limits>

namespace Platform::Amx
{
namespace
{
// Byte addresses are cells: the whole memory must be addressable by a positive cell.
constexpr int64_t kMaxMemoryCells = std::numeric_limits<Cell>::max() / kCellBytes;

int32_t ClampCells(int64_t cells)
{
    return int32_t(std::clamp<int64_t>(cells, 0, kMaxMemoryCells));
}

uint8_t PackedByte(Cell cell, int32_t position)
{
    return uint8_t(uint32_t(cell) >> (24 - 8 * position));
}
} // namespace

bool IsPackedString(const CellRange& range)
{
    return range.count > 0 && uint32_t(range.cells[0]) > kLargestUnpackedCell;
}

bool ReadString(const CellRange& range, std::string& text)
{
    text.clear();
    const bool packed = IsPackedString(range);
    for (int32_t i = 0; i < range.count; ++i)
    {
        const Cell cell = range.cells[i];
        if (!packed)
        {
            if (cell == 0)
                return true;
            text.push_back(char(uint8_t(cell)));
            continue;
        }
        for (int32_t b = 0; b < kCellBytes; ++b)
        {
            const uint8_t c = PackedByte(cell, b);
            if (c == 0)
                return true;
            text.push_back(char(c));
        }
    }
    text.clear();
    return false;
}

WriteResult WriteString(const CellRange& range, int32_t sizeCells, std::string_view text, bool packed)
{
    const int32_t room = std::min(sizeCells, range.count);
    if (room <= 0 || range.cells == nullptr)
        return WriteResult::NoRoom;
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // One cell (unpacked) or one byte (packed) of the room is the terminator's.
    const size_t fits = packed ? size_t(room) * kCellBytes - 1 : size_t(room) - 1;
    const bool cut = text.size() > fits;
    if (cut)
        text = text.substr(0, fits);
    Cell* out = range.cells;
    if (!packed)
    {
        for (const char c : text)
            *out++ = Cell(uint8_t(c));
        *out = 0;
    }
    else
    {
        const size_t cells = text.size() / kCellBytes + 1;
        for (size_t i = 0; i < cells; ++i)
        {
            uint32_t cell = 0;
            for (size_t b = 0; b < size_t(kCellBytes); ++b)
            {
                const size_t at = i * kCellBytes + b;
                const uint8_t c = at < text.size() ? uint8_t(text[at]) : 0;
                cell |= uint32_t(c) << (24 - 8 * b);
            }
            out[i] = Cell(cell);
        }
    }
    return cut ? WriteResult::Truncated : WriteResult::Written;
}

int32_t GetArgumentCount(const Cell* params)
{
    if (params == nullptr || params[0] <= 0)
        return 0;
    return params[0] / kCellBytes;
}

Machine::Machine(int32_t dataCells, int32_t heapStackCells)
{
    const int32_t data = ClampCells(dataCells);
    const int32_t total = ClampCells(int64_t(data) + std::max(heapStackCells, 0));
    m_Memory.assign(size_t(total), 0);
    m_HeapLow = data * kCellBytes;
    m_HeapTop = m_HeapLow;
    m_StackTop = total * kCellBytes;
    m_StackPointer = m_StackTop;
}

Error Machine::Translate(Cell address, CellRange& range)
{
    if (address < 0 || address % kCellBytes != 0)
        return Error::MemoryAccess;
    Cell end = 0;
    if (address < m_HeapTop)
        end = m_HeapTop;
    else if (address >= m_StackPointer && address < m_StackTop)
        end = m_StackTop;
    else
        return Error::MemoryAccess;
    range.cells = CellAt(address);
    range.count = (end - address) / kCellBytes;
    return Error::None;
}

Error Machine::ReadCell(Cell address, Cell& value)
{
    CellRange range;
    const Error error = Translate(address, range);
    if (error == Error::None)
        value = range.cells[0];
    return error;
}

Error Machine::WriteCell(Cell address, Cell value)
{
    CellRange range;
    const Error error = Translate(address, range);
    if (error == Error::None)
        range.cells[0] = value;
    return error;
}

bool Machine::Allot(int32_t cells, Cell& address)
{
    if (cells < 0 || cells > (m_StackPointer - m_HeapTop) / kCellBytes)
        return false;
    address = m_HeapTop;
    m_HeapTop += cells * kCellBytes;
    return true;
}

void Machine::ReleaseHeap(Cell address)
{
    if (address >= m_HeapLow && address < m_HeapTop && address % kCellBytes == 0)
        m_HeapTop = address;
}

bool Machine::Push(Cell value)
{
    if (m_StackPointer - m_HeapTop < kCellBytes)
        return false;
    m_StackPointer -= kCellBytes;
    *CellAt(m_StackPointer) = value;
    return true;
}

void Machine::Pop(int32_t cells)
{
    const int32_t held = (m_StackTop - m_StackPointer) / kCellBytes;
    m_StackPointer += std::clamp(cells, 0, held) * kCellBytes;
}

bool Machine::GetString(Cell address, std::string& text)
{
    CellRange range;
    if (Translate(address, range) != Error::None)
    {
        text.clear();
        return false;
    }
    return ReadString(range, text);
}

WriteResult Machine::SetString(Cell address, std::string_view text, bool packed, int32_t sizeCells)
{
    CellRange range;
    if (Translate(address, range) != Error::None)
        return WriteResult::NoRoom;
    return WriteString(range, sizeCells, text, packed);
}

Error Machine::CallNative(NativeFunction function, std::span<const Cell> arguments, Cell& result)
{
    result = 0;
    const int64_t cells = int64_t(arguments.size()) + 1;
    if (function == nullptr || cells > (m_StackPointer - m_HeapTop) / kCellBytes)
        return Error::MemoryAccess;
    for (size_t i = arguments.size(); i-- > 0;)
        Push(arguments[i]);
    Push(Cell(arguments.size()) * kCellBytes);
    const Cell frame = m_StackPointer;
    result = function(*this, CellAt(frame));
    // The native may not move the stack; the frame goes whatever it did.
    m_StackPointer = frame;
    Pop(int32_t(cells));
    return Error::None;
}
} // namespace Platform::Amx
