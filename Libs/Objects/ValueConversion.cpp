/*
 * Turns colours, vectors and rotations into text and back, tests rays against boxes and triangles
 * against each other, and writes image rows. The text readers run through ReadPieces, which
 * overwrites defaults set by its caller, so those defaults decide what a short text means. The
 * writers of vectors and rotations share JoinComponents. Colour words are taken apart by Channel
 * and put together with alpha in the top byte. No state is kept between calls.
 */
#include "Libs/Objects/ValueConversion.h"

#include <cmath>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/Tokenizer.h"
#include "Platform/System/LittleEndian.h"

namespace {

// The 32-bit float nearest to 1/255.
constexpr float kByteToUnit = 1.0f / 255.0f;

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

// Cuts each argument to its low 8 bits before shifting, so an oversized channel cannot spill into
// its neighbour: 300 becomes 44.
uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return (alpha & 0xFFu) << 24 | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

uint32_t FloatToByte(float f) {
    // The product is truncated later, not rounded: 0.5 gives 127.5 and so 127.
    const double c = f * 255.0;
    if (!(c > 0.0)) {
        return 0;  // negative, zero or NaN
    }
    // The upper bound is tested before the cast, because converting a double too large for
    // uint32_t is undefined. Infinity ends at 255 here.
    return c >= 255.0 ? 255u : static_cast<uint32_t>(c);
}

// The first count comma-separated pieces of text, each read by read(); pieces that are missing leave
// the value as it was.
template <typename T, typename Read>
void ReadPieces(const cString& text, T* values, int32_t count, Read read) {
    cTextTokenizer tokenizer(text, ",");
    cString piece;
    // The count is tested first, so no piece beyond it is fetched. With count 4 and the text
    // "10,20", values[2] and values[3] keep the caller's defaults.
    for (int32_t i = 0; i < count && tokenizer.NextToken(piece); ++i) {
        values[i] = read(piece.GetText());
    }
}

void ReadFloats(const cString& text, float* values, int32_t count) {
    ReadPieces(text, values, count, [](const char* piece) { return static_cast<float>(TextToFloat(piece)); });
}

// "%.7f" without trailing zeros, joined with ",".
cString JoinComponents(const float* values, int32_t count) {
    cString text;
    for (int32_t i = 0; i < count; ++i) {
        std::string fixed;
        AppendFixed(fixed, values[i], 7);
        if (i > 0) {
            text.AppendChar(',');
        }
        text.AppendString(StripTrailingZeros(cString(fixed.data(), static_cast<int32_t>(fixed.size()))));
    }
    return text;
}

}  // namespace

uint32_t ColorFloatToBytes(const tColorF& color) {
    return FloatToByte(color.a) << 24 | FloatToByte(color.r) << 16 | FloatToByte(color.g) << 8 |
           FloatToByte(color.b);
}

tColorF ColorBytesToFloat(uint32_t color) {
    // The braces fill the fields of tColorF in their declared order b, g, r, a, hence shifts 0, 8,
    // 16, 24. Reordering the struct would swap channels here without a compile error.
    return {static_cast<float>(Channel(color, 0)) * kByteToUnit, static_cast<float>(Channel(color, 8)) * kByteToUnit,
            static_cast<float>(Channel(color, 16)) * kByteToUnit, static_cast<float>(Channel(color, 24)) * kByteToUnit};
}

// Bits 0-7 and 16-23 change places while green and alpha stay: 0xFF112233 becomes 0xFF332211. A
// second call restores the word.
uint32_t ColorSwapRedBlue(uint32_t color) {
    return Channel(color, 24) << 24 | Channel(color, 0) << 16 | Channel(color, 8) << 8 | Channel(color, 16);
}

