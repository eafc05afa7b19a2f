#include "Libs/Runtime/CustomAllocPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "Libs/Runtime/tests_alloc/DebugCapture.h"

namespace
{
// A short-lived instance of its own, separate from the program's pools.
struct TestPools : CustomAllocPools
{
    explicit TestPools(bool passThrough = false) : CustomAllocPools(passThrough) {}
    ~TestPools() { Destroy(); }

    using CustomAllocPools::Init;

    void Init(std::vector<int32_t> counts) { CustomAllocPools::Init(counts.data(), int32_t(counts.size())); }

    // The class whose blocks contain the pointer, or -1.
    int ClassOfBlock(const void* block) const
    {
        const auto address = reinterpret_cast<uintptr_t>(block);
        for (int i = 0; i < kClassCount; ++i)
        {
            const auto first = reinterpret_cast<uintptr_t>(Classes[i].FirstBlock);
            if (Classes[i].Count && address >= first && address - first < (uintptr_t(Classes[i].Count) << i))
                return i;
        }
        return -1;
    }
};

constexpr std::array<int32_t, 9> kStartUpTable = {32, 32, 1200, 10000, 10000, 46000, 100000, 100000, 100000};
constexpr std::array<int32_t, 9> kStartUpRounded = {32, 32, 1216, 10016, 10016, 46016, 100000, 100000, 100000};
} // namespace

TEST(CustomAllocPools, StartUpTableRoundsAndLaysOutOneFilledRegion)
{
    TestPools pools;
    auto table = kStartUpTable;
    pools.Init(table.data(), 9);

    EXPECT_EQ(table, kStartUpRounded);
    EXPECT_EQ(pools.RegionSize, 46517856u);
    EXPECT_EQ(std::accumulate(table.begin(), table.end(), 0), 367328);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pools.RegionStart) % 16, 0u);
    const uint8_t* next = pools.RegionStart;
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(pools.Classes[i].Count, kStartUpRounded[i]);
        EXPECT_EQ(pools.Classes[i].FirstBlock, next) << "class " << i;
        EXPECT_EQ(pools.Classes[i].WordCount, kStartUpRounded[i] / 32);
        next += size_t(kStartUpRounded[i]) << i;
    }
    EXPECT_EQ(next, pools.RegionStart + pools.RegionSize);
    EXPECT_TRUE(std::all_of(static_cast<const uint8_t*>(pools.RegionStart), next, [](uint8_t byte) { return byte == 0x69; }));
}

TEST(CustomAllocPools, SecondInitIsRefusedAndChangesNothing)
{
    TestPools pools;
    pools.Init({64});
    uint8_t* region = pools.RegionStart;
    void* block = pools.Allocate(1);

    DebugCapture capture;
    std::array<int32_t, 9> table = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    pools.Init(table.data(), 9);

    ASSERT_EQ(capture.Count(), 1);
    EXPECT_STREQ(capture.Text(0), "CustomAlloc: cannot initialize more than once");
    EXPECT_EQ(table[0], 5);
    EXPECT_EQ(pools.RegionStart, region);
    EXPECT_EQ(pools.Classes[0].Count, 64);
    EXPECT_EQ(pools.Classes[0].Used, 1);
    EXPECT_EQ(pools.Classes[1].Count, 0);
    pools.Free(block);
}

TEST(CustomAllocPools, EachSizeTakesTheSmallestClassThatHoldsIt)
{
    TestPools pools;
    pools.Init({64, 64, 64, 64, 64, 64, 64, 64, 64});
    const struct
    {
        uint32_t Size;
        int Class;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {16, 4}, {17, 5}, {128, 7}, {129, 8}, {256, 8}};
    for (const auto& c : cases)
    {
        void* block = pools.Allocate(c.Size);
        EXPECT_EQ(pools.ClassOfBlock(block), c.Class) << "size " << c.Size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::min(1u << c.Class, 16u), 0u) << "size " << c.Size;
    }
    EXPECT_EQ(pools.Greater.load(), 0u);

    void* large = pools.Allocate(257);
    EXPECT_FALSE(pools.InRegion(large));
    EXPECT_EQ(pools.Greater.load(), 1u);
    EXPECT_EQ(pools.OutOfMem, 0u);
    pools.Free(large);
}

