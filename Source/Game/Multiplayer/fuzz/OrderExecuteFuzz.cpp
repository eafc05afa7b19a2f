// Orders from peers carried out in the sample level: every input is a run of orders, each one byte that
// picks the class (even: cMultiCommand, odd: cTargetMultiCommand) and then the order as it travels after
// its class id; each is read as the frame reader reads it, executed, and the world steps a frame; a few
// more frames follow the last. Loading the level costs more than a run of orders, so one level serves 64
// inputs (a replayed find meets a fresh one). The class byte keeps the corpus valid when class ids move.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Net/NetworkMessage.h"
#include "Libs/Runtime/Clock.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/HeadlessSampleGame.h"

namespace
{
constexpr size_t kMaxOrders = 16;
constexpr int32_t kFramesAfter = 4;
constexpr int32_t kInputsPerLevel = 64;

tHeadlessSampleGame* g_Game = nullptr;

// The next order of the input, read from its class byte on; null at the end or on a refused order.
cMultiCommand* NextOrder(const uint8_t*& cursor, const uint8_t* end)
{
    if (cursor >= end)
        return nullptr;
    const cClassDescriptor* kind = (*cursor++ & 1) != 0 ? cTargetMultiCommand::GetClassDescriptor()
                                                         : cMultiCommand::GetClassDescriptor();
    std::vector<uint8_t> wire(4 + size_t(end - cursor));
    const uint32_t id = kind->GetClassId();
    std::memcpy(wire.data(), &id, 4);
    std::memcpy(wire.data() + 4, cursor, size_t(end - cursor));
    const uint8_t* read = wire.data();
    cNetworkMessage* message = ReadNetworkMessage(read, wire.data() + wire.size());
    if (message == nullptr)
        return nullptr;
    cursor += (read - wire.data()) - 4;
    return static_cast<cMultiCommand*>(message);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TimeSystem::Get()->Init();
    QvFuzz::RegisterEngineLists();
    QvClassLists::RegisterThrough<QvClassLists::eCut::MultiplayerGame>();
    g_Game = new tHeadlessSampleGame(QV_SAMPLE_DATA);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t inputs = 0;
    cQVGame* game = cQVGame::GetInstance();
    if (inputs++ % kInputsPerLevel == 0 || game->GetWorld() == nullptr)
    {
        game->SetGameMode(new cGameModeSeam(false, true));
        if (!game->LoadLevel(cString("levels/Sample.level"), false))
            return 0;
        game->SetGameState(kGameStatePlaying);
        game->GetWorld()->Activate();
    }
    const uint8_t* cursor = data;
    for (size_t i = 0; i < kMaxOrders; ++i)
    {
        cMultiCommand* order = NextOrder(cursor, data + size);
        if (order == nullptr)
            break;
        order->Execute();
        order->Release();
        g_Game->Play<cQVWorld>(1);
    }
    g_Game->Play<cQVWorld>(kFramesAfter);
    // The next input finds the speed and pause as the level had them.
    game->PauseGame(false, false);
    game->SetGameSpeed(1.0f);
    return 0;
}
