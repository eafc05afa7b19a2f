#include "Libs/Runtime/Vector.h"

#include <algorithm>

namespace {

// Beyond this many radians the turn-by-turn loops would take long (or, once 2 pi is below the spacing of
// the numbers, forever): such angles are first reduced exactly with fmod.
constexpr double kLoopLimit = 1024.0;

constexpr float kPiFloat = static_cast<float>(kPi);
constexpr float kTwoPiFloat = 2.0f * kPiFloat;

}  // namespace

tVec2 tVec2::Normalized() const {
    const float length = Length();
    if (length == 0.0f) {
        return Zero;
    }
    const float inverse = 1.0f / length;
    return {x * inverse, y * inverse};
}

tVec3 tVec3::Normalized() const {
    const float length = Length();
    if (length == 0.0f) {
        return Zero;
    }
    const float inverse = 1.0f / length;
    return {x * inverse, y * inverse, z * inverse};
}

float WrapAngle(float a) {
    if (!std::isfinite(a)) {
        return a;
    }
    if (std::fabs(a) > kLoopLimit) {
        a = static_cast<float>(std::fmod(static_cast<double>(a), kTwoPi));
    }
    // Float bounds, so that -pi as a float stays where it is and pi maps exactly onto it.
    while (a >= kPiFloat) {
        a -= kTwoPiFloat;
    }
    while (a < -kPiFloat) {
        a += kTwoPiFloat;
    }
    return a;
}

bool IsAngleBetween(float a, float low, float high) {
    if (!std::isfinite(a) || !std::isfinite(low) || !std::isfinite(high)) {
        return false;
    }
    if (std::fabs(static_cast<double>(a) - low) > kLoopLimit) {
        a = static_cast<float>(low + std::fmod(static_cast<double>(a) - low, kTwoPi));
    }
    const float step = a < low ? kTwoPiFloat : -kTwoPiFloat;
    for (;;) {
        if (low <= a && a <= high) {
            return true;
        }
        const float next = a + step;
        if (next == a) {
            return false;  // a turn is below the spacing of numbers this large: no shift reaches the range
        }
        a = next;
        if (step < 0.0f && a < low) {
            return false;
        }
        if (step > 0.0f && a > high) {
            return false;
        }
    }
}

float GetSignedAngle2D(const tVec3& direction, const tVec3& v) {
    const tVec2 flat(direction.x, direction.y);
    if (flat.LengthSquared() == 0.0f) {
        return 0.0f;
    }
    const tVec2 d = flat.Normalized();
    const float k = std::clamp(d.x * v.x + d.y * v.y, -1.0f, 1.0f);
    float angle = std::acos(k);
    if (d.y * v.x - d.x * v.y < 0.0f) {
        angle = -angle;
    }
    return WrapAngle(angle);
}

tVec3 CrossNonZero(const tVec3& a, const tVec3& b) {
    tVec3 c = a.Cross(b);
    if (c.IsZero()) {
        c = a.Cross(b + tVec3(1.0f, 0.0f, 0.0f));
        if (c.IsZero()) {
            c = a.Cross(b + tVec3(1.0f, 1.0f, 0.0f));
        }
    }
    return c;
}

float GaussianWeight(float x, float sigma, float mean) {
    const float d = x - mean;
    // exp(-0) is 1 for every sigma; sigma 0 would otherwise make 0 / 0.
    if (d == 0.0f) {
        return 1.0f;
    }
    return std::exp(-(d * d) / (2.0f * sigma * sigma));
}
