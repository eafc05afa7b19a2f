// tStringHashMap against std::unordered_map<std::string, ...>: inserting N keys into a fresh map and
// looking every one of them up again. The map's bucket count is fixed (251 and 5701 are the sizes the
// program uses), so long buckets show at the larger key counts.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "Libs/Runtime/StringHashMap.h"

namespace
{
// The product is taken modulo the prime 1000003, so the keys stay distinct for any count up to
// that modulus and arrive out of numeric order: i = 1 gives 7919, i = 127 gives 1005713 - 1000003
// = 5710. The sequence depends on count alone, so a second call with the same count yields equal
// texts, which the lookup benchmarks rely on for their probes.
std::vector<std::string> MakeKeys(int64_t count)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        keys.push_back("Objects\\Unit_" + std::to_string(i * 7919 % 1000003));
    return keys;
}

std::vector<cString> ToCStrings(const std::vector<std::string>& keys)
{
    std::vector<cString> result;
    result.reserve(keys.size());
    for (const std::string& key : keys)
        result.emplace_back(key.c_str(), int32_t(key.size()));
    return result;
}

void BM_StringHashMapInsert(benchmark::State& state)
{
    const std::vector<cString> keys = ToCStrings(MakeKeys(state.range(0)));
    int64_t inserted = 0;
    for (auto _ : state)
    {
        // Construction and destruction fall inside the timed loop, so each pass also pays for
        // setting up the buckets and freeing the entries. With 100000 keys, 251 buckets hold about
        // 398 keys each and 5701 about 18.
        tStringHashMap<> map(uint32_t(state.range(1)));
        for (size_t i = 0; i < keys.size(); ++i)
            map.Insert(keys[i], i);
        inserted += int64_t(map.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "keys inserted", double(inserted));
}

void BM_UnorderedMapInsert(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys(state.range(0));
    int64_t inserted = 0;
    for (auto _ : state)
    {
        // Starts without a reserve, so the time includes the rehashing done as the map grows.
        std::unordered_map<std::string, uintptr_t> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map.emplace(keys[i], i);
        inserted += int64_t(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "keys inserted", double(inserted));
}

// Values start at 1, so each key found adds to the sum, the first one included: 100 keys add 1 + 2
// + ... + 100 = 5050 per pass. The reported figure is therefore a sum of values and not a number
// of lookups.
void BM_StringHashMapFind(benchmark::State& state)
{
    const std::vector<cString> keys = ToCStrings(MakeKeys(state.range(0)));
    tStringHashMap<> map(uint32_t(state.range(1)));
    for (size_t i = 0; i < keys.size(); ++i)
        map.Insert(keys[i], i + 1);
    // Lookups with keys of their own buffers, as callers with a freshly built name make them.
    const std::vector<cString> probes = ToCStrings(MakeKeys(state.range(0)));
    double found = 0.0;
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (const cString& key : probes)
            sum += map.Find(key);
        benchmark::DoNotOptimize(sum);
        found += double(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "values found", found);
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys(state.range(0));
    std::unordered_map<std::string, uintptr_t> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], i + 1);
    const std::vector<std::string> probes = MakeKeys(state.range(0));
    double found = 0.0;
    for (auto _ : state)
    {
        // The result of find is dereferenced unchecked, which is valid only because the probes
        // repeat exactly the keys inserted above.
        uintptr_t sum = 0;
        for (const std::string& key : probes)
            sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
        found += double(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "values found", found);
}

// The first argument becomes range(0), the key count, and the second range(1), the bucket count.
// Benchmarks that read range(1) must be registered with this function and not with KeyCounts,
// which passes one argument.
void MapSizes(benchmark::internal::Benchmark* bench)
{
    for (int64_t keys : {100, 1000, 10000, 100000})
        for (int64_t buckets : {251, 5701})
            bench->Args({keys, buckets});
}

void KeyCounts(benchmark::internal::Benchmark* bench)
{
    for (int64_t keys : {100, 1000, 10000, 100000})
        bench->Args({keys});
}
} // namespace

BENCHMARK(BM_StringHashMapInsert)->Apply(MapSizes);
BENCHMARK(BM_UnorderedMapInsert)->Apply(KeyCounts);
BENCHMARK(BM_StringHashMapFind)->Apply(MapSizes);
BENCHMARK(BM_UnorderedMapFind)->Apply(KeyCounts);
