#include "Libs/Runtime/PerUnitBlocks.h"

#include <gtest/gtest.h>

#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/tests_alloc/RecycledBlocksKept.h"

TEST(PerUnitBlocks, EveryPoolOfOneBlockSizeHasABlockForEachUnit)
{
    if (!RecycledBlocksAreKept())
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
