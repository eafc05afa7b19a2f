// Sector grid queries over 1k, 5k and 20k entities spread over a 1024 x 1024 level (the world's entity grid
// of 8-unit cells), each beside a brute-force scan of every entity that answers the same question.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Source/ClassLists.h"

namespace
{
// Side of the square level in units; cut into 8-unit cells it gives 1024 / 8 = 128 cells a side.
constexpr float kLevel = 1024.0f;

// An entity whose bounding sphere is set, not read from a model.
class cBenchBody : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchBody)
    tVec3 GetBoundingCentre() override { return centre; }
    float GetBoundingRadius() override { return radius; }

    // Set before the body is linked into the grid. The linked cell range is worked out from these
    // two values once, so changing them later would leave the body in its old cells.
    tVec3 centre;
    float radius = 1.0f;
};
} // namespace

QV_DEFINE_ENTITY_DESCRIPTOR(cBenchBody, cEntity)

namespace
{
// Owns the grid member but holds the entity by plain pointer. When the vector grows only the
// unique_ptr moves; the linked member keeps its address.
struct tBody
{
    cBenchBody* entity;
    std::unique_ptr<cSectorMember> member;
};

struct tBenchLevel
{
    // Declared before the bodies, so the members are destroyed first, while the grid still exists.
    cSectorGrid grid;
    std::vector<tBody> bodies;
};

// A fixed pseudo-random spread, the same in every run.
float Next(uint32_t& state)
{
    // A linear congruential step; the unsigned product wraps modulo 2^32, which is intended.
    state = state * 1664525u + 1013904223u;
    // Takes the upper 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so it stays below 1 and a scaled coordinate starts inside the level.
    return float(state >> 8) / float(1u << 24);
}

tBenchLevel& GetLevel(int32_t count)
{
    static std::vector<std::unique_ptr<tBenchLevel>> levels;
    // One level is kept per entity count and shared by the benchmarks that ask for it. The vector
    // holds pointers, so a returned reference survives the adding of further levels.
    for (auto& level : levels)
        if (int32_t(level->bodies.size()) == count)
            return *level;
    static bool registered = false;
    if (!registered)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
        registered = true;
    }
    auto level = std::make_unique<tBenchLevel>();
    // 128 by 128 cells over the ground and a single layer in height, from -5000 to 5000.
    level->grid.Init(int32_t(kLevel) / 8, tVec3(0, 0, -5000), tVec3(kLevel, kLevel, 5000), int32_t(kLevel) / 8, 1);
    uint32_t state = 12345u;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entity = new cBenchBody();
        entity->centre = tVec3(Next(state) * kLevel, Next(state) * kLevel, 0.0f);
        // From 0.5 up to just under 2.5 units, well below a cell's side, though a body may still
        // straddle a border.
        entity->radius = 0.5f + Next(state) * 2.0f;
        auto member = std::make_unique<cSectorMember>(entity);
        const float r = entity->radius;
        // The cells of the two opposite corners of the body's bounding box give the range to link.
        // With x = 103 and radius 2 the box spans 101 to 105, which touches cells 12 and 13.
        const tSectorCoordinates low = level->grid.GetCellCoordinates(entity->centre - tVec3(r, r, r));
        const tSectorCoordinates high = level->grid.GetCellCoordinates(entity->centre + tVec3(r, r, r));
        level->grid.LinkMemberToCellRange(*member, float(low.x), float(low.y), float(low.z), float(high.x),
                                          float(high.y), float(high.z));
        level->bodies.push_back({entity, std::move(member)});
    }
    levels.push_back(std::move(level));
    return *levels.back();
}

tVec3 QueryCentre(uint32_t& state)
{
    return tVec3(Next(state) * kLevel, Next(state) * kLevel, 0.0f);
}

