// Saving a running battle: the sample level with 50, 150 and 300 more riflemen, played for six seconds with the
// game's services and computer players, then saved as a player would. Against the baseline that writes every
// entity once on its own (each knowing the others by number): the save holds what the baseline holds, each
// entity once, and its sections nest no deeper. Each unit AI keeps a record of every friend and enemy it
// knows, a record per pair of units in one another's reach; a save writes each as a short row of the AI's
// "KnownUnits" (a crowd's friends about 2.6 bytes a record), so the bytes go with the units: "bytes_per_unit"
// is the whole save over the entities with a unit AI. Release, a loaded machine, medians of three, the save
// of before (a section per record) and now in one run: 79, 179 and 329 units with 1.9 K, 12.0 K and 42.9 K
// records save to 0.86, 2.73 and 7.30 MB before (10.8, 15.2 and 22.2 KB a unit), 0.65, 1.41 and 2.59 MB now
// (8.2, 7.9 and 7.9 KB a unit); CPU time 39, 76 and 241 ms before (0.49, 0.43 and 0.73 ms a unit), 27, 39 and
// 79 ms now (0.34, 0.22 and 0.24 ms a unit), 1.65, 1.03 and 0.92 times the baseline's; depth 6 throughout.
// Two crowds in contact (SaveTwoCrowdsInContact, 50, 150 and 300 a side: 129, 329 and 629 units with 45, 128
// and 227 enemy records each), enemy rows whole before and written as marks now, in one run: 11.3, 16.9 and
// 23.9 KB a unit before (70 bytes an enemy row), 8.3, 8.2 and 8.4 KB now (4.1, 2.0 and 1.5 bytes a row);
// CPU time 45, 143 and 449 ms before, 36, 106 and 248 ms now.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Random.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/KnownUnitsText.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/CrowdedSample.h"
#include "Source/tests/HeadlessSampleGame.h"
#include "TestSupport/BenchWork.h"

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kFramesPlayed = 150;
// Two crowds in contact, both growing: see SaveTwoCrowdsInContact.
constexpr int32_t kContactFrames = 50;
constexpr int32_t kAgingFrames = 25;
constexpr int32_t kBattleSeed = 1066246640;
constexpr float kBattleFrameRate = 25.0f;