cString ColorToText(uint32_t color) {
    cString text;
    // Same order as ParseColor reads: 0x80FF0000 gives "255,0,0,128".
    text.Format("%u,%u,%u,%u", Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
    return text;
}

uint32_t ParseColor(const cString& text) {
    // Text without any piece gives opaque white. Channels read as 300, -1 and 0 end as 44, 255 and
    // 0, and with the default alpha the word is 0xFF2CFF00.
    int32_t channels[4] = {255, 255, 255, 255};
    ReadPieces(text, channels, 4, TextToInt);
    return MakeColor(static_cast<uint32_t>(channels[0]), static_cast<uint32_t>(channels[1]),
                     static_cast<uint32_t>(channels[2]), static_cast<uint32_t>(channels[3]));
}

tColorF ParseFloatColor(const cString& text) {
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ReadFloats(text, channels, 4);
    // The text has red first but the struct has blue first, so indices 2 and 0 trade places.
    // Nothing is clamped at this point.
    return {channels[2], channels[1], channels[0], channels[3]};
}

uint32_t GetEntryColor(const cInfEntry& entry) {
    uint32_t channels[4] = {255, 255, 255, 255};
    for (int32_t i = 0; i < 4 && i < entry.GetValueCount(); ++i) {
        channels[i] = static_cast<uint32_t>(entry.GetValueAsInt(i));
    }
    return MakeColor(channels[0], channels[1], channels[2], channels[3]);
}

tVec2 ParseVec2(const cString& text) {
    float v[2] = {};
    ReadFloats(text, v, 2);
    return {v[0], v[1]};
}

tVec3 ParseVec3(const cString& text) {
    float v[3] = {};
    ReadFloats(text, v, 3);
    return {v[0], v[1], v[2]};
}

cString Vec2ToText(const tVec2& v) {
    const float values[2] = {v.x, v.y};
    return JoinComponents(values, 2);
}

cString Vec3ToText(const tVec3& v) {
    const float values[3] = {v.x, v.y, v.z};
    return JoinComponents(values, 3);
}

tQuat ParseQuat(const cString& text) {
    float v[4] = {};
    ReadFloats(text, v, 4);
    // A quaternion holds the sine and cosine of half the angle: "0,0,1,90" gives about 0, 0,
    // 0.7071, 0.7071. Empty text leaves angle 0 and so the identity.
    const double h = v[3] * kDegToRad * 0.5;
    const double s = std::sin(h);
    return {static_cast<float>(v[0] * s), static_cast<float>(v[1] * s), static_cast<float>(v[2] * s),
            static_cast<float>(std::cos(h))};
}

cString QuatToText(const tQuat& q) {
    const tVec4 axisAngle = tQuat::ToAxisAngle(q);
    const float values[4] = {axisAngle.x, axisAngle.y, axisAngle.z, static_cast<float>(axisAngle.w / kDegToRad)};
    return JoinComponents(values, 4);
}

tVec2 GetEntryVec2(const cInfEntry& entry) { return {entry.GetNumber(0), entry.GetNumber(1)}; }

tVec3 GetEntryVec3(const cInfEntry& entry) {
    return {entry.GetNumber(0), entry.GetNumber(1), entry.GetNumber(2)};
}

tVec4 GetEntryVec4(const cInfEntry& entry) {
    return {entry.GetNumber(0), entry.GetNumber(1), entry.GetNumber(2), entry.GetNumber(3)};
}

// Finds, for each axis on which the origin lies outside the box, the nearer face, then the
// distance to that face's plane, and checks the hit on the farthest of them. From (-2, 0.5, 0.5)
// along +x to the box 0 .. 1 the distances are 2, -1, -1 and the hit is (0, 0.5, 0.5). The output
// point is written only when the result is true.
bool RayBoxIntersect(const tVec3& origin, const tVec3& direction, const tVec3& boxMin, const tVec3& boxMax,
                     tVec3& point) {
    const tVec3 d = direction.Normalized();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float low[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float high[3] = {boxMax.x, boxMax.y, boxMax.z};
    float candidate[3] = {};
    bool middle[3] = {};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (o[i] < low[i]) {
            candidate[i] = low[i];
            inside = false;
        } else if (o[i] > high[i]) {
            candidate[i] = high[i];
            inside = false;
        } else {
            middle[i] = true;
        }
    }
    if (inside) {
        point = origin;
        return true;
    }
    float t[3];
    for (int i = 0; i < 3; ++i) {
        // -1 marks an axis without a usable plane: the origin is within the box's range there, or
        // the ray runs parallel to the face and would divide by zero.
        t[i] = !middle[i] && dir[i] != 0.0f ? (candidate[i] - o[i]) / dir[i] : -1.0f;
    }
    // The ray is inside the box only once it has passed the last of the near planes, so the
    // largest distance counts.
    int plane = 0;
    for (int i = 1; i < 3; ++i) {
        if (t[i] > t[plane]) {
            plane = i;
        }
    }
    if (t[plane] < 0.0f) {
        return false;
    }
    float hit[3];
    for (int i = 0; i < 3; ++i) {
        if (i == plane) {
            // Copied rather than computed, so the point lies exactly on the face, free of
            // rounding.
            hit[i] = candidate[i];
            continue;
        }
        hit[i] = o[i] + t[plane] * dir[i];
        // Also rejects a ray that is outside on one axis and parallel to it, since its coordinate
        // there never changes.
        if (hit[i] < low[i] || hit[i] > high[i]) {
            return false;
        }
    }
    point = tVec3(hit[0], hit[1], hit[2]);
    return true;
}

bool RayHitsBox(const tVec3& origin, const tVec3& direction, const tVec3& boxMin, const tVec3& boxMax) {
    tVec3 scratch;
    return RayBoxIntersect(origin, direction, boxMin, boxMax, scratch);
}

tVec2 TriangleVertex(const tVec2 triangle[3], int32_t index) {
    return index >= 0 && index < 3 ? triangle[index] : tVec2::Zero;
}

int32_t TriangleWhichSide(const tVec2 triangle[3], const tVec2& p, const tVec2& d) {
    int32_t positive = 0, negative = 0, zero = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const float s = (triangle[i].x - p.x) * d.x + (triangle[i].y - p.y) * d.y;
        if (s > 0.0f) {
            ++positive;
        } else if (s < 0.0f) {
            ++negative;
        } else {
            ++zero;
        }
        // Vertices on both sides mean the line crosses the triangle, whatever the remaining ones
        // do.
        if (positive > 0 && negative > 0) {
            return 0;
        }
    }
    if (zero > 0) {
        return 0;
    }
    return positive > 0 ? 1 : -1;
}

