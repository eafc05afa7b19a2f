// The program's own pools and global operator new, as the program uses them. Each test runs in a
// process of its own, so each starts before InitCustomAlloc.
#include "Libs/Runtime/CustomAlloc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Libs/Runtime/CustomAllocRequests.h"
#include "Libs/Runtime/tests_alloc/DebugCapture.h"

namespace
{
// New-expressions whose pointer escapes cannot be elided by the optimiser.
void* volatile Escaped = nullptr;

template <typename T>
T* Keep(T* pointer)
{
    // The variable itself is volatile, so each store has to be made, even though nothing reads it
    // back.
    Escaped = pointer;
    return pointer;
}

// Entry i is the capacity for blocks of 1 << i bytes: 1200 at index 2 belongs to the 4-byte
// blocks.
std::array<int32_t, 9> StartUpTable()
{
    return {32, 32, 1200, 10000, 10000, 46000, 100000, 100000, 100000};
}
} // namespace

TEST(CustomAlloc, StartsOnTheHeapThenServesSmallRequestsFromThePools)
{
    DebugCapture capture;
    ReportCustomAlloc();
    ASSERT_EQ(capture.Count(), 1);
    EXPECT_STREQ(capture.Text(0), "CustomAlloc not initialized");
    // Taken before the pools exist, so the peak of the 8-byte blocks must still be 0 in the
    // report.
    void* early = CustomAllocate(8);

    auto table = StartUpTable();
    InitCustomAlloc(table.data(), 9);
    // Only these requests may allocate between here and the report: the peaks are exactly theirs.
    void* blocks[] = {CustomAllocate(0), CustomAllocate(3), CustomAllocate(256), CustomAllocate(257)};
    auto* object = Keep(new std::array<char, 100>);
    // Drops the message recorded above, so that the report's lines start at index 0.
    capture.Clear();
    ReportCustomAlloc();

    // Capacities come back rounded up to multiples of 32: 1200 is 37.5 times 32 and becomes 1216,
    // while 100000 is exactly 3125 times 32 and stays.
    EXPECT_EQ(table, (std::array<int32_t, 9>{32, 32, 1216, 10016, 10016, 46016, 100000, 100000, 100000}));
    // A request of 0 bytes takes a 1-byte block, 3 bytes a 4-byte one and the 100-byte object a
    // 128-byte one; 257 exceeds the largest block and is rerouted.
    const char* expected[] = {
        "Peak blocks of 1 :1 / 32\n",         "Peak blocks of 2 :0 / 32\n",
        "Peak blocks of 4 :1 / 1216\n",       "Peak blocks of 8 :0 / 10016\n",
        "Peak blocks of 16 :0 / 10016\n",     "Peak blocks of 32 :0 / 46016\n",
        "Peak blocks of 64 :0 / 100000\n",    "Peak blocks of 128 :1 / 100000\n",
        "Peak blocks of 256 :1 / 100000\n",   "Rerouted requests: Greater 1, OutOfMem: 0",
    };
    ASSERT_EQ(capture.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(capture.Text(i), expected[i]);

    capture.Clear();
    // A fresh table shows that the refused call leaves its argument alone: 1200 must not become
    // 1216.
    auto again = StartUpTable();
    InitCustomAlloc(again.data(), 9);
    ASSERT_EQ(capture.Count(), 1);
    EXPECT_STREQ(capture.Text(0), "CustomAlloc: cannot initialize more than once");
    EXPECT_EQ(again, StartUpTable());

    delete object;
    for (void* block : blocks)
        CustomFree(block);
    // This block came from the heap, yet it is released while the pools are in place, so
    // CustomFree has to tell the two apart.
    CustomFree(early);
    CustomFree(nullptr);
}

TEST(CustomAlloc, EveryFormOfNewPairsWithItsDelete)
{
    auto table = StartUpTable();
    InitCustomAlloc(table.data(), 9);

    struct alignas(64) Wide
    {
        char Bytes[64];
    };
    struct alignas(16) Pair
    {
        char Bytes[16];
    };
    auto* single = Keep(new int(7));
    auto* array = Keep(new char[300]);
    auto* quiet = Keep(new (std::nothrow) short[3]);
    auto* wide = Keep(new Wide);
    auto* wideArray = Keep(new Wide[3]);
    auto* pair = Keep(new Pair);
    // The size alone would suit a 1-byte block, which need not lie on 8 bytes; the alignment has
    // to count in the choice too.
    void* smallAligned = ::operator new(1, std::align_val_t{8});
    void* quietWide = ::operator new(10, std::align_val_t{128}, std::nothrow);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(quietWide, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wideArray) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pair) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(smallAligned) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(quietWide) % 128, 0u);

    delete single;
    delete[] array;
    delete[] quiet;
    delete wide;
    delete[] wideArray;
    delete pair;
    ::operator delete(smallAligned, 1, std::align_val_t{8});
    ::operator delete(quietWide, std::align_val_t{128}, std::nothrow);
}

TEST(CustomAlloc, NewThrowsBadAllocWhenNoBlockCanBeHad)
{
    // Byte counts of the allocator are 32-bit; a larger request fails instead of being truncated.
    volatile size_t tooLarge = size_t{1} << 33;
    // The low 32 bits of 1 << 33 are all 0, so a truncated size would pass for a request of 0
    // bytes and succeed.
    EXPECT_THROW((void)::operator new(tooLarge), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](tooLarge), std::bad_alloc);
    EXPECT_EQ(::operator new(tooLarge, std::nothrow), nullptr);
    // Rounding this size up to a multiple of 64 would wrap: with 64-bit sizes, adding 63 gives 54,
    // a small request that could be met.
    volatile size_t impossible = SIZE_MAX - 8;
    EXPECT_THROW((void)::operator new(impossible, std::align_val_t{64}), std::bad_alloc);
    EXPECT_EQ(::operator new(impossible, std::align_val_t{64}, std::nothrow), nullptr);
}

TEST(CustomAlloc, EveryRequestIsCountedWhereverItIsServed)
{
    // Requests made before the test body may be counted already, so only differences from this
    // value are compared.
    const uint64_t before = GetCustomAllocRequests();
    void* early = CustomAllocate(8); // on the heap: not initialised yet
    auto table = StartUpTable();
    InitCustomAlloc(table.data(), int32_t(table.size()));
    void* pooled = CustomAllocate(8);
    void* large = CustomAllocate(300);
    // One request each from the heap, a pool and the path for sizes above 256.
    EXPECT_EQ(GetCustomAllocRequests() - before, 3u);
    CustomFree(large);
    CustomFree(pooled);
    CustomFree(early);
    EXPECT_EQ(GetCustomAllocRequests() - before, 3u); // releases are not requests
}