TEST(CustomAllocPools, FullClassServes31Of32AndReleasesAreIdempotent)
{
    TestPools pools;
    pools.Init({32});
    std::vector<void*> blocks;
    for (int i = 0; i < 31; ++i)
        blocks.push_back(pools.Allocate(1));
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(blocks[i], pools.RegionStart + i);

    void* overflow = pools.Allocate(1);
    EXPECT_FALSE(pools.InRegion(overflow));
    EXPECT_EQ(pools.OutOfMem, 1u);
    EXPECT_EQ(pools.Classes[0].Used, 31);
    pools.Free(overflow);

    pools.Free(blocks[4]);
    pools.Free(blocks[4]);
    EXPECT_EQ(pools.Classes[0].Used, 30);
    EXPECT_EQ(pools.Classes[0].Peak, 31);
    EXPECT_EQ(pools.Classes[0].Bitmap[0], 0x7fffffffu & ~(1u << 4));

    EXPECT_EQ(pools.Allocate(1), blocks[4]);
    EXPECT_EQ(pools.Classes[0].Used, 31);
}

TEST(CustomAllocPools, HeapBlocksAndNullGoBackToTheHeap)
{
    TestPools pools;
    DebugCapture capture;
    pools.Report();
    ASSERT_EQ(capture.Count(), 1);
    EXPECT_STREQ(capture.Text(0), "CustomAlloc not initialized");

    void* early = pools.Allocate(8);
    EXPECT_EQ(pools.Greater + pools.OutOfMem, 0u);
    pools.Init({32, 32, 32, 32});
    EXPECT_FALSE(pools.InRegion(early));
    pools.Free(early); // a leak here would show under the sanitizers
    pools.Free(nullptr);
    for (const auto& sizeClass : pools.Classes)
    {
        EXPECT_EQ(sizeClass.Used, 0);
        for (int32_t w = 0; w < sizeClass.WordCount; ++w)
            EXPECT_EQ(sizeClass.Bitmap[w], 0u);
    }

    // The region is half-open: its end belongs to whatever the heap put there.
    EXPECT_TRUE(pools.InRegion(pools.RegionStart));
    EXPECT_TRUE(pools.InRegion(pools.RegionStart + pools.RegionSize - 1));
    EXPECT_FALSE(pools.InRegion(pools.RegionStart + pools.RegionSize));
    EXPECT_FALSE(pools.InRegion(pools.RegionStart - 1));
    EXPECT_FALSE(pools.InRegion(nullptr));
}

TEST(CustomAllocPools, SearchGoesDownFromTheSearchWordThenUpFromZero)
{
    TestPools pools;
    pools.Init({288}); // nine bitmap words
    auto& sizeClass = pools.Classes[0];
    for (int i = 0; i < 287; ++i)
        ASSERT_EQ(pools.Allocate(1), pools.RegionStart + i);
    EXPECT_EQ(sizeClass.SearchWord, 8); // word 8 keeps its last bit free

    // Free bits in word 2 (below) and word 8 (above): the walk down from 5 finds word 2.
    pools.Free(pools.RegionStart + 2 * 32 + 7);
    sizeClass.SearchWord = 5;
    EXPECT_EQ(pools.Allocate(1), pools.RegionStart + 2 * 32 + 7);
    EXPECT_EQ(sizeClass.SearchWord, 2);

    // Free bits only above the search word: down to 0 finds nothing, up from 0 finds word 6.
    pools.Free(pools.RegionStart + 6 * 32 + 3);
    EXPECT_EQ(sizeClass.SearchWord, 2);
    EXPECT_EQ(pools.Allocate(1), pools.RegionStart + 6 * 32 + 3);
    EXPECT_EQ(sizeClass.SearchWord, 6);
    EXPECT_EQ(pools.OutOfMem, 0u);
}

