// Keyed values of any kind with any keys, ranges and views (zero, reversed, NaN) copied into a channel,
// edited by operations read from the bytes, drawn through the plot painter and written back: only finite
// key times may come back, and nothing may overflow or divide undefinedly. Inputs whose first byte has
// its top bit set go to the key framer's window instead: mouse, wheel, fields, buttons and sizes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Libs/Editor/Controls/KeyChannel.h"
#include "Libs/Editor/Controls/KeyFramer.h"
#include "Libs/Editor/Controls/PlotPainter.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Desktop.h"

namespace
{
// Turns the fuzzer's bytes into a keyed value and a series of operations on the channel built from
// it. The entry point takes the value kind and the mode from the first byte, and
// KeyFramerFuzzRunOf then runs either the track directly or a real framer window on a test
// desktop. Both modes fill the value through KeyFramerFuzzRead, edit the channel and write it back
// into the same value, aborting if a key time is not finite. All reads share one cursor, so the
// order of reads is the input format, and moving one changes what existing inputs mean.
struct tKeyFramerFuzzBytes
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    // Past the end this yields 0 without moving on, so a short input still decodes completely,
    // with its missing fields read as zero.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        // The bytes are joined lowest first, whatever the machine's byte order: 00 00 80 3F
        // becomes 0x3F800000, which is 1.0f. Every bit pattern can occur, so callers must expect
        // NaN and infinities.
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(Byte()) << (8 * i);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool More() const { return at < size; }
};

