/*
 * Builds, combines and inverts the matrices that move points written as row vectors. Both
 * quaternion builders fill their 3 x 3 block through SetRotationRows, but only FromQuat normalises
 * first. Both inverses gather their result in local arrays and write the matrix once it is known
 * to be invertible, so a false return leaves it unchanged. Angles are in radians throughout.
 */
#include "Libs/Runtime/Matrix.h"

#include <utility>

namespace {

// Relative tolerance on the cosine between two axes for the transpose-and-scale inverse: rotations
// built from products of other rotations are perpendicular only to rounding.
constexpr float kPerpendicularTolerance = 1e-4f;

// Rotation rows of a quaternion as it is (not normalised).
void SetRotationRows(tMatrix4& r, const tQuat& q) {
    // Only the 3 x 3 block is written; the caller supplies the rest. Applied to row vectors these
    // rows turn clockwise seen from the tip of the axis: a quarter turn about z (z = w = 0.7071)
    // makes row 0 (0, -1, 0), which takes +x to -y.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0] = 1.0f - 2.0f * (y * y + z * z);
    r[1] = 2.0f * (x * y - w * z);
    r[2] = 2.0f * (x * z + w * y);
    r[4] = 2.0f * (x * y + w * z);
    r[5] = 1.0f - 2.0f * (z * z + x * x);
    r[6] = 2.0f * (y * z - w * x);
    r[8] = 2.0f * (x * z - w * y);
    r[9] = 2.0f * (y * z + w * x);
    r[10] = 1.0f - 2.0f * (y * y + x * x);
}

tVec3 Row(const tMatrix4& a, int i) { return {a[4 * i], a[4 * i + 1], a[4 * i + 2]}; }

}  // namespace

void tMatrix4::Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                   float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                   float m15) {
    *this = tMatrix4(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15);
}

tVec3 tMatrix4::TransformPoint(const tVec3& p) const {
    // The fourth column is not read and nothing is divided by w, so the result is right for affine
    // matrices but not for projections.
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

tVec3 tMatrix4::TransformVector(const tVec3& v) const {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

tMatrix4 tMatrix4::Multiply(const tMatrix4& a, const tMatrix4& b) {
    tMatrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // b is the left factor because a row vector meets the left matrix first.
                sum += b[4 * i + k] * a[4 * k + j];
            }
            r[4 * i + j] = sum;
        }
    }
    return r;
}

tMatrix4 tMatrix4::MultiplyRotation(const tMatrix4& a, const tMatrix4& b) {
    tMatrix4 r = Multiply(a, b);
    // Restores the affine fourth column. The translation of b is then taken as it is, not turned
    // by a: (5, 0, 0) stays (5, 0, 0) whatever a holds.
    r[3] = r[7] = r[11] = 0.0f;
    r[12] = b[12];
    r[13] = b[13];
    r[14] = b[14];
    r[15] = 1.0f;
    return r;
}

// Gauss-Jordan elimination: the row steps that reduce work to the identity turn inv, which starts
// as the identity, into the inverse.
bool tMatrix4::Invert() {
    float work[4][4];
    float inv[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            work[r][c] = m[4 * r + c];
            inv[r][c] = Identity[4 * r + c];
        }
    }
    for (int c = 0; c < 4; ++c) {
        // The largest element on or below the diagonal becomes the pivot. This limits rounding
        // error, and without it an invertible matrix with a zero on its diagonal, such as one that
        // exchanges x and y, would be taken for singular.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(work[r][c]) > std::fabs(work[pivot][c])) {
                pivot = r;
            }
        }
        if (pivot != c) {
            std::swap(work[pivot], work[c]);
            std::swap(inv[pivot], inv[c]);
        }
        const float divisor = work[c][c];
        if (divisor == 0.0f) {
            return false;  // singular: keep the matrix rather than fill it with infinities
        }
        for (int k = 0; k < 4; ++k) {
            work[c][k] /= divisor;
            inv[c][k] /= divisor;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == c) {
                continue;
            }
            // Copied before the loop, like divisor above, because the step k = c overwrites the
            // element it comes from.
            const float factor = work[r][c];
            for (int k = 0; k < 4; ++k) {
                work[r][k] -= factor * work[c][k];
                inv[r][k] -= factor * inv[c][k];
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[4 * r + c] = inv[r][c];
        }
    }
    return true;
}