// The walk over the bitmap one word at a time, as the block choice is defined.
int32_t ReferenceFreeWord(const std::vector<uint32_t>& bitmap, int32_t searchWord)
{
    for (int32_t w = searchWord; w >= 0; --w)
        if (bitmap[size_t(w)] != ~0u)
            return w;
    for (int32_t w = 0; w < int32_t(bitmap.size()); ++w)
        if (bitmap[size_t(w)] != ~0u)
            return w;
    return -1;
}

TEST(CustomAllocPools, SearchFindsTheBlockOfTheWordByWordWalkAcrossManyWords)
{
    // 300 bitmap words: the search crosses several 64-word steps both ways.
    constexpr int32_t kWords = 300;
    TestPools pools;
    pools.Init({kWords * 32});
    auto& sizeClass = pools.Classes[0];
    std::vector<uint32_t> bitmap(kWords, 0);
    int32_t searchWord = 0;
    std::vector<uint8_t*> live;
    uint32_t state = 7;
    for (int step = 0; step < 60000; ++step)
    {
        state = state * 1664525u + 1013904223u;
        // Mostly allocations until the class is nearly full, then a mix that keeps it so.
        const bool allocate = live.empty() || (live.size() < size_t(kWords * 32 - 40) && (state >> 8) % 8 != 0) ||
                              (state >> 8) % 2 == 0;
        if (allocate && int32_t(live.size()) < sizeClass.Count - 1)
        {
            const int32_t word = ReferenceFreeWord(bitmap, searchWord);
            ASSERT_GE(word, 0);
            const int bit = std::countr_one(bitmap[size_t(word)]);
            bitmap[size_t(word)] |= 1u << bit;
            searchWord = word;
            auto* block = static_cast<uint8_t*>(pools.Allocate(1));
            ASSERT_EQ(block, pools.RegionStart + word * 32 + bit) << step;
            ASSERT_EQ(sizeClass.SearchWord, searchWord);
            live.push_back(block);
        }
        else if (!live.empty())
        {
            const size_t victim = (state >> 4) % live.size();
            const int32_t index = int32_t(live[victim] - pools.RegionStart);
            bitmap[size_t(index / 32)] &= ~(1u << (index % 32));
            pools.Free(live[victim]);
            live[victim] = live.back();
            live.pop_back();
        }
    }
    EXPECT_EQ(pools.OutOfMem, 0u);
    EXPECT_EQ(sizeClass.Used, int32_t(live.size()));
}

