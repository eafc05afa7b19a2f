#include "Libs/Engine/Cameras/CameraKeyframer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Spline.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// The entries of one key section, in the order they are written, with the values each must hold.
struct KeyEntry
{
    const char* name;
    int32_t valueCount;
};
constexpr KeyEntry kKeyEntries[] = {
    {"Key", 6},           {"CameraTarget", 3}, {"CameraDistance", 1}, {"CameraRotate", 1},
    {"CameraPitch", 1},   {"CameraRoll", 1},   {"CameraFov", 1},
};
constexpr int32_t kKeyEntryCount = int32_t(std::size(kKeyEntries));
constexpr int32_t kKeyValueCount = 14;

void ReportSkippedSection(const cString& path, int32_t section, const char* fault)
{
    cString report;
    report.Format("Camera key file \"%s\": section %d %s; key skipped\n", path.GetText(), section, fault);
    Platform::DebugOutput(report.GetText());
}

float GameLogicTime()
{
    return GetTimeManager()->GetTime(kGameLogicDomain);
}

// (1 - tension) * (1.5 d1 - tau1 / (2 tau2) d2): the tangent at a run's end from the two keys next to it.
cCameraState EndTangent(float tension, const cCameraState& d1, const cCameraState& d2, float tau1, float tau2)
{
    // Two keys at the end's own time: as if they were evenly spaced.
    const float ratio = tau2 > 0.0f ? tau1 / (2.0f * tau2) : 0.5f;
    return cCameraState::Subtract(d1.Scale(1.5f), d2.Scale(ratio)).Scale(1.0f - tension);
}
} // namespace

void cCameraKey::ComputeInnerTangents(const cCameraKey& previous, const cCameraKey& next)
{
    const float span = next.m_Time - previous.m_Time;
    // Keys at one time: weigh both sides alike instead of dividing by zero.
    float fIn = span > 0.0f ? 2.0f * (m_Time - previous.m_Time) / span : 1.0f;
    float fOut = span > 0.0f ? 2.0f * (next.m_Time - m_Time) / span : 1.0f;
    const float c = std::fabs(m_Continuity);
    fIn = c + fIn - c * fIn;
    fOut = c + fOut - c * fOut;
    const cCameraState dIn = cCameraState::Subtract(m_State, previous.m_State);
    const cCameraState dOut = cCameraState::Subtract(next.m_State, m_State);
    const float half = (1.0f - m_Tension) * 0.5f;
    const float co = m_Continuity;
    const float bi = m_Bias;
    m_Incoming = cCameraState::Add(dIn.Scale((1.0f - co) * (1.0f + bi) * fIn),
                                   dOut.Scale((1.0f + co) * (1.0f - bi) * fIn)).Scale(half);
    m_Outgoing = cCameraState::Add(dIn.Scale((1.0f + co) * (1.0f + bi) * fOut),
                                   dOut.Scale((1.0f - co) * (1.0f - bi) * fOut)).Scale(half);
}

void cCameraKey::ComputeStartTangent(const cCameraKey& next, const cCameraKey& afterNext)
{
    m_Outgoing = EndTangent(m_Tension, cCameraState::Subtract(next.m_State, m_State),
                            cCameraState::Subtract(afterNext.m_State, m_State), next.m_Time - m_Time,
                            afterNext.m_Time - m_Time);
}

void cCameraKey::ComputeEndTangent(const cCameraKey& previous, const cCameraKey& beforePrevious)
{
    m_Incoming = EndTangent(m_Tension, cCameraState::Subtract(m_State, previous.m_State),
                            cCameraState::Subtract(m_State, beforePrevious.m_State), m_Time - previous.m_Time,
                            m_Time - beforePrevious.m_Time);
}

int32_t cCameraKeySpline::FindSegment(float t, int32_t lo, int32_t hi) const
{
    if (!m_Keys.IsValidIndex(lo) || !m_Keys.IsValidIndex(hi))
        return -1;
    if (m_Keys[lo].m_Time >= t)
        return lo;
    if (m_Keys[hi].m_Time <= t)
        return hi;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (m_Keys[mid].m_Time <= t && t <= m_Keys[mid + 1].m_Time)
            return mid;
        // Every step narrows the range, or the search gives up: times that do not increase, or a time
        // that is not a number, compare neither way.
        if (t < m_Keys[mid].m_Time)
            hi = mid;
        else if (t > m_Keys[mid].m_Time && mid > lo)
            lo = mid;
        else
            return -1;
    }
    return -1;
}