bool tMatrix4::InvertAffine() {
    const tVec3 axes[3] = {Row(*this, 0), Row(*this, 1), Row(*this, 2)};
    const float lengths2[3] = {axes[0].LengthSquared(), axes[1].LengthSquared(), axes[2].LengthSquared()};
    // A zero axis would make the scale below infinite; it goes to the cofactor branch instead,
    // where the determinant is zero and the call fails.
    bool perpendicular = lengths2[0] != 0.0f && lengths2[1] != 0.0f && lengths2[2] != 0.0f;
    for (int i = 0; i < 3 && perpendicular; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            const float dot = axes[i].Dot(axes[j]);
            // Both sides are squared to avoid roots. The axis lengths cancel out, so the test is
            // on the cosine alone, however large or small the scale.
            if (dot * dot > kPerpendicularTolerance * kPerpendicularTolerance * lengths2[i] * lengths2[j]) {
                perpendicular = false;
                break;
            }
        }
    }
    float block[9];
    if (perpendicular) {
        for (int i = 0; i < 3; ++i) {
            // For perpendicular rows the inverse is the transpose with each axis divided by its
            // squared length: the axis (2, 0, 0) has scale 1/4 and becomes the column (0.5, 0, 0).
            const float scale = 1.0f / lengths2[i];
            for (int j = 0; j < 3; ++j) {
                block[3 * j + i] = scale * m[4 * i + j];
            }
        }
    } else {
        // Sheared or skewed axes: the full inverse of the 3 x 3 block by cofactors.
        const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
                    k = m[10];
        const float c00 = e * k - f * h, c01 = f * g - d * k, c02 = d * h - e * g;
        const float determinant = a * c00 + b * c01 + c * c02;
        if (determinant == 0.0f || !std::isfinite(determinant)) {
            return false;
        }
        const float inverse = 1.0f / determinant;
        // The cofactors are stored transposed: those of the first row, c00 to c02, go down the
        // first column.
        block[0] = c00 * inverse;
        block[1] = (c * h - b * k) * inverse;
        block[2] = (b * f - c * e) * inverse;
        block[3] = c01 * inverse;
        block[4] = (a * k - c * g) * inverse;
        block[5] = (c * d - a * f) * inverse;
        block[6] = c02 * inverse;
        block[7] = (b * g - a * h) * inverse;
        block[8] = (a * e - b * d) * inverse;
    }
    const tVec3 t(m[12], m[13], m[14]);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[4 * r + c] = block[3 * r + c];
        }
    }
    // The inverse of p' = p * B + t moves by -t times the inverse of B, so the block must already
    // be replaced here. t holds the old translation, since m[12] changes before the other two are
    // computed. A scale of 2 with translation 4 along x gives -2.
    m[12] = -(t.x * m[0] + t.y * m[4] + t.z * m[8]);
    m[13] = -(t.x * m[1] + t.y * m[5] + t.z * m[9]);
    m[14] = -(t.x * m[2] + t.y * m[6] + t.z * m[10]);
    return true;
}

tMatrix4 tMatrix4::FromAxisAngle(float ax, float ay, float az, float angle) {
    const tVec3 n = tVec3(ax, ay, az).Normalized();
    const float x = n.x, y = n.y, z = n.z;
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    tMatrix4 r = Identity;
    // Rodrigues' formula laid out for row vectors: a quarter turn about +z gives r[1] = 1, which
    // takes +x to +y.
    r[0] = x * x * t + c;
    r[1] = x * y * t + z * s;
    r[2] = x * z * t - y * s;
    r[4] = x * y * t - z * s;
    r[5] = y * y * t + c;
    r[6] = y * z * t + x * s;
    r[8] = x * z * t + y * s;
    r[9] = y * z * t - x * s;
    r[10] = z * z * t + c;
    return r;
}

// Three turns in a fixed order: first angles.z about the z axis, then angles.y about x, last
// angles.x about y. Row 2, the image of +z, therefore does not depend on angles.z. A positive
// angles.y raises +z towards +y, and a positive angles.x swings +z towards +x.
tMatrix4 tMatrix4::FromEulerAngles(const tVec3& angles) {
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    tMatrix4 r = Identity;
    r[0] = cx * cz - sy * sz * sx;
    r[1] = cy * sz;
    r[2] = -sy * cx * sz - sx * cz;
    r[4] = -sy * sx * cz - cx * sz;
    r[5] = cy * cz;
    r[6] = sz * sx - sy * cx * cz;
    r[8] = cy * sx;
    r[9] = sy;
    r[10] = cy * cx;
    return r;
}

tMatrix4 tMatrix4::FromQuat(const tQuat& q) {
    tMatrix4 r = Identity;
    SetRotationRows(r, tQuat::Normalize(q));
    return r;
}

tMatrix4 tMatrix4::FromTranslationRotationScale(const tVec3& t, const tQuat& q, const tVec3& s) {
    tMatrix4 r = Identity;
    SetRotationRows(r, q);
    const float scale[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Scaling whole rows applies the scale before the rotation, so s.x stretches along the
            // object's own x axis.
            r[4 * i + j] *= scale[i];
        }
    }
    r[12] = t.x;
    r[13] = t.y;
    r[14] = t.z;
    return r;
}

tMatrix4 tMatrix4::LookAt(const tVec3& eye, const tVec3& target) {
    tVec3 f = target - eye;
    // With eye and target in the same place there is no direction to normalise, so the view falls
    // back to +y.
    f = f.IsZero() ? tVec3::UnitY : f.Normalized();
    if (std::fabs(f.x) == 0.0f && std::fabs(f.y) == 0.0f && std::fabs(f.z) == 1.0f) {
        f = (f + tVec3::Tiny).Normalized();  // straight up or down: up x f would vanish
    }
    const tVec3 r = tVec3::UnitZ.Cross(f).Normalized();
    const tVec3 u = f.Cross(r).Normalized();
    // The camera axes stand in the columns, so each output coordinate is a dot product with one
    // axis, and the last row brings the eye to the origin. From eye (0, -10, 0) to target (0, 0,
    // 0), f is +y and the target lands at depth 10.
    return {r.x, u.x, f.x, 0.0f, r.y, u.y, f.y, 0.0f, r.z, u.z, f.z, 0.0f,
            -eye.Dot(r), -eye.Dot(u), -eye.Dot(f), 1.0f};
}