TEST(CustomAllocPools, ReportWritesOneRecordPerClassThenTheReroutes)
{
    TestPools pools;
    pools.Init({32, 64});
    void* a = pools.Allocate(1);
    void* b = pools.Allocate(1);
    void* c = pools.Allocate(0);
    pools.Free(b);
    void* large = pools.Allocate(300);
    void* unserved = pools.Allocate(4); // class 2 has no blocks

    DebugCapture capture;
    pools.Report();
    const char* expected[] = {
        "Peak blocks of 1 :3 / 32\n", "Peak blocks of 2 :0 / 64\n",   "Peak blocks of 4 :0 / 0\n",
        "Peak blocks of 8 :0 / 0\n",  "Peak blocks of 16 :0 / 0\n",   "Peak blocks of 32 :0 / 0\n",
        "Peak blocks of 64 :0 / 0\n", "Peak blocks of 128 :0 / 0\n",  "Peak blocks of 256 :0 / 0\n",
        "Rerouted requests: Greater 1, OutOfMem: 1",
    };
    ASSERT_EQ(capture.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(capture.Text(i), expected[i]);
    EXPECT_EQ(pools.Classes[0].Used, 2);
    for (void* block : {a, c, large, unserved})
        pools.Free(block);
}

TEST(CustomAllocPools, UnusualTablesLeaveEveryClassSafe)
{
    {
        TestPools pools; // only the first nine entries are read or written
        std::vector<int32_t> table = {1, 33, 64, -40, 0, 1, 1, 1, 1, 7, 7};
        pools.Init(table.data(), int32_t(table.size()));
        EXPECT_EQ(table, (std::vector<int32_t>{32, 64, 64, 0, 0, 32, 32, 32, 32, 7, 7}));
        void* block = pools.Allocate(8); // class 3 has no blocks
        EXPECT_EQ(pools.OutOfMem, 1u);
        pools.Free(block);
    }
    {
        TestPools pools;
        std::vector<int32_t> table = {32};
        pools.Init(table.data(), -1);
        EXPECT_EQ(table[0], 32);
        EXPECT_EQ(pools.RegionSize, 0u);
        pools.Free(pools.Allocate(1));
        EXPECT_EQ(pools.OutOfMem, 1u);
    }
    {
        TestPools pools; // more than a 32-bit region: nothing is reserved, everything goes to the heap
        DebugCapture capture;
        pools.Init({32, 0, 0, 0, 0, 0, 0, 0, INT32_MAX});
        EXPECT_EQ(capture.Count(), 1);
        EXPECT_EQ(pools.RegionStart, nullptr);
        EXPECT_EQ(pools.Classes[8].Count, 0);
        pools.Free(pools.Allocate(200));
        pools.Free(pools.Allocate(1));
        EXPECT_EQ(pools.OutOfMem, 2u);
    }
}

TEST(CustomAllocPools, ThreadsNeverShareABlock)
{
    TestPools pools;
    pools.Init({0, 0, 0, 0, 1024});
    auto churn = [&pools](uint8_t tag) {
        std::vector<uint8_t*> held;
        for (int round = 0; round < 4000; ++round)
        {
            auto* block = static_cast<uint8_t*>(pools.Allocate(16));
            std::fill(block, block + 16, tag);
            held.push_back(block);
            if (held.size() == 50 || round == 3999)
            {
                for (uint8_t* h : held)
                {
                    EXPECT_TRUE(std::all_of(h, h + 16, [tag](uint8_t byte) { return byte == tag; }));
                    pools.Free(h);
                }
                held.clear();
            }
        }
    };
    std::vector<std::thread> threads;
    for (uint8_t tag = 1; tag <= 4; ++tag)
        threads.emplace_back(churn, tag);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(pools.Classes[4].Used, 0);
    EXPECT_EQ(pools.OutOfMem, 0u);
    EXPECT_GE(pools.Classes[4].Peak, 50);
    EXPECT_EQ(pools.Requests(), 4u * 4000u) << "every request of every thread counted once";
}

// Classes lock apart: threads that fill two small classes past their end at once, each class shared by
// two of them, still get distinct blocks, and every request, every reroute to the heap and every place
// in a class is counted exactly.
TEST(CustomAllocPools, ClassesFilledAtOnceCountEveryRequestAndRerouteExactly)
{
    TestPools pools;
    pools.Init({32, 32});
    constexpr int kRounds = 500;
    constexpr int kHeld = 20;
    std::atomic<int64_t> rerouted{0};
    // Every thread holds its blocks until all four hold theirs, and frees them before any takes more: each
    // round fills both classes past their end whatever the scheduler does.
    std::barrier held{4};
    std::barrier freed{4};
    auto fill = [&](uint32_t size, uint8_t tag) {
        std::vector<uint8_t*> blocks;
        for (int round = 0; round < kRounds; ++round)
        {
            for (int k = 0; k < kHeld; ++k)
            {
                auto* block = static_cast<uint8_t*>(pools.Allocate(size));
                std::fill(block, block + size, tag);
                rerouted += pools.InRegion(block) ? 0 : 1;
                blocks.push_back(block);
            }
            held.arrive_and_wait();
            for (uint8_t* block : blocks)
            {
                EXPECT_TRUE(std::all_of(block, block + size, [tag](uint8_t byte) { return byte == tag; }));
                pools.Free(block);
            }
            blocks.clear();
            freed.arrive_and_wait();
        }
    };
    std::vector<std::thread> threads;
    for (uint8_t tag = 1; tag <= 4; ++tag)
        threads.emplace_back(fill, tag <= 2 ? 1u : 2u, tag);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(rerouted.load(), int64_t(2 * 9 * kRounds)) << "two threads of 20 blocks each overfill a class of 31";
    EXPECT_EQ(int64_t(pools.OutOfMem.load()), rerouted.load());
    EXPECT_EQ(pools.Requests(), uint64_t(4 * kRounds * kHeld));
    EXPECT_EQ(pools.Classes[0].Used, 0);
    EXPECT_EQ(pools.Classes[1].Used, 0);
    EXPECT_EQ(pools.Classes[0].Peak, 31);
    EXPECT_EQ(pools.Classes[1].Peak, 31);
}

TEST(CustomAllocPools, PassThroughCountsAsThePoolsWouldButUsesTheHeap)
{
    TestPools pools(true);
    void* early = pools.Allocate(8);
    std::array<int32_t, 3> table = {20, 0, 64};
    pools.Init(table.data(), 3);
    EXPECT_EQ(table, (std::array<int32_t, 3>{32, 0, 64}));
    EXPECT_EQ(pools.RegionStart, nullptr);

    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i)
        blocks.push_back(pools.Allocate(1));
    blocks.push_back(pools.Allocate(3));
    blocks.push_back(pools.Allocate(257));
    for (void* block : blocks)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(pools.Classes[0].Used, 31);
    EXPECT_EQ(pools.Classes[2].Used, 1);
    EXPECT_EQ(pools.OutOfMem, 1u);
    EXPECT_EQ(pools.Greater.load(), 1u);

    for (void* block : blocks)
        pools.Free(block);
    pools.Free(early);
    pools.Free(nullptr);
    EXPECT_EQ(pools.Classes[0].Used, 0);
    EXPECT_EQ(pools.Classes[0].Peak, 31);
    EXPECT_EQ(pools.Classes[2].Used, 0);
}

