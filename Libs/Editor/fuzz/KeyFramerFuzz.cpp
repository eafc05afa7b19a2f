// Keyed values of any kind with any keys, ranges and views (zero, reversed, NaN) copied into a channel,
// edited by operations read from the bytes, drawn through the plot painter and written back: only finite
// key times may come back, and nothing may overflow or divide undefinedly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Libs/Editor/Controls/KeyChannel.h"
#include "Libs/Editor/Controls/PlotPainter.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"

namespace
{
struct tKeyFramerFuzzBytes
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(Byte()) << (8 * i);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool More() const { return at < size; }
};

template <typename K>
void KeyFramerFuzzFill(K& keyed, tKeyFramerFuzzBytes& in, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        typename K::KeyFrame key;
        key.Frame = in.Float();
        if constexpr (sizeof(key.Value) == 1)
            key.Value = (in.Byte() & 1) != 0;
        else
        {
            uint8_t raw[sizeof(key.Value)] = {};
            for (uint8_t& b : raw)
                b = in.Byte();
            std::memcpy(static_cast<void*>(&key.Value), raw, sizeof raw);
        }
        keyed.Keys.Add(key);
    }
}

template <typename K>
void KeyFramerFuzzRun(int32_t kind, tKeyFramerFuzzBytes& in)
{
    K keyed;
    keyed.MinFrameLimit = in.Float();
    keyed.MaxFrameLimit = in.Float();
    keyed.MinFrameRange = in.Float();
    keyed.MaxFrameRange = in.Float();
    keyed.MinValueLimit = in.Float();
    keyed.MaxValueLimit = in.Float();
    keyed.MinValueRange = in.Float();
    keyed.MaxValueRange = in.Float();
    KeyFramerFuzzFill(keyed, in, in.Byte() % 24);
    auto channel = BuildChannel(kind, keyed);
    if (!channel)
        std::abort();
    CKeyTrack& track = *channel->track;
    while (in.More())
    {
        const uint8_t op = in.Byte();
        const int32_t index = int32_t(in.Byte()) - 2;
        switch (op % 6)
        {
        case 0:
        {
            // The framer's edits put only finite times on the track.
            const float time = in.Float();
            CKey* key = track.InsertKey(index);
            key->m_Time = std::isfinite(time) ? time : 0.0f;
            for (float& c : key->m_Components)
                c = in.Float();
            break;
        }
        case 1: track.RemoveKey(index); break;
        case 2:
            if (CKey* key = track.GetAt(index))
                key->m_Components[op % 4] = in.Float();
            break;
        case 3:
        {
            const int32_t nearest = track.FindNearestKeyIndex(in.Float());
            if (nearest < -1 || nearest >= track.GetCount())
                std::abort();
            track.LastKeyBefore(in.Float());
            track.FirstKeyAfter(in.Float());
            break;
        }
        case 4:
        {
            std::vector<tKeyPoint> points;
            for (int32_t i = 0; i < track.GetCount(); ++i)
                points.push_back({track.GetAt(i)->m_Time, track.GetAt(i)->m_Components[0]});
            EvaluateKeyCurve(points, in.Float());
            Platform::Canvas canvas(64, 48);
            CPlotPainter painter;
            painter.SetRect({0, 0, 64, 48});
            painter.SetRanges(channel->viewTimeStart, channel->viewValueBottom, channel->viewTimeEnd,
                              channel->viewValueTop);
            painter.BeginDraw(canvas);
            painter.DrawAxes();
            painter.DrawCurve(points, in.Float(), in.Float(), op);
            for (const tKeyPoint& p : points)
                painter.DrawMarker(p.time, p.value, op, 3, 6 + op % 5);
            painter.DrawVerticalLine(in.Float(), op);
            painter.EndDraw(canvas);
            break;
        }
        default:
            WriteBack(*channel, kind, keyed);
            for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
                if (!std::isfinite(keyed.Keys[i].Frame))
                    std::abort();
            break;
        }
    }
    WriteBack(*channel, kind, keyed);
    for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
        if (!std::isfinite(keyed.Keys[i].Frame))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tKeyFramerFuzzBytes in{data, size};
    const int32_t kind = kPropertyKeyedArgb + in.Byte() % 7;
    switch (kind)
    {
    case kPropertyKeyedArgb: KeyFramerFuzzRun<cKeyedArgb>(kind, in); break;
    case kPropertyKeyedArgbF: KeyFramerFuzzRun<cKeyedArgbF>(kind, in); break;
    case kPropertyKeyedBool: KeyFramerFuzzRun<cKeyedBool>(kind, in); break;
    case kPropertyKeyedFloat: KeyFramerFuzzRun<cKeyedFloat>(kind, in); break;
    case kPropertyKeyedInt: KeyFramerFuzzRun<cKeyedInt>(kind, in); break;
    case kPropertyKeyedVec2: KeyFramerFuzzRun<cKeyedVec2>(kind, in); break;
    default: KeyFramerFuzzRun<cKeyedVec3>(kind, in); break;
    }
    return 0;
}
