// Spline keys and key tracks of the keyframe animation. Vector tracks (positions, scales) are
// Kochanek-Bartels splines evaluated as cubic Hermite curves with an ease-in/ease-out remapping of the
// segment parameter; rotation tracks are built and evaluated with quaternion slerps only (a spherical
// Bezier through control rotations computed from the TCB parameters). Tangents are prepared lazily:
// whoever changes the keys sets TangentsDirty. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

// Key flags of the segment walk.
constexpr uint32_t kKeySegmentFirst = 0;
constexpr uint32_t kKeyInner = 1;
constexpr uint32_t kKeySegmentLast = 2;

// One key; TValue is tVec3 (positions, scales) or tQuat (rotations, whose tangents are the inner
// Bezier control rotations of the segments before and after the key).
template <typename TValue>
struct tSplineKey
{
    uint32_t SegmentFlag = kKeyInner;
    float Time = 0.0f;
    TValue Value{};
    TValue InTangent{};
    TValue OutTangent{};
    float Tension = 0.0f;
    float Continuity = 0.0f;
    float Bias = 0.0f;
    float EaseTo = 0.0f;   // fraction of the segment before the key
    float EaseFrom = 0.0f; // fraction of the segment after the key

    // Component-wise TCB tangents; the key is the middle, first or last key of its segment.
    void ComputeInnerTangents(const tSplineKey& prev, const tSplineKey& next);
    void ComputeFirstTangent(const tSplineKey& next, const tSplineKey& afterNext);
    void ComputeLastTangent(const tSplineKey& beforePrev, const tSplineKey& prev);
};

using tVectorKey = tSplineKey<tVec3>;
using tRotationKey = tSplineKey<tQuat>;

// The ease-in/ease-out remapping of a segment parameter u in [0, 1] with the ease out of the key
// before (easeFrom) and into the key after (easeTo). Ends of zero ease stay finite.
float Ease(float u, float easeFrom, float easeTo);

template <typename TValue>
class tKeyTrack
{
public:
    using Key = tSplineKey<TValue>;

    virtual ~tKeyTrack() = default;

    virtual void PrepareTangents() = 0;
    // The curve between key i and key i + 1 at time t. An index without a next key gives the key's
    // own value (the value-initialised one when the index names no key).
    virtual void Evaluate(int32_t keyIndex, float t, TValue& out) = 0;
    virtual void Interpolate(TValue& out, const TValue& a, const TValue& b, float u) const = 0;

    // The track's value at time t: held at the end keys, eased interpolation for two keys, the
    // spline for more. Prepares dirty tangents first. An empty track gives the value-initialised one.
    TValue ValueAt(float t);

    uint8_t TangentsDirty = 0;
    tArray<Key> Keys{2}; // ascending Time

protected:
    // The keys at both ends of segment keyIndex; without a next key, false with out set as Evaluate
    // answers then.
    bool GetSegment(int32_t keyIndex, const Key*& k, const Key*& n, TValue& out) const
    {
        if (!Keys.IsValidIndex(keyIndex) || !Keys.IsValidIndex(keyIndex + 1))
        {
            out = Keys.IsValidIndex(keyIndex) ? Keys[keyIndex].Value : TValue{};
            return false;
        }
        k = &Keys[keyIndex];
        n = &Keys[keyIndex + 1];
        return true;
    }
};

class tVectorKeyTrack final : public tKeyTrack<tVec3>
{
public:
    void PrepareTangents() override;
    void Evaluate(int32_t keyIndex, float t, tVec3& out) override;
    void Interpolate(tVec3& out, const tVec3& a, const tVec3& b, float u) const override { out = a + (b - a) * u; }
};

class tRotationKeyTrack final : public tKeyTrack<tQuat>
{
public:
    // Treats the track as closed: the last key stands for the same pose as the first.
    void PrepareTangents() override;
    void Evaluate(int32_t keyIndex, float t, tQuat& out) override;
    void Interpolate(tQuat& out, const tQuat& a, const tQuat& b, float u) const override
    {
        out = QuatSlerp(a, b, u);
    }
};

extern template class tKeyTrack<tVec3>;
extern template class tKeyTrack<tQuat>;
