// Helpers of the machine's tests: a program from assembly text, loaded and run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Amx/Assembler.h"

namespace AmxTest
{
using namespace Platform::Amx;

inline Error Load(Machine& machine, const std::string& text)
{
    const AssemblyResult assembled = Assemble(text);
    EXPECT_TRUE(assembled.ok) << assembled.message;
    return machine.Init(assembled.image);
}

// main: proc, the body, then the result in pri returned.
inline std::string MainWith(const std::string& body)
{
    return "main:\n proc\n" + body + "\n retn\n";
}

struct RunResult
{
    Error error;
    Cell value;
};

inline RunResult RunMain(const std::string& text, uint64_t budget = 100000)
{
    Machine machine;
    const Error loaded = Load(machine, text);
    if (loaded != Error::None)
        return {loaded, 0};
    machine.SetInstructionBudget(budget);
    Cell value = -12345;
    const Error error = machine.Exec(value, Machine::kExecMain);
    return {error, value};
}
} // namespace AmxTest
