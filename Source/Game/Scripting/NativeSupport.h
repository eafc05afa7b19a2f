// What the game's native functions share: reading their argument cells (objects by handle, texts,
// floats), answering objects as handles, and filling their entries into a native table by name.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Platform/Amx/AbstractMachine.h"

namespace NativeSupport
{
using Platform::Amx::Cell;
using Platform::Amx::Machine;

// The status results of natives.
inline constexpr Cell kOk = 0;
inline constexpr Cell kNotFound = 19;
// A value out of its domain (the machine's own error number for it).
inline constexpr Cell kDomain = 25;

inline float CellFloat(Cell cell)
{
    return std::bit_cast<float>(cell);
}
inline Cell FloatCell(float value)
{
    return std::bit_cast<Cell>(value);
}

// The argument cell i (1-based), or 0 when fewer were pushed.
inline Cell Argument(const Cell* params, int32_t i)
{
    return i <= Platform::Amx::GetArgumentCount(params) ? params[i] : 0;
}
inline cString TextArgument(Machine& machine, const Cell* params, int32_t i)
{
    return SFLB_cScript_GetStringParam(machine, Argument(params, i));
}

// The living object of a handle (null for 0, numbers below the first handle and dead objects).
inline cReferencedObject* Resolve(Cell handle)
{
    return handle < cScriptObjectHandles::kFirstHandle ? nullptr : cScriptObjectHandles::GetInstance()->Resolve(handle);
}
template <class T>
T* ResolveAs(Cell handle)
{
    return handle < cScriptObjectHandles::kFirstHandle ? nullptr
                                                       : cScriptObjectHandles::GetInstance()->ResolveAs<T>(handle);
}
inline Cell HandleOf(cReferencedObject* object)
{
    return cScriptObjectHandles::GetInstance()->GetHandle(object);
}

// Replaces the function of every entry of the name in the table (ended by two nulls).
inline void SetNative(Platform::Amx::NativeEntry* table, const char* name, Platform::Amx::NativeFunction function)
{
    for (Platform::Amx::NativeEntry* entry = table; entry->name != nullptr || entry->function != nullptr; ++entry)
        if (entry->name != nullptr && std::strcmp(entry->name, name) == 0)
            entry->function = function;
}
} // namespace NativeSupport

// The general table's natives (objects, properties, modifiers, events, messages, texts, groups) into
// their entries of the table.
void FillGeneralNatives(Platform::Amx::NativeEntry* table);
// The command natives, entries 0 to 47 of the game table.
void FillCommandNatives(Platform::Amx::NativeEntry* table);
