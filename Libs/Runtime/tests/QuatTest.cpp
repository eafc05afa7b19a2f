#include "Libs/Runtime/Quat.h"

#include <gtest/gtest.h>

#include "Libs/Runtime/Matrix.h"

namespace {

constexpr float kPiF = 3.14159265358979f;

void ExpectNear(const tQuat& a, const tQuat& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(Quat, SlerpTakesShortArc) {
    const tQuat q = tQuat::FromAxisAngle(0, 0, 1, 1.2f);
    for (const float t : {0.0f, 0.3f, 1.0f}) {
        ExpectNear(QuatSlerp(q, -q, t), q);
    }
    const tQuat a = tQuat::Identity, b = tQuat::FromAxisAngle(0, 0, 1, 1.0f);
    ExpectNear(QuatSlerp(a, b, 0.0f), a);
    ExpectNear(QuatSlerp(a, b, 1.0f), b, 2e-4f);  // the sine polynomial is close, not exact
    ExpectNear(QuatSlerp(a, b, 0.5f), tQuat::FromAxisAngle(0, 0, 1, 0.5f), 2e-4f);
}

TEST(Quat, BezierEndsOnItsEndPoints) {
    const tQuat p0 = tQuat::FromAxisAngle(1, 0, 0, 0.2f), p1 = tQuat::FromAxisAngle(0, 1, 0, 0.7f),
                p2 = tQuat::FromAxisAngle(0, 0, 1, -0.4f), p3 = -tQuat::FromAxisAngle(0.6f, 0.8f, 0, 1.5f);
    ExpectNear(QuatBezier(p0, p1, p2, p3, 0.0f), p0);
    const tQuat end = QuatBezier(p0, p1, p2, p3, 1.0f);
    ExpectNear(end.Dot(p3) < 0.0f ? -end : end, p3, 2e-4f);
    const tQuat q = tQuat::FromAxisAngle(0.6f, 0, 0.8f, 2.0f);
    for (const float u : {0.0f, 0.25f, 0.9f}) {
        ExpectNear(QuatBezier(q, q, q, q, u), q);
    }
}

TEST(Quat, AxisAngleAndNormalize) {
    const tVec4 aa = tQuat::ToAxisAngle(tQuat::FromAxisAngle(0, 0.6f, 0.8f, 1.0f));
    EXPECT_NEAR(aa.y, 0.6f, 1e-6f);
    EXPECT_NEAR(aa.z, 0.8f, 1e-6f);
    EXPECT_NEAR(aa.w, 1.0f, 1e-6f);
    EXPECT_EQ(tQuat::ToAxisAngle(tQuat::Identity), tVec4(0, 0, 0, 0));
    // |w| a hair above 1 after normalising must not turn into NaN.
    const tVec4 nearOne = tQuat::ToAxisAngle({1e-4f, 0, 0, 1.0f});
    EXPECT_TRUE(std::isfinite(nearOne.w));
    EXPECT_EQ(tQuat::Normalize({0, 0, 0, 0}), tQuat::Identity);
    ExpectNear(tQuat::Normalize({0, 0, 2, 0}), {0, 0, 1, 0});
}

TEST(Quat, ProductMatchesMatrixOrder) {
    // a (x) b rotates by b first, then by a, like Multiply(FromQuat(a), FromQuat(b)).
    const tQuat a = tQuat::FromAxisAngle(0, 0, 1, 0.8f), b = tQuat::FromAxisAngle(1, 0, 0, -0.3f);
    const tMatrix4 fromProduct = tMatrix4::FromQuat(a * b);
    const tMatrix4 product = tMatrix4::Multiply(tMatrix4::FromQuat(b), tMatrix4::FromQuat(a));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(fromProduct[i], product[i], 1e-5f) << i;
    }
}

TEST(Quat, RotationBetweenDirections) {
    struct Case {
        tVec3 direction, reference;
        bool flip;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, false}, {{0, 1, 0}, {1, 0, 0}, false}, {{0, 3, 4}, {1, 0, 0}, false},
        {{-1, 0, 0}, {1, 0, 0}, false},  // opposite: any perpendicular axis will do
    };
    for (const Case& c : cases) {
        const tQuat q = RotationBetweenDirections(c.direction, 0.0f, c.reference, c.flip);
        EXPECT_NEAR(q.Dot(q), 1.0f, 1e-5f);
        // Its matrix turns the reference onto the direction.
        const tVec3 turned = tMatrix4::FromQuat(q).TransformVector(c.reference.Normalized());
        EXPECT_NEAR(turned.Dot(c.direction.Normalized()), 1.0f, 1e-5f);
    }
    // Flipped: a direction facing away starts from the half turn about z.
    const tQuat flipped = RotationBetweenDirections({-1, 0, 0}, 0.0f, {1, 0, 0}, true);
    ExpectNear(flipped, {0, 0, 1, 0});
    // The roll is about the direction.
    const tQuat rolled = RotationBetweenDirections({1, 0, 0}, 1.0f, {1, 0, 0}, false);
    ExpectNear(rolled, tQuat::FromAxisAngle(1, 0, 0, 1.0f));
}

TEST(Quat, RotatedHeading) {
    EXPECT_NEAR(GetRotatedHeading(tQuat::Identity, {0, 1, 0}), kPiF / 2, 1e-6f);
    EXPECT_NEAR(GetRotatedHeading(tQuat::Identity, {0, -2, 0}), -kPiF / 2, 1e-6f);
    EXPECT_EQ(GetRotatedHeading(tQuat::Identity, {0, 0, 3}), 0.0f);
    // FromQuat turns a point by the angle's opposite in this convention (rows are axis images).
    const float h = GetRotatedHeading(tQuat::FromAxisAngle(0, 0, 1, 0.5f), {1, 0, 0});
    EXPECT_NEAR(std::fabs(h), 0.5f, 1e-5f);
    EXPECT_NEAR(GetRotatedHeading(tQuat::Identity, {-1, 0, 0}), -kPiF, 1e-6f);
}

TEST(MultiplyQuat, IsTheHamiltonProductInOrderAndTakesItsOwnOperandsAsOut) {
    const tQuat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    struct Case {
        tQuat a, b, product;
    };
    // i j = k but j i = -k; a half turn twice is a whole one (-1).
    for (const Case& c : {Case{i, j, k}, Case{j, i, -k}, Case{j, k, i}, Case{i, i, tQuat(0, 0, 0, -1)},
                          Case{tQuat(1, 2, 3, 4), tQuat(5, 6, 7, 8), tQuat(24, 48, 48, -6)}}) {
        tQuat out;
        MultiplyQuat(out, c.a, c.b);
        ExpectNear(out, c.product);
        tQuat a = c.a;
        MultiplyQuat(a, a, c.b);
        ExpectNear(a, c.product);
        tQuat b = c.b;
        MultiplyQuat(b, c.a, b);
        ExpectNear(b, c.product);
    }
}

}  // namespace
