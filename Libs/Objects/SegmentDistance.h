// Squared distances between a line segment, a point and a triangle in three dimensions, with the
// parameters of a closest pair of points, and the contact test built on them (the rectangular area
// entities check segments against the two triangles of their rectangle).
//   segment:  6 floats, origin (x, y, z) then direction; its points are origin + s * direction, s in [0, 1]
//   triangle: 9 floats, V0, V1, V2; its points are V0 + t0 (V1 - V0) + t1 (V2 - V0), t0, t1 >= 0, t0 + t1 <= 1
//   point:    3 floats
// Every output pointer may be null.
#pragma once

float SqrDistanceSegmentTriangle(const float segment[6], const float triangle[9], float* s, float* t0,
                                 float* t1);
float SqrDistanceSegmentSegment(const float a[6], const float b[6], float* s, float* t);
float SqrDistancePointTriangle(const float point[3], const float triangle[9], float* t0, float* t1);
// Whether the segment's squared distance to the triangle is at most 1e-8.
bool SegmentTouchesTriangle(const float segment[6], const float triangle[9]);
