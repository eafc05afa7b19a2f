// How each format of the layer lives in OpenGL: the internal format, the upload format and type of the
// bytes as the layer stores them, and the swizzle that gives Direct3D's reading of channels a format
// does not have (X8R8G8B8 reads alpha 1, A8 reads black, L8 reads grey).
#pragma once

#include <epoxy/gl.h>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform
{
struct GlFormat
{
    GLenum internal = 0; // 0: the format has no OpenGL form here
    GLenum format = 0;
    GLenum type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
    uint32_t pixelBytes = 0; // bytes of one pixel (or one block) as the layer stores it
};

// compressedOk: the context takes S3TC uploads; without it DXT formats go up as decoded A8R8G8B8.
GlFormat DescribeGlFormat(GfxFormat format, bool compressedOk) noexcept;
} // namespace Platform
