// Small look-ups shared by the drawing code: an engine object's device item and what it holds, and
// the engine's matrices in the graphics layer's form. Main thread only.
#pragma once

#include <cstring>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTypes.h"

// The same sixteen floats, row vectors in both.
inline Platform::GfxMatrix ToGfx(const tMatrix4& matrix)
{
    Platform::GfxMatrix result;
    std::memcpy(result.m, matrix.m, sizeof(result.m));
    return result;
}

// The render material an engine material is bound to; null when it has none yet.
inline cRenderMaterial* RenderMaterialOf(const cTMaterial* material)
{
    const auto* item = material != nullptr ? dynamic_cast<const cMaterialItem*>(material->GetRenderItem()) : nullptr;
    return item != nullptr ? item->material : nullptr;
}

// The device texture of an engine texture; null when it is not loaded.
inline Platform::GfxTexture* DeviceTextureOf(const cTTexture* texture)
{
    const auto* item = texture != nullptr ? dynamic_cast<const cTextureItem*>(texture->GetRenderItem()) : nullptr;
    return item != nullptr ? item->texture : nullptr;
}
