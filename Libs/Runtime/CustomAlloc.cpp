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

// The bitmap word with a free block that the walk takes: from the search word (word's value) down to 0,
// then up from 0 (which, past a full walk down, is the first such word above the search word). Works on
// FreeWords, 64 bitmap words at a time.
bool FindFreeWord(const CustomAllocPools::SizeClass& sizeClass, int32_t& word) noexcept
{
    const uint64_t* const map = sizeClass.FreeWords;
    const int32_t start = word;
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

// Words that a thread reads without the class's lock once threads keep blocks of its class.
std::atomic_ref<uint32_t> PoolWord(uint32_t& word) noexcept { return std::atomic_ref<uint32_t>(word); }
std::atomic_ref<uint8_t> HeldMark(const CustomAllocPools::SizeClass& sizeClass, uint32_t block) noexcept
{
    return std::atomic_ref<uint8_t>(sizeClass.Held[block]);
}

constexpr int32_t kCachedBlocks = 32;
// A thread takes and gives back half its room at a time, so a thread that allocates and releases in
// turn at the edge does not reach for the lock on every request.
constexpr int32_t kCacheBatch = kCachedBlocks / 2;
} // namespace

// Written only by its thread, except Owner and Next, which the registry lock guards when they change.
struct CustomAllocThreadCache
{
    std::atomic<CustomAllocPools*> Owner{nullptr};
    CustomAllocThreadCache* Next = nullptr;
    // Requests served while attached; read by Requests() from other threads.
    std::atomic<uint64_t> Requests{0};
    bool Ended = false; // the thread's exit has given the blocks back: it keeps none from then on
    int32_t Count[CustomAllocPools::kClassCount]{};
    // Where this thread's searches start: threads search apart, so the Held marks of the blocks each
    // keeps lie on cache lines of its own and their atomic updates do not bounce between cores.
    int32_t SearchWord[CustomAllocPools::kClassCount]{};
    uint32_t Blocks[CustomAllocPools::kClassCount][kCachedBlocks]{};
};

namespace
{
// Guards every instance's list of caches and every cache's owner while either changes.
constinit Platform::SpinLock PoolCacheRegistry;
// Trivially destructible, so a release made by a later thread-local destructor still finds it.
constinit thread_local CustomAllocThreadCache PoolThreadCache;
constinit thread_local char PoolThreadMark = 0;

// Gives the thread's blocks back when the thread ends.
struct PoolCacheExit
{
    bool Armed = false;
    ~PoolCacheExit()
    {
        CustomAllocThreadCache& cache = PoolThreadCache;
        Platform::SpinLockHold hold(PoolCacheRegistry);
        cache.Ended = true;
        if (CustomAllocPools* owner = cache.Owner.load(std::memory_order_relaxed))
            owner->DetachCache(cache);
    }
};
thread_local PoolCacheExit PoolCacheExitOfThread;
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
            size_t heldMarks = 0;
            for (int i = 0; i < used; ++i)
                heldMarks += Classes[i].Count >= kThreadCachedMinimum ? size_t(Classes[i].Count) : 0;
            // Without them the classes only go through their locks.
            if (heldMarks > 0)
                HeldMaps = static_cast<uint8_t*>(std::calloc(heldMarks, 1));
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
            uint8_t* held = HeldMaps;
            for (int i = 0; i < used; ++i)
            {
                Classes[i].FirstBlock = next;
                Classes[i].Bitmap = bitmap;
                Classes[i].FreeWords = freeWords;
                if (HeldMaps && Classes[i].Count >= kThreadCachedMinimum)
                {
                    Classes[i].Held = held;
                    held += Classes[i].Count;
                }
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
        if (!Cached[i].load(std::memory_order_acquire))
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            if (!Cached[i].load(std::memory_order_relaxed))
            {
                // Blocks handed out so far stay as they are once threads keep blocks: their bits are set,
                // their Held marks clear.
                if (sizeClass.Held && SeesSecondThread())
                    Cached[i].store(true, std::memory_order_release);
                else
                    return AllocateLocked(i, size);
            }
        }
        return AllocateCached(i, size);
    }
    return HeapAllocate(size);
}

void* CustomAllocPools::AllocateLocked(int i, uint32_t size) noexcept
{
    SizeClass& sizeClass = Classes[i];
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
    return sizeClass.FirstBlock + ((size_t(word) * 32 + size_t(bit)) << i);
}

bool CustomAllocPools::SeesSecondThread() noexcept
{
    if (Threaded.load(std::memory_order_relaxed))
        return true;
    const void* const mark = &PoolThreadMark;
    const void* first = FirstThread.load(std::memory_order_relaxed);
    if (first == mark)
        return false;
    if (first == nullptr && FirstThread.compare_exchange_strong(first, mark, std::memory_order_relaxed))
        return false;
    if (first == mark)
        return false;
    Threaded.store(true, std::memory_order_relaxed);
    return true;
}

