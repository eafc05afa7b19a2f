/*
 * Checks tMatrix4 by what its results do to points and by identities such as a matrix times its
 * inverse. The tests fix the conventions that callers depend on: the images of the x, y and z axes
 * start at elements 0, 4 and 8, the translation sits in elements 12 to 14, and in a product the
 * second matrix acts on a point first. Results of real arithmetic are compared within a tolerance,
 * while matrices that must be left untouched are compared exactly.
 */
#include "Libs/Runtime/Matrix.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const tVec3& a, const tVec3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const tMatrix4& a, const tMatrix4& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
    }
}

tMatrix4 Translation(float x, float y, float z) {
    tMatrix4 m = tMatrix4::Identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

TEST(Matrix, MultiplyTransformsBySecondThenFirst) {
    const tMatrix4 a = Translation(1, 0, 0);
    tMatrix4 b;
    b.Set(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);  // x axis to y axis
    // b turns (1, 0, 0) into (0, 1, 0), then a shifts it to (1, 1, 0). In the other order a gives
    // (2, 0, 0) first and b turns that into (0, 2, 0).
    ExpectNear(tMatrix4::Multiply(a, b).TransformPoint({1, 0, 0}), {1, 1, 0});
    ExpectNear(tMatrix4::Multiply(b, a).TransformPoint({1, 0, 0}), {0, 2, 0});

    const tMatrix4 r = tMatrix4::MultiplyRotation(a, Translation(0, 0, 5));
    EXPECT_EQ(r, Translation(0, 0, 5));  // rotation block of the product, translation of b
}

TEST(Matrix, InvertUndoesTransformsAndKeepsSingularMatrices) {
    const tMatrix4 m = tMatrix4::Multiply(Translation(3, -2, 7),
                                          tMatrix4::FromAxisAngle(1, 2, 3, 0.7f));
    tMatrix4 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectNear(tMatrix4::Multiply(m, inverse), tMatrix4::Identity);

    tMatrix4 singular = tMatrix4::Identity;
    // Wipes out the y axis, so the determinant is zero and no inverse exists. Invert works in
    // place, so it must report this before it overwrites anything.
    singular[5] = 0.0f;
    tMatrix4 kept = singular;
    EXPECT_FALSE(kept.Invert());
    EXPECT_EQ(kept, singular);
}

TEST(Matrix, InvertAffineHandlesScaledAndShearedAxes) {
    struct Case {
        const char* name;
        tMatrix4 m;
    };
    tMatrix4 scaled = tMatrix4::FromTranslationRotationScale({1, 2, 3}, tQuat::FromAxisAngle(0, 0, 1, 0.5f),
                                                            {2, 0.5f, 4});
    tMatrix4 sheared = scaled;
    // The axes are no longer perpendicular, so a shortcut that transposes the rotation and divides
    // by the scale would give a wrong inverse here.
    sheared[4] += 1.5f;  // y axis leans over x
    const Case cases[] = {{"non-uniform scale", scaled}, {"shear", sheared}};
    for (const Case& c : cases) {
        tMatrix4 inverse = c.m;
        ASSERT_TRUE(inverse.InvertAffine()) << c.name;
        ExpectNear(tMatrix4::Multiply(c.m, inverse), tMatrix4::Identity);
        const tVec3 p(0.3f, -4, 9);
        // Looser than the default because the values get larger on the way: z = 9 becomes 9 * 4 +
        // 3 = 39 before it is brought back.
        ExpectNear(inverse.TransformPoint(c.m.TransformPoint(p)), p, 1e-4f);
    }
    tMatrix4 flat = scaled;
    // Collapses the z axis to nothing, which makes the upper 3x3 block singular.
    flat[8] = flat[9] = flat[10] = 0.0f;
    const tMatrix4 before = flat;
    EXPECT_FALSE(flat.InvertAffine());
    EXPECT_EQ(flat, before);
}

TEST(Matrix, AxisAngleIsTransposeOfQuatRotation) {
    const tMatrix4 a = tMatrix4::FromAxisAngle(1, -2, 0.5f, 1.1f);
    // The matrix version accepts an axis of any length, while the quaternion version is given a
    // unit one. Being transposes, the two turn opposite ways for the same axis and angle.
    const tMatrix4 q = tMatrix4::FromQuat(tQuat::FromAxisAngle(tVec3(1, -2, 0.5f).Normalized().x,
                                                               tVec3(1, -2, 0.5f).Normalized().y,
                                                               tVec3(1, -2, 0.5f).Normalized().z, 1.1f));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(a[4 * i + j], q[4 * j + i], 1e-6f);
        }
    }
    EXPECT_EQ(tMatrix4::FromAxisAngle(0, 0, 0, 1.0f)[0], std::cos(1.0f));  // zero axis stays zero
}

