/*
 * Copies a keyed property into an editable track and back. The property's kind picks the track
 * class, and KeyChannelVisit uses the same kind to reach the concrete keyed type, whose value type
 * then selects the KeyChannelRead or KeyChannelWrite overload. Each such pair must agree on the
 * order of the components. BuildChannel appends keys in the property's order and sorts nothing,
 * while the searches by time and EvaluateKeyCurve rely on ascending times. EvaluateKeyCurve works
 * on plain points and knows nothing of tracks.
 */
#include "Libs/Editor/Controls/KeyChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"

float CVec2Key::GetMean() const
{
    return (0.0f + m_Components[0] + m_Components[1]) * 0.5f;
}

float CVec3Key::GetMean() const
{
    return (0.0f + m_Components[0] + m_Components[1] + m_Components[2]) * (1.0f / 3.0f);
}

// Alpha weighs as much as the colours: 255, 0, 0, 255 gives 127.5.
float CColorKey::GetMean() const
{
    return (0.0f + m_Components[0] + m_Components[1] + m_Components[2] + m_Components[3]) * 0.25f;
}

namespace
{
constexpr const char* kKeyChannelColourNames[] = {"R", "G", "B", "A"};
// Same order as the names above. The first three equal the index + 1 that vector tracks return for
// X, Y and Z.
constexpr int32_t kKeyChannelColourColours[] = {1, 2, 3, 5};
constexpr const char* kKeyChannelVectorNames[] = {"X", "Y", "Z"};

bool KeyChannelIndexIn(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

// Cut toward zero, held inside int32 (no keyed integer can hold more; NaN counts as 0).
int32_t KeyChannelTruncate(float value)
{
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    // The largest int32, 2147483647, has no exact float, so the test is against 2 to the 31st.
    // Converting a float outside int32 is undefined in C++, hence the limits before the cast.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// Keeps the low 8 bits and does not saturate: 300.0 becomes 44 and -1.0 becomes 255.
uint32_t KeyChannelByte(float value)
{
    return uint32_t(KeyChannelTruncate(value)) & 0xFFu;
}

// The kinds listed here, in KeyChannelVisit and in KeyChannelValueOf must stay the same set; a
// null track makes BuildChannel give no channel.
std::unique_ptr<CKeyTrack> KeyChannelMakeTrack(int32_t kind)
{
    switch (kind)
    {
    case kPropertyKeyedArgb:
    case kPropertyKeyedArgbF: return std::make_unique<CColorKeyTrack>();
    case kPropertyKeyedBool: return std::make_unique<CBoolKeyTrack>();
    case kPropertyKeyedFloat: return std::make_unique<CFloatKeyTrack>();
    case kPropertyKeyedInt: return std::make_unique<CIntKeyTrack>();
    case kPropertyKeyedVec2: return std::make_unique<CVec2KeyTrack>();
    case kPropertyKeyedVec3: return std::make_unique<CVec3KeyTrack>();
    default: return nullptr;
    }
}

// Components run R, G, B, A although alpha is the top byte: 0x80FF4020 reads as 255, 64, 32, 128.
void KeyChannelRead(float* c, uint32_t argb)
{
    c[0] = float((argb >> 16) & 0xFFu);
    c[1] = float((argb >> 8) & 0xFFu);
    c[2] = float(argb & 0xFFu);
    c[3] = float(argb >> 24);
}
void KeyChannelRead(float* c, const tColorF& colour)
{
    c[0] = colour.r;
    c[1] = colour.g;
    c[2] = colour.b;
    c[3] = colour.a;
}
void KeyChannelRead(float* c, bool value)
{
    c[0] = value ? 1.0f : 0.0f;
}
void KeyChannelRead(float* c, float value)
{
    c[0] = value;
}
void KeyChannelRead(float* c, int32_t value)
{
    c[0] = float(value);
}
void KeyChannelRead(float* c, const tVec2& v)
{
    c[0] = v.x;
    c[1] = v.y;
}
void KeyChannelRead(float* c, const tVec3& v)
{
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
}

void KeyChannelWrite(const float* c, uint32_t& argb)
{
    argb = KeyChannelByte(c[2]) | (KeyChannelByte(c[1]) << 8) | (KeyChannelByte(c[0]) << 16) |
           (KeyChannelByte(c[3]) << 24);
}
void KeyChannelWrite(const float* c, tColorF& colour)
{
    colour.b = c[2];
    colour.g = c[1];
    colour.r = c[0];
    colour.a = c[3];
}
void KeyChannelWrite(const float* c, bool& value)
{
    // Anything but zero is true, so a key dragged to 0.5 is written as true.
    value = c[0] != 0.0f;
}
void KeyChannelWrite(const float* c, float& value)
{
    value = c[0];
}
void KeyChannelWrite(const float* c, int32_t& value)
{
    value = KeyChannelTruncate(c[0]);
}
void KeyChannelWrite(const float* c, tVec2& v)
{
    v = {c[0], c[1]};
}
void KeyChannelWrite(const float* c, tVec3& v)
{
    v = {c[0], c[1], c[2]};
}

// The casts are unchecked, so kind must be the real kind of value. For an unlisted kind visit is
// not called and the result is false, which lets WriteBack leave the value untouched.
template <typename F>
bool KeyChannelVisit(int32_t kind, cKeyedValue& value, F&& visit)
{
    switch (kind)
    {
    case kPropertyKeyedArgb: visit(static_cast<cKeyedArgb&>(value)); return true;
    case kPropertyKeyedArgbF: visit(static_cast<cKeyedArgbF&>(value)); return true;
    case kPropertyKeyedBool: visit(static_cast<cKeyedBool&>(value)); return true;
    case kPropertyKeyedFloat: visit(static_cast<cKeyedFloat&>(value)); return true;
    case kPropertyKeyedInt: visit(static_cast<cKeyedInt&>(value)); return true;
    case kPropertyKeyedVec2: visit(static_cast<cKeyedVec2&>(value)); return true;
    case kPropertyKeyedVec3: visit(static_cast<cKeyedVec3&>(value)); return true;
    default: return false;
    }
}

} // namespace

cKeyedValue* KeyChannelValueOf(cObject* object, const cProperty& property)
{
    if (!object)
        return nullptr;
    switch (property.GetKind())
    {
    case kPropertyKeyedArgb: return property.GetKeyedArgb(object);
    case kPropertyKeyedArgbF: return property.GetKeyedArgbF(object);
    case kPropertyKeyedBool: return property.GetKeyedBool(object);
    case kPropertyKeyedFloat: return property.GetKeyedFloat(object);
    case kPropertyKeyedInt: return property.GetKeyedInt(object);
    case kPropertyKeyedVec2: return property.GetKeyedVec2(object);
    case kPropertyKeyedVec3: return property.GetKeyedVec3(object);
    default: return nullptr;
    }
}

int32_t CColorKeyTrack::GetComponentColor(int32_t index) const
{
    return KeyChannelIndexIn(index, 4) ? kKeyChannelColourColours[index] : 0;
}
const char* CColorKeyTrack::GetComponentName(int32_t index) const
{
    return KeyChannelIndexIn(index, 4) ? kKeyChannelColourNames[index] : "";
}
int32_t CVec2KeyTrack::GetComponentColor(int32_t index) const
{
    return KeyChannelIndexIn(index, 2) ? index + 1 : 0;
}
const char* CVec2KeyTrack::GetComponentName(int32_t index) const
{
    return KeyChannelIndexIn(index, 2) ? kKeyChannelVectorNames[index] : "";
}
int32_t CVec3KeyTrack::GetComponentColor(int32_t index) const
{
    return KeyChannelIndexIn(index, 3) ? index + 1 : 0;
}
const char* CVec3KeyTrack::GetComponentName(int32_t index) const
{
    return KeyChannelIndexIn(index, 3) ? kKeyChannelVectorNames[index] : "";
}

CKey* CKeyTrack::GetAt(int32_t index) const
{
    // Null outside the list, so callers may pass -1 or the index beside the first or last key and
    // test only the pointer.
    return KeyChannelIndexIn(index, GetCount()) ? m_Keys[size_t(index)].get() : nullptr;
}

// The new key starts with time 0 and zero components; the caller must choose an index that keeps
// time order and set the time. The returned pointer survives later insertions, since the list
// moves owning pointers and not the keys, and dies with RemoveKey.
CKey* CKeyTrack::InsertKey(int32_t index)
{
    std::unique_ptr<CKey> key = CreateKey();
    CKey* made = key.get();
    // Past the end appends: an empty entry would be a key nobody can draw or write.
    if (index < 0 || index >= GetCount())
        m_Keys.push_back(std::move(key));
    else
        m_Keys.insert(m_Keys.begin() + index, std::move(key));
    return made;
}

void CKeyTrack::RemoveKey(int32_t index)
{
    if (KeyChannelIndexIn(index, GetCount()))
        m_Keys.erase(m_Keys.begin() + index);
}

int32_t CKeyTrack::FindNearestKeyIndex(float time) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_Keys[size_t(i)]->m_Time == time)
            return i;
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        const float distance = std::fabs(m_Keys[size_t(i)]->m_Time - time);
        // Strictly less keeps the earlier key on a tie: for keys at 1 and 3, time 2 gives index 0.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Scans from the end and relies on ascending times. Keys exactly at time are passed over: for
// times 0, 5, 5, 9 and time 5 this gives 0, and FirstKeyAfter gives 3.
int32_t CKeyTrack::LastKeyBefore(float time) const
{
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (m_Keys[size_t(i)]->m_Time < time)
            return i;
    return -1;
}

int32_t CKeyTrack::FirstKeyAfter(float time) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_Keys[size_t(i)]->m_Time > time)
            return i;
    return -1;
}

