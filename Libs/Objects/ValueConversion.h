// Conversions of values between their binary and text forms, and small geometry helpers, shared by the
// object layer and the game: colours in byte, float and text form; vectors and quaternions as the
// comma-separated text that the bracketed text format stores, and as the numbers of an entry; a ray
// test against axis-aligned boxes; tests on triangles in the plane; uncompressed TGA writing.
// Text is read and written without regard to the process locale. Plain functions, no state.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cFile;
class cInfEntry;

// Colours. The colour word holds alpha in bits 24-31, then red, green, blue (bytes blue, green, red,
// alpha in memory); its text is "red,green,blue,alpha".
struct tColorF {
    float b = 0.0f;
    float g = 0.0f;
    float r = 0.0f;
    float a = 0.0f;
};

// Each channel f * 255 truncated and clamped to 0 .. 255.
uint32_t ColorFloatToBytes(const tColorF& color);
tColorF ColorBytesToFloat(uint32_t color);
// alpha << 24 | blue << 16 | green << 8 | red.
uint32_t ColorSwapRedBlue(uint32_t color);
cString ColorToText(uint32_t color);
// Up to four comma-separated integers red, green, blue, alpha, each stored as its low 8 bits; channels
// without a piece stay 255.
uint32_t ParseColor(const cString& text);
// The same with numbers; channels without a piece stay 1.
tColorF ParseFloatColor(const cString& text);
// Channel i from the number of value i truncated (low 8 bits); 255 where the entry has no value i.
uint32_t GetEntryColor(const cInfEntry& entry);

// Vectors and quaternions. Readers split at "," and read each piece as atof does; a missing piece is 0.
// Writers give each component as "%.7f" without trailing zeros, joined with ",".
tVec2 ParseVec2(const cString& text);
tVec3 ParseVec3(const cString& text);
cString Vec2ToText(const tVec2& v);
cString Vec3ToText(const tVec3& v);
// Axis x, y, z and an angle in degrees; the axis is not normalised.
tQuat ParseQuat(const cString& text);
// The normalised quaternion as axis x, y, z and angle in degrees; the identity gives 0,0,0,0.
cString QuatToText(const tQuat& q);
// The numbers of the first two, three or four values; values the entry lacks read as 0.
tVec2 GetEntryVec2(const cInfEntry& entry);
tVec3 GetEntryVec3(const cInfEntry& entry);
tVec4 GetEntryVec4(const cInfEntry& entry);

// Rays against axis-aligned boxes (Woo's candidate planes). On true, point is where the ray enters
// the box, or the origin when it starts inside. A zero direction hits only from inside.
bool RayBoxIntersect(const tVec3& origin, const tVec3& direction, const tVec3& boxMin, const tVec3& boxMax,
                     tVec3& point);
bool RayHitsBox(const tVec3& origin, const tVec3& direction, const tVec3& boxMin, const tVec3& boxMax);

// Triangles in the plane: three points, x then y each.
// Vertex 0, 1 or 2; (0, 0) for any other index.
tVec2 TriangleVertex(const tVec2 triangle[3], int32_t index);
// +1 when every vertex lies on the side of the line through p that d points to, -1 when every vertex
// lies on the other side, 0 when the line touches or crosses the triangle.
int32_t TriangleWhichSide(const tVec2 triangle[3], const tVec2& p, const tVec2& d);
// Separating-axis test; triangles that only touch, or lie one inside the other, intersect.
bool TrianglesIntersect2D(const tVec2 a[3], const tVec2 b[3]);
// Heron's formula; 0 for degenerate triangles.
float TriangleArea2D(const tVec2 triangle[3]);

// Uncompressed TGA: the caller fills the 18-byte header (width at byte 12, height at 14, 16-bit
// little-endian; bits per pixel at 16).
constexpr int32_t kTgaHeaderSize = 18;
void WriteTgaHeader(cFile& file, const uint8_t header[kTgaHeaderSize]);
// Writes the rows of a buffer stored top row first bottom row first, the TGA default order. A row is
// width * (bits / 8) bytes. False, and nothing written, when the buffer holds fewer bytes than that
// makes for the whole image.
bool WriteTgaRows(cFile& file, const uint8_t* pixels, int64_t pixelBytes, const uint8_t header[kTgaHeaderSize]);
