// The vertex attributes of a draw call, from the flexible vertex format or the vertex declaration:
// where each attribute sits in which stream, in OpenGL's terms, and the attribute location the
// generated programs read it at.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "Platform/Gfx/GfxDevice.h"

namespace Platform
{
// Attribute locations of the generated programs.
constexpr uint32_t kGlLocationPosition = 0;
constexpr uint32_t kGlLocationBlendWeight = 1;
constexpr uint32_t kGlLocationBlendIndices = 2;
constexpr uint32_t kGlLocationNormal = 3;
constexpr uint32_t kGlLocationPointSize = 4;
constexpr uint32_t kGlLocationColour0 = 5;
constexpr uint32_t kGlLocationColour1 = 6;
constexpr uint32_t kGlLocationTexCoord0 = 7; // + set, sets 0 to 7
constexpr uint32_t kGlLocationCount = 15;

struct GlVertexAttribute
{
    uint32_t location = 0;
    GLint size = 4; // components, or GL_BGRA for a packed colour
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    uint32_t stream = 0;
    uint32_t offset = 0;
};

// Inline, so that laying out a draw call allocates nothing: a declaration has at most 64 elements.
class GlVertexAttributes
{
  public:
    static constexpr uint32_t kCapacity = 64;
    void push_back(const GlVertexAttribute& attribute)
    {
        if (Count < kCapacity)
            Items[Count++] = attribute;
    }
    const GlVertexAttribute* begin() const noexcept { return Items; }
    const GlVertexAttribute* end() const noexcept { return Items + Count; }
    uint32_t size() const noexcept { return Count; }
    bool empty() const noexcept { return Count == 0; }
    const GlVertexAttribute& operator[](uint32_t i) const noexcept { return Items[i]; }

  private:
    GlVertexAttribute Items[kCapacity];
    uint32_t Count = 0;
};

struct GlVertexLayout
{
    GlVertexAttributes attributes;
    bool transformed = false; // positions are already in screen space (x, y, z, 1 / w)
    uint32_t blendWeights = 0;
    bool blendIndices = false;
    bool normal = false;
    bool colour0 = false;
    bool colour1 = false;
    uint8_t texCoordSizes[kGfxStageCount] = {}; // 0: the set is not in the vertex
};

// False for a format or declaration this back end cannot read (it then draws nothing).
bool BuildGlVertexLayout(const GfxDeviceState& state, GlVertexLayout& layout);
// For a vertex shader: inputs[k] is the usage | usage index << 8 that its register v<k> declares (0xFFFF
// none); each element of that usage and index goes to location k.
bool BuildGlShaderVertexLayout(const GfxDeviceState& state, const uint16_t (&inputs)[16], GlVertexLayout& layout);
} // namespace Platform
