// tBoundingBox: the axis-aligned box of nodes, models and the renderer's box tests. A box is empty
// (valid 0) until its first point; centre and radius are only meaningful after UpdateCentre.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

struct tBoundingBox
{
    tVec3 min;
    tVec3 max;
    tVec3 centre;
    float radius = 0.0f;
    int32_t valid = 0; // 0 empty, 1 holds at least one point

    void Reset() { *this = tBoundingBox(); }
    void AddPoint(const tVec3& point);
    // Only on a valid box; answers the centre either way.
    const tVec3& UpdateCentre();
    // The eight corners of the box, each transformed as a point. A null box adds nothing.
    void AddTransformedBox(const tBoundingBox* box, const tMatrix4& matrix);
};
