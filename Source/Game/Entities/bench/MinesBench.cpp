// 200 mines among 500 moving hostile soldiers for one "GameLogic" second (5 checks of every mine), their
// unit queries answered by a sector grid of 16-unit cells against a walk over every unit, with the heap
// objects a round of checks makes; and the ground meshes of 4 x 4 and 32 x 32 grid points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr float kMineLevelSide = 512.0f;
constexpr int kMineCount = 200;
constexpr int kSoldierCount = 500;

// Each benchmark calls this at its start, so the static flag keeps the registration to one run per
// process however many of them run.
void RegisterMineBenchClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Entities>();
}

// Units filed in square cells; a query looks only at the cells its circle touches.
class cSectorAreaWorld : public cAreaWorld
{
public:
    static constexpr float kCell = 16.0f;
    // 512 / 16 gives 32 cells a side, 1024 in all. The level side must stay a multiple of the cell
    // size, or this rounds down and the last row and column take in the strip left over.
    static constexpr int kSide = int(kMineLevelSide / kCell);

    // The cells hold plain pointers filed by position, so this has to run again after units move
    // and before the next query, or units are looked up where they used to stand. Clearing keeps
    // the capacity of the cells, so later rounds allocate little.
    void Refile()
    {
        for (auto& cell : m_Cells)
            cell.clear();
        for (cQVEntity* e : Entities)
            m_Cells[size_t(CellOf(e->GetPosition().y) * kSide + CellOf(e->GetPosition().x))].push_back(e);
    }
    void QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const override
    {
        for (int y = CellOf(centre.y - radius); y <= CellOf(centre.y + radius); ++y)
            for (int x = CellOf(centre.x - radius); x <= CellOf(centre.x + radius); ++x)
                for (cQVEntity* e : m_Cells[size_t(y * kSide + x)])
                {
                    // The unit's own radius widens the circle, so a unit counts as soon as its
                    // edge reaches in. A unit that just touches is left out.
                    const float reach = radius + e->BoundingRadius;
                    if (e->IsUnit && (e->GetPosition() - centre).LengthSquared() < reach * reach)
                        out.push_back(e);
                }
    }

private:
    // The clamp keeps both filing and queries inside the array: a unit at exactly 512 gives 32 and
    // lands in cell 31, and a circle reaching below 0 starts at cell 0.
    static int CellOf(float v) { return std::clamp(int(v / kCell), 0, kSide - 1); }
    std::vector<cQVEntity*> m_Cells[size_t(kSide * kSide)];
};

struct tMineField
{
    cMineBase Base;
    std::vector<std::unique_ptr<cMine>> Mines;
    std::vector<std::unique_ptr<cSoldier>> Soldiers;
    std::vector<tVec3> Headings;

    explicit tMineField(cAreaWorld& world)
    {
        // The fixed seed gives both worlds the same field, so their times can be compared. The
        // product wraps at 32 bits, and the upper 24 bits become a float from 0 up to but not
        // including 1. The first draw is 342300 / 2^24, about 0.0204, which puts the first mine at
        // x = 10.4.
        uint32_t seed = 12345;
        const auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kMineCount; ++i)
        {
            Mines.push_back(std::make_unique<cMine>());
            cMine& mine = *Mines.back();
            mine.SetEntityBase(&Base);
            mine.SetTeam(1);
            // A braced list is evaluated from left to right, so x is drawn before y with any
            // compiler.
            mine.SetPosition({next() * kMineLevelSide, next() * kMineLevelSide, 0.0f});
        }
        for (int i = 0; i < kSoldierCount; ++i)
        {
            Soldiers.push_back(std::make_unique<cSoldier>());
            cSoldier& soldier = *Soldiers.back();
            soldier.SetTeam(2);
            soldier.SetPosition({next() * kMineLevelSide, next() * kMineLevelSide, 0.0f});
            const float angle = next() * 6.2831853f;
            Headings.push_back({std::cos(angle), std::sin(angle), 0.0f});
            // The soldiers are entered in the world and the mines are not, so a query walks 500
            // entities. The pointers are not owned: the field must live as long as the world is
            // queried.
            world.Entities.push_back(&soldier);
        }
    }
    // A fifth of a second of walking at 4 units a second, turning back at the level's edge.
    void Walk()
    {
        for (size_t i = 0; i < Soldiers.size(); ++i)
        {
            tVec3 p = Soldiers[i]->GetPosition() + Headings[i] * 0.8f;
            if (p.x < 0.0f || p.x > kMineLevelSide || p.y < 0.0f || p.y > kMineLevelSide)
            {
                // The step that would leave the level is dropped and only the heading turns, so
                // positions stay within 0 to 512.
                Headings[i] = Headings[i] * -1.0f;
                p = Soldiers[i]->GetPosition();
            }
            Soldiers[i]->SetPosition(p);
        }
    }
    // The mines that went off start again, so every second checks the same field.
    void Rearm()
    {
        for (auto& mine : Mines)
            mine->SetStatus(kMineActive);
    }
};

template <typename TWorld>
void RunMineSecond(benchmark::State& state)
{
    RegisterMineBenchClasses();
    TWorld world;
    cAreaWorld::SetCurrent(&world);
    tMineField field(world);
    int64_t rounds = 0;
    int64_t news = 0;
    for (auto _ : state)
    {
        for (int check = 0; check < 5; ++check)
        {
            field.Walk();
            // Refiling is part of the measured time, as the grid is of no use without it, but it
            // comes before the heap count is read.
            if constexpr (std::is_same_v<TWorld, cSectorAreaWorld>)
                world.Refile();
            const int64_t before = GetBenchHeapObjects();
            for (auto& mine : field.Mines)
                mine->UpdateTrigger(0.2f);
            news += GetBenchHeapObjects() - before;
            ++rounds;
        }
        field.Rearm();
    }
    // A round is one check of all mines, so an iteration adds five. The maximum avoids a division
    // by zero when the loop never ran.
    state.counters["heap blocks per round"] = double(news) / double(std::max<int64_t>(rounds, 1));
    ReportWork(state, "trigger checks", double(rounds) * double(field.Mines.size()));
    // The world is a local of this function, so the global pointer must not outlive it.
    cAreaWorld::SetCurrent(nullptr);
}

void BM_MinesSectorGrid(benchmark::State& state) { RunMineSecond<cSectorAreaWorld>(state); }
void BM_MinesBruteForce(benchmark::State& state) { RunMineSecond<cAreaWorld>(state); }

void BM_DecalMesh(benchmark::State& state)
{
    RegisterMineBenchClasses();
    const std::string text = "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n}\r\n";
    cInfFile description(cString("TerrainMaps.inf"), cString(text.c_str(), int32_t(text.size())));
    cTerrainMapTable table(description, 128.0f, 128.0f);
    const cTerrainMap& heights = *table.FindMap("HeightMap");
    // Half sizes 1 and 15 at a whole-numbered centre cover 4 x 4 and 32 x 32 grid points.
    const float halfSize = float(state.range(0) - 2) / 2.0f;
    // Kept outside the loop, so later builds can reuse the storage of the first.
    tDecalGrid grid;
    for (auto _ : state)
    {
        BuildDecalGrid({20.0f, 20.0f, 0.0f}, halfSize, 0.7f, heights, grid, nullptr);
        benchmark::DoNotOptimize(grid.Positions.data());
    }
    // This is the size of one mesh, not the sum over the iterations.
    ReportWork(state, "vertices", double(grid.Positions.size()));
}
} // namespace

BENCHMARK(BM_MinesSectorGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinesBruteForce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecalMesh)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);
