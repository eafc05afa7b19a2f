// The fixed pipeline as GLSL: transform (with vertex blending), lighting, texture coordinates, the
// texture-stage combiner, specular, fog and alpha test, generated from the state that affects them.
// The key holds exactly that state, so one program serves every draw call with the same key.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Gfx/Gl/GlVertexLayout.h"

namespace Platform
{
constexpr uint32_t kGlMaxLights = 8;

struct GlStageKey
{
    uint8_t colourOp = 0;
    uint8_t colourArg[3] = {}; // argument 1, 2, 0
    uint8_t alphaOp = 0;
    uint8_t alphaArg[3] = {};
    uint8_t toTemp = 0;      // the result goes to the temporary register
    uint8_t texCoordSet = 0;
    uint8_t texGen = 0;      // 0 the set itself, 1 camera-space normal, 2 position, 3 reflection vector
    uint8_t transformCount = 0;
    uint8_t projected = 0;
    uint8_t textured = 0;    // a texture is bound to the stage
};

// Only bytes, so that its bytes are the cache key.
struct GlFixedFunctionKey
{
    uint8_t transformed = 0;
    uint8_t normal = 0;
    uint8_t colour0 = 0;
    uint8_t colour1 = 0;
    uint8_t texCoordSizes[kGfxStageCount] = {};
    uint8_t blendMatrices = 0; // 0 or 1: the world matrix alone; 2 to 4: blended
    uint8_t lighting = 0;
    uint8_t specular = 0;
    uint8_t localViewer = 0;
    uint8_t normalize = 0;
    uint8_t sources[4] = {}; // diffuse, specular, ambient, emissive: 0 material, 1 colour 0, 2 colour 1
    uint8_t lightCount = 0;
    uint8_t lightTypes[kGlMaxLights] = {};
    uint8_t fogTable = 0;
    uint8_t fogVertex = 0;
    uint8_t alphaFunc = 0; // 0: no alpha test
    uint8_t flat = 0;
    uint8_t stageCount = 0;
    GlStageKey stages[kGfxStageCount];

    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};

// The lights the key counts, by index, in the order of their indices.
uint32_t EnabledGlLights(const GfxDeviceState& state, uint32_t (&indices)[kGlMaxLights]);
GlFixedFunctionKey MakeGlFixedFunctionKey(const GfxDeviceState& state, const GlVertexLayout& layout);
void GenerateGlFixedFunction(const GlFixedFunctionKey& key, std::string& vertex, std::string& fragment);
} // namespace Platform