// Keys are added in input order, so times may be unsorted, repeated or not finite.
template <typename K>
void KeyFramerFuzzFill(K& keyed, tKeyFramerFuzzBytes& in, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        typename K::KeyFrame key;
        key.Frame = in.Float();
        // A one-byte value takes just the lowest bit, because a bool holding any other bit pattern
        // would be undefined to read.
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
void KeyFramerFuzzRead(K& keyed, tKeyFramerFuzzBytes& in)
{
    keyed.MinFrameLimit = in.Float();
    keyed.MaxFrameLimit = in.Float();
    keyed.MinFrameRange = in.Float();
    keyed.MaxFrameRange = in.Float();
    keyed.MinValueLimit = in.Float();
    keyed.MaxValueLimit = in.Float();
    keyed.MinValueRange = in.Float();
    keyed.MaxValueRange = in.Float();
    // Gives 0 to 23 keys, so a value without keys is tried as well.
    KeyFramerFuzzFill(keyed, in, in.Byte() % 24);
}

template <typename K>
void KeyFramerFuzzRun(int32_t kind, tKeyFramerFuzzBytes& in)
{
    K keyed;
    KeyFramerFuzzRead(keyed, in);
    auto channel = BuildChannel(kind, keyed);
    // Each kind must yield a channel, even with no keys or with senseless ranges.
    if (!channel)
        std::abort();
    CKeyTrack& track = *channel->track;
    while (in.More())
    {
        const uint8_t op = in.Byte();
        // Shifted to run from -2 to 253, so that indexes before the first key and far past the
        // last are tried too.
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
            // The value's bytes are consumed only when the key exists, so what follows in the
            // input depends on the track's current length.
            if (CKey* key = track.GetAt(index))
                key->m_Components[op % 4] = in.Float();
            break;
        case 3:
        {
            // -1 is the one allowed answer outside the track; anything else must be a usable
            // index, even when the time asked for is NaN.
            const int32_t nearest = track.FindNearestKeyIndex(in.Float());
            if (nearest < -1 || nearest >= track.GetCount())
                std::abort();
            // The results of these two are dropped; the calls are made only to exercise them with
            // arbitrary times.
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
    // Writes back once more, so edits made after the last write-back operation, or in an input
    // without one, are checked too.
    WriteBack(*channel, kind, keyed);
    for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
        if (!std::isfinite(keyed.Keys[i].Frame))
            std::abort();
}
template <typename K>
void KeyFramerFuzzCheck(const K& keyed)
{
    for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
        if (!std::isfinite(keyed.Keys[i].Frame))
            std::abort();
}

// Stands in for a real target: whatever the framer applies is written into the keyed value and
// checked at once, so a bad time aborts at the edit that applied it.
template <typename K>
class cKeyFramerFuzzWindow : public CKeyFramer
{
public:
    cKeyFramerFuzzWindow(int32_t kind, K& keyed) : m_Kind(kind), m_Keyed(keyed) {}
    void ApplyToTarget() override
    {
        if (GetChannel() == nullptr)
            return;
        WriteBack(*GetChannel(), m_Kind, m_Keyed);
        KeyFramerFuzzCheck(m_Keyed);
    }

private:
    int32_t m_Kind;
    // Held by reference, so the value must outlive the window; KeyFramerFuzzWindowRun declares it
    // first for that reason.
    K& m_Keyed;
};

template <typename K>
void KeyFramerFuzzWindowRun(int32_t kind, tKeyFramerFuzzBytes& in)
{
    K keyed;
    KeyFramerFuzzRead(keyed, in);
    Platform::Desktop& desktop = Platform::GetDesktop();
    // Clears what an earlier input may have left on the shared desktop, so that a run depends on
    // its own bytes alone.
    desktop.Reset();
    {
        // The inner scope destroys the framer before the desktop is reset below.
        cKeyFramerFuzzWindow<K> framer(kind, keyed);
        if (!framer.Create(Platform::kNoWindow))
            std::abort();
        framer.SetChannel(BuildChannel(kind, keyed));
        const Platform::WindowId graph = framer.GetGraph().GetHandle();
        static constexpr int32_t kButtons[] = {21013, 21014, 21020, 21021, 21022, 21023, 21024, 21025, 21026, 21006};
        // At most 256 steps are run, and any bytes left after them are ignored.
        for (int32_t step = 0; step < 256 && in.More(); ++step)
        {
            const uint8_t op = in.Byte();
            // Packs x into the low word and y into the high word, each an even number from 0 to
            // 510: two bytes of 10 give 0x00140014, the point (20, 20).
            const intptr_t point = intptr_t(uint32_t(in.Byte()) * 2u | (uint32_t(in.Byte()) * 2u) << 16);
            switch (op % 10)
            {
            case 0: desktop.SendMessage(graph, Platform::kMessageLButtonDown, 0, point); break;
            case 1: desktop.SendMessage(graph, Platform::kMessageMouseMove, 0, point); break;
            case 2: desktop.SendMessage(graph, Platform::kMessageLButtonUp, 0, point); break;
            case 3: desktop.SendMessage(graph, Platform::kMessageRButtonUp, 0, point); break;
            case 4: desktop.SendMessage(graph, Platform::kMessageMButtonUp, 0, point); break;
            case 5:
                // The low word of the point serves as the wheel delta and moves to the high word
                // of the parameter, so a byte of 60 there gives 120.
                framer.SendMessage(Platform::kMessageMouseWheel, uintptr_t(uint16_t(int16_t(point))) << 16, 0);
                break;
            case 6:
            {
                CFloatEdit& field = framer.GetField(kKeyFramerComponent0 + in.Byte() % 13);
                char text[64];
                // "%g" also writes texts such as "nan" and "inf", so the fields must cope with
                // those as typed input.
                std::snprintf(text, sizeof text, "%g", double(in.Float()));
                field.SetWindowText(text);
                field.Commit();
                break;
            }
            // The modulus must match the length of kButtons.
            case 7: framer.GetButton(kButtons[in.Byte() % 10]).Click(); break;
            case 8: framer.SendMessage(Platform::kMessageTimer, kKeyFramerTimer, 0); break;
            default:
                // Only the size changes, from 0 to 510 each way, so a window with no width or
                // height is laid out too.
                framer.SetWindowPosition(Platform::kNoWindow, 0, 0, int32_t(point & 0x3FF),
                                         int32_t((point >> 16) & 0x3FF),
                                         Platform::kPlaceNoMove | Platform::kPlaceNoZOrder);
                break;
            }
        }
        framer.ApplyToTarget();
    }
    desktop.Reset();
}

template <typename K>
void KeyFramerFuzzRunOf(int32_t kind, bool window, tKeyFramerFuzzBytes& in)
{
    if (window)
        KeyFramerFuzzWindowRun<K>(kind, in);
    else
        KeyFramerFuzzRun<K>(kind, in);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tKeyFramerFuzzBytes in{data, size};
    const uint8_t first = in.Byte();
    // Relies on the seven keyed kinds having consecutive numbers from kPropertyKeyedArgb on. First
    // byte 0x83 is 131, and 131 % 7 picks offset 5, with the top bit choosing the window. Every
    // kind can be reached in both modes, and an empty input reads as first byte 0.
    const int32_t kind = kPropertyKeyedArgb + first % 7;
    const bool window = (first & 0x80) != 0;
    // The type chosen here must belong to the kind number, since both are passed on together to
    // BuildChannel and WriteBack.
    switch (kind)
    {
    case kPropertyKeyedArgb: KeyFramerFuzzRunOf<cKeyedArgb>(kind, window, in); break;
    case kPropertyKeyedArgbF: KeyFramerFuzzRunOf<cKeyedArgbF>(kind, window, in); break;
    case kPropertyKeyedBool: KeyFramerFuzzRunOf<cKeyedBool>(kind, window, in); break;
    case kPropertyKeyedFloat: KeyFramerFuzzRunOf<cKeyedFloat>(kind, window, in); break;
    case kPropertyKeyedInt: KeyFramerFuzzRunOf<cKeyedInt>(kind, window, in); break;
    case kPropertyKeyedVec2: KeyFramerFuzzRunOf<cKeyedVec2>(kind, window, in); break;
    default: KeyFramerFuzzRunOf<cKeyedVec3>(kind, window, in); break;
    }
    return 0;
}
