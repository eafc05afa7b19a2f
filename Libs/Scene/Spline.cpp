/*
 * Turns keys into values over time. The entry point is ValueAt: it prepares the tangents if they
 * are marked dirty, holds the end keys outside the keyed range, blends a two-key track directly,
 * and otherwise finds the segment by binary search and hands it to the track's Evaluate.
 * PrepareTangents and Evaluate share the tangents stored in the keys, and Evaluate uses them as
 * they stand, so a direct caller must have prepared them first. Vector and rotation tracks differ
 * only in how they build tangents and join two keys.
 */
#include "Libs/Scene/Spline.h"

#include <cmath>

namespace
{
// The four-component operations of the component-wise key formulas.
tVec3 Add(const tVec3& a, const tVec3& b) { return a + b; }
tVec3 Sub(const tVec3& a, const tVec3& b) { return a - b; }
tVec3 Scale(const tVec3& a, float s) { return a * s; }
tQuat Add(const tQuat& a, const tQuat& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
tQuat Sub(const tQuat& a, const tQuat& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
tQuat Scale(const tQuat& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// Keys may share a time (the file does not forbid it); such spans count as evenly spaced.
float Ratio(float numerator, float denominator, float evenValue)
{
    return denominator != 0.0f ? numerator / denominator : evenValue;
}

// The parameter of t on the segment from key time t0 to t1; an empty segment is already at its end.
float SegmentParameter(float t, float t0, float t1)
{
    return Ratio(t - t0, t1 - t0, 1.0f);
}

// The end tangent shared by the first and last key of a segment: along the neighbour difference
// nearDelta with the span fraction nearSpan / fullSpan, the whole difference being fullDelta.
template <typename TValue>
TValue EndTangent(float tension, const TValue& nearDelta, const TValue& fullDelta, float nearSpan, float fullSpan)
{
    // With even spacing the fraction is 1/2 and spacing is 0, which leaves 1.5 * nearDelta - 0.25
    // * fullDelta. Values 0, 2, 6 at tension 0 give 3 - 1.5 = 1.5; values on a line, 0, 2, 4, give
    // their common step 2.
    const TValue half = Scale(fullDelta, 0.5f);
    const float spacing = 0.25f - Ratio(nearSpan, 2.0f * fullSpan, 0.25f);
    const TValue sum = Add(Add(Scale(Sub(nearDelta, half), 1.5f), Scale(fullDelta, spacing)), half);
    return Scale(sum, 1.0f - tension);
}
} // namespace

template <typename TValue>
void tSplineKey<TValue>::ComputeInnerTangents(const tSplineKey& prev, const tSplineKey& next)
{
    // a and b are the two spans relative to their mean, so they add up to 2. Times 0, 1, 4 give
    // half = 2, a = 0.5 and b = 1.5. With continuity 0 these scale the tangents directly; at
    // continuity 1 or -1 both factors become 1 and the spacing no longer matters.
    const float half = (next.Time - prev.Time) * 0.5f;
    const float a = Ratio(Time - prev.Time, half, 1.0f);
    const float b = Ratio(next.Time - Time, half, 1.0f);
    const float cn = std::fabs(Continuity);
    const float fIn = cn + a - cn * a;
    const float fOut = cn + b - cn * b;
    const TValue dPrev = Sub(Value, prev.Value);
    const TValue dNext = Sub(next.Value, Value);
    const float t = 1.0f - Tension;
    // With tension, continuity and bias 0 both sums are the mean of the two differences: values 0,
    // 2, 6 at even times give 3 on each side. Tension 1 makes both tangents zero, bias 1 uses
    // dPrev alone, and continuity enters the two tangents with opposite signs, which makes a
    // corner.
    InTangent = Scale(Add(Scale(dPrev, t * (1.0f - Continuity) * (1.0f + Bias) / 2.0f),
                          Scale(dNext, t * (1.0f + Continuity) * (1.0f - Bias) / 2.0f)),
                      fIn);
    OutTangent = Scale(Add(Scale(dPrev, t * (1.0f + Continuity) * (1.0f + Bias) / 2.0f),
                           Scale(dNext, t * (1.0f - Continuity) * (1.0f - Bias) / 2.0f)),
                       fOut);
}

template <typename TValue>
void tSplineKey<TValue>::ComputeFirstTangent(const tSplineKey& next, const tSplineKey& afterNext)
{
    OutTangent = EndTangent(Tension, Sub(next.Value, Value), Sub(afterNext.Value, Value), next.Time - Time,
                            afterNext.Time - Time);
}

template <typename TValue>
void tSplineKey<TValue>::ComputeLastTangent(const tSplineKey& beforePrev, const tSplineKey& prev)
{
    // The differences are taken later minus earlier here too, so this tangent points forward in
    // time like the others, as the Hermite sum in Evaluate expects.
    InTangent = EndTangent(Tension, Sub(Value, prev.Value), Sub(Value, beforePrev.Value), Time - prev.Time,
                           Time - beforePrev.Time);
}

// The member bodies are visible only here, so each value type used elsewhere needs its
// instantiation.
template struct tSplineKey<tVec3>;
template struct tSplineKey<tQuat>;

float Ease(float u, float easeFrom, float easeTo)
{
    float a = easeFrom;
    float b = easeTo;
    const float s = a + b;
    if (s == 0.0f)
        return u;
    // Eases that overlap are shrunk in proportion until they just meet: 1 and 1 become 0.5 and
    // 0.5, with no straight part left.
    if (s > 1.0f)
    {
        a /= s;
        b /= s;
    }
    // c is the factor that makes the pieces join and end at 1. With easeFrom 0.5 and easeTo 0, c =
    // 1/1.5 = 0.667; at u = 0.5 the curve and the straight part both give 0.333, and the straight
    // part reaches 0.667 * 1.5 = 1 at u = 1.
    const float c = 1.0f / (2.0f - a - b);
    // An end without ease has no curved part: the straight middle reaches it (u' = 1 at u = 1), where
    // dividing by the zero ease would give NaN.
    if (u < a && a > 0.0f)
        return (c / a) * u * u;
    if (u < 1.0f - b || b <= 0.0f)
        return c * (2.0f * u - a);
    return 1.0f - (c / b) * (1.0f - u) * (1.0f - u);
}

template <typename TValue>
TValue tKeyTrack<TValue>::ValueAt(float t)
{
    if (TangentsDirty != 0)
        PrepareTangents();
    const int32_t n = Keys.GetCount();
    if (n == 0)
        return TValue{};
    // A time that is not a number holds the first key as an early time does.
    if (!(t >= Keys[0].Time))
        return Keys[0].Value;
    // A single key is always answered by this test or the one before it, so below here there are
    // at least two keys and t lies strictly before the last one.
    if (t >= Keys[n - 1].Time)
        return Keys[n - 1].Value;
    TValue out{};
    // PrepareTangents computes nothing for fewer than three keys, so two keys are joined without
    // tangents. This is the one path on which a rotation track applies the ease values.
    if (n == 2)
    {
        const float u = Ease(SegmentParameter(t, Keys[0].Time, Keys[1].Time), Keys[0].EaseFrom, Keys[1].EaseTo);
        Interpolate(out, Keys[0].Value, Keys[1].Value, u);
        return out;
    }
    // Keys[low].Time <= t < Keys[high].Time.
    int32_t low = 0;
    int32_t high = n - 1;
    // Among keys of equal time the search settles on the last one: times 0, 10, 10, 20 at t = 10
    // give low = 2, so the segment found has a length.
    while (high - low > 1)
    {
        const int32_t middle = low + (high - low) / 2;
        if (Keys[middle].Time <= t)
            low = middle;
        else
            high = middle;
    }
    Evaluate(low, t, out);
    return out;
}

template class tKeyTrack<tVec3>;
template class tKeyTrack<tQuat>;

void tVectorKeyTrack::PrepareTangents()
{
    const int32_t n = Keys.GetCount();
    if (n >= 3)
    {
        // The ends are forced to open and close a segment whatever flags the keys came with; flags
        // in between can split the track into separately shaped segments.
        Keys[0].SegmentFlag = kKeySegmentFirst;
        Keys[n - 1].SegmentFlag = kKeySegmentLast;
        int32_t first = -1; // no open segment
        for (int32_t i = 0; i < n; ++i)
        {
            if (Keys[i].SegmentFlag == kKeySegmentFirst)
            {
                first = i;
            }
            else if (Keys[i].SegmentFlag == kKeySegmentLast)
            {
                // A closing key without an opening one closes nothing.
                if (first >= 0 && i >= first + 2)
                {
                    // The end tangents look two keys into the segment, hence the minimum of three
                    // keys. The three calls read only times, values and the key's own parameters
                    // and write only tangents, so their order does not matter.
                    for (int32_t j = first + 1; j < i; ++j)
                        Keys[j].ComputeInnerTangents(Keys[j - 1], Keys[j + 1]);
                    Keys[first].ComputeFirstTangent(Keys[first + 1], Keys[first + 2]);
                    Keys[i].ComputeLastTangent(Keys[i - 2], Keys[i - 1]);
                }
                first = -1;
            }
        }
    }
    // Cleared for short tracks as well, or ValueAt would come back here on every call.
    TangentsDirty = 0;
}

void tVectorKeyTrack::Evaluate(int32_t keyIndex, float t, tVec3& out)
{
    const Key* k = nullptr;
    const Key* n = nullptr;
    if (!GetSegment(keyIndex, k, n, out))
        return;
    const float u = Ease(SegmentParameter(t, k->Time, n->Time), k->EaseFrom, n->EaseTo);
    const float u2 = u * u;
    const float u3 = u2 * u;
    // The weights of the two values add up to 1, and at u = 0 and u = 1 only one key's value
    // remains. At u = 0.5 the four weights are 0.5, 0.5, 0.125 and -0.125.
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    out = k->Value * h1 + n->Value * h2 + k->OutTangent * h3 + n->InTangent * h4;
}

void tRotationKeyTrack::PrepareTangents()
{
    const int32_t n = Keys.GetCount();
    if (n >= 3)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            // Both end keys use the neighbours across the seam: with four keys, keys 0 and 3 both
            // take key 2 as previous and key 1 as next, with the spans 2-3 and 0-1. Key 3 is not
            // key 0's neighbour because it stands for the same pose.
            const bool inner = i > 0 && i < n - 1;
            const tRotationKey& prev = inner ? Keys[i - 1] : Keys[n - 2];
            const tRotationKey& next = inner ? Keys[i + 1] : Keys[1];
            const float spanPrev = inner ? Keys[i].Time - Keys[i - 1].Time : Keys[n - 1].Time - Keys[n - 2].Time;
            const float spanNext = inner ? Keys[i + 1].Time - Keys[i].Time : Keys[1].Time - Keys[0].Time;
            tRotationKey& key = Keys[i];
            const tQuat a = QuatSlerp(key.Value, prev.Value, -(1.0f + key.Bias) / 3.0f);
            const tQuat b = QuatSlerp(key.Value, next.Value, (1.0f - key.Bias) / 3.0f);
            // Incoming side first (s = +1), then outgoing (s = -1).
            for (const float s : {1.0f, -1.0f})
            {
                // adj is this side's share of the two spans, drawn towards 0.5 as continuity nears
                // 1 or -1: spans 1 and 3 at continuity 0 give 0.25 and 0.75.
                const float span = s > 0.0f ? spanPrev : spanNext;
                const float adj =
                    (1.0f - std::fabs(key.Continuity)) * (Ratio(span, spanPrev + spanNext, 0.5f) - 0.5f) + 0.5f;
                const tQuat c = QuatSlerp(a, b, (1.0f + s * key.Continuity) / 2.0f);
                // With tension 0 and even spans the parameter is -1 for the incoming side and +1
                // for the outgoing one, placing the control rotations on opposite sides of the
                // key. Tension 1 gives 0, the key's own rotation.
                const tQuat result = QuatSlerp(key.Value, c, 2.0f * (key.Tension - 1.0f) * adj * s);
                (s > 0.0f ? key.InTangent : key.OutTangent) = result;
            }
        }
    }
    TangentsDirty = 0;
}

void tRotationKeyTrack::Evaluate(int32_t keyIndex, float t, tQuat& out)
{
    // When there is no next key, GetSegment has already written out, so nothing more is done.
    const Key* k = nullptr;
    const Key* n = nullptr;
    if (GetSegment(keyIndex, k, n, out))
        out = QuatBezier(k->Value, k->OutTangent, n->InTangent, n->Value, SegmentParameter(t, k->Time, n->Time));
}
