// The pools behind CustomAlloc.h, as one object so that tests and benchmarks can run small instances
// of their own. The program has exactly one, constant-initialised, so it serves requests from the very
// first static initialiser on. Init runs on one thread before any other thread uses the instance.
// Internal to Libs/Runtime: everything else calls the four functions of CustomAlloc.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/System/SpinLock.h"

// The blocks one thread keeps ready for one instance (CustomAlloc.cpp).
struct CustomAllocThreadCache;

struct CustomAllocPools
{
    static constexpr int kClassCount = 9;
    static constexpr uint32_t kLargestBlock = 256;
    static constexpr uint8_t kFillByte = 0x69;
    // Once a second thread allocates, a class of at least this many blocks serves each thread from blocks
    // it keeps ready, without the class's lock; smaller classes, where the kept blocks would be a large
    // share of the class, always go through the lock. Until then every class takes the lock, and the one
    // thread gets its blocks in the search order below.
    static constexpr int32_t kThreadCachedMinimum = 1024;

    // Class i hands out blocks of 2^i bytes. Its pointers and its counts lie on cache lines apart: the
    // lock-free paths read the pointers on every request, the counts change under the lock.
    struct alignas(64) SizeClass
    {
        int32_t Count = 0; // always a multiple of 32
        uint8_t* FirstBlock = nullptr;
        int32_t WordCount = 0;
        uint32_t* Bitmap = nullptr; // bit b of word w: block 32 * w + b is in use
        // Bit w % 64 of word w / 64: bitmap word w has a free block. Lets the search skip 64 full
        // bitmap words at a time and still take the word that the walk over the bitmap would take.
        uint64_t* FreeWords = nullptr;
        // Only in a class that threads may keep blocks of. Byte b not 0: block b is released and kept
        // ready (its Bitmap bit stays set), so a second release of it changes nothing. A byte a block,
        // so that handing a kept block out is a plain store, not a read-modify-write of a shared word.
        uint8_t* Held = nullptr;
        alignas(64) int32_t SearchWord = 0; // where the last block was found; the next search starts there
        // Blocks out of the bitmap's free set: handed out, or, once threads keep blocks, also kept ready.
        int32_t Used = 0;
        int32_t Peak = 0;
    };

    // A pass-through instance reserves no region: every block comes from the heap, but the counters
    // behave as the pools would, so sanitizer builds still get a meaningful report.
    explicit constexpr CustomAllocPools(bool passThrough) noexcept : PassThrough(passThrough) {}

    void Init(int32_t* counts, int32_t n) noexcept;
    void* Allocate(uint32_t size) noexcept;
    void Free(void* pointer) noexcept;
    void Report() noexcept;
    // Gives the blocks the calling thread keeps ready back to the classes (a thread's end does it too).
    void GiveBackThisThread() noexcept;
    // Gives a thread's kept blocks back and forgets its cache; the caller holds the caches' registry lock.
    void DetachCache(CustomAllocThreadCache& cache) noexcept;

    // True for addresses inside [RegionStart, RegionStart + RegionSize).
    bool InRegion(const void* pointer) const noexcept;
    // Every Allocate so far, pooled or not.
    uint64_t Requests() noexcept;
    // Gives the region and bitmaps back. Only for short-lived instances: the program's instance keeps
    // them until the process ends, since blocks may be freed during the exit list.
    void Destroy() noexcept;

    const bool PassThrough;
    std::atomic<bool> Initialised{false};
    uint8_t* RegionStart = nullptr;
    uint32_t RegionSize = 0;
    // Requests above 256 bytes that went to the heap; counted without the lock, on the heap's path only.
    // On a cache line apart from the region's bounds, which every request reads.
    alignas(64) std::atomic<uint32_t> Greater{0};
    // Requests of 256 bytes or less that went to the heap because their class was full; counted under
    // the class's lock, atomic since the classes lock apart.
    std::atomic<uint32_t> OutOfMem{0};
    // Requests decided without a lock (before Init, above 256 bytes); those that took a class's lock are
    // counted under it: their sum is every request, so that no pooled request pays an atomic counter.
    std::atomic<uint64_t> UnlockedRequests{0};
    SizeClass Classes[kClassCount]{};
    uint32_t* Bitmaps = nullptr; // one block holding the bitmaps of all classes
    uint64_t* FreeWordMaps = nullptr; // one block holding the FreeWords of all classes
    uint8_t* HeldMaps = nullptr;      // one block holding the Held marks of the classes that have them
    // The first thread that allocated, by the address of a thread-local; a different one sets Threaded.
    std::atomic<const void*> FirstThread{nullptr};
    std::atomic<bool> Threaded{false};
    // Requests served from thread caches that have since been detached.
    std::atomic<uint64_t> RetiredRequests{0};
    CustomAllocThreadCache* Caches = nullptr; // the attached caches, under the registry lock
    uint32_t AttachedCaches = 0;              // caches attached so far, under the registry lock
    // Offset from RegionStart at which the blocks of class i end (classes lie in order, an empty one
    // ends where it begins), so that a release finds its class with nine comparisons and no branch.
    alignas(64) uint32_t ClassEnd[kClassCount]{};
    // Set once for a class, under its lock: threads keep blocks of it. Read by every request of the
    // class, so it shares its cache line only with what never changes after Init.
    std::atomic<bool> Cached[kClassCount]{};
    // Each class has a lock of its own, held only while its bitmap and its counts change, so threads
    // that want blocks of different sizes do not wait for each other. One cache line each.
    struct alignas(64) ClassLock
    {
        Platform::SpinLock Lock;
        uint64_t Requests = 0; // the requests of the class that took its lock
    };
    ClassLock Locks[kClassCount]{};

  private:
    static int ClassOf(uint32_t size) noexcept;
    // Picks the class of a request of `size` bytes, counting it when it goes to the heap without a
    // class (-1). Needs no lock.
    int ClassOfRequest(uint32_t size) noexcept;
    // Counts a request of class i under its lock and takes a place in the class: false when it is
    // full (the request goes to the heap). Caller holds Locks[i].Lock.
    bool CountInClass(int i) noexcept;
    // A second thread allocates: true from then on.
    bool SeesSecondThread() noexcept;
    // The calling thread's cache, attached to this instance; null once the thread's exit has run.
    CustomAllocThreadCache* CacheOfThisThread() noexcept;
    // The block the search order gives, with the class's lock held (no thread keeps blocks of the class).
    void* AllocateLocked(int i, uint32_t size) noexcept;
    void* AllocateCached(int i, uint32_t size) noexcept;
    void FreeCached(int i, uint32_t block) noexcept;
    // Takes up to `wanted` blocks of class i for a thread from the bitmap's search.
    // Caller holds Locks[i].Lock. Each comes back with its Held mark set.
    // The search starts at searchWord, which is left where the last block was found.
    int32_t TakeForThreads(int i, uint32_t* blocks, int32_t wanted, int32_t& searchWord) noexcept;
    // Puts kept blocks (Held marks set) back into the bitmap's free set. Caller holds Locks[i].Lock.
    void GiveBack(int i, const uint32_t* blocks, int32_t count) noexcept;
    void* AllocatePassThrough(uint32_t size) noexcept;
    void FreePassThrough(void* pointer) noexcept;
    void DropPools() noexcept;
};