cCameraState cCameraKeySpline::EvaluateSegment(int32_t i, float t) const
{
    const cCameraKey& k = m_Keys[i];
    const cCameraKey& n = m_Keys[i + 1];
    const float span = n.m_Time - k.m_Time;
    // Two keys at one time: the segment is over as soon as it begins.
    const float u = Ease(span > 0.0f ? std::clamp((t - k.m_Time) / span, 0.0f, 1.0f) : 1.0f, k.m_EaseOut, n.m_EaseIn);
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    // h1 k + h2 n written as k + h2 (n - k), h1 + h2 being 1: the rotation then goes the short way.
    cCameraState result = cCameraState::Add(k.m_State, cCameraState::Subtract(n.m_State, k.m_State).Scale(h2));
    result = cCameraState::Add(result, k.m_Outgoing.Scale(h3));
    return cCameraState::Add(result, n.m_Incoming.Scale(h4));
}

void cCameraKeySpline::Prepare()
{
    const int32_t count = m_Keys.GetCount();
    if (count > 2)
    {
        // All keys form one run, also those appended after an earlier preparation.
        for (cCameraKey& key : m_Keys)
            key.m_Kind = cCameraKey::kInner;
        m_Keys[0].m_Kind = cCameraKey::kRunStart;
        m_Keys[count - 1].m_Kind = cCameraKey::kRunEnd;
        int32_t start = -1;
        for (int32_t i = 0; i < count; ++i)
        {
            if (m_Keys[i].m_Kind == cCameraKey::kRunStart)
                start = i;
            if (m_Keys[i].m_Kind != cCameraKey::kRunEnd || start < 0)
                continue;
            const int32_t end = i;
            if (end - start >= 2)
            {
                for (int32_t j = start + 1; j < end; ++j)
                    m_Keys[j].ComputeInnerTangents(m_Keys[j - 1], m_Keys[j + 1]);
                m_Keys[start].ComputeStartTangent(m_Keys[start + 1], m_Keys[start + 2]);
                m_Keys[end].ComputeEndTangent(m_Keys[end - 1], m_Keys[end - 2]);
            }
            start = -1;
        }
    }
    m_OutOfDate = false;
}

cCameraKeyframer::cCameraKeyframer() = default;

bool cCameraKeyframer::Apply(cCameraState& target, const cCameraState& actual)
{
    if (!m_Playing)
    {
        m_CurrentState.Assign(actual);
        return true;
    }
    const int32_t count = m_Keys.GetCount();
    if (count == 0)
        return true;
    const float t = GameLogicTime() - m_StartTime;
    if (m_Spline.IsOutOfDate())
        m_Spline.Prepare();
    const cCameraKey& first = m_Keys[0];
    const cCameraKey& last = m_Keys[count - 1];
    if (t < first.m_Time)
        target.Assign(first.m_State);
    else if (t >= last.m_Time)
        target.Assign(last.m_State);
    else if (count == 2)
    {
        // first.m_Time <= t < last.m_Time, so the span is positive.
        const float u = (t - first.m_Time) / (last.m_Time - first.m_Time);
        target.Assign(cCameraState::Interpolate(first.m_State, last.m_State, Ease(u, first.m_EaseOut, last.m_EaseIn)));
    }
    else
    {
        int32_t segment = m_Spline.FindSegment(t, 0, count - 1);
        if (segment < 0 || segment >= count - 1)
        {
            // Times that do not increase: the first segment that encloses t, else the target stays.
            segment = -1;
            for (int32_t i = 0; i + 1 < count && segment < 0; ++i)
            {
                if (m_Keys[i].m_Time <= t && t <= m_Keys[i + 1].m_Time)
                    segment = i;
            }
        }
        if (segment >= 0)
            target.Assign(m_Spline.EvaluateSegment(segment, t));
    }
    if (t > last.m_Time)
        m_Playing = false;
    return true;
}

