#include "Platform/Amx/CoreNatives.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Platform::Amx
{
namespace
{
// The fixed-seed generator used while the host has installed no source (xorshift32).
constexpr uint32_t kFixedSeed = 0x2545F491u;
uint32_t g_FixedState = kFixedSeed;
RandomSource g_RandomSource = nullptr;
void* g_RandomContext = nullptr;

uint32_t DrawFixed()
{
    uint32_t x = g_FixedState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_FixedState = x;
    return x;
}

std::string TextArg(Machine& machine, const Cell* params, int32_t argument)
{
    std::string text;
    if (GetArgumentCount(params) >= argument)
        machine.GetString(params[argument], text);
    return text;
}

// The address of the calling function's argument (arguments are passed by reference to these natives).
bool CallerArgument(Machine& machine, Cell argument, Cell index, Cell& address)
{
    Cell bytes = 0;
    const Cell frame = machine.GetFrame();
    if (machine.ReadCell(Cell(uint32_t(frame) + 8), bytes) != Error::None || argument < 0 ||
        argument >= bytes / kCellBytes)
        return false;
    Cell reference = 0;
    if (machine.ReadCell(Cell(uint32_t(frame) + 12 + uint32_t(argument) * kCellBytes), reference) != Error::None)
        return false;
    address = Cell(uint32_t(reference) + uint32_t(index) * kCellBytes);
    return true;
}

// numargs()
Cell NativeNumArgs(Machine& machine, const Cell*)
{
    Cell bytes = 0;
    if (machine.ReadCell(Cell(uint32_t(machine.GetFrame()) + 8), bytes) != Error::None || bytes < 0)
        return 0;
    return bytes / kCellBytes;
}

// getarg(arg, index=0): 0 for an argument or index the call does not have.
Cell NativeGetArg(Machine& machine, const Cell* params)
{
    Cell address = 0;
    Cell value = 0;
    if (!CallerArgument(machine, CellArg(params, 1), CellArg(params, 2), address) ||
        machine.ReadCell(address, value) != Error::None)
        return 0;
    return value;
}

// setarg(arg, index=0, value): 1 when written.
Cell NativeSetArg(Machine& machine, const Cell* params)
{
    Cell address = 0;
    if (!CallerArgument(machine, CellArg(params, 1), CellArg(params, 2), address))
        return 0;
    return machine.WriteCell(address, CellArg(params, 3)) == Error::None ? 1 : 0;
}

// heapspace(): the bytes left between heap and stack.
Cell NativeHeapSpace(Machine& machine, const Cell*)
{
    return machine.GetStackPointer() - machine.GetHeapTop();
}

// funcidx(const name[]): the public's index, -1 when there is none.
Cell NativeFuncIdx(Machine& machine, const Cell* params)
{
    int32_t index = -1;
    machine.FindPublic(TextArg(machine, params, 1), index);
    return index;
}

// strlen(const string[])
Cell NativeStrLen(Machine& machine, const Cell* params)
{
    int32_t length = 0;
    machine.StrLen(CellArg(params, 1), length);
    return length;
}

// strpack(dest[], const source[]) and strunpack: the copy stops at the end of the destination's memory.
Cell CopyString(Machine& machine, const Cell* params, bool packed)
{
    const std::string text = TextArg(machine, params, 2);
    CellRange range;
    if (machine.Translate(CellArg(params, 1), range) != Error::None)
        return 0;
    return WriteString(range, range.count, text, packed) == WriteResult::NoRoom ? 0 : 1;
}

Cell NativeStrPack(Machine& machine, const Cell* params)
{
    return CopyString(machine, params, true);
}

Cell NativeStrUnpack(Machine& machine, const Cell* params)
{
    return CopyString(machine, params, false);
}

// swapchars(c): the cell's bytes in reverse order.
Cell NativeSwapChars(Machine&, const Cell* params)
{
    const uint32_t c = uint32_t(CellArg(params, 1));
    return Cell((c >> 24) | ((c >> 8) & 0xFF00u) | ((c << 8) & 0xFF0000u) | (c << 24));
}

// tolower(c), toupper(c): ASCII letters only, whatever the process locale.
Cell NativeToLower(Machine&, const Cell* params)
{
    const Cell c = CellArg(params, 1);
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

Cell NativeToUpper(Machine&, const Cell* params)
{
    const Cell c = CellArg(params, 1);
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// random(max): 0 to max - 1; 0 for a max below 1.
Cell NativeRandom(Machine&, const Cell* params)
{
    const Cell bound = CellArg(params, 1);
    const uint32_t draw = g_RandomSource != nullptr ? g_RandomSource(g_RandomContext) : DrawFixed();
    return bound > 0 ? Cell(draw % uint32_t(bound)) : 0;
}

Cell NativeMin(Machine&, const Cell* params)
{
    return std::min(CellArg(params, 1), CellArg(params, 2));
}

Cell NativeMax(Machine&, const Cell* params)
{
    return std::max(CellArg(params, 1), CellArg(params, 2));
}

// clamp(value, min=cellmin, max=cellmax)
Cell NativeClamp(Machine&, const Cell* params)
{
    const Cell value = CellArg(params, 1);
    const Cell low = CellArg(params, 2, std::numeric_limits<Cell>::min());
    const Cell high = CellArg(params, 3, std::numeric_limits<Cell>::max());
    return value < low ? low : (value > high ? high : value);
}

// A property is found by its id and name, or, when the name is empty, by its id and value.
std::vector<Property>::iterator FindProperty(Machine& machine, Cell id, const std::string& name, Cell value)
{
    std::vector<Property>& properties = machine.Properties();
    return std::find_if(properties.begin(), properties.end(), [&](const Property& p) {
        return p.id == id && (name.empty() ? p.value == value : p.name == name);
    });
}

// getproperty(id=0, const name[]="", value=cellmin, string[]=""): the value found by name; found by
// value, its name is written (packed) into string. 0 when there is none.
Cell NativeGetProperty(Machine& machine, const Cell* params)
{
    const std::string name = TextArg(machine, params, 2);
    const auto found = FindProperty(machine, CellArg(params, 1), name, CellArg(params, 3));
    if (found == machine.Properties().end())
        return 0;
    if (name.empty() && GetArgumentCount(params) >= 4)
    {
        CellRange range;
        if (machine.Translate(params[4], range) == Error::None)
            WriteString(range, range.count, found->name, true);
    }
    return found->value;
}

// setproperty(id=0, const name[]="", value=cellmin, const string[]=""): by name the value is set; by
// value the text becomes the name. The previous value, 0 for a new property.
Cell NativeSetProperty(Machine& machine, const Cell* params)
{
    std::string name = TextArg(machine, params, 2);
    const Cell value = CellArg(params, 3, std::numeric_limits<Cell>::min());
    auto found = FindProperty(machine, CellArg(params, 1), name, value);
    const bool byValue = name.empty();
    if (byValue)
        name = TextArg(machine, params, 4);
    if (found == machine.Properties().end())
    {
        if (machine.Properties().size() >= kMaxProperties)
        {
            machine.RaiseError(Error::Memory);
            return 0;
        }
        machine.Properties().push_back({CellArg(params, 1), name, value});
        return 0;
    }
    const Cell previous = found->value;
    found->name = name;
    found->value = value;
    return previous;
}

// deleteproperty(id=0, const name[]="", value=cellmin): the deleted property's value, 0 for none.
Cell NativeDeleteProperty(Machine& machine, const Cell* params)
{
    const auto found = FindProperty(machine, CellArg(params, 1), TextArg(machine, params, 2),
                                    CellArg(params, 3, std::numeric_limits<Cell>::min()));
    if (found == machine.Properties().end())
        return 0;
    const Cell value = found->value;
    machine.Properties().erase(found);
    return value;
}

// existproperty(id=0, const name[]="", value=cellmin)
Cell NativeExistProperty(Machine& machine, const Cell* params)
{
    return FindProperty(machine, CellArg(params, 1), TextArg(machine, params, 2),
                        CellArg(params, 3, std::numeric_limits<Cell>::min())) != machine.Properties().end()
               ? 1
               : 0;
}

constexpr NativeEntry kCoreNatives[] = {
    {"numargs", &NativeNumArgs},
    {"getarg", &NativeGetArg},
    {"setarg", &NativeSetArg},
    {"heapspace", &NativeHeapSpace},
    {"funcidx", &NativeFuncIdx},
    {"strlen", &NativeStrLen},
    {"strpack", &NativeStrPack},
    {"strunpack", &NativeStrUnpack},
    {"swapchars", &NativeSwapChars},
    {"tolower", &NativeToLower},
    {"toupper", &NativeToUpper},
    {"random", &NativeRandom},
    {"min", &NativeMin},
    {"max", &NativeMax},
    {"clamp", &NativeClamp},
    {"getproperty", &NativeGetProperty},
    {"setproperty", &NativeSetProperty},
    {"deleteproperty", &NativeDeleteProperty},
    {"existproperty", &NativeExistProperty},
    {nullptr, nullptr},
};
} // namespace

const NativeEntry* GetCoreNatives()
{
    return kCoreNatives;
}

void SetCoreRandomSource(RandomSource source, void* context)
{
    g_RandomSource = source;
    g_RandomContext = context;
    if (source == nullptr)
        g_FixedState = kFixedSeed;
}
} // namespace Platform::Amx
