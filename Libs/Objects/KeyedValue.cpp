/*
 * Samples key curves at a frame and carries keyed properties to and from sections of the bracketed
 * text format. The float and vector samplers find the key pair around the frame with FindNextKey,
 * then blend one component at a time, linearly or as a Hermite curve; colours go to the inline
 * sampler, and switches pick a key without blending. For storage, VisitKeyed turns a property's
 * kind into its concrete keyed type, and the AppendKeyValue and ReadKeyValue overloads for that
 * type must agree on the layout after the frame. Sampling relies on ascending frames, which
 * ReadKeyedProperty establishes as it inserts.
 */
#include "Libs/Objects/KeyedValue.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Objects/KeyedSampling.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/DebugOutput.h"

namespace
{
using KeyedSampling::FindNextKey;

// Callers must rule out from == to first, since the span is the divisor. The clamp makes a frame
// beyond the last key give that key's value, as FindNextKey returns the last key there too.
float SegmentPosition(float frame, float from, float to)
{
    const float u = (frame - from) / (to - from);
    return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
}

// One component of a sample between keys next - 1 and next (next >= 1).
template <typename T, typename Component>
float SampleSegment(const tArray<tKeyFrame<T>>& keys, int32_t next, float frame, bool curve, Component component)
{
    const tKeyFrame<T>& p1 = keys[next - 1];
    const tKeyFrame<T>& p2 = keys[next];
    const float y1 = component(p1.Value);
    const float y2 = component(p2.Value);
    const float dt = p2.Frame - p1.Frame;
    // With ascending keys only the last pair can share a frame here, once the sampled frame has
    // reached it. The earlier key's value is given and the division by zero avoided.
    if (dt == 0.0f)
        return y1;
    const float u = SegmentPosition(frame, p1.Frame, p2.Frame);
    const float d = y2 - y1;
    if (!curve || keys.GetCount() == 2)
        return y1 + d * u;

    // Tangents are value changes over this segment, not per frame. The neighbouring slope is
    // scaled by dt and averaged with d; at an end of the curve, or beside a neighbour on the same
    // frame, d alone serves.
    float m1 = d;
    if (next - 2 >= 0 && keys[next - 2].Frame != p1.Frame)
        m1 = ((y1 - component(keys[next - 2].Value)) * dt / (p1.Frame - keys[next - 2].Frame) + d) * 0.5f;
    float m2 = d;
    if (next + 1 < keys.GetCount() && keys[next + 1].Frame != p2.Frame)
        m2 = ((component(keys[next + 1].Value) - y2) * dt / (keys[next + 1].Frame - p2.Frame) + d) * 0.5f;
    // The Hermite weights. With keys (0, 0), (10, 10), (20, 0) and frame 5: u is 0.5, m1 is 10, m2
    // is (-10 + 10) * 0.5 = 0, so the sample is 0.5 * 10 + 0.125 * 10 = 6.25, where the linear
    // blend gives 5.
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * y1 + h01 * y2 + h10 * m1 + h11 * m2;
}

template <typename T, typename Component>
float Sample(const tArray<tKeyFrame<T>>& keys, float frame, bool curve, Component component)
{
    if (keys.IsEmpty())
        return 0.0f;
    const int32_t next = FindNextKey(keys, frame);
    // Reached before the first key and with a single key; SampleSegment needs a key at next - 1.
    if (next == 0)
        return component(keys[0].Value);
    return SampleSegment(keys, next, frame, curve, component);
}

const auto kSelf = [](float v) { return v; };

// The values of one key after its frame, as the entry "key" holds them.
void AppendKeyValue(cInfEntry& entry, uint32_t color)
{
    // A colour is one text in the order red, green, blue, alpha, although the word keeps alpha on
    // top: 0xFF804020 becomes "128,64,32,255".
    cString text;
    text.Format("%d,%d,%d,%d", int32_t(color >> 16 & 0xFFu), int32_t(color >> 8 & 0xFFu), int32_t(color & 0xFFu),
                int32_t(color >> 24));
    entry.AddValue(text);
}
void AppendKeyValue(cInfEntry& entry, const tColorF& color)
{
    std::string text;
    const float channels[4] = {color.r, color.g, color.b, color.a};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i > 0)
            text += ',';
        AppendFixed(text, double(channels[i]), 6);
    }
    entry.AddValue(cString(text.data(), int32_t(text.size())));
}
void AppendKeyValue(cInfEntry& entry, bool value) { entry.AddValue(value ? 1.0f : 0.0f); }
void AppendKeyValue(cInfEntry& entry, float value) { entry.AddValue(value); }
// Entries hold numbers as 32-bit floats, so whole numbers are exact up to 16777216 in size.
void AppendKeyValue(cInfEntry& entry, int32_t value) { entry.AddValue(float(value)); }
void AppendKeyValue(cInfEntry& entry, const tVec2& value)
{
    entry.AddValue(value.x);
    entry.AddValue(value.y);
}
void AppendKeyValue(cInfEntry& entry, const tVec3& value)
{
    entry.AddValue(value.x);
    entry.AddValue(value.y);
    entry.AddValue(value.z);
}

