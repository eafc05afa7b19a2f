#include "Libs/Runtime/RecycledBlocks.h"

#include "Libs/Runtime/PerUnitBlocks.h"

#include <algorithm>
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

// Blocks to 1 KB come in steps of 16 bytes, larger ones (a path search's tiles, node blocks and heaps) in
// steps of 1 KB.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargeGrain = 1024;
constexpr std::size_t kSmallBuckets = kLargeGrain / kGrain;
constexpr std::size_t kLargestRecycled = 64 * 1024;
// A size's blocks are made in slabs, each as large as all its slabs before (at least kSmallestSlab bytes, at
// most kLargestSlab), so that filling a pool to the most ever in use makes a handful of heap objects, not
// one a block, and keeps at most about twice what was ever in use.
constexpr std::size_t kSmallestSlab = 4096;
constexpr std::size_t kLargestSlab = 4 << 20;

struct Slab
{
    char* Begin;
    std::size_t Blocks;
    // Blocks of the slab still in use when the blocks were released (ReleaseRecycledBlocks).
    std::size_t Live;
};

// The blocks on hand of one size, the slabs they were cut from, and how many of its blocks are in use. The
// blocks on hand are a list through their own first word, the last given back on top, so that neither
// giving back nor cutting a slab grows a list.
struct Bucket
{
    void* Free = nullptr;
    std::size_t OnHand = 0;
    std::vector<Slab> Slabs;
    std::size_t Made = 0;
    std::size_t InUse = 0;
    // Slabs released while some of their blocks were still in use: those blocks are taken back one by one
    // and the slab goes to the heap with its last, so that nothing is handed out of a released slab.
    std::vector<Slab> Retired;
};

// Never destroyed: timer entries may still be given back while the program's statics go.
std::vector<Bucket>& Buckets()
{
    static auto* buckets = new std::vector<Bucket>(kSmallBuckets + (kLargestRecycled - kLargeGrain) / kLargeGrain + 1);
    return *buckets;
}

std::size_t BucketOf(std::size_t size)
{
    if (size <= kLargeGrain)
        return std::max<std::size_t>(1, (size + kGrain - 1) / kGrain);
    return kSmallBuckets + (size - kLargeGrain + kLargeGrain - 1) / kLargeGrain;
}

std::size_t BlockSizeOf(std::size_t bucket)
{
    return bucket <= kSmallBuckets ? bucket * kGrain : (bucket - kSmallBuckets + 1) * kLargeGrain;
}

std::vector<std::size_t>& PerUnitSizes()
{
    static auto* sizes = new std::vector<std::size_t>;
    return *sizes;
}

bool Holds(const Slab& slab, const void* block, std::size_t blockSize)
{
    const auto* p = static_cast<const char*>(block);
    return std::less_equal<const char*>()(slab.Begin, p) &&
           std::less<const char*>()(p, slab.Begin + slab.Blocks * blockSize);
}

void PutOnHand(Bucket& bucket, void* block) noexcept
{
    *static_cast<void**>(block) = bucket.Free;
    bucket.Free = block;
    ++bucket.OnHand;
}

void* TakeOnHand(Bucket& bucket) noexcept
{
    void* block = bucket.Free;
    bucket.Free = *static_cast<void**>(block);
    --bucket.OnHand;
    return block;
}

// Cuts a slab of that many blocks (one heap object) and puts them on hand.
void MakeSlab(Bucket& bucket, std::size_t blockSize, std::size_t blocks)
{
    // Room first, so that a failure leaves no slab untracked.
    if (bucket.Slabs.size() == bucket.Slabs.capacity())
        bucket.Slabs.reserve(std::max<std::size_t>(16, 2 * bucket.Slabs.capacity()));
    auto* begin = static_cast<char*>(::operator new(blocks * blockSize));
    bucket.Slabs.push_back({begin, blocks, 0});
    // The first block of the slab is the first one taken.
    for (std::size_t i = blocks; i-- > 0;)
        PutOnHand(bucket, begin + i * blockSize);
    bucket.Made += blocks;
}
} // namespace

