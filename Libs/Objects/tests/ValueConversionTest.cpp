/*
 * Checks conversions between colours, vectors, rotations and their text, then ray and triangle
 * geometry and the writing of TGA rows. Results are compared with literals, several through case
 * tables that print the case's text or name on failure, so a new edge case is one more row. Inputs
 * lean towards the edges: missing, surplus, unreadable and out-of-range values. Packed colours
 * hold alpha in the top byte, then red, green and blue. The tests share no state.
 */
#include "Libs/Objects/ValueConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"

namespace {

// The length is passed along, so a zero character inside the string would be compared too instead
// of ending it.
std::string Text(const cString& s) { return std::string(s.GetText(), static_cast<size_t>(s.GetLength())); }

TEST(ValueConversion, ColorConversions) {
    // The channels are listed blue, green, red, alpha, lowest byte first. Each is clamped and then
    // cut, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(ColorFloatToBytes({-0.5f, 0.5f, 1.0f, 2.0f}), 0xFFFF7F00u);  // bytes 0, 127, 255, 255
    // NaN becomes 0, huge values end at 255 or 0, and 0.999 * 255 = 254.7 is cut to 0xFE.
    EXPECT_EQ(ColorFloatToBytes({NAN, 1e30f, -1e30f, 0.999f}), 0xFE00FF00u);
    const tColorF f = ColorBytesToFloat(0x80FF0033u);
    EXPECT_FLOAT_EQ(f.b, 0x33 / 255.0f);
    EXPECT_EQ(f.g, 0.0f);
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.a, 128 / 255.0f);
    EXPECT_EQ(ColorSwapRedBlue(0x11223344u), 0x11443322u);
    EXPECT_EQ(Text(ColorToText(0x80FF0033u)), "255,0,51,128");
}

TEST(ValueConversion, ParseColorCases) {
    struct Case {
        const char* text;
        uint32_t color;
    };
    // The text lists red, green, blue, alpha. A missing channel is 255 but an unreadable one is 0.
    // A number keeps its low byte, so 300 gives 44 (0x2C) and -1 gives 255. Spaces and a plus sign
    // are accepted, and a fifth number is ignored.
    const Case cases[] = {
        {"10,20", 0xFF0A14FFu},       {"300", 0xFF2CFFFFu},        {"1,2,3,4", 0x04010203u},
        {"", 0xFFFFFFFFu},            {" -1, +2 ,x,4,99", 0x04FF0200u}, {"99999999999", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColor(c.text), c.color) << c.text;
    }
    const tColorF f = ParseFloatColor("0.5,0.25");
    EXPECT_EQ(f.r, 0.5f);
    EXPECT_EQ(f.g, 0.25f);
    EXPECT_EQ(f.b, 1.0f);
    EXPECT_EQ(f.a, 1.0f);
}

TEST(ValueConversion, ColorTextRoundTripsEveryChannelValue) {
    for (uint32_t v = 0; v < 256; ++v) {
        // The first pattern runs every value through alpha and blue, the second through red and,
        // in reverse, green; the third changes all four channels together.
        for (const uint32_t color : {v << 24 | v, v << 16 | (255 - v) << 8, 0x12345678u ^ (v * 0x01010101u)}) {
            EXPECT_EQ(ParseColor(ColorToText(color)), color);
        }
    }
}

TEST(ValueConversion, EntryColorAndVectors) {
    cInfEntry none("Color");
    EXPECT_EQ(GetEntryColor(none), 0xFFFFFFFFu);
    cInfEntry two("Color");
    two.AddValue(10.9f);
    two.AddValue(-1.0f);
    // 10.9 is cut to 10 and -1 becomes 255; blue and alpha have no value yet and default to 255.
    EXPECT_EQ(GetEntryColor(two), 0xFF0AFFFFu);
    two.AddValue(300.0f);
    two.AddValue(7.0f);
    EXPECT_EQ(GetEntryColor(two), 0x070AFF2Cu);

    cInfEntry pos("Pos");
    pos.AddValue(1.5f);
    pos.AddValue(-2.0f);
    EXPECT_EQ(GetEntryVec2(pos), tVec2(1.5f, -2.0f));
    EXPECT_EQ(GetEntryVec3(pos), tVec3(1.5f, -2.0f, 0.0f));  // past the values: 0
    pos.AddValue(3.0f);
    pos.AddValue(4.0f);
    EXPECT_EQ(GetEntryVec4(pos), tVec4(1.5f, -2.0f, 3.0f, 4.0f));
}

