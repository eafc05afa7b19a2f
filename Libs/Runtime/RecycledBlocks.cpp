#include "Libs/Runtime/RecycledBlocks.h"

#include "Libs/Runtime/PerUnitBlocks.h"

#include <new>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestRecycled = 1024;

// Never destroyed: timer entries may still be given back while the program's statics go.
std::vector<std::vector<void*>>& FreeBlocks()
{
    static auto* lists = new std::vector<std::vector<void*>>(kLargestRecycled / kGrain + 1);
    return *lists;
}

std::size_t BucketOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

std::vector<std::size_t>& PerUnitSizes()
{
    static auto* sizes = new std::vector<std::size_t>;
    return *sizes;
}
} // namespace

void* TakeRecycledBlock(std::size_t size)
{
    if (kRecycle && size <= kLargestRecycled)
    {
        std::vector<void*>& list = FreeBlocks()[BucketOf(size)];
        if (!list.empty())
        {
            void* block = list.back();
            list.pop_back();
            return block;
        }
        return ::operator new(BucketOf(size) * kGrain);
    }
    return ::operator new(size);
}

void GiveRecycledBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (kRecycle && size <= kLargestRecycled)
    {
        try
        {
            FreeBlocks()[BucketOf(size)].push_back(block);
            return;
        }
        catch (const std::bad_alloc&)
        {
            // The list could not grow: the block goes back to the heap.
        }
        ::operator delete(block);
        return;
    }
    ::operator delete(block);
}

void ReserveRecycledBlocks(std::size_t size, std::size_t count)
{
    if (!kRecycle || size > kLargestRecycled)
        return;
    std::vector<void*>& list = FreeBlocks()[BucketOf(size)];
    if (list.size() >= count)
        return;
    list.reserve(count);
    while (list.size() < count)
        list.push_back(::operator new(BucketOf(size) * kGrain));
}

std::size_t GetRecycledBlockCount() noexcept
{
    std::size_t count = 0;
    for (const std::vector<void*>& list : FreeBlocks())
        count += list.size();
    return count;
}

void ReleaseRecycledBlocks() noexcept
{
    for (std::vector<void*>& list : FreeBlocks())
    {
        for (void* block : list)
            ::operator delete(block);
        std::vector<void*>().swap(list);
    }
}

void AddPerUnitBlocks(std::size_t size) { PerUnitSizes().push_back(size); }

void ReservePerUnitBlocks(std::size_t units, std::initializer_list<std::size_t> sizes)
{
    if (!kRecycle)
        return;
    // Counted by block size, since every pool of one size draws on the same blocks.
    std::vector<std::size_t> pools(FreeBlocks().size(), 0);
    const auto count = [&pools](std::size_t size) {
        if (size <= kLargestRecycled)
            ++pools[BucketOf(size)];
    };
    for (const std::size_t size : PerUnitSizes())
        count(size);
    for (const std::size_t size : sizes)
        count(size);
    for (std::size_t bucket = 0; bucket < pools.size(); ++bucket)
        if (pools[bucket] > 0)
            ReserveRecycledBlocks(bucket * kGrain, units * pools[bucket]);
}