void* TakeRecycledBlock(std::size_t size)
{
    if (kRecycle && size <= kLargestRecycled)
    {
        Bucket& bucket = Buckets()[BucketOf(size)];
        if (bucket.Free == nullptr)
        {
            const std::size_t blockSize = BlockSizeOf(BucketOf(size));
            const std::size_t least = std::max<std::size_t>(1, kSmallestSlab / blockSize);
            const std::size_t most = std::max<std::size_t>(1, kLargestSlab / blockSize);
            MakeSlab(bucket, blockSize, std::max(least, std::min(bucket.Made, most)));
        }
        ++bucket.InUse;
        return TakeOnHand(bucket);
    }
    return ::operator new(size);
}

void GiveRecycledBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (kRecycle && size <= kLargestRecycled)
    {
        Bucket& bucket = Buckets()[BucketOf(size)];
        const std::size_t blockSize = BlockSizeOf(BucketOf(size));
        for (auto slab = bucket.Retired.begin(); slab != bucket.Retired.end(); ++slab)
            if (Holds(*slab, block, blockSize))
            {
                if (--slab->Live == 0)
                {
                    ::operator delete(slab->Begin);
                    bucket.Retired.erase(slab);
                }
                return;
            }
        PutOnHand(bucket, block);
        --bucket.InUse;
        return;
    }
    ::operator delete(block);
}

void ReserveRecycledBlocks(std::size_t size, std::size_t count)
{
    if (!kRecycle || size > kLargestRecycled)
        return;
    Bucket& bucket = Buckets()[BucketOf(size)];
    if (bucket.OnHand < count)
        MakeSlab(bucket, BlockSizeOf(BucketOf(size)), count - bucket.OnHand);
}

std::size_t GetRecycledBlockCount() noexcept
{
    std::size_t count = 0;
    for (const Bucket& bucket : Buckets())
        count += bucket.OnHand;
    return count;
}

std::size_t GetRecycledSlabCount() noexcept
{
    std::size_t count = 0;
    for (const Bucket& bucket : Buckets())
        count += bucket.Slabs.size() + bucket.Retired.size();
    return count;
}

void ReleaseRecycledBlocks() noexcept
{
    for (std::size_t b = 0; b < Buckets().size(); ++b)
    {
        Bucket& bucket = Buckets()[b];
        const std::size_t blockSize = BlockSizeOf(b);
        if (bucket.InUse > 0)
        {
            // The blocks on hand of each slab tell how many of its blocks are still out.
            std::sort(bucket.Slabs.begin(), bucket.Slabs.end(), [](const Slab& left, const Slab& right) {
                return std::less<const char*>()(left.Begin, right.Begin);
            });
            for (Slab& slab : bucket.Slabs)
                slab.Live = slab.Blocks;
            for (void* block = bucket.Free; block != nullptr; block = *static_cast<void**>(block))
            {
                auto slab = std::upper_bound(
                    bucket.Slabs.begin(), bucket.Slabs.end(), static_cast<const char*>(block),
                    [](const char* p, const Slab& s) { return std::less<const char*>()(p, s.Begin); });
                if (slab != bucket.Slabs.begin() && Holds(*--slab, block, blockSize))
                    --slab->Live;
            }
        }
        for (Slab& slab : bucket.Slabs)
        {
            if (slab.Live == 0)
                ::operator delete(slab.Begin);
            else
            {
                try
                {
                    bucket.Retired.push_back(slab);
                }
                catch (const std::bad_alloc&)
                {
                    // Without room to track it the slab is kept for the program's life.
                }
            }
        }
        bucket.Free = nullptr;
        bucket.OnHand = 0;
        std::vector<Slab>().swap(bucket.Slabs);
        bucket.Made = 0;
        bucket.InUse = 0;
    }
}

void AddPerUnitBlocks(std::size_t size) { PerUnitSizes().push_back(size); }

void ReservePerUnitBlocks(std::size_t units, std::initializer_list<std::size_t> sizes)
{
    if (!kRecycle)
        return;
    // Counted by block size, since every pool of one size draws on the same blocks.
    std::vector<std::size_t> pools(Buckets().size(), 0);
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
            ReserveRecycledBlocks(BlockSizeOf(bucket), units * pools[bucket]);
}