CustomAllocThreadCache* CustomAllocPools::CacheOfThisThread() noexcept
{
    CustomAllocThreadCache& cache = PoolThreadCache;
    if (cache.Owner.load(std::memory_order_relaxed) == this) [[likely]]
        return &cache;
    if (cache.Ended)
        return nullptr;
    PoolCacheExitOfThread.Armed = true; // makes the thread give its blocks back at its end
    Platform::SpinLockHold hold(PoolCacheRegistry);
    if (CustomAllocPools* owner = cache.Owner.load(std::memory_order_relaxed))
        owner->DetachCache(cache);
    else
    {
        // Left by an instance since destroyed, or nothing at all.
        std::fill(std::begin(cache.Count), std::end(cache.Count), 0);
        cache.Requests.store(0, std::memory_order_relaxed);
    }
    // Golden-ratio steps over the class's cache lines of bitmap words spread any number of threads apart.
    const uint32_t step = uint32_t(AttachedCaches++) * 0x9E3779B9u;
    for (int i = 0; i < kClassCount; ++i)
    {
        const uint64_t lines = uint64_t(Classes[i].WordCount + 15) / 16;
        const uint64_t word = (uint64_t(step) * lines >> 32) * 16;
        cache.SearchWord[i] = int32_t(std::min<uint64_t>(word, uint64_t(std::max(Classes[i].WordCount - 1, 0))));
    }
    cache.Next = Caches;
    Caches = &cache;
    cache.Owner.store(this, std::memory_order_relaxed);
    return &cache;
}

void CustomAllocPools::GiveBackThisThread() noexcept
{
    CustomAllocThreadCache& cache = PoolThreadCache;
    Platform::SpinLockHold hold(PoolCacheRegistry);
    if (cache.Owner.load(std::memory_order_relaxed) == this)
        DetachCache(cache);
}

void CustomAllocPools::DetachCache(CustomAllocThreadCache& cache) noexcept
{
    for (int i = 0; i < kClassCount; ++i)
    {
        if (cache.Count[i] == 0)
            continue;
        Platform::SpinLockHold hold(Locks[i].Lock);
        GiveBack(i, cache.Blocks[i], cache.Count[i]);
        cache.Count[i] = 0;
    }
    RetiredRequests.fetch_add(cache.Requests.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
    for (CustomAllocThreadCache** link = &Caches; *link; link = &(*link)->Next)
        if (*link == &cache)
        {
            *link = cache.Next;
            break;
        }
    cache.Next = nullptr;
    cache.Owner.store(nullptr, std::memory_order_relaxed);
}

int32_t CustomAllocPools::TakeForThreads(int i, uint32_t* blocks, int32_t wanted, int32_t& searchWord) noexcept
{
    SizeClass& sizeClass = Classes[i];
    // The count stays what it bounds without threads: at most count - 1 blocks out of the free set.
    wanted = std::min(wanted, sizeClass.Count - 1 - sizeClass.Used);
    int32_t taken = 0;
    while (taken < wanted)
    {
        int32_t word = searchWord;
        if (sizeClass.Bitmap[word] == ~0u && !FindFreeWord(sizeClass, word))
            break;
        uint32_t bits = sizeClass.Bitmap[word];
        uint32_t free = ~bits;
        const int32_t before = taken;
        while (free != 0 && taken < wanted)
        {
            const int bit = std::countr_zero(free);
            const uint32_t mask = 1u << bit;
            free &= ~mask;
            const uint32_t block = uint32_t(word) * 32 + uint32_t(bit);
            // A second release of this free block is deciding right now (it undoes its Held mark when it
            // sees the block free): leave the block to a later search.
            if (HeldMark(sizeClass, block).exchange(1, std::memory_order_relaxed) != 0)
                continue;
            bits |= mask;
            blocks[taken++] = block;
        }
        PoolWord(sizeClass.Bitmap[word]).store(bits, std::memory_order_relaxed);
        if (bits == ~0u)
            MarkWord(sizeClass, size_t(word));
        searchWord = word;
        if (taken == before)
            break;
    }
    sizeClass.Used += taken;
    sizeClass.Peak = std::max(sizeClass.Peak, sizeClass.Used);
    return taken;
}

void CustomAllocPools::GiveBack(int i, const uint32_t* blocks, int32_t count) noexcept
{
    SizeClass& sizeClass = Classes[i];
    for (int32_t k = 0; k < count; ++k)
    {
        const uint32_t block = blocks[k];
        uint32_t& word = sizeClass.Bitmap[block / 32];
        const bool wasFull = word == ~0u;
        PoolWord(word).store(word & ~(1u << (block % 32)), std::memory_order_relaxed);
        if (wasFull)
            MarkWord(sizeClass, block / 32);
        // After the bit: a release that then finds the mark clear sees the block free and changes nothing.
        HeldMark(sizeClass, block).store(0, std::memory_order_release);
    }
    sizeClass.Used -= count;
}

void* CustomAllocPools::AllocateCached(int i, uint32_t size) noexcept
{
    SizeClass& sizeClass = Classes[i];
    CustomAllocThreadCache* cache = CacheOfThisThread();
    uint32_t block = 0;
    if (cache) [[likely]]
    {
        cache->Requests.store(cache->Requests.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        int32_t& count = cache->Count[i];
        if (count == 0)
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            count = TakeForThreads(i, cache->Blocks[i], kCacheBatch, cache->SearchWord[i]);
            if (count == 0)
            {
                OutOfMem.fetch_add(1, std::memory_order_relaxed);
                return HeapAllocate(size);
            }
        }
        block = cache->Blocks[i][--count];
    }
    else
    {
        Platform::SpinLockHold hold(Locks[i].Lock);
        ++Locks[i].Requests;
        if (TakeForThreads(i, &block, 1, sizeClass.SearchWord) == 0)
        {
            OutOfMem.fetch_add(1, std::memory_order_relaxed);
            return HeapAllocate(size);
        }
    }
    // Only a release of the block changes its mark from here on: no read-modify-write is needed.
    HeldMark(sizeClass, block).store(0, std::memory_order_relaxed);
    return sizeClass.FirstBlock + (size_t(block) << i);
}

void CustomAllocPools::FreeCached(int i, uint32_t block) noexcept
{
    SizeClass& sizeClass = Classes[i];
    // A block already kept ready has its Held mark set: the second release changes nothing. Two
    // releases at once both exchange, and only one finds the mark clear.
    if (HeldMark(sizeClass, block).exchange(1, std::memory_order_acquire) != 0)
        return;
    // A block in the bitmap's free set has its bit clear: nothing either, and the mark is undone.
    if (!(PoolWord(sizeClass.Bitmap[block / 32]).load(std::memory_order_relaxed) & (1u << (block % 32))))
    {
        HeldMark(sizeClass, block).store(0, std::memory_order_relaxed);
        return;
    }
    CustomAllocThreadCache* cache = CacheOfThisThread();
    if (!cache)
    {
        Platform::SpinLockHold hold(Locks[i].Lock);
        GiveBack(i, &block, 1);
        return;
    }
    int32_t& count = cache->Count[i];
    if (count == kCachedBlocks)
    {
        // The oldest half goes back, the recently released stay at hand.
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            GiveBack(i, cache->Blocks[i], kCacheBatch);
        }
        std::copy(cache->Blocks[i] + kCacheBatch, cache->Blocks[i] + kCachedBlocks, cache->Blocks[i]);
        count -= kCacheBatch;
    }
    cache->Blocks[i][count++] = block;
}

