// The 4 x 4 matrix of the program's geometry: sixteen floats row by row, points as row vectors
// (p' = (p, 1) * M), rows 0 to 2 the images of the axes and row 3 the translation.
// Multiply(a, b) transforms by b first, then by a.
#pragma once

#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

struct tMatrix4 {
    float m[16] = {};

    static const tMatrix4 Identity;
    static const tMatrix4 Zero;

    constexpr tMatrix4() = default;
    constexpr tMatrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                       float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                       float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

    constexpr float& operator[](int i) { return m[i]; }
    constexpr float operator[](int i) const { return m[i]; }
    constexpr bool operator==(const tMatrix4& o) const = default;

    // Fills the matrix in row order.
    void Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
             float m9, float m10, float m11, float m12, float m13, float m14, float m15);

    tVec3 TransformPoint(const tVec3& p) const;
    // The 3 x 3 part only: directions do not move.
    tVec3 TransformVector(const tVec3& v) const;

    // The product b * a: transforms by b first, then by a.
    static tMatrix4 Multiply(const tMatrix4& a, const tMatrix4& b);
    // The 3 x 3 block of Multiply(a, b) with the translation of b.
    static tMatrix4 MultiplyRotation(const tMatrix4& a, const tMatrix4& b);

    // General inverse by elimination. A singular matrix is left as it is and gives false.
    bool Invert();
    // Inverse of an affine matrix. Mutually perpendicular axes (of any lengths) take the fast
    // transpose-and-scale road; other axes the full 3 x 3 inverse. Singular: unchanged, false.
    bool InvertAffine();

    // The axis is normalised; this turns the other way from FromQuat(tQuat::FromAxisAngle(...)).
    static tMatrix4 FromAxisAngle(float ax, float ay, float az, float angle);
    static tMatrix4 FromEulerAngles(const tVec3& angles);
    // Rotation of q after normalising it.
    static tMatrix4 FromQuat(const tQuat& q);
    // Rows 0 to 2 of the rotation of q (not normalised) scaled by s.x, s.y, s.z; row 3 = t.
    static tMatrix4 FromTranslationRotationScale(const tVec3& t, const tQuat& q, const tVec3& s);
    // View matrix looking from eye to target with +z up.
    static tMatrix4 LookAt(const tVec3& eye, const tVec3& target);
};

inline constexpr tMatrix4 tMatrix4::Identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                             0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr tMatrix4 tMatrix4::Zero{};

inline constexpr float Identity3x3[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
