// libFuzzer target of every native of the general and game tables, called on the sample level's own script
// while its world plays: each input is a run of calls, each a byte that picks the native, a byte for the
// count of cells and, per cell, a byte for its kind: a small number, an edge number (-1, INT_MIN, INT_MAX,
// NaN, infinities, 1e30), an address at an end of the script's memory (its last data and heap cells, past
// the heap, the stack's ends), a text of the input, a text without an end up to the heap's top, a handle of a
// living entity, a handle of an object that is gone, or four bytes of the input. The world steps a frame
// after each call. Whatever the cells, a native answers and never reaches outside the script's memory, and
// the battle plays on. Loading the level costs more than a run of calls, so one level serves 64 inputs.
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/HeadlessSampleGame.h"

namespace
{
using Platform::Amx::Cell;

constexpr int32_t kMaxCalls = 16;
constexpr int32_t kMaxCells = 12;
constexpr int32_t kInputsPerLevel = 64;
constexpr int32_t kTextCells = 16;
constexpr int32_t kTexts = 4;
constexpr size_t kMostHandles = 32;

tHeadlessSampleGame* g_Game = nullptr;
std::vector<Platform::Amx::NativeFunction> g_Natives;
std::vector<Cell> g_Live;  // the entities of the level as loaded
std::vector<Cell> g_Stale; // objects gone: a made one deleted, and the entities of earlier levels

Cell Bits(float value)
{
    Cell bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct sReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    Cell Four()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return Cell(value);
    }
    bool Done() const { return at >= size; }
};

bool LoadSample()
{
    cQVGame* game = cQVGame::GetInstance();
    g_Stale.insert(g_Stale.end(), g_Live.begin(), g_Live.end());
    g_Live.clear();
    auto* mode = new cScenario(cString("levels/Sample.level"));
    game->SetGameMode(mode);
    if (!mode->LoadLevel(cString("levels/Sample.level"), false))
        return false;
    mode->StartPlay();
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities")))
        for (tClassSetIterator<cEntity> it(group->GetMembers(), cEntity::GetClassDescriptor());
             cEntity* entity = it.Next();)
            if (g_Live.size() < kMostHandles)
                g_Live.push_back(cScriptObjectHandles::GetInstance()->GetHandle(entity));
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TimeSystem::Get()->Init();
    QvFuzz::RegisterEngineLists();
    QvClassLists::RegisterAfter<QvClassLists::eCut::EngineSound, QvClassLists::eCut::Reinforcement>();
    g_Game = new tHeadlessSampleGame(QV_SAMPLE_DATA, [] {
        InstallComputerPlayers();
        InstallGameScripts();
        InstallMissionScriptStage();
        InstallLevelBehaviours();
    });
    for (const Platform::Amx::NativeEntry* e = GetGeneralNatives(); e->name != nullptr; ++e)
        g_Natives.push_back(e->function);
    for (int32_t i = 0; i < kGameNativeCount; ++i)
        g_Natives.push_back(GetGameNatives()[i].function);
    auto* gone = new cReferencedObject;
    g_Stale.push_back(cScriptObjectHandles::GetInstance()->GetHandle(gone));
    gone->Delete();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t inputs = 0;
    cQVGame* game = cQVGame::GetInstance();
    if (inputs++ % kInputsPerLevel == 0 || game->GetWorld() == nullptr)
        if (!LoadSample())
            return 0;
    auto* script = dynamic_cast<cGameScript*>(game->GetWorld()->GetScript());
    if (script == nullptr || script->GetMachine() == nullptr)
        return 0;
    Platform::Amx::Machine& machine = *script->GetMachine();
    machine.SetInstructionBudget(20000);
    sReader in{data, size};

    // The input's texts, then one that fills the heap's last cells without an end.
    Cell heap = 0;
    if (!machine.Allot(kTextCells * (kTexts + 1), heap))
        return 0;
    Cell texts[kTexts] = {};
    for (int32_t t = 0; t < kTexts; ++t)
    {
        texts[t] = heap + t * kTextCells * 4;
        std::string text;
        for (uint8_t length = in.Byte() % kTextCells; length > 0; --length)
            text += char(in.Byte() | 1);
        machine.SetString(texts[t], text, false, kTextCells);
    }
    const Cell endless = heap + kTexts * kTextCells * 4;
    const Cell heapTop = machine.GetHeapTop();
    for (Cell at = endless; at < heapTop; at += 4)
    {
        Cell* cell = nullptr;
        if (machine.GetAddr(at, cell) == Platform::Amx::Error::None && cell != nullptr)
            *cell = 'x';
    }

    const float inf = std::numeric_limits<float>::infinity();
    const Cell edges[] = {-1, 0, 1, INT_MIN, INT_MAX, INT_MIN + 1, Bits(std::numeric_limits<float>::quiet_NaN()),
                          Bits(inf), Bits(-inf), Bits(1e30f), Bits(-1e30f), Bits(1e-30f), 0x7fffffff & Bits(-0.0f)};
    for (int32_t calls = 0; calls < kMaxCalls && !in.Done(); ++calls)
    {
        const Platform::Amx::NativeFunction native = g_Natives[(in.Byte() << 8 | in.Byte()) % g_Natives.size()];
        std::vector<Cell> cells(in.Byte() % kMaxCells);
        for (Cell& cell : cells)
        {
            const uint8_t pick = in.Byte();
            switch (pick % 8)
            {
            case 0: cell = int32_t(in.Byte()) - 8; break;
            case 1: cell = edges[in.Byte() % std::size(edges)]; break;
            case 2:
            {
                const Cell ends[] = {machine.GetHeapLow() - 4, heapTop - 4, heapTop, heapTop + 4,
                                     machine.GetStackPointer(), machine.GetStackTop() - 4, machine.GetStackTop(),
                                     -4};
                cell = ends[in.Byte() % std::size(ends)];
                break;
            }
            case 3: cell = texts[in.Byte() % kTexts]; break;
            case 4: cell = endless; break;
            case 5: cell = g_Live.empty() ? 0 : g_Live[in.Byte() % g_Live.size()]; break;
            case 6: cell = g_Stale[in.Byte() % g_Stale.size()]; break;
            default: cell = in.Four(); break;
            }
        }
        Cell result = 0;
        machine.CallNative(native, cells, result);
        // A native may have ended or replaced the level.
        if (game->GetWorld() == nullptr || game->GetWorld()->GetScript() != script)
            return 0;
        g_Game->Play<cQVWorld>(1);
    }
    machine.ReleaseHeap(heap);
    // The next input finds the speed and pause as the level had them, and plays on past an end.
    game->PauseGame(false, false);
    game->PauseForInterface(false);
    game->SetGameSpeed(1.0f);
    return 0;
}
