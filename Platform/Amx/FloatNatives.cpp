/*
 * Gives scripts float arithmetic on cells that hold a float's bits. Most natives pass their raw
 * cells straight to DoFloatOperation, while floatstr and floatfract compute their results here.
 * The table ties script names to functions, and GetFloatOperation goes the other way, from a
 * function's address to its operation. Rounding to a cell goes through RoundFloat, and nothing is
 * kept between calls.
 */
#include "Platform/Amx/FloatNatives.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <string>

namespace Platform::Amx
{
namespace
{
float FloatArg(const Cell* params, int32_t argument)
{
    // The count is checked before the cell is read, so a missing argument counts as 0.0.
    return GetArgumentCount(params) >= argument ? std::bit_cast<float>(params[argument]) : 0.0f;
}

Cell Bits(float value)
{
    return std::bit_cast<Cell>(value);
}

// float(value)
Cell NativeFloat(Machine&, const Cell* params)
{
    // The argument is a whole number, not float bits, so it goes in unconverted: 1 comes back as
    // 0x3F800000, the bits of 1.0.
    return GetArgumentCount(params) >= 1 ? DoFloatOperation(FloatOperation::Float, params[1], 0) : Bits(0.0f);
}

// floatstr(const string[]): leading blanks and a sign are allowed, the number ends at the first other
// character; no number gives 0.0. Independent of the process locale.
Cell NativeFloatStr(Machine& machine, const Cell* params)
{
    std::string text;
    if (GetArgumentCount(params) < 1 || !machine.GetString(params[1], text))
        return Bits(0.0f);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        value = HUGE_VALF;
    else if (ec != std::errc())
        value = 0.0f;
    (void)end;
    // The sign goes on last, so "-0" keeps its sign and gives negative zero.
    return Bits(negative ? -value : value);
}

Cell NativeFloatMul(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Mul, CellArg(params, 1), CellArg(params, 2));
}

Cell NativeFloatDiv(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Div, CellArg(params, 1), CellArg(params, 2));
}

Cell NativeFloatAdd(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Add, CellArg(params, 1), CellArg(params, 2));
}

Cell NativeFloatSub(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Sub, CellArg(params, 1), CellArg(params, 2));
}

// floatfract(value): what is left above the value's floor.
Cell NativeFloatFract(Machine&, const Cell* params)
{
    const float value = FloatArg(params, 1);
    // The floor lies below a negative value, so -1.25 gives -1.25 - (-2) = 0.75, not -0.25.
    return Bits(value - std::floor(value));
}

// floatround(value, method=0)
Cell NativeFloatRound(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Round, CellArg(params, 1), CellArg(params, 2));
}

// floatcmp(a, b): 0 equal, 1 a greater, -1 otherwise (also when either is NaN).
Cell NativeFloatCmp(Machine&, const Cell* params)
{
    return DoFloatOperation(FloatOperation::Cmp, CellArg(params, 1), CellArg(params, 2));
}

constexpr NativeEntry kFloatNatives[] = {
    {"float", &NativeFloat},           {"floatstr", &NativeFloatStr},     {"floatmul", &NativeFloatMul},
    {"floatdiv", &NativeFloatDiv},     {"floatadd", &NativeFloatAdd},     {"floatsub", &NativeFloatSub},
    {"floatfract", &NativeFloatFract}, {"floatround", &NativeFloatRound}, {"floatcmp", &NativeFloatCmp},
    {nullptr, nullptr},
};
} // namespace

Cell RoundFloat(float value, int32_t method)
{
    // A double holds both cell limits exactly; a float would turn 2147483647 into 2147483648 and
    // blur the range checks below.
    double rounded = value;
    switch (RoundMethod(method))
    {
    case RoundMethod::Floor:
        rounded = std::floor(rounded);
        break;
    case RoundMethod::Ceiling:
        rounded = std::ceil(rounded);
        break;
    case RoundMethod::TowardZero:
        rounded = std::trunc(rounded);
        break;
    // Nearest and any unknown method land here: 2.5 gives 3 and -2.5 gives -3.
    default:
        rounded = std::round(rounded);
        break;
    }
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, so it
    // must be caught first.
    if (std::isnan(rounded))
        return 0;
    if (rounded <= double(std::numeric_limits<Cell>::min()))
        return std::numeric_limits<Cell>::min();
    if (rounded >= double(std::numeric_limits<Cell>::max()))
        return std::numeric_limits<Cell>::max();
    return Cell(rounded);
}

const NativeEntry* GetFloatNatives()
{
    return kFloatNatives;
}

// A native named here must answer through DoFloatOperation with the same operation, or calls done
// in place would differ from real ones. floatstr and floatfract give None.
FloatOperation GetFloatOperation(NativeFunction native)
{
    if (native == &NativeFloatMul)
        return FloatOperation::Mul;
    if (native == &NativeFloatDiv)
        return FloatOperation::Div;
    if (native == &NativeFloatAdd)
        return FloatOperation::Add;
    if (native == &NativeFloatSub)
        return FloatOperation::Sub;
    if (native == &NativeFloatCmp)
        return FloatOperation::Cmp;
    if (native == &NativeFloatRound)
        return FloatOperation::Round;
    if (native == &NativeFloat)
        return FloatOperation::Float;
    return FloatOperation::None;
}
} // namespace Platform::Amx
