// Two-, three- and four-component vectors of 32-bit floats: the value types of the program's geometry,
// with the angle helpers the game logic uses. Plain values, no state; every operation gives the same
// result for the same input, which lock-step play relies on. Matrices are in Matrix.h, rotations in Quat.h.
#pragma once

#include <cmath>

struct tVec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr tVec2() = default;
    constexpr tVec2(float ax, float ay) : x(ax), y(ay) {}

    static const tVec2 One;
    static const tVec2 Zero;
    static const tVec2 Huge;

    constexpr tVec2 operator+(const tVec2& o) const { return {x + o.x, y + o.y}; }
    constexpr tVec2 operator-(const tVec2& o) const { return {x - o.x, y - o.y}; }
    constexpr tVec2 operator-() const { return {-x, -y}; }
    constexpr tVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const tVec2& o) const = default;

    constexpr float Dot(const tVec2& o) const { return x * o.x + y * o.y; }
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // A zero vector stays zero.
    tVec2 Normalized() const;
};

struct tVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr tVec3() = default;
    constexpr tVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    static const tVec3 One;
    static const tVec3 Zero;
    static const tVec3 UnitY;
    static const tVec3 UnitZ;
    static const tVec3 NegUnitZ;
    static const tVec3 Huge;
    static const tVec3 Tiny;

    constexpr tVec3 operator+(const tVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr tVec3 operator-(const tVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr tVec3 operator-() const { return {-x, -y, -z}; }
    constexpr tVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr tVec3& operator+=(const tVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr tVec3& operator-=(const tVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const tVec3& o) const = default;

    constexpr float Dot(const tVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr tVec3 Cross(const tVec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    constexpr bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Multiplies by 1 / length; a zero vector stays zero.
    tVec3 Normalized() const;
};

// Four floats: a homogeneous point, an axis with an angle, or the rows of a matrix.
struct tVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr tVec4() = default;
    constexpr tVec4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr bool operator==(const tVec4& o) const = default;
};

inline constexpr tVec2 tVec2::One{1.0f, 1.0f};
inline constexpr tVec2 tVec2::Zero{0.0f, 0.0f};
inline constexpr tVec2 tVec2::Huge{1e10f, 1e10f};

inline constexpr tVec3 tVec3::One{1.0f, 1.0f, 1.0f};
inline constexpr tVec3 tVec3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr tVec3 tVec3::UnitY{0.0f, 1.0f, 0.0f};
inline constexpr tVec3 tVec3::UnitZ{0.0f, 0.0f, 1.0f};
inline constexpr tVec3 tVec3::NegUnitZ{0.0f, 0.0f, -1.0f};
inline constexpr tVec3 tVec3::Huge{1e10f, 1e10f, 1e10f};
inline constexpr tVec3 tVec3::Tiny{1e-10f, 1e-10f, 1e-10f};

inline constexpr tVec4 Vec4One{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr tVec4 Vec4Half{0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr tVec4 Vec4Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr tVec4 Vec4Huge{1e10f, 1e10f, 1e10f, 1e10f};

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegToRad = kPi * 0.005555555555555556;

// Brings a into -pi <= a < pi by whole turns of 2 pi. A non-finite angle comes back unchanged.
float WrapAngle(float a);
// Whether a, shifted by whole turns, lies in low <= a <= high. False for non-finite arguments.
bool IsAngleBetween(float a, float low, float high);
// Signed angle in the x-y plane from direction to v (z ignored), positive from +x towards -y.
float GetSignedAngle2D(const tVec3& direction, const tVec3& v);
// a x b; when that is zero, a x (b + (1, 0, 0)), then a x (b + (1, 1, 0)). Not normalised.
tVec3 CrossNonZero(const tVec3& a, const tVec3& b);
// exp(-(x - mean)^2 / (2 sigma^2)), without the normalising factor.
float GaussianWeight(float x, float sigma, float mean);
