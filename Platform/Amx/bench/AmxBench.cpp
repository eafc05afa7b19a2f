// The script machine beside Lua 5.4, the usual embedded interpreter, on the same work: an integer loop,
// an integer loop with a branch, a float loop (floats are natives in this machine's language, plain
// operators in Lua), a million native calls, recursive fib(25), and the load of a 64 KB program (an image
// the assembler made beside a chunk Lua compiled beforehand: both loads read code ready to run). Each pair
// reports items per second and its result; the machine's runs also report budget units per second and the
// heap objects one run makes (none are wanted).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/Amx/FloatNatives.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#ifndef QV_AMX_BENCH_NO_LUA
// Lua's headers declare plain C functions without a linkage guard of their own, so without this
// block the linker would look for C++ names in a library built as C.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace
{
using namespace Platform::Amx;

// Serves both as the n handed to the loops and as the item count of one run.
constexpr int64_t kIterations = 1000000;

// In a frame the first argument is at 12, above its byte count at 8, and the locals are at -4 and
// -8. A native takes its arguments and then their byte count, and the caller drops both: two
// arguments need stack 12. After call nothing is dropped, because retn does that. The loops test
// at the bottom, so n must be at least 1. The mask keeps s below 2^24, so s + i * 3 stays under 20
// million and fits a cell, and Lua's 64-bit integers reach the same result. In fib the first
// result waits on the stack during the second call.
const char* const kProgram = R"(
.native floatmul
.native floatadd
.native add1
.public intloop
.public floatloop
.public calls
.public branchloop
.public fib
.stack 4096
; s = (s + i * 3) & 0xFFFFFF for i = n .. 1
intloop:
    proc
    push.c 0
    push.s 12
iloop:
    load.s.pri -8
    smul.c 3
    load.s.alt -4
    add
    const.alt 0xFFFFFF
    and
    stor.s.pri -4
    dec.s -8
    load.s.pri -8
    jnz iloop
    load.s.pri -4
    stack 8
    retn
; x = x * 0.5 + 1.0, n times
floatloop:
    proc
    push.c 0x3F800000
    push.s 12
floop:
    push.c 0x3F000000
    push.s -4
    push.c 8
    sysreq.c floatmul
    stack 12
    push.c 0x3F800000
    push.pri
    push.c 8
    sysreq.c floatadd
    stack 12
    stor.s.pri -4
    dec.s -8
    load.s.pri -8
    jnz floop
    load.s.pri -4
    stack 8
    retn
; x = add1(x), n times
calls:
    proc
    push.c 0
    push.s 12
cloop:
    push.s -4
    push.c 4
    sysreq.c add1
    stack 8
    stor.s.pri -4
    dec.s -8
    load.s.pri -8
    jnz cloop
    load.s.pri -4
    stack 8
    retn
;
; s = ((i & 1) ? s + i : s ^ i) & 0xFFFFFF for i = n .. 1
branchloop:
    proc
    push.c 0
    push.s 12
bloop:
    load.s.pri -8
    const.alt 1
    and
    jzer beven
    load.s.pri -4
    load.s.alt -8
    add
    jump bnext
beven:
    load.s.pri -4
    load.s.alt -8
    xor
bnext:
    const.alt 0xFFFFFF
    and
    stor.s.pri -4
    dec.s -8
    load.s.pri -8
    jnz bloop
    load.s.pri -4
    stack 8
    retn
; fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2)
fib:
    proc
    load.s.pri 12
    const.alt 2
    jsless fibsmall
    add.c -1
    push.pri
    push.c 4
    call fib
    push.pri
    load.s.pri 12
    add.c -2
    push.pri
    push.c 4
    call fib
    pop.alt
    add
fibsmall:
    retn
)";

Cell Add1(Machine&, const Cell* params)
{
    // params[0] holds the byte count of the arguments, so the first argument is params[1].
    return params[1] + 1;
}

// A machine with the benchmark program loaded and its natives bound. It is built before the timed
// loop, and ok must be checked before anything is run.
struct Loaded
{
    explicit Loaded(bool fusedPairs = true)
    {
        machine.SetFusedPairs(fusedPairs);
        const AssemblyResult assembled = Assemble(kProgram);
        // The short circuit keeps Init from seeing the image of a failed assembly.
        ok = assembled.ok && machine.Init(assembled.image) == Error::None;
        const NativeEntry own[] = {{"add1", &Add1}, {nullptr, nullptr}};
        // The program also declares add1, which is not bound yet, so the result is left unread
        // here and the Register of the last table decides ok. Both calls pass -1 for the length,
        // so the table needs its null entry as the end.
        machine.Register(GetFloatNatives(), -1);
        ok = ok && machine.Register(own, -1) == Error::None;
    }
    Machine machine;
    bool ok = false;
};

