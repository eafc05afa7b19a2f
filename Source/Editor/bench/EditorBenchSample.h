// The sample level on a headless game, made once for the whole benchmark program: every editor benchmark
// over the sample shares it (a process holds one game).
#pragma once

#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/tests/HeadlessSampleGame.h"

inline tHeadlessSampleGame& EditorBenchSampleGame()
{
    static tHeadlessSampleGame* game = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        auto* made = new tHeadlessSampleGame(QV_BENCH_SAMPLE_DATA);
        cQVGame::GetInstance()->LoadLevel("levels/Sample.level", false);
        return made;
    }();
    return *game;
}