uint64_t CustomAllocPools::Requests() noexcept
{
    uint64_t locked = 0;
    for (ClassLock& classLock : Locks)
    {
        Platform::SpinLockHold hold(classLock.Lock);
        locked += classLock.Requests;
    }
    Platform::SpinLockHold hold(PoolCacheRegistry);
    for (const CustomAllocThreadCache* cache = Caches; cache; cache = cache->Next)
        locked += cache->Requests.load(std::memory_order_relaxed);
    return locked + RetiredRequests.load(std::memory_order_relaxed) + UnlockedRequests.load(std::memory_order_relaxed);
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
        if (Cached[i].load(std::memory_order_acquire))
            return FreeCached(i, uint32_t(block));
        const uint32_t mask = 1u << (block % 32);
        {
            Platform::SpinLockHold hold(Locks[i].Lock);
            if (!Cached[i].load(std::memory_order_relaxed))
            {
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
        FreeCached(i, uint32_t(block));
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
    std::free(HeldMaps);
    RegionStart = nullptr;
    Bitmaps = nullptr;
    FreeWordMaps = nullptr;
    HeldMaps = nullptr;
    for (std::atomic<bool>& cached : Cached)
        cached.store(false, std::memory_order_relaxed);
    RegionSize = 0;
    for (SizeClass& sizeClass : Classes)
        sizeClass = SizeClass{};
    for (uint32_t& end : ClassEnd)
        end = 0;

}

void CustomAllocPools::Destroy() noexcept
{
    {
        // Caches still attached (the calling thread's, at least) must never reach this instance again.
        Platform::SpinLockHold hold(PoolCacheRegistry);
        for (CustomAllocThreadCache* cache = Caches; cache;)
        {
            CustomAllocThreadCache* next = cache->Next;
            cache->Next = nullptr;
            cache->Owner.store(nullptr, std::memory_order_relaxed);
            cache = next;
        }
        Caches = nullptr;
        AttachedCaches = 0;
    }
    DropPools();
    Threaded.store(false, std::memory_order_relaxed);
    FirstThread.store(nullptr, std::memory_order_relaxed);
    RetiredRequests.store(0, std::memory_order_relaxed);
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
