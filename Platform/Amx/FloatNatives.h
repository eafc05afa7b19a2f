// The machine's float natives, registered second by the script host: float, floatstr, floatmul,
// floatdiv, floatadd, floatsub, floatfract, floatround, floatcmp. Floats travel as the bit patterns of
// IEEE single-precision values in cells.
#pragma once

#include "Platform/Amx/AbstractMachine.h"

namespace Platform::Amx
{
// The 9 natives and the end entry.
const NativeEntry* GetFloatNatives();

// The arithmetic of floatmul, floatdiv, floatadd and floatsub, which the interpreter does in place for a
// call of two arguments (same result, no call); None for any other native.
enum class FloatOperation : uint8_t
{
    None = 0,
    Mul,
    Div,
    Add,
    Sub,
};
FloatOperation GetFloatOperation(NativeFunction native);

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
} // namespace Platform::Amx
