// Vertex- and pixel-shader token streams (GfxShaderTokens.h) as GLSL 4.50, one translation per shader.
// The vertex stage writes the same outputs the fixed pipeline's vertex stage does (v_Colour0, v_Colour1,
// v_Tex[8], v_FogDepth: here the fog factor), so either fragment stage links to it. Constants set on the
// device are the uniform arrays qv_VsConst and qv_PsConst (integer ones qv_VsConstI / qv_PsConstI, boolean
// ones qv_VsConstB / qv_PsConstB); samplers are qv_Sampler<n> on unit n.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
constexpr uint32_t kGlShaderInputCount = 16;
constexpr uint32_t kGlVertexConstants = 256;
constexpr uint32_t kGlPixelConstants = 32;
constexpr uint32_t kGlIntConstants = 16;  // four integers a register
constexpr uint32_t kGlBoolConstants = 16;
constexpr uint16_t kGlNoInput = 0xFFFF;

struct GlShaderTranslation
{
    bool pixel = false;
    std::string source; // empty when the stream cannot be drawn here
    std::string error;
    // Vertex shaders: the usage | usage index << 8 each input register declares, kGlNoInput when none.
    uint16_t inputs[kGlShaderInputCount] = {};
    uint32_t samplers = 0; // one bit per sampler the pixel shader reads
    bool bump = false;     // reads the stages' bump matrices (qv_BumpMatrix, qv_BumpLuminance)
};

// False with the reason in error for a stream this back end cannot express.
bool TranslateGlShader(const std::vector<uint32_t>& tokens, GlShaderTranslation& translation);
} // namespace Platform
