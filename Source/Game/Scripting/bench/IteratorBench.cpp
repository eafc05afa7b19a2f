// A script's walk of a group of 1000 actors: "Iterate" then "ItNext" until it answers 0, each step a
// call of the native with its handle cell and the member's script handle as the answer; µs per step
// ("us/step") and the members seen. Beside it the plain walk of the same members: the group's bucket of
// the class gone through with the bucket iterator, each member turned into its script handle too.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Source/ClassLists.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Scripting/EntityNatives.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kMembers = 1000;
constexpr const char* kGroup = "Walked";

struct sGroup
{
    std::vector<cActorEntity*> members;
    Platform::Amx::NativeFunction next = nullptr;
};

sGroup& Group()
{
    static sGroup* held = nullptr;
    if (held != nullptr)
        return *held;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Entities>();
    RegisterGameNatives();
    held = new sGroup;
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(kGroup);
    for (int32_t i = 0; i < kMembers; ++i)
    {
        held->members.push_back(new cActorEntity);
        group->Add(held->members.back());
    }
    const Platform::Amx::NativeEntry* table = GetGameNatives();
    for (int32_t i = 0; i < kGameNativeCount; ++i)
        if (std::strcmp(table[i].name, "ItNext") == 0)
            held->next = table[i].function;
    return *held;
}

void Report(benchmark::State& state, int64_t steps, int64_t seen)
{
    ReportWork(state, "members seen", double(seen) / double(state.iterations()));
    state.counters["us/step"] = benchmark::Counter(double(steps) * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_IterateItNextOverAThousandMembers(benchmark::State& state)
{
    sGroup& group = Group();
    Platform::Amx::Machine machine(16, 64);
    int64_t steps = 0;
    int64_t seen = 0;
    for (auto _ : state)
    {
        const int32_t handle = ScriptIterators::Iterate(kGroup, cString());
        std::array<Platform::Amx::Cell, 10> params{4, handle};
        for (;;)
        {
            ++steps;
            const Platform::Amx::Cell member = group.next(machine, params.data());
            if (member == 0)
                break;
            ++seen;
            benchmark::DoNotOptimize(member);
        }
    }
    Report(state, steps, seen);
}
BENCHMARK(BM_IterateItNextOverAThousandMembers)->Unit(benchmark::kMicrosecond);

static void BM_BucketWalkOverAThousandMembersBaseline(benchmark::State& state)
{
    Group();
    cScriptObjectHandles* handles = cScriptObjectHandles::GetInstance();
    int64_t steps = 0;
    int64_t seen = 0;
    for (auto _ : state)
    {
        cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(kGroup);
        cClassBucket* bucket = const_cast<cClassObjectSet&>(group->GetMembers()).FindBucket(cActorEntity::GetClassDescriptor());
        for (cClassBucket* family : bucket->GetFamily())
        {
            cClassBucketIterator it(family);
            for (cReferencedObject* member = it.Next(); member != nullptr; member = it.Next())
            {
                ++steps;
                ++seen;
                benchmark::DoNotOptimize(handles->GetHandle(member));
            }
        }
        ++steps;
    }
    Report(state, steps, seen);
}
BENCHMARK(BM_BucketWalkOverAThousandMembersBaseline)->Unit(benchmark::kMicrosecond);
