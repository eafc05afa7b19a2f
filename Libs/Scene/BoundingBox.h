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
    // Inline: loaders grow a box by every vertex they read.
    void AddPoint(const tVec3& point)
    {
        if (valid == 0)
        {
            min = point;
            max = point;
            valid = 1;
            return;
        }
        // A coordinate that is not a number changes neither bound.
        min.x = point.x < min.x ? point.x : min.x;
        min.y = point.y < min.y ? point.y : min.y;
        min.z = point.z < min.z ? point.z : min.z;
        max.x = point.x > max.x ? point.x : max.x;
        max.y = point.y > max.y ? point.y : max.y;
        max.z = point.z > max.z ? point.z : max.z;
    }
    // Only on a valid box; answers the centre either way.
    const tVec3& UpdateCentre();
    // The eight corners of the box, each transformed as a point. A null box adds nothing.
    void AddTransformedBox(const tBoundingBox* box, const tMatrix4& matrix);
};
