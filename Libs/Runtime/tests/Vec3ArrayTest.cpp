/*
 * Checks how the count, capacity and contents of a tVec3Array change as Resize grows, shrinks and
 * empties it.
 */
#include "Libs/Runtime/Vec3Array.h"

#include <gtest/gtest.h>

namespace
{
TEST(Vec3Array, ResizeGrowsToExactlyTheCountAndKeepsWhatWasThere)
{
    tVec3Array points;
    points.Resize(3);
    points[1] = tVec3(1, 2, 3);
    struct Step
    {
        int32_t count;
        int32_t size;
        int32_t capacity;
    };
    // Growing reallocates to the count, shrinking keeps the room; below 0 is empty.
    for (const Step& step : {Step{5, 5, 5}, Step{2, 2, 5}, Step{7, 7, 7}, Step{-4, 0, 7}, Step{9, 9, 9}})
    {
        // The steps share one array, so the capacity carries over: after 5, a resize to 2 keeps
        // room for 5, and 7 then reallocates.
        points.Resize(step.count);
        EXPECT_EQ(points.GetCount(), step.size) << step.count;
        EXPECT_EQ(points.GetCapacity(), step.capacity) << step.count;
        if (step.size > 2 && step.count == 5)
        {
            EXPECT_EQ(points[1], tVec3(1, 2, 3));
            // Elements added by growing equal a default tVec3.
            EXPECT_EQ(points[4], tVec3());
        }
    }
}
} // namespace
