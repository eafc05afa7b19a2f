// Whether this build keeps recycled blocks: under the address sanitizer every block is the heap's own and
// none is kept to count.
#pragma once

#include "Libs/Runtime/RecycledBlocks.h"

inline bool RecycledBlocksAreKept()
{
    ReleaseRecycledBlocks();
    ReserveRecycledBlocks(16, 1);
    const bool kept = GetRecycledBlockCount() == 1;
    ReleaseRecycledBlocks();
    return kept;
}
