// Levels whose entities carry command executors: every input is a level that the game mode loads; the
// executors' stored states and queues are then run for a few refreshes, so whatever a file holds
// (message numbers outside the table, unknown modes, foreign classes in the state slots) meets the
// queue runner and the handler tables.
#include <cstdint>
#include <string>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Source/ClassLists.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.lvl", data, size);
    if (path.empty())
        return 0;
    QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
    QvFuzz::ReadTolerating([&] {
        if (!session.Game().LoadLevel(cString(path.c_str()), false) || session.Game().GetWorld() == nullptr)
            return;
        for (const tObjectRef<cEntity>& entity : session.Game().GetWorld()->GetRegistry()->GetEntities())
            for (int32_t i = 0; entity && i < entity->GetComponentCount(); ++i)
                if (auto* executor = dynamic_cast<cCommandExecutor*>(entity->GetComponentAt(i)))
                    for (int32_t refresh = 0; refresh < 3; ++refresh)
                        executor->UpdateState(0.1f);
    });
    return 0;
}
