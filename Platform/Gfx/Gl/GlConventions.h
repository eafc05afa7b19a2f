// Where Direct3D 9's conventions meet OpenGL's, all in one place:
// - Depth: clip-space z runs 0 to 1 (glClipControl with GL_ZERO_TO_ONE).
// - Rows: the clip origin is the upper left, so row 0 of every framebuffer object is the top row of the
//   picture, as the layer's bytes store it; uploads and read-backs copy rows in order, and only the
//   blit to a window turns the picture over (a window's row 0 is its bottom).
// - Half pixel: Direct3D 9 puts pixel centres on whole coordinates, OpenGL half a pixel further on, so
//   every vertex moves by half a pixel right and down of the viewport (kHalfPixel below, applied in
//   the vertex stage).
// - Row vectors: matrices go to GLSL transposed and the shaders multiply v * M.
// - Culling: with the upper-left origin, the faces Direct3D calls clockwise are OpenGL's front faces.
#pragma once

#include <epoxy/gl.h>

namespace Platform
{
// The shift of a vertex in pixels, added in the vertex stage as (x, y) * 2 / viewport size.
constexpr float kHalfPixel = 0.5f;
// Matrices are uploaded with this transpose flag.
constexpr GLboolean kGlTransposeRowVectors = GL_TRUE;

inline void ApplyGlConventions()
{
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
}

// The GLSL lines that turn a clip-space position of Direct3D into OpenGL's; "qv_PixelShift" holds
// kHalfPixel * 2 / viewport size.
inline const char* GlslClipFix()
{
    return "    gl_Position.xy += vec2(qv_PixelShift.x, -qv_PixelShift.y) * gl_Position.w;\n";
}
} // namespace Platform
