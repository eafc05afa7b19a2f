// What the game natives share to read their argument cells and give their results: objects reach scripts
// as handles of cScriptObjectHandles (0 none; a dead object's handle resolves to none), floats as their bit
// patterns, texts and vectors as addresses in the script's data. A cell past the arguments pushed reads 0
// (the machine keeps zero cells past its stack top), a text past them reads empty. Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Platform/Amx/AbstractMachine.h"

namespace GameNativeArguments
{
using Platform::Amx::Cell;
using Platform::Amx::Machine;

// The status results of natives.
inline constexpr Cell kOk = 0;
inline constexpr Cell kNotFound = 19;
// A value out of its domain (the machine's own error number for it).
inline constexpr Cell kDomain = 25;

// Argument n (1-based) or 0 past those pushed.
inline Cell Arg(const Cell* params, int32_t n) { return n <= Platform::Amx::GetArgumentCount(params) ? params[n] : 0; }
inline float CellFloat(Cell cell) { return std::bit_cast<float>(cell); }
inline float FloatArg(const Cell* params, int32_t n) { return CellFloat(Arg(params, n)); }
inline Cell FloatCell(float value) { return std::bit_cast<Cell>(value); }
inline cString TextArg(Machine& machine, const Cell* params, int32_t n)
{
    return n <= Platform::Amx::GetArgumentCount(params) ? SFLB_cScript_GetStringParam(machine, params[n]) : cString();
}
// Zero when the address is refused.
inline tVec3 VectorArg(Machine& machine, const Cell* params, int32_t n)
{
    tVec3 vector(0.0f, 0.0f, 0.0f);
    if (n <= Platform::Amx::GetArgumentCount(params))
        SFLB_cScript_GetVec3Param(machine, params[n], &vector);
    return vector;
}
// The living object of a handle (null for 0, numbers below the first handle and dead objects).
inline cReferencedObject* Resolve(Cell handle)
{
    return handle < cScriptObjectHandles::kFirstHandle ? nullptr : cScriptObjectHandles::GetInstance()->Resolve(handle);
}
// The same when it is a T, else null.
template <typename T>
T* ResolveAs(Cell handle)
{
    return handle < cScriptObjectHandles::kFirstHandle ? nullptr
                                                       : cScriptObjectHandles::GetInstance()->ResolveAs<T>(handle);
}
template <typename T>
T* ObjectArg(const Cell* params, int32_t n)
{
    return ResolveAs<T>(Arg(params, n));
}
inline Cell HandleOf(cReferencedObject* object) { return cScriptObjectHandles::GetInstance()->GetHandle(object); }

inline constexpr double kDegreesPerRadian = 57.29577951308232;
// Degrees from 0 to below 360 of a heading in radians less an offset in degrees (a negative result is
// raised by 360 once).
inline float CompassDegrees(double radians, double offsetDegrees)
{
    double degrees = radians * kDegreesPerRadian - offsetDegrees;
    if (degrees < 0.0)
        degrees += 360.0;
    return float(degrees);
}

// One entry of a group: its index in the game table and its function.
struct sNativeSlot
{
    int32_t index;
    Platform::Amx::NativeFunction function;
};
inline void FillSlots(std::span<Platform::Amx::NativeEntry> table, std::initializer_list<sNativeSlot> slots)
{
    for (const sNativeSlot& slot : slots)
        if (slot.index >= 0 && size_t(slot.index) < table.size())
            table[size_t(slot.index)].function = slot.function;
}
// Replaces the function of every entry of the name in the table (ended by two nulls).
inline void SetNative(Platform::Amx::NativeEntry* table, const char* name, Platform::Amx::NativeFunction function)
{
    for (Platform::Amx::NativeEntry* entry = table; entry->name != nullptr || entry->function != nullptr; ++entry)
        if (entry->name != nullptr && std::strcmp(entry->name, name) == 0)
            entry->function = function;
}
} // namespace GameNativeArguments

// The message lines of "ShowShortMessageP1" to "P4": the format's integer conversions (d i o u x X c, with
// flags, a width and a precision of up to two digits) take the values in order; every other conversion, and
// one with no value left, is written as it stands.
cString FormatScriptMessage(const cString& format, std::span<const int32_t> values);

// The groups of the game table that fill their entries: 48-70 (mission, objectives, messages, sound),
// 71-86, 110, 115-117 and 128-131 (entities, groups, iterators, squads, areas) and the rest of 87-133
// (interface, camera, game flow, alliances, arithmetic).
void FillMissionNatives(std::span<Platform::Amx::NativeEntry> table);
void FillEntityNatives(std::span<Platform::Amx::NativeEntry> table);
void FillInterfaceNatives(std::span<Platform::Amx::NativeEntry> table);
// The general table's natives (objects, properties, modifiers, events, messages, texts, groups) into
// their entries of the table.
void FillGeneralNatives(Platform::Amx::NativeEntry* table);
// The command natives, entries 0 to 47 of the game table.
void FillCommandNatives(Platform::Amx::NativeEntry* table);
