// Key-framed Kochanek-Bartels curves over one parameter (a distance along a chain of nodes), with an
// ease value per key end, for ground positions and for floats; and the path in which a chain hands its
// curves to the generator actions. The camera key framer has its own spline over camera states; this one
// is the plain-value form the generators sample in loops (sampling allocates nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Runtime/Vector.h"
// Ease(u, a, b): the same ease as the camera's keys (a out of the segment's first key, b into its second).
#include "Libs/Scene/Spline.h"

template <typename T>
struct cSplineKey
{
    enum eKind : int32_t
    {
        kRunStart = 0,
        kInner = 1,
        kRunEnd = 2,
    };

    int32_t Kind = kInner;
    float Time = 0.0f;
    T Value{};
    T InTangent{};
    T OutTangent{};
    float Tension = 0.0f;
    float Continuity = 0.0f;
    float Bias = 0.0f;
    float EaseTo = 0.0f;
    float EaseFrom = 0.0f;

    void ComputeTangents(const cSplineKey& prev, const cSplineKey& next);
    void ComputeFirstTangent(const cSplineKey& next, const cSplineKey& afterNext);
    void ComputeLastTangent(const cSplineKey& beforePrev, const cSplineKey& prev);
};

template <typename T>
class cSplineCurve
{
public:
    // Keys must come in order of non-decreasing Time; appending marks the curve for preparation.
    void AddKey(const cSplineKey<T>& key);
    int32_t KeyCount() const { return static_cast<int32_t>(m_Keys.size()); }
    const cSplineKey<T>& Key(int32_t i) const { return m_Keys[static_cast<size_t>(i)]; }
    cSplineKey<T>& Key(int32_t i) { return m_Keys[static_cast<size_t>(i)]; }
    bool IsDirty() const { return m_Dirty; }
    void MarkDirty() { m_Dirty = true; }
    // The Time of the last key, 0 without keys.
    float LastTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().Time; }

    // Marks the runs and computes every tangent.
    void Prepare();
    // The segment from key i to key i + 1 at t; 0 <= i < KeyCount() - 1.
    T EvaluateSegment(int32_t i, float t) const;
    static T Interpolate(const T& a, const T& b, float u) { return a + (b - a) * u; }
    // Binary search over keys first..last; -1 when nothing is found.
    int32_t FindSegment(float t, int32_t first, int32_t last) const;
    // The curve's value at any parameter; end values outside the keys. A curve without keys gives T{}.
    T Sample(float t);

private:
    bool m_Dirty = false;
    std::vector<cSplineKey<T>> m_Keys;
};

using cSplineKeyVec2 = cSplineKey<tVec2>;
using cSplineKeyFloat = cSplineKey<float>;
using cSplineCurveVec2 = cSplineCurve<tVec2>;
using cSplineCurveFloat = cSplineCurve<float>;

inline tVec2 SampleCurve(cSplineCurveVec2& curve, float t) { return curve.Sample(t); }
inline float SampleCurve(cSplineCurveFloat& curve, float t) { return curve.Sample(t); }

// One position, width and alpha curve per piece of a chain, and the parameter range to use.
class cGeneratorPath
{
public:
    std::vector<tVec2> Points;
    std::vector<std::unique_ptr<cSplineCurveVec2>> PositionCurves;
    std::vector<std::unique_ptr<cSplineCurveFloat>> WidthCurves;
    std::vector<std::unique_ptr<cSplineCurveFloat>> AlphaCurves;

    void SetStart(float t) { m_StartParameter = t; }
    float GetStart() const { return m_StartParameter; }
    void SetEnd(float t) { m_EndParameter = t; }
    float GetEnd() const { return m_EndParameter; }
    int32_t PieceCount() const { return static_cast<int32_t>(PositionCurves.size()); }
    // Starts a new piece: one empty curve of each kind.
    void AddPiece();

private:
    float m_StartParameter = 0.0f;
    float m_EndParameter = 0.0f;
};
