// A growable array of vectors whose Resize sets the count, growing the storage to exactly the new count
// (no growth step: the editors' tools size it once per selection).
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class tVec3Array : public tArray<tVec3>
{
public:
    tVec3Array() : tArray<tVec3>(1) {}
    // New elements are zero vectors; a count below 0 empties the array.
    void Resize(int32_t count) { SetCount(count < 0 ? 0 : count); }
};
