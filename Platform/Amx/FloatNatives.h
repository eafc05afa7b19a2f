// The machine's float natives, registered second by the script host: float, floatstr, floatmul,
// floatdiv, floatadd, floatsub, floatfract, floatround, floatcmp. Floats travel as the bit patterns of
// IEEE single-precision values in cells.
#pragma once

#include <bit>

#include "Platform/Amx/AbstractMachine.h"

namespace Platform::Amx
{
// The 9 natives and the end entry.
const NativeEntry* GetFloatNatives();

// The float natives the interpreter does in place when a program calls one with its usual argument count
// (same result, no call): floatmul, floatdiv, floatadd, floatsub, floatcmp and floatround of two
// arguments, float of one; None for any other native.
enum class FloatOperation : uint8_t
{
    None = 0,
    Mul,
    Div,
    Add,
    Sub,
    Cmp,
    Round,
    Float,
};
FloatOperation GetFloatOperation(NativeFunction native);

// The argument count of the call done in place (0 for None).
constexpr int32_t GetFloatArguments(FloatOperation operation)
{
    return operation == FloatOperation::None ? 0 : (operation == FloatOperation::Float ? 1 : 2);
}

// floatround's methods.
enum class RoundMethod : int32_t
{
    Nearest = 0, // halves away from zero
    Floor = 1,
    Ceiling = 2,
    TowardZero = 3,
};
// A float to a cell by the method; NaN gives 0, values out of range the nearest cell.
Cell RoundFloat(float value, int32_t method);

// The operation on its arguments as the native computes it (the second is ignored by Float): the natives
// answer through it, so a call done in place cannot answer otherwise.
inline Cell DoFloatOperation(FloatOperation operation, Cell first, Cell second)
{
    const float a = std::bit_cast<float>(first);
    const float b = std::bit_cast<float>(second);
    switch (operation)
    {
    case FloatOperation::Mul:
        return std::bit_cast<Cell>(a * b);
    case FloatOperation::Div:
        return std::bit_cast<Cell>(a / b);
    case FloatOperation::Add:
        return std::bit_cast<Cell>(a + b);
    case FloatOperation::Sub:
        return std::bit_cast<Cell>(a - b);
    case FloatOperation::Cmp:
        return a == b ? 0 : (a > b ? 1 : -1); // -1 also when either is NaN
    case FloatOperation::Round:
        return RoundFloat(a, second);
    case FloatOperation::Float:
        return std::bit_cast<Cell>(float(first));
    case FloatOperation::None:
        break;
    }
    return 0;
}
} // namespace Platform::Amx
