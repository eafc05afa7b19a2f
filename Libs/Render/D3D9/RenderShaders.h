// The renderer's shader files: each shader may exist in one variant per shadow-map method, tried in a
// fixed order; a chosen name holding ".bin" anywhere (a folder's name too) is a compiled token stream,
// read whole; any other is assembly source, assembled when the shader is made.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Gfx/GfxDevice.h"

// The first existing variant of path for the shadow-map method, or "" when none exists.
cString ChooseShaderFile(const cString& path, int32_t shadowMapMethod);
// The shader of data folder + "/" + name; null when no variant exists, a compiled file is empty or
// cannot be read, the source does not assemble, or the device refuses the code.
Platform::GfxShader* CreateVertexShaderFromFile(Platform::GfxDevice& device, const cString& name,
                                                int32_t shadowMapMethod);
Platform::GfxShader* CreatePixelShaderFromFile(Platform::GfxDevice& device, const cString& name,
                                               int32_t shadowMapMethod);
