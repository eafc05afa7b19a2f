#include "Libs/Runtime/PerUnitBlocks.h"

#include <gtest/gtest.h>

#include "Libs/Runtime/RecycledBlocks.h"

namespace
{
// Under the address sanitizer every block is the heap's own and none is kept to count.
bool BlocksAreKept()
{
    ReleaseRecycledBlocks();
    ReserveRecycledBlocks(16, 1);
    const bool kept = GetRecycledBlockCount() == 1;
    ReleaseRecycledBlocks();
    return kept;
}
} // namespace

TEST(PerUnitBlocks, EveryPoolOfOneBlockSizeHasABlockForEachUnit)
{
    if (!BlocksAreKept())
        GTEST_SKIP() << "no blocks are kept in this build";
    // 90 and 96 bytes take the same blocks: two pools of them, one of 200.
    AddPerUnitBlocks(90);
    ReservePerUnitBlocks(5, {96, 200});
    EXPECT_EQ(GetRecycledBlockCount(), 15u);
    // The same units again find theirs on hand; more units get the difference.
    ReservePerUnitBlocks(5, {96, 200});
    EXPECT_EQ(GetRecycledBlockCount(), 15u);
    ReservePerUnitBlocks(7, {96, 200});
    EXPECT_EQ(GetRecycledBlockCount(), 21u);
    ReleaseRecycledBlocks();
}