namespace
{
constexpr int32_t kKeptClassBlocks = CustomAllocPools::kThreadCachedMinimum;

// Class 4 (16 bytes) is large enough for threads to keep blocks of, class 5 (32 bytes) is not; this thread
// allocated first and a second thread has allocated since, so threads keep blocks of class 4.
struct ThreadedTestPools : TestPools
{
    ThreadedTestPools()
    {
        Init({0, 0, 0, 0, kKeptClassBlocks, 512});
        Free(Allocate(16));
        std::thread([this] { Free(Allocate(16)); }).join();
    }
    ~ThreadedTestPools() { GiveBackThisThread(); }
};

// Blocks handed out by one thread at a time and held together: none may be handed out twice.
bool AllDistinct(std::vector<void*> blocks)
{
    std::sort(blocks.begin(), blocks.end());
    return std::adjacent_find(blocks.begin(), blocks.end()) == blocks.end();
}
} // namespace

TEST(CustomAllocPools, ThreadsKeepBlocksOfLargeClassesOnlyOnceASecondThreadAllocates)
{
    TestPools pools;
    pools.Init({0, 0, 0, 0, kKeptClassBlocks, 64});
    // One thread alone: the search order, every class through its lock.
    for (int k = 0; k < 40; ++k)
        ASSERT_EQ(pools.Allocate(16), pools.Classes[4].FirstBlock + 16 * k);
    EXPECT_FALSE(pools.Cached[4].load());

    std::thread([&pools] {
        pools.Free(pools.Allocate(16));
        pools.Free(pools.Allocate(32));
    }).join();
    EXPECT_TRUE(pools.Cached[4].load());
    EXPECT_FALSE(pools.Cached[5].load()) << "a class of 64 blocks keeps its one order";
    // The ended thread gave its block back; the 40 handed out before are still out.
    EXPECT_EQ(pools.Classes[4].Used, 40);
    EXPECT_EQ(pools.Classes[5].Used, 0);
    for (int k = 0; k < 40; ++k)
        pools.Free(pools.Classes[4].FirstBlock + 16 * k);
    // What this thread released it keeps ready, up to a cache's room, and those count as out of the class.
    EXPECT_GT(pools.Classes[4].Used, 0);
    EXPECT_LE(pools.Classes[4].Used, 32);
    pools.GiveBackThisThread();
    EXPECT_EQ(pools.Classes[4].Used, 0);
    EXPECT_EQ(pools.Requests(), 42u);
}

