// The renderer's copy of the device state it sets: a value equal to the cached one is not sent again.
// After every reset the cache is read back from the device, so that the two agree.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxDevice.h"

constexpr uint32_t kCachedStages = Platform::kGfxStageCount; // texture stages and samplers 0 to 7
constexpr uint32_t kCachedStreams = 16;
constexpr uint32_t kCachedLights = 8;

struct tCachedStream
{
    Platform::GfxVertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

struct tDeviceStateCache
{
    uint32_t renderStates[Platform::kGfxRenderStateLimit] = {};
    uint32_t stageStates[kCachedStages][Platform::kGfxTextureStageStateLimit] = {};
    uint32_t samplerStates[kCachedStages][Platform::kGfxSamplerStateLast + 1] = {};
    Platform::GfxTexture* textures[kCachedStages] = {};
    int32_t textureMatrix[kCachedStages] = {-1, -1, -1, -1, -1, -1, -1, -1}; // -1: none
    tCachedStream streams[kCachedStreams];
    Platform::GfxIndexBuffer* indices = nullptr;
    Platform::GfxVertexDeclaration* declaration = nullptr;
    Platform::GfxShader* vertexShader = nullptr;
    Platform::GfxShader* pixelShader = nullptr;
    const void* lights[kCachedLights] = {}; // the light record last set per index
    bool lightEnabled[kCachedLights] = {};
};
