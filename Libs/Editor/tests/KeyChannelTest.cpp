// The key framer's channel: keyed values copied in and written back for each kind, the key list's
// searches and insertions, and the curve the framer draws through a component's keys.
#include "Libs/Editor/Controls/KeyChannel.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"

namespace
{
// A null channel is recorded as a failure yet still returned, because ASSERT_TRUE needs a function
// that returns void. Callers dereference the result at once, so a kind that fails to build also
// ends the test there.
template <typename K>
std::unique_ptr<CKeyChannel> ChannelOf(int32_t kind, K& keyed)
{
    auto channel = BuildChannel(kind, keyed);
    EXPECT_TRUE(channel);
    return channel;
}

// The packed value has alpha in its top byte, while the components run red, green, blue, alpha, so
// alpha lands at index 3. Writing the untouched channel back must give the same 32 bits.
TEST(KeyChannelTest, ColourBytesReadAsComponentsAndWriteBackCutToTheLowByte)
{
    cKeyedArgb keyed;
    keyed.Keys.Add({1.5f, 0x40FF8000u}); // alpha 64, red 255, green 128, blue 0
    auto channel = ChannelOf(kPropertyKeyedArgb, keyed);
    ASSERT_EQ(channel->track->GetCount(), 1);
    const CKey* key = channel->track->GetAt(0);
    EXPECT_EQ(key->m_Time, 1.5f);
    EXPECT_EQ(key->m_Components[0], 255.0f);
    EXPECT_EQ(key->m_Components[1], 128.0f);
    EXPECT_EQ(key->m_Components[2], 0.0f);
    EXPECT_EQ(key->m_Components[3], 64.0f);
    WriteBack(*channel, kPropertyKeyedArgb, keyed);
    EXPECT_EQ(keyed.Keys[0].Value, 0x40FF8000u);

    // A component is cut toward zero to an int32 and then keeps its low eight bits; it is not
    // clamped to 0..255. 300 is 0x12C and leaves 0x2C, or 44, and -1 is 0xFFFFFFFF and leaves 255.
    // The largest int32 ends in 0xFF and the smallest in 0x00, which gives the last bytes of the
    // table.
    const struct
    {
        float component;
        uint32_t byte;
    } cases[] = {{200.9f, 200},
                 {12.2f, 12},
                 {256.0f, 0},
                 {300.0f, 44},
                 {-1.0f, 255},
                 // Beyond int32 the component saturates before its low byte is kept.
                 {1e20f, 0xFF},
                 {-1e20f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        channel->track->GetAt(0)->m_Components[0] = c.component;
        WriteBack(*channel, kPropertyKeyedArgb, keyed);
        // Red sits in bits 16 to 23, so the shift brings it down and the mask drops the alpha
        // above it.
        EXPECT_EQ((keyed.Keys[0].Value >> 16) & 0xFFu, c.byte) << c.component;
    }
}

TEST(KeyChannelTest, EachKindReadsAndWritesItsComponents)
{
    cKeyedArgbF colours;
    // The float colour stores blue first: 0.1 is b and 0.3 is r. The channel swaps them to keep
    // red at index 0, and writing back must undo the swap.
    colours.Keys.Add({0.0f, tColorF{0.1f, 0.2f, 0.3f, 0.4f}});
    auto channel = ChannelOf(kPropertyKeyedArgbF, colours);
    const CKey* key = channel->track->GetAt(0);
    EXPECT_EQ(key->m_Components[0], 0.3f); // R from the third float
    EXPECT_EQ(key->m_Components[1], 0.2f);
    EXPECT_EQ(key->m_Components[2], 0.1f);
    EXPECT_EQ(key->m_Components[3], 0.4f);
    WriteBack(*channel, kPropertyKeyedArgbF, colours);
    EXPECT_EQ(colours.Keys[0].Value.b, 0.1f);
    EXPECT_EQ(colours.Keys[0].Value.r, 0.3f);

    cKeyedBool switches;
    switches.Keys.Add({0.0f, false});
    channel = ChannelOf(kPropertyKeyedBool, switches);
    // A bool is true for a component that is not zero, even a fraction that an int would cut to 0.
    // The channel built afterwards reads 1, so the 0.5 does not survive the round trip.
    channel->track->GetAt(0)->m_Components[0] = 0.5f;
    WriteBack(*channel, kPropertyKeyedBool, switches);
    EXPECT_TRUE(switches.Keys[0].Value);
    EXPECT_EQ(ChannelOf(kPropertyKeyedBool, switches)->track->GetAt(0)->m_Components[0], 1.0f);

    cKeyedInt counts;
    counts.Keys.Add({0.0f, 7});
    channel = ChannelOf(kPropertyKeyedInt, counts);
    EXPECT_EQ(channel->track->GetAt(0)->m_Components[0], 7.0f);
    // Ints are cut toward zero, not floored, so -2.9 becomes -2. 3e9 is above the int32 maximum of
    // 2147483647 and saturates there instead of wrapping.
    const struct
    {
        float component;
        int32_t stored;
    } ints[] = {{-2.9f, -2},
                {2.9f, 2},
                {3e9f, std::numeric_limits<int32_t>::max()},
                {-3e9f, std::numeric_limits<int32_t>::min()}};
    for (const auto& c : ints)
    {
        channel->track->GetAt(0)->m_Components[0] = c.component;
        WriteBack(*channel, kPropertyKeyedInt, counts);
        EXPECT_EQ(counts.Keys[0].Value, c.stored) << c.component;
    }

    cKeyedVec3 points;
    points.Keys.Add({2.0f, tVec3{1.0f, 2.0f, 3.0f}});
    channel = ChannelOf(kPropertyKeyedVec3, points);
    // Changing z alone shows that the write-back carries x and the key's time through unchanged.
    channel->track->GetAt(0)->m_Components[2] = 9.0f;
    WriteBack(*channel, kPropertyKeyedVec3, points);
    EXPECT_EQ(points.Keys[0].Value.x, 1.0f);
    EXPECT_EQ(points.Keys[0].Value.z, 9.0f);
    EXPECT_EQ(points.Keys[0].Frame, 2.0f);
}

// The limits bound the whole axis and the ranges are the part in view. Writing back cuts the view
// to the limits in the keyed value; the limits themselves and the current time must come out as
// they went in.
TEST(KeyChannelTest, WindowsAreCutToTheRangesWhenWrittenAndTheRestOfTheValueStays)
{
    cKeyedFloat keyed;
    keyed.MinFrameLimit = 0.0f;
    keyed.MaxFrameLimit = 10.0f;
    keyed.MinFrameRange = 2.0f;
    keyed.MaxFrameRange = 8.0f;
    keyed.MinValueLimit = -1.0f;
    keyed.MaxValueLimit = 1.0f;
    keyed.MinValueRange = -0.5f;
    keyed.MaxValueRange = 0.5f;
    keyed.CurrentTime = 3.25f;
    keyed.Keys.Add({1.0f, 0.25f});
    auto channel = ChannelOf(kPropertyKeyedFloat, keyed);
    EXPECT_EQ(channel->timeMin, 0.0f);
    EXPECT_EQ(channel->timeMax, 10.0f);
    EXPECT_EQ(channel->viewTimeStart, 2.0f);
    EXPECT_EQ(channel->viewTimeEnd, 8.0f);
    EXPECT_EQ(channel->valueMin, -1.0f);
    EXPECT_EQ(channel->viewValueTop, 0.5f);

    // Three of the four bounds lie outside their limits: -5 is cut to 0, 50 to 10 and 7 to 1. The
    // bottom of -0.25 is inside -1..1 and is written as it stands.
    channel->viewTimeStart = -5.0f;
    channel->viewTimeEnd = 50.0f;
    channel->viewValueBottom = -0.25f;
    channel->viewValueTop = 7.0f;
    // Writing back replaces the key list, so a key removed from the track also goes from the keyed
    // value.
    channel->track->RemoveKey(0);
    WriteBack(*channel, kPropertyKeyedFloat, keyed);
    EXPECT_EQ(keyed.Keys.GetCount(), 0);
    EXPECT_EQ(keyed.MinFrameRange, 0.0f);
    EXPECT_EQ(keyed.MaxFrameRange, 10.0f);
    EXPECT_EQ(keyed.MinValueRange, -0.25f);
    EXPECT_EQ(keyed.MaxValueRange, 1.0f);
    EXPECT_EQ(keyed.MinFrameLimit, 0.0f);
    EXPECT_EQ(keyed.MaxValueLimit, 1.0f);
    EXPECT_EQ(keyed.CurrentTime, 3.25f);
    EXPECT_EQ(channel->viewTimeEnd, 50.0f); // the channel keeps its wider window
}

TEST(KeyChannelTest, KeysWithoutAFiniteTimeAreLeftOutOfTheChannel)
{
    cKeyedFloat keyed;
    keyed.Keys.Add({std::numeric_limits<float>::quiet_NaN(), 1.0f});
    keyed.Keys.Add({2.0f, 2.0f});
    keyed.Keys.Add({std::numeric_limits<float>::infinity(), 3.0f});
    auto channel = ChannelOf(kPropertyKeyedFloat, keyed);
    ASSERT_EQ(channel->track->GetCount(), 1);
    EXPECT_EQ(channel->track->GetAt(0)->m_Time, 2.0f);
    // The kind argument decides, not the type of the value: a plain float kind gives no channel
    // even when it is handed a keyed float.
    EXPECT_FALSE(BuildChannel(kPropertyFloat, keyed));
}

TEST(KeyChannelTest, TracksNameAndColourTheirComponents)
{
    CColorKeyTrack colours;
    CVec3KeyTrack vectors;
    CIntKeyTrack ints;
    const struct
    {
        const CKeyTrack& track;
        int32_t decimals;
        std::string names;
        int32_t colours[4];
    } cases[] = {
        {colours, 0, "RGBA", {1, 2, 3, 5}}, {vectors, 4, "XYZ", {1, 2, 3, 0}}, {ints, 1, "IntIntInt", {0, 0, 0, 0}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.track.GetDecimals(), c.decimals);
        std::string names;
        // The bool adds one to the loop for the colour track alone, as it is the one with 0
        // decimals here, so four letters are joined for it and three for the others. The int track
        // repeats its name whatever the index, hence "IntIntInt".
        for (int32_t i = 0; i < 3 + (c.decimals == 0); ++i)
            names += c.track.GetComponentName(i);
        EXPECT_EQ(names, c.names);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(c.track.GetComponentColor(i), c.colours[i]) << c.names << i;
    }
    EXPECT_EQ(CBoolKeyTrack().GetDecimals(), 1);
    EXPECT_STREQ(CFloatKeyTrack().GetComponentName(5), "Float");
    EXPECT_EQ(CVec2KeyTrack().GetComponentColor(1), 2);
}

TEST(KeyChannelTest, MeansScaleTheSumByTheComponentShare)
{
    CColorKey colour;
    colour.m_Components[0] = 1.0f;
    colour.m_Components[1] = 2.0f;
    colour.m_Components[2] = 3.0f;
    colour.m_Components[3] = 6.0f;
    EXPECT_EQ(colour.GetMean(), 3.0f);
    CVec3Key vector;
    vector.m_Components[0] = 1.0f;
    vector.m_Components[1] = 2.0f;
    vector.m_Components[2] = 4.0f;
    // The compare is exact and tells the two ways apart: as floats, 7 / 3 rounds to 2.3333333 but
    // the product rounds to 2.3333335.
    EXPECT_EQ(vector.GetMean(), 7.0f * 0.33333334f); // the float third, not a division
    CVec2Key flat;
    flat.m_Components[0] = 1.0f;
    flat.m_Components[1] = 4.0f;
    EXPECT_EQ(flat.GetMean(), 2.5f);
    CScalarKey one;
    one.m_Components[0] = -7.0f;
    EXPECT_EQ(one.GetMean(), -7.0f);
}

// Index -1 appends, so the keys stand in the order of the list. Nothing here sorts them, and
// callers pass times that do not descend.
CKeyTrack& TrackAt(CKeyTrack& track, std::initializer_list<float> times)
{
    for (const float time : times)
        track.InsertKey(-1)->m_Time = time;
    return track;
}

// An index of -1 means no such key. At 2.5 the keys at 2 and 3 are equally far and the earlier
// wins. Before and after are strict: with two keys at 2, a search at 2 finds neither a key before
// nor one after.
TEST(KeyChannelTest, SearchesFindTheExactKeyFirstAndTheEarlierOnATie)
{
    const struct
    {
        std::initializer_list<float> times;
        float time;
        int32_t nearest;
        int32_t before;
        int32_t after;
    } cases[] = {
        {{2.0f, 3.0f}, 2.5f, 0, 0, 1},
        {{2.0f, 2.5f, 3.0f}, 2.5f, 1, 0, 2},
        {{2.0f, 3.0f}, 9.0f, 1, 1, -1},
        {{2.0f, 3.0f}, -9.0f, 0, -1, 0},
        {{2.0f, 2.0f}, 2.0f, 0, -1, -1},
        {{}, 1.0f, -1, -1, -1},
        // Only the exact pass finds a key at infinity: its distance is no number.
        {{1.0f, std::numeric_limits<float>::infinity()}, std::numeric_limits<float>::infinity(), 1, 0, -1},
    };
    for (const auto& c : cases)
    {
        CFloatKeyTrack track;
        TrackAt(track, c.times);
        EXPECT_EQ(track.FindNearestKeyIndex(c.time), c.nearest) << c.time;
        // On the empty track the index is -1, for which GetAt gives null, so the pointer search
        // must give null too.
        EXPECT_EQ(track.FindNearestKey(c.time), track.GetAt(c.nearest));
        EXPECT_EQ(track.LastKeyBefore(c.time), c.before) << c.time;
        EXPECT_EQ(track.FirstKeyAfter(c.time), c.after) << c.time;
    }
}

TEST(KeyChannelTest, InsertionPlacesKeysAndAnIndexPastTheEndAppends)
{
    CVec2KeyTrack track;
    TrackAt(track, {1.0f, 3.0f});
    // The track goes from 1, 3 to 1, 2, 3, then 0, 1, 2, 3, and index 40 appends the 4. Each time
    // then equals its index, which the loop below relies on.
    track.InsertKey(1)->m_Time = 2.0f;
    track.InsertKey(0)->m_Time = 0.0f;
    track.InsertKey(40)->m_Time = 4.0f;
    ASSERT_EQ(track.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(track.GetAt(i)->m_Time, float(i));
    EXPECT_EQ(track.GetAt(5), nullptr);
    EXPECT_EQ(track.GetAt(-1), nullptr);
    track.RemoveKey(2);
    // Four keys are left by now, so index 9 must remove nothing.
    track.RemoveKey(9);
    ASSERT_EQ(track.GetCount(), 4);
    EXPECT_EQ(track.GetAt(2)->m_Time, 3.0f);
    EXPECT_EQ(track.GetAt(0)->GetComponentCount(), 2);
}

// Times outside the points hold the end value, and no points give 0. Two points are joined by a
// line: time 2.5 is three quarters of the way from 1 to 3, giving 17.5. With three, time 0.5 gives
// 0.625 where a line would give 0.5; this fits slopes of 1 at the first point and 0 at the middle
// one, 0.5 + (1 - 0) / 8.
TEST(KeyChannelTest, TheCurveIsLinearBetweenTwoAndHermiteBeyond)
{
    const tKeyPoint two[] = {{1.0f, 10.0f}, {3.0f, 20.0f}};
    const tKeyPoint three[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}};
    // Two points at one time leave a span of zero to divide by. The first value, 4, is expected
    // before, at and after that time.
    const tKeyPoint stacked[] = {{1.0f, 4.0f}, {1.0f, 8.0f}};
    const struct
    {
        // The spans only view the arrays above, which therefore have to outlive the table.
        std::span<const tKeyPoint> points;
        float time;
        float value;
    } cases[] = {
        {{}, 5.0f, 0.0f},
        {std::span(two, 1), 0.0f, 10.0f},
        {std::span(two, 1), 9.0f, 10.0f},
        {two, 2.0f, 15.0f},
        {two, 2.5f, 17.5f},
        {two, -4.0f, 10.0f},
        {two, 30.0f, 20.0f},
        {three, 0.5f, 0.625f},
        {three, 1.5f, 0.625f},
        {three, 1.0f, 1.0f},
        {three, 3.0f, 0.0f},
        {stacked, 1.0f, 4.0f},
        {stacked, 2.0f, 4.0f},
        {stacked, 0.5f, 4.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvaluateKeyCurve(c.points, c.time), c.value) << c.points.size() << " at " << c.time;
}
} // namespace