// Runs one public per iteration with a single argument, which is also taken as the number of
// items. For fib that means 25 items a run, not the number of calls, so its rate compares only
// with the Lua run that counts the same way.
void RunPublic(benchmark::State& state, const char* name, Cell argument = Cell(kIterations), bool fusedPairs = true)
{
    Loaded loaded(fusedPairs);
    int32_t index = -1;
    if (!loaded.ok || loaded.machine.FindPublic(name, index) != Error::None)
    {
        state.SkipWithError("the program did not load");
        return;
    }
    const Cell arguments[] = {argument};
    Cell result = 0;
    uint64_t instructions = 0;
    int64_t heap = 0;
    for (auto _ : state)
    {
        // Read directly around Exec, so objects made while loading or by the benchmark library
        // stay out of the sum.
        const int64_t before = GetBenchHeapObjects();
        if (loaded.machine.Exec(result, index, arguments) != Error::None)
            state.SkipWithError("the run failed");
        heap += GetBenchHeapObjects() - before;
        instructions += loaded.machine.GetInstructionsRun();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * argument);
    state.counters["budget units/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["heap objects/run"] = benchmark::Counter(double(heap), benchmark::Counter::kAvgIterations);
    // The cell is converted as an integer, so floatloop reports the bit pattern of its float,
    // while the Lua run reports the value itself.
    ReportWork(state, "result", double(result));
}

void AmxIntegerLoop(benchmark::State& state)
{
    RunPublic(state, "intloop");
}
void AmxFloatLoop(benchmark::State& state)
{
    RunPublic(state, "floatloop");
}
void AmxNativeCalls(benchmark::State& state)
{
    RunPublic(state, "calls");
}
void AmxBranchLoop(benchmark::State& state)
{
    RunPublic(state, "branchloop");
}
// Shared with the Lua run so that both do equal work: fib(25) is 75025 and takes 242785 calls,
// nested at most 25 deep.
constexpr int32_t kFibArgument = 25;
void AmxFib(benchmark::State& state)
{
    RunPublic(state, "fib", kFibArgument);
}
// The same runs with every instruction dispatched alone: what the fused pairs save.
void AmxIntegerLoopPairsApart(benchmark::State& state)
{
    RunPublic(state, "intloop", Cell(kIterations), false);
}
void AmxBranchLoopPairsApart(benchmark::State& state)
{
    RunPublic(state, "branchloop", Cell(kIterations), false);
}
void AmxFibPairsApart(benchmark::State& state)
{
    RunPublic(state, "fib", kFibArgument, false);
}
void AmxFloatLoopPairsApart(benchmark::State& state)
{
    RunPublic(state, "floatloop", Cell(kIterations), false);
}
BENCHMARK(AmxIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxIntegerLoopPairsApart)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxBranchLoopPairsApart)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxFibPairsApart)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxFloatLoopPairsApart)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxBranchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxFib)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxFloatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(AmxNativeCalls)->Unit(benchmark::kMillisecond);

// A 64 KB program: about 36 KB of code and 27 KB of data.
std::vector<uint8_t> LargeImage()
{
    std::string text = ".public main\nmain:\n proc\n";
    // Each turn adds three instructions of two 4-byte cells, so 1500 turns give 36000 bytes of
    // code. The 6800 cells of the buffer add 27200 bytes.
    for (int i = 0; i < 1500; ++i)
        text += " const.pri " + std::to_string(i) + "\n stor.pri buffer\n add.c 1\n";
    text += " retn\n.data\nbuffer: .space 6800\n";
    const AssemblyResult assembled = Assemble(text);
    return assembled.ok ? assembled.image : std::vector<uint8_t>();
}

// The image is assembled once, outside the timing. Each iteration then pays for constructing a
// Machine, Init and the destructor.
void AmxLoad64K(benchmark::State& state)
{
    const std::vector<uint8_t> image = LargeImage();
    int64_t publics = 0;
    for (auto _ : state)
    {
        Machine machine;
        if (machine.Init(image) != Error::None)
            state.SkipWithError("the program did not load");
        // The image has one public, main, so the sum grows by 1 with each good load.
        publics += machine.NumPublics();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    state.counters["image bytes"] = double(image.size());
    ReportWork(state, "publics found", double(publics));
}
BENCHMARK(AmxLoad64K)->Unit(benchmark::kMicrosecond);

#ifndef QV_AMX_BENCH_NO_LUA
// The functions carry the names of the machine's publics. In calls x starts as the integer 0, not
// 0.0, and stays an integer throughout.
const char* const kLuaProgram = R"(
function intloop(n)
  local s = 0
  for i = n, 1, -1 do s = (s + i * 3) & 0xFFFFFF end
  return s
end
function floatloop(n)
  local x = 1.0
  for i = n, 1, -1 do x = x * 0.5 + 1.0 end
  return x
end
function calls(n)
  local x = 0
  for i = n, 1, -1 do x = add1(x) end
  return x
end
function branchloop(n)
  local s = 0
  for i = n, 1, -1 do
    if (i & 1) ~= 0 then s = s + i else s = s ~ i end
    s = s & 0xFFFFFF
  end
  return s
end
function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
)";

