/*
 * Runs compiled script programs inside a bounded cell memory and gives natives checked access to
 * that memory. Both Init overloads end in Adopt, which resets the machine, lays out data, heap and
 * stack, and lets Browse validate the code and rewrite some opcodes into fused steps before the
 * program counts as initialised. Register then binds natives and settles the float calls Browse
 * found, and Exec refuses to run while one of them is unbound. Heap top and stack pointer grow
 * towards each other in one vector, and Translate is the gate through which script addresses
 * become cell pointers. The debug hook is told of progress through Notify, which reports whatever
 * the caller has put in m_Debug.
 */
#include "Platform/Amx/AbstractMachine.h"

#include <array>
#include <bit>
#include <cstring>

#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/Image.h"
#include "Platform/Amx/FusedPairs.h"
#include "Platform/Amx/Opcodes.h"

#include <algorithm>
#include <limits>

namespace Platform::Amx
{
namespace
{
// Byte addresses are cells: the whole memory must be addressable by a positive cell.
constexpr int64_t kMaxMemoryCells = std::numeric_limits<Cell>::max() / kCellBytes;

// Takes 64 bits so that a sum of two cell counts can be passed without overflowing first; negative
// counts become 0. The upper limit, 536870911 cells, times 4 is 2147483644, which still fits a
// Cell.
int32_t ClampCells(int64_t cells)
{
    return int32_t(std::clamp<int64_t>(cells, 0, kMaxMemoryCells));
}

// Position 0 is the most significant byte: for 0x41424300, position 1 shifts by 16 and gives 0x42.
uint8_t PackedByte(Cell cell, int32_t position)
{
    return uint8_t(uint32_t(cell) >> (24 - 8 * position));
}
} // namespace

// Only the first cell decides the form. A packed "A" is 0x41000000, above the limit, while an
// unpacked one is 0x41. An empty text is a cell of 0 and so counts as unpacked, which reads the
// same either way.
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
            // The whole cell must be 0 to end an unpacked text; a non-zero cell whose low byte is
            // 0 still adds a character.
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
    // The range ran out before a terminator, so the characters gathered so far are dropped rather
    // than handed out as a text.
    text.clear();
    return false;
}

WriteResult WriteString(const CellRange& range, int32_t sizeCells, std::string_view text, bool packed)
{
    // The caller's size and the memory part's end both bound the write, so a script that
    // overstates its array size still cannot write past the range.
    const int32_t room = std::min(sizeCells, range.count);
    if (room <= 0 || range.cells == nullptr)
        return WriteResult::NoRoom;
    // find gives npos when there is no zero byte, and the min turns that into the full length.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // One cell (unpacked) or one byte (packed) of the room is the terminator's.
    const size_t fits = packed ? size_t(room) * kCellBytes - 1 : size_t(room) - 1;
    // With room for 3 cells, an unpacked text keeps 2 characters and a packed one 11.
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
        // The extra cell holds the terminator: 3 characters take 1 cell, 4 take 2 with the second
        // all zero. As the text is at most room * 4 - 1 bytes, this never exceeds room.
        const size_t cells = text.size() / kCellBytes + 1;
        for (size_t i = 0; i < cells; ++i)
        {
            uint32_t cell = 0;
            for (size_t b = 0; b < size_t(kCellBytes); ++b)
            {
                const size_t at = i * kCellBytes + b;
                // Positions past the text become zero bytes, which both terminate it and fill up
                // its last cell.
                const uint8_t c = at < text.size() ? uint8_t(text[at]) : 0;
                cell |= uint32_t(c) << (24 - 8 * b);
            }
            out[i] = Cell(cell);
        }
    }
    return cut ? WriteResult::Truncated : WriteResult::Written;
}

// A byte count of 8 means 2 arguments; a count that is no multiple of 4 is rounded down.
int32_t GetArgumentCount(const Cell* params)
{
    if (params == nullptr || params[0] <= 0)
        return 0;
    return params[0] / kCellBytes;
}

Machine::Machine()
{
    SetMemory(0, 0);
}

Machine::Machine(int32_t dataCells, int32_t heapStackCells)
{
    SetMemory(dataCells, heapStackCells);
}