TEST(Matrix, EulerAnglesMatchTheirFormulas) {
    EXPECT_EQ(tMatrix4::FromEulerAngles({0, 0, 0}), tMatrix4::Identity);
    const tMatrix4 m = tMatrix4::FromEulerAngles({0, 0, 0.5f});  // about z only
    EXPECT_FLOAT_EQ(m[0], std::cos(0.5f));
    EXPECT_FLOAT_EQ(m[1], std::sin(0.5f));
    EXPECT_FLOAT_EQ(m[4], -std::sin(0.5f));
    const tMatrix4 y = tMatrix4::FromEulerAngles({0, 0.25f, 0});
    // The sine lands in the y part of the z axis's image. A plain turn about the y axis would
    // leave that element at 0, so don't read this angle as one.
    EXPECT_FLOAT_EQ(y[9], std::sin(0.25f));
}

TEST(Matrix, LookAtEdgeCases) {
    // Eye equal to target looks along +y: the forward column is (0, 1, 0).
    const tMatrix4 same = tMatrix4::LookAt({1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(same[2], 0.0f);
    EXPECT_EQ(same[6], 1.0f);
    EXPECT_EQ(same[10], 0.0f);
    // Even without a usable direction the eye must still land on the origin.
    ExpectNear(same.TransformPoint({1, 2, 3}), {0, 0, 0});

    // Looking straight along z is where a cross product with a z up vector shrinks to zero, and
    // dividing by its length would give NaN.
    for (const float dz : {5.0f, -5.0f}) {
        const tMatrix4 up = tMatrix4::LookAt({0, 0, 0}, {0, 0, dz});
        for (float e : up.m) {
            EXPECT_TRUE(std::isfinite(e));
        }
        EXPECT_NEAR(up.TransformPoint({0, 0, dz}).z, 5.0f, 1e-4f);  // target straight ahead
    }
    const tMatrix4 view = tMatrix4::LookAt({0, -10, 0}, {0, 0, 0});
    ExpectNear(view.TransformPoint({0, 0, 0}), {0, 0, 10});
    // One unit along world +x from the eye comes out at view x = -1 when looking along +y.
    ExpectNear(view.TransformPoint({1, -10, 0}), {-1, 0, 0});
}

TEST(Matrix, QuatRoundTrip) {
    for (const tVec4& aa : {tVec4(0, 0, 1, 0.3f), tVec4(1, 0, 0, 3.0f), tVec4(0, 1, 0, -2.9f),
                            tVec4(0.6f, 0, 0.8f, 3.1f), tVec4(0, 0.6f, 0.8f, 3.12f)}) {
        const tQuat q = tQuat::FromAxisAngle(aa);
        const tQuat back = tQuat::FromMatrix(tMatrix4::FromQuat(q));
        // q and -q are the same rotation, so the result may come back with all signs flipped.
        const float sign = back.Dot(q) < 0.0f ? -1.0f : 1.0f;
        // Near a half turn the direct branch divides by a small root: a few 1e-5 of rounding.
        EXPECT_NEAR(back.x * sign, q.x, 1e-4f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-4f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-4f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-4f);
    }
    // Rows are normalised first, so scale does not leak into the rotation.
    const tQuat q = tQuat::FromAxisAngle(0, 0, 1, 1.0f);
    // Without that step the usual trace formula would give w = sqrt(1 + 6.24) / 2, about 1.35,
    // instead of cos(0.5), about 0.88.
    const tQuat scaled = tQuat::FromMatrix(tMatrix4::FromTranslationRotationScale({4, 5, 6}, q, {3, 3, 3}));
    EXPECT_NEAR(scaled.z, q.z, 1e-6f);
    EXPECT_NEAR(scaled.w, q.w, 1e-6f);
}

}  // namespace