// Whichever thread keeps a released block ready, or gave it back, a second release changes nothing: the
// block is handed out once afterwards, and the count of blocks out stays.
TEST(CustomAllocPools, ASecondReleaseChangesNothingWhereverTheBlockIsKept)
{
    enum class SecondBy
    {
        SameThread,        // the block sits in this thread's cache
        OtherThread,       // in the cache of the thread that released it first, still running
        AfterThreadEnded,  // given back by the thread that released it first
        NeverHandedOut,    // a free block of the bitmap
        ReleasedBeforeThreads, // released while one thread ran, released again once threads keep blocks
    };
    for (const SecondBy second : {SecondBy::SameThread, SecondBy::OtherThread, SecondBy::AfterThreadEnded,
                                  SecondBy::NeverHandedOut, SecondBy::ReleasedBeforeThreads})
    {
        SCOPED_TRACE(int(second));
        TestPools pools;
        pools.Init({0, 0, 0, 0, kKeptClassBlocks});
        void* early = pools.Allocate(16);
        void* block = nullptr;
        if (second == SecondBy::ReleasedBeforeThreads)
        {
            pools.Free(early);
            block = early;
            early = nullptr;
        }
        std::thread([&pools] { pools.Free(pools.Allocate(16)); }).join();
        ASSERT_TRUE(pools.Cached[4].load());

        if (second == SecondBy::NeverHandedOut)
            block = pools.Classes[4].FirstBlock + 16 * (kKeptClassBlocks - 5);
        else if (second == SecondBy::SameThread)
        {
            block = pools.Allocate(16);
            pools.Free(block);
        }
        else if (second == SecondBy::OtherThread)
        {
            std::barrier released{2};
            std::barrier checked{2};
            std::thread first([&] {
                block = pools.Allocate(16);
                pools.Free(block);
                released.arrive_and_wait();
                checked.arrive_and_wait();
            });
            released.arrive_and_wait();
            const int32_t used = pools.Classes[4].Used;
            pools.Free(block);
            EXPECT_EQ(pools.Classes[4].Used, used);
            checked.arrive_and_wait();
            first.join();
        }
        else if (second == SecondBy::AfterThreadEnded)
            std::thread([&] {
                block = pools.Allocate(16);
                pools.Free(block);
            }).join();
        ASSERT_TRUE(pools.InRegion(block));

        const int32_t used = pools.Classes[4].Used;
        pools.Free(block);
        EXPECT_EQ(pools.Classes[4].Used, used);

        // Every block the class can still hand out, on this thread and another at once: each once.
        std::vector<void*> mine;
        std::vector<void*> theirs;
        std::thread other([&] {
            for (int k = 0; k < kKeptClassBlocks; ++k)
                theirs.push_back(pools.Allocate(16));
        });
        for (int k = 0; k < kKeptClassBlocks; ++k)
            mine.push_back(pools.Allocate(16));
        other.join();
        std::vector<void*> pooled;
        for (void* b : mine)
            if (pools.InRegion(b))
                pooled.push_back(b);
        for (void* b : theirs)
            if (pools.InRegion(b))
                pooled.push_back(b);
        EXPECT_TRUE(AllDistinct(pooled));
        EXPECT_LE(pooled.size() + (early ? 1u : 0u), size_t(kKeptClassBlocks - 1));
        for (void* b : mine)
            pools.Free(b);
        for (void* b : theirs)
            pools.Free(b);
        pools.Free(early);
        pools.GiveBackThisThread();
        EXPECT_EQ(pools.Classes[4].Used, 0);
    }
}

