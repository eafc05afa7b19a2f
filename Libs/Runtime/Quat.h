// Rotation quaternions (x, y, z, w with w the scalar part) and the interpolation the animation tracks
// use. The rotation by angle t about the unit axis n is (n sin(t/2), cos(t/2)). Conversions to and from
// matrices are here and in Matrix.h; the text form (axis and degrees) is in Objects/ValueConversion.h.
#pragma once

#include "Libs/Runtime/Vector.h"

struct tMatrix4;

struct tQuat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr tQuat() = default;
    constexpr tQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static const tQuat Identity;

    constexpr bool operator==(const tQuat& o) const = default;
    constexpr tQuat operator-() const { return {-x, -y, -z, -w}; }
    constexpr float Dot(const tQuat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // The product this (x) o.
    constexpr tQuat operator*(const tQuat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }

    // q divided by its length over all four components. A zero quaternion gives Identity.
    static tQuat Normalize(const tQuat& q);
    // v = (axis x, y, z, angle); the axis is not normalised.
    static tQuat FromAxisAngle(const tVec4& v);
    static tQuat FromAxisAngle(float ax, float ay, float az, float angle) {
        return FromAxisAngle(tVec4(ax, ay, az, angle));
    }
    // (axis x, y, z, angle) of the normalised q; the identity gives a zero axis.
    static tVec4 ToAxisAngle(const tQuat& q);
    // The rotation part of m, each of its first three rows normalised first.
    static tQuat FromMatrix(tMatrix4 m);
};

inline constexpr tQuat tQuat::Identity{0.0f, 0.0f, 0.0f, 1.0f};

// out = a (x) b, the Hamilton product; out may be a or b.
inline void MultiplyQuat(tQuat& out, const tQuat& a, const tQuat& b) {
    out = a * b;
}

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; not normalised.
tQuat QuatSlerp(const tQuat& a, const tQuat& b, float t);
// Spherical cubic Bezier from p0 (u = 0) to p3 (u = 1) with the control rotations p1 and p2.
tQuat QuatBezier(const tQuat& p0, const tQuat& p1, const tQuat& p2, const tQuat& p3, float u);
// The rotation whose matrix (FromQuat) turns reference onto direction, then rolls by roll about the
// direction. With
// flipWhenOpposite, a direction facing away from the reference starts from a half turn about z.
tQuat RotationBetweenDirections(const tVec3& direction, float roll, const tVec3& reference,
                                bool flipWhenOpposite);
// Heading of v after rotation by q: the angle of its x-y part from +x, positive towards +y, wrapped.
float GetRotatedHeading(const tQuat& q, const tVec3& v);
