// What the editor's fuzz targets over the sample level share: the game started once on a copy of the
// sample data with every class list, and the sample level loaded again every so many inputs (a load
// costs more than a run of edits), so a replayed find meets a fresh one.
#pragma once

#include <cstdint>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/HeadlessSampleGame.h"

namespace QvEditorFuzz
{
// From LLVMFuzzerInitialize; the game lives for the whole run.
inline void StartSampleGame()
{
    TimeSystem::Get()->Init();
    QvFuzz::RegisterEngineLists();
    QvClassLists::RegisterThrough<QvClassLists::eCut::QvEditor>();
    static tHeadlessSampleGame* game = new tHeadlessSampleGame(QV_SAMPLE_DATA);
    (void)game;
}

// The sample level's world for this input, loaded anew at the first and every inputsPerLevel-th; null
// when it does not load.
inline cQVWorld* SampleLevelForInput(int32_t inputsPerLevel)
{
    static int32_t inputs = 0;
    cQVGame* game = cQVGame::GetInstance();
    if (inputs++ % inputsPerLevel == 0 || game->GetWorld() == nullptr)
    {
        game->SetGameMode(new cGameModeSeam(false, true));
        if (!game->LoadLevel(cString("levels/Sample.level"), false))
            return nullptr;
    }
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    return world != nullptr && world->GetRegistry() != nullptr ? world : nullptr;
}
} // namespace QvEditorFuzz
