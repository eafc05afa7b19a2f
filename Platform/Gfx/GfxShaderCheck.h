// The device's check of a shader token stream (GfxShaderTokens.h): a stream that does not hold exactly a
// version word the device takes, whole instructions of that version with their lengths, registers inside
// their files, vertex-shader constants inside the device's limit and one end word at the end is refused.
// Token streams come from files: a damaged one is refused here, before any use.
//
// The device calls CheckShaderCode for every stream given to CreateVertexShader or CreatePixelShader,
// with its own vertex-shader constant count (GfxCaps::maxVertexShaderConstants), and answers the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform
{
// kGfxOk, or kGfxInvalidCall with the reason in error (may be null).
GfxResult CheckShaderCode(const void* code, size_t bytes, bool pixel, uint32_t vertexConstantLimit,
                          std::string* error) noexcept;
} // namespace Platform