// Replaces the whole memory, so pointers from Translate or CellAt die here. With 10 data and 20
// shared cells, heap low and heap top are 40, the stack top, stack pointer and frame are 120, and
// the vector holds 30 cells plus the pad. The pad lies above the stack top, where Translate
// refuses addresses.
void Machine::SetMemory(int32_t dataCells, int32_t heapStackCells)
{
    const int32_t data = ClampCells(dataCells);
    // The sum is made in 64 bits and clamped as a whole, so the stack top cannot overflow a Cell;
    // the data keeps its size and the shared part is what shrinks.
    const int32_t total = ClampCells(int64_t(data) + std::max(heapStackCells, 0));
    m_Memory.assign(size_t(total) + kArgumentPadCells, 0);
    m_HeapLow = data * kCellBytes;
    m_HeapTop = m_HeapLow;
    m_StackTop = total * kCellBytes;
    m_StackPointer = m_StackTop;
    m_Frame = m_StackTop;
    m_Pri = m_Alt = m_Cip = 0;
}

// The count runs to the end of the part, not of the object the script meant: with the heap top at
// 40, address 32 yields 2 cells. Data and heap form one part, so a range from the data reaches on
// into the heap. The gap between heap top and stack pointer belongs to neither.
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

// On an error the pointer is left as it was, so callers must look at the result first. The pointer
// stays usable only until the memory is laid out anew.
Error Machine::GetAddr(Cell address, Cell*& cell)
{
    CellRange range;
    const Error error = Translate(address, range);
    if (error == Error::None)
        cell = range.cells;
    return error;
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
    // Dividing the free bytes instead of multiplying the cells keeps a huge request from
    // overflowing. A request for 0 cells succeeds and returns the heap top.
    if (cells < 0 || cells > (m_StackPointer - m_HeapTop) / kCellBytes)
        return false;
    address = m_HeapTop;
    m_HeapTop += cells * kCellBytes;
    return true;
}

