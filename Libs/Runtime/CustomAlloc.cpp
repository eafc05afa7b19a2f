#include "Libs/Runtime/CustomAlloc.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Libs/Runtime/CustomAllocPools.h"
#include "Libs/Runtime/CustomAllocRequests.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Every class starts at a multiple of 32 bytes from the region start, so a 16-aligned region gives
// each block the alignment its size can need.
constexpr size_t kRegionAlignment = alignof(std::max_align_t);
constexpr int32_t kLargestCount = INT32_MAX / 32 * 32;

// The class of a pass-through block, kept in front of it so that the release can count it back.
struct alignas(std::max_align_t) PassThroughTag
{
    int32_t Class;
};

int32_t RoundedCount(int32_t count) noexcept
{
    if (count <= 0)
        return 0;
    return static_cast<int32_t>(std::min<int64_t>((int64_t{count} + 31) / 32 * 32, kLargestCount));
}

void* HeapAllocate(uint32_t size) noexcept
{
    return std::malloc(size ? size : 1);
}

int32_t FreeWordMapLength(int32_t wordCount) noexcept { return (wordCount + 63) / 64; }

// The bitmap word with a free block that the walk takes: from the search word down to 0, then up from
// 0 (which, past a full walk down, is the first such word above the search word). Works on FreeWords,
// 64 bitmap words at a time.
bool FindFreeWord(const CustomAllocPools::SizeClass& sizeClass, int32_t& word) noexcept
{
    const uint64_t* const map = sizeClass.FreeWords;
    const int32_t start = sizeClass.SearchWord;
    int32_t m = start / 64;
    // Bits 0 .. start % 64 of the first map word, then whole words downwards.
    uint64_t bits = map[m] & (~uint64_t{0} >> (63 - start % 64));
    for (;;)
    {
        if (bits != 0)
            return word = m * 64 + 63 - std::countl_zero(bits), true;
        if (--m < 0)
            break;
        bits = map[m];
    }
    const int32_t mapLength = FreeWordMapLength(sizeClass.WordCount);
    m = start / 64;
    bits = start % 64 == 63 ? 0 : map[m] & (~uint64_t{0} << (start % 64 + 1));
    for (;;)
    {
        if (bits != 0)
            return word = m * 64 + std::countr_zero(bits), true;
        if (++m >= mapLength)
            return false;
        bits = map[m];
    }
}

void MarkWord(CustomAllocPools::SizeClass& sizeClass, size_t word) noexcept
{
    const uint64_t bit = uint64_t{1} << (word % 64);
    if (sizeClass.Bitmap[word] == ~0u)
        sizeClass.FreeWords[word / 64] &= ~bit;
    else
        sizeClass.FreeWords[word / 64] |= bit;
}
} // namespace

static_assert(std::is_trivially_destructible_v<CustomAllocPools>,
              "the program's pools must outlive every static destructor that frees a block");

void CustomAllocPools::Init(int32_t* counts, int32_t n) noexcept
{
    if (Initialised.load(std::memory_order_relaxed))
    {
        Platform::DebugOutput("CustomAlloc: cannot initialize more than once");
        return;
    }
    const int used = counts ? std::clamp(n, 0, kClassCount) : 0;
    uint64_t regionBytes = 0;
    size_t bitmapWords = 0;
    size_t freeWordMapWords = 0;
    for (int i = 0; i < kClassCount; ++i)
    {
        SizeClass& sizeClass = Classes[i];
        sizeClass = SizeClass{};
        if (i >= used)
            continue;
        counts[i] = RoundedCount(counts[i]);
        sizeClass.Count = counts[i];
        sizeClass.WordCount = counts[i] / 32;
        regionBytes += uint64_t(counts[i]) << i;
        bitmapWords += size_t(sizeClass.WordCount);
        freeWordMapWords += size_t(FreeWordMapLength(sizeClass.WordCount));
    }
    Greater.store(0, std::memory_order_relaxed);
    OutOfMem.store(0, std::memory_order_relaxed);

    if (!PassThrough && regionBytes > 0)
    {
        // The region size is a 32-bit count; a larger table cannot be served and leaves every class empty.
        if (regionBytes <= UINT32_MAX)
        {
            RegionStart = static_cast<uint8_t*>(std::aligned_alloc(kRegionAlignment, regionBytes));
            Bitmaps = static_cast<uint32_t*>(std::calloc(bitmapWords, sizeof(uint32_t)));
            FreeWordMaps = static_cast<uint64_t*>(std::calloc(freeWordMapWords, sizeof(uint64_t)));
        }
        if (!RegionStart || !Bitmaps || !FreeWordMaps)
        {
            DropPools();
            Platform::DebugOutput("CustomAlloc: cannot reserve the pools, every request goes to the heap");
        }
        else
        {
            RegionSize = static_cast<uint32_t>(regionBytes);
            std::memset(RegionStart, kFillByte, RegionSize);
            uint8_t* next = RegionStart;
            uint32_t* bitmap = Bitmaps;
            uint64_t* freeWords = FreeWordMaps;
            for (int i = 0; i < used; ++i)
            {
                Classes[i].FirstBlock = next;
                Classes[i].Bitmap = bitmap;
                Classes[i].FreeWords = freeWords;
                for (int32_t w = 0; w < Classes[i].WordCount; ++w)
                    freeWords[w / 64] |= uint64_t{1} << (w % 64);
                next += size_t(Classes[i].Count) << i;
                bitmap += Classes[i].WordCount;
                freeWords += FreeWordMapLength(Classes[i].WordCount);
            }
            for (int i = 0; i < kClassCount; ++i)
                ClassEnd[i] = i < used ? uint32_t(Classes[i].FirstBlock + (size_t(Classes[i].Count) << i) - RegionStart)
                                       : RegionSize;
        }
    }
    Initialised.store(true, std::memory_order_release);
}

