#include "Libs/Objects/SegmentDistance.h"

#include <algorithm>
#include <cmath>

#include "Libs/Runtime/Vector.h"

// Each query finds the parameters of a closest pair (the unconstrained minimum of the squared distance
// when it lies inside the parameter domain, else the least over the domain's boundary faces) and then
// measures the distance between the two points themselves: the quadratic form loses the small distances
// that the contact test needs to the cancellation of its large terms.

namespace {

constexpr float kParallelDeterminant = 1e-5f;
constexpr float kContactSqrDistance = 1e-8f;

tVec3 Vec(const float* p) { return {p[0], p[1], p[2]}; }

struct Triangle {
    tVec3 v0, e0, e1;
    explicit Triangle(const float* t) : v0(Vec(t)), e0(Vec(t + 3) - v0), e1(Vec(t + 6) - v0) {}
    tVec3 At(float t0, float t1) const { return v0 + e0 * t0 + e1 * t1; }
};

// A candidate closest pair; a later one replaces the current only when strictly nearer.
struct Closest {
    float sqrDistance = INFINITY;
    float s = 0.0f, t0 = 0.0f, t1 = 0.0f;
    void Offer(float d, float as, float at0, float at1) {
        if (d < sqrDistance) {
            sqrDistance = d;
            s = as;
            t0 = at0;
            t1 = at1;
        }
    }
};

void Store(float* out, float value) {
    if (out != nullptr) {
        *out = value;
    }
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Parameter of the point of origin + u * direction (u in [0, 1]) nearest to p.
float NearestOnSegment(const tVec3& origin, const tVec3& direction, const tVec3& p) {
    const float length2 = direction.LengthSquared();
    if (length2 == 0.0f) {
        return 0.0f;
    }
    return Clamp01((p - origin).Dot(direction) / length2);
}

float PointTriangle(const tVec3& p, const Triangle& tri, float& t0, float& t1) {
    const tVec3 d = tri.v0 - p;
    const float a00 = tri.e0.Dot(tri.e0), a01 = tri.e0.Dot(tri.e1), a11 = tri.e1.Dot(tri.e1);
    const float b0 = d.Dot(tri.e0), b1 = d.Dot(tri.e1);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    const float s = a01 * b1 - a11 * b0;
    const float t = a01 * b0 - a00 * b1;
    if (det > 0.0f && s >= 0.0f && t >= 0.0f && s + t <= det) {
        t0 = s / det;
        t1 = t / det;
        return (tri.At(t0, t1) - p).LengthSquared();
    }
    // Outside (or a degenerate triangle): the nearest point lies on an edge.
    Closest best;
    const tVec3 v1 = tri.v0 + tri.e0;
    float u = NearestOnSegment(tri.v0, tri.e0, p);
    best.Offer((tri.At(u, 0.0f) - p).LengthSquared(), 0.0f, u, 0.0f);
    u = NearestOnSegment(tri.v0, tri.e1, p);
    best.Offer((tri.At(0.0f, u) - p).LengthSquared(), 0.0f, 0.0f, u);
    u = NearestOnSegment(v1, tri.e1 - tri.e0, p);
    best.Offer((tri.At(1.0f - u, u) - p).LengthSquared(), 0.0f, 1.0f - u, u);
    t0 = best.t0;
    t1 = best.t1;
    return best.sqrDistance;
}

float SegmentSegment(const tVec3& o0, const tVec3& m0, const tVec3& o1, const tVec3& m1, float& s,
                     float& t) {
    const tVec3 d = o0 - o1;
    const float a00 = m0.Dot(m0), a01 = -m0.Dot(m1), a11 = m1.Dot(m1);
    const float b0 = d.Dot(m0), b1 = -d.Dot(m1);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    if (a00 == 0.0f && a11 == 0.0f) {
        s = t = 0.0f;
    } else if (a00 == 0.0f) {
        s = 0.0f;
        t = NearestOnSegment(o1, m1, o0);
    } else if (a11 == 0.0f) {
        t = 0.0f;
        s = NearestOnSegment(o0, m0, o1);
    } else {
        // Not parallel by the absolute test, or by the angle between short segments (whose
        // determinant is small however steeply they cross).
        const bool parallel = !(det >= kParallelDeterminant || det > kParallelDeterminant * a00 * a11);
        s = parallel ? 0.0f : Clamp01((a01 * b1 - a11 * b0) / det);
        // Best t for that s; when clamped, the best s for the clamped t.
        t = (-a01 * s - b1) / a11;
        if (t < 0.0f || t > 1.0f) {
            t = Clamp01(t);
            s = Clamp01((-a01 * t - b0) / a00);
        }
    }
    return ((o0 + m0 * s) - (o1 + m1 * t)).LengthSquared();
}

// The least over the boundary faces of the domain: the segment against each edge, its origin and its
// end against the triangle, and the point where it crosses the triangle's plane.
void OfferBoundary(const tVec3& origin, const tVec3& m, const Triangle& tri, Closest& best) {
    float s = 0.0f, u = 0.0f, t0 = 0.0f, t1 = 0.0f, d = 0.0f;
    d = SegmentSegment(origin, m, tri.v0, tri.e0, s, u);
    best.Offer(d, s, u, 0.0f);
    d = SegmentSegment(origin, m, tri.v0, tri.e1, s, u);
    best.Offer(d, s, 0.0f, u);
    d = SegmentSegment(origin, m, tri.v0 + tri.e0, tri.e1 - tri.e0, s, u);
    best.Offer(d, s, 1.0f - u, u);
    d = PointTriangle(origin, tri, t0, t1);
    best.Offer(d, 0.0f, t0, t1);
    // The two candidates below cover segments that are nearly parallel to the plane by the
    // determinant yet pass through the triangle or end nearer to it than any edge.
    d = PointTriangle(origin + m, tri, t0, t1);
    best.Offer(d, 1.0f, t0, t1);
    const tVec3 normal = tri.e0.Cross(tri.e1);
    const float h0 = (origin - tri.v0).Dot(normal), h1 = (origin + m - tri.v0).Dot(normal);
    if (h0 != h1 && ((h0 <= 0.0f && h1 >= 0.0f) || (h0 >= 0.0f && h1 <= 0.0f))) {
        s = Clamp01(h0 / (h0 - h1));
        d = PointTriangle(origin + m * s, tri, t0, t1);
        best.Offer(d, s, t0, t1);
    }
}

}  // namespace

float SqrDistancePointTriangle(const float point[3], const float triangle[9], float* t0, float* t1) {
    float a = 0.0f, b = 0.0f;
    const float d = PointTriangle(Vec(point), Triangle(triangle), a, b);
    Store(t0, a);
    Store(t1, b);
    return d;
}

float SqrDistanceSegmentSegment(const float a[6], const float b[6], float* s, float* t) {
    float ps = 0.0f, pt = 0.0f;
    const float d = SegmentSegment(Vec(a), Vec(a + 3), Vec(b), Vec(b + 3), ps, pt);
    Store(s, ps);
    Store(t, pt);
    return d;
}

float SqrDistanceSegmentTriangle(const float segment[6], const float triangle[9], float* s, float* t0,
                                 float* t1) {
    const tVec3 origin = Vec(segment), m = Vec(segment + 3);
    const Triangle tri(triangle);
    const tVec3 d = origin - tri.v0;
    const float a00 = m.Dot(m), a01 = -m.Dot(tri.e0), a02 = -m.Dot(tri.e1);
    const float a11 = tri.e0.Dot(tri.e0), a12 = tri.e0.Dot(tri.e1), a22 = tri.e1.Dot(tri.e1);
    const float b0 = -d.Dot(m), b1 = d.Dot(tri.e0), b2 = d.Dot(tri.e1);
    const float c00 = a11 * a22 - a12 * a12, c01 = a02 * a12 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    const float det = a00 * c00 + a01 * c01 + a02 * c02;

    Closest best;
    bool solved = false;
    if (std::fabs(det) >= kParallelDeterminant) {
        const float c11 = a00 * a22 - a02 * a02, c12 = a02 * a01 - a00 * a12, c22 = a00 * a11 - a01 * a01;
        const float inverse = 1.0f / det;
        const float ps = (c00 * b0 + c01 * b1 + c02 * b2) * inverse;
        const float pt0 = (c01 * b0 + c11 * b1 + c12 * b2) * inverse;
        const float pt1 = (c02 * b0 + c12 * b1 + c22 * b2) * inverse;
        if (ps >= 0.0f && ps <= 1.0f && pt0 >= 0.0f && pt1 >= 0.0f && pt0 + pt1 <= 1.0f) {
            best.Offer(((origin + m * ps) - tri.At(pt0, pt1)).LengthSquared(), ps, pt0, pt1);
            solved = true;
        }
    }
    if (!solved) {
        OfferBoundary(origin, m, tri, best);
    }
    Store(s, best.s);
    Store(t0, best.t0);
    Store(t1, best.t1);
    return std::fabs(best.sqrDistance);
}

bool SegmentTouchesTriangle(const float segment[6], const float triangle[9]) {
    return SqrDistanceSegmentTriangle(segment, triangle, nullptr, nullptr, nullptr) <= kContactSqrDistance;
}