std::unique_ptr<CKeyChannel> BuildChannel(int32_t kind, cKeyedValue& value)
{
    auto channel = std::make_unique<CKeyChannel>();
    channel->track = KeyChannelMakeTrack(kind);
    if (!channel->track)
        return nullptr;
    channel->timeMin = *value.GetMinFrameLimit();
    channel->timeMax = *value.GetMaxFrameLimit();
    channel->viewTimeStart = value.MinFrameRange;
    channel->viewTimeEnd = value.MaxFrameRange;
    channel->valueMin = *value.GetMinValueLimit();
    channel->valueMax = *value.GetMaxValueLimit();
    channel->viewValueBottom = value.MinValueRange;
    channel->viewValueTop = value.MaxValueRange;
    KeyChannelVisit(kind, value, [&](auto& keyed) {
        for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
        {
            const auto& record = keyed.Keys[i];
            // A key left out here also disappears from the property at the next WriteBack, which
            // rebuilds the list from the track.
            if (!std::isfinite(record.Frame))
                continue;
            CKey* key = channel->track->InsertKey(-1);
            key->m_Time = record.Frame;
            KeyChannelRead(key->m_Components, record.Value);
        }
    });
    return channel;
}

std::unique_ptr<CKeyChannel> BuildChannel(cObject* object, const cProperty& property)
{
    cKeyedValue* value = KeyChannelValueOf(object, property);
    return value ? BuildChannel(property.GetKind(), *value) : nullptr;
}

