/*
 * Evaluates smooth curves through timed keys, for tVec2 and float values. The first Sample after
 * AddKey or MarkDirty runs Prepare, which splits the keys into runs and computes tangents for runs
 * of three or more. Sample then finds the segment around the parameter and blends its two keys
 * with cubic weights; a curve of two keys is interpolated without tangents. A key edited through
 * the non-const Key() does not mark the curve, so MarkDirty has to follow.
 */
#include "Source/Game/Entities/SplineCurve.h"

#include <cmath>

template <typename T>
void cSplineKey<T>::ComputeTangents(const cSplineKey& prev, const cSplineKey& next)
{
    const float h = (1.0f - Tension) * 0.5f;
    const T dIn = Value - prev.Value;
    const T dOut = next.Value - Value;
    const float span = (next.Time - prev.Time) * 0.5f;
    // Three keys at one time: treat the spacing as even instead of dividing by zero.
    const float sIn = span != 0.0f ? (Time - prev.Time) / span : 1.0f;
    const float sOut = span != 0.0f ? (next.Time - Time) / span : 1.0f;
    const float c = std::fabs(Continuity);
    // A Continuity of size 1 switches the spacing correction off, 0 applies it in full. Keys at
    // times 0, 1 and 4 give a span of 2, so sIn is 0.5 and sOut 1.5: the shorter side gets the
    // smaller tangent.
    const float adjIn = c + sIn - c * sIn;
    const float adjOut = c + sOut - c * sOut;
    const float con = Continuity;
    const float bia = Bias;
    InTangent = (dIn * (h * (1.0f - con) * (1.0f + bia)) + dOut * (h * (1.0f + con) * (1.0f - bia))) * adjIn;
    OutTangent = (dIn * (h * (1.0f + con) * (1.0f + bia)) + dOut * (h * (1.0f - con) * (1.0f - bia))) * adjOut;
}

namespace
{
template <typename T>
T EndTangent(float tension, const T& d1, const T& d2, float dt1, float dt2)
{
    // Evenly spaced keys have dt2 = 2 * dt1 and so a ratio of 0.25, the same as the fallback. On a
    // straight line with differences 1 and 2 and no tension the result is 1.5 - 0.5 = 1.
    const float ratio = dt2 != 0.0f ? dt1 / (2.0f * dt2) : 0.25f;
    return (d1 * 1.5f - d2 * ratio) * (1.0f - tension);
}
} // namespace

template <typename T>
void cSplineKey<T>::ComputeFirstTangent(const cSplineKey& next, const cSplineKey& afterNext)
{
    OutTangent = EndTangent(Tension, next.Value - Value, afterNext.Value - Value, next.Time - Time, afterNext.Time - Time);
}

template <typename T>
void cSplineKey<T>::ComputeLastTangent(const cSplineKey& beforePrev, const cSplineKey& prev)
{
    InTangent = EndTangent(Tension, Value - prev.Value, Value - beforePrev.Value, Time - prev.Time, Time - beforePrev.Time);
}

template <typename T>
void cSplineCurve<T>::AddKey(const cSplineKey<T>& key)
{
    m_Keys.push_back(key);
    m_Dirty = true;
}

template <typename T>
void cSplineCurve<T>::Prepare()
{
    const int32_t n = KeyCount();
    if (n <= 2) {
        m_Dirty = false;
        return;
    }
    m_Keys.front().Kind = cSplineKey<T>::kRunStart;
    m_Keys.back().Kind = cSplineKey<T>::kRunEnd;
    int32_t s = -1;
    for (int32_t e = 0; e < n; ++e) {
        if (Key(e).Kind == cSplineKey<T>::kRunStart) {
            s = e;
        } else if (Key(e).Kind == cSplineKey<T>::kRunEnd && s >= 0) {
            // A run of two keys keeps the tangents its keys already have, since the end formulas
            // need a third key.
            if (e >= s + 2) {
                for (int32_t j = s + 1; j < e; ++j)
                    Key(j).ComputeTangents(Key(j - 1), Key(j + 1));
                Key(s).ComputeFirstTangent(Key(s + 1), Key(s + 2));
                Key(e).ComputeLastTangent(Key(e - 2), Key(e - 1));
            }
            s = -1;
        }
    }
    m_Dirty = false;
}

template <typename T>
T cSplineCurve<T>::EvaluateSegment(int32_t i, float t) const
{
    const cSplineKey<T>& a = Key(i);
    const cSplineKey<T>& b = Key(i + 1);
    const float span = b.Time - a.Time;
    // A segment of zero length has no inside: the key that starts the next segment keeps the curve
    // continuous.
    if (span == 0.0f)
        return b.Value;
    float u = (t - a.Time) / span;
    u = Ease(u, a.EaseFrom, b.EaseTo);
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Cubic Hermite weights: at u = 0 only a.Value counts, at u = 1 only b.Value, and at u = 0.5
    // they are 0.5, 0.5, 0.125 and -0.125.
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    return a.Value * h1 + b.Value * h2 + a.OutTangent * h3 + b.InTangent * h4;
}

template <typename T>
int32_t cSplineCurve<T>::FindSegment(float t, int32_t first, int32_t last) const
{
    if (Key(first).Time >= t)
        return first;
    if (Key(last).Time <= t)
        return last;
    if (first == last)
        return -1;
    // Every pass narrows the range or ends the search: a parameter or key time that compares with
    // nothing (NaN) or keys out of order give -1 instead of a search that never moves.
    while (true) {
        // With keys at 0, 10, 20 and 30 and t = 25, mid is 1 and the range becomes 1..3; then mid
        // is 2 and its segment holds t.
        const int32_t mid = (first + last) / 2;
        if (Key(mid).Time <= t && t <= Key(mid + 1).Time)
            return mid;
        if (t < Key(mid).Time)
            last = mid;
        else if (t > Key(mid).Time && mid != first)
            first = mid;
        else
            return -1;
        if (first == last)
            return -1;
    }
}

template <typename T>
T cSplineCurve<T>::Sample(float t)
{
    if (m_Dirty)
        Prepare();
    const int32_t n = KeyCount();
    if (n == 0)
        return T{};
    if (t < m_Keys.front().Time)
        return m_Keys.front().Value;
    if (t >= m_Keys.back().Time)
        return m_Keys.back().Value;
    if (n == 2) {
        const cSplineKey<T>& a = m_Keys[0];
        const cSplineKey<T>& b = m_Keys[1];
        const float span = b.Time - a.Time;
        const float u = span != 0.0f ? (t - a.Time) / span : 1.0f;
        return Interpolate(a.Value, b.Value, Ease(u, a.EaseFrom, b.EaseTo));
    }
    int32_t i = FindSegment(t, 0, n - 1);
    // A NaN parameter passes both end tests above and gets the last key's value here.
    if (i < 0)
        return m_Keys.back().Value;
    if (i >= n - 1)
        i = n - 2;
    return EvaluateSegment(i, t);
}

// The members are defined in this source file, so a further value type needs its own pair of
// instantiations to link elsewhere.
template struct cSplineKey<tVec2>;
template struct cSplineKey<float>;
template class cSplineCurve<tVec2>;
template class cSplineCurve<float>;

// The three lists grow together, so one index names the same piece in each; PieceCount reads only
// PositionCurves and relies on that.
void cGeneratorPath::AddPiece()
{
    PositionCurves.push_back(std::make_unique<cSplineCurveVec2>());
    WidthCurves.push_back(std::make_unique<cSplineCurveFloat>());
    AlphaCurves.push_back(std::make_unique<cSplineCurveFloat>());
}
