/*
 * Normalises, converts and interpolates rotation quaternions, and derives rotations and headings
 * from directions. FromMatrix reverses tMatrix4::FromQuat up to the sign of the quaternion, which
 * does not change the rotation. Because those matrices act on row vectors, the left factor of a
 * quaternion product turns first, and RotationBetweenDirections relies on that order.
 */
#include "Libs/Runtime/Quat.h"

#include <algorithm>

#include "Libs/Runtime/Matrix.h"

namespace {

constexpr double kSmallSine = 1e-10;

// The slerp's cheap sine: x (1 + x^2 (0.00761 x^2 - 0.16605)).
float ApproximateSine(float x) {
    const float x2 = x * x;
    // QuatSlerp makes its cosine non-negative, so for t from 0 to 1 the argument stays within 0 to
    // pi/2; at pi/2 the result is about 1.000.
    return x * (1.0f + x2 * (0.00761f * x2 - 0.16605f));
}

// A row of a matrix as four floats divided by its length; a zero row stays zero.
tVec4 NormalizedRow(const tMatrix4& m, int i) {
    tVec4 r(m[4 * i], m[4 * i + 1], m[4 * i + 2], m[4 * i + 3]);
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length != 0.0f) {
        r = tVec4(r.x / length, r.y / length, r.z / length, r.w / length);
    }
    return r;
}

}  // namespace

tQuat tQuat::Normalize(const tQuat& q) {
    const float length = std::sqrt(q.Dot(q));
    if (length == 0.0f) {
        return Identity;
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

tQuat tQuat::FromAxisAngle(const tVec4& v) {
    const float h = v.w / 2.0f;
    const float s = std::sin(h);
    return {v.x * s, v.y * s, v.z * s, std::cos(h)};
}

tVec4 tQuat::ToAxisAngle(const tQuat& q) {
    const tQuat n = Normalize(q);
    // Rounding can leave |w| a hair above 1, where acos and the root are undefined.
    const float w = std::clamp(n.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w);
    float s = std::sqrt(1.0f - w * w);
    // At w = 1 or -1 the root is zero; dividing by 1 instead keeps the axis finite.
    if (std::fabs(s) < kSmallSine) {
        s = 1.0f;
    }
    return {n.x / s, n.y / s, n.z / s, angle};
}

tQuat tQuat::FromMatrix(tMatrix4 m) {
    const tVec4 a = NormalizedRow(m, 0), b = NormalizedRow(m, 1), c = NormalizedRow(m, 2);
    // For a rotation this sum is 4 w^2, so s is 2|w| and the identity gives 4, s = 2 and w = 1.
    const float trace = a.x + b.y + c.z + 1.0f;
    if (trace > 0.001f) {
        const float s = std::sqrt(trace);
        const float s2 = 2.0f * s;
        return {(c.y - b.z) / s2, (a.z - c.x) / s2, (b.x - a.y) / s2, s / 2.0f};
    }
    // Near a half turn w is close to zero and no longer fit to divide by, so the largest diagonal
    // element picks x, y or z as divisor. A half turn about z has the diagonal (-1, -1, 1): the z
    // case gives s = 4 and z = 1.
    if (a.x > b.y && a.x > c.z) {
        const float s = 2.0f * std::sqrt(1.0f + a.x - b.y - c.z);
        return {s / 4.0f, (b.x + a.y) / s, (a.z + c.x) / s, (c.y - b.z) / s};
    }
    if (b.y <= c.z) {
        const float s = 2.0f * std::sqrt(1.0f + c.z - a.x - b.y);
        return {(a.z + c.x) / s, (c.y + b.z) / s, s / 4.0f, (b.x - a.y) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + b.y - a.x - c.z);
    return {(b.x + a.y) / s, s / 4.0f, (c.y + b.z) / s, (a.z - c.x) / s};
}

tQuat QuatSlerp(const tQuat& a, const tQuat& b, float t) {
    float cosTheta = a.Dot(b);
    float sign = 1.0f;
    // q and -q are the same rotation; negating b's weight takes the shorter arc.
    if (cosTheta < 0.0f) {
        cosTheta = -cosTheta;
        sign = -1.0f;
    }
    float ka, kb;
    // In float this holds only once the cosine has rounded to 1 or more, where acos would give
    // zero or be undefined. Linear weights then serve.
    if (1.0f - cosTheta < kSmallSine) {
        ka = 1.0f - t;
        kb = t;
    } else {
        const float theta = std::acos(cosTheta);
        const float sine = ApproximateSine(theta);
        // At t = 0 the weights are 1 and 0, at t = 1 they are 0 and 1, so the approximate sine
        // does not shift the ends.
        ka = ApproximateSine(theta - t * theta) / sine;
        kb = ApproximateSine(t * theta) / sine;
    }
    kb *= sign;
    return {ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w};
}

tQuat QuatBezier(const tQuat& p0, const tQuat& p1, const tQuat& p2, const tQuat& p3, float u) {
    // De Casteljau's construction with slerps in place of straight interpolation: three points,
    // then two, then one.
    const tQuat a = QuatSlerp(p0, p1, u);
    const tQuat b = QuatSlerp(p1, p2, u);
    const tQuat c = QuatSlerp(p2, p3, u);
    const tQuat d = QuatSlerp(a, b, u);
    const tQuat e = QuatSlerp(b, c, u);
    return QuatSlerp(d, e, u);
}

tQuat RotationBetweenDirections(const tVec3& direction, float roll, const tVec3& reference,
                                bool flipWhenOpposite) {
    const tVec3 d = direction.Normalized();
    tVec3 target = reference;
    tQuat q = tQuat::Identity;
    // The half turn takes a reference in the x-y plane to its opposite, leaving at most a quarter
    // turn to do. Only direction is normalised here, so reference must have unit length.
    if (flipWhenOpposite && target.Dot(d) < 0.0f) {
        q = tQuat(0.0f, 0.0f, 1.0f, 0.0f);  // half turn about z
        target = -target;
    }
    const float angle = std::acos(std::clamp(d.Dot(target), -1.0f, 1.0f));
    if (angle > 0.001f) {
        // Opposite directions have no cross product; any perpendicular axis turns one onto the other.
        const tVec3 n = CrossNonZero(d, target).Normalized();
        const float s = std::sin(angle / 2.0f);
        q = q * tQuat(n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f));
    }
    const float s = std::sin(roll / 2.0f);
    // The roll is the right factor so that it comes last, about the direction already reached.
    return q * tQuat(d.x * s, d.y * s, d.z * s, std::cos(roll / 2.0f));
}

float GetRotatedHeading(const tQuat& q, const tVec3& v) {
    const tVec3 w = tMatrix4::FromQuat(q).TransformVector(v);
    const float length2 = w.x * w.x + w.y * w.y;
    if (length2 == 0.0f) {
        return 0.0f;
    }
    // acos gives only 0 to pi, so the sign comes from y: (0, -2) gives pi/2, then -pi/2.
    float angle = std::acos(std::clamp(w.x / std::sqrt(length2), -1.0f, 1.0f));
    if (w.y < 0.0f) {
        angle = -angle;
    }
    return WrapAngle(angle);
}
