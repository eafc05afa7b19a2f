// What both fuzz targets do with a program that loads: every native bound (the machine's own modules,
// a stub for the rest), a debug hook that reads what it is told, then main and each public run under a
// small instruction budget. Any outcome is a result code; none may be a fault or a hang.
#pragma once

#include <string>
#include <vector>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Amx/CoreNatives.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/TimeNatives.h"
#include "Platform/System/LocalTime.h"

namespace AmxFuzz
{
using namespace Platform::Amx;

constexpr uint64_t kBudget = 20000;
constexpr int32_t kMostPublics = 8;

inline Cell Stub(Machine& machine, const Cell* params)
{
    // Reads its arguments as the game's natives do: strings and references through the checked calls.
    std::string text;
    for (int32_t i = 1; i <= GetArgumentCount(params) && i <= 4; ++i)
        machine.GetString(params[i], text);
    machine.SetString(params[1], "fuzz", true, 2);
    return Cell(text.size());
}

inline int32_t Hook(Machine& machine)
{
    Cell* cell = nullptr;
    machine.GetAddr(machine.Debug().dbgaddr, cell);
    return 0;
}

inline void RunLoaded(Machine& machine)
{
    machine.Register(GetTimeNatives(), -1);
    machine.Register(GetFloatNatives(), -1);
    machine.Register(GetCoreNatives(), -1);
    std::vector<std::string> names(size_t(machine.NumNatives()));
    std::vector<NativeEntry> stubs;
    for (int32_t i = 0; i < machine.NumNatives(); ++i)
    {
        machine.GetNative(i, names[size_t(i)]);
        stubs.push_back({names[size_t(i)].c_str(), &Stub});
    }
    stubs.push_back({nullptr, nullptr});
    machine.Register(stubs.data(), -1);
    machine.SetInstructionBudget(kBudget);
    Cell result = 0;
    machine.Exec(result, Machine::kExecMain);
    const Cell arguments[] = {1, -1};
    for (int32_t i = 0; i < machine.NumPublics() && i < kMostPublics; ++i)
        machine.Exec(result, i, arguments);
}

inline void FixTheClock()
{
    static const Platform::LocalDateTime moment{2004, 5, 6, 7, 8, 9};
    Platform::SetFixedLocalDateTime(&moment);
}
} // namespace AmxFuzz
