// The abstract machine of the level scripts: one compiled program (an Image) in a machine of its own,
// its natives bound by name, its public functions run on request, also re-entrantly from inside a native.
// Memory is in 32-bit cells, addressed by the script in bytes from the start of its data:
//     [0, heap low)           the data section
//     [heap low, heap top)    the heap, growing up
//     [stack pointer, top)    the stack, growing down towards the heap
// A script address is valid only inside the data and heap below the heap top, or inside the stack from
// the stack pointer to the top, and only on a cell boundary; everything else is a memory access error.
// The program is outside input: Init checks it whole before it can run, and every address, jump and
// stack movement is checked while it runs, so a bad program ends with an error, never reaches outside
// its machine, and a run can be bounded by an instruction budget. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Amx
{
using Cell = int32_t;
constexpr int32_t kCellBytes = 4;

// The machine's error numbers. A program's halt instruction ends a run with its operand as the error.
enum class Error : int32_t
{
    None = 0,
    Exit = 1,               // forced exit
    Stack = 3,              // stack and heap met (or the stack ran out of room)
    Bounds = 4,             // an array index out of its bounds
    MemoryAccess = 5,       // the address lies outside the valid parts of the memory
    InvalidInstruction = 6, // invalid opcode or operand, or a jump off an instruction
    StackLow = 7,           // the stack popped past its top
    HeapLow = 8,            // the heap released below its bottom
    Native = 10,            // a native failed, or none is bound at that index
    Divide = 11,            // divide by zero
    Memory = 16,            // not enough memory
    Format = 17,            // not a program of this machine, or a damaged one
    Version = 18,           // a file version this machine does not know
    NotFound = 19,          // no such function, or a native still unbound
    Index = 20,             // no public or native at that index
    Debug = 21,             // the debugger cannot run
    Init = 22,              // the machine holds no initialised program
    UserData = 23,          // no user-data slot for the tag
    Params = 25,            // bad arguments to a machine operation
    Budget = 27,            // the run used up its instruction budget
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
class Image;
struct InterpreterSteps;

// A native function: params[0] is the number of argument bytes, the argument cells follow. A native that
// reads more arguments than were pushed reads cells of the caller or, past the stack top, zeros: up to
// kArgumentPadCells of them are always there. Errors go through Machine::RaiseError.
using NativeFunction = Cell (*)(Machine& machine, const Cell* params);
constexpr int32_t kArgumentPadCells = 64;
// One entry of a native table; a table ends with an entry whose name and function are both null.
struct NativeEntry
{
    const char* name;
    NativeFunction function;
};
// The number of argument cells of a call (0 for a negative or broken byte count).
int32_t GetArgumentCount(const Cell* params);
// The argument (counted from 1), or the fallback when the script passed fewer.
inline Cell CellArg(const Cell* params, int32_t argument, Cell fallback = 0)
{
    return GetArgumentCount(params) >= argument ? params[argument] : fallback;
}

// Why the debug hook is called; the fields of DebugState tell the details.
enum class DebugCode : int32_t
{
    Init = 0,         // during Init, before the browse pass; answer 0 to switch debug mode on
    File = 1,         // curfile, dbgname (browse pass)
    Line = 2,         // curline, curfile; a non-zero answer ends the run with that error
    Symbol = 3,       // dbgaddr, dbgparam (class << 8 | kind), dbgname: globals in the browse pass, locals as declared
    ClearSymbols = 4, // the stack was released: locals below the stack pointer are gone
    Call = 5,         // dbgaddr: the code address entered (a public's entry too)
    Return = 6,       // dbgparam: the returned value
    Termination = 7,  // a run ended
    SymbolRange = 8,  // dbgaddr: dimension level, dbgparam: its length (after its symbol)
};

struct DebugState
{
    DebugCode dbgcode = DebugCode::Init;
    Cell curline = 0;
    Cell curfile = 0;
    Cell dbgaddr = 0;
    Cell dbgparam = 0;
    std::string dbgname;
};
using DebugHook = int32_t (*)(Machine& machine);

struct MemoryInfo
{
    int32_t codeBytes = 0;
    int32_t dataBytes = 0;
    int32_t stackHeapBytes = 0;
};

// One entry of the core natives' property list of a machine.
struct Property
{
    Cell id = 0;
    std::string name;
    Cell value = 0;
};

class Machine
{
public:
    static constexpr int32_t kExecMain = -1;
    static constexpr int32_t kUserDataSlots = 4;
    // Between heap top and stack pointer a run always leaves this many cells free.
    static constexpr int32_t kStackMarginCells = 16;
    // A budget above this (or none) is this one: more units than a run could pay in decades.
    static constexpr uint64_t kBudgetBound = uint64_t(1) << 62;
    // How deep runs may nest (a native running a public that calls a native that runs a public ...).
    static constexpr int32_t kMaxExecDepth = 64;

    // A machine without a program: Init gives it one.
    Machine();
    // A zeroed data section of dataCells cells followed by heapStackCells cells shared by heap and stack,
    // without a program (for natives run through CallNative).
    Machine(int32_t dataCells, int32_t heapStackCells);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Checks the program (Image::Read), then walks its code once (the browse pass, flag 0x4000 set):
    // every opcode and operand valid, every jump, call, public and the entry point on an instruction of
    // the code. Sends the debug hook's init notification first, then file and global symbol ones.
    // On an error the machine holds no program. The debug hook, user data and budget stay. Refused
    // (Init) while a run or a browse pass is under way, as from a native or the hook.
    Error Init(std::span<const uint8_t> bytes);
    Error Init(const Image& image);
    bool IsInitialised() const { return m_Initialised; }

    // Binds still-unbound natives of the program by exact name to the first entry of the table that has
    // it; number -1 reads the table to its end entry. 0 when no native is left unbound, else NotFound.
    Error Register(const NativeEntry* table, int32_t number);
    // Runs a public (kExecMain: the entry point) with the arguments, first argument first. The return
    // value lands in retval. Registers and frame come back as they were, also after an error.
    Error Exec(Cell& retval, int32_t index, std::span<const Cell> arguments = {});
    // Bounds every later outermost Exec (with all runs nested in it) to this many units, after which it
    // ends with Budget; 0 means no bound. A unit is a code cell run (an instruction and its operands);
    // push.r, movs, cmps and fill pay one more for every cell they touch, after the straight code before
    // them (one the budget left cannot pay for does nothing). A run is charged at its transfers of control,
    // so it may go one straight stretch of code past the bound before it ends. A budget above
    // kBudgetBound is kBudgetBound.
    void SetInstructionBudget(uint64_t instructions) { m_Budget = instructions; }
    // Whether the next Init runs common pairs and triples of instructions (a load and a compare, a
    // constant and its branch, a float native's call with its pushed count) as one step: the same
    // results, errors and budget either way, only fewer dispatches. On by default; kept across Init,
    // like the budget, so a test can run a program both ways.
    void SetFusedPairs(bool on) { m_FusePairs = on; }
    // The budget units the last outermost Exec paid.
    uint64_t GetInstructionsRun() const { return m_InstructionsRun; }
    // For natives: the run ends with this error when the native returns.
    void RaiseError(Error error) { m_RaisedError = error; }

    Error FindPublic(std::string_view name, int32_t& index) const;
    int32_t NumPublics() const { return int32_t(m_Publics.size()); }
    Error GetPublic(int32_t index, std::string& name) const;
    int32_t NumPubVars() const { return int32_t(m_PubVars.size()); }
    Error GetPubVar(int32_t index, std::string& name, Cell& address) const;
    int32_t NumNatives() const { return int32_t(m_NativeNames.size()); }
    Error GetNative(int32_t index, std::string& name) const;
    static int32_t NameLength() { return 20; }
    MemoryInfo MemInfo() const;
    // The data section (globals and statics) as it stands: MemInfo().dataBytes / 4 cells.
    std::span<Cell> DataCells() { return {m_Memory.data(), size_t(m_HeapLow / kCellBytes)}; }
    uint16_t Flags() const { return m_Flags; }
    // The header of the program (zeroed without one).
    int32_t GetCodeOffset() const { return m_CodeOffset; }
    int32_t GetDataOffset() const { return m_DataOffset; }

    // Up to four pointers of the host under tags of its own (0 is no tag).
    Error SetUserData(int32_t tag, void* data);
    Error GetUserData(int32_t tag, void*& data) const;

    // The hook gets every notification while debug mode is on (the init notification decides).
    void SetDebugHook(DebugHook hook) { m_DebugHook = hook; }
    // A muted hook is not called: every notification answers 0 at once, as a hook with nothing to show
    // would, so a debugger that is switched on but hidden costs a running script next to nothing. Kept
    // across Init, like the hook.
    void MuteDebugHook(bool muted) { m_DebugMuted = muted; }
    bool IsDebugHookMuted() const { return m_DebugMuted; }
    DebugState& Debug() { return m_Debug; }

    Cell GetHeapLow() const { return m_HeapLow; }
    Cell GetHeapTop() const { return m_HeapTop; }
    Cell GetStackPointer() const { return m_StackPointer; }
    Cell GetStackTop() const { return m_StackTop; }
    Cell GetFrame() const { return m_Frame; }

    // The cells from the address to the end of its part of memory; MemoryAccess (range untouched) for
    // an address outside the data and heap below the heap top and outside the stack, or off a cell
    // boundary.
    Error Translate(Cell address, CellRange& range);
    // The cell at the address, under the same rule.
    Error GetAddr(Cell address, Cell*& cell);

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

    // The number of characters of the text at the address; MemoryAccess for a bad address or a text that
    // does not end inside its part of memory.
    Error StrLen(Cell address, int32_t& length);
    // The script text at the address in either form; false (text empty) for a bad address or a text
    // that does not end inside its part of memory.
    bool GetString(Cell address, std::string& text);
    // The text at the address within sizeCells cells and the end of the address's part of memory;
    // NoRoom for a bad address.
    WriteResult SetString(Cell address, std::string_view text, bool packed, int32_t sizeCells);

    // Calls a native as the interpreter does: the arguments pushed last first, then their byte
    // count; the native sees them on the stack. MemoryAccess (result 0) when the stack has no room.
    Error CallNative(NativeFunction function, std::span<const Cell> arguments, Cell& result);

    // The core natives' properties of this machine.
    std::vector<Property>& Properties() { return m_Properties; }

private:
    // The interpreter's steps under the dispatch of one function per step.
    friend struct InterpreterSteps;

    // Resets a machine (keeps nothing; Init puts back what it keeps).
    Machine& operator=(Machine&&) = default;

    struct Registers
    {
        Cell pri, alt, frm, stk, hea, cip;
    };

    Cell* CellAt(Cell address) { return &m_Memory[size_t(address / kCellBytes)]; }
    void SetMemory(int32_t dataCells, int32_t heapStackCells);
    // Init's work on an image read and checked, with its code cells to become the machine's copy.
    Error Adopt(const Image& image, std::vector<Cell>&& code);
    // Checks the code and marks the first instruction of each fused pair (m_FusePairs).
    Error Browse();
    struct BrowseTarget
    {
        int64_t address;
        bool caseTable;
    };
    struct BrowseState
    {
        std::vector<BrowseTarget> targets;
        bool symbolNotified = false;
        std::vector<int64_t> sysreqs; // the cells of the sysreq.c instructions, for the float calls
    };
    // The checks of the instruction at cell i whose operands, jump target or length need them: its
    // operand count, or -1 for an invalid instruction.
    int64_t BrowseChecked(int64_t i, BrowseState& state);
    // After the pass: the float calls that end in the given sysreq.c instructions.
    void FindFloatCalls(const std::vector<int64_t>& sysreqs);
    int32_t Notify(DebugCode code);
    // Runs from m_Cip until the run's own return (retval: the primary register) or a halt (retval too)
    // or an error.
    Error Run(Cell& retval);
    Error CallNativeAt(int32_t index, Cell& pri, Cell stk);
    bool IsInstructionStart(Cell address) const;

    std::vector<Cell> m_Memory; // data, heap, stack, then kArgumentPadCells zeros
    Cell m_HeapLow = 0;
    Cell m_HeapTop = 0;
    Cell m_StackPointer = 0;
    Cell m_StackTop = 0;
    Cell m_Frame = 0;
    Cell m_Pri = 0;
    Cell m_Alt = 0;
    Cell m_Cip = 0;

    bool m_Initialised = false;
    // The program's code and one invalid opcode past its end; the first opcode of a fused pair holds the
    // pair's own number (past kOpcodeCount), every operand and the pair's second opcode stay as written.
    std::vector<Cell> m_Code;
    std::vector<uint8_t> m_Starts;         // per code cell: 1 where an instruction starts
    std::vector<Cell> m_InitialData;
    struct Public
    {
        Cell address;
        std::string name;
    };
    std::vector<Public> m_Publics;
    std::vector<Public> m_PubVars;
    std::vector<std::string> m_NativeNames;
    std::vector<NativeFunction> m_Natives; // null while unbound
    std::vector<uint8_t> m_NativeOperations; // FloatOperation of each bound native
    // The float calls the browse pass found: the cell of each one's first push, its native, the float
    // call's number and what the pass wrote there otherwise. Where the native bound is done in place
    // with the call's count of arguments, the cell holds the number (or its shape's step for the
    // operation, FloatCallStepFor) and in the bits above its low byte the operation; elsewhere what the
    // pass wrote.
    struct FloatCallSite
    {
        int32_t cell;
        int32_t native;
        int32_t step; // 0: a shape without a step of its own
        bool two;     // two arguments, else one
        Cell otherwise;
    };
    std::vector<FloatCallSite> m_FloatCalls;
    Cell m_EntryPoint = -1;
    uint16_t m_Flags = 0;
    int32_t m_CodeOffset = 0;
    int32_t m_DataOffset = 0;

    std::pair<int32_t, void*> m_UserData[kUserDataSlots] = {};
    DebugHook m_DebugHook = nullptr;
    bool m_DebugMode = false;
    bool m_DebugMuted = false;
    DebugState m_Debug;
    // Whether the symbol the run met last is a local one (its ranges follow it); out of the loop's registers.
    bool m_LocalSymbol = false;

    uint64_t m_Budget = 0;
    bool m_FusePairs = true;
    uint64_t m_BudgetLeft = 0;
    uint64_t m_InstructionsRun = 0;
    int32_t m_ExecDepth = 0;
    bool m_Browsing = false;
    Error m_RaisedError = Error::None;
    std::vector<Property> m_Properties;
};
} // namespace Platform::Amx