// Runs sixteen queries per iteration, each about a fresh centre (one alone may find nothing); the query
// appends what it finds to out.
template <typename TOut, typename TQuery>
void RunQueries(benchmark::State& state, TQuery&& query)
{
    // Fetched before the timed loop, so building a level is not measured.
    tBenchLevel& level = GetLevel(int32_t(state.range(0)));
    tPtrArray<TOut> out{1};
    // The same seed in every run, so a grid query and its brute-force twin go through the same
    // sequence of centres.
    uint32_t seed = 7u;
    int64_t found = 0;
    for (auto _ : state)
        for (int32_t i = 0; i < 16; ++i)
        {
            // Queries append, so without emptying the array the count below would include earlier
            // finds.
            out.SetCount(0);
            query(level, QueryCentre(seed), out);
            found += out.GetCount();
        }
    state.SetItemsProcessed(state.iterations() * 16);
    ReportWork(state, "found", double(found));
}

// Radius of the sphere query and half the side of the box query, in units.
constexpr float kReach = 30.0f;
// The segment: 100 units along the diagonal.
const tVec3 kSegment(70.7f, 70.7f, 0.0f);

void BM_CollectInRadius(benchmark::State& state)
{
    RunQueries<cEntity*>(state, [](tBenchLevel& level, const tVec3& centre, tPtrArray<cEntity*>& out) {
        level.grid.NewQuery();
        level.grid.CollectInRadius(centre, kReach, out);
    });
}

void BM_RadiusBruteForce(benchmark::State& state)
{
    RunQueries<cEntity*>(state, [](tBenchLevel& level, const tVec3& centre, tPtrArray<cEntity*>& out) {
        for (const tBody& body : level.bodies)
        {
            const float reach = body.entity->GetBoundingRadius() + kReach;
            // Compares squares to spare the root. A body of radius 1 counts when its centre is
            // nearer than 31, that is, when the squared distance is below 961.
            if ((body.entity->GetBoundingCentre() - centre).LengthSquared() < reach * reach)
                out.Add(body.entity);
        }
    });
}

void BM_CollectInBox(benchmark::State& state)
{
    RunQueries<cObject*>(state, [](tBenchLevel& level, const tVec3& centre, tPtrArray<cObject*>& out) {
        level.grid.NewQuery();
        level.grid.CollectInBox(centre - tVec3(kReach, kReach, 1), centre + tVec3(kReach, kReach, 1), out);
    });
}

void BM_BoxBruteForce(benchmark::State& state)
{
    RunQueries<cObject*>(state, [](tBenchLevel& level, const tVec3& centre, tPtrArray<cObject*>& out) {
        for (const tBody& body : level.bodies)
        {
            const tVec3& c = body.entity->centre;
            const float r = body.entity->radius;
            // Overlap of the body's bounding square with the query square, borders included. About
            // x = 100 the query spans 70 to 130; a body at 131.5 with radius 2 begins at 129.5 and
            // counts. Height is left out because bodies and centres all lie at z = 0.
            if (c.x + r >= centre.x - kReach && c.x - r <= centre.x + kReach && c.y + r >= centre.y - kReach &&
                c.y - r <= centre.y + kReach)
                out.Add(body.entity);
        }
    });
}

void BM_CollectAlongSegment(benchmark::State& state)
{
    RunQueries<cObject*>(state, [](tBenchLevel& level, const tVec3& from, tPtrArray<cObject*>& out) {
        level.grid.NewQuery();
        level.grid.CollectAlongSegment(from, from + kSegment, 2.0f, out);
    });
}

void BM_SegmentBruteForce(benchmark::State& state)
{
    RunQueries<cObject*>(state, [](tBenchLevel& level, const tVec3& from, tPtrArray<cObject*>& out) {
        // The segment is 70.7 * sqrt(2), about 100 units long, so this scaling gives a direction
        // of nearly unit length.
        const tVec3 direction = kSegment * (1.0f / 100.0f);
        for (const tBody& body : level.bodies)
            if (cSectorGrid::SegmentPassesNear(body.entity->centre, from, direction, 100.0f, 2.0f + body.entity->radius))
                out.Add(body.entity);
    });
}
} // namespace

// The argument is the entity count, which RunQueries hands to GetLevel.
BENCHMARK(BM_CollectInRadius)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_RadiusBruteForce)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_CollectInBox)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_BoxBruteForce)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_CollectAlongSegment)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_SegmentBruteForce)->Arg(1000)->Arg(5000)->Arg(20000);
