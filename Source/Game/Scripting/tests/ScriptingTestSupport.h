// The scripting tests' fixture: the game fixture's folder, clock and scheduler; programs from assembly
// text written as ".amx" files and loaded into game scripts; a native that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Platform/Amx/Assembler.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace ScriptingTest
{
using Platform::Amx::Cell;

// The two cells each run of a public got, in order, and the message record it saw.
struct sCall
{
    Cell first;
    Cell second;
    bool hadRecord;
};
inline std::vector<sCall>& Calls()
{
    static std::vector<sCall> calls;
    return calls;
}
// record(first, second): notes the cells and whether a message record was current.
inline Cell RecordNative(Platform::Amx::Machine& machine, const Cell* params)
{
    cGameScript* script = cGameScript::FromMachine(machine);
    Calls().push_back({params[1], params[2], script != nullptr && script->GetCurrentEvent() != nullptr});
    return 0;
}
inline const Platform::Amx::NativeEntry kTestNatives[] = {{"record", &RecordNative}, {nullptr, nullptr}};

// A public "on" that records its two arguments.
inline constexpr const char* kRecordingProgram = R"(
.native record
.public on
.public main
main:
    proc
    const.pri 1
    retn
on:
    proc
    push.s 16
    push.s 12
    push.c 8
    sysreq.c record
    stack 12
    retn
)";

class cScriptingTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        RegisterGameNatives();
        NativeTableList::GetInstance()->Add(kTestNatives);
        Calls().clear();
    }

    // Assembles the text into the file; the bytes too, for tests that change them.
    static std::vector<uint8_t> Write(const std::string& text, const std::string& file = "script.amx")
    {
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(text);
        EXPECT_TRUE(assembled.ok) << assembled.message;
        WriteBytes(assembled.image, file);
        return assembled.image;
    }
    static void WriteBytes(const std::vector<uint8_t>& bytes, const std::string& file = "script.amx")
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    // A loaded script of the text, or null when it did not load.
    static std::unique_ptr<cGameScript> Loaded(const std::string& text)
    {
        Write(text);
        auto script = std::make_unique<cGameScript>();
        EXPECT_EQ(script->Load("script.amx"), 0);
        return script;
    }
    void RunMs(int32_t ms)
    {
        for (int32_t t = 0; t < ms; t += 50)
        {
            m_Clock.AdvanceMs(50);
            GetTimeManager()->Update();
        }
    }
};
} // namespace ScriptingTest
