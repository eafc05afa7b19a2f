/*
 * Checks squared distances from a segment to a triangle, from a segment to a segment and from a
 * point to a triangle against values worked out by hand. A segment is six floats, a start point
 * followed by a direction whose length is that of the segment, so parameter 0 is the start and 1
 * the end. Triangle parameters weigh the two edges leaving V0. Where several closest pairs exist,
 * the tests accept whichever one is returned.
 */
#include "Libs/Objects/SegmentDistance.h"

#include <gtest/gtest.h>

namespace {

// The triangle (0,0,0), (4,0,0), (0,4,0) in the z = 0 plane.
const float kTriangle[9] = {0, 0, 0, 4, 0, 0, 0, 4, 0};

TEST(SegmentDistance, SegmentAgainstTriangle) {
    struct Case {
        const char* name;
        float segment[6];
        float sqrDistance;
        bool touches;
    };
    // The slanted case starts at z = 1 and falls by 2, so it meets the plane at s = 0.5 in (1, 1,
    // 0), which is inside because 1 + 1 < 4.
    const Case cases[] = {
        {"crosses the interior", {1, 1, -2, 0, 0, 4}, 0.0f, true},
        {"crosses at a slant", {0.5f, 0.5f, 1, 1, 1, -2}, 0.0f, true},
        {"in the plane, outside", {5, -1, 0, 0, 3, 0}, 1.0f, false},
        {"parallel above the interior", {0.5f, 0.5f, 3, 1, 1, 0}, 9.0f, false},
        {"parallel above, crossing an edge", {1, -3, 2, 0, 6, 0}, 4.0f, false},
        {"ends exactly on an edge", {2, 0, 3, 0, 0, -3}, 0.0f, true},
        {"ends on the hypotenuse", {2, 2, 5, 0, 0, -5}, 0.0f, true},
        {"zero length above a vertex", {4, 0, 2, 0, 0, 0}, 4.0f, false},
        {"zero length inside", {1, 1, 0, 0, 0, 0}, 0.0f, true},
        {"points away below", {1, 1, -1, 0, 0, -5}, 1.0f, false},
        {"beyond the far corner", {6, 0, 0, 1, 0, 0}, 4.0f, false},
        // Tiny near-parallel slant through the interior: by the determinant it counts as parallel.
        {"shallow crossing", {0.5f, 0.5f, 0.001f, 2, 1, -0.002f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        // The start value -1 lies outside the domain, so an output that is left unwritten fails
        // the range checks below.
        float s = -1, t0 = -1, t1 = -1;
        const float d = SqrDistanceSegmentTriangle(c.segment, kTriangle, &s, &t0, &t1);
        EXPECT_NEAR(d, c.sqrDistance, 1e-5f) << c.name;
        EXPECT_EQ(SegmentTouchesTriangle(c.segment, kTriangle), c.touches) << c.name;
        // The parameters name a closest pair within the domain.
        EXPECT_GE(s, 0.0f) << c.name;
        EXPECT_LE(s, 1.0f) << c.name;
        EXPECT_GE(t0, 0.0f) << c.name;
        EXPECT_GE(t1, 0.0f) << c.name;
        EXPECT_LE(t0 + t1, 1.0f + 1e-6f) << c.name;
        const float p[3] = {c.segment[0] + s * c.segment[3], c.segment[1] + s * c.segment[4],
                            c.segment[2] + s * c.segment[5]};
        // V0 is the origin and both edges are 4 long, so t0 and t1 scale straight to x and y.
        const float q[3] = {4 * t0, 4 * t1, 0};
        const float between = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + p[2] * p[2];
        EXPECT_NEAR(between, d, 1e-4f) << c.name;
    }
    // Null outputs must be accepted. Index 2 is the case "in the plane, outside", so inserting a
    // case before it changes the expected 1.0.
    EXPECT_NEAR(SqrDistanceSegmentTriangle(cases[2].segment, kTriangle, nullptr, nullptr, nullptr), 1.0f, 1e-5f);
}

TEST(SegmentDistance, SegmentAgainstSegment) {
    struct Case {
        const char* name;
        float a[6], b[6];
        float sqrDistance, s, t;
    };
    // An expected s of -1 means that the parameters go unchecked. Side by side, x from 1 to 2 is
    // covered by both segments, so many pairs are equally close.
    const Case cases[] = {
        {"crossing", {-1, 0, 0, 2, 0, 0}, {0, -1, 1, 0, 2, 0}, 1.0f, 0.5f, 0.5f},
        {"short crossing", {-0.001f, 0, 0, 0.002f, 0.001f, 0}, {0, -0.001f, 0, 0.0005f, 0.002f, 0}, 0.0f, -1, -1},
        {"end to end", {0, 0, 0, 1, 0, 0}, {3, 0, 0, 1, 0, 0}, 4.0f, 1.0f, 0.0f},
        {"parallel side by side", {0, 0, 0, 2, 0, 0}, {1, 2, 0, 2, 0, 0}, 4.0f, -1, -1},
        {"both points", {1, 1, 1, 0, 0, 0}, {1, 1, 4, 0, 0, 0}, 9.0f, 0.0f, 0.0f},
        {"point against segment", {1, 1, 0, 0, 0, 0}, {0, 0, 0, 4, 0, 0}, 1.0f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        float s = -1, t = -1;
        EXPECT_NEAR(SqrDistanceSegmentSegment(c.a, c.b, &s, &t), c.sqrDistance, 1e-6f) << c.name;
        if (c.s >= 0.0f) {
            EXPECT_NEAR(s, c.s, 1e-5f) << c.name;
            EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
        }
    }
}

TEST(SegmentDistance, PointAgainstTriangle) {
    struct Case {
        float point[3];
        float sqrDistance, t0, t1;
    };
    // For (3, 3, 0) the nearest point is (2, 2, 0): 1 + 1 gives 2, and 2 / 4 gives 0.5 for both
    // parameters.
    const Case cases[] = {
        {{1, 1, 2}, 4.0f, 0.25f, 0.25f},  // above the interior
        {{-1, -1, 0}, 2.0f, 0.0f, 0.0f},  // beyond V0
        {{2, -3, 0}, 9.0f, 0.5f, 0.0f},   // beside edge V0 V1
        {{3, 3, 0}, 2.0f, 0.5f, 0.5f},    // beside the hypotenuse
        {{6, -1, 0}, 5.0f, 1.0f, 0.0f},   // beyond V1
    };
    for (const Case& c : cases) {
        float t0 = -1, t1 = -1;
        EXPECT_NEAR(SqrDistancePointTriangle(c.point, kTriangle, &t0, &t1), c.sqrDistance, 1e-5f);
        EXPECT_NEAR(t0, c.t0, 1e-6f);
        EXPECT_NEAR(t1, c.t1, 1e-6f);
    }
    // A degenerate triangle (all on one line) is measured along its edges, never as NaN.
    const float line[9] = {0, 0, 0, 2, 0, 0, 4, 0, 0};
    // The line covers x from 0 to 4, so the point at x = 3 is measured straight down, 1 away.
    const float above[3] = {3, 0, 1};
    EXPECT_NEAR(SqrDistancePointTriangle(above, line, nullptr, nullptr), 1.0f, 1e-6f);
    const float onIt[3] = {0, 0, 0};
    EXPECT_EQ(SqrDistancePointTriangle(onIt, line, nullptr, nullptr), 0.0f);
}

}  // namespace