// The return value tells Lua how many results lie on the stack. An argument that is no integer
// raises a Lua error, which ends in the caller's lua_pcall.
int LuaAdd1(lua_State* lua)
{
    lua_pushinteger(lua, luaL_checkinteger(lua, 1) + 1);
    return 1;
}

void RunLua(benchmark::State& state, const char* name, int64_t argument = kIterations)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    lua_register(lua, "add1", &LuaAdd1);
    // Running the chunk is what defines the global functions, so it has to come before the lookups
    // in the loop.
    if (luaL_dostring(lua, kLuaProgram) != LUA_OK)
    {
        state.SkipWithError("the Lua program did not load");
        lua_close(lua);
        return;
    }
    double result = 0;
    for (auto _ : state)
    {
        // lua_pcall consumes the function and its argument, so both are pushed again for every
        // run.
        lua_getglobal(lua, name);
        lua_pushinteger(lua, argument);
        if (lua_pcall(lua, 1, 1, 0) != LUA_OK)
            state.SkipWithError("the Lua run failed");
        result = lua_tonumber(lua, -1);
        // A failed call leaves an error message where the result would be, so popping one value
        // keeps the stack level in both cases.
        lua_pop(lua, 1);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * argument);
    ReportWork(state, "result", result);
    lua_close(lua);
}

void LuaIntegerLoop(benchmark::State& state)
{
    RunLua(state, "intloop");
}
void LuaFloatLoop(benchmark::State& state)
{
    RunLua(state, "floatloop");
}
void LuaNativeCalls(benchmark::State& state)
{
    RunLua(state, "calls");
}
void LuaBranchLoop(benchmark::State& state)
{
    RunLua(state, "branchloop");
}
void LuaFib(benchmark::State& state)
{
    RunLua(state, "fib", kFibArgument);
}
BENCHMARK(LuaIntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaBranchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaFib)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaFloatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaNativeCalls)->Unit(benchmark::kMillisecond);

// lua_dump may hand over the bytecode in several pieces, so each is appended to the string behind
// into. Returning 0 lets the dump go on; another value would stop it.
int DumpWriter(lua_State*, const void* data, size_t size, void* into)
{
    static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
    return 0;
}

// Lua's load of a 64 KB chunk of the same shape (statements of a constant store and an add), compiled to
// bytecode beforehand: the load reads code ready to run, as the machine's does.
void LuaLoad64K(benchmark::State& state)
{
    std::string source = "local buffer = {}\nlocal function main()\n local x\n";
    // The limit applies to the source text. The bytecode has a size of its own, which is why the
    // rate and the image bytes below use bytecode.size().
    while (source.size() < 64 * 1024)
        source += " x = " + std::to_string(source.size()) + " buffer[1] = x x = x + 1\n";
    source += "end\n";
    lua_State* lua = luaL_newstate();
    std::string bytecode;
    // lua_dump writes the function on top of the stack, so it may run only after a successful
    // load. The last argument, 0, keeps the debug information in the bytecode.
    if (luaL_loadbuffer(lua, source.data(), source.size(), "chunk") != LUA_OK ||
        lua_dump(lua, &DumpWriter, &bytecode, 0) != 0)
    {
        state.SkipWithError("the Lua chunk did not compile");
        lua_close(lua);
        return;
    }
    // lua_dump leaves the function on the stack, so it is removed here before the timed loads.
    lua_pop(lua, 1);
    int64_t loaded = 0;
    for (auto _ : state)
    {
        // Mode "b" accepts only precompiled chunks, so source text would fail here instead of
        // being compiled within the timing.
        if (luaL_loadbufferx(lua, bytecode.data(), bytecode.size(), "chunk", "b") != LUA_OK)
            state.SkipWithError("the Lua chunk did not load");
        // The chunk is loaded but not called. After a failure the top value is an error message,
        // which counts as 0 and is popped just the same.
        loaded += lua_isfunction(lua, -1) ? 1 : 0;
        lua_pop(lua, 1);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytecode.size()));
    state.counters["image bytes"] = double(bytecode.size());
    ReportWork(state, "chunks loaded", double(loaded));
    lua_close(lua);
}
BENCHMARK(LuaLoad64K)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