TEST(ValueConversion, VectorAndQuatText) {
    EXPECT_EQ(Text(Vec3ToText({1.0f, 0.5f, 0.0f})), "1,0.5,0");
    EXPECT_EQ(Text(Vec2ToText({-2.25f, 10.0f})), "-2.25,10");
    // Numbers are written without an exponent, and a tiny negative value keeps its sign although
    // its digits are gone.
    EXPECT_EQ(Text(Vec3ToText({0.1f, 1e10f, -1e-9f})), "0.1,10000000000,-0");
    EXPECT_EQ(ParseVec3("1,2"), tVec3(1, 2, 0));
    // The parser does accept an exponent, skips spaces and ignores a fourth number.
    EXPECT_EQ(ParseVec3(" 1.5 ,-2e1, 3, 9"), tVec3(1.5f, -20, 3));
    EXPECT_EQ(ParseVec2("x,4"), tVec2(0, 4));
    EXPECT_EQ(ParseVec2(""), tVec2(0, 0));

    // The text form is an axis and an angle in degrees; a rotation by 0 has its axis written as
    // zeros too.
    EXPECT_EQ(Text(QuatToText(tQuat::Identity)), "0,0,0,0");
    EXPECT_EQ(Text(QuatToText({0, 0, 0, 0})), "0,0,0,0");  // no NaN in stored text
    const tQuat q = ParseQuat("0,0,1,90");
    // Half of 90 degrees goes into the quaternion, and sin 45 = cos 45 = sqrt(0.5).
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-7f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-7f);
    EXPECT_EQ(Text(QuatToText({0, 0, 1, 0})), "0,0,1,180");
    // FromAxisAngle takes radians while the text holds degrees, so this round trip covers both
    // unit changes.
    const tQuat back = ParseQuat(QuatToText(tQuat::FromAxisAngle(0.6f, 0, -0.8f, 2.0f)));
    const tQuat want = tQuat::FromAxisAngle(0.6f, 0, -0.8f, 2.0f);
    EXPECT_NEAR(back.x, want.x, 1e-6f);
    EXPECT_NEAR(back.z, want.z, 1e-6f);
    EXPECT_NEAR(back.w, want.w, 1e-6f);
}

