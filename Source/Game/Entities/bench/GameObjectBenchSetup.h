// What the game-object benchmarks share: the class lists registered once per process with the movement
// service installed, and a game whose world a benchmark sets.
#pragma once

#include <benchmark/benchmark.h>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Source/ClassLists.h"
#include "Source/Game/Movement/MovementManager.h"

namespace GameObjectBench
{
inline void RegisterClassesOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TimeSystem::Get()->Init();
    GetTimeManager();
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
    InstallMovementService();
}

// A benchmark's own game, current while it lives and gone with it (the game's destructor clears the
// instance), so that no benchmark sees the world of one that ran before it. The process has one current
// game: while another is current this one is not, and the benchmark must say so rather than time nothing.
class cGameOfBench : public cGame
{
public:
    cGameOfBench() { cGame::SetInstance(this); }
    bool IsCurrent() const { return cGame::FindInstance() == this; }
    using cGame::SetWorld;
};

// Stops the benchmark with an error when its game is not the current one.
inline bool EnsureCurrent(benchmark::State& state, const cGameOfBench& game)
{
    if (game.IsCurrent())
        return true;
    state.SkipWithError("another benchmark's game is still current");
    return false;
}
} // namespace GameObjectBench
