#include "Libs/Engine/Script/LevelVariableNatives.h"

#include <bit>
#include <limits>

#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"

namespace
{
using Platform::Amx::Cell;
using Platform::Amx::Machine;

// The variable named by the call's object and name arguments; null also for a call with fewer than
// `arguments` argument cells.
cVariableBase* FindArgumentVariable(Machine& machine, const Cell* params, int32_t arguments)
{
    if (Platform::Amx::GetArgumentCount(params) < arguments)
        return nullptr;
    const auto* component = cScriptObjectHandles::GetInstance()->ResolveAs<cCpScriptVariable>(params[1]);
    if (component == nullptr)
        return nullptr;
    const cString name = SFLB_cScript_GetStringParam(machine, params[2]);
    return name.IsEmpty() ? nullptr : component->FindLevelVariable(name);
}

// The variable when it is a T (or derives from it), else null.
template <typename T>
T* As(cVariableBase* variable)
{
    return variable != nullptr && variable->GetDescriptor()->IsKindOf(T::GetClassDescriptor()) ? static_cast<T*>(variable)
                                                                                                : nullptr;
}

Cell FloatBits(float value)
{
    return std::bit_cast<Cell>(value);
}

// Form 1 writes one character per cell, any other form packed. The script gives no size of its
// destination, so the room is what the destination's part of the script memory holds from there on.
void WriteText(Machine& machine, const cString& text, Cell form, Cell destination)
{
    machine.SetString(destination, std::string_view(text.GetText(), size_t(text.GetLength())), form != 1,
                      std::numeric_limits<int32_t>::max());
}

Cell GetVar(Machine& machine, const Cell* params)
{
    cVariableBase* variable = FindArgumentVariable(machine, params, 2);
    if (const auto* integer = As<cVariableInt>(variable))
        return integer->GetValue();
    if (const auto* real = As<cVariableFloat>(variable))
        return FloatBits(real->GetValue());
    return 0;
}

Cell GetVarString(Machine& machine, const Cell* params)
{
    if (const auto* text = As<cVariableString>(FindArgumentVariable(machine, params, 4)))
        WriteText(machine, text->GetValue(), params[3], params[4]);
    return 0;
}

Cell GetArrayLength(Machine& machine, const Cell* params)
{
    const cVariableBase* variable = FindArgumentVariable(machine, params, 2);
    return variable != nullptr ? variable->GetElementCount() : 0;
}

Cell GetArrayVar(Machine& machine, const Cell* params)
{
    cVariableBase* variable = FindArgumentVariable(machine, params, 3);
    if (const auto* integers = As<cVariableIntArray>(variable))
    {
        const cInt* element = integers->GetElementAt(params[3]);
        return element != nullptr ? element->GetValue() : 0;
    }
    if (const auto* reals = As<cVariableFloatArray>(variable))
    {
        const cFloato* element = reals->GetElementAt(params[3]);
        return element != nullptr ? FloatBits(element->GetValue()) : 0;
    }
    return 0;
}

Cell GetArrayVarString(Machine& machine, const Cell* params)
{
    if (const auto* texts = As<cVariableStringArray>(FindArgumentVariable(machine, params, 5)))
    {
        if (const cStringo* element = texts->GetElementAt(params[3]))
            WriteText(machine, element->GetValue(), params[4], params[5]);
    }
    return 0;
}

constexpr Platform::Amx::NativeEntry kLevelVariableNatives[] = {
    {"GetVar", &GetVar},
    {"GetVarString", &GetVarString},
    {"GetArrayLength", &GetArrayLength},
    {"GetArrayVar", &GetArrayVar},
    {"GetArrayVarString", &GetArrayVarString},
    {nullptr, nullptr},
};
} // namespace

const Platform::Amx::NativeEntry* GetLevelVariableNatives()
{
    return kLevelVariableNatives;
}
