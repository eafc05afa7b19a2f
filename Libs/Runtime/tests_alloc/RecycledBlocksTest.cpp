#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/tests_alloc/RecycledBlocksKept.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(RecycledBlocks, APoolFilledBlockByBlockIsCutFromAFewSlabsAndThenMakesNoMore)
{
    if (!RecycledBlocksAreKept())
        GTEST_SKIP() << "no blocks are kept in this build";
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i)
        blocks.push_back(TakeRecycledBlock(48));
    // Each slab as large as those before it: about log2 of the blocks over the first slab's.
    const std::size_t slabs = GetRecycledSlabCount();
    EXPECT_LE(slabs, 12u);
    for (void* block : blocks)
        GiveRecycledBlock(block, 48);
    for (void*& block : blocks)
        block = TakeRecycledBlock(48);
    EXPECT_EQ(GetRecycledSlabCount(), slabs);
    for (void* block : blocks)
        GiveRecycledBlock(block, 48);
    ReleaseRecycledBlocks();
    EXPECT_EQ(GetRecycledSlabCount(), 0u);
    EXPECT_EQ(GetRecycledBlockCount(), 0u);
}

TEST(RecycledBlocks, ABlockStillInUseWhenTheBlocksAreReleasedIsNeitherFreedNorHandedOutAgain)
{
    if (!RecycledBlocksAreKept())
        GTEST_SKIP() << "no blocks are kept in this build";
    void* held = TakeRecycledBlock(64);
    void* other = TakeRecycledBlock(64);
    GiveRecycledBlock(other, 64);
    std::memset(held, 0x5A, 64);
    ReleaseRecycledBlocks();
    EXPECT_EQ(GetRecycledBlockCount(), 0u);
    // The held block's slab stays while it is out, and no new block comes from it.
    EXPECT_EQ(GetRecycledSlabCount(), 1u);
    std::vector<void*> fresh;
    for (int i = 0; i < 200; ++i)
    {
        fresh.push_back(TakeRecycledBlock(64));
        EXPECT_NE(fresh.back(), held);
        std::memset(fresh.back(), 0, 64);
    }
    const auto* bytes = static_cast<const unsigned char*>(held);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0x5A);
    const std::size_t slabs = GetRecycledSlabCount();
    // Its return frees the old slab and puts nothing on hand.
    const std::size_t onHand = GetRecycledBlockCount();
    GiveRecycledBlock(held, 64);
    EXPECT_EQ(GetRecycledSlabCount(), slabs - 1);
    EXPECT_EQ(GetRecycledBlockCount(), onHand);
    for (void* block : fresh)
        GiveRecycledBlock(block, 64);
    ReleaseRecycledBlocks();
    EXPECT_EQ(GetRecycledSlabCount(), 0u);
}
