// The key search and the colour sampler of KeyedValue.h, inline for loops that read one curve for many
// values in a row (particle batches read a colour curve per particle). EvaluateColorCurve is this sampler.
#pragma once

#include <cstdint>

#include "Libs/Objects/KeyedValue.h"

namespace KeyedSampling
{
// The first key whose frame lies beyond frame, by bisection; the last key when none does (keys not empty).
template <typename T>
inline int32_t FindNextKey(const tArray<tKeyFrame<T>>& keys, float frame)
{
    int32_t low = 0;
    int32_t high = keys.GetCount() - 1;
    if (!(keys[high].Frame > frame))
        return high;
    while (low < high)
    {
        const int32_t middle = low + (high - low) / 2;
        if (keys[middle].Frame > frame)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

inline uint32_t SampleColorCurve(const tArray<tKeyFrame<uint32_t>>& keys, float frame)
{
    if (keys.IsEmpty())
        return 0xFFFFFFFFu;
    const int32_t next = FindNextKey(keys, frame);
    if (next == 0)
        return keys[0].Value;
    const tKeyFrame<uint32_t>& from = keys[next - 1];
    const tKeyFrame<uint32_t>& to = keys[next];
    // Keys on one frame, or a frame that is not a number, keep the earlier colour.
    const float span = to.Frame - from.Frame;
    float f = span != 0.0f ? (frame - from.Frame) / span : 0.0f;
    f = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
    const int32_t weight = int32_t(256.0f * f);
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const int32_t a = int32_t(from.Value >> shift & 0xFFu);
        const int32_t b = int32_t(to.Value >> shift & 0xFFu);
        result |= uint32_t(a + (((b - a) * weight) >> 8)) << shift;
    }
    return result;
}
} // namespace KeyedSampling
