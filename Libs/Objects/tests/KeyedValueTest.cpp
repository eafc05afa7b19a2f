/*
 * Exercises keyed values, lists of frame and value pairs, in two ways: on their way through the
 * archive's text form, and under the samplers that turn a list and a frame into one value. For the
 * first, a small class exposes one member of each tested kind through its descriptor; objects of
 * it are written to text and read back, or filled from handwritten sections. Reading replaces the
 * keys and sorts them by frame. The sampler tests append keys directly, without that sorting, so
 * they list their frames in ascending order themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ArchiveTestSupport.h"
#include "InfTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"

using ArchiveTest::Crlf;
using ArchiveTest::WriteText;
using InfTest::Std;

namespace
{
// One keyed property of each kind the tests store.
class cArcCurves : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcCurves)

    cKeyedFloat* GetHeat() { return &Heat; }
    // Colours are packed with alpha in the highest byte, then red, green and blue, so 0xFFFF0000
    // is opaque red.
    cKeyedArgb* GetGlow() { return &Glow; }
    cKeyedBool* GetOn() { return &On; }
    cKeyedVec3* GetPath() { return &Path; }
    // The float colour is initialised blue first, while its text form starts with red; the round
    // trip below uses a different number per channel so that a swap would show.
    cKeyedArgbF* GetShade() { return &Shade; }

    // The strings are the names that sections in the text refer to, as in "[Heat+ cKeyedFloat]".
    // Each accessor returns the address of the member, so reading fills the object in place.
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitKeyedFloat<&cArcCurves::GetHeat>("Heat"));
        d.AddProperty(cProperty::InitKeyedArgb<&cArcCurves::GetGlow>("Glow"));
        d.AddProperty(cProperty::InitKeyedBool<&cArcCurves::GetOn>("On"));
        d.AddProperty(cProperty::InitKeyedVec3<&cArcCurves::GetPath>("Path"));
        d.AddProperty(cProperty::InitKeyedArgbF<&cArcCurves::GetShade>("Shade"));
    }

    cKeyedFloat Heat;
    cKeyedArgb Glow;
    cKeyedBool On;
    cKeyedVec3 Path;
    cKeyedArgbF Shade;
};
} // namespace

// The unnamed namespace is closed around this macro and reopened after it; cArcCurves can still be
// named here because an unnamed namespace is visible throughout its own translation unit.
QV_DEFINE_DESCRIPTOR(cArcCurves, cObject, Creatable, &cArcCurves::DescribeClass)

namespace
{
// Appends at the end without sorting and leaves the ranges alone. T is deduced from both arguments
// and must agree, so a float list needs 1.0f and a packed colour an unsigned literal such as
// 0xFFFF0000u.
template <typename T>
void AddKey(tKeyedValue<T>& keyed, float frame, const T& value)
{
    keyed.Keys.Add(tKeyFrame<T>{frame, value});
}

// Takes a new archive for each call, so no archive state passes from one read to the next.
void ReadInto(const std::string& text, cObject* object)
{
    cInfArchive archive;
    ArchiveTest::ReadInto(archive, text, object);
}

TEST(KeyedValue, WritesKeysAndRangesAndReadsThemBack)
{
    cArcCurves curves;
    AddKey(curves.Heat, 0.0f, 1.0f);
    AddKey(curves.Heat, 50.0f, 3.0f);
    AddKey(curves.Heat, 100.0f, 2.0f);
    AddKey(curves.Glow, 10.0f, 0xFFFF0000u); // opaque red
    AddKey(curves.On, 5.0f, true);
    AddKey(curves.Path, 1.0f, tVec3(1.0f, 2.0f, 3.0f));
    AddKey(curves.Shade, 2.0f, tColorF{0.25f, 0.5f, 1.0f, 0.75f}); // blue, green, red, alpha
    // The only range set by hand; the other three in the expected text, 0, 100 and 0, are what a
    // new keyed value holds.
    curves.Heat.SetMaxValueRange(40.0f);

    const std::string text = WriteText(&curves);
    // Each key is written as its frame followed by its value, and the ranges come after the keys.
    EXPECT_NE(text.find(Crlf("\t[Heat+ cKeyedFloat]\n"
                             "\t{\n"
                             "\t\tkey = 0, 1\n"
                             "\t\tkey = 50, 3\n"
                             "\t\tkey = 100, 2\n"
                             "\t\tMinFrameRange = 0\n"
                             "\t\tMaxFrameRange = 100\n"
                             "\t\tMinValueRange = 0\n"
                             "\t\tMaxValueRange = 40\n")),
              std::string::npos)
        << text;
    // A colour is one quoted value in the order red, green, blue, alpha, so its commas do not
    // split it into several values.
    EXPECT_NE(text.find(Crlf("\t[Glow+ cKeyedArgb]\n\t{\n\t\tkey = 10, \"255,0,0,255\"\n")), std::string::npos) << text;
    EXPECT_NE(text.find(Crlf("\t[On+ cKeyedBool]\n\t{\n\t\tkey = 5, 1\n")), std::string::npos) << text;
    // The first 1 is the frame; the vector's three components follow as separate values.
    EXPECT_NE(text.find(Crlf("\t\tkey = 1, 1, 2, 3\n")), std::string::npos) << text;
    EXPECT_NE(text.find(Crlf("\t\tkey = 2, \"1.000000,0.500000,0.250000,0.750000\"\n")), std::string::npos) << text;

    cArcCurves copy;
    ReadInto(text, &copy);
    // The counts are asserted before indexing, so a failed read ends the test instead of reaching
    // past the end of an array.
    ASSERT_EQ(copy.Heat.Keys.GetCount(), 3);
    EXPECT_EQ(copy.Heat.Keys[1].Frame, 50.0f);
    EXPECT_EQ(copy.Heat.Keys[1].Value, 3.0f);
    EXPECT_EQ(copy.Heat.MaxValueRange, 40.0f);
    ASSERT_EQ(copy.Glow.Keys.GetCount(), 1);
    EXPECT_EQ(copy.Glow.Keys[0].Value, 0xFFFF0000u);
    ASSERT_EQ(copy.On.Keys.GetCount(), 1);
    EXPECT_TRUE(copy.On.Keys[0].Value);
    ASSERT_EQ(copy.Path.Keys.GetCount(), 1);
    EXPECT_EQ(copy.Path.Keys[0].Value, tVec3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(copy.Shade.Keys.GetCount(), 1);
    EXPECT_EQ(copy.Shade.Keys[0].Value.r, 1.0f);
    EXPECT_EQ(copy.Shade.Keys[0].Value.b, 0.25f);
}

TEST(KeyedValue, ReadingEmptiesTheKeysSortsThemAndClampsRanges)
{
    cArcCurves curves;
    // Set before reading so that the 7 given for the maximum in the text has a limit to run into.
    curves.Heat.SetMaxValueLimit(1.0f);
    // A key that is not in the text; it must be gone after reading.
    AddKey(curves.Heat, 7.0f, 7.0f);
    // The section headers vary on purpose: another keyed class for Heat, a space before the '+'
    // for Glow and no class at all for On. All three still reach their property.
    const std::string text = "[: cArcCurves]\n{\n"
                             "[Heat+ cKeyedInt] { key = 50, 1\nKEY = 9, 9\nkey = 0, 2\nkey = 100\nkey = 50, 3\n"
                             "MinFrameRange = -5\nmaxvaluerange = 7\n}\n"
                             "[Glow + cKeyedArgb] { key = 10, \"255,0,0\"\n}\n"
                             "[On+] { key = 1, 2\nkey = 2, 0\n}\n"
                             "[Path+ cKeyedVec3] { key = 3, 1\n}\n"
                             "}\n";
    ReadInto(text, &curves);
    ReadInto(text, &curves); // twice: the keys once
    // The kind decides, not the class text; "KEY" is not a key; a short key reads 0; the keys in frame
    // order, equal frames as the file has them.
    ASSERT_EQ(curves.Heat.Keys.GetCount(), 4);
    // The entries come as frames 50, 0, 100, 50 and end as 0, 50, 50, 100 with the values 2, 1, 3,
    // 0. The two keys at 50 keep their order, 1 before 3, so the sort has to be stable.
    EXPECT_EQ(curves.Heat.Keys[0].Frame, 0.0f);
    EXPECT_EQ(curves.Heat.Keys[0].Value, 2);
    EXPECT_EQ(curves.Heat.Keys[1].Value, 1);
    EXPECT_EQ(curves.Heat.Keys[2].Value, 3);
    EXPECT_EQ(curves.Heat.Keys[3].Frame, 100.0f);
    EXPECT_EQ(curves.Heat.Keys[3].Value, 0);
    // The -5 in the text does not get through, and the 7 is cut to the limit of 1 set above.
    EXPECT_EQ(curves.Heat.MinFrameRange, 0.0f);
    EXPECT_EQ(curves.Heat.MaxValueRange, 1.0f);
    EXPECT_EQ(curves.Heat.MaxFrameRange, 100.0f); // no entry: unchanged
    ASSERT_EQ(curves.Glow.Keys.GetCount(), 1);
    EXPECT_EQ(curves.Glow.Keys[0].Value, 0xFFFF0000u); // the missing alpha is 255
    ASSERT_EQ(curves.On.Keys.GetCount(), 2);
    // Any number other than zero counts as true, here 2.
    EXPECT_TRUE(curves.On.Keys[0].Value);
    EXPECT_FALSE(curves.On.Keys[1].Value);
    ASSERT_EQ(curves.Path.Keys.GetCount(), 1);
    // The entry gives only frame 3 and x = 1; the missing y and z read as 0.
    EXPECT_EQ(curves.Path.Keys[0].Value, tVec3(1.0f, 0.0f, 0.0f));
}

TEST(KeyedValue, SamplersFollowTheKeys)
{
    tArray<tKeyFrame<float>> keys;
    // Without keys the samplers return the zero value of their type instead of touching the array.
    EXPECT_EQ(EvaluateFloatLinear(keys, 3.0f), 0.0f);
    EXPECT_EQ(EvaluateFloatCurve(keys, 3.0f), 0.0f);
    EXPECT_EQ(EvaluateVec2Curve(tArray<tKeyFrame<tVec2>>(), 3.0f), tVec2());

    keys.Add(tKeyFrame<float>{4.0f, 6.0f});
    // A single key gives its value before, at and after its own frame.
    for (float frame : {-10.0f, 4.0f, 50.0f})
    {
        EXPECT_EQ(EvaluateFloatLinear(keys, frame), 6.0f);
        EXPECT_EQ(EvaluateFloatCurve(keys, frame), 6.0f);
    }

    // With two keys both tangents equal the segment's own rise, so the curve falls together with
    // the straight line: at frame 5 it is 0.5 * 10 + 0.125 * 10 - 0.125 * 10 = 5. Outside the keys
    // the nearest end value holds.
    keys[0] = tKeyFrame<float>{0.0f, 0.0f};
    keys.Add(tKeyFrame<float>{10.0f, 10.0f});
    struct Case
    {
        float frame;
        float expected;
    };
    for (const Case& c : {Case{5.0f, 5.0f}, Case{20.0f, 10.0f}, Case{-3.0f, 0.0f}})
    {
        EXPECT_FLOAT_EQ(EvaluateFloatLinear(keys, c.frame), c.expected) << c.frame;
        EXPECT_FLOAT_EQ(EvaluateFloatCurve(keys, c.frame), c.expected) << c.frame;
    }

    // Four keys: the curve passes through every key and bends between them.
    keys.Add(tKeyFrame<float>{20.0f, 0.0f});
    // The keys now rise by 10, fall by 10 and stay level. An inner tangent is the mean of the
    // slopes on both sides: (10 - 10) / 2 = 0 at frame 10 and (-10 + 0) / 2 = -5 at frame 20.
    keys.Add(tKeyFrame<float>{30.0f, 0.0f});
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(keys, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(keys, 30.0f), 0.0f);
    // Halfway from 10 to 0, the tangents 0 and -5: 0.5 * 10 - 0.125 * -5.
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(keys, 15.0f), 5.625f);
    // The linear sampler looks only at the two keys around the frame, so the level stretch after
    // frame 20 does not change its result.
    EXPECT_FLOAT_EQ(EvaluateFloatLinear(keys, 15.0f), 5.0f);

    tArray<tKeyFrame<tVec2>> path;
    path.Add(tKeyFrame<tVec2>{0.0f, tVec2(0.0f, 4.0f)});
    path.Add(tKeyFrame<tVec2>{10.0f, tVec2(10.0f, 0.0f)});
    // Each component is interpolated on its own: x goes from 0 to 10 and y from 4 to 0.
    EXPECT_EQ(EvaluateVec2Curve(path, 5.0f), tVec2(5.0f, 2.0f));

    // Two keys at one frame: the earlier key's value.
    tArray<tKeyFrame<float>> same;
    // The segment has no length, so a fraction of the way through it would mean dividing by zero.
    // Frame 5 lies past both keys and still gives 1, not the 2 of the last key.
    same.Add(tKeyFrame<float>{1.0f, 1.0f});
    same.Add(tKeyFrame<float>{1.0f, 2.0f});
    EXPECT_EQ(EvaluateFloatLinear(same, 1.0f), 1.0f);
    EXPECT_EQ(EvaluateFloatCurve(same, 5.0f), 1.0f);
}

// Keys unevenly spaced: each tangent is its neighbour's slope scaled to the segment's length before it
// is averaged with the segment's own rise. Keys (0, 0), (1, 1), (3, 5): on the first segment the far
// tangent is (4 x 1 / 2 + 1) / 2 = 1.5, on the second the near one (1 x 2 / 1 + 4) / 2 = 3.
TEST(KeyedValue, TangentsAreScaledByTheSpacingOfTheNeighbouringKeys)
{
    tArray<tKeyFrame<float>> keys;
    keys.Add(tKeyFrame<float>{0.0f, 0.0f});
    keys.Add(tKeyFrame<float>{1.0f, 1.0f});
    keys.Add(tKeyFrame<float>{3.0f, 5.0f});
    // At the middle of a segment the weights are 0.5 and 0.5 for the values, 0.125 and -0.125 for
    // the tangents. The first row comes to 0.5 + 0.125 - 0.1875 = 0.4375, the second to 0.5 + 2.5
    // + 0.375 - 0.5 = 2.875. The outermost tangents, 1 and 4, are the plain rise of their segment,
    // as there is no neighbour beyond.
    const struct
    {
        float frame;
        float expected; // h00 y1 + h01 y2 + h10 m1 + h11 m2 at the segment's middle
    } cases[] = {
        {0.5f, 0.5f * 0.0f + 0.5f * 1.0f + 0.125f * 1.0f - 0.125f * 1.5f},
        {2.0f, 0.5f * 1.0f + 0.5f * 5.0f + 0.125f * 3.0f - 0.125f * 4.0f},
        {1.0f, 1.0f},
        {3.0f, 5.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvaluateFloatCurve(keys, c.frame), c.expected) << c.frame;
}

TEST(KeyedValue, RangeSettersClampToTheLimitsAndLimitSettersDoNot)
{
    cKeyedFloat keyed;
    keyed.SetMinFrameLimit(10.0f);
    EXPECT_EQ(keyed.MinFrameRange, 0.0f); // limits do not re-clamp
    // The limit takes effect only now, when a range is set: 5 is raised to 10.
    keyed.SetMinFrameRange(5.0f);
    EXPECT_EQ(keyed.MinFrameRange, 10.0f);
    keyed.SetMaxValueLimit(1.0f);
    keyed.SetMaxValueRange(7.0f);
    EXPECT_EQ(keyed.MaxValueRange, 1.0f);
    // Accepted although the maximum is 1 at this point, so a reader of the ranges cannot count on
    // minimum <= maximum.
    keyed.SetMinValueRange(50.0f); // nothing orders minimum against maximum
    EXPECT_EQ(keyed.MinValueRange, 50.0f);
    EXPECT_EQ(*keyed.GetMaxValueLimit(), 1.0f);
}
} // namespace

TEST(KeyedValue, ColoursBlendByTheTruncatedFractionOfTheWay)
{
    cKeyedArgb colours;
    EXPECT_EQ(EvaluateColorCurve(colours.Keys, 5.0f), 0xFFFFFFFFu); // no keys: opaque white
    // Halfway, the fraction is 128 of 256 and each channel is blended separately: 0xFF gives 255 *
    // 128 >> 8 = 127 (0x7F), 0x80 gives 0x40 and 0x40 gives 0x20.
    colours.Keys.Add({10.0f, 0x00000000u});
    colours.Keys.Add({20.0f, 0xFF8040FFu});
    struct Case
    {
        float frame;
        uint32_t colour;
    };
    const Case cases[] = {
        {0.0f, 0x00000000u},  // before the keys: the first
        {15.0f, 0x7F40207Fu}, // halfway: (b - a) x 128 >> 8
        {30.0f, 0xFF8040FFu}, // beyond: the last
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateColorCurve(colours.Keys, c.frame), c.colour) << c.frame;
    // Falling channels round towards the earlier key's side as the shift does.
    cKeyedArgb falling;
    // The difference is negative here: -255 * 128 = -32640, and shifting right by 8 rounds down to
    // -128, so 255 - 128 = 127 (0x7F). Rounding towards zero would give 0x80.
    falling.Keys.Add({0.0f, 0x000000FFu});
    falling.Keys.Add({100.0f, 0x00000000u});
    EXPECT_EQ(EvaluateColorCurve(falling.Keys, 50.0f), 0x0000007Fu);
}

TEST(KeyedValue, VectorsAndSwitchesFollowTheirKeys)
{
    cKeyedVec3 points;
    EXPECT_EQ(EvaluateVec3Curve(points.Keys, 1.0f), tVec3(0.0f, 0.0f, 0.0f));
    points.Keys.Add({0.0f, tVec3(0.0f, 10.0f, -2.0f)});
    points.Keys.Add({100.0f, tVec3(10.0f, 0.0f, 2.0f)});
    // Frame 50 is midway between the two keys, so each component is the mean of its ends, with z
    // crossing from -2 to 2 at 0.
    const tVec3 half = EvaluateVec3Curve(points.Keys, 50.0f);
    EXPECT_FLOAT_EQ(half.x, 5.0f);
    EXPECT_FLOAT_EQ(half.y, 5.0f);
    EXPECT_FLOAT_EQ(half.z, 0.0f);
    EXPECT_EQ(EvaluateVec3Curve(points.Keys, 200.0f), tVec3(10.0f, 0.0f, 2.0f));

    cKeyedBool on;
    EXPECT_FALSE(EvaluateKeyedBool(on.Keys, 0.0f));
    on.Keys.Add({0.0f, true});
    EXPECT_TRUE(EvaluateKeyedBool(on.Keys, 90.0f));
    // A switch takes the value of the next key ahead, not of the last one passed: once this key
    // exists, frame 30 reads off even though the key at 0 says on.
    on.Keys.Add({50.0f, false});
    EXPECT_FALSE(EvaluateKeyedBool(on.Keys, 30.0f)); // the first key beyond 30 says off
    EXPECT_FALSE(EvaluateKeyedBool(on.Keys, 60.0f)); // beyond every key: the last
}

TEST(KeyedValue, KeysWhoseFrameIsNoNumberAreLeftOut)
{
    cArcCurves curves;
    cInfFile file;
    // The section is built in memory, which puts the exact float values, NAN and INFINITY
    // included, into the entries without going through text.
    cInfSection* section = file.GetRoot().AddSection(cString("Heat+ cKeyedInt"), &file);
    // NAN compares false with every number, so a sort by frame could not place it. Infinity is
    // dropped as well, and the remaining 20 and 10 must come out in ascending order.
    for (float frame : {20.0f, NAN, 10.0f, INFINITY})
    {
        cInfEntry* entry = section->AddEntry(cString("key"));
        entry->AddValue(frame);
        entry->AddValue(1.0f);
    }
    // Calls the reader of a single keyed property directly, with the descriptor's entry for Heat,
    // so no archive is involved.
    ReadKeyedProperty(*section, *cArcCurves::GetClassDescriptor()->FindProperty(cString("Heat")), &curves);
    ASSERT_EQ(curves.Heat.Keys.GetCount(), 2);
    EXPECT_EQ(curves.Heat.Keys[0].Frame, 10.0f);
    EXPECT_EQ(curves.Heat.Keys[1].Frame, 20.0f);
}