// Blocks go back and forth between threads (each releases the blocks another one got), and every one of
// them is held by one owner at a time; when the threads end every block is back and every request counted.
TEST(CustomAllocPools, ThreadsKeepingBlocksNeverShareOneAndGiveThemBackAtTheirEnd)
{
    ThreadedTestPools pools;
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kHeld = 150;
    std::array<std::vector<uint8_t*>, kThreads> held;
    std::barrier step{kThreads};
    auto churn = [&](int t) {
        const auto tag = uint8_t(t + 1);
        for (int round = 0; round < kRounds; ++round)
        {
            for (int k = 0; k < kHeld; ++k)
            {
                auto* block = static_cast<uint8_t*>(pools.Allocate(k % 3 == 0 ? 32 : 16));
                std::fill(block, block + 16, tag);
                held[size_t(t)].push_back(block);
            }
            step.arrive_and_wait();
            // The neighbour's blocks: still its own, then released from here.
            const int from = (t + 1) % kThreads;
            for (uint8_t* block : held[size_t(from)])
            {
                EXPECT_TRUE(std::all_of(block, block + 16, [from](uint8_t b) { return b == from + 1; }));
                pools.Free(block);
            }
            step.arrive_and_wait();
            held[size_t(from)].clear();
            step.arrive_and_wait();
        }
    };
    const uint64_t requestsBefore = pools.Requests();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(churn, t);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(pools.Requests() - requestsBefore, uint64_t(kThreads * kRounds * kHeld));
    EXPECT_EQ(pools.OutOfMem.load(), 0u);
    pools.GiveBackThisThread();
    EXPECT_EQ(pools.Classes[4].Used, 0);
    EXPECT_EQ(pools.Classes[5].Used, 0);
    EXPECT_GE(pools.Classes[4].Peak, kThreads * kHeld * 2 / 3);
    EXPECT_LE(pools.Classes[4].Peak, kKeptClassBlocks - 1);
}

// Kept blocks do not lift the class's bound: threads that want more blocks than the class has get at most
// count - 1 of them from it, the rest from the heap, each counted as rerouted.
TEST(CustomAllocPools, ThreadsKeepingBlocksStillGetAtMostAllButOneBlockOfAClass)
{
    ThreadedTestPools pools;
    constexpr int kThreads = 4;
    constexpr int kWanted = kKeptClassBlocks / 2;
    std::array<std::vector<void*>, kThreads> got;
    std::barrier all{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kWanted; ++k)
                got[size_t(t)].push_back(pools.Allocate(16));
            all.arrive_and_wait();
            for (void* block : got[size_t(t)])
                pools.Free(block);
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<void*> pooled;
    size_t onTheHeap = 0;
    for (const auto& blocks : got)
        for (void* block : blocks)
        {
            if (pools.InRegion(block))
                pooled.push_back(block);
            else
                ++onTheHeap;
        }
    EXPECT_TRUE(AllDistinct(pooled));
    EXPECT_LE(pooled.size(), size_t(kKeptClassBlocks - 1));
    // A thread that stopped asking may still have kept a batch it never handed out.
    EXPECT_GE(pooled.size(), size_t(kKeptClassBlocks - 1 - kThreads * 16));
    EXPECT_EQ(pools.OutOfMem.load(), onTheHeap);
    EXPECT_EQ(pools.Classes[4].Peak, kKeptClassBlocks - 1);
    pools.GiveBackThisThread();
    EXPECT_EQ(pools.Classes[4].Used, 0);
}

// An instance destroyed while this thread keeps blocks of it: the next instance, even one made at the
// same address, starts from nothing kept.
TEST(CustomAllocPools, AThreadsCacheOutlivesTheInstanceItKeptBlocksOf)
{
    alignas(TestPools) unsigned char storage[sizeof(TestPools)];
    for (int run = 0; run < 2; ++run)
    {
        auto* pools = new (storage) TestPools;
        pools->Init({0, 0, 0, 0, kKeptClassBlocks});
        pools->Free(pools->Allocate(16));
        std::thread([pools] { pools->Free(pools->Allocate(16)); }).join();
        void* block = pools->Allocate(16);
        pools->Free(block);
        EXPECT_EQ(pools->Requests(), 3u) << "run " << run;
        EXPECT_GT(pools->Classes[4].Used, 0) << "run " << run; // kept by this thread when destroyed
        pools->~TestPools();
    }
}