void Machine::ReleaseHeap(Cell address)
{
    // Addresses in the data section, at or above the heap top, or off a cell boundary are ignored,
    // so the heap can only shrink here and never below its bottom.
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

// Clamped to what the stack holds, so popping too much empties the stack instead of moving past
// its top; a negative count does nothing.
void Machine::Pop(int32_t cells)
{
    const int32_t held = (m_StackTop - m_StackPointer) / kCellBytes;
    m_StackPointer += std::clamp(cells, 0, held) * kCellBytes;
}

// Decodes the text into a temporary string to count it, so packed and unpacked texts both count
// characters, not cells. The length is 0 on failure.
Error Machine::StrLen(Cell address, int32_t& length)
{
    length = 0;
    std::string text;
    if (!GetString(address, text))
        return Error::MemoryAccess;
    length = int32_t(text.size());
    return Error::None;
}

bool Machine::GetString(Cell address, std::string& text)
{
    CellRange range;
    if (Translate(address, range) != Error::None)
    {
        // ReadString is not reached for a bad address, so the text has to be cleared here for the
        // caller to see it empty.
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
    // One cell more than the arguments, for the byte count on top of them. The room is checked for
    // all of them at once, which is why the results of the pushes below need no look.
    const int64_t cells = int64_t(arguments.size()) + 1;
    if (function == nullptr || cells > (m_StackPointer - m_HeapTop) / kCellBytes)
        return Error::MemoryAccess;
    // Pushed from the last to the first because the stack grows down: the byte count then lies
    // lowest, as params[0], with the first argument right above it as params[1].
    for (size_t i = arguments.size(); i-- > 0;)
        Push(arguments[i]);
    Push(Cell(arguments.size()) * kCellBytes);
    const Cell frame = m_StackPointer;
    result = function(*this, CellAt(frame));
    // The native may not move the stack; the frame goes whatever it did.
    m_StackPointer = frame;
    // Pops from the saved frame: for two arguments, 3 cells go, and the stack pointer is back
    // where it was before the call.
    Pop(int32_t(cells));
    return Error::None;
}
} // namespace Platform::Amx

namespace Platform::Amx
{
Error Machine::Init(std::span<const uint8_t> bytes)
{
    // Adopt makes the same test, but a failed read below resets the machine before Adopt is
    // reached, which would pull the code from under a run.
    if (m_ExecDepth > 0 || m_Browsing)
        return Error::Init;
    Image image;
    const Error error = image.Read(bytes);
    if (error != Error::None)
    {
        *this = Machine();
        return error;
    }
    // The image read here is the machine's own: its code becomes the machine's copy without a copy.
    std::vector<Cell> code = std::move(image.code);
    return Adopt(image, std::move(code));
}

Error Machine::Init(const Image& image)
{
    std::vector<Cell> code;
    // Room for the closing opcode that Adopt appends, so that the push there needs no second
    // allocation.
    code.reserve(image.code.size() + 1);
    code = image.code;
    return Adopt(image, std::move(code));
}

// Takes over the code and copies the rest of the image. The order matters: the size checks come
// before the memory is laid out, and the native tables are sized before Browse, which checks
// sysreq.c operands against them. The machine counts as initialised only at the very end.
Error Machine::Adopt(const Image& image, std::vector<Cell>&& code)
{
    // The running code and memory may not change under a run or a browse pass (a native or the hook
    // calling Init).
    if (m_ExecDepth > 0 || m_Browsing)
        return Error::Init;
    // The assignment below resets every member, so what belongs to the host rather than to the
    // program is carried over by hand. A new setting that should survive Init must be saved here
    // and put back in both places.
    const DebugHook hook = m_DebugHook;
    const bool muted = m_DebugMuted;
    const auto userData = std::to_array(m_UserData);
    const uint64_t budget = m_Budget;
    const bool fuse = m_FusePairs;
    *this = Machine();
    m_DebugHook = hook;
    m_DebugMuted = muted;
    std::copy(userData.begin(), userData.end(), m_UserData);
    m_Budget = budget;
    m_FusePairs = fuse;

    const Header& h = image.header;
    // Subtracted in 64 bits, so odd header values cannot wrap into a plausible size.
    const int64_t stackHeap = int64_t(h.stp) - h.hea;
    const int64_t total = int64_t(code.size() + image.data.size()) * kCellBytes + stackHeap;
    if (stackHeap < 0 || stackHeap % kCellBytes != 0)
        return Error::Format;
    if (total > kMaxMemoryBytes)
        return Error::Memory;
    SetMemory(int32_t(image.data.size()), int32_t(stackHeap / kCellBytes));
    std::copy(image.data.begin(), image.data.end(), m_Memory.begin());
    m_Code = std::move(code);
    m_Code.push_back(0); // running off the end meets an invalid opcode
    m_Flags = h.flags;
    m_CodeOffset = h.cod;
    m_DataOffset = h.dat;
    m_EntryPoint = h.cip;
    // The order of the image is kept: a position in this list is the index that FindPublic returns
    // and Exec takes.
    for (const Record& record : image.publics)
        m_Publics.push_back({record.address, record.name});
    for (const Record& record : image.pubvars)
        m_PubVars.push_back({record.address, record.name});
    for (const Record& record : image.natives)
        m_NativeNames.push_back(record.name);
    // These two lists run parallel to m_NativeNames and share its index with the operand of
    // sysreq.c.
    m_Natives.assign(m_NativeNames.size(), nullptr);
    m_NativeOperations.assign(m_NativeNames.size(), uint8_t(FloatOperation::None));

    // Set before the init notification, so that a hook calling Init from it is refused as well.
    m_Browsing = true;
    if (m_DebugHook != nullptr)
    {
        // Notify stays silent outside debug mode, so the mode is on for this one question and then
        // follows the answer. A muted hook answers 0, which leaves debug mode on and lets it be
        // unmuted later.
        m_DebugMode = true;
        const bool on = Notify(DebugCode::Init) == 0;
        m_DebugMode = on;
        m_Flags = uint16_t(on ? (m_Flags | kFlagDebug) : (m_Flags & ~kFlagDebug));
    }
    // The flag is visible through Flags() only during the pass, so a hook can tell these
    // notifications from those of a run.
    m_Flags |= kFlagBrowse;
    Error error = Browse();
    m_Flags &= uint16_t(~kFlagBrowse);
    m_Browsing = false;
    const auto startsCode = [this](Cell address) { return IsInstructionStart(address); };
    // A negative entry point means the program has none: it is accepted here, and Exec reports
    // Index when asked for it. Publics get no such exception.
    if (error == Error::None && m_EntryPoint >= 0 && !startsCode(m_EntryPoint))
        error = Error::InvalidInstruction;
    for (const Public& entry : m_Publics)
        if (error == Error::None && !startsCode(entry.address))
            error = Error::InvalidInstruction;
    if (error != Error::None)
    {
        *this = Machine();
        m_DebugHook = hook;
        m_DebugMuted = muted;
        std::copy(userData.begin(), userData.end(), m_UserData);
        m_Budget = budget;
        m_FusePairs = fuse;
        return error;
    }
    m_Initialised = true;
    return Error::None;
}

// Needs the marks that Browse makes. Address 12 looks up cell 3; an operand cell, the closing
// opcode and anything beyond it are no starts.
bool Machine::IsInstructionStart(Cell address) const
{
    if (address < 0 || address % kCellBytes != 0)
        return false;
    const size_t index = size_t(address / kCellBytes);
    return index < m_Starts.size() && m_Starts[index] != 0;
}

namespace
{
// The name of a file or symbol record: bytes in the code cells, zero-ended within them.
bool ReadCodeName(const Cell* cells, int32_t count, std::string& name)
{
    name.clear();
    for (int32_t i = 0; i < count; ++i)
        for (int32_t b = 0; b < kCellBytes; ++b)
        {
            // The first character sits in the least significant byte, the reverse of PackedByte: a
            // cell of 0x00434241 reads "ABC".
            const char c = char(uint8_t(uint32_t(cells[i]) >> (8 * b)));
            if (c == '\0')
                return true;
            name.push_back(c);
        }
    return false;
}

// Compared with the symbol operand shifted right by 8: 0x0109 gives 1, a local symbol.
constexpr Cell kLocalSymbolClass = 1;

// Per opcode, what the browse pass needs on its common road: the operand count, or that the instruction
// has operands to check, a jump target or a length of its own (the pass's switch).
constexpr uint8_t kBrowseOperandBits = 0x03;
// Lies outside the operand bits, so one byte can hold either a plain count or this mark.
constexpr uint8_t kBrowseChecked = 0x80;

// An opcode that needs more than its length checked must be listed here or have an operand kind
// other than Value; otherwise Browse steps over it without calling BrowseChecked, and a case added
// there is never reached.
bool IsBrowseChecked(Opcode opcode)
{
    switch (opcode)
    {
    case Opcode::Lctrl:
    case Opcode::Sctrl:
    case Opcode::LodbI:
    case Opcode::StrbI:
    case Opcode::Stack:
    case Opcode::Heap:
    case Opcode::Movs:
    case Opcode::Cmps:
    case Opcode::Fill:
    case Opcode::SysreqC:
    case Opcode::Jrel:
    case Opcode::Switch:
    case Opcode::Casetbl:
    case Opcode::File:
    case Opcode::Symbol:
    case Opcode::Srange:
        return true;
    default:
        return GetOperandKind(opcode) != OperandKind::Value || kOpcodes[size_t(opcode)].operands == kVariableOperands;
    }
}

// Built once, at the first call. Entry 0 stays 0, but Browse refuses opcode 0 before looking it
// up. A fixed count above 3 would not survive the mask kBrowseOperandBits, so such an opcode has
// to be a checked one.
const std::array<uint8_t, kOpcodeCount>& BrowseSteps()
{
    static const auto steps = [] {
        std::array<uint8_t, kOpcodeCount> table{};
        for (int32_t op = 1; op < kOpcodeCount; ++op)
        {
            const int32_t operands = kOpcodes[op].operands;
            table[size_t(op)] = IsBrowseChecked(Opcode(op)) ? kBrowseChecked : uint8_t(operands);
        }
        return table;
    }();
    return steps;
}
} // namespace

// One forward pass marks the instruction starts, checks the operands and fuses neighbours; jump
// targets are only gathered and are checked after it, when all starts are known. Fusing writes
// only to cells before the current one, so the pass itself still reads every opcode as the program
// has it.
Error Machine::Browse()
{
    // Leaves out the closing opcode Adopt appended, so an instruction whose operands would reach
    // into it is refused.
    const int64_t size = int64_t(m_Code.size()) - 1;
    const Cell* code = m_Code.data();
    m_Starts.assign(size_t(size), 0);
    // Locals the loop keeps in registers: a store to a byte of m_Starts could otherwise be any member.
    uint8_t* const starts = m_Starts.data();
    Cell* const own = m_Code.data();
    const bool fuse = m_FusePairs;
    BrowseState state;
    // The instruction before and its row of the pair table, unless it is the second of a pair already.
    int64_t pairStart = -1;
    uint8_t pairRow = 0;
    // The pair made at the instruction before and its row of the triple table (0: none to grow).
    int64_t tripleStart = -1;
    uint8_t tripleRow = 0;
    const std::array<uint8_t, kOpcodeCount>& steps = BrowseSteps();
    for (int64_t i = 0; i < size;)
    {
        const Cell op = code[i];
        // 0, negative and past the last opcode in one test.
        if (uint32_t(op) - 1u >= uint32_t(kOpcodeCount - 1))
            return Error::InvalidInstruction;
        starts[size_t(i)] = 1;
        const uint8_t step = steps[size_t(op)];
        const int64_t operands =
            (step & kBrowseChecked) == 0 ? int64_t(step & kBrowseOperandBits) : BrowseChecked(i, state);
        if (operands < 0 || i + 1 + operands > size)
            return Error::InvalidInstruction;
        if (fuse)
        {
            // A pair just made grows into a triple; the third may start a pair of its own.
            int16_t triple = tripleRow != 0 ? kTripleOf[tripleRow][size_t(op)] : int16_t(0);
            // The counted loop's end only where the counter stepped is the one read back.
            if (triple == kFusedDecSLoadSPriJnz && code[tripleStart + 1] != code[tripleStart + 3])
                triple = 0;
            int16_t fused = 0;
            // A triple leaves fused at 0, so the growth ends there and its third instruction
            // becomes a candidate for a new pair: in A B C D, with A B C made a triple, C D may
            // still pair up.
            if (triple != 0)
                own[size_t(tripleStart)] = triple;
            else if (pairRow != 0)
                fused = kFusedOf[pairRow][size_t(op)];
            if (fused != 0)
            {
                // Only the first cell changes. The second opcode and its start mark stay, so a
                // jump to the second instruction runs it on its own.
                own[size_t(pairStart)] = fused;
                tripleStart = pairStart;
                // Pair numbers begin at kFusedBefore + 1, which maps to row 0 of the table.
                tripleRow = kTripleRow[size_t(fused - kFusedBefore - 1)];
            }
            else
                tripleRow = 0;
            // The second instruction of a pair gets row 0 and cannot start another one, which
            // keeps pairs from overlapping.
            pairRow = fused != 0 ? 0 : kPairRow[size_t(op)];
            pairStart = i;
        }
        // A branch, not an addition: the processor predicts the common length and reads on ahead, where
        // the sum would make every instruction wait for the two reads that gave the one before it.
        if (operands == 1) [[likely]]
            i += 2;
        else if (operands == 0)
            i += 1;
        else
            i += 1 + operands;
    }
    // Has to wait for the end of the pass: it looks at the stack instruction behind each sysreq.c
    // and at the pairs made in front of it.
    if (!state.sysreqs.empty())
        FindFloatCalls(state.sysreqs);
    for (const BrowseTarget& target : state.targets)
    {
        // The targets are 64-bit because a relative jump can add up to more than a Cell holds; the
        // range is tested before the cast that would cut it.
        if (target.address < 0 || target.address > std::numeric_limits<Cell>::max() ||
            !IsInstructionStart(Cell(target.address)))
            return Error::InvalidInstruction;
        if (target.caseTable && code[target.address / kCellBytes] != Cell(Opcode::Casetbl))
            return Error::InvalidInstruction;
    }
    return Error::None;
}

// Runs before the instruction is accepted, so it checks for itself that the operands lie within
// the code before reading them. Along the way it records jump targets and sysreq.c cells in the
// state and sends the file and symbol notifications.
int64_t Machine::BrowseChecked(int64_t i, BrowseState& state)
{
    const int64_t size = int64_t(m_Code.size()) - 1;
    const Cell* code = m_Code.data();
    std::vector<BrowseTarget>& targets = state.targets;
    const Opcode opcode = Opcode(code[i]);
    int64_t operands = kOpcodes[size_t(opcode)].operands;
    if (operands == kVariableOperands)
    {
        if (i + 1 >= size)
            return -1;
        const Cell first = code[i + 1];
        if (opcode == Opcode::Casetbl)
        {
            if (first < 0)
                return -1;
            // A table of 3 cases has 8 operands: the count, a cell followed by a target for the
            // cases without a record of their own being arg[1], and two cells per case.
            operands = 2 + 2 * int64_t(first);
        }
        else
        {
            // The byte count must cover the fixed cells and at least one cell of name: 8 for a
            // file, one number and one name cell, and 12 for the others, with two fixed cells. A
            // count of 12 makes 4 operands, as the count cell comes on top.
            const int32_t least = opcode == Opcode::File ? 2 * kCellBytes : 3 * kCellBytes;
            if (first < least || first % kCellBytes != 0)
                return -1;
            operands = 1 + first / kCellBytes;
        }
    }
    // Refuses counts that reach past the code before arg is read below, which also bounds the loop
    // over the case table.
    if (i + 1 + operands > size)
        return -1;
    const Cell* arg = code + i + 1;
    // The byte address behind this instruction, from which jrel counts: at cell 10 with one
    // operand it is 48, so an operand of -8 leads to 40, the jump itself.
    const int64_t next = (i + 1 + operands) * kCellBytes;
    switch (opcode)
    {
    case Opcode::Lctrl:
        if (arg[0] < 0 || arg[0] > 6)
            return -1;
        break;
    case Opcode::Sctrl:
        // Narrower than lctrl: 0, 1 and 3 are accepted there but not here.
        if (arg[0] != 2 && arg[0] != 4 && arg[0] != 5 && arg[0] != 6)
            return -1;
        break;
    case Opcode::LodbI:
    case Opcode::StrbI:
        if (arg[0] != 1 && arg[0] != 2 && arg[0] != 4)
            return -1;
        break;
    case Opcode::Stack:
    case Opcode::Heap:
        // Negative amounts pass, since both directions are valid; what matters is that stack and
        // heap stay on cell boundaries.
        if (arg[0] % kCellBytes != 0)
            return -1;
        break;
    case Opcode::Movs:
    case Opcode::Cmps:
    case Opcode::Fill:
        // Only fill must cover whole cells; movs and cmps may take any byte count from 0 up.
        if (arg[0] < 0 || (opcode == Opcode::Fill && arg[0] % kCellBytes != 0))
            return -1;
        break;
    case Opcode::SysreqC:
        // Register later uses this operand as an index without another check, so the range test
        // here is what keeps that lookup inside the list.
        if (arg[0] < 0 || arg[0] >= int32_t(m_Natives.size()))
            return -1;
        if (m_FusePairs)
            state.sysreqs.push_back(i);
        break;
    case Opcode::Jrel:
        targets.push_back({next + arg[0], false});
        break;
    case Opcode::Switch:
        targets.push_back({arg[0], true});
        break;
    case Opcode::Casetbl:
        targets.push_back({arg[1], false});
        // The targets are every second cell from arg[3]: with 3 cases, arg[3], arg[5] and arg[7].
        for (int64_t c = 0; c < arg[0]; ++c)
            targets.push_back({arg[3 + 2 * c], false});
        break;
    case Opcode::File:
        if (!ReadCodeName(arg + 2, arg[0] / kCellBytes - 1, m_Debug.dbgname))
            return -1;
        m_Debug.curfile = arg[1];
        Notify(DebugCode::File);
        break;
    case Opcode::Symbol:
        if (!ReadCodeName(arg + 3, arg[0] / kCellBytes - 2, m_Debug.dbgname))
            return -1;
        // Remembered across instructions, because the srange instructions that follow describe
        // this symbol and must be reported or skipped along with it.
        state.symbolNotified = (arg[2] >> 8) != kLocalSymbolClass;
        if (state.symbolNotified)
        {
            m_Debug.dbgaddr = arg[1];
            m_Debug.dbgparam = arg[2];
            Notify(DebugCode::Symbol);
        }
        break;
    case Opcode::Srange:
        if (state.symbolNotified)
        {
            m_Debug.dbgaddr = arg[0];
            m_Debug.dbgparam = arg[1];
            Notify(DebugCode::SymbolRange);
        }
        break;
    default:
        if (GetOperandKind(opcode) == OperandKind::CodeAddress)
            targets.push_back({arg[0], false});
        break;
    }
    return operands;
}

// Matches backwards from each sysreq.c: one or two pushes, push.c with the byte count, the call,
// then the stack step. Opcodes are compared through WrittenOpcode because Browse may already have
// put pair numbers into these cells. Matches are only recorded here; Register decides whether they
// run as one step.
void Machine::FindFloatCalls(const std::vector<int64_t>& sysreqs)
{
    const int64_t size = int64_t(m_Code.size()) - 1;
    Cell* const code = m_Code.data();
    const uint8_t* const starts = m_Starts.data();
    const auto written = [&](int64_t at) { return WrittenOpcode(code[at]); };
    // The instruction that ends at cell `end` (-1: none, or one of a variable length).
    const auto before = [&](int64_t end) -> int64_t {
        // The nearest start within 3 cells is the only candidate, so instructions of up to 2
        // operands are found. Its length must end exactly at the given cell.
        for (int64_t at = end - 1; at >= 0 && at >= end - 3; --at)
            if (starts[at] != 0)
            {
                const int32_t operands = kOpcodes[size_t(written(at))].operands;
                return operands != kVariableOperands && at + 1 + operands == end ? at : -1;
            }
        return -1;
    };
    // The pushes of a float call end in "push.c" of their byte count, "sysreq.c" and the "stack" step
    // that drops them with the count: all of them instructions the pass checked.
    for (const int64_t sysreq : sysreqs)
    {
        const int64_t count = sysreq - 2;
        if (count < 0 || sysreq + 4 > size || starts[count] == 0 || written(count) != int32_t(Opcode::PushC) ||
            starts[sysreq + 2] == 0 || written(sysreq + 2) != int32_t(Opcode::Stack))
            continue;
        const Cell bytes = code[count + 1];
        // The stack step must drop one cell more than the arguments, for the count itself: 8 bytes
        // of arguments need an operand of 12.
        if ((bytes != kCellBytes && bytes != 2 * kCellBytes) || code[sysreq + 3] != bytes + kCellBytes)
            continue;
        const bool two = bytes == 2 * kCellBytes;
        const int64_t last = before(count);
        // With a single argument, first and last are the same push.
        const int64_t first = two && last >= 0 ? before(last) : last;
        if (first < 0)
            continue;
        const uint8_t firstKind = kFloatPushKind[size_t(written(first))];
        const uint8_t lastKind = kFloatPushKind[size_t(written(last))];
        const int16_t step = firstKind == 0 || lastKind == 0 ? int16_t(0) : kFloatCallOf[firstKind][two ? lastKind : 0];
        if (step == 0)
            continue;
        // A float call outweighs a pair with the instruction before it, whose push it starts with (the
        // pair stays unmade even when the call's native turns out to be another).
        if (const int64_t pair = before(first);
            pair >= 0 && code[pair] > kFusedBefore && code[pair] < kPairsEnd && kPairRow[size_t(written(pair))] != 0 &&
            kFusedOf[kPairRow[size_t(written(pair))]][size_t(written(first))] == code[pair])
            code[pair] = written(pair);
        // The cell's present content is kept, possibly a pair number of its own, so that Register
        // can put it back when the call is not done in place.
        m_FloatCalls.push_back({int32_t(first), code[sysreq + 1], step, two, code[first]});
    }
}

// Callers fill the fields of m_Debug first, as the hook gets nothing but the machine. Without a
// call the answer is 0, the same as from a hook that has no objection.
int32_t Machine::Notify(DebugCode code)
{
    if (!m_DebugMode || m_DebugMuted || m_DebugHook == nullptr)
        return 0;
    m_Debug.dbgcode = code;
    return m_DebugHook(*this);
}

// Can be called several times with different tables: natives already bound keep their function,
// and the result tells whether any is still missing. A number of 0 binds nothing and only reports
// that.
Error Machine::Register(const NativeEntry* table, int32_t number)
{
    if (table == nullptr || number < -1)
        return Error::Params;
    bool unbound = false;
    for (size_t n = 0; n < m_Natives.size(); ++n)
    {
        if (m_Natives[n] != nullptr)
            continue;
        for (int32_t i = 0; number == -1 || i < number; ++i)
        {
            const NativeEntry& entry = table[i];
            // Only an open-ended table stops here; with a given number, an entry of nulls is
            // skipped and the search goes on.
            if (number == -1 && entry.name == nullptr && entry.function == nullptr)
                break;
            if (entry.name != nullptr && entry.function != nullptr && m_NativeNames[n] == entry.name)
            {
                m_Natives[n] = entry.function;
                m_NativeOperations[n] = uint8_t(GetFloatOperation(entry.function));
                break;
            }
        }
        unbound = unbound || m_Natives[n] == nullptr;
    }
    // A float call runs as one step when its native is done in place with its count of arguments; under
    // a debug hook its instructions run one by one, each telling the hook what it does.
    for (const FloatCallSite& site : m_FloatCalls)
    {
        // An unbound native still has the operation None from Adopt, so its calls keep running
        // instruction by instruction.
        const auto operation = FloatOperation(m_NativeOperations[size_t(site.native)]);
        const bool done = !m_DebugMode && operation != FloatOperation::None &&
                          GetFloatArguments(operation) == (site.two ? 2 : 1);
        // Written anew for every site on each call, from the recorded step or content and never
        // from the cell itself, so repeated calls do not build on one another.
        m_Code[size_t(site.cell)] =
            done ? Cell(site.two ? FloatCallStepFor(site.step, operation) : site.step) | Cell(operation) << 8
                 : site.otherwise;
    }
    return unbound ? Error::NotFound : Error::None;
}

// Runs nest on one stack: each call pushes its own frame below the present stack pointer and puts
// the registers back afterwards, so a native can run a public in the middle of a run.
Error Machine::Exec(Cell& retval, int32_t index, std::span<const Cell> arguments)
{
    if (!m_Initialised)
        return Error::Init;
    for (const NativeFunction native : m_Natives)
        if (native == nullptr)
            return Error::NotFound;
    Cell address = m_EntryPoint;
    if (index != kExecMain)
    {
        if (index < 0 || index >= int32_t(m_Publics.size()))
            return Error::Index;
        address = m_Publics[size_t(index)].address;
    }
    if (address < 0)
        return Error::Index;
    if (m_ExecDepth >= kMaxExecDepth)
        return Error::Stack;
    // The arguments, their byte count and the return address.
    const int64_t cells = int64_t(arguments.size()) + 2;
    // Checked in 64 bits and for all cells together, so the pushes below cannot fail. With two
    // arguments, 4 cells and the margin of 16 make 80 bytes that must be free.
    if (int64_t(m_StackPointer) - cells * kCellBytes < int64_t(m_HeapTop) + kStackMarginCells * kCellBytes)
        return Error::Stack;

    const Registers saved{m_Pri, m_Alt, m_Frame, m_StackPointer, m_HeapTop, m_Cip};
    // Only the outermost run fills the budget; nested runs draw on what is left of it, so a native
    // cannot gain units by running publics.
    if (m_ExecDepth == 0)
        m_BudgetLeft = m_Budget != 0 ? std::min(m_Budget, kBudgetBound) : kBudgetBound;
    const uint64_t budgetAtStart = m_BudgetLeft;
    for (size_t i = arguments.size(); i-- > 0;)
        Push(arguments[i]);
    Push(Cell(arguments.size()) * kCellBytes);
    Push(0); // returning to address 0 ends the run
    m_Cip = address;
    m_Debug.dbgaddr = address;
    // Counted from before the first notification: the hook may not replace the program either.
    ++m_ExecDepth;
    Notify(DebugCode::Call);
    const Error error = Run(retval);
    Notify(DebugCode::Termination);
    --m_ExecDepth;
    // Restoring the heap top also releases heap cells the run allotted and kept, so addresses it
    // leaves in them are not valid afterwards.
    m_Pri = saved.pri;
    m_Alt = saved.alt;
    m_Frame = saved.frm;
    m_StackPointer = saved.stk;
    m_HeapTop = saved.hea;
    m_Cip = saved.cip;
    if (m_ExecDepth == 0)
        m_InstructionsRun = budgetAtStart - m_BudgetLeft;
    return error;
}

// The first public of that name wins. The index of a failed search equals kExecMain, so check the
// error before passing it to Exec, which would run the entry point.
Error Machine::FindPublic(std::string_view name, int32_t& index) const
{
    for (size_t i = 0; i < m_Publics.size(); ++i)
        if (m_Publics[i].name == name)
        {
            index = int32_t(i);
            return Error::None;
        }
    index = -1;
    return Error::NotFound;
}

Error Machine::GetPublic(int32_t index, std::string& name) const
{
    if (index < 0 || index >= int32_t(m_Publics.size()))
        return Error::Index;
    name = m_Publics[size_t(index)].name;
    return Error::None;
}

Error Machine::GetPubVar(int32_t index, std::string& name, Cell& address) const
{
    if (index < 0 || index >= int32_t(m_PubVars.size()))
        return Error::Index;
    name = m_PubVars[size_t(index)].name;
    address = m_PubVars[size_t(index)].address;
    return Error::None;
}

Error Machine::GetNative(int32_t index, std::string& name) const
{
    if (index < 0 || index >= int32_t(m_NativeNames.size()))
        return Error::Index;
    name = m_NativeNames[size_t(index)];
    return Error::None;
}

MemoryInfo Machine::MemInfo() const
{
    MemoryInfo info;
    // Leaves out the closing opcode. Fusing changes cells in place, so the size matches the
    // program as loaded.
    info.codeBytes = int32_t(m_Code.empty() ? 0 : m_Code.size() - 1) * kCellBytes;
    info.dataBytes = m_HeapLow;
    info.stackHeapBytes = m_StackTop - m_HeapLow;
    return info;
}

// The existing tag is looked for before a free slot, so a tag never takes up two. Only the pointer
// is stored, and a null pointer does not free the slot: its tag stays. With all four slots taken,
// a new tag fails.
Error Machine::SetUserData(int32_t tag, void* data)
{
    if (tag == 0)
        return Error::UserData;
    for (auto& slot : m_UserData)
        if (slot.first == tag)
        {
            slot.second = data;
            return Error::None;
        }
    for (auto& slot : m_UserData)
        if (slot.first == 0)
        {
            slot = {tag, data};
            return Error::None;
        }
    return Error::UserData;
}

Error Machine::GetUserData(int32_t tag, void*& data) const
{
    for (const auto& slot : m_UserData)
        if (tag != 0 && slot.first == tag)
        {
            data = slot.second;
            return Error::None;
        }
    data = nullptr;
    return Error::UserData;
}
} // namespace Platform::Amx