int CustomAllocPools::ClassOf(uint32_t size) noexcept
{
    return size <= 1 ? 0 : std::bit_width(size - 1);
}

int CustomAllocPools::ClassOfRequest(uint32_t size) noexcept
{
    if (!Initialised.load(std::memory_order_acquire))
    {
        UnlockedRequests.fetch_add(1, std::memory_order_relaxed);
        return -1;
    }
    if (size > kLargestBlock)
    {
        UnlockedRequests.fetch_add(1, std::memory_order_relaxed);
        Greater.fetch_add(1, std::memory_order_relaxed);
        return -1;
    }
    return ClassOf(size);
}

bool CustomAllocPools::CountInClass(int i) noexcept
{
    ++Locks[i].Requests;
    SizeClass& sizeClass = Classes[i];
    // One block of each class stays unused, as it always has: at most count - 1 are handed out.
    if (sizeClass.Used >= sizeClass.Count - 1)
    {
        OutOfMem.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (++sizeClass.Used > sizeClass.Peak)
        sizeClass.Peak = sizeClass.Used;
    return true;
}

void* CustomAllocPools::Allocate(uint32_t size) noexcept
{
    if (PassThrough)
        return AllocatePassThrough(size);
    const int i = ClassOfRequest(size);
    if (i >= 0)
    {
        SizeClass& sizeClass = Classes[i];
        size_t block = 0;
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            if (!CountInClass(i))
                return HeapAllocate(size);
            // The search starts at the search word: while that word has room, it is the one taken.
            int32_t word = sizeClass.SearchWord;
            if (sizeClass.Bitmap[word] == ~0u && !FindFreeWord(sizeClass, word))
            {
                // Unreachable while Used matches the set bits.
                --sizeClass.Used;
                OutOfMem.fetch_add(1, std::memory_order_relaxed);
                return HeapAllocate(size);
            }
            uint32_t& bits = sizeClass.Bitmap[word];
            const int bit = std::countr_one(bits);
            bits |= 1u << bit;
            if (bits == ~0u)
                MarkWord(sizeClass, size_t(word));
            sizeClass.SearchWord = word;
            block = size_t(word) * 32 + size_t(bit);
        }
        return sizeClass.FirstBlock + (block << i);
    }
    return HeapAllocate(size);
}

uint64_t CustomAllocPools::Requests() noexcept
{
    uint64_t locked = 0;
    for (ClassLock& classLock : Locks)
    {
        Platform::SpinLockHold hold(classLock.Lock);
        locked += classLock.Requests;
    }
    return locked + UnlockedRequests.load(std::memory_order_relaxed);
}

bool CustomAllocPools::InRegion(const void* pointer) const noexcept
{
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    const auto start = reinterpret_cast<uintptr_t>(RegionStart);
    return address >= start && address - start < RegionSize;
}

