// One squad of 200, 800 and 2,000 soldiers bound as a loaded level binds it: the squad parameters let go of
// the members the squad holds and gather every actor of their name again, each joining through its unit AI.
// Beside it the same members gathered by name into a plain array and let go of, the least a binding costs;
// both report the members bound.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <map>
#include <vector>

#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
struct tBoundSquad
{
    cSquadParams* params = nullptr;
    std::vector<cSoldier*> members;
};

// One squad per size, made once for the program in the world another benchmark may have made.
tBoundSquad& GetBoundSquad(int32_t size)
{
    static std::map<int32_t, tBoundSquad> squads;
    static Platform::TemporaryDirectory* folder = nullptr;
    if (auto found = squads.find(size); found != squads.end())
        return found->second;
    if (cQVWorld::GetCurrentQVWorld() == nullptr) {
        RegisterAIBenchClasses();
        folder = new Platform::TemporaryDirectory;
        Platform::SetCurrentDirectory(folder->GetPath());
        cQVGame* game = cQVGame::GetInstance();
        game->Start();
        game->NewLevel();
        cQVWorld::GetCurrentQVWorld()->BuildSectorGrids(257.0f, 257.0f);
        cQVWorld::GetCurrentQVWorld()->SetGameStarted(true);
    }
    tBoundSquad& squad = squads[size];
    auto* soldierBase = new cSoldierBase;
    soldierBase->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(100.0f);
    receiver->GetActBody()->SetHP(100.0f);
    soldierBase->AddComponentBase(receiver);
    soldierBase->AddComponentBase(new cUnitAIBase);
    auto* paramsBase = new cSquadParamsBase;
    paramsBase->SetSectorMethod(kSectorByPosition);
    cString name;
    name.Format("Bound%d", int(size));
    squad.params = dynamic_cast<cSquadParams*>(paramsBase->CreateEntity(true));
    squad.params->SetSquadName(name);
    squad.params->NotifyComponents();
    for (int32_t i = 0; i < size; ++i) {
        auto* unit = dynamic_cast<cSoldier*>(soldierBase->CreateEntity(true));
        unit->SetPosition({10.0f + float(i % 50) * 2.0f, 10.0f + float(i / 50) * 2.0f, 0.0f});
        unit->SetTeam(2);
        unit->SetSquadName(name);
        unit->NotifyComponents();
        if (cUnitAIComponent* mind = cUnitAIComponent::Of(unit))
            mind->RemoveTimers();
        squad.members.push_back(unit);
    }
    squad.params->BindUnits(nullptr);
    return squad;
}

void BM_OneSquadBindsItsMembers(benchmark::State& state)
{
    tBoundSquad& squad = GetBoundSquad(int32_t(state.range(0)));
    int64_t bound = 0;
    for (auto _ : state) {
        squad.params->BindUnits(nullptr);
        cAISquadObject* made = squad.params->GetSquad();
        bound += made != nullptr ? made->GetUnitCount(true) : 0;
    }
    ReportWork(state, "bound members", double(bound) / double(state.iterations()));
}
BENCHMARK(BM_OneSquadBindsItsMembers)->Arg(200)->Arg(800)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same actors found by name among the level's entities and kept in a plain array, then let go.
void BM_OneSquadGathersItsMembersIntoAPlainArrayBaseline(benchmark::State& state)
{
    tBoundSquad& squad = GetBoundSquad(int32_t(state.range(0)));
    const cString name = squad.params->GetSquadName();
    std::vector<cActorEntity*> gathered;
    int64_t bound = 0;
    for (auto _ : state) {
        gathered.clear();
        if (const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities")))
            for (tClassSetIterator<cActorEntity> it(entities->GetMembers(), cActorEntity::GetClassDescriptor());
                 cActorEntity* actor = it.Next();)
                if (cUnitAIComponent::Of(actor) != nullptr && actor->GetSquadName() == name)
                    gathered.push_back(actor);
        benchmark::DoNotOptimize(gathered.data());
        bound += int64_t(gathered.size());
    }
    ReportWork(state, "bound members", double(bound) / double(state.iterations()));
}
BENCHMARK(BM_OneSquadGathersItsMembersIntoAPlainArrayBaseline)->Arg(200)->Arg(800)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace
