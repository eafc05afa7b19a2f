// cString hash throughput beside std::hash<std::string_view> over the same keys. Each iteration changes
// one character of a key first (both sides alike), so every hash is of text not hashed before and no
// stored hash word is read back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Libs/Runtime/String.h"
#include "TestSupport/BenchWork.h"

namespace
{
// 256 keys of the given length, made deterministically.
std::vector<cString> MakeKeys(int32_t length)
{
    std::vector<cString> keys;
    uint32_t state = 12345;
    for (int i = 0; i < 256; ++i) {
        cString key = cString::InitRepeated('a', length);
        char* text = key.GetBuffer(length);
        for (int32_t c = 0; c < length; ++c) {
            state = state * 1103515245u + 12345u;
            text[c] = static_cast<char>('a' + (state >> 16) % 26);
        }
        key.ReleaseBuffer(length);
        keys.push_back(key);
    }
    return keys;
}

// The bytes hashed, and the hashes that came out other than 0, the proof that each was computed.
void SetThroughput(benchmark::State& state, int32_t length, int64_t nonzero)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
    ReportWork(state, "nonzero_hashes", static_cast<double>(nonzero));
}

// The next key of the ring with one character changed in place: the key stays unshared, so the change
// costs the same on both sides and clears the stored hash word.
cString& ChangedKey(std::vector<cString>& keys, size_t& i)
{
    cString& key = keys[i & 255];
    const int32_t at = static_cast<int32_t>((i >> 8) % static_cast<size_t>(key.GetLength()));
    key.SetAt(at, static_cast<char>('a' + (i * 7 + (i >> 8)) % 26));
    ++i;
    return key;
}

// Each iteration changes the next key, then hashes the key changed lag iterations before (0: that one).
template <typename HashOf>
void HashChangedKeys(benchmark::State& state, size_t lag, HashOf hashOf)
{
    const auto length = static_cast<int32_t>(state.range(0));
    std::vector<cString> keys = MakeKeys(length);
    size_t i = 0;
    int64_t nonzero = 0;
    for (auto _ : state) {
        ChangedKey(keys, i);
        const auto hash = hashOf(keys[(i - 1 - lag) & 255]);
        benchmark::DoNotOptimize(hash);
        nonzero += hash != 0 ? 1 : 0;
    }
    SetThroughput(state, length, nonzero);
}

uint32_t CStringHash(const cString& key)
{
    return key.GetHash();
}

size_t StdHash(const cString& key)
{
    return std::hash<std::string_view>()(std::string_view(key.GetText(), static_cast<size_t>(key.GetLength())));
}

void CStringGetHash(benchmark::State& state)
{
    HashChangedKeys(state, 0, CStringHash);
}
void StdHashStringView(benchmark::State& state)
{
    HashChangedKeys(state, 0, StdHash);
}

// The same keys hashed 128 changes after their own change: the byte just written above makes the loads
// that cover it wait for the store to reach the cache, which costs wide loads of many bytes at once more
// than a chain of narrow ones. These two time the hash of text written a while before (each key is still
// changed once between two of its hashes).
void CStringGetHashSettled(benchmark::State& state)
{
    HashChangedKeys(state, 128, CStringHash);
}
void StdHashSettled(benchmark::State& state)
{
    HashChangedKeys(state, 128, StdHash);
}

BENCHMARK(CStringGetHash)->Arg(8)->Arg(16)->Arg(32)->Arg(128)->Arg(1024);
BENCHMARK(StdHashStringView)->Arg(8)->Arg(16)->Arg(32)->Arg(128)->Arg(1024);
BENCHMARK(CStringGetHashSettled)->Arg(8)->Arg(16)->Arg(32)->Arg(128)->Arg(1024);
BENCHMARK(StdHashSettled)->Arg(8)->Arg(16)->Arg(32)->Arg(128)->Arg(1024);
} // namespace