void WriteBack(const CKeyChannel& channel, int32_t kind, cKeyedValue& value)
{
    if (!channel.track)
        return;
    const bool known = KeyChannelVisit(kind, value, [&](auto& keyed) {
        // Emptied first, so an empty track leaves the property without keys.
        keyed.Keys.SetCount(0);
        for (int32_t i = 0; i < channel.track->GetCount(); ++i)
        {
            const CKey* key = channel.track->GetAt(i);
            // The record type comes from the visited class, so its Value selects the matching
            // KeyChannelWrite.
            typename std::remove_reference_t<decltype(keyed)>::KeyFrame record;
            record.Frame = key->m_Time;
            KeyChannelWrite(key->m_Components, record.Value);
            keyed.Keys.Add(record);
        }
    });
    if (!known)
        return;
    // Only the outer side of each edge is cut: a window of -5 to 120 with limits 0 to 100 is
    // stored as 0 to 100.
    value.MinFrameRange = std::max(channel.viewTimeStart, *value.GetMinFrameLimit());
    value.MaxFrameRange = std::min(channel.viewTimeEnd, *value.GetMaxFrameLimit());
    value.MinValueRange = std::max(channel.viewValueBottom, *value.GetMinValueLimit());
    value.MaxValueRange = std::min(channel.viewValueTop, *value.GetMaxValueLimit());
}

void WriteBack(const CKeyChannel& channel, cObject* object, const cProperty& property)
{
    if (cKeyedValue* value = KeyChannelValueOf(object, property))
        WriteBack(channel, property.GetKind(), *value);
}

float EvaluateKeyCurve(std::span<const tKeyPoint> points, float time)
{
    const int32_t count = int32_t(points.size());
    int32_t lo = 0;
    // The search ends on the first point later than time, or on the last point if none is later.
    // For times 0, 10, 20, time 12 gives index 2 and time 30 gives 2 as well; no points leave hi
    // at -1, so the lookups below give null.
    int32_t hi = count - 1;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (points[size_t(mid)].time > time)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int32_t k = hi;
    const auto at = [&](int32_t index) { return index >= 0 && index < count ? &points[size_t(index)] : nullptr; };
    const tKeyPoint* p0 = at(k - 2);
    const tKeyPoint* p1 = at(k - 1);
    const tKeyPoint* p2 = at(k);
    const tKeyPoint* p3 = at(k + 1);
    if (!p1 && !p2)
        return 0.0f;
    if (!p2)
        return p1->value;
    if (!p1)
        return p2->value;
    const float d = p2->time - p1->time;
    // Two points at the same time have no slope; returning here avoids a division by zero.
    if (d == 0.0f)
        return p1->value;
    // The limit holds the last value beyond the last point: time 30 on a segment from 10 to 20
    // gives 1, not 2.
    const float s = std::clamp((time - p1->time) / d, 0.0f, 1.0f);
    const float rise = p2->value - p1->value;
    if (!p0 && !p3)
        return p1->value + rise * s;
    const float before = p0 ? p1->time - p0->time : 0.0f;
    const float after = p3 ? p3->time - p2->time : 0.0f;
    // Tangents are measured per segment, so the neighbour's rise is scaled by the ratio of the
    // lengths. Points (0,0), (10,10), (30,20) give d 20, rise 10 and m1 = (2 * 10 + 10) / 2 = 15.
    // A missing or zero-length neighbour leaves the segment's own rise.
    const float m1 = before == 0.0f ? rise : ((d / before) * (p1->value - p0->value) + rise) * 0.5f;
    const float m2 = after == 0.0f ? rise : ((d / after) * (p3->value - p2->value) + rise) * 0.5f;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The weights are 1, 0, 0, 0 at s = 0 and 0, 1, 0, 0 at s = 1, so the curve passes through
    // both points. Halfway they are 0.5, 0.5, 0.125 and -0.125.
    return p1->value * (2.0f * s3 - 3.0f * s2 + 1.0f) + p2->value * (3.0f * s2 - 2.0f * s3) +
           m1 * (s3 - 2.0f * s2 + s) + m2 * (s3 - s2);
}