// Values a short entry lacks read as 0 (colour channels as the colour readers fill them).
void ReadKeyValue(const cInfEntry& entry, uint32_t& value) { value = ParseColor(entry.GetValue(1).Text); }
void ReadKeyValue(const cInfEntry& entry, tColorF& value) { value = ParseFloatColor(entry.GetValue(1).Text); }
void ReadKeyValue(const cInfEntry& entry, bool& value) { value = entry.GetNumber(1) != 0.0f; }
void ReadKeyValue(const cInfEntry& entry, float& value) { value = entry.GetNumber(1); }
// Truncated toward zero: 2.9 reads as 2 and -2.9 as -2.
void ReadKeyValue(const cInfEntry& entry, int32_t& value) { value = TruncateToInt32(entry.GetNumber(1)); }
void ReadKeyValue(const cInfEntry& entry, tVec2& value) { value = tVec2(entry.GetNumber(1), entry.GetNumber(2)); }
void ReadKeyValue(const cInfEntry& entry, tVec3& value)
{
    value = tVec3(entry.GetNumber(1), entry.GetNumber(2), entry.GetNumber(3));
}

// Calls visit(keyed value) for a keyed property; the kind, not any class text, decides the type.
template <typename F>
void VisitKeyed(const cProperty& property, cObject* object, F&& visit)
{
    // A generic lambda, so visit is compiled once for each keyed type and picks its value
    // overloads by the key's type. A null keyed value is skipped without a call.
    const auto call = [&](auto* keyed) {
        if (keyed != nullptr)
            visit(*keyed);
    };
    switch (property.GetKind())
    {
    case kPropertyKeyedArgb: call(property.GetKeyedArgb(object)); break;
    case kPropertyKeyedArgbF: call(property.GetKeyedArgbF(object)); break;
    case kPropertyKeyedBool: call(property.GetKeyedBool(object)); break;
    case kPropertyKeyedFloat: call(property.GetKeyedFloat(object)); break;
    case kPropertyKeyedInt: call(property.GetKeyedInt(object)); break;
    case kPropertyKeyedVec2: call(property.GetKeyedVec2(object)); break;
    case kPropertyKeyedVec3: call(property.GetKeyedVec3(object)); break;
    default: break;
    }
}

// The class text of kinds 13 to 19 in their section names, each with its leading blank.
const char* const kClassTexts[7] = {" cKeyedArgb", " cKeyedArgbF", " cKeyedBool", " cKeyedFloat",
                                    " cKeyedInt",  " cKeyedVec2",  " cKeyedVec3"};
const char* const kKeyEntry = "key";
// The order is shared: WriteKeyedProperty fills its ranges array in it and ReadKeyedProperty picks
// the setters by the same indices.
const char* const kRangeNames[4] = {"MinFrameRange", "MaxFrameRange", "MinValueRange", "MaxValueRange"};
} // namespace

float EvaluateFloatLinear(const tArray<tKeyFrame<float>>& keys, float frame)
{
    return Sample(keys, frame, false, kSelf);
}

float EvaluateFloatCurve(const tArray<tKeyFrame<float>>& keys, float frame)
{
    return Sample(keys, frame, true, kSelf);
}

tVec2 EvaluateVec2Curve(const tArray<tKeyFrame<tVec2>>& keys, float frame)
{
    // Each component is a separate curve through the same frames, with its own tangents.
    return tVec2(Sample(keys, frame, true, [](const tVec2& v) { return v.x; }),
                 Sample(keys, frame, true, [](const tVec2& v) { return v.y; }));
}