TEST(ValueConversion, RayBox) {
    const tVec3 low(0, 0, 0), high(2, 2, 2);
    struct Case {
        const char* name;
        tVec3 origin, direction;
        bool hits;
        tVec3 point;
    };
    // A start inside the box is a hit at the origin itself, even without a direction. The
    // direction's length does not limit the reach: the slanted ray meets z = 2 after 3 times its
    // direction, at y = 1 + 3 * 0.25 = 1.75.
    const Case cases[] = {
        {"starts inside", {1, 1, 1}, {5, 0, 0}, true, {1, 1, 1}},
        {"zero direction inside", {1, 1, 1}, {0, 0, 0}, true, {1, 1, 1}},
        {"zero direction outside", {-1, 1, 1}, {0, 0, 0}, false, {}},
        {"enters the x face", {-3, 1, 1}, {4, 0, 0}, true, {0, 1, 1}},
        {"enters the top at a slant", {1, 1, 5}, {0, 0.25f, -1}, true, {1, 1.75f, 2}},
        {"points away", {-3, 1, 1}, {-1, 0, 0}, false, {}},
        {"passes beside", {-3, 3, 1}, {1, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        tVec3 point(-9, -9, -9);
        EXPECT_EQ(RayBoxIntersect(c.origin, c.direction, low, high, point), c.hits) << c.name;
        EXPECT_EQ(RayHitsBox(c.origin, c.direction, low, high), c.hits) << c.name;
        if (c.hits) {
            EXPECT_NEAR(point.x, c.point.x, 1e-5f) << c.name;
            EXPECT_NEAR(point.y, c.point.y, 1e-5f) << c.name;
            EXPECT_NEAR(point.z, c.point.z, 1e-5f) << c.name;
        }
    }
}

TEST(ValueConversion, PlaneTriangles) {
    const tVec2 a[3] = {{0, 0}, {2, 0}, {0, 2}};
    const tVec2 sharesEdge[3] = {{2, 0}, {0, 2}, {2, 2}};
    // The x and y ranges of the two triangles overlap, so only the hypotenuse normal separates
    // them: x + y is at most 2 in the first and at least 3 here.
    const tVec2 gap[3] = {{2.5f, 0.5f}, {3, 3}, {0.5f, 2.5f}};  // beyond the hypotenuse
    const tVec2 inside[3] = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.8f}};
    const tVec2 touching[3] = {{2, 0}, {3, 0}, {3, 1}};  // one shared vertex
    const tVec2 clockwise[3] = {{0, 0}, {0, 2}, {2, 0}};
    struct Case {
        const char* name;
        const tVec2* b;
        bool intersect;
    };
    const Case cases[] = {{"shared edge", sharesEdge, true}, {"gap along the hypotenuse normal", gap, false},
                          {"one inside the other", inside, true}, {"touching at a vertex", touching, true},
                          {"the same triangle wound clockwise", clockwise, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(TrianglesIntersect2D(a, c.b), c.intersect) << c.name;
        // Swapping the arguments must not change the answer, whichever triangle supplies the
        // separating edge.
        EXPECT_EQ(TrianglesIntersect2D(c.b, a), c.intersect) << c.name;
    }
    // Swapping two vertices reverses the winding, so here both triangles are clockwise and still
    // have to be found apart.
    const tVec2 clockwiseGap[3] = {gap[0], gap[2], gap[1]};
    EXPECT_FALSE(TrianglesIntersect2D(clockwise, clockwiseGap));

    // The arguments are a point on a line and the line's normal. The triangle spans x from 0 to 2,
    // so it lies wholly behind a line at x = 3.
    EXPECT_EQ(TriangleWhichSide(a, {3, 0}, {1, 0}), -1);
    EXPECT_EQ(TriangleWhichSide(a, {-1, 0}, {1, 0}), 1);
    EXPECT_EQ(TriangleWhichSide(a, {1, 0}, {1, 0}), 0);  // crosses
    EXPECT_EQ(TriangleWhichSide(a, {2, 0}, {1, 0}), 0);  // touches a vertex

    EXPECT_EQ(TriangleVertex(a, 1), tVec2(2, 0));
    EXPECT_EQ(TriangleVertex(a, 3), tVec2(0, 0));
    EXPECT_EQ(TriangleVertex(a, -1), tVec2(0, 0));

    EXPECT_NEAR(TriangleArea2D(a), 2.0f, 1e-5f);
    const tVec2 line[3] = {{0, 0}, {1, 1}, {3, 3}};
    EXPECT_EQ(TriangleArea2D(line), 0.0f);
}

TEST(ValueConversion, TgaRowsBottomFirst) {
    Platform::TemporaryDirectory root;
    ASSERT_FALSE(root.GetPath().empty());
    const std::string path = root.GetPath() + "/map.tga";
    uint8_t header[kTgaHeaderSize] = {};
    header[2] = 2;
    header[12] = 2;   // width 2
    header[14] = 2;   // height 2
    header[16] = 24;  // 3 bytes a pixel
    // Two rows of two pixels: the 1s and 2s come first in memory, the 3s and 4s second.
    const uint8_t pixels[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    {
        cFile file(path.c_str(), cFile::kAccessWrite);
        WriteTgaHeader(file, header);
        EXPECT_TRUE(WriteTgaRows(file, pixels, sizeof(pixels), header));
        EXPECT_FALSE(WriteTgaRows(file, pixels, sizeof(pixels) - 1, header));  // too small: nothing
    }
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 18 header bytes and 2 * 2 * 3 pixel bytes; the refused second call added nothing.
    ASSERT_EQ(content.size(), 18u + 12u);
    EXPECT_EQ(content.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
    EXPECT_EQ(content.substr(18), std::string("\3\3\3\4\4\4\1\1\1\2\2\2"));
}

}  // namespace