namespace {

// Whether some edge normal of a separates b from it. The normals are turned outwards by the third
// vertex, so that clockwise triangles are tested as counter-clockwise ones are.
bool EdgeSeparates(const tVec2 a[3], const tVec2 b[3]) {
    static constexpr int kPrevious[3] = {2, 0, 1};
    static constexpr int kOther[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        const tVec2& from = a[kPrevious[i]];
        // The edge turned by a right angle. For the edge (0,0) to (1,0) this is (0,-1), which
        // already points away from a third vertex at (0,1).
        tVec2 d(a[i].y - from.y, from.x - a[i].x);
        if ((a[kOther[i]] - from).Dot(d) > 0.0f) {
            d = -d;
        }
        // Only a strict 1 separates; a touching vertex gives 0. An edge of length zero has a zero
        // normal, gives 0 too and never separates.
        if (TriangleWhichSide(b, from, d) == 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Both calls are needed, because the separating edge may belong to either triangle.
bool TrianglesIntersect2D(const tVec2 a[3], const tVec2 b[3]) { return !EdgeSeparates(a, b) && !EdgeSeparates(b, a); }

float TriangleArea2D(const tVec2 triangle[3]) {
    const float a = (triangle[1] - triangle[0]).Length();
    const float b = (triangle[2] - triangle[0]).Length();
    const float c = (triangle[2] - triangle[1]).Length();
    const float s = (a + b + c) * 0.5f;
    const float q = s * (s - a) * (s - b) * (s - c);
    // Rounding can push q slightly below zero for nearly collinear points, and the root would then
    // be NaN. Sides 3, 4, 5 give s = 6, q = 36 and area 6.
    return q > 0.0f ? std::sqrt(q) : 0.0f;
}

void WriteTgaHeader(cFile& file, const uint8_t header[kTgaHeaderSize]) { file.Write(header, kTgaHeaderSize); }

bool WriteTgaRows(cFile& file, const uint8_t* pixels, int64_t pixelBytes, const uint8_t header[kTgaHeaderSize]) {
    // 64-bit, because two 16-bit dimensions times the pixel size can exceed 32 bits. A single row
    // still fits the int32_t cast below.
    const int64_t width = Platform::LoadU16(header + 12), height = Platform::LoadU16(header + 14);
    const int64_t rowBytes = width * (header[16] / 8);
    if (pixelBytes < rowBytes * height || (pixels == nullptr && rowBytes * height > 0)) {
        return false;
    }
    for (int64_t k = 0; k < height; ++k) {
        // With 3 rows of 8 bytes the offsets run 16, 8, 0.
        file.Write(pixels + (height - 1 - k) * rowBytes, static_cast<int32_t>(rowBytes));
    }
    return true;
}