// One process-wide game on the sample data, with the computer players.
struct tBattleGame
{
    tBattleGame() : game((RegisterAIBenchClasses(), QV_BENCH_SAMPLE_DATA), &InstallComputerPlayers)
    {
        std::ifstream in("levels/Sample.level", std::ios::binary);
        sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    tHeadlessSampleGame game;
    std::string sample;
};

tBattleGame& Battle()
{
    static auto* game = new tBattleGame;
    return *game;
}

// The crowded battle of that many extra riflemen, loaded and played; false when it did not load.
bool PlayBattle(int32_t extra, int32_t frames = kFramesPlayed, bool inContact = false)
{
    tBattleGame& battle = Battle();
    const std::string name = "levels/Crowd" + std::to_string(extra) + (inContact ? "c" : "") + ".lvl";
    const std::string level = CrowdedSample::WithRiflemen(battle.sample, extra);
    std::ofstream(name, std::ios::binary) << (inContact ? CrowdedSample::InContact(level) : level);
    for (const char* companion : {"maps", "res", "desc"})
        fs::copy_file(std::string("levels/Sample.") + companion, name.substr(0, name.size() - 3) + companion,
                      fs::copy_options::overwrite_existing);
    cQVGame* game = cQVGame::GetInstance();
    // As in a fresh process, whatever ran before in the program: no world running (the level begins the
    // game's clocks anew), no save slots, the random streams seeded as the program seeds them, steps of a
    // fixed frame.
    game->DestroyWorld();
    std::error_code ignored;
    fs::remove_all("Save", ignored);
    SeedRuntimeRandom(uint32_t(kBattleSeed));
    SetRandomSeed(1, kBattleSeed);
    SetRandomSeed(0, kBattleSeed);
    game->SetGameMode(new cGameModeSeam(false, true));
    if (!game->LoadLevel(cString(name.c_str()), false))
        return false;
    game->SetGameState(kGameStatePlaying);
    game->GetWorld()->Activate();
    GetTimeManager()->SetFixedRate(kBattleFrameRate);
    battle.game.Play<cQVWorld>(frames);
    GetTimeManager()->SetFixedRate(0.0f);
    return true;
}

// Ends the battle when the benchmark does: what runs after it in the program does not meet its timers.
struct tBattleEnd
{
    tBattleEnd() = default;
    tBattleEnd(const tBattleEnd&) = delete;
    tBattleEnd& operator=(const tBattleEnd&) = delete;
    ~tBattleEnd() { cQVGame::GetInstance()->DestroyWorld(); }
};

int32_t DeepestSection(const cInfSection& section)
{
    int32_t deepest = 0;
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        deepest = std::max(deepest, 1 + DeepestSection(*section.GetSection(i)));
    return deepest;
}

std::vector<cEntity*> Entities()
{
    std::vector<cEntity*> entities;
    for (const tObjectRef<cEntity>& entity : cQVGame::GetInstance()->GetWorld()->GetRegistry()->GetEntities())
        if (entity.Get() != nullptr)
            entities.push_back(entity.Get());
    return entities;
}

// The records the unit AIs keep of the units they know, a row each in its AI's "KnownUnits".
double UnitRecords(const std::vector<cEntity*>& entities)
{
    double records = 0.0;
    for (cEntity* entity : entities)
        if (const cUnitAIComponent* ai = cUnitAIComponent::Of(entity))
            records += double(ai->GetEnemyCount() + ai->GetFriendlyCount() + ai->GetMountTargetCount());
    return records;
}

double Units(const std::vector<cEntity*>& entities)
{
    return double(std::count_if(entities.begin(), entities.end(),
                                [](cEntity* entity) { return cUnitAIComponent::Of(entity) != nullptr; }));
}

void Report(benchmark::State& state, double bytes, int32_t depth, const std::vector<cEntity*>& written)
{
    const size_t entities = written.size();
    const double records = UnitRecords(written);
    state.counters["entities"] = double(entities);
    state.counters["unit_records"] = records;
    ReportWork(state, "bytes", bytes);
    state.counters["bytes_per_entity"] = bytes / double(entities);
    // All the bytes over the units (the entities with a unit AI): what a unit costs, the rest of the level
    // included, flat when the save grows linearly with them.
    state.counters["units"] = Units(written);
    state.counters["bytes_per_unit"] = bytes / Units(written);
    state.counters["bytes_per_item"] = bytes / (double(entities) + records);
    state.counters["depth"] = double(depth);
    // Seconds per entity (shown as the time unit per entity).
    state.counters["time_per_entity"] =
        benchmark::Counter(double(entities), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every unit in sight of the other side, and each unit AI's lists brought up to date with every unit in its
// reach, as its own look around would: a record per pair of enemies in reach, the case a save pays most for.
// (Left to themselves here the two crowds hardly know each other: fewer than one enemy record a unit.)
void KnowEveryoneInReach(const std::vector<cEntity*>& entities)
{
    for (cEntity* entity : entities)
        if (auto* actor = dynamic_cast<cActorEntity*>(entity);
            actor != nullptr && cUnitAIComponent::Of(entity) != nullptr)
            actor->GetDetectionState()->SetVisible(1);
    for (cEntity* entity : entities)
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(entity))
            for (cEntity* other : entities)
                if (other != entity)
                    ai->ClassifyUnit(other, cFlags(0));
    // A second more of the fight, so that the records age and the units move as a save finds them.
    GetTimeManager()->SetFixedRate(kBattleFrameRate);
    Battle().game.Play<cQVWorld>(kAgingFrames);
    GetTimeManager()->SetFixedRate(0.0f);
}

// The bytes the enemy records take in the AIs' "KnownUnits", and their count.
void ReportEnemyRows(benchmark::State& state, const std::vector<cEntity*>& entities)
{
    double rows = 0.0;
    double bytes = 0.0;
    for (cEntity* entity : entities)
        if (const cUnitAIComponent* ai = cUnitAIComponent::Of(entity))
        {
            const cString text = ai->GetSavedKnownUnitsText();
            tKnownUnits known;
            rows += double(ai->GetEnemyCount());
            if (!ReadKnownUnits(std::string_view(text.GetText(), size_t(text.GetLength())), known))
                continue;
            known.Enemies.clear();
            bytes += double(text.GetLength()) - double(WriteKnownUnits(known).size());
        }
    ReportWork(state, "enemy_rows", rows);
    state.counters["enemy_rows_per_unit"] = rows / Units(entities);
    state.counters["bytes_per_enemy_row"] = rows > 0.0 ? bytes / rows : 0.0;
}

// The game's save of the running battle, whole: level, maps, resource list, description.
void SaveBattle(benchmark::State& state, int32_t extra, int32_t frames, bool inContact)
{
    const tBattleEnd end;
    if (!PlayBattle(extra, frames, inContact))
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    const std::vector<cEntity*> entities = Entities();
    if (inContact)
        KnowEveryoneInReach(entities);
    cQVGame* game = cQVGame::GetInstance();
    for (auto _ : state)
        if (!game->SaveGame("bench", kSavePlayer))
        {
            state.SkipWithError(GetLastSaveGameError().GetText());
            return;
        }
    cInfFile level("Save/Save01.save");
    int32_t depth = 0;
    for (int32_t i = 0; i < level.GetRoot().GetSectionCount(); ++i)
        depth = std::max(depth, DeepestSection(*level.GetRoot().GetSection(i)));
    Report(state, double(fs::file_size("Save/Save01.save")), depth, entities);
    if (inContact)
        ReportEnemyRows(state, entities);
}

void SaveRunningBattle(benchmark::State& state) { SaveBattle(state, int32_t(state.range(0)), kFramesPlayed, false); }
BENCHMARK(SaveRunningBattle)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain way of writing each entity once: every entity alone into a tree of its own, naming the others by
// number, and the tree to text.
void WriteEachAlone(benchmark::State& state, int32_t extra, int32_t frames, bool inContact)
{
    const tBattleEnd end;
    if (!PlayBattle(extra, frames, inContact))
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    const std::vector<cEntity*> entities = Entities();
    if (inContact)
        KnowEveryoneInReach(entities);
    double bytes = 0.0;
    int32_t depth = 0;
    for (auto _ : state)
    {
        bytes = 0.0;
        for (cEntity* entity : entities)
        {
            cInfArchive archive;
            cInfFile file;
            for (cEntity* other : entities)
                if (other != entity)
                    archive.WriteLater(other);
            cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
            archive.WriteNamed(context, entity, cString());
            bytes += double(file.WriteText().GetLength());
            depth = std::max(depth, DeepestSection(*file.GetRoot().GetSection(0)));
        }
    }
    Report(state, bytes, depth, entities);
}

void WriteEachEntityAlone(benchmark::State& state)
{
    WriteEachAlone(state, int32_t(state.range(0)), kFramesPlayed, false);
}
BENCHMARK(WriteEachEntityAlone)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sides growing: 50, 150 and 300 riflemen a side, the two crowds 8 m apart, played for two seconds,
// then each unit AI knows every enemy in its reach and the fight goes on a second. "enemy_rows" counts those
// records and "bytes_per_enemy_row" is what their part of the AIs' "KnownUnits" takes over them; the save
// grows linearly when "bytes_per_unit" stays flat across the sizes.
void SaveTwoCrowdsInContact(benchmark::State& state)
{
    SaveBattle(state, 2 * int32_t(state.range(0)), kContactFrames, true);
}
BENCHMARK(SaveTwoCrowdsInContact)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

void WriteEachEntityOfTwoCrowdsAlone(benchmark::State& state)
{
    WriteEachAlone(state, 2 * int32_t(state.range(0)), kContactFrames, true);
}
BENCHMARK(WriteEachEntityOfTwoCrowdsAlone)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
} // namespace

// The world checksum the peers of a multiplayer game compare every fifth frame, on a running battle of 150
// and 600 more riflemen (the goal: under 1 ms at 600). The baseline hashes each entity's template name and
// position only, the least a checksum reads. Release, one core of a loaded machine (CPU time): 0.45 ms at 245
// entities and 0.57 ms at 695, against 0.011 and 0.028 ms for the baseline. Most of what is left is fixed:
// the terrain maps' 166 KB hashed byte by byte. (It was 0.65 and 1.2 ms on the same machine while the
// archive entered every entity in a set of its own and the registry was walked twice.)
void WorldChecksumOfRunningBattle(benchmark::State& state)
{
    const tBattleEnd end;
    if (!PlayBattle(int32_t(state.range(0))))
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    auto* world = dynamic_cast<cQVWorld*>(cQVGame::GetInstance()->GetWorld());
    uint32_t sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum = world->ComputeChecksum());
    // Work: the entities each sum covered; a battle that lost its units would time an empty world.
    state.counters["checksums"] = double(state.iterations());
    ReportWork(state, "entities", double(Entities().size()));
}
BENCHMARK(WorldChecksumOfRunningBattle)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(50));

void NamesAndPositionsHashOfRunningBattle(benchmark::State& state)
{
    const tBattleEnd end;
    if (!PlayBattle(int32_t(state.range(0))))
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    const std::vector<cEntity*> entities = Entities();
    uint32_t hash = 0;
    for (auto _ : state)
    {
        hash = 2166136261u;
        for (cEntity* entity : entities)
        {
            const cString& name = entity->GetEntityBaseName();
            for (int32_t i = 0; i < name.GetLength(); ++i)
                hash = (hash ^ uint8_t(name[i])) * 16777619u;
            const tVec3 at = entity->GetPos();
            const float values[3] = {at.x, at.y, at.z};
            const auto* bytes = reinterpret_cast<const uint8_t*>(values);
            for (size_t i = 0; i < sizeof values; ++i)
                hash = (hash ^ bytes[i]) * 16777619u;
        }
        benchmark::DoNotOptimize(hash);
    }
    state.counters["checksums"] = double(state.iterations());
    ReportWork(state, "entities", double(entities.size()));
}
BENCHMARK(NamesAndPositionsHashOfRunningBattle)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));
