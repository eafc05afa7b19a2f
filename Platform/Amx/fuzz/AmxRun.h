// What both fuzz targets do with a program that loads: every native bound (the machine's own modules,
// a stub for the rest), a debug hook that reads what it is told, then main and each public run under a
// small instruction budget, once with the machine's fused pairs and once without. Any outcome is a result
// code; none may be a fault or a hang, and the two runs must agree.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <span>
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

// Random draws that start over with every run of a program, so its two runs draw the same numbers.
inline uint32_t g_Draws = 0;
inline uint32_t Draw(void*)
{
    g_Draws = g_Draws * 1664525u + 1013904223u;
    return g_Draws;
}

struct Outcome
{
    Error error;
    Cell result;
    uint64_t paid;
    bool operator==(const Outcome&) const = default;
};

inline std::vector<Outcome> RunLoaded(Machine& machine)
{
    g_Draws = 0;
    SetCoreRandomSource(&Draw, nullptr);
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
    std::vector<Outcome> outcomes;
    Cell result = 0;
    outcomes.push_back({machine.Exec(result, Machine::kExecMain), result, machine.GetInstructionsRun()});
    const Cell arguments[] = {1, -1};
    for (int32_t i = 0; i < machine.NumPublics() && i < kMostPublics; ++i)
        outcomes.push_back({machine.Exec(result, i, arguments), result, machine.GetInstructionsRun()});
    SetCoreRandomSource(nullptr, nullptr);
    return outcomes;
}

// Loads the program and runs it with the machine's fused pairs and again with every instruction on its
// own: the two must not differ in any outcome, budget paid or global left behind.
template <typename Program>
inline void RunBothWays(const Program& program)
{
    Machine fused;
    fused.SetDebugHook(&Hook);
    const Error loaded = fused.Init(program);
    Machine apart;
    apart.SetDebugHook(&Hook);
    apart.SetFusedPairs(false);
    if (apart.Init(program) != loaded)
        std::abort();
    if (loaded != Error::None)
        return;
    if (RunLoaded(fused) != RunLoaded(apart))
        std::abort();
    const std::span<const Cell> a = fused.DataCells();
    const std::span<const Cell> b = apart.DataCells();
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end()))
        std::abort();
}

inline void FixTheClock()
{
    static const Platform::LocalDateTime moment{2004, 5, 6, 7, 8, 9};
    Platform::SetFixedLocalDateTime(&moment);
}
} // namespace AmxFuzz
