// libFuzzer target of the general and command natives: a loaded script's machine gets a few texts and
// numbers from the input on its heap, then natives picked by the input are called with cells taken from
// it (small numbers, addresses of those texts, handles of a few live objects, anything). Whatever the
// cells, a native answers with a number and never reaches outside the script's memory. Seeds:
// NativesFuzz.seeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace
{
constexpr const char* kProgram = R"(
.public main
.public on
main:
    proc
    const.pri 1
    retn
on:
    proc
    zero.pri
    retn
)";
// The natives the target calls: the general table and the command entries of the game table.
constexpr int32_t kCommandNatives = 48;

struct sHeld
{
    Platform::TemporaryDirectory folder;
    std::unique_ptr<cGameScript> script;
    std::vector<Platform::Amx::NativeFunction> natives;
    std::vector<cReferencedObject*> objects;
};

sHeld& Held()
{
    static sHeld* held = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Reinforcement>();
        RegisterGameNatives();
        auto* h = new sHeld;
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kProgram);
        const std::string path = h->folder.GetPath() + "/natives.amx";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(assembled.image.data()), std::streamsize(assembled.image.size()));
        h->script = std::make_unique<cGameScript>();
        h->script->Load(path.c_str());
        for (const Platform::Amx::NativeEntry* e = GetGeneralNatives(); e->name != nullptr; ++e)
            h->natives.push_back(e->function);
        for (int32_t i = 0; i < kCommandNatives; ++i)
            h->natives.push_back(GetGameNatives()[i].function);
        // Objects a cell may name: a modifier (with properties of each plain kind) and a bare object.
        h->objects = {new cModifier, new cReferencedObject};
        return h;
    }();
    return *held;
}

struct sReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Cell()
    {
        int32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value = int32_t(uint32_t(value) << 8 | Byte());
        return value;
    }
    bool Done() const { return at >= size; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sHeld& held = Held();
    Platform::Amx::Machine& machine = *held.script->GetMachine();
    machine.SetInstructionBudget(20000);
    sReader in{data, size};

    // Four texts on the heap, each up to 15 characters from the input.
    Platform::Amx::Cell texts[4] = {};
    Platform::Amx::Cell heap = 0;
    if (!machine.Allot(64, heap))
        return 0;
    for (int32_t t = 0; t < 4; ++t)
    {
        texts[t] = heap + t * 64;
        std::string text;
        for (uint8_t length = in.Byte() % 16; length > 0; --length)
            text += char(in.Byte() | 1);
        machine.SetString(texts[t], text, false, 16);
    }

    for (int32_t calls = 0; calls < 16 && !in.Done(); ++calls)
    {
        const Platform::Amx::NativeFunction native = held.natives[in.Byte() % held.natives.size()];
        std::vector<Platform::Amx::Cell> cells(in.Byte() % 12);
        for (Platform::Amx::Cell& cell : cells)
        {
            switch (in.Byte() % 4)
            {
            case 0: cell = int32_t(in.Byte()) - 8; break;
            case 1: cell = texts[in.Byte() % 4]; break;
            case 2: cell = cScriptObjectHandles::GetInstance()->GetHandle(held.objects[in.Byte() % held.objects.size()]); break;
            default: cell = in.Cell(); break;
            }
        }
        Platform::Amx::Cell result = 0;
        machine.CallNative(native, cells, result);
    }
    machine.ReleaseHeap(heap);
    return 0;
}
