/*
 * Tests the script object that loads a compiled program, binds its natives and runs its publics by
 * name. Programs are assembled from text, and some are damaged byte by byte before loading. Two
 * kinds of error are kept apart: what Load answers, and what a run leaves in GetAmxError. Other
 * tests cover snapshots of public variables, the instruction budget, user data, the order of
 * random draws and the reporting of faults.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/Ui/Process.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"

using namespace ScriptingTest;

namespace
{
class GameScriptTest : public cScriptingTest
{
};

// A public "args" answering its byte count x 100 + its first argument; main answers 7.
constexpr const char* kArgsProgram = R"(
.public args
.public main
main:
    proc
    const.pri 7
    retn
args:
    proc
    load.s.pri 8
    jzer none
    smul.c 25
    load.s.alt 12
    add
none:
    retn
)";

// A length that no test text has, so a call that lands in the twin instead of the real strlen
// shows in the result.
Cell kTwinResult = 999;
Cell TwinStrlen(Platform::Amx::Machine&, const Cell*)
{
    return kTwinResult;
}
const Platform::Amx::NativeEntry kTwinTable[] = {{"strlen", &TwinStrlen}, {nullptr, nullptr}};

// Writes the value with its lowest byte first, whatever the host's byte order: 0x7FFFFFF0 becomes
// F0 FF FF 7F. The caller must make sure that four bytes exist from the offset on.
void SetLittle32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}
} // namespace

TEST_F(GameScriptTest, LoadsAnswerByWhatTheFileHolds)
{
    const std::vector<uint8_t> good = Write(kArgsProgram);
    // One row holds the file's bytes, Load's answer, and the error that a run afterwards must
    // give.
    struct sCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t load;
        bool initialised;
        int32_t modulSize; // -1: the program's own
        int32_t run;
    };
    std::vector<uint8_t> badMagic = good;
    badMagic[4] = 0x00;
    std::vector<uint8_t> version7 = good;
    version7[6] = 7;
    std::vector<uint8_t> largerThanMemory = good;
    // The file's stated size grows by four while the memory field at byte 24 stays at the old
    // length. Four real bytes are appended as well, so the file is complete and only the mismatch
    // between the two fields can be the reason for refusal.
    SetLittle32(largerThanMemory, 0, int32_t(good.size()) + 4);
    SetLittle32(largerThanMemory, 24, int32_t(good.size()));
    largerThanMemory.resize(good.size() + 4, 0);
    std::vector<uint8_t> hugeMemory = good;
    SetLittle32(hugeMemory, 24, 0x7FFFFFF0);
    const sCase cases[] = {
        {"a sound program", good, 0, true, -1, 0},
        {"bad magic: refused", badMagic, 17, false, 0, 22},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 20), 17, false, 0, 22},
        {"empty", {}, 17, false, 0, 22},
        {"cut a byte short of its size", std::vector<uint8_t>(good.begin(), good.end() - 1), 17, false, -1, 22},
        {"cut eight bytes short", std::vector<uint8_t>(good.begin(), good.end() - 8), 17, false, -1, 22},
        {"version 7", version7, 18, false, -1, 22},
        {"file larger than its memory", largerThanMemory, 17, false, -1, 22},
        {"memory beyond the machine's", hugeMemory, 16, false, 0x7FFFFFF0, 22},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(c.bytes);
        // A fresh script for each row, so nothing from an earlier load can hide a failure.
        cGameScript script;
        EXPECT_EQ(script.Load("script.amx"), c.load);
        EXPECT_EQ(script.GetVoltInit(), c.initialised);
        EXPECT_EQ(script.GetLoadName(), cString("script.amx"));
        int32_t stackTop = 0;
        // The field at bytes 24 to 27 is read only when the file is long enough. The two shorter
        // files expect a size of 0 outright and never use stackTop.
        if (c.bytes.size() >= 28)
            std::memcpy(&stackTop, c.bytes.data() + 24, 4);
        // The size is taken from the header even when the load fails later on, as for version 7 or
        // a file cut short. It stays 0 when the header itself is missing or has the wrong magic.
        EXPECT_EQ(script.GetModulSize(), c.modulSize < 0 ? stackTop : c.modulSize);
        // A script that did not initialise answers 22 to a run, whatever Load answered. The run's
        // code also replaces the load's in GetAmxError, so the load's answer has to be read from
        // Load itself.
        EXPECT_EQ(script.Run(cString(), 0), c.run);
        EXPECT_EQ(script.GetAmxError(), c.run);
    }
}

TEST_F(GameScriptTest, AnUnopenableFileThrowsTheFileServicesException)
{
    cGameScript script;
    bool thrown = false;
    try
    {
        script.Load("missing.amx");
    }
    catch (cFileException* error)
    {
        // The exception is thrown as a pointer, so whoever catches it has to delete it.
        thrown = true;
        delete error;
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(script.GetVoltInit());
    // The failure is told only by the exception; the script's own error stays 0, unlike for a file
    // that opens but is damaged.
    EXPECT_EQ(script.GetAmxError(), 0);
}

TEST_F(GameScriptTest, AnUnboundNativeLoadsButEveryRunFailsWithNotFound)
{
    auto script = Loaded(R"(
.native NoSuchNative
.public main
main:
    proc
    push.c 0
    sysreq.c NoSuchNative
    stack 4
    retn
)");
    // A missing native is not a load error. Callers have to look at GetUnboundNatives to learn of
    // it before the first run answers 19.
    EXPECT_TRUE(script->GetVoltInit());
    EXPECT_EQ(script->GetAmxError(), 0);
    const tArray<cString> unbound = script->GetUnboundNatives();
    ASSERT_EQ(unbound.GetCount(), 1);
    EXPECT_EQ(unbound[0], cString("NoSuchNative"));
    EXPECT_EQ(script->Run(cString(), 0), 19);
}

TEST_F(GameScriptTest, ANativeInTwoTablesIsBoundFromTheFirstRegistered)
{
    // The table must be in the list before the program is loaded, since the later call uses what
    // was bound by then.
    NativeTableList::GetInstance()->Add(kTwinTable);
    auto script = Loaded(R"(
.native strlen
.public main
main:
    proc
    push.c text
    push.c 4
    sysreq.c strlen
    stack 8
    retn
.data
text: .packed "four"
)");
    EXPECT_EQ(script->Run(cString(), 0), 0);
    EXPECT_EQ(script->ReturnCell(), 4); // the core module's, registered before the list's tables
    EXPECT_TRUE(script->GetUnboundNatives().IsEmpty());
}

TEST_F(GameScriptTest, RunPassesOneParameterOnlyWhenItIsNotZero)
{
    auto script = Loaded(kArgsProgram);
    struct sCase
    {
        const char* name;
        const char* publicName;
        int32_t parameter;
        int32_t error;
        Cell result;
    };
    // With a parameter the byte count is 4, so "args" answers 4 x 25 + 5 = 105. A parameter of 0
    // is not pushed at all, the byte count is 0 and the public answers 0. The rows share one
    // script: the missing public leaves the return cell alone, so it still holds the 7 of the row
    // before it.
    const sCase cases[] = {
        {"no parameter", "args", 0, 0, 0},
        {"parameter 5", "args", 5, 0, 105},
        {"empty name runs main", "", 3, 0, 7},
        {"main by name", "main", 0, 0, 7},
        {"no such public", "missing", 0, 19, 7},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(script->Run(c.publicName, c.parameter), c.error);
        EXPECT_EQ(script->ReturnCell(), c.result);
    }
    // A script that was never loaded answers with an error for a run by name and for one by index.
    cGameScript empty;
    EXPECT_EQ(empty.Run("main", 0), 22);
    EXPECT_EQ(empty.ExecPublic(0, 1, 2, nullptr), 22);
}

TEST_F(GameScriptTest, ThePublicTableHoldsTheMachinesIndexes)
{
    // The publics are declared out of alphabetical order, so an index counted from the
    // declarations need not be the machine's. The test asks the machine for each index instead of
    // assuming it.
    auto script = Loaded(R"(
.public zulu
.public alpha
.public mike
zulu:
    proc
    retn
alpha:
    proc
    retn
mike:
    proc
    retn
)");
    script->BuildPublicTable();
    script->BuildPublicTable(); // a second call replaces the records
    for (const char* name : {"alpha", "mike", "zulu"})
    {
        int32_t index = -1;
        ASSERT_EQ(script->GetMachine()->FindPublic(name, index), Platform::Amx::Error::None);
        EXPECT_EQ(script->FindPublicIndex(name), index) << name;
    }
    EXPECT_EQ(script->FindPublicIndex("missing"), -1);
}

TEST_F(GameScriptTest, PublicVariablesComeBackAsTheyWereSnapped)
{
    auto script = Loaded(R"(
.pubvar count
.public bump
bump:
    proc
    load.pri count
    add.c 10
    stor.pri count
    retn
.data
count: .cell 5
)");
    // The snapshot holds 5 and two runs bring the count to 25. After the restore, one more run
    // gives 15; without it the result would be 35.
    script->SnapshotPublicVariables();
    script->Run("bump", 0);
    script->Run("bump", 0);
    script->RestorePublicVariables();
    script->Run("bump", 0);
    EXPECT_EQ(script->ReturnCell(), 15);
    cGameScript empty;
    empty.SnapshotPublicVariables();
    EXPECT_EQ(empty.GetAmxError(), 22);
}

TEST_F(GameScriptTest, ARunawayScriptEndsWithTheBudgetError)
{
    auto script = Loaded(R"(
.public main
main:
    proc
forever:
    jump forever
)");
    // The loop never returns by itself, so the run ends only because the machine stops it after a
    // limited amount of work.
    EXPECT_EQ(script->Run(cString(), 0), 27);
}

TEST_F(GameScriptTest, SelfIsUserDataTwoOnceInitialised)
{
    // Declared before the script, so it is destroyed after it and the pointer in the machine's
    // user data stays valid for the script's whole life.
    cReferencedObject self;
    auto script = Loaded(kArgsProgram);
    script->SetSelf(&self);
    void* data = nullptr;
    script->GetMachine()->GetUserData(kScriptUserDataSelf, data);
    EXPECT_EQ(data, &self);
    script->GetMachine()->GetUserData(kScriptUserDataScript, data);
    EXPECT_EQ(data, script.get());
    EXPECT_EQ(script->GetSelf(), &self);
}

// A script's random() draws the high half from the decisions stream before the low half, whichever order
// the compiler evaluates an expression's operands in: gcc and clang builds play the same battle.
TEST_F(GameScriptTest, RandomDrawsTheHighHalfFromTheDecisionsStreamFirst)
{
    // Each half is at most 32766, so the largest result is 0x7FFE7FFE. That is below the limit
    // 0x7FFFFFFF, so the limit does not change the drawn bits.
    auto script = Loaded(R"(
.native random
.public draw
draw:
    proc
    push.c 0x7FFFFFFF
    push.c 4
    sysreq.c random
    stack 8
    retn
)");
    ASSERT_TRUE(script->GetUnboundNatives().IsEmpty());
    for (const int32_t seed : {1, 12345, 0x7654321})
    {
        SCOPED_TRACE(seed);
        SetRandomSeed(1, seed);
        const uint32_t high = uint32_t(GetRandomInt(1, 0, 32766));
        const uint32_t low = uint32_t(GetRandomInt(1, 0, 32766));
        // Equal halves would give the same number in either order and prove nothing about it.
        ASSERT_NE(high, low);
        const int32_t after = GetRandomSeed(1);
        SetRandomSeed(1, seed);
        EXPECT_EQ(script->Run("draw", 0), 0);
        EXPECT_EQ(uint32_t(script->ReturnCell()), high << 16 | low);
        // The same seed at the end shows that the native took exactly two draws from the stream,
        // no more and no fewer.
        EXPECT_EQ(GetRandomSeed(1), after);
    }
}

TEST_F(GameScriptTest, ARunsFaultIsReportedOnceForEachPublicNamingTheFile)
{
    Write(R"(
.public main
.public divide
.public loop
.public fine
main:
    proc
    const.pri 1
    const.alt 0
    sdiv
    retn
divide:
    proc
    const.pri 1
    const.alt 0
    sdiv
    retn
loop:
    proc
again:
    jump again
fine:
    proc
    zero.pri
    retn
)");
    std::vector<std::string> lines;
    // The sink gets the address of the local vector as its context and appends each reported line
    // to it.
    const auto previous = Platform::SetUserReportSink(
        [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &lines);
    cGameScript script;
    ASSERT_EQ(script.Load("script.amx"), 0);
    struct sCase
    {
        const char* name;
        int32_t error;
        size_t lines; // after the run
        const char* line;
    };
    for (const sCase& c : {sCase{"", 11, 1, "script.amx: the public main stopped with error 11 (a division by zero)"},
                           sCase{"", 11, 1, nullptr}, sCase{"divide", 11, 2, "script.amx: the public divide stopped with error 11"},
                           sCase{"divide", 11, 2, nullptr}, sCase{"fine", 0, 2, nullptr},
                           sCase{"loop", 27, 3, "script.amx: the public loop stopped with error 27"}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(script.Run(cString(c.name), 0), c.error);
        ASSERT_EQ(lines.size(), c.lines);
        if (c.line != nullptr)
        {
            // Finding the text at position 0 makes this a test of the beginning only, so the
            // reported line may go on with an explanation.
            EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
        }
    }
    Platform::SetUserReportSink(previous, nullptr);
}