void CustomAllocPools::Free(void* pointer) noexcept
{
    if (PassThrough)
        return FreePassThrough(pointer);
    // The region never moves after Init, so heap blocks (and null) are told apart without the lock.
    if (!Initialised.load(std::memory_order_acquire) || !InRegion(pointer))
    {
        std::free(pointer);
        return;
    }
    const auto offset = uint32_t(static_cast<uint8_t*>(pointer) - RegionStart);
    // The class is the number of classes that end at or before the offset.
    int i = 0;
    for (int k = 0; k < kClassCount; ++k)
        i += offset >= ClassEnd[k] ? 1 : 0;
    if (i < kClassCount)
    {
        SizeClass& sizeClass = Classes[i];
        const uintptr_t block = uintptr_t(static_cast<uint8_t*>(pointer) - sizeClass.FirstBlock) >> i;
        const uint32_t mask = 1u << (block % 32);
        Platform::SpinLockHold hold(Locks[i].Lock);
        uint32_t& word = sizeClass.Bitmap[block / 32];
        // A second release finds the bit clear and changes nothing.
        if (word & mask)
        {
            const bool wasFull = word == ~0u;
            word &= ~mask;
            if (wasFull)
                MarkWord(sizeClass, block / 32);
            --sizeClass.Used;
        }
        return;
    }
}

void* CustomAllocPools::AllocatePassThrough(uint32_t size) noexcept
{
    int i = ClassOfRequest(size);
    if (i >= 0)
    {
        Platform::SpinLockHold hold(Locks[i].Lock);
        if (!CountInClass(i))
            i = -1;
    }
    auto* tag = static_cast<PassThroughTag*>(std::malloc(sizeof(PassThroughTag) + size));
    if (!tag)
    {
        if (i >= 0)
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            --Classes[i].Used;
        }
        return nullptr;
    }
    tag->Class = i;
    return tag + 1;
}

void CustomAllocPools::FreePassThrough(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* tag = static_cast<PassThroughTag*>(pointer) - 1;
    const int i = tag->Class;
    std::free(tag);
    if (i >= 0)
    {
        Platform::SpinLockHold hold(Locks[i].Lock);
        --Classes[i].Used;
    }
}

void CustomAllocPools::Report() noexcept
{
    if (!Initialised.load(std::memory_order_acquire))
    {
        Platform::DebugOutput("CustomAlloc not initialized");
        return;
    }
    // Snapshot under the classes' locks, write without them: the debugger output's sink may allocate.
    int32_t peaks[kClassCount];
    int32_t counts[kClassCount];
    for (int i = 0; i < kClassCount; ++i)
    {
        Platform::SpinLockHold hold(Locks[i].Lock);
        peaks[i] = Classes[i].Peak;
        counts[i] = Classes[i].Count;
    }
    const uint32_t greater = Greater.load(std::memory_order_relaxed);
    const uint32_t outOfMem = OutOfMem.load(std::memory_order_relaxed);
    char text[96];
    for (int i = 0; i < kClassCount; ++i)
    {
        std::snprintf(text, sizeof text, "Peak blocks of %d :%d / %d\n", 1 << i, peaks[i], counts[i]);
        Platform::DebugOutput(text);
    }
    std::snprintf(text, sizeof text, "Rerouted requests: Greater %u, OutOfMem: %u", greater, outOfMem);
    Platform::DebugOutput(text);
}

void CustomAllocPools::DropPools() noexcept
{
    std::free(RegionStart);
    std::free(Bitmaps);
    std::free(FreeWordMaps);
    RegionStart = nullptr;
    Bitmaps = nullptr;
    FreeWordMaps = nullptr;
    RegionSize = 0;
    for (SizeClass& sizeClass : Classes)
        sizeClass = SizeClass{};
    for (uint32_t& end : ClassEnd)
        end = 0;

}

void CustomAllocPools::Destroy() noexcept
{
    DropPools();
    Greater.store(0, std::memory_order_relaxed);
    OutOfMem.store(0, std::memory_order_relaxed);
    Initialised.store(false, std::memory_order_release);
}

namespace
{
#ifdef QV_POOL_PASSTHROUGH
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif

// Constant-initialised: the first static initialiser of the program may already allocate.
constinit CustomAllocPools Pools(kPassThrough);
} // namespace

void InitCustomAlloc(int32_t* counts, int32_t n)
{
    Pools.Init(counts, n);
}

void* CustomAllocate(uint32_t size)
{
    return Pools.Allocate(size);
}

uint64_t GetCustomAllocRequests()
{
    return Pools.Requests();
}

void CustomFree(void* pointer)
{
    Pools.Free(pointer);
}

void ReportCustomAlloc()
{
    Pools.Report();
}