void cCameraKeyframer::StartRecording()
{
    m_Playing = false;
    RemoveAllKeys();
    m_StartTime = GameLogicTime();
    m_Recording = true;
}

void cCameraKeyframer::AddKey()
{
    cCameraKey key;
    key.m_Time = GameLogicTime() - m_StartTime;
    key.m_State.Assign(m_CurrentState);
    AppendKey(key);
}

void cCameraKeyframer::StopRecording()
{
    m_Recording = false;
}

void cCameraKeyframer::Play()
{
    m_Recording = false;
    m_StartTime = GameLogicTime();
    m_Playing = true;
}

void cCameraKeyframer::StopPlaying()
{
    m_Playing = false;
}

void cCameraKeyframer::AppendKey(const cCameraKey& key)
{
    cCameraKey* added = m_Keys.Add(key);
    added->m_Kind = cCameraKey::kInner;
    m_Spline.Invalidate();
}

void cCameraKeyframer::RemoveAllKeys()
{
    m_Keys.SetCount(0);
    m_Spline.Invalidate();
}

void cCameraKeyframer::WriteKeyFile(const cString& path)
{
    cInfFile file;
    for (const cCameraKey& key : m_Keys)
    {
        cInfSection* section = file.GetRoot().AddSection("Key", &file);
        const cCameraState& s = key.m_State;
        const float values[] = {key.m_Time,   key.m_Tension, key.m_Continuity, key.m_Bias, key.m_EaseIn, key.m_EaseOut,
                                s.m_cTarget.x, s.m_cTarget.y, s.m_cTarget.z,    s.m_nDistance, s.m_nRotate,
                                s.m_nPitch,    s.m_nRoll,     s.m_nFov};
        int32_t next = 0;
        for (const KeyEntry& entry : kKeyEntries)
        {
            cInfEntry* written = section->AddEntry(entry.name);
            for (int32_t v = 0; v < entry.valueCount; ++v)
                written->AddValue(values[next++]);
        }
    }
    file.WriteFile(path);
}

void cCameraKeyframer::ReadKeyFile(const cString& path)
{
    cInfFile file(path);
    RemoveAllKeys();
    cInfSection& root = file.GetRoot();
    // The key array grows by a few slots at a time: one reservation keeps a long file linear.
    m_Keys.Reserve(root.GetSectionCount());
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        const cInfEntry* entries[kKeyEntryCount] = {};
        bool complete = true;
        for (int32_t e = 0; e < kKeyEntryCount && complete; ++e)
        {
            entries[e] = section->FindEntry(kKeyEntries[e].name);
            complete = entries[e] != nullptr && entries[e]->GetValueCount() >= kKeyEntries[e].valueCount;
        }
        if (!complete)
        {
            ReportSkippedSection(path, i, "lacks an entry or a value");
            continue;
        }
        // In the written order: the key's time and parameters, then the state.
        float values[kKeyValueCount] = {};
        int32_t next = 0;
        bool finite = true;
        for (int32_t e = 0; e < kKeyEntryCount; ++e)
        {
            for (int32_t v = 0; v < kKeyEntries[e].valueCount; ++v)
            {
                values[next] = entries[e]->GetNumber(v);
                finite = finite && std::isfinite(values[next]);
                ++next;
            }
        }
        // A number too large for a float reads as infinity, and the binary form can store any bits:
        // such a key would put NaN into the camera during playback.
        if (!finite)
        {
            ReportSkippedSection(path, i, "holds a value that is not a finite number");
            continue;
        }
        cCameraKey key;
        key.m_Time = values[0];
        key.m_Tension = values[1];
        key.m_Continuity = values[2];
        key.m_Bias = values[3];
        key.m_EaseIn = values[4];
        key.m_EaseOut = values[5];
        key.m_State.m_cTarget = {values[6], values[7], values[8]};
        key.m_State.m_nDistance = values[9];
        key.m_State.m_nRotate = values[10];
        key.m_State.m_nPitch = values[11];
        key.m_State.m_nRoll = values[12];
        key.m_State.m_nFov = values[13];
        AppendKey(key);
    }
}

QV_DEFINE_DESCRIPTOR(cCameraKeyframer, cCameraModifier, Creatable)
