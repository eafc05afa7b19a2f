// Time-keyed values: a value that changes along an axis of frames, held as keys (frame, value) from
// which a value is taken for any frame. Effect and particle classes hold their animated parameters
// this way and store them through the object archive as properties of kinds 13 to 19, in a child
// section "<property>+ <keyed class>" holding one entry "key" per key and the four range entries.
// Beside its keys a keyed value carries a frame range and a value range, each held inside its limits;
// sampling reads neither. Keyed values are members of the objects that own them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ValueConversion.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cInfSection;
class cObject;
class cProperty;

template <typename T>
struct tKeyFrame
{
    float Frame = 0.0f;
    T Value{};
};

class cKeyedValue
{
public:
    cKeyedValue() = default;
    cKeyedValue(const cKeyedValue&) = default;
    cKeyedValue& operator=(const cKeyedValue&) = default;
    virtual ~cKeyedValue() = default;

    // The limit setters store the value as it is and leave the ranges alone.
    virtual void SetMinFrameLimit(float value) { MinFrameLimit = value; }
    virtual float* GetMinFrameLimit() { return &MinFrameLimit; }
    virtual void SetMaxFrameLimit(float value) { MaxFrameLimit = value; }
    virtual float* GetMaxFrameLimit() { return &MaxFrameLimit; }
    virtual void SetMinValueLimit(float value) { MinValueLimit = value; }
    virtual float* GetMinValueLimit() { return &MinValueLimit; }
    virtual void SetMaxValueLimit(float value) { MaxValueLimit = value; }
    virtual float* GetMaxValueLimit() { return &MaxValueLimit; }

    // Each range end is held inside its limit; nothing orders a range's minimum against its maximum.
    void SetMinFrameRange(float value) { MinFrameRange = value > MinFrameLimit ? value : MinFrameLimit; }
    void SetMaxFrameRange(float value) { MaxFrameRange = value < MaxFrameLimit ? value : MaxFrameLimit; }
    void SetMinValueRange(float value) { MinValueRange = value > MinValueLimit ? value : MinValueLimit; }
    void SetMaxValueRange(float value) { MaxValueRange = value < MaxValueLimit ? value : MaxValueLimit; }

    uint32_t UserWord = 0; // left to the users of the curve
    float CurrentTime = 0.0f; // where the owner last sampled it; sampling does not read it
    float MinFrameLimit = 0.0f;
    float MaxFrameLimit = 100.0f;
    float MinFrameRange = 0.0f;
    float MaxFrameRange = 100.0f;
    float MinValueLimit = 0.0f;
    float MaxValueLimit = 100.0f;
    float MinValueRange = 0.0f;
    float MaxValueRange = 100.0f;
};

template <typename T>
class tKeyedValue : public cKeyedValue
{
public:
    using ValueType = T;
    using KeyFrame = tKeyFrame<T>;

    // Sampling expects ascending frames; reading from a file sorts them.
    tArray<KeyFrame> Keys{2};
};

// The seven kinds, 13 to 19 in this order. The colour word holds alpha in bits 24-31, then red,
// green, blue; the float colour holds blue, green, red, alpha.
class cKeyedArgb : public tKeyedValue<uint32_t> {};
class cKeyedArgbF : public tKeyedValue<tColorF> {};
class cKeyedBool : public tKeyedValue<bool> {};
class cKeyedFloat : public tKeyedValue<float> {};
class cKeyedInt : public tKeyedValue<int32_t> {};
class cKeyedVec2 : public tKeyedValue<tVec2> {};
class cKeyedVec3 : public tKeyedValue<tVec3> {};

// Samplers of float and 2D-vector keys; no keys give 0. Before the first key and beyond the last
// they give the nearest key's value. The curve is a cubic Hermite spline whose tangents average the
// neighbouring slopes; with two keys it is linear.
float EvaluateFloatLinear(const tArray<tKeyFrame<float>>& keys, float frame);
float EvaluateFloatCurve(const tArray<tKeyFrame<float>>& keys, float frame);
tVec2 EvaluateVec2Curve(const tArray<tKeyFrame<tVec2>>& keys, float frame);
tVec3 EvaluateVec3Curve(const tArray<tKeyFrame<tVec3>>& keys, float frame);
// Each channel moves from the earlier key's byte a to the later one's b as a + ((b - a) x trunc(256 f)
// >> 8), f the clamped fraction of the way; outside the keys the nearest key's colour; no keys give
// opaque white.
uint32_t EvaluateColorCurve(const tArray<tKeyFrame<uint32_t>>& keys, float frame);
// The particle classes' names of the same samplers.
inline float EvaluateFloatCurveLinear(const tArray<tKeyFrame<float>>& keys, float frame)
{
    return EvaluateFloatLinear(keys, frame);
}
inline uint32_t EvaluateArgbCurve(const tArray<tKeyFrame<uint32_t>>& keys, float frame)
{
    return EvaluateColorCurve(keys, frame);
}
// A switch holds until the next key: the value of the first key whose frame lies beyond the frame, the
// last key's beyond them all, the one key's when there is one; no keys give false.
bool EvaluateKeyedBool(const tArray<tKeyFrame<bool>>& keys, float frame);

// The archive's side: writes the keyed property of the object as its section below section, and reads
// the keyed section into the property (emptying its keys first). Keys read are put in ascending frame
// order (keys on one frame keep the file's order); a key whose frame is no finite number is left out and
// reported. Properties of other kinds are left alone.
void WriteKeyedProperty(cInfSection& section, const cProperty& property, cObject* object);
void ReadKeyedProperty(cInfSection& section, const cProperty& property, cObject* object);
