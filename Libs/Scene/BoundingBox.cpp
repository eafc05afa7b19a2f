/*
 * Derives centre and enclosing radius from the bounds, and grows a box by another one carried
 * through a matrix.
 */
#include "Libs/Scene/BoundingBox.h"

#include <cmath>

const tVec3& tBoundingBox::UpdateCentre()
{
    if (valid != 0)
    {
        const tVec3 half = (max - min) * 0.5f;
        centre = min + half;
        radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
    return centre;
}

void tBoundingBox::AddTransformedBox(const tBoundingBox* box, const tMatrix4& matrix)
{
    if (box == nullptr)
        return;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 choose max over min for x, y and z: corner 5 gives max.x, min.y, max.z.
        const tVec3 point((corner & 1) != 0 ? box->max.x : box->min.x, (corner & 2) != 0 ? box->max.y : box->min.y,
                          (corner & 4) != 0 ? box->max.z : box->min.z);
        AddPoint(matrix.TransformPoint(point));
    }
}