tVec3 EvaluateVec3Curve(const tArray<tKeyFrame<tVec3>>& keys, float frame)
{
    return tVec3(Sample(keys, frame, true, [](const tVec3& v) { return v.x; }),
                 Sample(keys, frame, true, [](const tVec3& v) { return v.y; }),
                 Sample(keys, frame, true, [](const tVec3& v) { return v.z; }));
}

uint32_t EvaluateColorCurve(const tArray<tKeyFrame<uint32_t>>& keys, float frame)
{
    // Halfway from a channel byte of 0 to one of 255 the weight is 128, giving (255 * 128) >> 8 =
    // 127; at the later key the weight is 256 and gives 255 exactly.
    return KeyedSampling::SampleColorCurve(keys, frame);
}

bool EvaluateKeyedBool(const tArray<tKeyFrame<bool>>& keys, float frame)
{
    if (keys.IsEmpty())
        return false;
    // The key found is the one ahead of the frame: with keys 0 false, 10 true, 20 false, frame 5
    // gives true and frame 10 already gives false.
    return keys[FindNextKey(keys, frame)].Value;
}

void WriteKeyedProperty(cInfSection& section, const cProperty& property, cObject* object)
{
    VisitKeyed(property, object, [&](auto& keyed) {
        // The table is indexed by the distance from the first keyed kind, so its order must follow
        // the kinds. A float property "Size" is kind 16, index 3, and its section is "Size+
        // cKeyedFloat".
        const cString name = property.GetName() + "+" + kClassTexts[property.GetKind() - kPropertyKeyedArgb];
        cInfSection* keyedSection = section.AddSection(name, section.File);
        for (const auto& key : keyed.Keys)
        {
            cInfEntry* entry = keyedSection->AddEntry(kKeyEntry);
            // The frame must be value 0: the reader takes it from there and the key's value from
            // index 1 on.
            entry->AddValue(key.Frame);
            AppendKeyValue(*entry, key.Value);
        }
        const float ranges[4] = {keyed.MinFrameRange, keyed.MaxFrameRange, keyed.MinValueRange, keyed.MaxValueRange};
        for (int32_t i = 0; i < 4; ++i)
            keyedSection->AddEntry(kRangeNames[i])->AddValue(ranges[i]);
    });
}

void ReadKeyedProperty(cInfSection& section, const cProperty& property, cObject* object)
{
    VisitKeyed(property, object, [&](auto& keyed) {
        // The old keys go even when the section holds none, so the result is what the file says
        // and not a mixture.
        keyed.Keys.SetCount(0);
        bool dropped = false;
        for (int32_t i = 0; i < section.GetEntryCount(); ++i)
        {
            const cInfEntry& entry = *section.GetEntry(i);
            if (entry.Name.Compare(kKeyEntry) != 0)
                continue;
            typename std::remove_reference_t<decltype(keyed)>::KeyFrame key{};
            key.Frame = entry.GetNumber(0);
            // An infinite or NaN frame would spoil the ordering below and the divisions in the
            // samplers.
            if (!std::isfinite(key.Frame))
            {
                dropped = true;
                continue;
            }
            ReadKeyValue(entry, key.Value);
            // After every key of no later frame, so equal frames keep their order.
            int32_t at = keyed.Keys.GetCount();
            // Searched from the back, so keys already in order are appended at once. With 0, 5, 10
            // held, a second key on 5 steps over 10 only and lands at index 2, after the first 5.
            while (at > 0 && keyed.Keys[at - 1].Frame > key.Frame)
                --at;
            keyed.Keys.Insert(key, at);
        }
        // Reported once for the property, however many keys were dropped.
        if (dropped)
            Platform::DebugOutput((property.GetName() + ": keys whose frame is no number were left out\n").GetText());
        // A missing range entry leaves that range as it was.
        const auto range = [&](int32_t i) -> const cInfEntry* { return section.FindEntry(kRangeNames[i]); };
        // The setters hold the value inside the object's present limits, which the section does
        // not carry: with a maximum frame limit of 100, a stored 250 becomes 100.
        if (const cInfEntry* entry = range(0))
            keyed.SetMinFrameRange(entry->GetNumber(0));
        if (const cInfEntry* entry = range(1))
            keyed.SetMaxFrameRange(entry->GetNumber(0));
        if (const cInfEntry* entry = range(2))
            keyed.SetMinValueRange(entry->GetNumber(0));
        if (const cInfEntry* entry = range(3))
            keyed.SetMaxValueRange(entry->GetNumber(0));
    });
}
